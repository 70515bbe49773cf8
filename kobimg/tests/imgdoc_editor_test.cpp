// A bill saved by KobImg, opened in the main program's document editor: the amount stands in the
// unit-price column "Unità" of every layout, so a type that computes its totals shows and keeps
// the amount read from the slip; a bill stored with an older body keeps the total it was stored
// with.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>

#include "dbconfig.h"
#include "doclayout.h"
#include "docstore.h"
#include "imgdoc.h"
#include "kobpanel.h"  // the main program's editor (documents/ui)
#include "money.h"
#include "ovgrid.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"

namespace {

void* h() { return kobtest::Db().Handle(); }
void Exec(const std::string& sql) { kobtest::Exec(h(), sql); }
std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }

// Creditor types 1..4 of the layouts T1..T4, computing their totals in francs with the VAT
// included in the prices, as bills are.
class ImgDocInEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        m_pSQL = h();
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        for (long formato = 0; formato < 4; ++formato) {
            const std::string rif = std::to_string(formato + 1);
            Exec(
                "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,TABELLA,TABCNT,TABALL,"
                "CALCOLA,IVAINCL,SCARICO,ARCHIVIO,NOARROTONDAFR,IVA,VALUTA,FORMATO,TMOV,FILTRO,"
                "RIFCNT,CODIFICA,RIFTIP,RIFGEN) values (" +
                rif + "," + rif + ",'Acquisto T" + rif + "','Acquisto','DOC_00" + rif +
                "','CNT_00" + rif + "','ALL_00" + rif + "',true,true,false,0,false,8.1,0," +
                std::to_string(formato) + ",true,0,0,'',0,false)");
            ASSERT_TRUE(CDBConfig::CreateDocTypeTables(formato + 1, h()));
        }
        Exec(
            "insert into Clienti (NCLIENTE,CLIENTE,CAP,LOCALITA) values "
            "(7,'Robert Schneider AG','2501','Biel')");
    }
    void SetUp() override {
        kobtest::ResetConfig();
        for (int rif = 1; rif <= 4; ++rif) Exec("delete from DOC_00" + std::to_string(rif));
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(1000, 700));
        panel = new KobPanel(frame, 1);
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
    }

    // A bill of the type with this amount, saved as KobImg's page saves it (the type taken as
    // the page takes it, no files); its number.
    static long SaveBill(long rif, double total) {
        KobPanelData d;
        DocTypeRow type;
        EXPECT_EQ(ReadDocType(h(), rif, &type), DbRead::Found);
        d.RIF = rif;
        CopyDocTypeFields(type, &d);
        d.CALCOLA = type.calcola;
        d.FORMATO = type.formato;
        d.NCLIENTE = 7;
        d.CLIENTE = L"Robert Schneider AG";
        d.PAGMOD = 1;
        d.PAGCNT = L"CH9300762011623852957";
        d.BIC = L"POFICHBEXXX";
        d.TERMINE = 30;
        d.TOTALE = total;
        const CImgSaveResult saved = SaveImageDocument(h(), d, {});
        EXPECT_EQ(saved.status, CImgSaveResult::Saved) << saved.error;
        return d.NKOB;
    }
    std::string Stored(long rif, long nkob, const std::string& column) const {
        return Scalar("select " + column + " from DOC_00" + std::to_string(rif) +
                      " where NKOB=" + std::to_string(nkob));
    }
    wxString TotalLabel() const {
        return static_cast<CTextLabel*>(panel->FindWindow(ID_KOB_TOTALE))->GetLabel();
    }
    // An edit that leaves the lines as they are, saved from the editor.
    void EditInfoAndSave(const wxString& info) {
        dynamic_cast<wxTextCtrl*>(panel->FindWindow(ID_KOB_INFO))->SetValue(info);
        ASSERT_TRUE(panel->m_bModified);
        kobtest::ModalAnswers answers;
        ASSERT_TRUE(panel->WriteDocument()) << panel->LastSaveError();
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    }

    wxFrame* frame = nullptr;
    KobPanel* panel = nullptr;
};

