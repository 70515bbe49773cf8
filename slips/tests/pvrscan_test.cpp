// Coding lines of received PVR/ESR slips: the parser against outside coding lines and against
// the lines the system's own slips carry, the search for a slip already recorded, and the new
// creditor document built from a line (real server).
#include "pvrscan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "checkdigits.h"
#include "csvtable.h"
#include "dbconfig.h"
#include "pvrslip.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"

namespace {

// Every statement in this file, the suite setup included, goes through this one shared test
// database handle.
void* h() { return kobtest::Db().Handle(); }
// Fails the test and shows the statement if the server refuses it. In gtest, an ASSERT inside a
// void helper returns only from the helper, so the calling test keeps running after a failed
// insert.
void Exec(const std::string& sql) { ASSERT_TRUE(kobtest::Exec(h(), sql)) << sql; }

// The line with its check digit over what precedes it.
wxString WithCheck(const wxString& digits) {
    // The check digit is computed over the whole string passed in. Callers therefore build the
    // complete part first and append the digit last: a reference at 295, a type code plus the
    // optional ten amount digits at 407 and 600.
    return digits + wxString::Format("%d", PVRNumCheck(digits));
}

}  // namespace

// Each CSV row carries its own expected kind, so the table alone decides which rows must parse and
// which must be refused. At least five rows are required, or the minimum counts at the end could
// not all be met.
TEST(CodingLine, OutsideLinesAreReadOrRefusedByTheirKind) {
    kobtest::CsvTable table("esr_coding_lines.csv");
    ASSERT_GE(table.size(), 5u);
    int withAmount = 0, withoutAmount = 0, refused = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const wxString line = table.Get(i, "coding_line");
        const wxString kind = table.Get(i, "computed_kind");
        SCOPED_TRACE(line.utf8_string());
        CodingLineParts parts;
        const CodingLineStatus status = ParseCodingLine(line, &parts);
        if (kind == "ESR with amount" || kind == "ESR+ without amount") {
            ASSERT_EQ(status, CodingLineStatus::Ok);
            // The fields are the line's own digits between the separators.
            const wxString compact = line.BeforeLast('>');
            EXPECT_EQ(parts.amountPart, compact.BeforeFirst('>'));
            EXPECT_EQ(parts.reference, compact.AfterFirst('>').BeforeFirst('+'));
            EXPECT_EQ(parts.account, compact.AfterFirst('+').Strip(wxString::both));
            EXPECT_EQ(parts.reference.length(), 27u);
            EXPECT_EQ(parts.account.length(), 9u);
            if (kind == "ESR with amount") {
                double amount = 0;
                ASSERT_TRUE(table.Get(i, "computed_amount").ToCDouble(&amount));
                EXPECT_TRUE(parts.hasAmount);
                // Rounds instead of truncating, because a decimal amount times 100 need not be
                // exact in a double. For example, 0.29 * 100 is 28.999999999999996, which
                // truncation would turn into 28 cents instead of 29.
                EXPECT_EQ(parts.cents, std::llround(amount * 100));
                ++withAmount;
            } else {
                EXPECT_FALSE(parts.hasAmount);
                EXPECT_EQ(parts.cents, 0);
                ++withoutAmount;
            }
        } else {
            // Legacy lines whose check digits do not hold in this layout, and the malformed
            // ones (two lines run together, an 11-digit participant): never a document.
            EXPECT_NE(status, CodingLineStatus::Ok);
            ++refused;
        }
    }
    // These minimums keep the CSV honest: a table without one of the kinds would otherwise pass
    // every loop iteration vacuously.
    EXPECT_GE(withAmount, 2);
    EXPECT_GE(withoutAmount, 1);
    EXPECT_GE(refused, 3);
}

