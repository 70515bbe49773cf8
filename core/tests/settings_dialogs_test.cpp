/*
 * Drives the settings dialogs through ShowModal with answers queued in a kobtest::ModalAnswers, in
 * the order the modal windows open. Each answer receives the running dialog, reads or changes its
 * controls by id, and queues a button press with PressLater. Pressing 5100 confirms, and ShowModal
 * returns 5100. Pressing 5101 closes with wxID_CANCEL. The tests check that members are shown in
 * the controls, copied back only on confirmation, and held within their ranges. Seen() records
 * every modal window in order with its caption, message and style, so a test can tell whether a
 * message box appeared.
 */
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include <functional>
#include <vector>

#include "dlgavviso.h"
#include "dlgconfigprn.h"
#include "dlgdata.h"
#include "dlgdefinizioni.h"
#include "numberctrl.h"
#include "ovgrid.h"
#include "testwx.h"

namespace {

// A missing control, or one of another type, fails the expectation with its id and gives nullptr.
template <class T>
T* Find(wxWindow* dlg, int id) {
    T* w = dynamic_cast<T*>(dlg->FindWindow(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

TEST(CDlgData, ShowsMembersAndConfirmsChanges) {
    CDlgData dlg(nullptr);
    EXPECT_EQ(dlg.m_nVar, 0);
    EXPECT_EQ(dlg.m_nDay, 0);
    dlg.m_nVar = 1;
    dlg.m_nDay = 5;
    kobtest::ModalAnswers answers;
    // m_nVar 1 selects radio 6000 and clears 5999. Spin control 6001 holds m_nDay.
    answers.Push([](wxDialog* d) {
        EXPECT_FALSE(Find<wxRadioButton>(d, 5999)->GetValue());
        EXPECT_TRUE(Find<wxRadioButton>(d, 6000)->GetValue());
        EXPECT_EQ(Find<wxSpinCtrl>(d, 6001)->GetValue(), 5);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    // The value ShowModal returns is the id of the pressed button, not wxID_OK.
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nVar, 1);
    EXPECT_EQ(dlg.m_nDay, 5);

    // Selecting 5999 reads back as m_nVar 0, and the spin value 12 becomes m_nDay.
    answers.Push([](wxDialog* d) {
        Find<wxRadioButton>(d, 5999)->SetValue(true);
        Find<wxSpinCtrl>(d, 6001)->SetValue(12);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nVar, 0);
    EXPECT_EQ(dlg.m_nDay, 12);
    // The last window seen is the dialog itself, so its caption is checked there.
    EXPECT_EQ(answers.Seen().back().caption, "Data nuovi documenti");
}

TEST(CDlgData, CancelKeepsMembersAndDaysStayBelow100) {
    CDlgData dlg(nullptr);
    dlg.m_nVar = 0;
    dlg.m_nDay = 7;
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        Find<wxRadioButton>(d, 6000)->SetValue(true);
        Find<wxSpinCtrl>(d, 6001)->SetValue(30);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    // The controls were changed before the cancel, yet neither member takes the new values.
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_nVar, 0);
    EXPECT_EQ(dlg.m_nDay, 7);

    // The control is built for 0 to 100; the run allows 0 to 99 only.
    answers.Push([](wxDialog* d) {
        Find<wxSpinCtrl>(d, 6001)->SetValue(100);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    // A spin value of 100 is stored as 99.
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nDay, 99);
}

TEST(CDlgAvviso, IntervalRoundTripsAndCancelKeepsIt) {
    CDlgAvviso dlg(nullptr);
    EXPECT_EQ(dlg.m_nDays, 0);
    dlg.m_nDays = 30;
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        EXPECT_EQ(Find<wxSpinCtrl>(d, 5999)->GetValue(), 30);
        Find<wxSpinCtrl>(d, 5999)->SetValue(0);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    // An interval of 0 is accepted and stored as 0.
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nDays, 0);
    EXPECT_EQ(answers.Seen().back().caption, "Avviso copia di sicurezza");

    answers.Push([](wxDialog* d) {
        Find<wxSpinCtrl>(d, 5999)->SetValue(45);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_nDays, 0);

    answers.Push([](wxDialog* d) {
        Find<wxSpinCtrl>(d, 5999)->SetValue(250);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    // 250 is beyond what the control is set to show, and it is stored as 99, the same upper bound
    // as in CDlgData.
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nDays, 99);
}

// Presses "Conferma" in the running dialog d; the message box that this brings is answered with
// OK and then "Annulla" closes d.
kobtest::ModalAnswers::Answer OkThenCancel(wxDialog*& running) {
    // running is captured by reference because it is still nullptr when the answer is built. The
    // first answer fills it in before this one runs. wxID_OK answers the message box, and the
    // queued 5101 then closes the dialog that stayed open.
    return [&running](wxDialog*) {
        kobtest::PressLater(running, 5101);
        return wxID_OK;
    };
}

TEST(CDlgConfigPrn, SizesRoundTripThroughTheFields) {
    CDlgConfigPrn dlg(nullptr);
    EXPECT_EQ(dlg.m_nP4X, 0);
    EXPECT_EQ(dlg.m_nP5Y, 0);
    dlg.m_nP4X = 2100;
    dlg.m_nP4Y = 2970;
    dlg.m_nP5X = 1480;
    dlg.m_nP5Y = 2100;
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        EXPECT_EQ(Find<CNumberCtrl>(d, 5999)->GetValue(), "2100");
        EXPECT_EQ(Find<CNumberCtrl>(d, 6000)->GetValue(), "2970");
        EXPECT_EQ(Find<CNumberCtrl>(d, 6001)->GetValue(), "1480");
        EXPECT_EQ(Find<CNumberCtrl>(d, 6002)->GetValue(), "2100");
        // ChangeValue sets the text without sending a text event. The value is read only when the
        // dialog is confirmed.
        Find<CNumberCtrl>(d, 5999)->ChangeValue("2000");
        Find<CNumberCtrl>(d, 6002)->ChangeValue("2101");
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.m_nP4X, 2000);
    EXPECT_EQ(dlg.m_nP4Y, 2970);
    EXPECT_EQ(dlg.m_nP5X, 1480);
    EXPECT_EQ(dlg.m_nP5Y, 2101);
    // Only one window was seen, the dialog itself, so valid sizes bring up no message box.
    EXPECT_EQ(answers.Seen().size(), 1u) << "no message on valid sizes";
    EXPECT_EQ(answers.Seen()[0].caption, "Risoluzione di stampa");

    answers.Push([](wxDialog* d) {
        Find<CNumberCtrl>(d, 6000)->ChangeValue("3000");
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_nP4Y, 2970);
}

// A page of size 0 (an empty field) cannot be stored: the dialog says so and stays open.
TEST(CDlgConfigPrn, SizeOfZeroIsRefused) {
    // Each of the four fields is refused in turn. Field 6001 gets "0" and the others get an empty
    // text, so both forms of zero are covered.
    for (int emptied : {5999, 6000, 6001, 6002}) {
        SCOPED_TRACE(emptied);
        CDlgConfigPrn dlg(nullptr);
        dlg.m_nP4X = 2100;
        dlg.m_nP4Y = 2970;
        dlg.m_nP5X = 1480;
        dlg.m_nP5Y = 2100;
        kobtest::ModalAnswers answers;
        wxDialog* running = nullptr;
        answers.Push([&](wxDialog* d) {
            running = d;
            // 5999 is changed first, so a stored confirmation would show in m_nP4X. When 5999 is
            // the emptied field, the next line overwrites the change.
            Find<CNumberCtrl>(d, 5999)->ChangeValue("1234");
            Find<CNumberCtrl>(d, emptied)->ChangeValue(emptied == 6001 ? "0" : "");
            kobtest::PressLater(d, 5100);
            return wxID_NONE;
        });
        answers.Push(OkThenCancel(running));
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
        // ASSERT, because Seen()[1] must not be read if no message box came up.
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
        EXPECT_EQ(answers.Seen()[1].message,
                  "Le dimensioni del foglio devono essere maggiori di zero!");
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
        EXPECT_EQ(dlg.m_nP4X, 2100) << "a refused confirmation changes no member";
        EXPECT_EQ(dlg.m_nP5X, 1480);
    }
}

// Fills a CDlgDefinizioni from list, checks the lines it shows, optionally edits them and
// confirms; returns the list handed back.
wxString RunDefinizioni(const wxString& list, const std::vector<wxString>& expectedLines,
                        const std::function<void(OVGrid*)>& edit = nullptr) {
    // 300 is the column width the grid is built with when no width is stored.
    CDlgDefinizioni dlg(nullptr, "Definizioni clienti", "Definizioni", 300);
    dlg.m_strList = list;
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        auto* grid = Find<OVGrid>(d, 5999);
        std::vector<wxString> lines;
        // GetLine is the number of grid lines, and column 0 holds the items.
        for (int i = 0; i < grid->GetLine(); ++i) lines.push_back(grid->GetValue(0, i));
        EXPECT_EQ(lines, expectedLines) << list;
        if (edit) edit(grid);
        kobtest::PressLater(d, 5100);
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5100);
    return dlg.m_strList;
}

TEST(CDlgDefinizioni, ListRoundTripsThroughTheGridDroppingEmptyLines) {
    // Text after the last "|" is not shown. An empty list still shows one empty line. On
    // confirmation, empty lines are dropped and every item that is kept ends with "|". Blanks
    // inside items stay as typed.
    EXPECT_EQ(RunDefinizioni("", {""}), "");
    EXPECT_EQ(RunDefinizioni("a", {""}), "");
    EXPECT_EQ(RunDefinizioni("a||b|", {"a", "", "b"}), "a|b|");
    EXPECT_EQ(RunDefinizioni(" Signor | Signora|Ditta", {" Signor ", " Signora", "Ditta"}),
              " Signor | Signora|Ditta|");
    EXPECT_EQ(RunDefinizioni(wxString::FromUTF8("Società|"), {wxString::FromUTF8("Società")}),
              wxString::FromUTF8("Società|"));
    // A "|" typed into an item splits it the next time the list is shown.
    wxString typed = RunDefinizioni("a|", {"a"}, [](OVGrid* grid) {
        grid->SetValue(0, 0, "x|y");
        // InsertLine(-1) appends a line and returns its index, which is used to fill it.
        int line = grid->InsertLine(-1);
        grid->SetValue(0, line, "z");
    });
    EXPECT_EQ(typed, "x|y|z|");
    EXPECT_EQ(RunDefinizioni(typed, {"x", "y", "z"}), "x|y|z|");
}

TEST(CDlgDefinizioni, CancelKeepsTheListAndColumnWidthComesFromTheSettings) {
    // Clears the stored settings, so the widths come from the constructor argument.
    kobtest::ResetConfig();
    CDlgDefinizioni narrow(nullptr, "Definizioni testo pagamenti", "Pagamenti", 50);
    auto* grid = Find<OVGrid>(&narrow, 5999);
    EXPECT_EQ(grid->GetColumn(), 1);
    EXPECT_EQ(grid->GetColumnSize(0), 70);  // the width is raised to 100, less 30
    EXPECT_TRUE(grid->GetLineAuto());
    EXPECT_TRUE(grid->GetLineStyle());
    EXPECT_EQ(narrow.GetTitle(), "Definizioni testo pagamenti");

    narrow.m_strList = "uno|due|";
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        Find<OVGrid>(d, 5999)->SetValue(0, 0, "cambiato");
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    // The grid was edited before the cancel, yet m_strList is unchanged.
    EXPECT_EQ(narrow.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(narrow.m_strList, "uno|due|");

    // A width stored under "/Pagamenti/Column_0" takes the place of the width given to the
    // constructor, so 500 is ignored and 222 is used.
    kobtest::Config()->Write("/Pagamenti/Column_0", 222L);
    CDlgDefinizioni stored(nullptr, "Definizioni testo pagamenti", "Pagamenti", 500);
    EXPECT_EQ(Find<OVGrid>(&stored, 5999)->GetColumnSize(0), 222);
    // Clears the width written above, so later tests start without it.
    kobtest::ResetConfig();
}

}  // namespace
