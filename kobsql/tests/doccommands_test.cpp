// The main window's document commands end to end on real documents of a scratch database: new,
// open, open by number or reference, save and delete on the editor and the letterhead-sheet
// pages with the one unsaved-changes question; properties on the editor and on a listed
// document; an article inserted from the warehouse page.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/print.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archive.h"
#include "cedpanel.h"
#include "cntpanel.h"
#include "dbconfig.h"
#include "dblogin.h"
#include "dlgallegati.h"
#include "dlgapri.h"
#include "dlgapririf.h"
#include "dlgclicerca.h"
#include "dlgdettagli.h"
#include "dlgprop.h"
#include "docdelete.h"
#include "docpanel.h"
#include "docseed.h"
#include "docstore.h"
#include "fogpanel.h"
#include "framesteps.h"
#include "kobids.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "pageinput.h"
#include "printcmd.h"
#include "ricpanel.h"
#include "riepanel.h"
#include "schemaprompt.h"
#include "secretstore.h"
#include "sheetstore.h"
#include "sqlvox.h"
#include "stapanel.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "wxkobsqlmain.h"

using docseed::Count;
using docseed::Doc;

namespace {

const wchar_t kSaveQuestion[] =
    L"Attenzione il documento corrente \u00e9 stato modificato!\nVolete salvare le modifiche ora?";
const wchar_t kOpenFailed[] = L"Il documento non esiste oppure non \u00e9 possibile aprirlo!";

template <class T>
T* Find(wxWindow* w, int id) {
    T* found = dynamic_cast<T*>(w->FindWindow(id));
    EXPECT_NE(found, nullptr) << "control " << id;
    return found;
}

void Click(wxWindow* dlg, int id) {
    wxWindow* w = dlg->FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
}

// Steps run inside the dialog's modal loop; it is ended afterwards if still open.
void Inside(kobtest::ModalAnswers& answers, std::function<void(wxDialog*)> steps) {
    answers.Push([steps](wxDialog* d) {
        d->CallAfter([d, steps] {
            steps(d);
            if (d->IsModal()) d->EndModal(wxID_ABORT);
        });
        return wxID_NONE;
    });
}

// Two types, an invoice 01.00001A with a payment, a reminder and an attachment, and an invoice
// 01.00001B; one letterhead sheet 2A.
class DocCommands : public ::testing::Test {
protected:
    void SetUp() override {
        kobtest::ResetConfig();
        db = std::make_unique<kobtest::ScratchDatabase>("doccmd");
        m_pSQL = db->Handle();
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(m_pSQL, prompt));
        docseed::MakeType(m_pSQL, 1, 1, "Fattura");
        docseed::MakeType(m_pSQL, 2, 2, "Nota");
        Doc d = docseed::DocNo(26);
        d.pagrif = "'000000000000000000100000267'";
        d.pagcnt = "010001231";
        d.termine = 30;
        docseed::MakeDoc(m_pSQL, 1, d);
        d = docseed::DocNo(27);
        d.cliente = "Bianchi";
        docseed::MakeDoc(m_pSQL, 1, d);
        kobtest::Exec(m_pSQL, "insert into CNT_001 (NKOB,IMPORTO) values (26,50)");
        kobtest::Exec(m_pSQL,
                      "insert into RIC_001 (NKOB,NUMERO,DATA,TERMINE) values "
                      "(26,1,'2024-04-01',10)");
        kobtest::Exec(m_pSQL, "insert into ALL_001 (NKOB,TIPO) values (26,0)");
        kobtest::Exec(m_pSQL,
                      "insert into Fogli (NKOB,CLIENTE,INFO,DATA) values "
                      "(42,'Verdi','Lettera','2024-05-06')");
        kobtest::Config()->Write("/Settings/DF_DOC", 1L);
        kobtest::Config()->Write("/Settings/DT_AVV", 0L);
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        kobtest::Yield();
    }
    void TearDown() override {
        if (frame) {
            frame->m_pKobPanel->m_bModified = false;
            frame->m_pFogPanel->m_bModified = false;
            frame->Destroy();
        }
        kobtest::Yield();
        m_pSQL = nullptr;
        db.reset();
    }

    void ShowPage(int page) { framesteps::ShowPage(frame.get(), page); }
    void Command(int id) { framesteps::Command(frame.get(), id); }
    // Opens the document through the open-by-number command, answering its dialog and then the
    // dialogs that follow with the results given.
    void OpenByNumber(const wxString& text, std::initializer_list<int> then = {},
                      bool reference = false) {
        Inside(answers, [text, reference](wxDialog* d) {
            if (reference) {
                Find<wxRadioButton>(d, ID_APRIRIF_RIFERIMENTO)->SetValue(true);
            }
            Find<wxTextCtrl>(d, ID_APRIRIF_TESTO)->ChangeValue(text);
            Click(d, wxID_OK);
        });
        for (int result : then) answers.PushResult(result);
        Command(ID_APRI_RIF);
    }
    KobPanel* Editor() { return frame->m_pKobPanel; }
    FogPanel* Sheet() { return frame->m_pFogPanel; }
    void* H() { return db->Handle(); }
    // The documents page's list (grid 6012, line parameter the document's number) on type 1,
    // filled by hand with the documents nkobs as if the page had listed them; null when missing.
    OVGrid* ListedDocuments(std::initializer_list<long> nkobs) {
        ShowPage(PAGE_DOCUMENTI);
        frame->m_pDocPanel->RIF = 1;
        frame->m_pDocPanel->TABELLA = "DOC_001";
        auto* list = dynamic_cast<OVGrid*>(frame->m_pDocPanel->FindWindow(6012));
        if (!list) return nullptr;
        while (list->DeleteLine(0)) {
        }
        for (long nkob : nkobs) list->SetLineParam(list->InsertLine(-1), nkob);
        return list;
    }

    // Another database set up as the program does, with its own type 1 "Fattura" and its own
    // invoice 01.00001A, of "Altro SA", about "Loro".
    static std::unique_ptr<kobtest::ScratchDatabase> OtherDatabase() {
        auto other = std::make_unique<kobtest::ScratchDatabase>("docother");
        DeclinePrompt prompt;
        EXPECT_TRUE(CDBConfig::InitializeDB(other->Handle(), prompt));
        docseed::MakeType(other->Handle(), 1, 1, "Fattura");
        Doc theirs = docseed::DocNo(26);
        theirs.cliente = "Altro SA";
        theirs.concerne = "Loro";
        docseed::MakeDoc(other->Handle(), 1, theirs);
        return other;
    }
    // OtherDatabase with a type 3 "Preventivo" besides its "Fattura" and a payment term 4
    // "60 giorni" of 60 days: types and terms the first database does not have.
    static std::unique_ptr<kobtest::ScratchDatabase> OtherDatabaseWithOwnLists() {
        auto other = OtherDatabase();
        docseed::MakeType(other->Handle(), 3, 3, "Preventivo");
        kobtest::Exec(other->Handle(),
                      "insert into TipoPag (RIF,DICITURA,TERMINE) values (4,'60 giorni',60)");
        return other;
    }
    // "Ripristina connessione SQL" with the stored login leading to database other: connected
    // without a question, told with the usual message. m_pSQL is then a connection to it.
    void ReconnectTo(const kobtest::ScratchDatabase& other) {
        framesteps::ReconnectTo(frame.get(), answers, other);
    }

    // The customer chosen for the editor's document, as the customer commands do it.
    void TakeCustomer(long ncliente, const wxString& name) {
        Editor()->m_Data.NCLIENTE = ncliente;
        Editor()->m_Data.CLIENTE = name;
        Editor()->UpdateData(true);
        Editor()->m_bModified = true;
    }
    // The item text picked in one of the editor's choices, as the user does it.
    void Choose(int id, const wxString& text) { kobtest::Choose(Editor(), id, text); }
    // The items of one of the editor's choices.
    std::vector<wxString> Items(int id) {
        std::vector<wxString> items;
        if (auto* choice = Find<wxChoice>(Editor(), id)) {
            for (unsigned int i = 0; i < choice->GetCount(); ++i)
                items.push_back(choice->GetString(i));
        }
        return items;
    }

    std::unique_ptr<kobtest::ScratchDatabase> db;
    wxWeakRef<wxKobSQLFrame> frame;
    kobtest::ModalAnswers answers;
};

