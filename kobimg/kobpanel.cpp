/*
 * A scrolled panel that builds one creditor document from scanned pictures and PDFs. A folder is
 * listed and its files enter a tree one at a time; a PDF is converted into page pictures in a
 * scratch folder, and the selected picture is shown zoomable in the view. A region of the picture
 * is read by an outside OCR or QR program, and the coding line or QR bill, with its supplier,
 * fills the record m_Data and the form. Saving reads the form back into a copy of the record,
 * checks it, and stores it with the tree's top-level files as attachments through
 * SaveImageDocument, then starts a new document. m_Data, the owned picture m_pImage,
 * m_acceptedBill and the lists m_typeRifs and m_terms (parallel to the two choices) are shared by
 * all handlers, and NewDocument resets them together.
 */
#include "kobpanel.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dcmemory.h>
#include <wx/dirdlg.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/progdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "attachments.h"
#include "billquestion.h"
#include "checkdigits.h"
#include "customers.h"
#include "datefield.h"
#include "dlgclicerca.h"
#include "dlgpagcash.h"
#include "dlgpvrnewdoc.h"
#include "docstore.h"
#include "doctotals.h"
#include "extprog.h"
#include "imgdoc.h"
#include "imgshow.h"
#include "msgbox.h"
#include "numberctrl.h"
#include "pastedtext.h"
#include "paycheck.h"
#include "programwait.h"
#include "pvrscan.h"
#include "qrbill.h"
#include "scanlookup.h"
#include "scanread.h"
#include "scanrun.h"
#include "sqlvox.h"
#include "textlabel.h"
#include "wxkobimgmain.h"

namespace {

// Non-zero when the QR toggle was last pressed, 0 for OCR; the constructor reads it and the
// destructor writes it only when the choice changed.
const wchar_t* const SCAN_MODE_KEY = L"/Settings/TP_SCN";

// The picture shown for a file that is not one: a page with a question mark.
wxImage NoImagePicture() {
    // Every pixel starts fully transparent, so only the drawn dots are visible.
    wxImage image(512, 512);
    image.InitAlpha();
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) image.SetAlpha(x, y, 0);
    // Paints a 5x5 opaque black square centred on (x, y); parts outside the 512x512 image are
    // skipped.
    auto dot = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= 512 || py >= 512) continue;
                image.SetRGB(px, py, 0, 0, 0);
                image.SetAlpha(px, py, 255);
            }
    };
    // Top and bottom edges at y 40 and 472 across x 96..415; the loop below draws the sides at x
    // 96 and 416.
    for (int i = 96; i < 416; ++i) {  // the page outline
        dot(i, 40);
        dot(i, 472);
    }
    for (int i = 40; i < 472; ++i) {
        dot(96, i);
        dot(416, i);
    }
    // Points on a circle of radius 70 around (256, 200), every 2 degrees up to 268; shifting by pi
    // starts at the left, e.g. a=0 gives (186, 200), a=90 the top (256, 130), a=180 the right
    // (326, 200), ending near the bottom (256, 270) where the stem begins.
    for (int a = 0; a < 270; a += 2) {  // the question mark's arc and stem
        const double r = a * 3.14159265 / 180.0;
        dot(256 + static_cast<int>(70 * std::cos(r - 3.14159265)),
            200 + static_cast<int>(70 * std::sin(r - 3.14159265)));
    }
    // The stem hangs straight down from the arc's end; the short run after a gap is the dot.
    for (int y = 270; y < 340; ++y) dot(256, y);
    for (int y = 370; y < 385; ++y) dot(256, y);
    return image;
}

// A 32x32 toolbar picture from the art provider, with its tooltip.
wxBitmapButton* ToolButton(wxWindow* parent, int id, const wxArtID& art, const wxString& tip) {
    auto* button = new wxBitmapButton(parent, id,
                                      wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(32, 32)));
    button->SetToolTip(tip);
    return button;
}

void AddHeading(wxWindow* parent, wxSizer* column, const wxString& title) {
    auto* text = new wxStaticText(parent, wxID_ANY, title);
    wxFont font = text->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    text->SetFont(font);
    column->Add(text, 0, wxEXPAND);
    column->AddSpacer(1);
    column->Add(new wxStaticLine(parent), 0, wxEXPAND);
    column->AddSpacer(10);
}

// Two columns, a label and its field, 4 pixels apart both ways.
wxFlexGridSizer* NewGrid() {
    auto* grid = new wxFlexGridSizer(2, 4, 4);
    return grid;
}

// The full path of a file of the image tree, whose label shows only the file's name.
class KpFileData : public wxTreeItemData {
public:
    explicit KpFileData(const wxString& path) : m_path(path) {}
    const wxString& Path() const { return m_path; }

private:
    wxString m_path;
};

// Items without a KpFileData, such as the root, give their label text instead of a path.
wxString ItemPath(const wxTreeCtrl* tree, const wxTreeItemId& item) {
    const auto* data = dynamic_cast<const KpFileData*>(tree->GetItemData(item));
    return data ? data->Path() : tree->GetItemText(item);
}

// The label is the file name with its extension; icon is an index into the tree's image list
// (KP_ICON_IMAGE or KP_ICON_PDF).
wxTreeItemId AppendFile(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& path,
                        int icon) {
    return tree->AppendItem(parent, wxFileName(path).GetFullName(), icon, -1, new KpFileData(path));
}

// The status bar's confirmation of a save.
wxString SavedText(int attachments) {
    // Singular and plural forms are chosen by count, e.g. 3 gives "Documento salvato con 3
    // allegati."
    if (attachments == 0) return L"Documento salvato senza allegati.";
    if (attachments == 1) return L"Documento salvato con 1 allegato.";
    return wxString::Format(L"Documento salvato con %d allegati.", attachments);
}

// The icon of a picture in the tree: the desktop theme's, else a small drawn picture.
wxBitmap PictureIcon() {
    // The themed icon is only used when it is exactly 16x16, the size of the tree's image list;
    // any other size falls back to the drawn one.
    wxBitmap themed = wxArtProvider::GetBitmap(L"image-x-generic", wxART_OTHER, wxSize(16, 16));
    if (themed.IsOk() && themed.GetWidth() == 16 && themed.GetHeight() == 16) return themed;
    // A sky rectangle, a green hills polygon, a yellow sun and a grey frame, drawn on a white
    // 24-bit bitmap.
    wxBitmap drawn(16, 16, 24);
    wxMemoryDC dc(drawn);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(170, 205, 240)));
    dc.DrawRectangle(1, 2, 14, 12);
    dc.SetBrush(wxBrush(wxColour(60, 140, 60)));
    const wxPoint hills[] = {{1, 13}, {6, 7}, {9, 10}, {12, 6}, {15, 10}, {15, 14}, {1, 14}};
    dc.DrawPolygon(WXSIZEOF(hills), hills);
    dc.SetBrush(wxBrush(wxColour(235, 185, 0)));
    dc.DrawCircle(5, 5, 2);
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 1, 16, 14);
    // Releases the bitmap from the memory DC before it is returned and used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return drawn;
}

// Label right-aligned in the first column, field in the second, both centred vertically.
void AddRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, wxWindow* field) {
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
}

