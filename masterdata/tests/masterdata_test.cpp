// Accounts and payment terms against a real server: what is written is read back unchanged
// (quotes, backslashes, accents), the account lists offer what each use needs, an account that
// a document type names or payments are booked to is never deleted, not even while another
// workstation books one, and the account checks refuse what they must.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "conti.h"
#include "customers.h"
#include "dbconfig.h"
#include "docfilters.h"
#include "docstore.h"
#include "doctypes.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "tipopag.h"

using kobtest::Exec;
using kobtest::Scalar;

namespace {

// Fixture sharing one server handle across all tests. The schema is initialized once per suite.
// Each test then starts with empty Conti, Documenti and TipoPag tables, so the counts and list
// contents asserted below depend only on what that test inserts.
class MasterData : public ::testing::Test {
protected:
    // InitializeDB receives an AcceptPrompt as its prompt object, and a false result fails the
    // suite setup.
    static void SetUpTestSuite() {
        m_pSQL = kobtest::Db().Handle();
        AcceptPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(m_pSQL, prompt));
    }
    // Clearing happens before each test rather than after, so a test that stops midway still
    // leaves the next one an empty start. Keys are not reset by the delete, so tests compare
    // against the keys that the insert calls return, never fixed numbers.
    void SetUp() override {
        Exec(m_pSQL, "delete from Conti");
        Exec(m_pSQL, "delete from Documenti");
        Exec(m_pSQL, "delete from TipoPag");
    }

    // Only type, NSTD, IBAN and VALUTA vary between callers, and valuta defaults to 0. Holder and
    // place are always filled, which the checks test shows CheckConto requires before it returns
    // Ok.
    static ContoData Account(const wxString& name, long tipo, const wxString& nstd,
                             const wxString& iban, long valuta = 0) {
        ContoData d;
        d.CONTO = name;
        d.TIPO = tipo;
        d.NSTD = nstd;
        d.IBAN = iban;
        d.VALUTA = valuta;
        d.TITOLARE = L"Brenvik SA";
        d.LOCALITA = L"6900 Lugano";
        return d;
    }

    // A document type that names the account as its own.
    static void TypeUsing(long rif, bool rifgen) {
        // RIFGEN is written as an SQL true or false literal; for example, TypeUsing(5, true) runs
        // "insert into Documenti (DICITURA,RIFCNT,RIFGEN) values ('Fatture',5,true)".
        Exec(m_pSQL, "insert into Documenti (DICITURA,RIFCNT,RIFGEN) values ('Fatture'," +
                         std::to_string(rif) + "," + (rifgen ? "true" : "false") + ")");
    }
};

// Keys stay in list order, so comparing two key vectors checks both which accounts are offered and
// their order.
std::vector<long> Keys(const std::vector<ContoItem>& items) {
    std::vector<long> keys;
    for (const ContoItem& i : items) keys.push_back(i.RIF);
    return keys;
}

// The text fields mix apostrophes, backslashes and non-ASCII letters. Reading them back equal
// shows that none is escaped twice, dropped or re-encoded on the way to the server and back.
TEST_F(MasterData, AccountIsWrittenAndReadBackUnchanged) {
    ContoData d;
    d.NBMP = 29;
    d.CONTO = wxString::FromUTF8("Banca dell'Ovest \\ Zürich");
    d.BANCA = wxString::FromUTF8("Cassa \\' Raiffeisen");
    d.BANCALOC = wxString::FromUTF8("Bellinzona");
    d.TITOLARE = wxString::FromUTF8("L'Officina Müller \\n");
    d.VIA = wxString::FromUTF8("Via Cantonale 1");
    d.LOCALITA = wxString::FromUTF8("6500 Bellinzona");
    d.TIPO = 1;
    d.NSTD = "010001628";
    d.BIC = "RAIFCH22";
    d.IBAN = "CH9300762011623852957";
    d.VALUTA = 2;
    // InsertConto returns the new row's key; the test takes only a positive key as success.
    long rif = InsertConto(d);
    ASSERT_GT(rif, 0);
    ContoData back;
    ASSERT_EQ(ReadConto(rif, back), DbRead::Found);
    EXPECT_TRUE(back == d);
    // The raw UTF-8 bytes are compared, so the backslash and n must come back as two characters,
    // not a newline, and the ü as its UTF-8 form.
    EXPECT_EQ(std::string(back.TITOLARE.utf8_str()), "L'Officina Müller \\n");

    // The values as loaded are kept apart from the edited ones; UpdateConto gets both, and the
    // later concurrency test shows it compares them to decide what to write.
    const ContoData read = d;
    d.CONTO = L"Posta";
    d.TIPO = 0;
    d.NBMP = 3;
    d.VALUTA = 1;
    d.LOCALITA = wxString::FromUTF8("8000 Zürich 'centro'");
    // nullptr is passed where the list of clashing fields would go.
    ASSERT_EQ(UpdateConto(rif, read, d, nullptr), DbWrite::Done);
    ASSERT_EQ(ReadConto(rif, back), DbRead::Found);
    EXPECT_TRUE(back == d);

    // A key 1000 past the only row gives NotFound rather than a failure, and it leaves the row
    // count untouched.
    EXPECT_EQ(ReadConto(rif + 1000, back), DbRead::NotFound);
    // A count of one shows the update changed the row in place instead of adding a second one.
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Conti"), "1");
}

