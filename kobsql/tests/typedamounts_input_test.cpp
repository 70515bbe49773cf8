// A decimal amount typed with the real keyboard and confirmed with Return, the focus never leaving
// its field, through each command that writes it: what is stored, and shown again where a list
// shows it, is what the field shows once Tab has taken the focus on (decimals rounded half away
// from zero, as typed). KobImg's cash payment is typed into by KobImg's own tests. These tests
// move the display's one pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <utility>

#include "customers.h"
#include "dbconfig.h"
#include "dialogsteps.h"
#include "dlgcli.h"
#include "dlgdoc.h"
#include "dlgmagazzino.h"
#include "dlgpagreg.h"
#include "doctypes.h"
#include "keyinput.h"
#include "magpanel.h"
#include "ovgrid.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace {

using kobtest::Press;
using kobtest::Steps;

void* h() { return kobtest::Db().Handle(); }
std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Amounts typed with a third decimal and what their field shows after Tab: 2.675 and 1.005 are
// held just below in binary, 0.125 and 8.125 are exact binary ties that printf rounds to even.
const struct {
    const char* keys;
    const char* shown;
} kAmounts[] = {{"2.675", "2.68"}, {"1.005", "1.01"}, {"0.125", "0.13"}, {"8.125", "8.13"}};

// What a command wrote from the amount confirmed with Return: the stored value as the server
// writes it, and the text of the line that shows it again (shown false where nothing does).
struct Written {
    std::string stored;
    std::string line;
    bool shown = false;
};

class TypedAmounts : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        kobtest::Exec(
            h(),
            "insert into Conti (RIF,NBMP,CONTO,TITOLARE,IBAN,BIC,NSTD,VALUTA,TIPO) values "
            "(1,0,'Banca','Rossi','CH9300762011623852957','POFICHBEXXX','',0,0)");
        kobtest::Exec(h(), "insert into Gruppi (RIF,CATEGORIA) values (1,'Viti')");
        m_pSQL = h();
        DocTypeData type;
        type.DICITURA = "Fatture";
        type.DOCUMENTO = "Fattura";
        s_type = CreateDocType(type);
        ASSERT_GT(s_type, 0);
        s_docTable = Scalar("select TABELLA from Documenti where RIF=" + std::to_string(s_type));
        s_regTable = Scalar("select TABCNT from Documenti where RIF=" + std::to_string(s_type));
        ClienteData c;
        c.CLIENTE = "Verdi";
        s_customer = ClienteInserisci(c);
        ASSERT_GT(s_customer, 0);
    }
    void SetUp() override {
        kobtest::ResetConfig();
        m_pSQL = h();
        wxConfigBase::Get()->Write("/Settings/DF_CNT", 1L);
    }

    kobtest::ModalAnswers::Answer TypedAndReturned(int field, const char* keys,
                                                   std::function<void(wxDialog*)> prepare = {}) {
        return kobtest::TypedAndReturned(sim, field, keys, std::move(prepare));
    }

    // An answer that runs a list dialog for real: its button "Nuovo", then read, then close.
    static kobtest::ModalAnswers::Answer NewFromList(int nuovo, int close,
                                                     std::function<void(wxDialog*)> read) {
        return [nuovo, close, read](wxDialog* d) {
            d->Move(380, 180);
            Steps(d, {Press(d, nuovo), [d, read] { read(d); }, Press(d, close)});
            return static_cast<int>(wxID_NONE);
        };
    }

    static void Ended(const kobtest::ModalAnswers& answers, size_t dialogs) {
        EXPECT_EQ(answers.Pending(), 0u);
        EXPECT_EQ(answers.Seen().size(), dialogs);
        for (size_t i = dialogs; i < answers.Seen().size(); ++i)
            ADD_FAILURE() << answers.Seen()[i].caption << ": " << answers.Seen()[i].message;
    }

    // The payments dialog of a document, "Nuovo": the registration and its line.
    Written Payment(const char* keys) {
        kobtest::Exec(h(), "delete from " + s_regTable);
        kobtest::Exec(h(), "delete from " + s_docTable);
        kobtest::Exec(h(), "insert into " + s_docTable +
                               " (NKOB,NCLIENTE,CLIENTE,TOTALE,ACCONTO,VALUTA,IVA,DATA,PAGATO,"
                               "TERMINE) values (1,0,'Verdi',100,0,0,0,'2024-03-05',false,30)");
        Written w;
        kobtest::ModalAnswers answers;
        answers.Push(NewFromList(6000, 5101, [&w](wxDialog* d) {
            auto* grid = dynamic_cast<OVGrid*>(d->FindWindow(5999));
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->GetLine(), 1);
            w.line = grid->GetValue(4, 0).utf8_string();
            w.shown = true;
        }));
        answers.Push(TypedAndReturned(6002, keys));
        CDlgPagReg dlg(nullptr);
        dlg.RIF = s_type;
        dlg.NKOB = 1;
        dlg.ShowModal();
        Ended(answers, 2);
        w.stored = Scalar("select string_agg(IMPORTO::text, ' ') from " + s_regTable);
        return w;
    }

    // A new article from the warehouse page, the amount typed into one of its price fields.
    Written Article(int field, const std::string& column, const char* keys) {
        kobtest::Exec(h(), "delete from Magazzino");
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Brenvik", wxPoint(360, 160), wxSize(900, 600));
        auto* page = new MagPanel(frame, 4, wxDefaultPosition, wxSize(880, 560), wxTAB_TRAVERSAL);
        frame->Show();
        kobtest::ModalAnswers answers;
        answers.Push(TypedAndReturned(field, keys, [](wxDialog* d) {
            dynamic_cast<wxTextCtrl*>(d->FindWindow(6004))->ChangeValue("A1");  // the code
        }));
        wxCommandEvent nuovo(wxEVT_BUTTON, 6006);
        nuovo.SetEventObject(page->FindWindow(6006));
        page->GetEventHandler()->ProcessEvent(nuovo);
        Ended(answers, 1);
        Written w;
        w.stored = Scalar("select string_agg(" + column + "::text, ' ') from Magazzino");
        if (column == "LISTINO") {
            auto* grid = dynamic_cast<OVGrid*>(page->FindWindow(5999));
            const int line = grid->FindValue(1, 0, "A1");
            EXPECT_GE(line, 0);
            w.line = line >= 0 ? grid->GetValue(6, line).utf8_string() : std::string();
            w.shown = true;
        }
        frame->Destroy();
        kobtest::Wait();
        return w;
    }

    // A margin group of a stored customer: the row, written at once, and the dialog's grid.
    Written Margin(const char* keys) {
        kobtest::Exec(h(), "delete from CliGrp");
        Written w;
        kobtest::ModalAnswers answers;
        answers.Push(NewFromList(6012, 5101, [&w](wxDialog* d) {
            auto* grid = dynamic_cast<OVGrid*>(d->FindWindow(6011));
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->GetLine(), 1);
            w.line = grid->GetValue(3, 0).utf8_string();
            w.shown = true;
        }));
        answers.Push(TypedAndReturned(6004, keys, [](wxDialog* d) {
            auto* choice = dynamic_cast<wxChoice*>(d->FindWindow(5999));
            choice->SetSelection(choice->FindString("Viti"));
            wxCommandEvent chosen(wxEVT_CHOICE, 5999);
            chosen.SetEventObject(choice);
            chosen.SetInt(choice->GetSelection());
            choice->GetEventHandler()->ProcessEvent(chosen);
        }));
        CDlgCli dlg(nullptr);
        dlg.NCLIENTE = s_customer;
        dlg.ShowModal();
        Ended(answers, 2);
        w.stored = Scalar("select string_agg(MARGINE::text, ' ') from CliGrp where NCLIENTE=" +
                          std::to_string(s_customer));
        return w;
    }

    // A new document type: its VAT rate.
    Written DocType(const char* keys) {
        const std::string name = std::string("Tipo ") + keys;
        Written w;
        kobtest::ModalAnswers answers;
        answers.Push(NewFromList(6001, wxID_CANCEL, [](wxDialog*) {}));
        answers.Push(TypedAndReturned(6002, keys, [name](wxDialog* d) {
            dynamic_cast<wxTextCtrl*>(d->FindWindow(6000))->ChangeValue(name);  // description
            dynamic_cast<wxTextCtrl*>(d->FindWindow(6001))->ChangeValue(name);  // label
        }));
        CDlgDoc dlg(nullptr);
        dlg.ShowModal();
        Ended(answers, 2);
        w.stored = Scalar("select string_agg(IVA::text, ' ') from Documenti where DICITURA=" +
                          Quote(name));
        return w;
    }

    wxUIActionSimulator sim;
    static long s_type;
    static long s_customer;
    static std::string s_docTable;
    static std::string s_regTable;
};

