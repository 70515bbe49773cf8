#include "billquestion.h"

#include "msgbox.h"

bool AskStoreBillAgain(const CSlipDuplicate& stored, wxWindow* parent) {
    if (!stored.found) return true;
    return KobAsk(StoredBillText(stored) + L"\nVuoi dupplicarla?", parent);
}

BillCheck CheckStoredBill(void* handle, const DocBill& bill) {
    CSlipDuplicate stored;
    if (!LockAndFindStoredBill(handle, bill.mode, bill.account, bill.reference, stored))
        return BillCheck::Failed;
    return AskStoreBillAgain(stored) ? BillCheck::Go : BillCheck::Declined;
}
