#include "camt054.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "dbconfig.h"
#include "dbtext.h"
#include "docstore.h"
#include "doctotals.h"
#include "listtext.h"
#include "money.h"
#include "payments.h"
#include "qrbill.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

const wchar_t* const kMsgDb = L"Impossibile eseguire l'operazione sul database!";

constexpr size_t kMaxBankReference = 50;     // IDTRANSAZIONE
constexpr size_t kMaxAccountReference = 40;  // PAGCNT
constexpr size_t kMaxReferenceDigits = 27;
constexpr size_t kMaxText = 90;  // OPERAZIONE
constexpr size_t kMinIdLength = 13;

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

// An IBAN as the own accounts store it: capitals and digits.
bool IbanOk(const wxString& text) {
    if (text.length() < 5 || text.length() > 34) return false;
    for (wxUniChar c : text)
        if (!IsDigit(c) && !IsUpper(c)) return false;
    return true;
}

// The bank reference fits IDTRANSAZIONE and holds no control characters.
bool BankReferenceOk(const wxString& text) {
    if (text.length() > kMaxBankReference) return false;
    for (wxUniChar c : text)
        if (c.GetValue() < 0x20 || (c.GetValue() >= 0x7F && c.GetValue() < 0xA0)) return false;
    return true;
}

// The ISO code of a document currency (VALUTA).
wxString DocumentCurrency(long valuta) {
    switch (valuta) {
        case 0:
            return wxS("CHF");
        case 1:
            return wxS("EUR");
        case 2:
            return wxS("USD");
        default:
            return wxString();
    }
}

// --- Matching -------------------------------------------------------------------------------

// Runs a select; false when it or its result fails.
bool Select(CSqlVox& q, const std::string& sql) { return q.Query(sql) && q.StoreResult(); }
bool Select(CSqlVox& q, const wxString& sql) { return Select(q, Utf8(sql)); }
// The same with parameters $1, $2, ...: the long lists of a file (references, accounts, document
// numbers) go in as array parameters, so that the statement text stays short however many
// lines the file holds.
bool Select(CSqlVox& q, const wxString& sql, const std::vector<std::string>& params) {
    return q.Query(Utf8(sql), params) && q.StoreResult();
}
bool Select(CSqlVox& q, const std::string& sql, const std::vector<std::string>& params) {
    return q.Query(sql, params) && q.StoreResult();
}

// An array parameter of numbers ("{1,2}" with each element quoted).
template <typename Numbers>
std::string NumberArray(const Numbers& numbers) {
    std::vector<std::string> texts;
    texts.reserve(numbers.size());
    for (long n : numbers) texts.push_back(std::to_string(n));
    return CSqlVox::ArrayParam(texts);
}
// An array parameter of texts.
template <typename Texts>
std::string TextArray(const Texts& values) {
    return CSqlVox::ArrayParam(std::vector<std::string>(values.begin(), values.end()));
}

using money::Cents;

// Tells a progress how far a piece of work of todo steps is, every so many steps, and whether
// to go on.
class Steps {
public:
    Steps(const CamtProgress& progress, size_t todo) : m_progress(progress), m_todo(todo) {}
    // One step more; false once the progress asked to stop.
    bool Step() {
        ++m_done;
        return m_done % kEvery != 0 || Tell();
    }
    // Tells where the work is; false once the progress asked to stop.
    bool Tell() {
        if (m_progress && !m_stopped) m_stopped = !m_progress(std::min(m_done, m_todo), m_todo);
        return !m_stopped;
    }
    // The work is done: tells so.
    bool Finish() {
        m_done = m_todo;
        return Tell();
    }

private:
    static constexpr size_t kEvery = 256;
    const CamtProgress& m_progress;
    size_t m_todo;
    size_t m_done = 0;
    bool m_stopped = false;
};

struct Found {
    long typeRif = 0;
    long riflink = 0;
    const std::string* tabcnt = nullptr;  // the type's registrations table, held by its index
    long nkob = 0;
    long long open = 0;
    long valuta = 0;
    bool pagato = false;  // the document's PAGATO when it was read
};

// Duplicate test. Without a bank reference two equal payments of one file (same document, date,
// amount and direction, as in the bank's own samples) cannot be told apart by their columns; they
// are told apart by counting. A line is a payment booked before when its document holds more
// such registrations than the equal lines of the same file already account for (those found
// booked before or booked in this pass): the first equal line takes the first registration, the
// second the second, and so on.

// A text of a payment: a view of a text held by a line or by PaymentCounts.
using PaymentText = std::basic_string_view<wxStringCharType>;
PaymentText ViewOf(const wxString& text) { return PaymentText(text.wx_str()); }

// A payment as the duplicate test tells payments apart: the document (its type, 0 within one
// registrations table, and its NKOB), the direction, the amount in cents as the server compares
// it (a double), the booking date ("yyyy-mm-dd") and the bank reference. A transaction the bank
// names (a reference that is not empty and not "NOTPROVIDED") is that reference on its document
// alone: a registration booked from it stays the same payment whatever its date, amount or
// direction was corrected to since (KeyOf).
struct Payment {
    long typeRif = 0;
    long nkob = 0;
    bool debit = false;
    double cents = 0;
    PaymentText date, reference;

    bool operator==(const Payment& o) const {
        return typeRif == o.typeRif && nkob == o.nkob && debit == o.debit && cents == o.cents &&
               date == o.date && reference == o.reference;
    }
};

struct PaymentHash {
    size_t operator()(const Payment& p) const noexcept {
        size_t h = std::hash<long>()(p.typeRif);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<long>()(p.nkob));
        mix(p.debit);
        mix(std::hash<double>()(p.cents));
        mix(std::hash<PaymentText>()(p.date));
        mix(std::hash<PaymentText>()(p.reference));
        return h;
    }
};

