// The payments summary against the real server: totals per type and account, open amounts and
// deductions in cents; the worker on its own connection, cancelled through the server.
#include "riepilogo.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"

namespace {

// Every test uses the one shared test database handle.
void* h() { return kobtest::Db().Handle(); }
void Exec(const std::string& sql) { kobtest::Exec(h(), sql); }

// Types (RIF = RIFLINK): 1 "Fatture" debtor, 2 "acquisti" creditor, 3 "Bollette" creditor
// without open documents, 4 "Nascosti" debtor left out of the summary, 5 "Cancelleria"
// creditor, 6 "Zeta" whose registrations table name is refused. Accounts: 1 Banca, 2 Posta,
// 3 Cassa, 4 Zero. Period: the year 2024, francs.
void SetUpData() {
    // The static flag makes the setup run once per process, whichever test calls it first.
    static bool done = false;
    if (done) return;
    DeclinePrompt prompt;
    ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
    Exec(
        "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,TABELLA,TABCNT,ARCHIVIO,TMOV,"
        "NORIEPILOGO,VALUTA) values "
        "(1,1,'Fatture','Fattura','DOC_001','CNT_001',0,false,false,0),"
        "(2,2,'acquisti','Acquisto','DOC_002','CNT_002',0,true,false,0),"
        "(3,3,'Bollette','Bolletta','DOC_003','CNT_003',0,true,false,0),"
        "(4,4,'Nascosti','Nascosto','DOC_004','CNT_004',0,false,true,0),"
        "(5,5,'Cancelleria','Cancelleria','DOC_005','CNT_005',0,true,false,0),"
        "(6,6,'Zeta','Zeta','DOC_006','CNT_001;x',0,false,false,0)");
    // Tables are created only for types 1 to 5; type 6's registrations name is never used as a
    // table.
    for (long rif = 1; rif <= 5; ++rif) ASSERT_TRUE(CDBConfig::CreateDocTypeTables(rif, h()));
    Exec(
        "insert into Conti (RIF,NBMP,CONTO,IBAN,NSTD,VALUTA,TIPO) values (1,0,'Banca','','',0,0),"
        "(2,0,'Posta','','',0,1),(3,0,'Cassa','','',0,0),(4,0,'Zero','','',0,0)");
    // Amounts are passed as text and appear in the SQL as written, so values like 40.10 reach the
    // server unchanged.
    auto doc = [](int type, int nkob, const char* date, const char* totale, const char* acconto,
                  bool pagato, int valuta = 0, const char* niva = "") {
        Exec("insert into DOC_00" + std::to_string(type) +
             " (NKOB,NCLIENTE,CLIENTE,TOTALE,ACCONTO,PAGATO,VALUTA,NIVA,DATA) values (" +
             std::to_string(nkob) + ",1,'Cliente " + std::to_string(nkob) + "'," + totale + "," +
             acconto + "," + (pagato ? "true" : "false") + "," + std::to_string(valuta) + ",'" +
             niva + "','" + date + "')");
    };
    // debit true is stored as TMOV true, and the currency is always 0.
    auto reg = [](int type, int nkob, const char* date, const char* amount, bool debit,
                  int account) {
        Exec("insert into CNT_00" + std::to_string(type) +
             " (NKOB,DATA,RIFCNT,VALUTA,TMOV,IMPORTO,OPERAZIONE) values (" + std::to_string(nkob) +
             ",'" + date + "'," + std::to_string(account) + ",0," + (debit ? "true" : "false") +
             "," + amount + ",'x')");
    };
    // Debtors.
    doc(1, 1, "2024-03-05", "100", "0", false);   // unpaid, no registration: open 100
    doc(1, 2, "2024-02-01", "200", "150", true);  // settled with a discount in the period
    reg(1, 2, "2024-04-01", "150", false, 1);
    doc(1, 3, "2023-06-01", "80", "80", true);  // settled before the period
    reg(1, 3, "2023-07-01", "80", false, 1);
    // Only 100 is registered by 2024-12-31, and the advance of 300 exceeds it, so 200 stays open.
    doc(1, 4, "2024-05-05", "300", "300", true);  // paid in full only after the end
    reg(1, 4, "2024-06-01", "100", false, 1);
    reg(1, 4, "2025-01-10", "200", false, 1);
    doc(1, 5, "2025-01-01", "50", "0", false);     // after the end
    doc(1, 6, "2024-03-06", "40.10", "0", false);  // a debit does not pay a debtor document
    reg(1, 6, "2024-03-10", "10", true, 2);
    doc(1, 7, "2024-03-01", "999", "0", false, 1);  // euro
    // Creditors.
    doc(2, 1, "2024-01-15", "500", "0", false, 0, "CHE111222333");
    reg(2, 1, "2024-03-01", "5", false, 3);       // a credit does not pay a creditor one
    // Paid 120 against a total of 100 gives a deduction of -20; with type 3's 60 - 60 = 0, the
    // creditor deductions total -2000.
    doc(2, 2, "2024-02-20", "100", "120", true);  // overpaid: lowers the deductions
    reg(2, 2, "2024-02-25", "120", true, 1);
    doc(2, 3, "2023-12-01", "75.55", "0", false, 0, "123");
    doc(3, 1, "2024-02-01", "60", "60", true);
    reg(3, 1, "2024-02-02", "60", true, 3);
    reg(4, 1, "2024-05-01", "30", false, 1);  // left out of the types, not the accounts
    doc(5, 1, "2024-07-01", "12.30", "0", false);
    reg(5, 99, "2024-08-01", "20", true, 4);  // balances exactly on account Zero
    reg(5, 99, "2024-08-02", "20", false, 4);
    done = true;
}

RieInput Year2024(long valuta = 0) {
    RieInput in;
    in.from.ParseISODate(L"2024-01-01");
    in.to.ParseISODate(L"2024-12-31");
    in.valuta = valuta;
    in.ownNiva = L"CHE123456789";
    return in;
}

std::string Glo(const RieResult& r) {
    std::string s;
    for (const RieGloLine& l : r.glo)
        s += std::to_string(l.param) + " " + std::string(l.text.utf8_str()) + " " +
             std::to_string(l.dare.Cents()) + " " + std::to_string(l.avere.Cents()) + "\n";
    return s;
}

std::string Docs(const std::vector<RieDocLine>& lines) {
    std::string s;
    for (const RieDocLine& l : lines)
        s += l.title
                 ? "# " + std::string(l.data.utf8_str()) + "\n"
                 : std::string((l.data + L"|" + l.numero + L"|" + l.niva + L"|" + l.cliente + L"|")
                                   .utf8_str()) +
                       std::to_string(l.importo.Cents()) + "\n";
    return s;
}

// Types sort case-insensitively, so "acquisti" comes first. Fatture's avere of 250 holds only the
// 2024 credits 150 and 100. Banca's avere of 160 is 150 + 100 + 30 - 120. The open sums are 500 +
// 75.55 + 12.30 and 100 + 200 + 40.10.
const char* const kGlo2024 =
    "2 acquisti 12000 500\n"
    "3 Bollette 6000 0\n"
    "5 Cancelleria 2000 2000\n"
    "1 Fatture 1000 25000\n"
    "6 Zeta 0 0\n"
    "-1 STATO DEI CONTI 0 0\n"
    "0 Banca 0 16000\n"
    "0 Cassa 5500 0\n"
    "0 Posta 1000 0\n"
    "0 Zero 0 0\n"
    "-1 DEDUZIONI - SCOPERTI 0 0\n"
    "0 Deduzioni -2000 5000\n"
    "0 Scoperti 58785 34010\n";

TEST(Riepilogo, TotalsOpenAmountsAndDeductionsOfAPeriod) {
    SetUpData();
    const RieResult r = ComputeRiepilogo(h(), Year2024());
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(Glo(r), kGlo2024);
    // Bollette's title is gone because its only document is paid. The number "123" is shown as
    // stored, while the 12-character one is formatted.
    EXPECT_EQ(Docs(r.cre),
              "# acquisti\n"
              "01.12.2023|02.000003|123|Cliente 3|7555\n"
              "15.01.2024|02.000001|CHE-111.222.333|Cliente 1|50000\n"
              "# Cancelleria\n"
              "01.07.2024|05.000001||Cliente 1|1230\n");
    // Debtor lines carry the input's own VAT number. The euro document and the one dated after the
    // end are missing.
    EXPECT_EQ(Docs(r.deb),
              "05.03.2024|01.000001|CHE-123.456.789|Cliente 1|10000\n"
              "06.03.2024|01.000006|CHE-123.456.789|Cliente 6|4010\n"
              "05.05.2024|01.000004|CHE-123.456.789|Cliente 4|20000\n");
}

// In a currency with no documents, every creditor title is removed except the last one.
TEST(Riepilogo, CurrencyWithoutDocumentsKeepsOnlyTheLastCreditorTitle) {
    SetUpData();
    const RieResult r = ComputeRiepilogo(h(), Year2024(2));
    EXPECT_EQ(Docs(r.cre), "# Cancelleria\n");
    EXPECT_TRUE(r.deb.empty());
    ASSERT_GE(r.glo.size(), 2u);
    EXPECT_EQ((r.glo[r.glo.size() - 2].dare + r.glo[r.glo.size() - 2].avere).Cents(), 0);
    EXPECT_EQ(r.glo.back().text, L"Scoperti");
    EXPECT_EQ((r.glo.back().dare + r.glo.back().avere).Cents(), 0);
}

// The flag is set before the call, yet the type and account lines are already present; the first
// check comes before the open amounts.
TEST(Riepilogo, CancelStopsBeforeTheOpenAmounts) {
    SetUpData();
    std::atomic<bool> cancel{true};
    const RieResult r = ComputeRiepilogo(h(), Year2024(), &cancel);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.cre.empty());
    EXPECT_TRUE(r.deb.empty());
    EXPECT_EQ(r.glo.back().text, L"DEDUZIONI - SCOPERTI");
}

