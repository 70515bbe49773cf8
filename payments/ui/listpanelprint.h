// The list printouts of the documents page (DocPanelPrint) and of the accounts page
// (CntPanelPrint): landscape sheets with a header box (print date, type or account, filter in
// force, page number), a body box with a column header strip and up to 40 rows copied from the
// page's grid, and on the last page the page's totals. Everything is read from the page's
// controls when a page is drawn; only the layout values, the filter flags and the type or account
// name are taken when the printout is built. No messages. GUI thread only.
#pragma once

#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/string.h>

#include <vector>

class CntPanel;
class DocPanel;
class wxImageList;
class wxWindow;

// What sets the two printouts apart.
struct ListPrintLayout {
    enum Place { Centre, At, Fit, Right, Image };
    struct Column {
        const wchar_t* caption;
        int left, right;  // the column's edges from x0
        Place caption_place;
        Place cell_place;
    };
    struct Total {
        int left;  // box's left edge from x0
        const wchar_t* caption;
        int label;  // window id of the page's total label
    };
    int grid = 0;                // window id of the page's grid
    const wchar_t* nameCaption;  // second header caption
    const wchar_t* noFilter;     // filter text with no filter
    const wchar_t* filterStart;  // filter text's first word
    const wchar_t* thirdFilter;  // text of check box 6004's filter
    std::vector<Column> columns;
    std::vector<Total> totals;
};

class ListPanelPrint : public wxPrintout {
public:
    ~ListPanelPrint() override;

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
    bool OnPrintPage(int page) override;

    // The filter text of the header, from the page's state now.
    wxString FilterText() const;
    // The pages of a grid of n lines: 40 lines a page, and one page more when the last would
    // hold 38 to 40 lines (they leave no room for the totals).
    static int PageCount(int lines);

    int m_nFirstPage = 0;
    int m_nLastPage = 0;
    wxString m_strName;  // type or account name shown in the header

protected:
    ListPanelPrint(const wchar_t* title, wxWindow* page, wxPageSetupDialogData* pageSetup,
                   ListPrintLayout layout);

    wxWindow* m_pPage = nullptr;
    wxPageSetupDialogData* m_pPageSetup = nullptr;
    wxImageList* m_pImages = nullptr;  // paid marks of the documents list; owned

private:
    long Customer() const;

    ListPrintLayout m_layout;
    int m_x0 = 185, m_y0 = 125, m_w = 2970, m_h = 2100;
    bool m_bData = false, m_bCliente = false, m_bThird = false;
};

class DocPanelPrint : public ListPanelPrint {
public:
    DocPanelPrint(const wchar_t* title, DocPanel* page, wxPageSetupDialogData* pageSetup);
};

class CntPanelPrint : public ListPanelPrint {
public:
    CntPanelPrint(const wchar_t* title, CntPanel* page, wxPageSetupDialogData* pageSetup);
};
