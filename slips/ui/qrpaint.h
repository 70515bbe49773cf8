// QR-bill painting: the QR code image with the Swiss cross, and the receipt and payment part of a
// QR-bill drawn on a device context by the positions of a slip layout.
//
// The slip printout calls PaintQrBill once per page, after its page frame (fitting, centring and,
// on A4, the information block), with the document's values in QrBillData. Preview and printer
// share the same drawing.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

#include "qrbill.h"

// The fields of a slip layout (Cedole row) that a QR-bill uses, named like the layout's columns.
// Positions and sizes are logical units of the printout (0.1 mm), measured from the origin of
// the logical paper rectangle.
struct QrSlipLayout {
    long QR_L_O = 0;     // y of the horizontal separation line (top edge of the bill)
    long QR_L_V = 0;     // x of the vertical separation line between receipt and payment part
    bool VER_P = false;  // draw the receipt title and both "Conto / Pagabile a" blocks
    long VER_PR_O = 0;   // receipt: x of title and payee block; x of the horizontal scissors
    long VER_PR_V = 0;   // receipt: y of title and payee block
    long VER_PG_O = 0;   // payment part: payee block
    long VER_PG_V = 0;
    bool CC = false;     // draw the account line in the payee blocks
    bool VER_D = false;  // draw both "Pagabile da" blocks
    long VER_DR_O = 0;   // receipt: payer block
    long VER_DR_V = 0;
    long VER_DG_O = 0;  // payment part: payer block
    long VER_DG_V = 0;
    bool PVR_P = false;  // draw the payment part title and the QR code
    long PVR_O = 0;      // payment part: x of title and QR code; fixes the receipt's right edge
    long PVR_V = 0;      // payment part: y of the title; y of the vertical scissors
    long DIST_NUM = 0;   // side of the QR code (460 is the standard 46 mm)
    long DIST_DEC = 0;   // distance of the QR code below the payment part title
    long PVR_RO = 0;     // payment part: reference or information block
    long PVR_RV = 0;
    bool MOT = false;  // draw the receipt's reference or information block
    long MOT_O = 0;
    long MOT_V = 0;
    int MOT_PRN = 0;   // 0 document number, 1 number and date, 2 reference
    bool IMP = false;  // draw both amount blocks (and encode the amount)
    long IMP_R_O = 0;  // receipt: amount block and acceptance point
    long IMP_R_V = 0;
    long IMP_G_O = 0;  // payment part: amount block
    long IMP_G_V = 0;
    // Fonts as user-readable descriptions. Size and weight are always those of the role
    // (titles 11 pt bold, receipt 6 pt bold / 8 pt, payment part 8 pt bold / 10 pt, as printed);
    // the face is the description's when it is Arial, Helvetica, Frutiger or Liberation Sans,
    // else Liberation Sans.
    wxString FT_TT;  // titles
    wxString FT_RE;  // receipt headings
    wxString FT_RC;  // receipt contents
    wxString FT_GE;  // payment part headings
    wxString FT_GC;  // payment part contents
};

// The bill the layout prints for these values: the layout decides whether the amount is encoded
// (IMP) and what describes the payment (MOT_PRN); those two fields of data are not used. The print
// command calls it first to tell the user why a bill gets no QR code (QrBill::error).
QrBill MakeQrSlipBill(const QrSlipLayout& layout, QrBillData data);

// The QR code of text (encoded as UTF-8, byte mode, error correction M) as a bitmap of
// size x size pixels: black modules on white reaching the edges (no quiet zone), each module edge
// at the pixel nearest to its exact place, and the Swiss cross in the middle, 7/46 of the side
// (7 mm on a 46 mm code). Returns an invalid bitmap when the text cannot be encoded or size is
// smaller than the number of modules.
wxBitmap ImgQR(int size, const wxString& text);

// What PaintQrBill drew: each text with the rectangle it covers (logical units), and why the
// bill's texts do not fit its layout (empty when everything fits).
struct QrBillDrawn {
    struct Text {
        wxString text;
        wxRect area;
    };
    std::vector<Text> texts;
    wxString misfit;
};

