/*
 * Builds the two-page account properties dialog and moves the account's values between its
 * controls and the ContoData members. ShowModal fills the controls from the members, and
 * UpdateData(true) reads them back. The postal number and IBAN are converted between their shown
 * and stored forms, and through m_kept a field the user left untouched gives back its stored
 * value. Switching between bank and postal kind rewrites the number field, and switching back
 * without typing restores exactly what was shown. OnOK reads the controls, runs CheckConto, and
 * either ends through EndConfirmed or turns to the second page and flags the faulty field.
 */
#include "dlgcntnew.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "checkdigits.h"
#include "conticons.h"
#include "dlgparts.h"
#include "pastedtext.h"

namespace {

enum {
    ID_BOOK = 5999,
    ID_CONTO = 6000,
    ID_NBMP = 6001,
    ID_BANCARIO = 6002,
    ID_POSTALE = 6003,
    ID_TITOLARE = 6004,
    ID_VIA = 6005,
    ID_LOCALITA = 6006,
    ID_BIC = 6007,
    ID_NSTD = 6008,
    ID_IBAN = 6009,
    ID_BANCA = 6010,
    ID_BANCALOC = 6011,
    ID_FRANCHI = 6012,
    ID_EURO = 6013,
    ID_DOLLARI = 6014,
};

// The maximum lengths of the text fields: the widths of their columns in Conti. The IBAN field
// takes the display form of the longest IBAN its column holds, blanks included.
struct Limit {
    int id;
    unsigned long length;
};
const Limit kLimits[] = {
    {ID_CONTO, 30},    {ID_BANCA, 50},    {ID_BANCALOC, 40},
    {ID_BIC, 12},      {ID_TITOLARE, 50}, {ID_VIA, 30},
    {ID_LOCALITA, 40}, {ID_NSTD, 20},     {ID_IBAN, IBANDisplayLength(kIbanColumnLength)},
};

// A page section: bold title, a line, and a grid of right-aligned labels and fields.
wxFlexGridSizer* AddSection(wxWindow* page, wxSizer* column, const wxString& title, bool first) {
    // Sections after the first get a gap above their title; the first starts at the top of its
    // column.
    if (!first) column->AddSpacer(10);
    auto* label = new wxStaticText(page, wxID_ANY, title);
    wxFont font = label->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(font);
    column->Add(label);
    column->AddSpacer(1);
    column->Add(new wxStaticLine(page), 0, wxEXPAND);
    column->AddSpacer(10);
    // Two columns, 4 pixels apart both ways: AddRow fills it with one label cell and one field
    // cell per row.
    auto* grid = new wxFlexGridSizer(2, 4, 4);
    column->Add(grid);
    return grid;
}

// Adds exactly two cells, so the grid stays aligned. An empty label puts a further radio button of
// the same group under the previous one.
void AddRow(wxWindow* page, wxFlexGridSizer* grid, const wxString& label, wxWindow* field) {
    grid->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
}

wxTextCtrl* NewText(wxWindow* page, int id, int width) {
    return new wxTextCtrl(page, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
}

// The nine digits of a postal number as the field shows it, read as the postal account is read
// (its white space no part of it); "" when it gives none.
wxString PostalDigits(const wxString& shown) {
    // Example of the two steps: ReadPayNumber reduces the shown text to its compact postal form,
    // and GetPostNumber then takes the nine digits out of that.
    return GetPostNumber(ReadPayNumber(PayNumberKind::PostalAccount, shown).compact);
}

}  // namespace

CDlgCntNew::CDlgCntNew(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Proprietà conto") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_book = new wxNotebook(this, ID_BOOK);

    // Page "Descrizione".
    auto* page1 = new wxPanel(m_book, 1);
    auto* col1 = new wxBoxSizer(wxVERTICAL);
    auto* grid = AddSection(page1, col1, L"Descrizione del conto", true);
    // Read-only, so the only possible selections are the listed icons, and the selection index is
    // stored directly as NBMP.
    auto* icons = new wxBitmapComboBox(page1, ID_NBMP, wxEmptyString, wxDefaultPosition,
                                       wxSize(200, -1), 0, nullptr, wxCB_READONLY);
    {
        // GetBitmap returns a bitmap of its own, so the image list can be freed at the end of this
        // block.
        std::unique_ptr<wxImageList> images(NewContiImageList());
        for (int i = 0; i < kContiIconCount; ++i)
            icons->Append(wxString::Format(L"Immagine %d", i + 1), images->GetBitmap(i));
    }
    AddRow(page1, grid, L"Immagine", icons);
    AddRow(page1, grid, L"Descrizione", NewText(page1, ID_CONTO, 220));
    grid = AddSection(page1, col1, L"Dati dell'istituto", false);
    AddRow(page1, grid, L"Nome", NewText(page1, ID_BANCA, 240));
    AddRow(page1, grid, L"Località", NewText(page1, ID_BANCALOC, 240));
    AddRow(page1, grid, L"BIC", NewText(page1, ID_BIC, 180));
    auto* border1 = new wxBoxSizer(wxVERTICAL);
    border1->Add(col1, 1, wxEXPAND | wxALL, 10);
    page1->SetSizer(border1);
    m_book->AddPage(page1, L"Descrizione");

    // Page "Coordinate".
    auto* page2 = new wxPanel(m_book, 2);
    auto* col2 = new wxBoxSizer(wxVERTICAL);
    grid = AddSection(page2, col2, L"Dati del conto", true);
    AddRow(page2, grid, L"Titolare", NewText(page2, ID_TITOLARE, 240));
    AddRow(page2, grid, L"Via", NewText(page2, ID_VIA, 220));
    AddRow(page2, grid, L"Località", NewText(page2, ID_LOCALITA, 220));
    // wxRB_GROUP starts a group: Bancario and Postale exclude each other, and the currency buttons
    // below start a group of their own.
    AddRow(page2, grid, L"Tipo",
           new wxRadioButton(page2, ID_BANCARIO, L"Bancario o di gestione", wxDefaultPosition,
                             wxDefaultSize, wxRB_GROUP));
    AddRow(page2, grid, wxEmptyString, new wxRadioButton(page2, ID_POSTALE, L"Postale"));
    AddRow(page2, grid, L"Numero", NewText(page2, ID_NSTD, 180));
    AddRow(page2, grid, L"IBAN", NewText(page2, ID_IBAN, 260));
    // Runs only after both fields exist, because it finds them by id.
    for (int id : {ID_NSTD, ID_IBAN}) PasteAsTyped(static_cast<wxTextCtrl*>(FindWindow(id)));
    // A new group, so choosing a currency does not clear the account kind.
    AddRow(page2, grid, L"Valuta",
           new wxRadioButton(page2, ID_FRANCHI, L"Franchi (Fr)", wxDefaultPosition, wxDefaultSize,
                             wxRB_GROUP));
    AddRow(page2, grid, wxEmptyString, new wxRadioButton(page2, ID_EURO, L"Euro (€)"));
    AddRow(page2, grid, wxEmptyString, new wxRadioButton(page2, ID_DOLLARI, L"Dollari ($)"));
    auto* border2 = new wxBoxSizer(wxVERTICAL);
    border2->Add(col2, 1, wxEXPAND | wxALL, 10);
    page2->SetSizer(border2);
    m_book->AddPage(page2, L"Coordinate");

    top->Add(m_book, 1, wxEXPAND | wxALL, 4);
    top->AddSpacer(10);
    auto* buttons = ButtonRow(this);
    top->Add(buttons, 0, wxEXPAND | wxALL, 4);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);
    PasteOnOneLine(this);
}

