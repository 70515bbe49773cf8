// The document-type and filter dialogs on the test display against a real server. Modal runs
// are answered through the modal hook: properties dialogs are filled through their controls and
// confirmed with a real button press; message boxes are recorded and answered.
#include "dlgdoc.h"

#include <gtest/gtest.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "dlgdocnew.h"
#include "dlgfiltri.h"
#include "dlgfiltrinew.h"
#include "docfilters.h"
#include "doctypes.h"
#include "doctypes_fixture.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "testwx.h"

using kobtest::Exec;
using kobtest::ModalAnswers;
using kobtest::Scalar;

namespace {

// Message shown whenever a database step of these dialogs fails as a whole.
const wxString kDbError = L"Impossibile eseguire l'operazione sul database!";

template <typename T>
T* Ctrl(wxWindow* dlg, int id) {
    // dynamic_cast returns nullptr for a control of the wrong type, and the EXPECT names the id,
    // so a wrong id is reported instead of being silently cast.
    T* w = dynamic_cast<T*>(dlg->FindWindow(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

// Sends wxEVT_BUTTON straight to the button's handler, so the dialog's code, including any modal
// run it opens, has finished when Click returns.
void Click(wxWindow* dlg, int id) {
    wxCommandEvent ev(wxEVT_BUTTON, id);
    wxWindow* w = dlg->FindWindow(id);
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
}

// Selects a radio button and tells its dialog, as a click does.
void ChooseRadio(wxWindow* dlg, int id) {
    auto* rb = Ctrl<wxRadioButton>(dlg, id);
    rb->SetValue(true);
    // SetValue alone sends no event, so the radio event is sent by hand with SetInt(1), as for a
    // checked click; this is what lets the dialog update members such as RIFTIP.
    wxCommandEvent ev(wxEVT_RADIOBUTTON, id);
    ev.SetEventObject(rb);
    ev.SetInt(1);
    rb->GetEventHandler()->ProcessEvent(ev);
}

// Selects an entry in the account combo 6021 and sends wxEVT_COMBOBOX, so the dialog stores the
// chosen account in RIFCNT, as AccountsFollowTheKindOfReference checks.
void ChooseAccount(wxWindow* dlg, int index) {
    auto* combo = Ctrl<wxBitmapComboBox>(dlg, 6021);
    combo->SetSelection(index);
    wxCommandEvent ev(wxEVT_COMBOBOX, 6021);
    ev.SetEventObject(combo);
    ev.SetInt(index);
    combo->GetEventHandler()->ProcessEvent(ev);
}

void SetText(wxWindow* dlg, int id, const wxString& text) {
    // ChangeValue sends no text event; the value counts only when the dialog reads its controls on
    // confirm.
    Ctrl<wxTextCtrl>(dlg, id)->ChangeValue(text);
}

// Both list dialogs here, CDlgDoc and CDlgFiltri, use id 5999 for their list.
wxListCtrl* List(wxWindow* dlg) { return Ctrl<wxListCtrl>(dlg, 5999); }

void Select(wxWindow* dlg, long item) {
    // Changes only the selected state, which is what the edit and delete buttons look at.
    List(dlg)->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

long ItemOf(wxWindow* dlg, long rif) {
    // Finds the item whose item data equals rif; -1 means the row is not listed, which the delete
    // tests use to check removal.
    return List(dlg)->FindItem(-1, static_cast<wxUIntPtr>(rif));
}

bool IsBold(wxListCtrl* list, long item) {
    // A font that is not ok counts as not bold.
    wxFont f = list->GetItemFont(item);
    return f.IsOk() && f.GetWeight() == wxFONTWEIGHT_BOLD;
}

std::vector<wxString> Texts(wxListCtrl* list) {
    std::vector<wxString> t;
    for (long i = 0; i < list->GetItemCount(); ++i) t.push_back(list->GetItemText(i));
    return t;
}

// Builds a type whose DOCUMENTO is the first 30 characters of the description; archivio 0 is
// active, while 1 or 2 make an archived type that the list hides unless archives are shown.
DocTypeData Type(const wxString& dicitura, long archivio = 0) {
    DocTypeData d;
    d.DICITURA = dicitura;
    d.DOCUMENTO = dicitura.Left(30);
    d.FORMPAG = DOCTYPE_DEFAULT_FORMPAG;
    d.ARCHIVIO = archivio;
    return d;
}

// Builds on the SchemaDb fixture, whose handle h and helpers Field, Count and TableExists the
// tests use to check the server.
class DocDialogs : public doctypes_test::SchemaDb {
protected:
    void SetUp() override {
        SchemaDb::SetUp();
        // Reset so DF_DOC, DF_ARC, DF_FAT and the grid widths start absent in each test.
        kobtest::ResetConfig();
    }
    // Returns -99 for a missing key, so an absent key is told apart from a stored 0.
    long Config(const char* key) { return wxConfigBase::Get()->ReadLong(key, -99); }
};

// --- Properties of a type ------------------------------------------------------------------

TEST_F(DocDialogs, NewTypeStartsWithTheDefaults) {
    CDlgDocNew dlg(nullptr);
    // A new type gets its payment text from the caller, not from the dialog.
    dlg.FORMPAG = DOCTYPE_DEFAULT_FORMPAG;
    ModalAnswers answers;
    answers.Push([&](wxDialog* d) -> int {
        // One radio per group is on by default; the eight check boxes are all off.
        for (int id : {6011, 6014, 6017, 6023}) EXPECT_TRUE(Ctrl<wxRadioButton>(d, id)->GetValue());
        for (int id : {6005, 6006, 6007, 6008, 6009, 6010, 6026})
            EXPECT_FALSE(Ctrl<wxCheckBox>(d, id)->GetValue()) << id;
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6002)->GetValue(), "");
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6004)->GetValue(), DOCTYPE_DEFAULT_FORMPAG);
        // The layout radios 6016 to 6020 can be chosen only while the type is new; the archive box
        // 6005 is disabled for a new type.
        for (int id : {6016, 6017, 6018, 6019, 6020}) EXPECT_TRUE(d->FindWindow(id)->IsEnabled());
        EXPECT_FALSE(d->FindWindow(6005)->IsEnabled());
        // Conti is empty here, so the account combo has no entries.
        EXPECT_EQ(Ctrl<wxBitmapComboBox>(d, 6021)->GetCount(), 0u);
        // Returning a result ends the modal run at once, without a button press.
        return wxID_CANCEL;
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, wxString(L"Proprietà tipo documento"));
}

TEST_F(DocDialogs, EveryPropertyRoundTripsThroughTheControls) {
    // Two accounts are offered for RIFTIP 1; RIFCNT 9 must select "Altra QR", so the selection
    // follows RIF, not the position in the combo.
    Exec(h,
         "insert into Conti (RIF,CONTO,NBMP,TIPO,IBAN) values "
         "(4,'Banca QR',3,0,'CH4431999123000889012'),(9,'Altra QR',29,0,'CH4431999123000889013')");
    CDlgDocNew dlg(nullptr);
    // The backslash, the apostrophe and the umlaut must come back unchanged from the controls.
    dlg.DICITURA = wxString::FromUTF8("Fatture d'acconto \\ Zürich");
    dlg.DOCUMENTO = wxT("Acconto");
    dlg.COMUNICA = wxT("Grazie");
    dlg.FORMPAG = wxT("#DOCUMENTO# #INFO#");
    dlg.CODIFICA = wxT("12#N#");
    dlg.ARCHIVIATO = 1;
    dlg.ARCHIVIO = 1;
    dlg.IVAINCL = dlg.CALCOLA = dlg.SCARICO = dlg.NORIEPILOGO = dlg.NOARROTONDAFR = true;
    dlg.RIFGEN = true;
    dlg.VALUTA = 2;
    dlg.TMOV = 1;
    dlg.FORMATO = 2;
    dlg.RIFCNT = 9;
    // Shown with two decimals, as "8.10", and read back as 8.1.
    dlg.IVA = 8.1;
    dlg.RIFTIP = 1;
    ModalAnswers answers;
    answers.Push([&](wxDialog* d) -> int {
        // An existing type: the layout is shown but fixed; "Archivio" can be changed.
        EXPECT_TRUE(Ctrl<wxRadioButton>(d, 6019)->GetValue());
        EXPECT_TRUE(Ctrl<wxRadioButton>(d, 6012)->GetValue());  // "Dollari ($)"
        EXPECT_TRUE(Ctrl<wxRadioButton>(d, 6015)->GetValue());
        EXPECT_TRUE(Ctrl<wxRadioButton>(d, 6024)->GetValue());
        // A non-empty DICITURA makes the type an existing one, so the layout radios are disabled.
        for (int id : {6016, 6017, 6018, 6019, 6020}) EXPECT_FALSE(d->FindWindow(id)->IsEnabled());
        EXPECT_TRUE(d->FindWindow(6005)->IsEnabled());
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6002)->GetValue(), "8.10");
        auto* combo = Ctrl<wxBitmapComboBox>(d, 6021);
        EXPECT_EQ(combo->GetCount(), 2u);
        EXPECT_EQ(combo->GetStringSelection(), "Altra QR");
        // A queued press of the real OK button runs the dialog's confirm checks before it closes.
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.DICITURA, wxString::FromUTF8("Fatture d'acconto \\ Zürich"));
    EXPECT_EQ(dlg.DOCUMENTO, "Acconto");
    EXPECT_EQ(dlg.COMUNICA, "Grazie");
    EXPECT_EQ(dlg.FORMPAG, "#DOCUMENTO# #INFO#");
    EXPECT_EQ(dlg.CODIFICA, "12#N#");
    EXPECT_EQ(dlg.ARCHIVIATO, 1);
    EXPECT_EQ(dlg.ARCHIVIO, 1);
    EXPECT_TRUE(dlg.IVAINCL && dlg.CALCOLA && dlg.SCARICO && dlg.NORIEPILOGO && dlg.NOARROTONDAFR &&
                dlg.RIFGEN);
    EXPECT_EQ(dlg.VALUTA, 2);
    EXPECT_EQ(dlg.TMOV, 1);
    EXPECT_EQ(dlg.FORMATO, 2);
    EXPECT_EQ(dlg.RIFCNT, 9);
    EXPECT_DOUBLE_EQ(dlg.IVA, 8.1);
    EXPECT_EQ(dlg.RIFTIP, 1);
    // One modal run seen means no message box came up on confirm.
    EXPECT_EQ(answers.Seen().size(), 1u);  // no message

    // And the other way: what the user changes in the controls reaches the members.
    CDlgDocNew dlg2(nullptr);
    // A non-empty DICITURA makes the type an existing one; everything else starts from the
    // defaults.
    dlg2.DICITURA = wxT("Esistente");
    answers.Clear();
    answers.Push([&](wxDialog* d) -> int {
        SetText(d, 6000, wxT("Nuova descrizione"));
        SetText(d, 6001, wxT("Etichetta"));
        SetText(d, 6002, wxT("7.7"));
        SetText(d, 6003, wxT("Com"));
        SetText(d, 6004, wxT("#DATA#"));
        // An empty reference template is accepted while the RIFGEN box 6026 stays unticked.
        SetText(d, 6022, wxT(""));
        // Ticking these six boxes sets the six flags checked below; 6026 is left unticked, so
        // RIFGEN stays false.
        for (int id : {6005, 6006, 6007, 6008, 6009, 6010}) Ctrl<wxCheckBox>(d, id)->SetValue(true);
        // Set without an event: the currency is read from the radios on confirm, giving VALUTA 1.
        Ctrl<wxRadioButton>(d, 6013)->SetValue(true);  // "Euro"
        Ctrl<wxRadioButton>(d, 6015)->SetValue(true);
        // Needs the event, unlike the other radios, because the reference kind is stored as it
        // changes; 6025 gives RIFTIP 2.
        ChooseRadio(d, 6025);
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    ASSERT_EQ(dlg2.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg2.DICITURA, "Nuova descrizione");
    EXPECT_EQ(dlg2.DOCUMENTO, "Etichetta");
    EXPECT_DOUBLE_EQ(dlg2.IVA, 7.7);
    EXPECT_EQ(dlg2.COMUNICA, "Com");
    EXPECT_EQ(dlg2.FORMPAG, "#DATA#");
    EXPECT_EQ(dlg2.ARCHIVIATO, 1);
    EXPECT_TRUE(dlg2.IVAINCL && dlg2.CALCOLA && dlg2.SCARICO && dlg2.NORIEPILOGO &&
                dlg2.NOARROTONDAFR);
    EXPECT_FALSE(dlg2.RIFGEN);
    EXPECT_EQ(dlg2.VALUTA, 1);
    EXPECT_EQ(dlg2.TMOV, 1);
    // dlg2 was given no FORMATO, and its layout radios are disabled for an existing type, so the
    // default 0 stays.
    EXPECT_EQ(dlg2.FORMATO, 0);
    EXPECT_EQ(dlg2.RIFTIP, 2);
}

// With ARCHIVIO 2 the box stays ticked and cannot be unticked; the type with ARCHIVIO 1 above had
// it enabled.
TEST_F(DocDialogs, ArchiveTypeKeepsItsBoxTickedAndDisabled) {
    CDlgDocNew dlg(nullptr);
    dlg.DICITURA = wxT("Fatture 2023-2024");
    dlg.ARCHIVIATO = 1;
    dlg.ARCHIVIO = 2;
    ModalAnswers answers;
    answers.Push([&](wxDialog* d) -> int {
        EXPECT_TRUE(Ctrl<wxCheckBox>(d, 6005)->GetValue());
        EXPECT_FALSE(d->FindWindow(6005)->IsEnabled());
        return wxID_CANCEL;
    });
    dlg.ShowModal();
}

TEST_F(DocDialogs, AccountsFollowTheKindOfReference) {
    // The postal account has TIPO 1 and an NSTD number; the two banks have TIPO 0 and an IBAN, and
    // the kind of reference chosen decides which of them are offered.
    Exec(h,
         "insert into Conti (RIF,CONTO,NBMP,TIPO,NSTD,IBAN) values "
         "(1,'Posta',0,1,'010001628',''),(2,'Banca QR',1,0,'','CH4431999123000889012'),"
         "(3,'Banca',2,0,'','CH9300762011623852957')");
    CDlgDocNew dlg(nullptr);
    dlg.DICITURA = wxT("Fatture");
    dlg.RIFTIP = 0;
    dlg.RIFCNT = 2;  // a QR account stored with a PVR type is not offered
    ModalAnswers answers;
    answers.Push([&](wxDialog* d) -> int {
        auto* combo = Ctrl<wxBitmapComboBox>(d, 6021);
        // RIFCNT is already 0 when the dialog is shown, because account 2 is not among those
        // offered for RIFTIP 0.
        EXPECT_EQ(dlg.RIFCNT, 0);
        EXPECT_EQ(combo->GetCount(), 1u);
        EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
        ChooseAccount(d, 0);
        EXPECT_EQ(dlg.RIFCNT, 1);
        // 6023 is the kind already chosen (RIFTIP 0), so neither the list nor the selection is
        // rebuilt.
        ChooseRadio(d, 6023);  // the kind already chosen: nothing changes
        EXPECT_EQ(dlg.RIFCNT, 1);
        EXPECT_EQ(combo->GetSelection(), 0);
        // Switching to 6024 rebuilds the combo with only "Banca QR" and clears RIFCNT, since the
        // old account no longer fits.
        ChooseRadio(d, 6024);  // QR fattura: the postal account is dropped
        EXPECT_EQ(dlg.RIFTIP, 1);
        EXPECT_EQ(dlg.RIFCNT, 0);
        EXPECT_EQ(combo->GetCount(), 1u);
        // Stops early so that GetString(0) is not called on a combo with the wrong entries.
        if (combo->GetCount() != 1u) return wxID_CANCEL;
        EXPECT_EQ(combo->GetString(0), "Banca QR");
        ChooseAccount(d, 0);
        EXPECT_EQ(dlg.RIFCNT, 2);
        // 6025 offers only "Banca" and again clears the choice.
        ChooseRadio(d, 6025);
        EXPECT_EQ(dlg.RIFCNT, 0);
        EXPECT_EQ(combo->GetString(0), "Banca");
        return wxID_CANCEL;
    });
    dlg.ShowModal();
}

TEST_F(DocDialogs, ConfirmRefusesReferenceSettingsThatCannotWork) {
    Exec(h, "insert into Conti (RIF,CONTO,NBMP,TIPO,NSTD) values (1,'Posta',0,1,'010001628')");
    const wxString noAccount =
        L"Per generare il numero di riferimento in modo automatico é imperativo selezionare un "
        L"numero di conto!";
    const wxString badTemplate = L"La codifica di riferimento non é corretta!";
    // Each case sets RIFGEN, optionally picks the only account (Posta), and types a template;
    // message is the warning expected on OK.
    struct Case {
        bool rifgen;
        bool account;
        const char* codifica;
        wxString message;  // empty: accepted
    } cases[] = {
        {true, false, "00#N#", noAccount},
        {true, true, "", badTemplate},
        {true, true, "0012", badTemplate},
        {false, false, "0012", badTemplate},
        {false, false, "", ""},
        {true, true, "00#N#", ""},
    };
    // Each case gets a fresh dialog and fresh answers, so a warning from one case cannot be
    // counted in another.
    for (const Case& c : cases) {
        CDlgDocNew dlg(nullptr);
        ModalAnswers answers;
        answers.Push([&](wxDialog* d) -> int {
            Ctrl<wxCheckBox>(d, 6026)->SetValue(c.rifgen);
            if (c.account) ChooseAccount(d, 0);
            SetText(d, 6022, c.codifica);
            kobtest::PressLater(d, wxID_OK);
            // If the confirm check keeps the dialog open, this second press ends the run with
            // wxID_CANCEL.
            kobtest::PressLater(d, wxID_CANCEL);  // ends the run when the check kept it open
            return wxID_NONE;
        });
        // Answers the warning box, when one comes, with OK.
        answers.PushResult(wxID_OK);
        int result = dlg.ShowModal();
        // Cases 1 to 4 are refused: RIFGEN without an account, and any template without "#N#"
        // (here "", "0012") when RIFGEN is on or the template is not empty; an empty template is
        // accepted only with RIFGEN off.
        if (c.message.empty()) {
            EXPECT_EQ(result, wxID_OK) << c.codifica;
            EXPECT_EQ(answers.Seen().size(), 1u);
        } else {
            EXPECT_EQ(result, wxID_CANCEL) << c.codifica;
            ASSERT_EQ(answers.Seen().size(), 2u) << c.codifica;
            EXPECT_EQ(answers.Seen()[1].message, c.message);
            EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
            // The warning is the second modal run seen, after the properties dialog itself.
            EXPECT_TRUE(answers.Seen()[1].style & wxICON_WARNING);
        }
    }
}

// --- List of types -------------------------------------------------------------------------

TEST_F(DocDialogs, ListShowsTypesAscendingWithDefaultAndArchives) {
    // Two active types and two archived ones (archive values 2 and 1); only the active ones are
    // listed at first.
    long b = CreateDocType(Type("Bolle"), h);
    long a = CreateDocType(Type("Acconti"), h);
    long old = CreateDocType(Type("Archivio 2020", 2), h);
    CreateDocType(Type("Vecchie", 1), h);
    // Makes Bolle the default type, shown in bold.
    wxConfigBase::Get()->Write("/Settings/DF_DOC", b);
    {
        CDlgDoc dlg(nullptr);
        EXPECT_EQ(dlg.GetTitle(), "Tipo Documenti");
        wxListCtrl* list = List(&dlg);
        // The list is ascending by description even though Bolle was created first.
        EXPECT_EQ(Texts(list), (std::vector<wxString>{"Acconti", "Bolle"}));
        // DF_ARC is absent, so the archive box 6000 starts unticked.
        EXPECT_FALSE(Ctrl<wxCheckBox>(&dlg, 6000)->GetValue());
        EXPECT_TRUE(IsBold(list, ItemOf(&dlg, b)));
        EXPECT_FALSE(IsBold(list, ItemOf(&dlg, a)));

        // Showing the archives reloads the list and remembers the choice.
        auto* box = Ctrl<wxCheckBox>(&dlg, 6000);
        box->SetValue(true);
        // Sends the checkbox event by hand, since SetValue alone does not make the dialog reload.
        wxCommandEvent ev(wxEVT_CHECKBOX, 6000);
        ev.SetEventObject(box);
        ev.SetInt(1);
        box->GetEventHandler()->ProcessEvent(ev);
        EXPECT_EQ(list->GetItemCount(), 4);
        // Archived types are listed in this colour; the default keeps its bold.
        EXPECT_EQ(list->GetItemTextColour(ItemOf(&dlg, old)), wxColour(164, 92, 0));
        EXPECT_TRUE(IsBold(list, ItemOf(&dlg, b)));
        // The choice is stored as DF_ARC 1, which the new dialog below reads.
        EXPECT_EQ(Config("/Settings/DF_ARC"), 1);
    }
    CDlgDoc again(nullptr);
    EXPECT_TRUE(Ctrl<wxCheckBox>(&again, 6000)->GetValue());
    EXPECT_EQ(List(&again)->GetItemCount(), 4);
}

TEST_F(DocDialogs, NewTypeThroughTheDialogCreatesRowAndTables) {
    CreateDocType(Type("Zeta"), h);
    // Fixes the key of the next type at 7, so its row and its tables ending in _007 can be
    // checked.
    NextTypeKey(7);
    CDlgDoc dlg(nullptr);
    ModalAnswers answers;
    answers.Push([&](wxDialog* d) -> int {
        // The payment text of a new type is prefilled with this default template.
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6004)->GetValue(), "#DOCUMENTO# a #CLIENTE# del #DATA#");
        SetText(d, 6000, wxString::FromUTF8("Offerte all'estero"));
        SetText(d, 6001, wxT("Offerta"));
        // The event updates the dialog; the plain SetValue then makes sure the radio stays on, and
        // the layout is stored as FORMATO 3.
        ChooseRadio(d, 6020);
        Ctrl<wxRadioButton>(d, 6020)->SetValue(true);
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    // Opens the properties dialog modally; by the time Click returns, the row and the tables have
    // been written.
    Click(&dlg, 6001);
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(Field("DICITURA", 7), "Offerte all'estero");
    EXPECT_EQ(Field("FORMATO", 7), "3");
    // A new type links to itself: RIFLINK equals its own RIF, 7.
    EXPECT_EQ(Field("RIFLINK", 7), "7");
    EXPECT_EQ(Field("ARCHIVIO", 7), "0");
    // Four tables are created per type, each named with the key padded to three digits.
    for (const char* t : {"DOC_007", "CNT_007", "RIC_007", "ALL_007"}) EXPECT_TRUE(TableExists(t));
    // Listed at the top, in the normal font, until the list is loaded again.
    wxListCtrl* list = List(&dlg);
    // The new row is added at the top without reloading; it is not bold because it is not the
    // default.
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0), wxString::FromUTF8("Offerte all'estero"));
    EXPECT_EQ(list->GetItemText(0, 1), "Offerta");
    EXPECT_EQ(static_cast<long>(list->GetItemData(0)), 7);
    EXPECT_FALSE(IsBold(list, 0));
}

TEST_F(DocDialogs, NewTypeRefusedOrFailedLeavesNothing) {
    CDlgDoc dlg(nullptr);
    ModalAnswers answers;
    // Cancelled.
    answers.PushResult(wxID_CANCEL);
    // The cancelled properties dialog writes nothing and shows no message.
    Click(&dlg, 6001);
    // Empty label: refused after the dialog, nothing written.
    answers.Push([&](wxDialog* d) -> int {
        SetText(d, 6000, wxT("Fatture"));
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    // Answers the error box that follows the dialog.
    answers.PushResult(wxID_OK);
    Click(&dlg, 6001);
    // Three runs seen: the cancelled dialog, the dialog left with an empty label, and the error
    // box.
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_EQ(answers.Seen()[2].message,
              L"I campi Descrizione e Etichetta non possono essere vuoti!");
    EXPECT_TRUE(answers.Seen()[2].style & wxICON_ERROR);
    // Neither refusal wrote a row.
    EXPECT_EQ(Count("Documenti"), "0");

    // A table in the way: the creation fails as a whole and says so.
    NextTypeKey(12);
    // The existing ALL_012 makes the last table creation fail, after the row and the first three
    // tables.
    Exec(h, "create table ALL_012 (X integer)");
    answers.Clear();
    answers.Push([&](wxDialog* d) -> int {
        SetText(d, 6000, wxT("Fatture"));
        SetText(d, 6001, wxT("Fattura"));
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    answers.PushResult(wxID_OK);
    Click(&dlg, 6001);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, kDbError);
    EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
    EXPECT_EQ(Count("Documenti"), "0");
    // The row and the three tables made before the failure are undone together.
    for (const char* t : {"DOC_012", "CNT_012", "RIC_012"}) EXPECT_FALSE(TableExists(t));
    // Nothing was added to the list for the failed type.
    EXPECT_EQ(List(&dlg)->GetItemCount(), 0);
}

TEST_F(DocDialogs, EditWritesTheTypeAndArchivingDropsTheDefault) {
    DocTypeData d = Type("Fatture");
    d.FORMATO = 1;
    long rif = CreateDocType(d, h);
    long arc = CreateDocType(Type("Fatture 2020", 2), h);
    // Fatture is the default, and DF_ARC 1 lists the archive type so it can be selected later.
    wxConfigBase::Get()->Write("/Settings/DF_DOC", rif);
    wxConfigBase::Get()->Write("/Settings/DF_ARC", 1L);
    CDlgDoc dlg(nullptr);
    Select(&dlg, ItemOf(&dlg, rif));
    ModalAnswers answers;
    answers.Push([&](wxDialog* w) -> int {
        // The modal run must be the properties dialog, filled from the selected row.
        auto* props = dynamic_cast<CDlgDocNew*>(w);
        EXPECT_NE(props, nullptr);
        EXPECT_EQ(props->DICITURA, "Fatture");
        EXPECT_EQ(props->FORMATO, 1);
        // FORMATO 1 selects radio 6018, which stays disabled because the type exists.
        EXPECT_TRUE(Ctrl<wxRadioButton>(w, 6018)->GetValue());
        EXPECT_FALSE(w->FindWindow(6018)->IsEnabled());
        SetText(w, 6000, wxT("Fatture clienti"));
        SetText(w, 6001, wxT("Fattura n."));
        // Ticking the archive box on an active type stores ARCHIVIO 1.
        Ctrl<wxCheckBox>(w, 6005)->SetValue(true);
        kobtest::PressLater(w, wxID_OK);
        return wxID_NONE;
    });
    Click(&dlg, 6002);
    EXPECT_EQ(Field("DICITURA", rif), "Fatture clienti");
    EXPECT_EQ(Field("DOCUMENTO", rif), "Fattura n.");
    EXPECT_EQ(Field("ARCHIVIO", rif), "1");
    EXPECT_EQ(Field("FORMATO", rif), "1");
    long item = ItemOf(&dlg, rif);
    EXPECT_EQ(List(&dlg)->GetItemText(item), "Fatture clienti");
    EXPECT_FALSE(IsBold(List(&dlg), item));
    // Archiving the default type clears DF_DOC to 0, and its row loses the bold.
    EXPECT_EQ(Config("/Settings/DF_DOC"), 0);

    // An archive type stays one even with its box unticked.
    Select(&dlg, ItemOf(&dlg, arc));
    answers.Push([&](wxDialog* w) -> int {
        Ctrl<wxCheckBox>(w, 6005)->SetValue(false);
        kobtest::PressLater(w, wxID_OK);
        return wxID_NONE;
    });
    Click(&dlg, 6002);
    // Unticking the box does not bring a type with ARCHIVIO 2 back to active.
    EXPECT_EQ(Field("ARCHIVIO", arc), "2");

    // An empty description is refused; nothing is written.
    answers.Clear();
    answers.Push([&](wxDialog* w) -> int {
        SetText(w, 6000, wxT(""));
        kobtest::PressLater(w, wxID_OK);
        return wxID_NONE;
    });
    // Answers the error box that follows the refused dialog.
    answers.PushResult(wxID_OK);
    Click(&dlg, 6002);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              L"I campi Descrizione e Etichetta non possono essere vuoti!");
    // The description of the type is unchanged after the refusal.
    EXPECT_EQ(Field("DICITURA", arc), "Fatture 2020");
}

TEST_F(DocDialogs, DeleteAsksThenDropsTypeAndTables) {
    long keep = CreateDocType(Type("Bolle"), h);
    long rif = CreateDocType(Type("Fatture"), h);
    // Drops the first four characters of TABELLA, keeping the suffix shared by the DOC_, CNT_,
    // RIC_ and ALL_ tables of this type.
    std::string n = Field("TABELLA", rif).substr(4);
    Exec(h, "insert into DOC_" + n + " (NCLIENTE) values (1)");
    CDlgDoc dlg(nullptr);
    ModalAnswers answers;
    // With no item selected, delete asks nothing and changes nothing.
    Click(&dlg, 6003);  // nothing selected: no question
    EXPECT_TRUE(answers.Seen().empty());

    Select(&dlg, ItemOf(&dlg, rif));
    // "No" keeps the type; the question counts the one stored document.
    answers.PushResult(wxID_NO);
    Click(&dlg, 6003);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message,
              L"Con questo tipo di documento verranno cancellati 1 documento, 0 registrazioni di "
              L"pagamento, 0 richiami e 0 allegati.\n"
              L"Siete sicuri di voler cancellare questo tipo di documento?");
    // Only the Yes/No buttons, the default on No and the question icon are compared; any other
    // style bits are ignored.
    EXPECT_EQ(answers.Seen()[0].style & (wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION),
              wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    EXPECT_EQ(Count("Documenti"), "2");

    // A drop that fails undoes the whole deletion and says so; the item stays.
    Exec(h, "create view Prova as select * from RIC_" + n);
    // The view depends on the RIC_ table, so dropping that table fails in the middle of the
    // deletion.
    answers.Clear();
    answers.PushResult(wxID_YES);
    // The first answer says yes; the second closes the error box.
    answers.PushResult(wxID_OK);
    Click(&dlg, 6003);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, kDbError);
    EXPECT_TRUE(TableExists("DOC_" + n));
    EXPECT_NE(ItemOf(&dlg, rif), -1);
    // Removed so the last deletion can succeed.
    Exec(h, "drop view Prova");

    answers.Clear();
    answers.PushResult(wxID_YES);
    Click(&dlg, 6003);
    EXPECT_EQ(answers.Seen().size(), 1u);
    // The row of this type is gone; the other type, keep, stays listed.
    EXPECT_EQ(Count("Documenti", "RIF=" + std::to_string(rif)), "0");
    for (const char* p : {"DOC_", "CNT_", "RIC_", "ALL_"}) EXPECT_FALSE(TableExists(p + n));
    EXPECT_EQ(ItemOf(&dlg, rif), -1);
    EXPECT_NE(ItemOf(&dlg, keep), -1);
}

TEST_F(DocDialogs, DeleteNamesWhatGoesWithTheTypeNoKeepsItAllYesDeletesItAll) {
    long rif = CreateDocType(Type("Note di credito"), h);
    long empty = CreateDocType(Type("Bolle"), h);
    long other = CreateDocType(Type("Fatture"), h);
    const std::string n = Field("TABELLA", rif).substr(4);
    // Three documents, two payments, one reminder and two attachments, so the question uses plural
    // and singular forms.
    Exec(h, "insert into DOC_" + n + " (NKOB,NCLIENTE) values (1,1),(2,1),(3,2)");
    Exec(h, "insert into CNT_" + n + " (NKOB,RIFCNT,IMPORTO) values (1,0,10),(2,0,20)");
    Exec(h, "insert into RIC_" + n + " (NKOB,NUMERO) values (3,1)");
    Exec(h, "insert into ALL_" + n + " (NKOB,TIPO) values (1,0),(3,0)");
    // A row in the other type's table must survive the deletion of this type.
    Exec(h, "insert into " + Field("TABELLA", other) + " (NKOB,NCLIENTE) values (1,1)");
    const std::string tables[] = {"DOC_" + n, "CNT_" + n, "RIC_" + n, "ALL_" + n};
    // Counts expected in the four tables, in the same order as tables.
    const std::string held[] = {"3", "2", "1", "2"};
    const wxString plain = L"Siete sicuri di voler cancellare questo tipo di documento?";
    CDlgDoc dlg(nullptr);

    struct Case {
        long type;
        wxString question;
    };
    // A type with stored data is asked about with its counts; an empty type gets only the plain
    // question.
    for (const Case& c : {Case{rif,
                               L"Con questo tipo di documento verranno cancellati 3 documenti, 2 "
                               L"registrazioni di pagamento, 1 richiamo e 2 allegati.\n" +
                                   plain},
                          Case{empty, plain}}) {
        Select(&dlg, ItemOf(&dlg, c.type));
        ModalAnswers answers;
        answers.PushResult(wxID_NO);
        Click(&dlg, 6003);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, c.question);
        EXPECT_EQ(answers.Seen()[0].style & (wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION),
                  wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    }
    // "No" kept everything.
    EXPECT_EQ(Count("Documenti"), "3");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Count(tables[i]), held[i]) << tables[i];

    // Another workstation stores a document while the question is open: "Sì" deletes nothing
    // unseen, the question comes again with the new number, and "No" still keeps it all.
    void* elsewhere = Connect();
    Select(&dlg, ItemOf(&dlg, rif));
    {
        ModalAnswers answers;
        // Inserts a fourth document before answering yes; the dialog counts again, finds 4 and
        // asks once more instead of deleting.
        answers.Push([&](wxDialog*) {
            Exec(elsewhere, "insert into DOC_" + n + " (NKOB,NCLIENTE) values (4,3)");
            return static_cast<int>(wxID_YES);
        });
        // The repeated question is answered no, so all four documents stay.
        answers.PushResult(wxID_NO);
        Click(&dlg, 6003);
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].message,
                  L"Con questo tipo di documento verranno cancellati 4 documenti, 2 registrazioni "
                  L"di pagamento, 1 richiamo e 2 allegati.\n" +
                      plain);
    }
    CSqlVox::Close(elsewhere);
    EXPECT_EQ(Count("DOC_" + n), "4");
    EXPECT_NE(ItemOf(&dlg, rif), -1);

    ModalAnswers answers;
    // With no change in between, a single yes deletes the row and all four tables.
    answers.PushResult(wxID_YES);
    Click(&dlg, 6003);
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(Count("Documenti", "RIF=" + std::to_string(rif)), "0");
    for (const std::string& t : tables) EXPECT_FALSE(TableExists(t)) << t;
    // The other type's table keeps its row.
    EXPECT_EQ(Count(Field("TABELLA", other)), "1");
    EXPECT_EQ(ItemOf(&dlg, rif), -1);
}