TEST_F(MasterData, AccountListsOfferWhatEachUseNeeds) {
    // The names begin with A to E in an order unlike insertion. The expected order bank, postal0,
    // postal3, qr, cash therefore shows that Tutti sorts by name, not by key.
    long postal0 = InsertConto(Account(L"B postale PVR", 1, "010001628", ""));
    long postal3 = InsertConto(Account(L"C postale", 1, "300123454", "", 1));
    long qr = InsertConto(Account(L"D QR", 0, "", "CH4431999123000889012"));
    long bank = InsertConto(Account(L"A banca", 0, "12-34", "CH9300762011623852957", 1));
    long cash = InsertConto(Account(L"E cassa", 0, "", ""));
    // Multiplying checks all five keys in one assertion; any zero key makes the product zero.
    ASSERT_GT(postal0 * postal3 * qr * bank * cash, 0);

    std::vector<ContoItem> items;
    ASSERT_TRUE(ListConti(ContiScelta::Tutti, items));
    EXPECT_EQ(Keys(items), (std::vector<long>{bank, postal0, postal3, qr, cash}));
    EXPECT_EQ(items[0].CONTO, L"A banca");
    // The first item carries VALUTA as stored (1 for the bank account), not just its name and key.
    EXPECT_EQ(items[0].VALUTA, 1);

    struct Case {
        ContiScelta scelta;
        // A valuta of -1 lists accounts of every currency, as the three Pagamenti rows show: -1
        // gives bank, postal3 and cash; 1 keeps the two VALUTA 1 accounts; 0 keeps only cash.
        long valuta;
        std::vector<long> expected;
    };
    // Pvr offers only postal0, QrIban only qr and Iban only bank. Tutti with currency 2 matches no
    // account and must still succeed, giving an empty list rather than false.
    const Case cases[] = {
        {ContiScelta::Pvr, -1, {postal0}},
        {ContiScelta::QrIban, -1, {qr}},
        {ContiScelta::Iban, -1, {bank}},
        {ContiScelta::Pagamenti, -1, {bank, postal3, cash}},
        {ContiScelta::Pagamenti, 1, {bank, postal3}},
        {ContiScelta::Pagamenti, 0, {cash}},
        {ContiScelta::Tutti, 2, {}},
    };
    // The same vector is reused for every case, so the keys only match if ListConti replaces
    // earlier contents rather than appending to them.
    for (const Case& c : cases) {
        ASSERT_TRUE(ListConti(c.scelta, items, c.valuta));
        // Streaming the selection and currency names the failing case in the report.
        EXPECT_EQ(Keys(items), c.expected) << static_cast<int>(c.scelta) << " " << c.valuta;
    }

    // ContiPerRiftip maps 0, 1 and 2 onto Pvr, QrIban and Iban; 3 lies outside and returns false.
    ContiScelta s;
    ASSERT_TRUE(ContiPerRiftip(0, s));
    EXPECT_EQ(s, ContiScelta::Pvr);
    ASSERT_TRUE(ContiPerRiftip(1, s));
    EXPECT_EQ(s, ContiScelta::QrIban);
    ASSERT_TRUE(ContiPerRiftip(2, s));
    EXPECT_EQ(s, ContiScelta::Iban);
    EXPECT_FALSE(ContiPerRiftip(3, s));
}

