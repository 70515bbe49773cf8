// Benchmark of the product statistics over the seeded database (KOB_BENCH_DB): the statistics of
// the invoices (every body of DOC_001) as the statistics page computes them, against the raw
// libpq fetch of the statements they send (the bodies, then the articles they name) in the same
// run, the statistics' runs first. One scenario, in a process of its own, one result line on
// stdout (see testsupport/benchrun.h).
#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchrun.h"
#include "sqlvox.h"
#include "stats.h"

namespace {

int Statistics() {
    wxInitializer init;
    void* h = kobbench::Connect(kobbench::SeededDatabase());
    StatDocType type;
    std::vector<StatDocType> types;
    if (!ListStatDocTypes(h, 0, &types)) return 2;
    for (const StatDocType& t : types)
        if (t.tabella == L"DOC_001") type = t;
    if (type.tabella.empty()) {
        std::fprintf(stderr, "no active type DOC_001 in %s\n", kobbench::SeededDatabase().c_str());
        return 2;
    }
    const ProductStatsFilter all;
    const std::string fetch = ProductStatsSql(type.tabella, all);
    std::vector<ProductStatLine> lines;
    auto program = [&] {
        if (ComputeProductStats(h, type.tabella, type.formato, all, false, &lines) !=
            StatsResult::Ok) {
            std::fprintf(stderr, "the statistics failed\n");
            std::exit(2);
        }
    };
    // Each warmed once, then the best of three runs, the statistics' first. The floor is the
    // statements the warming run sent (the bodies, then the articles they name), sent again raw.
    kobbench::StatementLog log;
    program();
    const std::vector<std::string> sent = log.Statements();
    const double p = kobbench::BestMs(3, program);
    kobbench::NoteProgramPeak();
    const long rows = kobbench::RawFetch(h, fetch);
    const double f = kobbench::FloorMs(h, sent, 3);
    std::fprintf(stderr, "%ld bodies of %s, %zu articles\n", rows,
                 static_cast<const char*>(type.tabella.utf8_str()), lines.size());
    kobbench::Report("product statistics", p, f);
    CSqlVox::Close(h);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv, {{"statistics", Statistics}});
}
