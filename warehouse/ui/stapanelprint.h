// StaPanelPrint: the list "Statistica prodotti" of the product statistics page: code,
// description and total quantity of each article, as the page's grid shows them, in its order,
// with the type and the page's filters under the title.
#pragma once

#include "articlelistprint.h"

class StaPanel;

class StaPanelPrint : public ArticleListPrint {
public:
    // The page and the page set-up belong to the caller and must outlive the printout. Without
    // either the printout has no pages.
    StaPanelPrint(const wxString& title, StaPanel* panel, wxPageSetupDialogData* pageSetup);

    // The text under "Statistica prodotti": type, customer and date range.
    wxString Subtitle() const override;

private:
    bool m_bData = false;
    bool m_bCliente = false;
    wxString m_strTipo;
    StaPanel* m_pPanel = nullptr;
};
