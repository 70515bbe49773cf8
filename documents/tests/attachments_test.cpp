// Attachments against the real server: bytes round-trip exactly, listing, deleting, refused
// table names, and PDF page images made by pdftoppm.
#include "attachments.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <functional>
#include <memory>
#include <string>

#include "archive.h"
#include "archivehold.h"
#include "dbconfig.h"
#include "docprops.h"
#include "docseed.h"
#include "filereplace.h"
#include "schemaprompt.h"
#include "testdb.h"

namespace {

// Each test gets its own scratch database named "attach" with the schema set up, type 4, type 5
// (which the type test expects to read as an archive), and documents 10 and 11 of type 4.
class Attachments : public ::testing::Test {
protected:
    // A fatal assertion here ends the test before its body, so no test runs against a database
    // whose schema failed to initialize.
    void SetUp() override {
        db = std::make_unique<kobtest::ScratchDatabase>("attach");
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(H(), prompt));
        docseed::MakeType(H(), 4, 1, "Fattura");
        docseed::MakeType(H(), 5, 1, "Archivio", 2);
        // Two documents of the same type let the listing checks show that rows of document 11
        // never appear in the list for document 10.
        for (long nkob : {10, 11}) docseed::MakeDoc(H(), 4, docseed::DocNo(nkob));
    }
    // Every call under test takes this raw handle; it stays valid only while db is alive.
    void* H() { return db->Handle(); }
    std::unique_ptr<kobtest::ScratchDatabase> db;
};

// A real PDF from the test data, stored as bytes and fed to the converters; the page counts below
// expect it to render as exactly one page.
wxString QrBillPdf() {
    return wxString::FromUTF8(kobtest::TestDataDir()) + L"/qrbill/a4bill_ex1.pdf";
}

// #FILEPDF# and #FILEIMG# are the placeholders the converter fills with the input PDF and the
// output page base; a resolution of 30 keeps the rendered page small.
CPdfConverter PdfToPpm() {
    CPdfConverter c;
    c.program = L"pdftoppm";
    c.parameters = L"-jpeg -r 30 #FILEPDF# #FILEIMG#";
    return c;
}

}  // namespace

// ReadAttachmentType maps a type number to its attachments table, its documents table and its
// archive flag, for example 4 to ALL_004 and DOC_004.
TEST_F(Attachments, TypeTableAndArchiveFlag) {
    CAttachmentType t;
    ASSERT_TRUE(ReadAttachmentType(H(), 4, t));
    EXPECT_EQ(t.table, L"ALL_004");
    EXPECT_EQ(t.documents, L"DOC_004");
    EXPECT_FALSE(t.archive);
    ASSERT_TRUE(ReadAttachmentType(H(), 5, t));
    EXPECT_EQ(t.table, L"ALL_005");
    EXPECT_TRUE(t.archive);
    // An unknown type is not an error: the read succeeds, and callers must treat an empty table
    // name as nothing to show.
    ASSERT_TRUE(ReadAttachmentType(H(), 99, t));  // no such type: nothing to show
    EXPECT_TRUE(t.table.empty());
    // A TABALL value that is not a plain table name is read back as empty, so the text stored in
    // the row never becomes part of a query.
    kobtest::Exec(H(), "update Documenti set TABALL='ALL_4;select 1' where RIF=4");
    ASSERT_TRUE(ReadAttachmentType(H(), 4, t));
    EXPECT_TRUE(t.table.empty());
}

