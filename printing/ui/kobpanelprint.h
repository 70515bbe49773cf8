// KobPanelPrint: the printout of the document open in the editor page, on the company
// letterhead in the layout of its type (FORMATO 0..3: T1 "Generale", T2 "Edilizia", T3
// "Compatto" on A5, T4 "Esteso"). The same printout serves the printer and the preview.
//
// Settings are read once, at construction (docprint.h); the lines are paginated when the
// printing system prepares the printout; every page is painted from the editor as it is at that
// moment: the record m_Data, the cells and font styles of the line grid and the texts of the
// total labels. Nothing is recomputed and the database is never read.
//
// Every page is drawn in logical units of a page of pageW x pageH (0.1 mm), fitted into the
// page margins of the page set-up and centred on the paper; all positions are offsets from the
// letterhead origin (TA_X, TA_Y).
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/prntbase.h>

#include <functional>
#include <vector>

#include "docprint.h"
#include "letterhead.h"
#include "utils_dc.h"

class KobPanel;
class OVGrid;
class wxPageSetupDialogData;

// One thing a page painter drew, in logical units of the page (origin offsets excluded). Texts
// record their place and extent, lines their two ends (x, y to x + width, y + height), boxes
// their rectangle.
struct DocPrintMark {
    enum Kind { TEXT, LINE, BOX, ROUNDED_BOX, BITMAP };
    Kind kind = TEXT;
    int page = 0;
    wxString text;
    wxRect rect;
    int pointSize = 0;  // text: the size of the font it was drawn with
    bool bold = false;  // text: drawn with a font of weight 700 or more
};

class KobPanelPrint : public wxPrintout {
public:
    // title names the print job. The editor and the page set-up belong to the caller and must
    // outlive the printout; the page set-up's margins frame every page.
    KobPanelPrint(const wchar_t* title, KobPanel* panel, wxPageSetupDialogData* pageSetup);
    ~KobPanelPrint() override;

    // Paginates the editor's lines (without a device context: nothing, one empty page).
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    // Paints the page with the painter of the document's layout; false without a device
    // context. A document without layout gives empty pages.
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;

    // Applies a cell's font-style bits (1 underlined, 2 italic, 4 bold) to the font and selects
    // it into the device context.
    static void SetLineFont(wxDC* dc, wxFont& font, char style);

    // The page painters of the four layouts.
    void OnPrintT1(wxDC* dc, int page);
    void OnPrintT2(wxDC* dc, int page);
    void OnPrintT3(wxDC* dc, int page);
    void OnPrintT4(wxDC* dc, int page);

    // Page boundaries after the pagination: page p prints the grid lines from entry p - 1 up to,
    // not including, entry p.
    const std::vector<int>& PageStarts() const { return m_aPageStart; }
    int PageCount() const { return m_nPageCount; }
    const DocPrintSettings& Settings() const { return m_set; }
    // Records what the painters draw into trace (null: stop recording); the caller owns it.
    void SetTrace(std::vector<DocPrintMark>* trace) { m_pTrace = trace; }

private:
    struct Fonts;
    struct HeadPlaces;

    // Measures the lines with the body font of the layout and breaks them into pages.
    void OnCalculatePage(wxDC* dc, const DocPageMetrics& metrics);
    // Transparent background and brush, black pen; the page fitted and centred.
    void PreparePage(wxDC* dc);
    // The fonts of a page, each as large on dc as the printer prints it.
    Fonts MakeFonts(const wxDC& dc, long ident, long body, long label, long address) const;
    // A label and its amount on one line, the amount ending at valueRight: the label ends at
    // labelRight, or kAmountGap left of a long amount; neither starts left of minLeft, and when
    // both cannot fit the font (*font) is made smaller until they do. Returns the label's right
    // edge.
    static int FitLabelAndAmount(wxDC* dc, wxFont* font, const wxString& label,
                                 const wxString& value, int labelRight, int valueRight,
                                 int minLeft);
    // The full letterhead or, on later pages with TA_TES set, the short head; returns the top of
    // what follows.
    int PaintHead(wxDC* dc, int page, const Fonts& fonts, const HeadPlaces& places);
    // The subject box of page 1 (T1, T3, T4); returns the top of the table.
    int PaintSubjectBox(wxDC* dc, int page, int y, const Fonts& fonts, int width, int textX,
                        int lineHeight, int wrap, int tableTop);
    // The totals boxes of T1 and T4.
    void PaintBoxes(wxDC* dc, const Fonts& fonts);
    void PaintFoot(wxDC* dc, const Fonts& fonts, int width, int y);
    bool IsTotalsPage(int page) const;
    // The range of grid lines of the page, empty when the page has none.
    void PageLines(int page, int* from, int* to) const;
    DocTotalTexts TotalTexts() const;
    OVGrid* Grid() const;

    // Drawing, recorded when a trace is set.
    void Text(wxDC* dc, const wxString& text, int x, int y);
    void TextRight(wxDC* dc, const wxString& text, int right, int y);
    void TextCentred(wxDC* dc, const wxString& text, int left, int width, int y);
    void Line(wxDC* dc, int x1, int y1, int x2, int y2);
    void Box(wxDC* dc, int x, int y, int width, int height, bool rounded);
    void Mark(DocPrintMark::Kind kind, const wxString& text, const wxRect& rect, wxDC* dc);
    // Applies the style of a cell when it differs from the last one applied.
    void CellFont(wxDC* dc, wxFont& font, int* last, int column, int line);

    // Least room between a label and its amount; room for an amount in a totals box.
    static constexpr int kAmountGap = 20;
    static constexpr int kBoxValueRoom = 210;

    int m_nFirstPage;
    int m_nPageCount;
    int m_nConcerne;  // height of the wrapped subject
    DocPrintSettings m_set;
    PrintLogo m_bmpLogo;
    KobPanel* m_pPanel;
    std::vector<int> m_aPageStart;
    std::vector<wxString> m_aComunica;  // T2: the type's message in printed lines
    wxPageSetupDialogData* m_pPageSetup;
    std::vector<DocPrintMark>* m_pTrace;
    int m_nPage;  // the page being painted, for the trace
};
