// The account and payment-term dialogs under the test display, on a real server: the account
// properties dialog shows and takes back its members and refuses what its checks refuse (with
// the tooltip on the field); the two lists write, refuse duplicates, keep accounts in use and
// mark the default.
#include <gtest/gtest.h>
#include <wx/bmpcbox.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/popupwin.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "conti.h"
#include "dbconfig.h"
#include "dlgcnt.h"
#include "dlgcntnew.h"
#include "dlgdoc.h"
#include "dlgfiltri.h"
#include "dlgpag.h"
#include "dlgpagnew.h"
#include "doctypes.h"
#include "endedsession.h"
#include "msgbox.h"
#include "schemaprompt.h"
#include "screenink.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "tipopag.h"

using kobtest::Exec;
using kobtest::Scalar;

namespace {

// The message both list dialogs show when a description is empty or already taken; the tests
// compare it exactly, so it must match the dialogs' text character for character.
const char* const kRefused = "Il campo descrizione non puó essere vuoto o dupplicato!";

// Looks a control up by id and casts it to the expected type; EXPECT_NE rather than ASSERT_NE lets
// it be used inside a function that returns a value, so a missing or wrongly typed control fails
// the test with its id and still returns null.
template <class T>
T* Find(wxWindow* dlg, int id) {
    T* w = dynamic_cast<T*>(dlg->FindWindow(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

// The literals in this file carry UTF-8 characters such as "é" and "ü"; converting them explicitly
// keeps the comparison independent of the locale that wxString's narrow-string constructor would
// otherwise use.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// Confirms a properties dialog whose members an answer has set: they go into its controls and
// "Conferma" runs inside its real modal loop, as the user's click does.
template <class Dlg>
int ConfirmShown(Dlg* props) {
    // UpdateData(false) writes the members just set into the controls, so "Conferma" reads those
    // values back rather than the ones the dialog opened with; returning wxID_NONE keeps the modal
    // loop running, so the queued OK press decides what ShowModal returns.
    props->UpdateData(false);
    kobtest::PressLater(props, wxID_OK);
    return wxID_NONE;
}

// The texts of every rich tooltip (a popup window) inside the window's tree.
void TooltipTexts(wxWindow* w, bool inPopup, std::vector<wxString>& out) {
    // Once any ancestor is a popup window, the flag is passed down to every descendant, so a label
    // nested inside a panel of the balloon still counts; starting from a field with false means
    // only popups below that field are searched.
    inPopup = inPopup || dynamic_cast<wxPopupWindow*>(w) != nullptr;
    if (inPopup) {
        if (auto* label = dynamic_cast<wxStaticText*>(w)) out.push_back(label->GetLabel());
    }
    for (wxWindow* child : w->GetChildren()) TooltipTexts(child, inPopup, out);
}

// The comparison is exact, so titles such as "Conto postale " must be given with their trailing
// blank.
bool HasText(const std::vector<wxString>& texts, const wxString& t) {
    for (const wxString& s : texts)
        if (s == t) return true;
    return false;
}

// Shared fixture: the suite setup initializes the schema once on the shared handle m_pSQL, and
// each test then starts from empty Conti and Documenti tables and a reset configuration, so a
// default setting or an account row left by one test cannot make another test's description a
// duplicate or its account appear to be in use.
class AccountDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        m_pSQL = kobtest::Db().Handle();
        AcceptPrompt prompt;
        // InitializeDB receives the prompt object; a false result fails the whole suite at setup.
        ASSERT_TRUE(CDBConfig::InitializeDB(m_pSQL, prompt));
    }
    void SetUp() override {
        Exec(m_pSQL, "delete from Conti");
        Exec(m_pSQL, "delete from Documenti");
        kobtest::ResetConfig();
    }

    // Every member holds a value that differs from its default, so an equality check after a trip
    // through the dialog or the database catches any member that is lost; the names also carry an
    // apostrophe and a backslash, characters that SQL text treats specially. TIPO 1 marks the
    // postal kind, whose nine stored digits "010001628" the dialog shows as "01-162-8".
    static ContoData Full() {
        ContoData d;
        d.NBMP = 7;
        d.CONTO = U("Posta dell'Est");
        d.BANCA = U("PostFinance \\ SA");
        d.BANCALOC = U("Bern");
        d.TITOLARE = U("Brenvik Sagl");
        d.VIA = U("Via Nassa 5");
        d.LOCALITA = U("6900 Lugano");
        d.TIPO = 1;
        d.NSTD = "010001628";
        d.BIC = "POFICHBEXXX";
        d.IBAN = "CH9300762011623852957";
        d.VALUTA = 1;
        return d;
    }

    // Inserts a copy of Full() that differs only in its name and icon; a failed insert is reported
    // by EXPECT_GT, but the non-positive key is still returned to the caller.
    static long Insert(const wxString& name, long nbmp = 0) {
        ContoData d = Full();
        d.CONTO = name;
        d.NBMP = nbmp;
        long rif = InsertConto(d);
        EXPECT_GT(rif, 0);
        return rif;
    }
};

// Types into the properties dialog's fields.
struct Typed {
    // The control id and the UTF-8 text to put into it.
    int id;
    const char* text;
};

void Type(wxDialog* d, std::initializer_list<Typed> fields) {
    // ChangeValue sets the text without sending a text-change event, so nothing reacts until
    // "Conferma" reads the field.
    for (const Typed& f : fields) Find<wxTextCtrl>(d, f.id)->ChangeValue(U(f.text));
}

// Presses "Conferma"; should the dialog stay open, cancels it, so a refusal never hangs a test.
void ConfirmLater(wxDialog* d) {
    // The queued check ends the loop only if the dialog is still modal, so an OK that was accepted
    // is not followed by a second EndModal, while a refusal ends as wxID_CANCEL instead of waiting
    // forever.
    kobtest::PressLater(d, wxID_OK);
    d->CallAfter([d] {
        if (d->IsModal()) d->EndModal(wxID_CANCEL);
    });
}

void SetKind(wxDialog* d, int radioId) {
    // SetValue on a radio button sends no event, so the event is built and processed by hand; the
    // dialog's radio handler is what converts the number field between its kinds, as
    // SwitchingTheKindConvertsTheNumber shows.
    Find<wxRadioButton>(d, radioId)->SetValue(true);
    wxCommandEvent ev(wxEVT_RADIOBUTTON, radioId);
    ev.SetEventObject(d->FindWindow(radioId));
    ev.SetInt(1);
    d->GetEventHandler()->ProcessEvent(ev);
}

TEST_F(AccountDialogs, PropertiesShowTheMembersAndGiveThemBackUnchanged) {
    // Two rounds: the postal account from Full(), and a bank account whose number is kept as
    // typed, whose currency is the second one and whose icon is the last of the 30, index 29.
    const ContoData postal = Full();
    ContoData bank = Full();
    bank.TIPO = 0;
    bank.NSTD = U("12-345-6 conto");
    bank.VALUTA = 2;
    bank.NBMP = 29;
    // As long as its column: shown with its blanks and kept whole.
    bank.IBAN = "IT60X0542811101000000123456";
    for (const ContoData& in : {postal, bank}) {
        CDlgCntNew dlg(nullptr);
        // The dialog derives from ContoData, so this cast assigns only the data part and leaves
        // the window part untouched.
        static_cast<ContoData&>(dlg) = in;
        kobtest::ModalAnswers answers;
        wxString shownNumber, shownIban;
        int shownIcon = -1;
        unsigned iconCount = 0;
        wxString lastIcon;
        bool postalChecked = false, euroChecked = false;
        // The answer reads what the shown controls hold before confirming; because the values
        // travel through the controls, the equality check afterwards proves that display forms
        // such as the grouped IBAN are turned back into the stored forms.
        answers.Push([&](wxDialog* d) {
            shownNumber = Find<wxTextCtrl>(d, 6008)->GetValue();
            shownIban = Find<wxTextCtrl>(d, 6009)->GetValue();
            auto* icons = Find<wxBitmapComboBox>(d, 6001);
            shownIcon = icons->GetSelection();
            iconCount = icons->GetCount();
            // Index 29 is the last of the 30 entries the icon box is expected to hold.
            lastIcon = icons->GetString(29);
            postalChecked = Find<wxRadioButton>(d, 6003)->GetValue();
            euroChecked = Find<wxRadioButton>(d, 6013)->GetValue();
            ConfirmLater(d);
            return wxID_NONE;
        });
        EXPECT_EQ(dlg.ShowModal(), wxID_OK);
        EXPECT_TRUE(static_cast<ContoData&>(dlg) == in) << in.CONTO;
        EXPECT_EQ(shownIcon, in.NBMP);
        EXPECT_EQ(iconCount, 30u);
        EXPECT_EQ(lastIcon, "Immagine 30");
        EXPECT_EQ(postalChecked, in.TIPO == 1);
        EXPECT_EQ(euroChecked, in.VALUTA == 1);
        // For the postal kind, "010001628" is shown as "01-162-8" (prefix 01, middle 000162
        // without its leading zeros, check digit 8), and the 21-character IBAN is split into
        // groups of four with a shorter last group.
        if (in.TIPO == 1) {
            EXPECT_EQ(shownNumber, "01-162-8");
            EXPECT_EQ(shownIban, "CH93 0076 2011 6238 5295 7");
        } else {
            EXPECT_EQ(shownNumber, in.NSTD);
            EXPECT_EQ(shownIban, "IT60 X054 2811 1010 0000 0123 456");
        }
    }
}

TEST_F(AccountDialogs, PropertiesStoreTypedNumbersInTheirCompactForms) {
    CDlgCntNew dlg(nullptr);
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        // The postal kind is chosen first, so the typed "1-162-8" is read as a postal number and
        // padded to "010001628": the prefix to two digits and the middle to six.
        SetKind(d, 6003);
        Type(d, {{6000, "Nuovo conto"},
                 {6004, "Brenvik SA"},
                 {6006, "6900 Lugano"},
                 {6008, "1-162-8"},
                 {6009, "ch93 0076 2011 6238 5295 7"},
                 {6007, "pofichbexxx"}});
        Find<wxBitmapComboBox>(d, 6001)->SetSelection(4);
        // Set without an event: the currency is read from the radio buttons only at "Conferma",
        // and this button is the one the test expects to give VALUTA 2.
        Find<wxRadioButton>(d, 6014)->SetValue(true);
        ConfirmLater(d);
        return wxID_NONE;
    });
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.TIPO, 1);
    EXPECT_EQ(dlg.NSTD, "010001628");
    EXPECT_EQ(dlg.IBAN, "CH9300762011623852957");
    EXPECT_EQ(dlg.BIC, "pofichbexxx");
    EXPECT_EQ(dlg.NBMP, 4);
    EXPECT_EQ(dlg.VALUTA, 2);
    EXPECT_EQ(dlg.CONTO, "Nuovo conto");
}

