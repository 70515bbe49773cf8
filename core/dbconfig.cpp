#include "dbconfig.h"

#include <string>
#include <vector>

#include "dbtext.h"

namespace {

const char* const kQuestion =
    "Rilevata una versione non aggiornata dei vostri database! Procedere all'aggiornamento?";
const char* const kDatabaseError = "Impossibile eseguire l'operazione sul database!";

// SQLSTATE undefined_table: the only failure of the version read that means a fresh database.
const char* const kUndefinedTable = "42P01";

const char* const kIfFunction =
    "CREATE OR REPLACE FUNCTION \"if\"(boolean, anyelement, anyelement) RETURNS anyelement "
    "AS 'SELECT CASE WHEN $1 THEN $2 ELSE $3 END;' LANGUAGE 'sql';";

// While a FailureReason lives on this thread, the server's words for the last statement of the
// schema set-up that failed are kept in it, whichever step ran the statement, so that the start
// can say why it could not set the database up.
class FailureReason {
public:
    FailureReason() : m_outer(t_current) { t_current = this; }
    ~FailureReason() { t_current = m_outer; }
    FailureReason(const FailureReason&) = delete;
    FailureReason& operator=(const FailureReason&) = delete;

    static void Note(const std::string& error) {
        if (t_current && !error.empty()) t_current->m_text = error;
    }
    wxString Text() const { return wxString::FromUTF8(m_text).Trim(); }

private:
    std::string m_text;
    FailureReason* m_outer;
    static thread_local FailureReason* t_current;
};

thread_local FailureReason* FailureReason::t_current = nullptr;

bool Run(void* handle, const std::string& sql) {
    CSqlVox q(handle);
    if (q.Query(sql)) return true;
    FailureReason::Note(q.GetError());
    return false;
}

// A plain unquoted identifier: the only kind of name a creator puts into its statement.
bool IsPlainIdentifier(const wxString& name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.length(); ++i) {
        wxUniChar c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

bool CreateTable(void* handle, const wxString& table, const char* columns) {
    if (!IsPlainIdentifier(table)) return false;
    return Run(handle, "create table " + Utf8(table) + " ( " + columns + " )");
}

const char* Prefix(CDBConfig::DocTable kind) {
    switch (kind) {
        case CDBConfig::DOC_TABLE:
            return "DOC";
        case CDBConfig::CNT_TABLE:
            return "CNT";
        case CDBConfig::RIC_TABLE:
            return "RIC";
        case CDBConfig::ALL_TABLE:
            return "ALL";
    }
    return "";
}

std::string Fill(const char* tmpl, const std::string& table) {
    std::string s(tmpl);
    for (size_t at = s.find("%s"); at != std::string::npos; at = s.find("%s", at + table.size()))
        s.replace(at, 2, table);
    return s;
}

// Runs the statements on one table of every document type, the table taken from `column` of
// Documenti. On failure sets message to what the user is shown (empty for none) and returns false.
bool WalkDocTypes(void* handle, const char* column, CDBConfig::DocTable kind,
                  const std::vector<const char*>& statements, wxString& message) {
    CSqlVox types(handle);
    if (!types.Query(std::string("select RIF,") + column + " from Documenti order by RIF") ||
        !types.StoreResult()) {
        FailureReason::Note(types.GetError());
        return false;
    }
    while (types.FetchRow()) {
        wxString name = wxString::FromUTF8(types.GetRow(1));
        if (!CDBConfig::IsDocTableName(kind, name)) {
            message = wxString::FromUTF8(kDatabaseError);
            return false;
        }
        for (size_t i = 0; i < statements.size(); ++i) {
            std::string sql = Fill(statements[i], Utf8(name));
            if (!Run(handle, sql)) {
                message = wxString::Format(wxT("%d: \n"), static_cast<int>(i + 1)) +
                          wxString::FromUTF8(sql);
                return false;
            }
        }
    }
    return true;
}

bool Upgrade69To70(void* handle, wxString& message) {
    const char* const fixed[] = {
        "alter table Clienti add column NAZIONE smallint, add column PAGMOD smallint, add column "
        "QRIBAN varchar(27)",
        "alter table Documenti add column RIFCNT integer, add column CODIFICA varchar(20), add "
        "column RIFTIP smallint, add column RIFGEN boolean",
        "alter table Conti add column VIA varchar(30), add column LOCALITA varchar(40), add column "
        "BANCA varchar(50), add column BANCALOC varchar(40)",
        "alter table Cedole add column TIPO smallint,add column IMP boolean,add column FT_TT "
        "varchar(50),add column FT_RE varchar(50),add column FT_RC varchar(50),add column FT_GE "
        "varchar(50),add column FT_GC varchar(50),add column FT_PV varchar(50),add column QR_L_O "
        "smallint,add column QR_L_V smallint,drop column RAGIONE,drop column VIA,drop column "
        "LOCALITA,drop column CC_NOME,drop column PVR,drop column IST_NOME,drop column "
        "IST_LOCALITA",
    };
    for (const char* sql : fixed)
        if (!Run(handle, sql)) return false;

    // The old PVR and IBAN columns become payment mode, account and reference. A document that
    // fits neither pattern keeps its data in PAGCNT and PAGRIF with no mode (the account that
    // goes with its reference: the PVR account when it has a reference, else the IBAN), so no
    // account or reference is lost with the dropped columns.
    return WalkDocTypes(
        handle, "TABELLA", CDBConfig::DOC_TABLE,
        {
            "alter table %s add column NAZIONE smallint, add column PAGMOD smallint, add column "
            "PAGCNT varchar(40), add column PAGRIF varchar(40)",
            "update %s set PAGMOD=1,PAGCNT=IBAN,PAGRIF='' where CHAR_LENGTH(COALESCE(PVR,'')) = 0 "
            "and CHAR_LENGTH(IBAN) = 21",
            "update %s set PAGMOD=0,PAGCNT=PVRCONTO,PAGRIF=PVR where CHAR_LENGTH(PVRCONTO) = 9 and "
            "CHAR_LENGTH(PVR) > 2",
            "update %s set PAGCNT=CASE WHEN COALESCE(PVR,'')='' THEN "
            "COALESCE(NULLIF(IBAN,''),PVRCONTO) ELSE COALESCE(NULLIF(PVRCONTO,''),IBAN) END,"
            "PAGRIF=PVR where PAGMOD is null and (COALESCE(PVRCONTO,'')<>'' or "
            "COALESCE(PVR,'')<>'' "
            "or COALESCE(IBAN,'')<>'')",
            "alter table %s drop column PVRCONTO, drop column PVR, drop column IBAN",
        },
        message);
}

bool Upgrade70To71(void* handle, wxString& message) {
    return WalkDocTypes(handle, "TABALL", CDBConfig::ALL_TABLE,
                        {"alter table %s add column TIPO smallint", "update %s set TIPO='0'"},
                        message);
}

// Upgrades a schema of version 69 or 70 and stores the current version, all in one transaction.
// A failure rolls everything back first and then shows its message, so no lock is held while the
// user reads it.
bool Upgrade(void* handle, long version, CDBConfigPrompt& prompt) {
    CSqlTransaction tr(handle);
    if (!tr.Begin()) {
        FailureReason::Note(tr.GetError());
        return false;
    }
    wxString message;
    bool ok = (version != 69 || Upgrade69To70(handle, message)) && Upgrade70To71(handle, message) &&
              Run(handle, "update Indici set IDVER=" + std::to_string(CDBConfig::SCHEMA_VERSION));
    if (ok && tr.Commit()) return true;
    if (ok) FailureReason::Note(tr.GetError());
    tr.Rollback();
    if (!message.empty()) prompt.Error(message);
    return false;
}

bool CreateFresh(void* handle) {
    CSqlTransaction tr(handle);
    if (!tr.Begin()) {
        FailureReason::Note(tr.GetError());
        return false;
    }
    bool ok =
        CDBConfig::CreateDBInd("Indici", handle) &&
        Run(handle, "insert into Indici (IDVER) values (" +
                        std::to_string(CDBConfig::SCHEMA_VERSION) + ")") &&
        CDBConfig::CreateDBCli("Clienti", handle) && CDBConfig::CreateDBCliGrp("CliGrp", handle) &&
        CDBConfig::CreateDBPag("TipoPag", handle) && CDBConfig::CreateDBDoc("Documenti", handle) &&
        CDBConfig::CreateDBMag("Magazzino", handle) && CDBConfig::CreateDBCat("Gruppi", handle) &&
        CDBConfig::CreateDBFog("Fogli", handle) && CDBConfig::CreateDBCed("Cedole", handle) &&
        CDBConfig::CreateDBCnt("Conti", handle) && CDBConfig::CreateDBRic("Richiami", handle) &&
        CDBConfig::CreateDBFil("Filtri", handle);
    if (!ok) return false;
    if (tr.Commit()) return true;
    FailureReason::Note(tr.GetError());
    return false;
}

// Creates or replaces the function "if". Where the statement fails but the function is there
// (it belongs to another role of a shared database), the start goes on.
bool EnsureIfFunction(void* handle) {
    if (Run(handle, kIfFunction)) return true;
    CSqlVox q(handle);
    return q.Query(
               "select to_regprocedure('\"if\"(boolean, anyelement, anyelement)') is not null") &&
           q.StoreResult() && q.FetchRow() && q.GetRowBool(0);
}

// The index on NKOB of a document type's registrations, reminders or attachments table: every
// look-up of one document's rows, and every join of them with the documents, goes through it.
std::string NkobIndex(const wxString& table, bool ifNotExists) {
    const std::string name = Utf8(table);
    return std::string("create index ") + (ifNotExists ? "if not exists " : "") +
           Utf8(table.Lower()) + "_nkob on " + name + " (NKOB)";
}

// For databases whose document-type tables were made without their NKOB indexes: creates the
// missing ones, in one transaction (all or none). Only indexes are added, no column or row
// changes, so older versions of the program keep working on the database. Tables named in
// Documenti that do not exist are left alone; an index already there is not touched (and its
// table not locked).
bool EnsureNkobIndexes(void* handle) {
    std::vector<wxString> missing;
    {
        CSqlVox q(handle);
        if (!q.Query("select n from (select TABCNT n from Documenti union select TABRIC from "
                     "Documenti union select TABALL from Documenti) t where n is not null and "
                     "to_regclass(n) is not null and to_regclass(lower(n) || '_nkob') is null "
                     "order by n") ||
            !q.StoreResult())
            return false;
        while (q.FetchRow()) {
            const wxString name = wxString::FromUTF8(q.GetRow(0));
            if (CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, name) ||
                CDBConfig::IsDocTableName(CDBConfig::RIC_TABLE, name) ||
                CDBConfig::IsDocTableName(CDBConfig::ALL_TABLE, name))
                missing.push_back(name);
        }
    }
    if (missing.empty()) return true;
    CSqlTransaction tr(handle);
    if (!tr.Begin()) return false;
    for (const wxString& table : missing)
        if (!Run(handle, NkobIndex(table, true))) return false;
    return tr.Commit();
}

}  // namespace

