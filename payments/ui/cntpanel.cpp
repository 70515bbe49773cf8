/*
 * Builds the page that lists one account's payment registrations: filter controls at the top, an
 * eight-column grid, and six total labels below. UpdateTipoCnt fills the account combo and records
 * in m_accountsRead whether the accounts could be read. While they are unread, UpdateList lists
 * nothing; otherwise it builds a CntListFilter from RIFCNT, VALUTA, NCLIENTE and the checkboxes,
 * streams rows from ReadCntListRows into the grid and sums their cents into the totals. Every
 * failure goes through ShowNoList, which empties the grid and the labels and records why. The
 * filter handlers change that shared state and call UpdateList, while Totali and the text export
 * read back what the grid shows.
 */
#include "cntpanel.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <memory>

#include "cntlist.h"
#include "conti.h"
#include "conticons.h"
#include "dlgclicerca.h"
#include "dlgparts.h"
#include "doclist.h"
#include "docstore.h"
#include "listfilters.h"
#include "listrefuse.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "textlabel.h"
#include "txtexport.h"
#include "yield.h"

namespace {

// Children are found again by these ids through FindWindow. The six total ids are consecutive, so
// ID_IVA_DARE + i names the i-th label, in the same order as the captions and as the values in
// ShowTotals.
enum {
    ID_DATA = 5999,
    ID_DATA_DA = 6000,
    ID_DATA_A = 6001,
    ID_NCLI = 6002,
    ID_SELNCLI = 6003,
    ID_IVA = 6004,
    ID_CONTO = 6005,
    ID_FRANCHI = 6006,
    ID_EURO = 6007,
    ID_DOLLARI = 6008,
    ID_LISTA = 6009,
    ID_IVA_DARE = 6010,
    ID_IVA_AVERE = 6011,
    ID_IVA_SALDO = 6012,
    ID_DARE = 6013,
    ID_AVERE = 6014,
    ID_SALDO = 6015,
};

struct ColumnDef {
    const wchar_t* name;
    long style;
    short width;
    wxColour colour;  // invalid: the grid's default
};

// Does a plain static_cast of whatever FindWindow finds, so the id must belong to a child of type
// T.
template <typename T>
T* Child(const wxWindow* page, int id) {
    return static_cast<T*>(page->FindWindow(id));
}

bool Ticked(const wxWindow* page, int id) { return Child<wxCheckBox>(page, id)->GetValue(); }

// Lists the radio ids in the order francs, euro, dollars, which matches the VALUTA codes 0, 1 and
// 2.
const CurrencyRadios kCurrencies{ID_FRANCHI, ID_EURO, ID_DOLLARI};

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CntPanel, wxScrolled<wxPanel>)
    EVT_CHECKBOX(ID_DATA, CntPanel::OnCheckData)
    EVT_CHECKBOX(ID_NCLI, CntPanel::OnCheckNCli)
    EVT_CHECKBOX(ID_IVA, CntPanel::OnCheckIVA)
    EVT_BUTTON(ID_SELNCLI, CntPanel::OnSelNCli)
    EVT_COMBOBOX(ID_CONTO, CntPanel::OnChoiceCnt)
    EVT_DATE_CHANGED(ID_DATA_DA, CntPanel::OnDateChange)
    EVT_DATE_CHANGED(ID_DATA_A, CntPanel::OnDateChange)
    EVT_RADIOBUTTON(ID_DOLLARI, CntPanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_EURO, CntPanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_FRANCHI, CntPanel::OnRadioButton)
wxEND_EVENT_TABLE()
// clang-format on

