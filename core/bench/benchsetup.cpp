// The set-up step of the bench command: runs the program's start-up on the database named by
// KOB_BENCH_DB, which creates the tables of a fresh database, or on a filled one adds what the
// start-up adds to existing databases. Prints nothing on stdout; exit code 2 on failure.
#include <cstdio>

#include "benchrun.h"
#include "dbconfig.h"
#include "sqlvox.h"

namespace {

class Answers : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return true; }
    void Error(const wxString& text) override {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    }
    void Notice(const wxString& text) override { Error(text); }
};

}  // namespace

int main() {
    void* handle = kobbench::Connect(kobbench::SeededDatabase());
    Answers answers;
    const bool ok = CDBConfig::InitializeDB(handle, answers);
    CSqlVox::Close(handle);
    if (!ok) {
        std::fprintf(stderr, "the start-up on %s failed\n", kobbench::SeededDatabase().c_str());
        return 2;
    }
    return 0;
}
