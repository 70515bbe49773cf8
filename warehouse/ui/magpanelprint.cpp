/*
 * Builds the price-list printout from the grid (child 5999) of the given page; with no page, or no
 * OVGrid under that id, it passes a null grid.
 */
#include "magpanelprint.h"

#include "magpanel.h"
#include "ovgrid.h"

namespace {
const ArticleListLayout kPriceList = {L"Listino prezzi", L"Prezzo", 1, 2, 6};
}

MagPanelPrint::MagPanelPrint(const wxString& title, MagPanel* panel,
                             wxPageSetupDialogData* pageSetup)
    : ArticleListPrint(title, panel ? dynamic_cast<OVGrid*>(panel->FindWindow(5999)) : nullptr,
                       kPriceList, pageSetup) {}
