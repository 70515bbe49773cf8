// The payments summary on a seeded database compared with the reference computation, which
// asks the server document by document: the same type lines, account balances, open documents,
// deductions and closing sums for several periods and currencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "dbtext.h"
#include "docstore.h"
#include "money.h"
#include "riepilogo.h"
#include "seeded.h"
#include "sqlvox.h"

namespace {

using money::Cents;
// Wraps the date in single quotes so it can be pasted into the SQL text as a literal, for example
// '2024-01-31'.
wxString Iso(const wxDateTime& d) { return d.Format(L"'%Y-%m-%d'"); }
// A null pointer counts as not cancelled.
bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }
// Succeeds only when both the query and the storing of its result succeed, so callers can go
// straight to FetchRow.
bool Run(CSqlVox& q, const wxString& sql) { return q.Query(Utf8(sql)) && q.StoreResult(); }
// Walks past every line whose text compares case-insensitively less than or equal to the new text,
// so equal texts keep their arrival order. Example: inserting "Bollette" into "acquisti","Fatture"
// passes "acquisti" and stops at "Fatture", giving position 1.
void InsertTypeLine(std::vector<RieGloLine>& glo, RieGloLine line) {
    size_t pos = 0;
    while (pos < glo.size() && glo[pos].text.CmpNoCase(line.text) <= 0) ++pos;
    glo.insert(glo.begin() + static_cast<long>(pos), std::move(line));
}

