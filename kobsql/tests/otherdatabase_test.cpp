// The main window holding a document and a letterhead sheet of one database while "Ripristina
// connessione SQL" has reached another, seeded with another seed, where the same numbers name
// other customers, articles and documents: every command and lookup acting for them is refused
// with one text and reads or writes nothing in either database; a document merged, or a sheet
// begun without anything of the old database, belongs to the database connected now.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/print.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

#include "dlgclicerca.h"
#include "dlgunione.h"
#include "fogpanel.h"
#include "framesteps.h"
#include "kobids.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "pageinput.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

using kobtest::Scalar;

namespace {

// Every row of every table of a database, as the count and a sum of row digests per table: a
// write anywhere shows.
std::string Rows(void* h) {
    return Scalar(
        h,
        "select string_agg(tablename || ':' || (xpath('/row/h/text()', query_to_xml(format("
        "'select count(*)||''/''||coalesce(sum((''x''||left(md5(t::text),15))::bit(60)::bigint),"
        "0) as h from %I t', tablename), false, true, '')))[1]::text, ' ' order by tablename) "
        "from pg_tables where schemaname='public'");
}

// What the commands must leave as it is in the editor's document and the sheet.
struct Records {
    KobPanelData doc;
    FogPanelData sheet;
};

void ExpectSame(const Records& a, const Records& b) {
    EXPECT_EQ(a.doc.NKOB, b.doc.NKOB);
    EXPECT_EQ(a.doc.RIF, b.doc.RIF);
    EXPECT_EQ(a.doc.NCLIENTE, b.doc.NCLIENTE);
    EXPECT_EQ(a.doc.CLIENTE, b.doc.CLIENTE);
    EXPECT_EQ(a.doc.TIPOPAG, b.doc.TIPOPAG);
    EXPECT_EQ(a.doc.TERMINE, b.doc.TERMINE);
    EXPECT_EQ(a.doc.CONTENUTO, b.doc.CONTENUTO);
    EXPECT_EQ(a.sheet.NKOB, b.sheet.NKOB);
    EXPECT_EQ(a.sheet.NCLIENTE, b.sheet.NCLIENTE);
    EXPECT_EQ(a.sheet.CLIENTE, b.sheet.CLIENTE);
    EXPECT_EQ(a.sheet.CONTENUTO, b.sheet.CONTENUTO);
}

// The customer search dialog answered with customer ncliente.
kobtest::ModalAnswers::Answer PickCustomer(long ncliente) {
    return [ncliente](wxDialog* d) {
        auto* search = dynamic_cast<CDlgCliCerca*>(d);
        if (!search) return int(wxID_CANCEL);
        search->NCLIENTE = ncliente;
        return 5100;
    };
}

// The preview windows a command left open.
void ClosePreviews() {
    for (wxWindow* w : wxTopLevelWindows) {
        if (wxDynamicCast(w, wxPreviewFrame)) w->Destroy();
    }
    kobtest::Yield();
}

// The main window on a connection to the first seeded database.
class OtherDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(framesteps::StartOnFirst(&one, &two));
        kobtest::Config()->Write("/Settings/DF_DOC", 1L);
        // Not paid on the spot: a save asks nothing.
        kobtest::Config()->Write("/Settings/DF_PAG", 4L);
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        kobtest::Yield();
    }
    void TearDown() override {
        ClosePreviews();
        if (frame) {
            frame->m_pKobPanel->m_bModified = false;
            frame->m_pFogPanel->m_bModified = false;
            frame->Destroy();
        }
        kobtest::Yield();
        CSqlVox::Close(m_pSQL);
        m_pSQL = nullptr;
    }

    KobPanel* Editor() { return frame->m_pKobPanel; }
    FogPanel* Sheet() { return frame->m_pFogPanel; }
    void Command(int id) { framesteps::Command(frame.get(), id); }
    void ReconnectTo(kobtest::ScratchDatabase* db) {
        framesteps::ReconnectTo(frame.get(), answers, *db);
    }
    void ShowPage(int page) { framesteps::ShowPage(frame.get(), page); }
    template <class T>
    T* Find(wxWindow* page, int id) {
        auto* found = dynamic_cast<T*>(page->FindWindow(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    // The first invoice of the first database with a customer and an article line, opened in the
    // editor and changed, so that a reconnection keeps it.
    void OpenChangedInvoice() {
        const long nkob = std::stol(Scalar(one->Handle(),
                                           "select min(NKOB) from DOC_001 where NCLIENTE<>0 and "
                                           "split_part(CONTENUTO,E'\\n',1)<>'0'"));
        ASSERT_TRUE(Editor()->ReadDocument(1, nkob));
        Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE)->SetValue("Da non perdere");
        ASSERT_TRUE(Editor()->m_bModified);
    }
    Records Now() { return Records{Editor()->m_Data, Sheet()->m_Data}; }

    kobtest::ScratchDatabase* one = nullptr;
    kobtest::ScratchDatabase* two = nullptr;
    wxWeakRef<wxKobSQLFrame> frame;
    kobtest::ModalAnswers answers;
};

// The editor holds an invoice of the first database, changed; the sheet a new letter to customer
// 1290 of the first database ("Hofer Haustechnik AG", in the second "Rita Quadri"). On the
// second database every command of the menus and toolbar that acts for either, and the editor's
// payment-term choice, says why it is refused, sends no statement and leaves every row of both
// databases and both records as they were.
TEST_F(OtherDatabase, EveryCommandForARecordOfTheOtherDatabaseIsRefusedAndTouchesNeither) {
    ASSERT_EQ(Scalar(one->Handle(), "select CLIENTE from Clienti where NCLIENTE=1290"),
              "Hofer Haustechnik AG");
    ASSERT_NE(Scalar(two->Handle(), "select CLIENTE from Clienti where NCLIENTE=1290"),
              "Hofer Haustechnik AG");
    OpenChangedInvoice();
    ShowPage(PAGE_FOGLIO);
    answers.Push(PickCustomer(1290));
    Command(ID_CERCA_CLIENTE);
    ASSERT_EQ(Sheet()->m_Data.CLIENTE, "Hofer Haustechnik AG");
    Find<wxTextCtrl>(Sheet(), 6008)->SetValue("Offerta per l'impianto");
    Sheet()->TakeInput();
    ReconnectTo(two);
    ASSERT_EQ(Sheet()->m_Data.NCLIENTE, 1290);
    ASSERT_TRUE(Editor()->m_bModified);

    const wxString refused = KOB_OTHER_DATABASE;
    const wxString saveRefused = KOB_SAVE_FAILED + L"\n\n" + KOB_OTHER_DATABASE;
    struct Case {
        const char* name;
        int page;
        std::function<void()> act;
        wxString told;
    };
    auto command = [this](int id, std::vector<kobtest::ModalAnswers::Answer> then = {}) {
        return [this, id, then] {
            for (const auto& answer : then) answers.Push(answer);
            Command(id);
        };
    };
    const auto yes = [](wxDialog*) { return int(wxID_YES); };
    const Case cases[] = {
        {"delete document", PAGE_EDITOR, command(ID_CANCELLA, {yes}), refused},
        {"search customer", PAGE_EDITOR, command(ID_CERCA_CLIENTE, {PickCustomer(1290)}), refused},
        {"new customer", PAGE_EDITOR, command(ID_NUOVO_CLIENTE), refused},
        {"modify customer", PAGE_EDITOR, command(ID_MODIFICA_CLIENTE), refused},
        {"delete customer", PAGE_EDITOR, command(ID_CANCELLA_CLIENTE, {yes}), refused},
        {"properties", PAGE_EDITOR, command(ID_PROPRIETA), refused},
        {"article details", PAGE_EDITOR, command(ID_DETTAGLI), refused},
        {"attachments", PAGE_EDITOR, command(ID_ALLEGATI), refused},
        {"payments", PAGE_EDITOR, command(ID_PAGAMENTO), refused},
        {"preview", PAGE_EDITOR, command(ID_ANTEPRIMA), refused},
        {"print", PAGE_EDITOR, command(ID_STAMPA), refused},
        {"barcode reader", PAGE_EDITOR, command(ID_CODEBAR), refused},
        {"payment term", PAGE_EDITOR,
         [this] {
             auto* terms = Find<wxChoice>(Editor(), ID_KOB_PAGAMENTO);
             const int other = terms->GetSelection() == 0 ? 1 : 0;
             kobtest::Choose(Editor(), ID_KOB_PAGAMENTO, terms->GetString(other));
         },
         refused},
        {"delete sheet", PAGE_FOGLIO, command(ID_CANCELLA, {yes}), refused},
        {"sheet: search customer", PAGE_FOGLIO, command(ID_CERCA_CLIENTE, {PickCustomer(105)}),
         refused},
        {"sheet: new customer", PAGE_FOGLIO, command(ID_NUOVO_CLIENTE), refused},
        {"sheet: modify customer", PAGE_FOGLIO, command(ID_MODIFICA_CLIENTE), refused},
        {"sheet: delete customer", PAGE_FOGLIO, command(ID_CANCELLA_CLIENTE, {yes}), refused},
        {"sheet: preview", PAGE_FOGLIO, command(ID_ANTEPRIMA), refused},
        {"sheet: print", PAGE_FOGLIO, command(ID_STAMPA), refused},
        {"article into the document", PAGE_MAGAZZINO,
         [this] {
             auto* articles = Find<OVGrid>(frame->m_pMagPanel, 5999);
             ASSERT_GT(articles->GetLine(), 0);
             articles->SelectLine(0);
             Command(ID_DETTAGLI);
         },
         refused},
        {"slip preview", PAGE_CEDOLE, command(ID_ANTEPRIMA), refused},
        {"slip print", PAGE_CEDOLE, command(ID_STAMPA), refused},
        {"save", PAGE_EDITOR, command(ID_SALVA), saveRefused},
        {"sheet: save", PAGE_FOGLIO, command(ID_SALVA), saveRefused},
    };
    std::string rowsOne = Rows(one->Handle());
    std::string rowsTwo = Rows(two->Handle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(c.page);
        const Records before = Now();
        answers.Clear();
        std::vector<std::string> sent;
        CSqlVox::WatchStatements([&sent](const std::string& sql) { sent.push_back(sql); });
        c.act();
        CSqlVox::WatchStatements({});
        kobtest::Yield();
        ClosePreviews();
        EXPECT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen().empty() ? wxString() : answers.Seen()[0].message, c.told);
        EXPECT_TRUE(sent.empty()) << sent.front();
        const std::string afterOne = Rows(one->Handle());
        const std::string afterTwo = Rows(two->Handle());
        EXPECT_EQ(afterOne, rowsOne);
        EXPECT_EQ(afterTwo, rowsTwo);
        rowsOne = afterOne;
        rowsTwo = afterTwo;
        ExpectSame(Now(), before);
    }
}

