// KobImg's image-document page on a real database: a folder of pictures loaded one by one into
// the tree, deleting entries, saving the document with its files, and reading a QR-bill from
// the selected region with the configured decoder.
#include "kobpanel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/artprov.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/treectrl.h>

#include <atomic>
#include <cmath>
#include <future>
#include <string>
#include <thread>

#include "dlgclicerca.h"
#include "dlgpagregnew.h"
#include "dlgpvrnewdoc.h"
#include "imgdoc.h"
#include "imgshow.h"
#include "msgbox.h"
#include "numberctrl.h"
#include "pageseed.h"
#include "sqlvox.h"
#include "storedbill.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "wxkobimgmain.h"

namespace {

void* h() { return kobtest::Db().Handle(); }
std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }

// The payload of an outside test bill of the Swiss reference set.
wxString SprainPayload(const char* name) {
    wxString text;
    EXPECT_TRUE(
        wxFFile(wxString::FromUTF8((kobtest::TestDataDir() + "/qrbill/sprain/" + name).c_str()),
                L"rb")
            .ReadAll(&text, wxConvUTF8))
        << name;
    return text;
}

void WritePng(const wxString& path, int w, int hgt) {
    wxImage image(w, hgt);
    image.SetRGB(wxRect(0, 0, w, hgt), 200, 10, 10);
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
}

class KobImgPage : public testing::Test {
protected:
    static void SetUpTestSuite() { kobimgtest::SeedPage(h()); }
    void SetUp() override {
        kobtest::ResetConfig();
        kobtest::Exec(h(), "delete from ALL_004");
        kobtest::Exec(h(), "delete from DOC_004");
        kobtest::Exec(h(), "delete from CNT_004");
        m_pSQL = h();
        kobtest::Config()->Write(L"/Settings/DF_DOC", 4L);
        kobtest::Config()->Write(L"/Settings/DF_PAG", 1L);  // 30 days: no cash payment
        m_dir = wxFileName::CreateTempFileName(L"kobpanel");
        wxRemoveFile(m_dir);
        wxMkdir(m_dir, 0700);
        m_frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik", wxDefaultPosition, wxSize(1000, 700));
        m_page = new KobPanel(m_frame, -1, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
        m_frame->Show();
        kobtest::Yield();
    }
    void TearDown() override {
        kobtest::Exec(h(), "drop trigger if exists refuse on CNT_004");
        kobtest::Exec(h(), "drop trigger if exists refuse on DOC_004");
        m_frame->Destroy();
        kobtest::Yield();
        m_pSQL = nullptr;
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
        kobtest::ResetConfig();
    }
    wxString File(const wxString& name) const { return m_dir + L"/" + name; }
    // The supplier paid by bank transfer to account, for total.
    void BankTransfer(const wxString& account, const wxString& total) {
        m_page->m_Data.NCLIENTE = 7;
        m_page->m_Data.CLIENTE = L"Robert Schneider AG";
        m_page->SetPagMod(1);
        m_page->m_pConto->ChangeValue(account);
        m_page->m_pBic->ChangeValue(L"POFICHBEXXX");
        m_page->m_pTotale->ChangeValue(total);
    }
    // Saves the form. With a message: the save is refused with that one box (caption "Brenvik",
    // the icon) and nothing is stored; without: it is saved and no box is shown.
    void ExpectSave(const wchar_t* message, long icon) {
        kobtest::ModalAnswers answers;
        if (message) {
            answers.PushResult(wxID_OK);
            EXPECT_FALSE(m_page->SaveFromForm());
            ASSERT_EQ(answers.Seen().size(), 1u);
            EXPECT_EQ(answers.Seen()[0].message, message);
            EXPECT_EQ(answers.Seen()[0].caption, L"Brenvik");
            EXPECT_TRUE(answers.Seen()[0].style & icon);
            EXPECT_EQ(Scalar("select count(*) from DOC_004"), "0");
        } else {
            EXPECT_TRUE(m_page->SaveFromForm());
            for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        }
    }
    void Press(int id) {
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(m_page->FindWindow(id));
        m_page->GetEventHandler()->ProcessEvent(ev);
        kobtest::Yield();
    }
    std::vector<wxString> TopLevel() const {
        std::vector<wxString> items;
        wxTreeItemIdValue cookie;
        const wxTreeItemId root = m_page->m_pTree->GetRootItem();
        for (wxTreeItemId i = m_page->m_pTree->GetFirstChild(root, cookie); i.IsOk();
             i = m_page->m_pTree->GetNextChild(root, cookie))
            items.push_back(wxFileName(m_page->m_pTree->GetItemText(i)).GetFullName());
        return items;
    }
    wxString Selected() const {
        const wxTreeItemId sel = m_page->m_pTree->GetSelection();
        return sel.IsOk() ? wxFileName(m_page->m_pTree->GetItemText(sel)).GetFullName()
                          : wxString();
    }

    wxString m_dir;
    wxFrame* m_frame = nullptr;
    KobPanel* m_page = nullptr;
};

TEST_F(KobImgPage, FolderFilesEnterTheTreeOneByOneAndAreShown) {
    WritePng(File(L"b.png"), 40, 30);
    WritePng(File(L"Z.png"), 20, 10);
    wxFFile(File(L"c.txt"), L"w").Write(wxString(L"no picture"));

    ASSERT_TRUE(m_page->SetImageFolder(m_dir));
    kobtest::Yield();  // the posted next-image request adds the first file
    EXPECT_EQ(TopLevel(), (std::vector<wxString>{L"Z.png"}));
    EXPECT_EQ(m_page->m_Data.RIF, 4);  // the new document took the default type
    ASSERT_NE(m_page->m_pImage, nullptr);
    EXPECT_EQ(m_page->m_pImage->GetWidth(), 20);

    Press(ID_KP_NEXT);
    Press(ID_KP_NEXT);
    EXPECT_EQ(TopLevel(), (std::vector<wxString>{L"Z.png", L"b.png", L"c.txt"}));
    EXPECT_EQ(Selected(), L"c.txt");
    ASSERT_NE(m_page->m_pImage, nullptr);
    EXPECT_EQ(m_page->m_pImage->GetWidth(), 512);  // the question-mark picture
    Press(ID_KP_NEXT);                             // the folder is done
    EXPECT_EQ(TopLevel().size(), 3u);

    // The zoom carries over to the next picture.
    Press(ID_KP_ORIGINALE);
    EXPECT_EQ(m_page->m_nZoom, 100);
    Press(ID_KP_RIDUCI);
    EXPECT_EQ(m_page->m_pView->GetZoom(), 90);

    // Deleting removes the entry, never the user's file, and selects the last one left.
    Press(ID_KP_DELETE);
    EXPECT_EQ(TopLevel(), (std::vector<wxString>{L"Z.png", L"b.png"}));
    EXPECT_TRUE(wxFileExists(File(L"c.txt")));
    EXPECT_EQ(Selected(), L"b.png");
    EXPECT_EQ(m_page->m_pImage->GetWidth(), 40);
    EXPECT_EQ(m_page->m_pView->GetZoom(), 90);

    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    EXPECT_FALSE(m_page->SetImageFolder(m_dir + L"/missing"));
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, L"Errore! Impossibile leggere la directory.");
    EXPECT_EQ(m_page->m_arrFiles.GetCount(), 3u);  // the old list stays
}

TEST_F(KobImgPage, SaveStoresTheDocumentWithItsFilesOrNothing) {
    WritePng(File(L"p1.png"), 10, 10);
    WritePng(File(L"p2.png"), 12, 12);
    m_page->NewDocument();
    m_page->AddFile(File(L"p1.png"), L"p1");
    m_page->AddFile(File(L"p2.png"), L"p2");
    BankTransfer(L"ch9300762011623852957", L"120.40");

    // A file that went missing: nothing is written and the form stays.
    wxRenameFile(File(L"p2.png"), File(L"away.png"));
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    EXPECT_FALSE(m_page->SaveFromForm());
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message,
              L"Attenzione! Non é stato possibile salvare il documento.\nIl file \"" +
                  File(L"p2.png") + L"\" non esiste più o non si può leggere.");
    EXPECT_EQ(Scalar("select count(*) from DOC_004"), "0");
    EXPECT_EQ(Scalar("select count(*) from ALL_004"), "0");
    EXPECT_EQ(TopLevel().size(), 2u);

    // A file that was emptied meanwhile is named as such.
    wxFFile(File(L"p2.png"), L"w").Close();
    answers.PushResult(wxID_OK);
    EXPECT_FALSE(m_page->SaveFromForm());
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              L"Attenzione! Non é stato possibile salvare il documento.\nIl file \"" +
                  File(L"p2.png") + L"\" è vuoto.");
    EXPECT_EQ(Scalar("select count(*) from DOC_004"), "0");

    wxRemoveFile(File(L"p2.png"));
    wxRenameFile(File(L"away.png"), File(L"p2.png"));
    ASSERT_TRUE(m_page->SaveFromForm());
    EXPECT_EQ(Scalar("select count(*) from DOC_004"), "1");
    EXPECT_EQ(Scalar("select PAGCNT||' '||PAGMOD||' '||(TOTALE*100)::bigint from DOC_004"),
              "CH9300762011623852957 1 12040");
    // Layout T2 carries the amount in its sixth column, "Unità".
    EXPECT_EQ(Scalar("select CONTENUTO from DOC_004"),
              "0\n0\n0\n\n0\n\n0\n\n0\n\n0\n\n0\n120.40\n0\n\n");
    EXPECT_EQ(Scalar("select count(*) from ALL_004 a join DOC_004 d on a.NKOB=d.NKOB "
                     "where a.TIPO=0"),
              "2");
    wxFFile p1(File(L"p1.png"), L"rb");
    EXPECT_EQ(Scalar("select length(ALLEGATO) from ALL_004 order by RIF limit 1"),
              std::to_string(p1.Length()));
    // The next document starts empty, with the type kept.
    EXPECT_TRUE(TopLevel().empty());
    EXPECT_EQ(m_page->m_Data.NKOB, 0);
    EXPECT_EQ(m_page->m_Data.RIF, 4);
    EXPECT_EQ(m_page->m_pTotale->GetValue(), L"");
}

