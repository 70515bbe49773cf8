/*
 * Resets, tests, presets, moves and loads the payment-slip layout record and reads its payee.
 * Empty is the base every other step builds on: the constructor calls it, and LoadCedola and
 * LoadSlipPayee then overwrite the layout columns and the payee strings separately. The two reads
 * assume that RIF and typeRif are already known and report failures to the caller instead of
 * showing them. SetStandardQrLayout and MoveQrBillToPaper change only fields, in the
 * tenths-of-a-millimetre units the record uses, and touch no database.
 */
#include "cedpaneldata.h"

#include <initializer_list>
#include <string>

void CedPanelData::Empty() {
    RIF = 0;
    IMP = false;
    DIST_DEC = DIST_NUM = IMP_G_O = IMP_G_V = IMP_R_O = IMP_R_V = 0;
    LOCALITA.clear();
    MOT = false;
    MOT_O = MOT_V = 0;
    FORMATO = TIPO = 0;
    PVR_P = false;
    PVR_O = PVR_V = PVR_RO = PVR_RV = 0;
    MOT_PRN = 0;
    TITOLARE.clear();
    VER_D = false;
    VER_D_L = VER_DG_O = VER_DG_V = VER_DR_O = VER_DR_V = 0;
    VER_P = false;
    VER_P_L = VER_PR_V = VER_PR_O = VER_PG_V = VER_PG_O = 0;
    VIA.clear();
    CC = false;
    CC_G_O = CC_G_V = CC_R_O = CC_R_V = 0;
    INF_TES = INF_NUM = INF_PVR = INF_IMP = INF_DAT = INF_TPG = INF_TXT = IST = false;
    BANCA.clear();
    BANCALOC.clear();
    IST_R_O = IST_R_V = IST_G_O = IST_G_V = IST_D_L = 0;
    FT_TT.clear();
    FT_RE.clear();
    FT_RC.clear();
    FT_GE.clear();
    FT_GC.clear();
    FT_PV.clear();
    QR_L_O = QR_L_V = 0;
}

// Only positions and distances are checked. Flags, FORMATO, TIPO, MOT_PRN and the font strings do
// not count, so a layout with every group switched on but nothing placed is still blank.
bool CedLayoutIsBlank(const CedPanelData& d) {
    const long values[] = {d.DIST_DEC, d.DIST_NUM, d.IMP_G_O,  d.IMP_G_V,  d.IMP_R_O,  d.IMP_R_V,
                           d.MOT_O,    d.MOT_V,    d.PVR_O,    d.PVR_V,    d.PVR_RO,   d.PVR_RV,
                           d.VER_D_L,  d.VER_DG_O, d.VER_DG_V, d.VER_DR_O, d.VER_DR_V, d.VER_P_L,
                           d.VER_PR_V, d.VER_PR_O, d.VER_PG_V, d.VER_PG_O, d.CC_G_O,   d.CC_G_V,
                           d.CC_R_O,   d.CC_R_V,   d.IST_R_O,  d.IST_R_V,  d.IST_G_O,  d.IST_G_V,
                           d.IST_D_L,  d.QR_L_O,   d.QR_L_V};
    for (long v : values)
        if (v != 0) return false;
    return true;
}

