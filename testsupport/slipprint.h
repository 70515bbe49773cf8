// Test support of the slip printout: its pages rendered onto memory bitmaps as the printing
// framework drives a printout, and the ink found on them.
#pragma once

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "cedpanel.h"
#include "cedpanelprint.h"
#include "inkbox.h"
#include "kobpanel.h"

namespace slipprint {

// One rendered page: the bitmap, the texts the printout reports, the QR-bill of a QR page.
struct Page {
    wxImage image;
    std::vector<SlipDrawnText> texts;
    QrBill bill;
    bool printed = false;
    wxString paperRefusal;  // why the bills did not print on this paper (nothing drawn then)
    wxString pageRefusal;   // why the printout stopped a job at this page or before (see
                            // CedPanelPrint::GetPageRefusal)
    const SlipDrawnText* Find(const wxString& text) const {
        for (const SlipDrawnText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
};

// Paper of a layout at `dpi`: DL landscape 220 x 110 mm or A4 portrait.
struct Paper {
    int mmW, mmH, dpi;
    int PxW() const { return mmW * dpi * 10 / 254; }
    int PxH() const { return mmH * dpi * 10 / 254; }
};

// Drives the slip printout as the printing framework does, with the main window's page margins
// (none), and renders every page onto its own bitmap. check: the print command's check runs
// first (CheckQrBills), as before a print.
inline std::vector<Page> Render(CedPanel* page, const Paper& paper, int* maxPage = nullptr,
                                KobPanel* editor = nullptr, bool check = false) {
    wxPageSetupDialogData setup;
    setup.SetMarginTopLeft(wxPoint(0, 0));
    setup.SetMarginBottomRight(wxPoint(0, 0));
    CedPanelPrint printout(L"Cedole di versamento", page, editor, &setup);
    if (check) EXPECT_TRUE(printout.CheckQrBills().empty());
    std::vector<Page> pages;
    bool first = true;
    int from = 0, to = 0, minPage = 0, lastPage = 0;
    for (int n = 1; first || n <= lastPage; ++n) {
        wxBitmap bmp(paper.PxW(), paper.PxH(), 24);
        Page out;
        {
            wxMemoryDC dc(bmp);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            printout.SetDC(&dc);
            printout.SetPPIScreen(96, 96);
            printout.SetPPIPrinter(paper.dpi, paper.dpi);
            printout.SetPageSizePixels(paper.PxW(), paper.PxH());
            printout.SetPageSizeMM(paper.mmW, paper.mmH);
            printout.SetPaperRectPixels(wxRect(0, 0, paper.PxW(), paper.PxH()));
            if (first) {
                printout.OnPreparePrinting();
                printout.GetPageInfo(&minPage, &lastPage, &from, &to);
                if (maxPage) *maxPage = lastPage;
                printout.OnBeginPrinting();
                EXPECT_TRUE(printout.OnBeginDocument(from, to));
                first = false;
                if (lastPage < 1) break;
            }
            EXPECT_TRUE(printout.HasPage(n));
            out.printed = printout.OnPrintPage(n);
            out.texts = printout.GetDrawnTexts();
            out.bill = printout.GetLastBill();
            out.paperRefusal = printout.GetPaperRefusal();
            out.pageRefusal = printout.GetPageRefusal();
            printout.SetDC(nullptr);
        }
        out.image = bmp.ConvertToImage();
        pages.push_back(std::move(out));
    }
    EXPECT_FALSE(printout.HasPage(lastPage + 1));
    EXPECT_FALSE(printout.HasPage(0));
    return pages;
}

}  // namespace slipprint
