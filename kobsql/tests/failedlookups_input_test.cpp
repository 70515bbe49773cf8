// Single-row look-ups of the main window that fail while the clerk works, driven with the real
// keyboard and mouse: a document type chosen in the editor, an article typed for a customer with a
// margin of his own, "Apri con numero" (Ctrl+R), an account chosen on "Gestione conti", the
// customer whose VAT number a payment takes, and the customer of "Stampa unione" (Ctrl+U). Each is
// broken in two ways: the table held locked by another workstation past the lock time-out, and a
// column the clerk's role may not read. A look-up that failed is told once with the server's
// reason, the choice goes back to what the page held, and nothing is priced, saved, listed or
// called missing on a guess. The program runs on a display of its own, whose pointer and keys are
// its own.
#include <gtest/gtest.h>
#include <wx/bmpcbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/listbook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cntpanel.h"
#include "dbconfig.h"
#include "dlgclicerca.h"
#include "dlgpagregniva.h"
#include "dlgunione.h"
#include "docseed.h"
#include "framesteps.h"
#include "keyinput.h"
#include "kobids.h"
#include "kobpanel.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "ovgridgeom.h"
#include "readbreak.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::ReadBreak;
using kobtest::Wait;

// The main window on a connection of its own (m_pSQL), whose reads another connection can hold
// up or whose role can be narrowed, while the test database's own connection stays as it is.
class FailedLookupsInput : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
    }
    void SetUp() override {
        kobtest::ResetConfig();
        kobtest::Config()->Write("/Settings/DT_AVV", 0L);
        for (const char* table : {"Documenti", "Conti", "Clienti", "CliGrp", "Magazzino"})
            Exec(std::string("delete from ") + table);
        Exec(
            "insert into Clienti (NCLIENTE,CLIENTE,NIVA,CATSCONTO) values "
            "(1,'Rossi SA','CHE123456789',0)");
        // Documents saved here are paid in 30 days: no cash payment is offered after a save.
        Exec("delete from TipoPag");
        Exec("insert into TipoPag (RIF,DICITURA,TERMINE) values (1,'30 giorni',30)");
        kobtest::Config()->Write("/Settings/DF_PAG", 1L);
        m_pSQL = kobtest::Db().Connect();
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        Wait();
        if (m_pSQL != kobtest::Db().Handle()) CSqlVox::Close(m_pSQL);
        m_pSQL = kobtest::Db().Handle();
    }
    static void Exec(const std::string& sql) { kobtest::Exec(kobtest::Db().Handle(), sql); }
    static std::string Scalar(const std::string& sql) {
        return kobtest::Scalar(kobtest::Db().Handle(), sql);
    }

    // A debtor document type in layout T1 with its four tables made afresh.
    static void Type(long rif, const std::string& name) {
        const std::string n = docseed::Table("", rif);
        Exec("drop table if exists DOC" + n + ",CNT" + n + ",RIC" + n + ",ALL" + n);
        docseed::Type t;
        t.rif = rif;
        t.riflink = rif;
        t.dicitura = name;
        docseed::MakeType(kobtest::Db().Handle(), t);
    }

    void Open() {
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        frame->Show();
        frame->Raise();
        Wait(300);
    }
    void ShowPage(int id) {
        framesteps::ShowPage(frame.get(), id);
        Wait();
    }
    KobPanel* Editor() const { return frame->m_pKobPanel; }
    // A new document in the editor, of the default type, for Rossi SA.
    void NewDocumentForRossi() {
        ShowPage(PAGE_EDITOR);
        // The document of before is done with: no save question.
        Editor()->m_bModified = false;
        Editor()->NewDocument();
        Editor()->m_Data.NCLIENTE = 1;
        Editor()->m_Data.CLIENTE = L"Rossi SA";
        Editor()->UpdateData(true);
        // As the customer command leaves it: changed, to be saved.
        Editor()->m_bModified = true;
        Wait();
    }
    // The key with modifiers pressed over the page on show, as the user reaches a command of the
    // menus from it.
    void Press(int key, int modifiers) {
        const wxRect r = frame->m_pListBook->GetCurrentPage()->GetScreenRect();
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        Wait(50);
        sim.Char(key, modifiers);
        Wait(300);
    }
    // The next item of a choice picked with the keyboard, as a clerk goes down its list.
    void NextItem(wxWindow* choice) {
        const wxRect r = choice->GetScreenRect();
        sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        Wait(50);
        choice->SetFocus();
        Wait(50);
        sim.Char(WXK_DOWN);
        Wait(300);
    }
    // The middle of the editor's cell (col, line) on the screen.
    wxPoint Cell(int col, int line) const {
        OVGrid* grid = Editor()->Grid();
        const int h = grid->GetFontHeight();
        const int x = grid->ColumnLeft(col) + grid->GetColumnSize(col) / 2 - grid->GetXOffset();
        const int y = ovgeom::LineTop(h, line, grid->GetYOffset()) + grid->RowHeight() / 2;
        return grid->ClientToScreen(wxPoint(x, y));
    }
    // The code typed into the first line's "Codice" and committed with Return.
    void TypeCode(const char* code) {
        sim.MouseMove(Cell(1, 0));
        Wait(50);
        sim.MouseClick();
        Wait();
        sim.Text(code);
        Wait();
        sim.Char(WXK_RETURN);
        Wait(300);
    }

    // The one box shown is the usual database message, as an error, with the server's reason.
    static void ExpectToldWithReason(const std::vector<kobtest::SeenDialog>& seen,
                                     const ReadBreak& how, size_t at = 0) {
        ASSERT_EQ(seen.size(), at + 1) << (seen.empty() ? wxString() : seen.back().message);
        const kobtest::SeenDialog& box = seen[at];
        EXPECT_TRUE(box.message.StartsWith(KOB_DB_ERROR + L"\n\n")) << box.message;
        EXPECT_TRUE(box.style & wxICON_ERROR) << box.className;
        EXPECT_NE(box.message.Lower().Find(how.reason), wxNOT_FOUND) << box.message;
    }

    // An answer that runs the dialog for real, away from the corner where other programs' windows
    // appear: steps run inside its modal loop, and the dialog is then cancelled if still open.
    static kobtest::ModalAnswers::Answer RunForReal(std::function<void(wxDialog*)> steps) {
        return [steps](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([steps, d] {
                steps(d);
                if (d->IsModal()) d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        };
    }

    wxWeakRef<wxKobSQLFrame> frame;
    wxUIActionSimulator sim;
};

// Another type ("Offerte" follows "Fatture") picked with the keyboard for a new document while the
// types cannot be read: the reason is told, the choice shows "Fatture" again, and the document and
// the window's title stay those of an invoice; Ctrl+S then saves the invoice the choice shows.
TEST_F(FailedLookupsInput, ATypeThatCannotBeReadLeavesTheDocumentOfItsType) {
    Type(1, "Fatture");
    Type(2, "Offerte");
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    Open();
    auto* types = dynamic_cast<wxChoice*>(Editor()->FindWindow(ID_KOB_TIPO));
    ASSERT_NE(types, nullptr);
    for (const ReadBreak& how : kobtest::kReadBreaks) {
        SCOPED_TRACE(how.name);
        Exec("delete from DOC_001");
        Exec("delete from DOC_002");
        NewDocumentForRossi();
        ASSERT_EQ(types->GetStringSelection(), L"Fatture");
        kobtest::ModalAnswers answers;
        {
            kobtest::BrokenRead broken(how, "Documenti", "RIFTIP", m_pSQL);
            NextItem(types);
        }
        ExpectToldWithReason(answers.Seen(), how);
        EXPECT_EQ(types->GetStringSelection(), L"Fatture");
        EXPECT_EQ(Editor()->m_Data.RIF, 1);
        EXPECT_EQ(Editor()->m_Data.DOCUMENTO, L"Fatture");
        EXPECT_EQ(frame->GetTitle(), L"Brenvik - Fatture non salvato");

        answers.Clear();
        Press('s', wxMOD_CONTROL);
        for (const kobtest::SeenDialog& box : answers.Seen()) ADD_FAILURE() << box.message;
        EXPECT_EQ(
            Scalar("select count(*) from DOC_001") + "|" + Scalar("select count(*) from DOC_002"),
            "1|0");
        EXPECT_EQ(types->GetStringSelection(), L"Fatture");
    }
}

// A new document (Ctrl+N) of an invoice type whose payee account cannot be read: the reason is
// told, rather than a document that names no account to be paid to without a word.
TEST_F(FailedLookupsInput, ANewDocumentWhosePayeeAccountCannotBeReadSaysWhy) {
    Type(1, "Fatture");
    Exec(
        "insert into Conti (RIF,NBMP,CONTO,IBAN,NSTD,BIC,VALUTA,TIPO) values "
        "(1,0,'Banca','CH9300762011623852957','','POFICHBEXXX',0,0)");
    Exec("update Documenti set RIFCNT=1,RIFTIP=1 where RIF=1");
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    Open();
    ShowPage(PAGE_EDITOR);
    for (const ReadBreak& how : kobtest::kReadBreaks) {
        SCOPED_TRACE(how.name);
        kobtest::ModalAnswers answers;
        {
            kobtest::BrokenRead broken(how, "Conti", "BIC", m_pSQL);
            Press('n', wxMOD_CONTROL);
        }
        ExpectToldWithReason(answers.Seen(), how);

        answers.Clear();
        Press('n', wxMOD_CONTROL);
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_EQ(Editor()->m_Data.PAGCNT, L"CH9300762011623852957");
    }
}

// An article typed into a line of a document for a customer with a margin of his own on the
// article's group (12 % where the article's category gives 10 %), while that margin cannot be
// read: the reason is told and the line stays as it was, without the article or a price. Typed
// again once it can be read, the line is priced with the customer's margin, and so saved.
TEST_F(FailedLookupsInput, AnArticleIsNotPricedWithoutTheCustomersMargin) {
    Type(1, "Fatture");
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    Exec(
        "insert into Magazzino (RIF,GRUPPO,CODICE,ARTICOLO,UM,LISTINO,PREZZO,SELCAL,CALCOLO,"
        "CAT_0,CAT_1,CAT_2,CAT_3) values (42,3,'ART-1','Viti inox','pz',0,100,0,1,10,10,10,10)");
    Exec("insert into CliGrp (NCLIENTE,NGRUPPO,SELCAL,CALCOLO,MARGINE) values (1,3,0,1,12)");
    Open();
    OVGrid* grid = Editor()->Grid();
    for (const ReadBreak& how : kobtest::kReadBreaks) {
        SCOPED_TRACE(how.name);
        Exec("delete from DOC_001");
        NewDocumentForRossi();
        kobtest::ModalAnswers answers;
        {
            kobtest::BrokenRead broken(how, "CliGrp", "MARGINE", m_pSQL);
            TypeCode("art-1");
        }
        ExpectToldWithReason(answers.Seen(), how);
        EXPECT_EQ(grid->GetValue(1, 0), L"");
        EXPECT_EQ(grid->GetValue(2, 0), L"");
        EXPECT_EQ(grid->GetValue(3, 0), L"");
        EXPECT_EQ(grid->GetLineParam(0), 0);

        answers.Clear();
        TypeCode("art-1");
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_EQ(grid->GetValue(1, 0), L"ART-1");
        EXPECT_EQ(grid->GetValue(3, 0), L"112.00");
        Press('s', wxMOD_CONTROL);
        for (const kobtest::SeenDialog& box : answers.Seen()) ADD_FAILURE() << box.message;
        EXPECT_EQ(Scalar("select count(*) from DOC_001 where CONTENUTO like '%112.00%' and "
                         "CONTENUTO not like '%110.00%'"),
                  "1");
    }
}

// A customer found with "Cerca clienti" (Ctrl+9) on the editor and taken with "Inserisci" while
// his row cannot be read: the reason is told and the document keeps the customer it had.
TEST_F(FailedLookupsInput, ACustomerPickedThatCannotBeReadIsNotTaken) {
    Type(1, "Fatture");
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    Exec(
        "insert into Clienti (NCLIENTE,CLIENTE,VIA,CAP,LOCALITA) values "
        "(2,'Bianchi SA','Via Nassa 1','6900','Lugano')");
    Open();
    for (const ReadBreak& how : kobtest::kReadBreaks) {
        SCOPED_TRACE(how.name);
        NewDocumentForRossi();
        kobtest::ModalAnswers answers;
        std::unique_ptr<kobtest::BrokenRead> broken;
        answers.Push(RunForReal([&](wxDialog* d) {
            kobtest::TypeAndReturn(sim, dynamic_cast<wxTextCtrl*>(d->FindWindow(6003)), "Bia");
            Wait();
            broken = std::make_unique<kobtest::BrokenRead>(how, "Clienti", "TEL1", m_pSQL);
            kobtest::ClickOn(sim, d->FindWindow(6001));  // "Inserisci"
        }));
        Press('9', wxMOD_CONTROL);
        broken.reset();
        ASSERT_FALSE(answers.Seen().empty());
        EXPECT_EQ(answers.Seen()[0].className, L"CDlgCliCerca");
        ExpectToldWithReason(answers.Seen(), how, 1);
        EXPECT_EQ(Editor()->m_Data.NCLIENTE, 1);
        EXPECT_EQ(Editor()->m_Data.CLIENTE, L"Rossi SA");
    }
}

// "Apri con numero" (Ctrl+R) with the number of a document, or with its payment reference, typed
// and confirmed with Return while the documents of its type cannot be read: the reason is told,
// never that the document does not exist, the dialog stays open and the editor keeps its document.
TEST_F(FailedLookupsInput, OpenByNumberThatCannotSearchNeverSaysTheDocumentIsMissing) {
    Type(1, "Fatture");
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    const std::string reference = "000000000000000000100000267";
    docseed::Doc d = docseed::DocNo(26);
    d.pagrif = "'" + reference + "'";
    docseed::MakeDoc(kobtest::Db().Handle(), 1, d);
    Open();
    NewDocumentForRossi();
    const struct {
        const char* name;
        bool byReference;
        std::string text;
    } cases[] = {{"number", false, "1.1A"}, {"reference", true, reference}};
    for (const auto& c : cases) {
        for (const ReadBreak& how : kobtest::kReadBreaks) {
            SCOPED_TRACE(std::string(c.name) + ", " + how.name);
            kobtest::ModalAnswers answers;
            bool stayed = false;
            answers.Push(RunForReal([&](wxDialog* dlg) {
                if (c.byReference) kobtest::ClickOn(sim, dlg->FindWindow(6001));
                kobtest::BrokenRead broken(how, "DOC_001", "NKOB", m_pSQL);
                kobtest::TypeAndReturn(sim, dynamic_cast<wxTextCtrl*>(dlg->FindWindow(5999)),
                                       c.text.c_str());
                // The default button answers the Return a moment later.
                for (int waited = 0; answers.Seen().size() < 2 && waited < 3000; waited += 50)
                    Wait(50);
                stayed = dlg->IsModal();
            }));
            Press('r', wxMOD_CONTROL);
            ASSERT_FALSE(answers.Seen().empty());
            EXPECT_EQ(answers.Seen()[0].className, L"CDlgApriRif");
            ExpectToldWithReason(answers.Seen(), how, 1);
            EXPECT_TRUE(stayed);
            EXPECT_EQ(Editor()->m_Data.NKOB, 0);
            EXPECT_EQ(Editor()->m_Data.CLIENTE, L"Rossi SA");
        }
    }
}

// An account picked with the keyboard on "Gestione conti" while its currency cannot be read: the
// reason is told and the choice goes back to the account listed, whose registrations and totals
// stay. Picked again once it can be read, its own registrations are listed in its currency.
TEST_F(FailedLookupsInput, AnAccountWhoseCurrencyCannotBeReadIsNotListed) {
    Type(1, "Fatture");
    Exec("update Documenti set NORIEPILOGO=false");
    Exec(
        "insert into Conti (RIF,NBMP,CONTO,IBAN,NSTD,VALUTA,TIPO) values "
        "(1,0,'Banca CHF','','',0,0),(2,0,'Banca EUR','','',1,0)");
    const std::string today(wxDateTime::Today().Format("%Y-%m-%d").utf8_str());
    Exec(
        "insert into CNT_001 (NKOB,DATA,RIFCNT,VALUTA,TMOV,IMPORTO,OPERAZIONE) values "
        "(1,'" +
        today + "',1,0,false,40,'in franchi'),(2,'" + today + "',2,1,false,70,'in euro')");
    kobtest::Config()->Write("/Settings/DF_CNT", 1L);
    Open();
    CntPanel* page = frame->m_pCntPanel;
    auto* accounts = dynamic_cast<wxBitmapComboBox*>(page->FindWindow(6005));
    auto* list = dynamic_cast<OVGrid*>(page->FindWindow(6009));
    auto* credit = dynamic_cast<CTextLabel*>(page->FindWindow(6014));
    ASSERT_TRUE(accounts && list && credit);
    for (const ReadBreak& how : kobtest::kReadBreaks) {
        SCOPED_TRACE(how.name);
        // Shown afresh on the default account.
        page->RIFCNT = 0;
        ShowPage(PAGE_DOCUMENTI);
        ShowPage(PAGE_CONTI);
        ASSERT_EQ(accounts->GetStringSelection(), L"Banca CHF");
        ASSERT_EQ(list->GetLine(), 1);
        kobtest::ModalAnswers answers;
        {
            kobtest::BrokenRead broken(how, "Conti", "VALUTA", m_pSQL);
            NextItem(accounts);
        }
        ExpectToldWithReason(answers.Seen(), how);
        EXPECT_EQ(accounts->GetStringSelection(), L"Banca CHF");
        EXPECT_EQ(page->RIFCNT, 1);
        EXPECT_EQ(page->VALUTA, 0);
        ASSERT_EQ(list->GetLine(), 1);
        EXPECT_EQ(list->GetValue(3, 0), L"in franchi");
        EXPECT_EQ(credit->GetLabel().Strip(wxString::both), L"40.00");

        answers.Clear();
        NextItem(accounts);
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_EQ(accounts->GetStringSelection(), L"Banca EUR");
        EXPECT_EQ(page->VALUTA, 1);
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(page->FindWindow(6007))->GetValue());
        ASSERT_EQ(list->GetLine(), 1);
        EXPECT_EQ(list->GetValue(3, 0), L"in euro");
        EXPECT_EQ(credit->GetLabel().Strip(wxString::both), L"70.00");
    }
}