TEST_F(DocCommands, OpenDialogOpensThePickedDocumentInTheEditor) {
    Inside(answers, [](wxDialog* d) {
        auto* list = Find<wxListCtrl>(d, ID_APRI_LISTA);
        // The period of the dialog is this month: show every date.
        wxCommandEvent off(wxEVT_CHECKBOX, ID_APRI_CHKDATA);
        dynamic_cast<wxCheckBox*>(d->FindWindow(ID_APRI_CHKDATA))->SetValue(false);
        off.SetEventObject(d->FindWindow(ID_APRI_CHKDATA));
        d->FindWindow(ID_APRI_CHKDATA)->GetEventHandler()->ProcessEvent(off);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(1, 1), "01.00001A");
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(d, ID_APRI_CONFERMA);
    });
    Command(ID_APRI);
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);
    EXPECT_EQ(Editor()->m_Data.RIF, 1);
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_EQ(frame->GetTitle(), wxString(L"Brenvik - Fattura N\u00b0 01.00001A"));
    EXPECT_EQ(answers.Seen().size(), 1u);

    // Cancelled: nothing changes.
    answers.Clear();
    answers.PushResult(wxID_CANCEL);
    Command(ID_APRI);
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);

    // A document gone meanwhile: told, and the editor holds a new document, not a mixture.
    answers.Clear();
    answers.Push([](wxDialog* d) {
        auto* open = dynamic_cast<CDlgApri*>(d);
        if (!open) return wxID_CANCEL;
        open->m_nDoc = 99;
        return wxID_OK;
    });
    Command(ID_APRI);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, kOpenFailed);
    EXPECT_EQ(Editor()->m_Data.NKOB, 0);
    EXPECT_TRUE(Editor()->m_Data.CLIENTE.empty());
    EXPECT_FALSE(Editor()->m_bModified);
}

TEST_F(DocCommands, UnsavedChangesQuestionServesOpenAndSaves) {
    OpenByNumber("1.1A");
    ASSERT_EQ(Editor()->m_Data.NKOB, 26);
    Editor()->m_Data.COMUNICA = "Cambiata";
    Editor()->m_bModified = true;

    // Cancel: the command ends, the document stays open and modified.
    answers.Clear();
    OpenByNumber("1.1B", {wxID_CANCEL});
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);
    EXPECT_TRUE(Editor()->m_bModified);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, kSaveQuestion);
    EXPECT_EQ(answers.Seen()[1].style & (wxYES_NO | wxCANCEL | wxICON_QUESTION),
              wxYES_NO | wxCANCEL | wxICON_QUESTION);

    // Yes: saved first, then the other document is opened.
    answers.Clear();
    OpenByNumber("1.1B", {wxID_YES});
    EXPECT_EQ(Editor()->m_Data.NKOB, 27);
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_EQ(kobtest::Scalar(H(), "select COMUNICA from DOC_001 where NKOB=26"), "Cambiata");

    // No: the changes are dropped.
    Editor()->m_Data.COMUNICA = "Persa";
    Editor()->m_bModified = true;
    answers.Clear();
    OpenByNumber("01.00001A", {wxID_NO});
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);
    EXPECT_EQ(Count(H(), "DOC_001 where COMUNICA='Persa'"), 0);
}

TEST_F(DocCommands, SameQuestionOnTheSheetPageWithAFailedSave) {
    ShowPage(PAGE_FOGLIO);
    Sheet()->m_bModified = true;
    OpenByNumber("2A", {wxID_YES});  // the sheet cannot be saved: told, nothing opened
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_EQ(answers.Seen()[1].message, kSaveQuestion);
    EXPECT_EQ(answers.Seen()[2].message, "Impossibile salvare il documento!");
    EXPECT_EQ(Sheet()->m_Data.NKOB, 0);
    EXPECT_TRUE(Sheet()->m_bModified);

    answers.Clear();
    OpenByNumber("2a", {wxID_NO});
    EXPECT_EQ(Sheet()->m_Data.NKOB, 42);
    EXPECT_EQ(Sheet()->m_Data.CLIENTE, "Verdi");
    EXPECT_TRUE(Sheet()->m_Data.DATA.IsSameDate(wxDateTime(6, wxDateTime::May, 2024)));
    EXPECT_FALSE(Sheet()->m_bModified);
    EXPECT_EQ(frame->GetTitle(), wxString(L"Brenvik - Foglio N\u00b0 00002A"));

    // A sheet that does not exist: told, and the page holds a new sheet.
    answers.Clear();
    OpenByNumber("2B");
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, kOpenFailed);
    EXPECT_EQ(Sheet()->m_Data.NKOB, 0);
    EXPECT_TRUE(Sheet()->m_Data.CLIENTE.empty());
    EXPECT_EQ(frame->GetTitle(), "Brenvik - Foglio non salvato");

    // New on the sheet page asks the same question.
    Sheet()->m_bModified = true;
    answers.Clear();
    answers.PushResult(wxID_CANCEL);
    Command(ID_NUOVO);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, kSaveQuestion);
    EXPECT_TRUE(Sheet()->m_bModified);
}

TEST_F(DocCommands, OpenByReferenceOfSeveralDocumentsOffersTheChoice) {
    kobtest::Exec(H(), "update DOC_001 set PAGRIF='100000267' where NKOB=27");
    Inside(answers, [](wxDialog* d) {
        Find<wxRadioButton>(d, ID_APRIRIF_RIFERIMENTO)->SetValue(true);
        Find<wxTextCtrl>(d, ID_APRIRIF_TESTO)->ChangeValue("100000267");
        Click(d, wxID_OK);
    });
    Inside(answers, [](wxDialog* ls) {
        auto* list = Find<wxListCtrl>(ls, ID_APRIRIF_TESTO);
        ASSERT_EQ(list->GetItemCount(), 2);
        const long item = list->FindItem(-1, "Bianchi");
        list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(ls, wxID_OK);
    });
    Command(ID_APRI_RIF);
    EXPECT_EQ(Editor()->m_Data.NKOB, 27);
    EXPECT_EQ(answers.Seen()[1].className, "CDlgApriRifLs");
}

TEST_F(DocCommands, SaveWritesOnlyAModifiedDocument) {
    OpenByNumber("1.1A");
    kobtest::Exec(H(), "update DOC_001 set STATO=3 where NKOB=26");
    frame->SetTitle("x");
    answers.Clear();
    Command(ID_SALVA);
    EXPECT_EQ(kobtest::Scalar(H(), "select STATO from DOC_001 where NKOB=26"), "3");
    EXPECT_EQ(frame->GetTitle(), "x");
    EXPECT_TRUE(answers.Seen().empty());

    Editor()->m_Data.COMUNICA = "salvata";
    Editor()->m_bModified = true;
    Command(ID_SALVA);
    EXPECT_EQ(kobtest::Scalar(H(), "select COMUNICA from DOC_001 where NKOB=26"), "salvata");
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_EQ(frame->GetTitle(), wxString(L"Brenvik - Fattura N\u00b0 01.00001A"));

    // A save that fails is told and the document stays modified.
    kobtest::Exec(H(), "alter table DOC_001 rename to DOC_901");
    Editor()->m_bModified = true;
    Command(ID_SALVA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    // The usual first line, then the server's own words.
    EXPECT_TRUE(answers.Seen()[0].message.StartsWith("Impossibile salvare il documento!\n"));
    EXPECT_NE(answers.Seen()[0].message.Find("doc_001"), wxNOT_FOUND) << answers.Seen()[0].message;
    EXPECT_TRUE(Editor()->m_bModified);
    kobtest::Exec(H(), "alter table DOC_901 rename to DOC_001");

    // Pages without a document of their own: nothing.
    Editor()->m_bModified = true;
    answers.Clear();
    for (int page : {PAGE_RICHIAMI, PAGE_CEDOLE}) {
        ShowPage(page);
        Command(ID_SALVA);
    }
    EXPECT_TRUE(Editor()->m_bModified);
    EXPECT_TRUE(answers.Seen().empty());
}

// Another workstation (or the documents page) changes the properties of the document open in
// the editor; the editor's save keeps them and writes what the editor changed.
TEST_F(DocCommands, EditorSaveKeepsThePropertiesStoredMeanwhile) {
    OpenByNumber("1.1A");
    void* other = db->Connect();
    kobtest::Exec(other,
                  "update DOC_001 set STATO=2,COMUNICA='Da fuori',TERMINE=45,PRINTER=true,"
                  "DATAPRN='2026-02-03',PAGCNT='010009999' where NKOB=26");
    CSqlVox::Close(other);
    Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE)->SetValue("Dall'editor");
    ASSERT_TRUE(Editor()->m_bModified);
    answers.Clear();
    Command(ID_SALVA);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_EQ(kobtest::Scalar(H(),
                              "select STATO||'|'||COMUNICA||'|'||TERMINE||'|'||PRINTER||'|'||"
                              "DATAPRN||'|'||PAGCNT||'|'||CONCERNE from DOC_001 where NKOB=26"),
              "2|Da fuori|45|true|2026-02-03|010009999|Dall'editor");
    EXPECT_EQ(Editor()->m_Data.STATO, 2);
    EXPECT_EQ(Editor()->m_Data.TERMINE, 45);
}

