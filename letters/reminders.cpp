#include "reminders.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "dbconfig.h"
#include "dbtext.h"
#include "docprint.h"
#include "docstore.h"
#include "listtext.h"
#include "money.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

wxDateTime ParseIsoDate(const CSqlVox& q, int col) {
    wxDateTime d;
    if (q.IsNull(col) || !d.ParseISODate(Text(q, col))) return wxDateTime();
    return d;
}

wxString Money(double amount, long valuta) {
    wxString s = wxString::FromCDouble(amount, 2);
    const wxString sign = CurrencySign(valuta);
    if (!sign.empty()) s += L" " + sign;
    return s;
}

// TOTALE - ACCONTO in whole cents.
double OpenAmount(double totale, double acconto) {
    return static_cast<double>(money::Cents(totale) - money::Cents(acconto)) / 100.0;
}

ReminderText TextOf(const CSqlVox& q) {
    ReminderText t;
    t.RIF = q.GetRowLong(0);
    t.NRIC = q.GetRowLong(1);
    t.TERMINE = q.GetRowLong(2);
    t.TESTO = Text(q, 3);
    return t;
}

DbRead ReadOneText(void* handle, const std::string& where, ReminderText* text) {
    if (!handle) return DbRead::Failed;
    CSqlVox q(handle);
    if (!q.Query("select RIF,NRIC,TERMINE,TESTO from Richiami where " + where + " order by RIF") ||
        !q.StoreResult())
        return DbRead::Failed;
    if (!q.FetchRow()) return DbRead::NotFound;
    *text = TextOf(q);
    return DbRead::Found;
}

}  // namespace

// --- Document type ----------------------------------------------------------------------------

DbRead ReadReminderType(void* handle, long rif, ReminderType* type) {
    if (!handle) return DbRead::Failed;
    CSqlVox q(handle);
    if (!q.Query("select TABELLA,DOCUMENTO,RIFLINK,TABRIC from Documenti where RIF=" +
                 std::to_string(rif)) ||
        !q.StoreResult())
        return DbRead::Failed;
    if (!q.FetchRow()) return DbRead::NotFound;
    ReminderType t;
    t.TABELLA = Text(q, 0);
    t.DOCUMENTO = Text(q, 1);
    t.RIFLINK = q.GetRowLong(2);
    t.TABRIC = Text(q, 3);
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, t.TABELLA) ||
        !CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, t.TABRIC))
        return DbRead::Failed;
    *type = t;
    return DbRead::Found;
}

// --- Overdue documents ------------------------------------------------------------------------

std::string OverdueDocumentsSql(const wxString& tabella, const wxString& tabric) {
    // Each overdue document with its latest reminder (latest date, then highest number), if it
    // has one.
    return "select d.NKOB,to_char(d.DATA,'DD.MM.YYYY'),d.ACCONTO,d.TOTALE,d.NCLIENTE,"
           "d.CLIENTE,r.FOUND,r.NUMERO,r.DATA,r.TERMINE from " +
           Utf8(tabella) + " d left join lateral (select true as FOUND,NUMERO,DATA,TERMINE from " +
           Utf8(tabric) +
           " x where x.NKOB=d.NKOB order by x.DATA desc,x.NUMERO desc limit 1) r on true "
           "where d.PAGATO=false and d.DATA + d.TERMINE * interval '1 day' < NOW() "
           "order by d.NKOB";
}

bool ListOverdueDocuments(void* handle, const wxString& tabella, const wxString& tabric,
                          const wxDateTime& now, std::vector<OverdueDocument>* docs) {
    docs->clear();
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) ||
        !CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, tabric))
        return false;
    CSqlVox q(handle);
    if (!q.Query(OverdueDocumentsSql(tabella, tabric)) || !q.StoreResult()) return false;
    docs->reserve(static_cast<size_t>(q.NumRows()));
    // A reminder's deadline is its day's midnight plus TERMINE days.
    const DayBegunBefore passed(now);
    while (q.FetchRow()) {
        OverdueDocument d;
        if (q.GetRowBool(6)) {
            int y = 0, m = 0, day = 0;
            if (ReadServerDay(q.GetRow(8), &y, &m, &day)) {
                if (!passed(DayNumber(y, m, day) + q.GetRowLong(9))) continue;
                d.RICDATA = DayText(y, m, day);
            } else {
                const wxDateTime date = ParseIsoDate(q, 8);
                if (!date.IsValid()) continue;
                const wxDateTime deadline =
                    date + wxDateSpan::Days(static_cast<int>(q.GetRowLong(9)));
                if (!deadline.IsEarlierThan(now)) continue;
                d.RICDATA = date.Format(L"%d.%m.%Y");
            }
            d.NUMERO = q.GetRowLong(7);
        }
        d.NKOB = q.GetRowLong(0);
        d.DATA = ListText(q.GetRow(1));
        d.ACCONTO = q.GetRowDouble(2);
        d.TOTALE = q.GetRowDouble(3);
        d.NCLIENTE = q.GetRowLong(4);
        d.CLIENTE = ListText(q.GetRow(5));
        docs->push_back(std::move(d));
    }
    return true;
}

