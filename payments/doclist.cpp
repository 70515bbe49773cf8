/*
 * Builds and reads the document list of one document type and currency, optionally grouped by
 * payment term, and gives its totals and tab-separated export. ReadDocListRows runs the statement
 * from DocListQuery. It hands each row as views into fixed buffers or the stored result, and
 * inserts a title line when the payment term changes. ReadDocList copies those rows into grid
 * lines. DocListTotali and DocListTxt then work only from the cell texts.
 */
#include "doclist.h"

#include <wx/file.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "dbconfig.h"
#include "docstore.h"
#include "money.h"

namespace {

using money::Cents;

// The document number riflink.nkob shown in the list earlier, when text is one.
bool ShownNumber(const wxString& text, long riflink, const std::unordered_set<long>& shown) {
    const int dot = text.Find('.');
    // A document number has a dot followed by at least six characters. The part after the dot is
    // read as a hexadecimal NKOB, and the whole text must equal DocumentNumberText for it.
    if (dot == wxNOT_FOUND || text.length() < static_cast<size_t>(dot) + 7) return false;
    unsigned long nkob = 0;
    if (!text.Mid(static_cast<size_t>(dot) + 1).ToULong(&nkob, 16)) return false;
    const long n = static_cast<long>(nkob);
    return shown.count(n) != 0 && DocumentNumberText(riflink, n) == text;
}

}  // namespace

wxString DocListQuery(const DocListFilter& f) {
    // The table name is spliced into the statement, so an unknown name yields the empty statement.
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, f.tabella)) return wxString();
    wxString sql = wxString::Format(
        "select NKOB,TOTALE,ACCONTO,PAGATO,DATA,CLIENTE,TERMINE,TIPOPAG,STATO from %s where "
        "VALUTA=%ld",
        f.tabella, f.valuta);
    std::vector<wxString> conditions;
    if (f.byCustomer) conditions.push_back(wxString::Format("NCLIENTE=%ld", f.ncliente));
    if (f.byDate) {
        conditions.push_back(wxS("DATA >= ") + f.from.Format("'%Y-%m-%d' and DATA <= ") +
                             f.to.Format("'%Y-%m-%d'"));
    }
    if (f.unpaid) conditions.push_back(wxS("PAGATO=false"));
    if (f.highlighted) conditions.push_back(wxS("STATO!=0"));
    if (f.notPrinted) conditions.push_back(wxS("PRINTER=false"));
    for (size_t i = 0; i < conditions.size(); ++i) sql += wxS(" and ") + conditions[i];
    // Grouping needs the rows of each payment term to come together, which ordering by TIPOPAG
    // first gives.
    sql += f.grouped ? wxS(" order by TIPOPAG,DATA,NKOB") : wxS(" order by DATA,NKOB");
    return sql;
}

