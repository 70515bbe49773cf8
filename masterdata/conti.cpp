/*
 * Reads and writes rows of the Conti table through CSqlVox statements on the handle passed in,
 * builds account lists from each ContiScelta's SQL condition, and checks an account's numbers
 * before it is stored. Updates go through UpdateChangedColumns, with the column set of
 * ContoColonne applied to both the account as read and the account as edited. Whether an account
 * is in use is decided by one union over Documenti and every existing payment-registrations table
 * that Documenti names. DeleteConto runs that same test inside the delete, under share locks on
 * those tables.
 */
#include "conti.h"

#include "checkdigits.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "utils.h"

namespace {

const char* const kTable = "Conti";

// Each condition goes inside parentheses in ListConti's where clause; SUBSTRING(IBAN,5,1) is the
// IBAN's fifth character.
const char* Condition(ContiScelta scelta) {
    switch (scelta) {
        case ContiScelta::Tutti:
            return "true";
        case ContiScelta::Pvr:
            return "TIPO=1 and LEFT(NSTD,1)='0'";
        case ContiScelta::QrIban:
            return "SUBSTRING(IBAN,5,1)='3'";
        case ContiScelta::Iban:
            return "SUBSTRING(IBAN,5,1)<>'3' and CHAR_LENGTH(IBAN)>4";
        case ContiScelta::Pagamenti:
            return "((TIPO=1 and LEFT(NSTD,1)<>'0') or TIPO=0) and SUBSTRING(IBAN,5,1)<>'3'";
    }
    // A value outside the enumeration lists no account.
    return "false";
}

}  // namespace

bool ContoData::operator==(const ContoData& o) const {
    return NBMP == o.NBMP && CONTO == o.CONTO && BANCA == o.BANCA && BANCALOC == o.BANCALOC &&
           TITOLARE == o.TITOLARE && VIA == o.VIA && LOCALITA == o.LOCALITA && TIPO == o.TIPO &&
           NSTD == o.NSTD && BIC == o.BIC && IBAN == o.IBAN && VALUTA == o.VALUTA;
}

bool ContiPerRiftip(long riftip, ContiScelta& scelta) {
    switch (riftip) {
        case 0:
            scelta = ContiScelta::Pvr;
            return true;
        case 1:
            scelta = ContiScelta::QrIban;
            return true;
        case 2:
            scelta = ContiScelta::Iban;
            return true;
        default:
            return false;
    }
}

