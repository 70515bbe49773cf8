// Creates the program's schema in the database KOB_BENCH_DB with the program's own set-up, so
// that a seeder can fill it for the benchmarks. Not a benchmark itself; exit 0 on success.
#include <cstdio>

#include "benchsupport.h"
#include "dbconfig.h"
#include "sqlvox.h"

namespace {

class NoPrompt : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return true; }
    void Error(const wxString& text) override {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    }
};

}  // namespace

int main() {
    void* h = kobbench::Connect();
    NoPrompt prompt;
    const bool ok = CDBConfig::InitializeDB(h, prompt);
    CSqlVox::Close(h);
    if (!ok) std::fprintf(stderr, "the schema could not be created\n");
    return ok ? 0 : 1;
}
