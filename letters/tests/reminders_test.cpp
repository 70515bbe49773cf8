// Overdue documents by reminder level, reminder texts, letter data and the record of reminders,
// against the real server.
#include "reminders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "archivehold.h"
#include "dbconfig.h"
#include "docseed.h"
#include "docstore.h"
#include "schemaprompt.h"
#include "testdb.h"

namespace {

std::string DaysAgo(int days) {
    return std::string(
        (wxDateTime::Today() - wxDateSpan::Days(days)).Format("%Y-%m-%d").utf8_str());
}

class Reminders : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StrictPrompt prompt;
        void* h = kobtest::Db().Handle();
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        docseed::MakeType(h, 3, 1, "Fattura");
    }
    void SetUp() override {
        kobtest::Exec(H(), "delete from DOC_003");
        kobtest::Exec(H(), "delete from RIC_003");
        kobtest::Exec(H(), "delete from Richiami");
    }
    void* H() { return kobtest::Db().Handle(); }
    void Doc(long nkob, int age, int termine, bool pagato = false, long ncliente = 1) {
        docseed::Doc d = docseed::DocNo(nkob, DaysAgo(age));
        d.termine = termine;
        d.pagato = pagato;
        d.ncliente = ncliente;
        d.totale = 150;
        docseed::MakeDoc(H(), 3, d);
    }
    void Reminder(long nkob, long numero, int age, int termine) {
        kobtest::Exec(H(), "insert into RIC_003 (NKOB,NUMERO,DATA,TERMINE) values (" +
                               std::to_string(nkob) + "," + std::to_string(numero) + ",'" +
                               DaysAgo(age) + "'," + std::to_string(termine) + ")");
    }
};

TEST_F(Reminders, OverdueListByLevel) {
    // nkob: age of the document, its term, paid, reminders (numero, age, term).
    Doc(1, 20, 10);  // never reminded: level 0
    Doc(2, 20, 10);  // reminded 5 days ago for 10 days: not due yet
    Reminder(2, 1, 5, 10);
    Doc(3, 40, 10);  // reminded 15 days ago for 10 days: level 1
    Reminder(3, 1, 15, 10);
    Doc(4, 60, 10);  // two reminders: the one with the latest date counts
    Reminder(4, 2, 20, 5);
    Reminder(4, 1, 40, 5);
    Doc(5, 60, 10);  // two reminders on the same day: the highest number counts
    Reminder(5, 1, 20, 5);
    Reminder(5, 3, 20, 5);
    Doc(6, 20, 10, true);  // paid: never listed
    Doc(7, 5, 10);         // not yet due: never listed, whatever its reminders
    Reminder(7, 1, 40, 5);

    std::vector<OverdueDocument> docs;
    ASSERT_TRUE(ListOverdueDocuments(H(), "DOC_003", "RIC_003", wxDateTime::Now(), &docs));
    std::map<long, long> level;
    for (const OverdueDocument& d : docs) level[d.NKOB] = d.NUMERO;
    const std::map<long, long> expected{{1, 0}, {3, 1}, {4, 2}, {5, 3}};
    EXPECT_EQ(level, expected);

    for (const OverdueDocument& d : docs) {
        const wxString label = OverdueDocumentLabel(L"Fattura", 1, d);
        if (d.NKOB == 1) {
            EXPECT_EQ(label, L"Fattura N\u00b0 01.000001 importo scoperto 150.00 emessa il " +
                                 (wxDateTime::Today() - wxDateSpan::Days(20)).Format("%d.%m.%Y"));
        }
        if (d.NKOB == 3) {
            EXPECT_EQ(label, L"Fattura N\u00b0 01.000003 importo scoperto 150.00 richiamata il " +
                                 (wxDateTime::Today() - wxDateSpan::Days(15)).Format("%d.%m.%Y"));
        }
    }
    EXPECT_EQ(OverdueLevelLabel(0), L"1\u00b0 Richiamo");
    EXPECT_EQ(OverdueLevelLabel(2), L"3\u00b0 Richiamo");
    EXPECT_EQ(OverdueCustomerLabel(L"Rossi SA", 42), L"Rossi SA N\u00b0 00002A");
}

