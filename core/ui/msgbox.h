// The message boxes of both programs: caption "Brenvik" and four styles, so every page and
// dialog shows errors, questions and notices alike. The logic layer never calls these; it returns
// a failure and the window that started the action decides what to show.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "dbstamp.h"
#include "listtext.h"
#include "sqlvox.h"

class wxWindow;

// The text of every failed database statement.
extern const wxString KOB_DB_ERROR;

// Error: OK button and error icon.
void KobError(const wxString& text, wxWindow* parent = nullptr);
// The failed-statement error, without a parent as the system shows it. When the process
// connection has been lost, the message says so and adds the advice set below.
void KobDbError();
// What a user whose connection was lost can do (a program with a reconnect command names it).
void SetLostConnectionAdvice(const wxString& advice);
// The text KobDbError shows at this moment.
wxString KobDbErrorText();
// The same with what the server said of the failed statement (reason) after the usual text,
// when it said something.
wxString KobDbErrorText(const wxString& reason);
// The text shown when a database just connected cannot be set up for the program, then why (the
// server's words, or the schema set-up's own) when it is known.
wxString KobSetUpFailedText(const wxString& why);
// The text shown when what the user changes or deletes is no longer in the database.
extern const wxString KOB_ROW_GONE;
// Tells the user how a write ended: nothing for Done; for Failed the failed-statement error
// (KobDbErrorText), for Gone the text gone; both as errors with parent as parent. True for Done.
bool KobWriteDone(DbWrite result, wxWindow* parent = nullptr, const wxString& gone = KOB_ROW_GONE);
// Tells the user how a single-row look-up ended: nothing for Found; for Failed the failed-statement
// error with what the server said (reason, UTF-8), for NotFound the text gone; both as errors with
// parent as parent. True for Found: only then may the caller take the row; otherwise it puts back
// the choice that asked for it.
bool KobReadDone(DbRead read, const std::string& reason, wxWindow* parent = nullptr,
                 const wxString& gone = KOB_ROW_GONE);
// The text shown when another workstation changed fields the user changed as well, since the
// dialog read them; the names of the fields follow it.
extern const wxString KOB_ROW_CHANGED;
// KobWriteDone of an update of the fields a user changed (UpdateChangedColumns): Clashed is told
// as an error, KOB_ROW_CHANGED with the labels in clashes; the rest as above.
bool KobWriteDone(DbWrite result, const std::vector<std::string>& clashes,
                  wxWindow* parent = nullptr, const wxString& gone = KOB_ROW_GONE);
// The text that refuses whatever would act for a document or sheet of another database than the
// one connected now: there its numbers name another document, customer or article.
extern const wxString KOB_OTHER_DATABASE;
// The one check before a command or a lookup acts for a page's record (its save, its customer,
// its articles, its type, payment term or account, its payments, attachments or printout): when
// the record belongs to another database than the one m_pSQL reaches (DbStamp::IsOther), tells
// KOB_OTHER_DATABASE as an error with parent as parent and returns true; the caller then reads
// and writes nothing for it. False, silently, otherwise.
bool KobRefuseOtherDatabase(const DbStamp& record, wxWindow* parent = nullptr);
// Warning: OK button and warning icon.
void KobWarning(const wxString& text, wxWindow* parent = nullptr);
// Notice: OK button and information icon.
void KobInfo(const wxString& text, wxWindow* parent = nullptr);
// Yes/No question with No as default; true for Yes.
bool KobAsk(const wxString& text, wxWindow* parent = nullptr);
// Yes/No/Cancel question (unsaved changes); returns wxYES, wxNO or wxCANCEL.
int KobAskYesNoCancel(const wxString& text, wxWindow* parent = nullptr);

// The question asked before a command replaces the document of an editor page.
extern const wxString KOB_SAVE_QUESTION;
// The error when such a document cannot be saved.
extern const wxString KOB_SAVE_FAILED;
// The whole text of that error: KOB_SAVE_FAILED, then why (the server's text or the page's own)
// when it is known, and when the process connection has been lost, that it was, with the advice
// set by SetLostConnectionAdvice.
wxString KobSaveFailedText(const wxString& why = wxString());

// The unsaved-changes question of both editor pages (documents and letterhead sheets), asked
// before a command replaces or closes their document. Nothing is asked unless modified is set;
// then question is asked (Yes/No/Cancel, parent as parent): No goes on without saving, Cancel
// ends the command, Yes calls save, which saves the page's document and returns whether it
// could; a failed save shows KobSaveFailedText (with the text why returns, when given) and ends
// the command, one that the user declined on the way (declined, when given, returns true) ends it
// without a word. True when the command may go on.
bool KobSaveChangesFirst(wxWindow* parent, bool modified, const std::function<bool()>& save,
                         const wxString& question = KOB_SAVE_QUESTION,
                         const std::function<wxString()>& why = {},
                         const std::function<bool()>& declined = {});

// The schema set-up's question and messages as message boxes: the upgrade question with Yes as
// default and the question icon, a failed upgrade statement in a plain box, a notice as a warning
// (KobWarning).
class CDBConfigPromptBox : public CDBConfigPrompt {
public:
    bool Ask(const wxString& question) override;
    void Error(const wxString& text) override;
    void Notice(const wxString& text) override;
};
