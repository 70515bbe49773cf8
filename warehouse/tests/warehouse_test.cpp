// The warehouse logic on a real server: the list statement and its search rules, articles
// written and read back with hostile texts, the duplicate-code test, the export file, the
// article groups (a group deleted with its margin rules and links, all or nothing) and the
// warehouse settings.
#include "warehouse.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "docpricing.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"

using kobtest::Exec;
using kobtest::Scalar;

namespace {

// Builds a wxString from UTF-8 so that texts such as "ü" and "€" compare exactly with what the
// server returns.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// The whole suite shares one connection. The schema is prepared once, and each test starts with
// empty article, group and customer-group tables, so counts and lists reflect only what that test
// wrote.
class Warehouse : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        m_pSQL = kobtest::Db().Handle();
        AcceptPrompt prompt;
        // A failed initialization stops here, before any test runs against an unprepared database.
        ASSERT_TRUE(CDBConfig::InitializeDB(m_pSQL, prompt));
    }
    // Emptying the tables makes each test independent of the order in which tests run.
    void SetUp() override {
        Exec(m_pSQL, "delete from Magazzino");
        Exec(m_pSQL, "delete from Gruppi");
        Exec(m_pSQL, "delete from CliGrp");
    }

    // Inserts an article with a fixed DTVAL of 1 March 2026. Later tests expect that date back as
    // "2026-03-01" in the export and as "01.03.2026" in the list. The code is added to the failure
    // message, and the RIF is returned even when it is 0, so the calling test carries on.
    static long Add(const wxString& code, const wxString& desc, long gruppo = 0, long qta = 0,
                    long avviso = 0, bool hidden = false) {
        Articolo a;
        a.CODICE = code;
        a.ARTICOLO = desc;
        a.GRUPPO = gruppo;
        a.QTA = qta;
        a.AVVISO = avviso;
        a.NASCOSTO = hidden;
        a.DTVAL = wxDateTime(1, wxDateTime::Mar, 2026);
        const long rif = InsertArticle(a);
        EXPECT_GT(rif, 0) << code;
        return rif;
    }

    // The codes listed, sorted here: the order between upper and lower case is the server's.
    static std::vector<wxString> Sorted(const ArticleFilter& f) {
        std::vector<wxString> out = Codes(f);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Keeps the order the server returned. This is used where the test checks the ordering itself,
    // such as ordering by description or by CODICE.
    static std::vector<wxString> Codes(const ArticleFilter& f) {
        std::vector<ArticleListRow> rows;
        EXPECT_TRUE(ListArticles(f, rows));
        std::vector<wxString> out;
        for (const auto& r : rows) out.push_back(r.codice);
        return out;
    }
};

// Only the tail of each statement is compared, because the column list is not part of this check.
// The filters are joined with "and" in the order minimum, group, search. The search text is
// lowercased and gets a trailing %, so "Ab" becomes E'ab%'. Setting perDescrizione also switches
// the order to ARTICOLO.
TEST(WarehouseSql, ListStatementFollowsTheFilters) {
    ArticleFilter none;
    EXPECT_TRUE(wxString(ArticleListSql(none))
                    .EndsWith(" from Magazzino where NASCOSTO=false order by CODICE"));

    ArticleFilter hidden;
    hidden.nascosti = true;
    EXPECT_TRUE(wxString(ArticleListSql(hidden)).EndsWith(" from Magazzino order by CODICE"));

    ArticleFilter all;
    all.soloMinima = true;
    all.gruppo = 7;
    all.cerca = "Ab";
    all.perDescrizione = true;
    EXPECT_TRUE(
        wxString(ArticleListSql(all))
            .EndsWith(" from Magazzino where NASCOSTO=false and QTA<AVVISO and GRUPPO=7 and "
                      "lower(ARTICOLO) like E'ab%' order by ARTICOLO"));
}

