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
// name or the statement fails.
bool ListUnpaidDocuments(void* handle, const wxString& table, long riflink, bool qrLayout,
                         const wxDateTime& from, const wxDateTime& to,
                         std::vector<UnpaidDocument>* rows);

// The statement ListUnpaidDocuments sends; table must be a valid documents-table name.
std::string UnpaidDocumentsSql(const wxString& table, bool qrLayout, const wxDateTime& from,
                               const wxDateTime& to);

// Reads the values of document nkob that the slip list does not show: reference, currency, due
// date, information text, account, payment mode and country. Found when it was read; NotFound
// (doc unchanged) when the document does not exist; Failed (doc unchanged) when table is not a
// documents-table name or the statement fails, with the server's text in *error (may be null).
DbRead ReadSlipDocument(void* handle, const wxString& table, long nkob, SlipDocument* doc,
                        std::string* error = nullptr);

// The slip values a row of the list shows (customer, street, place, number, date, amount), put
// into doc.
void ListValues(const UnpaidDocument& row, SlipDocument* doc);

// ReadSlipDocument for the documents of the list's rows in one statement: each one's list values
// and the values read, in the rows' order, into *docs; the positions in rows of the documents that
// are gone into *missing (may be null). False, with both emptied and the server's text in *error
// (may be null), when table is not a documents-table name or the statement fails: a failed read is
// never taken for a list whose documents are all gone.
bool ReadSlipDocuments(void* handle, const wxString& table, const std::vector<UnpaidDocument>& rows,
                       std::vector<SlipDocument>* docs, std::vector<size_t>* missing = nullptr,
                       std::string* error = nullptr);
