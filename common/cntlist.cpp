#include "cntlist.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "dbconfig.h"
#include "doclist.h"
#include "docstore.h"

namespace {

struct Registration {
    wxDateTime date;  // invalid when the date cannot be read: sorts first
    CntListLine line;
};

bool DateBefore(const Registration& a, const Registration& b) {
    if (!a.date.IsValid()) return b.date.IsValid();
    if (!b.date.IsValid()) return false;
    return a.date.IsEarlierThan(b.date);
}

wxString AmountCell(const char* text) {
    const long long cents = CentsOfText(wxString::FromUTF8(text));
    return cents == 0 ? wxString() : TextOfCents(cents);
}

const wxString kSommaDare = wxS(" Somma Dare [");

}  // namespace

wxString CntNivaText(const wxString& niva) {
    if (niva.length() != 12) return niva;
    return niva.Mid(0, 3) + wxS("-") + niva.Mid(3, 3) + wxS(".") + niva.Mid(6, 3) + wxS(".") +
           niva.Mid(9, 3);
}

wxString CntListQuery(const CntListFilter& f, const wxString& tabcnt, const wxString& tabella) {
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
    sql += wxS(" order by c.RIF desc");
    return sql;
}

CntListEsito ReadCntList(const CntListFilter& filter, std::vector<CntListLine>& lines,
                         void* handle) {
    CntListEsito esito;
    lines.clear();
    CSqlVox types(handle);
    if (!types.Query("select TABCNT,RIFLINK,TABELLA from Documenti where NORIEPILOGO=false")) {
        esito.typesFailed = true;
        return esito;
    }
    if (!types.StoreResult()) return esito;

    std::vector<Registration> ungrouped;
    // Groups by title text, in the order in which their rates first occur.
    std::vector<std::pair<wxString, std::vector<Registration>>> groups;
    std::map<std::string, size_t> groupIndex;
    while (types.FetchRow()) {
        const wxString sql = CntListQuery(filter, wxString::FromUTF8(types.GetRow(0)),
                                          wxString::FromUTF8(types.GetRow(2)));
        const long riflink = types.GetRowLong(1);
        CSqlVox q(handle);
        if (sql.empty() || !q.Query(std::string(sql.utf8_str()))) {
            ++esito.failedTypes;
            continue;
        }
        if (!q.StoreResult()) continue;
        while (q.FetchRow()) {
            Registration r;
            CntListLine& line = r.line;
            line.cells[0] = wxString::FromUTF8(q.GetRow(0));
            if (!r.date.ParseFormat(line.cells[0], "%d.%m.%Y")) r.date = wxDateTime();
            line.cells[1] = DocumentNumberText(riflink, q.GetRowLong(1));
            line.cells[2] = CntNivaText(wxString::FromUTF8(q.GetRow(2)));
            line.cells[3] = wxString::FromUTF8(q.GetRow(3));
            const int base = q.GetRowBool(4) ? 4 : 5;  // debit or credit
            line.cells[base] = AmountCell(q.GetRow(5));
            line.cells[base + 2] = AmountCell(q.GetRow(6));
            if (!filter.vat) {
                ungrouped.push_back(r);
            } else if (q.IsNull(7)) {
                ungrouped.push_back(r);  // no document, no rate: no group
            } else {
                char rate[64];
                std::snprintf(rate, sizeof rate, "%.2f", q.GetRowDouble(7));
                const wxString title =
                    wxS("Documenti IVA ") + wxString::FromAscii(rate) + wxS(" %");
                const std::string key(title.utf8_str());
                auto it = groupIndex.find(key);
                if (it == groupIndex.end()) {
                    it = groupIndex.emplace(key, groups.size()).first;
                    groups.emplace_back(title, std::vector<Registration>());
                }
                groups[it->second].second.push_back(r);
            }
        }
    }
    std::stable_sort(ungrouped.begin(), ungrouped.end(), DateBefore);
    size_t count = ungrouped.size() + groups.size();
    for (const auto& g : groups) count += g.second.size();
    lines.reserve(count);
    for (const Registration& r : ungrouped) lines.push_back(r.line);
    for (auto& g : groups) {
        CntListLine title;
        title.title = true;
        title.cells[0] = g.first;
        lines.push_back(title);
        std::stable_sort(g.second.begin(), g.second.end(), DateBefore);
        for (const Registration& r : g.second) lines.push_back(r.line);
    }
    CntListTotali(lines);
    return esito;
}

wxString CntTitleBase(const wxString& title) {
    const int at = title.Find(kSommaDare);
    return at == wxNOT_FOUND ? title : title.Left(static_cast<size_t>(at));
}

CntListTotals CntListTotali(std::vector<CntListLine>& lines) {
    CntListTotals t;
    long long groupDare = 0, groupAvere = 0;
    CntListLine* lastTitle = nullptr;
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
            text += line.cells[c].empty() ? wxS("0.00") : line.cells[c];
            text += c < 7 ? wxS("\t") : wxS("\r\n");
        }
    }
    return text;
}
