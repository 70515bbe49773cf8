// What the main window's tests share: a command sent as the menus send it, a page shown by its
// window id, "Ripristina connessione SQL" leading to another database, and two databases seeded
// with different seeds, whose numbers name other customers, articles and documents in each.
#pragma once

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/event.h>
#include <wx/listbook.h>
#include <wx/window.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dbconfig.h"
#include "dblogin.h"
#include "kobids.h"
#include "schemaprompt.h"
#include "secretstore.h"
#include "seeddb.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

namespace framesteps {

// Sends command id to the main window as its menus, toolbar and keys do.
inline void Command(wxWindow* frame, int id) {
    wxCommandEvent ev(wxEVT_MENU, id);
    ev.SetEventObject(frame);
    frame->ProcessWindowEvent(ev);
}

// Shows the page with window id page in the main window's book.
inline void ShowPage(wxKobSQLFrame* frame, int page) {
    for (size_t i = 0; i < frame->m_pListBook->GetPageCount(); ++i) {
        if (frame->m_pListBook->GetPage(i)->GetId() == page) {
            frame->m_pListBook->SetSelection(i);
            return;
        }
    }
    FAIL() << "no page " << page;
}

// "Ripristina connessione SQL" of the main window with the stored login leading to database:
// connected without a question, told with the usual message; answers is cleared before and
// after. m_pSQL is then a connection to it, which the caller closes.
inline void ReconnectTo(wxWindow* frame, kobtest::ModalAnswers& answers,
                        const kobtest::ScratchDatabase& database) {
    const kobtest::ServerParams& server = kobtest::Server();
    CDBLogin login;
    login.host = wxString::FromUTF8(server.host);
    login.port = server.port;
    login.user = wxString::FromUTF8(server.user);
    login.database = wxString::FromUTF8(database.Name());
    WriteDBLogin(kobtest::Config(), login);
    ASSERT_TRUE(KobSecrets().Store(login, wxString::FromUTF8(server.password)));
    answers.Clear();
    answers.PushResult(wxID_OK);
    Command(frame, ID_RICONNETTI);
    KobSecrets().Remove(login);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message,
              L"La connessione al Database SQL é stata ripristinana con successo!");
    ASSERT_EQ(kobtest::Scalar(m_pSQL, "select current_database()"), database.Name());
    answers.Clear();
}

// Two databases set up as the program sets them up and filled by the shared seeder with 300
// documents, seed 1 in the first and seed 2 in the second; made on first use and dropped at exit.
// Null (with the test failed) when they cannot be made.
inline kobtest::ScratchDatabase* Seeded(int which) {
    static kobtest::ScratchDatabase* made[2] = {nullptr, nullptr};
    static bool tried = false;
    if (!tried) {
        tried = true;
        for (int i = 0; i < 2; ++i) {
            auto db = std::make_unique<kobtest::ScratchDatabase>(i == 0 ? "seedone" : "seedtwo");
            StrictPrompt prompt;
            if (!CDBConfig::InitializeDB(db->Handle(), prompt) ||
                !kobtest::SeedDatabase(db->Name(), 300, i + 1)) {
                break;
            }
            made[i] = db.release();
        }
        // Dropped before the test server's settings go (registered after they were made).
        std::atexit([] {
            for (kobtest::ScratchDatabase*& db : made) {
                delete db;
                db = nullptr;
            }
        });
    }
    kobtest::ScratchDatabase* db = made[which == 1 ? 0 : 1];
    if (!db) ADD_FAILURE() << "no seeded database " << which;
    return db;
}

// Before a main window is built: the two seeded databases in *one and *two, a fresh
// configuration store without the backup reminder, and m_pSQL on a connection of its own to the
// first (a reconnection closes it). False, with the test failed, without the databases.
inline bool StartOnFirst(kobtest::ScratchDatabase** one, kobtest::ScratchDatabase** two) {
    *one = Seeded(1);
    *two = Seeded(2);
    if (!*one || !*two) return false;
    kobtest::ResetConfig();
    kobtest::Config()->Write("/Settings/DT_AVV", 0L);
    m_pSQL = (*one)->Connect();
    return true;
}

}  // namespace framesteps
