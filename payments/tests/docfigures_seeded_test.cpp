// Every seeded document opened as the editor opens it: among them are documents an older version
// saved after rounding through binary doubles, and each shows the line amounts, the total and the
// amount due it was stored with.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dbtext.h"
#include "docbody.h"
#include "doclayout.h"
#include "docstore.h"
#include "doctotals.h"
#include "listtext.h"
#include "money.h"
#include "seeded.h"
#include "sqlvox.h"

namespace {

TEST(DocFiguresSeeded, EveryDocumentShowsTheFiguresItWasStoredWith) {
    void* h = seeded::H();
    ASSERT_NE(h, nullptr);
    std::vector<std::pair<long, std::string>> types;  // RIF, TABELLA
    {
        CSqlVox q(h);
        ASSERT_TRUE(q.Query("select RIF,TABELLA from Documenti order by RIF") && q.StoreResult());
        while (q.FetchRow()) types.emplace_back(q.GetRowLong(0), q.GetRow(1));
    }
    ASSERT_GE(types.size(), 4u);
    int opened = 0, recomputedOtherwise = 0;
    for (const auto& [rif, tabella] : types) {
        std::vector<long> numbers;
        {
            CSqlVox q(h);
            ASSERT_TRUE(q.Query("select NKOB from " + tabella + " order by NKOB") &&
                        q.StoreResult());
            while (q.FetchRow()) numbers.push_back(q.GetRowLong(0));
        }
        for (long nkob : numbers) {
            KobPanelData doc;
            wxString dicitura;
            ASSERT_TRUE(LoadDocument(h, rif, nkob, &doc, &dicitura)) << tabella << " " << nkob;
            const DocLayout* layout = GetDocLayout(doc.FORMATO);
            ASSERT_NE(layout, nullptr);
            const std::vector<DocBodyLine> lines = DecodeDocBody(doc.CONTENUTO, layout->columns);
            const bool francs = DocRoundsFrancs(doc);
            const DocTotals shown = ComputeDocTotals(doc, lines, francs, &doc);
            SCOPED_TRACE(tabella + " " + std::to_string(nkob));
            ASSERT_EQ(lines.size(), shown.amounts.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                const wxString& stored = lines[i].cells[layout->amount].text;
                if (!stored.empty()) {
                    EXPECT_EQ(CentsOfText(stored), money::Cents(shown.amounts[i])) << i;
                }
            }
            const long long total = money::Cents(doc.TOTALE);
            EXPECT_EQ(total, CentsOfText(shown.totaleText));
            EXPECT_EQ(total - money::Cents(doc.ACCONTO), CentsOfText(shown.daPagare));

            const DocTotals exact = ComputeDocTotals(doc, lines, francs);
            if (exact.totaleText != shown.totaleText || exact.amounts != shown.amounts)
                ++recomputedOtherwise;
            ++opened;
        }
    }
    EXPECT_GE(opened, 2000);
    // The older version's rounding is in the data: computing afresh would change these.
    EXPECT_GT(recomputedOtherwise, 20);
}

}  // namespace
