/*
 * Lists the payments due up to a chosen date in three grids, one per kind of payment (PVR, IBAN,
 * QR), lets the user check, edit and remove them, and writes them with a chosen debit account as a
 * pain.001 file. ShowModal fills the account list; "Elabora" (OnOK) asks SelectPainPayments for
 * the payments and fills the grids with Fill, then Riepilogo totals them and Check marks faulty
 * cells. Edits to the grids re-run Riepilogo or Check through the grid update handlers. "Salva"
 * (OnSalva) builds a PainOrder from the grid lines through Payments and hands it to WritePain001.
 * Lines are tied to data kept outside the grid (m_pvrReferences, m_listed) by their key pair (line
 * param, line extra). m_bValid and m_outdated hold the outcome of the last check and the last
 * write.
 */
#include "dlgwritepain.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cmath>

#include "conticons.h"
#include "datefield.h"
#include "dlgparts.h"
#include "money.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "spinfield.h"
#include "sqlvox.h"
#include "textlabel.h"
#include "xpm_flcl.xpm"
#include "xpm_tppg.xpm"
#include "xpm_valpvr.xpm"

namespace {

// Each grid's id is ID_GRID_PVR plus its index (0 PVR, 1 IBAN, 2 QR), and the event table routes
// each one to its own update handler. The grids' order must match the PainKind values, since the
// code casts an index to PainKind.
enum {
    ID_GRID_PVR = 5999,
    ID_GRID_IBAN = 6000,
    ID_GRID_QR = 6001,
    ID_BOOK = 6002,
    ID_PROCESSING = 6003,
    ID_DUE_LIMIT = 6004,
    ID_CONTO = 6005,
    ID_SUMMARY = 6006,
    ID_RIMUOVI = 6007,
    ID_SALVA = 6008,
    ID_ORDER = 6009,
    ID_VERSION = 6010,
};

const wchar_t* const kMsgInvalid = L"Attenzione! Alcuni campi contengono degli errori.";
const wchar_t* const kMsgNoLines = L"Nessuna registrazione da elaborare!";
const wchar_t* const kMsgNoSelection = L"Nessuna registrazione selezionata da rimuovere!";
const wchar_t* const kAskRemove = L"Siete sicuri di voler cancellare il pagamento selezionato?";

const wxColour kInvalid(255, 222, 222);

// Which icon strip a column gets in the constructor: currency, country flag or reference type.
enum Strip { NoStrip, Valuta, Nazione, TipoRif };

struct Column {
    const wchar_t* header;
    long style;
    short width;
    Strip strip;
};

// Columns of the three grids, with the key prefix of their widths.
const Column kPvr[] = {
    {L"Conto", 0x62, 100, NoStrip},   {L"Riferimento", 0x61, 260, NoStrip},
    {L"Valuta", 0x1042, 60, Valuta},  {L"Scadenza", 0x62, 100, NoStrip},
    {L"Addebito", 0x14, 90, NoStrip}, {L"Info", 0x21, 140, NoStrip},
};
const Column kIban[] = {
    {L"Numero BIC", 0x61, 86, NoStrip}, {L"Numero di conto", 0x61, 240, NoStrip},
    {L"Nazione", 0x1042, 70, Nazione},  {L"Valuta", 0x1042, 60, Valuta},
    {L"Scadenza", 0x62, 100, NoStrip},  {L"Addebito", 0x14, 90, NoStrip},
    {L"Info", 0x21, 120, NoStrip},      {L"Beneficiario", 0x21, 120, NoStrip},
};
const Column kQr[] = {
    {L"Numero di conto", 0x61, 240, NoStrip}, {L"Nazione", 0x1042, 70, Nazione},
    {L"Valuta", 0x1042, 60, Valuta},          {L"Tipo", 0x1042, 60, TipoRif},
    {L"Scadenza", 0x62, 100, NoStrip},        {L"Addebito", 0x14, 90, NoStrip},
    {L"Riferimento", 0x61, 120, NoStrip},     {L"Beneficiario", 0x61, 120, NoStrip},
};

// The amount and currency indexes must match the column tables: Riepilogo reads them to total each
// grid, for example column 4 and column 2 of the PVR grid.
struct GridDef {
    const Column* columns;
    size_t count;
    const wchar_t* keyPrefix;  // "Column_", "Column_1_", "Column_2_"
    const wchar_t* title;      // page title with the line count
    short amount;              // the "Addebito" column
    short currency;            // the "Valuta" column
};
const GridDef kGrids[3] = {
    {kPvr, 6, L"/PVRWriteXML/Column_", L"Pagamenti PVR [%d]", 4, 2},
    {kIban, 8, L"/PVRWriteXML/Column_1_", L"Pagamenti IBAN [%d]", 5, 3},
    {kQr, 8, L"/PVRWriteXML/Column_2_", L"Pagamenti QR [%d]", 5, 2},
};

// The PVR grid has no grid number in its key. Grid 0, column 3 gives "/PVRWriteXML/Column_3", and
// grid 1, column 3 gives "/PVRWriteXML/Column_1_3".
wxString WidthKey(int grid, int column) {
    return wxString(kGrids[grid].keyPrefix) + wxString::Format("%d", column);
}

// The column whose cell is marked for a fault of a payment of that kind; -1 for none.
short FaultColumn(PainKind kind, unsigned fault) {
    // The fault values are tested one bit at a time by Check. A fault a kind has no column for
    // (for example PainFaultBic on a QR line) falls through to -1, and Check then marks nothing
    // for it.
    switch (kind) {
        case PainKind::Pvr:
            switch (fault) {
                case PainFaultAccount:
                case PainFaultKey:
                    return 0;
                case PainFaultReference:
                case PainFaultWithdrawn:
                    return 1;
                case PainFaultAmount:
                    return 4;
                case PainFaultInfo:
                    return 5;
            }
            break;
        case PainKind::Iban:
            switch (fault) {
                case PainFaultBic:
                case PainFaultKey:
                    return 0;
                case PainFaultAccount:
                    return 1;
                case PainFaultAmount:
                    return 5;
                case PainFaultInfo:
                    return 6;
                case PainFaultName:
                    return 7;
            }
            break;
        case PainKind::Qr:
            switch (fault) {
                case PainFaultAccount:
                case PainFaultKey:
                    return 0;
                case PainFaultCountry:
                    return 1;
                case PainFaultAmount:
                    return 5;
                case PainFaultReference:
                    return 6;
                case PainFaultName:
                    return 7;
            }
            break;
    }
    return -1;
}

// An empty or non-numeric cell gives 0, so a blank currency or country reads as code 0.
int CellInt(const OVGrid* grid, short column, int line) {
    long value = 0;
    return grid->GetValue(column, line).ToCLong(&value) ? static_cast<int>(value) : 0;
}

// Reads a grid line back into a payment by the same column layout that Fill writes. The due date
// column is not read back. The listed flag is not in the grid, so Payments adds it afterwards from
// m_listed.
PainPayment PaymentOfLine(PainKind kind, const OVGrid* g, int line) {
    PainPayment p;
    p.kind = kind;
    p.typeRif = g->GetLineParam(line);
    p.nkob = g->GetLineExtra(line);
    switch (kind) {
        case PainKind::Pvr:
            p.account = g->GetValue(0, line);
            p.reference = g->GetValue(1, line);
            p.currency = CellInt(g, 2, line);
            p.amount = g->GetValue(4, line);
            p.info = g->GetValue(5, line);
            break;
        case PainKind::Iban:
            p.bic = g->GetValue(0, line);
            p.account = g->GetValue(1, line);
            p.country = CellInt(g, 2, line);
            p.currency = CellInt(g, 3, line);
            p.amount = g->GetValue(5, line);
            p.info = g->GetValue(6, line);
            p.name = g->GetValue(7, line);
            break;
        case PainKind::Qr:
            p.account = g->GetValue(0, line);
            p.country = CellInt(g, 1, line);
            p.currency = CellInt(g, 2, line);
            // Fill writes "1" for a creditor reference and "0" otherwise.
            p.creditorReference = g->GetValue(3, line) == "1";
            p.amount = g->GetValue(5, line);
            p.reference = g->GetValue(6, line);
            p.name = g->GetValue(7, line);
            break;
    }
    return p;
}

wxString Num(long value) { return wxString::Format("%ld", value); }

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgWritePAIN, wxDialog)
    EVT_BUTTON(5100, CDlgWritePAIN::OnOK)
    EVT_BUTTON(ID_RIMUOVI, CDlgWritePAIN::OnRimuovi)
    EVT_BUTTON(ID_SALVA, CDlgWritePAIN::OnSalva)
    EVT_COMBOBOX(ID_CONTO, CDlgWritePAIN::OnChoiceCnt)
    EVT_CHOICE(ID_VERSION, CDlgWritePAIN::OnChoiceVersion)
    EVT_OVGRID_UPDATE(ID_GRID_PVR, CDlgWritePAIN::OnGridUpdate1)
    EVT_OVGRID_UPDATE(ID_GRID_IBAN, CDlgWritePAIN::OnGridUpdate2)
    EVT_OVGRID_UPDATE(ID_GRID_QR, CDlgWritePAIN::OnGridUpdate3)