TEST_F(DocDialogs, ActivatingTogglesTheDefaultOfActiveTypesOnly) {
    long a = CreateDocType(Type("Acconti"), h);
    long b = CreateDocType(Type("Bolle"), h);
    long c = CreateDocType(Type("Chiuse", 1), h);
    // Archives are shown, so the archived Chiuse is listed and can be activated.
    wxConfigBase::Get()->Write("/Settings/DF_ARC", 1L);
    CDlgDoc dlg(nullptr);
    wxListCtrl* list = List(&dlg);
    // Sends an item-activated event for the row of rif, as a double-click would.
    auto activate = [&](long rif) {
        wxListEvent ev(wxEVT_LIST_ITEM_ACTIVATED, 5999);
        ev.SetEventObject(list);
        ev.m_itemIndex = ItemOf(&dlg, rif);
        list->GetEventHandler()->ProcessEvent(ev);
    };
    activate(a);
    EXPECT_EQ(Config("/Settings/DF_DOC"), a);
    EXPECT_TRUE(IsBold(list, ItemOf(&dlg, a)));
    activate(b);
    EXPECT_EQ(Config("/Settings/DF_DOC"), b);
    EXPECT_FALSE(IsBold(list, ItemOf(&dlg, a)));
    EXPECT_TRUE(IsBold(list, ItemOf(&dlg, b)));
    // Activating an archived type does not change the default.
    activate(c);  // archived: nothing happens
    EXPECT_EQ(Config("/Settings/DF_DOC"), b);
    EXPECT_FALSE(IsBold(list, ItemOf(&dlg, c)));
    // Activating the current default clears it: DF_DOC becomes 0.
    activate(b);  // the default again: no default any more
    EXPECT_EQ(Config("/Settings/DF_DOC"), 0);
    EXPECT_FALSE(IsBold(list, ItemOf(&dlg, b)));
}