bool CDBConfig::InitializeDB(CDBConfigPrompt& prompt) { return InitializeDB(m_pSQL, prompt); }

namespace {

// InitializeDB without its reason of a failure (noted, or set in *why where it is no statement's).
bool SetUpSchema(void* handle, CDBConfigPrompt& prompt, wxString* why) {
    if (!handle) return false;
    long version = CDBConfig::SCHEMA_VERSION;
    {
        CSqlVox q(handle);
        if (!q.Query("select IDVER from Indici")) {
            if (q.GetSqlState() != kUndefinedTable) {
                FailureReason::Note(q.GetError());
                return false;
            }
            if (!CreateFresh(handle) || !EnsureIfFunction(handle) ||
                !CDBConfig::EnsurePainFiles(handle))
                return false;
            return CDBConfig::EnsureBillsRead(handle, why);
        }
        if (!q.StoreResult()) {
            FailureReason::Note(q.GetError());
            return false;
        }
        // An Indici without rows counts as current.
        if (q.FetchRow()) version = q.GetRowLong(0);
    }
    if (version < 69 || version > CDBConfig::SCHEMA_VERSION) {
        const wxString unknown =
            L"La struttura dati del database \u00e8 della versione %ld, che "
            L"questo programma non conosce (conosce le versioni da 69 a %ld).";
        if (why) *why = wxString::Format(unknown, version, CDBConfig::SCHEMA_VERSION);
        return false;
    }
    if (version < CDBConfig::SCHEMA_VERSION) {
        if (!prompt.Ask(wxString::FromUTF8(kQuestion))) return false;
        if (!Upgrade(handle, version, prompt)) return false;
    }
    // Without the indexes the program still works, only slower: a database where they cannot be
    // made (another role owns the tables) is used as it is.
    EnsureNkobIndexes(handle);
    // Without it only the credit-transfer file cannot be written, and says so.
    CDBConfig::EnsurePainFiles(handle);
    // Without it a bill is known by the documents' own payment data alone: the user is told once.
    wxString notice;
    if (!CDBConfig::EnsureBillsRead(handle, &notice)) prompt.Notice(notice);
    return EnsureIfFunction(handle);
}

}  // namespace