TEST_F(MasterData, AccountNamedByADocumentTypeIsNotDeleted) {
    long free = InsertConto(Account(L"Libero", 0, "", ""));
    long auto_ref = InsertConto(Account(L"Riferimenti", 0, "", ""));
    long named = InsertConto(Account(L"Nominato", 0, "", ""));
    // One type names its account with RIFGEN true, the other with false; either way, the account
    // counts as used.
    TypeUsing(auto_ref, true);
    TypeUsing(named, false);

    // UsoConto only reports the use; the free account is still there for the delete below.
    EXPECT_EQ(UsoConto(free), ContoUso::Libero);
    EXPECT_EQ(DeleteConto(auto_ref), ContoUso::Usato);
    EXPECT_EQ(DeleteConto(named), ContoUso::Usato);
    // Only the free account is removed, so the count of two shows both named accounts survived
    // their refused deletes.
    EXPECT_EQ(DeleteConto(free), ContoUso::Libero);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Conti where RIF=" + std::to_string(free)), "0");
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Conti"), "2");
}

TEST_F(MasterData, AccountBookedByAnotherWorkstationDuringTheDeleteIsKept) {
    long rif = InsertConto(Account(L"Cassa", 0, "", ""));
    DocTypeData type;
    type.DICITURA = L"Note";
    type.DOCUMENTO = L"Nota";
    // Creating the type provides its own booking table, whose name DocTableName derives from the
    // type's key; the insert below relies on it existing.
    const long doc = CreateDocType(type);
    ASSERT_GT(doc, 0);
    const std::string cnt = CDBConfig::DocTableName(CDBConfig::CNT_TABLE, doc).ToStdString();

    // The other workstation books a payment to the account and has not committed yet.
    void* other = kobtest::Db().Connect();
    // A third connection only watches the server's lock table, so neither open transaction blocks
    // it.
    void* watcher = kobtest::Db().Connect();
    // Until the commit, the booked row is invisible to DeleteConto's connection; a delete that
    // looked only at committed rows would find the account free.
    Exec(other, "begin");
    Exec(other,
         "insert into " + cnt + " (NKOB,RIFCNT,IMPORTO) values (1," + std::to_string(rif) + ",50)");
    // ended becomes true only after DeleteConto has returned. It is handed to the wait helper
    // together with the lock condition.
    std::atomic<bool> ended{false};
    // std::launch::async forces a separate thread, so this thread can commit while the delete is
    // blocked. A deferred launch would run the delete inside get() and wait forever on the
    // uncommitted insert.
    std::future<ContoUso> deleted = std::async(std::launch::async, [&] {
        const ContoUso r = DeleteConto(rif);
        ended = true;
        return r;
    });
    // The delete waits for the booking, which then counts.
    EXPECT_TRUE(
        kobtest::WaitUntilWaitingOnLock(watcher, "relation='" + cnt + "'::regclass", &ended));
    // Committing releases the lock; the waiting delete then sees the booking and must answer
    // Usato.
    Exec(other, "commit");
    // get() joins the delete thread before the connections it raced with are closed.
    EXPECT_EQ(deleted.get(), ContoUso::Usato);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Conti where RIF=" + std::to_string(rif)), "1");
    CSqlVox::Close(watcher);
    CSqlVox::Close(other);
    // Cleanup also asserts that the document type, booking included, can still be deleted.
    EXPECT_EQ(DeleteDocType(doc), DocTypeDelete::Deleted);
}

TEST_F(MasterData, AccountWhoseUseCannotBeCheckedIsNotDeleted) {
    long rif = InsertConto(Account(L"Conto", 0, "", ""));
    // Without a readable Documenti the use is unknown.
    Exec(m_pSQL, "alter table Documenti rename to DocumentiVia");
    ContoUso uso = DeleteConto(rif);
    // The table is renamed back right after the call and before any assertion, so later tests and
    // SetUp find Documenti again.
    Exec(m_pSQL, "alter table DocumentiVia rename to Documenti");
    // An unknown use is reported as Ignoto, and the row count of one shows the account was kept.
    EXPECT_EQ(uso, ContoUso::Ignoto);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Conti"), "1");
}