// The texts carry quotes, backslashes, an SQL comment sequence, % and _, and non-ASCII characters.
// Each must come back unchanged, which shows the values are quoted rather than pasted into SQL.
TEST_F(Warehouse, ArticleRoundTripsWithHostileTexts) {
    Articolo a;
    a.GRUPPO = InsertGroup("Viti");
    a.NFORNITORE = 42;
    a.CODICE = U("O'B\\x'; drop --");
    a.ARTICOLO = U("Vite \"M6\" 100% _acciaio_ \\\\ Zürich €");
    a.UM = U("pz'");
    a.QTA = -5;  // a negative stock must not turn into an operator in SQL
    a.AVVISO = 2;
    a.LISTINO = 12.346;
    a.PREZZO = 7.5;
    a.DTVAL = wxDateTime(28, wxDateTime::Feb, 2026);
    a.NASCOSTO = true;
    a.SELCAL = 1;
    a.CALCOLO = 1;
    a.CAT[0] = 10;
    a.CAT[1] = -2.5;
    a.CAT[3] = 0.126;
    const long rif = InsertArticle(a);
    ASSERT_GT(rif, 0);

    Articolo b;
    ASSERT_EQ(ReadArticle(rif, &b), ArticleRead::Found);
    EXPECT_EQ(b.RIF, rif);
    EXPECT_EQ(b.GRUPPO, a.GRUPPO);
    EXPECT_EQ(b.NFORNITORE, 42);
    EXPECT_EQ(b.CODICE, a.CODICE);
    EXPECT_EQ(b.ARTICOLO, a.ARTICOLO);
    EXPECT_EQ(b.UM, a.UM);
    EXPECT_EQ(b.QTA, -5);
    EXPECT_EQ(b.AVVISO, 2);
    EXPECT_DOUBLE_EQ(b.LISTINO, 12.35);  // prices and margins are stored with two decimals
    EXPECT_DOUBLE_EQ(b.PREZZO, 7.5);
    EXPECT_EQ(b.DTVAL.Format("%Y-%m-%d"), "2026-02-28");
    EXPECT_TRUE(b.NASCOSTO);
    EXPECT_EQ(b.SELCAL, 1);
    EXPECT_EQ(b.CALCOLO, 1);
    EXPECT_DOUBLE_EQ(b.CAT[0], 10);
    EXPECT_DOUBLE_EQ(b.CAT[1], -2.5);
    EXPECT_DOUBLE_EQ(b.CAT[2], 0);
    EXPECT_DOUBLE_EQ(b.CAT[3], 0.13);
    // The comparison runs on the server, so the test does not depend on the client's clock.
    // Insertion sets DTMOD to the server's date.
    EXPECT_EQ(
        Scalar(m_pSQL, "select DTMOD=current_date from Magazzino where RIF=" + std::to_string(rif)),
        "t");

    // The state as read is kept apart from the edited copy, because UpdateArticle compares the two
    // to decide which fields the user changed.
    const Articolo read = b;
    b.CODICE = U("\\'; --");
    b.ARTICOLO = U("Änderung '\\n' ");
    b.QTA = 9;
    b.NASCOSTO = false;
    b.GRUPPO = 0;
    b.CAT[1] = 4;
    ASSERT_EQ(UpdateArticle(read, b, nullptr), DbWrite::Done);
    Articolo c;
    ASSERT_EQ(ReadArticle(rif, &c), ArticleRead::Found);
    EXPECT_EQ(c.CODICE, b.CODICE);
    EXPECT_EQ(c.ARTICOLO, b.ARTICOLO);
    EXPECT_EQ(c.QTA, 9);
    EXPECT_FALSE(c.NASCOSTO);
    EXPECT_EQ(c.GRUPPO, 0);
    EXPECT_DOUBLE_EQ(c.CAT[1], 4);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Magazzino"), "1");

    ASSERT_EQ(DeleteArticle(rif), DbWrite::Done);
    Articolo d;
    d.CODICE = "kept";
    // On NotFound, ReadArticle leaves the passed article untouched, as the kept code shows.
    EXPECT_EQ(ReadArticle(rif, &d), ArticleRead::NotFound);
    EXPECT_EQ(d.CODICE, "kept");
    // Deleted meanwhile: neither written back nor deleted again.
    EXPECT_EQ(UpdateArticle(read, b, nullptr), DbWrite::Gone);
    EXPECT_EQ(DeleteArticle(rif), DbWrite::Gone);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Magazzino"), "0");
}

