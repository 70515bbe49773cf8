/*
 * Drives the overdue-reminder cycle of one document type against the database. ReadReminderType
 * gives the documents table and its reminders table. ListOverdueDocuments lists unpaid documents
 * past their term, and for those with a reminder only the ones whose latest reminder has run out.
 * ReadReminderLetters turns chosen level, customer and document keys into filled letter texts or
 * reasons to leave a letter out, and RecordReminders writes the printed letters in one
 * transaction. The Richiami texts per level are listed, read, inserted, updated and deleted here
 * as well. RemindedSql is the shared test for an existing reminder at a level, used both when
 * reading letters and when recording them.
 */
#include "reminders.h"

#include <cmath>
#include <map>
#include <set>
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

// A NULL or unparsable column gives an invalid wxDateTime, and callers test IsValid on it. A bad
// date therefore skips an overdue document, keeps the document date instead of a first reminder
// date, or leaves #DATA# empty.
wxDateTime ParseIsoDate(const CSqlVox& q, int col) {
    wxDateTime d;
    if (q.IsNull(col) || !d.ParseISODate(Text(q, col))) return wxDateTime();
    return d;
}

// Two decimals, plus the currency sign when CurrencySign gives one. For example, 1250.5 gives
// "1250.50" followed by a space and the sign, or the number alone when there is no sign.
wxString Money(double amount, long valuta) {
    wxString s = wxString::FromCDouble(amount, 2);
    const wxString sign = CurrencySign(valuta);
    if (!sign.empty()) s += L" " + sign;
    return s;
}

// TOTALE - ACCONTO in whole cents.
double OpenAmount(double totale, double acconto) {
    // Both amounts are turned into whole cents by money::Cents before subtracting. For example,
    // 100.10 and 40.05 give 10010 − 4005 = 6005 cents, returned as 60.05.
    return static_cast<double>(money::Cents(totale) - money::Cents(acconto)) / 100.0;
}

// The columns must come in the order RIF, NRIC, TERMINE, TESTO, which is how every Richiami select
// in this file lists them.
ReminderText TextOf(const CSqlVox& q) {
    ReminderText t;
    t.RIF = q.GetRowLong(0);
    t.NRIC = q.GetRowLong(1);
    t.TERMINE = q.GetRowLong(2);
    t.TESTO = Text(q, 3);
    return t;
}

// The condition is spliced in as given, and only the first row by RIF is taken. A missing handle,
// a failed statement or a missing result set all give Failed, while no row gives NotFound.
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

// The text of each of the levels (the first row of a level, as the texts dialog keeps one a
// level) into *texts, in one statement; false when it fails, *error (may be null) then says why.
bool ReadLevelTexts(void* handle, const std::set<long>& levels, std::map<long, ReminderText>* texts,
                    std::string* error) {
    // The levels become a comma list inside an int array literal, such as '{1,2}'. An empty set
    // gives '{}', which matches no row and leaves texts empty.
    std::string list;
    for (long level : levels) list += (list.empty() ? "" : ",") + std::to_string(level);
    CSqlVox q(handle);
    // DISTINCT ON (NRIC) together with ORDER BY NRIC,RIF keeps the lowest RIF of each level. For
    // example, texts RIF 4 and RIF 9 at level 2 yield RIF 4 for both the letters and
    // ReadReminderTextOfLevel.
    if (!q.Query("select distinct on (NRIC) RIF,NRIC,TERMINE,TESTO from Richiami where NRIC = "
                 "any('{" +
                 list + "}'::int[]) order by NRIC,RIF") ||
        !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    while (q.FetchRow()) {
        const ReminderText t = TextOf(q);
        // A level with no row stays absent from the map, which callers read as "no text".
        texts->emplace(t.NRIC, t);
    }
    return true;
}

// Whether the document nkob (an SQL expression) has been reminded at level numero or later: its
// latest reminder in tabric (latest date, then highest number, as the list places a document)
// has that number or a higher one. Never null.
std::string RemindedSql(const wxString& tabric, const std::string& nkob,
                        const std::string& numero) {
    // For example, when the latest reminder has NUMERO 2, asking for 1 or 2 gives true and asking
    // for 3 gives false. Without any reminder the subquery is NULL and coalesce turns it into
    // false. "Latest" means latest by date, so a higher number carrying an earlier date does not
    // decide.
    return "coalesce((select x.NUMERO from " + Utf8(tabric) + " x where x.NKOB=" + nkob +
           " order by x.DATA desc,x.NUMERO desc limit 1)>=" + numero + ",false)";
}

}  // namespace

