#include "camt054.h"

#include <expat.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/datetime.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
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

CamtText::CamtText(const wxString& text) {
    if (!text.empty()) m_rep = new Rep{{1}, text};
}

const wxString& CamtText::Empty() {
    static const wxString empty;
    return empty;
}

namespace {

const wchar_t* const kMsgOpen = L"Errore apertura file xml!";
const wchar_t* const kMsgTooLarge = L"Il file xml è troppo grande per essere elaborato!";
const wchar_t* const kMsgDoctype =
    L"Il file xml contiene una dichiarazione DOCTYPE e non viene elaborato!";
const wchar_t* const kMsgNotNotification = L"Il file xml non è una notifica camt.054!";
const wchar_t* const kMsgTooDeep =
    L"Il file xml ha una struttura troppo profonda per una notifica camt.054 e non viene "
    L"elaborato!";
const wchar_t* const kMsgNoIban =
    L"Il conto della notifica non è identificato da un IBAN: il file non viene elaborato!";
const wchar_t* const kMsgNoEntries = L"Il file xml non contiene movimenti da elaborare!";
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

// --- Values of the file --------------------------------------------------------------------

// An amount of the file ("400", "3949.75") in cents; false when it is not a decimal number.
bool FileAmount(const std::string& text, long long* cents) {
    if (text.empty() || text.length() > 24) return false;
    size_t dots = 0, digits = 0;
    for (char c : text) {
        if (c == '.') {
            ++dots;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return false;
        }
    }
    double value = 0.0;
    if (dots > 1 || digits == 0) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    return money::ToCents(value, cents);
}

// "yyyy-mm-dd" when the text starts with a valid date of that form ("2007-10-18T13:15:00+01:00"
// gives "2007-10-18"); empty otherwise.
wxString FileDate(const wxString& text) {
    const wxString date = text.Left(10);
    if (date.length() != 10 || date[4] != '-' || date[7] != '-') return wxString();
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(date[i])) return wxString();
    if (text.length() > 10 && text[10] != 'T') return wxString();
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseFormat(date, wxS("%Y-%m-%d"), &end) || end != date.end()) return wxString();
    return date;
}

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

