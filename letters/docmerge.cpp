/*
 * Builds a new document out of several saved documents of one type and one customer.
 * CheckMergeSources first checks the chosen layout, table and customer. StartMergedDocument then
 * resets the record and fills the type, date and payment defaults along with the editor's choice
 * lists. ApplyMergeCustomer copies the customer in the way a search does, and BuildMergedBody
 * reads the chosen documents and encodes their title and body lines as the new body.
 * MergedDocTotal and LeadingNumber reprice a stored body from its cells when only totals are
 * wanted. The List functions feed the merge dialog, and every table name goes through
 * CDBConfig::IsDocTableName before it is spliced into SQL.
 */
#include "docmerge.h"

#include <wx/datetime.h>

#include "clientedoc.h"
#include "customers.h"
#include "dbconfig.h"
#include "docbody.h"
#include "doclayout.h"
#include "docstore.h"
#include "doctotals.h"
#include "money.h"
#include "sqlvox.h"
#include "utils.h"

// Scans only a prefix and leaves *value untouched on false, so callers keep their default. For
// example, "-3.5 m" stops at the space and gives -3.5, ".5" counts one digit and is accepted, and
// "-" alone has no digits and returns false.
bool LeadingNumber(const wxString& text, double* value) {
    size_t i = 0;
    if (i < text.length() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    while (i < text.length() && (text[i] >= '0' && text[i] <= '9')) ++i, ++digits;
    if (i < text.length() && text[i] == '.') {
        ++i;
        while (i < text.length() && (text[i] >= '0' && text[i] <= '9')) ++i, ++digits;
    }
    if (digits == 0) return false;
    wxString number = text.Left(i);
    // A trailing point as in "12." is dropped, and ToCDouble then reads "12" with "." as the
    // decimal mark whatever the locale.
    if (number.EndsWith(L".")) number.RemoveLast();
    return number.ToCDouble(value);
}

double MergedDocTotal(const wxString& body, long formato, bool francs) {
    const DocLayout* layout = GetDocLayout(formato);
    if (layout == nullptr) return 0.0;
    // Line amounts are summed as whole cents in a long long, so adding many lines adds no
    // floating-point error; the sum is turned back into an amount only once, at the end.
    long long total = 0;
    for (const DocBodyLine& line : DecodeDocBody(body, layout->columns)) {
        double quantity = 1.0, price = 0.0, discount = 0.0;
        // A cell without a leading number leaves quantity at 1 and price or discount at 0. For
        // example, a quantity cell "kg" still counts the line once.
        LeadingNumber(line.cells[layout->quantity].text, &quantity);
        LeadingNumber(line.cells[layout->price].text, &price);
        // A negative discount index means the layout has no discount column, and the discount
        // stays 0.
        if (layout->discount >= 0) LeadingNumber(line.cells[layout->discount].text, &discount);
        total += DocLineAmountCents(quantity, price, discount, francs);
    }
    return money::AmountOfCents(total);
}

DocMergeResult BuildMergedBody(void* handle, const DocMergeSources& src, bool francs,
                               wxString* body) {
    const DocLayout* layout = GetDocLayout(src.formato);
    if (layout == nullptr) return DocMergeResult::NoLayout;
    // The table name is spliced into the statement below, so it must match the documents-table
    // name rule before any SQL is built.
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, src.tabella))
        return DocMergeResult::BadTable;

    std::vector<DocBodyLine> lines;
    // With no numbers chosen no statement runs, and *body becomes the encoding of an empty line
    // list.
    if (!src.nkobs.empty()) {
        wxString sql = L"select NKOB,to_char(DATA, 'DD.MM.YYYY'),CONTENUTO from " + src.tabella +
                       L" where NKOB in (";
        for (size_t i = 0; i < src.nkobs.size(); ++i)
            sql += (i ? L"," : L"") + wxString::Format(L"%ld", src.nkobs[i]);
        // Documents of the same day come in the order of their numbers.
        sql += L") order by DATA, NKOB";
        CSqlVox query(handle);
        // A failed statement returns before *body is written. A missing result set, by contrast,
        // yields an empty body and Ok.
        if (!query.Query(std::string(sql.utf8_str()))) return DocMergeResult::Failed;
        if (query.StoreResult()) {
            while (query.FetchRow()) {
                const long nkob = query.GetRowLong(0);
                const wxString date = wxString::FromUTF8(query.GetRow(1));
                const wxString content = wxString::FromUTF8(query.GetRow(2));
                DocBodyLine title;
                // The title line gets one empty cell per layout column, so the indexes set below
                // stay within its cells.
                title.cells.resize(layout->columns);
                title.cells[2].text = wxString::Format(L"%s N° %s del %s", src.documento,
                                                       DocumentNumberText(src.riflink, nkob), date);
                // With soloTotali each document adds just its title line, carrying the repriced
                // total in the price column. Otherwise the title is styled and is followed by
                // every decoded line of the document.
                if (src.soloTotali) {
                    title.cells[layout->price].text =
                        wxString::FromCDouble(MergedDocTotal(content, src.formato, francs), 2);
                    lines.push_back(title);
                } else {
                    title.cells[2].style = 4;
                    lines.push_back(title);
                    for (DocBodyLine& line : DecodeDocBody(content, layout->columns))
                        lines.push_back(std::move(line));
                }
            }
        }
    }
    *body = EncodeDocBody(lines, layout->columns);
    return DocMergeResult::Ok;
}

