// Benchmark of reading a camt.054 notification of 500 credits and matching them with their
// documents over the seeded database (KOB_BENCH_DB). The file is written into a temporary folder
// of its own from 500 invoices with QR references (their open amounts, one notification per
// account), and removed afterwards. Against the raw fetch of the rows the matching reads: the
// documents of the debtor types with those references and the invoices' registrations, sent
// through libpq in the same run.
// One result line on stdout (see testsupport/benchrun.h).
#include <unistd.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "benchrun.h"
#include "camt054.h"
#include "sqlvox.h"

namespace {

struct Invoice {
    std::string nkob, account, reference, amount;
};

std::vector<Invoice> Invoices(void* h) {
    std::vector<Invoice> invoices;
    CSqlVox q(h);
    if (!q.Query("select NKOB,PAGCNT,PAGRIF,to_char(greatest(TOTALE-ACCONTO,1),'FM999999990.00') "
                 "from DOC_001 where PAGMOD=2 and CHAR_LENGTH(PAGRIF) > 1 and VALUTA=0 order by "
                 "NKOB desc limit 500") ||
        !q.StoreResult()) {
        std::fprintf(stderr, "%s\n", q.GetError().c_str());
        std::exit(2);
    }
    while (q.FetchRow()) invoices.push_back({q.GetRow(0), q.GetRow(1), q.GetRow(2), q.GetRow(3)});
    if (invoices.size() < 500) {
        std::fprintf(stderr, "fewer than 500 invoices with QR references\n");
        std::exit(2);
    }
    return invoices;
}

std::string Notification(const std::vector<Invoice>& invoices) {
    std::map<std::string, std::vector<const Invoice*>> byAccount;
    for (const Invoice& i : invoices) byAccount[i.account].push_back(&i);
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document "
        "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.04\"><BkToCstmrDbtCdtNtfctn>"
        "<GrpHdr><MsgId>BENCH</MsgId><CreDtTm>2026-11-30T18:00:00</CreDtTm></GrpHdr>\n";
    int n = 0;
    for (const auto& account : byAccount) {
        x += "<Ntfctn><Id>N" + std::to_string(n) + "</Id><Acct><Id><IBAN>" + account.first +
             "</IBAN></Id></Acct>\n";
        for (const Invoice* i : account.second) {
            ++n;
            x += "<Ntry><Amt Ccy=\"CHF\">" + i->amount +
                 "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2026-11-30</Dt>"
                 "</BookgDt><NtryDtls><TxDtls><Refs><AcctSvcrRef>BENCH-" +
                 std::to_string(n) + "</AcctSvcrRef></Refs><Amt Ccy=\"CHF\">" + i->amount +
                 "</Amt><RmtInf><Strd><CdtrRefInf><Ref>" + i->reference +
                 "</Ref></CdtrRefInf></Strd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
        }
        x += "</Ntfctn>\n";
    }
    return x + "</BkToCstmrDbtCdtNtfctn></Document>\n";
}

void Floor(void* h, const std::vector<Invoice>& invoices) {
    std::string accounts, references, nkobs;
    for (const Invoice& i : invoices) {
        accounts += (accounts.empty() ? "'" : ",'") + i.account + "'";
        references += (references.empty() ? "'" : ",'") + i.reference + "'";
        nkobs += (nkobs.empty() ? "" : ",") + i.nkob;
    }
    // The documents of every active debtor type that carry those references, as the matching
    // looks for them, and the registrations of the invoices found.
    std::vector<std::string> tables;
    {
        CSqlVox q(h);
        if (q.Query("select TABELLA from Documenti where ARCHIVIO=0 and TMOV=false order by RIF") &&
            q.StoreResult())
            while (q.FetchRow()) tables.push_back(q.GetRow(0));
    }
    for (const std::string& table : tables)
        kobbench::RawFetch(h, "select NKOB,PAGMOD,PAGCNT,PAGRIF,TOTALE-ACCONTO,VALUTA from " +
                                  table + " where PAGCNT = any(array[" + accounts +
                                  "]) and PAGRIF = any(array[" + references + "]) order by NKOB");
    kobbench::RawFetch(h,
                       "select NKOB,DATA,IMPORTO,TMOV,IDTRANSAZIONE from CNT_001 where NKOB = "
                       "any(array[" +
                           nkobs + "])");
}

}  // namespace

int main() {
    wxInitializer init;
    void* h = kobbench::Connect(kobbench::SeededDatabase());
    const std::vector<Invoice> invoices = Invoices(h);
    char folder[] = "/tmp/camt_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string path = std::string(folder) + "/notification.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << Notification(invoices);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 2;
        }
    }
    std::vector<CamtLine> lines;
    auto program = [&] {
        CamtFile file = ReadCamt054(wxString::FromUTF8(path.c_str()));
        MatchCamtLines(h, &file.lines);
        lines.swap(file.lines);
    };
    program();
    Floor(h, invoices);
    double best = -1, floor = -1;
    for (int i = 0; i < 3; ++i) {
        const double f = kobbench::BestMs(1, [&] { Floor(h, invoices); });
        const double p = kobbench::BestMs(1, program);
        if (floor < 0 || f < floor) floor = f;
        if (best < 0 || p < best) best = p;
    }
    const double reading =
        kobbench::BestMs(3, [&] { CamtFile file = ReadCamt054(wxString::FromUTF8(path.c_str())); });
    std::fprintf(stderr, "of which reading the file: %.1f ms\n", reading);
    int bookable = 0;
    for (const CamtLine& l : lines) bookable += l.state == CamtState::Bookable;
    std::fprintf(stderr, "%zu credits read, %d bookable\n", lines.size(), bookable);
    std::remove(path.c_str());
    rmdir(folder);
    kobbench::Report("camt.054 500 credits read and matched", best, floor);
    CSqlVox::Close(h);
    return lines.size() == 500 ? 0 : 1;
}
