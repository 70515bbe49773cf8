#include "billquestion.h"

#include "msgbox.h"

bool AskStoreBillAgain(const CSlipDuplicate& stored, wxWindow* parent) {
    if (!stored.found) return true;
    return KobAsk(StoredBillText(stored) + L"\nVuoi dupplicarla?", parent);
}

BillCheck CheckStoredBill(void* handle, const std::vector<DocBill>& bills) {
    std::vector<CSlipDuplicate> stored;
    if (!LockAndFindStoredBills(handle, bills, stored)) return BillCheck::Failed;
    for (const CSlipDuplicate& one : stored)
        if (!AskStoreBillAgain(one)) return BillCheck::Declined;
    return BillCheck::Go;
}
