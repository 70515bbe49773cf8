#include "slipdoc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "dbconfig.h"
#include "docstore.h"
#include "listtext.h"
#include "money.h"

std::string UnpaidDocumentsSql(const wxString& table, bool qrLayout, const wxDateTime& from,
                               const wxDateTime& to) {
    return "select NKOB,to_char(DATA, 'DD.MM.YYYY'),ACCONTO,TOTALE,CLIENTE,VIA,LOCALITA from " +
           std::string(table.utf8_str()) + " where PAGATO=false and " +
           (qrLayout ? " PAGMOD>1 and " : " PAGMOD=0 and ") + "DATA >= '" +
           std::string(from.Format("%Y-%m-%d").utf8_str()) + "' and DATA <= '" +
           std::string(to.Format("%Y-%m-%d").utf8_str()) + "' order by DATA desc,NKOB";
}

bool ListUnpaidDocuments(void* handle, const wxString& table, long riflink, bool qrLayout,
                         const wxDateTime& from, const wxDateTime& to,
                         std::vector<UnpaidDocument>* rows) {
    rows->clear();
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return false;
    CSqlVox q(handle);
    if (!q.Query(UnpaidDocumentsSql(table, qrLayout, from, to))) return false;
    if (!q.StoreResult()) return true;
    rows->reserve(static_cast<size_t>(q.NumRows()));
    while (q.FetchRow()) {
        UnpaidDocument d;
        d.nkob = q.GetRowLong(0);
        d.date = wxString::FromUTF8(q.GetRow(1));
        const long long open = money::Cents(q.GetRowDouble(3)) - money::Cents(q.GetRowDouble(2));
        d.amount = TextOfCents(open);
        d.customer = wxString::FromUTF8(q.GetRow(4));
        d.street = wxString::FromUTF8(q.GetRow(5));
        d.place = wxString::FromUTF8(q.GetRow(6));
        d.number = DocumentNumberText(riflink, d.nkob);
        rows->push_back(std::move(d));
    }
    // The list shows the reverse of the statement's order.
    std::reverse(rows->begin(), rows->end());
    return true;
}

bool ReadSlipDocument(void* handle, const wxString& table, long nkob, SlipDocument* doc) {
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return false;
    CSqlVox q(handle);
    if (!q.Query("select PAGRIF,VALUTA,to_char(DATA + TERMINE * interval '1 day', "
                 "'DD.MM.YYYY'),COMUNICA,PAGCNT,PAGMOD,NAZIONE from " +
                 std::string(table.utf8_str()) + " where NKOB=" + std::to_string(nkob)) ||
        !q.StoreResult() || !q.FetchRow())
        return false;
    doc->reference = wxString::FromUTF8(q.GetRow(0));
    doc->currency = static_cast<int>(q.GetRowLong(1));
    doc->dueDate = wxString::FromUTF8(q.GetRow(2));
    doc->info = wxString::FromUTF8(q.GetRow(3));
    doc->account = wxString::FromUTF8(q.GetRow(4));
    doc->payMode = static_cast<int>(q.GetRowLong(5));
    doc->country = static_cast<int>(q.GetRowLong(6));
    return true;
}
