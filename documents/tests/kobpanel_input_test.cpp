// A document typed into the editor page with the real keyboard and mouse, through the widget
// library's input simulator: the committed code prices its line, the totals follow, Enter at the
// end of the last line adds one, and a barcode entry sends the editor back to the quantity.
// These tests move the display's one pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <string>

#include "dbconfig.h"
#include "dbtext.h"
#include "docseed.h"
#include "doctotals.h"
#include "keyinput.h"
#include "kobpanel.h"
#include "ovgrid.h"
#include "ovgridgeom.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"

namespace {

using kobtest::Wait;

// Document 1 of Rossi SA with one consulting line of 100.00, written straight into the table as an
// earlier version or another workstation left it: its date and total, its discount and postage.
void StoreDocument(void* h, const std::string& table, const std::string& dataTotale,
                   const std::string& scontoPorto) {
    kobtest::Exec(h, "insert into " + table +
                         " (NKOB,NCLIENTE,CLIENTE,DATA,TOTALE,ACCONTO,PAGATO,CALCOLA,IVAINCL,IVA,"
                         "VALUTA,SCONTO,PORTO,TERMINE,CONTENUTO) values (1,1,'Rossi SA'," +
                         dataTotale + ",0,false,true,false,0,0," + scontoPorto +
                         ",30,E'0\\n0\\n0\\n1\\n0\\n\\n0\\nConsulenza\\n0\\n100.00\\n0\\n\\n0\\n"
                         "100.00\\n')");
}

class EditorInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        void* h = kobtest::Db().Handle();
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        kobtest::Exec(h,
                      "insert into Magazzino (RIF,GRUPPO,CODICE,ARTICOLO,UM,LISTINO,PREZZO,"
                      "SELCAL,CALCOLO,CAT_0,CAT_1,CAT_2,CAT_3) values "
                      "(42,1,'ABC-1','Viti inox','pz',20.00,10.04,0,1,50,40,30,20),"
                      "(43,2,'LST','Vernice','l',20.03,5,1,1,10,10,10,10)");
        m_pSQL = h;
    }
    void SetUp() override {
        kobtest::ResetConfig();
        // Away from the corner where other test programs' windows appear.
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxPoint(560, 420), wxSize(1000, 700));
        panel = new KobPanel(frame, 1);
        grid = panel->Grid();
        panel->m_Data.FORMATO = 0;
        panel->m_Data.CALCOLA = true;
        panel->InitFormato();
        panel->UpdateData(true);
        frame->Show();
        frame->Raise();
        Wait(300);
        // Keyboard focus follows the pointer on a display without a window manager.
        sim.MouseMove(frame->ClientToScreen(wxPoint(500, 10)));
        Wait();
    }
    void TearDown() override {
        frame->Destroy();
        Wait();
    }
    wxPoint Cell(int col, int line) const {
        const int h = grid->GetFontHeight();
        const int x = grid->ColumnLeft(col) + grid->GetColumnSize(col) / 2 - grid->GetXOffset();
        const int y = ovgeom::LineTop(h, line, grid->GetYOffset()) + grid->RowHeight() / 2;
        return grid->ClientToScreen(wxPoint(x, y));
    }
    void Click(const wxPoint& p) {
        sim.MouseMove(p);
        Wait(50);
        sim.MouseClick();
        Wait();
    }
    void Type(const char* text) {
        sim.Text(text);
        Wait();
    }
    void Enter() {
        sim.Char(WXK_RETURN);
        Wait();
    }
    wxPoint Active() const {
        wxPoint c(-1, -1);
        grid->GetActiveCell(c);
        return c;
    }
    wxString Label(int id) const {
        return static_cast<CTextLabel*>(panel->FindWindow(id))->GetLabel();
    }

    wxUIActionSimulator sim;
    wxFrame* frame = nullptr;
    KobPanel* panel = nullptr;
    OVGrid* grid = nullptr;
};

TEST_F(EditorInput, TypingALineWithACodePricesItAndComputesTheTotal) {
    Click(Cell(0, 0));
    ASSERT_EQ(wxPoint(0, 0), Active());
    Type("2");
    EXPECT_TRUE(panel->m_bModified);
    Enter();
    ASSERT_EQ(wxPoint(1, 0), Active());
    Type("abc-1");
    Enter();
    EXPECT_EQ(42, grid->GetLineParam(0));
    EXPECT_EQ("ABC-1", Utf8(grid->GetValue(1, 0)));
    EXPECT_EQ("Viti inox", Utf8(grid->GetValue(2, 0)));
    EXPECT_EQ("15.05", Utf8(grid->GetValue(3, 0)));
    EXPECT_EQ("30.10", Utf8(grid->GetValue(5, 0)));
    EXPECT_EQ("30.10", Utf8(Label(ID_KOB_TOTALE)));
    EXPECT_EQ(3010, std::llround(panel->m_Data.TOTALE * 100));

    // Description, price and discount; the read-only amount is skipped and Enter at the end of
    // the last line adds a line.
    EXPECT_EQ(wxPoint(2, 0), Active());
    Enter();
    Enter();
    Type("10");
    Enter();
    EXPECT_EQ("27.10", Utf8(Label(ID_KOB_TOTALE)));  // 2 x 13.545 = 27.09 -> 27.10
    EXPECT_EQ(2, grid->GetLine());
    EXPECT_EQ(wxPoint(0, 1), Active());
    EXPECT_EQ(static_cast<size_t>(28), panel->m_Data.CONTENUTO.Freq('\n'));
}