bool CDBConfig::InitializeDB(void* handle, CDBConfigPrompt& prompt, wxString* why) {
    if (why) why->clear();
    FailureReason reason;
    const bool ready = SetUpSchema(handle, prompt, why);
    if (!ready && why && why->empty()) *why = reason.Text();
    return ready;
}

bool CDBConfig::EnsurePainFiles(void* handle) {
    auto exists = [handle] {
        CSqlVox q(handle);
        return q.Query("select to_regclass('filepagamenti') is not null") && q.StoreResult() &&
               q.FetchRow() && q.GetRowBool(0);
    };
    if (exists()) return true;
    // Another workstation starting at the same moment may create it first.
    return Run(handle,
               "create table if not exists FilePagamenti (GIORNO date not null, NUMERO integer "
               "not null, CREATO timestamp default now(), primary key (GIORNO, NUMERO))") ||
           exists();
}

bool CDBConfig::EnsureBillsRead(void* handle, wxString* why) {
    auto exists = [handle] {
        CSqlVox q(handle);
        return q.Query("select to_regclass('pagamentiletti_bill') is not null") &&
               q.StoreResult() && q.FetchRow() && q.GetRowBool(0);
    };
    const wxString after =
        L"\nUna cedola già inserita è riconosciuta solo dai dati di pagamento dei documenti.";
    if (!exists()) {
        // One transaction, so that the index is there whenever the table is; another workstation
        // starting at the same moment may create both first.
        std::string reason;
        {
            CSqlTransaction tr(handle);
            CSqlVox q(handle);
            if (!tr.Begin()) {
                reason = tr.GetError();
            } else if (!q.Query("create table if not exists PagamentiLetti (RIF integer not null, "
                                "NKOB integer not null, PAGMOD smallint not null, PAGCNT "
                                "varchar(40) not null, PAGRIF varchar(40) not null, primary key "
                                "(RIF, NKOB))") ||
                       !q.Query("create index if not exists PagamentiLetti_bill on "
                                "PagamentiLetti (PAGCNT, PAGRIF)")) {
                reason = q.GetError();
            } else if (!tr.Commit()) {
                reason = tr.GetError();
            }
        }
        if (!exists()) {
            if (why)
                *why =
                    L"Manca la tabella PagamentiLetti delle cedole lette e non è stato possibile "
                    L"crearla: " +
                    wxString::FromUTF8(reason).Trim() + after;
            return false;
        }
    }
    if (BillsReadUsable(handle, true)) return true;
    if (why) {
        // The server tells why the table cannot be read; one that can be read names the rights
        // its statements lack.
        CSqlVox q(handle);
        wxString reason;
        if (!q.Query("select 1 from PagamentiLetti limit 1")) {
            reason = wxString::FromUTF8(q.GetError()).Trim();
        } else {
            CSqlVox rights(handle);
            wxString missing;
            if (rights.Query("select has_table_privilege(t, 'INSERT'), has_table_privilege(t, "
                             "'UPDATE'), has_table_privilege(t, 'DELETE') from "
                             "to_regclass('pagamentiletti') t") &&
                rights.StoreResult() && rights.FetchRow()) {
                const wchar_t* const what[] = {L"aggiungervi", L"modificarvi", L"cancellarvi"};
                std::vector<wxString> lacking;
                for (int i = 0; i < 3; ++i)
                    if (!rights.GetRowBool(i)) lacking.push_back(what[i]);
                for (size_t i = 0; i < lacking.size(); ++i) {
                    if (i > 0) missing << (i + 1 == lacking.size() ? L" o " : L", ");
                    missing << lacking[i];
                }
            }
            reason = missing.empty() ? wxString(L"mancano i permessi per usarla")
                                     : L"mancano i permessi per " + missing + L" righe";
        }
        *why = L"La tabella PagamentiLetti delle cedole lette non si può usare: " + reason + after;
    }
    return false;
}

