// FogPanelPrint: the printout of the letterhead sheet open in the page FogPanel: the company
// letterhead (logo, name, contact lines), the addressee, the date, the reference line with the
// page count, the body wrapped to the page width and, on the last page, the closing note. Page
// 1 carries the letterhead; later pages a short header with the reference and the page count.
//
// Drawing is in units of 0.1 mm: the area /Settings/P4X x /Settings/P4Y is fitted into the page
// margins and centred on the paper, every position relative to /Settings/TA_X, TA_Y. Settings
// are read once, at construction; the sheet is read from the page when pages are prepared and
// drawn. GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/dynarray.h>
#include <wx/print.h>

#include <vector>

#include "docprint.h"
#include "utils_dc.h"

class FogPanel;

// One text as drawn: logical position of its top-left corner (origin not included).
struct SheetPrintMark {
    wxString text;
    int x = 0;
    int y = 0;
    int page = 0;
};

class FogPanelPrint : public wxPrintout {
public:
    // Without a page or without page-setup data the printout has no pages.
    FogPanelPrint(const wchar_t* title, FogPanel* page, wxPageSetupDialogData* setup);
    ~FogPanelPrint() override;

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;

    // Records every text drawn from now on (null stops); for tests.
    void SetTrace(std::vector<SheetPrintMark>* trace) { m_pTrace = trace; }
    // The body cut into printed lines, and the index of each page's first line followed by the
    // line count, as the last OnPreparePrinting left them.
    const wxArrayString& Lines() const { return m_arrLines; }
    const std::vector<int>& PageStarts() const { return m_arrPages; }

private:
    void MapPage();
    void Draw(wxDC* dc, const wxString& text, int x, int y, int page);
    void DrawLetterhead(wxDC* dc);
    void DrawReference(wxDC* dc, int page, int y);

    long m_nFSFIA;
    long m_nFSFIB;
    long m_nFSFIC;
    int m_nMinPage = 0;
    int m_nMaxPage = 0;
    int m_nTBC;
    DocPrintSettings m_set;  // the A4 letterhead, company data and logical page
    int m_nX;                // the letterhead origin and logical page of m_set
    int m_nY;
    int m_nPageW;
    int m_nPageH;
    PrintLogo m_bmpLogo;
    FogPanel* m_pPanel = nullptr;
    std::vector<int> m_arrPages;
    wxArrayString m_arrLines;
    wxPageSetupDialogData* m_pPageSetup = nullptr;
    std::vector<SheetPrintMark>* m_pTrace = nullptr;
};
