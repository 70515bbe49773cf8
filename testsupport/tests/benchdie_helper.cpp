// A benchmark whose set-up fails on purpose, run by benchrun_test: it makes its temporary folder
// with a file in it and a copy of the filled database (KOB_BENCH_DB), prints the folder and the
// copy's name (one a line) and then fails the way a benchmark's set-up step does.
#include <cstdio>
#include <fstream>
#include <string>

#include "benchrun.h"

int main() {
    const std::string folder = kobbench::TempFolder();
    std::ofstream(folder + "/partial.txt") << "half written";
    std::printf("%s\n", folder.c_str());
    std::fflush(stdout);
    kobbench::CopiedDatabase copy("kobbench_dietest");
    std::printf("%s\n", copy.Name().c_str());
    std::fflush(stdout);
    kobbench::Die("a set-up step failed on purpose");
}
