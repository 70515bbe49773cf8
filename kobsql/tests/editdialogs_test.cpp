// The edit dialogs of the stored settings and lists (accounts, payment terms, document types,
// reminder texts, slip layouts, articles) when another workstation changes the row they show,
// on the test display against a real server. The dialogs run their real modal loops; the steps
// inside them and every message box are answered through the modal hook.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cedpaneldata.h"
#include "cedstore.h"
#include "clientifixture.h"
#include "conti.h"
#include "dialogsteps.h"
#include "dlgcedole.h"
#include "dlgcnt.h"
#include "dlgdoc.h"
#include "dlgpag.h"
#include "dlgrichiami.h"
#include "doctypes.h"
#include "magpanel.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "reminders.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "tipopag.h"
#include "warehouse.h"

using kobtest::Exec;
using kobtest::Scalar;

namespace {

class EditDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        m_pSQL = kobtest::Db().Handle();
        kobtest::CreateSchema(m_pSQL);
    }
    void SetUp() override {
        m_pSQL = kobtest::Db().Handle();
        kobtest::ResetConfig();
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(900, 600));
        frame->Show();
        kobtest::Yield();
    }
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
    }

    wxFrame* frame = nullptr;
};

// Shows dialog, a list with an edit dialog behind its button modifica, selects the line of rif
// in it and presses the button; answers then answer the edit dialog and what follows.
void ModifyListed(kobtest::ModalAnswers& answers, wxDialog* dialog, long rif, int modifica,
                  const std::vector<kobtest::ModalAnswers::Answer>& then) {
    bool ran = false;
    answers.Push([&](wxDialog* d) {
        d->CallAfter([&, d] {
            ran = true;
            auto* list = dynamic_cast<wxListCtrl*>(d->FindWindow(5999));
            const long item = list ? list->FindItem(-1, static_cast<wxUIntPtr>(rif)) : -1;
            EXPECT_GE(item, 0);
            if (item >= 0) {
                list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                kobtest::Press(d, modifica)();
            }
            d->EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    });
    for (const auto& answer : then) answers.Push(answer);
    dialog->ShowModal();
    EXPECT_TRUE(ran);
}

// Another workstation changes a field of the row while its edit dialog is open here, and this
// user changes the same field to another value: on "Conferma" the user is told which field,
// nothing is written and the dialog stays open (here it is cancelled then).
TEST_F(EditDialogs, AFieldChangedOnBothWorkstationsKeepsTheDialogOpen) {
    struct Case {
        const char* what;
        std::function<long()> make;  // the row; its RIF
        const char* table;
        const char* column;  // the field both change
        const char* otherValue;
        const char* otherBack;
        int field;  // its control in the edit dialog, and what this user types there
        const char* typed;
        const char* label;
        // Opens the list or page on frame with the row rif and presses its "Modifica"; the
        // answers then answer the edit dialog and what follows.
        std::function<void(wxFrame*, long rif, kobtest::ModalAnswers&,
                           const std::vector<kobtest::ModalAnswers::Answer>&)>
            modify;
    };
    auto listDialog = [](auto make, int modifica) {
        return [make, modifica](wxFrame* frame, long rif, kobtest::ModalAnswers& answers,
                                const std::vector<kobtest::ModalAnswers::Answer>& then) {
            std::unique_ptr<wxDialog> list(make(frame));
            ModifyListed(answers, list.get(), rif, modifica, then);
        };
    };
    ContoData conto;
    conto.CONTO = L"Posta";
    conto.TITOLARE = L"Rossi SA";
    conto.LOCALITA = L"6900 Lugano";
    DocTypeData tipo;
    tipo.DICITURA = L"Fatture";
    tipo.DOCUMENTO = L"Fattura";
    tipo.IVA = 7.7;
    const Case cases[] = {
        {"account", [&] { return InsertConto(conto); }, "Conti", "CONTO", "'Posta altra'",
         "Posta altra", 6000, "Posta mia", "Descrizione",
         listDialog([](wxFrame* f) { return new CDlgConti(f); }, 6001)},
        {"payment term", [] { return InsertTipoPag(L"Netto 30", 30); }, "TipoPag", "DICITURA",
         "'Trenta giorni'", "Trenta giorni", 5999, "Netto trenta", "Descrizione",
         listDialog([](wxFrame* f) { return new CDlgPag(f); }, 6001)},
        {"document type", [&] { return CreateDocType(tipo); }, "Documenti", "DOCUMENTO",
         "'Fattura altra'", "Fattura altra", 6001, "Fattura mia", "Etichetta",
         listDialog([](wxFrame* f) { return new CDlgDoc(f); }, 6002)},
        {"reminder text",
         [] {
             ReminderText t;
             t.NRIC = 1;
             t.TERMINE = 10;
             t.TESTO = L"Vi preghiamo di pagare";
             return InsertReminderText(m_pSQL, t);
         },
         "Richiami", "TESTO", "'Pagate subito'", "Pagate subito", 6001, "Pagate entro 10 giorni",
         "Testo richiamo", listDialog([](wxFrame* f) { return new CDlgRichiami(f); }, 6001)},
        {"slip layout", [] { return InsertCedola(m_pSQL, L"Cedola rossa", CedPanelData()); },
         "Cedole", "CEDOLA", "'Cedola altra'", "Cedola altra", 6000, "Cedola mia", "Descrizione",
         listDialog([](wxFrame* f) { return new CDlgCedole(f); }, 6001)},
        {"article",
         [] {
             Articolo a;
             a.CODICE = L"A1";
             a.ARTICOLO = L"Vite";
             a.DTVAL = wxDateTime(1, wxDateTime::Mar, 2026);
             return InsertArticle(a);
         },
         "Magazzino", "ARTICOLO", "'Vite altra'", "Vite altra", 6005, "Vite mia",
         "Descrizione articolo",
         [](wxFrame* frame, long, kobtest::ModalAnswers& answers,
            const std::vector<kobtest::ModalAnswers::Answer>& then) {
             for (const auto& answer : then) answers.Push(answer);
             auto* page =
                 new MagPanel(frame, 4, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
             page->UpdateList();
             auto* grid = dynamic_cast<OVGrid*>(page->FindWindow(5999));
             ASSERT_NE(grid, nullptr);
             grid->SelectLine(grid->FindValue(1, 0, L"A1"));
             wxCommandEvent ev(wxEVT_BUTTON, 6007);
             page->GetEventHandler()->ProcessEvent(ev);
             page->Destroy();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.table) != "Documenti")
            Exec(m_pSQL, std::string("delete from ") + c.table);
        const long rif = c.make();
        ASSERT_GT(rif, 0);
        const std::string where = std::string(" where RIF=") + std::to_string(rif);
        kobtest::ModalAnswers answers;
        bool openAfterMessage = false;
        auto edit = [&](wxDialog* d) {
            void* other = kobtest::Db().Connect();
            Exec(other, std::string("update ") + c.table + " set " + c.column + "=" + c.otherValue +
                            where);
            CSqlVox::Close(other);
            auto* text = dynamic_cast<wxTextCtrl*>(d->FindWindow(c.field));
            EXPECT_NE(text, nullptr);
            if (text) text->ChangeValue(wxString::FromUTF8(c.typed));
            kobtest::Steps(d, {kobtest::Press(d, wxID_OK),
                               [&, d] { openAfterMessage = d->IsShown() && d->IsModal(); },
                               kobtest::Press(d, wxID_CANCEL)});
            return static_cast<int>(wxID_NONE);
        };
        auto ok = [](wxDialog*) { return static_cast<int>(wxID_OK); };
        c.modify(frame, rif, answers, {edit, ok});
        // The message follows the edit dialog (after the list, for the lists).
        ASSERT_GE(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Pending(), 0u);
        EXPECT_EQ(answers.Seen().back().message,
                  KOB_ROW_CHANGED + wxString::FromUTF8(c.label) + wxS("."));
        EXPECT_TRUE(answers.Seen().back().style & wxICON_ERROR);
        EXPECT_TRUE(openAfterMessage);
        EXPECT_EQ(Scalar(m_pSQL, std::string("select ") + c.column + " from " + c.table + where),
                  c.otherBack);
    }
}

}  // namespace
