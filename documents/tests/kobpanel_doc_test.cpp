// The editor page's documents under the test display, on a scratch database: the new document
// and its defaults, the save question, changing the type, an invoice typed, saved, reopened,
// changed and saved again, documents that cannot be opened, failed saves, reference warnings and
// the payment of a cash document after its save.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <clocale>
#include <cmath>
#include <string>

#include "dbconfig.h"
#include "dbtext.h"
#include "dlgpagregnew.h"
#include "docref.h"
#include "docseed.h"
#include "doctotals.h"
#include "kobpanel.h"
#include "money.h"
#include "ovgrid.h"
#include "qrbill.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"

namespace {

void* h() { return kobtest::Db().Handle(); }
void Exec(const std::string& sql) { kobtest::Exec(h(), sql); }
std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }

const char kSaveQuestion[] =
    "Attenzione il documento corrente é stato modificato!\nVolete salvare le modifiche ora?";

// Types: 1 "Fattura" T1 unloading stock, PVR reference on a postal account; 2 "Offerta" T3,
// creditor reference; 3 archived; 4 "Bolla" T2 QR reference, and 5 "Acquisto" (creditor), the
// two of filter 1, whose default is 4; 6 supplier bills T4 with VAT included (archived, so that
// it is listed nowhere).
class KobPanelDocTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        m_pSQL = h();
        static bool built = false;  // once for the suites deriving from this one too
        if (built) return;
        built = true;
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        Exec(
            "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,TABELLA,CALCOLA,IVAINCL,"
            "SCARICO,ARCHIVIO,NOARROTONDAFR,IVA,VALUTA,FORMATO,TMOV,FILTRO,RIFCNT,CODIFICA,"
            "RIFTIP,RIFGEN) values "
            "(1,1,'Fattura','Fattura','DOC_001',true,false,true,0,false,8.1,0,0,false,0,1,"
            "'#N#',0,true),"
            "(2,2,'Offerta','Offerta','DOC_002',true,false,false,0,true,8.1,0,2,false,0,2,"
            "'#N#',2,true),"
            "(3,3,'Archiviata','Vecchia','DOC_003',true,false,false,1,false,0,0,0,false,0,0,"
            "'',0,false),"
            "(4,4,'Bolla','Bolla','DOC_004',true,false,false,0,false,8.1,1,1,false,1,2,"
            "'123456#N#',1,true),"
            "(5,5,'Acquisto','Acquisto','DOC_005',false,false,false,0,false,0,0,0,true,1,0,"
            "'',0,false),"
            "(6,6,'Fatture fornitori','Fattura fornitore','DOC_006',true,true,false,1,false,8.1,"
            "0,3,true,0,0,'',0,false)");
        for (long rif = 1; rif <= 6; ++rif) ASSERT_TRUE(CDBConfig::CreateDocTypeTables(rif, h()));
        Exec("update Documenti set TABCNT='CNT_'||substr(TABELLA,5)");
        Exec("insert into Filtri (RIF,NOME,RIFDEF) values (1,'Magazzino',4)");
        Exec(
            "insert into Conti (RIF,NSTD,IBAN,BIC,TIPO) values "
            "(1,'010001234','CH9300762011623852957','POFICHBEXXX',1),"
            "(2,'','CH4431999123000889012','BANKCHZZXXX',0)");
        Exec(
            "insert into TipoPag (RIF,DICITURA,TERMINE) values (1,'Contanti',0),"
            "(2,'30 giorni netto',30)");
        Exec(
            "insert into Magazzino (RIF,CODICE,ARTICOLO,PREZZO,LISTINO,SELCAL,CALCOLO,CAT_0,"
            "CAT_1,CAT_2,CAT_3) values (42,'ABC-1','Viti inox',10,0,0,1,50,40,30,20),"
            "(43,'DEF-2','Dadi inox',2,0,0,0,0,0,0,0)");
    }

    void SetUp() override {
        kobtest::ResetConfig();
        for (long rif = 1; rif <= 6; ++rif) {
            Exec("delete from DOC_00" + std::to_string(rif));
            Exec("delete from CNT_00" + std::to_string(rif));
        }
        Exec("update Magazzino set QTA=10");
        Exec("update Documenti set CODIFICA='#N#' where RIF in (1,2)");
        Settings(0, 0, 0, 1, 2);
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(1000, 700));
        panel = new KobPanel(frame, 1);
        frame->Show();
        grid = panel->Grid();
        types = dynamic_cast<wxChoice*>(panel->FindWindow(ID_KOB_TIPO));
    }
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
        Exec("drop trigger if exists refuse on CNT_001");
        Exec("drop trigger if exists refuse on DOC_001");
    }

    static void Settings(long day, long var, long fat, long doc, long pag) {
        wxConfigBase* c = wxConfigBase::Get();
        c->Write(L"/Settings/DT_DAY", day);
        c->Write(L"/Settings/DT_VAR", var);
        c->Write(L"/Settings/DF_FAT", fat);
        c->Write(L"/Settings/DF_DOC", doc);
        c->Write(L"/Settings/DF_PAG", pag);
    }
    static long Stock() { return std::stol(Scalar("select QTA from Magazzino where RIF=42")); }

    // The customer chosen as the main window does it.
    void Customer(long ncliente, const wxString& name) {
        panel->m_Data.NCLIENTE = ncliente;
        panel->m_Data.CLIENTE = name;
        panel->UpdateData(true);
        panel->m_bModified = true;
    }
    void Commit(short column, int line, const wxString& text) {
        grid->SetValue(column, line, text);
        OVGridEvent event(OV_GRID_UPDATE, ID_KOB_GRID);
        event.SetEventObject(grid);
        event.column = column;
        event.line = line;
        grid->GetEventHandler()->ProcessEvent(event);
    }
    void ChooseType(const wxString& name) {
        types->SetStringSelection(name);
        wxCommandEvent event(wxEVT_CHOICE, ID_KOB_TIPO);
        event.SetEventObject(types);
        event.SetInt(types->GetSelection());
        types->GetEventHandler()->ProcessEvent(event);
    }
    std::vector<std::string> TypeItems() const {
        std::vector<std::string> items;
        for (unsigned int i = 0; i < types->GetCount(); ++i) {
            items.push_back(Utf8(types->GetString(i)));
        }
        return items;
    }
    std::string Title() const { return Utf8(frame->GetTitle()); }
    wxString Label(int id) const {
        return static_cast<CTextLabel*>(panel->FindWindow(id))->GetLabel();
    }

    wxFrame* frame = nullptr;
    KobPanel* panel = nullptr;
    OVGrid* grid = nullptr;
    wxChoice* types = nullptr;
};

