/*
 * Builds the accounting list of registrations. ReadCntList runs one statement per document type
 * listed in Documenti, reads every row into a flat buffer, then hands the texts over to the output
 * in date order: either all in one run or, with the vat filter, grouped under one title line per
 * rate. CntListQuery builds each type's statement after checking both table names, and CntNivaText
 * formats the 12-character NIVA cell. CntListTotali sums the amount cells and writes each group's
 * sums into its title. CntListTxt turns the lines into tab-separated text, leaving titles out.
 */
#include "cntlist.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "dbconfig.h"
#include "doclist.h"
#include "docstore.h"

namespace {

// The sort key of a registration read: its date and where its line is.
struct Registration {
    bool dated = false;  // false when the date cannot be read: sorts first
    long day = 0;        // DayNumber of the date
    size_t index = 0;    // its line among those read
};

// Puts a new text into a cell without copying it (the string has no move of its own).
void Take(wxString& cell, wxString text) { cell.swap(text); }

// Undated registrations sort before dated ones and, through stable_sort, keep their order among
// themselves; (undated, later day, earlier day) becomes (undated, earlier day, later day).
bool DateBefore(const Registration& a, const Registration& b) {
    if (!a.dated) return b.dated;
    if (!b.dated) return false;
    return a.day < b.day;
}

// The day of a date cell ("31.12.2025" as the statement writes it): read digit by digit when it
// has that form, else by the date library.
bool ReadCellDay(const wxString& text, long* day) {
    // Fast path for "DD.MM.YYYY": at lists the eight digit places, and any non-digit ends the
    // loop, so the text falls through to ParseFormat; a day beyond the month's length also falls
    // through.
    if (text.length() == 10 && text[2] == '.' && text[5] == '.') {
        int v[8];
        bool digits = true;
        const size_t at[8] = {0, 1, 3, 4, 6, 7, 8, 9};
        for (int i = 0; i < 8 && digits; ++i) {
            const wxUniChar c = text[at[i]];
            digits = c >= '0' && c <= '9';
            v[i] = digits ? c - '0' : 0;
        }
        const int d = v[0] * 10 + v[1], m = v[2] * 10 + v[3];
        const int y = v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7];
        // The month is checked before the cast, so GetNumberOfDays always gets a valid month; y >=
        // 1000 keeps four-digit years.
        if (digits && y >= 1000 && m >= 1 && m <= 12 && d >= 1 &&
            d <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(m - 1), y)) {
            *day = DayNumber(y, m, d);
            return true;
        }
    }
    wxDateTime date;
    if (!date.ParseFormat(text, "%d.%m.%Y")) return false;
    *day = DayNumber(date.GetYear(), date.GetMonth() + 1, date.GetDay());
    return true;
}

// A zero amount gives an empty cell: "0.00" becomes empty, while "12.5" fails the exact digit
// path, is read as 1250 cents and shows as "12.50".
wxString AmountCell(const char* text) {
    const long long cents = CentsOfText(ListText(text));
    return cents == 0 ? wxString() : TextOfCents(cents);
}

// The marker CntTitleBase looks for, so computing the totals again replaces the sums in a title
// instead of appending more.
const wxString kSommaDare = wxS(" Somma Dare [");

}  // namespace

wxString CntNivaText(const wxString& niva) {
    // Any other length is shown unchanged; 12 characters such as "ABC123456789" become
    // "ABC-123.456.789", which fills exactly the 15 slots of text.
    if (niva.length() != 12) return niva;
    // Made in one step: the list shows one per registration.
    wchar_t text[15];
    size_t n = 0;
    for (size_t i = 0; i < 12; ++i) {
        if (i == 3) text[n++] = L'-';
        if (i == 6 || i == 9) text[n++] = L'.';
        text[n++] = static_cast<wchar_t>(niva[i].GetValue());
    }
    return wxString(text, n);
}