template <typename T>
using PaymentMap = std::unordered_map<Payment, T, PaymentHash>;

// Whether the bank named the transaction: only then does its reference tell it apart.
bool NamedByBank(PaymentText reference) {
    static const wxString notProvided(wxS("NOTPROVIDED"));
    return !reference.empty() && reference != ViewOf(notProvided);
}

// The payment as the duplicate test compares it (see Payment).
Payment KeyOf(Payment payment) {
    if (NamedByBank(payment.reference)) {
        payment.debit = false;
        payment.cents = 0;
        payment.date = PaymentText();
    }
    return payment;
}

// A line as a payment of the document typeRif/nkob; the texts are the line's.
Payment PaymentOf(const CamtLine& line, long typeRif, long nkob) {
    return KeyOf({typeRif, nkob, line.kind != CamtKind::Credit, static_cast<double>(line.amount),
                  ViewOf(line.bookingDate), ViewOf(line.bankReference)});
}

// A line as a payment of the document it found: equal lines of a file are counted by it.
Payment PaymentOf(const CamtLine& line) { return PaymentOf(line, line.docTypeRif, line.docNkob); }

// How many registrations of each payment a registrations table holds (typeRif 0).
class PaymentCounts {
public:
    // Adds the registrations of the documents nkobs that tabcnt holds: one statement, whose rows
    // are those registrations grouped by payment, so that each payment is counted once however
    // many equal lines a file holds. A registration without date, amount, direction or bank
    // reference is the payment of no file. False when the statement fails (q tells why).
    bool Read(CSqlVox& q, const std::string& tabcnt, const std::vector<long>& nkobs) {
        // to_char writes a year before Christ with the digits of one after it; no file has those.
        // The dates are written once per payment, after grouping.
        const std::string sql =
            "select NKOB,to_char(DATA,'YYYY-MM-DD'),C,TMOV,IDTRANSAZIONE,N from (select NKOB,DATA,"
            "round(IMPORTO*100) as C,TMOV,IDTRANSAZIONE,count(*) as N from " +
            tabcnt +
            " where NKOB = any($1::bigint[]) and DATA >= date '0001-01-01' and IMPORTO is not null "
            "and TMOV is not null and IDTRANSAZIONE is not null group by 1,2,3,4,5) as P";
        if (!Select(q, sql, {NumberArray(nkobs)})) return false;
        while (q.FetchRow()) {
            m_texts.push_back(wxString::FromUTF8(q.GetRow(1)));
            const PaymentText date = ViewOf(m_texts.back());
            m_texts.push_back(wxString::FromUTF8(q.GetRow(4)));
            const PaymentText reference = ViewOf(m_texts.back());
            m_counts[KeyOf({0, q.GetRowLong(0), q.GetRowBool(3), q.GetRowDouble(2), date,
                            reference})] += q.GetRowLong(5);
        }
        return true;
    }

    // The registrations of line as a payment of the document nkob.
    long Of(const CamtLine& line, long nkob) const {
        const auto at = m_counts.find(PaymentOf(line, 0, nkob));
        return at == m_counts.end() ? 0 : at->second;
    }

    // Whether a registration of line as a payment of the document nkob is left that no line
    // before took; takes it.
    bool Take(const CamtLine& line, long nkob) {
        const auto at = m_counts.find(PaymentOf(line, 0, nkob));
        if (at == m_counts.end() || at->second <= 0) return false;
        --at->second;
        return true;
    }

    // One registration more of line as a payment of the document nkob.
    void Add(const CamtLine& line, long nkob) {
        Payment payment = PaymentOf(line, 0, nkob);
        if (!payment.date.empty()) {
            m_texts.push_back(line.bookingDate);
            payment.date = ViewOf(m_texts.back());
        }
        m_texts.push_back(line.bankReference);
        payment.reference = ViewOf(m_texts.back());
        ++m_counts[payment];
    }

    void Clear() {
        m_counts.clear();
        m_texts.clear();
    }

private:
    std::deque<wxString> m_texts;  // the texts the payments' views show
    PaymentMap<long> m_counts;
};

// A document: its type (RIF) and NKOB.
using DocumentId = std::pair<long, long>;
struct DocumentIdHash {
    size_t operator()(const DocumentId& d) const noexcept {
        return std::hash<long>()(d.first) * 31 + std::hash<long>()(d.second);
    }
};
template <typename T>
using DocumentMap = std::unordered_map<DocumentId, T, DocumentIdHash>;

// What picks the document of a credit, always together with the account the payment reached
// (PAGCNT): the document key at the start of the message (a creditor-reference document of
// the types with that RIFLINK), a creditor reference "RF...", or a slip or QR reference as its
// digits without leading zeros, so that no stored row has to be converted to a number.
struct CreditKey {
    enum Kind { None, Key, Creditor, Digits };
    Kind kind = None;  // None: the line's references are not well-formed; nothing is searched
    long typeLink = 0;
    long nkob = 0;
    wxString value;  // the creditor reference or the digits
};

CreditKey ParseCreditKey(const CamtLine& line) {
    CreditKey key;
    if (!AccountReferenceOk(line.accountReference)) return key;
    wxString reference = line.creditorReference;
    if (reference.empty()) {
        reference = line.message;
        if (ParseKey(reference.BeforeFirst('/'), &key.typeLink, &key.nkob)) {
            key.kind = CreditKey::Key;
            return key;
        }
    }
    key.typeLink = 0;
    if (reference.StartsWith(wxS("RF"))) {
        for (wxUniChar c : reference)
            if (!IsDigit(c) && !IsUpper(c)) return key;
        if (!CreditorReferenceCheck(reference)) return key;
        key.kind = CreditKey::Creditor;
        key.value = reference;
        return key;
    }
    if (reference.empty() || reference.length() > kMaxReferenceDigits) return key;
    for (wxUniChar c : reference)
        if (!IsDigit(c)) return key;
    wxString digits = reference;
    while (digits.StartsWith(wxS("0"))) digits.erase(0, 1);
    if (digits.empty()) return key;
    key.kind = CreditKey::Digits;
    key.value = digits;
    return key;
}

