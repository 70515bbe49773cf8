// The main window with the real keyboard and mouse (input simulator): a cell being typed in the
// editor's grid is committed when the user switches to another page; what is typed survives a
// click on a tool that shows the document again; a value refused while saving stops the save; a
// code typed into a document of another database than the one connected looks nothing up there;
// the letterhead dialog clicked through its command stores the logo it shows, which the document
// printouts print; a slip read twice with the reader is stored once unless the user says so, and
// stays entered through a correction of its supplier's IBAN and another workstation's change of
// the document's bill; a role that may not delete from the table of bills read is told and saves; a
// saved invoice keeps its line prices through shortcuts and codes committed as they stood, and a
// line given another article is unloaded from it at the save; a supplier's IBAN of any length its
// column holds is kept by "Modifica cliente"; a shortcut of the menus pressed in a cell or field
// runs its command and leaves the field and the stored row as they were; a text that is no number
// refused in a price or in "Sconto", and what is typed after it, stay through every command that
// draws the editor again and through a reconnection. These tests move the display's one pointer
// (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/filepicker.h>
#include <wx/image.h>
#include <wx/listbook.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "checkdigits.h"
#include "clientifixture.h"
#include "customers.h"
#include "datefield.h"
#include "dbconfig.h"
#include "dbconnect.h"
#include "dbtext.h"
#include "dlgapririf.h"
#include "dlgcli.h"
#include "dlgpagregnew.h"
#include "dlgprop.h"
#include "docbody.h"
#include "docprops.h"
#include "docseed.h"
#include "docstore.h"
#include "fogpanel.h"
#include "framesteps.h"
#include "gtkprint.h"
#include "keyinput.h"
#include "kobids.h"
#include "kobpanel.h"
#include "kobpanelprint.h"
#include "magpanel.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "ovgridgeom.h"
#include "painselect.h"
#include "pastedtext.h"
#include "pvrslip.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::Wait;

// The main window shown with an empty document of layout 0 in its editor.
class MainFrameInput : public testing::Test {
protected:
    void SetUp() override {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
        m_pSQL = kobtest::Db().Handle();
        kobtest::ResetConfig();
        OpenFrame();
        editor->m_Data.FORMATO = 0;
        editor->InitFormato();
        editor->UpdateData(true);
        Wait();
        cell = CellAt(2);
    }
    void TearDown() override {
        editor->m_bModified = false;
        frame->Destroy();
        Wait();
    }
    // The main window on m_pSQL, shown and raised.
    void OpenFrame() {
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        frame->Show();
        frame->Raise();
        Wait(300);
        editor = frame->m_pKobPanel;
        grid = editor->Grid();
    }
    // The centre of the cell of the first line in column, on the screen.
    wxPoint CellAt(int column) const {
        const int h = grid->GetFontHeight();
        return grid->ClientToScreen(
            wxPoint(grid->ColumnLeft(column) + grid->GetColumnSize(column) / 2 - grid->GetXOffset(),
                    ovgeom::LineTop(h, 0, grid->GetYOffset()) + grid->RowHeight() / 2));
    }
    // Clicks the description cell of the first line; keyboard focus follows the pointer on a
    // display without a window manager.
    void ClickCell() { Click(cell); }

    void Click(const wxPoint& point) {
        sim.MouseMove(point);
        Wait(50);
        sim.MouseClick();
        Wait();
    }
    static wxPoint Centre(const wxWindow* window) {
        const wxRect r = window->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Sets the schema up, then runs seed on it the first time for the flag (one per fixture).
    static bool SeedOnce(bool* seeded, const std::function<void(void*)>& seed) {
        void* h = kobtest::Db().Handle();
        DeclinePrompt prompt;
        if (!CDBConfig::InitializeDB(h, prompt)) return false;
        if (!*seeded) {
            *seeded = true;
            seed(h);
        }
        return true;
    }
    // The invoice type 3 ("Fattura") that several fixtures store their document in, made once.
    static bool SeedInvoiceType3() {
        static bool seeded = false;
        return SeedOnce(&seeded, [](void* h) { docseed::MakeType(h, 3, 3, "Fattura"); });
    }
    // Stores doc afresh in the emptied documents table of type rif, opens the main window and
    // reads the document into its editor.
    void OpenStored(long rif, const docseed::Doc& doc) {
        void* h = kobtest::Db().Handle();
        storedTable = docseed::Table("DOC", rif);
        storedNkob = doc.nkob;
        kobtest::Exec(h, "delete from " + storedTable);
        docseed::MakeDoc(h, rif, doc);
        MainFrameInput::SetUp();
        ASSERT_TRUE(editor->ReadDocument(rif, doc.nkob));
        Wait();
    }
    // A column (an SQL expression) of the row of the document OpenStored stored.
    std::string Stored(const std::string& column) const {
        return kobtest::Scalar(kobtest::Db().Handle(),
                               "select " + column + " from " + storedTable +
                                   " where NKOB=" + std::to_string(storedNkob));
    }
    // Presses the key with modifiers in the editor's Info field, as the user reaches a command
    // of the menus.
    void Shortcut(int key, int modifiers) {
        kobtest::ClickOn(sim, editor->FindWindow(ID_KOB_INFO));
        sim.Char(key, modifiers);
        Wait(300);
    }

    wxUIActionSimulator sim;
    wxKobSQLFrame* frame = nullptr;
    KobPanel* editor = nullptr;
    OVGrid* grid = nullptr;
    wxPoint cell;
    std::string storedTable;
    long storedNkob = 0;
};

TEST_F(MainFrameInput, LeavingTheEditorCommitsTheCellBeingTyped) {
    ClickCell();
    wxPoint active(-1, -1);
    ASSERT_TRUE(grid->GetActiveCell(active));
    ASSERT_EQ(active, wxPoint(2, 0));
    sim.Text("viti");
    Wait();
    EXPECT_EQ(grid->GetValue(2, 0), L"");  // not committed yet

    frame->m_pListBook->SetSelection(2);  // "Gestione documenti"
    Wait();
    EXPECT_EQ(frame->CurrentPageId(), PAGE_DOCUMENTI);
    EXPECT_EQ(grid->GetValue(2, 0), L"viti");
    EXPECT_TRUE(editor->m_bModified);
}

// A logo of one colour, 120 x 60 pixels, written as a BMP file as the picker offers; its path.
std::string WriteLogo(const kobtest::TempFolder& folder, const std::string& name,
                      const wxColour& colour) {
    wxImage logo(120, 60);
    logo.SetRGB(wxRect(0, 0, 120, 60), colour.Red(), colour.Green(), colour.Blue());
    const std::string path = folder.Path(name);
    EXPECT_TRUE(logo.SaveFile(path, wxBITMAP_TYPE_BMP)) << path;
    return path;
}

// Where the logo was drawn on the first page of the editor's document printed in layout formato
// through the toolkit's GTK printing into folder/name.pdf (empty when it was not), in the page's
// units of 0.1 mm, and that page drawn again at dpi.
struct PrintedLogo {
    wxRect logo;
    wxImage page;
};

PrintedLogo PrintLogo(KobPanel* editor, long formato, const kobtest::TempFolder& folder,
                      const char* name, int dpi) {
    editor->m_Data.FORMATO = formato;
    editor->InitFormato();
    editor->UpdateData(true);
    Wait();
    wxPageSetupDialogData setup;  // no margins, as the main window builds it
    wxPrintData data;
    data.SetPaperId(formato == 2 ? wxPAPER_A5 : wxPAPER_A4);
    KobPanelPrint printout(L"Fattura", editor, &setup);
    std::vector<DocPrintMark> marks;
    printout.SetTrace(&marks);
    const std::string pdf = folder.Path(std::string(name) + ".pdf");
    EXPECT_EQ(kobtest::PrintThroughGtk(printout, data, pdf), "");
    printout.SetTrace(nullptr);
    PrintedLogo printed;
    for (const DocPrintMark& m : marks)
        if (m.kind == DocPrintMark::BITMAP && m.page == 1) printed.logo = m.rect;
    printed.page = kobtest::PdfPageImage(pdf, 1, dpi);
    return printed;
}

// "Testata..." with a logo chosen earlier on each sheet, "Usa immagine di logo" clicked clear and
// ticked again: the box is ticked and the picker shows the file, so "Conferma" stores that file,
// the dialog opens with it again and the printouts of both sheets print it.
TEST_F(MainFrameInput, LetterheadLogoBoxClearedAndTickedAgainStoresThePickersFile) {
    kobtest::TempFolder folder;
    const wxColour green(0, 160, 0), blue(0, 0, 160);
    const std::string a4 = WriteLogo(folder, "a4.bmp", green);
    const std::string a5 = WriteLogo(folder, "a5.bmp", blue);
    wxConfigBase* config = wxConfigBase::Get();
    config->Write(L"/Settings/TA_BMP", wxString::FromUTF8(a4));
    config->Write(L"/Settings/TA_BMP_T3", wxString::FromUTF8(a5));

    kobtest::ModalAnswers answers;
    answers.Push([this](wxDialog* d) {
        d->Move(420, 120);
        d->CallAfter([this, d] {
            Wait(300);
            for (int id : {6000, 6018}) {  // the A4 page, then the A5 page
                SCOPED_TRACE(id);
                auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(id));
                auto* picker = dynamic_cast<wxFilePickerCtrl*>(d->FindWindow(id + 1));
                if (!box || !picker) {
                    ADD_FAILURE() << "no logo box or picker";
                    break;
                }
                kobtest::ClickOn(sim, box);
                EXPECT_FALSE(box->GetValue()) << "the click cleared the box";
                EXPECT_FALSE(picker->IsEnabled());
                kobtest::ClickOn(sim, box);
                EXPECT_TRUE(box->GetValue());
                // Ticked, with the file it showed all along.
                EXPECT_TRUE(picker->IsEnabled());
                EXPECT_FALSE(picker->GetPath().empty());
            }
            kobtest::ClickOn(sim, d->FindWindow(5100));  // "Conferma"
            for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) Wait(50);
            if (d->IsModal()) {
                ADD_FAILURE() << "\"Conferma\" did not end the dialog";
                d->EndModal(5101);
            }
        });
        return static_cast<int>(wxID_NONE);
    });
    framesteps::Command(frame, ID_TESTATA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, "Testata documento");
    EXPECT_EQ(Utf8(config->Read(L"/Settings/TA_BMP", L"-")), a4);
    EXPECT_EQ(Utf8(config->Read(L"/Settings/TA_BMP_T3", L"-")), a5);

    answers.Push([&a4, &a5](wxDialog* d) {
        for (const auto& page : {std::make_pair(6000, a4), std::make_pair(6018, a5)}) {
            auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(page.first));
            auto* picker = dynamic_cast<wxFilePickerCtrl*>(d->FindWindow(page.first + 1));
            EXPECT_TRUE(box && box->GetValue()) << page.first;
            EXPECT_TRUE(picker && picker->IsEnabled()) << page.first;
            EXPECT_EQ(picker ? Utf8(picker->GetPath()) : "", page.second) << page.first;
        }
        return static_cast<int>(wxID_CANCEL);
    });
    framesteps::Command(frame, ID_TESTATA);
    ASSERT_EQ(answers.Seen().size(), 2u);

    // Layout T1 prints on A4 with the A4 logo at the A4 origin, T3 on A5 with the A5 one.
    const int dpi = 100;
    const struct {
        long formato;
        const char* name;
        wxPoint origin;  // TA_X, TA_Y and their A5 twins, as never stored: the defaults
        wxColour colour;
    } sheets[] = {{0, "a4", wxPoint(125, 185), green}, {2, "a5", wxPoint(70, 80), blue}};
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.name);
        const PrintedLogo printed = PrintLogo(editor, s.formato, folder, s.name, dpi);
        ASSERT_FALSE(printed.logo.IsEmpty()) << "no logo printed";
        EXPECT_EQ(printed.logo.GetPosition(), s.origin);
        ASSERT_TRUE(printed.page.IsOk());
        const double scale = dpi / 254.0;  // no margins: one unit is 0.1 mm of the sheet
        const int x = int((printed.logo.x + printed.logo.width / 2) * scale);
        const int y = int((printed.logo.y + printed.logo.height / 2) * scale);
        EXPECT_NEAR(printed.page.GetRed(x, y), s.colour.Red(), 8);
        EXPECT_NEAR(printed.page.GetGreen(x, y), s.colour.Green(), 8);
        EXPECT_NEAR(printed.page.GetBlue(x, y), s.colour.Blue(), 8);
    }
}

// The settings commands with a spin field, typed into with the real keyboard: a decimal or a
// number with a thousands mark beyond the range is refused naming the field and keeps the
// dialog open with the text as typed; the whole number typed then is the setting stored.
TEST_F(MainFrameInput, TheSettingsSpinFieldsStoreTheWholeNumberTyped) {
    wxConfigBase* config = wxConfigBase::Get();
    const struct {
        int command;
        int field;
        const char* refusedKeys;
        const wchar_t* refusal;
        const char* setting;
    } cases[] = {
        {ID_AVVISO_SQL, 5999, "12,5",
         L"Attenzione! \"12,5\" nel campo \"Avvisami di eseguire la copia di sicurezza ogni "
         L"giorni\" non \u00e9 un numero valido.\nScrivere il numero come 1234 oppure 1'234.",
         "/Settings/DT_AVV"},
        {ID_DATA, 6001, "1'234", L"Il campo \"di giorni\" deve essere compreso tra 0 e 99!",
         "/Settings/DT_DAY"},
        {ID_FONTDOC, 6000, "12,5",
         L"Attenzione! \"12,5\" nel campo \"Corpo (T1 - Generale)\" non \u00e9 un numero "
         L"valido.\nScrivere il numero come 1234 oppure 1'234.",
         "/Settings/FST1B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        kobtest::ModalAnswers answers;
        answers.Push([this, &c, &answers](wxDialog* d) {
            d->Move(420, 120);
            d->CallAfter([this, &c, &answers, d] {
                auto* spin = dynamic_cast<wxSpinCtrl*>(d->FindWindow(c.field));
                if (!spin) {
                    ADD_FAILURE() << "no spin field " << c.field;
                    d->EndModal(5101);
                    return;
                }
                auto typeOver = [&](const char* keys) {
                    kobtest::ClickOn(sim, spin);
                    sim.Char('a', wxMOD_CONTROL);
                    Wait(50);
                    sim.Text(keys);
                    Wait();
                    sim.Char(WXK_TAB);
                    Wait();
                };
                typeOver(c.refusedKeys);
                kobtest::ClickOn(sim, d->FindWindow(5100));  // "Conferma"
                for (int waited = 0; answers.Seen().size() < 2 && waited < 3000; waited += 50)
                    Wait(50);
                EXPECT_TRUE(d->IsModal());
                EXPECT_EQ(answers.Seen().back().message, c.refusal);
                EXPECT_EQ(spin->GetTextValue(), c.refusedKeys);
                typeOver("12");
                kobtest::ClickOn(sim, d->FindWindow(5100));
                for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) Wait(50);
                if (d->IsModal()) {
                    ADD_FAILURE() << "\"Conferma\" did not end the dialog";
                    d->EndModal(5101);
                }
            });
            return static_cast<int>(wxID_NONE);
        });
        framesteps::Command(frame, c.command);
        EXPECT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(config->ReadLong(c.setting, -1), 12);
    }
}