// "Stampa unione" on the second database while the editor holds a changed invoice of the first:
// the merged document is built wholly there and belongs there. Taken to the first database it is
// refused (and, kept there, drops its type); back on the second, with its type chosen again, it
// is saved under the second database's customer.
TEST_F(OtherDatabase, AMergedDocumentBelongsToTheDatabaseItWasBuiltIn) {
    OpenChangedInvoice();
    ReconnectTo(two);
    const long customer = std::stol(Scalar(
        two->Handle(),
        "select NCLIENTE from DOC_001 where VALUTA=0 group by 1 order by count(*) desc,1 limit 1"));
    const std::string name = Scalar(
        two->Handle(), "select CLIENTE from Clienti where NCLIENTE=" + std::to_string(customer));
    ASSERT_NE(Scalar(one->Handle(),
                     "select CLIENTE from Clienti where NCLIENTE=" + std::to_string(customer)),
              name);
    answers.Push([customer](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgUnione*>(d);
        if (!dlg) return int(wxID_CANCEL);
        dlg->NCLIENTE = customer;
        dynamic_cast<wxDatePickerCtrl*>(d->FindWindow(6004))
            ->SetValue(wxDateTime(1, wxDateTime::Jan, 2000));
        dynamic_cast<wxDatePickerCtrl*>(d->FindWindow(6005))
            ->SetValue(wxDateTime(31, wxDateTime::Dec, 2099));
        dlg->UpdateList();
        kobtest::PressLater(d, 5100);
        return int(wxID_NONE);
    });
    answers.PushResult(wxID_NO);  // the changed invoice is not saved
    Command(ID_STAMPA_UNIONE);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, KOB_SAVE_QUESTION);
    ASSERT_EQ(Editor()->m_Data.NCLIENTE, customer);
    ASSERT_EQ(Editor()->m_Data.CLIENTE, wxString::FromUTF8(name));
    ASSERT_FALSE(Editor()->m_Data.CONTENUTO.empty());
    ASSERT_TRUE(Editor()->m_bModified);

    // On the first database the customer's number and the articles are others: refused there.
    ReconnectTo(one);
    const std::string rowsOne = Rows(one->Handle());
    Command(ID_SALVA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, KOB_SAVE_FAILED + L"\n\n" + KOB_OTHER_DATABASE);
    EXPECT_EQ(Rows(one->Handle()), rowsOne);
    EXPECT_EQ(Editor()->m_Data.NKOB, 0);

    // Where it was built it is saved as a new invoice of that customer.
    ReconnectTo(two);
    kobtest::Choose(Editor(), ID_KOB_TIPO, "Fatture");
    ASSERT_EQ(Editor()->m_Data.RIF, 1);
    const std::string before = Scalar(two->Handle(), "select max(NKOB) from DOC_001");
    Command(ID_SALVA);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_GT(Editor()->m_Data.NKOB, std::stol(before));
    EXPECT_EQ(Scalar(two->Handle(), "select NCLIENTE||'|'||CLIENTE from DOC_001 where NKOB=" +
                                        std::to_string(Editor()->m_Data.NKOB)),
              std::to_string(customer) + "|" + name);
    EXPECT_EQ(Rows(one->Handle()), rowsOne);
}

