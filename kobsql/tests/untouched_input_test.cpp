// Dialogs confirmed with the real mouse and keyboard over stored rows whose fields cannot show a
// value as they read it: a slip layout's font the workstation lacks, a document's reference of
// 40 digits, a document type's description and template longer than their fields, its VAT rate
// with three decimals and an account its reference kind does not offer, a customer's foreign VAT
// number, an IBAN with a wrong check digit or in lower case and a postal account in its display
// form, an account's postal number in display form, a payment term longer than its field, the
// company's UID with its suffix, an article's prices and margins with more decimals than their
// fields show, and a customer's reference positions, a document's payment term, the documents'
// text sizes, a reminder text's level and term and the days of two settings beyond what their
// spin controls offer. Confirmed untouched, every row (and setting) stays byte for byte
// as it was, without a message; a field the user changes is read and checked as it always was,
// and the untouched fields beside it keep what they held: a postal account typed with a blank
// around it is the account, an IBAN as long as its field pasted with its line end goes in, a
// reference with a letter is refused. These tests move the display's one pointer (resource lock
// "pointer").
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fontpicker.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "clientifixture.h"
#include "dbconfig.h"
#include "dialogsteps.h"
#include "dlgcli.h"
#include "dlgprop.h"
#include "docseed.h"
#include "keyinput.h"
#include "kobids.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::ModalAnswers;
using kobtest::Wait;

void* h() { return kobtest::Db().Handle(); }
std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }

// The stored row as the server prints it: every column with its exact value.
std::string Row(const std::string& table, const std::string& where) {
    return Scalar("select row_to_json(t)::text from " + table + " t where " + where);
}

const long kType = 21;   // the document type of the documents and of the type dialog
const long kNkob = 26;   // the stored document
const long kClient = 7;  // the stored customer
const char kRef40[] = "1234567890123456789012345678901234567890";
// 45 characters: longer than the 30 the description field takes for a type that is no archive.
const char kLongDescription[] = "Fatture ai clienti del Ticino e del Grigioni";
// 20 characters, as many as the column holds and 5 more than the template field takes.
const char kLongTemplate[] = "12345678901234567#N#";

// The row a list dialog opens its edit dialog on, by "Modifica" (id modifica); none when
// modifica is 0. The rows are those of the list 5999, or of the grid of id grid where one is
// given, each line with its row's key as its parameter.
struct ListRow {
    int modifica = 0;
    long key = 0;
    int grid = 0;
};
const ListRow kNoList;
const ListRow kLayoutRow{6001, 1};
const ListRow kTypeRow{6002, kType};
const ListRow kAccountRow{6001, 6};
const ListRow kTermRow{6001, 3};

// A field typed into with the real keyboard (emptied first) and left with Tab.
struct Typed {
    int id;
    const char* keys;
};

// One confirmation: the fields changed first, then the click (or key) that confirms, answered by
// the refusal named or, when none is named, by the dialog's end.
struct Attempt {
    std::vector<Typed> typed;
    std::function<void(wxDialog*)> change;  // what else the user changes first
    wxString refusal;
    bool balloon = false;  // refused with a balloon over the field: the dialog stays open
};