TEST(CodingLine, ReadsBackWhatTheOwnSlipsPrint) {
    struct Case {
        int currency;
        bool withAmount;
        const char* amount;
        const char* reference;
        const char* code;
        long long cents;
        size_t referenceLength;
    };
    const Case cases[] = {
        {0, true, "125.50", "21000000000313947143000901", "01", 12550, 27},
        {1, true, "3949.75", "21000000000313947143000901", "21", 394975, 27},
        {0, false, "125.50", "21000000000313947143000901", "04", 0, 27},
        {1, false, "", "21000000000313947143000901", "31", 0, 27},
        {0, true, "0.05", "1234567", "01", 5, 16},
        {0, true, "99999999.95", "000000000000001234567", "01", 9999999995LL, 16},
        {1, false, "", "123456789012345", "31", 0, 16},
    };
    for (const Case& c : cases) {
        const wxString reference = WithCheck(c.reference);
        const wxString line =
            PVRCodingLine(c.currency, c.withAmount, c.amount, reference, "010001628");
        SCOPED_TRACE(line.utf8_string());
        ASSERT_FALSE(line.empty());
        CodingLineParts parts;
        ASSERT_EQ(ParseCodingLine(line, &parts), CodingLineStatus::Ok);
        EXPECT_EQ(parts.amountPart.Left(2), c.code);
        // Deriving hasAmount from cents holds only because no case prints an amount of zero.
        EXPECT_EQ(parts.hasAmount, c.cents != 0);
        EXPECT_EQ(parts.cents, c.cents);
        EXPECT_EQ(parts.reference.length(), c.referenceLength);
        EXPECT_EQ(PVRReferenceSignificant(parts.reference), PVRReferenceSignificant(reference));
        EXPECT_EQ(parts.account, "010001628");
    }
}

TEST(CodingLine, SeparatorsAreDroppedAndBrokenLinesRefused) {
    const wxString good = "0100000125501>210000000003139471430009017+ 010001628>";
    CodingLineParts parts;
    // The reference field is what remains between the '>' and the '+', with its check digit kept
    // as its last character.
    ASSERT_EQ(ParseCodingLine(good, &parts), CodingLineStatus::Ok);
    EXPECT_EQ(parts.cents, 12550);
    EXPECT_EQ(parts.reference, "210000000003139471430009017");

    const wxString variants[] = {
        "0100000125501> 21 00000 00003 13947 14300 09017+ 010001628>",
        "01.00000125501>210000000003139471430009017+ 01-000162-8",  // no final ">"
        "  0100000125501>2100000-0000313-9471430009017 +010001628> \n",
    };
    // Blanks, dots, dashes, a missing final '>' and whitespace around the line must all give
    // exactly the fields of the good line. In other words, only digits and the separators '>' and
    // '+' carry meaning.
    for (const wxString& v : variants) {
        SCOPED_TRACE(v.utf8_string());
        CodingLineParts p;
        ASSERT_EQ(ParseCodingLine(v, &p), CodingLineStatus::Ok);
        EXPECT_EQ(p.amountPart, parts.amountPart);
        EXPECT_EQ(p.reference, parts.reference);
        EXPECT_EQ(p.account, parts.account);
        EXPECT_EQ(p.cents, parts.cents);
    }

    struct Bad {
        const char* line;
        CodingLineStatus status;
    };
    // Apart from the two short lines, each entry breaks one thing in the good line: a check digit
    // of the amount part, of the reference or of the account, a missing '+' or '>', an empty
    // amount part, the parts out of order, or an empty account.
    const Bad bad[] = {
        {"042>12345678901+", CodingLineStatus::TooShort},           // 16 characters count
        {"04 2 > 12 34 56 78 90 1 +", CodingLineStatus::TooShort},  // blanks do not count
        {"0100000125502>210000000003139471430009017+ 010001628>", CodingLineStatus::Malformed},
        {"0100000125501>210000000003139471430009018+ 010001628>", CodingLineStatus::Malformed},
        {"0100000125501>210000000003139471430009017+ 010001627>", CodingLineStatus::Malformed},
        {"0100000125501>210000000003139471430009017 010001628>", CodingLineStatus::Malformed},
        {"0100000125501 210000000003139471430009017+ 010001628>", CodingLineStatus::Malformed},
        {">210000000003139471430009017+ 010001628>", CodingLineStatus::Malformed},
        {"0100000125501>+ 010001628>210000000003139471430009017", CodingLineStatus::Malformed},
        {"0100000125501>210000000003139471430009017+>", CodingLineStatus::Malformed},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.line);
        CodingLineParts p;
        // Preset so the next check can prove that a refused line leaves the output untouched. A
        // caller may use the parts only after an Ok status.
        p.reference = "untouched";
        EXPECT_EQ(ParseCodingLine(b.line, &p), b.status);
        EXPECT_EQ(p.reference, "untouched");
    }
}