TEST_F(Reminders, BadTableNamesAreRefused) {
    std::vector<OverdueDocument> docs;
    EXPECT_FALSE(ListOverdueDocuments(H(), "DOC_003;drop table Clienti", "RIC_003",
                                      wxDateTime::Now(), &docs));
    EXPECT_FALSE(ListOverdueDocuments(H(), "DOC_003", "DOC_003", wxDateTime::Now(), &docs));
    for (const auto& [tabella, tabric] :
         {std::pair<const char*, const char*>{"DOC_003", "RIC_3x"}, {"RIC_003", "RIC_003"}}) {
        const ReminderRecordResult r =
            RecordReminders(H(), tabella, tabric, {{1, 1, 10}}, wxDateTime::Today());
        EXPECT_TRUE(r.failed) << tabella;
    }
}

TEST_F(Reminders, RecordedReminderMovesTheDocumentToTheNextLevel) {
    Doc(1, 30, 10);
    Doc(2, 30, 10);
    const wxDateTime date = wxDateTime::Today() - wxDateSpan::Days(12);
    const ReminderRecordResult recorded =
        RecordReminders(H(), "DOC_003", "RIC_003", {{1, 1, 10}, {2, 1, 20}}, date);
    EXPECT_FALSE(recorded.failed);
    EXPECT_TRUE(recorded.gone.empty());
    EXPECT_EQ(kobtest::Scalar(H(), "select count(*) from RIC_003 where DATA='" + DaysAgo(12) + "'"),
              "2");
    std::vector<OverdueDocument> docs;
    ASSERT_TRUE(ListOverdueDocuments(H(), "DOC_003", "RIC_003", wxDateTime::Now(), &docs));
    ASSERT_EQ(docs.size(), 1u);  // document 2 has 8 more days
    EXPECT_EQ(docs[0].NKOB, 1);
    EXPECT_EQ(docs[0].NUMERO, 1);
}

// Printed reminders are recorded only for documents that are still there: not for one another
// workstation deleted, nor for one an archiving run is moving (waited for); those come back as
// gone and nothing is left behind that no document has.
TEST_F(Reminders, PrintedRemindersAreRecordedOnlyForDocumentsThatAreThere) {
    Doc(1, 30, 10);
    Doc(2, 30, 10);
    Doc(3, 30, 10, true);  // paid: the archiving run takes it
    void* other = kobtest::Db().Connect();
    void* watcher = kobtest::Db().Connect();
    const std::string pid = kobtest::Scalar(H(), "select pg_backend_pid()");
    kobtest::Exec(other, "select setval(pg_get_serial_sequence('documenti','rif'), 10)");
    kobtest::Exec(other, "delete from DOC_003 where NKOB=2");

    const wxDateTime date = wxDateTime::Today();
    const auto [archived, recorded] = kobtest::WriteWhileArchiving(
        other, watcher, pid, 3, date - wxDateSpan::Days(60), date, [&] {
            return RecordReminders(H(), "DOC_003", "RIC_003", {{1, 1, 10}, {2, 1, 10}, {3, 2, 10}},
                                   date);
        });
    ASSERT_EQ(archived.outcome, ArchiveOutcome::Done);
    EXPECT_FALSE(recorded.failed);
    EXPECT_EQ(recorded.gone, (std::vector<long>{2, 3}));
    EXPECT_EQ(kobtest::Scalar(H(), "select string_agg(NKOB||':'||NUMERO, ',') from RIC_003"),
              "1:1");
    EXPECT_EQ(
        kobtest::Scalar(H(), "select count(*) from " + docseed::Table("RIC", archived.archiveRif)),
        "0");
    EXPECT_EQ(
        kobtest::Scalar(H(), "select count(*) from " + docseed::Table("DOC", archived.archiveRif) +
                                 " where NKOB=3"),
        "1");
    CSqlVox::Close(watcher);
    CSqlVox::Close(other);
}

