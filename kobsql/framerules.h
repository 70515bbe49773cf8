// The main window's rules that need no window: when each command is enabled, the window title
// of each page and the text of the version message.
//
// The frame gathers what the rules read (current page, the editor's and the sheet's record,
// the selected lines of two page grids, the filter selector) into a FrameState and asks here.
#pragma once

#include <wx/string.h>

// What the enable rules read from the pages and the toolbar.
struct FrameState {
    int page = 0;  // window id of the current page (1..9), 0 when none

    bool editorModified = false;  // KobPanel::m_bModified
    long editorNKOB = 0;          // editor record: document number, 0 = not saved
    long editorNCLIENTE = 0;      // editor record: customer, 0 = none
    long editorRIF = 0;           // editor record: document type, 0 = none

    bool sheetModified = false;  // FogPanel::m_bModified
    long sheetNKOB = 0;          // sheet record: sheet number, 0 = not saved
    long sheetNCLIENTE = 0;      // sheet record: customer, 0 = none

    bool docLineSelected = false;  // a line of the documents page's grid 6012 is selected
    long docLineParam = 0;         // that line's parameter (the document's NKOB)
    bool magLineSelected = false;  // a line of the warehouse page's article grid 5999 is selected
    int filterItems = 0;           // items in the toolbar's filter selector 6210
    bool slipListMode = false;     // the slip page prints its list, not the editor's document
};

// The enable rules of the command table; each serves the commands named beside it.
enum class EnableRule {
    Nuovo,          // 6199, 6201, 6202, 6205, 6206: page 1 or page 5
    StampaUnione,   // 6200, 6243: page 1
    Salva,          // 6203
    Cancella,       // 6204
    ClienteModCan,  // 6207, 6208
    Proprieta,      // 6211
    AttivaFiltro,   // 6209
    Dettagli,       // 6212
    Allegati,       // 6213
    Pagamento,      // 6214
    Archivia,       // 6235, 6245
};

bool IsRuleEnabled(EnableRule rule, const FrameState& state);

// The rule that enables command id; false when the command has none (always enabled, or, for
// the three font-style tools, decided by the editor's grid cell).
bool FindEnableRule(int id, EnableRule* rule);
// Whether command id is enabled in state: its rule's answer, true for a command without a rule.
bool IsCommandEnabled(int id, const FrameState& state);
// Every command id that has an enable rule, in command-table order.
const int* EnableRuleIds(size_t* count);

// The open record a command acts for: the editor's document or the letterhead sheet.
enum class CommandRecord { None, Editor, Sheet };

// The record command id acts for in state: it reads the record, or reads or writes rows for it
// (its customer, its articles, its payments, attachments and reminders, the payee of its slip),
// or prints it. None for the commands that replace the record (new, open, merge, coding line)
// or save it (the save refuses a record of another database itself), and for those that act on
// lists and settings. While the record belongs to another database than the one connected now,
// the main window refuses every command that acts for it.
CommandRecord RecordOfCommand(int id, const FrameState& state);

// The window title shown for a list page: "Brenvik - Gestione documenti" and so on. Empty for
// the editor (1) and the sheet (5), whose title is the open document's name, and for an
// unknown id.
wxString PageTitle(int page);

// The message of "Visualizza versione": client line (when client > 0), server line (when the
// server version could be read: serverRead), then the schema version.
// Versions are PostgreSQL numbers: 90624 reads 9.6.24, 140005 reads 14.5.
wxString VersionMessage(int client, bool serverRead, long server, long schemaVersion);