DocListEsito ReadDocListRows(const DocListFilter& filter, long riflink, const wxDateTime& now,
                             const std::function<void(size_t)>& begin,
                             const std::function<void(const DocListRow&)>& take, void* handle,
                             std::string* error) {
    const wxString sql = DocListQuery(filter);
    // An empty statement fails without setting *error.
    if (sql.empty()) return DocListEsito::Errore;
    CSqlVox q(handle);
    if (!q.Query(std::string(sql.utf8_str()))) {
        if (error) *error = q.GetError();
        return DocListEsito::Errore;
    }
    // A failed query gives Errore, a failed store NonLeggibile; both report the server's text when
    // error is given.
    if (!q.StoreResult()) {
        if (error) *error = q.GetError();
        return DocListEsito::NonLeggibile;
    }
    if (begin) begin(static_cast<size_t>(q.NumRows()));
    // The first-column texts shown so far: a payment-term text already shown there (as an
    // earlier title or even a document number) gets no title line of its own. Titles are kept
    // as texts, document numbers by their NKOB.
    std::unordered_set<std::string> titles;
    std::unordered_set<long> numbers;
    std::string previous;
    bool first = true;
    // A document is overdue from the first moment (local midnight) of its due day.
    const DayBegunBefore overdue(now);
    char number[48], total[40], open[40], day[16];
    std::string otherDay;
    while (q.FetchRow()) {
        const long nkob = q.GetRowLong(0);
        // The rows come by payment term: a text like the row before's is shown already (as
        // that row's title or as a document number), so only a new text is looked up.
        if (filter.grouped && (first || previous != q.GetRow(7))) {
            previous = q.GetRow(7);
            const wxString tipopag = wxString::FromUTF8(q.GetRow(7));
            const std::string key(tipopag.utf8_str());
            // A term text gets a title only once, and not when it equals a number already listed.
            // For example, a term that recurs after another term gets no second title.
            if (!ShownNumber(tipopag, riflink, numbers) && titles.insert(key).second) {
                DocListRow title;
                title.title = true;
                title.nkob = -1;
                title.texts[0] = key;
                take(title);
            }
        }
        first = false;
        DocListRow line;
        line.nkob = nkob;
        line.stato = q.GetRowLong(8);
        line.texts[0] = ListNumberText(riflink, nkob, number);
        // Numbers are tracked only when grouped, since only titles are checked against them.
        if (filter.grouped) numbers.insert(nkob);
        line.texts[2] = std::string_view(q.GetRow(5), q.GetRowLength(5));
        line.totale = Cents(q.GetRowDouble(1));
        // Open amount is total minus advance, both in cents; a total of 120.00 with 50.00 paid
        // leaves 70.00.
        line.scoperto = (money::Total(line.totale) - Cents(q.GetRowDouble(2))).Cents();
        line.texts[4] = ListCentsText(line.totale, total, sizeof total);
        line.texts[5] = ListCentsText(line.scoperto, open, sizeof open);
        // A date that cannot be read leaves the date cell empty and the number uncoloured.
        const bool paid = q.GetRowBool(3);
        // Any non-empty paid cell is exported as "Si".
        if (paid) line.texts[1] = "1";
        int y = 0, m = 0, d = 0;
        if (ReadServerDay(q.GetRow(4), &y, &m, &d)) {
            line.texts[3] = ListDayText(y, m, d, day);
            if (!paid) {
                // Due day is the document day plus TERMINE days. Only unpaid documents are
                // coloured: 1 when overdue, 2 otherwise.
                const long due = DayNumber(y, m, d) + q.GetRowLong(6);
                line.numberColour = overdue(due) ? 1 : 2;
            }
        } else {
            // Fallback for a server date in another form. otherDay holds the text because texts[3]
            // is only a view.
            wxDateTime date;
            const bool dated = date.ParseISODate(wxString::FromUTF8(q.GetRow(4)));
            if (dated) {
                otherDay = std::string(date.Format("%d.%m.%Y").utf8_str());
                line.texts[3] = otherDay;
            }
            if (!paid && dated) {
                const wxDateTime due = date + wxDateSpan::Days(static_cast<int>(q.GetRowLong(6)));
                line.numberColour = due.IsEarlierThan(now) ? 1 : 2;
            }
        }
        take(line);
    }
    return DocListEsito::Ok;
}

DocListEsito ReadDocList(const DocListFilter& filter, long riflink, const wxDateTime& now,
                         std::vector<DocListLine>& lines, void* handle) {
    lines.clear();
    return ReadDocListRows(
        filter, riflink, now, [&](size_t rows) { lines.reserve(rows * (filter.grouped ? 2 : 1)); },
        [&](const DocListRow& row) {
            // Built in place: long lists make one line per row.
            lines.emplace_back();
            DocListLine& line = lines.back();
            line.title = row.title;
            line.nkob = row.nkob;
            line.stato = row.stato;
            line.numberColour = row.numberColour;
            ListCells(row.texts, line.cells, 6);
        },
        handle);
}

DocListTotals DocListTotali(const std::vector<DocListLine>& lines) {
    DocListTotals t;
    money::Total scoperto;
    for (const DocListLine& line : lines) {
        // Title lines have empty amount cells; paid is derived as total minus open.
        t.totale += CentsOfText(line.cells[4]);
        scoperto += CentsOfText(line.cells[5]);
    }
    t.pagato = t.totale - scoperto;
    return t;
}

wxString DocListTxt(const std::vector<DocListLine>& lines) {
    wxString text = L"Numero\tPagato\tCliente\tData\tTotale\tScoperto\r\n";
    for (const DocListLine& line : lines) {
        text += ExportFieldText(line.cells[0]) + wxS("\t");
        // Title lines keep their text in the first column and leave the paid column empty.
        if (line.title)
            text += wxS("\t");
        else
            text += line.cells[1].empty() ? wxS("No\t") : wxS("Si\t");
        text +=
            ExportFieldText(line.cells[2]) + wxS("\t") + ExportFieldText(line.cells[3]) + wxS("\t");
        text += (line.cells[4].empty() ? wxS("0.00") : ExportFieldText(line.cells[4])) + wxS("\t");
        text +=
            (line.cells[5].empty() ? wxS("0.00") : ExportFieldText(line.cells[5])) + wxS("\r\n");
    }
    return text;
}
