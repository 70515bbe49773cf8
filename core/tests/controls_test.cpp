#include <gtest/gtest.h>
#include <locale.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menuitem.h>
#include <wx/print.h>
#include <wx/timer.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "numberctrl.h"
#include "testwx.h"
#include "textlabel.h"
#include "uilocale.h"
#include "yield.h"

namespace {

// A hidden frame that owns the controls of one test.
class ControlsTest : public testing::Test {
protected:
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "Prova"); }
    void TearDown() override {
        m_frame->Destroy();
        kobtest::Yield();
    }
    CNumberCtrl* NewNumber() {
        return new CNumberCtrl(m_frame, 6000, "", wxDefaultPosition, wxSize(60, -1));
    }
    wxFrame* m_frame = nullptr;
};

// Sends one typed character to the field, with the modifiers held (wxMOD_...); true when the field
// lets it through.
bool Passes(CNumberCtrl* ctrl, int key, int modifiers = wxMOD_NONE) {
    wxKeyEvent ev(wxEVT_CHAR);
    ev.m_keyCode = key;
    // The key codes of keys without a character lie from WXK_START to below 0x1000; a character
    // beyond (U+2019) is its own code.
    ev.m_uniChar = key < WXK_START || key >= 0x1000 ? key : 0;
    ev.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    ev.SetAltDown((modifiers & wxMOD_ALT) != 0);
    ev.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    ev.SetMetaDown((modifiers & wxMOD_META) != 0);
    ev.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(ev);
    return ev.GetSkipped();
}

TEST_F(ControlsTest, NumberFieldShowsZeroAsEmpty) {
    CNumberCtrl* n = NewNumber();
    n->SetLong(0);
    EXPECT_EQ(n->GetValue(), "");
    EXPECT_EQ(n->GetLong(), 0);
    EXPECT_EQ(n->GetDouble(), 0.0);
    n->SetDouble(-0.0);
    EXPECT_EQ(n->GetValue(), "");
    // The switches govern typing only.
    n->SetLong(-5);
    EXPECT_EQ(n->GetValue(), "-5");
    EXPECT_EQ(n->GetLong(), -5);
    // The whole text must be a number of the kind asked for.
    n->ChangeValue("12.5");
    EXPECT_EQ(n->GetLong(), 0);
    EXPECT_EQ(n->GetDouble(), 12.5);
    // Read as a person writes it; a text that is no number is worth 0 and said to be none.
    n->ChangeValue("1'234,5");
    EXPECT_EQ(n->GetDouble(), 1234.5);
    EXPECT_EQ(n->GetLong(), 0);
    n->ChangeValue("1'234");
    EXPECT_EQ(n->GetLong(), 1234);
    n->ChangeValue("3.5x");
    EXPECT_EQ(n->GetDouble(), 0.0);
    n->m_bFloat = true;
    EXPECT_FALSE(n->HoldsNumber());
    n->ChangeValue(" ");
    EXPECT_TRUE(n->HoldsNumber());
    n->SetFloatPrecision(3);
    EXPECT_EQ(n->m_strFormat, "%.3lf");
    n->SetDouble(2.5);
    EXPECT_EQ(n->GetValue(), "2.500");
    EXPECT_EQ(CNumberCtrl::DoubleToStr(0.0, 2), "0.00");
    EXPECT_EQ(CNumberCtrl::StrToDouble("-0.25"), -0.25);
    EXPECT_EQ(CNumberCtrl::StrToDouble(""), 0.0);
}

