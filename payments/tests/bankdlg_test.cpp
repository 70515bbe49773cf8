// The two bank-file dialogs under the test display, on a real server: the credit-transfer dialog
// lists the unpaid supplier bills (QR-bills without reference too), marks and removes lines that
// would spoil the file and writes a file that validates against the Swiss schema of the chosen
// version, remembered (advancing the order number); the camt.054
// dialog reads a notification, matches and books a customer's payment, greys what must not be
// booked, keeps a line whose booking failed with its reason, and refuses a wrong file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/bmpcbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/spinctrl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bankfiles_fixture.h"
#include "dlgreadcamt.h"
#include "dlgwritepain.h"
#include "keyinput.h"
#include "ovgrid.h"
#include "payments.h"
#include "screenink.h"
#include "sqlvox.h"
#include "tcprelay.h"
#include "tempfolder.h"
#include "testrun.h"
#include "testwx.h"
#include "textlabel.h"

namespace {

using bankfix::Doc;
using bankfix::Exec;
using bankfix::Insert;
using bankfix::Scalar;

const wxColour kGrey(128, 128, 128);
const wxColour kGreen(0, 192, 0);

class BankDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bankfix::SetUpDatabase();
        m_pSQL = bankfix::h();
    }
    void SetUp() override {
        bankfix::ClearDocuments();
        Exec("delete from FilePagamenti");
        kobtest::ResetConfig();
        char name[] = "/tmp/bankdlgXXXXXX";
        m_dir = ::mkdtemp(name);
        m_cwd = wxGetCwd();
    }
    void TearDown() override {
        wxSetWorkingDirectory(m_cwd);
        kobtest::RunProgram({"rm", "-rf", m_dir});
    }

    std::string m_dir;
    wxString m_cwd;
};

void Press(wxWindow* dlg, int id) {
    wxWindow* button = dlg->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}

