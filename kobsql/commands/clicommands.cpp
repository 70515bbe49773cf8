#include "clicommands.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "clientedoc.h"
#include "customers.h"
#include "dlgcli.h"
#include "dlgclicerca.h"
#include "fogpanel.h"
#include "kobids.h"
#include "kobpanel.h"
#include "msgbox.h"
#include "txtexport.h"
#include "wxkobsqlmain.h"

namespace kobcli {

namespace {

const wchar_t* const kNomeVuoto = L"Il campo cliente non può essere vuoto!";
const wchar_t* const kEsiste = L"Questo cliente esiste giá!";

// The open document changed: show it, mark it modified, focus the page.
template <class Page>
void Changed(Page* page) {
    page->UpdateData(true);
    page->m_bModified = true;
    page->SetFocus();
}

// The business number the modify check compares against: the sheet keeps none and is never
// checked.
wxString DocNiva(const KobPanel* editor) { return editor->m_Data.NIVA; }
bool ChecksNiva(const KobPanel*) { return true; }
wxString DocNiva(const FogPanel*) { return wxString(); }
bool ChecksNiva(const FogPanel*) { return false; }

}  // namespace

template <class Page>
void SelezionaClientePage(wxWindow* parent, Page* editor) {
    if (!editor) return;
    CDlgCliCerca dlg(parent);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    ClienteData cli;
    std::string error;
    switch (ClienteLeggi(dlg.NCLIENTE, cli, m_pSQL, &error)) {
        case CliEsito::Ok:
            break;
        case CliEsito::Errore:
            // The document keeps the customer it had.
            KobError(KobDbErrorText(wxString::FromUTF8(error)), parent);
            return;
        default:
            KobError(KOB_ROW_GONE, parent);  // deleted by another workstation meanwhile
            return;
    }
    ClienteInDocumento(cli, CliCopia::Ricerca, editor->m_Data);
    Changed(editor);
}

template <class Page>
void NuovoClientePage(wxWindow* parent, Page* editor) {
    if (!editor) return;
    CDlgCli dlg(parent);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    ClienteData cli = dlg.GetCliente();
    if (cli.CLIENTE.empty()) {
        KobError(kNomeVuoto);
        return;
    }
    switch (ClienteDoppio(cli.CLIENTE, cli.NIVA, 0)) {
        case CliEsito::Errore:
            KobDbError();
            return;
        case CliEsito::Doppio:
            KobError(kEsiste);
            return;
        default:
            break;
    }
    // The customer and its margin groups are stored together or not at all.
    cli.NCLIENTE = ClienteInserisciConGruppi(cli, dlg.GetGruppi());
    if (cli.NCLIENTE == 0) {
        KobDbError();
        return;
    }
    ClienteInDocumento(cli, CliCopia::Nuovo, editor->m_Data);
    Changed(editor);
}

template <class Page>
void ModificaClientePage(wxWindow* parent, Page* editor) {
    if (!editor) return;
    auto& doc = editor->m_Data;
    long key = doc.NCLIENTE;
    if (key == 0) return;
    ClienteData cli;
    std::string error;
    switch (ClienteLeggi(key, cli, m_pSQL, &error)) {
        case CliEsito::Ok:
            break;
        case CliEsito::Errore:
            KobError(KobDbErrorText(wxString::FromUTF8(error)), parent);
            return;
        default:
            KobError(KOB_ROW_GONE, parent);  // deleted by another workstation
            return;
    }
    const ClienteData read = cli;
    CDlgCli dlg(parent);
    dlg.SetCliente(cli);
    dlg.CenterOnParent(wxBOTH);
    bool written = false;
    // The checks and the write run on "Conferma": a refusal closes the dialog, a clash with
    // another workstation's changes keeps it open.
    dlg.OnConfirmed = [&] {
        cli = dlg.GetCliente();
        cli.NCLIENTE = key;
        if (cli == read) return true;  // nothing changed: nothing written, the document stays
        if (cli.CLIENTE.empty()) {
            KobError(kNomeVuoto);
            return true;
        }
        // A failed check counts as passed; the customer itself never counts as a duplicate.
        CliEsito check = CliEsito::Ok;
        if (cli.CLIENTE != doc.CLIENTE) check = ClienteDoppio(cli.CLIENTE, "", key);
        if (check == CliEsito::Errore) KobDbError();
        if (check != CliEsito::Doppio && ChecksNiva(editor) && !cli.NIVA.empty() &&
            cli.NIVA != DocNiva(editor)) {
            check = ClienteDoppio("", cli.NIVA, key);
            if (check == CliEsito::Errore) KobDbError();
        }
        if (check == CliEsito::Doppio) {
            KobError(kEsiste);
            return true;
        }
        std::vector<std::string> clashes;
        return ConfirmedWriteEnds(ClienteAggiorna(read, cli, &clashes), clashes, &dlg, parent,
                                  &written);
    };
    if (dlg.ShowModal() != 5100 || !written) return;
    // What the other workstation changed in fields this user left alone is the customer now.
    if (ClienteLeggi(key, cli) == CliEsito::Errore) KobDbError();
    ClienteInDocumento(cli, CliCopia::Modifica, doc);
    Changed(editor);
}

template <class Page>
void CancellaClientePage(wxWindow* parent, Page* editor) {
    if (!editor) return;
    long key = editor->m_Data.NCLIENTE;
    if (key == 0) return;
    if (!KobAsk("Siete sicuri di voler cancellare il cliente selezionato?", parent)) return;
    switch (ClienteElimina(key)) {
        case CliElimina::ClienteFallito:
            KobDbError();
            return;
        case CliElimina::NonTrovato:
            KobError(KOB_ROW_GONE, parent);
            return;
        case CliElimina::GruppiFalliti:
            KobDbError();  // the customer is gone all the same
            break;
        case CliElimina::Ok:
            break;
    }
    ClienteTogliDaDocumento(editor->m_Data);
    Changed(editor);
}

void SelezionaCliente(wxWindow* parent, KobPanel* editor) { SelezionaClientePage(parent, editor); }

void SelezionaCliente(wxWindow* parent, FogPanel* sheet) { SelezionaClientePage(parent, sheet); }

void NuovoCliente(wxWindow* parent, KobPanel* editor) { NuovoClientePage(parent, editor); }

void NuovoCliente(wxWindow* parent, FogPanel* sheet) { NuovoClientePage(parent, sheet); }

void ModificaCliente(wxWindow* parent, KobPanel* editor) { ModificaClientePage(parent, editor); }

void ModificaCliente(wxWindow* parent, FogPanel* sheet) { ModificaClientePage(parent, sheet); }

void CancellaCliente(wxWindow* parent, KobPanel* editor) { CancellaClientePage(parent, editor); }

void CancellaCliente(wxWindow* parent, FogPanel* sheet) { CancellaClientePage(parent, sheet); }

namespace {
// The customer export written into the open file fd.
TxtWrite ClientiEsportaFile(int fd) {
    switch (ClientiEsporta(fd)) {
        case EsportaEsito::Ok:
            return TxtWrite::Ok;
        case EsportaEsito::FileErrore:
            return TxtWrite::FileFailed;
        case EsportaEsito::DbErrore:
            break;
    }
    return TxtWrite::DbFailed;
}
}  // namespace

void EsportaClienti(wxWindow* parent) { ExportTxt(parent, ClientiEsportaFile); }

void EsportaClientiFile(wxWindow* parent, const wxString& path) {
    ExportTxtTo(parent, path, ClientiEsportaFile);
}

}  // namespace kobcli

