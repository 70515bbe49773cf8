// The main window and its dialogs at the sizes users have: the window's own 1000 x 700, a
// 1366 x 768 laptop and a large screen. Every toolbar tool stays on the visible toolbar (none
// behind the overflow arrow), no page cuts a control on the right, and every date field shows its
// whole date.
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/listbook.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "dlgapri.h"
#include "dlgaprifog.h"
#include "dlgarchivia.h"
#include "dlgmagart.h"
#include "dlgpagregnew.h"
#include "dlgprop.h"
#include "dlgpropric.h"
#include "dlgunione.h"
#include "dlgwritepain.h"
#include "kobids.h"
#include "kobpanel.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"
#include "uilocale.h"
#include "wxkobsqlmain.h"

namespace {

// Every descendant of a window of the type T.
template <class T>
void Collect(wxWindow* w, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(w)) out.push_back(t);
    for (wxWindow* child : w->GetChildren()) {
        if (!child->IsTopLevel()) Collect(child, out);
    }
}

// The text field of a date picker (a combo box with a text field on this toolkit).
wxTextCtrl* DateText(wxDatePickerCtrl* picker) {
    for (wxWindow* child : picker->GetChildren()) {
        if (auto* combo = dynamic_cast<wxComboCtrl*>(child)) return combo->GetTextCtrl();
    }
    return nullptr;
}

// Each date field set to a wide date shows it whole: the text's extent plus the field's own
// padding is within the field's client width.
void ExpectDatesFit(wxWindow* top, const std::string& where) {
    std::vector<wxDatePickerCtrl*> pickers;
    Collect(top, pickers);
    for (wxDatePickerCtrl* picker : pickers) {
        picker->SetValue(wxDateTime(28, wxDateTime::Dec, 2088));
        top->Layout();
        wxTextCtrl* text = DateText(picker);
        ASSERT_NE(text, nullptr) << where;
        const wxString value = text->GetValue();
        EXPECT_TRUE(value.Contains("2088")) << where << ": " << value;
        const int extent = text->GetTextExtent(value).x;
        const int padding = text->GetSizeFromTextSize(0).x;
        EXPECT_LE(extent + padding, text->GetClientSize().x)
            << where << ": \"" << value << "\" in a field of " << picker->GetSize().x;
    }
}

// Counts the toolkit's critical messages and warnings (a scrollbar given less room than it
// needs, for one) while it lives.
class ToolkitComplaints {
public:
    ToolkitComplaints() {
        m_handler = g_log_set_handler(
            "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
            [](const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
                static_cast<ToolkitComplaints*>(self)->m_messages.push_back(message);
            },
            this);
    }
    ~ToolkitComplaints() { g_log_remove_handler("Gtk", m_handler); }
    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    guint m_handler = 0;
    std::vector<std::string> m_messages;
};

class Layout : public testing::Test {
protected:
    // The interface language as the program starts it (the test command names no language:
    // Italian, Switzerland), so that dates show as the user sees them.
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
        int used = 0;
        locale.reset(CreateInterfaceLocale(wxLANGUAGE_DEFAULT, used));
        setlocale(LC_NUMERIC, "C");
    }
    static void TearDownTestSuite() { locale.reset(); }
    static inline std::unique_ptr<wxLocale> locale;
    void SetUp() override {
        m_pSQL = kobtest::Db().Handle();
        kobtest::ResetConfig();
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        frame->Show();
        kobtest::Yield();
    }
    void TearDown() override {
        frame->m_pKobPanel->m_bModified = false;
        frame->Destroy();
        kobtest::Yield();
    }
    // Resizes the window and lets the display carry it out, down to the toolbar's new width.
    void Resize(const wxSize& size) {
        frame->SetSize(size);
        for (int i = 0; i < 200; ++i) {
            wxMilliSleep(10);
            kobtest::Yield();
            if (i >= 5 && frame->GetSize() == size &&
                frame->m_pToolBar->GetSize().x == frame->GetClientSize().x)
                break;
        }
        frame->Layout();
        kobtest::Yield();
    }
    wxKobSQLFrame* frame = nullptr;
};

