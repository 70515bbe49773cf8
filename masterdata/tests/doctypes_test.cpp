// Document types and filters against a real server: creating a type with its four tables,
// editing, deleting all or nothing, the accounts a type may use, and filter membership.
#include "doctypes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "docfilters.h"
#include "doctypes_fixture.h"

using doctypes_test::SchemaDb;
using kobtest::Exec;
using kobtest::Scalar;

namespace {

// Builds a type whose texts carry apostrophes, backslashes and non-ASCII letters, so a write that
// quoted or escaped them wrongly would fail or read back differently. IVA 8.1 is not a whole
// number, which exposes number formatting. ARCHIVIO is left as the struct sets it.
DocTypeData SampleType() {
    DocTypeData d;
    d.DICITURA = wxString::FromUTF8("Fatture l'ufficio \\ Zürich");
    d.DOCUMENTO = wxString::FromUTF8("Fattura n° \\'");
    d.COMUNICA = wxString::FromUTF8("Grazie per l'ordine");
    d.FORMPAG = DOCTYPE_DEFAULT_FORMPAG;
    d.CODIFICA = wxT("12#N#");
    d.CALCOLA = true;
    d.IVAINCL = false;
    d.SCARICO = true;
    d.NORIEPILOGO = true;
    d.NOARROTONDAFR = false;
    d.RIFGEN = true;
    d.IVA = 8.1;
    d.VALUTA = 2;
    d.TMOV = 1;
    d.FORMATO = 3;
    d.RIFCNT = 5;
    d.RIFTIP = 1;
    return d;
}

// Compares every stored setting with EXPECT rather than ASSERT, so one mismatch still lets the
// rest be reported. IVA uses EXPECT_DOUBLE_EQ because the rate makes a round trip through the
// server. Table names, RIFLINK and FILTRO are read with Field instead.
void ExpectSame(const DocTypeData& a, const DocTypeData& b) {
    EXPECT_EQ(a.DICITURA, b.DICITURA);
    EXPECT_EQ(a.DOCUMENTO, b.DOCUMENTO);
    EXPECT_EQ(a.COMUNICA, b.COMUNICA);
    EXPECT_EQ(a.FORMPAG, b.FORMPAG);
    EXPECT_EQ(a.CODIFICA, b.CODIFICA);
    EXPECT_EQ(a.CALCOLA, b.CALCOLA);
    EXPECT_EQ(a.IVAINCL, b.IVAINCL);
    EXPECT_EQ(a.SCARICO, b.SCARICO);
    EXPECT_EQ(a.NORIEPILOGO, b.NORIEPILOGO);
    EXPECT_EQ(a.NOARROTONDAFR, b.NOARROTONDAFR);
    EXPECT_EQ(a.RIFGEN, b.RIFGEN);
    EXPECT_EQ(a.ARCHIVIO, b.ARCHIVIO);
    EXPECT_DOUBLE_EQ(a.IVA, b.IVA);
    EXPECT_EQ(a.VALUTA, b.VALUTA);
    EXPECT_EQ(a.TMOV, b.TMOV);
    EXPECT_EQ(a.FORMATO, b.FORMATO);
    EXPECT_EQ(a.RIFCNT, b.RIFCNT);
    EXPECT_EQ(a.RIFTIP, b.RIFTIP);
}

// The four per-type tables, in the order of the columns TABELLA, TABCNT, TABRIC, TABALL. Each name
// is the prefix plus the type's key, zero-padded to three digits: 7 gives DOC_007, while 1234
// stays DOC_1234.
const char* const kPrefixes[] = {"DOC_", "CNT_", "RIC_", "ALL_"};

using DocTypes = SchemaDb;

// With the next key set to 7, CreateDocType must return that key and store it as RIFLINK too. It
// must record the four table names, start the type unarchived with a NULL filter, and create all
// four tables.
TEST_F(DocTypes, NewTypeHasItsRowAndFourTablesNamedFromItsKey) {
    NextTypeKey(7);
    DocTypeData d = SampleType();
    long rif = CreateDocType(d, h);
    ASSERT_EQ(rif, 7);
    EXPECT_EQ(Field("RIFLINK", rif), "7");
    EXPECT_EQ(Field("TABELLA", rif), "DOC_007");
    EXPECT_EQ(Field("TABCNT", rif), "CNT_007");
    EXPECT_EQ(Field("TABRIC", rif), "RIC_007");
    EXPECT_EQ(Field("TABALL", rif), "ALL_007");
    EXPECT_EQ(Field("ARCHIVIO", rif), "0");
    EXPECT_EQ(Field("FILTRO is null", rif), "t");
    EXPECT_EQ(Field("IVA", rif), "8.1");
    for (const char* p : kPrefixes) EXPECT_TRUE(TableExists(std::string(p) + "007")) << p;
    // The tables are the real ones: a document and its payment can be stored.
    Exec(h, "insert into DOC_007 (NCLIENTE,CONTENUTO) values (1,'x')");
    // Rows go into the payments and attachments tables, which shows those tables have the expected
    // columns and not just the expected names.
    Exec(h, "insert into CNT_007 (NKOB,IMPORTO,IDTRANSAZIONE) values (1,10.5,'t')");
    Exec(h, "insert into ALL_007 (NKOB,ALLEGATO,TIPO) values (1,'\\x00ff',1)");

    // Reading the row back must give every setting as written, the escaped texts included.
    DocTypeData back;
    ASSERT_EQ(ReadDocType(rif, back, h), DbRead::Found);
    ExpectSame(back, d);

    // A four-digit key is neither truncated nor padded further: 1234 yields DOC_1234 and ALL_1234.
    NextTypeKey(1234);
    rif = CreateDocType(d, h);
    ASSERT_EQ(rif, 1234);
    EXPECT_EQ(Field("TABELLA", rif) + Field("TABALL", rif), "DOC_1234ALL_1234");
    EXPECT_TRUE(TableExists("RIC_1234"));
}

// Under it_IT the C library formats 2.5 as "2,5", yet the stored rate must still read "2.5", both
// on creation and on update.
TEST_F(DocTypes, VatRateIsWrittenWithAPointUnderAnyLocale) {
    // The pointer setlocale returns can be overwritten by the next call, so the current name is
    // copied into a string before switching.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    // Skips when the Italian locale is not installed on the machine.
    if (!std::setlocale(LC_NUMERIC, "it_IT.UTF-8")) GTEST_SKIP() << "it_IT.UTF-8 missing";
    DocTypeData d = SampleType();
    d.IVA = 7.75;
    long rif = CreateDocType(d, h);
    // UpdateDocType receives the values as they were read and the new ones. Here the read state is
    // the type just created.
    const DocTypeData read = d;
    d.IVA = 2.5;
    bool updated = rif > 0 && UpdateDocType(rif, read, d, nullptr, h) == DbWrite::Done;
    // The locale is restored before any ASSERT, because a failing ASSERT returns at once and would
    // leave later tests running under the Italian locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_GT(rif, 0);
    ASSERT_TRUE(updated);
    EXPECT_EQ(Field("IVA", rif), "2.5");
}

// Key 42 gives tables numbered 042, and RIC_042 already exists. The creation must roll back as a
// whole: no Documenti row, no DOC_042, CNT_042 or ALL_042, and the pre-existing RIC_042 left in
// place.
TEST_F(DocTypes, CreateThatFailsHalfwayLeavesNothingBehind) {
    NextTypeKey(42);
    // A table in the way of the third creation.
    Exec(h, "create table RIC_042 (X integer)");
    EXPECT_EQ(CreateDocType(SampleType(), h), 0);
    EXPECT_EQ(Count("Documenti"), "0");
    EXPECT_FALSE(TableExists("DOC_042"));
    EXPECT_FALSE(TableExists("CNT_042"));
    EXPECT_FALSE(TableExists("ALL_042"));
    EXPECT_TRUE(TableExists("RIC_042"));
    // The connection is usable again and the next type works.
    Exec(h, "drop table RIC_042");
    // After the failure the same handle must accept commands and a new type; a connection left
    // inside an aborted transaction would fail here.
    EXPECT_GT(CreateDocType(SampleType(), h), 0);
    EXPECT_EQ(Count("Documenti"), "1");

    // A text longer than its column fails the insert itself.
    DocTypeData tooLong = SampleType();
    // 31 characters exceed the DOCUMENTO column, so the row's INSERT fails and CreateDocType
    // returns 0 without adding a row.
    tooLong.DOCUMENTO = wxString('x', 31);
    EXPECT_EQ(CreateDocType(tooLong, h), 0);
    EXPECT_EQ(Count("Documenti"), "1");
}

TEST_F(DocTypes, DeleteRemovesTheRowAndTheFourTablesWithTheirContents) {
    // A second type is created first, so the deletion is shown to touch only its own row and
    // tables.
    long keep = CreateDocType(SampleType(), h);
    long rif = CreateDocType(SampleType(), h);
    ASSERT_GT(rif, 0);
    std::string doc = Field("TABELLA", rif);
    // A stored document shows that the tables are dropped together with their contents.
    Exec(h, "insert into " + doc + " (NCLIENTE) values (3)");
    EXPECT_EQ(DeleteDocType(rif, h), DocTypeDelete::Deleted);
    EXPECT_EQ(Count("Documenti", "RIF=" + std::to_string(rif)), "0");
    // Strips the four-character "DOC_" prefix to get the key suffix that all four table names
    // share.
    std::string n = doc.substr(4);
    for (const char* p : kPrefixes) EXPECT_FALSE(TableExists(p + n)) << p;
    // The other type is untouched; a second deletion finds nothing.
    EXPECT_EQ(Count("Documenti", "RIF=" + std::to_string(keep)), "1");
    EXPECT_TRUE(TableExists(Field("TABELLA", keep)));
    // Deleting again reports NotFound, which is distinct from Failed.
    EXPECT_EQ(DeleteDocType(rif, h), DocTypeDelete::NotFound);
}

// A view on the ALL_ table makes the server refuse to drop it. The earlier drops and the row
// deletion must then be undone, so the row and all four tables are still there.
TEST_F(DocTypes, DeleteThatFailsHalfwayChangesNothing) {
    long rif = CreateDocType(SampleType(), h);
    ASSERT_GT(rif, 0);
    std::string all = Field("TABALL", rif);
    // A view on the attachments table makes its drop (the last one) fail.
    Exec(h, "create view Prova as select * from " + all);
    EXPECT_EQ(DeleteDocType(rif, h), DocTypeDelete::Failed);
    EXPECT_EQ(Count("Documenti"), "1");
    for (const char* column : {"TABELLA", "TABCNT", "TABRIC", "TABALL"})
        EXPECT_TRUE(TableExists(Field(column, rif))) << column;
    Exec(h, "drop view Prova");
    // Once the view is gone the same deletion succeeds, so the failed attempt left nothing half
    // done.
    EXPECT_EQ(DeleteDocType(rif, h), DocTypeDelete::Deleted);
}

// TABRIC is overwritten with bad values: another table, the wrong prefix, the right prefix with a
// different number, and a name carrying a second statement. Each must give Failed before anything
// is dropped, leaving Clienti, the type's tables and its row.
TEST_F(DocTypes, DeleteChecksTheStoredTableNames) {
    long rif = CreateDocType(SampleType(), h);
    ASSERT_GT(rif, 0);
    std::string n = Field("TABELLA", rif).substr(4);
    // A name that is not a reminders table is never dropped; nothing of the type goes.
    for (const char* bad : {"Clienti", "DOC_001", "RIC_01", "RIC_001;drop Clienti"}) {
        // E'...' is a PostgreSQL escape-string literal. These values contain no backslash or
        // quote, so they are stored exactly as written.
        Exec(h, std::string("update Documenti set TABRIC=E'") + bad +
                    "' where RIF=" + std::to_string(rif));
        EXPECT_EQ(DeleteDocType(rif, h), DocTypeDelete::Failed) << bad;
        EXPECT_TRUE(TableExists("Clienti"));
        EXPECT_TRUE(TableExists("DOC_" + n));
        EXPECT_EQ(Count("Documenti"), "1");
    }
    // A table already gone does not block the deletion; names are matched in any case.
    Exec(h, "update Documenti set TABRIC='ric_" + n + "' where RIF=" + std::to_string(rif));
    // CNT_ is dropped by hand while TABRIC holds a lowercase name. The deletion must still
    // succeed, so a table that is already gone is skipped and the name check ignores case.
    Exec(h, "drop table CNT_" + n);
    EXPECT_EQ(DeleteDocType(rif, h), DocTypeDelete::Deleted);
    for (const char* p : kPrefixes) EXPECT_FALSE(TableExists(p + n)) << p;
    EXPECT_EQ(Count("Documenti"), "0");
    // A row that never got its table names can be removed as well.
    rif = std::stol(Scalar(h, "insert into Documenti (DICITURA) values ('vuoto') returning RIF"));
    EXPECT_EQ(DeleteDocType(rif, h), DocTypeDelete::Deleted);
    EXPECT_EQ(Count("Documenti"), "0");
}

// After the edit, texts, flags and numbers follow the new values except FORMATO. RIFLINK, FILTRO
// and the table names keep what was stored, even values set directly in the row (filter 9, link
// 77).
TEST_F(DocTypes, EditKeepsLayoutLinkTablesAndFilter) {
    DocTypeData d = SampleType();
    long rif = CreateDocType(d, h);
    ASSERT_GT(rif, 0);
    Exec(h, "update Documenti set FILTRO=9, RIFLINK=77 where RIF=" + std::to_string(rif));
    DocTypeData e;
    e.DICITURA = wxT("Note di credito");
    e.DOCUMENTO = wxT("Nota");
    e.COMUNICA = wxString::FromUTF8("Rimborso dell'importo");
    e.FORMPAG = wxT("#CLIENTE#");
    e.CODIFICA = wxT("");
    e.IVAINCL = true;
    e.NOARROTONDAFR = true;
    e.ARCHIVIO = 1;
    e.IVA = 0;
    e.VALUTA = 1;
    e.TMOV = 0;
    e.FORMATO = 0;  // ignored: the layout is fixed at creation
    e.RIFCNT = 0;
    e.RIFTIP = 2;
    ASSERT_EQ(UpdateDocType(rif, d, e, nullptr, h), DbWrite::Done);
    DocTypeData back;
    ASSERT_EQ(ReadDocType(rif, back, h), DbRead::Found);
    // FORMATO is expected unchanged, so the comparison takes the value from creation.
    e.FORMATO = d.FORMATO;
    ExpectSame(back, e);
    EXPECT_EQ(Field("RIFLINK", rif), "77");
    EXPECT_EQ(Field("FILTRO", rif), "9");
    EXPECT_EQ(Field("TABELLA", rif).substr(0, 4), "DOC_");
    // A key with no row reports NotFound rather than failing.
    EXPECT_EQ(ReadDocType(rif + 100, back, h), DbRead::NotFound);
}

// Stored values 0 and 1 follow the checkbox (unchecked gives 0, checked gives 1). A stored 2 is
// written back as 2 whatever the box says.
TEST(DocTypeRules, ArchiveTypeStaysOneWhateverTheBox) {
    struct Case {
        long stored;
        bool box;
        long written;
    } cases[] = {{0, false, 0}, {0, true, 1},  {1, false, 0},
                 {1, true, 1},  {2, false, 2}, {2, true, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(DocTypeArchivioAfterEdit(c.stored, c.box), c.written) << c.stored << " " << c.box;
}

// Without RIFGEN the template may be empty, but a non-empty one must contain "#N#" in capitals, so
// "0012" and "#n#" are rejected. With RIFGEN the account is checked first: rifcnt 0 or -1 gives
// NoAccount even with a valid template. After that the template must be non-empty and hold "#N#":
// "77" fails, "77#N#0" passes.
TEST(DocTypeRules, ReferenceSettingsAreChecked) {
    struct Case {
        bool rifgen;
        long rifcnt;
        const char* codifica;
        DocTypeRefCheck result;
    } cases[] = {
        {false, 0, "", DocTypeRefCheck::Ok},
        {false, 0, "00#N#", DocTypeRefCheck::Ok},
        {false, 0, "0012", DocTypeRefCheck::BadTemplate},
        {false, 0, "#n#", DocTypeRefCheck::BadTemplate},
        {true, 0, "#N#", DocTypeRefCheck::NoAccount},
        {true, -1, "", DocTypeRefCheck::NoAccount},
        {true, 3, "", DocTypeRefCheck::BadTemplate},
        {true, 3, "77", DocTypeRefCheck::BadTemplate},
        {true, 3, "77#N#0", DocTypeRefCheck::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDocTypeReference(c.rifgen, c.rifcnt, c.codifica), c.result)
            << c.rifgen << " " << c.rifcnt << " '" << c.codifica << "'";
}

// Only emptiness is refused: a single space in each name counts as given, while either name left
// empty fails.
TEST(DocTypeRules, DescriptionAndLabelMustHoldText) {
    EXPECT_TRUE(DocTypeNamesGiven(wxT("Fatture"), wxT("Fattura")));
    EXPECT_TRUE(DocTypeNamesGiven(wxT(" "), wxT(" ")));
    EXPECT_FALSE(DocTypeNamesGiven(wxT(""), wxT("Fattura")));
    EXPECT_FALSE(DocTypeNamesGiven(wxT("Fatture"), wxT("")));
}

// Types with ARCHIVIO 0, 1 and 2 are created, so the list with archived types hidden returns only
// the active one.
TEST_F(DocTypes, ListHonoursArchivedAndOnlyActiveTypesCanBeDefault) {
    DocTypeData d = SampleType();
    d.DICITURA = wxT("B attivo");
    long b = CreateDocType(d, h);
    d.DICITURA = wxT("A archiviato");
    d.ARCHIVIO = 1;
    long a = CreateDocType(d, h);
    d.DICITURA = wxT("C archivio");
    d.ARCHIVIO = 2;
    long c = CreateDocType(d, h);
    std::vector<DocTypeListRow> rows;
    ASSERT_TRUE(LoadDocTypes(false, rows, h));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].RIF, b);
    ASSERT_TRUE(LoadDocTypes(true, rows, h));
    ASSERT_EQ(rows.size(), 3u);
    // The order is not by key. The expected rows match descending DICITURA: "C archivio", "B
    // attivo", "A archiviato". So c comes first and a last, even though a was created before c.
    EXPECT_EQ(rows[0].RIF, c);  // descending
    EXPECT_EQ(rows[0].ARCHIVIO, 2);
    EXPECT_EQ(rows[2].RIF, a);
    // Only an existing type with ARCHIVIO 0 counts as active; archived values 1 and 2, and a key
    // with no row, do not.
    EXPECT_TRUE(IsActiveDocType(b, h));
    EXPECT_FALSE(IsActiveDocType(a, h));
    EXPECT_FALSE(IsActiveDocType(c, h));
    EXPECT_FALSE(IsActiveDocType(c + 1, h));
}

TEST_F(DocTypes, AccountsOfferedByKindOfReference) {
    // RIF 1..6 in order of insertion.
    Exec(h,
         "insert into Conti (CONTO,NBMP,TIPO,NSTD,IBAN) values "
         "('Posta PVR',1,1,'010001628',''),"               // 1: postal account beginning with 0
         "('Posta altro',2,1,'300001628',''),"             // 2: postal, not beginning with 0
         "('Banca QR',3,0,'','CH4431999123000889012'),"    // 3: QR-IBAN
         "('Banca IBAN',4,0,'','CH9300762011623852957'),"  // 4: ordinary IBAN
         "('Corto',5,0,'','CH93'),"                        // 5: too short for any kind
         "('Banca PVR',6,0,'012345678',NULL)");            // 6: not a postal account
    // Each RIFTIP selects one kind of account: 0 a postal account (TIPO 1) whose NSTD begins with
    // 0, 1 a QR-IBAN, 2 an ordinary IBAN, while 3 and -1 select none. Account 6 stays out of kind
    // 0 because its TIPO is 0, and account 5 fits no kind.
    struct Case {
        int riftip;
        std::vector<long> rifs;
    } cases[] = {{0, {1}}, {1, {3}}, {2, {4}}, {3, {}}, {-1, {}}};
    for (const Case& c : cases) {
        std::vector<DocTypeAccount> accounts;
        ASSERT_TRUE(LoadDocTypeAccounts(c.riftip, accounts, h));
        std::vector<long> got;
        for (const DocTypeAccount& a : accounts) got.push_back(a.RIF);
        EXPECT_EQ(got, c.rifs) << c.riftip;
    }
    std::vector<DocTypeAccount> accounts;
    ASSERT_TRUE(LoadDocTypeAccounts(1, accounts, h));
    // Each loaded row carries the account's name and NBMP as well as its key.
    EXPECT_EQ(accounts[0].CONTO, wxT("Banca QR"));
    EXPECT_EQ(accounts[0].NBMP, 3);
}

using DocFilters = SchemaDb;

// Four types, the last one archived, and two filters: f1 with default t[1], and f2 with none.
TEST_F(DocFilters, MembershipDefaultAndDeletion) {
    DocTypeData d = SampleType();
    std::vector<long> t;
    for (const char* name : {"Alfa", "Beta", "Gamma", "Delta"}) {
        d.DICITURA = name;
        t.push_back(CreateDocType(d, h));
    }
    Exec(h, "update Documenti set ARCHIVIO=1 where RIF=" + std::to_string(t[3]));

    long f1 = InsertDocFilter(wxString::FromUTF8("Clienti d'oro"), t[1], h);
    long f2 = InsertDocFilter(wxT("Fornitori"), 0, h);
    ASSERT_GT(f1, 0);
    ASSERT_GT(f2, 0);
    wxArrayLong members;
    members.push_back(t[0]);
    members.push_back(t[3]);
    // Membership is written as a single UPDATE that joins each RIF with OR.
    EXPECT_EQ(DocFilterMembershipSQL(f1, members),
              wxString::Format("update Documenti set FILTRO=%ld where RIF=%ld or RIF=%ld", f1, t[0],
                               t[3]));
    ASSERT_TRUE(SetDocFilterMembers(f1, members, h));
    EXPECT_EQ(Count("Documenti", "FILTRO=" + std::to_string(f1)), "2");

    wxString nome;
    long rifdef = -1;
    ASSERT_EQ(ReadDocFilter(f1, nome, rifdef, h), DbRead::Found);
    EXPECT_EQ(nome, wxString::FromUTF8("Clienti d'oro"));
    EXPECT_EQ(rifdef, t[1]);  // a default need not be a member
    EXPECT_EQ(ReadDocFilter(f2 + 10, nome, rifdef, h), DbRead::NotFound);

    // The grid sees the active types only, with their filter.
    std::vector<DocFilterType> types;
    ASSERT_TRUE(LoadDocFilterTypes(types, h));
    // The archived t[3] is missing even though it belongs to f1, and a NULL FILTRO is read as 0.
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].DICITURA, wxT("Alfa"));
    EXPECT_EQ(types[0].FILTRO, f1);
    EXPECT_EQ(types[1].FILTRO, 0);  // NULL

