/*
 * Maps slip layouts between CedPanelData and rows of Cedole. Columns is the single list that pairs
 * each layout field with its column, its dialog section and its SQL literal. InsertCedola joins
 * that list into one insert, and UpdateCedola passes two copies of it, as read and as edited, to
 * UpdateChangedColumns. Reads go through LoadCedola for the layout columns plus a second query for
 * the name. ListCedole and DeleteCedola use plain statements.
 */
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
        {"CEDOLA", "Descrizione", Utf8Literal(name), RowColumn::Text},
        {"FORMATO", "Formato", Num(l.FORMATO), RowColumn::Number},
        {"TIPO", "Tipo", Num(l.TIPO), RowColumn::Number},
        {"IMP", "Importo", Bool(l.IMP), RowColumn::Bool},
        {"IMP_R_O", "Importo", Num(l.IMP_R_O), RowColumn::Number},
        {"IMP_R_V", "Importo", Num(l.IMP_R_V), RowColumn::Number},
        {"IMP_G_O", "Importo", Num(l.IMP_G_O), RowColumn::Number},
        {"IMP_G_V", "Importo", Num(l.IMP_G_V), RowColumn::Number},
        {"DIST_NUM", "Importo", Num(l.DIST_NUM), RowColumn::Number},
        {"DIST_DEC", "Importo", Num(l.DIST_DEC), RowColumn::Number},
        {"VER_P", "Versamento per", Bool(l.VER_P), RowColumn::Bool},
        {"VER_PR_O", "Versamento per", Num(l.VER_PR_O), RowColumn::Number},
        {"VER_PR_V", "Versamento per", Num(l.VER_PR_V), RowColumn::Number},
        {"VER_PG_O", "Versamento per", Num(l.VER_PG_O), RowColumn::Number},
        {"VER_PG_V", "Versamento per", Num(l.VER_PG_V), RowColumn::Number},
        {"VER_P_L", "Versamento per", Num(l.VER_P_L), RowColumn::Number},
        {"VER_D", "Versamento da", Bool(l.VER_D), RowColumn::Bool},
        {"VER_DR_O", "Versamento da", Num(l.VER_DR_O), RowColumn::Number},
        {"VER_DR_V", "Versamento da", Num(l.VER_DR_V), RowColumn::Number},
        {"VER_DG_O", "Versamento da", Num(l.VER_DG_O), RowColumn::Number},
        {"VER_DG_V", "Versamento da", Num(l.VER_DG_V), RowColumn::Number},
        {"VER_D_L", "Versamento da", Num(l.VER_D_L), RowColumn::Number},
        {"MOT", "Motivo del versamento", Bool(l.MOT), RowColumn::Bool},
        {"MOT_O", "Motivo del versamento", Num(l.MOT_O), RowColumn::Number},
        {"MOT_V", "Motivo del versamento", Num(l.MOT_V), RowColumn::Number},
        {"MOT_PRN", "Motivo del versamento", Num(l.MOT_PRN), RowColumn::Number},
        {"CC", "Conto", Bool(l.CC), RowColumn::Bool},
        {"CC_R_O", "Conto", Num(l.CC_R_O), RowColumn::Number},
        {"CC_R_V", "Conto", Num(l.CC_R_V), RowColumn::Number},
        {"CC_G_O", "Conto", Num(l.CC_G_O), RowColumn::Number},
        {"CC_G_V", "Conto", Num(l.CC_G_V), RowColumn::Number},
        {"PVR_P", "Linea di codifica PVR, PVR+ o codice QR", Bool(l.PVR_P), RowColumn::Bool},
        {"PVR_O", "Linea di codifica PVR, PVR+ o codice QR", Num(l.PVR_O), RowColumn::Number},
        {"PVR_V", "Linea di codifica PVR, PVR+ o codice QR", Num(l.PVR_V), RowColumn::Number},
        {"PVR_RO", "Linea di codifica PVR, PVR+ o codice QR", Num(l.PVR_RO), RowColumn::Number},
        {"PVR_RV", "Linea di codifica PVR, PVR+ o codice QR", Num(l.PVR_RV), RowColumn::Number},
        {"INF_TES", "Informazioni (A4)", Bool(l.INF_TES), RowColumn::Bool},
        {"INF_NUM", "Informazioni (A4)", Bool(l.INF_NUM), RowColumn::Bool},
        {"INF_PVR", "Informazioni (A4)", Bool(l.INF_PVR), RowColumn::Bool},
        {"INF_IMP", "Informazioni (A4)", Bool(l.INF_IMP), RowColumn::Bool},
        {"INF_DAT", "Informazioni (A4)", Bool(l.INF_DAT), RowColumn::Bool},
        {"INF_TPG", "Informazioni (A4)", Bool(l.INF_TPG), RowColumn::Bool},
        {"INF_TXT", "Informazioni (A4)", Bool(l.INF_TXT), RowColumn::Bool},
        {"IST", "Informazioni supplementari istituto finanziario [PVR]", Bool(l.IST),
         RowColumn::Bool},
        {"FT_TT", "Caratteri", Utf8Literal(l.FT_TT), RowColumn::Text},
        {"FT_RE", "Caratteri", Utf8Literal(l.FT_RE), RowColumn::Text},
        {"FT_RC", "Caratteri", Utf8Literal(l.FT_RC), RowColumn::Text},
        {"FT_GE", "Caratteri", Utf8Literal(l.FT_GE), RowColumn::Text},
        {"FT_GC", "Caratteri", Utf8Literal(l.FT_GC), RowColumn::Text},
        {"FT_PV", "Caratteri", Utf8Literal(l.FT_PV), RowColumn::Text},
        {"IST_R_O", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_R_O),
         RowColumn::Number},
        {"IST_R_V", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_R_V),
         RowColumn::Number},
        {"IST_G_O", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_G_O),
         RowColumn::Number},
        {"IST_G_V", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_G_V),
         RowColumn::Number},
        {"IST_D_L", "Informazioni supplementari istituto finanziario [PVR]", Num(l.IST_D_L),
         RowColumn::Number},
        {"QR_L_O", "Linee di separazione", Num(l.QR_L_O), RowColumn::Number},
        {"QR_L_V", "Linee di separazione", Num(l.QR_L_V), RowColumn::Number},
    };
}

}  // namespace