void SetStandardQrLayout(CedPanelData* d) {
    d->FORMATO = CED_FORMAT_A4;
    d->TIPO = CED_KIND_QR;
    // The bill's top edge 105 mm above the foot of the page; the receipt 62 mm wide.
    constexpr long top = 2970 - 1050;
    d->QR_L_O = top;
    d->QR_L_V = 620;
    // Receipt: title, payee, reference and payer 5 mm from its left edge; amount at 68 mm.
    d->VER_P = true;
    d->VER_PR_O = 50;
    d->VER_PR_V = top + 50;
    d->MOT = true;
    d->MOT_O = 50;
    d->MOT_V = top + 300;
    d->VER_D = true;
    d->VER_DR_O = 50;
    d->VER_DR_V = top + 390;
    d->IMP = true;
    d->IMP_R_O = 50;
    d->IMP_R_V = top + 680;
    // Payment part: title and code 5 mm from its left edge, amount under the code, the
    // information column from 118 mm.
    d->PVR_P = true;
    d->PVR_O = 670;
    d->PVR_V = top + 50;
    // The code is 460 (46 mm) square. It sits DIST_DEC = 120 below PVR_V = top + 50, so it starts
    // 50 + 120 = 170, or 17 mm, below the bill's top.
    d->DIST_NUM = 460;
    d->DIST_DEC = 120;
    d->IMP_G_O = 670;
    d->IMP_G_V = top + 680;
    d->CC = true;
    d->VER_PG_O = 1180;
    d->VER_PG_V = top + 50;
    d->PVR_RO = 1180;
    d->PVR_RV = top + 280;
    d->VER_DG_O = 1180;
    d->VER_DG_V = top + 390;
    d->MOT_PRN = CED_MOT_REFERENCE;
    d->FT_TT = "Liberation Sans Bold 11";
    d->FT_RE = "Liberation Sans Bold 6";
    d->FT_RC = "Liberation Sans 8";
    d->FT_GE = "Liberation Sans Bold 8";
    d->FT_GC = "Liberation Sans 10";
}

long CedPaperWidth(int formato) { return formato == CED_FORMAT_DL ? 2200 : 2100; }

long CedPaperHeight(int formato) { return formato == CED_FORMAT_DL ? 1100 : 2970; }

bool MoveQrBillToPaper(CedPanelData* d, int from, int to) {
    // Example for DL to A4: shift = 2970 - 1100 = 1870. The bill must have QR_L_O = 1100 - 1050 =
    // 50 to stand at the DL foot, and it moves to 1920. Going back from A4 gives -1870.
    const long shift = CedPaperHeight(to) - CedPaperHeight(from);
    if (shift == 0 || d->QR_L_O + kQrBillHeight != CedPaperHeight(from)) return false;
    // Only y values are shifted. QR_L_V is the x of the vertical line and stays where it is.
    for (long* y : {&d->QR_L_O, &d->VER_PR_V, &d->VER_PG_V, &d->VER_DR_V, &d->VER_DG_V, &d->PVR_V,
                    &d->PVR_RV, &d->MOT_V, &d->IMP_R_V, &d->IMP_G_V})
        *y += shift;
    return true;
}

