/*
 * Offers the cash payment of a document that has just been saved. PrepareCashPayment fills a
 * CashPayment from the document, and the entry dialog is prefilled from it and run.
 * CashPaymentPaid then decides whether the amount settles the document or the user must be asked,
 * and InsertPayRegistration books the registration. The stored ACCONTO and PAGATO that the booking
 * reports are copied back into the panel data, so the caller's record matches the database.
 */
#include "dlgpagcash.h"

#include <wx/config.h>

#include "cashpay.h"
#include "dlgpagregnew.h"
#include "msgbox.h"
#include "payments.h"

namespace {

// The usual database error, followed by what the server said.
void ShowDbError(const wxString& server, wxWindow* parent) {
    KobError(KobDbErrorText(server), parent);
}

}  // namespace

CashResult OfferCashPayment(wxWindow* parent, void* handle, KobPanelData* data,
                            const wxString& presets) {
    CashPayment cash;
    // The company's own VAT number from the settings, handed to PrepareCashPayment, which uses it
    // as the default number for a debtor type.
    const wxString ownVat = wxConfigBase::Get()->Read(L"/Settings/GN_IVA", wxString());
    switch (PrepareCashPayment(handle, *data, ownVat, presets, &cash)) {
        case CashOffer::None:
            return CashResult::NotOffered;
        case CashOffer::Failed:
            ShowDbError(wxString(), parent);
            return CashResult::NotOffered;
        case CashOffer::Offered:
            break;
    }

    CDlgPagRegNew dlg(parent);
    dlg.TMOV = cash.reg.TMOV;
    dlg.VALUTA = cash.doc.VALUTA;
    dlg.IMPORTO = cash.reg.IMPORTO;
    dlg.OPERAZIONE = cash.reg.OPERAZIONE;
    dlg.OPERAZIONI = cash.presets;
    dlg.NIVA = cash.reg.NIVA;
    dlg.NIVADEF = cash.NIVADEF;
    dlg.NSIVA = cash.reg.NSIVA;
    dlg.SetMinDate(cash.doc.DATA);
    dlg.CentreOnParent();
    // Any result other than 5100 ("Conferma") counts as cancelled, and nothing is booked.
    if (dlg.ShowModal() != 5100) return CashResult::Cancelled;

    const PayRegistration reg = dlg.Registration();
    const CashPaid paid = CashPaymentPaid(cash, reg);
    const bool pagato =
        paid == CashPaid::Paid ||
        (paid == CashPaid::Ask && KobAsk(L"Considerare questo documento come pagato?", parent));
    PayChange change;
    if (!InsertPayRegistration(handle, cash.doc, reg, pagato, &change)) {
        ShowDbError(change.error, parent);
        return CashResult::Failed;
    }
    // The stored paid amount comes back in cents, for example 12345 becomes 123.45.
    data->ACCONTO = static_cast<double>(change.paidCents) / 100.0;
    data->PAGATO = change.pagato;
    return CashResult::Booked;
}
