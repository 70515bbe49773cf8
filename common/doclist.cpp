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
bool ReadNumber(const wxString& text, double& value) {
    const std::string s = text.ToStdString();
    if (s.empty()) return false;
    const char* begin = s.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ') ++end;
    return *end == '\0' && std::isfinite(value);
}

// An amount cell as the grid shows it: empty for zero.
wxString AmountCell(long long cents) { return cents == 0 ? wxString() : TextOfCents(cents); }

long long Cents(double value) { return std::llround(value * 100.0); }

// Puts a new text into a cell without copying it (the string has no move of its own).
void Take(wxString& cell, wxString text) { cell.swap(text); }

// The document number riflink.nkob shown in the list earlier, when text is one.
bool ShownNumber(const wxString& text, long riflink, const std::unordered_set<long>& shown) {
    const int dot = text.Find('.');
    if (dot == wxNOT_FOUND || text.length() < static_cast<size_t>(dot) + 7) return false;
    unsigned long nkob = 0;
    if (!text.Mid(static_cast<size_t>(dot) + 1).ToULong(&nkob, 16)) return false;
    const long n = static_cast<long>(nkob);
    return shown.count(n) != 0 && DocumentNumberText(riflink, n) == text;
}

}  // namespace

wxString ListText(const char* utf8) {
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
    if (std::strlen(s) != 10 || s[4] != '-' || s[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    *y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    *m = (s[5] - '0') * 10 + (s[6] - '0');
    *d = (s[8] - '0') * 10 + (s[9] - '0');
    if (*y < 1000 || *m < 1 || *m > 12 || *d < 1) return false;
    return *d <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(*m - 1), *y);
}

wxString DayText(int y, int m, int d) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d, m, y);
    return wxString::FromAscii(text);
}

DayBegunBefore::DayBegunBefore(const wxDateTime& now)
    : m_today(DayNumber(now.GetYear(), now.GetMonth() + 1, now.GetDay())),
      m_pastMidnight(wxDateTime(now.GetDay(), now.GetMonth(), now.GetYear()).IsEarlierThan(now)) {}

long DayNumber(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long CentsOfText(const wxString& text) {
    // The amounts of the lists ("-1234.50"), read digit by digit: with two decimals and at most
    // 13 digits before the point this is exactly what reading the number and rounding gives.
    const size_t n = text.length();
    if (n >= 4 && n <= 17 && text[n - 3] == '.') {
        const bool negative = text[0] == '-';
        const size_t first = negative ? 1 : 0;
        const size_t whole = n - 3 - first;  // digits before the point
        long long cents = 0;
        bool digits = whole >= 1 && whole <= 13;
        for (size_t i = first; i < n && digits; ++i) {
            if (i == n - 3) continue;
            const wxUniChar c = text[i];
            digits = c >= '0' && c <= '9';
            cents = cents * 10 + (digits ? c - '0' : 0);
        }
        if (digits) return negative ? -cents : cents;
    }
    double value = 0;
    if (!ReadNumber(text, value)) return 0;
    return Cents(value);
}

wxString TextOfCents(long long cents) {
    const unsigned long long abs = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents)
                                             : static_cast<unsigned long long>(cents);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", cents < 0 ? "-" : "", abs / 100, abs % 100);
    return wxString::FromAscii(buf);
}

wxString ListTxtPath(const wxString& path) {
    if (path.length() >= 4 && path.Right(4).Lower() == wxS(".txt")) return path;
    return path + wxS(".txt");
}

bool WriteListTxt(const wxString& path, const wxString& text) {
    wxFile file;
    if (!file.Create(path, true, wxS_DEFAULT)) return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const bool ok = file.Write(utf8.data(), utf8.length()) == utf8.length();
    return file.Close() && ok;
}

wxString DocListQuery(const DocListFilter& f) {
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
    sql += f.grouped ? wxS(" order by TIPOPAG,DATA,NKOB") : wxS(" order by DATA,NKOB");
    return sql;
}

