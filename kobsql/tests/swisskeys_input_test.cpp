// Number fields of the main program typed into on a Swiss keyboard, whose "+", "*", "%", ":" and
// capitals need Shift and whose "@", "#" and "|" need AltGr: those characters stay out of the
// field, the number typed around them is taken, and the keys that select text still work with
// Shift; a shortcut of the main window's menus written with Shift and a digit reaches its command
// and selects nothing. A number typed with a decimal comma or with thousands grouped by an
// apostrophe, as a bill writes it, is read as the same text pasted; one that cannot be read is
// refused naming its field or column. The test program runs on a display of its own with that
// keyboard (own-display.sh).
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <functional>

#include "dlgmagart.h"
#include "dlgpagnew.h"
#include "dlgpagregnew.h"
#include "docseed.h"
#include "fogpanel.h"
#include "framesteps.h"
#include "keyinput.h"
#include "kobids.h"
#include "kobpanel.h"
#include "msgbox.h"
#include "numbertyping.h"
#include "ovgrid.h"
#include "ovgridgeom.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::PressKeys;
using kobtest::PressKeysAndTab;
using kobtest::Wait;
using numbertyping::Member;

// The invoice type 3 with its tables, made once for the tests that store an invoice.
void MakeInvoiceTypeOnce(void* h) {
    static bool made = false;
    if (!made) docseed::MakeType(h, 3, 3, "Fattura");
    made = true;
}

class SwissKeys : public numbertyping::NumberTyping {
protected:
    void SetUp() override {
        NumberTyping::SetUp();
        ASSERT_TRUE(kobtest::SwissKeyboard(sim)) << "the display's keyboard is not Swiss";
    }
    void TearDown() override { CloseFrame(); }

    // The main window, shown, with the invoice doc stored afresh as the only one of type 3 and
    // read into its editor (null when it cannot be read); closed without a question when the test
    // ends.
    KobPanel* OpenStoredInvoice(const docseed::Doc& doc) {
        MakeInvoiceTypeOnce(kobtest::Db().Handle());
        return OpenStored(3, doc);
    }

    // The same with doc stored as the only document of the type (made before).
    KobPanel* OpenStored(long type, const docseed::Doc& doc) {
        void* h = kobtest::Db().Handle();
        kobtest::Exec(h, "delete from " + docseed::Table("DOC", type));
        docseed::MakeDoc(h, type, doc);
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        frame->Show();
        frame->Raise();
        Wait(300);
        KobPanel* editor = frame->m_pKobPanel;
        if (!editor->ReadDocument(type, doc.nkob)) return nullptr;
        Wait();
        return editor;
    }

    // Clicks the cell of the grid in column and line, which opens its editor; the text control
    // typed into, null when none opened.
    wxTextCtrl* ClickCell(OVGrid* grid, int column, int line = 0) {
        const int h = grid->GetFontHeight();
        sim.MouseMove(grid->ClientToScreen(
            wxPoint(grid->ColumnLeft(column) + grid->GetColumnSize(column) / 2 - grid->GetXOffset(),
                    ovgeom::LineTop(h, line, grid->GetYOffset()) + grid->RowHeight() / 2)));
        Wait(50);
        sim.MouseClick();
        Wait();
        return dynamic_cast<wxTextCtrl*>(grid->GetCurrentColWindow());
    }

    // Closes the main window OpenStoredInvoice opened, without a question.
    void CloseFrame() {
        if (!frame) return;
        frame->m_pKobPanel->m_bModified = false;
        frame->m_pFogPanel->m_bModified = false;
        frame->Destroy();
        frame = nullptr;
        Wait();
    }

    wxKobSQLFrame* frame = nullptr;
};

// The keys as PressKeys names them ("^" Shift, "~" AltGr); what a Swiss keyboard types is in the
// comment.
TEST_F(SwissKeys, TheEditorTakesTheNumberTypedAroundShiftedCharacters) {
    TypeIntoEditor(
        {
            {ID_KOB_PORTO, {"12^1", "12.00", 12}, &KobPanelData::PORTO},         // 12+
            {ID_KOB_PORTO, {"1^e5", "15.00", 15}, &KobPanelData::PORTO},         // 1E5
            {ID_KOB_SCONTO, {"^r^t10", "10.00", 10}, &KobPanelData::SCONTO},     // RT10
            {ID_KOB_SCONTO, {"~2~35.5~7", "5.50", 5.5}, &KobPanelData::SCONTO},  // @#5.5|
            // =-7_.2:5: the postage takes no minus either
            {ID_KOB_PORTO, {"^0-7^-.2^.5", "7.25", 7.25}, &KobPanelData::PORTO},
        },
        PressKeysAndTab);
}