// "Testata...", the logo's path copied from a terminal with its line end and pasted into the A4
// picker's field: "Conferma" stores the path alone and the A4 document prints the logo. A path
// with a line end inside, pasted with the middle button on the A5 sheet, is refused naming the
// field, which keeps what it held.
TEST_F(MainFrameInput, ALogoPathPastedWithItsLineEndIsStoredAndPrinted) {
    kobtest::TempFolder folder;
    const wxColour green(0, 160, 0);
    const std::string a4 = WriteLogo(folder, "a4.bmp", green);
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        d->Move(420, 120);
        d->CallAfter([&, d] {
            Wait(300);
            wxFilePickerCtrl* pickers[2] = {};
            for (int i : {0, 1}) {
                const int box = i == 0 ? 6000 : 6018;  // the A4 page, then the A5 page
                kobtest::ClickOn(sim, d->FindWindow(box));
                pickers[i] = dynamic_cast<wxFilePickerCtrl*>(d->FindWindow(box + 1));
            }
            if (!pickers[0] || !pickers[1] || !pickers[0]->GetTextCtrl()) {
                ADD_FAILURE() << "no logo picker with a text field";
            } else {
                EXPECT_EQ(kobtest::PasteOverAndTab(sim, pickers[1]->GetTextCtrl(),
                                                   (a4 + "\n" + a4).c_str(),
                                                   kobtest::PasteWith::MiddleButton),
                          "");
                EXPECT_EQ(answers.Seen().size(), 2u);
                EXPECT_EQ(answers.Seen().back().message,
                          PastedKeyRefusedText(L"Immagine logo [Formato A5]"));
                EXPECT_EQ(kobtest::PasteOverAndTab(sim, pickers[0]->GetTextCtrl(),
                                                   (a4 + "\n").c_str(), kobtest::PasteWith::CtrlV),
                          wxString::FromUTF8(a4));
            }
            kobtest::ClickOn(sim, d->FindWindow(5100));  // "Conferma"
            for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) Wait(50);
            if (d->IsModal()) {
                ADD_FAILURE() << "\"Conferma\" did not end the dialog";
                d->EndModal(5101);
            }
        });
        return static_cast<int>(wxID_NONE);
    });
    answers.PushResult(wxID_OK);  // the refusal
    framesteps::Command(frame, ID_TESTATA);
    EXPECT_EQ(answers.Seen().size(), 2u);
    wxConfigBase* config = wxConfigBase::Get();
    EXPECT_EQ(Utf8(config->Read(L"/Settings/TA_BMP", L"-")), a4);
    EXPECT_EQ(Utf8(config->Read(L"/Settings/TA_BMP_T3", L"-")), "");
    const PrintedLogo printed = PrintLogo(editor, 0, folder, "a4", 100);
    EXPECT_FALSE(printed.logo.IsEmpty()) << "no logo printed";
}

// Ctrl+Shift+G makes the cell being edited bold; once its editor has closed the same keys change
// nothing and leave the document unmodified.
TEST_F(MainFrameInput, StyleKeysActOnlyWhileACellIsEdited) {
    ClickCell();
    sim.Text("viti");
    Wait();
    // The editor closes as when the focus leaves it; the cell stays active.
    dynamic_cast<OVGridEditorBase*>(grid->GetCurrentColWindow())->CloseEditor();
    Wait();
    editor->m_bModified = false;
    ASSERT_FALSE(grid->GetCurrentColWindow() && grid->GetCurrentColWindow()->IsShown());

    sim.Char('G', wxMOD_CONTROL | wxMOD_SHIFT);
    Wait();
    EXPECT_EQ(grid->GetFontStyle(2, 0), 0);
    EXPECT_FALSE(editor->m_bModified);

    // The same keys on a cell being edited.
    ClickCell();
    ASSERT_TRUE(grid->GetCurrentColWindow() && grid->GetCurrentColWindow()->IsShown());
    sim.Char('G', wxMOD_CONTROL | wxMOD_SHIFT);
    Wait();
    EXPECT_EQ(grid->GetFontStyle(2, 0), 4);
    EXPECT_TRUE(editor->m_bModified);
}

// A text pasted into a field, with the keys or the middle button, and what the field shows then.
struct PastedInto {
    int id;
    const char* text;
    kobtest::PasteWith with;
    const char* shown;
};

// A name copied from an e-mail's address block, with its line end and tab, pasted into the
// one-line fields of "Nuovo cliente" (Ctrl+2) and confirmed: each is stored as it was shown, the
// line breaks at its ends dropped, those inside (the line and paragraph separators too) and tabs
// as blanks, also from the middle button into the search field "Località"; the notes, on several
// lines, keep their line end; a paste longer than its field once its line end is a blank leaves
// the field as it was.
TEST_F(MainFrameInput, ALineEndPastedIntoTheNewCustomerIsStoredAsABlank) {
    using kobtest::PasteWith;
    kobtest::Exec(m_pSQL, "delete from Clienti");
    const PastedInto fields[] = {
        {ID_CLI_DEF, "Spettabile\n", PasteWith::CtrlV, "Spettabile"},
        {ID_CLI_CLIENTE,
         "Paste Uno\nPaste\xe2\x80\xa8"
         "Due\tTab\xe2\x80\xa9",
         PasteWith::CtrlV, "Paste Uno Paste Due Tab"},
        {ID_CLI_DEDICA, "Ufficio\r\nacquisti", PasteWith::ShiftInsert, "Ufficio acquisti"},
        {ID_CLI_VIA, "Via Nassa 5\n", PasteWith::MiddleButton, "Via Nassa 5"},
        {ID_CLI_LOCALITA, "Lugano\tTI", PasteWith::CtrlV, "Lugano TI"},
        {ID_CLI_LOCALITA, "Lugano\nTI\n", PasteWith::MiddleButton, "Lugano TI"},
        {ID_CLI_TEL1, "091 123 45 67\n091 765 43 2", PasteWith::CtrlV, ""},
        {ID_CLI_ALTRO, "Riga uno\nRiga due", PasteWith::CtrlV, "Riga uno\nRiga due"},
    };
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        d->Move(420, 220);
        d->CallAfter([&, d] {
            for (const PastedInto& f : fields) {
                // The middle button pastes where it clicks, past the end of the field's text.
                auto* entry = dynamic_cast<wxTextEntry*>(d->FindWindow(f.id));
                if (entry && f.with == PasteWith::MiddleButton) entry->ChangeValue(wxEmptyString);
                EXPECT_EQ(kobtest::PasteOverAndTab(sim, d->FindWindow(f.id), f.text, f.with),
                          wxString::FromUTF8(f.shown))
                    << "field " << f.id;
            }
            kobtest::ClickOn(sim, d->FindWindow(5100));
            if (d->IsModal()) {
                ADD_FAILURE() << "\"Conferma\" left the dialog open";
                d->EndModal(5101);
            }
        });
        return static_cast<int>(wxID_NONE);
    });
    Shortcut('2', wxMOD_CONTROL);
    EXPECT_EQ(answers.Pending(), 0u);
    EXPECT_EQ(kobtest::Scalar(m_pSQL,
                              "select DEF||'|'||CLIENTE||'|'||DEDICA||'|'||VIA||'|'||LOCALITA||'|'"
                              "||coalesce(TEL1,'')||'|'||ALTRO from Clienti"),
              "Spettabile|Paste Uno Paste Due Tab|Ufficio acquisti|Via Nassa 5|Lugano TI||"
              "Riga uno\nRiga due");
    EXPECT_EQ(editor->m_Data.CLIENTE, "Paste Uno Paste Due Tab");
}

// "Nuovo cliente" (Ctrl+2), the name typed, "Para" and Return in "Località": the list offers
// Paradiso, chosen there with "Conferma". The postal code and locality the list gives count as
// looked up: the customer is stored with Paradiso, not with the first locality of 6900, also when
// the focus then passes through the postal code or "Conferma" is reached from it with Return. A
// postal code typed and changed is looked up as before, on leaving it or at "Conferma"; a locality
// that the lookup at "Conferma" puts in place of the one typed is shown, and the dialog stays open
// for the next "Conferma" to take it.
TEST_F(MainFrameInput, ALocalityPickedFromTheListIsTheOneStored) {
    kobtest::CreateCapFile(m_pSQL);
    // The customers' numbers as they were: the fixtures after this one store theirs by number.
    const std::string numbers = "pg_get_serial_sequence('clienti','ncliente')";
    const std::string numbered =
        kobtest::Scalar(m_pSQL, "select last_value||','||is_called::text from " +
                                    kobtest::Scalar(m_pSQL, "select " + numbers));
    enum class Confirm { Click, Return };
    const struct Case {
        const char* what;
        bool picked;  // "Para" and Return in "Località", Paradiso chosen in the list
        std::function<void(wxTextCtrl* cap, wxSearchCtrl* localita)> then;
        Confirm confirm;
        bool shownFirst;       // the first "Conferma" leaves the dialog open
        const char* localita;  // what "Località" shows after the first "Conferma"
        const char* stored;    // CAP|LOCALITA of the stored customer
    } cases[] = {
        {"picked", true, {}, Confirm::Click, false, "Paradiso", "6900|Paradiso"},
        {"picked, then Tab through the postal code", true,
         [this](wxTextCtrl* cap, wxSearchCtrl*) {
             kobtest::ClickOn(sim, cap);
             sim.Char(WXK_TAB);
             Wait();
         },
         Confirm::Click, false, "Paradiso", "6900|Paradiso"},
        {"picked, then Return in the postal code", true,
         [this](wxTextCtrl* cap, wxSearchCtrl*) { kobtest::ClickOn(sim, cap); }, Confirm::Return,
         false, "Paradiso", "6900|Paradiso"},
        {"picked, then another postal code typed and left with Tab", true,
         [this](wxTextCtrl* cap, wxSearchCtrl*) { kobtest::TypeAndTab(sim, cap, "6600"); },
         Confirm::Click, false, "Locarno", "6600|Locarno"},
        {"picked, then the postal code changed, changed back and \"Conferma\" clicked", true,
         [this](wxTextCtrl* cap, wxSearchCtrl*) {
             kobtest::TypeAndTab(sim, cap, "6901");
             kobtest::ClickOn(sim, cap);
             sim.Char('a', wxMOD_CONTROL);
             sim.Text("6900");
             Wait();
         },
         Confirm::Click, false, "Paradiso", "6900|Paradiso"},
        {"picked, then the postal code typed over with itself and Return", true,
         [this](wxTextCtrl* cap, wxSearchCtrl*) {
             kobtest::ClickOn(sim, cap);
             sim.Char('a', wxMOD_CONTROL);
             sim.Text("6900");
             Wait();
         },
         Confirm::Return, false, "Paradiso", "6900|Paradiso"},
        {"a postal code typed and confirmed with Return at once", false,
         [this](wxTextCtrl* cap, wxSearchCtrl*) {
             kobtest::ClickOn(sim, cap);
             sim.Text("8001");
             Wait();
         },
         Confirm::Return, false, "Z\xc3\xbcrich", "8001|Z\xc3\xbcrich"},
        {"a locality typed, then a postal code of another one, and Return", false,
         [this](wxTextCtrl* cap, wxSearchCtrl* localita) {
             kobtest::ClickOn(sim, localita);
             sim.Text("Paradiso");
             kobtest::ClickOn(sim, cap);
             sim.Text("6900");
             Wait();
         },
         Confirm::Return, true, "Lugano", "6900|Lugano"},
        {"a locality typed, then a postal code of another one, and a click on \"Conferma\"", false,
         [this](wxTextCtrl* cap, wxSearchCtrl* localita) {
             kobtest::ClickOn(sim, localita);
             sim.Text("Paradiso");
             kobtest::ClickOn(sim, cap);
             sim.Text("6900");
             Wait();
         },
         Confirm::Click, true, "Lugano", "6900|Lugano"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kobtest::Exec(m_pSQL, "delete from Clienti");
        wxArrayString listed;
        bool shownFirst = false;
        wxString localitaShown;
        kobtest::ModalAnswers answers;
        answers.Push([&](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([&, d] {
                auto* name = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_CLI_CLIENTE));
                auto* cap = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_CLI_CAP));
                auto* localita = dynamic_cast<wxSearchCtrl*>(d->FindWindow(ID_CLI_LOCALITA));
                if (!name || !cap || !localita) {
                    ADD_FAILURE() << "no name, postal code or locality field";
                    d->EndModal(5101);
                    return;
                }
                // The dialog the active window, so that its fields are told when the focus
                // leaves them.
                d->Raise();
                Wait(300);
                kobtest::TypeAndTab(sim, name, "Rossi SA");
                if (c.picked) {
                    kobtest::ClickOn(sim, localita);
                    sim.Text("Para");
                    Wait();
                    sim.Char(WXK_RETURN);  // the list, answered below
                    Wait();
                    EXPECT_EQ(cap->GetValue(), "6900");
                    EXPECT_EQ(localita->GetValue(), "Paradiso");
                }
                if (c.then) c.then(cap, localita);
                const auto confirm = [&] {
                    if (c.confirm == Confirm::Click)
                        kobtest::ClickOn(sim, d->FindWindow(5100));
                    else
                        sim.Char(WXK_RETURN);
                    for (int waited = 0; d->IsModal() && waited < 1000; waited += 50) Wait(50);
                };
                confirm();
                shownFirst = d->IsModal();
                localitaShown = localita->GetValue();
                if (d->IsModal()) confirm();
                if (d->IsModal()) {
                    ADD_FAILURE() << "\"Conferma\" left the dialog open";
                    d->EndModal(5101);
                }
            });
            return static_cast<int>(wxID_NONE);
        });
        if (c.picked)
            answers.Push([&](wxDialog* d) {
                d->Move(700, 220);
                d->CallAfter([&, d] {
                    auto* list = dynamic_cast<wxListBox*>(d->FindWindow(5999));
                    if (!list) {
                        ADD_FAILURE() << "no list";
                        d->EndModal(5101);
                        return;
                    }
                    listed = list->GetStrings();
                    list->SetSelection(list->FindString("Paradiso"));
                    kobtest::ClickOn(sim, d->FindWindow(5100));  // "Conferma"
                    if (d->IsModal()) {
                        ADD_FAILURE() << "the list stayed open";
                        d->EndModal(5101);
                    }
                });
                return static_cast<int>(wxID_NONE);
            });
        Shortcut('2', wxMOD_CONTROL);
        EXPECT_EQ(answers.Pending(), 0u);
        if (c.picked) {
            EXPECT_EQ(listed, wxArrayString(1, wxString("Paradiso")));
        }
        EXPECT_EQ(shownFirst, c.shownFirst);
        EXPECT_EQ(localitaShown, wxString::FromUTF8(c.localita));
        EXPECT_EQ(kobtest::Scalar(m_pSQL, "select CAP||'|'||LOCALITA from Clienti"), c.stored);
        const std::string place = c.stored;
        EXPECT_EQ(editor->m_Data.LOCALITA.utf8_string(),
                  place.substr(0, place.find('|')) + " " + place.substr(place.find('|') + 1));
        editor->m_bModified = false;
    }
    kobtest::Exec(m_pSQL, "delete from Clienti");
    kobtest::Scalar(m_pSQL, "select setval(" + numbers + "," + numbered + ")");
}

// The editor's "Info" and "Concerne" and a payment's "Descrizione" take a pasted line end or tab
// as a blank, also from the middle button, and drop those at the ends; a paste "Info" cannot take
// whole leaves it as it was.
TEST_F(MainFrameInput, ALineEndPastedIntoTheEditorOrAPaymentIsABlank) {
    using kobtest::PasteWith;
    const PastedInto fields[] = {
        {ID_KOB_INFO, "Ordine\n4711", PasteWith::CtrlV, "Ordine 4711"},
        {ID_KOB_INFO, "Ordine 4711 del 3 marzo\r\nconsegna 5", PasteWith::CtrlV, "Ordine 4711"},
        {ID_KOB_CONCERNE, "Fornitura\tmarzo\n", PasteWith::MiddleButton, "Fornitura marzo"},
    };
    for (const PastedInto& f : fields)
        EXPECT_EQ(kobtest::PasteOverAndTab(sim, editor->FindWindow(f.id), f.text, f.with),
                  wxString::FromUTF8(f.shown))
            << "field " << f.id;

    CDlgPagRegNew payment(frame);
    payment.RIFCNT = 1;
    payment.IMPORTO = 10;
    payment.OPERAZIONI = "Incasso|Acconto";
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        d->Move(420, 220);
        d->CallAfter([&, d] {
            EXPECT_EQ(kobtest::PasteOverAndTab(sim, d->FindWindow(6001),
                                               "Paste Uno\nPaste Due\tTab", PasteWith::ShiftInsert),
                      "Paste Uno Paste Due Tab");
            kobtest::ClickOn(sim, d->FindWindow(5100));
            if (d->IsModal()) {
                ADD_FAILURE() << "\"Conferma\" left the dialog open";
                d->EndModal(5101);
            }
        });
        return static_cast<int>(wxID_NONE);
    });
    EXPECT_EQ(payment.ShowModal(), 5100);
    EXPECT_EQ(payment.OPERAZIONE, "Paste Uno Paste Due Tab");
}

