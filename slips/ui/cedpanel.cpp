/*
 * Builds and drives the slip page: a layout choice whose record is loaded into m_Data, two radio
 * buttons choosing between the editor's document and a listed period, a document-type choice that
 * sets RIF, RIFLINK and TABELLA, two date pickers, and a virtual list that paints m_rows directly.
 * Each refill or selection ends in TellRead, which stores its outcome in one of three ListRead
 * fields and lets TakeReads publish the first one that gave no answer. UpdateList depends on the
 * type fields and on m_Data.TIPO, so the layout and the type must be settled before it runs.
 * DatabaseChanged empties everything and sets all three reads to Done until the refills run again.
 * Column widths are read from the configuration when the page is built and written back when it is
 * destroyed.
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

#include "datefield.h"
#include "dlgparts.h"
#include "docstore.h"
#include "linebreak.h"
#include "listrefuse.h"
#include "msgbox.h"
#include "slipdoc.h"
#include "sqlvox.h"
#include "yield.h"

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
// Header, alignment and default width of one list column; the width is used only when the
// configuration holds none for that column.
struct Column {
    const wchar_t* header;
    int align;
    int width;
};
const Column kColumns[] = {
    {L"Cliente", wxLIST_FORMAT_LEFT, 200},       {L"via", wxLIST_FORMAT_LEFT, 160},
    {L"localit\u00e0", wxLIST_FORMAT_LEFT, 160}, {L"N\u00b0 documento", wxLIST_FORMAT_CENTRE, 100},
    {L"Data", wxLIST_FORMAT_CENTRE, 100},        {L"Importo", wxLIST_FORMAT_RIGHT, 100},
};

// One configuration key per column index, e.g. n = 2 gives "/CedPanel/Column_2"; the constructor
// reads and the destructor writes these same keys.
wxString ColumnKey(int n) { return wxString::Format("/CedPanel/Column_%d", n); }

// The list shows the page's kept rows without copying them into items.
class SlipList : public wxListCtrl {
public:
    // rows is not owned and must outlive the list; the panel passes its own m_rows, so changes to
    // that vector show after the next SetItemCount and repaint.
    SlipList(wxWindow* parent, const std::vector<UnpaidDocument>* rows)
        : wxListCtrl(parent, ID_CED_LIST, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN),
          m_rows(rows) {}

    // Called by the virtual list for each visible cell; an index outside the current rows gives an
    // empty text instead of a read past the vector.
    wxString OnGetItemText(long item, long column) const override {
        if (item < 0 || static_cast<size_t>(item) >= m_rows->size()) return wxString();
        const UnpaidDocument& d = (*m_rows)[static_cast<size_t>(item)];
        // A row is one line: a value stored with line ends is shown joined on it.
        switch (column) {
            case 0:
                return OneLineText(d.customer);
            case 1:
                return OneLineText(d.street);
            case 2:
                return OneLineText(d.place);
            case 3:
                return d.number;
            case 4:
                return d.date;
            case 5:
                return d.amount;
            default:
                return wxString();
        }
    }

private:
    const std::vector<UnpaidDocument>* m_rows;
};

}  // namespace

CedPanel::CedPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxScrolledWindow(parent, id, pos, size, style) {
    const wxDateTime today = wxDateTime::Today();
    // The remembered period starts at the first of this month and ends today: on 17 March it runs
    // from 1 March to 17 March.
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
    // further down.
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

    m_list = new SlipList(this, &m_rows);
    wxConfigBase* config = wxConfigBase::Get();
    // Each saved width overrides the column's default; without a configuration store all columns
    // take their defaults.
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

    // These match the starting editor-document mode; OnRadioButton enables and disables the same
    // controls together.
    m_types->Disable();
    m_from->Disable();
    m_to->Disable();
    m_list->Disable();
    m_remove->Disable();

    SetSizer(column);
    SetScrollRate(5, 5);
    FitInside();
}

// Saves one width for each column the list has, under the keys the constructor read.
CedPanel::~CedPanel() {
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    for (int n = 0; n < m_list->GetColumnCount(); ++n)
        config->Write(ColumnKey(n), static_cast<long>(m_list->GetColumnWidth(n)));
}

bool CedPanel::IsListMode() const { return m_listMode->GetValue(); }

void CedPanel::UpdateCed() {
    // Only a Failed load counts as unread; every other CedLoad outcome is recorded as Done.
    const bool loaded = LoadCedola(m_pSQL, m_Data) != CedLoad::Failed;
    TellRead(loaded ? ListRead::Done() : ListRead::Failure(wxString()), &m_layoutsRead);
}

void CedPanel::TakeReads() {
    // The editor's document prints with the layout alone; a list needs the types and its rows.
    const ListRead* reads[] = {&m_layoutsRead, &m_typesRead, &m_rowsRead};
    // Outside list mode only m_layoutsRead counts, so a failed type or list read does not block
    // printing the editor's document; the layout is checked first, so it is the one reported when
    // several are unread.
    const size_t used = IsListMode() ? 3 : 1;
    for (size_t i = 0; i < used; ++i) {
        if (!reads[i]->IsRead()) {
            SetListRead(*reads[i]);
            return;
        }
    }
    SetListRead(ListRead::Done());
}

void CedPanel::TellRead(const ListRead& read, ListRead* kept) {
    *kept = read;
    // The page's state is updated before KobTellUnreadList runs, so it already reports the unread
    // list while the user is told.
    TakeReads();
    if (!read.IsRead()) KobTellUnreadList(this, wxGetTopLevelParent(this));
}

void CedPanel::ClearType() {
    RIF = 0;
    RIFLINK = 0;
    TABELLA.clear();
}

void CedPanel::DatabaseChanged() {
    m_Data.Empty();
    ClearType();
    m_layouts->Clear();
    m_layoutRifs.clear();
    m_types->Clear();
    m_typeRifs.clear();
    m_list->DeleteAllItems();
    m_rows.clear();
    // All three reads become Done: nothing chosen yet is no failure, and the refills that follow
    // set them again.
    m_layoutsRead = m_typesRead = m_rowsRead = ListRead::Done();
    TakeReads();
    // Runs after m_rows is cleared, so the virtual list gets a count of zero and the remove button
    // is disabled.
    ShowRows();
}

void CedPanel::UpdateTipoCed() {
    m_layouts->Clear();
    m_layoutRifs.clear();
    // Reset before the query, so a failure below replaces it and a fill with no matching layout
    // leaves it Done.
    m_layoutsRead = ListRead::Done();
    CSqlVox q(m_pSQL);
    // A layout loaded before stays in the record, but nothing prints with it until the layouts
    // are read again: it may have been changed or deleted meanwhile.
    if (!q.Query("select RIF,CEDOLA from Cedole order by CEDOLA") || !q.StoreResult()) {
        TellRead(ListRead::Failure(wxString::FromUTF8(q.GetError())), &m_layoutsRead);
        return;
    }
    wxConfigBase* config = wxConfigBase::Get();
    const long defaultLayout = config ? config->ReadLong("/Settings/DF_CED", 0) : 0;
    while (q.FetchRow()) {
        const long rif = q.GetRowLong(0);
        const int entry = m_layouts->Append(wxString::FromUTF8(q.GetRow(1)));
        m_layoutRifs.push_back(rif);
        // A loaded layout wins over the default: with m_Data.RIF 7 and a default of 3, only the
        // row with RIF 7 is selected and reloaded.
        const long wanted = m_Data.RIF != 0 ? m_Data.RIF : defaultLayout;
        if (wanted != 0 && rif == wanted) {
            // UpdateCed then loads that row into a record holding only its RIF.
            m_Data.Empty();
            m_Data.RIF = rif;
            UpdateCed();
            m_layouts->SetSelection(entry);
        }
    }
    // A loaded layout whose RIF is no longer among the rows is dropped, so nothing prints with it.
    if (m_layouts->GetSelection() == wxNOT_FOUND && m_Data.RIF != 0) m_Data.Empty();
    // When no layout was reloaded no TellRead ran, so the reset read is published here.
    TakeReads();
}

void CedPanel::UpdateTipoDoc() {
    m_types->Clear();
    m_typeRifs.clear();
    wxConfigBase* config = wxConfigBase::Get();
    long filter = 0;
    long defaultType = 0;
    // Without the default type no type may be chosen, and the list would be none.
    ListRead read;
    // A failed default-type read is kept in read and told only after the types are filled, so the
    // choice still gets its entries; filter and defaultType then stay 0.
    if (config && ReadDefaultDocType(m_pSQL, *config, &filter, &defaultType) == DbRead::Failed)
        read = ListRead::Failure(wxString());

    CSqlVox q(m_pSQL);
    // A nonzero filter lists that filter's types; with filter 0 only the types whose ARCHIVIO is 0
    // are listed.
    const std::string sql =
        filter != 0 ? "select RIF,DICITURA,TABELLA,RIFLINK from Documenti where FILTRO=" +
                          std::to_string(filter) + " order by DICITURA"
                    : "select RIF,DICITURA,TABELLA,RIFLINK from Documenti where ARCHIVIO=0 "
                      "order by DICITURA";
    if (!q.Query(sql) || !q.StoreResult()) {
        // A failed query is told instead of any default-type failure held in read.
        TellRead(ListRead::Failure(wxString::FromUTF8(q.GetError())), &m_typesRead);
        return;
    }
    while (q.FetchRow()) {
        const long rif = q.GetRowLong(0);
        const int entry = m_types->Append(wxString::FromUTF8(q.GetRow(1)));
        m_typeRifs.push_back(rif);
        // As with layouts, the chosen type wins over the default, and the match also sets the
        // type's table and RIFLINK.
        const long wanted = RIF != 0 ? RIF : defaultType;
        if (wanted != 0 && rif == wanted) {
            RIF = rif;
            RIFLINK = q.GetRowLong(3);
            TABELLA = wxString::FromUTF8(q.GetRow(2));
            m_types->SetSelection(entry);
        }
    }
    // A chosen type no longer listed clears RIF, RIFLINK and TABELLA, so UpdateList then queries
    // nothing.
    if (m_types->GetSelection() == wxNOT_FOUND && RIF != 0) ClearType();
    TellRead(read, &m_typesRead);
}

void CedPanel::ShowRows() {
    // The virtual list needs only the count; its texts come from m_rows through OnGetItemText.
    m_list->SetItemCount(static_cast<long>(m_rows.size()));
    m_list->Refresh();
    m_remove->Enable(!m_rows.empty());
}

void CedPanel::UpdateList() {
    // The rows shown stay until the new ones are read, so the list is painted once, with them,
    // and not first empty and then again.
    std::vector<UnpaidDocument> rows;
    ListRead read;
    // Without all three type fields nothing is queried and the list ends empty.
    const bool listing = IsListMode() && RIF != 0 && RIFLINK != 0 && !TABELLA.empty();
    // A period whose typed dates are refused lists nothing, and an empty list would read as no
    // slip due in it.
    if (listing) {
        wxString refusal = TakeTypedDate(m_from, L"in data di emissione da");
        // The second field is checked only when the first passed, so only the first refusal is
        // shown.
        if (refusal.empty()) refusal = TakeTypedDate(m_to, L"in data di emissione a");
        if (!refusal.empty()) read = ListRead::Refusal(refusal);
    }
    if (listing && read.IsRead()) {
        wxBusyCursor busy;
        // Pending events are processed before the query runs, so the busy cursor is shown.
        YieldPendingEvents();
        std::string error;
        // The flag tells ListUnpaidDocuments whether the loaded layout is of a kind other than
        // CED_KIND_PVR.
        if (!ListUnpaidDocuments(m_pSQL, TABELLA, RIFLINK, m_Data.TIPO != CED_KIND_PVR,
                                 m_from->GetValue(), m_to->GetValue(), &rows, &error)) {
            // Rows read before the failure are dropped, so a failed read shows an empty list and
            // not part of one.
            rows.clear();
            read = ListRead::Failure(wxString::FromUTF8(error));
        }
    }
    // The list's items are dropped before m_rows is replaced, so no item is left for rows that are
    // gone.
    m_list->DeleteAllItems();
    m_rows = std::move(rows);
    ShowRows();
    // The refused field asks for the focus itself.
    if (listing && read.end != ListRead::End::Refused) SetFocus();
    TellRead(read, &m_rowsRead);
}

void CedPanel::OnChoiceCed(wxCommandEvent& event) {
    const int entry = event.GetSelection();
    // Ignores a selection outside the entries, such as wxNOT_FOUND (-1).
    if (entry < 0 || entry >= static_cast<int>(m_layoutRifs.size())) return;
    m_Data.Empty();
    m_Data.RIF = m_layoutRifs[entry];
    UpdateCed();
    // The layout's kind decides which documents are listed, so the list is made again.
    UpdateList();
}

void CedPanel::OnChoiceDoc(wxCommandEvent& event) {
    const int entry = event.GetSelection();
    if (entry < 0 || entry >= static_cast<int>(m_typeRifs.size())) return;
    RIF = m_typeRifs[entry];
    CSqlVox q(m_pSQL);
    // TABELLA and RIFLINK are read afresh for the chosen RIF, not taken from the fill.
    if (!q.Query("select TABELLA,RIFLINK from Documenti where RIF=" + std::to_string(RIF)) ||
        !q.StoreResult()) {
        // The type's table is not known: the list of the type chosen before is not its list.
        ClearType();
        m_list->DeleteAllItems();
        m_rows.clear();
        ShowRows();
        TellRead(ListRead::Failure(wxString::FromUTF8(q.GetError())), &m_typesRead);
        return;
    }
    // A successful query clears an earlier failure of the type read.
    m_typesRead = ListRead::Done();
    if (q.FetchRow()) {
        TABELLA = wxString::FromUTF8(q.GetRow(0));
        RIFLINK = q.GetRowLong(1);
    } else {
        // A type with no row has been deleted since the fill: the type is cleared and UpdateList
        // lists nothing.
        ClearType();
    }
    UpdateList();
}

void CedPanel::OnDateChange(wxDateEvent& event) {
    // dtStart and dtEnd hold the last date taken from each picker, so events that change nothing
    // are skipped.
    wxDateTime& remembered = event.GetId() == ID_CED_FROM ? dtStart : dtEnd;
    // A refused period is made again whatever date the picker now takes, also the one it had.
    if (event.GetDate() == remembered && m_rowsRead.end != ListRead::End::Refused) return;
    remembered = event.GetDate();
    UpdateList();
}

void CedPanel::OnRadioButton(wxCommandEvent&) {
    // Back to the editor's document: the list and its read are cleared, so an earlier failed or
    // refused list no longer blocks printing.
    if (m_current->GetValue()) {
        m_from->Disable();
        m_to->Disable();
        m_types->Disable();
        m_list->DeleteAllItems();
        m_rows.clear();
        m_rowsRead = ListRead::Done();
        // Publishes the cleared list read, so only the layout read counts from now on.
        TakeReads();
        m_list->Disable();
        m_remove->Disable();
    } else {
        m_from->Enable();
        m_to->Enable();
        m_types->Enable();
        m_list->Enable();
        // In list mode the rows are made at once from the current type and dates.
        UpdateList();
    }
}

void CedPanel::OnCedDel(wxCommandEvent&) {
    // The selected rows go in one pass; the others keep their order.
    std::vector<bool> selected(m_rows.size(), false);
    bool any = false;
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (static_cast<size_t>(item) < selected.size()) {
            selected[static_cast<size_t>(item)] = true;
            any = true;
        }
    if (!any) return;
    size_t kept = 0;
    for (size_t n = 0; n < m_rows.size(); ++n)
        if (!selected[n]) {
            // Rows are compacted in place, e.g. rows 0 to 4 with 1 and 3 selected end as 0, 2, 4
            // with kept 3.
            if (kept != n) m_rows[kept] = std::move(m_rows[n]);
            ++kept;
        }
    m_rows.resize(kept);
    // The selection belongs to the removed rows: cleared before the count shrinks.
    m_list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    ShowRows();
}
