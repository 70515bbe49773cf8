// CDlgTestata "Testata documento": the letterhead layout of the printouts, one set for A4 sheets
// and one ("_T3" members) for documents of layout T3 printed on A5. The caller fills the members
// from the configuration store and writes them back after "Conferma".
#pragma once

#include <wx/dialog.h>

class wxFileDirPickerEvent;
class wxFontPickerEvent;

class CDlgTestata : public wxDialog {
public:
    explicit CDlgTestata(wxWindow* parent);

    // Shows the members (fonts and logo paths included) and runs the dialog: 5100 after
    // "Conferma" with the members updated, 5101 after "Annulla" or the close box.
    int ShowModal() override;
    // true: the number, text and check-box fields into the members; false: members to fields.
    // Logo paths and fonts are changed only by their pickers and check boxes.
    void UpdateData(bool toMembers);

    wxString BMP, BMP_T3;  // logo bitmap path; empty: no logo
    wxString DTA, DTA_T3;  // text printed before the date
    wxString FNT, FNT_T3;  // company-name font as a user-readable description; empty: none
    long PLO = 0, PLV = 0, PLO_T3 = 0, PLV_T3 = 0;  // logo position (may be negative)
    long PIO = 0, PIV = 0, PIO_T3 = 0, PIV_T3 = 0;  // company address block
    long TBV = 0, TBH = 0, TBD = 0;                 // customer block top, left; date left
    long TBV_T3 = 0, TBH_T3 = 0, TBD_T3 = 0;
    bool TES = false, TES_T3 = false;       // full letterhead on the first page only
    long X = 0, Y = 0, X_T3 = 0, Y_T3 = 0;  // letterhead origin on the sheet

private:
    void OnOK(wxCommandEvent& event);
    void OnCheckBmp(wxCommandEvent& event);
    void OnCheckBmpT3(wxCommandEvent& event);
    void OnFilePicker(wxFileDirPickerEvent& event);
    void OnFontPicker(wxFontPickerEvent& event);
    void OnFilePickerT3(wxFileDirPickerEvent& event);
    void OnFontPickerT3(wxFontPickerEvent& event);

    wxDECLARE_EVENT_TABLE();
};
