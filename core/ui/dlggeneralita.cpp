/*
 * Builds the "Generalità" dialog as a notebook of three pages: company data, folders of outside
 * programs and the PDF converter. It moves their text fields to and from string members. The
 * business number is the exception: it is shown in the display form from setIDINumber, falling
 * back to the stored text, and read back through getIDINumber. m_kept returns the stored value
 * while that field is left as shown. OnOK first copies every field into the members, then closes
 * only when the number is untouched, empty or yields 12 characters; otherwise it warns and stays
 * open. The "Sfoglia" handlers fill the fields from folder and file choosers.
 */
#include "dlggeneralita.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "checkdigits.h"
#include "dlgparts.h"
#include "msgbox.h"
#include "pastedtext.h"

namespace {

enum {
    ID_SOC = 5999,
    ID_VIA = 6000,
    ID_LOC = 6001,
    ID_TEL = 6002,
    ID_FAX = 6003,
    ID_MAI = 6004,
    ID_IVA = 6005,
    ID_DIRPG = 6006,
    ID_SETDIRPG = 6007,
    ID_DIRDB = 6008,
    ID_SETDIRDB = 6009,
    ID_PRGPDF = 6010,
    ID_SETPRGPDF = 6011,
    ID_OPTPDF = 6012,
    ID_NOTEBOOK = 6013,
};

// Casts without a check, so it must be given only the ids of text controls.
wxTextCtrl* Text(wxWindow* dlg, int id) { return static_cast<wxTextCtrl*>(dlg->FindWindow(id)); }

// The characters the business number's field takes: its display form "CHE-123.456.789".
const size_t kIvaLength = 15;

// A path field under its heading, followed by its "Sfoglia" button; a paste into it is a path
// (PasteAsKey), named by the heading.
void AddBrowseRow(wxWindow* page, wxSizer* sizer, const wchar_t* heading, int fieldId,
                  int buttonId) {
    AddHeading(page, sizer, heading);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* field = new wxTextCtrl(page, fieldId, wxEmptyString, wxDefaultPosition, wxSize(260, -1));
    // A pasted path is handled by PasteAsKey, with the heading naming the field.
    PasteAsKey(field, heading);
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(new wxButton(page, buttonId, L"Sfoglia"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
}

// Lets the user pick an existing folder, starting at the member's value; a choice goes into the
// member and its field, a cancel changes nothing.
void ChooseFolder(wxWindow* dlg, const wchar_t* message, wxString& member, int fieldId) {
    // The chooser opens at the member's current value; with no parent, it is not a child of this
    // dialog.
    wxDirDialog chooser(nullptr, message, member, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) return;
    // Both the member and the field change, so a second "Sfoglia" starts from the new folder even
    // before "Conferma"; UpdateData(true) later reads the field anyway.
    member = chooser.GetPath();
    Text(dlg, fieldId)->ChangeValue(member);
}

}  // namespace

CDlgGeneralita::CDlgGeneralita(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Generalità") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* book = new wxNotebook(this, ID_NOTEBOOK);

    // Company data.
    auto* company = new wxPanel(book);
    // Seven rows of label and field, one for each entry in fields.
    auto* grid = new wxFlexGridSizer(7, 2, 4, 4);
    struct Field {
        int id;
        const wchar_t* label;
        int width;
    };
    const Field fields[] = {
        {ID_SOC, L"Ragione Sociale", 240}, {ID_VIA, L"Via", 200},        {ID_LOC, L"Località", 200},
        {ID_TEL, L"Telefono 1", 170},      {ID_FAX, L"Telefono 2", 170}, {ID_MAI, L"Email", 180},
        {ID_IVA, L"Numero IDI", 160},
    };
    for (const Field& f : fields) {
        grid->Add(new wxStaticText(company, wxID_ANY, f.label), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        // Every field except the number gets a plain text control of the width listed.
        if (f.id != ID_IVA) {
            grid->Add(new wxTextCtrl(company, f.id, wxEmptyString, wxDefaultPosition,
                                     wxSize(f.width, -1)),
                      0, wxALIGN_CENTER_VERTICAL);
            continue;
        }
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // The number's field is centred, with the " IVA" text beside it in a row that fills a
        // single grid cell.
        auto* iva = new wxTextCtrl(company, f.id, wxEmptyString, wxDefaultPosition,
                                   wxSize(f.width, -1), wxTE_CENTRE);
        row->Add(iva, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(new wxStaticText(company, wxID_ANY, L" IVA"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row, 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* companySizer = new wxBoxSizer(wxVERTICAL);
    companySizer->Add(grid, 0, wxALL, 8);
    company->SetSizer(companySizer);
    // true selects the company page when the dialog opens.
    book->AddPage(company, L"Dati della società", true);

    // Folders of the outside programs.
    auto* folders = new wxPanel(book);
    auto* foldersSizer = new wxBoxSizer(wxVERTICAL);
    AddBrowseRow(folders, foldersSizer, L"Directory eseguibili programma", ID_DIRPG, ID_SETDIRPG);
    AddBrowseRow(folders, foldersSizer, L"Directory eseguibili database", ID_DIRDB, ID_SETDIRDB);
    folders->SetSizer(foldersSizer);
    book->AddPage(folders, L"Variabili ambiente");

    // PDF converter.
    auto* pdf = new wxPanel(book);
    auto* pdfSizer = new wxBoxSizer(wxVERTICAL);
    AddBrowseRow(pdf, pdfSizer, L"Eseguibile programma conversione", ID_PRGPDF, ID_SETPRGPDF);
    AddHeading(pdf, pdfSizer, L"Opzioni programma conversione");
    // The options field spans the page's width, less the 8-pixel borders.
    pdfSizer->Add(new wxTextCtrl(pdf, ID_OPTPDF, wxEmptyString), 0,
                  wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    pdf->SetSizer(pdfSizer);
    book->AddPage(pdf, L"Supporto PDF");

    top->Add(book, 1, wxEXPAND | wxALL, 4);
    auto* buttons = ButtonRow(this);
    // ButtonRow has just created the OK button, so FindWindow can find it here.
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    top->Add(buttons, 0, wxEXPAND | wxBOTTOM, 4);
    SetSizerAndFit(top);
    // Called after every page is built, so that it reaches all their fields.
    PasteOnOneLine(this);
}

int CDlgGeneralita::ShowModal() {
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgGeneralita::UpdateData(bool toMembers) {
    struct Pair {
        int id;
        wxString* member;
    };
    // Ten plain fields whose text is copied as it is in both directions; the number is handled
    // apart below.
    const Pair plain[] = {
        {ID_SOC, &m_sSoc},       {ID_VIA, &m_sVia},     {ID_LOC, &m_sLoc},
        {ID_TEL, &m_sTel},       {ID_FAX, &m_sFax},     {ID_MAI, &m_sMai},
        {ID_DIRPG, &m_sDirPG},   {ID_DIRDB, &m_sDirDB}, {ID_PRGPDF, &m_sPrgPDF},
        {ID_OPTPDF, &m_sOptPDF},
    };
    for (const Pair& p : plain) {
        if (toMembers)
            *p.member = Text(this, p.id)->GetValue();
        else
            Text(this, p.id)->ChangeValue(*p.member);
    }
    // A stored number that is not one in 12 characters (a suffix after it) shows as it is, and
    // comes back so while the field is left as it was.
    if (toMembers)
        m_kept.Read(Text(this, ID_IVA), m_sIva, getIDINumber(Text(this, ID_IVA)->GetValue()));
    else
        m_kept.ShowText(Text(this, ID_IVA), DisplayOrStored(setIDINumber(m_sIva), m_sIva), m_sIva,
                        kIvaLength);
}

void CDlgGeneralita::OnOK(wxCommandEvent&) {
    // The text as typed, taken before UpdateData, so that the test below judges the user's entry.
    wxString raw = Text(this, ID_IVA)->GetValue();
    UpdateData(true);
    // An untouched field closes even with a stored number that is not valid, and an empty field
    // clears the number; any other entry must yield 12 characters from getIDINumber.
    if (!m_kept.Changed(Text(this, ID_IVA)) || raw.empty() || getIDINumber(raw).length() == 12) {
        EndModal(wxID_OK);
        return;
    }
    // The dialog stays open with focus on the number, although the members already hold what
    // UpdateData(true) read.
    KobWarning(L"Il numero IDI non é corretto!", this);
    Text(this, ID_IVA)->SetFocus();
}

void CDlgGeneralita::OnSetDirPG(wxCommandEvent&) {
    ChooseFolder(this, L"Seleziona la directory eseguibili programma", m_sDirPG, ID_DIRPG);
}

void CDlgGeneralita::OnSetDirDB(wxCommandEvent&) {
    ChooseFolder(this, L"Seleziona la directory eseguibili database", m_sDirDB, ID_DIRDB);
}

void CDlgGeneralita::OnSetPrgPDF(wxCommandEvent&) {
    // Unlike the folder choosers, this one starts from no folder and changes only the field;
    // m_sPrgPDF takes the path at "Conferma".
    wxFileDialog dlg(this, L"Seleziona eseguibile convertire", wxEmptyString, wxEmptyString,
                     L"Tutti files (*)|*", wxFD_OPEN);
    if (dlg.ShowModal() != wxID_OK) return;
    // A cancelled chooser leaves the field as it was.
    Text(this, ID_PRGPDF)->ChangeValue(dlg.GetPath());
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgGeneralita, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgGeneralita::OnOK)
    EVT_BUTTON(ID_SETDIRPG, CDlgGeneralita::OnSetDirPG)
    EVT_BUTTON(ID_SETDIRDB, CDlgGeneralita::OnSetDirDB)
    EVT_BUTTON(ID_SETPRGPDF, CDlgGeneralita::OnSetPrgPDF)
wxEND_EVENT_TABLE()
// clang-format on
