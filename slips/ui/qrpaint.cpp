#include "qrpaint.h"

#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/hashmap.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "forbice.xpm"
#include "linebreak.h"
#include "ovqr.h"
#include "utils.h"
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

// The texts of a bill by their role, each with its font.
enum FontRole { kTitle, kReceiptHead, kReceiptText, kPayHead, kPayText, kFontRoles };

struct BillFonts {
    wxFont font[kFontRoles];
    BillFonts(const QrSlipLayout& l, double pointScale) {
        font[kTitle] = SlipFont(l.FT_TT, 11, true, pointScale);
        font[kReceiptHead] = SlipFont(l.FT_RE, 6, true, pointScale);
        font[kReceiptText] = SlipFont(l.FT_RC, 8, false, pointScale);
        font[kPayHead] = SlipFont(l.FT_GE, 8, true, pointScale);
        font[kPayText] = SlipFont(l.FT_GC, 10, false, pointScale);
    }
};

// How the bill's texts measure, in the context's logical units.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual wxSize Extent(FontRole font, const wxString& text) = 0;
    // Height of one line of text in the font.
    virtual int LineHeight(FontRole font) = 0;
    int Width(FontRole font, const wxString& text) { return Extent(font, text).x; }
};

// Measured on the context the bill is drawn on.
class DcMeasure : public TextMeasure {
public:
    DcMeasure(wxDC& dc, const BillFonts& fonts) : m_dc(dc), m_fonts(fonts) {}
    wxSize Extent(FontRole font, const wxString& text) override {
        m_dc.SetFont(m_fonts.font[font]);
        return m_dc.GetTextExtent(text);
    }
    int LineHeight(FontRole font) override {
        m_dc.SetFont(m_fonts.font[font]);
        return m_dc.GetCharHeight();
    }

private:
    wxDC& m_dc;
    const BillFonts& m_fonts;
};

// The text cut into lines no wider than width (at blanks where it can); none for an empty text.
// A value stored with line ends is taken on one line first (OneLineText), as the bill's code
// holds it, and then cut as one text.
std::vector<wxString> WrapLines(TextMeasure& m, FontRole font, const wxString& value, int width) {
    std::vector<wxString> lines;
    const wxString text = OneLineText(value);
    if (text.empty()) return lines;
    if (width <= 0) {
        lines.push_back(text);
        return lines;
    }
    const TextWidthFunc measure = [&m, font](const wxString& s) { return m.Width(font, s); };
    wxString rest = text;
    while (!rest.empty()) lines.push_back(StrLength(measure, &rest, width));
    return lines;
}

// Room between a heading and the blank field under it: 1 mm.
constexpr int kFieldGap = 10;

