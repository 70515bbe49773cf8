/*
 * Judges a creditor document's payment data for its mode before saving and returns the first
 * failing test as a CPaymentCheck carrying the message, the field to correct and whether it is an
 * error. In each mode, wholly empty data passes first. Otherwise the account is checked in its
 * stored form, then the reference or BIC; a default CPaymentCheck means accepted.
 */
#include "paycheck.h"

#include "checkdigits.h"

namespace {

CPaymentCheck Refuse(const wxString& message, CPaymentCheck::Field field, bool error) {
    CPaymentCheck check;
    check.ok = false;
    check.message = message;
    check.field = field;
    check.error = error;
    return check;
}

const wchar_t* const IBAN_WRONG = L"Numero IBAN errato!";
const wchar_t* const PVR_REF_WRONG = L"Attenzione! Numero PVR errato.";

// A reference passes in any form ReadPayNumber accepts, unlike an account.
bool Valid(PayNumberKind kind, const wxString& number) { return ReadPayNumber(kind, number).valid; }

// The account in the form it is stored in: read as it reads, and no other form of it.
bool AccountValid(PayNumberKind kind, const wxString& account) {
    const PayNumberRead read = ReadPayNumber(kind, account);
    // An account that reads valid but differs from its compact form is refused, so the text stored
    // is the text judged.
    return read.valid && read.compact == account;
}

}  // namespace

CPaymentCheck CheckPaymentData(long mode, const wxString& account, const wxString& reference,
                               const wxString& bic) {
    switch (mode) {
        case 0:
            // A reference typed without an account is refused at the account test.
            if (account.empty() && reference.empty()) break;
            if (!AccountValid(PayNumberKind::PostalAccount, account))
                return Refuse(L"Il numero di conto PVR non é corretto!", CPaymentCheck::Account,
                              false);
            if (!reference.empty() && !Valid(PayNumberKind::PvrReference, reference))
                return Refuse(PVR_REF_WRONG, CPaymentCheck::Reference, true);
            break;
        case 1:
            // The reference is not looked at in mode 1; the BIC is only required to be non-empty,
            // not checked.
            if (account.empty() && bic.empty()) break;
            if (!AccountValid(PayNumberKind::Iban, account))
                return Refuse(IBAN_WRONG, CPaymentCheck::Account, false);
            if (bic.empty())
                return Refuse(L"Si deve inserire il numero BIC!", CPaymentCheck::Bic, false);
            break;
        case 2:
        case 3:
            if (account.empty() && reference.empty()) break;
            if (!AccountValid(PayNumberKind::Iban, account))
                return Refuse(IBAN_WRONG, CPaymentCheck::Account, false);
            // With a valid IBAN, an empty reference passes.
            if (reference.empty()) break;
            if (mode == 2 && !Valid(PayNumberKind::QrReference, reference))
                return Refuse(PVR_REF_WRONG, CPaymentCheck::Reference, true);
            if (mode == 3 && !Valid(PayNumberKind::CreditorReference, reference))
                return Refuse(L"Attenzione! Numero riferimento errato.", CPaymentCheck::Reference,
                              true);
            break;
        default:
            break;
    }
    return CPaymentCheck();
}
