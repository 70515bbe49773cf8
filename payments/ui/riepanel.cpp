/*
 * Shows the period summary in three notebook tabs (global, creditors, debtors) and computes it off
 * the GUI thread. Aggiorna checks the two dates, locks and empties the grids, and starts a
 * RieWorker with the period, the currency and the configured own VAT number; a progress dialog
 * pulsed by an 80 ms timer lets the user cancel. The worker's finish callback queues an ID_THREAD
 * menu event. Its handler joins the worker, fills the grids or records why the lists are refused,
 * and unlocks painting. m_pWorker and m_pProgress together mark a computation in progress, and
 * StopComputing tears both down in a fixed order. Column widths are read from the configuration
 * and written back per tab and column.
 */
#include "riepanel.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

#include "datefield.h"
#include "dlgparts.h"
#include "doclist.h"
#include "listtext.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "riepilogo.h"
#include "sqlvox.h"
#include "txtexport.h"

namespace {

// ID_FRANCHI to ID_DOLLARI must stay consecutive, because the constructor creates the radio of
// currency i as ID_FRANCHI + i.
enum {
    ID_DAL = 5999,
    ID_AL = 6000,
    ID_FRANCHI = 6001,
    ID_EURO = 6002,
    ID_DOLLARI = 6003,
    ID_AGGIORNA = 6004,
    ID_NOTEBOOK = 6005,
    ID_GRID = 6006,
    ID_THREAD = 6007,
    ID_TIMER = 6008,
};

// One grid column: its caption, the grid's style flags, its default width, and a column colour
// that is applied only when valid.
struct ColumnDef {
    const wchar_t* name;
    long style;
    short width;
    wxColour colour;
};

// Why the lists of a computation the user cancelled are neither printed nor saved.
const wchar_t kSummaryCancelled[] =
    L"L'elaborazione del riepilogo \u00e9 stata annullata: premere \"Aggiorna\" per elaborarlo "
    L"di nuovo.";
// Why the empty lists of a page whose summary was never computed are neither printed nor saved.
const wchar_t kSummaryNotComputed[] =
    L"Il riepilogo non \u00e9 ancora stato elaborato: premere \"Aggiorna\" per elaborarlo.";

// One configuration key pattern per tab, indexed by tab number less one. %d takes the column
// index, both when widths are read and when they are saved.
const wchar_t* const kKeys[3] = {L"/RiePanel/GloColumn_%d", L"/RiePanel/CreColumn_%d",
                                 L"/RiePanel/DebColumn_%d"};

// Appends lines whose texts are already what the columns show; title lines (LineParam -1) get
// their text in colour.
void Fill(OVGrid* grid, std::vector<OVGridLine> lines, const wxColour& title) {
    // Counted before the vector is moved into the grid.
    const size_t count = lines.size();
    const int first = grid->AppendLines(std::move(lines), true);
    // A negative first line leaves nothing to colour.
    if (first < 0) return;
    for (size_t i = 0; i < count; ++i) {
        const int line = first + static_cast<int>(i);
        // Only column 0 gets the title colour, because title lines carry text in that column
        // alone.
        if (grid->GetLineParam(line) == -1) grid->SetColor(0, line, title);
    }
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(RiePanel, wxScrolled<wxPanel>)
    EVT_MENU(ID_THREAD, RiePanel::OnThreadEvent)
    EVT_BUTTON(ID_AGGIORNA, RiePanel::OnAggiorna)
    EVT_TIMER(ID_TIMER, RiePanel::OnTimer)
    EVT_RADIOBUTTON(ID_DOLLARI, RiePanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_EURO, RiePanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_FRANCHI, RiePanel::OnRadioButton)
wxEND_EVENT_TABLE()
// clang-format on

RiePanel::RiePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style), m_Timer(this, ID_TIMER) {
    wxConfigBase* config = wxConfigBase::Get();
    // The configured currency preselects its radio.
    VALUTA = config->ReadLong("/Settings/DF_VCT", 0);
    // Handed to each RieWorker. When invoked, it calls RieConnectLike on m_pSQL.
    m_connector = [] { return RieConnectLike(m_pSQL); };
    // Empty lists before the first computation are no summary of any period.
    SetListRefused(kSummaryNotComputed);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int mid = wxALIGN_CENTER_VERTICAL;
    row->Add(new wxStaticText(this, wxID_ANY, L"Periodo dal"), 0, mid);
    row->AddSpacer(4);
    // The period starts on 1 January of the current year and ends today.
    row->Add(FitDateField(new wxDatePickerCtrl(
                 this, ID_DAL, wxDateTime(1, wxDateTime::Jan, wxDateTime::Today().GetYear()),
                 wxDefaultPosition, wxDefaultSize, wxDP_DEFAULT, wxDefaultValidator, "datectrl")),
             0, mid);
    row->AddSpacer(4);
    row->Add(new wxStaticText(this, wxID_ANY, L"al"), 0, mid);
    row->AddSpacer(4);
    row->Add(FitDateField(new wxDatePickerCtrl(this, ID_AL, wxDateTime::Today(), wxDefaultPosition,
                                               wxDefaultSize, wxDP_DEFAULT, wxDefaultValidator,
                                               "datectrl")),
             0, mid);
    row->AddSpacer(10);
    row->Add(new wxStaticText(this, wxID_ANY, L"Valuta"), 0, mid);
    row->AddSpacer(4);
    const wchar_t* radios[3] = {L"Franchi (Fr)", L"Euro (€)", L"Dollari ($)"};
    for (int i = 0; i < 3; ++i) {
        // Only the first radio starts the group, so the three exclude one another.
        auto* radio = new wxRadioButton(this, ID_FRANCHI + i, radios[i], wxDefaultPosition,
                                        wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        radio->SetValue(VALUTA == i);
        row->Add(radio, 0, mid);
        row->AddSpacer(i < 2 ? 4 : 10);
    }
    row->Add(new wxButton(this, ID_AGGIORNA, L"Aggiorna"), 0, wxEXPAND);

    auto* book = new wxNotebook(this, ID_NOTEBOOK);
    const wchar_t* pages[3] = {L"Lista Globale", L"Lista Creditori", L"Lista Debitori"};
    const std::vector<ColumnDef> glo = {{L"*", 0x1002, 40, wxNullColour},
                                        {L"Descrizione documento", 0x61, 340, wxNullColour},
                                        {L"Dare", 0x54, 120, wxColour(255, 0, 0)},
                                        {L"Avere", 0x54, 120, wxColour(0, 192, 0)}};
    // Tab pages get ids 1 to 3. CurrentList returns that id as the list number, and Grid maps it
    // back to page index list - 1.
    for (int p = 0; p < 3; ++p) {
        auto* panel = new wxPanel(book, p + 1, wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL | wxNO_BORDER);
        auto* grid = new OVGrid(panel, ID_GRID, wxBORDER_SIMPLE);
        // Never smaller than its scroll bars: a tab laid out before the book gave it its size
        // would otherwise hand the bars less room than they need.
        grid->SetInitialSize(wxSize(200, 100));
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(grid, 1, wxALL | wxEXPAND, 14);
        panel->SetSizer(box);
        book->AddPage(panel, pages[p]);
        std::vector<ColumnDef> cols = glo;
        // The creditors and debtors tabs share one column set; only the name caption and the
        // amount's colour tell them apart.
        if (p > 0)
            cols = {{L"Data", 0x62, 70, wxColour(0, 0, 128)},
                    {L"N° Documento", 0x62, 100, wxColour(128, 0, 128)},
                    {L"N° IVA", 0x62, 120, wxNullColour},
                    {p == 1 ? L"Nome Creditore" : L"Nome Debitore", 0x61, 280, wxColour(0, 0, 128)},
                    {L"Importo", 0x54, 100, p == 1 ? wxColour(255, 0, 0) : wxColour(0, 192, 0)}};
        for (short c = 0; c < static_cast<short>(cols.size()); ++c) {
            // A width saved under the tab's key overrides the default.
            const long width = config->ReadLong(wxString::Format(kKeys[p], int(c)), cols[c].width);
            grid->InsertColumn(-1, cols[c].name, cols[c].style, static_cast<short>(width));
            if (cols[c].colour.IsOk()) grid->SetColorColumn(c, cols[c].colour);
        }
    }

    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(row, 0, wxEXPAND);
    inner->AddSpacer(10);
    inner->Add(book, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(inner, 1, wxALL | wxEXPAND, 14);
    SetSizer(top);
    // The panel's minimum size follows the sizer, and the scrolled area covers it in 5-pixel
    // steps.
    top->SetSizeHints(this);
    FitInside();
    SetScrollRate(5, 5);
}

RiePanel::~RiePanel() {
    // Another shutdown path than the window's own commands may come while the worker runs: it is
    // stopped through the server and waited for before the grids go.
    StopComputing();
    // Widths are saved after the worker is gone, for every column of each tab whose grid is found.
    wxConfigBase* config = wxConfigBase::Get();
    for (int p = 0; p < 3; ++p) {
        OVGrid* grid = Grid(p + 1);
        if (!grid) continue;
        for (short c = 0; c < grid->GetColumn(); ++c)
            config->Write(wxString::Format(kKeys[p], int(c)), long(grid->GetColumnSize(c)));
    }
}

OVGrid* RiePanel::Grid(int list) const {
    auto* book = static_cast<wxNotebook*>(FindWindow(ID_NOTEBOOK));
    // Null for a list outside 1 to 3 or when the notebook is missing.
    if (!book || list < 1 || list > 3) return nullptr;
    wxWindow* page = book->GetPage(static_cast<size_t>(list - 1));
    return page ? static_cast<OVGrid*>(page->FindWindow(ID_GRID)) : nullptr;
}

int RiePanel::CurrentList() const {
    auto* book = static_cast<wxNotebook*>(FindWindow(ID_NOTEBOOK));
    wxWindow* page = book ? book->GetCurrentPage() : nullptr;
    // Falls back to list 1, the global list, when there is no current page.
    return page ? page->GetId() : 1;
}

void RiePanel::StopComputing() {
    // With neither a worker nor a dialog there is nothing to stop, so a second call, or one from
    // the destructor after a finished run, does nothing.
    if (!m_pWorker && !m_pProgress) return;
    // Stopped first so no further ticks arrive for a computation that is being torn down.
    m_Timer.Stop();
    m_pWorker.reset();  // cancels through the server and joins
    if (m_pProgress) {
        m_pProgress->Destroy();
        m_pProgress = nullptr;
    }
    // Cleared so the next computation starts uncancelled. The grids locked by OnAggiorna get their
    // painting back.
    m_bCancel = false;
    UnlockGrids();
    // The lists were emptied when the computation started: they are no summary.
    SetListRefused(kSummaryNotComputed);
}

void RiePanel::DatabaseChanged() {
    StopComputing();
    // The previous database's lists are dropped along with any computation.
    ClearGrids();
    // Nothing computed yet in the database connected now.
    SetListRefused(kSummaryNotComputed);
}

void RiePanel::ClearGrids() {
    for (int p = 1; p <= 3; ++p) Grid(p)->ClearLines();
}

void RiePanel::UnlockGrids() {
    for (int p = 1; p <= 3; ++p) Grid(p)->UnlockPaint();
}

void RiePanel::OnAggiorna(wxCommandEvent&) {
    // A live progress dialog means a computation is running, so a second press does nothing.
    if (m_pProgress) return;
    auto* from = static_cast<wxDatePickerCtrl*>(FindWindow(ID_DAL));
    auto* to = static_cast<wxDatePickerCtrl*>(FindWindow(ID_AL));
    // A refused date ends the handler here, before any grid is locked or cleared.
    if (!DateFieldTaken(from, L"Periodo dal") || !DateFieldTaken(to, L"Periodo al")) return;
    for (int p = 1; p <= 3; ++p) Grid(p)->LockPaint();

    RieInput input;
    input.from = from->GetValue();
    input.to = to->GetValue();
    input.valuta = VALUTA;
    // The own VAT number from the configuration, empty when unset.
    input.ownNiva = wxConfigBase::Get()->Read("/Settings/GN_IVA", wxString());

    m_bCancel = false;
    // The period being computed becomes m_period only when the summary comes back whole, so a
    // cancelled or failed run leaves the last good period in place.
    m_computing = {input.from, input.to};
    // The callback only queues an ID_THREAD event. wxQueueEvent may be called from another thread,
    // and the handler then runs on the GUI thread.
    m_pWorker = std::make_unique<RieWorker>(m_connector, input, [this] {
        wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, ID_THREAD));
    });
    m_pWorker->beforeCompute = m_beforeCompute;
    // Emptied before the run, so a failed or cancelled run leaves empty lists, which the refusal
    // texts account for.
    ClearGrids();
    m_pProgress = new wxProgressDialog(L"Brenvik", L"Elaborazione in corso!", 100, this,
                                       wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_SMOOTH);
    m_Timer.Start(80);
    // A worker that will not start is torn down like a cancelled one. That also unlocks the grids
    // and marks the lists as not computed.
    if (!m_pWorker->Start()) {
        StopComputing();
        KobError(L"Impossibile avviare l'elaborazione!", this);
    }
}

void RiePanel::OnTimer(wxTimerEvent&) {
    // Once a cancel has been sent, later ticks neither pulse nor cancel again.
    if (!m_pProgress || !m_pWorker || m_bCancel) return;
    // Pulse returns false once the user presses the dialog's abort button. m_bCancel then makes
    // OnThreadEvent treat the run as cancelled, whatever the worker reports.
    if (!m_pProgress->Pulse(wxEmptyString)) {
        m_bCancel = true;
        m_pWorker->Cancel();
    }
}

void RiePanel::OnThreadEvent(wxCommandEvent&) {
    // An event that arrives after StopComputing has reset the worker finds no worker and is
    // ignored.
    if (!m_pProgress || !m_pWorker) return;
    // Joined before its result is read.
    m_pWorker->Join();
    m_Timer.Stop();
    m_pProgress->Destroy();
    m_pProgress = nullptr;
    const RieResult& result = m_pWorker->Result();
    // A user cancel counts even if the worker finished its work, and a cancel takes precedence
    // over a failure.
    const bool cancelled = m_bCancel || result.cancelled;
    // A summary that could not be read whole shows no figure: its lists stay empty (they were
    // emptied before the worker started) and are neither printed nor saved.
    const bool failed = !cancelled && (result.failed || m_pWorker->ConnectFailed());
    if (!cancelled && !failed) {
        // Filled before the worker is reset, because FillGrids reads the result through m_pWorker.
        FillGrids();
        m_period = m_computing;
    }
    // A computation cancelled made no summary either: its empty lists are not the period's.
    if (cancelled)
        SetListRefused(kSummaryCancelled);
    else
        SetListRead(!failed, failed ? result.error : wxString());
    // result refers into the worker and is not used after this point.
    m_pWorker.reset();
    m_bCancel = false;
    UnlockGrids();
    if (cancelled)
        KobError(L"Operazione annullata!", this);
    else if (failed)
        KobError(KobDbErrorText(ListError()));
    // Gives focus back to the panel once the dialog is gone.
    SetFocus();
}

void RiePanel::FillGrids() {
    const RieResult& r = m_pWorker->Result();
    // The texts go in as they are shown: a total beyond the bound reads "Troppo grande", which a
    // decimal column would otherwise store as an empty cell.
    const wxColour title(0, 0, 255);
    std::vector<OVGridLine> glo;
    glo.reserve(r.glo.size());
    for (const RieGloLine& l : r.glo) {
        // A title line (negative param) carries only its text. Other lines get the marker "1" in
        // the first column, then the description and the two totals as text.
        if (l.param < 0)
            glo.push_back({{l.text}, l.param});
        else
            glo.push_back(
                {{L"1", l.text, TextOfTotalOrEmpty(l.dare), TextOfTotalOrEmpty(l.avere)}, l.param});
    }
    Fill(Grid(1), std::move(glo), title);
    for (int p = 2; p <= 3; ++p) {
        // List 2 takes the creditor lines and list 3 the debtor lines.
        const std::vector<RieDocLine>& from = p == 2 ? r.cre : r.deb;
        std::vector<OVGridLine> lines;
        lines.reserve(from.size());
        for (const RieDocLine& l : from) {
            // Title lines get param -1, the value Fill and WriteTXTTo check for.
            if (l.title)
                lines.push_back({{l.data}, -1});
            else
                lines.push_back(
                    {{l.data, l.numero, l.niva, l.cliente, TextOfTotalOrEmpty(l.importo)}, 0});
        }
        Fill(Grid(p), std::move(lines), title);
    }
}

void RiePanel::OnRadioButton(wxCommandEvent&) {
    auto on = [this](int id) { return static_cast<wxRadioButton*>(FindWindow(id))->GetValue(); };
    // Only records the choice. The lists on screen stay as computed until the next Aggiorna passes
    // VALUTA to the worker.
    VALUTA = on(ID_FRANCHI) ? 0 : on(ID_EURO) ? 1 : 2;
}

void RiePanel::WriteTXT() {
    // Both exports write through WriteTXTTo. WriteTXT leaves the destination to ExportTxt, while
    // WriteTXTFile passes a name already chosen.
    ExportTxt(this, [this](int fd) { return WriteTXTTo(fd); });
}

bool RiePanel::WriteTXTFile(const wxString& chosen) {
    return ExportTxtTo(this, chosen, [this](int fd) { return WriteTXTTo(fd); });
}

TxtWrite RiePanel::WriteTXTTo(int fd) const {
    // Exports only the tab on screen: every line and column as the grid holds it, with title lines
    // flagged.
    const int list = CurrentList();
    const OVGrid* grid = Grid(list);
    std::vector<RieTxtLine> lines;
    for (int i = 0; i < grid->GetLine(); ++i) {
        RieTxtLine line;
        line.title = grid->GetLineParam(i) == -1;
        for (short c = 0; c < grid->GetColumn(); ++c) line.cells.push_back(grid->GetValue(c, i));
        lines.push_back(std::move(line));
    }
    return TxtWriteResult(WriteListTxt(fd, RieTxt(list, lines)));
}
