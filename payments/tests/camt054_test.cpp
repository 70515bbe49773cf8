// camt.054 notifications: the sample files of banks and libraries read (and the wrong ones
// refused cleanly), notifications of both message versions, refusals of DOCTYPE, oversized and
// too deeply nested files, hostile files read or refused in bounded time, files without IBAN or
// without entries named, namespace prefixes and BookgDt/DtTm;
// matching of credits by reference and document key and of debits by the pain.001 key, with
// hostile or malformed references that never reach SQL; entries that must not be booked; and
// the booking of each line in one transaction with its registration, ACCONTO and PAGATO.
#include "camt054.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wx/xml/xml.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bankfiles_fixture.h"
#include "listtext.h"
#include "pain001.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testrun.h"

namespace {

using bankfix::Doc;
using bankfix::Exec;
using bankfix::h;
using bankfix::Insert;
using bankfix::Scalar;

const char* const kNotified = "CH160077401231234567";  // own account 2
const wxString kOwnVat = L"CHE123456789";

std::string Sample(const std::string& name) { return kobtest::TestDataDir() + "/camt054/" + name; }

// The bytes of a sample file.
std::string SampleBytes(const std::string& name) {
    std::ifstream in(Sample(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// --- Notifications built for a test ----------------------------------------------------------

struct Tx {
    std::string amount = "100.00";
    std::string ccy = "CHF";
    std::string bankRef;
    std::string instrId;
    std::string endToEndId;
    std::string ref;
    std::string ustrd;
};

struct Entry {
    std::string indicator = "CRDT";
    std::string date = "<Dt>2024-03-05</Dt>";
    std::string status = "BOOK";
    std::string ntryRef;
    std::string reversal;
    std::vector<Tx> txs;
};

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else {
            out += c;
        }
    }
    return out;
}

// A notification of the account iban with the entries; p is the namespace prefix of every
// element ("" for none).
std::string Camt(const std::string& iban, const std::vector<Entry>& entries,
                 const std::string& p = "") {
    auto el = [&p](const std::string& name, const std::string& content) {
        return "<" + p + name + ">" + content + "</" + p + name + ">";
    };
    std::string body;
    for (const Entry& e : entries) {
        std::string txs;
        for (const Tx& t : e.txs) {
            std::string refs;
            if (!t.bankRef.empty()) refs += el("AcctSvcrRef", Escape(t.bankRef));
            if (!t.instrId.empty()) refs += el("InstrId", Escape(t.instrId));
            if (!t.endToEndId.empty()) refs += el("EndToEndId", Escape(t.endToEndId));
            std::string rmt;
            if (!t.ustrd.empty()) rmt += el("Ustrd", Escape(t.ustrd));
            if (!t.ref.empty()) rmt += el("Strd", el("CdtrRefInf", el("Ref", Escape(t.ref))));
            txs += el("TxDtls", el("Refs", refs) + "<" + p + "Amt Ccy=\"" + t.ccy + "\">" +
                                    t.amount + "</" + p + "Amt>" + el("RmtInf", rmt));
        }
        std::string date = e.date;
        if (!p.empty()) {
            for (const char* tag : {"Dt>", "DtTm>"}) {
                for (size_t at = date.find(tag); at != std::string::npos;
                     at = date.find(tag, at + p.size() + 1)) {
                    date.insert(at, p);
                }
            }
        }
        body +=
            el("Ntry",
               (e.ntryRef.empty() ? "" : el("NtryRef", e.ntryRef)) + el("CdtDbtInd", e.indicator) +
                   (e.reversal.empty() ? "" : el("RvslInd", e.reversal)) + el("Sts", e.status) +
                   (date.empty() ? "" : el("BookgDt", date)) + el("NtryDtls", txs));
    }
    const std::string ns = p.empty() ? "" : ":" + p.substr(0, p.size() - 1);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + p + "Document xmlns" + ns +
           "=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.04\">" +
           el("BkToCstmrDbtCdtNtfctn",
              el("Ntfctn", el("Acct", el("Id", el("IBAN", iban))) + body)) +
           "</" + p + "Document>";
}

std::vector<CamtLine> Lines(const std::string& xml) {
    CamtFile file = ParseCamt054(xml);
    EXPECT_EQ(file.status, CamtFile::Read) << file.message;
    return file.lines;
}

// One credit of amount with reference ref (or message ustrd) to the notified account.
CamtLine Credit(const std::string& ref, const std::string& ustrd = "",
                const std::string& amount = "100.00", const std::string& ntryRef = "") {
    Entry e;
    e.ntryRef = ntryRef;
    Tx t;
    t.amount = amount;
    t.ref = ref;
    t.ustrd = ustrd;
    t.bankRef = "REF-" + ref + ustrd;
    if (t.bankRef.size() > 50) t.bankRef = "REF-LONG";
    e.txs = {t};
    std::vector<CamtLine> lines = Lines(Camt(kNotified, {e}));
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? CamtLine() : lines[0];
}

// One debit with the two identifications.
CamtLine Debit(const std::string& instrId, const std::string& endToEndId,
               const std::string& amount = "100.00", const char* iban = kNotified) {
    Entry e;
    e.indicator = "DBIT";
    Tx t;
    t.amount = amount;
    t.instrId = instrId;
    t.endToEndId = endToEndId;
    t.bankRef = "BANK-" + instrId;
    e.txs = {t};
    std::vector<CamtLine> lines = Lines(Camt(iban, {e}));
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? CamtLine() : lines[0];
}

// The text of the first element of that name below node, depth first.
wxString FirstText(const wxXmlNode* node, const char* name) {
    for (const wxXmlNode* n = node ? node->GetChildren() : nullptr; n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE) continue;
        if (n->GetName() == name) return n->GetNodeContent();
        const wxString below = FirstText(n, name);
        if (!below.empty()) return below;
    }
    return wxString();
}

CamtLine Matched(CamtLine line) {
    MatchCamtLine(h(), &line);
    return line;
}

class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        char name[] = "/tmp/camtXXXXXX";
        const int fd = ::mkstemp(name);
        m_path = name;
        if (fd >= 0) {
            ssize_t done = ::write(fd, bytes.data(), bytes.size());
            (void)done;
            ::close(fd);
        }
    }
    ~TempFile() { ::unlink(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// --- Reading ---------------------------------------------------------------------------------

TEST(CamtRead, TheSampleFilesAreReadOrRefusedCleanly) {
    struct Case {
        const char* file;
        CamtFile::Status status;
        size_t lines;
    };
    const Case cases[] = {
        {"dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml", CamtFile::Read, 1},
        {"dvbern_v00104_camt_054_Beispiel_SammelbuchungEs.xml", CamtFile::Read, 2},
        {"dvbern_v00104_camt_054_Beispiel_NoCrdtBookedNotReversed.xml", CamtFile::Read, 3},
        {"dvbern_v00104_camt.054_P_CH2909000000250094239_1111111119_0_2022030911011199_v2009.xml",
         CamtFile::Read, 1},
        {"compassion_camt.054.demo-1000.xml", CamtFile::Read, 2},
        {"dvbern_invalid_camt_054_Beispiel_NotificationMissing.xml", CamtFile::NotNotification, 0},
        {"tryton_camt.054.001.01.xml", CamtFile::NotNotification, 0},
        {"tryton_camt.054.001.02.xml", CamtFile::NoIban, 0},
        {"../camt053/dvbern_Business_Sample_camt.053.001.04.xml", CamtFile::NotNotification, 0},
    };
    for (const Case& c : cases) {
        const CamtFile f = ReadCamt054(Sample(c.file));
        EXPECT_EQ(f.status, c.status) << c.file;
        EXPECT_EQ(f.lines.size(), c.lines) << c.file;
        EXPECT_EQ(f.message.empty(), c.status == CamtFile::Read) << c.file;
    }
    EXPECT_EQ(ReadCamt054(Sample("tryton_camt.054.001.01.xml")).message,
              L"Il file xml non è una notifica camt.054!");
    // An account identified otherwise than by IBAN says so, instead of an empty list.
    EXPECT_EQ(ReadCamt054(Sample("tryton_camt.054.001.02.xml")).message,
              L"Il conto della notifica non è identificato da un IBAN: il file non viene "
              L"elaborato!");
}

TEST(CamtRead, TheSampleValuesComeOutAsTheBanksWroteThem) {
    const CamtFile esr = ReadCamt054(Sample("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml"));
    ASSERT_EQ(esr.lines.size(), 1u);
    const CamtLine& l = esr.lines[0];
    EXPECT_EQ(l.amount, 394975);
    EXPECT_EQ(l.creditorReference, "210000000003139471430009017");
    EXPECT_EQ(l.kind, CamtKind::Credit);
    EXPECT_EQ(l.account, kNotified);
    EXPECT_EQ(l.accountReference, "010391391");
    EXPECT_EQ(l.bookingDate, "2015-01-07");
    EXPECT_EQ(l.currency, "CHF");
    EXPECT_EQ(l.status, "BOOK");
    EXPECT_EQ(l.endToEndId, "ENDTOENDID-001");
    EXPECT_EQ(CamtTypeCode(l.kind), "0");
    EXPECT_EQ(CamtCurrencyCode(l.currency), "");
    EXPECT_EQ(TextOfCents(l.amount), "3949.75");
    EXPECT_EQ(CamtDisplayDate(l.bookingDate), "07.01.2015");

    const CamtFile batch =
        ReadCamt054(Sample("dvbern_v00104_camt_054_Beispiel_SammelbuchungEs.xml"));
    ASSERT_EQ(batch.lines.size(), 2u);
    EXPECT_EQ(batch.lines[0].amount, 11100);
    EXPECT_EQ(batch.lines[1].amount, 200);
    EXPECT_EQ(batch.lines[0].bankReference, "170727CH00A1ABCD");
    EXPECT_EQ(batch.lines[1].bankReference, "170727CH00A2ABCD");
    EXPECT_EQ(batch.lines[0].message, "TEST MITTEILUNG");
    EXPECT_EQ(batch.lines[0].accountReference, kNotified);  // no entry reference
    const CamtSummary sum = SummarizeCamt(batch.lines);
    EXPECT_EQ(sum.creditChf, 11300);
    EXPECT_EQ(CamtSummaryText(sum),
              "Numero transazioni [2] da elaborare [2] Accredito in Franchi [113.00] ");

    const CamtFile other =
        ReadCamt054(Sample("dvbern_v00104_camt_054_Beispiel_NoCrdtBookedNotReversed.xml"));
    ASSERT_EQ(other.lines.size(), 3u);
    EXPECT_TRUE(other.lines[0].reversal);
    EXPECT_EQ(other.lines[1].status, "PDNG");
    EXPECT_EQ(other.lines[1].bookingDate, "");
    EXPECT_EQ(CamtDisplayDate(other.lines[1].bookingDate), "..");
    EXPECT_EQ(other.lines[2].kind, CamtKind::Debit);

    const CamtFile post = ReadCamt054(Sample(
        "dvbern_v00104_camt.054_P_CH2909000000250094239_1111111119_0_2022030911011199_v2009.xml"));
    ASSERT_EQ(post.lines.size(), 1u);
    EXPECT_EQ(post.lines[0].amount, 50105);
    EXPECT_EQ(post.lines[0].message, "Muster");
    EXPECT_EQ(post.lines[0].bankReference, "2000000000000000");

    const CamtFile demo = ReadCamt054(Sample("compassion_camt.054.demo-1000.xml"));
    ASSERT_EQ(demo.lines.size(), 2u);
    EXPECT_EQ(demo.lines[0].amount + demo.lines[1].amount, 100000);
}

TEST(CamtRead, DoctypesAndOversizedFilesAreRefused) {
    const std::string valid =
        Camt(kNotified, {Entry{"CRDT", "<Dt>2024-03-05</Dt>", "BOOK", "", "", {Tx{}}}});
    const std::string doctype =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lol [<!ENTITY a \"aaaaaaaa\">]>\n"
        "<Document><BkToCstmrDbtCdtNtfctn/></Document>";
    TempFile doctypeFile(doctype);
    CamtFile f = ReadCamt054(doctypeFile.Path());
    EXPECT_EQ(f.status, CamtFile::Doctype);
    EXPECT_EQ(f.message, L"Il file xml contiene una dichiarazione DOCTYPE e non viene elaborato!");
    EXPECT_EQ(ParseCamt054("<?xml version=\"1.0\"?><!doctype Document><Document/>").status,
              CamtFile::Doctype);

    TempFile validFile(valid);
    EXPECT_EQ(kCamtMaxFileSize, 20u * 1024u * 1024u);
    EXPECT_EQ(ReadCamt054(validFile.Path()).lines.size(), 1u);
    f = ReadCamt054(validFile.Path(), valid.size() - 1);
    EXPECT_EQ(f.status, CamtFile::TooLarge);
    EXPECT_EQ(f.message, L"Il file xml è troppo grande per essere elaborato!");
    EXPECT_TRUE(f.lines.empty());
    EXPECT_EQ(ReadCamt054(validFile.Path(), valid.size()).status, CamtFile::Read);

    f = ReadCamt054("/tmp/nessun-file-camt.xml");
    EXPECT_EQ(f.status, CamtFile::OpenFailed);
    EXPECT_EQ(f.message, L"Errore apertura file xml!");
    EXPECT_EQ(ReadCamt054("/tmp").status, CamtFile::OpenFailed);
    EXPECT_EQ(ParseCamt054("<Document><BkToCstmrDbtCdtNtfctn>").status, CamtFile::OpenFailed);
}

// The characters of a UTF-8 text.
std::vector<wchar_t> Chars(const std::string& utf8) {
    const wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    return std::vector<wchar_t>(text.wc_str(), text.wc_str() + text.length());
}

// The text in UTF-16, little or big endian, with its byte-order mark (characters below 65536).
std::string Utf16(const std::string& utf8, bool big) {
    std::string out = big ? "\xfe\xff" : "\xff\xfe";
    for (wchar_t c : Chars(utf8)) {
        const char hi = static_cast<char>((c >> 8) & 0xff), lo = static_cast<char>(c & 0xff);
        out += big ? hi : lo;
        out += big ? lo : hi;
    }
    return out;
}

// The text in ISO-8859-1 (every character below 256).
std::string Latin1(const std::string& utf8) {
    std::string out;
    for (wchar_t c : Chars(utf8)) out += static_cast<char>(c);
    return out;
}

TEST(CamtRead, TheDeclaredEncodingIsHonoured) {
    Entry e;
    Tx t;
    t.ustrd = "Müller Zürich";
    t.bankRef = "Réf-1";
    e.txs = {t};
    const std::string utf8 = Camt(kNotified, {e});
    auto declared = [&utf8](const std::string& encoding) {
        std::string xml = utf8;
        xml.replace(xml.find("UTF-8"), 5, encoding);
        return xml;
    };
    const std::string doctype =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE Document "
        "[<!ENTITY a \"a\">]><Document><BkToCstmrDbtCdtNtfctn/></Document>";
    struct Case {
        const char* name;
        std::string bytes;
        CamtFile::Status status;
    };
    const std::vector<Case> cases = {
        {"utf8.xml", utf8, CamtFile::Read},
        {"latin1.xml", Latin1(declared("ISO-8859-1")), CamtFile::Read},
        {"utf16le.xml", Utf16(declared("UTF-16"), false), CamtFile::Read},
        {"utf16be.xml", Utf16(declared("UTF-16"), true), CamtFile::Read},
        {"ascii.xml",
         Camt(kNotified, {Entry{"CRDT", "<Dt>2024-03-05</Dt>", "BOOK", "", "", {Tx{}}}}),
         CamtFile::Read},
        {"doctype16.xml", Utf16(doctype, false), CamtFile::Doctype},
        {"koi8.xml", declared("KOI8-R"), CamtFile::Encoding},
    };
    kobtest::TempFolder dir;
    for (const Case& c : cases) {
        const CamtFile f = ReadCamt054(dir.Write(c.name, c.bytes));
        EXPECT_EQ(f.status, c.status) << c.name << ": " << f.message;
        if (c.status != CamtFile::Read) {
            EXPECT_TRUE(f.lines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(f.lines.size(), 1u) << c.name;
        if (std::string(c.name) == "ascii.xml") continue;
        EXPECT_EQ(f.lines[0].message, L"Müller Zürich") << c.name;
        EXPECT_EQ(f.lines[0].bankReference, L"Réf-1") << c.name;
        EXPECT_EQ(f.lines[0].amount, 10000) << c.name;
    }
    // An encoding the reader does not know is named, never reported as a broken file.
    const CamtFile koi8 = ParseCamt054(declared("KOI8-R"));
    EXPECT_EQ(koi8.message,
              L"La codifica KOI8-R del file xml non è supportata: il file non viene elaborato!");
}

// A notification whose one transaction carries text at the place of marker.
std::string WithText(const std::string& marker, const std::string& text) {
    Entry e;
    e.ntryRef = "@NTRYREF@";
    Tx t;
    t.bankRef = "@ACCTSVCRREF@";
    t.instrId = "@INSTRID@";
    t.endToEndId = "@ENDTOENDID@";
    t.ref = "@REF@";
    t.ustrd = "@USTRD@";
    e.txs = {t};
    std::string xml = Camt("@IBAN@", {e});
    xml.replace(xml.find("</Ntry>"), 7, "<AddtlNtryInf>@ADDTLNTRYINF@</AddtlNtryInf></Ntry>");
    xml.replace(xml.find("<TxDtls>"), 8,
                "<TxDtls><RltdPties><Dbtr><Nm>@NM@</Nm></Dbtr></RltdPties>");
    xml.replace(xml.find("Ccy=\"CHF\""), 9, "Ccy=\"@CCY@\"");
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"@NTRYREF@", "010391391"},
        {"@ACCTSVCRREF@", "BANK-1"},
        {"@INSTRID@", "IID-1"},
        {"@ENDTOENDID@", "EID-1"},
        {"@REF@", "RF18539007547034"},
        {"@USTRD@", "Grazie"},
        {"@ADDTLNTRYINF@", "Info"},
        {"@NM@", "Pia"},
        {"@CCY@", "CHF"},
        {"@IBAN@", kNotified}};
    for (const auto& [m, value] : defaults) {
        const size_t at = xml.find(m);
        xml.replace(at, m.size(), m == marker ? text : value);
    }
    return xml;
}

std::string Repeat(const std::string& piece, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += piece;
    return out;
}

TEST(CamtRead, ATextLongerThanItsElementAllowsRefusesTheFileNamingTheElement) {
    struct Case {
        const char* marker;
        size_t bound;
        const char* element;  // the end of the path the refusal names
    };
    const Case cases[] = {
        {"@NTRYREF@", 35, "Ntfctn/Ntry/NtryRef"},
        {"@ACCTSVCRREF@", 35, "TxDtls/Refs/AcctSvcrRef"},
        {"@INSTRID@", 35, "TxDtls/Refs/InstrId"},
        {"@ENDTOENDID@", 35, "TxDtls/Refs/EndToEndId"},
        {"@REF@", 35, "RmtInf/Strd/CdtrRefInf/Ref"},
        {"@USTRD@", 140, "TxDtls/RmtInf/Ustrd"},
        {"@ADDTLNTRYINF@", 500, "Ntfctn/Ntry/AddtlNtryInf"},
        {"@NM@", 140, "TxDtls/RltdPties/Dbtr/Nm"},
        {"@IBAN@", 34, "Acct/Id/IBAN"},
        {"@CCY@", 3, "TxDtls/Amt@Ccy"},
    };
    for (const Case& c : cases) {
        // At the bound the file is read: in characters, not bytes, and blanks around the text
        // do not count.
        const std::string fits = c.bound > 3 ? Repeat("\xc3\xbc", c.bound) : "EUR";
        const CamtFile read = ParseCamt054(WithText(c.marker, "\n   " + fits + "  \n"));
        EXPECT_EQ(read.status, CamtFile::Read) << c.marker << ": " << read.message;

        for (size_t length : {c.bound + 1, size_t(1024 * 1024)}) {
            const CamtFile f = ParseCamt054(WithText(c.marker, std::string(length, 'A')));
            EXPECT_EQ(f.status, CamtFile::TooLong) << c.marker << " " << length;
            EXPECT_TRUE(f.lines.empty()) << c.marker;
            EXPECT_TRUE(f.element.EndsWith(wxString::FromUTF8(c.element))) << f.element;
            EXPECT_TRUE(f.message.Contains(f.element)) << f.message;
            EXPECT_TRUE(f.message.Contains(wxString::Format("%zu caratteri", c.bound)))
                << f.message;
        }
    }
    // Elements that hold others (and unknown ones) are not bounded by a text of their own.
    std::string xml = WithText("", "");
    xml.replace(xml.find("<Ntry>"), 6, "<Ntry><Xyz>" + std::string(100000, 'x') + "</Xyz>");
    EXPECT_EQ(ParseCamt054(xml).status, CamtFile::Read);
}

TEST(CamtRead, PrefixesDateTimesAndTheEndsOfTheWalk) {
    Entry e;
    e.date = "<DtTm> 2010-10-18T13:15:00+01:00</DtTm>";
    e.ntryRef = "010391391";
    Tx zero;
    zero.amount = "0.00";
    Tx word;
    word.amount = "cento";
    Tx good;
    good.amount = "12.5";
    good.ccy = "eur";
    Tx usd;
    usd.amount = "7";
    usd.ccy = "USD";
    e.txs = {zero, word, good, usd};
    Entry other;
    other.indicator = "XYZ";
    other.txs = {Tx{}};
    const std::string plain = Camt(kNotified, {e, other});

    for (const std::string& xml : {plain, Camt(kNotified, {e, other}, "c:")}) {
        const std::vector<CamtLine> lines = Lines(xml);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].amount, 1250);
        EXPECT_EQ(lines[0].bookingDate, "2010-10-18");
        EXPECT_EQ(lines[0].accountReference, "010391391");
        EXPECT_EQ(CamtCurrencyCode(lines[0].currency), "1");
        EXPECT_EQ(CamtCurrencyCode(lines[1].currency), "2");
        EXPECT_EQ(lines[2].kind, CamtKind::Other);
        EXPECT_EQ(CamtTypeCode(lines[2].kind), "1");
        // Other currencies and other kinds count in no sum.
        const CamtSummary s = SummarizeCamt(lines);
        EXPECT_EQ(s.creditEur, 1250);
        EXPECT_EQ(s.creditChf, 0);
        EXPECT_EQ(CamtSummaryText(s),
                  "Numero transazioni [3] da elaborare [3] Accredito in Euro [12.50] ");
    }
    EXPECT_EQ(CamtSummaryText(CamtSummary()), "");

    // Status as a code element, a transaction without amount ends its entry, a notification
    // without IBAN ends the walk.
    std::string xml = Camt(kNotified, {e});
    const std::string second =
        "<Ntfctn><Acct><Id><Othr><Id>1</Id></Othr></Id></Acct>"
        "<Ntry><CdtDbtInd>CRDT</CdtDbtInd><NtryDtls><TxDtls>"
        "<Amt Ccy=\"CHF\">5</Amt></TxDtls></NtryDtls></Ntry></Ntfctn>";
    xml.insert(xml.find("</BkToCstmrDbtCdtNtfctn>"), second);
    xml.replace(xml.find("<Sts>BOOK</Sts>"), 15, "<Sts><Cd>BOOK</Cd></Sts>");
    xml.replace(xml.find("<TxDtls>"), 8, "<TxDtls><Refs/></TxDtls><TxDtls>");
    const CamtFile none = ParseCamt054(xml);
    EXPECT_EQ(none.status, CamtFile::NoIban);
    EXPECT_TRUE(none.lines.empty());
    xml.replace(xml.find("<TxDtls><Refs/></TxDtls>"), 24, "");
    const std::vector<CamtLine> after = Lines(xml);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].status, "BOOK");
}

