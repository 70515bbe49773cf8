// The edit dialogs of the stored settings and lists (accounts, payment terms, document types,
// reminder texts, slip layouts, articles and their groups, filters, customers and their margin
// groups, a document's payments and reminders) when another workstation changes the row they
// show, on the test display against a real server. The dialogs run their real modal loops; the
// steps inside them and every message box are answered through the modal hook.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cedpaneldata.h"
#include "cedstore.h"
#include "clicommands.h"
#include "clientifixture.h"
#include "conti.h"
#include "customers.h"
#include "dbconfig.h"
#include "dialogsteps.h"
#include "dlgcedole.h"
#include "dlgcli.h"
#include "dlgcnt.h"
#include "dlgdoc.h"
#include "dlgfiltri.h"
#include "dlgmagazzino.h"
#include "dlgpag.h"
#include "dlgpagreg.h"
#include "dlgprop.h"
#include "dlgpropric.h"
#include "dlgrichiami.h"
#include "docfilters.h"
#include "docseed.h"
#include "doctypes.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "msgbox.h"
#include "numberctrl.h"
#include "oldschema.h"
#include "ovgrid.h"
#include "reminders.h"
#include "schemaprompt.h"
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

// Shows dialog, a list (window list) with an edit dialog behind its button modifica, selects the
// line of rif in it and presses the button; answers then answer the edit dialog and what follows.
void ModifyListed(kobtest::ModalAnswers& answers, wxDialog* dialog, long rif, int modifica,
                  const std::vector<kobtest::ModalAnswers::Answer>& then, int listId = 5999) {
    bool ran = false;
    answers.Push([&](wxDialog* d) {
        d->CallAfter([&, d] {
            ran = true;
            auto* list = dynamic_cast<wxListCtrl*>(d->FindWindow(listId));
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

using Answers = std::vector<kobtest::ModalAnswers::Answer>;
// Opens on frame what edits the row key and there its edit dialog; then answers that dialog and
// what follows it.
using Open = std::function<void(wxFrame*, long key, kobtest::ModalAnswers&, const Answers& then)>;

// Opens the list dialog that make builds and changes its line of key through its button modifica.
template <class Make>
Open Listed(Make make, int modifica, int listId = 5999) {
    return [make, modifica, listId](wxFrame* frame, long key, kobtest::ModalAnswers& answers,
                                    const Answers& then) {
        std::unique_ptr<wxDialog> list(make(frame));
        ModifyListed(answers, list.get(), key, modifica, then, listId);
    };
}

// An account and a document type as the tests store them.
ContoData PostAccount() {
    ContoData conto;
    conto.CONTO = L"Posta";
    conto.TITOLARE = L"Rossi SA";
    conto.LOCALITA = L"6900 Lugano";
    return conto;
}
DocTypeData Invoices() {
    DocTypeData tipo;
    tipo.DICITURA = L"Fatture";
    tipo.DOCUMENTO = L"Fattura";
    tipo.IVA = 7.7;
    return tipo;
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
        Open modify;
    };
    const ContoData conto = PostAccount();
    const DocTypeData tipo = Invoices();
    const Case cases[] = {
        {"account", [&] { return InsertConto(conto); }, "Conti", "CONTO", "'Posta altra'",
         "Posta altra", 6000, "Posta mia", "Descrizione",
         Listed([](wxFrame* f) { return new CDlgConti(f); }, 6001)},
        {"payment term", [] { return InsertTipoPag(L"Netto 30", 30); }, "TipoPag", "DICITURA",
         "'Trenta giorni'", "Trenta giorni", 5999, "Netto trenta", "Descrizione",
         Listed([](wxFrame* f) { return new CDlgPag(f); }, 6001)},
        {"document type", [&] { return CreateDocType(tipo); }, "Documenti", "DOCUMENTO",
         "'Fattura altra'", "Fattura altra", 6001, "Fattura mia", "Etichetta",
         Listed([](wxFrame* f) { return new CDlgDoc(f); }, 6002)},
        {"reminder text",
         [] {
             ReminderText t;
             t.NRIC = 1;
             t.TERMINE = 10;
             t.TESTO = L"Vi preghiamo di pagare";
             return InsertReminderText(m_pSQL, t);
         },
         "Richiami", "TESTO", "'Pagate subito'", "Pagate subito", 6001, "Pagate entro 10 giorni",
         "Testo richiamo", Listed([](wxFrame* f) { return new CDlgRichiami(f); }, 6001)},
        {"slip layout", [] { return InsertCedola(m_pSQL, L"Cedola rossa", CedPanelData()); },
         "Cedole", "CEDOLA", "'Cedola altra'", "Cedola altra", 6000, "Cedola mia", "Descrizione",
         Listed([](wxFrame* f) { return new CDlgCedole(f); }, 6001)},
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

// --- rows another workstation deleted while their list is open -------------------------------

// Another workstation deletes a row of a settings list while the list is open here: "Modifica"
// (before its edit dialog opens, or on its "Conferma") and "Cancella" (after its question, where
// it asks one) tell the user that the row is gone, as the customer command does, and its line
// leaves the list; the other rows stay, listed and stored.
TEST_F(EditDialogs, ARowDeletedElsewhereIsToldAndLeavesTheList) {
    struct Case {
        const char* what;
        const char* table;
        std::function<long(const wxString& name)> make;  // a row; its RIF
        std::function<wxDialog*(wxFrame*)> open;
        int listId, modifica, cancella;
        int field;  // the edit dialog's field the user changes before "Conferma"
    };
    const Case cases[] = {
        {"account", "Conti",
         [](const wxString& name) {
             ContoData conto = PostAccount();
             conto.CONTO = name;
             return InsertConto(conto);
         },
         [](wxFrame* f) { return new CDlgConti(f); }, 5999, 6001, 6002, 6000},
        {"payment term", "TipoPag", [](const wxString& name) { return InsertTipoPag(name, 30); },
         [](wxFrame* f) { return new CDlgPag(f); }, 5999, 6001, 6002, 5999},
        {"document type", "Documenti",
         [](const wxString& name) {
             DocTypeData tipo = Invoices();
             tipo.DICITURA = name;
             return CreateDocType(tipo);
         },
         [](wxFrame* f) { return new CDlgDoc(f); }, 5999, 6002, 6003, 6001},
        {"filter", "Filtri", [](const wxString& name) { return InsertDocFilter(name, 0); },
         [](wxFrame* f) { return new CDlgFiltri(f); }, 5999, 6001, 6002, 5999},
        {"reminder text", "Richiami",
         [](const wxString& name) {
             ReminderText t;
             // One text per level: the next level after those stored.
             t.NRIC = std::stol(Scalar(m_pSQL, "select count(*) from Richiami")) + 1;
             t.TERMINE = 10;
             t.TESTO = name;
             return InsertReminderText(m_pSQL, t);
         },
         [](wxFrame* f) { return new CDlgRichiami(f); }, 5999, 6001, 6002, 6001},
        {"slip layout", "Cedole",
         [](const wxString& name) { return InsertCedola(m_pSQL, name, CedPanelData()); },
         [](wxFrame* f) { return new CDlgCedole(f); }, 5999, 6001, 6002, 6000},
        {"article group", "Gruppi", [](const wxString& name) { return InsertGroup(name); },
         [](wxFrame* f) { return new CDlgMagazzino(f); }, 6012, 6014, 6015, 5999},
    };
    enum Action { Modify, ModifyOpen, Delete };
    for (const Case& c : cases) {
        for (Action action : {Modify, ModifyOpen, Delete}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(action));
            if (std::string(c.table) != "Documenti")
                Exec(m_pSQL, std::string("delete from ") + c.table);
            const long kept = c.make(L"Riga rimasta");
            const long gone = c.make(L"Riga cancellata");
            ASSERT_GT(kept, 0);
            ASSERT_GT(gone, 0);
            const std::string count = std::string("select count(*) from ") + c.table;
            const std::string before = Scalar(m_pSQL, count);
            auto deleteElsewhere = [&] {
                void* other = kobtest::Db().Connect();
                Exec(other,
                     std::string("delete from ") + c.table + " where RIF=" + std::to_string(gone));
                CSqlVox::Close(other);
            };

            std::unique_ptr<wxDialog> dialog(c.open(frame));
            auto* list = dynamic_cast<wxListCtrl*>(dialog->FindWindow(c.listId));
            ASSERT_NE(list, nullptr);
            kobtest::ModalAnswers answers;
            answers.Push([&](wxDialog* d) {
                const long item = list->FindItem(-1, static_cast<wxUIntPtr>(gone));
                EXPECT_GE(item, 0);
                list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                if (action != ModifyOpen) deleteElsewhere();
                kobtest::Steps(d, {kobtest::Press(d, action == Delete ? c.cancella : c.modifica),
                                   kobtest::Press(d, wxID_CANCEL)});
                return static_cast<int>(wxID_NONE);
            });
            // A type's question counts what goes with it: a type already gone is told at once.
            const bool asks = action == Delete && std::string(c.table) != "Documenti";
            if (asks) answers.PushResult(wxID_YES);  // the question
            if (action == ModifyOpen)
                answers.Push([&](wxDialog* d) {
                    deleteElsewhere();
                    if (auto* text = dynamic_cast<wxTextCtrl*>(d->FindWindow(c.field)))
                        text->ChangeValue(L"Riga cambiata");
                    kobtest::Steps(d, {kobtest::Press(d, wxID_OK), [d] {
                                           if (d->IsModal()) d->EndModal(wxID_CANCEL);
                                       }});
                    return static_cast<int>(wxID_NONE);
                });
            answers.PushResult(wxID_OK);  // the message
            dialog->ShowModal();

            // The list, its question or edit dialog when the action has one, and the message.
            EXPECT_EQ(answers.Seen().size(), action == ModifyOpen || asks ? 3u : 2u);
            ASSERT_FALSE(answers.Seen().empty());
            EXPECT_EQ(answers.Pending(), 0u);
            EXPECT_EQ(answers.Seen().back().message, KOB_ROW_GONE);
            EXPECT_TRUE(answers.Seen().back().style & wxICON_ERROR);
            EXPECT_EQ(list->FindItem(-1, static_cast<wxUIntPtr>(gone)), -1);
            EXPECT_GE(list->FindItem(-1, static_cast<wxUIntPtr>(kept)), 0);
            EXPECT_EQ(std::stol(Scalar(m_pSQL, count)), std::stol(before) - 1);
            EXPECT_EQ(Scalar(m_pSQL, std::string("select count(*) from ") + c.table +
                                         " where RIF=" + std::to_string(kept)),
                      "1");
        }
    }
}

// --- fields stored empty, and what another workstation changes meanwhile ------------------------

// How the user changes the fields of an edit dialog.
using Edit = std::function<void(wxDialog*)>;

// A statement or query with every "#" standing for key.
std::string WithKey(const char* sql, long key) {
    std::string text(sql);
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at))
        text.replace(at, 1, std::to_string(key));
    return text;
}

template <class T>
T* Field(wxWindow* d, int id) {
    T* w = dynamic_cast<T*>(d->FindWindow(id));
    EXPECT_NE(w, nullptr) << "field " << id;
    return w;
}

Edit Typed(int id, const char* utf8) {
    return [id, utf8](wxDialog* d) {
        if (auto* t = Field<wxTextEntry>(d, id)) t->ChangeValue(wxString::FromUTF8(utf8));
    };
}
Edit Whole(int id, long value) {
    return [id, value](wxDialog* d) {
        if (auto* n = Field<CNumberCtrl>(d, id)) n->SetLong(value);
    };
}
Edit Decimal(int id, double value) {
    return [id, value](wxDialog* d) {
        if (auto* n = Field<CNumberCtrl>(d, id)) n->SetDouble(value);
    };
}
Edit Spin(int id, int value) {
    return [id, value](wxDialog* d) {
        if (auto* spin = Field<wxSpinCtrl>(d, id)) spin->SetValue(value);
    };
}
Edit Radio(int id) {
    return [id](wxDialog* d) {
        if (auto* radio = Field<wxRadioButton>(d, id)) radio->SetValue(true);
    };
}
Edit Both(Edit a, Edit b) {
    return [a, b](wxDialog* d) {
        a(d);
        b(d);
    };
}
// The member mark of a document type in the filter's grid.
Edit Member(const char* type, bool on) {
    return [type, on](wxDialog* d) {
        auto* grid = Field<OVGrid>(d, 6000);
        const int line = grid ? grid->FindValue(2, 0, type) : -1;
        ASSERT_GE(line, 0) << type;
        grid->SetValue(1, line, on ? L"1" : L"");
    };
}

// Shows dialog; inside its modal loop select picks the line to change, its button modifica is
// pressed and the dialog is left with its cancel button; the answers then answer the edit dialog
// and what follows.
void ModifyInside(kobtest::ModalAnswers& answers, wxDialog* dialog,
                  std::function<void(wxDialog*)> select, int modifica, const Answers& then) {
    answers.Push([select, modifica](wxDialog* d) {
        kobtest::Steps(d, {[select, d] { select(d); }, kobtest::Press(d, modifica),
                           kobtest::Press(d, wxID_CANCEL)});
        return static_cast<int>(wxID_NONE);
    });
    for (const auto& answer : then) answers.Push(answer);
    dialog->ShowModal();
}

// Selects the line whose parameter is key in the grid id of a dialog or page.
void SelectGridLine(wxWindow* d, int id, long key) {
    auto* grid = Field<OVGrid>(d, id);
    for (int line = 0; grid && line < grid->GetLine(); ++line)
        if (grid->GetLineParam(line) == key) grid->SelectLine(line);
}

// A field of a row another workstation may change while its edit dialog is open here: every edit
// dialog and writer of such rows, on a database that the program's own start-up upgraded from
// schema version 69, with rows that version left (fields it did not have, or left empty, are
// NULL). Three cases each: a field stored NULL is filled in and written, nobody else writing; the
// other workstation changes another field meanwhile and both changes stay; it changes the user's
// field: the user is told which, nothing is written and the dialog stays open.
TEST(EditDialogsUpgraded, WhatOnlyOneSideChangedIsWrittenAndBothSidesClash) {
    struct Case {
        const char* what;
        std::function<long()> make;  // a row on the current schema; its key
        Open open;
        const char* emptied;  // makes the field NULL before the upgrade (nullptr: the upgrade does)
        Edit fill;
        const char* filledQuery;
        const char* filled;
        Edit edit;  // the user's change in the two other cases
        const char* editQuery;
        const char* edited;
        const char* other;  // the other workstation changes another field (nullptr: it has none)
        const char* otherQuery;
        const char* otherValue;
        const char* same;  // the other workstation changes the user's field
        const char* sameValue;
        const char* label;  // the field as the user is told; nullptr: both changes agree
    };
    kobtest::ScratchDatabase db("upgraded");
    m_pSQL = db.Handle();
    kobtest::CreateSchema(m_pSQL);
    kobtest::ResetConfig();
    auto frame = std::unique_ptr<wxFrame, void (*)(wxFrame*)>(
        new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(900, 600)),
        [](wxFrame* f) {
            f->Destroy();
            kobtest::Yield();
        });
    frame->Show();

    // Type 1 with its invoice 1, whose payments and reminders are rows of CNT_001 and RIC_001;
    // three types for the filters' members; an article group for the customers' margins.
    DocTypeData type;
    type.DICITURA = L"Fattura";
    type.DOCUMENTO = L"Fattura";
    ASSERT_EQ(CreateDocType(type), 1);
    docseed::MakeDoc(m_pSQL, 1, docseed::DocNo(1));
    for (const char* name : {"Tipo nullo", "Tipo aggiunto", "Tipo membro"}) {
        type.DICITURA = wxString::FromUTF8(name);
        ASSERT_GT(CreateDocType(type), 1);
    }
    CliGruppo margin;
    margin.NGRUPPO = InsertGroup(L"Dadi");
    margin.MARGINE = 2.5;

    KobPanel* editor = nullptr;
    long serial = 0;  // for what must differ from row to row
    ContoData conto = PostAccount();
    conto.VIA = L"Via Nassa 1";
    const DocTypeData tipo = Invoices();
    const Case cases[] = {
        {"customer",
         [] {
             ClienteData c;
             c.CLIENTE = L"Bianchi";
             c.VIA = L"Via Vecchia 1";
             c.TEL1 = L"091 000 00 00";
             return ClienteInserisci(c);
         },
         [&editor](wxFrame* f, long key, kobtest::ModalAnswers& answers, const Answers& then) {
             for (const auto& answer : then) answers.Push(answer);
             editor->m_Data.NCLIENTE = key;
             editor->m_Data.CLIENTE = L"Bianchi";
             kobcli::ModificaCliente(f, editor);
         },
         nullptr, Typed(ID_CLI_QRIBANNR, "CH44 3199 9123 0008 8901 2"),
         "select QRIBAN from Clienti where NCLIENTE=#", "CH4431999123000889012",
         Typed(ID_CLI_VIA, "Via Nuova 2"), "select VIA from Clienti where NCLIENTE=#",
         "Via Nuova 2", "update Clienti set TEL1='091 111 11 11' where NCLIENTE=#",
         "select TEL1 from Clienti where NCLIENTE=#", "091 111 11 11",
         "update Clienti set VIA='Via Altra 3' where NCLIENTE=#", "Via Altra 3", "Via"},
        {"margin group",
         [&margin] {
             ClienteData c;
             c.CLIENTE = L"Verdi";
             const long key = ClienteInserisci(c);
             long rif = 0;
             EXPECT_EQ(CliGruppoInserisci(key, margin, &rif), DbWrite::Done);
             return key;
         },
         [](wxFrame* f, long key, kobtest::ModalAnswers& answers, const Answers& then) {
             CDlgCli customer(f);
             customer.NCLIENTE = key;
             ModifyInside(
                 answers, &customer,
                 [](wxDialog* d) { Field<OVGrid>(d, ID_CLI_GRUPPI)->SelectLine(0); },
                 ID_CLI_GRP_MODIFICA, then);
         },
         "update CliGrp set CALCOLO=NULL where NCLIENTE=#", Radio(6003),
         "select CALCOLO from CliGrp where NCLIENTE=#", "1", Decimal(6004, 4.75),
         "select MARGINE from CliGrp where NCLIENTE=#", "4.75",
         "update CliGrp set SELCAL=1 where NCLIENTE=#",
         "select SELCAL from CliGrp where NCLIENTE=#", "1",
         "update CliGrp set MARGINE=9 where NCLIENTE=#", "9", "Margine"},
        {"account", [&conto] { return InsertConto(conto); },
         Listed([](wxFrame* f) { return new CDlgConti(f); }, 6001), nullptr,
         Both(Typed(6005, "Via Nassa 3"), Typed(6006, "6900 Lugano")),
         "select VIA from Conti where RIF=#", "Via Nassa 3", Typed(6004, "Rossi e Figli SA"),
         "select TITOLARE from Conti where RIF=#", "Rossi e Figli SA",
         "update Conti set CONTO='Posta altra' where RIF=#", "select CONTO from Conti where RIF=#",
         "Posta altra", "update Conti set TITOLARE='Rossi Holding' where RIF=#", "Rossi Holding",
         "Titolare"},
        {"document type", [&tipo] { return CreateDocType(tipo); },
         Listed([](wxFrame* f) { return new CDlgDoc(f); }, 6002), nullptr, Typed(6022, "12#N#"),
         "select CODIFICA from Documenti where RIF=#", "12#N#", Typed(6001, "Fattura mia"),
         "select DOCUMENTO from Documenti where RIF=#", "Fattura mia",
         "update Documenti set DICITURA='Fatture altre' where RIF=#",
         "select DICITURA from Documenti where RIF=#", "Fatture altre",
         "update Documenti set DOCUMENTO='Fattura altra' where RIF=#", "Fattura altra",
         "Etichetta"},
        {"slip layout", [] { return InsertCedola(m_pSQL, L"Cedola rossa", CedPanelData()); },
         Listed([](wxFrame* f) { return new CDlgCedole(f); }, 6001), nullptr, Whole(6056, 5),
         "select QR_L_O from Cedole where RIF=#", "5", Whole(6057, 7),
         "select QR_L_V from Cedole where RIF=#", "7",
         "update Cedole set CEDOLA='Cedola altra' where RIF=#",
         "select CEDOLA from Cedole where RIF=#", "Cedola altra",
         "update Cedole set QR_L_V=3 where RIF=#", "3", "Linee di separazione"},
        {"reminder text",
         [&serial] {
             ReminderText t;
             t.NRIC = ++serial;  // one text per level
             t.TERMINE = 10;
             t.TESTO = L"Vi preghiamo di pagare";
             return InsertReminderText(m_pSQL, t);
         },
         Listed([](wxFrame* f) { return new CDlgRichiami(f); }, 6001),
         "update Richiami set TERMINE=NULL where RIF=#", Spin(6000, 15),
         "select TERMINE from Richiami where RIF=#", "15", Typed(6001, "Pagate entro 10 giorni"),
         "select TESTO from Richiami where RIF=#", "Pagate entro 10 giorni",
         "update Richiami set TERMINE=30 where RIF=#", "select TERMINE from Richiami where RIF=#",
         "30", "update Richiami set TESTO='Pagate subito' where RIF=#", "Pagate subito",
         "Testo richiamo"},
        {"article",
         [&serial] {
             Articolo a;
             a.CODICE = wxString::Format(L"A%ld", ++serial);
             a.ARTICOLO = L"Vite";
             a.UM = L"pz";
             a.DTVAL = wxDateTime(1, wxDateTime::Mar, 2026);
             return InsertArticle(a);
         },
         [](wxFrame* f, long key, kobtest::ModalAnswers& answers, const Answers& then) {
             for (const auto& answer : then) answers.Push(answer);
             auto* page = new MagPanel(f, 4, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
             page->UpdateList();
             SelectGridLine(page, 5999, key);
             wxCommandEvent ev(wxEVT_BUTTON, 6007);
             page->GetEventHandler()->ProcessEvent(ev);
             page->Destroy();
         },
         "update Magazzino set UM=NULL where RIF=#", Typed(6006, "kg"),
         "select UM from Magazzino where RIF=#", "kg", Typed(6005, "Vite mia"),
         "select ARTICOLO from Magazzino where RIF=#", "Vite mia",
         "update Magazzino set QTA=40 where RIF=#", "select QTA from Magazzino where RIF=#", "40",
         "update Magazzino set ARTICOLO='Vite altra' where RIF=#", "Vite altra",
         "Descrizione articolo"},
        {"filter", [] { return InsertDocFilter(L"Acquisti", 0); },
         Listed([](wxFrame* f) { return new CDlgFiltri(f); }, 6001),
         "update Filtri set NOME=NULL where RIF=#", Typed(5999, "Acquisti"),
         "select NOME from Filtri where RIF=#", "Acquisti", Typed(5999, "Acquisti esteri"),
         "select NOME from Filtri where RIF=#", "Acquisti esteri",
         "update Filtri set RIFDEF=7 where RIF=#", "select RIFDEF from Filtri where RIF=#", "7",
         "update Filtri set NOME='Acquisti altri' where RIF=#", "Acquisti altri", "Nome"},
        {"payment term", [] { return InsertTipoPag(L"Netto 30", 30); },
         Listed([](wxFrame* f) { return new CDlgPag(f); }, 6001),
         "update TipoPag set TERMINE=NULL where RIF=#", Whole(6000, 30),
         "select TERMINE from TipoPag where RIF=#", "30", Typed(5999, "Netto trenta"),
         "select DICITURA from TipoPag where RIF=#", "Netto trenta",
         "update TipoPag set TERMINE=45 where RIF=#", "select TERMINE from TipoPag where RIF=#",
         "45", "update TipoPag set DICITURA='Trenta giorni' where RIF=#", "Trenta giorni",
         "Descrizione"},
        {"article group", [] { return InsertGroup(L"Bulloni"); },
         Listed([](wxFrame* f) { return new CDlgMagazzino(f); }, 6014, 6012),
         "update Gruppi set CATEGORIA=NULL where RIF=#", Typed(5999, "Bulloni"),
         "select CATEGORIA from Gruppi where RIF=#", "Bulloni", Typed(5999, "Bulloni inox"),
         "select CATEGORIA from Gruppi where RIF=#", "Bulloni inox", nullptr, nullptr, nullptr,
         "update Gruppi set CATEGORIA='Bulloni zincati' where RIF=#", "Bulloni zincati", "Nome"},
        {"payment registration",
         [] {
             return std::stol(Scalar(m_pSQL,
                                     "insert into CNT_001 (RIFCNT,NKOB,NCLIENTE,DATA,OPERAZIONE,"
                                     "NIVA,VALUTA,IVA,IMPORTO,TMOV,NSIVA) values (1,1,1,"
                                     "'2024-04-01','Bonifico','',0,0,4000,false,true) "
                                     "returning RIF"));
         },
         [](wxFrame* f, long key, kobtest::ModalAnswers& answers, const Answers& then) {
             CDlgPagReg payments(f);
             payments.RIF = 1;
             payments.NKOB = 1;
             ModifyInside(
                 answers, &payments, [key](wxDialog* d) { SelectGridLine(d, 5999, key); }, 6001,
                 then);
         },
         "update CNT_001 set OPERAZIONE=NULL where RIF=#", Typed(6001, "Bonifico"),
         "select OPERAZIONE from CNT_001 where RIF=#", "Bonifico", Decimal(6002, 5100),
         "select IMPORTO from CNT_001 where RIF=#", "5100",
         "update CNT_001 set OPERAZIONE='Bonifico corretto dalla contabilita' where RIF=#",
         "select OPERAZIONE from CNT_001 where RIF=#", "Bonifico corretto dalla contabilita",
         "update CNT_001 set IMPORTO=5000 where RIF=#", "5000", "Importo"},
        {"reminder",
         [] {
             return std::stol(Scalar(m_pSQL,
                                     "insert into RIC_001 (NKOB,NUMERO,DATA,TERMINE) values "
                                     "(1,1,'2017-06-01',10) returning RIF"));
         },
         [](wxFrame* f, long key, kobtest::ModalAnswers& answers, const Answers& then) {
             CDlgProprieta properties(f);
             properties.m_nDoc = 1;
             properties.m_nRif = 1;
             ModifyInside(
                 answers, &properties,
                 [key](wxDialog* d) {
                     auto* list = Field<wxListCtrl>(d, ID_PROP_RICHIAMI);
                     const long item = list->FindItem(-1, static_cast<wxUIntPtr>(key));
                     ASSERT_GE(item, 0);
                     list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                 },
                 ID_PROP_MODIFICA, then);
         },
         "update RIC_001 set TERMINE=NULL where RIF=#", Spin(ID_PROPRIC_TERMINE, 20),
         "select TERMINE from RIC_001 where RIF=#", "20", Spin(ID_PROPRIC_NUMERO, 2),
         "select NUMERO||' '||DATA||' '||TERMINE from RIC_001 where RIF=#", "2 2017-06-01 30",
         "update RIC_001 set TERMINE=30 where RIF=#",
         "select NUMERO||' '||DATA||' '||TERMINE from RIC_001 where RIF=#", "2 2017-06-01 30",
         "update RIC_001 set NUMERO=3 where RIF=#", "3 2017-06-01 10", "Richiamo N\u00b0"},
        {"filter members",
         [] {
             const long f = InsertDocFilter(L"Membri", 0);
             Exec(m_pSQL, WithKey("update Documenti set FILTRO=# where DICITURA='Tipo membro'", f));
             return f;
         },
         Listed([](wxFrame* f) { return new CDlgFiltri(f); }, 6001),
         "update Documenti set FILTRO=NULL where DICITURA='Tipo nullo'", Member("Tipo nullo", true),
         "select FILTRO=# from Documenti where DICITURA='Tipo nullo'", "t",
         Member("Tipo membro", false),
         "select case FILTRO when # then 'dentro' when 0 then 'fuori' else 'altrove' end "
         "from Documenti where DICITURA='Tipo membro'",
         "fuori", "update Documenti set FILTRO=# where DICITURA='Tipo aggiunto'",
         "select FILTRO=# from Documenti where DICITURA='Tipo aggiunto'", "t",
         "update Documenti set FILTRO=#+1000 where DICITURA='Tipo membro'", "altrove", nullptr},
    };

    // The rows the old version left, then its shape, then the program's upgrade.
    std::vector<long> stored;
    for (const Case& c : cases) {
        stored.push_back(c.make());
        ASSERT_GT(stored.back(), 0) << c.what;
        if (c.emptied) Exec(m_pSQL, WithKey(c.emptied, stored.back()));
    }
    kobtest::ShapeAsVersion69(m_pSQL);
    StrictPrompt upgrade;
    ASSERT_TRUE(CDBConfig::InitializeDB(m_pSQL, upgrade));
    ASSERT_EQ(Scalar(m_pSQL, "select IDVER from Indici"), "71");
    ASSERT_EQ(Scalar(m_pSQL, "select count(*) from Clienti where QRIBAN is null"), "2");
    editor = new KobPanel(frame.get(), 1);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Opens the row key, lets another workstation run other meanwhile (when given), lets the
        // user change the fields and confirm; a message that follows is answered and, when the
        // dialog is still open after it, the dialog is cancelled. The messages shown come back.
        auto modify = [&](long key, const char* other, const Edit& change) {
            kobtest::ModalAnswers answers;
            bool openAfterMessage = false;
            auto edit = [&](wxDialog* d) {
                if (other) {
                    void* elsewhere = db.Connect();
                    Exec(elsewhere, WithKey(other, key));
                    CSqlVox::Close(elsewhere);
                }
                change(d);
                kobtest::Steps(d, {kobtest::Press(d, wxID_OK), [&, d] {
                                       openAfterMessage = d->IsModal();
                                       if (openAfterMessage) d->EndModal(wxID_CANCEL);
                                   }});
                return static_cast<int>(wxID_NONE);
            };
            c.open(frame.get(), key, answers,
                   {edit, [](wxDialog*) { return static_cast<int>(wxID_OK); }});
            std::vector<wxString> messages;
            for (const kobtest::SeenDialog& seen : answers.Seen())
                if (!seen.message.empty()) messages.push_back(seen.message);
            EXPECT_EQ(openAfterMessage, !messages.empty());
            return messages;
        };
        auto value = [&](const char* query, long key) {
            return Scalar(m_pSQL, WithKey(query, key));
        };

        // A field the old version left NULL, filled in.
        EXPECT_EQ(modify(stored[i], nullptr, c.fill), std::vector<wxString>());
        EXPECT_EQ(value(c.filledQuery, stored[i]), c.filled);

        // Both change the same field: the other's value stays, the user is told which field.
        long key = c.make();
        const std::vector<wxString> told = modify(key, c.same, c.edit);
        if (c.label)
            EXPECT_EQ(told, std::vector<wxString>{KOB_ROW_CHANGED + wxString::FromUTF8(c.label) +
                                                  wxS(".")});
        else
            EXPECT_TRUE(told.empty());
        EXPECT_EQ(value(c.editQuery, key), c.sameValue);

        // The other changes another field: both changes stay.
        if (!c.other) continue;
        key = c.make();
        EXPECT_EQ(modify(key, c.other, c.edit), std::vector<wxString>());
        EXPECT_EQ(value(c.otherQuery, key), c.otherValue);
        EXPECT_EQ(value(c.editQuery, key), c.edited);
    }
    m_pSQL = kobtest::Db().Handle();
}

}  // namespace
