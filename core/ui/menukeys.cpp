#include "menukeys.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include <memory>
#include <utility>
#include <vector>

#include "toolkitfunc.h"

namespace {

// The modifiers held with the key. The toolkit reports AltGr (the key of the keyboard's third
// level, which types "@", "#" and "€" on a Swiss keyboard) as Ctrl and Alt held together; the
// state of the key press GTK is handling tells which modifiers are really held, and AltGr is
// neither Ctrl nor Alt there.
int AccelFlags(const wxKeyEvent& key) {
    bool ctrl = key.ControlDown();
    bool alt = key.AltDown();
    if (ctrl && alt) {
        using CurrentState = int (*)(unsigned*);
        static const auto currentState =
            ToolkitFunction<CurrentState>("gtk_get_current_event_state");
        const unsigned controlMask = 1u << 2, altMask = 1u << 3;  // GDK_CONTROL_MASK, GDK_MOD1_MASK
        unsigned state = 0;
        if (currentState && currentState(&state)) {
            ctrl = (state & controlMask) != 0;
            alt = (state & altMask) != 0;
        }
    }
    int flags = wxACCEL_NORMAL;
    if (ctrl) flags |= wxACCEL_CTRL;
    if (alt) flags |= wxACCEL_ALT;
    if (key.ShiftDown()) flags |= wxACCEL_SHIFT;
    return flags;
}

// The key code of the key as its shortcut is written. The toolkit gives the key pressed with
// Shift by its unshifted face ("7" for Shift+7), letters in capitals.
int ShortcutCode(const wxKeyEvent& key) {
    const int code = key.GetKeyCode();
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

wxMenuItem* ItemOfKey(const wxMenu* menu, int flags, int code) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (wxMenu* sub = item->GetSubMenu()) {
            if (wxMenuItem* found = ItemOfKey(sub, flags, code)) return found;
            continue;
        }
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->GetFlags() == flags && accel->GetKeyCode() == code) return item;
    }
    return nullptr;
}

// The command whose shortcut the key is: an item of bar, looked for in every menu and submenu,
// else one of the window's own keys. Neither when no shortcut is the key. A key that types a
// character without Ctrl or Alt is no shortcut (a function key may be); nor is a character typed
// with AltGr.
std::pair<wxMenuItem*, int> CommandOfKey(wxMenuBar* bar, const std::vector<wxAcceleratorEntry>& own,
                                         const wxKeyEvent& key) {
    const std::pair<wxMenuItem*, int> none{nullptr, wxID_NONE};
    if (key.MetaDown()) return none;
    const int flags = AccelFlags(key);
    if (!(flags & (wxACCEL_CTRL | wxACCEL_ALT)) && key.GetUnicodeKey() != WXK_NONE) return none;
    const int code = ShortcutCode(key);
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i) {
        if (wxMenuItem* item = ItemOfKey(bar->GetMenu(i), flags, code))
            return {item, item->GetId()};
    }
    for (const wxAcceleratorEntry& entry : own)
        if (entry.GetFlags() == flags && entry.GetKeyCode() == code)
            return {nullptr, entry.GetCommand()};
    return none;
}

void OnFrameKey(wxFrame* frame, const std::vector<wxAcceleratorEntry>& own, wxKeyEvent& event) {
    event.Skip();
    // A key of a modal dialog or of another top-level window (a preview) is not the frame's: the
    // frame's menus are out of reach while such a window is in front.
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!frame->IsEnabled() || !source || wxGetTopLevelParent(source) != frame) return;
    const auto [item, command] = CommandOfKey(frame->GetMenuBar(), own, event);
    if (command == wxID_NONE) return;
    event.Skip(false);
    if (item) {
        // As the menu is when it is opened: its enable rules decide before the command runs.
        item->GetMenu()->UpdateUI();
        frame->ProcessCommand(item);
        return;
    }
    wxCommandEvent run(wxEVT_MENU, command);
    run.SetEventObject(frame);
    frame->HandleWindowEvent(run);
}

}  // namespace

void TakeMenuShortcutsFirst(wxFrame* frame, std::vector<wxAcceleratorEntry> keys) {
    // The key hook comes first, before the field under the focus acts on the key.
    frame->Bind(wxEVT_CHAR_HOOK, [frame, own = std::move(keys)](wxKeyEvent& event) {
        OnFrameKey(frame, own, event);
    });
}
