/*
 * Answers the main window's questions about enabling, records and titles from a FrameState alone,
 * without touching any window. COMMAND_RULES maps command ids to rules, and IsRuleEnabled
 * evaluates a rule against the page and record fields. RULE_IDS lists the same ids so the frame
 * can iterate them. RECORD_COMMANDS maps a page and command pair to the record the command acts
 * for. PageTitle and VersionMessage build the list-page titles and the version text.
 */
#include "framerules.h"

#include <iterator>

#include "kobids.h"

namespace {

// The command table's enable rules, in command-table order.
struct CommandRule {
    int id;
    EnableRule rule;
};

// Several commands share one rule. A command that is absent here has no rule, and IsCommandEnabled
// treats it as enabled.
const CommandRule COMMAND_RULES[] = {
    {ID_NUOVO, EnableRule::Nuovo},
    {ID_STAMPA_UNIONE, EnableRule::StampaUnione},
    {ID_APRI, EnableRule::Nuovo},
    {ID_APRI_RIF, EnableRule::Nuovo},
    {ID_SALVA, EnableRule::Salva},
    {ID_CANCELLA, EnableRule::Cancella},
    {ID_CERCA_CLIENTE, EnableRule::Nuovo},
    {ID_NUOVO_CLIENTE, EnableRule::Nuovo},
    {ID_MODIFICA_CLIENTE, EnableRule::ClienteModCan},
    {ID_CANCELLA_CLIENTE, EnableRule::ClienteModCan},
    {ID_FILTRO, EnableRule::AttivaFiltro},
    {ID_PROPRIETA, EnableRule::Proprieta},
    {ID_DETTAGLI, EnableRule::Dettagli},
    {ID_ALLEGATI, EnableRule::Allegati},
    {ID_PAGAMENTO, EnableRule::Pagamento},
    {ID_ARCHIVIA, EnableRule::Archivia},
    {ID_PVR_NEWDOC, EnableRule::StampaUnione},
    {ID_PVR_READ_CAMT, EnableRule::Archivia},
};

// Must list the same ids as COMMAND_RULES, in the same order, because EnableRuleIds hands the
// frame this array as the ruled commands.
const int RULE_IDS[] = {
    ID_NUOVO,    ID_STAMPA_UNIONE, ID_APRI,          ID_APRI_RIF,         ID_SALVA,
    ID_CANCELLA, ID_CERCA_CLIENTE, ID_NUOVO_CLIENTE, ID_MODIFICA_CLIENTE, ID_CANCELLA_CLIENTE,
    ID_FILTRO,   ID_PROPRIETA,     ID_DETTAGLI,      ID_ALLEGATI,         ID_PAGAMENTO,
    ID_ARCHIVIA, ID_PVR_NEWDOC,    ID_PVR_READ_CAMT,
};
// Only the counts are compared at compile time. An id that differs or is out of order between the
// two tables still compiles.
static_assert(std::size(RULE_IDS) == std::size(COMMAND_RULES), "one id per rule");

// The commands that act for an open record, by the page they run on (see RecordOfCommand).
struct RecordCommand {
    int page;
    int id;
    CommandRecord record;
};

// Looked up by the exact page and id pair, first match wins. Any pair not listed acts for no
// record.
const RecordCommand RECORD_COMMANDS[] = {
    {PAGE_EDITOR, ID_CANCELLA, CommandRecord::Editor},
    {PAGE_EDITOR, ID_CERCA_CLIENTE, CommandRecord::Editor},
    {PAGE_EDITOR, ID_NUOVO_CLIENTE, CommandRecord::Editor},
    {PAGE_EDITOR, ID_MODIFICA_CLIENTE, CommandRecord::Editor},
    {PAGE_EDITOR, ID_CANCELLA_CLIENTE, CommandRecord::Editor},
    {PAGE_EDITOR, ID_PROPRIETA, CommandRecord::Editor},
    {PAGE_EDITOR, ID_DETTAGLI, CommandRecord::Editor},
    {PAGE_EDITOR, ID_ALLEGATI, CommandRecord::Editor},
    {PAGE_EDITOR, ID_PAGAMENTO, CommandRecord::Editor},
    {PAGE_EDITOR, ID_ANTEPRIMA, CommandRecord::Editor},
    {PAGE_EDITOR, ID_STAMPA, CommandRecord::Editor},
    {PAGE_EDITOR, ID_CODEBAR, CommandRecord::Editor},
    {PAGE_FOGLIO, ID_CANCELLA, CommandRecord::Sheet},
    {PAGE_FOGLIO, ID_CERCA_CLIENTE, CommandRecord::Sheet},
    {PAGE_FOGLIO, ID_NUOVO_CLIENTE, CommandRecord::Sheet},
    {PAGE_FOGLIO, ID_MODIFICA_CLIENTE, CommandRecord::Sheet},
    {PAGE_FOGLIO, ID_CANCELLA_CLIENTE, CommandRecord::Sheet},
    {PAGE_FOGLIO, ID_ANTEPRIMA, CommandRecord::Sheet},
    {PAGE_FOGLIO, ID_STAMPA, CommandRecord::Sheet},
    // The article chosen in the warehouse goes into the editor's document.
    {PAGE_MAGAZZINO, ID_DETTAGLI, CommandRecord::Editor},
    // The slip of the editor's document (the slip page's list is the connected database's).
    {PAGE_CEDOLE, ID_ANTEPRIMA, CommandRecord::Editor},
    {PAGE_CEDOLE, ID_STAMPA, CommandRecord::Editor},
};

// A document of the documents page is chosen that is not the one open in the editor. Title
// lines (parameter -1) of the grouped view hold no document.
bool ListedDocumentChosen(const FrameState& s) {
    // Example: a title line with parameter -1 fails, and so does a line whose parameter equals the
    // editor's NKOB. A parameter of 12 while the editor's NKOB is 0 passes.
    return s.docLineSelected && s.docLineParam > 0 && s.docLineParam != s.editorNKOB;
}

// Prints a PostgreSQL version number: three parts before version 10, two from 10 on.
wxString VersionNumber(long v) {
    // Example: 80417 gives 8, 804 % 100 = 4 and 17, so "8.4.17". From 100000 on, 120003 gives 12
    // and 3, so "12.3".
    if (v < 100000) return wxString::Format("%ld.%ld.%ld", v / 10000, (v / 100) % 100, v % 100);
    return wxString::Format("%ld.%ld", v / 10000, v % 10000);
}

}  // namespace

