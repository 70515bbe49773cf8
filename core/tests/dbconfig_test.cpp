// Schema set-up against a real server: fresh creation, document-type tables, the upgrades from
// versions 69 and 70 and every way a start can fail. Each test works in scratch databases of its
// own, so the schemas never meet.
#include "dbconfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "oldschema.h"
#include "sqlvox.h"
#include "testdb.h"

using kobtest::Exec;
using kobtest::Scalar;
using kobtest::ScratchDatabase;

namespace {

// The single question a start-up asks before any upgrade; the tests compare each recorded question
// with it in full, so its wording and the start-up's must change together.
const char* const kQuestion =
    "Rilevata una versione non aggiornata dei vostri database! Procedere all'aggiornamento?";
// The general error expected when a type's table name stored in Documenti is refused; the failure
// cases match it as the beginning of the one error shown.
const char* const kDatabaseError = "Impossibile eseguire l'operazione sul database!";

// Answers the question as told and records what it was asked and shown.
class RecordingPrompt : public CDBConfigPrompt {
public:
    // The answer defaults to yes, so a start-up that asks goes on with the upgrade; passing false
    // tests the refusal path, where nothing may change.
    explicit RecordingPrompt(bool answer = true) : m_answer(answer) {}
    // Each call appends, so a test can tell a question asked once from one asked twice; the answer
    // given back is always the one fixed at construction.
    bool Ask(const wxString& question) override {
        questions.push_back(std::string(question.utf8_str()));
        return m_answer;
    }
    // Errors and notices are kept apart: the start-up's failures go to errors, while warnings
    // after which the start goes on go to notices, as the test of the bills-read table checks.
    void Error(const wxString& text) override { errors.push_back(std::string(text.utf8_str())); }
    void Notice(const wxString& text) override { notices.push_back(std::string(text.utf8_str())); }