// --- Filters -------------------------------------------------------------------------------

class FilterDialogs : public DocDialogs {
protected:
    void SetUp() override {
        DocDialogs::SetUp();
        // t[0] to t[2] are active (Alfa, Beta, Gamma) and t[3] is archived; the grid offers only
        // the active ones.
        for (const char* name : {"Alfa", "Beta", "Gamma"})
            t.push_back(CreateDocType(Type(name), h));
        t.push_back(CreateDocType(Type("Archiviato", 1), h));
    }
    // A type in no filter may hold NULL; coalesce reports it as 0.
    std::string Filtro(long rif) { return Field("coalesce(FILTRO,0)", rif); }
    std::vector<long> t;
};

// Marks the default column of a line as a click on its image does: the grid reports the switch
// before it changes the cell, then stores the new state when the cell is left.
void ClickDefault(wxWindow* dlg, int line) {
    auto* grid = Ctrl<OVGrid>(dlg, 6000);
    // The value before the event is kept, because the handler sees the cell still unchanged and
    // the toggle comes only after it.
    wxString before = grid->GetValue(0, line);
    OVGridEvent ev(OV_GRID_CHANGE, 6000);
    ev.SetEventObject(grid);
    ev.column = 0;
    ev.line = line;
    grid->GetEventHandler()->ProcessEvent(ev);
    // The toggle: an empty cell becomes "1" and a marked one becomes empty.
    grid->SetValue(0, line, before.empty() ? wxT("1") : wxT(""));
}

