// RiePanelPrint: the printout of the list on show in the payments summary page: the global list
// on portrait sheets, broken at lines counted beforehand (lines the user unticked are neither
// counted nor printed), or the creditors or debtors list on landscape sheets, 40 rows a page.
// Everything is read from the page's controls by window id. No messages. GUI thread only.
#pragma once

#include <wx/cmndata.h>
#include <wx/dynarray.h>
#include <wx/print.h>

class RiePanel;

class RiePanelPrint : public wxPrintout {
public:
    RiePanelPrint(const wchar_t* title, RiePanel* page, wxPageSetupDialogData* pageSetup);
    ~RiePanelPrint() override;

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    void OnPrintGlo(wxDC* dc, int page);
    void OnPrintLst(wxDC* dc, int page);

    int m_nFirstPage = 1;
    int m_nLastPage = 1;
    long x0 = 0, y0 = 0;
    int m_nWidth = 0, m_nHeight = 0;
    RiePanel* m_pPanel = nullptr;
    // Global list: the first grid line of each page, then the number of grid lines.
    wxArrayInt m_Breaks;
    wxPageSetupDialogData* m_pPageSetup = nullptr;

private:
    void Fit();
};
