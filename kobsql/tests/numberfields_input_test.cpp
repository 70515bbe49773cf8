// Every number field of the main program typed into with the real keyboard, in its real dialog or
// page: the keys it lets through (digits; a decimal point in a decimal field; a leading minus only
// where the field takes one), its length, the text it shows once Tab has taken the focus on to the
// next field (decimals rounded half away from zero) and the value its dialog or page takes from it;
// a text pasted as it is written on a bill read as the number it says, or kept and refused naming
// the field when it is no number. KobImg's amount field is typed into by KobImg's own tests. These
// tests move the display's one pointer (resource lock "pointer").
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/frame.h>

#include <string>
#include <utility>
#include <vector>

#include "dlgcedolenew.h"
#include "dlgcligrp.h"
#include "dlgconfigprn.h"
#include "dlgdbsql.h"
#include "dlgdoc.h"
#include "dlgdocnew.h"
#include "dlgmagart.h"
#include "dlgmagazzino.h"
#include "dlgpagnew.h"
#include "dlgpagregnew.h"
#include "dlgtestata.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "numbertyping.h"
#include "ovgrid.h"
#include "testdb.h"

namespace {

using numbertyping::Field;
using numbertyping::Member;
using numbertyping::Typing;

// A whole number: the minus sign and letters are not typed.
const Typing kWhole{"-123x45", "12345", 12345};
const Typing kWholeMinus{"-123x45", "-12345", -12345};
// Two decimals: the third is rounded half away from zero (2.675 is held as 2.67499... in binary).
const Typing kDecimal{"-2.675x", "2.68", 2.68};
const Typing kDecimalMinus{"-2.675x", "-2.68", -2.68};
const Typing kDecimal3{"-1.2345x", "1.235", 1.235};

wxTextCtrl* Text(wxWindow* window, int id) {
    auto* field = dynamic_cast<wxTextCtrl*>(window->FindWindow(id));
    EXPECT_NE(field, nullptr) << "no field " << id;
    return field;
}

// A button click as the button sends it.
void Press(wxWindow* window, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window->FindWindow(id));
    window->GetEventHandler()->ProcessEvent(click);
}

class NumberFields : public numbertyping::NumberTyping {
protected:
    // Runs the command; the dialog it opens is filled (fill), "nan" is pasted into its field id,
    // where it stays, and the button confirm is pressed: a message box refuses it, naming the
    // field, and the dialog stays open, its field holding "nan"; it is then cancelled. The
    // refusal, empty when none came.
    wxString PasteNanAndConfirm(int id, int confirm, const std::function<void(wxDialog*)>& fill,
                                const std::function<void()>& command) {
        return PasteAndConfirm(id, "nan", confirm, fill, command);
    }
    // The same with any text that is no number the field takes.
    wxString PasteAndConfirm(int id, const char* pasted, int confirm,
                             const std::function<void(wxDialog*)>& fill,
                             const std::function<void()>& command) {
        return EnterAndConfirm(id, pasted, pasted, kobtest::PasteAndTab, confirm, fill, command);
    }
};

TEST_F(NumberFields, ConnectionPageSizeTypeAndPaymentTermDialogs) {
    {
        SCOPED_TRACE("connection: port, at most 6 digits");
        CDlgDBSql dlg(nullptr);
        TypeInto<CDlgDBSql>(dlg,
                            {{6001, {"-5432109", "543210", 543210}, Member(&CDlgDBSql::m_nPort)}});
    }
    {
        SCOPED_TRACE("page sizes");
        CDlgConfigPrn dlg(nullptr);
        TypeInto<CDlgConfigPrn>(dlg, {{5999, kWhole, Member(&CDlgConfigPrn::m_nP4X)},
                                      {6000, kWhole, Member(&CDlgConfigPrn::m_nP4Y)},
                                      {6001, kWhole, Member(&CDlgConfigPrn::m_nP5X)},
                                      {6002, kWhole, Member(&CDlgConfigPrn::m_nP5Y)}});
    }
    {
        SCOPED_TRACE("document type: VAT rate, at most 6 characters (12.125 is exact in binary)");
        CDlgDocNew dlg(nullptr);
        TypeInto<CDlgDocNew>(dlg, {{6002, {"-12.1259", "12.13", 12.13}, Member(&CDlgDocNew::IVA)}});
    }
    {
        SCOPED_TRACE("payment term: days, at most 3 digits");
        CDlgPagNew dlg(nullptr);
        TypeInto<CDlgPagNew>(dlg, {{6000, {"-3650", "365", 365}, Member(&CDlgPagNew::TERMINE)}});
    }
}