bool ValidatesAgainst(const std::string& file, const std::string& schema) {
    const kobtest::RunResult r = kobtest::RunProgram(
        {"xmllint", "--noout", "--schema", kobtest::TestDataDir() + "/xsd/" + schema, file});
    return r.started && r.status == 0;
}

// Both message versions the Swiss banks send: the 2009 one (camt.054.001.04, the samples) and
// the 2019 one (camt.054.001.08, written here as a bank sends it), each valid against its
// schema and read with the same values.
TEST(CamtRead, NotificationsOfBothVersionsAreRead) {
    const std::string v04 = Sample("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml");
    ASSERT_TRUE(ValidatesAgainst(v04, "camt.054.001.04.xsd"));
    const std::string v08Text = R"(<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.054.001.08">
	<BkToCstmrDbtCdtNtfctn>
		<GrpHdr>
			<MsgId>MSG-2026-11-30-1</MsgId>
			<CreDtTm>2026-11-30T18:00:00</CreDtTm>
		</GrpHdr>
		<Ntfctn>
			<Id>NTF-1</Id>
			<CreDtTm>2026-11-30T18:00:00</CreDtTm>
			<Acct>
				<Id>
					<IBAN>CH160077401231234567</IBAN>
				</Id>
			</Acct>
			<Ntry>
				<NtryRef>010391391</NtryRef>
				<Amt Ccy="CHF">3949.75</Amt>
				<CdtDbtInd>CRDT</CdtDbtInd>
				<Sts>
					<Cd>BOOK</Cd>
				</Sts>
				<BookgDt>
					<Dt>2026-11-30</Dt>
				</BookgDt>
				<ValDt>
					<Dt>2026-11-30</Dt>
				</ValDt>
				<AcctSvcrRef>261130CH0001</AcctSvcrRef>
				<BkTxCd>
					<Domn>
						<Cd>PMNT</Cd>
						<Fmly>
							<Cd>RCDT</Cd>
							<SubFmlyCd>VCOM</SubFmlyCd>
						</Fmly>
					</Domn>
				</BkTxCd>
				<NtryDtls>
					<TxDtls>
						<Refs>
							<AcctSvcrRef>261130CH0001TX</AcctSvcrRef>
							<EndToEndId>ENDTOENDID-001</EndToEndId>
						</Refs>
						<Amt Ccy="CHF">3949.75</Amt>
						<CdtDbtInd>CRDT</CdtDbtInd>
						<RmtInf>
							<Strd>
								<CdtrRefInf>
									<Tp>
										<CdOrPrtry>
											<Prtry>QRR</Prtry>
										</CdOrPrtry>
									</Tp>
									<Ref>210000000003139471430009017</Ref>
								</CdtrRefInf>
							</Strd>
						</RmtInf>
					</TxDtls>
				</NtryDtls>
			</Ntry>
		</Ntfctn>
	</BkToCstmrDbtCdtNtfctn>
</Document>)";
    kobtest::TempFolder dir;
    const std::string v08 = dir.Write("camt054_v08.xml", v08Text);
    ASSERT_TRUE(ValidatesAgainst(v08, "camt.054.001.08.xsd"));

    const CamtFile older = ReadCamt054(v04);
    const CamtFile newer = ReadCamt054(v08);
    ASSERT_EQ(older.status, CamtFile::Read);
    ASSERT_EQ(newer.status, CamtFile::Read) << newer.message;
    ASSERT_EQ(older.lines.size(), 1u);
    ASSERT_EQ(newer.lines.size(), 1u);
    // The same payment in the newer version reads as in the older one (whose values the test
    // of the sample values checks).
    const CamtLine& o = older.lines[0];
    const CamtLine& n = newer.lines[0];
    EXPECT_EQ(n.amount, o.amount);
    EXPECT_EQ(n.kind, o.kind);
    EXPECT_EQ(n.account, o.account);
    EXPECT_EQ(n.accountReference, o.accountReference);
    EXPECT_EQ(n.creditorReference, o.creditorReference);
    EXPECT_EQ(n.currency + n.status + n.endToEndId, o.currency + o.status + o.endToEndId);
    EXPECT_EQ(n.bookingDate, "2026-11-30");
    EXPECT_EQ(n.bankReference, "261130CH0001TX");
}