TEST_F(KobPanelDocTest, NewDocumentsTakeTheirDefaults) {
    const wxDateTime today = wxDateTime::Today();
    struct Case {
        long day, var, fat, doc, pag;
        wxDateTime date;
        std::vector<std::string> items;
        const char* type;  // selected item, "" none
        long rif, formato, columns, pagmod;
        const char* pagcnt;
        const char* tipopag;
        long termine;
        const char* title;
    };
    const std::vector<std::string> active = {"Acquisto", "Bolla", "Fattura", "Offerta"};
    const Case cases[] = {
        {0, 1, 0, 1, 2, today, active, "Fattura", 1, 0, 6, 0, "010001234", "30 giorni netto", 30,
         "Brenvik - Fattura non salvato"},
        {10, 0, 0, 2, 1, today + wxDateSpan::Days(10), active, "Offerta", 2, 2, 5, 3,
         "CH4431999123000889012", "Contanti", 0, "Brenvik - Offerta non salvato"},
        {10,
         1,
         1,
         1,
         0,
         today - wxDateSpan::Days(10),
         {"Acquisto", "Bolla"},
         "Bolla",
         4,
         1,
         7,
         2,
         "CH4431999123000889012",
         "",
         0,
         "Brenvik - Bolla non salvato"},
        {0, 0, 0, 3, 0, today, active, "", 0, -1, 0, 0, "", "", 0, "Brenvik - non salvato"},
        // A filter that no longer exists (deleted on another workstation) is none.
        {0, 0, 9, 1, 0, today, active, "Fattura", 1, 0, 6, 0, "010001234", "", 0,
         "Brenvik - Fattura non salvato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Settings(c.day, c.var, c.fat, c.doc, c.pag);
        panel->m_Data.CLIENTE = L"del documento di prima";
        panel->NewDocument();
        const KobPanelData& d = panel->m_Data;
        EXPECT_EQ(c.date, d.DATA);
        EXPECT_EQ(c.date,
                  dynamic_cast<wxDatePickerCtrl*>(panel->FindWindow(ID_KOB_DATA))->GetValue());
        EXPECT_EQ(c.items, TypeItems());
        EXPECT_EQ(c.type, Utf8(types->GetStringSelection()));
        EXPECT_TRUE(types->IsEnabled());
        EXPECT_EQ(c.rif, d.RIF);
        EXPECT_EQ(c.formato, d.FORMATO);
        EXPECT_EQ(c.columns, grid->GetColumn());
        EXPECT_EQ(c.columns ? 1 : 0, grid->GetLine());
        EXPECT_EQ(c.pagmod, d.PAGMOD);
        EXPECT_EQ(c.pagcnt, Utf8(d.PAGCNT));
        EXPECT_EQ(c.tipopag, Utf8(d.TIPOPAG));
        EXPECT_EQ(c.termine, d.TERMINE);
        EXPECT_EQ(0, d.NKOB);
        EXPECT_EQ("", Utf8(d.CLIENTE));
        EXPECT_EQ(c.title, Title());
        EXPECT_EQ(c.title, Utf8(panel->GetDocumentName()));
        EXPECT_FALSE(panel->m_bModified);
    }
    // The type's own rounding switch comes with it: an offer in francs is not rounded.
    Settings(0, 0, 0, 2, 0);
    panel->NewDocument();
    EXPECT_TRUE(panel->m_Data.NOARROTONDAFR);
    Commit(0, 0, L"1");
    Commit(3, 0, L"10.02");
    EXPECT_EQ("10.83", Utf8(Label(ID_KOB_TOTALE)));  // 10.02 + 8.1 % VAT, not rounded
}

TEST_F(KobPanelDocTest, AModifiedDocumentIsOfferedForSavingFirst) {
    panel->NewDocument();
    Customer(0, L"Senza numero");
    const std::string title = Title();

    {  // Cancel: nothing changes.
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_CANCEL);
        panel->NewDocument();
        ASSERT_EQ(1u, answers.Seen().size());
        EXPECT_EQ("Brenvik", Utf8(answers.Seen()[0].caption));
        EXPECT_EQ(kSaveQuestion, Utf8(answers.Seen()[0].message));
        EXPECT_EQ(wxYES_NO | wxCANCEL | wxICON_QUESTION,
                  answers.Seen()[0].style & (wxYES_NO | wxCANCEL | wxICON_QUESTION));
        EXPECT_TRUE(panel->m_bModified);
        EXPECT_EQ("Senza numero", Utf8(panel->m_Data.CLIENTE));
        EXPECT_EQ(title, Title());
    }
    {  // Yes, but the save is refused (no customer number): the document stays.
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_YES);
        panel->NewDocument();
        ASSERT_EQ(2u, answers.Seen().size());
        EXPECT_EQ("Impossibile salvare il documento!", Utf8(answers.Seen()[1].message));
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
        EXPECT_TRUE(panel->m_bModified);
        EXPECT_EQ("Senza numero", Utf8(panel->m_Data.CLIENTE));
    }
    {  // No: the changes are dropped.
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_NO);
        panel->NewDocument();
        EXPECT_EQ(1u, answers.Seen().size());
        EXPECT_FALSE(panel->m_bModified);
        EXPECT_EQ("", Utf8(panel->m_Data.CLIENTE));
    }
    {  // Yes: saved, then a new document.
        Customer(1, L"Rossi");
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_YES);
        panel->NewDocument();
        EXPECT_EQ(1u, answers.Seen().size());
        EXPECT_EQ("1", Scalar("select count(*) from DOC_001 where CLIENTE='Rossi'"));
        EXPECT_EQ(0, panel->m_Data.NKOB);
        EXPECT_FALSE(panel->m_bModified);
    }
}

