// Customers, margin groups, postal codes and the export against a real server.
#include "customers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clientedoc.h"
#include "clientifixture.h"
#include "doclist.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"

using kobtest::Db;
using kobtest::Exec;
using kobtest::Scalar;

namespace {

// Converts a UTF-8 literal into a wxString, so texts with letters beyond ASCII reach the code
// under test the same way whatever the process locale is.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// Every test runs against one shared database handle, so a test that renames a table to force a
// failure must rename it back before it ends, or the tests after it would fail.
class Customers : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The postal code table made here is never
    // emptied by SetUp, so the counts in PostalCodeLookups depend on its rows as created.
    static void SetUpTestSuite() {
        kobtest::CreateSchema(Db().Handle());
        kobtest::CreateCapFile(Db().Handle());
    }
    // Empties customers, their group rows and the groups before each test, so keys, counts and
    // list orders start from nothing every time. The postal code table is left as it is.
    void SetUp() override {
        h = Db().Handle();
        Exec(h, "delete from Clienti");
        Exec(h, "delete from CliGrp");
        Exec(h, "delete from Gruppi");
    }

    // Inserts a customer that has only the given fields set. EXPECT rather than ASSERT lets a
    // failed insert record the customer's name and still return, so the remaining steps of the
    // calling test keep running.
    long Add(const char* name, const char* via = "", const char* loc = "", const char* niva = "",
             int cattipo = 0) {
        ClienteData c;
        c.CLIENTE = U(name);
        c.VIA = U(via);
        c.LOCALITA = U(loc);
        c.NIVA = U(niva);
        c.CATTIPO = cattipo;
        long key = ClienteInserisci(c, h);
        EXPECT_GT(key, 0) << name;
        return key;
    }

    // Inserts a group and parses the key that the server returns. The name is pasted into the
    // statement, so callers pass only names without an apostrophe. std::stol throws if the result
    // is not a number.
    long Group(const char* name) {
        return std::stol(Scalar(h, std::string("insert into Gruppi (CATEGORIA) values ('") + name +
                                       "') returning RIF"));
    }

    // Connection handle taken from the shared Db in SetUp. The fixture only borrows it and never
    // closes it.
    void* h = nullptr;
};

// Sets every field to a non-default value. The texts mix apostrophes, backslashes, double quotes,
// tabs, newlines and letters beyond ASCII, so any quoting or escaping on the way to the server and
// back would show up as a changed value.
ClienteData FullCustomer() {
    ClienteData c;
    c.CATSCONTO = 2;
    c.CATTIPO = 1;
    c.INFPVR = true;
    c.INFPOS = 5;
    c.INFPER = 12;
    c.PAGMOD = 3;
    c.NAZIONE = 2;
    c.DEF = U("Spettabile");
    c.CLIENTE = U("L'Abbaye Société \\ Zürich");
    c.DEDICA = U("c/o \"Ünïcödé\" Ltd.");
    c.VIA = U("Rue de l'Église 3");
    c.CAP = U("1344");
    c.LOCALITA = U("L'Abbaye");
    c.NIVA = U("CHE123456789");
    c.TEL1 = U("+41 91 000 00 00");
    c.TEL2 = U("091\\2");
    c.ALTRO = U("riga 1\nriga 2\tcon tab\nC:\\temp\\x'");
    c.PVRCONTO = U("010001237");
    c.PVRINIT = U("1234567");
    c.BIC = U("POFICHBEXXX");
    c.IBAN = U("CH9300762011623852957");
    c.QRIBAN = U("CH4431999123000889012");
    return c;
}

TEST_F(Customers, InsertReadUpdateKeepEveryValueUnchanged) {
    ClienteData c = FullCustomer();
    long key = ClienteInserisci(c, h);
    ASSERT_GT(key, 0);
    c.NCLIENTE = key;
    ClienteData back;
    ASSERT_EQ(ClienteLeggi(key, back, h), CliEsito::Ok);
    EXPECT_EQ(back, c);
    // The flag must be stored as a real boolean, not as a number or a text.
    EXPECT_EQ(Scalar(h, "select INFPVR::text from Clienti"), "true");

    // Keeps the values as they were read, because ClienteAggiorna receives both the row as read
    // and the new values.
    const ClienteData read = c;
    c.CLIENTE = U("O'Neil \\\\ d'Ävenches");
    c.INFPVR = false;
    c.INFPER = 1;
    // An emptied field must come back empty, not keep the old VAT number.
    c.NIVA = "";
    ASSERT_EQ(ClienteAggiorna(read, c, nullptr, h), DbWrite::Done);
    ASSERT_EQ(ClienteLeggi(key, back, h), CliEsito::Ok);
    EXPECT_EQ(back, c);

    // A key that is not in the table gives NonTrovato, and back keeps the values from the previous
    // read.
    EXPECT_EQ(ClienteLeggi(key + 1000, back, h), CliEsito::NonTrovato);
    EXPECT_EQ(back, c);  // untouched
}