TEST_F(AccountDialogs, PropertiesRefuseWithATooltipOnTheFieldAndStayOpen) {
    // Each case sets a kind, types into one or more fields and names the field whose balloon must
    // show the given title and text.
    struct Case {
        const char* what;
        int kind;  // radio to set
        std::vector<Typed> fields;
        int field;  // the field the tooltip is shown for
        const char* title;
        const char* text;
    };
    const char* const wrongNumber = "Il numero di conto non é corretto";
    const std::vector<Case> cases = {
        {"postal number with a wrong check digit",
         6003,
         {{6008, "01-162-7"}},
         6008,
         "Conto postale ",
         wrongNumber},
        {"postal number empty", 6003, {{6008, ""}}, 6008, "Conto postale ", wrongNumber},
        {"postal number that is no number",
         6003,
         {{6008, "01-abc-8"}},
         6008,
         "Conto postale ",
         wrongNumber},
        {"IBAN with wrong check digits",
         6002,
         {{6009, "CH93 0076 2011 6238 5295 8"}},
         6009,
         "Numero IBAN",
         wrongNumber},
        {"IBAN longer than its column, typed without blanks",
         6002,
         {{6009, "MT84MALT011000012345MTLCAST001S"}},
         6009,
         "Numero IBAN",
         "Il numero IBAN può contenere al massimo 27 caratteri"},
        {"IBAN too short", 6002, {{6009, "CH9"}}, 6009, "Numero IBAN", wrongNumber},
        {"IBAN with a character that is no letter or digit",
         6002,
         {{6009, "CH93-0076-2011-6238-5295-7"}},
         6009,
         "Numero IBAN",
         wrongNumber},
        {"holder empty",
         6002,
         {{6004, ""}},
         6004,
         "Titolare",
         "Il titolare del conto é obbligatorio"},
        {"holder's place empty",
         6002,
         {{6006, ""}},
         6006,
         "Località",
         "La località del titolare del conto é obbligatoria"},
        {"wrong number and empty holder: the number first",
         6003,
         {{6008, "01-162-9"}, {6004, ""}},
         6008,
         "Conto postale ",
         wrongNumber},
    };
    // Each case starts from a valid Full() account, so the field typed here is the only one that
    // fails, except in the last case, where two fields fail and the number's check is expected to
    // be reported first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDlgCntNew dlg(nullptr);
        static_cast<ContoData&>(dlg) = Full();
        kobtest::ModalAnswers answers;
        int page = -1;
        std::vector<wxString> texts;
        answers.Push([&](wxDialog* d) {
            SetKind(d, c.kind);
            // The fields are typed one at a time, in the order the case lists them.
            for (const Typed& f : c.fields) Type(d, {f});
            // Three steps are queued inside the loop: the press of "Conferma", a look at the
            // notebook page and the balloon once the refusal has been handled, and a cancel that
            // ends the loop, so ShowModal returning wxID_CANCEL shows that the dialog stayed open.
            kobtest::PressLater(d, wxID_OK);
            d->CallAfter([&, d] {
                page = Find<wxNotebook>(d, 5999)->GetSelection();
                TooltipTexts(d->FindWindow(c.field), false, texts);
            });
            kobtest::PressLater(d, wxID_CANCEL);
            return wxID_NONE;
        });
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);  // still open after "Conferma"
        // A refusal is expected to switch the notebook to its second page, where these fields are
        // placed.
        EXPECT_EQ(page, 1);
        EXPECT_TRUE(HasText(texts, U(c.title))) << texts.size();
        EXPECT_TRUE(HasText(texts, U(c.text)));
    }
}

