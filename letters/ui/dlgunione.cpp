/*
 * Gathers the documents for a merge print. The user picks a document type, a currency, a date
 * range and a customer, and the list shows the matching documents. ShowModal and OnChoiceDoc set
 * the chosen type's state (RIF, RIFLINK, TABELLA, DOCUMENTO, FORMATO) and its currency. Every
 * criterion change ends in UpdateList, which does nothing until a type with a table and a customer
 * are both set. The user can drop rows; OnOK copies the remaining rows' keys into LISTANKOB and
 * the totals-only box into SOLOTOTALI.
 */
#include "dlgunione.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "datefield.h"
#include "dlgclicerca.h"
#include "dlgparts.h"
#include "docmerge.h"
#include "docstore.h"
#include "linebreak.h"
#include "msgbox.h"
#include "sqlvox.h"

namespace {

// Controls are kept by these ids rather than by stored pointers, so the ids must stay distinct
// from each other and from wxID_OK and wxID_CANCEL.
enum {
    ID_RIMUOVI = 5999,
    ID_TIPO = 6000,
    ID_FR = 6001,
    ID_EUR = 6002,
    ID_USD = 6003,
    ID_DAL = 6004,
    ID_AL = 6005,
    ID_CLIENTE = 6006,
    ID_LISTA = 6007,
    ID_TOTALI = 6008
};

struct Column {
    const wchar_t* header;
    int align;
    int width;
};
// Default headings, alignments and widths; a width saved under /DlgUnione/Column_n replaces the
// default width.
const Column kColumns[] = {{L"Cliente", wxLIST_FORMAT_LEFT, 220},
                           {L"N°", wxLIST_FORMAT_CENTRE, 80},
                           {L"Data", wxLIST_FORMAT_CENTRE, 80},
                           {L"Importo", wxLIST_FORMAT_RIGHT, 80}};

}  // namespace

// The style flags include no resize border, so the dialog keeps its fitted size.
CDlgUnione::CDlgUnione(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Stampa unione", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    const wxDateTime today = wxDateTime::Today();
    // m_dtStart and m_dtEnd mirror the pickers' first values, the first of this month to today, so
    // OnDateChange can skip events that don't change a date.
    m_dtStart = wxDateTime(1, today.GetMonth(), today.GetYear());
    m_dtEnd = today;

    // Six rows of label and control: type, the three currency buttons, the dates and the customer.
    // AddSpacer(0) fills the empty label cell beside the second and third currency buttons.
    auto* grid = new wxFlexGridSizer(6, 2, 4, 4);
    auto label = [this, grid](const wchar_t* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };
    label(L"Dal tipo di documenti");
    grid->Add(new wxChoice(this, ID_TIPO, wxDefaultPosition, wxSize(260, -1)));
    label(L"Valuta");
    grid->Add(new wxRadioButton(this, ID_FR, L"Franchi (Fr)", wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP));
    grid->AddSpacer(0);
    grid->Add(new wxRadioButton(this, ID_EUR, L"Euro (€)"));
    grid->AddSpacer(0);
    grid->Add(new wxRadioButton(this, ID_USD, L"Dollari ($)"));
    label(L"Dalla data");
    auto* dates = new wxBoxSizer(wxHORIZONTAL);
    dates->Add(
        FitDateField(new wxDatePickerCtrl(this, ID_DAL, m_dtStart, wxDefaultPosition, wxDefaultSize,
                                          0, wxDefaultValidator, L"datectrl")));
    dates->AddSpacer(4);
    dates->Add(new wxStaticText(this, wxID_ANY, L"a"), 0, wxALIGN_CENTER_VERTICAL);
    dates->AddSpacer(4);
    dates->Add(
        FitDateField(new wxDatePickerCtrl(this, ID_AL, wxDateTime::Now(), wxDefaultPosition,
                                          wxDefaultSize, 0, wxDefaultValidator, L"datectrl")));
    grid->Add(dates);
    label(L"Del cliente");
    auto* cliente = new wxButton(this, ID_CLIENTE, L"Seleziona...");
    cliente->SetToolTip(L"Seleziona un cliente");
    grid->Add(cliente);

    // The list has no single-selection style, so several rows can be selected and removed
    // together.
    auto* list = new wxListCtrl(this, ID_LISTA, wxDefaultPosition, wxSize(500, 220),
                                wxLC_REPORT | wxSUNKEN_BORDER);
    wxConfigBase* config = wxConfigBase::Get();
    for (int i = 0; i < 4; ++i) {
        const long width =
            config->ReadLong(wxString::Format(L"/DlgUnione/Column_%d", i), kColumns[i].width);
        list->InsertColumn(i, kColumns[i].header, kColumns[i].align, static_cast<int>(width));
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_RIMUOVI, L"Rimuovi dalla lista"), 1);
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, wxID_OK, L"Avanti"));
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    column->Add(list, 1, wxEXPAND | wxALL, 4);
    column->Add(new wxCheckBox(this, ID_TOTALI, L"Riporta solo i totali dei documenti"), 0,
                wxEXPAND | wxALL, 4);
    column->Add(buttons, 0, wxEXPAND | wxALL, 4);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(border);
}