CamtFile Refuse(CamtFile::Status status, const wchar_t* message) {
    CamtFile file;
    file.status = status;
    file.message = message;
    return file;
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
// it (a double), the booking date ("yyyy-mm-dd") and the bank reference.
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

// A line as a payment of the document typeRif/nkob; the texts are the line's.
Payment PaymentOf(const CamtLine& line, long typeRif, long nkob) {
    return {typeRif,
            nkob,
            line.kind != CamtKind::Credit,
            static_cast<double>(line.amount),
            ViewOf(line.bookingDate),
            ViewOf(line.bankReference)};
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
            m_counts[{0, q.GetRowLong(0), q.GetRowBool(3), q.GetRowDouble(2), date, reference}] +=
                q.GetRowLong(5);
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
        m_texts.push_back(line.bookingDate);
        payment.date = ViewOf(m_texts.back());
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
    DebitIndex(void* handle, const std::vector<CamtLine>& lines) {
        std::unordered_map<long, std::unordered_set<long>> wanted;  // RIFLINK: NKOBs
        const CamtLine* last = nullptr;
        for (const CamtLine& line : lines) {
            long typeLink = 0, nkob = 0;
            if (line.kind != CamtKind::Debit || (last && SameTexts(*last, line, m_last.Fields())))
                continue;
            last = &line;
            if (DebitKey(line, &typeLink, &nkob)) wanted[typeLink].insert(nkob);
        }
        if (wanted.empty()) return;
        wxString links;
        for (const auto& w : wanted)
            links << (links.empty() ? wxS("") : wxS(",")) << wxString::Format(wxS("%ld"), w.first);
        // Only creditor types: a credit-transfer file pays nothing else.
        CSqlVox types(handle);
        if (!Select(types, wxS("select RIF,TABELLA,TABCNT,RIFLINK from Documenti where RIFLINK = "
                               "any(array[") +
                               links + wxS("]::bigint[]) and TMOV=true order by RIF")))
            return;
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
                        {NumberArray(w->second)}))
                continue;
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

// --- Reading: one pass over the file's text -------------------------------------------------

// The longest text that the notification's schema allows for an element (by its name without
// prefix, in lower case; the longest where one name has several types). A number, date or flag
// of no stated length gets 64. Elements not listed hold other elements, not text. None of these
// bounds applies inside the envelope of supplementary data, whose content is the bank's own.
struct TextBound {
    const char* name;
    size_t length;
};
// clang-format off
const TextBound kTextBounds[] = {
    {"accptncdttm", 64}, {"acctownrtxid", 35}, {"acctsvcrref", 35}, {"acctsvcrtxid", 35},
    {"actldt", 64}, {"addtlcarddata", 70}, {"addtlinf", 500}, {"addtlntfctninf", 500},
    {"addtlntryinf", 500}, {"addtlpdctinf", 35}, {"addtlrmtinf", 140}, {"addtlsvc", 4},
    {"addtltxinf", 500}, {"admstnzn", 35}, {"admstnzone", 35}, {"adrline", 70}, {"adrtp", 4},
    {"amt", 64}, {"amtsdval", 64}, {"anybic", 13}, {"apprvlnb", 70}, {"attndnccntxt", 4},
    {"attndntlang", 2}, {"attndntmsgcpbl", 64}, {"authntcnmtd", 4}, {"authntcnntty", 4},
    {"bdryamt", 64}, {"bic", 13}, {"bicfi", 13}, {"bicorbei", 13}, {"birthdt", 64}, {"bldgnb", 16},
    {"bldgnm", 35}, {"br", 4}, {"cardctrycd", 3}, {"carddatantrymd", 4}, {"cardpres", 64},
    {"cardrdngcpblties", 4}, {"cardseqnb", 3}, {"ccy", 3}, {"cd", 35}, {"cdtdbtind", 4},
    {"cdtnoteamt", 64}, {"certid", 35}, {"chanltp", 4}, {"chqnb", 35}, {"chrginclind", 64},
    {"cityofbirth", 35}, {"clrsysref", 35}, {"comssnwvrind", 64}, {"cpydplctind", 4},
    {"crdhldrpres", 64}, {"crdhldrvrfctncpblties", 4}, {"credttm", 64}, {"cscmgmt", 4},
    {"cscval", 4}, {"ctgy", 35}, {"ctgydtls", 35}, {"ctrctid", 35}, {"ctry", 2},
    {"ctryofbirth", 2}, {"ctryofres", 2}, {"ctrysubdvsn", 35}, {"dbtrsts", 35}, {"dealpric", 64},
    {"dept", 70}, {"desc", 2048}, {"disptp", 4}, {"dscntapldamt", 64}, {"dstrctnm", 35},
    {"dt", 64}, {"dttm", 64}, {"duepyblamt", 64}, {"elctrncadr", 2048}, {"elctrncseqnb", 64},
    {"emailadr", 2048}, {"emailpurp", 35}, {"enddt", 64}, {"endtoendid", 35}, {"eqamt", 64},
    {"eqseq", 35}, {"evtid", 35}, {"evttp", 35}, {"faceamt", 64}, {"faxnb", 35}, {"fcstind", 64},
    {"fctvdt", 64}, {"fllbckind", 64}, {"flr", 70}, {"fmlymdclinsrncind", 64}, {"frdt", 64},
    {"frdttm", 64}, {"frmscd", 35}, {"frseq", 35}, {"frsttx", 35}, {"grpid", 35}, {"iban", 34},
    {"iccrltddata", 1025}, {"id", 2048}, {"incl", 64}, {"instrid", 35}, {"intrbksttlmdt", 64},
    {"isin", 12}, {"issr", 35}, {"jobtitl", 35}, {"lastpgind", 64}, {"lasttx", 35}, {"lei", 20},
    {"lglseqnb", 64}, {"linewidth", 3}, {"manfctrid", 35}, {"mdl", 35}, {"mktinfrstrctrtxid", 35},
    {"mmbid", 35}, {"mndtid", 35}, {"mobnb", 35}, {"mplyeetermntnind", 64}, {"msgid", 35},
    {"msgnmid", 35}, {"mtd", 35}, {"nb", 35}, {"nbofdays", 16}, {"nboflines", 3},
    {"nbofnotes", 15}, {"nbofntries", 15}, {"nboftxs", 15}, {"neqamt", 64}, {"neqseq", 35},
    {"nm", 140}, {"nmprfx", 4}, {"notednmtn", 64}, {"ntryref", 35}, {"onlinecntxt", 64},
    {"onlinecpblties", 4}, {"othr", 35}, {"pan", 28}, {"pctg", 64}, {"pdctamt", 64},
    {"pdctcd", 70}, {"pdctqty", 64}, {"pgnb", 5}, {"phnenb", 35}, {"plcandnm", 350},
    {"pmtinfid", 35}, {"poicmpnttp", 4}, {"prcgid", 35}, {"prefrdmtd", 4}, {"pric", 64},
    {"prtlinewidth", 3}, {"prtry", 35}, {"prvcofbirth", 35}, {"pstbx", 16}, {"pstcd", 16},
    {"qtndt", 64}, {"qty", 35}, {"rate", 64}, {"ref", 35}, {"refnb", 140}, {"regnid", 35},
    {"represntmntrsn", 4}, {"rltddt", 64}, {"rmtdamt", 64}, {"rmtid", 35},
    {"rmtlctnelctrncadr", 2048}, {"rmtlctnmtd", 4}, {"room", 70}, {"rsn", 35}, {"rspnsblty", 35},
    {"rvslind", 64}, {"salercncltnid", 35}, {"salerefnb", 35}, {"schmenm", 35}, {"seqnb", 64},
    {"sfx", 16}, {"shrtnm", 35}, {"srcccy", 3}, {"srlnb", 35}, {"startdt", 64}, {"strtnm", 70},
    {"sts", 4}, {"subdept", 70}, {"subfmlycd", 4}, {"sum", 64}, {"svccd", 3}, {"sysnm", 70},
    {"taxamt", 64}, {"taxblbaseamt", 64}, {"taxid", 35}, {"taxtp", 35}, {"titl", 35}, {"todt", 64},
    {"todttm", 64}, {"toseq", 35}, {"tp", 35}, {"tradactvtyctrctlsttlmdt", 64}, {"traddt", 64},
    {"trcknb", 1}, {"trckval", 140}, {"trgtccy", 3}, {"ttlamt", 64}, {"ttlchrgsandtaxamt", 64},
    {"ttlintrstandtaxamt", 64}, {"ttlnetntryamt", 64}, {"ttltaxamt", 64}, {"ttltaxblbaseamt", 64},
    {"twnlctnnm", 35}, {"twnnm", 35}, {"txchanl", 4}, {"txctgy", 4}, {"txdttm", 64}, {"txenvt", 4},
    {"txid", 35}, {"txref", 35}, {"uetr", 36}, {"unit", 64}, {"unitccy", 3}, {"unitofmeasr", 4},
    {"unitpric", 64}, {"ustrd", 140}, {"valtp", 4}, {"vldtndt", 64}, {"vldtnseqnb", 35},
    {"vrsnnb", 16}, {"xchgrate", 64}, {"xprydt", 64}, {"yldd", 64}, {"yr", 64},
};
// clang-format on

size_t TextBoundOf(const char* localName) {
    // The table is in lower case: strcasecmp orders as it does.
    const TextBound* end = std::end(kTextBounds);
    const TextBound* at = std::lower_bound(
        std::begin(kTextBounds), end, localName,
        [](const TextBound& b, const char* name) { return strcasecmp(b.name, name) < 0; });
    return at != end && strcasecmp(at->name, localName) == 0 ? at->length : 0;
}

// The fewest bytes a transaction that makes a line takes: "<TxDtls><Amt>1</Amt></TxDtls>".
constexpr size_t kMinTransactionBytes = 29;

// Deeper than any notification nests (about fifteen levels): a file beyond it is refused while
// it is read.
constexpr size_t kMaxDepth = 64;

// The elements the reader takes values from; everything else is passed over unkept.
enum El : unsigned char {
    kOther,
    kTop,  // above the root element
    kDocument,
    kNotifications,  // BkToCstmrDbtCdtNtfctn
    kNtfctn,
    kAcct,
    kAcctId,
    kIban,
    kNtry,
    kIndicator,
    kBookgDt,
    kDt,
    kDtTm,
    kSts,
    kStsCd,
    kReversal,
    kNtryRef,
    kNtryDtls,
    kTx,
    kAmt,
    kRefs,
    kAcctSvcrRef,
    kInstrId,
    kEndToEndId,
    kRmtInf,
    kStrd,
    kCdtrRefInf,
    kRef,
    kUstrd,
    kElements,  // the number of the above
};

struct Step {
    El parent;
    const char* name;
    El child;
    bool repeats;  // every such element counts, not only the first one
};
const Step kSteps[] = {
    {kTop, "Document", kDocument, false},
    {kDocument, "BkToCstmrDbtCdtNtfctn", kNotifications, false},
    {kNotifications, "Ntfctn", kNtfctn, true},
    {kNtfctn, "Acct", kAcct, false},
    {kAcct, "Id", kAcctId, false},
    {kAcctId, "IBAN", kIban, false},
    {kNtfctn, "Ntry", kNtry, true},
    {kNtry, "CdtDbtInd", kIndicator, false},
    {kNtry, "BookgDt", kBookgDt, false},
    {kBookgDt, "Dt", kDt, false},
    {kBookgDt, "DtTm", kDtTm, false},
    {kNtry, "Sts", kSts, false},
    {kSts, "Cd", kStsCd, false},
    {kNtry, "RvslInd", kReversal, false},
    {kNtry, "NtryRef", kNtryRef, false},
    {kNtry, "NtryDtls", kNtryDtls, false},
    {kNtryDtls, "TxDtls", kTx, true},
    {kTx, "Amt", kAmt, false},
    {kTx, "Refs", kRefs, false},
    {kRefs, "AcctSvcrRef", kAcctSvcrRef, false},
    {kRefs, "InstrId", kInstrId, false},
    {kRefs, "EndToEndId", kEndToEndId, false},
    {kTx, "RmtInf", kRmtInf, false},
    {kRmtInf, "Strd", kStrd, false},
    {kStrd, "CdtrRefInf", kCdtrRefInf, false},
    {kCdtrRefInf, "Ref", kRef, false},
    {kRmtInf, "Ustrd", kUstrd, false},
};

bool KeepsText(El el) {
    switch (el) {
        case kIban:
        case kIndicator:
        case kDt:
        case kDtTm:
        case kSts:
        case kStsCd:
        case kReversal:
        case kNtryRef:
        case kAmt:
        case kAcctSvcrRef:
        case kInstrId:
        case kEndToEndId:
        case kRef:
        case kUstrd:
            return true;
        default:
            return false;
    }
}

// Whether the text holds "<!doctype" (in any case).
bool HasDoctype(const char* bytes, size_t size) {
    static const char kDoctype[] = "<!doctype";
    constexpr size_t n = sizeof kDoctype - 1;
    const char* end = bytes + size;
    // A "!" is rare in a notification: the search goes from one to the next.
    for (const char* p = static_cast<const char*>(std::memchr(bytes, '!', size)); p;
         p = static_cast<const char*>(std::memchr(p + 1, '!', size_t(end - p - 1)))) {
        if (p > bytes && p - 1 + n <= end && strncasecmp(p - 1, kDoctype, n) == 0) return true;
    }
    return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// A text of the file as the lines hold it: the one made last when the bytes are the same.
class SharedText {
public:
    const CamtText& Of(const std::string& utf8) {
        if (utf8 != m_utf8) {
            m_utf8 = utf8;
            m_text = FromUtf8(utf8);
        }
        return m_text;
    }

private:
    std::string m_utf8;
    CamtText m_text;
};

// Reads a notification from its text, given in one or more pieces, into the lines of its
// transactions. Only the values of the current transaction, entry and notification are held
// besides the lines: no tree of the file is built. Every element's text is measured against
// its bound as it comes.
class NotificationStream {
public:
    // The parser follows the encoding the file declares (UTF-8, UTF-16, ISO-8859-1, US-ASCII)
    // and hands every text on as UTF-8.
    // size: the size of the file. The lines are made room for once, for as many as a file of that
    // size can hold (memory that is only reserved is not taken until a line is written into it),
    // so that growing never copies them.
    explicit NotificationStream(size_t size) : m_parser(XML_ParserCreate(nullptr)) {
        m_file.status = CamtFile::Read;
        m_lines.reserve(size / kMinTransactionBytes + 1);
        if (!m_parser) return;
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &NotificationStream::Start, &NotificationStream::End);
        XML_SetCharacterDataHandler(m_parser, &NotificationStream::Text);
        XML_SetStartDoctypeDeclHandler(m_parser, &NotificationStream::Doctype);
        XML_SetXmlDeclHandler(m_parser, &NotificationStream::Declaration);
    }
    ~NotificationStream() {
        if (m_parser) XML_ParserFree(m_parser);
    }
    NotificationStream(const NotificationStream&) = delete;
    NotificationStream& operator=(const NotificationStream&) = delete;

    // Reads the whole text in one call: expat then scans every token once, however long it is
    // (a token fed in two pieces is scanned again from its start). False once it is refused.
    bool Parse(const char* bytes, size_t size) {
        if (!m_parser) return Refuse(CamtFile::OpenFailed, kMsgOpen);
        if (size > static_cast<size_t>(INT_MAX)) return Refuse(CamtFile::OpenFailed, kMsgOpen);
        return Done(XML_Parse(m_parser, bytes, static_cast<int>(size), XML_TRUE));
    }

    // Reads the file fd of size bytes (refused when it holds more than maxBytes) straight into
    // the parser's own buffer, so that the text is held once.
    bool ParseFile(int fd, size_t size, size_t maxBytes) {
        if (!m_parser || size >= static_cast<size_t>(INT_MAX))
            return Refuse(CamtFile::OpenFailed, kMsgOpen);
        // One byte more than the file had, to see whether it grew since.
        char* buffer = static_cast<char*>(XML_GetBuffer(m_parser, static_cast<int>(size + 1)));
        if (!buffer) return Refuse(CamtFile::OpenFailed, kMsgOpen);
        size_t total = 0;
        while (total <= size) {
            const ssize_t n = ::read(fd, buffer + total, size + 1 - total);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Refuse(CamtFile::OpenFailed, kMsgOpen);
            if (n == 0) break;
            total += static_cast<size_t>(n);
        }
        if (total > maxBytes || total > size) return Refuse(CamtFile::TooLarge, kMsgTooLarge);
        if (HasDoctype(buffer, total)) return Refuse(CamtFile::Doctype, kMsgDoctype);
        m_size = total;
        if (!Tell(0)) return false;
        return Done(XML_ParseBuffer(m_parser, static_cast<int>(total), XML_TRUE)) && Tell(total);
    }

    // Tells progress how far the reading is, in bytes of the file, every so many elements.
    void Watch(const CamtProgress* progress) { m_progress = progress; }

private:
    bool Done(XML_Status status) {
        if (status == XML_STATUS_OK) return m_file.status == CamtFile::Read;
        if (m_file.status != CamtFile::Read) return false;  // refused by a handler
        const XML_Error error = XML_GetErrorCode(m_parser);
        if (error == XML_ERROR_UNKNOWN_ENCODING || error == XML_ERROR_INCORRECT_ENCODING) {
            const wxString name = m_encoding.empty() ? wxString(L"?") : FromUtf8(m_encoding);
            Refuse(CamtFile::Encoding,
                   wxString::Format(L"La codifica %s del file xml non è supportata: il file non "
                                    L"viene elaborato!",
                                    name));
            return false;
        }
        return Refuse(CamtFile::OpenFailed, kMsgOpen);
    }

public:
    // The outcome once the text was read.
    CamtFile Finish() {
        if (m_file.status != CamtFile::Read) {
            m_lines.clear();
            return std::move(m_file);
        }
        if (!m_notifications) {
            Refuse(CamtFile::NotNotification, kMsgNotNotification);
            return std::move(m_file);
        }
        // An empty grid would tell the user nothing: say why there is nothing to book.
        if (m_lines.empty()) {
            if (m_withoutIban)
                Refuse(CamtFile::NoIban, kMsgNoIban);
            else
                Refuse(CamtFile::NoEntries, kMsgNoEntries);
            return std::move(m_file);
        }
        m_file.lines = std::move(m_lines);
        return std::move(m_file);
    }

private:
    static constexpr size_t kBoundUnknown = SIZE_MAX;

    struct Open {
        El el = kOther;
        uint64_t seen = 0;             // the kinds of kept child elements met already
        std::string name;              // local name, for the message of a refusal
        size_t bound = kBoundUnknown;  // longest text allowed, 0 for none; known once it has text
        // Supplementary data (SplmtryData) holds an envelope (Envlp) of any XML of the bank's
        // own: there an element's name says nothing of its text, which is bounded only by the
        // size of the file.
        bool supplementary = false;   // SplmtryData
        bool envelope = false;        // its Envlp
        bool free = false;            // inside the envelope
        size_t chars = 0;             // characters of text so far
        size_t firstChar = SIZE_MAX;  // first and last character that is not blank
        size_t lastChar = 0;
        std::string text;  // kept text, from its first character that is not blank
    };

    static Open TopOpen() {
        Open top;
        top.el = kTop;
        return top;
    }

    bool Refuse(CamtFile::Status status, const wxString& message) {
        if (m_file.status == CamtFile::Read) {
            m_file.status = status;
            m_file.message = message;
            m_lines.clear();
            m_lines.shrink_to_fit();
            m_file.lines.clear();
        }
        if (m_parser) XML_StopParser(m_parser, XML_FALSE);
        return false;
    }

    // False, and the reading refused as cancelled, when the progress asks to stop.
    bool Tell(size_t done) {
        if (!m_progress || !*m_progress || (*m_progress)(std::min(done, m_size), m_size))
            return true;
        return Refuse(CamtFile::Cancelled, wxString());
    }

    // TextBoundOf the element at the depth of the last one opened, remembered for each depth:
    // the elements of a file come in the same order again and again.
    size_t BoundOf(const std::string& name) {
        const size_t depth = m_open.size();
        if (m_bounds.size() < depth) m_bounds.resize(depth);
        auto& [last, bound] = m_bounds[depth - 1];
        if (last != name) {
            last = name;
            bound = TextBoundOf(name.c_str());
        }
        return bound;
    }

    wxString PathOfOpen() const {
        wxString path;
        for (const Open& o : m_open)
            path << (path.empty() ? wxS("") : wxS("/")) << FromUtf8(o.name);
        return path;
    }

    void RefuseTooLong(size_t bound, const wxString& element) {
        m_file.element = element;
        Refuse(CamtFile::TooLong,
               wxString::Format(L"Il testo dell'elemento %s supera i %zu caratteri ammessi: il "
                                L"file non viene elaborato!",
                                element, bound));
    }

    El ChildOf(Open& parent, const char* localName) {
        if (parent.el == kOther) return kOther;
        // The steps from each element, found once.
        static const auto kFrom = [] {
            std::array<std::vector<const Step*>, kElements> from;
            for (const Step& s : kSteps) from[s.parent].push_back(&s);
            return from;
        }();
        for (const Step* step : kFrom[parent.el]) {
            const Step& s = *step;
            if ((s.name[0] | 0x20) != (localName[0] | 0x20) || strcasecmp(s.name, localName) != 0)
                continue;
            const uint64_t bit = uint64_t(1) << s.child;
            if (!s.repeats && (parent.seen & bit)) return kOther;  // only the first counts
            parent.seen |= bit;
            return s.child;
        }
        return kOther;
    }

    // --- What the walk does at the start and end of the elements it keeps.

    void StartKept(El el, const XML_Char** attributes) {
        switch (el) {
            case kNotifications:
                m_notifications = true;
                break;
            case kNtfctn:
                m_ntfStart = m_lines.size();
                m_iban.clear();
                m_hasIban = false;
                m_ntfEnded = false;
                break;
            case kNtry:
                m_entryStart = m_lines.size();
                m_entry = Entry();
                break;
            case kTx:
                m_tx = Tx();
                break;
            case kAmt:
                m_tx.hasAmount = true;
                for (const XML_Char** a = attributes; a && a[0]; a += 2) {
                    const char* colon = std::strrchr(a[0], ':');
                    if (std::strcmp(colon ? colon + 1 : a[0], "Ccy") != 0) continue;
                    std::string value(a[1]);
                    while (!value.empty() && IsBlank(value.back())) value.pop_back();
                    size_t skip = 0;
                    while (skip < value.size() && IsBlank(value[skip])) ++skip;
                    value.erase(0, skip);
                    if (value.size() > 3) {
                        RefuseTooLong(3, PathOfOpen() + wxS("@Ccy"));
                        return;
                    }
                    m_tx.currency = value;
                }
                break;
            default:
                break;
        }
    }

    void EndKept(El el, std::string& text) {
        switch (el) {
            case kIban:
                m_hasIban = true;
                m_iban.swap(text);
                break;
            case kIndicator:
                m_entry.hasIndicator = true;
                m_entry.indicator.swap(text);
                break;
            case kDt:
                m_entry.dt.swap(text);
                break;
            case kDtTm:
                m_entry.dtTm.swap(text);
                break;
            case kSts:
                m_entry.sts.swap(text);
                break;
            case kStsCd:
                m_entry.stsCd.swap(text);
                break;
            case kReversal:
                m_entry.reversal.swap(text);
                break;
            case kNtryRef:
                m_entry.ntryRef.swap(text);
                break;
            case kAmt:
                m_tx.amount.swap(text);
                break;
            case kAcctSvcrRef:
                m_tx.bankReference.swap(text);
                break;
            case kInstrId:
                m_tx.instructionId.swap(text);
                break;
            case kEndToEndId:
                m_tx.endToEndId.swap(text);
                break;
            case kRef:
                m_tx.creditorReference.swap(text);
                break;
            case kUstrd:
                m_tx.message.swap(text);
                break;
            case kTx:
                EndTransaction();
                break;
            case kNtry:
                EndEntry();
                break;
            case kNtfctn:
                EndNotification();
                break;
            default:
                break;
        }
    }

    void EndTransaction() {
        if (m_entry.ended) return;
        // The first transaction without an amount ends its entry.
        if (!m_tx.hasAmount) {
            m_entry.ended = true;
            return;
        }
        long long cents = 0;
        if (!FileAmount(m_tx.amount, &cents) || cents <= 0) return;
        m_lines.emplace_back();
        CamtLine& line = m_lines.back();
        line.currency = m_currency.Of(m_tx.currency);
        line.amount = cents;
        line.bankReference = m_bankReference.Of(m_tx.bankReference);
        line.instructionId = m_instructionId.Of(m_tx.instructionId);
        line.endToEndId = m_endToEndId.Of(m_tx.endToEndId);
        line.creditorReference = m_creditorReference.Of(m_tx.creditorReference);
        line.message = m_message.Of(m_tx.message);
    }

    void EndEntry() {
        // The first entry without a credit/debit indicator ends its notification.
        if (!m_entry.hasIndicator) {
            m_lines.resize(m_entryStart);
            m_ntfEnded = true;
            return;
        }
        const wxString code = FromUtf8(m_entry.indicator);
        CamtKind kind = CamtKind::Other;
        if (code.IsSameAs(wxS("DBIT"), false)) kind = CamtKind::Debit;
        if (code.IsSameAs(wxS("CRDT"), false)) kind = CamtKind::Credit;
        wxString date = FileDate(FromUtf8(m_entry.dt));
        if (date.empty()) date = FileDate(FromUtf8(m_entry.dtTm));
        // One text each for all the transactions of the entry.
        const CamtText booking = date;
        const CamtText status =
            FromUtf8(m_entry.stsCd.empty() ? m_entry.sts : m_entry.stsCd).Upper();
        const wxString reversal = FromUtf8(m_entry.reversal);
        const bool reversed = reversal.IsSameAs(wxS("true"), false) || reversal == wxS("1");
        const CamtText ntryRef = FromUtf8(m_entry.ntryRef);
        for (size_t i = m_entryStart; i < m_lines.size(); ++i) {
            CamtLine& line = m_lines[i];
            line.kind = kind;
            line.bookingDate = booking;
            line.status = status;
            line.reversal = reversed;
            line.accountReference = ntryRef;
        }
    }

    void EndNotification() {
        // The first notification whose account has no IBAN ends the walk.
        if (!m_hasIban) {
            m_lines.resize(m_ntfStart);
            m_withoutIban = true;
            m_walkEnded = true;
            return;
        }
        const CamtText iban = FromUtf8(m_iban);
        for (size_t i = m_ntfStart; i < m_lines.size(); ++i) {
            CamtLine& line = m_lines[i];
            line.account = iban;
            if (line.accountReference.empty()) line.accountReference = iban;
        }
    }

    // --- expat's callbacks.

    static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* s = static_cast<NotificationStream*>(data);
        if (s->m_file.status != CamtFile::Read) return;
        if (s->m_open.size() >= kMaxDepth) {
            s->Refuse(CamtFile::TooDeep, kMsgTooDeep);
            return;
        }
        if (s->m_progress && ++s->m_elements % kTellEvery == 0 &&
            !s->Tell(
                static_cast<size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(s->m_parser)))))
            return;
        const char* colon = std::strrchr(name, ':');
        const char* local = colon ? colon + 1 : name;
        El el =
            s->m_open.empty() ? s->ChildOf(s->m_top, local) : s->ChildOf(s->m_open.back(), local);
        // What the walk has ended is passed over.
        if ((el == kNtfctn && s->m_walkEnded) || (el == kNtry && s->m_ntfEnded)) el = kOther;
        const Open* parent = s->m_open.empty() ? nullptr : &s->m_open.back();
        const bool free = parent && (parent->free || parent->envelope);
        const bool envelope = parent && parent->supplementary && strcasecmp(local, "Envlp") == 0;
        const bool supplementary =
            !free && (local[0] | 0x20) == 's' && strcasecmp(local, "SplmtryData") == 0;
        s->m_open.emplace_back();
        Open& o = s->m_open.back();
        o.el = el;
        o.name = local;
        o.supplementary = supplementary;
        o.envelope = envelope;
        o.free = free;
        if (el != kOther) s->StartKept(el, attributes);
    }

    static void XMLCALL End(void* data, const XML_Char*) {
        auto* s = static_cast<NotificationStream*>(data);
        if (s->m_file.status != CamtFile::Read || s->m_open.empty()) return;
        Open& o = s->m_open.back();
        const size_t length = o.firstChar == SIZE_MAX ? 0 : o.lastChar - o.firstChar + 1;
        if (length > 0 && o.bound > 0 && length > o.bound) {
            s->RefuseTooLong(o.bound, s->PathOfOpen());
            return;
        }
        if (o.el != kOther) {
            // Only up to the last character that is not blank.
            size_t keep = o.text.size();
            while (keep > 0 && IsBlank(o.text[keep - 1])) --keep;
            o.text.resize(keep);
            s->EndKept(o.el, o.text);
        }
        s->m_open.pop_back();
    }

    static void XMLCALL Text(void* data, const XML_Char* text, int length) {
        auto* s = static_cast<NotificationStream*>(data);
        if (s->m_file.status != CamtFile::Read || s->m_open.empty()) return;
        Open& o = s->m_open.back();
        const bool keep = KeepsText(o.el);
        for (int i = 0; i < length; ++i) {
            const char c = text[i];
            const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
            if (!continuation) {
                if (!IsBlank(c)) {
                    // Most elements hold other elements and blanks only: their bound is not
                    // looked up.
                    if (o.firstChar == SIZE_MAX) {
                        o.firstChar = o.chars;
                        o.bound = o.free ? 0 : s->BoundOf(o.name);
                    }
                    o.lastChar = o.chars;
                    if (o.bound > 0 && o.lastChar - o.firstChar + 1 > o.bound) {
                        s->RefuseTooLong(o.bound, s->PathOfOpen());
                        return;
                    }
                }
                ++o.chars;
            }
            // Enough bytes for the longest text allowed; what goes beyond is refused at the next
            // character that is not blank.
            if (keep && o.firstChar != SIZE_MAX &&
                (o.bound == 0 || o.text.size() < o.bound * 4 + 8))
                o.text.push_back(c);
        }
    }

    static void XMLCALL Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                int) {
        static_cast<NotificationStream*>(data)->Refuse(CamtFile::Doctype, kMsgDoctype);
    }

    static void XMLCALL Declaration(void* data, const XML_Char*, const XML_Char* encoding, int) {
        if (encoding) static_cast<NotificationStream*>(data)->m_encoding = encoding;
    }

    struct Tx {
        bool hasAmount = false;
        std::string amount, currency, bankReference, instructionId, endToEndId, creditorReference,
            message;
    };
    struct Entry {
        bool hasIndicator = false;
        bool ended = false;  // a transaction without amount was met
        std::string indicator, dt, dtTm, sts, stsCd, reversal, ntryRef;
    };

    // How many elements are read between two reports of the progress.
    static constexpr size_t kTellEvery = 1024;

    XML_Parser m_parser;
    const CamtProgress* m_progress = nullptr;
    size_t m_size = 0;      // bytes of the file
    size_t m_elements = 0;  // elements started so far
    CamtFile m_file;
    std::vector<CamtLine> m_lines;  // the lines so far
    std::string m_encoding;
    Open m_top = TopOpen();
    std::vector<Open> m_open;
    std::vector<std::pair<std::string, size_t>> m_bounds;  // by depth: the last name and its bound
    bool m_notifications = false;
    bool m_withoutIban = false;
    bool m_walkEnded = false;
    bool m_ntfEnded = false;
    bool m_hasIban = false;
    std::string m_iban;
    size_t m_ntfStart = 0;
    size_t m_entryStart = 0;
    Entry m_entry;
    Tx m_tx;
    // Transactions of a file often repeat the texts of the one before (its currency, the
    // reference of the invoice paid in instalments): one text for them all.
    SharedText m_currency, m_bankReference, m_instructionId, m_endToEndId, m_creditorReference,
        m_message;
};

}  // namespace

