// StaPanelPrint: the list "Statistica prodotti" of the product statistics page: code,
// description and total quantity of each article, as the page's grid shows them, in its order,
// with the type and the page's filters in the heading. The same printout serves the printer and
// the preview.
//
// Drawn in logical units of 0.1 mm on an area of P4X x P4Y fitted into the page margins of the
// page set-up and centred on the paper; positions are offsets from the origin TA_X, TA_Y.
#pragma once

#include <wx/prntbase.h>

#include <vector>

class OVGrid;
class StaPanel;
class wxPageSetupDialogData;

class StaPanelPrint : public wxPrintout {
public:
    // The page and the page set-up belong to the caller and must outlive the printout. Without
    // either the printout has no pages.
    StaPanelPrint(const wxString& title, StaPanel* panel, wxPageSetupDialogData* pageSetup);
    ~StaPanelPrint() override;

    // Breaks the grid's lines into pages (nothing without a device context).
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    // Draws one page; false without a device context.
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;

    // The first grid line of each page, followed by the line count.
    const std::vector<int>& PageStarts() const { return m_arrPages; }
    // The text under "Statistica prodotti": type, customer and date range.
    wxString Subtitle() const;

private:
    void MapPage(wxDC* dc);
    OVGrid* Grid() const;

    int m_nMinPage;
    int m_nMaxPage;
    bool m_bData;
    bool m_bCliente;
    long m_nX;
    long m_nY;
    int m_nPageW;
    int m_nPageH;
    wxString m_strTipo;
    StaPanel* m_pPanel;
    std::vector<int> m_arrPages;
    wxPageSetupDialogData* m_pPageSetup;
};