CDlgUnione::~CDlgUnione() {
    wxConfigBase* config = wxConfigBase::Get();
    auto* list = Ctrl<wxListCtrl>(this, ID_LISTA);
    for (int i = 0; i < list->GetColumnCount(); ++i)
        config->Write(wxString::Format(L"/DlgUnione/Column_%d", i),
                      static_cast<long>(list->GetColumnWidth(i)));
}

// 0, 1 and 2 select Fr, Eur and USD, the same mapping UpdateList reads back from the buttons.
void CDlgUnione::SetCurrency(long valuta) {
    Ctrl<wxRadioButton>(this, ID_FR)->SetValue(valuta == 0);
    Ctrl<wxRadioButton>(this, ID_EUR)->SetValue(valuta == 1);
    Ctrl<wxRadioButton>(this, ID_USD)->SetValue(valuta == 2);
}

int CDlgUnione::ShowModal() {
    auto* choice = Ctrl<wxChoice>(this, ID_TIPO);
    choice->Clear();
    // Rimuovi and Avanti stay disabled until UpdateList finds rows, and Cancel is the default
    // button meanwhile.
    FindWindow(ID_RIMUOVI)->Enable(false);
    FindWindow(wxID_OK)->Enable(false);
    Ctrl<wxButton>(this, wxID_CANCEL)->SetDefault();

    wxConfigBase* config = wxConfigBase::Get();
    long filtro = 0;
    long defaultType = 0;
    // A failed read of the default type is reported, but the dialog still opens, with filtro and
    // defaultType left at 0.
    if (ReadDefaultDocType(m_pSQL, *config, &filtro, &defaultType) == DbRead::Failed) KobDbError();
    std::vector<MergeTypeRow> types;
    // The /Settings/DF_ARC setting is passed as a bool, nonzero meaning true.
    if (!ListMergeTypes(m_pSQL, filtro, config->ReadLong(L"/Settings/DF_ARC", 0L) != 0, &types))
        KobDbError();
    bool selected = false;
    for (const MergeTypeRow& type : types) {
        const int n = choice->Append(type.dicitura);
        // The type's rif is stored in the choice item as pointer-sized client data, and
        // OnChoiceDoc casts it back.
        choice->SetClientData(n, reinterpret_cast<void*>(static_cast<wxIntPtr>(type.rif)));
        // A type chosen in an earlier show wins; the configured default applies only when none was
        // chosen. With RIF 0 and defaultType 7, the type with rif 7 is selected and its fields and
        // currency are copied.
        if ((RIF != 0 && type.rif == RIF) || (RIF == 0 && type.rif == defaultType)) {
            RIF = type.rif;
            RIFLINK = type.riflink;
            TABELLA = type.tabella;
            DOCUMENTO = type.documento;
            FORMATO = static_cast<short>(type.formato);
            choice->SetSelection(n);
            SetCurrency(type.valuta);
            selected = true;
        }
    }
    // A remembered type that is no longer offered is dropped, so UpdateList lists nothing until a
    // type is picked.
    if (!selected && RIF != 0) {
        RIF = 0;
        RIFLINK = 0;
        TABELLA.clear();
        DOCUMENTO.clear();
    }
    UpdateList();
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgUnione::OnChoiceDoc(wxCommandEvent&) {
    auto* choice = Ctrl<wxChoice>(this, ID_TIPO);
    const int n = choice->GetSelection();
    if (n == wxNOT_FOUND) return;
    // The types are listed again with filter 0 and the flag true, and the chosen rif is looked up
    // among them.
    const long rif = static_cast<long>(reinterpret_cast<wxIntPtr>(choice->GetClientData(n)));
    std::vector<MergeTypeRow> types;
    if (!ListMergeTypes(m_pSQL, 0, true, &types)) {
        KobDbError();
        return;
    }
    // The state is cleared first, so a rif missing from the new list leaves RIF 0, and UpdateList
    // then returns at once.
    RIF = 0;
    RIFLINK = 0;
    TABELLA.clear();
    DOCUMENTO.clear();
    for (const MergeTypeRow& type : types) {
        if (type.rif != rif) continue;
        RIF = type.rif;
        RIFLINK = type.riflink;
        TABELLA = type.tabella;
        DOCUMENTO = type.documento;
        FORMATO = static_cast<short>(type.formato);
        SetCurrency(type.valuta);
    }
    UpdateList();
}

void CDlgUnione::OnSelNCli(wxCommandEvent&) {
    auto* button = static_cast<wxButton*>(FindWindow(ID_CLIENTE));
    if (!ChooseCustomerFilter(this, button, &NCLIENTE)) return;
    UpdateList();
    button->SetFocus();
}

void CDlgUnione::UpdateList() {
    // Returns before touching the list, so rows from earlier criteria stay shown until a type, its
    // table and a customer are all set.
    if (RIF == 0 || NCLIENTE == 0 || TABELLA.empty()) return;
    // A period whose typed dates are refused lists nothing.
    const bool datesTaken = DatesTaken();
    wxBusyCursor busy;
    wxSafeYield(this);
    auto* list = Ctrl<wxListCtrl>(this, ID_LISTA);
    list->DeleteAllItems();
    // Currency code from the radio buttons: 0 for Fr, 1 for Eur, otherwise 2 for USD, as in
    // SetCurrency.
    long valuta = 2;
    if (Ctrl<wxRadioButton>(this, ID_FR)->GetValue())
        valuta = 0;
    else if (Ctrl<wxRadioButton>(this, ID_EUR)->GetValue())
        valuta = 1;
    std::vector<MergeDocRow> rows;
    if (datesTaken && !ListMergeDocuments(m_pSQL, TABELLA, NCLIENTE, valuta,
                                          Ctrl<wxDatePickerCtrl>(this, ID_DAL)->GetValue(),
                                          Ctrl<wxDatePickerCtrl>(this, ID_AL)->GetValue(), &rows))
        KobDbError();
    for (const MergeDocRow& row : rows) {
        // Each row is inserted at index 0, and the SetItem calls that follow target index 0, so
        // the list shows the reverse of the returned order.
        list->InsertItem(0, OneLineText(row.cliente));  // a row is one line
        list->SetItem(0, 1, DocumentNumberText(RIFLINK, row.nkob));
        list->SetItem(0, 2, row.data);
        list->SetItem(0, 3, wxString::FromCDouble(row.totale, 2));
        // The document key is stored as item data; OnOK reads it back with GetItemData.
        list->SetItemPtrData(0, static_cast<wxUIntPtr>(row.nkob));
    }
    const bool any = list->GetItemCount() > 0;
    FindWindow(ID_RIMUOVI)->Enable(any);
    FindWindow(wxID_OK)->Enable(any);
    SetFocus();
}

void CDlgUnione::OnRadioButton(wxCommandEvent&) { UpdateList(); }

void CDlgUnione::OnDateChange(wxDateEvent& event) {
    const wxDateTime date = event.GetDate();
    wxDateTime& remembered = event.GetId() == ID_DAL ? m_dtStart : m_dtEnd;
    if (date.IsSameDate(remembered)) return;
    remembered = date;
    UpdateList();
}

// The search restarts from -1 after each delete, because removing a row shifts the indices of the
// rows after it. Once the list is empty, Rimuovi and Avanti are disabled and focus moves to
// Annulla.
void CDlgUnione::OnRimuovi(wxCommandEvent&) {
    auto* list = Ctrl<wxListCtrl>(this, ID_LISTA);
    long item;
    while ((item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
        list->DeleteItem(item);
    if (list->GetItemCount() == 0) {
        FindWindow(ID_RIMUOVI)->Enable(false);
        FindWindow(wxID_OK)->Enable(false);
        FindWindow(wxID_CANCEL)->SetFocus();
    }
}

// Both pickers must pass, and the second is checked only when the first was taken.
bool CDlgUnione::DatesTaken() {
    return DateFieldTaken(Ctrl<wxDatePickerCtrl>(this, ID_DAL), L"Dalla data") &&
           DateFieldTaken(Ctrl<wxDatePickerCtrl>(this, ID_AL), L"Alla data");
}

// The dates are checked again, so a refused period keeps the dialog open. The keys are appended to
// LISTANKOB in list order, top row first.
void CDlgUnione::OnOK(wxCommandEvent&) {
    if (!DatesTaken()) return;
    auto* list = Ctrl<wxListCtrl>(this, ID_LISTA);
    for (long i = 0; i < list->GetItemCount(); ++i)
        LISTANKOB.push_back(static_cast<long>(list->GetItemData(i)));
    SOLOTOTALI = Ctrl<wxCheckBox>(this, ID_TOTALI)->GetValue();
    EndModal(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgUnione, wxDialog)
    EVT_CHOICE(ID_TIPO, CDlgUnione::OnChoiceDoc)
    EVT_BUTTON(ID_CLIENTE, CDlgUnione::OnSelNCli)
    EVT_BUTTON(ID_RIMUOVI, CDlgUnione::OnRimuovi)
    EVT_BUTTON(wxID_OK, CDlgUnione::OnOK)
    EVT_DATE_CHANGED(ID_DAL, CDlgUnione::OnDateChange)
    EVT_DATE_CHANGED(ID_AL, CDlgUnione::OnDateChange)
    EVT_RADIOBUTTON(ID_FR, CDlgUnione::OnRadioButton)
    EVT_RADIOBUTTON(ID_EUR, CDlgUnione::OnRadioButton)
    EVT_RADIOBUTTON(ID_USD, CDlgUnione::OnRadioButton)
wxEND_EVENT_TABLE()
// clang-format on
