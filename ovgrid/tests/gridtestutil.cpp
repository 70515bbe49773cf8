/*
 * Helpers for the grid tests. Owner builds a frame, with an optional panel between the frame and
 * the grid. Its event table routes four kinds of grid event with id 6012 to OnGrid, which stores
 * each one so tests can count them by type. TypeKey replays a key as a char hook and then a char
 * event, and changes the text itself only when the char event comes back skipped. Type repeats
 * TypeKey for each character, and LoseFocus sends a kill-focus event straight to the editor's
 * handler.
 */
#include "gridtestutil.h"

#include <wx/panel.h>

namespace gridtest {

Owner::Owner(bool show, bool onPanel, wxPoint pos)
    : wxFrame(nullptr, wxID_ANY, "Brenvik", pos, wxSize(600, 400)) {
    parent = this;
    // With a panel, the grid's parent is the panel, so NavigateFromGrid searches the panel's
    // children.
    if (onPanel) parent = new wxPanel(this, wxID_ANY);
    grid = new OVGrid(parent, 6012, wxBORDER_SIMPLE, wxPoint(0, 0), wxSize(600, 400));
    if (show) Show();
}

Owner::~Owner() = default;

int Owner::Count(wxEventType type) const {
    int n = 0;
    for (const Seen& s : events) n += s.type == type ? 1 : 0;
    return n;
}

void Owner::OnGrid(OVGridEvent& event) {
    events.push_back({event.GetEventType(), event.column, event.line, event.param, event.extra,
                      event.previous, event.typed, event.limit});
}

// The char event starts unskipped, so it counts as reaching the field only if a handler calls
// Skip; the char hook's outcome is not checked. When the key does reach the field, the value and
// caret are changed here.
bool TypeKey(OVGridEdit* edit, int code, bool alt) {
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = code;
    hook.m_uniChar = code;
    hook.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(hook);

    wxKeyEvent ch(wxEVT_CHAR);
    ch.m_keyCode = code;
    ch.m_uniChar = code < WXK_START ? code : WXK_NONE;
    ch.SetAltDown(alt);
    ch.SetEventObject(edit);
    ch.Skip(false);
    edit->GetEventHandler()->ProcessEvent(ch);
    if (!ch.GetSkipped()) return false;
    long at = edit->GetInsertionPoint();
    wxString text = edit->GetValue();
    // Backspace at caret 0 changes nothing. With "abc" and the caret at 2, it leaves "ac" with the
    // caret at 1.
    if (code == WXK_BACK) {
        if (at > 0) edit->ChangeValue(text.Left(at - 1) + text.Mid(at));
        edit->SetInsertionPoint(at > 0 ? at - 1 : 0);
    } else if (code == WXK_DELETE) {
        edit->ChangeValue(text.Left(at) + text.Mid(at + 1));
        edit->SetInsertionPoint(at);
    } else if (code < WXK_START && code >= 32) {
        edit->ChangeValue(text.Left(at) + wxString(wxUniChar(code)) + text.Mid(at));
        edit->SetInsertionPoint(at + 1);
    }
    return true;
}

void Type(OVGridEdit* edit, const wxString& text) {
    for (wxUniChar c : text) TypeKey(edit, static_cast<int>(c.GetValue()));
}

void LoseFocus(wxWindow* editor) {
    wxFocusEvent lost(wxEVT_KILL_FOCUS, editor->GetId());
    lost.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(lost);
}

// clang-format off
wxBEGIN_EVENT_TABLE(Owner, wxFrame)
    EVT_OVGRID_UPDATE(6012, Owner::OnGrid)
    EVT_OVGRID_CHANGE(6012, Owner::OnGrid)
    EVT_OVGRID_LINE(6012, Owner::OnGrid)
    EVT_OVGRID_TOO_LONG(6012, Owner::OnGrid)
wxEND_EVENT_TABLE()
// clang-format on

}  // namespace gridtest
