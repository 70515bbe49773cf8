#include "docfind.h"

#include <wx/wxcrt.h>

#include <functional>
#include <string>

#include "checkdigits.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

bool IsDigits(const wxString& s) {
    if (s.empty()) return false;
    for (wxUniChar c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Reads hexadecimal digits from text at *pos after any white space; false when there are none or
// the number does not fit a long.
bool ReadHex(const wxString& text, size_t* pos, long* value) {
    size_t i = *pos;
    while (i < text.length() && wxIsspace(text[i])) ++i;
    unsigned long long v = 0;
    size_t digits = 0;
    for (; i < text.length(); ++i, ++digits) {
        const wxUniChar c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        v = v * 16 + static_cast<unsigned long long>(d);
        if (v > 0x7fffffffULL) return false;  // no document number is that large
    }
    if (digits == 0) return false;
    *pos = i;
    *value = static_cast<long>(v);
    return true;
}

const char* TextColumn(DocTextField field) {
    switch (field) {
        case DocTextField::Concerne:
            return "lower(CONCERNE)";
        case DocTextField::Contenuto:
            return "lower(CONTENUTO)";
        case DocTextField::Info:
        default:
            return "lower(INFO)";
    }
}

}  // namespace

bool ListOpenDocTypes(void* handle, long filtro, bool allTypes, std::vector<OpenDocType>* rows) {
    rows->clear();
    std::string sql = "select RIF,DICITURA,TABELLA,RIFLINK from Documenti";
    if (filtro != 0)
        sql += " where FILTRO=" + std::to_string(filtro);
    else if (!allTypes)
        sql += " where ARCHIVIO=0";
    sql += " order by DICITURA";
    CSqlVox q(handle);
    if (!handle || !q.Query(sql) || !q.StoreResult()) return false;
    while (q.FetchRow()) {
        OpenDocType t;
        t.rif = q.GetRowLong(0);
        t.dicitura = Text(q, 1);
        t.tabella = Text(q, 2);
        t.riflink = q.GetRowLong(3);
        rows->push_back(t);
    }
    return true;
}

DbRead ReadOpenDocType(void* handle, long rif, OpenDocType* type) {
    CSqlVox q(handle);
    if (!handle ||
        !q.Query("select RIFLINK,TABELLA,DICITURA from Documenti where RIF=" +
                 std::to_string(rif)) ||
        !q.StoreResult())
        return DbRead::Failed;
    if (!q.FetchRow()) return DbRead::NotFound;
    type->rif = rif;
    type->riflink = q.GetRowLong(0);
    type->tabella = Text(q, 1);
    type->dicitura = Text(q, 2);
    return DbRead::Found;
}

std::string DocumentListSql(const wxString& table, const DocListCriteria& criteria) {
    std::vector<std::string> conditions;
    if (criteria.byCustomer) conditions.push_back("NCLIENTE=" + std::to_string(criteria.customer));
    if (criteria.byDate) {
        conditions.push_back("DATA >= '" + Utf8(criteria.from.Format("%Y-%m-%d")) +
                             "' and DATA <= '" + Utf8(criteria.to.Format("%Y-%m-%d")) + "'");
    }
    if (criteria.byText && !criteria.text.empty()) {
        conditions.push_back(std::string(TextColumn(criteria.field)) + " like E'%" +
                             Utf8(SQLString(LikePattern(criteria.text.Lower()))) + "%'");
    }
    std::string sql =
        "select NKOB,PRINTER,to_char(DATA,'DD.MM.YYYY'),to_char(DATAPRN,'DD.MM.YYYY'),CLIENTE,"
        "TOTALE from " +
        Utf8(table);
    for (size_t i = 0; i < conditions.size(); ++i) {
        sql += (i == 0 ? " where " : " and ") + conditions[i];
    }
    // Latest first, as the list shows them; the rows are taken over in this order.
    sql += " order by DATA desc,NKOB desc";
    return sql;
}

bool ListDocuments(void* handle, const wxString& table, const DocListCriteria& criteria,
                   std::vector<DocFindRow>* rows) {
    rows->clear();
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return false;
    const std::string sql = DocumentListSql(table, criteria);

    CSqlVox q(handle);
    if (!q.Query(sql) || !q.StoreResult()) return false;
    rows->reserve(static_cast<size_t>(q.NumRows()));
    while (q.FetchRow()) {
        // Texts stay UTF-8 until the list shows them: a date fits a string without a heap block.
        DocFindRow& r = rows->emplace_back();
        r.nkob = q.GetRowLong(0);
        r.data = q.GetRow(2);
        if (q.GetRowBool(1)) r.dataprn = q.GetRow(3);
        r.cliente = q.GetRow(4);
        r.totale = q.GetRowDouble(5);
    }
    return true;
}

bool ParseDocNumber(const wxString& text, long* riflink, long* nkob) {
    *riflink = 0;
    *nkob = 0;
    size_t pos = 0;
    if (!ReadHex(text, &pos, riflink)) return false;
    if (pos < text.length() && text[pos] == '.') {
        ++pos;
        if (!ReadHex(text, &pos, nkob)) *nkob = 0;
    }
    return *riflink != 0 && *nkob >= 1;
}

namespace {

// Runs typesSql (RIF and TABELLA of Documenti first), then for each type in its order the
// statement tableSql makes for the type's documents table; rows reads that statement's result
// beside the type's row and returns false to end the walk. A type whose table is no
// documents-table name, or whose statement fails, is counted in failed and skipped.
DocSearchOutcome EachDocTable(void* handle, const std::string& typesSql,
                              const std::function<std::string(const wxString&)>& tableSql,
                              const std::function<bool(const CSqlVox&, CSqlVox&)>& rows) {
    DocSearchOutcome outcome;
    CSqlVox types(handle);
    if (!handle || !types.Query(typesSql) || !types.StoreResult()) {
        outcome.typesFailed = true;
        if (handle) outcome.error = types.GetError();
        return outcome;
    }
    while (types.FetchRow()) {
        const wxString table = Text(types, 1);
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) {
            ++outcome.failed;
            continue;
        }
        CSqlVox q(handle);
        if (!q.Query(tableSql(table)) || !q.StoreResult()) {
            if (outcome.error.empty()) outcome.error = q.GetError();
            ++outcome.failed;
            continue;
        }
        if (!rows(types, q)) break;
    }
    return outcome;
}

}  // namespace

