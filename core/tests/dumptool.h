// A dump tool for the safety-copy tests that notes every run in a file of its folder and then
// runs the real pg_dump of the test server with the same arguments, so that a test can tell
// whether a copy was refused before the dump started.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kobtest {

class RecordingDumpTool {
public:
    // Puts the tool into folder (which must exist), as folder/pg_dump.
    explicit RecordingDumpTool(const std::string& folder)
        : m_folder(folder), m_runs(folder + "/pg_dump.runs") {
        const char* bin = std::getenv("KOB_PG_BINDIR");
        const std::string tool = folder + "/pg_dump";
        std::ofstream(tool) << "#!/bin/sh\necho run >> '" << m_runs << "'\nexec '"
                            << (bin ? bin : "") << "/pg_dump' \"$@\"\n";
        ::chmod(tool.c_str(), 0755);
    }
    const std::string& Folder() const { return m_folder; }
    // Whether the tool ran since the last Reset.
    bool Ran() const { return ::access(m_runs.c_str(), F_OK) == 0; }
    void Reset() const { ::unlink(m_runs.c_str()); }

private:
    std::string m_folder;
    std::string m_runs;
};

}  // namespace kobtest
