/*
 * Builds and runs the dialog that edits the printed text sizes of the four document layouts and of
 * the letter sheet, along with layout T4's code alignment and code length. Each member has one
 * control, found by its window id, so UpdateData walks the id ranges in member order to copy
 * values both ways. ShowModal sets each spin's range before it shows the members. OnOK checks
 * every size field and stops at the first bad one; only when all pass does UpdateData(true) copy
 * them and end the dialog.
 */
#include "dlgfontdoc.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "dlgparts.h"
#include "msgbox.h"
#include "spinfield.h"

namespace {

// The size ids run by layout T1, T2, T3, T4 and, within each layout, identification, body, labels:
// T1 is 5999 to 6001, T2 6002 to 6004, T3 6005 to 6007, T4 6008 to 6010, then the T4 address at
// 6011. The radio ids 6012 to 6016 lie between the two size ranges, so loops over sizes must skip
// them.
enum {
    ID_T1A = 5999,  // 5999 .. 6011: the thirteen layout sizes in member order
    ID_T4D = 6011,
    ID_LEFT = 6012,
    ID_CENTRE = 6013,
    ID_RIGHT = 6014,
    ID_LEN20 = 6015,
    ID_LEN13 = 6016,
    ID_FIA = 6017,  // 6017 .. 6019: the letter sheet
    ID_FIC = 6019
};

// Identification and label sizes take 5 to 38 points, body and address sizes 8 to 48.
bool IsBodySize(int id) {
    // These are the body field of each triple (its second, as 6000 = 5999 + 1), the T4 address
    // 6011 and the letter sheet's body 6018.
    return id == 6000 || id == 6003 || id == 6006 || id == 6009 || id == 6011 || id == 6018;
}

// Both casts take for granted that a window with the id exists and has that class, so every id
// passed here must belong to a control the constructor created.
wxSpinCtrl* Spin(wxWindow* dlg, int id) { return static_cast<wxSpinCtrl*>(dlg->FindWindow(id)); }
wxRadioButton* Radio(wxWindow* dlg, int id) {
    return static_cast<wxRadioButton*>(dlg->FindWindow(id));
}

// Every size spin starts with the range 0 to 100; ShowModal narrows it to 5..38 or 8..48 before
// any value is shown.
wxSpinCtrl* NewSpin(wxWindow* dlg, int id) {
    return KeepTypedSpin(new wxSpinCtrl(dlg, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        wxSP_ARROW_KEYS, 0, 100, 0));
}

// The size field id as a refusal names it: its caption and the box it stands in.
wxString SizeLabel(int id) {
    // Example: 6004 lies 5 past ID_T1A, so 5 % 3 = 2 picks Etichette and 5 / 3 = 1 picks T2 -
    // Edilizia, giving "Etichette (T2 - Edilizia)".
    const wchar_t* captions[] = {L"Identificazione", L"Corpo", L"Etichette"};
    // Letter sheet ids index the captions from ID_FIA, so 6018 gives "Corpo (Foglio intestato)".
    if (id >= ID_FIA) return wxString::Format(L"%s (Foglio intestato)", captions[id - ID_FIA]);
    // The T4 address needs its own text: its offset 12 would give 12 / 3 = 4, past the end of the
    // four boxes.
    if (id == ID_T4D) return L"Indirizzo (T4 - Esteso)";
    const wchar_t* boxes[] = {L"T1 - Generale", L"T2 - Edilizia", L"T3 - Compatto", L"T4 - Esteso"};
    return wxString::Format(L"%s (%s)", captions[(id - ID_T1A) % 3], boxes[(id - ID_T1A) / 3]);
}

void AddCaption(wxWindow* dlg, wxSizer* grid, const wchar_t* text) {
    grid->Add(new wxStaticText(dlg, wxID_ANY, text), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
}

// Adds one labelled row per size, with the spins taking firstId, firstId + 1 and firstId + 2 in
// the order identification, body, labels.
wxSizer* LayoutBox(wxWindow* dlg, const wchar_t* caption, int firstId) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, dlg, caption);
    auto* grid = new wxFlexGridSizer(3, 2, 4, 4);
    const wchar_t* labels[] = {L"Identificazione", L"Corpo", L"Etichette"};
    for (int i = 0; i < 3; ++i) {
        AddCaption(dlg, grid, labels[i]);
        grid->Add(NewSpin(dlg, firstId + i), 0, wxALIGN_CENTER_VERTICAL);
    }
    box->Add(grid, 0, wxALL, 4);
    return box;
}

}  // namespace

