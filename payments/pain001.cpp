#include "pain001.h"

#include <wx/arrstr.h>
#include <wx/config.h>

#include <map>

#include "checkdigits.h"
#include "dbconfig.h"
#include "docstore.h"
#include "filereplace.h"
#include "listtext.h"
#include "money.h"
#include "qrbill.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

const char* const kNamespace03 =
    "http://www.six-interbank-clearing.com/de/pain.001.001.03.ch.02.xsd";
const char* const kNamespace09 = "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09";
const char* const kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

constexpr long long kMaxAmountCents = 99999999999LL;  // 999999999.99
constexpr size_t kMaxName = 70;
constexpr size_t kMaxUnstructured = 140;
constexpr size_t kMaxPvrInfo = 35;
constexpr size_t kMaxReference = 35;
constexpr size_t kMaxKey = 31;  // "IID-" + key within the 35 characters of InstrId

const wchar_t* const kMsgInvalid = L"Attenzione! Alcuni campi contengono degli errori.";
const wchar_t* const kMsgNoAccount =
    L"Si deve imperativamente selezionare un tipo di conto corretto";
const wchar_t* const kMsgNoPayments = L"Nessuna registrazione da elaborare!";
const wchar_t* const kMsgDb = L"Impossibile eseguire l'operazione sul database!";
const wchar_t* const kMsgAccountMissing = L"Il conto di addebito non esiste!";
const wchar_t* const kMsgAccountInvalid =
    L"Il conto di addebito non ha un IBAN, un BIC o un titolare valido!";
const wchar_t* const kMsgOrderNumber = L"Il numero d'ordine deve essere compreso tra 1 e 99!";
const wchar_t* const kMsgDate = L"La data di elaborazione non è valida!";
const wchar_t* const kMsgNoTown =
    L"Manca la località del beneficiario del documento %s: la banca rifiuterebbe il pagamento!";
const wchar_t* const kMsgNoDebtorTown =
    L"Manca la località del titolare del conto di addebito: la banca rifiuterebbe i pagamenti!";
const wchar_t* const kMsgNoOrderNumber =
    L"Impossibile riservare un numero d'ordine per il file: riprovare!";
const wchar_t* const kMsgNoDocument = L"Il documento %s non esiste più!";
const wchar_t* const kMsgOutdated =
    L"Dopo l'elaborazione questi documenti sono stati pagati, modificati o eliminati:\n%s\n"
    L"Nessun file è stato creato: premere \"Elabora\" per aggiornare la lista.";
constexpr size_t kMaxNamedDocuments = 20;  // more would not fit in a message box
const wchar_t* const kPvrWithdrawn = L"Cedola arancione (PVR) ritirata: pagamento impossibile";

constexpr int kMaxOrderNumberOfDay = 999;  // "MSG-2024065-999" stays within 35 characters

constexpr size_t kMaxStreet = 70;
constexpr size_t kMaxBuilding = 16;
constexpr size_t kMaxPostcode = 16;
constexpr size_t kMaxTown = 35;

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }
bool IsUpper(wxUniChar c) { return c >= 'A' && c <= 'Z'; }
bool IsUpperAlnum(wxUniChar c) { return IsDigit(c) || IsUpper(c); }

// The text without blanks.
wxString NoBlanks(const wxString& text) {
    wxString out;
    for (wxUniChar c : text)
        if (c != ' ') out += c;
    return out;
}

// Two capitals, two digits, 1 to 30 capitals or digits: the form an IBAN must have in the file.
bool IbanShape(const wxString& iban) {
    if (iban.length() < 5 || iban.length() > 34) return false;
    if (!IsUpper(iban[0]) || !IsUpper(iban[1]) || !IsDigit(iban[2]) || !IsDigit(iban[3]))
        return false;
    for (size_t i = 4; i < iban.length(); ++i)
        if (!IsUpperAlnum(iban[i])) return false;
    return true;
}

// A BIC as the schema defines it: 8 or 11 characters, bank code, country, location, branch.
bool BicShape(const wxString& bic) {
    if (bic.length() != 8 && bic.length() != 11) return false;
    for (size_t i = 0; i < 6; ++i)
        if (!IsUpper(bic[i])) return false;
    const wxUniChar l1 = bic[6];
    if (!(IsUpper(l1) || (l1 >= '2' && l1 <= '9'))) return false;
    const wxUniChar l2 = bic[7];
    if (!IsUpperAlnum(l2) || l2 == 'O') return false;
    for (size_t i = 8; i < bic.length(); ++i)
        if (!IsUpperAlnum(bic[i])) return false;
    return true;
}