// Thousands of letters printed: when their documents are deleted meanwhile by another
// workstation, or when the statement fails, the user is told in a few lines, with the count or
// the server's reason, never with one line per letter or the statement's text.
TEST_F(Reminders, ThousandsOfLettersNotRecordedAreToldInAFewLines) {
    constexpr long kLetters = 2458;
    kobtest::Exec(H(),
                  "insert into DOC_003 (NKOB,NCLIENTE,CLIENTE,DATA,PRINTER,TOTALE,INFO,CONCERNE,"
                  "CONTENUTO,PAGMOD,PAGRIF,PAGCNT,PAGATO,TERMINE,STATO,CALCOLA,IVAINCL,VALUTA) "
                  "select n,1,'Rossi SA','" +
                      DaysAgo(40) +
                      "',false,150,'','','',0,'','',false,10,0,true,false,0 "
                      "from generate_series(1," +
                      std::to_string(kLetters) + ") n");
    std::vector<ReminderRecord> letters;
    for (long nkob = 1; nkob <= kLetters; ++nkob) letters.push_back({nkob, 1, 10});
    void* other = kobtest::Db().Connect();

    // A check the second workstation puts on the reminders table rejects one of the letters: the
    // statement fails as a whole.
    kobtest::Exec(other, "alter table RIC_003 add constraint no_letter_7 check (NKOB<>7)");
    const ReminderRecordResult refused =
        RecordReminders(H(), "DOC_003", "RIC_003", letters, wxDateTime::Today());
    kobtest::Exec(other, "alter table RIC_003 drop constraint no_letter_7");
    EXPECT_TRUE(refused.failed);
    EXPECT_TRUE(refused.gone.empty());
    EXPECT_NE(refused.reason.Find("no_letter_7"), wxNOT_FOUND) << refused.reason;
    const wxString failedText = RemindersNotRecordedText(refused, L"Fattura", 1);
    EXPECT_EQ(failedText,
              L"Impossibile registrare i richiami: nessun richiamo \u00e8 stato registrato.\n\n" +
                  refused.reason);
    EXPECT_EQ(failedText.Find("insert into"), wxNOT_FOUND);
    EXPECT_LT(failedText.length(), 400u) << failedText;
    EXPECT_EQ(kobtest::Scalar(H(), "select count(*) from RIC_003"), "0");

    // Every document but the first deleted after the letters were made.
    kobtest::Exec(other, "delete from DOC_003 where NKOB>1");
    const ReminderRecordResult recorded =
        RecordReminders(H(), "DOC_003", "RIC_003", letters, wxDateTime::Today());
    EXPECT_FALSE(recorded.failed);
    ASSERT_EQ(recorded.gone.size(), static_cast<size_t>(kLetters - 1));
    EXPECT_EQ(kobtest::Scalar(H(), "select string_agg(NKOB::text, ',') from RIC_003"), "1");
    const wxString goneText = RemindersNotRecordedText(recorded, L"Fattura", 1);
    EXPECT_TRUE(
        goneText.StartsWith(L"Richiamo non registrato per 2457 documenti:\n"
                            L"Fattura N\u00b0 01.000002\nFattura N\u00b0 01.000003\n"))
        << goneText;
    EXPECT_NE(goneText.Find(L"Fattura N\u00b0 01.00000B\n\u2026 e altri 2447\n\n"), wxNOT_FOUND)
        << goneText;
    EXPECT_TRUE(goneText.EndsWith(kDocumentGone));
    EXPECT_LE(goneText.Freq('\n'), 14) << goneText;
    CSqlVox::Close(other);

    EXPECT_EQ(RemindersNotRecordedText(ReminderRecordResult(), L"Fattura", 1), L"");
}

