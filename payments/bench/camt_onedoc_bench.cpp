// Benchmark of a camt.054 notification of 100,000 credits that all pay one invoice (one entry,
// one transaction each with a bank reference of its own): reading and matching, then booking
// every line, on a copy of the seeded database (KOB_BENCH_DB). The file is written into the
// program's own temporary folder. The floor of both is reading the same file with the streaming
// XML parser alone (expat, no handlers).
// Result lines on stdout (see testsupport/benchrun.h).
#include <expat.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchrun.h"
#include "camt054.h"
#include "sqlvox.h"

namespace {

constexpr int kLines = 100000;

struct Invoice {
    std::string nkob, account, reference;
};

Invoice PickInvoice(void* h) {
    CSqlVox q(h);
    // An invoice with a QR reference to an own account, so that the lines can be booked.
    if (!q.Query("select NKOB,PAGCNT,PAGRIF from DOC_001 where PAGMOD=2 and CHAR_LENGTH(PAGRIF) "
                 "> 1 and VALUTA=0 and PAGCNT in (select IBAN from Conti) order by NKOB desc "
                 "limit 1") ||
        !q.StoreResult() || !q.FetchRow()) {
        std::fprintf(stderr, "no invoice with a QR reference to an own account: %s\n",
                     q.GetError().c_str());
        std::exit(2);
    }
    return {q.GetRow(0), q.GetRow(1), q.GetRow(2)};
}

std::string Notification(const Invoice& invoice) {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document "
        "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.04\"><BkToCstmrDbtCdtNtfctn>"
        "<GrpHdr><MsgId>BENCH</MsgId><CreDtTm>2026-11-30T18:00:00</CreDtTm></GrpHdr>\n"
        "<Ntfctn><Id>N1</Id><Acct><Id><IBAN>" +
        invoice.account +
        "</IBAN></Id></Acct>\n<Ntry><Amt Ccy=\"CHF\">1000.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
        "<Sts>BOOK</Sts><BookgDt><Dt>2026-11-30</Dt></BookgDt><NtryDtls>\n";
    for (int n = 1; n <= kLines; ++n)
        x += "<TxDtls><Refs><AcctSvcrRef>B-" + std::to_string(n) +
             "</AcctSvcrRef></Refs><Amt Ccy=\"CHF\">0.01</Amt><RmtInf><Strd><CdtrRefInf><Ref>" +
             invoice.reference + "</Ref></CdtrRefInf></Strd></RmtInf></TxDtls>\n";
    return x + "</NtryDtls></Ntry></Ntfctn></BkToCstmrDbtCdtNtfctn></Document>\n";
}

// The floor: the file read and parsed by expat alone, in the same pieces the reader uses.
void ParseOnly(const std::string& path) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!parser || !f) std::exit(2);
    std::vector<char> buffer(65536);
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
        if (XML_Parse(parser, buffer.data(), static_cast<int>(n), n == 0) != XML_STATUS_OK) {
            std::fprintf(stderr, "expat: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
            std::exit(2);
        }
        if (n == 0) break;
    }
    std::fclose(f);
    XML_ParserFree(parser);
}

}  // namespace

int main() {
    wxInitializer init;
    kobbench::CopiedDatabase db("camtonedoc");
    void* h = db.Handle();
    const Invoice invoice = PickInvoice(h);
    const std::string path = kobbench::TempFolder() + "/onedoc.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << Notification(invoice);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 2;
        }
    }
    const double floor = kobbench::BestMs(3, [&] { ParseOnly(path); });

    std::vector<CamtLine> lines;
    const double matching = kobbench::BestMs(3, [&] {
        CamtFile file = ReadCamt054(wxString::FromUTF8(path.c_str()));
        MatchCamtLines(h, &file.lines);
        lines.swap(file.lines);
    });
    int bookable = 0;
    for (const CamtLine& l : lines) bookable += l.state == CamtState::Bookable;
    std::fprintf(stderr, "%zu lines read, %d bookable\n", lines.size(), bookable);
    kobbench::Report("camt.054 100,000 lines on one document read and matched", matching, floor);

    CamtBookResult result;
    const double booking = kobbench::BestMs(1, [&] { result = BookCamtLines(h, &lines, L""); });
    std::fprintf(stderr, "%d booked, %d failed, %d booked before\n", result.booked, result.failed,
                 result.bookedMeanwhile);
    kobbench::Report("camt.054 100,000 lines on one document booked", booking, floor);
    std::remove(path.c_str());
    return result.booked == kLines ? 0 : 1;
}
