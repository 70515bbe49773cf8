// The customer dialog, its margin groups and locality list, and the main window's customer
// commands, on the test display against a real server. Dialogs run their real modal loops; the
// steps inside them and every message box are answered through the modal hook.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "clicommands.h"
#include "clientifixture.h"
#include "customers.h"
#include "dbtext.h"
#include "dialogsteps.h"
#include "dlgcli.h"
#include "dlgcligrp.h"
#include "fogpanel.h"
#include "kobpanel.h"
#include "msgbox.h"
#include "numberctrl.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"

using kobtest::Db;
using kobtest::Exec;
using kobtest::Press;
using kobtest::Scalar;
using kobtest::Step;
using kobtest::Steps;

namespace {

// Converts a UTF-8 literal with wxString::FromUTF8, so accented text such as "Zürich" or "é" in
// the expected messages compares equal to what the dialogs hold, whatever narrow-string conversion
// the build uses.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// Looks up a child window by id and downcasts it to the control type the test expects. A window
// that is missing or of another type records a non-fatal failure naming the id, and the null
// pointer is still returned.
template <class T>
T* Ctrl(wxWindow* d, int id) {
    T* w = dynamic_cast<T*>(d->FindWindow(id));
    EXPECT_NE(w, nullptr) << "window " << id;
    return w;
}

// Any wxTextEntry works here: text controls, combo boxes and search controls alike. ChangeValue
// sets the text without sending a text-changed event, so this models a value already in the field
// rather than a keystroke. Compare the postal-code test, which calls SetValue when it wants a
// change the dialog notices.
void Type(wxWindow* d, int id, const char* text) {
    if (auto* t = dynamic_cast<wxTextEntry*>(d->FindWindow(id)))
        t->ChangeValue(U(text));
    else
        ADD_FAILURE() << "no text field " << id;
}

// Chooses the group by name in the margin-group dialog, as the user's pick does.
void PickGroup(wxWindow* d, const char* name) {
    auto* choice = Ctrl<wxChoice>(d, 5999);
    choice->SetSelection(choice->FindString(U(name)));
    wxCommandEvent ev(wxEVT_CHOICE, 5999);
    ev.SetEventObject(choice);
    ev.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(ev);
}

// An answer for "Gruppo margine": group, price reference, margin mode and margin, confirmed.
kobtest::ModalAnswers::Answer GroupAnswer(const char* group, int selcal, int calcolo,
                                          const char* margin) {
    // A null group leaves the choice as the dialog preset it; the modify cases rely on this to
    // keep an existing row's group. A nonzero selcal checks 6001 (otherwise 6000), and a nonzero
    // calcolo checks 6003 (otherwise 6002). The margin text goes into 6004 before 5100 is pressed.
    // wxID_NONE is returned because the pressed button ends the loop.
    return [=](wxDialog* d) {
        if (group) PickGroup(d, group);
        Ctrl<wxRadioButton>(d, selcal ? 6001 : 6000)->SetValue(true);
        Ctrl<wxRadioButton>(d, calcolo ? 6003 : 6002)->SetValue(true);
        Type(d, 6004, margin);
        Steps(d, {Press(d, 5100)});
        return wxID_NONE;
    };
}

// An answer that runs the steps built from the dialog inside its modal loop.
kobtest::ModalAnswers::Answer RunSteps(std::function<std::vector<Step>(wxDialog*)> steps) {
    // The step list is built from the live dialog pointer inside the modal loop, because Press
    // needs the dialog that only exists once ShowModal has started.
    return [steps](wxDialog* d) {
        Steps(d, steps(d));
        return wxID_NONE;
    };
}

// Each test starts with no customers and no customer groups, four product groups (1 Viti, 2 dadi,
// 3 Colle, 4 Bulloni), reset settings, and a shown frame holding a KobPanel editor for the
// commands to work on.
class Customers : public ::testing::Test {
protected:
    // Schema and postal-code table are made once per suite. Tests that delete CAP_FILE rows insert
    // them again themselves, because SetUp does not rebuild that table.
    static void SetUpTestSuite() {
        kobtest::CreateSchema(Db().Handle());
        kobtest::CreateCapFile(Db().Handle());
    }
    void SetUp() override {
        m_pSQL = Db().Handle();
        Exec(m_pSQL, "delete from Clienti");
        Exec(m_pSQL, "delete from CliGrp");
        Exec(m_pSQL, "delete from Gruppi");
        // 'dadi' is lower case on purpose for the sorting checks. The grid is expected to show
        // "Colle", "dadi", "Viti". A plain byte order would instead put "dadi" last, after "Viti".
        Exec(m_pSQL,
             "insert into Gruppi (RIF,CATEGORIA) values (1,'Viti'),(2,'dadi'),(3,'Colle'),"
             "(4,'Bulloni') on conflict do nothing");
        // Settings written by a test (CL_DEF, MG_CAL, MG_MAR, grid column widths) are cleared here
        // so they cannot change the defaults a later test checks.
        kobtest::ResetConfig();
        frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(900, 600));
        // The editor is the document page that the customer commands are handed. Tests read and
        // preset its m_Data and m_bModified directly.
        editor = new KobPanel(frame, 1);
        frame->Show();
    }
    void TearDown() override {
        // Destroy on a top-level window only schedules its deletion. The yield gives the event
        // loop the chance to carry it out before the next test builds its own frame.
        frame->Destroy();
        kobtest::Yield();
        // The handle is dropped here, not closed. The one test that points m_pSQL at a connection
        // of its own closes that connection itself before it ends.
        m_pSQL = nullptr;
    }

    // Inserts through ClienteInserisci a customer with fixed postal code 6900 Lugano, country 3
    // and a fixed IBAN. Later checks such as "6900 Lugano", NAZIONE 3 and PAGCNT equal to that
    // IBAN come from these values. Any key that is not positive fails the test but is still
    // returned.
    long Add(const char* name, const char* niva = "", int pagmod = 0) {
        ClienteData c;
        c.CLIENTE = U(name);
        c.NIVA = niva;
        c.CAP = "6900";
        c.LOCALITA = "Lugano";
        c.PAGMOD = pagmod;
        c.NAZIONE = 3;
        c.IBAN = "CH9300762011623852957";
        long key = ClienteInserisci(c);
        EXPECT_GT(key, 0);
        return key;
    }
    // The count comes back as the scalar's text, so callers compare against strings such as "0" or
    // "2".
    std::string Count(const char* table) {
        return Scalar(m_pSQL, std::string("select count(*) from ") + table);
    }

    wxFrame* frame = nullptr;
    KobPanel* editor = nullptr;
};

// --- the dialog on its own -----------------------------------------------------------------------

TEST_F(Customers, NewCustomerDialogOpensWithItsDefaults) {
    // The answer checks the initial state of the new-customer dialog, including a country list of
    // seven entries with "Svizzera" first and selected. It then ends the dialog with 5101, so
    // ShowModal has to return exactly that code.
    kobtest::ModalAnswers answers;
    CDlgCli dlg(nullptr);
    wxString checked;
    answers.Push([&](wxDialog* d) {
        EXPECT_TRUE(Ctrl<wxRadioButton>(d, 6017)->GetValue());
        EXPECT_EQ(Ctrl<wxBitmapComboBox>(d, 6005)->GetSelection(), 0);
        EXPECT_EQ(Ctrl<wxBitmapComboBox>(d, 6005)->GetString(0), "Svizzera");
        EXPECT_EQ(Ctrl<wxBitmapComboBox>(d, 6005)->GetCount(), 7u);
        EXPECT_EQ(Ctrl<wxChoice>(d, 6009)->GetStringSelection(), "1");
        EXPECT_EQ(Ctrl<wxChoice>(d, 6010)->GetStringSelection(), "Cliente");
        EXPECT_FALSE(Ctrl<wxCheckBox>(d, 6026)->GetValue());
        // Controls 6027 to 6030 start disabled while checkbox 6026 is unchecked. The step below
        // checks that ticking 6026 enables 6028.
        for (int id : {6027, 6028, 6029, 6030}) EXPECT_FALSE(d->FindWindow(id)->IsEnabled()) << id;
        EXPECT_EQ(Ctrl<wxSpinCtrl>(d, 6027)->GetValue(), 0);
        EXPECT_EQ(Ctrl<wxSpinCtrl>(d, 6028)->GetValue(), 1);
        OVGrid* grid = Ctrl<OVGrid>(d, 6011);
        EXPECT_EQ(grid->GetLine(), 0);
        EXPECT_EQ(grid->GetColumn(), 4);
        EXPECT_EQ(grid->GetColumnSize(0), 150);
        EXPECT_EQ(grid->GetColumnSize(3), 80);
        // SetValue on a checkbox sends no wxEVT_CHECKBOX, so the event is processed by hand with
        // SetInt(1). Without it the handler would never run, and 6028 would stay disabled.
        Steps(d, {[d] {
                      Ctrl<wxCheckBox>(d, 6026)->SetValue(true);
                      wxCommandEvent ev(wxEVT_CHECKBOX, 6026);
                      ev.SetInt(1);
                      d->FindWindow(6026)->GetEventHandler()->ProcessEvent(ev);
                      EXPECT_TRUE(d->FindWindow(6028)->IsEnabled());
                  },
                  Press(d, 5101)});
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5101);
    // One seen dialog means no message box appeared. The only modal was the customer dialog
    // itself, under the caption "Dati cliente".
    EXPECT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, "Dati cliente");
}

