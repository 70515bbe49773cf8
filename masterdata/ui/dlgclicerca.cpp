/*
 * Runs the customer search dialog. The field choice, the prefix or substring buttons and the
 * search text are passed to ClientiCerca, which fills m_rows. A virtual list control shows m_rows
 * by reading it through a reference, index by index. OnCerca empties the list before each search
 * and then sets the item count from the rows read, so the list never asks for a row that is not
 * there. Choose copies the picked row's NCLIENTE and CLIENTE and ends with 5100; it is reached
 * from "Inserisci" or a double click. The two focus handlers move the default button, so Enter
 * searches from the fields and picks a row from the list.
 */
#include "dlgclicerca.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "linebreak.h"
#include "msgbox.h"
#include "pastedtext.h"
#include "utils.h"

namespace {

// Window ids of the controls. ID_ESCI is 5101 (wxID_CANCEL), so "Esci" ends the dialog with the
// result that means cancelled.
enum {
    ID_LISTA = 5999,
    ID_CERCA = 6000,
    ID_INSERISCI = 6001,
    ID_CAMPO = 6002,
    ID_TESTO = 6003,
    ID_INIZIA = 6004,
    ID_CONTIENE = 6005,
    ID_ESCI = 5101
};

// Column widths in pixels, in the order Cliente, Via, CAP, Località, Numero. A default is used
// when the configuration holds no width for its column.
const int kColumns = 5;
const int kDefaultWidths[kColumns] = {150, 100, 60, 100, 60};

// Key of one column's stored width: column 3, for example, gives /DlgCli/Column_3.
wxString WidthKey(int column) { return wxString::Format("/DlgCli/Column_%d", column); }

}  // namespace

// The result list shows the rows of the last search without copying them into items: tens of
// thousands of customers are listed at once.
class CDlgCliCercaList : public wxListCtrl {
public:
    // Keeps a reference to the dialog's m_rows, so the list sees each new search without a copy
    // and must not outlive the dialog.
    CDlgCliCercaList(wxWindow* parent, const std::vector<ClienteTrovato>& rows)
        : wxListCtrl(parent, ID_LISTA, wxDefaultPosition, wxSize(-1, 200),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
          m_rows(rows) {}

    // Called by the control for each visible cell. An index outside the rows gives an empty text
    // instead of reading past the vector.
    wxString OnGetItemText(long item, long column) const override {
        if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return wxString();
        const ClienteTrovato& r = m_rows[static_cast<size_t>(item)];
        // A row is one line: a value stored with line ends is shown joined on it.
        switch (column) {
            case 0:
                return OneLineText(r.CLIENTE);
            case 1:
                return OneLineText(r.VIA);
            case 2:
                return OneLineText(r.CAP);
            case 3:
                return OneLineText(r.LOCALITA);
            case 4:
                // The customer's number, as RecordNumberText formats it.
                return RecordNumberText(r.NCLIENTE);
        }
        // A column beyond the fifth shows nothing.
        return wxString();
    }

private:
    const std::vector<ClienteTrovato>& m_rows;
};

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgCliCerca, wxDialog)
    EVT_BUTTON(ID_CERCA, CDlgCliCerca::OnCerca)
    EVT_BUTTON(ID_INSERISCI, CDlgCliCerca::OnInserisci)
    EVT_LIST_ITEM_ACTIVATED(ID_LISTA, CDlgCliCerca::OnItemActivated)
wxEND_EVENT_TABLE();
// clang-format on

CDlgCliCerca::CDlgCliCerca(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Cerca clienti"), FORNITORE(false), NCLIENTE(0) {
    // Escape acts as the "Esci" button and ends the dialog with 5101.
    SetEscapeId(ID_ESCI);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxEXPAND | wxALL, 5);

    // One column in which row 1, the result list, takes all the extra height.
    auto* left = new wxFlexGridSizer(1, 4, 4);
    left->AddGrowableCol(0);
    left->AddGrowableRow(1);
    row->Add(left, 1, wxEXPAND | wxALL, 5);

    // Label and control pairs. The stretch spacer added below fills the label cell, so "contiene"
    // lines up under "inizia".
    auto* fields = new wxFlexGridSizer(2, 4, 4);
    fields->AddGrowableCol(1);
    const int label = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    // The order of these choices is the order the switch in OnCerca maps: 0 Cliente, 1 Via, 2
    // Località, 3 Numero IVA.
    const wxString campi[] = {"Cliente", "Via", L"Località", "Numero IVA"};
    m_campo = new wxChoice(this, ID_CAMPO, wxDefaultPosition, wxSize(160, -1), 4, campi);
    m_campo->SetSelection(0);
    fields->Add(new wxStaticText(this, wxID_ANY, "Cerca nel campo"), 0, label);
    fields->Add(m_campo, 0, wxALIGN_CENTER_VERTICAL);
    m_inizia = new wxRadioButton(this, ID_INIZIA, "Se il campo inizia con il testo da ricercare",
                                 wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_contiene = new wxRadioButton(this, ID_CONTIENE, "Se il campo contiene il testo da ricercare");
    m_inizia->SetValue(true);
    fields->Add(new wxStaticText(this, wxID_ANY, "Criterio di ricerca"), 0, label);
    fields->Add(m_inizia, 0, wxALIGN_CENTER_VERTICAL);
    fields->AddStretchSpacer();
    fields->Add(m_contiene, 0, wxALIGN_CENTER_VERTICAL);
    m_testo = new wxTextCtrl(this, ID_TESTO, "", wxDefaultPosition, wxSize(400, -1));
    fields->Add(new wxStaticText(this, wxID_ANY, "Testo da ricercare"), 0, label);
    fields->Add(m_testo, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(fields, 0, wxEXPAND);

    m_lista = new CDlgCliCercaList(this, m_rows);
    wxConfigBase* cfg = wxConfigBase::Get();
    const wxString titles[kColumns] = {"Cliente", "Via", "CAP", L"Località", "Numero"};
    const int align[kColumns] = {wxLIST_FORMAT_LEFT, wxLIST_FORMAT_LEFT, wxLIST_FORMAT_CENTRE,
                                 wxLIST_FORMAT_LEFT, wxLIST_FORMAT_CENTRE};
    for (int i = 0; i < kColumns; ++i) {
        // When the configuration has no width for the column, or there is no configuration object,
        // the default width is used.
        long width = cfg ? cfg->ReadLong(WidthKey(i), kDefaultWidths[i]) : kDefaultWidths[i];
        m_lista->InsertColumn(i, titles[i], align[i], static_cast<int>(width));
    }
    left->Add(m_lista, 1, wxEXPAND);
    // Focus events are not passed up to the dialog, so they are bound on the list itself.
    m_lista->Bind(wxEVT_KILL_FOCUS, &CDlgCliCerca::OnKillFocusList, this);
    m_lista->Bind(wxEVT_SET_FOCUS, &CDlgCliCerca::OnSetFocusList, this);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_cerca = new wxButton(this, ID_CERCA, "Cerca");
    m_inserisci = new wxButton(this, ID_INSERISCI, "Inserisci");
    buttons->Add(m_cerca);
    buttons->AddSpacer(4);
    buttons->Add(m_inserisci);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, ID_ESCI, "Esci"));
    row->Add(buttons, 0, wxEXPAND | wxALL, 5);

    SetSizerAndFit(top);
    PasteOnOneLine(this);
    // Enter starts a search until the list takes the focus.
    m_cerca->SetDefault();
    m_testo->SetFocus();
}