TEST_F(EditorInput, ABarcodeEntryGoesBackToTheQuantity) {
    Click(Cell(1, 0));
    ASSERT_EQ(wxPoint(1, 0), Active());
    panel->m_bCodeBar = true;
    Type("LST");
    Enter();
    Wait();
    EXPECT_FALSE(panel->m_bCodeBar);
    EXPECT_EQ(43, grid->GetLineParam(0));
    EXPECT_EQ("10", Utf8(grid->GetValue(4, 0)));
    EXPECT_EQ(wxPoint(0, 0), Active());

    // Without the barcode flag the editor stays where Enter took it.
    Click(Cell(1, 0));
    Type("X");
    Enter();
    Wait();
    EXPECT_EQ(wxPoint(2, 0), Active());
}

// A line discount beyond 0..100 % is refused in its cell as the document's discount is refused in
// its field: one message, the cell put back, the amount and the total as before.
TEST_F(EditorInput, ALineDiscountBeyond100IsRefusedInItsCell) {
    kobtest::ModalAnswers answers;
    Click(Cell(0, 0));
    Type("1");
    Click(Cell(3, 0));
    Type("36");
    Enter();
    ASSERT_EQ(wxPoint(4, 0), Active());
    EXPECT_EQ("36.00", Utf8(Label(ID_KOB_TOTALE)));

    answers.PushResult(wxID_OK);
    Type("2001");
    Enter();
    Wait();
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, L"Lo sconto deve essere compreso tra 0 e 100%!");
    EXPECT_EQ("", Utf8(grid->GetValue(4, 0)));
    EXPECT_EQ(3600, std::llround(DocNumberValue(grid->GetValue(5, 0)) * 100));
    EXPECT_EQ("36.00", Utf8(Label(ID_KOB_TOTALE)));

    Click(Cell(4, 0));
    Type("25");
    Enter();
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ("25", Utf8(grid->GetValue(4, 0)));
    EXPECT_EQ("27.00", Utf8(Label(ID_KOB_TOTALE)));
}

// A postage of eight digits and a decimal, typed whole into its field, and a document stored with
// it: shown as the editor writes it, two decimals, and saved again as it was stored.
TEST_F(EditorInput, ALargePostageIsShownWholeAndKept) {
    void* h = kobtest::Db().Handle();
    docseed::MakeType(h, 8, 1, "Fattura");
    StoreDocument(h, "DOC_008", "'2025-02-10',12345778.90", "0,12345678.90");
    auto* porto = dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_PORTO));
    auto* info = dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_INFO));
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(panel->ReadDocument(8, 1));
    EXPECT_EQ("12345678.90", Utf8(porto->GetValue()));
    EXPECT_EQ("Spedizione", Utf8(kobtest::TypeAndTab(sim, info, "Spedizione")));
    EXPECT_EQ("12345678.90", Utf8(porto->GetValue()));
    ASSERT_TRUE(panel->WriteDocument()) << Utf8(panel->LastSaveError());
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ("Spedizione|12345678.90",
              kobtest::Scalar(h, "select INFO||'|'||PORTO::numeric(12,2) from DOC_008"));
    ASSERT_TRUE(porto->IsShown());
    EXPECT_EQ("87654321.50", Utf8(kobtest::TypeAndTab(sim, porto, "87654321.5")));
    EXPECT_EQ("Spedizione 2", Utf8(kobtest::TypeAndTab(sim, info, "Spedizione 2")));
    EXPECT_EQ("87654321.50", Utf8(porto->GetValue()));
    ASSERT_TRUE(panel->WriteDocument()) << Utf8(panel->LastSaveError());
    EXPECT_EQ("Spedizione 2|87654321.50",
              kobtest::Scalar(h, "select INFO||'|'||PORTO::numeric(12,2) from DOC_008"));
}