// The editor holds the saved invoice 26 of type 1: one line of 999999 pieces at 10.00. The
// toolbar's filter selector offers one filter.
class MainFrameTyping : public MainFrameInput {
protected:
    void SetUp() override {
        static bool seeded = false;
        ASSERT_TRUE(SeedOnce(&seeded, [](void* h) {
            docseed::MakeType(h, 1, 1, "Fattura");
            kobtest::Exec(h, "insert into Filtri (RIF,NOME,RIFDEF) values (1,'Tutti',1)");
        }));
        docseed::Doc doc = docseed::DocNo(26);
        doc.contenuto = "0\\n0\\n0\\n999999\\n0\\n\\n0\\nViti\\n0\\n10.00\\n0\\n\\n0\\n\\n";
        OpenStored(1, doc);
    }
    wxTextCtrl* Field(int id) { return dynamic_cast<wxTextCtrl*>(editor->FindWindow(id)); }
    // A point on the filter tool: it stands just before the filter selector.
    wxPoint FilterTool() const {
        const wxRect choice = frame->m_pToolBar->FindControl(ID_FILTRO_CHOICE)->GetScreenRect();
        return wxPoint(choice.x - 8, choice.y + choice.height / 2);
    }
    // Clicks the Save tool, found by moving the pointer along the toolbar until the toolbar
    // reports it under the pointer.
    void Save() {
        if (saveTool == wxDefaultPosition) {
            int hovered = wxID_NONE;
            auto enter = [&hovered](wxCommandEvent& e) {
                hovered = e.GetSelection();
                e.Skip();
            };
            frame->m_pToolBar->Bind(wxEVT_TOOL_ENTER, enter);
            const wxRect bar = frame->m_pToolBar->GetScreenRect();
            const int y = bar.y + bar.height / 2;
            for (int x = bar.x + 1; x < FilterTool().x && hovered != ID_SALVA; x += 3) {
                sim.MouseMove(x, y);
                Wait(20);
                if (hovered == ID_SALVA) saveTool = wxPoint(x + 6, y);
            }
            frame->m_pToolBar->Unbind(wxEVT_TOOL_ENTER, enter);
            ASSERT_NE(saveTool, wxDefaultPosition) << "no Save tool on the toolbar";
        }
        Click(saveTool);
    }

    kobtest::ModalAnswers answers;
    wxPoint saveTool = wxDefaultPosition;
};

// The filter tool clicked while typing in "Concerne", then while typing in a cell: the tool shows
// the document again, with what was typed; the save stores it.
TEST_F(MainFrameTyping, AToolClickedWhileTypingKeepsWhatWasTyped) {
    Click(Centre(Field(ID_KOB_CONCERNE)));
    sim.Text("scritto");
    Wait();
    Click(FilterTool());
    ASSERT_TRUE(frame->m_pToolBar->GetToolState(ID_FILTRO));  // the tool was hit
    EXPECT_EQ(Field(ID_KOB_CONCERNE)->GetValue(), "scritto");
    EXPECT_EQ(editor->m_Data.CONCERNE, "scritto");

    Click(CellAt(2));
    sim.Text(" inox");
    Wait();
    Click(FilterTool());
    ASSERT_FALSE(frame->m_pToolBar->GetToolState(ID_FILTRO));
    EXPECT_EQ(grid->GetValue(2, 0), "Viti inox");
    EXPECT_EQ(Field(ID_KOB_CONCERNE)->GetValue(), "scritto");
    EXPECT_TRUE(editor->m_bModified);

    Save();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(Stored("CONCERNE"), "scritto");
    EXPECT_NE(Stored("CONTENUTO").find("\nViti inox\n"), std::string::npos);
}

// A value refused as the Save tool takes the input (the discount, a line discount, a price beyond
// whole cents) stops the save: one message says so and why, the field shows the value put back,
// nothing is stored; the next save stores the document as shown.
TEST_F(MainFrameTyping, ARefusedValueStopsTheSave) {
    struct Case {
        const char* name;
        std::function<wxPoint()> field;
        const char* typed;
        const wxString refusal;
        std::function<wxString()> shown;
        const char* putBack;
    };
    const Case cases[] = {
        {"discount", [this] { return Centre(Field(ID_KOB_SCONTO)); }, "150",
         L"Lo sconto deve essere compreso tra 0 e 100%!",
         [this] { return Field(ID_KOB_SCONTO)->GetValue(); }, ""},
        {"line discount", [this] { return CellAt(4); }, "2001",
         L"Lo sconto deve essere compreso tra 0 e 100%!", [this] { return grid->GetValue(4, 0); },
         ""},
        {"price", [this] { return CellAt(3); }, "99999999999999",
         L"Importo troppo grande: il valore non \u00e9 stato accettato!",
         [this] { return grid->GetValue(3, 0); }, "10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string subject = std::string("prima di ") + c.name;
        Click(Centre(Field(ID_KOB_CONCERNE)));
        Field(ID_KOB_CONCERNE)->SelectAll();
        sim.Text(subject.c_str());
        Wait();
        Click(c.field());
        sim.Text(c.typed);
        Wait();
        const std::string before = Stored("CONCERNE");
        answers.Clear();
        Save();
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, KOB_SAVE_FAILED + L"\n\n" + c.refusal);
        EXPECT_EQ(Stored("CONCERNE"), before);
        EXPECT_TRUE(editor->m_bModified);
        EXPECT_EQ(c.shown(), c.putBack);

        answers.Clear();
        Save();
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_EQ(Stored("CONCERNE"), subject);
        EXPECT_FALSE(editor->m_bModified);
    }
    // No refused value reached the row: no discount (the seeded row has none at all), the unit
    // price as before, no line discount.
    EXPECT_EQ(Stored("coalesce(SCONTO,0)::numeric(5,2)||'|'||split_part(CONTENUTO,E'\\n',10)||'|'"
                     "||split_part(CONTENUTO,E'\\n',12)"),
              "0.00|10.00|");
}

// Menu shortcuts typed in a number field work as in any text field: Ctrl+A selects the field's
// text, Ctrl+S saves the document through the menu, Alt+X reaches the exit command.
TEST_F(MainFrameTyping, MenuShortcutsWorkInANumberField) {
    wxTextCtrl* discount = Field(ID_KOB_SCONTO);
    Click(Centre(discount));
    sim.Text("12.5");
    Wait();
    sim.Char('a', wxMOD_CONTROL);
    Wait();
    long from = 0, to = 0;
    discount->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 4);
    sim.Text("7.5");  // over the selected text
    Wait();
    EXPECT_EQ(discount->GetValue(), "7.5");

    answers.Clear();
    sim.Char('s', wxMOD_CONTROL);
    Wait();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(Stored("SCONTO::numeric(5,2)"), "7.50");
    EXPECT_FALSE(editor->m_bModified);

    // The exit command is caught before the window acts on it.
    int exits = 0;
    frame->Bind(
        wxEVT_MENU, [&exits](wxCommandEvent&) { ++exits; }, ID_ESCI);
    Click(Centre(discount));
    sim.Char('x', wxMOD_ALT);
    Wait();
    EXPECT_EQ(exits, 1);
}

// The editor holds the saved invoice 41 of type 3 (francs, without VAT): 2 "Viti" at 10.00 and
// 1 "Dadi" at 5.00, a total of 25.00. Prices are pasted into the lines' price cells ("Unità") as
// they come from a bill or a spreadsheet.
class MainFramePaste : public MainFrameInput {
protected:
    void SetUp() override {
        ASSERT_TRUE(SeedInvoiceType3());
        docseed::Doc doc = docseed::DocNo(41);
        doc.totale = 25;
        doc.contenuto =
            "0\\n0\\n0\\n2\\n0\\n\\n0\\nViti\\n0\\n10.00\\n0\\n\\n0\\n20.00\\n"
            "0\\n0\\n0\\n1\\n0\\n\\n0\\nDadi\\n0\\n5.00\\n0\\n\\n0\\n5.00\\n";
        OpenStored(3, doc);
    }
    // The centre of the price cell of line (0 or 1), on the screen.
    wxPoint PriceCell(int line) const { return CellAt(3) + wxSize(0, line * grid->RowHeight()); }
    // Pastes text over the price of line, with Ctrl+V or with Shift+Insert, and leaves the cell
    // with Tab.
    void PastePrice(int line, const char* text, bool shiftInsert) {
        PasteCell(PriceCell(line), text, shiftInsert);
    }
    // The same over the cell at the point.
    void PasteCell(const wxPoint& cell, const char* text, bool shiftInsert) {
        ASSERT_TRUE(kobtest::PutOnClipboard(text));
        Click(cell);
        if (shiftInsert)
            sim.Char(WXK_INSERT, wxMOD_SHIFT);
        else
            sim.Char('v', wxMOD_CONTROL);
        Wait();
        sim.Char(WXK_TAB);
        Wait();
    }
    // Price and amount of both lines as stored, and the total: "p1|a1|p2|a2|total".
    std::string StoredPrices() {
        return Stored(
            "split_part(CONTENUTO,E'\\n',10)||'|'||split_part(CONTENUTO,E'\\n',14)||'|'||"
            "split_part(CONTENUTO,E'\\n',24)||'|'||split_part(CONTENUTO,E'\\n',28)||'|'||"
            "TOTALE::numeric(12,2)");
    }
    void CtrlS() {
        sim.Char('s', wxMOD_CONTROL);
        Wait(300);
    }

    kobtest::ModalAnswers answers;
};

// A price written with a decimal comma or with thousands grouped, pasted with Ctrl+V and with
// Shift+Insert, is the price it says: shown as the column writes prices, priced into the line's
// amount and stored with the total by Ctrl+S, without a message.
TEST_F(MainFramePaste, APricePastedAsWrittenOnABillIsThePriceItSays) {
    PastePrice(0, "12,50", false);
    EXPECT_EQ(grid->GetValue(3, 0), "12.50");
    EXPECT_EQ(grid->GetValue(5, 0), "25.00");
    PastePrice(1, "1'234.50", true);
    EXPECT_EQ(grid->GetValue(3, 1), "1234.50");
    EXPECT_EQ(grid->GetValue(5, 1), "1234.50");
    CtrlS();
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(StoredPrices(), "12.50|25.00|1234.50|1234.50|1259.50");
}

// A pasted text that is no price is refused as the cell is left, naming the column, and stays in
// the cell; Ctrl+S refuses it again and stores nothing. The price typed over it is stored.
TEST_F(MainFramePaste, APastedTextThatIsNoPriceIsRefusedAndKept) {
    const std::string stored = StoredPrices();
    const struct {
        const char* pasted;
        bool shiftInsert;
    } cases[] = {{"1,234.50", false}, {"12'34", true}, {"0x1A", false}, {"CHF 12.50", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        const wxString refusal = L"Attenzione! \"" + wxString::FromUTF8(c.pasted) +
                                 L"\" nella colonna \"Unit\u00e0\" non \u00e9 un numero valido.\n"
                                 L"Scrivere il numero come 1234.50 oppure 1'234,50.";
        answers.Clear();
        answers.PushResult(wxID_OK);
        PastePrice(0, c.pasted, c.shiftInsert);
        ASSERT_EQ(answers.Seen().size(), 1u) << "refused as the cell is left";
        EXPECT_EQ(answers.Seen()[0].message, refusal);
        EXPECT_EQ(grid->GetValue(3, 0), wxString::FromUTF8(c.pasted));
        EXPECT_EQ(grid->GetValue(5, 0), "20.00");
        EXPECT_TRUE(editor->m_bModified);

        answers.Clear();
        answers.PushResult(wxID_OK);
        CtrlS();
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, KOB_SAVE_FAILED + L"\n\n" + refusal);
        EXPECT_EQ(StoredPrices(), stored);
        EXPECT_TRUE(editor->m_bModified);
        EXPECT_EQ(grid->GetValue(3, 0), wxString::FromUTF8(c.pasted));
    }

    answers.Clear();
    Click(PriceCell(0));
    sim.Text("12.5");
    sim.Char(WXK_TAB);
    Wait();
    CtrlS();
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_EQ(StoredPrices(), "12.50|25.00|5.00|5.00|30.00");
}

// A price pasted with the minus sign a PDF or a word processor writes (U+2212, an en dash) is
// the negative price it says, priced into its line and stored. A quantity takes no negative: a
// negative quantity pasted leaves the cell as it was, with no part of the paste.
TEST_F(MainFramePaste, APastedTypographicMinusIsANegativePriceAndNoQuantity) {
    const struct {
        int column;
        int line;
        const char* pasted;
        bool shiftInsert;
        const char* shown;  // the cell, once left
    } cases[] = {
        {3, 0, "\u221212,50", false, "-12.50"},
        {0, 0, "\u22123", false, "2"},
        {0, 1,
         "\u2013"
         "4",
         true, "1"},
        {0, 1, "-4", false, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        PasteCell(CellAt(c.column) + wxSize(0, c.line * grid->RowHeight()), c.pasted,
                  c.shiftInsert);
        EXPECT_EQ(grid->GetValue(c.column, c.line), c.shown);
    }
    EXPECT_EQ(grid->GetValue(5, 0), "-25.00");
    CtrlS();
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_EQ(StoredPrices(), "-12.50|-25.00|5.00|5.00|-20.00");
    EXPECT_EQ(Stored("split_part(CONTENUTO,E'\\n',4)||'|'||split_part(CONTENUTO,E'\\n',18)"),
              "2|1");
}

// The editor holds the saved invoice 31 of type 2, which unloads stock: one line of 2 "VITE-8" at
// 98.00, unloaded when it was saved. The article costs 122.50 today (98.00 and 25 %); "DADO-8"
// costs 10.00. "MAXI-8" costs 6000000000000.00, so that a line of 2 is beyond the bound of
// amounts, and "GIGA-8" a price beyond that bound itself. All have a stock of 100.
class MainFrameArticles : public MainFrameInput {
protected:
    void SetUp() override {
        static bool seeded = false;
        ASSERT_TRUE(SeedOnce(&seeded, [](void* h) {
            docseed::MakeType(h, 2, 2, "Fattura");
            kobtest::Exec(h, "update Documenti set SCARICO=true where RIF=2");
            kobtest::Exec(h,
                          "insert into Magazzino (RIF,GRUPPO,CODICE,ARTICOLO,UM,PREZZO,LISTINO,"
                          "SELCAL,CALCOLO,CAT_0,CAT_1,CAT_2,CAT_3) values "
                          "(50,0,'VITE-8','Viti 8 mm','',98,0,0,1,25,25,25,25),"
                          "(51,0,'DADO-8','Dadi 8 mm','',10,0,0,0,0,0,0,0),"
                          "(52,0,'MAXI-8','Bulloni','',6e12,0,0,0,0,0,0,0),"
                          "(53,0,'GIGA-8','Rivetti','',1e14,0,0,0,0,0,0,0)");
        }));
        kobtest::Exec(kobtest::Db().Handle(),
                      "update Magazzino set QTA=100,CAT_0=(case when RIF=50 then 25 else 0 end) "
                      "where RIF between 50 and 53");
        docseed::Doc doc = docseed::DocNo(31);  // without VAT
        doc.totale = 196;
        doc.contenuto =
            "32\\n1\\n0\\n2\\n0\\nVITE-8\\n0\\nViti 8 mm\\n0\\n98.00\\n0\\n\\n0\\n196.00\\n";
        OpenStored(2, doc);
    }
    // Fields of the stored body joined by "|": 1 article, 2 unloaded mark, 4 quantity, 6 code,
    // 10 price, 14 amount of the first line.
    std::string Fields(std::initializer_list<int> fields) {
        std::string sql;
        for (int f : fields)
            sql += (sql.empty() ? "" : "||'|'||") + std::string("split_part(CONTENUTO,E'\\n',") +
                   std::to_string(f) + ")";
        return Stored(sql);
    }
    static std::string Stock(int rif) {
        return kobtest::Scalar(kobtest::Db().Handle(),
                               "select QTA from Magazzino where RIF=" + std::to_string(rif));
    }
    // The stock of the articles 50 to 53, joined by "|".
    static std::string Stocks() {
        return kobtest::Scalar(kobtest::Db().Handle(),
                               "select string_agg(QTA::text,'|' order by RIF) from Magazzino "
                               "where RIF between 50 and 53");
    }
    // The whole stored row of the invoice.
    std::string Row() const { return Stored(storedTable + "::text"); }
    // The code typed over the one in line 1's code cell, then Return.
    void TypeCode(const char* code) {
        Click(CellAt(1));
        sim.Char('a', wxMOD_CONTROL);
        sim.Text(code);
        sim.Char(WXK_RETURN);
        Wait();
    }
    // Line 1 as shown: its cells joined by "|", and whether it shows as a line still to unload.
    std::string Line() const {
        std::string cells;
        for (short c = 0; c < grid->GetColumn(); ++c)
            cells += (c ? "|" : "") + Utf8(grid->GetValue(c, 0));
        return cells;
    }
    bool ShownToUnload() const { return grid->Data().GetColor(0, 0) == wxColour(164, 92, 0); }
    // The cell editor open now, with its text.
    OVGridEditorBase* OpenEditor() const {
        wxWindow* window = grid->GetCurrentColWindow();
        return window && window->IsShown() ? dynamic_cast<OVGridEditorBase*>(window) : nullptr;
    }

    kobtest::ModalAnswers answers;
};

// An article code copied from a spreadsheet cell with its line end, pasted into "Codice" of a new
// article ("Gestione magazzino", "Nuovo"): stored as the code alone, so that the code typed into a
// line finds the article.
TEST_F(MainFrameArticles, AnArticleCodePastedWithItsLineEndIsTheCodeALineFinds) {
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h, "delete from Magazzino where CODICE like 'AUDX%'");
    answers.Push([this](wxDialog* d) {
        d->Move(420, 120);
        d->CallAfter([this, d] {
            EXPECT_EQ(kobtest::PasteOverAndTab(sim, d->FindWindow(6004), "AUDX\n",
                                               kobtest::PasteWith::CtrlV),
                      "AUDX");
            EXPECT_EQ(kobtest::PasteOverAndTab(sim, d->FindWindow(6005), "Cuffie\taudio\r\n",
                                               kobtest::PasteWith::MiddleButton),
                      "Cuffie audio");
            kobtest::ClickOn(sim, d->FindWindow(5100));  // "Conferma"
            for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) Wait(50);
            if (d->IsModal()) {
                ADD_FAILURE() << "\"Conferma\" did not end the dialog";
                d->EndModal(5101);
            }
        });
        return static_cast<int>(wxID_NONE);
    });
    framesteps::ShowPage(frame, PAGE_MAGAZZINO);
    wxWindow* page = frame->m_pMagPanel;
    wxCommandEvent press(wxEVT_BUTTON, 6006);  // "Nuovo"
    press.SetEventObject(page->FindWindow(6006));
    page->GetEventHandler()->ProcessEvent(press);
    Wait();
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(kobtest::Scalar(h, "select CODICE from Magazzino where ARTICOLO='Cuffie audio'"),
              "AUDX");

    framesteps::ShowPage(frame, PAGE_EDITOR);
    Wait();
    TypeCode("audx");  // codes are found whatever their letters' case
    EXPECT_EQ(grid->GetValue(1, 0), "AUDX");
    EXPECT_EQ(grid->GetValue(2, 0), "Cuffie audio");
    editor->m_bModified = false;
    kobtest::Exec(h, "delete from Magazzino where CODICE like 'AUDX%'");
}