// The envelope of supplementary data may hold any XML of the bank's own: its texts are bounded by
// the size of the file, not by the bounds of their namesakes in the notification, which still
// hold everywhere else.
TEST(CamtRead, TextsInTheEnvelopeOfSupplementaryDataAreBoundedByTheFileAlone) {
    const std::string sample = SampleBytes("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml");
    auto inserted = [&sample](const std::string& before, const std::string& text) {
        std::string xml = sample;
        xml.insert(xml.find(before), text);
        return xml;
    };
    const std::string code(100, 'C');
    kobtest::TempFolder dir;
    const std::string envelope =
        dir.Write("envelope.xml",
                  inserted("</TxDtls>", "<SplmtryData><PlcAndNm>Bank</PlcAndNm><Envlp><Dtls><Cd>" +
                                            code + "</Cd><Ref>" + std::string(1000, 'R') +
                                            "</Ref><Ustrd>" + std::string(100000, 'u') +
                                            "</Ustrd></Dtls></Envlp>"
                                            "</SplmtryData>"));
    ASSERT_TRUE(ValidatesAgainst(envelope, "camt.054.001.04.xsd"));
    const CamtFile read = ReadCamt054(envelope);
    ASSERT_EQ(read.status, CamtFile::Read) << read.message;
    ASSERT_EQ(read.lines.size(), 1u);
    // The values come from the transaction, never from the envelope's namesakes.
    EXPECT_EQ(read.lines[0].amount, 394975);
    EXPECT_EQ(read.lines[0].creditorReference, "210000000003139471430009017");
    EXPECT_TRUE(read.lines[0].message.empty());

    // The same code outside the envelope is refused by its element's bound.
    std::string outside = sample;
    outside.replace(outside.find("<Cd>PMNT</Cd>"), 13, "<Cd>" + code + "</Cd>");
    const CamtFile refused = ParseCamt054(outside);
    EXPECT_EQ(refused.status, CamtFile::TooLong);
    EXPECT_TRUE(refused.element.EndsWith(L"BkTxCd/Domn/Cd")) << refused.element;
}

static double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Files made to hurt the reader: each is refused or read within a loose bound (the reader is
// linear; the bound only catches a return of quadratic or recursive reading), and a deep one
// never reaches a tree whose freeing would overflow the stack.
TEST(CamtRead, HostileFilesAreRefusedOrReadInBoundedTime) {
    Entry entry;
    Tx tx;
    tx.ustrd = "@USTRD@";
    entry.txs = {tx};
    const std::string valid = Camt(kNotified, {entry});
    auto around = [&valid](const std::string& marker, const std::string& with) {
        std::string xml = valid;
        xml.replace(xml.find(marker), marker.size(), with);
        return xml;
    };
    const std::string open = "<Ntfctn>";
    std::string deep = "<?xml version=\"1.0\"?><Document><BkToCstmrDbtCdtNtfctn>";
    for (int i = 0; i < 150000; ++i) deep += "<a>";
    for (int i = 0; i < 150000; ++i) deep += "</a>";
    deep += "</BkToCstmrDbtCdtNtfctn></Document>";
    std::string deepKept = valid;
    {
        std::string nest, close;
        for (int i = 0; i < 150000; ++i) {
            nest += "<Ntry>";
            close += "</Ntry>";
        }
        deepKept.insert(deepKept.find("</Ntfctn>"), nest + close);
    }
    const std::string bigText(5 * 1024 * 1024, 'x');
    std::string manySmall;
    while (manySmall.size() < 19 * 1024 * 1024) manySmall += "<AddtlNtfctnInf>y</AddtlNtfctnInf>";
    std::string tiny;  // the most elements a file within the size limit can hold
    tiny.reserve(kCamtMaxFileSize);
    while (tiny.size() + 4 + valid.size() < kCamtMaxFileSize) tiny += "<a/>";

    struct Case {
        const char* name;
        std::string bytes;
        CamtFile::Status status;
        size_t messageLength;  // the line's unstructured message, when read
    };
    const std::vector<Case> cases = {
        {"deep.xml", deep, CamtFile::TooDeep, 0},
        {"deep_entries.xml", deepKept, CamtFile::TooDeep, 0},
        {"text_kept.xml", around("@USTRD@", bigText), CamtFile::TooLong, 0},
        {"text_passed.xml", around(open, open + "<AddtlNtfctnInf>" + bigText + "</AddtlNtfctnInf>"),
         CamtFile::TooLong, 0},
        {"comment.xml", around(open, open + "<!--" + std::string(19 * 1024 * 1024, 'c') + "-->"),
         CamtFile::Read, 7},
        {"many_elements.xml", around(open, open + manySmall), CamtFile::Read, 7},
        {"tiny_elements.xml", around(open, open + tiny), CamtFile::Read, 7},
    };
    kobtest::TempFolder dir;
    for (const Case& c : cases) {
        ASSERT_LE(c.bytes.size(), kCamtMaxFileSize) << c.name;
        const std::string file = dir.Write(c.name, c.bytes);
        // The processor time of this process, not the clock on the wall: a busy machine (the
        // other test programs run beside this one) stretches the one, not the other.
        const double start = ProcessSeconds();
        const CamtFile f = ReadCamt054(file);
        const double seconds = ProcessSeconds() - start;
        EXPECT_LT(seconds, 30.0) << c.name;
        EXPECT_EQ(f.status, c.status) << c.name << ": " << f.message;
        if (c.status == CamtFile::Read) {
            ASSERT_EQ(f.lines.size(), 1u) << c.name;
            EXPECT_EQ(f.lines[0].message.length(), c.messageLength) << c.name;
            EXPECT_EQ(f.lines[0].amount, 10000) << c.name;
        } else if (c.status == CamtFile::TooDeep) {
            EXPECT_TRUE(f.lines.empty()) << c.name;
            EXPECT_EQ(f.message,
                      L"Il file xml ha una struttura troppo profonda per una notifica "
                      L"camt.054 e non viene elaborato!");
        } else {
            EXPECT_TRUE(f.lines.empty()) << c.name;
            EXPECT_FALSE(f.element.empty()) << c.name;
        }
    }
    // The refusals that were there stay: a DOCTYPE inside a hostile file, and the size limit.
    EXPECT_EQ(ParseCamt054("<!DOCTYPE x>" + deep).status, CamtFile::Doctype);
    EXPECT_EQ(ParseCamt054(valid + std::string(kCamtMaxFileSize, ' ')).status, CamtFile::TooLarge);
}

// A value in kB from /proc/self/status ("VmRSS", "VmHWM"); 0 when it cannot be read.
long StatusKb(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

// Reads path in a child process and returns how much its resident memory grew at the peak, in
// bytes (-1 when it could not be measured), and the number of lines read.
std::pair<long long, long> PeakWhileReading(const std::string& path) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, 0};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        long long result[2] = {-1, 0};
        // Resets the peak to the present size, so that only the reading counts.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKb("VmRSS");
        const CamtFile f = ReadCamt054(path);
        const long peak = StatusKb("VmHWM");
        if (before > 0 && peak > 0) result[0] = (peak - before) * 1024LL;
        result[1] = static_cast<long long>(f.lines.size());
        ssize_t done = ::write(fds[1], result, sizeof result);
        (void)done;
        ::_exit(0);
    }
    ::close(fds[1]);
    long long result[2] = {-1, 0};
    const ssize_t got = ::read(fds[0], result, sizeof result);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof result)) return {-1, 0};
    return {result[0], static_cast<long>(result[1])};
}

