// Test support: a read that fails while the program runs, as a clerk meets it at work: the table
// held locked by another workstation past the lock time-out of the program's connection, or a
// column that the clerk's role may not read.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "sqlvox.h"
#include "testdb.h"

namespace kobtest {

// How a read comes to fail.
struct ReadBreak {
    const char* name;
    bool locked;         // the table locked by another connection; else the column hidden
    const char* reason;  // in what the server says (lower case)
};
inline constexpr ReadBreak kReadBreaks[] = {
    {"table locked by another workstation", true, "lock timeout"},
    {"column the clerk's role may not read", false, "permission denied"},
};

// Breaks, while it lives, the reads of column in table on handle (a connection to database db):
// locked, another connection of db holds the table in access exclusive mode and handle waits for
// it no longer than 100 ms; hidden, handle works as a role (named after db) that may read, write
// and use every table and sequence but may not read column. The destructor, or Mend, gives the
// table and handle back as they were.
class BrokenRead {
public:
    BrokenRead(const ReadBreak& how, const std::string& table, const std::string& column,
               void* handle, const ScratchDatabase& db = Db())
        : m_handle(handle), m_admin(db.Handle()) {
        if (how.locked) {
            m_holder = db.Connect();
            Exec(m_holder, "begin");
            Exec(m_holder, "lock table " + table + " in access exclusive mode");
            Exec(m_handle, "set lock_timeout = '100ms'");
            return;
        }
        m_role = db.Name() + "_clerk";
        Exec(m_admin, "drop role if exists " + m_role);
        Exec(m_admin, "create role " + m_role + " nologin");
        Exec(m_admin,
             "grant select, insert, update, delete on all tables in schema public to " + m_role);
        Exec(m_admin, "grant usage, select, update on all sequences in schema public to " + m_role);
        const std::string others =
            Scalar(m_admin,
                   "select string_agg(column_name, ',') from information_schema.columns where "
                   "table_schema = 'public' and table_name = lower('" +
                       table + "') and column_name <> lower('" + column + "')");
        Exec(m_admin, "revoke select on " + table + " from " + m_role);
        Exec(m_admin, "grant select (" + others + ") on " + table + " to " + m_role);
        Exec(m_handle, "set role " + m_role);
    }
    ~BrokenRead() { Mend(); }
    BrokenRead(const BrokenRead&) = delete;
    BrokenRead& operator=(const BrokenRead&) = delete;

    void Mend() {
        if (m_holder) {
            Exec(m_holder, "rollback");
            CSqlVox::Close(m_holder);
            m_holder = nullptr;
            Exec(m_handle, "reset lock_timeout");
        }
        if (!m_role.empty()) {
            Exec(m_handle, "reset role");
            Exec(m_admin, "drop owned by " + m_role);
            Exec(m_admin, "drop role " + m_role);
            m_role.clear();
        }
    }

private:
    void* m_handle;
    void* m_admin;
    void* m_holder = nullptr;
    std::string m_role;
};

}  // namespace kobtest