bool CDBConfig::BillsReadUsable(void* handle, bool write) {
    // has_table_privilege is true for a list of privileges when any of them is held: each is
    // asked on its own. Writing takes every right the statements that keep the table need.
    std::string sql = "select coalesce((select has_table_privilege(t, 'SELECT')";
    if (write)
        sql +=
            " and has_table_privilege(t, 'INSERT') and has_table_privilege(t, 'UPDATE') and "
            "has_table_privilege(t, 'DELETE')";
    sql += " from to_regclass('pagamentiletti') t), false)";
    CSqlVox q(handle);
    return q.Query(sql) && q.StoreResult() && q.FetchRow() && q.GetRowBool(0);
}

bool CDBConfig::CreateDBInd(wxString table, void* handle) {
    return CreateTable(handle, table, "IDVER integer");
}

bool CDBConfig::CreateDBCli(wxString table, void* handle) {
    return CreateTable(handle, table,
                       "NCLIENTE serial primary key, CATSCONTO smallint, CATTIPO smallint, "
                       "DEF varchar(30), CLIENTE varchar(50), DEDICA varchar(50), VIA varchar(30), "
                       "CAP varchar(10), LOCALITA varchar(30), TEL1 varchar(20), TEL2 varchar(20), "
                       "NIVA varchar(12), NAZIONE smallint, PAGMOD smallint, PVRCONTO varchar(9), "
                       "PVRINIT varchar(7), BIC varchar(12), IBAN varchar(27), QRIBAN varchar(27), "
                       "INFPVR boolean, INFPOS smallint, INFPER smallint, ALTRO text");
}

