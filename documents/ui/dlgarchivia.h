// CDlgArchivia ("Archivia documenti"): moves the paid documents of a type dated within a period
// into a new archive type or an existing archive of that type (documents/archive.h).
#pragma once

#include <wx/dialog.h>

#include <functional>

class wxChoice;
class wxDatePickerCtrl;
class wxGauge;
class wxRadioButton;

class CDlgArchivia : public wxDialog {
public:
    explicit CDlgArchivia(wxWindow* parent);
    ~CDlgArchivia() override;

    // Fills the type choice, then runs the dialog: 5100 after "Avvia", 5101 when cancelled.
    int ShowModal() override;
    // Fills the type choice; called by ShowModal.
    void Prepare();

    long m_nRifDoc = 0;  // the type to archive
    long m_nRifArc = 0;  // the chosen existing archive

    // The archiving's own connection (default: one like m_pSQL), and a step run on it before
    // the archiving starts (tests).
    std::function<void*()> m_connector;
    std::function<void(void*)> m_beforeArchive;

private:
    void OnChoiceDoc(wxCommandEvent& event);
    void OnChoiceArc(wxCommandEvent& event);
    void OnRadio(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void UpdateStart();

    wxChoice* m_pDoc = nullptr;
    wxChoice* m_pArc = nullptr;
    wxDatePickerCtrl* m_pFrom = nullptr;
    wxDatePickerCtrl* m_pTo = nullptr;
    wxRadioButton* m_pNew = nullptr;
    wxRadioButton* m_pExisting = nullptr;
    wxGauge* m_pProgress = nullptr;

    wxDECLARE_EVENT_TABLE();
};