// The summary as it was computed statement by statement: one query per type, per account and
// type, per listed type and per document, lines inserted in order one by one.
RieResult ReferenceRiepilogo(void* handle, const RieInput& in) {
    const std::atomic<bool>* cancel = nullptr;
    RieResult r;
    // Three query objects on the same handle let an outer result be walked while inner statements
    // run: q1 is the outer loop, q2 the middle one, q3 the innermost.
    CSqlVox q1(handle), q2(handle), q3(handle);
    // Registrations count only inside the period, both ends included, while documents and their
    // payments use upTo, so anything earlier than the period still counts.
    const wxString period = L"DATA >= " + Iso(in.from) + L" and DATA <= " + Iso(in.to);
    const wxString upTo = L"DATA <= " + Iso(in.to);

    // Registration totals per type that takes part in summaries.
    if (Run(q1, L"select RIF,DICITURA,TABCNT from Documenti where NORIEPILOGO=false")) {
        // Every summary type gets a line, even one whose table name is refused; that line then
        // keeps zero amounts.
        while (q1.FetchRow()) {
            RieGloLine line;
            line.param = q1.GetRowLong(0);
            line.text = Text(q1, 1);
            const wxString tabcnt = Text(q1, 2);
            // The table name is checked before it is formatted into the SQL text.
            if (CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt) &&
                Run(q2, wxString::Format(L"select TMOV,IMPORTO from %s where VALUTA=%ld and ",
                                         tabcnt, in.valuta) +
                            period)) {
                // TMOV true adds the amount to dare, false adds it to avere, both converted to
                // cents.
                while (q2.FetchRow())
                    (q2.GetRowBool(0) ? line.dare : line.avere) += Cents(q2.GetRowDouble(1));
            }
            InsertTypeLine(r.glo, std::move(line));
        }
    }

    // Balances of the own accounts over all active types.
    if (Run(q1, L"select RIF,CONTO from Conti order by CONTO")) {
        // A param of -1 marks a section title; the deduction loop skips it because it only handles
        // positive params.
        r.glo.push_back({-1, L"STATO DEI CONTI"});
        std::vector<wxString> tables;
        // Takes every active type, including those with NORIEPILOGO set, so a type left out of the
        // type lines still moves the account balances.
        if (Run(q2, L"select TABCNT from Documenti where ARCHIVIO=0")) {
            while (q2.FetchRow()) {
                const wxString t = Text(q2, 0);
                if (CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, t)) tables.push_back(t);
            }
        }
        while (q1.FetchRow()) {
            const long account = q1.GetRowLong(0);
            money::Total dare, avere;
            for (const wxString& t : tables) {
                // A failing statement on one table skips only that table, not the account.
                if (!Run(q3,
                         wxString::Format(
                             L"select TMOV,IMPORTO from %s where VALUTA=%ld and RIFCNT=%ld and ", t,
                             in.valuta, account) +
                             period))
                    continue;
                while (q3.FetchRow())
                    (q3.GetRowBool(0) ? dare : avere) += Cents(q3.GetRowDouble(1));
            }
            // Only the net balance is kept, on one side: dare 10 and avere 25 give avere 15; equal
            // totals leave dare 0.
            RieGloLine line{0, Text(q1, 1)};
            if ((avere - dare).Cents() > 0)
                line.avere = avere - dare;
            else
                line.dare = dare - avere;
            r.glo.push_back(std::move(line));
        }
    }
    r.glo.push_back({-1, L"DEDUZIONI - SCOPERTI"});

    // Deductions and open amounts of the listed types, their documents up to the end.
    money::Total creOpen, debOpen, creDed, debDed;
    // Stands in for the last payment date when a document has none; being a year before the start,
    // it can never make a document count as a deduction.
    const wxDateTime noPayment = wxDateTime(in.from).Subtract(wxDateSpan::Year());
    size_t start = 0;
    // The bound is fixed before the loop; account lines (param 0) and titles (-1) are skipped
    // inside it, so only type lines are visited, in their alphabetical order.
    const size_t typeLines = r.glo.size();
    for (size_t i = 0; i < typeLines; ++i) {
        if (Cancelled(cancel)) {
            r.cancelled = true;
            return r;
        }
        const long rif = r.glo[i].param;
        if (rif <= 0) continue;
        // Only the first row of the type is used; a missing type is skipped.
        if (!Run(q1, wxString::Format(L"select RIFLINK,TMOV,TABELLA,TABCNT,DICITURA from "
                                      L"Documenti where RIF=%ld order by DICITURA",
                                      rif)) ||
            !q1.FetchRow())
            continue;
        const long riflink = q1.GetRowLong(0);
        const bool creditor = q1.GetRowBool(1);
        const wxString tabella = Text(q1, 2), tabcnt = Text(q1, 3);
        std::vector<RieDocLine>& target = creditor ? r.cre : r.deb;
        // Each creditor type opens its own titled block, and start points just past that title so
        // new documents are ordered by date only within the block; debtors share one untitled list
        // starting at 0.
        if (creditor) {
            RieDocLine title;
            title.title = true;
            title.data = Text(q1, 4);
            r.cre.push_back(title);
            start = r.cre.size();
        } else {
            start = 0;
        }
        money::Total open, deductions;
        const bool tablesOk = CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) &&
                              CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt);
        if (tablesOk &&
            Run(q2, wxString::Format(L"select NKOB,DATA,PAGATO,ACCONTO,TOTALE,NIVA,CLIENTE from %s "
                                     L"where VALUTA=%ld and ",
                                     tabella, in.valuta) +
                        upTo)) {
            while (q2.FetchRow()) {
                if (Cancelled(cancel)) {
                    r.cancelled = true;
                    return r;
                }
                const long nkob = q2.GetRowLong(0);
                long long paid = 0;
                wxDateTime last = noPayment;
                // Sums only registrations in the document's own direction, TMOV true for creditors
                // and false for debtors, up to the end of the period.
                if (Run(q3, wxString::Format(L"select max(DATA),sum(IMPORTO) from %s where "
                                             L"TMOV=%s and NKOB=%ld and ",
                                             tabcnt, creditor ? L"true" : L"false", nkob) +
                                upTo) &&
                    q3.FetchRow()) {
                    paid = Cents(q3.GetRowDouble(1));
                    wxDateTime d;
                    // A null maximum means there are no registrations, and last stays noPayment.
                    if (!q3.IsNull(0) && d.ParseISODate(Text(q3, 0))) last = d;
                }
                const long long acconto = Cents(q2.GetRowDouble(3));
                const long long totale = Cents(q2.GetRowDouble(4));
                long long o = 0;
                // An advance above what was paid leaves the rest open. Otherwise a PAGATO document
                // becomes a deduction when it was last paid on or after the start, for example
                // total 200 and paid 150 gives 50. Any other document is open.
                if (acconto > paid)
                    o = totale - paid;
                else if (q2.GetRowBool(2)) {
                    if (!last.IsEarlierThan(in.from)) deductions += totale - paid;
                } else
                    o = totale - paid;
                // Only positive open amounts are listed and summed; deductions always leave o at 0
                // and end here.
                if (o <= 0) continue;
                open += o;
                wxDateTime date;
                date.ParseISODate(Text(q2, 1));
                RieDocLine line;
                line.data = date.IsValid() ? date.Format(L"%d.%m.%Y") : wxString();
                line.numero = DocumentNumberText(riflink, nkob);
                // Creditor lines show the document's VAT number; debtor lines all show the
                // company's own.
                line.niva = RieVatNumber(creditor ? Text(q2, 5) : in.ownNiva);
                line.cliente = Text(q2, 6);
                line.importo = o;
                const size_t at = target.empty() ? 0 : RieOrderByDate(target, date, start);
                target.insert(target.begin() + static_cast<long>(at), std::move(line));
            }
        }
        if (creditor) {
            creOpen += open;
            creDed += deductions;
            // The previous creditor type's title with no document under it goes.
            if (start >= 2 && r.cre[start - 2].title) r.cre.erase(r.cre.begin() + (start - 2));
        } else {
            debOpen += open;
            debDed += deductions;
        }
    }
    if (Cancelled(cancel)) {
        r.cancelled = true;
        return r;
    }
    // The last title is dropped only when other lines come before it, so a list holding just one
    // title keeps it.
    if (r.cre.size() > 1 && r.cre.back().title) r.cre.pop_back();
    // Creditor totals go on the dare side and debtor totals on the avere side.
    r.glo.push_back({0, L"Deduzioni", creDed, debDed});
    r.glo.push_back({0, L"Scoperti", creOpen, debOpen});
    return r;
}

