// CDlgCedoleNew: the dialog "Proprietà cedola" that edits one slip layout: its name, paper
// format and kind, for each group of the slip whether it is printed and where, the six fonts,
// the items of the A4 information block and the QR separation lines. It touches neither the
// database nor the configuration store: the caller fills the public members (one per column of
// Cedole, named like it), runs the dialog and on 5100 stores them. Positions are tenths of a
// millimetre.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "cedpaneldata.h"
#include "confirmwrite.h"
#include "untouchedfields.h"

class CDlgCedoleNew : public wxDialog, public ConfirmedWrite {
public:
    explicit CDlgCedoleNew(wxWindow* parent);
    ~CDlgCedoleNew() override;

    // Prepares the controls from the members and runs the dialog: 5100 after "Conferma" (the
    // members then hold the controls), 5101 after "Annulla" or the close box.
    int ShowModal() override;
    // true: controls into members; false: members into controls.
    void UpdateData(bool fromControls);
    // The font of the picker id as its user-readable description.
    wxString GetFt(int id) const;
    // Selects in the picker id the font the description names; an empty text changes nothing.
    void SetFt(int id, const wxString& description);

    // The members from a layout and its name, and back (RIF and the payee strings untouched).
    void FromLayout(const wxString& name, const CedPanelData& layout);
    void ToLayout(CedPanelData* layout) const;

    wxString CEDOLA;
    int FORMATO, TIPO;
    bool PVR_P;
    long PVR_O, PVR_V, PVR_RO, PVR_RV;
    bool IMP;
    long IMP_R_O, IMP_R_V, IMP_G_O, IMP_G_V, DIST_NUM, DIST_DEC;
    bool VER_P;
    long VER_PG_O, VER_PG_V, VER_PR_O, VER_PR_V, VER_P_L;
    bool VER_D;
    long VER_DR_O, VER_DR_V, VER_DG_O, VER_DG_V, VER_D_L;
    bool MOT;
    long MOT_O, MOT_V;
    int MOT_PRN;
    bool CC;
    long CC_R_O, CC_R_V, CC_G_O, CC_G_V;
    bool INF_TES, INF_NUM, INF_PVR, INF_IMP, INF_DAT, INF_TPG, INF_TXT, IST;
    long IST_R_O, IST_R_V, IST_G_O, IST_G_V, IST_D_L;
    long QR_L_O, QR_L_V;
    wxString FT_TT, FT_RE, FT_RC, FT_GE, FT_GC, FT_PV;

private:
    void OnCheckImp(wxCommandEvent& event);
    void OnCheckCC(wxCommandEvent& event);
    void OnCheckVerD(wxCommandEvent& event);
    void OnCheckMot(wxCommandEvent& event);
    void OnCheckVerP(wxCommandEvent& event);
    void OnCheckPVR(wxCommandEvent& event);
    void OnCheckI(wxCommandEvent& event);
    // "QR" chosen: a layout that places nothing yet takes the standard QR-bill's positions.
    void OnRadioQr(wxCommandEvent& event);
    // "PVR" chosen again: a layout that took the standard QR-bill's positions, untouched since,
    // is the layout it was before.
    void OnRadioPvr(wxCommandEvent& event);
    // What the layout shows: its paper, its check boxes and its positions.
    std::vector<long> PlacesShown() const;
    // Whether a position field holds a text that reads as no number (GetLong would give 0 for
    // it): the steps that move or replace the positions leave such a layout as it is.
    bool PlacesUnread() const;
    // Another paper chosen: a QR-bill standing at the foot of the old paper moves to the foot of
    // the new one.
    void OnFormato(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    // Enables the fields of the group of check box id by its member.
    void EnableGroup(int checkId);

    int m_shownFormat = 0;  // the paper the positions shown are made for
    // The layout before "QR" gave it the standard QR-bill, and what the dialog showed then.
    struct StandardQr {
        bool made = false;
        CedPanelData before;
        std::vector<long> shown;
    };
    StandardQr m_standardQr;
    // The fonts of a stored layout: a picker the user left as it was gives its font back as
    // stored, also one this workstation lacks (the picker shows a substitute).
    UntouchedFields m_kept;

    wxDECLARE_EVENT_TABLE();
};