// Draws one QR-bill on dc: separation lines with scissors, payer and payee blocks, reference or
// information blocks, amount sections, the payment part title and the QR code, each switched and
// placed by the layout at (paper.x + x, paper.y + y). paper is the logical paper rectangle, in
// units of 0.1 mm of the paper. The QR code is drawn pixel for pixel in device units, DIST_NUM
// logical units wide (scaled down from a larger image when the device has fewer pixels than the
// code has modules); drawCode false leaves it out.
// The text blocks (payee, reference, payer) flow: each heading stands where the layout puts it
// or, when a longer block above it in the same column reaches that far, below that block. Lines
// wrap at the right edge of the receipt or payment part they stand in (a word too long for it is
// broken inside it). A block that then reaches a title, the code, an amount section or the foot
// of the receipt (5 mm above the bill's foot) or of the payment part (15 mm above), a text that
// passes that right edge, or an amount wider than its section, makes the bill not fit:
// drawn->misfit tells why (the bill is drawn all the same; the print command refuses it first).
// Addresses are printed as encoded; without a debtor in the payload the payer blocks read
// "Pagabile da (nome/indirizzo)" over a blank field with corner marks, and without an amount the
// amount sections show the currency over a blank field. The receipt shows a reference, never the
// additional information. pointScale turns printed points into the toolkit's points on dc
// (QrPointScale). A bill that is not valid gets no QR code (the rest is drawn); US dollars or
// other currencies get neither the payment part title nor the amount sections. Returns the bill,
// so that the caller can report why it has no code.
QrBill PaintQrBill(wxDC& dc, const wxRect& paper, const QrSlipLayout& layout,
                   const QrBillData& data, double pointScale, QrBillDrawn* drawn = nullptr,
                   bool drawCode = true);

// The side of the QR code on paper: 46 mm.
constexpr long kQrCodeSize = 460;

// Why a QR layout cannot print a bill on paper of paperSize (0.1 mm): a code size other than
// 46 mm (when it prints the code), or a bill that does not lie on the paper (the 105 mm under
// its top cut line, the 148 mm of the payment part right of its vertical cut line). Empty when
// it can.
wxString QrLayoutProblem(const QrSlipLayout& layout, const wxSize& paperSize);

// Why the bills of a layout cannot print on the paper the printer was given, of paperSize
// (0.1 mm, as the device reports it): a bill is printed at its own size, never shrunk, so it
// must lie on that paper where the layout places it, within 1 mm. Empty when it does.
wxString QrPaperProblem(const QrSlipLayout& layout, const wxSize& paperSize);

// The check of the bills of a print before anything is printed: whether each bill's texts fit
// its layout (see PaintQrBill), placed exactly as PaintQrBill places them on a 300 dpi printout
// with the bill's fonts at their printed sizes, but without drawing. One context serves every
// bill and each text is measured once, so a list of thousands of bills is checked quickly.
class QrBillFitCheck {
public:
    QrBillFitCheck(const QrSlipLayout& layout, const wxSize& paperSize);
    ~QrBillFitCheck();
    QrBillFitCheck(const QrBillFitCheck&) = delete;
    QrBillFitCheck& operator=(const QrBillFitCheck&) = delete;

    // Why the texts of bill (MakeQrSlipBill of the layout and data) do not fit; empty when they
    // fit.
    wxString Misfit(const QrBill& bill, const QrBillData& data);

    // Calls watcher with each text a check measures on its context, with the font it is measured
    // in, when it measures it (a check measures a text once); an empty function stops it. The
    // benchmarks use it to measure the same texts again, alone. Set it while no other thread
    // checks bills.
    static void WatchMeasures(std::function<void(const wxFont&, const wxString&)> watcher);

private:
    struct Measure;
    QrSlipLayout m_layout;
    wxSize m_paper;
    std::unique_ptr<Measure> m_measure;
};

// The toolkit's point size of one printed point on a printout whose logical unit is 0.1 mm, for
// the screen resolution the printout reports (wxPrintout::GetPPIScreen): the toolkit sizes fonts
// in screen pixels of the logical unit, not in points on paper.
double QrPointScale(int screenPpi);
