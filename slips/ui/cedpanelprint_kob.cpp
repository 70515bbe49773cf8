// The slip printout's view of the editor page: the document open in the editor.
#include <wx/window.h>

#include "cedpanelprint.h"
#include "docstore.h"
#include "kobpanel.h"

namespace {
// The editor's "Da pagare" label: the amount due as "%.2lf", empty without totals.
constexpr int kAmountDueLabel = 6022;
}  // namespace

KobPanel* CedPanelPrint::AsKobPanel(wxPanel* panel) { return static_cast<KobPanel*>(panel); }

void CedPanelPrint::EditorDocument(SlipDocument* doc) const {
    if (!m_pKobPanel) return;
    const KobPanelData& d = m_pKobPanel->m_Data;
    doc->customer = d.CLIENTE;
    doc->street = d.VIA;
    doc->place = d.LOCALITA;
    doc->number = DocumentNumberText(d.RIFLINK, d.NKOB);
    doc->date = d.DATA.Format("%d.%m.%Y");
    const wxWindow* label = m_pKobPanel->FindWindow(kAmountDueLabel);
    doc->amount = label ? label->GetLabel() : wxString();
    doc->reference = d.PAGRIF;
    doc->currency = static_cast<int>(d.VALUTA);
    doc->dueDate = (d.DATA + wxDateSpan::Days(static_cast<int>(d.TERMINE))).Format("%d.%m.%Y");
    doc->info = d.COMUNICA;
    doc->account = d.PAGCNT;
    doc->payMode = static_cast<int>(d.PAGMOD);
    doc->country = static_cast<int>(d.NAZIONE);
}

long CedPanelPrint::EditorDocumentType() const { return m_pKobPanel ? m_pKobPanel->m_Data.RIF : 0; }

long CedPanelPrint::EditorPayMode() const { return m_pKobPanel ? m_pKobPanel->m_Data.PAGMOD : -1; }