TEST_F(ImgDocInEditor, TheScannedAmountIsTheUnitPriceAndTotalOfEveryLayout) {
    const struct {
        long formato;
        const char* body;
    } cases[] = {
        {0, "0\n0\n0\n\n0\n\n0\n\n0\n107.73\n0\n\n0\n\n"},
        {1, "0\n0\n0\n\n0\n\n0\n\n0\n\n0\n\n0\n107.73\n0\n\n"},
        {2, "0\n0\n0\n\n0\n\n0\n\n0\n107.73\n0\n\n"},
        {3, "0\n0\n0\n\n0\n\n0\n\n0\n107.73\n0\n\n0\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formato);
        const long rif = c.formato + 1;
        const long nkob = SaveBill(rif, 107.73);
        ASSERT_GT(nkob, 0);
        EXPECT_EQ(Stored(rif, nkob, "CONTENUTO"), c.body);

        ASSERT_TRUE(panel->ReadDocument(rif, nkob));
        const DocLayout* layout = GetDocLayout(c.formato);
        ASSERT_EQ(panel->Grid()->GetLine(), 1);
        EXPECT_EQ(panel->Grid()->GetValue(layout->price, 0), L"107.73");
        EXPECT_EQ(panel->Grid()->GetValue(2, 0), L"");  // "Descrizione"
        EXPECT_EQ(TotalLabel(), L"107.73");
        EXPECT_EQ(money::Cents(panel->m_Data.TOTALE), 10773);
        EXPECT_FALSE(panel->m_bModified);

        // The next edit keeps the amount read from the slip.
        EditInfoAndSave(L"Fattura 7781");
        EXPECT_EQ(Stored(rif, nkob, "(TOTALE*100)::bigint||' '||INFO"), "10773 Fattura 7781");
    }
}

// Bills stored with the amount one cell to the left of "Unità", by earlier versions: opened, they
// show the total they were stored with and are not written; an edit that leaves their line as it
// was keeps that total.
TEST_F(ImgDocInEditor, ABillStoredWithTheAmountBesideItsUnitPriceKeepsItsTotal) {
    const struct {
        long formato;
        const char* body;
    } cases[] = {
        {0, "0\n0\n0\n\n0\n\n0\n107.73\n0\n\n0\n\n0\n\n"},
        {1, "0\n0\n0\n\n0\n\n0\n\n0\n\n0\n107.73\n0\n\n0\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formato);
        const long rif = c.formato + 1;
        Exec("insert into DOC_00" + std::to_string(rif) +
             " (NKOB,NCLIENTE,CLIENTE,DATA,TOTALE,ACCONTO,PAGATO,CALCOLA,IVAINCL,IVA,VALUTA,"
             "TERMINE,SCONTO,PORTO,CONTENUTO) values (5,7,'Robert Schneider AG','2024-02-01',"
             "107.73,0,false,true,true,8.1,0,30,0,0,'" +
             std::string(c.body) + "')");

        ASSERT_TRUE(panel->ReadDocument(rif, 5));
        EXPECT_EQ(TotalLabel(), L"107.73");
        EXPECT_EQ(money::Cents(panel->m_Data.TOTALE), 10773);
        EXPECT_FALSE(panel->m_bModified);
        EXPECT_EQ(Stored(rif, 5, "(TOTALE*100)::bigint"), "10773");
        EXPECT_EQ(Stored(rif, 5, "CONTENUTO"), c.body);

        EditInfoAndSave(L"Fattura 7781");
        EXPECT_EQ(Stored(rif, 5, "(TOTALE*100)::bigint||' '||INFO"), "10773 Fattura 7781");
        EXPECT_EQ(Stored(rif, 5, "CONTENUTO"), c.body);
    }
}

}  // namespace