// A save the database does not take, refused by the server (at the document's row or at one of
// its pictures) or cut off with the connection in the middle of it: the box says that the
// document was not saved, with the usual database message, what the server said and, for the
// connection, that it was lost. Nothing is stored and the form stays.
TEST_F(KobImgPage, ASaveTheDatabaseDoesNotTakeGivesTheDatabaseMessage) {
    WritePng(File(L"p1.png"), 10, 10);
    const wxString notSaved = L"Attenzione! Non \u00e9 stato possibile salvare il documento.\n";
    const wxString lost = L"La connessione al database \u00e8 stata persa.";
    const struct {
        const char* name;
        const char* table;      // where the server refuses the insert
        const char* insert;     // what it does there
        const wchar_t* reason;  // what it says of it; null for a cut
    } cases[] = {
        {"document refused", "DOC_004", "raise exception 'scrittura negata'", L"scrittura negata"},
        {"picture refused", "ALL_004", "raise exception 'allegato negato'", L"allegato negato"},
        {"cut", "DOC_004", "perform pg_terminate_backend(pg_backend_pid())", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool cut = c.reason == nullptr;
        kobtest::Exec(h(), std::string("create or replace function refuse_doc() returns trigger "
                                       "language plpgsql as $$ begin ") +
                               c.insert + "; return new; end $$");
        kobtest::Exec(h(), std::string("create trigger refuse before insert on ") + c.table +
                               " for each row execute function refuse_doc()");
        m_page->NewDocument();
        m_page->AddFile(File(L"p1.png"), L"p1");
        BankTransfer(L"CH9300762011623852957", L"120.40");
        void* workstation = kobtest::Db().Connect();
        m_pSQL = workstation;
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        EXPECT_FALSE(m_page->SaveFromForm());
        EXPECT_EQ(CSqlVox::IsLost(workstation), cut);
        m_pSQL = h();
        CSqlVox::Close(workstation);
        kobtest::Exec(h(), std::string("drop trigger if exists refuse on ") + c.table);
        ASSERT_EQ(answers.Seen().size(), 1u);
        const wxString& message = answers.Seen()[0].message;
        EXPECT_TRUE(message.StartsWith(notSaved + KOB_DB_ERROR)) << message;
        if (!cut) EXPECT_NE(message.Find(c.reason), wxNOT_FOUND) << message;
        EXPECT_EQ(message.Find(lost) != wxNOT_FOUND, cut) << message;
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
        EXPECT_EQ(Scalar("select count(*) from DOC_004"), "0");
        EXPECT_EQ(Scalar("select count(*) from ALL_004"), "0");
        EXPECT_EQ(TopLevel().size(), 1u);
        EXPECT_EQ(m_page->m_pTotale->GetValue(), L"120.40");
    }
}

// Each row: payment mode and the texts typed into account, reference and BIC; then either the
// message (and its icon) that refuses the save, or the payment data stored.
struct PaymentCase {
    long mode;
    const wchar_t* account;
    const wchar_t* reference;
    const wchar_t* bic;
    const wchar_t* message;  // nullptr: saved
    long icon;
    const char* stored;  // PAGCNT|PAGRIF|BIC as saved
};

TEST_F(KobImgPage, PaymentDataIsCheckedBeforeTheSave) {
    const PaymentCase cases[] = {
        {1, L"CH00 1234 5678", L"", L"", L"Numero IBAN errato!", wxICON_WARNING, nullptr},
        {1, L"CH9300762011623852957", L"", L"", L"Si deve inserire il numero BIC!", wxICON_WARNING,
         nullptr},
        {1, L"", L"", L"POFICHBEXXX", L"Numero IBAN errato!", wxICON_WARNING, nullptr},
        {0, L"12345", L"", L"", L"Il numero di conto PVR non é corretto!", wxICON_WARNING, nullptr},
        {0, L"01-162-9", L"", L"", L"Il numero di conto PVR non é corretto!", wxICON_WARNING,
         nullptr},
        {0, L"", L"210000000003139471430009017", L"", L"Il numero di conto PVR non é corretto!",
         wxICON_WARNING, nullptr},
        {0, L"01-162-8", L"210000000003139471430009018", L"", L"Attenzione! Numero PVR errato.",
         wxICON_ERROR, nullptr},
        {2, L"CH4431999123000889012", L"123456789012345678901234568", L"",
         L"Attenzione! Numero PVR errato.", wxICON_ERROR, nullptr},
        {2, L"CH4431999123000889013", L"", L"", L"Numero IBAN errato!", wxICON_WARNING, nullptr},
        // A QR reference has 27 digits: one longer is refused, whatever its check digit.
        {2, L"CH4431999123000889012", L"0123456789012345678901234567", L"",
         L"Attenzione! Numero PVR errato.", wxICON_ERROR, nullptr},
        {3, L"CH9300762011623852957", L"RF00 1234", L"", L"Attenzione! Numero riferimento errato.",
         wxICON_ERROR, nullptr},
        // An IBAN is no creditor reference.
        {3, L"CH9300762011623852957", L"DK5750510001322617", L"",
         L"Attenzione! Numero riferimento errato.", wxICON_ERROR, nullptr},
        {0, L"01-162-8", L"", L"", nullptr, 0, "010001628||"},
        {0, L"010001628", L"21 00000 00003 13947 14300 09017", L"", nullptr, 0,
         "010001628|210000000003139471430009017|"},
        {0, L"", L"", L"", nullptr, 0, "||"},
        {1, L"ch9300762011623852957", L"", L"pofichbexxx", nullptr, 0,
         "CH9300762011623852957||POFICHBEXXX"},
        // An IBAN typed as it is printed, with its blanks: stored compact.
        {1, L"CH93 0076 2011 6238 5295 7", L"", L"POFICHBEXXX", nullptr, 0,
         "CH9300762011623852957||POFICHBEXXX"},
        {2, L" ch44 3199 9123 0008 8901 2", L"", L"", nullptr, 0, "CH4431999123000889012||"},
        {1, L"", L"", L"", nullptr, 0, "||"},
        {2, L"CH4431999123000889012", L"", L"", nullptr, 0, "CH4431999123000889012||"},
        {2, L"CH4431999123000889012", L"12 34567 89012 34567 89012 34567", L"", nullptr, 0,
         "CH4431999123000889012|123456789012345678901234567|"},
        {3, L"CH9300762011623852957", L"rf18539007547034", L"", nullptr, 0,
         "CH9300762011623852957|RF18539007547034|"},
        // Typed as printed, in groups: stored compact.
        {3, L"CH9300762011623852957", L"RF18 5390 0754 7034", L"", nullptr, 0,
         "CH9300762011623852957|RF18539007547034|"},
        {3, L"CH9300762011623852957", L"RF57G", L"", nullptr, 0, "CH9300762011623852957|RF57G|"},
    };
    for (const PaymentCase& c : cases) {
        SCOPED_TRACE(wxString::Format(L"mode %ld, account '%s', reference '%s', BIC '%s'", c.mode,
                                      c.account, c.reference, c.bic)
                         .utf8_string());
        kobtest::Exec(h(), "delete from DOC_004");
        m_page->NewDocument();
        m_page->m_Data.NCLIENTE = 7;
        m_page->m_Data.CLIENTE = L"Robert Schneider AG";
        m_page->SetPagMod(c.mode);
        wxCommandEvent radio(wxEVT_RADIOBUTTON, ID_KP_PVR + c.mode);
        m_page->m_pMode[c.mode]->GetEventHandler()->ProcessEvent(radio);
        m_page->m_pConto->ChangeValue(c.account);
        m_page->m_pRiferimento->ChangeValue(c.reference);
        m_page->m_pBic->ChangeValue(c.bic);
        m_page->m_pTotale->ChangeValue(L"80.00");

        ExpectSave(c.message, c.icon);
        if (c.message) {
            // The form keeps what the user typed.
            EXPECT_EQ(m_page->m_pConto->GetValue(), c.account);
            EXPECT_EQ(m_page->m_Data.NCLIENTE, 7);
        } else {
            EXPECT_EQ(Scalar("select PAGCNT||'|'||PAGRIF||'|'||BIC||' '||PAGMOD from DOC_004"),
                      std::string(c.stored) + " " + std::to_string(c.mode));
        }
    }
}

// The reference and the BIC take at most the characters of the columns they are stored in, so
// that a save never fails on their length; the account takes the longest IBAN written with its
// blanks (34 characters, 42 written), of which the payment check refuses what is longer than an
// IBAN.
TEST_F(KobImgPage, PaymentTextsTakeAtMostTheCharactersOfTheirColumns) {
    const struct {
        wxTextCtrl* field;
        size_t length;
    } cases[] = {{m_page->m_pConto, 42}, {m_page->m_pRiferimento, 40}, {m_page->m_pBic, 12}};
    for (const auto& c : cases) {
        const wxString longest('9', c.length);
        c.field->ChangeValue(longest);
        c.field->AppendText("9");
        EXPECT_EQ(c.field->GetValue(), longest) << c.length;
    }
}

TEST_F(KobImgPage, AnAmountIsAskedForOnlyAfterThePaymentDataPassed) {
    m_page->NewDocument();
    m_page->m_Data.NCLIENTE = 7;
    m_page->SetPagMod(1);
    wxCommandEvent radio(wxEVT_RADIOBUTTON, ID_KP_IBAN);
    m_page->m_pMode[1]->GetEventHandler()->ProcessEvent(radio);
    m_page->m_pConto->ChangeValue(L"CH9300762011623852957");
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    answers.PushResult(wxID_OK);
    EXPECT_FALSE(m_page->SaveFromForm());
    m_page->m_pBic->ChangeValue(L"POFICHBEXXX");
    EXPECT_FALSE(m_page->SaveFromForm());
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[0].message, L"Si deve inserire il numero BIC!");
    EXPECT_EQ(answers.Seen()[1].message, L"Attenzione! Non é stato inserito un importo.");
    EXPECT_EQ(Scalar("select count(*) from DOC_004"), "0");
}

