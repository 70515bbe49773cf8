// Documents in a scratch database: the types and payment data a new document takes, saving and
// reading back (insert, update, hostile texts), stock unloading once per line, a failed save that
// leaves neither stock nor row behind, the payment reference of the first save, and the printed
// mark.
#include "docstore.h"

#include <gtest/gtest.h>
#include <wx/memconf.h>

#include <functional>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "dbtext.h"
#include "docbody.h"
#include "docprops.h"
#include "qrbill.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"

namespace {

void* h() { return kobtest::Db().Handle(); }

void Exec(const std::string& sql) { kobtest::Exec(h(), sql); }
std::string Scalar(const std::string& sql) { return kobtest::Scalar(h(), sql); }

// Document types of the fixture (RIF = table number):
//  1 "Fattura" T1, debtor, unloads stock, PVR reference "#N#", own postal account 1
//  2 "Offerta" T1, debtor, archived
//  3 "Bolla" T2, debtor, unloads stock, QR reference, own bank account 2, filter 1
//  4 "Acquisto" T1, creditor, filter 1
//  5 "Nota RF" T3, debtor, creditor reference "#N#", no stock
//  6 "Guasto" whose table name is not one (as SQL it would reach DOC_001)
class DocStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
        Exec(
            "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,COMUNICA,TABELLA,CALCOLA,"
            "IVAINCL,SCARICO,ARCHIVIO,NOARROTONDAFR,IVA,VALUTA,FORMATO,TMOV,FILTRO,RIFCNT,"
            "CODIFICA,RIFTIP,RIFGEN) values "
            "(1,1,'Fattura','Fattura','Grazie','DOC_001',true,false,true,0,false,8.1,0,0,false,"
            "0,1,'#N#',0,true),"
            "(2,2,'Offerta','Offerta','','DOC_002',true,false,false,1,false,8.1,0,0,false,0,1,"
            "'',0,false),"
            "(3,3,'Bolla','Bolla','','DOC_003',true,true,true,0,true,7.7,1,1,false,1,2,"
            "'123456#N#',1,true),"
            "(4,4,'Acquisto','Acquisto','','DOC_004',false,false,false,0,false,0,0,0,true,1,0,"
            "'',0,false),"
            "(5,5,'Nota RF','Nota','','DOC_005',true,false,false,0,false,8.1,0,2,false,0,2,"
            "'#N#',2,true),"
            "(6,6,'Guasto','Guasto','','DOC_001 d',true,false,false,0,false,"
            "0,0,0,false,0,0,'',0,false)");
        for (long rif = 1; rif <= 5; ++rif) ASSERT_TRUE(CDBConfig::CreateDocTypeTables(rif, h()));
        Exec("insert into Filtri (RIF,NOME,RIFDEF) values (1,'Magazzino',3)");
        Exec(
            "insert into Conti (RIF,NSTD,IBAN,BIC,TIPO) values "
            "(1,'010001234','CH9300762011623852957','POFICHBEXXX',1),"
            "(2,'','CH4431999123000889012','BANKCHZZXXX',0)");
        Exec(
            "insert into Clienti (NCLIENTE,CLIENTE,PAGMOD,PVRCONTO,BIC,IBAN,QRIBAN) values "
            "(1,'Rossi',0,'010001234','','',''),"
            "(2,'Bianchi',0,'030001234','','',''),"
            "(3,'Verdi',1,'','VERDCHZZ','CH9300762011623852957',''),"
            "(4,'Neri',2,'','','','CH4431999123000889012')");
        Exec(
            "insert into TipoPag (RIF,DICITURA,TERMINE) values (1,'Contanti',0),"
            "(2,'30 giorni netto',30)");
    }

    void SetUp() override {
        for (long rif = 1; rif <= 5; ++rif) {
            Exec("delete from DOC_00" + std::to_string(rif));
        }
        Exec("delete from Magazzino");
        Exec(
            "insert into Magazzino (RIF,CODICE,ARTICOLO,QTA) values (42,'A','Viti',10),"
            "(43,'B','Dadi',2),(44,'C','Rondelle',10),(45,'D','Chiodi',10),(46,'E','Perni',10)");
    }

    static long Stock(long rif) {
        return std::stol(Scalar("select QTA from Magazzino where RIF=" + std::to_string(rif)));
    }
    static long Rows(const std::string& table) {
        return std::stol(Scalar("select count(*) from " + table));
    }

    // A debtor invoice of type 1 for customer 1 with the given lines (layout T1).
    static KobPanelData Invoice(const std::vector<DocBodyLine>& lines = {}) {
        KobPanelData d;
        d.RIF = 1;
        d.RIFLINK = 1;
        d.FORMATO = 0;
        d.DOCUMENTO = L"Fattura";
        d.SCARICO = true;
        d.CALCOLA = true;
        d.NCLIENTE = 1;
        d.CLIENTE = L"Rossi";
        d.CONTENUTO = EncodeDocBody(lines, 6);
        return d;
    }
    // Saves d and returns the document as an editor reads it back.
    static KobPanelData SavedAndOpened(KobPanelData* d) {
        EXPECT_EQ(DocSaveResult::Saved, SaveDocument(h(), d).status);
        KobPanelData opened;
        EXPECT_TRUE(LoadDocument(h(), 1, d->NKOB, &opened, nullptr));
        return opened;
    }
    // A T1 line: quantity text, article (0 none), unloaded mark.
    static DocBodyLine Line(const wchar_t* quantity, long article, long extra = 0) {
        DocBodyLine line;
        line.param = article;
        line.extra = extra;
        line.cells.resize(6);
        line.cells[0].text = quantity;
        line.cells[2].text = L"Articolo";
        return line;
    }
};

TEST(DocTitleTest, SavedAndUnsavedDocumentsAreNamed) {
    struct Case {
        long riflink, nkob;
        const wchar_t* documento;
        const char* title;
    };
    const Case cases[] = {
        {1, 255, L"Fattura", "Brenvik - Fattura N° 01.0000FF"},
        {16, 255, L"Fattura", "Brenvik - Fattura N° 10.0000FF"},
        {1, 0, L"Offerta", "Brenvik - Offerta non salvato"},
        {0, 0, L"", "Brenvik - non salvato"},
    };
    for (const Case& c : cases) {
        KobPanelData d;
        d.RIFLINK = c.riflink;
        d.NKOB = c.nkob;
        d.DOCUMENTO = c.documento;
        EXPECT_EQ(c.title, Utf8(DocumentTitle(d)));
    }
}

