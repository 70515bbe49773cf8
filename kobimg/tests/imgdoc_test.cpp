// The creditor document of scanned pictures: folder listing order, the one-line body of each
// layout, and saving the document with its files in one transaction (a failure leaves nothing).
#include "imgdoc.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <memory>
#include <string>

#include "dbconfig.h"
#include "kobpaneldata.h"
#include "schemaprompt.h"
#include "testdb.h"

namespace {

// A temporary folder removed with its files at the end of the test.
struct TempFolder {
    // The created folder: Write puts files into it, and the destructor removes it.
    wxString path;
    TempFolder() {
        // CreateTempFileName makes a unique file, which is then deleted and replaced by a private
        // directory of the same name.
        path = wxFileName::CreateTempFileName(L"imgdoc");
        wxRemoveFile(path);
        wxMkdir(path, 0700);
    }
    // The recursive removal also deletes every file Write left behind.
    ~TempFolder() { wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE); }
    // Writes the bytes in binary mode and returns the full path, which the tests pass on as
    // attachment paths.
    wxString Write(const wxString& name, const std::string& bytes) const {
        const wxString full = path + L"/" + name;
        wxFFile f(full, L"wb");
        f.Write(bytes.data(), bytes.size());
        return full;
    }
};

// The folder mixes upper- and lower-case names, a non-image extension, a dot file and a subfolder;
// the expected list shows that the last two are left out.
TEST(ImgDoc, FolderIsListedFilesOnlySortedCapitalsFirst) {
    TempFolder dir;
    dir.Write(L"b.jpg", "x");
    dir.Write(L"A.PDF", "x");
    dir.Write(L"c.txt", "x");
    dir.Write(L"Z.jpg", "x");
    dir.Write(L"a.jpg", "x");
    dir.Write(L".hidden", "x");
    wxMkdir(dir.path + L"/sub", 0700);
    std::vector<wxString> files;
    ASSERT_TRUE(ListImageFolder(dir.path, files));
    std::vector<wxString> names;
    for (const wxString& f : files) names.push_back(wxFileName(f).GetFullName());
    // The order follows character codes, where capitals come before lower-case letters, so 'Z.jpg'
    // precedes 'a.jpg'; 'c.txt' shows that files are listed whatever their extension.
    EXPECT_EQ(names, (std::vector<wxString>{L"A.PDF", L"Z.jpg", L"a.jpg", L"b.jpg", L"c.txt"}));
    // Entries are full paths, joined to the folder with '/'.
    EXPECT_EQ(files[0], dir.path + L"/A.PDF");

    std::vector<wxString> kept{L"old"};
    // A missing folder gives false and leaves the vector's old contents in place.
    EXPECT_FALSE(ListImageFolder(dir.path + L"/missing", kept));
    EXPECT_EQ(kept, std::vector<wxString>{L"old"});

    EXPECT_TRUE(IsPdfPath(L"/x/A.PDF"));
    EXPECT_TRUE(IsPdfPath(L"a.pdf"));
    EXPECT_FALSE(IsPdfPath(L"a.jpg"));
    // The extension is matched without regard to case; 'pdf' has no extension at all, so it is not
    // a PDF path.
    EXPECT_FALSE(IsPdfPath(L"pdf"));
}

TEST(ImgDoc, OneLineBodyCarriesTheAmountInTheUnitPriceCell) {
    const struct {
        long formato;
        const wchar_t* body;
    } cases[] = {
        {0, L"0\n0\n0\n\n0\n\n0\n\n0\n12.50\n0\n\n0\n\n"},
        {1, L"0\n0\n0\n\n0\n\n0\n\n0\n\n0\n\n0\n12.50\n0\n\n"},
        {2, L"0\n0\n0\n\n0\n\n0\n\n0\n12.50\n0\n\n"},
        {3, L"0\n0\n0\n\n0\n\n0\n\n0\n12.50\n0\n\n0\n\n"},
        {-1, L""},
        {4, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageDocumentBody(c.formato, 12.5), wxString(c.body)) << c.formato;
    }
}

class ImgDocSave : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One scratch database serves the whole suite and is dropped in TearDownTestSuite.
        db = std::make_unique<kobtest::ScratchDatabase>("imgdoc");
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        // A single document type, RIF 4, with tables DOC_004 and ALL_004; the failure test changes
        // TABALL in this row to make a save fail.
        kobtest::Exec(h(),
                      "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,TABELLA,TABALL,"
                      "CALCOLA,IVAINCL,SCARICO,ARCHIVIO,NOARROTONDAFR,IVA,VALUTA,FORMATO,TMOV,"
                      "FILTRO,RIFCNT,CODIFICA,RIFTIP,RIFGEN) values "
                      "(4,4,'Acquisto','Acquisto','DOC_004','ALL_004',false,false,false,0,false,"
                      "0,0,0,true,0,0,'',0,false)");
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(4, h()));
        // Supplier 7 exists so that the NCLIENTE in Bill refers to a real row.
        kobtest::Exec(h(), "insert into Clienti (NCLIENTE,CLIENTE) values (7,'Fornitore SA')");
    }
    static void TearDownTestSuite() { db.reset(); }
    void SetUp() override {
        // Both tables are emptied before each test, so the row counts checked in the tests start
        // from zero.
        kobtest::Exec(h(), "delete from ALL_004");
        kobtest::Exec(h(), "delete from DOC_004");
    }
    static void* h() { return db->Handle(); }
    static std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }
    // A minimal bill of type 4 with a supplier, an IBAN payment and a body for layout 0; each test
    // changes only the fields it needs.
    static KobPanelData Bill() {
        KobPanelData d;
        d.RIF = 4;
        d.RIFLINK = 4;
        d.TMOV = true;
        d.FORMATO = 0;
        d.NCLIENTE = 7;
        d.CLIENTE = L"Fornitore SA";
        d.PAGMOD = 1;
        d.PAGCNT = L"CH9300762011623852957";
        d.TOTALE = 99.95;
        d.CONTENUTO = ImageDocumentBody(0, d.TOTALE);
        return d;
    }
    static std::unique_ptr<kobtest::ScratchDatabase> db;
};
std::unique_ptr<kobtest::ScratchDatabase> ImgDocSave::db;