// Runs dlg for real and calls body inside its modal loop, then closes it.
void RunInside(kobtest::ModalAnswers& answers, wxDialog& dlg, std::function<void()> body) {
    answers.Push([body](wxDialog* d) {
        d->CallAfter([d, body] {
            body();
            d->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    });
    dlg.ShowModal();
}

// The file chooser passes the modal hook twice; it runs for real and gets path. The chooser
// takes the file's name in the current folder, so the folder is made current first.
// xmllint's verdict on a written file against one of the Swiss schemas.
kobtest::RunResult Lint(const std::string& file, const std::string& xsd) {
    return kobtest::RunProgram(
        {"xmllint", "--noout", "--schema", kobtest::TestDataDir() + "/xsd/" + xsd, file});
}

void ChooseFile(kobtest::ModalAnswers& answers, const std::string& path, wxString* message) {
    wxSetWorkingDirectory(wxFileName(wxString::FromUTF8(path)).GetPath());
    answers.Push([](wxDialog*) { return wxID_NONE; });
    answers.Push([path, message](wxDialog* d) {
        auto* chooser = static_cast<wxFileDialog*>(d);
        *message = chooser->GetMessage();
        d->CallAfter([d, chooser, path] {
            chooser->SetPath(wxString::FromUTF8(path));
            d->EndModal(wxID_OK);
        });
        return wxID_NONE;
    });
}

// Writes the file through the dialog's save button, the chooser answered with path, and returns
// the closing message.
wxString WriteFile(kobtest::ModalAnswers& answers, wxWindow* dlg, const std::string& path,
                   wxString* chooserMessage) {
    ChooseFile(answers, path, chooserMessage);
    answers.PushResult(wxID_OK);
    Press(dlg, 6008);
    return answers.Seen().empty() ? wxString() : answers.Seen().back().message;
}

bool LineColoured(const OVGrid* grid, int line, short col, const wxColour& colour) {
    const OVGridColumn* c = grid->Data().Column(col);
    return c && line < static_cast<int>(c->cells.size()) &&
           c->cells[line].color == OVGridPack(colour);
}

// Creditor bills of type 2, long overdue.
Doc Bill(long nkob, int pagmod, const std::string& pagcnt, const std::string& pagrif) {
    Doc d;
    d.table = "DOC_002";
    d.nkob = nkob;
    d.pagmod = pagmod;
    d.pagcnt = pagcnt;
    d.pagrif = pagrif;
    d.data = "2024-03-01";
    return d;
}

TEST_F(BankDialogs, TheCreditTransferDialogListsChecksAndWritesAValidFile) {
    Insert(Bill(1, 0, "010391391", "210000000003139471430009017"));
    Doc iban = Bill(2, 1, "DE89370400440532013000", "");
    iban.valuta = 1;
    iban.totale = 50.0;
    Insert(iban);
    Exec("update DOC_002 set BIC='COBADEFFXXX' where NKOB=2");
    Insert(Bill(3, 1, "CH9300762011623852957", ""));  // no BIC: marked
    Insert(Bill(4, 3, "CH9300762011623852957", "RF18539007547034"));
    Doc paid = Bill(5, 0, "010391391", "210000000003139471430009017");
    Insert(paid);
    Exec("update DOC_002 set PAGATO=true where NKOB=5");
    kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
    kobtest::Config()->Write(L"/Settings/DF_XML", 7L);

    const std::string file = m_dir + "/ordine";
    CDlgWritePAIN dlg(nullptr);
    kobtest::ModalAnswers answers;
    wxString chooserMessage;
    RunInside(answers, dlg, [&] {
        EXPECT_EQ(dlg.m_nConto, 1);  // preselected from DF_CNT
        auto* order = static_cast<wxSpinCtrl*>(dlg.FindWindow(6009));
        EXPECT_EQ(order->GetValue(), 7);

        Press(&dlg, 5100);
        OVGrid* pvr = dlg.Grid(PainKind::Pvr);
        OVGrid* ibans = dlg.Grid(PainKind::Iban);
        OVGrid* qr = dlg.Grid(PainKind::Qr);
        ASSERT_EQ(pvr->GetLine(), 1);
        ASSERT_EQ(ibans->GetLine(), 2);
        ASSERT_EQ(qr->GetLine(), 1);
        EXPECT_EQ(pvr->GetValue(0, 0), "01-39139-1");
        EXPECT_EQ(pvr->GetValue(4, 0), "100.00");
        EXPECT_EQ(pvr->GetValue(5, 0), "Bianchi SA (Ordine 7)");
        EXPECT_EQ(pvr->GetLineParam(0), 2);
        EXPECT_EQ(pvr->GetLineExtra(0), 1);
        EXPECT_EQ(qr->GetValue(3, 0), "1");
        EXPECT_EQ(qr->GetValue(6, 0), "RF18539007547034");
        auto* book = static_cast<wxNotebook*>(dlg.FindWindow(6002));
        EXPECT_EQ(book->GetPageText(1), "Pagamenti IBAN [2]");
        EXPECT_EQ(static_cast<CTextLabel*>(dlg.FindWindow(6006))->GetLabel(),
                  "Numero pagamenti [4] importo in Franchi [300.00] importo in Euro [50.00]");

        // The orange slip is withdrawn: the version banks take cannot carry it, and says so
        // in place of its reference. The IBAN line without BIC spoils the file as well.
        EXPECT_EQ(pvr->GetValue(1, 0), L"Cedola arancione (PVR) ritirata: pagamento impossibile");
        const OVGridRGBA pink = OVGridPack(wxColour(255, 222, 222));
        EXPECT_EQ(pvr->Data().Column(1)->cells[0].bgColor, pink);
        EXPECT_FALSE(dlg.m_bValid);
        EXPECT_EQ(ibans->Data().Column(0)->cells[1].bgColor, pink);
        Press(&dlg, 6008);
        EXPECT_EQ(answers.Seen().back().message,
                  L"Attenzione! Alcuni campi contengono degli errori.");

        book->SetSelection(1);
        Press(&dlg, 6007);  // no line selected
        EXPECT_EQ(answers.Seen().back().message,
                  L"Nessuna registrazione selezionata da rimuovere!");
        ibans->SelectLine(1);
        answers.PushResult(wxID_YES);
        Press(&dlg, 6007);
        EXPECT_EQ(answers.Seen().back().message,
                  L"Siete sicuri di voler cancellare il pagamento selezionato?");
        EXPECT_EQ(ibans->GetLine(), 1);
        EXPECT_FALSE(dlg.m_bValid);  // the orange slip is still there
        EXPECT_EQ(book->GetPageText(1), "Pagamenti IBAN [1]");
        book->SetSelection(0);
        pvr->SelectLine(0);
        answers.PushResult(wxID_YES);
        Press(&dlg, 6007);
        EXPECT_EQ(pvr->GetLine(), 0);
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_DOUBLE_EQ(dlg.m_dTotCHF, 100.0);
        EXPECT_DOUBLE_EQ(dlg.m_dTotEUR, 50.0);

        // An amount typed into the QR list counts at once; an empty one spoils the file.
        OVGridEvent edited(OV_GRID_UPDATE, 6001);
        edited.column = 5;
        edited.SetEventObject(qr);
        qr->SetValue(5, 0, "150.00");
        qr->GetEventHandler()->ProcessEvent(edited);
        EXPECT_DOUBLE_EQ(dlg.m_dTotCHF, 150.0);
        qr->SetValue(5, 0, "");
        qr->GetEventHandler()->ProcessEvent(edited);
        EXPECT_FALSE(dlg.m_bValid);
        qr->SetValue(5, 0, "100.00");
        qr->GetEventHandler()->ProcessEvent(edited);
        EXPECT_TRUE(dlg.m_bValid);

        ChooseFile(answers, file, &chooserMessage);
        answers.PushResult(wxID_OK);
        Press(&dlg, 6008);
        EXPECT_EQ(answers.Pending(), 0u);
        EXPECT_TRUE(answers.Seen().back().message.EndsWith(" creato con 2 pagamenti."))
            << answers.Seen().back().message;
        EXPECT_EQ(order->GetValue(), 8);
    });
    EXPECT_EQ(chooserMessage, "Salva file");
    EXPECT_EQ(kobtest::Config()->ReadLong(L"/Settings/DF_XML", 0), 8);
    EXPECT_EQ(kobtest::Config()->Read(L"/PVRWriteXML/DefDir", ""), wxString::FromUTF8(m_dir));
    // Without a choice of its own the file is of the version banks take.
    const kobtest::RunResult lint = Lint(file + ".xml", "pain.001.001.09.ch.03.xsd");
    EXPECT_TRUE(lint.started);
    EXPECT_EQ(lint.status, 0);
    // Writing changes nothing stored but the order number it took.
    EXPECT_EQ(Scalar("select count(*) from DOC_002 where PAGATO=false"), "4");
    EXPECT_EQ(Scalar("select string_agg(NUMERO::text, ',') from FilePagamenti"), "7");
}

// In the 2019 version an orange-slip line shows why it cannot be paid and keeps the file from
// being written; choosing the 2009 version shows its reference again and writes it.
TEST_F(BankDialogs, OrangeSlipsAreRefusedByThe2019VersionOnly) {
    Insert(Bill(1, 0, "010391391", "210000000003139471430009017"));
    kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
    const std::string file = m_dir + "/arancione.xml";
    CDlgWritePAIN dlg(nullptr);
    auto* version = static_cast<wxChoice*>(dlg.FindWindow(6010));
    auto choose = [&](int item) {
        version->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, 6010);
        event.SetInt(item);
        event.SetEventObject(version);
        version->GetEventHandler()->ProcessEvent(event);
    };
    kobtest::ModalAnswers answers;
    wxString message;
    RunInside(answers, dlg, [&] {
        Press(&dlg, 5100);
        OVGrid* pvr = dlg.Grid(PainKind::Pvr);
        ASSERT_EQ(pvr->GetLine(), 1);
        EXPECT_EQ(pvr->GetValue(1, 0), L"Cedola arancione (PVR) ritirata: pagamento impossibile");
        EXPECT_FALSE(dlg.m_bValid);
        choose(1);
        EXPECT_EQ(pvr->GetValue(1, 0), "210000000003139471430009017");
        EXPECT_TRUE(dlg.m_bValid);
        choose(0);
        EXPECT_FALSE(dlg.m_bValid);
        choose(1);
        const wxString written = WriteFile(answers, &dlg, file, &message);
        EXPECT_TRUE(written.EndsWith(" creato con 1 pagamento.")) << written;
    });
    const kobtest::RunResult lint = Lint(file, "pain.001.001.03.ch.02.xsd");
    EXPECT_EQ(lint.status, 0);
    EXPECT_NE(kobtest::ReadFileBytes(file).find("<Prtry>CH01</Prtry>"), std::string::npos);
}

// The order number typed with the real keyboard and left with Tab: a decimal, a number with a
// thousands mark beyond the range and 0 are refused naming the field, the text kept and no file
// written; a whole number within 1 to 99 is the order number of the file, and the next one is
// remembered.
TEST_F(BankDialogs, TheOrderNumberTypedIsTheOneWrittenOrIsRefused) {
    Insert(Bill(1, 3, "CH9300762011623852957", "RF18539007547034"));
    kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
    kobtest::Config()->Write(kPainOrderSetting, 7L);
    const std::string file = m_dir + "/ordine.xml";
    CDlgWritePAIN dlg(nullptr);
    kobtest::ModalAnswers answers;
    wxUIActionSimulator sim;
    wxString message;
    RunInside(answers, dlg, [&] {
        Press(&dlg, 5100);
        ASSERT_TRUE(dlg.m_bValid);
        auto* order = static_cast<wxSpinCtrl*>(dlg.FindWindow(6009));
        ASSERT_NE(order, nullptr);
        auto typeOver = [&](const char* keys) {
            kobtest::ClickOn(sim, order);
            sim.Char('a', wxMOD_CONTROL);
            kobtest::Wait(50);
            sim.Text(keys);
            kobtest::Wait();
            sim.Char(WXK_TAB);
            kobtest::Wait();
            return order->GetTextValue();
        };
        const wxString range = L"Il campo \"Numero d'ordine\" deve essere compreso tra 1 e 99!";
        const struct {
            const char* keys;
            wxString refusal;
        } refused[] = {
            {"12,5",
             L"Attenzione! \"12,5\" nel campo \"Numero d'ordine\" non \u00e9 un numero "
             L"valido.\nScrivere il numero come 1234 oppure 1'234."},
            {"1'234", range},
            {"0", range},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.keys);
            EXPECT_EQ(typeOver(r.keys), r.keys);
            const size_t seen = answers.Seen().size();
            Press(&dlg, 6008);
            ASSERT_EQ(answers.Seen().size(), seen + 1) << "no refusal, or the file chooser";
            EXPECT_EQ(answers.Seen().back().message, r.refusal);
            EXPECT_EQ(order->GetTextValue(), r.keys);
            EXPECT_FALSE(wxFileName::FileExists(file));
        }
        EXPECT_EQ(typeOver("12"), "12");
        const wxString written = WriteFile(answers, &dlg, file, &message);
        EXPECT_TRUE(written.EndsWith(" creato con 1 pagamento.")) << written;
        EXPECT_EQ(order->GetValue(), 13);
    });
    EXPECT_EQ(kobtest::Config()->ReadLong(kPainOrderSetting, 0), 13);
    const std::string id = (wxDateTime::Now().Format("%Y%j") + "-12<").utf8_string();
    EXPECT_NE(kobtest::ReadFileBytes(file).find(id), std::string::npos) << id;
}

// The 2009 version stays a choice for a bank that still takes it: chosen once, it is remembered
// by the next dialog and its file validates against its own schema.
TEST_F(BankDialogs, TheFileVersionIsAChoiceThatIsRemembered) {
    Insert(Bill(1, 3, "CH9300762011623852957", "RF18539007547034"));
    kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
    const std::string file = m_dir + "/ordine2009.xml";
    {
        CDlgWritePAIN dlg(nullptr);
        auto* version = static_cast<wxChoice*>(dlg.FindWindow(6010));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->GetSelection(), 0);
        EXPECT_EQ(dlg.Version(), PainVersion::V09);
        kobtest::ModalAnswers answers;
        wxString message;
        RunInside(answers, dlg, [&] {
            version->SetSelection(1);
            wxCommandEvent choose(wxEVT_CHOICE, 6010);
            choose.SetInt(1);
            choose.SetEventObject(version);
            version->GetEventHandler()->ProcessEvent(choose);
            Press(&dlg, 5100);
            const wxString written = WriteFile(answers, &dlg, file, &message);
            EXPECT_TRUE(written.EndsWith(" creato con 1 pagamento.")) << written;
        });
    }
    EXPECT_EQ(kobtest::Config()->ReadLong(L"/Settings/DF_PAIN", 0), 1);
    const kobtest::RunResult lint = Lint(file, "pain.001.001.03.ch.02.xsd");
    EXPECT_EQ(lint.status, 0);
    CDlgWritePAIN again(nullptr);
    EXPECT_EQ(static_cast<wxChoice*>(again.FindWindow(6010))->GetSelection(), 1);
    EXPECT_EQ(again.Version(), PainVersion::V03);
}

