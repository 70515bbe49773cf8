/*
 * Reads from one documents table the unpaid documents the slip page lists and what each slip
 * prints about them. Each of the three reads checks the table name before any statement.
 * ReadSlipDocument and ReadSlipDocuments share SlipValuesSql and TakeSlipValues, whose column
 * positions must stay in step. Open amounts are TOTALE minus ACCONTO in whole cents.
 */
#include "slipdoc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "dbconfig.h"
#include "docstore.h"
#include "listtext.h"
#include "money.h"

// The table name and the dates go into the text as they are, with both date ends included. A QR
// layout takes PAGMOD above 1 and a PVR layout only 0. Rows come newest date first, and lowest
// NKOB first within one date.
std::string UnpaidDocumentsSql(const wxString& table, bool qrLayout, const wxDateTime& from,
                               const wxDateTime& to) {
    return "select NKOB,to_char(DATA, 'DD.MM.YYYY'),ACCONTO,TOTALE,CLIENTE,VIA,LOCALITA from " +
           std::string(table.utf8_str()) + " where PAGATO=false and " +
           (qrLayout ? " PAGMOD>1 and " : " PAGMOD=0 and ") + "DATA >= '" +
           std::string(from.Format("%Y-%m-%d").utf8_str()) + "' and DATA <= '" +
           std::string(to.Format("%Y-%m-%d").utf8_str()) + "' order by DATA desc,NKOB";
}

namespace {

// TOTALE - ACCONTO of the row, computed in whole cents, as "%.2lf".
wxString OpenAmountText(const CSqlVox& q, int totale, int acconto) {
    // Each side becomes cents before the subtraction, so no binary fraction of the doubles reaches
    // the text: 80.00 and 30.00 give 8000 - 3000 = 5000 cents, "50.00".
    return TextOfCents(money::Cents(q.GetRowDouble(totale)) -
                       money::Cents(q.GetRowDouble(acconto)));
}

}  // namespace