TEST(DocTitleTest, LineQuantitiesThatAreNotWholeNumbersUnloadOne) {
    const std::pair<const wchar_t*, long> cases[] = {
        {L"3", 3},   {L"-4", -4}, {L"2.5", 1},        {L"", 1},   {L"tre", 1},
        {L"-", 1},   {L"+3", 1},  {L"1234567890", 1}, {L" 3", 1}, {L"999999999", 999999999},
        {L"007", 7}, {L"3-", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, DocLineQuantity(c.first)) << Utf8(c.first);
}

TEST_F(DocStoreTest, NewDocumentsAreOfferedTheActiveTypesOrTheFiltersTypes) {
    std::vector<DocTypeRow> rows;
    ASSERT_TRUE(ListDocTypes(h(), 0, &rows));
    std::vector<std::string> names;
    for (const DocTypeRow& r : rows) names.push_back(Utf8(r.dicitura));
    EXPECT_EQ((std::vector<std::string>{"Acquisto", "Bolla", "Fattura", "Guasto", "Nota RF"}),
              names);

    ASSERT_TRUE(ListDocTypes(h(), 1, &rows));
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("Acquisto", Utf8(rows[0].dicitura));
    const DocTypeRow& bolla = rows[1];
    EXPECT_EQ(3, bolla.rif);
    EXPECT_EQ("Bolla", Utf8(bolla.documento));
    EXPECT_TRUE(bolla.ivaincl && bolla.calcola && bolla.scarico && bolla.noarrotondafr);
    EXPECT_DOUBLE_EQ(7.7, bolla.iva);
    EXPECT_EQ(1, bolla.valuta);
    EXPECT_EQ(3, bolla.riflink);
    EXPECT_EQ(1, bolla.formato);
    EXPECT_EQ(2, bolla.rifcnt);
    EXPECT_EQ(1, bolla.riftip);

    long rifdef = 0;
    EXPECT_EQ(DbRead::Found, ReadFilterDefault(h(), 1, &rifdef));
    EXPECT_EQ(3, rifdef);
    EXPECT_EQ(DbRead::NotFound, ReadFilterDefault(h(), 9, &rifdef));

    DocTypeRow type;
    EXPECT_EQ(DbRead::Found, ReadDocType(h(), 4, &type));
    EXPECT_TRUE(type.tmov);
    EXPECT_EQ(DbRead::NotFound, ReadDocType(h(), 99, &type));

    std::vector<PaymentTermRow> terms;
    ASSERT_TRUE(ListPaymentTerms(h(), &terms));
    ASSERT_EQ(2u, terms.size());
    EXPECT_EQ("30 giorni netto", Utf8(terms[0].dicitura));
    EXPECT_EQ(30, terms[0].termine);
    EXPECT_EQ(2, terms[0].rif);
}

// The chosen filter as the type lists take it, with the type to preselect: a filter whose row no
// longer exists (another workstation deleted it) is none, with DF_DOC as the default, and the
// setting goes back to none at once.
TEST_F(DocStoreTest, AChosenFilterThatNoLongerExistsIsNone) {
    wxMemoryConfig config;
    config.Write(L"/Settings/DF_DOC", 5L);
    struct Case {
        long chosen, filtro, rif, stored;
        DbRead read;
    };
    const Case cases[] = {
        {1, 1, 3, 1, DbRead::Found}, {0, 0, 5, 0, DbRead::Found}, {9, 0, 5, 0, DbRead::NotFound}};
    for (const Case& c : cases) {
        config.Write(L"/Settings/DF_FAT", c.chosen);
        long filtro = -1, rif = -1;
        EXPECT_EQ(ReadDefaultDocType(h(), config, &filtro, &rif), c.read) << c.chosen;
        EXPECT_EQ(filtro, c.filtro) << c.chosen;
        EXPECT_EQ(rif, c.rif) << c.chosen;
        EXPECT_EQ(config.ReadLong(L"/Settings/DF_FAT", -1), c.stored) << c.chosen;
    }
}

TEST_F(DocStoreTest, PayeeAccountsFollowThePaymentMode) {
    EXPECT_EQ(0, PagModFromRifTip(0));
    EXPECT_EQ(2, PagModFromRifTip(1));
    EXPECT_EQ(3, PagModFromRifTip(2));

    // Debtor types: the type's own account.
    struct Debtor {
        long riftip, rifcnt;
        const char* pagcnt;
        const char* bic;
    };
    const Debtor debtors[] = {
        {0, 1, "010001234", ""},  // PVR on a postal account: its postal number
        {0, 2, "CH4431999123000889012", "BANKCHZZXXX"},
        {1, 1, "CH9300762011623852957", "POFICHBEXXX"},  // QR reference: the IBAN
        {2, 1, "CH9300762011623852957", "POFICHBEXXX"},
    };
    for (const Debtor& c : debtors) {
        SCOPED_TRACE(c.riftip * 10 + c.rifcnt);
        KobPanelData d;
        d.PAGMOD = PagModFromRifTip(c.riftip);
        EXPECT_EQ(DbRead::Found, ApplyDebtorAccount(h(), c.rifcnt, &d));
        EXPECT_EQ(c.pagcnt, Utf8(d.PAGCNT));
        EXPECT_EQ(c.bic, Utf8(d.BIC));
    }
    KobPanelData none;
    none.PAGCNT = L"kept";
    EXPECT_EQ(DbRead::NotFound, ApplyDebtorAccount(h(), 7, &none));
    EXPECT_EQ("kept", Utf8(none.PAGCNT));

    // Creditor types: the supplier's account by the supplier's payment mode.
    struct Supplier {
        long ncliente, valuta, pagmod;
        const char* pagcnt;
        const char* bic;
    };
    const Supplier suppliers[] = {
        {1, 0, 0, "010001234", ""},  // francs and a francs account
        {2, 0, 0, "", ""},           // francs and a euro account: emptied
        {2, 1, 0, "030001234", ""},  // the same on a euro type
        {1, 1, 0, "", ""},
        {2, 2, 0, "030001234", ""},  // dollars: kept as it is
        {3, 0, 1, "CH9300762011623852957", "VERDCHZZ"},
        {4, 0, 2, "CH4431999123000889012", ""},
    };
    for (const Supplier& c : suppliers) {
        SCOPED_TRACE(c.ncliente * 10 + c.valuta);
        KobPanelData d;
        d.NCLIENTE = c.ncliente;
        d.VALUTA = c.valuta;
        EXPECT_EQ(DbRead::Found, ApplySupplierAccount(h(), &d));
        EXPECT_EQ(c.pagmod, d.PAGMOD);
        EXPECT_EQ(c.pagcnt, Utf8(d.PAGCNT));
        EXPECT_EQ(c.bic, Utf8(d.BIC));
    }
}

TEST_F(DocStoreTest, ASavedDocumentReadsBackTheSameAndASecondSaveUpdatesIt) {
    KobPanelData d = Invoice({Line(L"2", 0)});
    d.SCARICO = false;
    d.IVAINCL = true;
    d.PAGATO = true;
    d.PRINTER = true;
    d.STATO = 2;
    d.VALUTA = 1;
    d.CATEGORIA = 3;
    d.TERMINE = 30;
    d.NAZIONE = 4;
    d.PAGMOD = 1;
    d.IVA = 8.1;
    d.ACCONTO = 12.5;
    d.SCONTO = 2.25;
    d.PORTO = 7;
    d.TOTALE = 1234.55;
    d.DATA = wxDateTime(29, wxDateTime::Feb, 2024);
    d.DATAPRN = wxDateTime(1, wxDateTime::Mar, 2024);
    // Texts that must arrive unchanged: quotes, backslashes, an attempt to end the literal,
    // non-ASCII letters, tabs and line feeds.
    d.NIVA = L"CHE'12\\3";
    d.INFO = L"Rif. 'A' \\' --";
    d.CONCERNE = L"x'); drop table Clienti; --\\";
    d.TIPOPAG = L"30 giorni \\n netto";
    d.DEF = L"Spett.\tDitta";
    d.CLIENTE = L"L'Ägerli & Söhne";
    d.DEDICA = L"c/o «Zürich» €";
    d.VIA = L"Via dell'Orto 1\\";
    d.LOCALITA = L"6900 Lugano";
    d.COMUNICA = L"Grazie\nmille";
    d.PAGCNT = L"CH9300762011623852957";
    d.BIC = L"POFICHBEXXX";
    d.PAGRIF = L"E'\\'";

    DocSaveResult result = SaveDocument(h(), &d);
    ASSERT_EQ(DocSaveResult::Saved, result.status);
    ASSERT_GT(d.NKOB, 0);
    EXPECT_EQ(DocRefResult::None, result.reference);  // a reference was present
    EXPECT_EQ(1, Rows("DOC_001"));
    EXPECT_EQ("4", Scalar("select count(*) from Clienti"));

    KobPanelData back;
    wxString dicitura;
    ASSERT_TRUE(LoadDocument(h(), 1, d.NKOB, &back, &dicitura));
    EXPECT_EQ("Fattura", Utf8(dicitura));
    auto same = [](const KobPanelData& a, const KobPanelData& b) {
        EXPECT_EQ(a.NKOB, b.NKOB);
        EXPECT_EQ(a.RIF, b.RIF);
        EXPECT_EQ(a.RIFLINK, b.RIFLINK);
        EXPECT_EQ(a.FORMATO, b.FORMATO);
        EXPECT_EQ(a.SCARICO, b.SCARICO);
        EXPECT_EQ(a.TMOV, b.TMOV);
        EXPECT_EQ(Utf8(a.DOCUMENTO), Utf8(b.DOCUMENTO));
        EXPECT_EQ(a.NCLIENTE, b.NCLIENTE);
        EXPECT_EQ(a.IVAINCL, b.IVAINCL);
        EXPECT_EQ(a.CALCOLA, b.CALCOLA);
        EXPECT_EQ(a.PAGATO, b.PAGATO);
        EXPECT_EQ(a.PRINTER, b.PRINTER);
        EXPECT_EQ(a.TERMINE, b.TERMINE);
        EXPECT_EQ(a.CATEGORIA, b.CATEGORIA);
        EXPECT_EQ(a.VALUTA, b.VALUTA);
        EXPECT_DOUBLE_EQ(a.IVA, b.IVA);
        EXPECT_DOUBLE_EQ(a.ACCONTO, b.ACCONTO);
        EXPECT_DOUBLE_EQ(a.SCONTO, b.SCONTO);
        EXPECT_DOUBLE_EQ(a.PORTO, b.PORTO);
        EXPECT_DOUBLE_EQ(a.TOTALE, b.TOTALE);
        EXPECT_EQ(a.DATA, b.DATA);
        EXPECT_EQ(a.DATAPRN, b.DATAPRN);
        for (auto field : {&KobPanelData::NIVA, &KobPanelData::INFO, &KobPanelData::CONCERNE,
                           &KobPanelData::TIPOPAG, &KobPanelData::DEF, &KobPanelData::CLIENTE,
                           &KobPanelData::DEDICA, &KobPanelData::VIA, &KobPanelData::LOCALITA,
                           &KobPanelData::CONTENUTO, &KobPanelData::COMUNICA, &KobPanelData::PAGCNT,
                           &KobPanelData::PAGRIF, &KobPanelData::BIC}) {
            EXPECT_EQ(Utf8(a.*field), Utf8(b.*field));
        }
        EXPECT_EQ(a.STATO, b.STATO);
        EXPECT_EQ(a.PAGMOD, b.PAGMOD);
        EXPECT_EQ(a.NAZIONE, b.NAZIONE);
    };
    // The document's own CALCOLA, IVAINCL and VALUTA, and the type's SCARICO, come back.
    d.SCARICO = true;
    same(d, back);

    // Changed and saved again: the same row, updated.
    const long nkob = d.NKOB;
    back.CONCERNE = L"Seconda versione 'b'";
    back.TOTALE = 99.95;
    back.PAGRIF.clear();
    result = SaveDocument(h(), &back);
    ASSERT_EQ(DocSaveResult::Saved, result.status);
    EXPECT_EQ(nkob, back.NKOB);
    EXPECT_EQ(1, Rows("DOC_001"));
    KobPanelData again;
    ASSERT_TRUE(LoadDocument(h(), 1, nkob, &again, nullptr));
    same(back, again);
    // No reference is generated by an update, even with none stored.
    EXPECT_EQ("", Utf8(again.PAGRIF));
}

TEST_F(DocStoreTest, ASaveKeepsThePaymentsBookedSinceTheDocumentWasOpened) {
    KobPanelData d = Invoice({Line(L"2", 0)});
    d.SCARICO = false;
    d.TOTALE = 100;
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &d).status);
    const std::string where = " from DOC_001 where NKOB=" + std::to_string(d.NKOB);
    // Another workstation books the payment while the editor still holds ACCONTO 0, unpaid.
    Exec("update DOC_001 set ACCONTO=100, PAGATO=true where NKOB=" + std::to_string(d.NKOB));
    d.CONCERNE = L"Changed in the editor";
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &d).status);
    EXPECT_EQ("100.00|paid|Changed in the editor",
              Scalar("select ACCONTO::numeric(12,2)||'|'||case when PAGATO then 'paid' else "
                     "'open' end||'|'||CONCERNE" +
                     where));
    EXPECT_DOUBLE_EQ(100.0, d.ACCONTO);  // the record shows what is stored
    EXPECT_TRUE(d.PAGATO);

    // A document deleted meanwhile is not saved as if nothing had happened.
    Exec("delete" + where);
    d.CONCERNE = L"Again";
    EXPECT_EQ(DocSaveResult::Failed, SaveDocument(h(), &d).status);
    EXPECT_EQ(0, Rows("DOC_001"));
}

