#include "payments.h"

#include <cmath>
#include <functional>

#include "dbconfig.h"
#include "dbtext.h"
#include "doctotals.h"
#include "listtext.h"
#include "money.h"
#include "utils.h"

namespace {

using money::Cents;

// A computed figure (the VAT share) with two decimals.
wxString Money(double value) { return DocNumberText(value, 2); }

bool Select(CSqlVox& q, const wxString& sql) { return q.Query(Utf8(sql)) && q.StoreResult(); }

bool TablesOk(const PayDocument& doc) {
    return CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, doc.TABELLA) &&
           CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, doc.TABCNT);
}

wxString IsoDate(const wxDateTime& date) {
    return date.IsValid() ? date.Format(wxS("%Y-%m-%d")) : wxString(wxS("1970-01-01"));
}

bool Fail(CSqlVox& q, PayChange* change) {
    change->error = wxString::FromUTF8(q.GetError().c_str());
    return false;
}

// Runs inside the caller's transaction once the registration is written: ACCONTO from the
// registrations now in the table, then the paid mark's own rule. An insert or change that brings
// the paid amount to the total marks the document paid; deleting its last registration unmarks
// it. Otherwise PAGATO stays as the row holds it: it is the user's mark, not this change's.
bool FinishChange(void* handle, CSqlVox& q, const PayDocument& doc, bool deleted, bool markPaid,
                  PayChange* change) {
    DocumentPaid paid;
    if (!RecomputeDocumentAcconto(handle, doc.TABELLA, doc.TABCNT, doc.NKOB, doc.TMOV, &paid,
                                  &change->error))
        return false;
    change->paidCents = paid.paidCents;
    bool pagato = paid.pagato;
    if (deleted) {
        if (paid.registrations == 0) pagato = false;
    } else if (markPaid || paid.paidCents >= paid.totalCents) {
        pagato = true;
    }
    change->pagato = pagato;
    if (pagato == paid.pagato) return true;
    if (!q.Query(Utf8(wxString::Format(wxS("update %s set PAGATO=%s where NKOB=%ld"), doc.TABELLA,
                                       Bool(pagato), doc.NKOB))))
        return Fail(q, change);
    return true;
}

// Locks the document row for the transaction before its registrations change, so that two
// connections changing the payments of one document take turns; false when the statement fails
// or the document is gone.
bool LockDocument(CSqlVox& q, const PayDocument& doc, PayChange* change) {
    if (!Select(q, wxString::Format(wxS("select NKOB from %s where NKOB=%ld for update"),
                                    doc.TABELLA, doc.NKOB)))
        return Fail(q, change);
    return q.FetchRow();
}

void AccountIcon(CSqlVox& q, long rifcnt, PayChange* change) {
    change->hasIcon = false;
    if (Select(q, wxString::Format(wxS("select NBMP from Conti where RIF=%ld"), rifcnt)) &&
        q.FetchRow()) {
        change->hasIcon = true;
        change->NBMP = q.GetRowLong(0);
    }
}

}  // namespace

PayLoad LoadPayDocument(void* handle, long typeRif, long nkob, PayDocument* doc,
                        std::vector<PayListLine>* lines) {
    doc->RIF = typeRif;
    doc->NKOB = nkob;
    lines->clear();
    CSqlVox q(handle);
    if (!Select(q, wxString::Format(wxS("select DOCUMENTO,TABELLA,TABCNT,ARCHIVIO,TMOV,FORMPAG "
                                        "from Documenti where RIF=%ld"),
                                    typeRif)))
        return PayLoad::Failed;
    if (!q.FetchRow()) return PayLoad::TypeMissing;
    doc->DOCUMENTO = Text(q, 0);
    doc->TABELLA = Text(q, 1);
    doc->TABCNT = Text(q, 2);
    doc->ARCHIVIO = q.GetRowLong(3);
    doc->TMOV = q.GetRowBool(4);
    doc->FORMPAG = Text(q, 5);
    if (!TablesOk(*doc)) return PayLoad::BadTables;

    if (!Select(q, wxString::Format(wxS("select CLIENTE,IVA,VALUTA,ACCONTO,TOTALE,PAGATO,NCLIENTE,"
                                        "DATA,TERMINE,NIVA,INFO from %s where NKOB=%ld"),
                                    doc->TABELLA, nkob)))
        return PayLoad::Failed;
    if (!q.FetchRow()) return PayLoad::DocMissing;
    doc->CLIENTE = Text(q, 0);
    doc->IVA = q.GetRowDouble(1);
    doc->VALUTA = q.GetRowLong(2);
    doc->ACCONTO = q.GetRowDouble(3);
    doc->TOTALE = q.GetRowDouble(4);
    doc->PAGATO = q.GetRowBool(5);
    doc->NCLIENTE = q.GetRowLong(6);
    wxDateTime date;
    if (date.ParseISODate(Text(q, 7))) doc->DATA = date;
    doc->TERMINE = q.GetRowLong(8);
    doc->NIVA = Text(q, 9);
    doc->INFO = Text(q, 10);

    // The account's icon comes with the line; a registration whose account is gone has none.
    if (!Select(q, wxString::Format(wxS("select to_char(r.DATA,'DD.MM.YYYY'),r.OPERAZIONE,r.IVA,"
                                        "r.IMPORTO,r.RIF,r.TMOV,r.RIFCNT,c.NBMP,c.RIF from %s r "
                                        "left join Conti c on c.RIF=r.RIFCNT where r.NKOB=%ld "
                                        "order by r.DATA,r.RIF"),
                                    doc->TABCNT, nkob)))
        return PayLoad::Failed;
    while (q.FetchRow()) {
        PayListLine line;
        line.date = Text(q, 0);
        line.OPERAZIONE = Text(q, 1);
        line.IVA = q.GetRowDouble(2);
        line.IMPORTO = q.GetRowDouble(3);
        line.RIF = q.GetRowLong(4);
        line.TMOV = q.GetRowBool(5);
        line.RIFCNT = q.GetRowLong(6);
        line.hasIcon = !q.IsNull(8);
        line.NBMP = q.GetRowLong(7);
        lines->push_back(line);
    }
    return PayLoad::Ok;
}

