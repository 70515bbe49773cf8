#include "storedbill.h"

#include "dbconfig.h"
#include "dbtext.h"
#include "docstore.h"

namespace {

// Runs condition over the documents table of every active creditor type until a row is found.
bool FindInCreditorTypes(const wxString& condition, CSlipDuplicate& dup, void* handle) {
    dup = CSlipDuplicate();
    CSqlVox types(handle);
    if (!types.Query(
            "select RIFLINK,TABELLA from Documenti where ARCHIVIO=0 and TMOV=true order by RIF") ||
        !types.StoreResult())
        return false;
    bool ok = true;
    CSqlVox docs(handle);
    while (types.FetchRow()) {
        const wxString table = Text(types, 1);
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) continue;
        if (!docs.Query(Utf8(L"select NKOB from " + table + L" where " + condition +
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

wxString CSlipDuplicate::Key() const { return DocumentNumberText(riflink, nkob); }

wxString StoredBillText(const CSlipDuplicate& stored) {
    return L"Questa cedola di versamento \u00e9 gi\u00e0 stata inserita nel documento N\u00b0 " +
           stored.Key();
}

bool FindQrDuplicate(const wxString& account, const wxString& reference, CSlipDuplicate& dup,
                     void* handle) {
    dup = CSlipDuplicate();
    if (reference.empty()) return true;
    return FindInCreditorTypes(
        L"PAGMOD>1 and PAGCNT=" + Literal(account) + L" and PAGRIF=" + Literal(reference), dup,
        handle);
}

CSlipDuplicate SlipAsDuplicate(const SlipDuplicate& found) {
    CSlipDuplicate dup;
    dup.found = found.status == SlipDuplicate::Found;
    dup.riflink = found.riflink;
    dup.nkob = found.nkob;
    return dup;
}

bool LockAndFindStoredBill(void* handle, long mode, const wxString& account,
                           const wxString& reference, CSlipDuplicate& dup) {
    dup = CSlipDuplicate();
    if (reference.empty() || (mode != 0 && mode != 2 && mode != 3)) return true;
    // A slip's reference counts without its leading zeros, as FindSlipDocument compares it.
    wxString identity = reference;
    if (mode == 0) identity.erase(0, identity.find_first_not_of('0'));
    identity = (mode == 0 ? L"PVR|" : L"QR|") + account + L"|" + identity;
    CSqlVox lock(handle);
    if (!lock.Query(Utf8(L"select pg_advisory_xact_lock(hashtext(" + Literal(identity) + L"))")))
        return false;
    if (mode != 0) return FindQrDuplicate(account, reference, dup, handle);
    const SlipDuplicate found = FindSlipDocument(handle, reference, account);
    dup = SlipAsDuplicate(found);
    return found.status != SlipDuplicate::ListFailed && found.failedTables == 0;
}