TEST(Riepilogo, VatNumberAndDateOrder) {
    // Only the 12-character form is punctuated; an 11-character number and the empty text come
    // back unchanged.
    EXPECT_EQ(RieVatNumber(L"CHE123456789"), L"CHE-123.456.789");
    EXPECT_EQ(RieVatNumber(L"CHE12345678"), L"CHE12345678");
    EXPECT_EQ(RieVatNumber(L""), L"");
    std::vector<RieDocLine> lines(4);
    lines[0].data = L"01.02.2024";
    lines[1].data = L"05.02.2024";
    lines[2].title = true;
    lines[3].data = L"01.01.2024";
    wxDateTime d;
    d.ParseISODate(L"2024-02-05");
    // The equal date 05.02.2024 at index 1 is passed, and the search stops before the title at
    // index 2.
    EXPECT_EQ(RieOrderByDate(lines, d, 0), 2u);  // after an equal date, before a title
    d.ParseISODate(L"2024-01-31");
    EXPECT_EQ(RieOrderByDate(lines, d, 0), 0u);
    // Starting after the title, the earlier date 01.01.2024 is passed, which gives the end of the
    // list.
    EXPECT_EQ(RieOrderByDate(lines, d, 3), 4u);
}

TEST(Riepilogo, TextExportSkipsUntickedLinesAndPutsTitlesAfterABlankLine) {
    // For kind 1 the first field is never written, and a line whose first field is empty is
    // skipped. A line flagged true is written after an empty line and shows only its first field.
    const std::vector<RieTxtLine> glo = {{false, {L"1", L"Fatture", L"10.00", L""}},
                                         {false, {L"", L"Nascosta", L"1.00", L""}},
                                         {true, {L"STATO DEI CONTI", L"", L"", L""}},
                                         {false, {L"1", L"Banca", L"", L"160.00"}}};
    EXPECT_EQ(RieTxt(1, glo),
              L"Descrizione\tDare\tAvere\r\nFatture\t10.00\t\r\n\r\nSTATO DEI CONTI\r\n"
              L"Banca\t\t160.00\r\n");
    const std::vector<RieTxtLine> cre = {
        {true, {L"Acquisti", L"", L"", L"", L""}},
        {false, {L"01.02.2024", L"02.000001", L"", L"Rossi", L"5.00"}}};
    // The creditor kind writes every field; its title also follows an empty line.
    EXPECT_EQ(RieTxt(2, cre),
              L"Data\tN° Documento\tN° IVA\tNome Creditore\tImporto\r\n\r\nAcquisti\r\n"
              L"01.02.2024\t02.000001\t\tRossi\t5.00\r\n");
    // The debtor kind only swaps the name column, and an empty list still gives the header.
    EXPECT_TRUE(RieTxt(3, {}).StartsWith(L"Data\tN° Documento\tN° IVA\tNome Debitore\t"));
}