// A QR-bill without reference is listed: on an ordinary IBAN as the payment it needs, on a
// QR-IBAN with the reason it cannot be paid, marked until it is removed.
TEST_F(BankDialogs, QrBillsWithoutReferenceAreListed) {
    Insert(Bill(1, 3, "CH9300762011623852957", ""));
    Insert(Bill(2, 3, "CH4431999123000889012", ""));
    kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
    const std::string file = m_dir + "/senzariferimento.xml";
    CDlgWritePAIN dlg(nullptr);
    kobtest::ModalAnswers answers;
    wxString message;
    RunInside(answers, dlg, [&] {
        Press(&dlg, 5100);
        OVGrid* qr = dlg.Grid(PainKind::Qr);
        ASSERT_EQ(qr->GetLine(), 2);
        EXPECT_EQ(qr->GetValue(6, 0), "");
        EXPECT_EQ(qr->GetValue(6, 1),
                  L"Un QR-IBAN richiede un riferimento QR: pagamento impossibile");
        const OVGridRGBA pink = OVGridPack(wxColour(255, 222, 222));
        EXPECT_NE(qr->Data().Column(6)->cells[0].bgColor, pink);
        EXPECT_EQ(qr->Data().Column(6)->cells[1].bgColor, pink);
        EXPECT_FALSE(dlg.m_bValid);
        static_cast<wxNotebook*>(dlg.FindWindow(6002))->SetSelection(2);
        qr->SelectLine(1);
        answers.PushResult(wxID_YES);
        Press(&dlg, 6007);
        EXPECT_TRUE(dlg.m_bValid);
        const wxString written = WriteFile(answers, &dlg, file, &message);
        EXPECT_TRUE(written.EndsWith(" creato con 1 pagamento.")) << written;
    });
    const kobtest::RunResult lint = Lint(file, "pain.001.001.09.ch.03.xsd");
    EXPECT_EQ(lint.status, 0);
}

// Accounts and references an older version stored in another form than the compact one are read
// as the fields read them: their bills are listed and paid. A bill whose stored account cannot be
// read is listed with why, in place of its reference (its account for an IBAN transfer), counted
// in the summary and marked until it is removed; the rest makes a file that validates.
TEST_F(BankDialogs, BillsWithAccountsStoredInAnotherFormAreListedOrListedWithTheReason) {
    const char* const ref = "21 00000 00003 13947 14300 09017";
    Insert(Bill(1, 0, "01-284551-7", ref));
    Insert(Bill(2, 0, "01-284551-8", ref));  // wrong check digit
    Insert(Bill(3, 1, "ch93 0076 2011 6238 5295 7", ""));
    Insert(Bill(4, 1, "CH93 0076 2011 6238 5295 8", ""));  // wrong check digits
    Insert(Bill(5, 2, "ch44 3199 9123 0008 8901 2", ref));
    Exec("update DOC_002 set BIC='POFICHBEXXX'");
    kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
    kobtest::Config()->Write(L"/Settings/DF_PAIN", 1L);  // the 2009 version, which carries slips
    const std::string file = m_dir + "/vecchi.xml";
    CDlgWritePAIN dlg(nullptr);
    kobtest::ModalAnswers answers;
    wxString message;
    RunInside(answers, dlg, [&] {
        Press(&dlg, 5100);
        OVGrid* pvr = dlg.Grid(PainKind::Pvr);
        OVGrid* ibans = dlg.Grid(PainKind::Iban);
        OVGrid* qr = dlg.Grid(PainKind::Qr);
        ASSERT_EQ(pvr->GetLine(), 2);
        ASSERT_EQ(ibans->GetLine(), 2);
        ASSERT_EQ(qr->GetLine(), 1);
        EXPECT_EQ(static_cast<CTextLabel*>(dlg.FindWindow(6006))->GetLabel(),
                  "Numero pagamenti [5] importo in Franchi [500.00]");
        EXPECT_EQ(pvr->GetValue(0, 0), "01-284551-7");
        EXPECT_EQ(pvr->GetValue(1, 0), "210000000003139471430009017");
        EXPECT_EQ(pvr->GetValue(1, 1), L"Conto postale non valido: pagamento impossibile");
        EXPECT_EQ(ibans->GetValue(1, 0), "CH9300762011623852957");
        EXPECT_EQ(ibans->GetValue(1, 1), L"IBAN non valido: pagamento impossibile");
        EXPECT_EQ(qr->GetValue(0, 0), "CH4431999123000889012");
        EXPECT_EQ(qr->GetValue(6, 0), "210000000003139471430009017");
        const OVGridRGBA pink = OVGridPack(wxColour(255, 222, 222));
        EXPECT_NE(pvr->Data().Column(1)->cells[0].bgColor, pink);
        EXPECT_EQ(pvr->Data().Column(1)->cells[1].bgColor, pink);
        EXPECT_NE(ibans->Data().Column(1)->cells[0].bgColor, pink);
        EXPECT_EQ(ibans->Data().Column(1)->cells[1].bgColor, pink);
        EXPECT_FALSE(dlg.m_bValid);

        auto* book = static_cast<wxNotebook*>(dlg.FindWindow(6002));
        for (int page : {0, 1}) {
            book->SetSelection(page);
            dlg.Grid(page == 0 ? PainKind::Pvr : PainKind::Iban)->SelectLine(1);
            answers.PushResult(wxID_YES);
            Press(&dlg, 6007);
        }
        EXPECT_TRUE(dlg.m_bValid);
        const wxString written = WriteFile(answers, &dlg, file, &message);
        EXPECT_TRUE(written.EndsWith(" creato con 3 pagamenti.")) << written;
    });
    const kobtest::RunResult lint = Lint(file, "pain.001.001.03.ch.02.xsd");
    EXPECT_EQ(lint.status, 0) << lint.err;
    const std::string xml = kobtest::ReadFileBytes(file);
    EXPECT_NE(xml.find("<IBAN>CH9300762011623852957</IBAN>"), std::string::npos);
    EXPECT_NE(xml.find("<IBAN>CH4431999123000889012</IBAN>"), std::string::npos);
}

TEST_F(BankDialogs, TheCreditTransferDialogNeedsAnAccountAndLines) {
    CDlgWritePAIN dlg(nullptr);
    kobtest::ModalAnswers answers;
    RunInside(answers, dlg, [&] {
        EXPECT_EQ(dlg.m_nConto, 0);
        const size_t seen = answers.Seen().size();
        Press(&dlg, 6008);  // no account: the tooltip, no message box
        EXPECT_EQ(answers.Seen().size(), seen);
        auto* conti = static_cast<wxBitmapComboBox*>(dlg.FindWindow(6005));
        ASSERT_EQ(conti->GetCount(), 5u);  // the account with a short BIC is not offered
        conti->SetSelection(0);
        wxCommandEvent choose(wxEVT_COMBOBOX, 6005);
        choose.SetInt(0);
        choose.SetEventObject(conti);
        conti->GetEventHandler()->ProcessEvent(choose);
        EXPECT_EQ(dlg.m_nConto, 1);
        Press(&dlg, 6008);
        EXPECT_EQ(answers.Seen().back().message, L"Nessuna registrazione da elaborare!");
    });
}

// Another workstation registers a payment of amount for the bill nkob of type 2 on its own
// connection, as its payment dialog does.
void PayElsewhere(void* handle, long nkob, double amount) {
    PayDocument doc;
    std::vector<PayListLine> lines;
    ASSERT_EQ(LoadPayDocument(handle, 2, nkob, &doc, &lines), PayLoad::Ok);
    PayRegistration reg;
    reg.DATA = wxDateTime(6, wxDateTime::Mar, 2024);
    reg.RIFCNT = 1;
    reg.IMPORTO = amount;
    reg.TMOV = true;
    PayChange change;
    ASSERT_TRUE(InsertPayRegistration(handle, doc, reg, false, &change)) << change.error;
}