TEST_F(KobPanelDocTest, TheTypeOfANewDocumentCanChangeUntilItsLinesAreTyped) {
    panel->NewDocument();
    ChooseType(L"Offerta");
    EXPECT_EQ(2, panel->m_Data.RIF);
    EXPECT_EQ(2, panel->m_Data.FORMATO);
    EXPECT_EQ(5, grid->GetColumn());
    EXPECT_EQ(1, grid->GetLine());
    EXPECT_EQ(3, panel->m_Data.PAGMOD);
    EXPECT_EQ("CH4431999123000889012", Utf8(panel->m_Data.PAGCNT));
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ("Brenvik - Offerta non salvato", Title());

    // Now modified: another layout is refused and the choice returns to the document's type.
    kobtest::ModalAnswers answers;
    ChooseType(L"Bolla");
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ("Impossibile convertire il contenuto del documento in questo formato!",
              Utf8(answers.Seen()[0].message));
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
    EXPECT_EQ("Offerta", Utf8(types->GetStringSelection()));
    EXPECT_EQ(2, panel->m_Data.RIF);
    EXPECT_EQ(5, grid->GetColumn());

    // A type that cannot be read changes nothing.
    EXPECT_FALSE(panel->SelectDoc(99));
    EXPECT_EQ(2, panel->m_Data.RIF);
}

// The whole road of an invoice: typed, saved with its reference and stock, reopened, changed and
// saved again.
TEST_F(KobPanelDocTest, AnInvoiceIsTypedSavedReopenedChangedAndSavedAgain) {
    panel->NewDocument();
    Customer(1, L"L'Orto \\ Söhne");
    Commit(0, 0, L"3");
    Commit(1, 0, L"abc-1");
    ASSERT_EQ(42, grid->GetLineParam(0));
    dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_INFO))->SetValue(L"Ordine 'n. 7'");
    const wxString total = Label(ID_KOB_TOTALE);

    kobtest::ModalAnswers answers;
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_TRUE(answers.Seen().empty());
    const long nkob = panel->m_Data.NKOB;
    ASSERT_GT(nkob, 0);
    EXPECT_FALSE(panel->m_bModified);
    EXPECT_FALSE(types->IsEnabled());
    EXPECT_EQ(7, Stock());
    EXPECT_EQ(42, grid->GetLineExtra(0));  // unloaded for its article
    const wxString number = wxString::Format(wxS("01.%06lX"), nkob);
    EXPECT_EQ(Utf8(number), Utf8(Label(ID_KOB_NUMERO)));
    EXPECT_EQ("Brenvik - Fattura N° " + Utf8(number), Title());
    // PVR reference: 16 digits ending in the number, valid check digit.
    const wxString pagrif = panel->m_Data.PAGRIF;
    EXPECT_EQ(16u, pagrif.length());
    EXPECT_TRUE(QrReferenceCheck(wxString(wxS('0'), 11) + pagrif)) << Utf8(pagrif);
    EXPECT_EQ(Utf8(pagrif), Scalar("select PAGRIF from DOC_001"));

    panel->NewDocument();
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(0, panel->m_Data.NKOB);

    ASSERT_TRUE(panel->ReadDocument(1, nkob));
    EXPECT_FALSE(panel->m_bModified);
    EXPECT_EQ(nkob, panel->m_Data.NKOB);
    EXPECT_EQ("L'Orto \\ Söhne", Utf8(panel->m_Data.CLIENTE));
    EXPECT_EQ("Ordine 'n. 7'", Utf8(panel->m_Data.INFO));
    EXPECT_EQ(Utf8(pagrif), Utf8(panel->m_Data.PAGRIF));
    EXPECT_EQ((std::vector<std::string>{"Fattura"}), TypeItems());
    EXPECT_FALSE(types->IsEnabled());
    EXPECT_EQ("Brenvik - Fattura N° " + Utf8(number), Title());
    EXPECT_EQ("ABC-1", Utf8(grid->GetValue(1, 0)));
    EXPECT_EQ(42, grid->GetLineExtra(0));  // unloaded for its article
    EXPECT_EQ(Utf8(total), Utf8(Label(ID_KOB_TOTALE)));

    dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_CONCERNE))->SetValue(L"Seconda 'v'");
    EXPECT_TRUE(panel->m_bModified);
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_EQ(nkob, panel->m_Data.NKOB);
    EXPECT_EQ("1", Scalar("select count(*) from DOC_001"));
    EXPECT_EQ("Seconda 'v'", Scalar("select CONCERNE from DOC_001"));
    EXPECT_EQ(Utf8(pagrif), Scalar("select PAGRIF from DOC_001"));
    EXPECT_EQ(7, Stock());

    ASSERT_EQ(panel->WriteDocumentPrn(), DbWrite::Done);
    EXPECT_EQ("t", Scalar("select PRINTER and DATAPRN=current_date from DOC_001"));
    EXPECT_TRUE(answers.Seen().empty());
}