TEST_F(Customers, DuplicateChecksCompareExactlyAndLeaveTheCustomerItselfOut) {
    // Rossi gets a VAT number, so duplicates can be found by number as well as by name.
    long rossi = Add("Rossi SA", "", "", "CHE111222333");
    long abbaye = Add("L'Abbaye");
    EXPECT_EQ(ClienteDoppio("Rossi SA", "", 0, h), CliEsito::Doppio);
    EXPECT_EQ(ClienteDoppio("rossi sa", "", 0, h), CliEsito::Ok);  // letter case counts
    // The trailing blank makes the name differ, because the match is exact and no text is trimmed.
    EXPECT_EQ(ClienteDoppio("Rossi SA ", "", 0, h), CliEsito::Ok);
    EXPECT_EQ(ClienteDoppio(U("L'Abbaye"), "", 0, h), CliEsito::Doppio);
    EXPECT_EQ(ClienteDoppio("Altro", "CHE111222333", 0, h), CliEsito::Doppio);
    EXPECT_EQ(ClienteDoppio("Altro", "CHE999222333", 0, h), CliEsito::Ok);
    // The VAT number alone is enough: an empty name still clashes when the number is taken.
    EXPECT_EQ(ClienteDoppio("", "CHE111222333", 0, h), CliEsito::Doppio);
    // The customer being modified never clashes with itself, only with the others.
    EXPECT_EQ(ClienteDoppio("Rossi SA", "CHE111222333", rossi, h), CliEsito::Ok);
    // Excluding Rossi's key does not hide another customer whose name matches.
    EXPECT_EQ(ClienteDoppio(U("L'Abbaye"), "", rossi, h), CliEsito::Doppio);
    EXPECT_EQ(ClienteDoppio("Rossi SA", "", abbaye, h), CliEsito::Doppio);

    // Renaming the table makes every statement on Clienti fail on the server. Each call must then
    // report an error (Errore, or key 0 for the insert) and must not report "no duplicate".
    Exec(h, "alter table Clienti rename to ClientiX");
    EXPECT_EQ(ClienteDoppio("Rossi SA", "", 0, h), CliEsito::Errore);
    EXPECT_EQ(ClienteInserisci(FullCustomer(), h), 0);
    Exec(h, "alter table ClientiX rename to Clienti");
}

TEST_F(Customers, DeleteRemovesTheCustomerAndItsGroupsOnly) {
    long a = Add("A");
    long b = Add("B");
    long g = Group("Viti");
    CliGruppo grp;
    grp.NGRUPPO = g;
    // Inserting the same group twice for A makes two rows, and the delete below must remove both
    // of them.
    ASSERT_TRUE(CliGruppiInserisci(a, {grp, grp}, h));
    ASSERT_TRUE(CliGruppiInserisci(b, {grp}, h));
    EXPECT_EQ(ClienteElimina(a, h), CliElimina::Ok);
    EXPECT_EQ(Scalar(h, "select count(*) from Clienti"), "1");
    EXPECT_EQ(Scalar(h, "select count(*) from CliGrp"), "1");
    // Only B's group row is left, which shows the delete is limited to the deleted customer's key.
    EXPECT_EQ(Scalar(h, "select NCLIENTE from CliGrp"), std::to_string(b));

    // With the group table missing, the customer row is still removed. The result then names the
    // group step as the one that failed.
    Exec(h, "alter table CliGrp rename to CliGrpX");
    EXPECT_EQ(ClienteElimina(b, h), CliElimina::GruppiFalliti);
    EXPECT_EQ(Scalar(h, "select count(*) from Clienti"), "0");
    Exec(h, "alter table CliGrpX rename to CliGrp");
    Exec(h, "alter table Clienti rename to ClientiX");
    // With the customer table missing, the result names the customer step.
    EXPECT_EQ(ClienteElimina(b, h), CliElimina::ClienteFallito);
    Exec(h, "alter table ClientiX rename to Clienti");
}

// Turns the found names into UTF-8 std::strings so they can be compared with the plain literals of
// the cases.
std::vector<std::string> Names(const std::vector<ClienteTrovato>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(std::string(r.CLIENTE.utf8_str()));
    return out;
}