std::string OpenAmount(long nkob) {
    return Scalar("select to_char(TOTALE-ACCONTO,'FM999999990.00') from DOC_002 where NKOB=" +
                  std::to_string(nkob));
}

// A bill listed by "Elabora" is paid, part-paid, changed or deleted at another workstation before
// "Salva": saving names it and writes nothing, takes no message number and keeps refusing until
// "Elabora" makes the list again; the new list saves what is open now.
TEST_F(BankDialogs, ABillPaidOrChangedAfterTheListWasMadeIsNotPaidFromIt) {
    struct Case {
        const char* name;
        int pagmod;  // 0 orange slip (2009 version), 1 IBAN, 3 QR-bill
        std::function<void(void*)> meanwhile;
        const wchar_t* what;  // how the refusal names bill 02.000001
        int linesAfter;       // 1 when the new list still holds the bill, else 0
    };
    auto sql = [](std::string statement) {
        return [statement](void* other) { kobtest::Exec(other, statement); };
    };
    auto pay = [](double amount) {
        return [amount](void* other) { PayElsewhere(other, 1, amount); };
    };
    const Case cases[] = {
        {"IBAN paid in full", 1, pay(100.0), L"pagato", 0},
        {"IBAN part-paid", 1, pay(40.0), L"importo aperto 60.00 invece di 100.00", 1},
        {"IBAN of another account", 1,
         sql("update DOC_002 set PAGCNT='CH5604835012345678009' where NKOB=1"),
         L"dati di pagamento modificati", 1},
        {"IBAN deleted", 1, sql("delete from DOC_002 where NKOB=1"), L"eliminato", 0},
        {"QR marked paid", 3, sql("update DOC_002 set PAGATO=true where NKOB=1"), L"pagato", 0},
        {"QR total raised", 3, sql("update DOC_002 set TOTALE=120 where NKOB=1"),
         L"importo aperto 120.00 invece di 100.00", 1},
        {"QR of another reference", 3, sql("update DOC_002 set PAGRIF='RF712348231' where NKOB=1"),
         L"dati di pagamento modificati", 1},
        {"QR deleted", 3, sql("delete from DOC_002 where NKOB=1"), L"eliminato", 0},
        {"slip paid in full", 0, pay(100.0), L"pagato", 0},
        {"slip part-paid", 0, pay(0.05), L"importo aperto 99.95 invece di 100.00", 1},
        {"slip of another account", 0, sql("update DOC_002 set PAGCNT='010001628' where NKOB=1"),
         L"dati di pagamento modificati", 1},
        {"slip of another text", 0, sql("update DOC_002 set INFO='Saldo 7' where NKOB=1"),
         L"dati di pagamento modificati", 1},
        {"slip deleted", 0, sql("delete from DOC_002 where NKOB=1"), L"eliminato", 0},
    };
    void* other = kobtest::Db().Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bankfix::ClearDocuments();
        Exec("delete from FilePagamenti");
        const std::string pagcnt = c.pagmod == 0 ? "010391391" : "CH9300762011623852957";
        const std::string pagrif = c.pagmod == 0   ? "210000000003139471430009017"
                                   : c.pagmod == 3 ? "RF18539007547034"
                                                   : "";
        Insert(Bill(1, c.pagmod, pagcnt, pagrif));
        Exec("update DOC_002 set BIC='POFICHBEXXX' where NKOB=1");
        Insert(Bill(2, 3, "CH9300762011623852957", "RF18539007547034"));  // left alone
        kobtest::ResetConfig();
        kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
        kobtest::Config()->Write(L"/Settings/DF_XML", 4L);
        kobtest::Config()->Write(L"/Settings/DF_PAIN", c.pagmod == 0 ? 1L : 0L);
        const PainKind kind = c.pagmod == 0   ? PainKind::Pvr
                              : c.pagmod == 1 ? PainKind::Iban
                                              : PainKind::Qr;
        const std::string file = m_dir + "/ordine.xml";
        wxRemoveFile(wxString::FromUTF8(file));
        CDlgWritePAIN dlg(nullptr);
        kobtest::ModalAnswers answers;
        wxString chooserMessage;
        RunInside(answers, dlg, [&] {
            Press(&dlg, 5100);
            ASSERT_EQ(dlg.Grid(kind)->GetLine(), kind == PainKind::Qr ? 2 : 1);
            ASSERT_TRUE(dlg.m_bValid);
            c.meanwhile(other);

            const wxString refused = WriteFile(answers, &dlg, file, &chooserMessage);
            EXPECT_NE(refused.Find(wxString(L"02.000001: ") + c.what), wxNOT_FOUND) << refused;
            EXPECT_EQ(refused.Find(L"02.000002"), wxNOT_FOUND) << refused;
            EXPECT_NE(refused.Find(L"\"Elabora\""), wxNOT_FOUND) << refused;
            EXPECT_FALSE(wxFileName::FileExists(file));
            EXPECT_EQ(Scalar("select count(*) from FilePagamenti"), "0");
            EXPECT_EQ(static_cast<wxSpinCtrl*>(dlg.FindWindow(6009))->GetValue(), 4);

            // Saving again without a new list is refused at once, without the file chooser.
            const size_t seen = answers.Seen().size();
            answers.PushResult(wxID_OK);
            Press(&dlg, 6008);
            ASSERT_EQ(answers.Seen().size(), seen + 1);
            EXPECT_EQ(answers.Seen().back().message, refused);
            EXPECT_FALSE(wxFileName::FileExists(file));

            Press(&dlg, 5100);
            OVGrid* grid = dlg.Grid(kind);
            ASSERT_EQ(grid->GetLine(), kind == PainKind::Qr ? c.linesAfter + 1 : c.linesAfter);
            int bill = 0;
            while (bill < grid->GetLine() && grid->GetLineExtra(bill) != 1) ++bill;
            ASSERT_EQ(bill < grid->GetLine(), c.linesAfter == 1);
            const short amount = kind == PainKind::Pvr ? 4 : 5;
            if (c.linesAfter == 1)
                EXPECT_EQ(grid->GetValue(amount, bill).ToStdString(), OpenAmount(1));
            const wxString written = WriteFile(answers, &dlg, file, &chooserMessage);
            EXPECT_TRUE(written.EndsWith(c.linesAfter == 1 ? L" creato con 2 pagamenti."
                                                           : L" creato con 1 pagamento."))
                << written;
        });
        EXPECT_EQ(kobtest::Config()->ReadLong(L"/Settings/DF_XML", 0), 5);
        // The file pays what is open now, and nothing for a bill that is paid or gone.
        const std::string text = kobtest::ReadFileBytes(file);
        if (c.linesAfter == 1) {
            EXPECT_NE(text.find(">" + OpenAmount(1) + "</InstdAmt>"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("02.000001"), std::string::npos) << text;
        }
        const kobtest::RunResult lint =
            Lint(file, c.pagmod == 0 ? "pain.001.001.03.ch.02.xsd" : "pain.001.001.09.ch.03.xsd");
        EXPECT_EQ(lint.status, 0);
        EXPECT_EQ(Scalar("select string_agg(NUMERO::text, ',') from FilePagamenti"), "4");
    }
    CSqlVox::Close(other);
}