TEST_F(NumberFields, CustomerMarginPaymentAndWarehouseDialogs) {
    {
        SCOPED_TRACE("customer margin group");
        CDlgCliGrp dlg(nullptr);
        TypeInto<CDlgCliGrp>(dlg, {{6004, kDecimal, Member(&CDlgCliGrp::MARGINE)}});
    }
    {
        SCOPED_TRACE("payment: the amount may be negative");
        CDlgPagRegNew dlg(nullptr);
        dlg.VALUTA = 0;
        TypeInto<CDlgPagRegNew>(dlg, {{6002, kDecimalMinus, Member(&CDlgPagRegNew::IMPORTO)}});
    }
    {
        SCOPED_TRACE("article");
        using D = CDlgMagArt;
        D dlg(nullptr);
        TypeInto<D>(dlg, {{6011, kWhole, Member(&D::QTA)},
                          {6012, kWhole, Member(&D::AVVISO)},
                          {6008, kDecimal, Member(&D::LISTINO)},
                          {6007, kDecimal, Member(&D::PREZZO)},
                          {6014, kDecimal, Member(&D::CAT_0)},
                          {6015, kDecimal, Member(&D::CAT_1)},
                          {6016, kDecimal, Member(&D::CAT_2)},
                          {6017, kDecimal, Member(&D::CAT_3)}});
    }
    // The factor of the default currency is held at 1 and cannot be typed into: the francs are
    // typed into with the euro as default currency.
    for (int currency : {0, 1}) {
        SCOPED_TRACE(currency == 0 ? "warehouse factors, francs by default"
                                   : "warehouse factors, euro by default");
        using D = CDlgMagazzino;
        D dlg(nullptr);
        dlg.MG_VAL = currency;
        if (currency == 0) {
            TypeInto<D>(dlg, {{6005, kDecimal3, Member(&D::VL_EUR)},
                              {6006, kDecimal3, Member(&D::VL_DOL)}});
        } else {
            TypeInto<D>(dlg, {{6004, kDecimal3, Member(&D::VL_FRA)}});
        }
    }
}

TEST_F(NumberFields, LetterheadDialog) {
    using D = CDlgTestata;
    D dlg(nullptr);
    // The logo may stand left of or above the origin.
    TypeInto<D>(dlg, {{6006, kWholeMinus, Member(&D::PLO)},
                      {6007, kWholeMinus, Member(&D::PLV)},
                      {6008, kWhole, Member(&D::PIO)},
                      {6009, kWhole, Member(&D::PIV)},
                      {6010, kWhole, Member(&D::TBV)},
                      {6011, kWhole, Member(&D::TBH)},
                      {6012, kWhole, Member(&D::TBD)},
                      {6015, kWhole, Member(&D::X)},
                      {6016, kWhole, Member(&D::Y)},
                      {6024, kWholeMinus, Member(&D::PLO_T3)},
                      {6025, kWholeMinus, Member(&D::PLV_T3)},
                      {6026, kWhole, Member(&D::PIO_T3)},
                      {6027, kWhole, Member(&D::PIV_T3)},
                      {6028, kWhole, Member(&D::TBV_T3)},
                      {6029, kWhole, Member(&D::TBH_T3)},
                      {6030, kWhole, Member(&D::TBD_T3)},
                      {6033, kWhole, Member(&D::X_T3)},
                      {6034, kWhole, Member(&D::Y_T3)}});
}