TEST_F(Customers, SearchRules) {
    // Eleven customers come from Add and one from the direct insert, twelve in all. Two of them
    // are stored with CATTIPO 1, and only those are listed when the fornitori flag is set.
    Add("Bianchi", "Via Cantonale 1", "Lugano", "CHE100000001");
    Add("bianco & co", "Via Nassa 5", "Locarno", "CHE100000002", 1);
    Add("L'Abbaye", "Rue de l'Église", "L'Abbaye", "", 1);
    Add("Zürich Versicherung", "Bahnhofstrasse", "Zürich", "CHE300000003");
    Add("ÉCOLE", "", "Genève");
    Add("100% Bio", "", "");
    Add("1000 Bio", "", "");
    Add("A_B", "", "");
    Add("AxB", "", "");
    Add("C:\\dati", "", "");
    Add("C:dati", "", "");
    Exec(h, "insert into Clienti (CLIENTE) values ('Senza via')");  // VIA is NULL

    std::vector<ClienteTrovato> rows;
    struct Case {
        CliCampo campo;
        bool contiene;
        const char* testo;
        bool fornitori;
        std::vector<std::string> expected;
    };
    // Each case gives a field, prefix (false) or substring (true) matching, the text, whether only
    // suppliers count, and the names expected. Matching ignores letter case, also for letters
    // beyond ASCII ("zür" finds Zürich). Dashes are not stripped, so "CHE-100" finds nothing.
    const std::vector<Case> cases = {
        {CliCampo::Cliente, false, "bian", false, {"Bianchi", "bianco & co"}},
        {CliCampo::Cliente, false, "BIAN", false, {"Bianchi", "bianco & co"}},
        {CliCampo::Cliente, false, "chi", false, {}},
        {CliCampo::Cliente, true, "chi", false, {"Bianchi"}},
        {CliCampo::Cliente, false, "bian", true, {"bianco & co"}},
        {CliCampo::Cliente, false, "l'a", false, {"L'Abbaye"}},
        {CliCampo::Cliente, false, "zür", false, {"Zürich Versicherung"}},
        {CliCampo::Cliente, false, "école", false, {"ÉCOLE"}},
        // "%" and "_" are wildcards of the pattern.
        {CliCampo::Cliente, false, "100%", false, {"100% Bio", "1000 Bio"}},
        {CliCampo::Cliente, false, "a_b", false, {"A_B", "AxB"}},
        // A backslash matches itself.
        {CliCampo::Cliente, false, "c:\\", false, {"C:\\dati"}},
        {CliCampo::Via, false, "via", false, {"Bianchi", "bianco & co"}},
        {CliCampo::Via, true, "l'église", false, {"L'Abbaye"}},
        {CliCampo::Via, false, "", true, {"L'Abbaye", "bianco & co"}},
        {CliCampo::Localita, false, "l", false, {"Bianchi", "L'Abbaye", "bianco & co"}},
        {CliCampo::Localita, true, "zür", false, {"Zürich Versicherung"}},
        {CliCampo::NumeroIva, false, "che1", false, {"Bianchi", "bianco & co"}},
        {CliCampo::NumeroIva, false, "CHE-100", false, {}},
        {CliCampo::NumeroIva, true, "0003", false, {"Zürich Versicherung"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testo);
        // rows is refilled on each call, so one vector is enough for every case.
        ASSERT_TRUE(ClientiCerca(c.campo, c.contiene, U(c.testo), c.fornitori, rows, h));
        std::vector<std::string> expected;
        for (const auto& e : c.expected) expected.push_back(e);
        // Ascending by name in the server's collation (byte order on the test server).
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(rows), expected);
    }

    // An empty text lists every row whose column is not NULL, in both modes.
    ASSERT_TRUE(ClientiCerca(CliCampo::Cliente, false, "", false, rows, h));
    // All twelve names are non-NULL, so all twelve are listed.
    EXPECT_EQ(rows.size(), 12u);
    ASSERT_TRUE(ClientiCerca(CliCampo::Via, true, "", false, rows, h));
    // Eleven, because the row inserted with a NULL VIA is left out. Rows whose VIA is an empty
    // string still count.
    EXPECT_EQ(rows.size(), 11u);

    // The apostrophe is passed as text. Only L'Abbaye starts with it, and the row also carries the
    // address, locality and key.
    ASSERT_TRUE(ClientiCerca(CliCampo::Cliente, false, "L'", false, rows, h));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].VIA, U("Rue de l'Église"));
    EXPECT_EQ(rows[0].LOCALITA, U("L'Abbaye"));
    EXPECT_GT(rows[0].NCLIENTE, 0);

    Exec(h, "alter table Clienti rename to ClientiX");
    std::string error;
    // On failure the call returns false, empties rows and fills the optional error text. The check
    // looks for the table name in lower case, as the server reports it.
    EXPECT_FALSE(ClientiCerca(CliCampo::Cliente, false, "", false, rows, h, &error));
    EXPECT_TRUE(rows.empty());
    EXPECT_NE(error.find("clienti"), std::string::npos) << error;
    Exec(h, "alter table ClientiX rename to Clienti");
}

// Every text of a found row as it is stored: plain ones, letters beyond ASCII, a name of the
// column's full width and empty or NULL columns.
TEST_F(Customers, SearchReadsEveryTextAsStored) {
    // "Longname " has 9 characters, plus 41 x's, 50 in all. Sorted by name, this row comes before
    // Müller, Nulli and Rossi, which is why it is rows[0] below.
    const std::string longName = "Longname " + std::string(41, 'x');  // the column's full width
    Add(longName.c_str(), "Via Lunga 1", "Lugano");
    Add("Müller & Söhne", "Bahnhofstraße 3", "Zürich");
    Add("Rossi", "", "");
    // A row with every address column NULL. Its texts are compared with what the direct query
    // below returns for the same columns.
    Exec(h, "insert into Clienti (CLIENTE,VIA,CAP,LOCALITA) values ('Nulli',null,null,null)");
    // CAP is set afterwards because Add has no parameter for it.
    Exec(h, "update Clienti set CAP='6900' where CLIENTE like 'Longname%'");
    std::vector<ClienteTrovato> rows;
    ASSERT_TRUE(ClientiCerca(CliCampo::Cliente, true, "", false, rows, h));
    ASSERT_EQ(rows.size(), 4u);
    // Reads the same columns directly, in the same name order as the search. The rows are then
    // compared pair by pair, so both orders must agree.
    CSqlVox q(h);
    ASSERT_TRUE(q.Query("select NCLIENTE,CLIENTE,VIA,CAP,LOCALITA from Clienti order by CLIENTE") &&
                q.StoreResult());
    for (const ClienteTrovato& r : rows) {
        ASSERT_TRUE(q.FetchRow());
        SCOPED_TRACE(q.GetRow(1));
        EXPECT_EQ(r.NCLIENTE, q.GetRowLong(0));
        EXPECT_EQ(r.CLIENTE, wxString::FromUTF8(q.GetRow(1)));
        EXPECT_EQ(r.VIA, wxString::FromUTF8(q.GetRow(2)));
        EXPECT_EQ(r.CAP, wxString::FromUTF8(q.GetRow(3)));
        EXPECT_EQ(r.LOCALITA, wxString::FromUTF8(q.GetRow(4)));
    }
    // The full-width name comes back whole, without truncation and without padding.
    EXPECT_EQ(rows[0].CLIENTE.length(), longName.length());
    EXPECT_EQ(rows[1].VIA, U("Bahnhofstraße 3"));
}