// Return after the quantity moves the editor into the code cell, the code unchanged; Ctrl+S there
// stores the new quantity at the line's own price, not at the article's price of today.
TEST_F(MainFrameArticles, CtrlSWithTheCodeCellOpenKeepsTheLinesPrice) {
    Click(CellAt(0));
    sim.Text("3");
    sim.Char(WXK_RETURN);
    Wait();
    ASSERT_NE(OpenEditor(), nullptr);
    ASSERT_EQ(OpenEditor()->GetEditColumn(), grid->Data().Column(1));
    sim.Char('s', wxMOD_CONTROL);
    Wait();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(Fields({4, 6, 10, 14}), "3|VITE-8|98.00|294.00");
    EXPECT_EQ(Stored("TOTALE::numeric(12,2)"), "294.00");
}

// A code committed as it stood, after a Delete with nothing to delete, with its last character
// typed anew or typed in lower case (the look-up takes it for the same article), is no other
// article: the line keeps its description as the user typed it, its price and its unloaded mark,
// and the save unloads nothing.
TEST_F(MainFrameArticles, ACodeCommittedAsItStoodKeepsThePrice) {
    Click(CellAt(2));
    sim.Char('a', wxMOD_CONTROL);
    sim.Text("Viti zincate");
    sim.Char(WXK_RETURN);
    Wait();
    const struct {
        const char* name;
        std::function<void()> keys;
    } cases[] = {
        {"Delete at the end", [this] { sim.Char(WXK_DELETE); }},
        {"last character anew",
         [this] {
             sim.Char(WXK_BACK);
             sim.Text("8");
         }},
        {"in lower case",
         [this] {
             sim.Char('a', wxMOD_CONTROL);
             sim.Text("vite-8");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(CellAt(1));
        c.keys();
        sim.Char(WXK_RETURN);
        Wait();
        EXPECT_EQ(Line(), "2|VITE-8|Viti zincate|98.00||196.00");
        EXPECT_EQ(Stock(50), "100");
    }
    sim.Char('s', wxMOD_CONTROL);
    Wait();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(Fields({1, 2, 6, 8, 10, 14}), "32|1|VITE-8|Viti zincate|98.00|196.00");
    EXPECT_EQ(Stock(50), "100");
}

// Commands pressed in cells nobody typed into reach their commands and leave the cell and the
// document unchanged: Alt+X in the code cell, Ctrl+8 in the quantity cell. Ctrl+N in the code
// cell starts a new document without asking about the saved one, which stays as stored.
TEST_F(MainFrameArticles, ShortcutsFromAnUntouchedCellChangeNothing) {
    const std::string stored = Stored("CONTENUTO||TOTALE");
    std::map<int, int> reached;  // the commands, caught before the window acts on them
    for (int id : {ID_ESCI, ID_PAGAMENTO})
        frame->Bind(
            wxEVT_MENU, [&reached](wxCommandEvent& e) { ++reached[e.GetId()]; }, id);
    const struct {
        const char* name;
        int column;
        int key;
        int modifiers;
        int command;
        const char* text;
    } cases[] = {
        {"Alt+X in the code", 1, 'x', wxMOD_ALT, ID_ESCI, "VITE-8"},
        {"Ctrl+8 in the quantity", 0, '8', wxMOD_CONTROL, ID_PAGAMENTO, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(CellAt(c.column));
        sim.Char(c.key, c.modifiers);
        Wait();
        EXPECT_EQ(reached[c.command], 1);
        OVGridEditorBase* cellEditor = OpenEditor();
        ASSERT_NE(cellEditor, nullptr);
        EXPECT_FALSE(cellEditor->IsCellModified());
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(cellEditor->Window())->GetValue(), c.text);
        EXPECT_FALSE(editor->m_bModified);
    }

    Click(CellAt(1));
    sim.Char('n', wxMOD_CONTROL);
    Wait();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(editor->m_Data.NKOB, 0);
    EXPECT_EQ(Stored("CONTENUTO||TOTALE"), stored);
}

// The code of the unloaded line changed to another article and saved: the line is priced from the
// new article and unloaded from its stock; the article it held before keeps its stock.
TEST_F(MainFrameArticles, AnotherArticleOnAnUnloadedLineIsUnloadedAtTheSave) {
    Click(CellAt(1));
    sim.Char('a', wxMOD_CONTROL);
    sim.Text("dado-8");
    sim.Char(WXK_RETURN);
    Wait();
    EXPECT_EQ(grid->GetValue(3, 0), "10.00");
    sim.Char('s', wxMOD_CONTROL);
    Wait();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(Fields({1, 2, 6, 10, 14}), "33|1|DADO-8|10.00|20.00");
    EXPECT_EQ(Stock(51), "98");
    EXPECT_EQ(Stock(50), "100");
}

// The unloaded line changed to "DADO-8" and back to "VITE-8" (priced today as it was stored),
// then saved: the line holds the article it was unloaded for, so nothing is unloaded, from either
// article, and the row stays as it was stored. Meanwhile another workstation takes 10 off VITE-8,
// which stays taken.
TEST_F(MainFrameArticles, ALineChangedAndChangedBackIsNotUnloadedAgain) {
    kobtest::Exec(kobtest::Db().Handle(), "update Magazzino set CAT_0=0 where RIF=50");
    const std::string row = Row();
    ASSERT_FALSE(ShownToUnload());

    TypeCode("dado-8");
    EXPECT_EQ(Line(), "2|DADO-8|Dadi 8 mm|10.00||20.00");
    EXPECT_TRUE(ShownToUnload());
    EXPECT_EQ(Stocks(), "100|100|100|100");
    EXPECT_EQ(Row(), row);

    TypeCode("vite-8");
    EXPECT_EQ(Line(), "2|VITE-8|Viti 8 mm|98.00||196.00");
    EXPECT_FALSE(ShownToUnload());
    EXPECT_EQ(Stocks(), "100|100|100|100");
    EXPECT_EQ(Row(), row);

    void* other = kobtest::Db().Connect();
    kobtest::Exec(other, "update Magazzino set QTA=QTA-10 where RIF=50");
    CSqlVox::Close(other);
    sim.Char('s', wxMOD_CONTROL);
    Wait();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(Row(), row);
    EXPECT_EQ(Stocks(), "90|100|100|100");
}

// A code the program refuses, for a price beyond the bound of amounts or for the line amount it
// would give, leaves the line exactly as it was, its unloaded mark included: the save unloads
// nothing and stores the row as it was.
TEST_F(MainFrameArticles, ARefusedCodeLeavesTheLineAsItWas) {
    const std::string row = Row();
    const std::string line = Line();
    for (const char* code : {"giga-8", "maxi-8"}) {
        SCOPED_TRACE(code);
        answers.Clear();
        answers.PushResult(wxID_OK);
        TypeCode(code);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message,
                  L"Importo troppo grande: il valore non \u00e9 stato accettato!");
        EXPECT_EQ(Line(), line);
        EXPECT_FALSE(ShownToUnload());
        EXPECT_EQ(Stocks(), "100|100|100|100");
        EXPECT_EQ(Row(), row);
    }
    answers.Clear();
    sim.Char('s', wxMOD_CONTROL);
    Wait();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(Row(), row);
    EXPECT_EQ(Stocks(), "100|100|100|100");
}

// The creditor type 21 "Acquisti" (layout T1) with its tables and the supplier 7 whose postal
// account 010001628 the slips pay; a new document is due in 60 days.
class SlipReaderInput : public MainFrameInput {
protected:
    void SetUp() override {
        MainFrameInput::SetUp();
        if (HasFatalFailure()) return;
        void* h = kobtest::Db().Handle();
        static bool seeded = false;
        if (!seeded) {
            seeded = true;
            docseed::Type type;
            type.rif = 21;
            type.riflink = 33;
            type.dicitura = "Acquisti";
            type.tmov = true;
            docseed::MakeType(h, type);
            kobtest::Exec(h,
                          "insert into Clienti (NCLIENTE,CLIENTE,CATTIPO,PVRCONTO,PVRINIT) values "
                          "(7,'Fornitore Srl',1,'010001628','')");
            kobtest::Exec(h,
                          "insert into TipoPag (RIF,DICITURA,TERMINE) values (3,'60 giorni',60)");
        }
        kobtest::Exec(h, "delete from DOC_021");
        kobtest::Config()->Write(L"/Settings/DF_DOC", 21L);
        kobtest::Config()->Write(L"/Settings/DF_PAG", 3L);
    }
    // A document of type 21 stored with the slip of reference paid to the supplier's account;
    // its number.
    static long StoredSlipDocument(const std::string& reference) {
        return std::stol(kobtest::Scalar(
            kobtest::Db().Handle(),
            "insert into DOC_021 (NCLIENTE,PAGMOD,PAGCNT,PAGRIF) values (7,0,'010001628','" +
                reference + "') returning NKOB"));
    }
    // With no document of type 21 stored, reads the line with the reader into the unchanged
    // editor: Ctrl+Shift+N, the line typed into its dialog and confirmed with Return. True when
    // the dialog was answered.
    bool ReadIntoEmptyType(kobtest::ModalAnswers& answers, const std::string& line) {
        kobtest::Exec(kobtest::Db().Handle(), "delete from DOC_021");
        editor->m_bModified = false;
        answers.Push(kobtest::TypedAndReturned(sim, 6000, line));
        Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
        return answers.Pending() == 0;
    }
};

// The same slip read twice with the reader (Ctrl+Shift+N, its coding line typed into the dialog
// and confirmed with Return) before its first document is saved: "Sì" to the save question stores
// the first, and Ctrl+S on the second asks about the slip that the first now records. "No" stores
// nothing and keeps the second document as it was; "Sì" stores it once more.
TEST_F(SlipReaderInput, ASlipReadTwiceIsStoredOnceUnlessTheUserSaysYes) {
    const wxString reference = L"210000000003139471430009017";
    const std::string line(PVRCodingLine(0, true, "125.50", reference, "010001628").utf8_str());
    ASSERT_FALSE(line.empty());
    void* h = kobtest::Db().Handle();
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        kobtest::ModalAnswers answers;
        ASSERT_TRUE(ReadIntoEmptyType(answers, line));
        ASSERT_TRUE(editor->m_bModified);
        answers.Push(kobtest::TypedAndReturned(sim, 6000, line));
        answers.PushResult(wxID_YES);  // to the save question
        Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
        ASSERT_EQ(answers.Pending(), 0u);
        ASSERT_EQ(kobtest::Scalar(h, "select count(*) from DOC_021"), "1");
        const long first = std::stol(kobtest::Scalar(h, "select NKOB from DOC_021"));
        ASSERT_EQ(editor->m_Data.NKOB, 0);

        answers.PushResult(answer);
        Shortcut('s', wxMOD_CONTROL);
        ASSERT_EQ(answers.Seen().size(), 4u);
        EXPECT_EQ(answers.Seen()[2].message, KOB_SAVE_QUESTION);
        EXPECT_EQ(answers.Seen()[3].message,
                  wxString::FromUTF8("Questa cedola di versamento \xc3\xa9 gi\xc3\xa0 stata "
                                     "inserita nel documento N\xc2\xb0 ") +
                      DocumentNumberText(33, first) + L"\nVuoi dupplicarla?");
        EXPECT_EQ(kobtest::Scalar(h, "select count(*) from DOC_021"),
                  answer == wxID_NO ? "1" : "2");
        EXPECT_EQ(editor->m_bModified, answer == wxID_NO);
        if (answer == wxID_NO) {
            EXPECT_EQ(editor->m_Data.NKOB, 0);
            EXPECT_EQ(editor->m_Data.PAGRIF, reference);
            EXPECT_EQ(grid->GetValue(3, 0), L"125.50");
        }
    }
}

