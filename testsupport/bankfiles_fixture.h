// The scratch database of the bank-file tests: document types, own accounts, and helpers to
// put documents in place and read registrations back.
//
// Types (RIF = RIFLINK unless told):
//  1 "Fattura"  debtor, DOC_001/CNT_001, FORMPAG "#DOCUMENTO# a #CLIENTE# del #DATA#"
//  2 "Acquisto" creditor, DOC_002/CNT_002, FORMPAG "Pagamento #DOCUMENTO# #INFO#"
//  3 "Acquisto" archive type made from type 2 (RIFLINK 2, ARCHIVIO 2), DOC_003/CNT_003
//  4 "Guasto"   debtor, whose TABELLA is no table name
// Own accounts (Conti), the first three in 6900 Lugano:
//  1 "Banca"  holder "Rossi & Figli <SA>", Via Nassa 3, CH9300762011623852957 / POFICHBEXXX
//  2 "Notifica" CH160077401231234567 (the account of the sample notifications)
//  3 "Posta"  CH2909000000250094239
//  4 wrong IBAN check digits, 5 a BIC of 4 characters, 6 no holder
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dbconfig.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"

namespace bankfix {

inline void* h() { return kobtest::Db().Handle(); }
inline void Exec(const std::string& sql) { kobtest::Exec(h(), sql); }
inline std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }

// Builds the schema and the fixed rows once per test program.
inline void SetUpDatabase() {
    static bool done = false;
    if (done) return;
    DeclinePrompt prompt;
    ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
    Exec(
        "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,FORMPAG,TABELLA,TABCNT,ARCHIVIO,"
        "TMOV,VALUTA,IVA) values "
        "(1,1,'Fatture','Fattura','#DOCUMENTO# a #CLIENTE# del #DATA#','DOC_001','CNT_001',0,"
        "false,0,8.1),"
        "(2,2,'Acquisti','Acquisto','Pagamento #DOCUMENTO# #INFO#','DOC_002','CNT_002',0,true,0,"
        "8.1),"
        "(3,2,'Acquisti 2023','Acquisto','Pagamento #DOCUMENTO#','DOC_003','CNT_003',2,true,0,0),"
        "(4,4,'Guasto','Guasto','','DOC_001 x','CNT_001',0,false,0,0)");
    for (long rif = 1; rif <= 3; ++rif) ASSERT_TRUE(CDBConfig::CreateDocTypeTables(rif, h()));
    Exec(
        "insert into Conti (RIF,NBMP,CONTO,TITOLARE,IBAN,BIC,NSTD,VALUTA,TIPO,VIA,LOCALITA) "
        "values "
        "(1,0,'Banca','Rossi & Figli <SA>','CH9300762011623852957','POFICHBEXXX','',0,0,"
        "'Via Nassa 3','6900 Lugano'),"
        "(2,0,'Notifica','Rossi','CH160077401231234567','POFICHBEXXX','',0,0,'','6900 Lugano'),"
        "(3,0,'Posta','Rossi','CH2909000000250094239','POFICHBEXXX','',0,1,'','6900 Lugano'),"
        "(4,0,'Sbagliato','Rossi','CH9300762011623852958','POFICHBEXXX','',0,0,'',''),"
        "(5,0,'Senza BIC','Rossi','CH9300762011623852957','POFI','',0,0,'',''),"
        "(6,0,'Senza titolare','','CH9300762011623852957','POFICHBEXXX','',0,0,'','')");
    done = true;
}

// Makes every update of table fail with "refused" (trigger "refuse"; drop it with
// "drop trigger refuse on <table>").
inline void RefuseUpdates(const std::string& table) {
    Exec(
        "create or replace function refuse_update() returns trigger language plpgsql as "
        "$$ begin raise exception 'refused'; end $$");
    Exec("create trigger refuse before update on " + table +
         " for each row execute function refuse_update()");
}

// Empties the documents and registrations of the three types.
inline void ClearDocuments() {
    for (const char* t : {"DOC_001", "DOC_002", "DOC_003", "CNT_001", "CNT_002", "CNT_003"})
        Exec(std::string("delete from ") + t);
}

// One document with the payment columns the bank files use.
struct Doc {
    std::string table = "DOC_001";
    long nkob = 1;
    std::string cliente = "Bianchi SA";
    double totale = 100.0;
    double acconto = 0.0;
    int valuta = 0;
    double iva = 0.0;
    std::string niva;
    std::string info = "Ordine 7";
    int pagmod = 0;
    std::string pagcnt;
    std::string pagrif;
    std::string data = "2024-03-05";
    std::string via = "Via Cantonale 5";
    std::string localita = "6900 Lugano";
};

inline std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

inline void Insert(const Doc& d) {
    Exec("insert into " + d.table +
         " (NKOB,NCLIENTE,CLIENTE,TOTALE,ACCONTO,VALUTA,IVA,NIVA,INFO,PAGMOD,PAGCNT,PAGRIF,DATA,"
         "PAGATO,TERMINE,VIA,LOCALITA) values (" +
         std::to_string(d.nkob) + ",7," + Quote(d.cliente) + "," + std::to_string(d.totale) + "," +
         std::to_string(d.acconto) + "," + std::to_string(d.valuta) + "," + std::to_string(d.iva) +
         "," + Quote(d.niva) + "," + Quote(d.info) + "," + std::to_string(d.pagmod) + "," +
         Quote(d.pagcnt) + "," + Quote(d.pagrif) + "," + Quote(d.data) + ",false,30," +
         Quote(d.via) + "," + Quote(d.localita) + ")");
}

}  // namespace bankfix
