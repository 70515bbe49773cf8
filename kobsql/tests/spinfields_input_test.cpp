// The spin fields of the dialogs typed into with the real keyboard and confirmed with a click on
// the dialog's confirming button: a whole number within the field's range is what the dialog
// takes and stores, written with a thousands mark or not; a decimal ("12,5"), a text that is no
// number and a number outside the range are refused naming the field, the text kept as typed and
// nothing taken, never multiplied or put back as the nearest bound. These tests move the
// display's one pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "dlgavviso.h"
#include "dlgcli.h"
#include "dlgdata.h"
#include "dlgfontdoc.h"
#include "dlgprop.h"
#include "dlgpropric.h"
#include "dlgrichiami.h"
#include "dlgrichiaminew.h"
#include "keyinput.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace {

using kobtest::ModalAnswers;

void* h() { return kobtest::Db().Handle(); }

// A dialog with a spin field: how it is made with the value stored (shown in the field), the
// field, its label as a refusal names it, its range, the button that confirms the dialog, and
// the member the dialog gives the field's value to.
struct SpinDialog {
    const char* name;
    std::function<std::unique_ptr<wxDialog>(long stored)> make;
    int field;
    const wchar_t* label;
    long min, max;
    int confirm;
    std::function<long(wxDialog*)> taken;
    long stored;  // a value within the range, shown when the dialog opens
};

template <class D>
D* As(wxDialog* d) {
    return dynamic_cast<D*>(d);
}