// A text as the file holds it (the 2009 set transliterates most, so its length is the longest).
wxString Written(const wxString& text) { return PaymentText(text, XmlCharset::Basic); }

bool FilledText(const wxString& text) { return !Written(text).Trim(true).Trim(false).empty(); }

bool NameOk(const wxString& name) { return FilledText(name) && Written(name).length() <= kMaxName; }

XmlCharset Charset(PainVersion version) {
    return version == PainVersion::V03 ? XmlCharset::Basic : XmlCharset::Extended;
}

// The PVR remittance text as written: its first 35 characters.
wxString PvrInfo(const wxString& info) { return info.Left(kMaxPvrInfo); }

// The postal account as written ("01-123-4"); empty when ReadPayNumber reads no valid postal
// account in it.
wxString PvrAccount(const wxString& account) {
    const PayNumberRead read = ReadPayNumber(PayNumberKind::PostalAccount, account);
    return read.valid ? SetPostNumber(read.compact) : wxString();
}

// The reference as written, read as ReadPayNumber reads it (a slip or QR reference filled with
// zeros to 27 digits, a creditor reference compact in capitals); empty when it is malformed.
wxString ReferenceText(const PainPayment& p) {
    const PayNumberRead read = ReadPayNumber(p.kind == PainKind::Qr && p.creditorReference
                                                 ? PayNumberKind::CreditorReference
                                                 : PayNumberKind::QrReference,
                                             p.reference);
    return read.valid && read.compact.length() <= kMaxReference ? read.compact : wxString();
}

// A QR payment of a bill that carries no reference.
bool WithoutReference(const PainPayment& p) {
    return p.kind == PainKind::Qr && p.creditorReference &&
           ReadPayNumber(PayNumberKind::CreditorReference, p.reference).compact.empty();
}

wxString AccountText(const PainPayment& p) {
    if (p.kind == PainKind::Pvr) return PvrAccount(p.account);
    const PayNumberRead read = ReadPayNumber(PayNumberKind::Iban, p.account);
    const wxString& iban = read.compact;
    if (!read.valid || !IbanShape(iban)) return wxString();
    if (p.kind == PainKind::Qr) {
        // A QR reference goes only with a QR-IBAN, a creditor reference only with an IBAN.
        bool qrIban = false;
        if (!QrBillIbanCheck(iban, &qrIban) || qrIban == p.creditorReference) return wxString();
    }
    return iban;
}

