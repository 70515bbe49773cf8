/*
 * Reads, checks, writes and deletes customer and supplier rows of Clienti and their margin groups
 * in CliGrp, looks up localities in CAP_FILE, exports every customer as tab-separated lines and
 * picks a supplier's payee account. Each function builds its statement as text, runs it through a
 * CSqlVox on the given handle and turns the outcome into its own result enum. Updates compare the
 * row as the dialog read it with the row as edited, through column lists built the same way for
 * both sides, so UpdateChangedColumns can find the changed fields. ClienteInserisciConGruppi joins
 * the customer insert and the group insert in one transaction, while ClienteElimina runs its two
 * deletes without one.
 */
#include "customers.h"

#include "checkdigits.h"
#include "dbtext.h"
#include "filereplace.h"
#include "listtext.h"
#include "utils.h"

namespace {

// Decimal text of a key or integer column for a statement, sign included: -5 gives "-5".
wxString Num(long value) { return wxString::Format("%ld", value); }

// A typed amount rounded once to two decimals in the "C" format (TypedAmountText).
wxString Money(double value) { return TypedAmountText(value); }

// Runs a statement whose result is not read, converted to UTF-8; true when the server accepted it.
bool Run(void* handle, const wxString& sql) {
    CSqlVox q(handle);
    return q.Query(Utf8(sql));
}

}  // namespace

// Compares every field of the struct, the key NCLIENTE included, with exact and case-sensitive
// text comparison.
bool ClienteData::operator==(const ClienteData& o) const {
    return NCLIENTE == o.NCLIENTE && CATSCONTO == o.CATSCONTO && CATTIPO == o.CATTIPO &&
           INFPVR == o.INFPVR && INFPOS == o.INFPOS && INFPER == o.INFPER && PAGMOD == o.PAGMOD &&
           NAZIONE == o.NAZIONE && DEF == o.DEF && CLIENTE == o.CLIENTE && DEDICA == o.DEDICA &&
           VIA == o.VIA && CAP == o.CAP && LOCALITA == o.LOCALITA && NIVA == o.NIVA &&
           TEL1 == o.TEL1 && TEL2 == o.TEL2 && ALTRO == o.ALTRO && PVRCONTO == o.PVRCONTO &&
           PVRINIT == o.PVRINIT && BIC == o.BIC && IBAN == o.IBAN && QRIBAN == o.QRIBAN;
}

CliEsito ClienteLeggi(long ncliente, ClienteData& cli, void* handle, std::string* error) {
    CSqlVox q(handle);
    // The column order here fixes the indexes 0..21 read below; adding or moving a column means
    // renumbering every Text and GetRow call.
    wxString sql =
        "select DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA,NIVA,TEL1,TEL2,CATSCONTO,CATTIPO,ALTRO,"
        "PVRCONTO,PVRINIT,BIC,IBAN,QRIBAN,INFPVR,INFPOS,INFPER,PAGMOD,NAZIONE from Clienti "
        "where NCLIENTE=" +
        Num(ncliente);
    // SelectRow tells a missing row apart from a failed statement, so the caller can show "no such
    // customer" instead of an error.
    switch (SelectRow(q, Utf8(sql))) {
        case DbRead::Found:
            break;
        case DbRead::NotFound:
            return CliEsito::NonTrovato;
        case DbRead::Failed:
            if (error) *error = q.GetError();
            return CliEsito::Errore;
    }
    // The row is filled into a local copy and assigned to cli only at the end, so cli changes only
    // when the result is Ok.
    ClienteData c;
    c.NCLIENTE = ncliente;
    c.DEF = Text(q, 0);
    c.CLIENTE = Text(q, 1);
    c.DEDICA = Text(q, 2);
    c.VIA = Text(q, 3);
    c.CAP = Text(q, 4);
    c.LOCALITA = Text(q, 5);
    c.NIVA = Text(q, 6);
    c.TEL1 = Text(q, 7);
    c.TEL2 = Text(q, 8);
    // The server's long is narrowed to int; the stored range is 0..3 for CATSCONTO and 0 or 1 for
    // CATTIPO.
    c.CATSCONTO = static_cast<int>(q.GetRowLong(9));
    c.CATTIPO = static_cast<int>(q.GetRowLong(10));
    c.ALTRO = Text(q, 11);
    c.PVRCONTO = Text(q, 12);
    c.PVRINIT = Text(q, 13);
    c.BIC = Text(q, 14);
    c.IBAN = Text(q, 15);
    c.QRIBAN = Text(q, 16);
    c.INFPVR = q.GetRowBool(17);
    c.INFPOS = q.GetRowLong(18);
    c.INFPER = q.GetRowLong(19);
    c.PAGMOD = q.GetRowLong(20);
    c.NAZIONE = q.GetRowLong(21);
    cli = c;
    return CliEsito::Ok;
}