TEST_F(ControlsTest, NumberFieldReplacesTextOnlyWhenItChanges) {
    CNumberCtrl* n = NewNumber();
    n->m_bFloat = true;
    int changes = 0;
    n->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });
    n->SetDouble(1.5);
    n->SetDouble(1.5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(n->GetValue(), "1.50");
    n->SetLong(0);
    n->SetLong(0);
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, NumberFieldReformatsOnFocusLoss) {
    CNumberCtrl* n = NewNumber();
    struct Case {
        bool decimal;
        const char* typed;
        const char* shown;
    };
    // Decimals beyond the format are rounded half away from zero on the number as typed (2.675
    // is held as 2.67499... in binary). A number written with thousands grouped or a decimal comma
    // is shown as the field writes numbers; a text that is no number stays as it is, never
    // emptied.
    const Case cases[] = {{false, "007", "7"},
                          {false, "12.5", "12.5"},
                          {false, "0", ""},
                          {false, "+12", "+12"},
                          {false, " 12", "12"},
                          {false, "-", "-"},
                          {false, "1'234", "1234"},
                          {false, "1,5", "1,5"},
                          {true, "1.5", "1.50"},
                          {true, "0.00", ""},
                          {true, "abc", "abc"},
                          {true, "-3", "-3.00"},
                          {true, "2.675", "2.68"},
                          {true, "1.005", "1.01"},
                          {true, "-0.125", "-0.13"},
                          {true, "0.004", "0.00"},
                          {true, "12,50", "12.50"},
                          {true, "1'234.5", "1234.50"},
                          {true, "1,234.50", "1,234.50"},
                          {true, "0x1A", "0x1A"},
                          {true, "  ", ""}};
    for (const Case& c : cases) {
        n->m_bFloat = c.decimal;
        n->ChangeValue(c.typed);
        wxFocusEvent ev(wxEVT_KILL_FOCUS, n->GetId());
        ev.SetEventObject(n);
        n->GetEventHandler()->ProcessEvent(ev);
        EXPECT_EQ(n->GetValue(), c.shown) << c.typed;
        EXPECT_TRUE(ev.GetSkipped()) << "the field's own focus handling must run";
    }
    n->SetFloatPrecision(3);
    n->SetDouble(1.2345);
    EXPECT_EQ(n->GetValue(), "1.235");
    EXPECT_EQ(CNumberCtrl::DoubleToStr(2.675, 2), "2.68");
}