TEST_F(Customers, ANewCustomerIsStoredWithItsMarginGroupsOrNotAtAll) {
    long viti = Group("Viti");
    long dadi = Group("Dadi");
    ClienteData c;
    c.CLIENTE = U("Nuovo SA");
    std::vector<CliGruppo> groups(2);
    // The first member stays 0 because the server assigns the row's own key on insert.
    groups[0] = {0, viti, 1, 1, 12.5, ""};
    groups[1] = {0, dadi, 0, 0, 0.0, ""};
    const long key = ClienteInserisciConGruppi(c, groups, h);
    ASSERT_GT(key, 0);
    EXPECT_EQ(Scalar(h, "select count(*) from CliGrp where NCLIENTE=" + std::to_string(key)), "2");
    // An empty group list still stores the customer. That makes two customers in the table from
    // here on.
    EXPECT_GT(ClienteInserisciConGruppi(c, {}, h), 0);  // no groups: the customer alone

    // The second step fails: the customer is not stored either.
    Exec(h,
         "create or replace function refuse_group() returns trigger language plpgsql as "
         "$$ begin raise exception 'refused'; end $$");
    // The trigger makes every group insert fail, which forces the second step of
    // ClienteInserisciConGruppi to fail.
    Exec(h,
         "create trigger refuse before insert on CliGrp for each row execute function "
         "refuse_group()");
    c.CLIENTE = U("Senza gruppi SA");
    EXPECT_EQ(ClienteInserisciConGruppi(c, groups, h), 0);
    Exec(h, "drop trigger refuse on CliGrp");
    // The customer insert was rolled back together with the failed group insert, so only the two
    // earlier customers and their two group rows remain.
    EXPECT_EQ(Scalar(h, "select count(*) from Clienti where CLIENTE='Senza gruppi SA'"), "0");
    EXPECT_EQ(Scalar(h, "select count(*) from Clienti"), "2");
    EXPECT_EQ(Scalar(h, "select count(*) from CliGrp"), "2");
    // A plain query still succeeds, so the connection is not left inside an aborted transaction.
    EXPECT_EQ(Scalar(h, "select 1"), "1");  // no transaction left open
}

TEST_F(Customers, MarginGroupsKeepZeroMarginsAndSkipDeletedGroups) {
    long key = Add("Verdi");
    long viti = Group("Viti");
    long dadi = Group("Dadi");
    long colle = Group("Colle");
    std::vector<CliGruppo> groups(3);
    groups[0] = {0, viti, 1, 1, 12.5, ""};
    groups[1] = {0, dadi, 0, 0, 0.0, ""};
    // A negative margin with three decimals. It is read back as -3.26, so margins are stored with
    // two decimals.
    groups[2] = {0, colle, 0, 1, -3.256, ""};
    ASSERT_TRUE(CliGruppiInserisci(key, groups, h));
    // An empty list returns true and writes nothing.
    EXPECT_TRUE(CliGruppiInserisci(key, {}, h));  // nothing to do

    std::vector<CliGruppo> rows;
    ASSERT_TRUE(CliGruppiLeggi(key, rows, h));
    // The rows come back in the order they were inserted (Viti, Dadi, Colle), not sorted by group
    // name.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].NGRUPPO, viti);
    EXPECT_EQ(rows[0].CATEGORIA, "Viti");
    EXPECT_EQ(rows[0].SELCAL, 1);
    EXPECT_EQ(rows[0].CALCOLO, 1);
    EXPECT_DOUBLE_EQ(rows[0].MARGINE, 12.5);
    EXPECT_EQ(rows[1].NGRUPPO, dadi);
    EXPECT_DOUBLE_EQ(rows[1].MARGINE, 0.0);
    // -3.256 rounds to -3.26. EXPECT_NEAR allows for binary floating point.
    EXPECT_NEAR(rows[2].MARGINE, -3.26, 1e-9);

    // One row changed, one removed, one added.
    CliGruppo g = rows[1];
    g.MARGINE = 7;
    g.SELCAL = 1;
    // The old row and the changed copy are passed together. The third argument is left null.
    ASSERT_EQ(CliGruppoAggiorna(rows[1], g, nullptr, h), DbWrite::Done);
    ASSERT_EQ(CliGruppoElimina(rows[2].RIF, h), DbWrite::Done);
    long bulloni = Group("Bulloni");
    CliGruppo added{0, bulloni, 0, 1, 2.0, ""};
    long rif = 0;
    // The key of the new row is returned through rif.
    ASSERT_EQ(CliGruppoInserisci(key, added, &rif, h), DbWrite::Done);
    ASSERT_GT(rif, 0);
    Exec(h, "delete from Gruppi where RIF=" + std::to_string(viti));
    ASSERT_TRUE(CliGruppiLeggi(key, rows, h));
    // The customer's groups are read through the group table, so a row whose group was deleted
    // there is not listed, even though it stays in CliGrp.
    ASSERT_EQ(rows.size(), 2u);  // the group Viti is gone from Gruppi: not listed
    EXPECT_EQ(rows[0].CATEGORIA, "Dadi");
    EXPECT_DOUBLE_EQ(rows[0].MARGINE, 7.0);
    EXPECT_EQ(rows[0].SELCAL, 1);
    EXPECT_EQ(rows[1].RIF, rif);
    // The three rows are Viti (hidden), Dadi and Bulloni. Colle's row was deleted by
    // CliGruppoElimina.
    EXPECT_EQ(Scalar(h, "select count(*) from CliGrp"), "3");  // its row stays

    std::vector<GruppoVoce> list;
    ASSERT_TRUE(GruppiLeggi(list, h));
    // The group list is sorted by name: Bulloni, Colle, Dadi. Viti is gone.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].CATEGORIA, "Bulloni");
    EXPECT_EQ(list[2].CATEGORIA, "Dadi");
}

