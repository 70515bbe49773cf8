/*
 * Checks the main window's rules that need no window: which ruled commands each page and editor,
 * sheet or list state enables, which record a command acts for, each page's fixed title and the
 * version message's text. RuleCases builds a table of states with their expected enabled sets.
 * Each state is compared with the set that EnabledCommands gathers through IsCommandEnabled.
 * Commands that have no rule are checked separately, since the gathered set can never contain
 * them.
 */
#include "framerules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kobids.h"

namespace {

// Asks IsCommandEnabled only for the ids that EnableRuleIds lists, so the expected sets name only
// commands that have a rule.
std::set<int> EnabledCommands(const FrameState& state) {
    size_t count = 0;
    // EnableRuleIds returns the array and writes its length into count.
    const int* ids = EnableRuleIds(&count);
    std::set<int> enabled;
    for (size_t i = 0; i < count; ++i) {
        if (IsCommandEnabled(ids[i], state)) enabled.insert(ids[i]);
    }
    return enabled;
}

// The commands enabled on the editor and the sheet whatever their document.
const std::set<int> kEditingPage = {ID_NUOVO, ID_APRI, ID_APRI_RIF, ID_CERCA_CLIENTE,
                                    ID_NUOVO_CLIENTE};

// Takes base by value, so kEditingPage stays as it is; an id given twice is kept once, as std::set
// does.
std::set<int> With(std::set<int> base, std::initializer_list<int> more) {
    base.insert(more);
    return base;
}

// A default FrameState with only the page set: no document number, type, customer or selection.
FrameState Page(int page) {
    FrameState s;
    s.page = page;
    return s;
}

// An editor holding a saved document of type 2 with a customer.
FrameState SavedEditorDocument(bool modified) {
    // A nonzero editorNKOB makes the document a saved one, which adds ID_CANCELLA and ID_ALLEGATI
    // to the expected sets below.
    FrameState s = Page(PAGE_EDITOR);
    s.editorNKOB = 0x2A;
    s.editorRIF = 2;
    s.editorNCLIENTE = 7;
    s.editorModified = modified;
    return s;
}

struct RuleCase {
    std::string name;
    FrameState state;
    std::set<int> enabled;
};

std::vector<RuleCase> RuleCases() {
    std::vector<RuleCase> cases;
    // The bare editor state still enables the customer-independent commands plus ID_ARCHIVIA and
    // ID_PVR_READ_CAMT, which the saved-document cases lack.
    cases.push_back({"editor with a new empty document", Page(PAGE_EDITOR),
                     With(kEditingPage, {ID_STAMPA_UNIONE, ID_PVR_NEWDOC, ID_PROPRIETA, ID_DETTAGLI,
                                         ID_ARCHIVIA, ID_PVR_READ_CAMT})});
    {
        // No NKOB but modified, with a type and a customer: ID_SALVA and the customer commands
        // appear, and the saved-document commands do not.
        FrameState s = Page(PAGE_EDITOR);
        s.editorModified = true;
        s.editorRIF = 2;
        s.editorNCLIENTE = 7;
        cases.push_back({"editor with a new document being written", s,
                         With(kEditingPage, {ID_STAMPA_UNIONE, ID_PVR_NEWDOC, ID_SALVA,
                                             ID_MODIFICA_CLIENTE, ID_CANCELLA_CLIENTE, ID_PROPRIETA,
                                             ID_DETTAGLI, ID_ARCHIVIA, ID_PVR_READ_CAMT})});
    }
    cases.push_back({"editor with a saved document changed", SavedEditorDocument(true),
                     With(kEditingPage, {ID_STAMPA_UNIONE, ID_PVR_NEWDOC, ID_SALVA, ID_CANCELLA,
                                         ID_MODIFICA_CLIENTE, ID_CANCELLA_CLIENTE, ID_PROPRIETA,
                                         ID_DETTAGLI, ID_ALLEGATI})});
    // The same document unchanged loses ID_SALVA and gains ID_PAGAMENTO.
    cases.push_back({"editor with a saved document unchanged", SavedEditorDocument(false),
                     With(kEditingPage, {ID_STAMPA_UNIONE, ID_PVR_NEWDOC, ID_CANCELLA,
                                         ID_MODIFICA_CLIENTE, ID_CANCELLA_CLIENTE, ID_PROPRIETA,
                                         ID_DETTAGLI, ID_ALLEGATI, ID_PAGAMENTO})});
    {
        // Compared with the case above, clearing the type alone removes ID_PAGAMENTO.
        FrameState s = SavedEditorDocument(false);
        s.editorRIF = 0;
        cases.push_back(
            {"editor document without type takes no payment", s,
             With(kEditingPage, {ID_STAMPA_UNIONE, ID_PVR_NEWDOC, ID_CANCELLA, ID_MODIFICA_CLIENTE,
                                 ID_CANCELLA_CLIENTE, ID_PROPRIETA, ID_DETTAGLI, ID_ALLEGATI})});
    }
    {
        FrameState s = Page(PAGE_FOGLIO);
        s.sheetModified = true;
        cases.push_back(
            {"new sheet being written, no customer", s, With(kEditingPage, {ID_SALVA})});
    }
    {
        FrameState s = Page(PAGE_FOGLIO);
        s.sheetNKOB = 3;
        s.sheetNCLIENTE = 9;
        // What the editor holds does not count on the sheet page.
        s.editorModified = true;
        s.editorNKOB = 5;
        cases.push_back(
            {"saved sheet unchanged", s,
             With(kEditingPage, {ID_CANCELLA, ID_MODIFICA_CLIENTE, ID_CANCELLA_CLIENTE})});
    }
    {
        // One state is changed step by step; each push_back copies s as it stands, so later
        // changes do not reach earlier cases.
        FrameState s = Page(PAGE_DOCUMENTI);
        s.editorNKOB = 5;
        cases.push_back({"document list without a selected line", s, {ID_SALVA}});
        s.docLineSelected = true;
        s.docLineParam = 5;
        cases.push_back({"document list: the editor's document selected", s, {ID_SALVA}});
        // A parameter of -1 marks a title line, which enables no more than no selection does.
        s.docLineParam = -1;
        cases.push_back({"document list: a title line selected", s, {ID_SALVA}});
        // Only a line whose parameter (6) differs from the editor's document (5) adds properties,
        // attachments and payment.
        s.docLineParam = 6;
        cases.push_back({"document list: another document selected",
                         s,
                         {ID_SALVA, ID_PROPRIETA, ID_ALLEGATI, ID_PAGAMENTO}});
    }
    // Each of these list pages enables ID_SALVA alone.
    for (int page : {PAGE_CONTI, PAGE_STATISTICHE, PAGE_RIEPILOGO}) {
        cases.push_back({"list page " + std::to_string(page) + " exports", Page(page), {ID_SALVA}});
    }
    {
        FrameState s = Page(PAGE_MAGAZZINO);
        s.magLineSelected = true;
        cases.push_back({"warehouse: article selected, editor without type", s, {ID_SALVA}});
        // The selection is kept while the type is set: ID_DETTAGLI needs both the selection and
        // the type.
        s.editorRIF = 2;
        cases.push_back(
            {"warehouse: article selected, editor with a type", s, {ID_SALVA, ID_DETTAGLI}});
        s.magLineSelected = false;
        cases.push_back({"warehouse: no article selected", s, {ID_SALVA}});
    }
    for (int page : {PAGE_RICHIAMI, PAGE_CEDOLE}) {
        // The editor and sheet are made modified and saved on purpose, so an empty expected set
        // shows that these pages ignore them.
        FrameState s = SavedEditorDocument(true);
        s.page = page;
        s.sheetModified = true;
        cases.push_back({"page " + std::to_string(page) + " offers nothing", s, {}});
    }
    {
        FrameState s = Page(PAGE_RICHIAMI);
        // A nonzero filterItems enables ID_FILTRO even on a page that otherwise offers nothing.
        s.filterItems = 2;
        cases.push_back({"filter tool follows the selector on any page", s, {ID_FILTRO}});
    }
    return cases;
}

TEST(EnableRules, EveryPageAndStateEnablesExactlyItsCommands) {
    for (const RuleCase& c : RuleCases()) {
        // The case name is streamed so that a failure names the state that broke.
        EXPECT_EQ(EnabledCommands(c.state), c.enabled) << c.name;
    }
}

TEST(EnableRules, CommandsWithoutRuleAreAlwaysEnabled) {
    FrameState nothing;
    for (int id : {ID_ANTEPRIMA, ID_STAMPA, ID_INFORMAZIONI, ID_GENERALITA, ID_BACKUP,
                   ID_RICONNETTI, ID_PVR_WRITE_PAIN, ID_CODEBAR, ID_PRINT_ALL, ID_ESCI}) {
        EnableRule rule;
        // FindEnableRule reports false for a command without a rule, and such a command is enabled
        // in a default state.
        EXPECT_FALSE(FindEnableRule(id, &rule)) << id;
        EXPECT_TRUE(IsCommandEnabled(id, nothing)) << id;
    }
    // The font-style tools follow the editor's grid cell, not a page rule.
    for (int id : {ID_GRASSETTO, ID_CORSIVO, ID_SOTTOLINEATO}) {
        // A null output pointer is passed here, so lookups for these ids must accept it.
        EXPECT_FALSE(FindEnableRule(id, nullptr)) << id;
    }
}

// The commands that replace or save the open record, or act on the lists of the database
// connected now, act for no record: they are never refused for a record of another database. The
// slip page acts for the editor's document only while it prints that one, not its list.
TEST(RecordCommands, ReplacingSavingAndListsActForNoRecord) {
    // slipList sets slipListMode, which decides whether the slip page acts for the editor's
    // document or for its list.
    struct Case {
        int page;
        int id;
        bool slipList;
        CommandRecord record;
    };
    // Printing on the slip page maps to Editor with slipList false and to None with slipList true;
    // every command that replaces, saves or lists maps to None.
    const Case cases[] = {
        {PAGE_EDITOR, ID_MODIFICA_CLIENTE, false, CommandRecord::Editor},
        {PAGE_FOGLIO, ID_MODIFICA_CLIENTE, false, CommandRecord::Sheet},
        {PAGE_MAGAZZINO, ID_DETTAGLI, false, CommandRecord::Editor},
        {PAGE_CEDOLE, ID_STAMPA, false, CommandRecord::Editor},
        {PAGE_CEDOLE, ID_STAMPA, true, CommandRecord::None},
        {PAGE_CEDOLE, ID_ANTEPRIMA, true, CommandRecord::None},
        {PAGE_EDITOR, ID_NUOVO, false, CommandRecord::None},
        {PAGE_EDITOR, ID_APRI_RIF, false, CommandRecord::None},
        {PAGE_EDITOR, ID_STAMPA_UNIONE, false, CommandRecord::None},
        {PAGE_EDITOR, ID_PVR_NEWDOC, false, CommandRecord::None},
        {PAGE_EDITOR, ID_SALVA, false, CommandRecord::None},
        {PAGE_EDITOR, ID_PRINT_ALL, false, CommandRecord::None},
        {PAGE_FOGLIO, ID_SALVA, false, CommandRecord::None},
        {PAGE_FOGLIO, ID_PROPRIETA, false, CommandRecord::None},
        {PAGE_DOCUMENTI, ID_PAGAMENTO, false, CommandRecord::None},
        {PAGE_DOCUMENTI, ID_ANTEPRIMA, false, CommandRecord::None},
        {PAGE_MAGAZZINO, ID_CODEBAR, false, CommandRecord::None},
    };
    for (const Case& c : cases) {
        FrameState s = Page(c.page);
        s.slipListMode = c.slipList;
        EXPECT_EQ(RecordOfCommand(c.id, s), c.record) << c.page << " " << c.id;
    }
}

TEST(PageTitles, ListPagesHaveFixedTitlesEditingPagesNone) {
    EXPECT_EQ(PageTitle(PAGE_DOCUMENTI), "Brenvik - Gestione documenti");
    EXPECT_EQ(PageTitle(PAGE_CONTI), "Brenvik - Gestione conti");
    EXPECT_EQ(PageTitle(PAGE_MAGAZZINO), "Brenvik - Gestione magazzino");
    EXPECT_EQ(PageTitle(PAGE_STATISTICHE), "Brenvik - Statistiche prodotti");
    EXPECT_EQ(PageTitle(PAGE_RICHIAMI), "Brenvik - Richiami documenti");
    EXPECT_EQ(PageTitle(PAGE_RIEPILOGO), "Brenvik - Riepilogo pagamenti");
    EXPECT_EQ(PageTitle(PAGE_CEDOLE), "Brenvik - Cedole di versamento");
    EXPECT_EQ(PageTitle(PAGE_EDITOR), "");
    EXPECT_EQ(PageTitle(PAGE_FOGLIO), "");
    // A page id of 0 is no page and gets the empty title, like the editing pages.
    EXPECT_EQ(PageTitle(0), "");
}

TEST(VersionMessage, ClientAndServerNumbersBeforeAndFromVersionTen) {
    // The expected strings show the two encodings: below 100000 the number is major, minor and
    // patch (90624 gives 9.6.24), from 100000 it is major and minor (120015 gives 12.15).
    EXPECT_EQ(VersionMessage(90624, true, 120015, 71),
              "Versione client SQL (9.6.24)\nVersione server SQL (12.15)\n\n"
              "Versione struttura dati (71)");
    EXPECT_EQ(VersionMessage(140005, true, 90524, 71),
              "Versione client SQL (14.5)\nVersione server SQL (9.5.24)\n\n"
              "Versione struttura dati (71)");
    // Exactly 100000 already uses the two-part form (10.0), while 90699 still gives three parts
    // (9.6.99).
    EXPECT_EQ(VersionMessage(100000, true, 90699, 71),
              "Versione client SQL (10.0)\nVersione server SQL (9.6.99)\n\n"
              "Versione struttura dati (71)");
}

// A zero client version drops the client line; false for the server drops the server line but
// keeps the blank line before the schema line.
TEST(VersionMessage, MissingVersionsLeaveOnlyTheSchemaLine) {
    // No client version: the server line alone.
    EXPECT_EQ(VersionMessage(0, true, 150005, 71),
              "Versione server SQL (15.5)\n\nVersione struttura dati (71)");
    // The server could not be asked: neither line.
    EXPECT_EQ(VersionMessage(150005, false, 0, 71), "\n\nVersione struttura dati (71)");
}

}  // namespace