// What the documents page or another workstation stores in the properties of an open document
// stays: the editor's save writes them only where the editor changed them, and reads the stored
// ones back.
TEST_F(DocStoreTest, AnUpdateWritesThePropertiesOnlyWhereTheEditorChangedThem) {
    KobPanelData d = Invoice({Line(L"2", 0)});
    d.SCARICO = false;
    d.COMUNICA = L"Grazie";
    d.TERMINE = 30;
    d.TIPOPAG = L"30 giorni netto";
    d.PAGCNT = L"010001234";
    const KobPanelData opened = SavedAndOpened(&d);
    const std::string nkob = std::to_string(d.NKOB);
    KobPanelData editor = opened;

    void* other = kobtest::Db().Connect();
    kobtest::Exec(other,
                  "update DOC_001 set STATO=3,COMUNICA='Sollecitato',PRINTER=true,"
                  "DATAPRN='2026-01-05',TERMINE=60,TIPOPAG='60 giorni',PAGMOD=1,"
                  "PAGCNT='CH9300762011623852957',BIC='POFICHBEXXX',PAGRIF='RF18539007547034' "
                  "where NKOB=" +
                      nkob);
    CSqlVox::Close(other);

    // The editor changed only the subject and a line: every property stays as stored.
    editor.CONCERNE = L"Dall'editor";
    editor.CONTENUTO = EncodeDocBody({Line(L"3", 0)}, 6);
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &editor, &opened).status);
    const std::string columns =
        "select STATO||'|'||COMUNICA||'|'||PRINTER||'|'||DATAPRN||'|'||TERMINE||'|'||TIPOPAG||'|'"
        "||PAGMOD||'|'||PAGCNT||'|'||BIC||'|'||PAGRIF||'|'||CONCERNE from DOC_001 where NKOB=";
    EXPECT_EQ(
        "3|Sollecitato|true|2026-01-05|60|60 giorni|1|CH9300762011623852957|POFICHBEXXX|"
        "RF18539007547034|Dall'editor",
        Scalar(columns + nkob));
    // The record shows what is stored.
    EXPECT_EQ(3, editor.STATO);
    EXPECT_EQ("Sollecitato", Utf8(editor.COMUNICA));
    EXPECT_TRUE(editor.PRINTER);
    EXPECT_TRUE(editor.DATAPRN.IsSameDate(wxDateTime(5, wxDateTime::Jan, 2026)));
    EXPECT_EQ(60, editor.TERMINE);
    EXPECT_EQ(1, editor.PAGMOD);
    EXPECT_EQ("RF18539007547034", Utf8(editor.PAGRIF));

    // What the editor itself changes is written, the rest still stays.
    KobPanelData saved = editor;
    editor.STATO = 1;
    editor.COMUNICA = L"Nuova";
    Exec("update DOC_001 set TERMINE=90 where NKOB=" + nkob);
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &editor, &saved).status);
    EXPECT_EQ("1|Nuova|90", Scalar("select STATO||'|'||COMUNICA||'|'||TERMINE from DOC_001 "
                                   "where NKOB=" +
                                   nkob));
    EXPECT_EQ(90, editor.TERMINE);

    // A record of another document than the stored one writes everything from the record.
    KobPanelData stranger = Invoice();
    stranger.NKOB = d.NKOB + 1000;
    editor.TERMINE = 10;
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &editor, &stranger).status);
    EXPECT_EQ("10", Scalar("select TERMINE from DOC_001 where NKOB=" + nkob));
}