const wxSize SIZES[] = {{1000, 700}, {1366, 768}, {1600, 1200}};

// The toolbar's natural width, the one at which the toolkit shows every item without its
// overflow arrow, fits into the width the toolbar has.
TEST_F(Layout, EveryToolbarToolIsOnTheVisibleToolbar) {
    wxToolBar* toolbar = frame->m_pToolBar;
    EXPECT_EQ(toolbar->GetToolsCount(), 28u);  // 20 tools, the filter selector, 7 separators
    for (const wxSize& size : SIZES) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Resize(size);
        toolbar->InvalidateBestSize();
        EXPECT_LE(toolbar->GetBestSize().x, frame->GetClientSize().x);
        // Large screens keep the full-size images.
        if (size.x >= 1366) {
            EXPECT_EQ(toolbar->GetToolBitmapSize(), wxSize(32, 32));
        }
    }
    // Back to a small window after a large one.
    Resize(SIZES[0]);
    toolbar->InvalidateBestSize();
    EXPECT_LE(toolbar->GetBestSize().x, toolbar->GetClientSize().x);
}

// No page draws a control beyond its right edge at the window's own size and above.
TEST_F(Layout, EveryPageShowsItsControlsWhole) {
    ToolkitComplaints complaints;
    for (const wxSize& size : SIZES) {
        Resize(size);
        for (size_t p = 0; p < frame->m_pListBook->GetPageCount(); ++p) {
            frame->m_pListBook->SetSelection(p);
            kobtest::Yield();
            wxWindow* page = frame->m_pListBook->GetPage(p);
            page->Layout();
            SCOPED_TRACE(testing::Message()
                         << size.x << "x" << size.y << " " << frame->m_pListBook->GetPageText(p));
            const int width = page->GetClientSize().x;
            EXPECT_GT(width, 0);
            for (wxWindow* child : page->GetChildren()) {
                if (!child->IsShown()) continue;
                const wxRect r = child->GetRect();
                EXPECT_LE(r.GetRight(), width)
                    << child->GetClassInfo()->GetClassName() << " " << child->GetLabel() << " at "
                    << r.x << "+" << r.width;
            }
            ExpectDatesFit(page, std::string(frame->m_pListBook->GetPageText(p).utf8_str()));
        }
    }
    // Pages that fit give no scrollbar less room than it needs.
    for (const std::string& m : complaints.Messages()) ADD_FAILURE() << m;
}

TEST_F(Layout, DateFieldsOfTheDialogsShowTheWholeDate) {
    const std::vector<std::pair<const char*, std::function<wxDialog*()>>> dialogs = {
        {"CDlgApri", [this] { return new CDlgApri(frame); }},
        {"CDlgApriFog", [this] { return new CDlgApriFog(frame); }},
        {"CDlgArchivia", [this] { return new CDlgArchivia(frame); }},
        {"CDlgUnione", [this] { return new CDlgUnione(frame); }},
        {"CDlgWritePAIN", [this] { return new CDlgWritePAIN(frame); }},
        {"CDlgProprieta", [this] { return new CDlgProprieta(frame); }},
        {"CDlgPropRic", [this] { return new CDlgPropRic(frame); }},
        {"CDlgMagArt", [this] { return new CDlgMagArt(frame); }},
        {"CDlgPagRegNew", [this] { return new CDlgPagRegNew(frame); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        wxDialog* dlg = make();
        dlg->Show();
        kobtest::Yield();
        std::vector<wxDatePickerCtrl*> pickers;
        Collect(dlg, pickers);
        EXPECT_FALSE(pickers.empty());
        ExpectDatesFit(dlg, name);
        dlg->Destroy();
        kobtest::Yield();
    }
}

}  // namespace
