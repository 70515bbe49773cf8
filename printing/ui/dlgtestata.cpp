/*
 * Builds and runs the letterhead dialog, which has two notebook pages, one for A4 and one for A5,
 * whose controls share ids that differ by the offset A5 = 18. UpdateData copies each page's
 * numbers, date prefix and first-page check box through a table of member pointers. Logo paths and
 * fonts are written into the members as the pickers and logo check boxes change. ShowModal fills
 * the fields first and the pickers after. OnOK refuses a number beyond its bound before it copies
 * the fields and the shown logo paths into the members.
 */
#include "dlgtestata.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/fontpicker.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

#include "dlgparts.h"
#include "numberctrl.h"
#include "pastedtext.h"
#include "utils_dc.h"

namespace {

// Window ids of one page; the A5 page uses the same ids plus 18.
enum {
    // With the offset, the A5 ids end at 6034 (ID_Y + 18), just below the notebook's 6035.
    ID_CHKBMP = 6000,
    ID_FILE = 6001,
    ID_FONT = 6005,
    ID_PLO = 6006,
    ID_PLV = 6007,
    ID_PIO = 6008,
    ID_PIV = 6009,
    ID_TBV = 6010,
    ID_TBH = 6011,
    ID_TBD = 6012,
    ID_DTA = 6013,
    ID_TES = 6014,
    ID_X = 6015,
    ID_Y = 6016,
    A5 = 18,
    ID_BOOK = 6035
};

// Every number field is 60 pixels wide and starts empty; callers set its label and, for the logo
// position, whether it accepts negative values.
CNumberCtrl* Number(wxWindow* parent, int id) {
    return new CNumberCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(60, -1), 0);
}

wxSizer* LabelledGrid(wxWindow* page, int rows) {
    auto* grid = new wxFlexGridSizer(rows, 2, 4, 4);
    (void)page;
    return grid;
}

// The name a refusal gives a number field: its label with the group and the sheet it is on, as
// both sheets have the same fields ("Posizione logo [Formato A5]: Posizione verticale").
wxString FieldName(const wxString& sheet, const wxString& group, const wxString& label) {
    // With no group, the sheet alone leads the name: "Formato A4: Posizione orizzontale per la
    // data".
    return (group.empty() ? sheet : group + L" [" + sheet + L"]") + L": " + label;
}

void AddRow(wxWindow* page, wxSizer* grid, const wxString& name, const wchar_t* label,
            wxWindow* field) {
    // Only number fields take the name for their refusals; the date text field is passed an empty
    // name that nothing reads.
    if (auto* number = dynamic_cast<CNumberCtrl*>(field)) number->SetFieldLabel(name);
    grid->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
}