TEST_F(NumberFields, SlipLayoutDialog) {
    using D = CDlgCedoleNew;
    D dlg(nullptr);
    // Every group printed, so that its fields can be typed into.
    for (bool D::*group : {&D::IMP, &D::CC, &D::PVR_P, &D::VER_D, &D::MOT, &D::VER_P, &D::IST})
        dlg.*group = true;
    std::vector<Field<D>> fields;
    for (const auto& [id, member] : std::vector<std::pair<int, long D::*>>{
             {6005, &D::IMP_R_O},  {6006, &D::IMP_R_V},  {6007, &D::IMP_G_O},  {6008, &D::IMP_G_V},
             {6009, &D::DIST_NUM}, {6010, &D::DIST_DEC}, {6012, &D::CC_R_O},   {6013, &D::CC_R_V},
             {6014, &D::CC_G_O},   {6015, &D::CC_G_V},   {6017, &D::PVR_O},    {6018, &D::PVR_V},
             {6019, &D::PVR_RO},   {6020, &D::PVR_RV},   {6022, &D::VER_D_L},  {6023, &D::VER_DR_O},
             {6024, &D::VER_DR_V}, {6025, &D::VER_DG_O}, {6026, &D::VER_DG_V}, {6028, &D::MOT_O},
             {6029, &D::MOT_V},    {6032, &D::VER_PR_O}, {6033, &D::VER_PR_V}, {6034, &D::VER_PG_O},
             {6035, &D::VER_PG_V}, {6036, &D::VER_P_L},  {6038, &D::IST_R_O},  {6039, &D::IST_R_V},
             {6040, &D::IST_G_O},  {6041, &D::IST_G_V},  {6042, &D::IST_D_L},  {6056, &D::QR_L_O},
             {6057, &D::QR_L_V}}) {
        fields.push_back({id, kWhole, Member(member)});
    }
    TypeInto<D>(dlg, fields);
}

// Pasted text passes no key filter. A number as it is written on a bill or in a spreadsheet is
// the number it says ("12,50", "1'234.50"); what is no number (also what the C library would read
// as one: "nan", "inf", "0x1A", "1e5") stays in the field as pasted, worth nothing taken until the
// dialog refuses it; a plain decimal is taken as typed.
TEST_F(NumberFields, PastedTextIsReadAsWrittenOrKeptAsPasted) {
    const auto paste = kobtest::PasteAndTab;
    for (const char* pasted : {"nan", "-inf", "0x1A", "1e5", "+5", "1,2.5", "12'34"}) {
        SCOPED_TRACE(pasted);
        const Typing kept{pasted, pasted, 0};
        CDlgDocNew type(nullptr);
        TypeInto<CDlgDocNew>(type, {{6002, kept, Member(&CDlgDocNew::IVA)}}, paste);
        CDlgMagArt article(nullptr);
        TypeInto<CDlgMagArt>(article, {{6008, kept, Member(&CDlgMagArt::LISTINO)}}, paste);
        CDlgMagazzino options(nullptr);  // francs by default: the euro factor is open
        TypeInto<CDlgMagazzino>(options, {{6005, kept, Member(&CDlgMagazzino::VL_EUR)}}, paste);
    }
    CDlgMagArt article(nullptr);
    TypeInto<CDlgMagArt>(article,
                         {{6008, {"2.675", "2.68", 2.68}, Member(&CDlgMagArt::LISTINO)},
                          {6007, {"1'234,505", "1234.51", 1234.51}, Member(&CDlgMagArt::PREZZO)},
                          {6011, {"1'250", "1250", 1250}, Member(&CDlgMagArt::QTA)}},
                         paste);
    CDlgMagazzino options(nullptr);
    TypeInto<CDlgMagazzino>(
        options, {{6005, {"1,2345", "1.235", 1.235}, Member(&CDlgMagazzino::VL_EUR)}}, paste);
    CDlgDocNew type(nullptr);
    TypeInto<CDlgDocNew>(type, {{6002, {" 8,1 ", "8.10", 8.1}, Member(&CDlgDocNew::IVA)}}, paste);
}