// Two bills of one list, one paid in full and one part-paid at another workstation: both are
// named, and the new list pays what is still open on the other.
TEST_F(BankDialogs, EveryOutdatedBillOfTheListIsNamed) {
    Doc settled = Bill(0x219, 1, "CH9300762011623852957", "");
    settled.totale = 1021.15;
    Insert(settled);
    Doc part = Bill(0x21A, 1, "CH9300762011623852957", "");
    part.totale = 2095.50;
    Insert(part);
    Insert(Bill(0x21B, 1, "CH9300762011623852957", ""));
    Exec("update DOC_002 set BIC='POFICHBEXXX'");
    kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
    const std::string file = m_dir + "/pagamenti.xml";
    void* other = kobtest::Db().Connect();
    CDlgWritePAIN dlg(nullptr);
    kobtest::ModalAnswers answers;
    wxString chooserMessage;
    RunInside(answers, dlg, [&] {
        Press(&dlg, 5100);
        ASSERT_EQ(dlg.Grid(PainKind::Iban)->GetLine(), 3);
        PayElsewhere(other, 0x219, 1021.15);
        PayElsewhere(other, 0x21A, 500.0);
        const wxString refused = WriteFile(answers, &dlg, file, &chooserMessage);
        EXPECT_NE(refused.Find(L"02.000219: pagato\n02.00021A: importo aperto 1595.50 invece di "
                               L"2095.50\n"),
                  wxNOT_FOUND)
            << refused;
        EXPECT_EQ(refused.Find(L"02.00021B"), wxNOT_FOUND) << refused;
        EXPECT_FALSE(wxFileName::FileExists(file));

        Press(&dlg, 5100);
        ASSERT_EQ(dlg.Grid(PainKind::Iban)->GetLine(), 2);
        const wxString written = WriteFile(answers, &dlg, file, &chooserMessage);
        EXPECT_TRUE(written.EndsWith(L" creato con 2 pagamenti.")) << written;
    });
    CSqlVox::Close(other);
    const std::string text = kobtest::ReadFileBytes(file);
    EXPECT_NE(text.find("<CtrlSum>1695.50</CtrlSum>"), std::string::npos) << text;
    EXPECT_NE(text.find(">1595.50</InstdAmt>"), std::string::npos) << text;
    EXPECT_EQ(text.find("02.000219"), std::string::npos) << text;
    EXPECT_EQ(Lint(file, "pain.001.001.09.ch.03.xsd").status, 0);
}

// After "Elabora" another workstation changes the remittance text of one bill and postpones
// another past the chosen due date: "Salva" names both and writes nothing; the new list pays the
// first with its new text and leaves the postponed one out.
TEST_F(BankDialogs, ATextChangedOrADueDatePostponedAfterTheListWasMadeIsNotPaidFromIt) {
    Insert(Bill(0x219, 1, "CH9300762011623852957", ""));
    Insert(Bill(0x21A, 3, "CH9300762011623852957", "RF18539007547034"));
    Insert(Bill(0x21B, 1, "CH9300762011623852957", ""));
    Exec("update DOC_002 set BIC='POFICHBEXXX'");
    kobtest::Config()->Write(L"/Settings/DF_CNT", 1L);
    kobtest::Config()->Write(L"/Settings/DF_XML", 4L);
    const std::string file = m_dir + "/pagamenti.xml";
    const wxString postponed = (wxDateTime::Today() + wxDateSpan::Days(30)).Format("%d.%m.%Y");
    void* other = kobtest::Db().Connect();
    CDlgWritePAIN dlg(nullptr);
    kobtest::ModalAnswers answers;
    wxString chooserMessage;
    RunInside(answers, dlg, [&] {
        Press(&dlg, 5100);  // due before today
        OVGrid* ibans = dlg.Grid(PainKind::Iban);
        ASSERT_EQ(ibans->GetLine(), 2);
        ASSERT_EQ(dlg.Grid(PainKind::Qr)->GetLine(), 1);
        ASSERT_EQ(ibans->GetValue(6, 0), "Ordine 7");
        ASSERT_EQ(ibans->GetValue(6, 1), "Ordine 7");
        kobtest::Exec(other, "update DOC_002 set INFO='Fattura 88 a saldo' where NKOB=537");
        kobtest::Exec(other, "update DOC_002 set TERMINE=current_date + 30 - DATA where NKOB=538");

        const wxString refused = WriteFile(answers, &dlg, file, &chooserMessage);
        EXPECT_NE(refused.Find(L"02.000219: dati di pagamento modificati\n"), wxNOT_FOUND)
            << refused;
        EXPECT_NE(refused.Find(L"02.00021A: scadenza posticipata al " + postponed), wxNOT_FOUND)
            << refused;
        EXPECT_EQ(refused.Find(L"02.00021B"), wxNOT_FOUND) << refused;
        EXPECT_FALSE(wxFileName::FileExists(file));
        EXPECT_EQ(static_cast<wxSpinCtrl*>(dlg.FindWindow(6009))->GetValue(), 4);

        Press(&dlg, 5100);
        ASSERT_EQ(ibans->GetLine(), 2);
        EXPECT_EQ(dlg.Grid(PainKind::Qr)->GetLine(), 0);
        const int changed = ibans->GetLineExtra(0) == 0x219 ? 0 : 1;
        EXPECT_EQ(ibans->GetLineExtra(changed), 0x219);
        EXPECT_EQ(ibans->GetValue(6, changed), "Fattura 88 a saldo");
        const wxString written = WriteFile(answers, &dlg, file, &chooserMessage);
        EXPECT_TRUE(written.EndsWith(L" creato con 2 pagamenti.")) << written;
    });
    CSqlVox::Close(other);
    EXPECT_EQ(kobtest::Config()->ReadLong(L"/Settings/DF_XML", 0), 5);
    EXPECT_EQ(Scalar("select string_agg(NUMERO::text, ',') from FilePagamenti"), "4");
    const std::string text = kobtest::ReadFileBytes(file);
    const size_t changed = text.find("<EndToEndId>EID-02.000219</EndToEndId>");
    ASSERT_NE(changed, std::string::npos) << text;
    const std::string transfer =
        text.substr(changed, text.find("</CdtTrfTxInf>", changed) - changed);
    EXPECT_NE(transfer.find("<Ustrd>Fattura 88 a saldo</Ustrd>"), std::string::npos) << transfer;
    EXPECT_NE(text.find("02.00021B"), std::string::npos) << text;
    EXPECT_EQ(text.find("02.00021A"), std::string::npos) << text;
    EXPECT_EQ(Lint(file, "pain.001.001.09.ch.03.xsd").status, 0);
}

// The balloon that asks for an account is read on the display: its title and its text stand out
// from its background (a contrast of at least 3).
TEST_F(BankDialogs, TheNoAccountBalloonCanBeRead) {
    CDlgWritePAIN dlg(nullptr);
    kobtest::ModalAnswers answers;
    std::vector<double> contrasts;
    RunInside(answers, dlg, [&] {
        Press(&dlg, 6008);
        contrasts = kobtest::BalloonContrasts(dlg.FindWindow(6005), 3.0);
    });
    ASSERT_EQ(contrasts.size(), 2u);  // title and text
    for (double c : contrasts) EXPECT_GE(c, 3.0);
}

std::string Sample(const std::string& name) { return kobtest::TestDataDir() + "/camt054/" + name; }