// The amount typed into "Totale:" is taken as the editor takes a typed amount: rounded once to
// cents, and refused beyond the bound of amounts (9999999999999.99) with the editor's warning,
// nothing being saved; an amount that rounds to nothing is no amount.
TEST_F(KobImgPage, TheTypedTotalIsRoundedOnceAndHeldToTheBoundOfAmounts) {
    const wchar_t tooLarge[] = L"Importo troppo grande: il valore non \u00e9 stato accettato!";
    const struct {
        const wchar_t* typed;
        const wchar_t* message;  // nullptr: saved
        long icon;
        const char* cents;  // TOTALE stored, in cents
        const char* cell;   // the "Unità" cell of the stored body
    } cases[] = {
        {L"9999999999999.99", nullptr, 0, "999999999999999", "9999999999999.99"},
        {L"2.675", nullptr, 0, "268", "2.68"},
        {L"10000000000000.00", tooLarge, wxICON_WARNING, nullptr, nullptr},
        {L"12345678901234567890", tooLarge, wxICON_WARNING, nullptr, nullptr},
        {L"0.004", L"Attenzione! Non \u00e9 stato inserito un importo.", wxICON_ERROR, nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.typed).utf8_string());
        kobtest::Exec(h(), "delete from DOC_004");
        m_page->NewDocument();
        BankTransfer(L"CH9300762011623852957", c.typed);
        ExpectSave(c.message, c.icon);
        if (c.message) {
            EXPECT_EQ(m_page->m_pTotale->GetValue(), c.typed);  // left for the user to correct
        } else {
            EXPECT_EQ(Scalar("select (TOTALE*100)::bigint from DOC_004"), c.cents);
            EXPECT_EQ(Scalar("select split_part(CONTENUTO,E'\\n',14) from DOC_004"), c.cell);
        }
    }
}

// A scanned document without payment term is paid on the spot: after the save the payment
// dialog books one registration with the document's deposit and paid flag, in one transaction.
TEST_F(KobImgPage, ACashDocumentIsPaidAfterItsSaveOrStaysUnpaidWhenThePaymentFails) {
    kobtest::Config()->Write(L"/Settings/DF_PAG", 2L);  // "Contanti": 0 days
    kobtest::Exec(h(),
                  "create or replace function refuse_cash() returns trigger language plpgsql as "
                  "$$ begin raise exception 'cassa chiusa'; end $$");
    struct Case {
        const char* name;
        const char* refusal;  // trigger made before the save; empty: none
        const char* stored;   // ACCONTO in cents, PAGATO, registrations
    };
    const Case cases[] = {
        {"booked", "", "10770 true 1"},
        {"registration refused", "before insert on CNT_004 for each row", "0 false 0"},
        {"deposit refused", "before update on DOC_004 for each row when (new.ACCONTO<>old.ACCONTO)",
         "0 false 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kobtest::Exec(h(), "delete from CNT_004");
        kobtest::Exec(h(), "delete from DOC_004");
        kobtest::Exec(h(), "drop trigger if exists refuse on CNT_004");
        kobtest::Exec(h(), "drop trigger if exists refuse on DOC_004");
        if (*c.refusal)
            kobtest::Exec(h(), std::string("create trigger refuse ") + c.refusal +
                                   " execute function refuse_cash()");
        m_page->NewDocument();
        ASSERT_EQ(m_page->m_Data.TERMINE, 0);
        m_page->m_Data.NCLIENTE = 7;
        m_page->m_Data.CLIENTE = L"Robert Schneider AG";
        m_page->m_Data.NIVA = L"CHE123456789";
        m_page->m_Data.IVA = 7.7;
        m_page->SetPagMod(1);
        m_page->m_pConto->ChangeValue(L"ch9300762011623852957");
        m_page->m_pBic->ChangeValue(L"POFICHBEXXX");
        m_page->m_pTotale->ChangeValue(L"107.70");
        const wxString date = m_page->m_pData->GetValue().Format(L"%d.%m.%Y");

        kobtest::ModalAnswers answers;
        bool tmov = false, nsiva = true;
        double importo = 0.0;
        wxString operazione, niva;
        answers.Push([&](wxDialog* d) {
            auto* e = static_cast<CDlgPagRegNew*>(d);
            tmov = e->TMOV;
            nsiva = e->NSIVA;
            importo = e->IMPORTO;
            operazione = e->OPERAZIONE;
            niva = e->NIVA;
            e->RIFCNT = 1;
            return 5100;
        });
        if (*c.refusal) answers.PushResult(wxID_OK);
        ASSERT_TRUE(m_page->SaveFromForm());
        ASSERT_EQ(answers.Seen().size(), *c.refusal ? 2u : 1u);
        EXPECT_EQ(answers.Seen()[0].className, L"CDlgPagRegNew");
        EXPECT_TRUE(tmov) << "a creditor document is paid by a debit";
        EXPECT_FALSE(nsiva);
        EXPECT_EQ(std::llround(importo * 100), 10770);
        EXPECT_EQ(operazione, L"Acquisto a Robert Schneider AG del " + date);
        EXPECT_EQ(niva, L"CHE123456789");
        if (*c.refusal) {
            EXPECT_TRUE(answers.Seen()[1].message.StartsWith(
                L"Impossibile eseguire l'operazione sul database!"));
            EXPECT_NE(answers.Seen()[1].message.Find(L"cassa chiusa"), wxNOT_FOUND)
                << answers.Seen()[1].message;
        }

        // The document stays saved whatever the payment did.
        EXPECT_EQ(Scalar("select count(*) from DOC_004"), "1");
        EXPECT_EQ(Scalar("select (ACCONTO*100)::bigint||' '||PAGATO::text||' '||"
                         "(select count(*) from CNT_004) from DOC_004"),
                  c.stored);
        if (!*c.refusal) {
            EXPECT_EQ(Scalar("select d.NKOB=r.NKOB and r.NCLIENTE=7 and r.TMOV and not r.NSIVA "
                             "and (r.IMPORTO*100)::bigint=10770 and (r.IVA*100)::bigint=770 "
                             "from DOC_004 d, CNT_004 r"),
                      "t");
        }
        EXPECT_EQ(m_page->m_Data.NKOB, 0) << "the next document has started";
    }
}

// The tree names each file without its folder, shows a picture's icon (not the "missing image"
// one), and a save is confirmed in the status bar.
TEST_F(KobImgPage, TreeShowsFileNamesWithPictureIconsAndASaveIsConfirmed) {
    m_frame->CreateStatusBar(2);
    WritePng(File(L"p1.png"), 10, 10);
    m_page->NewDocument();
    m_page->AddFile(File(L"p1.png"), L"p1");
    wxTreeCtrl* tree = m_page->m_pTree;
    const wxTreeItemId item = tree->GetSelection();
    ASSERT_TRUE(item.IsOk());
    EXPECT_EQ(tree->GetItemText(item), L"p1.png");
    EXPECT_EQ(m_page->m_pImage->GetWidth(), 10) << "the picture is found through its full path";

    wxImageList* icons = tree->GetImageList();
    ASSERT_NE(icons, nullptr);
    const wxImage shown = icons->GetBitmap(tree->GetItemImage(item)).ConvertToImage();
    const wxImage missing =
        wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_OTHER, wxSize(16, 16)).ConvertToImage();
    ASSERT_TRUE(shown.IsOk());
    bool same = missing.IsOk() && missing.GetSize() == shown.GetSize();
    for (int y = 0; same && y < shown.GetHeight(); ++y)
        for (int x = 0; same && x < shown.GetWidth(); ++x)
            same = shown.GetRed(x, y) == missing.GetRed(x, y) &&
                   shown.GetGreen(x, y) == missing.GetGreen(x, y) &&
                   shown.GetBlue(x, y) == missing.GetBlue(x, y);
    EXPECT_FALSE(same) << "a picture does not show the missing-image icon";

    BankTransfer(L"ch9300762011623852957", L"12.00");
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(m_page->SaveFromForm());
    EXPECT_TRUE(answers.Seen().empty()) << "no box to close";
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(0), L"Documento salvato con 1 allegato.");
}