bool CDBConfig::CreateDBCliGrp(wxString table, void* handle) {
    return CreateTable(handle, table,
                       "RIF serial primary key, NCLIENTE integer, NGRUPPO integer, "
                       "SELCAL smallint, CALCOLO smallint, MARGINE double precision");
}

bool CDBConfig::CreateDBPag(wxString table, void* handle) {
    return CreateTable(handle, table,
                       "RIF serial primary key, DICITURA varchar(80), TERMINE smallint");
}

bool CDBConfig::CreateDBDoc(wxString table, void* handle) {
    return CreateTable(
        handle, table,
        "RIF serial primary key, RIFLINK integer, DICITURA varchar(60), DOCUMENTO varchar(30), "
        "COMUNICA varchar(100), FORMPAG varchar(60), TABELLA varchar(20), TABCNT varchar(20), "
        "TABRIC varchar(20), TABALL varchar(20), CALCOLA boolean, IVAINCL boolean, "
        "SCARICO boolean, ARCHIVIO smallint, NORIEPILOGO boolean, NOARROTONDAFR boolean, "
        "IVA double precision, VALUTA smallint, FORMATO smallint, TMOV boolean, FILTRO integer, "
        "RIFCNT integer, CODIFICA varchar(20), RIFTIP smallint, RIFGEN boolean");
}