// The document key a debit names: its instruction and end-to-end identifications agree after
// their first "-". False when they do not, or the key is malformed.
bool DebitKey(const CamtLine& line, long* typeLink, long* nkob) {
    if (line.instructionId.length() < kMinIdLength || line.endToEndId.length() < kMinIdLength)
        return false;
    const wxString key = line.instructionId->AfterFirst('-');
    if (!key.IsSameAs(line.endToEndId->AfterFirst('-'), false)) return false;
    return ParseKey(key, typeLink, nkob);
}

// The texts of a line that decide which document it pays.
using TextFields = std::vector<CamtText CamtLine::*>;

// Whether two lines hold the very same texts (not only equal ones) in these fields. The lines of
// a file that repeat the texts of the line before share them (see SharedText): such lines find
// the same document.
bool SameTexts(const CamtLine& a, const CamtLine& b, const TextFields& fields) {
    for (CamtText CamtLine::*field : fields)
        if (&(a.*field).str() != &(b.*field).str()) return false;
    return true;
}

// The document that the last line looked for found, handed on to the lines after it that hold
// the same texts in the fields that decide it, so that many payments of one document are looked
// for once.
class LastFound {
public:
    explicit LastFound(TextFields fields) : m_fields(std::move(fields)) {}
    const TextFields& Fields() const { return m_fields; }

    // What find(line, found) tells, asked only when the line's texts are not the last line's.
    template <typename Search>
    bool Find(const CamtLine& line, Found* found, const Search& find) {
        if (!m_line || !SameTexts(*m_line, line, m_fields)) {
            m_line = &line;
            m_found = Found();
            m_ok = find(line, &m_found);
        }
        if (m_ok) *found = m_found;
        return m_ok;
    }

private:
    TextFields m_fields;
    const CamtLine* m_line = nullptr;
    Found m_found;
    bool m_ok = false;
};

// The documents that the debits of a notification name, read with one statement for the types
// and one per creditor type table; each line then finds its document as the first type by RIF
// with that RIFLINK that holds the NKOB.
class DebitIndex {
public:
    // Reads the documents; false when a statement fails (*error tells why).
    bool Read(void* handle, const std::vector<CamtLine>& lines, std::string* error) {
        std::unordered_map<long, std::unordered_set<long>> wanted;  // RIFLINK: NKOBs
        const CamtLine* last = nullptr;
        for (const CamtLine& line : lines) {
            long typeLink = 0, nkob = 0;
            if (line.kind != CamtKind::Debit || (last && SameTexts(*last, line, m_last.Fields())))
                continue;
            last = &line;
            if (DebitKey(line, &typeLink, &nkob)) wanted[typeLink].insert(nkob);
        }
        if (wanted.empty()) return true;
        wxString links;
        for (const auto& w : wanted)
            links << (links.empty() ? wxS("") : wxS(",")) << wxString::Format(wxS("%ld"), w.first);
        // Only creditor types: a credit-transfer file pays nothing else.
        CSqlVox types(handle);
        if (!Select(types, wxS("select RIF,TABELLA,TABCNT,RIFLINK from Documenti where RIFLINK = "
                               "any(array[") +
                               links + wxS("]::bigint[]) and TMOV=true order by RIF"))) {
            *error = types.GetError();
            return false;
        }
        CSqlVox docs(handle);
        while (types.FetchRow()) {
            const wxString tabella = Text(types, 1);
            const wxString tabcnt = Text(types, 2);
            if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) ||
                !CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt))
                continue;
            const long riflink = types.GetRowLong(3);
            const auto w = wanted.find(riflink);
            if (w == wanted.end()) continue;
            if (!Select(docs,
                        wxS("select NKOB,coalesce(TOTALE,0)-coalesce(ACCONTO,0),VALUTA,PAGATO "
                            "from ") +
                            tabella + wxS(" where NKOB = any($1::bigint[])"),
                        {NumberArray(w->second)})) {
                *error = docs.GetError();
                return false;
            }
            m_tables.push_back(Utf8(tabcnt));
            while (docs.FetchRow()) {
                Found f;
                f.typeRif = types.GetRowLong(0);
                f.riflink = riflink;
                f.tabcnt = &m_tables.back();
                f.nkob = docs.GetRowLong(0);
                f.open = Cents(docs.GetRowDouble(1));
                f.valuta = docs.GetRowLong(2);
                f.pagato = docs.GetRowBool(3);
                // The types come by RIF: the first one holding the document stays.
                m_found.emplace(DocumentId(riflink, f.nkob), f);
            }
        }
        return true;
    }

    bool Find(const CamtLine& line, Found* found) {
        return m_last.Find(line, found, [this](const CamtLine& l, Found* f) {
            long typeLink = 0, nkob = 0;
            if (!DebitKey(l, &typeLink, &nkob)) return false;
            const auto at = m_found.find({typeLink, nkob});
            if (at == m_found.end()) return false;
            *f = at->second;
            return true;
        });
    }

private:
    std::deque<std::string> m_tables;  // the registrations tables of the types
    DocumentMap<Found> m_found;        // by RIFLINK and NKOB
    LastFound m_last{{&CamtLine::instructionId, &CamtLine::endToEndId}};
};