// Each case of the switch returns. The final return false is reached only for a value outside the
// enumerators.
bool IsRuleEnabled(EnableRule rule, const FrameState& s) {
    switch (rule) {
        case EnableRule::Nuovo:
            return s.page == PAGE_EDITOR || s.page == PAGE_FOGLIO;
        case EnableRule::StampaUnione:
            return s.page == PAGE_EDITOR;
        case EnableRule::Salva:
            switch (s.page) {
                case PAGE_EDITOR:
                    return s.editorModified;
                case PAGE_FOGLIO:
                    return s.sheetModified;
                case PAGE_DOCUMENTI:
                case PAGE_CONTI:
                case PAGE_MAGAZZINO:
                case PAGE_STATISTICHE:
                case PAGE_RIEPILOGO:
                    return true;  // the command exports the page's list
                default:
                    return false;
            }
        case EnableRule::Cancella:
            // Deleting needs a saved record, so a record with NKOB 0 keeps the command disabled.
            if (s.page == PAGE_EDITOR) return s.editorNKOB != 0;
            if (s.page == PAGE_FOGLIO) return s.sheetNKOB != 0;
            return false;
        case EnableRule::ClienteModCan:
            if (s.page == PAGE_EDITOR) return s.editorNCLIENTE != 0;
            if (s.page == PAGE_FOGLIO) return s.sheetNCLIENTE != 0;
            return false;
        case EnableRule::Proprieta:
            if (s.page == PAGE_EDITOR) return true;
            if (s.page == PAGE_DOCUMENTI) return ListedDocumentChosen(s);
            return false;
        case EnableRule::AttivaFiltro:
            return s.filterItems > 0;
        case EnableRule::Dettagli:
            if (s.page == PAGE_EDITOR) return true;
            // On the warehouse page the editor's document must already have a type, and an article
            // line must be selected.
            if (s.page == PAGE_MAGAZZINO) return s.editorRIF != 0 && s.magLineSelected;
            return false;
        case EnableRule::Allegati:
            if (s.page == PAGE_EDITOR) return s.editorNKOB != 0;
            if (s.page == PAGE_DOCUMENTI) return ListedDocumentChosen(s);
            return false;
        case EnableRule::Pagamento:
            if (s.page == PAGE_EDITOR)
                return s.editorRIF != 0 && s.editorNKOB != 0 && !s.editorModified;
            if (s.page == PAGE_DOCUMENTI) return ListedDocumentChosen(s);
            return false;
        case EnableRule::Archivia:
            // Enabled only while the editor's document has not been saved yet (NKOB 0).
            return s.page == PAGE_EDITOR && s.editorNKOB == 0;
    }
    return false;
}

