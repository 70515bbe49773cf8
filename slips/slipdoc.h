// The documents a payment slip is printed for: the slip page's list of unpaid documents of one
// document type, the values one slip prints about its document, and the database reads behind
// them. Plain logic; no window headers.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "docstore.h"
#include "sqlvox.h"

// What a slip prints about its document. Texts are as shown on the slip.
struct SlipDocument {
    wxString customer;  // the payer: CLIENTE, VIA, LOCALITA of the document
    wxString street;
    wxString place;
    wxString number;     // "01.00001A"
    wxString date;       // issue date "DD.MM.YYYY"
    wxString amount;     // the amount due as "%.2lf" text; empty when the document has no totals
    wxString reference;  // PAGRIF as stored
    int currency = 0;    // VALUTA: 0 francs, 1 euro, 2 US dollars
    wxString dueDate;    // issue date + TERMINE days, "DD.MM.YYYY"
    wxString info;       // COMUNICA
    wxString account;    // PAGCNT as stored
    int payMode = 0;     // PAGMOD
    int country = 0;     // NAZIONE
    bool paid = false;   // PAGATO: marked paid
};

// One row of the slip page's list: an unpaid document with its open amount.
struct UnpaidDocument {
    long nkob = 0;
    wxString customer;
    wxString street;
    wxString place;
    wxString number;  // "01.00001A"
    wxString date;    // "DD.MM.YYYY"
    wxString amount;  // TOTALE - ACCONTO, computed in whole cents, "%.2lf"
};

// The unpaid documents (PAGATO false) of the documents table `table` issued from `from` to `to`
// (both days included) whose payment mode fits the slip kind: PAGMOD 0 for a PVR layout,
// PAGMOD 2 or 3 for a QR layout. Rows come in list order: oldest issue date first, within one
// date the higher NKOB first. False, with *rows emptied, when table is not a documents-table
// name or the statement fails; error (when given) then receives what the server said.
bool ListUnpaidDocuments(void* handle, const wxString& table, long riflink, bool qrLayout,
                         const wxDateTime& from, const wxDateTime& to,
                         std::vector<UnpaidDocument>* rows, std::string* error = nullptr);

// The statement ListUnpaidDocuments sends; table must be a valid documents-table name.
std::string UnpaidDocumentsSql(const wxString& table, bool qrLayout, const wxDateTime& from,
                               const wxDateTime& to);

// Reads what a slip prints about document nkob as the database holds it now: payer, issue date,
// open amount (TOTALE - ACCONTO, in whole cents), reference, currency, due date, information text,
// account, payment mode, country and whether it is marked paid; the number is left as it was.
// Found when it was read; NotFound (doc unchanged) when the document does not exist; Failed (doc
// unchanged) when table is not a documents-table name or the statement fails, with the server's
// text in *error (may be null).
DbRead ReadSlipDocument(void* handle, const wxString& table, long nkob, SlipDocument* doc,
                        std::string* error = nullptr);

// ReadSlipDocument for the documents of the list's rows in one statement, each with its row's
// number: in the rows' order into *docs, but the documents that are gone (their positions in rows
// into *missing, may be null) and those marked paid since they were listed (into *paid, may be
// null): the list holds unpaid documents only. False, with all emptied and the server's text in
// *error (may be null), when table is not a documents-table name or the statement fails: a failed
// read is never taken for a list whose documents are all gone.
bool ReadSlipDocuments(void* handle, const wxString& table, const std::vector<UnpaidDocument>& rows,
                       std::vector<SlipDocument>* docs, std::vector<size_t>* missing = nullptr,
                       std::vector<size_t>* paid = nullptr, std::string* error = nullptr);
