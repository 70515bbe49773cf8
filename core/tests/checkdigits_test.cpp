// Check digits and written forms of payment numbers, against the outside tables in
// testdata/checkdigits; MOD 97 is compared with the real test server's exact arithmetic.
#include "checkdigits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csvtable.h"
#include "sqlvox.h"
#include "testdb.h"

using kobtest::CsvTable;
using kobtest::Db;

namespace {

wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

bool AllDigits(const wxString& s) {
    for (wxUniChar c : s) {
        if (c < '0' || c > '9') return false;
    }
    return !s.empty();
}

bool AllDigitsOrUpper(const wxString& s) {
    for (wxUniChar c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

wxString WithoutBlanks(wxString s) {
    s.Replace(" ", "");
    return s;
}

// True when the last character of a digit string is the check digit of the others.
bool CheckDigitHolds(const wxString& s) {
    return !s.empty() && s.Last() == wxUniChar('0' + PVRNumCheck(s.Left(s.length() - 1)));
}

// The process has no database connection while one lives: the MOD 97 functions must not need one.
class NoConnection {
public:
    NoConnection() : m_saved(m_pSQL) { m_pSQL = nullptr; }
    ~NoConnection() { m_pSQL = m_saved; }
    NoConnection(const NoConnection&) = delete;
    NoConnection& operator=(const NoConnection&) = delete;

private:
    void* m_saved;
};

// The remainder modulo 97 of a compact IBAN or creditor reference, as the server's exact numeric
// arithmetic computes it: the characters from the fifth on, then the first four, a letter written
// as its two-digit value (A = 10 ... Z = 35).
long ServerRemainder(const wxString& compact) {
    std::string number;
    const wxString rearranged = compact.Mid(4) + compact.Left(4);
    for (wxUniChar c : rearranged) {
        if (c >= '0' && c <= '9')
            number += static_cast<char>(c.GetValue());
        else
            number += std::to_string(static_cast<int>(c.GetValue()) - 55);
    }
    long remainder = -1;
    EXPECT_TRUE(wxString::FromUTF8(kobtest::Scalar(Db().Handle(), "select " + number + " % 97"))
                    .ToLong(&remainder));
    return remainder;
}

// --- Orange payment slip -----------------------------------------------------------------------

TEST(PVRNumCheck, PublishedExamplesAndNonDigits) {
    EXPECT_EQ(PVRNumCheck("01000123"), 1);
    EXPECT_EQ(PVRNumCheck("21000000000313947143000901"), 7);
    EXPECT_EQ(PVRNumCheck("12 34"), 9);
    EXPECT_EQ(PVRNumCheck("12034"), 9);
    EXPECT_EQ(PVRNumCheck(""), 0);
    // Letters, symbols and non-ASCII digits count as the digit 0, they are not skipped.
    EXPECT_EQ(PVRNumCheck("2A1-3"), PVRNumCheck("20103"));
    EXPECT_EQ(PVRNumCheck("7-7"), 3);
    EXPECT_EQ(PVRNumCheck("77"), 7);
    EXPECT_EQ(PVRNumCheck(U("1\xd9\xa1\xef\xbc\x95"
                            "9")),
              PVRNumCheck("1009"));
    // Every result is a digit, also for a long text.
    EXPECT_GE(PVRNumCheck(wxString('7', 100000)), 0);
    EXPECT_LE(PVRNumCheck(wxString('7', 100000)), 9);
}

TEST(PVRNumCheck, EsrAndQrReferencesFromOutsideTable) {
    CsvTable t("esr_qr_reference.csv");
    int checked = 0;
    for (size_t r = 0; r < t.size(); ++r) {
        const wxString ref = t.Get(r, "reference");
        const wxString computed = t.Get(r, "computed_mod10_recursive");
        const wxString compact = WithoutBlanks(ref);
        SCOPED_TRACE(ref.utf8_string());
        if (ref != compact) {
            // The grouped rows are the display form of their digits.
            EXPECT_EQ(FormatPVRNumber(compact), ref);
        }
        if (!AllDigits(compact)) {
            // A non-digit counts as 0 here; refusing such a reference is the caller's business.
            wxString zeroed = compact;
            for (auto it = zeroed.begin(); it != zeroed.end(); ++it) {
                if (*it < '0' || *it > '9') *it = '0';
            }
            EXPECT_EQ(PVRNumCheck(compact), PVRNumCheck(zeroed));
            continue;
        }
        if (computed.StartsWith("format-error")) continue;  // wrong length: the caller's business
        const bool expected = computed.StartsWith("mod10-ok");
        EXPECT_EQ(CheckDigitHolds(compact), expected);
        // Short references are padded with zeros to 27; leading zeros change nothing.
        if (compact.length() < 27) {
            EXPECT_EQ(CheckDigitHolds(wxString('0', 27 - compact.length()) + compact), expected);
        }
        ++checked;
    }
    EXPECT_GE(checked, 15);
}

TEST(PVRNumCheck, QrReferencesGeneratedByOutsideLibraries) {
    CsvTable t("qr_reference_generation.csv");
    int checked = 0;
    for (size_t r = 0; r < t.size(); ++r) {
        if (t.Get(r, "computed_check") != "ok") continue;
        const wxString ref = t.Get(r, "expected_27_digit_qrr_or_error");
        SCOPED_TRACE(ref.utf8_string());
        ASSERT_EQ(ref.length(), 27u);
        EXPECT_EQ(PVRNumCheck(ref.Left(26)), static_cast<int>(ref[26].GetValue() - '0'));
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

TEST(PVRNumCheck, CodingLinePartsFromOutsideTable) {
    CsvTable t("esr_coding_lines.csv");
    int checked = 0;
    for (size_t r = 0; r < t.size(); ++r) {
        // Legacy and malformed lines are refused by the reader before any check digit.
        if (!t.Get(r, "computed_kind").StartsWith("ESR")) continue;
        const wxString line = t.Get(r, "coding_line");
        SCOPED_TRACE(line.utf8_string());
        wxString rest;
        const wxString amount = line.BeforeFirst('>', &rest);
        wxString afterRef;
        const wxString reference = rest.BeforeFirst('+', &afterRef);
        const wxString account = afterRef.Strip(wxString::both).BeforeFirst('>');
        EXPECT_TRUE(CheckDigitHolds(amount));
        EXPECT_TRUE(CheckDigitHolds(reference));
        EXPECT_TRUE(CheckDigitHolds(account));
        EXPECT_TRUE(CheckPostNum(account));
        EXPECT_EQ(GetPostNumber(SetPostNumber(account)), account);
        const wxString stated = t.Get(r, "expected_by_source");
        if (stated.Contains("account ")) {
            const wxString shown = stated.AfterFirst(' ').AfterFirst(' ').BeforeFirst(',');
            EXPECT_EQ(SetPostNumber(account), shown);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(PostNumber, DisplayAndCompactForms) {
    struct Case {
        const char* compact;
        const char* display;
    };
    const Case set[] = {
        {"010001234", "01-123-4"},
        {"010001628", "01-162-8"},
        {"0112345", "01-12345-"},
        {"", ""},
        {"0", ""},
        {"01", ""},
        {"01abc1234", ""},
        {"01-123-4", ""},
        {"01 12345 6", ""},
        {"01+12345", ""},
        {"010000000", "01-0-0"},
        {"0100012349999", "01-123-4"},
    };
    for (const Case& c : set) {
        EXPECT_EQ(SetPostNumber(U(c.compact)), U(c.display)) << c.compact;
    }
    // Fullwidth digits are not digits of a postal number.
    EXPECT_EQ(SetPostNumber(U("01\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93"
                              "0004")),
              "");

    const Case get[] = {
        {"01-12345-6", "010123456"},
        {"010123456", "010123456"},
        {"1-123-4", "010001234"},
        {"01-123-", ""},
        {"01-1234567-8", ""},
        {"01 12345 6", ""},
        {"", ""},
        {"--", ""},
        {"01-123-4-5", ""},
        {"0101234567", ""},
        {"ab-cd-ef", ""},
        {"01-00123-4", "010001234"},
    };
    for (const Case& c : get) {
        EXPECT_EQ(GetPostNumber(U(c.compact)), U(c.display)) << c.compact;
    }
}

TEST(PostNumber, CheckAcceptsOnlyNineDigitsWithTheirCheckDigit) {
    struct Case {
        const char* number;
        bool valid;
    };
    const Case cases[] = {
        {"01-123-1", true},   {"010001231", true}, {"01-123-2", false}, {"01-0001231", true},
        {"010001232", false}, {"", false},         {"01-123-", false},  {"0100012310", false},
        {"-", false},         {"x", false},        {"01-162-8", true},  {"1-162-8", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPostNum(U(c.number)), c.valid) << c.number;
    }
}

TEST(FormatPVRNumber, GroupsOfFiveFromTheRight) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"210000000003139471430009017", "21 00000 00003 13947 14300 09017"},
        {"", ""},
        {"12345", "12345"},
        {"123456", "1 23456"},
        {"1234567890", "12345 67890"},
        {"ab-cd€f", "ab -cd€f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPVRNumber(U(c.in)), U(c.out)) << c.in;
    }
}

// --- IBAN and creditor reference ---------------------------------------------------------------

TEST(IBANForms, DisplayAndCompact) {
    EXPECT_EQ(SetIBANNumber("CH9300762011623852957"), "CH93 0076 2011 6238 5295 7");
    EXPECT_EQ(SetIBANNumber("ABCDEFGH"), "ABCD EFGH");
    EXPECT_EQ(SetIBANNumber("ABCD"), "ABCD");
    EXPECT_EQ(SetIBANNumber("AB"), "AB");
    EXPECT_EQ(SetIBANNumber(""), "");
    EXPECT_EQ(SetIBANNumber("AB CDEF"), "AB C DEF");
    EXPECT_EQ(GetIBANNumber("CH93 0076 2011 6238 5295 7"), "CH9300762011623852957");
    EXPECT_EQ(GetIBANNumber("CH93\t0076 "), "CH93\t0076");
    EXPECT_EQ(GetIBANNumber("   "), "");
}

// The outside tables judge typed text (blanks, lower case, dashes) after normalising it. This
// function takes the compact form the callers make with GetIBANNumber, and deliberately refuses
// lower-case letters and any other character instead of normalising them, and texts under 6
// characters (the shortest creditor references, RF040): for such rows the expected answer is
// false whatever the table says. Rows with a wrong length for their country
// or an unknown country pass on the checksum alone, as only MOD 97 is judged here.
void CheckMod97Table(const char* file, const char* column, const char* mod97Column) {
    CsvTable t(file);
    NoConnection none;
    int valid = 0, invalid = 0;
    for (size_t r = 0; r < t.size(); ++r) {
        const wxString typed = t.Get(r, column);
        const wxString compact = GetIBANNumber(typed);
        SCOPED_TRACE(typed.utf8_string());
        const wxString computed = t.Get(r, mod97Column);
        if (t.Get(r, "expected_by_source").StartsWith("create")) continue;  // generation rows
        // The "RF" prefix is the callers' business; an IBAN in the reference table is judged
        // with the IBANs.
        if (std::string(file) == "creditor_reference_rf.csv" && !compact.StartsWith("RF")) continue;
        const bool expected =
            computed == "valid" && compact.length() >= 6 && AllDigitsOrUpper(compact);
        EXPECT_EQ(IBANNumCheck(compact), expected);
        expected ? ++valid : ++invalid;
    }
    EXPECT_GE(valid, 20);
    EXPECT_GE(invalid, 5);
}

TEST(IBANNumCheck, IbansFromOutsideTable) {
    CheckMod97Table("iban_qr_iban.csv", "iban", "computed_mod97");
}

TEST(IBANNumCheck, CreditorReferencesFromOutsideTable) {
    CheckMod97Table("creditor_reference_rf.csv", "reference", "computed_iso7064_mod97");
}

TEST(IBANNumCheck, RefusesMalformedText) {
    NoConnection none;
    EXPECT_TRUE(IBANNumCheck("CH9300762011623852957"));
    const char* bad[] = {
        "",
        "CH930",                       // 5 characters
        "CH93 0076 2011 6238 5295 7",  // blanks
        "ch9300762011623852957",       // lower case
        "CH9400762011623852957",       // wrong check digits
        "CH93007620116238529-7",
        "CH93007620116238529\xc3\xa9"
        "7",  // non-ASCII letter
        "CH9300762011623852957; drop table x",
    };
    for (const char* b : bad) {
        EXPECT_FALSE(IBANNumCheck(U(b))) << b;
        wxString gen = U(b);
        if (gen.length() >= 4) gen[2] = gen[3] = '0';
        EXPECT_EQ(IBANNumGen(gen).length() > 0, b == std::string("CH9400762011623852957")) << b;
    }
    // The arithmetic is exact at any length.
    const wxString huge = "RF00" + wxString('9', 200000);
    EXPECT_FALSE(IBANNumCheck(huge));
    const wxString generated = IBANNumGen(huge);
    EXPECT_EQ(generated.Mid(4), huge.Mid(4));
    EXPECT_TRUE(IBANNumCheck(generated));
}

// The program's remainder is the server's for every kind of input: IBANs and creditor references
// valid or not, letters anywhere, every check-digit value generated from 02 to 98.
TEST(IBANNumCheck, TheRemainderIsTheServersExactArithmetic) {
    std::vector<wxString> texts = {
        "CH9300762011623852957",
        "CH9400762011623852957",
        "IT60X0542811101000000123456",
        "FR1420041010050500013M02606",
        "GB82WEST12345698765432",
        "RF18539007547034",
        "RF19539007547034",
        "RF91B334BOPQE39D902DC",
        "RF04J4",
        "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
        "000000",
        "999999999999999999999999999999999999",
        "CH4431999123000889012",
    };
    // Every check-digit value: the same base with 00..99 in its third and fourth places.
    for (int d = 0; d < 100; ++d) texts.push_back(wxString::Format("CH%02d00762011623852957", d));
    int valid = 0;
    for (const wxString& text : texts) {
        SCOPED_TRACE(text.utf8_string());
        const long remainder = ServerRemainder(text);
        EXPECT_EQ(IBANNumCheck(text), remainder == 1);
        valid += remainder == 1;
        wxString zeroed = text;
        zeroed[2] = zeroed[3] = '0';
        const long check = 98 - ServerRemainder(zeroed);
        EXPECT_EQ(IBANNumGen(zeroed),
                  zeroed.Left(2) + wxString::Format("%02ld", check) + zeroed.Mid(4));
    }
    EXPECT_GE(valid, 5);
}

// A connection the server ended meanwhile neither fails a valid number nor passes a wrong one.
TEST(IBANNumCheck, ALostConnectionChangesNoAnswer) {
    void* saved = m_pSQL;
    m_pSQL = Db().Connect();
    ASSERT_NE(m_pSQL, nullptr);
    const std::string pid = kobtest::Scalar(m_pSQL, "select pg_backend_pid()");
    ASSERT_TRUE(kobtest::Exec(Db().Handle(), "select pg_terminate_backend(" + pid + ")"));
    {
        CSqlVox q(m_pSQL);
        EXPECT_FALSE(q.Query("select 1"));
    }
    EXPECT_TRUE(IBANNumCheck("CH9300762011623852957"));
    EXPECT_TRUE(IBANNumCheck("IT60X0542811101000000123456"));
    EXPECT_FALSE(IBANNumCheck("CH9400762011623852957"));
    EXPECT_EQ(IBANNumGen("RF00539007547034"), "RF18539007547034");
    EXPECT_EQ(IBANNumGen("CH0000762011623852957"), "CH9300762011623852957");
    CSqlVox::Close(m_pSQL);
    m_pSQL = saved;
}

TEST(IBANNumGen, FillsInCheckDigits) {
    NoConnection none;
    EXPECT_EQ(IBANNumGen("RF00539007547034"), "RF18539007547034");
    EXPECT_EQ(IBANNumGen("CH0000762011623852957"), "CH9300762011623852957");
    EXPECT_EQ(IBANNumGen("RF00B334BOPQE39D902DC"), "RF91B334BOPQE39D902DC");
    EXPECT_EQ(IBANNumGen("RF00ABC-DEF"), "");
    EXPECT_EQ(IBANNumGen("RF00a"), "");
    // A single-digit result is written with a leading zero.
    EXPECT_EQ(IBANNumGen("RF00J4"), "RF04J4");
}

// Every valid number of the tables is regenerated from its "00" form. Check digits 00, 01 and 99
// can pass MOD 97 but are never generated (generation gives 02..98).
void RegenerateTable(const char* file, const char* column, const char* mod97Column) {
    CsvTable t(file);
    NoConnection none;
    int regenerated = 0;
    for (size_t r = 0; r < t.size(); ++r) {
        const wxString compact = GetIBANNumber(t.Get(r, column));
        if (t.Get(r, "expected_by_source").StartsWith("create")) continue;
        if (t.Get(r, mod97Column) != "valid" || compact.length() < 6 ||
            !AllDigitsOrUpper(compact)) {
            continue;
        }
        long check = 0;
        if (!compact.substr(2, 2).ToLong(&check) || check < 2 || check > 98) continue;
        SCOPED_TRACE(compact.utf8_string());
        wxString zeroed = compact;
        zeroed[2] = zeroed[3] = '0';
        EXPECT_EQ(IBANNumGen(zeroed), compact);
        ++regenerated;
    }
    EXPECT_GE(regenerated, 20);
}

TEST(IBANNumGen, RegeneratesOutsideTables) {
    RegenerateTable("iban_qr_iban.csv", "iban", "computed_mod97");
    RegenerateTable("creditor_reference_rf.csv", "reference", "computed_iso7064_mod97");
}

// --- Business identification number ----------------------------------------------------------

TEST(IDINumber, PartExamples) {
    EXPECT_EQ(setIDINumber("che 123.456.789"), "CHE-123.456.789");
    EXPECT_EQ(getIDINumber("che 123.456.789"), "CHE123456789");
    EXPECT_EQ(setIDINumber("CHE-123.456.78"), "");
    EXPECT_EQ(setIDINumber("CHE-123.456.7890"), "");
    EXPECT_EQ(getIDINumber("CHE-123.456.789 MWST"), "");
    EXPECT_EQ(getIDINumber(""), "");
    // Non-ASCII letters are neither kept nor counted.
    EXPECT_EQ(getIDINumber(U("CH\xc3\xa9"
                             "E123456789")),
              "CHE123456789");
    EXPECT_EQ(setIDINumber(U("\xc3\x9f"
                             "CHE123456789")),
              "CHE-123.456.789");
}

// The table checks the number with its mod-11 digit and the VAT suffixes; these functions only
// reshape: a number with a suffix (MWST, TVA, IVA) or without its prefix does not reduce to 12
// characters and gives "", and a wrong prefix is not refused.
TEST(IDINumber, OutsideTable) {
    CsvTable t("ch_uid.csv");
    int shaped = 0, refused = 0;
    for (size_t r = 0; r < t.size(); ++r) {
        const wxString uid = t.Get(r, "uid");
        SCOPED_TRACE(uid.utf8_string());
        wxString letters, digits;
        for (wxUniChar c : uid) {
            if (c >= '0' && c <= '9') digits += c;
            if (c >= 'A' && c <= 'Z') letters += c;
        }
        if (letters.length() == 3 && digits.length() == 9) {
            const wxString display = letters + "-" + digits.substr(0, 3) + "." +
                                     digits.substr(3, 3) + "." + digits.substr(6, 3);
            EXPECT_EQ(setIDINumber(uid), display);
            EXPECT_EQ(getIDINumber(uid), letters + digits);
            EXPECT_EQ(setIDINumber(getIDINumber(uid)), display);
            ++shaped;
        } else {
            EXPECT_EQ(setIDINumber(uid), "");
            EXPECT_EQ(getIDINumber(uid), "");
            ++refused;
        }
    }
    EXPECT_GE(shaped, 60);
    EXPECT_GE(refused, 10);
}

// --- Country
// --------------------------------------------------------------------------------------

TEST(NazioneISO, CodesAndFallback) {
    const char* codes[] = {"CH", "AT", "FR", "IT", "DE", "LI"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(NazioneISO(i), codes[i]);
        EXPECT_EQ(NazioneFromISO(codes[i]), i);
    }
    EXPECT_EQ(NazioneISO(6), "EU");
    EXPECT_EQ(NazioneISO(-1), "EU");
    EXPECT_EQ(NazioneISO(1000000), "EU");
    EXPECT_EQ(NazioneFromISO(" at "), 1);
    EXPECT_EQ(NazioneFromISO("AU"), 6);
    EXPECT_EQ(NazioneFromISO("EU"), 6);
    EXPECT_EQ(NazioneFromISO(""), 6);
}

// --- Fields that show these numbers
// ------------------------------------------------------------

// --- Payment numbers as typed ------------------------------------------------------------------

// What is typed or pasted into the field of an account or a reference is read one way for its
// check and its store: the white space around it and between its groups (blank, tab, line end,
// no-break space) is no part of it, a character its kind does not hold makes it wrong and is never
// dropped, and a number read as valid is in the form it is stored in; reading that form again
// gives the same.
TEST(ReadPayNumber, WhiteSpaceIsNoPartOfANumberAndALetterIsNeverDropped) {
    using K = PayNumberKind;
    const struct {
        K kind;
        const char* typed;
        const char* compact;
        bool valid;
    } cases[] = {
        {K::PostalAccount, "01-284551-7 ", "012845517", true},
        {K::PostalAccount, " 01-284551-7", "012845517", true},
        {K::PostalAccount, "\t01-284551-7\r\n", "012845517", true},
        {K::PostalAccount, "01 284551 7", "012845517", true},
        {K::PostalAccount, "1-162-8", "010001628", true},
        {K::PostalAccount, "012845517", "012845517", true},
        {K::PostalAccount, "01-284551-8", "01-284551-8", false},
        {K::PostalAccount, "01-284551-7x", "01-284551-7x", false},
        {K::PostalAccount, "01-28455-17", "01-28455-17", false},
        {K::PostalAccount, " \t\n", "", false},
        {K::Iban, "IT60 X054 2811 1010 0000 0123 456\r\n", "IT60X0542811101000000123456", true},
        {K::Iban,
         " ch93\t0076 2011\xc2\xa0"
         "6238 5295 7",
         "CH9300762011623852957", true},
        {K::Iban, "CH93-0076-2011-6238-5295-7", "CH93-0076-2011-6238-5295-7", false},
        {K::Iban, "CH9300762011623852958", "CH9300762011623852958", false},
        // Check digits right, but longer than any country's IBAN.
        {K::Iban, "DE34 1234 5678 9012 3456 7890 1234 5678 901",
         "DE341234567890123456789012345678901", false},
        {K::PvrReference, "21 00000 00003 13947 14300 09017 ", "210000000003139471430009017", true},
        {K::PvrReference, "123457", "123457", true},
        {K::PvrReference, "12a3457", "12a3457", false},
        {K::PvrReference, "12-3457", "12-3457", false},
        {K::PvrReference, "0210000000003139471430009017", "0210000000003139471430009017", false},
        {K::QrReference, " 12 3457\n", "000000000000000000000123457", true},
        {K::QrReference, "210000000003139471430009017", "210000000003139471430009017", true},
        {K::QrReference, "12a3457", "12a3457", false},
        {K::QrReference, "0", "0", false},
        {K::CreditorReference, "rf18 5390 0754 7034\r\n", "RF18539007547034", true},
        {K::CreditorReference, "RF19539007547034", "RF19539007547034", false},
        {K::CreditorReference, "CH9300762011623852957", "CH9300762011623852957", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const PayNumberRead read = ReadPayNumber(c.kind, U(c.typed));
        EXPECT_EQ(read.compact, U(c.compact));
        EXPECT_EQ(read.valid, c.valid);
        const PayNumberRead again = ReadPayNumber(c.kind, read.compact);
        EXPECT_EQ(again.compact, read.compact);
        EXPECT_EQ(again.valid, read.valid);
    }
}

// A field limited to the display length of its column shows every text of that many characters
// whole, in either grouping.
TEST(DisplayLength, HoldsTheWrittenFormOfEveryLength) {
    for (size_t n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        const wxString compact(L'9', n);
        EXPECT_EQ(IBANDisplayLength(n), SetIBANNumber(compact).length());
        EXPECT_EQ(PVRDisplayLength(n), FormatPVRNumber(compact).length());
    }
    EXPECT_EQ(IBANDisplayLength(kIbanColumnLength), 33u);
    EXPECT_EQ(PVRDisplayLength(27), 32u);
}

}  // namespace
