#include "docdelete.h"

#include <wx/string.h>

#include <string>

#include "dbconfig.h"
#include "sqlvox.h"

bool DeleteDocument(void* handle, long rif, long nkob) {
    if (!handle) return false;
    const CDBConfig::DocTable kinds[] = {CDBConfig::DOC_TABLE, CDBConfig::CNT_TABLE,
                                         CDBConfig::RIC_TABLE, CDBConfig::ALL_TABLE};
    wxString tables[4];
    {
        CSqlVox q(handle);
        if (!q.Query("select TABELLA,TABCNT,TABRIC,TABALL from Documenti where RIF=" +
                     std::to_string(rif)) ||
            !q.StoreResult() || !q.FetchRow())
            return false;
        for (int i = 0; i < 4; ++i) {
            tables[i] = wxString::FromUTF8(q.GetRow(i));
            if (tables[i].empty() && i > 0) continue;
            if (!CDBConfig::IsDocTableName(kinds[i], tables[i])) return false;
        }
    }

    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return false;
    for (const wxString& table : tables) {
        if (table.empty()) continue;
        CSqlVox q(handle);
        if (!q.Query("delete from " + std::string(table.utf8_str()) +
                     " where NKOB=" + std::to_string(nkob)))
            return false;  // the guard rolls every delete back
    }
    return transaction.Commit();
}

bool DeleteSheet(void* handle, long nkob) {
    if (!handle) return false;
    CSqlVox q(handle);
    return q.Query("delete from Fogli where NKOB=" + std::to_string(nkob));
}
