// What the tests of KobImg's page find in their scratch database: the creditor type 4 "Acquisto"
// (layout T2, not computing) with its tables, the suppliers 7 (QR-bill, Biel), 8 (orange slip in
// euros), 9 (IBAN with BIC) and 10 (orange slip in francs), and the payment terms 1 "30 giorni"
// and 2 "Contanti".
#pragma once

#include <gtest/gtest.h>

#include "dbconfig.h"
#include "schemaprompt.h"
#include "testdb.h"

namespace kobimgtest {

inline void SeedPage(void* h) {
    DeclinePrompt prompt;
    ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
    kobtest::Exec(h,
                  "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,TABELLA,TABALL,"
                  "CALCOLA,IVAINCL,SCARICO,ARCHIVIO,NOARROTONDAFR,IVA,VALUTA,FORMATO,TMOV,"
                  "FILTRO,RIFCNT,CODIFICA,RIFTIP,RIFGEN) values "
                  "(4,4,'Acquisto','Acquisto','DOC_004','ALL_004',false,false,false,0,false,"
                  "0,0,1,true,0,0,'',0,false)");
    ASSERT_TRUE(CDBConfig::CreateDocTypeTables(4, h));
    kobtest::Exec(h,
                  "update Documenti set TABCNT='CNT_004',"
                  "FORMPAG='#DOCUMENTO# a #CLIENTE# del #DATA#' where RIF=4");
    kobtest::Exec(h,
                  "insert into Clienti (NCLIENTE,CLIENTE,CAP,LOCALITA,PAGMOD,QRIBAN,PVRINIT) "
                  "values (7,'Robert Schneider AG','2501','Biel',2,"
                  "'CH4431999123000889012','')");
    kobtest::Exec(h,
                  "insert into Clienti (NCLIENTE,CLIENTE,CAP,LOCALITA,PAGMOD,PVRCONTO,IBAN,"
                  "BIC,QRIBAN,PVRINIT,NAZIONE) values "
                  "(8,'Euro Carta SpA','','Como',0,'030001625','','XYZ','',''    ,3),"
                  "(9,'Banca Fornitore SA','6900','Lugano',1,'','CH9300762011623852957',"
                  "'POFICHBEXXX','','',0),"
                  "(10,'Posta Franchi SA','3000','Bern',0,'010001628','','','','',0)");
    kobtest::Exec(h,
                  "insert into TipoPag (RIF,DICITURA,TERMINE) values (1,'30 giorni',30),"
                  "(2,'Contanti',0)");
}

}  // namespace kobimgtest
