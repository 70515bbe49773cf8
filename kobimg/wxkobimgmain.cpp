/*
 * Builds KobImg's main window: a menu bar, a KobPanel and a status bar with two fields, with menu
 * shortcuts taking priority over the fields. The File menu's OCR, QR and PDF entries each open
 * their own settings dialog through EditProgramSettings. It loads the program and its parameters
 * from the configuration store, falling back to the defaults defined here, and stores them again
 * only when the dialog returns 5100. Closing the window and "Esci" both destroy the frame at once.
 */
#include "wxkobimgmain.h"

#include <wx/aboutdlg.h>
#include <wx/config.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "dlgconfprog.h"
#include "kobpanel.h"
#include "menukeys.h"
#include "xpm_kob.xpm"

// Keys of the configuration store. The OCR and PDF programs have no default and read as empty
// until set; the QR program defaults to ZXingReader.
const wchar_t* const KOBIMG_OCR_BIN = L"/Settings/OR_BIN";
const wchar_t* const KOBIMG_OCR_PARAMS = L"/Settings/OR_PAR";
const wchar_t* const KOBIMG_QR_BIN = L"/Settings/QR_BIN";
const wchar_t* const KOBIMG_QR_PARAMS = L"/Settings/QR_PAR";
const wchar_t* const KOBIMG_PDF_BIN = L"/Settings/PG_PDF";
const wchar_t* const KOBIMG_PDF_PARAMS = L"/Settings/PG_PDFOPT";
const wchar_t* const KOBIMG_OCR_PARAMS_DEFAULT = L"-l ocrb #FILE#.tmp #FILE# nobatch pvr";
const wchar_t* const KOBIMG_QR_BIN_DEFAULT = L"ZXingReader";
const wchar_t* const KOBIMG_QR_PARAMS_DEFAULT = L"-bytes -format QRCode #FILE#";
const wchar_t* const KOBIMG_PDF_PARAMS_DEFAULT = L"-jpeg #FILEPDF# #FILEIMG#";

// Prefills the dialog from config with the given defaults. Any dialog result other than 5100
// returns false and writes nothing. On 5100 both values are written, even unchanged ones, and
// flushed so they reach the store at once.
bool EditProgramSettings(CDlgConfProg& dlg, wxConfigBase* config, const wxString& programKey,
                         const wxString& programDefault, const wxString& paramsKey,
                         const wxString& paramsDefault) {
    dlg.m_strProgram = config->Read(programKey, programDefault);
    dlg.m_strParams = config->Read(paramsKey, paramsDefault);
    dlg.CentreOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return false;
    config->Write(programKey, dlg.m_strProgram);
    config->Write(paramsKey, dlg.m_strParams);
    config->Flush();
    return true;
}

// clang-format off
wxBEGIN_EVENT_TABLE(wxKobImgFrame, wxFrame)
    EVT_CLOSE(wxKobImgFrame::OnClose)
    EVT_MENU(ID_KOBIMG_QUIT, wxKobImgFrame::OnQuit)
    EVT_MENU(ID_KOBIMG_ABOUT, wxKobImgFrame::OnAbout)
    EVT_MENU(ID_KOBIMG_OCR, wxKobImgFrame::OnOCR)
    EVT_MENU(ID_KOBIMG_QR, wxKobImgFrame::OnQR)
    EVT_MENU(ID_KOBIMG_PDF, wxKobImgFrame::OnPDF)
wxEND_EVENT_TABLE()
// clang-format on

wxKobImgFrame::wxKobImgFrame(wxFrame* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 700),
              wxDEFAULT_FRAME_STYLE | wxMAXIMIZE) {
    // InitMenu runs first so the menu bar and its shortcuts exist when TakeMenuShortcutsFirst is
    // called.
    SetIcon(wxIcon(xpm_kob));
    InitMenu();
    // A shortcut of the menus pressed in a field is the command, also in the date field, which
    // would take Alt with a letter for itself.
    TakeMenuShortcutsFirst(this);
    InitInterface();
    // Field 0 holds the starting prompt; field 1 holds the wxWidgets library version.
    CreateStatusBar(2, wxSTB_DEFAULT_STYLE);
    SetStatusText(_(L"Per cominciare seleziona una directory delle immagini"), 0);
    SetStatusText(wxGetLibraryVersionInfo().GetVersionString(), 1);
}

wxKobImgFrame::~wxKobImgFrame() = default;

void wxKobImgFrame::InitMenu() {
    auto* file = new wxMenu;
    file->Append(ID_KOBIMG_OCR, _(L"&OCR\tAlt-O"), _(L"Configurazione programma OCR"));
    file->Append(ID_KOBIMG_QR, _(L"Q&R\tAlt-R"), _(L"Configurazione programma QR"));
    file->Append(ID_KOBIMG_PDF, _(L"&PDF\tAlt-P"), _(L"Configurazione programma PDF"));
    file->Append(ID_KOBIMG_QUIT, _(L"&Esci\tAlt-F4"), _(L"Termina il programma"));
    auto* help = new wxMenu;
    help->Append(ID_KOBIMG_ABOUT, _(L"&Informazioni\tF1"),
                 _(L"Visualizza le informazioni sul programma"));
    auto* bar = new wxMenuBar;
    bar->Append(file, _(L"&File"));
    bar->Append(help, _(L"&Aiuto"));
    SetMenuBar(bar);
}

void wxKobImgFrame::InitInterface() {
    // The panel is a child of the frame and is deleted with it, so the default destructor is
    // enough.
    m_pPanel = new KobPanel(this, wxID_ANY, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
}

// The frame is destroyed without asking whether the close event can be vetoed.
void wxKobImgFrame::OnClose(wxCloseEvent&) { Destroy(); }

void wxKobImgFrame::OnQuit(wxCommandEvent&) { Destroy(); }

void wxKobImgFrame::OnAbout(wxCommandEvent&) {
    wxAboutDialogInfo info;
    info.SetIcon(wxIcon(xpm_kob));
    info.SetName(L"Documenti da immagini");
    info.SetVersion(L"12.2.0");
    info.SetDescription(
        L"Utilit\u00e0 per la creazione di documenti creditori dalle immagini "
        L"scansionate.\nPer il programma:\nBrenvik");
    wxAboutBox(info, nullptr);
}

// The OCR program has no default, so only its parameters start filled in.
void wxKobImgFrame::OnOCR(wxCommandEvent&) {
    CDlgConfOCR dlg(this);
    EditProgramSettings(dlg, wxConfigBase::Get(), KOBIMG_OCR_BIN, wxEmptyString, KOBIMG_OCR_PARAMS,
                        KOBIMG_OCR_PARAMS_DEFAULT);
}

void wxKobImgFrame::OnQR(wxCommandEvent&) {
    CDlgConfQR dlg(this);
    EditProgramSettings(dlg, wxConfigBase::Get(), KOBIMG_QR_BIN, KOBIMG_QR_BIN_DEFAULT,
                        KOBIMG_QR_PARAMS, KOBIMG_QR_PARAMS_DEFAULT);
}

void wxKobImgFrame::OnPDF(wxCommandEvent&) {
    CDlgConfPDF dlg(this);
    EditProgramSettings(dlg, wxConfigBase::Get(), KOBIMG_PDF_BIN, wxEmptyString, KOBIMG_PDF_PARAMS,
                        KOBIMG_PDF_PARAMS_DEFAULT);
}