void StartMergedDocument(void* handle, const DocMergeDefaults& defaults, long formato,
                         KobPanelData* data, DocMergeChoices* choices) {
    data->Empty();
    data->DBSTAMP.Stamp(handle);
    data->FORMATO = formato;
    if (defaults.dtDay != 0) {
        // The date moves by dtDay days, backwards when dtVar is not 0. For example, dtDay 3 with
        // dtVar 0 gives three days later, and with dtVar 1 three days earlier.
        const long days = defaults.dtVar != 0 ? -defaults.dtDay : defaults.dtDay;
        data->DATA += wxDateSpan::Days(static_cast<int>(days));
    }
    long filtro = defaults.dfFat;
    long defaultType = 0;
    // A failure is only flagged: the type loop still runs with filtro and defaultType as they
    // stand after the call.
    if (ResolveDocFilter(handle, defaults.dfDoc, &filtro, &defaultType) == DbRead::Failed)
        choices->failed = true;
    std::vector<DocTypeRow> types;
    if (!ListDocTypes(handle, filtro, &types)) choices->failed = true;
    choices->types.clear();
    for (const DocTypeRow& type : types) {
        // Types of other layouts are neither offered nor applied, even when their RIF is the
        // default type.
        if (type.formato != formato) continue;
        choices->types.push_back(type);
        // With defaultType 0 no type is applied, and the record keeps the type fields Empty left
        // it.
        if (defaultType == 0 || type.rif != defaultType) continue;
        data->RIF = type.rif;
        CopyDocTypeFields(type, data);
        data->CALCOLA = type.calcola;
        // TMOV is tested after CopyDocTypeFields has run. Only a type without TMOV sets PAGMOD
        // from its riftip and its own account.
        if (!data->TMOV) {
            data->PAGMOD = PagModFromRifTip(type.riftip);
            ApplyDebtorAccount(handle, type.rifcnt, data);
        }
    }
    choices->terms.clear();
    if (!ListPaymentTerms(handle, &choices->terms)) choices->failed = true;
    for (const PaymentTermRow& term : choices->terms) {
        // Every term whose RIF equals dfPag overwrites TIPOPAG and TERMINE. When none matches,
        // both stay as Empty left them.
        if (term.rif != defaults.dfPag) continue;
        data->TIPOPAG = term.dicitura;
        data->TERMINE = term.termine;
    }
}

DocMergeCheck CheckMergeSources(void* handle, const DocMergeSources& src, long ncliente,
                                ClienteData* out, std::string* error) {
    if (GetDocLayout(src.formato) == nullptr) return DocMergeCheck::NoLayout;
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, src.tabella))
        return DocMergeCheck::BadTable;
    // The customer is read into a local copy, so *out is written only when the check ends Ok.
    ClienteData cli;
    switch (ClienteLeggi(ncliente, cli, handle, error)) {
        case CliEsito::Ok:
            if (out) *out = cli;
            return DocMergeCheck::Ok;
        case CliEsito::NonTrovato:
            return DocMergeCheck::NoCustomer;
        // Any other reading result counts as Failed, and *error then holds what ClienteLeggi put
        // there.
        default:
            return DocMergeCheck::Failed;
    }
}