bool ListConti(ContiScelta scelta, std::vector<ContoItem>& items, long valuta, void* handle,
               std::string* error) {
    items.clear();
    wxString sql = wxString::Format("select RIF,CONTO,NBMP,VALUTA from %s where (%s)", kTable,
                                    Condition(scelta));
    // With valuta 1 the statement ends "where (condition) and VALUTA=1 order by CONTO,RIF". RIF
    // breaks ties between equal descriptions, so every read gives the same order.
    if (valuta >= 0) sql += wxString::Format(" and VALUTA=%ld", valuta);
    sql += " order by CONTO,RIF";
    CSqlVox q(handle);
    // StoreResult must succeed before rows can be fetched; if either step fails, items stay empty
    // and *error gets the server's text.
    if (!q.Query(Utf8(sql)) || !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    while (q.FetchRow()) {
        ContoItem item;
        item.RIF = q.GetRowLong(0);
        item.CONTO = Text(q, 1);
        item.NBMP = q.GetRowLong(2);
        item.VALUTA = q.GetRowLong(3);
        items.push_back(item);
    }
    return true;
}

DbRead ReadConto(long rif, ContoData& data, void* handle) {
    CSqlVox q(handle);
    wxString sql = wxString::Format(
        "select CONTO,NBMP,NSTD,IBAN,VALUTA,TIPO,BANCA,BANCALOC,BIC,TITOLARE,VIA,LOCALITA "
        "from %s where RIF=%ld",
        kTable, rif);
    const DbRead read = SelectRow(q, Utf8(sql));
    if (read != DbRead::Found) return read;
    // Fields are taken by position in the select list, so this order must match the statement
    // above.
    data.CONTO = Text(q, 0);
    data.NBMP = q.GetRowLong(1);
    data.NSTD = Text(q, 2);
    data.IBAN = Text(q, 3);
    data.VALUTA = q.GetRowLong(4);
    data.TIPO = q.GetRowLong(5);
    data.BANCA = Text(q, 6);
    data.BANCALOC = Text(q, 7);
    data.BIC = Text(q, 8);
    data.TITOLARE = Text(q, 9);
    data.VIA = Text(q, 10);
    data.LOCALITA = Text(q, 11);
    return DbRead::Found;
}

DbRead ReadContoValuta(long rif, long* valuta, void* handle, std::string* error) {
    CSqlVox q(handle);
    const DbRead read =
        SelectRow(q, Utf8(wxString::Format("select VALUTA from %s where RIF=%ld", kTable, rif)));
    if (read == DbRead::Failed && error) *error = q.GetError();
    if (read == DbRead::Found) *valuta = q.GetRowLong(0);
    return read;
}

long InsertConto(const ContoData& d, void* handle) {
    wxString sql = wxString::Format(
        "insert into %s (CONTO,NBMP,NSTD,IBAN,VALUTA,TIPO,BANCA,BANCALOC,BIC,"
        "TITOLARE,VIA,LOCALITA) values (",
        kTable);
    // Every text goes through Literal, and numbers are formatted straight in. "returning (RIF)"
    // makes the server yield the new key, which InsertID reads.
    sql += Literal(d.CONTO) + wxString::Format(",%ld,", d.NBMP) + Literal(d.NSTD) + "," +
           Literal(d.IBAN) + wxString::Format(",%ld,%ld,", d.VALUTA, d.TIPO) + Literal(d.BANCA) +
           "," + Literal(d.BANCALOC) + "," + Literal(d.BIC) + "," + Literal(d.TITOLARE) + "," +
           Literal(d.VIA) + "," + Literal(d.LOCALITA) + ") returning (RIF)";
    CSqlVox q(handle);
    if (!q.Query(Utf8(sql))) return 0;
    return q.InsertID();
}

namespace {

// The account as read and the edited account pass through the same list, so UpdateChangedColumns
// can compare them column by column. The second entry is the label that names a clashing field;
// the third is the value, already written as SQL.
RowColumns ContoColonne(const ContoData& d) {
    return {
        {"CONTO", "Descrizione", Utf8Literal(d.CONTO), RowColumn::Text},
        {"NBMP", "Immagine", std::to_string(d.NBMP), RowColumn::Number},
        {"NSTD", "Numero", Utf8Literal(d.NSTD), RowColumn::Text},
        {"IBAN", "IBAN", Utf8Literal(d.IBAN), RowColumn::Text},
        {"VALUTA", "Valuta", std::to_string(d.VALUTA), RowColumn::Number},
        {"TIPO", "Tipo", std::to_string(d.TIPO), RowColumn::Number},
        {"BANCA", "Nome", Utf8Literal(d.BANCA), RowColumn::Text},
        {"BANCALOC", "Località dell'istituto", Utf8Literal(d.BANCALOC), RowColumn::Text},
        {"BIC", "BIC", Utf8Literal(d.BIC), RowColumn::Text},
        {"TITOLARE", "Titolare", Utf8Literal(d.TITOLARE), RowColumn::Text},
        {"VIA", "Via", Utf8Literal(d.VIA), RowColumn::Text},
        {"LOCALITA", "Località", Utf8Literal(d.LOCALITA), RowColumn::Text},
    };
}

}  // namespace

DbWrite UpdateConto(long rif, const ContoData& read, const ContoData& d,
                    std::vector<std::string>* clashes, void* handle) {
    return UpdateChangedColumns(handle, kTable, " where RIF=" + std::to_string(rif),
                                ContoColonne(read), ContoColonne(d), clashes);
}

namespace {

// The payment-registrations tables of the document types that exist, as Documenti names them.
// False when they cannot be read or a stored name is not a registrations table's: such a name
// never goes into SQL, and the use of the account stays unknown.
bool RegistrationTables(void* handle, std::vector<std::string>& tables) {
    CSqlVox q(handle);
    // The join with pg_tables keeps only names of tables that exist in the current schema,
    // compared in lower case as PostgreSQL stores unquoted names. distinct lists a table named by
    // several types only once.
    if (!q.Query("select distinct d.TABCNT from Documenti d join pg_catalog.pg_tables t on "
                 "t.schemaname=current_schema() and t.tablename=lower(d.TABCNT)") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) {
        const wxString name = Text(q, 0);
        // One name that fails the check fails the whole read, so a partial list never decides that
        // an account is free.
        if (!CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, name)) return false;
        tables.push_back(Utf8(name));
    }
    return true;
}

// A statement that yields a row for every use of the account rif: the document types that name
// it and the payment registrations booked to it in any of tables.
std::string UsesOf(long rif, const std::vector<std::string>& tables) {
    const std::string where = " where RIFCNT=" + std::to_string(rif);
    // For rif 7 and tables a and b: "select 1 from Documenti where RIFCNT=7 union all select 1
    // from a where RIFCNT=7 union all select 1 from b where RIFCNT=7".
    std::string sql = "select 1 from Documenti" + where;
    for (const std::string& t : tables) sql += " union all select 1 from " + t + where;
    return sql;
}

}  // namespace