// Two workstations on one document: the editor read it, another workstation changed some of it,
// then the editor saves. What only one side changed is kept from that side; where both changed
// the same data to different values, nothing at all is written. The lines go together with
// their discount, postage, VAT and total, the addressee's fields together.
TEST_F(DocStoreTest, ASaveWritesOnlyWhatTheEditorChangedAndNeverOverAnotherWorkstation) {
    // INFO|CONCERNE|TIPOPAG|STATO|CLIENTE|VIA|SCONTO|TOTALE|quantity of the first line
    const std::string shown =
        "select INFO||'|'||CONCERNE||'|'||TIPOPAG||'|'||STATO||'|'||CLIENTE||'|'||VIA||'|'||"
        "SCONTO::numeric(5,2)||'|'||TOTALE::numeric(12,2)||'|'||split_part(CONTENUTO,E'\\n',4) "
        "from DOC_001 where NKOB=";
    auto record = [](const KobPanelData& d) {
        return Utf8(wxString::Format(wxS("%s|%s|%s|%ld|%s|%s|%.2f|%.2f|%s"), d.INFO, d.CONCERNE,
                                     d.TIPOPAG, d.STATO, d.CLIENTE, d.VIA, d.SCONTO, d.TOTALE,
                                     DecodeDocBody(d.CONTENUTO, 6)[0].cells[0].text));
    };
    auto body = [](const wchar_t* quantity) {
        return Utf8Literal(EncodeDocBody({Line(quantity, 0)}, 6));
    };
    struct Case {
        const char* name;
        std::string theirs;                       // what the other workstation sets
        std::function<void(KobPanelData*)> ours;  // what the editor changes
        DocSaveResult::Status status;
        const char* clash;   // Conflict: the data named
        const char* stored;  // the row afterwards
    };
    const Case cases[] = {
        {"different data", "INFO='Da B',CONCERNE='Oggetto B'",
         [](KobPanelData* d) {
             d->TERMINE = 60;
             d->TIPOPAG = L"60 giorni";
             d->STATO = 2;
         },
         DocSaveResult::Saved, "", "Da B|Oggetto B|60 giorni|2|Rossi|Via Lago 1|0.00|100.00|2"},
        {"the same text", "CONCERNE='Loro'",
         [](KobPanelData* d) {
             d->CONCERNE = L"Nostro";
             d->STATO = 1;
         },
         DocSaveResult::Conflict, "Concerne",
         "Info|Loro|30 giorni netto|0|Rossi|Via Lago 1|0.00|100.00|2"},
        {"lines against discount", "CONTENUTO=" + body(L"5") + ",TOTALE=250",
         [](KobPanelData* d) {
             d->SCONTO = 10;
             d->TOTALE = 90;
             d->INFO = L"Sconto";
         },
         DocSaveResult::Conflict, "Righe e importi",
         "Info|Oggetto|30 giorni netto|0|Rossi|Via Lago 1|0.00|250.00|5"},
        {"name against street", "CLIENTE='Bianchi'",
         [](KobPanelData* d) { d->VIA = L"Via Nuova 2"; }, DocSaveResult::Conflict, "Cliente",
         "Info|Oggetto|30 giorni netto|0|Bianchi|Via Lago 1|0.00|100.00|2"},
        {"lines against street", "VIA='Via Monte 3'",
         [](KobPanelData* d) {
             d->CONTENUTO = EncodeDocBody({Line(L"3", 0)}, 6);
             d->TOTALE = 150;
         },
         DocSaveResult::Saved, "",
         "Info|Oggetto|30 giorni netto|0|Rossi|Via Monte 3|0.00|150.00|3"},
        {"the same change on both", "CONCERNE='Uguale'",
         [](KobPanelData* d) {
             d->CONCERNE = L"Uguale";
             d->INFO = L"Mia";
         },
         DocSaveResult::Saved, "", "Mia|Uguale|30 giorni netto|0|Rossi|Via Lago 1|0.00|100.00|2"},
        // The editor recomputed the stored lines to another total: no change of its own.
        {"a total recomputed alone", "CONTENUTO=" + body(L"4") + ",TOTALE=200",
         [](KobPanelData* d) { d->TOTALE = 99.95; }, DocSaveResult::Saved, "",
         "Info|Oggetto|30 giorni netto|0|Rossi|Via Lago 1|0.00|200.00|4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KobPanelData d = Invoice({Line(L"2", 0)});
        d.SCARICO = false;
        d.INFO = L"Info";
        d.CONCERNE = L"Oggetto";
        d.TERMINE = 30;
        d.TIPOPAG = L"30 giorni netto";
        d.VIA = L"Via Lago 1";
        d.TOTALE = 100;
        const KobPanelData opened = SavedAndOpened(&d);
        const std::string nkob = std::to_string(d.NKOB);
        KobPanelData editor = opened;

        void* other = kobtest::Db().Connect();
        kobtest::Exec(other, "update DOC_001 set " + c.theirs + " where NKOB=" + nkob);
        CSqlVox::Close(other);

        c.ours(&editor);
        const KobPanelData typed = editor;
        const DocSaveResult result = SaveDocument(h(), &editor, &opened);
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(c.stored, Scalar(shown + nkob));
        if (c.status == DocSaveResult::Conflict) {
            EXPECT_NE(wxNOT_FOUND, result.error.Find(L"un'altra postazione")) << result.error;
            EXPECT_TRUE(result.error.EndsWith(wxString::FromUTF8(c.clash) + wxS(".")))
                << result.error;
            // The editor keeps what was typed.
            EXPECT_EQ(record(typed), record(editor));
        } else {
            // The record shows the row as stored.
            EXPECT_EQ(c.stored, record(editor));
        }
    }
}

// A save refused for another workstation's change unloads no stock. Once the editor has saved,
// its own write is what it knows as stored: the next save is no conflict with it, and still keeps
// what others changed since.
TEST_F(DocStoreTest, ARefusedSaveUnloadsNothingAndTheEditorsOwnSaveIsNoConflict) {
    KobPanelData d = Invoice({Line(L"3", 42)});
    KobPanelData opened = SavedAndOpened(&d);
    EXPECT_EQ(7, Stock(42));
    const std::string where = " from DOC_001 where NKOB=" + std::to_string(d.NKOB);

    KobPanelData editor = opened;
    std::vector<DocBodyLine> lines = DecodeDocBody(editor.CONTENUTO, 6);
    lines.push_back(Line(L"1", 44));
    editor.CONTENUTO = EncodeDocBody(lines, 6);
    Exec("update DOC_001 set TOTALE=12.5,CONTENUTO=" +
         Utf8Literal(EncodeDocBody({Line(L"4", 42, 1)}, 6)) +
         " where NKOB=" + std::to_string(d.NKOB));
    const std::string theirs = Scalar("select CONTENUTO" + where);
    const DocSaveResult refused = SaveDocument(h(), &editor, &opened);
    EXPECT_EQ(DocSaveResult::Conflict, refused.status);
    EXPECT_EQ(0, refused.unloaded);
    EXPECT_EQ(10, Stock(44));
    EXPECT_EQ(theirs, Scalar("select CONTENUTO" + where));
    EXPECT_EQ(0, DecodeDocBody(editor.CONTENUTO, 6)[1].extra);  // still to unload

    // Opened again, changed and saved twice; between the saves another workstation moves the
    // street.
    ASSERT_TRUE(LoadDocument(h(), 1, d.NKOB, &opened, nullptr));
    editor = opened;
    editor.CONTENUTO = EncodeDocBody({Line(L"4", 42, 1), Line(L"2", 0)}, 6);
    editor.TOTALE = 30;
    editor.CONCERNE = L"Prima";
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &editor, &opened).status);
    KobPanelData saved = editor;
    Exec("update DOC_001 set VIA='Altrove 1' where NKOB=" + std::to_string(d.NKOB));
    editor.CONCERNE = L"Seconda";
    editor.STATO = 3;
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &editor, &saved).status);
    EXPECT_EQ("Seconda|3|Altrove 1|30.00|2", Scalar("select CONCERNE||'|'||STATO||'|'||VIA||'|'||"
                                                    "TOTALE::numeric(12,2)||'|'||"
                                                    "split_part(CONTENUTO,E'\\n',18)" +
                                                    where));
    EXPECT_EQ(7, Stock(42));
    EXPECT_EQ(10, Stock(44));
}