TEST(CodingLine, OutsideReferencesAreReadBackFromALineByTheirCheckDigit) {
    // Each reference of the outside table, digits and blanks only, between the amount part of a
    // slip without amount and an account: read back when its check digit holds, refused when it
    // does not. References with other characters are no coding-line material.
    kobtest::CsvTable table("esr_qr_reference.csv");
    int read = 0, refused = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const wxString reference = table.Get(i, "reference");
        const wxString check = table.Get(i, "computed_mod10_recursive");
        wxString digits;
        // An empty reference starts as not plain, so empty rows are skipped instead of being
        // tested as a reference of no digits.
        bool plain = !reference.empty();
        for (wxUniChar c : reference) {
            if (c >= '0' && c <= '9')
                digits += c;
            else if (c != ' ')
                plain = false;
        }
        // Rows whose computed check is labelled neither ok nor fail say nothing about the parser,
        // so they are skipped.
        if (!plain || !(check.StartsWith("mod10-ok") || check.StartsWith("mod10-fail"))) continue;
        const wxString line = "042>" + reference + "+ 010001628>";
        SCOPED_TRACE(line.utf8_string());
        CodingLineParts parts;
        const CodingLineStatus status = ParseCodingLine(line, &parts);
        if (check.StartsWith("mod10-ok")) {
            ASSERT_EQ(status, CodingLineStatus::Ok);
            EXPECT_EQ(parts.reference, digits);
            EXPECT_EQ(parts.account, "010001628");
            EXPECT_FALSE(parts.hasAmount);
            ++read;
        } else {
            EXPECT_EQ(status, CodingLineStatus::Malformed);
            // The correction offer drops the blanks of the reference but keeps its wrong digit, so
            // the user corrects the printed form itself.
            EXPECT_EQ(CodingLineForCorrection(line), "042>" + digits + "+ 010001628>");
            ++refused;
        }
    }
    // As at 270, these minimums make sure the table reaches both branches.
    EXPECT_GE(read, 10);
    EXPECT_GE(refused, 2);
}

