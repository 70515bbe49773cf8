// What the tests of the date fields share: the windows built under the program's own language on
// a scratch database with an invoice type, the text field of a date field found by its id, and how
// the refusal of a text typed there begins.
#pragma once

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <clocale>
#include <string>

#include "datefield.h"
#include "dbconfig.h"
#include "docseed.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace kobtest {

// The text field of the date field id below window; null, with the test failed, without one.
inline wxTextCtrl* DateText(wxWindow* window, int id) {
    auto* field = dynamic_cast<wxDatePickerCtrl*>(window->FindWindow(id));
    wxTextCtrl* text = field ? DateFieldText(field) : nullptr;
    if (!text) ADD_FAILURE() << "no date field " << id;
    return text;
}

// The first line of the refusal of typed (UTF-8) in the field label (UTF-8).
inline wxString DateRefusal(const std::string& typed, const char* label) {
    return L"Attenzione! \"" + wxString::FromUTF8(typed) + L"\" nel campo \"" +
           wxString::FromUTF8(label) + L"\" non \u00e9 una data valida.\n";
}

// The windows built under the program's own language, as at its start: the date fields show
// dd.mm.yyyy. The scratch database holds the type 1 "Fattura", the default type of the dialogs.
class ItalianDateWindows : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(Db().Handle(), prompt));
        docseed::MakeType(Db().Handle(), 1, 1, "Fattura");
    }
    void SetUp() override {
        ASSERT_TRUE(m_italian.Init(wxLANGUAGE_ITALIAN_SWISS));
        ASSERT_NE(setlocale(LC_NUMERIC, "C"), nullptr);
        ResetConfig();
        Config()->Write(L"/Settings/DF_DOC", 1L);
        m_pSQL = Db().Handle();
    }

    wxLocale m_italian;
};

}  // namespace kobtest
