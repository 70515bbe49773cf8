// The customer search dialog on the test display, against a real server.
#include "dlgclicerca.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>
#include <vector>

#include "clientifixture.h"
#include "customers.h"
#include "dialogsteps.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

using kobtest::Db;
using kobtest::Exec;

namespace {

// Converts a UTF-8 literal to wxString, so the accented names and the U+2028/U+2029 separators
// used below compare exactly with what the dialog lists, whatever the narrow-string conversion
// would do.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// Each test starts from an empty Clienti table and a reset configuration, so record numbers, rows
// and stored column widths from one test never reach the next.
class CliCerca : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; SetUp only deletes rows, so the tables
    // themselves persist between tests.
    static void SetUpTestSuite() { kobtest::CreateSchema(Db().Handle()); }
    void SetUp() override {
        // m_pSQL holds the shared connection for the length of one test; TearDown clears it so it
        // is not used after the fixture ends.
        m_pSQL = Db().Handle();
        Exec(m_pSQL, "delete from Clienti");
        // Without this reset, a column width stored by ColumnWidthsAreKept would change the widths
        // that later dialogs start with.
        kobtest::ResetConfig();
    }
    void TearDown() override { m_pSQL = nullptr; }

    // Every customer gets postcode 6900 and Lugano, so tests vary only name, street and cattipo;
    // the returned value is what the tests compare with the dialog's NCLIENTE after a pick.
    long Add(const char* name, const char* via, int cattipo = 0) {
        ClienteData c;
        c.CLIENTE = U(name);
        c.VIA = U(via);
        c.CAP = "6900";
        c.LOCALITA = "Lugano";
        c.CATTIPO = cattipo;
        return ClienteInserisci(c);
    }
};

using kobtest::Press;
using kobtest::Steps;

// Types the search, runs it and then presses the given button, inside the real modal loop.
kobtest::ModalAnswers::Answer Search(int campo, bool contiene, const char* text, int then) {
    // Captures by value because the answer runs later, inside ShowModal, after Search has
    // returned.
    return [=](wxDialog* d) {
        // The choice picks the field searched: index 0 searches the name, and index 1 the street,
        // as ListIsAscendingAndSuppliersCanBeRestricted shows, where "VIA" matches the three "Via"
        // streets but not "Corso 4".
        static_cast<wxChoice*>(d->FindWindow(6002))->SetSelection(campo);
        // contiene selects radio 6005; otherwise 6004 is set.
        static_cast<wxRadioButton*>(d->FindWindow(contiene ? 6005 : 6004))->SetValue(true);
        static_cast<wxTextCtrl*>(d->FindWindow(6003))->ChangeValue(U(text));
        // Steps runs these presses in order inside the modal loop, so the search (6000) fills the
        // list before the final button acts on it.
        Steps(d, {Press(d, 6000), Press(d, then)});
        // The dialog's own result comes from the pressed button, for example 5100 after 6001 or
        // 5101 after "Esci", and ShowModal returns it.
        return wxID_NONE;
    };
}

// Of the three names, only "L'Abbaye" holds "l'" in any letter case, so one row is listed and 6001
// picks it.
TEST_F(CliCerca, SearchThenInserisciPicksTheTopRow) {
    Add("Rossi", "Via Roma");
    long abbaye = Add("L'Abbaye", "Rue de l'Église");
    Add("Bianchi", "Via Nassa");
    kobtest::ModalAnswers answers;
    CDlgCliCerca dlg(nullptr);
    answers.Push(Search(0, false, "l'", 6001));
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.NCLIENTE, abbaye);
    EXPECT_EQ(dlg.CLIENTE, U("L'Abbaye"));
    auto* list = static_cast<wxListCtrl*>(dlg.FindWindow(5999));
    ASSERT_EQ(list->GetItemCount(), 1);
    // Column 1 shows the street and column 2 the postcode; the accented text must survive the
    // round trip through the server.
    EXPECT_EQ(list->GetItemText(0, 1), U("Rue de l'Église"));
    EXPECT_EQ(list->GetItemText(0, 2), "6900");
    // Column 4 holds the record number, formatted by RecordNumberText.
    EXPECT_EQ(list->GetItemText(0, 4), RecordNumberText(abbaye));
    // The first modal run recorded is this dialog; its caption is checked.
    EXPECT_EQ(answers.Seen()[0].caption, "Cerca clienti");
}

// A customer stored with line breaks by an older version is listed on one line of the result, its
// texts joined; the customer picked is the one stored.
TEST_F(CliCerca, AValueStoredWithLineBreaksIsListedOnOneLine) {
    // Uses the three separators U+2028, \r and U+2029, so each kind of break is shown to become a
    // space in the list.
    Add("Rossi\u2028Costruzioni SA", "Via\rRoma\u20291");
    kobtest::ModalAnswers answers;
    CDlgCliCerca dlg(nullptr);
    answers.Push(Search(0, false, "Rossi", 6001));
    EXPECT_EQ(dlg.ShowModal(), 5100);
    auto* list = static_cast<wxListCtrl*>(dlg.FindWindow(5999));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), U("Rossi Costruzioni SA"));
    EXPECT_EQ(list->GetItemText(0, 1), U("Via Roma 1"));
    // Only the listed text is joined; the picked CLIENTE keeps the stored separator.
    EXPECT_EQ(dlg.CLIENTE, U("Rossi\u2028Costruzioni SA"));
}