CntPanel::CntPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style),
      m_dates(ID_DATA, ID_DATA_DA, ID_DATA_A, &dtStart, &dtEnd) {
    // The period starts on the first day of the current year and ends today.
    const wxDateTime start(1, wxDateTime::Jan, wxDateTime::Today().GetYear());
    dtStart = start;
    dtEnd = wxDateTime::Today();

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* filters = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* heading = new wxStaticText(
        this, wxID_ANY, L"Visualizza solo quelli che rispettano le seguenti condizioni:");
    wxFont bold = heading->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(bold);
    left->Add(heading, 0, wxALL, 4);

    left->Add(m_dates.Create(this, L"Tutte le registrazioni da", start), 0, wxALL, 4);

    auto* customer = new wxBoxSizer(wxHORIZONTAL);
    customer->Add(new wxCheckBox(this, ID_NCLI, L"Tutte le registrazioni del cliente"), 0,
                  wxALIGN_CENTER_VERTICAL);
    customer->AddSpacer(4);
    auto* sel = new wxButton(this, ID_SELNCLI, L"Seleziona...");
    sel->SetToolTip(L"Seleziona un cliente");
    // Stays disabled until the customer checkbox is ticked; OnCheckNCli enables it.
    sel->Disable();
    customer->Add(sel, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(customer, 0, wxALL, 4);
    left->Add(new wxCheckBox(this, ID_IVA, L"Solo le registrazioni con IVA"), 0, wxALL, 4);
    filters->Add(left, 1);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->AddStretchSpacer();
    // Two columns: label and combo, then label and the francs radio, then a spacer beside each of
    // the other two radios so they line up under the first.
    auto* grid = new wxFlexGridSizer(4, 2, 4, 4);
    const int label = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    grid->Add(new wxStaticText(this, wxID_ANY, L"Tipo di conto"), 0, label);
    grid->Add(new wxBitmapComboBox(this, ID_CONTO, wxEmptyString, wxDefaultPosition,
                                   wxSize(200, -1), 0, nullptr, wxCB_READONLY));
    grid->Add(new wxStaticText(this, wxID_ANY, L"Valuta"), 0, label);
    grid->Add(new wxRadioButton(this, ID_FRANCHI, L"Franchi (Fr)", wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP));
    grid->AddSpacer(0);
    grid->Add(new wxRadioButton(this, ID_EURO, L"Euro (€)"));
    grid->AddSpacer(0);
    grid->Add(new wxRadioButton(this, ID_DOLLARI, L"Dollari ($)"));
    right->Add(grid, 0, wxALL, 4);
    filters->Add(right, 0, wxEXPAND);
    top->Add(filters, 0, wxALL | wxEXPAND, 10);

    m_pGrid = new OVGrid(this, ID_LISTA, wxBORDER_SIMPLE);
    top->Add(m_pGrid, 1, wxALL | wxEXPAND, 14);

    // Eight cells a row: a spacer comes before the second and third total of each row (i % 3 not
    // 0), so i 0 to 2 fill caption, label, spacer, caption, label, spacer, caption, label.
    auto* totals = new wxFlexGridSizer(2, 8, 4, 4);
    const wchar_t* captions[] = {L"IVA Dare:",    L"IVA Avere:",    L"IVA Saldo:",
                                 L"Totale Dare:", L"Totale Avere:", L"Totale Saldo:"};
    for (int i = 0; i < 6; ++i) {
        if (i % 3 != 0) totals->AddSpacer(20);
        totals->Add(new wxStaticText(this, wxID_ANY, captions[i]), 0, wxALIGN_CENTER_VERTICAL);
        totals->Add(new CTextLabel(this, ID_IVA_DARE + i, wxDefaultPosition, wxSize(100, -1),
                                   wxALIGN_RIGHT));
    }
    top->Add(totals, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 14);

    SetSizer(top);
    SetScrollRate(5, 5);

    m_pGrid->SetLineSel(true);
    const ColumnDef columns[] = {
        {L"Data", 0x62, 80, wxColour(0, 0, 128)},
        {L"N° Documento", 0x62, 100, wxColour(128, 0, 128)},
        {L"Numero IVA", 0x62, 120, wxNullColour},
        {L"Descrizione operazione", 0x61, 290, wxColour(0, 0, 128)},
        {L"IVA Dare", 0x54, 70, wxColour(255, 0, 0)},
        {L"IVA Avere", 0x54, 70, wxColour(0, 192, 0)},
        {L"Dare", 0x54, 90, wxColour(255, 0, 0)},
        {L"Avere", 0x54, 90, wxColour(0, 192, 0)},
    };
    wxConfigBase* config = wxConfigBase::Get();
    // Each width comes from /CntPanel/Column_i when the config holds it, else from the table. The
    // destructor writes the widths back, so a resized column keeps its width.
    for (short i = 0; i < 8; ++i) {
        const long width =
            config->ReadLong(wxString::Format("/CntPanel/Column_%d", int(i)), columns[i].width);
        m_pGrid->InsertColumn(-1, columns[i].name, columns[i].style, static_cast<short>(width));
        if (columns[i].colour.IsOk()) m_pGrid->SetColorColumn(i, columns[i].colour);
    }

    // Uses the currency of /Settings/DF_VCT, default 0, until an account chosen in UpdateTipoCnt
    // or OnChoiceCnt sets its own.
    VALUTA = config->ReadLong("/Settings/DF_VCT", 0);
    SetRadios();
}

CntPanel::~CntPanel() {
    wxConfigBase* config = wxConfigBase::Get();
    for (short i = 0; i < m_pGrid->GetColumn(); ++i)
        config->Write(wxString::Format("/CntPanel/Column_%d", int(i)),
                      static_cast<long>(m_pGrid->GetColumnSize(i)));
}

void CntPanel::SetRadios() { kCurrencies.Show(this, VALUTA); }

void CntPanel::DatabaseChanged() {
    // With RIFCNT at 0, the next UpdateTipoCnt picks the default account again. The empty page
    // counts as a list read, and m_accountsRead becomes Done so that UpdateList is not held back.
    RIFCNT = 0;
    Child<wxBitmapComboBox>(this, ID_CONTO)->Clear();
    ResetCustomerFilter(this, ID_NCLI, ID_SELNCLI, &NCLIENTE);
    m_pGrid->ClearLines();
    ShowTotals(CntListTotals());
    m_accountsRead = ListRead::Done();
    SetListRead(true);
}

void CntPanel::UpdateTipoCnt() {
    // The list is owned here and freed on return; the combo keeps the bitmaps taken out of it by
    // value.
    std::unique_ptr<wxImageList> icons(NewContiImageList());
    auto* combo = Child<wxBitmapComboBox>(this, ID_CONTO);
    combo->Clear();
    const long def = wxConfigBase::Get()->ReadLong("/Settings/DF_CNT", 0);
    std::vector<ContoItem> items;
    std::string error;
    if (!ListConti(ContiScelta::Pagamenti, items, -1, m_pSQL, &error)) {
        // Without the accounts none may be chosen: an empty page would read as no registrations.
        // The account chosen before stays, so that the next refresh reads it again.
        m_accountsRead = ListRead::Failure(wxString::FromUTF8(error));
        ShowNoList(m_accountsRead);
        return;
    }
    for (const ContoItem& it : items) {
        // An icon number outside the image list falls back to image 0.
        const wxBitmap icon = it.NBMP >= 0 && it.NBMP < icons->GetImageCount()
                                  ? icons->GetBitmap(it.NBMP)
                                  : icons->GetBitmap(0);
        const int item =
            combo->Append(it.CONTO, icon, reinterpret_cast<void*>(static_cast<wxIntPtr>(it.RIF)));
        // The default applies only while no account is chosen, and the test below then selects it
        // at once. For example, with RIFCNT 0 and DF_CNT 5, the item of RIF 5 becomes the choice
        // and gives its currency. A chosen account that is no longer listed stays in RIFCNT with
        // nothing selected.
        if (RIFCNT == 0 && it.RIF == def) RIFCNT = def;
        if (RIFCNT != 0 && it.RIF == RIFCNT) {
            combo->SetSelection(item);
            VALUTA = it.VALUTA;
        }
    }
    if (RIFCNT != 0) SetRadios();
    // Emptied when the accounts could not be read; with the accounts read and none chosen, nothing
    // is listed, and that is what the page shows.
    if (!m_accountsRead.IsRead() && RIFCNT == 0) SetListRead(true);
    // Set only after the test above, which needs the failure recorded by the previous call.
    m_accountsRead = ListRead::Done();
}

void CntPanel::UpdateList() {
    if (!m_accountsRead.IsRead()) {
        // The registrations of the account chosen before, under a combo naming no account, would
        // pass for the list of none, and print or save so: the page shows none until the accounts
        // are read again (UpdateTipoCnt emptied the list and told why).
        SetListRead(m_accountsRead);
        SetFocus();
        return;
    }
    // With no account or with a currency of -1 there is nothing to list, and the grid keeps what
    // it had.
    if (RIFCNT == 0 || VALUTA == -1) {
        SetFocus();
        return;
    }
    // A period whose typed dates are refused lists nothing, and an empty list with totals of 0
    // would read as no registrations in it.
    const wxString refusal = m_dates.PeriodRefusal();
    if (!refusal.empty()) {
        ShowNoList(ListRead::Refusal(refusal));
        return;
    }
    // The busy cursor lasts until return. Pending events are handled before painting is locked,
    // and every return below unlocks painting.
    wxBusyCursor busy;
    YieldPendingEvents();
    m_pGrid->LockPaint();

    CntListFilter filter;
    filter.rifcnt = RIFCNT;
    filter.valuta = VALUTA;
    filter.byDate = m_dates.ByDate();
    filter.from = m_dates.From();
    filter.to = m_dates.To();
    filter.byCustomer = Ticked(this, ID_NCLI);
    filter.ncliente = NCLIENTE;
    filter.vat = Ticked(this, ID_IVA);

    m_pGrid->ClearLines();
    // The lines come with their title lines completed by their group sums and with the texts as
    // the columns show them (amounts as "%.2lf", empty for zero): they go to the grid as they are
    // read (UTF-8), and the totals are those of the amounts the texts show.
    // The texts live only until the grid holds them: a long list is not kept twice.
    OVGridTextLines rows(8);
    std::vector<size_t> titles;
    CntListTotals totals;
    // The first callback reserves space for the announced registrations at 64 bytes of text each,
    // so 1000 registrations reserve 64000 bytes.
    const CntListEsito esito = ReadCntListRows(
        filter, [&](size_t registrations) { rows.Reserve(registrations, registrations * 64); },
        [&](const CntListRow& row) {
            // LineCount before AddLine is the index the new line takes. Title lines get the grid
            // parameter -1, which GridLines reads back as a title.
            if (row.title) titles.push_back(rows.LineCount());
            rows.AddLine(row.title ? -1 : 0);
            for (const std::string_view& text : row.texts) rows.AddText(text.data(), text.size());
            // cents holds IVA Dare, IVA Avere, Dare and Avere in that order; ShowTotals derives
            // the two balances from these.
            totals.ivaDare += row.cents[0];
            totals.ivaAvere += row.cents[1];
            totals.dare += row.cents[2];
            totals.avere += row.cents[3];
        });
    if (!esito.Read()) {
        m_pGrid->UnlockPaint();
        ShowNoList(ListRead::Failure(wxString::FromUTF8(esito.error)));
        return;
    }
    SetListRead(true);
    ShowTotals(totals);
    // AppendLines returns the grid index of the first appended line, and a negative result leaves
    // the title lines uncoloured. Title lines get blue text in column 0.
    const int first = m_pGrid->AppendLines(rows, true);
    const wxColour title(0, 0, 255);
    for (size_t i = 0; first >= 0 && i < titles.size(); ++i)
        m_pGrid->SetColor(0, first + static_cast<int>(titles[i]), title);
    m_pGrid->UnlockPaint();
    SetFocus();
}

void CntPanel::ShowNoList(const ListRead& why) {
    // No lines and no figures: those shown were of the list before.
    m_pGrid->ClearLines();
    // The labels are emptied rather than set to 0, which would read as the totals of an empty
    // list.
    for (int i = 0; i < 6; ++i) Child<CTextLabel>(this, ID_IVA_DARE + i)->SetLabel(wxString());
    SetListRead(why);
    // A refused field takes the focus itself: the page leaves it there.
    if (why.end != ListRead::End::Refused) SetFocus();
    KobTellUnreadList(this, wxGetTopLevelParent(this));
}

// Reads back every grid line: the eight cell texts as shown, and the title flag from the line
// parameter -1 that UpdateList gives title lines.
std::vector<CntListLine> CntPanel::GridLines() const {
    std::vector<CntListLine> lines(static_cast<size_t>(m_pGrid->GetLine()));
    for (int i = 0; i < m_pGrid->GetLine(); ++i) {
        CntListLine& l = lines[static_cast<size_t>(i)];
        l.title = m_pGrid->GetLineParam(i) == -1;
        for (short c = 0; c < 8; ++c) l.cells[c] = m_pGrid->GetValue(c, i);
    }
    return lines;
}

// Works from the grid texts, not the database. After CntListTotali has had the lines, column 0 of
// each title line is written back from them.
void CntPanel::Totali() {
    std::vector<CntListLine> lines = GridLines();
    const CntListTotals t = CntListTotali(lines);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].title) m_pGrid->SetValue(0, static_cast<int>(i), lines[i].cells[0]);
    ShowTotals(t);
}