// A new sheet that holds only typed text when the second database is reached goes on there: its
// customer is that database's, and it is saved there.
TEST_F(OtherDatabase, ASheetHoldingNothingOfTheOldDatabaseIsSavedInTheNewOne) {
    ShowPage(PAGE_FOGLIO);
    Find<wxTextCtrl>(Sheet(), 6008)->SetValue("Conferma dell'appuntamento");
    ASSERT_TRUE(Sheet()->m_bModified);
    ReconnectTo(two);
    const std::string rowsOne = Rows(one->Handle());
    const std::string theirs =
        Scalar(two->Handle(), "select CLIENTE from Clienti where NCLIENTE=2000");

    answers.Push(PickCustomer(2000));
    Command(ID_CERCA_CLIENTE);
    EXPECT_EQ(Sheet()->m_Data.CLIENTE, wxString::FromUTF8(theirs));
    answers.Clear();
    Command(ID_SALVA);
    EXPECT_TRUE(answers.Seen().empty());
    ASSERT_NE(Sheet()->m_Data.NKOB, 0);
    EXPECT_EQ(Scalar(two->Handle(),
                     "select NCLIENTE||'|'||CLIENTE||'|'||CONTENUTO from Fogli "
                     "where NKOB=" +
                         std::to_string(Sheet()->m_Data.NKOB)),
              "2000|" + theirs + "|Conferma dell'appuntamento");
    EXPECT_EQ(Rows(one->Handle()), rowsOne);
}

}  // namespace
