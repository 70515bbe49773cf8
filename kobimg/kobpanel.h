// KobPanel: KobImg's image-document page, the one page of its main window. A toolbar row over
// the image view and a form column (supplier, document properties, payment data, the tree of
// the document's picture and PDF files). Pictures come from a folder (one per press of the
// next-image button), from single files and from PDF pages made by the user's converter; a
// rectangle drawn on the picture is read as a coding line or a QR-bill; the save button stores
// the document with its files. GUI thread only.
#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/treectrl.h>

#include <memory>
#include <vector>

#include "kobpaneldata.h"
#include "storedbill.h"

class CNumberCtrl;
class CScratchDir;
class CTextLabel;
class ImgShow;
class wxBitmapComboBox;
class wxChoice;
class wxDatePickerCtrl;
class wxImage;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

// Window ids of the page's controls.
enum {
    ID_KP_NCLIENTE = 5999,
    ID_KP_TIPODOC = 6001,
    ID_KP_EVIDENZIA = 6002,
    ID_KP_INFO = 6003,
    ID_KP_TIPOPAG = 6004,
    ID_KP_CLIENTE = 6005,
    ID_KP_DATA = 6006,
    ID_KP_TOTALE = 6007,
    ID_KP_PVR = 6008,
    ID_KP_IBAN = 6009,
    ID_KP_QR = 6010,
    ID_KP_QRIBAN = 6011,
    ID_KP_RIFERIMENTO = 6012,
    ID_KP_BIC = 6013,
    ID_KP_CONTO = 6014,
    ID_KP_TREE = 6015,
    ID_KP_VIEW = 6016,
    ID_KP_SETDIR = 6017,
    ID_KP_NEXT = 6018,
    ID_KP_TOGGLE_OCR = 6019,
    ID_KP_TOGGLE_QR = 6020,
    ID_KP_SCAN = 6021,
    ID_KP_SELECTION = 6022,
    ID_KP_LOAD = 6023,
    ID_KP_DELETE = 6024,
    ID_KP_SAVE = 6025,
    ID_KP_ORIGINALE = 6027,
    ID_KP_ADATTA = 6028,
    ID_KP_INGRANDISCI = 6029,
    ID_KP_RIDUCI = 6030,
    ID_KP_SELCLI = 6031,
    ID_KP_DIRLABEL = 6032,
};

// The tree icons: a PDF entry (not shown itself) and a picture file.
enum { KP_ICON_PDF = 0, KP_ICON_IMAGE = 1 };