TEST(CamtRead, AFileOfManyTinyTransactionsIsReadInMemoryAFewTimesItsSize) {
    // As many of the smallest transactions as the size limit allows, in one entry.
    const std::string tx = "<TxDtls><Amt Ccy=\"CHF\">1</Amt></TxDtls>\n";
    std::string xml =
        Camt(kNotified, {Entry{"CRDT", "<Dt>2024-03-05</Dt>", "BOOK", "", "", {Tx{}}}});
    const size_t at = xml.find("</NtryDtls>");
    const size_t count = (kCamtMaxFileSize - xml.size()) / tx.size();
    std::string many;
    many.reserve(count * tx.size());
    for (size_t i = 0; i < count; ++i) many += tx;
    xml.insert(at, many);
    many = std::string();
    ASSERT_LE(xml.size(), kCamtMaxFileSize);
    kobtest::TempFolder dir;
    const std::string file = dir.Write("tiny.xml", xml);
    const size_t size = xml.size();
    xml = std::string();

    const auto [grown, lines] = PeakWhileReading(file);
    ASSERT_GE(grown, 0) << "the peak could not be measured";
    std::fprintf(stderr, "reading %zu bytes took %lld bytes at the peak\n", size, grown);
    EXPECT_EQ(lines, static_cast<long>(count + 1));
    EXPECT_LT(grown, static_cast<long long>(6 * size))
        << grown / (1024 * 1024) << " MB for a file of " << size / (1024 * 1024) << " MB";
}

TEST(CamtRead, FilesWithoutIbanOrWithoutEntriesSaySo) {
    const std::string othr =
        "<Document><BkToCstmrDbtCdtNtfctn><Ntfctn><Acct><Id><Othr><Id>5"
        "</Id></Othr></Id></Acct><Ntry><CdtDbtInd>CRDT</CdtDbtInd>"
        "<NtryDtls><TxDtls><Amt Ccy=\"CHF\">5</Amt></TxDtls></NtryDtls>"
        "</Ntry></Ntfctn></BkToCstmrDbtCdtNtfctn></Document>";
    CamtFile f = ParseCamt054(othr);
    EXPECT_EQ(f.status, CamtFile::NoIban);
    EXPECT_FALSE(f.message.empty());

    for (const std::string& empty :
         {Camt(kNotified, {}), Camt(kNotified, {Entry{"CRDT", "", "BOOK", "", "", {}}}),
          std::string("<Document><BkToCstmrDbtCdtNtfctn/></Document>")}) {
        f = ParseCamt054(empty);
        EXPECT_EQ(f.status, CamtFile::NoEntries) << empty;
        EXPECT_EQ(f.message, L"Il file xml non contiene movimenti da elaborare!");
        EXPECT_TRUE(f.lines.empty());
    }
    // A second notification without IBAN after one with lines: the lines are shown.
    std::string both =
        Camt(kNotified, {Entry{"CRDT", "<Dt>2024-03-05</Dt>", "BOOK", "", "", {Tx{}}}});
    both.insert(both.find("</BkToCstmrDbtCdtNtfctn>"),
                "<Ntfctn><Acct><Id><Othr><Id>5</Id></Othr></Id></Acct></Ntfctn>");
    EXPECT_EQ(Lines(both).size(), 1u);
}

// The ESR sample notification with one transaction of each amount in its entry (its own
// transaction repeated), written into dir as name.
std::string SampleWithAmounts(const kobtest::TempFolder& dir, const std::string& name,
                              const std::vector<std::string>& amounts) {
    std::string xml = SampleBytes("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml");
    const size_t from = xml.find("<TxDtls>");
    const size_t to = xml.find("</TxDtls>") + 9;
    const std::string tx = xml.substr(from, to - from);
    std::string txs;
    for (const std::string& amount : amounts) {
        std::string t = tx;
        for (size_t at = t.find("3949.75"); at != std::string::npos;
             at = t.find("3949.75", at + amount.size()))
            t.replace(at, 7, amount);
        txs += t;
    }
    xml.replace(from, to - from, txs);
    return dir.Write(name, xml);
}

// At the bound of amounts a transaction is read as any other; beyond it, it is listed with its
// amount but never bookable, also when it is the only one of the file; an amount whose cents no
// line can hold refuses the file, naming the element. Every file is valid against its schema.
TEST(CamtRead, AnAmountBeyondTheBoundIsListedButNotBookable) {
    kobtest::TempFolder dir;
    const std::string both =
        SampleWithAmounts(dir, "both.xml", {"9999999999999.99", "10000000000000.00", "5.00"});
    const std::string alone = SampleWithAmounts(dir, "alone.xml", {"10000000000000.00"});
    const std::string huge = SampleWithAmounts(dir, "huge.xml", {"5.00", "100000000000000000"});
    for (const std::string& file : {both, alone, huge})
        ASSERT_TRUE(ValidatesAgainst(file, "camt.054.001.04.xsd")) << file;

    const CamtFile f = ReadCamt054(both);
    ASSERT_EQ(f.status, CamtFile::Read) << f.message;
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[0].amount, 999999999999999LL);
    EXPECT_EQ(f.lines[0].state, CamtState::Unmatched);
    EXPECT_TRUE(f.lines[0].note.empty());
    EXPECT_EQ(TextOfCents(f.lines[1].amount), "10000000000000.00");
    EXPECT_EQ(f.lines[1].state, CamtState::NotBookable);
    EXPECT_EQ(f.lines[1].note, KOB_TOO_LARGE);
    EXPECT_TRUE(CamtLineGrey(f.lines[1]));
    EXPECT_EQ(f.lines[1].creditorReference, f.lines[0].creditorReference);
    EXPECT_EQ(f.lines[2].amount, 500);
    EXPECT_EQ(f.lines[2].state, CamtState::Unmatched);

    const CamtFile one = ReadCamt054(alone);
    ASSERT_EQ(one.status, CamtFile::Read) << one.message;
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(one.lines[0].amount, 1000000000000000LL);
    EXPECT_EQ(one.lines[0].state, CamtState::NotBookable);

    const CamtFile refused = ReadCamt054(huge);
    EXPECT_EQ(refused.status, CamtFile::AmountTooLarge);
    EXPECT_TRUE(refused.lines.empty());
    EXPECT_TRUE(refused.element.EndsWith(L"/TxDtls/Amt")) << refused.element;
    EXPECT_NE(refused.message.Find(refused.element), wxNOT_FOUND) << refused.message;
}

// --- Matching and booking ----------------------------------------------------------------------

// The invoice NKOB 5 that the ESR sample notification pays (its reference, to its account), of
// the total given.
void InsertSampleInvoice(double totale) {
    Doc esr;
    esr.nkob = 5;
    esr.pagmod = 0;
    esr.pagcnt = "010391391";
    esr.pagrif = "210000000003139471430009017";
    esr.totale = totale;
    Insert(esr);
}

class CamtDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bankfix::SetUpDatabase(); }
    void SetUp() override { bankfix::ClearDocuments(); }

    static std::string Registration(const std::string& table, long nkob,
                                    const std::string& columns) {
        return Scalar("select " + columns + " from " + table +
                      " where NKOB=" + std::to_string(nkob));
    }
};

TEST_F(CamtDb, CreditsAreMatchedByReferenceOrDocumentKeyWithTheirAccount) {
    Doc qr;
    qr.nkob = 5;
    qr.pagmod = 2;
    qr.pagcnt = kNotified;
    qr.pagrif = "00000000000000000000012347";  // leading zeros are not part of the number
    Insert(qr);
    Doc broken;  // a stored reference that is no number must not break the search
    broken.nkob = 4;
    broken.pagmod = 0;
    broken.pagcnt = kNotified;
    broken.pagrif = "ABC";
    Insert(broken);
    Doc rf;
    rf.nkob = 6;
    rf.pagmod = 3;
    rf.pagcnt = kNotified;
    rf.pagrif = "RF18539007547034";
    rf.totale = 250.0;
    rf.acconto = 150.0;
    Insert(rf);
    Doc keyed;
    keyed.nkob = 0x1A;
    keyed.pagmod = 3;
    keyed.pagcnt = kNotified;
    Insert(keyed);
    Doc elsewhere;  // the right reference on another account
    elsewhere.nkob = 7;
    elsewhere.pagmod = 2;
    elsewhere.pagcnt = "CH2909000000250094239";
    elsewhere.pagrif = "555";
    Insert(elsewhere);
    Doc first;  // what type 4 would reach if its table name went into SQL ("DOC_001 x")
    first.nkob = 1;
    first.pagmod = 3;
    first.pagcnt = kNotified;
    Insert(first);
    Doc nokey;  // found by key only with PAGMOD 3
    nokey.nkob = 0x1B;
    nokey.pagmod = 2;
    nokey.pagcnt = kNotified;
    Insert(nokey);

    struct Case {
        const char* what;
        CamtLine line;
        long nkob;  // 0: no document
    };
    const Case cases[] = {
        {"QR reference without leading zeros", Credit("12347"), 5},
        {"QR reference of 27 digits", Credit("000000000000000000000012347"), 5},
        {"creditor reference", Credit("RF18539007547034"), 6},
        {"creditor reference in lower case", Credit("rf18539007547034"), 0},
        {"key and date in the message", Credit("", "01.00001A/05.03.2024"), 0x1A},
        {"key alone", Credit("", "01.00001a"), 0x1A},
        {"key of a document without creditor reference mode", Credit("", "01.00001B"), 0},
        {"another account", Credit("555"), 0},
        {"entry reference as account", Credit("12347", "", "100.00", "010391391"), 0},
        {"words", Credit("", "TEST MITTEILUNG"), 0},
        {"all zeros", Credit("000"), 0},
        {"type whose table name is not valid", Credit("", "04.000001"), 0},
    };
    for (const Case& c : cases) {
        const CamtLine m = Matched(c.line);
        if (c.nkob == 0) {
            EXPECT_EQ(m.state, CamtState::Unmatched) << c.what;
            EXPECT_FALSE(CamtLineGrey(m)) << c.what;
            EXPECT_EQ(m.typeRif, 0) << c.what;
            continue;
        }
        EXPECT_EQ(m.state, CamtState::Bookable) << c.what << ": " << m.note;
        EXPECT_EQ(m.typeRif, 1) << c.what;
        EXPECT_EQ(m.nkob, c.nkob) << c.what;
    }
    const CamtLine settled = Matched(Credit("RF18539007547034"));
    EXPECT_EQ(settled.documentNumber, "01.000006");
    EXPECT_EQ(settled.openAmount, 10000);
    EXPECT_TRUE(settled.settles);
    EXPECT_TRUE(settled.paid);
    const CamtLine part = Matched(Credit("12347", "", "99.99"));
    EXPECT_EQ(part.state, CamtState::Bookable);
    EXPECT_FALSE(part.settles);
    EXPECT_FALSE(part.paid);
}