// The balloon of a refusal is read on the display: its title and its text stand out from its
// background (a contrast of at least 3), for a field that takes the focus and one that does not.
TEST_F(AccountDialogs, TheRefusalBalloonCanBeRead) {
    // The IBAN "CH9" is too short to be valid, and an empty holder is refused; the two cases cover
    // a field that takes the focus and one that does not.
    for (const Typed& refused : {Typed{6009, "CH9"}, Typed{6004, ""}}) {
        SCOPED_TRACE(refused.id);
        CDlgCntNew dlg(nullptr);
        static_cast<ContoData&>(dlg) = Full();
        kobtest::ModalAnswers answers;
        std::vector<double> contrasts;
        answers.Push([&](wxDialog* d) {
            SetKind(d, 6002);
            Type(d, {refused});
            kobtest::PressLater(d, wxID_OK);
            d->CallAfter(
                [&, d] { contrasts = kobtest::BalloonContrasts(d->FindWindow(refused.id), 3.0); });
            kobtest::PressLater(d, wxID_CANCEL);
            return wxID_NONE;
        });
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
        // BalloonContrasts is expected to return one value for the title and one for the text; any
        // other count means the balloon was not found as expected.
        ASSERT_EQ(contrasts.size(), 2u);  // title and text
        for (double c : contrasts) EXPECT_GE(c, 3.0);
    }
}

