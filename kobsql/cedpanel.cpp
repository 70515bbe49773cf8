/*
 * Builds the payment-slip page, where the user picks a slip layout and either the editor's current
 * document or a list of documents of one type issued within a period, with a button to drop rows
 * from that list. UpdateTipoCed and UpdateTipoDoc fill the two choosers from the database and keep
 * vectors of RIF keys indexed like the choice entries, which the choice handlers read back. The
 * layout lives in m_Data and the document type in RIF, RIFLINK and TABELLA. UpdateList rebuilds
 * the list from these and the date pickers, and every change of layout, type, date or mode calls
 * it again.
 */
#include "cedpanel.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <string>

#include "dlgparts.h"
#include "msgbox.h"
#include "slipdoc.h"
#include "sqlvox.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CedPanel, wxScrolledWindow)
    EVT_CHOICE(ID_CED_LAYOUT, CedPanel::OnChoiceCed)
    EVT_CHOICE(ID_CED_DOCTYPE, CedPanel::OnChoiceDoc)
    EVT_DATE_CHANGED(ID_CED_FROM, CedPanel::OnDateChange)
    EVT_DATE_CHANGED(ID_CED_TO, CedPanel::OnDateChange)
    EVT_RADIOBUTTON(ID_CED_CURRENT, CedPanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_CED_LISTMODE, CedPanel::OnRadioButton)
    EVT_BUTTON(ID_CED_REMOVE, CedPanel::OnCedDel)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {
    // One list column: its header text, its wxLIST_FORMAT alignment, and the width in pixels used
    // when the configuration stores none.
    struct Column {
        const wchar_t* header;
        int align;
        int width;
    };
    const Column kColumns[] = {
        {L"Cliente", wxLIST_FORMAT_LEFT, 200},
        {L"via", wxLIST_FORMAT_LEFT, 160},
        {L"localit\u00e0", wxLIST_FORMAT_LEFT, 160},
        {L"N\u00b0 documento", wxLIST_FORMAT_CENTRE, 100},
        {L"Data", wxLIST_FORMAT_CENTRE, 100},
        {L"Importo", wxLIST_FORMAT_RIGHT, 100},
    };

    // Configuration key of column n's width, e.g. n = 3 gives /CedPanel/Column_3; the constructor
    // reads it and the destructor writes it, so both must use this same key.
    wxString ColumnKey(int n) { return wxString::Format("/CedPanel/Column_%d", n); }

}  // namespace

