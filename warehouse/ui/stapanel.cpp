/*
 * Shows, for one document type, the articles sold and their quantities, optionally limited to a
 * date period and to one customer, and exports what the grid shows. The chosen type lives in RIF,
 * TABELLA and FORMATO: an empty TABELLA means there is no type to list. UpdateTipoDoc fills the
 * type choice and settles these members, OnChoiceDoc changes them, and UpdateList reads statistics
 * only while TABELLA is set. m_typesRead records whether the types could be read, so an empty grid
 * without a type counts as an answer only after a successful read. Column widths persist under
 * /StaPanel/Column_<n>.
 */
#include "stapanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <vector>

#include "customers.h"
#include "datefield.h"
#include "dlgclicerca.h"
#include "dlgparts.h"
#include "docstore.h"
#include "listrefuse.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "stats.h"
#include "txtexport.h"
#include "warehouse.h"
#include "yield.h"

namespace {

enum {
    ID_TIPO = 5999,
    ID_DATA = 6000,
    ID_DAL = 6001,
    ID_AL = 6002,
    ID_CLIENTE = 6003,
    ID_SELEZIONA = 6004,
    ID_GRID = 6005,
};

struct ColumnDef {
    const wchar_t* header;
    long style;
    short width;
};

// Column 1 holds the quantity; WriteTXTTo reads columns 2, 3 and 1 back as code, description and
// quantity.
const ColumnDef kColumns[] = {
    {L"Riferimento", 98, 100},
    {L"Qta", 2114, 100},
    {L"Codice", 98, 180},
    {L"Descrizione", 97, 300},
};

wxString WidthKey(int col) { return wxString::Format("/StaPanel/Column_%d", col); }

// 0 when there is no configuration store or no value under key.
long ReadSetting(const char* key) {
    wxConfigBase* config = wxConfigBase::Get();
    return config ? config->ReadLong(key, 0) : 0;
}

// Today with its day set to 1: the 17th of a month gives the 1st of that month.
wxDateTime FirstOfMonth() {
    wxDateTime d = wxDateTime::Today();
    d.SetDay(1);
    return d;
}

}  // namespace

// RIF 0 with FORMATO -1 and no TABELLA is the no-type state that ClearType also sets; the period
// starts at the first of this month and ends today.
StaPanel::StaPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style),
      RIF(0),
      FORMATO(-1),
      NCLIENTE(0),
      m_dtDal(FirstOfMonth()),
      m_dtAl(wxDateTime::Today()) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxStaticText(this, wxID_ANY, L"Tipo di documento"), 0, wxALIGN_CENTER_VERTICAL);
    row1->AddSpacer(4);
    m_pTipo = new wxChoice(this, ID_TIPO, wxDefaultPosition, wxSize(260, -1));
    row1->Add(m_pTipo, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row1, 0);
    top->AddSpacer(10);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    m_pData = new wxCheckBox(this, ID_DATA, L"Tutti i documenti con la data da");
    // The date filter starts ticked, so the first list covers the current month.
    m_pData->SetValue(true);
    row2->Add(m_pData, 0, wxALIGN_CENTER_VERTICAL);
    row2->AddSpacer(4);
    m_pDal =
        FitDateField(new wxDatePickerCtrl(this, ID_DAL, m_dtDal, wxDefaultPosition, wxDefaultSize));
    row2->Add(m_pDal, 0, wxALIGN_CENTER_VERTICAL);
    row2->AddSpacer(4);
    row2->Add(new wxStaticText(this, wxID_ANY, L"a"), 0, wxALIGN_CENTER_VERTICAL);
    row2->AddSpacer(4);
    m_pAl =
        FitDateField(new wxDatePickerCtrl(this, ID_AL, m_dtAl, wxDefaultPosition, wxDefaultSize));
    row2->Add(m_pAl, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row2, 0);
    top->AddSpacer(4);
    // The customer on a line of its own, so the page fits a 1000 pixels wide window.
    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    m_pCliente = new wxCheckBox(this, ID_CLIENTE, L"Tutti i documenti del cliente");
    row3->Add(m_pCliente, 0, wxALIGN_CENTER_VERTICAL);
    row3->AddSpacer(4);
    m_pSeleziona = new wxButton(this, ID_SELEZIONA, L"Seleziona...");
    m_pSeleziona->SetToolTip(L"Seleziona un cliente");
    // Stays disabled until OnCheckNCli sees the customer box ticked.
    m_pSeleziona->Disable();
    row3->Add(m_pSeleziona, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row3, 0);
    top->AddSpacer(10);

    m_pGrid = new OVGrid(this, ID_GRID, wxBORDER_SIMPLE);
    m_pGrid->SetLineSel(true);
    top->Add(m_pGrid, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 14);
    SetSizer(outer);
    SetScrollRate(5, 5);

    wxConfigBase* config = wxConfigBase::Get();
    for (short col = 0; col < 4; ++col) {
        const long width =
            config ? config->ReadLong(WidthKey(col), kColumns[col].width) : kColumns[col].width;
        m_pGrid->InsertColumn(-1, kColumns[col].header, kColumns[col].style,
                              static_cast<short>(width));
    }
}

