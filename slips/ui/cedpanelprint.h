// CedPanelPrint: the printout of the slip page. With the layout loaded in the slip page it prints
// the payment slip of the editor's document (one page) or one slip per row of the slip page's
// list (page n prints row n - 1): an orange PVR slip or a QR-bill, by the layout's kind (list
// mode) or the document's payment mode (editor mode). On A4 layouts the information block with
// the letterhead comes first.
//
// The caller (print and preview commands) checks first that a layout is loaded, and in editor
// mode that the document is saved and fits the layout (SlipPrintCheck), sets the paper by the
// layout (SetSlipPaper), and then runs the printout. Preview and printer draw the same pages.
#pragma once

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/prntbase.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "docprint.h"
#include "pvrslip.h"
#include "qrbill.h"
#include "qrpaint.h"
#include "slipdoc.h"
#include "utils.h"
#include "utils_dc.h"

class CedPanel;
class KobPanel;
class wxPanel;

// A QR-bill that cannot be printed: the number of its document and why.
struct RefusedBill {
    wxString document;  // "01.00001A"
    wxString reason;
};

// A text as a page drew it: the text and the rectangle it covers, in logical units (its position
// is the point it was drawn at) and in device pixels.
struct SlipDrawnText {
    wxString text;
    wxRect logical;
    wxRect device;
};

class CedPanelPrint : public wxPrintout {
public:
    // cedPanel must be the slip page (not null); kobPanel the editor page; pageSetup the main
    // window's page-setup data (margins), used to fit the page. None of them is owned. The
    // settings, the mode and the page size are fixed here.
    CedPanelPrint(const wchar_t* title, wxPanel* cedPanel, wxPanel* kobPanel,
                  wxPageSetupDialogData* pageSetup);
    ~CedPanelPrint() override;

    // Counts the pages (1, or the rows of the list) and reads the payee account of the document
    // type into the slip page's layout record.
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    // False without a device context; otherwise draws the page (nothing for an editor document
    // whose payment mode fits no slip) and returns true.
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    // The text of one cell of the slip page's list ("" for a row or column that is not there).
    wxString GetLCItemText(long item, int column);

    // The painters: PVR slip and QR-bill, of list row page - 1 or of the editor's document.
    void OnPrintPageLstCed(wxDC* dc, int page);
    void OnPrintPageKobCed(wxDC* dc);
    void OnPrintPageLstQR(wxDC* dc, int page);
    void OnPrintPageKobQR(wxDC* dc);

    // Checks every QR-bill the printout would print (the editor's QR document, or each document
    // of the list under a QR layout) against the payload rules, with the payee of the document
    // type read afresh, and against its layout: a layout whose code is not 46 mm or whose bill
    // does not lie on the paper refuses every bill, and a bill whose names, addresses or amount
    // do not fit the layout's blocks is refused. Empty when all can be printed, or when nothing
    // prints as a QR-bill. The listed documents (of either layout kind) are read in one statement
    // as the database holds them now, and the bills measured without being drawn. A listed
    // document that is gone from the database, or marked paid since it was listed, is left out of
    // the pages (GetGoneDocuments, GetPaidDocuments); when the documents or the payee cannot be
    // read, nothing is refused and nothing may be printed (ReadFailed). keepGoing (may
    // be empty) is told how many bills were checked of how many; when it returns false the check
    // stops there and *stopped (may be null) is set: then nothing may be printed.
    std::vector<RefusedBill> CheckQrBills(const ProgressFunc& keepGoing = {},
                                          bool* stopped = nullptr);
    // After CheckQrBills: whether what it had to read could not be read, and the server's text.
    bool ReadFailed() const { return m_readFailed; }
    const wxString& GetReadError() const { return m_readError; }
    // After CheckQrBills: the numbers of the listed documents that are no longer in the database,
    // in the list's order; their pages are not printed.
    const std::vector<wxString>& GetGoneDocuments() const { return m_goneNumbers; }
    // After CheckQrBills: the numbers of the listed documents marked paid since, in the list's
    // order; their pages are not printed.
    const std::vector<wxString>& GetPaidDocuments() const { return m_paidNumbers; }
    // The number of pages the list leaves after the documents found gone or paid (the rows of the
    // list before CheckQrBills).
    size_t ListedPages() const;

    // The print job the printout is handed to (the print settings given to the printer, or a
    // copy of them): when the paper the printer gives it cannot take the bills, the job is
    // stopped before anything is printed (see GetPaperRefusal).
    void SetPrintJob(const wxPrintData& job);
    // Why the QR-bills cannot print on the paper of the device the printout was prepared for
    // (OnPreparePrinting): a bill prints at its own size, never scaled to the paper, so it must
    // lie on it. Then the pages stay blank and the job set with SetPrintJob is stopped. Empty
    // when they fit, or when the printout prints no QR-bill.
    const wxString& GetPaperRefusal() const { return m_paperRefusal; }
    // Why the job set with SetPrintJob was stopped while its pages were drawn, as the message to
    // show: a document that could not be read (the database's reason), is gone or marked paid
    // since the check, or a bill that the rules refuse. Such a page is never printed, not even
    // without its code, whatever the check before saw. Empty while every page printed.
    const wxString& GetPageRefusal() const { return m_pageRefusal; }

    // The texts the last page drew (PVR slips, the information block and the QR-bill), and the
    // QR-bill of the last QR page, whose error tells why it has no QR code.
    const std::vector<SlipDrawnText>& GetDrawnTexts() const { return m_drawn; }
    const QrBill& GetLastBill() const { return m_lastBill; }

