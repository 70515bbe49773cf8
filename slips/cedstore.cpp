#include "cedstore.h"

#include <string>

#include "dbtext.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

std::string Num(long v) { return std::to_string(v); }

// Every layout column but RIF, in the table's order, with the section of the layout dialog that
// shows it.
RowColumns Columns(const wxString& name, const CedPanelData& l) {
    return {
        {"CEDOLA", "Descrizione", Utf8Literal(name)},
        {"FORMATO", "Formato", Num(l.FORMATO)},
        {"TIPO", "Tipo", Num(l.TIPO)},
        {"IMP", "Importo", Bool(l.IMP)},
        {"IMP_R_O", "Importo", Num(l.IMP_R_O)},
        {"IMP_R_V", "Importo", Num(l.IMP_R_V)},
        {"IMP_G_O", "Importo", Num(l.IMP_G_O)},
        {"IMP_G_V", "Importo", Num(l.IMP_G_V)},
        {"DIST_NUM", "Importo", Num(l.DIST_NUM)},
        {"DIST_DEC", "Importo", Num(l.DIST_DEC)},
        {"VER_P", "Versamento per", Bool(l.VER_P)},
        {"VER_PR_O", "Versamento per", Num(l.VER_PR_O)},
        {"VER_PR_V", "Versamento per", Num(l.VER_PR_V)},
        {"VER_PG_O", "Versamento per", Num(l.VER_PG_O)},
        {"VER_PG_V", "Versamento per", Num(l.VER_PG_V)},
        {"VER_P_L", "Versamento per", Num(l.VER_P_L)},
        {"VER_D", "Versamento da", Bool(l.VER_D)},
        {"VER_DR_O", "Versamento da", Num(l.VER_DR_O)},
        {"VER_DR_V", "Versamento da", Num(l.VER_DR_V)},
        {"VER_DG_O", "Versamento da", Num(l.VER_DG_O)},
        {"VER_DG_V", "Versamento da", Num(l.VER_DG_V)},
        {"VER_D_L", "Versamento da", Num(l.VER_D_L)},
        {"MOT", "Motivo del versamento", Bool(l.MOT)},
        {"MOT_O", "Motivo del versamento", Num(l.MOT_O)},
        {"MOT_V", "Motivo del versamento", Num(l.MOT_V)},
        {"MOT_PRN", "Motivo del versamento", Num(l.MOT_PRN)},
        {"CC", "Conto", Bool(l.CC)},
        {"CC_R_O", "Conto", Num(l.CC_R_O)},
        {"CC_R_V", "Conto", Num(l.CC_R_V)},
        {"CC_G_O", "Conto", Num(l.CC_G_O)},
        {"CC_G_V", "Conto", Num(l.CC_G_V)},
        {"PVR_P", "Linea di codifica PVR, PVR+ o codice QR", Bool(l.PVR_P)},
        {"PVR_O", "Linea di codifica PVR, PVR+ o codice QR", Num(l.PVR_O)},
        {"PVR_V", "Linea di codifica PVR, PVR+ o codice QR", Num(l.PVR_V)},
        {"PVR_RO", "Linea di codifica PVR, PVR+ o codice QR", Num(l.PVR_RO)},
        {"PVR_RV", "Linea di codifica PVR, PVR+ o codice QR", Num(l.PVR_RV)},
        {"INF_TES", "Informazioni (A4)", Bool(l.INF_TES)},
        {"INF_NUM", "Informazioni (A4)", Bool(l.INF_NUM)},
        {"INF_PVR", "Informazioni (A4)", Bool(l.INF_PVR)},
        {"INF_IMP", "Informazioni (A4)", Bool(l.INF_IMP)},
        {"INF_DAT", "Informazioni (A4)", Bool(l.INF_DAT)},
        {"INF_TPG", "Informazioni (A4)", Bool(l.INF_TPG)},
        {"INF_TXT", "Informazioni (A4)", Bool(l.INF_TXT)},
        {"IST", "Informazioni supplementari istituto finanziario [PVR]", Bool(l.IST)},
        {"FT_TT", "Caratteri", Utf8Literal(l.FT_TT)},
        {"FT_RE", "Caratteri", Utf8Literal(l.FT_RE)},
        {"FT_RC", "Caratteri", Utf8Literal(l.FT_RC)},
        {"FT_GE", "Caratteri", Utf8Literal(l.FT_GE)},
        {"FT_GC", "Caratteri", Utf8Literal(l.FT_GC)},
        {"FT_PV", "Caratteri", Utf8Literal(l.FT_PV)},
        {"IST_R_O", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_R_O)},
        {"IST_R_V", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_R_V)},
        {"IST_G_O", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_G_O)},
        {"IST_G_V", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_G_V)},
        {"IST_D_L", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_D_L)},
        {"QR_L_O", "Linee di separazione", Num(l.QR_L_O)},
        {"QR_L_V", "Linee di separazione", Num(l.QR_L_V)},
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
        names += c.column;
        values += c.literal;
    }
    CSqlVox q(handle);
    if (!q.Query("insert into Cedole (" + names + ") values (" + values + ") returning (RIF)"))
        return 0;
    return q.InsertID();
}

DbWrite UpdateCedola(void* handle, long rif, const wxString& readName,
                     const CedPanelData& readLayout, const wxString& name,
                     const CedPanelData& layout, std::vector<std::string>* clashes) {
    return UpdateChangedColumns(handle, "Cedole", " where RIF=" + Num(rif),
                                Columns(readName, readLayout), Columns(name, layout), clashes);
}

DbWrite DeleteCedola(void* handle, long rif) {
    return WriteRows(handle, "delete from Cedole where RIF=" + Num(rif));
}
