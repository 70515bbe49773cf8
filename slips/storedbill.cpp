/*
 * Looks for creditor documents that already record a slip or QR-bill, and makes saves of the same
 * bill wait for each other. CheckStoredBills calls LockAndFindStoredBills, which first locks each
 * distinct bill for the transaction and then searches. QR-bills go through FindQrDuplicate,
 * FindInCreditorTypes and FindStoredBillIn over each active type's table; slips go through
 * FindSlipDocument and SlipAsDuplicate. A failed statement comes back as false or Failed, never as
 * no match.
 */
#include "storedbill.h"

#include <algorithm>
#include <functional>
#include <set>

#include "dbconfig.h"
#include "dbtext.h"
#include "docstore.h"

namespace {

// Runs FindStoredBillIn over the documents table of each active creditor type until a document
// is found.
bool FindInCreditorTypes(bool slip, const wxString& account, const wxString& key,
                         const DocKey& except, CSlipDuplicate& dup, void* handle) {
    // Reset first, so any early return leaves found false.
    dup = CSlipDuplicate();
    const bool billsRead = CDBConfig::BillsReadUsable(handle, false);
    CSqlVox types(handle);
    if (!types.Query("select RIFLINK,TABELLA,RIF from Documenti where ARCHIVIO=0 and TMOV=true "
                     "order by RIF") ||
        !types.StoreResult())
        return false;
    bool ok = true;
    while (types.FetchRow()) {
        const wxString table = Text(types, 1);
        // The columns are RIFLINK, TABELLA and RIF. A table name that is not accepted here is
        // skipped without a statement.
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) continue;
        long nkob = 0;
        const DbRead read = FindStoredBillIn(handle, table, types.GetRowLong(2), slip, account, key,
                                             billsRead, except, &nkob);
        // A failed table makes the result false, but later types are still searched.
        if (read == DbRead::Failed) {
            ok = false;
            continue;
        }
        if (read == DbRead::Found) {
            dup.found = true;
            dup.riflink = types.GetRowLong(0);
            dup.nkob = nkob;
            // Returns ok, not true: with type 41 failed and type 42 holding the bill, dup is set
            // and false comes back.
            return ok;
        }
    }
    return ok;
}

}  // namespace

DbRead FindStoredBillIn(void* handle, const wxString& table, long typeRif, bool slip,
                        const wxString& account, const wxString& key, bool billsRead,
                        const DocKey& except, long* nkob) {
    const wxString mode = slip ? L"PAGMOD=0" : L"PAGMOD>1";
    const wxString accountKey = BillAccountKey(account);
    // The rows that hold the reference; their accounts, in whatever form they were stored, are
    // read below as the fields read them.
    const wxString own =
        L"(" + mode + L" and ltrim(replace(coalesce(PAGRIF,''),' ',''),'0')=" + Literal(key) + L")";
    // The table of bills read keeps every account by its BillAccountKey.
    const wxString known = billsRead ? L"NKOB in (select NKOB from " + wxString(kBillsReadTable) +
                                           wxString::Format(L" where RIF=%ld and ", typeRif) +
                                           mode + L" and PAGCNT=" + Literal(accountKey) +
                                           L" and PAGRIF=" + Literal(key) + L")"
                                     : wxString(L"false");
    // The excepted NKOB is left out only in its own type; the same NKOB in another type still
    // counts.
    const wxString other = except.nkob != 0 && except.rif == typeRif
                               ? wxString::Format(L" and NKOB<>%ld", except.nkob)
                               : wxString();
    CSqlVox q(handle);
    // The third column repeats the bills-read test, which tells the loop how each row matched.
    if (!q.Query(Utf8(L"select NKOB,PAGCNT," + known + L" from " + table + L" where (" + own +
                      L" or " + known + L")" + other + L" order by NKOB")) ||
        !q.StoreResult())
        return DbRead::Failed;
    while (q.FetchRow()) {
        // A row matched through the bills-read table counts whatever its PAGCNT now holds. A row
        // matched only by reference also needs a BillAccountKey equal to the searched one,
        // compared here. Rows come ordered by NKOB, so the first hit is the lowest.
        if (q.GetRowBool(2) || BillAccountKey(Text(q, 1)) == accountKey) {
            *nkob = q.GetRowLong(0);
            return DbRead::Found;
        }
    }
    return DbRead::NotFound;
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
    // A reference that BillReferenceKey empties, such as all zeros, matches nothing: the result is
    // true, with no statement sent.
    if (key.empty()) return true;
    return FindInCreditorTypes(false, account, key, except, dup, handle);
}

CSlipDuplicate SlipAsDuplicate(const SlipDuplicate& found) {
    CSlipDuplicate dup;
    // Only the Found status counts; riflink and nkob are copied whatever the status.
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
    // The set drops repeated bills and sorts the rest, so two saves holding bills A and B in
    // either order both lock A before B.
    for (const DocBill& bill : bills) {
        if (!IsBill(bill)) continue;
        identities.insert((bill.mode == 0 ? L"PVR|" : L"QR|") + BillAccountKey(bill.account) +
                          L"|" + BillReferenceKey(bill.reference));
    }
    for (const wxString& identity : identities) {
        CSqlVox lock(handle);
        // pg_advisory_xact_lock waits while another transaction holds the same hashed identity and
        // keeps the lock until this transaction ends. A failure here returns with found still
        // empty.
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
            // An unreadable table fails the slip search as well; found then keeps the documents
            // met so far.
            if (slip.status == SlipDuplicate::ListFailed || slip.failedTables > 0) return false;
            dup = SlipAsDuplicate(slip);
        }
        if (!dup.found) continue;
        // Two bills recorded in one document give one entry.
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
    // Without storeAgain, any document found declines the save. Otherwise the first "no" stops the
    // asking.
    for (const CSlipDuplicate& one : stored)
        if (!storeAgain || !storeAgain(one)) return BillCheck::Declined;
    return BillCheck::Go;
}
