// Letterhead sheets against a real server: writing, reading back, deleting and searching.
#include "sheetstore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientifixture.h"
#include "testdb.h"

using kobtest::Db;
using kobtest::Exec;
using kobtest::Scalar;

namespace {

// Decodes a UTF-8 literal, so texts such as "Zürich «Straße» 5 € ü" reach the record as the same
// characters whatever the source file's narrow encoding.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// Each test runs on the shared test connection with the Fogli table emptied first, so row counts
// and search results see only that test's sheets.
class Sheets : public ::testing::Test {
protected:
    // The schema is built once for the whole suite, not before each test.
    static void SetUpTestSuite() { kobtest::CreateSchema(Db().Handle()); }
    void SetUp() override {
        h = Db().Handle();
        Exec(h, "delete from Fogli");
    }

    // Writes a new sheet (its NKOB starts unset, so the write inserts) and returns the key the
    // write put into the record; the date is parsed as ISO "YYYY-MM-DD".
    long Add(long ncliente, const char* date, const char* cliente, const char* info,
             const char* body = "") {
        FogPanelData d;
        d.NCLIENTE = ncliente;
        wxDateTime when;
        when.ParseISODate(date);
        d.DATA = when;
        d.CLIENTE = U(cliente);
        d.INFO = U(info);
        d.CONTENUTO = U(body);
        EXPECT_TRUE(SheetWrite(&d, h));
        return d.NKOB;
    }

    // Returns the listed keys in the order SheetList gives them, which for an empty search is by
    // DATA, then NKOB.
    std::vector<long> Found(const SheetSearch& s) {
        std::vector<SheetListRow> rows;
        EXPECT_TRUE(SheetList(s, &rows, h));
        std::vector<long> keys;
        for (const SheetListRow& r : rows) keys.push_back(r.nkob);
        return keys;
    }