wxEND_EVENT_TABLE()
// clang-format on

CDlgWritePAIN::CDlgWritePAIN(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Crea file pagamenti OPAE (XML)") {
    wxConfigBase* config = wxConfigBase::Get();
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddHeading(this, top, L"Informazioni di elaborazione");

    const wxDateTime today = wxDateTime::Today();
    // Processing defaults to tomorrow and the due limit to today. ShowModal later makes tomorrow
    // the earliest processing date that can be picked.
    m_processing = FitDateField(new wxDatePickerCtrl(this, ID_PROCESSING, today + wxDateSpan::Day(),
                                                     wxDefaultPosition, wxDefaultSize));
    m_dueLimit = FitDateField(
        new wxDatePickerCtrl(this, ID_DUE_LIMIT, today, wxDefaultPosition, wxDefaultSize));
    long order = config->ReadLong(kPainOrderSetting, 1);
    // A stored order number outside the spin range 1..99 falls back to 1, so the spin control
    // never starts out of range.
    if (order < 1 || order > 99) order = 1;
    m_order = KeepTypedSpin(new wxSpinCtrl(this, ID_ORDER, wxEmptyString, wxDefaultPosition,
                                           wxDefaultSize, wxSP_ARROW_KEYS, 1, 99,
                                           static_cast<int>(order)));
    auto* fields = new wxFlexGridSizer(2, 4, 4);
    auto label = [&](const wchar_t* text) {
        fields->Add(new wxStaticText(this, wxID_ANY, text), 0,
                    wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };
    label(L"Data di elaborazione file pagamenti OPAE (xml)");
    fields->Add(m_processing);
    label(L"Data di scadenza dei documenti che devono essere elaborarati");
    fields->Add(m_dueLimit);
    label(L"Numero d'ordine");
    fields->Add(m_order);
    // The 2019 version is what banks take; the 2009 one stays for a bank that still takes it.
    const wxString versions[] = {L"pain.001.001.09.ch.03 (2019)", L"pain.001.001.03.ch.02 (2009)"};
    m_version = new wxChoice(this, ID_VERSION, wxDefaultPosition, wxDefaultSize, 2, versions);
    // The choice index maps to the version in Version(): index 1 is V03, and anything else is V09.
    m_version->SetSelection(ReadPainVersion(config) == PainVersion::V03 ? 1 : 0);
    label(L"Versione del file");
    fields->Add(m_version);
    auto* fieldRow = new wxBoxSizer(wxHORIZONTAL);
    fieldRow->AddStretchSpacer();
    fieldRow->Add(fields);
    fieldRow->AddStretchSpacer();
    top->Add(fieldRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);

    m_book = new wxNotebook(this, ID_BOOK);
    const wxBitmap valute(xpm_valpvr), flags(xpm_flcl), tipi(xpm_tppg);
    for (int g = 0; g < 3; ++g) {
        // The page ids 1..3 are what OnRimuovi reads to find the grid of the current page.
        auto* page = new wxPanel(m_book, g + 1);
        auto* grid =
            new OVGrid(page, ID_GRID_PVR + g, wxBORDER_SIMPLE, wxDefaultPosition, wxSize(920, 300));
        const GridDef& def = kGrids[g];
        for (size_t c = 0; c < def.count; ++c) {
            const Column& col = def.columns[c];
            const short width =
                static_cast<short>(config->ReadLong(WidthKey(g, static_cast<int>(c)), col.width));
            grid->InsertColumn(-1, col.header, col.style, width);
            const short n = static_cast<short>(c);
            if (col.strip == Valuta) grid->SetImageList(n, 16, 16, valute);
            if (col.strip == Nazione) grid->SetImageList(n, 18, 12, flags);
            if (col.strip == TipoRif) grid->SetImageList(n, 16, 16, tipi);
        }
        grid->SetLineSel(true);
        m_grids[g] = grid;
        auto* pageSizer = new wxBoxSizer(wxVERTICAL);
        pageSizer->Add(grid, 1, wxEXPAND | wxALL, 10);
        page->SetSizer(pageSizer);
        // Titles start at a count of 0, and Riepilogo rewrites them with the real line counts.
        m_book->AddPage(page, wxString::Format(def.title, 0));
    }
    m_grids[0]->SetColorColumn(3, wxColour(128, 128, 192));
    m_grids[0]->SetColorColumn(4, wxColour(128, 0, 128));
    m_grids[0]->LimitText(5, 35);
    top->Add(m_book, 1, wxEXPAND | wxTOP | wxBOTTOM, 4);

    AddHeading(this, top, L"Riepilogo e conto di addebito");
    m_summary = new CTextLabel(this, ID_SUMMARY, wxDefaultPosition, wxSize(200, -1));
    m_conti = new wxBitmapComboBox(this, ID_CONTO, wxEmptyString, wxDefaultPosition,
                                   wxSize(200, -1), 0, nullptr, wxCB_READONLY);
    auto* summaryRow = new wxBoxSizer(wxHORIZONTAL);
    summaryRow->Add(m_summary, 1, wxALIGN_CENTER_VERTICAL);
    summaryRow->AddSpacer(10);
    summaryRow->Add(new wxStaticText(this, wxID_ANY, L"Tipo di conto"), 0, wxALIGN_CENTER_VERTICAL);
    summaryRow->AddSpacer(4);
    summaryRow->Add(m_conti, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(summaryRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, 5100, L"Elabora"));
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, ID_RIMUOVI, L"Rimuovi"));
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, ID_SALVA, L"Salva"));
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Esci"));
    buttons->AddStretchSpacer();
    top->Add(buttons, 0, wxEXPAND | wxTOP, 6);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);
}