ContoUso UsoConto(long rif, void* handle) {
    std::vector<std::string> tables;
    if (!RegistrationTables(handle, tables)) return ContoUso::Ignoto;
    CSqlVox q(handle);
    if (!q.Query("select exists (" + UsesOf(rif, tables) + ")") || !q.StoreResult() ||
        !q.FetchRow())
        return ContoUso::Ignoto;
    // The server returns the exists result as the text t or f.
    return std::string(q.GetRow(0)) == "t" ? ContoUso::Usato : ContoUso::Libero;
}

ContoUso DeleteConto(long rif, void* handle) {
    CSqlTransaction tr(handle);
    // The transaction begins before the tables are read, so the list and the lock belong to the
    // same transaction.
    if (!tr.Begin()) return ContoUso::Ignoto;
    std::vector<std::string> tables;
    if (!RegistrationTables(handle, tables)) return ContoUso::Ignoto;
    CSqlVox q(handle);
    // Writers of the types and of every registrations table wait until the delete is committed,
    // and what they committed before is seen: no use can slip in between check and delete.
    std::string lock = "lock table Documenti";
    for (const std::string& t : tables) lock += "," + t;
    // In PostgreSQL, share mode lets others read but makes their inserts, updates and deletes wait
    // until this transaction ends.
    if (!q.Query(lock + " in share mode")) return ContoUso::Ignoto;
    // The use test sits in the delete's own where clause, so the check and the delete see the same
    // rows.
    const std::string sql = std::string("delete from ") + kTable +
                            " where RIF=" + std::to_string(rif) + " and not exists (" +
                            UsesOf(rif, tables) + ") returning RIF";
    switch (WriteRows(handle, sql)) {
        case DbWrite::Done:
            return tr.Commit() ? ContoUso::Libero : ContoUso::Ignoto;
        case DbWrite::Failed:
        case DbWrite::Clashed:
            return ContoUso::Ignoto;
        // No row was deleted; the query below settles whether the account is in use or gone.
        case DbWrite::Gone:
            break;
    }
    // Nothing deleted: the account is in use, or another workstation deleted it.
    if (!q.Query(std::string("select 1 from ") + kTable + " where RIF=" + std::to_string(rif)) ||
        !q.StoreResult())
        return ContoUso::Ignoto;
    return q.NumRows() > 0 ? ContoUso::Usato : ContoUso::Sparito;
}

ContoCheck CheckConto(ContoData& data, const ContoChanged& changed) {
    // The postal number is checked only for a postal account (TIPO 1) and only when it changed; on
    // success its compact nine digits replace what was typed.
    if (changed.nstd && data.TIPO == 1) {
        const PayNumberRead nstd = ReadPayNumber(PayNumberKind::PostalAccount, data.NSTD);
        if (!nstd.valid) return ContoCheck::NumeroPostale;
        data.NSTD = nstd.compact;
    }
    if (changed.iban) {
        const PayNumberRead iban = ReadPayNumber(PayNumberKind::Iban, data.IBAN);
        // The compact form replaces the typed IBAN even when it fails, and length is tested before
        // validity, so a 30-character IBAN reports IbanLungo, not Iban. An empty IBAN passes.
        data.IBAN = iban.compact;
        if (!data.IBAN.empty() && data.IBAN.length() > kIbanColumnLength)
            return ContoCheck::IbanLungo;
        if (!data.IBAN.empty() && !iban.valid) return ContoCheck::Iban;
    }
    // Holder and place are checked every time, whatever changed.
    if (data.TITOLARE.empty()) return ContoCheck::Titolare;
    if (data.LOCALITA.empty()) return ContoCheck::Localita;
    return ContoCheck::Ok;
}