DocSearchOutcome FindDocByNumber(void* handle, long riflink, long nkob, long* rif) {
    *rif = 0;
    return EachDocTable(
        handle,
        "select RIF,TABELLA from Documenti where RIFLINK=" + std::to_string(riflink) +
            " order by RIF",
        [nkob](const wxString& table) {
            return "select NKOB from " + Utf8(table) + " where NKOB=" + std::to_string(nkob);
        },
        [rif](const CSqlVox& types, CSqlVox& q) {
            if (!q.FetchRow()) return true;
            *rif = types.GetRowLong(0);
            return false;
        });
}

DocRefKind ParseDocReference(const wxString& text, void* handle, wxString* reference) {
    reference->clear();
    const wxString upper = text.Upper();
    if (upper.StartsWith("RF")) {
        wxString compact;
        // Typed here as one word: a reference with blanks is refused, not read.
        if (!CreditorReferenceCheck(upper, &compact) || compact != upper)
            return DocRefKind::Invalid;
        *reference = compact;
        return DocRefKind::Creditor;
    }
    wxString digits;
    for (wxUniChar c : upper) {
        if (c >= '0' && c <= '9') digits += c;
    }
    // Zeros alone are no reference: they would match every document stored without one.
    if (digits.length() < 2 || digits.find_first_not_of('0') == wxString::npos)
        return DocRefKind::Invalid;
    const wxString body = digits.Left(digits.length() - 1);
    if (PVRNumCheck(body) != digits.Last() - '0') return DocRefKind::Invalid;
    *reference = digits;
    return DocRefKind::Numeric;
}

DocSearchOutcome FindDocsByReference(void* handle, DocRefKind kind, const wxString& reference,
                                     std::vector<DocRefMatch>* matches) {
    matches->clear();
    // Every stored reference is read as the fields read it, whatever form it was stored in (with
    // the blanks of its printed groups, in small letters). The statement only narrows the rows to
    // those holding the reference's characters in their order, which every such form does; the
    // reading judges them. A document paid by IBAN keeps the reference it was given.
    wxString wanted;
    std::string where;
    if (kind == DocRefKind::Creditor && CreditorReferenceCheck(reference, &wanted) &&
        wanted == reference) {
        where = " where PAGMOD in (1,3) and upper(PAGRIF) like '";
    } else if (kind == DocRefKind::Numeric && IsDigits(reference)) {
        wanted = reference;
        wanted.erase(0, wanted.find_first_not_of('0'));
        if (wanted.empty()) return DocSearchOutcome();
        where = " where PAGMOD in (0,1,2) and PAGRIF like '";
    } else {
        return DocSearchOutcome();
    }
    for (wxUniChar c : wanted) where += '%' + std::string(1, static_cast<char>(c.GetValue()));
    where += "%'";
    const auto same = [kind, &wanted](const wxString& stored) {
        if (kind == DocRefKind::Creditor) {
            const PayNumberRead read = ReadPayNumber(PayNumberKind::CreditorReference, stored);
            return read.valid && read.compact == wanted;
        }
        const PayNumberRead read = ReadPayNumber(PayNumberKind::PvrReference, stored);
        if (!read.valid) return false;
        wxString significant = read.compact;
        significant.erase(0, significant.find_first_not_of('0'));
        return significant == wanted;
    };

    return EachDocTable(
        handle, "select RIF,TABELLA,RIFLINK from Documenti where ARCHIVIO=0 order by RIF",
        [&where](const wxString& table) {
            return "select NKOB,CLIENTE,to_char(DATA,'DD.MM.YYYY'),to_char(DATAPRN,'DD.MM.YYYY')"
                   ",TOTALE,PRINTER,PAGRIF from " +
                   Utf8(table) + where + " order by NKOB";
        },
        [matches, &same](const CSqlVox& types, CSqlVox& q) {
            while (q.FetchRow()) {
                if (!same(Text(q, 6))) continue;
                DocRefMatch m;
                m.RIF = types.GetRowLong(0);
                m.RIFLINK = types.GetRowLong(2);
                m.NKOB = q.GetRowLong(0);
                m.CLIENTE = Text(q, 1);
                m.DATA = Text(q, 2);
                if (q.GetRowBool(5)) m.DATAPRN = Text(q, 3);
                m.TOTALE = wxString::Format("%.2f", q.GetRowDouble(4));
                matches->push_back(std::move(m));
            }
            return true;
        });
}
