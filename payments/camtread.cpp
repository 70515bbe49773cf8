#include "camtread.h"

#include <expat.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/datetime.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fileread.h"
#include "listtext.h"
#include "money.h"

CamtText::CamtText(const wxString& text) {
    if (!text.empty()) m_rep = new Rep{{1}, text};
}

CamtText::CamtText(wxString&& text) {
    if (!text.empty()) m_rep = new Rep{{1}, std::move(text)};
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

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// --- Values of the file --------------------------------------------------------------------

// What an amount of the file is.
enum class Amount {
    None,      // not a decimal number ("cento", "-5", "1.2.3"), or 0 once rounded to the cent
    Within,    // within the bound of amounts
    TooLarge,  // beyond the bound, its cents within what 64 bits hold
    Beyond,    // beyond what 64 bits hold in cents
};

// An amount of the file ("400", "3949.75", "0.005") in cents, read exactly as the decimal it is
// and rounded half away from zero; no binary double comes between.
Amount FileAmount(const std::string& text, long long* cents) {
    money::Wide value = 0;  // cents, kept below kSaturated once beyond every bound
    constexpr money::Wide kSaturated = money::Wide(1) << 100;
    size_t digits = 0, decimals = 0;
    bool dot = false, roundUp = false;
    for (char c : text) {
        if (c == '.' && !dot) {
            dot = true;
            continue;
        }
        if (c < '0' || c > '9') return Amount::None;
        ++digits;
        if (dot && ++decimals > 2) {
            if (decimals == 3) roundUp = c >= '5';
            continue;
        }
        value = std::min(value * 10 + (c - '0'), kSaturated);
    }
    if (digits == 0) return Amount::None;
    for (; decimals < 2; ++decimals) value *= 10;
    if (roundUp) ++value;
    if (value <= 0) return Amount::None;
    if (value > money::kCentsRange) return Amount::Beyond;
    *cents = static_cast<long long>(value);
    return value > money::kMaxCents ? Amount::TooLarge : Amount::Within;
}

// "yyyy-mm-dd" when the text starts with a valid date of that form ("2007-10-18T13:15:00+01:00"
// gives "2007-10-18"); empty otherwise.
wxString FileDate(const wxString& text) {
    const wxString date = text.Left(10);
    if (date.length() != 10 || date[4] != '-' || date[7] != '-') return wxString();
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(date[i])) return wxString();
    if (text.length() > 10 && text[10] != 'T') return wxString();
    // The general way below asks for the time zone at every call: a real day of the years 1000
    // to 9999, as every booking date is, is told without it.
    char day[11];
    for (size_t i = 0; i < 10; ++i) day[i] = static_cast<char>(date[i].GetValue());
    day[10] = '\0';
    int y = 0, m = 0, d = 0;
    if (ReadServerDay(day, &y, &m, &d)) return date;
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseFormat(date, wxS("%Y-%m-%d"), &end) || end != date.end()) return wxString();
    return date;
}

CamtFile Refuse(CamtFile::Status status, const wchar_t* message) {
    CamtFile file;
    file.status = status;
    file.message = message;
    return file;
}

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

