// Test support: the program's connection lost while a page or dialog reads or writes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "msgbox.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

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

// The boxes and dialogs shown while body runs on an ended session (WithEndedSession), in order;
// the first is answered OK, the others are cancelled.
inline std::vector<SeenDialog> ShownOnEndedSession(const std::function<void()>& body) {
    ModalAnswers answers;
    answers.PushResult(wxID_OK);
    WithEndedSession(body);
    return answers.Seen();
}

// Whether the first of shown is the usual database message, as an error.
inline testing::AssertionResult FirstIsDbError(const std::vector<SeenDialog>& shown) {
    if (shown.empty()) return testing::AssertionFailure() << "nothing was shown";
    const SeenDialog& first = shown[0];
    if (first.message.StartsWith(KOB_DB_ERROR) && (first.style & wxICON_ERROR))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << first.className << ": " << first.message;
}

}  // namespace kobtest
