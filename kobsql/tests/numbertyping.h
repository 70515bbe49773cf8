// What the tests typing into the number fields of the main program share: a field's keys, the
// text it shows once Tab has taken the focus on and the value its dialog or page takes from it; a
// dialog run as its command runs it, its fields typed into inside its modal loop, or a text that
// is no number entered and refused as the dialog is confirmed; the editor page in a window of its
// own, its discount and postage typed into. The keys are typed by the FieldTyping given
// (keyinput.h): as text, as keys of the display's keyboard or pasted.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <vector>

#include "dbconfig.h"
#include "keyinput.h"
#include "kobpanel.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"
#include "testwx.h"

namespace numbertyping {

// The keys typed into an emptied field, its text after Tab and the value taken from it.
struct Typing {
    const char* keys;
    const char* shown;
    double value;
};

// One number field of a dialog: its id, what is typed and the member it moves into.
template <typename Dlg>
struct Field {
    int id;
    Typing typing;
    std::function<double(const Dlg&)> member;
};

template <typename Dlg, typename T>
std::function<double(const Dlg&)> Member(T Dlg::*member) {
    return [member](const Dlg& d) { return static_cast<double>(d.*member); };
}

// One number field of the editor page: its id, what is typed and the member of the record.
struct EditorField {
    int id;
    Typing typing;
    double KobPanelData::*member;
};

// The scratch database set up once, a fresh configuration for every test.
class NumberTyping : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(kobtest::Db().Handle(), prompt));
    }
    void SetUp() override {
        kobtest::ResetConfig();
        m_pSQL = kobtest::Db().Handle();
    }

    // The field `id` of the window emptied, typed into and left with Tab: it shows the text
    // expected.
    void TypeAndExpect(wxWindow* window, int id, const Typing& typing, kobtest::FieldTyping type) {
        auto* field = dynamic_cast<wxTextCtrl*>(window->FindWindow(id));
        if (!field) {
            ADD_FAILURE() << "no field " << id;
            return;
        }
        EXPECT_EQ(type(sim, field, typing.keys).utf8_string(), typing.shown)
            << "field " << id << " typed " << typing.keys;
    }

    // Runs the dialog as its command does; inside its modal loop each field is typed into and
    // left with Tab, then the dialog takes its controls (UpdateData(true)) and is cancelled.
    template <typename Dlg>
    void TypeInto(Dlg& dlg, const std::vector<Field<Dlg>>& fields,
                  kobtest::FieldTyping type = kobtest::TypeAndTab) {
        kobtest::ModalAnswers answers;
        answers.Push([&](wxDialog* d) {
            d->Move(400, 200);  // away from the corner where other programs' windows appear
            d->CallAfter([&, d] {
                for (const Field<Dlg>& f : fields) TypeAndExpect(d, f.id, f.typing, type);
                dlg.UpdateData(true);
                for (const Field<Dlg>& f : fields)
                    EXPECT_DOUBLE_EQ(f.member(dlg), f.typing.value) << "field " << f.id;
                d->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        });
        dlg.ShowModal();
        ASSERT_EQ(answers.Seen().size(), 1u) << answers.Seen().back().message;
    }

    // Runs the command; the dialog it opens is filled (fill), keys are entered into its field id
    // with type (typed or pasted) and left with Tab, the field then holding the text kept, and
    // the button confirm is pressed: a message box refuses the text, and the dialog stays open
    // with the field as it was left; it is then cancelled. The refusal, empty when none came.
    wxString EnterAndConfirm(int id, const char* keys, const char* kept, kobtest::FieldTyping type,
                             int confirm, const std::function<void(wxDialog*)>& fill,
                             const std::function<void()>& command) {
        kobtest::ModalAnswers answers;
        bool stayed = false;
        wxString left;
        answers.Push([&](wxDialog* d) {
            d->Move(400, 200);  // away from the corner where other programs' windows appear
            d->CallAfter([&, d] {
                fill(d);
                auto* field = dynamic_cast<wxTextCtrl*>(d->FindWindow(id));
                if (!field) {
                    ADD_FAILURE() << "no field " << id;
                    d->EndModal(wxID_CANCEL);
                    return;
                }
                EXPECT_EQ(type(sim, field, keys).utf8_string(), kept);
                kobtest::PressLater(d, confirm);
                d->CallAfter([&, d, field] {
                    stayed = d->IsModal();
                    left = field->GetValue();
                    if (d->IsModal()) d->EndModal(wxID_CANCEL);
                });
            });
            return static_cast<int>(wxID_NONE);
        });
        answers.PushResult(wxID_OK);  // the refusal
        command();
        EXPECT_TRUE(stayed) << "the dialog was closed";
        EXPECT_EQ(left.utf8_string(), kept);
        if (answers.Seen().size() != 2) {
            ADD_FAILURE() << answers.Seen().size() << " dialogs and message boxes";
            return wxString();
        }
        return answers.Seen()[1].message;
    }

    // The editor page of an empty document of layout 0 (with the postage field) in a window of
    // its own, shown; CloseEditor closes it without asking.
    KobPanel* OpenEditor() {
        m_editorFrame =
            new wxFrame(nullptr, wxID_ANY, "Brenvik", wxPoint(560, 420), wxSize(1000, 700));
        auto* editor = new KobPanel(m_editorFrame, 1);
        editor->m_Data.FORMATO = 0;
        editor->m_Data.CALCOLA = true;
        editor->InitFormato();
        editor->UpdateData(true);
        m_editorFrame->Show();
        m_editorFrame->Raise();
        kobtest::Wait(300);
        return editor;
    }
    void CloseEditor(KobPanel* editor) {
        editor->m_bModified = false;
        m_editorFrame->Destroy();
        kobtest::Wait();
    }

    // Each field of the editor page typed into and left with Tab: the text it shows and the value
    // the record takes as the focus leaves it; no message box is shown.
    void TypeIntoEditor(const std::vector<EditorField>& fields,
                        kobtest::FieldTyping type = kobtest::TypeAndTab) {
        KobPanel* editor = OpenEditor();
        kobtest::ModalAnswers answers;
        for (const EditorField& f : fields) {
            TypeAndExpect(editor, f.id, f.typing, type);
            EXPECT_DOUBLE_EQ(editor->m_Data.*f.member, f.typing.value) << "field " << f.id;
        }
        for (const auto& seen : answers.Seen()) ADD_FAILURE() << seen.message;
        CloseEditor(editor);
    }

    wxUIActionSimulator sim;

private:
    wxFrame* m_editorFrame = nullptr;
};

}  // namespace numbertyping
