// Databases in the shape an older version of the program left them, so that the tests meet what
// the start-up's own upgrade makes of them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlvox.h"
#include "testdb.h"

namespace kobtest {

// The documents tables or attachments tables (column TABELLA or TABALL) of every document type.
inline std::vector<std::string> DocTypeTables(void* h, const char* column) {
    std::vector<std::string> tables;
    CSqlVox q(h);
    if (!q.Query(std::string("select ") + column + " from Documenti order by RIF") ||
        !q.StoreResult()) {
        ADD_FAILURE() << q.GetError();
        return tables;
    }
    while (q.FetchRow()) tables.push_back(q.GetRow(0));
    return tables;
}

// Turns a database of the current schema, its document types included, into the shape of schema
// version 70: attachments without TIPO.
inline void ShapeAsVersion70(void* h) {
    for (const std::string& all : DocTypeTables(h, "TABALL"))
        Exec(h, "alter table " + all + " drop column TIPO");
    Exec(h, "update Indici set IDVER=70");
}

// The same into the shape of version 69: besides, the fixed tables without the columns version 70
// added (their values go with them) and with the old slip-layout columns, and the documents
// tables with the old payment columns in place of the payment mode, account and reference.
inline void ShapeAsVersion69(void* h) {
    ShapeAsVersion70(h);
    Exec(h, "alter table Clienti drop column NAZIONE, drop column PAGMOD, drop column QRIBAN");
    Exec(h,
         "alter table Documenti drop column RIFCNT, drop column CODIFICA, drop column RIFTIP, "
         "drop column RIFGEN");
    Exec(h,
         "alter table Conti drop column VIA, drop column LOCALITA, drop column BANCA, drop "
         "column BANCALOC");
    Exec(h,
         "alter table Cedole drop column TIPO, drop column IMP, drop column FT_TT, drop column "
         "FT_RE, drop column FT_RC, drop column FT_GE, drop column FT_GC, drop column FT_PV, drop "
         "column QR_L_O, drop column QR_L_V, add column RAGIONE varchar(50), add column VIA "
         "varchar(30), add column LOCALITA varchar(40), add column CC_NOME varchar(50), add "
         "column PVR varchar(9), add column IST_NOME varchar(50), add column IST_LOCALITA "
         "varchar(40)");
    for (const std::string& doc : DocTypeTables(h, "TABELLA"))
        Exec(h, "alter table " + doc +
                    " drop column NAZIONE, drop column PAGMOD, drop column PAGCNT, drop column "
                    "PAGRIF, add column PVRCONTO varchar(9), add column PVR varchar(27), add "
                    "column IBAN varchar(27)");
    Exec(h, "update Indici set IDVER=69");
}

}  // namespace kobtest