TEST_F(CamtDb, HostileOrMalformedReferencesNeverReachSql) {
    // Each stored row holds exactly the hostile text: had the text reached a comparison, even
    // escaped, it would have matched.
    const std::vector<std::string> hostile = {
        "RF18' or '1'='1", "1234' or PAGRIF<>'", "12\\'34", "0x1A", "1e5",
    };
    long nkob = 1;
    for (const std::string& text : hostile) {
        Doc d;
        d.nkob = nkob++;
        d.pagmod = text.rfind("RF", 0) == 0 ? 3 : 2;
        d.pagcnt = kNotified;
        d.pagrif = text;
        Insert(d);
        const CamtLine m = Matched(Credit(text));
        EXPECT_EQ(m.state, CamtState::Unmatched) << text;
    }
    Doc keyed;
    keyed.nkob = 0x2A;
    keyed.pagmod = 3;
    keyed.pagcnt = kNotified;
    Insert(keyed);
    for (const char* message : {"01.00002A' or '1'='1", "01.00002A;drop table Conti", "-1.2A",
                                "01.00002A.1", "1.100000002A"}) {
        EXPECT_EQ(Matched(Credit("", message)).state, CamtState::Unmatched) << message;
    }
    // An account reference with a quote is no account.
    EXPECT_EQ(Matched(Credit("", "01.00002A", "1.00", "CH16'--")).state, CamtState::Unmatched);
    EXPECT_EQ(Matched(Credit("", "01.00002A", "1.00", "010391391")).state, CamtState::Unmatched);
    EXPECT_EQ(Matched(Credit("", "01.00002A")).state, CamtState::Bookable);

    Doc bill;
    bill.table = "DOC_002";
    bill.nkob = 1;
    Insert(bill);
    EXPECT_EQ(Matched(Debit("IID-02.000001' or '1'='1", "EID-02.000001' or '1'='1")).state,
              CamtState::Unmatched);
    EXPECT_EQ(Matched(Debit("IID-02.000001", "EID-02.000001")).state, CamtState::Bookable);
    EXPECT_EQ(Scalar("select count(*) from Conti"), "6");
}

TEST_F(CamtDb, DebitsAreMatchedByTheKeyOfTheCreditTransfer) {
    Doc bill;
    bill.table = "DOC_002";
    bill.nkob = 0x1A;
    bill.totale = 200.0;
    Insert(bill);
    Doc archived;
    archived.table = "DOC_003";
    archived.nkob = 5;
    Insert(archived);
    Doc debtor;  // a debtor document with the same key is never paid by a debit
    debtor.nkob = 0x1A;
    Insert(debtor);

    CamtLine m = Matched(Debit("IID-02.00001A", "EID-02.00001a", "200.00"));
    EXPECT_EQ(m.state, CamtState::Bookable) << m.note;
    EXPECT_EQ(m.typeRif, 2);
    EXPECT_EQ(m.nkob, 0x1A);
    EXPECT_EQ(m.documentNumber, "02.00001A");
    EXPECT_TRUE(m.settles);

    m = Matched(Debit("IID-02.000005", "EID-02.000005"));
    EXPECT_EQ(m.state, CamtState::Bookable);
    EXPECT_EQ(m.typeRif, 3);  // the archive type made from type 2

    for (const auto& ids :
         std::vector<std::pair<std::string, std::string>>{{"IID-02.00001A", "NOTPROVIDED"},
                                                          {"IID-02.00001A", "EID-02.00001B"},
                                                          {"IID-01.00001A", "EID-01.00001A"},
                                                          {"IID-02.000099", "EID-02.000099"}}) {
        m = Matched(Debit(ids.first, ids.second));
        EXPECT_EQ(m.state, CamtState::Unmatched) << ids.first << " " << ids.second;
        EXPECT_TRUE(CamtLineGrey(m));
    }
}

TEST_F(CamtDb, EntriesThatAreNotBookedPaymentsAreNeverBookable) {
    // Documents that the reversal and the pending entry of the sample would pay.
    Doc reversed;
    reversed.nkob = 1;
    reversed.pagcnt = kNotified;
    reversed.pagrif = "123456789012345678901234567";
    reversed.totale = 111.0;
    Insert(reversed);
    Doc pending;
    pending.nkob = 2;
    pending.pagcnt = kNotified;
    pending.pagrif = "184365082655685438543854377";
    pending.totale = 2.0;
    Insert(pending);

    CamtFile f = ReadCamt054(Sample("dvbern_v00104_camt_054_Beispiel_NoCrdtBookedNotReversed.xml"));
    ASSERT_EQ(f.lines.size(), 3u);
    MatchCamtLines(h(), &f.lines);
    EXPECT_EQ(f.lines[0].state, CamtState::NotBookable);
    EXPECT_EQ(f.lines[0].documentNumber, "01.000001");
    EXPECT_EQ(f.lines[1].state, CamtState::NotBookable);
    EXPECT_EQ(f.lines[2].state, CamtState::Unmatched);
    for (const CamtLine& l : f.lines) {
        EXPECT_TRUE(CamtLineGrey(l));
        EXPECT_EQ(l.typeRif, 0);
        EXPECT_EQ(l.nkob, 0);
    }
    EXPECT_EQ(BookCamtLines(h(), &f.lines, kOwnVat).booked, 0);
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "0");

    // Another kind, another currency, no booking date.
    Doc chf;
    chf.nkob = 3;
    chf.pagmod = 3;
    chf.pagcnt = kNotified;
    Insert(chf);
    Entry e;
    e.indicator = "XYZ";
    Tx t;
    t.ustrd = "01.000003";
    e.txs = {t};
    CamtLine other = Matched(Lines(Camt(kNotified, {e}))[0]);
    EXPECT_EQ(other.state, CamtState::NotBookable);
    EXPECT_EQ(other.documentNumber, "01.000003");
    EXPECT_EQ(BookCamtLine(h(), &other, kOwnVat), CamtState::NotBookable);

    e.indicator = "CRDT";
    e.txs[0].ccy = "EUR";
    CamtLine euro = Matched(Lines(Camt(kNotified, {e}))[0]);
    EXPECT_EQ(euro.state, CamtState::NotBookable);
    EXPECT_EQ(euro.note, L"La valuta del movimento è diversa da quella del documento.");

    e.txs[0].ccy = "CHF";
    // A bank reference longer than the registration holds is longer than the file may carry.
    e.txs[0].bankRef = std::string(51, 'R');
    EXPECT_EQ(ParseCamt054(Camt(kNotified, {e})).status, CamtFile::TooLong);
    e.date.clear();
    e.txs[0].bankRef = "R";
    EXPECT_EQ(Matched(Lines(Camt(kNotified, {e}))[0]).state, CamtState::NotBookable);

    Exec("update DOC_001 set VALUTA=2 where NKOB=3");
    e.date = "<Dt>2024-03-05</Dt>";
    e.txs[0].ccy = "USD";
    EXPECT_EQ(Matched(Lines(Camt(kNotified, {e}))[0]).state, CamtState::Bookable);
}

TEST_F(CamtDb, ABookedCreditWritesItsRegistrationAndPaysTheDocument) {
    Doc esr;
    esr.nkob = 5;
    esr.cliente = "Pia Rutschmann";
    esr.pagmod = 0;
    esr.pagcnt = "010391391";
    esr.pagrif = "210000000003139471430009017";
    esr.totale = 3949.75;
    esr.iva = 8.1;
    esr.data = "2014-12-20";
    Insert(esr);

    CamtFile f = ReadCamt054(Sample("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml"));
    MatchCamtLines(h(), &f.lines);
    ASSERT_EQ(f.lines[0].state, CamtState::Bookable) << f.lines[0].note;
    EXPECT_TRUE(f.lines[0].settles);
    const CamtBookResult r = BookCamtLines(h(), &f.lines, kOwnVat);
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(f.lines[0].state, CamtState::Booked);

    EXPECT_EQ(Registration("CNT_001", 5,
                           "RIFCNT||'|'||NCLIENTE||'|'||DATA||'|'||OPERAZIONE||'|'||VALUTA||'|'||"
                           "IVA||'|'||IMPORTO||'|'||TMOV||'|'||NSIVA||'|'||NIVA||'|'||"
                           "IDTRANSAZIONE"),
              "2|7|2015-01-07|Fattura a Pia Rutschmann del 20.12.2014|0|295.96|3949.75|false|"
              "false|CHE123456789|");
    EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO from DOC_001 where NKOB=5"), "3949.75|true");
    // The document's paid amount is the sum of its counting registrations.
    EXPECT_EQ(Scalar("select sum(IMPORTO) from CNT_001 where NKOB=5 and TMOV=false"), "3949.75");

    // Read again: the line was booked before.
    CamtFile again = ReadCamt054(Sample("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml"));
    MatchCamtLines(h(), &again.lines);
    EXPECT_EQ(again.lines[0].state, CamtState::BookedBefore);
    EXPECT_TRUE(CamtLineGrey(again.lines[0]));
    // Booking a line whose registration appeared meanwhile books nothing.
    CamtLine stale = f.lines[0];
    stale.state = CamtState::Bookable;
    EXPECT_EQ(BookCamtLine(h(), &stale, kOwnVat), CamtState::BookedBefore);
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "1");
}

// A credit beyond the bound of amounts stays unbookable whatever document it names, and the
// booking passes it over while it books the others.
TEST_F(CamtDb, ACreditBeyondTheBoundIsNeverMatchedNorBooked) {
    InsertSampleInvoice(3949.75);
    kobtest::TempFolder dir;
    CamtFile f =
        ReadCamt054(SampleWithAmounts(dir, "beyond.xml", {"10000000000000.00", "3949.75"}));
    ASSERT_EQ(f.lines.size(), 2u) << f.message;
    ASSERT_TRUE(MatchCamtLines(h(), &f.lines).Done());
    EXPECT_EQ(f.lines[0].state, CamtState::NotBookable);
    EXPECT_EQ(f.lines[0].note, KOB_TOO_LARGE);
    EXPECT_EQ(f.lines[0].typeRif, 0);
    EXPECT_EQ(f.lines[0].nkob, 0);
    ASSERT_EQ(f.lines[1].state, CamtState::Bookable) << f.lines[1].note;
    const CamtBookResult r = BookCamtLines(h(), &f.lines, kOwnVat);
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(f.lines[0].state, CamtState::NotBookable);
    EXPECT_EQ(Scalar("select count(*)||'|'||sum(IMPORTO) from CNT_001 where NKOB=5"), "1|3949.75");
}