// A postcode without the letters of a country that precede it: "CH-6900" gives "6900",
// "FL-9490" "9490"; "00-001" stays as it is.
wxString WithoutCountryPrefix(const wxString& postcode) {
    const int dash = postcode.Find('-');
    if (dash < 1 || dash > 3 || static_cast<size_t>(dash + 1) >= postcode.length() ||
        !IsDigit(postcode[dash + 1]))
        return postcode;
    for (int i = 0; i < dash; ++i) {
        const wxUniChar c = postcode[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return postcode;
    }
    return postcode.Mid(dash + 1);
}

// Whether a part of a street text is a post box ("Postfach 123", "Casella postale 12",
// "Case postale", "Boite postale 4"); *box gets what the post box element holds: the box's
// number, or the words when there is none.
bool PostBox(const wxString& part, wxString* box) {
    static const char* const kWords[] = {"postfach",      "casella postale",      "case postale",
                                         "boite postale", "bo\xc3\xaete postale", "p.o. box",
                                         "po box"};
    const wxString lower = part.Lower();
    for (const char* w : kWords) {
        const wxString word = wxString::FromUTF8(w);
        if (!lower.StartsWith(word)) continue;
        const wxString rest = part.Mid(word.length());
        if (!rest.empty() && rest[0] != ' ' && rest[0] != '.' && !IsDigit(rest[0])) continue;
        wxString number = wxString(rest).Trim(true).Trim(false);
        while (number.StartsWith(wxS("."))) number = number.Mid(1).Trim(false);
        *box = (number.empty() ? part.Left(word.length()) : number).Left(kMaxBuilding);
        return true;
    }
    return false;
}

// Writes the elements of the message, one per line, indented with tabs.
class XmlLines {
public:
    explicit XmlLines(XmlCharset set) : m_set(set) {}
    void Open(const char* name, const wxString& attributes = wxString()) {
        Line(wxString(wxS("<")) + name + attributes + wxS(">"));
        ++m_level;
    }
    void Close(const char* name) {
        --m_level;
        Line(wxString(wxS("</")) + name + wxS(">"));
    }
    // An element with text; the text is always escaped.
    void Text(const char* name, const wxString& text, const wxString& attributes = wxString()) {
        Line(wxString(wxS("<")) + name + attributes + wxS(">") + XMLString(text, m_set) +
             wxS("</") + name + wxS(">"));
    }
    // An element with text, left out when the text is empty.
    void Optional(const char* name, const wxString& text) {
        if (!text.empty()) Text(name, text);
    }
    // The lines joined by line feeds, without a line end after the last, in UTF-8.
    std::string Result() const { return std::string(m_text.utf8_str()); }

private:
    void Line(const wxString& line) {
        if (!m_text.empty()) m_text += '\n';
        m_text += wxString('\t', m_level) + line;
    }
    XmlCharset m_set;
    wxString m_text;
    size_t m_level = 0;
};

void WriteAddress(XmlLines& x, const PainAddress& a) {
    x.Open("PstlAdr");
    x.Optional("StrtNm", a.street);
    x.Optional("BldgNb", a.building);
    x.Optional("PstBx", a.postBox);
    x.Optional("PstCd", a.postcode);
    x.Optional("TwnNm", a.town);
    x.Text("Ctry", a.country);
    x.Close("PstlAdr");
}

// The creditor's country: its country index, or for an IBAN payment to a country without code
// the IBAN's country.
wxString CreditorCountry(const PainPayment& p) {
    const wxString code = NazioneISO(p.country);
    if (code == wxS("EU") && p.kind == PainKind::Iban) return AccountText(p).Left(2);
    return code;
}

void WritePayment(XmlLines& x, const PainPayment& p, PainVersion version) {
    const bool v09 = version == PainVersion::V09;
    const char* bic = v09 ? "BICFI" : "BIC";
    const wxString key = DocumentNumberText(p.typeRif, p.nkob);
    long long cents = 0;
    PainAmountCents(p.amount, &cents);
    x.Open("CdtTrfTxInf");
    x.Open("PmtId");
    x.Text("InstrId", wxS("IID-") + key);
    x.Text("EndToEndId", wxS("EID-") + key);
    x.Close("PmtId");
    if (p.kind == PainKind::Pvr) {
        x.Open("PmtTpInf");
        x.Open("LclInstrm");
        x.Text("Prtry", wxS("CH01"));
        x.Close("LclInstrm");
        x.Close("PmtTpInf");
    }
    x.Open("Amt");
    x.Text("InstdAmt", TextOfCents(cents),
           p.currency == 1 ? wxS(" Ccy=\"EUR\"") : wxS(" Ccy=\"CHF\""));
    x.Close("Amt");
    if (p.kind == PainKind::Iban) {
        x.Open("CdtrAgt");
        x.Open("FinInstnId");
        x.Text(bic, NoBlanks(p.bic));
        x.Close("FinInstnId");
        x.Close("CdtrAgt");
    }
    if (p.kind != PainKind::Pvr) {
        x.Open("Cdtr");
        x.Text("Nm", p.name);
        if (v09) {
            WriteAddress(x, PainStructuredAddress(p.street, p.place, CreditorCountry(p), version));
        } else if (p.kind == PainKind::Qr) {
            x.Open("PstlAdr");
            x.Text("Ctry", NazioneISO(p.country));
            x.Close("PstlAdr");
        }
        x.Close("Cdtr");
    }
    x.Open("CdtrAcct");
    x.Open("Id");
    if (p.kind == PainKind::Pvr) {
        x.Open("Othr");
        x.Text("Id", AccountText(p));
        x.Close("Othr");
    } else {
        x.Text("IBAN", AccountText(p));
    }
    x.Close("Id");
    x.Close("CdtrAcct");
    if (WithoutReference(p)) {
        x.Close("CdtTrfTxInf");
        return;
    }
    x.Open("RmtInf");
    if (p.kind == PainKind::Iban) {
        x.Text("Ustrd", p.info);
    } else {
        x.Open("Strd");
        x.Open("CdtrRefInf");
        if (p.kind == PainKind::Qr) {
            x.Open("Tp");
            x.Open("CdOrPrtry");
            if (p.creditorReference) {
                x.Text("Cd", wxS("SCOR"));
            } else {
                x.Text("Prtry", wxS("QRR"));
            }
            x.Close("CdOrPrtry");
            x.Close("Tp");
        }
        x.Text("Ref", ReferenceText(p));
        x.Close("CdtrRefInf");
        if (p.kind == PainKind::Pvr) x.Text("AddtlRmtInf", PvrInfo(p.info));
        x.Close("Strd");
    }
    x.Close("RmtInf");
    x.Close("CdtTrfTxInf");
}

// Reads the document of every payment again, one statement per document type: the creditor's
// address (VIA, LOCALITA) of the IBAN and QR payments, and into (*current)[i] what the document
// holds now ((*current)[i].read false when it no longer exists). False when a statement fails.
bool ReadPaymentDocuments(void* handle, std::vector<PainPayment>* payments,
                          std::vector<PainListed>* current) {
    std::map<long, std::vector<size_t>> byType;
    for (size_t i = 0; i < payments->size(); ++i) byType[(*payments)[i].typeRif].push_back(i);
    current->assign(payments->size(), PainListed());
    for (const auto& [typeRif, indexes] : byType) {
        CSqlVox q(handle);
        if (!q.Query(std::string(
                wxString::Format(wxS("select TABELLA from Documenti where RIF=%ld"), typeRif)
                    .utf8_str())) ||
            !q.StoreResult())
            return false;
        if (!q.FetchRow()) continue;
        const wxString tabella = wxString::FromUTF8(q.GetRow(0));
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella)) continue;
        wxString keys;
        for (size_t i : indexes) {
            if (!keys.empty()) keys += ',';
            keys += wxString::Format(wxS("%ld"), (*payments)[i].nkob);
        }
        CSqlVox docs(handle);
        if (!docs.Query(
                std::string((wxS("select NKOB,VIA,LOCALITA,") + wxString(kPainListedColumns) +
                             wxS(" from ") + tabella + wxS(" where NKOB in (") + keys + wxS(")"))
                                .utf8_str())) ||
            !docs.StoreResult())
            return false;
        while (docs.FetchRow()) {
            const long nkob = docs.GetRowLong(0);
            const PainListed doc = PainListedOfRow(docs, 3);
            for (size_t i : indexes) {
                PainPayment& p = (*payments)[i];
                if (p.nkob != nkob) continue;
                if (p.kind != PainKind::Pvr) {
                    p.street = wxString::FromUTF8(docs.GetRow(1));
                    p.place = wxString::FromUTF8(docs.GetRow(2));
                }
                (*current)[i] = doc;
            }
        }
    }
    return true;
}