// Scans linearly and stops at the first match. Passing a null rule just asks whether the command
// has a rule.
bool FindEnableRule(int id, EnableRule* rule) {
    for (const CommandRule& r : COMMAND_RULES) {
        if (r.id == id) {
            if (rule) *rule = r.rule;
            return true;
        }
    }
    return false;
}

bool IsCommandEnabled(int id, const FrameState& state) {
    EnableRule rule;
    // The short-circuit means rule is read only after FindEnableRule has set it.
    return !FindEnableRule(id, &rule) || IsRuleEnabled(rule, state);
}

CommandRecord RecordOfCommand(int id, const FrameState& state) {
    // On the slip page in list mode, every command acts for no record, whatever the table below
    // says.
    if (state.page == PAGE_CEDOLE && state.slipListMode) return CommandRecord::None;
    for (const RecordCommand& c : RECORD_COMMANDS) {
        if (c.page == state.page && c.id == id) return c.record;
    }
    return CommandRecord::None;
}

const int* EnableRuleIds(size_t* count) {
    *count = std::size(RULE_IDS);
    return RULE_IDS;
}

wxString PageTitle(int page) {
    const wchar_t* name = nullptr;
    switch (page) {
        case PAGE_DOCUMENTI:
            name = L" - Gestione documenti";
            break;
        case PAGE_CONTI:
            name = L" - Gestione conti";
            break;
        case PAGE_MAGAZZINO:
            name = L" - Gestione magazzino";
            break;
        case PAGE_STATISTICHE:
            name = L" - Statistiche prodotti";
            break;
        case PAGE_RICHIAMI:
            name = L" - Richiami documenti";
            break;
        case PAGE_RIEPILOGO:
            name = L" - Riepilogo pagamenti";
            break;
        case PAGE_CEDOLE:
            name = L" - Cedole di versamento";
            break;
        default:
            // The editor, the sheet and unknown ids all return an empty string, without the name
            // prefix.
            return wxString();
    }
    return wxString(L"Brenvik") + name;
}

wxString VersionMessage(int client, bool serverRead, long server, long schemaVersion) {
    wxString text;
    if (serverRead) {
        // The client line appears only when the server version was read and client is positive.
        // Without a server version the text starts directly with the two line breaks before the
        // schema line.
        if (client > 0) text << L"Versione client SQL (" << VersionNumber(client) << L")\n";
        text << L"Versione server SQL (" << VersionNumber(server) << L")";
    }
    // The schema version line is always present.
    text << wxString::Format(L"\n\nVersione struttura dati (%ld)", schemaVersion);
    return text;
}