bool CDBConfig::CreateDBMag(wxString table, void* handle) {
    return CreateTable(
        handle, table,
        "RIF serial primary key, NASCOSTO boolean, GRUPPO integer, NFORNITORE integer, "
        "CODICE varchar(20), ARTICOLO varchar(250), UM varchar(7), LISTINO double precision, "
        "PREZZO double precision, DTVAL date, DTMOD date, QTA smallint, AVVISO smallint, "
        "SELCAL smallint, CALCOLO smallint, CAT_0 double precision, CAT_1 double precision, "
        "CAT_2 double precision, CAT_3 double precision");
}

bool CDBConfig::CreateDBCat(wxString table, void* handle) {
    return CreateTable(handle, table, "RIF serial primary key, CATEGORIA varchar(100)");
}

bool CDBConfig::CreateDBFog(wxString table, void* handle) {
    return CreateTable(handle, table,
                       "NKOB serial primary key, NCLIENTE integer, DATA date, INFO varchar(40), "
                       "NOTE varchar(60), DEF varchar(30), CLIENTE varchar(50), "
                       "DEDICA varchar(50), VIA varchar(30), LOCALITA varchar(40), CONTENUTO text");
}

bool CDBConfig::CreateDBCed(wxString table, void* handle) {
    return CreateTable(
        handle, table,
        "RIF serial primary key, CEDOLA varchar(50), FORMATO smallint, TIPO smallint, "
        "IMP boolean, IMP_R_V smallint, IMP_R_O smallint, IMP_G_O smallint, IMP_G_V smallint, "
        "DIST_NUM smallint, DIST_DEC smallint, VER_P boolean, VER_PR_O smallint, "
        "VER_PG_O smallint, VER_PR_V smallint, VER_PG_V smallint, VER_P_L smallint, "
        "VER_D boolean, VER_DG_O smallint, VER_DG_V smallint, VER_DR_O smallint, "
        "VER_DR_V smallint, VER_D_L smallint, MOT boolean, MOT_O smallint, MOT_V smallint, "
        "MOT_PRN smallint, CC boolean, CC_R_O smallint, CC_R_V smallint, CC_G_O smallint, "
        "CC_G_V smallint, PVR_P boolean, PVR_O smallint, PVR_V smallint, PVR_RO smallint, "
        "PVR_RV smallint, INF_TES boolean, INF_NUM boolean, INF_PVR boolean, INF_IMP boolean, "
        "INF_DAT boolean, INF_TPG boolean, INF_TXT boolean, IST boolean, FT_TT varchar(50), "
        "FT_RE varchar(50), FT_RC varchar(50), FT_GE varchar(50), FT_GC varchar(50), "
        "FT_PV varchar(50), IST_R_O smallint, IST_R_V smallint, IST_G_O smallint, "
        "IST_G_V smallint, IST_D_L smallint, QR_L_O smallint, QR_L_V smallint");
}

bool CDBConfig::CreateDBCnt(wxString table, void* handle) {
    return CreateTable(handle, table,
                       "RIF serial primary key, NBMP smallint, CONTO varchar(30), "
                       "TITOLARE varchar(50), VIA varchar(30), LOCALITA varchar(40), "
                       "BANCA varchar(50), BANCALOC varchar(40), BIC varchar(12), "
                       "NSTD varchar(20), IBAN varchar(27), VALUTA smallint, TIPO smallint");
}

