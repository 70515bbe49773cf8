// camt.054 notifications of the bank: reading the file, matching each transaction with the
// document it pays, and booking it as a payment registration of that document.
//
// - Credits (CRDT) are matched with debtor documents (types with TMOV false) by their payment
//   reference (a QR or slip reference, compared as digits without leading zeros; a creditor
//   reference "RF..." compared as text) or, without a reference, by the document key at the
//   start of the unstructured message ("01.00001A" or "01.00001A/05.03.2024"), always together
//   with the account the payment reached (PAGCNT).
// - Debits (DBIT) are matched with the creditor documents that a pain.001 file paid: their
//   InstrId "IID-" + key and EndToEndId "EID-" + key name the document (see pain001.h).
//
// Plain logic over a connection handle: no window headers, no message boxes. Every text from
// the file is validated before it reaches SQL and then stands in E'...' through SQLString;
// amounts are whole cents; table names read from Documenti are checked with
// CDBConfig::IsDocTableName.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "money.h"
#include "utils.h"

// A text of a line, one pointer wide: the lines of one entry share the texts of their entry and
// notification (account, date, status), and an empty text takes no memory, so that a file of
// many small transactions is held in memory not much larger than the file. Read it as a
// wxString (it converts, and -> reaches the wxString's functions); assign any text to it.
class CamtText {
public:
    CamtText() = default;
    CamtText(const wxString& text);                              // NOLINT: a text like any other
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
    long long amount = 0;        // the transaction's amount in cents, above 0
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

// --- Values shown in the grid ---------------------------------------------------------------

// "0" credit, "1" other, "2" debit.
wxString CamtTypeCode(CamtKind kind);
// Currency code of the grid: "" CHF, "1" EUR, "2" any other (also none); case does not matter.
wxString CamtCurrencyCode(const wxString& currency);
// "yyyy-mm-dd" as "dd.mm.yyyy"; an empty date gives "..".
wxString CamtDisplayDate(const wxString& isoDate);
// True for the lines the dialog shows grey: booked before, not bookable, unmatched debits.
bool CamtLineGrey(const CamtLine& line);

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
// unstructured message 140, names 140, additional information 500, ...) or is not a camt.054
// notification (root Document holding BkToCstmrDbtCdtNtfctn), and when it yields no
// transaction: NoIban when the walk met an account not identified by an IBAN, else NoEntries.
// Nothing is shown. The file is read by one stream that keeps only the values of the lines (no
// tree of the document is built), in time linear in its size and memory linear in the number of
// lines. Inside the envelope of supplementary data (SplmtryData/Envlp), which may hold any XML,
// texts are bounded by the size of the file alone. progress is told the bytes read of the file's
// size every so many elements; when it returns false the reading stops as Cancelled.
CamtFile ReadCamt054(const wxString& path, size_t maxBytes = kCamtMaxFileSize,
                     const CamtProgress& progress = CamtProgress());
// The same on the file's bytes.
CamtFile ParseCamt054(const std::string& bytes, size_t maxBytes = kCamtMaxFileSize);

// --- Matching --------------------------------------------------------------------------------

// Finds the document of the line and sets its state, document number, open amount, settles and
// paid, and for a bookable line typeRif and nkob. A line is Bookable only when its document is
// found, the registrations of the same document, date, amount, direction and bank reference are
// not more than the equal lines before it in the same file that are booked already (so of two
// equal payments of one file with one of them booked earlier, the first is BookedBefore and the
// second Bookable; MatchCamtLine alone counts no other line), and the entry is booked (status BOOK)
// and not a reversal, the transaction is a credit or a debit, its currency is the document's
// (VALUTA 0 CHF, 1 EUR, 2 USD), it has a booking date and its bank reference fits the registration
// (at most 50 characters, no control characters). A reference, key or account reference that is
// malformed matches nothing and never reaches SQL. Database failures show nothing: the line stays
// Unmatched (or NotBookable when the duplicate test fails).
void MatchCamtLine(void* handle, CamtLine* line);
// The same for every line of a file: the documents are read once per document type and the
// registrations once per registrations table (those of the documents found, each payment counted
// once), in time linear in the lines however many of them are equal. progress is told every so
// many lines; when it returns false the matching stops and returns false, leaving the lines
// half matched (to be dropped).
bool MatchCamtLines(void* handle, std::vector<CamtLine>* lines,
                    const CamtProgress& progress = CamtProgress());

// Totals of the read lines: EUR and CHF credits and debits in cents. A line of another currency
// or of kind Other counts in no sum.
struct CamtSummary {
    int lines = 0;
    int toProcess = 0;       // lines with an amount above 0
    money::Total creditEur;  // exact however many lines a file holds
    money::Total debitEur;
    money::Total creditChf;
    money::Total debitChf;
};
CamtSummary SummarizeCamt(const std::vector<CamtLine>& lines);
// "Numero transazioni [%d] da elaborare [%d] " followed by each sum above 0: "Accredito in Euro
// [%.2lf] ", "Addebito in Euro [%.2lf] ", "Accredito in Franchi [%.2lf] ", "Addebito in Franchi
// [%.2lf]"; a sum beyond the bound of amounts reads "Troppo grande". Empty when there is no line.
wxString CamtSummaryText(const CamtSummary& summary);

// --- Booking --------------------------------------------------------------------------------

// The description of a booked registration: the type's template formpag with "#DOCUMENTO#",
// "#INFO#" and "#DATA#" (the document's date, dd.mm.yyyy) replaced, then "#CLIENTE#"; when that
// is longer than 90 characters the customer name is shortened (its end replaced by "...") so
// that the text fits, and what is still too long is cut to 90.
wxString CamtRegistrationText(const wxString& formpag, const wxString& documento,
                              const wxString& cliente, const wxString& info, const wxString& date);

// Books one Bookable line in one transaction: the own account whose IBAN is the line's account,
// one registration in the type's CNT table (date = booking date, RIFCNT = that account, text by
// CamtRegistrationText, VALUTA = the document's, VAT share and number as below, IMPORTO = the
// amount, TMOV = debit, IDTRANSAZIONE = the bank reference), then, under the document's row lock,
// its ACCONTO from its registrations and its PAGATO: line->paid where the user changed the tick
// from proposedPaid; otherwise as the document holds it, and true once ACCONTO reaches TOTALE.
// VAT: with the document's rate above 0, a debit
// takes the document's NIVA, a credit (or a debit whose document has none) ownVatNumber; the
// share is amount / (100 + rate) * rate, or 0 with NSIVA when the rate is 0 or there is no
// number. Everything is undone at the first failure: the line becomes Failed with note (and
// dbError for a failed statement): the account is no own account, the type, its tables or the
// document cannot be read, the document's currency or the type's direction no longer fit, or a
// statement fails. A registration found already (more than the equal lines of the same file
// booked already account for: none for BookCamtLine alone) makes it BookedBefore without
// booking. Lines that are not Bookable (or Failed, which may be tried again) are left as they
// are. Returns the new state.
CamtState BookCamtLine(void* handle, CamtLine* line, const wxString& ownVatNumber);

struct CamtBookResult {
    int booked = 0;
    int failed = 0;           // lines that are now Failed; their note (and dbError) tells why
    int bookedMeanwhile = 0;  // lines found booked meanwhile (now BookedBefore, with their note)
    bool cancelled = false;   // the progress asked to stop; the lines after stay as they were
};
// Books every Bookable (or Failed) line, each in its own transaction: a failing line is undone
// alone and the pass goes on; a line booked stays booked when the pass is stopped. Equal payments
// of the file (same document, date, amount, direction and bank reference) are each booked once: a
// line is found booked already only when the document holds more such registrations than the
// other equal lines of the vector booked already account for. Time linear in the number of lines,
// also for many lines on one document. progress is told before each line to book how many of
// the lines to book are done; false stops the pass before the next line. The dialog drops the
// Booked lines and keeps the others visible with their note.
CamtBookResult BookCamtLines(void* handle, std::vector<CamtLine>* lines,
                             const wxString& ownVatNumber,
                             const CamtProgress& progress = CamtProgress());