TEST_F(SwissKeys, DialogFieldsTakeTheNumberTypedAroundShiftedCharacters) {
    {
        SCOPED_TRACE("payment: a decimal amount that may be negative");
        CDlgPagRegNew dlg(nullptr);
        dlg.VALUTA = 0;
        TypeInto<CDlgPagRegNew>(dlg,
                                {{6002,
                                  {"-1^32^.^5.5^-", "-12.50", -12.5},  // -1*2:%.5_
                                  Member(&CDlgPagRegNew::IMPORTO)}},
                                PressKeysAndTab);
    }
    {
        SCOPED_TRACE("payment term: whole days");
        CDlgPagNew dlg(nullptr);
        TypeInto<CDlgPagNew>(dlg,
                             {{6000,
                               {"^g3^06^5~7", "36", 36},  // G3=6%|
                               Member(&CDlgPagNew::TERMINE)}},
                             PressKeysAndTab);
    }
}

// Shift+Left and Ctrl+A select, and the next digit replaces the selection.
TEST_F(SwissKeys, SelectionKeysWorkInANumberField) {
    KobPanel* editor = OpenEditor();
    auto* porto = dynamic_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_PORTO));
    ASSERT_NE(porto, nullptr);
    kobtest::ClickOn(sim, porto);
    PressKeys(sim, "123");
    sim.Char(WXK_LEFT, wxMOD_SHIFT);
    sim.Char(WXK_LEFT, wxMOD_SHIFT);
    Wait();
    EXPECT_EQ(porto->GetStringSelection().utf8_string(), "23");
    PressKeys(sim, "4");
    Wait();
    EXPECT_EQ(porto->GetValue().utf8_string(), "14");

    sim.Char('a', wxMOD_CONTROL);
    Wait();
    EXPECT_EQ(porto->GetStringSelection().utf8_string(), "14");
    PressKeys(sim, "9");
    sim.Char(WXK_TAB);
    Wait();
    EXPECT_EQ(porto->GetValue().utf8_string(), "9.00");
    EXPECT_DOUBLE_EQ(editor->m_Data.PORTO, 9);
    CloseEditor(editor);
}

// The numeric cells of the editor's lines filter the same characters: a cell typed into on the
// Swiss keyboard and committed with Return keeps only the number.
TEST_F(SwissKeys, TheEditorsNumericCellsTakeTheNumberTypedAroundShiftedCharacters) {
    KobPanel* editor = OpenEditor();
    OVGrid* grid = editor->Grid();
    const struct {
        int column;
        const char* keys;  // what a Swiss keyboard types is in the comment
        const char* shown;
    } cells[] = {
        {0, "1~2^12~3", "12"},       // quantity: 1@+2#
        {3, "4^.5.5~7^e", "45.50"},  // price: 4:5.5|E
        {4, "~21^30^5", "10"},       // discount: @1*0%
    };
    kobtest::ModalAnswers answers;
    for (const auto& c : cells) {
        SCOPED_TRACE(c.keys);
        ClickCell(grid, c.column);
        PressKeys(sim, c.keys);
        sim.Char(WXK_RETURN);
        Wait();
        EXPECT_EQ(grid->GetValue(c.column, 0).utf8_string(), c.shown);
    }
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    CloseEditor(editor);
}

// A payment amount typed with a decimal comma or with thousands grouped, as a bill writes it, and
// the stock of an article with its thousands grouped: each is the number it says, never a hundred
// times that.
TEST_F(SwissKeys, DialogFieldsReadADecimalCommaAndGroupedThousands) {
    {
        SCOPED_TRACE("payment amount");
        CDlgPagRegNew dlg(nullptr);
        dlg.VALUTA = 0;
        TypeInto<CDlgPagRegNew>(
            dlg, {{6002, {"-1'234,50", "-1234.50", -1234.5}, Member(&CDlgPagRegNew::IMPORTO)}},
            PressKeysAndTab);
        TypeInto<CDlgPagRegNew>(dlg,
                                {{6002, {"25,50", "25.50", 25.5}, Member(&CDlgPagRegNew::IMPORTO)}},
                                PressKeysAndTab);
    }
    {
        SCOPED_TRACE("stock of an article, a whole number grouped");
        CDlgMagArt dlg(nullptr);
        TypeInto<CDlgMagArt>(dlg, {{6011, {"1'250", "1250", 1250}, Member(&CDlgMagArt::QTA)}},
                             PressKeysAndTab);
    }
}

