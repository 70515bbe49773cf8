// The attachments dialog against the real server: adding an image and a PDF (pages made by
// pdftoppm), listing them again at the next opening, showing, deleting, archive types, and
// the error shown when an attachment cannot be stored.
#include "dlgallegati.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "docdelete.h"
#include "docseed.h"
#include "docstore.h"
#include "extprog.h"
#include "filereplace.h"
#include "imgshow.h"
#include "msgbox.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"

namespace {

wxString QrBillPdf() {
    return wxString::FromUTF8(kobtest::TestDataDir()) + L"/qrbill/a4bill_ex1.pdf";
}

class Allegati : public ::testing::Test {
protected:
    void SetUp() override {
        kobtest::ResetConfig();
        db = std::make_unique<kobtest::ScratchDatabase>("allegati");
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(db->Handle(), prompt));
        m_pSQL = db->Handle();
        docseed::MakeType(H(), 4, 1, "Fattura");
        docseed::MakeType(H(), 5, 1, "Archivio", 2);
        docseed::MakeDoc(H(), 4, docseed::DocNo(10));
        docseed::MakeDoc(H(), 5, docseed::DocNo(3));
        kobtest::Config()->Write(L"/Settings/PG_PDF", L"pdftoppm");
        kobtest::Config()->Write(L"/Settings/PG_PDFOPT", L"-jpeg -r 30 #FILEPDF# #FILEIMG#");
        ASSERT_TRUE(dir.IsOk());
        // A small picture file to attach.
        wxImage img(64, 48);
        img.SetRGB(wxRect(0, 0, 64, 48), 10, 200, 30);
        png = dir.Path() + L"/green.png";
        ASSERT_TRUE(img.SaveFile(png, wxBITMAP_TYPE_PNG));
        frame = new wxFrame(nullptr, wxID_ANY, L"Brenvik", wxDefaultPosition, wxSize(900, 700));
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        kobtest::Yield();
        m_pSQL = nullptr;
        db.reset();
    }
    void* H() { return db->Handle(); }
    std::unique_ptr<CDlgAllegati> Open(long rif, long nkob) {
        auto dlg = std::make_unique<CDlgAllegati>(frame);
        dlg->m_nRif = rif;
        dlg->m_nDoc = nkob;
        dlg->Fill();
        return dlg;
    }
    void Press(wxDialog* dlg, int id) {
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(dlg);
        dlg->GetEventHandler()->ProcessEvent(ev);
    }
    wxString Counter(wxDialog* dlg) { return dlg->FindWindow(6001)->GetLabel(); }
    std::string Rows(long nkob) {
        return kobtest::Scalar(H(),
                               "select count(*) from ALL_004 where NKOB=" + std::to_string(nkob));
    }

    std::unique_ptr<kobtest::ScratchDatabase> db;
    CScratchDir dir{L"ALLTEST_"};
    wxString png;
    wxFrame* frame = nullptr;
};

// Answers the save-file dialog (which passes the modal hook twice) with path and filter.
void SaveAs(kobtest::ModalAnswers& answers, const wxString& path, int filter) {
    wxSetWorkingDirectory(wxFileName(path).GetPath());
    answers.Push([](wxDialog*) { return static_cast<int>(wxID_NONE); });
    answers.Push([path, filter](wxDialog* d) {
        auto* chooser = static_cast<wxFileDialog*>(d);
        d->CallAfter([d, chooser, path, filter] {
            chooser->SetFilterIndex(filter);
            chooser->SetPath(path);
            d->EndModal(wxID_OK);
        });
        return static_cast<int>(wxID_NONE);
    });
}

// A file the program may not write: read-only for an ordinary user; for the superuser, who may
// write any file, marked immutable. The mark is taken off again when the guard goes.
class WriteProtected {
public:
    explicit WriteProtected(const std::string& path) : m_path(path) {
        if (::geteuid() != 0) {
            m_ok = ::chmod(path.c_str(), 0444) == 0;
            m_reason = EACCES;
        } else {
            m_ok = m_immutable = Immutable(true);
            m_reason = EPERM;
        }
    }
    ~WriteProtected() {
        if (m_immutable) Immutable(false);
    }
    bool Ok() const { return m_ok; }
    int Reason() const { return m_reason; }

private:
    bool Immutable(bool on) {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::string m_path;
    bool m_ok = false;
    bool m_immutable = false;
    int m_reason = 0;
};

}  // namespace

