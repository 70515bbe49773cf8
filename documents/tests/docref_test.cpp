// Payment references made from a type's template: the numeric form (PVR and QR reference) and
// the creditor reference (RF), checked by the independent checks of the QR-bill and against the
// outside generation tables, and when a new document gets which.
#include "docref.h"

#include <gtest/gtest.h>

#include <string>

#include "csvtable.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "qrbill.h"
#include "testdb.h"

namespace {

// A numeric reference of 16 or 27 digits as the 27-digit QR reference it stands for: leading
// zeros do not change the modulo 10 recursive check digit.
bool NumericReferenceValid(const wxString& reference) {
    return QrReferenceCheck(wxString(wxS('0'), 27 - reference.length()) + reference);
}

TEST(DocRefTest, DocumentNumbersInBothForms) {
    EXPECT_EQ("0010000026", Utf8(DocRefNumber(1, 26)));
    EXPECT_EQ("9999999999", Utf8(DocRefNumber(999, 9999999)));
    EXPECT_EQ("0100001A", Utf8(DocRefHexNumber(1, 26)));
    EXPECT_EQ("10FFFFFF", Utf8(DocRefHexNumber(16, 0xFFFFFF)));
}

TEST(DocRefTest, NumericReferencesFillTheTemplateToSixteenOrTwentySevenDigits) {
    struct Case {
        const char* codifica;
        long riflink, nkob;
        const char* expected;  // nullptr: no reference
    };
    const Case cases[] = {
        // Five zeros and the number: 16 digits.
        {"#N#", 1, 26, "0000000100000267"},
        // Six digits, ten zeros, the number: 27 digits.
        {"123456#N#", 1, 26, "123456000000000000100000265"},
        // L = 15: nothing added, 16 digits.
        {"12345#N#", 1, 26, "1234500100000269"},
        // L = 25 and 24: one and two zeros.
        {"123456789012345#N#", 1, 26, "123456789012345000100000263"},
        {"12345678901234#N#", 1, 26, "123456789012340000100000262"},
        // L = 26: no zeros, 27 digits; L = 27: 28 characters, refused.
        {"1234567890123456#N#", 1, 26, "123456789012345600100000267"},
        {"12345678901234567#N#", 1, 26, nullptr},
        // Without "#N#": only a template of 15 or 26 characters.
        {"123456789012345", 1, 26, "1234567890123456"},
        {"12345678901234", 1, 26, nullptr},
        // Letters give no reference, whatever the length.
        {"12345A#N#", 1, 26, nullptr},
        {"RF#N#", 1, 26, nullptr},
        // A longer number takes the place of filling zeros.
        {"#N#", 1000, 26, "0000100000000266"},
        {"", 1, 26, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codifica);
        wxString reference = wxS("unchanged");
        const bool made = MakeNumericReference(c.codifica, c.riflink, c.nkob, &reference);
        if (!c.expected) {
            EXPECT_FALSE(made) << Utf8(reference);
            EXPECT_EQ("unchanged", Utf8(reference));
            continue;
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(c.expected, Utf8(reference));
        EXPECT_TRUE(NumericReferenceValid(reference));
    }
}

// The outside QR-reference generation table, for every row that a template can express: the
// customer prefix (padded with zeros to six digits, which stand where the filling zeros would)
// followed by "#N#", and a reference number of at most ten digits read as RIFLINK (first three)
// and NKOB (last seven, not 0).
TEST(DocRefTest, TemplatesReproduceTheOutsideQrReferenceTable) {
    kobtest::CsvTable table("qr_reference_generation.csv");
    int compared = 0;
    int refused = 0;
    for (size_t row = 0; row < table.size(); ++row) {
        const wxString prefix = table.Get(row, "customer_id_prefix");
        wxString number = table.Get(row, "reference_number");
        number.Replace(wxS(" "), wxString());
        const wxString expected = table.Get(row, "expected_27_digit_qrr_or_error");
        SCOPED_TRACE(Utf8(prefix + wxS(",") + number));

        if (!prefix.IsNumber() && !prefix.empty()) {
            // A customer prefix with letters: no reference.
            ASSERT_TRUE(expected.StartsWith(wxS("ERROR")));
            wxString reference;
            EXPECT_FALSE(MakeNumericReference(prefix + wxS("#N#"), 1, 26, &reference));
            ++refused;
            continue;
        }
        unsigned long value = 0;
        if (expected.StartsWith(wxS("ERROR")) || !number.IsNumber() || !number.ToULong(&value) ||
            value >= 10000000000UL || value % 10000000UL == 0) {
            continue;
        }
        wxString codifica = prefix;
        if (codifica.length() < 6) codifica.Pad(6 - codifica.length(), wxS('0'), false);
        wxString reference;
        ASSERT_TRUE(MakeNumericReference(codifica + wxS("#N#"), static_cast<long>(value / 10000000),
                                         static_cast<long>(value % 10000000), &reference));
        EXPECT_EQ(Utf8(expected), Utf8(reference));
        EXPECT_TRUE(QrReferenceCheck(reference));
        ++compared;
    }
    EXPECT_GE(compared, 3);
    EXPECT_GE(refused, 1);
}

class DocRefDbTest : public ::testing::Test {
protected:
    void* h() { return kobtest::Db().Handle(); }
};

TEST_F(DocRefDbTest, CreditorReferencesCarryTheTemplateAfterTheirCheckDigits) {
    struct Case {
        const char* codifica;
        long riflink, nkob;
        const char* expected;  // nullptr: no reference
    };
    const Case cases[] = {
        {"#N#", 1, 26, "RF260100001A"},
        // The outside generation row: B334BOPQE39D902DC gives RF91B334BOPQE39D902DC.
        {"B334BOPQE#N#", 0x39, 0xD902DC, "RF91B334BOPQE39D902DC"},
        // A body of 21 characters is the longest.
        {"1234567890123#N#", 1, 26, "RF3612345678901230100001A"},
        // A template of one character without the number is still a reference of its own.
        {"7", 1, 26, "RF097"},
        {"C", 1, 26, "RF68C"},
        {"12345678901234#N#", 1, 26, nullptr},
        // Characters a creditor reference cannot hold (the outside row ABC-DEF, lower case).
        {"ABC-#N#", 1, 26, nullptr},
        {"abc#N#", 1, 26, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codifica);
        wxString reference = wxS("unchanged");
        const bool made = MakeCreditorReference(c.codifica, c.riflink, c.nkob, h(), &reference);
        if (!c.expected) {
            EXPECT_FALSE(made);
            EXPECT_EQ("unchanged", Utf8(reference));
            continue;
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(c.expected, Utf8(reference));
        EXPECT_TRUE(CreditorReferenceCheck(reference));
    }
}

TEST_F(DocRefDbTest, ANewDocumentGetsTheReferenceOfItsPaymentMode) {
    struct Case {
        const char* what;
        long valuta;
        bool rifgen, tmov;
        const char* pagrif;
        long pagmod;
        const char* codifica;
        DocRefResult result;
        const char* reference;
    };
    const Case cases[] = {
        {"PVR", 0, true, false, "", 0, "#N#", DocRefResult::Made, "0000000100000267"},
        {"QR reference in euro", 1, true, false, "", 2, "123456#N#", DocRefResult::Made,
         "123456000000000000100000265"},
        {"creditor reference", 0, true, false, "", 3, "#N#", DocRefResult::Made, "RF260100001A"},
        {"dollars", 2, true, false, "", 0, "#N#", DocRefResult::None, ""},
        {"generation off", 0, false, false, "", 0, "#N#", DocRefResult::None, ""},
        {"creditor type", 0, true, true, "", 0, "#N#", DocRefResult::None, ""},
        {"reference present", 0, true, false, "RF18539007547034", 3, "#N#", DocRefResult::None, ""},
        {"IBAN transfer", 0, true, false, "", 1, "#N#", DocRefResult::None, ""},
        {"letters in a PVR template", 0, true, false, "", 0, "AB#N#", DocRefResult::PvrFailed, ""},
        {"QR template too long", 0, true, false, "", 2, "12345678901234567#N#",
         DocRefResult::PvrFailed, ""},
        {"lower case in an RF template", 0, true, false, "", 3, "x#N#", DocRefResult::ScorFailed,
         ""},
        {"RF body too long", 0, true, false, "", 3, "ABCDEFGHIJKLMNOPQ#N#",
         DocRefResult::ScorFailed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KobPanelData data;
        data.VALUTA = c.valuta;
        data.TMOV = c.tmov;
        data.PAGRIF = c.pagrif;
        data.PAGMOD = c.pagmod;
        data.RIFLINK = 1;
        data.NKOB = 26;
        wxString reference;
        EXPECT_EQ(c.result, MakeDocReference(data, c.codifica, c.rifgen, h(), &reference));
        EXPECT_EQ(c.reference, Utf8(reference));
    }
}

}  // namespace
