/*
 * Shows the attachments of one document, images and PDFs stored in the database, one at a time in
 * a maximized dialog. ShowModal calls Fill, which reads the attachment type and builds m_aImgRef
 * from the table's rows for m_nDoc: one entry per image, one per PDF page converted into a scratch
 * folder, or one placeholder for a PDF without pages. ShowImage turns the entry at m_nIndex into a
 * wxImage that SetPicture hands to the view and keeps in m_pImage. Buttons and keys move m_nIndex
 * or the zoom, or add, export or delete rows, keeping m_aImgRef in step; the destructor saves the
 * zoom and removes page files.
 */
#include "dlgallegati.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "docstore.h"
#include "filereplace.h"
#include "imgshow.h"
#include "msgbox.h"
#include "programwait.h"
#include "sqlvox.h"
#include "textlabel.h"

namespace {

// The event table and the accelerator table refer to these same values; ID_COUNTER names the
// position label, not a button.
enum {
    ID_FIRST = 5999,
    ID_PREV = 6000,
    ID_COUNTER = 6001,
    ID_NEXT = 6002,
    ID_LAST = 6003,
    ID_LOAD = 6004,
    ID_DELETE = 6005,
    ID_SAVE = 6006,
    ID_ORIGINALE = 6008,
    ID_ADATTA = 6009,
    ID_INGRANDISCI = 6010,
    ID_RIDUCI = 6011,
    ID_VIEW = 6012,
};

// Offered by OnLoad, which appends a PDF filter when a converter is set.
const wchar_t* const kImageWildcard =
    L"File immagini (*.jpg;*.png;*.gif)|*.jpg;*.JPG;*png;*.PNG;*.gif;*.GIF";

// A plain picture with a caption, standing for a PDF without page images or an unreadable
// stored image.
wxImage PlaceHolder(int size, const wxString& text, const wxColour& colour) {
    // The frame is drawn 8 pixels in from each edge, and the font is an eighth of the size: at 256
    // the square is 240 pixels wide and the text 32 points, centred by its measured extent.
    wxBitmap bmp(size, size);
    {
        // The memory DC ends with this block and so releases the bitmap before it is converted.
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(colour, 4));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(8, 8, size - 16, size - 16);
        dc.SetTextForeground(colour);
        dc.SetFont(wxFontInfo(size / 8).Bold());
        const wxSize ext = dc.GetTextExtent(text);
        dc.DrawText(text, (size - ext.x) / 2, (size - ext.y) / 2);
    }
    return bmp.ConvertToImage();
}

// The picture encoded as a JPEG file, in memory: every byte of it is then written and checked.
bool JpegBytes(const wxImage& picture, std::string& bytes) {
    // wxLogNull keeps a failed encoding from showing a log message; the return value reports the
    // failure instead.
    wxLogNull quiet;
    wxMemoryOutputStream out;
    if (!picture.SaveFile(out, wxBITMAP_TYPE_JPEG)) return false;
    bytes.resize(out.GetSize());
    // A copy shorter than the stream would leave the bytes partial, so it counts as failure.
    return out.CopyTo(bytes.data(), bytes.size()) == bytes.size();
}

// Whole-name comparison of the last four characters, ignoring case.
bool EndsWithNoCase(const wxString& s, const wxString& tail) { return s.Right(4).Lower() == tail; }

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgAllegati, wxDialog)
    EVT_BUTTON(ID_FIRST, CDlgAllegati::OnFirst)
    EVT_BUTTON(ID_PREV, CDlgAllegati::OnPrev)
    EVT_BUTTON(ID_NEXT, CDlgAllegati::OnNext)
    EVT_BUTTON(ID_LAST, CDlgAllegati::OnLast)
    EVT_BUTTON(ID_LOAD, CDlgAllegati::OnLoad)
    EVT_BUTTON(ID_SAVE, CDlgAllegati::OnSave)
    EVT_BUTTON(ID_DELETE, CDlgAllegati::OnDelete)
    EVT_BUTTON(ID_ORIGINALE, CDlgAllegati::OnOriginale)
    EVT_BUTTON(ID_ADATTA, CDlgAllegati::OnAdatta)
    EVT_BUTTON(ID_INGRANDISCI, CDlgAllegati::OnIngrandisci)
    EVT_BUTTON(ID_RIDUCI, CDlgAllegati::OnRiduci)
    EVT_MAXIMIZE(CDlgAllegati::OnMaximize)
