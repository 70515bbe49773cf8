#include "qrpaint.h"

#include <wx/font.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "forbice.xpm"
#include "ovqr.h"
#include "utils_dc.h"

namespace {

// Pixel edge i of n equal parts of size pixels, rounded to the nearest pixel.
int Edge(long long i, int size, int n) { return int((2 * i * size + n) / (2LL * n)); }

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
    const int outer = int((size * 7LL * 2 + 46) / 92);
    if (outer < 3) return;
    const int margin = std::max(1, (outer + 7) / 14);
    const int black = outer - 2 * margin;
    const int o = (size - outer) / 2;
    FillRect(img, o, o, o + outer, o + outer, 255);
    const int b = o + margin;
    FillRect(img, b, b, b + black, b + black, 0);
    // Arms 6/32 wide and 20/32 long, as on the flag.
    const int arm = std::max(1, (black * 6 + 16) / 32);
    const int len = std::max(arm, (black * 20 + 16) / 32);
    const int armAt = b + (black - arm) / 2;
    const int lenAt = b + (black - len) / 2;
    FillRect(img, armAt, lenAt, armAt + arm, lenAt + len, 255);
    FillRect(img, lenAt, armAt, lenAt + len, armAt + arm, 255);
}

// The faces the QR-bill style guide allows; Liberation Sans is metric-compatible with Arial.
bool AllowedFace(const wxString& face) {
    static const wchar_t* const kFaces[] = {L"Liberation Sans", L"Arial", L"Helvetica",
                                            L"Frutiger"};
    for (const wchar_t* f : kFaces)
        if (face.CmpNoCase(f) == 0) return true;
    return false;
}

// A font of the bill: the size and weight of its role, in the face of the layout's font when the
// style guide allows it, else Liberation Sans. points are printed points; scale turns them into
// the toolkit's points on the device context.
wxFont SlipFont(const wxString& description, double points, bool bold, double scale) {
    wxString face = L"Liberation Sans";
    bool described = false;
    const wxFont chosen = FontFromDescription(description, *wxNORMAL_FONT, &described);
    if (described && AllowedFace(chosen.GetFaceName())) face = chosen.GetFaceName();
    wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).FaceName(face).Bold(bold));
    font.SetFractionalPointSize(points * scale);
    return font;
}

// Room between a heading and the blank field under it: 1 mm.
constexpr int kFieldGap = 10;

// A blank field with corner marks 3 mm long: where the payer writes what the bill leaves out.
void BlankField(wxDC& dc, int x, int y, int w, int h) {
    constexpr int kMark = 30;
    dc.SetPen(wxPen(*wxBLACK, 3));
    dc.DrawLine(x, y, x + kMark, y);
    dc.DrawLine(x, y, x, y + kMark);
    dc.DrawLine(x + w, y, x + w - kMark, y);
    dc.DrawLine(x + w, y, x + w, y + kMark);
    dc.DrawLine(x, y + h, x + kMark, y + h);
    dc.DrawLine(x, y + h, x, y + h - kMark);
    dc.DrawLine(x + w, y + h, x + w - kMark, y + h);
    dc.DrawLine(x + w, y + h, x + w, y + h - kMark);
    dc.SetPen(*wxBLACK_PEN);
}

// Height of one line of text in the font.
int LineHeight(wxDC& dc, const wxFont& font) {
    dc.SetFont(font);
    return dc.GetCharHeight();
}

void Text(wxDC& dc, const wxFont& font, const wxString& text, int x, int y) {
    if (text.empty()) return;
    dc.SetFont(font);
    dc.DrawText(text, x, y);
}

// Draws text from (x, y) down, cut into lines no wider than right - x (at blanks where it can),
// one line every lineHeight; returns the number of lines drawn.
int Wrapped(wxDC& dc, const wxFont& font, const wxString& text, int x, int y, int right,
            int lineHeight) {
    if (text.empty()) return 0;
    dc.SetFont(font);
    wxString rest = text;
    int lines = 0;
    while (!rest.empty()) {
        const wxString line = right > x ? StrLength(&dc, &rest, right - x) : rest;
        if (right <= x) rest.clear();
        dc.DrawText(line, x, y + lines * lineHeight);
        ++lines;
    }
    return lines;
}