// With the connection lost, the type list cannot be read: the open document keeps its number
// and type. The save says why and how to reconnect; after reconnecting it updates the same
// document instead of making a second one.
TEST_F(DocCommands, LostConnectionKeepsTheOpenDocumentAndTheSaveSaysWhy) {
    void* own = db->Connect();
    m_pSQL = own;
    OpenByNumber("1.1A");
    Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE)->SetValue("Non perdere");
    const wxString title = frame->GetTitle();
    kobtest::Exec(H(), "select pg_terminate_backend(" +
                           kobtest::Scalar(own, "select pg_backend_pid()") + ",10000)");

    answers.Clear();
    Command(ID_FILTRO);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen()[0].message.StartsWith(KOB_DB_ERROR));
    EXPECT_NE(answers.Seen()[0].message.Find(L"Ripristina connessione SQL"), wxNOT_FOUND);
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);
    EXPECT_EQ(Editor()->m_Data.RIF, 1);
    EXPECT_EQ(Find<CTextLabel>(Editor(), ID_KOB_NUMERO)->GetLabel(), "01.00001A");
    auto* types = Find<wxChoice>(Editor(), ID_KOB_TIPO);
    ASSERT_EQ(types->GetCount(), 1u);
    EXPECT_EQ(types->GetString(0), "Fattura");
    EXPECT_TRUE(Editor()->m_bModified);
    EXPECT_EQ(frame->GetTitle(), title);

    answers.Clear();
    Command(ID_SALVA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    const wxString& message = answers.Seen()[0].message;
    EXPECT_TRUE(message.StartsWith("Impossibile salvare il documento!\n\n")) << message;
    // Between the first line and the advice: the reason the client library gave.
    const int note = message.Find(L"La connessione al database");
    EXPECT_GT(note, static_cast<int>(wxString("Impossibile salvare il documento!\n\n").length()))
        << message;
    EXPECT_NE(message.Find(L"Ripristina connessione SQL"), wxNOT_FOUND) << message;
    EXPECT_TRUE(Editor()->m_bModified);

    // Connected again: the same document is updated, no second one appears.
    m_pSQL = db->Connect();
    answers.Clear();
    Command(ID_SALVA);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_EQ(Count(H(), "DOC_001"), 2);
    EXPECT_EQ(kobtest::Scalar(H(), "select CONCERNE from DOC_001 where NKOB=26"), "Non perdere");
    CSqlVox::Close(own);
    CSqlVox::Close(m_pSQL);
    m_pSQL = H();
}

// "Ripristina connessione SQL" reaching another database, which has its own document 01.00001A:
// the unsaved changes of the open document stay, but are never saved onto that document; a
// sheet without changes starts afresh.
TEST_F(DocCommands, ReconnectToAnotherDatabaseNeverSavesOverItsDocument) {
    const auto other = OtherDatabase();
    kobtest::ScratchDatabase& otherDb = *other;

    m_pSQL = db->Connect();  // the reconnection closes it
    ShowPage(PAGE_FOGLIO);
    OpenByNumber("2A");
    ASSERT_EQ(Sheet()->m_Data.NKOB, 42);
    ShowPage(PAGE_EDITOR);
    OpenByNumber("1.1A");
    Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE)->SetValue("Nostro");

    ReconnectTo(otherDb);
    EXPECT_EQ(Sheet()->m_Data.NKOB, 0);
    EXPECT_TRUE(Editor()->IsFromOtherDatabase());
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);
    EXPECT_TRUE(Editor()->m_bModified);

    answers.Clear();
    Command(ID_SALVA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen()[0].message.StartsWith("Impossibile salvare il documento!\n\n"));
    EXPECT_NE(answers.Seen()[0].message.Find(L"altro database"), wxNOT_FOUND);
    EXPECT_TRUE(Editor()->m_bModified);
    EXPECT_EQ(Editor()->WriteDocumentPrn(), DbWrite::Failed);
    // Nor is their document deleted under the open one's number.
    answers.Clear();
    answers.PushResult(wxID_YES);
    Command(ID_CANCELLA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_NE(answers.Seen()[0].message.Find(L"altro database"), wxNOT_FOUND);
    EXPECT_EQ(Count(otherDb.Handle(), "DOC_001 where NKOB=26"), 1);
    EXPECT_EQ(
        kobtest::Scalar(otherDb.Handle(),
                        "select CLIENTE||'|'||CONCERNE||'|'||PRINTER from DOC_001 where NKOB=26"),
        "Altro SA|Loro|false");
    EXPECT_EQ(kobtest::Scalar(H(), "select CONCERNE from DOC_001 where NKOB=26"), "");
    // Nor are their reminders or attachments shown for it.
    for (int command : {ID_PROPRIETA, ID_ALLEGATI}) {
        answers.Clear();
        Command(command);
        ASSERT_EQ(answers.Seen().size(), 1u) << command;
        EXPECT_NE(answers.Seen()[0].message.Find(L"altro database"), wxNOT_FOUND) << command;
    }
    CSqlVox::Close(m_pSQL);
    m_pSQL = H();
}

// A new invoice for customer 1290 begun on one database; "Ripristina connessione SQL" reaches
// another, where 1290 is someone else and the types and payment terms are others: the editor
// offers that database's types and terms, keeps what was typed for the user to copy, and the save
// is refused, filing nothing there; nor is a type or payment term of that database taken.
TEST_F(DocCommands, ANewDocumentBegunOnTheOldDatabaseIsNeverSavedIntoTheNewOne) {
    const auto other = OtherDatabaseWithOwnLists();
    void* theirs = other->Handle();
    m_pSQL = db->Connect();  // the reconnection closes it
    ShowPage(PAGE_EDITOR);
    Command(ID_NUOVO);
    ASSERT_EQ(Editor()->m_Data.RIF, 1);
    TakeCustomer(1290, "Hofer Haustechnik AG");
    Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE)->SetValue("Impianto di riscaldamento");

    ReconnectTo(*other);
    EXPECT_EQ(Items(ID_KOB_TIPO), (std::vector<wxString>{"Fattura", "Preventivo"}));
    // Their "Fattura" has the number of ours, but is not the invoice's type.
    EXPECT_EQ(Find<wxChoice>(Editor(), ID_KOB_TIPO)->GetSelection(), wxNOT_FOUND);
    const std::vector<wxString> terms = Items(ID_KOB_PAGAMENTO);
    EXPECT_NE(std::find(terms.begin(), terms.end(), "60 giorni"), terms.end());
    EXPECT_TRUE(Editor()->IsFromOtherDatabase());

    answers.Clear();
    Command(ID_SALVA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    const wxString& told = answers.Seen()[0].message;
    EXPECT_TRUE(told.StartsWith("Impossibile salvare il documento!\n\n")) << told;
    EXPECT_NE(told.Find(L"altro database"), wxNOT_FOUND) << told;
    EXPECT_EQ(Count(theirs, "DOC_001"), 1);
    EXPECT_EQ(Count(theirs, "DOC_003"), 0);
    EXPECT_TRUE(Editor()->m_bModified);
    EXPECT_EQ(Editor()->m_Data.NKOB, 0);
    EXPECT_EQ(Editor()->m_Data.NCLIENTE, 1290);
    EXPECT_EQ(Find<CTextLabel>(Editor(), ID_KOB_CLIENTE)->GetLabel(), "Hofer Haustechnik AG");
    EXPECT_EQ(Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE)->GetValue(), "Impianto di riscaldamento");

    // Nor does it take a type or a payment term of that database: both choices are refused and
    // show what the document holds.
    const long termine = Editor()->m_Data.TERMINE;
    const wxString tipopag = Editor()->m_Data.TIPOPAG;
    answers.Clear();
    Choose(ID_KOB_TIPO, "Preventivo");
    Choose(ID_KOB_PAGAMENTO, "60 giorni");
    ASSERT_EQ(answers.Seen().size(), 2u);
    for (const kobtest::SeenDialog& seen : answers.Seen()) {
        EXPECT_EQ(seen.message, KOB_OTHER_DATABASE);
    }
    EXPECT_EQ(Editor()->m_Data.RIF, 0);
    EXPECT_EQ(Find<wxChoice>(Editor(), ID_KOB_TIPO)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(Editor()->m_Data.TERMINE, termine);
    EXPECT_EQ(Editor()->m_Data.TIPOPAG, tipopag);
    EXPECT_EQ(Find<wxChoice>(Editor(), ID_KOB_PAGAMENTO)->GetStringSelection(), tipopag);
    CSqlVox::Close(m_pSQL);
    m_pSQL = H();
}