class Untouched : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
    }
    void SetUp() override {
        m_pSQL = h();
        kobtest::ResetConfig();
        for (const char* table : {"Cedole", "Documenti", "Clienti", "CliGrp", "Conti", "TipoPag"})
            kobtest::Exec(h(), std::string("delete from ") + table);
        for (const char* prefix : {"DOC", "CNT", "RIC", "ALL"})
            kobtest::Exec(h(), "drop table if exists " + docseed::Table(prefix, kType));
        docseed::Type type;
        type.rif = kType;
        type.riflink = 1;
        type.dicitura = "Fattura";
        docseed::MakeType(h(), type);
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

    // --- the stored rows --------------------------------------------------------------------

    // A PVR layout whose coding line prints in a font this workstation does not have.
    static void SeedLayout() {
        kobtest::Exec(h(),
                      "insert into Cedole (RIF,CEDOLA,FORMATO,TIPO,MOT_PRN,PVR_P,PVR_O,PVR_V,"
                      "FT_TT,FT_RE,FT_RC,FT_GE,FT_GC,FT_PV) values (1,'PVR ufficio',0,0,0,true,"
                      "120,1970,'Liberation Sans Bold 9','Liberation Sans 8','Liberation Sans "
                      "10','Liberation Sans 8','OCR-B 10',NULL)");
    }
    static std::string LayoutRow() { return Row("Cedole", "RIF=1"); }

    // The type's texts longer than their fields, a VAT rate of three decimals and a QR-IBAN
    // account on a type whose references are PVR references, which the dialog does not offer.
    static void SeedType() {
        kobtest::Exec(h(),
                      "insert into Conti (RIF,NBMP,CONTO,TITOLARE,LOCALITA,TIPO,NSTD,IBAN,VALUTA) "
                      "values (5,0,'QR Banca','Rossi SA','6900 Lugano',0,'',"
                      "'CH4431999123000889012',0)");
        kobtest::Exec(h(), std::string("update Documenti set DICITURA='") + kLongDescription +
                               "',CODIFICA='" + kLongTemplate +
                               "',IVA=7.725,RIFCNT=5,RIFTIP=0 where RIF=" + std::to_string(kType));
    }
    static std::string TypeRow() { return Row("Documenti", "RIF=" + std::to_string(kType)); }

    // A German customer: its VAT number is no Swiss one, its IBAN has a wrong check digit, its
    // QR-IBAN is in lower case and its postal account in the display form.
    void SeedCustomer() {
        kobtest::Exec(h(),
                      "insert into Clienti (NCLIENTE,CLIENTE,CATTIPO,CATSCONTO,NAZIONE,PAGMOD,NIVA,"
                      "IBAN,QRIBAN,PVRCONTO,INFPVR,INFPOS,INFPER) values (7,'Muller GmbH',1,0,4,"
                      "1,'DE123456789','CH9300762011623852958','ch4431999123000889012',"
                      "'01-123-1',false,0,1)");
        frame->m_pKobPanel->m_Data.NCLIENTE = kClient;
        frame->m_pKobPanel->m_Data.CLIENTE = "Muller GmbH";
    }
    // The customer's info taken from the reference at a position and of a length beyond what
    // the spins of the dialog offer (25 and 27), as older versions stored them.
    void SpinsBeyondTheirRanges() {
        kobtest::Exec(h(), "update Clienti set INFPVR=true,INFPOS=30,INFPER=40 where NCLIENTE=" +
                               std::to_string(kClient));
        frame->m_pKobPanel->m_Data.NCLIENTE = kClient;
    }
    static std::string CustomerRow() {
        return Row("Clienti", "NCLIENTE=" + std::to_string(kClient));
    }

    // A postal account whose number is stored in its display form, its IBAN in lower case.
    static void SeedAccount() {
        kobtest::Exec(h(),
                      "insert into Conti (RIF,NBMP,CONTO,TITOLARE,LOCALITA,TIPO,NSTD,IBAN,VALUTA) "
                      "values (6,1,'Posta','Rossi SA','6900 Lugano',1,'01-123-1',"
                      "'ch9300762011623852957',0)");
    }
    static std::string AccountRow() { return Row("Conti", "RIF=6"); }

    // A payment term of three years.
    static void SeedTerm() {
        kobtest::Exec(h(), "insert into TipoPag (RIF,DICITURA,TERMINE) values (3,'Tre anni',1095)");
    }
    static std::string TermRow() { return Row("TipoPag", "RIF=3"); }

    // The company's UID with the suffix of its VAT registration.
    static void SeedCompany() {
        kobtest::Config()->Write("/Settings/GN_IVA", "CHE116281710MWST");
        kobtest::Config()->Write("/Settings/GN_SOC", "Rossi SA");
    }
    static std::string CompanyData() {
        return (kobtest::Config()->Read("/Settings/GN_IVA") + "|" +
                kobtest::Config()->Read("/Settings/GN_SOC"))
            .utf8_string();
    }

    // Text sizes of the printed documents beyond what the spins of "Dimensioni testo" offer
    // (5 to 38 points for identification and labels, 8 to 48 for the body).
    static void SeedTextSizes() {
        kobtest::Config()->Write("/Settings/FST1A", 60L);
        kobtest::Config()->Write("/Settings/FST1C", 4L);
        kobtest::Config()->Write("/Settings/FSFIB", 72L);
    }
    static std::string Setting(const char* name) {
        return kobtest::Config()->Read(wxString("/Settings/") + name).utf8_string();
    }
    static std::string TextSizes() {
        wxString sizes;
        for (const char* key : {"/Settings/FST1A", "/Settings/FST1C", "/Settings/FSFIB"})
            sizes << kobtest::Config()->Read(key) << "|";
        return sizes.utf8_string();
    }

    // A document with a valid postal account and a reference of 40 digits, as KobImg stored
    // them, open in the editor.
    void OpenDocument() {
        docseed::Doc doc = docseed::DocNo(kNkob);
        doc.pagmod = 0;
        doc.pagcnt = "010001231";
        doc.pagrif = std::string("'") + kRef40 + "'";
        docseed::MakeDoc(h(), kType, doc);
        ASSERT_TRUE(frame->m_pKobPanel->ReadDocument(kType, kNkob));
        Wait();
    }
    // The document open in the editor due in three years, more days than the spin of its
    // properties offers (999); read again into the editor.
    void TermOfThreeYears() {
        kobtest::Exec(h(), "update " + docseed::Table("DOC", kType) +
                               " set TERMINE=1095 where NKOB=" + std::to_string(kNkob));
        ASSERT_TRUE(frame->m_pKobPanel->ReadDocument(kType, kNkob));
        Wait();
    }
    static std::string DocumentRow() {
        return Row(docseed::Table("DOC", kType), "NKOB=" + std::to_string(kNkob));
    }

    // --- the dialogs, run for real ----------------------------------------------------------

    // The edit dialog run for real, away from the corner where other programs' windows appear:
    // for each attempt its changes, then confirm(d) (a click on "Conferma" when none is given),
    // answered by a message or by the dialog's end. The attempts' refusals are queued as answers;
    // a dialog still open after the last attempt is cancelled.
    ModalAnswers::Answer Edited(std::vector<Attempt> attempts,
                                std::function<void(wxDialog*)> confirm = {}) {
        return [this, attempts, confirm](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([this, d, attempts, confirm] {
                for (const Attempt& a : attempts) {
                    if (a.change) a.change(d);
                    for (const Typed& t : a.typed) {
                        auto* field = dynamic_cast<wxTextCtrl*>(d->FindWindow(t.id));
                        if (!field) {
                            ADD_FAILURE() << "no field " << t.id;
                            continue;
                        }
                        kobtest::TypeAndTab(sim, field, t.keys);
                    }
                    const size_t seen = answers.Seen().size();
                    if (confirm)
                        confirm(d);
                    else
                        kobtest::ClickOn(sim, d->FindWindow(wxID_OK));
                    if (a.balloon) {
                        Wait(300);
                        EXPECT_TRUE(d->IsModal()) << "the refused value was taken";
                        continue;
                    }
                    for (int waited = 0;
                         d->IsModal() && answers.Seen().size() == seen && waited < 120000;
                         waited += 50)
                        Wait(50);
                    Wait();
                    EXPECT_EQ(d->IsModal(), !a.refusal.empty())
                        << (a.refusal.empty() ? "the dialog stayed open" : "the dialog closed");
                    if (!d->IsModal()) return;
                }
                d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        };
    }

    // The list dialog that opens the edit dialog: the row chosen, "Modifica" pressed, then
    // "Esci".
    static ModalAnswers::Answer FromList(ListRow row) {
        return [row](wxDialog* d) {
            d->Move(380, 180);
            kobtest::Steps(
                d, {[d, row] {
                        if (row.grid) {
                            auto* grid = dynamic_cast<OVGrid*>(d->FindWindow(row.grid));
                            ASSERT_NE(grid, nullptr);
                            int line = 0;
                            while (line < grid->GetLine() && grid->GetLineParam(line) != row.key)
                                ++line;
                            ASSERT_LT(line, grid->GetLine()) << "no row " << row.key;
                            grid->SelectLine(line);
                            return;
                        }
                        auto* list = dynamic_cast<wxListCtrl*>(d->FindWindow(5999));
                        ASSERT_NE(list, nullptr);
                        const long item = list->FindItem(-1, row.key);
                        ASSERT_GE(item, 0) << "no row " << row.key;
                        list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                    },
                    kobtest::Press(d, row.modifica), kobtest::Press(d, wxID_CANCEL)});
            return static_cast<int>(wxID_NONE);
        };
    }

    // Runs the command that opens the dialog, with edited as the edit dialog's answer and every
    // attempt's refusal answered; the messages shown, in their order.
    std::vector<wxString> Run(int command, ListRow list, const std::vector<Attempt>& attempts,
                              std::function<void(wxDialog*)> confirm = {}) {
        answers.Clear();
        if (list.modifica) answers.Push(FromList(list));
        answers.Push(Edited(attempts, confirm));
        for (const Attempt& a : attempts)
            if (!a.refusal.empty()) answers.PushResult(wxID_OK);
        if (command == ID_PROPRIETA || command == ID_MODIFICA_CLIENTE || command == ID_PAGAMENTO) {
            // Through the menu's shortcut, pressed in the editor as the clerk does.
            kobtest::ClickOn(sim, frame->m_pKobPanel->FindWindow(ID_KOB_INFO));
            int key = '3';
            if (command == ID_PROPRIETA) key = '7';
            if (command == ID_PAGAMENTO) key = '8';
            sim.Char(key, wxMOD_CONTROL);
            Wait(300);
        } else {
            wxCommandEvent ev(wxEVT_MENU, command);
            ev.SetEventObject(frame);
            frame->ProcessWindowEvent(ev);
        }
        std::vector<wxString> messages;
        for (const kobtest::SeenDialog& seen : answers.Seen())
            if (!seen.message.empty()) messages.push_back(seen.message);
        return messages;
    }

    // The text of the dialog's spin control id clicked and selected with Ctrl+A, keys typed over
    // it and Tab pressed, which takes the value.
    std::function<void(wxDialog*)> TypeIntoSpin(int id, const char* keys) {
        return [this, id, keys](wxDialog* d) {
            wxWindow* spin = d->FindWindow(id);
            ASSERT_NE(spin, nullptr) << "no spin " << id;
            kobtest::ClickOn(sim, spin);  // shows its page
            // The text of the spin, left of its buttons.
            const wxRect r = spin->GetScreenRect();
            sim.MouseMove(r.x + 8, r.y + r.height / 2);
            Wait(50);
            sim.MouseClick();
            Wait();
            sim.Char('a', wxMOD_CONTROL);
            sim.Text(keys);
            sim.Char(WXK_TAB);
            Wait();
        };
    }

    // A click on "Esci" of the properties dialog, or the Escape key pressed in its "Comunicazione".
    std::function<void(wxDialog*)> ClickEsci() {
        return [this](wxDialog* d) { kobtest::ClickOn(sim, d->FindWindow(wxID_CANCEL)); };
    }
    std::function<void(wxDialog*)> PressEscape() {
        return [this](wxDialog* d) {
            kobtest::ClickOn(sim, d->FindWindow(ID_PROP_COMUNICA));
            sim.Char(WXK_ESCAPE);
        };
    }

    // "Modifica" on the warehouse page for its first article, the dialog edited as attempts say
    // and confirmed with a click on "Conferma"; a message shown on the way fails the test.
    void ModifyFirstArticle(MagPanel* page, OVGrid* grid, const std::vector<Attempt>& attempts) {
        answers.Clear();
        answers.Push(Edited(attempts, [this](wxDialog* d) {
            kobtest::ClickOn(sim, d->FindWindow(5100));  // "Conferma"
        }));
        grid->SelectLine(0);
        wxCommandEvent press(wxEVT_BUTTON, 6007);  // "Modifica"
        press.SetEventObject(page->FindWindow(6007));
        page->GetEventHandler()->ProcessEvent(press);
        for (const kobtest::SeenDialog& seen : answers.Seen())
            if (!seen.message.empty()) ADD_FAILURE() << seen.message;
    }

    wxKobSQLFrame* frame = nullptr;
    wxUIActionSimulator sim;
    ModalAnswers answers;
};

// Each dialog opened by its command on its stored row and confirmed without touching a field:
// the row is what it was, byte for byte, and nothing was said.
TEST_F(Untouched, ConfirmedUntouchedEachRowStaysAsStored) {
    const struct Case {
        const char* what;
        std::function<void()> seed;
        std::function<std::string()> row;
        int command;
        ListRow list;  // the row of the list dialog the command opens
        std::function<void(wxDialog*)> confirm;
    } cases[] = {
        {"a slip layout whose coding line's font this workstation lacks",
         SeedLayout,
         LayoutRow,
         ID_CEDOLE,
         kLayoutRow,
         {}},
        {"a document type with texts longer than their fields",
         SeedType,
         TypeRow,
         ID_TIPO_DOCUMENTI,
         kTypeRow,
         {}},
        {"a German customer with IBANs and a postal account as older versions kept them",
         [this] { SeedCustomer(); },
         CustomerRow,
         ID_MODIFICA_CLIENTE,
         kNoList,
         {}},
        {"a customer whose reference positions lie beyond the spins' ranges",
         [this] { SpinsBeyondTheirRanges(); },
         CustomerRow,
         ID_MODIFICA_CLIENTE,
         kNoList,
         {}},
        {"a postal account stored in its display form",
         SeedAccount,
         AccountRow,
         ID_TIPO_CONTI,
         kAccountRow,
         {}},
        {"a payment term of three years", SeedTerm, TermRow, ID_TIPO_PAGAMENTI, kTermRow, {}},
        {"the company's UID with its suffix", SeedCompany, CompanyData, ID_GENERALITA, kNoList, {}},
        {"document text sizes beyond their spins' ranges",
         SeedTextSizes,
         TextSizes,
         ID_FONTDOC,
         kNoList,
         {}},
        {"a reminder text of level 12 and a term of 1095 days, beyond the spins' ranges",
         [] {
             kobtest::Exec(h(), "delete from Richiami");
             kobtest::Exec(h(),
                           "insert into Richiami (RIF,NRIC,TERMINE,TESTO) values "
                           "(4,12,1095,'Vi preghiamo di pagare')");
         },
         [] { return Row("Richiami", "RIF=4"); },
         ID_RICHIAMI,
         ListRow{6001, 4},
         {}},
        {"new documents dated 120 days ahead, beyond the spin's range",
         [] { kobtest::Config()->Write("/Settings/DT_DAY", 120L); },
         [] { return Setting("DT_DAY"); },
         ID_DATA,
         kNoList,
         {}},
        {"a backup proposed every 365 days, beyond the spin's range",
         [] { kobtest::Config()->Write("/Settings/DT_AVV", 365L); },
         [] { return Setting("DT_AVV"); },
         ID_AVVISO_SQL,
         kNoList,
         {}},
        {"a document's 40-digit reference, left with Escape", [this] { OpenDocument(); },
         DocumentRow, ID_PROPRIETA, kNoList, PressEscape()},
        {"a document's 40-digit reference, left with \"Esci\"", [] {}, DocumentRow, ID_PROPRIETA,
         kNoList, ClickEsci()},
        {"a document's payment term of three years, beyond the spin's range",
         [this] { TermOfThreeYears(); }, DocumentRow, ID_PROPRIETA, kNoList, ClickEsci()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.seed();
        const std::string before = c.row();
        ASSERT_FALSE(before.empty());
        const std::vector<wxString> messages = Run(c.command, c.list, {Attempt{}}, c.confirm);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(c.row(), before);
        if (c.command == ID_PROPRIETA) {
            EXPECT_FALSE(frame->m_pKobPanel->m_bModified) << "nothing to save";
            EXPECT_EQ(frame->m_pKobPanel->m_Data.PAGRIF, kRef40);
            EXPECT_EQ(frame->m_pKobPanel->m_Data.TERMINE,
                      std::stol(Scalar("select TERMINE from " + docseed::Table("DOC", kType))));
        }
    }
}

// A reminder of the document stored by an older version with a level and a term beyond what the
// spins of its dialog offer (9 and 999): opened from the document's properties (Ctrl+7) with
// "Modifica" and confirmed untouched, it stays as stored, byte for byte.
TEST_F(Untouched, AReminderConfirmedUntouchedStaysAsStored) {
    OpenDocument();
    const std::string reminders = docseed::Table("RIC", kType);
    kobtest::Exec(h(), "insert into " + reminders +
                           " (NKOB,NUMERO,DATA,TERMINE) values (26,12,'2024-04-01',1095)");
    const std::string before = Row(reminders, "NKOB=26");
    ASSERT_FALSE(before.empty());
    answers.Clear();
    answers.Push(Edited({{{},
                          [this](wxDialog* d) {
                              auto* list =
                                  dynamic_cast<wxListCtrl*>(d->FindWindow(ID_PROP_RICHIAMI));
                              ASSERT_NE(list, nullptr);
                              ASSERT_EQ(list->GetItemCount(), 1);
                              list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                              kobtest::ClickOn(sim, d->FindWindow(ID_PROP_MODIFICA));
                          },
                          {}}},
                        ClickEsci()));
    answers.Push(Edited({Attempt{}}));  // the reminder's own dialog, confirmed
    kobtest::ClickOn(sim, frame->m_pKobPanel->FindWindow(ID_KOB_INFO));
    sim.Char('7', wxMOD_CONTROL);
    Wait(300);
    EXPECT_EQ(answers.Pending(), 0u);
    for (const kobtest::SeenDialog& seen : answers.Seen())
        EXPECT_TRUE(seen.message.empty()) << seen.message;
    EXPECT_EQ(Row(reminders, "NKOB=26"), before);
}

// The kind of a document type's references, of an account or of a slip layout switched to another
// and back with the real mouse before "Conferma": the account, the number or the positions shown
// are the ones stored, and the row stays as it was, byte for byte, without a message.
TEST_F(Untouched, AKindSwitchedAndSwitchedBackKeepsWhatWasShown) {
    const std::string type = " where RIF=" + std::to_string(kType);
    const std::string qrAccount =
        "insert into Conti (RIF,NBMP,CONTO,TITOLARE,LOCALITA,TIPO,NSTD,IBAN,VALUTA) values "
        "(5,0,'QR Banca','Rossi SA','6900 Lugano',0,'','CH4431999123000889012',0)";
    const struct Case {
        const char* what;
        std::vector<std::string> seed;
        std::function<std::string()> row;
        int command;
        ListRow list;
        std::vector<int> clicks;  // the kinds clicked, in their order
    } cases[] = {
        {"a document type's QR account, to \"QR IBAN\" and back",
         {qrAccount, "update Documenti set RIFCNT=5,RIFTIP=1" + type},
         TypeRow,
         ID_TIPO_DOCUMENTI,
         kTypeRow,
         {6025, 6024}},
        {"a document type's account its kind does not offer, to \"QR fattura\" and back",
         {qrAccount, "update Documenti set RIFCNT=5,RIFTIP=0" + type},
         TypeRow,
         ID_TIPO_DOCUMENTI,
         kTypeRow,
         {6024, 6023}},
        {"a bank account's own number, to \"Postale\" and back",
         {"insert into Conti (RIF,NBMP,CONTO,TITOLARE,LOCALITA,TIPO,NSTD,IBAN,VALUTA) values "
          "(6,0,'Banca','Rossi SA','6900 Lugano',0,'0123.4567.89','CH9300762011623852957',0)"},
         AccountRow,
         ID_TIPO_CONTI,
         kAccountRow,
         {6003, 6002}},
        {"a slip layout that places nothing yet, to \"QR\" (which places the standard bill) and "
         "back",
         {"delete from Cedole",
          "insert into Cedole (RIF,CEDOLA,FORMATO,TIPO,MOT_PRN,FT_TT,FT_RE,FT_RC,FT_GE,FT_GC) "
          "values (1,'PVR nuovo',0,0,0,'Liberation Sans Bold 9','Liberation Sans 8',"
          "'Liberation Sans 10','Liberation Sans 8','Liberation Sans 10')"},
         LayoutRow,
         ID_CEDOLE,
         kLayoutRow,
         {6003, 6002}},
        {"a postal account stored in its display form, to the bank kind and back",
         {"insert into Conti (RIF,NBMP,CONTO,TITOLARE,LOCALITA,TIPO,NSTD,IBAN,VALUTA) values "
          "(6,1,'Posta','Rossi SA','6900 Lugano',1,'01-123-1','CH9300762011623852957',0)"},
         AccountRow,
         ID_TIPO_CONTI,
         kAccountRow,
         {6002, 6003}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kobtest::Exec(h(), "delete from Conti");
        for (const std::string& sql : c.seed) kobtest::Exec(h(), sql);
        const std::string before = c.row();
        ASSERT_FALSE(before.empty());
        const std::vector<int> clicks = c.clicks;
        const std::vector<wxString> messages = Run(c.command, c.list,
                                                   {{{},
                                                     [this, clicks](wxDialog* d) {
                                                         for (int id : clicks) {
                                                             wxWindow* kind = d->FindWindow(id);
                                                             ASSERT_NE(kind, nullptr)
                                                                 << "no kind " << id;
                                                             kobtest::ClickOn(sim, kind);
                                                         }
                                                     },
                                                     {}}});
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(c.row(), before);
    }
}

// A field the user changes is read and checked as typed values always were: a wrong value is
// refused naming it, a right one stored; the untouched fields of the same row keep what they held.
TEST_F(Untouched, AChangedFieldIsCheckedAndTheUntouchedOnesBesideItStay) {
    {
        SCOPED_TRACE("the slip layout: another font picked for the title");
        SeedLayout();
        const std::vector<wxString> messages =
            Run(ID_CEDOLE, kLayoutRow,
                {{{},
                  [](wxDialog* d) {
                      auto* title = dynamic_cast<wxFontPickerCtrl*>(d->FindWindow(6050));
                      ASSERT_NE(title, nullptr);
                      title->SetSelectedFont(wxFont(wxFontInfo(12).FaceName("Liberation Serif")));
                  },
                  {}}});
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(Scalar("select FT_TT||'|'||FT_GC||'|'||coalesce(FT_PV,'NULL') from Cedole"),
                  "Liberation Serif 12|OCR-B 10|NULL");
    }
    {
        SCOPED_TRACE("the document type: a template without #N#, then one with it");
        SeedType();
        const std::string before = TypeRow();
        const std::vector<wxString> messages =
            Run(ID_TIPO_DOCUMENTI, kTypeRow,
                {{{{6022, "12345"}}, {}, L"La codifica di riferimento non é corretta!"},
                 {{{6022, "99#N#"}}, {}, {}}});
        EXPECT_EQ(messages, std::vector<wxString>{L"La codifica di riferimento non é corretta!"});
        EXPECT_EQ(Scalar("select CODIFICA||'|'||DICITURA||'|'||IVA||'|'||RIFCNT from Documenti"),
                  std::string("99#N#|") + kLongDescription + "|7.725|5");
    }
    {
        SCOPED_TRACE("the customer: a UID typed wrong, then right");
        SeedCustomer();
        const std::vector<wxString> messages =
            Run(ID_MODIFICA_CLIENTE, kNoList,
                {{{{ID_CLI_NIVA, "123.456.789"}}, {}, L"Il Numero IDI non é corretto!"},
                 {{{ID_CLI_NIVA, "che 116 281 710"}}, {}, {}}});
        EXPECT_EQ(messages, std::vector<wxString>{L"Il Numero IDI non é corretto!"});
        EXPECT_EQ(Scalar("select NIVA||'|'||IBAN||'|'||QRIBAN||'|'||PVRCONTO from Clienti"),
                  "CHE116281710|CH9300762011623852958|ch4431999123000889012|01-123-1");
    }
    {
        SCOPED_TRACE("the customer: the first reference position typed, the length left");
        SpinsBeyondTheirRanges();
        EXPECT_TRUE(Run(ID_MODIFICA_CLIENTE, kNoList, {{{}, TypeIntoSpin(ID_CLI_INFPOS, "12"), {}}})
                        .empty());
        EXPECT_EQ(Scalar("select INFPOS||'|'||INFPER||'|'||NIVA from Clienti"),
                  "12|40|CHE116281710");
    }
    {
        SCOPED_TRACE("the postal account: a wrong number, then a right one");
        SeedAccount();
        const std::string before = AccountRow();
        // The account dialog tells its refusals in a balloon over the field, not in a box; the
        // dialog is then cancelled.
        EXPECT_TRUE(
            Run(ID_TIPO_CONTI, kAccountRow, {{{{6008, "01-999-2"}}, {}, {}, true}}).empty());
        EXPECT_EQ(AccountRow(), before);
        EXPECT_TRUE(Run(ID_TIPO_CONTI, kAccountRow, {{{{6008, "01-999-1"}}, {}, {}}}).empty());
        EXPECT_EQ(Scalar("select NSTD||'|'||IBAN from Conti where RIF=6"),
                  "010009991|ch9300762011623852957");
    }
    {
        SCOPED_TRACE("the company data: a UID typed wrong, then the telephone alone");
        SeedCompany();
        const std::vector<wxString> messages =
            Run(ID_GENERALITA, kNoList,
                {{{{6005, "123.456.789"}}, {}, L"Il numero IDI non é corretto!"}});
        EXPECT_EQ(messages, std::vector<wxString>{L"Il numero IDI non é corretto!"});
        EXPECT_EQ(CompanyData(), "CHE116281710MWST|Rossi SA");
        EXPECT_TRUE(Run(ID_GENERALITA, kNoList, {{{{6002, "091 123 45 67"}}, {}, {}}}).empty());
        EXPECT_EQ(CompanyData(), "CHE116281710MWST|Rossi SA");
        EXPECT_EQ(kobtest::Config()->Read("/Settings/GN_TEL"), "091 123 45 67");
    }
    {
        SCOPED_TRACE("the document's properties: a wrong account, then a right one");
        OpenDocument();
        const std::vector<wxString> messages =
            Run(ID_PROPRIETA, kNoList,
                {{{{ID_PROP_PAGCNT, "01-123-2"}}, {}, L"Il numero di conto PVR non é corretto!"},
                 {{{ID_PROP_PAGCNT, "01-999-1"}}, {}, {}}},
                ClickEsci());
        EXPECT_EQ(messages, std::vector<wxString>{L"Il numero di conto PVR non é corretto!"});
        EXPECT_TRUE(frame->m_pKobPanel->m_bModified);
        EXPECT_EQ(frame->m_pKobPanel->m_Data.PAGCNT, "010009991");
        EXPECT_EQ(frame->m_pKobPanel->m_Data.PAGRIF, kRef40);
    }
    {
        SCOPED_TRACE("the document's properties: a term of three years typed down to 60 days");
        frame->m_pKobPanel->m_bModified = false;
        TermOfThreeYears();
        EXPECT_TRUE(
            Run(ID_PROPRIETA, kNoList, {{{}, TypeIntoSpin(ID_PROP_TERMINE, "60"), {}}}, ClickEsci())
                .empty());
        EXPECT_TRUE(frame->m_pKobPanel->m_bModified);
        EXPECT_EQ(frame->m_pKobPanel->m_Data.TERMINE, 60);
        EXPECT_EQ(frame->m_pKobPanel->m_Data.PAGRIF, kRef40);
    }
}

// A customer's IBAN pasted as copied from a PDF, with tabs and a line end between its groups, is
// that IBAN, stored compact; a paste longer than the QR-IBAN field takes leaves the field exactly
// as it was shown, and the QR-IBAN stays as it was stored.
TEST_F(Untouched, ACustomersIbanPastedAsCopiedIsTakenWholeOrNotAtAll) {
    SeedCustomer();
    const auto paste = [this](wxDialog* d) {
        auto* iban = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_CLI_IBANNR));
        auto* qriban = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_CLI_QRIBANNR));
        ASSERT_NE(iban, nullptr);
        ASSERT_NE(qriban, nullptr);
        EXPECT_EQ(kobtest::PasteOverAndTab(sim, iban, "CH93\t0076\t2011\t6238\t5295\t7\r\n",
                                           kobtest::PasteWith::CtrlV),
                  "CH93 0076 2011 6238 5295 7 ");
        // Shown grouped from what it reads as, whatever case it was stored in.
        const wxString shown = qriban->GetValue();
        EXPECT_EQ(shown, "CH44 3199 9123 0008 8901 2");
        EXPECT_EQ(kobtest::PasteOverAndTab(sim, qriban, "CH44 3199 9123 0008 8901 2 Banca Rossi SA",
                                           kobtest::PasteWith::ShiftInsert),
                  shown);
    };
    const std::vector<wxString> messages = Run(ID_MODIFICA_CLIENTE, kNoList, {{{}, paste, {}}});
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Scalar("select IBAN||'|'||QRIBAN from Clienti"),
              "CH9300762011623852957|ch4431999123000889012");
}