// A number typed that the reading of a written number cannot take (a point and a comma together,
// groups that are not thousands, a decimal in a whole-number field of three digits at most) stays
// in its field as typed and "Conferma" refuses it naming the field, rather than taking the digits
// alone.
TEST_F(SwissKeys, ADialogRefusesATypedNumberItCannotReadNamingTheField) {
    const wxString decimal = L"Scrivere il numero come 1234.50 oppure 1'234,50.";
    const wxString whole = L"Scrivere il numero come 1234 oppure 1'234.";
    const struct {
        const char* keys;
        const char* kept;
        bool payment;  // the payment amount, else the days of a payment term (a whole number)
        wxString refusal;
    } cases[] = {
        {"1,234.50", "1,234.50", true,
         L"Attenzione! \"1,234.50\" nel campo \"Importo\" non \u00e9 un numero valido.\n" +
             decimal},
        {"12'34", "12'34", true,
         L"Attenzione! \"12'34\" nel campo \"Importo\" non \u00e9 un numero valido.\n" + decimal},
        {"1,5", "1,5", false,
         L"Attenzione! \"1,5\" nel campo \"Giorni per avviso termine di pagamento\" non "
         L"\u00e9 un numero valido.\n" +
             whole},
        {"3.5", "3.5", false,
         L"Attenzione! \"3.5\" nel campo \"Giorni per avviso termine di pagamento\" non "
         L"\u00e9 un numero valido.\n" +
             whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        if (c.payment) {
            CDlgPagRegNew dlg(nullptr);
            dlg.VALUTA = 0;
            dlg.RIFCNT = 1;
            EXPECT_EQ(EnterAndConfirm(
                          6002, c.keys, c.kept, PressKeysAndTab, 5100, [](wxDialog*) {},
                          [&] { dlg.ShowModal(); }),
                      c.refusal);
        } else {
            CDlgPagNew dlg(nullptr);
            dlg.TERMINE = 30;
            EXPECT_EQ(EnterAndConfirm(
                          6000, c.keys, c.kept, PressKeysAndTab, 5100, [](wxDialog*) {},
                          [&] { dlg.ShowModal(); }),
                      c.refusal);
            EXPECT_EQ(dlg.TERMINE, 30);
        }
    }
}

// "Allegati" (Ctrl+Shift+7) pressed in a line's description of a stored invoice in the main
// window: on this keyboard Shift+7 is "/", and Ctrl+/ is the text field's own key to select all
// of its text, which the next key typed would replace. The attachments open; the text stays
// unselected, and a key typed next goes after it.
TEST_F(SwissKeys, TheAttachmentsShortcutInACellOpensThemAndSelectsNothing) {
    docseed::Doc doc = docseed::DocNo(41);
    doc.contenuto = "0\\n0\\n0\\n4\\n0\\n\\n0\\nPompa\\n0\\n165.50\\n0\\n\\n0\\n662.00\\n";
    KobPanel* editor = OpenStoredInvoice(doc);
    ASSERT_NE(editor, nullptr);
    wxTextCtrl* cell = ClickCell(editor->Grid(), 2);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetValue(), L"Pompa");

    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    sim.Char('7', wxMOD_CONTROL | wxMOD_SHIFT);
    Wait(300);
    EXPECT_EQ(answers.Seen().size(), 1u);
    if (!answers.Seen().empty()) {
        EXPECT_EQ(answers.Seen()[0].className, L"CDlgAllegati");
    }
    EXPECT_EQ(cell->GetStringSelection(), L"");
    PressKeys(sim, "x");
    Wait();
    EXPECT_EQ(cell->GetValue(), L"Pompax");
}