DocListEsito ReadDocList(const DocListFilter& filter, long riflink, const wxDateTime& now,
                         std::vector<DocListLine>& lines, void* handle) {
    lines.clear();
    const wxString sql = DocListQuery(filter);
    if (sql.empty()) return DocListEsito::Errore;
    CSqlVox q(handle);
    if (!q.Query(std::string(sql.utf8_str()))) return DocListEsito::Errore;
    if (!q.StoreResult()) return DocListEsito::NonLeggibile;
    lines.reserve(static_cast<size_t>(q.NumRows()) * (filter.grouped ? 2 : 1));
    // The first-column texts shown so far: a payment-term text already shown there (as an
    // earlier title or even a document number) gets no title line of its own. Titles are kept
    // as texts, document numbers by their NKOB.
    std::unordered_set<std::string> titles;
    std::unordered_set<long> numbers;
    std::string previous;
    // A document is overdue from the first moment (local midnight) of its due day.
    const DayBegunBefore overdue(now);
    while (q.FetchRow()) {
        const long nkob = q.GetRowLong(0);
        // The rows come by payment term: a text like the row before's is shown already (as
        // that row's title or as a document number), so only a new text is looked up.
        if (filter.grouped && (lines.empty() || previous != q.GetRow(7))) {
            previous = q.GetRow(7);
            const wxString tipopag = wxString::FromUTF8(q.GetRow(7));
            if (!ShownNumber(tipopag, riflink, numbers) &&
                titles.insert(std::string(tipopag.utf8_str())).second) {
                lines.emplace_back();
                DocListLine& title = lines.back();
                title.title = true;
                title.nkob = -1;
                title.cells[0] = tipopag;
            }
        }
        // Built in place, each text handed over without a copy: long lists make one line per row.
        lines.emplace_back();
        DocListLine& line = lines.back();
        line.nkob = nkob;
        line.stato = q.GetRowLong(8);
        Take(line.cells[0], DocumentNumberText(riflink, nkob));
        if (filter.grouped) numbers.insert(nkob);
        Take(line.cells[2], ListText(q.GetRow(5)));
        const long long totale = Cents(q.GetRowDouble(1));
        Take(line.cells[4], AmountCell(totale));
        Take(line.cells[5], AmountCell(totale - Cents(q.GetRowDouble(2))));
        // A date that cannot be read leaves the date cell empty and the number uncoloured.
        const bool paid = q.GetRowBool(3);
        if (paid) line.cells[1] = wxS("1");
        int y = 0, m = 0, d = 0;
        if (ReadServerDay(q.GetRow(4), &y, &m, &d)) {
            Take(line.cells[3], DayText(y, m, d));
            if (!paid) {
                const long due = DayNumber(y, m, d) + q.GetRowLong(6);
                line.numberColour = overdue(due) ? 1 : 2;
            }
        } else {
            wxDateTime date;
            const bool dated = date.ParseISODate(wxString::FromUTF8(q.GetRow(4)));
            if (dated) line.cells[3] = date.Format("%d.%m.%Y");
            if (!paid && dated) {
                const wxDateTime due = date + wxDateSpan::Days(static_cast<int>(q.GetRowLong(6)));
                line.numberColour = due.IsEarlierThan(now) ? 1 : 2;
            }
        }
    }
    return DocListEsito::Ok;
}

DocListTotals DocListTotali(const std::vector<DocListLine>& lines) {
    DocListTotals t;
    long long scoperto = 0;
    for (const DocListLine& line : lines) {
        t.totale += CentsOfText(line.cells[4]);
        scoperto += CentsOfText(line.cells[5]);
    }
    t.pagato = t.totale - scoperto;
    return t;
}

wxString DocListTxt(const std::vector<DocListLine>& lines) {
    wxString text = L"Numero\tPagato\tCliente\tData\tTotale\tScoperto\r\n";
    for (const DocListLine& line : lines) {
        text += line.cells[0] + wxS("\t");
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
