// What the customer tests share: a scratch database with the program's schema, and the small
// postal-code table of tests/data/cap_file.sql.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dbconfig.h"
#include "schemaprompt.h"
#include "testdb.h"

namespace kobtest {

// Builds the schema on a scratch database (nothing is asked: the database is fresh).
inline void CreateSchema(void* handle) {
    DeclinePrompt prompt;
    ASSERT_TRUE(CDBConfig::InitializeDB(handle, prompt));
}

inline void CreateCapFile(void* handle) {
    std::ifstream in(std::string(KOB_SOURCE_DIR) + "/testsupport/data/cap_file.sql");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    Exec(handle, "drop table if exists CAP_FILE");
    Exec(handle, text.str());
}

}  // namespace kobtest