// Why the picture file at path cannot enter the image tree (it could be neither shown nor
// stored): it is unreadable, not a regular file (a pipe, a device), empty, larger than a file may
// be, or claims more pixels than a picture may have. Empty when it can enter; a file that is no
// picture at all can.
wxString PictureRefusal(const wxString& path) {
    // The whole file is read once; a read issue gives its own sentence, and of the header checks
    // only TooLarge refuses, so a file that is not a picture at all passes and later shows the
    // question-mark page.
    std::string bytes;
    const CImgSaveResult::FileIssue issue = ReadImageFile(path, bytes);
    if (issue != CImgSaveResult::NoFileIssue) return FileIssueText(issue, path);
    long long width = 0, height = 0;
    if (CheckPictureSize(bytes, &width, &height) == PictureSize::TooLarge)
        return PictureTooLargeText(path, width, height);
    return wxString();
}

// The account as the form shows it: a postal account in its written form "01-162-8" (as stored
// when it has no such form, so nothing is hidden), any other account as stored.
wxString AccountText(long mode, const wxString& account) {
    // Mode 0 is the postal account; an empty result from SetPostNumber means the account has no
    // written form, so the stored text is shown unchanged.
    if (mode != 0) return account;
    const wxString written = SetPostNumber(account);
    return written.empty() ? account : written;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(KobPanel, wxScrolled<wxPanel>)
    EVT_BUTTON(ID_KP_SETDIR, KobPanel::OnSetDir)
    EVT_BUTTON(ID_KP_NEXT, KobPanel::OnNext)
    EVT_BUTTON(ID_KP_SCAN, KobPanel::OnScan)
    EVT_BUTTON(ID_KP_SELECTION, KobPanel::OnTesseract)
    EVT_BUTTON(ID_KP_LOAD, KobPanel::OnLoad)
    EVT_BUTTON(ID_KP_SAVE, KobPanel::OnSave)
    EVT_BUTTON(ID_KP_DELETE, KobPanel::OnDelete)
    EVT_BUTTON(ID_KP_ORIGINALE, KobPanel::OnOriginale)
    EVT_BUTTON(ID_KP_ADATTA, KobPanel::OnAdatta)
    EVT_BUTTON(ID_KP_INGRANDISCI, KobPanel::OnIngrandisci)
    EVT_BUTTON(ID_KP_RIDUCI, KobPanel::OnRiduci)
    EVT_BUTTON(ID_KP_SELCLI, KobPanel::OnSelCli)
    EVT_CHOICE(ID_KP_TIPODOC, KobPanel::OnChoiceDoc)
    EVT_CHOICE(ID_KP_TIPOPAG, KobPanel::OnChoicePag)
    EVT_TREE_SEL_CHANGED(ID_KP_TREE, KobPanel::OnSelImg)
    EVT_RADIOBUTTON(ID_KP_PVR, KobPanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_KP_IBAN, KobPanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_KP_QR, KobPanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_KP_QRIBAN, KobPanel::OnRadioButton)
    EVT_TOGGLEBUTTON(ID_KP_TOGGLE_OCR, KobPanel::OnToggleOcr)
    EVT_TOGGLEBUTTON(ID_KP_TOGGLE_QR, KobPanel::OnToggleQr)
wxEND_EVENT_TABLE()
// clang-format on

KobPanel::KobPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {
    // Handlers are added only when the PNG handler is missing, so a second panel does not register
    // them again.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    BuildLayout();
    m_pInfo->SetMaxLength(30);
    m_pTotale->m_bFloat = true;
    // Exactly one of the two toggles starts pressed, the one saved in the settings.
    const bool qr = wxConfigBase::Get()->ReadLong(SCAN_MODE_KEY, 0) != 0;
    m_pToggleQr->SetValue(qr);
    m_pToggleOcr->SetValue(!qr);
}

KobPanel::~KobPanel() {
    wxConfigBase* config = wxConfigBase::Get();
    const bool qr = m_pToggleQr->GetValue();
    // The setting is written only when it differs, so an unchanged choice does not rewrite the
    // configuration.
    if ((config->ReadLong(SCAN_MODE_KEY, 0) != 0) != qr) config->Write(SCAN_MODE_KEY, qr);
    // The view lets go of the picture before it is deleted, so it never holds a pointer to freed
    // memory.
    m_pView->SetImage(nullptr, 0);
    delete m_pImage;
    m_pImage = nullptr;
    // m_pScratch removes the converted pages and its folder.
}

void KobPanel::BuildLayout() {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    // Each tool is added at its natural width; gapAfter adds that many pixels, and the 30-pixel
    // gaps separate the groups of tools.
    auto addTool = [&](wxWindow* w, int gapAfter) {
        tools->Add(w, 0, wxEXPAND);
        if (gapAfter) tools->AddSpacer(gapAfter);
    };
    addTool(ToolButton(this, ID_KP_INGRANDISCI, wxART_PLUS, L"Ingrandisci immagine"), 4);
    addTool(ToolButton(this, ID_KP_RIDUCI, wxART_MINUS, L"Riduci immagine"), 4);
    addTool(ToolButton(this, ID_KP_ADATTA, wxART_FULL_SCREEN, L"Adatta immagine"), 4);
    addTool(ToolButton(this, ID_KP_ORIGINALE, wxART_NORMAL_FILE, L"Dimensione originale"), 30);
    addTool(ToolButton(this, ID_KP_SETDIR, wxART_FIND, L"Seleziona directory immagini"), 4);
    m_pDirLabel = new wxStaticText(this, ID_KP_DIRLABEL, wxEmptyString);
    // Proportion 1 lets the folder label take the spare width, pushing the tools after it to the
    // right.
    tools->Add(m_pDirLabel, 1, wxALIGN_CENTER_VERTICAL);
    tools->AddSpacer(4);
    addTool(ToolButton(this, ID_KP_NEXT, wxART_GO_FORWARD, L"Carica prossima immagine"), 4);
    // The two toggles work as a pair: OnToggleOcr and OnToggleQr keep exactly one pressed.
    m_pToggleOcr = new wxToggleButton(this, ID_KP_TOGGLE_OCR, L"<>");
    m_pToggleOcr->SetToolTip(L"Scansione OCR");
    addTool(m_pToggleOcr, 4);
    m_pToggleQr = new wxToggleButton(this, ID_KP_TOGGLE_QR, L"QR");
    m_pToggleQr->SetToolTip(L"Scansione QR");
    addTool(m_pToggleQr, 30);
    addTool(ToolButton(this, ID_KP_SCAN, wxART_EDIT, L"Inserimento manuale PVR"), 4);
    addTool(ToolButton(this, ID_KP_LOAD, wxART_ADD_BOOKMARK, L"Aggiungi immagine"), 4);
    addTool(ToolButton(this, ID_KP_DELETE, wxART_DELETE, L"Cancella immagine"), 30);
    addTool(ToolButton(this, ID_KP_SELCLI, wxART_HELP_BOOK, L"Seleziona il cliente"), 4);
    addTool(ToolButton(this, ID_KP_SAVE, wxART_FILE_SAVE, L"Salva documento"), 0);
    outer->Add(tools, 0, wxEXPAND | wxALL, 2);

    auto* work = new wxBoxSizer(wxHORIZONTAL);
    // The view takes all spare width; the form column beside it keeps its natural width.
    m_pView = new ImgShow(this, ID_KP_VIEW, wxSUNKEN_BORDER);
    work->Add(m_pView, 1, wxEXPAND);
    work->AddSpacer(10);
    auto* column = new wxBoxSizer(wxVERTICAL);

    AddHeading(this, column, L"Informazioni Cliente");
    wxFlexGridSizer* grid = NewGrid();
    m_pNumero = new CTextLabel(this, ID_KP_NCLIENTE, wxDefaultPosition, wxSize(100, -1),
                               wxALIGN_CENTRE_HORIZONTAL);
    AddRow(this, grid, L"Numero:", m_pNumero);
    m_pNome = new CTextLabel(this, ID_KP_CLIENTE, wxDefaultPosition, wxSize(220, -1));
    AddRow(this, grid, L"Nome:", m_pNome);
    column->Add(grid);
    column->AddSpacer(10);

    AddHeading(this, column, L"Prorietà documento");
    grid = NewGrid();
    m_pTipoDoc = new wxChoice(this, ID_KP_TIPODOC, wxDefaultPosition, wxSize(220, -1));
    AddRow(this, grid, L"Tipo documento:", m_pTipoDoc);
    m_pTipoPag = new wxChoice(this, ID_KP_TIPOPAG, wxDefaultPosition, wxSize(280, -1));
    AddRow(this, grid, L"Modalità di pagamento:", m_pTipoPag);
    m_pEvidenzia = new wxBitmapComboBox(this, ID_KP_EVIDENZIA, wxEmptyString, wxDefaultPosition,
                                        wxSize(150, -1), 0, nullptr, wxCB_READONLY);
    // Indexed by the selection that SaveFromForm stores as STATO; entry 0, "No", has no colour.
    const wxColour marks[] = {wxNullColour, *wxGREEN, wxColour(255, 140, 0), *wxRED};
    const wchar_t* names[] = {L"No", L"Verde", L"Arancio", L"Rosso"};
    for (int i = 0; i < 4; ++i) {
        wxImage mark(16, 16);
        mark.InitAlpha();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // A disc of radius 6 around (8, 8): (3, 8) gives 25 < 36 and is filled, (2, 8)
                // gives 36 and stays transparent; entry 0 is fully transparent.
                const bool inside = i > 0 && (x - 8) * (x - 8) + (y - 8) * (y - 8) < 36;
                if (inside) mark.SetRGB(x, y, marks[i].Red(), marks[i].Green(), marks[i].Blue());
                mark.SetAlpha(x, y, inside ? 255 : 0);
            }
        m_pEvidenzia->Append(names[i], wxBitmap(mark));
    }
    m_pEvidenzia->SetSelection(0);
    AddRow(this, grid, L"Evidenzia", m_pEvidenzia);
    m_pInfo = new wxTextCtrl(this, ID_KP_INFO, wxEmptyString, wxDefaultPosition, wxSize(280, -1));
    AddRow(this, grid, L"Info:", m_pInfo);
    m_pData = KeepTypedDate(new wxDatePickerCtrl(this, ID_KP_DATA, wxDateTime::Today(),
                                                 wxDefaultPosition, wxDefaultSize, wxDP_DEFAULT,
                                                 wxDefaultValidator, L"datectrl"));
    AddRow(this, grid, L"Data:", m_pData);
    m_pTotale =
        new CNumberCtrl(this, ID_KP_TOTALE, wxEmptyString, wxDefaultPosition, wxSize(120, -1));
    AddRow(this, grid, L"Totale:", m_pTotale);
    column->Add(grid);
    column->AddSpacer(10);

    AddHeading(this, column, L"Dati per il pagamento");
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    modes->Add(new wxStaticText(this, wxID_ANY, L"Modalità"), 0, wxALIGN_CENTER_VERTICAL);
    modes->AddSpacer(4);
    // Radio i has the id ID_KP_PVR + i and stands for PAGMOD i, so the ids must stay consecutive;
    // wxRB_GROUP on the first makes the four one group.
    const wchar_t* modeNames[] = {L"PVR", L"IBAN", L"QR Fattura", L"QR IBAN"};
    for (int i = 0; i < 4; ++i) {
        m_pMode[i] = new wxRadioButton(this, ID_KP_PVR + i, modeNames[i], wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        if (i) modes->AddSpacer(10);
        modes->Add(m_pMode[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    column->Add(modes, 0, wxALL, 4);
    grid = NewGrid();
    // As long as the columns PAGCNT, PAGRIF and BIC they are stored in; the account also takes
    // the longest IBAN written with its blanks, as it is printed and pasted from a bill.
    m_pConto = new wxTextCtrl(this, ID_KP_CONTO, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    // Whichever is longer: 40 characters or the longest IBAN shown with its blanks.
    m_pConto->SetMaxLength(std::max<size_t>(40, IBANDisplayLength(kIbanMaxLength)));
    AddRow(this, grid, L"Numero di conto", m_pConto);
    m_pRiferimento =
        new wxTextCtrl(this, ID_KP_RIFERIMENTO, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    m_pRiferimento->SetMaxLength(40);
    AddRow(this, grid, L"Riferimento", m_pRiferimento);
    m_pBic = new wxTextCtrl(this, ID_KP_BIC, wxEmptyString, wxDefaultPosition, wxSize(120, -1));
    m_pBic->SetMaxLength(12);
    // Copied from a PDF or a web page, the groups of an IBAN or a reference are apart by tabs,
    // line ends or no-break spaces: pasted, they are blanks.
    PasteAsTyped(m_pConto);
    PasteAsTyped(m_pRiferimento);
    AddRow(this, grid, L"Numero BIC", m_pBic);
    column->Add(grid);
    column->AddSpacer(10);

    AddHeading(this, column, L"Lista file immagini");
    m_pTree = new wxTreeCtrl(this, ID_KP_TREE, wxDefaultPosition, wxDefaultSize,
                             wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxBORDER_SIMPLE);
    auto* icons = new wxImageList(16, 16);
    icons->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(16, 16)));
    icons->Add(PictureIcon());
    m_pTree->AssignImageList(icons);
    column->Add(m_pTree, 1, wxEXPAND);
    work->Add(column, 0, wxEXPAND);
    outer->Add(work, 1, wxEXPAND | wxALL, 2);

    SetSizer(outer);
    PasteOnOneLine(this);
    // The panel's minimum size follows the sizers; FitInside and the 5-pixel scroll rate let the
    // form scroll when the window is smaller.
    outer->SetSizeHints(this);
    FitInside();
    SetScrollRate(5, 5);
    // The BIC field only applies to mode 1 (IBAN), and the form starts with the first radio
    // button.
    m_pBic->Enable(false);
}

// --- Document --------------------------------------------------------------------------------

void KobPanel::NewDocument() {
    // Kept before the record is emptied, so the next document takes the type the user last worked
    // with instead of the configured default.
    const long previousType = m_Data.RIF;
    m_pTipoDoc->Clear();
    m_typeRifs.clear();
    m_Data.Empty();
    // A bill accepted for the previous document must not let the next save skip its question.
    m_acceptedBill = CSlipDuplicate();
    // The payment mode comes from the radio buttons, which keep their state from one document to
    // the next.
    m_Data.PAGMOD = GetPagMod();
    const bool bicMode = m_Data.PAGMOD == 1;
    m_pBic->Enable(bicMode);
    m_pRiferimento->Enable(!bicMode);

    wxConfigBase* config = wxConfigBase::Get();
    // DT_DAY moves the document date by that many days: later when DT_VAR is 0, earlier otherwise,
    // e.g. DT_DAY 30 with DT_VAR 1 moves it back 30 days.
    if (config->ReadLong(L"/Settings/DT_DAY", 0) != 0) {
        const long days = config->ReadLong(L"/Settings/DT_DAY", 0);
        const bool later = config->ReadLong(L"/Settings/DT_VAR", 0) == 0;
        m_Data.DATA += wxDateSpan::Days(later ? days : -days);
    }
    long filter = 0;
    long defaultType = 0;
    // A failed read is reported, and the list is built with filter and default 0.
    if (ReadDefaultDocType(m_pSQL, *config, &filter, &defaultType) == DbRead::Failed) KobDbError();
    if (previousType != 0) defaultType = previousType;

    std::vector<DocTypeRow> types;
    if (!ListDocTypes(m_pSQL, filter, &types)) KobDbError();
    // m_typeRifs gets one entry per item appended, so choice item i always belongs to
    // m_typeRifs[i]; types without tmov are skipped.
    for (const DocTypeRow& type : types) {
        if (!type.tmov) continue;  // KobImg builds creditor documents only
        m_pTipoDoc->Append(type.dicitura);
        m_typeRifs.push_back(type.rif);
        // When the default type is not among the listed ones, no item is selected and RIF is not
        // set here.
        if (type.rif == defaultType) {
            m_Data.RIF = type.rif;
            CopyDocTypeFields(type, &m_Data);
            m_Data.CALCOLA = type.calcola;
            m_Data.FORMATO = type.formato;
            m_pTipoDoc->SetSelection(m_pTipoDoc->GetCount() - 1);
        }
    }

    m_pTipoPag->Clear();
    m_terms.clear();
    // m_terms is built in step with the choice items, as (dicitura, termine) pairs.
    std::vector<PaymentTermRow> terms;
    if (!ListPaymentTerms(m_pSQL, &terms)) KobDbError();
    // DF_PAG is matched against each term's rif to choose the starting selection.
    const long defaultTerm = config->ReadLong(L"/Settings/DF_PAG", 0);
    for (const PaymentTermRow& term : terms) {
        m_pTipoPag->Append(term.dicitura);
        m_terms.emplace_back(term.dicitura, term.termine);
        if (term.rif == defaultTerm) {
            m_Data.TIPOPAG = term.dicitura;
            m_Data.TERMINE = term.termine;
            m_pTipoPag->SetSelection(m_pTipoPag->GetCount() - 1);
        }
    }

    // A new hidden root is what AddFile and OnLoad test to know the tree is ready.
    m_pTree->DeleteAllItems();
    m_pTree->AddRoot(L"Tutti i documenti");
    // The view is cleared before the picture it shows is deleted.
    m_pView->SetImage(nullptr, 0);
    delete m_pImage;
    m_pImage = nullptr;
    m_pNumero->SetLabel(wxEmptyString);
    m_pNome->SetLabel(wxEmptyString);
    m_pRiferimento->ChangeValue(wxEmptyString);
    m_pInfo->ChangeValue(wxEmptyString);
    m_pTotale->ChangeValue(wxEmptyString);
    m_pBic->ChangeValue(wxEmptyString);
    m_pConto->ChangeValue(wxEmptyString);
    m_pData->SetValue(m_Data.DATA);
}

bool KobPanel::SelectDoc(long rif) {
    DocTypeRow type;
    std::string error;
    // On a failed read the record keeps its old type; the loop finds that type's item (the last
    // match), or wxNOT_FOUND when it is not listed, so the choice matches the record again.
    if (!KobReadDone(ReadDocType(m_pSQL, rif, &type, &error), error, this)) {
        // The record keeps its type, and the choice shows it again.
        int item = wxNOT_FOUND;
        for (size_t i = 0; i < m_typeRifs.size(); ++i) {
            if (m_typeRifs[i] == m_Data.RIF) item = static_cast<int>(i);
        }
        m_pTipoDoc->SetSelection(item);
        return false;
    }
    // Only a successful read changes the type and its layout fields (CALCOLA, FORMATO).
    m_Data.RIF = rif;
    CopyDocTypeFields(type, &m_Data);
    m_Data.CALCOLA = type.calcola;
    m_Data.FORMATO = type.formato;
    return true;
}

void KobPanel::OnChoiceDoc(wxCommandEvent&) {
    const int sel = m_pTipoDoc->GetSelection();
    // The bound check guards against an item without a matching entry in m_typeRifs.
    if (sel != wxNOT_FOUND && sel < static_cast<int>(m_typeRifs.size())) SelectDoc(m_typeRifs[sel]);
}

void KobPanel::OnChoicePag(wxCommandEvent&) {
    const int sel = m_pTipoPag->GetSelection();
    // An out-of-range or empty selection leaves the payment term unchanged.
    if (sel == wxNOT_FOUND || sel >= static_cast<int>(m_terms.size())) return;
    m_Data.TIPOPAG = m_terms[sel].first;
    m_Data.TERMINE = m_terms[sel].second;
}

void KobPanel::OnSelCli(wxCommandEvent&) {
    CDlgCliCerca dlg(this);
    dlg.CenterOnParent(wxBOTH);
    // Any result other than 5100 leaves the record as it was.
    if (dlg.ShowModal() != 5100) return;
    CSqlVox sql(m_pSQL);
    // The number comes from the dialog as an integer, written with std::to_string.
    const std::string stmt =
        "select CATSCONTO,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA,NIVA,PVRCONTO,BIC,IBAN,QRIBAN,"
        "PAGMOD,NAZIONE from Clienti where NCLIENTE=" +
        std::to_string(dlg.NCLIENTE);
    // The record keeps the supplier it had when the chosen one cannot be read or is gone.
    const DbRead read = SelectRow(sql, stmt);
    if (!KobReadDone(read, read == DbRead::Failed ? sql.GetError() : std::string(), this)) return;
    // Reads column col of the fetched row as UTF-8 text.
    auto text = [&](int col) { return wxString::FromUTF8(sql.GetRow(col)); };
    // What the user typed over the reading, or typed back to it, counts before the supplier's
    // payment data take the form's place.
    NoteTypedPayment(m_Data.BILL, HeldBill(m_Data), TypedPayment());
    m_Data.NCLIENTE = dlg.NCLIENTE;
    m_Data.CATEGORIA = sql.GetRowLong(0);
    m_Data.DEF = text(1);
    m_Data.CLIENTE = text(2);
    m_Data.DEDICA = text(3);
    m_Data.VIA = text(4);
    // Postal code and place joined by a blank, e.g. "1234" and "Town" give "1234 Town"; an empty
    // code gives the place alone.
    m_Data.LOCALITA = text(5).empty() ? text(6) : text(5) + L" " + text(6);
    m_Data.NIVA = text(7);
    m_Data.NAZIONE = sql.GetRowLong(13);
    // The supplier's payment data replaces what a reading left, in francs or euros only; a
    // reference read before belongs to another bill and never stays.
    if (m_Data.VALUTA < 2) {
        const long mode = sql.GetRowLong(12);
        SetPagMod(mode);
        m_Data.PAGMOD = mode;
        // A stored mode outside 0..3 is still put in PAGMOD, but the radio buttons, account and
        // BIC are left as they were.
        if (mode >= 0 && mode <= 3) {
            ClienteData supplier;
            supplier.PVRCONTO = text(8);
            supplier.IBAN = text(10);
            supplier.QRIBAN = text(11);
            m_Data.PAGCNT = SupplierPayAccount(supplier, mode, m_Data.VALUTA);
            // Only IBAN payments (mode 1) carry a BIC; other modes clear it.
            m_Data.BIC = mode == 1 ? text(9) : wxString();
        }
    }
    // Cleared for every currency, also when the payment data above were not replaced.
    m_Data.PAGRIF.clear();
    m_pNumero->SetLabel(RecordNumberText(m_Data.NCLIENTE));
    m_pNome->SetLabel(m_Data.CLIENTE);
    m_pConto->ChangeValue(AccountText(m_Data.PAGMOD, m_Data.PAGCNT));
    m_pRiferimento->ChangeValue(m_Data.PAGRIF);
    m_pBic->ChangeValue(m_Data.BIC);
    // The BIC field follows the supplier's mode, and the reference field is its opposite.
    m_pBic->Enable(m_Data.PAGMOD == 1);
    m_pRiferimento->Enable(m_Data.PAGMOD != 1);
}

void KobPanel::ShowRecord() {
    // A record without a supplier (NCLIENTE 0) shows an empty number.
    m_pNumero->SetLabel(m_Data.NCLIENTE ? RecordNumberText(m_Data.NCLIENTE) : wxString());
    m_pNome->SetLabel(m_Data.CLIENTE);
    // The type choice, the date, the radio buttons and the highlight are left as they are.
    m_pConto->ChangeValue(AccountText(m_Data.PAGMOD, m_Data.PAGCNT));
    m_pRiferimento->ChangeValue(m_Data.PAGRIF);
    m_pBic->ChangeValue(m_Data.BIC);
    m_pInfo->ChangeValue(m_Data.INFO);
    // A reading always shows its amount, "0.00" for a bill or slip without one.
    m_pTotale->ChangeValue(CNumberCtrl::DoubleToStr(m_Data.TOTALE, 2));
}

// --- Payment mode ----------------------------------------------------------------------------

long KobPanel::GetPagMod() const {
    // The index of the first checked radio button is the payment mode; 0 when none is checked.
    for (int i = 0; i < 4; ++i)
        if (m_pMode[i]->GetValue()) return i;
    return 0;
}

void KobPanel::SetPagMod(long mode) {
    // An out-of-range mode leaves the buttons alone; the fields are enabled from the mode actually
    // checked.
    if (mode >= 0 && mode < 4) m_pMode[mode]->SetValue(true);
    const bool bicMode = GetPagMod() == 1;
    m_pBic->Enable(bicMode);
    m_pRiferimento->Enable(!bicMode);
}

void KobPanel::OnRadioButton(wxCommandEvent&) {
    const long mode = GetPagMod();
    // An account or reference typed for one mode does not fit another, so the three fields are
    // emptied only when the mode really changed.
    if (mode != m_Data.PAGMOD) {
        m_pRiferimento->ChangeValue(wxEmptyString);
        m_pBic->ChangeValue(wxEmptyString);
        m_pConto->ChangeValue(wxEmptyString);
    }
    m_Data.PAGMOD = mode;
    m_pBic->Enable(mode == 1);
    m_pRiferimento->Enable(mode != 1);
}

bool KobPanel::CheckPagMod(long mode, const wxString& account, const wxString& reference,
                           const wxString& bic) {
    const CPaymentCheck check = CheckPaymentData(mode, account, reference, bic);
    // A failed check shows its message as an error or a warning, depending on check.error, and
    // puts the focus on the field it names, the BIC field for any value other than Account and
    // Reference.
    if (check.ok) return true;
    if (check.error)
        KobError(check.message);
    else
        KobWarning(check.message);
    wxTextCtrl* field = check.field == CPaymentCheck::Account     ? m_pConto
                        : check.field == CPaymentCheck::Reference ? m_pRiferimento
                                                                  : m_pBic;
    field->SetFocus();
    return false;
}

void KobPanel::OnToggleOcr(wxCommandEvent&) {
    // Clicking the pressed toggle again keeps it pressed, so one mode is always chosen.
    m_pToggleOcr->SetValue(true);
    m_pToggleQr->SetValue(false);
}

void KobPanel::OnToggleQr(wxCommandEvent&) {
    m_pToggleQr->SetValue(true);
    m_pToggleOcr->SetValue(false);
}

// --- Pictures --------------------------------------------------------------------------------

void KobPanel::LoadImg(const wxString& path) {
    // Yielding lets the busy cursor show before the file is read.
    wxBusyCursor busy;
    wxSafeYield(nullptr, true);
    wxLogNull quiet;  // an unreadable file leaves the view as it was, without a message
    std::string bytes;
    const CImgSaveResult::FileIssue issue = ReadImageFile(path, bytes);
    // Files too large or not regular are reported; an unreadable one leaves the view unchanged
    // without a message.
    if (issue == CImgSaveResult::FileTooLarge || issue == CImgSaveResult::FileNotRegular) {
        KobError(FileIssueText(issue, path));
        return;
    }
    // An empty file goes on: nothing is decoded, and it shows as the question-mark page.
    if (issue == CImgSaveResult::FileUnreadable) return;
    // The size is judged from the header: decoding takes memory for every pixel it claims.
    long long width = 0, height = 0;
    const PictureSize size = CheckPictureSize(bytes, &width, &height);
    if (size == PictureSize::TooLarge) {
        KobError(PictureTooLargeText(path, width, height));
        return;
    }
    {
        // The old picture is taken from the view before it is deleted and replaced by an empty
        // one.
        m_pView->SetImage(nullptr, 0);
        delete m_pImage;
        m_pImage = new wxImage();
        // Only a header that Fits is decoded; any other outcome, such as a file that is no
        // picture, keeps the empty image and becomes the question-mark page below.
        if (!bytes.empty() && size == PictureSize::Fits) {
            wxMemoryInputStream in(bytes.data(), bytes.size());
            m_pImage->LoadFile(in, wxBITMAP_TYPE_ANY);
        }
    }
    if (!m_pImage->IsOk()) *m_pImage = NoImagePicture();
    // m_nZoom is applied again, so every new picture keeps the zoom chosen last.
    m_pView->SetImage(m_pImage, m_nZoom);
}

void KobPanel::OnSelImg(wxTreeEvent&) {
    const wxTreeItemId item = m_pTree->GetSelection();
    if (item.IsOk() && m_pTree->GetCount() > 0) {
        // Selecting a PDF item keeps the picture shown; its pages are the items that can be
        // displayed.
        if (m_pTree->GetItemImage(item) == KP_ICON_PDF) return;
        LoadImg(ItemPath(m_pTree, item));
        return;
    }
    // No selection, or an empty tree, clears the view and frees the picture.
    m_pView->SetImage(nullptr, 0);
    delete m_pImage;
    m_pImage = nullptr;
}

void KobPanel::SetZoom(int zoom) {
    wxBusyCursor busy;
    wxSafeYield(nullptr, true);
    // Remembered so that LoadImg shows the next picture at the same zoom; 0 is the value the fit
    // button uses.
    m_nZoom = zoom;
    m_pView->SetZoom(zoom);
}

void KobPanel::OnOriginale(wxCommandEvent&) {
    if (m_pImage && m_pView->GetZoom() != 100) SetZoom(100);
}

void KobPanel::OnAdatta(wxCommandEvent&) {
    if (m_pImage) SetZoom(0);
}

void KobPanel::OnIngrandisci(wxCommandEvent&) {
    if (!m_pImage) return;
    const int z = m_pView->GetZoom();
    // Steps of 10 up to 200, e.g. 195 becomes 200 and 200 does nothing.
    if (z != 200) SetZoom(std::min(200, z + 10));
}

void KobPanel::OnRiduci(wxCommandEvent&) {
    if (!m_pImage) return;
    const int z = m_pView->GetZoom();
    // Steps of 10 down to 10, e.g. 15 becomes 10 and 10 does nothing.
    if (z != 10) SetZoom(std::max(10, z - 10));
}

// --- Image sources ---------------------------------------------------------------------------

void KobPanel::OnSetDir(wxCommandEvent&) {
    wxDirDialog dlg(nullptr, L"Seleziona la directory delle immagini", wxEmptyString,
                    wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return;
    SetImageFolder(dlg.GetPath());
}

bool KobPanel::SetImageFolder(const wxString& folder) {
    // The form and the tree are reset first, also when the folder then cannot be listed.
    NewDocument();
    std::vector<wxString> files;
    if (!ListImageFolder(folder, files)) {
        KobError(L"Errore! Impossibile leggere la directory.");
        return false;
    }
    m_pDirLabel->SetLabel(folder);
    m_arrFiles.Clear();
    for (const wxString& f : files) m_arrFiles.Add(f);
    // Listing restarts at the first file of the new folder.
    m_nFile = 0;
    wxWindow* next = FindWindow(ID_KP_NEXT);
    auto* request = new wxCommandEvent(wxEVT_BUTTON, ID_KP_NEXT);
    request->SetEventObject(next);
    // Queuing the button event adds the first file after the current handler returns, through the
    // same path as a click on the next-file tool.
    GetEventHandler()->QueueEvent(request);
    return true;
}

void KobPanel::OnNext(wxCommandEvent&) {
    if (m_arrFiles.IsEmpty() || m_nFile >= static_cast<int>(m_arrFiles.GetCount())) return;
    const wxString path = m_arrFiles[m_nFile];
    // The index moves on before the file is added, so a refused file is passed over and the next
    // click takes the one after it.
    ++m_nFile;
    // The file name without its extension names the pages a PDF is converted into.
    AddFile(path, wxFileName(path).GetName());
}

void KobPanel::OnLoad(wxCommandEvent&) {
    wxConfigBase* config = wxConfigBase::Get();
    wxString filter = L"File immagini (*.jpg;*.png;*.gif)|*.jpg;*.JPG;*.png;*.PNG;*.gif;*.GIF";
    // PDFs are offered only when a PDF converter program is configured.
    if (!config->Read(KOBIMG_PDF_BIN, wxEmptyString).empty())
        filter += L"|File PDF (*.pdf)|*.pdf;*.PDF";
    wxFileDialog dlg(this, L"Apri file immagine", wxEmptyString, wxEmptyString, filter,
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dlg.SetDirectory(config->Read(L"/DlgAllegati/DefDir", wxEmptyString));
    if (dlg.ShowModal() != wxID_OK) return;
    if (!m_pTree->GetRootItem().IsOk()) NewDocument();
    AddFile(dlg.GetPath(), wxFileName(dlg.GetPath()).GetName());
}

void KobPanel::AddFile(const wxString& path, const wxString& pageBase) {
    if (!m_pTree->GetRootItem().IsOk()) NewDocument();
    const wxTreeItemId root = m_pTree->GetRootItem();
    // Anything not ending in ".pdf" is treated as a picture; adding it selects it, and the
    // selection loads it into the view.
    if (!IsPdfPath(path)) {
        // A refused picture never enters the tree, so it cannot stop a later save.
        const wxString refusal = PictureRefusal(path);
        if (!refusal.empty()) {
            KobError(refusal);
            return;
        }
        m_pTree->SelectItem(AppendFile(m_pTree, root, path, KP_ICON_IMAGE));
        return;
    }
    std::vector<wxString> pages = ConvertPdf(path, pageBase);
    // Pages that could not be shown are left out; the PDF itself is what is stored.
    wxString refusal;
    // Each page is checked and refused pages are deleted from disk; only the first refusal is kept
    // and reported, so one message stands for all of them.
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [&refusal](const wxString& page) {
                                   const wxString why = PictureRefusal(page);
                                   if (refusal.empty()) refusal = why;
                                   if (why.empty()) return false;
                                   wxRemoveFile(page);
                                   return true;
                               }),
                pages.end());
    if (!refusal.empty()) KobError(refusal);
    // When no page is left, nothing is added and the PDF itself is not stored; conversion failures
    // were already reported in ConvertPdf.
    if (pages.empty()) return;
    // The PDF item carries the PDF's path and its pages hang below it; the save stores only
    // top-level items, so the pages are never stored.
    const wxTreeItemId pdf = AppendFile(m_pTree, root, path, KP_ICON_PDF);
    for (const wxString& page : pages) AppendFile(m_pTree, pdf, page, KP_ICON_IMAGE);
    m_pTree->Expand(pdf);
    SelectFirstShowable(pdf);
}

std::vector<wxString> KobPanel::ConvertPdf(const wxString& pdf, const wxString& pageBase) {
    std::vector<wxString> pages;
    wxConfigBase* config = wxConfigBase::Get();
    CPdfConverter converter;
    converter.program = config->Read(KOBIMG_PDF_BIN, wxEmptyString);
    converter.parameters = config->Read(KOBIMG_PDF_PARAMS, wxEmptyString);
    // The converter's limits come from the settings; without a program the conversion is refused.
    converter.timeoutSeconds = ProgramTimeout(config);
    if (!converter.IsSet()) {
        KobError(L"Errore! Programma PDF non configurato.");
        return pages;
    }
    // Read first, as every outside file: a pipe is refused without waiting for it, a file over
    // the limit before it is read, and the converter gets a private copy of what was read.
    std::string bytes;
    const CImgSaveResult::FileIssue issue = ReadImageFile(pdf, bytes);
    if (issue != CImgSaveResult::NoFileIssue) {
        KobError(FileIssueText(issue, pdf));
        return pages;
    }
    // The scratch folder is created once per panel and reused for every PDF; m_strTempDir keeps
    // its path so OnDelete can tell converted pages from other files.
    if (!m_pScratch) {
        auto scratch = std::make_unique<CScratchDir>(L"ZARNIMG_");
        if (!scratch->IsOk()) {
            KobError(L"Impossibile creare la cartella temporanea delle pagine PDF: " +
                     scratch->Error());
            return pages;
        }
        m_pScratch = std::move(scratch);
        m_strTempDir = m_pScratch->Path();
    }
    CExtProgResult run;
    wxString error;
    bool converted;
    {
        // The wait window lives only during the conversion, so it is closed before any message box
        // appears.
        CProgramWait wait(this, L"Conversione del file PDF in corso...");
        converter.keepGoing = wait.Callback();
        converted = converter.ConvertBytes(bytes, *m_pScratch, pageBase, pages, error, &run);
    }
    // A successful conversion returns its pages; a cancelled one returns what it has, without a
    // message.
    if (converted || run.cancelled) return pages;
    const wxString name = L"Il programma convertitore PDF";
    // A program that did not start, ran out of time, ended with a non-zero status or a signal is
    // described as a failure; one that ended cleanly without pages gets its own message with the
    // program's own error text.
    if (!run.started || run.timedOut || run.status != 0 || run.signal != 0) {
        KobError(DescribeProgramFailure(name, converter.program, run, converter.timeoutSeconds));
    } else {
        wxString text = name + L" \"" + converter.program + L"\" non ha scritto nessuna pagina.";
        const wxString own = ProgramErrorText(run);
        if (!own.empty()) text += L"\n" + own;
        KobError(text);
    }
    return pages;
}

void KobPanel::SelectFirstShowable(const wxTreeItemId& item) {
    // A PDF item selects its first page, or nothing when it has none; any other item is selected
    // itself.
    if (m_pTree->GetItemImage(item) == KP_ICON_PDF) {
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = m_pTree->GetFirstChild(item, cookie);
        if (first.IsOk()) m_pTree->SelectItem(first);
        return;
    }
    m_pTree->SelectItem(item);
}

void KobPanel::OnDelete(wxCommandEvent&) {
    wxTreeItemId item = m_pTree->GetSelection();
    const wxTreeItemId root = m_pTree->GetRootItem();
    if (!item.IsOk() || !root.IsOk() || item == root) return;
    // A selected page stands for its PDF, so the whole PDF with all its pages is removed.
    if (m_pTree->GetItemParent(item) != root) item = m_pTree->GetItemParent(item);
    if (m_pTree->GetItemImage(item) == KP_ICON_PDF) {
        // The converted pages live only in the scratch folder; the PDF itself stays.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId page = m_pTree->GetFirstChild(item, cookie); page.IsOk();
             page = m_pTree->GetNextChild(item, cookie)) {
            const wxString path = ItemPath(m_pTree, page);
            // Only files inside the scratch folder are deleted; the "/" keeps a sibling folder
            // whose name starts the same, such as ..._ab next to ..._abc, from matching. Pictures
            // from the image folder stay on disk.
            if (!m_strTempDir.empty() && path.StartsWith(m_strTempDir + L"/")) {
                wxLogNull quiet;
                wxRemoveFile(path);
            }
        }
    }
    m_pTree->Delete(item);
    // The last top-level item, if any, is selected next so the view shows a picture again.
    const wxTreeItemId last = m_pTree->GetLastChild(root);
    if (last.IsOk()) SelectFirstShowable(last);
}

// --- Reading ---------------------------------------------------------------------------------

void KobPanel::OnScan(wxCommandEvent&) {
    // Manual entry needs a shown picture and a document type.
    if (!m_pImage) return;
    if (m_Data.RIF == 0) {
        KobError(L"Prima selezionare un tipo di documento!");
        return;
    }
    CDlgPVRNewDoc dlg(this);
    // The dialog is shown again with the rejected line prepared for correction until a line is
    // accepted or the dialog ends with any result other than 5100.
    while (dlg.ShowModal() == 5100) {
        if (SetPVR(dlg.m_strCodifica)) return;
        dlg.m_strCodifica = CodingLineForCorrection(dlg.m_strCodifica);
        KobError(L"Errore! Riga di codifica non corretta.");
    }
}

void KobPanel::OnTesseract(wxCommandEvent&) { ReadSelection(); }

void KobPanel::ReadSelection() {
    wxConfigBase* config = wxConfigBase::Get();
    const bool qr = m_pToggleQr->GetValue();
    const wxString program =
        qr ? config->Read(KOBIMG_QR_BIN, KOBIMG_QR_BIN_DEFAULT) : config->Read(KOBIMG_OCR_BIN, L"");
    // A missing type is reported only when a picture is shown; a missing program is reported even
    // without one.
    if (m_pImage && m_Data.RIF == 0) {
        KobError(L"Prima selezionare un tipo di documento!");
        return;
    }
    if (program.empty()) {
        KobError(qr ? L"Errore! Programma QR decode non configurato."
                    : L"Errore! Programma OCR non configurato.");
        return;
    }
    if (!m_pImage) return;
    const wxRect rect = m_pView->m_rcSelection;
    // Selections up to 10 pixels wide or high are ignored without a message.
    if (rect.width <= 10 || rect.height <= 10) return;
    const int timeout = ProgramTimeout(config);
    CScanRun run;
    {
        CProgramWait wait(this, qr ? L"Lettura del codice QR in corso..."
                                   : L"Lettura della riga di codifica in corso...");
        wxSafeYield(nullptr, true);
        if (qr) {
            run = RunQrOnRegion(*m_pImage, rect, program,
                                config->Read(KOBIMG_QR_PARAMS, KOBIMG_QR_PARAMS_DEFAULT), timeout,
                                wait.Callback());
        } else {
            run = RunOcrOnRegion(*m_pImage, rect, program,
                                 config->Read(KOBIMG_OCR_PARAMS, KOBIMG_OCR_PARAMS_DEFAULT),
                                 timeout, wait.Callback());
        }
    }
    // A cancelled reading ends without a message.
    if (run.cancelled) return;
    const wxString problem = ScanProblem(run, qr, program, timeout);
    if (!problem.empty()) {
        KobError(problem);
        return;
    }
    if (qr) {
        SetQR(run.text);
        return;
    }
    // A line that parses ends here; otherwise the correction dialog below takes over.
    if (SetPVR(run.text)) return;
    // The line the program read is offered for correction beside the cut-out of the picture it
    // came from, until it is accepted or the user gives up.
    wxImage region = CutRegion(*m_pImage, rect);
    CDlgPVRErr dlg(this);
    // region outlives the dialog, which is destroyed at the end of this scope, so the pointer
    // stays valid.
    dlg.SetImage(&region, 0);
    dlg.m_strCodifica = CodingLineForCorrection(run.text);
    while (dlg.ShowModal() == 5100) {
        if (SetPVR(dlg.m_strCodifica)) return;
        dlg.m_strCodifica = CodingLineForCorrection(dlg.m_strCodifica);
    }
}

bool KobPanel::SetPVR(const wxString& text) {
    CodingLineParts parts;
    // A line that does not parse returns false, so the callers offer it again for correction.
    if (ParseCodingLine(text, &parts) != CodingLineStatus::Ok) return false;
    const SlipDuplicate found = FindSlipDocument(m_pSQL, parts.reference, parts.account);
    // A failed lookup is reported, and the reading goes on with what was found.
    if (found.status == SlipDuplicate::ListFailed || found.failedTables > 0) KobDbError();
    const CSlipDuplicate dup = SlipAsDuplicate(found);
    // True also when the user declines, so the correction loops end; the record is left unchanged.
    if (!AskStoreBillAgain(dup)) return true;  // read, but the user keeps the record as it was
    // Remembered so that the save does not ask again about the same stored document.
    m_acceptedBill = dup;
    // The reading and the supplier are applied to a copy, which becomes the record only at the
    // end.
    KobPanelData data = m_Data;
    ApplyCodingLine(parts, data);
    CSupplier supplier;
    if (!FindPvrSupplier(parts.account, parts.reference, supplier, m_pSQL)) KobDbError();
    if (supplier.found) ApplySupplier(supplier, parts.reference, true, data);
    m_Data = data;
    // A coding line is a PVR slip, so the PVR button is chosen.
    SetPagMod(0);
    ShowRecord();
    return true;
}

bool KobPanel::SetQR(const wxString& payload) {
    CQrReading reading;
    wxString error;
    if (!ParseQrBill(payload, reading, error)) {
        KobError(error);
        return false;
    }
    // A QR reference that failed its check comes back empty: such a bill is not taken.
    if (reading.paymentMode >= 2 && reading.reference.empty()) {
        KobError(L"Numero di riferimento errato!");
        return false;
    }
    CSlipDuplicate dup;
    // Stored documents are looked up only for bills with a reference; for the others dup stays as
    // default-constructed.
    if (reading.paymentMode >= 2) {
        if (!FindQrDuplicate(reading.account, reading.reference, dup, m_pSQL)) KobDbError();
    }
    if (!AskStoreBillAgain(dup)) return false;
    m_acceptedBill = dup;
    KobPanelData data = m_Data;
    ApplyQrBill(reading, data);
    CSupplier supplier;
    if (!FindQrSupplier(reading.paymentMode, reading.account, reading.reference, supplier, m_pSQL))
        KobDbError();
    if (supplier.found) ApplySupplier(supplier, reading.reference, false, data);
    m_Data = data;
    // The radio buttons follow the mode the bill set in the record.
    SetPagMod(m_Data.PAGMOD);
    ShowRecord();
    return true;
}

// --- Saving ----------------------------------------------------------------------------------

void KobPanel::OnSave(wxCommandEvent&) { SaveFromForm(); }

DocBill KobPanel::TypedPayment() const {
    DocBill typed;
    // The mode comes from the radio buttons, not from the record.
    typed.mode = GetPagMod();
    // Read as every check and store of them reads them: without their blanks, a letter kept (and
    // refused by the check), a QR reference typed shorter filled with zeros to its 27 digits.
    typed.account = ReadPayNumber(PayAccountKind(typed.mode), m_pConto->GetValue()).compact;
    // For mode 1 (IBAN) the reference is only upper-cased, with its blanks kept; the other modes
    // read it as a number of their kind.
    typed.reference =
        typed.mode == 1
            ? m_pRiferimento->GetValue().Upper()
            : ReadPayNumber(PayReferenceKind(typed.mode), m_pRiferimento->GetValue()).compact;
    return typed;
}

bool KobPanel::SaveFromForm() {
    // The type and the supplier are checked before anything is read from the form; a refused date
    // ends the save here too.
    if (m_Data.RIF == 0) {
        KobError(L"Prima selezionare un tipo di documento!");
        return false;
    }
    if (m_Data.NCLIENTE == 0) {
        KobError(L"Prima selezionare un cliente!");
        return false;
    }
    if (!DateFieldTaken(m_pData, L"Data")) return false;
    // The form is read into a copy, so the record changes only after the checks decide.
    KobPanelData data = m_Data;
    const DocBill typed = TypedPayment();
    data.PAGMOD = typed.mode;
    data.PAGCNT = typed.account;
    data.PAGRIF = typed.reference;
    data.INFO = m_pInfo->GetValue();
    // The amount is rounded once, as typed, to the cents it is stored with; beyond the bound of
    // amounts, or when the field holds no number, it is not taken (the record keeps its last
    // total) and the save is refused below.
    double total = 0.0;
    // The total is taken only when the field holds a number and DocTypedAmount accepts it.
    const bool totalTaken = m_pTotale->HoldsNumber() &&
                            DocTypedAmount(CNumberCtrl::StrToDouble(m_pTotale->GetValue()), &total);
    data.TOTALE = totalTaken ? total : m_Data.TOTALE;
    data.BIC = m_pBic->GetValue().Upper();
    data.DATA = m_pData->GetValue();
    // GetSelection can give wxNOT_FOUND (-1); max turns that into 0, no highlight.
    data.STATO = std::max(0, m_pEvidenzia->GetSelection());
    // The form holds what the reading (or the supplier chosen since) put there unless the user
    // typed over it: a reading whose account or reference was typed over no longer names the
    // document, until they are typed back.
    NoteTypedPayment(data.BILL, HeldBill(m_Data), HeldBill(data));
    // Each refusal from here on still puts the values read from the form into the record, so the
    // next attempt starts from them.
    if (!CheckPagMod(data.PAGMOD, data.PAGCNT, data.PAGRIF, data.BIC)) {
        m_Data = data;
        return false;
    }
    if (!m_pTotale->HoldsNumber()) {
        // A pasted text that is no number stays in the field: never saved as no amount.
        m_Data = data;
        KobWarning(NumberNotReadText(m_pTotale->GetValue(), L"Totale", true), this);
        m_pTotale->SetFocus();
        return false;
    }
    if (!totalTaken) {
        m_Data = data;
        KobWarning(KOB_TOO_LARGE, this);
        m_pTotale->SetFocus();
        return false;
    }
    // A zero or negative amount is refused.
    if (data.TOTALE <= 0.0) {
        m_Data = data;
        KobError(L"Attenzione! Non é stato inserito un importo.");
        return false;
    }

    std::vector<CImgAttachment> files;
    const wxTreeItemId root = m_pTree->GetRootItem();
    if (root.IsOk()) {
        wxTreeItemIdValue cookie;
        // Only top-level items are stored: pictures with pdf false, any other item (a PDF) with
        // pdf true; pages below a PDF are left out.
        for (wxTreeItemId item = m_pTree->GetFirstChild(root, cookie); item.IsOk();
             item = m_pTree->GetNextChild(root, cookie)) {
            files.push_back(
                {ItemPath(m_pTree, item), m_pTree->GetItemImage(item) != KP_ICON_IMAGE});
        }
    }
    // The bill is asked about again only when the save finds another document than the one the
    // user already chose to store it once more beside.
    const CSlipDuplicate accepted = m_acceptedBill;
    // accepted is captured by value; a stored document with the same riflink and nkob as the one
    // already accepted is stored beside without asking.
    auto askStored = [accepted](const CSlipDuplicate& stored) {
        if (accepted.found && stored.riflink == accepted.riflink && stored.nkob == accepted.nkob)
            return true;
        // The save runs under a busy cursor; it is suspended so the question shows a normal
        // pointer.
        wxBusyCursorSuspender answering;
        return AskStoreBillAgain(stored);
    };
    CImgSaveResult result;
    {
        wxBusyCursor busy;
        result = SaveImageDocument(m_pSQL, data, files, askStored);
    }
    if (result.status != CImgSaveResult::Saved) {
        // On any outcome but Saved, only the fields read from the form are copied into the record;
        // its other fields stay.
        m_Data.PAGMOD = data.PAGMOD;  // the record keeps the fields read from the form
        m_Data.PAGCNT = data.PAGCNT;
        m_Data.PAGRIF = data.PAGRIF;
        m_Data.INFO = data.INFO;
        m_Data.TOTALE = data.TOTALE;
        m_Data.BIC = data.BIC;
        m_Data.DATA = data.DATA;
        m_Data.STATO = data.STATO;
        m_Data.BILL = data.BILL;
        // A declined bill was the user's choice, so no message follows.
        if (result.status == CImgSaveResult::Declined) return false;
        wxString message = L"Attenzione! Non é stato possibile salvare il documento.";
        // A file issue names the file held in result.error; otherwise a failed statement shows the
        // server's reason.
        if (result.fileIssue != CImgSaveResult::NoFileIssue)
            message += L"\n" + FileIssueText(result.fileIssue, result.error);
        else if (result.status == CImgSaveResult::Failed)
            message += L"\n" + KobDbErrorText(result.dbReason);
        KobError(message);
        return false;
    }
    // On Saved the copy holds the stored values (NKOB, PAGRIF, CONTENUTO), which the cash payment
    // offer uses before NewDocument clears the form and keeps the type.
    m_Data = data;
    OfferCashPayment(this, m_pSQL, &m_Data, wxString());
    NewDocument();
    // A short confirmation where the user looks next, without a box to close.
    if (auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame)) {
        if (frame->GetStatusBar()) frame->SetStatusText(SavedText(result.attachments), 0);
    }
    return true;
}
