// pain.001 credit-transfer file: the payment order of the unpaid supplier bills that the user
// hands to the bank, in the Swiss Payment Standards variant pain.001.001.09.ch.03 (the version
// banks take since the standard release of November 2026, with structured debtor and creditor
// addresses) or, for a bank that still takes it, the 2009 variant pain.001.001.03.ch.02.
//
// One message per file, one payment-information block debited to one own account, one credit
// transfer per payment: orange-slip payments (PVR), IBAN transfers and QR-bill payments. Each
// transfer carries the document key (DocumentNumberText of the type's RIF and the document's
// NKOB: "01.00001A") in InstrId ("IID-" + key) and EndToEndId ("EID-" + key), so that the bank's
// camt.054 notification leads back to the document.
//
// Plain logic: no window headers. The file is UTF-8, tab indentation, line feeds, no line end
// after the last end tag; every text node is mapped into the version's character set and
// escaped with XMLString (letters outside the set are transliterated, never sent as "?").
// Numbers are written in the "C" format. The file is written beside its target and replaces it
// only when complete.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

class wxConfigBase;
class CSqlVox;

enum class PainKind { Pvr, Iban, Qr };

// The message version of the file.
enum class PainVersion {
    V09,  // pain.001.001.09.ch.03, structured addresses: what banks take
    V03,  // pain.001.001.03.ch.02, the 2009 version, for a bank that still takes it
};

// The setting that remembers the version chosen in the credit-transfer dialog: 0 the 2019
// version (pain.001.001.09.ch.03, the default), 1 the 2009 version (pain.001.001.03.ch.02).
inline constexpr const wchar_t kPainVersionSetting[] = L"/Settings/DF_PAIN";
PainVersion ReadPainVersion(const wxConfigBase* settings);
void WritePainVersion(wxConfigBase* settings, PainVersion version);
// "pain.001.001.09.ch.03" or "pain.001.001.03.ch.02".
wxString PainVersionName(PainVersion version);

// What a listed document held when the selection read it: its paid mark, its open amount and the
// values a transfer is made from. At saving every listed document is read again and compared, so
// that a bill paid, part-paid, changed or deleted meanwhile is never paid from the old list.
struct PainListed {
    bool read = false;        // false for a payment the selection did not make: not compared
    bool paid = false;        // PAGATO
    long long openCents = 0;  // TOTALE - ACCONTO in whole cents (NULL counts as 0)
    long pagmod = 0;
    long currency = 0;   // VALUTA
    long country = 0;    // NAZIONE
    wxString account;    // PAGCNT as stored
    wxString reference;  // PAGRIF as stored
    wxString bic;        // BIC
    wxString name;       // CLIENTE
    wxString info;       // INFO: the remittance text of orange-slip and IBAN payments
    wxString dueDay;     // DATA + TERMINE days as "YYYY-MM-DD"; empty when it has none
    wxString dueBefore;  // the selection's due limit "YYYY-MM-DD": the document was listed
                         // because it fell due before it; empty: the due date is not compared
};

// The select list PainListedOfRow reads, in its order.
inline constexpr const char kPainListedColumns[] =
    "PAGATO,TOTALE-ACCONTO,PAGMOD,VALUTA,NAZIONE,PAGCNT,PAGRIF,BIC,CLIENTE,INFO,"
    "to_char(DATA + TERMINE * interval '1 day','YYYY-MM-DD')";
// The PainListed of the current row, whose columns from first on are kPainListedColumns.
PainListed PainListedOfRow(const CSqlVox& q, int first);

// One credit transfer: one line of the credit-transfer selection, with the values its cells hold.
struct PainPayment {
    PainKind kind = PainKind::Iban;
    long typeRif = 0;    // Documenti.RIF of the document's type (the line's parameter)
    long nkob = 0;       // the document's NKOB (the line's extra value)
    wxString account;    // PVR: the creditor's postal account ("01-123-4" or 9 digits);
                         // IBAN, QR: the creditor's IBAN or QR-IBAN
    wxString bic;        // IBAN: the creditor bank's BIC
    wxString reference;  // PVR: the slip reference (digits); QR: the QR or creditor reference
    bool creditorReference = false;  // QR: the reference is a creditor reference ("Tipo" 1); with
                                     // an empty reference a QR-bill without reference, paid as
                                     // an IBAN payment without remittance information
    int currency = 0;                // 1 euro, anything else francs
    wxString amount;                 // the amount to pay as the cell holds it ("120.50")
    wxString info;                   // PVR: remittance text (its first 35 characters are written);
                                     // IBAN: unstructured remittance text
    wxString name;                   // IBAN, QR: the creditor's name
    int country = 0;                 // IBAN, QR: the creditor's country index (NAZIONE; empty
                                     // cell = 0)
    wxString street;                 // IBAN, QR: the creditor's street and number (the
                                     // document's VIA); read by WritePain001 for the 2019 version
    wxString place;                  // IBAN, QR: the creditor's postcode and town (LOCALITA)
    PainListed listed;               // the document as the selection read it
};