// Why a line whose document was found cannot be booked; empty when it can.
wxString NotBookableReason(const CamtLine& line, long valuta) {
    if (line.kind == CamtKind::Other)
        return L"Movimento né di accredito né di addebito: non viene registrato.";
    if (line.reversal) return L"Storno di un movimento: non viene registrato.";
    static const wxString booked(wxS("BOOK"));
    if (!line.status->IsSameAs(booked, false)) {
        return wxString::Format(
            L"Movimento non contabilizzato dalla banca (stato %s): non "
            L"viene registrato.",
            line.status.empty() ? wxString(wxS("mancante")) : line.status.str());
    }
    if (line.bookingDate.empty()) return L"Data di registrazione mancante.";
    if (!BankReferenceOk(line.bankReference)) return L"Riferimento bancario non valido.";
    if (!line.currency->IsSameAs(DocumentCurrency(valuta), false))
        return L"La valuta del movimento è diversa da quella del documento.";
    return wxString();
}

void ClearMatch(CamtLine* line) {
    line->state = CamtState::Unmatched;
    line->docTypeRif = 0;
    line->docNkob = 0;
    line->typeRif = 0;
    line->nkob = 0;
    line->documentNumber.clear();
    line->hasOpenAmount = false;
    line->openAmount = 0;
    line->settles = false;
    line->paid = false;
    line->proposedPaid = false;
    line->docPaid = false;
    line->note.clear();
    line->dbError.clear();
}

// --- Booking ---------------------------------------------------------------------------------

CamtState Fail(CamtLine* line, const wxString& note, const CSqlVox* q = nullptr) {
    line->state = CamtState::Failed;
    line->note = note;
    line->dbError = q ? wxString::FromUTF8(q->GetError().c_str()) : wxString();
    return line->state;
}
CamtState Fail(CamtLine* line, const wxString& note, const CSqlTransaction& transaction) {
    Fail(line, note);
    line->dbError = wxString::FromUTF8(transaction.GetError().c_str());
    return line->state;
}

}  // namespace

wxString CamtTypeCode(CamtKind kind) {
    switch (kind) {
        case CamtKind::Credit:
            return wxS("0");
        case CamtKind::Debit:
            return wxS("2");
        default:
            return wxS("1");
    }
}

wxString CamtCurrencyCode(const wxString& currency) {
    if (currency.IsSameAs(wxS("CHF"), false)) return wxString();
    if (currency.IsSameAs(wxS("EUR"), false)) return wxS("1");
    return wxS("2");
}

wxString CamtDisplayDate(const wxString& isoDate) {
    return isoDate.Mid(8, 2) + wxS(".") + isoDate.Mid(5, 2) + wxS(".") + isoDate.Left(4);
}

bool CamtLineGrey(const CamtLine& line) {
    switch (line.state) {
        case CamtState::BookedBefore:
        case CamtState::NotBookable:
            return true;
        case CamtState::Unmatched:
            return line.kind == CamtKind::Debit;
        default:
            return false;
    }
}