TEST_F(KobImgPage, QrBillOfTheSelectionFillsTheRecordOnlyWhenAccepted) {
    const std::string dir = kobtest::TestDataDir() + "/qrbill/sprain/";
    // The code on a larger white page, as a scan shows it.
    wxImage code(wxString::FromUTF8((dir + "qr-minimal-setup.png").c_str()), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(code.IsOk());
    wxImage scan(1200, 900);
    scan.SetRGB(wxRect(0, 0, 1200, 900), 255, 255, 255);
    scan.Paste(code, 300, 200);
    const wxString png = File(L"scan.png");
    ASSERT_TRUE(scan.SaveFile(png, wxBITMAP_TYPE_PNG));
    wxString payload;
    ASSERT_TRUE(wxFFile(wxString::FromUTF8((dir + "qr-minimal-setup.txt").c_str()), L"rb")
                    .ReadAll(&payload, wxConvUTF8));
    kobtest::Config()->Write(KOBIMG_QR_BIN, wxString(L"zbarimg"));
    kobtest::Config()->Write(KOBIMG_QR_PARAMS, wxString(L"--nodbus --raw -q -Sbinary #FILE#"));
    m_page->NewDocument();
    m_page->AddFile(png, L"qr");
    ASSERT_NE(m_page->m_pImage, nullptr);
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, ID_KP_TOGGLE_QR);
    m_page->m_pToggleQr->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_FALSE(m_page->m_pToggleOcr->GetValue());

    // A QR reference with a wrong check digit is refused: nothing changes.
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    wxString bad = payload;
    bad.Replace(L"123456789012345678901234567", L"123456789012345678901234568");
    EXPECT_FALSE(m_page->SetQR(bad));
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(m_page->m_Data.PAGCNT.empty());
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 0);
    EXPECT_EQ(m_page->m_pConto->GetValue(), L"");

    // The real decoder on the selected region: the bill and its supplier are taken over.
    m_page->LoadImg(png);
    ASSERT_NE(m_page->m_pImage, nullptr);
    m_page->m_pView->m_rcSelection = wxRect(280, 180, code.GetWidth() + 40, code.GetHeight() + 40);
    m_page->ReadSelection();
    ASSERT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;  // no further message
    EXPECT_EQ(m_page->m_Data.PAGMOD, 2);
    EXPECT_EQ(m_page->m_Data.PAGCNT, L"CH4431999123000889012");
    EXPECT_EQ(m_page->m_Data.PAGRIF, L"123456789012345678901234567");
    EXPECT_DOUBLE_EQ(m_page->m_Data.TOTALE, 25.90);
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 7);
    EXPECT_EQ(m_page->m_pNome->GetLabel(), L"Robert Schneider AG");
    EXPECT_EQ(m_page->m_pNumero->GetLabel(), L"000007");
    EXPECT_EQ(m_page->m_pConto->GetValue(), L"CH4431999123000889012");
    EXPECT_EQ(m_page->m_pTotale->GetValue(), L"25.90");
    EXPECT_EQ(m_page->GetPagMod(), 2);

    // Saved, the same bill read again is a duplicate; declining it keeps the new record empty.
    ASSERT_TRUE(m_page->SaveFromForm());
    m_page->AddFile(png, L"qr");
    answers.PushResult(wxID_NO);
    EXPECT_FALSE(m_page->SetQR(payload));
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_TRUE(answers.Seen()[1].message.StartsWith(
        L"Questa cedola di versamento é già stata inserita nel documento N° 04."))
        << answers.Seen()[1].message;
    EXPECT_TRUE(m_page->m_Data.PAGCNT.empty());

    // Accepted at its reading, the duplicate is stored without a second question at the save.
    answers.PushResult(wxID_YES);
    ASSERT_TRUE(m_page->SetQR(payload));
    ASSERT_TRUE(m_page->SaveFromForm());
    EXPECT_EQ(answers.Seen().size(), 3u) << answers.Seen().back().message;
    EXPECT_EQ(Scalar("select count(*) from DOC_004 where PAGRIF='123456789012345678901234567'"),
              "2");
}

// Two workstations read the same bill and save it at the same moment, the other one a little
// earlier (its save is held while it stores its file): this page's save waits for it, finds its
// document and asks. "No" stores nothing of the bill here (no document, file or payment) and
// keeps the form; "Sì" stores it once more, as chosen, with its cash payment.
TEST_F(KobImgPage, ABillSavedOnTwoWorkstationsAtOnceIsAskedAboutOnTheSecond) {
    kobtest::Config()->Write(L"/Settings/DF_PAG", 2L);  // "Contanti": a save offers its payment
    const wxString qrBill = SprainPayload("qr-minimal-setup.txt");
    ASSERT_FALSE(qrBill.empty());
    const wxString slip = L"0100003949753>120000000000234478943216899+ 010001628>";
    WritePng(File(L"bill.png"), 10, 10);
    struct Case {
        const char* name;
        bool qr;             // read from the QR-bill, else from the slip's coding line
        int answer;          // to the question of this page's save
        const char* stored;  // documents, files and payments after both saves
    };
    const Case cases[] = {
        {"QR-bill declined", true, wxID_NO, "1 1 0"},
        {"QR-bill stored again", true, wxID_YES, "2 2 1"},
        {"slip declined", false, wxID_NO, "1 1 0"},
    };
    void* other = kobtest::Db().Connect();   // the other workstation
    void* holder = kobtest::Db().Connect();  // keeps the files table locked meanwhile
    void* watcher = kobtest::Db().Connect();
    const std::string pagePid = Scalar("select pg_backend_pid()");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kobtest::Exec(h(), "delete from ALL_004");
        kobtest::Exec(h(), "delete from DOC_004");
        kobtest::Exec(h(), "delete from CNT_004");
        m_page->NewDocument();
        m_page->AddFile(File(L"bill.png"), L"bill");
        kobtest::ModalAnswers answers;
        ASSERT_TRUE(c.qr ? m_page->SetQR(qrBill) : m_page->SetPVR(slip));
        ASSERT_TRUE(answers.Seen().empty()) << "the bill is not stored yet when it is read";
        const wxString account = m_page->m_pConto->GetValue();

        KobPanelData theirs = m_page->m_Data;  // the same reading on the other workstation
        kobtest::Exec(holder, "begin; lock table ALL_004 in share mode");
        std::future<CImgSaveResult::Status> theirSave = std::async(std::launch::async, [&] {
            return SaveImageDocument(other, theirs, {{File(L"bill.png"), false}}).status;
        });
        const bool held = kobtest::WaitUntilWaitingOnLock(watcher, "relation='all_004'::regclass");
        std::atomic<bool> done{false};
        std::thread release([&] {
            if (held) kobtest::WaitUntilWaitingOnLock(watcher, "pid=" + pagePid, &done);
            kobtest::Exec(holder, "commit");
        });
        answers.PushResult(c.answer);
        if (c.answer == wxID_YES) {
            answers.Push([](wxDialog* d) {
                static_cast<CDlgPagRegNew*>(d)->RIFCNT = 1;
                return 5100;
            });
        }
        const bool saved = held && m_page->SaveFromForm();
        done = true;
        release.join();
        ASSERT_EQ(theirSave.get(), CImgSaveResult::Saved);
        ASSERT_TRUE(held) << "the other workstation's save was not held while storing its file";

        EXPECT_EQ(saved, c.answer == wxID_YES);
        ASSERT_EQ(answers.Seen().size(), c.answer == wxID_YES ? 2u : 1u);
        CSlipDuplicate first;
        first.riflink = 4;
        first.nkob = theirs.NKOB;
        EXPECT_EQ(answers.Seen()[0].message,
                  L"Questa cedola di versamento é già stata inserita nel documento N° " +
                      first.Key() + L"\nVuoi dupplicarla?");
        EXPECT_EQ(Scalar("select count(*)||' '||(select count(*) from ALL_004)||' '||"
                         "(select count(*) from CNT_004) from DOC_004"),
                  c.stored);
        if (c.answer == wxID_NO) {
            EXPECT_EQ(m_page->m_pConto->GetValue(), account) << "the form keeps the bill";
            EXPECT_EQ(TopLevel().size(), 1u);
        }
    }
    CSqlVox::Close(watcher);
    CSqlVox::Close(holder);
    CSqlVox::Close(other);
}