long TypedAmounts::s_type = 0;
long TypedAmounts::s_customer = 0;
std::string TypedAmounts::s_docTable;
std::string TypedAmounts::s_regTable;

TEST_F(TypedAmounts, AnAmountConfirmedWithReturnIsStoredAndListedAsTabWouldShowIt) {
    const struct {
        const char* command;
        std::function<Written(const char*)> run;
    } commands[] = {
        {"payment of a document", [this](const char* k) { return Payment(k); }},
        {"article: list price", [this](const char* k) { return Article(6008, "LISTINO", k); }},
        {"article: purchase price", [this](const char* k) { return Article(6007, "PREZZO", k); }},
        {"article: category 1", [this](const char* k) { return Article(6014, "CAT_0", k); }},
        {"article: category 2", [this](const char* k) { return Article(6015, "CAT_1", k); }},
        {"article: category 3", [this](const char* k) { return Article(6016, "CAT_2", k); }},
        {"article: category 4", [this](const char* k) { return Article(6017, "CAT_3", k); }},
        {"customer margin group", [this](const char* k) { return Margin(k); }},
        {"document type VAT rate", [this](const char* k) { return DocType(k); }},
    };
    for (const auto& c : commands) {
        for (const auto& a : kAmounts) {
            SCOPED_TRACE(std::string(c.command) + ", typed " + a.keys);
            const Written w = c.run(a.keys);
            EXPECT_EQ(w.stored, a.shown);
            if (w.shown) {
                EXPECT_EQ(w.line, a.shown);
            }
        }
    }
}

// The currency factors of the warehouse settings, shown with three decimals, as the editor's
// pricing reads them.
TEST_F(TypedAmounts, AWarehouseFactorConfirmedWithReturnIsKeptAsTabWouldShowIt) {
    const struct {
        const char* keys;
        double kept;
    } cases[] = {{"1.2345", 1.235}, {"0.0625", 0.063}, {"2.0005", 2.001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        kobtest::ModalAnswers answers;
        answers.Push(TypedAndReturned(6005, c.keys));  // euro, francs the default currency
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
        EXPECT_EQ(RunWarehouseOptions(frame, wxConfigBase::Get()), 5100);
        frame->Destroy();
        Ended(answers, 1);
        EXPECT_EQ(wxConfigBase::Get()->ReadDouble("/Settings/VL_EUR", 0.0), c.kept);
    }
}

}  // namespace
