/*
 * Reads and writes the data of the document properties dialog and a document's reminders, and
 * checks and regenerates payment data. Every table name taken from a caller or from Documenti
 * passes CDBConfig::IsDocTableName before it goes into SQL, and a null handle fails before any
 * statement. Updates go through UpdateChangedColumns with two column lists, one built from the
 * values as read and one from the values as edited. SaveDocProperties runs the property write
 * inside a transaction together with the bill checks of creditor types; the other functions send
 * single statements.
 */
#include "docprops.h"

#include <string>

#include "checkdigits.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "docref.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

// Year-month-day, the form put into the date literal of InsertReminder.
std::string IsoDate(const wxDateTime& d) { return Utf8(d.Format("%Y-%m-%d")); }

// A date as the server sends it (ISO form); invalid for NULL or anything else.
wxDateTime ParseIsoDate(const CSqlVox& q, int col) {
    wxDateTime d;
    // A NULL column and a text ParseISODate rejects both give the default wxDateTime, which is
    // invalid.
    if (q.IsNull(col) || !d.ParseISODate(Text(q, col))) return wxDateTime();
    return d;
}

bool ValidReminderTable(const wxString& table) {
    return CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, table);
}

// Keeps only the ASCII digits 0..9. RegenerateReference compares the result with the whole
// reference to see that it holds no other character.
wxString DigitsOf(const wxString& text) {
    wxString digits;
    for (wxUniChar c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

PayCheck Refuse(PayField field, bool error, const wchar_t* message) {
    PayCheck check;
    check.field = field;
    check.error = error;
    check.message = message;
    return check;
}

// The columns of the properties named by fields, with the labels of the dialog's fields.
RowColumns PropertyColumns(const DocProperties& p, unsigned fields) {
    // Both callers build the read and edited lists with the same fields, so the two lists hold the
    // same columns in the same order.
    RowColumns columns;
    // PRINTER and DATAPRN share one flag, so a change to either writes and compares both.
    if (fields & DOCPROP_PRINTER) {
        columns.push_back({"PRINTER", "Stampato il", Bool(p.PRINTER), RowColumn::Bool});
        columns.push_back({"DATAPRN", "Stampato il", Utf8(DateOrNull(p.DATAPRN)), RowColumn::Date});
    }
    if (fields & DOCPROP_TERMINE)
        columns.push_back(
            {"TERMINE", "Termine di pagamento", std::to_string(p.TERMINE), RowColumn::Number});
    if (fields & DOCPROP_COMUNICA)
        columns.push_back({"COMUNICA", "Comunicazione", Utf8Literal(p.COMUNICA), RowColumn::Text});
    if (fields & DOCPROP_PAGRIF)
        columns.push_back({"PAGRIF", "Riferimento", Utf8Literal(p.PAGRIF), RowColumn::Text});
    if (fields & DOCPROP_PAGCNT)
        columns.push_back({"PAGCNT", "Numero di conto", Utf8Literal(p.PAGCNT), RowColumn::Text});
    if (fields & DOCPROP_BIC)
        columns.push_back({"BIC", "Numero BIC", Utf8Literal(p.BIC), RowColumn::Text});
    if (fields & DOCPROP_PAGMOD)
        columns.push_back({"PAGMOD", "Modalità", std::to_string(p.PAGMOD), RowColumn::Number});
    if (fields & DOCPROP_STATO)
        columns.push_back({"STATO", "Evidenzia", std::to_string(p.STATO), RowColumn::Number});
    return columns;
}

// The values of a reminder with the labels of its dialog's fields.
RowColumns ReminderColumns(const ReminderValues& r) {
    // Always these three columns in this order, whatever changed.
    return {
        {"NUMERO", "Richiamo N°", std::to_string(r.NUMERO), RowColumn::Number},
        {"DATA", "Data del richiamo", Utf8(DateOrNull(r.DATA)), RowColumn::Date},
        {"TERMINE", "Scadenza richiamo", std::to_string(r.TERMINE), RowColumn::Number},
    };
}

}  // namespace

DbRead ReadDocProperties(void* handle, const wxString& table, long nkob, DocProperties* props) {
    // The table name is checked before it is spliced into the select; nkob is a number and needs
    // no quoting.
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return DbRead::Failed;
    CSqlVox q(handle);
    if (!q.Query("select PRINTER,PAGATO,DATA,DATAPRN,TERMINE,COMUNICA,PAGRIF,PAGCNT,BIC,PAGMOD,"
                 "STATO from " +
                 Utf8(table) + " where NKOB=" + std::to_string(nkob)) ||
        !q.StoreResult())
        return DbRead::Failed;
    // No row for nkob gives NotFound, which the caller can tell apart from a failed statement.
    if (!q.FetchRow()) return DbRead::NotFound;
    props->PRINTER = q.GetRowBool(0);
    props->PAGATO = q.GetRowBool(1);
    props->DATA = ParseIsoDate(q, 2);
    props->DATAPRN = ParseIsoDate(q, 3);
    props->TERMINE = q.GetRowLong(4);
    props->COMUNICA = Text(q, 5);
    props->PAGRIF = Text(q, 6);
    props->PAGCNT = Text(q, 7);
    props->BIC = Text(q, 8);
    props->PAGMOD = q.GetRowLong(9);
    props->STATO = q.GetRowLong(10);
    return DbRead::Found;
}

unsigned DocPropertiesChanged(const DocProperties& before, const DocProperties& after) {
    unsigned fields = 0;
    // DATAPRN is compared with SameDate rather than ==, and both print fields set the one
    // DOCPROP_PRINTER bit.
    if (before.PRINTER != after.PRINTER || !SameDate(before.DATAPRN, after.DATAPRN))
        fields |= DOCPROP_PRINTER;
    if (before.TERMINE != after.TERMINE) fields |= DOCPROP_TERMINE;
    if (before.COMUNICA != after.COMUNICA) fields |= DOCPROP_COMUNICA;
    if (before.PAGRIF != after.PAGRIF) fields |= DOCPROP_PAGRIF;
    if (before.PAGCNT != after.PAGCNT) fields |= DOCPROP_PAGCNT;
    if (before.BIC != after.BIC) fields |= DOCPROP_BIC;
    if (before.PAGMOD != after.PAGMOD) fields |= DOCPROP_PAGMOD;
    if (before.STATO != after.STATO) fields |= DOCPROP_STATO;
    return fields;
}

DbWrite WriteDocPropertyChanges(void* handle, const wxString& table, long nkob,
                                const DocProperties& read, const DocProperties& now,
                                unsigned fields, std::vector<std::string>* clashes) {
    clashes->clear();
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return DbWrite::Failed;
    // When nothing changed, the result is Done without sending a statement, and clashes is already
    // cleared.
    if (fields == 0) return DbWrite::Done;
    return UpdateChangedColumns(handle, Utf8(table), " where NKOB=" + std::to_string(nkob),
                                PropertyColumns(read, fields), PropertyColumns(now, fields),
                                clashes);
}

DbWrite SaveDocProperties(void* handle, long rif, const wxString& table, long nkob,
                          const DocProperties& read, const DocProperties& now, unsigned fields,
                          std::vector<std::string>* clashes, const StoredBillCheck& checkBill,
                          bool* declined) {
    *declined = false;
    clashes->clear();
    // Only these three fields touch the bill, so TMOV is read only when one of them is among
    // fields.
    const unsigned payment = DOCPROP_PAGMOD | DOCPROP_PAGCNT | DOCPROP_PAGRIF;
    DbWrite written = DbWrite::Failed;
    const bool committed = RunInTransaction(handle, [&] {
        bool creditor = false;
        if ((fields & payment) != 0) {
            CSqlVox q(handle);
            const DbRead type = SelectRow(
                q, wxString::Format(wxS("select TMOV from Documenti where RIF=%ld"), rif));
            if (type == DbRead::Failed) return false;
            // A type missing from Documenti counts as not creditor, while a failed read aborts the
            // transaction.
            creditor = type == DbRead::Found && q.GetRowBool(0);
        }
        // The document as stored, its row locked, and as it will be, as far as its bills go: what
        // another workstation stored since the dialog read the row counts, never the copy.
        KobPanelData before;
        if (creditor) {
            before.RIF = rif;
            before.NKOB = nkob;
            DocBill held;
            // NotFound means the row was deleted since the dialog read it. The bill steps are then
            // skipped, and the write below reports the missing row.
            switch (ReadHeldBill(handle, table, nkob, &held)) {
                case DbRead::Failed:
                    return false;
                case DbRead::NotFound:
                    // Gone meanwhile: the write below says so.
                    creditor = false;
                    break;
                case DbRead::Found:
                    before.PAGMOD = held.mode;
                    before.PAGCNT = held.account;
                    before.PAGRIF = held.reference;
                    break;
            }
            if (creditor && ReadKeptBill(handle, rif, nkob, &before.BILL) == DbRead::Failed)
                return false;
        }
        // after differs from before only in the payment fields the user changed; the others keep
        // what is stored.
        KobPanelData after = before;
        if (fields & DOCPROP_PAGMOD) after.PAGMOD = now.PAGMOD;
        if (fields & DOCPROP_PAGCNT) after.PAGCNT = now.PAGCNT;
        if (fields & DOCPROP_PAGRIF) after.PAGRIF = now.PAGRIF;
        NoteTypedPayment(after.BILL, HeldBill(before), HeldBill(after));
        // checkBill is asked only about the bills the change gives, and only when there are any.
        // Declined sets *declined so the caller can tell it from a failure; both end the
        // transaction without committing.
        if (creditor && checkBill) {
            const std::vector<DocBill> given = BillsGiven(after, &before);
            if (!given.empty()) {
                switch (checkBill(handle, given, DocKey{rif, nkob})) {
                    case BillCheck::Go:
                        break;
                    case BillCheck::Declined:
                        *declined = true;
                        return false;
                    case BillCheck::Failed:
                        return false;
                }
            }
        }
        // Any result other than Done, clashes included, ends the transaction, and written keeps
        // that result for the caller.
        written = WriteDocPropertyChanges(handle, table, nkob, read, now, fields, clashes);
        if (written != DbWrite::Done) return false;
        if (!creditor) return true;
        // Every change here is typed by the user; the table follows what is stored now.
        DocBill stored;
        // The written row is read back, so FollowBillRead works from the stored bill. If either
        // step fails, the result becomes Failed.
        if (ReadHeldBill(handle, table, nkob, &stored) != DbRead::Found ||
            !FollowBillRead(handle, rif, nkob, true, HeldBill(before), stored, nullptr)) {
            written = DbWrite::Failed;
            return false;
        }
        return true;
    });
    // Written but not committed: nothing is stored.
    if (!committed && written == DbWrite::Done) written = DbWrite::Failed;
    // After a decline or a failure before the write, written is still its initial Failed.
    return written;
}

DbRead ReadReminderTable(void* handle, long rif, wxString* table, wxString* documents) {
    // Outputs are cleared first and set only on success, so every failure leaves them empty.
    table->clear();
    if (documents) documents->clear();
    CSqlVox q(handle);
    if (!handle ||
        !q.Query("select TABRIC,TABELLA from Documenti where RIF=" + std::to_string(rif)) ||
        !q.StoreResult())
        return DbRead::Failed;
    if (!q.FetchRow()) return DbRead::NotFound;
    const wxString name = Text(q, 0);
    // A TABRIC that is not a reminder table name is reported as Failed, not NotFound.
    if (!ValidReminderTable(name)) return DbRead::Failed;
    // TABELLA is read and checked only when the caller asks for it; a bad name then fails the
    // whole read.
    if (documents) {
        const wxString docs = Text(q, 1);
        if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, docs)) return DbRead::Failed;
        *documents = docs;
    }
    *table = name;
    return DbRead::Found;
}

