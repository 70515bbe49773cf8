// The document editor page under the test display: layouts and their stored widths, the record
// shown and taken back (without touching the modified flag when shown), documents typed line by
// line in every layout with their totals, and article lines priced from a scratch database.
#include "kobpanel.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <string>

#include "dbconfig.h"
#include "dbtext.h"
#include "numberctrl.h"
#include "ovgrid.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"

namespace {

// Each test gets a fresh configuration and a new frame holding a KobPanel, with the grid pointer
// taken from it; the database, its schema and two warehouse articles are set up once and shared by
// the whole suite.
class KobPanelTest : public ::testing::Test {
protected:
    // Runs once before the first test. Article 42 (code ABC-1) has SELCAL 0 and PREZZO 10.04,
    // article 43 (code LST) has SELCAL 1 and LISTINO 20.03; the pricing tests below depend on
    // these rows and their CAT_ percentages. The handle is also stored in m_pSQL, which the code
    // under test queries.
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

    // ResetConfig keeps column widths and other settings written by an earlier test from reaching
    // this one.
    void SetUp() override {
        kobtest::ResetConfig();
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(1000, 700));
        panel = new KobPanel(frame, 1);
        frame->Show();
        grid = panel->Grid();
    }
    // Destroy on a top-level window only schedules its deletion, so Yield lets it and the panel's
    // destructor run before the next test. m_pSQL is put back because some tests point it at
    // another database.
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
        m_pSQL = kobtest::Db().Handle();
    }

    // A document of the layout, computing, in francs with rounding.
    void Layout(long formato, bool calcola = true) {
        // InitFormato rebuilds the grid from FORMATO and CALCOLA, so both are set on the record
        // first.
        panel->m_Data.FORMATO = formato;
        panel->m_Data.CALCOLA = calcola;
        panel->InitFormato();
    }
    // The window under this id is cast without a check, so the id must name a CTextLabel.
    wxString Label(int id) const {
        return static_cast<CTextLabel*>(panel->FindWindow(id))->GetLabel();
    }
    // dynamic_cast gives null when the window under this id is of another type, rather than a
    // mistyped pointer.
    template <class T>
    T* Ctrl(int id) const {
        return dynamic_cast<T*>(panel->FindWindow(id));
    }
    // A cell value committed by its editor, as the grid reports it.
    void Commit(short column, int line, const wxString& text) {
        // The value is stored first so that the update event finds it in the cell, as after a real
        // edit.
        grid->SetValue(column, line, text);
        SendGrid(OV_GRID_UPDATE, column, line);
    }
    void SendGrid(wxEventType type, short column, int line) {
        // The event carries the grid's id and goes to the grid's own handler, the route an event
        // raised by the grid takes to reach the panel; column -1 is used for whole-line events.
        OVGridEvent event(type, ID_KOB_GRID);
        event.SetEventObject(grid);
        event.column = column;
        event.line = line;
        grid->GetEventHandler()->ProcessEvent(event);
    }
    void SendCommand(wxEventType type, int id) {
        // Processed by the control's own handler, so the panel reacts as it does to a user's click
        // or choice; a control must exist under this id.
        wxCommandEvent event(type, id);
        event.SetEventObject(panel->FindWindow(id));
        panel->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }
    static bool HasGroup(const wxString& group) { return wxConfigBase::Get()->HasGroup(group); }

    wxFrame* frame = nullptr;
    KobPanel* panel = nullptr;
    OVGrid* grid = nullptr;
};

