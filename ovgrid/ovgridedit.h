// OVGridEdit: the in-place text editor of a grid column (a borderless single-line text field),
// and the key filter it applies by column style.
#pragma once

#include <wx/textctrl.h>

#include "ovgrid.h"

// What the editor does with one typed key.
struct OVGridKeyVerdict {
    bool accept = false;        // passed on to the text field
    bool modifies = false;      // marks the cell modified
    bool caretToStart = false;  // the caret moves to position 0 (a refused minus sign)
};

// A key pressed as a shortcut: with Ctrl, Alt or Meta held. Shift is none: it types capitals and
// symbols. Nor is AltGr, which types "@", "#" and "|" on a Swiss keyboard: the widget library
// reports it as Ctrl and Alt held together, so the two together count as AltGr (menu shortcuts
// with Ctrl+Alt are taken by the menus before a field sees the key). A shortcut is a command and
// never typing: the number fields and every cell editor let it through to the menus and the
// text field without taking it as a character or marking anything modified.
bool OVGridIsShortcut(const wxKeyEvent& event);

// Whether a typed character (its Unicode value) is a decimal comma or a thousands separator that
// a number is read with as written (money::WrittenMark: ",", "'", a blank): a number field or
// cell lets it through, so that "12,50" typed is read as 12.50, as the same text pasted is.
bool OVGridIsWrittenMark(int unicodeKey);

// The key filter of a column: style bits, the key's Unicode value (WXK_NONE for keys without
// one), its key code, whether it is a shortcut (OVGridIsShortcut), the caret position and the
// field's text. A shortcut passes on without marking the cell (Ctrl+8 types no 8, Ctrl+S marks
// nothing). Otherwise text columns accept every key; numeric columns accept digits, Backspace,
// one decimal point, the marks of a written number (OVGridIsWrittenMark) and a leading minus
// sign (0x400) and refuse the other printable keys. A whole-number column takes the point and
// the comma too: "12,5" typed there stays as typed, for the grid's owner to refuse, rather than
// becoming 125. Keys without a character (arrows, Delete) pass; Delete marks the cell.
OVGridKeyVerdict OVGridFilterKey(long style, int unicodeKey, int keyCode, bool altOrCmd, long caret,
                                 const wxString& text);

// A paste into a number field or cell limited to `limit` characters (0: none), for the field's
// wxEVT_TEXT_PASTE handler; negative: the field takes a negative number. A number as a person
// writes it ("1'234.50", "\u221212,50" with a typographic minus) goes in as the plain number it is
// ("1234.50", "-12.50"), so that it fits a field as long as its numbers; the limit measures the
// field's text as it would be, as the keys do (money::WrittenLength: thousands separators typed
// before count nothing). A paste the field still could not take whole, longer than its limit or
// a negative number where none is taken, is refused and leaves the text as it was (the toolkit
// would delete the selection and insert nothing, emptying the field without a word). Any other
// text is left to the toolkit's own paste. True when the paste was handled here: the event is
// then not passed on.
bool OVGridPasteNumber(wxTextCtrl* field, unsigned long limit, bool negative);

// The text on the clipboard or, with primary, in the primary selection (what a click of the
// middle mouse button pastes); false when there is none.
bool OVGridReadPasted(bool primary, wxString* text);

// The same for a text already taken from the clipboard or the primary selection (a click of the
// middle mouse button), put in place of the selection or, with at >= 0, at that position.
bool OVGridPasteNumberText(wxTextCtrl* field, unsigned long limit, bool negative,
                           const wxString& pasted, long at = -1);

// A paste into a text cell limited to `limit` characters (0: none): the cell is one line, so the
// pasted text goes in on one line (OneLineText: each tab and line break one blank) without the
// white space at its ends, in place of the selection or, with at >= 0, at that position. A paste
// longer than the room left is refused with a bell and leaves the text as it was. Always handled.
void OVGridPasteLineText(wxTextCtrl* field, unsigned long limit, const wxString& pasted,
                         long at = -1);

// The place in the field's text under the point (the field's own coordinates) where a click of
// the middle mouse button puts the primary selection; the caret's place when the toolkit cannot
// tell.
long OVGridClickedPosition(wxTextCtrl* field, const wxPoint& point);

class OVGridEdit : public wxTextCtrl, public OVGridEditorBase {
public:
    explicit OVGridEdit(OVGrid* grid);
    ~OVGridEdit() override;

    wxWindow* Window() override { return this; }
    bool Select() override;
    void UpdateValue(bool commit) override;

    // Makes a reused editor like a new one (no length limit, nothing pending).
    void Reset();
    // The text limit of the column (0: none), also kept for pastes. A number column measures it
    // on the number without its marks (money::WrittenLength), for keys and pastes alike: a paste
    // beyond it leaves the cell as it was, and a number typed beyond it is not taken when the
    // cell commits (OV_GRID_TOO_LONG); a text column counts every character.
    void SetMaxLength(unsigned long length) override;

    void OnChar(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    void OnPaste(wxClipboardTextEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnMouseRightDown(wxMouseEvent& event);

private:
    // Marks the cell modified; raises OV_GRID_CHANGE when it was not (or always when forced).
    void MarkModified(bool alwaysNotify);
    // Gives the text field the limit it counts itself: the column's for a text column, none for
    // a number column, which measures its own.
    void ApplyToolkitLimit();

    unsigned long m_maxLength = 0;
    unsigned long m_toolkitLimit = 0;  // the limit the text field counts itself (0: none)

    wxDECLARE_EVENT_TABLE();
};