// What happened to the listed document of payment p since the selection read it (p.listed); empty
// when nothing did.
wxString WhatChanged(const PainPayment& p, const PainListed& now) {
    const PainListed& listed = p.listed;
    if (!now.read) return L"eliminato";
    if (now.paid) return L"pagato";
    if (now.openCents != listed.openCents && now.openCents <= 0) return L"pagato";
    if (now.openCents != listed.openCents)
        return wxString::Format(L"importo aperto %s invece di %s", TextOfCents(now.openCents),
                                TextOfCents(listed.openCents));
    // Due on or after the selection's limit (or no longer due at all): the selection would not
    // propose it now.
    if (!listed.dueBefore.empty() && (now.dueDay.empty() || now.dueDay >= listed.dueBefore)) {
        wxDateTime due;
        if (!due.ParseISODate(now.dueDay)) return L"scadenza posticipata";
        return L"scadenza posticipata al " + due.Format(L"%d.%m.%Y");
    }
    // A QR-bill's transfer carries no remittance text.
    const bool infoWritten = p.kind != PainKind::Qr;
    if (now.pagmod != listed.pagmod || now.currency != listed.currency ||
        now.country != listed.country || now.account != listed.account ||
        now.reference != listed.reference || now.bic != listed.bic || now.name != listed.name ||
        (infoWritten && now.info != listed.info))
        return L"dati di pagamento modificati";
    return wxString();
}

// Takes the order number of a file made on day for this database, so that no other file of
// that day, from this or another workstation, has the same message id: wanted when it is free,
// else the next free one up to 99, then the first free one below it, then (a day of more than
// 99 files) the first free one from 100. The number is taken by inserting it under the table's
// key, so two connections never get the same one. 0 when the statement fails or none is free.
int ReserveOrderNumber(void* handle, const wxDateTime& day, int wanted) {
    const wxString date = day.Format(wxS("DATE '%Y-%m-%d'"));
    const wxString sql = wxString::Format(
        wxS("insert into %s (GIORNO,NUMERO) select %s, n from (select n from "
            "generate_series(1,%d) n where not exists (select 1 from %s f where f.GIORNO=%s and "
            "f.NUMERO=n) order by n > 99, n < %d, n limit 1) c on conflict do nothing returning "
            "NUMERO"),
        kPainFilesTable, date, kMaxOrderNumberOfDay, kPainFilesTable, date, wanted);
    // Another connection may take the same free number between the look and the insert: the
    // key makes the insert give nothing, and the next free one is tried.
    for (int attempt = 0; attempt < 20; ++attempt) {
        CSqlVox q(handle);
        if (!q.Query(std::string(sql.utf8_str())) || !q.StoreResult()) return 0;
        if (q.FetchRow()) return static_cast<int>(q.GetRowLong(0));
        CSqlVox used(handle);
        if (!used.Query(std::string(wxString::Format(wxS("select count(*) from %s where GIORNO=%s"),
                                                     kPainFilesTable, date)
                                        .utf8_str())) ||
            !used.StoreResult() || !used.FetchRow() || used.GetRowLong(0) >= kMaxOrderNumberOfDay)
            return 0;
    }
    return 0;
}