// "Cambia numero IVA" of a payment: the customer picked, then "Conferma" clicked while his VAT
// number cannot be read: the reason is told, the dialog stays open and takes no number. Clicked
// again once it can be read, it takes the customer's number.
TEST_F(FailedLookupsInput, AVatNumberThatCannotBeReadIsNotTaken) {
    Open();
    for (const ReadBreak& how : kobtest::kReadBreaks) {
        SCOPED_TRACE(how.name);
        kobtest::ModalAnswers answers;
        CDlgPagRegNIVA dlg(frame.get());
        dlg.NIVA = L"CHE000000000";
        bool stayed = false;
        wxString kept;
        std::vector<kobtest::SeenDialog> told;
        answers.Push(RunForReal([&](wxDialog* d) {
            kobtest::ClickOn(sim, d->FindWindow(6000));  // the customer's number
            kobtest::ClickOn(sim, d->FindWindow(6001));  // "Seleziona..."
            {
                kobtest::BrokenRead broken(how, "Clienti", "NIVA", m_pSQL);
                kobtest::ClickOn(sim, d->FindWindow(5100));  // "Conferma"
            }
            stayed = d->IsModal();
            kept = dlg.NIVA;
            told = answers.Seen();
            if (stayed) kobtest::ClickOn(sim, d->FindWindow(5100));
        }));
        answers.Push([](wxDialog* d) {
            auto* search = dynamic_cast<CDlgCliCerca*>(d);
            if (!search) return int(wxID_CANCEL);
            search->NCLIENTE = 1;
            search->CLIENTE = L"Rossi SA";
            return 5100;
        });
        EXPECT_EQ(dlg.ShowModal(), 5100);
        ASSERT_GE(told.size(), 2u);
        EXPECT_EQ(told[1].className, L"CDlgCliCerca");
        ExpectToldWithReason(told, how, 2);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(kept, L"CHE000000000");
        EXPECT_EQ(dlg.NIVA, L"CHE123456789");
    }
}