TEST_F(Customers, ConfirmationHandsBackStorageForms) {
    // "Signor|Signora|" yields two entries: the trailing separator adds no empty third one, as the
    // salutation-list cases also show.
    kobtest::Config()->Write("/Settings/CL_DEF", "Signor|Signora|");
    kobtest::ModalAnswers answers;
    CDlgCli dlg(nullptr);
    EXPECT_EQ(Ctrl<wxComboBox>(&dlg, 5999)->GetCount(), 2u);
    answers.Push([](wxDialog* d) {
        // The 34 typed characters come back as DEF cut to 30. "Egregio signor dottor professo" is
        // 7+1+6+1+6+1+8 = 30 characters.
        Type(d, 5999, "Egregio signor dottor professore X");  // 34 characters
        Type(d, 6000, "L'Abbaye \\ Zürich");
        Type(d, 6006, "che-123.456.789");
        Type(d, 6021, "1-123-1");
        Type(d, 6023, "pofichbexxx");
        Type(d, 6024, "ch93 0076 2011 6238 5295 7");
        Type(d, 6022, "1234567");
        Ctrl<wxRadioButton>(d, 6020)->SetValue(true);
        Ctrl<wxBitmapComboBox>(d, 6005)->SetSelection(5);
        Ctrl<wxChoice>(d, 6010)->SetSelection(1);
        Steps(d, {Press(d, 5100)});
        return wxID_NONE;
    });
    // ASSERT here stops the test if the dialog was not confirmed, because every member checked
    // below is only set on confirmation.
    ASSERT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(answers.Seen().size(), 1u);  // no message
    EXPECT_EQ(dlg.DEF, "Egregio signor dottor professo");
    EXPECT_EQ(dlg.CLIENTE, U("L'Abbaye \\ Zürich"));
    // Confirmation stores compact forms. "che-123.456.789" becomes "CHE123456789", upper-cased
    // with dash and dots dropped. The PVR account "1-123-1" becomes "01" + "000123" + "1" =
    // "010001231": the first part is padded to two digits and the middle to six. BIC and IBAN are
    // upper-cased, and the IBAN loses its spaces.
    EXPECT_EQ(dlg.NIVA, "CHE123456789");
    EXPECT_EQ(dlg.PVRCONTO, "010001231");
    EXPECT_EQ(dlg.BIC, "POFICHBEXXX");
    EXPECT_EQ(dlg.IBAN, "CH9300762011623852957");
    EXPECT_EQ(dlg.PVRINIT, "1234567");
    // These are the storage values the test expects for radio button 6020 (PAGMOD 3), country
    // entry 5 (NAZIONE 5) and choice 6010 at index 1 (CATTIPO 1).
    EXPECT_EQ(dlg.PAGMOD, 3);
    EXPECT_EQ(dlg.NAZIONE, 5);
    EXPECT_EQ(dlg.CATTIPO, 1);
    // The fields keep what was typed.
    EXPECT_EQ(Ctrl<wxTextCtrl>(&dlg, 6023)->GetValue(), "pofichbexxx");

    // Shown again from the members: the grouped display forms.
    CDlgCli again(nullptr);
    // The round trip through GetCliente and SetCliente shows the display side. The compact members
    // are grouped again: "CHE-123.456.789", the IBAN in blocks of four, and the PVR account as
    // "01-123-1".
    again.SetCliente(dlg.GetCliente());
    answers.Push([](wxDialog* d) {
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6006)->GetValue(), "CHE-123.456.789");
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6024)->GetValue(), "CH93 0076 2011 6238 5295 7");
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6021)->GetValue(), "01-123-1");
        EXPECT_TRUE(Ctrl<wxRadioButton>(d, 6020)->GetValue());
        return 5101;
    });
    EXPECT_EQ(again.ShowModal(), 5101);
}

// Accounts an older version stored in another form than the compact one are shown grouped from
// what they read as, not from their stored text; confirmed untouched, they are given back as
// stored.
TEST_F(Customers, AccountsStoredInAnotherFormAreShownGroupedFromWhatTheyRead) {
    // Each stored account has extra or misplaced spaces, a leading space, a no-break space or a
    // tab. The dialog must still read the digits through them.
    ClienteData stored;
    stored.NCLIENTE = 5;
    stored.CLIENTE = "Vecchi Conti SA";
    stored.PVRCONTO = " 1-162-8 ";
    stored.IBAN = "ch93  007 6 20 11 6238 5295 7";
    stored.QRIBAN = U("CH44\u00a03199\t9123 0008 8901 2");
    kobtest::ModalAnswers answers;
    CDlgCli dlg(nullptr);
    dlg.SetCliente(stored);
    answers.Push([](wxDialog* d) {
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6021)->GetValue(), "01-162-8");
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6024)->GetValue(), "CH93 0076 2011 6238 5295 7");
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6025)->GetValue(), "CH44 3199 9123 0008 8901 2");
        Steps(d, {Press(d, 5100)});
        return wxID_NONE;
    });
    ASSERT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(answers.Seen().size(), 1u);  // no message
    // Confirmed without an edit, all three accounts return byte for byte as stored. The grouped
    // display text is never written back in their place.
    EXPECT_EQ(dlg.PVRCONTO, stored.PVRCONTO);
    EXPECT_EQ(dlg.IBAN, stored.IBAN);
    EXPECT_EQ(dlg.QRIBAN, stored.QRIBAN);
}

TEST_F(Customers, SalutationListFromTheSetting) {
    // Each case pairs a CL_DEF value with the exact combo list expected. A lone "x" without a
    // separator lists nothing, while "Spett." lists itself, and an empty middle entry in "a||b" is
    // kept.
    const std::vector<std::pair<const char*, std::vector<const char*>>> cases = {
        {"Signor|Signora|", {"Signor", "Signora"}},
        {"x", {}},
        {"", {}},
        {"a||b", {"a", "", "b"}},
        {"Spett.", {"Spett."}},
    };
    for (const auto& c : cases) {
        kobtest::Config()->Write("/Settings/CL_DEF", c.first);
        CDlgCli dlg(nullptr);
        auto* combo = Ctrl<wxComboBox>(&dlg, 5999);
        // ASSERT ends the test on a count mismatch, so the index loop below never reads past the
        // combo's entries.
        ASSERT_EQ(combo->GetCount(), c.second.size()) << c.first;
        for (size_t i = 0; i < c.second.size(); ++i) EXPECT_EQ(combo->GetString(i), c.second[i]);
    }
}

TEST_F(Customers, ChecksRefuseWithTheirMessageAndPage) {
    struct Case {
        std::vector<std::pair<int, const char*>> fields;
        const char* message;  // null: accepted
        // The notebook page (control 6016) the dialog is expected to show after refusing, so the
        // user lands on the offending field's page.
        int page;
    };
    const std::vector<Case> cases = {
        {{{6025, "CH00 3199 9123 0008 8901 2"}, {6024, "CH00"}}, "Numero QR-IBAN errato!", 2},
        {{{6024, "CH93 0076 2011 6238 5295 8"}}, "Numero IBAN errato!", 2},
        {{{6025, "ch44 3199 9123 0008 8901 2"}}, nullptr, 0},
        {{{6006, "CHE123456789IVA"}}, "Il Numero IDI non é corretto!", 0},
        {{{6006, "CHE 123"}}, "Il Numero IDI non é corretto!", 0},
        {{{6021, "01-123-5"}}, "Il numero di conto PVR non é corretto!", 2},
        {{{6021, "abc"}}, "Il numero di conto PVR non é corretto!", 2},
        {{{6022, "12a"}}, "L'identificativo iniziale delle PVR non é corretto!", 2},
        {{{6022, ""}, {6021, ""}, {6006, ""}}, nullptr, 0},
    };
    for (const Case& c : cases) {
        // The first field's typed text labels failures, because one loop runs every case.
        SCOPED_TRACE(c.fields[0].second);
        kobtest::ModalAnswers answers;
        CDlgCli dlg(nullptr);
        int page = -1;
        answers.Push([&](wxDialog* d) {
            for (const auto& f : c.fields) Type(d, f.first, f.second);
            // After 5100 the second step reads the current page. A refusal leaves the dialog modal
            // behind its message, so it is then left with 5101. An accepted case has already ended
            // with 5100, and IsModal keeps the second press from reaching a closed dialog.
            Steps(d, {Press(d, 5100), [&, d] {
                          page = Ctrl<wxNotebook>(d, 6016)->GetSelection();
                          if (d->IsModal()) Press(d, 5101)();
                      }});
            return wxID_NONE;
        });
        // Answers are used in order: first the customer dialog, then the warning box. The box's
        // answer is queued only when a refusal is expected, so accepted cases leave nothing
        // pending.
        if (c.message) answers.PushResult(wxID_OK);
        int result = dlg.ShowModal();
        if (!c.message) {
            EXPECT_EQ(result, 5100);
            EXPECT_EQ(answers.Seen().size(), 1u);
            continue;
        }
        // A refused case ends with 5101 from the cleanup press. Seen()[1] is the warning box,
        // captioned with the application name and carrying wxICON_WARNING.
        EXPECT_EQ(result, 5101);
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].message, U(c.message));
        EXPECT_EQ(answers.Seen()[1].caption, "Brenvik");
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_WARNING);
        EXPECT_EQ(page, c.page);
    }
}