// A postal account typed with a blank before or after it, as a paste copied with its line end
// leaves it, is the account: the customer's "Conto PVR", the account's "Postale" number and the
// document's "Numero di conto" take it without a word and store its nine digits.
TEST_F(Untouched, APostalAccountTypedWithABlankAroundItIsTheAccount) {
    for (const char* typed : {"01-284551-7 ", " 01-284551-7"}) {
        SCOPED_TRACE(typed);
        kobtest::Exec(h(), "delete from Clienti");
        SeedCustomer();
        std::vector<wxString> messages =
            Run(ID_MODIFICA_CLIENTE, kNoList, {{{{ID_CLI_PVRCONTO, typed}}, {}, {}}});
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(Scalar("select PVRCONTO from Clienti"), "012845517");

        kobtest::Exec(h(), "delete from Conti");
        SeedAccount();
        EXPECT_TRUE(Run(ID_TIPO_CONTI, kAccountRow, {{{{6008, typed}}, {}, {}}}).empty());
        EXPECT_EQ(Scalar("select NSTD from Conti where RIF=6"), "012845517");

        kobtest::Exec(h(), "delete from " + docseed::Table("DOC", kType));
        OpenDocument();
        messages = Run(ID_PROPRIETA, kNoList, {{{{ID_PROP_PAGCNT, typed}}, {}, {}}}, ClickEsci());
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(frame->m_pKobPanel->m_Data.PAGCNT, "012845517");
        EXPECT_EQ(frame->m_pKobPanel->m_Data.PAGRIF, kRef40);
        frame->m_pKobPanel->m_bModified = false;
    }
}

