#include "camt054.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/datetime.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <initializer_list>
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
#include "xmlpick.h"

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

// --- XML: the elements a notification is read from -----------------------------------------

using Node = XmlPick::Ref;

// Deeper than any notification nests (about fifteen levels): a file beyond it is refused while
// it is read.
constexpr size_t kMaxDepth = 64;

// The elements the reader looks at; everything else in the file is passed over unkept.
XmlPick NotificationReader() {
    return XmlPick({
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Acct/Id/IBAN",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/CdtDbtInd",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/BookgDt/Dt",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/BookgDt/DtTm",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/Sts",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/Sts/Cd",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/RvslInd",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/NtryRef",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/NtryDtls/TxDtls/Amt",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/NtryDtls/TxDtls/Refs/AcctSvcrRef",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/NtryDtls/TxDtls/Refs/InstrId",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/NtryDtls/TxDtls/Refs/EndToEndId",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/NtryDtls/TxDtls/RmtInf/Strd/CdtrRefInf/Ref",
        "Document/BkToCstmrDbtCdtNtfctn/Ntfctn/Ntry/NtryDtls/TxDtls/RmtInf/Ustrd",
    });
}

Node Child(const Node& parent, const char* name) { return parent.Child(name); }

Node Path(Node node, std::initializer_list<const char*> names) {
    for (const char* name : names) node = node.Child(name);
    return node;
}

// The element's text without surrounding white space; empty for a missing element.
wxString NodeText(const Node& node) { return node.Text(); }

// --- Values of the file --------------------------------------------------------------------