TEST_F(Allegati, ExportWritesTheStoredPdfOrThePictureAsJpeg) {
    kobtest::ModalAnswers answers;
    auto dlg = Open(4, 10);
    ASSERT_TRUE(dlg->AddFile(QrBillPdf()));
    SaveAs(answers, dir.Path() + L"/doc", 0);
    Press(dlg.get(), 6006);
    std::string file, saved;
    ASSERT_TRUE(ReadFileBytes(QrBillPdf(), file));
    ASSERT_TRUE(ReadFileBytes(dir.Path() + L"/doc.pdf", saved));
    EXPECT_EQ(saved, file);

    ASSERT_TRUE(dlg->AddFile(png));
    answers.Clear();
    SaveAs(answers, dir.Path() + L"/foto", 0);
    Press(dlg.get(), 6006);
    wxImage back;
    ASSERT_TRUE(back.LoadFile(dir.Path() + L"/foto.jpg", wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(back.GetWidth(), 64);

    // The name with ".jpg" appended exists: asked again; No keeps the file.
    answers.Clear();
    SaveAs(answers, dir.Path() + L"/foto", 0);
    answers.PushResult(wxID_NO);
    ASSERT_TRUE(ReplaceFileWithBytes(dir.Path() + L"/foto.jpg", "keep"));
    Press(dlg.get(), 6006);
    ASSERT_TRUE(ReadFileBytes(dir.Path() + L"/foto.jpg", saved));
    EXPECT_EQ(saved, "keep");
    EXPECT_TRUE(answers.Seen().back().message.StartsWith(L"Il file "));
}

// An export that cannot be written: the stored PDF and the picture cut short by the file size
// limit (as by a full disk, met as the program meets it after its start-up's signal set-up), the
// picture through a symbolic link, and a file the program may not write. The old file stays byte
// for byte, a link stays a link, no temporary file is left, and the box names the file and the
// system's reason. Without the limit the export replaces the file whole, through the link too.
TEST_F(Allegati, AnExportThatCannotBeWrittenKeepsTheOldFileAndSaysWhy) {
    IgnoreFileSizeSignal();  // as both programs do at start-up
    kobtest::ModalAnswers answers;
    auto dlg = Open(4, 10);
    ASSERT_TRUE(dlg->AddFile(QrBillPdf()));
    ASSERT_TRUE(dlg->AddFile(png));
    std::string pdf;
    ASSERT_TRUE(ReadFileBytes(QrBillPdf(), pdf));
    kobtest::TempFolder out;
    const std::string old = "vecchio";
    out.Write("doc.pdf", old);
    out.Write("originale.jpg", old);
    ASSERT_EQ(::symlink("originale.jpg", out.Path("foto.jpg").c_str()), 0);
    const std::vector<std::string> files{"doc.pdf", "foto.jpg", "originale.jpg"};
    const auto names = [&out] {
        std::vector<std::string> n = out.Names();
        std::sort(n.begin(), n.end());
        return n;
    };
    const auto isLink = [&out] {
        struct stat st {};
        return ::lstat(out.Path("foto.jpg").c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    };
    // Exports the first entry (a page of the PDF, as PDF) or the last (the picture) to name.
    const auto exportTo = [&](const std::string& name, bool pdfEntry) {
        Press(dlg.get(), pdfEntry ? 5999 : 6003);
        answers.Clear();
        SaveAs(answers, wxString::FromUTF8(out.Path(name)), 0);
        Press(dlg.get(), 6006);
        kobtest::Yield();
    };
    const auto refusal = [&out](const std::string& name, int error) {
        const wxString path = wxString::FromUTF8(out.Path(name));
        return L"Impossibile scrivere il file " + path + L"!\n" + path + L": " +
               wxString::FromUTF8(std::strerror(error));
    };

    for (const char* name : {"doc.pdf", "foto.jpg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(kobtest::UnderFileSizeLimit(100, [&] { exportTo(name, name[0] == 'd'); }));
        ASSERT_EQ(answers.Seen().size(), 3u);  // the chooser, then one box
        EXPECT_EQ(answers.Seen().back().message.utf8_string(), refusal(name, EFBIG).utf8_string());
        EXPECT_EQ(kobtest::ReadFileBytes(out.Path(name)), old);
        EXPECT_TRUE(isLink());
        EXPECT_EQ(names(), files);
    }

    exportTo("doc.pdf", true);
    exportTo("foto.jpg", false);
    EXPECT_EQ(answers.Seen().size(), 2u);  // the chooser only
    EXPECT_EQ(kobtest::ReadFileBytes(out.Path("doc.pdf")), pdf);
    EXPECT_TRUE(isLink());
    wxImage back;
    ASSERT_TRUE(back.LoadFile(wxString::FromUTF8(out.Path("originale.jpg")), wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(back.GetWidth(), 64);
    EXPECT_EQ(names(), files);

    const std::string written = kobtest::ReadFileBytes(out.Path("doc.pdf"));
    WriteProtected locked(out.Path("doc.pdf"));
    if (!locked.Ok()) GTEST_SKIP() << "the file cannot be protected against writing here";
    exportTo("doc.pdf", true);
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_EQ(answers.Seen().back().message.utf8_string(),
              refusal("doc.pdf", locked.Reason()).utf8_string());
    EXPECT_EQ(kobtest::ReadFileBytes(out.Path("doc.pdf")), written);
    EXPECT_EQ(names(), files);
}

TEST_F(Allegati, ImageAndPdfAreAddedListedShownAndDeleted) {
    kobtest::ModalAnswers answers;
    {
        auto dlg = Open(4, 10);
        EXPECT_TRUE(dlg->Entries().empty());
        EXPECT_EQ(Counter(dlg.get()), L"");
        EXPECT_FALSE(dlg->FindWindow(6002)->IsEnabled());

        ASSERT_TRUE(dlg->AddFile(png));
        ASSERT_EQ(dlg->Entries().size(), 1u);
        EXPECT_EQ(Counter(dlg.get()), L"1 di 1");
        ASSERT_NE(dlg->Picture(), nullptr);
        EXPECT_EQ(dlg->Picture()->GetWidth(), 64);

        ASSERT_TRUE(dlg->AddFile(QrBillPdf()));
        ASSERT_EQ(dlg->Entries().size(), 2u);  // one page
        const ImgRef* page = dlg->Entries()[1];
        EXPECT_EQ(page->TIPO, 1);
        EXPECT_TRUE(wxFileExists(page->FILEIMG));
        EXPECT_EQ(dlg->Index(), 1);
        EXPECT_EQ(Counter(dlg.get()), L"2 di 2");
        EXPECT_GT(dlg->Picture()->GetWidth(), 200);  // the rendered A4 page
        EXPECT_TRUE(dlg->FindWindow(6002)->IsEnabled());
        Press(dlg.get(), 5999);
        EXPECT_EQ(Counter(dlg.get()), L"1 di 2");
        EXPECT_EQ(dlg->Picture()->GetWidth(), 64);
    }
    EXPECT_EQ(Rows(10), "2");
    // The stored PDF is the file, byte for byte.
    std::string file, stored;
    ASSERT_TRUE(ReadFileBytes(QrBillPdf(), file));
    ASSERT_TRUE(ReadAttachment(
        H(), L"ALL_004", std::stol(kobtest::Scalar(H(), "select max(RIF) from ALL_004")), stored));
    EXPECT_EQ(stored, file);

    // Opening again converts the stored PDF; deleting a PDF page asks and removes the row.
    auto dlg = Open(4, 10);
    ASSERT_EQ(dlg->Entries().size(), 2u);
    EXPECT_EQ(dlg->Entries()[0]->TIPO, 0);
    const wxString pageFile = dlg->Entries()[1]->FILEIMG;
    EXPECT_TRUE(wxFileExists(pageFile));
    Press(dlg.get(), 6003);
    EXPECT_EQ(Counter(dlg.get()), L"2 di 2");

    answers.PushResult(wxID_NO);
    Press(dlg.get(), 6005);
    EXPECT_EQ(Rows(10), "2");
    answers.PushResult(wxID_YES);
    Press(dlg.get(), 6005);
    ASSERT_GE(answers.Seen().size(), 2u);
    EXPECT_TRUE(answers.Seen()[1].message.StartsWith(L"Questo allegato appartiene"));
    EXPECT_EQ(Rows(10), "1");
    EXPECT_FALSE(wxFileExists(pageFile));
    ASSERT_EQ(dlg->Entries().size(), 1u);
    EXPECT_EQ(Counter(dlg.get()), L"1 di 1");
    EXPECT_FALSE(dlg->FindWindow(6002)->IsEnabled());

    answers.PushResult(wxID_YES);
    Press(dlg.get(), 6005);
    EXPECT_EQ(answers.Seen().back().message, L"Siete sicuri di voler cancellare questo allegato?");
    EXPECT_EQ(Rows(10), "0");
    EXPECT_TRUE(dlg->Entries().empty());
    EXPECT_EQ(dlg->Picture(), nullptr);
    EXPECT_EQ(Counter(dlg.get()), L"");
}

TEST_F(Allegati, ZoomStepsAndTheRememberedZoom) {
    ASSERT_GT(docseed::Attach(H(), 4, 10, "not a picture", ATTACH_IMAGE), 0);
    {
        auto dlg = Open(4, 10);
        ASSERT_NE(dlg->Picture(), nullptr);  // the stand-in for an unreadable picture
        EXPECT_EQ(dlg->Picture()->GetWidth(), 512);
        Press(dlg.get(), 6008);  // original size
        EXPECT_EQ(dlg->View()->GetZoom(), 100);
        Press(dlg.get(), 6010);
        EXPECT_EQ(dlg->View()->GetZoom(), 110);
    }
    EXPECT_EQ(kobtest::Config()->ReadLong(L"/DlgAllegati/DF_ZOM", -1), 0);
    {
        auto dlg = Open(4, 10);
        Press(dlg.get(), 6008);
    }
    EXPECT_EQ(kobtest::Config()->ReadLong(L"/DlgAllegati/DF_ZOM", -1), 100);
}

TEST_F(Allegati, ArchiveTypesCannotBeChanged) {
    ASSERT_GT(docseed::Attach(H(), 5, 3, "x", ATTACH_IMAGE), 0);
    auto dlg = Open(5, 3);
    EXPECT_EQ(dlg->Entries().size(), 1u);
    EXPECT_FALSE(dlg->FindWindow(6004)->IsEnabled());
    EXPECT_FALSE(dlg->FindWindow(6005)->IsEnabled());
    EXPECT_FALSE(dlg->AddFile(png));
    EXPECT_EQ(kobtest::Scalar(H(), "select count(*) from ALL_005"), "1");
}

TEST_F(Allegati, AnAttachmentThatCannotBeStoredShowsTheError) {
    kobtest::ModalAnswers answers;
    auto dlg = Open(4, 10);
    kobtest::Exec(H(), "drop table ALL_004");
    const wxString notPicture = dir.Path() + L"/text.png";
    ASSERT_TRUE(ReplaceFileWithBytes(notPicture, "hello"));
    const wxString missing = dir.Path() + L"/nessuno.png";
    // A file that cannot be stored shows the database error; one that cannot be read or made
    // into pages shows the file's or the converter's own reason.
    struct Case {
        wxString path;
        wxString converter;
        wxString message;
    };
    const Case cases[] = {
        {png, L"pdftoppm", KOB_DB_ERROR},
        {QrBillPdf(), L"pdftoppm", KOB_DB_ERROR},
        {notPicture, L"pdftoppm",
         L"Impossibile leggere l'immagine text.png:\nil file non \u00e8 un'immagine in un formato "
         L"conosciuto"},
        {missing, L"pdftoppm", L"Impossibile leggere l'immagine nessuno.png:\n"},
        {QrBillPdf(), L"false",
         L"Impossibile convertire il file " + wxFileName(QrBillPdf()).GetFullName() +
             L":\nfalse \u00e8 terminato con un errore (codice 1)"},
        {QrBillPdf(), L"/nessun/convertitore",
         L"Impossibile convertire il file " + wxFileName(QrBillPdf()).GetFullName() +
             L":\nImpossibile avviare convertitore: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + L" " + c.converter);
        kobtest::Config()->Write(L"/Settings/PG_PDF", c.converter);
        answers.Clear();
        EXPECT_FALSE(dlg->AddFile(c.path));
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_TRUE(answers.Seen()[0].message.StartsWith(c.message)) << answers.Seen()[0].message;
        // The reason is never missing.
        EXPECT_FALSE(answers.Seen()[0].message.EndsWith(L"\n"));
        EXPECT_FALSE(answers.Seen()[0].message.EndsWith(L": "));
        EXPECT_EQ(answers.Seen()[0].caption, L"Brenvik");
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
    }
    kobtest::Config()->Write(L"/Settings/PG_PDF", L"pdftoppm");
    EXPECT_TRUE(dlg->Entries().empty());

    // No converter: a PDF cannot be stored either.
    kobtest::Exec(H(),
                  "create table ALL_004 (RIF serial primary key, NKOB integer, ALLEGATO "
                  "bytea, TIPO smallint)");
    kobtest::Config()->Write(L"/Settings/PG_PDF", L"");
    answers.Clear();
    EXPECT_FALSE(dlg->AddFile(QrBillPdf()));
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(Rows(10), "0");
}

TEST_F(Allegati, TheConverterTakesPagesNumberedAfterTheBaseAndStopsAtTheTimeLimit) {
    kobtest::ModalAnswers answers;
    auto dlg = Open(4, 10);
    // Pages named base1.jpg, base2.jpg, as Ghostscript writes them.
    kobtest::Config()->Write(L"/Settings/PG_PDF", L"gs");
    kobtest::Config()->Write(
        L"/Settings/PG_PDFOPT",
        L"-q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=jpeg -r30 -sOutputFile=#FILEIMG#%d.jpg #FILEPDF#");
    ASSERT_TRUE(dlg->AddFile(QrBillPdf()));
    EXPECT_TRUE(answers.Seen().empty());
    ASSERT_EQ(dlg->Entries().size(), 1u);
    EXPECT_TRUE(dlg->Entries()[0]->FILEIMG.EndsWith(L"1.jpg"));
    EXPECT_EQ(Rows(10), "1");

    // The time limit of the settings holds for the converter too.
    kobtest::Config()->Write(L"/Settings/EX_TMO", 1L);
    kobtest::Config()->Write(L"/Settings/PG_PDF", L"sh");
    kobtest::Config()->Write(L"/Settings/PG_PDFOPT", L"-c 'sleep 30' conv #FILEPDF#");
    EXPECT_FALSE(dlg->AddFile(QrBillPdf()));
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_NE(answers.Seen()[0].message.Find(L"non ha terminato entro 1 secondi"), wxNOT_FOUND)
        << answers.Seen()[0].message;
    EXPECT_EQ(Rows(10), "1");
}

TEST_F(Allegati, AStoredPdfWithoutConverterShowsTheStandIn) {
    std::string pdf;
    ASSERT_TRUE(ReadFileBytes(QrBillPdf(), pdf));
    ASSERT_GT(docseed::Attach(H(), 4, 10, pdf, ATTACH_PDF), 0);
    kobtest::Config()->Write(L"/Settings/PG_PDF", L"");
    auto dlg = Open(4, 10);
    ASSERT_EQ(dlg->Entries().size(), 1u);
    EXPECT_TRUE(dlg->Entries()[0]->FILEIMG.empty());
    ASSERT_NE(dlg->Picture(), nullptr);
    EXPECT_EQ(dlg->Picture()->GetWidth(), 256);
    EXPECT_EQ(Counter(dlg.get()), L"1 di 1");
}

TEST_F(Allegati, ADocumentDeletedMeanwhileTakesNoFileAndTheUserIsTold) {
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(png, bytes));
    ASSERT_GT(docseed::Attach(H(), 4, 10, bytes, ATTACH_IMAGE), 0);
    kobtest::ModalAnswers answers;
    auto dlg = Open(4, 10);
    ASSERT_EQ(dlg->Entries().size(), 1u);
    // Another workstation deletes the document with its attachments while the dialog is open.
    void* other = db->Connect();
    ASSERT_EQ(DeleteDocument(other, 4, 10), DbWrite::Done);
    CSqlVox::Close(other);

    for (const wxString& path : {png, QrBillPdf()}) {
        SCOPED_TRACE(path);
        answers.Clear();
        EXPECT_FALSE(dlg->AddFile(path));
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message, kDocumentGone);
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
        EXPECT_EQ(dlg->Entries().size(), 1u);
        EXPECT_EQ(Counter(dlg.get()), L"1 di 1");
    }
    EXPECT_EQ(Rows(10), "0");

    // Its attachment is gone too: deleting it is not reported done.
    answers.Clear();
    answers.PushResult(wxID_YES);
    Press(dlg.get(), 6005);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, KOB_ROW_GONE);
    EXPECT_EQ(dlg->Entries().size(), 1u);
}

// "Aggiungi" with a file that is no file the program takes: a pipe nobody writes into (which
// would hold the program in its opening), a file over the limit of files read (refused before
// it is read: a sparse file, no room on the disk) and an empty file, each as a picture and as a
// PDF. Each is refused at once with one box naming it and the reason; nothing is stored and the
// converter never runs.
TEST_F(Allegati, APipeAFileOverTheLimitAndAnEmptyFileAreRefusedWithTheReason) {
    kobtest::TempFolder files;
    for (const char* name : {"tubo.png", "tubo.pdf"})
        ASSERT_EQ(::mkfifo(files.Path(name).c_str(), 0600), 0);
    for (const char* name : {"grande.png", "grande.pdf"})
        ASSERT_EQ(::truncate(files.Write(name, "x").c_str(), kMaxReadFileBytes + 1), 0);
    for (const char* name : {"vuoto.png", "vuoto.pdf"}) files.Write(name, "");
    // A converter that notes that it ran.
    const std::string ran = files.Path("convertito");
    kobtest::Config()->Write(L"/Settings/PG_PDF", L"sh");
    kobtest::Config()->Write(L"/Settings/PG_PDFOPT",
                             wxString::FromUTF8("-c 'touch " + ran + "' conv #FILEPDF#"));

    struct Case {
        const char* name;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"grande.png", L"il file \u00e8 troppo grande (al massimo 64 MB)"},
        {"grande.pdf", L"il file \u00e8 troppo grande (al massimo 64 MB)"},
        {"vuoto.png", L"il file \u00e8 vuoto"},
        {"vuoto.pdf", L"il file \u00e8 vuoto"},
        {"tubo.png", L"il file non \u00e8 un file regolare"},
        {"tubo.pdf", L"il file non \u00e8 un file regolare"},
    };
    auto dlg = Open(4, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = wxString::FromUTF8(files.Path(c.name));
        kobtest::ModalAnswers answers;
        kobtest::ChooseFileLater(answers, path);
        answers.PushResult(wxID_OK);
        {
            const kobtest::EndIfStuck guard(30, c.name);
            Press(dlg.get(), 6004);
        }
        ASSERT_EQ(answers.Seen().size(), 3u) << "the chooser, then one box";
        const wxString what = wxString(c.name).EndsWith(L".pdf") ? L"il file " : L"l'immagine ";
        EXPECT_EQ(answers.Seen()[2].message,
                  L"Impossibile leggere " + what + wxString(c.name) + L":\n" + c.reason);
        EXPECT_TRUE(answers.Seen()[2].style & wxICON_ERROR);
        EXPECT_NE(::unlink(ran.c_str()), 0) << "the converter ran";
        EXPECT_TRUE(dlg->Entries().empty());
        EXPECT_EQ(Rows(10), "0");
    }
}
