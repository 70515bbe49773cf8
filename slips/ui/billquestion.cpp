/*
 * Puts a Yes/No question before a bill that another document already records is stored again; when
 * nothing was found it passes without asking.
 */
#include "billquestion.h"

#include "msgbox.h"

bool AskStoreBillAgain(const CSlipDuplicate& stored, wxWindow* parent) {
    if (!stored.found) return true;
    return KobAsk(StoredBillText(stored) + L"\nVuoi dupplicarla?", parent);
}

BillCheck CheckStoredBill(void* handle, const std::vector<DocBill>& bills, const DocKey& self) {
    return CheckStoredBills(handle, bills, self,
                            [](const CSlipDuplicate& one) { return AskStoreBillAgain(one); });
}
