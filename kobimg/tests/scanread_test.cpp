// Reading coding lines of orange payment slips and QR-bill payloads into the document.
#include "scanread.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checkdigits.h"
#include "kobpaneldata.h"
#include "testdb.h"

namespace {

// Turns UTF-8 bytes into a wxString, so the Italian messages written here as UTF-8 escapes such as
// "\xc3\xa9" compare equal to the text ParseQrBill sets.
wxString U(const std::string& utf8) { return wxString::FromUTF8(utf8.c_str()); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string QrData(const std::string& name) { return kobtest::TestDataDir() + "/qrbill/" + name; }

// --- Coding line --------------------------------------------------------------------------

// The lines themselves are read by the parser both programs share (slips/pvrscan); its tests
// stand beside it. Here: what an accepted line writes into KobImg's document.

TEST(CodingLine, ApplyFillsThePaymentDataOnly) {
    // These fields are preset so the test shows which ones a coding line overwrites (PAGMOD, BIC)
    // and which it keeps (TOTALE when the slip has no amount, NCLIENTE).
    KobPanelData data;
    data.TOTALE = 12.0;
    data.BIC = L"POFICHBEXXX";
    data.PAGMOD = 3;
    data.NCLIENTE = 7;
    CodingLineParts r;
    ASSERT_EQ(ParseCodingLine(L"042>904370000000000000007078109+ 010037882>", &r),
              CodingLineStatus::Ok);
    ApplyCodingLine(r, data);
    EXPECT_DOUBLE_EQ(data.TOTALE, 12.0) << "a slip without amount keeps the total";
    EXPECT_EQ(data.VALUTA, 0);
    EXPECT_EQ(data.PAGMOD, 0);
    EXPECT_EQ(data.PAGCNT, "010037882");
    EXPECT_EQ(data.PAGRIF, "904370000000000000007078109");
    EXPECT_EQ(data.BIC, "");
    EXPECT_EQ(data.NCLIENTE, 7);

    // This line carries an amount, so TOTALE becomes 3949.75 and VALUTA becomes 1. The previous
    // line set VALUTA to 0, so the currency follows each line applied.
    ASSERT_EQ(ParseCodingLine(L"2100003949751>120000000000234478943216899+ 010001628>", &r),
              CodingLineStatus::Ok);
    ApplyCodingLine(r, data);
    EXPECT_DOUBLE_EQ(data.TOTALE, 3949.75);
    EXPECT_EQ(data.VALUTA, 1);
}

// --- QR-bill ------------------------------------------------------------------------------

TEST(QrBill, EveryStoredPayloadIsRead) {
    // Expected reading per file. In these rows, mode 1 comes with no reference, mode 2 with a
    // 27-digit reference and mode 3 with an RF reference. The currency is an index, not a code.
    struct Case {
        const char* file;
        long mode;
        const char* account;
        const char* reference;
        double amount;
        long currency;
    };
    const Case cases[] = {
        {"sprain/qr-additional-information.txt", 2, "CH4431999123000889012",
         "123456789012345678901234567", 25.90, 0},
        {"sprain/qr-full-set.txt", 2, "CH4431999123000889012", "123456789012345678901234567", 25.90,
         0},
        {"sprain/qr-minimal-setup.txt", 2, "CH4431999123000889012", "123456789012345678901234567",
         25.90, 0},
        {"sprain/qr-payment-information-without-amount-and-long-addresses.txt", 2,
         "CH4431999123000889012", "123456789012345678901234567", 0.0, 1},
        {"sprain/qr-payment-information-without-amount.txt", 2, "CH4431999123000889012",
         "123456789012345678901234567", 0.0, 1},
        {"sprain/qr-payment-reference-non.txt", 1, "CH9300762011623852957", "", 25.90, 0},
        {"sprain/qr-special-chars-ultimate-debtor.txt", 2, "CH4431999123000889012",
         "123456789012345678901234567", 25.90, 0},
        {"payloads/claudep_minimal_crlf.txt", 1, "CH5380005000010283664", "", 0.0, 0},
        {"payloads/manuelbl_sample1.txt", 1, "CH5800791123000889012", "", 3949.75, 0},
        {"payloads/manuelbl_sample3.txt", 1, "CH3709000000304442225", "", 0.0, 0},
        // A combined ("K") debtor address.
        {"payloads/manuelbl_sample5.txt", 3, "CH5800791123000889012", "RF18539007547034", 0.50, 0},
    };
    // error starts as "x", so the check for "" proves that a successful parse clears it rather
    // than leaving it as it was.
    for (const Case& c : cases) {
        const std::string text = ReadFile(QrData(c.file));
        ASSERT_FALSE(text.empty()) << c.file;
        CQrReading r;
        wxString error = L"x";
        ASSERT_TRUE(ParseQrBill(U(text), r, error)) << c.file << ": " << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(r.paymentMode, c.mode) << c.file;
        EXPECT_EQ(r.account, c.account) << c.file;
        EXPECT_EQ(r.reference, c.reference) << c.file;
        EXPECT_DOUBLE_EQ(r.amount, c.amount) << c.file;
        EXPECT_EQ(r.currency, c.currency) << c.file;
        EXPECT_EQ(r.country, 0) << c.file;
    }
}

// The payload texts of the table, JSON-escaped.
std::string Unescape(const std::string& json) {
    // Drops the first and last character (the quotes around the JSON string). It turns \n, \r and
    // \t into their characters and keeps any other escaped character as itself. For example
    // "\"a\\nb\"" gives a, newline, b. Input shorter than two characters gives "".
    std::string out;
    for (size_t i = 1; i + 1 < json.size(); ++i) {
        if (json[i] != '\\') {
            out += json[i];
            continue;
        }
        const char c = json[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

TEST(QrBill, InvalidPayloadsAreRefusedAndAcceptedVariantsRead) {
    // Each row holds the escaped payload, a tab, a key and possibly more columns. Keys starting
    // with "(none" mark variants that must be accepted as sample 1; every other key must be
    // refused.
    std::ifstream in(QrData("payloads/invalid_payloads.tsv"));
    std::string line;
    std::getline(in, line);  // header
    int refused = 0, accepted = 0;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        const std::string payload = Unescape(line.substr(0, tab));
        const std::string rest = line.substr(tab + 1);
        const std::string key = rest.substr(0, rest.find('\t'));
        CQrReading r;
        wxString error;
        const bool ok = ParseQrBill(U(payload), r, error);
        // rfind with start 0 only matches at position 0, so this is a starts-with test.
        if (key.rfind("(none", 0) == 0) {
            ++accepted;
            EXPECT_TRUE(ok) << key << ": " << error;
            EXPECT_EQ(r.account, "CH5800791123000889012");
            EXPECT_DOUBLE_EQ(r.amount, 3949.75);
            continue;
        }
        ++refused;
        EXPECT_FALSE(ok) << key << " " << payload;
        // Only the version refusal is checked for its exact text; the other refusals just need a
        // message.
        if (key == "KEY_VERSION_UNSUPPORTED")
            EXPECT_EQ(error, U("Attualmente \xc3\xa9 supportata solo la versione 2!"));
        else
            EXPECT_FALSE(error.empty());
    }
    // The counts tie the test to the file: a row lost or added to the file fails here even if
    // every row passes.
    EXPECT_EQ(refused, 10);
    EXPECT_EQ(accepted, 3);
}

// Sample 1 with some of its elements replaced (0-based element index, new text).
wxString Sample1With(std::vector<std::pair<int, const char*>> changes) {
    // Splits sample 1 on LF, replaces the listed elements and joins the lines again with LF and no
    // trailing line end. lines.at throws for an index past the last element instead of growing the
    // payload.
    std::string text = ReadFile(QrData("payloads/manuelbl_sample1.txt"));
    std::vector<std::string> lines;
    std::stringstream s(text);
    std::string l;
    while (std::getline(s, l)) lines.push_back(l);
    for (const auto& c : changes) lines.at(c.first) = c.second;
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return U(out);
}

TEST(QrBill, RefusalsCarryTheirMessage) {
    struct Case {
        std::vector<std::pair<int, const char*>> changes;
        const char* error;
    };
    // Example: "12,50" as the amount is refused with the unknown-code message, so a decimal comma
    // is not read here, unlike in the amount field.
    const Case cases[] = {
        {{{0, "SPX"}}, "ERRORE! Codice QR sconosciuto."},
        {{{1, "0100"}}, "Attualmente \xc3\xa9 supportata solo la versione 2!"},
        {{{3, "CH5800791123000889013"}}, "Numero IBAN errato!"},
        {{{3, "DE89370400440532013000"}}, "Numero IBAN errato!"},  // no Swiss IBAN
        {{{27, "XYZ"}}, "Modalit\xc3\xa0 di riferimento non conosciuta!"},
        {{{19, "USD"}}, "Valuta non supportata!"},
        {{{27, "SCOR"}, {28, "RF18539007547035"}}, "Numero di riferimento errato!"},
        {{{27, "SCOR"}, {28, ""}}, "Numero di riferimento errato!"},
        {{{18, "12,50"}}, "ERRORE! Codice QR sconosciuto."},
        {{{30, "END"}}, "ERRORE! Codice QR sconosciuto."},
    };
    // r.account is preset so each refusal also shows that the reading is left untouched.
    for (const Case& c : cases) {
        CQrReading r;
        r.account = L"untouched";
        wxString error;
        EXPECT_FALSE(ParseQrBill(Sample1With(c.changes), r, error)) << c.error;
        EXPECT_EQ(error, U(c.error));
        EXPECT_EQ(r.account, "untouched");
    }
}

TEST(QrBill, LineCountsLineEndsAddressesAndCountries) {
    // 29 elements are enough; 28 are not.
    const wxString full = Sample1With({});
    // Sample 1 splits into 31 parts; firstN rebuilds the first n of them, each ending in LF.
    wxArrayString parts = wxSplit(full, '\n', 0);
    ASSERT_EQ(parts.size(), 31u);
    auto firstN = [&](size_t n) {
        wxString t;
        for (size_t i = 0; i < n; ++i) t += parts[i] + L"\n";
        return t;
    };
    CQrReading r;
    wxString error;
    EXPECT_TRUE(ParseQrBill(firstN(29), r, error)) << error;
    EXPECT_FALSE(ParseQrBill(firstN(28), r, error));
    EXPECT_EQ(error, "ERRORE! Codice QR sconosciuto.");

    // CR LF reads the same as LF.
    wxString crlf = full;
    // Replace changes every LF by default, so every line end becomes CR LF.
    crlf.Replace(L"\n", L"\r\n");
    ASSERT_TRUE(ParseQrBill(crlf, r, error)) << error;
    EXPECT_DOUBLE_EQ(r.amount, 3949.75);

    // A combined ("K") creditor address from an old bill.
    ASSERT_TRUE(ParseQrBill(Sample1With({{4, "K"},
                                         {5, "Robert Schneider AG"},
                                         {6, "Rue du Lac 1268"},
                                         {7, "2501 Biel"},
                                         {8, ""},
                                         {9, ""},
                                         {10, "LI"}}),
                            r, error))
        << error;
    // With a combined address, the country is still taken from element 10: "LI" gives index 5.
    EXPECT_EQ(r.country, 5);

    struct Country {
        const char* code;
        long index;
    };
    // The index follows the order of this list. Both "US" and an empty code give 6.
    for (const Country& c :
         {Country{"CH", 0}, Country{"AT", 1}, Country{"FR", 2}, Country{"IT", 3}, Country{"DE", 4},
          Country{"LI", 5}, Country{"US", 6}, Country{"", 6}}) {
        ASSERT_TRUE(ParseQrBill(Sample1With({{10, c.code}}), r, error)) << c.code;
        EXPECT_EQ(r.country, c.index) << c.code;
    }

    // Amounts are read with a decimal point whatever the locale.
    ASSERT_TRUE(ParseQrBill(Sample1With({{18, "12.50"}}), r, error));
    EXPECT_DOUBLE_EQ(r.amount, 12.5);
    // An empty amount element is accepted and read as 0, as in the bills without an amount.
    ASSERT_TRUE(ParseQrBill(Sample1With({{18, ""}}), r, error));
    EXPECT_DOUBLE_EQ(r.amount, 0.0);
}

// These are the reference accepted elsewhere with its last digit changed, an empty one, all zeros
// and one of 26 digits. With a QR-IBAN and type QRR, each still parses: it keeps mode 2 but loses
// the reference.
TEST(QrBill, QrReferencesThatFailTheirCheckAreDropped) {
    const char* bad[] = {"123456789012345678901234568", "", "000000000000000000000000000",
                         "12345678901234567890123456"};
    for (const char* ref : bad) {
        CQrReading r;
        wxString error;
        ASSERT_TRUE(ParseQrBill(Sample1With({{3, "CH4431999123000889012"}, {27, "QRR"}, {28, ref}}),
                                r, error))
            << ref << ": " << error;
        EXPECT_EQ(r.paymentMode, 2);
        EXPECT_EQ(r.reference, "") << ref;
    }
}

// Unlike ApplyCodingLine, which empties BIC, ApplyQrBill keeps BIC and NCLIENTE. It writes mode,
// account, reference, currency, country and total from the reading.
TEST(QrBill, ApplyWritesThePaymentDataAndKeepsTheBic) {
    KobPanelData data;
    data.BIC = L"POFICHBEXXX";
    data.NCLIENTE = 4;
    CQrReading r;
    wxString error;
    ASSERT_TRUE(ParseQrBill(U(ReadFile(QrData("payloads/manuelbl_sample5.txt"))), r, error));
    ApplyQrBill(r, data);
    EXPECT_EQ(data.PAGMOD, 3);
    EXPECT_EQ(data.PAGCNT, "CH5800791123000889012");
    EXPECT_EQ(data.PAGRIF, "RF18539007547034");
    EXPECT_EQ(data.VALUTA, 0);
    EXPECT_EQ(data.NAZIONE, 0);
    EXPECT_DOUBLE_EQ(data.TOTALE, 0.5);
    EXPECT_EQ(data.BIC, "POFICHBEXXX");
    EXPECT_EQ(data.NCLIENTE, 4);
}

// The second argument is a 0-based start and the third a length. Start 11 for 5 gives "31394".
// Start 24 asks for 10 but gets only the 3 characters left, "017". A start past the end, a
// negative start or a zero length gives "".
TEST(InfoFromReference, TakesThePartTheSupplierAsksFor) {
    EXPECT_EQ(InfoFromReference(L"210000000003139471430009017", 11, 5), "31394");
    EXPECT_EQ(InfoFromReference(L"210000000003139471430009017", 24, 10), "017");
    EXPECT_EQ(InfoFromReference(L"2100", 10, 3), "");
    EXPECT_EQ(InfoFromReference(L"2100", -1, 3), "");
    EXPECT_EQ(InfoFromReference(L"2100", 0, 0), "");
}

}  // namespace