    // Handle of the shared connection, taken again in each SetUp.
    void* h = nullptr;
};

// Empty clears keys and texts but sets the date to today, not to an empty date; RecordNumberText
// pads to six digits in hex, so 26 gives "00001A" and 0 gives "000000".
TEST(SheetRecord, EmptyIsTodayWithoutNumbersOrTexts) {
    FogPanelData d;
    d.NKOB = 3;
    d.NCLIENTE = 4;
    d.CONTENUTO = "x";
    d.DATA = wxDateTime(1, wxDateTime::Jan, 2000);
    d.Empty();
    EXPECT_EQ(0, d.NKOB);
    EXPECT_EQ(0, d.NCLIENTE);
    EXPECT_TRUE(d.CONTENUTO.empty());
    EXPECT_EQ(wxDateTime::Today(), d.DATA);
    EXPECT_EQ("00001A", RecordNumberText(26));
    EXPECT_EQ("000000", RecordNumberText(0));
}

TEST_F(Sheets, HostileTextsSurviveInsertReadAndUpdate) {
    // Quotes, a statement terminator, backslashes (one at the very end), non-ASCII letters and
    // LIKE wildcards: each must come back from the server unchanged.
    const wxString hostile[] = {
        U("L'Ape d\\'oro"),         U("'); drop table Fogli; --"), U("back\\slash at end\\"),
        U("Zürich «Straße» 5 € ü"), U("%_ wild\\_card"),
    };
    FogPanelData d;
    d.NCLIENTE = 7;
    // A leap day, so the date's round trip is checked on a day that exists only in some years.
    d.DATA = wxDateTime(29, wxDateTime::Feb, 2024);
    d.INFO = hostile[0];
    d.NOTE = hostile[1];
    d.DEF = U("Spett.le");
    d.CLIENTE = hostile[2];
    d.DEDICA = hostile[3];
    d.VIA = U("Via dell'Orto 3");
    d.LOCALITA = hostile[4];
    d.CONTENUTO = hostile[1] + "\n\nline two\n" + hostile[3] + "\n";
    ASSERT_TRUE(SheetWrite(&d, h));
    // A write with no key inserts and fills in the new NKOB.
    ASSERT_GT(d.NKOB, 0);
    const long nkob = d.NKOB;

    FogPanelData r;
    ASSERT_TRUE(SheetRead(nkob, &r, h));
    EXPECT_EQ(nkob, r.NKOB);
    EXPECT_EQ(7, r.NCLIENTE);
    EXPECT_EQ(d.DATA, r.DATA);
    EXPECT_EQ(d.INFO, r.INFO);
    EXPECT_EQ(d.NOTE, r.NOTE);
    EXPECT_EQ(d.DEF, r.DEF);
    EXPECT_EQ(d.CLIENTE, r.CLIENTE);
    EXPECT_EQ(d.DEDICA, r.DEDICA);
    EXPECT_EQ(d.VIA, r.VIA);
    EXPECT_EQ(d.LOCALITA, r.LOCALITA);
    EXPECT_EQ(d.CONTENUTO, r.CONTENUTO);

    // Changed and saved again: the same row, no second one.
    r.INFO = hostile[2];
    r.CONTENUTO = hostile[0];
    r.NCLIENTE = 9;
    r.DATA = wxDateTime(1, wxDateTime::Dec, 2026);
    // The record now has its key, so this write updates that row; the count below proves no second
    // row was inserted.
    ASSERT_TRUE(SheetWrite(&r, h));
    EXPECT_EQ(nkob, r.NKOB);
    EXPECT_EQ("1", Scalar(h, "select count(*) from Fogli"));
    FogPanelData again;
    ASSERT_TRUE(SheetRead(nkob, &again, h));
    EXPECT_EQ(hostile[2], again.INFO);
    EXPECT_EQ(hostile[0], again.CONTENUTO);
    EXPECT_EQ(9, again.NCLIENTE);
    EXPECT_EQ(r.DATA, again.DATA);
    // The column holds the date itself, shown by the server in ISO form.
    EXPECT_EQ("2026-12-01", Scalar(h, "select DATA from Fogli"));
}

// A sheet with no customer number is refused: false, no row, and no key assigned.
TEST_F(Sheets, NoAddresseeWritesNothing) {
    FogPanelData d;
    d.INFO = "x";
    EXPECT_FALSE(SheetWrite(&d, h));
    EXPECT_EQ(0, d.NKOB);
    EXPECT_EQ("0", Scalar(h, "select count(*) from Fogli"));
}

// A sheet deleted by another workstation is not "saved" into no row: the write fails and says
// why; the server's own words when the statement fails.
TEST_F(Sheets, WritingASheetThatIsGoneFailsAndSaysWhy) {
    // Read, then deleted behind the record's back, as another workstation would.
    const long nkob = Add(5, "2026-03-01", "Rossi", "Lettera");
    FogPanelData d;
    ASSERT_TRUE(SheetRead(nkob, &d, h));
    Exec(h, "delete from Fogli where NKOB=" + std::to_string(nkob));
    d.CONTENUTO = "Testo nuovo";
    wxString error;
    EXPECT_FALSE(SheetWrite(&d, h, &error));
    // The failed write keeps the record's key and does not insert the sheet again under a new one.
    EXPECT_EQ(nkob, d.NKOB);
    EXPECT_NE(wxNOT_FOUND, error.Find(L"non si trova più nel database")) << error;
    EXPECT_EQ("0", Scalar(h, "select count(*) from Fogli"));

    // Key reset so this is an insert; the table is renamed so the statement fails, and renamed
    // back at once so later steps and tests find it.
    d.NKOB = 0;
    Exec(h, "alter table Fogli rename to Fogli_x");
    const bool written = SheetWrite(&d, h, &error);
    Exec(h, "alter table Fogli_x rename to Fogli");
    EXPECT_FALSE(written);
    // The server's own message names the table in lower case, as PostgreSQL folds unquoted names.
    EXPECT_NE(wxNOT_FOUND, error.Find(L"fogli")) << error;

    d.NCLIENTE = 0;  // refused before any statement: nothing to tell
    EXPECT_FALSE(SheetWrite(&d, h, &error));
    // The earlier message is cleared, not left in the out-parameter.
    EXPECT_TRUE(error.empty());
}

// Another workstation writes into the open sheet between its read and its save (the same
// connection stands in for it: the save's lock is taken only when it writes). The save writes
// only what this record changed, by groups; where both changed a group to other values, nothing
// at all is written and the record keeps its own values.
TEST_F(Sheets, SaveWritesOnlyItsOwnChangesAndNeverOverAnotherWorkstation) {
    struct Case {
        const char* name;
        const char* other;  // what the other workstation sets
        // The user's edit, applied to a copy of the sheet as it was read.
        void (*mine)(FogPanelData* d);
        const char* clash;  // the group named on a conflict; null when the save goes through
        const char* row;    // NCLIENTE|CLIENTE|VIA|INFO|DATA|CONTENUTO|NOTE afterwards
    };
    const Case cases[] = {
        {"description there, text here", "INFO='Da A'",
         [](FogPanelData* d) { d->CONTENUTO = "Testo B"; }, nullptr,
         "5|Rossi|Via Lago 4|Da A|2026-05-06|Testo B|"},
        {"both the description", "INFO='Da A'", [](FogPanelData* d) { d->INFO = "Da B"; },
         "Descrizione", "5|Rossi|Via Lago 4|Da A|2026-05-06|Testo|"},
        {"both the description, the same", "INFO='Uguale'",
         [](FogPanelData* d) { d->INFO = "Uguale"; }, nullptr,
         "5|Rossi|Via Lago 4|Uguale|2026-05-06|Testo|"},
        {"both the text: the description is not written either", "CONTENUTO='Testo A'",
         [](FogPanelData* d) {
             d->CONTENUTO = "Testo B";
             d->INFO = "Da B";
         },
         "Testo della lettera", "5|Rossi|Via Lago 4|Offerta|2026-05-06|Testo A|"},
        {"addressee there, notes here", "NCLIENTE=8,CLIENTE='Bianchi'",
         [](FogPanelData* d) { d->NOTE = "Cordiali saluti"; }, nullptr,
         "8|Bianchi|Via Lago 4|Offerta|2026-05-06|Testo|Cordiali saluti"},
        {"both the date", "DATA='2026-06-01'",
         [](FogPanelData* d) { d->DATA = wxDateTime(1, wxDateTime::Jul, 2026); }, "Data",
         "5|Rossi|Via Lago 4|Offerta|2026-06-01|Testo|"},
        {"date and notes there, addressee here", "DATA='2026-06-01',NOTE='N'",
         [](FogPanelData* d) {
             d->NCLIENTE = 9;
             d->CLIENTE = "Verdi";
             d->VIA = "Via Monte 1";
         },
         nullptr, "9|Verdi|Via Monte 1|Offerta|2026-06-01|Testo|N"},
        {"one addressee line each: the addressee is written whole", "CLIENTE='Bianchi'",
         [](FogPanelData* d) { d->VIA = "Via Nuova 2"; }, "Cliente",
         "5|Bianchi|Via Lago 4|Offerta|2026-05-06|Testo|"},
    };
    const std::string row =
        "select NCLIENTE||'|'||CLIENTE||'|'||VIA||'|'||INFO||'|'||DATA||'|'||CONTENUTO||'|'||NOTE "
        "from Fogli where NKOB=";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(h, "delete from Fogli");
        // VIA and NOTE are set directly so every case starts from the same row; NOTE is '' because
        // in PostgreSQL || with a NULL operand makes the whole row string at 683 NULL.
        const long nkob = Add(5, "2026-05-06", "Rossi", "Offerta", "Testo");
        const std::string where = std::to_string(nkob);
        Exec(h, "update Fogli set VIA='Via Lago 4',NOTE='' where NKOB=" + where);
        FogPanelData stored;
        ASSERT_TRUE(SheetRead(nkob, &stored, h));
        FogPanelData mine = stored;
        c.mine(&mine);
        // Kept so that, on a clash, the record can be shown to still hold the user's own values.
        const FogPanelData before = mine;
        // The other workstation's change lands after the read and before the save.
        Exec(h, std::string("update Fogli set ") + c.other + " where NKOB=" + where);

        wxString error;
        bool conflict = false;
        // The stored copy is what the save compares the record against to find which groups this
        // user changed.
        const bool written = SheetWrite(&mine, h, &error, &stored, &conflict);
        EXPECT_EQ(c.row, Scalar(h, row + where));
        // In the "addressee there, notes here" case, for instance, the record afterwards holds
        // NCLIENTE 8 and "Bianchi" from the other side together with its own notes.
        if (!c.clash) {
            EXPECT_TRUE(written) << error;
            EXPECT_FALSE(conflict);
            // The record holds the sheet as stored, the other workstation's changes included.
            FogPanelData now;
            ASSERT_TRUE(SheetRead(nkob, &now, h));
            EXPECT_EQ(now.NCLIENTE, mine.NCLIENTE);
            EXPECT_EQ(now.CLIENTE, mine.CLIENTE);
            EXPECT_EQ(now.INFO, mine.INFO);
            EXPECT_EQ(now.DATA, mine.DATA);
            EXPECT_EQ(now.NOTE, mine.NOTE);
            continue;
        }
        // On a clash the message names the other workstation and ends with the clashing group,
        // e.g. ": Descrizione."; CLIENTE and VIA form one group, so changing one line each clashes
        // as "Cliente".
        EXPECT_FALSE(written);
        EXPECT_TRUE(conflict);
        EXPECT_NE(wxNOT_FOUND, error.Find(L"un'altra postazione")) << error;
        EXPECT_TRUE(error.EndsWith(wxString(": ") + c.clash + ".")) << error;
        EXPECT_EQ(before.INFO, mine.INFO);
        EXPECT_EQ(before.CONTENUTO, mine.CONTENUTO);
        EXPECT_EQ(before.VIA, mine.VIA);
        EXPECT_EQ(before.DATA, mine.DATA);
        EXPECT_EQ(nkob, mine.NKOB);
    }