// Another workstation changes an article or a group while its dialog is open here (a document
// unloads stock, a group is renamed). What this user did not change keeps the other's value; the
// same field changed on both sides to different values is not written over: Clashed, naming
// the field, with nothing of this user's written.
TEST_F(Warehouse, AnUpdateWritesOnlyWhatTheUserChanged) {
    const long rif = Add("A-1", "Vite", 0, 10);
    // DTMOD is pushed into the past so that the check at the end shows the user's write setting it
    // to today's date.
    Exec(m_pSQL,
         "update Magazzino set LISTINO=12.5,DTMOD='2020-01-01' where RIF=" + std::to_string(rif));
    Articolo read;
    ASSERT_EQ(ReadArticle(rif, &read), ArticleRead::Found);
    auto column = [rif](const char* name) {
        return Scalar(m_pSQL, std::string("select ") + name +
                                  " from Magazzino where RIF=" + std::to_string(rif));
    };
    // A second connection plays the other workstation. It cuts the stock from 10 to 7 after the
    // article was read here.
    void* other = kobtest::Db().Connect();
    Exec(other, "update Magazzino set QTA=QTA-3 where RIF=" + std::to_string(rif));
    std::vector<std::string> clashes;
    Articolo mine = read;
    mine.ARTICOLO = U("Vite a testa piana");
    // Only ARTICOLO differs from the read copy. So QTA stays at the other side's 7 rather than the
    // read 10, and LISTINO and DTVAL keep their stored values.
    ASSERT_EQ(UpdateArticle(read, mine, &clashes), DbWrite::Done);
    EXPECT_TRUE(clashes.empty());
    EXPECT_EQ(column("QTA"), "7");
    EXPECT_EQ(column("ARTICOLO"), "Vite a testa piana");
    EXPECT_EQ(column("DTVAL"), "2026-03-01");
    EXPECT_EQ(column("LISTINO"), "12.5");
    EXPECT_EQ(column("DTMOD=current_date"), "t");

    // Both change the stock: nothing is written, the field is named.
    ASSERT_EQ(ReadArticle(rif, &read), ArticleRead::Found);
    // The other side sets QTA to 5 and this user sets it to 20. UM is also changed here, yet it
    // stays empty and DTMOD stays in the past, because a clash writes none of the user's fields.
    Exec(other, "update Magazzino set QTA=5,DTMOD='2020-01-01' where RIF=" + std::to_string(rif));
    mine = read;
    mine.QTA = 20;
    mine.UM = "pz";
    EXPECT_EQ(UpdateArticle(read, mine, &clashes), DbWrite::Clashed);
    // The clash is reported by the field's user-facing label, not by its column name.
    EXPECT_EQ(clashes, std::vector<std::string>{"Quantità in magazzino"});
    EXPECT_EQ(column("QTA"), "5");
    EXPECT_EQ(column("UM"), "");
    EXPECT_EQ(column("DTMOD"), "2020-01-01");
    // Nothing changed by the user: nothing written, not even the time of change.
    EXPECT_EQ(UpdateArticle(read, read, &clashes), DbWrite::Done);
    EXPECT_EQ(column("QTA"), "5");
    EXPECT_EQ(column("DTMOD"), "2020-01-01");

    // A group renamed on both sides: to another name is a clash, to the same name is not.
    const long g = InsertGroup("Viti");
    Exec(other, "update Gruppi set CATEGORIA='Bulloni' where RIF=" + std::to_string(g));
    // "Viti" is the name as read. The stored "Bulloni" differs from both it and "Dadi", so there
    // is a clash. Renaming to "Bulloni" matches what is stored and succeeds.
    EXPECT_EQ(RenameGroup(g, "Viti", "Dadi", &clashes), DbWrite::Clashed);
    EXPECT_EQ(clashes, std::vector<std::string>{"Nome"});
    EXPECT_EQ(Scalar(m_pSQL, "select CATEGORIA from Gruppi where RIF=" + std::to_string(g)),
              "Bulloni");
    EXPECT_EQ(RenameGroup(g, "Viti", "Bulloni", &clashes), DbWrite::Done);
    CSqlVox::Close(other);
}