TEST(CodingLine, TypeCodesGiveAmountAndCurrency) {
    struct Case {
        const char* code;
        bool hasAmount;
        long currency;
    };
    // The codes map to an amount flag and a currency in the way this table lists them. Codes
    // beginning with 2 or 3 give currency 1. An unknown code such as 99 still parses, with no
    // amount and currency 0.
    const Case cases[] = {{"01", true, 0},  {"03", true, 0},  {"11", true, 0},  {"21", true, 1},
                          {"23", true, 1},  {"31", false, 1}, {"33", false, 1}, {"04", false, 0},
                          {"14", false, 0}, {"99", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const wxString amountPart = WithCheck(wxString(c.code) + (c.hasAmount ? "0000003949" : ""));
        CodingLineParts parts;
        ASSERT_EQ(ParseCodingLine(amountPart + ">120000000000234478943216899+ 010001628>", &parts),
                  CodingLineStatus::Ok);
        EXPECT_EQ(parts.TypeCode(), c.code);
        EXPECT_EQ(parts.hasAmount, c.hasAmount);
        EXPECT_EQ(parts.cents, c.hasAmount ? 3949 : 0);
        EXPECT_DOUBLE_EQ(parts.Amount(), c.hasAmount ? 39.49 : 0.0);
        EXPECT_EQ(parts.currency, c.currency);
    }
}

TEST(CodingLine, RefusedLinesAreOfferedForCorrectionInThePrintedForm) {
    struct Case {
        const char* line;
        const char* offer;
    };
    const Case cases[] = {
        {"", ""},
        // Too short (16 characters count): as it is, letters and all.
        {"0100003949753>12", "0100003949753>12"},
        {"x 0100003949753 > 12 x", "x 0100003949753 > 12 x"},
        // No ">": everything is the amount part.
        {"01000039497531200000000002344", "01000039497531200000000002344>+ >"},
        // A wrong check digit of the reference, letters and blanks dropped.
        {"0100003949753>1200000000002344789432 16889+ 010001628>x",
         "0100003949753>120000000000234478943216889+ 010001628>"},
        // The account without "+ " before it and a wrong check digit.
        {"0100003949753>120000000000234478943216899+010001627>",
         "0100003949753>120000000000234478943216899+ 010001627>"},
        // No account part.
        {"0100003949753>120000000000234478943216899+",
         "0100003949753>120000000000234478943216899+ >"},
        // The legacy layout.
        {"<060001000313795> 110880150449186+ 43435>", "060001000313795>110880150449186+ 43435>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CodingLineParts parts;
        // Every case must first be refused by the parser; the correction offer is only meant for
        // lines that did not parse.
        EXPECT_NE(ParseCodingLine(wxString::FromUTF8(c.line), &parts), CodingLineStatus::Ok);
        EXPECT_EQ(CodingLineForCorrection(wxString::FromUTF8(c.line)), wxString::FromUTF8(c.offer));
    }
    // The printed form of a good line reads as the line itself.
    const wxString good = "0100003949753>120000000000234478943216899+ 010001628>";
    // The blanks inside the line are dropped, "+" gets its following blank, and the missing final
    // '>' is added, which gives exactly the good line.
    EXPECT_EQ(
        CodingLineForCorrection(" 01 00003949753>12 0000 0000 0023 4478 9432 16899+010001628"),
        good);
}

TEST(CodingLine, BodyPutsTheAmountIntoTheUnitColumnOfEachLayout) {
    // The body is one line per column. In layouts 0 and 3 the amount is the tenth of 14 lines, in
    // layout 1 the fourteenth of 16, and in layout 2 the tenth of 12. It always has two decimals
    // (7 becomes "7.00"). A zero amount, or a layout outside those listed, gives an empty body.
    EXPECT_EQ(CodingLineBody(0, 125.5), "0\n0\n0\n\n0\n\n0\n\n0\n125.50\n0\n\n0\n\n");
    EXPECT_EQ(CodingLineBody(3, 125.5), CodingLineBody(0, 125.5));
    EXPECT_EQ(CodingLineBody(1, 7), "0\n0\n0\n\n0\n\n0\n\n0\n\n0\n\n0\n7.00\n0\n\n");
    EXPECT_EQ(CodingLineBody(2, 0.05), "0\n0\n0\n\n0\n\n0\n\n0\n0.05\n0\n\n");
    EXPECT_EQ(CodingLineBody(0, 0), "");
    EXPECT_EQ(CodingLineBody(4, 10), "");
    EXPECT_EQ(CodingLineBody(-1, 10), "");
}

// Creditor types: 11 "Acquisti" T1 and 12 "Spese" T3 active, 13 archived, 14 a debtor type;
// supplier 1 with the account 010001628 and prefix "21", country 4, Info from the reference.
class SlipDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        Exec("delete from Documenti");
        // Compared row by row, type 13 differs in ARCHIVIO (1) and type 14 in TMOV (false).
        // FORMATO, 0 for type 11 and 2 for type 12, is what the type lists at 560 and 631 go by.
        Exec(
            "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,COMUNICA,TABELLA,CALCOLA,"
            "IVAINCL,SCARICO,ARCHIVIO,NOARROTONDAFR,IVA,VALUTA,FORMATO,TMOV,FILTRO) values "
            "(11,17,'Acquisti','Fattura fornitore','','DOC_011',true,true,false,0,true,8.1,1,0,"
            "true,0),"
            "(12,18,'Spese','Spesa','','DOC_012',false,false,false,0,false,0,0,2,true,0),"
            "(13,19,'Vecchi','Vecchio','','DOC_013',false,false,false,1,false,0,0,0,true,0),"
            "(14,20,'Fatture','Fattura','','DOC_014',false,false,false,0,false,0,0,0,false,0)");
        // Creates DOC_011 to DOC_014, which SetUp and Doc write to. The "DOC_0" prefix used there
        // works only because the type numbers have two digits.
        for (long rif = 11; rif <= 14; ++rif) ASSERT_TRUE(CDBConfig::CreateDocTypeTables(rif, h()));
        Exec("delete from Clienti");
        // Supplier 1's INFPOS 16 and INFPER 10 match the INFO expected at 583: of the reference
        // "210000000003139471430009017", the ten digits after the first sixteen, "7143000901".
        // Supplier 2 has INFPVR false, and its INFO stays empty at 637.
        Exec(
            "insert into Clienti (NCLIENTE,CLIENTE,DEF,DEDICA,VIA,CAP,LOCALITA,NIVA,CATSCONTO,"
            "NAZIONE,PVRCONTO,PVRINIT,INFPVR,INFPOS,INFPER) values "
            "(1,'Fornitore SA','Spett.','Reparto','Via Roma 1','6900','Lugano','CHE123456789',2,"
            "4,'010001628','21',true,16,10),"
            "(2,'Altro SA','','','','','Bellinzona','',0,0,'010001628','99',false,0,0)");
        Exec("delete from TipoPag");
        Exec("insert into TipoPag (RIF,DICITURA,TERMINE) values (1,'30 giorni',30),(2,'Subito',0)");
    }
    // The suite setup runs once, so only the document tables are emptied before each test; the
    // types, suppliers and terms are shared by all tests.
    void SetUp() override {
        for (int t = 11; t <= 14; ++t) Exec("delete from DOC_0" + std::to_string(t));
    }
    // Every row belongs to supplier 1. The account and the reference are put between quotes as
    // given, so the callers pass plain test literals.
    static void Doc(int table, long nkob, int pagmod, const char* account, const char* ref) {
        Exec("insert into DOC_0" + std::to_string(table) +
             " (NKOB,NCLIENTE,PAGMOD,PAGCNT,PAGRIF) values (" + std::to_string(nkob) + ",1," +
             std::to_string(pagmod) + ",'" + account + "','" + ref + "')");
    }
};