wxEND_EVENT_TABLE()
// clang-format on

CDlgAllegati::CDlgAllegati(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Allegati documento", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER) {
    // Each tool is a button id, a stock art id and the spacer placed before it; gaps of 30 set
    // apart navigation, zoom and file actions.
    struct Tool {
        int id;
        const char* art;
        int gapBefore;
    };
    const Tool tools[] = {
        {ID_FIRST, wxART_GOTO_FIRST, 0},   {ID_PREV, wxART_GO_BACK, 4},
        {ID_NEXT, wxART_GO_FORWARD, 4},    {ID_LAST, wxART_GOTO_LAST, 4},
        {ID_INGRANDISCI, wxART_PLUS, 30},  {ID_RIDUCI, wxART_MINUS, 4},
        {ID_ADATTA, wxART_FULL_SCREEN, 4}, {ID_ORIGINALE, wxART_FIND, 4},
        {ID_LOAD, wxART_FILE_OPEN, 30},    {ID_SAVE, wxART_FILE_SAVE_AS, 4},
        {ID_DELETE, wxART_DELETE, 4},
    };
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const Tool& t : tools) {
        if (t.gapBefore) row->AddSpacer(t.gapBefore);
        auto* b = new wxBitmapButton(
            this, t.id, wxArtProvider::GetBitmap(t.art, wxART_TOOLBAR, wxSize(32, 32)));
        row->Add(b, 0, wxEXPAND);
        // The position label goes right after the Previous button, between it and Next.
        if (t.id == ID_PREV) {
            row->AddSpacer(4);
            m_pCounter = new CTextLabel(this, ID_COUNTER, wxDefaultPosition, wxSize(80, -1),
                                        wxALIGN_CENTRE_HORIZONTAL);
            row->Add(m_pCounter, 0, wxALIGN_CENTER_VERTICAL);
        }
    }
    // The stretch pushes the exit button to the right edge; a dialog ends its modal loop on
    // wxID_CANCEL by default.
    row->AddStretchSpacer();
    row->Add(
        new wxBitmapButton(this, wxID_CANCEL,
                           wxArtProvider::GetBitmap(wxART_QUIT, wxART_TOOLBAR, wxSize(32, 32))),
        0, wxEXPAND);

    wxSize viewSize(600, 400);
    // The view fills the parent less 40 pixels across and 160 down, never under 200: a parent of
    // 1000 × 700 gives 960 × 540; without a parent it is 600 × 400.
    if (parent) {
        const wxRect r = parent->GetScreenRect();
        viewSize = wxSize(std::max(200, r.width - 40), std::max(200, r.height - 160));
    }
    m_pView = new ImgShow(this, ID_VIEW, wxSUNKEN_BORDER, wxDefaultPosition, viewSize);
    m_pView->EnableSelection(false);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 2);
    top->Add(m_pView, 1, wxEXPAND | wxALL, 2);
    SetSizerAndFit(top);

    // The table takes exactly the eight entries filled here, each bound to the id of one of the
    // buttons.
    wxAcceleratorEntry keys[8];
    keys[0].Set(wxACCEL_NORMAL, WXK_PAGEUP, ID_PREV);
    keys[1].Set(wxACCEL_NORMAL, WXK_PAGEDOWN, ID_NEXT);
    keys[2].Set(wxACCEL_CTRL, '0', ID_ADATTA);
    keys[3].Set(wxACCEL_CTRL, '1', ID_ORIGINALE);
    keys[4].Set(wxACCEL_CTRL | wxACCEL_SHIFT, '1', ID_INGRANDISCI);
    keys[5].Set(wxACCEL_CTRL, '-', ID_RIDUCI);
    keys[6].Set(wxACCEL_CTRL, 'O', ID_LOAD);
    keys[7].Set(wxACCEL_CTRL, 'S', ID_SAVE);
    SetAcceleratorTable(wxAcceleratorTable(8, keys));
    Maximize();
}

