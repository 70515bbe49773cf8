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

namespace {
const wxString CAPTION = "Brenvik";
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
}  // namespace

wxString KobDbErrorText() {
    if (!CSqlVox::IsLost(m_pSQL)) return KOB_DB_ERROR;
    return KOB_DB_ERROR + L"\n\n" + LostConnectionNote();
}

wxString KobSaveFailedText(const wxString& why) {
    wxString text = KOB_SAVE_FAILED;
    wxString reason = why;
    reason.Trim().Trim(false);
    if (!reason.empty()) text << L"\n\n" << reason;
    if (CSqlVox::IsLost(m_pSQL)) text << L"\n\n" << LostConnectionNote();
    return text;
}

void KobDbError() { KobError(KobDbErrorText(), nullptr); }

bool KobWriteDone(DbWrite result, wxWindow* parent, const wxString& gone) {
    switch (result) {
        case DbWrite::Done:
            return true;
        case DbWrite::Gone:
            KobError(gone, parent);
            return false;
        case DbWrite::Failed:
            break;
    }
    KobError(KobDbErrorText(), parent);
    return false;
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
                         const wxString& question, const std::function<wxString()>& why) {
    if (!modified) return true;
    switch (KobAskYesNoCancel(question, parent)) {
        case wxCANCEL:
            return false;
        case wxYES:
            if (save()) return true;
            KobError(KobSaveFailedText(why ? why() : wxString()), parent);
            return false;
        default:
            return true;
    }
}

bool CDBConfigPromptBox::Ask(const wxString& question) {
    return wxMessageBox(question, CAPTION, wxYES_NO | wxICON_QUESTION, nullptr) == wxYES;
}

void CDBConfigPromptBox::Error(const wxString& text) {
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK, nullptr);
}
