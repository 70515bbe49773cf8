// A value its column cannot hold, typed with the real keyboard (or pasted) into the dialog its
// command opens and confirmed with a click on "Conferma": refused with the message that names the
// field and its range, the dialog open with every typed value and the focus on the refused field,
// nothing written. A value at its column's limit is stored, and a text field takes at most the
// characters of its column. These tests move the display's one pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "customers.h"
#include "dbconfig.h"
#include "dialogsteps.h"
#include "dlgcedole.h"
#include "dlgcedolenew.h"
#include "dlgcli.h"
#include "dlgfiltrinew.h"
#include "dlgmagart.h"
#include "dlgmagazzino.h"
#include "dlgmaggrp.h"
#include "keyinput.h"
#include "magpanel.h"
#include "ovgrid.h"
#include "pageinput.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "warehouse.h"

namespace {

using kobtest::ModalAnswers;

void* h() { return kobtest::Db().Handle(); }
std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }

wxTextCtrl* Text(wxWindow* window, int id) {
    auto* field = dynamic_cast<wxTextCtrl*>(window->FindWindow(id));
    EXPECT_NE(field, nullptr) << "no field " << id;
    return field;
}

// A field typed into (or pasted into) and left with Tab, and the text it shows then.
struct Typed {
    int id;
    const char* keys;
    const char* shown;
    bool pasted = false;
};

// The messages of the dialogs' fields beyond the range of their columns.
const wchar_t kSmallint[] = L"\" deve essere compreso tra -32768 e 32767!";
const wchar_t kAmount[] = L"\" deve essere compreso tra -9999999999999.99 e 9999999999999.99!";

wxString Refusal(const wchar_t* label, const wchar_t* range) {
    return wxString(L"Il campo \"") + label + range;
}