// Characters typed with AltGr ("@", "#", "€" and "þ") into a stored invoice's "Info" and a line's
// description, and into a letterhead sheet's "Descrizione", in the main window: each goes
// into its field or cell as typed, none is taken for a shortcut written with Ctrl and Alt
// (AltGr+P is no "Stampa tutti"), and Ctrl+S stores them. Ctrl+Alt+P pressed for real still
// reaches "Stampa tutti" from the same field, and leaves it as it was.
TEST_F(SwissKeys, CharactersTypedWithAltGrGoIntoFieldsAndCells) {
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h, "delete from Fogli");
    kobtest::Exec(h,
                  "insert into Fogli (NKOB,NCLIENTE,CLIENTE,INFO,CONTENUTO,DATA) values "
                  "(7,1,'Rossi SA','Lettera','Gentili signori','2024-03-15')");
    docseed::Doc doc = docseed::DocNo(41);
    doc.info = "Consegna";
    doc.contenuto = "0\\n0\\n0\\n4\\n0\\nPMP\\n0\\nPompa\\n0\\n165.50\\n0\\n\\n0\\n662.00\\n";
    KobPanel* editor = OpenStoredInvoice(doc);
    ASSERT_NE(editor, nullptr);
    OVGrid* grid = editor->Grid();
    // "Stampa tutti" is caught before the window acts on it: nothing is printed.
    int printAll = 0;
    frame->Bind(
        wxEVT_MENU, [&printAll](wxCommandEvent&) { ++printAll; }, ID_PRINT_ALL);
    auto* info = dynamic_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_INFO));
    ASSERT_NE(info, nullptr);
    const struct {
        const char* what;
        std::function<wxTextCtrl*()> click;  // clicks the field; the text control typed into
        wxString before;
    } cases[] = {
        {"Info",
         [&] {
             kobtest::ClickOn(sim, info);
             return info;
         },
         L"Consegna"},
        {"the line's description", [&] { return ClickCell(grid, 2); }, L"Pompa"},
    };
    kobtest::ModalAnswers answers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wxTextCtrl* text = c.click();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->GetValue(), c.before);
        sim.Char(WXK_END);
        PressKeys(sim, "~2~3~e~p");  // @#€þ
        Wait();
        EXPECT_EQ(text->GetValue(), c.before + L"@#\u20ac\u00fe");
        EXPECT_EQ(printAll, 0);
        sim.Char('p', wxMOD_CONTROL | wxMOD_ALT);
        Wait();
        EXPECT_EQ(printAll, 1);
        printAll = 0;
        EXPECT_EQ(text->GetValue(), c.before + L"@#\u20ac\u00fe");
        sim.Char(WXK_TAB);
        Wait();
    }
    kobtest::ClickOn(sim, info);
    sim.Char('s', wxMOD_CONTROL);
    Wait(300);
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message << seen.className;
    EXPECT_EQ(kobtest::Scalar(h, "select INFO from DOC_003 where NKOB=41"), "Consegna@#€þ");
    EXPECT_NE(kobtest::Scalar(h, "select CONTENUTO from DOC_003 where NKOB=41").find("Pompa@#€þ"),
              std::string::npos);

    {
        SCOPED_TRACE("the letterhead sheet's Descrizione");
        framesteps::ShowPage(frame, PAGE_FOGLIO);
        FogPanel* sheet = frame->m_pFogPanel;
        ASSERT_TRUE(sheet->ReadDocument(7));
        Wait();
        auto* description = dynamic_cast<wxTextCtrl*>(sheet->FindWindow(6006));
        ASSERT_NE(description, nullptr);
        kobtest::ClickOn(sim, description);
        sim.Char(WXK_END);
        PressKeys(sim, "~2~3~e~p");
        Wait();
        EXPECT_EQ(description->GetValue(), L"Lettera@#\u20ac\u00fe");
        sim.Char('p', wxMOD_CONTROL | wxMOD_ALT);
        Wait();
        EXPECT_EQ(printAll, 1);
        EXPECT_EQ(description->GetValue(), L"Lettera@#\u20ac\u00fe");
        sim.Char('s', wxMOD_CONTROL);
        Wait(300);
        EXPECT_EQ(kobtest::Scalar(h, "select INFO from Fogli where NKOB=7"), "Lettera@#€þ");
    }
}

// The invoice the editor tests type into: 2 "Viti" at 10.00 and 1 "Dadi" at 5.00, a total of
// 25.00, without a discount or postage.
docseed::Doc ScrewsAndNuts() {
    docseed::Doc doc = docseed::DocNo(42);
    doc.totale = 25;
    doc.contenuto =
        "0\\n0\\n0\\n2\\n0\\n\\n0\\nViti\\n0\\n10.00\\n0\\n\\n0\\n20.00\\n"
        "0\\n0\\n0\\n1\\n0\\n\\n0\\nDadi\\n0\\n5.00\\n0\\n\\n0\\n5.00\\n";
    return doc;
}