// All 256 byte values plus backslash, quote and NUL sequences must come back exactly, whatever
// escaping the storage uses.
TEST_F(Attachments, EveryByteRoundTripsAndRowsListInOrder) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    // The explicit length of 7 and the separate NUL keep the embedded zero bytes, which a plain
    // char pointer constructor would cut off.
    all += std::string("\\x00'\\\\", 7) + std::string(1, '\0');
    std::string pdf;
    ASSERT_TRUE(ReadFileBytes(QrBillPdf(), pdf));
    // Guards against an empty or truncated read making the PDF round trip pass trivially.
    ASSERT_GT(pdf.size(), 1000u);

    // Attach returns the new RIF, and each insert gets a larger one, which the listing order below
    // relies on.
    const long a = docseed::Attach(H(), 4, 10, all, ATTACH_IMAGE);
    const long b = docseed::Attach(H(), 4, 10, pdf, ATTACH_PDF);
    const long c = docseed::Attach(H(), 4, 11, "x", ATTACH_IMAGE);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    ASSERT_GT(c, b);

    std::string back;
    ASSERT_TRUE(ReadAttachment(H(), L"ALL_004", a, back));
    EXPECT_EQ(back, all);
    ASSERT_TRUE(ReadAttachment(H(), L"ALL_004", b, back));
    EXPECT_EQ(back, pdf);

    // The list holds only document 10's rows, in RIF order; row c belongs to document 11 and is
    // left out.
    std::vector<CAttachmentRow> rows;
    ASSERT_TRUE(ListAttachments(H(), L"ALL_004", 10, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rif, a);
    EXPECT_EQ(rows[0].tipo, ATTACH_IMAGE);
    EXPECT_EQ(rows[1].rif, b);
    EXPECT_EQ(rows[1].tipo, ATTACH_PDF);

    // Any stored kind other than 0 counts as a PDF.
    kobtest::Exec(H(), "update ALL_004 set TIPO=7 where RIF=" + std::to_string(a));
    ASSERT_TRUE(ListAttachments(H(), L"ALL_004", 10, rows));
    EXPECT_EQ(rows[0].tipo, ATTACH_PDF);

    // After the delete, ReadAttachment reports failure rather than returning empty bytes.
    ASSERT_EQ(DeleteAttachment(H(), L"ALL_004", a), DbWrite::Done);
    ASSERT_TRUE(ListAttachments(H(), L"ALL_004", 10, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rif, b);
    EXPECT_FALSE(ReadAttachment(H(), L"ALL_004", a, back));
    // Deleting a row of document 10 leaves document 11's attachment in place.
    ASSERT_TRUE(ListAttachments(H(), L"ALL_004", 11, rows));
    EXPECT_EQ(rows.size(), 1u);
}

// Each case holds one fault; AddAttachment must return Failed, set rif to 0 and store nothing,
// which the final row count of ALL_004 confirms.
TEST_F(Attachments, RefusedNamesAndFailuresStoreNothing) {
    std::vector<CAttachmentRow> rows;
    CAttachmentType type;
    ASSERT_TRUE(ReadAttachmentType(H(), 4, type));
    struct Case {
        const char* what;
        const wchar_t* table;
        const wchar_t* documents;
        const char* bytes;
    };
    // Cases in order: a table that is not an ALL_ table, zero bytes, a missing table, a documents
    // name with SQL appended, and an empty documents name.
    const Case cases[] = {
        {"not an attachments table", L"Documenti", L"DOC_004", "abc"},
        {"no bytes", L"ALL_004", L"DOC_004", ""},
        {"no such table", L"ALL_009", L"DOC_004", "abc"},
        {"not a documents table", L"ALL_004", L"DOC_004 where 1=1 --", "abc"},
        {"no documents table", L"ALL_004", L"", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type.table = c.table;
        type.documents = c.documents;
        // Starting at -1 makes the following check prove that AddAttachment writes 0 on failure
        // rather than leaving the value untouched.
        long rif = -1;
        EXPECT_EQ(AddAttachment(H(), type, 10, c.bytes, 0, &rif), DbWrite::Failed);
        EXPECT_EQ(rif, 0);
    }
    // Listing refuses a table name that carries extra SQL, and a table that does not exist, by
    // returning false.
    EXPECT_FALSE(ListAttachments(H(), L"ALL_004 where 1=1 --", 10, rows));
    EXPECT_FALSE(ListAttachments(H(), L"ALL_009", 10, rows));
    // Deleting through a documents table is refused instead of removing a document row.
    EXPECT_EQ(DeleteAttachment(H(), L"DOC_004", 1), DbWrite::Failed);
    EXPECT_EQ(kobtest::Scalar(H(), "select count(*) from ALL_004"), "0");
}

// An attachment or a reminder is stored only while its document is there: not for a document
// another workstation deleted, and not for one an archiving run is moving, which is waited for.
// Nothing is left behind that no document has.
TEST_F(Attachments, AttachmentsAndRemindersOnlyForADocumentThatIsThere) {
    // Pairs a store operation with the prefix of the table it writes, so one loop checks
    // attachments and reminders in the same way.
    struct Writer {
        const char* what;
        const char* kind;  // the table's prefix
        std::function<DbWrite(void* handle, long nkob)> write;
    };
    const Writer writers[] = {
        {"attachment", "ALL",
         [](void* handle, long nkob) {
             CAttachmentType type;
             // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in
             // functions that return void.
             EXPECT_TRUE(ReadAttachmentType(handle, 4, type));
             long rif = 0;
             return AddAttachment(handle, type, nkob, "x", ATTACH_IMAGE, &rif);
         }},
        {"reminder", "RIC",
         [](void* handle, long nkob) {
             long rif = 0;
             return InsertReminder(handle, L"DOC_004", L"RIC_004", nkob, 1, wxDateTime::Today(), 10,
                                   &rif);
         }},
    };
    // other acts as the second workstation that deletes and archives; watcher and pid, the server
    // process id of the test's own connection, are handed to WriteWhileArchiving.
    void* other = db->Connect();  // the other workstation
    void* watcher = db->Connect();
    const std::string pid = kobtest::Scalar(H(), "select pg_backend_pid()");
    // Rows of the document nkob in the table of kind of the type rif.
    auto rows = [this](const char* kind, long rif, long nkob) {
        return kobtest::Scalar(H(), "select count(*) from " + docseed::Table(kind, rif) +
                                        " where NKOB=" + std::to_string(nkob));
    };
    // Each writer takes three fresh numbers, 21 to 23 for attachments and 24 to 26 for reminders,
    // so no pass sees documents from the previous one.
    long nkob = 20;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        const long there = ++nkob, deleted = ++nkob, archived = ++nkob;
        docseed::MakeDoc(H(), 4, docseed::DocNo(there));
        docseed::MakeDoc(H(), 4, docseed::DocNo(deleted));
        docseed::Doc paid = docseed::DocNo(archived);
        // Only this document is marked paid; the archiving run below moves it, as its row later
        // found in the archive type's DOC table shows.
        paid.pagato = true;
        docseed::MakeDoc(H(), 4, paid);

        EXPECT_EQ(w.write(H(), there), DbWrite::Done);
        EXPECT_EQ(rows(w.kind, 4, there), "1");

        // The delete goes through another connection, so the write on H() learns of it only from
        // the database and must answer Gone without inserting anything.
        kobtest::Exec(other, "delete from DOC_004 where NKOB=" + std::to_string(deleted));
        EXPECT_EQ(w.write(H(), deleted), DbWrite::Gone);
        EXPECT_EQ(rows(w.kind, 4, deleted), "0");

        // The archiving run stops once the attachments are moved, before the documents are; the
        // write comes in then.
        const auto [result, written] = kobtest::WriteWhileArchiving(
            other, watcher, pid, 4, wxDateTime(1, wxDateTime::Jan, 2024),
            wxDateTime(31, wxDateTime::Dec, 2024), [&] { return w.write(H(), archived); });
        // The run itself must finish; the write made during it is reported Gone, and no row of it
        // exists in either the source table or the archive type's table.
        ASSERT_EQ(result.outcome, ArchiveOutcome::Done);
        EXPECT_EQ(written, DbWrite::Gone);
        EXPECT_EQ(rows(w.kind, 4, archived), "0");
        EXPECT_EQ(rows(w.kind, result.archiveRif, archived), "0");
        EXPECT_EQ(rows("DOC", result.archiveRif, archived), "1");
    }
    // Connections from Connect are not owned by the fixture, so they are closed here.
    CSqlVox::Close(watcher);
    CSqlVox::Close(other);
}

// File helpers work without a database: bytes round-trip, missing files and folders fail, and
// IsPdfFileName checks the extension without regard to case, so a bare "pdf" with no dot is no PDF
// name.
TEST(AttachmentFiles, ReadWriteAndPdfNames) {
    CScratchDir dir(L"ATTTEST_");
    ASSERT_TRUE(dir.IsOk());
    // The explicit length keeps the embedded NUL and the 0xff byte.
    std::string bytes("a\0b\xff", 4);
    const wxString path = dir.Path() + L"/f.bin";
    ASSERT_TRUE(ReplaceFileWithBytes(path, bytes));
    std::string back;
    ASSERT_TRUE(ReadFileBytes(path, back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(ReadFileBytes(dir.Path() + L"/missing", back));
    EXPECT_FALSE(ReplaceFileWithBytes(dir.Path() + L"/no/such/folder", bytes));
    EXPECT_TRUE(IsPdfFileName(L"/x/scan.PDF"));
    EXPECT_TRUE(IsPdfFileName(L"a.pdf"));
    EXPECT_FALSE(IsPdfFileName(L"photo.jpeg"));
    EXPECT_FALSE(IsPdfFileName(L"pdf"));
}

// Little-endian and big-endian numbers of 16 and 32 bits.
std::string Le(unsigned long v, int bytes) {
    std::string b;
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}
std::string Be(unsigned long v, int bytes) {
    std::string b;
    for (int i = bytes - 1; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// Only the signature and the header chunk are built, with width then height in big-endian order;
// nothing follows, so only the header can decide the result.
std::string Png(unsigned long w, unsigned long h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + Be(13, 4) + "IHDR" + Be(w, 4) + Be(h, 4) +
           std::string("\x08\x02\0\0\0", 5);
}
// The APP0 length of 16 counts its own two length bytes plus the 14 filler bytes; in the frame
// header, height comes before width.
std::string Jpeg(unsigned long w, unsigned long h) {
    // SOI, an APP0 segment, then the frame header.
    return std::string("\xff\xd8\xff\xe0", 4) + Be(16, 2) + std::string(14, 'j') +
           std::string("\xff\xc2", 2) + Be(17, 2) + "\x08" + Be(h, 2) + Be(w, 2) +
           std::string(10, '\0');
}
// Each frame repeats the full size, so two 8000×8000 frames make 128,000,000 pixels, twice the
// 64,000,000 of the single frame that fits.
std::string Gif(unsigned long w, unsigned long h, int frames) {
    std::string b = "GIF89a" + Le(w, 2) + Le(h, 2) + std::string(3, '\0');
    for (int i = 0; i < frames; ++i)
        b += "\x2c" + Le(0, 4) + Le(w, 2) + Le(h, 2) + std::string("\0\x02\x01\x00\0", 5);
    return b + "\x3b";
}
// The height is signed; -50 is cast to its unsigned 32-bit form, and the check must still report a
// height of 50.
std::string Bmp(long w, long h) {
    return "BM" + std::string(12, '\0') + Le(40, 4) + Le(static_cast<unsigned long>(w), 4) +
           Le(static_cast<unsigned long>(h), 4) + std::string(28, '\0');
}
// A little-endian header pointing to a directory at offset 8 with two entries; the width is stored
// in 4 bytes and the height in 2, so both field sizes are read.
std::string Tiff(unsigned long w, unsigned long h) {
    return std::string("II*\0", 4) + Le(8, 4) + Le(2, 2) + Le(256, 2) + Le(4, 2) + Le(1, 4) +
           Le(w, 4) + Le(257, 2) + Le(3, 2) + Le(1, 4) + Le(h, 2) + Le(0, 2) + Le(0, 4);
}
// Stores the last coordinates, w-1 and h-1, from an origin of 0, so 300×200 is written as 299 and
// 199, then padded to 128 bytes.
std::string Pcx(unsigned long w, unsigned long h) {
    std::string b =
        std::string("\x0a\x05\x01\x08", 4) + Le(0, 2) + Le(0, 2) + Le(w - 1, 2) + Le(h - 1, 2);
    return b + std::string(128 - b.size(), '\0');
}

// 60000×10 is only 600,000 pixels, far fewer than the 8,699,840 of 2480×3508 that fit, so one long
// side alone is enough to make a picture too large.
TEST(PictureSize, TheHeaderAloneDecidesWhetherAPictureMayBeDecoded) {
    struct Case {
        const char* what;
        std::string bytes;
        PictureSize size;
        long long width, height;
    };
    const Case cases[] = {
        {"png", Png(2480, 3508), PictureSize::Fits, 2480, 3508},
        {"png 20000 square", Png(20000, 20000), PictureSize::TooLarge, 20000, 20000},
        {"png one long side", Png(60000, 10), PictureSize::TooLarge, 60000, 10},
        {"jpeg", Jpeg(4960, 7016), PictureSize::Fits, 4960, 7016},
        {"jpeg too large", Jpeg(12000, 12000), PictureSize::TooLarge, 12000, 12000},
        {"gif", Gif(8000, 8000, 1), PictureSize::Fits, 8000, 8000},
        {"gif whose frames together are too many pixels", Gif(8000, 8000, 2), PictureSize::TooLarge,
         8000, 8000},
        {"bmp top-down", Bmp(100, -50), PictureSize::Fits, 100, 50},
        {"bmp too large", Bmp(40000, 40000), PictureSize::TooLarge, 40000, 40000},
        {"tiff", Tiff(3000, 2000), PictureSize::Fits, 3000, 2000},
        {"tiff too large", Tiff(70000, 2), PictureSize::TooLarge, 70000, 2},
        {"pnm", "P6\n# scanner\n640 480\n255\n", PictureSize::Fits, 640, 480},
        {"pnm too large", "P5 20000 20000 255\n", PictureSize::TooLarge, 20000, 20000},
        {"pcx", Pcx(300, 200), PictureSize::Fits, 300, 200},
        {"text", "hello, world", PictureSize::Unknown, 0, 0},
        {"cut png", Png(10, 10).substr(0, 20), PictureSize::Unknown, 0, 0},
        {"empty", "", PictureSize::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at -1 shows any size the check forgot to write; for Unknown the sizes are not
        // compared.
        long long w = -1, h = -1;
        EXPECT_EQ(CheckPictureSize(c.bytes, &w, &h), c.size);
        if (c.size == PictureSize::Unknown) continue;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

// Convert names its pages after the base with a "-" suffix; ConvertBytes works from bytes, and
// GetAllFiles, which also searches subfolders, must find no PDF left anywhere in the folder.
TEST(PdfConverter, PdftoppmWritesPagesInsideTheScratchFolder) {
    CScratchDir dir(L"ATTTEST_");
    ASSERT_TRUE(dir.IsOk());
    std::vector<wxString> pages;
    wxString error;
    ASSERT_TRUE(PdfToPpm().Convert(QrBillPdf(), dir, L"a4bill_ex1", pages, error))
        << error.utf8_string();
    ASSERT_EQ(pages.size(), 1u);
    // Every page must lie inside the scratch folder, never next to the source PDF.
    EXPECT_TRUE(pages[0].StartsWith(dir.Path() + L"/a4bill_ex1-"));
    EXPECT_TRUE(pages[0].EndsWith(L".jpg"));
    EXPECT_TRUE(wxFileExists(pages[0]));

    // From bytes: the private copy of the PDF is gone afterwards, the page stays.
    std::string pdf;
    ASSERT_TRUE(ReadFileBytes(QrBillPdf(), pdf));
    std::vector<wxString> again;
    ASSERT_TRUE(PdfToPpm().ConvertBytes(pdf, dir, L"12", again, error)) << error.utf8_string();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0], pages[0]);
    wxArrayString pdfs;
    EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &pdfs, L"*.pdf"), 0u);
}

TEST(PdfConverter, PagesNumberedRightAfterTheBaseAreAccepted) {
    CScratchDir dir(L"ATTTEST_");
    ASSERT_TRUE(dir.IsOk());
    std::vector<wxString> pages;
    wxString error;
    // Ghostscript numbers its pages right after the base name: base1.jpg, base2.jpg.
    CPdfConverter gs;
    gs.program = L"gs";
    gs.parameters =
        L"-q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=jpeg -r30 -sOutputFile=#FILEIMG#%d.jpg "
        L"#FILEPDF#";
    // The page name is the base immediately followed by the number, with no "-", and it must still
    // be taken as a page.
    ASSERT_TRUE(gs.Convert(QrBillPdf(), dir, L"two-7", pages, error)) << error.utf8_string();
    ASSERT_EQ(pages.size(), 1u);
    // The base is the conversion's own folder's name.
    auto base = [](const wxString& page) {
        return wxFileName(wxFileName(page).GetPath()).GetFullName();
    };
    EXPECT_EQ(wxFileName(pages[0]).GetFullName(), base(pages[0]) + L"1.jpg");

    // Any text between the base and ".jpg" names a page; the pages come in name order.
    CPdfConverter numbered;
    numbered.program = L"sh";
    // The script writes base1, base2, base10 and base_a as .jpg, plus base.txt; the result is four
    // pages in plain name order, 1, 10, 2, _a, and the .txt file is ignored.
    numbered.parameters =
        L"-c 'for p in 1 2 10 _a; do echo p > \"$1$p.jpg\"; done; echo x > \"$1.txt\"' conv "
        L"#FILEIMG#";
    ASSERT_TRUE(numbered.Convert(QrBillPdf(), dir, L"two-7", pages, error)) << error.utf8_string();
    ASSERT_EQ(pages.size(), 4u);
    std::vector<wxString> names;
    for (const wxString& p : pages) names.push_back(wxFileName(p).GetFullName());
    const wxString b = base(pages[0]);
    EXPECT_EQ(names,
              (std::vector<wxString>{b + L"1.jpg", b + L"10.jpg", b + L"2.jpg", b + L"_a.jpg"}));
}

// Each failure returns false: no program set, a program that cannot be started (with an error
// text), a program that exits without writing pages, and input that is not a PDF.
TEST(PdfConverter, FailuresGiveNoPages) {
    CScratchDir dir(L"ATTTEST_");
    std::vector<wxString> pages;
    wxString error;
    CPdfConverter none;
    EXPECT_FALSE(none.Convert(QrBillPdf(), dir, L"x", pages, error));
    CPdfConverter missing = PdfToPpm();
    missing.program = L"/nonexistent/pdfconv";
    EXPECT_FALSE(missing.Convert(QrBillPdf(), dir, L"x", pages, error));
    EXPECT_FALSE(error.empty());
    // Runs but writes nothing.
    CPdfConverter silent;
    silent.program = L"true";
    EXPECT_FALSE(silent.Convert(QrBillPdf(), dir, L"x", pages, error));
    EXPECT_TRUE(pages.empty());
    // Not a PDF: pdftoppm fails.
    EXPECT_FALSE(PdfToPpm().ConvertBytes("not a pdf", dir, L"x", pages, error));
    EXPECT_TRUE(pages.empty());
}