TEST_F(FilterDialogs, GridShowsActiveTypesMembersAndOneDefault) {
    // Vendite has Beta as default; Altro has none.
    long f = InsertDocFilter(wxT("Vendite"), t[1], h);
    long other = InsertDocFilter(wxT("Altro"), 0, h);
    wxArrayLong members;
    members.push_back(t[0]);
    members.push_back(t[3]);
    // Alfa and the archived t[3] are members of Vendite; Gamma belongs to Altro.
    SetDocFilterMembers(f, members, h);
    wxArrayLong others;
    others.push_back(t[2]);
    SetDocFilterMembers(other, others, h);

    CDlgFiltriNew dlg(nullptr);
    dlg.RIF = f;
    dlg.RIFDEF = t[1];
    dlg.NOME = wxT("Vendite");
    ModalAnswers answers;
    answers.Push([&](wxDialog* d) -> int {
        auto* grid = Ctrl<OVGrid>(d, 6000);
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 5999)->GetValue(), "Vendite");
        // Three columns: default mark, member mark and name; one line for each active type.
        EXPECT_EQ(grid->GetColumn(), 3);
        EXPECT_EQ(grid->GetLine(), 3);  // the archived type is not offered
        EXPECT_EQ(grid->GetValue(2, 0), "Alfa");
        EXPECT_EQ(grid->GetLineParam(2), t[2]);
        EXPECT_EQ(grid->GetValue(1, 0), "1");
        // Gamma belongs to another filter, so its member cell starts empty.
        EXPECT_EQ(grid->GetValue(1, 2), "");  // belongs to another filter
        EXPECT_EQ(grid->GetValue(0, 1), "1");
        EXPECT_EQ(dlg.LINEDEF, 1);
        ClickDefault(d, 2);  // a second mark clears the first
        EXPECT_EQ(grid->GetValue(0, 1), "");
        EXPECT_EQ(grid->GetValue(0, 2), "1");
        EXPECT_EQ(dlg.LINEDEF, 2);
        // Marks Gamma as a member directly in the cell, with no event.
        grid->SetValue(1, 2, wxT("1"));  // member mark on Gamma
        SetText(d, 5999, wxT("Vendite estero"));
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    ASSERT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(dlg.NOME, "Vendite estero");
    EXPECT_EQ(dlg.RIFDEF, t[2]);
    // RIFDOC lists the marked lines in grid order; the archived t[3] is not in the grid, so it
    // drops out.
    ASSERT_EQ(dlg.RIFDOC.size(), 2u);
    EXPECT_EQ(dlg.RIFDOC[0], t[0]);
    EXPECT_EQ(dlg.RIFDOC[1], t[2]);
    EXPECT_EQ(
        dlg.UpdateSQL(5),
        wxString::Format("update Documenti set FILTRO=5 where RIF=%ld or RIF=%ld", t[0], t[2]));

    // Clicking the marked cell again leaves no default.
    CDlgFiltriNew again(nullptr);
    again.RIF = f;
    again.RIFDEF = t[1];
    answers.Clear();
    answers.Push([&](wxDialog* d) -> int {
        ClickDefault(d, 1);
        EXPECT_EQ(again.LINEDEF, -1);
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    });
    ASSERT_EQ(again.ShowModal(), wxID_OK);
    EXPECT_EQ(again.RIFDEF, 0);
}