// A structured postal address as the 2019 version writes it; empty parts are left out.
struct PainAddress {
    wxString street;    // StrtNm
    wxString building;  // BldgNb
    wxString postBox;   // PstBx: the number of a post box, or its words when it has none
    wxString postcode;  // PstCd
    wxString town;      // TwnNm
    wxString country;   // Ctry, two capitals
};

// The structured address of a stored street ("Bahnhofstrasse 12", "12, rue du Lac",
// "Postfach 123", "Via Roma 3, Casella postale 12") and place ("6900 Lugano", "CH-6900 Lugano",
// "Lugano"): a post box (Postfach, Casella postale, Case postale, Boite postale, as the text or
// a part of it after a comma) goes into postBox, never into street and number; the house number
// is the last word of the rest when that begins with a digit, else its first word when that does
// (a comma after it dropped); the postcode is the first word of the place when it holds a
// digit, without a country prefix of letters ("CH-", "F-"), the rest the town. Each part is
// mapped into the version's character set and cut to the schema's length (street 70, number,
// post box and postcode 16, town 35); a part that is empty is left out of the file.
PainAddress PainStructuredAddress(const wxString& street, const wxString& place,
                                  const wxString& country, PainVersion version);

// What PainCheckPayment finds wrong with a payment, one bit per value; 0 when it can be written.
enum PainFault : unsigned {
    PainFaultNone = 0,
    PainFaultAmount = 1u << 0,     // not a number, 0 or less, more than 999999999.99
    PainFaultAccount = 1u << 1,    // PVR: no valid postal account; IBAN: no IBAN; QR: no Swiss
                                   // or Liechtenstein IBAN, or a QR-IBAN that does not go with
                                   // the kind of reference
    PainFaultBic = 1u << 2,        // IBAN: not a BIC of 8 or 11 characters
    PainFaultReference = 1u << 3,  // PVR, QR: malformed or longer than 35 characters
    PainFaultInfo = 1u << 4,       // PVR, IBAN: empty; IBAN: longer than 140 characters
    PainFaultName = 1u << 5,       // IBAN, QR: empty or longer than 70 characters
    PainFaultCountry = 1u << 6,    // QR: a country without ISO code ("EU")
    PainFaultKey = 1u << 7,        // no document type or document number
    PainFaultWithdrawn = 1u << 8,  // PVR in the 2019 version: the orange slip is withdrawn and
                                   // banks no longer execute it
};

// The faults of one payment (PainFault bits) in a file of the version; 0 when the payment would
// make a valid file. No database is needed, so the selection can run it on every edit. Blanks in
// references and accounts are ignored, as the writer leaves them out.
unsigned PainCheckPayment(const PainPayment& payment, PainVersion version);

// Why a payment cannot go into a file of the version at all, whatever its values (an orange-slip
// payment in the 2019 version), as the selection shows it in place of the reference; empty when
// it can.
wxString PainNotPayableReason(const PainPayment& payment, PainVersion version);

// The amount of a cell in whole cents: a decimal number in the "C" format with at most two
// decimals and no sign ("12", "12.5", "12.50"). False for anything else.
bool PainAmountCents(const wxString& text, long long* cents);

// The file identifier: the moment printed "%Y%j", "-", the order number in two digits
// (order 3 on 5 March 2024: "2024065-03").
wxString PainFileId(const wxDateTime& moment, int orderNumber);

// The path the file is written to: the chosen one with ".xml" appended unless its last four
// characters are ".xml" in any case ("a" and "a.xml.bak" get it, "A.XML" does not). Applying it
// twice gives the same path.
wxString PainFilePath(const wxString& chosen);

// The debit account: IBAN, BIC and TITOLARE of the chosen Conti row.
struct PainDebitAccount {
    wxString iban;
    wxString bic;
    wxString holder;
    wxString street;  // VIA of the account (the holder's address; 2019 version)
    wxString place;   // LOCALITA of the account
};

