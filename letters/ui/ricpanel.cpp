#include "ricpanel.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dbconfig.h"
#include "dlgparts.h"
#include "docstore.h"
#include "msgbox.h"
#include "reminders.h"
#include "yield.h"

// clang-format off
wxBEGIN_EVENT_TABLE(RicPanel, wxScrolled<wxPanel>)
    EVT_CHOICE(RicPanel::ID_TIPODOC, RicPanel::OnChoiceDoc)
    EVT_BUTTON(RicPanel::ID_DEL, RicPanel::OnDelRic)
wxEND_EVENT_TABLE()
// clang-format on

RicPanel::RicPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style), RIF(0), RIFLINK(0) {
    m_pChoice = new wxChoice(this, ID_TIPODOC, wxDefaultPosition, wxSize(260, -1));
    m_pData = FitDateField(
        new wxDatePickerCtrl(this, ID_DATA, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize));
    m_pTree = new wxTreeCtrl(this, ID_TREE, wxDefaultPosition, wxDefaultSize,
                             wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_SINGLE | wxBORDER_SIMPLE);
    m_pDel = new wxButton(this, ID_DEL, L"Rimuovi dalla lista da stampare");
    m_pDel->Enable(false);

    auto* images = new wxImageList(16, 16, true, 3);
    for (const wxArtID& art : {wxART_FOLDER, wxART_INFORMATION, wxART_NORMAL_FILE})
        images->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(16, 16)));
    m_pTree->AssignImageList(images);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, L"Tipo di documento"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    row->Add(m_pChoice, 0);
    row->AddSpacer(100);
    row->Add(new wxStaticText(this, wxID_ANY, L"Data richiamo"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    row->Add(m_pData, 0);
    inner->Add(row, 0);
    inner->AddSpacer(10);
    inner->Add(m_pTree, 1, wxEXPAND);
    inner->AddSpacer(10);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    bottom->Add(m_pDel, 0);
    inner->Add(bottom, 0, wxEXPAND);
    outer->Add(inner, 1, wxEXPAND | wxALL, 14);
    SetSizer(outer);
    SetScrollRate(5, 5);
}

RicPanel::~RicPanel() = default;

DbRead RicPanel::TakeType(long rif, std::string* error) {
    ReminderType t;
    const DbRead read = ReadReminderType(m_pSQL, rif, &t, error);
    if (read != DbRead::Found) return read;
    TABELLA = t.TABELLA;
    DOCUMENTO = t.DOCUMENTO;
    RIFLINK = t.RIFLINK;
    TABRIC = t.TABRIC;
    return read;
}

void RicPanel::ClearType() {
    RIF = 0;
    RIFLINK = 0;
    TABELLA.clear();
    DOCUMENTO.clear();
    TABRIC.clear();
}

void RicPanel::DatabaseChanged() {
    ClearType();
    m_pChoice->Clear();
    m_pTree->DeleteAllItems();
    SetListRead(true);
    UpdateButton();
}

void RicPanel::UpdateTipoDoc() {
    m_pChoice->Clear();
    wxConfigBase* config = wxConfigBase::Get();
    long filter = 0;
    long def = 0;
    const bool defaultRead =
        !config || ReadDefaultDocType(m_pSQL, *config, &filter, &def) != DbRead::Failed;
    std::vector<DocTypeRow> rows;
    // Without the types, or without the default one when none is chosen yet, the page does not
    // know whose reminders to show: an empty tree, or the one shown so far beside an empty
    // choice, would pass for the answer.
    if (!ListDocTypes(m_pSQL, filter, &rows) || (!defaultRead && RIF == 0)) {
        TypeNotRead(wxString());
        return;
    }
    if (!defaultRead) KobDbError();
    const long wanted = RIF != 0 ? RIF : def;
    bool typeRead = true;
    std::string error;
    for (const DocTypeRow& r : rows) {
        const int item = m_pChoice->Append(r.dicitura, reinterpret_cast<void*>(r.rif));
        if (wanted == 0 || r.rif != wanted) continue;
        const DbRead read = TakeType(r.rif, &error);
        if (read == DbRead::NotFound) continue;  // gone meanwhile, or without valid tables
        RIF = r.rif;
        m_pChoice->SetSelection(item);
        typeRead = read == DbRead::Found;
    }
    if (!typeRead) {
        TypeNotRead(wxString::FromUTF8(error));
        return;
    }
    if (m_pChoice->GetSelection() == wxNOT_FOUND && RIF != 0) {
        RIF = 0;
        TABELLA.clear();
    }
    // No type to show now: the tree shown so far (of a type deleted or archived meanwhile by
    // another workstation, or of one that could not be read) is no longer the page's, and an
    // empty choice over it would pass its letters off as those of no type.
    if (TABELLA.empty()) ShowNoReminders();
}

void RicPanel::TypeNotRead(const wxString& reason) {
    RIFLINK = 0;
    TABELLA.clear();
    DOCUMENTO.clear();
    TABRIC.clear();
    m_pTree->DeleteAllItems();
    SetListRead(false, reason);
    UpdateButton();
    KobError(KobDbErrorText(ListError()), this);
}

void RicPanel::ShowNoReminders() {
    m_pTree->DeleteAllItems();
    SetListRead(true);
    UpdateButton();
}

void RicPanel::UpdateList() {
    if (TABELLA.empty()) {
        SetFocus();
        return;
    }
    wxBusyCursor busy;
    YieldPendingEvents();
    m_pTree->DeleteAllItems();
    const wxTreeItemId root = m_pTree->AddRoot(L"Tutti i richiami");

    std::vector<OverdueDocument> docs;
    std::string error;
    const bool read =
        ListOverdueDocuments(m_pSQL, TABELLA, TABRIC, wxDateTime::Now(), &docs, &error);
    SetListRead(read, wxString::FromUTF8(error));
    if (read) {
        // The level and customer nodes made so far, found by their numbers.
        std::map<long, wxTreeItemId> levels;
        std::map<std::pair<long, long>, wxTreeItemId> customers;
        for (const OverdueDocument& d : docs) {
            wxTreeItemId& level = levels[d.NUMERO];
            if (!level.IsOk()) {
                level = m_pTree->AppendItem(root, OverdueLevelLabel(d.NUMERO), 0, -1,
                                            new RicPanelTreeData(d.NUMERO));
            }
            wxTreeItemId& customer = customers[{d.NUMERO, d.NCLIENTE}];
            if (!customer.IsOk()) {
                customer = m_pTree->AppendItem(level, OverdueCustomerLabel(d.CLIENTE, d.NCLIENTE),
                                               1, -1, new RicPanelTreeData(d.NCLIENTE));
            }
            m_pTree->AppendItem(customer, OverdueDocumentLabel(DOCUMENTO, RIFLINK, d), 2, -1,
                                new RicPanelTreeData(d.NKOB));
        }
    }
    UpdateButton();
    // An empty tree must not pass for a day without reminders.
    if (!read) KobError(KobDbErrorText(ListError()), this);
    SetFocus();
}

void RicPanel::UpdateButton() {
    const wxTreeItemId root = m_pTree->GetRootItem();
    m_pDel->Enable(root.IsOk() && m_pTree->GetChildrenCount(root, false) > 0);
}

void RicPanel::OnChoiceDoc(wxCommandEvent&) {
    const int sel = m_pChoice->GetSelection();
    if (sel == wxNOT_FOUND) return;
    const long rif = reinterpret_cast<long>(m_pChoice->GetClientData(sel));
    std::string error;
    switch (TakeType(rif, &error)) {
        case DbRead::Failed:
            // The choice shows the type picked: the tree of the type before must not stand
            // under its name, nor print as its letters.
            RIF = rif;
            TypeNotRead(wxString::FromUTF8(error));
            return;
        case DbRead::NotFound:
            // Deleted meanwhile, or without valid tables: it has nothing to remind.
            ClearType();
            ShowNoReminders();
            break;
        case DbRead::Found:
            RIF = rif;
            break;
    }
    UpdateList();
}

void RicPanel::OnDelRic(wxCommandEvent&) {
    const wxTreeItemId sel = m_pTree->GetSelection();
    if (!sel.IsOk() || sel == m_pTree->GetRootItem()) return;
    m_pTree->Delete(sel);
    UpdateButton();
}
