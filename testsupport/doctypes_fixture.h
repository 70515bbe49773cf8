// Shared by the document-type tests: a fresh database with the system's schema per test, and
// small readers of what the server holds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dbconfig.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"

namespace doctypes_test {

// Each test gets a database of its own with the schema, also as the process connection.
class SchemaDb : public ::testing::Test {
protected:
    void SetUp() override {
        m_db = std::make_unique<kobtest::ScratchDatabase>("kobdoctypes");
        h = m_db->Handle();
        AcceptPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        m_pSQL = h;
    }
    void TearDown() override {
        m_pSQL = nullptr;
        m_db.reset();
    }

    // Makes the next Documenti key equal next.
    void NextTypeKey(long next) {
        kobtest::Scalar(h, "select setval(pg_get_serial_sequence('documenti','rif'), " +
                               std::to_string(next) + ", false)");
    }
    bool TableExists(const std::string& name) {
        return kobtest::Scalar(h,
                               "select count(*) from pg_tables where schemaname='public' and "
                               "tablename=lower('" +
                                   name + "')") == "1";
    }
    std::string Count(const std::string& table, const std::string& where = "true") {
        return kobtest::Scalar(h, "select count(*) from " + table + " where " + where);
    }
    std::string Field(const std::string& column, long rif) {
        return kobtest::Scalar(
            h, "select " + column + " from Documenti where RIF=" + std::to_string(rif));
    }

    // A further connection to the test's database, as another workstation has (the caller
    // closes it).
    void* Connect() const { return m_db->Connect(); }

    void* h = nullptr;

private:
    std::unique_ptr<kobtest::ScratchDatabase> m_db;
};

}  // namespace doctypes_test