StaPanel::~StaPanel() {
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    for (short col = 0; col < m_pGrid->GetColumn(); ++col)
        config->Write(WidthKey(col), static_cast<long>(m_pGrid->GetColumnSize(col)));
}

void StaPanel::UpdateTipoDoc() {
    m_pTipo->Clear();
    long filtro = 0;
    long def = 0;
    wxConfigBase* config = wxConfigBase::Get();
    // With no configuration store the default counts as read, and filtro and def stay 0.
    const bool defaultRead =
        !config || ReadDefaultDocType(m_pSQL, *config, &filtro, &def) != DbRead::Failed;
    // Without a type chosen, the default one unread leaves the page without its type as surely as
    // the types unread do.
    if (!defaultRead && RIF == 0) {
        TypeNotRead(wxString());
        return;
    }
    // With a type already chosen, a failed default read is only reported, and the types are listed
    // with filtro as it stands.
    if (!defaultRead) KobDbError();
    std::vector<StatDocType> types;
    std::string error;
    if (!ListStatDocTypes(m_pSQL, filtro, &types, &error)) {
        TypeNotRead(wxString::FromUTF8(error));
        return;
    }
    m_typesRead = ListRead::Done();
    bool selected = false;
    for (const StatDocType& t : types) {
        const int item =
            m_pTipo->Append(t.dicitura, reinterpret_cast<void*>(static_cast<wxIntPtr>(t.rif)));
        if (selected) continue;
        // Only the first match is taken: the chosen RIF when there is one, else the default def.
        // With RIF 0 and def 7, the type whose rif is 7 becomes the chosen one, and its table and
        // format are copied.
        if ((RIF != 0 && t.rif == RIF) || (RIF == 0 && def != 0 && t.rif == def)) {
            RIF = t.rif;
            TABELLA = t.tabella;
            FORMATO = t.formato;
            m_pTipo->SetSelection(item);
            selected = true;
        }
    }
    // A chosen type missing from the types read, or no default, leaves no type, and the choice
    // shows no selection.
    if (!selected) ClearType();
}

void StaPanel::TypeNotRead(const wxString& reason) {
    // Without its type an empty page would read as no article sold, and the statistics of the
    // type chosen before, under a choice naming none, as those of no type. That type stays
    // chosen, so that the next refresh reads it again; until then the page has no type it could
    // list.
    TABELLA.clear();
    FORMATO = -1;
    m_typesRead = ListRead::Failure(reason);
    m_pGrid->ClearLines();
    SetListRead(m_typesRead);
    KobTellUnreadList(this, wxGetTopLevelParent(this));
}

void StaPanel::ClearType() {
    RIF = 0;
    FORMATO = -1;
    TABELLA.clear();
}

