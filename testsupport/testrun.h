// Test support: running an outside program (a decoder, a converter) without a shell.
#pragma once

#include <string>
#include <vector>

namespace kobtest {

struct RunResult {
    bool started = false;   // false when the program could not be started (not installed)
    int status = -1;        // exit status; -1 when it did not end normally
    std::string out;        // standard output, byte for byte
    std::string err;        // standard error, byte for byte
    bool timedOut = false;  // it did not end within the time limit and was killed
};

// Runs args[0] (looked up in PATH) with the arguments, standard input empty, and waits for it.
// environment ("NAME=value") is added to the inherited one, replacing variables of the same
// names. With a time limit (seconds, 0 for none) the program runs in a process group of its
// own, which is killed, with every process the program started, when it has not ended in time.
RunResult RunProgram(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {}, int timeLimitSeconds = 0);

}  // namespace kobtest