// The supplier of the editor's document changed with Ctrl+3 ("Modifica cliente"): its IBANs are
// shown whole with their blanks and confirmed with a click on "Conferma"; an IBAN is typed with
// its blanks; one longer than its column is refused with the typing kept.
class CustomerIbanInput : public MainFrameInput {
protected:
    void SetUp() override {
        MainFrameInput::SetUp();
        if (HasFatalFailure()) return;
        kobtest::Exec(m_pSQL, "delete from Clienti");
        kobtest::Exec(m_pSQL, "delete from CliGrp");
    }
    long Supplier(const char* iban, const char* qriban) {
        ClienteData c;
        c.CLIENTE = "Fornitore Srl";
        c.CATTIPO = 1;
        c.PAGMOD = 1;
        c.IBAN = iban;
        c.QRIBAN = qriban;
        const long key = ClienteInserisci(c);
        EXPECT_GT(key, 0);
        editor->m_Data.NCLIENTE = key;
        editor->m_Data.CLIENTE = c.CLIENTE;
        return key;
    }
    std::string Stored(long key) {
        return kobtest::Scalar(m_pSQL,
                               "select coalesce(IBAN,'')||'|'||coalesce(QRIBAN,'') from Clienti "
                               "where NCLIENTE=" +
                                   std::to_string(key));
    }
    // The customer dialog run for real: the two IBAN fields as they show, then keys typed into
    // the IBAN field (none: untouched) and left with Tab, then a click on "Conferma". Once the
    // click is answered (a message or the dialog's end), then(d) runs inside the modal loop; a
    // dialog still open is cancelled.
    kobtest::ModalAnswers::Answer Confirmed(std::string* ibanShown, std::string* qribanShown,
                                            const char* typed,
                                            std::function<void(wxDialog*)> then = {}) {
        return [=](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([=] {
                auto* iban = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_CLI_IBANNR));
                auto* qriban = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_CLI_QRIBANNR));
                if (iban && qriban) {
                    *ibanShown = iban->GetValue().utf8_string();
                    *qribanShown = qriban->GetValue().utf8_string();
                    if (typed) *ibanShown = kobtest::TypeAndTab(sim, iban, typed).utf8_string();
                } else {
                    ADD_FAILURE() << "no IBAN fields";
                }
                const size_t seen = answers.Seen().size();
                kobtest::ClickOn(sim, d->FindWindow(5100));
                for (int waited = 0;
                     d->IsModal() && answers.Seen().size() == seen && waited < 120000; waited += 50)
                    Wait(50);
                Wait();
                if (then) then(d);
                if (d->IsModal()) d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        };
    }
    kobtest::ModalAnswers answers;
};

TEST_F(CustomerIbanInput, IbansOfEveryLengthTheirColumnHoldsAreKeptAndTypedWithBlanks) {
    const struct {
        const char* what;
        const char* iban;
        const char* qriban;
        const char* typed;  // into the IBAN field; none: confirmed untouched
        const char* ibanShown;
        const char* qribanShown;
        const char* stored;
    } cases[] = {
        {"an Italian IBAN, untouched", "IT60X0542811101000000123456", "", nullptr,
         "IT60 X054 2811 1010 0000 0123 456", "", "IT60X0542811101000000123456|"},
        {"a French IBAN and an Italian QR-IBAN, untouched", "FR7630006000011234567890189",
         "IT60X0542811101000000123456", nullptr, "FR76 3000 6000 0112 3456 7890 189",
         "IT60 X054 2811 1010 0000 0123 456",
         "FR7630006000011234567890189|IT60X0542811101000000123456"},
        {"an Italian IBAN typed with its blanks", "CH9300762011623852957", "",
         "IT60 X054 2811 1010 0000 0123 456", "IT60 X054 2811 1010 0000 0123 456", "",
         "IT60X0542811101000000123456|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers.Clear();
        const long key = Supplier(c.iban, c.qriban);
        std::string ibanShown, qribanShown;
        answers.Push(Confirmed(&ibanShown, &qribanShown, c.typed));
        Shortcut('3', wxMOD_CONTROL);
        ASSERT_EQ(answers.Seen().size(), 1u) << "the customer dialog alone, no message";
        EXPECT_EQ(answers.Seen()[0].caption, "Dati cliente");
        EXPECT_EQ(ibanShown, c.ibanShown);
        EXPECT_EQ(qribanShown, c.qribanShown);
        EXPECT_EQ(Stored(key), c.stored);
    }
}

TEST_F(CustomerIbanInput, AnIbanLongerThanItsColumnIsRefusedWithTheTypingKept) {
    const long key = Supplier("IT60X0542811101000000123456", "");
    const char* typed = "HU42117730161111101800000000";  // a valid IBAN of 28 characters
    std::string ibanShown, qribanShown;
    answers.Push(Confirmed(&ibanShown, &qribanShown, typed, [&](wxDialog* d) {
        EXPECT_TRUE(d->IsModal()) << "the dialog was closed";
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_CLI_IBANNR))->GetValue(), typed);
        EXPECT_EQ(wxWindow::FindFocus(), d->FindWindow(ID_CLI_IBANNR));
    }));
    answers.PushResult(wxID_OK);  // the refusal
    Shortcut('3', wxMOD_CONTROL);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              wxString::FromUTF8("Il numero IBAN pu\xc3\xb2 contenere al massimo 27 caratteri"));
    EXPECT_EQ(ibanShown, typed);
    EXPECT_EQ(Stored(key), "IT60X0542811101000000123456|");
}

// Answers the supplier search as the user does: the name typed and Return ("Cerca"), then a click
// on "Inserisci", which takes the first supplier found.
kobtest::ModalAnswers::Answer SearchedAndInserted(wxUIActionSimulator& sim, const char* name) {
    return [&sim, name](wxDialog* d) {
        d->Move(420, 220);
        d->CallAfter([&sim, d, name] {
            kobtest::TypeAndReturn(sim, static_cast<wxTextCtrl*>(d->FindWindow(6003)), name);
            Wait();
            kobtest::ClickOn(sim, d->FindWindow(6001));
            for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) Wait(50);
            if (d->IsModal()) {
                ADD_FAILURE() << "\"Inserisci\" did not choose a supplier";
                d->EndModal(wxID_CANCEL);
            }
        });
        return static_cast<int>(wxID_NONE);
    };
}

// Types the line into the coding-line dialog and presses Return; the dialog is then cancelled
// should it still be open (a refused line).
kobtest::ModalAnswers::Answer LineTypedOrRefused(wxUIActionSimulator& sim,
                                                 const std::string& line) {
    return [&sim, line](wxDialog* d) {
        d->Move(420, 220);
        d->CallAfter([&sim, d, line] {
            kobtest::TypeAndReturn(sim, static_cast<wxTextCtrl*>(d->FindWindow(6000)),
                                   line.c_str());
            for (int waited = 0; d->IsModal() && waited < 1000; waited += 50) Wait(50);
            if (d->IsModal()) d->EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    };
}

// A slip whose account belongs to no supplier, read with the reader, the QR-bill supplier picked
// for it with "Cerca" (Ctrl+9) and "Inserisci", which gives the document the supplier's payment
// data: another workstation stores the same slip meanwhile, with the same supplier, and Ctrl+S
// asks about its document. "No" stores nothing; "Sì" stores the slip once more, and with the other
// workstation's document deleted the slip is still found in this one. Read again, the dialog
// refuses the slip with the number of the document that records it.
TEST_F(SlipReaderInput, ASlipIsKnownByWhatWasReadWhateverSupplierIsPicked) {
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h,
                  "insert into Clienti (NCLIENTE,CLIENTE,CATTIPO,PAGMOD,QRIBAN,PVRCONTO,PVRINIT) "
                  "values (8,'Fornitore QR SA',1,2,'CH4431999123000889012','','') "
                  "on conflict do nothing");
    wxString account = L"01002345";
    account << PVRNumCheck(account);
    const wxString reference = L"210000000003139471430009017";
    const std::string line(PVRCodingLine(0, true, "123.45", reference, account).utf8_str());
    ASSERT_FALSE(line.empty());
    void* other = kobtest::Db().Connect();  // the other workstation
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        kobtest::ModalAnswers answers;
        ASSERT_TRUE(ReadIntoEmptyType(answers, line));
        ASSERT_EQ(editor->m_Data.NCLIENTE, 0) << "the slip's account belongs to no supplier";

        KobPanelData theirs = editor->m_Data;  // the same slip read on the other workstation
        answers.Push(SearchedAndInserted(sim, "Fornitore QR"));
        Shortcut('9', wxMOD_CONTROL);
        ASSERT_EQ(answers.Pending(), 0u);
        ASSERT_EQ(editor->m_Data.NCLIENTE, 8);
        ASSERT_EQ(editor->m_Data.PAGMOD, 2);
        ASSERT_EQ(editor->m_Data.PAGCNT, L"CH4431999123000889012");
        theirs.NCLIENTE = 8;
        theirs.PAGMOD = 2;
        theirs.PAGCNT = editor->m_Data.PAGCNT;
        ASSERT_EQ(SaveDocument(other, &theirs).status, DocSaveResult::Saved);

        answers.PushResult(answer);
        Shortcut('s', wxMOD_CONTROL);
        ASSERT_EQ(answers.Seen().size(), 3u);
        EXPECT_EQ(answers.Seen()[2].message,
                  wxString::FromUTF8("Questa cedola di versamento \xc3\xa9 gi\xc3\xa0 stata "
                                     "inserita nel documento N\xc2\xb0 ") +
                      DocumentNumberText(33, theirs.NKOB) + L"\nVuoi dupplicarla?");
        EXPECT_EQ(kobtest::Scalar(h, "select count(*) from DOC_021"),
                  answer == wxID_NO ? "1" : "2");
        EXPECT_EQ(editor->m_bModified, answer == wxID_NO);
        long recorder = theirs.NKOB;
        if (answer == wxID_YES) {
            kobtest::Exec(other, "delete from DOC_021 where NKOB=" + std::to_string(theirs.NKOB));
            recorder = editor->m_Data.NKOB;
        }

        answers.Push(LineTypedOrRefused(sim, line));
        answers.PushResult(wxID_OK);
        Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
        ASSERT_EQ(answers.Seen().size(), 5u);
        EXPECT_EQ(answers.Seen()[4].message,
                  wxString::FromUTF8("Questa cedola di versamento \xc3\xa9 gi\xc3\xa0 stata "
                                     "inserita nel documento N\xc2\xb0 ") +
                      DocumentNumberText(33, recorder));
    }
    CSqlVox::Close(other);
}

// Answers the document's properties as the user does: keys typed over each field given (by its
// id), each left with Tab, then a click on "Esci".
kobtest::ModalAnswers::Answer FieldsTypedOver(wxUIActionSimulator& sim,
                                              std::vector<std::pair<int, std::string>> fields) {
    return [&sim, fields](wxDialog* d) {
        d->Move(420, 220);
        d->CallAfter([&sim, d, fields] {
            for (const auto& [id, keys] : fields)
                kobtest::TypeAndTab(sim, static_cast<wxTextCtrl*>(d->FindWindow(id)), keys.c_str());
            kobtest::ClickOn(sim, d->FindWindow(wxID_CANCEL));
            for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) Wait(50);
            if (d->IsModal()) {
                ADD_FAILURE() << "\"Esci\" did not close the properties";
                d->EndModal(wxID_CANCEL);
            }
        });
        return static_cast<int>(wxID_NONE);
    };
}

// FieldsTypedOver of the reference alone.
kobtest::ModalAnswers::Answer ReferenceTypedOver(wxUIActionSimulator& sim, const char* keys) {
    return FieldsTypedOver(sim, {{ID_PROP_PAGRIF, keys}});
}

// "Questa cedola di versamento é già stata inserita nel documento N° " and the number of the
// document nkob of type 21, then "\nVuoi dupplicarla?" when asked.
wxString StoredSlipText(long nkob, bool asked) {
    return wxString::FromUTF8(
               "Questa cedola di versamento \xc3\xa9 gi\xc3\xa0 stata inserita nel "
               "documento N\xc2\xb0 ") +
           DocumentNumberText(33, nkob) + (asked ? L"\nVuoi dupplicarla?" : L"");
}

// A slip read with the reader (Ctrl+Shift+N), its reference then typed over in the document's
// properties (Ctrl+7) as the paper of a bill stored in another document shows it: Ctrl+S asks
// about that document. "No" stores nothing; "Sì" stores the document with the reference typed,
// and the slip that was read no longer names it: read again, it is taken without a word.
TEST_F(SlipReaderInput, AReferenceTypedOverAReadingIsLookedUpAndNoLongerNamesTheDocument) {
    void* h = kobtest::Db().Handle();
    const std::string stored = "210000000003139471430009017";
    const std::string line(
        PVRCodingLine(0, true, "125.50", L"210000000003139471430009025", "010001628").utf8_str());
    ASSERT_FALSE(line.empty());
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        kobtest::Exec(h, "delete from DOC_021");
        kobtest::Exec(h, "delete from PagamentiLetti");
        const long first = StoredSlipDocument(stored);
        editor->m_bModified = false;
        kobtest::ModalAnswers answers;
        answers.Push(kobtest::TypedAndReturned(sim, 6000, line));
        Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
        ASSERT_EQ(answers.Pending(), 0u);
        answers.Push(ReferenceTypedOver(sim, "21 00000 00003 13947 14300 09017"));
        Shortcut('7', wxMOD_CONTROL);
        ASSERT_EQ(answers.Pending(), 0u);
        ASSERT_EQ(editor->m_Data.PAGRIF, stored);

        answers.PushResult(answer);
        Shortcut('s', wxMOD_CONTROL);
        EXPECT_EQ(answers.Seen().size(), 3u);
        EXPECT_EQ(answers.Seen().back().message, StoredSlipText(first, true));
        EXPECT_EQ(kobtest::Scalar(h, "select string_agg(PAGRIF, ',' order by NKOB) from DOC_021"),
                  answer == wxID_NO ? stored : stored + "," + stored);
        EXPECT_EQ(editor->m_bModified, answer == wxID_NO);
        if (answer == wxID_NO) continue;

        answers.Clear();
        answers.Push(LineTypedOrRefused(sim, line));
        answers.PushResult(wxID_OK);  // a refusal of the slip, should one come
        Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
        ASSERT_FALSE(answers.Seen().empty());
        EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
        EXPECT_EQ(editor->m_Data.NKOB, 0);
        EXPECT_EQ(editor->m_Data.PAGRIF, L"210000000003139471430009025");
    }
}

// A slip read with the reader (Ctrl+Shift+N), its reference typed over in the document's
// properties (Ctrl+7) and then typed back as it was read, and a supplier paid by QR-bill picked
// with "Cerca" (Ctrl+9), whose payment data replace the slip's: the reading names the document
// again, so Ctrl+S stores it as the document's bill, and the slip read again is refused with that
// document's number.
TEST_F(SlipReaderInput, AReferenceTypedBackAsReadNamesTheDocumentWhateverSupplierIsPicked) {
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h,
                  "insert into Clienti (NCLIENTE,CLIENTE,CATTIPO,PAGMOD,QRIBAN,PVRCONTO,PVRINIT) "
                  "values (8,'Fornitore QR SA',1,2,'CH4431999123000889012','','') "
                  "on conflict do nothing");
    kobtest::Exec(h, "delete from PagamentiLetti");
    const std::string read = "210000000003139471430009025";
    const std::string line(
        PVRCodingLine(0, true, "125.50", wxString::FromUTF8(read), "010001628").utf8_str());
    ASSERT_FALSE(line.empty());
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(ReadIntoEmptyType(answers, line));
    answers.Push(ReferenceTypedOver(sim, "21 00000 00003 13947 14300 09017"));
    Shortcut('7', wxMOD_CONTROL);
    answers.Push(ReferenceTypedOver(sim, "21 00000 00003 13947 14300 09025"));
    Shortcut('7', wxMOD_CONTROL);
    ASSERT_EQ(answers.Pending(), 0u);
    ASSERT_EQ(editor->m_Data.PAGRIF, read);
    answers.Push(SearchedAndInserted(sim, "Fornitore QR"));
    Shortcut('9', wxMOD_CONTROL);
    ASSERT_EQ(answers.Pending(), 0u);
    ASSERT_EQ(editor->m_Data.PAGMOD, 2);

    answers.Clear();
    Shortcut('s', wxMOD_CONTROL);
    EXPECT_TRUE(answers.Seen().empty()) << answers.Seen().back().message;
    ASSERT_FALSE(editor->m_bModified);
    const long saved = editor->m_Data.NKOB;
    EXPECT_EQ(kobtest::Scalar(h, "select PAGMOD||'|'||PAGCNT||'|'||PAGRIF from PagamentiLetti"),
              "0|010001628|" + read.substr(read.find_first_not_of('0')));

    answers.Push(LineTypedOrRefused(sim, line));
    answers.PushResult(wxID_OK);
    Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, StoredSlipText(saved, false));
}