// A rate or price pasted as "nan" is no number: "Conferma" refuses it naming the field, keeps it
// in the field and writes nothing.
TEST_F(NumberFields, APastedNanIsRefusedNamingTheField) {
    {
        SCOPED_TRACE("new document type");
        CDlgDoc types(nullptr);
        EXPECT_EQ(PasteNanAndConfirm(
                      6002, wxID_OK,
                      [](wxDialog* d) {
                          Text(d, 6000)->ChangeValue("Fatture estere");
                          Text(d, 6001)->ChangeValue("Fattura estera");
                      },
                      [&] { Press(&types, 6001); }),  // "Nuovo"
                  L"Attenzione! \"nan\" nel campo \"Percentuale IVA\" non \u00e9 un numero "
                  L"valido.\nScrivere il numero come 1234.50 oppure 1'234,50.");
        EXPECT_EQ(kobtest::Scalar(m_pSQL,
                                  "select count(*) from Documenti where DICITURA='Fatture estere'"),
                  "0");
    }
    {
        SCOPED_TRACE("new article");
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Brenvik", wxPoint(300, 150), wxSize(900, 650));
        auto* page = new MagPanel(frame, 4, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
        frame->Show();
        EXPECT_EQ(PasteNanAndConfirm(
                      6008, 5100,
                      [](wxDialog* d) {
                          Text(d, 6004)->ChangeValue("N59");
                          Text(d, 6005)->ChangeValue("Vite incollata");
                      },
                      [&] { Press(page, 6006); }),  // "Nuovo"
                  L"Attenzione! \"nan\" nel campo \"Prezzo di listino\" non \u00e9 un numero "
                  L"valido.\nScrivere il numero come 1234.50 oppure 1'234,50.");
        frame->Destroy();
        kobtest::Wait();
        EXPECT_EQ(kobtest::Scalar(m_pSQL, "select count(*) from Magazzino where CODICE='N59'"),
                  "0");
    }
}

// A currency factor pasted as "nan" is no number, which the options refuse naming it; the factor
// typed then is the one stored.
TEST_F(NumberFields, APastedNanCurrencyFactorIsRefusedNamingIt) {
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        d->Move(400, 200);
        d->CallAfter([&, d] {
            EXPECT_EQ(kobtest::PasteAndTab(sim, Text(d, 6005), "nan"), "nan");
            kobtest::PressLater(d, 5100);
            for (int waited = 0; answers.Seen().size() < 2 && waited < 3000; waited += 50)
                kobtest::Wait(50);
            if (!d->IsModal()) return;  // taken as it was
            EXPECT_EQ(kobtest::TypeAndTab(sim, Text(d, 6005), "1.5"), "1.500");
            kobtest::PressLater(d, 5100);
            d->CallAfter([d] {
                if (d->IsModal()) d->EndModal(wxID_CANCEL);
            });
        });
        return static_cast<int>(wxID_NONE);
    });
    answers.PushResult(wxID_OK);  // the refusal
    EXPECT_EQ(RunWarehouseOptions(nullptr, wxConfigBase::Get()), 5100);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              wxString(L"Attenzione! \"nan\" nel campo \"Corrisponde a Euro (\u20ac)\" non \u00e9 "
                       L"un numero valido.\nScrivere il numero come 1234.50 oppure 1'234,50."));
    EXPECT_EQ(wxConfigBase::Get()->ReadDouble("/Settings/VL_EUR", -1), 1.5);
}

// The editor's discount and postage: taken into the record as the focus leaves them, rounded once
// to what they show.
TEST_F(NumberFields, EditorDiscountAndPostage) {
    TypeIntoEditor({
        {ID_KOB_SCONTO, {"-12.345678", "12.35", 12.35}, &KobPanelData::SCONTO},  // 8 characters
        {ID_KOB_PORTO, {"-123456.7851", "123456.79", 123456.79}, &KobPanelData::PORTO},  // 10
    });
}