    // Left public so the tests read what was asked and shown directly, in the order it came.
    std::vector<std::string> questions;
    std::vector<std::string> errors;
    std::vector<std::string> notices;

private:
    bool m_answer;
};

// The fixed tables and the columns each must have, in order.
const std::map<std::string, std::string> kFixedTables = {
    {"Indici", "IDVER integer"},
    {"FilePagamenti",
     "GIORNO date primary key, NUMERO integer primary key, CREATO timestamp without time zone"},
    {"PagamentiLetti",
     "RIF integer primary key, NKOB integer primary key, PAGMOD smallint, PAGCNT varchar(40), "
     "PAGRIF varchar(40)"},
    {"Clienti",
     "NCLIENTE serial primary key, CATSCONTO smallint, CATTIPO smallint, DEF varchar(30), "
     "CLIENTE varchar(50), DEDICA varchar(50), VIA varchar(30), CAP varchar(10), "
     "LOCALITA varchar(30), TEL1 varchar(20), TEL2 varchar(20), NIVA varchar(12), "
     "NAZIONE smallint, PAGMOD smallint, PVRCONTO varchar(9), PVRINIT varchar(7), "
     "BIC varchar(12), IBAN varchar(27), QRIBAN varchar(27), INFPVR boolean, INFPOS smallint, "
     "INFPER smallint, ALTRO text"},
    {"CliGrp",
     "RIF serial primary key, NCLIENTE integer, NGRUPPO integer, SELCAL smallint, "
     "CALCOLO smallint, MARGINE double precision"},
    {"TipoPag", "RIF serial primary key, DICITURA varchar(80), TERMINE smallint"},
    {"Documenti",
     "RIF serial primary key, RIFLINK integer, DICITURA varchar(60), DOCUMENTO varchar(30), "
     "COMUNICA varchar(100), FORMPAG varchar(60), TABELLA varchar(20), TABCNT varchar(20), "
     "TABRIC varchar(20), TABALL varchar(20), CALCOLA boolean, IVAINCL boolean, "
     "SCARICO boolean, ARCHIVIO smallint, NORIEPILOGO boolean, NOARROTONDAFR boolean, "
     "IVA double precision, VALUTA smallint, FORMATO smallint, TMOV boolean, FILTRO integer, "
     "RIFCNT integer, CODIFICA varchar(20), RIFTIP smallint, RIFGEN boolean"},
    {"Magazzino",
     "RIF serial primary key, NASCOSTO boolean, GRUPPO integer, NFORNITORE integer, "
     "CODICE varchar(20), ARTICOLO varchar(250), UM varchar(7), LISTINO double precision, "
     "PREZZO double precision, DTVAL date, DTMOD date, QTA smallint, AVVISO smallint, "
     "SELCAL smallint, CALCOLO smallint, CAT_0 double precision, CAT_1 double precision, "
     "CAT_2 double precision, CAT_3 double precision"},
    {"Gruppi", "RIF serial primary key, CATEGORIA varchar(100)"},
    {"Fogli",
     "NKOB serial primary key, NCLIENTE integer, DATA date, INFO varchar(40), NOTE varchar(60), "
     "DEF varchar(30), CLIENTE varchar(50), DEDICA varchar(50), VIA varchar(30), "
     "LOCALITA varchar(40), CONTENUTO text"},
    {"Cedole",
     "RIF serial primary key, CEDOLA varchar(50), FORMATO smallint, TIPO smallint, IMP boolean, "
     "IMP_R_V smallint, IMP_R_O smallint, IMP_G_O smallint, IMP_G_V smallint, "
     "DIST_NUM smallint, DIST_DEC smallint, VER_P boolean, VER_PR_O smallint, "
     "VER_PG_O smallint, VER_PR_V smallint, VER_PG_V smallint, VER_P_L smallint, VER_D boolean, "
     "VER_DG_O smallint, VER_DG_V smallint, VER_DR_O smallint, VER_DR_V smallint, "
     "VER_D_L smallint, MOT boolean, MOT_O smallint, MOT_V smallint, MOT_PRN smallint, "
     "CC boolean, CC_R_O smallint, CC_R_V smallint, CC_G_O smallint, CC_G_V smallint, "
     "PVR_P boolean, PVR_O smallint, PVR_V smallint, PVR_RO smallint, PVR_RV smallint, "
     "INF_TES boolean, INF_NUM boolean, INF_PVR boolean, INF_IMP boolean, INF_DAT boolean, "
     "INF_TPG boolean, INF_TXT boolean, IST boolean, FT_TT varchar(50), FT_RE varchar(50), "
     "FT_RC varchar(50), FT_GE varchar(50), FT_GC varchar(50), FT_PV varchar(50), "
     "IST_R_O smallint, IST_R_V smallint, IST_G_O smallint, IST_G_V smallint, "
     "IST_D_L smallint, QR_L_O smallint, QR_L_V smallint"},
    {"Conti",
     "RIF serial primary key, NBMP smallint, CONTO varchar(30), TITOLARE varchar(50), "
     "VIA varchar(30), LOCALITA varchar(40), BANCA varchar(50), BANCALOC varchar(40), "
     "BIC varchar(12), NSTD varchar(20), IBAN varchar(27), VALUTA smallint, TIPO smallint"},
    {"Richiami", "RIF serial primary key, NRIC smallint, TERMINE smallint, TESTO text"},
    {"Filtri", "RIF serial primary key, NOME varchar(20), RIFDEF integer"},
};

// The tables of one document type, by prefix.
const std::map<std::string, std::string> kTypeTables = {
    {"DOC",
     "NKOB serial primary key, NCLIENTE integer, IVAINCL boolean, CALCOLA boolean, "
     "PAGATO boolean, PRINTER boolean, TERMINE smallint, CATEGORIA smallint, VALUTA smallint, "
     "IVA double precision, ACCONTO double precision, SCONTO double precision, "
     "PORTO double precision, TOTALE double precision, DATA date, DATAPRN date, "
     "NIVA varchar(12), INFO varchar(30), CONCERNE varchar(180), TIPOPAG varchar(80), "
     "COMUNICA varchar(100), DEF varchar(30), CLIENTE varchar(50), DEDICA varchar(50), "
     "VIA varchar(30), LOCALITA varchar(40), NAZIONE smallint, CONTENUTO text, STATO smallint, "
     "PAGMOD smallint, PAGCNT varchar(40), PAGRIF varchar(40), BIC varchar(12)"},
    {"CNT",
     "RIF serial primary key, DATA date, RIFCNT integer, NKOB integer, NCLIENTE integer, "
     "NIVA varchar(12), OPERAZIONE varchar(90), VALUTA smallint, TMOV boolean, NSIVA boolean, "
     "IVA double precision, IMPORTO double precision, IDTRANSAZIONE varchar(50)"},
    {"RIC", "RIF serial primary key, NKOB integer, NUMERO smallint, DATA date, TERMINE smallint"},
    {"ALL", "RIF serial primary key, NKOB integer, ALLEGATO bytea, TIPO smallint"},
};

// The four per-type tables in the order they are checked; each is also a key of kTypeTables and
// the prefix passed to TypeTable.
const char* const kTypePrefixes[] = {"DOC", "CNT", "RIC", "ALL"};

// The server folds unquoted names to lower case, so the catalogue holds "filepagamenti" for
// FilePagamenti; names are lowered before comparing or looking them up. The cast to unsigned char
// keeps std::tolower defined for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Every first column of a query's rows.
std::vector<std::string> Rows(void* h, const std::string& sql) {
    // Reads only the first column; a failed query is recorded as a test failure with its SQL and
    // error, and gives an empty list instead of stopping the test.
    CSqlVox q(h);
    std::vector<std::string> out;
    // StoreResult runs only after Query succeeded, and the fetch loop below only when both did.
    bool ok = q.Query(sql) && q.StoreResult();
    EXPECT_TRUE(ok) << sql << "\n" << q.GetError();
    while (ok && q.FetchRow()) out.push_back(q.GetRow(0));
    return out;
}

// Writes the parts back with ", " between them, the form of the declaration strings in
// kFixedTables and kTypeTables; no parts give "".
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// Undoes Join: cuts at each comma and drops the blanks in front. It works on the declaration
// strings because no declared column type holds a comma.
std::vector<std::string> Split(const std::string& columns) {
    std::vector<std::string> out;
    std::stringstream in(columns);
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(part.substr(part.find_first_not_of(' ')));
    return out;
}

// A table's columns as the server's catalogue holds them, written the way they are declared.
std::vector<std::string> CatalogueColumns(void* h, const std::string& table) {
    // Maps each catalogue column back to its declared form: an integer defaulting to nextval
    // becomes "serial", character varying becomes varchar(n), any other type keeps its catalogue
    // name (as "double precision"), and a column of the primary key gets " primary key", so a
    // two-column key such as FilePagamenti's shows it on both. Ordering by ordinal_position lets
    // callers compare the column order too.
    return Rows(h,
                "select upper(c.column_name) || ' ' || case"
                " when c.data_type = 'integer' and c.column_default like 'nextval(%' then 'serial'"
                " when c.data_type = 'character varying'"
                "  then 'varchar(' || c.character_maximum_length || ')'"
                " else c.data_type end ||"
                " case when exists (select 1 from pg_index i join pg_attribute a"
                "  on a.attrelid = i.indrelid and a.attnum = any(i.indkey)"
                "  where i.indisprimary and i.indrelid = c.table_name::text::regclass"
                "  and a.attname = c.column_name) then ' primary key' else '' end"
                " from information_schema.columns c"
                " where c.table_schema = 'public' and c.table_name = '" +
                    Lower(table) + "' order by c.ordinal_position");
}

// Upgrades add their columns at the end of a table, so upgraded tables are compared as sorted
// sets, never in declaration order.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Already sorted by name and in lower case, so it can be compared with a Sorted list of Lowered
// names.
std::vector<std::string> PublicTables(void* h) {
    return Rows(h,
                "select table_name from information_schema.tables where table_schema = 'public' "
                "order by 1");
}

// The key is padded to three digits and wider keys keep all theirs: 7 gives "DOC_007", 1000 gives
// "DOC_1000". The buffer holds the prefix, the underscore and any long.
std::string TypeTable(const std::string& prefix, long rif) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s_%03ld", prefix.c_str(), rif);
    return buf;
}

// Asks for exactly one: an added overload of "if" would make the count 2 and fail this check.
bool HasIfFunction(void* h) {
    return Scalar(h,
                  "select count(*) from pg_proc where proname = 'if' and "
                  "pronamespace = 'public'::regnamespace") == "1";
}

