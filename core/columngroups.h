// Saving a record that other workstations may change at the same time: its row is locked, and
// only the groups of columns the record changed against the row as this program read or last
// saved it are written. Where another workstation changed the same group to other values,
// nothing is written.
//
// No window code here.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "dbtext.h"
#include "sqlvox.h"

// Columns of a stored record that belong together. An update writes a group whole or leaves it
// as stored, so that a row never mixes two versions of, say, an address.
template <class Record>
struct ColumnGroup {
    const wchar_t* caption;  // how the user knows it
    // Whether the group's columns of a and b differ. derived: count also columns that follow
    // from the others (a page may recompute them while showing the record).
    bool (*differs)(const Record& a, const Record& b, bool derived);
    // Appends the group's assignments "COL=value,..." from the record.
    void (*assign)(const Record& d, wxString* sql);
};

// Appends "COL=E'...'" for each text, comma-separated from what sql already holds.
void AssignTexts(std::initializer_list<std::pair<const wchar_t*, const wxString*>> texts,
                 wxString* sql);

enum class GroupUpdate {
    Failed,    // a statement failed: the query object tells why
    Gone,      // the row is no longer there
    Conflict,  // another workstation changed a group this record changed too: nothing written
    Written,   // the changed groups are written (or there was nothing to write)
};

// Updates the row where NKOB is row->NKOB in table, which stays locked until the end of the
// transaction open on q's connection. columns are the stored columns that read takes from the
// current result row into a record (the other fields of the record stay).
//
// A group is written where *row differs from *stored (the row as this program read or last saved
// it); without stored, every group is written. Where the locked row differs from *stored in that
// group as well, and from *row, another workstation changed it meanwhile: nothing at all is
// written, the result is Conflict and *clashes lists the captions of those groups, comma-separated.
// What the record did not change keeps the row's values. On Written *row holds the whole stored
// row; otherwise it is unchanged.
template <class Record, std::size_t N>
GroupUpdate UpdateChangedGroups(CSqlVox& q, const wxString& table, const char* columns,
                                const ColumnGroup<Record> (&groups)[N],
                                void (*read)(const CSqlVox& q, Record* record),
                                const Record* stored, Record* row, wxString* clashes) {
    clashes->clear();
    const wxString where = wxString::Format(wxS(" where NKOB=%ld"), row->NKOB);
    if (!q.Query(Utf8(wxS("select ") + wxString(columns) + wxS(" from ") + table + where +
                      wxS(" for update"))) ||
        !q.StoreResult()) {
        return GroupUpdate::Failed;
    }
    if (!q.FetchRow()) return GroupUpdate::Gone;
    Record current = *row;
    read(q, &current);

    wxString set;
    for (const ColumnGroup<Record>& group : groups) {
        if (stored && !group.differs(*stored, *row, false)) continue;
        if (stored && group.differs(*stored, current, true) && group.differs(current, *row, true)) {
            if (!clashes->empty()) *clashes << wxS(", ");
            *clashes << group.caption;
            continue;
        }
        wxString assignments;
        group.assign(*row, &assignments);
        if (!set.empty()) set << wxS(",");
        set << assignments;
    }
    if (!clashes->empty()) return GroupUpdate::Conflict;
    if (set.empty()) {
        *row = current;
        return GroupUpdate::Written;
    }
    if (!q.Query(Utf8(wxS("update ") + table + wxS(" set ") + set + where + wxS(" returning ") +
                      wxString(columns))) ||
        !q.StoreResult() || !q.FetchRow()) {
        return GroupUpdate::Failed;
    }
    read(q, row);
    return GroupUpdate::Written;
}
