// The message boxes of both programs: caption "Brenvik" and four styles, so every page and
// dialog shows errors, questions and notices alike. The logic layer never calls these; it returns
// a failure and the window that started the action decides what to show.
#pragma once

#include <wx/string.h>

#include "dbconfig.h"

class wxWindow;

// The text of every failed database statement.
extern const wxString KOB_DB_ERROR;

// Error: OK button and error icon.
void KobError(const wxString& text, wxWindow* parent = nullptr);
// The failed-statement error, without a parent as the system shows it.
void KobDbError();
// Warning: OK button and warning icon.
void KobWarning(const wxString& text, wxWindow* parent = nullptr);
// Notice: OK button and information icon.
void KobInfo(const wxString& text, wxWindow* parent = nullptr);
// Yes/No question with No as default; true for Yes.
bool KobAsk(const wxString& text, wxWindow* parent = nullptr);
// Yes/No/Cancel question (unsaved changes); returns wxYES, wxNO or wxCANCEL.
int KobAskYesNoCancel(const wxString& text, wxWindow* parent = nullptr);

// The schema set-up's question and messages as message boxes: the upgrade question with Yes as
// default and the question icon, a failed upgrade statement in a plain box.
class CDBConfigPromptBox : public CDBConfigPrompt {
public:
    bool Ask(const wxString& question) override;
    void Error(const wxString& text) override;
};
