/*
 * Keeps document filters: rows of Filtri (name and default document type RIFDEF) and the document
 * types of Documenti that belong to each one through Documenti.FILTRO. Creating, changing and
 * removing a filter each run in one CSqlTransaction, so the filter row and its memberships change
 * together or not at all. The result names the step that failed. Moving types into a filter locks
 * those types and compares their filter with the one the dialog showed (filtersRead), so a type
 * another workstation moved meanwhile is reported as a clash and not taken over silently.
 */
#include "docfilters.h"

#include <string>

#include "dbtext.h"
#include "utils.h"

namespace {

std::string Num(long n) { return std::to_string(n); }

bool Run(void* handle, const std::string& sql) {
    CSqlVox q(handle);
    return q.Query(sql);
}

// The failed step of a write of the filter's own row.
DocFilterStep RowStep(DbWrite written) {
    switch (written) {
        case DbWrite::Gone:
            return DocFilterStep::Gone;
        case DbWrite::Clashed:
            return DocFilterStep::Clashed;
        default:
            return DocFilterStep::Row;
    }
}

}  // namespace

bool LoadDocFilters(std::vector<DocFilterRow>& rows, void* handle) {
    rows.clear();
    CSqlVox q(handle);
    // Rows are cleared first and come in order of name; false on a failed statement.
    if (!q.Query("select RIF,NOME from Filtri order by NOME") || !q.StoreResult()) return false;
    while (q.FetchRow()) {
        DocFilterRow r;
        r.RIF = q.GetRowLong(0);
        r.NOME = wxString::FromUTF8(q.GetRow(1));
        rows.push_back(r);
    }
    return true;
}

DbRead ReadDocFilter(long rif, wxString& nome, long& rifdef, void* handle) {
    CSqlVox q(handle);
    const DbRead read = SelectRow(q, "select NOME,RIFDEF from Filtri where RIF=" + Num(rif));
    // nome and rifdef are written only for Found; NotFound and Failed leave them unchanged.
    if (read != DbRead::Found) return read;
    nome = wxString::FromUTF8(q.GetRow(0));
    rifdef = q.GetRowLong(1);
    return DbRead::Found;
}

bool LoadDocFilterTypes(std::vector<DocFilterType>& types, void* handle) {
    types.clear();
    CSqlVox q(handle);
    // Only active types (ARCHIVIO 0) are offered, each with the filter it is in now.
    if (!q.Query("select RIF,DICITURA,FILTRO from Documenti where ARCHIVIO=0 order by DICITURA") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) {
        DocFilterType t;
        t.RIF = q.GetRowLong(0);
        t.DICITURA = wxString::FromUTF8(q.GetRow(1));
        t.FILTRO = q.GetRowLong(2);
        types.push_back(t);
    }
    return true;
}

namespace {

// "RIF=a or RIF=b ..." of the types rifdoc.
wxString TypesCondition(const wxArrayLong& rifdoc) {
    // {3,8} gives "RIF=3 or RIF=8"; an empty array gives an empty string, so every caller checks
    // for emptiness before using it.
    wxString condition;
    for (size_t i = 0; i < rifdoc.size(); ++i) {
        if (i > 0) condition += wxT(" or ");
        condition += wxString::Format(wxT("RIF=%ld"), rifdoc[i]);
    }
    return condition;
}

// Takes out of the filter rif the types rifdoc that are still in it, and every type of it that
// is not active (the membership grid never shows them).
bool TakeOutOfDocFilter(long rif, const wxArrayLong& rifdoc, void* handle) {
    // Only rows still in filter rif are touched. For rif 5 and rifdoc {3}: "... where FILTRO=5 and
    // (ARCHIVIO is distinct from 0 or RIF=3)". "is distinct from" also catches a NULL ARCHIVIO,
    // and the parenthesis is closed at the end.
    wxString sql = wxString::Format(
        wxT("update Documenti set FILTRO=0 where FILTRO=%ld and (ARCHIVIO is distinct from 0"),
        rif);
    if (!rifdoc.empty()) sql += wxT(" or ") + TypesCondition(rifdoc);
    return Run(handle, Utf8(sql + wxT(")")));
}

}  // namespace

wxString DocFilterMembershipSQL(long rif, const wxArrayLong& rifdoc) {
    // Empty rifdoc gives an empty statement, which must not be run.
    if (rifdoc.empty()) return wxString();
    return wxString::Format(wxT("update Documenti set FILTRO=%ld where "), rif) +
           TypesCondition(rifdoc);
}

long InsertDocFilter(const wxString& nome, long rifdef, void* handle) {
    CSqlVox q(handle);
    if (!q.Query("insert into Filtri (NOME,RIFDEF) values (" + Utf8Literal(nome) + "," +
                 Num(rifdef) + ") returning (RIF)"))
        return 0;
    return q.InsertID();
}

DbWrite UpdateDocFilter(long rif, const DocFilterData& read, const DocFilterData& now,
                        std::vector<std::string>* clashes, void* handle) {
    auto columns = [](const DocFilterData& d) {
        return RowColumns{
            {"NOME", "Nome", Utf8Literal(d.NOME), RowColumn::Text},
            {"RIFDEF", "Tipo di documento predefinito", Num(d.RIFDEF), RowColumn::Number}};
    };
    return UpdateChangedColumns(handle, "Filtri", " where RIF=" + Num(rif), columns(read),
                                columns(now), clashes);
}