// Stores each grid's column widths under the same keys the constructor reads, so the widths come
// back the next time the dialog opens.
CDlgWritePAIN::~CDlgWritePAIN() {
    wxConfigBase* config = wxConfigBase::Get();
    for (int g = 0; g < 3; ++g)
        for (short c = 0; c < m_grids[g]->GetColumn(); ++c)
            config->Write(WidthKey(g, c), static_cast<long>(m_grids[g]->GetColumnSize(c)));
}

int CDlgWritePAIN::ShowModal() {
    // An invalid upper bound leaves the range open, so only dates before tomorrow are refused.
    m_processing->SetRange(wxDateTime::Today() + wxDateSpan::Day(), wxInvalidDateTime);
    static_cast<wxButton*>(FindWindow(5100))->SetDefault();

    // The account chosen before wins over the configured default; m_nConto is set only when an
    // item in the list has that value.
    const long preselect =
        m_nConto != 0 ? m_nConto : wxConfigBase::Get()->ReadLong(L"/Settings/DF_CNT", 0);
    m_conti->Clear();
    std::vector<PainAccountItem> accounts;
    if (!ListPainAccounts(m_pSQL, &accounts)) KobError(KobDbErrorText(), this);
    const wxBitmap strip = ContiIconStrip();
    for (const PainAccountItem& a : accounts) {
        // An icon index outside the strip uses the first icon. The account's rif is kept as client
        // data, and OnChoiceCnt reads it back.
        const long nbmp = a.nbmp >= 0 && a.nbmp < kContiIconCount ? a.nbmp : 0;
        const int item = m_conti->Append(
            a.conto,
            strip.GetSubBitmap(wxRect(nbmp * kContiIconSize, 0, kContiIconSize, kContiIconSize)),
            reinterpret_cast<void*>(static_cast<wxIntPtr>(a.rif)));
        if (a.rif == preselect) {
            m_conti->SetSelection(item);
            m_nConto = a.rif;
        }
    }
    SetFocus();
    return wxDialog::ShowModal();
}

