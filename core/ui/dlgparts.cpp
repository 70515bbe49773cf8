/*
 * Builds the layout pieces the dialogs share and the warning balloon for a refused field. Each
 * builder creates its controls with parent as their window and returns a sizer or control for the
 * caller to place; none keeps state between calls. FitDateField measures text in the picker's own
 * font before it sets a width. ShowFieldWarning picks the balloon background by comparing contrast
 * ratios between the theme's label colour and candidate backgrounds.
 */
#include "dlgparts.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/richtooltip.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "datefield.h"

wxString PickerDateText(const wxWindow* parent, int id) {
    // dynamic_cast, unlike Ctrl, so a missing id or a window of another type gives the empty
    // string.
    const auto* picker = dynamic_cast<const wxDatePickerCtrl*>(parent->FindWindow(id));
    return picker ? picker->GetValue().Format("%d.%m.%Y") : wxString();
}

void AddHeading(wxWindow* parent, wxSizer* sizer, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetFont(parent->GetFont().Bold());
    // The label's own size was measured in the plain font.
    label->SetMinSize(label->GetTextExtent(text));
    sizer->Add(label, 0, wxTOP, 4);
    sizer->Add(new wxStaticLine(parent), 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
}

wxSizer* ButtonRow(wxWindow* parent) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(parent, 5100, "Conferma"));
    row->AddSpacer(10);
    row->Add(new wxButton(parent, 5101, "Annulla"));
    row->AddStretchSpacer();
    return row;
}

wxSizer* EditButtonColumn(wxWindow* parent, const EditButtonIds& ids, bool expand, bool exit) {
    const int flag = expand ? wxEXPAND : 0;
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxButton(parent, ids.nuovo, L"Nuovo"), 0, flag);
    column->AddSpacer(4);
    column->Add(new wxButton(parent, ids.modifica, L"Modifica"), 0, flag);
    column->AddSpacer(4);
    column->Add(new wxButton(parent, ids.cancella, L"Cancella"), 0, flag);
    if (exit) {
        column->AddStretchSpacer();
        // The stretch spacer pushes "Esci" to the column's foot however tall the list beside it
        // makes the column.
        column->Add(new wxButton(parent, wxID_CANCEL, L"Esci"), 0, flag);
    }
    return column;
}

wxSizer* OkCancelRow(wxWindow* parent) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(parent, wxID_OK, L"Conferma"), 0, wxRIGHT, 10);
    row->Add(new wxButton(parent, wxID_CANCEL, L"Annulla"), 0);
    row->AddStretchSpacer();
    return row;
}

wxDatePickerCtrl* FitDateField(wxDatePickerCtrl* picker) {
    wxTextCtrl* field = DateFieldText(picker);
    wxWindow* text = field ? static_cast<wxWindow*>(field) : static_cast<wxWindow*>(picker);
    // The field's current text is measured, so the layout matches what it really shows; with no
    // inner field or an empty one, today's date in the locale's short format is measured.
    wxString sample = field ? field->GetValue() : wxString();
    if (sample.empty())
        sample = wxDateTime::Today().Format(wxLocale::GetInfo(wxLOCALE_SHORT_DATE_FMT));
    // Finds the widest digit in this font and puts it in every digit position: with '0' widest, a
    // sample like 12.34.5678 is measured as 00.00.0000.
    wxChar widest = '0';
    int widestWidth = 0;
    for (wxChar d = '0'; d <= '9'; ++d) {
        const int w = text->GetTextExtent(wxString(d)).x;
        if (w > widestWidth) {
            widestWidth = w;
            widest = d;
        }
    }
    for (auto it = sample.begin(); it != sample.end(); ++it) {
        if (wxIsdigit(*it)) *it = widest;
    }
    const int textWidth = text->GetTextExtent(sample).x;
    // Without an inner text field, the picker alone converts the text width to its outer width.
    int needed = picker->GetSizeFromTextSize(textWidth).x;
    if (field) {
        // The text field's own padding, plus what the picker has beside the field (its button).
        const int padding = field->GetSizeFromTextSize(0).x;
        const int caret = 10;  // room for the caret and the field's inner margins
        // The larger of the field's conversion and the manual sum is used, plus what the picker
        // has beside the field: text 70, padding 6 and caret 10 give 86, beating a conversion of
        // 80; with picker 120 and field 95 wide, 86 + 25 = 111.
        needed = std::max(field->GetSizeFromTextSize(textWidth).x, textWidth + padding + caret) +
                 picker->GetSize().x - field->GetSize().x;
    }
    // Never narrower than the picker's best width; height -1 keeps the default height.
    picker->SetInitialSize(wxSize(std::max(needed, picker->GetBestSize().x), -1));
    return KeepTypedDate(picker);
}

wxStaticText* BoldLabel(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    wxFont font = label->GetFont();
    font.MakeBold();
    label->SetFont(font);
    return label;
}

namespace {

// The relative luminance of a colour, as the legibility of text is measured.
double Luminance(const wxColour& c) {
    auto channel = [](unsigned char v) {
        const double s = v / 255.0;
        // Each 0..255 channel is linearised as in sRGB; the three weights sum to 1, so white has
        // luminance 1 and black 0.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}

// The contrast ratio of two colours: 1 for the same, 21 for black on white.
double Contrast(const wxColour& a, const wxColour& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 on each side keeps black from dividing by zero: white against black gives (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A background on which text of colour ink reads.
wxColour BackgroundFor(const wxColour& ink) {
    const double legible = 4.5;  // what normal-sized text needs
    // The tooltip background is tried first, then the window background; the first one reaching
    // 4.5 is used.
    for (wxSystemColour c : {wxSYS_COLOUR_INFOBK, wxSYS_COLOUR_WINDOW}) {
        const wxColour bg = wxSystemSettings::GetColour(c);
        if (bg.IsOk() && Contrast(ink, bg) >= legible) return bg;
    }
    // When neither theme colour reads, whichever of white and black contrasts more with ink; a tie
    // gives white.
    return Contrast(ink, *wxWHITE) >= Contrast(ink, *wxBLACK) ? *wxWHITE : *wxBLACK;
}

}  // namespace

void ShowFieldWarning(wxWindow* field, const wxString& title, const wxString& text) {
    wxRichToolTip tip(title, text);
    tip.SetIcon(wxICON_WARNING);
    // Contrast is measured against the default foreground of static text, the colour the balloon's
    // labels are drawn in.
    tip.SetBackgroundColour(BackgroundFor(wxStaticText::GetClassDefaultAttributes().colFg));
    tip.ShowFor(field);
}