TEST_F(AccountDialogs, PropertiesShowTheNextFailingCheckAfterACorrection) {
    CDlgCntNew dlg(nullptr);
    static_cast<ContoData&>(dlg) = Full();
    kobtest::ModalAnswers answers;
    std::vector<wxString> first, second;
    answers.Push([&](wxDialog* d) {
        // "01-162-9" has a wrong check digit and the holder is empty, so the first "Conferma"
        // refuses the number; the queued step then types "01-162-8", the valid form, so the second
        // "Conferma" moves on to the holder.
        Type(d, {{6008, "01-162-9"}, {6004, ""}});
        kobtest::PressLater(d, wxID_OK);
        d->CallAfter([&, d] {
            TooltipTexts(d->FindWindow(6008), false, first);
            Type(d, {{6008, "01-162-8"}});
        });
        kobtest::PressLater(d, wxID_OK);
        d->CallAfter([&, d] { TooltipTexts(d->FindWindow(6004), false, second); });
        kobtest::PressLater(d, wxID_CANCEL);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(HasText(first, U("Conto postale ")));
    EXPECT_TRUE(HasText(second, U("Il titolare del conto é obbligatorio")));
    // Every "Conferma" takes the fields again, also when a check fails.
    EXPECT_EQ(dlg.NSTD, "010001628");
    EXPECT_EQ(dlg.TITOLARE, "");
}

// Switching to the bank kind turns the display form into the nine stored digits; switching back to
// postal rebuilds the display form from those digits, and text that is not nine digits, such as a
// display form typed while the bank kind is set, leaves the field empty.
TEST_F(AccountDialogs, SwitchingTheKindConvertsTheNumber) {
    CDlgCntNew dlg(nullptr);
    static_cast<ContoData&>(dlg) = Full();
    kobtest::ModalAnswers answers;
    std::vector<wxString> shown;
    answers.Push([&](wxDialog* d) {
        auto* number = Find<wxTextCtrl>(d, 6008);
        shown.push_back(number->GetValue());
        SetKind(d, 6002);  // postal to bank: the nine digits
        shown.push_back(number->GetValue());
        SetKind(d, 6003);  // back to postal: the display form
        shown.push_back(number->GetValue());
        SetKind(d, 6002);
        number->ChangeValue("01-123-4");
        SetKind(d, 6003);  // a display form typed under bank is no number: emptied
        shown.push_back(number->GetValue());
        // Returning wxID_CANCEL here ends the dialog without pressing any button, since only the
        // captured values matter.
        return wxID_CANCEL;
    });
    dlg.ShowModal();
    EXPECT_EQ(shown, (std::vector<wxString>{"01-162-8", "010001628", "01-162-8", ""}));
}

// --- The accounts list -----------------------------------------------------------------------

wxListCtrl* List(CDlgConti& dlg) { return Find<wxListCtrl>(&dlg, 5999); }

// The first-column texts of all rows, in display order.
std::vector<wxString> Texts(wxListCtrl* list) {
    std::vector<wxString> out;
    for (long i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i));
    return out;
}

// A row with no font of its own may return a font that is not valid; IsOk counts that row as not
// bold instead of reading its weight.
bool IsBold(wxListCtrl* list, long i) {
    wxFont f = list->GetItemFont(i);
    return f.IsOk() && f.GetWeight() == wxFONTWEIGHT_BOLD;
}

int BoldCount(wxListCtrl* list) {
    int n = 0;
    // The list dialogs are expected to mark at most one row, the default, so the tests compare
    // this count with 1 or 0.
    for (long i = 0; i < list->GetItemCount(); ++i) n += IsBold(list, i) ? 1 : 0;
    return n;
}

void Press(wxDialog& dlg, int id) {
    // ProcessEvent handles the click synchronously, so the handler, and any modal dialog it opens
    // and its answers, have finished before Press returns.
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(dlg.FindWindow(id));
    dlg.GetEventHandler()->ProcessEvent(ev);
}

void Select(wxListCtrl* list, long i) {
    // The mask limits the change to the selected bit; other rows keep their states.
    list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void Activate(wxDialog& dlg, long i) {
    // The same event a double click on a row sends; it carries the row index and the list's id
    // 5999 and goes to the dialog's handler.
    wxListEvent ev(wxEVT_LIST_ITEM_ACTIVATED, 5999);
    ev.m_itemIndex = i;
    dlg.GetEventHandler()->ProcessEvent(ev);
}

int Image(wxListCtrl* list, long i) {
    // The mask makes GetItem fill in only the image index of the row.
    wxListItem item;
    item.SetId(i);
    item.SetMask(wxLIST_MASK_IMAGE);
    list->GetItem(item);
    return item.GetImage();
}

// Answers the next properties dialog by confirming it with these members.
void ConfirmWith(kobtest::ModalAnswers& answers, const ContoData& data,
                 ContoData* loaded = nullptr) {
    // The answer captures the members by value, so the caller may change its ContoData afterwards;
    // a dialog that is not the properties dialog is cancelled, and when loaded is given it
    // receives the members the dialog opened with before they are overwritten.
    answers.Push([data, loaded](wxDialog* d) {
        auto* props = dynamic_cast<CDlgCntNew*>(d);
        if (!props) return static_cast<int>(wxID_CANCEL);
        if (loaded) *loaded = *props;
        static_cast<ContoData&>(*props) = data;
        return ConfirmShown(props);
    });
}

std::string Count(const std::string& where = "true") {
    // The condition is pasted into the SQL text; the default "true" counts every row.
    return Scalar(m_pSQL, "select count(*) from Conti where " + where);
}

TEST_F(AccountDialogs, ListShowsAccountsByDescriptionWithIconsAndDefaultInBold) {
    // Inserted out of order and with different icons, so the test can check that the list sorts by
    // description (Banca, Cassa, Zürich Post), shows each row's icon, keeps the key in the item
    // data and makes bold only the row whose key the DF_CNT setting holds.
    Insert("Cassa", 2);
    long bank = Insert("Banca", 5);
    Insert(U("Zürich Post"), 9);
    kobtest::Config()->Write("/Settings/DF_CNT", bank);
    CDlgConti dlg(nullptr);
    wxListCtrl* list = List(dlg);
    EXPECT_EQ(Texts(list), (std::vector<wxString>{"Banca", "Cassa", U("Zürich Post")}));
    EXPECT_EQ(Image(list, 0), 5);
    EXPECT_EQ(Image(list, 2), 9);
    EXPECT_EQ(static_cast<long>(list->GetItemData(0)), bank);
    EXPECT_TRUE(IsBold(list, 0));
    EXPECT_EQ(BoldCount(list), 1);
}

TEST_F(AccountDialogs, NewAccountIsWrittenAndListedAtTheTop) {
    Insert("Cassa");
    CDlgConti dlg(nullptr);
    kobtest::ModalAnswers answers;
    ContoData d = Full();
    d.CONTO = "Banca";
    d.NBMP = 12;
    ConfirmWith(answers, d);
    // Only one message is expected here: the properties dialog; any error box would appear in Seen
    // as a second entry.
    Press(dlg, 6000);
    wxListCtrl* list = List(dlg);
    ASSERT_EQ(Texts(list), (std::vector<wxString>{"Banca", "Cassa"}));
    long rif = static_cast<long>(list->GetItemData(0));
    ContoData stored;
    ASSERT_EQ(ReadConto(rif, stored), DbRead::Found);
    EXPECT_TRUE(stored == d);
    EXPECT_EQ(Image(list, 0), 12);
    EXPECT_EQ(answers.Seen().size(), 1u);  // no message

    // Added rows stay at the top until the list is loaded again.
    d.CONTO = "Zeta";
    ConfirmWith(answers, d);
    Press(dlg, 6000);
    EXPECT_EQ(Texts(list), (std::vector<wxString>{"Zeta", "Banca", "Cassa"}));
    CDlgConti again(nullptr);
    // A fresh dialog loads the table again, and the three rows come back sorted.
    EXPECT_EQ(Texts(List(again)), (std::vector<wxString>{"Banca", "Cassa", "Zeta"}));
}

TEST_F(AccountDialogs, NewAccountWithAnEmptyOrDuplicateDescriptionIsRefused) {
    Insert("Banca");
    CDlgConti dlg(nullptr);
    // The description check ignores case, so "BANCA" and "banca" are refused like the empty one;
    // each round answers the properties dialog and then the error message with wxID_OK.
    for (const char* name : {"BANCA", "banca", ""}) {
        kobtest::ModalAnswers answers;
        ContoData d = Full();
        d.CONTO = name;
        ConfirmWith(answers, d);
        answers.PushResult(wxID_OK);
        Press(dlg, 6000);
        ASSERT_EQ(answers.Seen().size(), 2u) << name;
        EXPECT_EQ(answers.Seen()[1].message, U(kRefused));
        EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    }
    // After three refusals the table still holds only "Banca", and the list was not given a row
    // either.
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(List(dlg)->GetItemCount(), 1);
}

TEST_F(AccountDialogs, ChangeKeepsItsOwnDescriptionButNotAnotherOneOrACaseChange) {
    long banca = Insert("Banca", 1);
    Insert("Cassa");
    CDlgConti dlg(nullptr);
    wxListCtrl* list = List(dlg);

    // Without a selection nothing happens.
    {
        kobtest::ModalAnswers answers;
        Press(dlg, 6001);
        Press(dlg, 6002);
        EXPECT_TRUE(answers.Seen().empty());
    }

    Select(list, 0);
    // The change gives the account a new icon and currency but keeps its description, which must
    // not count as a duplicate of itself.
    ContoData loaded, changed = Full();
    changed.CONTO = "Banca";
    changed.NBMP = 3;
    changed.VALUTA = 2;
    {
        kobtest::ModalAnswers answers;
        ConfirmWith(answers, changed, &loaded);
        Press(dlg, 6001);
        EXPECT_EQ(answers.Seen().size(), 1u);
    }
    // The properties dialog opens with the stored members, including the number in its stored
    // nine-digit form.
    EXPECT_EQ(loaded.CONTO, "Banca");
    EXPECT_EQ(loaded.NBMP, 1);
    EXPECT_EQ(loaded.NSTD, "010001628");
    ContoData stored;
    ASSERT_EQ(ReadConto(banca, stored), DbRead::Found);
    EXPECT_TRUE(stored == changed);
    EXPECT_EQ(Image(list, 0), 3);

    // Refused: a case change of its own name, another account's name in lowercase, and an empty
    // name; VALUTA 0 makes each attempt differ from the stored row, so the equality check below
    // proves that nothing was written.
    for (const char* name : {"BANCA", "cassa", ""}) {
        kobtest::ModalAnswers answers;
        ContoData d = changed;
        d.CONTO = name;
        d.VALUTA = 0;
        ConfirmWith(answers, d);
        answers.PushResult(wxID_OK);
        Press(dlg, 6001);
        ASSERT_EQ(answers.Seen().size(), 2u) << name;
        EXPECT_EQ(answers.Seen()[1].message, U(kRefused));
    }
    ASSERT_EQ(ReadConto(banca, stored), DbRead::Found);
    EXPECT_TRUE(stored == changed);
    EXPECT_EQ(Texts(list), (std::vector<wxString>{"Banca", "Cassa"}));

    // A genuine rename is written and replaces the row's text in place.
    changed.CONTO = "Banca Stato";
    {
        kobtest::ModalAnswers answers;
        ConfirmWith(answers, changed);
        Press(dlg, 6001);
    }
    EXPECT_EQ(Texts(list), (std::vector<wxString>{"Banca Stato", "Cassa"}));
    EXPECT_EQ(Count("CONTO='Banca Stato'"), "1");
}

TEST_F(AccountDialogs, AccountInUseIsNotDeletedOthersAreAfterTheQuestion) {
    // Sorted, the rows are Banca (used by a document type with RIFGEN true), Cassa (used by one
    // with RIFGEN false) and Posta (unused), so rows 0 and 1 must both be refused whatever RIFGEN
    // holds.
    long used = Insert("Banca");
    long named = Insert("Cassa");
    long free = Insert("Posta");
    Exec(m_pSQL, "insert into Documenti (DICITURA,RIFCNT,RIFGEN) values ('Fatture'," +
                     std::to_string(used) + ",true)");
    Exec(m_pSQL, "insert into Documenti (DICITURA,RIFCNT,RIFGEN) values ('Note'," +
                     std::to_string(named) + ",false)");
    CDlgConti dlg(nullptr);
    wxListCtrl* list = List(dlg);

    // Each attempt asks first, with Yes/No and No as the default, and then shows the error once
    // Yes is answered.
    for (long i : {0L, 1L}) {
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_YES);
        answers.PushResult(wxID_OK);
        Select(list, i);
        Press(dlg, 6002);
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[0].message,
                  U("Siete sicuri di voler cancellare questo tipo di conto?"));
        long style = answers.Seen()[0].style;
        EXPECT_TRUE((style & wxYES_NO) == wxYES_NO && (style & wxNO_DEFAULT) &&
                    (style & wxICON_QUESTION));
        EXPECT_EQ(answers.Seen()[1].message,
                  U("Impossibile cancellare un conto collegato a dei documenti!"));
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    }
    EXPECT_EQ(Count(), "3");
    EXPECT_EQ(list->GetItemCount(), 3);

    // "No" keeps the account; "Yes" deletes it.
    Select(list, 2);
    {
        kobtest::ModalAnswers answers;
        // Answered No: only the question is seen and the row stays.
        answers.PushResult(wxID_NO);
        Press(dlg, 6002);
        EXPECT_EQ(answers.Seen().size(), 1u);
    }
    EXPECT_EQ(Count(), "3");
    {
        kobtest::ModalAnswers answers;
        // Answered Yes: no second message follows, and the row leaves both the table and the list.
        answers.PushResult(wxID_YES);
        Press(dlg, 6002);
        EXPECT_EQ(answers.Seen().size(), 1u);
    }
    EXPECT_EQ(Count("RIF=" + std::to_string(free)), "0");
    EXPECT_EQ(Texts(list), (std::vector<wxString>{"Banca", "Cassa"}));
}