// Three of the four customers have cattipo 1, which the second block restricts to with FORNITORE.
TEST_F(CliCerca, ListIsAscendingAndSuppliersCanBeRestricted) {
    Add("Zeta", "Via 1", 1);
    Add("Alfa", "Via 2", 0);
    Add("Beta", "Via 3", 1);
    Add("Gamma", "Corso 4", 1);
    {
        kobtest::ModalAnswers answers;
        CDlgCliCerca dlg(nullptr);
        // Field 1 with "VIA" lists the three "Via" streets; they are ordered by name, not by
        // insertion, and then 5101 closes without a pick.
        answers.Push(Search(1, false, "VIA", 5101));
        EXPECT_EQ(dlg.ShowModal(), 5101);
        auto* list = static_cast<wxListCtrl*>(dlg.FindWindow(5999));
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0), "Alfa");
        EXPECT_EQ(list->GetItemText(1), "Beta");
        EXPECT_EQ(list->GetItemText(2), "Zeta");
        // The top row is selected, so Enter would pick it.
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        // "Esci" keeps the initial members.
        EXPECT_EQ(dlg.NCLIENTE, 0);
        // Both members keep their initial values, 0 and empty, because no row was picked.
        EXPECT_EQ(dlg.CLIENTE, "");
    }
    {
        kobtest::ModalAnswers answers;
        CDlgCliCerca dlg(nullptr);
        // Set before ShowModal, so the first search already lists only Zeta, Beta and Gamma
        // (cattipo 1) and leaves out Alfa.
        dlg.FORNITORE = true;
        // An empty text lists every customer allowed; sorted, these are Beta, Gamma and Zeta, and
        // 6001 picks the top one, Beta.
        answers.Push(Search(0, true, "", 6001));
        EXPECT_EQ(dlg.ShowModal(), 5100);
        EXPECT_EQ(dlg.CLIENTE, "Beta");
        // Rows() holds the result in list order, so index 2 is Zeta.
        ASSERT_EQ(dlg.Rows().size(), 3u);
        EXPECT_EQ(dlg.Rows()[2].CLIENTE, "Zeta");
    }
}

TEST_F(CliCerca, InserisciWithoutSelectionStaysOpenAndActivationPicks) {
    Add("Rossi", "Via Roma");
    long verdi = Add("Verdi", "Via Verdi");
    kobtest::ModalAnswers answers;
    CDlgCliCerca dlg(nullptr);
    answers.Push([](wxDialog* d) {
        // Before any search the list is empty, so 6001 has no row to pick and the dialog stays
        // open.
        Steps(d, {Press(d, 6001),  // nothing listed yet: nothing happens
                  Press(d, 6000), [d] {
                      // After the search with empty text, the list holds Rossi and Verdi in
                      // ascending order, so index 1 is Verdi.
                      auto* list = static_cast<wxListCtrl*>(d->FindWindow(5999));
                      wxListEvent ev(wxEVT_LIST_ITEM_ACTIVATED, 5999);
                      ev.SetEventObject(list);
                      // The item index is set directly on the event, as the list would set it on a
                      // double-click or Enter.
                      ev.m_itemIndex = 1;
                      // Sent through the list's own handler, so the dialog reacts just as it does
                      // to a real activation.
                      list->GetEventHandler()->ProcessEvent(ev);
                  }});
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.NCLIENTE, verdi);
    EXPECT_EQ(dlg.CLIENTE, "Verdi");
}

TEST_F(CliCerca, SearchWithoutResultEmptiesTheList) {
    Add("Rossi", "Via Roma");
    kobtest::ModalAnswers answers;
    CDlgCliCerca dlg(nullptr);
    size_t listed = 0;
    answers.Push([&listed](wxDialog* d) {
        auto* list = static_cast<wxListCtrl*>(d->FindWindow(5999));
        // The count is taken between the two searches; the first finds Rossi, then "nessuno"
        // matches no one.
        Steps(d, {Press(d, 6000), [list, &listed] { listed = list->GetItemCount(); },
                  [d] { static_cast<wxTextCtrl*>(d->FindWindow(6003))->ChangeValue("nessuno"); },
                  Press(d, 6000), Press(d, 6001), Press(d, 5101)});
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5101);
    // The 1 proves the list was filled before the empty search cleared it.
    EXPECT_EQ(listed, 1u);
    EXPECT_EQ(static_cast<wxListCtrl*>(dlg.FindWindow(5999))->GetItemCount(), 0);
    EXPECT_EQ(dlg.NCLIENTE, 0);
}

TEST_F(CliCerca, ColumnWidthsAreKept) {
    {
        CDlgCliCerca dlg(nullptr);
        auto* list = static_cast<wxListCtrl*>(dlg.FindWindow(5999));
        // Five columns with widths 150 and 60 as defaults, since the configuration was reset in
        // SetUp.
        EXPECT_EQ(list->GetColumnCount(), 5);
        EXPECT_EQ(list->GetColumnWidth(0), 150);
        EXPECT_EQ(list->GetColumnWidth(2), 60);
        // Leaving the block destroys the dialog, which writes every column width under
        // /DlgCli/Column_n.
        list->SetColumnWidth(0, 222);
    }
    EXPECT_EQ(kobtest::Config()->ReadLong("/DlgCli/Column_0", 0), 222);
    // Column 3 is stored too, with its default of 100, even though it was never resized.
    EXPECT_EQ(kobtest::Config()->ReadLong("/DlgCli/Column_3", 0), 100);
    CDlgCliCerca again(nullptr);
    // A new dialog reads the stored 222 back, not the default 150.
    EXPECT_EQ(static_cast<wxListCtrl*>(again.FindWindow(5999))->GetColumnWidth(0), 222);
}

}  // namespace
