// The main window's document and customer commands on the letterhead sheet page, on the test
// display against a real server.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listbook.h>
#include <wx/print.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <string>

#include "dbconfig.h"
#include "dlgaprifog.h"
#include "dlgclicerca.h"
#include "fogpanel.h"
#include "fogpanelprint.h"
#include "kobids.h"
#include "printcmd.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

using kobtest::Db;
using kobtest::Exec;
using kobtest::Scalar;

namespace {

class SheetCommands : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(Db().Handle(), prompt));
    }
    void SetUp() override {
        m_pSQL = Db().Handle();
        kobtest::ResetConfig();
        Exec(m_pSQL, "delete from Fogli");
        Exec(m_pSQL, "delete from Clienti");
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        kobtest::Yield();
        for (size_t i = 0; i < frame->m_pListBook->GetPageCount(); ++i) {
            if (frame->m_pListBook->GetPage(i)->GetId() == PAGE_FOGLIO) {
                frame->m_pListBook->SetSelection(i);
            }
        }
        sheet = frame->m_pFogPanel;
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        kobtest::Yield();
    }
    void Command(int id) {
        wxCommandEvent ev(wxEVT_MENU, id);
        ev.SetEventObject(frame.get());
        frame->ProcessWindowEvent(ev);
    }
    wxTextCtrl* Info() const { return dynamic_cast<wxTextCtrl*>(sheet->FindWindow(6006)); }

    wxWeakRef<wxKobSQLFrame> frame;
    FogPanel* sheet = nullptr;
    kobtest::ModalAnswers answers;
};

TEST_F(SheetCommands, CustomerSaveNewOpenAndDelete) {
    EXPECT_EQ(L"Brenvik - Foglio non salvato", frame->GetTitle());
    const long key = std::stol(
        Scalar(m_pSQL,
               "insert into Clienti (DEF,CLIENTE,VIA,CAP,LOCALITA) values ('Spett.le','Rossi SA',"
               "'Via Lago 4','6600','Locarno') returning NCLIENTE"));
    answers.Push([key](wxDialog* d) {
        auto* search = dynamic_cast<CDlgCliCerca*>(d);
        if (!search) return int(wxID_CANCEL);
        search->NCLIENTE = key;
        search->CLIENTE = "Rossi SA";
        return 5100;
    });
    Command(ID_CERCA_CLIENTE);
    EXPECT_EQ(key, sheet->m_Data.NCLIENTE);
    EXPECT_EQ("6600 Locarno", sheet->m_Data.LOCALITA);
    EXPECT_TRUE(sheet->m_bModified);

    Info()->SetValue("Lettera d'incarico");
    Command(ID_SALVA);
    const long nkob = sheet->m_Data.NKOB;
    ASSERT_GT(nkob, 0);
    EXPECT_FALSE(sheet->m_bModified);
    EXPECT_EQ(sheet->GetDocumentName(), frame->GetTitle());
    EXPECT_EQ("Lettera d'incarico", Scalar(m_pSQL, "select INFO from Fogli"));

    Command(ID_NUOVO);
    EXPECT_EQ(0, sheet->m_Data.NKOB);
    EXPECT_TRUE(Info()->GetValue().empty());
    EXPECT_EQ(L"Brenvik - Foglio non salvato", frame->GetTitle());

    // Open: the dialog's choice is loaded and named in the title.
    answers.Push([nkob](wxDialog* d) {
        static_cast<CDlgApriFog*>(d)->NKOB = nkob;
        return 5100;
    });
    Command(ID_APRI);
    EXPECT_EQ(nkob, sheet->m_Data.NKOB);
    EXPECT_EQ("Lettera d'incarico", Info()->GetValue());
    EXPECT_EQ(sheet->GetDocumentName(), frame->GetTitle());
    EXPECT_FALSE(sheet->m_bModified);

    // A sheet that cannot be read is told, and a clean new sheet follows.
    Info()->SetValue("modificato");
    answers.Clear();
    answers.Push([](wxDialog* d) {
        static_cast<CDlgApriFog*>(d)->NKOB = 999999;
        return 5100;
    });
    answers.PushResult(wxID_NO);  // do not save the changes
    answers.PushResult(wxID_OK);
    Command(ID_APRI);
    ASSERT_EQ(3u, answers.Seen().size());
    EXPECT_EQ(L"Il documento non esiste oppure non \u00e9 possibile aprirlo!",
              answers.Seen()[2].message);
    EXPECT_EQ(0, sheet->m_Data.NKOB);
    EXPECT_FALSE(sheet->m_bModified);
    EXPECT_EQ("Lettera d'incarico", Scalar(m_pSQL, "select INFO from Fogli"));

    // Delete: only after Yes; then a new sheet.
    ASSERT_TRUE(sheet->ReadDocument(nkob));
    answers.Clear();
    answers.PushResult(wxID_NO);
    Command(ID_CANCELLA);
    EXPECT_EQ("1", Scalar(m_pSQL, "select count(*) from Fogli"));
    answers.PushResult(wxID_YES);
    Command(ID_CANCELLA);
    ASSERT_EQ(2u, answers.Seen().size());
    EXPECT_EQ("Siete sicuri di voler cancellare il documento corrente?", answers.Seen()[1].message);
    EXPECT_EQ("0", Scalar(m_pSQL, "select count(*) from Fogli"));
    kobtest::Yield();
    EXPECT_EQ(0, sheet->m_Data.NKOB);
    EXPECT_TRUE(Info()->GetValue().empty());
}