// A new document that holds nothing read from the old database goes on in the new one: one with
// only a typed subject keeps it, and one without changes starts afresh there; both take that
// database's types and are saved into it.
TEST_F(DocCommands, ANewDocumentHoldingNothingOfTheOldDatabaseIsSavedIntoTheNewOne) {
    const auto other = OtherDatabaseWithOwnLists();
    void* theirs = other->Handle();
    const std::vector<wxString> theirTypes{"Fattura", "Preventivo"};
    m_pSQL = db->Connect();  // the reconnections close it
    ShowPage(PAGE_EDITOR);

    // No default type: only the subject is typed before the reconnection.
    kobtest::Config()->Write("/Settings/DF_DOC", 0L);
    Command(ID_NUOVO);
    ASSERT_EQ(Editor()->m_Data.RIF, 0);
    Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE)->SetValue("Manutenzione annuale");
    ReconnectTo(*other);
    EXPECT_EQ(Items(ID_KOB_TIPO), theirTypes);
    Choose(ID_KOB_TIPO, "Preventivo");
    ASSERT_EQ(Editor()->m_Data.RIF, 3);
    Choose(ID_KOB_PAGAMENTO, "60 giorni");
    ASSERT_EQ(Editor()->m_Data.TERMINE, 60);
    TakeCustomer(1290, "Foletti Chiara");
    answers.Clear();
    Command(ID_SALVA);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_EQ(kobtest::Scalar(theirs, "select CLIENTE||'|'||CONCERNE from DOC_003"),
              "Foletti Chiara|Manutenzione annuale");

    // Back on the first database, a new document without changes; then on the other again,
    // with its default type and payment term.
    kobtest::Config()->Write("/Settings/DF_DOC", 1L);
    kobtest::Config()->Write("/Settings/DF_PAG", 4L);
    ReconnectTo(*db);
    EXPECT_EQ(Items(ID_KOB_TIPO), (std::vector<wxString>{"Fattura", "Nota"}));
    ReconnectTo(*other);
    EXPECT_EQ(Items(ID_KOB_TIPO), theirTypes);
    EXPECT_EQ(Editor()->m_Data.RIF, 1);
    EXPECT_EQ(Editor()->m_Data.TERMINE, 60);
    TakeCustomer(1290, "Foletti Chiara");
    answers.Clear();
    Command(ID_SALVA);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(Count(theirs, "DOC_001 where NCLIENTE=1290"), 1);
    CSqlVox::Close(m_pSQL);
    m_pSQL = H();
}

// The documents page on show while "Ripristina connessione SQL" reaches another database, whose
// invoice 01.00001A is another document with a payment of its own: the page lists that
// database's documents, no line is selected any more and the customer filter of the old one is
// gone, so payments, properties and attachments have no document to act on.
TEST_F(DocCommands, ReconnectToAnotherDatabaseRefillsTheDocumentsPage) {
    const auto other = OtherDatabase();
    kobtest::Exec(other->Handle(), "insert into CNT_001 (NKOB,IMPORTO) values (26,80)");
    m_pSQL = db->Connect();  // the reconnection closes it
    DocPanel* page = frame->m_pDocPanel;
    Find<wxCheckBox>(page, 5999)->SetValue(false);  // every date
    ShowPage(PAGE_DOCUMENTI);
    auto* list = Find<OVGrid>(page, 6012);
    auto customers = [list] {
        std::vector<wxString> names;
        for (int line = 0; line < list->GetLine(); ++line) names.push_back(list->GetValue(2, line));
        return names;
    };
    ASSERT_EQ(list->GetLine(), 2);
    EXPECT_NE(list->GetValue(2, 0), "Altro SA");
    list->SelectLine(0);
    Find<wxCheckBox>(page, 6002)->SetValue(true);
    page->NCLIENTE = 1;

    ReconnectTo(*other);
    EXPECT_EQ(customers(), std::vector<wxString>{"Altro SA"});
    EXPECT_EQ(list->GetSelectLine(), -1);
    EXPECT_EQ(page->NCLIENTE, 0);
    EXPECT_FALSE(Find<wxCheckBox>(page, 6002)->GetValue());
    for (int command : {ID_PAGAMENTO, ID_PROPRIETA, ID_ALLEGATI}) Command(command);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(kobtest::Scalar(other->Handle(), "select sum(IMPORTO) from CNT_001"), "80");
    CSqlVox::Close(m_pSQL);
    m_pSQL = H();
}

// The list pages not on show when the database changes keep none of the old database's lines
// or choices until they are shown, and then list the new database's rows; the filter selector
// lists the new database's filters at once.
TEST_F(DocCommands, ReconnectToAnotherDatabaseEmptiesThePagesNotOnShow) {
    const auto other = OtherDatabase();
    kobtest::Exec(other->Handle(), "insert into Filtri (RIF,NOME,RIFDEF) values (3,'Loro',1)");
    kobtest::Exec(H(),
                  "insert into Conti (RIF,CONTO,TIPO,IBAN) values (3,'Banca',0,"
                  "'CH9300762011623852957')");
    kobtest::Exec(H(), "insert into Cedole (RIF,CEDOLA) values (5,'QR-fattura')");
    kobtest::Config()->Write("/Settings/DF_CNT", 3L);
    m_pSQL = db->Connect();  // the reconnection closes it

    // A page shown on the first database: what fills it beyond showing, its lines and the
    // entries of its choices.
    struct Shown {
        int page;
        bool choices;
        std::function<void()> fill;
        std::function<int()> lines;
        std::function<int()> entries;
    };
    wxKobSQLFrame* f = frame.get();
    auto entries = [](wxWindow* page, int id) {
        return static_cast<int>(dynamic_cast<wxItemContainer*>(page->FindWindow(id))->GetCount());
    };
    auto grid = [](wxWindow* page, int id) { return dynamic_cast<OVGrid*>(page->FindWindow(id)); };
    // This database has no registrations, articles or statistics to list: a line as if listed.
    auto listed = [grid](wxWindow* page, int id) {
        return [grid, page, id] { grid(page, id)->InsertLine(-1); };
    };
    auto none = [] { return 0; };
    CedPanel* slips = f->m_pCedPanel;
    auto slipsOfMarch = [slips] {
        auto* listMode = Find<wxRadioButton>(slips, ID_CED_LISTMODE);
        listMode->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, ID_CED_LISTMODE);
        click.SetEventObject(listMode);
        slips->GetEventHandler()->ProcessEvent(click);
        kobtest::Pick(slips, ID_CED_FROM, wxDateTime(1, wxDateTime::Mar, 2024));
        kobtest::Pick(slips, ID_CED_TO, wxDateTime(31, wxDateTime::Mar, 2024));
    };
    const Shown pages[] = {
        {PAGE_CONTI, true, listed(f->m_pCntPanel, 6009),
         [=] { return grid(f->m_pCntPanel, 6009)->GetLine(); },
         [=] { return entries(f->m_pCntPanel, 6005); }},
        {PAGE_MAGAZZINO, false, listed(f->m_pMagPanel, 5999),
         [=] { return grid(f->m_pMagPanel, 5999)->GetLine(); }, none},
        {PAGE_STATISTICHE, true, listed(f->m_pStaPanel, 6005),
         [=] { return grid(f->m_pStaPanel, 6005)->GetLine(); },
         [=] { return entries(f->m_pStaPanel, 5999); }},
        {PAGE_RICHIAMI, true, [] {}, [=] { return int(f->m_pRicPanel->GetTree()->GetCount()); },
         [=] { return entries(f->m_pRicPanel, RicPanel::ID_TIPODOC); }},
        {PAGE_RIEPILOGO, false, [=] { f->m_pRiePanel->Grid(2)->InsertLine(-1); },
         [=] {
             int lines = 0;
             for (int list = 1; list <= 3; ++list) lines += f->m_pRiePanel->Grid(list)->GetLine();
             return lines;
         },
         none},
        {PAGE_CEDOLE, true, slipsOfMarch, [=] { return slips->GetList()->GetItemCount(); },
         [=] { return entries(slips, ID_CED_LAYOUT) + entries(slips, ID_CED_DOCTYPE); }},
    };
    for (const Shown& shown : pages) {
        ShowPage(shown.page);
        shown.fill();
        EXPECT_GT(shown.lines(), 0) << shown.page;
        if (shown.choices) {
            EXPECT_GT(shown.entries(), 0) << shown.page;
        }
    }
    ShowPage(PAGE_EDITOR);

    ReconnectTo(*other);
    for (const Shown& shown : pages) {
        EXPECT_EQ(shown.lines(), 0) << shown.page;
        EXPECT_EQ(shown.entries(), 0) << shown.page;
    }
    EXPECT_EQ(f->m_pCntPanel->RIFCNT, 0);
    EXPECT_EQ(f->m_pCedPanel->m_Data.RIF, 0);
    auto* filters = dynamic_cast<wxChoice*>(f->m_pToolBar->FindControl(ID_FILTRO_CHOICE));
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(filters->GetCount(), 1u);

    // Shown, the reminders page lists the overdue invoice of the database connected now.
    ShowPage(PAGE_RICHIAMI);
    wxTreeCtrl* tree = f->m_pRicPanel->GetTree();
    wxString labels;
    for (wxTreeItemId item = tree->GetRootItem(); item.IsOk();) {
        labels << tree->GetItemText(item) << "\n";
        wxTreeItemIdValue cookie;
        const wxTreeItemId child = tree->GetFirstChild(item, cookie);
        item = child.IsOk() ? child : wxTreeItemId();
    }
    EXPECT_NE(labels.Find("Altro SA"), wxNOT_FOUND) << labels;
    EXPECT_EQ(labels.Find("Rossi SA"), wxNOT_FOUND) << labels;
    CSqlVox::Close(m_pSQL);
    m_pSQL = H();
}