// --- locality lookups --------------------------------------------------------------------------

void FocusLeavesCap(wxWindow* d) {
    wxFocusEvent ev(wxEVT_KILL_FOCUS, 6003);
    ev.SetEventObject(d->FindWindow(6003));
    d->FindWindow(6003)->GetEventHandler()->ProcessEvent(ev);
}

TEST_F(Customers, PostalCodeFillsTheLocalityWhenChanged) {
    kobtest::ModalAnswers answers;
    CDlgCli dlg(nullptr);
    // The stored code and locality preset the dialog. The first lookup must see this code as
    // unchanged and keep "Muralto".
    dlg.CAP = "6600";
    dlg.LOCALITA = "Muralto";
    std::vector<wxString> seen;
    answers.Push([&](wxDialog* d) {
        auto* cap = Ctrl<wxTextCtrl>(d, 6003);
        auto* loc = Ctrl<wxSearchCtrl>(d, 6004);
        auto look = [&](const char* typed) {
            // SetValue, unlike Type's ChangeValue, sends a text-changed event, and that event is
            // what marks the code as typed and due for a lookup.
            if (typed) cap->SetValue(typed);  // a typed change
            FocusLeavesCap(d);
            seen.push_back(loc->GetValue());
        };
        look(nullptr);  // the stored code counts as unchanged: no lookup
        look("6900");   // shared by two localities: the first row
        // A locality edited by hand after a lookup must survive a focus change that comes with no
        // new code.
        loc->ChangeValue("Altro");
        look(nullptr);  // no change since the last lookup
        look("0000");   // unknown: unchanged
        look("8001");
        return 5101;
    });
    dlg.ShowModal();
    // Trace of the expected lookups. "6600" is unchanged, so "Muralto" stays. "6900" has two rows
    // and gives the first, "Lugano". Without a change, the hand-typed "Altro" stays. "0000" is
    // unknown, so "Altro" stays again. "8001" gives "Zürich".
    std::vector<wxString> expected = {"Muralto", "Lugano", "Altro", "Altro", U("Zürich")};
    EXPECT_EQ(seen, expected);
}

// Answers the customer dialog: its locality search (the picker is answered next), then the
// postal code, the locality and CAPMOD as they are afterwards, then "Esci".
kobtest::ModalAnswers::Answer SearchLocality(wxString* cap, wxString* loc, bool* capmod = nullptr) {
    // The search event on 6004 opens the locality picker, whose modal is served by the next queued
    // answer. Only after it closes does the second step read CAPMOD, the code and the locality.
    return [cap, loc, capmod](wxDialog* d) {
        Steps(d, {[d] {
                      wxCommandEvent ev(wxEVT_SEARCH, 6004);
                      d->FindWindow(6004)->GetEventHandler()->ProcessEvent(ev);
                  },
                  [cap, loc, capmod, d] {
                      if (capmod) *capmod = static_cast<CDlgCli*>(d)->CAPMOD;
                      *cap = Ctrl<wxTextCtrl>(d, 6003)->GetValue();
                      *loc = Ctrl<wxSearchCtrl>(d, 6004)->GetValue();
                  },
                  Press(d, 5101)});
        return wxID_NONE;
    };
}

TEST_F(Customers, LocalityListPicksCodeAndLocality) {
    kobtest::ModalAnswers answers;
    CDlgCli dlg(nullptr);
    dlg.CAP = "1000";
    // "mu" has three matches, listed sorted with nothing selected. The first 5100 press with no
    // selection neither closes the picker nor raises a message box: only two modals are seen.
    // After index 1 is selected, the second press takes "6838 Muggio".
    dlg.LOCALITA = "mu";
    wxArrayString listed;
    bool capmod = false;
    wxString cap, loc;
    answers.Push(SearchLocality(&cap, &loc, &capmod));
    answers.Push([&](wxDialog* d) {
        auto* list = Ctrl<wxListBox>(d, 5999);
        listed = list->GetStrings();
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
        Steps(d, {Press(d, 5100), [list] { list->SetSelection(1); }, Press(d, 5100)});
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5101);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], "Mugena");
    EXPECT_EQ(listed[1], "Muggio");
    EXPECT_EQ(listed[2], "Muralto");
    EXPECT_EQ(cap, "6838");
    EXPECT_EQ(loc, "Muggio");
    // A code and locality taken from the picker count as looked up, so CAPMOD stays false and a
    // later focus change will not overwrite them.
    EXPECT_FALSE(capmod);  // the code and locality chosen count as looked up
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].caption, U("Lista località"));
}

TEST_F(Customers, ALocalityThatCannotBeReadAgainKeepsWhatWasTyped) {
    // The Muggio row is saved as a ready VALUES list, with quote_literal on the text columns, so
    // it can be inserted again exactly after the test deletes it.
    const std::string row =
        Scalar(m_pSQL,
               "select RIF||','||quote_literal(CAP)||','||quote_literal(LOCALITA) from CAP_FILE "
               "where LOCALITA='Muggio'");
    kobtest::ModalAnswers answers;
    CDlgCli dlg(nullptr);
    dlg.CAP = "1000";
    dlg.LOCALITA = "mu";
    wxString cap, loc;
    answers.Push(SearchLocality(&cap, &loc));
    answers.Push([&](wxDialog* d) {
        auto* list = Ctrl<wxListBox>(d, 5999);
        // The row is selected in the list and then deleted before the confirm press. The customer
        // dialog must keep the "1000" and "mu" it started with rather than take empty values.
        Steps(d, {[list] { list->SetSelection(1); },  // Muggio, then gone before "Conferma"
                  [this] { Exec(m_pSQL, "delete from CAP_FILE where LOCALITA='Muggio'"); },
                  Press(d, 5100)});
        return wxID_NONE;
    });
    EXPECT_EQ(dlg.ShowModal(), 5101);
    Exec(m_pSQL, "insert into CAP_FILE (RIF,CAP,LOCALITA) values (" + row + ")");
    EXPECT_EQ(cap, "1000");
    EXPECT_EQ(loc, "mu");

    // The picker alone says whether the row was read again.
    for (bool gone : {true, false}) {
        SCOPED_TRACE(gone);
        CDlgCliLoc picker(nullptr);
        picker.LOCALITA = "mugg";
        answers.Push([&, gone](wxDialog* d) {
            auto* list = Ctrl<wxListBox>(d, 5999);
            Steps(d, {[list] { list->SetSelection(0); },
                      [this, gone] {
                          if (gone) Exec(m_pSQL, "delete from CAP_FILE where LOCALITA='Muggio'");
                      },
                      Press(d, 5100)});
            return wxID_NONE;
        });
        EXPECT_EQ(picker.ShowModal(), 5100);
        if (gone) Exec(m_pSQL, "insert into CAP_FILE (RIF,CAP,LOCALITA) values (" + row + ")");
        EXPECT_EQ(picker.Found(), !gone);
        EXPECT_EQ(picker.CAP, gone ? "" : "6838");
    }
}