// Everything a start could change: each table with its columns in order and all its rows, and
// the functions of the schema.
std::string Snapshot(void* h) {
    // Two snapshots are equal only when no table, column, row or function of the schema differs,
    // which is how the tests prove a failed or refused start changed nothing.
    std::string out;
    for (const std::string& t : PublicTables(h)) {
        out += t + ": " + Join(CatalogueColumns(h, t)) + "\n";
        // Each row is turned into its text form and sorted, so the order rows lie on disk does not
        // matter; an empty table gives "" through coalesce.
        out += Scalar(h, "select coalesce(string_agg(x::text, E'\\n' order by x::text), '') from " +
                             t + " x") +
               "\n";
    }
    // Functions are listed by full signature, so an overload with other arguments shows up as a
    // difference.
    out += "functions: " + Scalar(h,
                                  "select coalesce(string_agg(p.oid::regprocedure::text, ','"
                                  " order by 1), '') from pg_proc p"
                                  " where p.pronamespace = 'public'::regnamespace");
    return out;
}

// Uses the overload that takes a connection, so each test works on its own scratch database.
bool Init(void* h, RecordingPrompt& prompt) { return CDBConfig::InitializeDB(h, prompt); }

// A database at the current version, built by the start-up itself.
void MakeCurrent(void* h) {
    // A database with no tables is created from scratch, and creating one asks nothing, so a
    // question here means the start-up took it for an old version.
    RecordingPrompt prompt;
    ASSERT_TRUE(Init(h, prompt));
    ASSERT_TRUE(prompt.questions.empty());
}

// Adds a document type the way the new-type command does and returns its key.
long AddType(void* h, const std::string& label) {
    // The insert returns the new RIF, which InsertID reads; the serial key gives 1 and 2 to the
    // first two types in a fresh database, which the tests refer to as DOC_001 and RIF=2.
    CSqlVox q(h);
    EXPECT_TRUE(q.Query("insert into Documenti (DICITURA, TMOV, ARCHIVIO) values ('" + label +
                        "', false, 0) returning (RIF)"))
        << q.GetError();
    long rif = q.InsertID();
    EXPECT_GT(rif, 0);
    // Stores the four table names derived from the key and links the type to itself through
    // RIFLINK, as the new-type command does, before creating the tables.
    Exec(h, "update Documenti set RIFLINK=" + std::to_string(rif) + ",TABELLA='" +
                TypeTable("DOC", rif) + "',TABCNT='" + TypeTable("CNT", rif) + "',TABRIC='" +
                TypeTable("RIC", rif) + "',TABALL='" + TypeTable("ALL", rif) +
                "' where RIF=" + std::to_string(rif));
    // The tables are created only after Documenti names them, the order the upgrade tests rely on
    // when they look the tables up through Documenti.
    EXPECT_TRUE(CDBConfig::CreateDocTypeTables(rif, h));
    return rif;
}

// Turns a current database with two document types and some rows into the shape of version 70
// (attachments without TIPO, no function "if") or 69 (also the old fixed columns and the old
// payment columns of the documents tables).
void MakeOld(void* h, long version) {
    // The old shapes are made from a current database, so rows added first must survive the
    // reshaping and then the upgrade.
    MakeCurrent(h);
    Exec(h,
         "insert into Clienti (CLIENTE, VIA, CAP, LOCALITA) values ('Rossi SA', 'Via Lunga 3', "
         "'6900', 'Lugano')");
    Exec(h,
         "insert into Conti (CONTO, TITOLARE, IBAN) values ('Banca', 'Ditta', "
         "'CH9300762011623852957')");
    Exec(h, "insert into TipoPag (DICITURA, TERMINE) values ('30 giorni netto', 30)");
    // Two types, so each upgrade step must walk more than one set of tables; the failure cases
    // break the second type to fail after the first went through.
    for (long rif : {AddType(h, "Fattura"), AddType(h, "Nota")}) {
        Exec(h, "insert into " + TypeTable("CNT", rif) +
                    " (DATA, NKOB, OPERAZIONE, IMPORTO) values ('2024-05-02', 1, 'Pagamento', "
                    "12.5)");
        // Two attachments per type, written in the server's hex input form; after the upgrade they
        // are read back with encode(..., 'hex') to show their bytes are unchanged.
        Exec(h, "insert into " + TypeTable("ALL", rif) +
                    " (NKOB, ALLEGATO) values (1, '\\x25504446'), (2, '\\x00ff')");
    }
    // Dropped by full signature: neither old version had the function, and the upgrade must add
    // it.
    Exec(h, "drop function \"if\"(boolean, anyelement, anyelement)");
    // RAGIONE is not among the current columns of Cedole, so this row can only be inserted after
    // ShapeAsVersion69 has given the table its old columns.
    if (version == 69) {
        kobtest::ShapeAsVersion69(h);
        Exec(h,
             "insert into Cedole (CEDOLA, FORMATO, RAGIONE) values ('PVR arancione', 0, "
             "'Ditta')");
    } else {
        // Any version other than 69 is shaped as 70.
        kobtest::ShapeAsVersion70(h);
    }
}

// ---------------------------------------------------------------------------------------------
// Fresh database