TEST_F(FilterDialogs, ColumnWidthsAreKept) {
    // A stored width for column 2 is read back and written again when the dialog is destroyed.
    wxConfigBase::Get()->Write("/GridFiltriNew/Column_2", 150L);
    { CDlgFiltriNew dlg(nullptr); }
    // Columns without a stored width fall back to 20.
    EXPECT_EQ(Config("/GridFiltriNew/Column_0"), 20);
    EXPECT_EQ(Config("/GridFiltriNew/Column_1"), 20);
    EXPECT_EQ(Config("/GridFiltriNew/Column_2"), 150);
}

// Answers the properties dialog of a filter: name, member lines and default line (-1 none).
ModalAnswers::Answer FillFilter(const wxString& name, std::vector<int> members, int def) {
    return [=](wxDialog* d) -> int {
        auto* grid = Ctrl<OVGrid>(d, 6000);
        // Clears every member mark before setting the requested ones, so marks present before do
        // not survive.
        for (int line = 0; line < grid->GetLine(); ++line) grid->SetValue(1, line, wxT(""));
        for (int line : members) grid->SetValue(1, line, wxT("1"));
        for (int line = 0; line < grid->GetLine(); ++line)
            if (line != def && !grid->GetValue(0, line).empty()) ClickDefault(d, line);
        // Marks def only if it is not marked already, since a second click would clear it.
        if (def >= 0 && grid->GetValue(0, def).empty()) ClickDefault(d, def);
        SetText(d, 5999, name);
        // The OK press is queued, so the dialog's confirm checks run.
        kobtest::PressLater(d, wxID_OK);
        return wxID_NONE;
    };
}