// A reminder another workstation recorded since the letters were printed is not recorded a
// second time: neither once it is there, nor while the other workstation is still recording it
// (this one waits for it, by condition and not by time). The user learns which.
TEST_F(Reminders, AReminderRecordedMeanwhileIsNotRecordedAgain) {
    Doc(4, 30, 10);
    Doc(5, 30, 10);
    Doc(6, 30, 10);
    Reminder(6, 1, 40, 10);  // an older, lower reminder does not count
    const wxDateTime today = wxDateTime::Today();
    void* other = kobtest::Db().Connect();
    void* watcher = kobtest::Db().Connect();
    const std::string pid = kobtest::Scalar(H(), "select pg_backend_pid()");
    const std::vector<ReminderRecord> letters{{4, 1, 10}, {5, 1, 10}, {6, 2, 10}};
    for (const bool racing : {false, true}) {
        SCOPED_TRACE(racing ? "racing" : "recorded before");
        kobtest::Exec(H(), "delete from RIC_003 where NKOB<>6 or NUMERO<>1");
        if (racing) kobtest::Exec(other, "begin");
        ASSERT_FALSE(RecordReminders(other, "DOC_003", "RIC_003", {{4, 1, 10}}, today).failed);
        auto recording = std::async(std::launch::async, [&] {
            return RecordReminders(H(), "DOC_003", "RIC_003", letters, today);
        });
        if (racing) {
            while (recording.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
                   kobtest::Scalar(watcher, "select count(*) from pg_stat_activity where pid=" +
                                                pid + " and wait_event_type='Lock'") != "1")
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kobtest::Exec(other, "commit");
        }
        const ReminderRecordResult recorded = recording.get();
        EXPECT_FALSE(recorded.failed) << recorded.reason;
        EXPECT_TRUE(recorded.gone.empty());
        EXPECT_EQ(recorded.reminded, (std::vector<long>{4}));
        EXPECT_EQ(kobtest::Scalar(H(),
                                  "select string_agg(NKOB||':'||NUMERO, ',' order by NKOB, "
                                  "NUMERO) from RIC_003"),
                  "4:1,5:1,6:1,6:2");
    }
    CSqlVox::Close(watcher);
    CSqlVox::Close(other);

    ReminderRecordResult both;
    both.gone = {2};
    both.reminded = {4, 5};
    EXPECT_EQ(RemindersNotRecordedText(both, L"Fattura", 1),
              L"Richiamo non registrato per un documento:\nFattura N\u00b0 01.000002\n\n" +
                  wxString(kDocumentGone) +
                  L"\n\nRichiamo gi\u00e0 registrato per 2 documenti:\nFattura N\u00b0 "
                  L"01.000004\nFattura N\u00b0 01.000005\n\nUn'altra postazione ha registrato lo "
                  L"stesso richiamo nel frattempo: non viene registrato una seconda volta.");
}

TEST_F(Reminders, TextsRoundTripAndListByLevel) {
    for (long level : {3, 1, 2}) {
        ReminderText t;
        t.NRIC = level;
        t.TERMINE = level * 10;
        t.TESTO = wxString::Format(L"Livello %ld: l'importo \\n resta", level);
        EXPECT_GT(InsertReminderText(H(), t), 0);
    }
    std::vector<ReminderText> texts;
    ASSERT_TRUE(ListReminderTexts(H(), &texts));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].NRIC, 3);
    EXPECT_EQ(texts[2].NRIC, 1);

    ReminderText two;
    ASSERT_EQ(ReadReminderTextOfLevel(H(), 2, &two), DbRead::Found);
    EXPECT_EQ(two.TESTO, L"Livello 2: l'importo \\n resta");
    const ReminderText read = two;
    two.TESTO = L"Nuovo";
    two.TERMINE = 999;
    ASSERT_EQ(UpdateReminderText(H(), read, two, nullptr), DbWrite::Done);
    ReminderText back;
    ASSERT_EQ(ReadReminderTextByRif(H(), two.RIF, &back), DbRead::Found);
    EXPECT_EQ(back.TESTO, L"Nuovo");
    EXPECT_EQ(back.TERMINE, 999);
    ASSERT_EQ(DeleteReminderText(H(), two.RIF), DbWrite::Done);
    EXPECT_EQ(ReadReminderTextOfLevel(H(), 2, &back), DbRead::NotFound);
    // Deleted meanwhile: neither changed nor deleted again.
    EXPECT_EQ(UpdateReminderText(H(), read, two, nullptr), DbWrite::Gone);
    EXPECT_EQ(DeleteReminderText(H(), two.RIF), DbWrite::Gone);
    EXPECT_EQ(ReminderTextLine(2), L"2\u00b0 richiamo");
}