    // Moving a type to another filter takes it out of the first.
    wxArrayLong moved;
    moved.push_back(t[0]);
    // Setting f2's members to t[0] alone overwrites its FILTRO, so t[0] leaves f1 without a
    // separate removal.
    ASSERT_TRUE(SetDocFilterMembers(f2, moved, h));
    EXPECT_EQ(Field("FILTRO", t[0]), std::to_string(f2));
    // An empty member list writes nothing and still reports success.
    EXPECT_TRUE(SetDocFilterMembers(f2, wxArrayLong(), h));  // nothing to run

    // Clearing takes archived members out too; deleting leaves the types to be cleared.
    ASSERT_TRUE(ClearDocFilterMembers(f1, h));
    EXPECT_EQ(Field("FILTRO", t[3]), "0");
    ASSERT_EQ(
        UpdateDocFilter(f2, {wxT("Fornitori"), 0}, {wxT("Fornitori esteri"), t[2]}, nullptr, h),
        DbWrite::Done);
    ASSERT_EQ(ReadDocFilter(f2, nome, rifdef, h), DbRead::Found);
    EXPECT_EQ(nome, wxT("Fornitori esteri"));
    EXPECT_EQ(rifdef, t[2]);
    // DeleteDocFilter removes only the Filtri row; t[0] still points at the deleted f2 until
    // ClearDocFilterMembers runs.
    ASSERT_EQ(DeleteDocFilter(f2, h), DbWrite::Done);
    EXPECT_EQ(Count("Filtri", "RIF=" + std::to_string(f2)), "0");
    EXPECT_EQ(Field("FILTRO", t[0]), std::to_string(f2));
    ASSERT_TRUE(ClearDocFilterMembers(f2, h));
    EXPECT_EQ(Field("FILTRO", t[0]), "0");