CDlgAllegati::~CDlgAllegati() {
    wxLogNull quiet;
    // Only original size (100) or fit (0) is kept for the next opening; any other zoom is stored
    // as fit.
    if (m_nZoom != 100) m_nZoom = 0;
    wxConfigBase::Get()->Write(L"/DlgAllegati/DF_ZOM", long(m_nZoom));
    // The view lets go of the picture before the picture is deleted.
    m_pView->SetImage(nullptr, 0);
    delete m_pImage;
    for (ImgRef* ref : m_aImgRef) {
        // Page files made by conversion are removed one by one; entries for stored images have no
        // file.
        if (!ref->FILEIMG.empty()) wxRemoveFile(ref->FILEIMG);
        delete ref;
    }
    // m_pTmpDir removes its folder with whatever is left in it.
}

// Built afresh from the settings on each call, so a program set while the dialog is open counts at
// the next load.
CPdfConverter CDlgAllegati::Converter() const {
    CPdfConverter c;
    wxConfigBase* cfg = wxConfigBase::Get();
    c.program = cfg->Read(L"/Settings/PG_PDF", wxString());
    c.parameters = cfg->Read(L"/Settings/PG_PDFOPT", wxString());
    c.timeoutSeconds = ProgramTimeout(cfg);
    return c;
}

CScratchDir* CDlgAllegati::TmpDir() {
    // The folder is made only when first needed. A folder that cannot be made is not kept, so null
    // is returned and the next call tries again.
    if (!m_pTmpDir) {
        auto dir = std::make_unique<CScratchDir>(L"KOBALL_");
        if (!dir->IsOk()) return nullptr;
        m_pTmpDir = std::move(dir);
    }
    return m_pTmpDir.get();
}

void CDlgAllegati::EnableNavigation(bool enable) {
    for (int id : {ID_FIRST, ID_PREV, ID_NEXT, ID_LAST}) FindWindow(id)->Enable(enable);
}

// wxSafeYield handles pending events while input to other windows is blocked, so the busy cursor
// and the view are drawn before the long work that follows.
void CDlgAllegati::Busy() { wxSafeYield(this); }

void CDlgAllegati::Fill() {
    // When the type cannot be read, the error is shown and m_strTabAll is not set; with it empty,
    // no rows are listed and loading does nothing.
    if (!ReadAttachmentType(m_pSQL, m_nRif, m_type)) {
        KobDbError();
    } else {
        // Attachments of an archive type can be viewed and exported, but not added or deleted.
        if (m_type.archive) {
            FindWindow(ID_LOAD)->Disable();
            FindWindow(ID_DELETE)->Disable();
        }
        m_strTabAll = m_type.table;
    }
    std::vector<CAttachmentRow> rows;
    if (!m_strTabAll.empty()) {
        if (!ListAttachments(m_pSQL, m_strTabAll, m_nDoc, rows)) KobDbError();
    }
    CPdfConverter converter = Converter();
    bool cancelled = false;  // the user stopped a conversion: the other PDFs are not converted
    // Images are listed without their bytes, which ShowImage reads when the entry is shown; each
    // PDF is read and converted now.
    for (const CAttachmentRow& row : rows) {
        if (row.tipo == ATTACH_IMAGE) {
            m_aImgRef.push_back(new ImgRef{row.rif, ATTACH_IMAGE, wxString()});
            continue;
        }
        CScratchDir* dir = TmpDir();
        std::vector<wxString> pages;
        // Without a folder or a converter, or after a cancel, the PDF gets a single placeholder
        // entry.
        if (dir && converter.IsSet() && !cancelled) {
            std::string bytes;
            // A PDF whose bytes cannot be read gets no entry at all.
            if (!ReadAttachment(m_pSQL, m_strTabAll, row.rif, bytes)) continue;
            wxString error;
            CExtProgResult run;
            CProgramWait wait(this, L"Conversione del file PDF in corso...");
            converter.keepGoing = wait.Callback();
            // The row's rif is passed as the name for the page files in the shared folder.
            converter.ConvertBytes(bytes, *dir, wxString::Format(L"%ld", row.rif), pages, error,
                                   &run);
            // The callback belongs to wait, which ends with this block, so it is cleared first.
            converter.keepGoing = nullptr;
            cancelled = run.cancelled;
        }
        if (pages.empty()) m_aImgRef.push_back(new ImgRef{row.rif, ATTACH_PDF, wxString()});
        for (const wxString& page : pages)
            m_aImgRef.push_back(new ImgRef{row.rif, ATTACH_PDF, page});
    }
    // With fewer than two entries there is nowhere to move.
    if (m_aImgRef.size() < 2) EnableNavigation(false);
    // The zoom saved by the destructor, or 0 (fit) when none is stored.
    m_nZoom = int(wxConfigBase::Get()->ReadLong(L"/DlgAllegati/DF_ZOM", 0));
    m_nIndex = 0;
    ShowImage();
}