// Another workstation changes a text while its dialog is open here: a field this user left alone
// keeps the other's value; a field both changed to different values is refused as Clashed, named,
// and nothing of the user's is written.
TEST_F(Reminders, AnUpdateWritesOnlyWhatTheUserChanged) {
    struct Case {
        const char* what;
        std::string otherSet;  // what the other workstation writes after the dialog read the row
        std::function<void(ReminderText*)> edit;  // what this user changes
        DbWrite result;
        std::vector<std::string> clashes;
        long nric, termine;  // the row afterwards
        wxString testo;
    };
    const Case cases[] = {
        {"other term, own text",
         "TERMINE=20",
         [](ReminderText* t) { t->TESTO = L"Mio"; },
         DbWrite::Done,
         {},
         2,
         20,
         L"Mio"},
        {"both the text",
         "TESTO='Altro'",
         [](ReminderText* t) {
             t->TESTO = L"Mio";
             t->TERMINE = 30;
         },
         DbWrite::Clashed,
         {"Testo richiamo"},
         2,
         10,
         L"Altro"},
        {"both the level, to the same",
         "NRIC=3",
         [](ReminderText* t) { t->NRIC = 3; },
         DbWrite::Done,
         {},
         3,
         10,
         L"Testo"},
        {"both the level and the term",
         "NRIC=4,TERMINE=40",
         [](ReminderText* t) {
             t->NRIC = 5;
             t->TERMINE = 50;
         },
         DbWrite::Clashed,
         {"Numero richiamo", "Scadenza richiamo"},
         4,
         40,
         L"Testo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kobtest::Exec(H(), "delete from Richiami");
        ReminderText read;
        read.NRIC = 2;
        read.TERMINE = 10;
        read.TESTO = L"Testo";
        read.RIF = InsertReminderText(H(), read);
        ASSERT_GT(read.RIF, 0);
        kobtest::Exec(H(), "update Richiami set " + c.otherSet);
        ReminderText mine = read;
        c.edit(&mine);
        std::vector<std::string> clashes{"stale"};
        EXPECT_EQ(UpdateReminderText(H(), read, mine, &clashes), c.result);
        EXPECT_EQ(clashes, c.clashes);
        ReminderText back;
        ASSERT_EQ(ReadReminderTextByRif(H(), read.RIF, &back), DbRead::Found);
        EXPECT_EQ(back.NRIC, c.nric);
        EXPECT_EQ(back.TERMINE, c.termine);
        EXPECT_EQ(back.TESTO, c.testo);
    }
}

TEST_F(Reminders, LetterTextPlaceholders) {
    ReminderDocument doc;
    doc.DATA = wxDateTime(3, wxDateTime::Feb, 2025);
    doc.TOTALE = 1234.5;
    doc.ACCONTO = 234.5;
    const wxString text =
        L"#DOCUMENTO# #NUMERO# del #DATA#: #IMPORTO#, #IMPORTO#, aperto #SCOPERTO#";
    const struct {
        long valuta;
        const wchar_t* suffix;
    } cases[] = {{0, L" Fr"}, {1, L" \u20ac"}, {2, L" $"}, {7, L""}};
    for (const auto& c : cases) {
        doc.VALUTA = c.valuta;
        const wxString s(c.suffix);
        EXPECT_EQ(FillReminderText(text, 1, 26, L"Fattura", doc),
                  L"Fattura 01.00001A del 03.02.2025: 1234.50" + s + L", 1234.50" + s +
                      L", aperto 1000.00" + s);
    }
}

// The letters of a print read in two statements: each with its customer's address, its document
// and its level's text filled in; a letter whose document or customer is gone, whose document was
// paid meanwhile, or whose level has no text (or only blanks), left out with why, in the order
// asked.
TEST_F(Reminders, LettersReadWithTheirCustomerDocumentAndText) {
    kobtest::Exec(H(), "delete from Clienti where NCLIENTE in (501,502)");
    kobtest::Exec(H(),
                  "insert into Clienti (NCLIENTE,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA) values "
                  "(501,'Spettabile','Rossi SA','','Via 1','6900','Lugano'),"
                  "(502,'','Bianchi','','','','Bellinzona')");
    Doc(1, 60, 10, false, 501);
    Reminder(1, 2, 10, 5);
    Reminder(1, 1, 30, 5);
    Doc(2, 60, 10, false, 502);
    Doc(3, 60, 10, true, 501);
    Doc(4, 60, 10, false, 501);
    kobtest::Exec(H(),
                  "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'#NUMERO# del #DATA#'),"
                  "(3,7,'Terzo del #DATA#'),(2,9,E' \\n ')");
    ReminderType type;
    type.TABELLA = L"DOC_003";
    type.TABRIC = L"RIC_003";
    type.DOCUMENTO = L"Fattura";
    type.RIFLINK = 1;
    // Document 1's latest reminder is its second: a first or second letter for it has gone out.
    const std::vector<ReminderLetterKey> keys{{1, 501, 4}, {3, 501, 1},  {2, 502, 2},
                                              {1, 502, 2}, {1, 9999, 2}, {1, 501, 77},
                                              {4, 501, 1}, {1, 501, 3},  {2, 501, 1}};
    ReminderLetters read;
    std::string error = "stale";
    ASSERT_TRUE(ReadReminderLetters(H(), type, keys, &read, &error));
    EXPECT_EQ(error, "");
    const wxString issued = (wxDateTime::Today() - wxDateSpan::Days(60)).Format("%d.%m.%Y");
    const wxString reminded = (wxDateTime::Today() - wxDateSpan::Days(30)).Format("%d.%m.%Y");
    ASSERT_EQ(read.letters.size(), 3u);
    const ReminderLetter& first = read.letters[0];
    EXPECT_EQ(first.NUMERO, 1);
    EXPECT_EQ(first.NKOB, 4);
    EXPECT_EQ(first.TERMINE, 15);
    EXPECT_EQ(first.address.DEF, L"Spettabile");
    EXPECT_EQ(first.address.CLIENTE, L"Rossi SA");
    EXPECT_EQ(first.address.VIA, L"Via 1");
    EXPECT_EQ(first.address.LOCALITA, L"6900 Lugano");
    EXPECT_EQ(first.TESTO, L"01.000004 del " + issued);
    // From the second reminder on, the date of the earliest one recorded.
    EXPECT_EQ(read.letters[1].NUMERO, 3);
    EXPECT_EQ(read.letters[1].TERMINE, 7);
    EXPECT_EQ(read.letters[1].TESTO, L"Terzo del " + reminded);
    EXPECT_EQ(read.letters[2].NKOB, 2);
    EXPECT_EQ(read.letters[2].address.LOCALITA, L"Bellinzona");
    EXPECT_EQ(read.letters[2].TESTO, L"01.000002 del " + issued);

    ASSERT_EQ(read.leftOut.size(), 6u);
    const ReminderLeftOut why[] = {ReminderLeftOut::NoText,       ReminderLeftOut::CustomerGone,
                                   ReminderLeftOut::DocumentGone, ReminderLeftOut::NoText,
                                   ReminderLeftOut::Paid,         ReminderLeftOut::Reminded};
    const long nkob[] = {2, 2, 77, 1, 3, 1};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(read.leftOut[i].why, why[i]) << i;
        EXPECT_EQ(read.leftOut[i].key.NKOB, nkob[i]) << i;
    }
    EXPECT_EQ(RemindersLeftOutText(read.leftOut, L"Fattura", 1),
              L"6 richiami non vengono stampati:\n"
              L"Fattura N\u00b0 01.000002: manca il testo del 2\u00b0 richiamo\n"
              L"Fattura N\u00b0 01.000002: il cliente N\u00b0 00270F non si trova pi\u00f9 nel "
              L"database\n"
              L"Fattura N\u00b0 01.00004D: il documento non si trova pi\u00f9 nel database\n"
              L"Fattura N\u00b0 01.000001: manca il testo del 4\u00b0 richiamo\n"
              L"Fattura N\u00b0 01.000003: il documento \u00e8 stato pagato\n"
              L"Fattura N\u00b0 01.000001: il documento \u00e8 gi\u00e0 stato richiamato");
    EXPECT_EQ(RemindersLeftOutText({read.leftOut[2]}, L"Fattura", 1),
              L"Un richiamo non viene stampato:\n"
              L"Fattura N\u00b0 01.00004D: il documento non si trova pi\u00f9 nel database");
    EXPECT_EQ(RemindersLeftOutText({}, L"Fattura", 1), L"");

    // A read that fails is no letter without text: nothing is read, and the server says why.
    kobtest::ScratchDatabase bare("reminderletters");
    EXPECT_FALSE(ReadReminderLetters(bare.Handle(), type, keys, &read, &error));
    EXPECT_TRUE(read.letters.empty());
    EXPECT_TRUE(read.leftOut.empty());
    EXPECT_NE(error.find("richiami"), std::string::npos) << error;
    type.TABELLA = L"Clienti";
    EXPECT_FALSE(ReadReminderLetters(H(), type, keys, &read, &error));
}

}  // namespace