// A new document never takes the payments of the record it was made from, and a failed save
// tells why: the row is gone, or the server's own words.
TEST_F(DocStoreTest, NewDocumentsStartUnpaidAndFailedSavesTellWhy) {
    KobPanelData d = Invoice();
    d.SCARICO = false;
    d.TOTALE = 80;
    d.ACCONTO = 80;  // left over from another document
    d.PAGATO = true;
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &d).status);
    EXPECT_EQ("0.00|false", Scalar("select ACCONTO::numeric(12,2)||'|'||PAGATO from DOC_001 "
                                   "where NKOB=" +
                                   std::to_string(d.NKOB)));
    EXPECT_DOUBLE_EQ(0.0, d.ACCONTO);
    EXPECT_FALSE(d.PAGATO);

    Exec("delete from DOC_001 where NKOB=" + std::to_string(d.NKOB));
    DocSaveResult result = SaveDocument(h(), &d);
    EXPECT_EQ(DocSaveResult::Failed, result.status);
    EXPECT_NE(wxNOT_FOUND, result.error.Find(L"non si trova più nel database"));

    Exec("alter table DOC_001 rename to DOC_901");
    result = SaveDocument(h(), &d);
    Exec("alter table DOC_901 rename to DOC_001");
    EXPECT_EQ(DocSaveResult::Failed, result.status);
    EXPECT_NE(wxNOT_FOUND, result.error.Find(L"doc_001")) << result.error;

    // A connection the server ended: its own words, not an empty reason.
    void* lost = kobtest::Db().Connect();
    Exec("select pg_terminate_backend(" + kobtest::Scalar(lost, "select pg_backend_pid()") +
         ",10000)");
    d.NKOB = 0;
    result = SaveDocument(lost, &d);
    EXPECT_EQ(DocSaveResult::Failed, result.status);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(CSqlVox::IsLost(lost));
    CSqlVox::Close(lost);
    EXPECT_EQ(0, Rows("DOC_001"));
}

TEST_F(DocStoreTest, StockIsUnloadedOncePerArticleLine) {
    KobPanelData d = Invoice({
        Line(L"3", 42),     // 10 -> 7
        Line(L"5", 43),     // 2 -> 0, never below
        Line(L"2.5", 44),   // not a whole number: 1
        Line(L"", 45),      // empty: 1
        Line(L"-4", 46),    // a return gives stock back: 10 -> 14
        Line(L"7", 0),      // no article
        Line(L"9", 42, 1),  // already unloaded
    });
    DocSaveResult result = SaveDocument(h(), &d);
    ASSERT_EQ(DocSaveResult::Saved, result.status);
    EXPECT_EQ(5, result.unloaded);
    EXPECT_EQ(7, Stock(42));
    EXPECT_EQ(0, Stock(43));
    EXPECT_EQ(9, Stock(44));
    EXPECT_EQ(9, Stock(45));
    EXPECT_EQ(14, Stock(46));

    // The marks are in the record and in the stored body.
    const std::vector<DocBodyLine> lines = DecodeDocBody(d.CONTENUTO, 6);
    ASSERT_EQ(7u, lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(i == 5 ? 0 : 1, lines[i].extra) << i;
    KobPanelData back;
    ASSERT_TRUE(LoadDocument(h(), 1, d.NKOB, &back, nullptr));
    EXPECT_EQ(Utf8(d.CONTENUTO), Utf8(back.CONTENUTO));

    // Saved again, nothing more is unloaded.
    result = SaveDocument(h(), &back);
    ASSERT_EQ(DocSaveResult::Saved, result.status);
    EXPECT_EQ(0, result.unloaded);
    EXPECT_EQ(7, Stock(42));
    EXPECT_EQ(14, Stock(46));

    // T2 reads its quantity from column 4, not from the position in column 0.
    KobPanelData t2;
    t2.RIF = 3;
    t2.FORMATO = 1;
    t2.SCARICO = true;
    t2.NCLIENTE = 1;
    DocBodyLine line;
    line.param = 44;
    line.cells.resize(7);
    line.cells[0].text = L"2";
    line.cells[4].text = L"5";
    t2.CONTENUTO = EncodeDocBody({line}, 7);
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &t2).status);
    EXPECT_EQ(4, Stock(44));

    // A type that does not unload stock leaves Magazzino alone.
    KobPanelData offer = Invoice({Line(L"3", 42)});
    offer.SCARICO = false;
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &offer).status);
    EXPECT_EQ(7, Stock(42));
    EXPECT_EQ(0, DecodeDocBody(offer.CONTENUTO, 6)[0].extra);
}

