// KobImg's image-document page on a real database: a folder of pictures loaded one by one into
// the tree, deleting entries, saving the document with its files, and reading a QR-bill from
// the selected region with the configured decoder.
#include "kobpanel.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/treectrl.h>

#include <string>

#include "dbconfig.h"
#include "imgshow.h"
#include "numberctrl.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "wxkobimgmain.h"

namespace {

class NoPrompt : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return false; }
    void Error(const wxString&) override {}
};

void* h() { return kobtest::Db().Handle(); }
std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }

void WritePng(const wxString& path, int w, int hgt) {
    wxImage image(w, hgt);
    image.SetRGB(wxRect(0, 0, w, hgt), 200, 10, 10);
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
}

class KobImgPage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        NoPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        kobtest::Exec(h(),
                      "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,TABELLA,TABALL,"
                      "CALCOLA,IVAINCL,SCARICO,ARCHIVIO,NOARROTONDAFR,IVA,VALUTA,FORMATO,TMOV,"
                      "FILTRO,RIFCNT,CODIFICA,RIFTIP,RIFGEN) values "
                      "(4,4,'Acquisto','Acquisto','DOC_004','ALL_004',false,false,false,0,false,"
                      "0,0,1,true,0,0,'',0,false)");
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(4, h()));
        kobtest::Exec(h(),
                      "insert into Clienti (NCLIENTE,CLIENTE,CAP,LOCALITA,PAGMOD,QRIBAN,PVRINIT) "
                      "values (7,'Robert Schneider AG','2501','Biel',2,"
                      "'CH4431999123000889012','')");
    }
    void SetUp() override {
        kobtest::ResetConfig();
        kobtest::Exec(h(), "delete from ALL_004");
        kobtest::Exec(h(), "delete from DOC_004");
        m_pSQL = h();
        kobtest::Config()->Write(L"/Settings/DF_DOC", 4L);
        m_dir = wxFileName::CreateTempFileName(L"kobpanel");
        wxRemoveFile(m_dir);
        wxMkdir(m_dir, 0700);
        m_frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik", wxDefaultPosition, wxSize(1000, 700));
        m_page = new KobPanel(m_frame, -1, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
        m_frame->Show();
        kobtest::Yield();
    }
    void TearDown() override {
        m_frame->Destroy();
        kobtest::Yield();
        m_pSQL = nullptr;
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
        kobtest::ResetConfig();
    }
    wxString File(const wxString& name) const { return m_dir + L"/" + name; }
    void Press(int id) {
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(m_page->FindWindow(id));
        m_page->GetEventHandler()->ProcessEvent(ev);
        kobtest::Yield();
    }
    std::vector<wxString> TopLevel() const {
        std::vector<wxString> items;
        wxTreeItemIdValue cookie;
        const wxTreeItemId root = m_page->m_pTree->GetRootItem();
        for (wxTreeItemId i = m_page->m_pTree->GetFirstChild(root, cookie); i.IsOk();
             i = m_page->m_pTree->GetNextChild(root, cookie))
            items.push_back(wxFileName(m_page->m_pTree->GetItemText(i)).GetFullName());
        return items;
    }
    wxString Selected() const {
        const wxTreeItemId sel = m_page->m_pTree->GetSelection();
        return sel.IsOk() ? wxFileName(m_page->m_pTree->GetItemText(sel)).GetFullName()
                          : wxString();
    }

    wxString m_dir;
    wxFrame* m_frame = nullptr;
    KobPanel* m_page = nullptr;
};

TEST_F(KobImgPage, FolderFilesEnterTheTreeOneByOneAndAreShown) {
    WritePng(File(L"b.png"), 40, 30);
    WritePng(File(L"Z.png"), 20, 10);
    wxFFile(File(L"c.txt"), L"w").Write(wxString(L"no picture"));

    ASSERT_TRUE(m_page->SetImageFolder(m_dir));
    kobtest::Yield();  // the posted next-image request adds the first file
    EXPECT_EQ(TopLevel(), (std::vector<wxString>{L"Z.png"}));
    EXPECT_EQ(m_page->m_Data.RIF, 4);  // the new document took the default type
    ASSERT_NE(m_page->m_pImage, nullptr);
    EXPECT_EQ(m_page->m_pImage->GetWidth(), 20);

    Press(ID_KP_NEXT);
    Press(ID_KP_NEXT);
    EXPECT_EQ(TopLevel(), (std::vector<wxString>{L"Z.png", L"b.png", L"c.txt"}));
    EXPECT_EQ(Selected(), L"c.txt");
    ASSERT_NE(m_page->m_pImage, nullptr);
    EXPECT_EQ(m_page->m_pImage->GetWidth(), 512);  // the question-mark picture
    Press(ID_KP_NEXT);                             // the folder is done
    EXPECT_EQ(TopLevel().size(), 3u);

    // The zoom carries over to the next picture.
    Press(ID_KP_ORIGINALE);
    EXPECT_EQ(m_page->m_nZoom, 100);
    Press(ID_KP_RIDUCI);
    EXPECT_EQ(m_page->m_pView->GetZoom(), 90);

    // Deleting removes the entry, never the user's file, and selects the last one left.
    Press(ID_KP_DELETE);
    EXPECT_EQ(TopLevel(), (std::vector<wxString>{L"Z.png", L"b.png"}));
    EXPECT_TRUE(wxFileExists(File(L"c.txt")));
    EXPECT_EQ(Selected(), L"b.png");
    EXPECT_EQ(m_page->m_pImage->GetWidth(), 40);
    EXPECT_EQ(m_page->m_pView->GetZoom(), 90);

    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    EXPECT_FALSE(m_page->SetImageFolder(m_dir + L"/missing"));
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, L"Errore! Impossibile leggere la directory.");
    EXPECT_EQ(m_page->m_arrFiles.GetCount(), 3u);  // the old list stays
}