TEST_F(KobImgPage, ChoosingASupplierAfterAReadingTakesItsPaymentData) {
    const std::string dir = kobtest::TestDataDir() + "/qrbill/sprain/";
    auto payload = [&](const char* name) {
        wxString text;
        EXPECT_TRUE(
            wxFFile(wxString::FromUTF8((dir + name).c_str()), L"rb").ReadAll(&text, wxConvUTF8));
        return text;
    };
    kobtest::ModalAnswers answers;
    auto choose = [&](long nkob) {
        answers.Push([nkob](wxDialog* d) {
            auto* search = dynamic_cast<CDlgCliCerca*>(d);
            if (!search) return static_cast<int>(wxID_CANCEL);
            search->NCLIENTE = nkob;
            return 5100;
        });
        Press(ID_KP_SELCLI);
    };

    m_page->NewDocument();
    ASSERT_TRUE(m_page->SetQR(payload("qr-minimal-setup.txt")));
    ASSERT_EQ(m_page->m_Data.PAGRIF, L"123456789012345678901234567");
    ASSERT_EQ(m_page->m_Data.NCLIENTE, 7);

    // IBAN supplier: its account and BIC, the read reference gone, the amount kept.
    choose(9);
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 9);
    EXPECT_EQ(m_page->m_pNome->GetLabel(), L"Banca Fornitore SA");
    EXPECT_EQ(m_page->m_Data.LOCALITA, L"6900 Lugano");
    EXPECT_EQ(m_page->GetPagMod(), 1);
    EXPECT_EQ(m_page->m_Data.PAGMOD, 1);
    EXPECT_EQ(m_page->m_Data.PAGCNT, L"CH9300762011623852957");
    EXPECT_EQ(m_page->m_Data.BIC, L"POFICHBEXXX");
    EXPECT_EQ(m_page->m_pBic->GetValue(), L"POFICHBEXXX");
    EXPECT_TRUE(m_page->m_Data.PAGRIF.empty());
    EXPECT_EQ(m_page->m_pRiferimento->GetValue(), L"");
    EXPECT_TRUE(m_page->m_pBic->IsEnabled());
    EXPECT_FALSE(m_page->m_pRiferimento->IsEnabled());
    EXPECT_EQ(m_page->m_pTotale->GetValue(), L"25.90");

    // A euro slip account on a bill in francs is dropped, and the BIC with it.
    choose(8);
    EXPECT_EQ(m_page->GetPagMod(), 0);
    EXPECT_TRUE(m_page->m_Data.PAGCNT.empty());
    EXPECT_EQ(m_page->m_pConto->GetValue(), L"");
    EXPECT_TRUE(m_page->m_Data.BIC.empty());
    EXPECT_EQ(m_page->m_pBic->GetValue(), L"");
    EXPECT_EQ(m_page->m_Data.LOCALITA, L"Como");
    EXPECT_FALSE(m_page->m_pBic->IsEnabled());
    EXPECT_TRUE(m_page->m_pRiferimento->IsEnabled());
    // A franc slip account stays, shown in its written form.
    choose(10);
    EXPECT_EQ(m_page->m_Data.PAGCNT, L"010001628");
    EXPECT_EQ(m_page->m_pConto->GetValue(), L"01-162-8");

    // A bill in euros: the euro slip account stays, the franc one is dropped.
    m_page->NewDocument();
    ASSERT_TRUE(m_page->SetQR(payload("qr-payment-information-without-amount.txt")));
    ASSERT_EQ(m_page->m_Data.VALUTA, 1);
    choose(8);
    EXPECT_EQ(m_page->m_Data.PAGCNT, L"030001625");
    EXPECT_EQ(m_page->m_pConto->GetValue(), L"03-162-5");
    choose(10);
    EXPECT_TRUE(m_page->m_Data.PAGCNT.empty());

    // In dollars the payment data stays as it was, but the reference still goes.
    m_page->NewDocument();
    ASSERT_TRUE(m_page->SetQR(payload("qr-minimal-setup.txt")));
    m_page->m_Data.VALUTA = 2;
    choose(9);
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 9);
    EXPECT_EQ(m_page->GetPagMod(), 2);
    EXPECT_EQ(m_page->m_Data.PAGCNT, L"CH4431999123000889012");
    EXPECT_TRUE(m_page->m_Data.PAGRIF.empty());
    EXPECT_EQ(m_page->m_pRiferimento->GetValue(), L"");

    // A cancelled search changes nothing.
    answers.PushResult(wxID_CANCEL);
    Press(ID_KP_SELCLI);
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 9);
    for (const auto& seen : answers.Seen())
        EXPECT_EQ(seen.className, L"CDlgCliCerca") << seen.message;
}

// The question of a save or a reading that finds the bill stored as document nkob of type 4.
wxString StoredBillQuestion(long nkob) {
    CSlipDuplicate stored;
    stored.riflink = 4;
    stored.nkob = nkob;
    return L"Questa cedola di versamento é già stata inserita nel documento N° " + stored.Key() +
           L"\nVuoi dupplicarla?";
}

// A slip or a QR-bill read, then the IBAN supplier chosen for it, whose payment data replaces
// what was read and drops the reference: the bill is still known by what was read. Saved, the
// same bill read again is asked about ("No" keeps the form empty); stored by another workstation
// while this page holds it, with the same supplier, this page's save asks ("No" stores nothing).
TEST_F(KobImgPage, ABillIsKnownByWhatWasReadWhateverSupplierIsChosen) {
    const wxString qrBill = SprainPayload("qr-minimal-setup.txt");
    ASSERT_FALSE(qrBill.empty());
    const wxString slip = L"0100003949753>120000000000234478943216899+ 010001628>";
    void* other = kobtest::Db().Connect();  // the other workstation
    for (const bool qr : {false, true}) {
        SCOPED_TRACE(qr ? "QR-bill" : "slip");
        kobtest::Exec(h(), "delete from DOC_004");
        kobtest::ModalAnswers answers;
        auto readWithSupplier = [&] {
            m_page->NewDocument();
            ASSERT_TRUE(qr ? m_page->SetQR(qrBill) : m_page->SetPVR(slip));
            answers.Push([](wxDialog* d) {
                auto* search = dynamic_cast<CDlgCliCerca*>(d);
                if (!search) return static_cast<int>(wxID_CANCEL);
                search->NCLIENTE = 9;
                return 5100;
            });
            Press(ID_KP_SELCLI);
            ASSERT_EQ(m_page->m_Data.PAGMOD, 1);
            ASSERT_EQ(m_page->m_Data.PAGCNT, L"CH9300762011623852957");
            ASSERT_EQ(m_page->m_pRiferimento->GetValue(), L"");
            m_page->m_pTotale->ChangeValue(L"39.75");
        };

        readWithSupplier();
        ASSERT_TRUE(m_page->SaveFromForm());
        const long first = std::stol(Scalar("select NKOB from DOC_004"));
        answers.PushResult(wxID_NO);
        m_page->NewDocument();
        if (qr) {
            EXPECT_FALSE(m_page->SetQR(qrBill));
        } else {
            EXPECT_TRUE(m_page->SetPVR(slip));
        }
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].message, StoredBillQuestion(first));
        EXPECT_EQ(m_page->m_pConto->GetValue(), L"");

        kobtest::Exec(h(), "delete from DOC_004");
        readWithSupplier();
        KobPanelData theirs = m_page->m_Data;
        theirs.TOTALE = 39.75;
        ASSERT_EQ(SaveImageDocument(other, theirs, {}).status, CImgSaveResult::Saved);
        answers.PushResult(wxID_NO);
        EXPECT_FALSE(m_page->SaveFromForm());
        ASSERT_EQ(answers.Seen().size(), 4u);
        EXPECT_EQ(answers.Seen()[3].message, StoredBillQuestion(theirs.NKOB));
        EXPECT_EQ(Scalar("select count(*) from DOC_004"), "1");
    }
    CSqlVox::Close(other);
}