TEST_F(Customers, LocalityListCancelledOrEmptyChangesNothing) {
    CDlgCliLoc loc(nullptr);
    loc.LOCALITA = "";
    kobtest::ModalAnswers answers;
    size_t all = 0;
    answers.Push([&](wxDialog* d) {
        // Returning 5101 from the answer ends the picker at once with that code, after the count
        // of listed rows has been taken.
        all = Ctrl<wxListBox>(d, 5999)->GetCount();
        return 5101;
    });
    EXPECT_EQ(loc.ShowModal(), 5101);
    // An empty search text lists every row of the test table, 23 here. A cancelled picker leaves
    // both CAP and LOCALITA as they were.
    EXPECT_EQ(all, 23u);  // an empty text lists the whole table
    EXPECT_EQ(loc.CAP, "");
    EXPECT_EQ(loc.LOCALITA, "");

    CDlgCliLoc abbaye(nullptr);
    // The apostrophe in "l'ab" must be matched as text; exactly one row is expected.
    abbaye.LOCALITA = "l'ab";
    answers.Push([&](wxDialog* d) {
        auto* list = Ctrl<wxListBox>(d, 5999);
        EXPECT_EQ(list->GetCount(), 1u);
        Steps(d, {[list] { list->SetSelection(0); },
                  [d, list] {
                      // The double-click is sent by hand with the selected index. The picker must
                      // accept it like the confirm button, ending with 5100 and taking "1344" and
                      // "L'Abbaye".
                      wxCommandEvent ev(wxEVT_LISTBOX_DCLICK, 5999);
                      ev.SetEventObject(list);
                      ev.SetInt(0);
                      list->GetEventHandler()->ProcessEvent(ev);
                  }});
        return wxID_NONE;
    });
    EXPECT_EQ(abbaye.ShowModal(), 5100);
    EXPECT_EQ(abbaye.CAP, "1344");
    EXPECT_EQ(abbaye.LOCALITA, "L'Abbaye");
}

// --- margin groups in the dialog ---------------------------------------------------------------

std::vector<std::string> GridNames(OVGrid* grid) {
    std::vector<std::string> out;
    // GetLine() serves as the number of grid lines here; column 0 holds the group name of each
    // line.
    for (int i = 0; i < grid->GetLine(); ++i) out.push_back(Utf8(grid->GetValue(0, i)));
    return out;
}

TEST_F(Customers, GroupsOfANewCustomerStayInTheGridSorted) {
    // With MG_CAL and MG_MAR at 1, the next answer expects a new group dialog preset to radio
    // buttons 6001 and 6003, with an empty margin and no group chosen from the four.
    kobtest::Config()->Write("/Settings/MG_CAL", 1L);
    kobtest::Config()->Write("/Settings/MG_MAR", 1L);
    kobtest::ModalAnswers answers;
    CDlgCli dlg(nullptr);
    answers.Push(RunSteps([](wxDialog* d) -> std::vector<Step> {
        // Four presses of 6012 open four group dialogs, answered in order by the four group
        // answers pushed below.
        return {Press(d, 6012), Press(d, 6012), Press(d, 6012), Press(d, 6012), Press(d, 5101)};
    }));
    // The settings preset the new group: list price, percent, empty margin.
    answers.Push([](wxDialog* d) {
        EXPECT_TRUE(Ctrl<wxRadioButton>(d, 6001)->GetValue());
        EXPECT_TRUE(Ctrl<wxRadioButton>(d, 6003)->GetValue());
        EXPECT_EQ(Ctrl<CNumberCtrl>(d, 6004)->GetValue(), "");
        EXPECT_EQ(Ctrl<wxChoice>(d, 5999)->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(Ctrl<wxChoice>(d, 5999)->GetCount(), 4u);
        PickGroup(d, "Viti");
        Type(d, 6004, "12.5");
        Steps(d, {Press(d, 5100)});
        return wxID_NONE;
    });
    answers.Push(GroupAnswer("dadi", 0, 0, ""));
    // Viti is already in the grid, so this dialog's confirmation draws an error box, answered by
    // the OK pushed next. The customer dialog goes on to the fourth press.
    answers.Push(GroupAnswer("Viti", 0, 0, "1"));  // listed already: refused
    answers.PushResult(wxID_OK);
    answers.Push(GroupAnswer("Colle", 1, 0, "3.333"));
    EXPECT_EQ(dlg.ShowModal(), 5101);
    // Six modals in order: the customer dialog, the Viti, dadi and duplicate Viti group dialogs,
    // the error box at index 4, and the Colle dialog.
    ASSERT_EQ(answers.Seen().size(), 6u);
    EXPECT_EQ(answers.Seen()[1].caption, "Gruppo margine");
    EXPECT_EQ(answers.Seen()[4].message,
              U("Non é possibile inserire la stessa categoria più volte!"));
    EXPECT_TRUE(answers.Seen()[4].style & wxICON_ERROR);

    OVGrid* grid = dlg.Grid();
    EXPECT_EQ(GridNames(grid), (std::vector<std::string>{"Colle", "dadi", "Viti"}));
    EXPECT_EQ(grid->GetValue(3, 1), "");  // a margin of 0 shows as an empty cell
    EXPECT_EQ(grid->GetValue(3, 0), "3.33");
    // GetGruppi follows the grid's sorted order, so index 2 is Viti. It is group 1, with the
    // settings' preset SELCAL and CALCOLO of 1 and margin 12.5. Index 1 is dadi, group 2, whose
    // empty margin became 0.
    std::vector<CliGruppo> groups = dlg.GetGruppi();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].NGRUPPO, 1);
    EXPECT_EQ(groups[2].SELCAL, 1);
    EXPECT_EQ(groups[2].CALCOLO, 1);
    EXPECT_DOUBLE_EQ(groups[2].MARGINE, 12.5);
    EXPECT_EQ(groups[1].NGRUPPO, 2);
    EXPECT_DOUBLE_EQ(groups[1].MARGINE, 0.0);
    // Without a customer number nothing reaches CliGrp. The groups live only in the dialog until
    // the customer itself is stored.
    EXPECT_EQ(Count("CliGrp"), "0");  // a new customer writes nothing
}

TEST_F(Customers, GroupsOfAStoredCustomerAreWrittenAtOnce) {
    long key = Add("Verdi");
    // A Colle row (group 3) for the stored customer. Its row key comes back through colleRif for
    // the final check.
    CliGruppo colle{0, 3, 0, 0, 0.0, ""};
    long colleRif = 0;
    ASSERT_EQ(CliGruppoInserisci(key, colle, &colleRif), DbWrite::Done);
    // This row names group 999, which is absent from Gruppi. The grid must hide it, but the final
    // count of two rows still includes it.
    Exec(m_pSQL, "insert into CliGrp (NCLIENTE,NGRUPPO,SELCAL,CALCOLO,MARGINE) values (" +
                     std::to_string(key) + ",999,0,0,1)");  // its group is gone
    kobtest::ModalAnswers answers;
    CDlgCli dlg(nullptr);
    dlg.NCLIENTE = key;
    std::vector<std::string> loaded;
    std::string added, changed;
    double modifyMargin = -1;
    answers.Push([&](wxDialog* d) {
        OVGrid* grid = Ctrl<OVGrid>(d, 6011);
        loaded = GridNames(grid);
        Steps(d, {Press(d, 6012),  // adds Viti
                  [&, grid] {
                      added = Scalar(m_pSQL, "select RIF from CliGrp where NGRUPPO=1");
                      EXPECT_EQ(std::to_string(grid->GetLineParam(1)), added);
                      grid->SelectLine(1);
                  },
                  Press(d, 6013),  // Viti: list price, percent, 9
                  [&, grid] {
                      changed = Scalar(m_pSQL,
                                       "select SELCAL||','||CALCOLO||','||MARGINE from "
                                       "CliGrp where RIF=" +
                                           added);
                      grid->SelectLine(0);
                  },
                  Press(d, 6013),  // Colle renamed to Viti: refused
                  Press(d, 6013),  // Colle keeps its group, new values
                  [grid] { grid->SelectLine(1); }, Press(d, 6014),  // No
                  Press(d, 6014),                                   // Yes: Viti removed
                  Press(d, 5101)});
        return wxID_NONE;
    });
    answers.Push(GroupAnswer("Viti", 0, 1, "4"));
    answers.Push(GroupAnswer(nullptr, 1, 1, "9"));
    answers.Push([&](wxDialog* d) {
        modifyMargin = Ctrl<CNumberCtrl>(d, 6004)->GetDouble();
        EXPECT_EQ(Ctrl<wxChoice>(d, 5999)->GetStringSelection(), "Colle");
        PickGroup(d, "Viti");
        Steps(d, {Press(d, 5100)});
        return wxID_NONE;
    });
    answers.PushResult(wxID_OK);  // the same group twice
    answers.Push(GroupAnswer(nullptr, 1, 0, "2"));
    answers.PushResult(wxID_NO);
    answers.PushResult(wxID_YES);

    EXPECT_EQ(dlg.ShowModal(), 5101);
    // Only Colle is loaded; the group-999 row is not shown.
    EXPECT_EQ(loaded, std::vector<std::string>{"Colle"});  // the row without group is hidden
    EXPECT_EQ(changed, "1,1,9");  // the line added in this run changes its own new row
    // The modify dialog was preloaded with Colle's stored margin of 0.0.
    EXPECT_DOUBLE_EQ(modifyMargin, 0.0);
    // Eight modals: the customer dialog, add Viti, modify Viti, modify Colle to Viti, the
    // duplicate box, modify Colle, then the No and Yes questions at 6 and 7.
    ASSERT_EQ(answers.Seen().size(), 8u);
    EXPECT_EQ(answers.Seen()[6].message,
              U("Siete sicuri di voler cancellare questo gruppo di sconto?"));
    // Cancelling the customer dialog keeps every change: Colle changed, Viti added and removed.
    EXPECT_EQ(Count("CliGrp"), "2");
    EXPECT_EQ(Scalar(m_pSQL, "select SELCAL||','||CALCOLO||','||MARGINE from CliGrp where RIF=" +
                                 std::to_string(colleRif)),
              "1,0,2");
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from CliGrp where RIF=" + added), "0");
    EXPECT_EQ(GridNames(dlg.Grid()), std::vector<std::string>{"Colle"});
}