bool SetDocFilterMembers(long rif, const wxArrayLong& rifdoc, void* handle) {
    if (rifdoc.empty()) return true;
    return Run(handle, Utf8(DocFilterMembershipSQL(rif, rifdoc)));
}

DbWrite MoveIntoDocFilter(long rif, const wxArrayLong& rifdoc, const wxArrayLong& filtersRead,
                          std::vector<std::string>* clashes, void* handle) {
    if (clashes) clashes->clear();
    if (rifdoc.empty()) return DbWrite::Done;
    CSqlVox q(handle);
    // "for update" locks the chosen types, so none can change filter between this check and the
    // update below; coalesce reads a NULL FILTRO as 0.
    if (!q.Query(Utf8(wxT("select RIF,DICITURA,coalesce(FILTRO,0) from Documenti where ") +
                      TypesCondition(rifdoc) + wxT(" order by DICITURA for update"))) ||
        !q.StoreResult())
        return DbWrite::Failed;
    // filtersRead runs parallel to rifdoc: entry i is the filter rifdoc[i] showed, and a missing
    // entry counts as 0.
    std::vector<std::string> taken;
    while (q.FetchRow()) {
        const int at = rifdoc.Index(q.GetRowLong(0));
        if (at == wxNOT_FOUND) continue;
        const long filtro = q.GetRowLong(2);
        const long shown = static_cast<size_t>(at) < filtersRead.size() ? filtersRead[at] : 0;
        // A type already in rif or still in the filter shown is fine; a type deleted meanwhile
        // returns no row and is not a clash.
        if (filtro == rif || filtro == shown) continue;
        taken.push_back("Filtro di \"" + std::string(q.GetRow(1)) + "\"");
    }
    if (!taken.empty()) {
        // On a clash *clashes lists every moved type and nothing is written.
        if (clashes) *clashes = std::move(taken);
        return DbWrite::Clashed;
    }
    return SetDocFilterMembers(rif, rifdoc, handle) ? DbWrite::Done : DbWrite::Failed;
}

bool ClearDocFilterMembers(long rif, void* handle) {
    return Run(handle, "update Documenti set FILTRO=0 where FILTRO=" + Num(rif));
}

DbWrite DeleteDocFilter(long rif, void* handle) {
    return WriteRows(handle, "delete from Filtri where RIF=" + Num(rif));
}

DocFilterStep ChangeDocFilter(long rif, const DocFilterData& read, const DocFilterData& now,
                              const wxArrayLong& membersRead, const wxArrayLong& members,
                              const wxArrayLong& filtersRead, std::vector<std::string>* clashes,
                              void* handle) {
    wxArrayLong added, addedFrom, removed;
    // filtersRead runs parallel to members, not to added, so the filter each added type showed is
    // taken by its position in members.
    for (size_t i = 0; i < members.size(); ++i) {
        if (membersRead.Index(members[i]) != wxNOT_FOUND) continue;
        added.push_back(members[i]);
        addedFrom.push_back(i < filtersRead.size() ? filtersRead[i] : 0);
    }
    // Example: membersRead {2,4} and members {4,7} give added {7} and removed {2}.
    for (long type : membersRead)
        if (members.Index(type) == wxNOT_FOUND) removed.push_back(type);
    // Each early return below skips Commit, so a failed step leaves the filter row and its
    // memberships unchanged.
    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return DocFilterStep::Row;
    const DbWrite row = UpdateDocFilter(rif, read, now, clashes, handle);
    if (row != DbWrite::Done) return RowStep(row);
    if (!TakeOutOfDocFilter(rif, removed, handle)) return DocFilterStep::Clear;
    const DbWrite set = MoveIntoDocFilter(rif, added, addedFrom, clashes, handle);
    if (set == DbWrite::Clashed) return DocFilterStep::Clashed;
    // A failed commit is reported as the Set step.
    if (set != DbWrite::Done || !transaction.Commit()) return DocFilterStep::Set;
    return DocFilterStep::None;
}

DbWrite CreateDocFilter(const wxString& nome, long rifdef, const wxArrayLong& rifdoc,
                        const wxArrayLong& filtersRead, long* rif,
                        std::vector<std::string>* clashes, void* handle) {
    *rif = 0;
    if (clashes) clashes->clear();
    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return DbWrite::Failed;
    const long inserted = InsertDocFilter(nome, rifdef, handle);
    if (inserted <= 0) return DbWrite::Failed;
    const DbWrite set = MoveIntoDocFilter(inserted, rifdoc, filtersRead, clashes, handle);
    // Clashed or Failed from the move is passed on as it is, and nothing is committed.
    if (set != DbWrite::Done) return set;
    if (!transaction.Commit()) return DbWrite::Failed;
    *rif = inserted;
    return DbWrite::Done;
}

DocFilterStep RemoveDocFilter(long rif, void* handle) {
    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) return DocFilterStep::Row;
    // The filter row is deleted first; Gone means another workstation already removed it.
    const DbWrite row = DeleteDocFilter(rif, handle);
    if (row != DbWrite::Done) return RowStep(row);
    // Types left in the deleted filter go back to FILTRO 0; a failed commit is reported as the
    // Clear step.
    if (!ClearDocFilterMembers(rif, handle) || !transaction.Commit()) return DocFilterStep::Clear;
    return DocFilterStep::None;
}