namespace {

// Fills in the document found for a line; true when the line may be booked unless its
// registration exists already. before: the line before that found a document, or null.
bool ApplyMatch(CamtLine* line, const Found& found, const CamtLine* before) {
    line->docTypeRif = found.typeRif;
    line->docNkob = found.nkob;
    // Many payments of one document share the text of its number.
    line->documentNumber =
        before && before->docTypeRif == found.typeRif && before->docNkob == found.nkob
            ? before->documentNumber
            : CamtText(DocumentNumberText(found.riflink, found.nkob));
    line->hasOpenAmount = true;
    line->openAmount = found.open;
    line->docPaid = found.pagato;

    const wxString reason = NotBookableReason(*line, found.valuta);
    if (!reason.empty()) {
        line->state = CamtState::NotBookable;
        line->note = reason;
        return false;
    }
    return true;
}

// Decides a line whose document was found by whether it is a payment booked before (when the
// test could be made: ok, else error is the server's message).
void ApplyDuplicate(CamtLine* line, const Found& found, bool ok, bool bookedBefore,
                    const std::string& error) {
    if (!ok) {
        line->state = CamtState::NotBookable;
        line->note = kMsgDb;
        line->dbError = wxString::FromUTF8(error.c_str());
        return;
    }
    if (bookedBefore) {
        static const CamtText note(L"Movimento già registrato.");
        line->state = CamtState::BookedBefore;
        line->note = note;
        return;
    }
    line->state = CamtState::Bookable;
    line->typeRif = found.typeRif;
    line->nkob = found.nkob;
}

// How many registrations exist already for each line: one statement per registrations table for
// the documents found in it. The lines are then decided in their order in the file, so that
// equal lines are counted: of n equal lines and m equal registrations the first m are payments
// booked before. False when steps asked to stop.
bool FindDuplicates(void* handle, std::vector<CamtLine>* lines, const std::vector<Found>& found,
                    const std::vector<size_t>& check, Steps& steps) {
    struct Table {
        std::unordered_set<long> nkobs;
        PaymentCounts counts;
        bool ok = false;
        std::string error;
    };
    std::unordered_map<std::string, Table> tables;  // by registrations table
    std::vector<Table*> tableOf(lines->size(), nullptr);
    const Found* last = nullptr;
    for (size_t i : check) {
        // Many lines of a file pay one document.
        if (last && last->tabcnt == found[i].tabcnt && last->nkob == found[i].nkob) {
            tableOf[i] = tableOf[size_t(last - found.data())];
            continue;
        }
        last = &found[i];
        Table& table = tables[*found[i].tabcnt];
        table.nkobs.insert(found[i].nkob);
        tableOf[i] = &table;
    }
    for (auto& t : tables) {
        Table& table = t.second;
        CSqlVox q(handle);
        table.ok = table.counts.Read(q, t.first, {table.nkobs.begin(), table.nkobs.end()});
        if (!table.ok) table.error = q.GetError();
    }
    if (!steps.Tell()) return false;
    for (size_t i : check) {
        if (!steps.Step()) return false;
        Table& table = *tableOf[i];
        ApplyDuplicate(&(*lines)[i], found[i], table.ok,
                       table.ok && table.counts.Take((*lines)[i], found[i].nkob), table.error);
    }
    return true;
}

// The "Pagato" each line proposes, and whether it settles its document: the lines of the file
// booked before it on the same document count as paid already. A document marked paid stays so
// unless the user clears the tick; otherwise the tick follows from whether the payments reach
// the total.
void ProposePaid(std::vector<CamtLine>* lines) {
    DocumentMap<long long> ahead;  // bookable amounts before, per document
    for (CamtLine& line : *lines) {
        if (!line.hasOpenAmount) continue;
        long long& before = ahead[{line.docTypeRif, line.docNkob}];
        const long long open = line.openAmount - before;
        line.settles = line.amount == open;
        line.proposedPaid = line.docPaid || line.amount >= open;
        line.paid = line.proposedPaid;
        if (line.state == CamtState::Bookable) before += line.amount;
    }
}

// The documents that the credits of a notification may pay, read with one statement per active
// debtor type (those the credits' keys, references and accounts can pick), and found again for
// each line as FindCredit would find it: the first type by RIF, in it the lowest NKOB.
class CreditIndex {
public:
    // Reads the documents; false when a statement fails (*error tells why).
    bool Read(void* handle, const std::vector<CamtLine>& lines, std::string* error) {
        std::unordered_set<std::string> accounts, creditors, digits;
        std::unordered_map<long, std::unordered_set<long>> keys;  // RIFLINK: NKOBs
        const CamtLine* last = nullptr;
        for (const CamtLine& line : lines) {
            if (line.kind == CamtKind::Debit || (last && SameTexts(*last, line, m_last.Fields())))
                continue;
            last = &line;
            const CreditKey key = ParseCreditKey(line);
            if (key.kind == CreditKey::None) continue;
            accounts.insert(Utf8(line.accountReference));
            if (key.kind == CreditKey::Key)
                keys[key.typeLink].insert(key.nkob);
            else
                (key.kind == CreditKey::Creditor ? creditors : digits).insert(Utf8(key.value));
        }
        if (accounts.empty()) return true;
        CSqlVox types(handle);
        if (!Select(types, wxS("select RIFLINK,TABELLA,TABCNT,RIF from Documenti where "
                               "ARCHIVIO=0 and TMOV=false order by RIF"))) {
            *error = types.GetError();
            return false;
        }
        const std::string accountList = TextArray(accounts);
        const std::string creditorList = TextArray(creditors);
        const std::string digitList = TextArray(digits);
        CSqlVox docs(handle);
        while (types.FetchRow()) {
            Type type;
            type.riflink = types.GetRowLong(0);
            const wxString tabella = Text(types, 1);
            const wxString tabcnt = Text(types, 2);
            type.tabcnt = Utf8(tabcnt);
            type.rif = types.GetRowLong(3);
            if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) ||
                !CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt))
                continue;
            // Each list is one array parameter: $1 the accounts, then the lists the type needs.
            std::vector<std::string> params{accountList};
            wxString pick;
            auto anyOf = [&params](const wxString& column, std::string list, const wchar_t* type) {
                params.push_back(std::move(list));
                return column + wxString::Format(wxS(" = any($%zu::%s[])"), params.size(), type);
            };
            const auto own = keys.find(type.riflink);
            if (own != keys.end())
                pick << wxS("(PAGMOD=3 and ")
                     << anyOf(wxS("NKOB"), NumberArray(own->second), L"bigint") << wxS(")");
            if (!creditors.empty())
                pick << (pick.empty() ? wxS("") : wxS(" or "))
                     << wxS("(PAGMOD=3 and CHAR_LENGTH(PAGRIF) > 1 and ")
                     << anyOf(wxS("PAGRIF"), creditorList, L"text") << wxS(")");
            if (!digits.empty())
                pick << (pick.empty() ? wxS("") : wxS(" or "))
                     << wxS("((PAGMOD=0 or PAGMOD=2) and CHAR_LENGTH(PAGRIF) > 1 and ")
                     << anyOf(wxS("ltrim(PAGRIF,'0')"), digitList, L"text") << wxS(")");
            if (pick.empty()) continue;
            if (!Select(docs,
                        wxS("select NKOB,PAGMOD,PAGCNT,PAGRIF,ltrim(PAGRIF,'0'),"
                            "CHAR_LENGTH(PAGRIF) > 1,coalesce(TOTALE,0)-coalesce(ACCONTO,0),"
                            "VALUTA,PAGATO from ") +
                            tabella + wxS(" where PAGCNT = any($1::text[]) and (") + pick +
                            wxS(") order by NKOB"),
                        params)) {
                *error = docs.GetError();
                return false;
            }
            while (docs.FetchRow()) {
                Doc doc;
                doc.nkob = docs.GetRowLong(0);
                doc.open = Cents(docs.GetRowDouble(6));
                doc.valuta = docs.GetRowLong(7);
                doc.pagato = docs.GetRowBool(8);
                const long pagmod = docs.GetRowLong(1);
                const bool hasRef = docs.GetRowBool(5);
                const std::string account = docs.GetRow(2);
                const size_t at = m_docs.size();
                m_docs.push_back(doc);
                // The rows come by NKOB: the first one of a key stays.
                if (docs.IsNull(1)) continue;
                if (pagmod == 3) {
                    m_index.emplace(
                        Index(CreditKey::Key, type.rif, account, std::to_string(doc.nkob)), at);
                    if (hasRef)
                        m_index.emplace(
                            Index(CreditKey::Creditor, type.rif, account, docs.GetRow(3)), at);
                } else if ((pagmod == 0 || pagmod == 2) && hasRef) {
                    m_index.emplace(Index(CreditKey::Digits, type.rif, account, docs.GetRow(4)),
                                    at);
                }
            }
            m_types.push_back(type);
        }
        return true;
    }

    bool Find(const CamtLine& line, Found* found) {
        return m_last.Find(line, found,
                           [this](const CamtLine& l, Found* f) { return Search(l, f); });
    }