TEST_F(Customers, GroupsOfACustomerDeletedElsewhereAreNotWritten) {
    long key = Add("Verdi");
    CliGruppo colle{0, 3, 0, 0, 1.0, ""};
    long colleRif = 0;
    ASSERT_EQ(CliGruppoInserisci(key, colle, &colleRif), DbWrite::Done);
    kobtest::ModalAnswers answers;
    CDlgCli dlg(nullptr);
    dlg.NCLIENTE = key;
    std::vector<std::string> afterAdd, afterChange, afterDelete;
    answers.Push([&](wxDialog* d) {
        OVGrid* grid = Ctrl<OVGrid>(d, 6011);
        // Another workstation deletes the customer, with its groups, while the dialog is open.
        void* other = Db().Connect();
        EXPECT_EQ(ClienteElimina(key, other), CliElimina::Ok);
        CSqlVox::Close(other);
        // Add, modify of Colle, and delete are tried in turn. The grid names are read after each
        // one to prove that no failed write changed the grid.
        Steps(d, {Press(d, 6012), [&, grid] { afterAdd = GridNames(grid); },
                  [grid] { grid->SelectLine(0); }, Press(d, 6013),
                  [&, grid] { afterChange = GridNames(grid); }, Press(d, 6014),
                  [&, grid] { afterDelete = GridNames(grid); }, Press(d, 5101)});
        return wxID_NONE;
    });
    answers.Push(GroupAnswer("Viti", 0, 1, "4"));
    answers.PushResult(wxID_OK);  // error
    answers.Push(GroupAnswer(nullptr, 1, 1, "9"));
    answers.PushResult(wxID_OK);  // error
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_OK);  // error
    EXPECT_EQ(dlg.ShowModal(), 5101);

    const std::vector<std::string> shown{"Colle"};
    EXPECT_EQ(afterAdd, shown);
    EXPECT_EQ(afterChange, shown);
    EXPECT_EQ(afterDelete, shown);
    ASSERT_EQ(answers.Seen().size(), 7u);
    // Seven modals: the customer dialog, the add dialog, an error, the modify dialog, an error,
    // the delete question, and an error. Indices 2, 4 and 6 are the three KOB_ROW_GONE errors.
    for (size_t i : {2u, 4u, 6u}) {
        EXPECT_EQ(answers.Seen()[i].message, KOB_ROW_GONE) << i;
        EXPECT_TRUE(answers.Seen()[i].style & wxICON_ERROR) << i;
    }
    // Nothing was written: the customer's groups went with it, and the Viti add did not land.
    EXPECT_EQ(Count("CliGrp"), "0");
    EXPECT_EQ(GridNames(dlg.Grid()), shown);
}

TEST_F(Customers, GroupDialogRefusesWithoutGroup) {
    kobtest::ModalAnswers answers;
    CDlgCliGrp dlg(nullptr);
    // Group 999 does not exist, so the choice starts with no valid selection. The first
    // confirmation must be refused until Bulloni (group 4) is picked.
    dlg.NGRUPPO = 999;  // deleted meanwhile
    answers.Push(RunSteps([](wxDialog* d) -> std::vector<Step> {
        return {Press(d, 5100), [d] { PickGroup(d, "Bulloni"); }, Press(d, 5100)};
    }));
    answers.PushResult(wxID_OK);
    EXPECT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(dlg.NGRUPPO, 4);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, "Si deve imperativamente sciegliere un gruppo!");
}

TEST_F(Customers, GridColumnWidthsAreKept) {
    {
        kobtest::ModalAnswers answers;
        CDlgCli dlg(nullptr);
        // A queued result closes the dialog at once. The grid is resized afterwards, while the
        // dialog object still exists.
        answers.PushResult(5101);
        dlg.ShowModal();
        dlg.Grid()->SetColumnSize(0, 200);
    }
    // The widths are read after the dialog has gone out of scope. They are saved per column under
    // /DlgCliGrp: 200 for the resized column 0, and 40 for the untouched column 1.
    EXPECT_EQ(kobtest::Config()->ReadLong("/DlgCliGrp/Column_0", 0), 200);
    EXPECT_EQ(kobtest::Config()->ReadLong("/DlgCliGrp/Column_1", 0), 40);
}

// --- the commands ------------------------------------------------------------------------------

// Fills "Dati cliente" for a new customer with two margin groups, one of margin 0.
void NewCustomerAnswers(kobtest::ModalAnswers& answers, const char* name, const char* niva) {
    answers.Push([=](wxDialog* d) {
        Type(d, 5999, "Spettabile");
        Type(d, 6000, name);
        Type(d, 6001, "c/o Ünïcödé");
        Type(d, 6002, "Rue de l'Église 3");
        Type(d, 6003, "1344");
        Type(d, 6004, "L'Abbaye");
        Type(d, 6006, niva);
        Ctrl<wxChoice>(d, 6009)->SetSelection(2);
        Ctrl<wxBitmapComboBox>(d, 6005)->SetSelection(2);
        Steps(d, {Press(d, 6012), Press(d, 6012), Press(d, 5100)});
        return wxID_NONE;
    });
    answers.Push(GroupAnswer("Viti", 1, 1, "12.5"));
    answers.Push(GroupAnswer("dadi", 0, 0, ""));
}

TEST_F(Customers, NewCustomerIsStoredWithItsGroupsAndPutIntoTheDocument) {
    kobtest::ModalAnswers answers;
    NewCustomerAnswers(answers, "L'Abbaye \\ Zürich SA", "che-123.456.789");
    kobcli::NuovoCliente(frame, editor);
    // Three modals: the customer dialog and the two group dialogs. No message box appeared, and
    // nothing queued is left over.
    EXPECT_EQ(answers.Seen().size(), 3u);  // the three dialogs, no message
    EXPECT_EQ(answers.Pending(), 0u);

    long key = std::stol(Scalar(m_pSQL, "select max(NCLIENTE) from Clienti"));
    ClienteData stored;
    ASSERT_EQ(ClienteLeggi(key, stored), CliEsito::Ok);
    EXPECT_EQ(stored.CLIENTE, U("L'Abbaye \\ Zürich SA"));
    EXPECT_EQ(stored.DEDICA, U("c/o Ünïcödé"));
    EXPECT_EQ(stored.VIA, U("Rue de l'Église 3"));
    EXPECT_EQ(stored.NIVA, "CHE123456789");
    EXPECT_EQ(stored.CATSCONTO, 2);
    EXPECT_EQ(stored.NAZIONE, 2);
    EXPECT_EQ(stored.INFPER, 1);
    // Groups are aggregated in NGRUPPO order as "group:selcal:calcolo:margin". dadi's empty margin
    // is stored as 0, giving "1:1:1:12.5 2:0:0:0".
    EXPECT_EQ(Scalar(m_pSQL,
                     "select string_agg(NGRUPPO||':'||SELCAL||':'||CALCOLO||':'||MARGINE,"
                     "' ' order by NGRUPPO) from CliGrp where NCLIENTE=" +
                         std::to_string(key)),
              "1:1:1:12.5 2:0:0:0");

    const KobPanelData& doc = editor->m_Data;
    EXPECT_EQ(doc.NCLIENTE, key);
    EXPECT_EQ(doc.CLIENTE, U("L'Abbaye \\ Zürich SA"));
    // The document's locality joins code and place with one space: "1344" and "L'Abbaye" give
    // "1344 L'Abbaye".
    EXPECT_EQ(doc.LOCALITA, U("1344 L'Abbaye"));
    EXPECT_EQ(doc.NIVA, "CHE123456789");
    EXPECT_EQ(doc.CATEGORIA, 2);
    EXPECT_EQ(doc.NAZIONE, 2);
    EXPECT_TRUE(editor->m_bModified);
}

