// The date fields of the main program typed into with the real keyboard, then left as the user
// leaves them: with Tab, with a click on another field, or with the click on the button that uses
// the date (a button takes the focus before its command runs). A text that is not a date stays in
// the field and is refused where it is used, naming the field; a year of two digits is the year
// nearest today; a year of three digits or the year 0 is no date. These tests move the display's
// one pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/print.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cedpanel.h"
#include "datefield.h"
#include "datetyping.h"
#include "dbconfig.h"
#include "dlgapri.h"
#include "dlgmagart.h"
#include "dlgunione.h"
#include "docseed.h"
#include "fogpanel.h"
#include "framesteps.h"
#include "keyinput.h"
#include "kobids.h"
#include "kobpanel.h"
#include "ovgrid.h"
#include "pageinput.h"
#include "printcmd.h"
#include "printcommand.h"
#include "riepanel.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "stapanel.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::Db;
using kobtest::ModalAnswers;
using kobtest::Wait;

// How the focus leaves the date field before the button that uses the date is clicked.
enum class Leave { ByTheButton, ByTab, ByAClick };
const Leave kLeaves[] = {Leave::ByTheButton, Leave::ByTab, Leave::ByAClick};
const char* Name(Leave leave) {
    return leave == Leave::ByTheButton ? "the button" : leave == Leave::ByTab ? "Tab" : "a click";
}

const char kNotADate[] = "31.02.2026";

// The year of today in two digits, and 15 March of this year typed with them.
std::string ShortYearTyped() {
    return "15.03." + std::to_string(wxDateTime::Today().GetYear() % 100 + 100).substr(1);
}
std::string ShortYearMeant() { return std::to_string(wxDateTime::Today().GetYear()) + "-03-15"; }

using kobtest::DateText;

wxString Refusal(const std::string& typed, const char* label) {
    return kobtest::DateRefusal(typed, label);
}

// The window id below window as the user clicks it: the text of a date field, else the window.
wxWindow* Clickable(wxWindow* window, int id) {
    wxWindow* found = window->FindWindow(id);
    if (auto* field = dynamic_cast<wxDatePickerCtrl*>(found)) return DateFieldText(field);
    if (!found) ADD_FAILURE() << "no window " << id;
    return found;
}

// Types keys into the emptied text of a date field and lets the focus leave it as leave says
// (other: the field clicked for a click); the field's text then.
wxString TypeAndLeave(wxUIActionSimulator& sim, wxTextCtrl* text, const std::string& keys,
                      Leave leave, wxWindow* other) {
    text->ChangeValue(wxEmptyString);
    kobtest::ClickOn(sim, text);
    sim.Text(keys.c_str());
    Wait();
    EXPECT_EQ(text->GetValue().utf8_string(), keys);
    if (leave == Leave::ByTab) {
        sim.Char(WXK_TAB);
        Wait();
    } else if (leave == Leave::ByAClick) {
        kobtest::ClickOn(sim, other);
    }
    if (leave != Leave::ByTheButton) {
        EXPECT_FALSE(text->HasFocus());
    }
    return text->GetValue();
}

// The invoices 26 (of 15.03.2024) and 27 (of today) and the sheet 7 are stored.
class DateInput : public kobtest::ItalianDateWindows {
protected:
    void SetUp() override {
        ItalianDateWindows::SetUp();
        kobtest::Exec(m_pSQL, "delete from DOC_001");
        kobtest::Exec(m_pSQL, "delete from Fogli");
        docseed::MakeDoc(m_pSQL, 1, docseed::DocNo(26, "2024-03-15"));
        docseed::MakeDoc(m_pSQL, 1,
                         docseed::DocNo(27, wxDateTime::Today().FormatISODate().utf8_string()));
        kobtest::Exec(m_pSQL,
                      "insert into Fogli (NKOB,NCLIENTE,CLIENTE,INFO,DATA) values "
                      "(7,1,'Rossi SA','Lettera','2024-05-06')");
    }
    std::string Scalar(const std::string& sql) { return kobtest::Scalar(m_pSQL, sql); }