// *error is written only for Failed when it is not null, and *niva only for Found; NotFound
// touches neither.
DbRead ClienteNiva(long ncliente, wxString* niva, void* handle, std::string* error) {
    CSqlVox q(handle);
    const DbRead read =
        SelectRow(q, Utf8("select NIVA from Clienti where NCLIENTE=" + Num(ncliente)));
    if (read == DbRead::Failed && error) *error = q.GetError();
    if (read == DbRead::Found) *niva = Text(q, 0);
    return read;
}

CliEsito ClienteDoppio(const wxString& cliente, const wxString& niva, long escluso, void* handle) {
    wxString cond;
    // Either part may be missing: with cliente "Rossi" and niva empty the condition is just
    // CLIENTE='Rossi'; with both empty no statement runs and Ok comes back.
    if (!cliente.empty()) cond = "CLIENTE=" + Literal(cliente);
    if (!niva.empty()) cond += wxString(cond.empty() ? "" : " or ") + "NIVA=" + Literal(niva);
    if (cond.empty()) return CliEsito::Ok;
    // The parentheses keep the "or" together: without them "A or B and NCLIENTE<>x" would exclude
    // the customer only from the NIVA test, and a customer would clash with itself by name.
    wxString sql = "select NCLIENTE from Clienti where (" + cond + ")";
    if (escluso != 0) sql += " and NCLIENTE<>" + Num(escluso);
    CSqlVox q(handle);
    // StoreResult is needed before NumRows; one matching row is enough for Doppio.
    if (!q.Query(Utf8(sql)) || !q.StoreResult()) return CliEsito::Errore;
    return q.NumRows() > 0 ? CliEsito::Doppio : CliEsito::Ok;
}

long ClienteInserisci(const ClienteData& c, void* handle) {
    // NCLIENTE is left out of the column list so the server assigns it, and "returning (NCLIENTE)"
    // hands it back for InsertID; the column list and value list must stay in the same order.
    wxString sql =
        "insert into Clienti (DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA,NIVA,PVRCONTO,PVRINIT,BIC,IBAN,"
        "QRIBAN,INFPVR,INFPOS,INFPER,TEL1,TEL2,CATSCONTO,CATTIPO,ALTRO,PAGMOD,NAZIONE) values (" +
        Literal(c.DEF) + "," + Literal(c.CLIENTE) + "," + Literal(c.DEDICA) + "," + Literal(c.VIA) +
        "," + Literal(c.CAP) + "," + Literal(c.LOCALITA) + "," + Literal(c.NIVA) + "," +
        Literal(c.PVRCONTO) + "," + Literal(c.PVRINIT) + "," + Literal(c.BIC) + "," +
        Literal(c.IBAN) + "," + Literal(c.QRIBAN) + "," + Bool(c.INFPVR) + "," + Num(c.INFPOS) +
        "," + Num(c.INFPER) + "," + Literal(c.TEL1) + "," + Literal(c.TEL2) + "," +
        Num(c.CATSCONTO) + "," + Num(c.CATTIPO) + "," + Literal(c.ALTRO) + "," + Num(c.PAGMOD) +
        "," + Num(c.NAZIONE) + ") returning (NCLIENTE)";
    CSqlVox q(handle);
    // A rejected statement gives 0; callers treat any key up to 0 as failure.
    if (!q.Query(Utf8(sql))) return 0;
    return q.InsertID();
}