// Another workstation changes the texts of the open invoice; the editor changes only its payment
// term and colour mark and saves: the texts stay. Where both changed the same text, nothing is
// saved: the user is told, keeps the changes made here and may take the stored document instead.
// The editor's own saves never count as another workstation's.
TEST_F(DocCommands, EditorSavesOnlyItsOwnChangesAndNeverOverAnotherWorkstation) {
    OpenByNumber("1.1A");
    void* other = db->Connect();
    kobtest::Exec(other, "update DOC_001 set INFO='Da B',CONCERNE='Oggetto B' where NKOB=26");
    answers.Clear();
    Inside(answers, [](wxDialog* d) {
        Find<wxSpinCtrl>(d, ID_PROP_TERMINE)->SetValue(60);
        Find<wxBitmapComboBox>(d, ID_PROP_STATO)->SetSelection(2);
        Click(d, wxID_CANCEL);
    });
    Command(ID_PROPRIETA);
    ASSERT_TRUE(Editor()->m_bModified);
    Command(ID_SALVA);
    ASSERT_EQ(answers.Seen().size(), 1u);  // the properties only
    EXPECT_FALSE(Editor()->m_bModified);
    const std::string row =
        "select INFO||'|'||CONCERNE||'|'||TERMINE||'|'||STATO from DOC_001 "
        "where NKOB=26";
    EXPECT_EQ(kobtest::Scalar(H(), row), "Da B|Oggetto B|60|2");
    // The editor shows the document as stored.
    auto* concerne = Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE);
    EXPECT_EQ(concerne->GetValue(), "Oggetto B");
    EXPECT_EQ(Find<wxTextCtrl>(Editor(), ID_KOB_INFO)->GetValue(), "Da B");

    // Both change the subject.
    concerne->SetValue("Nostro");
    kobtest::Exec(other, "update DOC_001 set CONCERNE='Loro' where NKOB=26");
    answers.Clear();
    answers.PushResult(wxID_NO);
    Command(ID_SALVA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    const kobtest::SeenDialog& told = answers.Seen()[0];
    EXPECT_TRUE(told.message.StartsWith("Impossibile salvare il documento!\n\n")) << told.message;
    EXPECT_NE(told.message.Find(L"un'altra postazione"), wxNOT_FOUND) << told.message;
    EXPECT_NE(told.message.Find(L"Concerne"), wxNOT_FOUND) << told.message;
    EXPECT_NE(told.message.Find(L"Ricaricare il documento"), wxNOT_FOUND) << told.message;
    EXPECT_EQ(told.style & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
    EXPECT_EQ(kobtest::Scalar(H(), row), "Da B|Loro|60|2");
    EXPECT_TRUE(Editor()->m_bModified);
    EXPECT_EQ(concerne->GetValue(), "Nostro");
    EXPECT_EQ(Editor()->m_Data.CONCERNE, "Nostro");

    // Saved again and reloaded: the stored document, unmodified.
    answers.Clear();
    answers.PushResult(wxID_YES);
    Command(ID_SALVA);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_EQ(concerne->GetValue(), "Loro");
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);

    // Two saves in a row of this editor: the second finds its own first one, no conflict.
    answers.Clear();
    for (const char* text : {"Primo", "Secondo"}) {
        concerne->SetValue(text);
        Command(ID_SALVA);
        EXPECT_EQ(kobtest::Scalar(H(), "select CONCERNE from DOC_001 where NKOB=26"), text);
    }
    EXPECT_TRUE(answers.Seen().empty());
    CSqlVox::Close(other);
}

// Typing into the subject and then giving a command that shows the editor's record again or reads
// it: what was typed is taken first, stays in the field and is saved by the next save.
TEST_F(DocCommands, CommandsTakeWhatWasTypedBeforeShowingTheDocumentAgain) {
    const std::string customer = kobtest::Scalar(
        H(), "insert into Clienti (CLIENTE) values ('Verdi SA') returning NCLIENTE");
    OpenByNumber("1.1A");
    auto* concerne = Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE);
    struct Case {
        int command;
        std::function<void()> answer;  // the dialogs of the command
    };
    const Case cases[] = {
        {ID_FILTRO, [] {}},
        {ID_TIPO_DOCUMENTI, [this] { answers.PushResult(wxID_CANCEL); }},
        {ID_TIPO_PAGAMENTI, [this] { answers.PushResult(wxID_CANCEL); }},
        {ID_CERCA_CLIENTE,
         [this, customer] {
             answers.Push([customer](wxDialog* d) {
                 auto* search = dynamic_cast<CDlgCliCerca*>(d);
                 if (!search) return int(wxID_CANCEL);
                 search->NCLIENTE = std::stol(customer);
                 return 5100;
             });
         }},
        {ID_DETTAGLI, [this] { answers.PushResult(wxID_CANCEL); }},
        {ID_ANTEPRIMA, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const wxString typed = wxString::Format("Scritto prima di %d", c.command);
        concerne->SetValue(typed);
        answers.Clear();
        c.answer();
        Command(c.command);
        kobtest::Yield();
        EXPECT_EQ(concerne->GetValue(), typed);
        EXPECT_EQ(Editor()->m_Data.CONCERNE, typed);
        EXPECT_TRUE(Editor()->m_bModified);
        for (auto node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
            if (wxDynamicCast(node->GetData(), wxPreviewFrame)) node->GetData()->Destroy();
        }
        Command(ID_SALVA);
        EXPECT_EQ(kobtest::Scalar(H(), "select CONCERNE from DOC_001 where NKOB=26"),
                  std::string(typed.utf8_str()));
    }
    EXPECT_EQ(kobtest::Scalar(H(), "select CLIENTE from DOC_001 where NKOB=26"), "Verdi SA");
}

// After reconnecting to a database without the open document's type, the document-types command
// refreshes the type lists: the document of the other database is neither looked up there nor
// taken for one whose type is gone; it keeps its type, number and changes, and nothing is asked.
TEST_F(DocCommands, TheTypesOfAnotherDatabaseLeaveTheOpenDocumentAsItIs) {
    kobtest::ScratchDatabase otherDb("docnotype");
    {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(otherDb.Handle(), prompt));
    }
    m_pSQL = db->Connect();  // the reconnection closes it
    OpenByNumber("1.1A");
    Find<wxTextCtrl>(Editor(), ID_KOB_CONCERNE)->SetValue("Non perdere");
    ReconnectTo(otherDb);
    ASSERT_TRUE(Editor()->m_bModified);

    answers.Clear();
    answers.PushResult(wxID_CANCEL);  // "Tipo documenti"
    Command(ID_TIPO_DOCUMENTI);
    kobtest::Yield();
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(Editor()->m_bModified);
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);
    EXPECT_EQ(Editor()->m_Data.RIF, 1);
    EXPECT_EQ(Editor()->m_Data.CONCERNE, "Non perdere");
    EXPECT_EQ(Find<wxChoice>(Editor(), ID_KOB_TIPO)->GetStringSelection(), "Fattura");
    EXPECT_TRUE(Editor()->IsFromOtherDatabase());
    CSqlVox::Close(m_pSQL);
    m_pSQL = H();
}

TEST_F(DocCommands, SaveOnTheWarehousePageAsksForTheExportFile) {
    ShowPage(PAGE_MAGAZZINO);
    answers.Clear();
    wxString message, wildcard;
    answers.Push([&](wxDialog* d) {
        if (auto* fd = dynamic_cast<wxFileDialog*>(d)) {
            message = fd->GetMessage();
            wildcard = fd->GetWildcard();
        }
        return static_cast<int>(wxID_CANCEL);  // nothing written
    });
    Command(ID_SALVA);
    ASSERT_FALSE(answers.Seen().empty());
    EXPECT_EQ(answers.Seen()[0].className, "wxFileDialog");
    EXPECT_EQ(message, "Salva file");
    EXPECT_EQ(wildcard, "*.txt");
}