TEST_F(FilterDialogs, NewFilterStoresNameDefaultAndMembers) {
    // Beta starts in Acquisti, to show that a new filter can take a type that another filter
    // holds, as long as the grid showed it there.
    long other = InsertDocFilter(wxT("Acquisti"), 0, h);
    wxArrayLong moved;
    moved.push_back(t[1]);
    SetDocFilterMembers(other, moved, h);
    CDlgFiltri dlg(nullptr);
    EXPECT_EQ(dlg.GetTitle(), "Filtri documenti");
    ModalAnswers answers;
    answers.Push(FillFilter(wxString::FromUTF8("Vendite d'Italia"), {0, 1}, 2));
    Click(&dlg, 6000);
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, wxString(L"Prorietà Filtro documenti"));
    // The newest filter has the highest RIF.
    long f = std::stol(Scalar(h, "select max(RIF) from Filtri"));
    EXPECT_EQ(Scalar(h, "select NOME from Filtri where RIF=" + std::to_string(f)),
              "Vendite d'Italia");
    EXPECT_EQ(Scalar(h, "select RIFDEF from Filtri where RIF=" + std::to_string(f)),
              std::to_string(t[2]));
    EXPECT_EQ(Filtro(t[0]), std::to_string(f));
    EXPECT_EQ(Filtro(t[1]), std::to_string(f));  // moved from the other filter
    // Gamma is the default but no member, so its FILTRO stays 0.
    EXPECT_EQ(Filtro(t[2]), "0");                // the default need not be a member
    wxListCtrl* list = List(&dlg);
    EXPECT_EQ(list->GetItemText(0), wxString::FromUTF8("Vendite d'Italia"));
    // The new filter is listed first and carries its RIF as item data.
    EXPECT_EQ(static_cast<long>(list->GetItemData(0)), f);

    // A name that exists in another letter case, or none, is refused; nothing is written.
    for (const char* name : {"acquisti", ""}) {
        answers.Clear();
        answers.Push(FillFilter(name, {2}, -1));
        // Answers the error box that follows the refused dialog.
        answers.PushResult(wxID_OK);
        Click(&dlg, 6000);
        // Both "acquisti" (which matches Acquisti in another letter case) and the empty name are
        // refused with the duplicate message.
        ASSERT_EQ(answers.Seen().size(), 2u) << name;
        EXPECT_EQ(answers.Seen()[1].message,
                  wxString(L"Impossibile creare un filtro con un nome già esistente!"));
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    }
    // Still only Vendite d'Italia and Acquisti.
    EXPECT_EQ(Count("Filtri"), "2");
    EXPECT_EQ(Filtro(t[2]), "0");

    // The longest name its column holds is stored (the field takes no more).
    answers.Clear();
    // A 20-character name is accepted and stored whole.
    answers.Push(FillFilter(wxString('x', 20), {}, -1));
    Click(&dlg, 6000);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(Count("Filtri"), "3");
    EXPECT_EQ(Scalar(h, "select max(length(NOME)) from Filtri"), "20");
}