bool ListReminders(void* handle, const wxString& table, long nkob, std::vector<ReminderRow>* rows) {
    rows->clear();
    if (!handle || !ValidReminderTable(table)) return false;
    CSqlVox q(handle);
    // Latest reminders come first, with RIF breaking ties within a date. The server formats the
    // date as DD.MM.YYYY, so the rows carry display text.
    if (!q.Query("select RIF,NUMERO,to_char(DATA,'DD.MM.YYYY'),TERMINE from " + Utf8(table) +
                 " where NKOB=" + std::to_string(nkob) + " order by DATA desc,RIF desc") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) {
        ReminderRow r;
        r.RIF = q.GetRowLong(0);
        r.NUMERO = q.GetRowLong(1);
        r.DATA = Text(q, 2);
        r.TERMINE = q.GetRowLong(3);
        rows->push_back(r);
    }
    return true;
}

DbWrite InsertReminder(void* handle, const wxString& documents, const wxString& table, long nkob,
                       long numero, const wxDateTime& data, long termine, long* rif) {
    *rif = 0;
    // data must be valid, since IsoDate needs a real date for the literal, and both table names
    // are checked before they go into SQL.
    if (!handle || !ValidReminderTable(table) ||
        !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, documents) || !data.IsValid())
        return DbWrite::Failed;
    // The insert selects NKOB from the documents table, so when no document row matches, the
    // select yields nothing to insert.
    CSqlVox q(handle);
    // From the document's row, locked "for key share": a document deleted or archived meanwhile
    // gives no row, one being deleted or archived is waited for.
    return InsertRow(q,
                     "insert into " + Utf8(table) + " (NKOB,NUMERO,DATA,TERMINE) select NKOB," +
                         std::to_string(numero) + ",'" + IsoDate(data) + "'," +
                         std::to_string(termine) + " from " + Utf8(documents) +
                         " where NKOB=" + std::to_string(nkob) + " for key share returning (RIF)",
                     rif);
}