    int m_nMinPage;
    int m_nMaxPage;
    bool m_bList;      // list mode, fixed at construction
    long m_nFontSize;  // letterhead address font size ("/Settings/FSFIA")
    long m_nX;         // letterhead origin ("/Settings/TA_X", "/Settings/TA_Y")
    long m_nY;
    int m_nPageW;  // logical page: 2200 x 1100 for DL (the paper), the A4 page size otherwise
    int m_nPageH;
    CedPanel* m_pCedPanel;
    KobPanel* m_pKobPanel;
    DocPrintSettings m_letterhead;  // the A4 letterhead and company data
    PrintLogo m_bmpLogo;  // "/Settings/TA_BMP" at its own resolution; not valid when there is none
    wxPageSetupDialogData* m_pPageSetup;

private:
    // Transparent text, the logical page fitted into the margins and centred; returns the
    // logical paper rectangle from before the centring shift.
    wxRect PageFrame(wxDC* dc);
    // One logical unit per 0.1 mm of the paper at the device's own resolution (printer, preview
    // zoom or bitmap), the origin at the paper's top-left corner.
    void MapTenthsOfMillimetre();
    // The paper of the device in 0.1 mm, as it reports it.
    wxSize DevicePaperSize();
    // Whether the pages are QR-bills: list mode under a QR layout, or an editor document paid
    // by QR-bill.
    bool PrintsQrBills() const;
    // The document values of the list row of page, read afresh; false when there is no such row
    // or the document cannot be read, is gone or is marked paid (then the job is stopped).
    bool ListDocument(int page, SlipDocument* doc);
    // Stops the print job with why (the first reason stays); a preview just leaves the page.
    void StopJob(const wxString& why);
    static KobPanel* AsKobPanel(wxPanel* panel);
    // The editor's document: its values, its document type (Documenti.RIF) and payment mode.
    void EditorDocument(SlipDocument* doc) const;
    long EditorDocumentType() const;
    long EditorPayMode() const;
    // Reads the payee of the document type afresh (emptied first). False only when the
    // statement failed; *error (may be null) then holds the server's text.
    bool RefreshPayee(long typeRif, std::string* error = nullptr);
    // RefreshPayee for a page: a failed read stops the job with the database's reason.
    bool RefreshPagePayee(long typeRif);
    // The toolkit's point size of one printed point on the framed page (after PageFrame): the
    // layout's fonts print at their own sizes, on the printer and on the preview alike.
    double PointScale(wxDC* dc);
    void PaintInfoBlock(wxDC* dc, const SlipDocument& doc);
    void PaintPvr(wxDC* dc, const wxRect& paper, const SlipDocument& doc);
    void PaintQr(wxDC* dc, const wxRect& paper, const SlipDocument& doc);
    void DrawText(wxDC* dc, const wxString& text, long x, long y);

    std::vector<SlipDrawnText> m_drawn;
    QrBill m_lastBill;
    std::unique_ptr<wxPrintData> m_job;
    wxString m_paperRefusal;
    wxString m_pageRefusal;
    // The list rows the pages print (page n: row n - 1), fixed by OnPreparePrinting: the listed
    // rows but the documents CheckQrBills found gone or paid.
    std::vector<UnpaidDocument> m_rows;
    std::vector<long> m_leftOut;  // NKOB of the documents found gone or paid, sorted
    std::vector<wxString> m_goneNumbers;
    std::vector<wxString> m_paidNumbers;
    bool m_readFailed = false;
    wxString m_readError;
};

// Why an editor document cannot be printed with the loaded layout, as the print command checks
// it before creating the printout.
enum class SlipPrintProblem {
    None,
    NoLayout,       // "Selezionare un cedola di versamento!"
    NotSaved,       // "Salvare prima il documento presente nell'editor!"
    NotCompatible,  // "Cedola di versamento non compatibile con il documento!"
    NoAccount,      // ask "Attenzione! Nel documento non é stato inserito ..." (Yes goes on)
    EmptyList,      // "Nessuna cedola da stampare!"
};
// The check of the print and preview commands, in this order. layoutKind is the loaded layout's
// TIPO (layoutRif 0: none); in editor mode the document's NKOB, pending changes, PAGMOD and (when
// printing, not for a preview) PAGCNT count, in list mode only the number of rows.
SlipPrintProblem SlipPrintCheck(long layoutRif, int layoutKind, bool listMode, long listRows,
                                long nkob, bool modified, long payMode, const wxString& account,
                                bool printing);
// The message (or question) of a problem; empty for None.
wxString SlipPrintMessage(SlipPrintProblem problem);

// The message that names the refused bills, each with its document and reason (the first 15,
// then how many more); empty when none is refused.
wxString RefusedBillsMessage(const std::vector<RefusedBill>& refused);
// The message that names the listed documents no longer in the database (their numbers), which
// are not printed; empty when none is gone.
wxString GoneDocumentsMessage(const std::vector<wxString>& numbers);
// The message that names the listed documents marked paid since (their numbers), which are not
// printed; empty when none is.
wxString PaidDocumentsMessage(const std::vector<wxString>& numbers);
// The message of bills refused by the paper the printer was given (GetPaperRefusal), for a print
// of bills bills.
wxString RefusedPaperMessage(const wxString& reason, int bills);

// The fields of a layout that a QR-bill uses.
QrSlipLayout QrSlipLayoutOf(const CedPanelData& layout);
// The paper of a layout in 0.1 mm: the DL envelope 2200 x 1100 for FORMATO 0, A4 2100 x 2970
// for any other value. A QR-bill is placed in millimetres of it, whatever the print scale.
wxSize SlipPaperSize(int formato);

// Sets the paper of a slip layout into the print data: DL envelope in landscape for FORMATO 0,
// A4 in portrait for any other value.
void SetSlipPaper(wxPrintData& data, int formato);