TEST_F(ImgDocSave, DocumentAndBothFilesAreStoredTogether) {
    TempFolder dir;
    // The explicit length 13 keeps the embedded \0 and the bytes after it. The quote and backslash
    // bytes check that the stored binary is not altered by SQL quoting.
    const std::string png("\x89PNG\r\n\x1a\n\0\x01\x02'\\", 13);
    const std::string pdf = "%PDF-1.4 'quoted' \\ end";
    // The second member of each attachment is stored as TIPO, false as 0 and true as 1, as the
    // queries below check.
    std::vector<CImgAttachment> files{{dir.Write(L"scan.png", png), false},
                                      {dir.Write(L"bill.pdf", pdf), true}};
    KobPanelData d = Bill();
    const CImgSaveResult r = SaveImageDocument(h(), d, files);
    ASSERT_EQ(r.status, CImgSaveResult::Saved) << r.error;
    EXPECT_EQ(r.attachments, 2);
    // The save writes the new document number back into d.NKOB.
    EXPECT_GT(d.NKOB, 0);
    const std::string nkob = std::to_string(d.NKOB);
    EXPECT_EQ(Scalar("select TOTALE from DOC_004 where NKOB=" + nkob), "99.95");
    EXPECT_EQ(Scalar("select count(*) from ALL_004 where NKOB=" + nkob), "2");
    // A length of 13 picks out the PNG row, whose TIPO must be 0.
    EXPECT_EQ(Scalar("select TIPO from ALL_004 where NKOB=" + nkob + " and length(ALLEGATO)=13"),
              "0");
    EXPECT_EQ(Scalar("select encode(ALLEGATO,'hex') from ALL_004 where TIPO=0"),
              "89504e470d0a1a0a0001022"
              "75c");
    // The PDF text, with its quote and backslash, comes back byte for byte.
    EXPECT_EQ(Scalar("select convert_from(ALLEGATO,'UTF8') from ALL_004 where TIPO=1"), pdf);
}

TEST_F(ImgDocSave, AFailureLeavesNeitherDocumentNorAttachments) {
    TempFolder dir;
    const wxString good = dir.Write(L"a.png", "png");

    // A file that is gone by the time of the save.
    KobPanelData d = Bill();
    // The first file exists and the second does not; the error text of the result is the missing
    // path.
    CImgSaveResult r = SaveImageDocument(h(), d, {{good, false}, {dir.path + L"/gone.png", false}});
    EXPECT_EQ(r.status, CImgSaveResult::Failed);
    EXPECT_EQ(r.error, dir.path + L"/gone.png");

    // An attachment insert that fails, after the document row was written.
    kobtest::Exec(h(), "alter table ALL_004 rename to ALL_004X");
    r = SaveImageDocument(h(), d, {{good, false}, {good, true}});
    // The table is renamed back straight after the call and before any assertion, so a failed
    // check cannot leave it renamed for later tests.
    kobtest::Exec(h(), "alter table ALL_004X rename to ALL_004");
    EXPECT_EQ(r.status, CImgSaveResult::Failed);
    EXPECT_EQ(d.NKOB, 0);  // the record is as it was

    // A table name in Documenti that is not one never reaches SQL.
    kobtest::Exec(h(), "update Documenti set TABALL='ALL_4 x' where RIF=4");
    r = SaveImageDocument(h(), d, {{good, false}});
    // TABALL is restored straight after the call, before the assertion. The bad value contains a
    // space, so it is not a plain table name.
    kobtest::Exec(h(), "update Documenti set TABALL='ALL_004' where RIF=4");
    EXPECT_EQ(r.status, CImgSaveResult::Failed);

    // After all three failures neither table holds a row: each failed save left nothing behind.
    EXPECT_EQ(Scalar("select count(*) from DOC_004"), "0");
    EXPECT_EQ(Scalar("select count(*) from ALL_004"), "0");

    KobPanelData none = Bill();
    none.NCLIENTE = 0;
    // A bill without a supplier (NCLIENTE 0) gives the status Refused, which is distinct from
    // Failed.
    EXPECT_EQ(SaveImageDocument(h(), none, {}).status, CImgSaveResult::Refused);
}

}  // namespace