TEST_F(Customers, NewCustomerIsRefusedWithoutNameOrAsDuplicate) {
    Add("Rossi SA", "CHE111222333");
    struct Case {
        const char* name;
        const char* niva;
        const char* message;
    };
    // The third case matches the existing customer by business number alone. The grouped
    // "CHE-111.222.333" must compare equal to the stored compact "CHE111222333".
    const std::vector<Case> cases = {
        {"", "", "Il campo cliente non può essere vuoto!"},
        {"Rossi SA", "", "Questo cliente esiste giá!"},
        {"Altro", "CHE-111.222.333", "Questo cliente esiste giá!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kobtest::ModalAnswers answers;
        NewCustomerAnswers(answers, c.name, c.niva);
        answers.PushResult(wxID_OK);
        kobcli::NuovoCliente(frame, editor);
        // Four modals: the customer dialog, two group dialogs, and the error box at index 3.
        // Neither the customer nor its groups are written, and the document stays unmodified.
        ASSERT_EQ(answers.Seen().size(), 4u);
        EXPECT_EQ(answers.Seen()[3].message, U(c.message));
        EXPECT_TRUE(answers.Seen()[3].style & wxICON_ERROR);
        EXPECT_EQ(Count("Clienti"), "1");
        EXPECT_EQ(Count("CliGrp"), "0");
        EXPECT_FALSE(editor->m_bModified);
    }
    // Letter case makes another name.
    kobtest::ModalAnswers answers;
    // "rossi sa" differs from "Rossi SA" only in letter case, and is stored as a second customer.
    NewCustomerAnswers(answers, "rossi sa", "");
    kobcli::NuovoCliente(frame, editor);
    EXPECT_EQ(Count("Clienti"), "2");
}

TEST_F(Customers, SearchCopiesTheChosenCustomer) {
    long key = Add("Bianchi", "", 1);
    Add("Rossi");
    editor->m_Data.TMOV = true;
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        // "bia" is typed into the search dialog's field 6003, then 6000 and 6001 are pressed. The
        // checks below expect the result to be Bianchi.
        Type(d, 6003, "bia");
        Steps(d, {Press(d, 6000), Press(d, 6001)});
        return wxID_NONE;
    });
    kobcli::SelezionaCliente(frame, editor);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].caption, "Cerca clienti");
    const KobPanelData& doc = editor->m_Data;
    EXPECT_EQ(doc.NCLIENTE, key);
    EXPECT_EQ(doc.CLIENTE, "Bianchi");
    EXPECT_EQ(doc.LOCALITA, "6900 Lugano");
    EXPECT_EQ(doc.NAZIONE, 3);
    EXPECT_EQ(doc.PAGMOD, 1);
    // The payment account in the document is the customer's IBAN from Add.
    EXPECT_EQ(doc.PAGCNT, "CH9300762011623852957");
    EXPECT_TRUE(editor->m_bModified);

    // Without the editor as current page nothing opens.
    KobPanel* noEditor = nullptr;
    FogPanel* noSheet = nullptr;
    kobcli::SelezionaCliente(frame, noEditor);
    kobcli::NuovoCliente(frame, noEditor);
    kobcli::ModificaCliente(frame, noEditor);
    kobcli::CancellaCliente(frame, noEditor);
    kobcli::SelezionaCliente(frame, noSheet);
    kobcli::NuovoCliente(frame, noSheet);
    kobcli::ModificaCliente(frame, noSheet);
    kobcli::CancellaCliente(frame, noSheet);
    EXPECT_EQ(answers.Seen().size(), 1u);
}

TEST_F(Customers, TheSheetTakesOnlyTheAddress) {
    long key = Add("Bianchi", "CHE100000001", 1);
    Add("Rossi", "CHE200000002");
    // A FogPanel sheet page with id 5. From a chosen customer it takes the number, name and
    // locality, and shows the name in label 6002.
    auto* sheet = new FogPanel(frame, 5, wxDefaultPosition, wxDefaultSize, 0);
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        Type(d, 6003, "bia");
        Steps(d, {Press(d, 6000), Press(d, 6001)});
        return wxID_NONE;
    });
    kobcli::SelezionaCliente(frame, sheet);
    EXPECT_EQ(sheet->m_Data.NCLIENTE, key);
    EXPECT_EQ(sheet->m_Data.CLIENTE, "Bianchi");
    EXPECT_EQ(sheet->m_Data.LOCALITA, "6900 Lugano");
    EXPECT_EQ(Ctrl<CTextLabel>(sheet, 6002)->GetLabel(), "Bianchi");
    EXPECT_TRUE(sheet->m_bModified);

    // Modify on the sheet never checks the business number, even another customer's.
    answers.Push([](wxDialog* d) {
        Type(d, 6006, "CHE-200.000.002");
        Type(d, 6002, "Via d'Alt\\ra");
        Steps(d, {Press(d, 5100)});
        return wxID_NONE;
    });
    sheet->m_bModified = false;
    kobcli::ModificaCliente(frame, sheet);
    EXPECT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(sheet->m_Data.VIA, "Via d'Alt\\ra");
    EXPECT_TRUE(sheet->m_bModified);
    ClienteData stored;
    ASSERT_EQ(ClienteLeggi(key, stored), CliEsito::Ok);
    EXPECT_EQ(stored.NIVA, "CHE200000002");

    answers.PushResult(wxID_YES);
    kobcli::CancellaCliente(frame, sheet);
    // Deleting from the sheet clears its customer number, name and label 5999. WriteDocument then
    // returns false, because a sheet without a customer is not saved.
    EXPECT_EQ(sheet->m_Data.NCLIENTE, 0);
    EXPECT_EQ(sheet->m_Data.CLIENTE, "");
    EXPECT_EQ(Ctrl<CTextLabel>(sheet, 5999)->GetLabel(), "");
    EXPECT_FALSE(sheet->WriteDocument());  // no customer, no save
}

TEST_F(Customers, ModifyRewritesTheCustomerAndTheDocument) {
    long key = Add("Bianchi", "CHE100000001");
    Add("Rossi", "CHE200000002");
    editor->m_Data.NCLIENTE = key;
    editor->m_Data.CLIENTE = "Bianchi";
    editor->m_Data.NIVA = "CHE100000001";

    // Every run queues an OK for a possible error box. expectedSeen of 2 means a refusal was shown
    // at index 1. 1 means the dialog was accepted and the queued OK went unused.
    auto modify = [&](const char* name, const char* niva, int expectedSeen) {
        kobtest::ModalAnswers answers;
        answers.Push([=](wxDialog* d) {
            EXPECT_EQ(static_cast<CDlgCli*>(d)->NCLIENTE, key);
            // The stored "CHE100000001" must show in its grouped form "CHE-100.000.001", which is
            // 15 characters.
            EXPECT_EQ(Ctrl<wxTextCtrl>(d, 6006)->GetValue().length(), 15u);  // grouped form
            Type(d, 6000, name);
            Type(d, 6006, niva);
            Type(d, 6002, "Via d'Alt\\ra");
            Steps(d, {Press(d, 5100)});
            return wxID_NONE;
        });
        answers.PushResult(wxID_OK);
        editor->m_bModified = false;
        kobcli::ModificaCliente(frame, editor);
        EXPECT_EQ(static_cast<int>(answers.Seen().size()), expectedSeen) << name;
        return answers.Seen().size() > 1 ? answers.Seen()[1].message : wxString();
    };
    // Another customer's name or number is refused.
    EXPECT_EQ(modify("Rossi", "CHE-100.000.001", 2), U("Questo cliente esiste giá!"));
    EXPECT_EQ(modify("Bianchi", "CHE-200.000.002", 2), U("Questo cliente esiste giá!"));
    // Neither refusal wrote anything: the street typed in both runs is still absent from the
    // stored row.
    EXPECT_EQ(Scalar(m_pSQL, "select VIA from Clienti where NCLIENTE=" + std::to_string(key)), "");
    EXPECT_FALSE(editor->m_bModified);
    // The name stored was changed elsewhere; confirming the document's name is not a clash
    // with the customer itself.
    Exec(m_pSQL, "update Clienti set CLIENTE='Bianchi' where NCLIENTE=" + std::to_string(key));
    editor->m_Data.CLIENTE = "Bianchi vecchio";
    EXPECT_EQ(modify("Bianchi", "CHE-100.000.001", 1), "");
    EXPECT_EQ(modify("Bianchi & Figli", "CHE-300.000.003", 1), "");
    ClienteData stored;
    ASSERT_EQ(ClienteLeggi(key, stored), CliEsito::Ok);
    EXPECT_EQ(stored.CLIENTE, "Bianchi & Figli");
    EXPECT_EQ(stored.VIA, "Via d'Alt\\ra");
    EXPECT_EQ(stored.NIVA, "CHE300000003");
    // Fields the dialog left untouched, such as the IBAN from Add, keep their stored values after
    // the rewrite.
    EXPECT_EQ(stored.IBAN, "CH9300762011623852957");  // untouched fields stay
    EXPECT_EQ(editor->m_Data.CLIENTE, "Bianchi & Figli");
    EXPECT_EQ(editor->m_Data.VIA, "Via d'Alt\\ra");
    EXPECT_EQ(editor->m_Data.NCLIENTE, key);
    EXPECT_TRUE(editor->m_bModified);
    // An empty name is not stored.
    EXPECT_EQ(modify("", "", 2), U("Il campo cliente non può essere vuoto!"));
    ASSERT_EQ(ClienteLeggi(key, stored), CliEsito::Ok);
    EXPECT_EQ(stored.CLIENTE, "Bianchi & Figli");
}