TEST_F(AccountDialogs, AccountBookedInRegistrationsOfAnyTypeIsNotDeleted) {
    long cassa = Insert("Cassa");
    long posta = Insert("Posta");
    // Two types name no account; the second type's registrations are booked to "Cassa".
    long types[2] = {};
    for (long& t : types) {
        t = std::stol(Scalar(m_pSQL,
                             "insert into Documenti (DICITURA,RIFCNT) values ('Note',0) "
                             "returning RIF"));
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(t));
        const wxString cnt = CDBConfig::DocTableName(CDBConfig::CNT_TABLE, t);
        Exec(m_pSQL, "update Documenti set TABCNT='" + cnt.ToStdString() +
                         "' where RIF=" + std::to_string(t));
    }
    const std::string cnt = CDBConfig::DocTableName(CDBConfig::CNT_TABLE, types[1]).ToStdString();
    // Two registrations of the second type are booked to Cassa, so only the per-type registrations
    // tables tie Cassa to documents.
    Exec(m_pSQL, "insert into " + cnt + " (NKOB,RIFCNT,IMPORTO) values (1," +
                     std::to_string(cassa) + ",10),(2," + std::to_string(cassa) + ",20)");
    // A type whose registrations table is gone does not hide the others.
    Exec(m_pSQL, "insert into Documenti (DICITURA,TABCNT) values ('Vecchie','CNT_999')");

    CDlgConti dlg(nullptr);
    wxListCtrl* list = List(dlg);
    Select(list, 0);  // "Cassa"
    {
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_YES);
        answers.PushResult(wxID_OK);
        Press(dlg, 6002);
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].message,
                  U("Impossibile cancellare un conto collegato a dei documenti!"));
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    }
    // The refused delete leaves both the account and its registrations.
    EXPECT_EQ(Count("RIF=" + std::to_string(cassa)), "1");
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from " + cnt), "2");
    EXPECT_EQ(Texts(list), (std::vector<wxString>{"Cassa", "Posta"}));

    // The account nothing uses goes.
    Select(list, 1);
    {
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_YES);
        Press(dlg, 6002);
        EXPECT_EQ(answers.Seen().size(), 1u);
    }
    EXPECT_EQ(Count("RIF=" + std::to_string(posta)), "0");
    EXPECT_EQ(Texts(list), (std::vector<wxString>{"Cassa"}));
    // The two types and their tables are removed through the program's own call, which is expected
    // to report Deleted for each.
    for (long t : types) EXPECT_EQ(DeleteDocType(t), DocTypeDelete::Deleted);
}

TEST_F(AccountDialogs, AccountWhoseUseCannotBeCheckedIsNotDeleted) {
    Insert("Banca");
    CDlgConti dlg(nullptr);
    Select(List(dlg), 0);
    // With Documenti renamed, the check for documents cannot run; the dialog must show the
    // database error and keep the account. The table is renamed back before the assertions, so a
    // failing ASSERT cannot leave it renamed for later tests.
    Exec(m_pSQL, "alter table Documenti rename to DocumentiVia");
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_OK);
    Press(dlg, 6002);
    Exec(m_pSQL, "alter table DocumentiVia rename to Documenti");
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, U("Impossibile eseguire l'operazione sul database!"));
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(List(dlg)->GetItemCount(), 1);
}