TEST_F(Warehouse, EditorPricingFindsAStoredArticleWithItsRule) {
    Articolo a;
    a.CODICE = "VT-6";
    a.ARTICOLO = "Vite";
    a.PREZZO = 2;
    a.LISTINO = 3;
    a.SELCAL = 1;
    a.CALCOLO = 1;
    a.CAT[2] = 15;
    a.GRUPPO = InsertGroup("Viti");
    ASSERT_GT(InsertArticle(a), 0);
    ArticleRow row;
    // The code is searched as "vt-6" and found as "VT-6". The returned margin 15 is the only
    // category set, CAT[2].
    ASSERT_EQ(FindArticle(m_pSQL, "vt-6", 2, &row), ArticleLookup::Found);
    EXPECT_EQ(row.codice, "VT-6");
    EXPECT_EQ(row.gruppo, a.GRUPPO);
    EXPECT_EQ(row.rule.selcal, 1);
    EXPECT_EQ(row.rule.calcolo, 1);
    EXPECT_DOUBLE_EQ(row.rule.margine, 15);
}

// The codes include pattern characters, a quote and a backslash. H1 is hidden, so it is missing
// from the unfiltered list.
TEST_F(Warehouse, SearchIsACaseInsensitivePrefixOfTheOrderColumn) {
    Add("ABB", "zeta");
    Add("abc", "Alfa");
    Add("ABD", "beta");
    Add(U("O'Neil"), U("o'scuro"));
    Add("50%off", "sconto");
    Add("50 off", "altro");
    Add("a\\b", "barra");
    Add("a_b", "sottolineato");
    Add("H1", "nascosto", 0, 0, 0, true);

    ArticleFilter f;
    // std::sort orders by character code. A space (0x20) comes before % (0x25), and upper case
    // comes before lower case.
    EXPECT_EQ(Sorted(f), (std::vector<wxString>{"50 off", "50%off", "ABB", "ABD", U("O'Neil"),
                                                "a\\b", "a_b", "abc"}));

    struct Case {
        const char* search;
        bool byDesc;
        std::vector<wxString> codes;
    } cases[] = {
        {"ab", false, {"ABB", "ABD", "abc"}},
        {"AB", false, {"ABB", "ABD", "abc"}},
        {"o'", false, {U("O'Neil")}},
        {"O'S", true, {U("O'Neil")}},
        {"50%", false, {"50 off", "50%off"}},                 // % stays a pattern character
        {"a_", false, {"ABB", "ABD", "a\\b", "a_b", "abc"}},  // so does _
        {"a\\", false, {"a\\b"}},                             // a backslash matches itself
        {"alf", true, {"abc"}},
        {"zz", false, {}},
    };
    for (const Case& c : cases) {
        ArticleFilter s;
        s.cerca = U(c.search);
        s.perDescrizione = c.byDesc;
        EXPECT_EQ(Sorted(s), c.codes) << c.search;
    }

    ArticleFilter byDesc;
    byDesc.perDescrizione = true;
    const auto ordered = Codes(byDesc);
    ASSERT_FALSE(ordered.empty());
    EXPECT_EQ(ordered.front(), "abc");  // "Alfa" first

    // With hidden articles included, "h" matches only H1. DTVAL is returned as text in
    // day.month.year form.
    ArticleFilter hidden;
    hidden.nascosti = true;
    hidden.cerca = "h";
    std::vector<ArticleListRow> rows;
    ASSERT_TRUE(ListArticles(hidden, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].nascosto);
    EXPECT_EQ(rows[0].dtval, "01.03.2026");
}