TEST_F(FilterDialogs, ChangeRewritesMembershipAndChecksTheName) {
    long f = InsertDocFilter(wxT("Vendite"), t[0], h);
    InsertDocFilter(wxT("Acquisti"), 0, h);
    wxArrayLong members;
    members.push_back(t[0]);
    // An archived member, which the grid does not show.
    members.push_back(t[3]);  // archived member
    SetDocFilterMembers(f, members, h);
    CDlgFiltri dlg(nullptr);
    // The list is not sorted by name: Vendite comes before Acquisti.
    EXPECT_EQ(Texts(List(&dlg)), (std::vector<wxString>{"Vendite", "Acquisti"}));
    ModalAnswers answers;
    // With nothing selected, change opens no dialog.
    Click(&dlg, 6001);  // nothing selected
    EXPECT_TRUE(answers.Seen().empty());

    Select(&dlg, ItemOf(&dlg, f));
    answers.Push([&](wxDialog* d) -> int {
        auto* props = dynamic_cast<CDlgFiltriNew*>(d);
        EXPECT_NE(props, nullptr);
        EXPECT_EQ(props->RIF, f);
        EXPECT_EQ(props->NOME, "Vendite");
        EXPECT_EQ(props->RIFDEF, t[0]);
        // Checks the fields loaded from the selected row, then fills the grid: Beta and Gamma
        // become members and Beta the default.
        return FillFilter(wxT("Vendite"), {1, 2}, 1)(d);
    });
    Click(&dlg, 6001);
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(Filtro(t[0]), "0");
    EXPECT_EQ(Filtro(t[1]), std::to_string(f));
    EXPECT_EQ(Filtro(t[2]), std::to_string(f));
    // The member list is rewritten as a whole, so Alfa and the unseen archived t[3] leave the
    // filter.
    EXPECT_EQ(Filtro(t[3]), "0");  // the archived member leaves the filter
    EXPECT_EQ(Scalar(h, "select RIFDEF from Filtri where RIF=" + std::to_string(f)),
              std::to_string(t[1]));

    // Another filter's name in another letter case is refused; a case change of its own name
    // counts as a duplicate too.
    for (const char* name : {"ACQUISTI", "VENDITE", ""}) {
        answers.Clear();
        answers.Push(FillFilter(name, {}, -1));
        // Answers the error box that follows the refused dialog.
        answers.PushResult(wxID_OK);
        Click(&dlg, 6001);
        ASSERT_EQ(answers.Seen().size(), 2u) << name;
        EXPECT_EQ(answers.Seen()[1].message,
                  wxString(L"Il nome del filtro non puó essere vuoto o dupplicato!"));
    }
    // The refusals left the members unchanged.
    EXPECT_EQ(Filtro(t[1]), std::to_string(f));

    // No member left: every type leaves the filter, without a message.
    answers.Clear();
    // No member at all is accepted; every type of the filter is released.
    answers.Push(FillFilter(wxT("Vendite CH"), {}, -1));
    Click(&dlg, 6001);
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(Count("Documenti", "FILTRO=" + std::to_string(f)), "0");
    // Name and default are read in one query; RIFDEF 0 means no default.
    EXPECT_EQ(Scalar(h, "select NOME||'/'||RIFDEF from Filtri where RIF=" + std::to_string(f)),
              "Vendite CH/0");
    EXPECT_EQ(List(&dlg)->GetItemText(ItemOf(&dlg, f)), "Vendite CH");
}

