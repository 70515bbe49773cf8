/*
 * Builds the printout of the product statistics page. The constructor hands ArticleListPrint the
 * page's grid (the child with id 6005, when it is an OVGrid) and the layout kStatistics, and
 * copies the chosen type text and the two filter checkboxes once. Subtitle later reads the
 * customer number and the date pickers from the panel at the time it is called.
 */
#include "stapanelprint.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>

#include "ovgrid.h"
#include "stapanel.h"
#include "warehouse.h"

namespace {

const ArticleListLayout kStatistics = {L"Statistica prodotti", L"Quantità", 2, 3, 1};

// Finds a child of the panel by id and casts it; a null panel, a missing child or one of another
// class all give null, so every caller tests the result.
template <class T>
T* Control(StaPanel* panel, int id) {
    return panel ? dynamic_cast<T*>(panel->FindWindow(id)) : nullptr;
}

}  // namespace

StaPanelPrint::StaPanelPrint(const wxString& title, StaPanel* panel,
                             wxPageSetupDialogData* pageSetup)
    : ArticleListPrint(title, pageSetup ? Control<OVGrid>(panel, 6005) : nullptr, kStatistics,
                       pageSetup) {
    // Without a panel or page set-up, m_pPanel stays null and the flags stay false, so Subtitle
    // gives only the empty type text.
    if (!panel || !pageSetup) return;
    if (auto* tipo = Control<wxChoice>(panel, 5999)) m_strTipo = tipo->GetStringSelection();
    if (auto* data = Control<wxCheckBox>(panel, 6000)) m_bData = data->GetValue();
    if (auto* cliente = Control<wxCheckBox>(panel, 6003)) m_bCliente = cliente->GetValue();
    m_pPanel = panel;
}

wxString StaPanelPrint::Subtitle() const {
    wxString text = m_strTipo;
    if (!m_pPanel) return text;
    if (m_bCliente) text << L" cliente N° " << RecordNumberText(m_pPanel->NCLIENTE);
    auto* dal = Control<wxDatePickerCtrl>(m_pPanel, 6001);
    auto* al = Control<wxDatePickerCtrl>(m_pPanel, 6002);
    // The range appears only when the date box was ticked at construction and both pickers are
    // found: a blank, the first date as day.month.year, a dash, then the second.
    if (m_bData && dal && al)
        text << dal->GetValue().Format(" %d.%m.%Y") << "-" << al->GetValue().Format("%d.%m.%Y");
    return text;
}
