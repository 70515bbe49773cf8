// Test support: the program's connection lost while a page or dialog reads or writes.
#pragma once

#include <functional>

#include "sqlvox.h"
#include "testdb.h"

namespace kobtest {

// Runs body with the program's connection (m_pSQL) set to a further connection to the test
// database whose session the server has ended (EndSession): every statement body sends fails as
// over a cut link, and CSqlVox::IsLost tells so. Then the connection of before comes back and the
// ended one is closed.
inline void WithEndedSession(const std::function<void()>& body) {
    void* before = m_pSQL;
    void* ended = Db().Connect();
    EndSession(ended);
    m_pSQL = ended;
    body();
    m_pSQL = before;
    CSqlVox::Close(ended);
}

}  // namespace kobtest