wxString OverdueLevelLabel(long numero) {
    return wxString::Format(L"%ld\u00b0 Richiamo", numero + 1);
}

wxString OverdueCustomerLabel(const wxString& cliente, long ncliente) {
    return cliente + L" N\u00b0 " + RecordNumberText(ncliente);
}

wxString OverdueDocumentLabel(const wxString& documento, long riflink, const OverdueDocument& doc) {
    // One string appended to: the tree has a label per overdue document.
    const bool reminded = !doc.RICDATA.empty();
    wxString label;
    label.reserve(documento.length() + 64);
    label << documento << L" N\u00b0 " << DocumentNumberText(riflink, doc.NKOB)
          << L" importo scoperto "
          << TextOfCents(money::Cents(doc.TOTALE) - money::Cents(doc.ACCONTO))
          << (reminded ? L" richiamata il " : L" emessa il ")
          << (reminded ? doc.RICDATA : doc.DATA);
    return label;
}

// --- Reminder texts ---------------------------------------------------------------------------

wxString ReminderTextLine(long nric) { return wxString::Format(L"%ld\u00b0 richiamo", nric); }

bool ListReminderTexts(void* handle, std::vector<ReminderText>* texts) {
    texts->clear();
    if (!handle) return false;
    CSqlVox q(handle);
    if (!q.Query("select RIF,NRIC,TERMINE,TESTO from Richiami order by NRIC DESC,RIF") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) texts->push_back(TextOf(q));
    return true;
}

DbRead ReadReminderTextOfLevel(void* handle, long nric, ReminderText* text) {
    return ReadOneText(handle, "NRIC=" + std::to_string(nric), text);
}

DbRead ReadReminderTextByRif(void* handle, long rif, ReminderText* text) {
    return ReadOneText(handle, "RIF=" + std::to_string(rif), text);
}

long InsertReminderText(void* handle, const ReminderText& text) {
    if (!handle) return 0;
    CSqlVox q(handle);
    if (!q.Query("insert into Richiami (NRIC,TERMINE,TESTO) values (" + std::to_string(text.NRIC) +
                 "," + std::to_string(text.TERMINE) + "," + Utf8Literal(text.TESTO) +
                 ") returning (RIF)"))
        return 0;
    return q.InsertID();
}

namespace {

// The fields of a text as the reminder text dialog names them.
RowColumns ReminderTextColumns(const ReminderText& t) {
    return {
        {"NRIC", "Numero richiamo", std::to_string(t.NRIC), RowColumn::Number},
        {"TERMINE", "Scadenza richiamo", std::to_string(t.TERMINE), RowColumn::Number},
        {"TESTO", "Testo richiamo", Utf8Literal(t.TESTO), RowColumn::Text},
    };
}

}  // namespace

DbWrite UpdateReminderText(void* handle, const ReminderText& read, const ReminderText& text,
                           std::vector<std::string>* clashes) {
    if (!handle) return DbWrite::Failed;
    return UpdateChangedColumns(handle, "Richiami", " where RIF=" + std::to_string(read.RIF),
                                ReminderTextColumns(read), ReminderTextColumns(text), clashes);
}

DbWrite DeleteReminderText(void* handle, long rif) {
    if (!handle) return DbWrite::Failed;
    return WriteRows(handle, "delete from Richiami where RIF=" + std::to_string(rif));
}

// --- Reminder letters -------------------------------------------------------------------------

DbRead ReadReminderAddress(void* handle, long ncliente, ReminderAddress* a) {
    if (!handle) return DbRead::Failed;
    CSqlVox q(handle);
    if (!q.Query("select DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA from Clienti where NCLIENTE=" +
                 std::to_string(ncliente)) ||
        !q.StoreResult())
        return DbRead::Failed;
    if (!q.FetchRow()) return DbRead::NotFound;
    a->DEF = Text(q, 0);
    a->CLIENTE = Text(q, 1);
    a->DEDICA = Text(q, 2);
    a->VIA = Text(q, 3);
    const wxString cap = Text(q, 4);
    a->LOCALITA = cap.empty() ? Text(q, 5) : cap + L" " + Text(q, 5);
    return DbRead::Found;
}

