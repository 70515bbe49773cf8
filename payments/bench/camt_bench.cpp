// Benchmark of camt.054 notifications on the seeded database (KOB_BENCH_DB):
//   - 500 credits, one per invoice with a QR reference (its open amount, one notification per
//     account), read and matched with their documents;
//   - 100,000 credits that all pay one invoice (one entry, one transaction each with a bank
//     reference of its own), read and matched, then every line booked, on a copy of the database;
//   - 100,000 equal credits of one invoice (one entry, no bank reference), booked and then read
//     and matched again, on a copy of the database.
// The files are written into the program's own temporary folder. The floor of reading and
// matching is the same file read by the streaming XML parser alone (expat, no handlers) and the
// statements the matching sent, sent again raw; the floor of booking is the statements the
// booking sent, sent again raw on another copy of the database as it was before.
// Each of the four scenarios runs in a process of its own (see testsupport/benchrun.h): the
// booking reads and matches its lines first, untimed, and the second reading books its file
// first, untimed. Result lines on stdout.
#include <expat.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "benchrun.h"
#include "camt054.h"
#include "sqlvox.h"

namespace {

constexpr size_t kInvoices = 500;
constexpr int kLinesOnOne = 100000;

struct Invoice {
    std::string nkob, account, reference, amount;
};

// Invoices with a QR reference to an own account (so that their lines can be booked), the
// latest first.
std::vector<Invoice> Invoices(void* h, size_t count) {
    std::vector<Invoice> invoices;
    CSqlVox q(h);
    if (!q.Query("select NKOB,PAGCNT,PAGRIF,to_char(greatest(TOTALE-ACCONTO,1),'FM999999990.00') "
                 "from DOC_001 where PAGMOD=2 and CHAR_LENGTH(PAGRIF) > 1 and VALUTA=0 and "
                 "PAGCNT in (select IBAN from Conti) order by NKOB desc limit " +
                 std::to_string(count)) ||
        !q.StoreResult())
        kobbench::Die(q.GetError());
    while (q.FetchRow()) invoices.push_back({q.GetRow(0), q.GetRow(1), q.GetRow(2), q.GetRow(3)});
    if (invoices.size() < count)
        kobbench::Die("fewer than " + std::to_string(count) +
                      " invoices with a QR reference to an own account");
    return invoices;
}

const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document "
    "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.04\"><BkToCstmrDbtCdtNtfctn>"
    "<GrpHdr><MsgId>BENCH</MsgId><CreDtTm>2026-11-30T18:00:00</CreDtTm></GrpHdr>\n";
const char kTail[] = "</BkToCstmrDbtCdtNtfctn></Document>\n";

// A transaction; without a bank reference when it is empty.
std::string Transaction(const std::string& bankReference, const std::string& amount,
                        const std::string& reference) {
    const std::string refs = bankReference.empty()
                                 ? ""
                                 : "<Refs><AcctSvcrRef>" + bankReference + "</AcctSvcrRef></Refs>";
    return "<TxDtls>" + refs + "<Amt Ccy=\"CHF\">" + amount +
           "</Amt><RmtInf><Strd><CdtrRefInf><Ref>" + reference +
           "</Ref></CdtrRefInf></Strd></RmtInf></TxDtls>\n";
}

std::string EntryHead(const std::string& amount) {
    return "<Ntry><Amt Ccy=\"CHF\">" + amount +
           "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-11-30</Dt>"
           "</BookgDt><NtryDtls>";
}

std::string NotificationHead(int id, const std::string& account) {
    return "<Ntfctn><Id>N" + std::to_string(id) + "</Id><Acct><Id><IBAN>" + account +
           "</IBAN></Id></Acct>\n";
}

// One credit per invoice, one notification per account.
std::string Credits(const std::vector<Invoice>& invoices) {
    std::map<std::string, std::vector<const Invoice*>> byAccount;
    for (const Invoice& i : invoices) byAccount[i.account].push_back(&i);
    std::string x = kHead;
    int n = 0;
    for (const auto& account : byAccount) {
        x += NotificationHead(n, account.first);
        for (const Invoice* i : account.second) {
            ++n;
            x += EntryHead(i->amount) +
                 Transaction("BENCH-" + std::to_string(n), i->amount, i->reference) +
                 "</NtryDtls></Ntry>\n";
        }
        x += "</Ntfctn>\n";
    }
    return x + kTail;
}

// Many credits of one centime on one invoice, each with a bank reference of its own, or all
// equal (without one).
std::string CreditsOnOne(const Invoice& invoice, bool equal = false) {
    std::string x = kHead + NotificationHead(1, invoice.account) + EntryHead("1000.00") + "\n";
    for (int n = 1; n <= kLinesOnOne; ++n)
        x += Transaction(equal ? "" : "B-" + std::to_string(n), "0.01", invoice.reference);
    return x + "</NtryDtls></Ntry></Ntfctn>" + kTail;
}

std::string Written(const std::string& name, const std::string& content) {
    const std::string path = kobbench::TempFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out.flush()) kobbench::Die("cannot write " + path);
    return path;
}