// An Italian IBAN (27 characters, 33 with its blanks, as many as the field takes) copied with its
// line end from an e-mail and pasted into the customer's "Numero IBAN" goes in without the line
// end and is stored compact.
TEST_F(Untouched, AnIbanAsLongAsItsFieldPastedWithItsLineEndIsTheCustomersIban) {
    SeedCustomer();
    const auto paste = [this](wxDialog* d) {
        auto* iban = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_CLI_IBANNR));
        ASSERT_NE(iban, nullptr);
        EXPECT_EQ(kobtest::PasteOverAndTab(sim, iban, "IT60 X054 2811 1010 0000 0123 456\r\n",
                                           kobtest::PasteWith::CtrlV),
                  "IT60 X054 2811 1010 0000 0123 456");
    };
    const std::vector<wxString> messages = Run(ID_MODIFICA_CLIENTE, kNoList, {{{}, paste, {}}});
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Scalar("select IBAN from Clienti"), "IT60X0542811101000000123456");
}

// A slip reference with a letter in it typed into the document's properties is refused naming the
// reference, never stored without the letter; typed right, it is taken.
TEST_F(Untouched, AReferenceWithALetterIsRefusedInTheDocumentsProperties) {
    OpenDocument();
    const wchar_t* const refusal = L"Attenzione! Numero PVR errato.";
    const std::vector<wxString> messages =
        Run(ID_PROPRIETA, kNoList,
            {{{{ID_PROP_PAGRIF, "12a3457"}}, {}, refusal}, {{{ID_PROP_PAGRIF, "12 3457"}}, {}, {}}},
            ClickEsci());
    EXPECT_EQ(messages, std::vector<wxString>{refusal});
    EXPECT_EQ(frame->m_pKobPanel->m_Data.PAGRIF, "123457");
    EXPECT_EQ(frame->m_pKobPanel->m_Data.PAGCNT, "010001231");
}