TEST_F(MasterData, AccountChecksRefuseInOrder) {
    struct Case {
        const char* what;
        long tipo;
        const char* nstd;
        const char* iban;
        const char* titolare;
        const char* localita;
        ContoCheck expected;
    };
    // TIPO 1 needs a postal number with a valid check digit; eight digits or none are refused.
    // TIPO 0 takes any NSTD or none. The 27-character FR value fits the IBAN column, while the
    // 31-character MT value gives IbanLungo rather than Iban. The last two rows show that a bad
    // number or IBAN is reported before an empty holder or place.
    const Case cases[] = {
        {"postal number with its check digit", 1, "010001628", "", "T", "L", ContoCheck::Ok},
        {"bank account with any number", 0, "qualsiasi", "", "T", "L", ContoCheck::Ok},
        {"bank account without number", 0, "", "", "T", "L", ContoCheck::Ok},
        {"postal number, wrong check digit", 1, "010001627", "", "T", "L",
         ContoCheck::NumeroPostale},
        {"postal number, empty", 1, "", "", "T", "L", ContoCheck::NumeroPostale},
        {"postal number, eight digits", 1, "01000162", "", "T", "L", ContoCheck::NumeroPostale},
        {"IBAN", 0, "", "CH9300762011623852957", "T", "L", ContoCheck::Ok},
        {"QR-IBAN", 0, "", "CH4431999123000889012", "T", "L", ContoCheck::Ok},
        {"IBAN in small letters", 0, "", "ch9300762011623852957", "T", "L", ContoCheck::Ok},
        {"IBAN, wrong check digits", 0, "", "CH9300762011623852958", "T", "L", ContoCheck::Iban},
        {"IBAN longer than its column", 0, "", "MT84MALT011000012345MTLCAST001S", "T", "L",
         ContoCheck::IbanLungo},
        {"IBAN as long as its column", 0, "", "FR1420041010050500013M02606", "T", "L",
         ContoCheck::Ok},
        {"IBAN under six characters", 0, "", "CH93", "T", "L", ContoCheck::Iban},
        {"IBAN with a dash", 0, "", "CH93-0076-2011-6238-5295-7", "T", "L", ContoCheck::Iban},
        {"holder empty", 0, "", "", "", "L", ContoCheck::Titolare},
        {"place empty", 0, "", "", "T", "", ContoCheck::Localita},
        {"wrong number before empty holder", 1, "010001627", "", "", "", ContoCheck::NumeroPostale},
        {"wrong IBAN before empty holder", 0, "", "CH93", "", "", ContoCheck::Iban},
    };
    // Each case builds a fresh ContoData, so no field from a previous case carries over.
    for (const Case& c : cases) {
        ContoData d;
        d.TIPO = c.tipo;
        d.NSTD = c.nstd;
        d.IBAN = c.iban;
        d.TITOLARE = c.titolare;
        d.LOCALITA = c.localita;
        EXPECT_EQ(CheckConto(d), c.expected) << c.what;
    }

    // CheckConto changes its argument: a lower-case IBAN is accepted and stored back in capitals,
    // as the next expectation reads.
    ContoData lower = Account(L"x", 0, "", "ch9300762011623852957");
    EXPECT_EQ(CheckConto(lower), ContoCheck::Ok);
    EXPECT_EQ(lower.IBAN, "CH9300762011623852957");
}

// An account's IBAN is judged on its digits alone, also when the server cannot answer.
TEST_F(MasterData, AnIbanIsJudgedWhenTheServerCannotAnswer) {
    ContoData d = Account(L"x", 0, "", "CH9300762011623852957");
    // wrong differs from d in a single character, so only the IBAN's own check decides between
    // them.
    ContoData wrong = Account(L"x", 0, "", "CH9400762011623852957");
    // Inside a failed transaction every statement fails.
    Exec(m_pSQL, "begin");
    // The failed division leaves the open transaction aborted. Any query CheckConto might send
    // would fail too, so both results must come from the characters alone.
    CSqlVox(m_pSQL).Query("select 1/0");
    const ContoCheck check = CheckConto(d);
    const ContoCheck wrongCheck = CheckConto(wrong);
    // The rollback comes before the assertions and is reached in every case, since EXPECT does not
    // leave the test; the shared handle is thus usable again by later tests.
    Exec(m_pSQL, "rollback");
    EXPECT_EQ(check, ContoCheck::Ok);
    EXPECT_EQ(wrongCheck, ContoCheck::Iban);
}