// The letter typed and not yet left: the customer commands and the preview take it before they
// show or read the sheet, and the save stores it.
TEST_F(SheetCommands, CommandsTakeWhatWasTypedBeforeShowingTheSheetAgain) {
    const long key = std::stol(
        Scalar(m_pSQL, "insert into Clienti (CLIENTE) values ('Rossi SA') returning NCLIENTE"));
    auto* body = dynamic_cast<wxTextCtrl*>(sheet->FindWindow(6008));
    body->SetValue("Gentili signori,");
    answers.Push([key](wxDialog* d) {
        auto* search = dynamic_cast<CDlgCliCerca*>(d);
        if (!search) return int(wxID_CANCEL);
        search->NCLIENTE = key;
        return 5100;
    });
    Command(ID_CERCA_CLIENTE);
    EXPECT_EQ("Rossi SA", sheet->m_Data.CLIENTE);
    EXPECT_EQ("Gentili signori,", body->GetValue());

    body->SetValue("Gentili signori, vi scriviamo");
    Command(ID_ANTEPRIMA);
    EXPECT_EQ("Gentili signori, vi scriviamo", sheet->m_Data.CONTENUTO);
    for (auto node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        if (wxDynamicCast(node->GetData(), wxPreviewFrame)) node->GetData()->Destroy();
    }

    Command(ID_SALVA);
    EXPECT_EQ("Gentili signori, vi scriviamo", Scalar(m_pSQL, "select CONTENUTO from Fogli"));
}

TEST_F(SheetCommands, SaveWithoutCustomerIsRefusedAndTheSheetStaysModified) {
    Info()->SetValue("senza cliente");
    answers.PushResult(wxID_OK);
    Command(ID_SALVA);
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ("Impossibile salvare il documento!", answers.Seen()[0].message);
    EXPECT_TRUE(sheet->m_bModified);
    EXPECT_EQ("0", Scalar(m_pSQL, "select count(*) from Fogli"));
}

// A sheet deleted by another workstation while it is open: the save says so, the sheet stays
// modified, and closing asks about it.
TEST_F(SheetCommands, SheetDeletedMeanwhileIsNotReportedSaved) {
    Exec(m_pSQL,
         "insert into Fogli (NKOB,NCLIENTE,CLIENTE,INFO,DATA) values "
         "(7,3,'Verdi','Lettera','2026-05-06')");
    ASSERT_TRUE(sheet->ReadDocument(7));
    Info()->SetValue("Lettera cambiata");
    void* other = Db().Connect();
    Exec(other, "delete from Fogli where NKOB=7");
    CSqlVox::Close(other);

    answers.PushResult(wxID_OK);
    Command(ID_SALVA);
    ASSERT_EQ(1u, answers.Seen().size());
    const wxString& message = answers.Seen()[0].message;
    EXPECT_TRUE(message.StartsWith("Impossibile salvare il documento!\n\n")) << message;
    EXPECT_NE(wxNOT_FOUND, message.Find(L"non si trova più nel database")) << message;
    EXPECT_TRUE(sheet->m_bModified);
    EXPECT_EQ("0", Scalar(m_pSQL, "select count(*) from Fogli"));

    // Closing asks; Yes tries the save again, which fails the same way and keeps the window.
    answers.Clear();
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_OK);
    frame->Close();
    ASSERT_EQ(2u, answers.Seen().size());
    EXPECT_NE(wxNOT_FOUND, answers.Seen()[0].message.Find(L"\"Foglio intestato\""));
    EXPECT_TRUE(answers.Seen()[1].message.StartsWith("Impossibile salvare il documento!\n\n"));
    EXPECT_NE(wxNOT_FOUND, answers.Seen()[1].message.Find(L"non si trova più nel database"));
    EXPECT_TRUE(sheet->m_bModified);
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame.get()));
}

