// The letterhead layout and text sizes dialogs (their members through their controls, their
// checks) and the main window's commands that fill them from the settings and store them back
// under the keys the document printout reads; merge printing from the main window.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/filepicker.h>
#include <wx/fontpicker.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "customers.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "dlgfontdoc.h"
#include "dlgtestata.h"
#include "dlgunione.h"
#include "docbody.h"
#include "docprint.h"
#include "docseed.h"
#include "kobids.h"
#include "kobpanel.h"
#include "numberctrl.h"
#include "ovgrid.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

namespace {

// Looks a control up by id among the dialog's descendants and casts it to T. A missing control, or
// one of another class, records a non-fatal failure naming the id and returns null, so the failure
// is reported before a caller dereferences the result.
template <class T>
T* Find(wxWindow* dlg, int id) {
    T* w = dynamic_cast<T*>(dlg->FindWindow(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}


// --- Letterhead dialog -----------------------------------------------------------------------

TEST(CDlgTestata, MembersRoundTripThroughBothPages) {
    // Every member gets its own value, and each A5 (_T3) member differs from its A4 twin, so each
    // expected field text below shows which member a control is wired to.
    CDlgTestata dlg(nullptr);
    dlg.DTA = L"Data: ";
    dlg.DTA_T3 = L"Lugano, ";
    // A negative PLO and a zero PIV cover the two display cases checked below: the minus sign is
    // kept, and 0 shows as an empty field.
    dlg.PLO = -15;
    dlg.PLV = 20;
    dlg.PIO = 300;
    dlg.PIV = 0;
    dlg.TBV = 400;
    dlg.TBH = 1125;
    dlg.TBD = 1100;
    dlg.TES = true;
    dlg.X = 125;
    dlg.Y = 185;
    dlg.PLO_T3 = 1;
    dlg.PLV_T3 = 2;
    dlg.PIO_T3 = 3;
    dlg.PIV_T3 = 4;
    dlg.TBV_T3 = 125;
    dlg.TBH_T3 = 750;
    dlg.TBD_T3 = 751;
    dlg.X_T3 = 70;
    dlg.Y_T3 = 80;
    // Only the A4 set has a logo path. BMP_T3 is left as constructed, and the dialog shows that as
    // an unticked A5 box with its picker disabled.
    dlg.BMP = L"/tmp/logo.bmp";
    dlg.FNT = L"Sans Bold 14";
    // The pushed answer runs with the dialog open. Returning wxID_NONE leaves the dialog running,
    // so it ends only through the button PressLater presses, and ShowModal returns that button's
    // id.
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        EXPECT_EQ(Find<CNumberCtrl>(d, 6006)->GetValue(), "-15");
        EXPECT_EQ(Find<CNumberCtrl>(d, 6009)->GetValue(), "") << "0 shows as an empty field";
        EXPECT_EQ(Find<CNumberCtrl>(d, 6012)->GetValue(), "1100");
        EXPECT_EQ(Find<wxTextCtrl>(d, 6013)->GetValue(), "Data: ");
        EXPECT_TRUE(Find<wxCheckBox>(d, 6014)->GetValue());
        EXPECT_EQ(Find<CNumberCtrl>(d, 6016)->GetValue(), "185");
        EXPECT_EQ(Find<wxTextCtrl>(d, 6031)->GetValue(), "Lugano, ");
        EXPECT_EQ(Find<CNumberCtrl>(d, 6030)->GetValue(), "751");
        EXPECT_FALSE(Find<wxCheckBox>(d, 6032)->GetValue());
        // Logo of the A4 set ticked with its path; none on the A5 set, whose picker is off.
        EXPECT_TRUE(Find<wxCheckBox>(d, 6000)->GetValue());
        EXPECT_EQ(Find<wxFilePickerCtrl>(d, 6001)->GetPath(), "/tmp/logo.bmp");
        EXPECT_FALSE(Find<wxCheckBox>(d, 6018)->GetValue());
        EXPECT_FALSE(Find<wxFilePickerCtrl>(d, 6019)->IsEnabled());
        EXPECT_TRUE(Find<wxFontPickerCtrl>(d, 6005)->GetSelectedFont().IsOk());
        // Only the logo positions take a minus sign.
        EXPECT_TRUE(Find<CNumberCtrl>(d, 6024)->m_bNegative);
        EXPECT_FALSE(Find<CNumberCtrl>(d, 6008)->m_bNegative);

        // The edits touch one number field of each set, the A5 date text and both date boxes. The
        // members left alone here (PLO, TBD_T3, BMP, FNT) must come back unchanged after
        // confirmation.
        Find<CNumberCtrl>(d, 6010)->ChangeValue("");
        Find<CNumberCtrl>(d, 6033)->ChangeValue("71");
        Find<wxTextCtrl>(d, 6031)->ChangeValue("Il ");
        Find<wxCheckBox>(d, 6032)->SetValue(true);
        Find<wxCheckBox>(d, 6014)->SetValue(false);
        // 5100 is the confirming button. ShowModal below returns it, and the members then hold
        // what the controls showed.
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.TBV, 0) << "an emptied field stores 0";
    EXPECT_EQ(dlg.X_T3, 71);
    EXPECT_EQ(Utf8(dlg.DTA_T3), "Il ");
    // TES_T3 was never set, and its box first read unticked. Ticking that box and getting true
    // back shows the confirmation reads each box into its own set.
    EXPECT_TRUE(dlg.TES_T3);
    EXPECT_FALSE(dlg.TES);
    EXPECT_EQ(dlg.PLO, -15);
    EXPECT_EQ(dlg.TBD_T3, 751);
    EXPECT_EQ(Utf8(dlg.BMP), "/tmp/logo.bmp");
    EXPECT_EQ(Utf8(dlg.FNT), "Sans Bold 14") << "a font left alone keeps its description";
    // The caption comes from the record ModalAnswers keeps of each dialog it intercepted.
    EXPECT_EQ(answers.Seen()[0].caption, "Testata documento");
}

// The same dialog object runs twice. The first run sends the checkbox events by hand and cancels;
// the second clears the box with no event and confirms. Both end with BMP empty, but by different
// routes.
TEST(CDlgTestata, ClearedLogoBoxStoresNoPathAndCancelReturns5101) {
    CDlgTestata dlg(nullptr);
    dlg.BMP = L"/tmp/logo.bmp";
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        auto* box = Find<wxCheckBox>(d, 6000);
        // SetValue raises no wxEVT_CHECKBOX, so the event is built and processed here to reach the
        // dialog's handler. That handler disables the picker and empties BMP at once, before any
        // button is pressed.
        box->SetValue(false);
        wxCommandEvent clear(wxEVT_CHECKBOX, 6000);
        clear.SetInt(0);
        clear.SetEventObject(box);
        box->ProcessWindowEvent(clear);
        EXPECT_FALSE(Find<wxFilePickerCtrl>(d, 6001)->IsEnabled());
        // Ticking it again enables the picker; the member stays empty until a confirmation
        // takes the file the picker shows.
        box->SetValue(true);
        wxCommandEvent tick(wxEVT_CHECKBOX, 6000);
        tick.SetInt(1);
        tick.SetEventObject(box);
        box->ProcessWindowEvent(tick);
        EXPECT_TRUE(Find<wxFilePickerCtrl>(d, 6001)->IsEnabled());
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5101);
    EXPECT_EQ(dlg.BMP, L"") << "the handler's change stays in the member; the caller ignores it";

    // BMP is set again because the first run's handler left it empty. Without this, the second run
    // would start with no logo and its empty result would prove nothing.
    dlg.BMP = L"/tmp/logo.bmp";
    answers.Push([](wxDialog* d) {
        Find<wxCheckBox>(d, 6000)->SetValue(false);  // clear without its event: OnOK decides
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    // The box was cleared without its event, so the empty BMP after 5100 can only come from the
    // confirmation reading the box state itself.
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.BMP, L"");
}

// --- Text sizes dialog -----------------------------------------------------------------------

TEST(CDlgFontDoc, MembersRoundTripWithinTheRanges) {
    // The thirteen spin controls sit at consecutive ids 5999..6011 in member order FST1A..FST4D,
    // which the loops below rely on. Here each one gets 10 + its index, so 6011 shows 22 for
    // FST4D.
    CDlgFontDoc dlg(nullptr);
    long* members[] = {&dlg.FST1A, &dlg.FST1B, &dlg.FST1C, &dlg.FST2A, &dlg.FST2B,
                       &dlg.FST2C, &dlg.FST3A, &dlg.FST3B, &dlg.FST3C, &dlg.FST4A,
                       &dlg.FST4B, &dlg.FST4C, &dlg.FST4D};
    for (int i = 0; i < 13; ++i) *members[i] = 10 + i;
    // FST4E and FST4F are shown by radio buttons, not spin controls. The FSFI sizes use spin
    // controls too, and FSFIC's 32 appears in 6019.
    dlg.FST4E = 2;
    dlg.FST4F = 1;
    dlg.FSFIA = 30;
    dlg.FSFIB = 31;
    dlg.FSFIC = 32;
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        for (int i = 0; i < 13; ++i) EXPECT_EQ(Find<wxSpinCtrl>(d, 5999 + i)->GetValue(), 10 + i);
        EXPECT_EQ(Find<wxSpinCtrl>(d, 6019)->GetValue(), 32);
        EXPECT_TRUE(Find<wxRadioButton>(d, 6014)->GetValue());
        EXPECT_FALSE(Find<wxRadioButton>(d, 6012)->GetValue());
        EXPECT_TRUE(Find<wxRadioButton>(d, 6016)->GetValue());
        // Identification and label sizes 5..38, body and address sizes 8..48.
        EXPECT_EQ(Find<wxSpinCtrl>(d, 5999)->GetMin(), 5);
        EXPECT_EQ(Find<wxSpinCtrl>(d, 6001)->GetMax(), 38);
        EXPECT_EQ(Find<wxSpinCtrl>(d, 6011)->GetMin(), 8);
        EXPECT_EQ(Find<wxSpinCtrl>(d, 6018)->GetMax(), 48);
        // The spin controls clamp values outside their range. 60 in 6000 becomes 48, so FST1B
        // reads 48; 1 in 6017 becomes 5, so FSFIA reads 5 after the confirmation.
        Find<wxSpinCtrl>(d, 6000)->SetValue(60);
        Find<wxSpinCtrl>(d, 6017)->SetValue(1);
        // Turning a radio button on turns the others of its group off. The confirmation reads the
        // groups, and both FST4E and FST4F come back as 0.
        Find<wxRadioButton>(d, 6012)->SetValue(true);
        Find<wxRadioButton>(d, 6015)->SetValue(true);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.FST1B, 48);
    EXPECT_EQ(dlg.FSFIA, 5);
    EXPECT_EQ(dlg.FST4D, 22);
    EXPECT_EQ(dlg.FST4E, 0);
    EXPECT_EQ(dlg.FST4F, 0);
    EXPECT_EQ(answers.Seen()[0].caption, "Dimensioni testo documenti");
}

// The spin controls normally keep a 0 out. Widening one range to 0..100 is the only way to reach
// the dialog's own check of zero sizes.
TEST(CDlgFontDoc, SizeOfZeroIsRefused) {
    CDlgFontDoc dlg(nullptr);
    dlg.FST1A = dlg.FST1B = dlg.FST1C = dlg.FST2A = dlg.FST2B = dlg.FST2C = 20;
    dlg.FST3A = dlg.FST3B = dlg.FST3C = dlg.FST4A = dlg.FST4B = dlg.FST4C = dlg.FST4D = 20;
    dlg.FSFIA = dlg.FSFIB = dlg.FSFIC = 20;
    kobtest::ModalAnswers answers;
    // running keeps the dialog so the second answer can press cancel on it. That second answer is
    // given to the message box the refused confirmation opens, and answers that box with wxID_OK.
    wxDialog* running = nullptr;
    answers.Push([&running](wxDialog* d) {
        running = d;
        auto* spin = Find<wxSpinCtrl>(d, 6004);
        spin->SetRange(0, 100);  // a control that let a 0 through
        spin->SetValue(0);
        // The 30 typed into 5999 is not taken over either: FST1A stays 20 below, so a refusal
        // leaves every member as it was.
        Find<wxSpinCtrl>(d, 5999)->SetValue(30);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    answers.Push([&running](wxDialog*) {
        kobtest::PressLater(running, 5101);
        return wxID_OK;
    });
    // 5101 comes from the cancel queued by the second answer. That shows the dialog stayed open
    // after the refused 5100.
    EXPECT_EQ(dlg.ShowModal(), 5101);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
    EXPECT_EQ(answers.Seen()[1].message, "Le dimensioni del testo devono essere maggiori di zero!");
    EXPECT_EQ(dlg.FST1A, 20) << "a refused confirmation takes nothing over";
    EXPECT_EQ(dlg.FST2C, 20);
}

// --- Main window commands --------------------------------------------------------------------

class FrameCommands : public testing::Test {
protected:
    // The database schema is set up once for the whole suite. SetUp and TearDown both point m_pSQL
    // back at the test database handle and reset the settings before each test.
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
    }
    void SetUp() override {
        m_pSQL = kobtest::Db().Handle();
        kobtest::ResetConfig();
    }
    void TearDown() override {
        // frame is a weak reference, so it becomes null once the window is gone and Destroy is
        // called only on a live window. Yield then lets the pending deletion run.
        if (frame) frame->Destroy();
        kobtest::Yield();
        m_pSQL = kobtest::Db().Handle();
    }
    // The window is created without Show. Yield lets its start-up events run before any command is
    // sent.
    wxKobSQLFrame* Open() {
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        kobtest::Yield();
        return frame.get();
    }
    // Delivers a menu command straight to the frame's handlers, as choosing the menu item would,
    // without the menu being shown.
    void Command(int id) {
        wxCommandEvent ev(wxEVT_MENU, id);
        ev.SetEventObject(frame.get());
        frame->ProcessWindowEvent(ev);
    }
    wxWeakRef<wxKobSQLFrame> frame;
};

TEST_F(FrameCommands, LetterheadCommandStoresBothSetsUnderThePrintoutsKeys) {
    Open();
    wxConfigBase* config = wxConfigBase::Get();
    // Only these two keys are stored beforehand. The dialog shows them (140 for the A5 TBV, TES
    // ticked), and every other field shows its default.
    config->Write(L"/Settings/TA_TBV_T3", 140L);
    config->Write(L"/Settings/TA_TES", 1L);
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        // Absent keys open with their defaults.
        EXPECT_EQ(Find<CNumberCtrl>(d, 6010)->GetValue(), "400");
        EXPECT_EQ(Find<CNumberCtrl>(d, 6015)->GetValue(), "125");
        EXPECT_EQ(Find<CNumberCtrl>(d, 6028)->GetValue(), "140");
        EXPECT_EQ(Find<CNumberCtrl>(d, 6034)->GetValue(), "80");
        EXPECT_TRUE(Find<wxCheckBox>(d, 6014)->GetValue());
        EXPECT_EQ(Find<wxTextCtrl>(d, 6013)->GetValue(), "Data: ");
        // Only PLO and the A5 TBH change. After confirmation, a4.plo reads -30 and a5.tbh reads
        // 760, and the other fields carry the values they opened with.
        Find<CNumberCtrl>(d, 6006)->ChangeValue("-30");
        Find<CNumberCtrl>(d, 6029)->ChangeValue("760");
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    Command(ID_TESTATA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    // Every key of both sets was written, those left alone with the values read.
    for (const char* item :
         {"PIO", "PIV", "PLO", "PLV", "TBV", "TBH", "TBD", "TES", "DTA", "BMP", "FNT", "X", "Y"}) {
        for (const char* suffix : {"", "_T3"}) {
            // Keys are /Settings/TA_ + item + suffix, for example TA_X and TA_X_T3: 13 items in
            // two sets, 26 keys in all.
            const wxString key = wxString(L"/Settings/TA_") + item + suffix;
            EXPECT_TRUE(config->HasEntry(key)) << key;
        }
    }
    // ReadDocPrintSettings reads the keys the printout uses, with false for the A4 set and true
    // for the _T3 set. These checks therefore tie the dialog to what gets printed.
    const DocPrintSettings a4 = ReadDocPrintSettings(*config, false);
    EXPECT_EQ(a4.plo, -30);
    EXPECT_EQ(a4.tbv, 400);
    EXPECT_EQ(a4.tes, 1);
    EXPECT_EQ(a4.x, 125);
    EXPECT_EQ(Utf8(a4.dta), "Data: ");
    const DocPrintSettings a5 = ReadDocPrintSettings(*config, true);
    EXPECT_EQ(a5.tbv, 140);
    EXPECT_EQ(a5.tbh, 760);
    EXPECT_EQ(a5.y, 80);
    // a5.tes is 0 although TA_TES was 1, because the two sets are stored apart.
    EXPECT_EQ(a5.tes, 0);

    // Cancelling writes nothing.
    answers.Push([](wxDialog* d) {
        Find<CNumberCtrl>(d, 6006)->ChangeValue("5");
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Command(ID_TESTATA);
    // PLO still holds the -30 from the first run; the 5 typed before cancelling was never written.
    EXPECT_EQ(config->ReadLong(L"/Settings/TA_PLO", 0L), -30);
}

TEST_F(FrameCommands, TextSizesCommandStoresTheEighteenKeys) {
    Open();
    wxConfigBase* config = wxConfigBase::Get();
    config->Write(L"/Settings/FST3B", 0L);  // cannot be printed with: opens with the default
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        // The defaults of the thirteen spin controls, in member order from FST1A. Index 7 (FST3B)
        // shows 25 instead of the stored 0, and index 10 (6009, FST4B) is then set to 30.
        const int expected[] = {23, 28, 17, 23, 25, 17, 22, 25, 17, 23, 25, 17, 28};
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(Find<wxSpinCtrl>(d, 5999 + i)->GetValue(), expected[i]) << 5999 + i;
        EXPECT_TRUE(Find<wxRadioButton>(d, 6013)->GetValue());
        EXPECT_TRUE(Find<wxRadioButton>(d, 6015)->GetValue());
        Find<wxSpinCtrl>(d, 6009)->SetValue(30);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    Command(ID_FONTDOC);
    // All eighteen keys are written. Untouched ones keep the values shown, and FST4E and FST4F
    // store 1 and 0 from the radio buttons 6013 and 6015.
    const struct {
        const wchar_t* key;
        long value;
    } stored[] = {{L"FST1A", 23}, {L"FST1B", 28}, {L"FST1C", 17}, {L"FST2A", 23}, {L"FST2B", 25},
                  {L"FST2C", 17}, {L"FST3A", 22}, {L"FST3B", 25}, {L"FST3C", 17}, {L"FST4A", 23},
                  {L"FST4B", 30}, {L"FST4C", 17}, {L"FST4D", 28}, {L"FST4E", 1},  {L"FST4F", 0},
                  {L"FSFIA", 23}, {L"FSFIB", 28}, {L"FSFIC", 17}};
    for (const auto& s : stored) {
        const wxString key = wxString(L"/Settings/") + s.key;
        EXPECT_TRUE(config->HasEntry(key)) << key;
        EXPECT_EQ(config->ReadLong(key, -1L), s.value) << key;
    }
    EXPECT_EQ(ReadDocPrintSettings(*config, false).fst4b, 30);

    answers.Push([](wxDialog* d) {
        Find<wxSpinCtrl>(d, 6009)->SetValue(40);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Command(ID_FONTDOC);
    // Cancel leaves FST4B at 30, not the 40 typed.
    EXPECT_EQ(config->ReadLong(L"/Settings/FST4B", 0L), 30);
}

// Merge printing: three invoices of one customer become one new document in the editor.
TEST_F(FrameCommands, MergeBuildsAModifiedDocumentOfTheCustomerInDateOrder) {
    void* h = kobtest::Db().Handle();
    // The type is registered before any document is made in its table. DF_DOC set to 41 makes it
    // the type the merge dialog starts with.
    docseed::Type fattura;
    fattura.rif = 41;
    fattura.riflink = 2;
    fattura.dicitura = "Fattura";
    docseed::MakeType(h, fattura);
    ClienteData cli;
    cli.CLIENTE = L"Bianchi Sagl";
    cli.CAP = L"6900";
    cli.LOCALITA = L"Lugano";
    cli.NAZIONE = 3;
    const long ncliente = ClienteInserisci(cli, h);
    ASSERT_GT(ncliente, 0);
    // Each source body is one encoded line of six cells: quantity in cell 0, description in cell 2
    // and price in cell 3. Its param 5 and extra 1 are checked to survive the merge.
    auto line = [](const char* desc) {
        DocBodyLine l;
        l.param = 5;
        l.extra = 1;
        l.cells.resize(6);
        l.cells[0].text = L"1";
        l.cells[2].text = wxString::FromUTF8(desc);
        l.cells[3].text = L"10.00";
        return std::string(EncodeDocBody({l}, 6).utf8_str());
    };
    const struct {
        long nkob;
        const char* date;
        const char* desc;
    } docs[] = {
        {1, "2024-03-01", "terzo"}, {2, "2024-02-15", "primo"}, {3, "2024-02-20", "secondo"}};
    for (const auto& d : docs) {
        docseed::Doc doc = docseed::DocNo(d.nkob, d.date);
        doc.ncliente = ncliente;
        doc.cliente = "Bianchi Sagl";
        doc.contenuto = line(d.desc);
        docseed::MakeDoc(h, 41, doc);
    }
    wxConfigBase::Get()->Write(L"/Settings/DF_DOC", 41L);

    Open();
    KobPanel* editor = frame->m_pKobPanel;
    // Clearing the flag first means the true read after the merge can only come from the merge.
    editor->m_bModified = false;
    kobtest::ModalAnswers answers;
    answers.Push([ncliente](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgUnione*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return wxID_CANCEL;
        EXPECT_EQ(dlg->RIF, 41) << "the default type is chosen";
        EXPECT_FALSE(d->FindWindow(wxID_OK)->IsEnabled()) << "no customer yet";
        // The customer as the search dialog would give it, over the whole range of the documents.
        dlg->NCLIENTE = ncliente;
        // A start of 1 Jan 2024 covers all three documents. UpdateList refills the list after
        // NCLIENTE and the date are set directly on the dialog.
        Find<wxDatePickerCtrl>(d, 6004)->SetValue(wxDateTime(1, wxDateTime::Jan, 2024));
        dlg->UpdateList();
        auto* list = Find<wxListCtrl>(d, 6007);
        EXPECT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0, 1), "02.000002") << "oldest first";
        EXPECT_EQ(list->GetItemText(0, 2), "15.02.2024");
        EXPECT_TRUE(d->FindWindow(wxID_OK)->IsEnabled());
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    Command(ID_STAMPA_UNIONE);
    ASSERT_GE(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, "Stampa unione");

    const KobPanelData& data = editor->m_Data;
    // NKOB 0 marks a new, unsaved document. RIF comes from the chosen type, the customer fields
    // come from the customer record, and LOCALITA joins CAP and place as "6900 Lugano".
    EXPECT_EQ(data.NKOB, 0);
    EXPECT_EQ(data.RIF, 41);
    EXPECT_EQ(data.NCLIENTE, ncliente);
    EXPECT_EQ(Utf8(data.CLIENTE), "Bianchi Sagl");
    EXPECT_EQ(Utf8(data.LOCALITA), "6900 Lugano");
    EXPECT_EQ(data.NAZIONE, 3) << "the customer's country comes along";
    EXPECT_TRUE(editor->m_bModified) << "a merged document can be saved";
    // The six lines are a heading line plus a body line for each source document, oldest first, so
    // the bodies sit at 1, 3 and 5.
    const std::vector<DocBodyLine> lines = DecodeDocBody(data.CONTENUTO, 6);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(Utf8(lines[0].cells[2].text), "Fattura N° 02.000002 del 15.02.2024");
    EXPECT_EQ(Utf8(lines[1].cells[2].text), "primo");
    EXPECT_EQ(Utf8(lines[3].cells[2].text), "secondo");
    EXPECT_EQ(Utf8(lines[5].cells[2].text), "terzo");
    EXPECT_EQ(lines[5].param, 5);
    EXPECT_EQ(lines[5].extra, 1) << "stock marks stay, so saving does not unload again";
    // GetValue takes the column, then the row: column 2 of row 1 is the description of the first
    // body line.
    EXPECT_EQ(Utf8(editor->Grid()->GetValue(2, 1)), "primo");
}

// A merged document stores the lines it shows and totals: a source line whose stored amount the
// editor computes otherwise (3 x 1.33 stored 3.99 by a type that did not round to 5 centimes, shown
// 4.00 now) is saved with the amount shown, so that the body, the sum and the total add up.
TEST_F(FrameCommands, AMergedDocumentStoresTheLinesItShowsAndTotals) {
    void* h = kobtest::Db().Handle();
    docseed::Type offerta;
    offerta.rif = 47;
    offerta.riflink = 2;
    offerta.dicitura = "Offerte";
    docseed::MakeType(h, offerta);
    ClienteData cli;
    cli.CLIENTE = L"Bianchi Sagl";
    const long ncliente = ClienteInserisci(cli, h);
    ASSERT_GT(ncliente, 0);
    DocBodyLine l;
    l.cells.resize(6);
    l.cells[0].text = L"3";
    l.cells[2].text = L"Viti";
    l.cells[3].text = L"1.33";
    l.cells[5].text = L"3.99";
    docseed::Doc doc = docseed::DocNo(1, "2024-02-15");
    doc.ncliente = ncliente;
    doc.cliente = "Bianchi Sagl";
    // 4.31 is the total the old type stored. After saving, the total is worked out again from the
    // shown 4.00 and becomes 4.30.
    doc.totale = 4.31;
    doc.contenuto = std::string(EncodeDocBody({l}, 6).utf8_str());
    docseed::MakeDoc(h, 47, doc);
    // With the sequence at 1, the saved merge draws NKOB 2 and does not collide with the seeded
    // document 1.
    kobtest::Scalar(h, "select setval(pg_get_serial_sequence('DOC_047','nkob'), 1)");
    wxConfigBase::Get()->Write(L"/Settings/DF_DOC", 47L);

    Open();
    KobPanel* editor = frame->m_pKobPanel;
    kobtest::ModalAnswers answers;
    answers.Push([ncliente](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgUnione*>(d);
        if (!dlg) return wxID_CANCEL;
        dlg->NCLIENTE = ncliente;
        Find<wxDatePickerCtrl>(d, 6004)->SetValue(wxDateTime(1, wxDateTime::Jan, 2024));
        dlg->UpdateList();
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    Command(ID_STAMPA_UNIONE);
    // Two grid lines: the heading and the one body line. Column 5 of row 1 holds the amount as the
    // editor computes it.
    ASSERT_EQ(editor->Grid()->GetLine(), 2);
    const wxString shown = editor->Grid()->GetValue(5, 1);
    EXPECT_EQ(shown, "4.00");
    // The payment asked for at the first save of the document is left for later.
    answers.Push([](wxDialog*) { return wxID_CANCEL; });
    Command(ID_SALVA);
    ASSERT_GT(editor->m_Data.NKOB, 0) << "saved";
    const std::vector<DocBodyLine> stored = DecodeDocBody(
        wxString::FromUTF8(kobtest::Scalar(
            h, "select CONTENUTO from DOC_047 where NKOB=" + std::to_string(editor->m_Data.NKOB))),
        6);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].cells[5].text, shown) << "the amount shown is the amount stored";
    // 4.00 and 7.7 % VAT (0.31), rounded to 5 centimes.
    EXPECT_EQ(kobtest::Scalar(h, "select to_char(TOTALE,'FM990.00') from DOC_047 where NKOB=" +
                                     std::to_string(editor->m_Data.NKOB)),
              "4.30");
}

// The merge dialog lists the customer's documents of the chosen currency; removing every row
// leaves nothing to confirm; cancelling leaves the editor as it was.
TEST_F(FrameCommands, MergeDialogFiltersByCurrencyAndRemovesRows) {
    void* h = kobtest::Db().Handle();
    docseed::Type offerta;
    offerta.rif = 42;
    offerta.riflink = 1;
    offerta.dicitura = "Offerta";
    docseed::MakeType(h, offerta);
    ClienteData cli;
    cli.CLIENTE = L"Verdi SA";
    const long ncliente = ClienteInserisci(cli, h);
    ASSERT_GT(ncliente, 0);
    for (long nkob : {1L, 2L, 3L}) {
        docseed::Doc doc = docseed::DocNo(nkob, "2024-05-0" + std::to_string(nkob));
        doc.ncliente = nkob == 3 ? ncliente + 1 : ncliente;  // the third is another customer's
        docseed::MakeDoc(h, 42, doc);
    }
    // Document 2 gets VALUTA 1. Under the type's currency (6001) only document 1 is listed, and
    // under the other (6002) only document 2. Document 3 never appears, since it belongs to
    // another customer.
    kobtest::Exec(h, "update " + docseed::Table("DOC", 42) + " set VALUTA=1 where NKOB=2");
    wxConfigBase::Get()->Write(L"/Settings/DF_DOC", 42L);

    Open();
    KobPanel* editor = frame->m_pKobPanel;
    // The flag is set and the body kept so that a cancelled merge can be seen to leave both
    // untouched.
    editor->m_bModified = true;
    const wxString before = editor->m_Data.CONTENUTO;
    kobtest::ModalAnswers answers;
    answers.Push([ncliente](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgUnione*>(d);
        if (!dlg) return wxID_CANCEL;
        EXPECT_TRUE(Find<wxRadioButton>(d, 6001)->GetValue()) << "the type's currency";
        dlg->NCLIENTE = ncliente;
        Find<wxDatePickerCtrl>(d, 6004)->SetValue(wxDateTime(1, wxDateTime::Jan, 2024));
        dlg->UpdateList();
        auto* list = Find<wxListCtrl>(d, 6007);
        EXPECT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 1), "01.000001");
        EXPECT_EQ(list->GetItemText(0, 3), "100.00");
        Find<wxRadioButton>(d, 6002)->SetValue(true);
        dlg->UpdateList();
        EXPECT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 1), "01.000002") << "only the euro document";
        // Button 5999 removes the selected row. With the list empty, both 5100 and 5999 turn
        // disabled, so nothing is left to confirm.
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxCommandEvent press(wxEVT_BUTTON, 5999);
        press.SetEventObject(d->FindWindow(5999));
        d->FindWindow(5999)->ProcessWindowEvent(press);
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_FALSE(d->FindWindow(5100)->IsEnabled());
        EXPECT_FALSE(d->FindWindow(5999)->IsEnabled());
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Command(ID_STAMPA_UNIONE);
    EXPECT_EQ(answers.Seen().size(), 1u) << "no save question after a cancel";
    EXPECT_TRUE(editor->m_bModified);
    EXPECT_EQ(editor->m_Data.CONTENUTO, before);
}

// A customer that is gone by the time the merge starts stops it with a message, before the
// editor is touched: no document without its address comes out unnoticed.
TEST_F(FrameCommands, MergeOfACustomerThatIsGoneSaysSoAndLeavesTheEditor) {
    void* h = kobtest::Db().Handle();
    docseed::Type fattura;
    fattura.rif = 43;
    fattura.riflink = 3;
    fattura.dicitura = "Fattura tre";
    docseed::MakeType(h, fattura);
    ClienteData cli;
    cli.CLIENTE = L"Neri SA";
    const long ncliente = ClienteInserisci(cli, h);
    ASSERT_GT(ncliente, 0);
    docseed::Doc doc = docseed::DocNo(1, "2024-06-01");
    doc.ncliente = ncliente;
    docseed::MakeDoc(h, 43, doc);
    wxConfigBase::Get()->Write(L"/Settings/DF_DOC", 43L);

    Open();
    KobPanel* editor = frame->m_pKobPanel;
    editor->m_bModified = false;
    // The whole data is copied so the body and the customer can be compared after the refused
    // merge.
    const KobPanelData before = editor->m_Data;
    kobtest::ModalAnswers answers;
    answers.Push([ncliente, h](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgUnione*>(d);
        if (!dlg) return wxID_CANCEL;
        dlg->NCLIENTE = ncliente;
        Find<wxDatePickerCtrl>(d, 6004)->SetValue(wxDateTime(1, wxDateTime::Jan, 2024));
        dlg->UpdateList();
        EXPECT_EQ(Find<wxListCtrl>(d, 6007)->GetItemCount(), 1);
        // Deleted by someone else while the dialog is open.
        kobtest::Exec(h, "delete from Clienti where NCLIENTE=" + std::to_string(ncliente));
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    Command(ID_STAMPA_UNIONE);
    // The second intercepted dialog is the error raised at confirmation. The editor keeps its
    // flag, body and customer as they were.
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
    EXPECT_EQ(answers.Seen()[1].message, L"Il cliente scelto non esiste!");
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(editor->m_Data.CONTENUTO, before.CONTENUTO);
    EXPECT_EQ(editor->m_Data.NCLIENTE, before.NCLIENTE);
}

}  // namespace