CedLoad LoadCedola(void* handle, CedPanelData& data) {
    if (data.RIF == 0) return CedLoad::NoLayout;
    const std::string sql =
        "select FORMATO,IMP_R_O,IMP_R_V,IMP_G_O,IMP_G_V,DIST_NUM,DIST_DEC,"
        "VER_P,VER_PG_O,VER_PG_V,VER_PR_O,VER_PR_V,VER_P_L,VER_D,VER_DR_O,VER_DR_V,"
        "VER_DG_O,VER_DG_V,VER_D_L,MOT,MOT_O,MOT_V,MOT_PRN,CC,CC_R_O,CC_R_V,CC_G_O,CC_G_V,"
        "INF_TES,INF_NUM,INF_PVR,INF_IMP,INF_DAT,INF_TPG,INF_TXT,PVR_P,PVR_O,PVR_V,PVR_RO,PVR_RV,"
        "IST,IST_R_O,IST_R_V,IST_G_O,IST_G_V,IST_D_L,FT_TT,FT_RE,FT_RC,FT_GE,FT_GC,FT_PV,IMP,"
        "QR_L_O,QR_L_V,TIPO from Cedole where RIF=" +
        std::to_string(data.RIF);
    CSqlVox q(handle);
    if (!q.Query(sql)) return CedLoad::Failed;
    // A failed StoreResult is reported as Missing, the same as an empty result.
    if (!q.StoreResult() || !q.FetchRow()) return CedLoad::Missing;

    // Read into a copy so that the record changes only as a whole.
    CedPanelData d = data;
    int c = 0;
    // Each call reads the next column, so the assignments below must follow the select list
    // exactly. Adding or reordering a column in one place without the other shifts every later
    // field.
    auto L = [&]() { return q.GetRowLong(c++); };
    auto B = [&]() { return q.GetRowBool(c++); };
    auto S = [&]() { return wxString::FromUTF8(q.GetRow(c++)); };
    d.FORMATO = static_cast<int>(L());
    d.IMP_R_O = L();
    d.IMP_R_V = L();
    d.IMP_G_O = L();
    d.IMP_G_V = L();
    d.DIST_NUM = L();
    d.DIST_DEC = L();
    d.VER_P = B();
    d.VER_PG_O = L();
    d.VER_PG_V = L();
    d.VER_PR_O = L();
    d.VER_PR_V = L();
    d.VER_P_L = L();
    d.VER_D = B();
    d.VER_DR_O = L();
    d.VER_DR_V = L();
    d.VER_DG_O = L();
    d.VER_DG_V = L();
    d.VER_D_L = L();
    d.MOT = B();
    d.MOT_O = L();
    d.MOT_V = L();
    d.MOT_PRN = static_cast<int>(L());
    d.CC = B();
    d.CC_R_O = L();
    d.CC_R_V = L();
    d.CC_G_O = L();
    d.CC_G_V = L();
    d.INF_TES = B();
    d.INF_NUM = B();
    d.INF_PVR = B();
    d.INF_IMP = B();
    d.INF_DAT = B();
    d.INF_TPG = B();
    d.INF_TXT = B();
    d.PVR_P = B();
    d.PVR_O = L();
    d.PVR_V = L();
    d.PVR_RO = L();
    d.PVR_RV = L();
    d.IST = B();
    d.IST_R_O = L();
    d.IST_R_V = L();
    d.IST_G_O = L();
    d.IST_G_V = L();
    d.IST_D_L = L();
    d.FT_TT = S();
    d.FT_RE = S();
    d.FT_RC = S();
    d.FT_GE = S();
    d.FT_GC = S();
    d.FT_PV = S();
    d.IMP = B();
    d.QR_L_O = L();
    d.QR_L_V = L();
    d.TIPO = static_cast<int>(L());
    data = d;
    return CedLoad::Loaded;
}

bool LoadSlipPayee(void* handle, long typeRif, CedPanelData& data, bool* failed,
                   std::string* error) {
    data.TITOLARE.clear();
    data.VIA.clear();
    data.LOCALITA.clear();
    data.BANCA.clear();
    data.BANCALOC.clear();
    if (failed) *failed = false;
    if (error) error->clear();
    CSqlVox q(handle);
    // A null handle counts as a failed statement. failed and error are set only on that path; a
    // missing row or an account of 0 returns false with them left clear.
    const auto read = [&](const std::string& sql) {
        if (handle && q.Query(sql) && q.StoreResult()) return true;
        if (failed) *failed = true;
        if (error) *error = q.GetError();
        return false;
    };
    if (!read("select RIFCNT from Documenti where RIF=" + std::to_string(typeRif)) || !q.FetchRow())
        return false;
    const long account = q.GetRowLong(0);
    // A type whose RIFCNT is 0 has no account. The payee strings stay empty, as they were cleared
    // above.
    if (account == 0) return false;
    if (!read("select TITOLARE,VIA,LOCALITA,BANCA,BANCALOC from Conti where RIF=" +
              std::to_string(account)) ||
        !q.FetchRow())
        return false;
    data.TITOLARE = wxString::FromUTF8(q.GetRow(0));
    data.VIA = wxString::FromUTF8(q.GetRow(1));
    data.LOCALITA = wxString::FromUTF8(q.GetRow(2));
    data.BANCA = wxString::FromUTF8(q.GetRow(3));
    data.BANCALOC = wxString::FromUTF8(q.GetRow(4));
    return true;
}