// Another workstation puts a type into another filter while the dialog here shows it in none:
// marking it here does not take it from there. Nothing is written, the type is named, and the
// dialog stays open with what the user marked; so for a new filter and for a change.
TEST_F(FilterDialogs, ATypeAnotherWorkstationPutIntoAnotherFilterMeanwhileIsToldNotMoved) {
    const long f = InsertDocFilter(wxT("Vendite"), 0, h);
    const long other = InsertDocFilter(wxT("Acquisti"), 0, h);
    wxArrayLong members;
    members.push_back(t[0]);
    SetDocFilterMembers(f, members, h);
    CDlgFiltri dlg(nullptr);
    const std::vector<wxString> listed{"Vendite", "Acquisti"};
    ASSERT_EQ(Texts(List(&dlg)), listed);
    struct Case {
        int button;
        const char* name;
    };
    for (const Case& c : {Case{6000, "Nuovi"}, Case{6001, "Vendite estere"}}) {
        SCOPED_TRACE(c.name);
        // Each case starts with Beta in no filter, so the grid shows it free.
        Exec(h, "update Documenti set FILTRO=0 where RIF=" + std::to_string(t[1]));
        if (c.button == 6001) Select(&dlg, ItemOf(&dlg, f));
        bool openAfterMessage = false;
        std::vector<wxString> markedAfter;
        ModalAnswers answers;
        answers.Push([&](wxDialog* d) -> int {
            // A second connection moves Beta into Acquisti after the grid was filled with Beta in
            // no filter.
            void* elsewhere = Connect();
            Exec(elsewhere, "update Documenti set FILTRO=" + std::to_string(other) +
                                " where RIF=" + std::to_string(t[1]));
            CSqlVox::Close(elsewhere);
            // Alfa and Beta are marked; the queued OK press then runs the confirm check.
            const int result = FillFilter(c.name, {0, 1}, -1)(d);  // Alfa and Beta
            // Runs after the error box has been answered, and checks that the dialog is still open
            // and modal with the user's marks in place, then cancels it.
            d->CallAfter([d, &openAfterMessage, &markedAfter] {
                openAfterMessage = d->IsShown() && d->IsModal();
                auto* grid = Ctrl<OVGrid>(d, 6000);
                for (int line = 0; line < grid->GetLine(); ++line)
                    markedAfter.push_back(grid->GetValue(1, line));
                kobtest::PressLater(d, wxID_CANCEL);
            });
            return result;
        });
        // Answers the error box naming Beta.
        answers.PushResult(wxID_OK);
        Click(&dlg, c.button);
        ASSERT_EQ(answers.Seen().size(), 2u);
        // KOB_ROW_CHANGED is followed by the field and the type's description.
        EXPECT_EQ(answers.Seen()[1].message, KOB_ROW_CHANGED + L"Filtro di \"Beta\".");
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
        EXPECT_TRUE(openAfterMessage);
        EXPECT_EQ(markedAfter, (std::vector<wxString>{"1", "1", ""}));
        // Beta stays in Acquisti, and Alfa stays in Vendite; no filter is added or renamed.
        EXPECT_EQ(Filtro(t[1]), std::to_string(other));
        EXPECT_EQ(Filtro(t[0]), std::to_string(f));
        EXPECT_EQ(Count("Filtri"), "2");
        EXPECT_EQ(Scalar(h, "select NOME from Filtri where RIF=" + std::to_string(f)), "Vendite");
        EXPECT_EQ(Texts(List(&dlg)), listed);
    }
}

TEST_F(FilterDialogs, DeleteAsksAndReleasesItsTypes) {
    long f = InsertDocFilter(wxT("Vendite"), t[0], h);
    wxArrayLong members;
    members.push_back(t[0]);
    members.push_back(t[1]);
    SetDocFilterMembers(f, members, h);
    wxConfigBase::Get()->Write("/Settings/DF_FAT", f);
    CDlgFiltri dlg(nullptr);
    // The only filter is item 0.
    Select(&dlg, 0);
    ModalAnswers answers;
    // "No" keeps the filter.
    answers.PushResult(wxID_NO);
    Click(&dlg, 6002);
    EXPECT_EQ(Count("Filtri"), "1");
    answers.PushResult(wxID_YES);
    Click(&dlg, 6002);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, L"Siete sicuri di voler cancellare questo filtro?");
    // The question defaults to No.
    EXPECT_TRUE(answers.Seen()[1].style & wxNO_DEFAULT);
    EXPECT_EQ(Count("Filtri"), "0");
    // Deleting releases every member type: no type keeps a FILTRO.
    EXPECT_EQ(Count("Documenti", "FILTRO<>0"), "0");
    EXPECT_EQ(List(&dlg)->GetItemCount(), 0);
    // DF_FAT keeps the deleted filter's RIF; the dialog does not clear it.
    EXPECT_EQ(Config("/Settings/DF_FAT"), f);
}

}  // namespace
