// The slip-layout dialogs and the creditor document from a coding line, under the test display
// on a scratch database: a layout created through its editor with every control, opened and
// confirmed unchanged, refused under another layout's name, made the default and deleted; a
// layout that cannot be read told and not edited; the slip page offered the new layout; a coding
// line typed into its dialog turned into a new creditor document in the editor, whose first save
// looks for the slip among the documents that another workstation or KobImg (its save, on a
// connection of its own) stored meanwhile.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/fontpicker.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cedpanel.h"
#include "cedstore.h"
#include "checkdigits.h"
#include "dbconfig.h"
#include "dlgcedole.h"
#include "dlgcedolenew.h"
#include "dlgpagregnew.h"
#include "dlgpvrnewdoc.h"
#include "docstore.h"
#include "imgdoc.h"
#include "kobids.h"
#include "kobpanel.h"
#include "msgbox.h"
#include "numberctrl.h"
#include "ovgrid.h"
#include "pvrscan.h"
#include "pvrslip.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::Db;
using kobtest::Exec;
using kobtest::Scalar;

// Number fields of the layout editor with the record member each one edits.
const std::vector<std::pair<int, long CedPanelData::*>> kNumberFields = {
    {6005, &CedPanelData::IMP_R_O},  {6006, &CedPanelData::IMP_R_V},
    {6007, &CedPanelData::IMP_G_O},  {6008, &CedPanelData::IMP_G_V},
    {6009, &CedPanelData::DIST_NUM}, {6010, &CedPanelData::DIST_DEC},
    {6012, &CedPanelData::CC_R_O},   {6013, &CedPanelData::CC_R_V},
    {6014, &CedPanelData::CC_G_O},   {6015, &CedPanelData::CC_G_V},
    {6017, &CedPanelData::PVR_O},    {6018, &CedPanelData::PVR_V},
    {6019, &CedPanelData::PVR_RO},   {6020, &CedPanelData::PVR_RV},
    {6022, &CedPanelData::VER_D_L},  {6023, &CedPanelData::VER_DR_O},
    {6024, &CedPanelData::VER_DR_V}, {6025, &CedPanelData::VER_DG_O},
    {6026, &CedPanelData::VER_DG_V}, {6028, &CedPanelData::MOT_O},
    {6029, &CedPanelData::MOT_V},    {6032, &CedPanelData::VER_PR_O},
    {6033, &CedPanelData::VER_PR_V}, {6034, &CedPanelData::VER_PG_O},
    {6035, &CedPanelData::VER_PG_V}, {6036, &CedPanelData::VER_P_L},
    {6038, &CedPanelData::IST_R_O},  {6039, &CedPanelData::IST_R_V},
    {6040, &CedPanelData::IST_G_O},  {6041, &CedPanelData::IST_G_V},
    {6042, &CedPanelData::IST_D_L},  {6056, &CedPanelData::QR_L_O},
    {6057, &CedPanelData::QR_L_V},
};
const std::vector<std::pair<int, bool CedPanelData::*>> kCheckFields = {
    {6004, &CedPanelData::IMP},     {6011, &CedPanelData::CC},      {6016, &CedPanelData::PVR_P},
    {6021, &CedPanelData::VER_D},   {6027, &CedPanelData::MOT},     {6031, &CedPanelData::VER_P},
    {6037, &CedPanelData::IST},     {6043, &CedPanelData::INF_TES}, {6044, &CedPanelData::INF_NUM},
    {6045, &CedPanelData::INF_PVR}, {6046, &CedPanelData::INF_IMP}, {6047, &CedPanelData::INF_DAT},
    {6048, &CedPanelData::INF_TPG}, {6049, &CedPanelData::INF_TXT},
};
const std::vector<std::pair<int, wxString CedPanelData::*>> kFontFields = {
    {6050, &CedPanelData::FT_TT}, {6051, &CedPanelData::FT_RE}, {6052, &CedPanelData::FT_RC},
    {6053, &CedPanelData::FT_GE}, {6054, &CedPanelData::FT_GC}, {6055, &CedPanelData::FT_PV},
};