// Gives a number back when its file could not be written.
void ReleaseOrderNumber(void* handle, const wxDateTime& day, int number) {
    CSqlVox q(handle);
    q.Query(
        std::string(wxString::Format(wxS("delete from %s where GIORNO=%s and NUMERO=%d"),
                                     kPainFilesTable, day.Format(wxS("DATE '%Y-%m-%d'")), number)
                        .utf8_str()));
}

}  // namespace

PainListed PainListedOfRow(const CSqlVox& q, int first) {
    PainListed l;
    l.read = true;
    l.paid = q.GetRowBool(first);
    l.openCents = money::Cents(q.GetRowDouble(first + 1));
    l.pagmod = q.GetRowLong(first + 2);
    l.currency = q.GetRowLong(first + 3);
    l.country = q.GetRowLong(first + 4);
    l.account = wxString::FromUTF8(q.GetRow(first + 5));
    l.reference = wxString::FromUTF8(q.GetRow(first + 6));
    l.bic = wxString::FromUTF8(q.GetRow(first + 7));
    l.name = wxString::FromUTF8(q.GetRow(first + 8));
    l.info = wxString::FromUTF8(q.GetRow(first + 9));
    l.dueDay = wxString::FromUTF8(q.GetRow(first + 10));
    return l;
}

PainVersion ReadPainVersion(const wxConfigBase* settings) {
    return settings && settings->ReadLong(kPainVersionSetting, 0) == 1 ? PainVersion::V03
                                                                       : PainVersion::V09;
}

void WritePainVersion(wxConfigBase* settings, PainVersion version) {
    if (!settings) return;
    settings->Write(kPainVersionSetting, version == PainVersion::V03 ? 1L : 0L);
    settings->Flush();
}

wxString PainVersionName(PainVersion version) {
    return version == PainVersion::V03 ? wxS("pain.001.001.03.ch.02")
                                       : wxS("pain.001.001.09.ch.03");
}

PainAddress PainStructuredAddress(const wxString& street, const wxString& place,
                                  const wxString& country, PainVersion version) {
    const XmlCharset set = Charset(version);
    auto clean = [set](const wxString& text) {
        return PaymentText(text, set).Trim(true).Trim(false);
    };
    auto startsWithDigit = [](const wxString& word) { return !word.empty() && IsDigit(word[0]); };
    PainAddress a;
    a.country = country;

    // A post box ("Postfach 123", alone or as a part after a comma) is no street: the rest of
    // the text, if any, is the street.
    wxString s;
    for (const wxString& part : wxSplit(clean(street), ',', '\0')) {
        const wxString piece = wxString(part).Trim(true).Trim(false);
        wxString box;
        if (a.postBox.empty() && PostBox(piece, &box)) {
            a.postBox = box;
            continue;
        }
        if (!s.empty()) s += wxS(", ");
        s += piece;
    }
    s.Trim(true).Trim(false);
    while (s.EndsWith(wxS(","))) s.RemoveLast().Trim(true);

    const int lastBlank = s.Find(' ', true);
    const int firstBlank = s.Find(' ');
    if (lastBlank != wxNOT_FOUND && startsWithDigit(s.Mid(lastBlank + 1)) &&
        s.length() - lastBlank - 1 <= kMaxBuilding) {
        a.building = s.Mid(lastBlank + 1);
        a.street = s.Left(lastBlank).Trim(true);
        if (a.street.EndsWith(wxS(","))) a.street.RemoveLast().Trim(true);
    } else if (firstBlank != wxNOT_FOUND && startsWithDigit(s) &&
               static_cast<size_t>(firstBlank) <= kMaxBuilding + 1) {
        a.building = s.Left(firstBlank);
        if (a.building.EndsWith(wxS(","))) a.building.RemoveLast();
        a.street = s.Mid(firstBlank + 1).Trim(false);
    } else {
        a.street = s;
    }
    a.street = a.street.Left(kMaxStreet).Trim(true);

    const wxString p = clean(place);
    const int blank = p.Find(' ');
    const wxString first = blank == wxNOT_FOUND ? p : p.Left(blank);
    if (first.find_first_of(wxS("0123456789")) != wxString::npos) {
        // "CH-6900", "F-74000": the country prefix is not part of the postcode (the country
        // has its own element).
        a.postcode = WithoutCountryPrefix(first);
        a.town = blank == wxNOT_FOUND ? wxString() : p.Mid(blank + 1).Trim(false);
        if (a.postcode.length() > kMaxPostcode) {
            a.postcode.clear();
            a.town = p;
        }
    } else {
        a.town = p;
    }
    a.town = a.town.Left(kMaxTown).Trim(true);
    return a;
}

