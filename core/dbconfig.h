// CDBConfig: the database schema of both programs: the fixed tables, the four tables of each
// document type, and the start-up check that creates a fresh schema or upgrades an older one.
//
// Every operation is static and works on a connection handle; the handle defaults to the
// process connection m_pSQL. Nothing here shows a window: InitializeDB asks its question and
// reports its failures through a CDBConfigPrompt that the caller supplies.
#pragma once

#include <wx/string.h>

#include "sqlvox.h"

// What InitializeDB needs from the user interface.
class CDBConfigPrompt {
public:
    virtual ~CDBConfigPrompt() = default;
    // Asks a yes/no question whose default answer is Yes; true when the user answers Yes.
    virtual bool Ask(const wxString& question) = 0;
    // Shows why a statement of the upgrade failed (the upgrade is then undone).
    virtual void Error(const wxString& text) = 0;
    // Tells what the start could not set up although the program goes on without it.
    virtual void Notice(const wxString& text) = 0;
};

class CDBConfig {
public:
    // The schema version this program writes and works with.
    static constexpr long SCHEMA_VERSION = 71;

    // The four tables every document type owns.
    enum DocTable { DOC_TABLE, CNT_TABLE, RIC_TABLE, ALL_TABLE };

    // Brings the schema up to date at start-up; true when the program can go on with it.
    // - No table Indici: the database is fresh; the fixed tables and the version row are created
    //   in one transaction (false, with nothing left behind, when any of it fails).
    // - Version 71, or an Indici without rows: nothing to do.
    // - Version 69 or 70: the user is asked first (No gives false and changes nothing); the
    //   upgrade and the new version run in one transaction. A failed statement of a document-type
    //   table is shown through prompt.Error; any failure rolls everything back and gives false.
    // - Any other version, or a version that cannot be read: false, without a question.
    // After every successful start the SQL function "if"(boolean, anyelement, anyelement) exists,
    // and the NKOB indexes of every existing registrations, reminders and attachments table are
    // there when they could be made (one transaction; only indexes are added, so older versions
    // of the program keep working on the database), and so are the tables FilePagamenti and
    // PagamentiLetti. When PagamentiLetti cannot be made or used on an existing database (a role
    // that may not create tables, on a copy from before it), prompt.Notice says why
    // (EnsureBillsRead) and the start goes on.
    // When it returns false, *why (may be null) gets why the database cannot be used: the server's
    // words for the statement that failed (a table Indici of another shape, a role that may not
    // create or alter the tables), or that the stored version is one this program does not know;
    // it stays empty when the user answered No.
    static bool InitializeDB(CDBConfigPrompt& prompt);  // on m_pSQL
    static bool InitializeDB(void* handle, CDBConfigPrompt& prompt, wxString* why = nullptr);

    // Creators of the fixed tables, each one "create table" statement under the name given.
    // True when the statement succeeded; false (and nothing changed) when it failed, for example
    // because the table exists. They report nothing to the user.
    static bool CreateDBInd(wxString table, void* handle = m_pSQL);     // Indici
    static bool CreateDBCli(wxString table, void* handle = m_pSQL);     // Clienti
    static bool CreateDBCliGrp(wxString table, void* handle = m_pSQL);  // CliGrp
    static bool CreateDBPag(wxString table, void* handle = m_pSQL);     // TipoPag
    static bool CreateDBDoc(wxString table, void* handle = m_pSQL);     // Documenti
    static bool CreateDBMag(wxString table, void* handle = m_pSQL);     // Magazzino
    static bool CreateDBCat(wxString table, void* handle = m_pSQL);     // Gruppi
    static bool CreateDBFog(wxString table, void* handle = m_pSQL);     // Fogli
    static bool CreateDBCed(wxString table, void* handle = m_pSQL);     // Cedole
    static bool CreateDBCnt(wxString table, void* handle = m_pSQL);     // Conti
    static bool CreateDBRic(wxString table, void* handle = m_pSQL);     // Richiami
    static bool CreateDBFil(wxString table, void* handle = m_pSQL);     // Filtri

    // The table FilePagamenti in which the order numbers of each day's credit-transfer files are
    // taken (GIORNO date, NUMERO integer, key of both; CREATO the moment), so that two
    // workstations never write the same message id. Created when missing; a table only, so
    // older versions of the program keep working on the database. True when it is there.
    static bool EnsurePainFiles(void* handle = m_pSQL);

    // The table PagamentiLetti that keeps, for each creditor document made from a bill, the bill
    // it is known by (RIF of the type and NKOB, the key; PAGMOD, PAGCNT, PAGRIF), with its index
    // on PAGCNT and PAGRIF by which a bill is looked up. Created with its index when missing, in
    // one transaction; a table only, so older versions of the program keep working on the
    // database. True when it is there and this role may use it (BillsReadUsable with write);
    // otherwise *why (may be null) gets the sentence that names the table and the server's reason,
    // or, for a table this role may read, the rights it lacks (to add, change or delete rows).
    static bool EnsureBillsRead(void* handle = m_pSQL, wxString* why = nullptr);

    // Whether PagamentiLetti can be used on handle: it is there and this role may read it (with
    // write, also add, change and delete its rows: every statement that keeps it). Without it a
    // bill is known by the documents' own payment data alone. False also when the question cannot
    // be asked.
    static bool BillsReadUsable(void* handle, bool write);

    // Creators of one document type's tables. The name must be a valid name of that kind
    // (IsDocTableName); false without a statement otherwise. Same results as the creators above.
    static bool CreateDBArcDoc(wxString table, void* handle = m_pSQL);  // DOC_nnn
    static bool CreateDBArcCnt(wxString table, void* handle = m_pSQL);  // CNT_nnn
    static bool CreateDBArcRic(wxString table, void* handle = m_pSQL);  // RIC_nnn
    static bool CreateDBArcAll(wxString table, void* handle = m_pSQL);  // ALL_nnn

    // The name of a document type's table: the type's key (RIF of Documenti) with at least three
    // digits, zero-padded: 7 gives "DOC_007", 1234 "DOC_1234". Empty for a key below 1.
    static wxString DocTableName(DocTable kind, long rif);
    // True when name is a table name of that kind as stored in Documenti (TABELLA, TABCNT,
    // TABRIC, TABALL): the prefix (any case), "_" and three or more digits, nothing else. Names
    // read from the database go into SQL only after this check.
    static bool IsDocTableName(DocTable kind, const wxString& name);
    // Creates the four tables of the document type rif (documents, payment registrations,
    // reminders, attachments, in that order), with the index on NKOB of the last three. All or
    // nothing: inside the caller's transaction it runs as part of it (a failure then aborts that
    // transaction); otherwise it uses one of its own. False when a table exists already, rif is
    // below 1 or a statement fails.
    static bool CreateDocTypeTables(long rif, void* handle = m_pSQL);
};