void CntPanel::ShowTotals(const CntListTotals& t) {
    // Uses the same order as the label ids, with the balances taken from the totals object. Each
    // label text ends with a space.
    const money::Total values[] = {t.ivaDare, t.ivaAvere, t.IvaSaldo(), t.dare, t.avere, t.Saldo()};
    for (int i = 0; i < 6; ++i)
        Child<CTextLabel>(this, ID_IVA_DARE + i)->SetLabel(TextOfTotal(values[i]) + " ");
}

void CntPanel::WriteTXT() {
    ExportTxt(this, [this](int fd) { return WriteTXTTo(fd); });
}

bool CntPanel::WriteTXTFile(const wxString& chosen) {
    return ExportTxtTo(this, chosen, [this](int fd) { return WriteTXTTo(fd); });
}

// Builds the export from GridLines, so it writes the texts the grid shows, title lines included.
TxtWrite CntPanel::WriteTXTTo(int fd) const {
    return TxtWriteResult(WriteListTxt(fd, CntListTxt(GridLines())));
}

// Enables or disables the pickers with the checkbox before the list is made again.
void CntPanel::OnCheckData(wxCommandEvent&) {
    m_dates.EnablePickers();
    UpdateList();
}

// Ticking only enables the select button, so the list changes once a customer is chosen. Unticking
// drops the customer and relists.
void CntPanel::OnCheckNCli(wxCommandEvent&) {
    const bool on = Ticked(this, ID_NCLI);
    auto* sel = Child<wxButton>(this, ID_SELNCLI);
    sel->Enable(on);
    if (on) return;
    ClearCustomerFilter(sel, &NCLIENTE);
    UpdateList();
}