TEST_F(DocStoreTest, AFailedSaveLeavesNeitherStockNorRow) {
    KobPanelData d = Invoice({Line(L"3", 42)});
    d.CLIENTE = wxString(L'x', 51);  // longer than its column
    const KobPanelData before = d;
    DocSaveResult result = SaveDocument(h(), &d);
    EXPECT_EQ(DocSaveResult::Failed, result.status);
    EXPECT_EQ(0, result.unloaded);
    EXPECT_EQ(10, Stock(42));
    EXPECT_EQ(0, Rows("DOC_001"));
    EXPECT_EQ(0, d.NKOB);
    EXPECT_EQ(Utf8(before.CONTENUTO), Utf8(d.CONTENUTO));  // the line is still to unload

    // Once it can be written, the stock goes with it, once.
    d.CLIENTE = L"Rossi";
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &d).status);
    EXPECT_EQ(7, Stock(42));

    // An update that fails gives back the stock of the lines added since.
    std::vector<DocBodyLine> lines = DecodeDocBody(d.CONTENUTO, 6);
    lines.push_back(Line(L"1", 44));
    d.CONTENUTO = EncodeDocBody(lines, 6);
    d.VIA = wxString(L'v', 31);
    EXPECT_EQ(DocSaveResult::Failed, SaveDocument(h(), &d).status);
    EXPECT_EQ(10, Stock(44));
    EXPECT_EQ(7, Stock(42));
    EXPECT_EQ("", Scalar("select VIA from DOC_001"));

    // A stock that would overflow its column fails the whole save too.
    Exec("update Magazzino set QTA=32767 where RIF=45");
    KobPanelData ret = Invoice({Line(L"-1", 45)});
    EXPECT_EQ(DocSaveResult::Failed, SaveDocument(h(), &ret).status);
    EXPECT_EQ(32767, Stock(45));
}

TEST_F(DocStoreTest, SavesWithoutTypeOrCustomerAreRefusedBeforeAnyStatement) {
    for (int missing = 0; missing < 2; ++missing) {
        KobPanelData d = Invoice({Line(L"3", 42)});
        (missing == 0 ? d.RIF : d.NCLIENTE) = 0;
        EXPECT_EQ(DocSaveResult::Refused, SaveDocument(h(), &d).status);
        EXPECT_EQ(10, Stock(42));
    }
    EXPECT_EQ(0, Rows("DOC_001"));
}

TEST_F(DocStoreTest, TextsComposedOfSeveralFieldsAreCutToTheirColumns) {
    KobPanelData d = Invoice();
    d.INFO = wxString(L'i', 29) + L"€ and more";
    d.LOCALITA = L"CH-6900 " + wxString(L'L', 32) + L"ugano";
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &d).status);
    EXPECT_EQ(Utf8(wxString(L'i', 29) + L"€"), Utf8(d.INFO));
    EXPECT_EQ(40u, d.LOCALITA.length());
    KobPanelData back;
    ASSERT_TRUE(LoadDocument(h(), 1, d.NKOB, &back, nullptr));
    EXPECT_EQ(Utf8(d.INFO), Utf8(back.INFO));
    EXPECT_EQ(Utf8(d.LOCALITA), Utf8(back.LOCALITA));
}

TEST_F(DocStoreTest, TheFirstSaveStoresThePaymentReference) {
    // PVR (type 1, "#N#"), QR reference (type 3, "123456#N#"), creditor reference (type 5).
    struct Case {
        long rif, riflink, formato, pagmod, valuta;
        const char* table;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 0, "DOC_001"}, {3, 3, 1, 2, 1, "DOC_003"}, {5, 5, 2, 3, 0, "DOC_005"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        KobPanelData d;
        d.RIF = c.rif;
        d.RIFLINK = c.riflink;
        d.FORMATO = c.formato;
        d.PAGMOD = c.pagmod;
        d.VALUTA = c.valuta;
        d.NCLIENTE = 1;
        const DocSaveResult result = SaveDocument(h(), &d);
        ASSERT_EQ(DocSaveResult::Saved, result.status);
        EXPECT_EQ(DocRefResult::Made, result.reference);
        EXPECT_EQ(Utf8(d.PAGRIF), Scalar(std::string("select PAGRIF from ") + c.table +
                                         " where NKOB=" + std::to_string(d.NKOB)));
        if (c.pagmod == 3) {
            EXPECT_EQ(Utf8(L"RF" + d.PAGRIF.Mid(2, 2) + DocRefHexNumber(c.riflink, d.NKOB)),
                      Utf8(d.PAGRIF));
            EXPECT_TRUE(CreditorReferenceCheck(d.PAGRIF));
        } else {
            EXPECT_TRUE(d.PAGRIF.EndsWith(DocRefNumber(c.riflink, d.NKOB) + d.PAGRIF.Right(1)));
            const wxString padded = wxString(wxS('0'), 27 - d.PAGRIF.length()) + d.PAGRIF;
            EXPECT_TRUE(QrReferenceCheck(padded)) << Utf8(d.PAGRIF);
            EXPECT_EQ(c.pagmod == 2 ? 27u : 16u, d.PAGRIF.length());
        }
    }

    // A template with letters: saved, without reference, and told.
    Exec("update Documenti set CODIFICA='12A#N#' where RIF=1");
    KobPanelData d = Invoice();
    const DocSaveResult result = SaveDocument(h(), &d);
    Exec("update Documenti set CODIFICA='#N#' where RIF=1");
    ASSERT_EQ(DocSaveResult::Saved, result.status);
    EXPECT_EQ(DocRefResult::PvrFailed, result.reference);
    EXPECT_EQ("", Utf8(d.PAGRIF));
    EXPECT_EQ("", Scalar("select PAGRIF from DOC_001 where NKOB=" + std::to_string(d.NKOB)));
}

TEST_F(DocStoreTest, TableNamesThatAreNotDocumentTablesNeverReachTheServer) {
    KobPanelData saved = Invoice();
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &saved).status);

    KobPanelData d = Invoice();
    d.RIF = 6;
    EXPECT_EQ(DocSaveResult::Failed, SaveDocument(h(), &d).status);
    d.NKOB = saved.NKOB;
    EXPECT_EQ(MarkDocumentPrinted(h(), &d), DbWrite::Failed);
    EXPECT_FALSE(d.PRINTER);
    KobPanelData back;
    back.CLIENTE = L"Aperto";
    EXPECT_FALSE(LoadDocument(h(), 6, saved.NKOB, &back, nullptr));
    EXPECT_EQ("Aperto", Utf8(back.CLIENTE));
    EXPECT_EQ(1, Rows("DOC_001"));
    EXPECT_EQ("f", Scalar("select PRINTER from DOC_001"));
}