private:
    bool Search(const CamtLine& line, Found* found) const {
        const CreditKey key = ParseCreditKey(line);
        if (key.kind == CreditKey::None) return false;
        const std::string account = Utf8(line.accountReference);
        const std::string value =
            key.kind == CreditKey::Key ? std::to_string(key.nkob) : Utf8(key.value);
        for (const Type& type : m_types) {
            if (key.kind == CreditKey::Key && type.riflink != key.typeLink) continue;
            const auto at = m_index.find(Index(key.kind, type.rif, account, value));
            if (at == m_index.end()) continue;
            const Doc& doc = m_docs[at->second];
            found->riflink = type.riflink;
            found->tabcnt = &type.tabcnt;
            found->typeRif = type.rif;
            found->nkob = doc.nkob;
            found->open = doc.open;
            found->valuta = doc.valuta;
            found->pagato = doc.pagato;
            return true;
        }
        return false;
    }

    struct Type {
        long rif = 0, riflink = 0;
        std::string tabcnt;
    };
    struct Doc {
        long nkob = 0;
        long long open = 0;
        long valuta = 0;
        bool pagato = false;
    };
    static std::string Index(CreditKey::Kind kind, long typeRif, const std::string& account,
                             const std::string& value) {
        return std::to_string(int(kind)) + '\x1f' + std::to_string(typeRif) + '\x1f' + account +
               '\x1f' + value;
    }
    std::vector<Type> m_types;
    std::vector<Doc> m_docs;
    std::unordered_map<std::string, size_t> m_index;
    LastFound m_last{
        {&CamtLine::accountReference, &CamtLine::creditorReference, &CamtLine::message}};
};

}  // namespace

CamtMatchResult MatchCamtLine(void* handle, CamtLine* line) {
    std::vector<CamtLine> one(1, *line);
    CamtMatchResult result = MatchCamtLines(handle, &one);
    *line = one.front();
    return result;
}

CamtMatchResult MatchCamtLines(void* handle, std::vector<CamtLine>* lines,
                               const CamtProgress& progress) {
    CamtMatchResult result;
    auto stopped = [&result] {
        result.cancelled = true;
        return result;
    };
    // The candidate documents are read once, one statement per document type (debtor types for
    // the credits, the creditor types the debits' keys name), and found again through hash maps.
    // Whether a registration exists already is asked once per registrations table for all lines.
    Steps steps(progress, 2 * lines->size());
    if (!steps.Tell()) return stopped();
    // The statements that find the documents of a large file take seconds: while they run the
    // progress is told on, so that its dialog shows and its "Annulla" cancels the statement on the
    // server.
    std::unique_ptr<CSqlWaiting> waiting;
    if (progress)
        waiting = std::make_unique<CSqlWaiting>(handle, [&steps] { return steps.Tell(); });
    CreditIndex credits;
    DebitIndex debits;
    std::string error;
    const bool read = credits.Read(handle, *lines, &error) && debits.Read(handle, *lines, &error);
    // A statement the user cancelled fails too: that is a stop.
    if (!steps.Tell()) return stopped();
    // Without the documents every line would look as paying none: the matching stops instead.
    if (!read) {
        result.failed = true;
        result.dbError = wxString::FromUTF8(error.c_str());
        return result;
    }
    std::vector<Found> found(lines->size());
    std::vector<size_t> check;
    const CamtLine* before = nullptr;  // the last line that found a document
    for (size_t i = 0; i < lines->size(); ++i) {
        if (!steps.Step()) return stopped();
        CamtLine& line = (*lines)[i];
        ClearMatch(&line);
        if (CamtMarkUnbookable(&line)) continue;
        const bool matched = line.kind == CamtKind::Debit ? debits.Find(line, &found[i])
                                                          : credits.Find(line, &found[i]);
        if (!matched) continue;
        if (ApplyMatch(&line, found[i], before)) check.push_back(i);
        before = &line;
    }
    if (!FindDuplicates(handle, lines, found, check, steps)) return stopped();
    ProposePaid(lines);
    if (!steps.Finish()) return stopped();
    return result;
}

CamtSummary SummarizeCamt(const std::vector<CamtLine>& lines) {
    CamtSummary s;
    s.lines = static_cast<int>(lines.size());
    for (const CamtLine& line : lines) {
        if (line.amount > 0) ++s.toProcess;
        const wxString currency = CamtCurrencyCode(line.currency);
        money::Total* credit = nullptr;
        money::Total* debit = nullptr;
        if (currency.empty()) {
            credit = &s.creditChf;
            debit = &s.debitChf;
        } else if (currency == wxS("1")) {
            credit = &s.creditEur;
            debit = &s.debitEur;
        } else {
            continue;
        }
        if (line.kind == CamtKind::Credit) *credit += line.amount;
        if (line.kind == CamtKind::Debit) *debit += line.amount;
    }
    return s;
}

wxString CamtSummaryText(const CamtSummary& s) {
    if (s.lines < 1) return wxString();
    wxString text =
        wxString::Format(wxS("Numero transazioni [%d] da elaborare [%d] "), s.lines, s.toProcess);
    const auto above0 = [](const money::Total& sum) { return sum.Cents() > 0; };
    if (above0(s.creditEur)) text << wxS("Accredito in Euro [") << TextOfTotal(s.creditEur) << "] ";
    if (above0(s.debitEur)) text << wxS("Addebito in Euro [") << TextOfTotal(s.debitEur) << "] ";
    if (above0(s.creditChf))
        text << wxS("Accredito in Franchi [") << TextOfTotal(s.creditChf) << "] ";
    if (above0(s.debitChf)) text << wxS("Addebito in Franchi [") << TextOfTotal(s.debitChf) << "]";
    return text;
}

