#include "ovgridedit.h"

#include <wx/clipbrd.h>
#include <wx/font.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>

#include "linebreak.h"
#include "money.h"

bool OVGridIsWrittenMark(int unicodeKey) {
    if (unicodeKey <= 0) return false;  // WXK_NONE: a key without a character
    return money::WrittenMark(wxString(wxUniChar(unicodeKey)).utf8_string());
}

OVGridKeyVerdict OVGridFilterKey(long style, int unicodeKey, int keyCode, bool altOrCmd, long caret,
                                 const wxString& text) {
    OVGridKeyVerdict v;
    // A shortcut is a command, never typing, whatever the column: it goes on to the text field
    // and the menus, and marks nothing. What it does to the text (a paste, a cut) marks the cell
    // as the text changes.
    if (altOrCmd) {
        v.accept = true;
        return v;
    }
    // The widget library gives Delete a character value too; it is treated like the other keys
    // without a character, so it reaches numeric fields as well.
    if (unicodeKey == WXK_NONE || keyCode == WXK_DELETE) {
        v.accept = true;
        v.modifies = keyCode == WXK_DELETE;
        return v;
    }
    if (!(style & (OVGRID_INTEGER | OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM))) {
        v.accept = v.modifies = true;
        return v;
    }
    if (unicodeKey == '-' && (style & OVGRID_MINUS)) {
        if (caret != 0) {
            v.caretToStart = true;
        } else if (!text.StartsWith("-")) {
            v.accept = v.modifies = true;
        }
        return v;
    }
    if (unicodeKey == '.') {
        if (text.Find('.') == wxNOT_FOUND) v.accept = v.modifies = true;
        return v;
    }
    if ((unicodeKey >= '0' && unicodeKey <= '9') || unicodeKey == WXK_BACK ||
        OVGridIsWrittenMark(unicodeKey)) {
        v.accept = v.modifies = true;
        return v;
    }
    return v;
}

bool OVGridReadPasted(bool primary, wxString* text) {
    wxTheClipboard->UsePrimarySelection(primary);
    bool read = false;
    {
        wxClipboardLocker clipboard;
        wxTextDataObject data;
        read = !!clipboard && wxTheClipboard->IsSupported(wxDF_UNICODETEXT) &&
               wxTheClipboard->GetData(data);
        if (read) *text = data.GetText();
    }
    wxTheClipboard->UsePrimarySelection(false);
    return read;
}

bool OVGridPasteNumber(wxTextCtrl* field, unsigned long limit, bool negative) {
    wxString pasted;
    if (!OVGridReadPasted(false, &pasted)) return false;
    return OVGridPasteNumberText(field, limit, negative, pasted);
}

bool OVGridPasteNumberText(wxTextCtrl* field, unsigned long limit, bool negative,
                           const wxString& pasted, long at) {
    std::string plain;
    const bool number = money::PlainWritten(pasted.utf8_string(), &plain);
    const wxString text = number ? wxString::FromUTF8(plain) : pasted;
    long from = 0, to = 0;
    if (at >= 0)
        from = to = at;
    else
        field->GetSelection(&from, &to);
    // The field measures what it would hold as the keys do: the number without its marks.
    wxString after = field->GetValue();
    after.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), text);
    const size_t length = money::WrittenLength(after.utf8_string());
    if ((limit > 0 && length > limit) || (number && !negative && text.StartsWith("-"))) {
        wxBell();
        return true;
    }
    if (!number && at < 0) return false;
    field->Replace(from, to, text);
    field->SetInsertionPoint(from + static_cast<long>(text.length()));
    return true;
}

void OVGridPasteLineText(wxTextCtrl* field, unsigned long limit, const wxString& pasted, long at) {
    wxString text = OneLineText(pasted);
    text.Trim(true).Trim(false);
    long from = 0, to = 0;
    if (at >= 0)
        from = to = at;
    else
        field->GetSelection(&from, &to);
    const size_t length =
        field->GetValue().length() - static_cast<size_t>(to - from) + text.length();
    if (limit > 0 && length > limit) {
        wxBell();
        return;
    }
    field->Replace(from, to, text);
    field->SetInsertionPoint(from + static_cast<long>(text.length()));
}

long OVGridClickedPosition(wxTextCtrl* field, const wxPoint& point) {
    long at = -1;
    if (field->HitTest(point, &at) == wxTE_HT_UNKNOWN || at < 0) return field->GetInsertionPoint();
    return std::min(at, field->GetLastPosition());
}

bool OVGridIsShortcut(const wxKeyEvent& event) {
    return event.MetaDown() || event.ControlDown() != event.AltDown();
}