// Slip A read with the reader (Ctrl+Shift+N) and saved (Ctrl+S), then slip B the same way; on B's
// stored document the reference typed over with A's in the properties (Ctrl+7): Ctrl+S asks about
// A's document. "No" stores nothing and keeps the editor's values, modified; "Sì" stores it, and
// slip B no longer names the document: read again, it is taken without a word. The document
// saved again with a change of its communication alone, which keeps the bill it held, is not
// asked about.
TEST_F(SlipReaderInput, AStoredDocumentGivenAnotherDocumentsBillIsAskedAboutAndLeavesItsReading) {
    void* h = kobtest::Db().Handle();
    const std::string a = "210000000003139471430009017";
    const std::string b = "210000000003139471430009025";
    auto line = [](const std::string& reference) {
        return std::string(
            PVRCodingLine(0, true, "125.50", wxString::FromUTF8(reference), "010001628")
                .utf8_str());
    };
    ASSERT_FALSE(line(a).empty());
    ASSERT_FALSE(line(b).empty());
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        kobtest::Exec(h, "delete from PagamentiLetti");
        kobtest::ModalAnswers answers;
        ASSERT_TRUE(ReadIntoEmptyType(answers, line(a)));
        Shortcut('s', wxMOD_CONTROL);
        const long first = editor->m_Data.NKOB;
        answers.Push(kobtest::TypedAndReturned(sim, 6000, line(b)));
        Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
        Shortcut('s', wxMOD_CONTROL);
        ASSERT_EQ(answers.Seen().size(), 2u) << answers.Seen().back().message;
        const long second = editor->m_Data.NKOB;
        ASSERT_NE(second, first);
        ASSERT_NE(second, 0);

        answers.Clear();
        answers.Push(FieldsTypedOver(sim, {{ID_PROP_COMUNICA, "Rata di giugno"}}));
        Shortcut('7', wxMOD_CONTROL);
        ASSERT_TRUE(editor->m_bModified);
        Shortcut('s', wxMOD_CONTROL);
        EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
        EXPECT_FALSE(editor->m_bModified);

        answers.Clear();
        answers.Push(ReferenceTypedOver(sim, "21 00000 00003 13947 14300 09017"));
        Shortcut('7', wxMOD_CONTROL);
        ASSERT_EQ(answers.Pending(), 0u);
        answers.PushResult(answer);
        Shortcut('s', wxMOD_CONTROL);
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].message, StoredSlipText(first, true));
        EXPECT_EQ(kobtest::Scalar(h, "select string_agg(PAGRIF, ',' order by NKOB) from DOC_021"),
                  a + "," + (answer == wxID_NO ? b : a));
        EXPECT_EQ(editor->m_bModified, answer == wxID_NO);
        EXPECT_EQ(editor->m_Data.NKOB, second);
        EXPECT_EQ(editor->m_Data.PAGRIF, a);
        if (answer == wxID_NO) continue;

        answers.Clear();
        answers.Push(LineTypedOrRefused(sim, line(b)));
        answers.PushResult(wxID_OK);  // a refusal of the slip, should one come
        Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
        ASSERT_FALSE(answers.Seen().empty());
        EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
        EXPECT_EQ(editor->m_Data.NKOB, 0);
        EXPECT_EQ(editor->m_Data.PAGRIF, wxString::FromUTF8(b));
    }
}

// Slip B read with the reader (Ctrl+Shift+N), a supplier paid by IBAN picked for it with "Cerca"
// (Ctrl+9), whose IBAN takes the slip's place, and Ctrl+S; then the supplier's IBAN corrected in
// the properties (Ctrl+7, "Numero di conto", the reference untouched, "Esci") and Ctrl+S again:
// the document is still known by the slip, which read again is refused with its number.
TEST_F(SlipReaderInput, ASupplierIbanCorrectedAfterTheSaveKeepsTheSlipEntered) {
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h,
                  "insert into Clienti (NCLIENTE,CLIENTE,CATTIPO,PAGMOD,IBAN,BIC,PVRCONTO,PVRINIT) "
                  "values (9,'Fornitore Banca SA',1,1,'CH9300762011623852957','UBSWCHZH80A','','') "
                  "on conflict do nothing");
    kobtest::Exec(h, "delete from PagamentiLetti");
    const std::string read = "210000000003139471430009025";
    const std::string line = "0100000123458>" + read + "+ 010001628>";
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(ReadIntoEmptyType(answers, line));
    answers.Push(SearchedAndInserted(sim, "Fornitore Banca"));
    Shortcut('9', wxMOD_CONTROL);
    ASSERT_EQ(answers.Pending(), 0u);
    ASSERT_EQ(editor->m_Data.NCLIENTE, 9);
    ASSERT_EQ(editor->m_Data.PAGMOD, 1);
    ASSERT_EQ(editor->m_Data.PAGCNT, L"CH9300762011623852957");
    Shortcut('s', wxMOD_CONTROL);
    ASSERT_FALSE(editor->m_bModified);
    const long saved = editor->m_Data.NKOB;
    ASSERT_NE(saved, 0);

    answers.Clear();
    answers.Push(FieldsTypedOver(sim, {{ID_PROP_PAGCNT, "CH56 0483 5012 3456 7800 9"}}));
    Shortcut('7', wxMOD_CONTROL);
    ASSERT_EQ(answers.Pending(), 0u);
    ASSERT_EQ(editor->m_Data.PAGCNT, L"CH5604835012345678009");
    ASSERT_EQ(editor->m_Data.PAGRIF, wxString::FromUTF8(read));
    Shortcut('s', wxMOD_CONTROL);
    EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(kobtest::Scalar(h, "select PAGMOD||'|'||PAGCNT||'|'||PAGRIF from DOC_021"),
              "1|CH5604835012345678009|" + read);
    EXPECT_EQ(kobtest::Scalar(h, "select PAGMOD||'|'||PAGCNT||'|'||PAGRIF from PagamentiLetti"),
              "0|010001628|" + read);

    answers.Clear();
    answers.Push(LineTypedOrRefused(sim, line));
    answers.PushResult(wxID_OK);
    Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, StoredSlipText(saved, false));
    EXPECT_EQ(kobtest::Scalar(h, "select count(*) from DOC_021"), "1");
}

// Slip B read with the reader (Ctrl+Shift+N) and saved (Ctrl+S) stays open in the editor while
// another workstation gives the document slip A's reference in the documents page's properties.
// "Info" typed and Ctrl+S: the save goes through, the document keeps slip A's reference, and the
// table of bills read keeps the bill the document holds, never the reading the editor read it
// with: slip B read again is taken without a word.
TEST_F(SlipReaderInput, AnEditorsLaterSaveKeepsTheBillAnotherWorkstationGaveTheDocument) {
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h, "delete from PagamentiLetti");
    const std::string a = "210000000003139471430009017";
    const std::string b = "210000000003139471430009025";
    const std::string line = "0100000123458>" + b + "+ 010001628>";
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(ReadIntoEmptyType(answers, line));
    Shortcut('s', wxMOD_CONTROL);
    ASSERT_FALSE(editor->m_bModified);
    const long saved = editor->m_Data.NKOB;
    ASSERT_NE(saved, 0);

    void* other = kobtest::Db().Connect();  // the other workstation's documents page
    DocProperties props;
    ASSERT_EQ(ReadDocProperties(other, L"DOC_021", saved, &props), DbRead::Found);
    DocProperties typed = props;
    typed.PAGRIF = wxString::FromUTF8(a);
    std::vector<std::string> clashes;
    bool declined = false;
    const DbWrite theirs =
        SaveDocProperties(other, 21, L"DOC_021", saved, props, typed, DOCPROP_PAGRIF, &clashes,
                          StoredBillCheck(), &declined);
    CSqlVox::Close(other);
    ASSERT_EQ(theirs, DbWrite::Done);
    const std::string kept = "select PAGMOD||'|'||PAGCNT||'|'||PAGRIF from PagamentiLetti";
    ASSERT_EQ(kobtest::Scalar(h, kept), "0|010001628|" + a);

    answers.Clear();
    kobtest::TypeAndTab(sim, static_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_INFO)), "Ordine 7");
    ASSERT_TRUE(editor->m_bModified);
    Shortcut('s', wxMOD_CONTROL);
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(kobtest::Scalar(h, "select INFO||'|'||PAGRIF from DOC_021"), "Ordine 7|" + a);
    EXPECT_EQ(kobtest::Scalar(h, kept), "0|010001628|" + a);

    answers.Clear();
    answers.Push(LineTypedOrRefused(sim, line));
    answers.PushResult(wxID_OK);  // a refusal of the slip, should one come
    Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_FALSE(answers.Seen().empty());
    EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    EXPECT_EQ(editor->m_Data.NKOB, 0);
    EXPECT_EQ(editor->m_Data.PAGRIF, wxString::FromUTF8(b));
}

// A supplier document made by hand: Ctrl+N, the supplier picked with "Cerca" (Ctrl+9), the account
// and the reference of a bill another document holds typed in the properties (Ctrl+7): Ctrl+S asks
// about that document. "No" stores nothing; "Sì" stores the document.
TEST_F(SlipReaderInput, AHandMadeSupplierDocumentGivenAStoredBillIsAskedAbout) {
    void* h = kobtest::Db().Handle();
    const std::string stored = "210000000003139471430009017";
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        kobtest::Exec(h, "delete from DOC_021");
        const long first = StoredSlipDocument(stored);
        editor->m_bModified = false;
        kobtest::ModalAnswers answers;
        Shortcut('n', wxMOD_CONTROL);
        ASSERT_EQ(editor->m_Data.NKOB, 0);
        ASSERT_EQ(editor->m_Data.RIF, 21);
        answers.Push(SearchedAndInserted(sim, "Fornitore Srl"));
        Shortcut('9', wxMOD_CONTROL);
        ASSERT_EQ(editor->m_Data.NCLIENTE, 7);
        answers.Push(FieldsTypedOver(sim, {{ID_PROP_PAGCNT, "01-162-8"},
                                           {ID_PROP_PAGRIF, "21 00000 00003 13947 14300 09017"}}));
        Shortcut('7', wxMOD_CONTROL);
        ASSERT_EQ(answers.Pending(), 0u);
        ASSERT_EQ(editor->m_Data.PAGCNT, L"010001628");
        ASSERT_EQ(editor->m_Data.PAGRIF, wxString::FromUTF8(stored));

        answers.PushResult(answer);
        Shortcut('s', wxMOD_CONTROL);
        ASSERT_EQ(answers.Seen().size(), 3u);
        EXPECT_EQ(answers.Seen()[2].message, StoredSlipText(first, true));
        EXPECT_EQ(kobtest::Scalar(h, "select count(*) from DOC_021"),
                  answer == wxID_NO ? "1" : "2");
        EXPECT_EQ(editor->m_bModified, answer == wxID_NO);
    }
}

// Suppliers whose accounts an older version stored in another form than the compact one (blanks,
// small letters, a postal account with blanks around its dashes), kept as stored: a document made
// for each by hand (Ctrl+N, the supplier picked with "Cerca", Ctrl+9, the slip's reference typed in
// the properties, Ctrl+7) and saved (Ctrl+S) holds the account as the fields read it, and the bank
// order proposes each due bill to be paid.
TEST_F(SlipReaderInput, ASupplierDocumentTakesTheSuppliersStoredAccountAsItReads) {
    void* h = kobtest::Db().Handle();
    struct Drop {
        void* h;
        ~Drop() { kobtest::Exec(h, "delete from Clienti where NCLIENTE between 70 and 72"); }
    } drop{h};
    kobtest::Exec(
        h,
        "insert into Clienti (NCLIENTE,CLIENTE,CATTIPO,PAGMOD,PVRCONTO,IBAN,QRIBAN,BIC,"
        "PVRINIT) values "
        "(70,'Quarzo Vecchio SA',1,2,'','','ch44 3199 9123 0008 8901 2','',''),"
        "(71,'Posta Vecchia Sagl',1,0,' 1-162-8 ','','','',''),"
        "(72,'Banca Vecchia AG',1,1,'','ch93 0076 2011 6238 5295 7','','POFICHBEXXX','')");
    const std::string reference = "21 00000 00003 13947 14300 09017";
    struct Case {
        const char* name;
        long ncliente;
        long pagmod;
        const char* pagcnt;  // stored
        PainKind kind;       // the bank order's list
    };
    const Case cases[] = {
        {"Quarzo Vecchio", 70, 2, "CH4431999123000889012", PainKind::Qr},
        {"Posta Vecchia", 71, 0, "010001628", PainKind::Pvr},
        {"Banca Vecchia", 72, 1, "CH9300762011623852957", PainKind::Iban},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->m_bModified = false;
        kobtest::ModalAnswers answers;
        Shortcut('n', wxMOD_CONTROL);
        ASSERT_EQ(editor->m_Data.NKOB, 0);
        ASSERT_EQ(editor->m_Data.RIF, 21);
        answers.Push(SearchedAndInserted(sim, c.name));
        Shortcut('9', wxMOD_CONTROL);
        ASSERT_EQ(editor->m_Data.NCLIENTE, c.ncliente);
        EXPECT_EQ(editor->m_Data.PAGMOD, c.pagmod);
        EXPECT_EQ(editor->m_Data.PAGCNT, wxString(c.pagcnt));
        if (c.pagmod != 1) {
            answers.Push(FieldsTypedOver(sim, {{ID_PROP_PAGRIF, reference}}));
            Shortcut('7', wxMOD_CONTROL);
            ASSERT_EQ(answers.Pending(), 0u);
        }
        Shortcut('s', wxMOD_CONTROL);
        for (const auto& seen : answers.Seen())
            if (seen.className != "CDlgCliCerca" && seen.className != "CDlgProprieta")
                ADD_FAILURE() << seen.message;
        EXPECT_FALSE(editor->m_bModified);
        EXPECT_EQ(kobtest::Scalar(h, "select PAGMOD||'|'||PAGCNT from DOC_021 where NCLIENTE=" +
                                         std::to_string(c.ncliente)),
                  std::to_string(c.pagmod) + "|" + c.pagcnt);
    }

    const PainSelection order = SelectPainPayments(h, wxDateTime::Today() + wxDateSpan::Years(1));
    EXPECT_EQ(order.failed, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PainCandidate>& list = c.kind == PainKind::Pvr    ? order.pvr
                                                 : c.kind == PainKind::Iban ? order.iban
                                                                            : order.qr;
        const long nkob = std::stol(kobtest::Scalar(
            h, "select NKOB from DOC_021 where NCLIENTE=" + std::to_string(c.ncliente)));
        const auto found = std::find_if(list.begin(), list.end(), [&](const PainCandidate& p) {
            return p.payment.typeRif == 21 && p.payment.nkob == nkob;
        });
        ASSERT_NE(found, list.end());
        EXPECT_EQ(found->reason, wxString());
        EXPECT_EQ(ReadPayNumber(PayAccountKind(c.pagmod), found->payment.account).compact,
                  wxString(c.pagcnt));
    }
}