wxString DocMergeCheckMessage(DocMergeCheck check) {
    switch (check) {
        case DocMergeCheck::Ok:
            return wxString();
        case DocMergeCheck::NoLayout:
            return L"Il tipo di documento scelto non ha un formato valido!";
        case DocMergeCheck::BadTable:
            return L"La tabella dei documenti del tipo scelto non \u00e8 valida!";
        case DocMergeCheck::NoCustomer:
            return L"Il cliente scelto non esiste!";
        case DocMergeCheck::Failed:
            return L"Impossibile eseguire l'operazione sul database!";
    }
    // Reached only for a value outside the listed enumerators.
    return wxString();
}

bool ApplyMergeCustomer(void* handle, long ncliente, KobPanelData* data) {
    ClienteData cli;
    // Any result other than Ok returns before the record is touched. No error text is collected
    // here.
    if (ClienteLeggi(ncliente, cli, handle) != CliEsito::Ok) return false;
    ApplyMergeCustomer(cli, data);
    return true;
}

void ApplyMergeCustomer(const ClienteData& cli, KobPanelData* data) {
    // Ricerca is the mode that sets payment data only for VALUTA below 2 and ignores PAGRIF.
    ClienteInDocumento(cli, CliCopia::Ricerca, *data);
}

bool ListMergeTypes(void* handle, long filtro, bool archived, std::vector<MergeTypeRow>* rows) {
    rows->clear();
    std::string sql = "select RIF,DICITURA,TABELLA,RIFLINK,DOCUMENTO,VALUTA,FORMATO from Documenti";
    // A filter takes precedence over archived: with a filter, archived types are listed whatever
    // archived says.
    if (filtro != 0)
        sql += " where FILTRO=" + std::to_string(filtro);
    else if (!archived)
        sql += " where ARCHIVIO=0";
    sql += " order by DICITURA";
    CSqlVox query(handle);
    if (!query.Query(sql)) return false;
    // A statement without a result set counts as success with an empty list.
    if (!query.StoreResult()) return true;
    while (query.FetchRow()) {
        MergeTypeRow row;
        row.rif = query.GetRowLong(0);
        row.dicitura = wxString::FromUTF8(query.GetRow(1));
        row.tabella = wxString::FromUTF8(query.GetRow(2));
        row.riflink = query.GetRowLong(3);
        row.documento = wxString::FromUTF8(query.GetRow(4));
        row.valuta = query.GetRowLong(5);
        row.formato = query.GetRowLong(6);
        rows->push_back(row);
    }
    return true;
}

bool ListMergeDocuments(void* handle, const wxString& tabella, long ncliente, long valuta,
                        const wxDateTime& from, const wxDateTime& to,
                        std::vector<MergeDocRow>* rows) {
    rows->clear();
    // The table name is spliced into the statement, so it is checked first; on false, rows stay
    // empty.
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella)) return false;
    // Both dates go to the server as YYYY-MM-DD text, and both bounds are compared inclusively.
    const wxString sql = wxString::Format(
        L"select NKOB,to_char(DATA, 'DD.MM.YYYY'),TOTALE,CLIENTE from %s where "
        L"NCLIENTE=%ld and VALUTA=%ld and DATA >= '%s' and DATA <= '%s' order by "
        L"DATA desc",
        tabella, ncliente, valuta, from.Format(L"%Y-%m-%d"), to.Format(L"%Y-%m-%d"));
    CSqlVox query(handle);
    if (!query.Query(std::string(sql.utf8_str()))) return false;
    if (!query.StoreResult()) return true;
    while (query.FetchRow()) {
        MergeDocRow row;
        row.nkob = query.GetRowLong(0);
        row.data = wxString::FromUTF8(query.GetRow(1));
        row.totale = query.GetRowDouble(2);
        row.cliente = wxString::FromUTF8(query.GetRow(3));
        rows->push_back(row);
    }
    return true;
}