// A dialog's check on "Conferma" refuses the first number field whose text is no number, naming
// it by its label (a field without one by the text alone), before any bound; the text stays.
TEST_F(ControlsTest, ADialogRefusesAFieldHoldingNoNumberNamingIt) {
    CNumberCtrl* copies = NewNumber();
    copies->SetBound(kSmallintBound, L"Copie");
    CNumberCtrl* amount = NewNumber();
    amount->m_bFloat = true;
    amount->SetFieldLabel(L"Importo");
    CNumberCtrl* unnamed = NewNumber();
    unnamed->m_bFloat = true;
    const struct {
        const char* copies;
        const char* amount;
        const char* unnamed;
        const wchar_t* refusal;  // null: none
    } cases[] = {
        {"12,5", "1,234.50", "",
         L"Attenzione! \"12,5\" nel campo \"Copie\" non \u00e9 un numero "
         L"valido.\nScrivere il numero come 1234 oppure 1'234."},
        {"1", "x", "",
         L"Attenzione! \"x\" nel campo \"Importo\" non \u00e9 un numero valido."
         L"\nScrivere il numero come 1234.50 oppure 1'234,50."},
        {"40'000", "", "", L"Il campo \"Copie\" deve essere compreso tra -32768 e 32767!"},
        // Beyond 64 bits, still a number beyond the bound.
        {"12345678901234567890", "", "",
         L"Il campo \"Copie\" deve essere compreso tra -32768 e 32767!"},
        {"", "", "1e5",
         L"Attenzione! \"1e5\" non \u00e9 un numero valido.\nScrivere il numero "
         L"come 1234.50 oppure 1'234,50."},
        {"32'767", "1'234,50", " 7 ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copies + std::string("|") + c.amount + "|" + c.unnamed);
        copies->ChangeValue(c.copies);
        amount->ChangeValue(c.amount);
        unnamed->ChangeValue(c.unnamed);
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        EXPECT_EQ(RefuseNumberBeyondBound(m_frame), c.refusal != nullptr);
        if (c.refusal) {
            ASSERT_EQ(answers.Seen().size(), 1u);
            EXPECT_EQ(answers.Seen()[0].message, wxString(c.refusal));
        } else {
            EXPECT_TRUE(answers.Seen().empty());
        }
        EXPECT_EQ(copies->GetValue(), c.copies);
        EXPECT_EQ(amount->GetValue(), c.amount);
    }
}

// Of the characters typed only those of a number as a person writes it reach the field, in a
// whole-number field too: the decimal point and comma (a decimal typed there is refused, never
// read as a number ten or a hundred times larger) and the thousands separators (an apostrophe,
// the typographic one, blanks); shortcuts and the keys that type no character go on as in any
// text field.
TEST_F(ControlsTest, NumberFieldLetsOnlyNumberCharactersThrough) {
    CNumberCtrl* n = NewNumber();
    for (int key : std::initializer_list<int>{
             WXK_BACK,     WXK_TAB,    WXK_DELETE, WXK_LEFT, WXK_RIGHT, WXK_HOME,
             WXK_END,      WXK_RETURN, WXK_ESCAPE, WXK_UP,   WXK_DOWN,  WXK_PAGEUP,
             WXK_PAGEDOWN, WXK_F1,     int('0'),   int('5'), int('9'),  int('.'),
             int(','),     int('\''),  0x2019,     int(' '), 0xA0,      0x202F})
        EXPECT_TRUE(Passes(n, key)) << key;
    for (int key : std::initializer_list<int>{int('a'), int('+'), int('-'), int(';'), int('`'),
                                              int('_'), 0xE9 /* e acute */, 0x2212})
        EXPECT_FALSE(Passes(n, key)) << key;
    EXPECT_TRUE(Passes(n, 'v', wxMOD_CONTROL));
    EXPECT_TRUE(Passes(n, 's', wxMOD_CONTROL));

    // Decimal point: once, wherever the caret is.
    n->m_bFloat = true;
    n->ChangeValue("35");
    EXPECT_TRUE(Passes(n, '.'));
    n->ChangeValue("3.5");
    n->SetInsertionPoint(0);
    EXPECT_FALSE(Passes(n, '.'));
    n->SetInsertionPointEnd();
    EXPECT_FALSE(Passes(n, '.'));

    // Minus: only in front; typed elsewhere it moves the caret to the front.
    n->m_bNegative = true;
    n->ChangeValue("");
    EXPECT_TRUE(Passes(n, '-'));
    n->ChangeValue("12");
    n->SetInsertionPointEnd();
    EXPECT_FALSE(Passes(n, '-'));
    EXPECT_EQ(n->GetInsertionPoint(), 0);
    EXPECT_EQ(n->GetValue(), "12");
    EXPECT_TRUE(Passes(n, '-'));
    n->ChangeValue("-12");
    n->SetInsertionPoint(0);
    EXPECT_FALSE(Passes(n, '-'));
}

// A field's limit measures the number it would hold without its marks, for keys as for pastes:
// the thousands separators and the decimal comma take no more room than the number's plain form,
// so "1'234,5" fits a field of 6 and the next digit does not; the toolkit's own limit, which
// counts every character, never cuts a text given to the field.
TEST_F(ControlsTest, NumberFieldMeasuresItsLimitOnTheNumberWithoutItsMarks) {
    CNumberCtrl* n = NewNumber();
    n->m_bFloat = true;
    n->m_bNegative = true;
    n->SetMaxLength(6);
    const struct {
        const char* text;  // the caret at its end
        int key;
        bool passes;
    } cases[] = {
        {"1'234,", '5', true},   {"1'234", ',', true},    {"123'456", '\'', true},
        {"1'234,5", '6', false}, {"123'456", '7', false}, {"-1'234,", '5', false},
        {"", '-', true},         {"12'345", '.', true},
    };
    for (const auto& c : cases) {
        n->ChangeValue(wxString::FromUTF8(c.text));
        n->SetInsertionPointEnd();
        EXPECT_EQ(Passes(n, c.key), c.passes) << c.text << " " << char(c.key);
    }
    n->SetValue("1'234,56");
    EXPECT_EQ(n->GetValue(), "1'234,56");
    // Text written in at the caret (as a drop of text does) is held to the limit too, whole.
    n->ChangeValue("1'23");
    n->SetInsertionPointEnd();
    n->WriteText("4,5");
    EXPECT_EQ(n->GetValue(), "1'234,5");
    n->WriteText("6");
    EXPECT_EQ(n->GetValue(), "1'234,5");
}

// A typed character replaces the selection, so the point and the minus are judged on the text
// without it: "-5" typed over a selected "12" or ".75" over a selected ".50" goes in as typed,
// never as "512" or "1275".
TEST_F(ControlsTest, NumberFieldJudgesTheSignAndPointWithoutTheSelection) {
    struct Case {
        const char* text;
        long from, to;
        int key;
        bool passes;
        long caret;  // after the key, -1 when not looked at
    };
    const Case cases[] = {
        {"12.50", 2, 5, '.', true, -1},   // the point selected goes
        {"12.50", 0, 2, '.', false, -1},  // the point not selected stays
        {"12", 0, 2, '-', true, -1},      // everything selected: the sign goes in front
        {"-12", 0, 1, '-', true, -1},     // the sign selected is typed again
        {"-12", 0, 2, '-', true, -1},
        {"-12", 1, 3, '-', false, 0},  // still a sign in front: the caret goes to it
        {"12", 1, 2, '-', false, 0},   // not in front: the caret goes there
    };
    CNumberCtrl* n = NewNumber();
    n->m_bFloat = true;
    n->m_bNegative = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.from);
        n->ChangeValue(c.text);
        n->SetSelection(c.from, c.to);
        EXPECT_EQ(Passes(n, c.key), c.passes) << char(c.key);
        EXPECT_EQ(n->GetValue(), c.text);
        if (c.caret >= 0) EXPECT_EQ(n->GetInsertionPoint(), c.caret);
    }
}

