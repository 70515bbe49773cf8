#include "dlgreadcamt.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/hashmap.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <unordered_set>

#include "dlgparts.h"
#include "listtext.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "textlabel.h"
#include "workprogress.h"
#include "xpm_trpvr.xpm"
#include "xpm_valpvr.xpm"

namespace {

enum { ID_PATH = 6000, ID_SELECT = 6001, ID_GRID = 6002, ID_SUMMARY = 6003 };

enum {
    COL_DOCUMENT = 0,
    COL_ACCOUNT,
    COL_TYPE,
    COL_CURRENCY,
    COL_OPEN,
    COL_AMOUNT,
    COL_DATE,
    COL_PAID,
    COL_REFERENCE,
};

const wchar_t* const kMsgNoLines = L"Nessuna registrazione da elaborare!";
const wchar_t* const kMsgFailed = L"Le transazioni seguenti non sono state registrate:";
const wchar_t* const kMsgCount = L"Transazioni non registrate: %zu. Restano nell'elenco.";
const wchar_t* const kMsgServer = L"Risposta del database:";
const wchar_t* const kMsgUndone = L"Per queste transazioni non è stato registrato nulla.";
// How many lines and reasons of the server a message names at most.
constexpr size_t kNamedLines = 10;
constexpr size_t kNamedReasons = 3;
const wchar_t* const kMsgBooking = L"Registrazione dei movimenti in corso...";
const wchar_t* const kMsgReading = L"Lettura del file in corso...";

const wxColour kGreen(0, 192, 0);
const wxColour kRed(255, 0, 0);
const wxColour kGrey(128, 128, 128);
const wxColour kFailedBg(255, 222, 222);

struct Column {
    const wchar_t* header;
    long style;
    short width;
};
const Column kColumns[] = {
    {L"N° Documento", 98, 100}, {L"Conto", 98, 200},   {L"Tipo", 4162, 70},
    {L"Valuta", 4162, 60},      {L"Scoperto", 84, 90}, {L"Importo", 84, 90},
    {L"Data", 98, 100},         {L"Pagato", 4098, 60}, {L"ID Transazione", 97, 200},
};

wxString WidthKey(int column) { return wxString::Format("/PVRReadXML/Column_%d", column); }

// A reason the server gave, on one line: its own line breaks and indents become single blanks.
wxString OneLine(const wxString& text) {
    wxString line;
    bool blank = false;
    for (wxUniChar c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !line.empty();
            continue;
        }
        if (blank) line += ' ';
        blank = false;
        line += c;
    }
    return line;
}