namespace {

// The columns of Clienti the customer dialog writes, with the labels of its fields.
RowColumns ClienteColonne(const ClienteData& c) {
    // Text values go in as quoted literals and numbers as plain decimals, the form each side of
    // the comparison in UpdateChangedColumns takes; the label is what a clash reports.
    auto text = [](const char* column, const char* label, const wxString& value) {
        return RowColumn{column, label, Utf8Literal(value), RowColumn::Text};
    };
    auto num = [](const char* column, const char* label, long value) {
        return RowColumn{column, label, std::to_string(value), RowColumn::Number};
    };
    // NCLIENTE is not listed because it is the key in the where clause and is never rewritten.
    return {
        text("DEF", "Definizione", c.DEF),
        text("CLIENTE", "Cliente", c.CLIENTE),
        text("DEDICA", "Dedica", c.DEDICA),
        text("VIA", "Via", c.VIA),
        text("CAP", "CAP", c.CAP),
        text("LOCALITA", "Località", c.LOCALITA),
        text("NIVA", "Numero IDI", c.NIVA),
        text("TEL1", "Telefono 1", c.TEL1),
        text("TEL2", "Telefono 2", c.TEL2),
        text("PVRCONTO", "Conto PVR", c.PVRCONTO),
        text("PVRINIT", "Identificativo iniziale delle PVR", c.PVRINIT),
        text("BIC", "Numero BIC", c.BIC),
        text("IBAN", "Numero IBAN", c.IBAN),
        text("QRIBAN", "Numero QR-IBAN", c.QRIBAN),
        {"INFPVR", "Compila dal numero di referimento", Bool(c.INFPVR), RowColumn::Bool},
        num("INFPOS", "Dalla posizione", c.INFPOS),
        num("INFPER", "per caratteri", c.INFPER),
        num("CATSCONTO", "Categoria sconto N°", c.CATSCONTO),
        num("CATTIPO", "Categoria tipo", c.CATTIPO),
        text("ALTRO", "Altro", c.ALTRO),
        num("PAGMOD", "Modalità predefinita per i pagamenti", c.PAGMOD),
        num("NAZIONE", "Nazione", c.NAZIONE),
    };
}

}  // namespace

DbWrite ClienteAggiorna(const ClienteData& read, const ClienteData& c,
                        std::vector<std::string>* clashes, void* handle) {
    // The where clause uses the edited row's key; read.NCLIENTE is not consulted, so both rows
    // must describe the same customer.
    return UpdateChangedColumns(handle, "Clienti", " where NCLIENTE=" + std::to_string(c.NCLIENTE),
                                ClienteColonne(read), ClienteColonne(c), clashes);
}

CliElimina ClienteElimina(long ncliente, void* handle) {
    // The customer row goes first: when it fails or is gone, the groups are not touched and the
    // result says which case it was.
    switch (WriteRows(handle, Utf8("delete from Clienti where NCLIENTE=" + Num(ncliente)))) {
        case DbWrite::Failed:
        case DbWrite::Clashed:
            return CliElimina::ClienteFallito;
        case DbWrite::Gone:
            return CliElimina::NonTrovato;
        case DbWrite::Done:
            break;
    }
    // A delete that matches no group row still succeeds, so a customer without groups gives Ok.
    if (!Run(handle, "delete from CliGrp where NCLIENTE=" + Num(ncliente)))
        return CliElimina::GruppiFalliti;
    return CliElimina::Ok;
}

