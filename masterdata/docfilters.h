// Filters of document types: named groups of types (table Filtri) and the membership of each
// type (Documenti.FILTRO; a type belongs to one filter at most).
//
// Plain functions on a connection handle (default: the process connection m_pSQL). They show
// nothing: each returns whether it worked and the dialog that called it tells the user.
#pragma once

#include <wx/dynarray.h>
#include <wx/string.h>

#include <vector>

#include "sqlvox.h"

// One filter.
struct DocFilterRow {
    long RIF = 0;
    wxString NOME;
};

// One active document type as the membership grid shows it.
struct DocFilterType {
    long RIF = 0;
    wxString DICITURA;
    long FILTRO = 0;  // the filter the type belongs to, 0 none (NULL reads as 0)
};

// Every filter by NOME, ascending. False when the statement fails.
bool LoadDocFilters(std::vector<DocFilterRow>& rows, void* handle = m_pSQL);

// Reads the name and the default type of the filter rif: Found; NotFound when the filter does
// not exist, Failed when the statement fails.
DbRead ReadDocFilter(long rif, wxString& nome, long& rifdef, void* handle = m_pSQL);

// The active document types (ARCHIVIO 0) by DICITURA, with the filter each belongs to. False
// when the statement fails.
bool LoadDocFilterTypes(std::vector<DocFilterType>& types, void* handle = m_pSQL);

// The statement that moves the types rifdoc into the filter rif (empty when rifdoc is empty).
wxString DocFilterMembershipSQL(long rif, const wxArrayLong& rifdoc);

// Inserts a filter; returns its key, 0 when the statement fails.
long InsertDocFilter(const wxString& nome, long rifdef, void* handle = m_pSQL);

// A filter's name and default type, as its dialog shows them.
struct DocFilterData {
    wxString NOME;
    long RIFDEF = 0;
};

// Writes to the filter rif the name and default type where now differs from read, the filter as
// the dialog read it (UpdateChangedColumns: Clashed with the labels in *clashes when another
// workstation changed the same field meanwhile). Gone when the filter is no longer there,
// Failed when a statement fails.
DbWrite UpdateDocFilter(long rif, const DocFilterData& read, const DocFilterData& now,
                        std::vector<std::string>* clashes, void* handle = m_pSQL);

// Moves the types rifdoc into the filter rif (true, with nothing run, when rifdoc is empty).
bool SetDocFilterMembers(long rif, const wxArrayLong& rifdoc, void* handle = m_pSQL);

// Moves the types rifdoc, which the user marked, into the filter rif over what the dialog showed
// of them: filtersRead holds, for each of rifdoc, the filter it belonged to then (0 none). A type
// that another workstation put into another filter meanwhile is not taken from there: nothing is
// written, each such type goes into *clashes as "Filtro di" and its name in quotes, and the result
// is Clashed. Done when the types were moved (or rifdoc is empty), Failed when a statement fails.
// The types stay locked until the caller's transaction ends.
DbWrite MoveIntoDocFilter(long rif, const wxArrayLong& rifdoc, const wxArrayLong& filtersRead,
                          std::vector<std::string>* clashes, void* handle = m_pSQL);

// Takes every type, archived ones included, out of the filter rif.
bool ClearDocFilterMembers(long rif, void* handle = m_pSQL);

// Deletes the row of the filter rif (its types keep their FILTRO: see ClearDocFilterMembers).
// Gone when the filter is no longer there, Failed when the statement fails.
DbWrite DeleteDocFilter(long rif, void* handle = m_pSQL);

// --- Changes in one transaction: all or nothing ----------------------------------------------

// The step of a filter change that failed; Gone: the filter itself is no longer there; Clashed:
// another workstation changed its name or default type as well (UpdateDocFilter), or put a type
// the user marked into another filter (MoveIntoDocFilter).
enum class DocFilterStep { None, Row, Clear, Set, Gone, Clashed };

// Changes the filter rif in one transaction: its name and default type where now differs from
// read (UpdateDocFilter), then the membership of the types whose mark the user changed: those of
// membersRead (the members the dialog showed) not in members are taken out of the filter, with
// every type of it that is not active (Clear step; a type another workstation moved elsewhere
// meanwhile stays there), those of members not in membersRead are put into it (Set step,
// MoveIntoDocFilter; filtersRead holds, for each of members, the filter it belonged to when the
// dialog showed it). Active types the user left alone keep what other workstations made of them
// meanwhile. At the first failure everything is rolled back and the failed step comes back; None
// when all was written, Gone (nothing written) when the filter is no longer there, Clashed
// (nothing written, the labels in *clashes) when another workstation changed the same field, or
// put a type the user marked into another filter, meanwhile.
DocFilterStep ChangeDocFilter(long rif, const DocFilterData& read, const DocFilterData& now,
                              const wxArrayLong& membersRead, const wxArrayLong& members,
                              const wxArrayLong& filtersRead, std::vector<std::string>* clashes,
                              void* handle = m_pSQL);

// Inserts a filter with its member types rifdoc in one transaction (MoveIntoDocFilter, with
// filtersRead as there): Done with its key in *rif; Clashed, with nothing stored and the labels
// in *clashes, when another workstation put one of the types into another filter meanwhile;
// Failed, with nothing stored, when a statement fails.
DbWrite CreateDocFilter(const wxString& nome, long rifdef, const wxArrayLong& rifdoc,
                        const wxArrayLong& filtersRead, long* rif,
                        std::vector<std::string>* clashes, void* handle = m_pSQL);

// Deletes the filter rif and takes every type out of it, in one transaction; at the first
// failure nothing is changed and the failed step (Row or Clear) comes back; Gone, with nothing
// changed, when the filter is no longer there.
DocFilterStep RemoveDocFilter(long rif, void* handle = m_pSQL);