// A blank field with corner marks 3 mm long: where the payer writes what the bill leaves out.
void BlankField(wxDC& dc, const wxRect& f) {
    constexpr int kMark = 30;
    const int x = f.x, y = f.y, w = f.width, h = f.height;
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

// One text block of a part: its heading, then its lines (or a blank field for the payer to fill
// in). The layout gives where its heading stands at the earliest; a block above it in the same
// column pushes it down.
struct Block {
    bool receipt = false;
    int x = 0, y = 0, right = 0;
    wxString heading;
    FontRole head = kReceiptHead;
    FontRole text = kReceiptText;
    int headPitch = 0, linePitch = 0;  // from the heading to the first line, between lines
    std::vector<wxString> lines;       // "" keeps its line empty
    wxSize field;                      // a blank field under the heading instead of lines
    int widest = 0;                    // the widest of what it draws
    int Height() const {
        if (field.x > 0) return headPitch + kFieldGap + field.y;
        return headPitch + int(lines.size()) * linePitch;
    }
    // Its column, or what it draws when that is wider.
    wxRect Area() const { return wxRect(x, y, std::max({1, right - x, widest}), Height()); }
};

// Room between a block and the one it pushes down: 1.5 mm.
constexpr int kBlockGap = 15;
// The bill is 105 mm high from its top cut line. Texts keep 5 mm from its foot; the payment
// part's information column ends 15 mm above it, where the further-information section begins.
constexpr int kBillHeight = 1050;  // as kQrBillHeight
constexpr int kReceiptFoot = 50;
// The payment part is 148 mm wide from the vertical cut line.
constexpr int kPaymentWidth = 1480;
constexpr int kPaymentFoot = 150;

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

// The name of a part, for the reasons.
wxString PartName(bool receipt) {
    return receipt ? wxString(L"ricevuta") : wxString(L"sezione pagamento");
}

// What a bill puts on the paper besides its lines, scissors and code: each text with its font and
// the rectangle it covers, the blank fields, and why the texts do not fit the layout.
struct BillPlan {
    struct Text {
        FontRole font;
        wxString text;
        wxRect area;
    };
    std::vector<Text> texts;
    std::vector<wxRect> fields;
    wxString misfit;
};

// Places the bill's texts by the layout (see PaintQrBill) as m measures them. The painter draws
// exactly this plan, and the check before printing judges it, so both see the same lines.
BillPlan PlanBill(TextMeasure& m, const wxRect& r, const QrSlipLayout& l, const QrBillData& data,
                  const QrBill& bill) {
    BillPlan plan;
    plan.texts.reserve(32);
    const int x0 = r.x, y0 = r.y;
    const bool payable = data.currency == 0 || data.currency == 1;
    auto text = [&plan, &m](FontRole font, const wxString& s, int x, int y) {
        if (s.empty()) return;
        plan.texts.push_back({font, s, wxRect(wxPoint(x, y), m.Extent(font, s))});
    };
    auto refuse = [&plan](const wxString& why) {
        if (plan.misfit.empty()) plan.misfit = why;
    };

    // Right edges of the two parts' texts: the receipt's mirrors the gap between the vertical
    // line and the payment part; the payment part is 148 mm wide from the vertical line, its
    // texts keep the same gap from its right edge. Longer lines wrap within them.
    const int xr = x0 + 2 * l.QR_L_V - l.PVR_O;
    const int xg = x0 + l.QR_L_V + kPaymentWidth - (l.PVR_O - l.QR_L_V);
    const int billFoot = y0 + l.QR_L_O + kBillHeight;

    // What stands where the layout puts it: the titles, the code and the amount sections. The
    // text blocks flow around none of them; a block that reaches one does not fit.
    struct Fixed {
        wxRect area;
        bool receipt;
        wxString what;
    };
    std::vector<Fixed> fixed;
    fixed.reserve(4);
    const int titleH = m.LineHeight(kTitle);
    if (l.VER_P) {
        fixed.push_back({wxRect(wxPoint(x0 + l.VER_PR_O, y0 + l.VER_PR_V),
                                wxSize(m.Width(kTitle, L"Ricevuta"), titleH)),
                         true, L"Ricevuta"});
    }
    if (l.PVR_P && payable) {
        const int w = std::max<int>(m.Width(kTitle, L"Sezione pagamento"), int(l.DIST_NUM));
        fixed.push_back({wxRect(x0 + l.PVR_O, y0 + l.PVR_V, w, int(l.DIST_DEC + l.DIST_NUM)), false,
                         L"Sezione pagamento"});
    }

    // Amount sections: the currency always, the amount or, without one, a blank field. A layout
    // that prints no amount still shows the sections where it placed them.
    const bool amountPlaced = l.IMP || l.IMP_R_O || l.IMP_R_V || l.IMP_G_O || l.IMP_G_V;
    const wxString amount = QrBillAmountText(bill);
    // The payment part's amount section ends where its information column begins.
    const int xp = x0 + l.PVR_O + l.DIST_NUM + (l.PVR_O - l.QR_L_V);
    struct AmountSection {
        int x, y, right;
        FontRole head, text;
        wxSize field;
        bool receipt;
    };
    const AmountSection amountSections[] = {
        {x0 + int(l.IMP_R_O), y0 + int(l.IMP_R_V), xr, kReceiptHead, kReceiptText, wxSize(300, 100),
         true},
        {x0 + int(l.IMP_G_O), y0 + int(l.IMP_G_V), xp, kPayHead, kPayText, wxSize(400, 150), false},
    };
    if (amountPlaced && payable) {
        const wxString currency = data.currency == 0 ? L"CHF" : L"EUR";
        for (const AmountSection& a : amountSections) {
            const int h = m.LineHeight(a.head);
            text(a.head, L"Valuta", a.x, a.y);
            text(a.head, L"Importo", a.x + 4 * h, a.y);
            text(a.text, currency, a.x, a.y + h);
            int bottom = a.y + h + m.LineHeight(a.text);
            if (!amount.empty()) {
                text(a.text, amount, a.x + 4 * h, a.y + h);
                if (a.x + 4 * h + m.Width(a.text, amount) > a.right)
                    refuse(
                        wxString::Format(L"L'importo %s non entra nella sezione importo della %s.",
                                         amount, PartName(a.receipt)));
            } else {
                const int fx = std::min(a.x + 4 * h, a.right - a.field.x);
                plan.fields.push_back(wxRect(fx, a.y + h + kFieldGap, a.field.x, a.field.y));
                bottom = a.y + h + kFieldGap + a.field.y;
            }
            if (a.receipt) {
                // The acceptance point under the receipt's amount, at its right edge.
                const int acceptAt =
                    amount.empty() ? std::max(a.y + 5 * h, bottom + 20) : a.y + 5 * h;
                const wxString accept = L"Punto di accettazione";
                text(a.head, accept, xr - m.Width(a.head, accept), acceptAt);
                bottom = acceptAt + h;
            }
            fixed.push_back({wxRect(a.x, a.y, std::max(1, a.right - a.x), bottom - a.y), a.receipt,
                             L"Importo"});
        }
    }

    // The text blocks: payee, reference and payer, each where the layout puts its heading or,
    // when a longer block above it in the same column reaches that far, below that block.
    std::vector<Block> blocks;
    blocks.reserve(6);
    auto block = [&](bool receipt, long x, long y, const wxString& heading, bool payer) {
        Block b;
        b.receipt = receipt;
        b.x = x0 + int(x);
        b.y = y0 + int(y);
        b.right = receipt ? xr : xg;
        b.heading = heading;
        b.head = receipt ? kReceiptHead : kPayHead;
        b.text = receipt ? kReceiptText : kPayText;
        b.headPitch = m.LineHeight(b.head);
        b.linePitch = m.LineHeight(b.text);
        if (payer && !bill.debtor) b.field = receipt ? wxSize(520, 200) : wxSize(650, 250);
        return b;
    };
    auto addLines = [&m](Block& b, const wxString& text) {
        for (const wxString& line : WrapLines(m, b.text, text, b.right - b.x))
            b.lines.push_back(line);
    };
    if (l.VER_P) {
        // Payee: the account line (empty when the layout prints no account), then the creditor.
        const int rh = m.LineHeight(kReceiptHead);
        for (bool receipt : {true, false}) {
            Block b =
                receipt ? block(true, l.VER_PR_O, l.VER_PR_V + 3 * rh, L"Conto / Pagabile a", false)
                        : block(false, l.VER_PG_O, l.VER_PG_V, L"Conto / Pagabile a", false);
            b.lines.push_back(l.CC ? QrBillAccountText(bill) : wxString());
            for (const wxString* line :
                 {&bill.creditorName, &bill.creditorStreet, &bill.creditorPlace})
                addLines(b, *line);
            blocks.push_back(std::move(b));
        }
    }
    // Reference or information; the receipt shows a reference only, never the additional
    // information.
    const wxString reference = QrBillReferenceText(bill);
    if (!reference.empty()) {
        const wxString heading = QrBillReferenceHeading(bill);
        Block pay = block(false, l.PVR_RO, l.PVR_RV, heading, false);
        addLines(pay, reference);
        blocks.push_back(std::move(pay));
        if (l.MOT && bill.referenceType != L"NON") {
            Block rec = block(true, l.MOT_O, l.MOT_V, heading, false);
            addLines(rec, reference);
            blocks.push_back(std::move(rec));
        }
    }
    // Payer: the debtor as encoded, or a blank field for the payer to fill in.
    if (l.VER_D) {
        for (bool receipt : {false, true}) {
            const wxString heading = bill.debtor ? L"Pagabile da" : L"Pagabile da (nome/indirizzo)";
            Block b = receipt ? block(true, l.VER_DR_O, l.VER_DR_V, heading, true)
                              : block(false, l.VER_DG_O, l.VER_DG_V, heading, true);
            if (bill.debtor)
                for (const wxString* line :
                     {&bill.debtorName, &bill.debtorStreet, &bill.debtorPlace})
                    addLines(b, *line);
            blocks.push_back(std::move(b));
        }
    }

    // Flow, top down: a block starts below every block placed above it that shares its column.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& a, const Block& b) { return a.y < b.y; });
    for (size_t i = 0; i < blocks.size(); ++i) {
        Block& b = blocks[i];
        for (size_t j = 0; j < i; ++j) {
            const Block& above = blocks[j];
            const bool shared = above.x < b.right && b.x < above.right;
            if (shared) b.y = std::max(b.y, above.y + above.Height() + kBlockGap);
        }
    }
    for (Block& b : blocks) {
        // The block as it is drawn: a text that passes the right edge of the receipt or of the
        // payment section does not fit, and whatever it covers counts for the other tests.
        const size_t first = plan.texts.size();
        text(b.head, b.heading, b.x, b.y);
        if (b.field.x > 0) {
            plan.fields.push_back(wxRect(b.x, b.y + b.headPitch + kFieldGap, b.field.x, b.field.y));
            b.widest = b.field.x;
        } else {
            int at = b.y + b.headPitch;
            for (const wxString& line : b.lines) {
                text(b.text, line, b.x, at);
                at += b.linePitch;
            }
        }
        for (size_t i = first; i < plan.texts.size(); ++i) {
            const BillPlan::Text& t = plan.texts[i];
            b.widest = std::max(b.widest, t.area.GetRight() + 1 - b.x);
            if (t.area.GetRight() + 1 > b.right)
                refuse(wxString::Format(
                    L"Nella %s il blocco \u00ab%s\u00bb non entra nello spazio della cedola: "
                    L"\u00ab%s\u00bb supererebbe il bordo destro della %s.",
                    PartName(b.receipt), b.heading, t.text, PartName(b.receipt)));
        }
        // Nothing may overprint: a block ends above whatever the layout placed under it, and
        // inside its part of the bill.
        const wxRect area = b.Area();
        const int foot = billFoot - (b.receipt ? kReceiptFoot : kPaymentFoot);
        for (const Fixed& f : fixed)
            if (f.area.Intersects(area))
                refuse(wxString::Format(
                    L"Nella %s il blocco \u00ab%s\u00bb non entra nello spazio della cedola e "
                    L"coprirebbe \u00ab%s\u00bb: nome, via o localit\u00e0 troppo lunghi.",
                    PartName(b.receipt), b.heading, f.what));
        if (area.GetBottom() >= foot)
            refuse(wxString::Format(
                L"Nella %s il blocco \u00ab%s\u00bb non entra nello spazio della cedola e "
                L"uscirebbe dalla QR-fattura: nome, via o localit\u00e0 troppo lunghi.",
                PartName(b.receipt), b.heading));
    }

    // Receipt title and payment part title.
    if (l.VER_P) text(kTitle, L"Ricevuta", x0 + l.VER_PR_O, y0 + l.VER_PR_V);
    if (l.PVR_P && payable) text(kTitle, L"Sezione pagamento", x0 + l.PVR_O, y0 + l.PVR_V);
    return plan;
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
                   double pointScale, QrBillDrawn* drawn, bool drawCode) {
    const QrBill bill = MakeQrSlipBill(l, data);
    const BillFonts fonts(l, pointScale);
    DcMeasure measure(dc, fonts);
    const BillPlan plan = PlanBill(measure, r, l, data, bill);

    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.SetPen(*wxBLACK_PEN);

    // Separation lines and scissors.
    dc.DrawLine(r.x, r.y + l.QR_L_O, r.x + r.width, r.y + l.QR_L_O);
    dc.DrawLine(r.x + l.QR_L_V, r.y + l.QR_L_O, r.x + l.QR_L_V, r.y + r.height);
    DrawScissors(dc, r, l);

    for (const wxRect& f : plan.fields) BlankField(dc, f);
    for (const BillPlan::Text& t : plan.texts) {
        dc.SetFont(fonts.font[t.font]);
        dc.DrawText(t.text, t.area.GetPosition());
        if (drawn) drawn->texts.push_back({t.text, t.area});
    }
    const bool payable = data.currency == 0 || data.currency == 1;
    if (l.PVR_P && payable && bill.valid && drawCode)
        DrawQrCode(dc, r.x + l.PVR_O, r.y + l.PVR_V + l.DIST_DEC, int(l.DIST_NUM), bill.payload);
    if (drawn) drawn->misfit = plan.misfit;
    return bill;
}

namespace {

std::function<void(const wxFont&, const wxString&)> g_measureWatcher;

// Texts looked up by the characters they hold (the library's own hash is slow on long lists).
struct TextHash {
    size_t operator()(const wxString& s) const {
        return std::hash<std::wstring_view>()(std::wstring_view(s.wx_str(), s.length()));
    }
};

// A context as a 300 dpi printout: a unit of 0.1 mm.
struct PrintContext300 {
    PrintContext300() : bitmap(16, 16, 24), dc(bitmap) {
        dc.SetUserScale(300.0 / 254, 300.0 / 254);
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
};

}  // namespace

struct QrBillFitCheck::Measure : TextMeasure {
    // Measured as a 300 dpi printout measures, the fonts at their printed size. Each font has a
    // context of its own, so that measuring never waits for a change of font.
    explicit Measure(const QrSlipLayout& l)
        : fonts(l, QrPointScale(kPrintFontPpi) * DeviceFontScale(context[0].dc)) {
        for (int f = 0; f < kFontRoles; ++f) context[f].dc.SetFont(fonts.font[f]);
    }
    wxSize Extent(FontRole font, const wxString& text) override {
        auto found = known[font].find(text);
        if (found != known[font].end()) return found->second;
        if (g_measureWatcher) g_measureWatcher(fonts.font[font], text);
        const wxSize size = context[font].dc.GetTextExtent(text);
        known[font].emplace(text, size);
        return size;
    }
    int LineHeight(FontRole font) override {
        if (heights[font] < 0) heights[font] = context[font].dc.GetCharHeight();
        return heights[font];
    }

    PrintContext300 context[kFontRoles];
    BillFonts fonts;
    int heights[kFontRoles] = {-1, -1, -1, -1, -1};
    std::unordered_map<wxString, wxSize, TextHash, wxStringEqual> known[kFontRoles];
};

QrBillFitCheck::QrBillFitCheck(const QrSlipLayout& layout, const wxSize& paperSize)
    : m_layout(layout), m_paper(paperSize), m_measure(std::make_unique<Measure>(layout)) {}

QrBillFitCheck::~QrBillFitCheck() = default;

wxString QrBillFitCheck::Misfit(const QrBill& bill, const QrBillData& data) {
    return PlanBill(*m_measure, wxRect(wxPoint(0, 0), m_paper), m_layout, data, bill).misfit;
}

void QrBillFitCheck::WatchMeasures(std::function<void(const wxFont&, const wxString&)> watcher) {
    g_measureWatcher = std::move(watcher);
}

namespace {

// Tenths of a millimetre as millimetres: "46", "30.5".
wxString MmText(long tenths) {
    const wxString sign = tenths < 0 ? wxString("-") : wxString();
    const long t = tenths < 0 ? -tenths : tenths;
    return t % 10 ? wxString::Format("%s%ld.%ld", sign, t / 10, t % 10)
                  : wxString::Format("%s%ld", sign, t / 10);
}

}  // namespace

namespace {

// Why the bill of the layout does not lie on a sheet of paper (0.1 mm), which the reason names as
// sheet; slack is how far the bill may pass the sheet's edges (a paper reported in whole points).
wxString OffPaper(const QrSlipLayout& l, const wxSize& paper, long slack, const wxString& sheet) {
    if (l.QR_L_O < 0 || l.QR_L_O + kBillHeight > paper.y + slack)
        return wxString::Format(
            L"La QR-fattura della cedola non sta %s: sotto la linea di separazione orizzontale (a "
            L"%s mm dall'alto) servono 105 mm.",
            sheet, MmText(l.QR_L_O));
    if (l.QR_L_V <= 0 || l.QR_L_V + kPaymentWidth > paper.x + slack)
        return wxString::Format(
            L"La QR-fattura della cedola non sta %s: a destra della linea di separazione "
            L"verticale (a %s mm da sinistra) servono 148 mm.",
            sheet, MmText(l.QR_L_V));
    return wxString();
}

}  // namespace

wxString QrLayoutProblem(const QrSlipLayout& l, const wxSize& paper) {
    if (l.PVR_P && l.DIST_NUM <= 0)
        return L"La cedola non indica la dimensione del codice QR "
               L"(\"Dimensione immagine [QR]\" \u00e8 0).";
    if (l.PVR_P && l.DIST_NUM != kQrCodeSize)
        return wxString::Format(
            L"La cedola stamperebbe un codice QR di %s mm (\"Dimensione immagine [QR]\" %ld): "
            L"il codice QR della QR-fattura misura 46 mm (%ld).",
            MmText(l.DIST_NUM), l.DIST_NUM, kQrCodeSize);
    return OffPaper(
        l, paper, 0,
        wxString::Format(L"sul foglio di %s x %s mm", MmText(paper.x), MmText(paper.y)));
}

wxString QrPaperProblem(const QrSlipLayout& l, const wxSize& paper) {
    // A paper reported in whole points or pixels may come out a little smaller than it is.
    constexpr long kSlack = 10;
    const wxString why =
        OffPaper(l, paper, kSlack,
                 wxString::Format(L"sul foglio scelto per la stampa, di %s x %s mm",
                                  MmText(paper.x), MmText(paper.y)));
    if (why.empty()) return why;
    return why +
           L" La QR-fattura si stampa nelle sue misure, senza riduzioni: scegliere un foglio "
           L"su cui sta.";
}