bool ListUnpaidDocuments(void* handle, const wxString& table, long riflink, bool qrLayout,
                         const wxDateTime& from, const wxDateTime& to,
                         std::vector<UnpaidDocument>* rows, std::string* error) {
    // Emptied first, so a refused table or a failed statement leaves no rows from an earlier call.
    rows->clear();
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return false;
    CSqlVox q(handle);
    if (!q.Query(UnpaidDocumentsSql(table, qrLayout, from, to)) || !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    rows->reserve(static_cast<size_t>(q.NumRows()));
    // The rows are reversed after this loop: dates 01.03 (NKOB 3) and 10.03 (NKOB 7 and 9) arrive
    // as 9, 7, 3 and leave as 3, 9, 7.
    while (q.FetchRow()) {
        UnpaidDocument d;
        d.nkob = q.GetRowLong(0);
        d.date = wxString::FromUTF8(q.GetRow(1));
        d.amount = OpenAmountText(q, 3, 2);
        d.customer = wxString::FromUTF8(q.GetRow(4));
        d.street = wxString::FromUTF8(q.GetRow(5));
        d.place = wxString::FromUTF8(q.GetRow(6));
        // Built from riflink and NKOB, not read from the row.
        d.number = DocumentNumberText(riflink, d.nkob);
        rows->push_back(std::move(d));
    }
    // The list shows the reverse of the statement's order.
    std::reverse(rows->begin(), rows->end());
    return true;
}

namespace {

// Reads one row of the slip document statement (after NKOB) into doc.
void TakeSlipValues(CSqlVox& q, SlipDocument* doc) {
    // Positions follow SlipValuesSql from PAGRIF (1) to PAGATO (14), with TOTALE at 12 and ACCONTO
    // at 13. doc->number is never touched.
    doc->reference = wxString::FromUTF8(q.GetRow(1));
    doc->currency = static_cast<int>(q.GetRowLong(2));
    doc->dueDate = wxString::FromUTF8(q.GetRow(3));
    doc->info = wxString::FromUTF8(q.GetRow(4));
    doc->account = wxString::FromUTF8(q.GetRow(5));
    doc->payMode = static_cast<int>(q.GetRowLong(6));
    doc->country = static_cast<int>(q.GetRowLong(7));
    doc->customer = wxString::FromUTF8(q.GetRow(8));
    doc->street = wxString::FromUTF8(q.GetRow(9));
    doc->place = wxString::FromUTF8(q.GetRow(10));
    doc->date = wxString::FromUTF8(q.GetRow(11));
    doc->amount = OpenAmountText(q, 12, 13);
    doc->paid = q.GetRowBool(14);
}

// The statement of the slip values of the documents whose keys the condition selects.
std::string SlipValuesSql(const wxString& table, const std::string& where) {
    // The server adds TERMINE days to DATA: DATA 10.03.2024 with TERMINE 30 gives 09.04.2024.
    return "select NKOB,PAGRIF,VALUTA,to_char(DATA + TERMINE * interval '1 day', "
           "'DD.MM.YYYY'),COMUNICA,PAGCNT,PAGMOD,NAZIONE,CLIENTE,VIA,LOCALITA,to_char(DATA, "
           "'DD.MM.YYYY'),TOTALE,ACCONTO,PAGATO from " +
           std::string(table.utf8_str()) + " where " + where;
}

}  // namespace

DbRead ReadSlipDocument(void* handle, const wxString& table, long nkob, SlipDocument* doc,
                        std::string* error) {
    if (error) error->clear();
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return DbRead::Failed;
    CSqlVox q(handle);
    const DbRead read = SelectRow(q, SlipValuesSql(table, "NKOB=" + std::to_string(nkob)));
    if (read == DbRead::Failed && error) *error = q.GetError();
    if (read == DbRead::Found) TakeSlipValues(q, doc);
    return read;
}

bool ReadSlipDocuments(void* handle, const wxString& table, const std::vector<UnpaidDocument>& rows,
                       std::vector<SlipDocument>* docs, std::vector<size_t>* missing,
                       std::vector<size_t>* paid, std::string* error) {
    docs->clear();
    if (missing) missing->clear();
    if (paid) paid->clear();
    if (error) error->clear();
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return false;
    // With nothing to read, the call succeeds without a statement.
    if (rows.empty()) return true;
    // NKOB is the table's key: a list holds each document once.
    std::unordered_map<long, size_t> rowOf;
    std::string keys;
    keys.reserve(rows.size() * 8);
    // The map leads each returned row back to its list position, and a repeated NKOB keeps its
    // first position. The keys form an array literal such as {3,9,7}.
    for (size_t i = 0; i < rows.size(); ++i) {
        rowOf.emplace(rows[i].nkob, i);
        if (!keys.empty()) keys += ',';
        keys += std::to_string(rows[i].nkob);
    }
    CSqlVox q(handle);
    if (!q.Query(SlipValuesSql(table, "NKOB = any('{" + keys + "}'::bigint[])")) ||
        !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    // Rows arrive in the server's order. Collecting them by position first keeps the list's order
    // in docs.
    std::vector<SlipDocument> read(rows.size());
    std::vector<bool> found(rows.size(), false);
    while (q.FetchRow()) {
        const auto row = rowOf.find(q.GetRowLong(0));
        if (row == rowOf.end()) continue;
        read[row->second].number = rows[row->second].number;
        TakeSlipValues(q, &read[row->second]);
        found[row->second] = true;
    }
    docs->reserve(rows.size());
    // Each position lands in exactly one of missing, paid or docs. Without the missing or paid
    // vector, such a position is dropped.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!found[i]) {
            if (missing) missing->push_back(i);
        } else if (read[i].paid) {
            if (paid) paid->push_back(i);
        } else {
            docs->push_back(std::move(read[i]));
        }
    }
    return true;
}
