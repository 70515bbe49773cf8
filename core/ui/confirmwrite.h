// The write an edit dialog runs on "Conferma", before it closes.
#pragma once

#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

#include "sqlvox.h"

class wxDialog;

// A base of an edit dialog whose "Conferma" writes the row it shows. OnConfirmed, set by the
// opener, runs when "Conferma" passed the dialog's own checks, before the dialog closes: false
// keeps it open with what the user typed (a write refused because another workstation changed
// the same fields, so the user can look again or cancel). Without it the dialog just closes.
class ConfirmedWrite {
public:
    std::function<bool()> OnConfirmed;

protected:
    // Ends dialog's modal run with code unless OnConfirmed keeps it open.
    void EndConfirmed(wxDialog* dialog, int code);
};

// For an OnConfirmed: tells how the write ended (KobWriteDone). A clash, told over dialog,
// keeps the dialog open (false); any other end, told over parent, closes it (true). *written is
// true only when the row was written.
bool ConfirmedWriteEnds(DbWrite result, const std::vector<std::string>& clashes, wxWindow* dialog,
                        wxWindow* parent, bool* written);
