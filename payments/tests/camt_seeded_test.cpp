// The matching of a camt.054 notification's credits on a seeded database compared with the
// reference, which searches every debtor type for each credit: the same document (type, number,
// open amount) for QR and slip references (with and without leading zeros), creditor
// references, document keys in the message, wrong accounts and malformed references.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camt054.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "docstore.h"
#include "money.h"
#include "qrbill.h"
#include "seeded.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

constexpr size_t kMaxAccountReference = 40;
constexpr size_t kMaxReferenceDigits = 27;

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }
bool IsUpper(wxUniChar c) { return c >= 'A' && c <= 'Z'; }
bool IsAlnum(wxUniChar c) { return IsDigit(c) || IsUpper(c) || (c >= 'a' && c <= 'z'); }
int HexDigit(wxUniChar c) {
    if (IsDigit(c)) return int(c.GetValue() - '0');
    if (c >= 'A' && c <= 'F') return int(c.GetValue() - 'A' + 10);
    if (c >= 'a' && c <= 'f') return int(c.GetValue() - 'a' + 10);
    return -1;
}

wxString Trimmed(wxString text) { return text.Trim(true).Trim(false); }

// --- XML: elements by their name without namespace prefix, case ignored ----------------------

// A document key "01.00001A" (hexadecimal type and document number, each 1 to 8 digits, both
// above 0); false for anything else, blanks around it aside.
bool ParseKey(const wxString& text, long* type, long* number) {
    const wxString s = Trimmed(text);
    const int dot = s.Find('.');
    if (dot == wxNOT_FOUND) return false;
    auto hex = [](const wxString& part, long* out) {
        if (part.empty() || part.length() > 8) return false;
        unsigned long value = 0;
        for (wxUniChar c : part) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            value = value * 16 + static_cast<unsigned long>(d);
        }
        if (value == 0 || value > 0x7FFFFFFFUL) return false;
        *out = static_cast<long>(value);
        return true;
    };
    return hex(s.Left(dot), type) && hex(s.Mid(dot + 1), number);
}

// The account reference (entry reference or IBAN) compared with PAGCNT: letters and digits.
bool AccountReferenceOk(const wxString& text) {
    if (text.empty() || text.length() > kMaxAccountReference) return false;
    for (wxUniChar c : text)
        if (!IsAlnum(c)) return false;
    return true;
}

// Runs a select; false when it or its result fails.
bool Select(CSqlVox& q, const wxString& sql) { return q.Query(Utf8(sql)) && q.StoreResult(); }

using money::Cents;

struct Found {
    long typeRif = 0;
    long riflink = 0;
    wxString tabcnt;
    long nkob = 0;
    long long open = 0;
    long valuta = 0;
};

// The search as it was made for each credit: every active debtor type by RIF, one statement
// each, the first document by NKOB that fits.
// The condition that picks the document of a credit; empty when the line's references are not
// well-formed (then nothing is searched).
wxString CreditCondition(const CamtLine& line, long* typeLink) {
    *typeLink = 0;
    if (!AccountReferenceOk(line.accountReference)) return wxString();
    wxString reference = line.creditorReference;
    wxString condition;
    long nkob = 0;
    if (reference.empty()) {
        reference = line.message;
        if (ParseKey(reference.BeforeFirst('/'), typeLink, &nkob))
            condition = wxString::Format(wxS("PAGMOD=3 and NKOB=%ld"), nkob);
    }
    if (condition.empty()) {
        *typeLink = 0;
        if (reference.StartsWith(wxS("RF"))) {
            bool compact = true;
            for (wxUniChar c : reference)
                if (!IsDigit(c) && !IsUpper(c)) compact = false;
            if (!compact || !CreditorReferenceCheck(reference)) return wxString();
            condition =
                wxS("PAGMOD=3 and CHAR_LENGTH(PAGRIF) > 1 and PAGRIF=") + Literal(reference);
        } else {
            // A slip or QR reference: compared as its digits without leading zeros, so that no
            // stored row has to be converted to a number.
            if (reference.empty() || reference.length() > kMaxReferenceDigits) return wxString();
            for (wxUniChar c : reference)
                if (!IsDigit(c)) return wxString();
            wxString digits = reference;
            while (digits.StartsWith(wxS("0"))) digits.erase(0, 1);
            if (digits.empty()) return wxString();
            condition =
                wxS("(PAGMOD=0 or PAGMOD=2) and CHAR_LENGTH(PAGRIF) > 1 and ltrim(PAGRIF,'0')=") +
                Literal(digits);
        }
    }
    return condition + wxS(" and PAGCNT=") + Literal(line.accountReference);
}

