/*
 * Reads the document list and holds the helpers it shares with the accounting list: list texts,
 * server dates, day numbers, and cent amounts read and written without going through the locale
 * where possible. ReadDocListRows runs the statement from DocListQuery, reports the row count
 * through begin, and hands each row to take as a DocListRow whose texts view the query's row or
 * local buffers, valid only during that call. ReadDocList is the consumer that copies them into
 * DocListLine cells. With grouping, a title row comes before the first document of each new
 * payment term, and unpaid numbers are coloured by due date. DocListTotali and DocListTxt work on
 * the finished lines.
 */
#include "doclist.h"

#include <wx/file.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "dbconfig.h"
#include "docstore.h"

namespace {

// strtod in the "C" format whatever the locale: the texts come from the server and the grid.
bool ReadNumber(const std::string& s, double& value) {
    // Empty text is no number; trailing spaces are allowed, any other trailing character makes the
    // read fail, and infinities and NaN are rejected.
    if (s.empty()) return false;
    const char* begin = s.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ') ++end;
    return *end == '\0' && std::isfinite(value);
}

// "%.2lf" of an amount in cents written into buf (of 40 bytes at least), locale-independent.
std::string_view WriteCents(long long cents, char* buf, size_t size) {
    // The sign is handled in unsigned arithmetic so even the smallest long long has a magnitude;
    // -5 gives "-0.05" and 123450 gives "1234.50".
    const unsigned long long abs = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents)
                                             : static_cast<unsigned long long>(cents);
    const int n =
        std::snprintf(buf, size, "%s%llu.%02llu", cents < 0 ? "-" : "", abs / 100, abs % 100);
    // A failed snprintf gives an empty view rather than a negative length.
    return std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// The amount of a list amount ("-1234.50"), read digit by digit (at: the character i): with two
// decimals and at most 13 digits before the point this is exactly what reading the number and
// rounding gives. False for any other form.
template <class At>
bool ListAmountCents(size_t n, At at, long long* result) {
    // The length runs from 4 ("0.00") up to 17 (sign, 13 digits, point, 2 decimals); "-1234.50"
    // gives first 1, whole 4 and the digits 123450, so -123450.
    if (n < 4 || n > 17 || at(n - 3) != '.') return false;
    const bool negative = at(0) == '-';
    const size_t first = negative ? 1 : 0;
    const size_t whole = n - 3 - first;  // digits before the point
    if (whole < 1 || whole > 13) return false;
    long long cents = 0;
    for (size_t i = first; i < n; ++i) {
        if (i == n - 3) continue;
        const auto c = at(i);
        if (c < '0' || c > '9') return false;
        cents = cents * 10 + (c - '0');
    }
    *result = negative ? -cents : cents;
    return true;
}

// Rounds value times 100 to the nearest whole cent, halves away from zero.
long long Cents(double value) { return std::llround(value * 100.0); }

// Puts a new text into a cell without copying it (the string has no move of its own).
void Take(wxString& cell, wxString text) { cell.swap(text); }

// The document number riflink.nkob shown in the list earlier, when text is one.
bool ShownNumber(const wxString& text, long riflink, const std::unordered_set<long>& shown) {
    // At least six characters must follow the dot; the hex after it must be a number shown
    // earlier, and that number's text for riflink must equal text exactly, so a look-alike term
    // stays a title.
    const int dot = text.Find('.');
    if (dot == wxNOT_FOUND || text.length() < static_cast<size_t>(dot) + 7) return false;
    unsigned long nkob = 0;
    if (!text.Mid(static_cast<size_t>(dot) + 1).ToULong(&nkob, 16)) return false;
    const long n = static_cast<long>(nkob);
    return shown.count(n) != 0 && DocumentNumberText(riflink, n) == text;
}

}  // namespace

wxString ListText(const char* utf8) {
    // ASCII texts of up to 128 characters are widened directly; a longer text or any byte of 0x80
    // or above goes through the UTF-8 conversion.
    wchar_t wide[128];
    size_t n = 0;
    for (; utf8[n] != '\0'; ++n) {
        if (n == WXSIZEOF(wide) || static_cast<unsigned char>(utf8[n]) >= 0x80)
            return wxString::FromUTF8(utf8);
        wide[n] = static_cast<wchar_t>(utf8[n]);
    }
    return wxString(wide, n);
}