// Resets the type, the customer and the grid. The type choice stays empty until UpdateTipoDoc runs
// again, and the empty page counts as read meanwhile.
void StaPanel::DatabaseChanged() {
    ClearType();
    m_pTipo->Clear();
    m_pCliente->SetValue(false);
    m_pSeleziona->Disable();
    SetCustomer(0, wxString());
    m_pGrid->ClearLines();
    m_typesRead = ListRead::Done();
    SetListRead(true);
}

void StaPanel::UpdateList() {
    // A period whose typed dates are refused lists nothing, and an empty list would read as no
    // article sold in it.
    wxString refusal;
    // Dates are checked only when they will be used, with a type set and the date filter ticked.
    // Dal is checked first, and a refusal there skips Al.
    if (!TABELLA.empty() && m_pData->GetValue()) {
        refusal = TakeTypedDate(m_pDal, L"Tutti i documenti con la data da");
        if (refusal.empty()) refusal = TakeTypedDate(m_pAl, L"Tutti i documenti con la data a");
    }
    if (!refusal.empty()) {
        m_pGrid->ClearLines();
        SetListRefused(refusal);
        KobTellUnreadList(this, wxGetTopLevelParent(this));
        return;
    }
    const bool listing = !TABELLA.empty();
    wxBusyCursor busy;
    YieldPendingEvents();
    const bool byDescription = ReadSetting("/Settings/MG_ORD") != 0;
    m_pGrid->LockPaint();
    m_pGrid->ClearLines();
    // Without a type nothing is listed; that is an answer only when the types were read.
    SetListRead(listing ? ListRead::Done() : m_typesRead);

    if (listing) {
        ProductStatsFilter filter;
        filter.byCustomer = m_pCliente->GetValue();
        filter.ncliente = NCLIENTE;
        filter.byDate = m_pData->GetValue();
        filter.from = m_pDal->GetValue();
        filter.to = m_pAl->GetValue();
        std::vector<ProductStatLine> lines;
        // The order follows /Settings/MG_ORD, read again on each rebuild.
        switch (ComputeProductStats(m_pSQL, TABELLA, FORMATO, filter, byDescription, &lines)) {
            case StatsResult::Ok: {
                // All lines in one append, as the columns would show them one by one.
                std::vector<OVGridLine> shown;
                shown.reserve(lines.size());
                for (const ProductStatLine& l : lines)
                    shown.push_back({{RecordNumberText(l.rif), StatQuantityText(l.quantity),
                                      l.codice, l.articolo}});
                m_pGrid->AppendLines(std::move(shown));
                break;
            }
            // NoType leaves an empty grid that counts as read.
            case StatsResult::NoType:
                break;
            case StatsResult::Failed:
                // A failed query marks the list unread and leaves the grid empty, since it was
                // cleared above.
                SetListRead(false);
                m_pGrid->UnlockPaint();
                KobDbError();
                SetFocus();
                return;
        }
    }
    m_pGrid->UnlockPaint();
    SetFocus();
}

void StaPanel::WriteTXT() {
    ExportTxt(this, [this](int fd) { return WriteTXTTo(fd); });
}

bool StaPanel::WriteTXTFile(const wxString& chosen) {
    return ExportTxtTo(this, chosen, [this](int fd) { return WriteTXTTo(fd); });
}

TxtWrite StaPanel::WriteTXTTo(int fd) const {
    std::vector<std::vector<wxString>> rows;
    rows.reserve(static_cast<size_t>(m_pGrid->GetLine()));
    // The export takes the cell texts as shown, in grid order, with no new query: code,
    // description, quantity.
    for (int line = 0; line < m_pGrid->GetLine(); ++line)
        rows.push_back(
            {m_pGrid->GetValue(2, line), m_pGrid->GetValue(3, line), m_pGrid->GetValue(1, line)});
    return TxtWriteResult(WriteProductStatsFile(fd, rows));
}