bool ClientiCerca(CliCampo campo, bool contiene, const wxString& testo, bool soloFornitori,
                  std::vector<ClienteTrovato>& rows, void* handle, std::string* error) {
    rows.clear();
    // CLIENTE is the column for CliCampo::Cliente and the starting value the switch keeps when no
    // other case applies.
    const char* column = "CLIENTE";
    switch (campo) {
        case CliCampo::Via:
            column = "VIA";
            break;
        case CliCampo::Localita:
            column = "LOCALITA";
            break;
        case CliCampo::NumeroIva:
            column = "NIVA";
            break;
        case CliCampo::Cliente:
            break;
    }
    // Both sides go through the server's lower(), so letters beyond ASCII compare alike
    // whatever the locale of this process.
    wxString pattern = wxString(contiene ? "%" : "") + LikePattern(testo) + "%";
    wxString sql = wxString("select NCLIENTE,CLIENTE,VIA,CAP,LOCALITA from Clienti where lower(") +
                   column + ") like lower(" + Literal(pattern) + ")";
    // CATTIPO 1 marks a supplier; without the filter customers and suppliers are listed together.
    if (soloFornitori) sql += " and CATTIPO=1";
    sql += " order by CLIENTE";
    CSqlVox q(handle);
    if (!q.Query(Utf8(sql)) || !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    // Each row built in place, its texts handed over without a copy: an empty text lists every
    // customer.
    rows.reserve(static_cast<size_t>(q.NumRows()));
    while (q.FetchRow()) {
        rows.emplace_back();
        ClienteTrovato& r = rows.back();
        r.NCLIENTE = q.GetRowLong(0);
        ListText(q.GetRow(1)).swap(r.CLIENTE);
        ListText(q.GetRow(2)).swap(r.VIA);
        ListText(q.GetRow(3)).swap(r.CAP);
        ListText(q.GetRow(4)).swap(r.LOCALITA);
    }
    return true;
}

// The inner join with Gruppi leaves out every group row whose article group no longer exists, and
// supplies the group's name CATEGORIA.
bool CliGruppiLeggi(long ncliente, std::vector<CliGruppo>& rows, void* handle) {
    rows.clear();
    CSqlVox q(handle);
    wxString sql =
        "select c.RIF,c.NGRUPPO,c.SELCAL,c.CALCOLO,c.MARGINE,g.CATEGORIA from CliGrp c "
        "join Gruppi g on g.RIF=c.NGRUPPO where c.NCLIENTE=" +
        Num(ncliente) + " order by c.RIF";
    if (!q.Query(Utf8(sql)) || !q.StoreResult()) return false;
    while (q.FetchRow()) {
        CliGruppo g;
        g.RIF = q.GetRowLong(0);
        g.NGRUPPO = q.GetRowLong(1);
        g.SELCAL = q.GetRowLong(2);
        g.CALCOLO = q.GetRowLong(3);
        // The margin is read as a double; CALCOLO says whether it is an amount or a percent.
        g.MARGINE = q.GetRowDouble(4);
        g.CATEGORIA = Text(q, 5);
        rows.push_back(std::move(g));
    }
    return true;
}

DbWrite CliGruppoInserisci(long ncliente, const CliGruppo& g, long* rif, void* handle) {
    *rif = 0;
    // From the customer's row, locked "for key share": a customer deleted meanwhile gives no
    // row, one being deleted is waited for.
    wxString sql = "insert into CliGrp (NCLIENTE,NGRUPPO,SELCAL,CALCOLO,MARGINE) select NCLIENTE," +
                   Num(g.NGRUPPO) + "," + Num(g.SELCAL) + "," + Num(g.CALCOLO) + "," +
                   Money(g.MARGINE) + " from Clienti where NCLIENTE=" + Num(ncliente) +
                   " for key share returning (RIF)";
    // InsertRow sets *rif from the returned RIF; when the select finds no customer row, nothing is
    // inserted.
    CSqlVox q(handle);
    return InsertRow(q, Utf8(sql), rif);
}

namespace {

// RIF is the key in the where clause and CATEGORIA is read only, so neither is written. MARGINE
// gives its two-decimal text together with ExactNumberLiteral of the same double.
RowColumns CliGruppoColonne(const CliGruppo& g) {
    return {
        {"NGRUPPO", "Gruppo", std::to_string(g.NGRUPPO), RowColumn::Number},
        {"SELCAL", "Prezzo di riferimento", std::to_string(g.SELCAL), RowColumn::Number},
        {"CALCOLO", "Modalità di calcolo del margine", std::to_string(g.CALCOLO),
         RowColumn::Number},
        {"MARGINE", "Margine", Utf8(Money(g.MARGINE)), RowColumn::Number,
         ExactNumberLiteral(g.MARGINE)},
    };
}

}  // namespace

DbWrite CliGruppoAggiorna(const CliGruppo& read, const CliGruppo& g,
                          std::vector<std::string>* clashes, void* handle) {
    // The where clause uses the edited row's RIF; read.RIF is not consulted.
    return UpdateChangedColumns(handle, "CliGrp", " where RIF=" + std::to_string(g.RIF),
                                CliGruppoColonne(read), CliGruppoColonne(g), clashes);
}

DbWrite CliGruppoElimina(long rif, void* handle) {
    return WriteRows(handle, Utf8("delete from CliGrp where RIF=" + Num(rif)));
}

// All rows go in as one multi-row values list, e.g. "(7,3,0,1,m1),(7,4,1,0,m2)" for customer 7, so
// the statement stores all of them or none.
bool CliGruppiInserisci(long ncliente, const std::vector<CliGruppo>& groups, void* handle) {
    if (groups.empty()) return true;
    wxString sql = "insert into CliGrp (NCLIENTE,NGRUPPO,SELCAL,CALCOLO,MARGINE) values ";
    for (size_t i = 0; i < groups.size(); ++i) {
        const CliGruppo& g = groups[i];
        if (i) sql += ",";
        sql += "(" + Num(ncliente) + "," + Num(g.NGRUPPO) + "," + Num(g.SELCAL) + "," +
               Num(g.CALCOLO) + "," + Money(g.MARGINE) + ")";
    }
    return Run(handle, sql);
}

long ClienteInserisciConGruppi(const ClienteData& cli, const std::vector<CliGruppo>& groups,
                               void* handle) {
    // Every early return below leaves the transaction without Commit, so a failed group insert
    // does not leave a customer without its groups.
    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return 0;
    const long key = ClienteInserisci(cli, handle);
    // The groups can only be inserted after the customer, because they need its new key.
    if (key <= 0 || !CliGruppiInserisci(key, groups, handle) || !transaction.Commit()) return 0;
    return key;
}

bool GruppiLeggi(std::vector<GruppoVoce>& rows, void* handle) {
    rows.clear();
    CSqlVox q(handle);
    // Ordered by name so the group choice lists read alphabetically.
    if (!q.Query("select RIF,CATEGORIA from Gruppi order by CATEGORIA") || !q.StoreResult())
        return false;
    while (q.FetchRow()) rows.push_back({q.GetRowLong(0), Text(q, 1)});
    return true;
}

namespace {

// The postal-code table is supplied data, which a database may not have been given: without it
// there is no locality to offer, and that is no failure of the read (SQLSTATE undefined_table).
DbRead PostalRead(const CSqlVox& q, DbRead read, std::string* error) {
    // Found and NotFound pass through unchanged; only a failure is looked at, and only a missing
    // table turns into NotFound, without error text.
    if (read != DbRead::Failed) return read;
    if (q.GetSqlState() == "42P01") return DbRead::NotFound;
    if (error) *error = q.GetError();
    return read;
}

}  // namespace

DbRead CapLocalita(const wxString& cap, wxString& localita, void* handle, std::string* error) {
    CSqlVox q(handle);
    const DbRead read = PostalRead(
        q, SelectRow(q, Utf8("select LOCALITA from CAP_FILE where CAP=" + Literal(cap))), error);
    if (read == DbRead::Found) localita = Text(q, 0);
    return read;
}

// Matches only at the start of the locality, unlike ClientiCerca with contiene. A missing CAP_FILE
// table gives true with empty rows; any other failure gives false.
bool CapCerca(const wxString& testo, std::vector<CapVoce>& rows, void* handle, std::string* error) {
    rows.clear();
    CSqlVox q(handle);
    wxString sql = "select RIF,LOCALITA from CAP_FILE where lower(LOCALITA) like lower(" +
                   Literal(LikePattern(testo) + "%") + ") order by LOCALITA";
    if (!q.Query(Utf8(sql)) || !q.StoreResult())
        return PostalRead(q, DbRead::Failed, error) == DbRead::NotFound;
    rows.reserve(static_cast<size_t>(q.NumRows()));
    while (q.FetchRow()) rows.push_back({q.GetRowLong(0), Text(q, 1)});
    return true;
}

DbRead CapLeggi(long rif, wxString& cap, wxString& localita, void* handle, std::string* error) {
    CSqlVox q(handle);
    const DbRead read = PostalRead(
        q, SelectRow(q, Utf8("select CAP,LOCALITA from CAP_FILE where RIF=" + Num(rif))), error);
    if (read == DbRead::Found) {
        cap = Text(q, 0);
        localita = Text(q, 1);
    }
    return read;
}

// Ten tab-separated field names, the same order ClientiEsportaRiga writes.
const char* const kClientiEsportaIntestazione =
    "NCliente\tDefinizione\tCliente\tDedica\tVia\tCPA\tLocalita\tTel1\tTel2\tNIVA\r\n";

std::string ClientiEsportaRiga(long ncliente, const ClienteData& c) {
    // The first field is the key as RecordNumberText formats it; the nine values that follow keep
    // the header's order, each passed through ExportFieldText.
    std::string line = Utf8(RecordNumberText(ncliente));
    for (const wxString* v :
         {&c.DEF, &c.CLIENTE, &c.DEDICA, &c.VIA, &c.CAP, &c.LOCALITA, &c.TEL1, &c.TEL2, &c.NIVA}) {
        line += '\t';
        line += ExportFieldText(Utf8(*v));
    }
    line += "\r\n";
    return line;
}

EsportaEsito ClientiEsporta(int fd, void* handle) {
    // The header is written before the query, so a failed query leaves a file with the header line
    // alone.
    if (!WriteWholeFile(fd, kClientiEsportaIntestazione)) return EsportaEsito::FileErrore;
    CSqlVox q(handle);
    bool ok = q.Query(
                  "select NCLIENTE,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA,TEL1,TEL2,NIVA from "
                  "Clienti order by CLIENTE") &&
              q.StoreResult();
    if (ok) {
        while (q.FetchRow()) {
            // Only the nine exported fields are filled; the rest keep their defaults and are not
            // written.
            ClienteData c;
            c.DEF = Text(q, 1);
            c.CLIENTE = Text(q, 2);
            c.DEDICA = Text(q, 3);
            c.VIA = Text(q, 4);
            c.CAP = Text(q, 5);
            c.LOCALITA = Text(q, 6);
            c.TEL1 = Text(q, 7);
            c.TEL2 = Text(q, 8);
            c.NIVA = Text(q, 9);
            // A failed write stops the export at once with FileErrore, leaving the lines written
            // so far in the file.
            if (!WriteWholeFile(fd, ClientiEsportaRiga(q.GetRowLong(0), c)))
                return EsportaEsito::FileErrore;
        }
    }
    return ok ? EsportaEsito::Ok : EsportaEsito::DbErrore;
}

wxString SupplierPayAccount(const ClienteData& cli, long pagmod, long valuta) {
    switch (pagmod) {
        case 0: {
            // A valid number yields its digits as compact text; an invalid one has its digits
            // taken out by GetPostNumber, and compact is used as a fallback when that gives
            // nothing.
            const PayNumberRead read = ReadPayNumber(PayNumberKind::PostalAccount, cli.PVRCONTO);
            // The postal account's prefix tells its currency; one whose check digit is wrong is
            // judged by its digits as well and given as it reads.
            const wxString digits = read.valid ? read.compact : GetPostNumber(read.compact);
            const wxString prefix = (digits.empty() ? read.compact : digits).Left(2);
            // A postal account beginning "01" is given only for valuta 0 and one beginning "03"
            // only for valuta 1; any other prefix or currency gives an empty string.
            const bool fits = (valuta == 0 && prefix == "01") || (valuta == 1 && prefix == "03");
            return fits ? read.compact : wxString();
        }
        case 1:
            return ReadPayNumber(PayNumberKind::Iban, cli.IBAN).compact;
        case 2:
        case 3:
            return ReadPayNumber(PayNumberKind::Iban, cli.QRIBAN).compact;
        default:
            return wxString();
    }
}