// A QR reference typed with fewer than its 27 digits is the same number filled with zeros: the
// bill stored with its 27 digits is asked about, and stored once more it is written with 27.
TEST_F(KobImgPage, AQrReferenceTypedShortIsTheBillOfItsTwentySevenDigits) {
    const std::string full = "000000000000000000000123457";
    kobtest::Exec(h(),
                  "insert into DOC_004 (NKOB,NCLIENTE,PAGMOD,PAGCNT,PAGRIF) values "
                  "(5,7,2,'CH4431999123000889012','" +
                      full + "')");
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        m_page->NewDocument();
        m_page->m_Data.NCLIENTE = 7;
        m_page->SetPagMod(2);
        wxCommandEvent radio(wxEVT_RADIOBUTTON, ID_KP_PVR + 2);
        m_page->m_pMode[2]->GetEventHandler()->ProcessEvent(radio);
        m_page->m_pConto->ChangeValue(L"CH4431999123000889012");
        m_page->m_pRiferimento->ChangeValue(L"12345 7");
        m_page->m_pTotale->ChangeValue(L"80.00");
        kobtest::ModalAnswers answers;
        answers.PushResult(answer);
        EXPECT_EQ(m_page->SaveFromForm(), answer == wxID_YES);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, StoredBillQuestion(5));
        EXPECT_EQ(Scalar("select string_agg(PAGRIF, ',' order by NKOB) from DOC_004"),
                  answer == wxID_NO ? full : full + "," + full);
    }
}

// A supplier whose QR-IBAN an older version stored with blanks and small letters: a QR-bill to it
// finds it, and choosing it gives the form its account as the fields read it. A document an older
// version stored with the same bill's account in that form is still that bill: the reading is
// asked about, and "No" leaves the form as it was.
TEST_F(KobImgPage, AnAccountStoredInAnotherFormIsTheSameAccount) {
    const wxString account = L"CH0430000001234567890";  // a QR-IBAN no other supplier has
    wxString payload = SprainPayload("qr-minimal-setup.txt");
    ASSERT_EQ(payload.Replace(L"CH4431999123000889012", account), 1u);
    const char* const stored = "ch04 3000 0001 2345 6789 0";
    kobtest::Exec(h(), "delete from Clienti where NCLIENTE=70");
    kobtest::Exec(h(), std::string("insert into Clienti (NCLIENTE,CLIENTE,CATTIPO,PAGMOD,QRIBAN,"
                                   "PVRINIT) values (70,'Quarzo Vecchio SA',1,2,'") +
                           stored + "','')");
    struct Drop {
        ~Drop() { kobtest::Exec(h(), "delete from Clienti where NCLIENTE=70"); }
    } drop;

    m_page->NewDocument();
    {
        kobtest::ModalAnswers answers;
        ASSERT_TRUE(m_page->SetQR(payload));
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    }
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 70);
    EXPECT_EQ(m_page->m_Data.PAGCNT, account);
    m_page->m_Data.PAGCNT.clear();
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        auto* search = dynamic_cast<CDlgCliCerca*>(d);
        if (!search) return static_cast<int>(wxID_CANCEL);
        search->NCLIENTE = 70;
        return 5100;
    });
    Press(ID_KP_SELCLI);
    EXPECT_EQ(m_page->m_Data.PAGMOD, 2);
    EXPECT_EQ(m_page->m_Data.PAGCNT, account);
    EXPECT_EQ(m_page->m_pConto->GetValue(), account);

    kobtest::Exec(h(),
                  std::string("insert into DOC_004 (NKOB,NCLIENTE,PAGMOD,PAGCNT,PAGRIF) values "
                              "(5,70,2,'") +
                      stored + "','123456789012345678901234567')");
    m_page->NewDocument();
    answers.Clear();
    answers.PushResult(wxID_NO);
    EXPECT_FALSE(m_page->SetQR(payload));
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, StoredBillQuestion(5));
    EXPECT_TRUE(m_page->m_Data.PAGCNT.empty());
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 0);
}

// A stand-in for an outside program: a small shell script in the test's folder.
wxString WriteScript(const wxString& path, const wxString& body) {
    wxFFile f(path, L"w");
    f.Write(L"#!/bin/sh\n" + body + L"\n", wxConvUTF8);
    f.Close();
    chmod(path.utf8_str(), 0700);
    return path;
}

struct ProgramCase {
    bool qr;
    const wchar_t* script;   // nullptr: the program does not exist
    long timeout;            // the time limit setting, 0 for none
    const wchar_t* message;  // what the user is told after the program's quoted path
};

TEST_F(KobImgPage, AnOutsideProgramThatFailsIsReportedAsWhatHappened) {
    wxImage page(600, 400);
    page.SetRGB(wxRect(0, 0, 600, 400), 255, 255, 255);
    ASSERT_TRUE(page.SaveFile(File(L"page.png"), wxBITMAP_TYPE_PNG));
    const ProgramCase cases[] = {
        {true, nullptr, 0, L" non si può avviare: "},
        {true, L"echo 'Failed to read image' >&2; exit 3", 0,
         L" è terminato con lo stato di uscita 3.\nFailed to read image"},
        {true, L"exit 0", 0, L" non ha letto nessun codice QR nella selezione."},
        {true, L"echo '   ' ; echo 'nessun codice' >&2", 0,
         L" non ha letto nessun codice QR nella selezione.\nnessun codice"},
        {true, L"sleep 30", 1, L" non ha terminato entro 1 secondo ed è stato interrotto."},
        {false, L"echo 'Error: tessdata not found' >&2; exit 1", 0,
         L" è terminato con lo stato di uscita 1.\nError: tessdata not found"},
        {false, L"exit 0", 0, L" non ha letto nessun testo nella selezione."},
        {false, L"sleep 30", 1, L" non ha terminato entro 1 secondo ed è stato interrotto."},
        // Texts far longer than any reading are refused before they are read.
        {false, L"head -c 1048576 /dev/zero | tr '\\000' 1 > \"$4.txt\"", 0,
         L" ha lasciato un testo troppo lungo per una lettura (1048576 byte, al massimo 65536)."},
        {true, L"head -c 100000 /dev/zero | tr '\\000' 1", 0,
         L" ha lasciato un testo troppo lungo per una lettura (100000 byte, al massimo 65536)."},
    };
    int n = 0;
    for (const ProgramCase& c : cases) {
        const wxString program = c.script
                                     ? WriteScript(File(wxString::Format(L"prog%d", ++n)), c.script)
                                     : File(L"nessun-programma");
        SCOPED_TRACE(program.utf8_string());
        kobtest::ResetConfig();
        wxConfigBase* config = kobtest::Config();
        config->Write(L"/Settings/DF_DOC", 4L);
        config->Write(c.qr ? KOBIMG_QR_BIN : KOBIMG_OCR_BIN, program);
        if (c.timeout) config->Write(L"/Settings/EX_TMO", c.timeout);
        m_page->m_pToggleQr->SetValue(c.qr);
        m_page->m_pToggleOcr->SetValue(!c.qr);
        m_page->NewDocument();
        m_page->AddFile(File(L"page.png"), L"page");
        m_page->m_pView->m_rcSelection = wxRect(10, 10, 300, 200);

        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        m_page->ReadSelection();
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].className, L"wxMessageDialog");
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
        const wxString expected = (c.qr ? L"Il programma QR decode \"" : L"Il programma OCR \"") +
                                  program + L"\"" + c.message;
        if (c.script)
            EXPECT_EQ(answers.Seen()[0].message, expected);
        else  // followed by the system's reason
            EXPECT_TRUE(answers.Seen()[0].message.StartsWith(expected))
                << answers.Seen()[0].message;
        EXPECT_TRUE(m_page->m_Data.PAGCNT.empty());
    }
}

