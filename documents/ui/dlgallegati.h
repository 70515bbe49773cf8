// CDlgAllegati: the attachments of one document ("Allegati documento"): browse, zoom, add (an
// image file, or a PDF shown through the page images of the configured converter), export and
// delete. The rows are in the type's attachment table (documents/attachments.h); page images live
// in a private scratch folder removed when the dialog goes. GUI thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/image.h>

#include <memory>
#include <vector>

#include "attachments.h"

class CTextLabel;
class ImgShow;
class wxBitmapButton;

// One entry of the browse list: an image row, or one page of a PDF row.
class ImgRef {
public:
    long RIF = 0;      // RIF of the attachment row
    short TIPO = 0;    // 0 image, 1 PDF
    wxString FILEIMG;  // page image of a PDF entry; empty for images and PDFs without pages
};

using ImgRefDataArray = std::vector<ImgRef*>;

class CDlgAllegati : public wxDialog {
public:
    explicit CDlgAllegati(wxWindow* parent);
    ~CDlgAllegati() override;

    // Fills the list (Fill), then runs the dialog.
    int ShowModal() override;
    // Reads the type and the document's attachments, converts the stored PDFs and shows the
    // first entry. Called by ShowModal; a failed statement shows the database message.
    void Fill();
    // Shows the entry m_nIndex.
    void ShowImage();

    long m_nRif = 0;  // RIF in Documenti of the document's type
    long m_nDoc = 0;  // NKOB of the document

    // For the tests: the entries, the one shown, the picture and the view.
    const ImgRefDataArray& Entries() const { return m_aImgRef; }
    int Index() const { return m_nIndex; }
    const wxImage* Picture() const { return m_pImage; }
    ImgShow* View() const { return m_pView; }

    // Stores the file at path as an attachment (a PDF through the converter) and shows it;
    // errors are shown. The file is read as every outside file (ReadOutsideFile): a pipe, a
    // device, an empty file or one over the limit is refused with the reason, without waiting
    // and before it is read. OnLoad calls it with the chosen file. True when stored.
    bool AddFile(const wxString& path);

private:
    void OnFirst(wxCommandEvent& event);
    void OnPrev(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnLast(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnOriginale(wxCommandEvent& event);
    void OnAdatta(wxCommandEvent& event);
    void OnIngrandisci(wxCommandEvent& event);
    void OnRiduci(wxCommandEvent& event);
    void OnMaximize(wxMaximizeEvent& event);

    CPdfConverter Converter() const;
    CScratchDir* TmpDir();
    void EnableNavigation(bool enable);
    void SetPicture(wxImage* picture);
    void Busy();

    CAttachmentType m_type;
    wxString m_strTabAll;
    std::unique_ptr<CScratchDir> m_pTmpDir;
    int m_nIndex = 0;
    int m_nZoom = 0;
    wxImage* m_pImage = nullptr;
    ImgRefDataArray m_aImgRef;

    ImgShow* m_pView = nullptr;
    CTextLabel* m_pCounter = nullptr;

    wxDECLARE_EVENT_TABLE();
};