std::vector<SpinDialog> Dialogs() {
    return {
        {"backup reminder",
         [](long v) {
             auto d = std::make_unique<CDlgAvviso>(nullptr);
             d->m_nDays = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         5999, L"Avvisami di eseguire la copia di sicurezza ogni giorni", 0, 99, 5100,
         [](wxDialog* d) { return As<CDlgAvviso>(d)->m_nDays; }, 30},
        {"date of new documents",
         [](long v) {
             auto d = std::make_unique<CDlgData>(nullptr);
             d->m_nDay = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         6001, L"di giorni", 0, 99, 5100, [](wxDialog* d) { return As<CDlgData>(d)->m_nDay; }, 5},
        {"reminder text level",
         [](long v) {
             auto d = std::make_unique<CDlgRichiamiNew>(nullptr);
             d->NRIC = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         5999, L"Numero richiamo", 1, 9, 5100,
         [](wxDialog* d) { return As<CDlgRichiamiNew>(d)->NRIC; }, 2},
        {"reminder text term",
         [](long v) {
             auto d = std::make_unique<CDlgRichiamiNew>(nullptr);
             d->TERMINE = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         6000, L"Scadenza richiamo", 0, 999, 5100,
         [](wxDialog* d) { return As<CDlgRichiamiNew>(d)->TERMINE; }, 10},
        {"body text size",
         [](long v) {
             auto d = std::make_unique<CDlgFontDoc>(nullptr);
             long* sizes[] = {&d->FST1A, &d->FST1B, &d->FST1C, &d->FST2A, &d->FST2B, &d->FST2C,
                              &d->FST3A, &d->FST3B, &d->FST3C, &d->FST4A, &d->FST4B, &d->FST4C,
                              &d->FST4D, &d->FSFIA, &d->FSFIB, &d->FSFIC};
             for (long* size : sizes) *size = 20;
             d->FST2B = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         6003, L"Corpo (T2 - Edilizia)", 8, 48, 5100,
         [](wxDialog* d) { return As<CDlgFontDoc>(d)->FST2B; }, 25},
        {"letter sheet label size",
         [](long v) {
             auto d = std::make_unique<CDlgFontDoc>(nullptr);
             long* sizes[] = {&d->FST1A, &d->FST1B, &d->FST1C, &d->FST2A, &d->FST2B, &d->FST2C,
                              &d->FST3A, &d->FST3B, &d->FST3C, &d->FST4A, &d->FST4B, &d->FST4C,
                              &d->FST4D, &d->FSFIA, &d->FSFIB, &d->FSFIC};
             for (long* size : sizes) *size = 20;
             d->FSFIC = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         6019, L"Etichette (Foglio intestato)", 5, 38, 5100,
         [](wxDialog* d) { return As<CDlgFontDoc>(d)->FSFIC; }, 17},
        {"customer's reference position",
         [](long v) {
             auto d = std::make_unique<CDlgCli>(nullptr);
             d->CLIENTE = L"Rossi SA";
             d->INFPVR = true;
             d->INFPOS = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         6027, L"Dalla posizione", 0, 25, 5100, [](wxDialog* d) { return As<CDlgCli>(d)->INFPOS; },
         4},
        {"customer's reference characters",
         [](long v) {
             auto d = std::make_unique<CDlgCli>(nullptr);
             d->CLIENTE = L"Rossi SA";
             d->INFPVR = true;
             d->INFPER = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         6028, L"per caratteri", 1, 27, 5100, [](wxDialog* d) { return As<CDlgCli>(d)->INFPER; },
         6},
        {"document's payment term",
         [](long v) {
             auto d = std::make_unique<CDlgProprieta>(nullptr);
             d->m_nTermine = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         ID_PROP_TERMINE, L"Termine di pagamento", 0, 999, wxID_CANCEL,
         [](wxDialog* d) { return As<CDlgProprieta>(d)->m_nTermine; }, 30},
        {"document reminder's term",
         [](long v) {
             auto d = std::make_unique<CDlgPropRic>(nullptr);
             d->m_nNumero = 1;
             d->m_nTermine = v;
             return std::unique_ptr<wxDialog>(std::move(d));
         },
         ID_PROPRIC_TERMINE, L"Scadenza richiamo", 0, 999, wxID_OK,
         [](wxDialog* d) { return As<CDlgPropRic>(d)->m_nTermine; }, 10},
    };
}

wxString NotANumber(const wxString& typed, const wchar_t* label) {
    return L"Attenzione! \"" + typed + L"\" nel campo \"" + label +
           L"\" non \u00e9 un numero valido.\nScrivere il numero come 1234 oppure 1'234.";
}

wxString OutsideRange(const wchar_t* label, long min, long max) {
    return wxString::Format(L"Il campo \"%s\" deve essere compreso tra %ld e %ld!", label, min,
                            max);
}

class SpinFields : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h(), prompt));
    }
    void SetUp() override {
        m_pSQL = h();
        kobtest::ResetConfig();
        kobtest::Exec(h(), "delete from Richiami");
    }

    // Types keys over the text of the spin field (a click on it, the whole text selected, the
    // keys) and leaves it with Tab; the field's text then.
    wxString TypeOver(wxSpinCtrl* spin, const char* keys) {
        kobtest::ClickOn(sim, spin);
        sim.Char('a', wxMOD_CONTROL);
        kobtest::Wait(50);
        sim.Text(keys);
        kobtest::Wait();
        sim.Char(WXK_TAB);
        kobtest::Wait();
        return spin->GetTextValue();
    }

    // An answer that runs the dialog for real: keys typed over the spin field id, which shows
    // them after Tab (or shown, when given), then a click on the button confirm. Once the click
    // has been answered (by a message or by the dialog's end), then(d) runs inside the modal
    // loop; a dialog still open is then cancelled.
    ModalAnswers::Answer TypeAndConfirm(int id, std::string keys, int confirm,
                                        std::function<void(wxDialog*)> then,
                                        std::string shown = std::string()) {
        if (shown.empty()) shown = keys;
        return [this, id, keys, shown, confirm, then](wxDialog* d) {
            d->Move(420, 220);
            d->CallAfter([this, d, id, keys, shown, confirm, then] {
                auto* spin = dynamic_cast<wxSpinCtrl*>(d->FindWindow(id));
                if (!spin) {
                    ADD_FAILURE() << "no spin field " << id;
                    d->EndModal(wxID_CANCEL);
                    return;
                }
                EXPECT_EQ(TypeOver(spin, keys.c_str()).utf8_string(), shown);
                const size_t seen = answers.Seen().size();
                kobtest::ClickOn(sim, d->FindWindow(confirm));
                for (int waited = 0;
                     d->IsModal() && answers.Seen().size() == seen && waited < 120000; waited += 50)
                    kobtest::Wait(50);
                kobtest::Wait();
                if (then) then(d);
                if (d->IsModal()) d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        };
    }

    // The refusal of the spin field: the dialog still open, the message the last one seen, the
    // text as typed and the focus on the field.
    std::function<void(wxDialog*)> Refused(int id, std::string keys, wxString message) {
        return [this, id, keys, message](wxDialog* d) {
            EXPECT_TRUE(d->IsModal()) << "the dialog was closed";
            ASSERT_FALSE(answers.Seen().empty());
            EXPECT_EQ(answers.Seen().back().message, message);
            EXPECT_EQ(answers.Seen().back().caption, "Brenvik");
            auto* spin = dynamic_cast<wxSpinCtrl*>(d->FindWindow(id));
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->GetTextValue().utf8_string(), keys);
            EXPECT_EQ(wxWindow::FindFocus(), spin);
        };
    }

    wxUIActionSimulator sim;
    ModalAnswers answers;
};

// Every kind of spin field: a decimal typed with a comma, a number with a thousands mark beyond
// the range, a number just beyond the range and a letter are refused naming the field, and the
// dialog takes nothing; a whole number within the range, also written with blanks around it, is
// taken as typed.
TEST_F(SpinFields, TakeAWholeNumberWithinTheirRangeAndRefuseAnyOtherText) {
    for (const SpinDialog& c : Dialogs()) {
        SCOPED_TRACE(c.name);
        const std::string below = std::to_string(c.min - 1);
        const std::string above = std::to_string(c.max + 1);
        const struct {
            std::string keys;
            wxString refusal;
        } refused[] = {
            {"12,5", NotANumber("12,5", c.label)},
            {"1'234", OutsideRange(c.label, c.min, c.max)},
            {above, OutsideRange(c.label, c.min, c.max)},
            {below, OutsideRange(c.label, c.min, c.max)},
            {"7x", NotANumber("7x", c.label)},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.keys);
            std::unique_ptr<wxDialog> d = c.make(c.stored);
            answers.Push(
                TypeAndConfirm(c.field, r.keys, c.confirm, Refused(c.field, r.keys, r.refusal)));
            d->ShowModal();
            EXPECT_EQ(c.taken(d.get()), c.stored) << "taken although refused";
        }
        // The top of the range, typed with a blank before it: shown as the number once left.
        const std::string top = std::to_string(c.max);
        std::unique_ptr<wxDialog> d = c.make(c.stored);
        const size_t seen = answers.Seen().size();
        answers.Push(TypeAndConfirm(
            c.field, " " + top, c.confirm,
            [](wxDialog* d) { EXPECT_FALSE(d->IsModal()) << "the dialog stayed open"; }, top));
        EXPECT_EQ(d->ShowModal(), c.confirm);
        EXPECT_EQ(c.taken(d.get()), c.max);
        EXPECT_EQ(answers.Seen().size(), seen + 1)
            << "a message came: " << answers.Seen().back().message;
    }
}

// "Testo richiami", "Modifica": the term typed is the term stored in the row, and a term typed
// with a decimal comma or beyond the range leaves the row as it was.
TEST_F(SpinFields, AReminderTextsTermIsStoredAsTyped) {
    kobtest::Exec(h(), "insert into Richiami (NRIC,TERMINE,TESTO) values (1,15,'Sollecito')");
    const struct {
        const char* keys;
        const char* stored;
        bool refused;
    } cases[] = {
        {"12,5", "15", true},
        {"1'234", "15", true},
        {"45", "45", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        CDlgRichiami list(nullptr);
        answers.Push([](wxDialog* d) {
            d->CallAfter([d] {
                auto* lines = dynamic_cast<wxListCtrl*>(d->FindWindow(5999));
                ASSERT_NE(lines, nullptr);
                lines->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                wxCommandEvent press(wxEVT_BUTTON, 6001);
                press.SetEventObject(d->FindWindow(6001));
                d->GetEventHandler()->ProcessEvent(press);
                d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        });
        answers.Push(TypeAndConfirm(6000, c.keys, 5100,
                                    c.refused
                                        ? Refused(6000, c.keys,
                                                  c.keys == std::string("12,5")
                                                      ? NotANumber("12,5", L"Scadenza richiamo")
                                                      : OutsideRange(L"Scadenza richiamo", 0, 999))
                                        : std::function<void(wxDialog*)>()));
        list.ShowModal();
        EXPECT_EQ(kobtest::Scalar(h(), "select TERMINE from Richiami"), c.stored);
    }
}

}  // namespace