// What the user is told of the lines a booking left (failed, or found booked meanwhile): how many,
// the first few of them with their reason, and the server's reasons (each once) for the
// statements that failed, which were undone. However many lines there are, the message stays a
// few lines high; the lines themselves stay in the grid.
wxString NotBookedText(const std::vector<CamtLine>& lines) {
    std::vector<wxString> named, reasons;
    std::unordered_set<wxString, wxStringHash> seen;
    for (const CamtLine& l : lines) {
        if (l.state != CamtState::Failed && l.state != CamtState::BookedBefore) continue;
        named.push_back((l.documentNumber.empty() ? l.bankReference : l.documentNumber) +
                        wxS(" (") + TextOfCents(l.amount) + wxS("): ") + l.note);
        if (l.dbError.empty()) continue;
        const wxString reason = OneLine(l.dbError);
        if (seen.insert(reason).second) reasons.push_back(reason);
    }
    wxString text = kMsgFailed;
    text << wxS("\n") << FirstFewLines(named, kNamedLines);
    text << wxS("\n") << wxString::Format(kMsgCount, named.size());
    if (!reasons.empty()) {
        text << wxS("\n\n") << kMsgServer << wxS("\n") << FirstFewLines(reasons, kNamedReasons);
        text << wxS("\n") << kMsgUndone;
    }
    return text;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgReadCamt, wxDialog)
    EVT_BUTTON(ID_SELECT, CDlgReadCamt::OnReadFile)
    EVT_BUTTON(5100, CDlgReadCamt::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

CDlgReadCamt::CDlgReadCamt(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Registra elaborazioni file Camt54") {
    wxConfigBase* config = wxConfigBase::Get();
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddHeading(this, top, L"File da elaborare");
    m_path = new CTextLabel(this, ID_PATH);
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(m_path, 1, wxALIGN_CENTER_VERTICAL);
    fileRow->AddSpacer(4);
    fileRow->Add(new wxButton(this, ID_SELECT, L"Seleziona..."), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(fileRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);

    m_grid = new OVGrid(this, ID_GRID, wxBORDER_SIMPLE, wxDefaultPosition, wxSize(910, 300));
    for (int c = 0; c < static_cast<int>(sizeof kColumns / sizeof kColumns[0]); ++c) {
        const short width = static_cast<short>(config->ReadLong(WidthKey(c), kColumns[c].width));
        m_grid->InsertColumn(-1, kColumns[c].header, kColumns[c].style, width);
    }
    m_grid->SetColorColumn(COL_OPEN, wxColour(128, 128, 192));
    m_grid->SetColorColumn(COL_AMOUNT, wxColour(128, 0, 128));
    m_grid->SetImageList(COL_TYPE, 16, 16, wxBitmap(xpm_trpvr));
    m_grid->SetImageList(COL_CURRENCY, 16, 16, wxBitmap(xpm_valpvr));
    top->Add(m_grid, 1, wxEXPAND | wxTOP | wxBOTTOM, 4);

    AddHeading(this, top, L"Dettagli elaborazione");
    m_summary = new CTextLabel(this, ID_SUMMARY, wxDefaultPosition, wxSize(200, -1));
    top->Add(m_summary, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, 5100, L"Elabora"));
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Esci"));
    buttons->AddStretchSpacer();
    top->Add(buttons, 0, wxEXPAND | wxTOP, 6);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);
}

CDlgReadCamt::~CDlgReadCamt() {
    wxConfigBase* config = wxConfigBase::Get();
    for (short c = 0; c < m_grid->GetColumn(); ++c)
        config->Write(WidthKey(c), static_cast<long>(m_grid->GetColumnSize(c)));
}

int CDlgReadCamt::ShowModal() { return wxDialog::ShowModal(); }

void CDlgReadCamt::ShowLines() {
    m_grid->LockPaint();
    m_grid->ClearLines();
    for (const CamtLine& l : m_lines) {
        const int line = m_grid->InsertLine(-1);
        m_grid->SetValue(COL_DOCUMENT, line, l.documentNumber);
        m_grid->SetValue(COL_ACCOUNT, line, l.account);
        m_grid->SetValue(COL_TYPE, line, CamtTypeCode(l.kind));
        m_grid->SetValue(COL_CURRENCY, line, CamtCurrencyCode(l.currency));
        if (l.hasOpenAmount) m_grid->SetValue(COL_OPEN, line, TextOfCents(l.openAmount));
        m_grid->SetValue(COL_AMOUNT, line, TextOfCents(l.amount));
        m_grid->SetValue(COL_DATE, line, CamtDisplayDate(l.bookingDate));
        m_grid->SetValue(COL_PAID, line, l.paid ? "1" : "");
        m_grid->SetValue(COL_REFERENCE, line, l.bankReference);
        m_grid->SetLineParam(line, l.typeRif);
        m_grid->SetLineExtra(line, l.nkob);
        if (CamtLineGrey(l)) {
            m_grid->SetColorLine(line, kGrey);
        } else if (l.state == CamtState::Bookable || l.state == CamtState::Failed) {
            m_grid->SetColor(COL_DOCUMENT, line, l.settles ? kGreen : kRed);
        }
        if (l.state == CamtState::Failed) m_grid->SetBgColorLine(line, kFailedBg);
    }
    m_grid->UnlockPaint();
    m_summary->SetLabel(CamtSummaryText(SummarizeCamt(m_lines)));
}