DbRead ReadReminder(void* handle, const wxString& table, long rif, long* numero, wxDateTime* data,
                    long* termine) {
    if (!handle || !ValidReminderTable(table)) return DbRead::Failed;
    CSqlVox q(handle);
    if (!q.Query("select NUMERO,DATA,TERMINE from " + Utf8(table) +
                 " where RIF=" + std::to_string(rif)) ||
        !q.StoreResult())
        return DbRead::Failed;
    // NotFound when no reminder has this RIF; a NULL DATA comes back as an invalid wxDateTime.
    if (!q.FetchRow()) return DbRead::NotFound;
    *numero = q.GetRowLong(0);
    *data = ParseIsoDate(q, 1);
    *termine = q.GetRowLong(2);
    return DbRead::Found;
}

DbWrite UpdateReminder(void* handle, const wxString& table, long rif, const ReminderValues& read,
                       const ReminderValues& now, std::vector<std::string>* clashes) {
    clashes->clear();
    // The edited date must be valid. All three reminder columns are passed, both as read and as
    // edited.
    if (!handle || !ValidReminderTable(table) || !now.DATA.IsValid()) return DbWrite::Failed;
    return UpdateChangedColumns(handle, Utf8(table), " where RIF=" + std::to_string(rif),
                                ReminderColumns(read), ReminderColumns(now), clashes);
}

