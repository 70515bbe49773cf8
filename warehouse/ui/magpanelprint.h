// MagPanelPrint: the price list "Listino prezzi" of the warehouse page: code, description and
// list price of every listed article, as the page's grid shows them, in its order, under the
// company name.
#pragma once

#include "articlelistprint.h"

class MagPanel;

class MagPanelPrint : public ArticleListPrint {
public:
    // The page and the page set-up belong to the caller and must outlive the printout. Without
    // either the printout has no pages.
    MagPanelPrint(const wxString& title, MagPanel* panel, wxPageSetupDialogData* pageSetup);
};