class KobPanel : public wxScrolled<wxPanel> {
public:
    KobPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style);
    // Writes the scan mode when it changed, removes the converted PDF pages, frees the picture.
    ~KobPanel() override;

    // Starts a new document: the type and term lists are filled again (the previous type stays
    // chosen), the tree gets its root "Tutti i documenti", the view and the form are emptied.
    void NewDocument();
    // Takes over the type rif into the record; false (record unchanged, the choice back on the
    // record's type) when it cannot be read (told with the server's reason) or is gone (told).
    bool SelectDoc(long rif);
    // Shows the picture file path; a file that cannot be opened leaves the view as it was, one
    // that is no picture shows the question-mark picture.
    void LoadImg(const wxString& path);

    // Lists folder and requests its first file (the body of the folder button after its dialog).
    // False, with the error box shown, when the folder cannot be read.
    bool SetImageFolder(const wxString& folder);
    // Adds one file (a picture, or a PDF through the converter) to the tree and selects it.
    void AddFile(const wxString& path, const wxString& pageBase);

    // Payment mode of the radio buttons: 0 PVR, 1 IBAN, 2 QR with QR reference, 3 QR-IBAN.
    long GetPagMod() const;
    void SetPagMod(long mode);

    // Reads the selected region with the chosen program (QR toggle: decoder, else OCR) and, only
    // when the reading is accepted, writes it into the record and the form.
    void ReadSelection();
    // Applies a decoded QR-bill payload; false (record and form unchanged) when it is refused or
    // the user declines a duplicate.
    bool SetQR(const wxString& payload);
    // Applies an OCR coding line; false (record and form unchanged) when it is refused.
    bool SetPVR(const wxString& text);

    // The payment data the form holds, as the save stores them: the mode of the radio buttons,
    // the account (a postal number in its 9 digits), the reference (a PVR or QR reference as its
    // digits, a QR reference filled to 27, a creditor reference without blanks).
    DocBill TypedPayment() const;

    // Judges the payment data before a save; on a refusal shows the message, puts the focus on
    // the field to correct and returns false.
    bool CheckPagMod(long mode, const wxString& account, const wxString& reference,
                     const wxString& bic);

    // Collects the form, checks it and saves the document with every file of the tree in one
    // transaction; a saved document paid on the spot is then offered its payment
    // (OfferCashPayment) and a new document is started. A bill that another document records
    // already is asked about inside the save (unless it is the one accepted at the reading);
    // declined, nothing is saved. False when nothing was saved.
    bool SaveFromForm();

    // Fills the form's supplier and payment fields from the record.
    void ShowRecord();

    KobPanelData m_Data;          // the document being built
    wxImage* m_pImage = nullptr;  // the picture shown, owned; the view borrows it
    int m_nZoom = 0;              // 0 fit, else 10..200
    int m_nFile = 0;              // next file of m_arrFiles for the next-image button
    wxString m_strTempDir;        // the scratch folder of converted PDF pages, empty until one
    wxArrayString m_arrFiles;     // the chosen folder's files, sorted

    // Controls, read by the tests and the handlers.
    ImgShow* m_pView = nullptr;
    wxTreeCtrl* m_pTree = nullptr;
    wxStaticText* m_pDirLabel = nullptr;
    wxToggleButton* m_pToggleOcr = nullptr;
    wxToggleButton* m_pToggleQr = nullptr;
    CTextLabel* m_pNumero = nullptr;
    CTextLabel* m_pNome = nullptr;
    wxChoice* m_pTipoDoc = nullptr;
    wxChoice* m_pTipoPag = nullptr;
    wxBitmapComboBox* m_pEvidenzia = nullptr;
    wxTextCtrl* m_pInfo = nullptr;
    wxDatePickerCtrl* m_pData = nullptr;
    CNumberCtrl* m_pTotale = nullptr;
    wxRadioButton* m_pMode[4] = {};
    wxTextCtrl* m_pConto = nullptr;
    wxTextCtrl* m_pRiferimento = nullptr;
    wxTextCtrl* m_pBic = nullptr;

private:
    void OnSetDir(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnScan(wxCommandEvent& event);
    void OnTesseract(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnOriginale(wxCommandEvent& event);
    void OnAdatta(wxCommandEvent& event);
    void OnIngrandisci(wxCommandEvent& event);
    void OnRiduci(wxCommandEvent& event);
    void OnSelCli(wxCommandEvent& event);
    void OnChoiceDoc(wxCommandEvent& event);
    void OnChoicePag(wxCommandEvent& event);
    void OnSelImg(wxTreeEvent& event);
    void OnRadioButton(wxCommandEvent& event);
    void OnToggleOcr(wxCommandEvent& event);
    void OnToggleQr(wxCommandEvent& event);

    void BuildLayout();
    void SetZoom(int zoom);
    // The PDF's pages converted into a folder of their own in the scratch folder, sorted; empty,
    // with the reason shown, when none were made (nothing shown when the user cancelled).
    std::vector<wxString> ConvertPdf(const wxString& pdf, const wxString& pageBase);
    void SelectFirstShowable(const wxTreeItemId& item);

    std::unique_ptr<CScratchDir> m_pScratch;         // owns m_strTempDir
    std::vector<long> m_typeRifs;                    // RIF of each item of the type choice
    std::vector<std::pair<wxString, long>> m_terms;  // text and days of each payment term
    // The document the user, asked at the reading, chose to store the bill once more beside.
    CSlipDuplicate m_acceptedBill;

    wxDECLARE_EVENT_TABLE();
};