// The file read and parsed by expat alone, in the same pieces the reader uses.
void ParseOnly(const std::string& path) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!parser || !f) kobbench::Die("cannot parse " + path);
    std::vector<char> buffer(65536);
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
        if (XML_Parse(parser, buffer.data(), static_cast<int>(n), n == 0) != XML_STATUS_OK)
            kobbench::Die(std::string("expat: ") + XML_ErrorString(XML_GetErrorCode(parser)));
        if (n == 0) break;
    }
    std::fclose(f);
    XML_ParserFree(parser);
}

// Reads and matches the file once; the lines as matched.
std::vector<CamtLine> Matched(void* h, const std::string& path) {
    CamtFile file = ReadCamt054(wxString::FromUTF8(path.c_str()));
    MatchCamtLines(h, &file.lines);
    return std::move(file.lines);
}

void SayBookable(const std::vector<CamtLine>& lines) {
    int bookable = 0;
    for (const CamtLine& l : lines) bookable += l.state == CamtState::Bookable;
    std::fprintf(stderr, "%zu lines read, %d bookable\n", lines.size(), bookable);
}

// Reads and matches the file runs times (the fastest counts), then its floor as many times;
// lines receives the lines as matched.
void ReadAndMatch(void* h, const std::string& path, int runs, const std::string& scenario,
                  std::vector<CamtLine>* lines) {
    kobbench::StatementLog log;
    const double program = kobbench::BestMs(runs, [&] {
        log.Restart();
        *lines = Matched(h, path);
        log.Stop();
    });
    kobbench::NoteProgramPeak();
    const std::vector<std::string> sent = log.Statements();
    const double floor = kobbench::BestMs(runs, [&] {
        ParseOnly(path);
        if (!kobbench::Replay(h, sent)) kobbench::Die("the matching's statements failed");
    });
    SayBookable(*lines);
    kobbench::Report(scenario, program, floor);
}

int MatchCredits() {
    wxInitializer init;
    void* h = kobbench::Connect(kobbench::SeededDatabase());
    std::vector<CamtLine> lines;
    const std::vector<Invoice> invoices = Invoices(h, kInvoices);
    ReadAndMatch(h, Written("credits.xml", Credits(invoices)), 5,
                 "camt.054 500 credits read and matched", &lines);
    CSqlVox::Close(h);
    return lines.size() == kInvoices ? 0 : 1;
}

int MatchOnOne() {
    wxInitializer init;
    kobbench::CopiedDatabase db("camtonedoc");
    const std::string path = Written("onedoc.xml", CreditsOnOne(Invoices(db.Handle(), 1).front()));
    std::vector<CamtLine> lines;
    ReadAndMatch(db.Handle(), path, 3, "camt.054 100,000 lines on one document read and matched",
                 &lines);
    return lines.size() == kLinesOnOne ? 0 : 1;
}

// The lines are read and matched first (not timed), as the user does before booking them.
int BookOnOne() {
    wxInitializer init;
    kobbench::CopiedDatabase db("camtonedoc");
    kobbench::CopiedDatabase before("camtonedocfloor");
    const std::string path = Written("onedoc.xml", CreditsOnOne(Invoices(db.Handle(), 1).front()));
    std::vector<CamtLine> lines = Matched(db.Handle(), path);
    SayBookable(lines);

    CamtBookResult result;
    kobbench::StatementLog log;
    const double booking = kobbench::BestMs(1, [&] {
        log.Restart();
        result = BookCamtLines(db.Handle(), &lines, L"");
        log.Stop();
    });
    kobbench::NoteProgramPeak();
    const std::vector<std::string> sent = log.Statements();
    std::fprintf(stderr, "%d booked, %d failed, %d booked before\n", result.booked, result.failed,
                 result.bookedMeanwhile);
    const double floor = kobbench::BestMs(1, [&] {
        if (!kobbench::Replay(before.Handle(), sent))
            kobbench::Die("the booking's statements failed");
    });
    kobbench::Report("camt.054 100,000 lines on one document booked", booking, floor);
    return result.booked == kLinesOnOne ? 0 : 1;
}

// The equal lines are booked first (not timed); read again, every line is found booked before.
int RereadBooked() {
    wxInitializer init;
    kobbench::CopiedDatabase db("camtreread");
    const std::string path =
        Written("equal.xml", CreditsOnOne(Invoices(db.Handle(), 1).front(), true));
    std::vector<CamtLine> lines = Matched(db.Handle(), path);
    const CamtBookResult booked = BookCamtLines(db.Handle(), &lines, L"");
    std::fprintf(stderr, "%d booked first\n", booked.booked);
    ReadAndMatch(db.Handle(), path, 3,
                 "camt.054 100,000 equal lines on one document booked, read and matched again",
                 &lines);
    int before = 0;
    for (const CamtLine& l : lines) before += l.state == CamtState::BookedBefore;
    return booked.booked == kLinesOnOne && before == kLinesOnOne ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv,
                                  {{"credits", MatchCredits},
                                   {"onedoc", MatchOnOne},
                                   {"booking", BookOnOne},
                                   {"reread", RereadBooked}});
}
