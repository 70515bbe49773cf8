#include "docbill.h"

#include <algorithm>
#include <iterator>

#include "checkdigits.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "sqlvox.h"
#include "utils.h"

bool IsBillMode(long mode) { return mode == 0 || mode == 2 || mode == 3; }

wxString BillReferenceKey(const wxString& reference) {
    wxString key;
    for (wxUniChar c : reference)
        if (c != ' ') key += c;
    key.MakeUpper();
    const size_t first = key.find_first_not_of('0');
    return first == wxString::npos ? wxString() : key.substr(first);
}

wxString BillAccountKey(const wxString& account) {
    // A postal account is digits and dashes, an IBAN begins with its country's letters: the one
    // reading of each gives the same key for every form the account was typed or stored in.
    const PayNumberRead postal = ReadPayNumber(PayNumberKind::PostalAccount, account);
    if (postal.valid) return postal.compact;
    return ReadPayNumber(PayNumberKind::Iban, account).compact;
}

bool IsBill(const DocBill& bill) {
    return IsBillMode(bill.mode) && !BillAccountKey(bill.account).empty() &&
           !BillReferenceKey(bill.reference).empty();
}

bool SameBill(const DocBill& a, const DocBill& b) {
    return a.mode == b.mode && BillAccountKey(a.account) == BillAccountKey(b.account) &&
           BillReferenceKey(a.reference) == BillReferenceKey(b.reference);
}

DocBill HeldBill(const KobPanelData& data) {
    return DocBill{data.PAGMOD, data.PAGCNT, data.PAGRIF};
}

void NoteTypedPayment(DocBill& bill, const DocBill& held, const DocBill& typed) {
    if (bill.reference.empty()) return;
    // What was read, typed again (after a reading typed over, or a supplier's data), is the
    // reading: a supplier chosen later must not take it from the document.
    if (SameBill(bill, typed)) {
        bill.typedOver = false;
        return;
    }
    // Only a field that still holds what was read can be typed over: a supplier's account in the
    // reading's place, corrected, is a correction of the supplier's data, and the slip stays
    // entered.
    const bool ownAccount =
        held.mode == bill.mode && BillAccountKey(held.account) == BillAccountKey(bill.account);
    const bool ownReference = BillReferenceKey(held.reference) == BillReferenceKey(bill.reference);
    if ((ownAccount && (typed.mode != held.mode ||
                        BillAccountKey(typed.account) != BillAccountKey(held.account))) ||
        (ownReference && BillReferenceKey(typed.reference) != BillReferenceKey(held.reference)))
        bill.typedOver = true;
}

namespace {

// The bill a document made from the reading bill is known by while it holds held (KeptBill).
DocBill KeptOf(const DocBill& bill, const DocBill& held) {
    if (bill.reference.empty()) return DocBill();
    if (!bill.typedOver || SameBill(bill, held))
        return DocBill{bill.mode, bill.account, bill.reference};
    return IsBill(held) ? DocBill{held.mode, held.account, held.reference} : DocBill();
}

}  // namespace

DocBill KeptBill(const KobPanelData& data) { return KeptOf(data.BILL, HeldBill(data)); }

std::vector<DocBill> BillsToLookUp(const KobPanelData& data) {
    std::vector<DocBill> bills;
    if (IsBill(data.BILL)) bills.push_back(data.BILL);
    const DocBill held = HeldBill(data);
    if (IsBill(held) && !SameBill(data.BILL, held)) bills.push_back(held);
    return bills;
}

std::vector<DocBill> BillsGiven(const KobPanelData& data, const KobPanelData* before) {
    if (!before) return BillsToLookUp(data);
    const DocBill had[] = {KeptBill(*before), HeldBill(*before)};
    std::vector<DocBill> bills;
    for (const DocBill& bill : {KeptBill(data), HeldBill(data)}) {
        auto same = [&bill](const DocBill& other) { return SameBill(bill, other); };
        if (IsBill(bill) && std::none_of(std::begin(had), std::end(had), same) &&
            std::none_of(bills.begin(), bills.end(), same))
            bills.push_back(bill);
    }
    return bills;
}

DbRead ReadKeptBill(void* handle, long rif, long nkob, DocBill* bill) {
    if (!CDBConfig::BillsReadUsable(handle, false)) return DbRead::NotFound;
    CSqlVox q(handle);
    const DbRead read = SelectRow(
        q,
        Utf8(wxString::Format(wxS("select PAGMOD,PAGCNT,PAGRIF from %s where RIF=%ld and NKOB=%ld"),
                              kBillsReadTable, rif, nkob)));
    if (read == DbRead::Found) *bill = DocBill{q.GetRowLong(0), Text(q, 1), Text(q, 2)};
    return read;
}

bool KeepBillRead(void* handle, long rif, long nkob, const DocBill& bill) {
    if (!CDBConfig::BillsReadUsable(handle, true)) return true;
    CSqlVox q(handle);
    if (!IsBill(bill)) {
        return q.Query(Utf8(wxString::Format(wxS("delete from %s where RIF=%ld and NKOB=%ld"),
                                             kBillsReadTable, rif, nkob)));
    }
    return q.Query(Utf8(wxString::Format(
        wxS("insert into %s (RIF,NKOB,PAGMOD,PAGCNT,PAGRIF) values (%ld,%ld,%ld,%s,%s) on "
            "conflict (RIF,NKOB) do update set PAGMOD=excluded.PAGMOD,PAGCNT=excluded.PAGCNT,"
            "PAGRIF=excluded.PAGRIF"),
        kBillsReadTable, rif, nkob, bill.mode, Literal(BillAccountKey(bill.account)),
        Literal(BillReferenceKey(bill.reference)))));
}

DbRead ReadHeldBill(void* handle, const wxString& table, long nkob, DocBill* held) {
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return DbRead::Failed;
    CSqlVox q(handle);
    const DbRead read = SelectRow(
        q, Utf8(wxString::Format(
               wxS("select PAGMOD,PAGCNT,PAGRIF from %s where NKOB=%ld for update"), table, nkob)));
    if (read == DbRead::Found) *held = DocBill{q.GetRowLong(0), Text(q, 1), Text(q, 2)};
    return read;
}

bool FollowBillRead(void* handle, long rif, long nkob, bool typed, const DocBill& before,
                    const DocBill& after, DocBill* kept) {
    if (!CDBConfig::BillsReadUsable(handle, true)) return true;
    // The row as it stands now, locked: another workstation may have given the document another
    // bill since this save's record was read.
    DocBill current;
    {
        CSqlVox q(handle);
        const DbRead read = SelectRow(
            q, Utf8(wxString::Format(wxS("select PAGMOD,PAGCNT,PAGRIF from %s where RIF=%ld and "
                                         "NKOB=%ld for update"),
                                     kBillsReadTable, rif, nkob)));
        if (read == DbRead::Failed) return false;
        if (read == DbRead::Found) current = DocBill{q.GetRowLong(0), Text(q, 1), Text(q, 2)};
    }
    if (kept) *kept = current;
    if (SameBill(before, after) || current.reference.empty()) return true;
    DocBill reading = current;
    if (typed) NoteTypedPayment(reading, before, after);
    const DocBill now = KeptOf(reading, after);
    if (SameBill(now, current)) return true;
    if (!KeepBillRead(handle, rif, nkob, now)) return false;
    if (kept) *kept = now;
    return true;
}