// Another workstation changes the customer while "Modifica cliente" is open here. The fields
// this user left alone keep the other's values; a field both changed to different values is not
// written over: the user is told which, nothing is written and the dialog stays open.
TEST_F(Customers, ModifyKeepsWhatAnotherWorkstationChanged) {
    const long key = Add("Bianchi");
    const std::string where = " where NCLIENTE=" + std::to_string(key);
    // The telephone and street are set before the dialog opens, so the dialog starts from these
    // values. The other side's changes are then compared against them.
    Exec(m_pSQL, "update Clienti set TEL1='091 000 00 00',VIA='Via Vecchia 1'" + where);
    editor->m_Data.NCLIENTE = key;
    editor->m_Data.CLIENTE = "Bianchi";
    // Each change from "another workstation" runs on a fresh connection, which is closed right
    // after its update.
    auto elsewhere = [where](const std::string& set) {
        void* other = Db().Connect();
        Exec(other, "update Clienti set " + set + where);
        CSqlVox::Close(other);
    };
    auto stored = [&](const char* column) {
        return Scalar(m_pSQL, std::string("select ") + column + " from Clienti" + where);
    };
    {
        // The other side changes the telephone, this user the street.
        kobtest::ModalAnswers answers;
        answers.Push([&](wxDialog* d) {
            // The other side changes TEL1 while the dialog is open, and this user changes only
            // VIA. Both changes must end up stored, with no message.
            elsewhere("TEL1='091 111 11 11'");
            Type(d, ID_CLI_VIA, "Via Nuova 2");
            Steps(d, {Press(d, 5100)});
            return wxID_NONE;
        });
        editor->m_bModified = false;
        kobcli::ModificaCliente(frame, editor);
        EXPECT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(stored("TEL1"), "091 111 11 11");
        EXPECT_EQ(stored("VIA"), "Via Nuova 2");
        EXPECT_EQ(editor->m_Data.VIA, "Via Nuova 2");
        EXPECT_TRUE(editor->m_bModified);
    }
    {
        // Both change the street: the dialog stays open after the message, then is cancelled.
        kobtest::ModalAnswers answers;
        bool openAfterMessage = false;
        answers.Push([&](wxDialog* d) {
            // Both sides change VIA to different values. The expected message is KOB_ROW_CHANGED
            // followed by the field's name, "Via.". The dialog must still be modal afterwards, and
            // this user's TEL2 must not be written either.
            elsewhere("VIA='Via Altra 3'");
            Type(d, ID_CLI_VIA, "Via Mia 4");
            Type(d, ID_CLI_TEL2, "079 222 22 22");
            Steps(d, {Press(d, 5100), [&, d] { openAfterMessage = d->IsShown() && d->IsModal(); },
                      Press(d, 5101)});
            return wxID_NONE;
        });
        answers.PushResult(wxID_OK);
        editor->m_bModified = false;
        kobcli::ModificaCliente(frame, editor);
        ASSERT_EQ(answers.Seen().size(), 2u);
        EXPECT_EQ(answers.Seen()[1].message, KOB_ROW_CHANGED + "Via.");
        EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
        EXPECT_TRUE(openAfterMessage);
        EXPECT_EQ(stored("VIA"), "Via Altra 3");
        EXPECT_EQ(stored("TEL2"), "");  // nothing of this user's was written
        // The document keeps the street from the first block, and stays unmodified because nothing
        // was stored.
        EXPECT_EQ(editor->m_Data.VIA, "Via Nuova 2");
        EXPECT_FALSE(editor->m_bModified);
    }
}

// "Conferma" without a change writes nothing, locks nothing, and leaves the open document as it
// is, unmodified.
TEST_F(Customers, ModifyConfirmedWithoutAChangeTouchesNothing) {
    const long key = Add("Bianchi");
    editor->m_Data.NCLIENTE = key;
    editor->m_Data.CLIENTE = "Bianchi";
    editor->m_Data.VIA = "Via del documento";
    editor->m_bModified = false;
    std::vector<std::string> statements;
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        // Every statement sent while the dialog is open is recorded. Any "update" text fails the
        // check, a "select ... for update" lock included.
        CSqlVox::WatchStatements([&](const std::string& sql) { statements.push_back(sql); });
        Steps(d, {Press(d, 5100)});
        return wxID_NONE;
    });
    kobcli::ModificaCliente(frame, editor);
    // Watching is switched off before the checks, so later statements are not recorded into the
    // captured vector.
    CSqlVox::WatchStatements({});
    EXPECT_EQ(answers.Seen().size(), 1u);
    for (const std::string& sql : statements)
        EXPECT_EQ(sql.find("update"), std::string::npos) << sql;  // "for update" included
    EXPECT_EQ(editor->m_Data.VIA, "Via del documento");
    EXPECT_FALSE(editor->m_bModified);
}

// The connection ends while "Modifica cliente" is open: the IBANs the dialog shows are still
// judged right, and what fails is told as the database's failure, never as a wrong number.
TEST_F(Customers, AConnectionLostWhileModifyingIsToldNotCalledAWrongIban) {
    // The fixture handle is pointed at a fresh connection, whose backend is then terminated
    // through the shared handle. Add and the checks below use it, so this test closes it itself.
    m_pSQL = Db().Connect();
    ASSERT_NE(m_pSQL, nullptr);
    const long key = Add("Bianchi");
    Exec(m_pSQL,
         "update Clienti set QRIBAN='CH4431999123000889012' where NCLIENTE=" + std::to_string(key));
    editor->m_Data.NCLIENTE = key;
    editor->m_Data.CLIENTE = "Bianchi";
    editor->m_bModified = false;
    const std::string pid = Scalar(m_pSQL, "select pg_backend_pid()");
    kobtest::ModalAnswers answers;
    bool openAfterConfirm = false;
    answers.Push([&](wxDialog* d) {
        EXPECT_EQ(Ctrl<wxTextCtrl>(d, ID_CLI_QRIBANNR)->GetValue(), "CH44 3199 9123 0008 8901 2");
        // pg_terminate_backend ends the server process behind the connection the test reads as
        // m_pSQL, while the dialog is open.
        EXPECT_TRUE(Exec(Db().Handle(), "select pg_terminate_backend(" + pid + ")"));
        Type(d, ID_CLI_TEL1, "091 123 45 67");
        // If the dialog were still modal after the failed confirmation, this step would end it
        // with 5101 so the test cannot hang. openAfterConfirm records that case so it fails.
        Steps(d, {Press(d, 5100), [&, d] {
                      openAfterConfirm = d->IsShown() && d->IsModal();
                      if (openAfterConfirm) d->EndModal(5101);
                  }});
        return wxID_NONE;
    });
    answers.PushResult(wxID_OK);
    kobcli::ModificaCliente(frame, editor);
    ASSERT_EQ(answers.Seen().size(), 2u);
    const wxString told = answers.Seen()[1].message;
    // The message must begin with the database-error text and must not mention IBAN. The QR-IBAN
    // shown was valid, so only the lost connection can explain the failure.
    EXPECT_TRUE(told.StartsWith(KOB_DB_ERROR)) << told;
    EXPECT_EQ(told.Find("IBAN"), wxNOT_FOUND) << told;
    EXPECT_FALSE(openAfterConfirm);
    EXPECT_FALSE(editor->m_bModified);
    CSqlVox::Close(m_pSQL);
    // The new telephone is read through the shared handle after the test's own connection has been
    // closed, and must not have been stored.
    EXPECT_EQ(
        Scalar(Db().Handle(), "select TEL1 from Clienti where NCLIENTE=" + std::to_string(key)),
        "");
}

