// The letterhead dialog run through the main window's command with the real mouse (input
// simulator): what "Conferma" stores under the letterhead keys is what the dialog shows, and the
// document printouts print it. These tests move the display's one pointer (resource lock
// "pointer").
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/cmndata.h>
#include <wx/config.h>
#include <wx/filepicker.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "dbtext.h"
#include "gtkprint.h"
#include "keyinput.h"
#include "kobids.h"
#include "kobpanel.h"
#include "kobpanelprint.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::Wait;

// A logo of one colour, 120 x 60 pixels, written as a BMP file as the picker offers; its path.
std::string WriteLogo(const kobtest::TempFolder& folder, const std::string& name,
                      const wxColour& colour) {
    wxImage logo(120, 60);
    logo.SetRGB(wxRect(0, 0, 120, 60), colour.Red(), colour.Green(), colour.Blue());
    const std::string path = folder.Path(name);
    EXPECT_TRUE(logo.SaveFile(path, wxBITMAP_TYPE_BMP)) << path;
    return path;
}

class LetterheadInput : public testing::Test {
protected:
    void SetUp() override {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
        m_pSQL = kobtest::Db().Handle();
        kobtest::ResetConfig();
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        frame->Show();
        frame->Raise();
        Wait(300);
    }
    void TearDown() override {
        frame->m_pKobPanel->m_bModified = false;
        frame->Destroy();
        Wait();
    }
    // Runs the main window's command "Testata..." with answer given the dialog.
    void Testata(const kobtest::ModalAnswers::Answer& answer) {
        kobtest::ModalAnswers answers;
        answers.Push(answer);
        wxCommandEvent ev(wxEVT_MENU, ID_TESTATA);
        ev.SetEventObject(frame);
        frame->ProcessWindowEvent(ev);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].caption, "Testata documento");
    }
    // An answer that lets the dialog run and, inside its modal loop, does clicks and then clicks
    // "Conferma", which must end it.
    kobtest::ModalAnswers::Answer ClickedAndConfirmed(std::function<void(wxDialog*)> clicks) {
        return [this, clicks](wxDialog* d) {
            d->Move(420, 120);
            d->CallAfter([this, d, clicks] {
                Wait(300);
                clicks(d);
                kobtest::ClickOn(sim, d->FindWindow(5100));
                for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) Wait(50);
                if (d->IsModal()) {
                    ADD_FAILURE() << "\"Conferma\" did not end the dialog";
                    d->EndModal(5101);
                }
            });
            return static_cast<int>(wxID_NONE);
        };
    }
    // The first page of the editor's document printed in layout formato through the toolkit's
    // GTK printing into folder/name.pdf: where the logo was drawn (empty when it was not), in
    // the page's units of 0.1 mm, and the page drawn again at kDpi.
    struct Printed {
        wxRect logo;
        wxImage page;
    };
    static constexpr int kDpi = 100;
    Printed PrintDocument(long formato, const kobtest::TempFolder& folder, const char* name) {
        KobPanel* editor = frame->m_pKobPanel;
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
        Printed printed;
        for (const DocPrintMark& m : marks)
            if (m.kind == DocPrintMark::BITMAP && m.page == 1) printed.logo = m.rect;
        printed.page = kobtest::PdfPageImage(pdf, 1, kDpi);
        return printed;
    }

    wxUIActionSimulator sim;
    wxKobSQLFrame* frame = nullptr;
};

// With a logo chosen earlier on each page, "Usa immagine di logo" cleared and ticked again: the
// box is ticked and the picker shows the file, so "Conferma" stores that file, the dialog opens
// with it again and the printouts of both sheets print it.
TEST_F(LetterheadInput, LogoBoxClearedAndTickedAgainStoresThePickersFile) {
    kobtest::TempFolder folder;
    const wxColour green(0, 160, 0), blue(0, 0, 160);
    const std::string a4 = WriteLogo(folder, "a4.bmp", green);
    const std::string a5 = WriteLogo(folder, "a5.bmp", blue);
    wxConfigBase* config = wxConfigBase::Get();
    config->Write(L"/Settings/TA_BMP", wxString::FromUTF8(a4));
    config->Write(L"/Settings/TA_BMP_T3", wxString::FromUTF8(a5));

    Testata(ClickedAndConfirmed([this](wxDialog* d) {
        for (int id : {6000, 6018}) {  // the A4 page, then the A5 page
            SCOPED_TRACE(id);
            auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(id));
            auto* picker = dynamic_cast<wxFilePickerCtrl*>(d->FindWindow(id + 1));
            ASSERT_TRUE(box && picker);
            kobtest::ClickOn(sim, box);
            ASSERT_FALSE(box->GetValue()) << "the click cleared the box";
            EXPECT_FALSE(picker->IsEnabled());
            kobtest::ClickOn(sim, box);
            ASSERT_TRUE(box->GetValue());
            // Ticked, with the file it showed all along.
            EXPECT_TRUE(picker->IsEnabled());
            EXPECT_FALSE(picker->GetPath().empty());
        }
    }));
    EXPECT_EQ(Utf8(config->Read(L"/Settings/TA_BMP", L"-")), a4);
    EXPECT_EQ(Utf8(config->Read(L"/Settings/TA_BMP_T3", L"-")), a5);

    Testata([&a4, &a5](wxDialog* d) {
        for (const auto& page : {std::make_pair(6000, a4), std::make_pair(6018, a5)}) {
            auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(page.first));
            auto* picker = dynamic_cast<wxFilePickerCtrl*>(d->FindWindow(page.first + 1));
            EXPECT_TRUE(box && box->GetValue()) << page.first;
            EXPECT_TRUE(picker && picker->IsEnabled()) << page.first;
            EXPECT_EQ(picker ? Utf8(picker->GetPath()) : "", page.second) << page.first;
        }
        return static_cast<int>(wxID_CANCEL);
    });

    // Layout T1 prints on A4 with the A4 logo at the A4 origin, T3 on A5 with the A5 one.
    const struct {
        long formato;
        const char* name;
        wxPoint origin;  // TA_X, TA_Y and their A5 twins, as never stored: the defaults
        wxColour colour;
    } sheets[] = {{0, "a4", wxPoint(125, 185), green}, {2, "a5", wxPoint(70, 80), blue}};
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.name);
        const Printed printed = PrintDocument(s.formato, folder, s.name);
        ASSERT_FALSE(printed.logo.IsEmpty()) << "no logo printed";
        EXPECT_EQ(printed.logo.GetPosition(), s.origin);
        ASSERT_TRUE(printed.page.IsOk());
        const double scale = kDpi / 254.0;  // no margins: one unit is 0.1 mm of the sheet
        const int x = int((printed.logo.x + printed.logo.width / 2) * scale);
        const int y = int((printed.logo.y + printed.logo.height / 2) * scale);
        EXPECT_NEAR(printed.page.GetRed(x, y), s.colour.Red(), 8);
        EXPECT_NEAR(printed.page.GetGreen(x, y), s.colour.Green(), 8);
        EXPECT_NEAR(printed.page.GetBlue(x, y), s.colour.Blue(), 8);
    }
}

}  // namespace