// Appends lines without clearing the grid; OnOK clears the grids and the maps before it calls
// this. For PVR lines, m_pvrReferences keeps the reference (or the reason it cannot be paid) as it
// was, before any version text replaces it, so that OnChoiceVersion can rebuild the cell.
void CDlgWritePAIN::Fill(PainKind kind, const std::vector<PainCandidate>& list) {
    OVGrid* g = Grid(kind);
    for (const PainCandidate& c : list) {
        const PainPayment& p = c.payment;
        const int line = g->InsertLine(-1);
        switch (kind) {
            case PainKind::Pvr:
                g->SetValue(0, line, p.account);
                // A slip that cannot be paid shows why in place of its reference, marked.
                m_pvrReferences[{p.typeRif, p.nkob}] = c.reason.empty() ? p.reference : c.reason;
                g->SetValue(1, line,
                            PvrReferenceCell(m_pvrReferences[{p.typeRif, p.nkob}], Version()));
                g->SetValue(2, line, Num(p.currency));
                g->SetValue(3, line, c.dueDate);
                g->SetValue(4, line, p.amount);
                g->SetValue(5, line, p.info);
                break;
            case PainKind::Iban:
                g->SetValue(0, line, p.bic);
                // An account that cannot be read shows why, marked.
                g->SetValue(1, line, c.reason.empty() ? p.account : c.reason);
                g->SetValue(2, line, Num(p.country));
                g->SetValue(3, line, Num(p.currency));
                g->SetValue(4, line, c.dueDate);
                g->SetValue(5, line, p.amount);
                g->SetValue(6, line, p.info);
                g->SetValue(7, line, p.name);
                break;
            case PainKind::Qr:
                g->SetValue(0, line, p.account);
                g->SetValue(1, line, Num(p.country));
                g->SetValue(2, line, Num(p.currency));
                g->SetValue(3, line, p.creditorReference ? "1" : "0");
                g->SetValue(4, line, c.dueDate);
                g->SetValue(5, line, p.amount);
                // A bill that cannot be paid shows why, and its line stays marked.
                g->SetValue(6, line, c.reason.empty() ? p.reference : c.reason);
                g->SetValue(7, line, p.name);
                break;
        }
        g->SetLineParam(line, p.typeRif);
        g->SetLineExtra(line, p.nkob);
        // Keeps the listed flag under the line's key, because no column holds it; Payments puts it
        // back.
        m_listed[{p.typeRif, p.nkob}] = p.listed;
    }
}

