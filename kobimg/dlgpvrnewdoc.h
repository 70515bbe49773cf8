// The two dialogs in which the user gives or corrects the coding line of an orange payment slip:
// CDlgPVRNewDoc ("Inserimento da lettore ottico"), where a line is typed or read with an optical
// reader, and CDlgPVRErr ("Errore codifica PVR"), which shows the cut-out of the picture the OCR
// program read above the line to correct. The caller sets m_strCodifica, runs ShowModal and reads
// the member again after 5100 ("Conferma"); "Annulla" (5101) leaves it as it was.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class ImgShow;
class wxImage;
class wxTextCtrl;

class CDlgCodingLine : public wxDialog {
public:
    // Makes "Conferma" the default button, puts the member into the field, focuses the field and
    // runs the dialog.
    int ShowModal() override;

    wxString m_strCodifica;  // the coding line: shown on entry, the confirmed text after 5100

protected:
    // title: the caption; fieldId: the window id of the line's text field; withImage: an image
    // view (5999, 600 x 60) above the line.
    CDlgCodingLine(wxWindow* parent, const wxString& title, int fieldId, bool withImage);

    ImgShow* m_pView = nullptr;
    wxTextCtrl* m_pRiga = nullptr;

private:
    void OnOK(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

class CDlgPVRNewDoc : public CDlgCodingLine {
public:
    explicit CDlgPVRNewDoc(wxWindow* parent);
};

class CDlgPVRErr : public CDlgCodingLine {
public:
    explicit CDlgPVRErr(wxWindow* parent);
    // Shows image (not owned: the caller keeps it alive while the dialog runs) at zoom; a zoom
    // outside 10..200 fits it into the view.
    void SetImage(wxImage* image, int zoom);
    // The picture shown, null when none.
    const wxImage* GetImage() const { return m_pImage; }

private:
    wxImage* m_pImage = nullptr;
};