// Activating a row makes it the default and the only bold row; activating the default row again
// clears the setting to 0 and leaves no bold row.
TEST_F(AccountDialogs, ActivationTogglesTheDefaultAccount) {
    long a = Insert("Banca");
    long b = Insert("Cassa");
    CDlgConti dlg(nullptr);
    wxListCtrl* list = List(dlg);
    auto setting = [] { return kobtest::Config()->ReadLong("/Settings/DF_CNT", -1); };

    Activate(dlg, 0);
    EXPECT_EQ(setting(), a);
    EXPECT_TRUE(IsBold(list, 0));
    Activate(dlg, 1);
    EXPECT_EQ(setting(), b);
    EXPECT_TRUE(IsBold(list, 1));
    EXPECT_EQ(BoldCount(list), 1);
    Activate(dlg, 1);
    EXPECT_EQ(setting(), 0);
    EXPECT_EQ(BoldCount(list), 0);

    // Deleting the default account leaves the setting; the next list shows no bold row.
    Activate(dlg, 0);
    Select(list, 0);
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_YES);
    Press(dlg, 6002);
    EXPECT_EQ(setting(), a);
    CDlgConti again(nullptr);
    EXPECT_EQ(BoldCount(List(again)), 0);
}

// The list is moved to (400, 600); on "Nuovo" it is moved up to a third of its height on screen,
// for example y 600 to 200, and the properties dialog is placed 10 pixels below the list's bottom
// edge; afterwards the list stands where CentreOnParent would put it.
TEST_F(AccountDialogs, PropertiesStandBelowTheListWhichIsCentredAgainAfterwards) {
    wxFrame parent(nullptr, wxID_ANY, "Brenvik", wxPoint(100, 300), wxSize(800, 600));
    CDlgConti dlg(&parent);
    dlg.Move(400, 600);
    wxRect before = dlg.GetScreenRect();
    wxPoint listAt, propsAt;
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        // Both positions are read while the properties dialog is shown, before the list is moved
        // back.
        listAt = dlg.GetPosition();
        propsAt = d->GetPosition();
        return wxID_CANCEL;
    });
    Press(dlg, 6000);
    EXPECT_EQ(listAt, wxPoint(before.x, before.y / 3));
    EXPECT_EQ(propsAt.y, before.y / 3 + before.height + 10);
    wxPoint centred = dlg.GetPosition();
    dlg.CentreOnParent();
    EXPECT_EQ(centred, dlg.GetPosition());
}

// --- Payment terms ------------------------------------------------------------------------

// A settings list read on a connection the server ended is told with the usual database message,
// not shown as an empty list without a word.
TEST_F(AccountDialogs, AListThatCannotBeReadIsTold) {
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"accounts", [] { CDlgConti dlg(nullptr); }},
        {"payment terms", [] { CDlgPag(nullptr).ShowModal(); }},
        {"filters", [] { CDlgFiltri dlg(nullptr); }},
        {"document types", [] { CDlgDoc dlg(nullptr); }},
    };
    // Each case only opens its dialog; the payment terms are opened with ShowModal, matching the
    // other tests, which read the terms list only inside its modal loop. The first message shown
    // must be the database error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(kobtest::FirstIsDbError(kobtest::ShownOnEndedSession(c.open)));
    }
}

class PaymentTermDialogs : public AccountDialogs {
protected:
    // TipoPag is emptied as well, on top of the accounts fixture's cleanup.
    void SetUp() override {
        AccountDialogs::SetUp();
        Exec(m_pSQL, "delete from TipoPag");
    }

    static long Term(const wxString& text, long days) {
        long rif = InsertTipoPag(text, days);
        EXPECT_GT(rif, 0);
        return rif;
    }

    // Runs the list dialog and, inside its modal loop, the body; then closes it.
    static void WithList(kobtest::ModalAnswers& answers,
                         const std::function<void(wxDialog*, wxListCtrl*)>& body) {
        // The list's own modal run uses the first answer, so Seen always begins with the list
        // itself; the body runs queued inside the loop and may push answers for the dialogs it
        // opens, and ran shows it was reached before EndModal closed the list.
        CDlgPag dlg(nullptr);
        bool ran = false;
        answers.Push([&](wxDialog* d) {
            d->CallAfter([&, d] {
                ran = true;
                body(d, Find<wxListCtrl>(d, 5999));
                d->EndModal(wxID_CANCEL);
            });
            return wxID_NONE;
        });
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
        EXPECT_TRUE(ran);
    }

    static std::string Terms() {
        // The terms sorted by text as text=days pairs, for example "Contanti=0;Netto 60
        // giorni=60".
        return Scalar(m_pSQL,
                      "select string_agg(DICITURA || '=' || TERMINE, ';' order by DICITURA) "
                      "from TipoPag");
    }
};

// Answers the next term dialog by confirming it with this text and these days; records what
// it showed.
void ConfirmTerm(kobtest::ModalAnswers& answers, const wxString& text, long days,
                 wxString* shownText = nullptr, long* shownDays = nullptr) {
    // Captured by value, so the pointers for what the dialog showed are written only when the
    // dialog actually opens; any other dialog is cancelled.
    answers.Push([=](wxDialog* d) {
        auto* props = dynamic_cast<CDlgPagNew*>(d);
        if (!props) return static_cast<int>(wxID_CANCEL);
        if (shownText) *shownText = props->DICITURA;
        if (shownDays) *shownDays = props->TERMINE;
        props->DICITURA = text;
        props->TERMINE = days;
        return ConfirmShown(props);
    });
}

std::vector<wxString> Column1(wxListCtrl* list) {
    std::vector<wxString> out;
    // Column 1 holds each term's days as text.
    for (long i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i, 1));
    return out;
}

// Overloads for the dialog pointer that WithList passes; they send the same events as the
// reference versions above.
void Press(wxWindow* dlg, int id) {
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(dlg->FindWindow(id));
    dlg->GetEventHandler()->ProcessEvent(ev);
}

void Activate(wxWindow* dlg, long i) {
    wxListEvent ev(wxEVT_LIST_ITEM_ACTIVATED, 5999);
    ev.m_itemIndex = i;
    dlg->GetEventHandler()->ProcessEvent(ev);
}

TEST_F(PaymentTermDialogs, ListShowsTermsByTextWithDaysAndDefaultInBold) {
    // Inserted out of order so that the sorted list, Contanti, Netto 30 giorni and Netto 60
    // giorni, differs from the insertion order.
    Term(L"Netto 30 giorni", 30);
    long def = Term(L"Contanti", 0);
    Term(L"Netto 60 giorni", 60);
    kobtest::Config()->Write("/Settings/DF_PAG", def);
    kobtest::ModalAnswers answers;
    WithList(answers, [&](wxDialog*, wxListCtrl* list) {
        EXPECT_EQ(Texts(list),
                  (std::vector<wxString>{"Contanti", "Netto 30 giorni", "Netto 60 giorni"}));
        EXPECT_EQ(Column1(list), (std::vector<wxString>{"0", "30", "60"}));
        EXPECT_EQ(static_cast<long>(list->GetItemData(0)), def);
        EXPECT_TRUE(IsBold(list, 0));
        EXPECT_EQ(BoldCount(list), 1);
    });
}