// Layouts 0 to 3 have six, seven, five and six columns, and only 0 and 2 show the postage field
// and its label; numbers outside 0..3 leave the grid without columns.
TEST_F(KobPanelTest, EachLayoutBuildsItsColumnsAndPostageField) {
    struct Expect {
        long formato;
        std::vector<const char*> captions;
        bool postage;
    };
    const Expect layouts[] = {
        {0, {"Quantità", "Codice", "Descrizione", "Unità", "Sconto", "Importo"}, true},
        {1, {"Posizione", "Codice", "Descrizione", "u.m.", "Quantità", "Unità", "Importo"}, false},
        {2, {"Quantità", "Codice", "Descrizione", "Unità", "Importo"}, true},
        {3, {"Quantità", "Codice", "Descrizione", "Unità", "Sconto", "Importo"}, false},
    };
    for (const Expect& e : layouts) {
        SCOPED_TRACE(e.formato);
        // A line is added first, so the check below proves that a new layout clears it.
        grid->InsertLine(-1);
        Layout(e.formato);
        ASSERT_EQ(static_cast<short>(e.captions.size()), grid->GetColumn());
        EXPECT_EQ(0, grid->GetLine());  // lines do not survive a new layout
        for (short c = 0; c < grid->GetColumn(); ++c) {
            EXPECT_EQ(e.captions[c], Utf8(grid->Data().Column(c)->name));
        }
        // The amount is the last column in every layout, so its index follows from the count: 5,
        // 6, 4 and 5.
        const short amount = grid->GetColumn() - 1;
        EXPECT_EQ(0x54, grid->GetColumnStyle(amount));
        EXPECT_EQ(0x804, grid->GetColumnStyle(0));
        // The column captioned Unità is at index 5 in layout 1 and at 3 in the others.
        EXPECT_EQ(0x414, grid->GetColumnStyle(e.formato == 1 ? 5 : 3));
        EXPECT_EQ(e.postage, panel->FindWindow(ID_KOB_PORTO)->IsShown());
        EXPECT_EQ(e.postage, panel->FindWindow(ID_KOB_PORTO_LABEL)->IsShown());
        // The same layout without computing gives the amount column another style.
        Layout(e.formato, false);
        EXPECT_EQ(0x14, grid->GetColumnStyle(amount));
    }
    for (long formato : {-1L, 4L}) {
        Layout(formato);
        EXPECT_EQ(0, grid->GetColumn());
    }
}

// Widths are stored per layout under /KobPanelT followed by FORMATO + 1, one Column_ entry per
// column index, so layout 2 reads KobPanelT3. A width missing there falls back to the column's
// default, 300 for column 2 of layout 0.
TEST_F(KobPanelTest, ColumnWidthsAreKeptPerLayout) {
    wxConfigBase::Get()->Write(L"/KobPanelT3/Column_2", 150L);
    Layout(2);
    EXPECT_EQ(150, grid->GetColumnSize(2));
    Layout(0);
    EXPECT_EQ(300, grid->GetColumnSize(2));

    grid->SetColumnSize(1, 99);
    // SaveProfile(0) writes one entry for each of the six columns of layout 0, Column_0 to
    // Column_5, default widths included, and none beyond.
    panel->SaveProfile(0);
    EXPECT_EQ(99, wxConfigBase::Get()->ReadLong(L"/KobPanelT1/Column_1", 0));
    EXPECT_EQ(80, wxConfigBase::Get()->ReadLong(L"/KobPanelT1/Column_5", 0));
    EXPECT_FALSE(wxConfigBase::Get()->HasEntry(L"/KobPanelT1/Column_6"));
    // Layout 1 falls back to its own default of 120 for column 1, not the 99 saved for layout 0.
    Layout(1);
    EXPECT_EQ(120, grid->GetColumnSize(1));  // T2 does not use the widths of T1

    // The destructor saves the current layout; without a layout it writes nothing.
    grid->SetColumnSize(6, 77);
    // The panel's destructor runs only during Yield, and it is that destructor that writes
    // KobPanelT2.
    frame->Destroy();
    kobtest::Yield();
    EXPECT_EQ(77, wxConfigBase::Get()->ReadLong(L"/KobPanelT2/Column_6", 0));

    // The configuration is emptied so that a group found afterwards could only come from the panel
    // below, which is destroyed without a layout ever being set.
    kobtest::ResetConfig();
    frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
    panel = new KobPanel(frame, 1);
    frame->Destroy();
    kobtest::Yield();
    for (const wchar_t* g : {L"/KobPanelT1", L"/KobPanelT2", L"/KobPanelT3", L"/KobPanelT4"}) {
        EXPECT_FALSE(HasGroup(g)) << g;
    }
    frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");  // for TearDown
}

// One T1 line in the grid's own formats, with texts that must survive.
const char kT1Body[] =
    "2A\n0\n4\n3\n0\nABC\n2\nViti 'inox' \\ a\ttab\n0\n10.00\n0\n10\n0\n27.00\n"
    "0\n0\n0\n\n1\nÜ\n0\nZürich €\n0\n-5.50\n0\n\n0\n-5.50\n";

