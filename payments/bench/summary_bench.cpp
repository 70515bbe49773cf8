// Benchmark of the payments summary over the seeded database (KOB_BENCH_DB): the summary of the
// last year of the data in francs, against a raw fetch through libpq of the statements the
// summary sends, in the same run. One scenario, in a process of its own, one result line on
// stdout (see testsupport/benchrun.h).
#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchrun.h"
#include "dbconfig.h"
#include "riepilogo.h"
#include "sqlvox.h"

namespace {

// The summary's own statements, fetched raw.
void Floor(void* h, const std::vector<std::string>& statements) {
    for (const std::string& sql : statements) kobbench::RawFetch(h, sql);
}

int Summary() {
    wxInitializer init;
    void* h = kobbench::Connect(kobbench::SeededDatabase());
    // The last year of the data: up to the latest registration of an active type.
    std::string last;
    {
        std::string latest;
        CSqlVox q(h);
        if (q.Query("select TABCNT from Documenti where ARCHIVIO=0") && q.StoreResult())
            while (q.FetchRow()) {
                const std::string tabcnt = q.GetRow(0);
                if (!CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE,
                                               wxString::FromUTF8(tabcnt.c_str())))
                    continue;
                if (!latest.empty()) latest += " union all ";
                latest += "select max(DATA) as D from " + tabcnt;
            }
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

    const std::vector<std::string> statements = RiepilogoStatements(h, in);
    RieResult r;
    // Each warmed once, then the best of three runs: the summary's first, so that its peak is
    // noted before the floor's results are fetched.
    r = ComputeRiepilogo(h, in);
    const double program = kobbench::BestMs(3, [&] { r = ComputeRiepilogo(h, in); });
    kobbench::NoteProgramPeak();
    Floor(h, statements);
    const double floor = kobbench::BestMs(3, [&] { Floor(h, statements); });
    std::fprintf(stderr, "%zu global lines, %zu creditor lines, %zu debtor lines\n", r.glo.size(),
                 r.cre.size(), r.deb.size());
    kobbench::Report("payments summary one year", program, floor);
    CSqlVox::Close(h);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv, {{"summary", Summary}});
}
