/*
 * Decides, right after a save, whether a document is paid on the spot, and if so builds the
 * prefilled payment proposal; then judges what the confirmed registration makes of the document's
 * paid mark. PrepareCashPayment checks the saved record, reloads the document with its type and
 * checks it again before filling *cash. CashPaymentPaid compares amounts in whole cents.
 */
#include "cashpay.h"

#include <cmath>
#include <vector>

#include "money.h"

namespace {

using money::Cents;

// Cash means no payment term and an advance that comes to zero in whole cents.
bool IsCash(long termine, double acconto) { return termine == 0 && Cents(acconto) == 0; }

}  // namespace

CashOffer PrepareCashPayment(void* handle, const KobPanelData& data, const wxString& ownVat,
                             const wxString& presets, CashPayment* cash) {
    if (data.NKOB == 0 || !IsCash(data.TERMINE, data.ACCONTO)) return CashOffer::None;
    CashPayment c;
    std::vector<PayListLine> lines;
    if (LoadPayDocument(handle, data.RIF, data.NKOB, &c.doc, &lines) != PayLoad::Ok)
        return CashOffer::Failed;
    // A payment booked meanwhile from elsewhere ends the offer as well.
    if (!IsCash(c.doc.TERMINE, c.doc.ACCONTO)) return CashOffer::None;

    c.reg.TMOV = c.doc.TMOV;
    c.reg.IMPORTO = c.doc.TOTALE;
    c.reg.OPERAZIONE = PayTemplateText(c.doc.FORMPAG, c.doc);
    c.presets = PayTemplateText(presets, c.doc);
    // A true TMOV (creditor type) proposes the document's own VAT number, any other the company's.
    c.NIVADEF = c.doc.TMOV ? c.doc.NIVA : ownVat;
    c.reg.NIVA = c.NIVADEF;
    if (c.doc.IVA == 0.0 || c.NIVADEF.empty()) {
        c.reg.NSIVA = true;
        c.reg.NIVA.clear();
    }
    *cash = c;
    return CashOffer::Offered;
}

CashPaid CashPaymentPaid(const CashPayment& cash, const PayRegistration& reg) {
    // A registration in the other direction counts as zero. For example, 50.00 on a 120.00 total
    // gives Ask, and 120.00 or more gives Paid.
    const long long paid = reg.TMOV == cash.doc.TMOV ? Cents(reg.IMPORTO) : 0;
    if (paid == 0) return CashPaid::Unpaid;
    return paid >= Cents(cash.doc.TOTALE) ? CashPaid::Paid : CashPaid::Ask;
}