// A reference pasted in "Propriet\u00e0 documento" with the bank's words after it, longer than the
// field takes, leaves the field exactly as it showed the document's reference: "Esci" keeps it
// and says nothing.
TEST_F(Untouched, AReferencePasteTooLongForItsFieldLeavesTheDocumentsReference) {
    OpenDocument();
    const std::string before = DocumentRow();
    const std::string pasted = std::string(kRef40) + "\tPagamento della fattura 26 del 5 gennaio";
    const auto paste = [this, pasted](wxDialog* d) {
        auto* reference = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_PROP_PAGRIF));
        ASSERT_NE(reference, nullptr);
        const wxString shown = reference->GetValue();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(
            kobtest::PasteOverAndTab(sim, reference, pasted.c_str(), kobtest::PasteWith::CtrlV),
            shown);
    };
    const std::vector<wxString> messages =
        Run(ID_PROPRIETA, kNoList, {{{}, paste, {}}}, ClickEsci());
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(DocumentRow(), before);
    EXPECT_FALSE(frame->m_pKobPanel->m_bModified);
    EXPECT_EQ(frame->m_pKobPanel->m_Data.PAGRIF, kRef40);
}

// A document type's VAT rate, a payment's amount and a customer's margin stored with more
// decimals than their fields show (7.654321, 117.99999999999999, 12.3456), typed anew in their
// dialogs and confirmed: each is stored as typed, without a word. Another workstation that changed
// the rate meanwhile, even to the 7.65 shown here, is told as a change made on both workstations,
// nothing is written and its rate stays.
TEST_F(Untouched, AValueStoredWithMoreDecimalsThanShownIsChangedAsTyped) {
    const std::string type = std::to_string(kType);
    const std::string payments = docseed::Table("CNT", kType);
    const struct Case {
        const char* what;
        std::function<void()> seed;
        int command;
        ListRow list;
        Typed typed;
        const char* shown;  // what the field showed
        std::string query;
        const char* stored;
    } cases[] = {
        {"the document type's VAT rate",
         [type] { kobtest::Exec(h(), "update Documenti set IVA=7.654321 where RIF=" + type); },
         ID_TIPO_DOCUMENTI,
         kTypeRow,
         {6002, "7,7"},
         "7.65",
         "select IVA from Documenti where RIF=" + type,
         "7.7"},
        {"a payment's amount",
         [this, payments] {
             SeedAccount();
             OpenDocument();
             kobtest::Exec(h(), "delete from " + payments);
             kobtest::Exec(h(), "insert into " + payments +
                                    " (RIF,RIFCNT,NKOB,NCLIENTE,DATA,OPERAZIONE,NIVA,VALUTA,IVA,"
                                    "IMPORTO,TMOV,NSIVA) values (9,6,26,1,'2024-04-01','Bonifico',"
                                    "'',0,0,117.99999999999999,false,true)");
         },
         ID_PAGAMENTO,
         ListRow{6001, 9, 5999},
         {6002, "120"},
         "118.00",
         "select IMPORTO from " + payments + " where RIF=9",
         "120"},
        {"the customer's margin",
         [this] {
             SeedCustomer();
             kobtest::Exec(h(), "delete from Gruppi");
             kobtest::Exec(h(), "insert into Gruppi (RIF,CATEGORIA) values (3,'Dadi')");
             kobtest::Exec(h(),
                           "insert into CliGrp (RIF,NCLIENTE,NGRUPPO,SELCAL,CALCOLO,MARGINE) "
                           "values (4,7,3,0,0,12.3456)");
         },
         ID_MODIFICA_CLIENTE,
         ListRow{ID_CLI_GRP_MODIFICA, 4, ID_CLI_GRUPPI},
         {6004, "15"},
         "12.35",
         "select MARGINE from CliGrp where RIF=4",
         "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.seed();
        wxString shown;
        const int id = c.typed.id;
        const std::vector<wxString> messages =
            Run(c.command, c.list,
                {{{c.typed},
                  [&shown, id](wxDialog* d) {
                      if (auto* field = dynamic_cast<wxTextCtrl*>(d->FindWindow(id)))
                          shown = field->GetValue();
                  },
                  {}}});
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Scalar(c.query), c.stored);
    }

    SCOPED_TRACE("the VAT rate changed meanwhile on another workstation to the rate shown here");
    kobtest::Exec(h(), "update Documenti set IVA=7.654321 where RIF=" + type);
    const auto elsewhere = [type](wxDialog*) {
        void* other = kobtest::Db().Connect();
        kobtest::Exec(other, "update Documenti set IVA=7.65 where RIF=" + type);
        CSqlVox::Close(other);
    };
    const wxString told = KOB_ROW_CHANGED + wxS("Percentuale IVA.");
    EXPECT_EQ(Run(ID_TIPO_DOCUMENTI, kTypeRow, {{{{6002, "7,7"}}, elsewhere, told}}),
              std::vector<wxString>{told});
    EXPECT_EQ(Scalar("select IVA from Documenti where RIF=" + type), "7.65");
}