// Builds one sheet's page. off is 0 for A4 and A5 for the A5 page, and it is added to every id so
// the handlers and UpdateData reach the right sheet's controls.
wxWindow* BuildPage(wxNotebook* book, int off, const wxString& sheet) {
    auto* page =
        new wxPanel(book, 1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* logo = new wxStaticBoxSizer(wxVERTICAL, page, L" Immagine logo ");
    logo->Add(new wxCheckBox(page, ID_CHKBMP + off, L"Usa immagine di logo"), 0, wxALL, 4);
    // The picker accepts only an existing file and shows its path in a text field of its own.
    auto* file =
        new wxFilePickerCtrl(page, ID_FILE + off, wxEmptyString, L"Seleziona il file bitmap",
                             L"BMP files (*.bmp)|*.bmp", wxDefaultPosition, wxSize(200, -1),
                             wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL);
    // The picker's own text field, which the dialog's paste rule does not reach inside the picker.
    PasteAsKey(file->GetTextCtrl(), L"Immagine logo [" + sheet + L"]");
    logo->Add(file, 0, wxEXPAND | wxALL, 4);
    column->Add(logo, 0, wxEXPAND | wxALL, 4);

    auto* font =
        new wxStaticBoxSizer(wxVERTICAL, page, L" Tipo di carattere testo ragione sociale ");
    // wxNullFont leaves the picker with no chosen font until ShowFontAndLogo sets the member's
    // font.
    font->Add(new wxFontPickerCtrl(page, ID_FONT + off, wxNullFont, wxDefaultPosition,
                                   wxDefaultSize, wxFNTP_FONTDESC_AS_LABEL),
              0, wxEXPAND | wxALL, 4);
    column->Add(font, 0, wxEXPAND | wxALL, 4);

    auto* origin = new wxStaticBoxSizer(wxVERTICAL, page, L" Centratura foglio ");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(page, wxID_ANY, L"Orizzontale"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    CNumberCtrl* x = Number(page, ID_X + off);
    x->SetFieldLabel(FieldName(sheet, L"Centratura foglio", L"Orizzontale"));
    row->Add(x, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(10);
    row->Add(new wxStaticText(page, wxID_ANY, L"Verticale"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    CNumberCtrl* y = Number(page, ID_Y + off);
    y->SetFieldLabel(FieldName(sheet, L"Centratura foglio", L"Verticale"));
    row->Add(y, 0, wxALIGN_CENTER_VERTICAL);
    origin->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    column->Add(origin, 0, wxEXPAND | wxALL, 4);

    auto* pair = new wxBoxSizer(wxHORIZONTAL);
    auto* logoPos = new wxStaticBoxSizer(wxVERTICAL, page, L" Posizione logo ");
    auto* grid = LabelledGrid(page, 2);
    // Each label and id pair becomes one row, and the label serves both as the caption and inside
    // the refusal name.
    for (const auto& [label, id] :
         {std::pair<const wchar_t*, int>{L"Posizione orizzontale", ID_PLO},
          {L"Posizione verticale", ID_PLV}})
        AddRow(page, grid, FieldName(sheet, L"Posizione logo", label), label,
               Number(page, id + off));
    logoPos->Add(grid, 0, wxALL, 4);
    pair->Add(logoPos, 1, wxEXPAND);
    pair->AddSpacer(10);
    auto* addrPos = new wxStaticBoxSizer(wxVERTICAL, page, L" Posizione indirizzo ");
    grid = LabelledGrid(page, 2);
    for (const auto& [label, id] :
         {std::pair<const wchar_t*, int>{L"Posizione orizzontale", ID_PIO},
          {L"Posizione verticale", ID_PIV}})
        AddRow(page, grid, FieldName(sheet, L"Posizione indirizzo", label), label,
               Number(page, id + off));
    addrPos->Add(grid, 0, wxALL, 4);
    pair->Add(addrPos, 1, wxEXPAND);
    column->Add(pair, 0, wxEXPAND | wxALL, 4);

    auto* other = new wxStaticBoxSizer(wxVERTICAL, page, wxEmptyString);
    // Four rows: three number fields, then the date prefix text.
    grid = LabelledGrid(page, 4);
    for (const auto& [label, id] :
         {std::pair<const wchar_t*, int>{L"Posizione verticale per indirizzo cliente", ID_TBV},
          {L"Posizione orizzontale per indirizzo cliente", ID_TBH},
          {L"Posizione orizzontale per la data", ID_TBD}})
        AddRow(page, grid, FieldName(sheet, wxEmptyString, label), label, Number(page, id + off));
    AddRow(page, grid, wxEmptyString, L"Dicitura prima della data",
           new wxTextCtrl(page, ID_DTA + off, wxEmptyString, wxDefaultPosition, wxSize(120, -1)));
    other->Add(grid, 0, wxALL, 4);
    other->Add(new wxCheckBox(page, ID_TES + off, L"Visualizza testata solo sulla prima pagina"), 0,
               wxALL, 4);
    column->Add(other, 0, wxEXPAND | wxALL, 4);

    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, 10);
    page->SetSizer(border);
    return page;
}

// The fields of one set, in the order they are copied.
struct SetFields {
    // Each pointer addresses one CDlgTestata member of a single sheet; numbers[i] is paired with
    // the control numberIds[i] + off in CopySet.
    wxString* dta;
    long* numbers[7];  // PLO, PLV, PIO, PIV, TBV, TBH, TBD
    bool* tes;
    long* x;
    long* y;
};

void CopySet(wxWindow* dlg, const SetFields& set, int off, bool toMembers) {
    // Kept in the same order as SetFields::numbers; a change to one must be made to the other as
    // well.
    static const int numberIds[7] = {ID_PLO, ID_PLV, ID_PIO, ID_PIV, ID_TBV, ID_TBH, ID_TBD};
    auto* dta = Ctrl<wxTextCtrl>(dlg, ID_DTA + off);
    auto* tes = Ctrl<wxCheckBox>(dlg, ID_TES + off);
    auto* x = Ctrl<CNumberCtrl>(dlg, ID_X + off);
    auto* y = Ctrl<CNumberCtrl>(dlg, ID_Y + off);
    if (toMembers) {
        *set.dta = dta->GetValue();
        for (int i = 0; i < 7; ++i)
            *set.numbers[i] = Ctrl<CNumberCtrl>(dlg, numberIds[i] + off)->GetLong();
        *set.tes = tes->GetValue();
        *set.x = x->GetLong();
        *set.y = y->GetLong();
    } else {
        // ChangeValue sets the text without sending a text-change event, unlike SetValue.
        dta->ChangeValue(*set.dta);
        for (int i = 0; i < 7; ++i)
            Ctrl<CNumberCtrl>(dlg, numberIds[i] + off)->SetLong(*set.numbers[i]);
        tes->SetValue(*set.tes);
        x->SetLong(*set.x);
        y->SetLong(*set.y);
    }
}

// Shows a sheet's stored font and logo path. An empty or unreadable font description leaves the
// picker as it was. An empty path leaves the picker empty and disabled, matching the unticked box
// that UpdateData(false) has just set.
void ShowFontAndLogo(wxWindow* dlg, const wxString& fnt, const wxString& bmp, int off) {
    if (!fnt.empty()) {
        const wxFont font = FontFromDescription(fnt, wxFont());
        if (font.IsOk()) Ctrl<wxFontPickerCtrl>(dlg, ID_FONT + off)->SetSelectedFont(font);
    }
    auto* file = Ctrl<wxFilePickerCtrl>(dlg, ID_FILE + off);
    if (!bmp.empty())
        file->SetPath(bmp);
    else
        file->Enable(false);
}

// The logo a page shows: the picker's path while "Usa immagine di logo" is ticked, else none.
// A box cleared and ticked again has emptied the member while the picker kept its file in view.
wxString LogoShown(wxWindow* dlg, int off) {
    if (!Ctrl<wxCheckBox>(dlg, ID_CHKBMP + off)->GetValue()) return wxString();
    return Ctrl<wxFilePickerCtrl>(dlg, ID_FILE + off)->GetPath();
}

}  // namespace

CDlgTestata::CDlgTestata(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Testata documento", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The A4 page starts selected; both pages have the same layout and differ only in id offset
    // and sheet name.
    auto* book = new wxNotebook(this, ID_BOOK);
    book->AddPage(BuildPage(book, 0, L"Formato A4"), L"Formato A4", true);
    book->AddPage(BuildPage(book, A5, L"Formato A5"), L"Formato A5", false);
    top->Add(book, 1, wxEXPAND | wxALL, 4);
    top->AddSpacer(10);
    top->Add(ButtonRow(this), 0, wxEXPAND | wxALL, 4);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(top, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(border);
    PasteOnOneLine(this);

    // Only the logo position fields of the two sheets accept negative numbers. int(ID_PLO) and
    // int(ID_PLV) give the braced list a single element type, matching the sums ID_PLO + A5, which
    // are already int.
    for (int id : {int(ID_PLO), int(ID_PLV), ID_PLO + A5, ID_PLV + A5})
        Ctrl<CNumberCtrl>(this, id)->m_bNegative = true;
    // Enter then confirms through OnOK.
    Ctrl<wxButton>(this, wxID_OK)->SetDefault();
}

int CDlgTestata::ShowModal() {
    // UpdateData(false) ticks the logo boxes first, so ShowFontAndLogo's disabling of an empty
    // picker agrees with its box.
    UpdateData(false);
    ShowFontAndLogo(this, FNT, BMP, 0);
    ShowFontAndLogo(this, FNT_T3, BMP_T3, A5);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgTestata::UpdateData(bool toMembers) {
    // The A5 set is the _T3 members, in the same field order as the A4 set.
    const SetFields a4{&DTA, {&PLO, &PLV, &PIO, &PIV, &TBV, &TBH, &TBD}, &TES, &X, &Y};
    const SetFields a5{&DTA_T3,
                       {&PLO_T3, &PLV_T3, &PIO_T3, &PIV_T3, &TBV_T3, &TBH_T3, &TBD_T3},
                       &TES_T3,
                       &X_T3,
                       &Y_T3};
    CopySet(this, a4, 0, toMembers);
    CopySet(this, a5, A5, toMembers);
    // The logo boxes are only ever set from the members. In the other direction, BMP and BMP_T3
    // are taken in OnOK through LogoShown.
    if (!toMembers) {
        Ctrl<wxCheckBox>(this, ID_CHKBMP)->SetValue(!BMP.empty());
        Ctrl<wxCheckBox>(this, ID_CHKBMP + A5)->SetValue(!BMP_T3.empty());
    }
}

void CDlgTestata::OnOK(wxCommandEvent&) {
    // When a number field is refused, the dialog stays open and no member changes.
    if (RefuseNumberBeyondBound(this)) return;
    UpdateData(true);
    // Read after UpdateData: an unticked box stores an empty path even while the picker still
    // shows a file.
    BMP = LogoShown(this, 0);
    BMP_T3 = LogoShown(this, A5);
    EndModal(wxID_OK);
}

void CDlgTestata::OnCheckBmp(wxCommandEvent& event) {
    // Unticking empties the member at once and disables the picker. Ticking only enables the
    // picker; the member gets its path from the picker event or from LogoShown in OnOK. These
    // members change while the dialog is open, whichever button ends it.
    const bool on = event.IsChecked();
    if (!on) BMP.clear();
    Ctrl<wxFilePickerCtrl>(this, ID_FILE)->Enable(on);
}

void CDlgTestata::OnCheckBmpT3(wxCommandEvent& event) {
    const bool on = event.IsChecked();
    if (!on) BMP_T3.clear();
    Ctrl<wxFilePickerCtrl>(this, ID_FILE + A5)->Enable(on);
}

// Every change of the A4 picker is stored at once, before Conferma.
void CDlgTestata::OnFilePicker(wxFileDirPickerEvent& event) { BMP = event.GetPath(); }

void CDlgTestata::OnFilePickerT3(wxFileDirPickerEvent& event) { BMP_T3 = event.GetPath(); }

void CDlgTestata::OnFontPicker(wxFontPickerEvent& event) {
    // Stored as the user-readable description that ShowFontAndLogo later reads back through
    // FontFromDescription.
    FNT = event.GetFont().GetNativeFontInfoUserDesc();
}

void CDlgTestata::OnFontPickerT3(wxFontPickerEvent& event) {
    FNT_T3 = event.GetFont().GetNativeFontInfoUserDesc();
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgTestata, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgTestata::OnOK)
    EVT_CHECKBOX(ID_CHKBMP, CDlgTestata::OnCheckBmp)
    EVT_CHECKBOX(ID_CHKBMP + A5, CDlgTestata::OnCheckBmpT3)
    EVT_FILEPICKER_CHANGED(ID_FILE, CDlgTestata::OnFilePicker)
    EVT_FONTPICKER_CHANGED(ID_FONT, CDlgTestata::OnFontPicker)
    EVT_FILEPICKER_CHANGED(ID_FILE + A5, CDlgTestata::OnFilePickerT3)
    EVT_FONTPICKER_CHANGED(ID_FONT + A5, CDlgTestata::OnFontPickerT3)
wxEND_EVENT_TABLE()
// clang-format on