// Both lines (quantity, price, discount and amount of each), the discount, the postage and the
// total of the invoice 42 as stored.
std::string StoredScrewsAndNuts() {
    std::string cells;
    for (int part : {4, 10, 12, 14, 18, 24, 26, 28})
        cells += "split_part(CONTENUTO,E'\\n'," + std::to_string(part) + ")||'|'||";
    return kobtest::Scalar(kobtest::Db().Handle(),
                           "select " + cells +
                               "SCONTO::numeric(5,2)||'|'||PORTO::numeric(12,2)||'|'||"
                               "TOTALE::numeric(12,2) from DOC_003 where NKOB=42");
}

// A stored invoice's prices, a quantity, a line discount, "Sconto" and "Porto" typed with a decimal
// comma or with thousands grouped by an apostrophe, as a bill writes them: each is read as the same
// text pasted is, shown as its column or field writes it and priced into the lines and the total;
// Ctrl+S stores them without a message. Line 1: 2 x 12.50 less 2.5 % = 24.375, 24.40 rounded to 5
// centimes; line 2: 1.5 x 1234.50 = 1851.75; 1876.15 less 2.5 % = 1829.25, with 1000.50 postage
// 2829.75.
TEST_F(SwissKeys, TheEditorStoresNumbersTypedAsABillWritesThem) {
    KobPanel* editor = OpenStoredInvoice(ScrewsAndNuts());
    ASSERT_NE(editor, nullptr);
    OVGrid* grid = editor->Grid();
    const struct {
        const char* what;
        int column;  // a cell of the line, or -1 for the field
        int line;
        int field;
        const char* keys;
        const char* shown;  // once left with Tab
    } cases[] = {
        {"price of line 1", 3, 0, 0, "12,50", "12.50"},
        {"price of line 2", 3, 1, 0, "1'234,50", "1234.50"},
        {"quantity of line 2", 0, 1, 0, "1,5", "1.5"},
        {"discount of line 1", 4, 0, 0, "2,5", "2.5"},
        {"Sconto", -1, 0, ID_KOB_SCONTO, "2,5", "2.50"},
        {"Porto", -1, 0, ID_KOB_PORTO, "1'000,50", "1000.50"},
    };
    kobtest::ModalAnswers answers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.column >= 0) {
            ASSERT_NE(ClickCell(grid, c.column, c.line), nullptr);
            PressKeys(sim, c.keys);
            sim.Char(WXK_TAB);
            Wait();
            EXPECT_EQ(grid->GetValue(c.column, c.line).utf8_string(), c.shown);
        } else {
            auto* field = dynamic_cast<wxTextCtrl*>(editor->FindWindow(c.field));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(PressKeysAndTab(sim, field, c.keys).utf8_string(), c.shown);
        }
    }
    EXPECT_EQ(grid->GetValue(5, 0).utf8_string(), "24.40");
    EXPECT_EQ(grid->GetValue(5, 1).utf8_string(), "1851.75");
    kobtest::ClickOn(sim, editor->FindWindow(ID_KOB_INFO));
    sim.Char('s', wxMOD_CONTROL);
    Wait(300);
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(StoredScrewsAndNuts(), "2|12.50|2.5|24.40|1.5|1234.50||1851.75|2.50|1000.50|2829.75");
}