TEST(InitializeDB, FreshDatabaseGetsTheFixedTablesVersionAndFunctionOnly) {
    // Each test gets a database of its own, so the schemas built here never meet those of other
    // tests.
    ScratchDatabase db;
    void* h = db.Handle();
    RecordingPrompt prompt;
    ASSERT_TRUE(Init(h, prompt));
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_TRUE(prompt.errors.empty());

    // The public tables must be exactly the fixed ones: a fresh start creates no document-type
    // tables.
    std::vector<std::string> expectedTables;
    for (const auto& [name, columns] : kFixedTables) expectedTables.push_back(Lower(name));
    EXPECT_EQ(PublicTables(h), Sorted(expectedTables));
    for (const auto& [name, columns] : kFixedTables) {
        EXPECT_EQ(Join(CatalogueColumns(h, name)), columns) << name;
        std::string count = Scalar(h, "select count(*) from " + name);
        // Indici alone gets a row, the one holding the version; every other fixed table starts
        // empty.
        EXPECT_EQ(count, name == "Indici" ? "1" : "0") << name;
    }
    EXPECT_EQ(Scalar(h, "select IDVER from Indici"), "71");

    // Only primary keys and the index by which a bill read is looked up, and no function but
    // "if", which the stock update calls unquoted.
    EXPECT_EQ(Scalar(h,
                     "select count(*) from pg_constraint c join pg_namespace n on n.oid = "
                     "c.connamespace where n.nspname = 'public' and c.contype <> 'p'"),
              "0");
    // Thirteen fixed tables have a primary key and Indici none, which with the pagamentiletti_bill
    // index makes 14 indexes, the size of kFixedTables.
    EXPECT_EQ(Scalar(h, "select count(*) from pg_indexes where schemaname = 'public'"),
              std::to_string(kFixedTables.size()));
    EXPECT_EQ(Scalar(h, "select indexdef from pg_indexes where indexname = 'pagamentiletti_bill'"),
              "CREATE INDEX pagamentiletti_bill ON public.pagamentiletti USING btree (pagcnt, "
              "pagrif)");
    EXPECT_EQ(Scalar(h,
                     "select string_agg(proname, ',') from pg_proc where pronamespace = "
                     "'public'::regnamespace"),
              "if");
    // Called unquoted and quoted; with anyelement the result takes its arguments' type, so the
    // second call casts 'a' to text for 'b' to be read as text too.
    EXPECT_EQ(Scalar(h, "select if(2 > 1, 7, 9)"), "7");
    EXPECT_EQ(Scalar(h, "select \"if\"(false, 'a'::text, 'b')"), "b");

    // A second start finds the current version and changes nothing.
    std::string before = Snapshot(h);
    // The same prompt is reused: its questions must still be empty after a second start on the
    // current version.
    ASSERT_TRUE(Init(h, prompt));
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(Snapshot(h), before);
}

// m_pSQL is the process connection that the one-argument overload uses. It is cleared before any
// assertion, so it never points to the scratch database after that database goes out of scope.
TEST(InitializeDB, WorksOnTheProcessConnection) {
    ScratchDatabase db;
    m_pSQL = db.Handle();
    RecordingPrompt prompt;
    bool ok = CDBConfig::InitializeDB(prompt);
    m_pSQL = nullptr;
    ASSERT_TRUE(ok);
    EXPECT_EQ(Scalar(db.Handle(), "select IDVER from Indici"), "71");
    // With m_pSQL null the start fails at once instead of working on no connection.
    EXPECT_FALSE(CDBConfig::InitializeDB(prompt));  // no connection
}

// Without Indici the database counts as fresh, so the start tries to create every fixed table and
// stops at the Filtri already there; the equal snapshot shows the tables created before the clash
// were removed again too.
TEST(InitializeDB, FailedFreshCreationLeavesNothingBehind) {
    ScratchDatabase db;
    void* h = db.Handle();
    // A table of the schema is in the way; Indici is missing, so the database counts as fresh.
    Exec(h, "create table Filtri (RIF integer, NOME text)");
    Exec(h, "insert into Filtri values (1, 'mio')");
    std::string before = Snapshot(h);
    RecordingPrompt prompt;
    EXPECT_FALSE(Init(h, prompt));
    EXPECT_EQ(Snapshot(h), before);
}

// An Indici without IDVER, or one the connection may not read, must fail the start; taken for a
// fresh database, it would lead to creating tables over the existing schema.
TEST(InitializeDB, UnreadableVersionIsAFailureNotAFreshDatabase) {
    ScratchDatabase db;
    void* h = db.Handle();
    // Roles belong to the whole server rather than to one database, so the name is made from the
    // scratch database's name, so that no two tests share it.
    std::string role = db.Name() + "_reader";
    Exec(h, "create role " + role + " nologin");
    // The role may create in the schema, so when the start fails as this role, it fails on reading
    // Indici and not for lack of the right to create.
    Exec(h, "grant create, usage on schema public to " + role);

    Exec(h, "create table Indici (VERSIONE integer)");  // no IDVER column
    Exec(h, "insert into Indici values (71)");
    std::string before = Snapshot(h);
    RecordingPrompt prompt;
    EXPECT_FALSE(Init(h, prompt));
    EXPECT_EQ(Snapshot(h), before);

    // Indici exists with its version but may not be read.
    Exec(h, "drop table Indici");
    Exec(h, "create table Indici (IDVER integer)");
    Exec(h, "insert into Indici values (71)");
    before = Snapshot(h);
    // The new Indici belongs to the test's own user, so under this role reading it is denied.
    Exec(h, "set role " + role);
    bool ok = Init(h, prompt);
    // The role is reset before any assertion, so the Exec calls below run as the owner again.
    Exec(h, "reset role");
    EXPECT_FALSE(ok);
    EXPECT_EQ(Snapshot(h), before);
    EXPECT_TRUE(prompt.questions.empty());

    // The role outlives the scratch database, so its rights are revoked and the role dropped
    // before the test ends.
    Exec(h, "revoke all on schema public from " + role);
    Exec(h, "drop role " + role);
}

TEST(InitializeDB, UnknownVersionsAreRefusedWithoutQuestion) {
    // 68 lies below the oldest version the start can upgrade and 72 above the current one; 0 and
    // NULL are no version at all. Each is refused without a question and leaves everything as it
    // was.
    for (const char* version : {"68", "72", "0", "NULL"}) {
        ScratchDatabase db;
        void* h = db.Handle();
        MakeCurrent(h);
        Exec(h, std::string("update Indici set IDVER=") + version);
        std::string before = Snapshot(h);
        RecordingPrompt prompt;
        EXPECT_FALSE(Init(h, prompt)) << version;
        EXPECT_TRUE(prompt.questions.empty()) << version;
        EXPECT_EQ(Snapshot(h), before) << version;
    }
}

// An Indici with no rows is taken as current: the start adds only the two file tables and the
// function, creates none of the other fixed tables and writes no version row.
TEST(InitializeDB, IndiciWithoutRowsCountsAsCurrent) {
    ScratchDatabase db;
    void* h = db.Handle();
    ASSERT_TRUE(CDBConfig::CreateDBInd("Indici", h));
    RecordingPrompt prompt;
    EXPECT_TRUE(Init(h, prompt));
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(Scalar(h, "select count(*) from Indici"), "0");
    EXPECT_EQ(PublicTables(h),
              (std::vector<std::string>{"filepagamenti", "indici", "pagamentiletti"}));
    EXPECT_TRUE(HasIfFunction(h));
}