DbWrite DeleteReminder(void* handle, const wxString& table, long rif) {
    if (!handle || !ValidReminderTable(table)) return DbWrite::Failed;
    return WriteRows(handle, "delete from " + Utf8(table) + " where RIF=" + std::to_string(rif));
}

// Numero 2 gives "2° Richiamo".
wxString ReminderLevelText(long numero) { return wxString::Format(L"%ld\u00b0 Richiamo", numero); }

PayCheck CheckPaymentData(long pagmod, wxString* pagcnt, wxString* bic, wxString* pagrif,
                          const PayFieldsChanged& changed) {
    // The BIC is upper-cased only when the user changed it, so a stored BIC is left as it stands.
    if (changed.bic) *bic = bic->Upper();
    // noAccount is taken before pagcnt may be replaced by its compact form.
    const bool noAccount = pagcnt->empty();
    const PayNumberRead account = ReadPayNumber(PayAccountKind(pagmod), *pagcnt);
    // The compact reading replaces the typed account only when the account was edited.
    if (changed.account) *pagcnt = account.compact;
    const wchar_t* const kIbanWrong = L"Numero IBAN errato!";

    // Mode 1 pays by IBAN, and an empty account with an empty BIC passes. The account is checked
    // when it changed, or when it is empty and the BIC changed. A BIC is then required whenever
    // the account or the BIC changed.
    if (pagmod == 1) {
        if (noAccount && bic->empty()) return PayCheck();
        if ((changed.account || (noAccount && changed.bic)) && !account.valid)
            return Refuse(PayField::Account, false, kIbanWrong);
        if ((changed.bic || changed.account) && bic->empty())
            return Refuse(PayField::Bic, false, L"Si deve inserire il numero BIC!");
        return PayCheck();
    }

    // In the other modes, an empty account with an empty reference passes. The account is checked
    // when it changed, or when it is empty and the reference changed. Mode 0 names a PVR account
    // in the message, the others an IBAN.
    if (noAccount && pagrif->empty()) return PayCheck();
    const bool checkAccount = changed.account || (noAccount && changed.reference);
    if (checkAccount && !account.valid) {
        return Refuse(PayField::Account, false,
                      pagmod == 0 ? L"Il numero di conto PVR non \u00e9 corretto!" : kIbanWrong);
    }
    // The reference is checked only when it is present and changed, using the reference kind of
    // the mode. An untouched stored reference passes as it is.
    if (pagrif->empty()) return PayCheck();
    if (!changed.reference) return PayCheck();

    const PayNumberRead reference = ReadPayNumber(PayReferenceKind(pagmod), *pagrif);
    if (!reference.valid) {
        // Only this refusal sets error. Its text names a creditor reference for mode 3 and a PVR
        // number otherwise.
        return Refuse(PayField::Reference, true,
                      pagmod == 3 ? L"Attenzione! Numero riferimento errato."
                                  : L"Attenzione! Numero PVR errato.");
    }
    *pagrif = reference.compact;
    return PayCheck();
}

