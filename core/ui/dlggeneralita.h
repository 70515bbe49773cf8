// CDlgGeneralita "Generalità": the user's own company data, printed on letterheads, documents and
// payment slips, and the folders and PDF converter of the outside programs. The dialog reads and
// writes no setting itself: its opener fills the members and stores them after 5100.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include "untouchedfields.h"

class CDlgGeneralita : public wxDialog {
public:
    explicit CDlgGeneralita(wxWindow* parent);

    // Shows the members and runs the dialog: 5100 when "Conferma" accepted the fields, else
    // wxID_CANCEL.
    int ShowModal() override;
    // true: fields to members (the business number in its compact form, empty when it is not
    // one; as it was stored while its field is left as it was shown); false: members to fields
    // (the business number in its display form, or as stored when it has none).
    void UpdateData(bool toMembers);

    wxString m_sSoc;     // company name ("Ragione Sociale")
    wxString m_sVia;     // street
    wxString m_sLoc;     // postcode and place
    wxString m_sTel;     // first telephone number
    wxString m_sFax;     // second telephone number
    wxString m_sMai;     // e-mail address
    wxString m_sIva;     // business number (UID), 12 letters and digits (CHE123456789) or empty
    wxString m_sDirPG;   // folder of the program's executables
    wxString m_sDirDB;   // folder of the database tools (pg_dump); empty: from the PATH
    wxString m_sPrgPDF;  // PDF-to-image converter program
    wxString m_sOptPDF;  // its options, with the placeholders #FILEPDF# and #FILEIMG#

private:
    void OnOK(wxCommandEvent& event);
    void OnSetDirPG(wxCommandEvent& event);
    void OnSetDirDB(wxCommandEvent& event);
    void OnSetPrgPDF(wxCommandEvent& event);

    UntouchedFields m_kept;  // the business number as it was stored

    wxDECLARE_EVENT_TABLE();
};