// A current database lacking the function or the two file tables gets them back without a
// question, the tables with their columns and index.
TEST(InitializeDB, CurrentDatabaseWithoutFunctionOrFileTableGetsThem) {
    ScratchDatabase db;
    void* h = db.Handle();
    MakeCurrent(h);
    Exec(h, "drop function \"if\"(boolean, anyelement, anyelement)");
    Exec(h, "drop table FilePagamenti");
    Exec(h, "drop table PagamentiLetti");
    RecordingPrompt prompt;
    EXPECT_TRUE(Init(h, prompt));
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_TRUE(HasIfFunction(h));
    EXPECT_EQ(Join(CatalogueColumns(h, "FilePagamenti")), kFixedTables.at("FilePagamenti"));
    EXPECT_EQ(Join(CatalogueColumns(h, "PagamentiLetti")), kFixedTables.at("PagamentiLetti"));
    EXPECT_EQ(Scalar(h, "select count(*) from pg_indexes where indexname = 'pagamentiletti_bill'"),
              "1");
    // A file number of a day is taken once only.
    Exec(h, "insert into FilePagamenti (GIORNO, NUMERO) values ('2024-03-05', 3)");
    // Query is checked directly: the second insert must fail, since GIORNO and NUMERO together
    // form the primary key.
    CSqlVox twice(h);
    EXPECT_FALSE(
        twice.Query("insert into FilePagamenti (GIORNO, NUMERO) values ('2024-03-05', 3)"));
}

// A database of the current version started under a role that may not create tables: without
// the table of the bills kept with documents (a copy restored from before it), with that table
// closed to the role, or with one right its statements need taken away. The start goes on, and
// says which table and why, once.
TEST(InitializeDB, ATableOfBillsReadThatCannotBeMadeOrUsedIsToldAndTheStartGoesOn) {
    ScratchDatabase db;
    void* h = db.Handle();
    MakeCurrent(h);
    const std::string role = db.Name() + "_clerk";
    Exec(h, "create role " + role + " nologin");
    // The role may read and change every table of the schema but cannot create any, so it can
    // start the program yet never create PagamentiLetti.
    Exec(h, "grant select, insert, update, delete on all tables in schema public to " + role);
    const struct {
        const char* what;
        const char* change;  // run as the owner
        const char* told;    // how the notice begins
        const char* reason;  // the server's words in it
    } cases[] = {
        {"no delete", "revoke delete on PagamentiLetti from ",
         "La tabella PagamentiLetti delle cedole lette non si può usare: ",
         "mancano i permessi per cancellarvi righe"},
        {"closed", "revoke all on PagamentiLetti from ",
         "La tabella PagamentiLetti delle cedole lette non si può usare: ",
         "permission denied for table pagamentiletti"},
        {"missing", "drop table PagamentiLetti --",
         "Manca la tabella PagamentiLetti delle cedole lette e non è stato possibile crearla: ",
         "permission denied for schema public"},
    };
    // The cases build on each other: delete is still revoked when all rights are taken away, and
    // the table closed to the role is then dropped; their order matters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The role name is appended to each change; in the last case the trailing "--" makes it a
        // comment, so the same line serves all three.
        Exec(h, c.change + role);
        Exec(h, "set role " + role);
        RecordingPrompt prompt;
        // The start runs as the role and the role is reset right after, before the checks, so the
        // next case's change runs as the owner.
        const bool started = Init(h, prompt);
        Exec(h, "reset role");
        EXPECT_TRUE(started);
        EXPECT_TRUE(prompt.errors.empty());
        ASSERT_EQ(prompt.notices.size(), 1u);
        // rfind with position 0 tests only the beginning of the notice; the server's reason is
        // searched for anywhere after it.
        EXPECT_EQ(prompt.notices[0].rfind(c.told, 0), 0u) << prompt.notices[0];
        EXPECT_NE(prompt.notices[0].find(c.reason), std::string::npos) << prompt.notices[0];
    }
    // The rights granted to the role must go before the role itself can be dropped.
    Exec(h, "drop owned by " + role);
    Exec(h, "drop role " + role);
}

// ---------------------------------------------------------------------------------------------
// Upgrades

// The upgraded schema has the columns of a fresh one (added columns come last, so only the set
// is compared), keeps every row, and has the function "if".
void ExpectCurrentShape(void* h) {
    // The fixed tables must hold the current columns, in whatever order the upgrade added them.
    std::vector<std::string> expectedTables;
    for (const auto& [name, columns] : kFixedTables) {
        expectedTables.push_back(Lower(name));
        EXPECT_EQ(Sorted(CatalogueColumns(h, name)), Sorted(Split(columns))) << name;
    }
    // The type tables expected are derived from each key in Documenti, not from the names stored
    // there, so a table left under an old name would fail the list check below.
    for (const std::string& rif : Rows(h, "select RIF from Documenti")) {
        for (const char* prefix : kTypePrefixes) {
            std::string table = TypeTable(prefix, std::stol(rif));
            expectedTables.push_back(Lower(table));
            EXPECT_EQ(Sorted(CatalogueColumns(h, table)), Sorted(Split(kTypeTables.at(prefix))))
                << table;
        }
    }
    EXPECT_EQ(PublicTables(h), Sorted(expectedTables));
    // The row count and the version are checked together: exactly one row, and it holds 71.
    EXPECT_EQ(Scalar(h, "select count(*) || ':' || min(IDVER) from Indici"), "1:71");
    EXPECT_TRUE(HasIfFunction(h));
}

TEST(InitializeDB, Version70AsksOnceAndAddsTheAttachmentKind) {
    ScratchDatabase db;
    void* h = db.Handle();
    MakeOld(h, 70);
    // Counted before the start, to show the upgrade keeps every document.
    std::string documents = Scalar(h, "select count(*) from DOC_001");
    RecordingPrompt prompt;
    ASSERT_TRUE(Init(h, prompt));
    EXPECT_EQ(prompt.questions, std::vector<std::string>{kQuestion});
    EXPECT_TRUE(prompt.errors.empty());
    ExpectCurrentShape(h);
    // Each old attachment gets TIPO 0 while its key and bytes stay as they were, in RIF order.
    for (const char* all : {"ALL_001", "ALL_002"}) {
        EXPECT_EQ(Scalar(h, std::string("select string_agg(NKOB || ':' || coalesce(TIPO::text, "
                                        "'null') || ':' || encode(ALLEGATO, 'hex'), ',' order "
                                        "by RIF) from ") +
                                all),
                  "1:0:25504446,2:0:00ff")
            << all;
    }
    EXPECT_EQ(Scalar(h, "select count(*) from DOC_001"), documents);

    // Started again: current, no question.
    RecordingPrompt again;
    // The version written by the upgrade is read at the next start, which then finds nothing to
    // ask.
    EXPECT_TRUE(Init(h, again));
    EXPECT_TRUE(again.questions.empty());
}