// An article whose prices and margins were stored with more decimals than the dialog shows (two):
// "Conferma" with them untouched stores them as they were, byte for byte, and so does a change of
// the stock beside them; a price typed anew is stored as typed.
TEST_F(Untouched, AnArticleKeepsThePricesAndMarginsItWasStoredWith) {
    kobtest::Exec(h(), "delete from Magazzino");
    kobtest::Exec(h(),
                  "insert into Magazzino (RIF,NASCOSTO,GRUPPO,NFORNITORE,CODICE,ARTICOLO,UM,"
                  "LISTINO,PREZZO,DTVAL,DTMOD,QTA,AVVISO,SELCAL,CALCOLO,CAT_0,CAT_1,CAT_2,CAT_3) "
                  "values (1,false,0,0,'V1','Vite 4x40','pz',12.3456,7.125,'2026-01-05',"
                  "'2026-01-05',5,0,0,1,1.005,33.3333,0.004,2.5)");
    const auto prices = [] {
        return Scalar(
            "select LISTINO||'|'||PREZZO||'|'||CAT_0||'|'||CAT_1||'|'||CAT_2||'|'||"
            "CAT_3||'|'||QTA from Magazzino where RIF=1");
    };
    const std::string before = Row("Magazzino", "RIF=1");
    ASSERT_EQ(prices(), "12.3456|7.125|1.005|33.3333|0.004|2.5|5");

    auto* window = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxPoint(360, 160), wxSize(900, 600));
    auto* page = new MagPanel(window, 4, wxDefaultPosition, wxSize(880, 560), wxTAB_TRAVERSAL);
    window->Show();
    page->UpdateList();
    auto* grid = dynamic_cast<OVGrid*>(page->FindWindow(5999));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetLine(), 1);
    const auto modify = [&](const std::vector<Attempt>& attempts) {
        ModifyFirstArticle(page, grid, attempts);
    };

    modify({Attempt{}});
    EXPECT_EQ(Row("Magazzino", "RIF=1"), before);
    // The stock and one margin (on the dialog's other page) typed: the fields beside them keep
    // what they held.
    modify({{{{6011, "7"}, {6014, "1.02"}}, {}, {}}});
    EXPECT_EQ(prices(), "12.3456|7.125|1.02|33.3333|0.004|2.5|7");
    modify({{{{6008, "12.3"}}, {}, {}}});
    EXPECT_EQ(prices(), "12.3|7.125|1.02|33.3333|0.004|2.5|7");
    window->Destroy();
    Wait();
}

