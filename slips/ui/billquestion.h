// The question both programs ask before a bill that a creditor document already records is
// stored once more, and the check the main program's editor runs with it when it first saves a
// document made from a coding line.
#pragma once

#include "docstore.h"
#include "storedbill.h"

class wxWindow;

// Asks StoredBillText of stored + "\nVuoi dupplicarla?" (Yes and No, No as default, question
// icon); true for Yes. Nothing is asked, and true comes back, when nothing was found.
bool AskStoreBillAgain(const CSlipDuplicate& stored, wxWindow* parent = nullptr);

// The StoredBillCheck of the editor's save (SaveDocument): takes the bills' locks and looks for
// documents that record them already (LockAndFindStoredBills, inside the save's transaction), and
// asks AskStoreBillAgain about each one found. Go when none is found or each is stored once more,
// Declined on the first No, Failed when a statement failed.
BillCheck CheckStoredBill(void* handle, const std::vector<DocBill>& bills);