// One text line per summary line, so a failed comparison shows exactly which line differs.
std::string Glo(const RieResult& r) {
    std::string s;
    for (const RieGloLine& l : r.glo)
        s += std::to_string(l.param) + " " + Utf8(l.text) + " " + std::to_string(l.dare.Cents()) +
             " " + std::to_string(l.avere.Cents()) + "\n";
    return s;
}

// The lines of a list; within a block of equal dates the order is the server's, so each run of
// equal dates is put in document-number order before comparing.
std::string Docs(std::vector<RieDocLine> lines) {
    // Titles never join a run, so each title forms a run of one and stays in place.
    for (size_t i = 0; i < lines.size();) {
        size_t j = i + 1;
        while (j < lines.size() && !lines[i].title && !lines[j].title &&
               lines[j].data == lines[i].data)
            ++j;
        std::sort(lines.begin() + long(i), lines.begin() + long(j),
                  [](const RieDocLine& a, const RieDocLine& b) { return a.numero < b.numero; });
        i = j;
    }
    std::string s;
    for (const RieDocLine& l : lines)
        s += l.title ? "# " + Utf8(l.data) + "\n"
                     : Utf8(l.data + L"|" + l.numero + L"|" + l.niva + L"|" + l.cliente + L"|") +
                           std::to_string(l.importo.Cents()) + "\n";
    return s;
}

struct Case {
    const char* from;
    const char* to;
    long valuta;
};

TEST(RiepilogoSeeded, SameFiguresAsTheDocumentByDocumentComputation) {
    void* h = seeded::H();
    ASSERT_NE(h, nullptr);
    // Spans of one month up to several years, in three currencies.
    const Case cases[] = {
        {"2025-01-01", "2025-12-31", 0}, {"2026-01-01", "2026-11-30", 0},
        {"2017-01-01", "2017-12-31", 0}, {"2020-03-15", "2023-06-30", 0},
        {"2025-01-01", "2025-12-31", 1}, {"2016-01-01", "2026-12-31", 1},
        {"2024-07-01", "2024-07-31", 2},
    };
    int documentsListed = 0, deductionsSeen = 0;
    for (const Case& c : cases) {
        RieInput in;
        in.from.ParseISODate(c.from);
        in.to.ParseISODate(c.to);
        in.valuta = c.valuta;
        in.ownNiva = L"CHE987654321";
        // The reference and the summary under test read the same handle, in sequence.
        const RieResult want = ReferenceRiepilogo(h, in);
        const RieResult got = ComputeRiepilogo(h, in);
        const std::string label =
            std::string(c.from) + ".." + c.to + " " + std::to_string(c.valuta);
        EXPECT_FALSE(got.cancelled) << label;
        EXPECT_EQ(Glo(got), Glo(want)) << label;
        EXPECT_EQ(Docs(got.cre), Docs(want.cre)) << label;
        EXPECT_EQ(Docs(got.deb), Docs(want.deb)) << label;
        // Titles are counted too.
        documentsListed += int(got.cre.size() + got.deb.size());
        // Once the computation has finished, the second-to-last line is "Deduzioni"; any non-zero
        // sum on it counts as a seen deduction.
        if (!got.glo.empty() &&
            (got.glo[got.glo.size() - 2].dare + got.glo[got.glo.size() - 2].avere).Cents())
            ++deductionsSeen;
    }
    // The data exercise what is compared: open documents and deductions.
    EXPECT_GT(documentsListed, 100);
    EXPECT_GT(deductionsSeen, 0);
}

}  // namespace
