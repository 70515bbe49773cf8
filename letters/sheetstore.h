// Letterhead sheets in the database: the record of one sheet and its row of Fogli (read, insert,
// update; DeleteSheet of docdelete.h deletes one), and the search behind the open-sheet dialog.
//
// Plain logic over a connection handle: nothing here shows a window; every function says how it
// fails and the caller decides what to show. Texts go into SQL as E'...' literals through
// SQLString, dates as ISO literals.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

#include "dbconfig.h"
#include "dbstamp.h"
#include "utils.h"

// One letterhead sheet.
struct FogPanelData {
    FogPanelData() { Empty(); }
    // An empty sheet dated today (midnight), of no database until it is filled from one.
    void Empty();

    long NKOB;           // sheet number; 0 = not saved yet
    long NCLIENTE;       // customer of the addressee; 0 = none
    wxString INFO;       // description
    wxString NOTE;       // notes printed after the body
    wxString DEF;        // addressee: salutation line
    wxString CLIENTE;    // addressee: name
    wxString DEDICA;     // addressee: second name line
    wxString VIA;        // addressee: street
    wxString LOCALITA;   // addressee: postcode and place
    wxString CONTENUTO;  // the letter body
    wxDateTime DATA;     // date of the sheet
    // The database the sheet was read from or begun in; never stored.
    DbStamp DBSTAMP;
};

// Widths of the text columns of Fogli; longer texts are cut to them when a sheet is written.
enum SheetWidth {
    kSheetInfo = 40,
    kSheetNote = 60,
    kSheetDef = 30,
    kSheetCliente = 50,
    kSheetDedica = 50,
    kSheetVia = 30,
    kSheetLocalita = 40,
};

// Reads the sheet nkob into *data (NKOB set to nkob), which then belongs to the database of
// handle. False when the statement fails or there is no such row; *data is then unchanged. A
// date that cannot be parsed leaves DATA as it was.
bool SheetRead(long nkob, FogPanelData* data, void* handle = m_pSQL);

// The text of a change to a sheet that is no longer in the database.
extern const wchar_t kSheetGone[];

// Writes the sheet: an insert when NKOB is 0 (NKOB then takes the new key), else an update of
// that row, locked for the rest of the save's transaction (a transaction of its own unless the
// caller has one open). The update writes only what the record changed against stored (the same
// sheet as this program read or last saved it; null, or another sheet, writes everything), by
// groups: the addressee (NCLIENTE, DEF, CLIENTE, DEDICA, VIA, LOCALITA), INFO, DATA, CONTENUTO,
// NOTE; what another workstation stored meanwhile in the other groups stays, and *data then holds
// the whole stored row. Where another workstation changed a group the record changed too (to
// other values), nothing is written and *conflict (when given) is set.
// Texts longer than their column are cut (in *data too). False when NCLIENTE is 0 (no addressee:
// nothing is written), when a statement fails, when the row is gone (the sheet was deleted
// meanwhile) or on a conflict; *data (but for the cuts) and NKOB are then unchanged and *error
// (when given) tells why: the server's text, that the sheet is gone, or what was changed on both
// sides (left empty for a missing addressee). A written sheet belongs to the database of handle;
// the caller never hands one of another database here (DbStamp).
bool SheetWrite(FogPanelData* data, void* handle = m_pSQL, wxString* error = nullptr,
                const FogPanelData* stored = nullptr, bool* conflict = nullptr);

// The criteria of the open-sheet dialog; each applies only when its flag is set.
struct SheetSearch {
    bool byDate = false;
    wxDateTime from;  // first day included
    wxDateTime to;    // last day included
    bool byCustomer = false;
    long ncliente = 0;
    bool byText = false;     // ignored while text is empty
    bool inContent = false;  // search the body (CONTENUTO) instead of the description (INFO)
    wxString text;           // compared ignoring case; % and _ keep their pattern meaning
};

// One sheet found by SheetList.
struct SheetListRow {
    long nkob = 0;
    wxString data;  // "DD.MM.YYYY"
    wxString cliente;
    wxString info;
};

// The statement that lists the sheets meeting the criteria, ordered by date and number.
wxString SheetListStatement(const SheetSearch& search);

// The sheets meeting the criteria, oldest first (by date, then number). False when the
// statement fails (rows then stays empty).
bool SheetList(const SheetSearch& search, std::vector<SheetListRow>* rows, void* handle = m_pSQL);
