/*
 * Shows every message box under one caption and builds the texts of failed database work.
 * KobError, KobWarning, KobInfo and the two questions differ only in buttons and icon. The failure
 * texts (KobDbErrorText, KobSaveFailedText, KobSetUpFailedText) all pass through WithReason, which
 * adds the server's reason and, when CSqlVox::IsLost reports m_pSQL lost, the lost-connection
 * note. The lost-connection advice lives in one shared string that SetLostConnectionAdvice
 * replaces. The write, read and save helpers turn a result into the matching box and return
 * whether the caller may go on.
 */
#include "msgbox.h"

#include <wx/msgdlg.h>

#include "sqlvox.h"

const wxString KOB_DB_ERROR = L"Impossibile eseguire l'operazione sul database!";
const wxString KOB_ROW_GONE =
    L"I dati non si trovano pi\u00f9 nel database: forse sono stati cancellati da un'altra "
    L"postazione.";
const wxString KOB_SAVE_QUESTION =
    L"Attenzione il documento corrente \u00e9 stato modificato!\nVolete salvare le modifiche ora?";
const wxString KOB_SAVE_FAILED = L"Impossibile salvare il documento!";
const wxString KOB_OTHER_DATABASE =
    L"Il documento \u00e8 stato aperto da un altro database: la connessione ripristinata porta a "
    L"un database diverso, dove lo stesso numero appartiene a un altro documento.\nPer salvarlo "
    L"ripristinate la connessione al database da cui \u00e8 stato aperto.";

namespace {
const wxString CAPTION = "Brenvik";
// Read each time a text is built, so advice set later shows in every later message.
wxString g_lostAdvice = L"Chiudete e riavviate il programma.";
}  // namespace

void KobError(const wxString& text, wxWindow* parent) {
    wxMessageBox(text, CAPTION, wxOK | wxICON_ERROR, parent);
}

void SetLostConnectionAdvice(const wxString& advice) { g_lostAdvice = advice; }

namespace {
wxString LostConnectionNote() {
    return L"La connessione al database \u00e8 stata persa. " + g_lostAdvice;
}

// text, then why when it says something, then the note when the process connection was lost.
wxString WithReason(const wxString& text, const wxString& why) {
    wxString out = text;
    wxString reason = why;
    // Both ends are trimmed, so a reason of blanks or newlines alone adds no empty paragraph: why
    // "  \n" leaves text unchanged.
    reason.Trim().Trim(false);
    if (!reason.empty()) out << L"\n\n" << reason;
    // Checked when the text is built, not when the statement failed, so a connection lost in
    // between is reported too.
    if (CSqlVox::IsLost(m_pSQL)) out << L"\n\n" << LostConnectionNote();
    return out;
}
}  // namespace

wxString KobDbErrorText() { return WithReason(KOB_DB_ERROR, wxString()); }

wxString KobDbErrorText(const wxString& reason) { return WithReason(KOB_DB_ERROR, reason); }

wxString KobSaveFailedText(const wxString& why) { return WithReason(KOB_SAVE_FAILED, why); }

wxString KobSetUpFailedText(const wxString& why) {
    return WithReason(L"Inizializzazione database fallita!", why);
}

void KobDbError() { KobError(KobDbErrorText(), nullptr); }

const wxString KOB_ROW_CHANGED =
    L"I dati sono stati modificati su un'altra postazione dopo che sono stati aperti qui: per "
    L"non scrivere sopra quelle modifiche, le vostre non sono state salvate.\nModificati su "
    L"entrambe le postazioni: ";

// Passes no clashes; a Clashed result then shows KOB_ROW_CHANGED followed by "." alone.
bool KobWriteDone(DbWrite result, wxWindow* parent, const wxString& gone) {
    return KobWriteDone(result, {}, parent, gone);
}

bool KobWriteDone(DbWrite result, const std::vector<std::string>& clashes, wxWindow* parent,
                  const wxString& gone) {
    switch (result) {
        case DbWrite::Clashed: {
            wxString fields;
            // Labels are joined with ", " after conversion from UTF-8: {"Prezzo", "Sconto"} ends
            // the text with "Prezzo, Sconto.".
            for (const std::string& label : clashes) {
                if (!fields.empty()) fields << wxS(", ");
                fields << wxString::FromUTF8(label);
            }
            KobError(KOB_ROW_CHANGED + fields + wxS("."), parent);
            return false;
        }
        case DbWrite::Done:
            return true;
        case DbWrite::Gone:
            KobError(gone, parent);
            return false;
        case DbWrite::Failed:
            // Failed leaves the switch to share the fallback error with any value the switch does
            // not name.
            break;
    }
    KobError(KobDbErrorText(), parent);
    return false;
}

bool KobReadDone(DbRead read, const std::string& reason, wxWindow* parent, const wxString& gone) {
    switch (read) {
        case DbRead::Found:
            return true;
        case DbRead::NotFound:
            KobError(gone, parent);
            return false;
        case DbRead::Failed:
            break;
    }
    // The reason arrives as UTF-8; an empty one gives the plain failed-statement text.
    KobError(KobDbErrorText(wxString::FromUTF8(reason)), parent);
    return false;
}

bool KobRefuseOtherDatabase(const DbStamp& record, wxWindow* parent) {
    if (!record.IsOther(m_pSQL)) return false;
    KobError(KOB_OTHER_DATABASE, parent);
    return true;
}

void KobWarning(const wxString& text, wxWindow* parent) {
    wxMessageBox(text, CAPTION, wxOK | wxICON_WARNING, parent);
}

void KobInfo(const wxString& text, wxWindow* parent) {
    wxMessageBox(text, CAPTION, wxOK | wxICON_INFORMATION, parent);
}

bool KobAsk(const wxString& text, wxWindow* parent) {
    return wxMessageBox(text, CAPTION, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) == wxYES;
}

int KobAskYesNoCancel(const wxString& text, wxWindow* parent) {
    return wxMessageBox(text, CAPTION, wxYES_NO | wxCANCEL | wxICON_QUESTION, parent);
}

bool KobSaveChangesFirst(wxWindow* parent, bool modified, const std::function<bool()>& save,
                         const wxString& question, const std::function<wxString()>& why,
                         const std::function<bool()>& declined) {
    // Nothing unsaved: no question, and the command goes on.
    if (!modified) return true;
    switch (KobAskYesNoCancel(question, parent)) {
        case wxCANCEL:
            return false;
        case wxYES:
            if (save()) return true;
            // declined is asked only after save fails, so a refusal the user chose ends the
            // command without an error box.
            if (declined && declined()) return false;
            KobError(KobSaveFailedText(why ? why() : wxString()), parent);
            return false;
        // No, and any other answer, goes on without saving.
        default:
            return true;
    }
}

bool CDBConfigPromptBox::Ask(const wxString& question) {
    // Unlike KobAsk, No is not made the default button.
    return wxMessageBox(question, CAPTION, wxYES_NO | wxICON_QUESTION, nullptr) == wxYES;
}

void CDBConfigPromptBox::Error(const wxString& text) {
    // Uses the library's default caption and no icon, not CAPTION.
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK, nullptr);
}

void CDBConfigPromptBox::Notice(const wxString& text) { KobWarning(text); }