wxString CntListQuery(const CntListFilter& f, const wxString& tabcnt, const wxString& tabella) {
    // Both table names are formatted into the SQL text; a name IsDocTableName rejects yields an
    // empty string, which ReadCntList counts as a failed type.
    if (!CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt) ||
        !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella))
        return wxString();
    wxString sql = wxString::Format(
        "select to_char(c.DATA,'DD.MM.YYYY'),c.NKOB,c.NIVA,c.OPERAZIONE,c.TMOV,c.IVA,c.IMPORTO,"
        "d.IVA from %s c left join %s d on d.NKOB=c.NKOB where c.RIFCNT=%ld and c.VALUTA=%ld",
        tabcnt, tabella, f.rifcnt, f.valuta);
    if (f.vat) sql += wxS(" and c.NSIVA=false and c.IVA!=0");
    if (f.byCustomer) sql += wxString::Format(" and c.NCLIENTE=%ld", f.ncliente);
    if (f.byDate) {
        sql += wxS(" and c.DATA >= ") + f.from.Format("'%Y-%m-%d' and c.DATA <= ") +
               f.to.Format("'%Y-%m-%d'");
    }
    // Newest RIF first within each type; the date sort in ReadCntList is stable, so this order
    // survives among registrations of the same day.
    sql += wxS(" order by c.RIF desc");
    return sql;
}

CntListEsito ReadCntList(const CntListFilter& filter, std::vector<CntListLine>& lines,
                         void* handle, CntListTotals* totals) {
    CntListEsito esito;
    lines.clear();
    CSqlVox types(handle);
    // Each type gives its registration table, its RIFLINK for document numbers and its document
    // table, in columns 0, 1 and 2.
    if (!types.Query("select TABCNT,RIFLINK,TABELLA from Documenti where NORIEPILOGO=false")) {
        // A failed type query sets typesFailed and returns no lines; a failed StoreResult below
        // returns no lines without any flag.
        esito.typesFailed = true;
        return esito;
    }
    if (!types.StoreResult()) return esito;

    // Every type's statement first, so the lines are made once, in place, in reading order.
    struct TypeRows {
        long riflink;
        std::unique_ptr<CSqlVox> q;
    };
    std::vector<TypeRows> results;
    size_t total = 0;
    while (types.FetchRow()) {
        const wxString sql = CntListQuery(filter, wxString::FromUTF8(types.GetRow(0)),
                                          wxString::FromUTF8(types.GetRow(2)));
        auto q = std::make_unique<CSqlVox>(handle);
        // A type with a rejected table name or a failing statement is counted in failedTypes and
        // skipped; the other types still contribute.
        if (sql.empty() || !q->Query(std::string(sql.utf8_str()))) {
            ++esito.failedTypes;
            continue;
        }
        // Storing every result first gives the total row count, so read is sized once and its
        // lines are filled in place.
        if (!q->StoreResult()) continue;
        total += static_cast<size_t>(q->NumRows());
        results.push_back({types.GetRowLong(1), std::move(q)});
    }

    std::vector<CntListLine> read(total);
    std::vector<Registration> ungrouped;
    // Groups by title text, in the order in which their rates first occur.
    std::vector<std::pair<wxString, std::vector<Registration>>> groups;
    std::map<std::string, size_t> groupIndex;
    size_t index = 0;
    for (TypeRows& t : results) {
        CSqlVox& q = *t.q;
        while (q.FetchRow()) {
            Registration r;
            r.index = index;
            // index runs across all types, so read holds the rows type by type, each in its
            // statement's order, and each Registration points at exactly one line.
            CntListLine& line = read[index++];
            Take(line.cells[0], ListText(q.GetRow(0)));
            r.dated = ReadCellDay(line.cells[0], &r.day);
            Take(line.cells[1], DocumentNumberText(t.riflink, q.GetRowLong(1)));
            Take(line.cells[2], CntNivaText(ListText(q.GetRow(2))));
            Take(line.cells[3], ListText(q.GetRow(3)));
            // A true TMOV puts the VAT amount in cell 4 and the amount in cell 6; false uses cells
            // 5 and 7, the credit columns CntListTotali sums.
            const int base = q.GetRowBool(4) ? 4 : 5;  // debit or credit
            Take(line.cells[base], AmountCell(q.GetRow(5)));
            Take(line.cells[base + 2], AmountCell(q.GetRow(6)));
            if (!filter.vat) {
                ungrouped.push_back(r);
            } else if (q.IsNull(7)) {
                ungrouped.push_back(r);  // no document, no rate: no group
            } else {
                char rate[64];
                // The rate written with two decimals is the group key, so 7.7 and 7.70 share the
                // title "Documenti IVA 7.70 %".
                std::snprintf(rate, sizeof rate, "%.2f", q.GetRowDouble(7));
                const wxString title =
                    wxS("Documenti IVA ") + wxString::FromAscii(rate) + wxS(" %");
                const std::string key(title.utf8_str());
                auto it = groupIndex.find(key);
                if (it == groupIndex.end()) {
                    // groupIndex maps a title to its place in groups, so the groups keep the order
                    // in which their rates first appear.
                    it = groupIndex.emplace(key, groups.size()).first;
                    groups.emplace_back(title, std::vector<Registration>());
                }
                groups[it->second].second.push_back(r);
            }
        }
    }
    // The texts already live in read, so the stored results can be freed before the lines are put
    // together.
    results.clear();
    // Only the small sort keys move; each line's texts are handed over once.
    auto append = [&](const Registration& r) {
        lines.emplace_back();
        // swap moves each cell out of read and leaves it empty there; since each index appears in
        // exactly one list, no text is taken twice.
        for (int c = 0; c < 8; ++c) lines.back().cells[c].swap(read[r.index].cells[c]);
    };
    std::stable_sort(ungrouped.begin(), ungrouped.end(), DateBefore);
    // One slot for each registration and one for each group title.
    lines.reserve(total + groups.size());
    // Ungrouped lines come first, then each group's title followed by its own date-sorted lines.
    for (const Registration& r : ungrouped) append(r);
    for (auto& g : groups) {
        lines.emplace_back();
        lines.back().title = true;
        lines.back().cells[0] = g.first;
        std::stable_sort(g.second.begin(), g.second.end(), DateBefore);
        for (const Registration& r : g.second) append(r);
    }
    // The totals are taken from the finished lines, and this call also writes each group's sums
    // into its title.
    const CntListTotals t = CntListTotali(lines);
    if (totals) *totals = t;
    return esito;
}