bool ListCedole(void* handle, std::vector<CedolaItem>* rows) {
    // Cleared first, so on failure the list is empty rather than stale.
    rows->clear();
    CSqlVox q(handle);
    if (!q.Query("select RIF,CEDOLA from Cedole order by CEDOLA") || !q.StoreResult()) return false;
    while (q.FetchRow()) rows->push_back({q.GetRowLong(0), wxString::FromUTF8(q.GetRow(1))});
    return true;
}

DbRead ReadCedola(void* handle, long rif, wxString* name, CedPanelData* layout) {
    // Working on a copy with RIF set keeps *layout and *name unchanged until both queries succeed.
    CedPanelData d = *layout;
    d.RIF = rif;
    switch (LoadCedola(handle, d)) {
        case CedLoad::Loaded:
            break;
        case CedLoad::Failed:
            return DbRead::Failed;
        // RIF 0 is reported as NotFound, because LoadCedola runs no query for it.
        case CedLoad::NoLayout:
        case CedLoad::Missing:
            return DbRead::NotFound;
    }
    CSqlVox q(handle);
    // The name comes from a second statement. If the row was deleted between the two reads,
    // SelectRow's result, such as NotFound, is returned and nothing is assigned.
    const DbRead read = SelectRow(q, "select CEDOLA from Cedole where RIF=" + Num(rif));
    if (read != DbRead::Found) return read;
    *name = wxString::FromUTF8(q.GetRow(0));
    *layout = d;
    return DbRead::Found;
}

long InsertCedola(void* handle, const wxString& name, const CedPanelData& layout) {
    std::string names, values;
    // Builds matching comma-separated column and value lists. A comma is written before every
    // entry but the first, so both lists keep the same count and order.
    for (const auto& c : Columns(name, layout)) {
        if (!names.empty()) {
            names += ',';
            values += ',';
        }
        names += c.column;
        values += c.literal;
    }
    CSqlVox q(handle);
    // The caller treats 0 as failure, since no key is returned when the statement fails.
    if (!q.Query("insert into Cedole (" + names + ") values (" + values + ") returning (RIF)"))
        return 0;
    return q.InsertID();
}

DbWrite UpdateCedola(void* handle, long rif, const wxString& readName,
                     const CedPanelData& readLayout, const wxString& name,
                     const CedPanelData& layout, std::vector<std::string>* clashes) {
    // The where clause needs its leading space because it is appended to a statement built inside
    // UpdateChangedColumns.
    return UpdateChangedColumns(handle, "Cedole", " where RIF=" + Num(rif),
                                Columns(readName, readLayout), Columns(name, layout), clashes);
}

DbWrite DeleteCedola(void* handle, long rif) {
    return WriteRows(handle, "delete from Cedole where RIF=" + Num(rif));
}