TEST_F(SlipDocuments, RecordedSlipIsFoundAsANumberInActiveCreditorTypesOnly) {
    const wxString ref = "210000000003139471430009017";
    EXPECT_EQ(FindSlipDocument(h(), ref, "010001628").status, SlipDuplicate::None);

    // Not matching: an empty reference, another account, another mode, an archived type, a
    // debtor type, and a stored reference that is no number at all.
    Doc(11, 1, 0, "010001628", "");
    Doc(11, 2, 0, "010001629", "210000000003139471430009017");
    Doc(11, 3, 1, "010001628", "210000000003139471430009017");
    Doc(13, 4, 0, "010001628", "210000000003139471430009017");
    Doc(14, 5, 0, "010001628", "210000000003139471430009017");
    Doc(12, 6, 0, "010001628", "RF18 5390 0754 7034");
    SlipDuplicate d = FindSlipDocument(h(), ref, "010001628");
    EXPECT_EQ(d.status, SlipDuplicate::None);
    // Zero failed tables means that every creditor table was read; the None above is not the
    // result of a skipped table.
    EXPECT_EQ(d.failedTables, 0);

    // Leading zeros and blanks of the stored reference do not count.
    Doc(12, 0x2A, 0, "010001628", "00 21 00000 00003 13947 14300 09017");
    d = FindSlipDocument(h(), ref, "010001628");
    ASSERT_EQ(d.status, SlipDuplicate::Found);
    EXPECT_EQ(d.riflink, 18);
    EXPECT_EQ(d.nkob, 0x2A);
    // Both parts are written in hexadecimal: riflink 18 becomes "12", and nkob 42 becomes
    // "00002A", padded to six digits.
    EXPECT_EQ(DocumentNumberText(d.riflink, d.nkob), "12.00002A");

    // An all-zero reference read from a line never matches the documents without reference.
    EXPECT_EQ(FindSlipDocument(h(), "0000000000000000", "010001628").status, SlipDuplicate::None);
    // A hostile reference finds nothing and breaks nothing.
    EXPECT_EQ(FindSlipDocument(h(), "1' or '1'='1", "010001628").status, SlipDuplicate::None);
}