// A database without the table of the bills kept with documents, started under a role that may
// not create tables (a copy restored from before the table): the start says which table is missing
// and why, once, and goes on. The reader still refuses a slip stored before, by the document's own
// payment data, and a document made from another slip is saved.
TEST_F(SlipReaderInput, WithoutTheTableOfBillsReadTheStartSaysWhyAndSlipsAreStillChecked) {
    void* h = kobtest::Db().Handle();
    const std::string role = kobtest::Db().Name() + "_clerk";
    // The connection is the owner's again after the test, whatever happens in it; the next
    // start-up as the owner makes the table again.
    struct Owner {
        void* h;
        std::string role;
        ~Owner() {
            kobtest::Exec(h, "reset role");
            kobtest::Exec(h, "drop owned by " + role);
            kobtest::Exec(h, "drop role " + role);
        }
    };
    kobtest::Exec(h, "drop table PagamentiLetti");
    kobtest::Exec(h, "create role " + role + " nologin");
    const Owner owner{h, role};
    kobtest::Exec(h,
                  "grant select, insert, update, delete on all tables in schema public to " + role);
    kobtest::Exec(h, "grant usage, select on all sequences in schema public to " + role);
    const long first = std::stol(
        kobtest::Scalar(h,
                        "insert into DOC_021 (NCLIENTE,PAGMOD,PAGCNT,PAGRIF) values "
                        "(7,0,'010001628','210000000003139471430009017') returning NKOB"));
    kobtest::Exec(h, "set role " + role);

    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    EXPECT_TRUE(PrepareProcessDatabase(kobtest::Config()));
    ASSERT_EQ(answers.Seen().size(), 1u);
    const wxString told = answers.Seen()[0].message;
    EXPECT_TRUE(told.StartsWith(L"Manca la tabella PagamentiLetti")) << told;
    EXPECT_TRUE(told.Contains(L"permission denied for schema public")) << told;
    EXPECT_EQ(answers.Seen()[0].caption, L"Brenvik");

    answers.Clear();
    answers.Push(LineTypedOrRefused(
        sim,
        std::string(PVRCodingLine(0, true, "125.50", L"210000000003139471430009017", "010001628")
                        .utf8_str())));
    answers.PushResult(wxID_OK);
    Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, StoredSlipText(first, false));

    answers.Clear();
    answers.Push(kobtest::TypedAndReturned(
        sim, 6000,
        std::string(PVRCodingLine(0, true, "125.50", L"210000000003139471430009025", "010001628")
                        .utf8_str())));
    Shortcut('N', wxMOD_CONTROL | wxMOD_SHIFT);
    Shortcut('s', wxMOD_CONTROL);
    EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    EXPECT_FALSE(editor->m_bModified);

    EXPECT_EQ(kobtest::Scalar(h, "select string_agg(PAGRIF, ',' order by NKOB) from DOC_021"),
              "210000000003139471430009017,210000000003139471430009025");
}

// Started under a clerk's role that may read, add and change the rows of the table of bills read
// but not delete them: the start says which right is missing, once, and goes on. A supplier
// document holding no bill (Ctrl+N, a supplier paid by IBAN picked with "Cerca", Ctrl+9) is saved
// with Ctrl+S, and saved again after "Info" is typed, without a word.
TEST_F(SlipReaderInput, ARoleThatMayNotDeleteFromTheTableOfBillsReadIsToldAndSaves) {
    void* h = kobtest::Db().Handle();
    kobtest::Exec(h,
                  "insert into Clienti (NCLIENTE,CLIENTE,CATTIPO,PAGMOD,IBAN,BIC,PVRCONTO,PVRINIT) "
                  "values (9,'Fornitore Banca SA',1,1,'CH9300762011623852957','UBSWCHZH80A','','') "
                  "on conflict do nothing");
    const std::string role = kobtest::Db().Name() + "_nodelete";
    // The connection is the owner's again after the test, whatever happens in it.
    struct Owner {
        void* h;
        std::string role;
        ~Owner() {
            kobtest::Exec(h, "reset role");
            kobtest::Exec(h, "drop owned by " + role);
            kobtest::Exec(h, "drop role " + role);
        }
    };
    kobtest::Exec(h, "create role " + role + " nologin");
    const Owner owner{h, role};
    kobtest::Exec(h,
                  "grant select, insert, update, delete on all tables in schema public to " + role);
    kobtest::Exec(h, "grant usage, select on all sequences in schema public to " + role);
    kobtest::Exec(h, "revoke delete on PagamentiLetti from " + role);
    kobtest::Exec(h, "set role " + role);

    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    EXPECT_TRUE(PrepareProcessDatabase(kobtest::Config()));
    ASSERT_EQ(answers.Seen().size(), 1u);
    const wxString told = answers.Seen()[0].message;
    EXPECT_TRUE(told.StartsWith(wxString::FromUTF8(
        "La tabella PagamentiLetti delle cedole lette non si pu\xc3\xb2 usare: mancano i "
        "permessi per cancellarvi righe")))
        << told;
    EXPECT_EQ(answers.Seen()[0].caption, L"Brenvik");

    answers.Clear();
    editor->m_bModified = false;
    Shortcut('n', wxMOD_CONTROL);
    ASSERT_EQ(editor->m_Data.RIF, 21);
    answers.Push(SearchedAndInserted(sim, "Fornitore Banca"));
    Shortcut('9', wxMOD_CONTROL);
    ASSERT_EQ(answers.Pending(), 0u);
    ASSERT_EQ(editor->m_Data.PAGMOD, 1);
    Shortcut('s', wxMOD_CONTROL);
    EXPECT_FALSE(editor->m_bModified);
    ASSERT_NE(editor->m_Data.NKOB, 0);
    kobtest::TypeAndTab(sim, static_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_INFO)), "Ordine 7");
    ASSERT_TRUE(editor->m_bModified);
    Shortcut('s', wxMOD_CONTROL);
    EXPECT_FALSE(editor->m_bModified);
    ASSERT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    EXPECT_EQ(kobtest::Scalar(h, "select INFO||'|'||PAGMOD||'|'||PAGCNT from DOC_021"),
              "Ordine 7|1|CH9300762011623852957");
}

// The main window on a connection to the first of two seeded databases, whose article codes name
// other articles in the second.
class OtherDatabaseInput : public MainFrameInput {
protected:
    void SetUp() override {
        ASSERT_TRUE(framesteps::StartOnFirst(&one, &two));
        OpenFrame();
    }
    void TearDown() override {
        MainFrameInput::TearDown();
        CSqlVox::Close(m_pSQL);
        m_pSQL = nullptr;
    }
    // The first invoice of the first database whose first line is an article that the second
    // database knows, by the same code, as another article; 0 when there is none.
    long InvoiceOfACollidingArticle() {
        std::map<std::string, std::string> theirs;
        CSqlVox articles(two->Handle());
        if (!articles.Query("select CODICE,ARTICOLO from Magazzino") || !articles.StoreResult())
            return 0;
        while (articles.FetchRow()) theirs[articles.GetRow(0)] = articles.GetRow(1);
        CSqlVox docs(one->Handle());
        if (!docs.Query("select NKOB,split_part(CONTENUTO,E'\\n',6),split_part(CONTENUTO,"
                        "E'\\n',8) from DOC_001 where split_part(CONTENUTO,E'\\n',1)<>'0' "
                        "order by NKOB") ||
            !docs.StoreResult()) {
            return 0;
        }
        while (docs.FetchRow()) {
            const auto their = theirs.find(docs.GetRow(1));
            if (their != theirs.end() && their->second != docs.GetRow(2)) return docs.GetRowLong(0);
        }
        return 0;
    }
    std::string Stored(long nkob) {
        return kobtest::Scalar(one->Handle(),
                               "select coalesce(CONCERNE,'')||'|'||TOTALE||'|'||CONTENUTO from "
                               "DOC_001 where NKOB=" +
                                   std::to_string(nkob));
    }

    // The first line's code, code, changed in its last character and left with Enter (a code left
    // as it stood looks nothing up) while the second database is connected: refused as a code of
    // another database, the code put back.
    void ChangeCodeRefused(const std::string& code) {
        answers.Clear();
        Click(CellAt(1));
        sim.Char(WXK_BACK);
        sim.Text(code.back() == '1' ? "2" : "1");
        Wait();
        sim.Char(WXK_RETURN);
        Wait();
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, KOB_OTHER_DATABASE);
        EXPECT_EQ(grid->GetValue(1, 0), wxString::FromUTF8(code));
    }

    kobtest::ScratchDatabase* one = nullptr;
    kobtest::ScratchDatabase* two = nullptr;
    kobtest::ModalAnswers answers;
};

// An invoice of the first database, changed and kept while the second is connected: its first
// line's code changed and left is refused and the line stays the first database's article;
// back on the first database the save stores the line and the total as they were.
TEST_F(OtherDatabaseInput, ACodeLeftInADocumentOfTheOtherDatabaseTakesNothingFromIt) {
    const long nkob = InvoiceOfACollidingArticle();
    ASSERT_NE(nkob, 0);
    ASSERT_TRUE(editor->ReadDocument(1, nkob));
    Wait();
    const std::string code = std::string(grid->GetValue(1, 0).utf8_str());
    const wxString article = grid->GetValue(2, 0);
    const wxString price = grid->GetValue(3, 0);
    ASSERT_FALSE(code.empty());
    ASSERT_NE(kobtest::Scalar(two->Handle(),
                              "select ARTICOLO from Magazzino where CODICE='" + code + "'"),
              std::string(article.utf8_str()));
    const std::string stored = Stored(nkob);

    auto* concerne = dynamic_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_CONCERNE));
    Click(Centre(concerne));
    concerne->SelectAll();
    sim.Text("Da rivedere");
    Wait();
    framesteps::ReconnectTo(frame, answers, *two);
    ASSERT_TRUE(editor->m_bModified);

    ChangeCodeRefused(code);
    EXPECT_EQ(grid->GetValue(2, 0), article);
    EXPECT_EQ(grid->GetValue(3, 0), price);

    framesteps::ReconnectTo(frame, answers, *one);
    framesteps::Command(frame, ID_SALVA);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(editor->m_bModified);
    const std::string unchanged = stored.substr(stored.find('|'));
    EXPECT_EQ(Stored(nkob), "Da rivedere" + unchanged);
}

// "nan" pasted into the first line's price of an invoice of the first database is refused, and its
// quantity typed after it. Both stay through the reconnection to the second database and through a
// code left there, which is refused and puts back only the code. Back on the first database, the
// price corrected, the save stores the quantity and the price typed.
TEST_F(OtherDatabaseInput, ARefusedPriceAndWhatWasTypedAfterItStayThroughAReconnection) {
    const long nkob = InvoiceOfACollidingArticle();
    ASSERT_NE(nkob, 0);
    ASSERT_TRUE(editor->ReadDocument(1, nkob));
    Wait();
    const std::string code = std::string(grid->GetValue(1, 0).utf8_str());
    const wxString quantity = grid->GetValue(0, 0) == "9" ? "8" : "9";
    ASSERT_TRUE(kobtest::PutOnClipboard("nan"));
    answers.PushResult(wxID_OK);
    Click(CellAt(3));
    sim.Char('v', wxMOD_CONTROL);
    Wait();
    sim.Char(WXK_TAB);
    Wait();
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen()[0].message.StartsWith(L"Attenzione! \"nan\" nella colonna"));
    Click(CellAt(0));
    for (size_t typed = grid->GetValue(0, 0).length(); typed > 0; --typed) sim.Char(WXK_BACK);
    sim.Text(quantity.utf8_str());
    sim.Char(WXK_TAB);
    Wait();

    framesteps::ReconnectTo(frame, answers, *two);
    EXPECT_EQ(grid->GetValue(3, 0), "nan");
    EXPECT_EQ(grid->GetValue(0, 0), quantity);

    ChangeCodeRefused(code);
    EXPECT_EQ(grid->GetValue(3, 0), "nan");
    EXPECT_EQ(grid->GetValue(0, 0), quantity);

    framesteps::ReconnectTo(frame, answers, *one);
    Click(CellAt(3));
    for (int typed = 0; typed < 3; ++typed) sim.Char(WXK_BACK);
    sim.Text("7");
    sim.Char(WXK_TAB);
    Wait();
    framesteps::Command(frame, ID_SALVA);
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    EXPECT_FALSE(editor->m_bModified);
    EXPECT_EQ(kobtest::Scalar(one->Handle(),
                              "select split_part(CONTENUTO,E'\\n',4)||'|'||split_part(CONTENUTO,"
                              "E'\\n',10) from DOC_001 where NKOB=" +
                                  std::to_string(nkob)),
              std::string(quantity.utf8_str()) + "|7.00");
}

// The editor holds the saved and paid invoice 41 of type 3: one line of 4 "PMP-4" pumps at 165.50,
// "Info" and a discount of 2.50 %, 645.45 in all.
class MenuKeysInput : public MainFrameInput {
protected:
    void SetUp() override {
        ASSERT_TRUE(SeedInvoiceType3());
        OpenStored(3, Invoice());
    }
    static docseed::Doc Invoice() {
        docseed::Doc doc = docseed::DocNo(41);
        doc.info = "Consegna a Lugano";
        doc.totale = 645.45;
        doc.pagato = true;
        doc.contenuto =
            "0\\n0\\n0\\n4\\n0\\nPMP-4\\n0\\nPompa a "
            "immersione\\n0\\n165.50\\n0\\n\\n0\\n662.00\\n";
        return doc;
    }
    // Closes the cell editor, stores the invoice afresh and reads it into the editor; the stored
    // row as text.
    std::string Restore() {
        if (auto* open = dynamic_cast<OVGridEditorBase*>(grid->GetCurrentColWindow()))
            open->CloseEditor();
        void* h = kobtest::Db().Handle();
        kobtest::Exec(h, "delete from " + storedTable);
        docseed::MakeDoc(h, 3, Invoice());
        kobtest::Exec(h, "update " + storedTable + " set SCONTO=2.5 where NKOB=41");
        editor->m_bModified = false;
        EXPECT_TRUE(editor->ReadDocument(3, 41));
        Wait();
        return Row();
    }
    std::string Row() const { return Stored("row(" + storedTable + ".*)::text"); }
    wxTextCtrl* Field(int id) { return dynamic_cast<wxTextCtrl*>(editor->FindWindow(id)); }
    // The cell editor open now on the first line's column, else null.
    OVGridEditorBase* OpenEditor(int column) const {
        wxWindow* window = grid->GetCurrentColWindow();
        auto* open =
            window && window->IsShown() ? dynamic_cast<OVGridEditorBase*>(window) : nullptr;
        return open && open->GetEditColumn() == grid->Data().Column(column) ? open : nullptr;
    }
    // What the cell of the first line in column shows: its editor's text while that is open.
    wxString CellText(int column) const {
        OVGridEditorBase* open = OpenEditor(column);
        return open ? dynamic_cast<wxTextCtrl*>(open->Window())->GetValue()
                    : grid->GetValue(column, 0);
    }

    kobtest::ModalAnswers answers;
};

