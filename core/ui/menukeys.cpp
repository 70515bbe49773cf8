#include "menukeys.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include <memory>

namespace {

int AccelFlags(const wxKeyEvent& key) {
    int flags = wxACCEL_NORMAL;
    if (key.ControlDown()) flags |= wxACCEL_CTRL;
    if (key.AltDown()) flags |= wxACCEL_ALT;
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

// The item of bar whose shortcut is the key, looked for in every menu and submenu; null when no
// item has it. A key that types a character without Ctrl or Alt is no item's shortcut (a function
// key may be); AltGr, which the toolkit reports as Ctrl and Alt together, is only the shortcut of
// an item written with both.
wxMenuItem* MenuItemOfKey(wxMenuBar* bar, const wxKeyEvent& key) {
    if (!bar || key.MetaDown()) return nullptr;
    if (!key.ControlDown() && !key.AltDown() && key.GetUnicodeKey() != WXK_NONE) return nullptr;
    const int flags = AccelFlags(key);
    const int code = ShortcutCode(key);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        if (wxMenuItem* item = ItemOfKey(bar->GetMenu(i), flags, code)) return item;
    }
    return nullptr;
}

void OnFrameKey(wxFrame* frame, wxKeyEvent& event) {
    event.Skip();
    // A key of a modal dialog or of another top-level window (a preview) is not the frame's: the
    // frame's menus are out of reach while such a window is in front.
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!frame->IsEnabled() || !source || wxGetTopLevelParent(source) != frame) return;
    wxMenuItem* item = MenuItemOfKey(frame->GetMenuBar(), event);
    if (!item) return;
    event.Skip(false);
    // As the menu is when it is opened: its enable rules decide before the command runs.
    item->GetMenu()->UpdateUI();
    frame->ProcessCommand(item);
}

}  // namespace

void TakeMenuShortcutsFirst(wxFrame* frame) {
    // The key hook comes first, before the field under the focus acts on the key.
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) { OnFrameKey(frame, event); });
}