// "Stampa unione" (Ctrl+U) with a customer whose row cannot be read when "Avanti" is clicked: the
// reason is told and the editor keeps its document; no merged document is made without him.
TEST_F(FailedLookupsInput, AMergeWhoseCustomerCannotBeReadMakesNoDocument) {
    Type(1, "Fatture");
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    docseed::MakeDoc(kobtest::Db().Handle(), 1, docseed::DocNo(26));
    Open();
    NewDocumentForRossi();
    for (const ReadBreak& how : kobtest::kReadBreaks) {
        SCOPED_TRACE(how.name);
        kobtest::ModalAnswers answers;
        std::unique_ptr<kobtest::BrokenRead> broken;
        answers.Push(RunForReal([&](wxDialog* d) {
            auto* dlg = dynamic_cast<CDlgUnione*>(d);
            if (!dlg) return;
            dlg->NCLIENTE = 1;
            dynamic_cast<wxDatePickerCtrl*>(d->FindWindow(6004))
                ->SetValue(wxDateTime(1, wxDateTime::Jan, 2000));
            dynamic_cast<wxDatePickerCtrl*>(d->FindWindow(6005))
                ->SetValue(wxDateTime(31, wxDateTime::Dec, 2099));
            dlg->UpdateList();
            broken = std::make_unique<kobtest::BrokenRead>(how, "Clienti", "NAZIONE", m_pSQL);
            kobtest::ClickOn(sim, d->FindWindow(5100));  // "Avanti"
        }));
        Press('u', wxMOD_CONTROL);
        broken.reset();
        ASSERT_FALSE(answers.Seen().empty());
        EXPECT_EQ(answers.Seen()[0].className, L"CDlgUnione");
        ExpectToldWithReason(answers.Seen(), how, 1);
        // No title line of a merged document ("Fatture N° 01.00001A del ...").
        EXPECT_EQ(Editor()->m_Data.CONTENUTO.Find(L"Fatture N"), wxNOT_FOUND)
            << Editor()->m_Data.CONTENUTO;
        EXPECT_EQ(Editor()->m_Data.CLIENTE, L"Rossi SA");
        EXPECT_EQ(Editor()->m_Data.NCLIENTE, 1);
    }
}

}  // namespace