bool FindCredit(void* handle, const CamtLine& line, Found* found) {
    long typeLink = 0;
    const wxString condition = CreditCondition(line, &typeLink);
    if (condition.empty()) return false;
    wxString sql =
        wxS("select RIFLINK,TABELLA,TABCNT,RIF from Documenti where ARCHIVIO=0 and "
            "TMOV=false");
    if (typeLink != 0) sql << wxS(" and RIFLINK=") << typeLink;
    sql << wxS(" order by RIF");
    CSqlVox types(handle);
    if (!Select(types, sql)) return false;
    CSqlVox docs(handle);
    while (types.FetchRow()) {
        const wxString tabella = Text(types, 1);
        const wxString tabcnt = Text(types, 2);
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) ||
            !CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt)) {
            continue;
        }
        if (!Select(docs, wxS("select NKOB,coalesce(TOTALE,0)-coalesce(ACCONTO,0),VALUTA from ") +
                              tabella + wxS(" where ") + condition + wxS(" order by NKOB")) ||
            !docs.FetchRow()) {
            continue;
        }
        found->riflink = types.GetRowLong(0);
        found->tabcnt = tabcnt;
        found->typeRif = types.GetRowLong(3);
        found->nkob = docs.GetRowLong(0);
        found->open = Cents(docs.GetRowDouble(1));
        found->valuta = docs.GetRowLong(2);
        return true;
    }
    return false;
}

struct Candidate {
    long nkob;
    int pagmod;
    std::string pagcnt, pagrif;
    long long open;
    long valuta;
};

std::vector<Candidate> Documents(void* h, const std::string& table) {
    std::vector<Candidate> docs;
    CSqlVox q(h);
    EXPECT_TRUE(q.Query("select NKOB,PAGMOD,PAGCNT,PAGRIF,coalesce(TOTALE,0)-coalesce(ACCONTO,0),"
                        "VALUTA from " +
                        table + " where PAGMOD is not null order by NKOB") &&
                q.StoreResult());
    while (q.FetchRow())
        docs.push_back({q.GetRowLong(0), int(q.GetRowLong(1)), q.GetRow(2), q.GetRow(3),
                        std::llround(q.GetRowDouble(4) * 100.0), q.GetRowLong(5)});
    return docs;
}

// The IBAN of an own account, where the notification's payments arrived.
wxString OwnIban() {
    static const wxString iban =
        wxString::FromUTF8(kobtest::Scalar(seeded::H(),
                                           "select IBAN from Conti where CHAR_LENGTH(IBAN) > 5 and "
                                           "VALUTA=0 order by RIF limit 1")
                               .c_str());
    return iban;
}

CamtLine Credit(const std::string& account, const std::string& reference,
                const std::string& message, long long amount, int n) {
    CamtLine line;
    line.account = OwnIban();
    line.kind = CamtKind::Credit;
    line.currency = n % 7 == 0 ? L"EUR" : L"CHF";
    line.amount = amount;
    line.bookingDate = L"2026-11-30";
    line.bankReference = wxString::Format(L"BANKREF-%d", n);
    line.accountReference = wxString::FromUTF8(account.c_str());
    line.creditorReference = wxString::FromUTF8(reference.c_str());
    line.message = wxString::FromUTF8(message.c_str());
    line.status = n % 11 == 0 ? L"PDNG" : L"BOOK";
    return line;
}

