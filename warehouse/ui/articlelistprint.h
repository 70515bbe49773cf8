// ArticleListPrint: the article lists of the warehouse and the product statistics: a heading box
// with the print date, a title, a subtitle and the page number, then a box with one line per grid
// line: code, description (wrapped) and one right-aligned value, in the grid's order. The same
// printout serves the printer and the preview.
//
// Drawn in logical units of 0.1 mm on an area of P4X x P4Y fitted into the page margins of the
// page set-up and centred on the paper; positions are offsets from the origin TA_X, TA_Y.
#pragma once

#include <wx/prntbase.h>

#include <vector>

class OVGrid;
class wxPageSetupDialogData;

// What a list prints: its title, the caption of the value column and the grid's columns.
struct ArticleListLayout {
    const wchar_t* title;
    const wchar_t* valueCaption;
    short codeColumn;
    short textColumn;
    short valueColumn;
};

class ArticleListPrint : public wxPrintout {
public:
    // The grid and the page set-up belong to the caller and must outlive the printout. Without
    // either the printout has no pages.
    ArticleListPrint(const wxString& title, OVGrid* grid, const ArticleListLayout& layout,
                     wxPageSetupDialogData* pageSetup);
    ~ArticleListPrint() override;

    // Breaks the grid's lines into pages (nothing without a device context).
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    // Draws one page; false without a device context.
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;

    // The first grid line of each page, followed by the line count.
    const std::vector<int>& PageStarts() const { return m_arrPages; }
    // The text under the title; the company name unless a list says otherwise.
    virtual wxString Subtitle() const;

private:
    void MapPage(wxDC* dc);

    ArticleListLayout m_layout;
    int m_nMinPage = 0;
    int m_nMaxPage = 0;
    long m_nX = 125;
    long m_nY = 185;
    int m_nPageW = 2100;
    int m_nPageH = 2970;
    wxString m_strSoc;
    OVGrid* m_pGrid = nullptr;
    std::vector<int> m_arrPages;
    wxPageSetupDialogData* m_pPageSetup = nullptr;
};