// A character typed with Shift or AltGr is a character like any other: capitals and symbols stay
// out, a digit typed with Shift (as on a French keyboard) goes in. The widget library reports
// AltGr as Ctrl and Alt held together; Ctrl, Alt or Meta alone make a shortcut, which goes on, and
// so does a key that types no character, with Shift or AltGr held.
TEST_F(ControlsTest, NumberFieldFiltersCharactersTypedWithShiftOrAltGr) {
    CNumberCtrl* n = NewNumber();
    n->m_bFloat = true;
    n->m_bNegative = true;
    const struct {
        int key;
        int modifiers;
        bool passes;
    } cases[] = {
        {'+', wxMOD_SHIFT, false},     {'*', wxMOD_SHIFT, false},
        {'%', wxMOD_SHIFT, false},     {':', wxMOD_SHIFT, false},
        {'E', wxMOD_SHIFT, false},     {'_', wxMOD_SHIFT, false},
        {'7', wxMOD_SHIFT, true},      {'.', wxMOD_SHIFT, true},
        {'@', wxMOD_ALTGR, false},     {'#', wxMOD_ALTGR, false},
        {'|', wxMOD_ALTGR, false},     {'7', wxMOD_ALTGR, true},
        {'2', wxMOD_CONTROL, true},    {'2', wxMOD_ALT, true},
        {'2', wxMOD_META, true},       {'+', wxMOD_ALT | wxMOD_SHIFT, true},
        {1, wxMOD_CONTROL, true},      {WXK_LEFT, wxMOD_SHIFT, true},
        {WXK_HOME, wxMOD_SHIFT, true}, {WXK_END, wxMOD_ALTGR, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Passes(n, c.key, c.modifiers), c.passes) << c.key << " with " << c.modifiers;
    // The minus sign typed with Shift follows its own rule: the caret goes to the front first.
    n->ChangeValue("12");
    n->SetInsertionPointEnd();
    EXPECT_FALSE(Passes(n, '-', wxMOD_SHIFT));
    EXPECT_EQ(n->GetInsertionPoint(), 0);
    EXPECT_TRUE(Passes(n, '-', wxMOD_SHIFT));
}

// Numbers keep their decimal point under the Italian locales, whatever the process's numeric
// format (Italy writes a decimal comma).
TEST_F(ControlsTest, NumberFieldUsesDecimalPointUnderItalianLocales) {
    const std::string before = setlocale(LC_ALL, nullptr);
    for (int lang : {int(wxLANGUAGE_ITALIAN_SWISS), int(wxLANGUAGE_ITALIAN)}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(wxLocale::IsAvailable(lang)) << "the test command generates this locale";
        std::unique_ptr<wxLocale> locale(new wxLocale(lang, wxLOCALE_LOAD_DEFAULT));
        ASSERT_TRUE(locale->IsOk());
        if (lang == wxLANGUAGE_ITALIAN) {
            ASSERT_EQ(wxString::Format("%.1f", 1.5), "1,5") << "the locale's own format";
        }
        CNumberCtrl* n = NewNumber();
        n->m_bFloat = true;
        n->SetDouble(1234.5);
        EXPECT_EQ(n->GetValue(), "1234.50");
        n->ChangeValue("3.25");
        EXPECT_EQ(n->GetDouble(), 3.25);
        // A decimal comma is read whatever the locale; with a point beside it, it is no number.
        n->ChangeValue("3,25");
        EXPECT_EQ(n->GetDouble(), 3.25);
        n->ChangeValue("1.234,5");
        EXPECT_EQ(n->GetDouble(), 0.0);
        EXPECT_EQ(CNumberCtrl::DoubleToStr(-0.5, 3), "-0.500");
        n->Destroy();
    }
    setlocale(LC_ALL, before.c_str());
}

// Sets the language variables of the process for one case and puts the old ones back.
class LanguageEnvironment {
public:
    explicit LanguageEnvironment(const std::map<std::string, std::string>& values) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            unsetenv(name);
        }
        for (const auto& [k, v] : values) setenv(k.c_str(), v.c_str(), 1);
        m_locale = setlocale(LC_ALL, nullptr);
    }
    ~LanguageEnvironment() {
        for (const auto& [k, v] : m_saved) {
            if (v)
                setenv(k.c_str(), v->c_str(), 1);
            else
                unsetenv(k.c_str());
        }
        setlocale(LC_ALL, m_locale.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
    std::string m_locale;
};

TEST(InterfaceLocale, UnknownLanguageFallsBackToItalianSwissAfterOneItalianMessage) {
    LanguageEnvironment env(std::map<std::string, std::string>{{"LANG", "it_CH.UTF-8"}});
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    int used = -1;
    // No locale for this language is generated on the test machine.
    std::unique_ptr<wxLocale> locale(CreateInterfaceLocale(wxLANGUAGE_ZULU, used));
    ASSERT_TRUE(locale);
    EXPECT_EQ(used, wxLANGUAGE_ITALIAN_SWISS);
    EXPECT_EQ(locale->GetLanguage(), wxLANGUAGE_ITALIAN_SWISS);
    EXPECT_TRUE(locale->IsOk());
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, "Info");
    EXPECT_EQ(answers.Seen()[0].message,
              L"La lingua selezionata non \u00e8 supportata dal sistema.\n"
              L"Provate a installare il supporto per questa lingua.");
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_INFORMATION);

    answers.Clear();
    std::unique_ptr<wxLocale> swiss(CreateInterfaceLocale(wxLANGUAGE_ITALIAN_SWISS, used));
    EXPECT_EQ(used, wxLANGUAGE_ITALIAN_SWISS);
    EXPECT_TRUE(answers.Seen().empty());
    swiss.reset();
    locale.reset();
}

