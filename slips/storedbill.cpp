#include "storedbill.h"

#include <algorithm>
#include <functional>
#include <set>

#include "dbconfig.h"
#include "dbtext.h"
#include "docstore.h"

namespace {

// Runs the condition of each active creditor type (given its RIF, and whether the table of the
// bills kept with documents can be read) over that type's documents table until a row is found.
bool FindInCreditorTypes(const std::function<wxString(long rif, bool billsRead)>& condition,
                         CSlipDuplicate& dup, void* handle) {
    dup = CSlipDuplicate();
    const bool billsRead = CDBConfig::BillsReadUsable(handle, false);
    CSqlVox types(handle);
    if (!types.Query("select RIFLINK,TABELLA,RIF from Documenti where ARCHIVIO=0 and TMOV=true "
                     "order by RIF") ||
        !types.StoreResult())
        return false;
    bool ok = true;
    CSqlVox docs(handle);
    while (types.FetchRow()) {
        const wxString table = Text(types, 1);
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) continue;
        if (!docs.Query(Utf8(L"select NKOB from " + table + L" where " +
                             condition(types.GetRowLong(2), billsRead) +
                             L" order by NKOB limit 1")) ||
            !docs.StoreResult()) {
            ok = false;
            continue;
        }
        if (docs.FetchRow()) {
            dup.found = true;
            dup.riflink = types.GetRowLong(0);
            dup.nkob = docs.GetRowLong(0);
            return ok;
        }
    }
    return ok;
}

}  // namespace

wxString StoredBillCondition(long typeRif, bool slip, const wxString& account, const wxString& key,
                             bool billsRead, const DocKey& except) {
    const wxString mode = slip ? L"PAGMOD=0" : L"PAGMOD>1";
    const wxString sameAccount = L" and PAGCNT=" + Literal(BillAccountKey(account));
    const wxString own = L"(" + mode + sameAccount +
                         L" and ltrim(replace(coalesce(PAGRIF,''),' ',''),'0')=" + Literal(key) +
                         L")";
    const wxString other = except.nkob != 0 && except.rif == typeRif
                               ? wxString::Format(L" and NKOB<>%ld", except.nkob)
                               : wxString();
    if (!billsRead) return own + other;
    return L"(" + own + L" or NKOB in (select NKOB from " + kBillsReadTable +
           wxString::Format(L" where RIF=%ld and ", typeRif) + mode + sameAccount +
           L" and PAGRIF=" + Literal(key) + L"))" + other;
}

wxString CSlipDuplicate::Key() const { return DocumentNumberText(riflink, nkob); }

wxString StoredBillText(const CSlipDuplicate& stored) {
    return L"Questa cedola di versamento \u00e9 gi\u00e0 stata inserita nel documento N\u00b0 " +
           stored.Key();
}

bool FindQrDuplicate(const wxString& account, const wxString& reference, CSlipDuplicate& dup,
                     void* handle, const DocKey& except) {
    dup = CSlipDuplicate();
    const wxString key = BillReferenceKey(reference);
    if (key.empty()) return true;
    return FindInCreditorTypes(
        [&](long rif, bool billsRead) {
            return StoredBillCondition(rif, false, account, key, billsRead, except);
        },
        dup, handle);
}

CSlipDuplicate SlipAsDuplicate(const SlipDuplicate& found) {
    CSlipDuplicate dup;
    dup.found = found.status == SlipDuplicate::Found;
    dup.riflink = found.riflink;
    dup.nkob = found.nkob;
    return dup;
}

bool LockAndFindStoredBills(void* handle, const std::vector<DocBill>& bills,
                            std::vector<CSlipDuplicate>& found, const DocKey& except) {
    found.clear();
    // Each bill as the look-ups know it: its kind, its account and its reference without leading
    // zeros. The locks are taken in one order, so that two saves that take the same two bills
    // cannot each hold one and wait for the other.
    std::set<wxString> identities;
    for (const DocBill& bill : bills) {
        if (!IsBill(bill)) continue;
        identities.insert((bill.mode == 0 ? L"PVR|" : L"QR|") + BillAccountKey(bill.account) +
                          L"|" + BillReferenceKey(bill.reference));
    }
    for (const wxString& identity : identities) {
        CSqlVox lock(handle);
        if (!lock.Query(
                Utf8(L"select pg_advisory_xact_lock(hashtext(" + Literal(identity) + L"))")))
            return false;
    }
    for (const DocBill& bill : bills) {
        if (!IsBill(bill)) continue;
        CSlipDuplicate dup;
        if (bill.mode != 0) {
            if (!FindQrDuplicate(bill.account, bill.reference, dup, handle, except)) return false;
        } else {
            const SlipDuplicate slip = FindSlipDocument(handle, BillReferenceKey(bill.reference),
                                                        BillAccountKey(bill.account), except);
            if (slip.status == SlipDuplicate::ListFailed || slip.failedTables > 0) return false;
            dup = SlipAsDuplicate(slip);
        }
        if (!dup.found) continue;
        const bool known = std::any_of(found.begin(), found.end(), [&](const CSlipDuplicate& f) {
            return f.riflink == dup.riflink && f.nkob == dup.nkob;
        });
        if (!known) found.push_back(dup);
    }
    return true;
}

BillCheck CheckStoredBills(void* handle, const std::vector<DocBill>& bills, const DocKey& self,
                           const std::function<bool(const CSlipDuplicate&)>& storeAgain) {
    std::vector<CSlipDuplicate> stored;
    if (!LockAndFindStoredBills(handle, bills, stored, self)) return BillCheck::Failed;
    for (const CSlipDuplicate& one : stored)
        if (!storeAgain || !storeAgain(one)) return BillCheck::Declined;
    return BillCheck::Go;
}