// An invoice saved by an older version (docseed::MakeOldRoundedInvoice) shows, and saves again,
// the amounts and the total it was stored with; a line changed is computed exactly and the total
// follows from the amounts shown.
TEST_F(KobPanelDocTest, AStoredDocumentShowsAndKeepsTheFiguresItWasStoredWith) {
    docseed::MakeOldRoundedInvoice(h(), 1, 6);
    const std::string stored = Scalar("select CONTENUTO from DOC_001 where NKOB=6");
    auto amounts = [this] {
        std::vector<std::string> cells;
        for (int line = 0; line < grid->GetLine(); ++line)
            cells.push_back(Utf8(grid->GetValue(5, line)));
        return cells;
    };
    auto figures = [this] {
        return Utf8(Label(ID_KOB_SOMMA) + L" " + Label(ID_KOB_IVACASH) + L" " +
                    Label(ID_KOB_TOTALE) + L" " + Label(ID_KOB_DAPAGARE));
    };

    ASSERT_TRUE(panel->ReadDocument(1, 6));
    EXPECT_EQ((std::vector<std::string>{"859.25", "89.70", "26.05"}), amounts());
    EXPECT_EQ("975.00 78.98 1053.95 0.00", figures());
    EXPECT_FALSE(panel->m_bModified);

    // Saved unchanged: the row keeps its lines and its total.
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ(stored, Scalar("select CONTENUTO from DOC_001 where NKOB=6"));
    EXPECT_EQ("1053.95", Scalar("select to_char(TOTALE,'FM9990.00') from DOC_001 where NKOB=6"));
    EXPECT_EQ("975.00 78.98 1053.95 0.00", figures());

    // A description changed keeps every figure; a quantity changed computes its line.
    Commit(2, 0, L"Rubinetto termostatico DN15");
    EXPECT_EQ("975.00 78.98 1053.95 0.00", figures());
    Commit(0, 2, L"2");
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ((std::vector<std::string>{"859.25", "89.70", "52.10"}), amounts());
    EXPECT_EQ("1001.05 81.09 1082.15 28.20", figures());
    Commit(0, 0, L"2");
    EXPECT_EQ((std::vector<std::string>{"1718.55", "89.70", "52.10"}), amounts());
    EXPECT_EQ("1860.35 150.69 2011.05 957.10", figures());

    // Saved and opened again: what was shown is what is stored.
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_EQ("2011.05", Scalar("select to_char(TOTALE,'FM9990.00') from DOC_001 where NKOB=6"));
    panel->NewDocument();
    ASSERT_TRUE(panel->ReadDocument(1, 6));
    EXPECT_EQ((std::vector<std::string>{"1718.55", "89.70", "52.10"}), amounts());
    EXPECT_EQ("1860.35 150.69 2011.05 957.10", figures());
    EXPECT_TRUE(answers.Seen().empty());
}

// Supplier bills as the program that reads scanned slips stores them: one line with the total
// as its unit price and an empty amount cell. The editor shows the amount it computes, but an
// unedited line is no change: saving without an edit writes the body back as it was, so a save
// of the colour mark alone does not clash with another workstation's change of the lines; a line
// the user edits is still written.
TEST_F(KobPanelDocTest, LinesShownButNotEditedAreSavedAsStored) {
    auto bill = [](const std::string& price) {
        return "0\n0\n0\n\n0\n\n0\n\n0\n" + price + "\n0\n\n0\n\n";
    };
    for (int nkob : {2, 3}) {
        Exec(
            "insert into DOC_006 (NKOB,NCLIENTE,CLIENTE,DATA,TOTALE,ACCONTO,PAGATO,CALCOLA,"
            "IVAINCL,IVA,VALUTA,TERMINE,STATO,CONTENUTO) values (" +
            std::to_string(nkob) +
            ",7,'Sanitas Grosshandel AG','2024-03-04',3270.70,0,false,true,true,8.1,0,30,0,E'" +
            bill("3270.70") + "')");
    }
    const std::string stored = Scalar("select CONTENUTO from DOC_006 where NKOB=2");
    const std::string body = "select CONTENUTO from DOC_006 where NKOB=3";
    kobtest::ModalAnswers answers;

    ASSERT_TRUE(panel->ReadDocument(6, 2));
    EXPECT_EQ("3270.70", Utf8(grid->GetValue(5, 0)));
    EXPECT_EQ("3270.70", Utf8(Label(ID_KOB_TOTALE)));
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_EQ(stored, Scalar("select CONTENUTO from DOC_006 where NKOB=2"));

    // Another workstation corrects the lines of bill 3 while it is open here with a new colour.
    ASSERT_TRUE(panel->ReadDocument(6, 3));
    void* other = kobtest::Db().Connect();
    kobtest::Exec(
        other, "update DOC_006 set CONTENUTO=E'" + bill("3300.00") + "',TOTALE=3300 where NKOB=3");
    CSqlVox::Close(other);
    panel->m_Data.STATO = 2;
    panel->m_bModified = true;
    ASSERT_TRUE(panel->WriteDocument()) << Utf8(panel->LastSaveError());
    EXPECT_EQ("2", Scalar("select STATO from DOC_006 where NKOB=3"));
    const std::string theirs = Scalar(body);
    EXPECT_NE(theirs.find("3300.00"), std::string::npos) << theirs;
    EXPECT_EQ("3300.00", Utf8(Label(ID_KOB_TOTALE)));

    // The user's own edit of the line is written, with the amount shown.
    Commit(2, 0, L"Pompa di calore");
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_EQ("0\n0\n0\n\n0\n\n0\nPompa di calore\n0\n3300.00\n0\n\n0\n3300.00\n", Scalar(body));
    EXPECT_TRUE(answers.Seen().empty());
}

