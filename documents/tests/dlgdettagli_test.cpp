// The article details list under the test display, on a real server: lines per key with repeats,
// supplier cells, left-out articles, empty zero prices, column widths from the settings.
#include "dlgdettagli.h"

#include <gtest/gtest.h>
#include <wx/config.h>

#include "dbconfig.h"
#include "ovgrid.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

using kobtest::Exec;

namespace {

// The database is shared by the whole suite and seeded once: supplier 300 and three articles in an
// otherwise emptied Magazzino.
class DlgDettagli : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        m_pSQL = kobtest::Db().Handle();
        AcceptPrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(m_pSQL, prompt));
        Exec(m_pSQL, "delete from Magazzino");
        Exec(m_pSQL,
             "insert into Clienti (NCLIENTE,CLIENTE,CAP,LOCALITA) values "
             "(300,'Fornitori Sud SA','1','L')");
        // 42 with the supplier 300, 43 without one and priced 0, 44 with a supplier gone.
        Exec(m_pSQL,
             "insert into Magazzino (RIF,NASCOSTO,GRUPPO,NFORNITORE,CODICE,ARTICOLO,UM,LISTINO,"
             "PREZZO,SELCAL,CALCOLO,CAT_0,CAT_1,CAT_2,CAT_3) values "
             "(42,false,0,300,'ABC-1','Viti \xc3\xa8 inox','pz',20,12.5,0,0,0,0,0,0),"
             "(43,false,0,0,'XYZ','Dadi','pz',1,0,0,0,0,0,0,0),"
             "(44,false,0,999,'Q','Rondelle','pz',1,3,0,0,0,0,0,0)");
    }
    // Settings are reset before each test, so a width written in one test does not reach another.
    void SetUp() override { kobtest::ResetConfig(); }

    // Runs the dialog with the keys given, copying its lines while it is up.
    std::vector<std::vector<wxString>> Run(std::initializer_list<long> keys,
                                           std::vector<short>* widths = nullptr) {
        std::vector<std::vector<wxString>> lines;
        answers.Push([&](wxDialog* d) {
            OVGrid* g = dynamic_cast<CDlgDettagli*>(d)->Grid();
            EXPECT_EQ(g->GetColumn(), 6);
            for (int l = 0; l < g->GetLine(); ++l) {
                std::vector<wxString> line;
                for (short c = 0; c < g->GetColumn(); ++c) line.push_back(g->GetValue(c, l));
                lines.push_back(line);
                EXPECT_EQ(g->GetLineParam(l), 0);
            }
            if (widths) {
                for (short c = 0; c < g->GetColumn(); ++c) widths->push_back(g->GetColumnSize(c));
            }
            // The next Run still finds 80 for column 0, so closing does not save widths.
            g->SetColumnSize(0, 333);  // a user's change, never kept
            return static_cast<int>(wxID_CANCEL);
        });
        CDlgDettagli dlg(nullptr);
        EXPECT_TRUE(dlg.m_arrRif.empty());
        for (long k : keys) dlg.m_arrRif.Add(k);
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
        return lines;
    }

    kobtest::ModalAnswers answers;
};

// Key 999 yields no line and repeats are kept in order: six keys, five lines. Keys and suppliers
// show as six-digit upper hex: 42 is "00002A" and 300 is "00012C". Article 43's zero price and its
// supplier 0, and 44's missing supplier 999, leave those cells empty.
TEST_F(DlgDettagli, ListsEveryKeyInOrderWithItsSupplierAndPrice) {
    // 44's supplier does not exist, 999 is an article no longer in the warehouse.
    auto lines = Run({42, 43, 999, 42, 44, 42});
    using L = std::vector<wxString>;
    const L a42 = {"00002A",           "ABC-1", wxString::FromUTF8("Viti \xc3\xa8 inox"), "00012C",
                   "Fornitori Sud SA", "12.50"};
    const L a43 = {"00002B", "XYZ", "Dadi", "", "", ""};
    const L a44 = {"00002C", "Q", "Rondelle", "", "", "3.00"};
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], a42);
    EXPECT_EQ(lines[1], a43);
    EXPECT_EQ(lines[2], a42);
    EXPECT_EQ(lines[3], a44);
    EXPECT_EQ(lines[4], a42);
}

TEST_F(DlgDettagli, NoKeysGiveAnEmptyList) { EXPECT_TRUE(Run({}).empty()); }

// Only Column_2 is set to 250; the other columns keep their defaults, and no width is written
// back.
TEST_F(DlgDettagli, ColumnWidthsComeFromTheSettingsAndAreNotWrittenBack) {
    kobtest::Config()->Write("/DlgDettagli/Column_2", 250L);
    std::vector<short> widths;
    Run({42}, &widths);
    EXPECT_EQ(widths, (std::vector<short>{80, 100, 250, 70, 140, 80}));
    EXPECT_FALSE(kobtest::Config()->HasEntry("/DlgDettagli/Column_0"));
    widths.clear();
    Run({42}, &widths);
    EXPECT_EQ(widths[0], 80);
}

// Cancel pressed while the dialog runs ends ShowModal with wxID_CANCEL; the grid still holds the
// one line for key 42.
TEST_F(DlgDettagli, EsciEndsTheRunWithCancel) {
    CDlgDettagli dlg(nullptr);
    dlg.m_arrRif.Add(42);
    answers.Push([](wxDialog* d) {
        kobtest::PressLater(d, wxID_CANCEL);
        return static_cast<int>(wxID_NONE);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.Grid()->GetLine(), 1);
    EXPECT_EQ(dlg.GetTitle(), "Dettagli articoli");
}

}  // namespace
