// Benchmark of the payments summary over the seeded database (KOB_BENCH_DB): the summary of the
// last year of the data in francs, against the set-based statements that compute the same
// figures, sent raw through libpq in the same run. One result line on stdout (see
// testsupport/benchrun.h).
#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchrun.h"
#include "dbconfig.h"
#include "riepilogo.h"
#include "sqlvox.h"

namespace {

struct Type {
    std::string tabella, tabcnt;
    bool creditor = false, listed = false, active = false;
};

std::vector<Type> Types(void* h) {
    std::vector<Type> types;
    CSqlVox q(h);
    if (!q.Query("select TABELLA,TABCNT,TMOV,NORIEPILOGO,ARCHIVIO from Documenti") ||
        !q.StoreResult())
        return types;
    while (q.FetchRow()) {
        Type t{q.GetRow(0), q.GetRow(1), q.GetRowBool(2), !q.GetRowBool(3), q.GetRowLong(4) == 0};
        if (CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE,
                                      wxString::FromUTF8(t.tabella.c_str())) &&
            CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, wxString::FromUTF8(t.tabcnt.c_str())))
            types.push_back(t);
    }
    return types;
}

// The figures of the summary straight from the server: registration sums per table, account and
// direction, the accounts, and per listed type its documents open at the end with the sum of
// the deductions.
void Floor(void* h, const std::string& from, const std::string& to) {
    const std::vector<Type> types = Types(h);
    kobbench::RawFetch(h, "select RIF,CONTO from Conti order by CONTO");
    const std::string period = "DATA >= '" + from + "' and DATA <= '" + to + "'";
    for (const Type& t : types) {
        if (!t.listed && !t.active) continue;
        kobbench::RawFetch(h, "select RIFCNT,TMOV,sum(round(IMPORTO*100)) from " + t.tabcnt +
                                  " where VALUTA=0 and " + period + " group by 1,2");
    }
    for (const Type& t : types) {
        if (!t.listed) continue;
        const std::string paid = "(select NKOB,max(DATA) as LAST,sum(IMPORTO) as PAID from " +
                                 t.tabcnt + " where TMOV=" + (t.creditor ? "true" : "false") +
                                 " and DATA <= '" + to + "' group by NKOB) p";
        const std::string rest = "round(d.TOTALE*100)-round(coalesce(p.PAID,0)*100)";
        const std::string joined = " from " + t.tabella + " d left join " + paid +
                                   " on p.NKOB=d.NKOB where d.VALUTA=0 and d.DATA <= '" + to + "'";
        kobbench::RawFetch(h, "select d.NKOB,to_char(d.DATA,'DD.MM.YYYY'),d.NIVA,d.CLIENTE," +
                                  rest + joined +
                                  " and (round(d.ACCONTO*100)>round(coalesce(p.PAID,0)*100) or "
                                  "not d.PAGATO) and " +
                                  rest + ">0 order by d.DATA,d.NKOB");
        kobbench::RawFetch(h, "select sum(" + rest + ")" + joined +
                                  " and round(d.ACCONTO*100)<=round(coalesce(p.PAID,0)*100) and "
                                  "d.PAGATO and p.LAST >= '" +
                                  from + "'");
    }
}

}  // namespace

int main() {
    wxInitializer init;
    void* h = kobbench::Connect(kobbench::SeededDatabase());
    // The last year of the data: up to the latest registration of an active type.
    std::string last;
    {
        std::string latest;
        for (const Type& t : Types(h)) {
            if (!t.active) continue;
            if (!latest.empty()) latest += " union all ";
            latest += "select max(DATA) as D from " + t.tabcnt;
        }
        CSqlVox q(h);
        if (latest.empty() || !q.Query("select max(D) from (" + latest + ") x") ||
            !q.StoreResult() || !q.FetchRow() || q.IsNull(0)) {
            std::fprintf(stderr, "no registrations in %s\n", kobbench::SeededDatabase().c_str());
            return 2;
        }
        last = q.GetRow(0);
    }
    RieInput in;
    in.to.ParseISODate(wxString::FromUTF8(last.c_str()));
    in.from = in.to;
    in.from.Subtract(wxDateSpan::Year()).Add(wxDateSpan::Day());
    in.valuta = 0;
    in.ownNiva = L"CHE123456789";
    const std::string from = std::string(in.from.FormatISODate().utf8_str());
    const std::string to = std::string(in.to.FormatISODate().utf8_str());
    std::fprintf(stderr, "payments summary %s .. %s\n", from.c_str(), to.c_str());

    RieResult r;
    // Warm both once, then the best of three runs each, interleaved.
    Floor(h, from, to);
    r = ComputeRiepilogo(h, in);
    double program = -1, floor = -1;
    for (int i = 0; i < 3; ++i) {
        const double f = kobbench::BestMs(1, [&] { Floor(h, from, to); });
        const double p = kobbench::BestMs(1, [&] { r = ComputeRiepilogo(h, in); });
        if (floor < 0 || f < floor) floor = f;
        if (program < 0 || p < program) program = p;
    }
    std::fprintf(stderr, "%zu global lines, %zu creditor lines, %zu debtor lines\n", r.glo.size(),
                 r.cre.size(), r.deb.size());
    kobbench::Report("payments summary one year", program, floor);
    CSqlVox::Close(h);
    return 0;
}