bool PainAmountCents(const wxString& text, long long* cents) {
    const wxString s = wxString(text).Trim(true).Trim(false);
    size_t i = 0;
    long long whole = 0;
    while (i < s.length() && IsDigit(s[i])) {
        if (i >= 15) return false;
        whole = whole * 10 + (s[i].GetValue() - '0');
        ++i;
    }
    if (i == 0) return false;
    long long fraction = 0;
    if (i < s.length()) {
        if (s[i] != '.') return false;
        ++i;
        size_t decimals = 0;
        while (i < s.length() && IsDigit(s[i])) {
            if (++decimals > 2) return false;
            fraction = fraction * 10 + (s[i].GetValue() - '0');
            ++i;
        }
        if (i < s.length() || decimals == 0) return false;
        if (decimals == 1) fraction *= 10;
    }
    *cents = whole * 100 + fraction;
    return true;
}

wxString PainNotPayableReason(const PainPayment& p, PainVersion version) {
    if (p.kind == PainKind::Pvr && version == PainVersion::V09) return kPvrWithdrawn;
    return wxString();
}

unsigned PainCheckPayment(const PainPayment& p, PainVersion version) {
    unsigned faults = PainFaultNone;
    if (p.kind == PainKind::Pvr && version == PainVersion::V09) faults |= PainFaultWithdrawn;
    long long cents = 0;
    if (!PainAmountCents(p.amount, &cents) || cents <= 0 || cents > kMaxAmountCents)
        faults |= PainFaultAmount;
    if (p.typeRif <= 0 || p.nkob <= 0 || DocumentNumberText(p.typeRif, p.nkob).length() > kMaxKey)
        faults |= PainFaultKey;
    if (AccountText(p).empty()) faults |= PainFaultAccount;
    switch (p.kind) {
        case PainKind::Pvr:
            if (ReferenceText(p).empty()) faults |= PainFaultReference;
            if (!FilledText(PvrInfo(p.info))) faults |= PainFaultInfo;
            break;
        case PainKind::Iban:
            if (!BicShape(NoBlanks(p.bic))) faults |= PainFaultBic;
            if (!FilledText(p.info) || Written(p.info).length() > kMaxUnstructured) {
                faults |= PainFaultInfo;
            }
            if (!NameOk(p.name)) faults |= PainFaultName;
            break;
        case PainKind::Qr:
            // A QR-bill without reference (creditor-reference kind, nothing given) is paid as an
            // IBAN payment without reference.
            if (ReferenceText(p).empty() && !WithoutReference(p)) faults |= PainFaultReference;
            if (!NameOk(p.name)) faults |= PainFaultName;
            if (NazioneISO(p.country) == wxS("EU")) faults |= PainFaultCountry;
            break;
    }
    return faults;
}

wxString PainFileId(const wxDateTime& moment, int orderNumber) {
    wxString id = moment.Format(wxS("%Y%j")) + wxString::Format(wxS("-%2d"), orderNumber);
    id.Replace(wxS(" "), wxS("0"));
    return id;
}

wxString PainFilePath(const wxString& chosen) {
    if (chosen.Right(4).IsSameAs(wxS(".xml"), false)) return chosen;
    return chosen + wxS(".xml");
}

int PainNextOrderNumber(int number) { return number >= 1 && number < 99 ? number + 1 : 1; }