    // The dialog run as its command runs it; inside its modal loop keys are typed into its date
    // field, the field is left as leave says (other: the window clicked for a click) and the
    // button is clicked. What it showed: the dialogs seen (the dialog, then any message), whether
    // it stayed open, the date field's text after the message and the lines listed then.
    struct Run {
        std::vector<kobtest::SeenDialog> seen;
        bool open = false;
        wxString shown;
        int listed = -1;
    };
    Run TypeLeaveAndPress(wxDialog& dlg, int field, int button, int other, const std::string& keys,
                          Leave leave, int list = 0,
                          const std::function<void(wxDialog*)>& prepare = {}) {
        Run r;
        ModalAnswers answers;
        answers.Push([&](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([&, d] {
                if (prepare) prepare(d);
                wxTextCtrl* text = DateText(d, field);
                if (text) {
                    TypeAndLeave(sim, text, keys, leave, Clickable(d, other));
                    kobtest::ClickOn(sim, d->FindWindow(button));
                    Wait();
                    r.shown = text->GetValue();
                }
                if (list) r.listed = dynamic_cast<wxListCtrl*>(d->FindWindow(list))->GetItemCount();
                r.open = d->IsModal();
                if (r.open) d->EndModal(wxID_ABORT);
            });
            return static_cast<int>(wxID_NONE);
        });
        dlg.ShowModal();
        r.seen = answers.Seen();
        return r;
    }

    // The page in a window of its own, away from the corner where other programs' windows appear,
    // shown and raised; the window is destroyed after the test.
    template <class Page>
    Page* ShowPage(int id) {
        m_frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik", wxPoint(400, 200), wxSize(1000, 700));
        auto* page = new Page(m_frame, id, wxDefaultPosition, wxSize(900, 600), wxTAB_TRAVERSAL);
        m_frame->Show();
        m_frame->Raise();
        Wait(300);
        return page;
    }
    void TearDown() override {
        if (m_frame) m_frame->Destroy();
        Wait();
    }

    wxUIActionSimulator sim;
    wxFrame* m_frame = nullptr;
};

// "Data di validità" of the article with "Conferma", "Dalla data" of merge printing with
// "Avanti", and the period of "Apri documento" with "Cerca": the warning names the field, the
// dialog stays open with the text typed, and the search lists nothing for the period.
TEST_F(DateInput, EachDialogRefusesAtItsButtonATextThatIsNotADateHoweverTheFieldWasLeft) {
    struct Case {
        const char* window;
        const char* label;
        int field, button, other, list;
        std::function<std::unique_ptr<wxDialog>()> make;
        std::function<void(wxDialog*)> prepare;
    };
    const Case cases[] = {
        {"article", "Data di validit\u00e0", 6009, 5100, 6005, 0,
         [] {
             auto d = std::make_unique<CDlgMagArt>(nullptr);
             d->CODICE = L"VITE-6";
             return d;
         },
         nullptr},
        {"merge printing", "Dalla data", 6004, wxID_OK, 6005, 0,
         [] {
             auto d = std::make_unique<CDlgUnione>(nullptr);
             d->RIF = 1;
             d->NCLIENTE = 1;
             return d;
         },
         nullptr},
        // A search by text and period: "Cerca" is offered with the text search.
        {"open document", "Tutti i documenti con la data da", ID_APRI_DATADA, ID_APRI_CERCA,
         ID_APRI_DATAA, ID_APRI_LISTA, [] { return std::make_unique<CDlgApri>(nullptr); },
         [this](wxDialog* d) { kobtest::ClickOn(sim, d->FindWindow(ID_APRI_CHKTESTO)); }},
    };
    for (const Case& c : cases) {
        for (const Leave leave : kLeaves) {
            SCOPED_TRACE(std::string(c.window) + ", left by " + Name(leave));
            std::unique_ptr<wxDialog> dlg = c.make();
            const Run r = TypeLeaveAndPress(*dlg, c.field, c.button, c.other, kNotADate, leave,
                                            c.list, c.prepare);
            ASSERT_EQ(r.seen.size(), 2u);
            EXPECT_TRUE(r.seen[1].message.StartsWith(Refusal(kNotADate, c.label)))
                << r.seen[1].message;
            EXPECT_TRUE(r.seen[1].style & wxICON_WARNING);
            EXPECT_TRUE(r.open);
            EXPECT_EQ(r.shown, kNotADate);
            if (c.list) {
                EXPECT_EQ(r.listed, 0);
            }
        }
    }
}