// What a file is made of.
struct PainOrder {
    long account = 0;      // Conti.RIF of the debit account; 0 none chosen
    wxDateTime execution;  // the requested execution date (processing date)
    int orderNumber = 1;   // the order number of the day, 1 to 99
    PainVersion version = PainVersion::V09;
    std::vector<PainPayment> payments;  // written in this order (PVR, then IBAN, then QR lines)
};

// The message text (UTF-8) of an order whose payments all pass PainCheckPayment, in the order's
// version, made at the moment created (MsgId, PmtInfId, CreDtTm). The control sum is the sum of
// the payments' amounts. The 2019 version writes the debtor's address (the account's street and
// place, the country of its IBAN) and, for IBAN and QR payments, the creditor's (the payment's
// street and place; its country index, or for an IBAN payment of a country without code the
// country of the IBAN).
std::string BuildPain001(const PainDebitAccount& debtor, const PainOrder& order,
                         const wxDateTime& created);

// The setting that holds the next order number of the credit-transfer file.
inline constexpr const wchar_t kPainOrderSetting[] = L"/Settings/DF_XML";

// The table in which the order numbers of each day's files are taken (GIORNO, NUMERO), made by
// the schema set-up (CDBConfig::EnsurePainFiles).
inline constexpr const char kPainFilesTable[] = "FilePagamenti";

// The order number that follows number: number + 1, after 99 again 1.
int PainNextOrderNumber(int number);

struct PainWriteResult {
    enum Status {
        Written,          // the file is complete; payments tells how many it holds
        InvalidPayments,  // a payment fails PainCheckPayment (firstInvalid)
        InvalidOrder,     // the order number is outside 1 to 99, or no valid execution date
        NoAccount,        // no debit account chosen
        NoPayments,       // nothing to pay
        DbFailed,         // the account could not be read
        AccountMissing,   // the account does not exist
        AccountInvalid,   // the account has no valid IBAN, BIC or holder
        NoDebtorAddress,  // 2019 version: the debit account has no town (LOCALITA)
        NoAddress,        // 2019 version: the creditor of a payment (firstInvalid) has no town,
                          // or its document cannot be found
        FileFailed,       // the file could not be created, written or closed; nothing is left
        Outdated,         // a listed document was paid, part-paid, changed, postponed or
                          // deleted since the selection read it (firstInvalid: the first
                          // one); the message names them, and the list must be made again
    };
    Status status = InvalidPayments;
    int payments = 0;         // payments written (Written only)
    size_t firstInvalid = 0;  // InvalidPayments, NoAddress, Outdated: index of the first refused
                              // payment
    wxString path;            // the file (PainFilePath of the chosen path)
    wxString message;         // what the user is told (Italian), for every status
    int orderNumber = 0;      // Written: the order number the file carries (the one chosen,
                              // or the next free one of the day when that was taken)
    int nextOrderNumber = 0;  // the order number to offer next: advanced only after Written
};

// Writes the order into the file at PainFilePath(path), replacing a file of that name. In order:
// the order is refused without touching anything when a payment, the order number or the
// execution date is invalid, no account is chosen or there is no payment; the account is read on
// handle (IBAN, BIC, TITOLARE, VIA, LOCALITA of Conti) and its IBAN (check digits on the server),
// BIC and holder are checked; the document of every payment is read again (one statement per
// document type) with its creditor's address (VIA, LOCALITA) and what PainListed holds: when a
// payment the selection read (listed.read) finds its document deleted, paid (PAGATO or nothing
// open), with another open amount (compared in whole cents), due no longer before the selection's
// limit (listed.dueBefore) or with other payment values (INFO too, unless a QR-bill), the order is
// refused (Outdated) naming every such document; for the 2019 version a debit account without a
// town is refused (NoDebtorAddress) and a creditor of an IBAN or QR payment whose document is
// missing or has no town (NoAddress). The file is written beside its target and
// renamed over it only when every write and the close succeeded (0666 less the umask): on any
// failure nothing is left and a file that was there stays as it was. The file's order number is
// taken in kPainFilesTable for the day of now: order.orderNumber when no file of that day has it
// (in this database, from any workstation), else the next free one, so two files never share a
// message id; the number is given back when the file cannot be written (DbFailed when none can
// be taken). Only when the file is complete, the order number advances: nextOrderNumber becomes
// PainNextOrderNumber of the number used and, with settings not null, it is written to
// kPainOrderSetting (and flushed). now is the moment of saving (local time). Never shows a
// window.
PainWriteResult WritePain001(void* handle, const PainOrder& order, const wxString& path,
                             wxConfigBase* settings, const wxDateTime& now = wxDateTime::Now());
