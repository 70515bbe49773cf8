#include "painselect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "checkdigits.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "listtext.h"
#include "money.h"
#include "qrbill.h"
#include "sqlvox.h"

namespace {

constexpr size_t kPvrTextLength = 35;
constexpr size_t kReferenceLength = 27;

// The open amount as the grids show it: two decimals with a point, empty for 0 (and NULL).
wxString AmountText(const CSqlVox& q, int column) {
    return TextOfCentsOrEmpty(money::Cents(q.GetRowDouble(column)));
}

wxString PadReference(const wxString& reference) {
    if (reference.length() >= kReferenceLength) return reference;
    return wxString('0', kReferenceLength - reference.length()) + reference;
}

// "DD.MM.YYYY" as YYYYMMDD for ordering; 0 for a text of another form.
long DateKey(const wxString& date) {
    if (date.length() != 10 || date[2] != '.' || date[5] != '.') return 0;
    long day = 0, month = 0, year = 0;
    if (!date.Mid(0, 2).ToCLong(&day) || !date.Mid(3, 2).ToCLong(&month) ||
        !date.Mid(6, 4).ToCLong(&year))
        return 0;
    return year * 10000 + month * 100 + day;
}

const wxString kDue = "DATA + TERMINE * interval '1 day'";

const wchar_t* const kNoReference = L"Manca il riferimento QR: pagamento impossibile";
const wchar_t* const kBadIban = L"IBAN non valido: pagamento impossibile";
const wchar_t* const kBadPostalAccount = L"Conto postale non valido: pagamento impossibile";
const wchar_t* const kBadReference = L"Riferimento non valido: pagamento impossibile";

// A slip reference shorter than this is no reference: the bill is not proposed.
constexpr size_t kMinPvrReference = 3;

// Why a QR-bill without reference cannot be paid; empty when it can, as an IBAN payment
// without reference (a creditor-reference bill on an ordinary IBAN).
wxString WhyNotPayable(const PainPayment& p, bool ibanValid) {
    bool qrIban = false;
    // A QR-bill is paid only to a Swiss or Liechtenstein account.
    if (!ibanValid || !QrBillIbanCheck(p.account, &qrIban)) return kBadIban;
    if (!p.creditorReference) return kNoReference;
    if (qrIban) return L"Un QR-IBAN richiede un riferimento QR: pagamento impossibile";
    return wxString();
}

wxString DueText() { return wxS("to_char(") + kDue + wxS(",'DD.MM.YYYY')"); }

// The candidates of one statement; false when it failed.
template <class Fill>
bool Rows(void* handle, const wxString& sql, Fill fill) {
    CSqlVox q(handle);
    if (!q.Query(Utf8(sql)) || !q.StoreResult()) return false;
    while (q.FetchRow()) fill(q);
    return true;
}

}  // namespace

wxString PainPvrText(const wxString& cliente, const wxString& info) {
    const wxString text = cliente + wxS(" (") + info + wxS(")");
    if (text.length() <= kPvrTextLength) return text;
    const long n = 33 - static_cast<long>(info.length());
    if (n <= 1) return info.Left(kPvrTextLength);
    return cliente.Left(n - 1) + wxS(" (") + info + wxS(")");
}