CDlgFontDoc::CDlgFontDoc(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Dimensioni testo documenti", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    auto* column = new wxBoxSizer(wxVERTICAL);

    // The first three layouts sit side by side; their first ids 5999, 6002 and 6005 must match the
    // member order that UpdateData uses.
    auto* three = new wxBoxSizer(wxHORIZONTAL);
    three->Add(LayoutBox(this, L" T1 - Generale ", 5999), 1, wxEXPAND);
    three->AddSpacer(6);
    three->Add(LayoutBox(this, L" T2 - Edilizia ", 6002), 1, wxEXPAND);
    three->AddSpacer(6);
    three->Add(LayoutBox(this, L" T3 - Compatto ", 6005), 1, wxEXPAND);
    column->Add(three, 0, wxEXPAND | wxALL, 4);

    auto* t4 = new wxStaticBoxSizer(wxVERTICAL, this, L" T4 - Esteso ");
    // Four rows, each holding a caption, a size spin and a third cell; the third cells alternate
    // between a heading and the radio row it heads.
    auto* grid = new wxFlexGridSizer(4, 3, 4, 4);
    // Only the first button of each call carries wxRB_GROUP, so the alignment buttons and the
    // length buttons form two separate groups, and ticking one never clears the other.
    auto radios = [this](std::initializer_list<std::pair<int, const wchar_t*>> buttons) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(20);
        bool first = true;
        for (const auto& b : buttons) {
            if (!first) row->AddSpacer(4);
            row->Add(new wxRadioButton(this, b.first, b.second, wxDefaultPosition, wxDefaultSize,
                                       first ? wxRB_GROUP : 0),
                     0, wxALIGN_CENTER_VERTICAL);
            first = false;
        }
        return row;
    };
    auto heading = [this](const wchar_t* text) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(18);
        row->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
        return row;
    };
    AddCaption(this, grid, L"Identificazione");
    grid->Add(NewSpin(this, 6008), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(heading(L"Allineamento codice:"), 0, wxALIGN_CENTER_VERTICAL);
    AddCaption(this, grid, L"Corpo");
    grid->Add(NewSpin(this, 6009), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(radios({{ID_LEFT, L"Sinistra"}, {ID_CENTRE, L"Centrato"}, {ID_RIGHT, L"Destra"}}), 0,
              wxALIGN_CENTER_VERTICAL);
    AddCaption(this, grid, L"Etichette");
    grid->Add(NewSpin(this, 6010), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(heading(L"Lunghezza codice:"), 0, wxALIGN_CENTER_VERTICAL);
    AddCaption(this, grid, L"Indirizzo");
    // The address spin gets 6011 = ID_T4D, the last id of the size range.
    grid->Add(NewSpin(this, 6011), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(radios({{ID_LEN20, L"20 Caratteri"}, {ID_LEN13, L"13 Caratteri"}}), 0,
              wxALIGN_CENTER_VERTICAL);
    t4->Add(grid, 0, wxALL, 4);
    column->Add(t4, 0, wxEXPAND | wxALL, 4);

    auto* sheet = new wxStaticBoxSizer(wxHORIZONTAL, this, L" Foglio intestato ");
    const wchar_t* labels[] = {L"Identificazione", L"Corpo", L"Etichette"};
    // Stretch spacers before and after each of the three groups spread them evenly across the box.
    sheet->AddStretchSpacer();
    for (int i = 0; i < 3; ++i) {
        sheet->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        sheet->AddSpacer(4);
        sheet->Add(NewSpin(this, ID_FIA + i), 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 4);
        sheet->AddStretchSpacer();
    }
    column->Add(sheet, 0, wxEXPAND | wxALL, 4);
    column->Add(ButtonRow(this), 0, wxEXPAND | wxALL, 4);

    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(border);
}

int CDlgFontDoc::ShowModal() {
    // Ranges are set on every showing and before UpdateData(false), because a spin shows a value
    // only within its range; the ids 6012 to 6016 fall in neither loop.
    for (int id = ID_T1A; id <= ID_T4D; ++id) {
        if (IsBodySize(id))
            Spin(this, id)->SetRange(8, 48);
        else
            Spin(this, id)->SetRange(5, 38);
    }
    for (int id = ID_FIA; id <= ID_FIC; ++id) {
        if (IsBodySize(id))
            Spin(this, id)->SetRange(8, 48);
        else
            Spin(this, id)->SetRange(5, 38);
    }
    // The OK button is looked up by wxID_OK and made the default, so Enter confirms.
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgFontDoc::UpdateData(bool toMembers) {
    // Index i of sizes belongs to spin ID_T1A + i, and index i of sheet to spin ID_FIA + i;
    // reordering either array or the ids pairs members with the wrong fields.
    long* sizes[] = {&FST1A, &FST1B, &FST1C, &FST2A, &FST2B, &FST2C, &FST3A,
                     &FST3B, &FST3C, &FST4A, &FST4B, &FST4C, &FST4D};
    long* sheet[] = {&FSFIA, &FSFIB, &FSFIC};
    if (toMembers) {
        for (int i = 0; i < 13; ++i)
            m_kept.Read(Spin(this, ID_T1A + i), *sizes[i], Spin(this, ID_T1A + i)->GetValue());
        for (int i = 0; i < 3; ++i)
            m_kept.Read(Spin(this, ID_FIA + i), *sheet[i], Spin(this, ID_FIA + i)->GetValue());
        // When no alignment button is ticked, FST4E keeps its value; FST4F below behaves the same
        // way.
        if (Radio(this, ID_LEFT)->GetValue())
            FST4E = 0;
        else if (Radio(this, ID_CENTRE)->GetValue())
            FST4E = 1;
        else if (Radio(this, ID_RIGHT)->GetValue())
            FST4E = 2;
        if (Radio(this, ID_LEN20)->GetValue())
            FST4F = 0;
        else if (Radio(this, ID_LEN13)->GetValue())
            FST4F = 1;
        return;
    }
    // A size beyond a spin's range shows as its bound, and is kept while left so.
    for (int i = 0; i < 13; ++i) {
        Spin(this, ID_T1A + i)->SetValue(*sizes[i]);
        m_kept.Shown(Spin(this, ID_T1A + i), *sizes[i]);
    }
    for (int i = 0; i < 3; ++i) {
        Spin(this, ID_FIA + i)->SetValue(*sheet[i]);
        m_kept.Shown(Spin(this, ID_FIA + i), *sheet[i]);
    }
    // GTK ticks the first button of a group again when the ticked one is cleared: tick the
    // member's button, then clear the rest only when the member names none of them.
    const int align[] = {ID_LEFT, ID_CENTRE, ID_RIGHT};
    // A member outside 0..2 (or 0..1 for the length) ticks no button and leaves that group as it
    // stands.
    for (int i = 0; i < 3; ++i)
        if (FST4E == i) Radio(this, align[i])->SetValue(true);
    const int length[] = {ID_LEN20, ID_LEN13};
    for (int i = 0; i < 2; ++i)
        if (FST4F == i) Radio(this, length[i])->SetValue(true);
}

void CDlgFontDoc::OnOK(wxCommandEvent&) {
    // Each size field, skipping the radio ids between ID_T4D and ID_FIA, goes to SpinFieldTaken
    // under its SizeLabel name; at the first refusal the dialog stays open and no member has
    // changed.
    for (int id = ID_T1A; id <= ID_FIC; ++id) {
        if (id > ID_T4D && id < ID_FIA) continue;
        if (!SpinFieldTaken(Spin(this, id), SizeLabel(id))) return;
    }
    // A size of 0 or less cannot be printed with: it is refused before anything is taken over.
    for (int id = ID_T1A; id <= ID_FIC; ++id) {
        if (id > ID_T4D && id < ID_FIA) continue;
        if (Spin(this, id)->GetValue() <= 0) {
            KobError(L"Le dimensioni del testo devono essere maggiori di zero!", this);
            // Focus goes to the first field found at 0 or less, scanning in id order.
            Spin(this, id)->SetFocus();
            return;
        }
    }
    // Members change only here, after both checks have passed; EndModal then makes ShowModal
    // return wxID_OK.
    UpdateData(true);
    EndModal(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgFontDoc, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgFontDoc::OnOK)
wxEND_EVENT_TABLE()
// clang-format on