TEST_F(Customers, PostalCodeLookups) {
    // "prima" is a marker value, used to check that a failed or empty look-up leaves the output
    // untouched.
    wxString loc = "prima";
    EXPECT_EQ(CapLocalita("6900", loc, h), DbRead::Found);
    EXPECT_EQ(loc, "Lugano");  // the first of two rows
    EXPECT_EQ(CapLocalita("8001", loc, h), DbRead::Found);
    EXPECT_EQ(loc, U("Zürich"));
    loc = "prima";
    EXPECT_EQ(CapLocalita("0000", loc, h), DbRead::NotFound);
    // The apostrophe is sent as part of the code, so the statement still runs and simply finds no
    // row.
    EXPECT_EQ(CapLocalita("69'00", loc, h), DbRead::NotFound);  // an apostrophe is only text
    EXPECT_EQ(loc, "prima");

    std::vector<CapVoce> rows;
    // The search matches the start of the locality, ignores letter case, and returns the rows
    // sorted by locality name.
    ASSERT_TRUE(CapCerca("mu", rows, h));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].LOCALITA, "Mugena");
    EXPECT_EQ(rows[1].LOCALITA, "Muggio");
    EXPECT_EQ(rows[2].LOCALITA, "Muralto");
    ASSERT_TRUE(CapCerca("MONTE", rows, h));
    ASSERT_EQ(rows.size(), 2u);  // one line per row, each with its own code
    wxString cap1, cap2, l;
    ASSERT_EQ(CapLeggi(rows[0].RIF, cap1, l, h), DbRead::Found);
    ASSERT_EQ(CapLeggi(rows[1].RIF, cap2, l, h), DbRead::Found);
    EXPECT_EQ(l, "Monte");
    EXPECT_NE(cap1, cap2);
    ASSERT_TRUE(CapCerca("", rows, h));
    // An empty text lists every row of the postal code table.
    EXPECT_EQ(rows.size(), 23u);
    ASSERT_TRUE(CapCerca("l'a", rows, h));
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(CapLeggi(rows[0].RIF, cap1, l, h), DbRead::Found);
    EXPECT_EQ(cap1, "1344");
    EXPECT_EQ(l, "L'Abbaye");
    ASSERT_TRUE(CapCerca(U("genè"), rows, h));
    EXPECT_EQ(rows.size(), 1u);
    // The C++ literal is "a" followed by one backslash. The backslash is matched as itself, as in
    // the customer search.
    ASSERT_TRUE(CapCerca("a\\", rows, h));
    EXPECT_EQ(rows.size(), 1u);
    ASSERT_TRUE(CapCerca("loco_", rows, h));  // "_" is a wildcard
    EXPECT_EQ(rows.size(), 2u);
    cap1 = "x";
    // An unknown key gives NotFound and leaves both outputs as they were.
    EXPECT_EQ(CapLeggi(99999, cap1, l, h), DbRead::NotFound);
    EXPECT_EQ(cap1, "x");

    // A table that cannot be read is no unknown code: each look-up fails with the server's reason
    // and leaves what it was given.
    const long rif = rows[0].RIF;
    // Renaming a column keeps the table but breaks every query on it, so each look-up must report
    // Failed, not NotFound.
    Exec(h, "alter table CAP_FILE rename column LOCALITA to LOCALITA_X");
    std::string error;
    EXPECT_EQ(CapLocalita("6900", loc, h, &error), DbRead::Failed);
    EXPECT_NE(error.find("localita"), std::string::npos) << error;
    EXPECT_EQ(loc, "prima");
    error.clear();
    EXPECT_EQ(CapLeggi(rif, cap1, l, h, &error), DbRead::Failed);
    EXPECT_NE(error.find("localita"), std::string::npos) << error;
    EXPECT_EQ(cap1, "x");
    error.clear();
    EXPECT_FALSE(CapCerca("mu", rows, h, &error));
    EXPECT_NE(error.find("localita"), std::string::npos) << error;
    // A failed search returns false and empties rows.
    EXPECT_TRUE(rows.empty());
    Exec(h, "alter table CAP_FILE rename column LOCALITA_X to LOCALITA");

    // A database that was given no postal codes has none to offer, and says nothing of it.
    Exec(h, "alter table CAP_FILE rename to CAP_FILE_X");
    error.clear();
    EXPECT_EQ(CapLocalita("6900", loc, h, &error), DbRead::NotFound);
    EXPECT_EQ(CapLeggi(rif, cap1, l, h, &error), DbRead::NotFound);
    EXPECT_TRUE(CapCerca("mu", rows, h, &error));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(loc, "prima");
    EXPECT_EQ(error, "");
    Exec(h, "alter table CAP_FILE_X rename to CAP_FILE");
}