// The article's validity confirmed after Tab or a click elsewhere: a year of two digits is this
// century's, three digits or the year 0 are refused naming the field.
TEST_F(DateInput, TheArticlesValidityTakesTheYearTheUserMeans) {
    const struct {
        std::string keys;
        std::string meant;  // empty: refused
    } cases[] = {{ShortYearTyped(), ShortYearMeant()}, {"15.03.202", ""}, {"16.03.0", ""}};
    for (const auto& c : cases) {
        for (const Leave leave : kLeaves) {
            SCOPED_TRACE(c.keys + ", left by " + Name(leave));
            CDlgMagArt dlg(nullptr);
            dlg.CODICE = L"VITE-6";
            const Run r = TypeLeaveAndPress(dlg, 6009, 5100, 6005, c.keys, leave);
            if (c.meant.empty()) {
                ASSERT_EQ(r.seen.size(), 2u);
                EXPECT_TRUE(r.seen[1].message.StartsWith(Refusal(c.keys, "Data di validit\u00e0")))
                    << r.seen[1].message;
                EXPECT_TRUE(r.open);
                EXPECT_EQ(r.shown.utf8_string(), c.keys);
                continue;
            }
            ASSERT_EQ(r.seen.size(), 1u) << r.seen.back().message;
            EXPECT_FALSE(r.open);
            EXPECT_EQ(dlg.DTVAL.FormatISODate().utf8_string(), c.meant);
        }
    }
}

// "Periodo dal" of the payments summary with "Aggiorna": nothing is computed.
TEST_F(DateInput, ThePaymentsSummaryRefusesAtAggiornaATextThatIsNotADate) {
    auto* page = ShowPage<RiePanel>(8);
    wxTextCtrl* text = DateText(page, 5999);
    ASSERT_NE(text, nullptr);
    for (const Leave leave : kLeaves) {
        SCOPED_TRACE(Name(leave));
        ModalAnswers answers;
        TypeAndLeave(sim, text, kNotADate, leave, Clickable(page, 6000));
        kobtest::ClickOn(sim, page->FindWindow(6004));
        Wait();
        const bool computing = page->IsComputing();
        while (page->IsComputing()) Wait(50);
        EXPECT_FALSE(computing);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_TRUE(answers.Seen()[0].message.StartsWith(Refusal(kNotADate, "Periodo dal")))
            << answers.Seen()[0].message;
        EXPECT_EQ(text->GetValue(), kNotADate);
    }
}