TEST_F(MasterData, PaymentTermsAreWrittenReadAndDeleted) {
    // The text mixes a percent sign, apostrophe, backslash and accented letter, all of which must
    // survive the round trip.
    wxString odd = wxString::FromUTF8("30 giorni netto, sconto 2% dall'emissione \\ più");
    long a = InsertTipoPag(odd, 30);
    long b = InsertTipoPag(L"Anticipato", 0);
    // A term of 999 days is accepted on insert.
    long c = InsertTipoPag(L"10 giorni", 999);
    ASSERT_GT(a * b * c, 0);

    std::vector<PaymentTermRow> rows;
    ASSERT_TRUE(ListPaymentTerms(m_pSQL, &rows));
    ASSERT_EQ(rows.size(), 3u);
    // Finding a at index 1 fits a list sorted by text: "10 giorni", then a's "30 giorni…", then
    // "Anticipato".
    EXPECT_EQ(rows[1].rif, a);
    EXPECT_EQ(rows[1].dicitura, odd);
    EXPECT_EQ(rows[1].termine, 30);

    wxString text;
    // days starts at -1, so a read that left it untouched would be noticed.
    long days = -1;
    ASSERT_EQ(ReadTipoPag(a, text, days), DbRead::Found);
    EXPECT_EQ(text, odd);
    EXPECT_EQ(days, 30);
    // UpdateTipoPag takes the text and days as read, then the new ones, each as a brace pair.
    ASSERT_EQ(UpdateTipoPag(a, {odd, 30}, {L"Netto 60", 60}, nullptr), DbWrite::Done);
    ASSERT_EQ(ReadTipoPag(a, text, days), DbRead::Found);
    EXPECT_EQ(text, L"Netto 60");
    EXPECT_EQ(days, 60);

    ASSERT_EQ(DeleteTipoPag(b), DbWrite::Done);
    EXPECT_EQ(ReadTipoPag(b, text, days), DbRead::NotFound);
    // A NotFound read leaves the output arguments as they were, here the values from the previous
    // read of a.
    EXPECT_EQ(text, L"Netto 60");
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from TipoPag"), "2");
}

}  // namespace