double PaymentVatShare(double amount, double rate, bool nsiva) {
    if (nsiva || !(100.0 + rate > 0.0)) return 0.0;
    return amount / (100.0 + rate) * rate;
}

long long PaidCents(const std::vector<PayAmount>& amounts, bool typeTmov) {
    long long sum = 0;
    for (const PayAmount& a : amounts)
        if (a.tmov == typeTmov) sum += Cents(a.amount);
    return sum;
}

wxString PayTemplateText(const wxString& templ, const PayDocument& doc) {
    wxString text = templ;
    text.Replace(wxS("#DOCUMENTO#"), doc.DOCUMENTO);
    text.Replace(wxS("#CLIENTE#"), doc.CLIENTE);
    text.Replace(wxS("#INFO#"), doc.INFO);
    text.Replace(wxS("#DATA#"), doc.DATA.IsValid() ? doc.DATA.Format(wxS("%d.%m.%Y")) : wxString());
    return text;
}

namespace {

// The one way a registration changes, all in one transaction: the document row locked, the
// registration written by write (Done, Gone, Clashed or Failed; change->error set when the server
// spoke), then ACCONTO and the paid mark brought up to date. Gone also when the document is no
// longer there.
DbWrite ChangeRegistration(void* handle, const PayDocument& doc, long rif, bool deleted,
                           bool markPaid, const std::function<DbWrite(CSqlVox&)>& write,
                           PayChange* change) {
    *change = PayChange();
    change->rif = rif;
    if (!TablesOk(doc)) return DbWrite::Failed;
    CSqlTransaction transaction(handle);
    CSqlVox q(handle);
    if (!transaction.Begin()) {
        change->error = wxString::FromUTF8(transaction.GetError().c_str());
        return DbWrite::Failed;
    }
    if (!LockDocument(q, doc, change))
        return change->error.empty() ? DbWrite::Gone : DbWrite::Failed;
    const DbWrite written = write(q);
    if (written != DbWrite::Done) return written;
    if (!FinishChange(handle, q, doc, deleted, markPaid, change) || !transaction.Commit())
        return DbWrite::Failed;
    return DbWrite::Done;
}

// The write of ChangeRegistration that runs statement, which returns the registration's RIF:
// for rif 0 an insertion, whose new RIF goes to change->rif; otherwise it must return rif.
std::function<DbWrite(CSqlVox&)> RegistrationStatement(const std::function<wxString()>& statement,
                                                       long rif, PayChange* change) {
    return [statement, rif, change](CSqlVox& q) {
        if (!q.Query(Utf8(statement()))) {
            Fail(q, change);
            return DbWrite::Failed;
        }
        if (rif == 0) {
            change->rif = q.InsertID();
            return change->rif > 0 ? DbWrite::Done : DbWrite::Failed;
        }
        return q.InsertID() == rif ? DbWrite::Done : DbWrite::Gone;
    };
}

}  // namespace