// The statistics period, whose list follows its dates as they are typed: left with Tab, a text
// that is not a date stays and the next list refuses it naming the field; a date is typed to its
// end without a warning or a change of what is typed on the way; a year of two digits is shown
// and taken as this century's.
TEST_F(DateInput, TheStatisticsPeriodKeepsItsTextAndTakesTheYearTheUserMeans) {
    auto* page = ShowPage<StaPanel>(6);
    page->UpdateTipoDoc();
    ASSERT_EQ(page->TABELLA, "DOC_001");
    auto* from = dynamic_cast<wxDatePickerCtrl*>(page->FindWindow(6001));
    wxTextCtrl* text = DateText(page, 6001);
    ASSERT_NE(text, nullptr);

    ModalAnswers answers;
    EXPECT_EQ(TypeAndLeave(sim, text, kNotADate, Leave::ByTab, nullptr), kNotADate);
    EXPECT_TRUE(answers.Seen().empty());
    page->UpdateList();
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen()[0].message.StartsWith(
        Refusal(kNotADate, "Tutti i documenti con la data da")))
        << answers.Seen()[0].message;
    EXPECT_EQ(text->GetValue(), kNotADate);

    // Typed through "15.03.2" and "15.03.202", which are no dates, and "15.03.20", the 15 March
    // 2020 listed on the way: no warning, and the text stays as typed.
    answers.Clear();
    EXPECT_EQ(TypeAndLeave(sim, text, "15.03.2024", Leave::ByTab, nullptr), "15.03.2024");
    EXPECT_EQ(from->GetValue().FormatISODate(), "2024-03-15");
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;

    const std::string thisYear = std::to_string(wxDateTime::Today().GetYear());
    EXPECT_EQ(TypeAndLeave(sim, text, ShortYearTyped(), Leave::ByTab, nullptr).utf8_string(),
              "15.03." + thisYear);
    EXPECT_EQ(from->GetValue().FormatISODate().utf8_string(), ShortYearMeant());
    page->UpdateList();
    for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
}