// An amount of the file ("400", "3949.75") in cents; false when it is not a decimal number.
bool FileAmount(const wxString& text, long long* cents) {
    if (text.empty() || text.length() > 24) return false;
    size_t dots = 0, digits = 0;
    for (wxUniChar c : text) {
        if (c == '.') {
            ++dots;
        } else if (IsDigit(c)) {
            ++digits;
        } else {
            return false;
        }
    }
    double value = 0.0;
    if (dots > 1 || digits == 0 || !text.ToCDouble(&value) || !std::isfinite(value)) return false;
    *cents = std::llround(value * 100.0);
    return true;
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

void ReadEntry(const Node& entry, const wxString& iban, CamtKind kind,
               std::vector<CamtLine>* lines) {
    const Node date = Child(entry, "BookgDt");
    wxString booking = FileDate(NodeText(Child(date, "Dt")));
    if (booking.empty()) booking = FileDate(NodeText(Child(date, "DtTm")));
    const Node sts = Child(entry, "Sts");
    wxString status = NodeText(Child(sts, "Cd"));
    if (status.empty()) status = NodeText(sts);
    const wxString reversal = NodeText(Child(entry, "RvslInd"));
    wxString accountReference = NodeText(Child(entry, "NtryRef"));
    if (accountReference.empty()) accountReference = iban;

    const Node details = Child(entry, "NtryDtls");
    if (!details) return;
    for (Node tx = Child(details, "TxDtls"); tx; tx = tx.Next()) {
        const Node amount = Child(tx, "Amt");
        if (!amount) break;
        long long cents = 0;
        if (!FileAmount(NodeText(amount), &cents) || cents <= 0) continue;
        CamtLine line;
        line.account = iban;
        line.kind = kind;
        line.currency = amount.Attribute("Ccy");
        line.amount = cents;
        line.bookingDate = booking;
        line.status = status.Upper();
        line.reversal = reversal.IsSameAs(wxS("true"), false) || reversal == wxS("1");
        line.accountReference = accountReference;
        const Node refs = Child(tx, "Refs");
        line.bankReference = NodeText(Child(refs, "AcctSvcrRef"));
        line.instructionId = NodeText(Child(refs, "InstrId"));
        line.endToEndId = NodeText(Child(refs, "EndToEndId"));
        const Node remittance = Child(tx, "RmtInf");
        line.creditorReference = NodeText(Path(remittance, {"Strd", "CdtrRefInf", "Ref"}));
        line.message = NodeText(Child(remittance, "Ustrd"));
        lines->push_back(line);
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

// Duplicate test. Without a bank reference two equal payments of one file (same document, date,
// amount and direction, as in the bank's own samples) cannot be told apart by their columns; they
// are told apart by counting. A line is a payment booked before when its document holds more
// such registrations than the equal lines of the same file already account for (those found
// booked before or booked in this pass): the first equal line takes the first registration, the
// second the second, and so on.

// The values of a line that make a registration its own, as SQL expressions: the document,
// the booking date, the amount in cents, the direction and the bank reference.
struct DuplicateValues {
    wxString nkob, date, cents, debit, bankReference;
};

DuplicateValues LineValues(long nkob, const CamtLine& line) {
    return {wxString::Format(wxS("%ld"), nkob), Literal(line.bookingDate),
            wxString::Format(wxS("%lld"), line.amount), Bool(line.kind != CamtKind::Credit),
            Literal(line.bankReference)};
}

// The condition on a registrations table's row that it is the registration of these values.
wxString DuplicateCondition(const DuplicateValues& v) {
    return wxString::Format(wxS("NKOB=%s and DATA=%s and round(IMPORTO*100)=%s and TMOV=%s and "
                                "IDTRANSAZIONE=%s"),
                            v.nkob, v.date, v.cents, v.debit, v.bankReference);
}

// The number of registrations in tabcnt that this line would write again. False when the test
// cannot be made.
bool CountBooked(CSqlVox& q, const wxString& tabcnt, long nkob, const CamtLine& line, long* count) {
    const wxString sql = wxS("select count(*) from ") + tabcnt + wxS(" where ") +
                         DuplicateCondition(LineValues(nkob, line));
    if (!Select(q, sql) || !q.FetchRow()) return false;
    *count = q.GetRowLong(0);
    return true;
}

// The same payment as far as the duplicate test can tell.
bool SamePayment(const CamtLine& a, const CamtLine& b) {
    return a.docTypeRif != 0 && a.docTypeRif == b.docTypeRif && a.docNkob == b.docNkob &&
           (a.kind == CamtKind::Credit) == (b.kind == CamtKind::Credit) &&
           a.bookingDate == b.bookingDate && a.amount == b.amount &&
           a.bankReference == b.bankReference;
}

// How many of the lines [first, last) other than line are the same payment and booked already
// (before this file was read, or in this pass).
long SettledEqualLines(const CamtLine& line, const CamtLine* first, const CamtLine* last) {
    long n = 0;
    for (const CamtLine* l = first; l != last; ++l) {
        if (l == &line || !SamePayment(*l, line)) continue;
        if (l->state == CamtState::Booked || l->state == CamtState::BookedBefore) ++n;
    }
    return n;
}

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

bool FindDebit(void* handle, const CamtLine& line, Found* found) {
    if (line.instructionId.length() < kMinIdLength || line.endToEndId.length() < kMinIdLength)
        return false;
    const wxString key = line.instructionId.AfterFirst('-');
    if (!key.IsSameAs(line.endToEndId.AfterFirst('-'), false)) return false;
    long typeLink = 0, nkob = 0;
    if (!ParseKey(key, &typeLink, &nkob)) return false;
    // Only creditor types: a credit-transfer file pays nothing else.
    CSqlVox types(handle);
    if (!Select(types, wxString::Format(wxS("select RIF,TABELLA,TABCNT,RIFLINK from Documenti "
                                            "where RIFLINK=%ld and TMOV=true order by RIF"),
                                        typeLink))) {
        return false;
    }
    CSqlVox docs(handle);
    while (types.FetchRow()) {
        const wxString tabella = Text(types, 1);
        const wxString tabcnt = Text(types, 2);
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) ||
            !CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt)) {
            continue;
        }
        if (!Select(docs, wxString::Format(wxS("select NKOB,coalesce(TOTALE,0)-"
                                               "coalesce(ACCONTO,0),VALUTA from %s where NKOB=%ld"),
                                           tabella, nkob)) ||
            !docs.FetchRow()) {
            continue;
        }
        found->typeRif = types.GetRowLong(0);
        found->riflink = types.GetRowLong(3);
        found->tabcnt = tabcnt;
        found->nkob = docs.GetRowLong(0);
        found->open = Cents(docs.GetRowDouble(1));
        found->valuta = docs.GetRowLong(2);
        return true;
    }
    return false;
}

