/*
 * Tests for the QR-bill module: each test fills a QrBillData, passes it to MakeQrBill and checks
 * the resulting QrBill's validity, error text, payload and printed texts. The payload is checked
 * through the local helpers in order. Elements splits it into its lines, ExpectWellFormed asserts
 * the rules every written payload keeps, and Meaning reduces a payload to comparable content so it
 * can be matched against payload files from the test data directory. The remaining tests drive the
 * check-digit functions from CSV tables and exercise the character-set cleaning and checking. Bill
 * builds the shared base data that each case then changes.
 */
#include "qrbill.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "csvtable.h"
#include "dbtext.h"
#include "testdb.h"

namespace {

const char* const kQrIban = "CH4431999123000889012";  // QR-IBAN (institution id 31999)
// An ordinary IBAN; in ExpectWellFormed a bill on it must come out with a SCOR or NON reference,
// never QRR.
const char* const kIban = "CH9300762011623852957";

// Reads in binary mode so CR LF line ends reach the byte comparison in
// MatchesPayloadsOfTheSameBills unchanged. EXPECT_TRUE is non-fatal, so a missing file is reported
// and the test still runs on.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Payload files live in the qrbill folder below the test data directory.
std::string TestFile(const std::string& name) {
    return ReadFile(kobtest::TestDataDir() + "/qrbill/" + name);
}

// The literals carry UTF-8 as escaped bytes, so they are converted explicitly as UTF-8 rather than
// by the current locale.
wxString W(const char* utf8) { return wxString::FromUTF8(utf8); }

// Splits a payload at CR LF, LF or CR.
std::vector<std::string> Elements(const std::string& payload) {
    // Starts with one empty element, so an empty payload gives one element and a trailing break
    // gives a trailing empty element: "A\r\nB\n" yields "A", "B" and "".
    std::vector<std::string> out(1);
    for (size_t i = 0; i < payload.size(); ++i) {
        if (payload[i] == '\r' || payload[i] == '\n') {
            // CR LF counts as one break; the LF is skipped so it does not open a second, empty
            // element.
            if (payload[i] == '\r' && i + 1 < payload.size() && payload[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += payload[i];
        }
    }
    return out;
}

// A payload reduced to what it says, whatever its address form: street and building number are
// joined, a combined ("K") address is split into street, postcode and town.
std::string Meaning(const std::string& payload) {
    std::vector<std::string> e = Elements(payload);
    // The message can never equal a real meaning, so a short payload fails the comparison instead
    // of being indexed out of range.
    if (e.size() < 31) return "too few elements: " + std::to_string(e.size());
    auto address = [&](size_t at) {
        const std::string& type = e[at];
        std::string street = e[at + 2], postcode = e[at + 4], town = e[at + 5];
        // For type S, the building number is appended to the street: "Rue du Lac" and "1268"
        // become "Rue du Lac 1268", which matches a combined address line.
        if (type == "S" && !e[at + 3].empty()) {
            street += (street.empty() ? "" : " ") + e[at + 3];
        } else if (type == "K") {
            const size_t blank = e[at + 3].find(' ');
            postcode = e[at + 3].substr(0, blank);
            town = blank == std::string::npos ? "" : e[at + 3].substr(blank + 1);
        }
        // An empty type means the address is left out, and it reads as "-" whatever its other
        // elements hold.
        if (type.empty()) return std::string("-");
        return e[at + 1] + "|" + street + "|" + postcode + "|" + town + "|" + e[at + 6];
    };
    std::string m;
    // Elements 0 to 3 are the header and the account, compared verbatim.
    for (size_t i : {0, 1, 2, 3}) m += e[i] + "\n";
    m += "creditor " + address(4) + "\n";
    m += "ultimate " + address(11) + "\n";
    m += "amount " + e[18] + " " + e[19] + "\n";
    m += "debtor " + address(20) + "\n";
    // An empty reference still leaves the blank after the type, as in "reference NON " in the last
    // payload case.
    m += "reference " + e[27] + " " + e[28] + "\n";
    m += "message " + e[29] + "\n";
    m += e[30];
    // Any element after the 31st is kept, each prefixed with "+", so a payload with extra lines
    // never matches one without them.
    for (size_t i = 31; i < e.size(); ++i) m += "\n+" + e[i];
    return m;
}

// The rules every payload this system writes must keep.
void ExpectWellFormed(const QrBill& bill) {
    ASSERT_TRUE(bill.valid) << bill.error;
    const std::string p = Utf8(bill.payload);
    // 31 elements joined by CR LF, nothing after "EPD", no other line break or control byte.
    size_t crlf = 0;
    // Scans bytes: a CR must be followed by LF, and every other byte must be at least 0x20 and not
    // 0x7f. A lone LF is therefore rejected as a control byte too.
    for (size_t i = 0; i < p.size(); ++i) {
        const unsigned char c = p[i];
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < p.size() && p[i + 1] == '\n') << "lone CR at " << i;
            ++crlf;
            ++i;
        } else {
            ASSERT_TRUE(c >= 0x20 && c != 0x7f) << "control byte " << int(c) << " at " << i;
        }
    }
    // 30 separators give exactly 31 elements.
    EXPECT_EQ(crlf, 30u);
    ASSERT_GE(p.size(), 3u);
    // The last five bytes must be CR LF EPD, so no line break may follow the trailer.
    EXPECT_EQ(p.substr(p.size() - 5), "\r\nEPD");

    const std::vector<std::string> e = Elements(p);
    ASSERT_EQ(e.size(), 31u);
    EXPECT_EQ(e[0], "SPC");
    EXPECT_EQ(e[1], "0200");
    EXPECT_EQ(e[2], "1");
    bool qrIban = false;
    // The check also reports whether the account is a QR-IBAN, which the reference rules below
    // depend on.
    EXPECT_TRUE(QrBillIbanCheck(W(e[3].c_str()), &qrIban)) << e[3];
    // The account is written without blanks even when it was entered in groups of four.
    EXPECT_EQ(e[3].find(' '), std::string::npos);
    // Creditor: structured, name, postcode and town present, country from the account.
    EXPECT_EQ(e[4], "S");
    EXPECT_FALSE(e[5].empty());
    EXPECT_FALSE(e[8].empty());
    EXPECT_FALSE(e[9].empty());
    // The creditor's country is the account's two-letter prefix, e.g. CH for kIban and LI for the
    // Liechtenstein account.
    EXPECT_EQ(e[10], e[3].substr(0, 2));
    // The ultimate creditor elements 11 to 17 are always empty in what this system writes.
    for (size_t i = 11; i < 18; ++i) EXPECT_EQ(e[i], "") << "ultimate creditor " << i;
    if (!e[18].empty()) {
        const double amount = std::stod(e[18]);
        EXPECT_GE(amount, 0.01);
        EXPECT_LE(amount, 999999999.99);
        // Exactly two decimals: for "25.90", size 5 minus the dot's position 2 gives 3.
        EXPECT_EQ(e[18].size() - e[18].find('.'), 3u) << e[18];
    }
    EXPECT_TRUE(e[19] == "CHF" || e[19] == "EUR") << e[19];
    // Debtor: left out entirely, or structured with name, postcode, town and an ISO country.
    if (e[20].empty()) {
        for (size_t i = 21; i < 27; ++i) EXPECT_EQ(e[i], "") << "debtor " << i;
    } else {
        EXPECT_EQ(e[20], "S");
        EXPECT_FALSE(e[21].empty());
        EXPECT_FALSE(e[24].empty());
        EXPECT_FALSE(e[25].empty());
        // A lookup in the code list, plus the size check, which rejects an empty code or a single
        // letter that find would still match inside the list.
        EXPECT_NE(std::string("CH AT FR IT DE LI").find(e[26]), std::string::npos) << e[26];
        EXPECT_EQ(e[26].size(), 2u);
    }
    // Reference: QRR exactly with a QR-IBAN.
    if (e[27] == "QRR") {
        EXPECT_TRUE(qrIban);
        EXPECT_TRUE(QrReferenceCheck(W(e[28].c_str()))) << e[28];
        EXPECT_EQ(e[28].size(), 27u);
    } else if (e[27] == "SCOR") {
        EXPECT_FALSE(qrIban);
        EXPECT_TRUE(CreditorReferenceCheck(W(e[28].c_str()))) << e[28];
    } else {
        EXPECT_EQ(e[27], "NON");
        EXPECT_FALSE(qrIban);
        EXPECT_EQ(e[28], "");
    }
    // The 140 limit counts characters, so the UTF-8 element is converted before measuring and a
    // multibyte letter counts once.
    EXPECT_LE(wxString::FromUTF8(e[29].c_str()).length(), 140u);
    EXPECT_EQ(e[30], "EPD");
}

// Sets only the account and creditor; every other field keeps its QrBillData default until a test
// sets it. The place is "postcode town" in one string and is written as separate postcode and town
// elements.
QrBillData Bill(const char* account, const char* name, const char* street, const char* place) {
    QrBillData d;
    d.account = account;
    d.creditorName = W(name);
    d.creditorStreet = W(street);
    d.creditorPlace = W(place);
    return d;
}

struct PayloadCase {
    const char* what;
    QrBillData data;
    const char* file;     // a payload of the same bill from elsewhere, or null
    bool sameBytes;       // the file's bytes are ours (CR LF) when its line ends are made CR LF
    const char* meaning;  // our payload's meaning when there is no file
};

// In these cases paymentMode 2 asks for a QR reference and 3 for a creditor reference or none.
// Currency 1 is euro. A debtorCountry of 4 is Germany and 1 is Austria. Description 1 makes the
// message "number/date".
std::vector<PayloadCase> PayloadCases() {
    std::vector<PayloadCase> cases;
    {
        QrBillData d = Bill(kQrIban, "Thomas LeClaire", "Rue examplaire 22a", "1000 Lausanne");
        d.amount = "25.90";
        d.paymentMode = 2;
        d.reference = "123456789012345678901234567";
        // Compared by meaning only, because sameBytes is false for this file.
        cases.push_back({"QR reference on a QR-IBAN, francs, no debtor", d,
                         "sprain/qr-minimal-setup.txt", false, nullptr});
    }
    {
        QrBillData d = Bill(kQrIban, "Thomas LeClaire", "Rue examplaire 22a", "1000 Lausanne");
        d.currency = 1;
        d.paymentMode = 2;
        d.reference = "123456789012345678901234567";
        cases.push_back({"QR reference, euro, no amount", d,
                         "sprain/qr-payment-information-without-amount.txt", false, nullptr});
    }
    {
        const char* name = "Heaps of Characters International Trading Company of Switzerland GmbH";
        const char* street = "Street of the Mighty Long Names Where Heroes Live and Villans Die 75";
        QrBillData d = Bill(kQrIban, name, street, "1000 Lausanne au bord du lac");
        d.currency = 1;
        d.paymentMode = 2;
        d.reference = "123456789012345678901234567";
        d.debtorName = name;
        d.debtorStreet = street;
        d.debtorPlace = "1000 Lausanne au bord du lac";
        d.debtorCountry = 0;
        cases.push_back({"long addresses, debtor with street", d,
                         "sprain/qr-payment-information-without-amount-and-long-addresses.txt",
                         false, nullptr});
    }
    {
        QrBillData d = Bill(kQrIban, "Thomas LeClaire", "Rue examplaire 22a", "1000 Lausanne");
        // "25.9" must come out as "25.90", which the file comparison checks through the amount
        // element.
        d.amount = "25.9";
        d.paymentMode = 2;
        // The reference is entered with blanks; the written payload must carry it without them to
        // match the file.
        d.reference = "12 34567 89012 34567 89012 34567";
        d.debtorName =
            W("J\xc3\xb4"
              "achim Kr\xc3\xa4ut\xc5\x82\xc4\x85");
        d.debtorStreet =
            W("\xe2\x82\xac"
              "wig\xc3\xa9rmeisterstrasse 20 20");
        d.debtorPlace = W("80331 M\xc3\xbcnchen");
        d.debtorCountry = 4;
        cases.push_back({"special characters, debtor in Germany", d,
                         "sprain/qr-special-chars-ultimate-debtor.txt", false, nullptr});
    }
    {
        QrBillData d = Bill(kIban, "Thomas LeClaire", "Rue examplaire 22a", "1000 Lausanne");
        d.amount = "25.90";
        d.paymentMode = 3;
        d.description = 0;
        cases.push_back({"no reference on an IBAN, no message", d,
                         "sprain/qr-payment-reference-non.txt", false, nullptr});
    }
    {
        // The account is entered in groups of four; blanks are removed before writing.
        QrBillData d = Bill("CH58 0079 1123 0008 8901 2", "Robert Schneider AG", "Rue du Lac 1268",
                            "2501 Biel");
        d.amount = "3949.75";
        d.paymentMode = 3;
        d.description = 0;
        d.documentNumber = "Bill no. 3139 for gardening work and disposal of waste material";
        d.debtorName = "Pia Rutschmann";
        d.debtorStreet = "Marktgasse 28";
        d.debtorPlace = "9400 Rorschach";
        cases.push_back(
            {"no reference, message, debtor", d, "payloads/manuelbl_sample1.txt", false, nullptr});
    }
    {
        QrBillData d =
            Bill("CH3709000000304442225", "Salvation Army Foundation Switzerland", "", "3000 Bern");
        d.paymentMode = 3;
        d.description = 0;
        d.documentNumber = "Donnation to the Winterfest campaign";
        cases.push_back({"creditor without street, no amount, message", d,
                         "payloads/manuelbl_sample3.txt", true, nullptr});
    }
    {
        QrBillData d =
            Bill("CH5800791123000889012", "Robert Schneider AG", "Rue du Lac 1268", "2501 Biel");
        d.amount = "0.50";
        d.paymentMode = 3;
        d.description = 2;
        d.reference = "RF18 5390 0754 7034";
        d.debtorName = "Pia-Maria Rutschmann-Schnyder";
        d.debtorStreet = "Grosse Marktgasse 28";
        d.debtorPlace = "9400 Rorschach";
        // The file writes the debtor as a combined K address, which Meaning splits so it compares
        // equal to the structured address written here.
        cases.push_back({"creditor reference on an IBAN, debtor from a combined address", d,
                         "payloads/manuelbl_sample5.txt", false, nullptr});
    }
    {
        QrBillData d = Bill("CH 53 8000 5000 0102 83664", "Jane", "", "1000 Lausanne");
        d.paymentMode = 3;
        d.description = 0;
        cases.push_back({"minimal bill", d, "payloads/claudep_minimal_crlf.txt", true, nullptr});
    }
    {
        // The debtor's country comes from its index: 1 is Austria.
        QrBillData d = Bill("LI21 0881 0000 2324 013A A", "Beispiel Anstalt", "", "9490 Vaduz");
        d.amount = "1234.5";
        d.currency = 1;
        d.paymentMode = 3;
        d.description = 1;
        d.documentNumber = "01.00001A";
        d.documentDate = "31.01.2024";
        d.debtorName = "Max Muster";
        d.debtorPlace = "6020 Innsbruck";
        d.debtorCountry = 1;
        // Traced from the data: blanks are removed from the account, the empty creditor street
        // leaves "||", "1234.5" becomes "1234.50", and description 1 joins number and date with
        // "/".
        cases.push_back({"LI account, euro, debtor without street in Austria, number and date", d,
                         nullptr, false,
                         "SPC\n0200\n1\nLI21088100002324013AA\n"
                         "creditor Beispiel Anstalt||9490|Vaduz|LI\nultimate -\n"
                         "amount 1234.50 EUR\ndebtor Max Muster||6020|Innsbruck|AT\n"
                         "reference NON \nmessage 01.00001A/31.01.2024\nEPD"});
    }
    return cases;
}

// Every case must be well formed first. With a file, the meanings must agree, and with sameBytes
// the bytes must agree too.
TEST(QrBillPayload, MatchesPayloadsOfTheSameBills) {
    for (const PayloadCase& c : PayloadCases()) {
        SCOPED_TRACE(c.what);
        const QrBill bill = MakeQrBill(c.data);
        ExpectWellFormed(bill);
        const std::string ours = Utf8(bill.payload);
        if (c.file) {
            const std::string theirs = TestFile(c.file);
            EXPECT_EQ(Meaning(ours), Meaning(theirs));
            if (c.sameBytes) {
                std::string crlf;
                // The file's LF ends are turned into CR LF. A file that already holds a CR is
                // compared as it stands, overriding the conversion.
                for (char ch : theirs)
                    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                if (theirs.find('\r') != std::string::npos) crlf = theirs;
                EXPECT_EQ(ours, crlf);
            }
        } else {
            EXPECT_EQ(Meaning(ours), c.meaning);
        }
    }
}

// Checks the stored reference and the printed texts: a QR reference is padded to 27 digits, and
// the account is printed in groups of four.
TEST(QrBillPayload, ReferencesAsEncodedAndPrinted) {
    QrBillData d = Bill(kQrIban, "Muster AG", "", "6900 Lugano");
    d.paymentMode = 2;
    d.description = 0;
    d.reference = "10000000003139471430009015";  // 26 digits: one leading zero is added
    QrBill bill = MakeQrBill(d);
    ASSERT_TRUE(bill.valid) << bill.error;
    EXPECT_EQ(bill.reference, "010000000003139471430009015");
    // 27 digits print as a group of 2 followed by five groups of 5.
    EXPECT_EQ(QrBillReferenceText(bill), "01 00000 00003 13947 14300 09015");
    EXPECT_EQ(QrBillReferenceHeading(bill), "Riferimento");  // also when described by number
    // 21 characters print as five groups of four and a final single character.
    EXPECT_EQ(QrBillAccountText(bill), "CH44 3199 9123 0008 8901 2");

    d.account = kIban;
    d.paymentMode = 3;
    d.description = 2;
    // Lower-case input is upper-cased and recognised as a creditor reference.
    d.reference = "rf18539007547034";
    bill = MakeQrBill(d);
    ASSERT_TRUE(bill.valid) << bill.error;
    EXPECT_EQ(bill.referenceType, "SCOR");
    EXPECT_EQ(bill.reference, "RF18539007547034");
    EXPECT_EQ(QrBillReferenceText(bill), "RF18 5390 0754 7034");
    EXPECT_EQ(QrBillReferenceHeading(bill), "Riferimento");

    // Description 1 drops the creditor reference still held in d.reference: the bill becomes NON,
    // with "number/date" as its text and a different heading.
    d.description = 1;
    d.documentNumber = "01.00001A";
    d.documentDate = "31.01.2024";
    bill = MakeQrBill(d);
    ASSERT_TRUE(bill.valid) << bill.error;
    EXPECT_EQ(bill.referenceType, "NON");
    EXPECT_EQ(bill.reference, "");
    EXPECT_EQ(QrBillReferenceText(bill), "01.00001A/31.01.2024");
    EXPECT_EQ(QrBillReferenceHeading(bill), "Informazioni supplementari");
}

// The amount is trimmed and formatted to two decimals. With withAmount false, the amount element
// stays empty and the amount is not checked at all.
TEST(QrBillPayload, AmountOnlyWhenPrinted) {
    QrBillData d = Bill(kIban, "Muster AG", "Via Nassa 1", "6900 Lugano");
    d.paymentMode = 3;
    d.description = 0;
    d.amount = " 25.9 ";
    QrBill bill = MakeQrBill(d);
    ASSERT_TRUE(bill.valid) << bill.error;
    EXPECT_EQ(Elements(Utf8(bill.payload))[18], "25.90");

    d.withAmount = false;
    bill = MakeQrBill(d);
    ASSERT_TRUE(bill.valid) << bill.error;
    EXPECT_EQ(Elements(Utf8(bill.payload))[18], "");

    // Not printed, so not checked either: a layout without amount still gets its code.
    d.amount = "0.00";
    EXPECT_TRUE(MakeQrBill(d).valid);

    // withAmount is set back each time because it was switched off above; the bounds 0.01 and
    // 999999999.99 and a whole number are all accepted.
    for (const char* edge : {"0.01", "999999999.99", "7"}) {
        d.withAmount = true;
        d.amount = edge;
        bill = MakeQrBill(d);
        EXPECT_TRUE(bill.valid) << edge << ": " << bill.error;
    }
}

// A debtor that cannot be addressed is dropped rather than refused: the bill stays valid,
// bill.debtor is false and element 20 is empty.
TEST(QrBillPayload, DebtorLeftOutWhenItCannotBeAddressed) {
    struct {
        const char* what;
        const char* name;
        const char* place;
        int country;
    } cases[] = {
        {"no customer", "", "6900 Lugano", 0},
        {"country without ISO code", "Mario Rossi", "6900 Lugano", 6},
        {"negative country index", "Mario Rossi", "6900 Lugano", -1},
        {"no place", "Mario Rossi", "", 0},
        {"place without town", "Mario Rossi", "Lugano", 3},
    };
    for (const auto& c : cases) {
        QrBillData d = Bill(kIban, "Muster AG", "Via Nassa 1", "6900 Lugano");
        d.paymentMode = 3;
        d.description = 0;
        d.debtorName = c.name;
        d.debtorStreet = "Via Cantonale 2";
        d.debtorPlace = c.place;
        d.debtorCountry = c.country;
        const QrBill bill = MakeQrBill(d);
        SCOPED_TRACE(c.what);
        ExpectWellFormed(bill);
        EXPECT_FALSE(bill.debtor);
        EXPECT_EQ(Elements(Utf8(bill.payload))[20], "");
    }
}

// As the expectations show, each control character becomes a blank and the ends are trimmed. CR LF
// inside "Muster\r\nAG" therefore gives two blanks, and a tab splits postcode from town.
TEST(QrBillPayload, ControlCharactersNeverShiftLines) {
    QrBillData d = Bill(kIban, "Muster\r\nAG", "Via\nNassa 1", "6900\tLugano\r");
    d.paymentMode = 3;
    d.description = 1;
    d.documentNumber = "01.\r\n00001A";
    d.documentDate = W("31.01.2024\xc2\x85");  // NEL, a C1 control character
    d.debtorName = W("Mario\x0bRossi\x7f");
    d.debtorStreet = "\nVia Cantonale 2";
    d.debtorPlace = "6500\r\nBellinzona";
    // Index 3 is written as IT, as element 26 shows.
    d.debtorCountry = 3;
    d.amount = "10.00\n";
    const QrBill bill = MakeQrBill(d);
    ExpectWellFormed(bill);
    const std::vector<std::string> e = Elements(Utf8(bill.payload));
    EXPECT_EQ(e[5], "Muster  AG");
    EXPECT_EQ(e[6], "Via Nassa 1");
    EXPECT_EQ(e[8], "6900");
    EXPECT_EQ(e[9], "Lugano");
    EXPECT_EQ(e[18], "10.00");
    EXPECT_EQ(e[21], "Mario Rossi");
    EXPECT_EQ(e[22], "Via Cantonale 2");
    EXPECT_EQ(e[24], "6500");
    EXPECT_EQ(e[25], "Bellinzona");
    EXPECT_EQ(e[26], "IT");
    EXPECT_EQ(e[29], "01.  00001A/31.01.2024");
}

// Every case changes one thing on a base bill that is valid, and the result must be refused with a
// reason and no payload.
TEST(QrBillCheck, InvalidBillsAreRefusedWithAReason) {
    struct Case {
        const char* what;
        // A plain function pointer, filled by lambdas without captures, which convert to it.
        void (*change)(QrBillData&);
    };
    const Case cases[] = {
        {"account of another country (valid German IBAN)",
         [](QrBillData& d) { d.account = "DE89370400440532013000"; }},
        {"account with a wrong check digit",
         [](QrBillData& d) { d.account = "CH5380005000010288664"; }},
        {"account too short", [](QrBillData& d) { d.account = "CH9300762011623852"; }},
        {"no account", [](QrBillData& d) { d.account = ""; }},
        {"QR reference on an ordinary IBAN", [](QrBillData& d) { d.account = kIban; }},
        {"QR reference with a wrong check digit",
         [](QrBillData& d) { d.reference = "012345678901234567890123456"; }},
        {"QR reference all zeros",
         [](QrBillData& d) { d.reference = "000000000000000000000000000"; }},
        {"QR reference empty (padded to zeros)", [](QrBillData& d) { d.reference = ""; }},
        {"QR reference of 28 digits",
         [](QrBillData& d) { d.reference = "2100000000031394714300090168"; }},
        {"QR reference with a letter",
         [](QrBillData& d) { d.reference = "21000000000313947143000901A"; }},
        {"creditor reference on a QR-IBAN",
         [](QrBillData& d) {
             d.paymentMode = 3;
             d.reference = "RF18539007547034";
         }},
        {"no reference on a QR-IBAN",
         [](QrBillData& d) {
             d.paymentMode = 3;
             d.description = 0;
         }},
        {"creditor reference with a wrong check digit",
         [](QrBillData& d) {
             d.account = kIban;
             d.paymentMode = 3;
             d.reference = "RF17539007547034";
         }},
        {"no reference on a QR-IBAN, described by reference",
         [](QrBillData& d) {
             d.paymentMode = 3;
             d.reference = "";
         }},
        {"debtor name outside the character set",
         [](QrBillData& d) { d.debtorName = W("\xce\x97\xce\xbb\xce\xaf\xce\xb1\xcf\x82"); }},
        {"creditor street with an emoji",
         [](QrBillData& d) { d.creditorStreet = W("Via Nassa 1 \xf0\x9f\x98\x80"); }},
        {"message outside the character set",
         [](QrBillData& d) {
             d.account = kIban;
             d.paymentMode = 3;
             d.description = 0;
             d.documentNumber = W("01.00001A \xe2\x80\xa6");  // ellipsis
         }},
        {"amount zero", [](QrBillData& d) { d.amount = "0.00"; }},
        {"amount negative", [](QrBillData& d) { d.amount = "-5.00"; }},
        {"amount too large", [](QrBillData& d) { d.amount = "1000000000.00"; }},
        {"amount with three decimals", [](QrBillData& d) { d.amount = "1.005"; }},
        {"amount with a comma", [](QrBillData& d) { d.amount = "12,50"; }},
        {"amount not a number", [](QrBillData& d) { d.amount = "abc"; }},
        {"US dollars", [](QrBillData& d) { d.currency = 2; }},
        {"creditor without name", [](QrBillData& d) { d.creditorName = " \r\n"; }},
        {"creditor without place", [](QrBillData& d) { d.creditorPlace = ""; }},
        {"creditor place without town", [](QrBillData& d) { d.creditorPlace = "Lugano"; }},
        {"creditor town too long",
         [](QrBillData& d) { d.creditorPlace = "6900 " + wxString('x', 36); }},
        {"debtor name too long", [](QrBillData& d) { d.debtorName = wxString('x', 71); }},
        {"message too long",
         [](QrBillData& d) {
             d.account = kIban;
             d.paymentMode = 3;
             d.description = 0;
             d.documentNumber = wxString('x', 141);
         }},
    };
    for (const Case& c : cases) {
        QrBillData d = Bill(kQrIban, "Muster AG", "Via Nassa 1", "6900 Lugano");
        d.amount = "100.00";
        d.paymentMode = 2;
        d.description = 2;
        d.reference = "210000000003139471430009017";
        d.debtorName = "Mario Rossi";
        d.debtorPlace = "6500 Bellinzona";
        // A fatal assertion in a TEST body ends the whole test, so a broken base bill stops every
        // case.
        ASSERT_TRUE(MakeQrBill(d).valid) << "the base bill must be valid";
        c.change(d);
        const QrBill bill = MakeQrBill(d);
        EXPECT_FALSE(bill.valid) << c.what;
        EXPECT_FALSE(bill.error.empty()) << c.what;
        EXPECT_TRUE(bill.payload.empty()) << c.what;
    }
}

// The errors are compared as exact Italian texts, so a change of wording breaks this test.
TEST(QrBillCheck, ReasonsNameTheFault) {
    QrBillData d = Bill(kIban, "Muster AG", "", "6900 Lugano");
    d.paymentMode = 2;
    d.reference = "210000000003139471430009017";
    EXPECT_EQ(MakeQrBill(d).error,
              wxString(L"Il riferimento QR si può usare solo con un conto QR-IBAN."));
    d.account = kQrIban;
    d.currency = 2;
    EXPECT_EQ(MakeQrBill(d).error,
              wxString(L"La QR-fattura ammette solo importi in franchi (CHF) o euro (EUR)."));
}

// A document on a QR-IBAN is told that it needs a QR reference, whatever its payment mode and
// however the layout describes the payment; never that a creditor reference is not valid.
TEST(QrBillCheck, QrIbanWithoutQrReferenceSaysAQrReferenceIsNeeded) {
    // A blank-only reference counts as missing. An RF reference gets its own message, and under
    // description 1 even a valid QR reference does not satisfy a QR-IBAN.
    const wxString missing =
        L"Manca il riferimento QR: un conto QR-IBAN richiede un riferimento QR.";
    struct {
        int mode, description;
        const char* reference;
        wxString error;
    } cases[] = {
        {3, 2, "", missing},
        {3, 0, "", missing},
        {2, 2, "", missing},
        {2, 0, "  ", missing},
        {3, 2, "RF18 5390 0754 7034",
         L"Un conto QR-IBAN richiede un riferimento QR, non un riferimento creditore (RF)."},
        {3, 1, "210000000003139471430009017", L"Un conto QR-IBAN richiede un riferimento QR."},
    };
    for (const auto& c : cases) {
        QrBillData d = Bill(kQrIban, "Muster AG", "Via Nassa 1", "6900 Lugano");
        d.paymentMode = c.mode;
        d.description = c.description;
        d.reference = c.reference;
        d.documentNumber = "01.00001A";
        const QrBill bill = MakeQrBill(d);
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.description) + " '" +
                     c.reference + "'");
        EXPECT_FALSE(bill.valid);
        EXPECT_EQ(bill.error, c.error);
    }
    // On an ordinary IBAN, a document of payment mode 2 without reference hears the same cause.
    QrBillData d = Bill(kIban, "Muster AG", "Via Nassa 1", "6900 Lugano");
    d.paymentMode = 2;
    EXPECT_EQ(MakeQrBill(d).error, wxString(L"Manca il riferimento QR del documento."));
}

