#include "storedbill.h"

#include <functional>

#include "dbconfig.h"
#include "dbtext.h"
#include "docstore.h"

namespace {

// Runs the condition of each active creditor type (given its RIF) over that type's documents
// table until a row is found.
bool FindInCreditorTypes(const std::function<wxString(long rif)>& condition, CSlipDuplicate& dup,
                         void* handle) {
    dup = CSlipDuplicate();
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
                             condition(types.GetRowLong(2)) + L" order by NKOB limit 1")) ||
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

wxString StoredBillCondition(long typeRif, bool slip, const wxString& account,
                             const wxString& key) {
    const wxString mode = slip ? L"PAGMOD=0" : L"PAGMOD>1";
    const wxString sameAccount = L" and PAGCNT=" + Literal(account);
    return L"((" + mode + sameAccount + L" and ltrim(replace(coalesce(PAGRIF,''),' ',''),'0')=" +
           Literal(key) + L") or NKOB in (select NKOB from " + kBillsReadTable +
           wxString::Format(L" where RIF=%ld and ", typeRif) + mode + sameAccount +
           L" and PAGRIF=" + Literal(key) + L"))";
}

wxString CSlipDuplicate::Key() const { return DocumentNumberText(riflink, nkob); }

wxString StoredBillText(const CSlipDuplicate& stored) {
    return L"Questa cedola di versamento \u00e9 gi\u00e0 stata inserita nel documento N\u00b0 " +
           stored.Key();
}

bool FindQrDuplicate(const wxString& account, const wxString& reference, CSlipDuplicate& dup,
                     void* handle) {
    dup = CSlipDuplicate();
    const wxString key = BillReferenceKey(reference);
    if (key.empty()) return true;
    return FindInCreditorTypes(
        [&](long rif) { return StoredBillCondition(rif, false, account, key); }, dup, handle);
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
    const wxString key = BillReferenceKey(reference);
    if (key.empty() || !IsBillMode(mode)) return true;
    // The bill as the look-ups know it: its kind, its account and its reference without leading
    // zeros.
    const wxString identity = (mode == 0 ? L"PVR|" : L"QR|") + account + L"|" + key;
    CSqlVox lock(handle);
    if (!lock.Query(Utf8(L"select pg_advisory_xact_lock(hashtext(" + Literal(identity) + L"))")))
        return false;
    if (mode != 0) return FindQrDuplicate(account, reference, dup, handle);
    const SlipDuplicate found = FindSlipDocument(handle, reference, account);
    dup = SlipAsDuplicate(found);
    return found.status != SlipDuplicate::ListFailed && found.failedTables == 0;
}