TEST_F(KobImgPage, SaveStoresTheDocumentWithItsFilesOrNothing) {
    WritePng(File(L"p1.png"), 10, 10);
    WritePng(File(L"p2.png"), 12, 12);
    m_page->NewDocument();
    m_page->AddFile(File(L"p1.png"), L"p1");
    m_page->AddFile(File(L"p2.png"), L"p2");
    m_page->m_Data.NCLIENTE = 7;
    m_page->m_Data.CLIENTE = L"Robert Schneider AG";
    m_page->SetPagMod(1);
    m_page->m_pConto->ChangeValue(L"ch9300762011623852957");
    m_page->m_pTotale->ChangeValue(L"120.40");

    // A file that went missing: nothing is written and the form stays.
    wxRenameFile(File(L"p2.png"), File(L"away.png"));
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    EXPECT_FALSE(m_page->SaveFromForm());
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message,
              L"Attenzione! Non é stato possibile salvare il documento.");
    EXPECT_EQ(Scalar("select count(*) from DOC_004"), "0");
    EXPECT_EQ(Scalar("select count(*) from ALL_004"), "0");
    EXPECT_EQ(TopLevel().size(), 2u);

    wxRenameFile(File(L"away.png"), File(L"p2.png"));
    ASSERT_TRUE(m_page->SaveFromForm());
    EXPECT_EQ(Scalar("select count(*) from DOC_004"), "1");
    EXPECT_EQ(Scalar("select PAGCNT||' '||PAGMOD||' '||(TOTALE*100)::bigint from DOC_004"),
              "CH9300762011623852957 1 12040");
    // Layout T2 carries the amount in its fifth column.
    EXPECT_EQ(Scalar("select CONTENUTO from DOC_004"),
              "0\n0\n0\n\n0\n\n0\n\n0\n\n0\n120.40\n0\n\n0\n\n");
    EXPECT_EQ(Scalar("select count(*) from ALL_004 a join DOC_004 d on a.NKOB=d.NKOB "
                     "where a.TIPO=0"),
              "2");
    wxFFile p1(File(L"p1.png"), L"rb");
    EXPECT_EQ(Scalar("select length(ALLEGATO) from ALL_004 order by RIF limit 1"),
              std::to_string(p1.Length()));
    // The next document starts empty, with the type kept.
    EXPECT_TRUE(TopLevel().empty());
    EXPECT_EQ(m_page->m_Data.NKOB, 0);
    EXPECT_EQ(m_page->m_Data.RIF, 4);
    EXPECT_EQ(m_page->m_pTotale->GetValue(), L"");
}

// The tree names each file without its folder, shows a picture's icon (not the "missing image"
// one), and a save is confirmed in the status bar.
TEST_F(KobImgPage, TreeShowsFileNamesWithPictureIconsAndASaveIsConfirmed) {
    m_frame->CreateStatusBar(2);
    WritePng(File(L"p1.png"), 10, 10);
    m_page->NewDocument();
    m_page->AddFile(File(L"p1.png"), L"p1");
    wxTreeCtrl* tree = m_page->m_pTree;
    const wxTreeItemId item = tree->GetSelection();
    ASSERT_TRUE(item.IsOk());
    EXPECT_EQ(tree->GetItemText(item), L"p1.png");
    EXPECT_EQ(m_page->m_pImage->GetWidth(), 10) << "the picture is found through its full path";

    wxImageList* icons = tree->GetImageList();
    ASSERT_NE(icons, nullptr);
    const wxImage shown = icons->GetBitmap(tree->GetItemImage(item)).ConvertToImage();
    const wxImage missing =
        wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_OTHER, wxSize(16, 16)).ConvertToImage();
    ASSERT_TRUE(shown.IsOk());
    bool same = missing.IsOk() && missing.GetSize() == shown.GetSize();
    for (int y = 0; same && y < shown.GetHeight(); ++y)
        for (int x = 0; same && x < shown.GetWidth(); ++x)
            same = shown.GetRed(x, y) == missing.GetRed(x, y) &&
                   shown.GetGreen(x, y) == missing.GetGreen(x, y) &&
                   shown.GetBlue(x, y) == missing.GetBlue(x, y);
    EXPECT_FALSE(same) << "a picture does not show the missing-image icon";

    m_page->m_Data.NCLIENTE = 7;
    m_page->m_Data.CLIENTE = L"Robert Schneider AG";
    m_page->SetPagMod(1);
    m_page->m_pConto->ChangeValue(L"ch9300762011623852957");
    m_page->m_pTotale->ChangeValue(L"12.00");
    kobtest::ModalAnswers answers;
    ASSERT_TRUE(m_page->SaveFromForm());
    EXPECT_TRUE(answers.Seen().empty()) << "no box to close";
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(0), L"Documento salvato con 1 allegato.");
}

