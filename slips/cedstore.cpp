#include "cedstore.h"

#include <string>

#include "dbtext.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

std::string Num(long v) { return std::to_string(v); }

// The column/value pairs of every layout column but RIF, in the table's order.
std::vector<std::pair<const char*, std::string>> Columns(const wxString& name,
                                                         const CedPanelData& l) {
    return {
        {"CEDOLA", Utf8Literal(name)},
        {"FORMATO", Num(l.FORMATO)},
        {"TIPO", Num(l.TIPO)},
        {"IMP", Bool(l.IMP)},
        {"IMP_R_O", Num(l.IMP_R_O)},
        {"IMP_R_V", Num(l.IMP_R_V)},
        {"IMP_G_O", Num(l.IMP_G_O)},
        {"IMP_G_V", Num(l.IMP_G_V)},
        {"DIST_NUM", Num(l.DIST_NUM)},
        {"DIST_DEC", Num(l.DIST_DEC)},
        {"VER_P", Bool(l.VER_P)},
        {"VER_PR_O", Num(l.VER_PR_O)},
        {"VER_PR_V", Num(l.VER_PR_V)},
        {"VER_PG_O", Num(l.VER_PG_O)},
        {"VER_PG_V", Num(l.VER_PG_V)},
        {"VER_P_L", Num(l.VER_P_L)},
        {"VER_D", Bool(l.VER_D)},
        {"VER_DR_O", Num(l.VER_DR_O)},
        {"VER_DR_V", Num(l.VER_DR_V)},
        {"VER_DG_O", Num(l.VER_DG_O)},
        {"VER_DG_V", Num(l.VER_DG_V)},
        {"VER_D_L", Num(l.VER_D_L)},
        {"MOT", Bool(l.MOT)},
        {"MOT_O", Num(l.MOT_O)},
        {"MOT_V", Num(l.MOT_V)},
        {"MOT_PRN", Num(l.MOT_PRN)},
        {"CC", Bool(l.CC)},
        {"CC_R_O", Num(l.CC_R_O)},
        {"CC_R_V", Num(l.CC_R_V)},
        {"CC_G_O", Num(l.CC_G_O)},
        {"CC_G_V", Num(l.CC_G_V)},
        {"PVR_P", Bool(l.PVR_P)},
        {"PVR_O", Num(l.PVR_O)},
        {"PVR_V", Num(l.PVR_V)},
        {"PVR_RO", Num(l.PVR_RO)},
        {"PVR_RV", Num(l.PVR_RV)},
        {"INF_TES", Bool(l.INF_TES)},
        {"INF_NUM", Bool(l.INF_NUM)},
        {"INF_PVR", Bool(l.INF_PVR)},
        {"INF_IMP", Bool(l.INF_IMP)},
        {"INF_DAT", Bool(l.INF_DAT)},
        {"INF_TPG", Bool(l.INF_TPG)},
        {"INF_TXT", Bool(l.INF_TXT)},
        {"IST", Bool(l.IST)},
        {"FT_TT", Utf8Literal(l.FT_TT)},
        {"FT_RE", Utf8Literal(l.FT_RE)},
        {"FT_RC", Utf8Literal(l.FT_RC)},
        {"FT_GE", Utf8Literal(l.FT_GE)},
        {"FT_GC", Utf8Literal(l.FT_GC)},
        {"FT_PV", Utf8Literal(l.FT_PV)},
        {"IST_R_O", Num(l.IST_R_O)},
        {"IST_R_V", Num(l.IST_R_V)},
        {"IST_G_O", Num(l.IST_G_O)},
        {"IST_G_V", Num(l.IST_G_V)},
        {"IST_D_L", Num(l.IST_D_L)},
        {"QR_L_O", Num(l.QR_L_O)},
        {"QR_L_V", Num(l.QR_L_V)},
    };
}

}  // namespace

bool ListCedole(void* handle, std::vector<CedolaItem>* rows) {
    rows->clear();
    CSqlVox q(handle);
    if (!q.Query("select RIF,CEDOLA from Cedole order by CEDOLA") || !q.StoreResult()) return false;
    while (q.FetchRow()) rows->push_back({q.GetRowLong(0), wxString::FromUTF8(q.GetRow(1))});
    return true;
}

CedLoad ReadCedola(void* handle, long rif, wxString* name, CedPanelData* layout) {
    CedPanelData d = *layout;
    d.RIF = rif;
    const CedLoad result = LoadCedola(handle, d);
    if (result != CedLoad::Loaded) return result;
    CSqlVox q(handle);
    if (!q.Query("select CEDOLA from Cedole where RIF=" + Num(rif))) return CedLoad::Failed;
    if (!q.StoreResult() || !q.FetchRow()) return CedLoad::Missing;
    *name = wxString::FromUTF8(q.GetRow(0));
    *layout = d;
    return CedLoad::Loaded;
}

long InsertCedola(void* handle, const wxString& name, const CedPanelData& layout) {
    std::string names, values;
    for (const auto& c : Columns(name, layout)) {
        if (!names.empty()) {
            names += ',';
            values += ',';
        }
        names += c.first;
        values += c.second;
    }
    CSqlVox q(handle);
    if (!q.Query("insert into Cedole (" + names + ") values (" + values + ") returning (RIF)"))
        return 0;
    return q.InsertID();
}

DbWrite UpdateCedola(void* handle, long rif, const wxString& name, const CedPanelData& layout) {
    std::string set;
    for (const auto& c : Columns(name, layout)) {
        if (!set.empty()) set += ',';
        set += std::string(c.first) + "=" + c.second;
    }
    return WriteRows(handle, "update Cedole set " + set + " where RIF=" + Num(rif));
}

DbWrite DeleteCedola(void* handle, long rif) {
    return WriteRows(handle, "delete from Cedole where RIF=" + Num(rif));
}
