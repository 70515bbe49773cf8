// camt.054 notifications of the bank: reading the file into the lines of its transactions.
//
// Plain logic without a database: the file is read by one stream (no tree of the document is
// built) into the lines that the matching and booking of camt054.h then work on.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "utils.h"

// A text of a line, one pointer wide: the lines of one entry share the texts of their entry and
// notification (account, date, status), and an empty text takes no memory, so that a file of
// many small transactions is held in memory not much larger than the file. Read it as a
// wxString (it converts, and -> reaches the wxString's functions); assign any text to it.
class CamtText {
public:
    CamtText() = default;
    CamtText(const wxString& text);                              // NOLINT: a text like any other
    CamtText(wxString&& text);                                   // NOLINT
    CamtText(const wchar_t* text) : CamtText(wxString(text)) {}  // NOLINT
    CamtText(const char* text) : CamtText(wxString::FromUTF8(text)) {}  // NOLINT
    CamtText(const CamtText& other) noexcept : m_rep(other.m_rep) {
        if (m_rep) ++m_rep->refs;
    }
    CamtText(CamtText&& other) noexcept : m_rep(other.m_rep) { other.m_rep = nullptr; }
    CamtText& operator=(CamtText other) noexcept {
        std::swap(m_rep, other.m_rep);
        return *this;
    }
    ~CamtText() { clear(); }

    const wxString& str() const { return m_rep ? m_rep->text : Empty(); }
    operator const wxString&() const { return str(); }  // NOLINT
    const wxString* operator->() const { return &str(); }
    bool empty() const { return m_rep == nullptr; }
    size_t length() const { return str().length(); }
    void clear() noexcept {
        if (m_rep && --m_rep->refs == 0) delete m_rep;
        m_rep = nullptr;
    }

private:
    struct Rep {
        std::atomic<long> refs{1};
        wxString text;
    };
    static const wxString& Empty();
    Rep* m_rep = nullptr;
};

inline bool operator==(const CamtText& a, const CamtText& b) { return a.str() == b.str(); }
inline bool operator==(const CamtText& a, const wxString& b) { return a.str() == b; }
inline bool operator==(const CamtText& a, const char* b) {
    return a.str() == wxString::FromUTF8(b);
}
inline bool operator==(const CamtText& a, const wchar_t* b) { return a.str() == wxString(b); }
template <typename T>
bool operator!=(const CamtText& a, const T& b) {
    return !(a == b);
}
inline std::ostream& operator<<(std::ostream& out, const CamtText& text) {
    return out << text.str().utf8_string();
}

// The kind of a transaction, by the indicator of its entry; the grid's type codes "0", "1", "2".
enum class CamtKind : unsigned char { Credit, Other, Debit };

enum class CamtState : unsigned char {
    Unmatched,     // no document found: an unmatched debit is shown grey, a credit is not
    BookedBefore,  // the same registration exists already: grey
    NotBookable,   // a document was found but the line must not be booked (note says why): grey
    Bookable,      // ready to be booked: typeRif and nkob are set
    Booked,        // booked by BookCamtLine
    Failed,        // its booking failed and was undone (note says why); it stays bookable
};

// One transaction of the notification: one line of the dialog's grid.
struct CamtLine {
    // --- From the file.
    CamtText account;            // IBAN of the notification's account ("Conto")
    CamtText currency;           // currency of the transaction's amount, as in the file (Ccy)
    long long amount = 0;        // the transaction's amount in cents, above 0; beyond the bound
                                 // of amounts (money::kMaxCents) the line is never bookable
    CamtText bookingDate;        // booking date of the entry, "yyyy-mm-dd"; empty when it has
                                 // none (or none that is a valid date)
    CamtText bankReference;      // the bank's reference of the transaction (AcctSvcrRef)
    CamtText accountReference;   // the entry's reference (NtryRef), else the account IBAN
    CamtText creditorReference;  // structured reference (RmtInf/Strd/CdtrRefInf/Ref)
    CamtText message;            // first unstructured message (RmtInf/Ustrd)
    CamtText instructionId;      // Refs/InstrId
    CamtText endToEndId;         // Refs/EndToEndId
    CamtText status;             // status of the entry (Sts, "BOOK", "PDNG", "INFO")
    bool reversal = false;       // the entry reverses an earlier one (RvslInd true)
    CamtKind kind = CamtKind::Credit;