TEST_F(DocCommands, DeleteRemovesTheDocumentWithItsPaymentsRemindersAndAttachments) {
    // An unsaved document: nothing is asked.
    Command(ID_CANCELLA);
    EXPECT_TRUE(answers.Seen().empty());

    OpenByNumber("1.1A");
    answers.Clear();
    answers.PushResult(wxID_NO);
    Command(ID_CANCELLA);
    EXPECT_EQ(answers.Seen()[0].message, "Siete sicuri di voler cancellare il documento corrente?");
    EXPECT_TRUE(answers.Seen()[0].style & wxNO_DEFAULT);
    EXPECT_EQ(Count(H(), "DOC_001 where NKOB=26"), 1);

    Editor()->m_bModified = true;
    answers.Clear();
    answers.PushResult(wxID_YES);
    Command(ID_CANCELLA);
    EXPECT_EQ(Count(H(), "DOC_001 where NKOB=26"), 0);
    EXPECT_EQ(Count(H(), "CNT_001"), 0);
    EXPECT_EQ(Count(H(), "RIC_001"), 0);
    EXPECT_EQ(Count(H(), "ALL_001"), 0);
    EXPECT_EQ(Count(H(), "DOC_001 where NKOB=27"), 1);
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);  // until the queued new document runs
    kobtest::Yield();
    EXPECT_EQ(Editor()->m_Data.NKOB, 0);
    EXPECT_EQ(answers.Seen().size(), 1u);  // no save question for the deleted document
}

TEST_F(DocCommands, FailedDeleteRemovesNothingAndKeepsTheDocumentOpen) {
    OpenByNumber("1.1A");
    kobtest::Exec(H(), "drop table ALL_001");
    Editor()->m_bModified = true;
    answers.Clear();
    answers.PushResult(wxID_YES);
    Command(ID_CANCELLA);
    kobtest::Yield();
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, "Impossibile eseguire l'operazione sul database!");
    EXPECT_EQ(Count(H(), "DOC_001 where NKOB=26"), 1);
    EXPECT_EQ(Count(H(), "CNT_001"), 1);
    EXPECT_EQ(Count(H(), "RIC_001"), 1);
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);
    EXPECT_TRUE(Editor()->m_bModified);
}

TEST_F(DocCommands, DeleteOfADocumentOrSheetGoneMeanwhileIsToldNotDone) {
    void* other = db->Connect();  // another workstation
    OpenByNumber("1.1A");
    // It archives the document, paid meanwhile, while the editor shows it.
    kobtest::Exec(other, "update DOC_001 set PAGATO=true where NKOB=26");
    kobtest::Exec(other, "select setval(pg_get_serial_sequence('documenti','rif'), 10)");
    const CArchiveResult archived = ArchivePaidDocuments(
        other, 1, 0, wxDateTime(1, wxDateTime::Jan, 2024), wxDateTime(31, wxDateTime::Dec, 2024));
    ASSERT_EQ(archived.outcome, ArchiveOutcome::Done);
    // The delete, confirmed, tells the user the text gone.
    auto deleteTells = [this](const wxString& gone) {
        answers.Clear();
        answers.PushResult(wxID_YES);
        Command(ID_CANCELLA);
        kobtest::Yield();
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].message, gone);
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    };
    deleteTells(kDocumentGone);
    EXPECT_EQ(Editor()->m_Data.NKOB, 26);
    EXPECT_EQ(Count(H(), docseed::Table("DOC", archived.archiveRif) + " where NKOB=26"), 1);
    EXPECT_EQ(Count(H(), docseed::Table("CNT", archived.archiveRif)), 1);

    // It deletes the sheet the sheet page shows.
    ShowPage(PAGE_FOGLIO);
    OpenByNumber("2A");
    ASSERT_EQ(DeleteSheet(other, 42), DbWrite::Done);
    deleteTells(kSheetGone);
    EXPECT_EQ(Sheet()->m_Data.NKOB, 42);
    CSqlVox::Close(other);
}

// The document another workstation deletes or archives while it is being printed: the print has
// happened, but no mark is stored anywhere and the user is told the document is gone.
TEST_F(DocCommands, ADocumentGoneWhileItPrintsIsToldNotMarked) {
    void* other = db->Connect();  // another workstation
    kobtest::Exec(other, "select setval(pg_get_serial_sequence('documenti','rif'), 10)");
    CArchiveResult archived;
    struct Case {
        const char* name;
        const char* number;
        long nkob;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"deleted", "1.1B", 27, [&] { EXPECT_EQ(DeleteDocument(other, 1, 27), DbWrite::Done); }},
        {"archived", "1.1A", 26,
         [&] {
             kobtest::Exec(other, "update DOC_001 set PAGATO=true where NKOB=26");
             archived = ArchivePaidDocuments(other, 1, 0, wxDateTime(1, wxDateTime::Jan, 2024),
                                             wxDateTime(31, wxDateTime::Dec, 2024));
             EXPECT_EQ(archived.outcome, ArchiveOutcome::Done);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenByNumber(c.number);
        ASSERT_EQ(Editor()->m_Data.NKOB, c.nkob);
        answers.Clear();
        wxPrintData printData;
        wxPageSetupDialogData setup;
        int printed = 0;
        EXPECT_TRUE(PrintCurrentPage(frame, Editor(), &printData, &setup,
                                     [&](wxWindow*, wxPrintout*, const wxPrintData&) {
                                         c.meanwhile();
                                         ++printed;
                                         PrintResult result;
                                         result.ok = true;
                                         return result;
                                     }));
        EXPECT_EQ(printed, 1);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, kDocumentGone);
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
        EXPECT_EQ(Count(H(), "DOC_001 where NKOB=" + std::to_string(c.nkob)), 0);
    }
    EXPECT_EQ(Count(H(), docseed::Table("DOC", archived.archiveRif) + " where NKOB=26"), 1);
    EXPECT_EQ(Count(H(), docseed::Table("DOC", archived.archiveRif) + " where PRINTER"), 0);
    CSqlVox::Close(other);
}

TEST_F(DocCommands, SheetDeleteRemovesItsRow) {
    ShowPage(PAGE_FOGLIO);
    OpenByNumber("2A");
    answers.Clear();
    answers.PushResult(wxID_YES);
    Command(ID_CANCELLA);
    EXPECT_EQ(Count(H(), "Fogli"), 0);
    kobtest::Yield();
    EXPECT_EQ(Sheet()->m_Data.NKOB, 0);
    EXPECT_EQ(frame->GetTitle(), "Brenvik - Foglio non salvato");
}

TEST_F(DocCommands, EditorPropertiesGoIntoTheRecordAndAreStoredByTheNextSave) {
    OpenByNumber("1.1A");
    // Closed without changes: nothing changes.
    answers.Clear();
    Inside(answers, [](wxDialog* d) { Click(d, wxID_CANCEL); });
    Command(ID_PROPRIETA);
    EXPECT_FALSE(Editor()->m_bModified);

    answers.Clear();
    Inside(answers, [](wxDialog* d) {
        EXPECT_EQ(Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->GetValue(),
                  "00 00000 00000 00000 01000 00267");
        EXPECT_EQ(Find<wxListCtrl>(d, ID_PROP_RICHIAMI)->GetItemCount(), 1);
        Find<wxSpinCtrl>(d, ID_PROP_TERMINE)->SetValue(60);
        Click(d, wxID_CANCEL);
    });
    Command(ID_PROPRIETA);
    const KobPanelData& doc = Editor()->m_Data;
    EXPECT_TRUE(Editor()->m_bModified);
    EXPECT_EQ(doc.TERMINE, 60);
    // An unprinted document takes the dialog's print date, today.
    EXPECT_TRUE(doc.DATAPRN.IsSameDate(wxDateTime::Today()));
    EXPECT_EQ(kobtest::Scalar(H(), "select TERMINE from DOC_001 where NKOB=26"), "30");
    Command(ID_SALVA);
    EXPECT_EQ(kobtest::Scalar(H(), "select TERMINE from DOC_001 where NKOB=26"), "60");
}