bool InsertPayRegistration(void* handle, const PayDocument& doc, const PayRegistration& reg,
                           bool markPaid, PayChange* change) {
    const auto statement = [&] {
        change->vatShare = PaymentVatShare(money::TypedValue(reg.IMPORTO, 2), doc.IVA, reg.NSIVA);
        return wxString::Format(
            wxS("insert into %s (RIFCNT,NKOB,NCLIENTE,DATA,OPERAZIONE,NIVA,VALUTA,IVA,IMPORTO,"
                "TMOV,NSIVA) values (%ld,%ld,%ld,%s,%s,%s,%ld,%s,%s,%s,%s) returning (RIF)"),
            doc.TABCNT, reg.RIFCNT, doc.NKOB, doc.NCLIENTE, Literal(IsoDate(reg.DATA)),
            Literal(reg.OPERAZIONE), Literal(reg.NIVA), doc.VALUTA, Money(change->vatShare),
            TypedAmountText(reg.IMPORTO), Bool(reg.TMOV), Bool(reg.NSIVA));
    };
    if (ChangeRegistration(handle, doc, 0, false, markPaid,
                           RegistrationStatement(statement, 0, change), change) != DbWrite::Done)
        return false;
    CSqlVox q(handle);
    AccountIcon(q, reg.RIFCNT, change);
    return true;
}

namespace {

// The fields of a registration as the entry dialog names them.
RowColumns RegistrationColumns(const PayRegistration& r) {
    return {
        {"DATA", "Data", Utf8(DateOrNull(r.DATA)), RowColumn::Date},
        {"RIFCNT", "Conto", std::to_string(r.RIFCNT), RowColumn::Number},
        {"OPERAZIONE", "Descrizione", Utf8(Literal(r.OPERAZIONE)), RowColumn::Text},
        {"IMPORTO", "Importo", Utf8(TypedAmountText(r.IMPORTO)), RowColumn::Number,
         ExactNumberLiteral(r.IMPORTO)},
        {"TMOV", "Accredito o addebito", Bool(r.TMOV), RowColumn::Bool},
        {"NSIVA", "Non soggetto IVA", Bool(r.NSIVA), RowColumn::Bool},
        {"NIVA", "Numero IDI", Utf8(Literal(r.NIVA)), RowColumn::Text},
    };
}

// Under the document's lock: the registration's fields that follow from others, for an update
// of what changed from read to reg. Its customer and currency are the document's as it is now;
// its VAT share is computed at the document's rate now from the amount and the exemption the row
// will hold: the user's where the user changed them, the row's as it stands otherwise. False when
// the statement fails, or (error left empty) when the registration is gone.
bool DerivedColumns(CSqlVox& q, const PayDocument& doc, long rif, const PayRegistration& read,
                    const PayRegistration& reg, wxString* set, PayChange* change) {
    if (!Select(q, wxString::Format(wxS("select d.NCLIENTE,d.VALUTA,d.IVA,r.IMPORTO,r.NSIVA "
                                        "from %s d,%s r where d.NKOB=%ld and r.RIF=%ld and "
                                        "r.NKOB=d.NKOB for update of r"),
                                    doc.TABELLA, doc.TABCNT, doc.NKOB, rif)))
        return Fail(q, change);
    if (!q.FetchRow()) return false;
    const double amount = TypedAmountText(read.IMPORTO) != TypedAmountText(reg.IMPORTO)
                              ? money::TypedValue(reg.IMPORTO, 2)
                              : q.GetRowDouble(3);
    const bool nsiva = read.NSIVA != reg.NSIVA ? reg.NSIVA : q.GetRowBool(4);
    change->vatShare = PaymentVatShare(amount, q.GetRowDouble(2), nsiva);
    *set = wxString::Format(wxS("NCLIENTE=%ld,VALUTA=%ld,IVA=%s"), q.GetRowLong(0), q.GetRowLong(1),
                            Money(change->vatShare));
    return true;
}

}  // namespace

DbWrite UpdatePayRegistration(void* handle, const PayDocument& doc, long rif,
                              const PayRegistration& read, const PayRegistration& reg,
                              PayChange* change, std::vector<std::string>* clashes) {
    clashes->clear();
    long rifcnt = 0;
    const DbWrite written = ChangeRegistration(
        handle, doc, rif, false, false,
        [&](CSqlVox& q) {
            wxString derived;
            if (!DerivedColumns(q, doc, rif, read, reg, &derived, change))
                return change->error.empty() ? DbWrite::Gone : DbWrite::Failed;
            const DbWrite changed = UpdateChangedColumns(
                handle, Utf8(doc.TABCNT),
                Utf8(wxString::Format(wxS(" where RIF=%ld and NKOB=%ld"), rif, doc.NKOB)),
                RegistrationColumns(read), RegistrationColumns(reg), clashes, Utf8(derived));
            if (changed != DbWrite::Done) return changed;
            // The VAT share shown is the one the row holds, also when nothing was changed.
            if (!Select(q, wxString::Format(wxS("select IVA,RIFCNT from %s where RIF=%ld"),
                                            doc.TABCNT, rif)) ||
                !q.FetchRow()) {
                Fail(q, change);
                return DbWrite::Failed;
            }
            change->vatShare = q.GetRowDouble(0);
            rifcnt = q.GetRowLong(1);
            return DbWrite::Done;
        },
        change);
    if (written != DbWrite::Done) return written;
    CSqlVox q(handle);
    AccountIcon(q, rifcnt, change);
    return DbWrite::Done;
}