    std::vector<DocFilterRow> rows;
    // After the deletion, f1 is the only filter left.
    ASSERT_TRUE(LoadDocFilters(rows, h));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].RIF, f1);

    // A name longer than its column is refused by the server.
    EXPECT_EQ(InsertDocFilter(wxString('x', 21), 0, h), 0);
    EXPECT_EQ(UpdateDocFilter(f1, {wxString::FromUTF8("Clienti d'oro"), t[1]},
                              {wxString('x', 21), 0}, nullptr, h),
              DbWrite::Failed);
}

// The types the user marked go into the filter over what the dialog showed of them: a type still
// where it was shown, or already in the filter, moves; one that another workstation put elsewhere
// meanwhile stays there and is named, and nothing is written.
TEST_F(DocFilters, MarkedTypesMoveOnlyFromWhereTheDialogShowedThem) {
    DocTypeData d = SampleType();
    d.DICITURA = wxT("Note");
    // plain is marked with shown filter 0 and reset to 0 in each round, so on its own it could
    // always move. Only type's shown and current filters vary between cases.
    const long plain = CreateDocType(d, h);  // no one touches it
    d.DICITURA = wxT("Fatture");
    const long type = CreateDocType(d, h);
    const long f = InsertDocFilter(wxT("Vendite"), 0, h);
    const long g = InsertDocFilter(wxT("Acquisti"), 0, h);
    const long k = InsertDocFilter(wxT("Esteri"), 0, h);
    struct Case {
        long shown, now;
        DbWrite result;
    };
    // A case is Done when the type is still in the filter shown (0 to 0, g to g) or is already in
    // the target f (0 to f). Any other current filter is a clash, including g shown but 0 now.
    const Case cases[] = {{0, 0, DbWrite::Done},    {g, g, DbWrite::Done},
                          {0, f, DbWrite::Done},    {0, g, DbWrite::Clashed},
                          {g, 0, DbWrite::Clashed}, {g, k, DbWrite::Clashed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + " -> " + std::to_string(c.now));
        // A Done round moved plain into f, so it is put back to 0 first.
        Exec(h, "update Documenti set FILTRO=0 where RIF=" + std::to_string(plain));
        Exec(h, "update Documenti set FILTRO=" + std::to_string(c.now) +
                    " where RIF=" + std::to_string(type));
        wxArrayLong marked, shown;
        marked.push_back(plain);
        shown.push_back(0);
        marked.push_back(type);
        shown.push_back(c.shown);
        // The list starts with a stale entry, and each outcome expects exactly its own contents,
        // so the call must replace the entry rather than append to it.
        std::vector<std::string> clashes{"old"};
        EXPECT_EQ(MoveIntoDocFilter(f, marked, shown, &clashes, h), c.result);
        // On a clash nothing is written: plain stays at 0 even though it alone could move, and the
        // clash names the type by its DICITURA.
        if (c.result == DbWrite::Done) {
            EXPECT_TRUE(clashes.empty());
            EXPECT_EQ(Field("FILTRO", type), std::to_string(f));
            EXPECT_EQ(Field("FILTRO", plain), std::to_string(f));
        } else {
            EXPECT_EQ(clashes, (std::vector<std::string>{"Filtro di \"Fatture\""}));
            EXPECT_EQ(Field("FILTRO", type), std::to_string(c.now));
            EXPECT_EQ(Field("FILTRO", plain), "0");
        }
    }
}