TEST_F(BankDialogs, TheCamtDialogMatchesBooksGreysAndRefuses) {
    Doc esr;
    esr.nkob = 5;
    esr.cliente = "Pia Rutschmann";
    esr.pagcnt = "010391391";
    esr.pagrif = "210000000003139471430009017";
    esr.totale = 3949.75;
    esr.data = "2014-12-20";
    Insert(esr);
    // Documents that the reversal and the pending entry of the second sample would pay.
    for (const auto& [nkob, ref] : {std::pair<long, const char*>{1, "123456789012345678901234567"},
                                    {2, "184365082655685438543854377"}}) {
        Doc d;
        d.nkob = nkob;
        d.pagcnt = "CH160077401231234567";
        d.pagrif = ref;
        Insert(d);
    }

    CDlgReadCamt dlg(nullptr);
    OVGrid* grid = dlg.Grid();
    auto* path = static_cast<CTextLabel*>(dlg.FindWindow(6000));
    auto* summary = static_cast<CTextLabel*>(dlg.FindWindow(6003));
    kobtest::ModalAnswers answers;
    wxString chooserMessage;
    RunInside(answers, dlg, [&] {
        Press(&dlg, 5100);
        EXPECT_EQ(answers.Seen().back().message, L"Nessuna registrazione da elaborare!");

        // "Leggi file" asks with the file chooser; a cancelled choice changes nothing.
        answers.Push([&chooserMessage](wxDialog* d) {
            chooserMessage = static_cast<wxFileDialog*>(d)->GetMessage();
            return wxID_CANCEL;
        });
        Press(&dlg, 6001);
        EXPECT_EQ(grid->GetLine(), 0);

        const std::string esrFile = Sample("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml");
        dlg.ReadFile(wxString::FromUTF8(esrFile));
        ASSERT_EQ(grid->GetLine(), 1);
        EXPECT_EQ(path->GetLabel(), wxString::FromUTF8(esrFile));
        EXPECT_EQ(grid->GetValue(0, 0), "01.000005");
        EXPECT_EQ(grid->GetValue(4, 0), "3949.75");
        EXPECT_EQ(grid->GetValue(5, 0), "3949.75");
        EXPECT_EQ(grid->GetValue(6, 0), "07.01.2015");
        EXPECT_EQ(grid->GetValue(7, 0), "1");
        EXPECT_EQ(grid->GetLineParam(0), 1);
        EXPECT_EQ(grid->GetLineExtra(0), 5);
        EXPECT_TRUE(LineColoured(grid, 0, 0, kGreen));
        EXPECT_EQ(summary->GetLabel(),
                  "Numero transazioni [1] da elaborare [1] Accredito in Franchi [3949.75] ");

        Press(&dlg, 5100);
        EXPECT_EQ(grid->GetLine(), 0);
        EXPECT_EQ(path->GetLabel(), "");
        EXPECT_EQ(summary->GetLabel(), "");
        EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO from DOC_001 where NKOB=5"), "3949.75|true");
        EXPECT_EQ(Scalar("select count(*) from CNT_001 where NKOB=5"), "1");

        // Read again: booked before, grey, nothing to book.
        dlg.ReadFile(wxString::FromUTF8(esrFile));
        ASSERT_EQ(grid->GetLine(), 1);
        EXPECT_TRUE(LineColoured(grid, 0, 8, kGrey));
        EXPECT_EQ(grid->GetLineParam(0), 0);

        // Pending, reversed and unmatched entries are all grey and never booked.
        dlg.ReadFile(wxString::FromUTF8(
            Sample("dvbern_v00104_camt_054_Beispiel_NoCrdtBookedNotReversed.xml")));
        ASSERT_EQ(grid->GetLine(), 3);
        for (int line = 0; line < 3; ++line) {
            EXPECT_TRUE(LineColoured(grid, line, 5, kGrey)) << line;
            EXPECT_EQ(grid->GetLineParam(line), 0) << line;
        }
        EXPECT_EQ(grid->GetValue(0, 0), "01.000001");  // found, but a reversal
        EXPECT_EQ(grid->GetValue(0, 1), "01.000002");  // found, but pending
        EXPECT_EQ(grid->GetValue(6, 1), "..");
        const size_t seen = answers.Seen().size();
        Press(&dlg, 5100);
        EXPECT_EQ(answers.Seen().size(), seen);  // nothing failed, nothing to tell
        EXPECT_EQ(grid->GetLine(), 0);

        // A file that is no notification is refused; the grid stays as it was.
        dlg.ReadFile(wxString::FromUTF8(esrFile));
        dlg.ReadFile(
            wxString::FromUTF8(Sample("dvbern_invalid_camt_054_Beispiel_NotificationMissing.xml")));
        EXPECT_EQ(answers.Seen().back().message, L"Il file xml non è una notifica camt.054!");
        EXPECT_EQ(answers.Seen().back().style & wxICON_ERROR, wxICON_ERROR);
        EXPECT_EQ(grid->GetLine(), 1);
        EXPECT_EQ(path->GetLabel(), wxString::FromUTF8(esrFile));

        // A file whose account has no IBAN says so instead of showing an empty list; a file
        // nested deeper than any notification is refused before it can do harm.
        dlg.ReadFile(wxString::FromUTF8(Sample("tryton_camt.054.001.02.xml")));
        EXPECT_EQ(answers.Seen().back().message,
                  L"Il conto della notifica non è identificato da un IBAN: il file non viene "
                  L"elaborato!");
        std::string deep = "<Document><BkToCstmrDbtCdtNtfctn>";
        for (int i = 0; i < 150000; ++i) deep += "<x>";
        for (int i = 0; i < 150000; ++i) deep += "</x>";
        deep += "</BkToCstmrDbtCdtNtfctn></Document>";
        const std::string deepFile = m_dir + "/profondo.xml";
        std::ofstream(deepFile, std::ios::binary) << deep;
        dlg.ReadFile(wxString::FromUTF8(deepFile));
        EXPECT_TRUE(answers.Seen().back().message.StartsWith(L"Il file xml ha una struttura"))
            << answers.Seen().back().message;
        EXPECT_EQ(grid->GetLine(), 1);
        EXPECT_EQ(path->GetLabel(), wxString::FromUTF8(esrFile));
    });
    EXPECT_EQ(chooserMessage, "Apri file xml");
    EXPECT_EQ(answers.Pending(), 0u);
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "1");
}

// A notification of credits to the account of the samples, each paying document nkob of the
// invoices by its key at the start of the message.
std::string KeyCredits(long nkob, const std::vector<std::string>& amounts) {
    char key[32];
    std::snprintf(key, sizeof key, "01.%06lX", nkob);
    std::string entries;
    for (size_t i = 0; i < amounts.size(); ++i)
        entries +=
            "<Ntry><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2024-03-05</Dt>"
            "</BookgDt><NtryDtls><TxDtls><Refs><AcctSvcrRef>RATA-" +
            std::to_string(nkob) + "-" + std::to_string(i + 1) +
            "</AcctSvcrRef></Refs><Amt Ccy=\"CHF\">" + amounts[i] + "</Amt><RmtInf><Ustrd>" + key +
            "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document><BkToCstmrDbtCdtNtfctn><Ntfctn>"
           "<Acct><Id><IBAN>CH160077401231234567</IBAN></Id></Acct>" +
           entries + "</Ntfctn></BkToCstmrDbtCdtNtfctn></Document>";
}

TEST_F(BankDialogs, TheCamtBookingKeepsThePaidMarkTrue) {
    for (long nkob : {7, 8}) {
        Doc d;
        d.nkob = nkob;
        d.pagmod = 3;
        d.pagcnt = "CH160077401231234567";
        d.totale = 100.0;
        Insert(d);
    }
    Exec("update DOC_001 set PAGATO=true where NKOB=8");  // marked paid by hand
    const std::string instalments = m_dir + "/rate.xml";
    std::ofstream(instalments, std::ios::binary) << KeyCredits(7, {"60.00", "40.00"});
    const std::string onPaid = m_dir + "/pagato.xml";
    std::ofstream(onPaid, std::ios::binary) << KeyCredits(8, {"25.00"});

    CDlgReadCamt dlg(nullptr);
    OVGrid* grid = dlg.Grid();
    kobtest::ModalAnswers answers;
    RunInside(answers, dlg, [&] {
        // Two instalments of one invoice: the second pays what the first leaves open.
        ASSERT_TRUE(dlg.ReadFile(wxString::FromUTF8(instalments)));
        ASSERT_EQ(grid->GetLine(), 2);
        EXPECT_EQ(grid->GetValue(7, 0), "");
        EXPECT_EQ(grid->GetValue(7, 1), "1");
        EXPECT_TRUE(LineColoured(grid, 0, 0, wxColour(255, 0, 0)));
        EXPECT_TRUE(LineColoured(grid, 1, 0, kGreen));
        Press(&dlg, 5100);
        EXPECT_EQ(grid->GetLine(), 0);

        // A payment onto an invoice marked paid by hand keeps the mark.
        ASSERT_TRUE(dlg.ReadFile(wxString::FromUTF8(onPaid)));
        ASSERT_EQ(grid->GetLine(), 1);
        EXPECT_EQ(grid->GetValue(7, 0), "1");
        Press(&dlg, 5100);
        EXPECT_EQ(grid->GetLine(), 0);
    });
    EXPECT_EQ(answers.Pending(), 0u);
    EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO from DOC_001 where NKOB=7"), "100|true");
    EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO from DOC_001 where NKOB=8"), "25|true");
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "3");
}

// Presses "Annulla" of the first progress dialog that handles an event (while when() holds,
// when it is given).
class CancelProgress : public wxEventFilter {
public:
    explicit CancelProgress(std::function<bool()> when = {}) : m_when(std::move(when)) {
        wxEvtHandler::AddFilter(this);
    }
    ~CancelProgress() override { wxEvtHandler::RemoveFilter(this); }
    bool Pressed() const { return m_pressed; }

    int FilterEvent(wxEvent& event) override {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        auto* progress =
            window ? dynamic_cast<wxGenericProgressDialog*>(wxGetTopLevelParent(window)) : nullptr;
        if (!m_pressed && progress && (!m_when || m_when())) {
            m_pressed = true;  // before the click, which passes this filter too
            m_pressed = kobtest::PressProgressCancel(progress);  // not while it has no button
        }
        return Event_Skip;
    }

private:
    std::function<bool()> m_when;
    bool m_pressed = false;
};