// A record of layout 0 with every field the page shows. kT1Body holds two lines of 14
// newline-ended fields, 2 + 2 × 6 for the six columns; the tests read its first field as the line
// parameter (2A, 0x2A) and its third as the font style of column 0. NCLIENTE and NKOB are both 26,
// which the page shows as 00001A.
KobPanelData Document() {
    KobPanelData d;
    d.FORMATO = 0;
    d.CALCOLA = true;
    d.NCLIENTE = 26;
    d.RIFLINK = 1;
    d.NKOB = 26;
    d.RIF = 4;
    d.IVA = 7.7;
    d.CATEGORIA = 2;
    d.INFO = L"Rif. 'A'";
    d.CONCERNE = L"Lavori a Zürich";
    d.DEF = L"Spett.";
    d.CLIENTE = L"Müller SA";
    d.DEDICA = L"c/o X";
    d.VIA = L"Via Lago 1";
    d.LOCALITA = L"6900 Lugano";
    d.SCONTO = 10;
    d.PORTO = 5;
    d.TIPOPAG = L"30 giorni netto";
    d.DATA = wxDateTime(15, wxDateTime::Mar, 2024);
    d.CONTENUTO = wxString::FromUTF8(kT1Body);
    return d;
}

// The type choice gets item data 3 and 4, so RIF 4 selects the second entry; the payment choice
// gets one term, and the record's term is not among its items.
TEST_F(KobPanelTest, ShowingTheRecordFillsTheControlsAndLeavesTheModifiedFlag) {
    Layout(0);
    panel->m_Data = Document();
    wxChoice* types = Ctrl<wxChoice>(ID_KOB_TIPO);
    types->Append(L"Offerta", new KobChoiceData(3));
    types->Append(L"Fattura", new KobChoiceData(4));
    wxChoice* terms = Ctrl<wxChoice>(ID_KOB_PAGAMENTO);
    terms->Append(L"Contanti", new KobChoiceData(0));

    // Showing the record once with the flag clear and once with it set proves that it is neither
    // set nor cleared. The second pass also proves that the missing payment term is not added
    // again.
    for (bool modified : {false, true}) {
        panel->m_bModified = modified;
        panel->UpdateData(true);
        // Events queued while the controls are filled are handled before the flag is read.
        kobtest::Yield();
        EXPECT_EQ(modified, panel->m_bModified);
    }
    EXPECT_EQ(1, types->GetSelection());
    EXPECT_EQ(4, panel->m_Data.RIF);
    EXPECT_EQ("00001A", Utf8(Label(ID_KOB_NCLIENTE)));
    EXPECT_EQ("01.00001A", Utf8(Label(ID_KOB_NUMERO)));
    EXPECT_EQ(2, Ctrl<wxChoice>(ID_KOB_CATEGORIA)->GetSelection());
    EXPECT_EQ("Rif. 'A'", Utf8(Ctrl<wxTextCtrl>(ID_KOB_INFO)->GetValue()));
    EXPECT_EQ("Lavori a Zürich", Utf8(Ctrl<wxTextCtrl>(ID_KOB_CONCERNE)->GetValue()));
    EXPECT_EQ("Müller SA", Utf8(Label(ID_KOB_CLIENTE)));
    EXPECT_EQ("6900 Lugano", Utf8(Label(ID_KOB_LOCALITA)));
    EXPECT_EQ("7.70", Utf8(Label(ID_KOB_IVA)));
    EXPECT_EQ("", Utf8(Label(ID_KOB_ACCONTO)));
    EXPECT_EQ(10.0, Ctrl<CNumberCtrl>(ID_KOB_SCONTO)->GetDouble());
    EXPECT_EQ(5.0, Ctrl<CNumberCtrl>(ID_KOB_PORTO)->GetDouble());
    EXPECT_EQ(wxDateTime(15, wxDateTime::Mar, 2024),
              Ctrl<wxDatePickerCtrl>(ID_KOB_DATA)->GetValue());
    // A payment term that no item has is added (carrying no days) and selected, once.
    ASSERT_EQ(2u, terms->GetCount());
    EXPECT_EQ(1, terms->GetSelection());
    EXPECT_EQ("30 giorni netto", Utf8(terms->GetString(1)));

    // The lines, and the totals: 27.00 - 5.50 = 21.50, less 10 % = 19.35, VAT 7.7 % 1.49,
    // total 19.35 + 1.49 + 5 = 25.84 -> 25.85 in francs.
    ASSERT_EQ(2, grid->GetLine());
    EXPECT_EQ(0x2A, grid->GetLineParam(0));
    EXPECT_EQ(4, grid->GetFontStyle(0, 0));
    EXPECT_EQ("Viti 'inox' \\ a\ttab", Utf8(grid->GetValue(2, 0)));
    EXPECT_EQ("Zürich €", Utf8(grid->GetValue(2, 1)));
    EXPECT_EQ("-5.50", Utf8(grid->GetValue(5, 1)));
    EXPECT_EQ("19.35", Utf8(Label(ID_KOB_SOMMA)));
    EXPECT_EQ("1.49", Utf8(Label(ID_KOB_IVACASH)));
    EXPECT_EQ("25.85", Utf8(Label(ID_KOB_TOTALE)));
    EXPECT_EQ("25.85", Utf8(Label(ID_KOB_DAPAGARE)));
    // m_Data.SOMMA holds 21.50, the sum before the discount, while the label shows 19.35 after it;
    // comparing in whole cents through llround avoids comparing doubles.
    EXPECT_EQ(2150, std::llround(panel->m_Data.SOMMA * 100));
    EXPECT_EQ(2585, std::llround(panel->m_Data.TOTALE * 100));

    // Taken back, the body is the same text, byte for byte.
    panel->m_Data.CONTENUTO.clear();
    // Clearing CONTENUTO first makes sure the body compared below is rebuilt from the grid.
    panel->UpdateData(false);
    EXPECT_EQ(kT1Body, Utf8(panel->m_Data.CONTENUTO));
    EXPECT_EQ("30 giorni netto", Utf8(panel->m_Data.TIPOPAG));
    EXPECT_EQ(2, panel->m_Data.CATEGORIA);
    EXPECT_EQ(10.0, panel->m_Data.SCONTO);
    EXPECT_EQ(wxDateTime(15, wxDateTime::Mar, 2024), panel->m_Data.DATA);

    // Choosing the added term keeps TERMINE; choosing one with days sets it; both modify.
    panel->m_Data.TERMINE = 30;
    panel->m_bModified = false;
    SendCommand(wxEVT_CHOICE, ID_KOB_PAGAMENTO);
    EXPECT_EQ(30, panel->m_Data.TERMINE);
    EXPECT_TRUE(panel->m_bModified);
    terms->SetSelection(0);
    SendCommand(wxEVT_CHOICE, ID_KOB_PAGAMENTO);
    EXPECT_EQ(0, panel->m_Data.TERMINE);
    EXPECT_EQ("Contanti", Utf8(panel->m_Data.TIPOPAG));
    // With no term selected, TIPOPAG becomes empty and the document is still marked modified.
    terms->SetSelection(wxNOT_FOUND);
    panel->m_bModified = false;
    SendCommand(wxEVT_CHOICE, ID_KOB_PAGAMENTO);
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ("", Utf8(panel->m_Data.TIPOPAG));
}