int CDlgCntNew::ShowModal() {
    // A stored account has its name; a new one has nothing stored to keep.
    m_kept.Track(!CONTO.empty());
    // The fields are filled while m_kept is tracking, so it can tell later which number fields the
    // user left untouched.
    UpdateData(false);
    // The kind as shown. UpdateData(true) and OnOK compare against it, because the stored number
    // can only be kept while the kind is unchanged.
    m_shownTipo = TIPO;
    // Cleared so that a kind switch from an earlier run of this dialog cannot be undone in this
    // run.
    m_switch = {};
    // After the values: the IBAN limit has room for the display blanks, so nothing shown is cut.
    for (const Limit& l : kLimits)
        static_cast<wxTextCtrl*>(FindWindow(l.id))->SetMaxLength(l.length);
    // Makes Enter confirm the dialog.
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    SetFocus();
    return wxDialog::ShowModal();
}

// Gives 0 for bank and 1 for postal. When neither radio is set, TIPO is returned unchanged: for
// example, a stored TIPO of 2 shows both radios off and stays 2.
long CDlgCntNew::TipoFromRadios() const {
    if (static_cast<wxRadioButton*>(FindWindow(ID_BANCARIO))->GetValue()) return 0;
    if (static_cast<wxRadioButton*>(FindWindow(ID_POSTALE))->GetValue()) return 1;
    return TIPO;
}