// While it lives, the dialogs work on a connection of their own (handle, or else a new one to
// the scratch database), which a second connection may have the server end.
class OwnConnection {
public:
    explicit OwnConnection(void* handle = kobtest::Db().Connect())
        : m_handle(handle), m_pid(kobtest::Scalar(handle, "select pg_backend_pid()")) {
        m_pSQL = m_handle;
    }
    ~OwnConnection() {
        m_pSQL = bankfix::h();
        CSqlVox::Close(m_handle);
    }
    // Has the server end the connection, asked through other; true when it did.
    bool EndThrough(void* other) const {
        return kobtest::Scalar(other, "select pg_terminate_backend(" + m_pid + ", 10000)") == "t";
    }

private:
    void* m_handle;
    std::string m_pid;
};

// Another workstation holds the document types locked while this lives: a statement of this one
// that reads them waits until it is stopped, or, should it never be, for a minute (so that a test
// ends and fails instead of hanging).
class LockedDocumentTypes {
public:
    LockedDocumentTypes() : m_holder(kobtest::Db().Connect()) {
        kobtest::Exec(m_holder, "begin; lock table Documenti in access exclusive mode");
        m_thread = std::thread([this] {
            for (int i = 0; i < 600 && !m_done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kobtest::Exec(m_holder, "commit");
        });
    }
    ~LockedDocumentTypes() {
        m_done = true;
        m_thread.join();
        CSqlVox::Close(m_holder);
    }

private:
    void* m_holder;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST_F(BankDialogs, AReadingStoppedInItsProgressLeavesTheDialogEmpty) {
    Doc d;
    d.nkob = 7;
    d.pagmod = 3;
    d.pagcnt = "CH160077401231234567";
    d.totale = 100.0;
    Insert(d);
    const std::string instalments = m_dir + "/rate.xml";
    std::ofstream(instalments, std::ios::binary) << KeyCredits(7, {"60.00", "40.00"});

    CDlgReadCamt dlg(nullptr);
    OVGrid* grid = dlg.Grid();
    kobtest::ModalAnswers answers;
    CancelProgress cancel;
    RunInside(answers, dlg, [&] {
        ASSERT_TRUE(dlg.ReadFile(wxString::FromUTF8(instalments)));
        ASSERT_EQ(grid->GetLine(), 2);
        EXPECT_FALSE(cancel.Pressed());  // done in a moment: no progress to show

        // The matching waits past the moment: its progress shows, and "Annulla" stops it.
        const size_t seen = answers.Seen().size();
        {
            LockedDocumentTypes locked;
            EXPECT_FALSE(dlg.ReadFile(wxString::FromUTF8(instalments)));
        }
        EXPECT_TRUE(cancel.Pressed());
        EXPECT_EQ(answers.Seen().size(), seen);  // stopped by the user: nothing to tell
        EXPECT_EQ(grid->GetLine(), 0);
        EXPECT_TRUE(dlg.Lines().empty());
        EXPECT_EQ(static_cast<CTextLabel*>(dlg.FindWindow(6000))->GetLabel(), "");
        EXPECT_EQ(static_cast<CTextLabel*>(dlg.FindWindow(6003))->GetLabel(), "");
        answers.PushResult(wxID_OK);
        Press(&dlg, 5100);
        ASSERT_FALSE(answers.Seen().empty());
        EXPECT_EQ(answers.Seen().back().message, L"Nessuna registrazione da elaborare!");
    });
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "0");
    EXPECT_EQ(Scalar("select ACCONTO from DOC_001 where NKOB=7"), "0");
}

// A file of 20,000 credits, each with a QR reference of its own, paying documents 1 to 20,000
// of the invoices; returns path.
std::string TwentyThousandReferences(const std::string& path) {
    Exec(
        "insert into DOC_001 (NKOB,NCLIENTE,CLIENTE,TOTALE,ACCONTO,VALUTA,IVA,NIVA,INFO,PAGMOD,"
        "PAGCNT,PAGRIF,DATA,PAGATO,TERMINE,VIA,LOCALITA) select g,7,'Bianchi SA',1,0,0,0,'','',2,"
        "'CH160077401231234567',lpad(g::text,27,'0'),'2024-03-05',false,30,'','' from "
        "generate_series(1,20000) as g");
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document><BkToCstmrDbtCdtNtfctn><Ntfctn>"
           "<Acct><Id><IBAN>CH160077401231234567</IBAN></Id></Acct>";
    for (int i = 1; i <= 20000; ++i) {
        char reference[32];
        std::snprintf(reference, sizeof reference, "%027d", i);
        out << "<Ntry><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2024-03-05</Dt>"
               "</BookgDt><NtryDtls><TxDtls><Refs><AcctSvcrRef>QR-"
            << i << "</AcctSvcrRef></Refs><Amt Ccy=\"CHF\">1.00</Amt><RmtInf><Strd><CdtrRefInf>"
            << "<Ref>" << reference
            << "</Ref></CdtrRefInf></Strd></RmtInf></TxDtls></NtryDtls></Ntry>";
    }
    out << "</Ntfctn></BkToCstmrDbtCdtNtfctn></Document>";
    return path;
}

// The read of the documents a file of 20,000 references may pay is a statement of about 600 KB:
// while the link does not take it (the relay holds it), the progress shows and its "Annulla"
// stops the reading at once, leaving the dialog empty. Once the link moves, the same file is read
// and matched on the same connection.
TEST_F(BankDialogs, AnnullaStopsALargeReadWhileItIsBeingSent) {
    const std::string file = TwentyThousandReferences(m_dir + "/riferimenti.xml");
    kobtest::HeldRelay relay;
    const OwnConnection own(relay.Connect(kobtest::Db().Name()));
    CDlgReadCamt dlg(nullptr);
    OVGrid* grid = dlg.Grid();
    kobtest::ModalAnswers answers;
    RunInside(answers, dlg, [&] {
        CSqlVox::WatchStatements([&relay](const std::string& sql) {
            if (sql.rfind("select NKOB,PAGMOD", 0) == 0) relay.Hold();
        });
        bool heldWhenStopped = false;
        const size_t seen = answers.Seen().size();
        {
            CancelProgress cancel([&relay] { return relay.Held(); });
            EXPECT_FALSE(dlg.ReadFile(wxString::FromUTF8(file)));
            heldWhenStopped = relay.Held();
            EXPECT_TRUE(cancel.Pressed());
        }
        CSqlVox::WatchStatements({});
        EXPECT_TRUE(heldWhenStopped);
        EXPECT_EQ(answers.Seen().size(), seen);  // stopped by the user: nothing to tell
        EXPECT_EQ(grid->GetLine(), 0);
        EXPECT_TRUE(dlg.Lines().empty());

        relay.Release();
        ASSERT_TRUE(dlg.ReadFile(wxString::FromUTF8(file)));
        ASSERT_EQ(grid->GetLine(), 20000);
        size_t bookable = 0;
        for (const CamtLine& l : dlg.Lines()) bookable += l.state == CamtState::Bookable;
        EXPECT_EQ(bookable, 20000u);
    });
}

TEST_F(BankDialogs, ALineWhoseBookingFailsStaysWithItsReason) {
    Doc esr;
    esr.nkob = 5;
    esr.pagcnt = "010391391";
    esr.pagrif = "210000000003139471430009017";
    esr.totale = 5000.0;  // a part payment: red, not ticked
    Insert(esr);

    CDlgReadCamt dlg(nullptr);
    OVGrid* grid = dlg.Grid();
    kobtest::ModalAnswers answers;
    RunInside(answers, dlg, [&] {
        dlg.ReadFile(wxString::FromUTF8(Sample("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml")));
        ASSERT_EQ(grid->GetLine(), 1);
        EXPECT_TRUE(LineColoured(grid, 0, 0, wxColour(255, 0, 0)));
        EXPECT_EQ(grid->GetValue(7, 0), "");
        grid->SetValue(7, 0, "1");  // the user ticks "Pagato"

        // The notified account is no longer an own account: the booking fails.
        Exec("update Conti set IBAN='CH5604835012345678009' where RIF=2");
        answers.PushResult(wxID_OK);
        Press(&dlg, 5100);
        Exec("update Conti set IBAN='CH160077401231234567' where RIF=2");
        const wxString message = answers.Seen().back().message;
        EXPECT_TRUE(message.StartsWith(L"Le transazioni seguenti non sono state registrate:"))
            << message;
        EXPECT_TRUE(message.Contains("01.000005 (3949.75): ")) << message;
        ASSERT_EQ(grid->GetLine(), 1);
        ASSERT_EQ(dlg.Lines().size(), 1u);
        EXPECT_EQ(dlg.Lines()[0].state, CamtState::Failed);
        EXPECT_EQ(Scalar("select count(*) from CNT_001"), "0");

        // Booked again once the account is back, with the tick the user gave.
        Press(&dlg, 5100);
        EXPECT_EQ(grid->GetLine(), 0);
    });
    EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO from DOC_001 where NKOB=5"), "3949.75|true");
}

// Document 7 of the invoices, of total totale, and a notification at path of count payments of
// 1.00 to it; returns path.
std::string PaymentsOfOneFranc(const std::string& path, int count, double totale) {
    Doc d;
    d.nkob = 7;
    d.pagmod = 3;
    d.pagcnt = "CH160077401231234567";
    d.totale = totale;
    Insert(d);
    std::ofstream(path, std::ios::binary)
        << KeyCredits(7, std::vector<std::string>(size_t(count), "1.00"));
    return path;
}

// A file of 2,000 payments that another workstation books meanwhile: "Elabora" books none of them,
// and says so in a message that names the first few and counts them all; the lines stay in the
// grid, each with its reason.
TEST_F(BankDialogs, ManyLinesBookedMeanwhileAreCountedAndStayInTheGrid) {
    constexpr int kLines = 2000;
    const std::string file = PaymentsOfOneFranc(m_dir + "/many.xml", kLines, 100000.0);

    CDlgReadCamt dlg(nullptr);
    OVGrid* grid = dlg.Grid();
    kobtest::ModalAnswers answers;
    RunInside(answers, dlg, [&] {
        ASSERT_TRUE(dlg.ReadFile(wxString::FromUTF8(file)));
        ASSERT_EQ(grid->GetLine(), kLines);
        void* other = kobtest::Db().Connect();
        ASSERT_TRUE(kobtest::Exec(
            other,
            "insert into CNT_001 (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,IMPORTO,TMOV,IDTRANSAZIONE) "
            "select 2,7,'2024-03-05','altra postazione',0,1.00,false,'RATA-7-'||g from "
            "generate_series(1," +
                std::to_string(kLines) + ") as g"));
        CSqlVox::Close(other);

        answers.PushResult(wxID_OK);
        Press(&dlg, 5100);
        ASSERT_FALSE(answers.Seen().empty());
        const wxString message = answers.Seen().back().message;
        EXPECT_TRUE(message.StartsWith(L"Le transazioni seguenti non sono state registrate:"))
            << message;
        EXPECT_LE(message.Freq('\n'), 15) << message;
        EXPECT_TRUE(message.Contains("01.000007 (1.00): Movimento già registrato.")) << message;
        EXPECT_TRUE(message.Contains(L"\u2026 e altri 1990")) << message;
        EXPECT_TRUE(message.Contains(L"Transazioni non registrate: 2000.")) << message;
        ASSERT_EQ(grid->GetLine(), kLines);
        ASSERT_EQ(dlg.Lines().size(), size_t(kLines));
        size_t noted = 0;
        for (const CamtLine& l : dlg.Lines())
            noted += l.state == CamtState::BookedBefore && l.note == L"Movimento già registrato.";
        EXPECT_EQ(noted, size_t(kLines));
    });
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), std::to_string(kLines));
    EXPECT_EQ(Scalar("select ACCONTO from DOC_001 where NKOB=7"), "0");
}