// One row of a version-69 documents table: the old PVRCONTO, PVR and IBAN values to insert, and
// the PAGMOD, PAGCNT and PAGRIF the upgrade must give it.
struct PaymentCase {
    const char* name;
    // nullptr inserts SQL NULL through SqlValue, unlike "", which inserts an empty text.
    const char* pvrconto;  // nullptr: NULL
    const char* pvr;
    const char* iban;
    // The expected fields are compared with the text of a coalesce, which turns NULL into "null".
    const char* pagmod;  // expected; "null" for NULL
    const char* pagcnt;
    const char* pagrif;
};

const char* const kIban = "CH9300762011623852957";
const char* const kRef = "210000000003139471430009017";

// Read from the expectations: a 9-character account with a reference of at least 3 characters
// gives mode 0, even with an IBAN beside it; a 21-character IBAN with no reference gives mode 1;
// anything else gets no mode. PAGCNT takes the account when there is one and otherwise the IBAN,
// and a row with nothing at all keeps NULLs.
const PaymentCase kPayments[] = {
    // An IBAN of 21 characters and no reference: IBAN payment.
    {"iban", "", "", kIban, "1", kIban, ""},
    {"iban, null reference", nullptr, nullptr, kIban, "1", kIban, ""},
    // A 9-character PVR account and a reference of 3 or more: PVR payment.
    {"pvr", "010001628", kRef, "", "0", "010001628", kRef},
    {"pvr and iban", "010001628", "123", kIban, "0", "010001628", "123"},
    // Neither pattern: the data move over without a mode.
    {"foreign iban", "", "", "DE89370400440532013000", "null", "DE89370400440532013000", ""},
    {"formatted account", "01-162-8", "12345", nullptr, "null", "01-162-8", "12345"},
    {"short reference", "010001628", "12", "", "null", "010001628", "12"},
    {"reference, no account", "", "12", kIban, "null", kIban, "12"},
    {"nothing", nullptr, nullptr, nullptr, "null", "null", "null"},
    {"all empty", "", "", "", "null", "null", "null"},
};

// Values are put between quotes as written, so none of the test values may hold a quote.
std::string SqlValue(const char* v) { return v ? std::string("'") + v + "'" : "NULL"; }

TEST(InitializeDB, Version69MovesPaymentDataAndReachesTheCurrentShape) {
    ScratchDatabase db;
    void* h = db.Handle();
    MakeOld(h, 69);
    // Every payment case goes into both documents tables; the fixed TOTALE shows that the rest of
    // each row is kept.
    for (const char* doc : {"DOC_001", "DOC_002"})
        for (const PaymentCase& c : kPayments)
            Exec(h, std::string("insert into ") + doc +
                        " (CLIENTE, TOTALE, PVRCONTO, PVR, IBAN) values ('" + c.name +
                        "', 100.05, " + SqlValue(c.pvrconto) + ", " + SqlValue(c.pvr) + ", " +
                        SqlValue(c.iban) + ")");

    RecordingPrompt prompt;
    ASSERT_TRUE(Init(h, prompt));
    EXPECT_EQ(prompt.questions, std::vector<std::string>{kQuestion});
    EXPECT_TRUE(prompt.errors.empty());
    ExpectCurrentShape(h);

    for (const char* doc : {"DOC_001", "DOC_002"}) {
        for (const PaymentCase& c : kPayments) {
            EXPECT_EQ(Scalar(h, std::string("select coalesce(PAGMOD::text, 'null') || '|' || "
                                            "coalesce(PAGCNT, 'null') || '|' || coalesce(PAGRIF, "
                                            "'null') || '|' || TOTALE from ") +
                                    doc + " where CLIENTE = '" + c.name + "'"),
                      std::string(c.pagmod) + "|" + c.pagcnt + "|" + c.pagrif + "|100.05")
                << doc << ": " << c.name;
        }
        // NAZIONE is added empty to every row: the count must equal the 10 cases of kPayments.
        EXPECT_EQ(Scalar(h, std::string("select count(*) from ") + doc + " where NAZIONE is null"),
                  std::to_string(std::size(kPayments)));
    }
    // The attachments of the second type, not only those of the first, get TIPO 0.
    EXPECT_EQ(Scalar(h, "select count(*) from ALL_002 where TIPO = 0"), "2");
    // Clienti gains NAZIONE as NULL and keeps its data.
    EXPECT_EQ(Scalar(h,
                     "select CLIENTE || '|' || LOCALITA || '|' || coalesce(NAZIONE::text, "
                     "'null') from Clienti"),
              "Rossi SA|Lugano|null");
    // ExpectCurrentShape has already shown that the columns of Cedole are the current ones, so
    // RAGIONE is gone; its other data stay.
    EXPECT_EQ(Scalar(h, "select CEDOLA || '|' || FORMATO from Cedole"), "PVR arancione|0");
    EXPECT_EQ(Scalar(h, "select OPERAZIONE || '|' || IMPORTO from CNT_002"), "Pagamento|12.5");
}

// A "no" fails the start for both old versions, after the question was asked once, and leaves
// every table, row and function unchanged.
TEST(InitializeDB, QuestionAnsweredNoChangesNothing) {
    for (long version : {69L, 70L}) {
        ScratchDatabase db;
        void* h = db.Handle();
        MakeOld(h, version);
        std::string before = Snapshot(h);
        RecordingPrompt prompt(false);
        EXPECT_FALSE(Init(h, prompt)) << version;
        EXPECT_EQ(prompt.questions, std::vector<std::string>{kQuestion});
        EXPECT_TRUE(prompt.errors.empty());
        EXPECT_EQ(Snapshot(h), before) << version;
    }
}

struct FailureCase {
    long version;
    const char* breakage;  // run on the old database before the start
    // Matched as the beginning of the one error shown; an empty text means the failure must show
    // no error.
    const char* message;   // what the user is shown (a prefix); empty: nothing
};