TEST_F(Warehouse, MinimumAndGroupFilters) {
    const long g1 = InsertGroup("uno");
    const long g2 = InsertGroup("due");
    Add("A", "a", g1, 5, 5);  // at its minimum: not below
    Add("B", "b", g1, 4, 5);  // below
    Add("C", "c", g2, 0, 0);  // no minimum
    Add("D", "d", g2, 1, 3);  // below, other group
    ArticleFilter minima;
    minima.soloMinima = true;
    // QTA must be strictly below AVVISO. So A (5 of 5) and C (0 of 0) are left out, and B and D
    // come in CODICE order.
    EXPECT_EQ(Codes(minima), (std::vector<wxString>{"B", "D"}));
    ArticleFilter g;
    g.gruppo = g2;
    EXPECT_EQ(Codes(g), (std::vector<wxString>{"C", "D"}));
    g.soloMinima = true;
    EXPECT_EQ(Codes(g), (std::vector<wxString>{"D"}));
}

// The comparison is exact: "ab" and "AB " are free while "AB" is taken. The second argument leaves
// out only the article with that RIF, and 0 or -1 leave out none.
TEST_F(Warehouse, CodeTestIsExactAndLeavesTheArticleItselfOut) {
    const long ab = Add("AB", "x");
    const long quote = Add(U("L'x "), "y");
    EXPECT_EQ(CheckArticleCode("AB", 0), CodeCheck::Taken);
    EXPECT_EQ(CheckArticleCode("ab", 0), CodeCheck::Free);
    EXPECT_EQ(CheckArticleCode("AB ", 0), CodeCheck::Free);
    EXPECT_EQ(CheckArticleCode("AB", ab), CodeCheck::Free);
    EXPECT_EQ(CheckArticleCode("AB", quote), CodeCheck::Taken);
    EXPECT_EQ(CheckArticleCode(U("L'x "), 0), CodeCheck::Taken);
    EXPECT_EQ(CheckArticleCode(U("L'x "), quote), CodeCheck::Free);
    EXPECT_EQ(CheckArticleCode("AB", -1), CodeCheck::Taken);
}

// The RIFs are passed as k2, a missing 999999, then k1. The output keeps that order and skips the
// missing one.
TEST_F(Warehouse, ExportWritesTheListedArticlesInTheirOrder) {
    Articolo a;
    a.CODICE = "K1";
    // The tab and the CR and LF become spaces in the export, so "\r\n" leaves two spaces: "Tab
    // here  new line ü".
    a.ARTICOLO = U("Tab\there\r\nnew line ü");
    a.LISTINO = 1.5;
    a.DTVAL = wxDateTime(2, wxDateTime::Jan, 2026);
    const long k1 = InsertArticle(a);
    const long k2 = Add("K2", "due");
    ASSERT_GT(k1, 0);

    wxString path = wxFileName::CreateTempFileName("kobmag");
    {
        kobtest::OpenedForWriting out(std::string(path.utf8_str()));
        ASSERT_EQ(ExportArticles(out.Fd(), {k2, 999999, k1}), ArticleExport::Ok);
    }
    wxFFile f(path, "rb");
    std::string bytes;
    ASSERT_TRUE(f.IsOpened());
    wxString content;
    ASSERT_TRUE(f.ReadAll(&content, wxConvUTF8));
    f.Close();
    wxRemoveFile(path);

    // The layout is a tab-separated header and then one line per article, each ending in CR LF.
    // Booleans are written as t/f, dates in ISO form, and a missing group or supplier as 0.
    const wxString expected =
        U("Riferimento\tGruppo\tFornitore\tCodice\tDescrizione\tu.m.\tQuantita\tAvviso\tListino\t"
          "Acquisto\tData\tNascosto\tCalcolo\t±%\tCat. 1\tCat. 2\tCat. 3\tCat. 4\r\n") +
        wxString::Format("%ld\t0\t0\tK2\tdue\t\t0\t0\t0\t0\t2026-03-01\tf\t0\t0\t0\t0\t0\t0\r\n",
                         k2) +
        wxString::Format("%ld\t0\t0\tK1\t", k1) + U("Tab here  new line ü") +
        "\t\t0\t0\t1.5\t0\t2026-01-02\tf\t0\t0\t0\t0\t0\t0\r\n";
    EXPECT_EQ(content, expected);

    // An empty list writes the header only.
    path = wxFileName::CreateTempFileName("kobmag");
    {
        kobtest::OpenedForWriting out(std::string(path.utf8_str()));
        ASSERT_EQ(ExportArticles(out.Fd(), {}), ArticleExport::Ok);
    }
    // BeforeFirst('\n') keeps the "\r", and the +1 adds the "\n". The length is counted in UTF-8
    // bytes, where "±" takes two.
    EXPECT_EQ(wxFileName::GetSize(path),
              wxULongLong(expected.BeforeFirst('\n').utf8_str().length() + 1));
    wxRemoveFile(path);

    // Every write to /dev/full fails for lack of space, so the export must report FileFailed.
    kobtest::OpenedForWriting full("/dev/full");
    EXPECT_EQ(ExportArticles(full.Fd(), {k1}), ArticleExport::FileFailed);
}