int CDlgWritePAIN::LineCount() const {
    return m_grids[0]->GetLine() + m_grids[1]->GetLine() + m_grids[2]->GetLine();
}

// Each run replaces everything: the grids, both maps and m_outdated are cleared before the new
// selection fills them. Clearing m_outdated lets "Salva" write again after a write found the data
// outdated.
void CDlgWritePAIN::OnOK(wxCommandEvent&) {
    if (!DateFieldTaken(m_dueLimit,
                        L"Data di scadenza dei documenti che devono essere elaborarati"))
        return;
    PainSelection selection;
    {
        wxBusyCursor busy;
        wxSafeYield(this);
        for (OVGrid* g : m_grids) {
            // Painting stays locked while the three grids are refilled and is unlocked only after
            // the last Fill.
            g->LockPaint();
            g->ClearLines();
        }
        m_pvrReferences.clear();
        m_listed.clear();
        m_outdated.clear();
        selection = SelectPainPayments(m_pSQL, m_dueLimit->GetValue());
        Fill(PainKind::Pvr, selection.pvr);
        Fill(PainKind::Iban, selection.iban);
        Fill(PainKind::Qr, selection.qr);
        for (OVGrid* g : m_grids) g->UnlockPaint();
        // Riepilogo also runs Check, so the new lines are marked before the user sees them.
        Riepilogo();
    }
    SetFocus();
    // The database message comes only after the grids show what was read.
    if (selection.failed > 0) KobError(KobDbErrorText(), this);
}

std::vector<PainPayment> CDlgWritePAIN::Payments() const {
    std::vector<PainPayment> out;
    // The grid index is cast to PainKind, which relies on the PVR, IBAN, QR order of kGrids.
    for (int g = 0; g < 3; ++g)
        for (int line = 0; line < m_grids[g]->GetLine(); ++line) {
            PainPayment p = PaymentOfLine(static_cast<PainKind>(g), m_grids[g], line);
            const auto listed = m_listed.find({p.typeRif, p.nkob});
            if (listed != m_listed.end()) p.listed = listed->second;
            out.push_back(p);
        }
    return out;
}