// Reads in binary mode so that the "\r\n" line ends reach the comparison unchanged.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// mkdtemp replaces the X's in dir in place and creates a new directory. The export creates the
// file inside it.
std::string TempPath(const char* name) {
    char dir[] = "/tmp/kobexport-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    return std::string(dir) + "/" + name;
}

TEST_F(Customers, ExportWritesTheExactFile) {
    std::string path = TempPath("clienti.txt");
    // Opens the path again for each export and hands the file descriptor to ClientiEsporta.
    const auto exported = [&path](void* handle) {
        kobtest::OpenedForWriting out(path);
        return ClientiEsporta(out.Fd(), handle);
    };
    ASSERT_EQ(exported(h), EsportaEsito::Ok);
    // With no customers, only the header is written: tab-separated, ended by "\r\n".
    EXPECT_EQ(ReadFile(path),
              "NCliente\tDefinizione\tCliente\tDedica\tVia\tCPA\tLocalita\tTel1\tTel2\tNIVA\r\n");

    // The keys are chosen to show their text form: 1, 255, 26 and 16777216. DEDICA holds a real CR
    // LF because of the E'' literal. ALTRO is set but is not one of the exported columns.
    Exec(h,
         "insert into Clienti (NCLIENTE,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA,TEL1,TEL2,NIVA,ALTRO) "
         "values (1,'Spett.','Zeta SA',NULL,'Via\tTab 1','6900','Lugano','091 1','','CHE111222333',"
         "'non esportato'),"
         "(255,'','L''Abbaye',E'riga\\r\\nnuova','','1344','L''Abbaye','','0\\2','',''),"
         "(26,'Egregio','Ärger GmbH','c/o X','Hauptstr. 1','8001','Zürich','','',NULL,NULL),"
         "(16777216,'','Beta','','','','','','','','')");
    ASSERT_EQ(exported(h), EsportaEsito::Ok);
    // The rows follow the byte order of the names, so Ärger comes after Zeta SA. Keys are
    // upper-case hexadecimal with at least six digits (16777216 gives 1000000). The tab in VIA and
    // each of the CR and LF in DEDICA become a blank, so "riga" and "nuova" are joined by two
    // blanks. The backslash is kept. NULL columns are written empty.
    std::string expected =
        "NCliente\tDefinizione\tCliente\tDedica\tVia\tCPA\tLocalita\tTel1\tTel2\tNIVA\r\n"
        "1000000\t\tBeta\t\t\t\t\t\t\t\r\n"
        "0000FF\t\tL'Abbaye\triga  nuova\t\t1344\tL'Abbaye\t\t0\\2\t\r\n"
        "000001\tSpett.\tZeta SA\t\tVia Tab 1\t6900\tLugano\t091 1\t\tCHE111222333\r\n"
        "00001A\tEgregio\t\xc3\x84rger GmbH\tc/o X\tHauptstr. 1\t8001\tZ\xc3\xbcrich\t\t\t\r\n";
    EXPECT_EQ(ReadFile(path), expected);

    // A failed statement leaves the header alone in the file.
    Exec(h, "alter table Clienti rename to ClientiX");
    EXPECT_EQ(exported(h), EsportaEsito::DbErrore);
    // The header is written before the query runs, so a failing query leaves exactly the header in
    // the file.
    EXPECT_EQ(ReadFile(path),
              "NCliente\tDefinizione\tCliente\tDedica\tVia\tCPA\tLocalita\tTel1\tTel2\tNIVA\r\n");
    Exec(h, "alter table ClientiX rename to Clienti");

    // Every write to /dev/full fails for lack of space, which tests the file error path apart from
    // the database error path.
    kobtest::OpenedForWriting full("/dev/full");
    EXPECT_EQ(ClientiEsporta(full.Fd(), h), EsportaEsito::FileErrore);
    std::remove(path.c_str());
}

