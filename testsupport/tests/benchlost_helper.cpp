// A benchmark whose connection the server ends while it works, run by benchrun_test: its one
// scenario connects to the filled database (KOB_BENCH_DB), has a second session end its
// connection (pg_terminate_backend), runs a statement on it and shows the failed-statement error,
// as the pages do. It prints "shown" when the error box has come back.
#include <cstdio>
#include <string>

#include "benchrun.h"
#include "msgbox.h"
#include "sqlvox.h"

namespace {

int LoseTheConnection(const char* argv0) {
    kobbench::StartGui(argv0);
    m_pSQL = kobbench::Connect(kobbench::SeededDatabase());
    std::string pid;
    {
        CSqlVox q(m_pSQL);
        if (q.Query("select pg_backend_pid()") && q.StoreResult() && q.FetchRow())
            pid = q.GetRow(0);
    }
    if (pid.empty()) kobbench::Die("no backend pid");
    void* other = kobbench::Connect(kobbench::SeededDatabase());
    kobbench::Exec(other, "select pg_terminate_backend(" + pid + ")");
    CSqlVox::Close(other);
    {
        CSqlVox q(m_pSQL);
        if (!q.Query("select 1")) KobDbError();
    }
    std::printf("shown\n");
    std::fflush(stdout);
    kobbench::StopGui();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv,
                                  {{"lost", [&] { return LoseTheConnection(argv[0]); }}});
}