// Why a line whose document was found cannot be booked; empty when it can.
wxString NotBookableReason(const CamtLine& line, long valuta) {
    if (line.kind == CamtKind::Other)
        return L"Movimento né di accredito né di addebito: non viene registrato.";
    if (line.reversal) return L"Storno di un movimento: non viene registrato.";
    if (!line.status.IsSameAs(wxS("BOOK"), false)) {
        return wxString::Format(
            L"Movimento non contabilizzato dalla banca (stato %s): non "
            L"viene registrato.",
            line.status.empty() ? wxString(wxS("mancante")) : line.status);
    }
    if (line.bookingDate.empty()) return L"Data di registrazione mancante.";
    if (!BankReferenceOk(line.bankReference)) return L"Riferimento bancario non valido.";
    if (!line.currency.IsSameAs(DocumentCurrency(valuta), false))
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

CamtFile ParseCamt054(const std::string& bytes, size_t maxBytes) {
    if (bytes.size() > maxBytes) return Refuse(CamtFile::TooLarge, kMsgTooLarge);
    // Notifications are UTF-8; a NUL byte means another encoding (UTF-16, UTF-32), in which the
    // search for a DOCTYPE below would see nothing.
    if (bytes.find('\0') != std::string::npos) return Refuse(CamtFile::OpenFailed, kMsgOpen);
    // A document type declaration is the door to entity expansion and outside resources; a
    // notification never needs one.
    static const char kDoctype[] = "<!doctype";
    for (size_t i = 0; i + sizeof kDoctype - 1 <= bytes.size(); ++i) {
        if (bytes[i] != '<') continue;
        if (strncasecmp(bytes.data() + i, kDoctype, sizeof kDoctype - 1) == 0)
            return Refuse(CamtFile::Doctype, kMsgDoctype);
    }

    XmlPick doc = NotificationReader();
    switch (doc.Parse(bytes, kMaxDepth)) {
        case XmlPick::Ok:
            break;
        case XmlPick::Doctype:
            return Refuse(CamtFile::Doctype, kMsgDoctype);
        case XmlPick::TooDeep:
            return Refuse(CamtFile::TooDeep, kMsgTooDeep);
        case XmlPick::Malformed:
            return Refuse(CamtFile::OpenFailed, kMsgOpen);
    }
    const Node notification = Child(doc.Root(), "BkToCstmrDbtCdtNtfctn");
    if (!notification) return Refuse(CamtFile::NotNotification, kMsgNotNotification);

    CamtFile file;
    file.status = CamtFile::Read;
    bool withoutIban = false;
    for (Node n = Child(notification, "Ntfctn"); n; n = n.Next()) {
        const Node ibanNode = Path(n, {"Acct", "Id", "IBAN"});
        if (!ibanNode) {
            withoutIban = true;
            break;
        }
        const wxString iban = NodeText(ibanNode);
        for (Node e = Child(n, "Ntry"); e; e = e.Next()) {
            const Node indicator = Child(e, "CdtDbtInd");
            if (!indicator) break;
            const wxString code = NodeText(indicator);
            CamtKind kind = CamtKind::Other;
            if (code.IsSameAs(wxS("DBIT"), false)) kind = CamtKind::Debit;
            if (code.IsSameAs(wxS("CRDT"), false)) kind = CamtKind::Credit;
            ReadEntry(e, iban, kind, &file.lines);
        }
    }
    // An empty grid would tell the user nothing: say why there is nothing to book.
    if (file.lines.empty())
        return withoutIban ? Refuse(CamtFile::NoIban, kMsgNoIban)
                           : Refuse(CamtFile::NoEntries, kMsgNoEntries);
    return file;
}

CamtFile ReadCamt054(const wxString& path, size_t maxBytes) {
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
    // Read at most one byte more than allowed, in case the file grew since fstat.
    std::string bytes;
    char buffer[65536];
    bool ok = true;
    while (bytes.size() <= maxBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) return Refuse(CamtFile::OpenFailed, kMsgOpen);
    return ParseCamt054(bytes, maxBytes);
}

namespace {

// Fills in the document found for a line; true when the line may be booked unless its
// registration exists already.
bool ApplyMatch(CamtLine* line, const Found& found) {
    line->docTypeRif = found.typeRif;
    line->docNkob = found.nkob;
    line->documentNumber = DocumentNumberText(found.riflink, found.nkob);
    line->hasOpenAmount = true;
    line->openAmount = found.open;
    line->settles = line->amount == found.open;
    line->paid = line->settles;

    const wxString reason = NotBookableReason(*line, found.valuta);
    if (!reason.empty()) {
        line->state = CamtState::NotBookable;
        line->note = reason;
        return false;
    }
    return true;
}

// Decides a line whose document was found by how many of its registrations exist already (when
// the test could be made: ok, else error is the server's message); earlier..line are the lines
// of the same file before it, already decided.
void ApplyDuplicate(CamtLine* line, const Found& found, bool ok, long booked,
                    const std::string& error, const CamtLine* earlier) {
    if (!ok) {
        line->state = CamtState::NotBookable;
        line->note = kMsgDb;
        line->dbError = wxString::FromUTF8(error.c_str());
        return;
    }
    if (booked > SettledEqualLines(*line, earlier ? earlier : line, line)) {
        line->state = CamtState::BookedBefore;
        line->note = L"Movimento già registrato.";
        return;
    }
    line->state = CamtState::Bookable;
    line->typeRif = found.typeRif;
    line->nkob = found.nkob;
}

// How many registrations exist already for each line, for many lines at once: one statement per
// registrations table, joining the lines' values with the table under the duplicate condition.
// The lines are then decided in their order in the file, so that equal lines are counted.
void FindDuplicates(void* handle, std::vector<CamtLine>* lines, const std::vector<Found>& found,
                    const std::vector<size_t>& check) {
    std::unordered_map<std::string, std::vector<size_t>> byTable;
    for (size_t i : check) byTable[Utf8(found[i].tabcnt)].push_back(i);
    std::vector<long> booked(lines->size(), 0);
    std::vector<bool> tested(lines->size(), false);
    std::vector<std::string> error(lines->size());
    for (const auto& table : byTable) {
        wxString values;
        for (size_t i : table.second) {
            const DuplicateValues v = LineValues(found[i].nkob, (*lines)[i]);
            values << (values.empty() ? wxS("") : wxS(",")) << wxS("(") << i << wxS(",") << v.nkob
                   << wxS(",") << v.date << wxS("::date,") << v.cents << wxS(",") << v.debit
                   << wxS(",") << v.bankReference << wxS(")");
        }
        CSqlVox q(handle);
        const bool ok = Select(
            q, wxS("select v.L,count(*) from (values ") + values +
                   wxS(") as v(L,N,D,C,T,R) join ") + wxString::FromUTF8(table.first.c_str()) +
                   wxS(" on ") +
                   DuplicateCondition({wxS("v.N"), wxS("v.D"), wxS("v.C"), wxS("v.T"), wxS("v.R")}) +
                   wxS(" group by v.L"));
        if (ok)
            while (q.FetchRow()) booked[size_t(q.GetRowLong(0))] = q.GetRowLong(1);
        for (size_t i : table.second) {
            tested[i] = ok;
            if (!ok) error[i] = q.GetError();
        }
    }
    for (size_t i : check)
        ApplyDuplicate(&(*lines)[i], found[i], tested[i], booked[i], error[i], lines->data());
}

// The documents that the credits of a notification may pay, read with one statement per active
// debtor type (those the credits' keys, references and accounts can pick), and found again for
// each line as FindCredit would find it: the first type by RIF, in it the lowest NKOB.
class CreditIndex {
public:
    CreditIndex(void* handle, const std::vector<CamtLine>& lines) {
        std::unordered_set<std::string> accounts, creditors, digits;
        std::unordered_map<long, std::unordered_set<long>> keys;  // RIFLINK: NKOBs
        for (const CamtLine& line : lines) {
            if (line.kind == CamtKind::Debit) continue;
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
        CSqlVox docs(handle);
        while (types.FetchRow()) {
            Type type;
            type.riflink = types.GetRowLong(0);
            const wxString tabella = Text(types, 1);
            type.tabcnt = Text(types, 2);
            type.rif = types.GetRowLong(3);
            if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) ||
                !CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, type.tabcnt))
                continue;
            wxString pick;
            auto anyOf = [](const wxString& column, const auto& values, auto literal) {
                wxString list;
                for (const auto& v : values)
                    list << (list.empty() ? wxS("") : wxS(",")) << literal(v);
                return column + wxS(" = any(array[") + list + wxS("])");
            };
            auto text = [](const std::string& v) { return Literal(wxString::FromUTF8(v.c_str())); };
            auto number = [](long v) { return wxString::Format(wxS("%ld"), v); };
            const auto own = keys.find(type.riflink);
            if (own != keys.end())
                pick << wxS("(PAGMOD=3 and ") << anyOf(wxS("NKOB"), own->second, number)
                     << wxS(")");
            if (!creditors.empty())
                pick << (pick.empty() ? wxS("") : wxS(" or "))
                     << wxS("(PAGMOD=3 and CHAR_LENGTH(PAGRIF) > 1 and ")
                     << anyOf(wxS("PAGRIF"), creditors, text) << wxS(")");
            if (!digits.empty())
                pick << (pick.empty() ? wxS("") : wxS(" or "))
                     << wxS("((PAGMOD=0 or PAGMOD=2) and CHAR_LENGTH(PAGRIF) > 1 and ")
                     << anyOf(wxS("ltrim(PAGRIF,'0')"), digits, text) << wxS(")");
            if (pick.empty()) continue;
            if (!Select(docs, wxS("select NKOB,PAGMOD,PAGCNT,PAGRIF,ltrim(PAGRIF,'0'),"
                                  "CHAR_LENGTH(PAGRIF) > 1,coalesce(TOTALE,0)-coalesce(ACCONTO,0),"
                                  "VALUTA from ") +
                                  tabella + wxS(" where ") + anyOf(wxS("PAGCNT"), accounts, text) +
                                  wxS(" and (") + pick + wxS(") order by NKOB")))
                continue;
            while (docs.FetchRow()) {
                Doc doc;
                doc.nkob = docs.GetRowLong(0);
                doc.open = Cents(docs.GetRowDouble(6));
                doc.valuta = docs.GetRowLong(7);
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

    bool Find(const CamtLine& line, Found* found) const {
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
            found->tabcnt = type.tabcnt;
            found->typeRif = type.rif;
            found->nkob = doc.nkob;
            found->open = doc.open;
            found->valuta = doc.valuta;
            return true;
        }
        return false;
    }

private:
    struct Type {
        long rif = 0, riflink = 0;
        wxString tabcnt;
    };
    struct Doc {
        long nkob = 0;
        long long open = 0;
        long valuta = 0;
    };
    static std::string Index(CreditKey::Kind kind, long typeRif, const std::string& account,
                             const std::string& value) {
        return std::to_string(int(kind)) + '\x1f' + std::to_string(typeRif) + '\x1f' + account +
               '\x1f' + value;
    }
    std::vector<Type> m_types;
    std::vector<Doc> m_docs;
    std::unordered_map<std::string, size_t> m_index;
};

}  // namespace

void MatchCamtLine(void* handle, CamtLine* line) {
    std::vector<CamtLine> one(1, *line);
    MatchCamtLines(handle, &one);
    *line = one.front();
}

void MatchCamtLines(void* handle, std::vector<CamtLine>* lines) {
    // The credits' candidate documents are read once, one statement per debtor type, and found
    // again through a hash map; a debit names its document by its key. Whether a registration
    // exists already is asked once per registrations table for all lines.
    CreditIndex credits(handle, *lines);
    std::vector<Found> found(lines->size());
    std::vector<size_t> check;
    for (size_t i = 0; i < lines->size(); ++i) {
        CamtLine& line = (*lines)[i];
        ClearMatch(&line);
        const bool matched = line.kind == CamtKind::Debit ? FindDebit(handle, line, &found[i])
                                                          : credits.Find(line, &found[i]);
        if (matched && ApplyMatch(&line, found[i])) check.push_back(i);
    }
    FindDuplicates(handle, lines, found, check);
}

CamtSummary SummarizeCamt(const std::vector<CamtLine>& lines) {
    CamtSummary s;
    s.lines = static_cast<int>(lines.size());
    for (const CamtLine& line : lines) {
        if (line.amount > 0) ++s.toProcess;
        const wxString currency = CamtCurrencyCode(line.currency);
        long long* credit = nullptr;
        long long* debit = nullptr;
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
    if (s.creditEur > 0) text << wxS("Accredito in Euro [") << TextOfCents(s.creditEur) << "] ";
    if (s.debitEur > 0) text << wxS("Addebito in Euro [") << TextOfCents(s.debitEur) << "] ";
    if (s.creditChf > 0) text << wxS("Accredito in Franchi [") << TextOfCents(s.creditChf) << "] ";
    if (s.debitChf > 0) text << wxS("Addebito in Franchi [") << TextOfCents(s.debitChf) << "]";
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

// Books line; settled is the number of equal lines of the same file booked already.
CamtState BookOne(void* handle, CamtLine* line, const wxString& ownVatNumber, long settled) {
    if ((line->state != CamtState::Bookable && line->state != CamtState::Failed) ||
        line->typeRif <= 0 || line->nkob <= 0) {
        return line->state;
    }
    const wxString notOwn =
        wxString::Format(L"Il conto %s non è uno dei conti propri.", line->account);
    if (!IbanOk(line->account)) return Fail(line, notOwn);

    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return Fail(line, kMsgDb);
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
                                        "to_char(DATA,'DD.MM.YYYY'),INFO from %s where NKOB=%ld "
                                        "for update"),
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
    if (!line->currency.IsSameAs(DocumentCurrency(valuta), false))
        return Fail(line, L"La valuta del movimento è diversa da quella del documento.");
    if (line->bookingDate.empty() || !BankReferenceOk(line->bankReference))
        return Fail(line, L"Data di registrazione o riferimento bancario non validi.");

    // Under the document's lock: a registration that another workstation wrote meanwhile is
    // seen here.
    long booked = 0;
    if (!CountBooked(q, tabcnt, line->nkob, *line, &booked)) return Fail(line, kMsgDb, &q);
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
    DocumentPaid paid;
    wxString error;
    if (!RecomputeDocumentAcconto(handle, tabella, tabcnt, line->nkob, creditor, &paid, &error)) {
        Fail(line, kMsgDb);
        line->dbError = error;
        return line->state;
    }
    const wxString update = wxString::Format(wxS("update %s set PAGATO=%s where NKOB=%ld"), tabella,
                                             Bool(line->paid), line->nkob);
    if (!q.Query(Utf8(update))) return Fail(line, kMsgDb, &q);
    if (!transaction.Commit()) return Fail(line, kMsgDb);

    line->state = CamtState::Booked;
    line->note.clear();
    line->dbError.clear();
    return line->state;
}

}  // namespace

CamtState BookCamtLine(void* handle, CamtLine* line, const wxString& ownVatNumber) {
    return BookOne(handle, line, ownVatNumber, 0);
}

CamtBookResult BookCamtLines(void* handle, std::vector<CamtLine>* lines,
                             const wxString& ownVatNumber) {
    CamtBookResult result;
    const CamtLine* first = lines->data();
    const CamtLine* last = first + lines->size();
    for (CamtLine& line : *lines) {
        if (line.state != CamtState::Bookable && line.state != CamtState::Failed) continue;
        const long settled = SettledEqualLines(line, first, last);
        const CamtState state = BookOne(handle, &line, ownVatNumber, settled);
        if (state == CamtState::Booked) ++result.booked;
        if (state == CamtState::Failed) ++result.failed;
        if (state == CamtState::BookedBefore) ++result.bookedMeanwhile;
    }
    return result;
}