// Where a statement fails, the expected error is a number and that statement; where a name in
// Documenti is no table name of its type, the general database error is shown, before any SQL with
// that name is run.
const FailureCase kFailures[] = {
    // A documents table named in Documenti that does not exist.
    {69, "update Documenti set TABELLA='DOC_009' where RIF=2",
     "1: \nalter table DOC_009 add column NAZIONE smallint, add column PAGMOD smallint, add "
     "column PAGCNT varchar(40), add column PAGRIF varchar(40)"},
    // The second walk fails after the whole first step succeeded.
    {69, "update Documenti set TABALL='ALL_009' where RIF=2",
     "1: \nalter table ALL_009 add column TIPO smallint"},
    {70, "update Documenti set TABALL='ALL_009' where RIF=2",
     "1: \nalter table ALL_009 add column TIPO smallint"},
    // A later statement of the walk fails, after statements on the same table succeeded.
    {69, "alter table DOC_002 drop column IBAN", "2: \nupdate DOC_002 set PAGMOD=1"},
    // A fixed table already altered by hand: no message of its own.
    {69, "alter table Conti add column BANCA varchar(50)", ""},
    // Names that are no table names of the type are never put into SQL.
    {70, "update Documenti set TABALL='Clienti' where RIF=2", kDatabaseError},
    {69, "update Documenti set TABELLA='DOC_001;drop table X' where RIF=2", kDatabaseError},
    {69, "update Documenti set TABELLA=NULL where RIF=2", kDatabaseError},
    {70, "update Documenti set TABALL='CNT_002' where RIF=2", kDatabaseError},
};

// Whatever failed and wherever, the snapshot must equal the one taken before and the version must
// stay the old one, so the whole upgrade is undone together.
TEST(InitializeDB, FailedUpgradeLeavesTheDatabaseExactlyAsBefore) {
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.breakage);
        ScratchDatabase db;
        void* h = db.Handle();
        MakeOld(h, c.version);
        // In version 69 this row gives the payment move some work that must be undone as well.
        if (c.version == 69)
            Exec(h, "insert into DOC_001 (CLIENTE, PVRCONTO, PVR, IBAN) values ('x', '', '', '" +
                        std::string(kIban) + "')");
        Exec(h, c.breakage);
        std::string before = Snapshot(h);

        RecordingPrompt prompt;
        EXPECT_FALSE(Init(h, prompt));
        EXPECT_EQ(prompt.questions, std::vector<std::string>{kQuestion});
        // An empty message is tested by its first character.
        if (*c.message) {
            ASSERT_EQ(prompt.errors.size(), 1u);
            EXPECT_EQ(prompt.errors[0].substr(0, std::string(c.message).size()), c.message);
        } else {
            EXPECT_TRUE(prompt.errors.empty());
        }
        EXPECT_EQ(Snapshot(h), before);
        EXPECT_EQ(Scalar(h, "select IDVER from Indici"), std::to_string(c.version));
    }
}

// A failed upgrade keeps version 69, so the next start asks again; once the missing table is
// mended, the upgrade succeeds.
TEST(InitializeDB, FailedUpgradeIsTriedAgainAtTheNextStart) {
    ScratchDatabase db;
    void* h = db.Handle();
    MakeOld(h, 69);
    Exec(h, "update Documenti set TABALL='ALL_009' where RIF=2");
    RecordingPrompt first;
    ASSERT_FALSE(Init(h, first));

    // The missing table is mended (in its old shape); the next start upgrades everything.
    Exec(h, "create table ALL_009 (RIF serial primary key, NKOB integer, ALLEGATO bytea)");
    // The mended table has its old shape without TIPO; the row put into it must come out with TIPO
    // 0.
    Exec(h, "insert into ALL_009 (NKOB) values (4)");
    RecordingPrompt second;
    ASSERT_TRUE(Init(h, second));
    EXPECT_EQ(second.questions.size(), 1u);
    EXPECT_TRUE(second.errors.empty());
    EXPECT_EQ(Scalar(h, "select IDVER from Indici"), "71");
    EXPECT_EQ(Scalar(h, "select count(*) from ALL_009 where TIPO = 0"), "1");
    EXPECT_EQ(Sorted(CatalogueColumns(h, "DOC_002")), Sorted(Split(kTypeTables.at("DOC"))));
    EXPECT_TRUE(HasIfFunction(h));
}

// ---------------------------------------------------------------------------------------------
// Creators and document-type tables

TEST(Creators, ExistingTableGivesFalseAndKeepsItsRows) {
    ScratchDatabase db;
    void* h = db.Handle();
    MakeCurrent(h);
    Exec(h, "insert into Clienti (CLIENTE) values ('Bianchi')");
    // A creator gives false when its table exists and keeps its rows; Indici keeps its version row
    // too.
    EXPECT_FALSE(CDBConfig::CreateDBCli("Clienti", h));
    EXPECT_FALSE(CDBConfig::CreateDBInd("Indici", h));
    EXPECT_EQ(Scalar(h, "select CLIENTE from Clienti"), "Bianchi");
    EXPECT_EQ(Scalar(h, "select IDVER from Indici"), "71");
    // A name that is no plain identifier never reaches the server.
    EXPECT_FALSE(CDBConfig::CreateDBCli("X (A int); drop table Clienti; create table Y", h));
    EXPECT_FALSE(CDBConfig::CreateDBCli("", h));
    EXPECT_EQ(Scalar(h, "select count(*) from Clienti"), "1");
    // Under another name a creator makes the same table.
    ASSERT_TRUE(CDBConfig::CreateDBFil("FiltriCopia", h));
    EXPECT_EQ(Join(CatalogueColumns(h, "FiltriCopia")), kFixedTables.at("Filtri"));
}

TEST(DocTypeTables, NamesFromTheTypeKey) {
    struct Case {
        CDBConfig::DocTable kind;
        long rif;
        const char* name;
    } cases[] = {
        {CDBConfig::DOC_TABLE, 1, "DOC_001"},   {CDBConfig::DOC_TABLE, 42, "DOC_042"},
        {CDBConfig::DOC_TABLE, 999, "DOC_999"}, {CDBConfig::DOC_TABLE, 1000, "DOC_1000"},
        {CDBConfig::CNT_TABLE, 7, "CNT_007"},   {CDBConfig::RIC_TABLE, 7, "RIC_007"},
        {CDBConfig::ALL_TABLE, 7, "ALL_007"},   {CDBConfig::ALL_TABLE, 123456, "ALL_123456"},
        {CDBConfig::DOC_TABLE, 0, ""},          {CDBConfig::DOC_TABLE, -5, ""},
    };
    // The key is padded to three digits and wider keys keep all theirs; a key of 0 or below gives
    // an empty name.
    for (const Case& c : cases)
        EXPECT_EQ(std::string(CDBConfig::DocTableName(c.kind, c.rif).utf8_str()), c.name) << c.rif;
}

