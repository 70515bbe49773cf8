// RadioChoice: a group of radio buttons of a dialog standing for the values 0, 1, ... of a
// member, for UpdateData. A member outside that range shows no button set and is kept unless the
// user picks a button. GTK always keeps one button of a group set, so the group remembers which
// one it showed and reads a member outside the range back unchanged while that is still the one.
#pragma once

#include <wx/radiobut.h>
#include <wx/window.h>

#include <initializer_list>
#include <vector>

class RadioChoice {
public:
    RadioChoice(wxWindow* parent, std::initializer_list<int> ids) : m_parent(parent), m_ids(ids) {}

    // Sets the button of the member's value and clears the others.
    void Show(long member) {
        for (size_t i = 0; i < m_ids.size(); ++i) Button(i)->SetValue(member == long(i));
        m_outside = member < 0 || member >= long(m_ids.size());
        m_shown = Selected();
    }

    // The value of the set button; the member unchanged when none is set, or when the member was
    // outside the range and the button the toolkit showed is still the set one.
    long Read(long member) const {
        const int sel = Selected();
        if (sel < 0 || (m_outside && sel == m_shown)) return member;
        return sel;
    }

private:
    wxRadioButton* Button(size_t i) const {
        return static_cast<wxRadioButton*>(m_parent->FindWindow(m_ids[i]));
    }
    int Selected() const {
        for (size_t i = 0; i < m_ids.size(); ++i)
            if (Button(i)->GetValue()) return int(i);
        return -1;
    }

    wxWindow* m_parent;
    std::vector<int> m_ids;
    bool m_outside = false;
    int m_shown = -1;
};
