// Attachments against the real server: bytes round-trip exactly, listing, deleting, refused
// table names, and PDF page images made by pdftoppm.
#include "attachments.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <memory>
#include <string>

#include "dbconfig.h"
#include "docseed.h"
#include "schemaprompt.h"
#include "testdb.h"

namespace {

class Attachments : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<kobtest::ScratchDatabase>("attach");
        StrictPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(H(), prompt));
        docseed::MakeType(H(), 4, 1, "Fattura");
        docseed::MakeType(H(), 5, 1, "Archivio", 2);
    }
    void* H() { return db->Handle(); }
    std::unique_ptr<kobtest::ScratchDatabase> db;
};

wxString QrBillPdf() {
    return wxString::FromUTF8(kobtest::TestDataDir()) + L"/qrbill/a4bill_ex1.pdf";
}

CPdfConverter PdfToPpm() {
    CPdfConverter c;
    c.program = L"pdftoppm";
    c.parameters = L"-jpeg -r 30 #FILEPDF# #FILEIMG#";
    return c;
}

}  // namespace

TEST_F(Attachments, TypeTableAndArchiveFlag) {
    CAttachmentType t;
    ASSERT_TRUE(ReadAttachmentType(H(), 4, t));
    EXPECT_EQ(t.table, L"ALL_004");
    EXPECT_FALSE(t.archive);
    ASSERT_TRUE(ReadAttachmentType(H(), 5, t));
    EXPECT_EQ(t.table, L"ALL_005");
    EXPECT_TRUE(t.archive);
    ASSERT_TRUE(ReadAttachmentType(H(), 99, t));  // no such type: nothing to show
    EXPECT_TRUE(t.table.empty());
    kobtest::Exec(H(), "update Documenti set TABALL='ALL_4;select 1' where RIF=4");
    ASSERT_TRUE(ReadAttachmentType(H(), 4, t));
    EXPECT_TRUE(t.table.empty());
}

TEST_F(Attachments, EveryByteRoundTripsAndRowsListInOrder) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    all += std::string("\\x00'\\\\", 7) + std::string(1, '\0');
    std::string pdf;
    ASSERT_TRUE(ReadFileBytes(QrBillPdf(), pdf));
    ASSERT_GT(pdf.size(), 1000u);

    const long a = AddAttachment(H(), L"ALL_004", 10, all, ATTACH_IMAGE);
    const long b = AddAttachment(H(), L"ALL_004", 10, pdf, ATTACH_PDF);
    const long c = AddAttachment(H(), L"ALL_004", 11, "x", ATTACH_IMAGE);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    ASSERT_GT(c, b);

    std::string back;
    ASSERT_TRUE(ReadAttachment(H(), L"ALL_004", a, back));
    EXPECT_EQ(back, all);
    ASSERT_TRUE(ReadAttachment(H(), L"ALL_004", b, back));
    EXPECT_EQ(back, pdf);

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

    ASSERT_TRUE(DeleteAttachment(H(), L"ALL_004", a));
    ASSERT_TRUE(ListAttachments(H(), L"ALL_004", 10, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rif, b);
    EXPECT_FALSE(ReadAttachment(H(), L"ALL_004", a, back));
    ASSERT_TRUE(ListAttachments(H(), L"ALL_004", 11, rows));
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(Attachments, RefusedNamesAndFailuresStoreNothing) {
    std::vector<CAttachmentRow> rows;
    EXPECT_EQ(AddAttachment(H(), L"Documenti", 10, "abc", 0), 0);
    EXPECT_EQ(AddAttachment(H(), L"ALL_004", 10, "", 0), 0);
    EXPECT_EQ(AddAttachment(H(), L"ALL_009", 10, "abc", 0), 0);  // no such table
    EXPECT_FALSE(ListAttachments(H(), L"ALL_004 where 1=1 --", 10, rows));
    EXPECT_FALSE(ListAttachments(H(), L"ALL_009", 10, rows));
    EXPECT_FALSE(DeleteAttachment(H(), L"DOC_004", 1));
    EXPECT_EQ(kobtest::Scalar(H(), "select count(*) from ALL_004"), "0");
}

TEST(AttachmentFiles, ReadWriteAndPdfNames) {
    CScratchDir dir(L"ATTTEST_");
    ASSERT_TRUE(dir.IsOk());
    std::string bytes("a\0b\xff", 4);
    const wxString path = dir.Path() + L"/f.bin";
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    std::string back;
    ASSERT_TRUE(ReadFileBytes(path, back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(ReadFileBytes(dir.Path() + L"/missing", back));
    EXPECT_FALSE(WriteFileBytes(dir.Path() + L"/no/such/folder", bytes));
    EXPECT_TRUE(IsPdfFileName(L"/x/scan.PDF"));
    EXPECT_TRUE(IsPdfFileName(L"a.pdf"));
    EXPECT_FALSE(IsPdfFileName(L"photo.jpeg"));
    EXPECT_FALSE(IsPdfFileName(L"pdf"));
}

TEST(PdfConverter, PdftoppmWritesPagesInsideTheScratchFolder) {
    CScratchDir dir(L"ATTTEST_");
    ASSERT_TRUE(dir.IsOk());
    std::vector<wxString> pages;
    wxString error;
    ASSERT_TRUE(PdfToPpm().Convert(QrBillPdf(), dir, L"a4bill_ex1", pages, error))
        << error.utf8_string();
    ASSERT_EQ(pages.size(), 1u);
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