// Writes each column's current width under the key the constructor read, so a resized column keeps
// its width the next time.
CDlgCliCerca::~CDlgCliCerca() {
    wxConfigBase* cfg = wxConfigBase::Get();
    if (!cfg) return;
    for (int i = 0; i < m_lista->GetColumnCount(); ++i)
        cfg->Write(WidthKey(i), static_cast<long>(m_lista->GetColumnWidth(i)));
}

void CDlgCliCerca::OnCerca(wxCommandEvent&) {
    bool read = true;
    std::string error;
    {
        wxBusyCursor busy;
        // Processes pending events so the busy cursor shows before the search blocks.
        wxSafeYield(this, true);
        // Selection 0, or no selection at all, searches the name.
        CliCampo campo = CliCampo::Cliente;
        switch (m_campo->GetSelection()) {
            case 1:
                campo = CliCampo::Via;
                break;
            case 2:
                campo = CliCampo::Localita;
                break;
            case 3:
                campo = CliCampo::NumeroIva;
                break;
        }
        // The item count goes to 0 before the rows are cleared, so the list never reads a row that
        // is gone.
        m_lista->SetItemCount(0);
        m_rows.clear();
        // True is passed for substring matching, that is, when "contiene" is checked.
        read = ClientiCerca(campo, !m_inizia->GetValue(), m_testo->GetValue(), FORNITORE, m_rows,
                            m_pSQL, &error);
        // Rows a failed search may have added are dropped, so the list never shows a partial
        // result as if it were complete.
        if (!read) m_rows.clear();
        m_lista->SetItemCount(static_cast<long>(m_rows.size()));
        m_lista->Refresh();
    }
    if (!read) {
        // An empty list would read as no customer found, and the clerk would enter the one that
        // is there a second time.
        KobError(KobDbErrorText(wxString::FromUTF8(error)), this);
        m_testo->SetFocus();
    } else if (m_lista->GetItemCount() > 0) {
        m_lista->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_lista->SetFocus();
    } else {
        m_testo->SetFocus();
    }
}

// An index outside the rows, such as -1, is ignored and the dialog stays open.
void CDlgCliCerca::Choose(long item) {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return;
    NCLIENTE = m_rows[static_cast<size_t>(item)].NCLIENTE;
    CLIENTE = m_rows[static_cast<size_t>(item)].CLIENTE;
    EndModal(5100);
}

void CDlgCliCerca::OnInserisci(wxCommandEvent&) {
    // The first selected item, or -1 when none is selected; with -1 nothing happens.
    long item = m_lista->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item >= 0) Choose(item);
}

void CDlgCliCerca::OnItemActivated(wxListEvent& event) { Choose(event.GetIndex()); }

void CDlgCliCerca::OnSetFocusList(wxFocusEvent& event) {
    m_inserisci->SetDefault();
    event.Skip();
}

void CDlgCliCerca::OnKillFocusList(wxFocusEvent& event) {
    // While the dialog is being hidden, the focus leaving the list does not move the default back
    // to "Cerca".
    if (IsShown()) m_cerca->SetDefault();
    event.Skip();
}

// Any result other than 5100 (wxID_OK) leaves *ncliente and the button as they were.
bool ChooseCustomerFilter(wxWindow* parent, wxButton* button, long* ncliente) {
    CDlgCliCerca dlg(parent);
    dlg.CentreOnParent(wxBOTH);
    if (dlg.ShowModal() != wxID_OK) return false;
    *ncliente = dlg.NCLIENTE;
    button->SetLabel(RecordNumberText(*ncliente));
    button->SetToolTip(dlg.CLIENTE);
    return true;
}

void ClearCustomerFilter(wxButton* button, long* ncliente) {
    *ncliente = 0;
    button->SetLabel(L"Seleziona...");
    button->SetToolTip(L"Seleziona un cliente");
}