std::string BuildPain001(const PainDebitAccount& debtor, const PainOrder& order,
                         const wxDateTime& created) {
    const bool v09 = order.version == PainVersion::V09;
    long long total = 0;
    for (const PainPayment& p : order.payments) {
        long long cents = 0;
        if (PainAmountCents(p.amount, &cents)) total += cents;
    }
    const wxString fileId = PainFileId(created, order.orderNumber);
    XmlLines x(Charset(order.version));
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const char* ns = v09 ? kNamespace09 : kNamespace03;
    x.Open("Document", wxString::Format(wxS(" xmlns=\"%s\" xmlns:xsi=\"%s\" "
                                            "xsi:schemaLocation=\"%s %s.xsd\""),
                                        ns, kSchemaInstance, ns, PainVersionName(order.version)));
    x.Open("CstmrCdtTrfInitn");
    x.Open("GrpHdr");
    x.Text("MsgId", wxS("MSG-") + fileId);
    x.Text("CreDtTm", created.Format(wxS("%Y-%m-%dT%H:%M:%S")));
    x.Text("NbOfTxs", wxString::Format(wxS("%d"), static_cast<int>(order.payments.size())));
    x.Text("CtrlSum", TextOfCents(total));
    x.Open("InitgPty");
    x.Text("Nm", debtor.holder);
    x.Open("CtctDtls");
    if (v09) {
        // The software that made the file: its name and its version, as channels.
        x.Open("Othr");
        x.Text("ChanlTp", wxS("NAME"));
        x.Text("Id", wxS("Brenvik/Velnora"));
        x.Close("Othr");
        x.Open("Othr");
        x.Text("ChanlTp", wxS("VRSN"));
        x.Text("Id", wxS("12.1.1"));
        x.Close("Othr");
    } else {
        x.Text("Nm", wxS("Brenvik/Velnora"));
        x.Text("Othr", wxS("12.1.1"));
    }
    x.Close("CtctDtls");
    x.Close("InitgPty");
    x.Close("GrpHdr");
    x.Open("PmtInf");
    x.Text("PmtInfId", wxS("RIF-") + fileId);
    x.Text("PmtMtd", wxS("TRF"));
    x.Text("BtchBookg", wxS("true"));
    if (v09) {
        x.Open("ReqdExctnDt");
        x.Text("Dt", order.execution.Format(wxS("%Y-%m-%d")));
        x.Close("ReqdExctnDt");
    } else {
        x.Text("ReqdExctnDt", order.execution.Format(wxS("%Y-%m-%d")));
    }
    x.Open("Dbtr");
    x.Text("Nm", debtor.holder);
    if (v09) {
        WriteAddress(x, PainStructuredAddress(debtor.street, debtor.place,
                                              NoBlanks(debtor.iban).Left(2), order.version));
    }
    x.Close("Dbtr");
    x.Open("DbtrAcct");
    x.Open("Id");
    x.Text("IBAN", NoBlanks(debtor.iban));
    x.Close("Id");
    x.Open("Tp");
    x.Text("Prtry", wxS("CWD"));
    x.Close("Tp");
    x.Close("DbtrAcct");
    x.Open("DbtrAgt");
    x.Open("FinInstnId");
    x.Text(v09 ? "BICFI" : "BIC", NoBlanks(debtor.bic));
    x.Close("FinInstnId");
    x.Close("DbtrAgt");
    for (const PainPayment& p : order.payments) WritePayment(x, p, order.version);
    x.Close("PmtInf");
    x.Close("CstmrCdtTrfInitn");
    x.Close("Document");
    return head + x.Result();
}