DbRead ReadReminderDocument(void* handle, const wxString& tabella, const wxString& tabric,
                            long nkob, long level, ReminderDocument* doc) {
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella)) return DbRead::Failed;
    CSqlVox q(handle);
    if (!q.Query("select DATA,VALUTA,ACCONTO,TOTALE from " + Utf8(tabella) +
                 " where NKOB=" + std::to_string(nkob)) ||
        !q.StoreResult())
        return DbRead::Failed;
    if (!q.FetchRow()) return DbRead::NotFound;
    doc->DATA = ParseIsoDate(q, 0);
    doc->VALUTA = q.GetRowLong(1);
    doc->ACCONTO = q.GetRowDouble(2);
    doc->TOTALE = q.GetRowDouble(3);
    if (level > 1 && CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, tabric)) {
        CSqlVox r(handle);
        if (r.Query("select DATA from " + Utf8(tabric) + " where NKOB=" + std::to_string(nkob) +
                    " order by DATA limit 1") &&
            r.StoreResult() && r.FetchRow()) {
            const wxDateTime first = ParseIsoDate(r, 0);
            if (first.IsValid()) doc->DATA = first;
        }
    }
    return DbRead::Found;
}

wxString FillReminderText(const wxString& text, long riflink, long nkob, const wxString& documento,
                          const ReminderDocument& doc) {
    wxString s = text;
    s.Replace(L"#NUMERO#", DocumentNumberText(riflink, nkob));
    s.Replace(L"#DOCUMENTO#", documento);
    s.Replace(L"#DATA#", doc.DATA.IsValid() ? doc.DATA.Format(L"%d.%m.%Y") : wxString());
    s.Replace(L"#IMPORTO#", Money(doc.TOTALE, doc.VALUTA));
    s.Replace(L"#SCOPERTO#", Money(OpenAmount(doc.TOTALE, doc.ACCONTO), doc.VALUTA));
    return s;
}

// --- Record -----------------------------------------------------------------------------------

ReminderRecordResult RecordReminders(void* handle, const wxString& tabella, const wxString& tabric,
                                     const std::vector<ReminderRecord>& records,
                                     const wxDateTime& data) {
    ReminderRecordResult result;
    if (records.empty()) return result;
    std::string values;
    for (const ReminderRecord& r : records) {
        values += values.empty() ? "(" : ",(";
        values += std::to_string(r.NKOB) + "," + std::to_string(r.NUMERO) + "," +
                  std::to_string(r.TERMINE) + ")";
    }
    const std::string sql =
        "insert into " + Utf8(tabric) + " (NKOB,NUMERO,DATA,TERMINE) select d.NKOB,v.NUMERO,E'" +
        Utf8(data.IsValid() ? data.Format(L"%Y-%m-%d") : wxString()) + "',v.TERMINE from " +
        Utf8(tabella) + " d join (values " + values +
        ") as v(NKOB,NUMERO,TERMINE) on v.NKOB=d.NKOB for key share of d returning NKOB";
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, tabric) ||
        !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) || !data.IsValid()) {
        result.failed = true;
        return result;
    }
    CSqlVox q(handle);
    const DbWrite written = WriteRows(q, sql);
    if (written == DbWrite::Failed) {
        result.failed = true;
        // The server's first line says why; the lines after it quote the statement, which for
        // thousands of letters is tens of kilobytes of numbers.
        const std::string& error = q.GetError();
        result.reason = wxString::FromUTF8(error.substr(0, error.find('\n')));
        result.reason.Trim();
        return result;
    }
    std::unordered_set<long> recorded;
    if (written == DbWrite::Done && q.StoreResult())
        while (q.FetchRow()) recorded.insert(q.GetRowLong(0));
    // Each document without a record, once.
    for (const ReminderRecord& r : records)
        if (recorded.insert(r.NKOB).second) result.gone.push_back(r.NKOB);
    return result;
}

wxString RemindersNotRecordedText(const ReminderRecordResult& result, const wxString& documento,
                                  long riflink) {
    if (result.failed) {
        wxString text =
            L"Impossibile registrare i richiami: nessun richiamo \u00e8 stato registrato.";
        if (!result.reason.empty()) text << L"\n\n" << result.reason;
        return text;
    }
    if (result.gone.empty()) return wxString();
    std::vector<wxString> titles;
    titles.reserve(result.gone.size());
    for (long nkob : result.gone)
        titles.push_back(documento + L" N\u00b0 " + DocumentNumberText(riflink, nkob));
    wxString text =
        result.gone.size() == 1
            ? wxString(L"Richiamo non registrato per un documento:")
            : wxString::Format(L"Richiamo non registrato per %zu documenti:", result.gone.size());
    return text + L"\n" + FirstFewLines(titles) + L"\n\n" + kDocumentGone;
}