TEST_F(CamtDb, VatDirectionAndPaidFlagOfABookedLine) {
    Doc bill;  // creditor bill with VAT and no VAT number
    bill.table = "DOC_002";
    bill.nkob = 0x11;
    bill.iva = 8.1;
    bill.totale = 200.0;
    bill.info = "Fornitura";
    Insert(bill);
    CamtLine debit =
        Matched(Debit("IID-02.000011", "EID-02.000011", "108.10", "CH9300762011623852957"));
    ASSERT_EQ(debit.state, CamtState::Bookable) << debit.note;
    EXPECT_EQ(BookCamtLine(h(), &debit, kOwnVat), CamtState::Booked) << debit.note;
    EXPECT_EQ(Registration("CNT_002", 0x11,
                           "RIFCNT||'|'||IVA||'|'||NSIVA||'|'||NIVA||'|'||TMOV||'|'||OPERAZIONE||"
                           "'|'||IDTRANSAZIONE"),
              "1|8.1|false|CHE123456789|true|Pagamento Acquisto Fornitura|BANK-IID-02.000011");
    EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO from DOC_002 where NKOB=17"), "108.1|false");

    Doc untaxed;  // rate 0: no share, no number
    untaxed.nkob = 8;
    untaxed.pagmod = 3;
    untaxed.pagcnt = kNotified;
    untaxed.acconto = 20.0;
    Insert(untaxed);
    Exec(
        "insert into CNT_001 (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,IMPORTO,TMOV) values "
        "(1,8,'2024-03-01','acconto',0,20,false)");
    CamtLine credit = Matched(Credit("", "01.000008", "80.00"));
    ASSERT_TRUE(credit.settles);
    credit.paid = false;  // the user cleared "Pagato"
    EXPECT_EQ(BookCamtLine(h(), &credit, kOwnVat), CamtState::Booked) << credit.note;
    EXPECT_EQ(Scalar("select IVA||'|'||NSIVA||'|'||NIVA||'|'||TMOV from CNT_001 where NKOB=8 "
                     "and IDTRANSAZIONE is not null"),
              "0|true||false");
    EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO from DOC_001 where NKOB=8"), "100|false");
}

TEST_F(CamtDb, AFailedLineIsUndoneAndReportedWhileTheOthersAreBooked) {
    for (long nkob : {1, 2, 3}) {
        Doc d;
        d.nkob = nkob;
        d.pagmod = 3;
        d.pagcnt = nkob == 3 ? "CH5604835012345678009" : kNotified;
        d.acconto = nkob == 2 ? 100.0 : 0.0;
        d.totale = 200.0;
        Insert(d);
    }
    Exec(
        "insert into CNT_001 (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,IMPORTO,TMOV) values "
        "(1,2,'2024-03-01','acconto',0,100,false)");
    Entry e;
    Tx a, b;
    a.ustrd = "01.000001";
    a.bankRef = "A' or '1'='1\\";
    b.ustrd = "01.000002";
    b.bankRef = "B";
    b.amount = "60.00";
    e.txs = {a, b};
    std::vector<CamtLine> lines = Lines(Camt(kNotified, {e}));
    Entry foreign;
    Tx c;
    c.ustrd = "01.000003";
    foreign.txs = {c};
    lines.push_back(Lines(Camt("CH5604835012345678009", {foreign}))[0]);
    MatchCamtLines(h(), &lines);
    for (const CamtLine& l : lines) ASSERT_EQ(l.state, CamtState::Bookable) << l.note;

    // The update of the second document breaks a rule after its registration was written.
    Exec("alter table DOC_001 add constraint acconto_limite check (ACCONTO <= 150)");
    CamtBookResult r = BookCamtLines(h(), &lines, kOwnVat);
    Exec("alter table DOC_001 drop constraint acconto_limite");
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(r.failed, 2);
    EXPECT_EQ(lines[0].state, CamtState::Booked);
    EXPECT_EQ(Registration("CNT_001", 1, "IDTRANSAZIONE"), "A' or '1'='1\\");
    EXPECT_EQ(lines[1].state, CamtState::Failed);
    EXPECT_EQ(lines[1].note, L"Impossibile eseguire l'operazione sul database!");
    EXPECT_FALSE(lines[1].dbError.empty());
    EXPECT_EQ(Scalar("select count(*) from CNT_001 where NKOB=2"), "1");
    EXPECT_EQ(Scalar("select ACCONTO from DOC_001 where NKOB=2"), "100");
    EXPECT_EQ(lines[2].state, CamtState::Failed);
    EXPECT_TRUE(lines[2].note->Contains(L"non è uno dei conti propri")) << lines[2].note;
    EXPECT_EQ(Scalar("select count(*) from CNT_001 where NKOB=3"), "0");

    // A failed line can be booked once its cause is gone.
    r = BookCamtLines(h(), &lines, kOwnVat);
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(lines[1].state, CamtState::Booked);
    EXPECT_EQ(Scalar("select ACCONTO from DOC_001 where NKOB=2"), "160");
    EXPECT_EQ(Scalar("select count(*) from CNT_001"), "3");
}

// The bank's ZA1 sample with its one transaction twice: two equal payments of one file, with the
// same reference, amount and date and no bank reference.
std::string TwoEqualPayments() {
    std::string xml = SampleBytes("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml");
    const size_t from = xml.find("<TxDtls>");
    const size_t to = xml.find("</TxDtls>");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    if (from == std::string::npos || to == std::string::npos) return xml;
    const size_t end = to + std::string("</TxDtls>").size();
    xml.insert(end, xml.substr(from, end - from));
    return xml;
}

TEST_F(CamtDb, TwoEqualPaymentsOfOneFileAreBothBooked) {
    auto insertDocument = [] {
        bankfix::ClearDocuments();
        InsertSampleInvoice(7899.50);
    };
    auto state = [] {
        return Scalar(
            "select ACCONTO||'|'||PAGATO||'|'||(select count(*) from CNT_001) from "
            "DOC_001 where NKOB=5");
    };

    // Both lines of the file are booked, each once.
    insertDocument();
    std::vector<CamtLine> lines = Lines(TwoEqualPayments());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].bankReference.empty());
    MatchCamtLines(h(), &lines);
    for (const CamtLine& l : lines) ASSERT_EQ(l.state, CamtState::Bookable) << l.note;
    CamtBookResult r = BookCamtLines(h(), &lines, kOwnVat);
    EXPECT_EQ(r.booked, 2);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(r.bookedMeanwhile, 0);
    EXPECT_EQ(state(), "7899.5|true|2");  // the second pays what the first left open
    // Read again, both are payments booked before.
    std::vector<CamtLine> again = Lines(TwoEqualPayments());
    MatchCamtLines(h(), &again);
    for (const CamtLine& l : again) EXPECT_EQ(l.state, CamtState::BookedBefore);
    EXPECT_EQ(BookCamtLines(h(), &again, kOwnVat).booked, 0);
    EXPECT_EQ(state(), "7899.5|true|2");

    // One of them was booked earlier from another file: only the second is still to book.
    insertDocument();
    CamtFile single = ReadCamt054(Sample("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml"));
    MatchCamtLines(h(), &single.lines);
    ASSERT_EQ(BookCamtLines(h(), &single.lines, kOwnVat).booked, 1);
    lines = Lines(TwoEqualPayments());
    MatchCamtLines(h(), &lines);
    EXPECT_EQ(lines[0].state, CamtState::BookedBefore);
    EXPECT_FALSE(lines[0].note.empty());
    ASSERT_EQ(lines[1].state, CamtState::Bookable) << lines[1].note;
    EXPECT_TRUE(lines[1].settles);  // the open amount is now the one payment
    r = BookCamtLines(h(), &lines, kOwnVat);
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(state(), "7899.5|true|2");

    // A failed first line booked later, after the second: still one registration each.
    insertDocument();
    lines = Lines(TwoEqualPayments());
    MatchCamtLines(h(), &lines);
    lines[0].account = L"CH5604835012345678009";  // no own account: fails
    r = BookCamtLines(h(), &lines, kOwnVat);
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(r.failed, 1);
    // The second line's tick counted on the first: with the first failed, nothing is paid yet.
    EXPECT_TRUE(lines[1].proposedPaid);
    EXPECT_EQ(state(), "3949.75|false|1");
    lines[0].account = kNotified;
    r = BookCamtLines(h(), &lines, kOwnVat);
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(state(), "7899.5|true|2");
}