CamtFile ParseCamt054(const std::string& bytes, size_t maxBytes) {
    if (bytes.size() > maxBytes) return Refuse(CamtFile::TooLarge, kMsgTooLarge);
    // A document type declaration is the door to entity expansion and outside resources; a
    // notification never needs one. The reader refuses it in any encoding; this also catches
    // the forms that are not even well-formed.
    if (HasDoctype(bytes.data(), bytes.size())) return Refuse(CamtFile::Doctype, kMsgDoctype);
    NotificationStream stream(bytes.size());
    stream.Parse(bytes.data(), bytes.size());
    return stream.Finish();
}

CamtFile ReadCamt054(const wxString& path, size_t maxBytes, const CamtProgress& progress) {
    const std::string name(path.utf8_str());
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Refuse(CamtFile::OpenFailed, kMsgOpen);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refuse(CamtFile::OpenFailed, kMsgOpen);
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return Refuse(CamtFile::TooLarge, kMsgTooLarge);
    }
    NotificationStream stream(static_cast<size_t>(st.st_size));
    stream.Watch(&progress);
    stream.ParseFile(fd, static_cast<size_t>(st.st_size), maxBytes);
    ::close(fd);
    return stream.Finish();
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
    CreditIndex(void* handle, const std::vector<CamtLine>& lines) {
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
        if (accounts.empty()) return;
        CSqlVox types(handle);
        if (!Select(types, wxS("select RIFLINK,TABELLA,TABCNT,RIF from Documenti where "
                               "ARCHIVIO=0 and TMOV=false order by RIF")))
            return;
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
                        params))
                continue;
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