// --- Document type ----------------------------------------------------------------------------

DbRead ReadReminderType(void* handle, long rif, ReminderType* type, std::string* error) {
    // Without a handle nothing is queried and *error stays as the caller left it.
    if (!handle) return DbRead::Failed;
    CSqlVox q(handle);
    if (!q.Query("select TABELLA,DOCUMENTO,RIFLINK,TABRIC from Documenti where RIF=" +
                 std::to_string(rif)) ||
        !q.StoreResult()) {
        if (error) *error = q.GetError();
        return DbRead::Failed;
    }
    if (!q.FetchRow()) return DbRead::NotFound;
    ReminderType t;
    t.TABELLA = Text(q, 0);
    t.DOCUMENTO = Text(q, 1);
    t.RIFLINK = q.GetRowLong(2);
    t.TABRIC = Text(q, 3);
    // A stored name outside the naming rule is reported as NotFound and never reaches *type. That
    // name therefore cannot be spliced into later statements through this read.
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, t.TABELLA) ||
        !CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, t.TABRIC))
        return DbRead::NotFound;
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
                          const wxDateTime& now, std::vector<OverdueDocument>* docs,
                          std::string* error) {
    // Outputs are cleared first. On false, the caller sees an empty list, and *error holds either
    // the server message or nothing when the handle or a table name was rejected.
    docs->clear();
    if (error) error->clear();
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) ||
        !CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, tabric))
        return false;
    CSqlVox q(handle);
    if (!q.Query(OverdueDocumentsSql(tabella, tabric)) || !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    docs->reserve(static_cast<size_t>(q.NumRows()));
    // A reminder's deadline is its day's midnight plus TERMINE days.
    const DayBegunBefore passed(now);
    while (q.FetchRow()) {
        OverdueDocument d;
        // The branch handles a document that has a reminder; one without a reminder passes on the
        // server's own overdue test alone.
        if (q.GetRowBool(6)) {
            int y = 0, m = 0, day = 0;
            // The reminder's server day plus its TERMINE gives the day the next reminder is due.
            // For example, a reminder on day number N with TERMINE 10 keeps the document only when
            // passed(N + 10) holds.
            if (ReadServerDay(q.GetRow(8), &y, &m, &day)) {
                if (!passed(DayNumber(y, m, day) + q.GetRowLong(9))) continue;
                d.RICDATA = DayText(y, m, day);
            } else {
                // When the server day cannot be read, the ISO date is parsed instead; an
                // unparsable date drops the document.
                const wxDateTime date = ParseIsoDate(q, 8);
                if (!date.IsValid()) continue;
                const wxDateTime deadline =
                    date + wxDateSpan::Days(static_cast<int>(q.GetRowLong(9)));
                // A deadline not yet earlier than now means the last reminder is still running, so
                // no further reminder is listed.
                if (!deadline.IsEarlierThan(now)) continue;
                d.RICDATA = date.Format(L"%d.%m.%Y");
            }
            // NUMERO and RICDATA are set only for a document that has a reminder; others keep the
            // defaults of OverdueDocument.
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
    // The label shows numero plus one. For example, numero 0 gives "1° Richiamo" and numero 2
    // gives "3° Richiamo".
    return wxString::Format(L"%ld\u00b0 Richiamo", numero + 1);
}

wxString OverdueCustomerLabel(const wxString& cliente, long ncliente) {
    // A tree label is one line: a name stored with line ends is shown joined on it.
    return OneLineText(cliente) + L" N\u00b0 " + RecordNumberText(ncliente);
}

wxString OverdueDocumentLabel(const wxString& documento, long riflink, const OverdueDocument& doc) {
    // One string appended to: the tree has a label per overdue document.
    const bool reminded = !doc.RICDATA.empty();
    wxString label;
    label.reserve(documento.length() + 64);
    // The open amount is worked out in cents. For example, TOTALE 500.00 and ACCONTO 120.50 give
    // 37950 cents. The date shown is the latest reminder's when there is one, otherwise the
    // document's issue date.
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
    // The list is cleared first, so a false result always comes with an empty list.
    texts->clear();
    if (!handle) return false;
    CSqlVox q(handle);
    // Highest levels come first, and texts of the same level follow in order of RIF.
    if (!q.Query("select RIF,NRIC,TERMINE,TESTO from Richiami order by NRIC DESC,RIF") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) texts->push_back(TextOf(q));
    return true;
}

DbRead ReadReminderTextOfLevel(void* handle, long nric, ReminderText* text) {
    if (!handle) return DbRead::Failed;
    std::map<long, ReminderText> texts;
    // Reading through ReadLevelTexts means a level gives the same row that the letters use. The
    // server's message is not kept.
    if (!ReadLevelTexts(handle, {nric}, &texts, nullptr)) return DbRead::Failed;
    const auto found = texts.find(nric);
    if (found == texts.end()) return DbRead::NotFound;
    *text = found->second;
    return DbRead::Found;
}

DbRead ReadReminderTextByRif(void* handle, long rif, ReminderText* text) {
    return ReadOneText(handle, "RIF=" + std::to_string(rif), text);
}

long InsertReminderText(void* handle, const ReminderText& text) {
    if (!handle) return 0;
    CSqlVox q(handle);
    // The new RIF comes back from RETURNING. A result of 0 means there was no handle or the
    // statement failed.
    if (!q.Query("insert into Richiami (NRIC,TERMINE,TESTO) values (" + std::to_string(text.NRIC) +
                 "," + std::to_string(text.TERMINE) + "," + Utf8Literal(text.TESTO) +
                 ") returning (RIF)"))
        return 0;
    return q.InsertID();
}

namespace {

// The fields of a text as the reminder text dialog names them.
RowColumns ReminderTextColumns(const ReminderText& t) {
    // Each value is given as SQL text: numbers through std::to_string and TESTO as a literal
    // through Utf8Literal.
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
    // The row is chosen by read.RIF. read supplies the values as loaded and text the edited ones,
    // and both go to UpdateChangedColumns together with clashes.
    return UpdateChangedColumns(handle, "Richiami", " where RIF=" + std::to_string(read.RIF),
                                ReminderTextColumns(read), ReminderTextColumns(text), clashes);
}

DbWrite DeleteReminderText(void* handle, long rif) {
    if (!handle) return DbWrite::Failed;
    return WriteRows(handle, "delete from Richiami where RIF=" + std::to_string(rif));
}

// --- Reminder letters -------------------------------------------------------------------------

wxString FillReminderText(const wxString& text, long riflink, long nkob, const wxString& documento,
                          const ReminderDocument& doc) {
    // Replace changes every occurrence of each placeholder. #IMPORTO# is the full total,
    // #SCOPERTO# is TOTALE less ACCONTO, and an invalid DATA leaves #DATA# empty.
    wxString s = text;
    s.Replace(L"#NUMERO#", DocumentNumberText(riflink, nkob));
    s.Replace(L"#DOCUMENTO#", documento);
    s.Replace(L"#DATA#", doc.DATA.IsValid() ? doc.DATA.Format(L"%d.%m.%Y") : wxString());
    s.Replace(L"#IMPORTO#", Money(doc.TOTALE, doc.VALUTA));
    s.Replace(L"#SCOPERTO#", Money(OpenAmount(doc.TOTALE, doc.ACCONTO), doc.VALUTA));
    return s;
}

bool ReadReminderLetters(void* handle, const ReminderType& type,
                         const std::vector<ReminderLetterKey>& keys, ReminderLetters* out,
                         std::string* error) {
    out->letters.clear();
    out->leftOut.clear();
    if (error) error->clear();
    // The outputs are cleared before anything is checked, so a false return never leaves letters
    // from an earlier call behind.
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, type.TABELLA) ||
        !CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, type.TABRIC))
        return false;
    // No keys gives true with empty letters and leftOut, and no statement is run.
    if (keys.empty()) return true;
    std::set<long> levels;
    for (const ReminderLetterKey& k : keys) levels.insert(k.NUMERO);
    std::map<long, ReminderText> texts;
    // All needed level texts are read in one statement before the letters; on failure *error holds
    // the server message.
    if (!ReadLevelTexts(handle, levels, &texts, error)) return false;

    // Each letter asked for, by its position, with its document, its customer and the date its
    // text names.
    std::string values;
    values.reserve(keys.size() * 24);
    // Each key becomes a tuple of position, NUMERO, NCLIENTE and NKOB, as in
    // "(0,2,55,1203),(1,1,60,1210)". The position brings each row back to its key.
    for (size_t i = 0; i < keys.size(); ++i) {
        values += values.empty() ? "(" : ",(";
        values += std::to_string(i) + "," + std::to_string(keys[i].NUMERO) + "," +
                  std::to_string(keys[i].NCLIENTE) + "," + std::to_string(keys[i].NKOB) + ")";
    }
    CSqlVox q(handle);
    // The left joins keep one row per key even when the document or customer no longer exists, and
    // the IS NOT NULL flags reveal that. For NUMERO above 1, column 13 is the document's earliest
    // reminder date.
    if (!q.Query("select v.I,d.NKOB is not null,c.NCLIENTE is not null,c.DEF,c.CLIENTE,c.DEDICA,"
                 "c.VIA,c.CAP,c.LOCALITA,d.DATA,d.VALUTA,d.ACCONTO,d.TOTALE,case when v.NUMERO>1 "
                 "then (select min(x.DATA) from " +
                 Utf8(type.TABRIC) + " x where x.NKOB=v.NKOB) end,coalesce(d.PAGATO,false)," +
                 RemindedSql(type.TABRIC, "v.NKOB", "v.NUMERO") + " from (values " + values +
                 ") as v(I,NUMERO,NCLIENTE,NKOB) left join " + Utf8(type.TABELLA) +
                 " d on d.NKOB=v.NKOB left join Clienti c on c.NCLIENTE=v.NCLIENTE order by v.I") ||
        !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    out->letters.reserve(keys.size());
    // One row a letter (both joins are on a key), in the order asked.
    while (q.FetchRow()) {
        const size_t i = static_cast<size_t>(q.GetRowLong(0));
        // A position outside the keys cannot be matched to a request and is skipped.
        if (i >= keys.size()) continue;
        const ReminderLetterKey& key = keys[i];
        const bool document = q.GetRowBool(1), customer = q.GetRowBool(2);
        const auto text = texts.find(key.NUMERO);
        // A document paid since it was listed is no longer overdue, and one reminded at this
        // level since (by another workstation) has had its letter: neither gets one.
        const bool paid = q.GetRowBool(14);
        const bool reminded = q.GetRowBool(15);
        // The order of the tests sets which reason is reported: a missing document first, then the
        // customer, paid, already reminded, and finally the text. A text of only whitespace counts
        // as missing.
        if (!document || !customer || paid || reminded || text == texts.end() ||
            text->second.TESTO.Strip(wxString::both).empty()) {
            out->leftOut.push_back({key, !document   ? ReminderLeftOut::DocumentGone
                                         : !customer ? ReminderLeftOut::CustomerGone
                                         : paid      ? ReminderLeftOut::Paid
                                         : reminded  ? ReminderLeftOut::Reminded
                                                     : ReminderLeftOut::NoText});
            continue;
        }
        ReminderLetter letter;
        letter.NUMERO = key.NUMERO;
        letter.NKOB = key.NKOB;
        letter.TERMINE = text->second.TERMINE;
        ReminderAddress& a = letter.address;
        a.DEF = Text(q, 3);
        a.CLIENTE = Text(q, 4);
        a.DEDICA = Text(q, 5);
        a.VIA = Text(q, 6);
        const wxString cap = Text(q, 7);
        // CAP and LOCALITA are joined with a space, or LOCALITA stands alone when there is no
        // postal code.
        a.LOCALITA = cap.empty() ? Text(q, 8) : cap + L" " + Text(q, 8);
        ReminderDocument doc;
        doc.DATA = ParseIsoDate(q, 9);
        doc.VALUTA = q.GetRowLong(10);
        doc.ACCONTO = q.GetRowDouble(11);
        doc.TOTALE = q.GetRowDouble(12);
        const wxDateTime first = ParseIsoDate(q, 13);
        // From the second level on, #DATA# shows the first reminder's date instead of the document
        // date. For example, NUMERO 2 with an earliest reminder on day D prints D; when there is
        // no earlier reminder, the document date stays.
        if (first.IsValid()) doc.DATA = first;
        letter.TESTO =
            FillReminderText(text->second.TESTO, type.RIFLINK, key.NKOB, type.DOCUMENTO, doc);
        out->letters.push_back(std::move(letter));
    }
    return true;
}

wxString RemindersLeftOutText(const std::vector<ReminderLetterLeftOut>& leftOut,
                              const wxString& documento, long riflink) {
    // An empty list gives an empty string, so callers can test the result for emptiness.
    if (leftOut.empty()) return wxString();
    std::vector<wxString> lines;
    lines.reserve(leftOut.size());
    for (const ReminderLetterLeftOut& l : leftOut) {
        wxString line = documento + L" N\u00b0 " + DocumentNumberText(riflink, l.key.NKOB) + L": ";
        switch (l.why) {
            case ReminderLeftOut::DocumentGone:
                line += L"il documento non si trova pi\u00f9 nel database";
                break;
            case ReminderLeftOut::CustomerGone:
                line += L"il cliente N\u00b0 " + RecordNumberText(l.key.NCLIENTE) +
                        L" non si trova pi\u00f9 nel database";
                break;
            case ReminderLeftOut::NoText:
                line += L"manca il testo del " + ReminderTextLine(l.key.NUMERO);
                break;
            case ReminderLeftOut::Paid:
                line += L"il documento \u00e8 stato pagato";
                break;
            case ReminderLeftOut::Reminded:
                line += L"il documento \u00e8 gi\u00e0 stato richiamato";
                break;
        }
        lines.push_back(line);
    }
    // One left-out letter gets a singular heading; more get the count through %zu, followed by the
    // lines as FirstFewLines returns them.
    const wxString head =
        leftOut.size() == 1
            ? wxString(L"Un richiamo non viene stampato:")
            : wxString::Format(L"%zu richiami non vengono stampati:", leftOut.size());
    return head + L"\n" + FirstFewLines(lines);
}

// --- Record -----------------------------------------------------------------------------------

ReminderRecordResult RecordReminders(void* handle, const wxString& tabella, const wxString& tabric,
                                     const std::vector<ReminderRecord>& records,
                                     const wxDateTime& data) {
    ReminderRecordResult result;
    // Nothing to record returns a result that is not failed and has empty lists.
    if (records.empty()) return result;
    // A rejected handle, table name or date fails with an empty reason, so only the fixed message
    // is shown.
    if (!handle || !CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, tabric) ||
        !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) || !data.IsValid()) {
        result.failed = true;
        return result;
    }
    std::string keys, values;
    // keys lists the numbers for the lock, and values carries each document's level and TERMINE
    // for the insert.
    for (const ReminderRecord& r : records) {
        keys += (keys.empty() ? "" : ",") + std::to_string(r.NKOB);
        values += values.empty() ? "(" : ",(";
        values += std::to_string(r.NKOB) + "," + std::to_string(r.NUMERO) + "," +
                  std::to_string(r.TERMINE) + ")";
    }
    // The documents are locked first, in the order of their keys, so that two workstations
    // recording the same letters take turns, and a deleting or archiving run is waited for. The
    // insert, a statement of its own, then sees what the other one recorded and leaves out every
    // letter whose reminder is already there.
    const std::string lock = "select NKOB from " + Utf8(tabella) + " where NKOB=any('{" + keys +
                             "}'::int[]) order by NKOB for no key update";
    // The join with the documents table inserts nothing for a document that is gone, and the
    // RemindedSql test skips documents already reminded at this level or later. RETURNING lists
    // the documents that actually got a row.
    const std::string insert =
        "insert into " + Utf8(tabric) + " (NKOB,NUMERO,DATA,TERMINE) select d.NKOB,v.NUMERO,E'" +
        Utf8(data.Format(L"%Y-%m-%d")) + "',v.TERMINE from " + Utf8(tabella) + " d join (values " +
        values + ") as v(NKOB,NUMERO,TERMINE) on v.NKOB=d.NKOB where not " +
        RemindedSql(tabric, "d.NKOB", "v.NUMERO") + " returning NKOB";
    std::unordered_set<long> there, recorded;
    std::string error;
    // The lambda returns false on either failure and keeps the server message in error, which
    // makes done false.
    const bool done = RunInTransaction(handle, [&] {
        CSqlVox q(handle);
        if (!q.Query(lock) || !q.StoreResult()) {
            error = q.GetError();
            return false;
        }
        while (q.FetchRow()) there.insert(q.GetRowLong(0));
        // The locked rows just read into there are the documents that still exist; the insert's
        // outcome is read from the same query object.
        if (WriteRows(q, insert) == DbWrite::Failed) {
            error = q.GetError();
            return false;
        }
        if (q.StoreResult())
            while (q.FetchRow()) recorded.insert(q.GetRowLong(0));
        return true;
    });
    if (!done) {
        result.failed = true;
        // The server's first line says why; the lines after it quote the statement, which for
        // thousands of letters is tens of kilobytes of numbers.
        result.reason = wxString::FromUTF8(error.substr(0, error.find('\n')));
        result.reason.Trim();
        return result;
    }
    // Each document without a record, once.
    for (const ReminderRecord& r : records) {
        // Inserting into recorded both skips documents that got a row and reports a repeated NKOB
        // only once. For example, records 5, 7, 7, where 5 was inserted and 7 exists but was
        // already reminded, give reminded [7] and an empty gone list.
        if (!recorded.insert(r.NKOB).second) continue;
        (there.count(r.NKOB) ? result.reminded : result.gone).push_back(r.NKOB);
    }
    return result;
}