void CDlgReadCamt::OnReadFile(wxCommandEvent&) {
    wxConfigBase* config = wxConfigBase::Get();
    wxFileDialog chooser(this, L"Apri file xml", wxEmptyString, wxEmptyString, L"*.xml", wxFD_OPEN);
    chooser.SetDirectory(config->Read(L"/PVRReadXML/DefDir", wxEmptyString));
    if (chooser.ShowModal() != wxID_OK) return;
    if (ReadFile(chooser.GetPath()))
        config->Write(L"/PVRReadXML/DefDir", wxFileName(chooser.GetPath()).GetPath());
}

bool CDlgReadCamt::ReadFile(const wxString& path) {
    CamtFile file;
    CamtMatchResult matched;
    {
        CWorkProgress progress(this, L"Registra elaborazioni file Camt54", kMsgReading);
        wxSafeYield(this, false);
        // One count of a hundred for both steps: reading the file takes about as long as
        // finding the documents of its lines.
        auto part = [&progress](size_t from, size_t done, size_t todo) {
            return progress.Update(from + (todo > 0 ? done * 50 / todo : 0), 100);
        };
        file = ReadCamt054(path, kCamtMaxFileSize,
                           [&part](size_t done, size_t todo) { return part(0, done, todo); });
        if (file.status == CamtFile::Read)
            matched = MatchCamtLines(m_pSQL, &file.lines, [&part](size_t done, size_t todo) {
                return part(50, done, todo);
            });
    }
    if (file.status != CamtFile::Read && file.status != CamtFile::Cancelled) {
        KobError(file.message, this);
        return false;
    }
    // A stopped or failed reading shows nothing, so that nothing half matched can be booked.
    const bool read = file.status == CamtFile::Read && matched.Done();
    {
        wxBusyCursor busy;
        m_path->SetLabel(read ? path : wxString());
        m_lines = read ? std::move(file.lines) : std::vector<CamtLine>();
        ShowLines();
    }
    if (matched.failed) KobError(KobDbErrorText(matched.dbError), this);
    return read;
}

void CDlgReadCamt::OnOK(wxCommandEvent&) {
    if (m_grid->GetLine() == 0) {
        KobError(kMsgNoLines, this);
        return;
    }
    // "Pagato" is the one cell the user may change before booking.
    for (size_t i = 0; i < m_lines.size() && static_cast<int>(i) < m_grid->GetLine(); ++i)
        m_lines[i].paid = m_grid->GetValue(COL_PAID, static_cast<int>(i)) == "1";

    CamtBookResult result;
    {
        wxBusyCursor busy;
        wxSafeYield(this, false);
        const wxString ownVat = wxConfigBase::Get()->Read(L"/Settings/GN_IVA", wxEmptyString);
        std::vector<bool> tried;
        for (const CamtLine& l : m_lines)
            tried.push_back(l.state == CamtState::Bookable || l.state == CamtState::Failed);
        // A booking that takes more than a moment shows how far it is and can be stopped; the
        // lines booked until then stay booked.
        {
            CWorkProgress progress(this, L"Registra elaborazioni file Camt54", kMsgBooking);
            result = BookCamtLines(m_pSQL, &m_lines, ownVat, progress.Callback());
        }
        // The lines tried but not booked stay (failed, found booked meanwhile, or not reached
        // when the booking was stopped), so the user sees each of them with its reason.
        std::vector<CamtLine> kept;
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (tried[i] && m_lines[i].state != CamtState::Booked)
                kept.push_back(std::move(m_lines[i]));
        m_lines = std::move(kept);
        m_path->SetLabel(wxEmptyString);
        ShowLines();
    }
    if (result.failed > 0 || result.bookedMeanwhile > 0) KobError(NotBookedText(m_lines), this);
}