// A credit note stored by an older version with a line discount beyond 0..100 % is shown and saved
// with the figures it was stored with; the same kind of discount typed anew is refused, in its
// cell as the document's discount is in its field.
TEST_F(KobPanelDocTest, AStoredLineDiscountBeyond100IsShownAndSavedAsStored) {
    Exec(
        "insert into DOC_006 (NKOB,NCLIENTE,CLIENTE,DATA,TOTALE,ACCONTO,PAGATO,CALCOLA,IVAINCL,"
        "IVA,VALUTA,TERMINE,STATO,CONTENUTO) values (4,7,'Sanitas Grosshandel AG','2024-03-04',"
        "-684.35,0,false,true,true,8.1,0,30,0,"
        "E'0\\n0\\n0\\n1\\n0\\n\\n0\\nStorno\\n0\\n36.00\\n0\\n2001\\n0\\n-684.35\\n')");
    const std::string row =
        "select TOTALE::numeric(12,2)||'|'||split_part(CONTENUTO,E'\\n',8)||'|'||"
        "split_part(CONTENUTO,E'\\n',12)||'|'||split_part(CONTENUTO,E'\\n',14) from DOC_006";
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(panel->ReadDocument(6, 4));
    EXPECT_EQ("-684.35", Utf8(grid->GetValue(5, 0)));
    EXPECT_EQ("-684.35", Utf8(Label(ID_KOB_TOTALE)));
    Commit(2, 0, L"Storno 4");
    EXPECT_EQ("-684.35", Utf8(Label(ID_KOB_TOTALE)));
    ASSERT_TRUE(panel->WriteDocument()) << Utf8(panel->LastSaveError());
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ("-684.35|Storno 4|2001|-684.35", Scalar(row));

    answers.PushResult(wxID_OK);
    Commit(4, 0, L"2002");
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, L"Lo sconto deve essere compreso tra 0 e 100%!");
    EXPECT_EQ("2001", Utf8(grid->GetValue(4, 0)));
    EXPECT_EQ("-684.35", Utf8(Label(ID_KOB_TOTALE)));
    EXPECT_EQ("-684.35|Storno 4|2001|-684.35", Scalar(row));
}

// A bill of a type that does not compute its totals, saved with its total as a scanned bill is:
// opened and saved again from the editor, it keeps that total.
TEST_F(KobPanelDocTest, ADocumentThatDoesNotComputeKeepsItsStoredTotal) {
    Exec(
        "insert into DOC_005 (NKOB,NCLIENTE,CLIENTE,DATA,TOTALE,ACCONTO,PAGATO,CALCOLA,IVA,VALUTA,"
        "TERMINE,CONTENUTO) values (3,2,'Idraulica Sud SA','2024-02-01',250.4,0,false,false,0,0,"
        "30,E'0\\n0\\n0\\n\\n0\\n\\n0\\n\\n0\\n250.40\\n0\\n\\n0\\n\\n')");
    ASSERT_TRUE(panel->ReadDocument(5, 3));
    EXPECT_EQ(25040, money::Cents(panel->m_Data.TOTALE));
    dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_INFO))->SetValue(L"Fattura 7781");
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_EQ("250.40 Fattura 7781",
              Scalar("select to_char(TOTALE,'FM9990.00')||' '||INFO from DOC_005 where NKOB=3"));
}

TEST_F(KobPanelDocTest, ADocumentThatCannotBeOpenedLeavesACleanNewDocument) {
    panel->NewDocument();
    Customer(1, L"Rossi");
    ASSERT_TRUE(panel->WriteDocument());
    const long nkob = panel->m_Data.NKOB;

    // No such number, and a type that is gone.
    for (const std::pair<long, long>& open :
         {std::make_pair(1L, nkob + 100), std::make_pair(77L, nkob)}) {
        ASSERT_TRUE(panel->ReadDocument(1, nkob));
        kobtest::ModalAnswers answers;
        EXPECT_FALSE(panel->ReadDocument(open.first, open.second));
        ASSERT_EQ(1u, answers.Seen().size());
        EXPECT_EQ("Il documento non esiste oppure non é possibile aprirlo!",
                  Utf8(answers.Seen()[0].message));
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
        EXPECT_EQ(0, panel->m_Data.NKOB);
        EXPECT_EQ(1, panel->m_Data.RIF);
        EXPECT_EQ(0, panel->m_Data.NCLIENTE);
        EXPECT_EQ("", Utf8(panel->m_Data.CLIENTE));
        EXPECT_TRUE(types->IsEnabled());
        EXPECT_EQ(4u, types->GetCount());
        EXPECT_FALSE(panel->m_bModified);
        EXPECT_EQ("Brenvik - Fattura non salvato", Title());
    }
}

TEST_F(KobPanelDocTest, AFailedSaveKeepsTheLinesToUnloadAndTheStock) {
    panel->NewDocument();
    Customer(1, wxString(L'x', 51));  // longer than its column
    Commit(0, 0, L"3");
    Commit(1, 0, L"abc-1");
    kobtest::ModalAnswers answers;
    EXPECT_FALSE(panel->WriteDocument());
    EXPECT_TRUE(answers.Seen().empty());  // the caller reports
    EXPECT_EQ(10, Stock());
    EXPECT_EQ(0, grid->GetLineExtra(0));
    EXPECT_EQ(0, panel->m_Data.NKOB);
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_TRUE(types->IsEnabled());
    EXPECT_EQ("0", Scalar("select count(*) from DOC_001"));

    Customer(1, L"Rossi");
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_EQ(7, Stock());
}

