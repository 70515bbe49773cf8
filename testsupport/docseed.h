// Test helper: document types with their four tables and documents and attachments in them, written
// straight into a scratch database, for the tests of the document search, delete and properties and
// of the dialogs and commands over them.
#pragma once

#include <string>
#include <vector>

#include "attachments.h"
#include "dbconfig.h"
#include "sqlvox.h"
#include "testdb.h"

namespace docseed {

struct Type {
    long rif = 0;
    long riflink = 0;
    std::string dicitura;
    int archivio = 0;
    long filtro = 0;
    std::string codifica;
    int formato = 0;
    bool tmov = false;  // a creditor type
};

// Inserts the Documenti row (tables named DOC_nnn .. ALL_nnn by rif) and creates the tables.
inline void MakeType(void* h, const Type& t);
inline void MakeType(void* h, long rif, long riflink, const std::string& dicitura, int archivio = 0,
                     long filtro = 0, const std::string& codifica = "") {
    Type t;
    t.rif = rif;
    t.riflink = riflink;
    t.dicitura = dicitura;
    t.archivio = archivio;
    t.filtro = filtro;
    t.codifica = codifica;
    MakeType(h, t);
}
inline void MakeType(void* h, const Type& t) {
    const std::string n =
        std::string(CDBConfig::DocTableName(CDBConfig::DOC_TABLE, t.rif).utf8_str()).substr(4);
    kobtest::Exec(h,
                  "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,TABELLA,TABCNT,TABRIC,"
                  "TABALL,ARCHIVIO,FILTRO,CODIFICA,FORMATO,CALCOLA,IVAINCL,SCARICO,TMOV,VALUTA,"
                  "IVA,NOARROTONDAFR,RIFGEN,RIFTIP,RIFCNT) values (" +
                      std::to_string(t.rif) + "," + std::to_string(t.riflink) + ",'" + t.dicitura +
                      "','" + t.dicitura + "','DOC_" + n + "','CNT_" + n + "','RIC_" + n +
                      "','ALL_" + n + "'," + std::to_string(t.archivio) + "," +
                      std::to_string(t.filtro) + ",'" + t.codifica + "'," +
                      std::to_string(t.formato) + ",true,false,false," +
                      (t.tmov ? "true" : "false") + ",0,7.7,false,false,0,0)");
    if (!CDBConfig::CreateDocTypeTables(t.rif, h)) ADD_FAILURE() << "tables of type " << t.rif;
}

inline std::string Table(const char* prefix, long rif) {
    std::string n = std::string(CDBConfig::DocTableName(CDBConfig::DOC_TABLE, rif).utf8_str());
    return prefix + n.substr(3);
}

struct Doc {
    long nkob = 0;
    long ncliente = 1;
    std::string cliente = "Rossi SA";
    std::string data = "2024-03-15";
    bool printer = false;
    std::string dataprn;  // empty: NULL
    double totale = 100.0;
    std::string info;
    std::string concerne;
    std::string contenuto;
    int pagmod = 0;
    std::string pagrif;  // written as given (SQL text without quotes)
    std::string pagcnt;
    bool pagato = false;
    int termine = 30;
    int stato = 0;
};

// A document with its number and date, the rest as above.
inline Doc DocNo(long nkob, const std::string& data = "2024-03-15") {
    Doc d;
    d.nkob = nkob;
    d.data = data;
    return d;
}

// Inserts the document into the documents table of type rif.
inline void MakeDoc(void* h, long rif, const Doc& d) {
    kobtest::Exec(
        h, "insert into " + Table("DOC", rif) +
               " (NKOB,NCLIENTE,CLIENTE,DATA,PRINTER,DATAPRN,TOTALE,INFO,CONCERNE,"
               "CONTENUTO,PAGMOD,PAGRIF,PAGCNT,PAGATO,TERMINE,STATO,CALCOLA,IVAINCL,VALUTA) "
               "values (" +
               std::to_string(d.nkob) + "," + std::to_string(d.ncliente) + ",E'" + d.cliente +
               "','" + d.data + "'," + (d.printer ? "true" : "false") + "," +
               (d.dataprn.empty() ? "NULL" : "'" + d.dataprn + "'") + "," +
               std::to_string(d.totale) + ",E'" + d.info + "',E'" + d.concerne + "',E'" +
               d.contenuto + "'," + std::to_string(d.pagmod) + "," +
               (d.pagrif.empty() ? "''" : d.pagrif) + ",'" + d.pagcnt + "'," +
               (d.pagato ? "true" : "false") + "," + std::to_string(d.termine) + "," +
               std::to_string(d.stato) + ",true,false,0)");
}

// An invoice (layout T1, francs, VAT 8.1 % added, paid in full) as an older version saved it,
// rounding through binary doubles: 1 x 904.50 less 5 % stored as 859.25 (exactly 859.275),
// 5 x 18.50 less 3 % as 89.70 (89.725), 1 x 26.05, and the VAT of 975.00 (78.975) rounded down,
// so a total of 1053.95. Computed exactly the lines come to 859.30, 89.75 and 26.05 and the total
// to 1054.10; the stored amounts alone would give 1054.00.
inline void MakeOldRoundedInvoice(void* h, long rif, long nkob) {
    auto line = [](std::vector<std::string> cells) {
        std::string fields = "0\n0\n";
        for (const std::string& cell : cells) fields += "0\n" + cell + "\n";
        return fields;
    };
    const std::string body =
        line({"1", "RUB-1", "Rubinetto termostatico", "904.50", "5", "859.25"}) +
        line({"5", "TUB-2", "Tubo multistrato", "18.50", "3", "89.70"}) +
        line({"1", "", "Piccolo materiale", "26.05", "", "26.05"});
    kobtest::Exec(h, "insert into " + Table("DOC", rif) +
                         " (NKOB,NCLIENTE,CLIENTE,DATA,TOTALE,ACCONTO,PAGATO,CALCOLA,IVAINCL,IVA,"
                         "VALUTA,SCONTO,PORTO,TERMINE,TIPOPAG,CONTENUTO) values (" +
                         std::to_string(nkob) +
                         ",1,'Rossi SA','2019-05-20',1053.95,1053.95,true,true,false,8.1,0,0,0,"
                         "30,'30 giorni netto',E'" +
                         body + "')");
}

// Stores an attachment straight into the document nkob of the type rif; its key, 0 when nothing
// was stored.
inline long Attach(void* h, long rif, long nkob, const std::string& bytes, short tipo) {
    CAttachmentType type;
    EXPECT_TRUE(ReadAttachmentType(h, rif, type));
    long key = -1;
    EXPECT_EQ(AddAttachment(h, type, nkob, bytes, tipo, &key), DbWrite::Done);
    return key;
}

inline long Count(void* h, const std::string& sql) {
    return std::stol(kobtest::Scalar(h, "select count(*) from " + sql));
}

}  // namespace docseed
