// Test helper: one database per test program filled by the shared seeder (2,000 documents over
// ten years: invoices with QR references, offers, credit notes, supplier bills, their payments,
// reminders and attachments), for comparing a computation with its reference on realistic data.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dbconfig.h"
#include "schemaprompt.h"
#include "seeddb.h"
#include "sqlvox.h"
#include "testdb.h"

namespace seeded {

// The seeded database, made on first use; null (with the test failed) when it cannot be made.
inline kobtest::ScratchDatabase* Db() {
    // Dropped at exit before the test server's settings go (registered after they were made).
    static kobtest::ScratchDatabase* db = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto made = std::make_unique<kobtest::ScratchDatabase>("seeded");
        StrictPrompt prompt;
        if (CDBConfig::InitializeDB(made->Handle(), prompt) &&
            kobtest::SeedDatabase(made->Name(), 2000)) {
            db = made.release();
            std::atexit([] {
                delete db;
                db = nullptr;
            });
        }
    }
    if (!db) ADD_FAILURE() << "no seeded database";
    return db;
}

inline void* H() {
    kobtest::ScratchDatabase* db = Db();
    return db ? db->Handle() : nullptr;
}

}  // namespace seeded