    // The record's own saves, one after the other, each against the copy the last one stored.
    Exec(h, "delete from Fogli");
    FogPanelData mine;
    ASSERT_TRUE(SheetRead(Add(5, "2026-05-06", "Rossi", "Offerta", "Testo"), &mine, h));
    // Each save takes the record as the previous save left it as its stored copy; conflict starts
    // true so the test shows the call sets it false.
    for (const char* text : {"Primo", "Secondo"}) {
        const FogPanelData stored = mine;
        mine.CONTENUTO = text;
        bool conflict = true;
        EXPECT_TRUE(SheetWrite(&mine, h, nullptr, &stored, &conflict));
        EXPECT_FALSE(conflict);
        EXPECT_EQ(text, Scalar(h, "select CONTENUTO from Fogli"));
    }
}

// Limits checked: INFO 40, NOTE 60, DEF 30, CLIENTE 50, DEDICA 50, VIA 30, LOCALITA 40, while the
// 5000-character body is kept whole.
TEST_F(Sheets, LongTextsAreCutToTheirColumns) {
    FogPanelData d;
    d.NCLIENTE = 1;
    d.INFO = wxString('i', 45);
    d.NOTE = wxString('n', 70);
    d.DEF = wxString('d', 31);
    d.CLIENTE = wxString('c', 51);
    d.DEDICA = wxString('e', 60);
    d.VIA = wxString('v', 35);
    // 21 characters plus 30 "è", each two bytes in UTF-8: cut to 40 characters, so the cut counts
    // characters, not bytes.
    d.LOCALITA = wxString::FromUTF8("6900 Lugano-Paradiso ") + wxString(L'\u00e8', 30);
    d.CONTENUTO = wxString('b', 5000);
    ASSERT_TRUE(SheetWrite(&d, h));
    FogPanelData r;
    ASSERT_TRUE(SheetRead(d.NKOB, &r, h));
    EXPECT_EQ(wxString('i', 40), r.INFO);
    EXPECT_EQ(60u, r.NOTE.length());
    EXPECT_EQ(30u, r.DEF.length());
    EXPECT_EQ(50u, r.CLIENTE.length());
    EXPECT_EQ(50u, r.DEDICA.length());
    EXPECT_EQ(30u, r.VIA.length());
    EXPECT_EQ(40u, r.LOCALITA.length());
    EXPECT_EQ(5000u, r.CONTENUTO.length());
}