// With current -1, any name matching an entry regardless of case is refused, as is an empty name.
// With current 0, the unchanged "Viti" passes, but "VITI" and "dadi" do not.
TEST(WarehouseGroups, NameAcceptedRules) {
    const std::vector<wxString> names = {"Viti", "Dadi"};
    struct Case {
        const char* name;
        int current;
        bool ok;
    } cases[] = {
        {"", -1, false},    {"viti", -1, false},  {"Viti", -1, false}, {"Rondelle", -1, true},
        {"VITI", 0, false}, {"Viti", 0, true},    {"dadi", 0, false},  {"Viti ", 0, true},
        {"", 0, false},     {"Bulloni", 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupNameAccepted(names, c.name, c.current), c.ok) << c.name << " " << c.current;
}

TEST_F(Warehouse, GroupsAreInsertedRenamedAndRefusedWhenTooLong) {
    // The name carries a quote and a trailing backslash and must be stored exactly as written.
    const long g = InsertGroup(U("Viti d'acciaio \\"));
    ASSERT_GT(g, 0);
    EXPECT_EQ(
        U(Scalar(m_pSQL, "select CATEGORIA from Gruppi where RIF=" + std::to_string(g)).c_str()),
        U("Viti d'acciaio \\"));
    ASSERT_EQ(RenameGroup(g, U("Viti d'acciaio \\"), U("Dadi's"), nullptr), DbWrite::Done);
    EXPECT_EQ(Scalar(m_pSQL, "select CATEGORIA from Gruppi where RIF=" + std::to_string(g)),
              "Dadi's");
    // A name of 101 characters is refused. InsertGroup returns 0, the rename fails, and only the
    // first group remains.
    EXPECT_EQ(InsertGroup(wxString('x', 101)), 0);
    EXPECT_EQ(RenameGroup(g, U("Dadi's"), wxString('x', 101), nullptr), DbWrite::Failed);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Gruppi"), "1");
}

// Deleting g1 removes its CliGrp rows for both customers and sets its article's GRUPPO to 0. Group
// g2's rows and article are left unchanged.
TEST_F(Warehouse, DeletingAGroupTakesItsRulesAndLinksAlong) {
    const long g1 = InsertGroup("uno");
    const long g2 = InsertGroup("due");
    Add("A", "a", g1);
    Add("B", "b", g2);
    Exec(m_pSQL, "insert into CliGrp (NCLIENTE,NGRUPPO,SELCAL,CALCOLO,MARGINE) values (1," +
                     std::to_string(g1) + ",0,0,1),(2," + std::to_string(g1) + ",0,0,2),(1," +
                     std::to_string(g2) + ",1,1,3)");
    ASSERT_EQ(DeleteGroup(g1), DbWrite::Done);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Gruppi"), "1");
    EXPECT_EQ(Scalar(m_pSQL, "select string_agg(NGRUPPO::text,',') from CliGrp"),
              std::to_string(g2));
    EXPECT_EQ(Scalar(m_pSQL, "select GRUPPO from Magazzino where CODICE='A'"), "0");
    EXPECT_EQ(Scalar(m_pSQL, "select GRUPPO from Magazzino where CODICE='B'"), std::to_string(g2));
}

// A new article, or an article changed to another group, written with a group that another
// workstation deleted (before the write, or in a deletion not yet committed, which the write
// waits for) is stored without a group, as the deletion leaves the group's other articles. A
// group that is there is stored.
TEST_F(Warehouse, AGroupDeletedElsewhereIsNotLinkedByANewOrChangedArticle) {
    enum When { Present, Deleted, BeingDeleted };
    void* other = kobtest::Db().Connect();
    void* watcher = kobtest::Db().Connect();
    // This is the backend PID of the main connection. The watcher uses it to see that connection
    // blocked on a lock.
    const std::string writer = Scalar(m_pSQL, "select pg_backend_pid()");
    const long kept = InsertGroup("Dadi");
    int n = 0;
    for (const bool changed : {false, true}) {
        for (const When when : {Present, Deleted, BeingDeleted}) {
            SCOPED_TRACE(std::string(changed ? "changed" : "new") + " article, group " +
                         (when == Present   ? "there"
                          : when == Deleted ? "deleted"
                                            : "being deleted"));
            // Each case gets a new group with a unique name, because groups left behind in the
            // Present case would otherwise share names. n also keeps article codes unique.
            const long g = InsertGroup(wxString::Format("Viti %d", ++n));
            const std::string group = std::to_string(g);
            Articolo read;
            // In the changed case, the article first belongs to the group kept and is then moved
            // to g.
            if (changed)
                ASSERT_EQ(ReadArticle(Add(wxString::Format("M%d", n), "x", kept), &read),
                          ArticleRead::Found);
            if (when == Deleted) ASSERT_EQ(DeleteGroup(g, other), DbWrite::Done);
            // The deletion stays uncommitted on the other connection and holds its row locks, so
            // the write has to wait for the commit.
            if (when == BeingDeleted) {
                Exec(other, "begin");
                Exec(other, "delete from Gruppi where RIF=" + group);
                Exec(other, "update Magazzino set GRUPPO=0 where GRUPPO=" + group);
            }
            // Passed to the wait so it can stop when the write has finished without ever blocking.
            std::atomic<bool> ended{false};
            // The write runs on its own thread so this thread can commit the other transaction
            // while the write is blocked. Run inline, the write would wait forever.
            std::future<long> written = std::async(std::launch::async, [&] {
                Articolo a = read;
                a.GRUPPO = g;
                long rif = 0;
                if (!changed) {
                    a.CODICE = wxString::Format("N%d", n);
                    rif = InsertArticle(a);
                } else if (UpdateArticle(read, a, nullptr) == DbWrite::Done) {
                    rif = read.RIF;
                }
                ended = true;
                return rif;
            });
            if (when == BeingDeleted) {
                EXPECT_TRUE(kobtest::WaitUntilWaitingOnLock(watcher, "pid=" + writer, &ended))
                    << "the write waits for the deletion";
                Exec(other, "commit");
            }
            const long rif = written.get();
            ASSERT_GT(rif, 0);
            EXPECT_EQ(
                Scalar(m_pSQL, "select GRUPPO from Magazzino where RIF=" + std::to_string(rif)),
                when == Present ? group : "0");
        }
    }
    CSqlVox::Close(watcher);
    CSqlVox::Close(other);
}

TEST_F(Warehouse, AGroupDeletionThatFailsMidwayLeavesEverything) {
    const long g = InsertGroup("uno");
    Add("A", "a", g);
    Exec(m_pSQL, "insert into CliGrp (NCLIENTE,NGRUPPO,SELCAL,CALCOLO,MARGINE) values (1," +
                     std::to_string(g) + ",0,0,1)");
    // The last statement (the articles' links) fails.
    Exec(m_pSQL,
         "create function mag_refuse() returns trigger language plpgsql as "
         "$$ begin raise exception 'refused'; end $$");
    Exec(m_pSQL,
         "create trigger mag_refuse before update on Magazzino for each row execute function "
         "mag_refuse()");
    const DbWrite deleted = DeleteGroup(g);
    // The trigger is dropped before any check, so that a failed expectation does not leave it
    // behind for the next calls and tests.
    Exec(m_pSQL, "drop trigger mag_refuse on Magazzino");
    Exec(m_pSQL, "drop function mag_refuse()");
    EXPECT_EQ(deleted, DbWrite::Failed);
    // The group, its CliGrp row and its article's link are all still there, so the earlier steps
    // were rolled back.
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Gruppi where RIF=" + std::to_string(g)), "1");
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from CliGrp where NGRUPPO=" + std::to_string(g)),
              "1");
    EXPECT_EQ(Scalar(m_pSQL, "select GRUPPO from Magazzino"), std::to_string(g));
    // The connection is usable again afterwards.
    EXPECT_EQ(DeleteGroup(g), DbWrite::Done);
    // Gone meanwhile: neither renamed nor deleted again, and the links are left alone.
    Exec(m_pSQL, "update Magazzino set GRUPPO=" + std::to_string(g));
    EXPECT_EQ(RenameGroup(g, U("uno"), U("Altro"), nullptr), DbWrite::Gone);
    EXPECT_EQ(DeleteGroup(g), DbWrite::Gone);
    // A deletion that finds the group gone leaves the article's GRUPPO alone, even though it still
    // points at that group.
    EXPECT_EQ(Scalar(m_pSQL, "select GRUPPO from Magazzino"), std::to_string(g));
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Gruppi where RIF=" + std::to_string(g)), "0");
}