TEST(DocTypeTables, NameCheck) {
    struct Case {
        CDBConfig::DocTable kind;
        const char* name;
        bool valid;
    } cases[] = {
        {CDBConfig::DOC_TABLE, "DOC_007", true},
        {CDBConfig::DOC_TABLE, "doc_007", true},
        {CDBConfig::DOC_TABLE, "Doc_1234", true},
        {CDBConfig::CNT_TABLE, "CNT_001", true},
        {CDBConfig::RIC_TABLE, "ric_010", true},
        {CDBConfig::ALL_TABLE, "ALL_999", true},
        {CDBConfig::DOC_TABLE, "CNT_007", false},  // prefix of another column
        {CDBConfig::ALL_TABLE, "DOC_007", false},
        {CDBConfig::DOC_TABLE, "DOC_07", false},
        {CDBConfig::DOC_TABLE, "DOC007", false},
        {CDBConfig::DOC_TABLE, "DOC_", false},
        {CDBConfig::DOC_TABLE, "", false},
        {CDBConfig::DOC_TABLE, " DOC_007", false},
        {CDBConfig::DOC_TABLE, "DOC_007 ", false},
        {CDBConfig::DOC_TABLE, "DOC_007\n", false},
        {CDBConfig::DOC_TABLE, "DOC_00A", false},
        {CDBConfig::DOC_TABLE, "DOC_007;drop table Clienti", false},
        {CDBConfig::DOC_TABLE, "\"DOC_007\"", false},
        {CDBConfig::DOC_TABLE, "DOC_\xd9\xa0\xd9\xa1\xd9\xa2", false},  // Arabic-Indic digits
    };
    // A valid name has the kind's own prefix in any case, an underscore and at least three ASCII
    // digits, with nothing before or after; the other kinds' prefixes, quotes, blanks and digits
    // of other scripts are refused.
    for (const Case& c : cases)
        EXPECT_EQ(CDBConfig::IsDocTableName(c.kind, wxString::FromUTF8(c.name)), c.valid) << c.name;
}

TEST(DocTypeTables, FourTablesWithTheirColumns) {
    ScratchDatabase db;
    void* h = db.Handle();
    ASSERT_TRUE(CDBConfig::CreateDocTypeTables(7, h));
    for (const char* prefix : kTypePrefixes)
        EXPECT_EQ(Join(CatalogueColumns(h, TypeTable(prefix, 7))), kTypeTables.at(prefix))
            << prefix;
    EXPECT_EQ(PublicTables(h),
              (std::vector<std::string>{"all_007", "cnt_007", "doc_007", "ric_007"}));

    // The single creators make the same tables, and refuse names of another kind.
    ASSERT_TRUE(CDBConfig::CreateDBArcDoc("DOC_1000", h));
    EXPECT_EQ(Join(CatalogueColumns(h, "DOC_1000")), kTypeTables.at("DOC"));
    EXPECT_FALSE(CDBConfig::CreateDBArcDoc("CNT_1000", h));
    EXPECT_FALSE(CDBConfig::CreateDBArcAll("Allegati", h));
    EXPECT_FALSE(CDBConfig::CreateDocTypeTables(0, h));
    // Five tables: the four of type 7 and DOC_1000; the refused calls created none.
    EXPECT_EQ(PublicTables(h).size(), 5u);
}

TEST(DocTypeTables, ExistingTablesGiveFalseAndNothingIsHalfMade) {
    ScratchDatabase db;
    void* h = db.Handle();
    ASSERT_TRUE(CDBConfig::CreateDocTypeTables(7, h));
    Exec(h, "insert into CNT_007 (NKOB, IMPORTO) values (3, 50)");
    EXPECT_FALSE(CDBConfig::CreateDocTypeTables(7, h));
    EXPECT_EQ(Scalar(h, "select NKOB || ':' || IMPORTO from CNT_007"), "3:50");

    // One table of type 8 is left over: the others are not created either.
    ASSERT_TRUE(CDBConfig::CreateDBArcRic("RIC_008", h));
    Exec(h, "insert into RIC_008 (NKOB, NUMERO) values (1, 2)");
    std::string before = Snapshot(h);
    EXPECT_FALSE(CDBConfig::CreateDocTypeTables(8, h));
    EXPECT_EQ(Snapshot(h), before);
}

// CreateDocTypeTables opens no transaction of its own: rolling back the caller's removes its
// tables, and committing it keeps them alongside the caller's own work.
TEST(DocTypeTables, RunInsideTheCallersTransaction) {
    ScratchDatabase db;
    void* h = db.Handle();
    {
        CSqlTransaction tr(h);
        ASSERT_TRUE(tr.Begin());
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(12, h));
        tr.Rollback();
    }
    EXPECT_TRUE(PublicTables(h).empty());
    {
        CSqlTransaction tr(h);
        ASSERT_TRUE(tr.Begin());
        Exec(h, "create table Marker (X integer)");
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(12, h));
        ASSERT_TRUE(tr.Commit());
    }
    EXPECT_EQ(PublicTables(h),
              (std::vector<std::string>{"all_012", "cnt_012", "doc_012", "marker", "ric_012"}));
    // A failure inside the caller's transaction makes the whole transaction fail.
    {
        CSqlTransaction tr(h);
        ASSERT_TRUE(tr.Begin());
        Exec(h, "create table Marker2 (X integer)");
        // Type 12 exists already, so the creation fails; the caller's transaction then cannot
        // commit, and Marker2 is lost with it.
        EXPECT_FALSE(CDBConfig::CreateDocTypeTables(12, h));
        EXPECT_FALSE(tr.Commit());
    }
    // Five tables: the four of type 12 and Marker from the committed transaction.
    EXPECT_EQ(PublicTables(h).size(), 5u);
}

}  // namespace