TEST_F(SlipDocuments, BrokenTypeTableIsSkippedAndTheSearchGoesOn) {
    Exec("update Documenti set TABELLA='DOC_011 or 1=1' where RIF=11");
    const wxString ref = "210000000003139471430009017";
    const SlipDuplicate none = FindSlipDocument(h(), ref, "010001628");
    Doc(12, 9, 0, "010001628", "210000000003139471430009017");
    const SlipDuplicate found = FindSlipDocument(h(), ref, "010001628");
    // The shared Documenti row is restored before any check runs, so no failing assertion can
    // leave type 11 broken for the tests that follow in the suite.
    Exec("update Documenti set TABELLA='DOC_011' where RIF=11");
    EXPECT_EQ(none.status, SlipDuplicate::None);
    EXPECT_EQ(none.failedTables, 1);
    EXPECT_EQ(found.status, SlipDuplicate::Found);
    EXPECT_EQ(found.nkob, 9);
}

TEST_F(SlipDocuments, CreditorDocumentTakesTypeTermSupplierAndCountry) {
    CodingLineDocInput in;
    in.typeRif = 11;
    in.formato = 0;
    in.amount = 125.5;
    in.reference = "210000000003139471430009017";
    in.account = "010001628";
    in.defaultTerm = 1;
    KobPanelData data;
    data.FORMATO = 0;
    CodingLineDocLists lists;
    // Fills both the document and the lists a dialog would offer: the types for this layout, the
    // payment terms and the supplier.
    FillCodingLineDocument(h(), in, &data, &lists);

    EXPECT_FALSE(lists.typesFailed || lists.termsFailed || lists.supplierFailed);
    ASSERT_EQ(lists.types.size(), 1u);  // the T1 creditor types that are active
    EXPECT_EQ(lists.types[0].rif, 11);
    // Both rows of TipoPag are offered, whatever the default term is.
    EXPECT_EQ(lists.terms.size(), 2u);

    EXPECT_EQ(data.RIF, 11);
    EXPECT_EQ(data.RIFLINK, 17);
    EXPECT_EQ(data.DOCUMENTO, "Fattura fornitore");
    EXPECT_TRUE(data.TMOV && data.CALCOLA && data.IVAINCL && data.NOARROTONDAFR);
    EXPECT_EQ(data.VALUTA, 0);  // a franc slip, though the type's own currency is the euro
    // defaultTerm 1 selects TipoPag row 1, which carries both its text and its 30 days.
    EXPECT_EQ(data.TIPOPAG, "30 giorni");
    EXPECT_EQ(data.TERMINE, 30);
    EXPECT_EQ(data.NCLIENTE, 1);
    EXPECT_EQ(data.CLIENTE, "Fornitore SA");
    EXPECT_EQ(data.DEF, "Spett.");
    EXPECT_EQ(data.DEDICA, "Reparto");
    EXPECT_EQ(data.VIA, "Via Roma 1");
    // CAP and LOCALITA of the supplier are joined with one blank.
    EXPECT_EQ(data.LOCALITA, "6900 Lugano");
    EXPECT_EQ(data.NIVA, "CHE123456789");
    EXPECT_EQ(data.CATEGORIA, 2);
    EXPECT_EQ(data.NAZIONE, 4);
    EXPECT_EQ(data.PAGMOD, 0);
    EXPECT_EQ(data.PAGCNT, "010001628");
    EXPECT_EQ(data.PAGRIF, in.reference);
    EXPECT_EQ(data.INFO, "7143000901");  // 17th to 26th digit
    // The body is built for the document's layout (0) with the amount of the slip.
    EXPECT_EQ(data.CONTENUTO, CodingLineBody(0, 125.5));
    // The document is not numbered yet.
    EXPECT_EQ(data.NKOB, 0);
}

