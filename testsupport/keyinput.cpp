/*
 * Drives window tests with real keyboard and mouse input through the widget library's input
 * simulator. Wait lets the display deliver what was sent, and ClickOn gives a field the focus by
 * clicking it. EnterAndPress is the shared path of the typing and pasting helpers: it empties the
 * field, clicks it, sends the keys, presses a last key and reads the text back. AltGr is pressed
 * through the X test extension, whose functions are looked up at run time, and the clipboard
 * helpers fail the current test when they cannot place text. SwissKeyboard asks the display for
 * its layout once and keeps the answer.
 */
#include "keyinput.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "toolkitfunc.h"

namespace kobtest {

void Wait(int ms) {
    // Yields before each 10 ms sleep so pending events get handled. For ms = 150 that is 15 yields
    // and sleeps and one last yield; for ms = 0 it is one yield only.
    for (int waited = 0; waited < ms; waited += 10) {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
}

void ClickOn(wxUIActionSimulator& sim, wxWindow* window) {
    // Walks up from the window to its top-level parent and shows every notebook page on the way,
    // so a field on a nested page is visible before it is clicked.
    for (wxWindow* w = window; w && w->GetParent(); w = w->GetParent()) {
        auto* book = wxDynamicCast(w->GetParent(), wxBookCtrlBase);
        if (!book) continue;
        const int page = book->FindPage(w);
        if (page != wxNOT_FOUND && book->GetSelection() != page) {
            book->SetSelection(page);
            Wait();
        }
    }
    const wxRect r = window->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    // The pause lets the pointer move arrive first, so the click and the focus land on the window
    // now under the pointer.
    Wait(50);
    sim.MouseClick();
    Wait();
}

namespace {

// Empties the field, clicks it, presses the keys and then the key last (Tab, Return); the field's
// text after it.
template <typename Keys>
wxString EnterAndPress(wxUIActionSimulator& sim, wxTextCtrl* field, Keys keys, int last) {
    // ChangeValue empties the field without sending a text-change event.
    field->ChangeValue(wxEmptyString);
    ClickOn(sim, field);
    keys();
    Wait();
    sim.Char(last);
    Wait();
    return field->GetValue();
}

// Presses or releases AltGr through the display's test extension, as the input simulator presses
// its keys: the simulator knows no such key. The X library and its test extension come with the
// widget library; their functions are looked up in the running program (the X headers' macros
// clash with GoogleTest's names).
void HoldAltGr(bool down) {
    using KeysymToKeycode = unsigned char (*)(_XDisplay*, unsigned long);
    using FakeKeyEvent = int (*)(_XDisplay*, unsigned int, int, unsigned long);
    using Sync = int (*)(_XDisplay*, int);
    static const auto keysymToKeycode = ToolkitFunction<KeysymToKeycode>("XKeysymToKeycode");
    static const auto fakeKeyEvent = ToolkitFunction<FakeKeyEvent>("XTestFakeKeyEvent");
    static const auto sync = ToolkitFunction<Sync>("XSync");
    const unsigned long isoLevel3Shift = 0xfe03;  // the keysym of AltGr
    _XDisplay* display = wxGetX11Display();
    // The key is 0 when there is no display, no lookup function, or no keycode for the keysym.
    // Each of these fails the test below.
    const unsigned char key =
        display && keysymToKeycode ? keysymToKeycode(display, isoLevel3Shift) : 0;
    if (!fakeKeyEvent || !sync || !key) {
        ADD_FAILURE() << "the display's keyboard has no AltGr that its test extension can press";
        return;
    }
    fakeKeyEvent(display, key, down, 0 /* now */);
    // Flushes the fake key event to the server before the simulator's next key, so AltGr is
    // already held when the character arrives.
    sync(display, 0);
    Wait(20);
}

}  // namespace

wxString TypeAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* keys) {
    return EnterAndPress(
        sim, field, [&] { sim.Text(keys); }, WXK_TAB);
}

wxString TypeAndReturn(wxUIActionSimulator& sim, wxTextCtrl* field, const char* keys) {
    return EnterAndPress(
        sim, field, [&] { sim.Text(keys); }, WXK_RETURN);
}

ModalAnswers::Answer TypedAndReturned(wxUIActionSimulator& sim, int id, const std::string& keys,
                                      std::function<void(wxDialog*)> prepare) {
    // sim is captured by reference, so it must outlive the dialog. keys and prepare are copied
    // because the answer runs after this call has returned.
    return [&sim, id, keys, prepare](wxDialog* d) {
        d->Move(420, 220);
        // CallAfter defers the typing until the dialog's own event loop is running. The answer
        // itself returns wxID_NONE at once.
        d->CallAfter([&sim, d, id, keys, prepare] {
            if (prepare) prepare(d);
            auto* field = dynamic_cast<wxTextCtrl*>(d->FindWindow(id));
            if (!field) {
                ADD_FAILURE() << "no text field " << id;
                d->EndModal(wxID_CANCEL);
                return;
            }
            TypeAndReturn(sim, field, keys.c_str());
            // The default button answers the Return a moment later.
            for (int waited = 0; d->IsModal() && waited < 3000; waited += 50) Wait(50);
            if (d->IsModal()) {
                ADD_FAILURE() << "Return did not confirm \"" << d->GetTitle() << "\"";
                d->EndModal(wxID_CANCEL);
            }
        });
        return static_cast<int>(wxID_NONE);
    };
}

void PressKeys(wxUIActionSimulator& sim, const char* keys) {
    int shift = wxMOD_NONE;
    bool altGr = false;
    for (const char* k = keys; *k; ++k) {
        // "^" and "~" apply only to the next character and are cleared after it. For "^1", '1' is
        // sent with Shift; a trailing "^" or "~" is dropped.
        if (*k == '^') {
            shift = wxMOD_SHIFT;
        } else if (*k == '~') {
            altGr = true;
        } else {
            if (altGr) HoldAltGr(true);
            // The cast keeps bytes above 127 from turning into negative key codes.
            sim.Char(static_cast<unsigned char>(*k), shift);
            if (altGr) HoldAltGr(false);
            shift = wxMOD_NONE;
            altGr = false;
        }
    }
}

bool PutOnClipboard(const char* text) {
    wxClipboardLocker clipboard;
    if (!!clipboard && wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text))))
        return true;
    ADD_FAILURE() << "the clipboard takes no text";
    return false;
}