// RIF 9 is not among the type choice's items (it has none here), so showing the record zeroes RIF
// and NKOB, empties the number label and enables the choice again.
TEST_F(KobPanelTest, RecordWithoutItsTypeInTheChoiceLosesTypeAndNumber) {
    Layout(2);
    panel->m_Data.FORMATO = 2;
    panel->m_Data.RIF = 9;
    panel->m_Data.NKOB = 26;
    Ctrl<wxChoice>(ID_KOB_TIPO)->Disable();
    panel->UpdateData(true);
    EXPECT_EQ(0, panel->m_Data.RIF);
    EXPECT_EQ(0, panel->m_Data.NKOB);
    EXPECT_TRUE(Ctrl<wxChoice>(ID_KOB_TIPO)->IsEnabled());
    EXPECT_EQ("", Utf8(Label(ID_KOB_NUMERO)));
    // An empty body shows one line to type in.
    EXPECT_EQ(1, grid->GetLine());
    EXPECT_FALSE(panel->m_bModified);
}

TEST_F(KobPanelTest, NotYetUnloadedArticleLinesAreColoured) {
    const wxColour brown(164, 92, 0);
    for (bool scarico : {true, false}) {
        Layout(2);
        panel->m_Data.SCARICO = scarico;
        panel->m_Data.CONTENUTO =
            wxS("2A\n0\n0\n1\n0\n\n0\n\n0\n\n0\n\n"
                "2A\n1\n0\n1\n0\n\n0\n\n0\n\n0\n\n"
                "0\n0\n0\n1\n0\n\n0\n\n0\n\n0\n\n");
        panel->UpdateData(true);
        ASSERT_EQ(3, grid->GetLine());
        EXPECT_EQ(scarico, grid->Data().GetColor(2, 0) == brown);
        EXPECT_NE(brown, grid->Data().GetColor(2, 1));
        EXPECT_NE(brown, grid->Data().GetColor(2, 2));
    }
}

