// What the list dialogs of the settings share: the description search of their list, the check
// of a new or changed description, the default row in bold, the placing of a properties dialog
// below its list, and the line of a row that another workstation deleted meanwhile.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "sqlvox.h"

class wxDialog;
class wxListCtrl;
class wxWindow;

// The first item whose column-0 text equals text, letter case ignored; -1 when none. An empty
// text matches no item.
long FindListText(wxListCtrl* list, const wxString& text);

// Whether a description may be stored. Not empty, and not the text of an item (letter case
// ignored) unless that is the changed item selected, whose own text it is exactly (selected
// -1 for a new row). So a row keeps its own description, but a change of its letter case only
// is refused as a duplicate.
bool ListTextAccepted(wxListCtrl* list, const wxString& text, long selected = -1);

// Draws the item in the list's font, bold or of normal weight.
void SetListItemBold(wxListCtrl* list, long item, bool bold);

// The item whose data is the default key stored under configKey (a long, default 0); -1 when the
// key is 0 or names no item.
long FindListDefault(wxListCtrl* list, const wxString& configKey);

// Activation of a row: the old default row returns to normal weight; when the activated row was
// the default, configKey becomes 0, otherwise the row turns bold and configKey takes its data.
// The key is written at once.
void ToggleListDefault(wxListCtrl* list, long item, const wxString& configKey);

// Places props below the list dialog: props is centred on it, then the list dialog moves up to
// a third of its top and props to just below it (10 pixels under its bottom edge).
void PlaceBelowList(wxDialog* listDialog, wxDialog* props);

// The row of item was not found in the database (another workstation deleted it): tells the user
// so (KOB_ROW_GONE, an error with parent as parent) and takes the item out of the list, as a
// fresh load of the list would.
void DropGoneItem(wxListCtrl* list, long item, wxWindow* parent);

// Whether the row of item, read before its edit dialog opens, was found. When it was not,
// DropGoneItem; when the read failed, the failed-statement error.
bool ListedRowRead(DbRead read, wxListCtrl* list, long item, wxWindow* parent);

// ConfirmedWriteEnds for the edit dialog of the row of item, whose line goes (DropGoneItem) when
// the write found the row gone.
bool ListedWriteEnds(DbWrite result, const std::vector<std::string>& clashes, wxWindow* dialog,
                     wxListCtrl* list, long item, wxWindow* parent, bool* written);

// Tells how the delete of the row of item ended (KobWriteDone, parent as parent) and takes its
// line out of the list when the row is no longer there: deleted, or found gone. True when it
// was deleted.
bool ListedDeleteDone(DbWrite result, wxListCtrl* list, long item, wxWindow* parent);