// A key with no row returns false and leaves every field of the record as it was.
TEST_F(Sheets, ReadingAMissingSheetLeavesTheRecord) {
    FogPanelData d;
    d.NKOB = 5;
    d.INFO = "kept";
    EXPECT_FALSE(SheetRead(999999, &d, h));
    EXPECT_EQ(5, d.NKOB);
    EXPECT_EQ("kept", d.INFO);
}

TEST_F(Sheets, SearchCriteria) {
    const long a = Add(1, "2026-11-30", "Rossi", "Offerta L'Ape", "Testo con 50% sconto");
    const long b = Add(2, "2026-12-01", "Bianchi", "Lettera", "Nulla di SPECIALE");
    const long c = Add(1, "2026-12-14", "Rossi", "offerta nuova", "riga_uno");
    const long d = Add(2, "2026-12-14", "Bianchi", "Auguri", "");

    SheetSearch all;
    // With no criterion ticked the statement has no condition and orders by date, then key.
    EXPECT_EQ(wxS("select NKOB,to_char(DATA,'DD.MM.YYYY'),CLIENTE,INFO from Fogli order by "
                  "DATA,NKOB"),
              SheetListStatement(all));
    EXPECT_EQ((std::vector<long>{a, b, c, d}), Found(all));

    SheetSearch month;
    month.byDate = true;
    month.from = wxDateTime(1, wxDateTime::Dec, 2026);
    month.to = wxDateTime(14, wxDateTime::Dec, 2026);
    // Both ends of the range are included: 14 December is found, 30 November is not.
    EXPECT_EQ((std::vector<long>{b, c, d}), Found(month));

    SheetSearch customer = month;
    customer.byCustomer = true;
    customer.ncliente = 2;
    EXPECT_EQ((std::vector<long>{b, d}), Found(customer));
    customer.ncliente = 0;  // ticked before a customer was chosen
    // A customer filter with number 0 finds nothing rather than being dropped.
    EXPECT_TRUE(Found(customer).empty());

    struct Case {
        const char* text;
        bool inContent;
        std::vector<long> expected;
    };
    const Case cases[] = {
        {"OFFERTA", false, {a, c}},  // case ignored on both sides
        {"l'ape", false, {a}},       // apostrophe
        {"speciale", true, {b}},     // in the body
        {"speciale", false, {}},     // not in the description
        {"50%", true, {a}},          // % matches any run
        {"riga_uno", true, {c}},     // _ matches one character
        {"o_fer", false, {a, c}},    //
        {"", false, {a, b, c, d}},   // empty text: no condition
        {"\\", true, {}},            // a backslash is searched for, not an escape
    };
    // Each text is searched alone, in the description or the body as inContent says.
    for (const Case& k : cases) {
        SheetSearch s;
        s.byText = true;
        s.inContent = k.inContent;
        s.text = U(k.text);
        EXPECT_EQ(k.expected, Found(s)) << k.text;
    }

    // The second SheetList must replace the two rows the first one put here, not add to them.
    std::vector<SheetListRow> rows;
    ASSERT_TRUE(SheetList(customer, &rows, h));
    SheetSearch one;
    one.byCustomer = true;
    one.ncliente = 1;
    one.byText = true;
    one.text = "nuova";
    ASSERT_TRUE(SheetList(one, &rows, h));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c, rows[0].nkob);
    // The date comes back as text formatted DD.MM.YYYY by the statement's to_char.
    EXPECT_EQ("14.12.2026", rows[0].data);
    EXPECT_EQ("Rossi", rows[0].cliente);
    EXPECT_EQ("offerta nuova", rows[0].info);
}