wxString ReferenceKeptWithoutMode(const wxString& shown) {
    const PayNumberRead creditor = ReadPayNumber(PayNumberKind::CreditorReference, shown);
    // A text that reads as a creditor reference is kept in that form; anything else gets the
    // compact PVR reading, valid or not.
    if (creditor.valid) return creditor.compact;
    return ReadPayNumber(PayNumberKind::PvrReference, shown).compact;
}

RefRegen RegenerateReference(void* handle, long rif, long nkob, long pagmod, wxString* shown) {
    // Mode 1 pays by IBAN and has no reference to make.
    if (pagmod == 1) return RefRegen::NoTemplate;
    wxString codifica;
    long riflink = 0;
    {
        CSqlVox q(handle);
        if (!handle ||
            !q.Query("select CODIFICA,RIFLINK from Documenti where RIF=" + std::to_string(rif)) ||
            !q.StoreResult())
            return RefRegen::DbFailed;
        // No Documenti row and an empty CODIFICA both mean there is no template.
        if (!q.FetchRow()) return RefRegen::NoTemplate;
        codifica = Text(q, 0);
        riflink = q.GetRowLong(1);
    }
    if (codifica.empty()) return RefRegen::NoTemplate;

    if (pagmod == 3) {
        wxString ref;
        // Mode 3 builds a creditor reference from the template, and SetIBANNumber groups it for
        // display.
        if (!MakeCreditorReference(codifica, riflink, nkob, handle, &ref)) return RefRegen::Failed;
        *shown = SetIBANNumber(ref);
        return RefRegen::Made;
    }

    // Unlike the reference of a first save, the body is always filled up to 26 digits here.
    wxString n = DocRefNumber(riflink, nkob);
    // k is the text's length once n replaces the three characters of "#N#". Zeros go before n
    // until k reaches 26: with a 10-character template and an 8-digit n, k starts at 15 and 11
    // zeros are added. The text then has 26 characters, and the check digit makes 27.
    size_t k = n.length() + codifica.length() - 3;
    while (k < 26) {
        n = "0" + n;
        ++k;
    }
    wxString text = codifica;
    text.Replace("#N#", n);
    const wxString ref = text + wxString::Format("%d", PVRNumCheck(text));
    // A template with characters other than digits, or one already too long before padding, fails
    // here and gives no reference.
    if (ref.length() != 27 || DigitsOf(ref) != ref) return RefRegen::Failed;
    *shown = FormatPVRNumber(ref);
    return RefRegen::Made;
}