PainSelection SelectPainPayments(void* handle, const wxDateTime& dueLimit) {
    PainSelection out;
    const wxString limit = dueLimit.Format("'%Y-%m-%d'");
    const wxString due = DueText();

    struct Type {
        wxString tabella;
        long rif;
    };
    std::vector<Type> types;
    {
        CSqlVox q(handle);
        if (!q.Query("select RIFLINK,TABELLA,RIF from Documenti where ARCHIVIO=0 and TMOV=true") ||
            !q.StoreResult()) {
            ++out.failed;
            return out;
        }
        while (q.FetchRow()) types.push_back({Text(q, 1), q.GetRowLong(2)});
    }

    for (const Type& type : types) {
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, type.tabella)) {
            ++out.failed;
            continue;
        }
        const wxString& t = type.tabella;
        // In the order the documents were made, so that a list is the same at every run.
        const wxString where =
            wxS(" and PAGATO=false and ") + kDue + wxS(" < ") + limit + wxS(" order by NKOB");

        // Every stored form of an account or reference is read as the fields read it, so the
        // rows are chosen here, not by the length of what is stored.
        const wxString pvrSql = wxS("select PAGCNT,PAGRIF,VALUTA,INFO,TOTALE-ACCONTO,CLIENTE,") +
                                due + wxS(",NKOB,") + wxString(kPainListedColumns) + wxS(" from ") +
                                t + wxS(" where VALUTA < 2 and PAGMOD=0") + where;
        if (!Rows(handle, pvrSql, [&](const CSqlVox& q) {
                const PayNumberRead account =
                    ReadPayNumber(PayNumberKind::PostalAccount, Text(q, 0));
                const PayNumberRead reference =
                    ReadPayNumber(PayNumberKind::PvrReference, Text(q, 1));
                // No account, or no reference to speak of: no slip to pay.
                if (account.compact.empty() || reference.compact.length() < kMinPvrReference)
                    return;
                PainCandidate c;
                PainPayment& p = c.payment;
                p.kind = PainKind::Pvr;
                p.account = account.valid ? SetPostNumber(account.compact) : account.compact;
                p.reference = PadReference(reference.compact);
                if (!account.valid) {
                    c.reason = kBadPostalAccount;
                } else if (!reference.valid) {
                    c.reason = kBadReference;
                }
                p.currency = static_cast<int>(q.GetRowLong(2));
                p.info = PainPvrText(Text(q, 5), Text(q, 3));
                p.amount = AmountText(q, 4);
                c.dueDate = Text(q, 6);
                p.nkob = q.GetRowLong(7);
                p.typeRif = type.rif;
                p.listed = PainListedOfRow(q, 8);
                out.pvr.push_back(c);
            }))
            ++out.failed;

        const wxString ibanSql =
            wxS("select VALUTA,") + due +
            wxS(",INFO,TOTALE-ACCONTO,NCLIENTE,NKOB,CLIENTE,PAGCNT,BIC,NAZIONE,") +
            wxString(kPainListedColumns) + wxS(" from ") + t +
            wxS(" where VALUTA < 2 and PAGMOD=1") + where;
        if (!Rows(handle, ibanSql, [&](const CSqlVox& q) {
                PainCandidate c;
                PainPayment& p = c.payment;
                p.kind = PainKind::Iban;
                p.currency = static_cast<int>(q.GetRowLong(0));
                c.dueDate = Text(q, 1);
                p.info = Text(q, 2);
                p.amount = AmountText(q, 3);
                p.nkob = q.GetRowLong(5);
                p.name = Text(q, 6);
                const PayNumberRead account = ReadPayNumber(PayNumberKind::Iban, Text(q, 7));
                p.account = account.compact;
                if (!account.valid) c.reason = kBadIban;
                p.bic = Text(q, 8);
                p.country = static_cast<int>(q.GetRowLong(9));
                p.typeRif = type.rif;
                p.listed = PainListedOfRow(q, 10);
                // A transfer without an account is no transfer to propose; one whose account
                // cannot be read is listed with the reason.
                if (!account.compact.empty()) out.iban.push_back(c);
            }))
            ++out.failed;

        // QR-bills with and without reference, in the order of the rows: those without one are
        // never left out silently.
        const wxString qrSql = wxS("select VALUTA,") + due +
                               wxS(",TOTALE-ACCONTO,NKOB,CLIENTE,PAGMOD-2,PAGCNT,PAGRIF,NAZIONE,") +
                               wxString(kPainListedColumns) + wxS(" from ") + t +
                               wxS(" where VALUTA < 2 and PAGMOD > 1") + where;
        if (!Rows(handle, qrSql, [&](const CSqlVox& q) {
                PainCandidate c;
                PainPayment& p = c.payment;
                p.kind = PainKind::Qr;
                p.currency = static_cast<int>(q.GetRowLong(0));
                c.dueDate = Text(q, 1);
                p.amount = AmountText(q, 2);
                p.nkob = q.GetRowLong(3);
                p.name = Text(q, 4);
                p.creditorReference = q.GetRowLong(5) == 1;
                const PayNumberRead account = ReadPayNumber(PayNumberKind::Iban, Text(q, 6));
                p.account = account.compact;
                const PayNumberRead reference =
                    ReadPayNumber(p.creditorReference ? PayNumberKind::CreditorReference
                                                      : PayNumberKind::QrReference,
                                  Text(q, 7));
                if (reference.compact.length() < 2) {
                    // Without reference: paid as an IBAN payment, or listed with why it cannot be.
                    c.reason = WhyNotPayable(p, account.valid);
                } else {
                    p.reference = p.creditorReference || reference.valid
                                      ? reference.compact
                                      : PadReference(reference.compact);
                    if (!account.valid) {
                        c.reason = kBadIban;
                    } else if (!reference.valid) {
                        c.reason = kBadReference;
                    }
                }
                p.country = static_cast<int>(q.GetRowLong(8));
                p.typeRif = type.rif;
                p.listed = PainListedOfRow(q, 9);
                out.qr.push_back(c);
            }))
            ++out.failed;
    }

    // Each document was listed for falling due before the limit: saving checks that it still does.
    const wxString limitDay = dueLimit.Format("%Y-%m-%d");
    for (std::vector<PainCandidate>* list : {&out.pvr, &out.iban, &out.qr})
        for (PainCandidate& c : *list) c.payment.listed.dueBefore = limitDay;

    std::stable_sort(out.pvr.begin(), out.pvr.end(),
                     [](const PainCandidate& a, const PainCandidate& b) {
                         return DateKey(a.dueDate) < DateKey(b.dueDate);
                     });
    return out;
}

bool ListPainAccounts(void* handle, std::vector<PainAccountItem>* items) {
    items->clear();
    CSqlVox q(handle);
    if (!q.Query("select RIF,CONTO,NBMP from Conti where ((TIPO=1 and LEFT(NSTD,1)<>'0') or "
                 "TIPO=0) and SUBSTRING(IBAN,5,1)<>'3' and CHAR_LENGTH(BIC) > 7 order by CONTO") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) items->push_back({q.GetRowLong(0), Text(q, 1), q.GetRowLong(2)});
    return true;
}