template <typename T>
T* Child(wxWindow* parent, int id) {
    auto* w = dynamic_cast<T*>(parent->FindWindow(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Chooses "QR" in the layout editor as a click on it does.
void ChooseQr(wxDialog* d) {
    Child<wxRadioButton>(d, 6003)->SetValue(true);
    wxCommandEvent ev(wxEVT_RADIOBUTTON, 6003);
    ev.SetEventObject(d->FindWindow(6003));
    ev.SetInt(1);
    d->GetEventHandler()->ProcessEvent(ev);
}

// Fills every control of the layout editor with values of its own: distinct numbers, flags
// alternating (IMP on, CC off, ...), A4, QR, purpose by reference number, six different fonts.
// Returns the layout the controls then stand for; its fonts are what the pickers report.
CedPanelData FillEditor(wxDialog* d, const wxString& name) {
    CedPanelData l;
    Child<wxTextCtrl>(d, 6000)->SetValue(name);
    Child<wxChoice>(d, 6001)->SetSelection(1);
    l.FORMATO = 1;
    Child<wxRadioButton>(d, 6003)->SetValue(true);
    l.TIPO = 1;
    Child<wxChoice>(d, 6030)->SetSelection(2);
    l.MOT_PRN = 2;
    for (size_t i = 0; i < kCheckFields.size(); ++i) {
        l.*kCheckFields[i].second = i % 2 == 0;
        Child<wxCheckBox>(d, kCheckFields[i].first)->SetValue(i % 2 == 0);
    }
    for (size_t i = 0; i < kNumberFields.size(); ++i) {
        l.*kNumberFields[i].second = 10 + 31 * long(i);
        Child<CNumberCtrl>(d, kNumberFields[i].first)->SetLong(10 + 31 * long(i));
    }
    for (size_t i = 0; i < kFontFields.size(); ++i) {
        auto* picker = Child<wxFontPickerCtrl>(d, kFontFields[i].first);
        wxFont font(wxFontInfo(8 + int(i)).Family(wxFONTFAMILY_SWISS).Bold(i % 2 == 1));
        picker->SetSelectedFont(font);
        l.*kFontFields[i].second = picker->GetSelectedFont().GetNativeFontInfoUserDesc();
    }
    return l;
}

void ExpectLayout(const CedPanelData& got, const CedPanelData& want) {
    EXPECT_EQ(got.FORMATO, want.FORMATO);
    EXPECT_EQ(got.TIPO, want.TIPO);
    EXPECT_EQ(got.MOT_PRN, want.MOT_PRN);
    for (const auto& f : kNumberFields) EXPECT_EQ(got.*f.second, want.*f.second) << f.first;
    for (const auto& f : kCheckFields) EXPECT_EQ(got.*f.second, want.*f.second) << f.first;
    for (const auto& f : kFontFields) {
        EXPECT_FALSE((got.*f.second).empty()) << f.first;
        EXPECT_EQ(got.*f.second, want.*f.second) << f.first;
    }
}

void Click(wxWindow* window, int id) {
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(window->FindWindow(id));
    window->GetEventHandler()->ProcessEvent(ev);
}

void Select(wxListCtrl* list, long item) {
    list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void Activate(wxListCtrl* list, long item) {
    wxListEvent ev(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    ev.m_itemIndex = item;
    ev.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(ev);
}

// Chooses the type named name in the coding-line dialog's type choice, as the user does.
void ChooseType(wxDialog* d, const wxString& name) {
    auto* choice = Child<wxChoice>(d, 5999);
    choice->SetSelection(choice->FindString(name));
    wxCommandEvent ev(wxEVT_CHOICE, 5999);
    ev.SetEventObject(choice);
    ev.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(ev);
}

bool Bold(wxListCtrl* list, long item) {
    return list->GetItemFont(item).IsOk() &&
           list->GetItemFont(item).GetWeight() == wxFONTWEIGHT_BOLD;
}

class SlipLayouts : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(Db().Handle(), prompt));
    }
    void SetUp() override {
        m_pSQL = Db().Handle();
        kobtest::ResetConfig();
        Exec(m_pSQL, "delete from Cedole");
        Exec(m_pSQL, "delete from Filtri");
        Exec(m_pSQL, "delete from Documenti");
        Exec(m_pSQL, "delete from TipoPag");
        Exec(m_pSQL, "delete from Clienti");
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        kobtest::Yield();
    }
    void ShowPage(int page) {
        for (size_t i = 0; i < frame->m_pListBook->GetPageCount(); ++i) {
            if (frame->m_pListBook->GetPage(i)->GetId() == page) {
                frame->m_pListBook->SetSelection(i);
                return;
            }
        }
        FAIL() << "no page " << page;
    }
    void Command(int id) {
        wxCommandEvent ev(wxEVT_MENU, id);
        ev.SetEventObject(frame.get());
        frame->ProcessWindowEvent(ev);
    }
    wxWeakRef<wxKobSQLFrame> frame;
};

}  // namespace

TEST_F(SlipLayouts, LayoutIsCreatedEditedWithEveryFieldRefusedAsDuplicateAndDeleted) {
    const CedPanelData plain;
    const long beta = InsertCedola(m_pSQL, L"Beta", plain);
    InsertCedola(m_pSQL, L"Alfa", plain);
    InsertCedola(m_pSQL, L"Gamma", plain);
    kobtest::Config()->Write(L"/Settings/DF_CED", beta);

    CDlgCedole dlg(nullptr);
    auto* list = Child<wxListCtrl>(&dlg, 5999);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0), L"Gamma");
    EXPECT_EQ(list->GetItemText(1), L"Beta");
    EXPECT_EQ(list->GetItemText(2), L"Alfa");
    EXPECT_FALSE(Bold(list, 0));
    EXPECT_TRUE(Bold(list, 1));

    kobtest::ModalAnswers answers;
    // New layout: every control of the editor set, then "Conferma".
    CedPanelData typed;
    const wxString name = wxString::FromUTF8("Cedola d'\xc3\xa0 A4");
    answers.Push([&](wxDialog* d) {
        EXPECT_NE(dynamic_cast<CDlgCedoleNew*>(d), nullptr);
        // A new layout starts with every group off and its fields disabled.
        EXPECT_FALSE(Child<wxWindow>(d, 6005)->IsEnabled());
        EXPECT_FALSE(Child<wxWindow>(d, 6030)->IsEnabled());
        typed = FillEditor(d, name);
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&dlg, 6000);
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(0), name);
    EXPECT_FALSE(Bold(list, 0));
    const long rif = static_cast<long>(list->GetItemData(0));
    wxString stored;
    CedPanelData row;
    ASSERT_EQ(ReadCedola(m_pSQL, rif, &stored, &row), DbRead::Found);
    EXPECT_EQ(stored, name);
    ExpectLayout(row, typed);

    // Opened again, the controls show every stored value; confirmed, the row is unchanged.
    Select(list, 0);
    answers.Push([&](wxDialog* d) {
        EXPECT_EQ(Child<wxTextCtrl>(d, 6000)->GetValue(), name);
        EXPECT_EQ(Child<wxChoice>(d, 6001)->GetSelection(), 1);
        EXPECT_TRUE(Child<wxRadioButton>(d, 6003)->GetValue());
        EXPECT_EQ(Child<wxChoice>(d, 6030)->GetSelection(), 2);
        for (const auto& f : kNumberFields)
            EXPECT_EQ(Child<CNumberCtrl>(d, f.first)->GetLong(), typed.*f.second) << f.first;
        for (const auto& f : kCheckFields)
            EXPECT_EQ(Child<wxCheckBox>(d, f.first)->GetValue(), typed.*f.second) << f.first;
        // IMP set: its fields enabled; CC not set: its fields disabled.
        EXPECT_TRUE(Child<wxWindow>(d, 6009)->IsEnabled());
        EXPECT_FALSE(Child<wxWindow>(d, 6012)->IsEnabled());
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&dlg, 6001);
    CedPanelData again;
    ASSERT_EQ(ReadCedola(m_pSQL, rif, &stored, &again), DbRead::Found);
    EXPECT_EQ(stored, name);
    ExpectLayout(again, typed);

    // Renaming it to another listed name is refused and stores nothing.
    answers.Push([&](wxDialog* d) {
        Child<wxTextCtrl>(d, 6000)->SetValue(L"Gamma");
        Child<CNumberCtrl>(d, 6005)->SetLong(999);
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    answers.PushResult(wxID_OK);
    Click(&dlg, 6001);
    // Each store of this QR layout, whose code would not measure 46 mm, was followed by the
    // warning that it cannot print QR-bills.
    ASSERT_EQ(answers.Seen().size(), 6u);
    for (size_t i : {1u, 3u})
        EXPECT_TRUE(answers.Seen()[i].message.Contains(L"codice QR di 13.4 mm"))
            << answers.Seen()[i].message;
    EXPECT_EQ(answers.Seen()[5].message,
              wxString::FromUTF8("Il campo descrizione non pu\xc3\xb3 essere vuoto o dupplicato!"));
    EXPECT_EQ(Scalar(m_pSQL, "select IMP_R_O from Cedole where RIF=" + std::to_string(rif)),
              std::to_string(typed.IMP_R_O));
    EXPECT_EQ(list->GetItemText(0), name);

    // Activation: the new row becomes the only bold one; activated again, no default.
    Activate(list, 0);
    EXPECT_TRUE(Bold(list, 0));
    EXPECT_FALSE(Bold(list, 2));
    EXPECT_EQ(kobtest::Config()->ReadLong(L"/Settings/DF_CED", 0L), rif);
    Activate(list, 0);
    EXPECT_FALSE(Bold(list, 0));
    EXPECT_EQ(kobtest::Config()->ReadLong(L"/Settings/DF_CED", -1L), 0);

    // Deleted after "Sì"; "No" keeps it.
    answers.PushResult(wxID_NO);
    Click(&dlg, 6002);
    EXPECT_EQ(list->GetItemCount(), 4);
    answers.PushResult(wxID_YES);
    Click(&dlg, 6002);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(ReadCedola(m_pSQL, rif, &stored, &again), DbRead::NotFound);
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Cedole"), "3");
    EXPECT_EQ(answers.Seen().back().message,
              L"Siete sicuri di voler cancellare questa cedola di pagamento?");
    EXPECT_EQ(answers.Pending(), 0u);
}

// "Modifica" on a layout that cannot be read tells why and opens no editor: a read that fails
// (the table cannot be read) keeps the line; a layout another workstation deleted meanwhile takes
// its line out of the list.
TEST_F(SlipLayouts, ALayoutThatCannotBeReadIsToldAndNotEdited) {
    struct Case {
        const char* what;
        std::vector<std::string> before, after;  // statements around the press of "Modifica"
        wxString message;
        std::vector<wxString> listed;  // the list after the press
    };
    const Case cases[] = {
        {"read failed",
         {"alter table Cedole rename to CedoleVia"},
         {"alter table CedoleVia rename to Cedole"},
         KOB_DB_ERROR,
         {L"Beta", L"Alfa"}},
        {"deleted elsewhere",
         {"delete from Cedole where CEDOLA='Alfa'"},
         {},
         KOB_ROW_GONE,
         {L"Beta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(m_pSQL, "delete from Cedole");
        InsertCedola(m_pSQL, L"Alfa", CedPanelData());
        InsertCedola(m_pSQL, L"Beta", CedPanelData());
        CDlgCedole dlg(nullptr);
        auto* list = Child<wxListCtrl>(&dlg, 5999);
        ASSERT_EQ(list->GetItemCount(), 2);
        Select(list, 1);  // Alfa
        void* other = kobtest::Db().Connect();
        for (const std::string& sql : c.before) Exec(other, sql);
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        Click(&dlg, 6001);
        for (const std::string& sql : c.after) Exec(other, sql);
        CSqlVox::Close(other);
        ASSERT_EQ(answers.Seen().size(), 1u) << "no editor, one message";
        EXPECT_EQ(answers.Seen()[0].className, "wxMessageDialog");
        EXPECT_EQ(answers.Seen()[0].caption, L"Brenvik");
        EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
        EXPECT_EQ(answers.Seen()[0].message, c.message);
        std::vector<wxString> listed;
        for (long i = 0; i < list->GetItemCount(); ++i) listed.push_back(list->GetItemText(i));
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(SlipLayouts, NewLayoutWithOnlyANameHasDefaultsAndEmptyNameIsRefused) {
    CDlgCedole dlg(nullptr);
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    answers.PushResult(wxID_OK);
    Click(&dlg, 6000);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].className, "wxMessageDialog");
    EXPECT_EQ(Scalar(m_pSQL, "select count(*) from Cedole"), "0");

    answers.Push([](wxDialog* d) {
        Child<wxTextCtrl>(d, 6000)->SetValue(L"Solo nome");
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&dlg, 6000);
    wxString name;
    CedPanelData row;
    ASSERT_EQ(
        ReadCedola(m_pSQL, std::stol(Scalar(m_pSQL, "select max(RIF) from Cedole")), &name, &row),
        DbRead::Found);
    EXPECT_EQ(name, L"Solo nome");
    EXPECT_EQ(row.FORMATO, 0);
    EXPECT_EQ(row.TIPO, 0);
    EXPECT_EQ(row.MOT_PRN, 0);
    EXPECT_FALSE(row.IMP || row.CC || row.PVR_P || row.VER_D || row.MOT || row.VER_P || row.IST);
    EXPECT_EQ(row.PVR_O, 0);
    // The pickers start with the library's default font, and that is what is stored.
    EXPECT_EQ(row.FT_TT, wxNORMAL_FONT->GetNativeFontInfoUserDesc());
    EXPECT_EQ(row.FT_PV, row.FT_TT);
}

// Choosing "QR" for a layout that places nothing yet fills in the standard bill at the foot of
// an A4 page, so that it prints a valid QR-bill as it stands; a layout with positions keeps them.
TEST_F(SlipLayouts, NewQrLayoutStartsAsTheStandardBill) {
    CDlgCedole dlg(nullptr);
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        Child<wxTextCtrl>(d, 6000)->SetValue(L"QR nuovo");
        ChooseQr(d);
        EXPECT_TRUE(d->FindWindow(6017)->IsEnabled()) << "the code's group is switched on";
        EXPECT_EQ(Child<wxChoice>(d, 6001)->GetSelection(), 1) << "A4";
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&dlg, 6000);
    wxString name;
    CedPanelData row;
    ASSERT_EQ(
        ReadCedola(m_pSQL, std::stol(Scalar(m_pSQL, "select max(RIF) from Cedole")), &name, &row),
        DbRead::Found);
    CedPanelData standard;
    SetStandardQrLayout(&standard);
    EXPECT_EQ(name, L"QR nuovo");
    EXPECT_EQ(row.TIPO, CED_KIND_QR);
    EXPECT_EQ(row.FORMATO, CED_FORMAT_A4);
    EXPECT_EQ(row.MOT_PRN, CED_MOT_REFERENCE);
    EXPECT_TRUE(row.IMP && row.CC && row.PVR_P && row.VER_D && row.MOT && row.VER_P);
    EXPECT_FALSE(row.IST || row.INF_TES);
    const std::vector<std::pair<long, long>> positions = {
        {row.QR_L_O, 1920},   {row.QR_L_V, 620},    {row.PVR_O, 670},     {row.PVR_V, 1970},
        {row.DIST_NUM, 460},  {row.DIST_DEC, 120},  {row.VER_PR_O, 50},   {row.VER_PR_V, 1970},
        {row.VER_PG_O, 1180}, {row.VER_PG_V, 1970}, {row.IMP_R_V, 2600},  {row.IMP_G_O, 670},
        {row.PVR_RO, 1180},   {row.MOT_O, 50},      {row.VER_DG_O, 1180}, {row.VER_DR_O, 50}};
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(positions[i].first, positions[i].second) << i;
    for (const wxString* ft : {&row.FT_TT, &row.FT_RE, &row.FT_RC, &row.FT_GE, &row.FT_GC}) {
        wxFont font;
        ASSERT_TRUE(font.SetNativeFontInfoUserDesc(*ft)) << ft->utf8_string();
        EXPECT_EQ(font.GetFaceName(), L"Liberation Sans") << ft->utf8_string();
    }
    EXPECT_EQ(row.FT_TT, standard.FT_TT);

    // A PVR layout with a position of its own keeps every position when it becomes a QR layout.
    answers.Push([&](wxDialog* d) {
        Child<wxTextCtrl>(d, 6000)->SetValue(L"PVR poi QR");
        Child<CNumberCtrl>(d, 6017)->SetLong(1234);
        ChooseQr(d);
        EXPECT_EQ(Child<CNumberCtrl>(d, 6009)->GetLong(), 0) << "no standard code size";
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&dlg, 6000);
    ASSERT_EQ(
        ReadCedola(m_pSQL, std::stol(Scalar(m_pSQL, "select max(RIF) from Cedole")), &name, &row),
        DbRead::Found);
    EXPECT_EQ(name, L"PVR poi QR");
    EXPECT_EQ(row.TIPO, CED_KIND_QR);
    EXPECT_EQ(row.PVR_O, 1234);
    EXPECT_EQ(row.QR_L_O, 0);
    EXPECT_EQ(row.FORMATO, 0);
    // The standard bill was stored without a word; this one cannot print a bill, and says so.
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_TRUE(answers.Seen()[2].message.Contains(L"non sta sul foglio"))
        << answers.Seen()[2].message;
}

// A position that reads as no number ("12,5" in a field of whole tenths of a millimetre) is
// never taken for 0 by the steps that move or replace the positions: a change of paper is
// refused naming the field, and a layout holding it is no blank one for the standard bill.
TEST_F(SlipLayouts, APositionThatIsNoNumberIsNeitherMovedNorReplaced) {
    CDlgCedole dlg(nullptr);
    kobtest::ModalAnswers answers;
    answers.Push([&](wxDialog* d) {
        ChooseQr(d);
        EXPECT_EQ(Child<wxChoice>(d, 6001)->GetSelection(), 1) << "A4";
        const long code = Child<CNumberCtrl>(d, 6017)->GetLong();
        Child<CNumberCtrl>(d, 6018)->ChangeValue(L"12,5");
        auto* format = Child<wxChoice>(d, 6001);
        format->SetSelection(0);
        wxCommandEvent ev(wxEVT_CHOICE, 6001);
        ev.SetEventObject(format);
        ev.SetInt(0);
        d->GetEventHandler()->ProcessEvent(ev);
        EXPECT_EQ(Child<CNumberCtrl>(d, 6018)->GetValue(), L"12,5");
        EXPECT_EQ(Child<CNumberCtrl>(d, 6017)->GetLong(), code) << "nothing moved";
        EXPECT_EQ(format->GetSelection(), 1) << "the paper shown is the one the positions fit";
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&dlg, 6000);
    ASSERT_EQ(answers.Seen().size(), 2u) << "the change of paper is refused";
    EXPECT_TRUE(answers.Seen()[1].message.Contains(L"\"12,5\"")) << answers.Seen()[1].message;

    answers.Push([&](wxDialog* d) {
        Child<CNumberCtrl>(d, 6017)->ChangeValue(L"12,5");
        ChooseQr(d);
        EXPECT_EQ(Child<CNumberCtrl>(d, 6017)->GetValue(), L"12,5");
        EXPECT_EQ(Child<CNumberCtrl>(d, 6009)->GetLong(), 0) << "no standard code size";
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&dlg, 6000);
    EXPECT_EQ(answers.Seen().size(), 3u) << "nothing said before the layout is confirmed";

    // "PVR" chosen again over the standard bill puts the blank layout back only while nothing
    // was typed into it: a distance typed where the standard bill has none is typed.
    answers.Push([&](wxDialog* d) {
        ChooseQr(d);
        Child<CNumberCtrl>(d, 6022)->ChangeValue(L"12,5");
        Child<wxRadioButton>(d, 6002)->SetValue(true);
        wxCommandEvent ev(wxEVT_RADIOBUTTON, 6002);
        ev.SetEventObject(d->FindWindow(6002));
        ev.SetInt(1);
        d->GetEventHandler()->ProcessEvent(ev);
        EXPECT_EQ(Child<CNumberCtrl>(d, 6022)->GetValue(), L"12,5");
        EXPECT_NE(Child<CNumberCtrl>(d, 6009)->GetLong(), 0) << "the standard bill stays";
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&dlg, 6000);
    EXPECT_EQ(answers.Seen().size(), 4u);
}

// A QR-bill at the foot of its paper moves to the foot of the other paper when the format
// changes; a layout that still cannot print a bill (a bill off the paper, a code that is not
// 46 mm) is stored as made, and the user is told why.
TEST_F(SlipLayouts, QrLayoutFollowsThePaperOrIsToldWhyItCannotPrint) {
    CDlgCedole dlg(nullptr);
    auto* list = Child<wxListCtrl>(&dlg, 5999);
    kobtest::ModalAnswers answers;
    auto chooseFormat = [](wxDialog* d, int n) {
        Child<wxChoice>(d, 6001)->SetSelection(n);
        wxCommandEvent ev(wxEVT_CHOICE, 6001);
        ev.SetEventObject(d->FindWindow(6001));
        ev.SetInt(n);
        d->GetEventHandler()->ProcessEvent(ev);
    };
    auto stored = [&](long item) {
        wxString name;
        CedPanelData row;
        EXPECT_EQ(ReadCedola(m_pSQL, static_cast<long>(list->GetItemData(item)), &name, &row),
                  DbRead::Found);
        return row;
    };
    CedPanelData standard;
    SetStandardQrLayout(&standard);
    CedPanelData dl = standard;
    ASSERT_TRUE(MoveQrBillToPaper(&dl, CED_FORMAT_A4, CED_FORMAT_DL));

    // The standard bill: to DL, back to A4 and to DL again.
    answers.Push([&](wxDialog* d) {
        Child<wxTextCtrl>(d, 6000)->SetValue(L"QR busta");
        Child<wxRadioButton>(d, 6003)->SetValue(true);
        wxCommandEvent qr(wxEVT_RADIOBUTTON, 6003);
        qr.SetEventObject(d->FindWindow(6003));
        d->GetEventHandler()->ProcessEvent(qr);
        chooseFormat(d, 0);
        EXPECT_EQ(Child<CNumberCtrl>(d, 6056)->GetLong(), 50);
        EXPECT_EQ(Child<CNumberCtrl>(d, 6018)->GetLong(), 100);
        chooseFormat(d, 1);
        EXPECT_EQ(Child<CNumberCtrl>(d, 6056)->GetLong(), 1920);
        chooseFormat(d, 0);
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&dlg, 6000);
    ASSERT_EQ(answers.Seen().size(), 1u) << "no warning";
    CedPanelData row = stored(0);
    EXPECT_EQ(row.FORMATO, CED_FORMAT_DL);
    for (const auto& f : kNumberFields) EXPECT_EQ(row.*f.second, dl.*f.second) << f.first;
    EXPECT_EQ(row.QR_L_O, 50);
    EXPECT_EQ(row.IMP_R_V, 50 + 680);

    // A bill in the middle of the A4 page stays where it is on DL: stored, with the warning.
    CedPanelData middle = standard;
    for (long* y :
         {&middle.QR_L_O, &middle.VER_PR_V, &middle.VER_PG_V, &middle.VER_DR_V, &middle.VER_DG_V,
          &middle.PVR_V, &middle.PVR_RV, &middle.MOT_V, &middle.IMP_R_V, &middle.IMP_G_V})
        *y -= 900;
    InsertCedola(m_pSQL, L"QR centro", middle);
    CDlgCedole again(nullptr);
    list = Child<wxListCtrl>(&again, 5999);
    ASSERT_EQ(list->GetItemText(0), L"QR centro");
    Select(list, 0);
    answers.Push([&](wxDialog* d) {
        chooseFormat(d, 0);
        EXPECT_EQ(Child<CNumberCtrl>(d, 6056)->GetLong(), 1020);
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&again, 6001);
    ASSERT_EQ(answers.Seen().size(), 3u);
    EXPECT_EQ(answers.Seen()[2].caption, L"Brenvik");
    EXPECT_EQ(
        answers.Seen()[2].message,
        wxString::FromUTF8("La cedola \xc3\xa8 stata memorizzata, ma non pu\xc3\xb2 stampare "
                           "QR-fatture:\n\nLa QR-fattura della cedola non sta sul foglio di "
                           "220 x 110 mm: sotto la linea di separazione orizzontale (a 102 mm "
                           "dall'alto) servono 105 mm."));
    row = stored(0);
    EXPECT_EQ(row.FORMATO, CED_FORMAT_DL);
    EXPECT_EQ(row.QR_L_O, 1020);

    // A code of 30 mm: stored, with the warning.
    Select(list, 0);
    answers.Push([&](wxDialog* d) {
        chooseFormat(d, 1);
        Child<CNumberCtrl>(d, 6009)->SetLong(300);
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Click(&again, 6001);
    ASSERT_EQ(answers.Seen().size(), 5u);
    EXPECT_TRUE(answers.Seen()[4].message.Contains(
        L"La cedola stamperebbe un codice QR di 30 mm (\"Dimensione immagine [QR]\" 300)"))
        << answers.Seen()[4].message;
    EXPECT_EQ(stored(0).DIST_NUM, 300);
}

TEST_F(SlipLayouts, SlipPageOffersTheLayoutMadeInTheDialog) {
    frame = new wxKobSQLFrame(nullptr, L"Brenvik");
    kobtest::Yield();
    ShowPage(PAGE_CEDOLE);
    auto* layouts = Child<wxChoice>(frame->m_pCedPanel, ID_CED_LAYOUT);
    ASSERT_NE(layouts, nullptr);
    EXPECT_EQ(layouts->FindString(L"Nuova cedola"), wxNOT_FOUND);

    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* d) {
        EXPECT_NE(dynamic_cast<CDlgCedole*>(d), nullptr);
        Click(d, 6000);  // runs the editor, answered next
        return 5101;
    });
    answers.Push([](wxDialog* d) {
        Child<wxTextCtrl>(d, 6000)->SetValue(L"Nuova cedola");
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    Command(ID_CEDOLE);
    EXPECT_EQ(answers.Pending(), 0u);
    EXPECT_NE(layouts->FindString(L"Nuova cedola"), wxNOT_FOUND);
}

// A creditor type 21 "Acquisti" (T1) with its tables, a T2 creditor type 22, the supplier 7 with
// the account 010001628, reference prefix "21" and country 4, and the default payment term.
class CodingLineCommand : public SlipLayouts {
protected:
    void SetUp() override {
        SlipLayouts::SetUp();
        Exec(m_pSQL,
             "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,COMUNICA,TABELLA,TABCNT,"
             "TABRIC,TABALL,CALCOLA,IVAINCL,SCARICO,ARCHIVIO,NOARROTONDAFR,IVA,VALUTA,FORMATO,"
             "TMOV,FILTRO) values "
             "(21,33,'Acquisti','Fattura fornitore','','DOC_021','CNT_021','RIC_021','ALL_021',"
             "true,false,false,0,false,8.1,0,0,true,0),"
             "(22,34,'Lavori','Lavoro','','DOC_022','CNT_022','RIC_022','ALL_022',true,false,"
             "false,0,false,8.1,0,1,true,0)");
        for (const char* t : {"DOC_021", "CNT_021", "RIC_021", "ALL_021", "DOC_022", "CNT_022",
                              "RIC_022", "ALL_022"})
            Exec(m_pSQL, std::string("drop table if exists ") + t);
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(21, m_pSQL));
        ASSERT_TRUE(CDBConfig::CreateDocTypeTables(22, m_pSQL));
        Exec(m_pSQL,
             "insert into Clienti (NCLIENTE,CLIENTE,VIA,CAP,LOCALITA,NAZIONE,CATTIPO,PVRCONTO,"
             "PVRINIT,INFPVR,INFPOS,INFPER) values (7,'Fornitore Srl','Via Lago 2','22100','Como',"
             "4,1,'010001628','21',false,0,0)");
        Exec(m_pSQL, "insert into TipoPag (RIF,DICITURA,TERMINE) values (3,'60 giorni',60)");
        kobtest::Config()->Write(L"/Settings/DF_PAG", 3L);
        kobtest::Config()->Write(L"/Settings/DF_DOC", 21L);
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        kobtest::Yield();
        ShowPage(PAGE_EDITOR);
    }

    // Answers the coding-line dialog: the type chosen when given (else the one it preselects),
    // the line typed, then "Conferma"; then "Annulla" in case the line is refused (the refusal's
    // message box takes the next answer).
    void TypeLine(kobtest::ModalAnswers& answers, const wxString& line,
                  const wxString& type = wxString()) {
        answers.Push([line, type](wxDialog* d) {
            EXPECT_NE(dynamic_cast<CDlgPVRNewDoc*>(d), nullptr);
            if (!type.empty()) ChooseType(d, type);
            Child<wxTextCtrl>(d, 6000)->SetValue(line);
            kobtest::PressLater(d, 5100);
            kobtest::PressLater(d, 5101);
            return wxID_NONE;
        });
    }
};

TEST_F(CodingLineCommand, TypedLineGivesAModifiedCreditorDocumentWithTheSuppliersCountry) {
    const wxString line =
        PVRCodingLine(0, true, "125.50", "210000000003139471430009017", "010001628");
    ASSERT_FALSE(line.empty());
    kobtest::ModalAnswers answers;
    TypeLine(answers, line);
    Command(ID_PVR_NEWDOC);
    ASSERT_EQ(answers.Seen().size(), 1u);  // no message: the line was accepted

    KobPanel* editor = frame->m_pKobPanel;
    const KobPanelData& data = editor->m_Data;
    EXPECT_TRUE(editor->m_bModified);
    EXPECT_EQ(data.NKOB, 0);
    EXPECT_EQ(data.RIF, 21);
    EXPECT_TRUE(data.TMOV);
    EXPECT_EQ(data.NCLIENTE, 7);
    EXPECT_EQ(data.CLIENTE, L"Fornitore Srl");
    EXPECT_EQ(data.LOCALITA, L"22100 Como");
    EXPECT_EQ(data.NAZIONE, 4);
    EXPECT_EQ(data.PAGMOD, 0);
    EXPECT_EQ(data.PAGCNT, L"010001628");
    EXPECT_EQ(data.PAGRIF, L"210000000003139471430009017");
    EXPECT_EQ(data.TIPOPAG, L"60 giorni");
    EXPECT_EQ(data.TERMINE, 60);
    EXPECT_EQ(editor->Grid()->GetValue(3, 0), L"125.50");  // "Unità" of layout T1
    EXPECT_TRUE(frame->GetTitle().Contains(L"non salvato"));

    // Saved, the same slip is refused with the document's number and the field is emptied.
    ASSERT_TRUE(editor->WriteDocument());
    EXPECT_FALSE(editor->m_bModified);
    const long nkob = editor->m_Data.NKOB;
    ASSERT_GT(nkob, 0);
    EXPECT_EQ(Scalar(m_pSQL, "select NAZIONE from DOC_021 where NKOB=" + std::to_string(nkob)),
              "4");
    // In the same dialog a slip without amount is then accepted: its document has no amount
    // line, whatever amount the refused line carried.
    const wxString noAmount =
        PVRCodingLine(0, false, "", "210000000003139471430009025", "010001628");
    ASSERT_FALSE(noAmount.empty());
    answers.Clear();
    answers.Push([line, noAmount](wxDialog* d) {
        auto* field = Child<wxTextCtrl>(d, 6000);
        field->SetValue(line);
        kobtest::PressLater(d, 5100);
        d->CallAfter([field, noAmount] {
            EXPECT_EQ(field->GetValue(), "");  // emptied after the duplicate message
            field->SetValue(noAmount);
        });
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);
        return wxID_NONE;
    });
    answers.PushResult(wxID_OK);
    Command(ID_PVR_NEWDOC);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              wxString::FromUTF8("Questa cedola di versamento \xc3\xa9 gi\xc3\xa0 stata inserita "
                                 "nel documento N\xc2\xb0 ") +
                  DocumentNumberText(33, nkob));
    EXPECT_EQ(editor->m_Data.NKOB, 0);
    EXPECT_EQ(editor->m_Data.PAGRIF, L"210000000003139471430009025");
    EXPECT_EQ(editor->m_Data.CONTENUTO, L"");
    EXPECT_EQ(editor->Grid()->GetValue(3, 0), L"");
    EXPECT_TRUE(editor->m_bModified);
}

TEST_F(CodingLineCommand, EuroLineGivesAEuroDocumentOnAFrancType) {
    const wxString line =
        PVRCodingLine(1, true, "440.00", "210000000003139471430009017", "010001628");
    ASSERT_TRUE(line.StartsWith(L"21"));
    kobtest::ModalAnswers answers;
    TypeLine(answers, line);
    Command(ID_PVR_NEWDOC);
    ASSERT_EQ(answers.Seen().size(), 1u);

    KobPanel* editor = frame->m_pKobPanel;
    EXPECT_EQ(editor->m_Data.RIF, 21);  // a type whose own currency is francs
    EXPECT_EQ(editor->m_Data.VALUTA, 1);
    EXPECT_EQ(editor->Grid()->GetValue(3, 0), L"440.00");
    ASSERT_TRUE(editor->WriteDocument());
    EXPECT_EQ(Scalar(m_pSQL, "select VALUTA from DOC_021 where NKOB=" +
                                 std::to_string(editor->m_Data.NKOB)),
              "1");
}

TEST_F(CodingLineCommand, RefusedLinesAndChosenTypeOfAnotherLayout) {
    kobtest::ModalAnswers answers;
    TypeLine(answers, "0100000125502>210000000003139471430009017+ 010001628>");
    answers.PushResult(wxID_OK);
    Command(ID_PVR_NEWDOC);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, L"Errore! Riga di codifica non corretta.");

    answers.Clear();
    TypeLine(answers, "042>12345678901+");
    answers.PushResult(wxID_OK);
    Command(ID_PVR_NEWDOC);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, L"Errore! Riga di codifica troppo corta.");
    EXPECT_EQ(frame->m_pKobPanel->m_Data.NCLIENTE, 0);

    // A slip without amount for the T2 type: no body, the grid rebuilt for T2, the type kept
    // for the next dialog.
    answers.Clear();
    const wxString reference = "21000000000000000000000000";
    const wxString line = PVRCodingLine(
        0, false, "", reference + wxString::Format("%d", PVRNumCheck(reference)), "010001628");
    answers.Push([line](wxDialog* d) {
        EXPECT_EQ(Child<wxChoice>(d, 5999)->GetCount(), 2u);
        ChooseType(d, L"Lavori");
        Child<wxTextCtrl>(d, 6000)->SetValue(line);
        kobtest::PressLater(d, 5100);
        kobtest::PressLater(d, 5101);  // never left open by a refusal
        return wxID_NONE;
    });
    Command(ID_PVR_NEWDOC);
    EXPECT_EQ(answers.Seen().size(), 1u);
    const KobPanelData& data = frame->m_pKobPanel->m_Data;
    EXPECT_EQ(data.RIF, 22);
    EXPECT_EQ(data.FORMATO, 1);
    EXPECT_EQ(frame->m_pKobPanel->Grid()->GetColumn(), 7);
    EXPECT_EQ(data.NAZIONE, 4);
    EXPECT_TRUE(frame->m_pKobPanel->m_bModified);

    answers.Clear();
    answers.Push([](wxDialog* d) {
        EXPECT_EQ(static_cast<CDlgPVRNewDoc*>(d)->RIF, 22);
        EXPECT_EQ(Child<wxChoice>(d, 5999)->GetStringSelection(), L"Lavori");
        return 5101;
    });
    Command(ID_PVR_NEWDOC);
    EXPECT_EQ(answers.Pending(), 0u);
}

namespace {

// The question of a save that finds the slip of its document stored as document nkob of a type
// whose RIFLINK is riflink.
wxString StoredSlipQuestion(long riflink, long nkob) {
    return wxString::FromUTF8(
               "Questa cedola di versamento \xc3\xa9 gi\xc3\xa0 stata inserita nel "
               "documento N\xc2\xb0 ") +
           DocumentNumberText(riflink, nkob) + L"\nVuoi dupplicarla?";
}

}  // namespace

// The slip of the editor's new document stored meanwhile by another workstation (in the other
// creditor type, its reference with leading zeros): the document's first save, by "Salva" or by
// "Sì" to the save question of "Nuovo", asks about it. "No" stores nothing and keeps the document
// unsaved, without a further message and without offering its cash payment; "Sì" stores it once
// more and goes on as a save does.
TEST_F(CodingLineCommand, ASlipStoredMeanwhileIsAskedAboutByTheFirstSaveOfItsDocument) {
    Exec(m_pSQL, "insert into TipoPag (RIF,DICITURA,TERMINE) values (4,'Contanti',0)");
    kobtest::Config()->Write(L"/Settings/DF_PAG", 4L);
    const wxString reference = L"210000000003139471430009017";
    const wxString line = PVRCodingLine(0, true, "125.50", reference, "010001628");
    ASSERT_FALSE(line.empty());
    struct Case {
        const char* name;
        int command;  // "Salva", or "Nuovo" whose save question is answered "Sì"
        int answer;   // to the question about the stored slip
    };
    const Case cases[] = {
        {"Salva, No", ID_SALVA, wxID_NO},
        {"Salva, Sì", ID_SALVA, wxID_YES},
        {"Nuovo, No", ID_NUOVO, wxID_NO},
        {"Nuovo, Sì", ID_NUOVO, wxID_YES},
    };
    void* other = Db().Connect();  // the other workstation
    KobPanel* editor = frame->m_pKobPanel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DOC_021", "DOC_022", "CNT_021"})
            Exec(m_pSQL, std::string("delete from ") + table);
        editor->m_bModified = false;
        kobtest::ModalAnswers answers;
        TypeLine(answers, line, L"Acquisti");
        Command(ID_PVR_NEWDOC);
        ASSERT_EQ(answers.Seen().size(), 1u);
        ASSERT_TRUE(editor->m_bModified);

        Exec(other,
             "insert into DOC_022 (NKOB,NCLIENTE,PAGMOD,PAGCNT,PAGRIF) values "
             "(5,7,0,'010001628','00" +
                 std::string(reference.utf8_str()) + "')");
        answers.Clear();
        const size_t saveQuestion = c.command == ID_NUOVO ? 1 : 0;
        if (saveQuestion) answers.PushResult(wxID_YES);
        answers.PushResult(c.answer);
        bool cashOffered = false;
        answers.Push([&cashOffered](wxDialog* d) {
            cashOffered = dynamic_cast<CDlgPagRegNew*>(d) != nullptr;
            return 5101;
        });
        Command(c.command);
        ASSERT_GE(answers.Seen().size(), saveQuestion + 1);
        if (saveQuestion) {
            EXPECT_EQ(answers.Seen()[0].message, KOB_SAVE_QUESTION);
        }
        const kobtest::SeenDialog& asked = answers.Seen()[saveQuestion];
        EXPECT_EQ(asked.message, StoredSlipQuestion(34, 5));
        EXPECT_EQ(asked.caption, L"Brenvik");
        EXPECT_TRUE((asked.style & wxYES_NO) && (asked.style & wxNO_DEFAULT));
        if (c.answer == wxID_NO) {
            EXPECT_EQ(answers.Seen().size(), saveQuestion + 1) << answers.Seen().back().message;
            EXPECT_FALSE(cashOffered);
            EXPECT_EQ(Scalar(m_pSQL, "select count(*) from DOC_021"), "0");
            EXPECT_TRUE(editor->m_bModified);
            EXPECT_EQ(editor->m_Data.NKOB, 0);
            EXPECT_EQ(editor->m_Data.PAGRIF, reference);
            EXPECT_EQ(editor->Grid()->GetValue(3, 0), L"125.50");
            EXPECT_TRUE(frame->GetTitle().Contains(L"non salvato"));
        } else {
            EXPECT_TRUE(cashOffered) << "the stored document is offered its cash payment";
            EXPECT_EQ(Scalar(m_pSQL, "select count(*) from DOC_021 where PAGRIF='" +
                                         std::string(reference.utf8_str()) + "'"),
                      "1");
            EXPECT_FALSE(editor->m_bModified);
        }
    }
    CSqlVox::Close(other);
}

// The slip of the editor's new document saved by KobImg at the same moment, on one database:
// whichever program comes first, the other one's save waits for it and asks about its document.
// Answered "No", one document records the slip.
TEST_F(CodingLineCommand, ASlipSavedByKobImgAtTheSameMomentIsStoredOnce) {
    const wxString line =
        PVRCodingLine(0, true, "125.50", "210000000003139471430009017", "010001628");
    ASSERT_FALSE(line.empty());
    void* kobimg = Db().Connect();
    void* holder = Db().Connect();  // holds the documents table meanwhile
    void* watcher = Db().Connect();
    const std::string kobsqlPid = "pid=" + Scalar(m_pSQL, "select pg_backend_pid()");
    const std::string kobimgPid = "pid=" + Scalar(kobimg, "select pg_backend_pid()");
    KobPanel* editor = frame->m_pKobPanel;
    for (const bool kobImgFirst : {true, false}) {
        SCOPED_TRACE(kobImgFirst ? "KobImg first" : "KobSQL first");
        Exec(m_pSQL, "delete from DOC_021");
        editor->m_bModified = false;
        kobtest::ModalAnswers answers;
        TypeLine(answers, line, L"Acquisti");
        Command(ID_PVR_NEWDOC);
        ASSERT_EQ(answers.Seen().size(), 1u);
        answers.Clear();

        KobPanelData theirs = editor->m_Data;  // the same slip read into KobImg
        std::atomic<bool> kobImgAsked{false};
        auto kobImgSave = [&] {
            return SaveImageDocument(kobimg, theirs, {},
                                     [&](const CSlipDuplicate&) {
                                         kobImgAsked = true;
                                         return false;
                                     })
                .status;
        };
        // The first save is held at its insert until the second one waits for it.
        Exec(holder, "begin; lock table DOC_021 in share mode");
        std::future<CImgSaveResult::Status> kobImgSaved;
        std::atomic<bool> done{false};
        std::atomic<bool> held{false};
        std::thread release;
        if (kobImgFirst) {
            kobImgSaved = std::async(std::launch::async, kobImgSave);
            held = kobtest::WaitUntilWaitingOnLock(watcher, kobimgPid);
            release = std::thread([&] {
                if (held) kobtest::WaitUntilWaitingOnLock(watcher, kobsqlPid, &done);
                Exec(holder, "commit");
            });
            answers.PushResult(wxID_NO);
        } else {
            release = std::thread([&] {
                held = kobtest::WaitUntilWaitingOnLock(watcher, kobsqlPid, &done);
                if (held) {
                    kobImgSaved = std::async(std::launch::async, kobImgSave);
                    kobtest::WaitUntilWaitingOnLock(watcher, kobimgPid, &done);
                }
                Exec(holder, "commit");
            });
        }
        Command(ID_SALVA);
        done = true;
        release.join();
        ASSERT_TRUE(held) << "the first save was not held at its insert";
        const CImgSaveResult::Status kobImgStatus = kobImgSaved.get();

        EXPECT_EQ(Scalar(m_pSQL, "select count(*) from DOC_021"), "1");
        if (kobImgFirst) {
            EXPECT_EQ(kobImgStatus, CImgSaveResult::Saved);
            EXPECT_EQ(answers.Seen().size(), 1u);
            if (!answers.Seen().empty()) {
                EXPECT_EQ(answers.Seen()[0].message, StoredSlipQuestion(33, theirs.NKOB));
            }
            EXPECT_TRUE(editor->m_bModified);
            EXPECT_EQ(editor->m_Data.NKOB, 0);
        } else {
            EXPECT_EQ(kobImgStatus, CImgSaveResult::Declined);
            EXPECT_TRUE(kobImgAsked);
            EXPECT_TRUE(answers.Seen().empty());
            EXPECT_FALSE(editor->m_bModified);
            EXPECT_NE(editor->m_Data.NKOB, 0);
        }
    }
    CSqlVox::Close(watcher);
    CSqlVox::Close(holder);
    CSqlVox::Close(kobimg);
}
