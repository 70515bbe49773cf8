/*
 * Draws the slip of a Swiss QR bill on any device context. ImgQR encodes the payload with error
 * correction level M and paints its modules into a white image on whole pixel edges, then puts the
 * Swiss cross over the centre. DrawQrCode turns the logical position and size into device pixels
 * and draws that image at scale 1, so the module edges stay sharp. PaintQrBill first builds the
 * bill with MakeQrSlipBill, which lets the layout decide about the amount and the description. It
 * then draws the cut lines, scissors, payer, payee, reference and amount blocks at the layout's
 * offsets from the rectangle, and returns the bill.
 */
#include "qrpaint.h"

#include <wx/font.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "forbice.xpm"
#include "ovqr.h"

namespace {

// Pixel edge i of n equal parts of size pixels, rounded to the nearest pixel.
int Edge(long long i, int size, int n) { return int((2 * i * size + n) / (2LL * n)); }

// Clips the rectangle to the image, then sets all three RGB bytes of each pixel to value, row by
// row; an empty or inverted rectangle writes nothing.
void FillRect(wxImage& img, int x0, int y0, int x1, int y1, unsigned char value) {
    const int w = img.GetWidth(), h = img.GetHeight();
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    unsigned char* data = img.GetData();
    for (int y = y0; y < y1; ++y)
        if (x1 > x0) std::memset(data + (size_t(y) * w + x0) * 3, value, size_t(x1 - x0) * 3);
}

// The Swiss cross centred on a size x size image: a black square with a white cross inside a
// thin white margin, 7/46 of the side in all.
void DrawSwissCross(wxImage& img, int size) {
    // The side is round(size·7/46). For size 460: outer 70, margin (70+7)/14 = 5, black square 60,
    // placed at o = (460−70)/2 = 195.
    const int outer = int((size * 7LL * 2 + 46) / 92);
    // Below 3 pixels no cross fits, and the code is left without one.
    if (outer < 3) return;
    const int margin = std::max(1, (outer + 7) / 14);
    const int black = outer - 2 * margin;
    const int o = (size - outer) / 2;
    // The white square goes first and the black one inside it, so the margin stays white around
    // the black.
    FillRect(img, o, o, o + outer, o + outer, 255);
    const int b = o + margin;
    FillRect(img, b, b, b + black, b + black, 0);
    // Arms 6/32 wide and 20/32 long, as on the flag.
    const int arm = std::max(1, (black * 6 + 16) / 32);
    const int len = std::max(arm, (black * 20 + 16) / 32);
    const int armAt = b + (black - arm) / 2;
    const int lenAt = b + (black - len) / 2;
    // The vertical bar first, then the same bar with its width and height swapped for the
    // horizontal one; both are white on the black square.
    FillRect(img, armAt, lenAt, armAt + arm, lenAt + len, 255);
    FillRect(img, lenAt, armAt, lenAt + len, armAt + arm, 255);
}

// The default is a Swiss-family font of the given size and weight. A description from the layout
// replaces the whole font, its size and weight included, but only when it parses and yields a
// usable font.
wxFont SlipFont(const wxString& description, int points, bool bold) {
    wxFont font(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    if (!description.empty()) {
        // The description is parsed into a copy, so a failed parse cannot leave a half-changed
        // font to fall back on.
        wxFont chosen = font;
        if (chosen.SetNativeFontInfoUserDesc(description) && chosen.IsOk()) return chosen;
    }
    return font;
}

// Height of one line of text in the font.
int LineHeight(wxDC& dc, const wxFont& font) {
    // This leaves font selected on dc, as every drawing call does here.
    dc.SetFont(font);
    return dc.GetCharHeight();
}

void Text(wxDC& dc, const wxFont& font, const wxString& text, int x, int y) {
    // An empty field draws nothing, but callers still place the following lines at fixed offsets,
    // so the empty line shows as a gap.
    if (text.empty()) return;
    dc.SetFont(font);
    dc.DrawText(text, x, y);
}

// Draws the code pixel for pixel at the device position of (x, y): a bitmap stretched by the
// device context would blur the module edges that ImgQR placed on whole pixels.
bool DrawQrCode(wxDC& dc, int x, int y, int size, const wxString& payload) {
    // The bitmap is built with exactly side device pixels, so ImgQR can place the module edges on
    // whole pixels of the output.
    const wxPoint at = dc.LogicalToDevice(x, y);
    const int side = dc.LogicalToDeviceXRel(size);
    const wxBitmap bmp = ImgQR(side, payload);
    // The bitmap is invalid when the payload cannot be encoded or side is smaller than the module
    // count; nothing is then drawn.
    if (!bmp.IsOk()) return false;
    double ux, uy, lx, ly;
    dc.GetUserScale(&ux, &uy);
    dc.GetLogicalScale(&lx, &ly);
    const wxPoint logicalOrigin = dc.GetLogicalOrigin();
    const wxPoint deviceOrigin = dc.GetDeviceOrigin();
    // With the user scale set to 1/logical scale and both origins at zero, one logical unit is one
    // device pixel, so the at coordinates computed above land where they belong.
    dc.SetUserScale(1.0 / lx, 1.0 / ly);
    dc.SetLogicalOrigin(0, 0);
    dc.SetDeviceOrigin(0, 0);
    // The bitmap is drawn without a mask, so its white background covers what lies below it.
    dc.DrawBitmap(bmp, at.x, at.y, false);
    // The origins and the scale go back to what the caller had set, so the drawing that follows is
    // unaffected.
    dc.SetDeviceOrigin(deviceOrigin.x, deviceOrigin.y);
    dc.SetLogicalOrigin(logicalOrigin.x, logicalOrigin.y);
    dc.SetUserScale(ux, uy);
    return true;
}

void DrawScissors(wxDC& dc, const wxRect& r, const QrSlipLayout& l) {
    // The scissors are loaded each time the slip is drawn; if the image cannot be loaded, none are
    // drawn.
    wxBitmap scissors(xpm_forbice);
    if (!scissors.IsOk()) return;
    // The upright scissors sit on the horizontal cut line at QR_L_O, centred on it, at the
    // receipt's left offset VER_PR_O.
    dc.DrawBitmap(scissors, r.x + l.VER_PR_O, r.y + l.QR_L_O - scissors.GetHeight() / 2, true);
    // The rotated copy goes on the vertical line QR_L_V, centred on it horizontally, at the height
    // PVR_V.
    wxImage turned = scissors.ConvertToImage().Rotate90(true);
    if (!turned.IsOk()) return;
    wxBitmap down(turned);
    dc.DrawBitmap(down, r.x + l.QR_L_V - down.GetWidth() / 2, r.y + l.PVR_V, true);
}

}  // namespace

// data arrives as a copy, so the caller's values stay as they were; the layout's IMP and MOT_PRN
// replace the two fields given in it.
QrBill MakeQrSlipBill(const QrSlipLayout& layout, QrBillData data) {
    data.withAmount = layout.IMP;
    data.description = layout.MOT_PRN;
    return MakeQrBill(data);
}

// The text is encoded as UTF-8.
wxBitmap ImgQR(int size, const wxString& text) {
    COvQr qr;
    if (!qr.EncodeText(std::string(text.utf8_str()), COvQr::EccM)) return wxBitmap();
    const int n = qr.GetSize();
    // A size smaller than n would give modules narrower than a pixel, so an empty bitmap is
    // returned instead.
    if (n <= 0 || size < n) return wxBitmap();
    // The image is created uncleared, so it is first filled white.
    wxImage img(size, size, false);
    FillRect(img, 0, 0, size, size, 255);
    for (int row = 0; row < n; ++row) {
        // Edge gives round(i·size/n). For size 100 and n 21 the edges fall at 0, 5, 10, 14…, so
        // modules are 5 or 4 pixels wide and touch without gaps or overlaps.
        const int y0 = Edge(row, size, n), y1 = Edge(row + 1, size, n);
        for (int col = 0; col < n; ++col)
            if (qr.GetModule(col, row))
                FillRect(img, Edge(col, size, n), y0, Edge(col + 1, size, n), y1, 0);
    }
    // The cross is painted last, over the modules in the centre.
    DrawSwissCross(img, size);
    return wxBitmap(img);
}

QrBill PaintQrBill(wxDC& dc, const wxRect& r, const QrSlipLayout& l, const QrBillData& data) {
    const QrBill bill = MakeQrSlipBill(l, data);
    const wxFont title = SlipFont(l.FT_TT, 11, true);
    const wxFont receiptHead = SlipFont(l.FT_RE, 6, true);
    const wxFont receiptText = SlipFont(l.FT_RC, 8, false);
    const wxFont payHead = SlipFont(l.FT_GE, 8, true);
    const wxFont payText = SlipFont(l.FT_GC, 10, false);
    const int x0 = r.x, y0 = r.y;
    // Only the currency codes 0 and 1 are payable; any other code leaves out the payment title,
    // the QR code and both amount blocks.
    const bool payable = data.currency == 0 || data.currency == 1;

    // Text is drawn without a background, so it does not blank out the lines under it.
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.SetPen(*wxBLACK_PEN);

    // Separation lines and scissors.
    dc.DrawLine(x0, y0 + l.QR_L_O, r.x + r.width, y0 + l.QR_L_O);
    // The vertical line starts at the horizontal cut line and runs to the bottom of r.
    dc.DrawLine(x0 + l.QR_L_V, y0 + l.QR_L_O, x0 + l.QR_L_V, r.y + r.height);
    DrawScissors(dc, r, l);

    // Payer ("Pagabile da") blocks.
    const wxString payer = QrBillCleanText(data.debtorName);
    const wxString payerStreet = QrBillCleanText(data.debtorStreet);
    const wxString payerPlace = QrBillCleanText(data.debtorPlace);
    // The heading is followed by the name one heading line down, then the street and the place one
    // text line apart each. Without a street, the place moves up into its row; for h 20 and k 25
    // it sits at y+45 instead of y+70.
    auto payerBlock = [&](int x, int y, const wxFont& head, const wxFont& text) {
        const int h = LineHeight(dc, head), k = LineHeight(dc, text);
        Text(dc, head, L"Pagabile da", x, y);
        Text(dc, text, payer, x, y + h);
        if (payerStreet.empty()) {
            Text(dc, text, payerPlace, x, y + h + k);
        } else {
            Text(dc, text, payerStreet, x, y + h + k);
            Text(dc, text, payerPlace, x, y + h + 2 * k);
        }
    };
    // VER_D switches both payer blocks at once: the payment part's copy in the larger fonts, then
    // the receipt's copy.
    if (l.VER_D) {
        payerBlock(x0 + l.VER_DG_O, y0 + l.VER_DG_V, payHead, payText);
        payerBlock(x0 + l.VER_DR_O, y0 + l.VER_DR_V, receiptHead, receiptText);
    }

    // Receipt title and payee ("Conto / Pagabile a") blocks.
    const wxString payee = QrBillCleanText(data.creditorName);
    const wxString payeeStreet = QrBillCleanText(data.creditorStreet);
    const wxString payeePlace = QrBillCleanText(data.creditorPlace);
    // h is the heading's line height, passed in by the caller. The name stays two rows below the
    // heading even when CC leaves out the account line, so that row stays empty.
    auto payeeBlock = [&](int x, int y, int h, const wxFont& head, const wxFont& text) {
        const int k = LineHeight(dc, text);
        Text(dc, head, L"Conto / Pagabile a", x, y);
        if (l.CC) Text(dc, text, QrBillAccountText(bill), x, y + h);
        Text(dc, text, payee, x, y + h + k);
        if (payeeStreet.empty()) {
            Text(dc, text, payeePlace, x, y + h + 2 * k);
        } else {
            Text(dc, text, payeeStreet, x, y + h + 2 * k);
            Text(dc, text, payeePlace, x, y + h + 3 * k);
        }
    };
    // The receipt's payee block starts three receipt-heading lines below the receipt title.
    if (l.VER_P) {
        Text(dc, title, L"Ricevuta", x0 + l.VER_PR_O, y0 + l.VER_PR_V);
        const int ph = LineHeight(dc, payHead);
        payeeBlock(x0 + l.VER_PG_O, y0 + l.VER_PG_V, ph, payHead, payText);
        const int rh = LineHeight(dc, receiptHead);
        payeeBlock(x0 + l.VER_PR_O, y0 + l.VER_PR_V + 3 * rh, rh, receiptHead, receiptText);
    }

    // Payment part title and QR code.
    if (l.PVR_P && payable) {
        // The title is drawn even when the bill is not valid, but the QR code appears only for a
        // valid bill, DIST_DEC below the title and DIST_NUM units square.
        Text(dc, title, L"Sezione pagamento", x0 + l.PVR_O, y0 + l.PVR_V);
        if (bill.valid)
            DrawQrCode(dc, x0 + l.PVR_O, y0 + l.PVR_V + l.DIST_DEC, int(l.DIST_NUM), bill.payload);
    }

    // Reference or information blocks.
    const wxString reference = QrBillReferenceText(bill);
    // With no reference text, neither copy of the heading and reference is drawn; the receipt copy
    // also needs MOT.
    if (!reference.empty()) {
        const wxString heading = QrBillReferenceHeading(bill);
        Text(dc, payHead, heading, x0 + l.PVR_RO, y0 + l.PVR_RV);
        Text(dc, payText, reference, x0 + l.PVR_RO, y0 + l.PVR_RV + LineHeight(dc, payHead));
        if (l.MOT) {
            Text(dc, receiptHead, heading, x0 + l.MOT_O, y0 + l.MOT_V);
            Text(dc, receiptText, reference, x0 + l.MOT_O,
                 y0 + l.MOT_V + LineHeight(dc, receiptHead));
        }
    }

    // Amount blocks.
    if (l.IMP && payable) {
        // Only codes 0 and 1 get this far, so a code other than 0 is shown as EUR.
        const wxString currency = data.currency == 0 ? L"CHF" : L"EUR";
        const wxString amount = QrBillCleanText(data.amount);
        // The "Importo" column stands four heading lines to the right of "Valuta"; for h 20 that
        // is 80 units.
        auto amountBlock = [&](int x, int y, const wxFont& head, const wxFont& text) {
            const int h = LineHeight(dc, head);
            Text(dc, head, L"Valuta", x, y);
            Text(dc, head, L"Importo", x + 4 * h, y);
            Text(dc, text, currency, x, y + h);
            Text(dc, text, amount, x + 4 * h, y + h);
            return h;
        };
        // The receipt's heading height h also places the acceptance point, five heading lines
        // below the receipt's amount block.
        const int h = amountBlock(x0 + l.IMP_R_O, y0 + l.IMP_R_V, receiptHead, receiptText);
        // The receipt's right edge mirrors the gap between the vertical line and the payment part.
        const wxString accept = L"Punto di accettazione";
        // The font is set before measuring, so the extent used for right alignment matches the
        // text drawn.
        dc.SetFont(receiptHead);
        // The right edge lies as far left of the vertical line as the payment part begins to its
        // right. For QR_L_V 620 and PVR_O 670, xr = x0+570.
        const int xr = x0 + 2 * l.QR_L_V - l.PVR_O;
        dc.DrawText(accept, xr - dc.GetTextExtent(accept).x, y0 + l.IMP_R_V + 5 * h);
        amountBlock(x0 + l.IMP_G_O, y0 + l.IMP_G_V, payHead, payText);
    }
    // The bill is returned so that the caller can see its validity and payload.
    return bill;
}
