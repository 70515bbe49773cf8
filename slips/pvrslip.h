// The orange PVR/ESR payment slip as texts and places: the optical coding line, the reference
// block, and every text the slip printout draws for one document with one layout, plus the lines
// of the A4 information block shared by both kinds of slip. Plain logic; the printout turns the
// results into fonts and drawing calls.
#pragma once

#include <wx/string.h>

#include <vector>

#include "cedpaneldata.h"
#include "slipdoc.h"
#include "utils.h"

// --- Coding line -------------------------------------------------------------------------------

// The optical coding line of a PVR slip:
//   type code + amount + check digit + ">" + reference + "+ " + account + ">"
// - type code "01" (francs) or "21" (euro) with an amount, "04" or "31" without one; the amount
//   is left out when withAmount is false or the amount text is empty;
// - amount: the amount in whole cents, 10 digits with leading zeros;
// - check digit: PVRNumCheck of type code and amount;
// - reference: its digits without leading zeros, padded with zeros to 16 digits when at most 16
//   remain, else to 27;
// - account: the 9-digit postal account (stored compact, or in its display form "01-162-8").
// Only digits enter the line. It is empty (no coding line may be printed) when the currency is
// neither 0 nor 1, an amount to be coded is not a number, zero, negative or above 99999999.99,
// the reference holds anything but digits and blanks or has more than 27 significant digits, or
// the account is not a 9-digit postal account.
wxString PVRCodingLine(int currency, bool withAmount, const wxString& amount,
                       const wxString& reference, const wxString& account);

// The reference as the slip shows it: blanks removed, leading zeros dropped, in groups of five
// counted from the right ("210000000003139471430009017" gives "21 00000 00003 13947 14300 09017",
// "000000000000000000012345678" gives "123 45678"). Empty for an empty or all-zero reference.
wxString PVRReferenceText(const wxString& reference);

// The reference without blanks and without leading zeros.
wxString PVRReferenceSignificant(const wxString& reference);

// --- Texts of one slip ---------------------------------------------------------------------------

// The font a slip text is drawn in; each names a font column of the layout.
enum class SlipTextFont {
    Amount,    // FT_TT
    Name,      // FT_RE: payer, payee, bank, purpose by document number
    NameBold,  // FT_RE made bold: the payee name when the bank is not printed
    Account,   // FT_RC
    Motive,    // FT_GE: purpose by reference number
    Coding,    // FT_GC: reference block and coding line; where that font is not valid the font
               // set before stays
    Info,      // FT_PV: the A4 information block
};

struct SlipText {
    SlipTextFont font;
    wxString text;
    long x;  // left end, or right end when alignRight
    long y;  // top
    bool alignRight = false;
};

// Every text of the PVR slip of one document, in drawing order, at positions relative to the
// paper's top-left corner:
// - the amount boxes of both sides: the characters of the amount text from the last to the first,
//   each at the place of its box, DIST_NUM apart and DIST_DEC apart at the decimal point (which
//   prints nothing); drawn whether or not IMP is set;
// - payer (VER_D), payee (VER_P, name in bold unless IST), bank (IST), account (CC, display form),
//   purpose (MOT, by MOT_PRN);
// - for a document paid by PVR (payMode 0) in francs or euro with PVR_P set: the reference block
//   and the coding line, both right-aligned at their x; the coding line only when
//   PVRCodingLine gives one.
std::vector<SlipText> PvrSlipTexts(const CedPanelData& layout, const SlipDocument& doc);

// The lines of the A4 information block below the letterhead, at positions from the logical
// origin: from (x, y + 100), or (x, y + 1000) when the letterhead is printed (INF_TES), one line
// per set flag 50 apart (document number, reference, amount with its currency, issue date, due
// date), then with INF_TXT one empty line and the information text cut into lines of at most
// 1850 units measured by textWidth in the information font.
std::vector<SlipText> SlipInfoTexts(const CedPanelData& layout, const SlipDocument& doc, long x,
                                    long y, const TextWidthFunc& textWidth);
