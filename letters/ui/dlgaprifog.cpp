/*
 * Builds the sheet-search dialog, keeps its list of sheets in step with the criteria and hands
 * back the chosen sheet's key. Every criterion change ends in UpdateList: a check box, a date, a
 * customer choice or Cerca. UpdateList copies the ticked criteria into a SheetSearch, runs
 * SheetList and rebuilds the list, storing each row's nkob as its item data. OnApri and row
 * activation read that item data into NKOB and end the dialog with 5100. Because the dialog is
 * shown again and again, ShowModal first re-derives which controls are enabled from the check
 * boxes and refreshes the list. Column widths go through wxConfig: the constructor reads them and
 * the destructor writes them back.
 */
#include "dlgaprifog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <vector>

#include "datefield.h"
#include "dlgclicerca.h"
#include "dlgparts.h"
#include "linebreak.h"
#include "msgbox.h"
#include "pastedtext.h"
#include "sheetstore.h"

namespace {

// The ids from ID_CERCA_IN to ID_CERCA must stay consecutive and cover exactly the text
// criterion's controls, because EnableText walks that range by number; any id added inside it
// would be enabled and disabled along with them.
enum {
    ID_CHECK_DATA = 5999,
    ID_FROM = 6000,
    ID_TO = 6001,
    ID_CHECK_NCLI = 6002,
    ID_SEL_NCLI = 6003,
    ID_CHECK_TESTO = 6004,
    ID_CERCA_IN = 6005,
    ID_TESTO_LABEL = 6006,
    ID_IN_INFO = 6007,
    ID_IN_BODY = 6008,
    ID_TESTO = 6009,
    ID_CERCA = 6010,
    ID_APRI = 6011,
    ID_LIST = 6012,
};

const wchar_t kSelect[] = L"Seleziona...";
const wchar_t kSelectTip[] = L"Seleziona un cliente";

struct ColumnDef {
    const wchar_t* heading;
    int align;
    int width;
};
// Default heading, alignment and pixel width of the four list columns; a width saved under
// WidthKey replaces the default width.
const ColumnDef kColumns[] = {
    {L"Cliente", wxLIST_FORMAT_LEFT, 180},
    {L"Riferimento", wxLIST_FORMAT_CENTRE, 90},
    {L"Data", wxLIST_FORMAT_CENTRE, 90},
    {L"Descrizione", wxLIST_FORMAT_LEFT, 170},
};

// Config key for one column's width; column 2, for example, gives /DlgOpenFog/Column_2. The
// constructor reads and the destructor writes the same keys.
wxString WidthKey(int column) { return wxString::Format("/DlgOpenFog/Column_%d", column); }

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgApriFog, wxDialog)
    EVT_BUTTON(ID_APRI, CDlgApriFog::OnApri)
    EVT_CHECKBOX(ID_CHECK_DATA, CDlgApriFog::OnCheckData)
    EVT_CHECKBOX(ID_CHECK_NCLI, CDlgApriFog::OnCheckNCli)
    EVT_CHECKBOX(ID_CHECK_TESTO, CDlgApriFog::OnCheckTesto)
    EVT_DATE_CHANGED(ID_FROM, CDlgApriFog::OnDateChange)
    EVT_DATE_CHANGED(ID_TO, CDlgApriFog::OnDateChange)
    EVT_BUTTON(ID_SEL_NCLI, CDlgApriFog::OnSelNCli)
    EVT_BUTTON(ID_CERCA, CDlgApriFog::OnCerca)
    EVT_LIST_ITEM_ACTIVATED(ID_LIST, CDlgApriFog::OnItemActivated)
wxEND_EVENT_TABLE()
// clang-format on