void StaPanel::OnCheckData(wxCommandEvent&) {
    // The pickers can be used only while the period filter applies.
    m_pDal->Enable(m_pData->GetValue());
    m_pAl->Enable(m_pData->GetValue());
    UpdateList();
}

void StaPanel::SetCustomer(long ncliente, const wxString& name) {
    NCLIENTE = ncliente;
    // 0 means no customer, and the button returns to its prompt; otherwise it shows the customer's
    // record number, with the name as its tooltip.
    if (ncliente == 0) {
        m_pSeleziona->SetLabel(L"Seleziona...");
        m_pSeleziona->SetToolTip(L"Seleziona un cliente");
    } else {
        m_pSeleziona->SetLabel(RecordNumberText(ncliente));
        m_pSeleziona->SetToolTip(name);
    }
}

void StaPanel::OnCheckNCli(wxCommandEvent&) {
    m_pSeleziona->Enable(m_pCliente->GetValue());
    // Ticking waits for a customer to be chosen.
    if (m_pCliente->GetValue()) return;
    // Unticking drops the customer and lists the documents of all customers again.
    SetCustomer(0, wxString());
    UpdateList();
}

void StaPanel::OnChoiceDoc(wxCommandEvent&) {
    const int sel = m_pTipo->GetSelection();
    if (sel == wxNOT_FOUND) return;
    // The type's rif comes from the item's client data, which UpdateTipoDoc set.
    RIF = static_cast<long>(reinterpret_cast<wxIntPtr>(m_pTipo->GetClientData(sel)));
    StatDocType t;
    std::string error;
    switch (ReadStatDocType(m_pSQL, RIF, &t, &error)) {
        case DbRead::Failed:
            // The choice shows the type picked: the statistics of the type before must not stand
            // under its name, nor print or save as its own.
            TypeNotRead(wxString::FromUTF8(error));
            return;
        // A type no longer found leaves no type chosen (RIF 0 too), so the list comes out empty.
        case DbRead::NotFound:
            ClearType();
            break;
        case DbRead::Found:
            TABELLA = t.tabella;
            FORMATO = t.formato;
            break;
    }
    // Set before UpdateList, so that the list, empty or not, counts as read.
    m_typesRead = ListRead::Done();
    UpdateList();
}

void StaPanel::OnSelNCli(wxCommandEvent&) {
    CDlgCliCerca dlg(this);
    dlg.CentreOnParent();
    // A cancelled search changes neither the customer nor the list.
    if (dlg.ShowModal() != 5100) return;
    SetCustomer(dlg.NCLIENTE, dlg.CLIENTE);
    UpdateList();
    // UpdateList gives the focus to the panel, so it is handed back to the button afterwards.
    m_pSeleziona->SetFocus();
}

void StaPanel::OnDateChange(wxDateEvent& event) {
    // Each picker has its own remembered date, and a change is compared with that picker's last
    // value.
    wxDateTime& remembered = event.GetId() == ID_DAL ? m_dtDal : m_dtAl;
    // A refused period is made again whatever date the picker now takes, also the one it had.
    if (event.GetDate().IsSameDate(remembered) && !ListRefused()) return;
    remembered = event.GetDate();
    UpdateList();
}

// clang-format off
wxBEGIN_EVENT_TABLE(StaPanel, wxScrolled<wxPanel>)
    EVT_CHECKBOX(ID_DATA, StaPanel::OnCheckData)
    EVT_CHECKBOX(ID_CLIENTE, StaPanel::OnCheckNCli)
    EVT_CHOICE(ID_TIPO, StaPanel::OnChoiceDoc)
    EVT_BUTTON(ID_SELEZIONA, StaPanel::OnSelNCli)
    EVT_DATE_CHANGED(ID_DAL, StaPanel::OnDateChange)
    EVT_DATE_CHANGED(ID_AL, StaPanel::OnDateChange)
wxEND_EVENT_TABLE()
// clang-format on