// A number typed into a price, a quantity or "Sconto" that the reading of a written number cannot
// take (a point and a comma together, groups that are not thousands) stays as typed and is refused
// as it is left, naming its column or field; Ctrl+S stores nothing of it. The digits alone are
// never taken: "1,234.50" is no price of 1234.50, "12'34" no discount of 1234 %.
TEST_F(SwissKeys, TheEditorRefusesATypedNumberItCannotReadNamingItsColumnOrField) {
    const std::string stored = [] {
        void* h = kobtest::Db().Handle();
        MakeInvoiceTypeOnce(h);
        kobtest::Exec(h, "delete from DOC_003");
        docseed::MakeDoc(h, 3, ScrewsAndNuts());
        return StoredScrewsAndNuts();
    }();
    const struct {
        int column;  // a cell of line 1, or -1 for "Sconto"
        const char* keys;
        const wchar_t* name;  // of the column or field, as the refusal says it
    } cases[] = {
        {3, "1,234.50", L"nella colonna \"Unit\u00e0\""},
        {0, "1'0", L"nella colonna \"Quantit\u00e0\""},
        {-1, "12'34", L"nel campo \"Sconto\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        KobPanel* editor = OpenStoredInvoice(ScrewsAndNuts());
        ASSERT_NE(editor, nullptr);
        OVGrid* grid = editor->Grid();
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        wxString kept;
        if (c.column >= 0) {
            ASSERT_NE(ClickCell(grid, c.column), nullptr);
            PressKeys(sim, c.keys);
            sim.Char(WXK_TAB);
            Wait();
            kept = grid->GetValue(c.column, 0);
        } else {
            kept = PressKeysAndTab(
                sim, dynamic_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_SCONTO)), c.keys);
        }
        EXPECT_EQ(kept.utf8_string(), c.keys);
        ASSERT_EQ(answers.Seen().size(), 1u) << "refused as it is left";
        EXPECT_EQ(answers.Seen()[0].message,
                  L"Attenzione! \"" + wxString::FromUTF8(c.keys) + L"\" " + c.name +
                      L" non \u00e9 un numero valido.\n" +
                      L"Scrivere il numero come 1234.50 oppure 1'234,50.");
        EXPECT_EQ(grid->GetValue(5, 0).utf8_string(), "20.00");

        answers.Clear();
        answers.PushResult(wxID_OK);
        kobtest::ClickOn(sim, editor->FindWindow(ID_KOB_INFO));
        sim.Char('s', wxMOD_CONTROL);
        Wait(300);
        EXPECT_EQ(answers.Seen().size(), 1u) << "the save refuses it";
        EXPECT_EQ(StoredScrewsAndNuts(), stored);
        CloseFrame();
    }
}

// A stored invoice's quantity and a credit note's price typed with their thousands grouped and a
// decimal comma, longer as typed than their columns' limits (6 and 7 characters) but not as the
// numbers they are: every digit is kept, and Ctrl+S stores 1234.5 and 1234.56, as the same texts
// pasted would be (the invoice's line 2: 1234.5 x 5.00 = 6172.50; the credit note's line: 2 x
// 1234.56 = 2469.12, 2469.10 rounded to 5 centimes).
TEST_F(SwissKeys, ANumberTypedWithItsMarksKeepsEveryDigitUpToItsColumnsLimit) {
    {
        SCOPED_TRACE("quantity of line 2 of an invoice");
        KobPanel* editor = OpenStoredInvoice(ScrewsAndNuts());
        ASSERT_NE(editor, nullptr);
        OVGrid* grid = editor->Grid();
        kobtest::ModalAnswers answers;
        wxTextCtrl* cell = ClickCell(grid, 0, 1);
        ASSERT_NE(cell, nullptr);
        PressKeys(sim, "1'234,5");
        Wait();
        EXPECT_EQ(cell->GetValue().utf8_string(), "1'234,5");
        kobtest::ClickOn(sim, editor->FindWindow(ID_KOB_INFO));
        sim.Char('s', wxMOD_CONTROL);
        Wait(300);
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_FALSE(editor->m_bModified);
        EXPECT_EQ(StoredScrewsAndNuts(), "2|10.00||20.00|1234.5|5.00||6172.50|0.00|0.00|6192.50");
        CloseFrame();
    }
    {
        SCOPED_TRACE("price of a credit note");
        void* h = kobtest::Db().Handle();
        static bool made = false;
        if (!made) {
            docseed::Type type;
            type.rif = 9;
            type.riflink = 9;
            type.dicitura = "Nota di credito";
            type.formato = 2;  // the compact layout, whose price takes 7 characters
            docseed::MakeType(h, type);
            made = true;
        }
        docseed::Doc note = docseed::DocNo(43);
        note.totale = 20;
        note.contenuto = "0\\n0\\n0\\n2\\n0\\n\\n0\\nViti\\n0\\n10.00\\n0\\n20.00\\n";
        KobPanel* editor = OpenStored(9, note);
        ASSERT_NE(editor, nullptr);
        kobtest::ModalAnswers answers;
        ASSERT_NE(ClickCell(editor->Grid(), 3), nullptr);
        PressKeys(sim, "1'234,56");
        sim.Char(WXK_TAB);
        Wait();
        EXPECT_EQ(editor->Grid()->GetValue(3, 0).utf8_string(), "1234.56");
        kobtest::ClickOn(sim, editor->FindWindow(ID_KOB_INFO));
        sim.Char('s', wxMOD_CONTROL);
        Wait(300);
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_EQ(kobtest::Scalar(h,
                                  "select split_part(CONTENUTO,E'\\n',10)||'|'||"
                                  "split_part(CONTENUTO,E'\\n',12)||'|'||TOTALE::numeric(12,2) "
                                  "from DOC_009 where NKOB=43"),
                  "1234.56|2469.10|2469.10");
    }
}

