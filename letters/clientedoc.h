// Copying a customer or supplier into the record of the open document (KobPanelData), as the
// customer commands of the main window do after a search, a new customer or a change, and
// taking a deleted customer out of it. Plain functions on values; nothing is shown or stored.
#pragma once

#include <wx/string.h>

#include "customers.h"
#include "kobpaneldata.h"
#include "sheetstore.h"

// The command the copy belongs to: the payment rule differs between them.
enum class CliCopia { Ricerca, Nuovo, Modifica };

// The locality line of a document: "CAP LOCALITA", or LOCALITA alone without a postal code; cut
// to the 40 characters of the document's column.
wxString ClienteLocalitaRiga(const wxString& cap, const wxString& localita);

// Copies the customer into the record: NCLIENTE (not for Modifica), CATEGORIA (= CATSCONTO),
// DEF, CLIENTE, DEDICA, VIA, NIVA, NAZIONE and the locality line. For a creditor document
// (TMOV) also the payment data:
//   Ricerca: only in francs or euro, PAGMOD takes the customer's and PAGCNT follows;
//   Nuovo, Modifica: PAGMOD takes the customer's while the document has no payment reference
//   (PAGRIF empty); PAGCNT follows only in francs or euro.
// PAGCNT by the document's PAGMOD as SupplierPayAccount gives it (the stored account read as the
// fields read it, compact): 0 the postal account (emptied when it does not begin with "01" in
// francs or "03" in euro), 1 the IBAN (and BIC the customer's BIC), 2 and 3 the QR-IBAN. PAGRIF
// is never changed.
void ClienteInDocumento(const ClienteData& cli, CliCopia modo, KobPanelData& doc);

// The record after its customer was deleted: NCLIENTE and CATEGORIA 0, DEF, CLIENTE, DEDICA,
// VIA, NIVA and LOCALITA empty; country and payment data stay.
void ClienteTogliDaDocumento(KobPanelData& doc);

// The same for a letterhead sheet, which keeps only the address: NCLIENTE (not for Modifica),
// DEF, CLIENTE, DEDICA, VIA and the locality line.
void ClienteInDocumento(const ClienteData& cli, CliCopia modo, FogPanelData& sheet);
// The sheet after its customer was deleted: NCLIENTE 0, the address lines empty.
void ClienteTogliDaDocumento(FogPanelData& sheet);