TEST_F(PaymentTermDialogs, NewTermIsWrittenAtTheTopAndDuplicatesAreRefused) {
    Term(L"Netto 30 giorni", 30);
    kobtest::ModalAnswers answers;
    WithList(answers, [&](wxDialog* d, wxListCtrl* list) {
        ConfirmTerm(answers, U("Anticipato all'ordine"), 5);
        Press(d, 6000);
        ConfirmTerm(answers, U("Zeta \\ fine"), 999);
        Press(d, 6000);
        EXPECT_EQ(Texts(list), (std::vector<wxString>{U("Zeta \\ fine"), U("Anticipato all'ordine"),
                                                      "Netto 30 giorni"}));
        EXPECT_EQ(Column1(list), (std::vector<wxString>{"999", "5", "30"}));
        // Duplicates are refused whatever their case, and so is an empty text; each refusal adds
        // two entries to Seen, the properties dialog and the error message.
        for (const char* refused : {"NETTO 30 GIORNI", "anticipato ALL'ordine", ""}) {
            size_t seen = answers.Seen().size();
            ConfirmTerm(answers, U(refused), 1);
            answers.PushResult(wxID_OK);
            Press(d, 6000);
            ASSERT_EQ(answers.Seen().size(), seen + 2) << refused;
            EXPECT_EQ(answers.Seen().back().message, U(kRefused));
            EXPECT_EQ(answers.Seen().back().caption, "Brenvik");
            EXPECT_TRUE(answers.Seen().back().style & wxICON_ERROR);
        }
        EXPECT_EQ(list->GetItemCount(), 3);
    });
    // The table holds the two new terms and the original one, sorted by text.
    EXPECT_EQ(Terms(), "Anticipato all'ordine=5;Netto 30 giorni=30;Zeta \\ fine=999");
}

TEST_F(PaymentTermDialogs, ChangeKeepsItsOwnTextButNotAnotherOneOrACaseChange) {
    Term(L"Contanti", 0);
    Term(L"Netto 30 giorni", 30);
    kobtest::ModalAnswers answers;
    WithList(answers, [&](wxDialog* d, wxListCtrl* list) {
        // Without a selection nothing happens.
        Press(d, 6001);
        Press(d, 6002);
        EXPECT_EQ(answers.Seen().size(), 1u);  // only the list itself

        Select(list, 1);
        wxString shownText;
        long shownDays = -1;
        // Keeping its own text is allowed; the dialog opens with the stored text and 30 days, and
        // the list shows the new 45 days.
        ConfirmTerm(answers, L"Netto 30 giorni", 45, &shownText, &shownDays);
        Press(d, 6001);
        EXPECT_EQ(shownText, "Netto 30 giorni");
        EXPECT_EQ(shownDays, 30);
        EXPECT_EQ(Column1(list), (std::vector<wxString>{"0", "45"}));

        // Refused: another term's text, a case change of its own text, and an empty text.
        for (const char* refused : {"Contanti", "NETTO 30 GIORNI", ""}) {
            size_t seen = answers.Seen().size();
            ConfirmTerm(answers, U(refused), 7);
            answers.PushResult(wxID_OK);
            Press(d, 6001);
            ASSERT_EQ(answers.Seen().size(), seen + 2) << refused;
            EXPECT_EQ(answers.Seen().back().message, U(kRefused));
        }
        ConfirmTerm(answers, L"Netto 60 giorni", 60);
        Press(d, 6001);
        EXPECT_EQ(Texts(list), (std::vector<wxString>{"Contanti", "Netto 60 giorni"}));
        EXPECT_EQ(Column1(list), (std::vector<wxString>{"0", "60"}));
    });
    EXPECT_EQ(Terms(), "Contanti=0;Netto 60 giorni=60");
}

TEST_F(PaymentTermDialogs, DeleteAsksFirstAndLeavesTheDefaultSetting) {
    long a = Term(L"Contanti", 0);
    Term(L"Netto 30 giorni", 30);
    kobtest::Config()->Write("/Settings/DF_PAG", a);
    {
        kobtest::ModalAnswers answers;
        // Answered No, the row stays; answered Yes, it goes, and the last question seen is checked
        // for its text and its No default.
        WithList(answers, [&](wxDialog* d, wxListCtrl* list) {
            Select(list, 0);
            answers.PushResult(wxID_NO);
            Press(d, 6002);
            EXPECT_EQ(list->GetItemCount(), 2);
            answers.PushResult(wxID_YES);
            Press(d, 6002);
            EXPECT_EQ(Texts(list), (std::vector<wxString>{"Netto 30 giorni"}));
            const kobtest::SeenDialog& q = answers.Seen().back();
            EXPECT_EQ(q.message, U("Siete sicuri di voler cancellare questo tipo di pagamento?"));
            EXPECT_TRUE((q.style & wxNO_DEFAULT) && (q.style & wxICON_QUESTION));
        });
    }
    EXPECT_EQ(Terms(), "Netto 30 giorni=30");
    // Deleting the default term leaves the DF_PAG setting pointing at its key.
    EXPECT_EQ(kobtest::Config()->ReadLong("/Settings/DF_PAG", -1), a);
    // The next run shows no bold row; activating a row makes it the default.
    kobtest::ModalAnswers again;
    // The next list finds no row with that key, so no row is bold until one is activated.
    WithList(again, [&](wxDialog* d, wxListCtrl* list) {
        EXPECT_EQ(BoldCount(list), 0);
        Activate(d, 0);
        EXPECT_TRUE(IsBold(list, 0));
    });
    EXPECT_EQ(kobtest::Config()->ReadLong("/Settings/DF_PAG", -1),
              std::stol(Scalar(m_pSQL, "select RIF from TipoPag")));
}