// Another workstation deleted the row while this one had it on screen: changing or deleting it
// touches no row, which is a failure (Gone), and nothing is written back. The rows that are
// there are changed and deleted as usual.
TEST_F(MasterData, ChangeOrDeleteOfARowDeletedElsewhereIsAFailure) {
    // Each call inserts a fresh customer and returns its key.
    auto customer = [] {
        ClienteData c;
        c.CLIENTE = L"Rossi";
        return ClienteInserisci(c);
    };
    // Maps functions with their own result enums onto DbWrite. ok wins over gone, and anything
    // else counts as Failed.
    auto done = [](bool ok, bool gone) {
        return ok ? DbWrite::Done : gone ? DbWrite::Gone : DbWrite::Failed;
    };
    struct Writer {
        const char* what;
        const char* row;  // the table and the key column
        std::function<long()> make;
        std::function<DbWrite(long)> change;
        std::function<DbWrite(long)> remove;
    };
    // Six writers cover customers, margin groups, payment terms, accounts, document types and
    // filters. Each supplies how to make a row, change it and remove it, all reporting DbWrite.
    const Writer writers[] = {
        {"customer", "Clienti where NCLIENTE=", customer,
         [](long key) {
             ClienteData read;
             read.NCLIENTE = key;
             read.CLIENTE = L"Rossi";
             ClienteData c = read;
             c.CLIENTE = L"Bianchi";
             return ClienteAggiorna(read, c, nullptr);
         },
         [&](long key) {
             const CliElimina r = ClienteElimina(key);
             // NonTrovato from ClienteElimina is the customer's way of saying Gone.
             return done(r == CliElimina::Ok, r == CliElimina::NonTrovato);
         }},
        {"margin group", "CliGrp where RIF=",
         [&] {
             CliGruppo g;
             g.NGRUPPO = 1;
             long rif = 0;
             // Each margin group is made for its own new customer, so deleting one group leaves
             // every other row alone.
             EXPECT_EQ(CliGruppoInserisci(customer(), g, &rif), DbWrite::Done);
             return rif;
         },
         [](long rif) {
             CliGruppo read;
             read.RIF = rif;
             read.NGRUPPO = 1;
             CliGruppo g = read;
             g.NGRUPPO = 2;
             return CliGruppoAggiorna(read, g, nullptr);
         },
         [](long rif) { return CliGruppoElimina(rif); }},
        {"payment term", "TipoPag where RIF=", [] { return InsertTipoPag(L"Netto 30", 30); },
         [](long rif) {
             return UpdateTipoPag(rif, {L"Netto 30", 30}, {L"Netto 60", 60}, nullptr);
         },
         [](long rif) { return DeleteTipoPag(rif); }},
        {"account", "Conti where RIF=", [] { return InsertConto(Account(L"Posta", 0, "", "")); },
         [](long rif) {
             return UpdateConto(rif, Account(L"Posta", 0, "", ""), Account(L"Banca", 0, "", ""),
                                nullptr);
         },
         [&](long rif) {
             const ContoUso r = DeleteConto(rif);
             // For accounts, Libero means the delete went through and Sparito means the row was
             // already gone.
             return done(r == ContoUso::Libero, r == ContoUso::Sparito);
         }},
        {"document type", "Documenti where RIF=",
         [] {
             DocTypeData d;
             d.DICITURA = L"Fatture";
             d.DOCUMENTO = L"Fattura";
             return CreateDocType(d);
         },
         [](long rif) {
             DocTypeData read;
             read.DICITURA = L"Fatture";
             read.DOCUMENTO = L"Fattura";
             DocTypeData d;
             d.DICITURA = L"Note";
             d.DOCUMENTO = L"Nota";
             return UpdateDocType(rif, read, d, nullptr);
         },
         [&](long rif) {
             const DocTypeDelete r = DeleteDocType(rif);
             return done(r == DocTypeDelete::Deleted, r == DocTypeDelete::NotFound);
         }},
        {"filter", "Filtri where RIF=", [] { return InsertDocFilter(L"Vendite", 0); },
         [&](long rif) {
             const DocFilterStep r =
                 ChangeDocFilter(rif, {L"Vendite", 0}, {L"Acquisti", 0}, wxArrayLong(),
                                 wxArrayLong(), wxArrayLong(), nullptr);
             // For filters, a step of None is success and Gone marks the vanished row.
             return done(r == DocFilterStep::None, r == DocFilterStep::Gone);
         },
         [&](long rif) {
             const DocFilterStep r = RemoveDocFilter(rif);
             return done(r == DocFilterStep::None, r == DocFilterStep::Gone);
         }},
    };
    // The other connection runs no begin, so each of its deletes is committed before the next call
    // here.
    void* other = kobtest::Db().Connect();
    auto rows = [](const char* row, long key) {
        return Scalar(m_pSQL, std::string("select count(*) from ") + row + std::to_string(key));
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        // The kept row exercises the usual path, while the gone row is deleted elsewhere first.
        // The two initializers run in order, so kept is always the older row.
        const long kept = w.make(), gone = w.make();
        ASSERT_GT(kept, 0);
        ASSERT_GT(gone, 0);
        Exec(other, std::string("delete from ") + w.row + std::to_string(gone));
        // Change and remove of the vanished row must both report Gone, not Done or Failed.
        EXPECT_EQ(w.change(gone), DbWrite::Gone);
        EXPECT_EQ(w.remove(gone), DbWrite::Gone);
        // A count of zero shows the failed change did not write the row back.
        EXPECT_EQ(rows(w.row, gone), "0");
        EXPECT_EQ(w.change(kept), DbWrite::Done);
        EXPECT_EQ(w.remove(kept), DbWrite::Done);
        EXPECT_EQ(rows(w.row, kept), "0");
    }
    // No margin group is added to a customer deleted meanwhile.
    const long key = customer();
    Exec(other, "delete from Clienti where NCLIENTE=" + std::to_string(key));
    CliGruppo g;
    g.NGRUPPO = 1;
    // rif starts at -1, so the check below sees that the refused insert resets it to 0.
    long rif = -1;
    // The customer vanished after its key was taken, so adding a group to it is Gone and no CliGrp
    // row is left behind.
    EXPECT_EQ(CliGruppoInserisci(key, g, &rif), DbWrite::Gone);
    EXPECT_EQ(rif, 0);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from CliGrp where NCLIENTE=" + std::to_string(key)),
              "0");
    CSqlVox::Close(other);
}

