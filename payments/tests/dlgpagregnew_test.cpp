// The payment entry dialog and its VAT-number dialog on the test display, against a real server.
#include "dlgpagregnew.h"

#include <gtest/gtest.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/radiobut.h>

#include <string>

#include "bankfiles_fixture.h"
#include "dialogsteps.h"
#include "dlgclicerca.h"
#include "dlgpagregniva.h"
#include "numberctrl.h"
#include "testwx.h"
#include "textlabel.h"

namespace {

using kobtest::Press;
using kobtest::Steps;

// Each test gets accounts 10 to 17, with different currency, type, postal number and IBAN. They
// include a NULL IBAN (16) and a NULL postal number (17).
class PagRegNew : public ::testing::Test {
protected:
    void SetUp() override {
        bankfix::SetUpDatabase();
        m_pSQL = bankfix::h();
        kobtest::ResetConfig();
        bankfix::Exec("delete from Conti");
        bankfix::Exec(
            "insert into Conti (RIF,NBMP,CONTO,TIPO,NSTD,IBAN,VALUTA) values "
            "(10,3,'Banca CHF',0,'','CH9300762011623852957',0),"
            "(11,1,'Cassa',0,'','',0),"
            "(12,0,'Banca EUR',1,'','CH9300762011623852957',1),"
            "(13,0,'PVR',1,'010000001','',0),"
            "(14,2,'Posta',1,'870000001','',0),"
            "(15,0,'QR',0,'','CH4431999123000889012',0),"
            "(16,0,'Senza IBAN',0,'',NULL,0),"
            "(17,0,'Posta senza numero',1,NULL,'',0)");
    }
    void TearDown() override { m_pSQL = nullptr; }
};

// The accounts combo box, cast without a check.
wxBitmapComboBox* Conti(wxDialog* d) { return static_cast<wxBitmapComboBox*>(d->FindWindow(6000)); }

// Worked cases. With currency 0 only Banca CHF, Cassa and Posta are offered; with 1 only Banca
// EUR; with -1 none. DF_CNT 11 selects Cassa at index 1 and becomes RIFCNT. A caller's RIFCNT 14
// wins over it. DF_CNT 12 is not in the list, so nothing is selected. RIFCNT 15 is kept though it
// is not offered.
TEST_F(PagRegNew, OffersBankAndPostalAccountsOfTheCurrencyAndPreselectsTheDefault) {
    struct Case {
        long valuta;
        long dfCnt;
        long rifcnt;
        const char* items;
        int selected;
        long rifcntAfter;
    };
    const Case cases[] = {
        {0, 0, 0, "Banca CHF|Cassa|Posta", wxNOT_FOUND, 0},
        {0, 11, 0, "Banca CHF|Cassa|Posta", 1, 11},
        {0, 11, 14, "Banca CHF|Cassa|Posta", 2, 14},           // the caller's account wins
        {0, 12, 0, "Banca CHF|Cassa|Posta", wxNOT_FOUND, 0},   // not offered
        {0, 0, 15, "Banca CHF|Cassa|Posta", wxNOT_FOUND, 15},  // kept though not offered
        {1, 0, 0, "Banca EUR", wxNOT_FOUND, 0},
        {-1, 10, 0, "", wxNOT_FOUND, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        SCOPED_TRACE(c.dfCnt);
        wxConfigBase::Get()->Write("/Settings/DF_CNT", c.dfCnt);
        kobtest::ModalAnswers answers;
        CDlgPagRegNew dlg(nullptr);
        dlg.VALUTA = c.valuta;
        dlg.RIFCNT = c.rifcnt;
        wxString items;
        // The combo box never returns -2, so a run that never reaches the answer fails the
        // comparison.
        int selected = -2;
        answers.Push([&](wxDialog* d) {
            for (unsigned i = 0; i < Conti(d)->GetCount(); ++i)
                items += (i ? "|" : "") + Conti(d)->GetString(i);
            selected = Conti(d)->GetSelection();
            // Closes with 5101 without pressing anything, so only the loaded state is checked.
            return 5101;
        });
        EXPECT_EQ(dlg.ShowModal(), 5101);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(dlg.RIFCNT, c.rifcntAfter);
        EXPECT_EQ(answers.Seen().at(0).caption, "Dati pagamento");
    }
}

// Worked: 95 characters of OPERAZIONE come back cut to 90. "Contanti||Bonifico|" gives three
// descriptions, keeping the empty middle one and dropping the trailing one. NIVA is shown as
// CHE-123.456.789 but returned undotted, -12.5 is shown as "-12.50", and TMOV true selects 6004.
TEST_F(PagRegNew, MembersRoundTripThroughTheControls) {
    kobtest::ModalAnswers answers;
    CDlgPagRegNew dlg(nullptr);
    dlg.VALUTA = 0;
    dlg.RIFCNT = 14;
    dlg.DATA = wxDateTime(12, wxDateTime::Apr, 2024);
    // The minimum date lies before DATA, so DATA comes back unchanged.
    dlg.SetMinDate(wxDateTime(1, wxDateTime::Apr, 2024));
    dlg.OPERAZIONE = wxString(L'x', 95);
    dlg.OPERAZIONI = L"Contanti||Bonifico|";
    dlg.IMPORTO = -12.5;
    dlg.TMOV = true;
    dlg.NIVA = L"CHE123456789";
    wxString shown, amount, descriptions;
    bool debit = false;
    answers.Push([&](wxDialog* d) {
        auto* ops = static_cast<wxComboBox*>(d->FindWindow(6001));
        for (unsigned i = 0; i < ops->GetCount(); ++i)
            descriptions += "[" + ops->GetString(i) + "]";
        shown = static_cast<CTextLabel*>(d->FindWindow(6006))->GetLabel();
        amount = static_cast<CNumberCtrl*>(d->FindWindow(6002))->GetValue();
        debit = static_cast<wxRadioButton*>(d->FindWindow(6004))->GetValue();
        // Pressing 5100 makes the dialog read its controls back, so the checks after ShowModal
        // cover the whole round trip.
        Steps(d, {Press(d, 5100)});
        return wxID_NONE;
    });
    ASSERT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(descriptions, "[Contanti][][Bonifico]");
    EXPECT_EQ(shown, "CHE-123.456.789");
    EXPECT_EQ(amount, "-12.50");
    EXPECT_TRUE(debit);
    EXPECT_EQ(dlg.DATA.Format("%Y-%m-%d"), "2024-04-12");
    EXPECT_EQ(dlg.RIFCNT, 14);
    EXPECT_EQ(dlg.OPERAZIONE, wxString(L'x', 90));
    EXPECT_DOUBLE_EQ(dlg.IMPORTO, -12.5);
    EXPECT_TRUE(dlg.TMOV);
    EXPECT_FALSE(dlg.NSIVA);
    EXPECT_EQ(dlg.NIVA, "CHE123456789");
}

TEST_F(PagRegNew, ConfermaRefusesNoAmountOrNoAccountAndBadNumbersComeBackEmpty) {
    struct Case {
        long rifcnt;
        double amount;
        const char* niva;
        int result;
    };
    // Worked cases. 0.004 is below one cent and is refused like 0. Account 0 is refused. The
    // dotted number and the short "CHE12345" are accepted, but NIVA comes back empty.
    // 9999999999999.99 is the largest amount accepted, and 99999999999999.99 is refused.
    const Case cases[] = {
        {10, 0.0, "CHE123456789", 5101},      // no amount: stays open, then cancelled
        {10, 0.004, "CHE123456789", 5101},    // less than a cent is no amount
        {0, 20.0, "CHE123456789", 5101},      // no account
        {10, 20.0, "CHE-123.456.789", 5100},  // formatted number: comes back empty
        {10, 20.0, "CHE12345", 5100},
        {10, 9999999999999.99, "CHE12345", 5100},       // the largest amount
        {10, 99999999999999.99, "CHE123456789", 5101},  // a double no longer holds its cents
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        SCOPED_TRACE(c.rifcnt);
        kobtest::ModalAnswers answers;
        CDlgPagRegNew dlg(nullptr);
        dlg.VALUTA = 0;
        dlg.RIFCNT = c.rifcnt;
        dlg.IMPORTO = c.amount;
        dlg.NIVA = c.niva;
        answers.Push([](wxDialog* d) {
            // A refused "Conferma" leaves the dialog open, and the following 5101 closes it with
            // that result.
            Steps(d, {Press(d, 5100), Press(d, 5101)});
            return wxID_NONE;
        });
        EXPECT_EQ(dlg.ShowModal(), c.result);
        if (c.result == 5100) {
            EXPECT_EQ(dlg.NIVA, "");
            // An accepted amount comes back exactly as given.
            EXPECT_EQ(dlg.IMPORTO, c.amount);
        }
        // Beyond the bound the amount is refused with the warning, never booked as another one.
        const bool warned = answers.Seen().size() > 1 &&
                            answers.Seen()[1].message ==
                                L"Importo troppo grande: il valore non \u00e9 stato accettato!";
        // Entry 1 is the first message after the dialog itself. The warning must appear exactly
        // for the amount above 1e13.
        EXPECT_EQ(warned, c.amount > 1e13);
    }
}

// Ticking 6005 disables 6007. Unticking enables it again, shows NIVADEF formatted and takes it as
// NIVA, so the earlier CHE111111111 is lost.
TEST_F(PagRegNew, NotSubjectToVatClearsAndRestoresTheDefaultNumber) {
    kobtest::ModalAnswers answers;
    CDlgPagRegNew dlg(nullptr);
    dlg.VALUTA = 0;
    dlg.RIFCNT = 10;
    dlg.IMPORTO = 5.0;
    dlg.NIVA = L"CHE111111111";
    dlg.NIVADEF = L"CHE222222222";
    bool enabledWhileTicked = true, enabledAfter = false;
    wxString labelAfter;
    answers.Push([&](wxDialog* d) {
        auto* box = static_cast<wxCheckBox*>(d->FindWindow(6005));
        auto toggle = [d, box](bool on) {
            return [d, box, on] {
                box->SetValue(on);
                // Sent by hand, since SetValue raises no checkbox event.
                wxCommandEvent ev(wxEVT_CHECKBOX, 6005);
                ev.SetEventObject(box);
                ev.SetInt(on);
                box->GetEventHandler()->ProcessEvent(ev);
            };
        };
        Steps(d, {toggle(true), [&, d] { enabledWhileTicked = d->FindWindow(6007)->IsEnabled(); },
                  toggle(false),
                  [&, d] {
                      enabledAfter = d->FindWindow(6007)->IsEnabled();
                      labelAfter = static_cast<CTextLabel*>(d->FindWindow(6006))->GetLabel();
                  },
                  Press(d, 5100)});
        return wxID_NONE;
    });
    ASSERT_EQ(dlg.ShowModal(), 5100);
    EXPECT_FALSE(enabledWhileTicked);
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(labelAfter, "CHE-222.222.222");
    EXPECT_EQ(dlg.NIVA, "CHE222222222");
    EXPECT_FALSE(dlg.NSIVA);
}

// The VAT dialog is offered NIVADEF, not the current NIVA. Its answer of 5100 makes the entry
// dialog take the NIVA it returns.
TEST_F(PagRegNew, CambiaTakesTheNumberOfTheVatDialog) {
    kobtest::ModalAnswers answers;
    CDlgPagRegNew dlg(nullptr);
    dlg.VALUTA = 0;
    dlg.RIFCNT = 10;
    dlg.IMPORTO = 5.0;
    dlg.NIVA = L"CHE111111111";
    dlg.NIVADEF = L"CHE222222222";
    wxString offered;
    answers.Push([](wxDialog* d) {
        Steps(d, {Press(d, 6007), Press(d, 5100)});
        return wxID_NONE;
    });
    answers.Push([&](wxDialog* d) {
        auto* niva = static_cast<CDlgPagRegNIVA*>(d);
        offered = niva->NIVA;
        niva->NIVA = L"CHE333333333";
        return 5100;
    });
    ASSERT_EQ(dlg.ShowModal(), 5100);
    EXPECT_EQ(offered, "CHE222222222");
    EXPECT_EQ(dlg.NIVA, "CHE333333333");
    // The second dialog seen is the VAT dialog.
    EXPECT_EQ(answers.Seen().at(1).caption, "Cambia numero IVA");
}

// An amount the dialog cannot read ("1,234.50") stays as typed whatever is changed beside it,
// for the confirmation to refuse naming it: ticking "Non soggetto IVA" or taking another VAT
// number shows the dialog again, and never as an empty amount.
TEST_F(PagRegNew, AnAmountThatIsNoNumberSurvivesTheVatSteps) {
    // 6005 ticks "Non soggetto IVA" and 6007 opens the VAT dialog, which PushResult answers with
    // 5100. Both must keep the typed text in the amount control.
    const int routes[] = {6005, 6007};
    for (int route : routes) {
        SCOPED_TRACE(route);
        kobtest::ModalAnswers answers;
        CDlgPagRegNew dlg(nullptr);
        dlg.VALUTA = 0;
        dlg.RIFCNT = 10;
        dlg.IMPORTO = 5.0;
        dlg.NIVADEF = L"CHE222222222";
        wxString shown;
        answers.Push([&](wxDialog* d) {
            auto* amount = static_cast<CNumberCtrl*>(d->FindWindow(6002));
            auto change = [d, route] {
                if (route == 6007) {
                    wxCommandEvent ev(wxEVT_BUTTON, 6007);
                    ev.SetEventObject(d->FindWindow(6007));
                    d->GetEventHandler()->ProcessEvent(ev);
                    return;
                }
                auto* box = static_cast<wxCheckBox*>(d->FindWindow(6005));
                box->SetValue(true);
                wxCommandEvent ev(wxEVT_CHECKBOX, 6005);
                ev.SetEventObject(box);
                ev.SetInt(1);
                box->GetEventHandler()->ProcessEvent(ev);
            };
            // ChangeValue sets the text without a text event. The VAT step follows, then
            // "Conferma", which is refused, and 5101 closes the dialog.
            Steps(d, {[amount] { amount->ChangeValue(L"1,234.50"); }, change,
                      [&shown, amount] { shown = amount->GetValue(); }, Press(d, 5100),
                      Press(d, 5101)});
            return wxID_NONE;
        });
        if (route == 6007) answers.PushResult(5100);
        EXPECT_EQ(dlg.ShowModal(), 5101);
        EXPECT_EQ(shown, L"1,234.50");
        ASSERT_FALSE(answers.Seen().empty());
        // The refusal names the amount in quotes, as typed.
        EXPECT_TRUE(answers.Seen().back().message.Contains(L"\"1,234.50\""))
            << answers.Seen().back().message;
    }
}

// --- The VAT-number dialog ------------------------------------------------------------------

class PagRegNIVA : public PagRegNew {
protected:
    // Adds customer 26 with a number and customer 27 without one.
    void SetUp() override {
        PagRegNew::SetUp();
        bankfix::Exec("delete from Clienti");
        bankfix::Exec(
            "insert into Clienti (NCLIENTE,CLIENTE,NIVA) values "
            "(26,'Fornitore SA','CHE987654321'),(27,'Senza numero','')");
    }
    // Selects a radio button and sends its event by hand, since SetValue raises none.
    static void Radio(wxDialog* d, int id) {
        auto* r = static_cast<wxRadioButton*>(d->FindWindow(id));
        r->SetValue(true);
        wxCommandEvent ev(wxEVT_RADIOBUTTON, id);
        ev.SetEventObject(r);
        r->GetEventHandler()->ProcessEvent(ev);
    }
};

// Worked cases. Choosing 26 gives CHE987654321 and 27 gives an empty number. Switching back to
// 5999 disables 6001, clears NCLIENTE and keeps CHE000000000. With no customer, "Conferma" does
// nothing. Customer 99 is not in Clienti, so the dialog stays open.
TEST_F(PagRegNIVA, ChosenCustomerGivesItsNumberAndSwitchingBackForgetsIt) {
    struct Case {
        long ncliente;    // chosen through the search dialog (0: none)
        bool switchBack;  // the default radio button set again before confirming
        int result;
        const char* niva;
    };
    const Case cases[] = {
        {26, false, 5100, "CHE987654321"}, {27, false, 5100, ""}, {26, true, 5100, "CHE000000000"},
        {0, false, 5101, "CHE000000000"},   // no customer: Conferma does nothing
        {99, false, 5101, "CHE000000000"},  // customer gone: stays open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ncliente);
        kobtest::ModalAnswers answers;
        CDlgPagRegNIVA dlg(nullptr);
        dlg.NIVA = L"CHE000000000";
        wxString label, tip;
        bool selectEnabled = true;
        answers.Push([&](wxDialog* d) {
            // Radio 6000 comes first, before 6001 is pressed to open the search.
            std::vector<kobtest::Step> steps = {[d] { Radio(d, 6000); }};
            if (c.ncliente) steps.push_back(Press(d, 6001));
            steps.push_back([&, d] {
                label = d->FindWindow(6001)->GetLabel();
                tip = d->FindWindow(6001)->GetToolTipText();
            });
            if (c.switchBack) {
                steps.push_back([d] { Radio(d, 5999); });
                steps.push_back([&, d] { selectEnabled = d->FindWindow(6001)->IsEnabled(); });
            }
            steps.push_back(Press(d, 5100));
            steps.push_back(Press(d, 5101));
            Steps(d, steps);
            return wxID_NONE;
        });
        // The search dialog's answer sets only NCLIENTE and the name, so NIVA must come from
        // Clienti.
        if (c.ncliente) {
            answers.Push([&](wxDialog* d) {
                auto* search = static_cast<CDlgCliCerca*>(d);
                search->NCLIENTE = c.ncliente;
                search->CLIENTE = L"Fornitore SA";
                return 5100;
            });
        }
        EXPECT_EQ(dlg.ShowModal(), c.result);
        EXPECT_EQ(dlg.NIVA, c.niva);
        // After choosing 26, the button's label and tooltip change; the tooltip is the name given
        // by the search.
        if (c.ncliente == 26) {
            EXPECT_EQ(label, "00001A");
            EXPECT_EQ(tip, "Fornitore SA");
        }
        if (c.switchBack) {
            EXPECT_FALSE(selectEnabled);
            EXPECT_EQ(dlg.NCLIENTE, 0);
        }
    }
}

}  // namespace