CDlgApriFog::CDlgApriFog(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Apri foglio intestato") {
    // The default period runs from the first of the current month to today: opened on the 17th, it
    // covers the 1st to the 17th. m_dtFrom and m_dtTo start equal to the pickers' values, so
    // OnDateChange can tell a real change from a repeat.
    const wxDateTime today = wxDateTime::Today();
    m_dtTo = today;
    m_dtFrom = wxDateTime(1, today.GetMonth(), today.GetYear());

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddHeading(this, column, L"Criteri di ricerca");
    column->AddSpacer(6);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 L"Visualizza solo quelli che rispettano le seguenti condizioni:"),
                0, wxALL, 4);

    auto* dates = new wxBoxSizer(wxHORIZONTAL);
    m_pCheckData = new wxCheckBox(this, ID_CHECK_DATA, L"Tutti i documenti con la data da");
    // The date criterion starts ticked and the other two unticked; ShowModal enables the dependent
    // controls from these values.
    m_pCheckData->SetValue(true);
    m_pFrom = FitDateField(
        new wxDatePickerCtrl(this, ID_FROM, m_dtFrom, wxDefaultPosition, wxDefaultSize));
    m_pTo =
        FitDateField(new wxDatePickerCtrl(this, ID_TO, m_dtTo, wxDefaultPosition, wxDefaultSize));
    dates->Add(m_pCheckData, 0, wxALIGN_CENTER_VERTICAL);
    dates->Add(m_pFrom, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    dates->Add(new wxStaticText(this, wxID_ANY, L"a"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    dates->Add(m_pTo, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    column->Add(dates, 0, wxALL, 4);

    auto* customer = new wxBoxSizer(wxHORIZONTAL);
    m_pCheckNCli = new wxCheckBox(this, ID_CHECK_NCLI, L"Tutti i documenti del cliente");
    m_pSelNCli = new wxButton(this, ID_SEL_NCLI, kSelect);
    m_pSelNCli->SetToolTip(kSelectTip);
    customer->Add(m_pCheckNCli, 0, wxALIGN_CENTER_VERTICAL);
    customer->Add(m_pSelNCli, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    column->Add(customer, 0, wxALL, 4);

    m_pCheckTesto =
        new wxCheckBox(this, ID_CHECK_TESTO, L"Tutti i documenti che contengono il seguente testo");
    column->Add(m_pCheckTesto, 0, wxALL, 4);

    auto* where = new wxBoxSizer(wxHORIZONTAL);
    where->Add(new wxStaticText(this, ID_CERCA_IN, L"Cerca in"), 0, wxALIGN_CENTER_VERTICAL);
    m_pInInfo = new wxRadioButton(this, ID_IN_INFO, L"Descrizione", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    m_pInBody = new wxRadioButton(this, ID_IN_BODY, L"All'interno del foglio");
    // wxRB_GROUP on m_pInInfo makes the two radio buttons one group, and the description is
    // searched unless the body is picked.
    m_pInInfo->SetValue(true);
    where->Add(m_pInInfo, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    where->Add(m_pInBody, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);

    auto* text = new wxBoxSizer(wxHORIZONTAL);
    text->Add(new wxStaticText(this, ID_TESTO_LABEL, L"Testo contenuto"), 0,
              wxALIGN_CENTER_VERTICAL);
    m_pTesto = new wxTextCtrl(this, ID_TESTO, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    m_pCerca = new wxButton(this, ID_CERCA, L"Cerca");
    text->Add(m_pTesto, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    text->Add(m_pCerca, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);

    // The two rows of the text criterion stand 20 pixels further in.
    auto* indented = new wxBoxSizer(wxVERTICAL);
    indented->Add(where, 0, wxALL, 4);
    indented->Add(text, 0, wxEXPAND | wxALL, 4);
    column->Add(indented, 0, wxEXPAND | wxLEFT, 20);

    m_pList = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(580, 260),
                             wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    wxConfigBase* config = wxConfigBase::Get();
    // A column with no saved key falls back to its default width from kColumns.
    for (int i = 0; i < 4; ++i) {
        const int width = static_cast<int>(config->ReadLong(WidthKey(i), kColumns[i].width));
        m_pList->InsertColumn(i, kColumns[i].heading, kColumns[i].align, width);
    }
    column->Add(m_pList, 1, wxEXPAND | wxALL, 4);

    column->Add(ButtonRow(this), 0, wxEXPAND | wxALL, 4);
    // The confirm button of the shared row answers to this dialog's own id.
    m_pApri = wxDynamicCast(FindWindow(5100), wxButton);
    // With the new id, clicks on this button reach OnApri through the event table entry for
    // ID_APRI.
    m_pApri->SetId(ID_APRI);
    m_pApri->SetDefault();

    top->Add(column, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    PasteOnOneLine(this);
}

// Saves the current widths, including any the user dragged, under the same keys the constructor's
// loop reads.
CDlgApriFog::~CDlgApriFog() {
    wxConfigBase* config = wxConfigBase::Get();
    for (int i = 0; i < m_pList->GetColumnCount(); ++i) {
        config->Write(WidthKey(i), static_cast<long>(m_pList->GetColumnWidth(i)));
    }
}

// Enables or disables, by id, every window from ID_CERCA_IN to ID_CERCA: the "Cerca in" label,
// both radio buttons, the "Testo contenuto" label, the text field and Cerca. An id with no window
// is skipped.
void CDlgApriFog::EnableText(bool on) {
    for (int id = ID_CERCA_IN; id <= ID_CERCA; ++id) {
        if (wxWindow* w = FindWindow(id)) w->Enable(on);
    }
}

// On the first show no check-box handler has run yet, so this is what disables the customer button
// and the text controls. The list is rebuilt on every show, so it reflects sheets saved since the
// last one.
int CDlgApriFog::ShowModal() {
    m_pFrom->Enable(m_pCheckData->GetValue());
    m_pTo->Enable(m_pCheckData->GetValue());
    m_pSelNCli->Enable(m_pCheckNCli->GetValue());
    EnableText(m_pCheckTesto->GetValue());
    UpdateList();
    return wxDialog::ShowModal();
}

void CDlgApriFog::UpdateList() {
    // Cleared first, so the early return below and a failed query both leave an empty list.
    m_pList->DeleteAllItems();
    // A period whose typed dates are refused lists nothing.
    if (m_pCheckData->GetValue() &&
        !(DateFieldTaken(m_pFrom, L"Tutti i documenti con la data da") &&
          DateFieldTaken(m_pTo, L"Tutti i documenti con la data a")))
        return;
    SheetSearch search;
    search.byDate = m_pCheckData->GetValue();
    search.from = m_pFrom->GetValue();
    search.to = m_pTo->GetValue();
    search.byCustomer = m_pCheckNCli->GetValue();
    // NCLIENTE is the customer last chosen through OnSelNCli, or 0 after the customer box was
    // unticked.
    search.ncliente = NCLIENTE;
    search.byText = m_pCheckTesto->GetValue();
    search.inContent = m_pInBody->GetValue();
    search.text = m_pTesto->GetValue();

    // The busy cursor and wxSafeYield let the dialog repaint before the query blocks; wxSafeYield
    // also keeps user input away from the windows while it yields.
    wxBusyCursor busy;
    wxSafeYield(this);
    std::vector<SheetListRow> rows;
    if (SheetList(search, &rows)) {
        // Oldest first from the statement, each put on top: the latest stands first.
        for (const SheetListRow& row : rows) {
            // A row is one line: a value stored with line ends is shown joined on it.
            const long item = m_pList->InsertItem(0, OneLineText(row.cliente));
            m_pList->SetItem(item, 1, RecordNumberText(row.nkob));
            m_pList->SetItem(item, 2, row.data);
            m_pList->SetItem(item, 3, OneLineText(row.info));
            // The row key is stored as item data; OnApri and OnItemActivated read it back into
            // NKOB.
            m_pList->SetItemData(item, row.nkob);
        }
    } else {
        KobDbError();
    }
    SetFocus();
}

// Takes the first selected row; with no row selected, the dialog stays open.
void CDlgApriFog::OnApri(wxCommandEvent&) {
    const long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return;
    NKOB = static_cast<long>(m_pList->GetItemData(item));
    EndModal(5100);
}

// Double-clicking a row, or pressing Enter on it, picks it at once, as Apri does.
void CDlgApriFog::OnItemActivated(wxListEvent& event) {
    NKOB = static_cast<long>(m_pList->GetItemData(event.GetIndex()));
    EndModal(5100);
}

void CDlgApriFog::OnCerca(wxCommandEvent&) { UpdateList(); }

// Ticking this box only enables the text controls and makes Cerca the default button, so Enter in
// the text runs the search; the list waits for Cerca. Unticking gives the default back to Apri and
// rebuilds the list at once without the text criterion.
void CDlgApriFog::OnCheckTesto(wxCommandEvent&) {
    const bool on = m_pCheckTesto->GetValue();
    EnableText(on);
    if (on) {
        m_pCerca->SetDefault();
        return;
    }
    m_pApri->SetDefault();
    UpdateList();
}

void CDlgApriFog::OnCheckData(wxCommandEvent&) {
    m_pFrom->Enable(m_pCheckData->GetValue());
    m_pTo->Enable(m_pCheckData->GetValue());
    UpdateList();
}

// Ticking this box only enables the customer button, and the list changes once a customer is
// picked in OnSelNCli. Unticking forgets the customer and restores the button's prompt and tip
// before rebuilding.
void CDlgApriFog::OnCheckNCli(wxCommandEvent&) {
    const bool on = m_pCheckNCli->GetValue();
    m_pSelNCli->Enable(on);
    if (on) return;
    NCLIENTE = 0;
    m_pSelNCli->SetLabel(kSelect);
    m_pSelNCli->SetToolTip(kSelectTip);
    UpdateList();
}

// The list is rebuilt only when ChooseCustomerFilter reports a choice, which it writes into
// NCLIENTE; focus then returns to the button.
void CDlgApriFog::OnSelNCli(wxCommandEvent&) {
    if (!ChooseCustomerFilter(this, m_pSelNCli, &NCLIENTE)) return;
    UpdateList();
    m_pSelNCli->SetFocus();
}

// Both pickers share this handler, and the event's id picks which remembered date to compare. An
// event that carries the date already remembered is ignored, so the query runs only on a real
// change.
void CDlgApriFog::OnDateChange(wxDateEvent& event) {
    wxDateTime* remembered = event.GetId() == ID_FROM ? &m_dtFrom : &m_dtTo;
    if (event.GetDate().IsSameDate(*remembered)) return;
    *remembered = event.GetDate();
    UpdateList();
}