// Fill runs before the modal loop, so the first entry is already shown when the dialog opens.
int CDlgAllegati::ShowModal() {
    Fill();
    const struct {
        int id;
        const wchar_t* tip;
    } tips[] = {
        {ID_FIRST, L"Prima immagine"},
        {ID_PREV, L"Immagine precedente"},
        {ID_NEXT, L"Immagine successiva"},
        {ID_LAST, L"Ultima immagine"},
        {ID_INGRANDISCI, L"Ingrandisci immagine"},
        {ID_RIDUCI, L"Riduci immagine"},
        {ID_ADATTA, L"Adatta immagine"},
        {ID_ORIGINALE, L"Dimensione originale"},
        {ID_LOAD, L"Aggiungi immagine"},
        {ID_SAVE, L"Esporta immagine"},
        {ID_DELETE, L"Cancella immagine"},
        {wxID_CANCEL, L"Esci"},
    };
    for (const auto& t : tips) FindWindow(t.id)->SetToolTip(t.tip);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgAllegati::SetPicture(wxImage* picture) {
    // The view gets the new picture before the old one is deleted; from then on m_pImage owns it.
    m_pView->SetImage(picture, m_nZoom);
    delete m_pImage;
    m_pImage = picture;
}

namespace {

// Decodes a picture whose header shows a known format of a size that may be decoded.
bool Decode(const std::string& bytes, wxImage& image) {
    // Pictures that CheckPictureSize does not pass never reach LoadFile; wxBITMAP_TYPE_ANY lets
    // the data decide the format.
    if (CheckPictureSize(bytes) != PictureSize::Fits) return false;
    wxLogNull quiet;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return image.LoadFile(in, wxBITMAP_TYPE_ANY) && image.IsOk();
}

}  // namespace

void CDlgAllegati::ShowImage() {
    wxString counter;
    // An index outside the list leaves the counter empty and the view unchanged.
    if (m_nIndex >= 0 && m_nIndex < int(m_aImgRef.size())) {
        wxBusyCursor busy;
        wxLogNull quiet;
        Busy();
        const ImgRef& ref = *m_aImgRef[m_nIndex];
        wxImage* picture = nullptr;
        // A PDF entry with no page file shows a red PDF placeholder. A page file is decoded from
        // disk and shows nothing new when that fails. A stored image is read from the database,
        // and bytes that do not decode show a black question mark.
        if (ref.TIPO != ATTACH_IMAGE && ref.FILEIMG.empty()) {
            picture = new wxImage(PlaceHolder(256, L"PDF", *wxRED));
        } else if (ref.TIPO != ATTACH_IMAGE) {
            std::string bytes;
            auto page = std::make_unique<wxImage>();
            // The page is released only when read and decoded; otherwise the unique_ptr frees it.
            if (ReadFileBytes(ref.FILEIMG, bytes) && Decode(bytes, *page)) picture = page.release();
        } else {
            std::string bytes;
            if (ReadAttachment(m_pSQL, m_strTabAll, ref.RIF, bytes)) {
                auto image = std::make_unique<wxImage>();
                if (Decode(bytes, *image))
                    picture = image.release();
                else
                    picture = new wxImage(PlaceHolder(512, L"?", *wxBLACK));
            }
        }
        // When no picture was made, as after a failed read, the counter stays empty and the view
        // keeps the previous picture; the third of five entries reads "3 di 5".
        if (picture) {
            counter = wxString::Format(L"%d di %ld", m_nIndex + 1, long(m_aImgRef.size()));
            SetPicture(picture);
        }
    }
    SetMinSize(wxSize(800, 600));
    m_pCounter->SetLabel(counter);
}

void CDlgAllegati::OnFirst(wxCommandEvent&) {
    // Returns on an empty list or when already at the first entry, so no entry is read again
    // without need.
    if (m_aImgRef.empty() || m_nIndex == 0) return;
    m_nIndex = 0;
    ShowImage();
}

void CDlgAllegati::OnPrev(wxCommandEvent&) {
    if (m_aImgRef.empty() || m_nIndex - 1 < 0) return;
    --m_nIndex;
    ShowImage();
}

void CDlgAllegati::OnNext(wxCommandEvent&) {
    // On an empty list 0 + 1 >= 0, so this returns as well.
    if (m_nIndex + 1 >= int(m_aImgRef.size())) return;
    ++m_nIndex;
    ShowImage();
}

void CDlgAllegati::OnLast(wxCommandEvent&) {
    const int last = int(m_aImgRef.size()) - 1;
    if (m_aImgRef.empty() || m_nIndex == last) return;
    m_nIndex = last;
    ShowImage();
}

void CDlgAllegati::OnOriginale(wxCommandEvent&) {
    // Zoom 100 is the original size and 0 is fit, the two values the destructor keeps.
    if (!m_pImage || m_pView->GetZoom() == 100) return;
    wxBusyCursor busy;
    Busy();
    m_nZoom = 100;
    m_pView->SetZoom(100);
}

void CDlgAllegati::OnAdatta(wxCommandEvent&) {
    if (!m_pImage) return;
    wxBusyCursor busy;
    Busy();
    m_nZoom = 0;
    m_pView->SetZoom(0);
}

void CDlgAllegati::OnIngrandisci(wxCommandEvent&) {
    if (!m_pImage) return;
    // Zoom rises in steps of 10 up to 200: 195 becomes 200, and at 200 nothing happens.
    int z = m_pView->GetZoom();
    if (z == 200) return;
    wxBusyCursor busy;
    Busy();
    z = std::min(200, z + 10);
    m_pView->SetZoom(z);
    m_nZoom = z;
}

void CDlgAllegati::OnRiduci(wxCommandEvent&) {
    if (!m_pImage) return;
    // Zoom falls in steps of 10 down to 10: 15 becomes 10, and at 10 nothing happens.
    int z = m_pView->GetZoom();
    if (z == 10) return;
    wxBusyCursor busy;
    Busy();
    z = std::max(10, z - 10);
    m_pView->SetZoom(z);
    m_nZoom = z;
}

void CDlgAllegati::OnMaximize(wxMaximizeEvent& event) {
    // Skip lets the window's own maximize handling go on; the picture is refitted unless it is at
    // original size.
    event.Skip();
    if (m_nZoom == 100) return;
    wxCommandEvent fit;
    OnAdatta(fit);
}

void CDlgAllegati::OnLoad(wxCommandEvent&) {
    // Without a table name, set only when the type was read, nothing can be stored.
    if (m_strTabAll.empty()) return;
    const bool pdf = Converter().IsSet();
    wxString wildcard = kImageWildcard;
    if (pdf) wildcard += L"|File PDF (*.pdf)|*.pdf;*.PDF";
    wxConfigBase* cfg = wxConfigBase::Get();
    wxFileDialog chooser(this, L"Apri file immagine", cfg->Read(L"/DlgAllegati/DefDir", wxString()),
                         wxString(), wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) return;
    const wxString path = chooser.GetPath();
    // The chosen file's folder becomes the starting folder next time.
    cfg->Write(L"/DlgAllegati/DefDir", wxFileName(path).GetPath());
    AddFile(path);
}

bool CDlgAllegati::AddFile(const wxString& path) {
    // Archive types refuse additions here too, not only through the disabled button.
    if (m_strTabAll.empty() || m_type.archive) return false;
    wxBusyCursor busy;
    Busy();
    const bool pdf = IsPdfFileName(path);
    const wxString name = wxFileName(path).GetFullName();
    // The file is read once, first: a pipe or a device is refused without waiting for it, a file
    // over the limit before it takes its size in memory, and what is converted and stored is
    // what was read.
    std::string bytes;
    const FileRead read = ReadOutsideFile(path, bytes);
    if (!read.ok()) {
        // The current entry and its counter are shown again before the error appears.
        ShowImage();
        KobError(wxString::Format(pdf ? L"Impossibile leggere il file %s:\n%s"
                                      : L"Impossibile leggere l'immagine %s:\n%s",
                                  name, FileReadReason(read)),
                 this);
        return false;
    }
    if (pdf) {
        CPdfConverter converter = Converter();
        CScratchDir* dir = TmpDir();
        std::vector<wxString> pages;
        wxString error;
        CExtProgResult run;
        // A PDF is stored only once its pages could be made.
        if (!dir) error = L"Impossibile creare una cartella temporanea";
        bool made = false;
        if (dir) {
            CProgramWait wait(this, L"Conversione del file PDF in corso...");
            converter.keepGoing = wait.Callback();
            made =
                converter.ConvertBytes(bytes, *dir, wxFileName(path).GetName(), pages, error, &run);
        }
        if (!made && run.cancelled) return false;  // the user stopped it: nothing to tell
        if (!made) {
            // Pages made before the failure are removed, since no entry will refer to them.
            for (const wxString& p : pages) wxRemoveFile(p);
            KobError(wxString::Format(L"Impossibile convertire il file %s:\n%s", name, error),
                     this);
            return false;
        }
        long rif = 0;
        // Pages are added only once the PDF is stored, under the rif the database returned; if
        // storing fails, their files are removed.
        if (!KobWriteDone(AddAttachment(m_pSQL, m_type, m_nDoc, bytes, ATTACH_PDF, &rif), this,
                          kDocumentGone)) {
            for (const wxString& p : pages) wxRemoveFile(p);
            return false;
        }
        for (const wxString& page : pages) m_aImgRef.push_back(new ImgRef{rif, ATTACH_PDF, page});
        EnableNavigation(true);
        // The first new page is shown: with 3 entries before and 2 new pages the size is 5, so the
        // index is 3.
        m_nIndex = int(m_aImgRef.size() - pages.size());
        ShowImage();
        return true;
    }

    // The image is decoded before it is stored, so only pictures that can be shown reach the
    // database, and the decoded picture is shown without being read back.
    auto picture = std::make_unique<wxImage>();
    wxString problem;
    {
        wxLogNull quiet;
        long long width = 0, height = 0;
        // TooLarge yields the width and height for the message; any other result must still
        // decode.
        if (CheckPictureSize(bytes, &width, &height) == PictureSize::TooLarge)
            problem = PictureTooLargeText(name, width, height);
        else if (!Decode(bytes, *picture))
            problem = L"il file non \u00e8 un'immagine in un formato conosciuto";
    }
    if (!problem.empty()) {
        ShowImage();
        KobError(wxString::Format(L"Impossibile leggere l'immagine %s:\n%s", name, problem), this);
        return false;
    }
    long rif = 0;
    if (!KobWriteDone(AddAttachment(m_pSQL, m_type, m_nDoc, bytes, ATTACH_IMAGE, &rif), this,
                      kDocumentGone))
        return false;
    m_aImgRef.push_back(new ImgRef{rif, ATTACH_IMAGE, wxString()});
    m_nIndex = int(m_aImgRef.size()) - 1;
    SetPicture(picture.release());
    // The new image is last, so its position equals the count, for example "4 di 4".
    m_pCounter->SetLabel(
        wxString::Format(L"%d di %d", int(m_aImgRef.size()), int(m_aImgRef.size())));
    if (m_aImgRef.size() >= 2) EnableNavigation(true);
    return true;
}

void CDlgAllegati::OnSave(wxCommandEvent&) {
    // Needs a shown picture and an index inside the list.
    if (!m_pImage || m_nIndex < 0 || m_nIndex >= int(m_aImgRef.size())) return;
    const ImgRef& ref = *m_aImgRef[m_nIndex];
    const bool pdfEntry = ref.TIPO != ATTACH_IMAGE;
    const wxString wildcard = pdfEntry ? L"File PDF(*.pdf)|*.pdf|File immagini (*.jpg)|*.jpg"
                                       : L"File immagini (*.jpg)|*.jpg";
    wxFileDialog chooser(this, L"Salva file", wxString(), wxString(), wildcard,
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.ShowModal() != wxID_OK) return;
    wxString path = chooser.GetPath();
    // Filter 0 of a PDF entry exports the stored PDF bytes; the JPEG filter, the only choice for
    // an image entry, exports the picture now shown, encoded as JPEG.
    const bool asPdf = pdfEntry && chooser.GetFilterIndex() == 0;
    const wxString ext = asPdf ? L".pdf" : L".jpg";
    // The last four characters are compared with ".pdf" or ".jpg" ignoring case, so "scan.JPG" is
    // kept as it is and "scan" becomes "scan.jpg".
    if (!EndsWithNoCase(path, ext)) {
        path += ext;
        // The file dialog asked about the name without the extension only.
        if (wxFileExists(path) &&
            !KobAsk(wxString::Format(L"Il file %s esiste gi\u00e0!\nVolete sostituirlo?", path),
                    this))
            return;
    }
    std::string bytes;
    if (asPdf) {
        if (!ReadAttachment(m_pSQL, m_strTabAll, ref.RIF, bytes)) {
            KobError(KobDbErrorText(), this);
            return;
        }
    } else if (!JpegBytes(*m_pImage, bytes)) {
        KobError(FileWriteFailedText(path, wxString()), this);
        return;
    }
    // Written beside the file and renamed over it when complete: a file of that name stays as it
    // was when the disk is full or the file may not be written.
    wxString reason;
    if (!ReplaceFileWithBytes(path, bytes, &reason))
        KobError(FileWriteFailedText(path, reason), this);
}

void CDlgAllegati::OnDelete(wxCommandEvent&) {
    if (m_aImgRef.empty() || m_type.archive) return;
    if (m_nIndex < 0 || m_nIndex >= int(m_aImgRef.size())) return;
    // Copied by value, since entries are deleted below while its RIF and type are still needed.
    const ImgRef ref = *m_aImgRef[m_nIndex];
    const bool pdfEntry = ref.TIPO != ATTACH_IMAGE;
    const wxString question =
        pdfEntry ? L"Questo allegato appartiene a un file di tipo pdf.\nTutti gli allegati che "
                   L"appartengono al documento originale verranno cancellati.\nRimuovere gli "
                   L"allegati del documento?"
                 : L"Siete sicuri di voler cancellare questo allegato?";
    if (wxMessageBox(question, L"Brenvik", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) !=
        wxYES)
        return;
    if (!KobWriteDone(DeleteAttachment(m_pSQL, m_strTabAll, ref.RIF), this)) return;
    // A PDF entry stands for one stored PDF, so every page entry with that RIF goes, with its page
    // file.
    if (pdfEntry) {
        // i moves on only past kept entries, because erase moves the next entry into place i.
        for (size_t i = 0; i < m_aImgRef.size();) {
            if (m_aImgRef[i]->RIF != ref.RIF) {
                ++i;
                continue;
            }
            if (!m_aImgRef[i]->FILEIMG.empty()) wxRemoveFile(m_aImgRef[i]->FILEIMG);
            delete m_aImgRef[i];
            m_aImgRef.erase(m_aImgRef.begin() + long(i));
        }
    } else {
        // The previous entry is shown next; deleting the first gives -1, raised to 0 below.
        delete m_aImgRef[m_nIndex];
        m_aImgRef.erase(m_aImgRef.begin() + m_nIndex);
        --m_nIndex;
    }
    // The index is brought back into the list: with image, page, page, image and the page at 2
    // deleted, two entries remain and index 2 becomes 1.
    if (m_nIndex < 0) m_nIndex = 0;
    if (m_nIndex > int(m_aImgRef.size()) - 1) m_nIndex = std::max(0, int(m_aImgRef.size()) - 1);
    if (!m_aImgRef.empty()) {
        ShowImage();
    } else {
        // With nothing left, the view lets go of the picture before it is deleted, and the counter
        // is emptied.
        m_pView->SetImage(nullptr, 0);
        m_pCounter->SetLabel(wxString());
        delete m_pImage;
        m_pImage = nullptr;
    }
    if (m_aImgRef.size() < 2) EnableNavigation(false);
}
