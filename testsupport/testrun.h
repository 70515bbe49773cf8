// Test support: running an outside program (a decoder, a converter) without a shell.
#pragma once

#include <string>
#include <vector>

namespace kobtest {

struct RunResult {
    bool started = false;  // false when the program could not be started (not installed)
    int status = -1;       // exit status; -1 when it did not end normally
    std::string out;       // standard output, byte for byte
};

// Runs args[0] (looked up in PATH) with the arguments, standard input empty, standard error
// discarded, and waits for it. environment ("NAME=value") is added to the inherited one,
// replacing variables of the same names.
RunResult RunProgram(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {});

}  // namespace kobtest