wxString CamtRegistrationText(const wxString& formpag, const wxString& documento,
                              const wxString& cliente, const wxString& info, const wxString& date) {
    wxString base = formpag;
    base.Replace(wxS("#DOCUMENTO#"), documento);
    base.Replace(wxS("#INFO#"), info);
    base.Replace(wxS("#DATA#"), date);
    wxString text = base;
    text.Replace(wxS("#CLIENTE#"), cliente);
    if (text.length() > kMaxText) {
        const long n =
            static_cast<long>(cliente.length()) - static_cast<long>(text.length() - kMaxText);
        if (n > 3) {
            text = base;
            text.Replace(wxS("#CLIENTE#"), cliente.Left(static_cast<size_t>(n - 3)) + wxS("..."));
        }
    }
    if (text.length() > kMaxText) text.Truncate(kMaxText);
    return text;
}

namespace {

// What a booking pass knows of one document between its lines: the row version (xmin) its last
// booking left, and how many registrations of each payment the document has.
// While the row version is the one the pass left, no one else changed the document's
// registrations (whoever does rewrites ACCONTO under the row lock), so the counts and ACCONTO
// carry on from the pass's own bookings instead of being read again from every registration.
struct DocumentState {
    std::string counted;  // the row version for which booked holds
    std::string left;     // the row version the pass's last booking left
    PaymentCounts booked;
};

class BookingPass {
public:
    BookingPass(void* handle, std::vector<CamtLine>* lines) : m_handle(handle), m_lines(lines) {}

    // The registrations equal to line that tabcnt holds now: from the pass's counts while the
    // document's row is as the pass left it, else read again for every payment of the document
    // in one statement. False when the test cannot be made.
    bool Booked(CSqlVox& q, const wxString& tabcnt, const CamtLine& line,
                const std::string& version, long* count) {
        DocumentState& doc = m_docs[{line.typeRif, line.nkob}];
        if (doc.counted.empty() || doc.counted != version) {
            doc.counted.clear();
            doc.booked.Clear();
            if (!doc.booked.Read(q, Utf8(tabcnt), {line.nkob})) return false;
            doc.counted = version;
        }
        *count = doc.booked.Of(line, line.nkob);
        return true;
    }

    // Whether the document's row is the one the pass's last booking left, so that its ACCONTO
    // is the sum of its registrations.
    bool Unchanged(const CamtLine& line, const std::string& version) {
        const std::string& left = m_docs[{line.typeRif, line.nkob}].left;
        return !left.empty() && left == version;
    }

    // After a commit: the document's new row version, and one more registration of the key.
    void Record(const CamtLine& line, const std::string& version) {
        DocumentState& doc = m_docs[{line.typeRif, line.nkob}];
        doc.left = version;
        doc.counted = version;
        doc.booked.Add(line, line.nkob);
    }

    // Equal lines of the file booked already (found booked before, or in this pass).
    long& Settled(const CamtLine& line) { return m_settled[PaymentOf(line)]; }
    void CountSettled() {
        for (const CamtLine& l : *m_lines)
            if (l.state == CamtState::Booked || l.state == CamtState::BookedBefore)
                ++m_settled[PaymentOf(l)];
    }

