/*
 * Copies a customer's address, and for a creditor document its payment data, into a document
 * record or a letterhead sheet, and clears those fields again when the customer is deleted.
 * ClienteInDocumento fills the fields from ClienteData and builds the locality line through
 * ClienteLocalitaRiga. On a document with TMOV set it then picks PAGMOD by the CliCopia mode and
 * leaves the account to SetPagCnt.
 */
#include "clientedoc.h"

namespace {

// The payee account of a creditor document from its payment mode, read as the fields read it.
void SetPagCnt(const ClienteData& cli, KobPanelData& doc) {
    // Modes outside 0..3 leave PAGCNT and BIC as they were, so SupplierPayAccount is only asked
    // for the four modes it handles.
    if (doc.PAGMOD < 0 || doc.PAGMOD > 3) return;
    doc.PAGCNT = SupplierPayAccount(cli, doc.PAGMOD, doc.VALUTA);
    if (doc.PAGMOD == 1) doc.BIC = cli.BIC;
}

}  // namespace

wxString ClienteLocalitaRiga(const wxString& cap, const wxString& localita) {
    wxString line = cap.empty() ? localita : cap + " " + localita;
    // Left counts characters: a 4-character postal code, a space and a 40-character locality make
    // 45, cut to the first 40, so the locality loses its last five.
    return line.Left(40);
}

void ClienteInDocumento(const ClienteData& cli, CliCopia modo, KobPanelData& doc) {
    if (modo != CliCopia::Modifica) doc.NCLIENTE = cli.NCLIENTE;
    doc.CATEGORIA = cli.CATSCONTO;
    doc.DEF = cli.DEF;
    doc.CLIENTE = cli.CLIENTE;
    doc.DEDICA = cli.DEDICA;
    doc.VIA = cli.VIA;
    doc.NIVA = cli.NIVA;
    doc.LOCALITA = ClienteLocalitaRiga(cli.CAP, cli.LOCALITA);
    doc.NAZIONE = cli.NAZIONE;

    if (!doc.TMOV) return;
    if (modo == CliCopia::Ricerca) {
        // A search changes the payment data only for VALUTA below 2; in any other currency even
        // PAGMOD keeps the document's value.
        if (doc.VALUTA < 2) {
            doc.PAGMOD = cli.PAGMOD;
            SetPagCnt(cli, doc);
        }
    } else {
        // Outside a search PAGMOD is replaced only while PAGRIF is empty. SetPagCnt still runs for
        // VALUTA below 2, with whatever PAGMOD the document then holds.
        if (doc.PAGRIF.empty()) doc.PAGMOD = cli.PAGMOD;
        if (doc.VALUTA < 2) SetPagCnt(cli, doc);
    }
}

void ClienteTogliDaDocumento(KobPanelData& doc) {
    doc.NCLIENTE = 0;
    doc.CATEGORIA = 0;
    doc.DEF.clear();
    doc.CLIENTE.clear();
    doc.DEDICA.clear();
    doc.VIA.clear();
    doc.NIVA.clear();
    doc.LOCALITA.clear();
}

void ClienteInDocumento(const ClienteData& cli, CliCopia modo, FogPanelData& sheet) {
    if (modo != CliCopia::Modifica) sheet.NCLIENTE = cli.NCLIENTE;
    sheet.DEF = cli.DEF;
    sheet.CLIENTE = cli.CLIENTE;
    sheet.DEDICA = cli.DEDICA;
    sheet.VIA = cli.VIA;
    sheet.LOCALITA = ClienteLocalitaRiga(cli.CAP, cli.LOCALITA);
}

void ClienteTogliDaDocumento(FogPanelData& sheet) {
    sheet.NCLIENTE = 0;
    sheet.DEF.clear();
    sheet.CLIENTE.clear();
    sheet.DEDICA.clear();
    sheet.VIA.clear();
    sheet.LOCALITA.clear();
}