class FieldBounds : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
    }
    void SetUp() override {
        m_pSQL = h();
        Clean();
    }
    // A fresh configuration and no article, slip layout, customer or group.
    static void Clean() {
        kobtest::ResetConfig();
        for (const char* table : {"Magazzino", "Cedole", "CliGrp", "Gruppi", "Clienti"})
            kobtest::Exec(h(), std::string("delete from ") + table);
    }

    // An answer that runs a dialog for real, away from the corner where other programs' windows
    // appear: prepare, then each field typed into and left with Tab, showing what it should, then
    // a click on "Conferma". Once the click has been answered (by a message or by the
    // dialog's end), then(d) runs inside the modal loop; a dialog still open is cancelled.
    ModalAnswers::Answer TypeAndConfirm(std::vector<Typed> fields,
                                        std::function<void(wxDialog*)> prepare,
                                        std::function<void(wxDialog*)> then) {
        return [this, fields, prepare, then](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([this, d, fields, prepare, then] {
                if (prepare) prepare(d);
                for (const Typed& f : fields) {
                    wxTextCtrl* field = Text(d, f.id);
                    if (!field) continue;
                    const wxString shown = f.pasted ? kobtest::PasteAndTab(sim, field, f.keys)
                                                    : kobtest::TypeAndTab(sim, field, f.keys);
                    EXPECT_EQ(shown.utf8_string(), f.shown) << "field " << f.id;
                }
                const size_t seen = answers.Seen().size();
                kobtest::ClickOn(sim, d->FindWindow(5100));
                // However slow the machine: the click ends in a message or in the dialog's end.
                for (int waited = 0;
                     d->IsModal() && answers.Seen().size() == seen && waited < 120000; waited += 50)
                    kobtest::Wait(50);
                kobtest::Wait();
                if (then) then(d);
                if (d->IsModal()) d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        };
    }

    // The refusal of the field refused: the dialog still open with every field as typed, the
    // focus on the field refused, and the message as the last one seen.
    std::function<void(wxDialog*)> Refused(std::vector<Typed> fields, int refused,
                                           wxString message) {
        return [this, fields, refused, message](wxDialog* d) {
            EXPECT_TRUE(d->IsModal()) << "the dialog was closed";
            ASSERT_FALSE(answers.Seen().empty());
            EXPECT_EQ(answers.Seen().back().message, message);
            EXPECT_EQ(answers.Seen().back().caption, "Brenvik");
            for (const Typed& f : fields) {
                wxTextCtrl* field = Text(d, f.id);
                if (field) {
                    EXPECT_EQ(field->GetValue().utf8_string(), f.shown) << "field " << f.id;
                }
            }
            EXPECT_EQ(wxWindow::FindFocus(), d->FindWindow(refused));
        };
    }

    // The warehouse page in a window of its own: "Nuovo" (no line selected) or "Modifica" of the
    // article rif.
    void ArticleCommand(long rif) {
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Brenvik", wxPoint(360, 160), wxSize(900, 600));
        auto* page = new MagPanel(frame, 4, wxDefaultPosition, wxSize(880, 560), wxTAB_TRAVERSAL);
        frame->Show();
        page->UpdateList();
        int button = 6006;  // "Nuovo"
        if (rif != 0) {
            auto* grid = dynamic_cast<OVGrid*>(page->FindWindow(5999));
            for (int line = 0; line < grid->GetLine(); ++line)
                if (grid->GetLineParam(line) == rif) grid->SelectLine(line);
            button = 6007;  // "Modifica"
        }
        wxCommandEvent press(wxEVT_BUTTON, button);
        press.SetEventObject(page->FindWindow(button));
        page->GetEventHandler()->ProcessEvent(press);
        frame->Destroy();
        kobtest::Wait();
    }

    // A list dialog around the one typed into, run for real: its button nuovo pressed, then close.
    static ModalAnswers::Answer NewFromList(int nuovo, int close) {
        return [nuovo, close](wxDialog* d) {
            d->Move(380, 180);
            kobtest::Steps(d, {kobtest::Press(d, nuovo), kobtest::Press(d, close)});
            return static_cast<int>(wxID_NONE);
        };
    }

    wxUIActionSimulator sim;
    ModalAnswers answers;
};

TEST_F(FieldBounds, AValueBeyondItsColumnIsRefusedWhereItIsTypedWithTheTypingKept) {
    const struct Case {
        const char* what;
        std::vector<Typed> fields;
        int refused;
        wxString message;
        ModalAnswers::Answer around;  // the list dialog that opens the one typed into, if any
        std::function<void(wxDialog*)> prepare;
        std::function<void()> command;
        // What is stored afterwards, as it was before.
        std::function<std::string()> stored;
        std::string before;
    } cases[] = {
        {"a changed article, a stock of 40000",
         {{6004, "V40", "V40"},
          {6005, "Vite 4x40", "Vite 4x40"},
          {6011, "40000", "40000"},
          {6008, "12.5", "12.50"}},
         6011,
         Refusal(L"Quantit\u00e0 in magazzino", kSmallint),
         nullptr,
         nullptr,
         [this] {
             Articolo a;
             a.CODICE = "V1";
             a.ARTICOLO = "Vite";
             a.QTA = 5;
             const long rif = InsertArticle(a);
             ASSERT_GT(rif, 0);
             ArticleCommand(rif);
         },
         [] { return Scalar("select string_agg(CODICE||' '||QTA, ',') from Magazzino"); },
         "V1 5"},
        {"a new article, twenty digits of minimum stock",
         {{6004, "N20", "N20"}, {6012, "12345678901234567890", "12345678901234567890"}},
         6012,
         Refusal(L"Avviso quantit\u00e0 minima", kSmallint),
         nullptr,
         nullptr,
         [this] { ArticleCommand(0); },
         [] { return Scalar("select count(*) from Magazzino"); },
         "0"},
        {"a new article, a list price of 21 digits, refused on its page from the other one",
         {{6004, "N21", "N21"},
          {6008, "123456789012345678901", "123456789012345678901"},
          {6014, "5", "5.00"}},
         6008,
         Refusal(L"Prezzo di listino", kAmount),
         nullptr,
         nullptr,
         [this] { ArticleCommand(0); },
         [] { return Scalar("select count(*) from Magazzino"); },
         "0"},
        {"the warehouse options, a euro factor of thirteen digits pasted as written",
         {{6005, "1'000'000'000'000", "1000000000000", true}},
         6005,
         Refusal(L"Corrisponde a Euro (\u20ac)",
                 L"\" deve essere compreso tra 0 e 999999999999.999!"),
         nullptr,
         nullptr,
         [] { EXPECT_EQ(RunWarehouseOptions(nullptr, wxConfigBase::Get()), wxID_CANCEL); },
         [] { return std::to_string(wxConfigBase::Get()->ReadDouble("/Settings/VL_EUR", -1)); },
         std::to_string(-1.0)},
        {"a new slip layout, a separation line at 40000",
         {{6000, "Cedola larga", "Cedola larga"}, {6056, "40000", "40000"}},
         6056,
         Refusal(L"Linee di separazione [QR]: Posizione orizzontale", kSmallint),
         NewFromList(6000, 5101),
         nullptr,
         [] {
             CDlgCedole dlg(nullptr);
             dlg.ShowModal();
         },
         [] { return Scalar("select count(*) from Cedole"); },
         "0"},
        {"a new margin of a customer, 21 digits",
         {{6004, "123456789012345678901", "123456789012345678901"}},
         6004,
         Refusal(L"Margine", kAmount),
         NewFromList(ID_CLI_GRP_NUOVO, 5101),
         [](wxDialog* d) { kobtest::Choose(d, 5999, "Viti"); },
         [] {
             ASSERT_GT(InsertGroup("Viti"), 0);
             ClienteData c;
             c.CLIENTE = "Verdi";
             CDlgCli dlg(nullptr);
             dlg.NCLIENTE = ClienteInserisci(c);
             ASSERT_GT(dlg.NCLIENTE, 0);
             dlg.ShowModal();
         },
         [] { return Scalar("select count(*) from CliGrp"); },
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clean();
        answers.Clear();
        const size_t before = answers.Seen().size();
        if (c.around) answers.Push(c.around);
        answers.Push(TypeAndConfirm(c.fields, c.prepare, Refused(c.fields, c.refused, c.message)));
        answers.PushResult(wxID_OK);  // the refusal
        c.command();
        EXPECT_EQ(c.stored(), c.before);
        for (size_t i = before; i < answers.Seen().size(); ++i)
            if (!answers.Seen()[i].message.empty() && answers.Seen()[i].message != c.message)
                ADD_FAILURE() << "message: " << answers.Seen()[i].message;
    }
}

TEST_F(FieldBounds, ValuesAtTheLimitsOfTheirColumnsAreStored) {
    {
        // The stock takes no negative number, typed or pasted: its upper limit.
        SCOPED_TRACE("a new article: a code of 20 characters, a unit of 7, the limits of a stock");
        answers.Push(TypeAndConfirm({{6004, "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST"},
                                     {6006, "confezione", "confezi"},
                                     {6011, "32'767", "32767", true},
                                     {6012, "32767", "32767"},
                                     {6008, "9999999999999.99", "9999999999999.99"}},
                                    nullptr, nullptr));
        ArticleCommand(0);
        EXPECT_EQ(Scalar("select CODICE||'|'||UM||'|'||QTA||'|'||AVVISO||'|'||LISTINO from "
                         "Magazzino"),
                  "ABCDEFGHIJKLMNOPQRST|confezi|32767|32767|9999999999999.99");
    }
    {
        SCOPED_TRACE("a new slip layout: the longest name, a position of 32767");
        const std::string typed(55, 'n');
        const std::string longest(50, 'n');
        answers.Push(NewFromList(6000, 5101));
        answers.Push(TypeAndConfirm(
            {{6000, typed.c_str(), longest.c_str()}, {6057, "32767", "32767"}}, nullptr, nullptr));
        CDlgCedole dlg(nullptr);
        dlg.ShowModal();
        EXPECT_EQ(Scalar("select length(CEDOLA)||'|'||QR_L_V from Cedole"), "50|32767");
    }
    for (const auto& seen : answers.Seen())
        if (!seen.message.empty()) ADD_FAILURE() << "message: " << seen.message;
}

// Each text field written to a column of limited length takes no character beyond it.
TEST_F(FieldBounds, TextFieldsTakeAtMostTheCharactersOfTheirColumn) {
    CDlgMagArt article(nullptr);
    CDlgMagGrp group(nullptr);
    CDlgCedoleNew slip(nullptr);
    CDlgFiltriNew filter(nullptr);
    const struct {
        wxDialog* dialog;
        int id;
        size_t length;
    } cases[] = {
        {&article, 6004, 20}, {&article, 6005, 250}, {&article, 6006, 7},
        {&group, 5999, 100},  {&slip, 6000, 50},     {&filter, 5999, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dialog->GetTitle() << ", field " << c.id);
        wxTextCtrl* field = Text(c.dialog, c.id);
        if (!field) continue;
        const wxString longest(L'\u00e0', c.length);
        field->ChangeValue(longest);
        EXPECT_EQ(field->GetValue(), longest);
        field->AppendText("x");
        EXPECT_EQ(field->GetValue(), longest);
    }
}

}  // namespace