// A row counts as valid only when the table says so and the account is Swiss or Liechtenstein; for
// those, the QR-IBAN flag must match the computed column.
TEST(QrBillCheck, IbansOfTheCheckDigitTable) {
    kobtest::CsvTable t("iban_qr_iban.csv");
    for (size_t i = 0; i < t.size(); ++i) {
        const wxString iban = t.Get(i, "iban");
        // Stripping and upper-casing serve only the country test; the raw value goes to the check,
        // so the check itself must cope with any blanks or lower case in the table.
        const wxString upper = iban.Strip(wxString::both).Upper();
        const bool swiss = upper.StartsWith("CH") || upper.StartsWith("LI");
        const bool expected = swiss && t.Get(i, "expected_by_source").StartsWith("valid");
        bool qrIban = false;
        EXPECT_EQ(QrBillIbanCheck(iban, &qrIban), expected)
            << iban << " " << t.Get(i, "expected_by_source");
        if (expected) {
            EXPECT_EQ(qrIban, t.Get(i, "computed_is_qr_iban_iid_30000_31999") == "yes") << iban;
        }
    }
    // Guards against an empty or truncated table passing trivially.
    EXPECT_GT(t.size(), 100u);
}

TEST(QrBillCheck, QrReferencesOfTheCheckDigitTable) {
    kobtest::CsvTable t("esr_qr_reference.csv");
    int valid = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        wxString ref = t.Get(i, "reference");
        ref.Replace(" ", "");
        // Pad with fromRight false adds the zeros on the left, so a short reference keeps its
        // digits at the end.
        if (ref.length() < 27) ref.Pad(27 - ref.length(), '0', false);  // short ESR references
        const wxString source = t.Get(i, "expected_by_source");
        // A row whose source states nothing is taken as valid only when the recursive mod 10
        // column reports a match.
        const bool expected =
            source == "valid" || (source == "(not stated)" &&
                                  t.Get(i, "computed_mod10_recursive").StartsWith("mod10-ok"));
        EXPECT_EQ(QrReferenceCheck(ref), expected) << t.Get(i, "reference") << " " << source;
        // The bool adds 0 or 1; at least six valid rows must have been checked.
        valid += expected;
    }
    EXPECT_GT(valid, 5);
}