// A filter's change, creation and deletion are all or nothing: a failure injected in a later step
// leaves the filter as it was.
TEST_F(DocFilters, ChangesOfAFilterAreAllOrNothing) {
    // Three types are made. f starts with t[0] and t[1], and the change would leave t[2] as its
    // only member, rename the filter and make t[2] the default.
    DocTypeData d = SampleType();
    std::vector<long> t;
    for (const char* name : {"Uno", "Due", "Tre"}) {
        d.DICITURA = name;
        t.push_back(CreateDocType(d, h));
    }
    wxArrayLong first, second;
    first.push_back(t[0]);
    first.push_back(t[1]);
    second.push_back(t[2]);
    long f = 0;
    ASSERT_EQ(CreateDocFilter(wxT("Vendite"), t[0], first, wxArrayLong(), &f, nullptr, h),
              DbWrite::Done);
    ASSERT_GT(f, 0);
    // string_agg ordered by RIF gives a stable comma list of the filter's members to compare.
    const std::string members =
        "select string_agg(RIF::text,',' order by RIF) from Documenti "
        "where FILTRO=" +
        std::to_string(f);
    const std::string expected = std::to_string(t[0]) + "," + std::to_string(t[1]);
    EXPECT_EQ(Scalar(h, members), expected);

    // A trigger refuses the step that sets the new members (it lets the clearing pass).
    Exec(h,
         "create or replace function refuse_member() returns trigger language plpgsql as "
         "$$ begin if new.FILTRO<>0 then raise exception 'refused'; end if; return new; end $$");
    Exec(h,
         "create trigger refuse before update of FILTRO on Documenti for each row execute "
         "function refuse_member()");
    // ChangeDocFilter names the failed step as Set. The clearing that already ran is undone,
    // together with the rename and the new default.
    EXPECT_EQ(ChangeDocFilter(f, {wxT("Vendite"), t[0]}, {wxT("Vendite estere"), t[2]}, first,
                              second, wxArrayLong(), nullptr, h),
              DocFilterStep::Set);
    EXPECT_EQ(Scalar(h, members), expected);  // never left without its types
    wxString nome;
    long rifdef = 0;
    // The rename and the new default were not kept either.
    ASSERT_EQ(ReadDocFilter(f, nome, rifdef, h), DbRead::Found);
    EXPECT_EQ(nome, wxT("Vendite"));
    EXPECT_EQ(rifdef, t[0]);
    // A new filter whose members cannot be set is not stored either.
    long none = -1;
    // On failure the key written back is 0, replacing -1, and no Filtri row remains.
    EXPECT_EQ(CreateDocFilter(wxT("Acquisti"), 0, second, wxArrayLong(), &none, nullptr, h),
              DbWrite::Failed);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(Count("Filtri", "NOME='Acquisti'"), "0");
    Exec(h, "drop trigger refuse on Documenti");

    // The clearing refused: nothing changes either, and the step says so.
    Exec(h,
         "create or replace function refuse_clear() returns trigger language plpgsql as "
         "$$ begin if new.FILTRO=0 then raise exception 'refused'; end if; return new; end $$");
    // This trigger refuses setting FILTRO to 0, so the clearing step fails first. Both the change
    // and the removal then report Clear, and RemoveDocFilter keeps the Filtri row.
    Exec(h,
         "create trigger refuse before update of FILTRO on Documenti for each row execute "
         "function refuse_clear()");
    EXPECT_EQ(ChangeDocFilter(f, {wxT("Vendite"), t[0]}, {wxT("Vendite estere"), t[2]}, first,
                              second, wxArrayLong(), nullptr, h),
              DocFilterStep::Clear);
    EXPECT_EQ(RemoveDocFilter(f, h), DocFilterStep::Clear);
    EXPECT_EQ(Count("Filtri", "RIF=" + std::to_string(f)), "1");
    EXPECT_EQ(Scalar(h, members), expected);
    Exec(h, "drop trigger refuse on Documenti");

    // Without a failure every step is written.
    EXPECT_EQ(ChangeDocFilter(f, {wxT("Vendite"), t[0]}, {wxT("Vendite estere"), t[2]}, first,
                              second, wxArrayLong(), nullptr, h),
              DocFilterStep::None);
    // The old members are cleared, and t[2] is the only member left.
    EXPECT_EQ(Scalar(h, members), std::to_string(t[2]));
    ASSERT_EQ(ReadDocFilter(f, nome, rifdef, h), DbRead::Found);
    EXPECT_EQ(nome, wxT("Vendite estere"));
    // Unlike DeleteDocFilter, removal both deletes the row and clears its members.
    EXPECT_EQ(RemoveDocFilter(f, h), DocFilterStep::None);
    EXPECT_EQ(Count("Filtri", "RIF=" + std::to_string(f)), "0");
    EXPECT_EQ(Count("Documenti", "FILTRO=" + std::to_string(f)), "0");
}

}  // namespace