void MatchCamtLine(void* handle, CamtLine* line) {
    std::vector<CamtLine> one(1, *line);
    MatchCamtLines(handle, &one);
    *line = one.front();
}

bool MatchCamtLines(void* handle, std::vector<CamtLine>* lines, const CamtProgress& progress) {
    // The candidate documents are read once, one statement per document type (debtor types for
    // the credits, the creditor types the debits' keys name), and found again through hash maps.
    // Whether a registration exists already is asked once per registrations table for all lines.
    Steps steps(progress, 2 * lines->size());
    if (!steps.Tell()) return false;
    // The statements that find the documents of a large file take seconds: while they run the
    // progress is told on, so that its dialog shows and its "Annulla" cancels the statement on the
    // server.
    std::unique_ptr<CSqlWaiting> waiting;
    if (progress)
        waiting = std::make_unique<CSqlWaiting>(handle, [&steps] { return steps.Tell(); });
    CreditIndex credits(handle, *lines);
    DebitIndex debits(handle, *lines);
    if (!steps.Tell()) return false;
    std::vector<Found> found(lines->size());
    std::vector<size_t> check;
    const CamtLine* before = nullptr;  // the last line that found a document
    for (size_t i = 0; i < lines->size(); ++i) {
        if (!steps.Step()) return false;
        CamtLine& line = (*lines)[i];
        ClearMatch(&line);
        const bool matched = line.kind == CamtKind::Debit ? debits.Find(line, &found[i])
                                                          : credits.Find(line, &found[i]);
        if (!matched) continue;
        if (ApplyMatch(&line, found[i], before)) check.push_back(i);
        before = &line;
    }
    if (!FindDuplicates(handle, lines, found, check, steps)) return false;
    ProposePaid(lines);
    return steps.Finish();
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
