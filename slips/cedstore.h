// Slip layouts in the database: listing, reading, inserting, changing and deleting rows of
// Cedole. Plain logic over a connection handle; every function says how it fails and the dialog
// that called it decides what to show. Names and fonts are written as E'...' literals through
// SQLString, numbers in the "C" format.
#pragma once

#include <wx/string.h>

#include <vector>

#include "cedpaneldata.h"
#include "sqlvox.h"

// One entry of the layout list.
struct CedolaItem {
    long rif = 0;
    wxString name;  // CEDOLA
};

// Every layout (RIF and CEDOLA) in ascending order of name. False when the statement fails.
bool ListCedole(void* handle, std::vector<CedolaItem>* rows);

// Reads the layout rif: its name into *name and its layout columns into *layout (LoadCedola);
// layout->RIF becomes rif. NotFound when no row has that key (any more), Failed when a statement
// fails; both leave *name and *layout as they were.
DbRead ReadCedola(void* handle, long rif, wxString* name, CedPanelData* layout);

// Inserts a layout with the name and the layout columns of layout (its RIF and payee strings
// are not used). The new key, or 0 when the statement fails (also for values that do not fit
// their columns: a name over 50 characters, a position beyond a smallint).
long InsertCedola(void* handle, const wxString& name, const CedPanelData& layout);

// Writes to the layout rif the columns where name and layout differ from readName and
// readLayout, the layout as the dialog read it (UpdateChangedColumns: Clashed, with the sections of
// the layout in *clashes and nothing written, when another workstation changed the same values
// meanwhile). Gone when no row has that key (any more), Failed when a statement fails.
DbWrite UpdateCedola(void* handle, long rif, const wxString& readName,
                     const CedPanelData& readLayout, const wxString& name,
                     const CedPanelData& layout, std::vector<std::string>* clashes);

// Deletes the layout rif. Gone when no row has that key (any more), Failed when the statement
// fails.
DbWrite DeleteCedola(void* handle, long rif);