void CntPanel::OnCheckIVA(wxCommandEvent&) { UpdateList(); }

// When ChooseCustomerFilter returns false nothing changes; otherwise the list is made again and
// focus goes back to the button.
void CntPanel::OnSelNCli(wxCommandEvent&) {
    auto* sel = Child<wxButton>(this, ID_SELNCLI);
    if (!ChooseCustomerFilter(this, sel, &NCLIENTE)) return;
    UpdateList();
    sel->SetFocus();
}

// With no item selected, this only relists under the account already chosen.
void CntPanel::OnChoiceCnt(wxCommandEvent&) {
    auto* combo = Child<wxBitmapComboBox>(this, ID_CONTO);
    const int item = combo->GetSelection();
    if (item != wxNOT_FOUND) {
        const long rif = static_cast<long>(reinterpret_cast<wxIntPtr>(combo->GetClientData(item)));
        long valuta = VALUTA;
        std::string error;
        // The currency is read first, starting from VALUTA. Only on success do RIFCNT, VALUTA and
        // the radios take the new account.
        if (!KobReadDone(ReadContoValuta(rif, &valuta, m_pSQL, &error), error, this)) {
            // Without its currency the account's registrations cannot be listed: the choice goes
            // back to the account listed, whose list and totals stay.
            SelectAccount(RIFCNT);
            return;
        }
        RIFCNT = rif;
        VALUTA = valuta;
        SetRadios();
    }
    UpdateList();
}

// Searches the items' client data one by one. An account that is not listed gives wxNOT_FOUND,
// which leaves no item selected.
void CntPanel::SelectAccount(long rif) {
    auto* combo = Child<wxBitmapComboBox>(this, ID_CONTO);
    int item = wxNOT_FOUND;
    for (unsigned int i = 0; i < combo->GetCount(); ++i) {
        if (static_cast<long>(reinterpret_cast<wxIntPtr>(combo->GetClientData(i))) == rif) {
            item = static_cast<int>(i);
            break;
        }
    }
    combo->SetSelection(item);
}

void CntPanel::OnDateChange(wxDateEvent& event) {
    // A refused period is made again whatever date the picker now takes, also the one it had.
    if (m_dates.Moved(event) || ListRefused()) UpdateList();
}

void CntPanel::OnRadioButton(wxCommandEvent&) {
    // kCurrencies.Read is given VALUTA along with the page, and its result becomes the currency
    // listed.
    VALUTA = kCurrencies.Read(this, VALUTA);
    UpdateList();
}