TEST_F(KobImgPage, QrBillOfTheSelectionFillsTheRecordOnlyWhenAccepted) {
    const std::string dir = kobtest::TestDataDir() + "/qrbill/sprain/";
    // The code on a larger white page, as a scan shows it.
    wxImage code(wxString::FromUTF8((dir + "qr-minimal-setup.png").c_str()), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(code.IsOk());
    wxImage scan(1200, 900);
    scan.SetRGB(wxRect(0, 0, 1200, 900), 255, 255, 255);
    scan.Paste(code, 300, 200);
    const wxString png = File(L"scan.png");
    ASSERT_TRUE(scan.SaveFile(png, wxBITMAP_TYPE_PNG));
    wxString payload;
    ASSERT_TRUE(wxFFile(wxString::FromUTF8((dir + "qr-minimal-setup.txt").c_str()), L"rb")
                    .ReadAll(&payload, wxConvUTF8));
    kobtest::Config()->Write(KOBIMG_QR_BIN, wxString(L"zbarimg"));
    kobtest::Config()->Write(KOBIMG_QR_PARAMS, wxString(L"--nodbus --raw -q -Sbinary #FILE#"));
    m_page->NewDocument();
    m_page->AddFile(png, L"qr");
    ASSERT_NE(m_page->m_pImage, nullptr);
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, ID_KP_TOGGLE_QR);
    m_page->m_pToggleQr->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_FALSE(m_page->m_pToggleOcr->GetValue());

    // A QR reference with a wrong check digit is refused: nothing changes.
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    wxString bad = payload;
    bad.Replace(L"123456789012345678901234567", L"123456789012345678901234568");
    EXPECT_FALSE(m_page->SetQR(bad));
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(m_page->m_Data.PAGCNT.empty());
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 0);
    EXPECT_EQ(m_page->m_pConto->GetValue(), L"");

    // The real decoder on the selected region: the bill and its supplier are taken over.
    m_page->LoadImg(png);
    ASSERT_NE(m_page->m_pImage, nullptr);
    m_page->m_pView->m_rcSelection = wxRect(280, 180, code.GetWidth() + 40, code.GetHeight() + 40);
    m_page->ReadSelection();
    ASSERT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;  // no further message
    EXPECT_EQ(m_page->m_Data.PAGMOD, 2);
    EXPECT_EQ(m_page->m_Data.PAGCNT, L"CH4431999123000889012");
    EXPECT_EQ(m_page->m_Data.PAGRIF, L"123456789012345678901234567");
    EXPECT_DOUBLE_EQ(m_page->m_Data.TOTALE, 25.90);
    EXPECT_EQ(m_page->m_Data.NCLIENTE, 7);
    EXPECT_EQ(m_page->m_pNome->GetLabel(), L"Robert Schneider AG");
    EXPECT_EQ(m_page->m_pNumero->GetLabel(), L"000007");
    EXPECT_EQ(m_page->m_pConto->GetValue(), L"CH4431999123000889012");
    EXPECT_EQ(m_page->m_pTotale->GetValue(), L"25.90");
    EXPECT_EQ(m_page->GetPagMod(), 2);

    // Saved, the same bill read again is a duplicate; declining it keeps the new record empty.
    ASSERT_TRUE(m_page->SaveFromForm());
    m_page->AddFile(png, L"qr");
    answers.PushResult(wxID_NO);
    EXPECT_FALSE(m_page->SetQR(payload));
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_TRUE(answers.Seen()[1].message.StartsWith(
        L"Questa cedola di versamento é già stata inserita nel documento N° 04."))
        << answers.Seen()[1].message;
    EXPECT_TRUE(m_page->m_Data.PAGCNT.empty());
}

TEST_F(KobImgPage, ScanModeIsWrittenOnlyWhenChanged) {
    wxConfigBase* config = kobtest::Config();
    EXPECT_TRUE(m_page->m_pToggleOcr->GetValue());
    m_frame->Destroy();
    kobtest::Yield();
    EXPECT_FALSE(config->HasEntry(L"/Settings/TP_SCN"));
    config->Write(L"/Settings/TP_SCN", 1L);
    m_frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik");
    m_page = new KobPanel(m_frame, -1, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    EXPECT_TRUE(m_page->m_pToggleQr->GetValue());
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, ID_KP_TOGGLE_OCR);
    m_page->m_pToggleOcr->GetEventHandler()->ProcessEvent(toggle);
    m_frame->Destroy();
    kobtest::Yield();
    EXPECT_EQ(config->ReadLong(L"/Settings/TP_SCN", 9), 0);
    m_frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik");
}

}  // namespace
