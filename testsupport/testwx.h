// Test support for window tests.
//
// Linking kob_testwx gives the test program its main(): it starts the widget library on the
// display of the test run (and ends the process with an error when it cannot: no silent skip),
// installs a private configuration store in a temporary folder and runs every test.
//
// Modal dialogs and message boxes are answered through the widget library's modal hook:
// ModalAnswers records every dialog that would be shown (class, caption, message, style) and
// answers it with the next queued answer. A dialog with no answer queued is recorded and
// cancelled, so a test never hangs on an unexpected window.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

class wxConfigBase;

namespace kobtest {

struct SeenDialog {
    wxString className;  // the dialog's class name ("wxMessageDialog", "CDlgDBSql", ...)
    wxString caption;    // its title
    wxString message;    // the message of a message box (main and extended text), else empty
    long style = 0;      // the message box style (wxOK, wxICON_ERROR, ...), else the window style
    bool answered = false;  // false when no answer was queued and it was cancelled
};

class ModalAnswers : public wxModalDialogHook {
public:
    // An answer gets the dialog before it is shown. It returns the modal result to give without
    // showing it, or wxID_NONE to let it run for real (after arranging, for instance with
    // PressLater, what happens inside its modal loop).
    using Answer = std::function<int(wxDialog*)>;

    ModalAnswers();
    ~ModalAnswers() override;

    void Push(Answer answer);
    void PushResult(int result);  // answers the next dialog with this modal result
    void Clear();

    const std::vector<SeenDialog>& Seen() const { return m_seen; }
    size_t Pending() const { return m_answers.size(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<Answer> m_answers;
    std::vector<SeenDialog> m_seen;
};

// Sends a button click with this id to the dialog once its modal loop runs.
void PressLater(wxDialog* dialog, int id);

// Queues the answers to a file chooser (which passes the modal hook twice): it runs for real and
// is confirmed once it holds path, as the user would pick it.
void ChooseFileLater(ModalAnswers& answers, const wxString& path);

// Clicks the cancel button ("Annulla") of a progress dialog at once; false when it has none.
bool PressProgressCancel(wxWindow* progress);

// Runs pending events until the queue is empty (and idle handlers are done).
void Yield();

// The private configuration store installed for the test run (a file in a temporary folder);
// ResetConfig() empties it.
wxConfigBase* Config();
void ResetConfig();
std::string ConfigFilePath();

}  // namespace kobtest