// --- the frame's customer commands -----------------------------------------------------------

namespace {

// Runs a customer command on the letterhead sheet when it is the current page, else on editor
// (the editor page when it is the current page, null on any other page).
template <typename Command>
void OnCustomerPage(int page, FogPanel* sheet, KobPanel* editor, Command command) {
    // What the user typed goes into the record before the command shows the record again.
    if (page == PAGE_FOGLIO) {
        sheet->TakeInput();
        command(sheet);
    } else {
        if (editor) editor->TakeInput();
        command(editor);
    }
}

}  // namespace

KobPanel* wxKobSQLFrame::CurrentEditor() const {
    return CurrentPageId() == PAGE_EDITOR ? m_pKobPanel : nullptr;
}

void wxKobSQLFrame::SelezionaCliente(wxCommandEvent&) {
    OnCustomerPage(CurrentPageId(), m_pFogPanel, CurrentEditor(),
                   [this](auto* page) { kobcli::SelezionaCliente(this, page); });
}

void wxKobSQLFrame::NuovoCliente(wxCommandEvent&) {
    OnCustomerPage(CurrentPageId(), m_pFogPanel, CurrentEditor(),
                   [this](auto* page) { kobcli::NuovoCliente(this, page); });
}

void wxKobSQLFrame::ModificaCliente(wxCommandEvent&) {
    OnCustomerPage(CurrentPageId(), m_pFogPanel, CurrentEditor(),
                   [this](auto* page) { kobcli::ModificaCliente(this, page); });
}

void wxKobSQLFrame::CancellaCliente(wxCommandEvent&) {
    OnCustomerPage(CurrentPageId(), m_pFogPanel, CurrentEditor(),
                   [this](auto* page) { kobcli::CancellaCliente(this, page); });
}

void wxKobSQLFrame::EsportaClienti(wxCommandEvent&) { kobcli::EsportaClienti(this); }