// The system's language: a desktop that names none gets Italian (Swiss) without a box; one the
// user named and the system provides is used as it is; one it cannot provide gets the box.
TEST(InterfaceLocale, SystemLanguageWithAndWithoutALanguageOfTheUser) {
    struct Case {
        std::map<std::string, std::string> env;
        bool userLanguage;
        int used;
        size_t boxes;
    };
    const Case cases[] = {
        {{}, false, wxLANGUAGE_ITALIAN_SWISS, 0},
        {{{"LANG", "C"}}, false, wxLANGUAGE_ITALIAN_SWISS, 0},
        {{{"LANG", "C.UTF-8"}}, false, wxLANGUAGE_ITALIAN_SWISS, 0},
        {{{"LANG", "POSIX"}}, false, wxLANGUAGE_ITALIAN_SWISS, 0},
        {{{"LANG", ""}, {"LC_ALL", "C.utf8"}}, false, wxLANGUAGE_ITALIAN_SWISS, 0},
        {{{"LANG", "it_CH.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, false, wxLANGUAGE_ITALIAN_SWISS, 0},
        {{{"LANG", "it_CH.UTF-8"}}, true, wxLANGUAGE_DEFAULT, 0},
        {{{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "it_CH.UTF-8"}}, true, wxLANGUAGE_ITALIAN_SWISS, 0},
        {{{"LANG", "zu_ZA.UTF-8"}}, true, wxLANGUAGE_ITALIAN_SWISS, 1},
    };
    for (const Case& c : cases) {
        std::string described;
        for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
        SCOPED_TRACE(described);
        LanguageEnvironment env(c.env);
        EXPECT_EQ(UserHasLanguage(), c.userLanguage);
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        int used = -1;
        std::unique_ptr<wxLocale> locale(CreateInterfaceLocale(wxLANGUAGE_DEFAULT, used));
        ASSERT_TRUE(locale);
        EXPECT_TRUE(locale->IsOk());
        EXPECT_EQ(used, c.used);
        ASSERT_EQ(answers.Seen().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(answers.Seen()[0].message, KOB_LANGUAGE_UNSUPPORTED);
        }
        // Italian either way, and the library's own texts with it.
        EXPECT_TRUE(locale->GetCanonicalName().StartsWith("it"));
        EXPECT_EQ(wxGetTranslation("Close"), "Chiudi");
    }
}

// One empty page, for the preview below.
class BlankPrintout : public wxPrintout {
public:
    BlankPrintout() : wxPrintout("Prova") {}
    bool OnPrintPage(int) override { return true; }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *maxPage = *from = *to = 1;
    }
};

// The library's own windows speak the interface's language on a desktop that names none.
TEST(InterfaceLocale, PreviewAndLibraryTextsAreItalian) {
    LanguageEnvironment env(std::map<std::string, std::string>{{"LANG", "C.UTF-8"}});
    kobtest::ModalAnswers answers;
    int used = -1;
    std::unique_ptr<wxLocale> locale(CreateInterfaceLocale(wxLANGUAGE_DEFAULT, used));
    ASSERT_TRUE(locale->IsOk());
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(wxGetTranslation("Files (%s)"), "File (%s)");
    EXPECT_EQ(wxGetTranslation("Page %d of %d"), "Pagina %d di %d");

    auto* preview = new wxPrintPreview(new BlankPrintout, new BlankPrintout);
    ASSERT_TRUE(preview->IsOk());
    auto* frame = new wxPreviewFrame(preview, nullptr, "Anteprima");
    frame->Initialize();
    wxWindow* close = frame->FindWindow(wxID_PREVIEW_CLOSE);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(wxStripMenuCodes(close->GetLabel()), "Chiudi");
    wxWindow* print = frame->FindWindow(wxID_PREVIEW_PRINT);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetToolTipText(), "Stampa");
    frame->Destroy();
    kobtest::Yield();
}

// Text measured and drawn on a memory bitmap in a fixed font.
class TextDrawing : public testing::Test {
protected:
    TextDrawing() : m_bitmap(400, 60, 24) {
        m_dc.SelectObject(m_bitmap);
        m_dc.SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS)));
        m_dc.SetBackground(*wxWHITE_BRUSH);
        m_dc.SetTextForeground(*wxBLACK);
        m_dc.Clear();
    }
    int Width(const wxString& s) { return m_dc.GetTextExtent(s).GetWidth(); }
    // The leftmost and rightmost columns and the top row holding dark pixels (-1 when none).
    void Ink(int& left, int& right, int& top) {
        m_dc.SelectObject(wxNullBitmap);
        wxImage img = m_bitmap.ConvertToImage();
        m_dc.SelectObject(m_bitmap);
        left = right = top = -1;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth(); ++x)
                if (img.GetRed(x, y) < 128) {
                    if (left < 0 || x < left) left = x;
                    if (x > right) right = x;
                    if (top < 0 || y < top) top = y;
                }
    }
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