// A shortcut of the menus pressed in a cell or field of the stored invoice runs its command and
// leaves the field as it was: Ctrl+U ("Stampa unione"), which the toolkit's text field takes to
// delete the text before the caret, from each cell of the line, "Info" and "Sconto"; Ctrl+Shift+7
// ("Allegati") and Ctrl+Shift+3 ("Cancella cliente"), whose Shift turns the digit into another
// character; Alt+X ("Esci") from the date field, which takes Alt with a letter for itself.
// Nothing is marked modified, so Ctrl+S pressed next finds nothing to store and the stored row
// stays as it was, byte for byte.
TEST_F(MenuKeysInput, AShortcutInAFieldRunsItsCommandAndLeavesTheField) {
    auto* date = dynamic_cast<wxDatePickerCtrl*>(editor->FindWindow(ID_KOB_DATA));
    ASSERT_NE(date, nullptr);
    wxTextCtrl* dateText = DateFieldText(date);
    ASSERT_NE(dateText, nullptr);
    std::map<int, int> reached;
    for (int id : {ID_STAMPA_UNIONE, ID_ALLEGATI, ID_CANCELLA_CLIENTE, ID_SALVA})
        frame->Bind(
            wxEVT_MENU,
            [&reached](wxCommandEvent& e) {
                ++reached[e.GetId()];
                e.Skip();
            },
            id);
    // The exit command is caught before the window acts on it.
    frame->Bind(
        wxEVT_MENU, [&reached](wxCommandEvent& e) { ++reached[e.GetId()]; }, ID_ESCI);

    const wxString cancelCustomer = L"Siete sicuri di voler cancellare il cliente selezionato?";
    const struct {
        const char* name;
        std::function<void()> click;
        std::function<wxString()> shown;  // the field's text
        int key;
        int modifiers;
        int command;
        wxString dialog;  // the dialog's class or the message box's text; empty: none
        int answer;
    } cases[] = {
        {"Ctrl+U in the quantity", [this] { Click(CellAt(0)); }, [this] { return CellText(0); },
         'u', wxMOD_CONTROL, ID_STAMPA_UNIONE, "CDlgUnione", wxID_CANCEL},
        {"Ctrl+U in the code", [this] { Click(CellAt(1)); }, [this] { return CellText(1); }, 'u',
         wxMOD_CONTROL, ID_STAMPA_UNIONE, "CDlgUnione", wxID_CANCEL},
        {"Ctrl+U in the description", [this] { Click(CellAt(2)); }, [this] { return CellText(2); },
         'u', wxMOD_CONTROL, ID_STAMPA_UNIONE, "CDlgUnione", wxID_CANCEL},
        {"Ctrl+U in the price", [this] { Click(CellAt(3)); }, [this] { return CellText(3); }, 'u',
         wxMOD_CONTROL, ID_STAMPA_UNIONE, "CDlgUnione", wxID_CANCEL},
        {"Ctrl+U in Info", [this] { Click(Centre(Field(ID_KOB_INFO))); },
         [this] { return Field(ID_KOB_INFO)->GetValue(); }, 'u', wxMOD_CONTROL, ID_STAMPA_UNIONE,
         "CDlgUnione", wxID_CANCEL},
        {"Ctrl+U in Sconto", [this] { Click(Centre(Field(ID_KOB_SCONTO))); },
         [this] { return Field(ID_KOB_SCONTO)->GetValue(); }, 'u', wxMOD_CONTROL, ID_STAMPA_UNIONE,
         "CDlgUnione", wxID_CANCEL},
        {"Ctrl+Shift+7 in the description", [this] { Click(CellAt(2)); },
         [this] { return CellText(2); }, '7', wxMOD_CONTROL | wxMOD_SHIFT, ID_ALLEGATI,
         "CDlgAllegati", wxID_CANCEL},
        {"Ctrl+Shift+3 in Info", [this] { Click(Centre(Field(ID_KOB_INFO))); },
         [this] { return Field(ID_KOB_INFO)->GetValue(); }, '3', wxMOD_CONTROL | wxMOD_SHIFT,
         ID_CANCELLA_CLIENTE, cancelCustomer, wxID_NO},
        {"Alt+X in the date", [&] { kobtest::ClickOn(sim, dateText); },
         [&] { return dateText->GetValue(); }, 'x', wxMOD_ALT, ID_ESCI, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = Restore();
        c.click();
        const wxString before = c.shown();
        ASSERT_FALSE(before.empty());
        answers.Clear();
        if (c.answer) answers.PushResult(c.answer);
        reached.clear();
        sim.Char(c.key, c.modifiers);
        Wait(300);
        EXPECT_EQ(reached[c.command], 1);
        EXPECT_EQ(answers.Seen().size(), c.dialog.empty() ? 0u : 1u);
        if (!c.dialog.empty() && !answers.Seen().empty()) {
            const kobtest::SeenDialog& seen = answers.Seen()[0];
            EXPECT_EQ(seen.message.empty() ? seen.className : seen.message, c.dialog);
        }
        EXPECT_EQ(c.shown(), before);
        for (int column = 0; column < 4; ++column) {
            if (OVGridEditorBase* open = OpenEditor(column)) {
                EXPECT_FALSE(open->IsCellModified());
            }
        }
        EXPECT_FALSE(editor->m_bModified);

        answers.Clear();
        sim.Char('s', wxMOD_CONTROL);
        Wait(300);
        EXPECT_EQ(reached[ID_SALVA], 0);  // nothing to store
        EXPECT_TRUE(answers.Seen().empty());
        EXPECT_EQ(Row(), row);
    }
}

// While a dialog of the window runs ("Apri con numero", Ctrl+R), shortcuts of the window's menus
// pressed in the dialog's field are the dialog's own keys: no command of the window runs, and the
// editor keeps its document.
TEST_F(MenuKeysInput, AShortcutInADialogsFieldRunsNoCommandOfTheWindow) {
    std::map<int, int> reached;
    for (int id : {ID_APRI_RIF, ID_NUOVO, ID_STAMPA_UNIONE})
        frame->Bind(
            wxEVT_MENU,
            [&reached](wxCommandEvent& e) {
                ++reached[e.GetId()];
                e.Skip();
            },
            id);
    answers.Push([this](wxDialog* d) {
        d->Move(420, 220);
        d->CallAfter([this, d] {
            wxWindow* field = d->FindWindow(ID_APRIRIF_TESTO);
            if (field) {
                kobtest::ClickOn(sim, field);
                sim.Char('n', wxMOD_CONTROL);
                sim.Char('u', wxMOD_CONTROL);
                Wait(300);
            } else {
                ADD_FAILURE() << "no number field";
            }
            d->EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    });
    Click(Centre(Field(ID_KOB_INFO)));
    sim.Char('r', wxMOD_CONTROL);
    Wait(300);
    EXPECT_EQ(answers.Pending(), 0u);
    EXPECT_EQ(reached[ID_APRI_RIF], 1);
    EXPECT_EQ(reached[ID_NUOVO], 0);
    EXPECT_EQ(reached[ID_STAMPA_UNIONE], 0);
    EXPECT_EQ(editor->m_Data.NKOB, 41);
}

// A letterhead sheet stored with its description: Ctrl+U, whose merge printing is a command of
// the editor alone, pressed in "Descrizione" runs nothing and leaves the text; nothing is marked
// modified, and Ctrl+S finds nothing to store.
TEST_F(MainFrameInput, CtrlUInTheSheetsDescriptionLeavesItAsStored) {
    kobtest::Exec(m_pSQL, "delete from Fogli");
    kobtest::Exec(m_pSQL,
                  "insert into Fogli (NKOB,NCLIENTE,CLIENTE,INFO,CONTENUTO,DATA) values "
                  "(7,1,'Rossi SA','Lettera d''incarico','Gentili signori','2024-03-15')");
    framesteps::ShowPage(frame, PAGE_FOGLIO);
    FogPanel* sheet = frame->m_pFogPanel;
    ASSERT_TRUE(sheet->ReadDocument(7));
    Wait();
    const std::string row = kobtest::Scalar(m_pSQL, "select row(Fogli.*)::text from Fogli");
    auto* info = dynamic_cast<wxTextCtrl*>(sheet->FindWindow(6006));
    ASSERT_NE(info, nullptr);
    int merges = 0;
    frame->Bind(
        wxEVT_MENU,
        [&merges](wxCommandEvent& e) {
            ++merges;
            e.Skip();
        },
        ID_STAMPA_UNIONE);

    kobtest::ModalAnswers answers;
    Click(Centre(info));
    sim.Char('u', wxMOD_CONTROL);
    Wait(300);
    EXPECT_EQ(merges, 0);
    EXPECT_EQ(info->GetValue(), L"Lettera d'incarico");
    EXPECT_FALSE(sheet->m_bModified);
    sim.Char('s', wxMOD_CONTROL);
    Wait(300);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(kobtest::Scalar(m_pSQL, "select row(Fogli.*)::text from Fogli"), row);
}

// The editor holds the saved invoice 43 of type 3 (francs, without VAT) of the customer
// "Brughi SA": 2 "Viti" at 10.00, 1 "Dadi" at 5.00 and 3 "Rondelle" at 1.00, a total of 28.00.
// A text that is no number is left refused in a price or in "Sconto", more is typed after it, and a
// command then draws the editor again.
class MainFrameRefusedInput : public MainFramePaste {
protected:
    void SetUp() override {
        ASSERT_TRUE(SeedInvoiceType3());
        OpenStored(3, Invoice());
        StoreCustomer();
    }
    static docseed::Doc Invoice() {
        auto line = [](const char* qta, const char* descr, const char* price, const char* amount) {
            return std::string("0\\n0\\n0\\n") + qta + "\\n0\\n\\n0\\n" + descr + "\\n0\\n" +
                   price + "\\n0\\n\\n0\\n" + amount + "\\n";
        };
        docseed::Doc doc = docseed::DocNo(43);
        doc.ncliente = 4300;
        doc.cliente = "Brughi SA";
        doc.totale = 28;
        doc.contenuto = line("2", "Viti", "10.00", "20.00") + line("1", "Dadi", "5.00", "5.00") +
                        line("3", "Rondelle", "1.00", "3.00");
        return doc;
    }
    static void StoreCustomer() {
        kobtest::Exec(kobtest::Db().Handle(),
                      "insert into Clienti (NCLIENTE,CLIENTE,CATTIPO) values (4300,'Brughi SA',0) "
                      "on conflict (NCLIENTE) do update set CLIENTE='Brughi SA',VIA=''");
    }
    // The invoice stored again as it was and read into the editor.
    void Reopen() {
        void* h = kobtest::Db().Handle();
        kobtest::Exec(h, "delete from " + storedTable);
        docseed::MakeDoc(h, 3, Invoice());
        StoreCustomer();
        editor->m_bModified = false;
        ASSERT_TRUE(editor->ReadDocument(3, 43));
        Wait();
    }
    wxPoint Cell(int column, int line) const {
        return CellAt(column) + wxSize(0, line * grid->RowHeight());
    }
    void Key(int key) {
        sim.Char(key);
        Wait();
    }
    // The third line's quantity typed 3 -> 7, then Return through its cells to the end of the
    // lines, which adds a fourth: 4 "Chiodi" at 2, left with Tab.
    void TypeQuantityAndAddLine() {
        Click(Cell(0, 2));
        Key(WXK_BACK);
        sim.Text("7");
        for (int cell = 0; cell < 5; ++cell) Key(WXK_RETURN);
        sim.Text("4");
        Key(WXK_RETURN);
        Key(WXK_RETURN);
        sim.Text("Chiodi");
        Key(WXK_RETURN);
        sim.Text("2");
        Key(WXK_TAB);
    }
    // Every line stored: quantity, description, price and amount; then the discount and total.
    std::string StoredDocument() {
        std::string text;
        for (const DocBodyLine& line : DecodeDocBody(wxString::FromUTF8(Stored("CONTENUTO")), 6)) {
            for (int c : {0, 2, 3, 5}) text += line.cells[c].text.utf8_string() + " ";
            text += "| ";
        }
        return text + Stored("coalesce(SCONTO,0)::numeric(5,2)||' '||TOTALE::numeric(12,2)");
    }
    // The commands that change the open document's record and draw the editor again, with their
    // dialogs answered; tag makes the new customer's name its own.
    struct Redraw {
        std::string name;
        std::function<void()> run;
        size_t shown;  // dialogs and questions the command shows
    };
    std::vector<Redraw> Redraws(const std::string& tag) {
        auto search = [this] {
            answers.Push(SearchedAndInserted(sim, "Brughi"));
            Shortcut('9', wxMOD_CONTROL);
        };
        return {
            {"search (Ctrl+9)", search, 1},
            {"new customer (Ctrl+2)",
             [this, tag] {
                 answers.Push(kobtest::TypedAndReturned(sim, ID_CLI_CLIENTE, "Nuovo " + tag));
                 Shortcut('2', wxMOD_CONTROL);
             },
             1},
            {"modify customer (Ctrl+3)",
             [this, tag] {
                 answers.Push(kobtest::TypedAndReturned(sim, ID_CLI_VIA, "Via " + tag));
                 Shortcut('3', wxMOD_CONTROL);
             },
             1},
            {"delete customer (Ctrl+Shift+3), then search",
             [this, search] {
                 answers.PushResult(wxID_YES);
                 Shortcut('3', wxMOD_CONTROL | wxMOD_SHIFT);
                 EXPECT_EQ(editor->m_Data.NCLIENTE, 0);
                 StoreCustomer();
                 search();
             },
             2},
            {"filter tool", [this] { framesteps::Command(frame, ID_FILTRO); }, 0},
            {"document types",
             [this] {
                 answers.PushResult(wxID_CANCEL);
                 framesteps::Command(frame, ID_TIPO_DOCUMENTI);
             },
             1},
            {"payment terms",
             [this] {
                 answers.PushResult(wxID_CANCEL);
                 framesteps::Command(frame, ID_TIPO_PAGAMENTI);
             },
             1},
        };
    }
    // Ctrl+S refused with refusal, nothing stored.
    void SaveRefused(const wxString& refusal) {
        const std::string stored = StoredDocument();
        answers.Clear();
        answers.PushResult(wxID_OK);
        CtrlS();
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, KOB_SAVE_FAILED + L"\n\n" + refusal);
        EXPECT_EQ(StoredDocument(), stored);
        EXPECT_TRUE(editor->m_bModified);
    }
};

// "nan" pasted into the second line's price is refused naming the column; the third line's
// quantity typed 7 and a fourth line added after it are told nothing. Each command that draws the
// editor again keeps them all, the price cell still holding "nan", without a word; Ctrl+S still
// refuses the price. Once the price is corrected, Ctrl+S stores every line as typed.
TEST_F(MainFrameRefusedInput, ARefusedPriceKeepsWhatIsTypedAfterItThroughCommands) {
    const wxString refusal =
        L"Attenzione! \"nan\" nella colonna \"Unit\u00e0\" non \u00e9 un "
        L"numero valido.\nScrivere il numero come 1234.50 oppure 1'234,50.";
    for (const Redraw& c : Redraws("prezzo")) {
        SCOPED_TRACE(c.name);
        Reopen();
        answers.Clear();
        answers.PushResult(wxID_OK);
        PastePrice(1, "nan", false);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, refusal);
        answers.Clear();
        TypeQuantityAndAddLine();
        EXPECT_TRUE(answers.Seen().empty());
        ASSERT_EQ(grid->GetValue(0, 2), "7");

        c.run();
        EXPECT_EQ(answers.Seen().size(), c.shown) << "told nothing";
        EXPECT_EQ(grid->GetValue(3, 1), "nan");
        EXPECT_EQ(grid->GetValue(0, 2), "7");
        EXPECT_EQ(grid->GetLine(), 4);
        EXPECT_EQ(grid->GetValue(0, 3) + "|" + grid->GetValue(2, 3) + "|" + grid->GetValue(3, 3),
                  "4|Chiodi|2.00");
        SaveRefused(refusal);

        answers.Clear();
        Click(Cell(3, 1));
        for (int typed = 0; typed < 3; ++typed) Key(WXK_BACK);
        sim.Text("6");
        Key(WXK_TAB);
        CtrlS();
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_FALSE(editor->m_bModified);
        EXPECT_EQ(StoredDocument(),
                  "2 Viti 10.00 20.00 | 1 Dadi 6.00 6.00 | 7 Rondelle 1.00 7.00 | "
                  "4 Chiodi 2.00 8.00 | 0.00 41.00");
    }
}

// The same with "nan" pasted into "Sconto": each command that draws the editor again leaves it
// there, still refused by Ctrl+S, and keeps the lines typed; the discount typed over it is stored
// with them.
TEST_F(MainFrameRefusedInput, ARefusedDiscountStaysThroughCommands) {
    const wxString refusal =
        L"Attenzione! \"nan\" nel campo \"Sconto\" non \u00e9 un numero "
        L"valido.\nScrivere il numero come 1234.50 oppure 1'234,50.";
    auto* sconto = dynamic_cast<wxTextCtrl*>(editor->FindWindow(ID_KOB_SCONTO));
    ASSERT_NE(sconto, nullptr);
    for (const Redraw& c : Redraws("sconto")) {
        SCOPED_TRACE(c.name);
        Reopen();
        answers.Clear();
        answers.PushResult(wxID_OK);
        kobtest::PasteOverAndTab(sim, sconto, "nan", kobtest::PasteWith::CtrlV);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, refusal);
        answers.Clear();
        TypeQuantityAndAddLine();
        EXPECT_TRUE(answers.Seen().empty());

        c.run();
        EXPECT_EQ(answers.Seen().size(), c.shown) << "told nothing";
        EXPECT_EQ(sconto->GetValue(), "nan");
        EXPECT_EQ(grid->GetValue(0, 2), "7");
        EXPECT_EQ(grid->GetLine(), 4);
        EXPECT_EQ(grid->GetValue(2, 3), "Chiodi");
        SaveRefused(refusal);

        answers.Clear();
        kobtest::TypeAndTab(sim, sconto, "10");
        CtrlS();
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_FALSE(editor->m_bModified);
        EXPECT_EQ(StoredDocument(),
                  "2 Viti 10.00 20.00 | 1 Dadi 5.00 5.00 | 7 Rondelle 1.00 7.00 | "
                  "4 Chiodi 2.00 8.00 | 10.00 36.00");
    }
}

}  // namespace
