// Benchmark of archiving over a copy of the seeded database (KOB_BENCH_DB): the paid invoices of
// three years move with their payments, reminders and attachments into a new archive type,
// against the same rows moved by plain set statements in one transaction sent raw through libpq,
// each on a fresh copy, in the same run: the program twice, then the floor twice. One scenario, in
// a process of its own, one result line on stdout (see testsupport/benchrun.h); the copies are
// dropped afterwards.
#include <unistd.h>
#include <wx/init.h>

#include <cstdio>
#include <string>

#include "archive.h"
#include "benchrun.h"
#include "sqlvox.h"

namespace {

// A name of its own, so that two runs do not meet.
const char* const kFrom = "2017-01-01";
const char* const kTo = "2019-12-31";

std::string Scalar(void* h, const std::string& sql) {
    CSqlVox q(h);
    if (!q.Query(sql) || !q.StoreResult() || !q.FetchRow())
        kobbench::Die(sql + ": " + q.GetError());
    return q.GetRow(0);
}

// The invoices' type: the active type with the most documents.
long InvoiceType(void* h, std::string tables[4]) {
    CSqlVox q(h);
    if (!q.Query("select RIF,TABELLA,TABCNT,TABRIC,TABALL from Documenti where ARCHIVIO=0 and "
                 "TABELLA='DOC_001'") ||
        !q.StoreResult() || !q.FetchRow())
        kobbench::Die("no type DOC_001 in " + kobbench::SeededDatabase());
    for (int i = 0; i < 4; ++i) tables[i] = q.GetRow(1 + i);
    return q.GetRowLong(0);
}

double Program(long* moved) {
    kobbench::CopiedDatabase copy("kobbench_archive");
    void* h = copy.Handle();
    std::string tables[4];
    const long rif = InvoiceType(h, tables);
    wxDateTime from, to;
    from.ParseISODate(kFrom);
    to.ParseISODate(kTo);
    CArchiveResult r;
    const auto t = std::chrono::steady_clock::now();
    r = ArchivePaidDocuments(h, rif, 0, from, to);
    const double ms = kobbench::Ms(t);
    if (r.outcome != ArchiveOutcome::Done) kobbench::Die("archiving failed");
    *moved = r.documents;
    return ms;
}

double Floor(long* moved) {
    kobbench::CopiedDatabase copy("kobbench_archive");
    void* h = copy.Handle();
    std::string tables[4];
    InvoiceType(h, tables);
    const std::string cond =
        " where PAGATO=true and DATA >= '" + std::string(kFrom) + "' and DATA <= '" + kTo + "'";
    const auto t = std::chrono::steady_clock::now();
    kobbench::Exec(h, "begin");
    *moved = std::stol(Scalar(h, "with l as (select NKOB from " + tables[0] + cond +
                                     " for update) select count(*) from l"));
    for (int i = 0; i < 4; ++i)
        kobbench::Exec(h, "create table " + tables[i] + "_X (like " + tables[i] + ")");
    const std::string docs = " where NKOB in (select NKOB from " + tables[0] + cond + ")";
    for (int i : {1, 2, 3, 0})
        kobbench::Exec(h, "with m as (delete from " + tables[i] + (i ? docs : cond) +
                              " returning *) insert into " + tables[i] + "_X select * from m");
    kobbench::Exec(h, "commit");
    const double ms = kobbench::Ms(t);
    return ms;
}

int Archive() {
    wxInitializer init;
    kobbench::SeededDatabase();
    double program = -1, floor = -1;
    long moved = 0, floorMoved = 0;
    for (int i = 0; i < 2; ++i) {
        const double p = Program(&moved);
        if (program < 0 || p < program) program = p;
    }
    kobbench::NoteProgramPeak();
    for (int i = 0; i < 2; ++i) {
        const double f = Floor(&floorMoved);
        if (floor < 0 || f < floor) floor = f;
    }
    std::fprintf(stderr, "%ld paid invoices of %s .. %s archived (raw statements: %ld)\n", moved,
                 kFrom, kTo, floorMoved);
    kobbench::Report("archiving three years", program, floor);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv, {{"archive", Archive}});
}
