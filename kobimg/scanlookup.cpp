#include "scanlookup.h"

#include "dbconfig.h"
#include "dbtext.h"
#include "docstore.h"
#include "kobpaneldata.h"
#include "scanread.h"
#include "utils.h"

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

const wchar_t* const kSupplierColumns =
    L"select NCLIENTE,CATSCONTO,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA,NIVA,INFPVR,INFPOS,INFPER,"
    L"NAZIONE from Clienti where ";

bool FindSupplier(const wxString& condition, CSupplier& supplier, void* handle) {
    supplier = CSupplier();
    CSqlVox q(handle);
    if (!q.Query(Utf8(kSupplierColumns + condition + L" order by NCLIENTE limit 1")) ||
        !q.StoreResult())
        return false;
    if (!q.FetchRow()) return true;
    supplier.found = true;
    supplier.NCLIENTE = q.GetRowLong(0);
    supplier.CATSCONTO = q.GetRowLong(1);
    supplier.DEF = Text(q, 2);
    supplier.CLIENTE = Text(q, 3);
    supplier.DEDICA = Text(q, 4);
    supplier.VIA = Text(q, 5);
    supplier.CAP = Text(q, 6);
    supplier.LOCALITA = Text(q, 7);
    supplier.NIVA = Text(q, 8);
    supplier.INFPVR = q.GetRowBool(9);
    supplier.INFPOS = q.GetRowLong(10);
    supplier.INFPER = q.GetRowLong(11);
    supplier.NAZIONE = q.GetRowLong(12);
    return true;
}

// The stored prefix is compared as text, so "%" or "_" in it are no wildcards.
wxString PrefixStarts(const wxString& reference) {
    return L"starts_with(" + Literal(reference) + L", coalesce(PVRINIT,''))";
}

}  // namespace

wxString CSlipDuplicate::Key() const { return DocumentNumberText(riflink, nkob); }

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

bool FindPvrSupplier(const wxString& account, const wxString& reference, CSupplier& supplier,
                     void* handle) {
    return FindSupplier(L"PVRCONTO=" + Literal(account) + L" and " + PrefixStarts(reference),
                        supplier, handle);
}

bool FindQrSupplier(long paymentMode, const wxString& account, const wxString& reference,
                    CSupplier& supplier, void* handle) {
    switch (paymentMode) {
        case 2:
            return FindSupplier(
                L"replace(QRIBAN,' ','')=" + Literal(account) + L" and " + PrefixStarts(reference),
                supplier, handle);
        case 3:
            return FindSupplier(L"replace(QRIBAN,' ','')=" + Literal(account), supplier, handle);
        case 1:
            return FindSupplier(L"replace(IBAN,' ','')=" + Literal(account), supplier, handle);
        default:
            supplier = CSupplier();
            return true;
    }
}

void ApplySupplier(const CSupplier& supplier, const wxString& reference, bool withCountry,
                   KobPanelData& data) {
    if (!supplier.found) return;
    data.NCLIENTE = supplier.NCLIENTE;
    data.CATEGORIA = supplier.CATSCONTO;
    data.DEF = supplier.DEF;
    data.CLIENTE = supplier.CLIENTE;
    data.DEDICA = supplier.DEDICA;
    data.VIA = supplier.VIA;
    data.NIVA = supplier.NIVA;
    data.LOCALITA =
        supplier.CAP.empty() ? supplier.LOCALITA : supplier.CAP + L" " + supplier.LOCALITA;
    if (withCountry) data.NAZIONE = supplier.NAZIONE;
    if (supplier.INFPVR) data.INFO = InfoFromReference(reference, supplier.INFPOS, supplier.INFPER);
}
