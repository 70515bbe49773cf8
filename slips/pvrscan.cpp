/*
 * Parses and reformats PVR coding lines and turns a scanned slip into a new document.
 * ParseCodingLine relies on SplitCodingLine to strip the line to digits and separators and cut it
 * into amount, reference and account parts. Each part is then checked against its check digit
 * before any amount is read. FindSlipDocument looks for an earlier document with the same
 * reference and account across the document tables. FillCodingLineDocument fills a KobPanelData
 * from the slip: type, payment term, the supplier matched by postal account, and a body from
 * CodingLineBody.
 */
#include "pvrscan.h"

#include <string>

#include "checkdigits.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "sqlvox.h"
#include "storedbill.h"
#include "utils.h"

namespace {

bool AllDigits(const wxString& text) {
    // An empty text counts as all digits.
    for (wxUniChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The last character is the check digit of the characters before it.
bool CheckDigitOk(const wxString& part) {
    if (part.empty()) return false;
    const wxUniChar last = part.Last();
    // PVRNumCheck is applied to every character except the last, and its result is compared with
    // the value of the last digit. A part of one character is checked against the check of an
    // empty string.
    return last >= '0' && last <= '9' && PVRNumCheck(part.Left(part.length() - 1)) == last - '0';
}

// Keeps the digits, ">" and "+" of line and splits them into the three parts; a missing
// separator leaves the rest in the field before it. False (parts untouched) when fewer than 17
// characters are kept.
bool SplitCodingLine(const wxString& line, CodingLineParts* parts) {
    wxString kept;
    for (wxUniChar c : line)
        if ((c >= '0' && c <= '9') || c == '>' || c == '+') kept += c;
    if (kept.length() < 17) return false;
    wxString rest, tail;
    // If there is no '>', the whole kept text becomes amountPart and the other two parts stay
    // empty. ParseCodingLine then rejects the line as Malformed.
    parts->amountPart = kept.BeforeFirst('>', &rest);
    parts->reference = rest.BeforeFirst('+', &tail);
    parts->account = tail.BeforeFirst('>');
    return true;
}

}  // namespace

long CodingLineCurrency(const wxString& typeCode) {
    // Returns 1 for the type codes 21, 23, 31 and 33, and 0 for every other code, including
    // unknown ones.
    return typeCode == "21" || typeCode == "23" || typeCode == "31" || typeCode == "33" ? 1 : 0;
}

CodingLineStatus ParseCodingLine(const wxString& line, CodingLineParts* parts) {
    CodingLineParts p;
    if (!SplitCodingLine(line, &p)) return CodingLineStatus::TooShort;
    // A second "+" or ">" inside a part, or a missing separator, leaves a part empty or not all
    // digits.
    for (const wxString* part : {&p.amountPart, &p.reference, &p.account})
        if (part->empty() || !AllDigits(*part) || !CheckDigitOk(*part))
            return CodingLineStatus::Malformed;

    const wxString code = p.TypeCode();
    if (code == "01" || code == "03" || code == "11" || code == "21" || code == "23") {
        const wxString digits =
            p.amountPart.Mid(2, p.amountPart.length() >= 3 ? p.amountPart.length() - 3 : 0);
        unsigned long long cents = 0;
        // More than 15 digits cannot be an amount the system can hold in cents.
        if (digits.length() > 15 || (!digits.empty() && !digits.ToULongLong(&cents)))
            return CodingLineStatus::Malformed;
        p.hasAmount = true;
        p.cents = static_cast<long long>(cents);
    }
    p.currency = CodingLineCurrency(code);
    *parts = p;
    return CodingLineStatus::Ok;
}

wxString CodingLineForCorrection(const wxString& line) {
    CodingLineParts p;
    // A line too short to split is returned as typed. Otherwise the line is rebuilt from the kept
    // characters with the separators, and a blank after '+'.
    if (!SplitCodingLine(line, &p)) return line;
    return p.amountPart + ">" + p.reference + "+ " + p.account + ">";
}

SlipDuplicate FindSlipDocument(void* handle, const wxString& reference, const wxString& account,
                               const DocKey& except) {
    SlipDuplicate result;
    CSqlVox types(handle);
    // The type list is queried before the input is checked. A failed list is therefore reported as
    // ListFailed even when the reference or account is invalid.
    if (!types.Query("select RIFLINK,TABELLA,RIF from Documenti where ARCHIVIO=0 and TMOV=true "
                     "order by RIF") ||
        !types.StoreResult()) {
        result.status = SlipDuplicate::ListFailed;
        return result;
    }
    if (reference.empty() || account.empty() || !AllDigits(reference) || !AllDigits(account))
        return result;
    const wxString key = BillReferenceKey(reference);
    if (key.empty()) return result;
    const bool billsRead = CDBConfig::BillsReadUsable(handle, false);

    // Types are searched in RIF order, and the first table with a match wins. Tables that fail or
    // have names that are not accepted are only counted, so one bad type does not stop the search.
    while (types.FetchRow()) {
        const long riflink = types.GetRowLong(0);
        const wxString table = Text(types, 1);
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) {
            ++result.failedTables;
            continue;
        }
        // Stored references are compared as digit strings without blanks and leading zeros, so
        // a malformed row can never break the search.
        long nkob = 0;
        const DbRead read = FindStoredBillIn(handle, table, types.GetRowLong(2), true, account, key,
                                             billsRead, except, &nkob);
        if (read == DbRead::Failed) {
            ++result.failedTables;
            continue;
        }
        if (read == DbRead::NotFound) continue;
        result.status = SlipDuplicate::Found;
        result.riflink = riflink;
        result.nkob = nkob;
        return result;
    }
    return result;
}

wxString CodingLineBody(long formato, double amount) {
    if (amount <= 0) return wxString();
    const wxString a = wxString::FromCDouble(amount, 2);
    switch (formato) {
        case 0:
        case 3:
            return "0\n0\n0\n\n0\n\n0\n\n0\n" + a + "\n0\n\n0\n\n";
        case 1:
            return "0\n0\n0\n\n0\n\n0\n\n0\n\n0\n\n0\n" + a + "\n0\n\n";
        case 2:
            return "0\n0\n0\n\n0\n\n0\n\n0\n" + a + "\n0\n\n";
        default:
            return wxString();
    }
}

void FillCodingLineDocument(void* handle, const CodingLineDocInput& in, KobPanelData* data,
                            CodingLineDocLists* lists) {
    *lists = CodingLineDocLists();
    data->DBSTAMP.Stamp(handle);

    std::vector<DocTypeRow> all;
    if (ListDocTypes(handle, in.filtro, &all)) {
        for (const DocTypeRow& type : all) {
            if (!type.tmov || type.formato != in.formato) continue;
            lists->types.push_back(type);
            // Every movement type of the slip's format is offered in the list, but only the type
            // whose key equals typeRif is copied into data.
            if (type.rif != in.typeRif) continue;
            data->RIF = type.rif;
            CopyDocTypeFields(type, data);
            data->CALCOLA = type.calcola;
        }
    } else {
        lists->typesFailed = true;
    }

    if (ListPaymentTerms(handle, &lists->terms)) {
        for (const PaymentTermRow& term : lists->terms) {
            if (term.rif != in.defaultTerm) continue;
            data->TIPOPAG = term.dicitura;
            data->TERMINE = term.termine;
        }
    } else {
        lists->termsFailed = true;
    }

    bool infPvr = false;
    long infPos = 0, infPer = 0;
    // Empty account and reference pass this test too, since AllDigits accepts an empty text.
    if (AllDigits(in.account) && AllDigits(in.reference)) {
        CSqlVox q(handle);
        // Every supplier with a postal account is read, its account as the fields read it,
        // whatever form it was stored in.
        const std::string sql =
            "select NCLIENTE,CATSCONTO,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA,NIVA,INFPVR,INFPOS,"
            "INFPER,NAZIONE,PVRCONTO from Clienti where coalesce(PVRCONTO,'')<>'' and "
            "starts_with(E'" +
            Utf8(SQLString(in.reference)) + "',coalesce(PVRINIT,'')) order by NCLIENTE";
        bool found = false;
        if (!q.Query(sql) || !q.StoreResult()) {
            lists->supplierFailed = true;
        } else {
            // Stops at the first matching supplier in NCLIENTE order, and q keeps that row for the
            // reads below.
            while (!found && q.FetchRow())
                found = SamePayNumber(PayNumberKind::PostalAccount, in.account, Text(q, 13));
        }
        if (found) {
            data->NCLIENTE = q.GetRowLong(0);
            data->CATEGORIA = q.GetRowLong(1);
            data->DEF = Text(q, 2);
            data->CLIENTE = Text(q, 3);
            data->DEDICA = Text(q, 4);
            data->VIA = Text(q, 5);
            const wxString cap = Text(q, 6);
            data->LOCALITA = cap.empty() ? Text(q, 7) : cap + " " + Text(q, 7);
            data->NIVA = Text(q, 8);
            infPvr = q.GetRowBool(9);
            infPos = q.GetRowLong(10);
            infPer = q.GetRowLong(11);
            data->NAZIONE = q.GetRowLong(12);
        }
    }

    // The slip, not the type's default, says whether the amount is in francs or euros.
    data->VALUTA = in.currency;
    data->PAGMOD = 0;
    data->PAGCNT = in.account;
    data->PAGRIF = in.reference;
    data->BILL.mode = 0;
    data->BILL.account = in.account;
    data->BILL.reference = in.reference;
    // Takes infPer characters of the reference from position infPos. For example, infPos 5 and
    // infPer 6 give Mid(5, 6). Mid stops at the reference's end if fewer characters remain.
    if (infPvr && infPos >= 0 && infPer > 0 && static_cast<size_t>(infPos) < in.reference.length())
        data->INFO = in.reference.Mid(infPos, infPer);
    // An amount of 0 or less, or an unknown formato, gives an empty body.
    data->CONTENUTO = CodingLineBody(in.formato, in.amount);
}