bool ReadServerDay(const char* s, int* y, int* m, int* d) {
    // Only "YYYY-MM-DD" with all eight places digits is read; a day 31 in month 04 fails the last
    // check because that month has 30 days.
    if (std::strlen(s) != 10 || s[4] != '-' || s[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    *y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    *m = (s[5] - '0') * 10 + (s[6] - '0');
    *d = (s[8] - '0') * 10 + (s[9] - '0');
    if (*y < 1000 || *m < 1 || *m > 12 || *d < 1) return false;
    return *d <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(*m - 1), *y);
}

// Zero-padded D.M.Y, the same form ReadCellDay's fast path reads back.
wxString DayText(int y, int m, int d) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d, m, y);
    return wxString::FromAscii(text);
}

// Holds today's day number and whether now lies after the start of today, taken as local midnight.
DayBegunBefore::DayBegunBefore(const wxDateTime& now)
    : m_today(DayNumber(now.GetYear(), now.GetMonth() + 1, now.GetDay())),
      m_pastMidnight(wxDateTime(now.GetDay(), now.GetMonth(), now.GetYear()).IsEarlierThan(now)) {}

// January and February count as months 13 and 14 of the year before, so a leap day ends its year;
// era is a 400-year cycle of 146097 days, floored for negative years by subtracting 399, and
// 719468 shifts the count so the Unix epoch is day 0.
long DayNumber(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long CentsOfText(const wxString& text) {
    long long cents = 0;
    // The exact digit path comes first; other forms are parsed as a double, and unreadable text
    // such as "" or "abc" is 0 cents.
    if (ListAmountCents(
            text.length(), [&text](size_t i) { return text[i].GetValue(); }, &cents))
        return cents;
    double value = 0;
    if (!ReadNumber(text.ToStdString(), value)) return 0;
    return Cents(value);
}

long long CentsOfUtf8(const char* text, size_t length) {
    long long cents = 0;
    if (ListAmountCents(
            length, [text](size_t i) { return text[i]; }, &cents))
        return cents;
    // Text with non-ASCII bytes goes through the wide-string version, so both readers treat it
    // alike.
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return CentsOfText(wxString::FromUTF8(text, length));
    double value = 0;
    if (!ReadNumber(std::string(text, length), value)) return 0;
    return Cents(value);
}

// Empty texts leave their cells untouched, so a new line keeps those cells empty.
void ListCells(const std::string_view* texts, wxString* cells, int count) {
    for (int c = 0; c < count; ++c)
        if (!texts[c].empty()) Take(cells[c], wxString::FromUTF8(texts[c].data(), texts[c].size()));
}

std::string_view ListCentsText(long long cents, char* buf, size_t size) {
    // Zero is written as an empty text, which CentsOfText reads back as 0.
    return cents == 0 ? std::string_view() : WriteCents(cents, buf, size);
}

wxString TextOfCents(long long cents) {
    char buf[40];
    const std::string_view text = WriteCents(cents, buf, sizeof buf);
    return wxString::FromAscii(text.data(), text.size());
}

wxString ListTxtPath(const wxString& path) {
    // The check ignores case: "list.TXT" stays as it is, while "list" becomes "list.txt".
    if (path.length() >= 4 && path.Right(4).Lower() == wxS(".txt")) return path;
    return path + wxS(".txt");
}

bool WriteListTxt(const wxString& path, const wxString& text) {
    wxFile file;
    // Create with overwrite replaces an existing file; a short write or a failed close returns
    // false, and Close runs even after a short write.
    if (!file.Create(path, true, wxS_DEFAULT)) return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const bool ok = file.Write(utf8.data(), utf8.length()) == utf8.length();
    return file.Close() && ok;
}

wxString DocListQuery(const DocListFilter& f) {
    // The table name is formatted into the SQL text; a rejected name gives an empty string, which
    // ReadDocListRows reports as Errore.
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
    // Each condition is joined with " and " after the VALUTA filter.
    for (size_t i = 0; i < conditions.size(); ++i) sql += wxS(" and ") + conditions[i];
    // Grouped lists sort by TIPOPAG first, which ReadDocListRows needs to emit each title just
    // before its documents.
    sql += f.grouped ? wxS(" order by TIPOPAG,DATA,NKOB") : wxS(" order by DATA,NKOB");
    return sql;
}

DocListEsito ReadDocListRows(const DocListFilter& filter, long riflink, const wxDateTime& now,
                             const std::function<void(size_t)>& begin,
                             const std::function<void(const DocListRow&)>& take, void* handle) {
    const wxString sql = DocListQuery(filter);
    if (sql.empty()) return DocListEsito::Errore;
    CSqlVox q(handle);
    if (!q.Query(std::string(sql.utf8_str()))) return DocListEsito::Errore;
    // A failed statement is Errore, a result that cannot be stored is NonLeggibile.
    if (!q.StoreResult()) return DocListEsito::NonLeggibile;
    // begin hears the row count before any row, so a consumer can reserve room.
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
            if (!ShownNumber(tipopag, riflink, numbers) && titles.insert(key).second) {
                DocListRow title;
                title.title = true;
                title.nkob = -1;
                // key lives until the end of this block, so the title's view of it is valid only
                // during take.
                title.texts[0] = key;
                take(title);
            }
        }
        first = false;
        DocListRow line;
        line.nkob = nkob;
        line.stato = q.GetRowLong(8);
        // Two hex digits of riflink and six of nkob, e.g. riflink 3 and nkob 255 give "03.0000FF".
        std::snprintf(number, sizeof number, "%02lX.%06lX", static_cast<unsigned long>(riflink),
                      static_cast<unsigned long>(nkob));
        line.texts[0] = number;
        // Only grouped lists record numbers, since only they compare titles against them.
        if (filter.grouped) numbers.insert(nkob);
        line.texts[2] = std::string_view(q.GetRow(5), q.GetRowLength(5));
        line.totale = Cents(q.GetRowDouble(1));
        // scoperto is the total minus ACCONTO, both rounded to cents first: 100.00 and 30.00 give
        // 7000.
        line.scoperto = line.totale - Cents(q.GetRowDouble(2));
        line.texts[4] = ListCentsText(line.totale, total, sizeof total);
        line.texts[5] = ListCentsText(line.scoperto, open, sizeof open);
        // A date that cannot be read leaves the date cell empty and the number uncoloured.
        const bool paid = q.GetRowBool(3);
        // The paid mark is any non-empty cell 1; DocListTxt writes it as Si.
        if (paid) line.texts[1] = "1";
        int y = 0, m = 0, d = 0;
        if (ReadServerDay(q.GetRow(4), &y, &m, &d)) {
            std::snprintf(day, sizeof day, "%02d.%02d.%04d", d, m, y);
            line.texts[3] = day;
            if (!paid) {
                // The due day is the document's day plus TERMINE days; colour 1 when overdue
                // reports that day as begun, else 2.
                const long due = DayNumber(y, m, d) + q.GetRowLong(6);
                line.numberColour = overdue(due) ? 1 : 2;
            }
        } else {
            // Dates not in the plain form are read with ParseISODate, and their due moment is
            // compared with now directly.
            wxDateTime date;
            const bool dated = date.ParseISODate(wxString::FromUTF8(q.GetRow(4)));
            if (dated) {
                // otherDay lives outside the loop, so texts[3] still views it when take runs.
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
    // Grouped lists reserve twice the rows, since there is at most one title per document.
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
            // Six cells are filled from the texts; empty texts leave the new line's cells empty.
            ListCells(row.texts, line.cells, 6);
        },
        handle);
}

DocListTotals DocListTotali(const std::vector<DocListLine>& lines) {
    DocListTotals t;
    long long scoperto = 0;
    for (const DocListLine& line : lines) {
        // Title lines have empty amount cells and add 0.
        t.totale += CentsOfText(line.cells[4]);
        scoperto += CentsOfText(line.cells[5]);
    }
    // The paid total is derived: totals of 500.00 with 120.00 open give 380.00 paid.
    t.pagato = t.totale - scoperto;
    return t;
}

wxString DocListTxt(const std::vector<DocListLine>& lines) {
    wxString text = L"Numero\tPagato\tCliente\tData\tTotale\tScoperto\r\n";
    for (const DocListLine& line : lines) {
        text += line.cells[0] + wxS("\t");
        // Titles get an empty paid column; documents get Si or No.
        if (line.title)
            text += wxS("\t");
        else
            text += line.cells[1].empty() ? wxS("No\t") : wxS("Si\t");
        text += line.cells[2] + wxS("\t") + line.cells[3] + wxS("\t");
        text += (line.cells[4].empty() ? wxS("0.00") : line.cells[4]) + wxS("\t");
        text += (line.cells[5].empty() ? wxS("0.00") : line.cells[5]) + wxS("\r\n");
    }
    return text;
}