TEST(QrBillCheck, CreditorReferencesOfTheCheckDigitTable) {
    kobtest::CsvTable t("creditor_reference_rf.csv");
    int checked = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const wxString expected = t.Get(i, "expected_by_source");
        // Only rows marked valid or invalid are checked.
        if (expected != "valid" && expected != "invalid") continue;  // generation cases
        EXPECT_EQ(CreditorReferenceCheck(t.Get(i, "reference")), expected == "valid")
            << t.Get(i, "reference");
        ++checked;
    }
    EXPECT_GT(checked, 60);
}

}  // namespace

// QrBillCleanText turns typographic quotes and dashes into plain ones. The last case passes
// through unchanged, and every cleaned text must pass the character-set check.
TEST(QrBillCharset, TypographicQuotesAndDashesBecomePlain) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Osteria L\xe2\x80\x99"
         "Abbaye \xe2\x80\x93 Vini",
         "Osteria L'Abbaye - Vini"},
        {"\xe2\x80\x98Il Sole\xe2\x80\x99", "'Il Sole'"},
        {"\xe2\x80\x9cLa Posta\xe2\x80\x9d \xe2\x80\x9e"
         "Bern\xe2\x80\x9f",
         "\"La Posta\" \"Bern\""},
        {"Rossi \xe2\x80\x94 Bianchi \xe2\x80\x90 Verdi \xe2\x88\x92 1",
         "Rossi - Bianchi - Verdi - 1"},
        {"\xc2\xab"
         "Caff\xc3\xa8\xc2\xbb Z\xc3\xbcrich",
         "\xc2\xab"
         "Caff\xc3\xa8\xc2\xbb Z\xc3\xbcrich"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(QrBillCleanText(W(c.in))), c.out) << c.in;
        EXPECT_TRUE(QrBillCharsetOk(QrBillCleanText(W(c.in)), nullptr)) << c.in;
    }
    // MakeQrBill cleans the debtor name both in the payload and in bill.debtorName, while accented
    // letters are kept.
    QrBillData d = Bill(kIban, "Muster AG", "Via Nassa 1", "6900 Lugano");
    d.paymentMode = 3;
    d.description = 0;
    d.documentNumber = "01.00001A";
    d.debtorName =
        W("Osteria L\xe2\x80\x99"
          "Abbaye \xe2\x80\x93 Vini");
    d.debtorStreet = W("Route de Gen\xc3\xa8ve 12");
    d.debtorPlace = W("1201 Gen\xc3\xa8ve");
    const QrBill bill = MakeQrBill(d);
    ASSERT_TRUE(bill.valid) << bill.error;
    const std::vector<std::string> e = Elements(Utf8(bill.payload));
    EXPECT_EQ(e[21], "Osteria L'Abbaye - Vini");
    EXPECT_EQ(e[25], "Gen\xc3\xa8ve");
    EXPECT_EQ(Utf8(bill.debtorName), "Osteria L'Abbaye - Vini");
    EXPECT_EQ(Utf8(bill.debtorPlace), "1201 Gen\xc3\xa8ve");
}