// A quantity typed longer than its column holds (6 characters of the number, its marks not
// counted) is refused whole naming the column, never cut to the limit: left with Tab the cell
// keeps the quantity it had, and Ctrl+S with the number still in the cell stores nothing of it.
TEST_F(SwissKeys, ANumberTypedBeyondItsColumnsLimitIsRefusedNamingTheColumn) {
    const std::string stored = [] {
        void* h = kobtest::Db().Handle();
        MakeInvoiceTypeOnce(h);
        kobtest::Exec(h, "delete from DOC_003");
        docseed::MakeDoc(h, 3, ScrewsAndNuts());
        return StoredScrewsAndNuts();
    }();
    for (const char* keys : {"1'234,56", "1234567"}) {
        SCOPED_TRACE(keys);
        const wxString refusal = L"Attenzione! \"" + wxString::FromUTF8(keys) +
                                 L"\" nella colonna \"Quantit\u00e0\" \u00e8 troppo lungo.\n"
                                 L"Scrivere al massimo 6 cifre, contando anche il punto decimale "
                                 L"e il segno meno.";
        KobPanel* editor = OpenStoredInvoice(ScrewsAndNuts());
        ASSERT_NE(editor, nullptr);
        OVGrid* grid = editor->Grid();
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        ASSERT_NE(ClickCell(grid, 0, 1), nullptr);
        PressKeys(sim, keys);
        sim.Char(WXK_TAB);
        Wait();
        ASSERT_EQ(answers.Seen().size(), 1u) << "refused as the cell is left";
        EXPECT_EQ(answers.Seen()[0].message, refusal);
        EXPECT_EQ(grid->GetValue(0, 1).utf8_string(), "1");
        EXPECT_EQ(grid->GetValue(5, 1).utf8_string(), "5.00");

        answers.Clear();
        answers.PushResult(wxID_OK);
        wxTextCtrl* cell = ClickCell(grid, 0, 1);
        ASSERT_NE(cell, nullptr);
        PressKeys(sim, keys);
        Wait();
        EXPECT_EQ(cell->GetValue(), wxString::FromUTF8(keys));
        sim.Char('s', wxMOD_CONTROL);
        Wait(300);
        ASSERT_EQ(answers.Seen().size(), 1u) << "the save refuses it";
        EXPECT_EQ(answers.Seen()[0].message, KOB_SAVE_FAILED + L"\n\n" + refusal);
        EXPECT_EQ(StoredScrewsAndNuts(), stored);
        EXPECT_EQ(grid->GetValue(0, 1).utf8_string(), "1");
        CloseFrame();
    }
}

// "Porto" takes any amount its column holds, 17 characters as "-9999999999999.99" is written: an
// amount typed with its thousands grouped is longer as typed, and keeps every digit, decimals
// included; Ctrl+S stores it.
TEST_F(SwissKeys, ANumberFieldTypedWithItsMarksKeepsEveryDigit) {
    KobPanel* editor = OpenStoredInvoice(ScrewsAndNuts());
    ASSERT_NE(editor, nullptr);
    auto* porto = dynamic_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_PORTO));
    ASSERT_NE(porto, nullptr);
    kobtest::ModalAnswers answers;
    EXPECT_EQ(PressKeysAndTab(sim, porto, "1'000'000'000'000,50").utf8_string(),
              "1000000000000.50");
    kobtest::ClickOn(sim, editor->FindWindow(ID_KOB_INFO));
    sim.Char('s', wxMOD_CONTROL);
    Wait(300);
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_EQ(kobtest::Scalar(kobtest::Db().Handle(),
                              "select PORTO::numeric(16,2) from DOC_003 where NKOB=42"),
              "1000000000000.50");
}

}  // namespace