TEST_F(DocCommands, ListedDocumentPropertiesAreWrittenAndItsLineRecoloured) {
    OVGrid* list = ListedDocuments({27, 26});
    ASSERT_NE(list, nullptr);

    Command(ID_PROPRIETA);  // no line selected: nothing
    EXPECT_TRUE(answers.Seen().empty());

    list->SelectLine(1);
    Inside(answers, [](wxDialog* d) {
        EXPECT_EQ(Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->GetValue(),
                  "00 00000 00000 00000 01000 00267");
        Find<wxSpinCtrl>(d, ID_PROP_TERMINE)->SetValue(5);
        dynamic_cast<wxBitmapComboBox*>(d->FindWindow(ID_PROP_STATO))->SetSelection(3);
        Find<wxTextCtrl>(d, ID_PROP_COMUNICA)->ChangeValue("L'ultima");
        Click(d, wxID_CANCEL);
    });
    Command(ID_PROPRIETA);
    EXPECT_EQ(kobtest::Scalar(H(),
                              "select TERMINE||'/'||STATO||'/'||COMUNICA from DOC_001 "
                              "where NKOB=26"),
              "5/3/L'ultima");
    EXPECT_EQ(kobtest::Scalar(H(), "select STATO from DOC_001 where NKOB=27"), "0");
    // Dated March 2024 with 5 days: overdue, red; highlighted red.
    const OVGridCell& cell = list->Data().Column(0)->cells[1];
    EXPECT_EQ(OVGridUnpack(cell.color), wxColour(255, 0, 0));
    EXPECT_EQ(OVGridUnpack(cell.bgColor), wxColour(255, 222, 222));
    EXPECT_EQ(OVGridUnpack(list->Data().Column(1)->cells[1].bgColor), wxColour(255, 222, 222));
    EXPECT_NE(OVGridUnpack(list->Data().Column(0)->cells[0].bgColor), wxColour(255, 222, 222));
}

// Two workstations on one document: the properties written from the documents page are only the
// ones the user changed, so the other workstation's changes made meanwhile stay; one both changed
// is not written over.
TEST_F(DocCommands, ListedDocumentPropertiesWriteOnlyWhatTheUserChanged) {
    OVGrid* list = ListedDocuments({26});
    ASSERT_NE(list, nullptr);
    list->SelectLine(0);
    // A stored account in lower case and an IBAN-mode reference: their fields show them in
    // another form, which must not be written back either.
    kobtest::Exec(H(), "update DOC_001 set BIC='pofichbexxx' where NKOB=26");
    void* other = db->Connect();
    ASSERT_NE(other, nullptr);
    const std::string columns =
        "select PRINTER||'/'||coalesce(DATAPRN::text,'-')||'/'||TERMINE||'/'||COMUNICA||'/'||"
        "PAGRIF||'/'||PAGCNT||'/'||BIC||'/'||PAGMOD||'/'||STATO from DOC_001 where NKOB=26";

    // Closed without a change while the other workstation changed the document.
    std::string expected;
    Inside(answers, [other, &expected, columns](wxDialog* d) {
        kobtest::Exec(other,
                      "update DOC_001 set TERMINE=90,STATO=2,COMUNICA='Altra',PRINTER=true,"
                      "DATAPRN='2024-04-01',PAGRIF='123' where NKOB=26");
        expected = kobtest::Scalar(other, columns);
        Click(d, wxID_CANCEL);
    });
    Command(ID_PROPRIETA);
    EXPECT_NE(expected.find("true/2024-04-01/90/Altra/123/"), std::string::npos) << expected;
    EXPECT_EQ(kobtest::Scalar(H(), columns), expected);
    EXPECT_EQ(kobtest::Scalar(H(), "select BIC from DOC_001 where NKOB=26"), "pofichbexxx");

    // The user changes the term only: the other columns keep the other workstation's values.
    Inside(answers, [other](wxDialog* d) {
        kobtest::Exec(other, "update DOC_001 set STATO=1,COMUNICA='Ancora' where NKOB=26");
        Find<wxSpinCtrl>(d, ID_PROP_TERMINE)->SetValue(5);
        Click(d, wxID_CANCEL);
    });
    Command(ID_PROPRIETA);
    EXPECT_EQ(kobtest::Scalar(H(),
                              "select TERMINE||'/'||STATO||'/'||COMUNICA||'/'||PAGRIF from "
                              "DOC_001 where NKOB=26"),
              "5/1/Ancora/123");

    // Both change the communication: the user is told, and nothing of the user's is written.
    kobtest::Exec(H(), "update DOC_001 set PAGRIF='' where NKOB=26");  // a reference that passes
    answers.Clear();
    Inside(answers, [other](wxDialog* d) {
        kobtest::Exec(other, "update DOC_001 set COMUNICA='Sua' where NKOB=26");
        Find<wxTextCtrl>(d, ID_PROP_COMUNICA)->ChangeValue("Mia");
        Find<wxSpinCtrl>(d, ID_PROP_TERMINE)->SetValue(7);
        Click(d, wxID_CANCEL);
    });
    answers.PushResult(wxID_OK);
    Command(ID_PROPRIETA);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, KOB_ROW_CHANGED + L"Comunicazione.");
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    EXPECT_EQ(kobtest::Scalar(H(), "select TERMINE||'/'||COMUNICA from DOC_001 where NKOB=26"),
              "5/Sua");
    CSqlVox::Close(other);
}

// Two purchases of a creditor type listed on the documents page, each made from a slip of the
// same supplier: the second's properties changed in its communication alone are written without a
// question; its reference changed to the first's asks about the first. "No" writes nothing;
// "Sì" writes it, and the table of bills read no longer names the second by its own slip.
TEST_F(DocCommands, AListedCreditorDocumentGivenAnotherDocumentsBillIsAskedAbout) {
    docseed::Type type;
    type.rif = 3;
    type.riflink = 3;
    type.dicitura = "Acquisti";
    type.tmov = true;
    docseed::MakeType(H(), type);
    const std::string a = "210000000003139471430009017";
    const std::string b = "210000000003139471430009025";
    auto stored = [this](const std::string& reference) {
        const std::string nkob = kobtest::Scalar(
            H(), "insert into DOC_003 (NCLIENTE,PAGMOD,PAGCNT,PAGRIF) values (1,0,'010001628','" +
                     reference + "') returning NKOB");
        kobtest::Exec(H(), "insert into PagamentiLetti (RIF,NKOB,PAGMOD,PAGCNT,PAGRIF) values (3," +
                               nkob + ",0,'010001628','" + reference + "')");
        return std::stol(nkob);
    };
    const long first = stored(a);
    const long second = stored(b);
    OVGrid* list = ListedDocuments({second});
    ASSERT_NE(list, nullptr);
    frame->m_pDocPanel->RIF = 3;
    frame->m_pDocPanel->TABELLA = "DOC_003";
    list->SelectLine(0);
    const std::string row =
        "select PAGRIF||'/'||coalesce(COMUNICA,'')||'/'||(select PAGRIF from "
        "PagamentiLetti where RIF=3 and NKOB=" +
        std::to_string(second) + ") from DOC_003 where NKOB=" + std::to_string(second);

    Inside(answers, [](wxDialog* d) {
        Find<wxTextCtrl>(d, ID_PROP_COMUNICA)->ChangeValue("Rata");
        Click(d, wxID_CANCEL);
    });
    Command(ID_PROPRIETA);
    EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    EXPECT_EQ(kobtest::Scalar(H(), row), b + "/Rata/" + b);

    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        answers.Clear();
        Inside(answers, [](wxDialog* d) {
            Find<wxTextCtrl>(d, ID_PROP_PAGRIF)->ChangeValue("21 00000 00003 13947 14300 09017");
            Click(d, wxID_CANCEL);
        });
        answers.PushResult(answer);
        Command(ID_PROPRIETA);
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].message,
                  L"Questa cedola di versamento \u00e9 gi\u00e0 stata inserita nel documento "
                  L"N\u00b0 " +
                      DocumentNumberText(3, first) + L"\nVuoi dupplicarla?");
        EXPECT_EQ(kobtest::Scalar(H(), row),
                  answer == wxID_NO ? b + "/Rata/" + b : a + "/Rata/" + a);
    }
}