TEST(CustomersText, NumbersAndExportNames) {
    // Hexadecimal, upper case, padded with zeros to six digits. A larger number uses more digits
    // and is never cut.
    EXPECT_EQ(RecordNumberText(1), "000001");
    EXPECT_EQ(RecordNumberText(26), "00001A");
    EXPECT_EQ(RecordNumberText(255), "0000FF");
    EXPECT_EQ(RecordNumberText(0x1000000), "1000000");

    // ".txt" is appended unless the name already ends in ".txt" in any letter case. "/tmp/.txt" is
    // kept as it is. A name that is just "txt", with no dot, gets the extension.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"/tmp/a", "/tmp/a.txt"},         {"/tmp/a.txt", "/tmp/a.txt"},
        {"/tmp/a.TXT", "/tmp/a.TXT"},     {"/tmp/a.Txt", "/tmp/a.Txt"},
        {"/tmp/a.csv", "/tmp/a.csv.txt"}, {"txt", "txt.txt"},
        {"/tmp/.txt", "/tmp/.txt"},
    };
    for (const auto& n : names) EXPECT_EQ(ListTxtPath(n.first), n.second) << n.first;
}

}  // namespace

namespace {

// --- copying a customer into the open document ------------------------------------------------

ClienteData Supplier(long pagmod, const char* pvrconto = "010001237") {
    // A supplier with every account field filled: postal account, IBAN, QR-IBAN and BIC. The
    // payment mode and the postal account are chosen per test case.
    ClienteData c;
    c.NCLIENTE = 77;
    c.CATSCONTO = 3;
    c.NAZIONE = 5;
    c.DEF = "Spett.";
    c.CLIENTE = U("L'Abbaye SA");
    c.DEDICA = U("Contabilità");
    c.VIA = "Rue 1";
    c.CAP = "1344";
    c.LOCALITA = U("L'Abbaye");
    c.NIVA = "CHE123456789";
    c.PAGMOD = pagmod;
    c.PVRCONTO = pvrconto;
    c.IBAN = "CH9300762011623852957";
    c.QRIBAN = "CH4431999123000889012";
    c.BIC = "POFICHBEXXX";
    return c;
}

TEST(ClienteInDocumento, AddressFieldsAndLocalityLine) {
    KobPanelData doc;
    doc.NCLIENTE = 5;
    doc.PAGMOD = 2;
    doc.PAGCNT = "vecchio";
    // The document's TMOV is left at its default value, and its payment fields come through
    // untouched. CATSCONTO is copied into CATEGORIA, and LOCALITA becomes the postal code and the
    // locality joined by a blank.
    ClienteInDocumento(Supplier(1), CliCopia::Modifica, doc);
    EXPECT_EQ(doc.NCLIENTE, 5);  // a change keeps the document's key
    EXPECT_EQ(doc.CATEGORIA, 3);
    EXPECT_EQ(doc.NAZIONE, 5);
    EXPECT_EQ(doc.CLIENTE, U("L'Abbaye SA"));
    EXPECT_EQ(doc.DEDICA, U("Contabilità"));
    EXPECT_EQ(doc.LOCALITA, U("1344 L'Abbaye"));
    EXPECT_EQ(doc.NIVA, "CHE123456789");
    EXPECT_EQ(doc.PAGMOD, 2);  // a debtor document keeps its payment data
    EXPECT_EQ(doc.PAGCNT, "vecchio");
    // Copying after a search takes the customer's key, unlike a change.
    ClienteInDocumento(Supplier(1), CliCopia::Ricerca, doc);
    EXPECT_EQ(doc.NCLIENTE, 77);

    EXPECT_EQ(ClienteLocalitaRiga("", "Lugano"), "Lugano");
    EXPECT_EQ(ClienteLocalitaRiga("6900", "Lugano"), "6900 Lugano");
    // The document's column holds 40 characters.
    EXPECT_EQ(ClienteLocalitaRiga("1234567890", wxString('x', 30)).length(), 40u);

    // Clears the key, category and address texts. The nation and the payment mode stay as they
    // were.
    ClienteTogliDaDocumento(doc);
    EXPECT_EQ(doc.NCLIENTE, 0);
    EXPECT_EQ(doc.CATEGORIA, 0);
    EXPECT_TRUE(doc.CLIENTE.empty() && doc.DEF.empty() && doc.DEDICA.empty() && doc.VIA.empty() &&
                doc.NIVA.empty() && doc.LOCALITA.empty());
    EXPECT_EQ(doc.NAZIONE, 5);
    EXPECT_EQ(doc.PAGMOD, 2);
}

TEST(ClienteInDocumento, PaymentRuleOfCreditorDocuments) {
    struct Case {
        const char* what;
        CliCopia modo;
        long valuta;
        const char* pagrif;
        long docPagmod;
        long cliPagmod;
        const char* pvrconto;
        long pagmod;         // expected
        const char* pagcnt;  // expected
        const char* bic;     // expected
    };
    const char* iban = "CH9300762011623852957";
    const char* qr = "CH4431999123000889012";
    // Each case names the copy mode, the document's currency, reference and payment mode, the
    // customer's payment mode and postal account, and the expected mode, account and BIC. A BIC is
    // copied only with the IBAN mode (1); the QR modes (2 and 3) take the QR-IBAN and keep the old
    // BIC. In currency 2, a search keeps both the document's mode and its account, while a new
    // document takes the customer's mode but not the account. With a reference, new and changed
    // documents keep their own mode and take the account for that mode. An unknown mode (7)
    // changes nothing.
    const std::vector<Case> cases = {
        {"PVR in francs", CliCopia::Ricerca, 0, "", 1, 0, "010001237", 0, "010001237", "old"},
        {"euro account in francs", CliCopia::Ricerca, 0, "", 1, 0, "030001234", 0, "", "old"},
        {"euro account in euro", CliCopia::Ricerca, 1, "", 1, 0, "030001234", 0, "030001234",
         "old"},
        {"franc account in euro", CliCopia::Nuovo, 1, "", 1, 0, "010001237", 0, "", "old"},
        {"IBAN with BIC", CliCopia::Nuovo, 0, "", 0, 1, "", 1, iban, "POFICHBEXXX"},
        {"QR fattura", CliCopia::Modifica, 0, "", 0, 2, "", 2, qr, "old"},
        {"QR IBAN", CliCopia::Ricerca, 1, "", 0, 3, "", 3, qr, "old"},
        {"dollars, search", CliCopia::Ricerca, 2, "", 1, 3, "", 1, "oldcnt", "old"},
        {"dollars, new", CliCopia::Nuovo, 2, "", 1, 3, "", 3, "oldcnt", "old"},
        {"reference kept on new", CliCopia::Nuovo, 0, "123", 1, 3, "", 1, iban, "POFICHBEXXX"},
        {"reference kept on change", CliCopia::Modifica, 1, "RF18", 2, 0, "", 2, qr, "old"},
        {"search ignores the reference", CliCopia::Ricerca, 0, "123", 1, 3, "", 3, qr, "old"},
        {"unknown mode", CliCopia::Modifica, 0, "123", 7, 0, "", 7, "oldcnt", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KobPanelData doc;
        doc.TMOV = true;
        doc.VALUTA = c.valuta;
        doc.PAGRIF = c.pagrif;
        doc.PAGMOD = c.docPagmod;
        doc.PAGCNT = "oldcnt";
        doc.BIC = "old";
        // TMOV is set for every case, the flag under which these payment rules apply.
        ClienteInDocumento(Supplier(c.cliPagmod, c.pvrconto), c.modo, doc);
        EXPECT_EQ(doc.PAGMOD, c.pagmod);
        EXPECT_EQ(doc.PAGCNT, c.pagcnt);
        EXPECT_EQ(doc.BIC, c.bic);
        // The reference itself is never changed by the copy.
        EXPECT_EQ(doc.PAGRIF, c.pagrif);
    }
}

// A supplier's account stored in another form than the compact one (an older version's data,
// kept as stored by the dialogs that leave it untouched) comes into a new document as the fields
// read it: compact, the IBAN in capitals; a postal account with blanks or dashes keeps its
// currency's prefix; one that cannot be read still comes, without its white space, never dropped.
TEST(ClienteInDocumento, TheSuppliersStoredAccountIsCopiedAsItReads) {
    struct Case {
        const char* what;
        long pagmod;
        long valuta;
        const char* pvrconto;
        const char* iban;
        const char* qriban;
        const char* pagcnt;  // expected
    };
    // A dashed postal account is compacted to nine digits, with the middle part padded with zeros:
    // 1-162-8 gives 01, 000162 and 8, that is 010001628. An account that fails its check digit is
    // only stripped of white space. The no-break space and the tab are removed like blanks.
    const std::vector<Case> cases = {
        {"postal account with blanks", 0, 0, " 1-162-8 ", "", "", "010001628"},
        {"dashed postal account", 0, 0, "01-284551-7", "", "", "012845517"},
        {"dashed franc account in euro", 0, 1, "01-284551-7", "", "", ""},
        {"postal account with a wrong check digit", 0, 0, "1-162-9", "", "", "1-162-9"},
        {"IBAN in small letters with blanks", 1, 0, "", "ch93 0076 2011 6238 5295 7", "",
         "CH9300762011623852957"},
        {"QR-IBAN in small letters with blanks", 2, 0, "", "", "ch44 3199 9123 0008 8901 2",
         "CH4431999123000889012"},
        {"QR-IBAN after a no-break space and a tab", 3, 1, "", "",
         "CH44\u00a03199\t9123 0008 8901 2", "CH4431999123000889012"},
        {"QR-IBAN with a wrong check digit", 2, 0, "", "", "ch44 3199 9123 0008 8901 3",
         "CH4431999123000889013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClienteData cli = Supplier(c.pagmod, c.pvrconto);
        cli.IBAN = U(c.iban);
        cli.QRIBAN = U(c.qriban);
        // The search and the new-document copy must give the same account. The document already
        // has the supplier's payment mode, so only the account can change.
        for (CliCopia modo : {CliCopia::Ricerca, CliCopia::Nuovo}) {
            KobPanelData doc;
            doc.TMOV = true;
            doc.VALUTA = c.valuta;
            doc.PAGMOD = c.pagmod;
            doc.PAGCNT = "oldcnt";
            ClienteInDocumento(cli, modo, doc);
            EXPECT_EQ(doc.PAGMOD, c.pagmod);
            EXPECT_EQ(doc.PAGCNT, c.pagcnt);
        }
    }
}

}  // namespace