    void* Handle() const { return m_handle; }

private:
    void* m_handle;
    std::vector<CamtLine>* m_lines;
    DocumentMap<DocumentState> m_docs;
    PaymentMap<long> m_settled;
};

// Books line; settled is the number of equal lines of the same file booked already.
CamtState BookOne(BookingPass& pass, CamtLine* line, const wxString& ownVatNumber, long settled) {
    if ((line->state != CamtState::Bookable && line->state != CamtState::Failed) ||
        line->typeRif <= 0 || line->nkob <= 0) {
        return line->state;
    }
    void* handle = pass.Handle();
    const wxString notOwn =
        wxString::Format(L"Il conto %s non è uno dei conti propri.", line->account.str());
    if (!IbanOk(line->account)) return Fail(line, notOwn);

    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return Fail(line, kMsgDb, transaction);
    CSqlVox q(handle);

    if (!Select(q, wxS("select RIF from Conti where IBAN=") + Literal(line->account) +
                       wxS(" order by RIF")))
        return Fail(line, kMsgDb, &q);
    if (!q.FetchRow() || q.GetRowLong(0) <= 0) return Fail(line, notOwn);
    const long account = q.GetRowLong(0);

    if (!Select(q, wxString::Format(wxS("select DOCUMENTO,TABELLA,TABCNT,FORMPAG,TMOV from "
                                        "Documenti where RIF=%ld"),
                                    line->typeRif)))
        return Fail(line, kMsgDb, &q);
    if (!q.FetchRow()) return Fail(line, L"Il tipo di documento non esiste più.");
    const wxString documento = Text(q, 0);
    const wxString tabella = Text(q, 1);
    const wxString tabcnt = Text(q, 2);
    const wxString formpag = Text(q, 3);
    const bool creditor = q.GetRowBool(4);
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) ||
        !CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt)) {
        return Fail(line, L"Le tabelle del tipo di documento non sono valide.");
    }
    // A registration in the other direction would not count as a payment of the document.
    const bool debit = line->kind == CamtKind::Debit;
    if (line->kind == CamtKind::Other || debit != creditor)
        return Fail(line, L"Il movimento non paga questo tipo di documento.");

    if (!Select(q, wxString::Format(wxS("select NCLIENTE,CLIENTE,NIVA,IVA,VALUTA,"
                                        "to_char(DATA,'DD.MM.YYYY'),INFO,xmin::text from %s where "
                                        "NKOB=%ld for update"),
                                    tabella, line->nkob)))
        return Fail(line, kMsgDb, &q);
    if (!q.FetchRow()) return Fail(line, L"Il documento non esiste più.");
    const long ncliente = q.GetRowLong(0);
    const wxString cliente = Text(q, 1);
    const wxString docNiva = Text(q, 2);
    const double rate = q.GetRowDouble(3);
    const long valuta = q.GetRowLong(4);
    const wxString docDate = Text(q, 5);
    const wxString info = Text(q, 6);
    const std::string version = q.GetRow(7);
    if (!line->currency->IsSameAs(DocumentCurrency(valuta), false))
        return Fail(line, L"La valuta del movimento è diversa da quella del documento.");
    if (line->bookingDate.empty() || !BankReferenceOk(line->bankReference))
        return Fail(line, L"Data di registrazione o riferimento bancario non validi.");
    // Whether the document is as this pass left it, before Booked reads the counts anew.
    const bool unchanged = pass.Unchanged(*line, version);

    // Under the document's lock: a registration that another workstation wrote meanwhile is
    // seen here.
    long booked = 0;
    if (!pass.Booked(q, tabcnt, *line, version, &booked)) return Fail(line, kMsgDb, &q);
    if (booked > settled) {
        line->state = CamtState::BookedBefore;
        line->note = L"Movimento già registrato.";
        line->typeRif = 0;
        line->nkob = 0;
        return line->state;
    }

    const wxString text = CamtRegistrationText(formpag, documento, cliente, info, docDate);
    wxString niva;
    if (rate > 0.0) {
        if (debit) niva = docNiva;
        if (niva.empty()) niva = ownVatNumber;
    }
    const bool nsiva = rate <= 0.0 || niva.empty();
    const double amount = static_cast<double>(line->amount) / 100.0;
    const double share = PaymentVatShare(amount, rate, nsiva);

    const wxString insert = wxString::Format(
        wxS("insert into %s (RIFCNT,NKOB,NCLIENTE,DATA,OPERAZIONE,VALUTA,IVA,IMPORTO,TMOV,NSIVA,"
            "NIVA,IDTRANSAZIONE) values (%ld,%ld,%ld,%s,%s,%ld,%s,%s,%s,%s,%s,%s)"),
        tabcnt, account, line->nkob, ncliente, Literal(line->bookingDate), Literal(text), valuta,
        DocNumberText(share, 2), TextOfCents(line->amount), Bool(debit), Bool(nsiva), Literal(niva),
        Literal(line->bankReference));
    if (!q.Query(Utf8(insert))) return Fail(line, kMsgDb, &q);

    // ACCONTO from the registrations: summed anew, unless the row is as this pass left it, when
    // the sum it holds is the one of the registrations before this one.
    wxString acconto = wxS("round(coalesce(ACCONTO,0)::numeric,2)");
    wxString set;
    if (!unchanged) {
        DocumentPaid before;
        wxString error;
        if (!RecomputeDocumentAcconto(handle, tabella, tabcnt, line->nkob, creditor, &before,
                                      &error)) {
            Fail(line, kMsgDb);
            line->dbError = error;
            return line->state;
        }
    } else {
        acconto << wxS("+") << TextOfCents(line->amount);
        set = wxS(",ACCONTO=") + acconto;
    }
    // The paid mark: the user's own choice where the user changed the tick proposed; otherwise
    // the mark the document holds, set once the payments reach the total (a proposal counted on
    // lines of the file that then failed marks nothing).
    wxString pagato;
    if (line->paid != line->proposedPaid)
        pagato = Bool(line->paid);
    else
        pagato = wxS("(coalesce(PAGATO,false) or ") + acconto +
                 wxS(" >= round(coalesce(TOTALE,0)::numeric,2))");
    if (!Select(q, wxString::Format(wxS("update %s set PAGATO=%s%s where NKOB=%ld returning "
                                        "xmin::text"),
                                    tabella, pagato, set, line->nkob)) ||
        !q.FetchRow())
        return Fail(line, kMsgDb, &q);
    const std::string left = q.GetRow(0);
    if (!transaction.Commit()) return Fail(line, kMsgDb, transaction);
    pass.Record(*line, left);

    line->state = CamtState::Booked;
    line->note.clear();
    line->dbError.clear();
    return line->state;
}

}  // namespace

CamtState BookCamtLine(void* handle, CamtLine* line, const wxString& ownVatNumber) {
    std::vector<CamtLine> one(1, *line);
    BookingPass pass(handle, &one);
    BookOne(pass, &one.front(), ownVatNumber, 0);
    *line = one.front();
    return line->state;
}

CamtBookResult BookCamtLines(void* handle, std::vector<CamtLine>* lines,
                             const wxString& ownVatNumber, const CamtProgress& progress) {
    CamtBookResult result;
    BookingPass pass(handle, lines);
    pass.CountSettled();
    size_t todo = 0;
    for (const CamtLine& line : *lines)
        todo += line.state == CamtState::Bookable || line.state == CamtState::Failed;
    size_t done = 0;
    for (CamtLine& line : *lines) {
        if (line.state != CamtState::Bookable && line.state != CamtState::Failed) continue;
        if (progress && !progress(done, todo)) {
            result.cancelled = true;
            break;
        }
        ++done;
        long& settled = pass.Settled(line);
        const CamtState state = BookOne(pass, &line, ownVatNumber, settled);
        if (state == CamtState::Booked || state == CamtState::BookedBefore) ++settled;
        if (state == CamtState::Booked) ++result.booked;
        if (state == CamtState::Failed) ++result.failed;
        if (state == CamtState::BookedBefore) ++result.bookedMeanwhile;
    }
    if (progress && !result.cancelled) progress(done, todo);
    return result;
}