// A transaction the bank names is booked once: its registration, however its date, amount or
// direction was corrected since, keeps the file's line grey, also where two lines of the file carry
// the same name.
TEST_F(CamtDb, ATransactionTheBankNamesStaysBookedWhateverItsRegistrationBecame) {
    auto named = [](const std::string& reference, int copies) {
        std::string xml = SampleBytes("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml");
        const size_t refs = xml.find("<Refs>");
        EXPECT_NE(refs, std::string::npos);
        if (refs == std::string::npos) return xml;
        xml.insert(refs + 6, "<AcctSvcrRef>" + reference + "</AcctSvcrRef>");
        const size_t from = xml.find("<TxDtls>");
        const size_t end = xml.find("</TxDtls>") + std::string("</TxDtls>").size();
        const std::string tx = xml.substr(from, end - from);
        for (int i = 1; i < copies; ++i) xml.insert(end, tx);
        return xml;
    };
    struct Case {
        const char* name;
        int copies;              // equal lines of the file
        const char* correction;  // of every registration booked from it
    };
    const Case cases[] = {
        {"date", 1, "DATA='2026-12-16'"},
        {"amount", 1, "IMPORTO=913.93"},
        {"direction", 1, "TMOV=true"},
        {"date of both equal lines", 2, "DATA=DATA+1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bankfix::ClearDocuments();
        InsertSampleInvoice(3949.75 * c.copies);
        std::vector<CamtLine> lines = Lines(named("261216CH0913", c.copies));
        ASSERT_EQ(lines.size(), size_t(c.copies));
        EXPECT_EQ(lines[0].bankReference, "261216CH0913");
        MatchCamtLines(h(), &lines);
        ASSERT_EQ(BookCamtLines(h(), &lines, kOwnVat).booked, c.copies);
        bankfix::Exec(std::string("update CNT_001 set ") + c.correction);

        std::vector<CamtLine> again = Lines(named("261216CH0913", c.copies));
        MatchCamtLines(h(), &again);
        for (CamtLine& l : again) {
            EXPECT_EQ(l.state, CamtState::BookedBefore) << l.note;
            EXPECT_TRUE(CamtLineGrey(l));
            // Booked anyway, as a stale list of another workstation would: nothing is written.
            CamtLine stale = l;
            stale.state = CamtState::Bookable;
            stale.typeRif = l.docTypeRif;
            stale.nkob = l.docNkob;
            EXPECT_EQ(BookCamtLine(h(), &stale, kOwnVat), CamtState::BookedBefore);
        }
        EXPECT_EQ(BookCamtLines(h(), &again, kOwnVat).booked, 0);
        EXPECT_EQ(Scalar("select count(*) from CNT_001"), std::to_string(c.copies));
    }
}

// Another workstation books the same file between this one's reading and booking.
TEST_F(CamtDb, EqualPaymentsBookedMeanwhileElsewhereAreNotBookedTwice) {
    struct Case {
        const char* name;
        bool otherBooksBoth;  // else it books a file with one of the payments only
        int booked;
        int meanwhile;
    };
    const Case cases[] = {{"both booked elsewhere", true, 0, 2},
                          {"one booked elsewhere", false, 1, 1}};
    void* other = kobtest::Db().Connect();
    ASSERT_NE(other, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bankfix::ClearDocuments();
        Doc esr;
        esr.nkob = 5;
        esr.pagcnt = "010391391";
        esr.pagrif = "210000000003139471430009017";
        esr.totale = 7899.50;
        Insert(esr);
        std::vector<CamtLine> here = Lines(TwoEqualPayments());
        MatchCamtLines(h(), &here);
        std::vector<CamtLine> there =
            c.otherBooksBoth
                ? Lines(TwoEqualPayments())
                : ReadCamt054(Sample("dvbern_v00104_camt_054_Beispiel_ZA1_ESR_ZE.xml")).lines;
        MatchCamtLines(other, &there);
        EXPECT_EQ(BookCamtLines(other, &there, kOwnVat).booked, c.otherBooksBoth ? 2 : 1);

        const CamtBookResult r = BookCamtLines(h(), &here, kOwnVat);
        EXPECT_EQ(r.booked, c.booked);
        EXPECT_EQ(r.bookedMeanwhile, c.meanwhile);
        for (const CamtLine& l : here) {
            if (l.state == CamtState::BookedBefore) EXPECT_EQ(l.note, L"Movimento già registrato.");
        }
        EXPECT_EQ(Scalar("select ACCONTO||'|'||(select count(*) from CNT_001) from DOC_001"),
                  "7899.5|2");
    }
    CSqlVox::Close(other);
}

// A notification of credits to the notified account, one entry each, paying document nkob of
// type 1 by its key; each transaction with a bank reference of its own.
std::string Credits(long nkob, const std::vector<std::string>& amounts) {
    std::vector<Entry> entries;
    char key[32];
    std::snprintf(key, sizeof key, "01.%06lX", nkob);
    for (size_t i = 0; i < amounts.size(); ++i) {
        Entry e;
        Tx t;
        t.amount = amounts[i];
        t.ustrd = key;
        t.bankRef = "BANK-" + std::to_string(i + 1);
        e.txs = {t};
        entries.push_back(e);
    }
    return Camt(kNotified, entries);
}

Doc KeyDocument(long nkob, double totale) {
    Doc d;
    d.nkob = nkob;
    d.pagmod = 3;
    d.pagcnt = kNotified;
    d.totale = totale;
    return d;
}

TEST_F(CamtDb, ThePaidTickCountsTheLinesOfTheFileBookedBeforeIt) {
    struct Case {
        const char* name;
        double totale;
        bool paidByHand;                   // PAGATO set by the user before the file is read
        std::vector<std::string> amounts;  // the payments of the file, in order
        int untick;                        // the line whose tick the user clears (-1 none)
        double paidMeanwhile;              // paid from elsewhere between reading and booking
        std::vector<bool> ticks;           // proposed "Pagato" of each line
        std::vector<bool> settles;
        const char* after;  // ACCONTO|PAGATO
    };
    const Case cases[] = {
        {"two instalments",
         100,
         false,
         {"60.00", "40.00"},
         -1,
         0,
         {false, true},
         {false, true},
         "100|true"},
        {"three instalments",
         100,
         false,
         {"30.00", "30.00", "40.00"},
         -1,
         0,
         {false, false, true},
         {false, false, true},
         "100|true"},
        {"the second overpays",
         100,
         false,
         {"60.00", "60.00"},
         -1,
         0,
         {false, true},
         {false, false},
         "120|true"},
        {"part payments only",
         100,
         false,
         {"30.00", "30.00"},
         -1,
         0,
         {false, false},
         {false, false},
         "60|false"},
        {"onto a document paid by hand", 100, true, {"25.00"}, -1, 0, {true}, {false}, "25|true"},
        {"the user clears the mark", 100, true, {"25.00"}, 0, 0, {true}, {false}, "25|false"},
        {"the user clears a settling tick",
         100,
         false,
         {"60.00", "40.00"},
         1,
         0,
         {false, true},
         {false, true},
         "100|false"},
        {"the rest paid elsewhere meanwhile",
         100,
         false,
         {"30.00"},
         -1,
         70,
         {false},
         {false},
         "100|true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bankfix::ClearDocuments();
        Insert(KeyDocument(9, c.totale));
        if (c.paidByHand) Exec("update DOC_001 set PAGATO=true where NKOB=9");
        std::vector<CamtLine> lines = Lines(Credits(9, c.amounts));
        MatchCamtLines(h(), &lines);
        ASSERT_EQ(lines.size(), c.ticks.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].state, CamtState::Bookable) << i << lines[i].note;
            EXPECT_EQ(lines[i].paid, c.ticks[i]) << i;
            EXPECT_EQ(lines[i].settles, c.settles[i]) << i;
            EXPECT_EQ(lines[i].openAmount, llround(c.totale * 100)) << i;
        }
        if (c.untick >= 0) lines[c.untick].paid = false;
        if (c.paidMeanwhile > 0) {
            Exec(
                "insert into CNT_001 (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,IMPORTO,TMOV) values "
                "(1,9,'2024-03-01','cassa',0," +
                std::to_string(c.paidMeanwhile) + ",false)");
            Exec("update DOC_001 set ACCONTO=" + std::to_string(c.paidMeanwhile) + " where NKOB=9");
        }
        const CamtBookResult r = BookCamtLines(h(), &lines, kOwnVat);
        EXPECT_EQ(r.booked, static_cast<int>(lines.size()));
        EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO from DOC_001 where NKOB=9"), c.after);
    }
}

TEST_F(CamtDb, ManyLinesOnOneDocumentAreEachBookedOnceAndTheBookingCanBeStopped) {
    constexpr size_t kLines = 1200;
    Insert(KeyDocument(9, 100000));
    std::vector<std::string> amounts;
    for (size_t i = 0; i < kLines; ++i) amounts.push_back(i % 2 ? "1.10" : "0.10");
    const std::string xml = Credits(9, amounts);
    std::vector<CamtLine> lines = Lines(xml);
    ASSERT_EQ(lines.size(), kLines);
    MatchCamtLines(h(), &lines);
    for (const CamtLine& l : lines) ASSERT_EQ(l.state, CamtState::Bookable) << l.note;

    // Half way another workstation pays the document by hand (its registration and ACCONTO in
    // one transaction); at two thirds the user stops the booking.
    void* other = kobtest::Db().Connect();
    ASSERT_NE(other, nullptr);
    std::vector<size_t> told;
    const CamtBookResult stopped =
        BookCamtLines(h(), &lines, kOwnVat, [&](size_t done, size_t todo) {
            told.push_back(done);
            EXPECT_EQ(todo, kLines);
            if (done == kLines / 2)
                kobtest::Exec(other,
                              "begin; insert into CNT_001 (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,"
                              "IMPORTO,TMOV) values (1,9,'2024-03-01','cassa',0,50.05,false); "
                              "update DOC_001 set ACCONTO=(select sum(IMPORTO) from CNT_001 where "
                              "NKOB=9) where NKOB=9; commit");
            return done < kLines * 2 / 3;
        });
    CSqlVox::Close(other);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.booked, static_cast<int>(kLines * 2 / 3));
    ASSERT_EQ(told.size(), kLines * 2 / 3 + 1);
    EXPECT_EQ(told.front(), 0u);
    EXPECT_EQ(told.back(), kLines * 2 / 3);
    // 400 lines of 0.10 and 400 of 1.10, and the payment by hand.
    EXPECT_EQ(Scalar("select ACCONTO||'|'||(select count(*) from CNT_001) from DOC_001"),
              "530.05|801");
    EXPECT_EQ(lines[kLines * 2 / 3 - 1].state, CamtState::Booked);
    EXPECT_EQ(lines[kLines * 2 / 3].state, CamtState::Bookable);

    // The rest is booked later; read again, every line was booked before.
    const CamtBookResult rest = BookCamtLines(h(), &lines, kOwnVat);
    EXPECT_FALSE(rest.cancelled);
    EXPECT_EQ(rest.booked, static_cast<int>(kLines / 3));
    EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO||'|'||(select count(*) from CNT_001) from "
                     "DOC_001"),
              "770.05|false|1201");
    EXPECT_EQ(Scalar("select sum(IMPORTO)::numeric(12,2) from CNT_001"), "770.05");
    std::vector<CamtLine> again = Lines(xml);
    MatchCamtLines(h(), &again);
    for (const CamtLine& l : again) ASSERT_EQ(l.state, CamtState::BookedBefore);
}

// A file of many equal payments of one document (without a bank reference, as in the bank's own
// samples), all but the last three booked, read again: the first lines are found booked in the
// order of the file, and what is sent to the server does not grow with the lines, so that the
// second reading costs what the first one costs.
TEST_F(CamtDb, ReadingAFileOfEqualPaymentsAgainSendsTheSameStatementsForAnyNumberOfLines) {
    struct Sent {
        size_t statements = 0;
        size_t bytes = 0;
    };
    std::vector<Sent> sent;
    for (size_t n : {size_t(5000), size_t(20000)}) {
        SCOPED_TRACE(n);
        bankfix::ClearDocuments();
        Insert(KeyDocument(9, 1000000));
        Entry e;
        Tx t;
        t.amount = "1.00";
        t.ustrd = "01.000009";
        e.txs.assign(n, t);
        std::vector<CamtLine> lines = Lines(Camt(kNotified, {e}));
        ASSERT_EQ(lines.size(), n);
        const std::string registration =
            "insert into CNT_001 (RIFCNT,NKOB,DATA,OPERAZIONE,IVA,IMPORTO,TMOV,IDTRANSAZIONE) "
            "select 1,9,";
        Exec(registration + "'2024-03-05','camt',0,1.00,false,'' from generate_series(1," +
             std::to_string(n - 3) + ")");
        // Payments of the same document that differ in one thing each count for none of the lines.
        Exec(registration + "'2024-03-06','camt',0,1.00,false,''");
        Exec(registration + "'2024-03-05','camt',0,1.01,false,''");
        Exec(registration + "'2024-03-05','camt',0,1.00,true,''");
        Exec(registration + "'2024-03-05','camt',0,1.00,false,'X'");
        Exec(registration + "'2024-03-05','cassa',0,1.00,false,null");

        Sent s;
        CSqlVox::WatchStatements([&s](const std::string& sql) {
            ++s.statements;
            s.bytes += sql.size();
        });
        EXPECT_TRUE(MatchCamtLines(h(), &lines).Done());
        CSqlVox::WatchStatements({});
        sent.push_back(s);
        size_t before = 0, bookable = 0, wrong = 0;
        for (size_t i = 0; i < n; ++i) {
            const CamtState expected = i < n - 3 ? CamtState::BookedBefore : CamtState::Bookable;
            wrong += lines[i].state != expected;
            before += lines[i].state == CamtState::BookedBefore;
            bookable += lines[i].state == CamtState::Bookable;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(before, n - 3);
        EXPECT_EQ(bookable, 3u);
    }
    EXPECT_EQ(sent[0].statements, sent[1].statements);
    EXPECT_EQ(sent[0].bytes, sent[1].bytes);
}

// Reading and matching tell how far they are, and stop when asked: a stopped reading holds no
// line, and a matching stopped before its first statement sends none.
TEST_F(CamtDb, ReadingAndMatchingTellTheirProgressAndStopWhenAsked) {
    constexpr size_t kLines = 3000;
    Insert(KeyDocument(9, 100000));
    const std::string credits = Credits(9, std::vector<std::string>(kLines, "1.00"));
    const TempFile file(credits);
    const wxString path = wxString::FromUTF8(file.Path().c_str());
    const size_t size = credits.size();

    // Told to the end, never going back; the reading in bytes of the file.
    auto checkTold = [](const std::vector<std::pair<size_t, size_t>>& told, size_t todo) {
        ASSERT_GT(told.size(), 3u);
        for (size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(told[i].second, todo) << i;
            if (i > 0) {
                EXPECT_LE(told[i - 1].first, told[i].first) << i;
            }
        }
        EXPECT_EQ(told.back().first, todo);
    };
    std::vector<std::pair<size_t, size_t>> told;
    auto record = [&told](size_t done, size_t todo) {
        told.emplace_back(done, todo);
        return true;
    };
    CamtFile read = ReadCamt054(path, kCamtMaxFileSize, record);
    ASSERT_EQ(read.status, CamtFile::Read) << read.message;
    ASSERT_EQ(read.lines.size(), kLines);
    checkTold(told, size);
    told.clear();
    EXPECT_TRUE(MatchCamtLines(h(), &read.lines, record).Done());
    ASSERT_FALSE(told.empty());
    checkTold(told, told.front().second);
    for (const CamtLine& l : read.lines) ASSERT_EQ(l.state, CamtState::Bookable) << l.note;

    // Stopped at once, or later on.
    for (size_t stopAt : {size_t(0), size_t(2)}) {
        SCOPED_TRACE(stopAt);
        size_t calls = 0;
        auto stop = [&calls, stopAt](size_t, size_t) { return calls++ < stopAt; };
        const CamtFile stopped = ReadCamt054(path, kCamtMaxFileSize, stop);
        EXPECT_EQ(stopped.status, CamtFile::Cancelled);
        EXPECT_TRUE(stopped.lines.empty());
        EXPECT_TRUE(stopped.message.empty());

        calls = 0;
        size_t statements = 0;
        CSqlVox::WatchStatements([&statements](const std::string&) { ++statements; });
        std::vector<CamtLine> lines = read.lines;
        const CamtMatchResult result = MatchCamtLines(h(), &lines, stop);
        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.failed);
        CSqlVox::WatchStatements({});
        EXPECT_EQ(calls, stopAt + 1);
        if (stopAt == 0) {
            EXPECT_EQ(statements, 0u);
        }
    }
}