TEST_F(TextDrawing, FitsTextIntoTheWidth) {
    const wxString text = "Fattura numero 2024";
    const int w = Width(text);
    EXPECT_EQ(CTextLabel::FitText(m_dc, w, text), text);
    const wxString cut = CTextLabel::FitText(m_dc, w - 1, text);
    ASSERT_TRUE(cut.EndsWith("..."));
    EXPECT_LE(Width(cut), w - 1);
    EXPECT_TRUE(text.StartsWith(cut.substr(0, cut.length() - 3)));
    // One more character would not fit.
    const wxString longer = text.substr(0, cut.length() - 3 + 1) + "...";
    EXPECT_GT(Width(longer), w - 1);

    // Narrower than one character plus "...": only dots that stay below the width.
    const int dots = Width("...");
    EXPECT_EQ(CTextLabel::FitText(m_dc, dots + 1, "WWWW"), "...");
    EXPECT_EQ(CTextLabel::FitText(m_dc, dots, "WWWW"), "..");
    EXPECT_EQ(CTextLabel::FitText(m_dc, 0, "WWWW"), "");
    EXPECT_EQ(CTextLabel::FitText(m_dc, 100, ""), "");
}

TEST_F(TextDrawing, AlignsTextByStyle) {
    const wxString text = "Totale";
    const int w = Width(text);
    const int h = m_dc.GetTextExtent(text).GetHeight();
    struct Case {
        long style;
        int expectLeft;  // where the text box starts
        int expectTop;
    };
    const int x0 = 50, width = 300, y0 = 40;
    const Case cases[] = {
        {0, x0, (y0 - h) / 2},
        {wxALIGN_RIGHT, x0 + width - w, (y0 - h) / 2},
        {wxALIGN_CENTRE_HORIZONTAL, x0 + (width - w) / 2, (y0 - h) / 2},
        {wxALIGN_CENTRE_VERTICAL, x0 + (width - w) / 2, (y0 - h) / 2},
        {wxALIGN_BOTTOM, x0, y0 - 30},
        {wxALIGN_BOTTOM | wxALIGN_CENTRE, x0 + (width - w) / 2, y0 - 30},
    };
    for (const Case& c : cases) {
        m_dc.Clear();
        const int y = (c.style & wxALIGN_BOTTOM) ? y0 - 30 : y0;
        CTextLabel::Text(&m_dc, wxPoint(x0, y), width, text, c.style);
        int left, right, top;
        Ink(left, right, top);
        ASSERT_GE(left, 0) << c.style;
        // The ink starts a little inside the text box and ends inside it.
        EXPECT_GE(left, c.expectLeft) << c.style;
        EXPECT_LE(left, c.expectLeft + 3) << c.style;
        EXPECT_LE(right, c.expectLeft + w) << c.style;
        EXPECT_GE(top, c.expectTop) << c.style;
        EXPECT_LE(top, c.expectTop + h / 2) << c.style;
    }
}

