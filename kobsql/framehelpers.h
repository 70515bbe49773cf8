// Small helpers the main window and its command files share.
#pragma once

#include <wx/config.h>
#include <wx/window.h>

namespace kobframe {

// The configuration store of the process.
inline wxConfigBase* Config() { return wxConfigBase::Get(); }

// A child window of parent by id, when it is of type T; null otherwise or without a parent.
template <typename T>
T* FindChild(const wxWindow* parent, int id) {
    if (!parent) return nullptr;
    return dynamic_cast<T*>(parent->FindWindow(id));
}

// Gives window the focus; nothing without a window.
inline void Focus(wxWindow* window) {
    if (window) window->SetFocus();
}

// Shows a dialog of type Dialog made on parent, centred on it, and returns its modal result.
template <typename Dialog>
int ShowCentred(wxWindow* parent) {
    Dialog dlg(parent);
    dlg.CenterOnParent(wxBOTH);
    return dlg.ShowModal();
}

}  // namespace kobframe