// A saved line given another article, its document shown again from the record (as the main
// window shows it after a customer is chosen), then given its own article back: the save unloads
// neither article.
TEST_F(KobPanelDocTest, ALineGivenBackItsArticleIsNotUnloadedAgainAfterTheRecordIsShown) {
    const std::string stocks = "select string_agg(QTA::text,'|' order by RIF) from Magazzino";
    panel->NewDocument();
    Customer(1, L"Rossi");
    Commit(0, 0, L"3");
    Commit(1, 0, L"abc-1");
    ASSERT_TRUE(panel->WriteDocument());
    ASSERT_EQ("7|10", Scalar(stocks));

    Commit(1, 0, L"def-2");
    ASSERT_EQ(43, grid->GetLineParam(0));
    Customer(2, L"Bianchi");
    Commit(1, 0, L"abc-1");
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_EQ("7|10", Scalar(stocks));
    EXPECT_EQ("2A|1|ABC-1|Bianchi",
              Scalar("select split_part(CONTENUTO,E'\\n',1)||'|'||split_part(CONTENUTO,E'\\n',2)"
                     "||'|'||split_part(CONTENUTO,E'\\n',6)||'|'||CLIENTE from DOC_001"));
}

// A discount typed out of range and saved without leaving its field: the save takes the field,
// refuses the value and stops; nothing is stored and the page tells no more (the caller does).
// The field shows the value put back, and the next save stores the document as shown.
TEST_F(KobPanelDocTest, ARefusedValueStopsTheSave) {
    panel->NewDocument();
    Customer(1, L"Rossi");
    auto* sconto = dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_SCONTO));
    sconto->SetValue(L"10");
    ASSERT_TRUE(panel->WriteDocument());
    ASSERT_EQ("10.00", Scalar("select SCONTO::numeric(5,2) from DOC_001"));

    dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_CONCERNE))->SetValue(L"Dopo");
    sconto->SetValue(L"150");
    kobtest::ModalAnswers answers;
    EXPECT_FALSE(panel->WriteDocument());
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ("Lo sconto deve essere compreso tra 0 e 100%!", Utf8(panel->LastSaveError()));
    EXPECT_FALSE(panel->LastSaveConflict());
    EXPECT_EQ("10.00", Utf8(sconto->GetValue()));
    EXPECT_TRUE(panel->m_bModified);
    EXPECT_EQ("|10.00", Scalar("select CONCERNE||'|'||SCONTO::numeric(5,2) from DOC_001"));

    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_EQ("Dopo|10.00", Scalar("select CONCERNE||'|'||SCONTO::numeric(5,2) from DOC_001"));
}

TEST_F(KobPanelDocTest, ReferencesThatCannotBeMadeAreWarnedAbout) {
    struct Case {
        long doc;
        const char* codifica;
        const wchar_t* warning;
    };
    const Case cases[] = {{1, "12A#N#", kDocRefPvrWarning}, {2, "rf#N#", kDocRefScorWarning}};
    for (const Case& c : cases) {
        Exec(std::string("update Documenti set CODIFICA='") + c.codifica +
             "' where RIF=" + std::to_string(c.doc));
        Settings(0, 0, 0, c.doc, 2);
        panel->NewDocument();
        Customer(1, L"Rossi");
        kobtest::ModalAnswers answers;
        ASSERT_TRUE(panel->WriteDocument());
        ASSERT_EQ(1u, answers.Seen().size());
        EXPECT_EQ(Utf8(c.warning), Utf8(answers.Seen()[0].message));
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_WARNING);
        EXPECT_GT(panel->m_Data.NKOB, 0);
        EXPECT_EQ("", Utf8(panel->m_Data.PAGRIF));
        EXPECT_FALSE(panel->m_bModified);
    }
}

// --- Cash payment after the save ------------------------------------------------------------

// What the payment dialog was proposed, and how the test answers it.
struct CashEntry {
    bool seen = false;
    bool tmov = true;
    long valuta = -1;
    double importo = 0.0;
    wxString operazione, operazioni, niva, nivadef;
    bool nsiva = true;
    wxDateTime earliest;
};

kobtest::ModalAnswers::Answer PayInCash(CashEntry* entry, long rifcnt, double amount = 0.0,
                                        int result = 5100) {
    return [=](wxDialog* d) {
        auto* e = static_cast<CDlgPagRegNew*>(d);
        entry->seen = true;
        entry->tmov = e->TMOV;
        entry->valuta = e->VALUTA;
        entry->importo = e->IMPORTO;
        entry->operazione = e->OPERAZIONE;
        entry->operazioni = e->OPERAZIONI;
        entry->niva = e->NIVA;
        entry->nivadef = e->NIVADEF;
        entry->nsiva = e->NSIVA;
        wxDateTime latest;
        static_cast<wxDatePickerCtrl*>(d->FindWindow(5999))->GetRange(&entry->earliest, &latest);
        e->RIFCNT = rifcnt;
        if (amount != 0.0) e->IMPORTO = amount;
        return result;
    };
}

// The text a date field shows.
wxString DateFieldText(wxDatePickerCtrl* picker) {
    for (wxWindow* child : picker->GetChildren()) {
        if (auto* combo = dynamic_cast<wxComboCtrl*>(child)) return combo->GetValue();
    }
    ADD_FAILURE() << "no text in the date field";
    return wxString();
}