wxString CntTitleBase(const wxString& title) {
    // Strips sums written earlier, e.g. "Documenti IVA 8.10 % Somma Dare [1.00] Somma Avere
    // [2.00]" gives "Documenti IVA 8.10 %"; a title without the marker is returned whole.
    const int at = title.Find(kSommaDare);
    return at == wxNOT_FOUND ? title : title.Left(static_cast<size_t>(at));
}

CntListTotals CntListTotali(std::vector<CntListLine>& lines) {
    CntListTotals t;
    long long groupDare = 0, groupAvere = 0;
    CntListLine* lastTitle = nullptr;
    // close writes the running sums into the last title seen and resets them; it runs at each new
    // title and once after the loop, so the last group gets its sums too, and lines before any
    // title count only in the overall totals.
    auto close = [&]() {
        if (lastTitle) {
            lastTitle->cells[0] = CntTitleBase(lastTitle->cells[0]) + kSommaDare +
                                  TextOfCents(groupDare) + wxS("] Somma Avere [") +
                                  TextOfCents(groupAvere) + wxS("]");
        }
        groupDare = groupAvere = 0;
    };
    for (CntListLine& line : lines) {
        if (line.title) {
            close();
            lastTitle = &line;
            continue;
        }
        // Empty cells read as 0 cents, since both the digit path and the number parse reject them.
        t.ivaDare += CentsOfText(line.cells[4]);
        t.ivaAvere += CentsOfText(line.cells[5]);
        const long long dare = CentsOfText(line.cells[6]);
        const long long avere = CentsOfText(line.cells[7]);
        t.dare += dare;
        t.avere += avere;
        groupDare += dare;
        groupAvere += avere;
    }
    close();
    return t;
}

wxString CntListTxt(const std::vector<CntListLine>& lines) {
    wxString text =
        L"Data\tN° documento\tN° IVA\tDescrizione operazione\tIVA Dare\tIVA Avere\tDare\tAvere\r\n";
    for (const CntListLine& line : lines) {
        if (line.title) continue;
        for (int c = 0; c < 4; ++c) text += line.cells[c] + wxS("\t");
        for (int c = 4; c < 8; ++c) {
            // Empty amount cells stand for zero and are written as "0.00"; cell 7 ends the line
            // with CRLF.
            text += line.cells[c].empty() ? wxS("0.00") : line.cells[c];
            text += c < 7 ? wxS("\t") : wxS("\r\n");
        }
    }
    return text;
}
