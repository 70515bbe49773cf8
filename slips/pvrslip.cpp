/*
 * Turns one document and one slip layout into the texts of the orange PVR slip and of the A4
 * information block, as positioned SlipText records that the printout draws. PvrSlipTexts walks
 * the layout's flags in drawing order and, for a PVR document in francs or euro, adds the grouped
 * reference and the coding line from PVRReferenceText and PVRCodingLine. Both go through
 * PVRReferenceSignificant, so blanks and leading zeros of the stored reference never reach the
 * slip, and every text passes OneLineText before it is kept.
 */
#include "pvrslip.h"

#include <cmath>

#include "checkdigits.h"
#include "linebreak.h"
#include "money.h"

namespace {

// An empty text counts as all digits, so an empty or all-zero reference passes the check in
// PVRCodingLine and is padded to sixteen zeros.
bool AllDigits(const wxString& text) {
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Only the blank character is dropped; a tab or other separator stays and then fails AllDigits.
wxString WithoutBlanks(const wxString& text) {
    wxString out;
    for (wxUniChar c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

// Pads on the left and never cuts: "1250" with width 10 gives "0000001250", and a text already as
// wide or wider comes back unchanged.
wxString ZeroPadded(const wxString& digits, size_t width) {
    if (digits.length() >= width) return digits;
    return wxString('0', width - digits.length()) + digits;
}

// The amount of a coding line: 10 digits of whole cents; empty when the text is not a number in
// the "C" format or the amount is not 0.01 to 99999999.99.
wxString CodingAmount(const wxString& text) {
    double value = 0;
    // ToCDouble reads the "C" format whatever the user's locale, so "12.50" is read and "12,50" is
    // refused; infinities and NaN are refused too.
    if (!text.Strip(wxString::both).ToCDouble(&value) || !std::isfinite(value)) return wxString();
    const long long cents = money::Cents(value);
    // 9999999999 cents is the largest amount that fits the ten digits of the field.
    if (cents <= 0 || cents > 9999999999LL) return wxString();
    return ZeroPadded(wxString::Format("%lld", cents), 10);
}

// The 9-digit postal account of a coding line; empty for anything else.
wxString CodingAccount(const wxString& account) {
    const wxString compact = WithoutBlanks(account);
    // A dash marks the display form, which GetPostNumber turns back into digits; a text without a
    // dash must already be nine digits, so a short "011628" gives nothing.
    if (compact.Contains("-")) return GetPostNumber(compact);
    return compact.length() == 9 && AllDigits(compact) ? compact : wxString();
}

}  // namespace

wxString PVRReferenceSignificant(const wxString& reference) {
    wxString digits = WithoutBlanks(reference);
    // Example: " 000 12345" loses its blank and three zeros and gives "12345"; an all-zero
    // reference gives an empty text.
    size_t first = 0;
    while (first < digits.length() && digits[first] == '0') ++first;
    return digits.Mid(first);
}

wxString PVRReferenceText(const wxString& reference) {
    return FormatPVRNumber(PVRReferenceSignificant(reference));
}

wxString PVRCodingLine(int currency, bool withAmount, const wxString& amount,
                       const wxString& reference, const wxString& account) {
    if (currency != 0 && currency != 1) return wxString();
    wxString amountDigits;
    // A blank amount with withAmount set is not refused: the slip just gets the code without
    // amount.
    const bool coded = withAmount && !amount.Strip(wxString::both).empty();
    if (coded) {
        amountDigits = CodingAmount(amount);
        // An amount that is given but bad refuses the whole line instead of falling back to a slip
        // without amount.
        if (amountDigits.empty()) return wxString();
    }
    wxString type;
    if (currency == 0)
        type = coded ? "01" : "04";
    else
        type = coded ? "21" : "31";

    const wxString ref = PVRReferenceSignificant(reference);
    if (!AllDigits(ref) || ref.length() > 27) return wxString();
    // The field is 16 or 27 digits: 9 significant digits are padded to 16, and 20 are padded to
    // 27.
    const wxString refField = ZeroPadded(ref, ref.length() <= 16 ? 16 : 27);

    const wxString acct = CodingAccount(account);
    if (acct.empty()) return wxString();

    const wxString head = type + amountDigits;
    // The check digit covers type code and amount only; for "04" and "31" the head is the
    // two-digit code alone.
    return head + wxString::Format("%d>", PVRNumCheck(head)) + refField + "+ " + acct + ">";
}

std::vector<SlipText> PvrSlipTexts(const CedPanelData& l, const SlipDocument& doc) {
    std::vector<SlipText> out;
    // Each text has its one line on the slip: a value stored with line ends is joined on it.
    auto add = [&out](SlipTextFont font, const wxString& text, long x, long y, bool right = false) {
        out.push_back(SlipText{font, OneLineText(text), x, y, right});
    };

    // Amount boxes: from the right-most character leftwards.
    const long sides[2][2] = {{l.IMP_R_O, l.IMP_R_V}, {l.IMP_G_O, l.IMP_G_V}};
    for (const auto& side : sides) {
        long x = side[0];
        // i-- > 0 counts down to index 0 without wrapping the unsigned index. For "12.50" the "0"
        // goes at the box's x, "5" one DIST_NUM to the left, the point moves x by DIST_DEC only,
        // then "2" and "1" follow DIST_NUM apart.
        for (size_t i = doc.amount.length(); i-- > 0;) {
            const wxUniChar c = doc.amount[i];
            if (c == '.') {
                x -= l.DIST_DEC;
                continue;
            }
            add(SlipTextFont::Amount, wxString(c), x, side[1]);
            x -= l.DIST_NUM;
        }
    }

    if (l.VER_D) {
        const wxString payer[3] = {doc.customer, doc.street, doc.place};
        // The payer's three lines go to both sides, VER_D_L apart.
        for (int k = 0; k < 3; ++k)
            add(SlipTextFont::Name, payer[k], l.VER_DG_O, l.VER_DG_V + k * l.VER_D_L);
        for (int k = 0; k < 3; ++k)
            add(SlipTextFont::Name, payer[k], l.VER_DR_O, l.VER_DR_V + k * l.VER_D_L);
    }

    if (l.VER_P) {
        // Without IST the bank lines are missing and the payee name is drawn bold.
        const SlipTextFont nameFont = l.IST ? SlipTextFont::Name : SlipTextFont::NameBold;
        add(nameFont, l.TITOLARE, l.VER_PR_O, l.VER_PR_V);
        add(nameFont, l.TITOLARE, l.VER_PG_O, l.VER_PG_V);
        add(SlipTextFont::Name, l.VIA, l.VER_PR_O, l.VER_PR_V + l.VER_P_L);
        add(SlipTextFont::Name, l.LOCALITA, l.VER_PR_O, l.VER_PR_V + 2 * l.VER_P_L);
        add(SlipTextFont::Name, l.VIA, l.VER_PG_O, l.VER_PG_V + l.VER_P_L);
        add(SlipTextFont::Name, l.LOCALITA, l.VER_PG_O, l.VER_PG_V + 2 * l.VER_P_L);
    }

    if (l.IST) {
        add(SlipTextFont::Name, l.BANCA, l.IST_R_O, l.IST_R_V);
        add(SlipTextFont::Name, l.BANCALOC, l.IST_R_O, l.IST_R_V + l.IST_D_L);
        add(SlipTextFont::Name, l.BANCA, l.IST_G_O, l.IST_G_V);
        add(SlipTextFont::Name, l.BANCALOC, l.IST_G_O, l.IST_G_V + l.IST_D_L);
    }

    if (l.CC) {
        const wxString account = SetPostNumber(doc.account);
        add(SlipTextFont::Account, account, l.CC_R_O, l.CC_R_V);
        add(SlipTextFont::Account, account, l.CC_G_O, l.CC_G_V);
    }

    // Other currencies get neither the reference as purpose nor the reference block and coding
    // line.
    const bool francsOrEuro = doc.currency == 0 || doc.currency == 1;
    if (l.MOT) {
        switch (l.MOT_PRN) {
            case CED_MOT_NUMBER:
                add(SlipTextFont::Name, doc.number, l.MOT_O, l.MOT_V);
                break;
            case CED_MOT_NUMBER_DATE:
                add(SlipTextFont::Name, doc.number + "/" + doc.date, l.MOT_O, l.MOT_V);
                break;
            case CED_MOT_REFERENCE:
                if (l.PVR_P && francsOrEuro)
                    add(SlipTextFont::Motive, PVRReferenceSignificant(doc.reference), l.MOT_O,
                        l.MOT_V);
                break;
            default:
                break;
        }
    }

    if (doc.payMode == 0 && l.PVR_P && francsOrEuro) {
        // The reference block is added even when PVRCodingLine refuses the line below, so the slip
        // can show a reference without a coding line.
        add(SlipTextFont::Coding, PVRReferenceText(doc.reference), l.PVR_RO, l.PVR_RV, true);
        // l.IMP decides only whether the amount is coded; the amount boxes above are drawn either
        // way.
        const wxString line =
            PVRCodingLine(doc.currency, l.IMP, doc.amount, doc.reference, doc.account);
        if (!line.empty()) add(SlipTextFont::Coding, line, l.PVR_O, l.PVR_V, true);
    }
    return out;
}

std::vector<SlipText> SlipInfoTexts(const CedPanelData& l, const SlipDocument& doc, long x, long y,
                                    const TextWidthFunc& textWidth) {
    std::vector<SlipText> out;
    // Lines start 1000 units down below a printed letterhead and 100 without, and each add moves
    // 50 further down.
    long line = l.INF_TES ? y + 1000 : y + 100;
    auto add = [&](const wxString& text) {
        out.push_back(SlipText{SlipTextFont::Info, OneLineText(text), x, line});
        line += 50;
    };
    if (l.INF_NUM) add(L"Numero documento     : " + doc.number);
    if (l.INF_PVR) add(L"Numero di riferimento: " + doc.reference);
    if (l.INF_IMP) {
        wxString suffix;
        // Currency 2 gets a dollar sign; any other value gets no suffix.
        if (doc.currency == 0)
            suffix = L" Fr";
        else if (doc.currency == 1)
            suffix = L" \u20AC";
        else if (doc.currency == 2)
            suffix = L" $";
        add(L"Importo              : " + doc.amount + suffix);
    }
    if (l.INF_DAT) add(L"Data di emissione    : " + doc.date);
    if (l.INF_TPG) add(L"Termine di pagamento : " + doc.dueDate);
    if (l.INF_TXT) {
        // The extra 50 leaves one empty line between the fields and the wrapped information text.
        line += 50;
        for (const wxString& text : WrapTextLines(textWidth, doc.info, 1850)) add(text);
    }
    return out;
}