// An article whose third margin was stored as 0.004, less than half a cent, which its field shows
// as "0.00": the focus passing through the field, or "0.00" typed back over another value, leaves
// the field as shown, and "Conferma" stores the article as it was, byte for byte.
TEST_F(Untouched, AnArticlesValueShownAsZeroKeepsItsStoredValue) {
    const auto seed = [] {
        kobtest::Exec(h(), "delete from Magazzino");
        kobtest::Exec(h(),
                      "insert into Magazzino (RIF,NASCOSTO,GRUPPO,NFORNITORE,CODICE,ARTICOLO,UM,"
                      "LISTINO,PREZZO,DTVAL,DTMOD,QTA,AVVISO,SELCAL,CALCOLO,CAT_0,CAT_1,CAT_2,"
                      "CAT_3) values (1,false,0,0,'V1','Vite 4x40','pz',12.5,7.125,'2026-01-05',"
                      "'2026-01-05',5,0,0,1,1.5,2,0.004,2.5)");
    };
    seed();
    auto* window = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxPoint(360, 160), wxSize(900, 600));
    auto* page = new MagPanel(window, 4, wxDefaultPosition, wxSize(880, 560), wxTAB_TRAVERSAL);
    window->Show();
    page->UpdateList();
    auto* grid = dynamic_cast<OVGrid*>(page->FindWindow(5999));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetLine(), 1);

    const struct {
        const char* what;
        bool retyped;  // "2" typed and Tab, then "0.00" typed back; else only passed through
    } cases[] = {
        {"the margin passed through", false},
        {"the margin typed back", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        const std::string before = Row("Magazzino", "RIF=1");
        const auto change = [this, &c](wxDialog* d) {
            auto* field = dynamic_cast<wxTextCtrl*>(d->FindWindow(6016));  // "Categoria 3"
            ASSERT_NE(field, nullptr);
            ASSERT_EQ(field->GetValue(), "0.00");
            if (c.retyped) {
                kobtest::TypeAndTab(sim, field, "2");
                EXPECT_EQ(kobtest::TypeAndTab(sim, field, "0.00"), "0.00");
            } else {
                kobtest::ClickOn(sim, field);
                sim.Char(WXK_TAB);
                Wait();
                EXPECT_EQ(field->GetValue(), "0.00");
            }
        };
        ModifyFirstArticle(page, grid, {{{}, change, {}}});
        EXPECT_EQ(Row("Magazzino", "RIF=1"), before);
    }
    window->Destroy();
    Wait();
}