TEST_F(Customers, ACustomerDeletedElsewhereIsNeitherModifiedNorDeleted) {
    const long key = Add("Bianchi");
    editor->m_Data.NCLIENTE = key;
    editor->m_Data.CLIENTE = "Bianchi";
    editor->m_bModified = false;
    // Checks that exactly at+1 modals were seen and that the last is the KOB_ROW_GONE error.
    // ASSERT inside the lambda only returns from the lambda.
    auto gone = [](const kobtest::ModalAnswers& answers, size_t at) {
        ASSERT_EQ(answers.Seen().size(), at + 1);
        EXPECT_EQ(answers.Seen()[at].message, KOB_ROW_GONE);
        EXPECT_TRUE(answers.Seen()[at].style & wxICON_ERROR);
    };
    {
        // Another workstation deletes the customer while its dialog is open.
        kobtest::ModalAnswers answers;
        answers.Push([key](wxDialog* d) {
            void* other = Db().Connect();
            Exec(other, "delete from Clienti where NCLIENTE=" + std::to_string(key));
            CSqlVox::Close(other);
            Type(d, 6000, "Bianchi & Figli");
            Steps(d, {Press(d, 5100)});
            return wxID_NONE;
        });
        answers.PushResult(wxID_OK);
        kobcli::ModificaCliente(frame, editor);
        gone(answers, 1);
    }
    EXPECT_EQ(Count("Clienti"), "0");
    EXPECT_EQ(editor->m_Data.CLIENTE, "Bianchi");
    EXPECT_FALSE(editor->m_bModified);
    {
        // Gone before the command: told at once, without the dialog.
        kobtest::ModalAnswers answers;
        // The customer is already gone, so only the error box is answered. The dialog must not
        // open at all, which puts the error at index 0.
        answers.PushResult(wxID_OK);
        kobcli::ModificaCliente(frame, editor);
        gone(answers, 0);
    }
    {
        // Deleting it: told after the question; the document keeps its customer.
        kobtest::ModalAnswers answers;
        // The delete question is answered Yes, and the error follows at index 1. The document must
        // keep its customer, and stay unmodified.
        answers.PushResult(wxID_YES);
        answers.PushResult(wxID_OK);
        kobcli::CancellaCliente(frame, editor);
        gone(answers, 1);
    }
    EXPECT_EQ(editor->m_Data.NCLIENTE, key);
    EXPECT_EQ(editor->m_Data.CLIENTE, "Bianchi");
    EXPECT_FALSE(editor->m_bModified);
}

TEST_F(Customers, DeleteAfterTheQuestion) {
    long key = Add("Bianchi");
    long other = Add("Rossi");
    // Bianchi gets two group rows and Rossi one. Deleting Bianchi must take its own two rows and
    // leave Rossi's, so one row remains.
    ASSERT_TRUE(CliGruppiInserisci(key, {{0, 1, 0, 0, 1.0, ""}, {0, 2, 0, 0, 2.0, ""}}));
    ASSERT_TRUE(CliGruppiInserisci(other, {{0, 1, 0, 0, 1.0, ""}}));
    editor->m_Data.NCLIENTE = key;
    editor->m_Data.CLIENTE = "Bianchi";
    editor->m_Data.LOCALITA = "6900 Lugano";
    editor->m_Data.CATEGORIA = 2;
    editor->m_Data.NAZIONE = 3;
    {
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_NO);
        kobcli::CancellaCliente(frame, editor);
        ASSERT_EQ(answers.Seen().size(), 1u);
        EXPECT_EQ(answers.Seen()[0].message,
                  "Siete sicuri di voler cancellare il cliente selezionato?");
        // The question defaults to No.
        EXPECT_TRUE(answers.Seen()[0].style & wxNO_DEFAULT);
        EXPECT_EQ(Count("Clienti"), "2");
        EXPECT_EQ(editor->m_Data.CLIENTE, "Bianchi");
    }
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_YES);
    kobcli::CancellaCliente(frame, editor);
    EXPECT_EQ(Count("Clienti"), "1");
    EXPECT_EQ(Count("CliGrp"), "1");
    const KobPanelData& doc = editor->m_Data;
    // Deleting clears the document's customer number, category, name and locality. NAZIONE keeps
    // its 3, and the document is marked modified.
    EXPECT_EQ(doc.NCLIENTE, 0);
    EXPECT_EQ(doc.CATEGORIA, 0);
    EXPECT_EQ(doc.CLIENTE, "");
    EXPECT_EQ(doc.LOCALITA, "");
    EXPECT_EQ(doc.NAZIONE, 3);
    EXPECT_TRUE(editor->m_bModified);
    // Without a customer in the document nothing is asked.
    kobcli::CancellaCliente(frame, editor);
    kobcli::ModificaCliente(frame, editor);
    EXPECT_EQ(answers.Seen().size(), 1u);
}

// --- export ------------------------------------------------------------------------------------

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the "\r\n" line ends exactly as written, for byte comparison with kHeader.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The export header is tab-separated with CRLF line ends. Each customer line follows the same ten
// columns.
const char* const kHeader =
    "NCliente\tDefinizione\tCliente\tDedica\tVia\tCPA\tLocalita\tTel1\tTel2\tNIVA\r\n";

TEST_F(Customers, ExportAsksBeforeReplacingTheFileWithTxtAdded) {
    char dir[] = "/tmp/kobexport-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string base = std::string(dir) + "/clienti";
    Exec(m_pSQL, "insert into Clienti (NCLIENTE,CLIENTE,CAP,LOCALITA) values (255,'Z','1','L')");
    // Customer 255 is expected as "0000FF", six upper-case hex digits. Empty columns stay empty
    // between the tabs.
    const std::string line = "0000FF\t\tZ\t\t\t1\tL\t\t\t\r\n";

    // The chosen name without extension; the file with ".txt" exists: asked first.
    { std::ofstream(base + ".txt") << "vecchio"; }
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_NO);
    kobcli::EsportaClientiFile(frame, wxString::FromUTF8(base));
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_QUESTION);
    EXPECT_EQ(ReadFile(base + ".txt"), "vecchio");
    answers.PushResult(wxID_YES);
    kobcli::EsportaClientiFile(frame, wxString::FromUTF8(base));
    EXPECT_EQ(ReadFile(base + ".txt"), kHeader + line);

    // A name ending in .TXT is used as typed, without a question (the file dialog asked).
    kobcli::EsportaClientiFile(frame, wxString::FromUTF8(base + ".TXT"));
    EXPECT_EQ(ReadFile(base + ".TXT"), kHeader + line);
    kobcli::EsportaClientiFile(frame, wxString::FromUTF8(base + ".csv"));
    EXPECT_EQ(ReadFile(base + ".csv.txt"), kHeader + line);
    // Only the two questions about the existing "clienti.txt" were seen. The new ".TXT" and
    // ".csv.txt" files raised none.
    EXPECT_EQ(answers.Seen().size(), 2u);

    // A file that cannot be created is reported.
    answers.PushResult(wxID_OK);
    // "clienti" is not a directory, so the path below it cannot be created. The failure is shown
    // with wxICON_ERROR and answered by the queued OK.
    kobcli::EsportaClientiFile(frame, wxString::FromUTF8(base + "/nessuna/cartella"));
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_TRUE(answers.Seen()[2].style & wxICON_ERROR);

    // The command itself asks for the file; cancelling writes nothing.
    wxString message, wildcard;
    bool overwrite = false;
    // The hook cancels any dialog. From the file dialog it takes the prompt, wildcard and
    // overwrite flag; the overwrite prompt is the question that covers names already ending in
    // .txt.
    answers.Push([&](wxDialog* d) {
        auto* fd = dynamic_cast<wxFileDialog*>(d);
        if (!fd) return static_cast<int>(wxID_CANCEL);
        message = fd->GetMessage();
        wildcard = fd->GetWildcard();
        overwrite = fd->HasFlag(wxFD_OVERWRITE_PROMPT);
        return static_cast<int>(wxID_CANCEL);
    });
    kobcli::EsportaClienti(frame);
    ASSERT_EQ(answers.Seen().size(), 4u);
    EXPECT_EQ(answers.Seen()[3].className, "wxFileDialog");
    EXPECT_EQ(message, "Salva file");
    EXPECT_EQ(wildcard, "*.txt");
    EXPECT_TRUE(overwrite);
    // Every file written above is removed, then the temporary directory, which rmdir only removes
    // once it is empty.
    for (const char* f : {".txt", ".TXT", ".csv.txt"}) std::remove((base + f).c_str());
    rmdir(dir);
}

}  // namespace
