// The date fields of the main program's windows when their text is not a date: the save, the
// confirmation or the list that reads the field refuses with a warning naming the field, the
// window stays as it was with what was typed, and nothing is stored or listed with the date the
// field held before. Typed as the keyboard types it: the field's text set with its events.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/listctrl.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datefield.h"
#include "datetyping.h"
#include "dbconfig.h"
#include "dlgapri.h"
#include "dlgmagart.h"
#include "dlgpagregnew.h"
#include "dlgprop.h"
#include "dlgpropric.h"
#include "dlgwritepain.h"
#include "docseed.h"
#include "fogpanel.h"
#include "kobpanel.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace {

using kobtest::Db;
using kobtest::ModalAnswers;

const char kNotADate[] = "31.02.2026";

using kobtest::DateText;

// The refusal of kNotADate in the field label, as its first line begins.
wxString Refusal(const char* label) { return kobtest::DateRefusal(kNotADate, label); }

// A document of today stored.
class DateFields : public kobtest::ItalianDateWindows {
protected:
    static void SetUpTestSuite() {
        ItalianDateWindows::SetUpTestSuite();
        docseed::MakeDoc(Db().Handle(), 1,
                         docseed::DocNo(1, wxDateTime::Today().FormatISODate().utf8_string()));
    }

    // The dialog run as its command runs it; inside its modal loop the text typed goes into its
    // date field and its button confirm is pressed. What it showed: the dialogs seen (the dialog,
    // then any message), whether it stayed open, the date field's text after the message, and
    // the lines listed before and after (where listed counts them).
    struct Confirmation {
        std::vector<kobtest::SeenDialog> seen;
        bool open = false;
        wxString shown;
        int listedBefore = -1, listedAfter = -1;
    };
    static Confirmation TypeAndConfirm(wxDialog& dlg, int field, int confirm, const char* typed,
                                       const std::function<int(wxDialog*)>& listed = {}) {
        Confirmation r;
        ModalAnswers answers;
        answers.Push([&](wxDialog* d) {
            d->CallAfter([&, d] {
                if (listed) r.listedBefore = listed(d);
                wxTextCtrl* text = DateText(d, field);
                if (text) text->SetValue(typed);
                kobtest::PressLater(d, confirm);
                // After the button and its message.
                d->CallAfter([&, d, text] {
                    if (text) r.shown = text->GetValue();
                    if (listed) r.listedAfter = listed(d);
                    r.open = d->IsModal();
                    if (r.open) d->EndModal(wxID_ABORT);
                });
            });
            return static_cast<int>(wxID_NONE);
        });
        answers.PushResult(wxID_OK);  // a message
        dlg.ShowModal();
        r.seen = answers.Seen();
        return r;
    }
};

