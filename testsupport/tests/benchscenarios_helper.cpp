// A benchmark program of four scenarios, run by benchrun_test through RunScenarios:
//   block  holds a block of kBlockMb MB, touched, while it reports;
//   fails  a set-up step that fails;
//   small  reports and nothing else;
//   floor  an empty program and a floor that fetches kBlockMb MB from the server (KOB_BENCH_DB),
//          reported, then the peak reported once more without a note.
// Every result line is named by the scenario and the id of the process that printed it.
#include <unistd.h>

#include <string>
#include <vector>

#include "benchrun.h"
#include "sqlvox.h"

namespace {

constexpr size_t kBlockMb = 128;

// Where the block is seen from outside, so that it is really made.
char* volatile g_block = nullptr;

std::string Named(const char* name) { return std::string(name) + " " + std::to_string(getpid()); }

int Block() {
    std::vector<char> block(kBlockMb << 20, 1);
    g_block = block.data();
    kobbench::Report(Named("block"), 1, 1);
    return 0;
}

int Floor() {
    void* h = kobbench::Connect(kobbench::SeededDatabase());
    const kobbench::Timing t = kobbench::Compare(
        2, [] {}, h,
        {"select repeat('x', 1048576) from generate_series(1, " + std::to_string(kBlockMb) + ")"});
    kobbench::Report(Named("floor"), t);
    kobbench::Report(Named("after"), 1, 1);
    CSqlVox::Close(h);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(
        argc, argv,
        {{"block", Block},
         {"fails", []() -> int { kobbench::Die("a scenario failed on purpose"); }},
         {"small",
          [] {
              kobbench::Report(Named("small"), 1, 1);
              return 0;
          }},
         {"floor", Floor}});
}