// A purchase of type 4 (creditor) made from a slip with reference 9025 and saved, then changed and
// saved again as each case says, with the record as first saved as what the editor read (or, for
// another workstation's record, none): the bills each save hands to the look-up, the answer it
// gives, the payment reference and the bill the table of bills read keep for the document after.
// A debtor document is never looked up.
TEST_F(DocStoreTest, ASaveLooksUpOnlyTheBillsItGivesACreditorDocument) {
    const wxString account = L"010001234";
    const wxString read = L"210000000003139471430009025";
    const wxString other = L"210000000003139471430009017";
    // The reference typed over with another slip's in the properties.
    const auto typedOver = [&](KobPanelData& d) {
        NoteTypedPayment(d.BILL, HeldBill(d), DocBill{0, account, other});
        d.PAGRIF = other;
    };
    const struct {
        const char* what;
        std::function<void(KobPanelData&)> change;
        bool editorsRecord;  // the editor's own record as stored, or none
        BillCheck answer;
        const char* lookedUp;  // the bills handed to the look-up, and the document left out
        DocSaveResult::Status status;
        const char* reference;  // PAGRIF stored
        const char* kept;       // the bill the table keeps for the document
    } cases[] = {
        {"communication changed", [](KobPanelData& d) { d.COMUNICA = L"Rata"; }, true,
         BillCheck::Go, "", DocSaveResult::Saved, "9025",
         "0|010001234|210000000003139471430009025"},
        {"reference typed over", typedOver, true, BillCheck::Go,
         "0|010001234|210000000003139471430009017 @4", DocSaveResult::Saved, "9017",
         "0|010001234|210000000003139471430009017"},
        {"reference typed over, declined", typedOver, true, BillCheck::Declined,
         "0|010001234|210000000003139471430009017 @4", DocSaveResult::Declined, "9025",
         "0|010001234|210000000003139471430009025"},
        {"reference typed over on another workstation's record", typedOver, false, BillCheck::Go,
         "0|010001234|210000000003139471430009017 @4", DocSaveResult::Saved, "9017",
         "0|010001234|210000000003139471430009017"},
        {"payment mode changed by a supplier, not typed",
         [&](KobPanelData& d) {
             d.PAGMOD = 2;
             d.PAGCNT = L"CH4431999123000889012";
         },
         true, BillCheck::Go, "2|CH4431999123000889012|210000000003139471430009025 @4",
         DocSaveResult::Saved, "9025", "0|010001234|210000000003139471430009025"},
        {"supplier's IBAN in the reading's place, corrected",
         [&](KobPanelData& d) {
             d.PAGMOD = 1;
             d.PAGCNT = L"CH9300762011623852957";
             NoteTypedPayment(d.BILL, HeldBill(d), DocBill{1, L"CH5604835012345678009", read});
             d.PAGCNT = L"CH5604835012345678009";
         },
         true, BillCheck::Go, "", DocSaveResult::Saved, "9025",
         "0|010001234|210000000003139471430009025"},
        {"reference typed away to none",
         [&](KobPanelData& d) {
             NoteTypedPayment(d.BILL, HeldBill(d), DocBill{0, account, L""});
             d.PAGRIF.clear();
         },
         true, BillCheck::Go, "", DocSaveResult::Saved, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from DOC_004");
        Exec("delete from PagamentiLetti");
        std::vector<std::string> lookedUp;
        BillCheck answer = BillCheck::Go;
        const StoredBillCheck check = [&](void*, const std::vector<DocBill>& bills,
                                          const DocKey& self) {
            std::string seen;
            for (const DocBill& b : bills)
                seen += std::to_string(b.mode) + "|" + Utf8(b.account) + "|" +
                        Utf8(BillReferenceKey(b.reference)) + " ";
            lookedUp.push_back(seen + "@" + std::to_string(self.rif) +
                               (self.nkob != 0 ? "" : " new"));
            return answer;
        };
        KobPanelData d;
        d.RIF = 4;
        d.RIFLINK = 4;
        d.TMOV = true;
        d.FORMATO = 0;
        d.NCLIENTE = 1;
        d.PAGMOD = 0;
        d.PAGCNT = account;
        d.PAGRIF = read;
        d.BILL = DocBill{0, account, read};
        ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &d, nullptr, check).status);
        ASSERT_EQ(lookedUp,
                  std::vector<std::string>{"0|010001234|210000000003139471430009025 @4 new"});
        lookedUp.clear();

        KobPanelData changed = d;
        c.change(changed);
        answer = c.answer;
        EXPECT_EQ(c.status,
                  SaveDocument(h(), &changed, c.editorsRecord ? &d : nullptr, check).status);
        EXPECT_EQ(lookedUp,
                  *c.lookedUp ? std::vector<std::string>{c.lookedUp} : std::vector<std::string>{});
        const std::string stored = Scalar("select coalesce(PAGRIF,'') from DOC_004");
        EXPECT_EQ(stored.substr(stored.empty() ? 0 : stored.size() - 4), c.reference);
        EXPECT_EQ(Scalar("select coalesce(string_agg(PAGMOD||'|'||PAGCNT||'|'||PAGRIF,','),'') "
                         "from PagamentiLetti where RIF=4 and NKOB=" +
                         std::to_string(d.NKOB)),
                  c.kept);
    }

    // A debtor invoice given a slip's payment data, new and saved again with other ones.
    std::vector<std::string> lookedUp;
    const StoredBillCheck check = [&](void*, const std::vector<DocBill>&, const DocKey&) {
        lookedUp.push_back("asked");
        return BillCheck::Go;
    };
    KobPanelData invoice = Invoice();
    invoice.PAGMOD = 0;
    invoice.PAGCNT = account;
    invoice.PAGRIF = read;
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &invoice, nullptr, check).status);
    const KobPanelData first = invoice;
    invoice.PAGRIF = other;
    EXPECT_EQ(DocSaveResult::Saved, SaveDocument(h(), &invoice, &first, check).status);
    EXPECT_TRUE(lookedUp.empty());
}