    // --- From the matching (MatchCamtLine) and the booking.
    CamtState state = CamtState::Unmatched;
    long typeRif = 0;          // the grid line's parameter: Documenti.RIF; 0 unless bookable
    long nkob = 0;             // the grid line's extra value: the document's NKOB; 0 likewise
    long docTypeRif = 0;       // the type and NKOB of the document found, also when the line
    long docNkob = 0;          // is not bookable (0 when none): equal payments are counted by it
    CamtText documentNumber;   // "N° Documento" of the document found (empty when none)
    long long openAmount = 0;  // "Scoperto": TOTALE - ACCONTO of the document found, in cents
    bool hasOpenAmount = false;
    bool settles = false;       // the amount equals what is open once the lines of the file booked
                                // before it on the same document are paid, to the cent
    bool docPaid = false;       // the document was marked paid (PAGATO) when it was read
    bool proposedPaid = false;  // the tick proposed: the document is marked paid already, or
                                // the payments reach its total with this line
    bool paid = false;  // "Pagato": starts as proposedPaid; the user may change it before booking
    CamtText note;      // why the line is not bookable, or why its booking failed
    CamtText dbError;   // Failed: the server's message, when a statement failed
};

// Makes a line that the file itself forbids to book NotBookable, with the note why: its amount
// is beyond the bound of amounts (money::kMaxCents). Such a line is listed with its amount, so
// that the user sees it and a sum can count it, but is never matched nor booked. True when the
// line is such a line.
bool CamtMarkUnbookable(CamtLine* line);

// Told how far a long piece of work is (see ProgressFunc).
using CamtProgress = ProgressFunc;

// --- Reading --------------------------------------------------------------------------------

// Files larger than this are refused without being read.
inline constexpr size_t kCamtMaxFileSize = 20u * 1024u * 1024u;

struct CamtFile {
    enum Status {
        Read,             // lines holds the transactions (at least one)
        OpenFailed,       // cannot be read, or is not well-formed XML in UTF-8
        TooLarge,         // larger than the limit
        Doctype,          // holds a document type declaration
        NotNotification,  // well-formed XML, but no camt.054 notification
        TooDeep,          // elements nested deeper than any notification needs
        NoIban,           // no transaction, and an account is not identified by an IBAN
        NoEntries,        // a notification without any transaction to show
        TooLong,          // a text longer than its element allows (element names it)
        Encoding,         // declared in an encoding that cannot be read
        Cancelled,        // the progress asked to stop (message empty)
        AmountTooLarge,   // an amount whose cents no line can hold (element names it)
    };
    Status status = OpenFailed;
    wxString message;  // what the user is told when the file is refused (Italian)
    wxString element;  // TooLong: the path of the element ("Document/.../Ustrd", "...@Ccy")
    std::vector<CamtLine> lines;
};

// Reads the notification file at path. Refused (with lines empty and message set) when it is
// larger than maxBytes, holds a DOCTYPE declaration, nests its elements deeper than any
// notification needs, is not well-formed XML, is declared in an encoding that cannot be read
// (Encoding; UTF-8, UTF-16, ISO-8859-1 and US-ASCII are read), holds a text longer than the
// notification's schema allows for its element (TooLong, element naming it: references 35,
// unstructured message 140, names 140, additional information 500, ...), holds an amount whose
// cents are beyond what 64 bits hold (AmountTooLarge, element naming it) or is not a camt.054
// notification (root Document holding BkToCstmrDbtCdtNtfctn), and when it yields no
// transaction: NoIban when the walk met an account not identified by an IBAN, else NoEntries.
// An amount is read exactly as the decimal it is, rounded half away from zero to the cent; one
// that is not a decimal number or is 0 makes no line, one beyond the bound of amounts makes a
// line that is never bookable (CamtMarkUnbookable). Nothing is shown. The file is read by one
// stream that keeps only the values of the lines (no tree of the document is built), in time linear
// in its size and memory linear in the number of lines. Inside the envelope of supplementary data
// (SplmtryData/Envlp), which may hold any XML, texts are bounded by the size of the file alone.
// progress is told the bytes read of the file's size every so many elements; when it returns false
// the reading stops as Cancelled.
CamtFile ReadCamt054(const wxString& path, size_t maxBytes = kCamtMaxFileSize,
                     const CamtProgress& progress = CamtProgress());
// The same on the file's bytes.
CamtFile ParseCamt054(const std::string& bytes, size_t maxBytes = kCamtMaxFileSize);
