// wxKobImgFrame: KobImg's main window ("Brenvik - Documenti da immagini"): one page, KobPanel,
// a File menu with the settings of the three outside programs and the exit command, an about box
// and a status bar.
#pragma once

#include <wx/frame.h>

class wxConfigBase;
class CDlgConfProg;
class KobPanel;

// Menu ids of the frame.
enum {
    ID_KOBIMG_QUIT = 1000,
    ID_KOBIMG_ABOUT = 1001,
    ID_KOBIMG_OCR = 1002,
    ID_KOBIMG_QR = 1003,
    ID_KOBIMG_PDF = 1004,
};

// The settings of the outside programs.
extern const wchar_t* const KOBIMG_OCR_BIN;     // "/Settings/OR_BIN"
extern const wchar_t* const KOBIMG_OCR_PARAMS;  // "/Settings/OR_PAR"
extern const wchar_t* const KOBIMG_QR_BIN;      // "/Settings/QR_BIN"
extern const wchar_t* const KOBIMG_QR_PARAMS;   // "/Settings/QR_PAR"
extern const wchar_t* const KOBIMG_PDF_BIN;     // "/Settings/PG_PDF"
extern const wchar_t* const KOBIMG_PDF_PARAMS;  // "/Settings/PG_PDFOPT"
// Their defaults when the store holds none. The OCR program and the PDF converter default to
// none; the QR-code decoder to ZXingReader (Debian package zxing-cpp-tools), which reads QR-bills
// whole, Swiss cross included, and writes the payload's bytes unchanged.
extern const wchar_t* const KOBIMG_OCR_PARAMS_DEFAULT;  // "-l ocrb #FILE#.tmp #FILE# nobatch pvr"
extern const wchar_t* const KOBIMG_QR_BIN_DEFAULT;      // "ZXingReader"
extern const wchar_t* const KOBIMG_QR_PARAMS_DEFAULT;   // "-bytes -format QRCode #FILE#"
extern const wchar_t* const KOBIMG_PDF_PARAMS_DEFAULT;  // "-jpeg #FILEPDF# #FILEIMG#"

// Shows dlg, centred on its parent, with the program and parameters read from config (with
// their defaults); on "Conferma" writes both back and flushes the store. True when confirmed;
// any other result writes nothing.
bool EditProgramSettings(CDlgConfProg& dlg, wxConfigBase* config, const wxString& programKey,
                         const wxString& programDefault, const wxString& paramsKey,
                         const wxString& paramsDefault);

class wxKobImgFrame : public wxFrame {
public:
    // Opens maximised at 1000 x 700 with the program icon, the menus, the page and the status
    // bar.
    wxKobImgFrame(wxFrame* parent, const wxString& title);
    ~wxKobImgFrame() override;

    KobPanel* GetPanel() const { return m_pPanel; }

private:
    void InitMenu();
    void InitInterface();
    void OnClose(wxCloseEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnOCR(wxCommandEvent& event);
    void OnQR(wxCommandEvent& event);
    void OnPDF(wxCommandEvent& event);

    KobPanel* m_pPanel = nullptr;  // the page, a child window

    wxDECLARE_EVENT_TABLE();
};