TEST_F(KobImgPage, AWrongCodingLineIsCorrectedBesideThePartOfThePictureItCameFrom) {
    const wxString good = L"0100003949753>120000000000234478943216899+ 010001628>";
    const wxString wrong = L"0100003949753>120000000000234478943216898+ 010001628>";
    // The stand-in OCR program reads the line with a wrong reference check digit.
    kobtest::Config()->Write(KOBIMG_OCR_BIN,
                             WriteScript(File(L"ocr"), L"echo '" + wrong + L"' > \"$1.txt\""));
    kobtest::Config()->Write(KOBIMG_OCR_PARAMS, wxString(L"#FILE#"));
    wxImage page(600, 400);
    page.SetRGB(wxRect(0, 0, 600, 400), 255, 255, 255);
    ASSERT_TRUE(page.SaveFile(File(L"slip.png"), wxBITMAP_TYPE_PNG));
    m_page->NewDocument();
    m_page->AddFile(File(L"slip.png"), L"slip");
    m_page->m_pView->m_rcSelection = wxRect(20, 300, 500, 40);

    kobtest::ModalAnswers answers;
    std::vector<wxString> shown;
    wxSize picture;
    // First the line as read, then a correction that is still wrong, then the right one.
    answers.Push([&](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgPVRErr*>(d);
        if (!dlg) return static_cast<int>(wxID_CANCEL);
        shown.push_back(static_cast<wxTextCtrl*>(d->FindWindow(6000))->GetValue());
        picture = dlg->GetImage() ? dlg->GetImage()->GetSize() : wxSize();
        dlg->m_strCodifica = L"0100003949753>12000000000023447894321689+ 010001628>";
        return 5100;
    });
    answers.Push([&](wxDialog* d) {
        shown.push_back(static_cast<wxTextCtrl*>(d->FindWindow(6000))->GetValue());
        static_cast<wxTextCtrl*>(d->FindWindow(6000))->ChangeValue(good);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    m_page->ReadSelection();
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[0].className, L"CDlgPVRErr");
    EXPECT_EQ(answers.Seen()[0].caption, L"Errore codifica PVR");
    EXPECT_EQ(picture, wxSize(500, 40));
    EXPECT_EQ(shown, (std::vector<wxString>{
                         wrong, L"0100003949753>12000000000023447894321689+ 010001628>"}));
    EXPECT_EQ(m_page->m_Data.PAGCNT, L"010001628");
    EXPECT_EQ(m_page->m_Data.PAGRIF, L"120000000000234478943216899");
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 10);
    EXPECT_EQ(m_page->m_pConto->GetValue(), L"01-162-8");
    EXPECT_EQ(m_page->m_pTotale->GetValue(), L"3949.75");

    // Typed by hand: a wrong line gets the error box and the entry dialog again with the line
    // in its canonical form; "Annulla" leaves the record as it was.
    m_page->NewDocument();
    m_page->AddFile(File(L"slip.png"), L"slip");
    answers.Clear();
    shown.clear();
    answers.Push([&](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgPVRNewDoc*>(d);
        if (!dlg) return static_cast<int>(wxID_CANCEL);
        shown.push_back(static_cast<wxTextCtrl*>(d->FindWindow(5999))->GetValue());
        dlg->m_strCodifica = L"01 00003949753 > 120000000000234478943216898 + 010001628 >";
        return 5100;
    });
    answers.PushResult(wxID_OK);
    answers.Push([&](wxDialog* d) {
        shown.push_back(static_cast<wxTextCtrl*>(d->FindWindow(5999))->GetValue());
        return static_cast<int>(wxID_CANCEL);
    });
    Press(ID_KP_SCAN);
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_EQ(answers.Seen()[0].caption, L"Inserimento da lettore ottico");
    EXPECT_EQ(answers.Seen()[1].message, L"Errore! Riga di codifica non corretta.");
    EXPECT_EQ(shown, (std::vector<wxString>{L"", wrong}));
    EXPECT_TRUE(m_page->m_Data.PAGCNT.empty());
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 0);
}

TEST_F(KobImgPage, TheDecoderGetsTheSelectionAsALosslessPicture) {
    const std::string dir = kobtest::TestDataDir() + "/qrbill/sprain/";
    const wxString payload = wxString::FromUTF8((dir + "qr-payment-reference-non.txt").c_str());
    // The stand-in decoder answers only for a PNG file, and with the bill's payload.
    const wxString program = WriteScript(
        File(L"decoder"),
        L"[ \"$(head -c 8 \"$1\" | od -An -tx1 | tr -d ' \\n')\" = 89504e470d0a1a0a ] || "
        L"{ echo \"not a PNG: $1\" >&2; exit 9; }\ncat '" +
            payload + L"'");
    wxImage page(600, 400);
    page.SetRGB(wxRect(0, 0, 600, 400), 255, 255, 255);
    ASSERT_TRUE(page.SaveFile(File(L"page.jpg"), wxBITMAP_TYPE_JPEG));
    kobtest::Config()->Write(KOBIMG_QR_BIN, program);
    kobtest::Config()->Write(KOBIMG_QR_PARAMS, wxString(L"#FILE#"));
    m_page->m_pToggleQr->SetValue(true);
    m_page->m_pToggleOcr->SetValue(false);
    m_page->NewDocument();
    m_page->AddFile(File(L"page.jpg"), L"page");
    m_page->m_pView->m_rcSelection = wxRect(10, 10, 300, 200);
    kobtest::ModalAnswers answers;
    m_page->ReadSelection();
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_EQ(m_page->m_Data.PAGMOD, 1);
    EXPECT_EQ(m_page->m_Data.PAGCNT, L"CH9300762011623852957");
}

TEST_F(KobImgPage, TheDefaultDecoderReadsEveryOutsideBill) {
    const std::string dir = kobtest::TestDataDir() + "/qrbill/";
    wxArrayString bills;
    wxDir::GetAllFiles(wxString::FromUTF8((dir + "sprain").c_str()), &bills, L"*.png");
    bills.Sort();
    ASSERT_GE(bills.size(), 7u);
    m_page->m_pToggleQr->SetValue(true);
    m_page->m_pToggleOcr->SetValue(false);
    for (const wxString& bill : bills) {
        SCOPED_TRACE(bill.utf8_string());
        wxString payload;
        ASSERT_TRUE(wxFFile(bill.BeforeLast('.') + L".txt", L"rb").ReadAll(&payload, wxConvUTF8));
        wxArrayString lines = wxSplit(payload, '\n', 0);
        ASSERT_GE(lines.size(), 29u);
        // The code on a larger white page, as a scan shows it.
        wxImage code(bill, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(code.IsOk());
        wxImage scan(code.GetWidth() + 600, code.GetHeight() + 500);
        scan.SetRGB(wxRect(0, 0, scan.GetWidth(), scan.GetHeight()), 255, 255, 255);
        scan.Paste(code, 300, 200);
        const wxString png = File(L"scan.png");
        ASSERT_TRUE(scan.SaveFile(png, wxBITMAP_TYPE_PNG));
        m_page->NewDocument();
        m_page->AddFile(png, L"scan");
        m_page->m_pView->m_rcSelection =
            wxRect(280, 180, code.GetWidth() + 40, code.GetHeight() + 40);
        kobtest::ModalAnswers answers;
        m_page->ReadSelection();
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_EQ(m_page->m_Data.PAGCNT, lines[3]);
        EXPECT_EQ(m_page->m_Data.PAGRIF, lines[28]);
        EXPECT_EQ(m_page->m_Data.PAGMOD, lines[27] == L"NON" ? 1 : 2);
        EXPECT_EQ(m_page->m_Data.VALUTA, lines[19] == L"EUR" ? 1 : 0);
        // A bill without amount shows "0.00".
        EXPECT_EQ(m_page->m_pTotale->GetValue(), lines[18].empty() ? L"0.00" : lines[18]);
    }

    // A PDF bill: its page made by the converter, the decoder run on the whole page.
    kobtest::Config()->Write(KOBIMG_PDF_BIN, wxString(L"pdftoppm"));
    kobtest::Config()->Write(KOBIMG_PDF_PARAMS, wxString(L"-jpeg #FILEPDF# #FILEIMG#"));
    m_page->NewDocument();
    kobtest::ModalAnswers answers;
    m_page->AddFile(wxString::FromUTF8((dir + "a4bill_ex1.pdf").c_str()), L"a4bill_ex1");
    ASSERT_NE(m_page->m_pImage, nullptr);
    m_page->m_pView->m_rcSelection =
        wxRect(0, 0, m_page->m_pImage->GetWidth(), m_page->m_pImage->GetHeight());
    m_page->ReadSelection();
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_EQ(m_page->m_Data.PAGCNT, L"CH4431999123000889012");
}

TEST_F(KobImgPage, PagesOfPdfsWithSimilarNamesNeverMix) {
    // The stand-in converter writes as many pages as the number in the PDF's first line.
    const wxString converter =
        WriteScript(File(L"converter"),
                    L"n=$(head -n 1 \"$1\"); i=1; while [ $i -le $n ]; do echo p > \"$2-$i.jpg\"; "
                    L"i=$((i+1)); done");
    kobtest::Config()->Write(KOBIMG_PDF_BIN, converter);
    kobtest::Config()->Write(KOBIMG_PDF_PARAMS, wxString(L"#FILEPDF# #FILEIMG#"));
    wxFFile(File(L"a.pdf"), L"w").Write(wxString(L"2\n"));
    wxFFile(File(L"a-12.pdf"), L"w").Write(wxString(L"3\n"));
    wxFFile(File(L"a-1.pdf"), L"w").Write(wxString(L"1\n"));
    m_page->NewDocument();
    kobtest::ModalAnswers answers;
    for (const wchar_t* name : {L"a-12.pdf", L"a.pdf", L"a-1.pdf"})
        m_page->AddFile(File(name), wxFileName(File(name)).GetName());
    EXPECT_EQ(answers.Seen().size(), 0u);
    const wxTreeItemId root = m_page->m_pTree->GetRootItem();
    std::vector<size_t> counts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId i = m_page->m_pTree->GetFirstChild(root, cookie); i.IsOk();
         i = m_page->m_pTree->GetNextChild(root, cookie))
        counts.push_back(m_page->m_pTree->GetChildrenCount(i, false));
    EXPECT_EQ(counts, (std::vector<size_t>{3, 2, 1}));

    // A converter that fails is named with its own words; nothing enters the tree.
    WriteScript(converter, L"echo 'Syntax Error: not a PDF' >&2; exit 1");
    answers.PushResult(wxID_OK);
    m_page->AddFile(File(L"a.pdf"), L"a");
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message,
              L"Il programma convertitore PDF \"" + converter +
                  L"\" è terminato con lo stato di uscita 1.\nSyntax Error: not a PDF");
    EXPECT_EQ(TopLevel().size(), 3u);
}