wxString RemindersNotRecordedText(const ReminderRecordResult& result, const wxString& documento,
                                  long riflink) {
    if (result.failed) {
        wxString text =
            L"Impossibile registrare i richiami: nessun richiamo \u00e8 stato registrato.";
        // A reason, when present, follows the fixed message after a blank line.
        if (!result.reason.empty()) text << L"\n\n" << result.reason;
        return text;
    }
    // How many documents, the first few of them, and why.
    auto part = [&](const std::vector<long>& nkobs, const wchar_t* one, const wchar_t* many,
                    const wchar_t* why) {
        // Each part is a heading (singular, or the count through %zu), the first few document
        // titles, a blank line, and the explanation.
        std::vector<wxString> titles;
        titles.reserve(nkobs.size());
        for (long nkob : nkobs)
            titles.push_back(documento + L" N\u00b0 " + DocumentNumberText(riflink, nkob));
        const wxString head =
            nkobs.size() == 1 ? wxString(one) : wxString::Format(many, nkobs.size());
        return head + L"\n" + FirstFewLines(titles) + L"\n\n" + why;
    };
    wxString text;
    // Documents gone come first, explained by kDocumentGone; the already reminded follow after a
    // blank line. Both lists empty give an empty text.
    if (!result.gone.empty())
        text = part(result.gone, L"Richiamo non registrato per un documento:",
                    L"Richiamo non registrato per %zu documenti:", kDocumentGone);
    if (!result.reminded.empty()) {
        if (!text.empty()) text += L"\n\n";
        text += part(result.reminded, L"Richiamo gi\u00e0 registrato per un documento:",
                     L"Richiamo gi\u00e0 registrato per %zu documenti:",
                     L"Un'altra postazione ha registrato lo stesso richiamo nel frattempo: non "
                     L"viene registrato una seconda volta.");
    }
    return text;
}