// True while a pg_sleep(600) of this test program's database runs on the server.
bool SleepRunning() {
    // The count comes back as text, so any value other than "0" means the statement is active.
    return kobtest::Scalar(h(),
                           "select count(*) from pg_stat_activity where query = "
                           "'select pg_sleep(600)' and state = 'active' and "
                           "datname = current_database()") != "0";
}

// Waits for the worker's done callback.
struct DoneFlag {
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m; it lets Wait return even when Set ran first.
    bool done = false;
    void Set() {
        std::lock_guard<std::mutex> l(m);
        done = true;
        cv.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> l(m);
        // The predicate also covers spurious wakeups and a Set that happened before Wait began.
        cv.wait(l, [this] { return done; });
    }
};

TEST(RieWorkerTest, ComputesOnAConnectionOfItsOwn) {
    SetUpData();
    DoneFlag flag;
    void* used = nullptr;
    // The factory records the connection it opened, so the test can check that it differs from the
    // shared handle.
    RieWorker worker([&] { return used = RieConnectLike(h()); }, Year2024(), [&] { flag.Set(); });
    ASSERT_TRUE(worker.Start());
    flag.Wait();
    worker.Join();
    EXPECT_NE(used, nullptr);
    EXPECT_NE(used, h());
    EXPECT_FALSE(worker.ConnectFailed());
    EXPECT_FALSE(worker.Result().cancelled);
    EXPECT_EQ(Glo(worker.Result()), kGlo2024);
    EXPECT_EQ(worker.Result().deb.size(), 3u);
}

