/*
 * Turns the documents left in a RicPanel tree into printed reminder letters and records the ones
 * that went out. ReadLetters walks the tree level by level into keys and reads the letters through
 * ReadReminderLetters into m_read. OnPreparePrinting wraps each letter's text in the printer's
 * font into m_arrLetters, one page each. OnPrintPage draws page n from letter n-1 and notes it in
 * m_printed unless it is a preview. RecordPrintedLetters turns m_printed into reminder records.
 * The calls must come in this order, since each one works on what the one before it left.
 */
#include "ricpanelprint.h"

#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/msgdlg.h>
#include <wx/treectrl.h>

#include "dbconfig.h"
#include "letterhead.h"
#include "linebreak.h"
#include "msgbox.h"
#include "reminders.h"
#include "ricpanel.h"
#include "utils.h"
#include "utils_dc.h"

namespace {

// Width of a letter's text lines, from the origin: the body's edge.
constexpr int kTextWidth = 1825;

// A missing, zero or negative setting, or no config object, falls back to def: a stored 0 for
// FSFIA gives 23.
long ReadSize(wxConfigBase* config, const wchar_t* key, long def) {
    const long v = config ? config->ReadLong(key, def) : def;
    return v > 0 ? v : def;
}

// A node without data counts as 0.
long DataOf(wxTreeCtrl* tree, const wxTreeItemId& item) {
    auto* data = static_cast<RicPanelTreeData*>(tree->GetItemData(item));
    return data ? data->m_nData : 0;
}

// The children of a node, in order.
std::vector<wxTreeItemId> Children(wxTreeCtrl* tree, const wxTreeItemId& parent) {
    std::vector<wxTreeItemId> items;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
         c = tree->GetNextChild(parent, cookie))
        items.push_back(c);
    return items;
}

}  // namespace

// When page or setup is missing, the members keep their defaults and m_pPanel stays null.
// ReadLetters then reads nothing, so the printout has no pages.
RicPanelPrint::RicPanelPrint(const wchar_t* title, RicPanel* page, wxPageSetupDialogData* setup)
    : wxPrintout(title) {
    if (!page || !setup) return;
    wxConfigBase* config = wxConfigBase::Get();
    m_set = ReadDocPrintSettings(*config, false);
    m_nFSFIA = ReadSize(config, L"/Settings/FSFIA", 23);
    m_nFSFIB = ReadSize(config, L"/Settings/FSFIB", 28);
    // Unlike the font sizes, the address column's offset is taken as stored, with no check on its
    // sign.
    m_nTBC = static_cast<int>(config->ReadLong(L"/Settings/TA_TBC", 1125L));
    m_bmpLogo = LoadPrintLogo(m_set.bmp);
    // Without the page's date picker the reminder date stays invalid, and the letters show the
    // date caption with no date after it.
    if (auto* picker = dynamic_cast<wxDatePickerCtrl*>(page->FindWindow(RicPanel::ID_DATA)))
        m_dtRichiamo = picker->GetValue();
    m_pPanel = page;
    m_pPageSetup = setup;
}

RicPanelPrint::~RicPanelPrint() = default;

void RicPanelPrint::MapPage() {
    wxDC* dc = GetDC();
    dc->SetBackgroundMode(wxTRANSPARENT);
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->SetPen(*wxBLACK_PEN);
    dc->SetTextForeground(*wxBLACK);
    const int w = static_cast<int>(m_set.pageW), h = static_cast<int>(m_set.pageH);
    FitThisSizeToPageMargins(wxSize(w, h), *m_pPageSetup);
    const wxRect paper = GetLogicalPaperRect();
    // Centres the letterhead's page on the paper: a paper 2100 wide and a w of 2000 shift the
    // origin 50 to the right.
    OffsetLogicalOrigin((paper.width - w) / 2, (paper.height - h) / 2);
}

bool RicPanelPrint::ReadLetters() {
    // Cleared first, so that a failed or repeated read never leaves letters from an earlier one.
    m_read = ReminderLetters();
    m_readError.clear();
    if (!m_pPanel || m_pPanel->TABELLA.empty()) return true;
    // The tree's letters in its order: levels, within each its customers, within each their
    // documents.
    std::vector<ReminderLetterKey> keys;
    wxTreeCtrl* tree = m_pPanel->GetTree();
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return true;
    for (const wxTreeItemId& levelNode : Children(tree, root)) {
        // A level node holds the number of the latest reminder sent, so the letter belongs to the
        // next level: a node holding 0 gives level 1.
        const long level = DataOf(tree, levelNode) + 1;
        for (const wxTreeItemId& customerNode : Children(tree, levelNode)) {
            const long ncliente = DataOf(tree, customerNode);
            for (const wxTreeItemId& docNode : Children(tree, customerNode))
                keys.push_back({level, ncliente, DataOf(tree, docNode)});
        }
    }
    ReminderType type;
    type.TABELLA = m_pPanel->TABELLA;
    type.DOCUMENTO = m_pPanel->DOCUMENTO;
    type.RIFLINK = m_pPanel->RIFLINK;
    type.TABRIC = m_pPanel->TABRIC;
    std::string error;
    if (ReadReminderLetters(m_pSQL, type, keys, &m_read, &error)) return true;
    m_readError = wxString::FromUTF8(error);
    return false;
}

