/*
 * Builds the letterhead-sheet page and moves one sheet between its controls, the record m_Data and
 * the database. The constructor lays out read-only labels for the numbers and the addressee, and
 * editable fields for description, date, body and notes. Text edits only set m_bModified; leaving
 * a text field or changing the date copies the editable fields into m_Data. On success
 * WriteDocument, ReadDocument and StartEmpty make m_Stored equal to the record, which is the
 * baseline SheetWrite compares against, then show the record again and clear the modified flag.
 * The stamp in m_Data.DBSTAMP ties the sheet to the database it was begun or read in.
 */
#include "fogpanel.h"

#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "datefield.h"
#include "dlgparts.h"
#include "msgbox.h"
#include "pastedtext.h"
#include "textlabel.h"

namespace {

// The ids route the events of the table below: only ID_DATA, ID_INFO, ID_CONTENUTO and ID_NOTE
// have handlers, and the labels take no input.
enum {
    ID_NCLIENTE = 5999,
    ID_NKOB = 6000,
    ID_DEF = 6001,
    ID_CLIENTE = 6002,
    ID_DEDICA = 6003,
    ID_VIA = 6004,
    ID_LOCALITA = 6005,
    ID_INFO = 6006,
    ID_DATA = 6007,
    ID_CONTENUTO = 6008,
    ID_NOTE = 6009,
};

// Zero means no number yet, so the label stays blank: a new sheet shows an empty Riferimento and
// Numero cliente.
wxString NumberOrEmpty(long n) { return n == 0 ? wxString() : RecordNumberText(n); }

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(FogPanel, wxScrolled<wxPanel>)
    EVT_DATE_CHANGED(ID_DATA, FogPanel::OnDateChange)
    EVT_TEXT(ID_DATA, FogPanel::OnEditChange)
    EVT_TEXT(ID_INFO, FogPanel::OnEditChange)
    EVT_TEXT(ID_CONTENUTO, FogPanel::OnEditChange)
    EVT_TEXT(ID_NOTE, FogPanel::OnEditChange)
wxEND_EVENT_TABLE()
// clang-format on

FogPanel::FogPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {
    // Captions sit right-aligned in their grid column, next to the value they name.
    const int caption = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL;
    auto addCaption = [this](wxSizer* sizer, const wxString& text, int flags) {
        sizer->Add(new wxStaticText(this, wxID_ANY, text), 0, flags, 4);
    };
    auto label = [this](wxWindowID lid, int width, long align) {
        return new CTextLabel(this, lid, wxDefaultPosition, wxSize(width, -1), align);
    };

    auto* top = new wxBoxSizer(wxVERTICAL);

    // Addressee: the numbers on the left, the address block on the right.
    auto* addressee = new wxBoxSizer(wxHORIZONTAL);
    // Two columns, caption then label, in two rows.
    auto* numbers = new wxFlexGridSizer(2, 2, 0, 0);
    numbers->SetFlexibleDirection(wxBOTH);
    numbers->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_NONE);
    m_pNCliente = label(ID_NCLIENTE, 100, wxALIGN_CENTRE_HORIZONTAL);
    m_pNKob = label(ID_NKOB, 100, wxALIGN_CENTRE_HORIZONTAL);
    addCaption(numbers, L"Numero cliente:", caption);
    numbers->Add(m_pNCliente, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    addCaption(numbers, L"Riferimento:", caption);
    numbers->Add(m_pNKob, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    addressee->Add(numbers, 1, 0, 0);

    auto* address = new wxFlexGridSizer(5, 2, 0, 0);
    address->SetFlexibleDirection(wxBOTH);
    address->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_NONE);
    m_pDef = label(ID_DEF, 220, 0);
    m_pCliente = label(ID_CLIENTE, 220, 0);
    m_pDedica = label(ID_DEDICA, 220, 0);
    m_pVia = label(ID_VIA, 220, 0);
    m_pLocalita = label(ID_LOCALITA, 220, 0);
    // The Dedica row has an empty caption, so its label sits under the Cliente label without a
    // name of its own.
    const std::pair<const wchar_t*, CTextLabel*> rows[] = {
        {L"Definizione:", m_pDef}, {L"Cliente:", m_pCliente},        {L"", m_pDedica},
        {L"Via:", m_pVia},         {L"Localit\u00e0:", m_pLocalita},
    };
    for (const auto& row : rows) {
        addCaption(address, row.first, caption);
        address->Add(row.second, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    }
    addressee->Add(address, 0, 0, 0);
    top->Add(addressee, 0, wxEXPAND | wxALL, 10);

    // Description and date.
    auto* description = new wxBoxSizer(wxHORIZONTAL);
    addCaption(description, L"Descrizione:", wxALIGN_CENTER_VERTICAL | wxALL);
    m_pInfo = new wxTextCtrl(this, ID_INFO);
    // kSheetInfo and kSheetNote cap how much can be typed into the two one-line fields.
    m_pInfo->SetMaxLength(kSheetInfo);
    description->Add(m_pInfo, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    description->AddSpacer(20);
    addCaption(description, L"Data:", wxALIGN_CENTER_VERTICAL | wxALL);
    m_pData = FitDateField(new wxDatePickerCtrl(this, ID_DATA, wxDefaultDateTime, wxDefaultPosition,
                                                wxDefaultSize, wxDP_DEFAULT));
    description->Add(m_pData, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(description, 0, wxEXPAND | wxALL, 10);

    // The letter body.
    m_pContenuto = new wxTextCtrl(this, ID_CONTENUTO, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxTE_MULTILINE);
    // Proportion 1 gives the body all the height the other rows leave.
    top->Add(m_pContenuto, 1, wxEXPAND | wxALL, 14);

    // Closing notes.
    auto* notes = new wxBoxSizer(wxHORIZONTAL);
    addCaption(notes, L"Note a fine documento:", wxALIGN_CENTER_VERTICAL | wxALL);
    m_pNote = new wxTextCtrl(this, ID_NOTE);
    m_pNote->SetMaxLength(kSheetNote);
    notes->Add(m_pNote, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(notes, 0, wxEXPAND | wxALL, 10);

    SetSizer(top);
    PasteOnOneLine(this);
    // The sizer's minimum size becomes the page's, and below it the scroll rate of 5 lets the page
    // scroll.
    top->SetSizeHints(this);
    SetScrollRate(5, 5);

    // Text events only mark the sheet modified; it is losing the focus that copies the typed text
    // into m_Data, so code reading m_Data after the focus has moved sees it.
    for (wxTextCtrl* field : {m_pInfo, m_pContenuto, m_pNote}) {
        field->Bind(wxEVT_KILL_FOCUS, &FogPanel::OnKillFocus, this);
    }
    // The empty sheet the page starts with is begun in the database connected now.
    m_Data.DBSTAMP.Stamp(m_pSQL);
}

FogPanel::~FogPanel() = default;

// ChangeValue raises no EVT_TEXT, so showing a record never sets m_bModified.
void FogPanel::UpdateData(bool toControls) {
    if (toControls) {
        m_pNKob->SetLabel(NumberOrEmpty(m_Data.NKOB));
        m_pNCliente->SetLabel(NumberOrEmpty(m_Data.NCLIENTE));
        m_pDef->SetLabel(m_Data.DEF);
        m_pCliente->SetLabel(m_Data.CLIENTE);
        m_pDedica->SetLabel(m_Data.DEDICA);
        m_pVia->SetLabel(m_Data.VIA);
        m_pLocalita->SetLabel(m_Data.LOCALITA);
        m_pInfo->ChangeValue(m_Data.INFO);
        m_pNote->ChangeValue(m_Data.NOTE);
        m_pContenuto->ChangeValue(m_Data.CONTENUTO);
        // An invalid date leaves the picker on whatever it showed before.
        if (m_Data.DATA.IsValid()) m_pData->SetValue(m_Data.DATA);
        return;
    }
    m_Data.INFO = m_pInfo->GetValue();
    m_Data.NOTE = m_pNote->GetValue();
    m_Data.CONTENUTO = m_pContenuto->GetValue();
    // Only the day is kept; the picker's time of day never reaches the record.
    m_Data.DATA = m_pData->GetValue().GetDateOnly();
}

void FogPanel::TakeInput() {
    // Without changes the record already matches the controls.
    if (m_bModified) UpdateData(false);
}

void FogPanel::ShowTitle() {
    // The title goes on the top-level window holding the page; nothing happens when there is none.
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow)) {
        top->SetTitle(GetDocumentName());
    }
}

void FogPanel::StartEmpty() {
    m_Data.Empty();
    m_Data.DBSTAMP.Stamp(m_pSQL);
    wxConfigBase* config = wxConfigBase::Get();
    // Example: DT_DAY 2 with DT_VAR 0 dates the sheet two days after today, with DT_VAR 1 two days
    // before; DT_DAY 0 keeps today.
    const long days = config->ReadLong(L"/Settings/DT_DAY", 0L);
    if (days != 0) {
        const bool earlier = config->ReadLong(L"/Settings/DT_VAR", 0L) != 0;
        m_Data.DATA += wxDateSpan::Days(static_cast<int>(earlier ? -days : days));
    }
    UpdateData(true);
    // The empty record becomes the baseline, so the first save of this sheet compares against an
    // empty sheet.
    m_Stored = m_Data;
    m_bModified = false;
}

void FogPanel::NewDocument() {
    // Only a modified sheet is offered for saving; goOn is false on Cancel or when the save lambda
    // fails, and the second lambda supplies the message shown then.
    const bool goOn = KobSaveChangesFirst(
        this, m_bModified,
        [this] {
            if (!WriteDocument()) return false;
            ShowTitle();
            return true;
        },
        KOB_SAVE_QUESTION, [this] { return m_strSaveError; });
    if (!goOn) return;
    StartEmpty();
    ShowTitle();
    m_pNCliente->SetFocus();
}

bool FogPanel::WriteDocument() {
    m_strSaveError.clear();
    m_bSaveConflict = false;
    // A date the picker cannot take stops the save before anything is copied into the record.
    m_strSaveError = TakeTypedDate(m_pData, L"Data");
    if (!m_strSaveError.empty()) return false;
    // Moving the focus hands the text of a field being edited to the record.
    m_pNCliente->SetFocus();
    UpdateData(false);
    // The same number in another database is another sheet or customer: never written over,
    // nor filed under.
    if (IsFromOtherDatabase()) {
        m_strSaveError = KOB_OTHER_DATABASE;
        return false;
    }
    // SheetWrite compares m_Data with m_Stored and may set m_bSaveConflict; on failure the record
    // and the modified flag stay as typed.
    if (!SheetWrite(&m_Data, m_pSQL, &m_strSaveError, &m_Stored, &m_bSaveConflict)) return false;
    // The saved record is the new baseline, and showing it again puts on screen whatever
    // SheetWrite set in it.
    m_Stored = m_Data;
    UpdateData(true);
    m_bModified = false;
    return true;
}

bool FogPanel::ReadDocument(long nkob) {
    // Reading into a local keeps m_Data untouched until the read has succeeded.
    FogPanelData data;
    if (!SheetRead(nkob, &data)) {
        // Never a mixture of two sheets: the page holds a clean new one.
        StartEmpty();
        return false;
    }
    m_Data = data;
    m_Stored = data;
    UpdateData(true);
    m_bModified = false;
    return true;
}

bool FogPanel::IsFromOtherDatabase() const { return m_Data.DBSTAMP.IsOther(m_pSQL); }

void FogPanel::DatabaseChanged() {
    // A saved sheet without changes is replaced; since it is unmodified NewDocument asks nothing.
    // A modified or addressed sheet keeps its old stamp, so IsFromOtherDatabase then refuses its
    // save.
    if (!m_bModified && m_Data.NKOB != 0) {
        NewDocument();
        return;
    }
    // A new sheet without an addressee holds nothing of the old database.
    if (m_Data.NKOB == 0 && m_Data.NCLIENTE == 0) m_Data.DBSTAMP.Stamp(m_pSQL);
}

wxString FogPanel::GetDocumentName() const {
    // These strings become the window title through ShowTitle.
    if (m_Data.NKOB == 0) return L"Brenvik - Foglio non salvato";
    return L"Brenvik - Foglio N\u00b0 " + RecordNumberText(m_Data.NKOB);
}

// The picker has no kill-focus binding, so its change is copied at once.
void FogPanel::OnDateChange(wxDateEvent&) {
    UpdateData(false);
    m_bModified = true;
}

void FogPanel::OnEditChange(wxCommandEvent&) { m_bModified = true; }

void FogPanel::OnKillFocus(wxFocusEvent& event) {
    UpdateData(false);
    // Skip lets the control finish its own handling of the focus loss.
    event.Skip();
}