// Asks the system to back the room of a large array with large pages: a file of many lines then
// takes a few page faults where it would take thousands. Only advice: nothing changes without it.
void AskLargePages(void* data, size_t bytes) {
    constexpr uintptr_t kLarge = 2u << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLarge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

wxString FromUtf8(const std::string& text) {
    // The texts of a notification are mostly ASCII: those are widened without a converter.
    for (unsigned char c : text)
        if (c >= 0x80) return wxString::FromUTF8(text.data(), text.size());
    return wxString::FromAscii(text.data(), text.size());
}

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
        AskLargePages(m_lines.data(), m_lines.capacity() * sizeof(CamtLine));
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

    // Reads the whole text. False once it is refused.
    bool Parse(const char* bytes, size_t size) {
        if (!m_parser || size >= static_cast<size_t>(INT_MAX))
            return Refuse(CamtFile::OpenFailed, kMsgOpen);
        return Feed(size, [bytes](char* to, size_t offset, size_t length) {
            std::memcpy(to, bytes + offset, length);
            return length;
        });
    }

    // Reads the file fd of size bytes, refused when it holds more than maxBytes (also when it
    // grew since its size was taken) or a document type declaration anywhere: the file is read
    // twice in small pieces, first for these two tests, then by the parser, so that the text
    // never has to be held whole.
    bool ParseFile(int fd, size_t size, size_t maxBytes) {
        if (!m_parser || size >= static_cast<size_t>(INT_MAX))
            return Refuse(CamtFile::OpenFailed, kMsgOpen);
        // The last bytes of a piece are searched again at the start of the next one, so that a
        // declaration that spans two pieces is found.
        constexpr size_t kCarry = 8;
        std::vector<char> piece(kCarry + kPiece);
        size_t total = 0, carry = 0;
        bool doctype = false;
        // One byte more than the file had, to see whether it grew since.
        while (total <= size) {
            const size_t n =
                ReadAt(fd, piece.data() + carry, std::min(kPiece, size + 1 - total), total);
            if (n == kReadFailed) return Refuse(CamtFile::OpenFailed, kMsgOpen);
            if (n == 0) break;
            total += n;
            doctype = doctype || HasDoctype(piece.data(), carry + n);
            const size_t kept = std::min(kCarry, carry + n);
            std::memmove(piece.data(), piece.data() + carry + n - kept, kept);
            carry = kept;
        }
        if (total > maxBytes || total > size) return Refuse(CamtFile::TooLarge, kMsgTooLarge);
        if (doctype) return Refuse(CamtFile::Doctype, kMsgDoctype);
        piece = std::vector<char>();
        m_size = total;
        if (!Tell(0)) return false;
        return Feed(total,
                    [fd](char* to, size_t offset, size_t length) {
                        size_t done = 0;
                        while (done < length) {
                            const size_t n = ReadAt(fd, to + done, length - done, offset + done);
                            if (n == kReadFailed || n == 0) return kReadFailed;
                            done += n;
                        }
                        return done;
                    }) &&
               Tell(total);
    }

    // Tells progress how far the reading is, in bytes of the file, every so many elements.
    void Watch(const CamtProgress* progress) { m_progress = progress; }

private:
    // The size of the pieces the text is handed to the parser in: small enough to stay in the
    // processor's cache between being read and being parsed.
    static constexpr size_t kPiece = 64 * 1024;
    static constexpr size_t kReadFailed = SIZE_MAX;

    // Up to length bytes of the file fd from offset; 0 at its end, kReadFailed on an error.
    static size_t ReadAt(int fd, char* to, size_t length, size_t offset) {
        for (;;) {
            const ssize_t n = ::pread(fd, to, length, static_cast<off_t>(offset));
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) return kReadFailed;
        }
    }

    // Hands the total bytes that fill(to, offset, length) copies to the parser, piece by piece.
    // A token that is not complete at the end of a piece is scanned again from its start with the
    // next one: while one is pending (a long comment, say), the pieces double, so that every byte
    // is scanned a bounded number of times.
    template <typename Fill>
    bool Feed(size_t total, const Fill& fill) {
        size_t offset = 0, piece = kPiece;
        do {
            const size_t length = std::min(piece, total - offset);
            void* buffer = XML_GetBuffer(m_parser, static_cast<int>(length));
            if (!buffer) return Refuse(CamtFile::OpenFailed, kMsgOpen);
            if (length > 0 && fill(static_cast<char*>(buffer), offset, length) != length)
                return Refuse(CamtFile::OpenFailed, kMsgOpen);
            offset += length;
            const bool last = offset == total;
            if (!Done(XML_ParseBuffer(m_parser, static_cast<int>(length), last))) return false;
            if (last) return true;
            const XML_Index parsed = XML_GetCurrentByteIndex(m_parser);
            const size_t pending =
                parsed >= 0 && static_cast<size_t>(parsed) < offset ? offset - size_t(parsed) : 0;
            piece = pending > piece / 2 ? piece * 2 : kPiece;
        } while (true);
    }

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

        // As a new Open, keeping the room its texts took.
        void Reset() {
            el = kOther;
            seen = 0;
            bound = kBoundUnknown;
            supplementary = envelope = free = false;
            chars = 0;
            firstChar = SIZE_MAX;
            lastChar = 0;
            text.clear();
        }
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
        const size_t depth = m_depth;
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
        for (size_t d = 0; d < m_depth; ++d) {
            const Open& o = m_open[d];
            path << (path.empty() ? wxS("") : wxS("/")) << FromUtf8(o.name);
        }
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
                m_ibanText.clear();
                m_hasIban = false;
                m_ntfEnded = false;
                m_ntfStale = false;
                break;
            case kNtry:
                m_entryStart = m_lines.size();
                m_entry.Clear();
                m_entryChanged = true;
                m_entryStale = false;
                break;
            case kTx:
                m_tx.Clear();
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
                m_ibanText = FromUtf8(m_iban);
                m_ntfStale = m_lines.size() > m_ntfStart;
                break;
            case kIndicator:
                m_entry.hasIndicator = true;
                m_entry.indicator.swap(text);
                EntryChanged();
                break;
            case kDt:
                m_entry.dt.swap(text);
                EntryChanged();
                break;
            case kDtTm:
                m_entry.dtTm.swap(text);
                EntryChanged();
                break;
            case kSts:
                m_entry.sts.swap(text);
                EntryChanged();
                break;
            case kStsCd:
                m_entry.stsCd.swap(text);
                EntryChanged();
                break;
            case kReversal:
                m_entry.reversal.swap(text);
                EntryChanged();
                break;
            case kNtryRef:
                m_entry.ntryRef.swap(text);
                EntryChanged();
                break;
            case kAmt:
                m_tx.amount = FileAmount(text, &m_tx.cents);
                if (m_tx.amount == Amount::Beyond) {
                    m_file.element = PathOfOpen();
                    Refuse(CamtFile::AmountTooLarge,
                           wxString::Format(L"L'importo dell'elemento %s è troppo grande: il file "
                                            L"non viene elaborato!",
                                            m_file.element));
                }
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
        if (m_tx.amount != Amount::Within && m_tx.amount != Amount::TooLarge) return;
        m_lines.emplace_back();
        CamtLine& line = m_lines.back();
        line.currency = m_currency.Of(m_tx.currency);
        line.amount = m_tx.cents;
        CamtMarkUnbookable(&line);
        if (m_entryChanged) {
            m_values = ReadValues();
            m_entryChanged = false;
        }
        FillFromEntry(line);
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
        // The lines took the values of their entry as they were made; read after them (in an
        // order other than the schema's) the values are given again.
        if (!m_entryStale) return;
        m_values = ReadValues();
        m_entryChanged = false;
        for (size_t i = m_entryStart; i < m_lines.size(); ++i) FillFromEntry(m_lines[i]);
    }

    // The values the transactions of an entry take from it: one text each for all of them.
    struct EntryValues {
        CamtKind kind = CamtKind::Other;
        CamtText booking, status, ntryRef;
        bool reversed = false;
    };

    EntryValues ReadValues() const {
        const Entry& entry = m_entry;
        EntryValues v;
        const wxString code = FromUtf8(entry.indicator);
        if (code.IsSameAs(wxS("DBIT"), false)) v.kind = CamtKind::Debit;
        if (code.IsSameAs(wxS("CRDT"), false)) v.kind = CamtKind::Credit;
        wxString date = FileDate(FromUtf8(entry.dt));
        if (date.empty()) date = FileDate(FromUtf8(entry.dtTm));
        v.booking = std::move(date);
        v.status = FromUtf8(entry.stsCd.empty() ? entry.sts : entry.stsCd).Upper();
        const wxString reversal = FromUtf8(entry.reversal);
        v.reversed = reversal.IsSameAs(wxS("true"), false) || reversal == wxS("1");
        v.ntryRef = FromUtf8(entry.ntryRef);
        return v;
    }

    // A value of the entry was read: the lines made before it hold it no more.
    void EntryChanged() {
        m_entryChanged = true;
        if (m_lines.size() > m_entryStart) m_entryStale = true;
    }

    // Gives the line the values of its entry (m_values) and, once read, its notification's IBAN.
    void FillFromEntry(CamtLine& line) const {
        line.kind = m_values.kind;
        line.bookingDate = m_values.booking;
        line.status = m_values.status;
        line.reversal = m_values.reversed;
        line.accountReference =
            m_values.ntryRef.empty() && m_hasIban ? m_ibanText : m_values.ntryRef;
        if (m_hasIban) line.account = m_ibanText;
    }

    void EndNotification() {
        // The first notification whose account has no IBAN ends the walk.
        if (!m_hasIban) {
            m_lines.resize(m_ntfStart);
            m_withoutIban = true;
            m_walkEnded = true;
            return;
        }
        // Only lines made before the IBAN was read lack it.
        if (!m_ntfStale) return;
        for (size_t i = m_ntfStart; i < m_lines.size(); ++i) {
            CamtLine& line = m_lines[i];
            line.account = m_ibanText;
            if (line.accountReference.empty()) line.accountReference = m_ibanText;
        }
    }

    // --- expat's callbacks.

    static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* s = static_cast<NotificationStream*>(data);
        if (s->m_file.status != CamtFile::Read) return;
        if (s->m_depth >= kMaxDepth) {
            s->Refuse(CamtFile::TooDeep, kMsgTooDeep);
            return;
        }
        if (s->m_progress && ++s->m_elements % kTellEvery == 0 &&
            !s->Tell(
                static_cast<size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(s->m_parser)))))
            return;
        const char* colon = std::strrchr(name, ':');
        const char* local = colon ? colon + 1 : name;
        Open* parent = s->m_depth == 0 ? nullptr : &s->m_open[s->m_depth - 1];
        El el = s->ChildOf(parent ? *parent : s->m_top, local);
        // What the walk has ended is passed over.
        if ((el == kNtfctn && s->m_walkEnded) || (el == kNtry && s->m_ntfEnded)) el = kOther;
        const bool free = parent && (parent->free || parent->envelope);
        const bool envelope = parent && parent->supplementary && strcasecmp(local, "Envlp") == 0;
        const bool supplementary =
            !free && (local[0] | 0x20) == 's' && strcasecmp(local, "SplmtryData") == 0;
        // The open elements are kept for the next ones at their depth, so that their texts keep
        // the room they took.
        if (s->m_depth == s->m_open.size()) s->m_open.emplace_back();
        Open& o = s->m_open[s->m_depth++];
        o.Reset();
        o.el = el;
        o.name = local;
        o.supplementary = supplementary;
        o.envelope = envelope;
        o.free = free;
        if (el != kOther) s->StartKept(el, attributes);
    }

    static void XMLCALL End(void* data, const XML_Char*) {
        auto* s = static_cast<NotificationStream*>(data);
        if (s->m_file.status != CamtFile::Read || s->m_depth == 0) return;
        Open& o = s->m_open[s->m_depth - 1];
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
        --s->m_depth;
    }

    static void XMLCALL Text(void* data, const XML_Char* text, int length) {
        auto* s = static_cast<NotificationStream*>(data);
        if (s->m_file.status != CamtFile::Read || s->m_depth == 0) return;
        Open& o = s->m_open[s->m_depth - 1];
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

    // The values of the transaction and the entry read last; cleared for the next one keeping
    // the room their texts took.
    struct Tx {
        bool hasAmount = false;
        Amount amount = Amount::None;
        long long cents = 0;
        std::string currency, bankReference, instructionId, endToEndId, creditorReference, message;
        void Clear() {
            hasAmount = false;
            amount = Amount::None;
            cents = 0;
            for (std::string* t : {&currency, &bankReference, &instructionId, &endToEndId,
                                   &creditorReference, &message})
                t->clear();
        }
    };
    struct Entry {
        bool hasIndicator = false;
        bool ended = false;  // a transaction without amount was met
        std::string indicator, dt, dtTm, sts, stsCd, reversal, ntryRef;
        void Clear() {
            hasIndicator = ended = false;
            for (std::string* t : {&indicator, &dt, &dtTm, &sts, &stsCd, &reversal, &ntryRef})
                t->clear();
        }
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
    std::vector<Open> m_open;  // the elements open, m_depth of them, and room for more
    size_t m_depth = 0;
    std::vector<std::pair<std::string, size_t>> m_bounds;  // by depth: the last name and its bound
    bool m_notifications = false;
    bool m_withoutIban = false;
    bool m_walkEnded = false;
    bool m_ntfEnded = false;
    bool m_hasIban = false;
    std::string m_iban;
    CamtText m_ibanText;
    bool m_ntfStale = false;     // lines of the notification were made before its IBAN was read
    EntryValues m_values;        // of the entry, as far as it is read
    bool m_entryChanged = true;  // a value of the entry was read since m_values was made
    bool m_entryStale = false;   // ... after a line of the entry was made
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
    // Opened as every outside file: without waiting, a regular file within the bank files' limit.
    const OpenedFile file(path, maxBytes);
    if (file.Result().status == FileRead::TooLarge) return Refuse(CamtFile::TooLarge, kMsgTooLarge);
    if (!file.Result().ok()) return Refuse(CamtFile::OpenFailed, kMsgOpen);
    const size_t size = static_cast<size_t>(file.Size());
    NotificationStream stream(size);
    stream.Watch(&progress);
    stream.ParseFile(file.Fd(), size, maxBytes);
    return stream.Finish();
}

bool CamtMarkUnbookable(CamtLine* line) {
    if (line->amount <= money::kMaxCents) return false;
    static const CamtText note(KOB_TOO_LARGE);
    line->state = CamtState::NotBookable;
    line->note = note;
    return true;
}