wxString RicPanelPrint::LeftOutText() const {
    if (!m_pPanel) return wxString();
    return RemindersLeftOutText(m_read.leftOut, m_pPanel->DOCUMENTO, m_pPanel->RIFLINK);
}

void RicPanelPrint::OnPreparePrinting() {
    wxDC* dc = GetDC();
    m_arrLetters.clear();
    m_printed.clear();
    m_nMinPage = m_nMaxPage = 0;
    if (!dc || !m_pPanel || m_read.letters.empty()) return;
    MapPage();
    // The body font is set before wrapping, so each line is measured in the font it will be
    // printed in and fits within kTextWidth.
    dc->SetFont(PrintFontFor(*dc, m_nFSFIB));
    for (const ReminderLetter& read : m_read.letters) {
        auto letter = std::make_unique<RicPanelPrintData>();
        letter->NUMERO = read.NUMERO;
        letter->NKOB = read.NKOB;
        letter->TERMINE = read.TERMINE;
        letter->DEF = read.address.DEF;
        letter->CLIENTE = read.address.CLIENTE;
        letter->DEDICA = read.address.DEDICA;
        letter->VIA = read.address.VIA;
        letter->LOCALITA = read.address.LOCALITA;
        for (const wxString& line : WrapTextLines(dc, read.TESTO, kTextWidth))
            letter->TESTO.Add(line);
        m_arrLetters.push_back(std::move(letter));
    }
    // Pages run from 1 to the letter count. With no letters both bounds stay 0, and HasPage is
    // false for every page.
    m_nMaxPage = static_cast<int>(m_arrLetters.size());
    m_nMinPage = 1;
}

bool RicPanelPrint::HasPage(int page) { return m_nMinPage <= page && page <= m_nMaxPage; }

void RicPanelPrint::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
    *minPage = m_nMinPage;
    *maxPage = m_nMaxPage;
    *selFrom = m_nMinPage;
    *selTo = m_nMaxPage;
}

bool RicPanelPrint::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    // Page n prints letter n-1; a page outside 1 to the count draws nothing.
    if (!dc || page < 1 || static_cast<size_t>(page) > m_arrLetters.size()) return false;
    const RicPanelPrintData& letter = *m_arrLetters[page - 1];
    MapPage();
    const int X = static_cast<int>(m_set.x), Y = static_cast<int>(m_set.y);
    // One line each (a one-line value stored with line ends joined); the text comes cut into its
    // lines.
    auto text = [dc](const wxString& s, int x, int y) { dc->DrawText(OneLineText(s), x, y); };

    // The address block and the letterhead's address window share this column, m_nTBC to the right
    // of the origin.
    const int ax = X + m_nTBC;
    // The logo ends where the addressee's window and the date begin.
    PaintLetterhead(dc, m_set, m_bmpLogo, MakeLetterheadFonts(m_set, m_nFSFIA, *dc), text, nullptr,
                    Y + 825, LetterheadAddressWindow(m_set, wxPoint(ax, Y + 400)));

    dc->SetFont(PrintFontFor(*dc, m_nFSFIB));
    PaintAddressBlock(dc, {letter.DEF, letter.CLIENTE, letter.DEDICA, letter.VIA, letter.LOCALITA},
                      wxPoint(ax, Y + 400), PrintableRight(*this, X + kTextWidth), text);
    text(m_set.dta + (m_dtRichiamo.IsValid() ? m_dtRichiamo.Format(L"%d.%m.%Y") : wxString()),
         X + static_cast<int>(m_set.tbd), Y + 825);
    // Body lines start 1000 below the origin and are 50 apart: the third line sits at Y+1100.
    int y = Y + 1000;
    for (const wxString& line : letter.TESTO) {
        text(line, X, y);
        y += 50;
    }
    // Only a page drawn on the printer counts as printed, so the pages of a preview never reach
    // RecordPrintedLetters.
    if (!IsPreview()) m_printed.insert(page);
    return true;
}

void RicPanelPrint::RecordPrintedLetters(wxWindow* parent) {
    if (m_arrLetters.empty() || !m_pPanel || m_pPanel->TABELLA.empty() || IsPreview()) return;
    // Only letters that went to the printer: a page range left out is not recorded.
    std::vector<ReminderRecord> records;
    // The std::set yields the pages in ascending order, each page once.
    for (int page : m_printed) {
        const RicPanelPrintData& letter = *m_arrLetters[page - 1];
        records.push_back({letter.NKOB, letter.NUMERO, letter.TERMINE});
    }
    // Cleared before asking, so a second call records nothing, whatever the answer was.
    m_printed.clear();
    if (records.empty()) return;
    if (wxMessageBox(L"I richiami sono stati salvati in modo corretto?", L"Brenvik",
                     wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION, parent) != wxYES)
        return;
    const ReminderRecordResult recorded =
        RecordReminders(m_pSQL, m_pPanel->TABELLA, m_pPanel->TABRIC, records, m_dtRichiamo);
    // The letters went out, but the statement failed or their documents were deleted or archived
    // meanwhile: one box says so, a few lines high however many letters there were.
    const wxString notRecorded =
        RemindersNotRecordedText(recorded, m_pPanel->DOCUMENTO, m_pPanel->RIFLINK);
    if (!notRecorded.empty()) KobError(notRecorded, parent);
}