// QrBillCharsetOk reports an offending character through its second argument, whose code is
// checked here; other callers pass nullptr.
TEST(QrBillCharset, TheSetAndWhatLiesOutside) {
    struct {
        const char* text;
        bool ok;
        unsigned bad;
    } cases[] = {
        {"Muster AG ~ {1} @ 100%", true, 0},
        {"\xc3\x80\xc3\xbf \xc2\xa0\xc2\xa3", true, 0},  // Latin-1 letters, no-break space
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba \xc5\xbf",
         true, 0},                                                   // Latin Extended-A
        {"\xc8\x98\xc8\x99\xc8\x9a\xc8\x9b \xe2\x82\xac", true, 0},  // comma below, euro
        {"\xc8\x9c", false, 0x21c},                                  // next to the Romanian letters
        {"Caf\xc3\xa9 \xe2\x80\xa6", false, 0x2026},                 // ellipsis
        {"\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", false, 0x41c},  // Cyrillic
        {"\xe2\x80\x99", false, 0x2019},                                     // not cleaned first
        {"\xe5\x8c\x97\xe4\xba\xac", false, 0x5317},
    };
    for (const auto& c : cases) {
        wxUniChar bad;
        EXPECT_EQ(QrBillCharsetOk(W(c.text), &bad), c.ok) << c.text;
        if (!c.ok) EXPECT_EQ(unsigned(bad.GetValue()), c.bad) << c.text;
    }
    QrBillData d = Bill(kIban, "Muster AG", "Via Nassa 1", "6900 Lugano");
    d.paymentMode = 3;
    d.description = 0;
    d.debtorName = W("\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0 SA");
    d.debtorPlace = "6900 Lugano";
    const QrBill bill = MakeQrBill(d);
    EXPECT_FALSE(bill.valid);
    // The error names the field, shows the character in guillemets and gives its code as U+ with
    // four upper-case hex digits.
    EXPECT_EQ(Utf8(bill.error),
              "Il nome del pagatore contiene un carattere che la QR-fattura non ammette: "
              "\xc2\xab\xd0\x9c\xc2\xbb (U+041C).");
}

