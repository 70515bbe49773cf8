#include "paycheck.h"

#include "checkdigits.h"
#include "qrbill.h"

namespace {

// A reference whose last character is the modulo 10 check digit of the characters before it.
bool PvrCheckDigitOk(const wxString& reference) {
    const wxUniChar last = reference.Last();
    const int digit = last >= '0' && last <= '9' ? static_cast<int>(last - '0') : 0;
    return digit == PVRNumCheck(reference.Left(reference.length() - 1));
}

CPaymentCheck Refuse(const wxString& message, CPaymentCheck::Field field, bool error) {
    CPaymentCheck check;
    check.ok = false;
    check.message = message;
    check.field = field;
    check.error = error;
    return check;
}

const wchar_t* const IBAN_WRONG = L"Numero IBAN errato!";

// An IBAN: its check digits right, and no longer than any country's (so also within the
// column it is stored in).
bool IbanOk(const wxString& account) {
    return account.length() <= kIbanMaxLength && IBANNumCheck(account);
}
const wchar_t* const PVR_REF_WRONG = L"Attenzione! Numero PVR errato.";

}  // namespace

CPaymentCheck CheckPaymentData(long mode, const wxString& account, const wxString& reference,
                               const wxString& bic) {
    switch (mode) {
        case 0:
            if (account.empty() && reference.empty()) break;
            if (!CheckPostNum(account))
                return Refuse(L"Il numero di conto PVR non é corretto!", CPaymentCheck::Account,
                              false);
            if (!reference.empty() && !PvrCheckDigitOk(reference))
                return Refuse(PVR_REF_WRONG, CPaymentCheck::Reference, true);
            break;
        case 1:
            if (account.empty() && bic.empty()) break;
            if (!IbanOk(account)) return Refuse(IBAN_WRONG, CPaymentCheck::Account, false);
            if (bic.empty())
                return Refuse(L"Si deve inserire il numero BIC!", CPaymentCheck::Bic, false);
            break;
        case 2:
        case 3:
            if (account.empty() && reference.empty()) break;
            if (!IbanOk(account)) return Refuse(IBAN_WRONG, CPaymentCheck::Account, false);
            if (reference.empty()) break;
            if (mode == 2 && !QrReferenceCheck(QrReferenceFilled(reference)))
                return Refuse(PVR_REF_WRONG, CPaymentCheck::Reference, true);
            if (mode == 3 && !CreditorReferenceCheck(reference))
                return Refuse(L"Attenzione! Numero riferimento errato.", CPaymentCheck::Reference,
                              true);
            break;
        default:
            break;
    }
    return CPaymentCheck();
}