// Draws the code pixel for pixel at the device position of (x, y): a bitmap stretched by the
// device context would blur the module edges that ImgQR placed on whole pixels.
bool DrawQrCode(wxDC& dc, int x, int y, int size, const wxString& payload) {
    const wxPoint at = dc.LogicalToDevice(x, y);
    const int side = dc.LogicalToDeviceXRel(size);
    if (side <= 0) return false;
    wxBitmap bmp = ImgQR(side, payload);
    if (!bmp.IsOk()) {
        // Fewer pixels than modules (a preview zoomed out): the code drawn at room enough for
        // the largest symbol and scaled down, so that the page still shows where it stands.
        constexpr int kRoom = 4 * 177;
        const wxBitmap large = ImgQR(std::max(side, kRoom), payload);
        if (!large.IsOk()) return false;
        bmp = wxBitmap(large.ConvertToImage().Scale(side, side, wxIMAGE_QUALITY_BOX_AVERAGE));
    }
    DrawBitmapInDevicePixels(dc, bmp, at, false);
    return true;
}

void DrawScissors(wxDC& dc, const wxRect& r, const QrSlipLayout& l) {
    wxBitmap scissors(xpm_forbice);
    if (!scissors.IsOk()) return;
    dc.DrawBitmap(scissors, r.x + l.VER_PR_O, r.y + l.QR_L_O - scissors.GetHeight() / 2, true);
    wxImage turned = scissors.ConvertToImage().Rotate90(true);
    if (!turned.IsOk()) return;
    wxBitmap down(turned);
    dc.DrawBitmap(down, r.x + l.QR_L_V - down.GetWidth() / 2, r.y + l.PVR_V, true);
}

}  // namespace

QrBill MakeQrSlipBill(const QrSlipLayout& layout, QrBillData data) {
    data.withAmount = layout.IMP;
    data.description = layout.MOT_PRN;
    return MakeQrBill(data);
}

wxBitmap ImgQR(int size, const wxString& text) {
    COvQr qr;
    if (!qr.EncodeText(std::string(text.utf8_str()), COvQr::EccM)) return wxBitmap();
    const int n = qr.GetSize();
    if (n <= 0 || size < n) return wxBitmap();
    wxImage img(size, size, false);
    FillRect(img, 0, 0, size, size, 255);
    for (int row = 0; row < n; ++row) {
        const int y0 = Edge(row, size, n), y1 = Edge(row + 1, size, n);
        for (int col = 0; col < n; ++col)
            if (qr.GetModule(col, row))
                FillRect(img, Edge(col, size, n), y0, Edge(col + 1, size, n), y1, 0);
    }
    DrawSwissCross(img, size);
    return wxBitmap(img);
}

double QrPointScale(int screenPpi) {
    // The toolkit sizes a font of p points as p * ppi / 72 logical units; a printed point is
    // 254 / 72 units of 0.1 mm.
    return screenPpi > 0 ? 254.0 / screenPpi : 254.0 / 96;
}