// A stored customer's postal code typed over with itself, or changed and changed back, is no new
// code: the locality stored with it (Paradiso, the second locality of 6900) stays, and one
// "Conferma", clicked or given with Return, takes it. A code the locality does not belong to
// still brings its own, and the dialog stays open to show it.
TEST_F(Untouched, APostalCodeTypedBackKeepsTheLocalityStoredWithIt) {
    kobtest::CreateCapFile(h());
    const struct {
        const char* what;
        std::vector<const char*> codes;  // typed into the postal code and left with Tab
        const char* last;                // typed over the postal code, then confirmed
        bool byReturn;                   // with Return in the field, else a click on "Conferma"
        bool atOnce;                     // the first "Conferma" ends the dialog
        const char* locality;            // shown after the first "Conferma" and taken
    } cases[] = {
        {"typed over with itself, clicked", {}, "6900", false, true, "Paradiso"},
        {"typed over with itself, Return", {}, "6900", true, true, "Paradiso"},
        {"changed and changed back, clicked", {"690", "6901"}, "6900", false, true, "Paradiso"},
        {"changed and changed back, Return", {"6901"}, "6900", true, true, "Paradiso"},
        {"another code, Return", {"6901"}, "6600", true, false, "Locarno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers.Clear();
        CDlgCli dlg(nullptr);
        dlg.NCLIENTE = kClient;
        dlg.CLIENTE = L"Rossi SA";
        dlg.CAP = "6900";
        dlg.LOCALITA = "Paradiso";
        bool atOnce = false;
        wxString shown;
        answers.Push([&](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([&, d] {
                auto* cap = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_CLI_CAP));
                auto* locality = dynamic_cast<wxTextEntry*>(d->FindWindow(ID_CLI_LOCALITA));
                wxWindow* confirm = d->FindWindow(5100);
                if (!cap || !locality || !confirm) {
                    ADD_FAILURE() << "no postal code, locality or \"Conferma\"";
                    d->EndModal(wxID_CANCEL);
                    return;
                }
                // The dialog the active window, so that its fields are told when the focus
                // leaves them.
                d->Raise();
                Wait(300);
                for (const char* code : c.codes) kobtest::TypeAndTab(sim, cap, code);
                kobtest::ClickOn(sim, cap);
                sim.Char('a', wxMOD_CONTROL);
                sim.Text(c.last);
                Wait();
                if (c.byReturn)
                    sim.Char(WXK_RETURN);
                else
                    kobtest::ClickOn(sim, confirm);
                for (int waited = 0; d->IsModal() && waited < 1000; waited += 50) Wait(50);
                atOnce = !d->IsModal();
                shown = locality->GetValue();
                if (d->IsModal()) kobtest::ClickOn(sim, confirm);
                for (int waited = 0; d->IsModal() && waited < 1000; waited += 50) Wait(50);
                if (d->IsModal()) {
                    ADD_FAILURE() << "\"Conferma\" left the dialog open";
                    d->EndModal(wxID_CANCEL);
                }
            });
            return static_cast<int>(wxID_NONE);
        });
        EXPECT_EQ(dlg.ShowModal(), 5100);
        EXPECT_EQ(atOnce, c.atOnce);
        EXPECT_EQ(shown, c.locality);
        EXPECT_EQ(dlg.CAP, c.last);
        EXPECT_EQ(dlg.LOCALITA, c.locality);
        for (const kobtest::SeenDialog& seen : answers.Seen())
            if (!seen.message.empty()) ADD_FAILURE() << seen.message;
    }
}

}  // namespace