TEST(CamtSeeded, CreditsMatchTheSameDocumentsAsTheSearchPerCredit) {
    void* h = seeded::H();
    ASSERT_NE(h, nullptr);
    std::vector<CamtLine> lines;
    int n = 0;
    for (const std::string table : {"DOC_001", "DOC_003", "DOC_004"}) {
        const long riflink = std::stol(kobtest::Scalar(
            h, "select coalesce(max(RIFLINK),0) from Documenti where TABELLA='" + table + "'"));
        const std::vector<Candidate> docs = Documents(h, table);
        for (size_t i = 0; i < docs.size(); i += 4) {
            const Candidate& d = docs[i];
            ++n;
            const long long amount = n % 3 == 0 ? d.open : std::max(1LL, d.open / 2 + 5);
            switch (d.pagmod) {
                case 0:
                case 2: {
                    std::string digits = d.pagrif;
                    if (n % 4 == 1) digits = "000" + digits;  // leading zeros do not count
                    if (n % 4 == 2 && digits.size() > 3) digits = digits.substr(2);
                    lines.push_back(Credit(d.pagcnt, digits, "", amount, n));
                    ++n;
                    lines.push_back(Credit(n % 2 ? "CH0000000000000000000" : d.pagcnt + "X",
                                           d.pagrif, "", amount, n));
                    break;
                }
                case 3:
                    lines.push_back(Credit(d.pagcnt, d.pagrif, "", amount, n));
                    ++n;
                    lines.push_back(
                        Credit(d.pagcnt, "",
                               std::string(DocumentNumberText(riflink, d.nkob).utf8_str()) +
                                   (n % 2 ? "/05.03.2024 Grazie" : ""),
                               amount, n));
                    break;
                default:
                    lines.push_back(Credit(d.pagcnt, "", "Pagamento fattura", amount, n));
                    break;
            }
        }
    }
    // References that match nothing or are not well-formed never reach a document.
    lines.push_back(Credit("CH5604835012345678009", "RF18539007547034", "", 100, ++n));
    lines.push_back(Credit("CH5604835012345678009", "RF00BAD", "", 100, ++n));
    lines.push_back(Credit("CH5604835012345678009", "12A45", "", 100, ++n));
    lines.push_back(Credit("CH5604835012345678009", "0000000", "", 100, ++n));
    lines.push_back(Credit("CH56 0483", "", "01.000001", 100, ++n));
    lines.push_back(Credit("", "", "", 100, ++n));
    ASSERT_GT(lines.size(), 300u);

    std::vector<CamtLine> got = lines;
    MatchCamtLines(h, &got);
    int matched = 0, bookable = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        Found want;
        const bool found = FindCredit(h, lines[i], &want);
        const CamtLine& g = got[i];
        const std::string label = std::to_string(i) + " " + Utf8(lines[i].accountReference) + " " +
                                  Utf8(lines[i].creditorReference) + " " + Utf8(lines[i].message);
        EXPECT_EQ(g.hasOpenAmount, found) << label;
        if (!found) {
            EXPECT_EQ(g.state, CamtState::Unmatched) << label;
            EXPECT_TRUE(g.documentNumber.empty()) << label;
            continue;
        }
        ++matched;
        EXPECT_EQ(g.documentNumber, DocumentNumberText(want.riflink, want.nkob)) << label;
        EXPECT_EQ(g.openAmount, want.open) << label;
        EXPECT_EQ(g.settles, lines[i].amount == want.open) << label;
        EXPECT_NE(g.state, CamtState::Unmatched) << label;
        if (g.state == CamtState::Bookable) {
            ++bookable;
            EXPECT_EQ(g.typeRif, want.typeRif) << label;
            EXPECT_EQ(g.nkob, want.nkob) << label;
        }
        // One line on its own is matched the same way.
        CamtLine single = lines[i];
        MatchCamtLine(h, &single);
        EXPECT_EQ(single.documentNumber, g.documentNumber) << label;
        EXPECT_EQ(single.state, g.state) << label;
    }
    // The data exercise both outcomes.
    EXPECT_GT(matched, 100);
    EXPECT_GT(bookable, 50);
    EXPECT_GT(int(lines.size()) - matched, 50);

    // Some of them booked, the same notification read again finds exactly those registrations,
    // as the question per line does.
    std::vector<CamtLine> booked;
    for (size_t i = 0; i < got.size(); i += 3)
        if (got[i].state == CamtState::Bookable) booked.push_back(got[i]);
    ASSERT_GT(booked.size(), 10u);
    const CamtBookResult result = BookCamtLines(h, &booked, L"CHE987654321");
    EXPECT_EQ(result.booked, int(booked.size()));
    std::vector<CamtLine> again = lines;
    MatchCamtLines(h, &again);
    int before = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        Found want;
        if (!FindCredit(h, lines[i], &want) || got[i].state == CamtState::NotBookable) continue;
        CSqlVox q(h);
        ASSERT_TRUE(Select(
            q, wxString::Format(wxS("select RIF from %s where NKOB=%ld and DATA=%s and "
                                    "round(IMPORTO*100)=%lld and TMOV=%s and IDTRANSAZIONE=%s"),
                                want.tabcnt, want.nkob, Literal(lines[i].bookingDate),
                                lines[i].amount, wxS("false"), Literal(lines[i].bankReference))));
        const bool exists = q.FetchRow();
        before += exists;
        EXPECT_EQ(again[i].state, exists ? CamtState::BookedBefore : CamtState::Bookable) << i;
    }
    EXPECT_EQ(before, int(booked.size()));
}

}  // namespace
