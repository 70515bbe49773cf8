/*
 * Deletes a saved document across its type's tables, and deletes a letterhead sheet.
 * DeleteDocument first reads and checks the type's four table names from Documenti. It then opens
 * a transaction, deletes from the documents table through WriteRows and from the other tables, and
 * commits only when every statement succeeded.
 */
#include "docdelete.h"

#include <wx/string.h>

#include <string>

#include "dbconfig.h"
#include "sqlvox.h"

DbWrite DeleteDocument(void* handle, long rif, long nkob) {
    if (!handle) return DbWrite::Failed;
    const CDBConfig::DocTable kinds[] = {CDBConfig::DOC_TABLE, CDBConfig::CNT_TABLE,
                                         CDBConfig::RIC_TABLE, CDBConfig::ALL_TABLE};
    // tables[i] pairs with kinds[i]; index 0 is the documents table.
    wxString tables[4];
    {
        CSqlVox q(handle);
        if (!q.Query("select TABELLA,TABCNT,TABRIC,TABALL from Documenti where RIF=" +
                     std::to_string(rif)) ||
            !q.StoreResult() || !q.FetchRow())
            return DbWrite::Failed;
        for (int i = 0; i < 4; ++i) {
            tables[i] = wxString::FromUTF8(q.GetRow(i));
            // Only the three tables after the documents table may be empty; an empty documents
            // table name still meets the name check and fails.
            if (tables[i].empty() && i > 0) continue;
            if (!CDBConfig::IsDocTableName(kinds[i], tables[i])) return DbWrite::Failed;
        }
    }

    // Begins only after the query that read the names has gone out of scope.
    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return DbWrite::Failed;
    // The document's row goes first: it must be there, and while it is held nothing can be
    // added to it until the end.
    const DbWrite document = WriteRows(handle, "delete from " + std::string(tables[0].utf8_str()) +
                                                   " where NKOB=" + std::to_string(nkob));
    // Any result other than Done, Gone included, ends here without a commit.
    if (document != DbWrite::Done) return document;  // the guard rolls back
    for (int i = 1; i < 4; ++i) {
        if (tables[i].empty()) continue;
        CSqlVox q(handle);
        if (!q.Query("delete from " + std::string(tables[i].utf8_str()) +
                     " where NKOB=" + std::to_string(nkob)))
            return DbWrite::Failed;  // the guard rolls every delete back
    }
    return transaction.Commit() ? DbWrite::Done : DbWrite::Failed;
}

DbWrite DeleteSheet(void* handle, long nkob) {
    if (!handle) return DbWrite::Failed;
    return WriteRows(handle, "delete from Fogli where NKOB=" + std::to_string(nkob));
}