// A purchase made from slip B, whose supplier's IBAN took the slip's place (the table of bills read
// names it by the slip), listed on the documents page: the IBAN corrected in its properties
// ("Numero di conto", the reference untouched) and "Esci". The table still names the document by
// the slip, and the slip read again with the reader is refused with the document's number.
TEST_F(DocCommands, AListedSuppliersIbanCorrectedKeepsTheSlipEntered) {
    docseed::Type type;
    type.rif = 3;
    type.riflink = 3;
    type.dicitura = "Acquisti";
    type.tmov = true;
    docseed::MakeType(H(), type);
    const std::string b = "210000000003139471430009025";
    const long nkob =
        std::stol(kobtest::Scalar(H(),
                                  "insert into DOC_003 (NCLIENTE,PAGMOD,PAGCNT,BIC,PAGRIF) values "
                                  "(1,1,'CH9300762011623852957','UBSWCHZH80A','" +
                                      b + "') returning NKOB"));
    kobtest::Exec(H(), "insert into PagamentiLetti (RIF,NKOB,PAGMOD,PAGCNT,PAGRIF) values (3," +
                           std::to_string(nkob) + ",0,'010001628','" + b + "')");
    OVGrid* list = ListedDocuments({nkob});
    ASSERT_NE(list, nullptr);
    frame->m_pDocPanel->RIF = 3;
    frame->m_pDocPanel->TABELLA = "DOC_003";
    list->SelectLine(0);

    Inside(answers, [](wxDialog* d) {
        Find<wxTextCtrl>(d, ID_PROP_PAGCNT)->ChangeValue("CH56 0483 5012 3456 7800 9");
        Click(d, wxID_CANCEL);
    });
    Command(ID_PROPRIETA);
    EXPECT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    EXPECT_EQ(kobtest::Scalar(H(), "select PAGMOD||'|'||PAGCNT||'|'||PAGRIF from DOC_003"),
              "1|CH5604835012345678009|" + b);
    EXPECT_EQ(kobtest::Scalar(H(),
                              "select coalesce(string_agg(PAGMOD||'|'||PAGCNT||'|'||PAGRIF, "
                              "','),'') from PagamentiLetti"),
              "0|010001628|" + b);

    answers.Clear();
    kobtest::Config()->Write("/Settings/DF_DOC", 3L);
    ShowPage(PAGE_EDITOR);
    Inside(answers, [b](wxDialog* d) {
        Find<wxTextCtrl>(d, 6000)->ChangeValue(
            wxString::FromUTF8("0100000123458>" + b + "+ 010001628>"));
        Click(d, wxID_OK);
    });
    answers.PushResult(wxID_OK);  // the refusal
    Command(ID_PVR_NEWDOC);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              L"Questa cedola di versamento \u00e9 gi\u00e0 stata inserita nel documento "
              L"N\u00b0 " +
                  DocumentNumberText(3, nkob));
    EXPECT_NE(Editor()->m_Data.PAGRIF, wxString::FromUTF8(b));
}

TEST_F(DocCommands, ArticleFromTheWarehouseGoesIntoTheEditorsLastFreeLine) {
    kobtest::Exec(H(),
                  "insert into Magazzino (RIF,NASCOSTO,GRUPPO,CODICE,ARTICOLO,UM,LISTINO,PREZZO,"
                  "SELCAL,CALCOLO,CAT_0,CAT_1,CAT_2,CAT_3) values "
                  "(42,false,1,'ABC-1','Viti inox','pz',20.00,10.00,0,1,50,40,30,20)");
    OVGrid* lines = Editor()->Grid();
    ASSERT_GT(lines->GetColumn(), 2);
    ASSERT_EQ(lines->GetLine(), 1);  // a new document has one empty line
    ShowPage(PAGE_MAGAZZINO);        // lists the article
    auto* articles = dynamic_cast<OVGrid*>(frame->m_pMagPanel->FindWindow(5999));
    ASSERT_NE(articles, nullptr);
    ASSERT_EQ(articles->GetLine(), 1);
    ASSERT_EQ(articles->GetValue(1, 0), "ABC-1");

    Command(ID_DETTAGLI);  // no article selected: nothing
    EXPECT_TRUE(answers.Seen().empty());

    articles->SelectLine(0);
    Command(ID_DETTAGLI);
    ASSERT_EQ(lines->GetLine(), 1);  // the empty line took it
    EXPECT_EQ(lines->GetValue(1, 0), "ABC-1");
    EXPECT_EQ(lines->GetValue(2, 0), "Viti inox");  // priced as if typed
    EXPECT_EQ(lines->GetLineParam(0), 42);
    EXPECT_TRUE(Editor()->m_bModified);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message,
              wxString(L"L'articolo ABC-1 \u00e9 stato aggiunto al documento corrente!"));
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_INFORMATION);
    EXPECT_EQ(frame->m_pListBook->GetCurrentPage()->GetId(), PAGE_MAGAZZINO);

    Command(ID_DETTAGLI);
    ASSERT_EQ(lines->GetLine(), 2);  // a line with text: a new one is appended
    EXPECT_EQ(lines->GetValue(1, 1), "ABC-1");
}

TEST_F(DocCommands, PaymentsOfTheEditorsSavedDocumentComeBackIntoTheRecord) {
    OpenByNumber("1.1A");
    Editor()->m_bModified = true;  // unsaved changes: nothing happens
    answers.Clear();
    Command(ID_PAGAMENTO);
    EXPECT_TRUE(answers.Seen().empty());

    Editor()->m_bModified = false;
    Inside(answers, [](wxDialog* d) {
        // The user's click: the box changes and tells its dialog.
        auto* box = Find<wxCheckBox>(d, 6003);
        box->SetValue(true);
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        click.SetInt(1);
        box->GetEventHandler()->ProcessEvent(click);
        Click(d, 5101);
    });
    Command(ID_PAGAMENTO);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].className, "CDlgPagReg");
    EXPECT_DOUBLE_EQ(Editor()->m_Data.ACCONTO, 50.0);  // the registration of the fixture
    EXPECT_TRUE(Editor()->m_Data.PAGATO);
    EXPECT_FALSE(Editor()->m_bModified);
    EXPECT_EQ(kobtest::Scalar(H(), "select PAGATO from DOC_001 where NKOB=26"), "t");
}

TEST_F(DocCommands, PaymentsOfAListedDocumentUpdateItsLine) {
    OVGrid* list = ListedDocuments({26});
    ASSERT_NE(list, nullptr);
    list->SetValue(4, 0, "100.00");
    list->SelectLine(0);
    Inside(answers, [](wxDialog* d) { Click(d, 5101); });
    Command(ID_PAGAMENTO);
    EXPECT_EQ(list->GetValue(5, 0), "50.00");  // 100.00 less the 50.00 paid
    EXPECT_EQ(list->GetValue(1, 0), "");
    // Dated March 2024 with 30 days: overdue.
    EXPECT_EQ(OVGridUnpack(list->Data().Column(0)->cells[0].color), wxColour(255, 0, 0));
    // The totals under the list follow the line.
    EXPECT_EQ(dynamic_cast<CTextLabel*>(frame->m_pDocPanel->FindWindow(6014))->GetLabel(), "50.00");
}

}  // namespace

TEST_F(DocCommands, DetailsOnTheEditorListTheArticlesOfItsLines) {
    kobtest::Exec(H(),
                  "insert into Magazzino (RIF,NASCOSTO,GRUPPO,CODICE,ARTICOLO,UM,LISTINO,PREZZO,"
                  "SELCAL,CALCOLO,CAT_0,CAT_1,CAT_2,CAT_3) values "
                  "(42,false,1,'ABC-1','Viti inox','pz',20.00,10.00,0,1,50,40,30,20)");
    ShowPage(PAGE_EDITOR);
    OVGrid* lines = Editor()->Grid();
    while (lines->GetLine() < 4) lines->InsertLine(-1);
    lines->SetLineParam(0, 42);
    lines->SetLineParam(2, 7);  // an article no longer in the warehouse
    lines->SetLineParam(3, 42);
    std::vector<long> keys;
    int shown = -1;
    answers.Clear();
    answers.Push([&](wxDialog* d) {
        if (auto* dlg = dynamic_cast<CDlgDettagli*>(d)) {
            keys.assign(dlg->m_arrRif.begin(), dlg->m_arrRif.end());
            shown = dlg->Grid()->GetLine();
        }
        return static_cast<int>(wxID_CANCEL);
    });
    Command(ID_DETTAGLI);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(keys, (std::vector<long>{42, 7, 42}));
    EXPECT_EQ(shown, 2);             // the missing article is left out
    EXPECT_EQ(lines->GetLine(), 4);  // the document is untouched
}

TEST_F(DocCommands, AttachmentsOpenForTheSavedDocumentInTheEditor) {
    ShowPage(PAGE_EDITOR);
    long rif = -1, nkob = -1;
    size_t entries = 0;
    answers.Clear();
    answers.Push([&](wxDialog* d) {
        if (auto* dlg = dynamic_cast<CDlgAllegati*>(d)) {
            rif = dlg->m_nRif;
            nkob = dlg->m_nDoc;
            entries = dlg->Entries().size();
        }
        return static_cast<int>(wxID_CANCEL);
    });
    Editor()->m_Data.RIF = 1;
    Editor()->m_Data.NKOB = 26;
    Command(ID_ALLEGATI);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].className, "CDlgAllegati");
    EXPECT_EQ(rif, 1);
    EXPECT_EQ(nkob, 26);
    EXPECT_EQ(entries, 1u);

    // A document not saved yet has no attachments to show.
    answers.Clear();
    Editor()->m_Data.NKOB = 0;
    Command(ID_ALLEGATI);
    EXPECT_TRUE(answers.Seen().empty());
}