class KobPanelCashTest : public KobPanelDocTest {
protected:
    void SetUp() override {
        KobPanelDocTest::SetUp();
        Exec("update Documenti set FORMPAG='#DOCUMENTO# a #CLIENTE# del #DATA#' where RIF=1");
        Settings(0, 0, 0, 1, 1);  // "Contanti": 0 days
        wxConfigBase::Get()->Write(L"/Settings/GN_IVA", L"CHE123456789");
        wxConfigBase::Get()->Write(L"/Settings/PG_DEF", L"Cassa #DOCUMENTO#|Posta");
    }
    // A new invoice to Rossi of three articles, paid in cash.
    void NewCashInvoice() {
        panel->NewDocument();
        ASSERT_EQ(0, panel->m_Data.TERMINE);
        Customer(1, L"Rossi");
        Commit(0, 0, L"3");
        Commit(1, 0, L"abc-1");
        ASSERT_GT(panel->m_Data.TOTALE, 0.0);
    }
    static long long Cents(double amount) { return money::Cents(amount); }
    std::string Paid() const {
        return Scalar("select (ACCONTO*100)::bigint||' '||PAGATO::text from DOC_001 where NKOB=" +
                      std::to_string(panel->m_Data.NKOB));
    }
};

TEST_F(KobPanelCashTest, TheSavedCashDocumentBooksItsPaymentWithDepositAndPaidFlag) {
    NewCashInvoice();
    const double total = panel->m_Data.TOTALE;
    kobtest::ModalAnswers answers;
    CashEntry entry;
    answers.Push(PayInCash(&entry, 2));
    ASSERT_TRUE(panel->WriteDocument());
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ("CDlgPagRegNew", Utf8(answers.Seen()[0].className));
    ASSERT_TRUE(entry.seen);

    // Proposed: a credit of the total in francs, the type's description with the document's
    // date, the company's VAT number, no date before the document's.
    const wxString date = panel->m_Data.DATA.Format(L"%d.%m.%Y");
    EXPECT_FALSE(entry.tmov);
    EXPECT_EQ(0, entry.valuta);
    EXPECT_EQ(Cents(total), Cents(entry.importo));
    EXPECT_EQ(Utf8(L"Fattura a Rossi del " + date), Utf8(entry.operazione));
    EXPECT_EQ("Cassa Fattura|Posta", Utf8(entry.operazioni));
    EXPECT_EQ("CHE123456789", Utf8(entry.niva));
    EXPECT_EQ("CHE123456789", Utf8(entry.nivadef));
    EXPECT_FALSE(entry.nsiva);
    EXPECT_TRUE(entry.earliest.IsSameDate(panel->m_Data.DATA));

    // One registration, the deposit and the paid flag stored with it.
    const std::string nkob = std::to_string(panel->m_Data.NKOB);
    EXPECT_EQ("1", Scalar("select count(*) from CNT_001"));
    EXPECT_EQ(nkob + " 2 1 " + std::to_string(Cents(total)) + " " +
                  std::to_string(Cents(total / 108.1 * 8.1)) + " false false CHE123456789",
              Scalar("select NKOB||' '||RIFCNT||' '||NCLIENTE||' '||(IMPORTO*100)::bigint||' '||"
                     "(IVA*100)::bigint||' '||TMOV::text||' '||NSIVA::text||' '||NIVA from "
                     "CNT_001"));
    EXPECT_EQ(std::to_string(Cents(total)) + " true", Paid());
    EXPECT_EQ(Cents(total), Cents(panel->m_Data.ACCONTO));
    EXPECT_TRUE(panel->m_Data.PAGATO);
    EXPECT_FALSE(panel->m_bModified);
    EXPECT_EQ(Utf8(DocNumberText(total, 2)), Utf8(Label(ID_KOB_ACCONTO)));

    // Paid: the next save offers nothing and keeps the deposit.
    dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_CONCERNE))->SetValue(L"Pagata");
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_EQ(1u, answers.Seen().size());
    EXPECT_EQ("1", Scalar("select count(*) from CNT_001"));
    EXPECT_EQ(std::to_string(Cents(total)) + " true", Paid());
}

TEST_F(KobPanelCashTest, APartialPaymentCountsAsPaidOnlyWhenTheUserSaysSo) {
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_YES ? "yes" : "no");
        NewCashInvoice();
        kobtest::ModalAnswers answers;
        CashEntry entry;
        answers.Push(PayInCash(&entry, 2, 10.0));
        answers.PushResult(answer);
        ASSERT_TRUE(panel->WriteDocument());
        ASSERT_EQ(2u, answers.Seen().size());
        EXPECT_EQ("Considerare questo documento come pagato?", Utf8(answers.Seen()[1].message));
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_QUESTION);
        EXPECT_EQ(answer == wxID_YES ? "1000 true" : "1000 false", Paid());
        EXPECT_EQ(answer == wxID_YES, panel->m_Data.PAGATO);
        EXPECT_EQ(1000, Cents(panel->m_Data.ACCONTO));
    }
}

// A registration in the other direction (a debit on an invoice) pays nothing: it is booked, the
// invoice stays unpaid with no deposit, and nothing is asked.
TEST_F(KobPanelCashTest, APaymentInTheOtherDirectionNeverMarksTheDocumentPaid) {
    NewCashInvoice();
    kobtest::ModalAnswers answers;
    CashEntry entry;
    const auto pay = PayInCash(&entry, 2);
    answers.Push([&](wxDialog* d) {
        const int result = pay(d);
        auto* e = static_cast<CDlgPagRegNew*>(d);
        e->TMOV = !e->TMOV;  // "Addebito" instead of the proposed "Accredito"
        return result;
    });
    ASSERT_TRUE(panel->WriteDocument());
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_FALSE(entry.tmov);
    EXPECT_EQ("true", Scalar("select TMOV::text from CNT_001"));
    EXPECT_EQ("0 false", Paid());
    EXPECT_FALSE(panel->m_Data.PAGATO);
    EXPECT_EQ(0, Cents(panel->m_Data.ACCONTO));
}

