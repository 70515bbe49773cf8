// CedPanelData: one payment-slip layout (a row of Cedole) as the slip page holds it, plus the
// payee account that the slip printout fills in before printing. Plain record and the two
// database reads that fill it; no window headers.
//
// Positions and distances are tenths of a millimetre on the printout's logical page (the DL
// envelope, the configured A4 page otherwise); a QR-bill's are tenths of a millimetre of the
// paper itself, whatever the print scale of the A4 page. "_O" is an x, "_V" a y value, except
// QR_L_O (the y of the horizontal cut line) and QR_L_V (the x of the vertical one). "R" is the
// receipt side, "G" the payment side. The FT_ fields hold fonts as user-readable font descriptions;
// empty means that no font was chosen.
#pragma once

#include <wx/string.h>

#include "sqlvox.h"

// Paper format (FORMATO) and kind (TIPO) of a layout.
enum : int { CED_FORMAT_DL = 0, CED_FORMAT_A4 = 1 };
enum : int { CED_KIND_PVR = 0, CED_KIND_QR = 1 };
// What describes the payment (MOT_PRN).
enum : int { CED_MOT_NUMBER = 0, CED_MOT_NUMBER_DATE = 1, CED_MOT_REFERENCE = 2 };

class CedPanelData {
public:
    CedPanelData() { Empty(); }

    // RIF and every number 0, every flag false (so FORMATO DL and TIPO PVR), every string empty
    // (the payee and the fonts included).
    void Empty();

    long RIF;                 // key of the layout in Cedole; 0: no layout loaded
    bool IMP;                 // print the amount; PVR: the coding line carries it
    long DIST_DEC, DIST_NUM;  // PVR: step at the decimal point / between digits; QR: code size,
                              // distance of the code below the payment-part title
    long IMP_G_O, IMP_G_V, IMP_R_O, IMP_R_V;  // amount (PVR: its right-most character)

    wxString LOCALITA;  // payee postcode and place (from Conti)

    bool MOT;             // print the payment purpose
    long MOT_O, MOT_V;    // its position
    int FORMATO;          // CED_FORMAT_DL, any other value A4
    int TIPO;             // CED_KIND_PVR or CED_KIND_QR
    bool PVR_P;           // print the coding line (QR: the payment-part title and the code)
    long PVR_O, PVR_V;    // right end and top of the coding line (QR: code position)
    long PVR_RO, PVR_RV;  // right end and top of the reference block
    int MOT_PRN;          // CED_MOT_NUMBER, CED_MOT_NUMBER_DATE or CED_MOT_REFERENCE

    wxString TITOLARE;  // payee name (from Conti)

    bool VER_D;  // print the payer
    long VER_D_L, VER_DG_O, VER_DG_V, VER_DR_O, VER_DR_V;
    bool VER_P;  // print the payee
    long VER_P_L, VER_PR_V, VER_PR_O, VER_PG_V, VER_PG_O;

    wxString VIA;  // payee street (from Conti)

    bool CC;  // print the account
    long CC_G_O, CC_G_V, CC_R_O, CC_R_V;
    // A4 information block: letterhead, document number, reference, amount, issue date, due
    // date, information text.
    bool INF_TES, INF_NUM, INF_PVR, INF_IMP, INF_DAT, INF_TPG, INF_TXT;
    bool IST;  // PVR: print the payee's bank

    wxString BANCA, BANCALOC;  // payee's bank name and place (from Conti)

    long IST_R_O, IST_R_V, IST_G_O, IST_G_V, IST_D_L;
    // Fonts: titles/amount, receipt labels/payee and payer, receipt contents/account, payment
    // labels/purpose, payment contents/coding line, information block.
    wxString FT_TT, FT_RE, FT_RC, FT_GE, FT_GC, FT_PV;
    long QR_L_O, QR_L_V;  // QR: y of the horizontal and x of the vertical separation line
};

// True when every position and distance of the layout is 0: a layout that places nothing yet.
bool CedLayoutIsBlank(const CedPanelData& data);

// Makes data the standard QR-bill at the foot of an A4 page (2100 x 2970): receipt 62 mm and
// payment part 148 mm wide, 105 mm high, every group printed, the code 46 mm at 5 mm from the
// payment part's left edge and 17 mm from the bill's top, the payment described by the reference,
// and the style guide's fonts (Liberation Sans, titles 11 pt bold, receipt 6 pt bold and 8 pt,
// payment part 8 pt bold and 10 pt). RIF, the payee strings and FT_PV are left as they are.
void SetStandardQrLayout(CedPanelData* data);

// The paper of a layout in 0.1 mm: the DL envelope 2200 x 1100 for FORMATO 0, A4 2100 x 2970
// for any other value.
long CedPaperWidth(int formato);
long CedPaperHeight(int formato);

// Height of a QR-bill from its top cut line to its foot: 105 mm.
constexpr long kQrBillHeight = 1050;

// Moves a QR-bill that stands at the foot of the paper of format from (its top cut line 105 mm
// above the paper's foot) to the foot of the paper of format to: every vertical position of the
// bill moves by the difference of the two paper heights. False, with nothing changed, when both
// formats have the same paper or the bill does not stand at the foot of the old one.
bool MoveQrBillToPaper(CedPanelData* data, int from, int to);

enum class CedLoad {
    Loaded,    // the row was read into the record
    NoLayout,  // RIF is 0: nothing was run
    Missing,   // no row with that key: the record is unchanged
    Failed,    // the statement failed: the record is unchanged
};

// Loads the Cedole row whose key stands in data.RIF into the layout fields of data (56 columns:
// every column but RIF and CEDOLA). The payee strings are left as they are. SQL NULL reads as 0,
// false or empty text.
CedLoad LoadCedola(void* handle, CedPanelData& data);

// The payee of a document type: the account (Conti) that Documenti.RIFCNT of type typeRif names.
// The five payee strings of data are emptied first, so a type without account, a missing row or
// a failed query never leaves the payee of an earlier print behind. True when an account was
// found and copied. failed (may be null) tells a failed statement from a type without account:
// then it is set and *error (may be null) holds the server's text.
bool LoadSlipPayee(void* handle, long typeRif, CedPanelData& data, bool* failed = nullptr,
                   std::string* error = nullptr);