CedPanel::CedPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxScrolledWindow(parent, id, pos, size, style) {
    // The remembered period defaults to the first day of the current month through today.
    const wxDateTime today = wxDateTime::Today();
    dtStart = wxDateTime(1, today.GetMonth(), today.GetYear());
    dtEnd = today;

    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* layoutRow = new wxBoxSizer(wxHORIZONTAL);
    layoutRow->Add(new wxStaticText(this, wxID_ANY, L"Tipo di cedola"), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_layouts = new wxChoice(this, ID_CED_LAYOUT, wxDefaultPosition, wxSize(300, -1));
    layoutRow->Add(m_layouts, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(layoutRow, 0, wxLEFT | wxRIGHT | wxTOP, 14);
    column->AddSpacer(10);

    m_current = new wxRadioButton(this, ID_CED_CURRENT, L"Documento corrente nell'editor",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // The editor's document is the starting mode, which is why the list-mode controls are disabled
    // at the end of the constructor.
    m_current->SetValue(true);
    column->Add(m_current, 0, wxLEFT | wxRIGHT, 14);
    column->AddSpacer(4);

    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    m_listMode = new wxRadioButton(this, ID_CED_LISTMODE, L"Tutti i documenti dal tipo");
    typeRow->Add(m_listMode, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_types = new wxChoice(this, ID_CED_DOCTYPE, wxDefaultPosition, wxSize(260, -1));
    typeRow->Add(m_types, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    column->Add(typeRow, 0, wxLEFT | wxRIGHT, 14);
    column->AddSpacer(4);
    // The period on a line of its own, under the type, so the page fits a narrow window.
    auto* periodRow = new wxBoxSizer(wxHORIZONTAL);
    periodRow->Add(new wxStaticText(this, wxID_ANY, L"in data di emissione da"), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_from = FitDateField(new wxDatePickerCtrl(this, ID_CED_FROM, dtStart, wxDefaultPosition,
                                               wxDefaultSize, 0, wxDefaultValidator, "datectrl"));
    periodRow->Add(m_from, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    periodRow->Add(new wxStaticText(this, wxID_ANY, L"a"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_to = FitDateField(new wxDatePickerCtrl(this, ID_CED_TO, wxDateTime::Now(), wxDefaultPosition,
                                             wxDefaultSize, 0, wxDefaultValidator, "datectrl"));
    periodRow->Add(m_to, 0, wxALIGN_CENTER_VERTICAL);
    // Indented as the radio button's text.
    column->Add(periodRow, 0, wxLEFT | wxRIGHT, 14 + 24);
    column->AddSpacer(10);

    m_list = new wxListCtrl(this, ID_CED_LIST, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxBORDER_SUNKEN);
    // Each column takes its stored width when a configuration exists and holds one, else the
    // default from kColumns.
    wxConfigBase* config = wxConfigBase::Get();
    for (int n = 0; n < static_cast<int>(WXSIZEOF(kColumns)); ++n) {
        const long width =
            config ? config->ReadLong(ColumnKey(n), kColumns[n].width) : kColumns[n].width;
        m_list->InsertColumn(n, kColumns[n].header, kColumns[n].align, static_cast<int>(width));
    }
    // The columns scroll inside the list rather than widening the page.
    m_list->SetMinSize(wxSize(300, 120));
    column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 14);
    column->AddSpacer(10);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->AddStretchSpacer();
    m_remove = new wxButton(this, ID_CED_REMOVE, L"Rimuovi dalla lista da stampare");
    buttonRow->Add(m_remove, 0);
    column->Add(buttonRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 14);

    // Disabled to match the checked current-document button; OnRadioButton switches them on and
    // off afterwards.
    m_types->Disable();
    m_from->Disable();
    m_to->Disable();
    m_list->Disable();
    m_remove->Disable();

    SetSizer(column);
    SetScrollRate(5, 5);
    FitInside();
}

// Stores each column's width as the user left it, so the next page built with this configuration
// opens with the same widths.
CedPanel::~CedPanel() {
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    for (int n = 0; n < m_list->GetColumnCount(); ++n)
        config->Write(ColumnKey(n), static_cast<long>(m_list->GetColumnWidth(n)));
}

bool CedPanel::IsListMode() const { return m_listMode->GetValue(); }

void CedPanel::UpdateCed() {
    // Only a Failed result is reported; any other result is accepted without a message.
    if (LoadCedola(m_pSQL, m_Data) == CedLoad::Failed) KobDbError();
}

// The layout already held in m_Data is reselected when it is still listed; otherwise the one named
// by /Settings/DF_CED is. A match empties m_Data and loads it again from that RIF. m_layoutRifs
// must stay aligned with the choice indices, so both are cleared and appended together.
void CedPanel::UpdateTipoCed() {
    m_layouts->Clear();
    m_layoutRifs.clear();
    CSqlVox q(m_pSQL);
    if (!q.Query("select RIF,CEDOLA from Cedole order by CEDOLA")) {
        KobDbError();
        return;
    }
    if (!q.StoreResult()) return;
    wxConfigBase* config = wxConfigBase::Get();
    const long defaultLayout = config ? config->ReadLong("/Settings/DF_CED", 0) : 0;
    while (q.FetchRow()) {
        const long rif = q.GetRowLong(0);
        const int entry = m_layouts->Append(wxString::FromUTF8(q.GetRow(1)));
        m_layoutRifs.push_back(rif);
        const long wanted = m_Data.RIF != 0 ? m_Data.RIF : defaultLayout;
        if (wanted != 0 && rif == wanted) {
            m_Data.Empty();
            m_Data.RIF = rif;
            UpdateCed();
            m_layouts->SetSelection(entry);
        }
    }
    // The remembered layout is no longer listed, so m_Data is emptied rather than left driving
    // UpdateList.
    if (m_layouts->GetSelection() == wxNOT_FOUND && m_Data.RIF != 0) m_Data.Empty();
}

// With a document filter in /Settings/DF_FAT, only that filter's types are listed and the default
// is the filter's RIFDEF. Otherwise the non-archived types are listed and /Settings/DF_DOC is the
// default. A failed filter lookup is reported and leaves no default type.
void CedPanel::UpdateTipoDoc() {
    m_types->Clear();
    m_typeRifs.clear();
    wxConfigBase* config = wxConfigBase::Get();
    const long filter = config ? config->ReadLong("/Settings/DF_FAT", 0) : 0;
    long defaultType = 0;
    if (filter != 0) {
        CSqlVox f(m_pSQL);
        if (!f.Query("select RIFDEF from Filtri where RIF=" + std::to_string(filter)))
            KobDbError();
        else if (f.StoreResult() && f.FetchRow())
            defaultType = f.GetRowLong(0);
    } else if (config) {
        defaultType = config->ReadLong("/Settings/DF_DOC", 0);
    }

    CSqlVox q(m_pSQL);
    const std::string sql =
        filter != 0 ? "select RIF,DICITURA,TABELLA,RIFLINK from Documenti where FILTRO=" +
                          std::to_string(filter) + " order by DICITURA"
                    : "select RIF,DICITURA,TABELLA,RIFLINK from Documenti where ARCHIVIO=0 "
                      "order by DICITURA";
    if (!q.Query(sql)) {
        KobDbError();
        return;
    }
    if (!q.StoreResult()) return;
    while (q.FetchRow()) {
        const long rif = q.GetRowLong(0);
        const int entry = m_types->Append(wxString::FromUTF8(q.GetRow(1)));
        m_typeRifs.push_back(rif);
        // A type already chosen takes precedence over the default; its RIFLINK and table are
        // refreshed from the row in case they changed.
        const long wanted = RIF != 0 ? RIF : defaultType;
        if (wanted != 0 && rif == wanted) {
            RIF = rif;
            RIFLINK = q.GetRowLong(3);
            TABELLA = wxString::FromUTF8(q.GetRow(2));
            m_types->SetSelection(entry);
        }
    }
    // The chosen type has disappeared, so all three fields are reset together; UpdateList then
    // needs all three set before it fills any row.
    if (m_types->GetSelection() == wxNOT_FOUND && RIF != 0) {
        RIF = 0;
        RIFLINK = 0;
        TABELLA.clear();
    }
}

// Always clears first. Rows are filled only in list mode with a complete document type, so in
// every other case the list ends up empty and Rimuovi disabled.
void CedPanel::UpdateList() {
    m_list->DeleteAllItems();
    if (IsListMode() && RIF != 0 && RIFLINK != 0 && !TABELLA.empty()) {
        // The busy cursor is shown at once (the display is flushed): no yield is needed, and
        // none lets the user act on the page while it refills.
        wxBusyCursor busy;
        std::vector<UnpaidDocument> rows;
        // The flag is true unless the chosen layout's TIPO is CED_KIND_PVR. The period is read
        // from the pickers themselves, not from dtStart and dtEnd.
        if (!ListUnpaidDocuments(m_pSQL, TABELLA, RIFLINK, m_Data.TIPO != CED_KIND_PVR,
                                 m_from->GetValue(), m_to->GetValue(), &rows))
            KobDbError();
        // Filled frozen: the list lays itself out once, not after every row.
        wxWindowUpdateLocker frozen(m_list);
        // Text and key of a row go in with one insertion: every insertion and every cell set
        // measures its text for the column widths, so no extra call for the key.
        wxListItem first;
        first.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_DATA);
        for (const UnpaidDocument& d : rows) {
            first.SetId(m_list->GetItemCount());
            first.SetText(d.customer);
            // The document key nkob travels as the item's data, not as a visible column.
            first.SetData(d.nkob);
            const long item = m_list->InsertItem(first);
            m_list->SetItem(item, 1, d.street);
            m_list->SetItem(item, 2, d.place);
            m_list->SetItem(item, 3, d.number);
            m_list->SetItem(item, 4, d.date);
            m_list->SetItem(item, 5, d.amount);
        }
        SetFocus();
    }
    // Rimuovi is usable only while the list holds rows, both after a refill and after clearing.
    m_remove->Enable(m_list->GetItemCount() > 0);
}

void CedPanel::OnChoiceCed(wxCommandEvent& event) {
    const int entry = event.GetSelection();
    // The index is checked against m_layoutRifs, which UpdateTipoCed kept aligned with the choice
    // entries.
    if (entry < 0 || entry >= static_cast<int>(m_layoutRifs.size())) return;
    m_Data.Empty();
    m_Data.RIF = m_layoutRifs[entry];
    UpdateCed();
    // The list is refilled because the new layout's TIPO changes the flag UpdateList passes to
    // ListUnpaidDocuments.
    UpdateList();
}

// RIF is taken by index, then its table and RIFLINK are read again from Documenti; a type no
// longer found clears all three, so UpdateList shows nothing.
void CedPanel::OnChoiceDoc(wxCommandEvent& event) {
    const int entry = event.GetSelection();
    if (entry < 0 || entry >= static_cast<int>(m_typeRifs.size())) return;
    RIF = m_typeRifs[entry];
    CSqlVox q(m_pSQL);
    if (!q.Query("select TABELLA,RIFLINK from Documenti where RIF=" + std::to_string(RIF))) {
        KobDbError();
        return;
    }
    if (!q.StoreResult()) return;
    if (q.FetchRow()) {
        TABELLA = wxString::FromUTF8(q.GetRow(0));
        RIFLINK = q.GetRowLong(1);
    } else {
        RIF = 0;
        RIFLINK = 0;
        TABELLA.clear();
    }
    UpdateList();
}

void CedPanel::OnDateChange(wxDateEvent& event) {
    // One handler serves both pickers, and the event id chooses which remembered date to update;
    // an unchanged date causes no refresh.
    wxDateTime& remembered = event.GetId() == ID_CED_FROM ? dtStart : dtEnd;
    if (event.GetDate() == remembered) return;
    remembered = event.GetDate();
    UpdateList();
}

// Both radio buttons share this handler; being one group, checking one unchecks the other, so
// m_current alone tells the mode.
void CedPanel::OnRadioButton(wxCommandEvent&) {
    if (m_current->GetValue()) {
        m_from->Disable();
        m_to->Disable();
        m_types->Disable();
        // Leaving list mode empties the list as well as disabling it, so no stale rows reappear
        // when list mode returns before a refill.
        m_list->DeleteAllItems();
        m_list->Disable();
        m_remove->Disable();
    } else {
        m_from->Enable();
        m_to->Enable();
        m_types->Enable();
        m_list->Enable();
        // Rimuovi is not enabled here; UpdateList enables it only if rows arrive.
        UpdateList();
    }
}

// Removes the selected rows from the on-screen list only; no query is run.
void CedPanel::OnCedDel(wxCommandEvent&) {
    long item;
    // The search restarts from -1 after each deletion because deleting an item shifts the indices
    // of the items after it.
    while ((item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
        m_list->DeleteItem(item);
    if (m_list->GetItemCount() == 0) m_remove->Disable();
}