// A document dated ahead: the dialog's date field shows the document's date, which is the one
// booked, written as the program's language writes a date.
TEST_F(KobPanelCashTest, ForADocumentDatedAheadTheDateShownIsTheDateBooked) {
    // The program's own language, as at its start.
    wxLocale italian;
    ASSERT_TRUE(italian.Init(wxLANGUAGE_ITALIAN_SWISS));
    ASSERT_NE(setlocale(LC_NUMERIC, "C"), nullptr);
    const wxDateTime ahead = wxDateTime::Today() + wxDateSpan::Days(10);
    NewCashInvoice();
    panel->m_Data.DATA = ahead;
    panel->UpdateData(true);
    kobtest::ModalAnswers answers;
    CashEntry entry;
    const auto pay = PayInCash(&entry, 2);
    wxString shown;
    wxDateTime value;
    answers.Push([&](wxDialog* d) {
        auto* picker = static_cast<wxDatePickerCtrl*>(d->FindWindow(5999));
        shown = DateFieldText(picker);
        value = picker->GetValue();
        return pay(d);
    });
    ASSERT_TRUE(panel->WriteDocument());
    ASSERT_TRUE(entry.seen);
    EXPECT_TRUE(value.IsSameDate(ahead));
    EXPECT_EQ(Utf8(ahead.Format(L"%d.%m.%Y")), Utf8(shown));
    EXPECT_EQ(Utf8(ahead.Format(L"%Y-%m-%d")), Scalar("select DATA::text from CNT_001"));
}

TEST_F(KobPanelCashTest, ACancelledPaymentIsOfferedAgainAtTheNextSave) {
    NewCashInvoice();
    kobtest::ModalAnswers answers;
    CashEntry entry;
    answers.Push(PayInCash(&entry, 2, 0.0, 5101));
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_TRUE(entry.seen);
    EXPECT_EQ("0", Scalar("select count(*) from CNT_001"));
    EXPECT_EQ("0 false", Paid());
    EXPECT_FALSE(panel->m_bModified);

    CashEntry again;
    answers.Push(PayInCash(&again, 2));
    ASSERT_TRUE(panel->WriteDocument());
    EXPECT_TRUE(again.seen);
    EXPECT_EQ("1", Scalar("select count(*) from CNT_001"));
}

TEST_F(KobPanelCashTest, APaymentThatCannotBeOfferedIsReportedAndTheSaveStands) {
    Exec("update Documenti set TABCNT='CNT_001 x' where RIF=1");
    NewCashInvoice();
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    const bool saved = panel->WriteDocument();
    Exec("update Documenti set TABCNT='CNT_001' where RIF=1");
    ASSERT_TRUE(saved);
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ("Impossibile eseguire l'operazione sul database!", Utf8(answers.Seen()[0].message));
    EXPECT_EQ("1", Scalar("select count(*) from DOC_001"));
    EXPECT_EQ("0 false", Paid());
    EXPECT_FALSE(panel->m_bModified);
}

TEST_F(KobPanelCashTest, AFailedPaymentIsShownAndLeavesTheDocumentSavedAndUnpaid) {
    Exec(
        "create or replace function refuse_cash() returns trigger language plpgsql as "
        "$$ begin raise exception 'cassa chiusa'; end $$");
    // The registration refused, or the document's deposit refused after the registration was
    // written: either way nothing of the payment stays.
    struct Refusal {
        const char* table;
        const char* when;
    };
    const Refusal refusals[] = {
        {"CNT_001", "before insert on CNT_001 for each row"},
        {"DOC_001", "before update on DOC_001 for each row when (new.ACCONTO<>old.ACCONTO)"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.when);
        Exec(std::string("create trigger refuse ") + refusal.when +
             " execute function refuse_cash()");
        NewCashInvoice();
        kobtest::ModalAnswers answers;
        CashEntry entry;
        answers.Push(PayInCash(&entry, 2));
        answers.PushResult(wxID_OK);
        ASSERT_TRUE(panel->WriteDocument());
        ASSERT_EQ(2u, answers.Seen().size());
        const wxString message = answers.Seen()[1].message;
        EXPECT_TRUE(message.StartsWith(L"Impossibile eseguire l'operazione sul database!"))
            << Utf8(message);
        EXPECT_NE(wxNOT_FOUND, message.Find(L"cassa chiusa")) << Utf8(message);
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);

        ASSERT_GT(panel->m_Data.NKOB, 0);
        EXPECT_EQ("0", Scalar("select count(*) from CNT_001"));
        EXPECT_EQ("0 false", Paid());
        EXPECT_EQ(0.0, panel->m_Data.ACCONTO);
        EXPECT_FALSE(panel->m_Data.PAGATO);
        EXPECT_FALSE(panel->m_bModified);

        // Once the cause is gone, the next save offers the payment again and books it.
        Exec(std::string("drop trigger refuse on ") + refusal.table);
        CashEntry again;
        answers.Push(PayInCash(&again, 2));
        ASSERT_TRUE(panel->WriteDocument());
        EXPECT_TRUE(again.seen);
        EXPECT_EQ("1", Scalar("select count(*) from CNT_001"));
        EXPECT_EQ(std::to_string(Cents(panel->m_Data.TOTALE)) + " true", Paid());
        Exec("delete from CNT_001");
    }
}

}  // namespace