// Starts from the empty record shown in layout 0, which must not be marked modified.
TEST_F(KobPanelTest, UserEditsMarkTheDocumentModified) {
    Layout(0);
    panel->UpdateData(true);
    ASSERT_FALSE(panel->m_bModified);

    // SetValue raises a text event, as typing does, and each of the four fields must set the flag
    // through it.
    for (int id : {ID_KOB_INFO, ID_KOB_CONCERNE, ID_KOB_SCONTO, ID_KOB_PORTO}) {
        panel->m_bModified = false;
        Ctrl<wxTextCtrl>(id)->SetValue(L"12");  // as typing does: a text event
        EXPECT_TRUE(panel->m_bModified) << id;
    }
    // ChangeValue empties discount and postage without an event, so neither counts in the totals
    // that follow.
    Ctrl<wxTextCtrl>(ID_KOB_SCONTO)->ChangeValue(wxString());
    Ctrl<wxTextCtrl>(ID_KOB_PORTO)->ChangeValue(wxString());
    // Typing alone does not recompute: the totals follow when the field is left.
    Commit(3, 0, L"100");
    EXPECT_EQ("100.00", Utf8(Label(ID_KOB_TOTALE)));
    Ctrl<wxTextCtrl>(ID_KOB_SCONTO)->SetValue(L"10");
    EXPECT_EQ("100.00", Utf8(Label(ID_KOB_TOTALE)));
    // The kill-focus event is what makes the page read the discount: 100 less 10 % gives 90.00,
    // and m_Data.SCONTO takes 10.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, ID_KOB_SCONTO);
    lost.SetEventObject(panel->FindWindow(ID_KOB_SCONTO));
    panel->FindWindow(ID_KOB_SCONTO)->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ("90.00", Utf8(Label(ID_KOB_TOTALE)));
    EXPECT_EQ(10.0, panel->m_Data.SCONTO);

    panel->m_bModified = false;
    Ctrl<wxCheckBox>(ID_KOB_IVAINCL)->SetValue(true);
    SendCommand(wxEVT_CHECKBOX, ID_KOB_IVAINCL);
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_TRUE(panel->m_Data.IVAINCL);

    panel->m_bModified = false;
    Ctrl<wxChoice>(ID_KOB_CATEGORIA)->SetSelection(3);
    SendCommand(wxEVT_CHOICE, ID_KOB_CATEGORIA);
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ(3, panel->m_Data.CATEGORIA);

    panel->m_bModified = false;
    // OV_GRID_CHANGE alone, with no new value, marks the document modified.
    SendGrid(OV_GRID_CHANGE, 2, 0);
    EXPECT_TRUE(panel->m_bModified);

    panel->m_bModified = false;
    grid->InsertLine(-1);
    grid->SetValue(3, 1, L"5");
    // Announcing the new line with price 5 recomputes: (100 + 5) less 10 % = 94.50.
    SendGrid(OV_GRID_LINE, -1, 1);
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ("94.50", Utf8(Label(ID_KOB_TOTALE)));
    // Each line of layout 0 writes 14 newlines into CONTENUTO, so 28 of them mean two lines.
    EXPECT_EQ(2u, static_cast<size_t>(panel->m_Data.CONTENUTO.Freq('\n')) / 14);
}