// A period typed that is not a date on the pages that list by period, left with Tab, then the list
// read again (a box ticked, or the page shown again): the refusal names the field, and the page
// shows no list and no figures. Its print, preview and "Salva" are refused in the same words: the
// printer is not reached and no file is written, rather than an empty list with totals of 0.00
// passing for the period's. The period typed as a date, the list is read and prints again.
TEST_F(DateInput, AListWhosePeriodIsRefusedIsNeitherShownNorPrintedNorSaved) {
    const std::string today = wxDateTime::Today().FormatISODate().utf8_string();
    kobtest::Exec(m_pSQL, "delete from CNT_001");
    kobtest::Exec(m_pSQL, "delete from Conti where RIF=31");
    kobtest::Exec(m_pSQL, "delete from Cedole where RIF=5");
    kobtest::Exec(m_pSQL,
                  "insert into Conti (RIF,NBMP,CONTO,NSTD,IBAN,VALUTA,TIPO) values "
                  "(31,0,'Banca','','CH9300762011623852957',0,0)");
    kobtest::Exec(m_pSQL,
                  "insert into CNT_001 (RIF,DATA,RIFCNT,NKOB,NCLIENTE,NIVA,OPERAZIONE,VALUTA,TMOV,"
                  "NSIVA,IVA,IMPORTO) values (1,'" +
                      today + "',31,27,1,'','Incasso',0,false,false,7.7,100)");
    kobtest::Exec(m_pSQL, "update Documenti set NORIEPILOGO=false where RIF=1");
    kobtest::Exec(m_pSQL, "insert into Cedole (RIF,CEDOLA) values (5,'PVR')");
    kobtest::Config()->Write("/Settings/DF_CNT", 31L);
    kobtest::Config()->Write("/Settings/DF_CED", 5L);

    auto* frame = new wxKobSQLFrame(nullptr, L"Brenvik");
    frame->Show();
    frame->Raise();
    Wait(300);
    const struct {
        const char* name;
        int page;
        int field;
        const char* label;
        int tick;  // the box ticked after Tab; 0: the page is shown again
        int list;
        std::vector<int> totals;
        bool saves;
        int listMode;  // the button that makes the page list by period, 0: none
    } cases[] = {
        {"documents",
         PAGE_DOCUMENTI,
         6000,
         "Tutti i documenti con la data da",
         6004,
         6012,
         {6013, 6014},
         true,
         0},
        {"accounts",
         PAGE_CONTI,
         6000,
         "Tutte le registrazioni da",
         6004,
         6009,
         {6010, 6011, 6012, 6013, 6014, 6015},
         true,
         0},
        {"statistics",
         PAGE_STATISTICHE,
         6001,
         "Tutti i documenti con la data da",
         0,
         6005,
         {},
         true,
         0},
        {"slips",
         PAGE_CEDOLE,
         ID_CED_FROM,
         "in data di emissione da",
         0,
         ID_CED_LIST,
         {},
         false,
         ID_CED_LISTMODE},
    };
    kobtest::TempFolder folder;
    const std::string file = folder.Path("lista.txt");
    int printerRuns = 0;
    const PrintRunner counted = kobtest::CountingPrinter(&printerRuns);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalAnswers answers;
        framesteps::ShowPage(frame, c.page);
        Wait();
        wxWindow* page = frame->m_pListBook->GetCurrentPage();
        ASSERT_EQ(page->GetId(), c.page);
        if (c.listMode) kobtest::ClickOn(sim, page->FindWindow(c.listMode));
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        auto lines = [&] {
            wxWindow* list = page->FindWindow(c.list);
            if (auto* grid = dynamic_cast<OVGrid*>(list)) return grid->GetLine();
            return static_cast<int>(dynamic_cast<wxListCtrl*>(list)->GetItemCount());
        };
        auto figures = [&] {
            wxString shown;
            for (int id : c.totals)
                shown += dynamic_cast<CTextLabel*>(page->FindWindow(id))->GetLabel();
            return shown;
        };
        // The statistics count the documents' bodies, which these documents have none of.
        const bool listsRows = c.page != PAGE_STATISTICHE;
        if (listsRows) {
            ASSERT_GT(lines(), 0);
        }
        // Message boxes are answered OK; a file dialog with a file in the test's folder.
        answers.Clear();
        for (int i = 0; i < 8; ++i)
            answers.Push([&](wxDialog* d) {
                if (auto* files = dynamic_cast<wxFileDialog*>(d)) files->SetPath(file);
                return static_cast<int>(wxID_OK);
            });
        wxTextCtrl* text = DateText(page, c.field);
        ASSERT_NE(text, nullptr);
        TypeAndLeave(sim, text, kNotADate, Leave::ByTab, nullptr);
        if (c.tick) {
            kobtest::ClickOn(sim, page->FindWindow(c.tick));
        } else {
            framesteps::ShowPage(frame, PAGE_EDITOR);
            framesteps::ShowPage(frame, c.page);
        }
        Wait();
        ASSERT_EQ(answers.Seen().size(), 1u);
        const wxString refusal = answers.Seen()[0].message;
        EXPECT_TRUE(refusal.StartsWith(Refusal(kNotADate, c.label))) << refusal;
        EXPECT_EQ(lines(), 0);
        EXPECT_EQ(figures(), "");

        printerRuns = 0;
        EXPECT_FALSE(
            PrintCurrentPage(frame, page, frame->m_pPrintData, frame->m_pPageSetupData, counted));
        wxPreviewFrame* preview =
            PreviewCurrentPage(frame, page, frame->m_pPrintData, frame->m_pPageSetupData);
        EXPECT_EQ(preview, nullptr);
        if (preview) preview->Destroy();
        if (c.saves) framesteps::Command(frame, ID_SALVA);
        EXPECT_EQ(printerRuns, 0);
        EXPECT_FALSE(wxFileExists(file));
        std::remove(file.c_str());
        EXPECT_EQ(answers.Seen().size(), c.saves ? 4u : 3u);
        for (size_t i = 1; i < answers.Seen().size(); ++i) {
            EXPECT_EQ(answers.Seen()[i].message.utf8_string(), refusal.utf8_string())
                << answers.Seen()[i].className;
            EXPECT_TRUE(answers.Seen()[i].style & wxICON_WARNING);
        }
        EXPECT_EQ(text->GetValue(), kNotADate);

        // A date: the list of the period is read, without a word, and prints.
        answers.Clear();
        TypeAndLeave(sim, text, "01.01.2024", Leave::ByTab, nullptr);
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        if (listsRows) {
            EXPECT_GT(lines(), 0);
        }
        if (!c.totals.empty()) {
            EXPECT_NE(figures(), "");
        }
        EXPECT_TRUE(
            PrintCurrentPage(frame, page, frame->m_pPrintData, frame->m_pPageSetupData, counted));
        EXPECT_EQ(printerRuns, 1);
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    }
    frame->Destroy();
    Wait();
}