void CDlgWritePAIN::Check() {
    // Every line's background is reset to the window colour first, so a cell fixed since the last
    // check loses its mark. m_bValid turns false on the first faulty line, and OnSalva refuses to
    // write while it is false.
    m_bValid = true;
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    for (int g = 0; g < 3; ++g) {
        OVGrid* grid = m_grids[g];
        const PainKind kind = static_cast<PainKind>(g);
        for (int line = 0; line < grid->GetLine(); ++line) {
            grid->SetBgColorLine(line, window);
            const unsigned faults = PainCheckPayment(PaymentOfLine(kind, grid, line), Version());
            if (faults == PainFaultNone) continue;
            m_bValid = false;
            // Walks the set bits from the lowest up; the bit != 0 test ends the loop if the shift
            // runs past the top bit. For example, faults 0b101 tests bits 1 and 4 and skips 2.
            for (unsigned bit = 1; bit != 0 && bit <= faults; bit <<= 1) {
                if (!(faults & bit)) continue;
                const short column = FaultColumn(kind, bit);
                if (column >= 0) grid->SetBgColor(column, line, kInvalid);
            }
        }
    }
}

// Totals are summed in cents to avoid adding fractions: amounts 10.5 and 2.25 in francs give 1050
// + 225 = 1275 cents, shown as 12.75. A currency cell of "1" counts as euro, and every other code
// counts as francs. An amount cell that does not parse as a number is left out of the totals.
void CDlgWritePAIN::Riepilogo() {
    long long chf = 0, eur = 0;
    for (int g = 0; g < 3; ++g) {
        const OVGrid* grid = m_grids[g];
        for (int line = 0; line < grid->GetLine(); ++line) {
            double amount = 0;
            if (!grid->GetValue(kGrids[g].amount, line).ToCDouble(&amount)) continue;
            const long long cents = money::Cents(amount);
            if (grid->GetValue(kGrids[g].currency, line) == "1") {
                eur += cents;
            } else {
                chf += cents;
            }
        }
        // Each page title shows its grid's line count, for example "Pagamenti IBAN [3]".
        m_book->SetPageText(g, wxString::Format(kGrids[g].title, grid->GetLine()));
    }
    m_dTotCHF = chf / 100.0;
    m_dTotEUR = eur / 100.0;
    wxString text;
    // The summary stays empty when there are no lines, and a currency total appears only when it
    // is above zero.
    if (LineCount() >= 1) {
        text = wxString::Format(L"Numero pagamenti [%d]", LineCount());
        if (chf > 0) text += wxString::Format(L" importo in Franchi [%.2lf]", m_dTotCHF);
        if (eur > 0) text += wxString::Format(L" importo in Euro [%.2lf]", m_dTotEUR);
    }
    m_summary->SetLabel(text);
    Check();
}

void CDlgWritePAIN::OnRimuovi(wxCommandEvent&) {
    wxWindow* page = m_book->GetCurrentPage();
    // With no current page the id is taken as 3. Any id other than 1 or 2 selects the QR grid.
    const int id = page ? page->GetId() : 3;
    OVGrid* grid = id == 1 ? m_grids[0] : id == 2 ? m_grids[1] : m_grids[2];
    const int line = grid->GetSelectLine();
    // A selection index that is negative or beyond the last line counts as no selection.
    if (line < 0 || line >= grid->GetLine()) {
        KobError(kMsgNoSelection, this);
        return;
    }
    if (!KobAsk(kAskRemove, this)) return;
    grid->DeleteLine(line);
    Riepilogo();
}

void CDlgWritePAIN::OnChoiceCnt(wxCommandEvent&) {
    const int item = m_conti->GetSelection();
    // Nothing chosen leaves m_nConto as it was.
    if (item == wxNOT_FOUND) return;
    m_nConto = static_cast<long>(reinterpret_cast<wxIntPtr>(m_conti->GetClientData(item)));
}

PainVersion CDlgWritePAIN::Version() const {
    return m_version->GetSelection() == 1 ? PainVersion::V03 : PainVersion::V09;
}

// The reason comes from a payment that has only its kind set, so it depends on the version alone.
// When there is a reason, it replaces the stored text in the cell; otherwise the stored text is
// shown.
wxString CDlgWritePAIN::PvrReferenceCell(const wxString& reference, PainVersion version) {
    PainPayment p;
    p.kind = PainKind::Pvr;
    const wxString reason = PainNotPayableReason(p, version);
    return reason.empty() ? reference : reason;
}