// The connection is lost in the middle of a booking: the message gives the server's reason once
// and says that nothing was recorded for those lines, which stay in the grid.
TEST_F(BankDialogs, AConnectionLostWhileBookingShowsTheServersReason) {
    constexpr int kLines = 30;
    const std::string file = PaymentsOfOneFranc(m_dir + "/lost.xml", kLines, 1000.0);

    // The dialog works on a connection of its own, which a second one ends at the first insert.
    const OwnConnection own;
    void* killer = kobtest::Db().Connect();
    CDlgReadCamt dlg(nullptr);
    OVGrid* grid = dlg.Grid();
    kobtest::ModalAnswers answers;
    RunInside(answers, dlg, [&] {
        ASSERT_TRUE(dlg.ReadFile(wxString::FromUTF8(file)));
        ASSERT_EQ(grid->GetLine(), kLines);
        bool ended = false;
        CSqlVox::WatchStatements([&](const std::string& sql) {
            if (ended || sql.rfind("insert into CNT_001", 0) != 0) return;
            ended = true;
            own.EndThrough(killer);
        });
        answers.PushResult(wxID_OK);
        Press(&dlg, 5100);
        CSqlVox::WatchStatements({});
        ASSERT_TRUE(ended);
        ASSERT_FALSE(answers.Seen().empty());
        const wxString message = answers.Seen().back().message;
        ASSERT_EQ(dlg.Lines().size(), size_t(kLines));
        ASSERT_EQ(grid->GetLine(), kLines);
        for (const CamtLine& l : dlg.Lines()) {
            EXPECT_EQ(l.state, CamtState::Failed);
            EXPECT_FALSE(l.dbError.empty());
        }
        EXPECT_LE(message.Freq('\n'), 20) << message;
        EXPECT_TRUE(message.Contains(L"Transazioni non registrate: 30.")) << message;
        EXPECT_TRUE(message.Contains(L"Risposta del database:")) << message;
        // The reason the first failed statement got, once.
        const wxString reason = dlg.Lines()[0].dbError->BeforeFirst('\n').Trim();
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(message.Contains(L"Risposta del database:\n" + reason)) << message;
        EXPECT_TRUE(message.Contains(L"Per queste transazioni non è stato registrato nulla."))
            << message;
    });
    CSqlVox::Close(killer);
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "0");
}

// The server ends the connection while the matching waits for the documents (another
// workstation holds them locked): the dialog shows the database message with the server's
// reason and that the connection was lost, and lists no line, so that none looks as paying no
// document.
TEST_F(BankDialogs, AConnectionEndedWhileMatchingIsToldAndNoLineIsListed) {
    const std::string file = PaymentsOfOneFranc(m_dir + "/chiusa.xml", 30, 1000.0);
    const OwnConnection own;
    void* holder = kobtest::Db().Connect();
    void* watcher = kobtest::Db().Connect();
    CDlgReadCamt dlg(nullptr);
    OVGrid* grid = dlg.Grid();
    kobtest::ModalAnswers answers;
    RunInside(answers, dlg, [&] {
        ASSERT_TRUE(kobtest::Exec(holder, "begin; lock table DOC_001 in access exclusive mode"));
        std::atomic<bool> done{false}, ended{false};
        std::thread end([&] {
            if (kobtest::WaitUntilWaitingOnLock(watcher, "relation='doc_001'::regclass", &done))
                ended = own.EndThrough(watcher);
            kobtest::Exec(holder, "commit");
        });
        const size_t seen = answers.Seen().size();
        answers.PushResult(wxID_OK);
        EXPECT_FALSE(dlg.ReadFile(wxString::FromUTF8(file)));
        done = true;
        end.join();
        EXPECT_TRUE(ended);
        ASSERT_EQ(answers.Seen().size(), seen + 1);
        const wxString message = answers.Seen().back().message;
        EXPECT_TRUE(message.StartsWith(L"Impossibile eseguire l'operazione sul database!\n\n"))
            << message;
        EXPECT_TRUE(message.Contains(L"terminating connection due to administrator command"))
            << message;
        EXPECT_TRUE(message.Contains(L"La connessione al database \u00e8 stata persa.")) << message;
        EXPECT_EQ(grid->GetLine(), 0);
        EXPECT_TRUE(dlg.Lines().empty());
        EXPECT_EQ(static_cast<CTextLabel*>(dlg.FindWindow(6000))->GetLabel(), "");
        EXPECT_EQ(static_cast<CTextLabel*>(dlg.FindWindow(6003))->GetLabel(), "");
    });
    CSqlVox::Close(watcher);
    CSqlVox::Close(holder);
}

}  // namespace