// A statement of the matching that waits on another workstation's lock keeps the progress told
// while it waits (so that its dialog shows), and when the progress asks to stop, the server
// cancels the statement: the matching stops while the lock is still held, the connection is free
// again, and no line is bookable.
TEST_F(CamtDb, AStatementWaitingOnALockTellsItsProgressAndIsCancelledOnTheServer) {
    Insert(KeyDocument(9, 100));
    std::vector<CamtLine> lines = Lines(Credits(9, {"10.00", "20.00"}));
    ASSERT_EQ(lines.size(), 2u);
    void* holder = kobtest::Db().Connect();
    void* watcher = kobtest::Db().Connect();
    ASSERT_TRUE(kobtest::Exec(holder, "begin; lock table DOC_001 in access exclusive mode"));
    // Should the statement never be stopped, the lock goes after a while and the test ends.
    std::atomic<bool> done{false}, released{false};
    std::thread safety([&] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        released = true;
        kobtest::Exec(holder, "commit");
    });

    size_t statements = 0;
    std::vector<size_t> sentAtCall;
    bool waiting = false;
    CSqlVox::WatchStatements([&statements](const std::string&) { ++statements; });
    auto progress = [&](size_t, size_t) {
        sentAtCall.push_back(statements);
        if (!waiting)
            waiting = kobtest::Scalar(watcher,
                                      "select count(*) from pg_locks where not granted and "
                                      "relation='doc_001'::regclass") != "0";
        return !waiting;
    };
    const CamtMatchResult matched = MatchCamtLines(h(), &lines, progress);
    const bool lockHeld = !released;
    CSqlVox::WatchStatements({});

    EXPECT_TRUE(matched.cancelled);
    EXPECT_FALSE(matched.failed);  // the statement the user cancelled is no failure
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(lockHeld);  // stopped while the statement waited, not once the lock went
    ASSERT_FALSE(sentAtCall.empty());
    EXPECT_EQ(sentAtCall.front(), 0u);  // told before the first statement was sent
    EXPECT_EQ(kobtest::Scalar(watcher, "select count(*) from pg_locks where not granted"), "0");
    EXPECT_EQ(Scalar("select 1"), "1");
    for (const CamtLine& l : lines) EXPECT_NE(l.state, CamtState::Bookable);

    done = true;
    safety.join();
    CSqlVox::Close(watcher);
    CSqlVox::Close(holder);
}

// A read of the documents the lines may pay that fails (here it may wait for a lock only so long,
// and another workstation holds the table locked) stops the matching with the server's reason,
// whether the read is of the document types or of the credits' or the debits' documents, and
// with or without a progress: no line is left to look as paying no document.
TEST_F(CamtDb, AFailedReadOfTheDocumentsStopsTheMatchingWithTheServersReason) {
    Insert(KeyDocument(9, 100));
    Doc bill;
    bill.table = "DOC_002";
    bill.nkob = 0x1A;
    Insert(bill);
    const std::vector<CamtLine> credits = Lines(Credits(9, {"10.00", "20.00"}));
    const std::vector<CamtLine> debits = {Debit("IID-02.00001A", "EID-02.00001A")};
    struct Case {
        const char* locked;
        const std::vector<CamtLine>* lines;
    };
    const Case cases[] = {
        {"Documenti", &credits},
        {"DOC_001", &credits},
        {"Documenti", &debits},
        {"DOC_002", &debits},
    };
    void* own = kobtest::Db().Connect();
    void* holder = kobtest::Db().Connect();
    // Only a wait for a lock is limited: however slow the machine, nothing else fails for time.
    ASSERT_TRUE(kobtest::Exec(own, "set lock_timeout = '100ms'"));
    for (const Case& c : cases) {
        for (bool told : {false, true}) {
            SCOPED_TRACE(std::string(c.locked) + (c.lines == &credits ? " credits" : " debits") +
                         (told ? " progress" : ""));
            std::vector<CamtLine> lines = *c.lines;
            ASSERT_TRUE(kobtest::Exec(holder, std::string("begin; lock table ") + c.locked +
                                                  " in access exclusive mode"));
            const CamtProgress progress =
                told ? CamtProgress([](size_t, size_t) { return true; }) : CamtProgress();
            const CamtMatchResult r = MatchCamtLines(own, &lines, progress);
            kobtest::Exec(holder, "commit");
            EXPECT_TRUE(r.failed);
            EXPECT_FALSE(r.cancelled);
            EXPECT_FALSE(r.Done());
            EXPECT_TRUE(r.dbError.Contains("lock timeout")) << r.dbError;
        }
    }
    // Without the lock and without a limit the same lines find their documents.
    ASSERT_TRUE(kobtest::Exec(own, "reset lock_timeout"));
    for (const std::vector<CamtLine>* c : {&credits, &debits}) {
        std::vector<CamtLine> lines = *c;
        EXPECT_TRUE(MatchCamtLines(own, &lines).Done());
        for (const CamtLine& l : lines) EXPECT_EQ(l.state, CamtState::Bookable) << l.note;
    }
    CSqlVox::Close(holder);
    CSqlVox::Close(own);
}

// The sums of the summary are exact however many lines a file holds; a sum beyond the bound of
// amounts reads "Troppo grande", never a wrapped number, nor is it left out.
TEST(CamtSummary, SumsAreExactAndTooLargeBeyondTheBound) {
    struct Case {
        size_t lines;
        long long cents;
        const char* credit;
    };
    const Case cases[] = {
        {1, money::kMaxCents, "9999999999999.99"},  {2, money::kMaxCents / 2, "9999999999999.98"},
        {9000, money::kMaxCents, "Troppo grande"},  {10000, money::kMaxCents, "Troppo grande"},
        {20000, money::kMaxCents, "Troppo grande"},
    };
    for (const Case& c : cases) {
        CamtLine credit;
        credit.amount = c.cents;
        credit.currency = "CHF";
        CamtLine debit = credit;
        debit.kind = CamtKind::Debit;
        debit.amount = 5;
        std::vector<CamtLine> lines(c.lines, credit);
        lines.push_back(debit);
        EXPECT_EQ(CamtSummaryText(SummarizeCamt(lines)).utf8_string(),
                  wxString::Format("Numero transazioni [%zu] da elaborare [%zu] Accredito in "
                                   "Franchi [%s] Addebito in Franchi [0.05]",
                                   c.lines + 1, c.lines + 1, c.credit)
                      .utf8_string())
            << c.lines;
    }
}

TEST(CamtText, TheDescriptionShortensTheCustomerToNinetyCharacters) {
    const wxString formpag = L"#DOCUMENTO# a #CLIENTE# del #DATA#";
    EXPECT_EQ(CamtRegistrationText(formpag, "Fattura", "Rossi", "x", "05.03.2024"),
              "Fattura a Rossi del 05.03.2024");
    const wxString longName(L'N', 80);
    const wxString text = CamtRegistrationText(formpag, "Fattura", longName, "", "05.03.2024");
    EXPECT_EQ(text.length(), 90u);
    EXPECT_EQ(text, "Fattura a " + wxString(L'N', 62) + "... del 05.03.2024");
    // A template whose fixed part alone is too long is cut.
    const wxString fixed = wxString(L'F', 95) + "#CLIENTE#";
    EXPECT_EQ(CamtRegistrationText(fixed, "", "Rossi", "", ""), wxString(L'F', 90));
    EXPECT_EQ(CamtRegistrationText("#INFO# #DATA# #INFO#", "", "", "i", "d"), "i d i");
}

TEST_F(CamtDb, ACreditTransferComesBackAsADebitAndPaysItsBill) {
    Doc bill;
    bill.table = "DOC_002";
    bill.nkob = 0x21;
    bill.totale = 1949.75;
    bill.pagmod = 2;
    Insert(bill);
    PainPayment p;
    p.kind = PainKind::Qr;
    p.typeRif = 2;
    p.nkob = 0x21;
    p.account = L"CH4431999123000889012";
    p.reference = L"210000000003139471430009017";
    p.amount = L"1949.75";
    p.name = L"Verdi Sagl";
    PainOrder order;
    order.account = 1;
    order.execution = wxDateTime(6, wxDateTime::Mar, 2024);
    order.payments = {p};
    char dir[] = "/tmp/roundXXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/ordine.xml";
    ASSERT_EQ(WritePain001(h(), order, file, nullptr).status, PainWriteResult::Written);

    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(file));
    ::unlink(file.c_str());
    ::rmdir(dir);
    const wxString instr = FirstText(doc.GetRoot(), "InstrId");
    const wxString e2e = FirstText(doc.GetRoot(), "EndToEndId");
    ASSERT_EQ(instr, "IID-02.000021");
    ASSERT_EQ(e2e, "EID-02.000021");

    CamtLine debit = Matched(Debit(std::string(instr.utf8_str()), std::string(e2e.utf8_str()),
                                   "1949.75", "CH9300762011623852957"));
    ASSERT_EQ(debit.state, CamtState::Bookable) << debit.note;
    EXPECT_TRUE(debit.paid);
    EXPECT_EQ(BookCamtLine(h(), &debit, kOwnVat), CamtState::Booked) << debit.note;
    EXPECT_EQ(Scalar("select ACCONTO||'|'||PAGATO from DOC_002 where NKOB=33"), "1949.75|true");
    EXPECT_EQ(Registration("CNT_002", 0x21, "TMOV||'|'||RIFCNT"), "true|1");
}

}  // namespace