bool DeletePayRegistration(void* handle, const PayDocument& doc, long rif, PayChange* change) {
    const auto statement = [&] {
        return wxString::Format(wxS("delete from %s where RIF=%ld and NKOB=%ld returning (RIF)"),
                                doc.TABCNT, rif, doc.NKOB);
    };
    return ChangeRegistration(handle, doc, rif, true, false,
                              RegistrationStatement(statement, rif, change),
                              change) == DbWrite::Done;
}

bool ReadPayRegistration(void* handle, const PayDocument& doc, long rif, PayRegistration* reg,
                         bool* failed) {
    *failed = false;
    if (!CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, doc.TABCNT)) {
        *failed = true;
        return false;
    }
    CSqlVox q(handle);
    if (!Select(q, wxString::Format(wxS("select DATA,OPERAZIONE,RIFCNT,IMPORTO,TMOV,NSIVA,NIVA "
                                        "from %s where RIF=%ld"),
                                    doc.TABCNT, rif))) {
        *failed = true;
        return false;
    }
    if (!q.FetchRow()) return false;
    wxDateTime date;
    if (date.ParseISODate(Text(q, 0))) reg->DATA = date;
    reg->OPERAZIONE = Text(q, 1);
    reg->RIFCNT = q.GetRowLong(2);
    reg->IMPORTO = q.GetRowDouble(3);
    reg->TMOV = q.GetRowBool(4);
    reg->NSIVA = q.GetRowBool(5);
    reg->NIVA = Text(q, 6);
    return true;
}

bool RecomputeDocumentAcconto(void* handle, const wxString& tabella, const wxString& tabcnt,
                              long nkob, bool typeTmov, DocumentPaid* paid, wxString* error) {
    *paid = DocumentPaid();
    error->clear();
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) ||
        !CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt))
        return false;
    CSqlVox q(handle);
    // The lock comes first and the sum in a statement of its own: in read committed a statement
    // sees what was committed before it began, so the registrations of a connection that held
    // the lock until now are counted.
    if (!Select(q, wxString::Format(wxS("select NKOB from %s where NKOB=%ld for update"), tabella,
                                    nkob))) {
        *error = wxString::FromUTF8(q.GetError().c_str());
        return false;
    }
    if (!q.FetchRow()) return false;
    // Each amount in whole cents, as numeric: no binary rounding in the sum. A direction left
    // NULL reads as false, as everywhere a registration is read.
    const wxString sql = wxString::Format(
        wxS("update %s set ACCONTO=(select coalesce(sum(round(IMPORTO::numeric,2)),0) from %s "
            "where NKOB=%ld and coalesce(TMOV,false)=%s) where NKOB=%ld returning ACCONTO,TOTALE,"
            "PAGATO,"
            "(select count(*) from %s where NKOB=%ld)"),
        tabella, tabcnt, nkob, Bool(typeTmov), nkob, tabcnt, nkob);
    if (!Select(q, sql)) {
        *error = wxString::FromUTF8(q.GetError().c_str());
        return false;
    }
    if (!q.FetchRow()) return false;
    paid->paidCents = Cents(q.GetRowDouble(0));
    paid->totalCents = Cents(q.GetRowDouble(1));
    paid->pagato = q.GetRowBool(2);
    paid->registrations = q.GetRowLong(3);
    return true;
}

bool WritePayPagato(void* handle, const PayDocument& doc, bool pagato) {
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, doc.TABELLA)) return false;
    CSqlVox q(handle);
    return Select(q, wxString::Format(wxS("update %s set PAGATO=%s where NKOB=%ld returning NKOB"),
                                      doc.TABELLA, Bool(pagato), doc.NKOB)) &&
           q.FetchRow();
}

bool RecomputePayDocument(void* handle, const PayDocument& doc, DocumentPaid* paid,
                          wxString* error) {
    *paid = DocumentPaid();
    error->clear();
    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return false;
    if (!RecomputeDocumentAcconto(handle, doc.TABELLA, doc.TABCNT, doc.NKOB, doc.TMOV, paid, error))
        return false;
    return transaction.Commit();
}
