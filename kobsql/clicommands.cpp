/*
 * Customer commands for the document open in the editor: choose an existing customer, create one,
 * modify or delete the current one, and export all customers to a text file. Each command stops
 * early on a null editor or a dialog not confirmed with 5100, and reports database failures
 * through KobDbError. On success it copies the customer into editor->m_Data and calls Changed.
 */
#include "clicommands.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "clientedoc.h"
#include "customers.h"
#include "dlgcli.h"
#include "dlgclicerca.h"
#include "kobpanel.h"
#include "msgbox.h"

namespace kobcli {

namespace {

const wchar_t* const kNomeVuoto = L"Il campo cliente non può essere vuoto!";
const wchar_t* const kEsiste = L"Questo cliente esiste giá!";

// The open document changed: show it, mark it modified, focus the page.
void Changed(KobPanel* editor) {
    editor->UpdateData(true);
    editor->m_bModified = true;
    editor->SetFocus();
}

}  // namespace

void SelezionaCliente(wxWindow* parent, KobPanel* editor) {
    if (!editor) return;
    CDlgCliCerca dlg(parent);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    ClienteData cli;
    // The chosen customer is read again from the database; any result other than Ok or Errore
    // leaves the document as it was.
    switch (ClienteLeggi(dlg.NCLIENTE, cli)) {
        case CliEsito::Ok:
            break;
        case CliEsito::Errore:
            KobDbError();
            return;
        default:
            return;  // removed meanwhile
    }
    ClienteInDocumento(cli, CliCopia::Ricerca, editor->m_Data);
    Changed(editor);
}

void NuovoCliente(wxWindow* parent, KobPanel* editor) {
    if (!editor) return;
    CDlgCli dlg(parent);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    ClienteData cli = dlg.GetCliente();
    // An empty name is refused before any database work.
    if (cli.CLIENTE.empty()) {
        KobError(kNomeVuoto);
        return;
    }
    // No stored customer is excluded from the check, since the new one has no key yet; both name
    // and business number are checked in one call.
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
    // The new key comes back from the insert, with 0 meaning the insert failed.
    cli.NCLIENTE = ClienteInserisci(cli);
    if (cli.NCLIENTE == 0) {
        KobDbError();
        return;
    }
    // The customer stays stored without its groups when they fail.
    if (!CliGruppiInserisci(cli.NCLIENTE, dlg.GetGruppi())) KobDbError();
    ClienteInDocumento(cli, CliCopia::Nuovo, editor->m_Data);
    Changed(editor);
}

void ModificaCliente(wxWindow* parent, KobPanel* editor) {
    if (!editor) return;
    KobPanelData& doc = editor->m_Data;
    long key = doc.NCLIENTE;
    if (key == 0) return;
    ClienteData cli;
    switch (ClienteLeggi(key, cli)) {
        case CliEsito::Ok:
            break;
        case CliEsito::Errore:
            KobDbError();
            return;
        default:
            return;
    }
    CDlgCli dlg(parent);
    dlg.SetCliente(cli);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    cli = dlg.GetCliente();
    // The key is set again from the document so the update targets the customer that was read.
    cli.NCLIENTE = key;
    if (cli.CLIENTE.empty()) {
        KobError(kNomeVuoto);
        return;
    }
    // A failed check counts as passed; the customer itself never counts as a duplicate.
    CliEsito check = CliEsito::Ok;
    // Each duplicate check runs only for a field that differs from the document, e.g. a renamed
    // customer with an unchanged business number gets only the name check.
    if (cli.CLIENTE != doc.CLIENTE) check = ClienteDoppio(cli.CLIENTE, "", key);
    if (check == CliEsito::Errore) KobDbError();
    if (check != CliEsito::Doppio && !cli.NIVA.empty() && cli.NIVA != doc.NIVA) {
        check = ClienteDoppio("", cli.NIVA, key);
        if (check == CliEsito::Errore) KobDbError();
    }
    if (check == CliEsito::Doppio) {
        KobError(kEsiste);
        return;
    }
    if (!ClienteAggiorna(cli)) {
        KobDbError();
        return;
    }
    ClienteInDocumento(cli, CliCopia::Modifica, doc);
    Changed(editor);
}

void CancellaCliente(wxWindow* parent, KobPanel* editor) {
    if (!editor) return;
    long key = editor->m_Data.NCLIENTE;
    if (key == 0) return;
    // Nothing is deleted unless the user confirms.
    if (!KobAsk("Siete sicuri di voler cancellare il cliente selezionato?", parent)) return;
    switch (ClienteElimina(key)) {
        case CliElimina::ClienteFallito:
            KobDbError();
            return;
        case CliElimina::GruppiFalliti:
            KobDbError();  // the customer is gone all the same
            break;
        case CliElimina::Ok:
            break;
    }
    // Reached on Ok and on GruppiFalliti: the document drops the customer whenever the customer
    // row itself was deleted.
    ClienteTogliDaDocumento(editor->m_Data);
    Changed(editor);
}

void EsportaClienti(wxWindow* parent) {
    wxFileDialog dlg(parent, "Salva file", "", "", "*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK) return;
    EsportaClientiFile(parent, dlg.GetPath());
}

void EsportaClientiFile(wxWindow* parent, const wxString& path) {
    wxString name = ClientiEsportaNome(path);
    // The file dialog asked about the name as chosen, not about the one with ".txt" added.
    if (name != path && wxFileName::FileExists(name) &&
        !KobAsk(wxString::Format(L"Il file %s esiste già!\nVolete sostituirlo?", name), parent))
        return;
    // File and database failures get different messages; success shows none.
    switch (ClientiEsporta(name)) {
        case EsportaEsito::FileErrore:
            KobError(wxString::Format(L"Impossibile scrivere il file %s!", name));
            break;
        case EsportaEsito::DbErrore:
            KobDbError();
            break;
        case EsportaEsito::Ok:
            break;
    }
}

}  // namespace kobcli