PainWriteResult WritePain001(void* handle, const PainOrder& order, const wxString& path,
                             wxConfigBase* settings, const wxDateTime& now) {
    PainWriteResult r;
    r.path = PainFilePath(path);
    r.nextOrderNumber = order.orderNumber;
    auto refuse = [&r](PainWriteResult::Status status, const wxString& message) {
        r.status = status;
        r.message = message;
        return r;
    };

    for (size_t i = 0; i < order.payments.size(); ++i) {
        if (PainCheckPayment(order.payments[i], order.version) != PainFaultNone) {
            r.firstInvalid = i;
            return refuse(PainWriteResult::InvalidPayments, kMsgInvalid);
        }
    }
    if (order.orderNumber < 1 || order.orderNumber > 99)
        return refuse(PainWriteResult::InvalidOrder, kMsgOrderNumber);
    if (!order.execution.IsValid()) return refuse(PainWriteResult::InvalidOrder, kMsgDate);
    if (order.account == 0) return refuse(PainWriteResult::NoAccount, kMsgNoAccount);
    if (order.payments.empty()) return refuse(PainWriteResult::NoPayments, kMsgNoPayments);

    PainDebitAccount debtor;
    {
        CSqlVox q(handle);
        const wxString sql = wxString::Format(
            wxS("select IBAN,BIC,TITOLARE,VIA,LOCALITA from Conti where RIF=%ld"), order.account);
        if (!q.Query(std::string(sql.utf8_str())) || !q.StoreResult())
            return refuse(PainWriteResult::DbFailed, kMsgDb);
        if (!q.FetchRow()) return refuse(PainWriteResult::AccountMissing, kMsgAccountMissing);
        debtor.iban = NoBlanks(wxString::FromUTF8(q.GetRow(0)));
        debtor.bic = NoBlanks(wxString::FromUTF8(q.GetRow(1)));
        debtor.holder = wxString::FromUTF8(q.GetRow(2));
        debtor.street = wxString::FromUTF8(q.GetRow(3));
        debtor.place = wxString::FromUTF8(q.GetRow(4));
    }
    if (!IbanShape(debtor.iban) || !IBANNumCheck(debtor.iban) || !BicShape(debtor.bic) ||
        !NameOk(debtor.holder)) {
        return refuse(PainWriteResult::AccountInvalid, kMsgAccountInvalid);
    }

    // The list may be old: every document is read again, and one that was paid, changed or
    // deleted since keeps the whole order from being written.
    PainOrder complete = order;
    std::vector<PainListed> current;
    if (!ReadPaymentDocuments(handle, &complete.payments, &current))
        return refuse(PainWriteResult::DbFailed, kMsgDb);
    wxString outdated;
    size_t outdatedCount = 0;
    for (size_t i = 0; i < complete.payments.size(); ++i) {
        const PainPayment& p = complete.payments[i];
        if (!p.listed.read) continue;
        const wxString what = WhatChanged(p, current[i]);
        if (what.empty()) continue;
        if (outdatedCount == 0) r.firstInvalid = i;
        if (++outdatedCount <= kMaxNamedDocuments)
            outdated += DocumentNumberText(p.typeRif, p.nkob) + wxS(": ") + what + wxS("\n");
    }
    if (outdatedCount > kMaxNamedDocuments)
        outdated += wxString::Format(L"e altri %d documenti\n",
                                     static_cast<int>(outdatedCount - kMaxNamedDocuments));
    if (outdatedCount > 0)
        return refuse(PainWriteResult::Outdated,
                      wxString::Format(kMsgOutdated, outdated.Left(outdated.length() - 1)));

    if (order.version == PainVersion::V09) {
        // The bank refuses a debtor or a creditor without a structured address: town and country
        // at least.
        if (PainStructuredAddress(debtor.street, debtor.place, debtor.iban.Left(2), order.version)
                .town.empty())
            return refuse(PainWriteResult::NoDebtorAddress, kMsgNoDebtorTown);
        for (size_t i = 0; i < complete.payments.size(); ++i) {
            const PainPayment& p = complete.payments[i];
            if (p.kind == PainKind::Pvr || current[i].read) continue;
            r.firstInvalid = i;
            return refuse(PainWriteResult::NoAddress,
                          wxString::Format(kMsgNoDocument, DocumentNumberText(p.typeRif, p.nkob)));
        }
        for (size_t i = 0; i < complete.payments.size(); ++i) {
            const PainPayment& p = complete.payments[i];
            if (p.kind == PainKind::Pvr) continue;
            if (PainStructuredAddress(p.street, p.place, wxS("CH"), order.version).town.empty()) {
                r.firstInvalid = i;
                return refuse(PainWriteResult::NoAddress,
                              wxString::Format(kMsgNoTown, DocumentNumberText(p.typeRif, p.nkob)));
            }
        }
    }

    // The order number the user chose may already name a file of today, written here or at
    // another workstation: the database hands out the day's numbers.
    complete.orderNumber = ReserveOrderNumber(handle, now, order.orderNumber);
    if (complete.orderNumber == 0) return refuse(PainWriteResult::DbFailed, kMsgNoOrderNumber);
    const std::string text = BuildPain001(debtor, complete, now);
    wxString error;
    if (!ReplaceFileWithBytes(r.path, text, &error)) {
        ReleaseOrderNumber(handle, now, complete.orderNumber);
        return refuse(PainWriteResult::FileFailed,
                      wxString::Format(L"Impossibile scrivere il file %s (%s)!", r.path, error));
    }
    r.orderNumber = complete.orderNumber;

    r.status = PainWriteResult::Written;
    r.payments = static_cast<int>(order.payments.size());
    r.message = wxString::Format(r.payments == 1 ? L"File pagamenti %s creato con %d pagamento."
                                                 : L"File pagamenti %s creato con %d pagamenti.",
                                 r.path, r.payments);
    r.nextOrderNumber = PainNextOrderNumber(complete.orderNumber);
    if (settings) {
        settings->Write(kPainOrderSetting, static_cast<long>(r.nextOrderNumber));
        settings->Flush();
    }
    return r;
}