TEST_F(SlipDocuments, TheSlipsCurrencyDecidesTheDocumentsCurrency) {
    struct Case {
        const char* code;  // type code of the line
        long type;         // 11: a euro type, 12: a franc type
        long formato;
        long valuta;
    };
    const Case cases[] = {
        {"21", 12, 2, 1}, {"31", 12, 2, 1}, {"01", 11, 0, 0}, {"04", 11, 0, 0}, {"23", 11, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // No amount for codes beginning with '3' or ending in '4'. This matches the table at 402
        // for every code used here.
        const bool amount = c.code[0] != '3' && c.code[1] != '4';
        // "0000044000" is 44000 cents, which is the 440.0 expected at 617.
        const wxString line = WithCheck(wxString(c.code) + (amount ? "0000044000" : "")) +
                              ">210000000003139471430009017+ 010001628>";
        CodingLineParts parts;
        ASSERT_EQ(ParseCodingLine(line, &parts), CodingLineStatus::Ok);
        CodingLineDocInput in;
        in.typeRif = c.type;
        in.formato = c.formato;
        in.amount = parts.Amount();
        in.currency = parts.currency;
        in.reference = parts.reference;
        in.account = parts.account;
        KobPanelData data;
        data.FORMATO = c.formato;
        CodingLineDocLists lists;
        FillCodingLineDocument(h(), in, &data, &lists);
        EXPECT_EQ(data.RIF, c.type);
        // VALUTA always follows the line's currency, never the type's own (1 for type 11, 0 for
        // type 12). For example, "23" on type 11 gives 1, and "01" on the same type gives 0.
        EXPECT_EQ(data.VALUTA, c.valuta);
        EXPECT_EQ(data.CONTENUTO, CodingLineBody(c.formato, amount ? 440.0 : 0.0));
    }
}

TEST_F(SlipDocuments, WithoutMatchingSupplierOrTypeThePaymentDataStillStand) {
    CodingLineDocInput in;
    in.typeRif = 11;  // a T1 type asked for with the layout T3: not offered
    in.formato = 2;
    in.reference = "990000000000000000000000006";
    in.account = "010001628";
    KobPanelData data;
    data.FORMATO = 2;
    CodingLineDocLists lists;
    // With layout 2 only type 12 is offered, so the requested type 11 is not taken, and RIF stays
    // 0 at 633.
    FillCodingLineDocument(h(), in, &data, &lists);
    ASSERT_EQ(lists.types.size(), 1u);
    EXPECT_EQ(lists.types[0].rif, 12);
    EXPECT_EQ(data.RIF, 0);
    // Supplier 2 ("99" prefix) matches, supplier 1 ("21") does not.
    EXPECT_EQ(data.NCLIENTE, 2);
    EXPECT_EQ(data.LOCALITA, "Bellinzona");
    EXPECT_EQ(data.INFO, "");
    EXPECT_EQ(data.CONTENUTO, "");  // no amount
    EXPECT_EQ(data.PAGRIF, in.reference);

    // This reference begins with "11", which matches neither supplier's prefix ("21" or "99"), so
    // no supplier is set. The payment account still comes from the input.
    in.reference = "110000000000000000000000004";
    // A fresh document, so nothing from the first fill can hide a missing supplier; the lists are
    // simply filled again.
    KobPanelData none;
    FillCodingLineDocument(h(), in, &none, &lists);
    EXPECT_EQ(none.NCLIENTE, 0);
    EXPECT_EQ(none.CLIENTE, "");
    EXPECT_EQ(none.PAGCNT, "010001628");
}