bool PutOnPrimarySelection(const char* text) {
    // The primary selection is used only while the locker is held and is switched back afterwards,
    // so later clipboard calls reach the clipboard.
    wxTheClipboard->UsePrimarySelection(true);
    bool put = false;
    {
        wxClipboardLocker clipboard;
        put =
            !!clipboard && wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    }
    wxTheClipboard->UsePrimarySelection(false);
    if (!put) ADD_FAILURE() << "the primary selection takes no text";
    return put;
}

wxString PasteAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* text) {
    return EnterAndPress(
        sim, field,
        [&] {
            if (PutOnClipboard(text)) sim.Char('v', wxMOD_CONTROL);
        },
        WXK_TAB);
}

wxString ShiftInsertAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* text) {
    return EnterAndPress(
        sim, field,
        [&] {
            if (PutOnClipboard(text)) sim.Char(WXK_INSERT, wxMOD_SHIFT);
        },
        WXK_TAB);
}

wxString PasteOverAndTab(wxUIActionSimulator& sim, wxWindow* field, const char* text,
                         PasteWith with) {
    ClickOn(sim, field);
    if (with == PasteWith::MiddleButton) {
        PutOnPrimarySelection(text);
        const wxRect r = field->GetScreenRect();
        // Clicks 4 px inside the right edge so the middle-button paste goes in past the end of the
        // text. Nothing is selected beforehand.
        sim.MouseMove(r.x + r.width - 4, r.y + r.height / 2);
        Wait(50);
        sim.MouseClick(wxMOUSE_BTN_MIDDLE);
    } else {
        // Selects the whole text so the paste replaces it.
        sim.Char('a', wxMOD_CONTROL);
        Wait(50);
        if (PutOnClipboard(text)) {
            if (with == PasteWith::CtrlV)
                sim.Char('v', wxMOD_CONTROL);
            else
                sim.Char(WXK_INSERT, wxMOD_SHIFT);
        }
    }
    Wait();
    sim.Char(WXK_TAB);
    Wait();
    // field may be any window, so its text is read through the text-entry interface.
    const auto* entry = dynamic_cast<const wxTextEntry*>(field);
    if (!entry) ADD_FAILURE() << "the window takes no text";
    return entry ? entry->GetValue() : wxString();
}

wxString PressKeysAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* keys) {
    return EnterAndPress(
        sim, field, [&] { PressKeys(sim, keys); }, WXK_TAB);
}

bool SwissKeyboard(wxUIActionSimulator& sim) {
    // The static runs this probe only on the first call; later calls return that answer whatever
    // simulator they pass.
    static const bool swiss = [&sim] {
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Tastiera", wxPoint(400, 200), wxSize(300, 100));
        auto* field = new wxTextCtrl(frame, wxID_ANY);
        frame->Show();
        frame->Raise();
        Wait(300);
        ClickOn(sim, field);
        // Presses keys by their place on the keyboard, so the layout decides the result: "+*%:_"
        // on a Swiss keyboard.
        PressKeys(sim, "^1^3^5^.^-");
        Wait();
        const wxString typed = field->GetValue();
        frame->Destroy();
        Wait();
        return typed == "+*%:_";
    }();
    return swiss;
}

}  // namespace kobtest
