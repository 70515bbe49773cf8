// "Crea file pagamenti OPAE (XML)": the unpaid supplier bills due before a day, gathered by
// "Elabora" into three lists (orange slips, IBAN transfers, QR-bills) that the user corrects and
// thins out; "Salva" writes them as a pain.001 credit-transfer file debited to the chosen own
// account. The dialog only reads the database.
#pragma once

#include <wx/dialog.h>

#include <map>
#include <utility>
#include <vector>

#include "painselect.h"

class CTextLabel;
class OVGrid;
class OVGridEvent;
class wxBitmapComboBox;
class wxChoice;
class wxDatePickerCtrl;
class wxNotebook;
class wxSpinCtrl;

class CDlgWritePAIN : public wxDialog {
public:
    explicit CDlgWritePAIN(wxWindow* parent);
    ~CDlgWritePAIN() override;

    // Limits the processing date to tomorrow or later, lists the debit accounts (preselecting
    // m_nConto, else /Settings/DF_CNT) and runs the dialog.
    int ShowModal() override;

    bool m_bValid = true;    // the last check found no invalid cell
    long m_nConto = 0;       // Conti.RIF of the debit account; 0 none
    double m_dTotCHF = 0.0;  // amounts of the lines in francs
    double m_dTotEUR = 0.0;  // amounts of the lines in euro

    // Marks every cell that would make the file invalid (pink background) and sets m_bValid.
    void Check();
    // Totals, summary text and page titles; ends with Check.
    void Riepilogo();
    // The payments of the three grids, from their cells: PVR lines, then IBAN, then QR.
    std::vector<PainPayment> Payments() const;

    OVGrid* Grid(PainKind kind) const { return m_grids[static_cast<int>(kind)]; }
    // The file version chosen (remembered in kPainVersionSetting).
    PainVersion Version() const;

private:
    void OnOK(wxCommandEvent& event);
    void OnRimuovi(wxCommandEvent& event);
    void OnSalva(wxCommandEvent& event);
    void OnChoiceCnt(wxCommandEvent& event);
    void OnChoiceVersion(wxCommandEvent& event);
    void OnGridUpdate1(OVGridEvent& event);
    void OnGridUpdate2(OVGridEvent& event);
    void OnGridUpdate3(OVGridEvent& event);

    void Fill(PainKind kind, const std::vector<PainCandidate>& list);
    // The reference cell of an orange-slip line in the version: its reference, or why the
    // version cannot carry it.
    static wxString PvrReferenceCell(const wxString& reference, PainVersion version);
    int LineCount() const;

    OVGrid* m_grids[3] = {};
    wxNotebook* m_book = nullptr;
    wxDatePickerCtrl* m_processing = nullptr;
    wxDatePickerCtrl* m_dueLimit = nullptr;
    wxSpinCtrl* m_order = nullptr;
    wxChoice* m_version = nullptr;
    CTextLabel* m_summary = nullptr;
    wxBitmapComboBox* m_conti = nullptr;
    // The references of the orange-slip lines (by type and document), shown again when the
    // version that carries them is chosen.
    std::map<std::pair<long, long>, wxString> m_pvrReferences;
    // Every listed document as the selection read it (by type and document), so that saving
    // finds one paid, changed or deleted since.
    std::map<std::pair<long, long>, PainListed> m_listed;
    // Saving found the list outdated: what it said, repeated until "Elabora" makes it again.
    wxString m_outdated;

    wxDECLARE_EVENT_TABLE();
};