// The editor's discount and postage pasted as they are written on a bill are taken as the
// numbers they say, also where the written form is longer than the field; a pasted text that is no
// number is refused as the field is left, naming it, stays in the field and leaves the record's
// value as it was.
TEST_F(NumberFields, EditorDiscountAndPostagePasted) {
    TypeIntoEditor(
        {
            {ID_KOB_SCONTO, {"7,5", "7.50", 7.5}, &KobPanelData::SCONTO},
            // 20 characters as written, beyond the field's 17: it goes in as the number it is.
            {ID_KOB_PORTO,
             {"9'999'999'999'999.99", "9999999999999.99", 9999999999999.99},
             &KobPanelData::PORTO},
        },
        kobtest::PasteAndTab);

    KobPanel* editor = OpenEditor();
    editor->m_Data.SCONTO = 5;
    editor->UpdateData(true);
    const struct {
        int id;
        const char* label;
        const char* pasted;
        double KobPanelData::*member;
        double kept;
    } cases[] = {{ID_KOB_SCONTO, "Sconto", "7.5%", &KobPanelData::SCONTO, 5},
                 {ID_KOB_PORTO, "Porto", "1,234.50", &KobPanelData::PORTO, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        wxTextCtrl* field = Text(editor, c.id);
        EXPECT_EQ(kobtest::PasteAndTab(sim, field, c.pasted).utf8_string(), c.pasted);
        EXPECT_EQ(answers.Seen().size(), 1u) << "told once";
        if (!answers.Seen().empty())
            EXPECT_EQ(
                answers.Seen()[0].message,
                L"Attenzione! \"" + wxString::FromUTF8(c.pasted) + L"\" nel campo \"" +
                    wxString::FromUTF8(c.label) +
                    L"\" non \u00e9 un numero valido.\nScrivere il numero come 1234.50 oppure "
                    L"1'234,50.");
        EXPECT_EQ(editor->m_Data.*c.member, c.kept);
        field->ChangeValue(wxEmptyString);
    }
    CloseEditor(editor);
}

// A number pasted with the minus sign a PDF or a word processor writes (U+2212, a dash) is the
// negative number it says, in a field that takes negatives.
TEST_F(NumberFields, ATypographicMinusPastedIsTheNegativeNumber) {
    {
        SCOPED_TRACE("payment amount");
        CDlgPagRegNew dlg(nullptr);
        dlg.VALUTA = 0;
        TypeInto<CDlgPagRegNew>(
            dlg, {{6002, {"\u221212,50", "-12.50", -12.5}, Member(&CDlgPagRegNew::IMPORTO)}},
            kobtest::PasteAndTab);
        TypeInto<CDlgPagRegNew>(
            dlg,
            {{6002, {"\u20131'234.05", "-1234.05", -1234.05}, Member(&CDlgPagRegNew::IMPORTO)}},
            kobtest::ShiftInsertAndTab);
    }
    {
        SCOPED_TRACE("letterhead: the logo's place");
        CDlgTestata dlg(nullptr);
        TypeInto<CDlgTestata>(dlg,
                              {{6006,
                                {"\u2212"
                                 "15",
                                 "-15", -15},
                                Member(&CDlgTestata::PLO)},
                               {6025,
                                {"\uff0d"
                                 "8",
                                 "-8", -8},
                                Member(&CDlgTestata::PLV_T3)}},
                              kobtest::PasteAndTab);
    }
}

// A negative number pasted into a field that takes none, with either key or the middle mouse
// button, leaves the field as it was, without a part of the paste: "Conferma" stores the article
// as it was stored, and the editor's discount keeps its value.
TEST_F(NumberFields, ANegativePastedWhereNoneIsTakenLeavesTheFieldAsItWas) {
    using kobtest::PasteWith;
    kobtest::Exec(m_pSQL, "delete from Magazzino");
    kobtest::Exec(m_pSQL,
                  "insert into Magazzino (RIF,NASCOSTO,GRUPPO,NFORNITORE,CODICE,ARTICOLO,UM,"
                  "LISTINO,PREZZO,DTVAL,DTMOD,QTA,AVVISO,SELCAL,CALCOLO,CAT_0,CAT_1,CAT_2,CAT_3) "
                  "values (1,false,0,0,'V1','Vite 4x40','pz',7.5,4.25,'2026-01-05','2026-01-05',"
                  "5,2,0,1,1.5,2,3,4)");
    const std::string before =
        kobtest::Scalar(m_pSQL, "select row_to_json(m)::text from Magazzino m where RIF=1");
    const struct {
        int id;
        const char* pasted;
        PasteWith with;
        const char* shown;
    } cases[] = {
        {6008, "\u22122,50", PasteWith::CtrlV, "7.50"},
        {6007, "-1", PasteWith::ShiftInsert, "4.25"},
        {6011, "\u20133", PasteWith::MiddleButton, "5"},
        {6012, "-1", PasteWith::CtrlV, "2"},
        {6014,
         "\u2212"
         "1",
         PasteWith::MiddleButton, "1.50"},
    };
    auto* window = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxPoint(300, 150), wxSize(900, 650));
    auto* page = new MagPanel(window, 4, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    window->Show();
    page->UpdateList();
    auto* grid = dynamic_cast<OVGrid*>(page->FindWindow(5999));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetLine(), 1);
    grid->SelectLine(0);
    kobtest::ModalAnswers answers;
    bool closed = false;
    answers.Push([&](wxDialog* d) {
        d->Move(400, 200);
        d->CallAfter([&, d] {
            for (const auto& c : cases) {
                SCOPED_TRACE(c.pasted);
                EXPECT_EQ(kobtest::PasteOverAndTab(sim, Text(d, c.id), c.pasted, c.with), c.shown);
            }
            kobtest::ClickOn(sim, d->FindWindow(5100));  // "Conferma"
            for (int waited = 0; d->IsModal() && waited < 120000; waited += 50) kobtest::Wait(50);
            closed = !d->IsModal();
            if (d->IsModal()) d->EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    });
    Press(page, 6007);  // "Modifica"
    window->Destroy();
    kobtest::Wait();
    EXPECT_TRUE(closed) << "\"Conferma\" did not close the dialog";
    for (const auto& seen : answers.Seen())
        if (!seen.message.empty()) ADD_FAILURE() << seen.message;
    EXPECT_EQ(kobtest::Scalar(m_pSQL, "select row_to_json(m)::text from Magazzino m where RIF=1"),
              before);

    KobPanel* editor = OpenEditor();
    editor->m_Data.SCONTO = 5;
    editor->UpdateData(true);
    wxTextCtrl* discount = Text(editor, ID_KOB_SCONTO);
    for (PasteWith with : {PasteWith::CtrlV, PasteWith::ShiftInsert, PasteWith::MiddleButton}) {
        EXPECT_EQ(kobtest::PasteOverAndTab(sim, discount, "\u22127,5", with), "5.00");
        EXPECT_EQ(editor->m_Data.SCONTO, 5);
    }
    CloseEditor(editor);
}

// A page size or a place on the letterhead that is no whole number ("2100.5", pasted) is refused
// as the dialog is confirmed, naming the field and the sheet it is on, as both sheets have the
// same fields; it is never taken as 0 or as the digits before the point.
TEST_F(NumberFields, AWholeNumberFieldRefusesAPastedTextNamingItsSheet) {
    const wxString whole =
        L"\" non \u00e9 un numero valido.\nScrivere il numero come 1234 oppure 1'234.";
    {
        SCOPED_TRACE("page sizes");
        CDlgConfigPrn dlg(nullptr);
        dlg.m_nP4X = 2100;
        dlg.m_nP4Y = 2970;
        dlg.m_nP5X = 1480;
        dlg.m_nP5Y = 2100;
        EXPECT_EQ(PasteAndConfirm(
                      6001, "2100.5", wxID_OK, [](wxDialog*) {}, [&] { dlg.ShowModal(); }),
                  L"Attenzione! \"2100.5\" nel campo \"Foglio A5: Orizzontale" + whole);
        EXPECT_EQ(dlg.m_nP5X, 1480);
        EXPECT_EQ(PasteAndConfirm(
                      6000, "29,7 cm", wxID_OK, [](wxDialog*) {}, [&] { dlg.ShowModal(); }),
                  L"Attenzione! \"29,7 cm\" nel campo \"Foglio A4: Verticale" + whole);
        EXPECT_EQ(dlg.m_nP4Y, 2970);
    }
    {
        SCOPED_TRACE("letterhead");
        CDlgTestata dlg(nullptr);
        dlg.PIV_T3 = 450;
        EXPECT_EQ(PasteAndConfirm(
                      6027, "45 mm", wxID_OK, [](wxDialog*) {}, [&] { dlg.ShowModal(); }),
                  L"Attenzione! \"45 mm\" nel campo \"Posizione indirizzo [Formato A5]: Posizione "
                  L"verticale" +
                      whole);
        EXPECT_EQ(dlg.PIV_T3, 450);
        EXPECT_EQ(
            PasteAndConfirm(
                6015, "1e3", wxID_OK, [](wxDialog*) {}, [&] { dlg.ShowModal(); }),
            L"Attenzione! \"1e3\" nel campo \"Centratura foglio [Formato A4]: Orizzontale" + whole);
    }
}

}  // namespace