// Each dialog run as its command runs it: inside its modal loop kNotADate is typed into its date
// field and its confirmation pressed. The warning names the field, the dialog stays open with
// the text typed, and (where the dialog lists) nothing is listed.
TEST_F(DateFields, EveryDialogRefusesAtItsConfirmationADateFieldThatIsNotADate) {
    struct Case {
        const char* window;
        const char* label;  // the field's name in the refusal
        int field;
        int confirm;
        std::function<std::unique_ptr<wxDialog>()> make;
        std::function<int(wxDialog*)> listed;  // how many lines it lists, where it lists
    };
    const Case cases[] = {
        {"payment registration", "Data", 5999, 5100,
         [] {
             auto d = std::make_unique<CDlgPagRegNew>(nullptr);
             d->VALUTA = 0;
             d->IMPORTO = 10.0;
             return d;
         },
         nullptr},
        {"reminder properties", "Richiamo del", 6000, wxID_OK,
         [] { return std::make_unique<CDlgPropRic>(nullptr); }, nullptr},
        {"document properties, printed on", "Stampato il", 6001, wxID_CANCEL,
         [] {
             auto d = std::make_unique<CDlgProprieta>(nullptr);
             d->m_bPrinter = true;
             return d;
         },
         nullptr},
        {"article", "Data di validit\u00e0", 6009, 5100,
         [] {
             auto d = std::make_unique<CDlgMagArt>(nullptr);
             d->CODICE = L"VITE-6";
             return d;
         },
         nullptr},
        {"bank order, due date", "Data di scadenza dei documenti che devono essere elaborarati",
         6004, 5100, [] { return std::make_unique<CDlgWritePAIN>(nullptr); }, nullptr},
        {"open document, period", "Tutti i documenti con la data da", 6004, 6013,
         [] { return std::make_unique<CDlgApri>(nullptr); },
         [](wxDialog* d) {
             return dynamic_cast<wxListCtrl*>(d->FindWindow(ID_APRI_LISTA))->GetItemCount();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<wxDialog> dlg = c.make();
        const Confirmation r = TypeAndConfirm(*dlg, c.field, c.confirm, kNotADate, c.listed);
        EXPECT_EQ(r.seen.size(), 2u);
        if (r.seen.size() < 2) continue;
        EXPECT_TRUE(r.seen[1].message.StartsWith(Refusal(c.label))) << r.seen[1].message;
        EXPECT_TRUE(r.seen[1].style & wxICON_WARNING);
        EXPECT_TRUE(r.open);
        EXPECT_EQ(r.shown, kNotADate);
        if (c.listed) {
            EXPECT_EQ(r.listedBefore, 1) << "today's document, listed with the month";
            EXPECT_EQ(r.listedAfter, 0);
        }
    }
}

// A payment dated before the document (the first day its date field allows): the date typed is
// refused naming the first day allowed, never replaced by the date the field held.
TEST_F(DateFields, APaymentDateBeforeTheFirstDayAllowedIsRefused) {
    CDlgPagRegNew dlg(nullptr);
    dlg.VALUTA = 0;
    const wxDateTime first = wxDateTime::Today();
    dlg.SetMinDate(first);
    const Confirmation r = TypeAndConfirm(dlg, 5999, 5100, "01.01.2020");
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[1].message,
              wxString::Format(L"Attenzione! La data \"01.01.2020\" nel campo \"Data\" non \u00e9 "
                               L"ammessa: sono ammesse le date dal %s.",
                               first.Format("%d.%m.%Y")));
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.shown, "01.01.2020");
}

// The editor and the letterhead sheet: typing into the date marks the page modified, and the save
// refuses a text that is not a date with why, keeping the text; nothing is stored.
TEST_F(DateFields, TheEditorAndTheSheetRefuseToSaveADateThatIsNotADate) {
    // Each page in a window of its own, as the main window's book shows one at a time.
    wxFrame* frames[2];
    for (wxFrame*& frame : frames)
        frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik", wxPoint(400, 200), wxSize(1000, 700));
    auto* editor = new KobPanel(frames[0], 1);
    auto* sheet = new FogPanel(frames[1], 5, wxDefaultPosition, wxDefaultSize, 0);
    editor->m_Data.FORMATO = 0;
    editor->InitFormato();
    editor->UpdateData(true);
    sheet->UpdateData(true);
    for (wxFrame* frame : frames) frame->Show();
    kobtest::Exec(Db().Handle(), "delete from Fogli");
    sheet->m_Data.NCLIENTE = 1;  // an addressee: the sheet could be stored
    sheet->m_Data.CLIENTE = L"Rossi SA";

    struct Case {
        const char* page;
        wxWindow* window;
        int field;
        std::function<bool()> save;
        std::function<wxString()> why;
        std::function<bool()> modified;
        const char* stored;  // counts what the save would have stored, where it can store
    };
    const Case cases[] = {
        {"editor", editor, ID_KOB_DATA, [&] { return editor->WriteDocument(); },
         [&] { return editor->LastSaveError(); }, [&] { return editor->m_bModified; }, nullptr},
        {"sheet", sheet, 6007, [&] { return sheet->WriteDocument(); },
         [&] { return sheet->LastSaveError(); }, [&] { return sheet->m_bModified; },
         "select count(*) from Fogli"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        wxTextCtrl* text = DateText(c.window, c.field);
        ASSERT_NE(text, nullptr);
        text->SetValue(kNotADate);
        EXPECT_TRUE(c.modified());
        ModalAnswers answers;
        EXPECT_FALSE(c.save());
        EXPECT_TRUE(c.why().StartsWith(Refusal("Data"))) << c.why();
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        EXPECT_EQ(text->GetValue(), kNotADate);
        if (c.stored) {
            EXPECT_EQ(kobtest::Scalar(Db().Handle(), c.stored), "0");
        }
    }
    editor->m_bModified = false;
    sheet->m_bModified = false;
    for (wxFrame* frame : frames) frame->Destroy();
    kobtest::Yield();
}

}  // namespace
