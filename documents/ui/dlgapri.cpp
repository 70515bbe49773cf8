/*
 * The dialog builds its search controls and a virtual list over the rows of the last query,
 * restores and stores its layout through wxConfig, and requeries whenever a criterion changes.
 * ShowModal fills the type choice, keeping the previous type or else picking the default one, and
 * calls UpdateList before running. Each checkbox, date, customer and type handler updates member
 * state and then calls UpdateList, which reads the controls into a DocListCriteria and refills
 * m_rows. The list reads m_rows and m_nRifLink through pointers, so it shows whatever UpdateList
 * last left there. OnApri and OnItemActivated map the chosen item back to its row's NKOB and end
 * with wxID_OK.
 */
#include "dlgapri.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdint>

#include "customers.h"
#include "datefield.h"
#include "dlgclicerca.h"
#include "dlgparts.h"
#include "docstore.h"
#include "listtext.h"
#include "money.h"
#include "msgbox.h"
#include "pastedtext.h"
#include "sqlvox.h"
#include "yield.h"

namespace {

// The customer button shows this tip and label while no customer is chosen, and
// ResetCustomerButton puts both back.
const wchar_t kSelectTip[] = L"Seleziona un cliente";
const wchar_t kSelectLabel[] = L"Seleziona...";

struct ListColumn {
    const wchar_t* title;
    wxListColumnFormat format;
    int width;
};
// A column's index here is its number in OnGetItemText's switch and in WidthKey.
const ListColumn kColumns[] = {
    {L"Cliente", wxLIST_FORMAT_LEFT, 160}, {L"N\u00b0", wxLIST_FORMAT_CENTRE, 80},
    {L"Data", wxLIST_FORMAT_CENTRE, 80},   {L"Stampa", wxLIST_FORMAT_CENTRE, 80},
    {L"Importo", wxLIST_FORMAT_RIGHT, 80},
};

// Builds the config key for one column's width, e.g. column 2 gives /DlgOpen/Column_2; the
// constructor reads it and SaveLayout writes it.
wxString WidthKey(int column) { return wxString::Format("/DlgOpen/Column_%d", column); }

// The list shows the rows of the last query without copying them into items, so a period of a
// hundred thousand documents is shown at once.
class CDlgApriList : public wxListCtrl {
public:
    // Only the pointers are kept, and they are read on every call, so the cells follow the current
    // m_rows and m_nRifLink; how many items exist comes only from SetItemCount.
    CDlgApriList(wxWindow* parent, const std::vector<DocFindRow>* rows, const long* riflink)
        : wxListCtrl(parent, ID_APRI_LISTA, wxDefaultPosition, wxSize(580, 260),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
          m_rows(rows),
          m_riflink(riflink) {}

    // wxListCtrl asks for each visible cell; an item past the end of m_rows gets an empty text
    // instead of a read out of range.
    wxString OnGetItemText(long item, long column) const override {
        if (item < 0 || static_cast<size_t>(item) >= m_rows->size()) return wxString();
        const DocFindRow& row = (*m_rows)[static_cast<size_t>(item)];
        switch (column) {
            case 0:
                // A row is one line: a name stored with line ends is shown joined on it.
                return OneLineText(wxString::FromUTF8(row.cliente.data(), row.cliente.size()));
            case 1:
                // The number is built by DocumentNumberText from the type's RIFLINK and the row's
                // NKOB.
                return DocumentNumberText(*m_riflink, row.nkob);
            case 2:
                return wxString::FromUTF8(row.data.data(), row.data.size());
            case 3:
                return wxString::FromUTF8(row.dataprn.data(), row.dataprn.size());
            case 4:
                // The stored total goes through money::Cents before TextOfCents formats it.
                return TextOfCents(money::Cents(row.totale));
            default:
                return wxString();
        }
    }

private:
    const std::vector<DocFindRow>* m_rows;
    const long* m_riflink;
};

}  // namespace

CDlgApri::CDlgApri(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Apri documento", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_nCliente(0),
      m_nRif(0),
      m_nRifLink(0),
      m_nDoc(0) {
    // The default period runs from the first of the current month to today; on the 17th, for
    // example, it covers the 1st to the 17th.
    const wxDateTime today = wxDateTime::Today();
    const wxDateTime firstOfMonth = wxDateTime(1, today.GetMonth(), today.GetYear());

    m_pTipo = new wxChoice(this, ID_APRI_TIPO);
    m_pChkData = new wxCheckBox(this, ID_APRI_CHKDATA, L"Tutti i documenti con la data da");
    m_pDataDa = FitDateField(
        new wxDatePickerCtrl(this, ID_APRI_DATADA, firstOfMonth, wxDefaultPosition, wxDefaultSize));
    m_pDataA = FitDateField(
        new wxDatePickerCtrl(this, ID_APRI_DATAA, today, wxDefaultPosition, wxDefaultSize));
    m_pChkCli = new wxCheckBox(this, ID_APRI_CHKCLI, L"Tutti i documenti del cliente");
    m_pSelCli = new wxButton(this, ID_APRI_SELCLI, kSelectLabel);
    m_pChkTesto = new wxCheckBox(this, ID_APRI_CHKTESTO,
                                 L"Tutti i documenti che contengono il seguente testo");
    m_pCercaIn = new wxStaticText(this, ID_APRI_CERCAIN, L"Cerca in");
    m_pInfo = new wxRadioButton(this, ID_APRI_INFO, L"Info", wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP);
    m_pConcerne = new wxRadioButton(this, ID_APRI_CONCERNE, L"Concerne");
    m_pContenuto = new wxRadioButton(this, ID_APRI_CONTENUTO, L"All'interno del documento");
    m_pTestoLbl = new wxStaticText(this, ID_APRI_TESTOLBL, L"Testo contenuto");
    m_pTesto =
        new wxTextCtrl(this, ID_APRI_TESTO, wxEmptyString, wxDefaultPosition, wxSize(200, -1));
    m_pCerca = new wxButton(this, ID_APRI_CERCA, L"Cerca");
    m_pLista = new CDlgApriList(this, &m_rows, &m_nRifLink);
    m_pConferma = new wxButton(this, ID_APRI_CONFERMA, L"Conferma");
    auto* annulla = new wxButton(this, wxID_CANCEL, L"Annulla");

    // A column without a stored width takes the width given in kColumns.
    wxConfigBase* config = wxConfigBase::Get();
    for (int c = 0; c < static_cast<int>(WXSIZEOF(kColumns)); ++c) {
        m_pLista->InsertColumn(c, kColumns[c].title, kColumns[c].format,
                               static_cast<int>(config->ReadLong(WidthKey(c), kColumns[c].width)));
    }

    // The same four-side border flag is used for every row of the vertical sizer.
    const int row = wxLEFT | wxRIGHT | wxTOP | wxBOTTOM;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(BoldLabel(this, L"Criteri di ricerca"), 0, row, 4);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | row, 4);
    top->Add(new wxStaticText(this, wxID_ANY, L"Tipo di documento"), 0, row, 4);
    top->Add(m_pTipo, 0, wxEXPAND | row, 4);
    top->Add(new wxStaticText(this, wxID_ANY,
                              L"Visualizza solo quelli che rispettano le seguenti condizioni:"),
             0, row, 4);
    auto* dates = new wxBoxSizer(wxHORIZONTAL);
    dates->Add(m_pChkData, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    dates->Add(m_pDataDa, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    dates->Add(new wxStaticText(this, wxID_ANY, L"a"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    dates->Add(m_pDataA, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(dates, 0, row, 4);
    auto* customer = new wxBoxSizer(wxHORIZONTAL);
    customer->Add(m_pChkCli, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    customer->Add(m_pSelCli, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(customer, 0, row, 4);
    top->Add(m_pChkTesto, 0, row, 4);
    auto* where = new wxBoxSizer(wxHORIZONTAL);
    where->Add(m_pCercaIn, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 20);
    where->Add(m_pInfo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    where->Add(m_pConcerne, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    where->Add(m_pContenuto, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(where, 0, row, 4);
    auto* text = new wxBoxSizer(wxHORIZONTAL);
    text->Add(m_pTestoLbl, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 20);
    text->Add(m_pTesto, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    text->Add(m_pCerca, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(text, 0, wxEXPAND | row, 4);
    top->Add(m_pLista, 1, wxEXPAND | row, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_pConferma, 0, wxRIGHT, 10);
    buttons->Add(annulla, 0);
    buttons->AddStretchSpacer();
    top->Add(buttons, 0, wxEXPAND | row, 4);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);
    PasteOnOneLine(this);
    // Smaller than its content it cannot get; the list takes whatever is added. Without a size
    // of the user's the dialog takes two thirds of the screen's height, so a large screen shows
    // many documents at once.
    const wxSize fitted = GetSize();
    SetMinSize(fitted);
    // The size is measured against the display showing the parent, or the dialog itself when there
    // is no parent.
    const wxRect screen =
        wxDisplay(wxDisplay::GetFromWindow(parent ? parent : this)).GetClientArea();
    // The stored size, or the defaults, is then held between the fitted size and the screen. With
    // a fitted size of 620x480, a 1920x1050 client area and nothing stored, the dialog becomes 620
    // by max(480, 700) = 700; a stored height of 2000 becomes 1050.
    wxSize size(config->ReadLong(L"/DlgOpen/Width", fitted.x),
                config->ReadLong(L"/DlgOpen/Height", std::max(fitted.y, screen.height * 2 / 3)));
    size.x = std::max(fitted.x, std::min(size.x, screen.width));
    size.y = std::max(fitted.y, std::min(size.y, screen.height));
    SetSize(size);

    // The dialog starts with the date condition on and Info chosen, and Enter presses Conferma.
    m_pChkData->SetValue(true);
    m_pInfo->SetValue(true);
    m_pConferma->SetDefault();
    m_pSelCli->SetToolTip(kSelectTip);
}

// ShowModal also saves after every run, so the layout is stored each time, not only when the
// dialog is destroyed.
CDlgApri::~CDlgApri() { SaveLayout(); }

void CDlgApri::SaveLayout() {
    wxConfigBase* config = wxConfigBase::Get();
    for (int c = 0; c < m_pLista->GetColumnCount(); ++c) {
        config->Write(WidthKey(c), static_cast<long>(m_pLista->GetColumnWidth(c)));
    }
    config->Write(L"/DlgOpen/Width", static_cast<long>(GetSize().x));
    config->Write(L"/DlgOpen/Height", static_cast<long>(GetSize().y));
}

// A criterion's controls are enabled only while its box is checked. Values left in disabled
// controls are ignored, because UpdateList copies the box states into the criteria's flags.
void CDlgApri::EnableCriteria() {
    const bool byDate = m_pChkData->GetValue();
    m_pDataDa->Enable(byDate);
    m_pDataA->Enable(byDate);
    m_pSelCli->Enable(m_pChkCli->GetValue());
    const bool byText = m_pChkTesto->GetValue();
    for (wxWindow* w : std::initializer_list<wxWindow*>{
             m_pCercaIn, m_pInfo, m_pConcerne, m_pContenuto, m_pTestoLbl, m_pTesto, m_pCerca}) {
        w->Enable(byText);
    }
}

int CDlgApri::ShowModal() {
    // The choice and m_types are cleared first so that repeated openings do not stack duplicate
    // types.
    m_pTipo->Clear();
    m_types.clear();
    EnableCriteria();

    wxConfigBase* config = wxConfigBase::Get();
    long filtro = 0;
    long defaultType = 0;
    // When reading the default fails, the error is shown and filtro and defaultType stay 0.
    if (ReadDefaultDocType(m_pSQL, *config, &filtro, &defaultType) == DbRead::Failed) KobDbError();
    const bool allTypes = config->ReadLong(L"/Settings/DF_ARC", 0L) != 0;

    std::vector<OpenDocType> types;
    if (!ListOpenDocTypes(m_pSQL, filtro, allTypes, &types)) {
        KobDbError();
    } else {
        bool selected = false;
        for (const OpenDocType& type : types) {
            // The type's RIF is stored as item client data through intptr_t; OnChoiceDoc reads it
            // back the same way.
            const int item = m_pTipo->Append(
                type.dicitura, reinterpret_cast<void*>(static_cast<intptr_t>(type.rif)));
            m_types.push_back(type);
            // The previous type wins when it is still listed. The default type applies only when
            // no type was kept; e.g. with m_nRif 0 and defaultType 7, type 7 is selected.
            const bool kept = m_nRif != 0 && type.rif == m_nRif;
            const bool byDefault = m_nRif == 0 && defaultType != 0 && type.rif == defaultType;
            if (kept || byDefault) {
                m_nRif = type.rif;
                m_nRifLink = type.riflink;
                m_strTabella = type.tabella;
                m_pTipo->SetSelection(item);
                selected = true;
            }
        }
        // When the previous type is no longer offered, it is cleared so that UpdateList lists
        // nothing rather than querying a table that is absent from the choice.
        if (!selected && m_nRif != 0) {
            m_nRif = 0;
            m_nRifLink = 0;
            m_strTabella.clear();
        }
    }

    UpdateList();
    const int result = wxDialog::ShowModal();
    SaveLayout();
    return result;
}

void CDlgApri::UpdateList() {
    // The rows are emptied first, so a refused period or a missing type leaves an empty list.
    m_pLista->DeleteAllItems();
    m_rows.clear();
    // A period whose typed dates are refused lists nothing.
    if (m_nRif == 0 || m_strTabella.empty() ||
        (m_pChkData->GetValue() &&
         !(DateFieldTaken(m_pDataDa, L"Tutti i documenti con la data da") &&
           DateFieldTaken(m_pDataA, L"Tutti i documenti con la data a")))) {
        // The virtual list keeps its own item count, so it must be set to 0 here as well.
        m_pLista->SetItemCount(0);
        m_pLista->Refresh();
        return;
    }

    DocListCriteria criteria;
    criteria.byDate = m_pChkData->GetValue();
    criteria.from = m_pDataDa->GetValue();
    criteria.to = m_pDataA->GetValue();
    criteria.byCustomer = m_pChkCli->GetValue();
    criteria.customer = m_nCliente;
    criteria.byText = m_pChkTesto->GetValue();
    criteria.text = m_pTesto->GetValue();
    // Concerne is checked first, then Contenuto; when neither radio button is set, Info is used.
    criteria.field = m_pConcerne->GetValue()    ? DocTextField::Concerne
                     : m_pContenuto->GetValue() ? DocTextField::Contenuto
                                                : DocTextField::Info;

    YieldPendingEvents();
    bool failed = false;
    {
        // The busy cursor covers only the query and the refill, and it is gone before any error
        // message appears.
        wxBusyCursor busy;
        failed = !ListDocuments(m_pSQL, m_strTabella, criteria, &m_rows);
        // The count follows m_rows even after a failure, so the list never points past what
        // ListDocuments left behind.
        m_pLista->SetItemCount(static_cast<long>(m_rows.size()));
        m_pLista->Refresh();
    }
    // An empty list must not pass for a type without documents.
    if (failed) KobDbError();
    SetFocus();
}

void CDlgApri::ResetCustomerButton() {
    m_pSelCli->SetLabel(kSelectLabel);
    m_pSelCli->SetToolTip(kSelectTip);
}

void CDlgApri::OnApri(wxCommandEvent&) {
    // With single selection this is the selected item; when nothing is selected it is -1 and the
    // dialog stays open.
    const long item = m_pLista->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return;
    m_nDoc = m_rows[static_cast<size_t>(item)].nkob;
    EndModal(wxID_OK);
}

void CDlgApri::OnItemActivated(wxListEvent& event) {
    const long item = event.GetIndex();
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return;
    m_nDoc = m_rows[static_cast<size_t>(item)].nkob;
    EndModal(wxID_OK);
}

void CDlgApri::OnSelNCli(wxCommandEvent&) {
    CDlgCliCerca search(this);
    search.CenterOnParent(wxBOTH);
    if (search.ShowModal() != wxID_OK) return;
    // The button then shows the customer's record number, and its tooltip shows the customer's
    // name.
    m_nCliente = search.NCLIENTE;
    m_pSelCli->SetLabel(RecordNumberText(m_nCliente));
    m_pSelCli->SetToolTip(search.CLIENTE);
    UpdateList();
    m_pSelCli->SetFocus();
}

void CDlgApri::OnCerca(wxCommandEvent&) { UpdateList(); }

void CDlgApri::OnCheckData(wxCommandEvent&) {
    EnableCriteria();
    UpdateList();
}

void CDlgApri::OnCheckNCli(wxCommandEvent&) {
    EnableCriteria();
    // Unchecking forgets the customer and restores the button, so a later check starts with no
    // customer and requeries only after one is chosen.
    if (m_pChkCli->GetValue()) return;  // the customer is chosen with "Seleziona..."
    m_nCliente = 0;
    ResetCustomerButton();
    UpdateList();
}

void CDlgApri::OnCheckTesto(wxCommandEvent&) {
    EnableCriteria();
    // While the text condition is on, Enter presses Cerca and the list changes only when the
    // search runs. Unchecking gives Enter back to Conferma and requeries without the text.
    if (m_pChkTesto->GetValue()) {
        m_pCerca->SetDefault();
        return;
    }
    m_pConferma->SetDefault();
    UpdateList();
}

void CDlgApri::OnChoiceDoc(wxCommandEvent&) {
    const int item = m_pTipo->GetSelection();
    if (item == wxNOT_FOUND) return;
    const long rif = static_cast<long>(reinterpret_cast<intptr_t>(m_pTipo->GetClientData(item)));
    OpenDocType type;
    // Found adopts the type. Not found clears it, which empties the list. Failed keeps the
    // previous type and list untouched.
    const DbRead read = ReadOpenDocType(m_pSQL, rif, &type);
    if (read == DbRead::Failed) {
        KobDbError();
        return;
    }
    if (read == DbRead::Found) {
        m_nRif = rif;
        m_nRifLink = type.riflink;
        m_strTabella = type.tabella;
    } else {
        m_nRif = 0;
        m_nRifLink = 0;
        m_strTabella.clear();
    }
    UpdateList();
}

void CDlgApri::OnDateChange(wxDateEvent& event) {
    // On the first date event the remembered dates are seeded with the constructor's default
    // period, so an event that leaves that day unchanged is ignored.
    if (!m_dtDa.IsValid()) {
        const wxDateTime today = wxDateTime::Today();
        m_dtDa = wxDateTime(1, today.GetMonth(), today.GetYear());
        m_dtA = today;
    }
    wxDateTime& remembered = event.GetId() == ID_APRI_DATADA ? m_dtDa : m_dtA;
    const wxDateTime date = event.GetDate();
    // An unchanged day does not requery. An invalid date always does, and UpdateList's date check
    // then judges the period.
    if (date.IsValid() && remembered.IsSameDate(date)) return;
    remembered = date;
    UpdateList();
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgApri, wxDialog)
    EVT_BUTTON(ID_APRI_CONFERMA, CDlgApri::OnApri)
    EVT_BUTTON(ID_APRI_SELCLI, CDlgApri::OnSelNCli)
    EVT_BUTTON(ID_APRI_CERCA, CDlgApri::OnCerca)
    EVT_CHECKBOX(ID_APRI_CHKDATA, CDlgApri::OnCheckData)
    EVT_CHECKBOX(ID_APRI_CHKCLI, CDlgApri::OnCheckNCli)
    EVT_CHECKBOX(ID_APRI_CHKTESTO, CDlgApri::OnCheckTesto)
    EVT_CHOICE(ID_APRI_TIPO, CDlgApri::OnChoiceDoc)
    EVT_DATE_CHANGED(ID_APRI_DATADA, CDlgApri::OnDateChange)
    EVT_DATE_CHANGED(ID_APRI_DATAA, CDlgApri::OnDateChange)
    EVT_LIST_ITEM_ACTIVATED(ID_APRI_LISTA, CDlgApri::OnItemActivated)
wxEND_EVENT_TABLE()
// clang-format on