// Another workstation changes a row while a dialog has it open here. What the user did not change
// keeps the other's value; a field both changed to different values is not written over: the
// update is refused as Clashed, naming the field, and nothing of the user's is written.
TEST_F(MasterData, AnUpdateWritesOnlyWhatTheUserChanged) {
    // SetUp clears only Conti, Documenti and TipoPag, so this test empties the other tables it
    // writes itself.
    Exec(m_pSQL, "delete from Clienti");
    Exec(m_pSQL, "delete from CliGrp");
    Exec(m_pSQL, "delete from Filtri");
    using Clashes = std::vector<std::string>;
    // What a writer needs: the row it makes, the column the other workstation changes (its new
    // value as SQL, as read back) and the column only this user changes (its value as read
    // back). write(key, clash) writes the user's change of the own column, and with clash also
    // a value of the other's column that differs from the other's.
    struct Writer {
        const char* what;
        const char* row;  // the table and the key column
        std::function<long()> make;
        const char* otherColumn;
        const char* otherValue;
        const char* otherBack;
        const char* ownColumn;
        const char* ownBack;
        const char* label;  // the other's column as the user knows it
        std::function<DbWrite(long key, bool clash, Clashes*)> write;
    };
    // make inserts these base values, and each write starts its "as read" copy from the same
    // values. What the write claims to have read therefore matches the row before the other
    // workstation's change.
    ClienteData cliente;
    cliente.CLIENTE = L"Rossi";
    cliente.VIA = L"Via Vecchia 1";
    cliente.TEL1 = L"091 000 00 00";
    CliGruppo gruppo;
    gruppo.NGRUPPO = 1;
    gruppo.MARGINE = 2.5;
    const ContoData conto = Account(L"Posta", 0, "", "CH9300762011623852957");
    DocTypeData tipo;
    tipo.DICITURA = L"Fatture";
    tipo.DOCUMENTO = L"Fattura";
    tipo.IVA = 7.7;
    const Writer writers[] = {
        {"customer", "Clienti where NCLIENTE=", [&] { return ClienteInserisci(cliente); }, "TEL1",
         "'091 111 11 11'", "091 111 11 11", "VIA", "Via Nuova 2", "Telefono 1",
         [&](long key, bool clash, Clashes* clashes) {
             ClienteData read = cliente;
             read.NCLIENTE = key;
             ClienteData c = read;
             c.VIA = L"Via Nuova 2";
             // With clash, TEL1 gets a third value, unlike both the original and the other's, so
             // the two changes really conflict.
             if (clash) c.TEL1 = L"091 222 22 22";
             return ClienteAggiorna(read, c, clashes);
         }},
        {"margin group", "CliGrp where RIF=",
         [&] {
             long rif = 0;
             EXPECT_EQ(CliGruppoInserisci(ClienteInserisci(cliente), gruppo, &rif), DbWrite::Done);
             return rif;
         },
         "MARGINE", "4", "4", "SELCAL", "1", "Margine",
         [&](long rif, bool clash, Clashes* clashes) {
             CliGruppo read = gruppo;
             read.RIF = rif;
             CliGruppo g = read;
             g.SELCAL = 1;
             // The other workstation sets MARGINE to 4; the clashing user sets 3, both away from
             // the original 2.5.
             if (clash) g.MARGINE = 3;
             return CliGruppoAggiorna(read, g, clashes);
         }},
        {"payment term", "TipoPag where RIF=", [] { return InsertTipoPag(L"Netto 30", 30); },
         "TERMINE", "45", "45", "DICITURA", "Netto 30 giorni",
         "Giorni per avviso termine di pagamento",
         [](long rif, bool clash, Clashes* clashes) {
             // Without a clash the days stay 30, as read, so only the text counts as the user's
             // change. With a clash, 60 meets the other's 45.
             return UpdateTipoPag(rif, {L"Netto 30", 30}, {L"Netto 30 giorni", clash ? 60 : 30},
                                  clashes);
         }},
        {"account", "Conti where RIF=", [&] { return InsertConto(conto); }, "IBAN",
         "'CH5604835012345678009'", "CH5604835012345678009", "CONTO", "Posta nuova", "IBAN",
         [&](long rif, bool clash, Clashes* clashes) {
             ContoData d = conto;
             d.CONTO = L"Posta nuova";
             // The clashing IBAN is a valid one, so a refusal cannot come from the account checks.
             if (clash) d.IBAN = L"CH4431999123000889012";
             return UpdateConto(rif, conto, d, clashes);
         }},
        {"document type", "Documenti where RIF=", [&] { return CreateDocType(tipo); }, "IVA", "8.1",
         "8.1", "DOCUMENTO", "Fattura nuova", "Percentuale IVA",
         [&](long rif, bool clash, Clashes* clashes) {
             DocTypeData d = tipo;
             d.DOCUMENTO = L"Fattura nuova";
             if (clash) d.IVA = 2.6;
             return UpdateDocType(rif, tipo, d, clashes);
         }},
        {"filter", "Filtri where RIF=", [] { return InsertDocFilter(L"Vendite", 0); }, "RIFDEF",
         "7", "7", "NOME", "Vendite estere", "Tipo di documento predefinito",
         [](long rif, bool clash, Clashes* clashes) {
             // Without a clash RIFDEF stays 0, as read; with one, 9 meets the other's 7.
             const DocFilterStep step =
                 ChangeDocFilter(rif, {L"Vendite", 0}, {L"Vendite estere", clash ? 9 : 0},
                                 wxArrayLong(), wxArrayLong(), wxArrayLong(), clashes);
             // Only None and Clashed have DbWrite counterparts; any other step counts as Failed.
             return step == DocFilterStep::None      ? DbWrite::Done
                    : step == DocFilterStep::Clashed ? DbWrite::Clashed
                                                     : DbWrite::Failed;
         }},
    };
    void* other = kobtest::Db().Connect();
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        // Reads one column of the row through the main handle, returned as text for comparison
        // with the expected strings.
        auto column = [&](const char* name, long key) {
            return Scalar(m_pSQL,
                          std::string("select ") + name + " from " + w.row + std::to_string(key));
        };
        // The other workstation's change, on its own connection.
        auto change = [&](long key) {
            // Splits the row text at " where " to get the table. For example, "Clienti where
            // NCLIENTE=" with key 12 gives "update Clienti set TEL1='091 111 11 11' where
            // NCLIENTE=12".
            const std::string row(w.row);
            const size_t cut = row.find(" where ");
            Exec(other, "update " + row.substr(0, cut) + " set " + w.otherColumn + "=" +
                            w.otherValue + row.substr(cut) + std::to_string(key));
        };
        // Each changes a field of its own: both are kept.
        const long both = w.make();
        ASSERT_GT(both, 0);
        // Read from the first row but compared against the second: both come from the same make,
        // so their own columns start equal.
        const std::string ownBefore = column(w.ownColumn, both);
        change(both);
        // The list is preloaded with "stale" so the test sees a Done update clear it.
        Clashes clashes{"stale"};
        EXPECT_EQ(w.write(both, false, &clashes), DbWrite::Done);
        EXPECT_TRUE(clashes.empty());
        // The other's value survived, so the write sent only the user's changed column.
        EXPECT_EQ(column(w.otherColumn, both), w.otherBack);
        EXPECT_EQ(column(w.ownColumn, both), w.ownBack);
        // Both change the same field: nothing is written and the field is named.
        const long clash = w.make();
        ASSERT_GT(clash, 0);
        change(clash);
        // The same list is reused; a Clashed result must replace its contents with exactly the
        // clashing field.
        EXPECT_EQ(w.write(clash, true, &clashes), DbWrite::Clashed);
        // The field is named by its label as the user knows it, not by its SQL column.
        EXPECT_EQ(clashes, Clashes{w.label});
        EXPECT_EQ(column(w.otherColumn, clash), w.otherBack);
        // The user's own column still holds its original value: nothing of this write reached the
        // row.
        EXPECT_EQ(column(w.ownColumn, clash), ownBefore);
    }
    CSqlVox::Close(other);
}