// The chosen version is saved at once, so ReadPainVersion gives it the next time the dialog opens.
void CDlgWritePAIN::OnChoiceVersion(wxCommandEvent&) {
    const PainVersion version = Version();
    WritePainVersion(wxConfigBase::Get(), version);
    // The orange-slip lines show their reference or why the chosen version cannot carry them.
    OVGrid* pvr = Grid(PainKind::Pvr);
    for (int line = 0; line < pvr->GetLine(); ++line) {
        // Cells are rebuilt from the stored text and not from the cell itself, so switching back
        // to a version shows the reference again in place of the reason.
        const auto found = m_pvrReferences.find({pvr->GetLineParam(line), pvr->GetLineExtra(line)});
        if (found != m_pvrReferences.end())
            pvr->SetValue(1, line, PvrReferenceCell(found->second, version));
    }
    pvr->Refresh();
    // PainCheckPayment takes the version, so the marks may change along with it.
    Check();
}

// A change to the amount column re-totals, and Riepilogo then also checks. A change to the info
// column only re-checks.
void CDlgWritePAIN::OnGridUpdate1(OVGridEvent& event) {
    if (event.column == 4) {
        Riepilogo();
    } else if (event.column == 5) {
        Check();
    }
}

// For IBAN lines the amount is column 5, and the info and beneficiary columns (6 and 7) only
// re-check.
void CDlgWritePAIN::OnGridUpdate2(OVGridEvent& event) {
    if (event.column == 5) {
        Riepilogo();
    } else if (event.column == 6 || event.column == 7) {
        Check();
    }
}

// On the QR grid only an amount change is followed; edits to other columns are not re-checked
// until the next Riepilogo.
void CDlgWritePAIN::OnGridUpdate3(OVGridEvent& event) {
    if (event.column == 5) Riepilogo();
}

void CDlgWritePAIN::OnSalva(wxCommandEvent&) {
    // The checks run in a fixed order: valid cells, a chosen account, at least one line, no
    // outdated result, then the processing date and the order number. The first check that fails
    // stops the save with its own message.
    if (!m_bValid) {
        KobError(kMsgInvalid, this);
        return;
    }
    if (m_nConto == 0) {
        m_conti->SetFocus();
        ShowFieldWarning(m_conti, L"Tipo di conto",
                         L"Si deve imperativamente selezionare un tipo di conto corretto");
        return;
    }
    if (LineCount() == 0) {
        KobError(kMsgNoLines, this);
        return;
    }
    // m_outdated is set below when a write finds the data outdated, and only a new "Elabora"
    // clears it. Until then every save is refused with the same message.
    if (!m_outdated.empty()) {
        KobError(m_outdated, this);
        return;
    }
    if (!DateFieldTaken(m_processing, L"Data di elaborazione file pagamenti OPAE (xml)")) return;
    if (!SpinFieldTaken(m_order, L"Numero d'ordine")) return;

    wxConfigBase* config = wxConfigBase::Get();
    wxFileDialog chooser(this, L"Salva file", wxEmptyString, wxEmptyString, L"*.xml",
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    chooser.SetDirectory(config->Read(L"/PVRWriteXML/DefDir", wxEmptyString));
    if (chooser.ShowModal() != wxID_OK) return;
    const wxString chosen = chooser.GetPath();
    // The folder of the file itself: a path typed into the chooser may name another folder
    // than the one it shows.
    config->Write(L"/PVRWriteXML/DefDir", wxFileName(chosen).GetPath());

    // The dialog asked about the chosen name only: a longer name that exists is asked about here.
    const wxString path = PainFilePath(chosen);
    // A second prompt is needed only when PainFilePath changed the chosen name and a file with the
    // changed name already exists. Declining it writes nothing.
    if (path != chosen && wxFileName::FileExists(path) &&
        !KobAsk(wxString::Format(L"Il file %s esiste già!\nVolete sostituirlo?", path), this))
        return;

    PainOrder order;
    order.account = m_nConto;
    order.execution = m_processing->GetValue();
    order.orderNumber = m_order->GetValue();
    order.version = Version();
    order.payments = Payments();
    PainWriteResult result;
    {
        wxBusyCursor busy;
        wxSafeYield(this);
        result = WritePain001(m_pSQL, order, path, config);
    }
    if (result.status == PainWriteResult::Written) {
        // After a successful write the spin control shows the order number that WritePain001 gives
        // for the next file.
        m_order->SetValue(result.nextOrderNumber);
        KobInfo(result.message, this);
    } else {
        if (result.status == PainWriteResult::Outdated) m_outdated = result.message;
        KobError(result.message, this);
    }
}