TEST(WarehouseOptionsStore, SevenSettingsRoundTrip) {
    const wxString path = wxFileName::CreateTempFileName("kobcfg");
    {
        // On an empty file, the four MG settings read as 0 and the three currency factors as 1.0.
        wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
        const WarehouseOptions d = ReadWarehouseOptions(&config);
        EXPECT_EQ(d.MG_ORD + d.MG_VAL + d.MG_CAL + d.MG_MAR, 0);
        EXPECT_DOUBLE_EQ(d.VL_FRA, 1.0);
        EXPECT_DOUBLE_EQ(d.VL_EUR, 1.0);
        EXPECT_DOUBLE_EQ(d.VL_DOL, 1.0);
        WarehouseOptions o;
        o.MG_ORD = 1;
        o.MG_VAL = 2;
        o.MG_CAL = 1;
        o.MG_MAR = 7;
        o.VL_FRA = 0.925;
        o.VL_EUR = 1.05;
        o.VL_DOL = 1.0;
        // The values reach the file when this wxFileConfig is destroyed at the end of the block,
        // before the second one reads it.
        WriteWarehouseOptions(&config, o);
    }
    wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    const WarehouseOptions r = ReadWarehouseOptions(&config);
    EXPECT_EQ(r.MG_ORD, 1);
    EXPECT_EQ(r.MG_VAL, 2);
    EXPECT_EQ(r.MG_CAL, 1);
    EXPECT_EQ(r.MG_MAR, 7);
    EXPECT_DOUBLE_EQ(r.VL_FRA, 0.925);
    EXPECT_DOUBLE_EQ(r.VL_EUR, 1.05);
    // The factor is stored as the text "1.05".
    EXPECT_EQ(config.Read("/Settings/VL_EUR", ""), "1.05");
    // The editor's pricing reads the same keys.
    EXPECT_DOUBLE_EQ(CurrencyFactor(0, &config), 0.925);
    wxRemoveFile(path);
}

}  // namespace

namespace {

// The line height is 50 for one line plus 35 for each further line, so 3 lines give 120. A page
// holds 2350. The result lists each page's first line and ends with the line count, so no lines
// give {0,0}, which is one empty page. A line taller than a page gets a page of its own.
TEST(PriceList, PageBreaks) {
    EXPECT_EQ(PriceListLineHeight(1), 50);
    EXPECT_EQ(PriceListLineHeight(3), 120);
    EXPECT_EQ(PriceListLineHeight(0), 50);  // an empty description still takes one line

    struct Case {
        std::vector<int> heights;
        std::vector<int> starts;
    } cases[] = {
        {{}, {0, 0}},
        {std::vector<int>(47, 50), {0, 47}},      // exactly 2350 fits
        {std::vector<int>(48, 50), {0, 47, 48}},  // one line more starts page 2
        {{2300, 51}, {0, 1, 2}},                  // 2351: the second line moves on
        {{2300, 50}, {0, 2}},
        {{3000, 50, 50}, {0, 1, 3}},  // a line taller than a page: its own page
        {{50, 3000, 50}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(PriceListPageStarts(c.heights), c.starts);
}

}  // namespace
