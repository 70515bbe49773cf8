// Window tests drive a page's controls as the user does: a control found by its id, a check box
// ticked or cleared with its event, a date picked with its event, an item of a choice picked with
// its event.
#pragma once

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/window.h>

namespace kobtest {

template <typename T>
T* Ctrl(wxWindow* page, int id) {
    auto* w = dynamic_cast<T*>(page->FindWindow(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Ticks or clears a check box as the user does, with its event.
inline void Click(wxWindow* page, int id, bool on) {
    auto* box = Ctrl<wxCheckBox>(page, id);
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(on);
    box->GetEventHandler()->ProcessEvent(event);
}

// Sets a date picker as the user does, with its event.
inline void Pick(wxWindow* page, int id, const wxDateTime& date) {
    auto* picker = Ctrl<wxDatePickerCtrl>(page, id);
    picker->SetValue(date);
    wxDateEvent event(picker, date, wxEVT_DATE_CHANGED);
    picker->GetEventHandler()->ProcessEvent(event);
}

// Picks the item text of a choice as the user does, with its event; fails the test when the
// choice has no such item.
inline void Choose(wxWindow* page, int id, const wxString& text) {
    auto* choice = Ctrl<wxChoice>(page, id);
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(choice->SetStringSelection(text)) << text;
    wxCommandEvent chosen(wxEVT_CHOICE, id);
    chosen.SetEventObject(choice);
    chosen.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(chosen);
}

}  // namespace kobtest