bool CDBConfig::CreateDBRic(wxString table, void* handle) {
    return CreateTable(handle, table,
                       "RIF serial primary key, NRIC smallint, TERMINE smallint, TESTO text");
}

bool CDBConfig::CreateDBFil(wxString table, void* handle) {
    return CreateTable(handle, table, "RIF serial primary key, NOME varchar(20), RIFDEF integer");
}

bool CDBConfig::CreateDBArcDoc(wxString table, void* handle) {
    if (!IsDocTableName(DOC_TABLE, table)) return false;
    return CreateTable(
        handle, table,
        "NKOB serial primary key, NCLIENTE integer, IVAINCL boolean, CALCOLA boolean, "
        "PAGATO boolean, PRINTER boolean, TERMINE smallint, CATEGORIA smallint, VALUTA smallint, "
        "IVA double precision, ACCONTO double precision, SCONTO double precision, "
        "PORTO double precision, TOTALE double precision, DATA date, DATAPRN date, "
        "NIVA varchar(12), INFO varchar(30), CONCERNE varchar(180), TIPOPAG varchar(80), "
        "COMUNICA varchar(100), DEF varchar(30), CLIENTE varchar(50), DEDICA varchar(50), "
        "VIA varchar(30), LOCALITA varchar(40), NAZIONE smallint, CONTENUTO text, "
        "STATO smallint, PAGMOD smallint, PAGCNT varchar(40), PAGRIF varchar(40), "
        "BIC varchar(12)");
}

bool CDBConfig::CreateDBArcCnt(wxString table, void* handle) {
    if (!IsDocTableName(CNT_TABLE, table)) return false;
    return CreateTable(handle, table,
                       "RIF serial primary key, DATA date, RIFCNT integer, NKOB integer, "
                       "NCLIENTE integer, NIVA varchar(12), OPERAZIONE varchar(90), "
                       "VALUTA smallint, TMOV boolean, NSIVA boolean, IVA double precision, "
                       "IMPORTO double precision, IDTRANSAZIONE varchar(50)");
}

bool CDBConfig::CreateDBArcRic(wxString table, void* handle) {
    if (!IsDocTableName(RIC_TABLE, table)) return false;
    return CreateTable(handle, table,
                       "RIF serial primary key, NKOB integer, NUMERO smallint, DATA date, "
                       "TERMINE smallint");
}

bool CDBConfig::CreateDBArcAll(wxString table, void* handle) {
    if (!IsDocTableName(ALL_TABLE, table)) return false;
    return CreateTable(handle, table,
                       "RIF serial primary key, NKOB integer, ALLEGATO bytea, TIPO smallint");
}

wxString CDBConfig::DocTableName(DocTable kind, long rif) {
    if (rif < 1) return wxString();
    wxString name = wxString::Format(wxT("%s_%3ld"), Prefix(kind), rif);
    name.Replace(wxT(" "), wxT("0"));
    return name;
}

bool CDBConfig::IsDocTableName(DocTable kind, const wxString& name) {
    const char* prefix = Prefix(kind);
    if (name.length() < 7 || !name.Left(3).IsSameAs(prefix, false) || name[3] != '_') return false;
    for (size_t i = 4; i < name.length(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

bool CDBConfig::CreateDocTypeTables(long rif, void* handle) {
    if (rif < 1) return false;
    return RunInTransaction(handle, [&] {
        return CreateDBArcDoc(DocTableName(DOC_TABLE, rif), handle) &&
               CreateDBArcCnt(DocTableName(CNT_TABLE, rif), handle) &&
               CreateDBArcRic(DocTableName(RIC_TABLE, rif), handle) &&
               CreateDBArcAll(DocTableName(ALL_TABLE, rif), handle) &&
               Run(handle, NkobIndex(DocTableName(CNT_TABLE, rif), false)) &&
               Run(handle, NkobIndex(DocTableName(RIC_TABLE, rif), false)) &&
               Run(handle, NkobIndex(DocTableName(ALL_TABLE, rif), false));
    });
}