void CDlgCntNew::UpdateData(bool toMembers) {
    auto text = [this](int id) { return static_cast<wxTextCtrl*>(FindWindow(id)); };
    auto radio = [this](int id) { return static_cast<wxRadioButton*>(FindWindow(id)); };
    auto* icons = static_cast<wxBitmapComboBox*>(FindWindow(ID_NBMP));
    if (toMembers) {
        CONTO = text(ID_CONTO)->GetValue();
        BANCA = text(ID_BANCA)->GetValue();
        BANCALOC = text(ID_BANCALOC)->GetValue();
        TITOLARE = text(ID_TITOLARE)->GetValue();
        VIA = text(ID_VIA)->GetValue();
        LOCALITA = text(ID_LOCALITA)->GetValue();
        // With no icon selected, NBMP keeps its value, for example a stored index outside the icon
        // range that UpdateData(false) showed as no selection.
        if (icons->GetSelection() != wxNOT_FOUND) NBMP = icons->GetSelection();
        TIPO = TipoFromRadios();
        // Any non-zero kind reads the field as a postal account in compact form; a bank number is
        // taken exactly as typed.
        const wxString nstd =
            TIPO != 0
                ? ReadPayNumber(PayNumberKind::PostalAccount, text(ID_NSTD)->GetValue()).compact
                : text(ID_NSTD)->GetValue();
        // Only with the kind still as shown can an untouched field give back the stored number.
        // After a switch, the field text was rewritten, so the new reading is taken.
        if (TIPO == m_shownTipo)
            m_kept.Read(text(ID_NSTD), NSTD, nstd);
        else
            NSTD = nstd;
        BIC = text(ID_BIC)->GetValue();
        // The IBAN is always read through m_kept: an untouched field keeps the stored IBAN instead
        // of its compact reading.
        m_kept.Read(text(ID_IBAN), IBAN,
                    ReadPayNumber(PayNumberKind::Iban, text(ID_IBAN)->GetValue()).compact);
        // With no currency radio set, VALUTA keeps its value.
        if (radio(ID_FRANCHI)->GetValue())
            VALUTA = 0;
        else if (radio(ID_EURO)->GetValue())
            VALUTA = 1;
        else if (radio(ID_DOLLARI)->GetValue())
            VALUTA = 2;
    } else {
        text(ID_CONTO)->ChangeValue(CONTO);
        text(ID_BANCA)->ChangeValue(BANCA);
        text(ID_BANCALOC)->ChangeValue(BANCALOC);
        // An icon index outside 0 to kContiIconCount-1 shows no selection instead of an invalid
        // one.
        icons->SetSelection(NBMP >= 0 && NBMP < kContiIconCount ? NBMP : wxNOT_FOUND);
        text(ID_TITOLARE)->ChangeValue(TITOLARE);
        text(ID_VIA)->ChangeValue(VIA);
        text(ID_LOCALITA)->ChangeValue(LOCALITA);
        // A TIPO other than 0 or 1 leaves both kind radios off.
        radio(ID_BANCARIO)->SetValue(TIPO == 0);
        radio(ID_POSTALE)->SetValue(TIPO == 1);
        // A postal number not in its compact form shows as it is stored.
        m_kept.ShowText(text(ID_NSTD),
                        TIPO != 0 ? PayNumberShown(PayNumberKind::PostalAccount, NSTD) : NSTD,
                        NSTD);
        text(ID_BIC)->ChangeValue(BIC);
        // The IBAN is shown in its display form; m_kept remembers the stored IBAN so it can be
        // returned when the field is left untouched.
        m_kept.ShowText(text(ID_IBAN), PayNumberShown(PayNumberKind::Iban, IBAN), IBAN);
        // As with the kind, a VALUTA outside 0 to 2 leaves all three currency radios off.
        radio(ID_FRANCHI)->SetValue(VALUTA == 0);
        radio(ID_EURO)->SetValue(VALUTA == 1);
        radio(ID_DOLLARI)->SetValue(VALUTA == 2);
    }
}