// Another workstation changes the description of the open sheet; the page changes the letter's
// text and saves: both stay. Where both changed the description, nothing is saved: the user is
// told, keeps what was typed here and may take the sheet as stored instead. The page's own saves
// never count as another workstation's.
TEST_F(SheetCommands, SaveKeepsAnotherWorkstationsChangesAndNeverWritesOverThem) {
    Exec(m_pSQL,
         "insert into Fogli (NKOB,NCLIENTE,CLIENTE,INFO,CONTENUTO,DATA) values "
         "(7,3,'Verdi','Offerta','Testo','2026-05-06')");
    ASSERT_TRUE(sheet->ReadDocument(7));
    auto* body = dynamic_cast<wxTextCtrl*>(sheet->FindWindow(6008));
    const std::string row = "select INFO||'|'||CONTENUTO from Fogli where NKOB=7";
    void* other = Db().Connect();
    Exec(other, "update Fogli set INFO='Descrizione A' where NKOB=7");
    body->SetValue("Testo B");
    Command(ID_SALVA);
    EXPECT_TRUE(answers.Seen().empty());
    EXPECT_FALSE(sheet->m_bModified);
    EXPECT_EQ("Descrizione A|Testo B", Scalar(m_pSQL, row));
    // The page shows the sheet as stored.
    EXPECT_EQ("Descrizione A", Info()->GetValue());

    // Both change the description.
    Info()->SetValue("Nostra");
    Exec(other, "update Fogli set INFO='Loro' where NKOB=7");
    answers.PushResult(wxID_NO);
    Command(ID_SALVA);
    ASSERT_EQ(1u, answers.Seen().size());
    const kobtest::SeenDialog& told = answers.Seen()[0];
    EXPECT_TRUE(told.message.StartsWith("Impossibile salvare il documento!\n\n")) << told.message;
    EXPECT_NE(wxNOT_FOUND, told.message.Find(L"un'altra postazione")) << told.message;
    EXPECT_NE(wxNOT_FOUND, told.message.Find(L": Descrizione.")) << told.message;
    EXPECT_NE(wxNOT_FOUND, told.message.Find(L"Ricaricare il foglio")) << told.message;
    EXPECT_EQ(wxYES_NO | wxNO_DEFAULT, told.style & (wxYES_NO | wxNO_DEFAULT));
    EXPECT_EQ("Loro|Testo B", Scalar(m_pSQL, row));
    EXPECT_TRUE(sheet->m_bModified);
    EXPECT_EQ("Nostra", Info()->GetValue());
    EXPECT_EQ("Nostra", sheet->m_Data.INFO);

    // Saved again and reloaded: the stored sheet, unmodified.
    answers.Clear();
    answers.PushResult(wxID_YES);
    Command(ID_SALVA);
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_FALSE(sheet->m_bModified);
    EXPECT_EQ("Loro", Info()->GetValue());
    EXPECT_EQ("Testo B", body->GetValue());
    EXPECT_EQ(7, sheet->m_Data.NKOB);
    EXPECT_EQ(sheet->GetDocumentName(), frame->GetTitle());

    // Two saves in a row of this page: the second finds its own first one, no conflict.
    answers.Clear();
    for (const char* text : {"Primo", "Secondo"}) {
        body->SetValue(text);
        Command(ID_SALVA);
        EXPECT_EQ(text, Scalar(m_pSQL, "select CONTENUTO from Fogli where NKOB=7"));
    }
    EXPECT_TRUE(answers.Seen().empty());
    CSqlVox::Close(other);
}

TEST_F(SheetCommands, PrintingNeedsASavedSheetPreviewDoesNot) {
    wxPrintData printData;
    wxPageSetupDialogData setup;
    int runs = 0;
    bool sheetPrintout = false;
    wxPaperSize paper = wxPAPER_NONE;
    wxPrintOrientation orientation = wxLANDSCAPE;
    auto runner = [&](wxWindow*, wxPrintout* printout, const wxPrintData& data) {
        ++runs;
        paper = data.GetPaperId();
        orientation = data.GetOrientation();
        sheetPrintout = dynamic_cast<FogPanelPrint*>(printout) != nullptr;
        PrintResult result;
        result.ok = true;
        return result;
    };
    answers.PushResult(wxID_OK);
    EXPECT_FALSE(PrintCurrentPage(frame, sheet, &printData, &setup, runner));
    ASSERT_EQ(1u, answers.Seen().size());
    EXPECT_EQ("Salvare prima il documento!", answers.Seen()[0].message);
    EXPECT_EQ(0, runs);

    // The preview shows the unsaved sheet.
    wxPreviewFrame* preview = PreviewCurrentPage(frame, sheet, &printData, &setup);
    ASSERT_NE(nullptr, preview);
    preview->Destroy();

    sheet->m_Data.NCLIENTE = 4;
    ASSERT_TRUE(sheet->WriteDocument());
    EXPECT_TRUE(PrintCurrentPage(frame, sheet, &printData, &setup, runner));
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(sheetPrintout);
    EXPECT_EQ(wxPAPER_A4, paper);
    EXPECT_EQ(wxPORTRAIT, orientation);
}

}  // namespace