// The header of a PNG picture of width x height pixels, without its pixels.
std::string PngHeader(unsigned width, unsigned height) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    b += std::string("\x08\x02\0\0\0\0\0\0\0", 9);
    return b;
}

bool WriteBytes(const wxString& path, const std::string& bytes) {
    wxFFile f(path, L"wb");
    return f.IsOpened() && f.Write(bytes.data(), bytes.size()) == bytes.size() && f.Close();
}

TEST_F(KobImgPage, PicturesTooLargeToShowOrStoreNeverEnterTheTree) {
    WritePng(File(L"ok.png"), 20, 10);
    ASSERT_TRUE(WriteBytes(File(L"huge.png"), PngHeader(20000, 20000)));
    ASSERT_TRUE(WriteBytes(File(L"wide.png"), PngHeader(60000, 10)));
    // A file over the size a picture may have (sparse: it takes no room).
    const wxString big = File(L"big.jpg");
    ASSERT_TRUE(WriteBytes(big, "x"));
    ASSERT_EQ(truncate(big.utf8_str(), kMaxReadFileBytes + 1), 0);
    ASSERT_TRUE(WriteBytes(File(L"empty.png"), ""));
    struct Case {
        const wchar_t* name;
        const wchar_t* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {L"huge.png", L"(20000 \u00d7 20000 pixel, al massimo 100 milioni di pixel)."},
        {L"wide.png", L"(60000 \u00d7 10 pixel, al massimo 100 milioni di pixel)."},
        {L"big.jpg", L"\" \u00e8 troppo grande (al massimo 64 MB)."},
        {L"empty.png", L"\" \u00e8 vuoto."},
        {L"ok.png", nullptr},
    };
    m_page->NewDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_string());
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        m_page->AddFile(File(c.name), wxFileName(c.name).GetName());
        if (!c.message) {
            EXPECT_TRUE(answers.Seen().empty());
            continue;
        }
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_TRUE(answers.Seen()[0].message.Contains(File(c.name)));
        EXPECT_TRUE(answers.Seen()[0].message.EndsWith(c.message)) << answers.Seen()[0].message;
    }
    EXPECT_EQ(TopLevel(), (std::vector<wxString>{L"ok.png"}));
    ASSERT_NE(m_page->m_pImage, nullptr);
    EXPECT_EQ(m_page->m_pImage->GetWidth(), 20);

    // The document saves with the one picture that entered.
    BankTransfer(L"CH9300762011623852957", L"12.00");
    kobtest::ModalAnswers answers;
    EXPECT_TRUE(m_page->SaveFromForm());
    EXPECT_EQ(Scalar("select count(*) from ALL_004"), "1");
}

// "Apri file immagine" with a file the program does not take: a pipe nobody writes into (as a
// picture and as a PDF: it would hold the program in its opening or its converter), an empty PDF
// and a PDF over the limit of files read, the one the main program's attachments have too (a
// sparse file: no room on the disk). Each is refused at once with one box naming the file and
// why; nothing enters the tree and the converter never runs.
TEST_F(KobImgPage, APipeAnEmptyFileAndAFileOverTheLimitAreRefusedWhenOpened) {
    for (const wchar_t* name : {L"tubo.png", L"tubo.pdf"})
        ASSERT_EQ(::mkfifo(File(name).utf8_str(), 0600), 0);
    ASSERT_TRUE(WriteBytes(File(L"vuoto.pdf"), ""));
    ASSERT_TRUE(WriteBytes(File(L"grande.pdf"), "x"));
    ASSERT_EQ(truncate(File(L"grande.pdf").utf8_str(), kMaxReadFileBytes + 1), 0);
    const wxString ran = File(L"convertito");
    kobtest::Config()->Write(KOBIMG_PDF_BIN, L"sh");
    kobtest::Config()->Write(KOBIMG_PDF_PARAMS, L"-c 'touch \"" + ran + L"\"' conv #FILEPDF#");
    struct Case {
        const wchar_t* name;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {L"vuoto.pdf", L"\u00e8 vuoto."},
        {L"grande.pdf", L"\u00e8 troppo grande (al massimo 64 MB)."},
        {L"tubo.png", L"non \u00e8 un file regolare."},
        {L"tubo.pdf", L"non \u00e8 un file regolare."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_string());
        kobtest::ModalAnswers answers;
        kobtest::ChooseFileLater(answers, File(c.name));
        answers.PushResult(wxID_OK);
        {
            const kobtest::EndIfStuck guard(30, "opening a pipe in KobImg");
            wxCommandEvent open(wxEVT_BUTTON, ID_KP_LOAD);
            open.SetEventObject(m_page->FindWindow(ID_KP_LOAD));
            m_page->GetEventHandler()->ProcessEvent(open);
        }
        ASSERT_EQ(answers.Seen().size(), 3u) << "the chooser, then one box";
        EXPECT_EQ(answers.Seen()[2].message, L"Il file \"" + File(c.name) + L"\" " + c.reason);
        EXPECT_TRUE(answers.Seen()[2].style & wxICON_ERROR);
        EXPECT_TRUE(TopLevel().empty());
        EXPECT_NE(::unlink(ran.utf8_str()), 0) << "the converter ran";
    }
}

TEST_F(KobImgPage, ConvertersThatNumberPagesRightAfterTheBaseAreAccepted) {
    struct Case {
        const wchar_t* program;
        const wchar_t* params;
        size_t pages;
    };
    const Case cases[] = {
        {L"gs",
         L"-q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=jpeg -r30 -sOutputFile=#FILEIMG#%d.jpg "
         L"#FILEPDF#",
         1},
        // Two pages named base1.jpg and base2.jpg, made from a real page.
        {L"sh",
         L"-c 'pdftoppm -jpeg -r 30 \"$0\" \"$1\" && for p in 1 2; do cp \"$1\"-1.jpg "
         L"\"$1$p.jpg\"; done && rm \"$1\"-1.jpg' #FILEPDF# #FILEIMG#",
         2},
    };
    const wxString pdf =
        wxString::FromUTF8((kobtest::TestDataDir() + "/qrbill/a4bill_ex1.pdf").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.program).utf8_string());
        kobtest::Config()->Write(KOBIMG_PDF_BIN, wxString(c.program));
        kobtest::Config()->Write(KOBIMG_PDF_PARAMS, wxString(c.params));
        m_page->NewDocument();
        kobtest::ModalAnswers answers;
        m_page->AddFile(pdf, L"a4bill_ex1");
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        ASSERT_EQ(TopLevel().size(), 1u);
        wxTreeItemIdValue cookie;
        const wxTreeItemId entry =
            m_page->m_pTree->GetFirstChild(m_page->m_pTree->GetRootItem(), cookie);
        EXPECT_EQ(m_page->m_pTree->GetChildrenCount(entry, false), c.pages);
        ASSERT_NE(m_page->m_pImage, nullptr);
        EXPECT_GT(m_page->m_pImage->GetWidth(), 100);  // the first page is shown
    }
}

TEST_F(KobImgPage, ToolbarButtonsSayWhatTheyDo) {
    const struct {
        int id;
        const wchar_t* tip;
    } tips[] = {
        {6029, L"Ingrandisci immagine"},
        {6030, L"Riduci immagine"},
        {6028, L"Adatta immagine"},
        {6027, L"Dimensione originale"},
        {6017, L"Seleziona directory immagini"},
        {6018, L"Carica prossima immagine"},
        {6019, L"Scansione OCR"},
        {6020, L"Scansione QR"},
        {6021, L"Inserimento manuale PVR"},
        {6023, L"Aggiungi immagine"},
        {6024, L"Cancella immagine"},
        {6031, L"Seleziona il cliente"},
        {6025, L"Salva documento"},
    };
    for (const auto& t : tips) {
        wxWindow* button = m_page->FindWindow(t.id);
        ASSERT_NE(button, nullptr) << t.id;
        EXPECT_EQ(button->GetToolTipText(), t.tip) << t.id;
    }
}

TEST_F(KobImgPage, ScanModeIsWrittenOnlyWhenChanged) {
    wxConfigBase* config = kobtest::Config();
    EXPECT_TRUE(m_page->m_pToggleOcr->GetValue());
    m_frame->Destroy();
    kobtest::Yield();
    EXPECT_FALSE(config->HasEntry(L"/Settings/TP_SCN"));
    config->Write(L"/Settings/TP_SCN", 1L);
    m_frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik");
    m_page = new KobPanel(m_frame, -1, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    EXPECT_TRUE(m_page->m_pToggleQr->GetValue());
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, ID_KP_TOGGLE_OCR);
    m_page->m_pToggleOcr->GetEventHandler()->ProcessEvent(toggle);
    m_frame->Destroy();
    kobtest::Yield();
    EXPECT_EQ(config->ReadLong(L"/Settings/TP_SCN", 9), 0);
    m_frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik");
}

}  // namespace