OVGridEdit::OVGridEdit(OVGrid* grid)
    : wxTextCtrl(grid, 0, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      OVGridEditorBase(grid) {
    SetSize(0, 0);
    Hide();
}

OVGridEdit::~OVGridEdit() = default;

void OVGridEdit::Reset() {
    Detach();
    SetMaxLength(0);
}

namespace {

bool IsNumberStyle(long style) {
    return (style & (OVGRID_INTEGER | OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM)) != 0;
}

}  // namespace

void OVGridEdit::SetMaxLength(unsigned long length) {
    m_maxLength = length;
    ApplyToolkitLimit();
}

void OVGridEdit::ApplyToolkitLimit() {
    // The toolkit's limit counts every character, thousands separators and all: a number column
    // measures its own (money::WrittenLength) and refuses a number beyond it as it commits.
    const bool number = m_editColumn && IsNumberStyle(m_editColumn->style);
    const unsigned long limit = number ? 0 : m_maxLength;
    if (limit == m_toolkitLimit) return;
    m_toolkitLimit = limit;
    wxTextCtrl::SetMaxLength(limit);
}

bool OVGridEdit::Select() {
    OVGRID_GUI_THREAD_ONLY();
    // A pending edit survives re-placing the editor (scrolling, resizing); a cell opened after
    // a commit is loaded afresh.
    const bool fresh = !m_editModified;
    ApplyToolkitLimit();
    if (fresh) UpdateValue(false);
    OVGridData& data = m_grid->Data();
    int col = data.IndexOf(m_editColumn);
    if (col < 0 || !data.IsLine(m_editLine)) return false;
    const OVGridCell& cell = m_editColumn->cells[m_editLine];
    wxFont font = m_grid->GetFont();
    font.SetUnderlined((cell.font & OVGRID_FONT_UNDERLINED) != 0);
    font.SetStyle((cell.font & OVGRID_FONT_ITALIC) ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    font.SetWeight((cell.font & OVGRID_FONT_BOLD) ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    SetFont(font);
    SetForegroundColour(OVGridUnpack(cell.color));
    SetBackgroundColour(OVGridUnpack(cell.bgColor));
    SetSize(wxSize(m_editColumn->width - 1, m_grid->GetFontHeight() + 5));
    // The text stays where the grid draws it: a right-aligned amount is edited right-aligned.
    const long style = m_editColumn->style;
    const long align = (style & OVGRID_RIGHT)    ? wxTE_RIGHT
                       : (style & OVGRID_CENTER) ? wxTE_CENTRE
                                                 : wxTE_LEFT;
    const long flags = GetWindowStyleFlag();
    if ((flags & (wxTE_RIGHT | wxTE_CENTRE)) != align)
        SetWindowStyleFlag((flags & ~(wxTE_RIGHT | wxTE_CENTRE)) | align);
    Show();
    if (wxWindow::FindFocus() != this) SetFocus();
    // A number opened afresh is selected, so that typing replaces it; text gets the caret at
    // its end.
    if (fresh && (style & (OVGRID_INTEGER | OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM)))
        SelectAll();
    else
        SetInsertionPointEnd();
    return true;
}

void OVGridEdit::UpdateValue(bool commit) {
    OVGridData& data = m_grid->Data();
    if (data.IndexOf(m_editColumn) < 0 || !data.IsLine(m_editLine)) return;
    if (!commit) {
        OVGRID_GUI_THREAD_ONLY();
        ChangeValue(OVGridWide(m_editColumn->cells[m_editLine].text));
        m_editModified = false;
        return;
    }
    if (!m_editModified) return;
    const wxString previous = OVGridWide(m_editColumn->cells[m_editLine].text);
    const wxString typed = GetValue();
    std::string plain;
    double typedValue = 0.0, heldValue = 0.0;
    if (m_maxLength > 0 && IsNumberStyle(m_editColumn->style) &&
        money::PlainWritten(typed.utf8_string(), &plain) &&
        money::WrittenLength(typed.utf8_string()) > m_maxLength &&
        !(money::ReadWritten(typed.utf8_string(), &typedValue) &&
          money::ReadWritten(previous.utf8_string(), &heldValue) && typedValue == heldValue)) {
        // A number the column cannot hold is refused whole by the owner, never cut to the limit:
        // the cell keeps its text, and the editor shows it again. The number the cell held
        // already (filled in by the program, or stored so) is no number typed beyond the limit.
        m_editModified = false;
        OVGRID_GUI_THREAD_ONLY();
        ChangeValue(previous);
        m_grid->TooLongEvent(m_editColumn, typed, static_cast<long>(m_maxLength));
        return;
    }
    m_editColumn->cells.SetText(
        static_cast<size_t>(m_editLine),
        OVGridUtf8(OVGridFormatTyped(m_editColumn->style, m_editColumn->precision, typed)));
    m_editModified = false;
    m_grid->UpdateEvent(m_editColumn, previous);
}

void OVGridEdit::MarkModified(bool alwaysNotify) {
    bool was = m_editModified;
    m_editModified = true;
    if ((!was || alwaysNotify) && m_editColumn) m_grid->ChangeEvent(m_editColumn);
}

void OVGridEdit::OnChar(wxKeyEvent& event) {
    long style = m_editColumn ? m_editColumn->style : OVGRID_TEXT;
    const bool altOrCmd = OVGridIsShortcut(event);
    // A typed character replaces the selection: the key is judged on the text without it.
    wxString text = GetValue();
    long caret = GetInsertionPoint();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    if (from < to && event.GetUnicodeKey() != WXK_NONE && event.GetKeyCode() != WXK_DELETE &&
        event.GetUnicodeKey() != WXK_BACK) {
        text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        caret = from;
    }
    OVGridKeyVerdict v =
        OVGridFilterKey(style, event.GetUnicodeKey(), event.GetKeyCode(), altOrCmd, caret, text);
    if (v.caretToStart) SetInsertionPoint(0);
    if (v.accept) event.Skip();
    if (v.modifies) MarkModified(false);
}

void OVGridEdit::OnCharHook(wxKeyEvent& event) {
    int code = event.GetKeyCode();
    if ((code == WXK_BACK || code == WXK_DELETE) && !OVGridIsShortcut(event)) MarkModified(true);
    event.Skip();
}

void OVGridEdit::OnText(wxCommandEvent& event) {
    // The text changed other than by a typed key (pasted, cut, dropped): the cell holds what the
    // field shows. Loading the cell changes the text without this event.
    if (m_editColumn) MarkModified(false);
    event.Skip();
}

void OVGridEdit::OnPaste(wxClipboardTextEvent& event) {
    const long style = m_editColumn ? m_editColumn->style : OVGRID_TEXT;
    if (style & (OVGRID_INTEGER | OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM)) {
        if (!OVGridPasteNumber(this, m_maxLength, (style & OVGRID_MINUS) != 0)) event.Skip();
        return;
    }
    // A text cell is one line: what is pasted goes in as a one-line field takes it.
    wxString pasted;
    if (!OVGridReadPasted(false, &pasted)) {
        event.Skip();
        return;
    }
    OVGridPasteLineText(this, m_maxLength, pasted);
}

void OVGridEdit::OnMiddleDown(wxMouseEvent& event) {
    // The primary selection pasted by the middle mouse button passes the same check as a paste
    // with the keyboard: the toolkit's own would let any text in, or empty a full cell.
    const long style = m_editColumn ? m_editColumn->style : OVGRID_TEXT;
    wxString pasted;
    if (!OVGridReadPasted(true, &pasted)) {
        event.Skip();
        return;
    }
    const long at = OVGridClickedPosition(this, event.GetPosition());
    if (style & (OVGRID_INTEGER | OVGRID_DECIMAL | OVGRID_DECIMAL_TRIM))
        OVGridPasteNumberText(this, m_maxLength, (style & OVGRID_MINUS) != 0, pasted, at);
    else
        OVGridPasteLineText(this, m_maxLength, pasted, at);
}

void OVGridEdit::OnKillFocus(wxFocusEvent& event) {
    CloseEditor();
    event.Skip();
}

void OVGridEdit::OnMouseRightDown(wxMouseEvent&) {
    if (m_editLine >= 0) m_grid->SelectLine(m_editLine);
}

// clang-format off
wxBEGIN_EVENT_TABLE(OVGridEdit, wxTextCtrl)
    EVT_CHAR(OVGridEdit::OnChar)
    EVT_CHAR_HOOK(OVGridEdit::OnCharHook)
    EVT_TEXT(wxID_ANY, OVGridEdit::OnText)
    EVT_TEXT_PASTE(wxID_ANY, OVGridEdit::OnPaste)
    EVT_MIDDLE_DOWN(OVGridEdit::OnMiddleDown)
    EVT_KILL_FOCUS(OVGridEdit::OnKillFocus)
    EVT_RIGHT_DOWN(OVGridEdit::OnMouseRightDown)
wxEND_EVENT_TABLE()
// clang-format on