TEST_F(ControlsTest, LabelTakesCharacterHeightAndNoInput) {
    auto* label = new CTextLabel(m_frame, 6016, wxDefaultPosition, wxSize(120, 50), wxALIGN_RIGHT);
    EXPECT_EQ(label->GetSize().GetWidth(), 120);
    EXPECT_EQ(label->GetSize().GetHeight(), label->GetCharHeight() + 8);
    EXPECT_FALSE(label->IsEnabled());
    EXPECT_EQ(label->m_nStyle, wxALIGN_RIGHT);
    EXPECT_TRUE(label->HasFlag(wxBORDER_SUNKEN));
    EXPECT_FALSE(label->HasFlag(wxALIGN_RIGHT));
    label->SetLabel(wxString::FromUTF8("Località: Zürich"));
    EXPECT_EQ(label->GetLabel(), wxString::FromUTF8("Località: Zürich"));
    wxWindow* asWindow = label;
    asWindow->SetLabel("1234.50");
    EXPECT_EQ(label->GetLabel(), "1234.50");
}

// Before long work the pending events of the system (repaints, due timers) run, but the user's
// input waits for the work to be done, and no window is disabled meanwhile (disabling and enabling
// a whole frame repaints all of it).
TEST_F(ControlsTest, YieldRunsPendingEventsButHoldsInputBack) {
    m_frame->Show();
    kobtest::Yield();
    bool inside = false, timerRan = false, enabledThen = false, clicked = false,
         clickedInside = false;
    wxTimer timer(m_frame);
    m_frame->Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        timerRan = true;
        enabledThen = m_frame->IsEnabled();
    });
    m_frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        clicked = true;
        clickedInside = inside;
    });
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_BUTTON));
    timer.StartOnce(1);
    wxMilliSleep(30);  // the timer is due before the yield
    inside = true;
    YieldPendingEvents();
    inside = false;
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(enabledThen);
    EXPECT_FALSE(clicked);
    kobtest::Yield();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(clickedInside);
}

}  // namespace