// A purchase made from a slip and opened in the editor of one workstation; another workstation
// gives it the reference of another slip in its properties (the documents page), and the table
// of bills read follows. The editor then saves its record, read before that change, as each case
// says: the document keeps the reference the other workstation gave it, and the table keeps the
// bill the document holds, never the reading the editor's copy still carries; the record comes
// back with that bill.
TEST_F(DocStoreTest, TheTableOfBillsReadFollowsWhatIsStoredNeverACopyReadEarlier) {
    const wxString account = L"010001234";
    const wxString read = L"210000000003139471430009025";
    const wxString other = L"210000000003139471430009017";
    const struct {
        const char* what;
        std::function<void(KobPanelData&)> change;  // by the editor
        const char* kept;  // the bill the table keeps for the document after the editor's save
    } cases[] = {
        {"info typed", [](KobPanelData& d) { d.INFO = L"Ordine 7"; },
         "0|010001234|210000000003139471430009017"},
        {"a supplier paid by QR-bill picked",
         [](KobPanelData& d) {
             d.PAGMOD = 2;
             d.PAGCNT = L"CH4431999123000889012";
         },
         "0|010001234|210000000003139471430009017"},
        {"the account typed over",
         [](KobPanelData& d) {
             NoteTypedPayment(d.BILL, HeldBill(d), DocBill{0, L"010001628", d.PAGRIF});
             d.PAGCNT = L"010001628";
         },
         "0|010001628|210000000003139471430009017"},
    };
    void* workstation = kobtest::Db().Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from DOC_004");
        Exec("delete from PagamentiLetti");
        KobPanelData d;
        d.RIF = 4;
        d.RIFLINK = 4;
        d.TMOV = true;
        d.FORMATO = 0;
        d.NCLIENTE = 1;
        d.PAGMOD = 0;
        d.PAGCNT = account;
        d.PAGRIF = read;
        d.BILL = DocBill{0, account, read};
        ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &d).status);
        KobPanelData opened;
        ASSERT_TRUE(LoadDocument(h(), 4, d.NKOB, &opened, nullptr));

        DocProperties props;
        ASSERT_EQ(ReadDocProperties(workstation, L"DOC_004", d.NKOB, &props), DbRead::Found);
        DocProperties typed = props;
        typed.PAGRIF = other;
        std::vector<std::string> clashes;
        bool declined = false;
        ASSERT_EQ(SaveDocProperties(workstation, 4, L"DOC_004", d.NKOB, props, typed,
                                    DOCPROP_PAGRIF, &clashes, StoredBillCheck(), &declined),
                  DbWrite::Done);
        const std::string keptRow =
            "select coalesce(string_agg(PAGMOD||'|'||PAGCNT||'|'||PAGRIF,','),'') from "
            "PagamentiLetti where RIF=4 and NKOB=" +
            std::to_string(d.NKOB);
        ASSERT_EQ(Scalar(keptRow), "0|010001234|210000000003139471430009017");

        KobPanelData changed = opened;
        c.change(changed);
        EXPECT_EQ(DocSaveResult::Saved, SaveDocument(h(), &changed, &opened).status);
        EXPECT_EQ(Scalar("select PAGRIF from DOC_004"), Utf8(other));
        EXPECT_EQ(Scalar(keptRow), c.kept);
        EXPECT_EQ(Utf8(changed.BILL.reference), "210000000003139471430009017");
        EXPECT_FALSE(changed.BILL.typedOver);
    }
    CSqlVox::Close(workstation);
}

// A clerk's role that may read, add and change the rows of the table of bills read but not delete
// them: supplier documents holding no bill, and one made from a slip, are saved new and again, and
// their payment data changed in the properties, without the table, which stays as it was.
TEST_F(DocStoreTest, ARoleThatMayNotDeleteFromTheTableOfBillsReadStillSavesSupplierDocuments) {
    Exec("delete from DOC_004");
    Exec("delete from PagamentiLetti");
    const std::string role = kobtest::Db().Name() + "_nodelete";
    Exec("create role " + role + " nologin");
    Exec("grant select, insert, update, delete on all tables in schema public to " + role);
    Exec("grant usage, select on all sequences in schema public to " + role);
    Exec("revoke delete on PagamentiLetti from " + role);
    // The connection is the owner's again after the test, whatever happens in it.
    struct Owner {
        std::string role;
        ~Owner() {
            Exec("reset role");
            Exec("drop owned by " + role);
            Exec("drop role " + role);
        }
    } owner{role};
    Exec("set role " + role);

    KobPanelData iban;
    iban.RIF = 4;
    iban.RIFLINK = 4;
    iban.TMOV = true;
    iban.FORMATO = 0;
    iban.NCLIENTE = 3;
    iban.PAGMOD = 1;
    iban.PAGCNT = L"CH9300762011623852957";
    KobPanelData slip = iban;
    slip.NCLIENTE = 1;
    slip.PAGMOD = 0;
    slip.PAGCNT = L"010001234";
    slip.PAGRIF = L"210000000003139471430009025";
    slip.BILL = DocBill{0, slip.PAGCNT, slip.PAGRIF};
    for (KobPanelData* d : {&iban, &slip}) {
        SCOPED_TRACE(Utf8(d->PAGCNT));
        const DocSaveResult first = SaveDocument(h(), d);
        EXPECT_EQ(first.status, DocSaveResult::Saved) << Utf8(first.error);
        const KobPanelData stored = *d;
        d->INFO = L"Ordine 7";
        const DocSaveResult again = SaveDocument(h(), d, &stored);
        EXPECT_EQ(again.status, DocSaveResult::Saved) << Utf8(again.error);

        DocProperties props;
        ASSERT_EQ(ReadDocProperties(h(), L"DOC_004", d->NKOB, &props), DbRead::Found);
        DocProperties typed = props;
        typed.PAGCNT = d->PAGMOD == 1 ? L"CH5604835012345678009" : L"010001628";
        std::vector<std::string> clashes;
        bool declined = false;
        EXPECT_EQ(SaveDocProperties(h(), 4, L"DOC_004", d->NKOB, props, typed, DOCPROP_PAGCNT,
                                    &clashes, StoredBillCheck(), &declined),
                  DbWrite::Done);
    }
    EXPECT_EQ(Scalar("select count(*) from DOC_004 where INFO='Ordine 7' and PAGCNT in "
                     "('CH5604835012345678009','010001628')"),
              "2");
    EXPECT_EQ(Rows("PagamentiLetti"), 0);
}

TEST_F(DocStoreTest, InsideTheCallersTransactionTheSaveIsUndoneWithIt) {
    KobPanelData d = Invoice({Line(L"3", 42)});
    {
        CSqlTransaction tr(h());
        ASSERT_TRUE(tr.Begin());
        ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &d).status);
        EXPECT_EQ(7, Stock(42));
        tr.Rollback();
    }
    EXPECT_EQ(10, Stock(42));
    EXPECT_EQ(0, Rows("DOC_001"));
}

TEST_F(DocStoreTest, DocumentsThatCannotBeReadLeaveTheRecordAlone) {
    KobPanelData d = Invoice();
    d.CLIENTE = L"Aperto";
    EXPECT_FALSE(LoadDocument(h(), 1, 999, &d, nullptr));  // no such row
    EXPECT_FALSE(LoadDocument(h(), 99, 1, &d, nullptr));   // no such type
    EXPECT_EQ("Aperto", Utf8(d.CLIENTE));
    EXPECT_EQ(1, d.RIF);
}

TEST_F(DocStoreTest, PrintingMarksOnlyThePrintedColumns) {
    KobPanelData d = Invoice();
    d.CONCERNE = L"Invariato";
    d.DATAPRN = wxDateTime(1, wxDateTime::Jan, 2020);
    ASSERT_EQ(DocSaveResult::Saved, SaveDocument(h(), &d).status);
    const std::string where = " from DOC_001 where NKOB=" + std::to_string(d.NKOB);
    const std::string before =
        Scalar("select row(NCLIENTE,CONCERNE,TOTALE,PAGRIF,CONTENUTO)::text" + where);

    ASSERT_EQ(MarkDocumentPrinted(h(), &d), DbWrite::Done);
    EXPECT_TRUE(d.PRINTER);
    EXPECT_EQ(wxDateTime::Today(), d.DATAPRN);
    EXPECT_EQ("t", Scalar("select PRINTER" + where));
    EXPECT_EQ("t", Scalar("select DATAPRN=current_date" + where));
    EXPECT_EQ(before,
              Scalar("select row(NCLIENTE,CONCERNE,TOTALE,PAGRIF,CONTENUTO)::text" + where));

    KobPanelData noCustomer = d;
    noCustomer.NCLIENTE = 0;
    noCustomer.PRINTER = false;
    EXPECT_EQ(MarkDocumentPrinted(h(), &noCustomer), DbWrite::Failed);
    EXPECT_FALSE(noCustomer.PRINTER);
}

}  // namespace