TEST_F(PaymentTermDialogs, ATermDeletedElsewhereIsNeitherChangedNorDeleted) {
    const long rif = Term(L"Netto 30 giorni", 30);
    kobtest::ModalAnswers answers;
    WithList(answers, [&](wxDialog* d, wxListCtrl* list) {
        Select(list, 0);
        // Another workstation deletes the term while its dialog is open.
        answers.Push([rif](wxDialog* t) {
            auto* props = dynamic_cast<CDlgPagNew*>(t);
            if (!props) return static_cast<int>(wxID_CANCEL);
            void* other = kobtest::Db().Connect();
            Exec(other, "delete from TipoPag where RIF=" + std::to_string(rif));
            CSqlVox::Close(other);
            props->DICITURA = L"Netto 60 giorni";
            props->TERMINE = 60;
            return ConfirmShown(props);
        });
        // Answers the message about the missing row.
        answers.PushResult(wxID_OK);
        Press(d, 6001);
        // The line goes with the message, so "Cancella" finds no line to delete.
        EXPECT_EQ(Texts(list), std::vector<wxString>());
        Press(d, 6002);
    });
    // Three entries: the list, the properties dialog and the message; the later press of
    // "Cancella" found no row and asked nothing.
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_EQ(answers.Seen()[2].message, KOB_ROW_GONE);
    EXPECT_TRUE(answers.Seen()[2].style & wxICON_ERROR);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from TipoPag"), "0");
}

// Another workstation changes the term while its dialog is open here: the days it changed stay
// when this user changes the text; the text changed on both sides is not written over, and the
// user is told which field.
TEST_F(PaymentTermDialogs, AChangeKeepsWhatAnotherWorkstationChanged) {
    const long rif = Term(L"Netto 30 giorni", 30);
    // With openAfter, the dialog is cancelled after "Conferma", which tells whether it was
    // still open then.
    auto change = [&](const std::string& set, const wxString& text, bool* openAfter = nullptr) {
        // The update runs on a separate connection before the user's text is confirmed; with
        // openAfter, the queued step records whether the dialog was still shown and modal after
        // the refusal and then cancels it.
        return [rif, set, text, openAfter](wxDialog* t) {
            auto* props = dynamic_cast<CDlgPagNew*>(t);
            if (!props) return static_cast<int>(wxID_CANCEL);
            void* other = kobtest::Db().Connect();
            Exec(other, "update TipoPag set " + set + " where RIF=" + std::to_string(rif));
            CSqlVox::Close(other);
            props->DICITURA = text;
            const int result = ConfirmShown(props);
            if (openAfter)
                props->CallAfter([props, openAfter] {
                    *openAfter = props->IsShown() && props->IsModal();
                    kobtest::PressLater(props, wxID_CANCEL);
                });
            return result;
        };
    };
    bool openAfterMessage = false;
    kobtest::ModalAnswers answers;
    WithList(answers, [&](wxDialog* d, wxListCtrl* list) {
        Select(list, 0);
        // The other connection changed only the days, to 45; the text changed here is written, and
        // the days stay 45.
        answers.Push(change("TERMINE=45", L"Netto 30"));
        Press(d, 6001);
        EXPECT_EQ(Terms(), "Netto 30=45");
        EXPECT_EQ(Texts(list), (std::vector<wxString>{"Netto 30"}));
        // Now both sides change the text: the other connection's text stays in the table and in
        // neither place is it overwritten, the list keeps the text shown before, and the message
        // names the field.
        answers.Push(change("DICITURA='Trenta giorni'", L"Netto trenta", &openAfterMessage));
        answers.PushResult(wxID_OK);
        Press(d, 6001);
        EXPECT_EQ(Terms(), "Trenta giorni=45");
        EXPECT_EQ(Texts(list), (std::vector<wxString>{"Netto 30"}));
    });
    // The list, two properties dialogs and the message about the changed row.
    ASSERT_EQ(answers.Seen().size(), 4u);
    EXPECT_EQ(answers.Seen()[3].message, KOB_ROW_CHANGED + "Descrizione.");
    EXPECT_TRUE(answers.Seen()[3].style & wxICON_ERROR);
    EXPECT_TRUE(openAfterMessage);
}

TEST_F(PaymentTermDialogs, ActivationTogglesTheDefaultTerm) {
    long a = Term(L"Contanti", 0);
    long b = Term(L"Netto 30 giorni", 30);
    auto setting = [] { return kobtest::Config()->ReadLong("/Settings/DF_PAG", -1); };
    kobtest::ModalAnswers answers;
    WithList(answers, [&](wxDialog* d, wxListCtrl* list) {
        // The same toggle as for accounts: the setting follows the activated row, and activating
        // the default again sets it to 0.
        Activate(d, 0);
        EXPECT_EQ(setting(), a);
        EXPECT_TRUE(IsBold(list, 0));
        Activate(d, 1);
        EXPECT_EQ(setting(), b);
        EXPECT_TRUE(IsBold(list, 1));
        EXPECT_EQ(BoldCount(list), 1);
        Activate(d, 1);
        EXPECT_EQ(setting(), 0);
        EXPECT_EQ(BoldCount(list), 0);
    });
}

TEST_F(PaymentTermDialogs, TermPropertiesShowAndTakeBackTextAndDays) {
    struct Case {
        const char* text;
        long days;
        const char* shownDays;
    };
    // A term of 0 days is shown with an empty days field, and either way the values come back
    // unchanged.
    for (const Case& c : {Case{"Netto 30 giorni", 30, "30"}, Case{"Contanti", 0, ""}}) {
        CDlgPagNew dlg(nullptr);
        dlg.DICITURA = U(c.text);
        dlg.TERMINE = c.days;
        kobtest::ModalAnswers answers;
        wxString shownText, shown;
        answers.Push([&](wxDialog* d) {
            shownText = Find<wxTextCtrl>(d, 5999)->GetValue();
            shown = Find<wxTextCtrl>(d, 6000)->GetValue();
            kobtest::PressLater(d, wxID_OK);
            return wxID_NONE;
        });
        ASSERT_EQ(dlg.ShowModal(), wxID_OK);
        EXPECT_EQ(shownText, U(c.text));
        EXPECT_EQ(shown, c.shownDays);
        EXPECT_EQ(dlg.DICITURA, U(c.text));
        EXPECT_EQ(dlg.TERMINE, c.days);
    }

    // What is typed: an empty days field is 0; the fields take at most 80 and 3 characters.
    CDlgPagNew dlg(nullptr);
    dlg.TERMINE = 10;
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        auto* text = Find<wxTextCtrl>(d, 5999);
        text->Clear();
        text->WriteText(wxString('x', 80));
        text->WriteText("y");
        auto* days = Find<wxTextCtrl>(d, 6000);
        days->Clear();
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.DICITURA, wxString('x', 80));
    EXPECT_EQ(dlg.TERMINE, 0);

    CDlgPagNew more(nullptr);
    // The days field takes three characters, so typing "123" and then "4" stores 123.
    answers.Push([&](wxDialog* d) {
        Find<wxTextCtrl>(d, 6000)->WriteText("123");
        Find<wxTextCtrl>(d, 6000)->WriteText("4");
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    ASSERT_EQ(more.ShowModal(), wxID_OK);
    EXPECT_EQ(more.TERMINE, 123);
}

}  // namespace
