// The question both programs ask before a bill that a creditor document already records is
// stored once more, and the check the main program's editor runs with it when a save gives a
// creditor document a bill.
#pragma once

#include "docstore.h"
#include "storedbill.h"

class wxWindow;

// Asks StoredBillText of stored + "\nVuoi dupplicarla?" (Yes and No, No as default, question
// icon); true for Yes. Nothing is asked, and true comes back, when nothing was found.
bool AskStoreBillAgain(const CSlipDuplicate& stored, wxWindow* parent = nullptr);

// The StoredBillCheck of the editor's save (SaveDocument): CheckStoredBills asking
// AskStoreBillAgain about each other document found that records a bill the save gives.
BillCheck CheckStoredBill(void* handle, const std::vector<DocBill>& bills, const DocKey& self);