QrBill PaintQrBill(wxDC& dc, const wxRect& r, const QrSlipLayout& l, const QrBillData& data,
                   double pointScale) {
    const QrBill bill = MakeQrSlipBill(l, data);
    const wxFont title = SlipFont(l.FT_TT, 11, true, pointScale);
    const wxFont receiptHead = SlipFont(l.FT_RE, 6, true, pointScale);
    const wxFont receiptText = SlipFont(l.FT_RC, 8, false, pointScale);
    const wxFont payHead = SlipFont(l.FT_GE, 8, true, pointScale);
    const wxFont payText = SlipFont(l.FT_GC, 10, false, pointScale);
    const int x0 = r.x, y0 = r.y;
    const bool payable = data.currency == 0 || data.currency == 1;

    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.SetPen(*wxBLACK_PEN);

    // Separation lines and scissors.
    dc.DrawLine(x0, y0 + l.QR_L_O, r.x + r.width, y0 + l.QR_L_O);
    dc.DrawLine(x0 + l.QR_L_V, y0 + l.QR_L_O, x0 + l.QR_L_V, r.y + r.height);
    DrawScissors(dc, r, l);

    // Right edges of the two parts' texts: the receipt's mirrors the gap between the vertical
    // line and the payment part; the payment part is 148 mm wide from the vertical line, its
    // texts keep the same gap from its right edge. Longer lines wrap within them.
    const int xr = x0 + 2 * l.QR_L_V - l.PVR_O;
    const int xg = x0 + l.QR_L_V + 1480 - (l.PVR_O - l.QR_L_V);

    // Payer ("Pagabile da") blocks: the debtor as encoded, or a blank field for the payer to
    // fill in when the bill carries none.
    auto payerBlock = [&](int x, int y, const wxFont& head, const wxFont& text, int right,
                          int fieldW, int fieldH) {
        const int h = LineHeight(dc, head), k = LineHeight(dc, text);
        if (!bill.debtor) {
            Text(dc, head, L"Pagabile da (nome/indirizzo)", x, y);
            BlankField(dc, x, y + h + kFieldGap, fieldW, fieldH);
            return;
        }
        Text(dc, head, L"Pagabile da", x, y);
        int at = y + h;
        for (const wxString* line : {&bill.debtorName, &bill.debtorStreet, &bill.debtorPlace})
            at += k * Wrapped(dc, text, *line, x, at, right, k);
    };
    if (l.VER_D) {
        payerBlock(x0 + l.VER_DG_O, y0 + l.VER_DG_V, payHead, payText, xg, 650, 250);
        payerBlock(x0 + l.VER_DR_O, y0 + l.VER_DR_V, receiptHead, receiptText, xr, 520, 200);
    }

    // Receipt title and payee ("Conto / Pagabile a") blocks.
    auto payeeBlock = [&](int x, int y, int h, const wxFont& head, const wxFont& text, int right) {
        const int k = LineHeight(dc, text);
        Text(dc, head, L"Conto / Pagabile a", x, y);
        if (l.CC) Text(dc, text, QrBillAccountText(bill), x, y + h);
        int at = y + h + k;
        for (const wxString* line : {&bill.creditorName, &bill.creditorStreet, &bill.creditorPlace})
            at += k * Wrapped(dc, text, *line, x, at, right, k);
    };
    if (l.VER_P) {
        Text(dc, title, L"Ricevuta", x0 + l.VER_PR_O, y0 + l.VER_PR_V);
        const int ph = LineHeight(dc, payHead);
        payeeBlock(x0 + l.VER_PG_O, y0 + l.VER_PG_V, ph, payHead, payText, xg);
        const int rh = LineHeight(dc, receiptHead);
        payeeBlock(x0 + l.VER_PR_O, y0 + l.VER_PR_V + 3 * rh, rh, receiptHead, receiptText, xr);
    }

    // Payment part title and QR code.
    if (l.PVR_P && payable) {
        Text(dc, title, L"Sezione pagamento", x0 + l.PVR_O, y0 + l.PVR_V);
        if (bill.valid)
            DrawQrCode(dc, x0 + l.PVR_O, y0 + l.PVR_V + l.DIST_DEC, int(l.DIST_NUM), bill.payload);
    }

    // Reference or information blocks; the receipt shows a reference only, never the
    // additional information.
    const wxString reference = QrBillReferenceText(bill);
    if (!reference.empty()) {
        const wxString heading = QrBillReferenceHeading(bill);
        Text(dc, payHead, heading, x0 + l.PVR_RO, y0 + l.PVR_RV);
        Wrapped(dc, payText, reference, x0 + l.PVR_RO, y0 + l.PVR_RV + LineHeight(dc, payHead), xg,
                LineHeight(dc, payText));
        if (l.MOT && bill.referenceType != "NON") {
            Text(dc, receiptHead, heading, x0 + l.MOT_O, y0 + l.MOT_V);
            Wrapped(dc, receiptText, reference, x0 + l.MOT_O,
                    y0 + l.MOT_V + LineHeight(dc, receiptHead), xr, LineHeight(dc, receiptText));
        }
    }

    // Amount blocks: the currency always, the amount or, without one, a blank field. A layout
    // that prints no amount still shows the blocks where it placed them.
    const bool amountPlaced = l.IMP || l.IMP_R_O || l.IMP_R_V || l.IMP_G_O || l.IMP_G_V;
    if (amountPlaced && payable) {
        const wxString currency = data.currency == 0 ? L"CHF" : L"EUR";
        const wxString amount = QrBillAmountText(bill);
        // The payment part's amount section ends where its information column begins.
        const int xp = x0 + l.PVR_O + l.DIST_NUM + (l.PVR_O - l.QR_L_V);
        auto amountBlock = [&](int x, int y, const wxFont& head, const wxFont& text, int right,
                               int fieldW, int fieldH) {
            const int h = LineHeight(dc, head);
            Text(dc, head, L"Valuta", x, y);
            Text(dc, head, L"Importo", x + 4 * h, y);
            Text(dc, text, currency, x, y + h);
            if (!amount.empty()) {
                Text(dc, text, amount, x + 4 * h, y + h);
                return y + 5 * h;
            }
            const int fx = std::min(x + 4 * h, right - fieldW);
            BlankField(dc, fx, y + h + kFieldGap, fieldW, fieldH);
            return std::max(y + 5 * h, y + h + kFieldGap + fieldH + 20);
        };
        const int acceptAt =
            amountBlock(x0 + l.IMP_R_O, y0 + l.IMP_R_V, receiptHead, receiptText, xr, 300, 100);
        const wxString accept = L"Punto di accettazione";
        dc.SetFont(receiptHead);
        dc.DrawText(accept, xr - dc.GetTextExtent(accept).x, acceptAt);
        amountBlock(x0 + l.IMP_G_O, y0 + l.IMP_G_V, payHead, payText, xp, 400, 150);
    }
    return bill;
}