// A backslash in the search text is a character of the text, as in the customer search; "%" and
// "_" keep their pattern meaning, so the text as stored is found whole.
TEST_F(Sheets, SearchFindsBackslashesPercentAndUnderscoreAsTyped) {
    const long a = Add(1, "2026-11-30", "Rossi", "C:\\dati\\50%_netto", "C:\\dati\\50%_netto");
    // If backslashes were taken as escapes, "c:\dati\50%_netto" would become "c:dati50%_netto",
    // and % matching "x" with _ matching "-" would find this row; it must never be found.
    Add(1, "2026-11-30", "Rossi", "C:dati50x-netto", "C:dati50x-netto");  // without backslashes
    for (bool inContent : {false, true}) {
        for (const char* text : {"c:\\dati\\50%_netto", "\\dati\\", "\\50%_"}) {
            SheetSearch s;
            s.byText = true;
            s.inContent = inContent;
            s.text = U(text);
            EXPECT_EQ((std::vector<long>{a}), Found(s))
                << text << (inContent ? " in the body" : "");
        }
    }
}

// Every call returns false while the table is missing; the failed insert leaves NKOB at 0, and
// SheetList empties a vector that held a row.
TEST_F(Sheets, FailedStatementsReportFalse) {
    Exec(h, "alter table Fogli rename to Fogli_x");
    FogPanelData d;
    d.NCLIENTE = 1;
    EXPECT_FALSE(SheetWrite(&d, h));
    EXPECT_EQ(0, d.NKOB);
    d.NKOB = 4;
    EXPECT_FALSE(SheetWrite(&d, h));
    EXPECT_FALSE(SheetRead(4, &d, h));
    std::vector<SheetListRow> rows(1);
    EXPECT_FALSE(SheetList(SheetSearch(), &rows, h));
    EXPECT_TRUE(rows.empty());
    Exec(h, "alter table Fogli_x rename to Fogli");
}

}  // namespace