// A document stored by an earlier version, which set no range on the discount, with a discount of
// 120 %: it opens, the focus passes through its fields and it saves with the figures it was
// stored with; the range holds again once the user changes the discount.
TEST_F(EditorInput, AStoredDiscountBeyond100IsKeptUntilTheUserChangesIt) {
    void* h = kobtest::Db().Handle();
    docseed::MakeType(h, 9, 1, "Nota di credito");
    StoreDocument(h, "DOC_009", "'2015-02-10',-20", "120,0");
    const std::string stored =
        "select INFO||'|'||SCONTO::numeric(6,2)||'|'||TOTALE::numeric(8,2) from DOC_009";
    auto* sconto = dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_SCONTO));
    auto* info = dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_INFO));
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(panel->ReadDocument(9, 1));
    EXPECT_EQ("120.00", Utf8(sconto->GetValue()));
    EXPECT_EQ("-20.00", Utf8(Label(ID_KOB_TOTALE)));

    // Only the info is changed; the focus passes through the discount on its way.
    EXPECT_EQ("Rimborso", Utf8(kobtest::TypeAndTab(sim, info, "Rimborso")));
    kobtest::ClickOn(sim, sconto);
    sim.Char(WXK_TAB);
    Wait();
    EXPECT_TRUE(answers.Seen().empty()) << answers.Seen()[0].message;
    EXPECT_EQ("120.00", Utf8(sconto->GetValue()));
    EXPECT_EQ("-20.00", Utf8(Label(ID_KOB_TOTALE)));
    ASSERT_TRUE(panel->WriteDocument()) << Utf8(panel->LastSaveError());
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ("Rimborso|120.00|-20.00", kobtest::Scalar(h, stored));

    // A discount the user types is held to the range: refused, the stored one comes back.
    answers.PushResult(wxID_OK);
    EXPECT_EQ("120.00", Utf8(kobtest::TypeAndTab(sim, sconto, "130")));
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, L"Lo sconto deve essere compreso tra 0 e 100%!");
    EXPECT_EQ("-20.00", Utf8(Label(ID_KOB_TOTALE)));
    EXPECT_EQ("50.00", Utf8(kobtest::TypeAndTab(sim, sconto, "50")));
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ("50.00", Utf8(Label(ID_KOB_TOTALE)));
    ASSERT_TRUE(panel->WriteDocument()) << Utf8(panel->LastSaveError());
    EXPECT_EQ("Rimborso|50.00|50.00", kobtest::Scalar(h, stored));
}

// In the compact layout the price column holds 7 characters, and an article's price the program
// fills in may be longer (12345.50). A clerk who types a digit into it and takes it back, then
// leaves the cell with Tab or saves with the cell still open, hears nothing: the price is the one
// the line had, and it is stored as shown.
TEST_F(EditorInput, APriceFilledInLongerThanItsColumnIsKeptWhenTypedBack) {
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h,
                  "insert into Magazzino (RIF,GRUPPO,CODICE,ARTICOLO,UM,LISTINO,PREZZO,SELCAL,"
                  "CALCOLO,CAT_0,CAT_1,CAT_2,CAT_3) values "
                  "(44,1,'GRU','Gru a torre','pz',12345.50,12345.50,1,1,0,0,0,0)");
    docseed::Type type;
    type.rif = 11;
    type.riflink = 11;
    type.dicitura = "Offerta";
    type.formato = 2;
    docseed::MakeType(h, type);
    docseed::Doc doc = docseed::DocNo(1);
    doc.totale = 0;
    docseed::MakeDoc(h, 11, doc);
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(panel->ReadDocument(11, 1));
    ASSERT_EQ(5, grid->GetColumn());

    Click(Cell(0, 0));
    Type("2");
    Enter();
    Type("gru");
    Enter();
    ASSERT_EQ("12345.50", Utf8(grid->GetValue(3, 0)));
    ASSERT_EQ("24691.00", Utf8(grid->GetValue(4, 0)));
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved with the cell open" : "left with Tab");
        Click(Cell(3, 0));
        ASSERT_EQ(wxPoint(3, 0), Active());
        sim.Char(WXK_END);
        Type("0");
        sim.Char(WXK_BACK);
        Wait();
        if (save) {
            EXPECT_TRUE(panel->WriteDocument()) << Utf8(panel->LastSaveError());
        } else {
            sim.Char(WXK_TAB);
            Wait();
        }
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_EQ("12345.50", Utf8(grid->GetValue(3, 0)));
        EXPECT_EQ("24691.00", Utf8(grid->GetValue(4, 0)));
    }
    EXPECT_EQ("12345.50|24691.00",
              kobtest::Scalar(h,
                              "select split_part(CONTENUTO,E'\\n',10)||'|'||"
                              "split_part(CONTENUTO,E'\\n',12) from DOC_011 where NKOB=1"));
}

}  // namespace