// An ordinary IBAN without reference under a layout that describes the payment by reference
// goes without reference (NON), the document number as its message; a QR-IBAN cannot.
TEST(QrBillPayload, NoReferenceOnAnOrdinaryIbanGivesNon) {
    struct {
        const char* account;
        int mode;
        const char* reference;
        bool valid;
        const char* type;
    } cases[] = {
        {kIban, 3, "", true, "NON"},
        {kIban, 3, "  ", true, "NON"},
        {"LI21 0881 0000 2324 013A A", 3, "", true, "NON"},
        {kIban, 3, "RF18 5390 0754 7034", true, "SCOR"},
        {kQrIban, 3, "", false, ""},
        {kQrIban, 2, "", false, ""},
        {kIban, 2, "210000000003139471430009017", false, ""},
    };
    for (const auto& c : cases) {
        QrBillData d = Bill(c.account, "Muster AG", "Via Nassa 1", "6900 Lugano");
        d.paymentMode = c.mode;
        d.description = 2;
        d.reference = c.reference;
        d.documentNumber = "01.00001A";
        d.documentDate = "31.01.2024";
        const QrBill bill = MakeQrBill(d);
        SCOPED_TRACE(std::string(c.account) + " " + c.reference);
        EXPECT_EQ(bill.valid, c.valid) << bill.error;
        // A refused bill has no payload to check.
        if (!c.valid) continue;
        EXPECT_EQ(Utf8(bill.referenceType), c.type);
        const std::vector<std::string> e = Elements(Utf8(bill.payload));
        EXPECT_EQ(e[27], c.type);
        if (std::string(c.type) == "NON") {
            EXPECT_EQ(e[28], "");
            EXPECT_EQ(e[29], "01.00001A");
            EXPECT_EQ(Utf8(QrBillReferenceHeading(bill)), "Informazioni supplementari");
        }
    }
}

// Printed amounts group thousands with blanks and always show two decimals; an empty amount prints
// as empty.
TEST(QrBillPayload, PrintedAmountGroupsThousandsWithBlanks) {
    struct {
        const char* amount;
        const char* printed;
    } cases[] = {
        {"123949.75", "123 949.75"},
        {"1949.75", "1 949.75"},
        {"999.00", "999.00"},
        {"1000", "1 000.00"},
        {"0.05", "0.05"},
        {"999999999.99", "999 999 999.99"},
        {"12345678.9", "12 345 678.90"},
        {"", ""},
    };
    for (const auto& c : cases) {
        QrBillData d = Bill(kIban, "Muster AG", "Via Nassa 1", "6900 Lugano");
        d.paymentMode = 3;
        d.description = 0;
        d.amount = c.amount;
        const QrBill bill = MakeQrBill(d);
        ASSERT_TRUE(bill.valid) << c.amount << ": " << bill.error;
        EXPECT_EQ(Utf8(QrBillAmountText(bill)), c.printed) << c.amount;
    }
}