TEST(RieWorkerTest, CancelInterruptsTheRunningStatementOnTheServer) {
    SetUpData();
    DoneFlag flag, sleeping;
    std::string state;
    RieWorker worker([] { return RieConnectLike(h()); }, Year2024(), [&] { flag.Set(); });
    // The hook gets the worker's own connection before the computation starts.
    worker.beforeCompute = [&](void* conn) {
        CSqlVox q(conn);
        // Signalling before the query starts means the main thread must still poll the server to
        // know the statement is running.
        sleeping.Set();
        // A cancel that arrives before the statement starts would be lost; the statement is
        // long enough that the test's cancel finds it running.
        if (!q.Query("select pg_sleep(600)")) state = q.GetSqlState();
    };
    ASSERT_TRUE(worker.Start());
    sleeping.Wait();
    // Repeat until the server has seen the statement running.
    while (!SleepRunning()) {
        std::this_thread::yield();
    }
    worker.Cancel();
    flag.Wait();
    worker.Join();
    EXPECT_EQ(state, "57014");  // query_canceled
    EXPECT_TRUE(worker.Result().cancelled);
    EXPECT_TRUE(worker.Result().deb.empty());
}

TEST(RieWorkerTest, NoConnectionIsReportedAndDestructionJoins) {
    DoneFlag flag;
    {
        // A factory that returns null must still end with the done callback, ConnectFailed set and
        // an empty result.
        RieWorker worker([] { return static_cast<void*>(nullptr); }, Year2024(),
                         [&] { flag.Set(); });
        ASSERT_TRUE(worker.Start());
        flag.Wait();
        worker.Join();
        EXPECT_TRUE(worker.ConnectFailed());
        EXPECT_TRUE(worker.Result().glo.empty());
    }
    // Destroyed while its statement runs: the destructor cancels through the server and waits.
    SetUpData();
    std::atomic<bool> finished{false};
    {
        DoneFlag sleeping;
        // The flag is atomic because the done callback sets it on the worker thread.
        RieWorker worker([] { return RieConnectLike(h()); }, Year2024(), [&] { finished = true; });
        worker.beforeCompute = [&](void* conn) {
            sleeping.Set();
            CSqlVox q(conn);
            q.Query("select pg_sleep(600)");
        };
        ASSERT_TRUE(worker.Start());
        sleeping.Wait();
        while (!SleepRunning()) std::this_thread::yield();
    }
    // The flag being set shows that the destructor returned only after the worker's done callback
    // had run.
    EXPECT_TRUE(finished);
}

}  // namespace