void CDlgCntNew::OnRadioButton(wxCommandEvent&) {
    long old = TIPO;
    // TIPO follows the radios as soon as they change, not only on OK.
    TIPO = TipoFromRadios();
    // Nothing to do when the event did not change the kind, for example a click on the radio that
    // was already selected.
    if (TIPO == old) return;
    auto* number = static_cast<wxTextCtrl*>(FindWindow(ID_NSTD));
    const wxString shown = number->GetValue();
    // The kind switched back with nothing typed since: the number as it was shown before.
    if (m_switch.made && shown == m_switch.after) {
        m_switch.made = false;
        number->ChangeValue(m_switch.before);
        NSTD = TIPO == 1 ? PostalDigits(m_switch.before) : m_switch.before;
        return;
    }
    // When switching to bank, the postal digits are taken out of the shown text and shown plain.
    // When switching to postal, the text is shown through SetPostNumber.
    NSTD = TIPO == 1 ? shown : PostalDigits(shown);
    number->ChangeValue(TIPO == 1 ? SetPostNumber(NSTD) : NSTD);
    // The after text is read back from the control, so the next comparison matches exactly what
    // the control holds.
    m_switch = {true, shown, number->GetValue()};
}

void CDlgCntNew::OnOK(wxCommandEvent&) {
    // The members must be current before the checks, because CheckConto reads them from this
    // dialog.
    UpdateData(true);
    int field = 0;
    bool focus = false;  // the number fields take the focus, the address fields do not
    wxString title, text;
    ContoChanged changed;
    // A changed kind counts as a changed number, even when the field text looks the same, because
    // the number is then read for the other kind.
    changed.nstd = TIPO != m_shownTipo || m_kept.Changed(FindWindow(ID_NSTD));
    changed.iban = m_kept.Changed(FindWindow(ID_IBAN));
    // The changed flags tell CheckConto which numbers the user altered; untouched stored numbers
    // are given back as they were.
    switch (CheckConto(*this, changed)) {
        case ContoCheck::Ok:
            // Only this case ends the dialog; every other case falls through to the warning below,
            // and the dialog stays open.
            EndConfirmed(this, wxID_OK);
            return;
        case ContoCheck::NumeroPostale:
            field = ID_NSTD;
            focus = true;
            title = L"Conto postale ";
            text = L"Il numero di conto non é corretto";
            break;
        case ContoCheck::IbanLungo:
            field = ID_IBAN;
            focus = true;
            title = L"Numero IBAN";
            text = IBANTooLongText(L"IBAN");
            break;
        case ContoCheck::Iban:
            field = ID_IBAN;
            focus = true;
            title = L"Numero IBAN";
            text = L"Il numero di conto non é corretto";
            break;
        case ContoCheck::Titolare:
            field = ID_TITOLARE;
            title = L"Titolare";
            text = L"Il titolare del conto é obbligatorio";
            break;
        case ContoCheck::Localita:
            field = ID_LOCALITA;
            title = L"Località";
            text = L"La località del titolare del conto é obbligatoria";
            break;
    }
    // Every field a failed check names is on the second page, "Coordinate", so that page is
    // brought forward before the field is focused or flagged.
    m_book->SetSelection(1);
    wxWindow* w = FindWindow(field);
    if (focus) w->SetFocus();
    ShowFieldWarning(w, title, text);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgCntNew, wxDialog)
    EVT_RADIOBUTTON(ID_BANCARIO, CDlgCntNew::OnRadioButton)
    EVT_RADIOBUTTON(ID_POSTALE, CDlgCntNew::OnRadioButton)
    EVT_BUTTON(wxID_OK, CDlgCntNew::OnOK)
wxEND_EVENT_TABLE()
// clang-format on