// The editor and the letterhead sheet in the main window: the date typed, the field left with Tab
// or a click on "Info", then Ctrl+S. A text that is not a date is refused naming the field and
// stays, the stored date unchanged; a year of two digits is stored as this century's.
TEST_F(DateInput, TheEditorAndTheSheetSaveWithCtrlSTheDateTheUserMeans) {
    auto* frame = new wxKobSQLFrame(nullptr, L"Brenvik");
    frame->Show();
    frame->Raise();
    Wait(300);
    KobPanel* editor = frame->m_pKobPanel;
    FogPanel* sheet = frame->m_pFogPanel;
    struct Page {
        const char* name;
        int id;
        wxWindow* window;
        int field, info;
        std::function<bool()> read;
        bool* modified;
        const char* stored;
    };
    const Page pages[] = {
        {"editor", PAGE_EDITOR, editor, ID_KOB_DATA, ID_KOB_INFO,
         [&] { return editor->ReadDocument(1, 26); }, &editor->m_bModified,
         "select DATA::text from DOC_001 where NKOB=26"},
        {"sheet", PAGE_FOGLIO, sheet, 6007, 6006, [&] { return sheet->ReadDocument(7); },
         &sheet->m_bModified, "select DATA::text from Fogli where NKOB=7"},
    };
    const struct {
        std::string keys;
        std::string meant;  // empty: refused
    } cases[] = {
        {kNotADate, ""}, {"15.03.202", ""}, {"16.03.0", ""}, {ShortYearTyped(), ShortYearMeant()}};
    for (const Page& p : pages) {
        for (size_t i = 0; i < frame->m_pListBook->GetPageCount(); ++i) {
            if (frame->m_pListBook->GetPage(i)->GetId() == p.id)
                frame->m_pListBook->SetSelection(i);
        }
        Wait();
        const std::string before = Scalar(p.stored);
        for (const auto& c : cases) {
            for (const Leave leave : {Leave::ByTab, Leave::ByAClick}) {
                SCOPED_TRACE(std::string(p.name) + ", " + c.keys + ", left by " + Name(leave));
                *p.modified = false;
                ASSERT_TRUE(p.read());
                Wait();
                wxTextCtrl* text = DateText(p.window, p.field);
                ASSERT_NE(text, nullptr);
                ModalAnswers answers;
                TypeAndLeave(sim, text, c.keys, leave, p.window->FindWindow(p.info));
                sim.Char('s', wxMOD_CONTROL);
                Wait(300);
                if (c.meant.empty()) {
                    ASSERT_EQ(answers.Seen().size(), 1u);
                    EXPECT_TRUE(answers.Seen()[0].message.Contains(Refusal(c.keys, "Data")))
                        << answers.Seen()[0].message;
                    EXPECT_EQ(text->GetValue().utf8_string(), c.keys);
                    EXPECT_EQ(Scalar(p.stored), before);
                    continue;
                }
                for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
                EXPECT_EQ(Scalar(p.stored), c.meant);
                EXPECT_EQ(text->GetValue().utf8_string(),
                          "15.03." + std::to_string(wxDateTime::Today().GetYear()));
                EXPECT_FALSE(*p.modified);
                kobtest::Exec(m_pSQL, "update DOC_001 set DATA='2024-03-15' where NKOB=26");
                kobtest::Exec(m_pSQL, "update Fogli set DATA='2024-05-06' where NKOB=7");
            }
        }
    }
    editor->m_bModified = false;
    sheet->m_bModified = false;
    frame->Destroy();
    Wait();
}

}  // namespace