// Lines typed into each layout: quantity, price and (T1, T4) discount; euro and francs.
TEST_F(KobPanelTest, DocumentsTypedInEveryLayoutGetTheirTotals) {
    // Column indices differ per layout (discount -1 where the layout has none). Per the expected
    // values, VALUTA 0 rounds to 0.05 and VALUTA 1 keeps cents. Layout 3 in euro: 3 × 10.03 =
    // 30.09, less 10 % = 27.081 -> 27.08; plus 2.52 gives 29.60; VAT 8.1 % = 2.3976 -> 2.40; total
    // 32.00.
    struct Case {
        long formato;
        long valuta;
        short qty, price, discount, amount;
        const char* amount0;  // amount of line 0
        const char* somma;
        const char* iva;
        const char* totale;
    };
    // Line 0: 3 x 10.03 (less 10 % where there is a discount); line 1: 1 x 2.52, no quantity.
    const Case cases[] = {
        {0, 0, 0, 3, 4, 5, "27.10", "29.60", "2.40", "32.00"},  // 27.081 -> 27.10; 2.52 -> 2.50
        {1, 0, 4, 5, -1, 6, "30.10", "32.60", "2.64", "35.25"},
        {2, 1, 0, 3, -1, 4, "30.09", "32.61", "2.64", "35.25"},
        {3, 1, 0, 3, 4, 5, "27.08", "29.60", "2.40", "32.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formato);
        // Empty clears the record left by the previous case, and UpdateData then shows one empty
        // line to type into.
        panel->m_Data.Empty();
        panel->m_Data.VALUTA = c.valuta;
        panel->m_Data.IVA = 8.1;
        Layout(c.formato);
        panel->UpdateData(true);
        ASSERT_EQ(1, grid->GetLine());
        Commit(c.qty, 0, L"3");
        Commit(c.price, 0, L"10.03");
        if (c.discount >= 0) Commit(c.discount, 0, L"10");
        grid->InsertLine(-1);
        // The inserted line is announced as the grid does before its price is committed.
        SendGrid(OV_GRID_LINE, -1, 1);
        Commit(c.price, 1, L"2.52");
        EXPECT_EQ(c.amount0, Utf8(grid->GetValue(c.amount, 0)));
        EXPECT_EQ(c.somma, Utf8(Label(ID_KOB_SOMMA)));
        EXPECT_EQ(c.iva, Utf8(Label(ID_KOB_IVACASH)));
        EXPECT_EQ(c.totale, Utf8(Label(ID_KOB_TOTALE)));
        EXPECT_TRUE(panel->m_bModified);
        // The body has 2 + 2 × columns newlines per line; with two lines that is 28 in layout 0,
        // 32 in layout 1 and 24 in layout 2.
        EXPECT_EQ(static_cast<size_t>(2 * (2 + 2 * grid->GetColumn())),
                  static_cast<size_t>(panel->m_Data.CONTENUTO.Freq('\n')));
        // The body holds the amounts shown.
        EXPECT_NE(wxString::npos, panel->m_Data.CONTENUTO.find(wxString(c.amount0) + "\n"));
    }
}

TEST_F(KobPanelTest, ACodeIsPricedFromTheWarehouse) {
    Layout(0);
    // With SCARICO set, the priced article line turns brown, as checked below.
    panel->m_Data.SCARICO = true;
    panel->UpdateData(true);
    // The quantity is committed before the code, so the price that is found is multiplied by 2 at
    // once.
    Commit(0, 0, L"2");
    panel->m_bModified = false;
    // The code typed in lower case is found as ABC-1, and the line parameter becomes the article's
    // RIF 42, written into the body as 2A. Price: 10.04 plus the 50 % of CAT_0 = 15.06, rounded to
    // 15.05 in francs; 2 × 15.05 = 30.10.
    Commit(1, 0, L"abc-1");
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ(42, grid->GetLineParam(0));
    EXPECT_EQ("ABC-1", Utf8(grid->GetValue(1, 0)));
    EXPECT_EQ("Viti inox", Utf8(grid->GetValue(2, 0)));
    EXPECT_EQ("15.05", Utf8(grid->GetValue(3, 0)));  // 10.04 + 50 %, rounded
    EXPECT_EQ("30.10", Utf8(grid->GetValue(5, 0)));
    EXPECT_EQ("30.10", Utf8(Label(ID_KOB_TOTALE)));
    EXPECT_EQ(wxColour(164, 92, 0), grid->Data().GetColor(2, 0));
    EXPECT_NE(wxString::npos, panel->m_Data.CONTENUTO.find(wxS("2A\n0\n")));

    // List price with a percentage: the discount column in T1.
    grid->InsertLine(-1);
    Commit(1, 1, L"lst");
    EXPECT_EQ("20.03", Utf8(grid->GetValue(3, 1)));
    EXPECT_EQ("10", Utf8(grid->GetValue(4, 1)));
    EXPECT_EQ("18.05", Utf8(grid->GetValue(5, 1)));  // 20.03 less 10 % = 18.027, rounded
}

TEST_F(KobPanelTest, UnknownCodesAndFailuresLeaveAFreeLine) {
    Layout(1);
    panel->UpdateData(true);
    Commit(2, 0, L"Lavoro a regia");
    Commit(5, 0, L"80");
    panel->m_bModified = false;
    // m_bCodeBar is set beforehand to show that an unknown code clears it.
    panel->m_bCodeBar = true;
    // NOPE matches no article: the text stays as typed, the line parameter stays 0, and the
    // description and the amount of 80 are kept.
    Commit(1, 0, L"NOPE");
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_FALSE(panel->m_bCodeBar);
    EXPECT_EQ(0, grid->GetLineParam(0));
    EXPECT_EQ("Lavoro a regia", Utf8(grid->GetValue(2, 0)));
    EXPECT_EQ("NOPE", Utf8(grid->GetValue(1, 0)));
    EXPECT_EQ("80.00", Utf8(Label(ID_KOB_TOTALE)));

    // answers collects the message boxes shown while it lives; the scratch database lacks the
    // schema, so the article query fails.
    kobtest::ModalAnswers answers;
    kobtest::ScratchDatabase bare;
    m_pSQL = bare.Handle();
    panel->m_bModified = false;
    Commit(1, 0, L"abc-1");
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ("Brenvik", Utf8(answers.Seen()[0].caption));
    // The usual database message with what the server said.
    EXPECT_TRUE(answers.Seen()[0].message.StartsWith(
        L"Impossibile eseguire l'operazione sul database!\n\n"))
        << answers.Seen()[0].message;
    EXPECT_NE(answers.Seen()[0].message.Find(L"does not exist"), wxNOT_FOUND);
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
    // The failed lookup still marks the document modified and leaves the line as it was.
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ("Lavoro a regia", Utf8(grid->GetValue(2, 0)));
    EXPECT_EQ("80.00", Utf8(Label(ID_KOB_TOTALE)));
    // Restored before bare is destroyed at the end of the test.
    m_pSQL = kobtest::Db().Handle();
}

// Layout 3 without computing: the typed amount of 99.95 is kept, although it is not 2 × 10; it is
// written to the body, and no total is shown or stored.
TEST_F(KobPanelTest, DocumentsThatDoNotComputeKeepTypedAmounts) {
    Layout(3, false);
    panel->UpdateData(true);
    Commit(0, 0, L"2");
    Commit(3, 0, L"10");
    Commit(5, 0, L"99.95");
    EXPECT_EQ("99.95", Utf8(grid->GetValue(5, 0)));
    EXPECT_EQ("", Utf8(Label(ID_KOB_TOTALE)));
    EXPECT_EQ(0.0, panel->m_Data.TOTALE);
    EXPECT_NE(wxString::npos, panel->m_Data.CONTENUTO.find(wxS("99.95\n")));
}

// Typing into a number field of the page and leaving it, as the user does.
void TypeAndLeave(wxWindow* field, const wchar_t* text) {
    // SetValue raises the text event, and the kill-focus event after it makes the field take and
    // check the value, as leaving it does.
    dynamic_cast<wxTextCtrl*>(field)->SetValue(text);
    wxFocusEvent lost(wxEVT_KILL_FOCUS, field->GetId());
    lost.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(lost);
}

TEST_F(KobPanelTest, DiscountFieldShowsWhatTheTotalsUseAndRefusesOutsideZeroToHundred) {
    Layout(0);
    panel->m_Data.VALUTA = 1;
    panel->UpdateData(true);
    // 2 × 3310.00 in euro (VALUTA 1) gives 6620.00 to the cent.
    Commit(0, 0, L"2");
    Commit(3, 0, L"3310.00");
    ASSERT_EQ("6620.00", Utf8(Label(ID_KOB_TOTALE)));
    wxWindow* sconto = panel->FindWindow(ID_KOB_SCONTO);

    struct Case {
        const wchar_t* typed;
        bool taken;
        const char* shown;  // the field after leaving it
        const char* total;
    };
    // The cases run in order, each starting from the previous one. A refused value leaves SCONTO
    // as it was, and the field shows that value again: "100.00" after 100 was taken, empty after 0
    // was taken.
    const Case cases[] = {
        {L"10", true, "10.00", "5958.00"},
        {L"2.125", true, "2.13", "6478.99"},  // 6620 - 141.006: the field's 2.13, not 2.125
        {L"100", true, "100.00", "0.00"},
        {L"11040", false, "100.00", "0.00"},
        {L"100.01", false, "100.00", "0.00"},
        {L"0", true, "", "6620.00"},
        {L"150", false, "", "6620.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.typed));
        const double before = panel->m_Data.SCONTO;
        kobtest::ModalAnswers answers;
        TypeAndLeave(sconto, c.typed);
        EXPECT_EQ(c.shown, Utf8(Ctrl<wxTextCtrl>(ID_KOB_SCONTO)->GetValue()));
        EXPECT_EQ(c.total, Utf8(Label(ID_KOB_TOTALE)));
        // When a value is taken, SCONTO equals the shown text, so 2.125 is stored as the rounded
        // 2.13.
        EXPECT_EQ(c.taken ? CNumberCtrl::StrToDouble(c.shown) : before, panel->m_Data.SCONTO);
        if (c.taken) {
            EXPECT_TRUE(answers.Seen().empty());
        } else {
            ASSERT_EQ(1u, answers.Seen().size());
            EXPECT_EQ("Lo sconto deve essere compreso tra 0 e 100%!",
                      Utf8(answers.Seen()[0].message));
            EXPECT_TRUE(answers.Seen()[0].style & wxICON_WARNING);
        }
    }
}

TEST_F(KobPanelTest, AmountsBeyondWholeCentsAreRefusedWithAMessage) {
    Layout(0);
    panel->m_Data.VALUTA = 1;
    panel->UpdateData(true);
    // 999999 × 10.00 = 9999990.00, the total the two refusals below must leave in place.
    Commit(0, 0, L"999999");
    Commit(3, 0, L"10.00");
    ASSERT_EQ("9999990.00", Utf8(Label(ID_KOB_TOTALE)));
    {
        // 999999 x 99999999999999 is about 10^20: more cents than 64 bits hold.
        kobtest::ModalAnswers answers;
        Commit(3, 0, L"99999999999999");
        ASSERT_EQ(1u, answers.Seen().size());
        EXPECT_EQ("Importo troppo grande: il valore non é stato accettato!",
                  Utf8(answers.Seen()[0].message));
        EXPECT_EQ("10.00", Utf8(grid->GetValue(3, 0)));
        EXPECT_EQ("9999990.00", Utf8(Label(ID_KOB_TOTALE)));
        EXPECT_EQ(9999990.0, panel->m_Data.TOTALE);
        EXPECT_NE(wxString::npos, panel->m_Data.CONTENUTO.find(wxS("\n10.00\n")));
    }
    {
        // A large price within the bound is counted to the cent, never as 0.
        kobtest::ModalAnswers answers;
        // 1 × 9999999999999.99 is 999999999999999 cents, well within 64 bits.
        Commit(0, 0, L"1");
        Commit(3, 0, L"9999999999999.99");
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_EQ("9999999999999.99", Utf8(Label(ID_KOB_TOTALE)));
        EXPECT_EQ(9999999999999.99, panel->m_Data.TOTALE);
    }
    {
        // A price that a double no longer holds to the centime is refused, also where the line
        // amount it makes would lie within the bound.
        kobtest::ModalAnswers answers;
        // 99999999999999.99 is about 10^16 cents, beyond the integers a double holds exactly. With
        // quantity 0.01 the line would come to about 10^12, yet the price is still refused and the
        // grid keeps the previous one.
        Commit(0, 0, L"0.01");
        Commit(3, 0, L"99999999999999.99");
        ASSERT_EQ(1u, answers.Seen().size());
        EXPECT_EQ("Importo troppo grande: il valore non é stato accettato!",
                  Utf8(answers.Seen()[0].message));
        EXPECT_EQ("9999999999999.99", Utf8(grid->GetValue(3, 0)));
    }
}

}  // namespace
