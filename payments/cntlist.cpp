/*
 * Reads one account's registrations from every document type kept in the summaries and hands them
 * to a caller line by line, sorted by date and, with the VAT filter, grouped by document rate
 * under title lines. Each type's statement is first run and stored whole, then small sort keys are
 * sorted, and each line's texts are read again from its stored row at hand-over. ReadCntList
 * collects the lines as grid cells. CntListTotali then sums them and rewrites each title with its
 * group sums. CntListTxt exports the detail lines.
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

// Undated keys come before every dated key and are equal among themselves, so stable_sort keeps
// their reading order.
bool DateBefore(const Registration& a, const Registration& b) {
    if (!a.dated) return b.dated;
    if (!b.dated) return false;
    return a.day < b.day;
}

// The day of a date cell ("31.12.2025" as the statement writes it, UTF-8): read digit by digit
// when it has that form, else by the date library.
bool ReadCellDayUtf8(std::string_view text, long* day) {
    // Fast path for exactly dd.mm.yyyy: the eight digit positions skip the two dots.
    if (text.size() == 10 && text[2] == '.' && text[5] == '.') {
        int v[8];
        bool digits = true;
        const size_t at[8] = {0, 1, 3, 4, 6, 7, 8, 9};
        for (int i = 0; i < 8 && digits; ++i) {
            const char c = text[at[i]];
            digits = c >= '0' && c <= '9';
            v[i] = digits ? c - '0' : 0;
        }
        // Computed even after a non-digit; the digits test below rejects such values. For example,
        // 31.12.2025 gives d 31, m 12 and y 2025.
        const int d = v[0] * 10 + v[1], m = v[2] * 10 + v[3];
        const int y = v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7];
        // A day beyond the month's length, or any other out-of-range part, falls through to the
        // library parse below.
        if (digits && y >= 1000 && m >= 1 && m <= 12 && d >= 1 &&
            d <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(m - 1), y)) {
            *day = DayNumber(y, m, d);
            return true;
        }
    }
    // On failure false is returned and *day is left unchanged.
    wxDateTime date;
    if (!date.ParseFormat(wxString::FromUTF8(text.data(), text.size()), "%d.%m.%Y")) return false;
    *day = DayNumber(date.GetYear(), date.GetMonth() + 1, date.GetDay());
    return true;
}

// CntNivaText of a UTF-8 text, as UTF-8.
std::string CntNivaUtf8(std::string_view niva);

// Shared with CntTitleBase, which cuts a title at the first occurrence of this text.
const wxString kSommaDare = wxS(" Somma Dare [");

// The title line of an account's group: its base text and the sums of its registrations.
wxString GroupTitle(const wxString& base, const money::Total& dare, const money::Total& avere) {
    return base + kSommaDare + TextOfTotal(dare) + wxS("] Somma Avere [") + TextOfTotal(avere) +
           wxS("]");
}

}  // namespace

// Puts a '-' before the fourth character and a '.' before the seventh and tenth. For example,
// CHE123456789 becomes CHE-123.456.789: 12 characters plus 3 separators fill the 15-slot buffer.
wxString CntNivaText(const wxString& niva) {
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

namespace {

std::string CntNivaUtf8(std::string_view niva) {
    // Any byte with its high bit set means a multibyte character, where the byte count is not the
    // character count; such texts go through the wide version.
    for (char c : niva)
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::string(
                CntNivaText(wxString::FromUTF8(niva.data(), niva.size())).utf8_str());
    // Pure ASCII from here, so bytes are characters and the grouping matches CntNivaText.
    if (niva.size() != 12) return std::string(niva);
    std::string text;
    text.reserve(15);
    for (size_t i = 0; i < 12; ++i) {
        if (i == 3) text.push_back('-');
        if (i == 6 || i == 9) text.push_back('.');
        text.push_back(niva[i]);
    }
    return text;
}

}  // namespace

wxString CntListQuery(const CntListFilter& f, const wxString& tabcnt, const wxString& tabella) {
    // The table names are spliced into the statement text, so each must be a known name of its
    // kind; the empty result makes the caller fail.
    if (!CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt) ||
        !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella))
        return wxString();
    // The left join keeps registrations whose document is gone; their d.IVA comes as NULL and they
    // get no group.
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
    // Newest RIF first within a type; stable sorting keeps this order among equal dates.
    sql += wxS(" order by c.RIF desc");
    return sql;
}

CntListEsito ReadCntListRows(const CntListFilter& filter, const std::function<void(size_t)>& begin,
                             const std::function<void(const CntListRow&)>& take, void* handle) {
    CntListEsito esito;
    CSqlVox types(handle);
    // Column 0 names the registrations table, 1 is the type's RIFLINK for numbering, 2 the
    // documents table.
    if (!types.Query("select TABCNT,RIFLINK,TABELLA from Documenti where NORIEPILOGO=false") ||
        !types.StoreResult()) {
        esito.typesFailed = true;
        esito.error = types.GetError();
        return esito;
    }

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
        // Each result stays stored in results until every line is handed over, because hand reads
        // rows again by position.
        auto q = std::make_unique<CSqlVox>(handle);
        if (sql.empty() || !q->Query(std::string(sql.utf8_str())) || !q->StoreResult()) {
            // The other types' registrations alone are not the account's.
            ++esito.failedTypes;
            esito.error = q->GetError();
            return esito;
        }
        total += static_cast<size_t>(q->NumRows());
        results.push_back({types.GetRowLong(1), std::move(q)});
    }

    // Called only once every statement has succeeded, with the count of all registrations.
    if (begin) begin(total);

    // Where each registration is among the results (which stay stored until the lines are
    // handed over, so their texts are copied only by the taker) and its amounts in cents.
    struct Read {
        // Indices into results and into that result's rows, for SeekRow at hand-over.
        int type, row;
        long long cents[4];  // VAT debit, VAT credit, debit, credit
    };
    std::vector<Read> read;
    read.reserve(total);
    std::vector<Registration> ungrouped;
    // With the VAT filter most lines go into groups, so only the unfiltered case reserves the full
    // count.
    if (!filter.vat) ungrouped.reserve(total);
    // Groups by title text, in the order in which their rates first occur, with their sums.
    struct Group {
        std::string title;
        std::vector<Registration> lines;
        money::Total dare, avere;
    };
    std::vector<Group> groups;
    std::map<std::string, size_t> groupIndex;
    for (size_t type = 0; type < results.size(); ++type) {
        CSqlVox& q = *results[type].q;
        int row = 0;
        while (q.FetchRow()) {
            Registration r;
            r.index = read.size();
            read.push_back({static_cast<int>(type), row++, {0, 0, 0, 0}});
            Read& line = read.back();
            const std::string_view date(q.GetRow(0), q.GetRowLength(0));
            r.dated = ReadCellDayUtf8(date, &r.day);
            // A true TMOV fills the debit pair (0 and 2), a false one the credit pair (1 and 3);
            // the other pair stays 0.
            const int base = q.GetRowBool(4) ? 0 : 1;  // debit or credit
            line.cents[base] = CentsOfUtf8(q.GetRow(5), q.GetRowLength(5));
            line.cents[base + 2] = CentsOfUtf8(q.GetRow(6), q.GetRowLength(6));
            if (!filter.vat) {
                ungrouped.push_back(r);
            } else if (q.IsNull(7)) {
                ungrouped.push_back(r);  // no document, no rate: no group
            } else {
                char rate[64];
                // The rate printed to two decimals is the group key, so 8.1 and 8.10 both make the
                // title "Documenti IVA 8.10 %".
                std::snprintf(rate, sizeof rate, "%.2f", q.GetRowDouble(7));
                const std::string key = std::string("Documenti IVA ") + rate + " %";
                auto it = groupIndex.find(key);
                if (it == groupIndex.end()) {
                    // The map finds a group by its title; the vector keeps the order in which
                    // rates first occur.
                    it = groupIndex.emplace(key, groups.size()).first;
                    groups.push_back({key, {}, {}, {}});
                }
                Group& g = groups[it->second];
                g.lines.push_back(r);
                // Group sums hold debit and credit only, not the VAT columns.
                g.dare += line.cents[2];
                g.avere += line.cents[3];
            }
        }
    }
    // Only the small sort keys move; each line's texts are handed over once, read from its
    // result again.
    char number[48];
    // Reused for every line: the row's texts point into these buffers, into niva and into the
    // stored result, so they hold only until take returns.
    char amounts[4][40];
    auto hand = [&](const Registration& r) {
        const Read& line = read[r.index];
        const TypeRows& t = results[static_cast<size_t>(line.type)];
        CSqlVox& q = *t.q;
        q.SeekRow(line.row);
        CntListRow row;
        row.texts[0] = std::string_view(q.GetRow(0), q.GetRowLength(0));
        row.texts[1] = ListNumberText(t.riflink, q.GetRowLong(1), number);
        // Kept as a local so the view in texts[2] lives through the take call.
        const std::string niva = CntNivaUtf8(std::string_view(q.GetRow(2), q.GetRowLength(2)));
        row.texts[2] = niva;
        row.texts[3] = std::string_view(q.GetRow(3), q.GetRowLength(3));
        for (int c = 0; c < 4; ++c) {
            row.cents[c] = line.cents[c];
            row.texts[4 + c] = ListCentsText(line.cents[c], amounts[c], sizeof amounts[c]);
        }
        take(row);
    };
    // Ungrouped lines come first, including those with no rate when the VAT filter is on.
    std::stable_sort(ungrouped.begin(), ungrouped.end(), DateBefore);
    for (const Registration& r : ungrouped) hand(r);
    for (Group& g : groups) {
        CntListRow title;
        title.title = true;
        // Group sums are formatted here from the grouping pass; CntListTotali recomputes them
        // later from the cell texts.
        const std::string text(GroupTitle(wxString::FromUTF8(g.title), g.dare, g.avere).utf8_str());
        title.texts[0] = text;
        take(title);
        std::stable_sort(g.lines.begin(), g.lines.end(), DateBefore);
        for (const Registration& r : g.lines) hand(r);
    }
    return esito;
}

CntListEsito ReadCntList(const CntListFilter& filter, std::vector<CntListLine>& lines, void* handle,
                         CntListTotals* totals) {
    // Cleared even when the read fails, so a failed read leaves no lines and zero totals.
    lines.clear();
    const CntListEsito esito = ReadCntListRows(
        filter, [&](size_t registrations) { lines.reserve(registrations); },
        [&](const CntListRow& row) {
            lines.emplace_back();
            CntListLine& line = lines.back();
            line.title = row.title;
            ListCells(row.texts, line.cells, 8);
        },
        handle);
    // This also rewrites each title cell with sums recomputed from the amount texts of the lines
    // under it.
    const CntListTotals t = CntListTotali(lines);
    if (totals) *totals = t;
    return esito;
}

wxString CntTitleBase(const wxString& title) {
    const int at = title.Find(kSommaDare);
    // A title without the marker is its own base.
    return at == wxNOT_FOUND ? title : title.Left(static_cast<size_t>(at));
}

CntListTotals CntListTotali(std::vector<CntListLine>& lines) {
    CntListTotals t;
    money::Total groupDare, groupAvere;
    CntListLine* lastTitle = nullptr;
    // Writes the running sums into the last title seen, then resets them. Lines before the first
    // title count only in the overall totals.
    auto close = [&]() {
        if (lastTitle) {
            lastTitle->cells[0] =
                GroupTitle(CntTitleBase(lastTitle->cells[0]), groupDare, groupAvere);
        }
        groupDare = groupAvere = money::Total();
    };
    for (CntListLine& line : lines) {
        if (line.title) {
            close();
            lastTitle = &line;
            continue;
        }
        t.ivaDare += CentsOfText(line.cells[4]);
        t.ivaAvere += CentsOfText(line.cells[5]);
        const long long dare = CentsOfText(line.cells[6]);
        const long long avere = CentsOfText(line.cells[7]);
        t.dare += dare;
        t.avere += avere;
        groupDare += dare;
        groupAvere += avere;
    }
    // Closes the last group, which no later title ends.
    close();
    return t;
}

wxString CntListTxt(const std::vector<CntListLine>& lines) {
    wxString text =
        L"Data\tN° documento\tN° IVA\tDescrizione operazione\tIVA Dare\tIVA Avere\tDare\tAvere\r\n";
    for (const CntListLine& line : lines) {
        if (line.title) continue;
        for (int c = 0; c < 4; ++c) text += ExportFieldText(line.cells[c]) + wxS("\t");
        for (int c = 4; c < 8; ++c) {
            // The grid leaves zero amounts empty; the export writes them as 0.00.
            text += line.cells[c].empty() ? wxS("0.00") : ExportFieldText(line.cells[c]);
            text += c < 7 ? wxS("\t") : wxS("\r\n");
        }
    }
    return text;
}
