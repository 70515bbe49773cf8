// The main window under the test display, on a scratch database: its book, menus, toolbar and
// command table, page changes, the enable rules read from the real pages, the filter selector
// and the document-type lists, the font-style tools and closing.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/gtk/print.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cedpanel.h"
#include "cntpanel.h"
#include "dbconfig.h"
#include "dblogin.h"
#include "dbtext.h"
#include "dlgapri.h"
#include "dlgaprifog.h"
#include "dlgavviso.h"
#include "dlgcedole.h"
#include "dlgconfigprn.h"
#include "dlgdata.h"
#include "dlgdbsql.h"
#include "dlgdefinizioni.h"
#include "dlgdettagli.h"
#include "dlggeneralita.h"
#include "doclayout.h"
#include "docpanel.h"
#include "docseed.h"
#include "endedsession.h"
#include "fogpanel.h"
#include "framerules.h"
#include "gtkprint.h"
#include "inkbox.h"
#include "kobids.h"
#include "kobpanel.h"
#include "listpanelprint.h"
#include "magpanel.h"
#include "magpanelprint.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "printcmd.h"
#include "printcommand.h"
#include "printpage.h"
#include "ricpanel.h"
#include "riepanel.h"
#include "schemaprompt.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "stapanel.h"
#include "tempfolder.h"
#include "testdb.h"
#include "testwx.h"
#include "textlabel.h"
#include "wxkobsqlmain.h"

namespace {

using kobtest::Db;
using kobtest::Exec;

// Reaches the frame's static event table.
struct FrameTable : wxKobSQLFrame {
    static const wxEventTable& Table() { return sm_eventTable; }
};

class MainFrame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(Db().Handle(), prompt));
    }

    void SetUp() override {
        m_pSQL = Db().Handle();
        kobtest::ResetConfig();
        Exec(m_pSQL, "delete from Filtri");
        Exec(m_pSQL, "delete from Documenti");
        Exec(m_pSQL, "delete from Cedole");
        Exec(m_pSQL, "delete from TipoPag");
    }

    void TearDown() override {
        if (frame) frame->Destroy();
        kobtest::Yield();
        m_pSQL = Db().Handle();
    }

    // A new main window with its start-up command already processed.
    wxKobSQLFrame* Open() {
        frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        kobtest::Yield();
        return frame.get();
    }

    // A new main window whose editor holds one empty line of layout 0; its grid.
    OVGrid* EditorWithOneLine(KobPanel*& editor) {
        Open();
        editor = frame->m_pKobPanel;
        editor->m_Data.FORMATO = 0;
        editor->InitFormato();
        editor->Grid()->InsertLine(-1);
        return editor->Grid();
    }

    // The page of the book with window id `id`; null when there is none.
    wxWindow* Page(int id) {
        for (size_t i = 0; i < frame->m_pListBook->GetPageCount(); ++i)
            if (frame->m_pListBook->GetPage(i)->GetId() == id)
                return frame->m_pListBook->GetPage(i);
        return nullptr;
    }

    // Selects the page with window id `page` as the user does (the book reports the change).
    void ShowPage(int page) {
        const wxWindow* window = Page(page);
        if (!window) FAIL() << "no page " << page;
        frame->m_pListBook->SetSelection(frame->m_pListBook->FindPage(window));
    }

    // The frame's answer to an update-UI request for command id.
    bool Enabled(int id, bool* checked = nullptr) {
        wxUpdateUIEvent ev(id);
        ev.SetEventObject(frame.get());
        frame->ProcessWindowEvent(ev);
        EXPECT_TRUE(ev.GetSetEnabled()) << id;
        if (checked) *checked = ev.GetSetChecked() && ev.GetChecked();
        return ev.GetEnabled();
    }

    void Command(int id) {
        wxCommandEvent ev(wxEVT_MENU, id);
        ev.SetEventObject(frame.get());
        frame->ProcessWindowEvent(ev);
    }

    bool Closed() const { return !frame || wxTheApp->IsScheduledForDestruction(frame.get()); }

    wxChoice* FilterChoice() const {
        return dynamic_cast<wxChoice*>(frame->m_pToolBar->FindControl(ID_FILTRO_CHOICE));
    }
    wxChoice* EditorTypes() const {
        return dynamic_cast<wxChoice*>(frame->m_pKobPanel->FindWindow(ID_KOB_TIPO));
    }

    static std::vector<wxString> Items(const wxChoice* choice) {
        std::vector<wxString> items;
        for (unsigned i = 0; i < choice->GetCount(); ++i) items.push_back(choice->GetString(i));
        return items;
    }

    // Filters "Uscite" (1) and "Entrate" (2) and four document types: 11 and 12 in filter 2,
    // 13 in filter 1, 14 archived and in no filter.
    void DocumentTypes() {
        Exec(m_pSQL,
             "insert into Filtri (RIF,NOME,RIFDEF) values (1,'Uscite',13),(2,'Entrate',12)");
        Exec(m_pSQL,
             "insert into Documenti (RIF,RIFLINK,DICITURA,DOCUMENTO,CALCOLA,IVAINCL,SCARICO,"
             "ARCHIVIO,IVA,VALUTA,FORMATO,FILTRO) values "
             "(11,17,'Fatture','Fattura',true,true,true,0,8.1,1,1,2),"
             "(12,18,'Bollettini','Bollettino',false,false,false,0,0,0,0,2),"
             "(13,19,'Creditori','Fattura creditore',true,false,false,0,7.7,0,0,1),"
             "(14,20,'Vecchie','Fattura',true,false,false,1,7.7,0,0,0)");
    }

    wxWeakRef<wxKobSQLFrame> frame;
};

TEST_F(MainFrame, BookHoldsTheNinePagesByIdInTheirOrder) {
    Open();
    const wxListbook* book = frame->m_pListBook;
    EXPECT_EQ(book->GetId(), ID_LISTBOOK);
    const std::vector<int> ids = {1, 9, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<wxString> labels = {
        L"Editor documenti",     L"Cedole di versamento", L"Gestione documenti",
        L"Gestione conti",       L"Gestione magazzino",   L"Foglio intestato",
        L"Statistiche prodotti", L"Richiami documenti",   L"Riepilogo pagamenti"};
    const std::vector<int> images = {0, 1, 2, 8, 4, 5, 6, 7, 3};
    ASSERT_EQ(book->GetPageCount(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(book->GetPage(i)->GetId(), ids[i]) << i;
        EXPECT_EQ(book->GetPageText(i), labels[i]) << i;
        EXPECT_EQ(book->GetPageImage(i), images[i]) << i;
    }
    EXPECT_EQ(book->GetPage(0), frame->m_pKobPanel);
    EXPECT_EQ(book->GetPage(1), frame->m_pCedPanel);
    EXPECT_EQ(book->GetPage(2), frame->m_pDocPanel);
    EXPECT_EQ(book->GetPage(8), frame->m_pRiePanel);
    EXPECT_EQ(frame->CurrentPageId(), PAGE_EDITOR);
    EXPECT_EQ(book->GetImageList()->GetImageCount(), 9);
    EXPECT_TRUE(frame->IsMaximized() || frame->HasFlag(wxMAXIMIZE));
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 1);
    EXPECT_EQ(frame->m_pPrintData->GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(frame->m_pPageSetupData->GetMarginTopLeft(), wxPoint(0, 0));
    EXPECT_EQ(frame->m_pPageSetupData->GetMarginBottomRight(), wxPoint(0, 0));
    ASSERT_NE(frame->m_pDlgApri, nullptr);
    EXPECT_FALSE(frame->m_pDlgApri->IsShown());
    ASSERT_NE(frame->m_pDlgApriFog, nullptr);
}

TEST_F(MainFrame, MenusToolsAndKeysAreAllBoundInTheCommandTable) {
    Open();
    std::multimap<std::pair<wxEventType, int>, int> entries;
    int count = 0;
    for (const wxEventTableEntry* e = FrameTable::Table().entries; e->m_fn; ++e, ++count) {
        entries.insert({{e->m_eventType, e->m_id}, count});
    }
    EXPECT_EQ(count, 73);
    auto bound = [&](wxEventType type, int id) { return entries.count({type, id}) == 1; };

    // Every menu item, every tool and every accelerator reaches one handler.
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    const std::vector<wxString> titles = {L"&File",         L"&Cliente",  L"&Pagamenti",
                                          L"&Impostazioni", L"Data&base", L"&?"};
    std::set<int> commands;
    std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSubMenu()) {
                walk(item->GetSubMenu());
            } else if (!item->IsSeparator()) {
                commands.insert(item->GetId());
            }
        }
    };
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
        walk(bar->GetMenu(i));
    }
    EXPECT_EQ(commands.size(), 44u);  // 43 commands and the barcode check item
    for (size_t i = 0; i < frame->m_pToolBar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = frame->m_pToolBar->GetToolByPos(static_cast<int>(i));
        if (!tool->IsSeparator() && !tool->IsControl()) commands.insert(tool->GetId());
    }
    for (int id : {ID_CODEBAR, ID_PRINT_ALL, ID_GRASSETTO, ID_CORSIVO, ID_SOTTOLINEATO}) {
        commands.insert(id);
    }
    EXPECT_EQ(commands.size(), 50u);
    for (int id : commands) {
        if (id == ID_CODEBAR_ACTIVE) {
            EXPECT_FALSE(bound(wxEVT_MENU, id)) << "the check item only holds a state";
        } else {
            EXPECT_TRUE(bound(wxEVT_MENU, id)) << id;
        }
    }
    size_t ruleCount = 0;
    const int* ruleIds = EnableRuleIds(&ruleCount);
    for (size_t i = 0; i < ruleCount; ++i) {
        EXPECT_TRUE(bound(wxEVT_UPDATE_UI, ruleIds[i])) << ruleIds[i];
    }
    for (int id : {ID_GRASSETTO, ID_CORSIVO, ID_SOTTOLINEATO}) {
        EXPECT_TRUE(bound(wxEVT_UPDATE_UI, id)) << id;
    }
    EXPECT_TRUE(bound(wxEVT_LISTBOOK_PAGE_CHANGED, ID_LISTBOOK));
    EXPECT_TRUE(bound(wxEVT_CHOICE, ID_FILTRO_CHOICE));
    EXPECT_TRUE(bound(wxEVT_CLOSE_WINDOW, wxID_ANY));

    // The barcode check item is the one check item of the menus.
    EXPECT_TRUE(bar->FindItem(ID_CODEBAR_ACTIVE)->IsCheckable());
    EXPECT_EQ(bar->GetHelpString(ID_PWD_MEM_SQL),
              L"Rimuovendo la password memorizzata, per accedere nuovamente al programma sará "
              L"necessario inserire la password");
    EXPECT_EQ(bar->FindItem(ID_PROPRIETA)->GetItemLabel(), L"Pr&oprietà...\tCtrl+7");
    EXPECT_EQ(frame->m_pToolBar->GetToolsCount(), 28u);  // 21 tools, the selector, 6 separators
    EXPECT_EQ(frame->m_pToolBar->GetToolShortHelp(ID_ALLEGATI), L"Allegati");
    EXPECT_EQ(frame->m_pToolBar->GetToolLongHelp(ID_CERCA_CLIENTE),
              L"Cerca un cliente nel database");
}

TEST_F(MainFrame, PageChangeSetsTheTitleOfThePage) {
    Open();
    // The start-up command gave the editor a new document and its title.
    EXPECT_EQ(frame->GetTitle(), L"Brenvik - non salvato");
    const std::map<int, wxString> titles = {
        {PAGE_CEDOLE, L"Brenvik - Cedole di versamento"},
        {PAGE_DOCUMENTI, L"Brenvik - Gestione documenti"},
        {PAGE_CONTI, L"Brenvik - Gestione conti"},
        {PAGE_MAGAZZINO, L"Brenvik - Gestione magazzino"},
        {PAGE_FOGLIO, L"Brenvik - Foglio non salvato"},
        {PAGE_STATISTICHE, L"Brenvik - Statistiche prodotti"},
        {PAGE_RICHIAMI, L"Brenvik - Richiami documenti"},
        {PAGE_RIEPILOGO, L"Brenvik - Riepilogo pagamenti"},
    };
    for (const auto& [page, title] : titles) {
        ShowPage(page);
        EXPECT_EQ(frame->CurrentPageId(), page);
        EXPECT_EQ(frame->GetTitle(), title) << page;
    }
    frame->m_pFogPanel->m_Data.NKOB = 0x2A;
    ShowPage(PAGE_FOGLIO);
    EXPECT_EQ(frame->GetTitle(), L"Brenvik - Foglio N° 00002A");

    KobPanelData& rec = frame->m_pKobPanel->m_Data;
    ShowPage(PAGE_EDITOR);
    EXPECT_EQ(frame->GetTitle(), L"Brenvik - non salvato");
    rec.DOCUMENTO = L"Fattura";
    ShowPage(PAGE_RIEPILOGO);
    ShowPage(PAGE_EDITOR);
    EXPECT_EQ(frame->GetTitle(), L"Brenvik - Fattura non salvato");
    rec.RIFLINK = 0x1B;
    rec.NKOB = 0x3C;
    ShowPage(PAGE_CEDOLE);
    ShowPage(PAGE_EDITOR);
    EXPECT_EQ(frame->GetTitle(), L"Brenvik - Fattura N° 1B.00003C");
}

TEST_F(MainFrame, SlipPageIsRefreshedWhenShown) {
    Open();
    Exec(m_pSQL, "insert into Cedole (RIF,CEDOLA) values (5,'QR-fattura'),(6,'Arancione')");
    auto* layouts = dynamic_cast<wxChoice*>(frame->m_pCedPanel->FindWindow(ID_CED_LAYOUT));
    ASSERT_NE(layouts, nullptr);
    EXPECT_EQ(layouts->GetCount(), 0u);
    ShowPage(PAGE_CEDOLE);
    EXPECT_EQ(Items(layouts), (std::vector<wxString>{L"Arancione", L"QR-fattura"}));

    // Another layout appears the next time the page is shown, not before.
    Exec(m_pSQL, "insert into Cedole (RIF,CEDOLA) values (7,'Bianca')");
    ShowPage(PAGE_RIEPILOGO);
    EXPECT_EQ(layouts->GetCount(), 2u);
    ShowPage(PAGE_CEDOLE);
    EXPECT_EQ(layouts->GetCount(), 3u);
}

TEST_F(MainFrame, SummaryPageComputesOnlyOnItsOwnButton) {
    Open();
    ShowPage(PAGE_RIEPILOGO);
    ShowPage(PAGE_DOCUMENTI);
    ShowPage(PAGE_RIEPILOGO);
    EXPECT_FALSE(frame->m_pRiePanel->IsComputing());
    for (int list = 1; list <= 3; ++list) EXPECT_EQ(frame->m_pRiePanel->Grid(list)->GetLine(), 0);
}

TEST_F(MainFrame, EnableRulesReadThePagesOfTheFrame) {
    Open();
    KobPanel* editor = frame->m_pKobPanel;
    EXPECT_TRUE(Enabled(ID_NUOVO));
    EXPECT_FALSE(Enabled(ID_SALVA));
    editor->m_bModified = true;
    EXPECT_TRUE(Enabled(ID_SALVA));
    EXPECT_FALSE(Enabled(ID_MODIFICA_CLIENTE));
    editor->m_Data.NCLIENTE = 4;
    EXPECT_TRUE(Enabled(ID_CANCELLA_CLIENTE));
    EXPECT_TRUE(Enabled(ID_ARCHIVIA));
    editor->m_Data.NKOB = 5;
    EXPECT_FALSE(Enabled(ID_PVR_READ_CAMT));

    // The documents page: a listed document other than the editor's.
    ShowPage(PAGE_DOCUMENTI);
    EXPECT_FALSE(Enabled(ID_NUOVO));
    EXPECT_TRUE(Enabled(ID_SALVA));
    auto* list = dynamic_cast<OVGrid*>(frame->m_pDocPanel->FindWindow(6012));
    ASSERT_NE(list, nullptr);
    list->SetLineParam(list->InsertLine(-1), 5);
    list->SetLineParam(list->InsertLine(-1), 6);
    EXPECT_FALSE(Enabled(ID_PROPRIETA));
    list->SelectLine(0);
    EXPECT_FALSE(Enabled(ID_PAGAMENTO));
    list->SelectLine(1);
    EXPECT_TRUE(Enabled(ID_PAGAMENTO));
    EXPECT_TRUE(Enabled(ID_ALLEGATI));

    // The warehouse page: an article for a document with a type.
    ShowPage(PAGE_MAGAZZINO);
    auto* articles = dynamic_cast<OVGrid*>(frame->m_pMagPanel->FindWindow(5999));
    ASSERT_NE(articles, nullptr);
    articles->InsertLine(-1);
    articles->SelectLine(0);
    EXPECT_FALSE(Enabled(ID_DETTAGLI));
    editor->m_Data.RIF = 2;
    EXPECT_TRUE(Enabled(ID_DETTAGLI));

    ShowPage(PAGE_CEDOLE);
    EXPECT_FALSE(Enabled(ID_SALVA));
    EXPECT_FALSE(Enabled(ID_FILTRO));  // no filters
}

TEST_F(MainFrame, FontStyleToolsWorkOnTheCellBeingEdited) {
    KobPanel* editor = nullptr;
    OVGrid* grid = EditorWithOneLine(editor);
    grid->SetFontStyle(2, 0, 2);  // italic already
    EXPECT_FALSE(Enabled(ID_GRASSETTO));
    Command(ID_GRASSETTO);
    EXPECT_EQ(grid->GetFontStyle(2, 0), 2);
    EXPECT_FALSE(editor->m_bModified);

    ASSERT_TRUE(grid->OpenCell(2, 0));
    bool checked = true;
    EXPECT_TRUE(Enabled(ID_GRASSETTO, &checked));
    EXPECT_FALSE(checked);
    EXPECT_TRUE(Enabled(ID_CORSIVO, &checked));
    EXPECT_TRUE(checked);
    // The tools do not look at the page shown.
    ShowPage(PAGE_CONTI);
    ASSERT_TRUE(grid->OpenCell(2, 0));
    Command(ID_GRASSETTO);
    EXPECT_EQ(grid->GetFontStyle(2, 0), 6);
    EXPECT_TRUE(editor->m_bModified);
    EXPECT_TRUE(Enabled(ID_GRASSETTO, &checked));
    EXPECT_TRUE(checked);
    Command(ID_SOTTOLINEATO);
    Command(ID_GRASSETTO);
    EXPECT_EQ(grid->GetFontStyle(2, 0), 3);
}

// Once the cell editor has closed, the active cell stays but the style commands leave it alone.
TEST_F(MainFrame, FontStyleCommandsChangeNothingAfterTheEditorClosed) {
    KobPanel* editor = nullptr;
    OVGrid* grid = EditorWithOneLine(editor);
    ASSERT_TRUE(grid->OpenCell(2, 0));
    // The editor closes as when the focus leaves it; the cell stays active.
    dynamic_cast<OVGridEditorBase*>(grid->GetCurrentColWindow())->CloseEditor();
    editor->m_bModified = false;
    wxPoint active;
    ASSERT_TRUE(grid->GetActiveCell(active)) << "the case of the fault: a cell still active";
    for (int id : {ID_GRASSETTO, ID_CORSIVO, ID_SOTTOLINEATO}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
        Command(id);
        EXPECT_EQ(grid->GetFontStyle(2, 0), 0);
        EXPECT_FALSE(editor->m_bModified);
    }
}

TEST_F(MainFrame, FilterSelectorStartsFromTheStoredFilter) {
    DocumentTypes();
    Open();
    wxChoice* choice = FilterChoice();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(Items(choice), (std::vector<wxString>{L"Entrate", L"Uscite"}));
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(frame->m_pToolBar->GetToolState(ID_FILTRO));
    EXPECT_FALSE(choice->IsEnabled());
    EXPECT_FALSE(frame->m_pToolBar->GetToolEnabled(ID_FILTRO_CHOICE));
    EXPECT_TRUE(Enabled(ID_FILTRO));
    frame->Destroy();
    kobtest::Yield();

    kobtest::Config()->Write("/Settings/DF_FAT", 1L);
    Open();
    choice = FilterChoice();
    EXPECT_EQ(choice->GetStringSelection(), L"Uscite");
    EXPECT_TRUE(frame->m_pToolBar->GetToolState(ID_FILTRO));
    EXPECT_TRUE(choice->IsEnabled());
    frame->Destroy();
    kobtest::Yield();

    // A filter that no longer exists (another workstation deleted it) is no filter: the tool
    // is released, the setting cleared and the lists hold every active type.
    kobtest::Config()->Write("/Settings/DF_FAT", 9L);
    Open();
    EXPECT_EQ(FilterChoice()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(frame->m_pToolBar->GetToolState(ID_FILTRO));
    EXPECT_FALSE(FilterChoice()->IsEnabled());
    EXPECT_EQ(kobtest::Config()->ReadLong("/Settings/DF_FAT", -1), 0);
    EXPECT_EQ(Items(EditorTypes()),
              (std::vector<wxString>{L"Bollettini", L"Creditori", L"Fatture"}));
}

TEST_F(MainFrame, DeletingTheChosenFilterGivesEveryTypeBackAtOnceAndAtTheNextStart) {
    DocumentTypes();
    kobtest::Config()->Write("/Settings/DF_FAT", 1L);  // "Uscite": only "Creditori"
    Open();
    ShowPage(PAGE_DOCUMENTI);
    auto* docTypes = dynamic_cast<wxChoice*>(frame->m_pDocPanel->FindWindow(6008));
    ASSERT_NE(docTypes, nullptr);
    ASSERT_EQ(Items(docTypes), (std::vector<wxString>{L"Creditori"}));

    // Impostazioni > "Filtri per documenti..." > "Cancella" on "Uscite" > "Sì".
    kobtest::ModalAnswers answers;
    answers.Push([](wxDialog* dlg) {
        auto* list = dynamic_cast<wxListCtrl*>(dlg->FindWindow(5999));
        const long item = list ? list->FindItem(-1, L"Uscite") : -1;
        if (item < 0) return static_cast<int>(wxID_CANCEL);
        list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxCommandEvent press(wxEVT_BUTTON, 6002);
        press.SetEventObject(dlg->FindWindow(6002));
        dlg->GetEventHandler()->ProcessEvent(press);
        return static_cast<int>(wxID_CANCEL);
    });
    answers.PushResult(wxID_YES);
    Command(ID_FILTRI);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, L"Siete sicuri di voler cancellare questo filtro?");
    EXPECT_EQ(kobtest::Scalar(m_pSQL, "select count(*) from Filtri where RIF=1"), "0");

    const std::vector<wxString> all{L"Bollettini", L"Creditori", L"Fatture"};
    EXPECT_EQ(kobtest::Config()->ReadLong("/Settings/DF_FAT", -1), 0);
    EXPECT_EQ(Items(docTypes), all);
    EXPECT_EQ(Items(EditorTypes()), all);
    EXPECT_EQ(Items(FilterChoice()), (std::vector<wxString>{L"Entrate"}));
    EXPECT_FALSE(frame->m_pToolBar->GetToolState(ID_FILTRO));
    EXPECT_FALSE(FilterChoice()->IsEnabled());
    EXPECT_TRUE(Enabled(ID_FILTRO));  // another filter is left to choose

    // Restart: the window starts without a filter.
    frame->Destroy();
    kobtest::Yield();
    Open();
    ShowPage(PAGE_DOCUMENTI);
    docTypes = dynamic_cast<wxChoice*>(frame->m_pDocPanel->FindWindow(6008));
    EXPECT_EQ(Items(docTypes), all);
    EXPECT_EQ(Items(EditorTypes()), all);
    EXPECT_FALSE(frame->m_pToolBar->GetToolState(ID_FILTRO));
}

// Another workstation deletes the filter chosen here while the window is open. The next type list
// read (a new document in the editor, or a page shown again) holds every active type and sets the
// setting back to none; once the toolkit asks the filter tool's enable rule, the toolbar shows no
// filter and the editor lists every type too.
TEST_F(MainFrame, AFilterDeletedOnAnotherWorkstationCountsAsNoFilterInEveryTypeList) {
    struct Case {
        const char* list;
        int page;
        int choice;
    };
    const Case cases[] = {{"editor", PAGE_EDITOR, ID_KOB_TIPO},
                          {"documents", PAGE_DOCUMENTI, 6008},
                          {"slips", PAGE_CEDOLE, ID_CED_DOCTYPE},
                          {"reminders", PAGE_RICHIAMI, RicPanel::ID_TIPODOC},
                          {"statistics", PAGE_STATISTICHE, 5999}};
    const std::vector<wxString> all{L"Bollettini", L"Creditori", L"Fatture"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Exec(m_pSQL, "delete from Filtri");
        Exec(m_pSQL, "delete from Documenti");
        DocumentTypes();
        kobtest::Config()->Write("/Settings/DF_FAT", 1L);  // "Uscite": only "Creditori"
        if (frame) frame->Destroy();
        kobtest::Yield();
        Open();
        kobtest::ModalAnswers answers;  // any message would be recorded here
        auto* types = dynamic_cast<wxChoice*>(Page(c.page)->FindWindow(c.choice));
        ASSERT_NE(types, nullptr);
        // The list as the user brings it up: a new document, or the page shown again.
        auto show = [&] {
            if (c.page == PAGE_EDITOR) {
                Command(ID_NUOVO);
            } else {
                ShowPage(PAGE_EDITOR);
                ShowPage(c.page);
            }
        };
        show();
        ASSERT_EQ(Items(types), (std::vector<wxString>{L"Creditori"}));
        ASSERT_TRUE(frame->m_pToolBar->GetToolState(ID_FILTRO));

        void* other = kobtest::Db().Connect();
        Exec(other, "delete from Filtri where RIF=1");
        Exec(other, "update Documenti set FILTRO=0 where FILTRO=1");
        CSqlVox::Close(other);
        show();
        EXPECT_EQ(Items(types), all);
        EXPECT_EQ(kobtest::Config()->ReadLong("/Settings/DF_FAT", -1), 0);

        EXPECT_TRUE(Enabled(ID_FILTRO));
        kobtest::Yield();
        EXPECT_FALSE(frame->m_pToolBar->GetToolState(ID_FILTRO));
        EXPECT_FALSE(FilterChoice()->IsEnabled());
        EXPECT_EQ(Items(FilterChoice()), (std::vector<wxString>{L"Entrate"}));
        EXPECT_EQ(Items(EditorTypes()), all);
        EXPECT_TRUE(answers.Seen().empty());
    }
}

TEST_F(MainFrame, ChoosingAFilterStoresItAndTheEditorListsItsTypes) {
    DocumentTypes();
    Open();
    wxChoice* choice = FilterChoice();
    wxConfigBase* config = kobtest::Config();

    // Pressing the tool with nothing selected takes the first filter.
    frame->m_pToolBar->ToggleTool(ID_FILTRO, true);
    Command(ID_FILTRO);
    EXPECT_EQ(config->ReadLong("/Settings/DF_FAT", -1), 2);
    EXPECT_EQ(choice->GetStringSelection(), L"Entrate");
    EXPECT_TRUE(choice->IsEnabled());
    EXPECT_EQ(Items(EditorTypes()), (std::vector<wxString>{L"Bollettini", L"Fatture"}));

    choice->SetSelection(1);
    wxCommandEvent picked(wxEVT_CHOICE, ID_FILTRO_CHOICE);
    picked.SetEventObject(choice);
    picked.SetInt(1);
    choice->GetEventHandler()->ProcessEvent(picked);
    EXPECT_EQ(config->ReadLong("/Settings/DF_FAT", -1), 1);
    EXPECT_EQ(Items(EditorTypes()), (std::vector<wxString>{L"Creditori"}));

    // Releasing it: no filter, the active types.
    frame->m_pToolBar->ToggleTool(ID_FILTRO, false);
    Command(ID_FILTRO);
    EXPECT_EQ(config->ReadLong("/Settings/DF_FAT", -1), 0);
    EXPECT_FALSE(choice->IsEnabled());
    EXPECT_EQ(Items(EditorTypes()),
              (std::vector<wxString>{L"Bollettini", L"Creditori", L"Fatture"}));
}

TEST_F(MainFrame, TypeListCopiesTheEditorsTypeAndKeepsItsModifiedFlag) {
    DocumentTypes();
    Open();
    KobPanel* editor = frame->m_pKobPanel;
    KobPanelData& rec = editor->m_Data;
    rec.RIF = 11;
    rec.FORMATO = 1;  // T2: the amount is the last of seven columns
    editor->InitFormato();
    editor->m_bModified = true;
    kobtest::Config()->Write("/Settings/DF_FAT", 2L);
    frame->UpdateListDoc();

    EXPECT_EQ(Items(EditorTypes()), (std::vector<wxString>{L"Bollettini", L"Fatture"}));
    EXPECT_EQ(EditorTypes()->GetStringSelection(), L"Fatture");
    EXPECT_EQ(rec.DOCUMENTO, L"Fattura");
    EXPECT_TRUE(rec.CALCOLA);
    EXPECT_TRUE(rec.IVAINCL);
    EXPECT_TRUE(rec.SCARICO);
    EXPECT_DOUBLE_EQ(rec.IVA, 8.1);
    EXPECT_EQ(rec.VALUTA, 1);
    EXPECT_EQ(rec.RIFLINK, 17);
    EXPECT_EQ(editor->Grid()->GetColumnStyle(6), kDocColAmountComputed);
    EXPECT_EQ(editor->Grid()->GetColumnStyle(5), kDocColPrice);
    EXPECT_TRUE(editor->m_bModified);

    // Another filter without the editor's type: nothing is copied, the type is cleared.
    kobtest::Config()->Write("/Settings/DF_FAT", 1L);
    rec.DOCUMENTO = L"x";
    frame->UpdateListDoc();
    EXPECT_EQ(Items(EditorTypes()), (std::vector<wxString>{L"Creditori"}));
    EXPECT_EQ(rec.DOCUMENTO, L"x");
    EXPECT_EQ(rec.RIF, 0);
    EXPECT_TRUE(editor->m_bModified);

    // A filter without types leaves the list empty.
    Exec(m_pSQL, "insert into Filtri (RIF,NOME) values (3,'Vuoto')");
    kobtest::Config()->Write("/Settings/DF_FAT", 3L);
    frame->UpdateListDoc();
    EXPECT_EQ(EditorTypes()->GetCount(), 0u);
}

TEST_F(MainFrame, SavedDocumentListsOnlyItsTypeOrIsReplacedWhenTheTypeIsGone) {
    DocumentTypes();
    Open();
    int newDocuments = 0;
    frame->Bind(
        wxEVT_MENU,
        [&](wxCommandEvent& e) {
            ++newDocuments;
            e.Skip();
        },
        ID_NUOVO);
    KobPanel* editor = frame->m_pKobPanel;
    editor->m_Data.RIF = 14;  // archived, listed all the same for its saved document
    editor->m_Data.NKOB = 3;
    editor->m_bModified = true;
    frame->UpdateListDoc();
    kobtest::Yield();
    EXPECT_EQ(Items(EditorTypes()), (std::vector<wxString>{L"Vecchie"}));
    EXPECT_EQ(editor->m_Data.NKOB, 3);
    EXPECT_TRUE(editor->m_bModified);
    EXPECT_EQ(newDocuments, 0);

    // Its type gone: a new document is queued. A modified document keeps its type and number
    // until the user, asked about its changes, lets it go.
    Exec(m_pSQL, "delete from Documenti where RIF=14");
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    frame->UpdateListDoc();
    EXPECT_EQ(Items(EditorTypes()), (std::vector<wxString>{L"Vecchie"}));
    EXPECT_EQ(editor->m_Data.RIF, 14);
    EXPECT_EQ(editor->m_Data.NKOB, 3);
    kobtest::Yield();
    EXPECT_EQ(newDocuments, 1);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, KOB_SAVE_QUESTION);
    EXPECT_EQ(editor->m_Data.NKOB, 3);
    EXPECT_TRUE(editor->m_bModified);

    // Without changes it is dropped.
    editor->m_bModified = false;
    frame->UpdateListDoc();
    EXPECT_EQ(EditorTypes()->GetCount(), 0u);
    EXPECT_EQ(editor->m_Data.RIF, 0);
    EXPECT_EQ(editor->m_Data.NKOB, 0);
    kobtest::Yield();
    EXPECT_EQ(newDocuments, 2);
    EXPECT_EQ(answers.Seen().size(), 1u);
}

TEST_F(MainFrame, BarcodeSettingIsReadAtStartAndWrittenAtTheEnd) {
    wxConfigBase* config = kobtest::Config();
    Open();
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_FALSE(bar->IsChecked(ID_CODEBAR_ACTIVE));
    bar->Check(ID_CODEBAR_ACTIVE, true);
    delete frame.get();
    bool stored = false;
    EXPECT_TRUE(config->Read("/Settings/CB_ACT", &stored));
    EXPECT_TRUE(stored);

    Open();
    bar = frame->GetMenuBar();
    EXPECT_TRUE(bar->IsChecked(ID_CODEBAR_ACTIVE));
    bar->Check(ID_CODEBAR_ACTIVE, false);
    delete frame.get();
    EXPECT_EQ(config->ReadLong("/Settings/CB_ACT", -1), 0);
}

TEST_F(MainFrame, VersionMessageShowsTheServerAndTheSchema) {
    Open();
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    Command(ID_INFORMAZIONI_DB);
    ASSERT_EQ(answers.Seen().size(), 1u);
    const kobtest::SeenDialog& box = answers.Seen()[0];
    EXPECT_EQ(box.caption, L"Brenvik");
    EXPECT_TRUE(box.style & wxICON_INFORMATION);
    const std::string server = kobtest::Scalar(m_pSQL, "show server_version_num");
    EXPECT_NE(box.message.Find(VersionMessage(CSqlVox::GetVersion(), true, std::stol(server), 71)),
              wxNOT_FOUND)
        << box.message;
    EXPECT_TRUE(box.message.EndsWith(L"\n\nVersione struttura dati (71)"));
}

TEST_F(MainFrame, StartUpGivesTheEditorANewDocumentOfTheDefaultType) {
    DocumentTypes();
    kobtest::Config()->Write("/Settings/DF_FAT", 2L);  // "Entrate", default type 12
    Open();
    EXPECT_EQ(Items(EditorTypes()), (std::vector<wxString>{L"Bollettini", L"Fatture"}));
    EXPECT_EQ(frame->m_pKobPanel->m_Data.RIF, 12);
    EXPECT_EQ(frame->GetTitle(), L"Brenvik - Bollettino non salvato");
}

TEST_F(MainFrame, ListDialogsRefreshWhatTheWindowShowsOfTheirData) {
    Open();
    kobtest::ModalAnswers answers;

    // Document types: the editor's type list follows.
    DocumentTypes();
    answers.PushResult(wxID_CANCEL);
    Command(ID_TIPO_DOCUMENTI);
    EXPECT_EQ(answers.Seen().back().className, L"CDlgDoc");
    EXPECT_EQ(Items(EditorTypes()),
              (std::vector<wxString>{L"Bollettini", L"Creditori", L"Fatture"}));

    // Filters: the selector is filled again, the stored filter selected.
    Exec(m_pSQL, "insert into Filtri (RIF,NOME) values (3,'Archivio')");
    kobtest::Config()->Write("/Settings/DF_FAT", 3L);
    answers.PushResult(wxID_CANCEL);
    Command(ID_FILTRI);
    EXPECT_EQ(answers.Seen().back().className, L"CDlgFiltri");
    EXPECT_EQ(Items(FilterChoice()), (std::vector<wxString>{L"Archivio", L"Entrate", L"Uscite"}));
    EXPECT_EQ(FilterChoice()->GetStringSelection(), L"Archivio");
    EXPECT_TRUE(frame->m_pToolBar->GetToolState(ID_FILTRO));

    // Payment terms: the editor's term choice, keeping the document's modified flag.
    Exec(m_pSQL, "insert into TipoPag (DICITURA,TERMINE) values ('30 giorni netto',30)");
    frame->m_pKobPanel->m_bModified = true;
    answers.PushResult(wxID_CANCEL);
    Command(ID_TIPO_PAGAMENTI);
    EXPECT_EQ(answers.Seen().back().className, L"CDlgPag");
    auto* terms = dynamic_cast<wxChoice*>(frame->m_pKobPanel->FindWindow(ID_KOB_PAGAMENTO));
    EXPECT_NE(terms->FindString(L"30 giorni netto"), wxNOT_FOUND);
    EXPECT_TRUE(frame->m_pKobPanel->m_bModified);

    answers.PushResult(wxID_CANCEL);
    Command(ID_TIPO_CONTI);
    EXPECT_EQ(answers.Seen().back().className, L"CDlgConti");
    EXPECT_EQ(answers.Pending(), 0u);
}

TEST_F(MainFrame, WarehouseOptionsSwitchTheGroupFilterOffAndRebuildTheList) {
    Open();
    Exec(m_pSQL, "delete from Magazzino");
    Exec(m_pSQL,
         "insert into Magazzino (NASCOSTO,GRUPPO,CODICE) values (false,1,'A'),(false,2,'B')");
    ShowPage(PAGE_MAGAZZINO);
    auto* grid = dynamic_cast<OVGrid*>(frame->m_pMagPanel->FindWindow(5999));
    auto* groupFilter = dynamic_cast<wxCheckBox*>(frame->m_pMagPanel->FindWindow(6003));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(groupFilter, nullptr);
    ASSERT_EQ(grid->GetLine(), 2);
    groupFilter->SetValue(true);
    grid->DeleteLine(0);  // as if narrowed to one group

    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    Command(ID_MAGAZZINO);
    ASSERT_FALSE(answers.Seen().empty());
    EXPECT_EQ(answers.Seen().back().className, L"CDlgMagazzino");
    EXPECT_FALSE(groupFilter->GetValue());
    EXPECT_EQ(grid->GetLine(), 2);
}

TEST_F(MainFrame, CustomerCommandsActOnTheEditorPageOnly) {
    Open();
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    Command(ID_CERCA_CLIENTE);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].className, L"CDlgCliCerca");
    answers.Clear();
    answers.PushResult(wxID_CANCEL);
    Command(ID_NUOVO_CLIENTE);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].className, L"CDlgCli");

    answers.Clear();
    ShowPage(PAGE_DOCUMENTI);
    Command(ID_CERCA_CLIENTE);
    Command(ID_NUOVO_CLIENTE);
    EXPECT_TRUE(answers.Seen().empty());
}

TEST_F(MainFrame, SettingsDialogsStartFromTheStoreAndWriteBackOnlyWhenConfirmed) {
    wxConfigBase* config = kobtest::Config();
    Open();
    kobtest::ModalAnswers answers;

    // Company data: first run, every default shown; confirming writes every key.
    answers.Push([](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgGeneralita*>(d);
        EXPECT_EQ(dlg->m_sSoc, L"");
        EXPECT_EQ(dlg->m_sDirDB, L"");
        dlg->m_sSoc = L"Brenvik Sagl";
        dlg->m_sDirDB = L"/usr/lib/postgresql/15/bin";
        return 5100;
    });
    Command(ID_GENERALITA);
    EXPECT_EQ(config->Read("/Settings/GN_SOC", "-"), L"Brenvik Sagl");
    EXPECT_EQ(config->Read("/SQL/Postgresql", "-"), L"/usr/lib/postgresql/15/bin");
    EXPECT_TRUE(config->HasEntry("/Settings/GN_VIA"));
    EXPECT_TRUE(config->HasEntry("/Settings/PG_PDFOPT"));
    answers.Push([](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgGeneralita*>(d);
        EXPECT_EQ(dlg->m_sSoc, L"Brenvik Sagl");
        dlg->m_sSoc = L"Altro";
        return wxID_CANCEL;
    });
    Command(ID_GENERALITA);
    EXPECT_EQ(config->Read("/Settings/GN_SOC", "-"), L"Brenvik Sagl");

    // Page size: the defaults in tenths of a millimetre.
    answers.Push([](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgConfigPrn*>(d);
        EXPECT_EQ(dlg->m_nP4X, 2100);
        EXPECT_EQ(dlg->m_nP4Y, 2970);
        EXPECT_EQ(dlg->m_nP5X, 1480);
        EXPECT_EQ(dlg->m_nP5Y, 2100);
        dlg->m_nP5Y = 2000;
        return 5100;
    });
    Command(ID_CONFIGPRN);
    EXPECT_EQ(config->ReadLong("/Settings/P5Y", 0), 2000);
    EXPECT_EQ(config->ReadLong("/Settings/P4X", 0), 2100);

    // The two definition lists, each under its own key and title.
    config->Write("/Settings/PG_DEF", L"Pagamento #DOCUMENTO#|");
    answers.Push([](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgDefinizioni*>(d);
        EXPECT_EQ(dlg->GetTitle(), L"Definizioni clienti");
        EXPECT_EQ(dlg->m_strList, L"");
        dlg->m_strList = L"Signor|Signora|";
        return 5100;
    });
    Command(ID_DEF_CLIENTI);
    answers.Push([](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgDefinizioni*>(d);
        EXPECT_EQ(dlg->GetTitle(), L"Definizioni testo pagamenti");
        EXPECT_EQ(dlg->m_strList, L"Pagamento #DOCUMENTO#|");
        dlg->m_strList = L"";
        return wxID_CANCEL;
    });
    Command(ID_DEF_PAGAMENTI);
    EXPECT_EQ(config->Read("/Settings/CL_DEF", "-"), L"Signor|Signora|");
    EXPECT_EQ(config->Read("/Settings/PG_DEF", "-"), L"Pagamento #DOCUMENTO#|");

    // Date of new documents.
    answers.Push([](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgData*>(d);
        EXPECT_EQ(dlg->m_nVar, 0);
        EXPECT_EQ(dlg->m_nDay, 0);
        dlg->m_nVar = 1;
        dlg->m_nDay = 5;
        return 5100;
    });
    Command(ID_DATA);
    EXPECT_EQ(config->ReadLong("/Settings/DT_VAR", 0), 1);
    EXPECT_EQ(config->ReadLong("/Settings/DT_DAY", 0), 5);

    // Backup reminder interval: 30 days unless stored; a cancelled dialog writes nothing.
    answers.Push([](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgAvviso*>(d);
        EXPECT_EQ(dlg->m_nDays, 30);
        dlg->m_nDays = 7;
        return wxID_CANCEL;
    });
    Command(ID_AVVISO_SQL);
    EXPECT_FALSE(config->HasEntry("/Settings/DT_AVV"));
    answers.Push([](wxDialog* d) {
        dynamic_cast<CDlgAvviso*>(d)->m_nDays = 0;
        return 5100;
    });
    Command(ID_AVVISO_SQL);
    EXPECT_EQ(config->ReadLong("/Settings/DT_AVV", -1), 0);
    EXPECT_EQ(answers.Pending(), 0u);
    EXPECT_EQ(answers.Seen().size(), 8u);
}

// The login of the scratch database on the test server, written to the store.
CDBLogin TestLogin() {
    const kobtest::ServerParams& server = kobtest::Server();
    CDBLogin login;
    login.host = wxString::FromUTF8(server.host);
    login.port = server.port;
    login.user = wxString::FromUTF8(server.user);
    login.database = wxString::FromUTF8(Db().Name());
    WriteDBLogin(kobtest::Config(), login);
    return login;
}

// The scratch database's login with a port where nothing listens, written to the store, so that a
// reconnection shows its dialog at once.
void StoreUnreachableLogin() {
    CDBLogin login = TestLogin();
    login.port = 1;
    WriteDBLogin(kobtest::Config(), login);
}

TEST_F(MainFrame, ReconnectWithTheStoredLoginAsksNothing) {
    const CDBLogin login = TestLogin();
    ASSERT_TRUE(KobSecrets().Store(login, wxString::FromUTF8(kobtest::Server().password)));
    m_pSQL = Db().Connect();
    Open();
    const std::string before = kobtest::Scalar(m_pSQL, "select pg_backend_pid()");
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    Command(ID_RICONNETTI);
    KobSecrets().Remove(login);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message,
              L"La connessione al Database SQL é stata ripristinana con successo!");
    ASSERT_NE(m_pSQL, nullptr);
    // A new session on the server, not the old one kept.
    EXPECT_NE(kobtest::Scalar(m_pSQL, "select pg_backend_pid()"), before);
    EXPECT_EQ(kobtest::Scalar(m_pSQL, "select current_database()"), Db().Name());
    EXPECT_FALSE(Closed());
    CSqlVox::Close(m_pSQL);
}

// A payments summary still being computed when the connection is replaced is stopped on the
// server and leaves its lists empty, without a message of its own.
TEST_F(MainFrame, ReconnectStopsThePaymentsSummaryBeingComputed) {
    const CDBLogin login = TestLogin();
    ASSERT_TRUE(KobSecrets().Store(login, wxString::FromUTF8(kobtest::Server().password)));
    m_pSQL = Db().Connect();
    Open();
    ShowPage(PAGE_RIEPILOGO);
    RiePanel* summary = frame->m_pRiePanel;
    static const char kSleep[] = "select pg_sleep(600)";
    summary->m_beforeCompute = [](void* conn) { CSqlVox(conn).Query(kSleep); };
    auto sleeping = [] {
        return kobtest::Scalar(Db().Handle(),
                               std::string("select count(*) from pg_stat_activity where query='") +
                                   kSleep +
                                   "' and state='active' and datname=current_database()") != "0";
    };
    wxCommandEvent click(wxEVT_BUTTON, 6004);  // "Aggiorna"
    click.SetEventObject(summary->FindWindow(6004));
    summary->GetEventHandler()->ProcessEvent(click);
    while (!sleeping()) kobtest::Yield();

    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    Command(ID_RICONNETTI);
    KobSecrets().Remove(login);
    EXPECT_FALSE(summary->IsComputing());
    EXPECT_FALSE(sleeping());
    kobtest::Yield();  // the worker's end, if it was queued, finds nothing to fill
    for (int list = 1; list <= 3; ++list) EXPECT_EQ(summary->Grid(list)->GetLine(), 0) << list;
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message,
              L"La connessione al Database SQL é stata ripristinana con successo!");
    CSqlVox::Close(m_pSQL);
}

TEST_F(MainFrame, ReconnectGivenUpEndsTheProgram) {
    StoreUnreachableLogin();
    m_pSQL = Db().Connect();
    Open();
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);  // the connection dialog
    answers.PushResult(wxID_OK);
    Command(ID_RICONNETTI);
    ASSERT_EQ(answers.Seen().size(), 2u);  // nothing unsaved: nothing asked
    EXPECT_EQ(answers.Seen()[0].className, L"CDlgDBSql");
    EXPECT_EQ(answers.Seen()[1].message, L"Impossibile connettersi al Database!");
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    EXPECT_EQ(m_pSQL, nullptr);
    EXPECT_TRUE(Closed());
}

// Giving up the connection with unsaved changes: the user is told they will be lost and may try
// again; only No ends the program.
TEST_F(MainFrame, ReconnectGivenUpWithUnsavedChangesOffersToTryAgain) {
    StoreUnreachableLogin();
    m_pSQL = Db().Connect();
    Open();
    frame->m_pKobPanel->m_bModified = true;
    frame->m_pFogPanel->m_bModified = true;
    kobtest::ModalAnswers answers;
    for (int answer : {wxID_CANCEL, wxID_OK, wxID_YES, wxID_CANCEL, wxID_OK, wxID_NO}) {
        answers.PushResult(answer);
    }
    Command(ID_RICONNETTI);
    ASSERT_EQ(answers.Seen().size(), 6u);
    EXPECT_EQ(answers.Seen()[3].className, L"CDlgDBSql");  // tried again after Yes
    for (size_t i : {2u, 5u}) {
        const wxString& question = answers.Seen()[i].message;
        EXPECT_NE(question.Find(L"andranno perse"), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(L"\"Editor documenti\""), wxNOT_FOUND) << question;
        EXPECT_NE(question.Find(L"\"Foglio intestato\""), wxNOT_FOUND) << question;
        EXPECT_TRUE(question.EndsWith(L"Riprovare la connessione?"));
        EXPECT_TRUE(answers.Seen()[i].style & wxYES_NO);
    }
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_pSQL, nullptr);
}

// Answers the connection dialog with the scratch database's login on the test server, its database
// named database; records the reason the dialog showed into *error.
kobtest::ModalAnswers::Answer LoginTo(const std::string& database, wxString* error) {
    return [database, error](wxDialog* d) {
        auto* dlg = dynamic_cast<CDlgDBSql*>(d);
        if (!dlg) return static_cast<int>(wxID_CANCEL);
        if (error) *error = dlg->m_strError;
        const kobtest::ServerParams& server = kobtest::Server();
        dlg->m_strHost = wxString::FromUTF8(server.host);
        dlg->m_nPort = static_cast<int>(server.port);
        dlg->m_strUser = wxString::FromUTF8(server.user);
        dlg->m_strDatabase = wxString::FromUTF8(database);
        dlg->m_strPassword = wxString::FromUTF8(server.password);
        return static_cast<int>(wxID_OK);
    };
}

// A database whose schema cannot be set up, with unsaved changes open: the reason is shown and the
// connection dialog comes at once (the stored settings lead to that database), and a database that
// works lets the program go on with the changes still there.
TEST_F(MainFrame, FailedSetUpAfterReconnectingOffersAnotherDatabase) {
    kobtest::ScratchDatabase old("kobreconn");
    ASSERT_TRUE(Exec(old.Handle(), "create table Indici (IDVER integer)"));
    ASSERT_TRUE(Exec(old.Handle(), "insert into Indici (IDVER) values (68)"));
    CDBLogin login = TestLogin();
    login.database = wxString::FromUTF8(old.Name());
    WriteDBLogin(kobtest::Config(), login);
    ASSERT_TRUE(KobSecrets().Store(login, wxString::FromUTF8(kobtest::Server().password)));
    m_pSQL = Db().Connect();
    Open();
    frame->m_pKobPanel->m_bModified = true;
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);  // "Inizializzazione database fallita!"
    wxString dialogError;
    answers.Push(LoginTo(Db().Name(), &dialogError));
    answers.PushResult(wxID_OK);  // connected
    Command(ID_RICONNETTI);
    KobSecrets().Remove(login);
    ASSERT_EQ(answers.Seen().size(), 3u);
    const wxString failed = answers.Seen()[0].message;
    EXPECT_TRUE(failed.StartsWith(L"Inizializzazione database fallita!\n\n")) << failed;
    EXPECT_NE(failed.Find(L"versione 68"), wxNOT_FOUND) << failed;
    EXPECT_EQ(answers.Seen()[1].className, L"CDlgDBSql");
    EXPECT_EQ(dialogError, failed);
    EXPECT_EQ(answers.Seen()[2].message,
              L"La connessione al Database SQL é stata ripristinana con successo!");
    EXPECT_FALSE(Closed());
    ASSERT_NE(m_pSQL, nullptr);
    EXPECT_EQ(kobtest::Scalar(m_pSQL, "select current_database()"), Db().Name());
    EXPECT_EQ(ReadDBLogin(kobtest::Config()).database, Db().Name());
    EXPECT_TRUE(frame->m_pKobPanel->m_bModified);
    CSqlVox::Close(m_pSQL);
}

// Reconnecting to another database runs the start's schema set-up: an empty database gets its
// tables, so the program's first query finds them; one that cannot be brought up to date is
// reported with why and the connection dialog is offered for another, whose cancelling ends the
// program (nothing unsaved) as when no connection is made, instead of running on tables it does
// not know.
TEST_F(MainFrame, ReconnectToAnotherDatabaseSetsUpItsSchema) {
    struct Case {
        std::vector<std::string> before;    // statements run on the new database first
        std::vector<const wchar_t*> shown;  // each box's message, or the dialog's class name
        bool connected;
    };
    const Case cases[] = {
        {{}, {L"La connessione al Database SQL é stata ripristinana con successo!"}, true},
        {{"create table Indici (IDVER integer)", "insert into Indici (IDVER) values (68)"},
         {L"Inizializzazione database fallita!", L"CDlgDBSql",
          L"Impossibile connettersi al Database!"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown[0]);
        kobtest::ScratchDatabase other("kobreconn");
        for (const std::string& sql : c.before) ASSERT_TRUE(Exec(other.Handle(), sql));
        CDBLogin login = TestLogin();
        login.database = wxString::FromUTF8(other.Name());
        WriteDBLogin(kobtest::Config(), login);
        ASSERT_TRUE(KobSecrets().Store(login, wxString::FromUTF8(kobtest::Server().password)));
        m_pSQL = Db().Connect();
        Open();
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_OK);
        if (!c.connected) {
            answers.PushResult(wxID_CANCEL);
            answers.PushResult(wxID_OK);
        }
        Command(ID_RICONNETTI);
        KobSecrets().Remove(login);
        ASSERT_EQ(answers.Seen().size(), c.shown.size());
        for (size_t i = 0; i < c.shown.size(); ++i) {
            const kobtest::SeenDialog& seen = answers.Seen()[i];
            EXPECT_TRUE(seen.message.StartsWith(c.shown[i]) || seen.className == c.shown[i])
                << seen.className << ": " << seen.message;
        }
        EXPECT_EQ(Closed(), !c.connected);
        if (c.connected) {
            ASSERT_NE(m_pSQL, nullptr);
            EXPECT_EQ(kobtest::Scalar(m_pSQL, "select current_database()"), other.Name());
            EXPECT_EQ(kobtest::Scalar(m_pSQL, "select IDVER from Indici"), "71");
            CSqlVox::Close(m_pSQL);
            frame->Destroy();
        } else {
            EXPECT_EQ(m_pSQL, nullptr);
        }
        kobtest::Yield();
        m_pSQL = Db().Handle();
    }
}

// Settings typed into the reconnect's dialog that reach a database the program cannot set up (one
// holding another program's table Indici) are reported with the server's reason and the dialog is
// offered again; they are never stored, so a program given up afterwards starts again with the
// settings of before, and one given a database that works goes on with it and stores that one.
TEST_F(MainFrame, ReconnectToADatabaseThatCannotBeSetUpStoresNothingAndAsksAgain) {
    kobtest::ScratchDatabase other("kobreconn");
    ASSERT_TRUE(Exec(other.Handle(), "create table Indici (NOME varchar(20))"));
    for (bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "then a database that works" : "then given up");
        StoreUnreachableLogin();
        m_pSQL = Db().Connect();
        Open();
        kobtest::ModalAnswers answers;
        answers.Push(LoginTo(other.Name(), nullptr));
        answers.PushResult(wxID_OK);  // "Inizializzazione database fallita!"
        wxString dialogError;
        if (goOn) {
            answers.Push(LoginTo(Db().Name(), &dialogError));
        } else {
            answers.Push([&dialogError](wxDialog* d) {
                dialogError = dynamic_cast<CDlgDBSql*>(d)->m_strError;
                return static_cast<int>(wxID_CANCEL);
            });
        }
        answers.PushResult(wxID_OK);  // connected, or "Impossibile connettersi al Database!"
        Command(ID_RICONNETTI);
        ASSERT_EQ(answers.Seen().size(), 4u);
        const wxString failed = answers.Seen()[1].message;
        EXPECT_TRUE(failed.StartsWith(L"Inizializzazione database fallita!\n\n")) << failed;
        EXPECT_NE(failed.Find(L"column \"idver\" does not exist"), wxNOT_FOUND) << failed;
        EXPECT_EQ(dialogError, failed);
        const CDBLogin stored = ReadDBLogin(kobtest::Config());
        EXPECT_EQ(stored.database, Db().Name());
        EXPECT_EQ(stored.port, goOn ? static_cast<long>(kobtest::Server().port) : 1L);
        EXPECT_EQ(Closed(), !goOn);
        if (goOn) {
            EXPECT_EQ(answers.Seen()[3].message,
                      L"La connessione al Database SQL é stata ripristinana con successo!");
            ASSERT_NE(m_pSQL, nullptr);
            EXPECT_EQ(kobtest::Scalar(m_pSQL, "select current_database()"), Db().Name());
            CSqlVox::Close(m_pSQL);
            frame->Destroy();
        } else {
            EXPECT_EQ(answers.Seen()[3].message, L"Impossibile connettersi al Database!");
            EXPECT_EQ(m_pSQL, nullptr);
        }
        kobtest::Yield();
        m_pSQL = Db().Handle();
    }
}

// After the server ended the connection, the database error says so and names the command that
// reconnects; with a working connection it is the usual message.
TEST_F(MainFrame, LostConnectionErrorSuggestsReconnecting) {
    m_pSQL = Db().Connect();
    Open();
    EXPECT_EQ(KobDbErrorText(), KOB_DB_ERROR);
    const std::string pid = kobtest::Scalar(m_pSQL, "select pg_backend_pid()");
    ASSERT_TRUE(Exec(Db().Handle(), "select pg_terminate_backend(" + pid + ")"));
    {
        CSqlVox q(m_pSQL);
        EXPECT_FALSE(q.Query("select 1"));
    }
    ASSERT_TRUE(CSqlVox::IsLost(m_pSQL));
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    KobDbError();
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_TRUE(answers.Seen()[0].message.StartsWith(KOB_DB_ERROR));
    EXPECT_NE(answers.Seen()[0].message.Find(L"Ripristina connessione SQL"), wxNOT_FOUND);
    EXPECT_TRUE(answers.Seen()[0].style & wxICON_ERROR);
    CSqlVox::Close(m_pSQL);
}

TEST_F(MainFrame, RememberedPasswordIsRemovedOnlyAfterYes) {
    const CDBLogin login = TestLogin();
    Open();
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    KobSecrets().Remove(login);
    Command(ID_PWD_MEM_SQL);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message, L"Nessuna password memorizzata!");

    ASSERT_TRUE(KobSecrets().Store(login, L"segreta"));
    answers.Clear();
    answers.PushResult(wxID_NO);
    Command(ID_PWD_MEM_SQL);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0].message,
              L"Attenzione! Procedendo la password memorizzata verrá cancellata.");
    EXPECT_TRUE(answers.Seen()[0].style & wxNO_DEFAULT);
    wxString password;
    EXPECT_TRUE(KobSecrets().Lookup(login, password));

    answers.Clear();
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_OK);
    Command(ID_PWD_MEM_SQL);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, L"La password del database memorizzata é stata rimossa");
    EXPECT_FALSE(KobSecrets().Lookup(login, password));
}

// --- closing ------------------------------------------------------------------------------

TEST_F(MainFrame, ModifiedDocumentAsksAndCancelKeepsTheWindow) {
    kobtest::Config()->Write("/Settings/DT_AVV", 0L);
    Open();
    frame->m_pKobPanel->m_bModified = true;
    frame->m_pFogPanel->m_bModified = true;
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    frame->Close();
    ASSERT_EQ(answers.Seen().size(), 1u);  // the sheet is not asked about
    EXPECT_EQ(answers.Seen()[0].message,
              L"Attenzione nella parte \"Editor documenti\" é presente un documento non "
              L"salvato!\nSalvarlo ora?");
    EXPECT_EQ(answers.Seen()[0].caption, L"Brenvik");
    EXPECT_EQ(answers.Seen()[0].style & (wxYES_NO | wxCANCEL | wxICON_QUESTION | wxNO_DEFAULT),
              wxYES_NO | wxCANCEL | wxICON_QUESTION);
    EXPECT_FALSE(Closed());

    // Cancel at the sheet's question keeps it open as well.
    answers.Clear();
    answers.PushResult(wxID_NO);
    answers.PushResult(wxID_CANCEL);
    frame->Close();
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message,
              L"Attenzione nella parte \"Foglio intestato\" é presente un documento non "
              L"salvato!\nSalvarlo ora?");
    EXPECT_FALSE(Closed());

    // No to both: closed without saving.
    answers.Clear();
    answers.PushResult(wxID_NO);
    answers.PushResult(wxID_NO);
    Command(ID_ESCI);
    EXPECT_EQ(answers.Seen().size(), 2u);
    EXPECT_TRUE(Closed());
}

TEST_F(MainFrame, FailedSaveAtCloseKeepsTheWindowAndItsChanges) {
    kobtest::Config()->Write("/Settings/DT_AVV", 0L);
    Open();
    frame->m_pFogPanel->m_bModified = true;  // a sheet without customer cannot be saved
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_OK);
    frame->Close();
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].message, L"Impossibile salvare il documento!");
    EXPECT_TRUE(answers.Seen()[1].style & wxICON_ERROR);
    EXPECT_FALSE(Closed());
    EXPECT_TRUE(frame->m_pFogPanel->m_bModified);
}

TEST_F(MainFrame, DueBackupIsProposedAtClose) {
    wxConfigBase* config = kobtest::Config();
    const wxDateTime today = wxDateTime::Today();
    struct Case {
        const char* name;
        wxString lastBackup;  // empty: none stored
        long interval;        // -1: none stored
        wxString question;    // empty: no question
    };
    const wxString unknown =
        L"Attenzione!\nImpossibile determinare l'esecuzione dell'utlima copia di "
        L"sicurezza.\nEseguire la copia di sicurezza?";
    const wxDateTime old = today - wxDateSpan::Days(30);
    const Case cases[] = {
        {"no backup recorded", L"", -1, unknown},
        {"damaged date", L"gestern", 30, unknown},
        {"interval just over", old.Format("%Y-%m-%d"), 30,
         L"Attenzione!\nL'ultima copia di sicurezza risale al " + old.Format("%d-%m-%Y") +
             L".\nEseguire la copia di sicurezza?"},
        {"recent backup", (today - wxDateSpan::Days(29)).Format("%Y-%m-%d"), 30, L""},
        {"reminder off", L"", 0, L""},
    };
    for (const Case& c : cases) {
        kobtest::ResetConfig();
        if (!c.lastBackup.empty()) config->Write("/Settings/DT_BAK", c.lastBackup);
        if (c.interval >= 0) config->Write("/Settings/DT_AVV", c.interval);
        Open();
        kobtest::ModalAnswers answers;
        answers.PushResult(wxID_NO);
        frame->Close();
        if (c.question.empty()) {
            EXPECT_TRUE(answers.Seen().empty()) << c.name;
        } else {
            ASSERT_EQ(answers.Seen().size(), 1u) << c.name;
            EXPECT_EQ(answers.Seen()[0].message, c.question) << c.name;
            EXPECT_EQ(answers.Seen()[0].style & (wxCANCEL | wxICON_QUESTION),
                      wxCANCEL | wxICON_QUESTION);
        }
        EXPECT_TRUE(Closed()) << c.name;
        kobtest::Yield();
    }
}

TEST_F(MainFrame, BackupAtCloseDecidesWhetherTheWindowGoes) {
    Open();
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);  // the question
    frame->Close();
    EXPECT_FALSE(Closed());

    answers.Clear();
    answers.PushResult(wxID_YES);
    answers.PushResult(wxID_CANCEL);  // the backup dialog cancelled
    frame->Close();
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1].className, L"CDlgBackup");
    EXPECT_FALSE(Closed());

    answers.Clear();
    answers.PushResult(wxID_YES);
    answers.PushResult(5100);  // "Salva" had a destination
    frame->Close();
    EXPECT_TRUE(Closed());
}

TEST_F(MainFrame, BankFileCommandsOpenTheirDialogs) {
    Open();
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_CANCEL);
    Command(ID_PVR_WRITE_PAIN);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen().back().className, L"CDlgWritePAIN");
    EXPECT_EQ(answers.Seen().back().caption, L"Crea file pagamenti OPAE (XML)");
    answers.PushResult(wxID_CANCEL);
    Command(ID_PVR_READ_CAMT);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen().back().className, L"CDlgReadCamt");
    EXPECT_EQ(answers.Seen().back().caption, L"Registra elaborazioni file Camt54");
}

}  // namespace

TEST_F(MainFrame, BarcodeKeyPreparesTheEditorLineOnlyInBarcodeMode) {
    Open();
    KobPanel* editor = frame->m_pKobPanel;
    OVGrid* grid = editor->Grid();
    editor->m_Data.FORMATO = 0;
    editor->InitFormato();
    grid->InsertLine(-1);
    wxMenuBar* bar = frame->GetMenuBar();
    wxPoint cell;

    bar->Check(ID_CODEBAR_ACTIVE, false);
    Command(ID_CODEBAR);
    EXPECT_EQ(1, grid->GetLine());
    EXPECT_FALSE(grid->GetActiveCell(cell));
    EXPECT_FALSE(editor->m_bCodeBar);

    bar->Check(ID_CODEBAR_ACTIVE, true);
    // An empty last line takes the code; a used one gets a new line after it.
    Command(ID_CODEBAR);
    EXPECT_EQ(1, grid->GetLine());
    ASSERT_TRUE(grid->GetActiveCell(cell));
    EXPECT_EQ(wxPoint(1, 0), cell);
    EXPECT_TRUE(editor->m_bCodeBar);

    editor->m_bCodeBar = false;
    grid->CommitEdit();
    grid->SetValue(4, 0, L"3.50");
    Command(ID_CODEBAR);
    EXPECT_EQ(2, grid->GetLine());
    ASSERT_TRUE(grid->GetActiveCell(cell));
    EXPECT_EQ(wxPoint(1, 1), cell);
    EXPECT_TRUE(editor->m_bCodeBar);
}

// A list read again on a connection the server ended: its page tells the database message, and
// printing, previewing or saving the empty list is refused with that message (a list of slips as
// well, rather than calling it a day without slips; printing every listed document, rather than
// calling it no documents); the printer and the file dialog are never reached. Beside the lists of
// documents and registrations no totals are left.
TEST_F(MainFrame, AListThatCouldNotBeReadIsNeitherPrintedNorSaved) {
    Exec(m_pSQL, "drop table if exists DOC_021, CNT_021, RIC_021, ALL_021");
    docseed::MakeType(m_pSQL, 21, 21, "Fatture");
    Exec(m_pSQL, "insert into Cedole (RIF,CEDOLA) values (5,'QR-fattura')");
    Exec(m_pSQL, "delete from Conti where RIF=31");
    Exec(m_pSQL,
         "insert into Conti (RIF,NBMP,CONTO,NSTD,IBAN,VALUTA,TIPO) values "
         "(31,0,'Banca','','CH9300762011623852957',0,0)");
    kobtest::Config()->Write("/Settings/DF_DOC", 21L);
    kobtest::Config()->Write("/Settings/DF_CED", 5L);
    kobtest::Config()->Write("/Settings/DF_CNT", 31L);
    Open();
    const struct {
        const char* name;
        int page;
        std::vector<int> totals;  // the labels of its totals
        bool saves;               // "Salva" writes the list into a text file
    } cases[] = {
        {"documents", PAGE_DOCUMENTI, {6013, 6014}, true},
        {"accounts", PAGE_CONTI, {6010, 6011, 6012, 6013, 6014, 6015}, true},
        {"warehouse", PAGE_MAGAZZINO, {}, true},
        {"statistics", PAGE_STATISTICHE, {}, true},
        {"slips", PAGE_CEDOLE, {}, false},
    };
    int printerRuns = 0;
    const PrintRunner counted = kobtest::CountingPrinter(&printerRuns, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(c.page);
        if (c.page == PAGE_CEDOLE) {
            auto* listMode =
                dynamic_cast<wxRadioButton*>(Page(c.page)->FindWindow(ID_CED_LISTMODE));
            ASSERT_NE(listMode, nullptr);
            listMode->SetValue(true);
            wxCommandEvent ev(wxEVT_RADIOBUTTON, ID_CED_LISTMODE);
            ev.SetEventObject(listMode);
            listMode->GetEventHandler()->ProcessEvent(ev);
            ASSERT_TRUE(frame->m_pCedPanel->IsListMode());
        }
        kobtest::ModalAnswers answers;
        for (int i = 0; i < 5; ++i) answers.PushResult(wxID_CANCEL);
        size_t refusals = 3;
        printerRuns = 0;
        kobtest::WithEndedSession([&] {
            // The page read again as when it is shown, with its type or layout still chosen.
            ShowPage(PAGE_RIEPILOGO);
            ShowPage(c.page);
            EXPECT_FALSE(PrintCurrentPage(frame.get(), Page(c.page), frame->m_pPrintData,
                                          frame->m_pPageSetupData, counted));
            EXPECT_EQ(PreviewCurrentPage(frame.get(), Page(c.page), frame->m_pPrintData,
                                         frame->m_pPageSetupData),
                      nullptr);
            if (c.saves) {
                Command(ID_SALVA);
                ++refusals;
            }
            if (c.page == PAGE_DOCUMENTI) {
                EXPECT_EQ(
                    PrintDocumentList(frame.get(), frame->m_pKobPanel, frame->m_pDocPanel, true,
                                      frame->m_pPrintData, frame->m_pPageSetupData, counted),
                    0);
                ++refusals;
            }
        });
        EXPECT_EQ(printerRuns, 0);
        for (int id : c.totals) {
            auto* label = dynamic_cast<CTextLabel*>(Page(c.page)->FindWindow(id));
            ASSERT_NE(label, nullptr) << id;
            EXPECT_EQ(label->GetLabel(), L"") << id;
        }
        // The list's own message, then one for each command.
        EXPECT_GE(answers.Seen().size(), refusals);
        if (answers.Seen().size() < refusals) continue;
        const std::vector<kobtest::SeenDialog> seen(answers.Seen().end() - refusals,
                                                    answers.Seen().end());
        for (const kobtest::SeenDialog& box : seen) {
            EXPECT_TRUE(box.message.StartsWith(KOB_DB_ERROR)) << box.className << box.message;
            EXPECT_TRUE(box.style & wxICON_ERROR);
        }
    }
}

// "Ripristina connessione SQL" with the stored login of the test database, to the same database:
// told as done, with nothing else shown. m_pSQL is then the new connection.
void ReconnectToTheSameDatabase(wxWindow* frame) {
    const CDBLogin login = TestLogin();
    ASSERT_TRUE(KobSecrets().Store(login, wxString::FromUTF8(kobtest::Server().password)));
    kobtest::ModalAnswers answers;
    answers.PushResult(wxID_OK);
    wxCommandEvent ev(wxEVT_MENU, ID_RICONNETTI);
    ev.SetEventObject(frame);
    frame->ProcessWindowEvent(ev);
    KobSecrets().Remove(login);
    for (const kobtest::SeenDialog& box : answers.Seen())
        EXPECT_EQ(box.message,
                  L"La connessione al Database SQL é stata ripristinana con successo!");
    EXPECT_EQ(answers.Seen().size(), 1u);
}

// The documents page whose type's documents cannot be read, and the accounts page whose
// registrations of one type cannot be read while the other type's can (another workstation renamed
// the table): one box, the usual database message with the server's reason, then neither a list
// nor a figure (never the other type's registrations as the account's), and print, preview and
// "Salva" refused with the same message. Once the table is back, "Ripristina connessione SQL"
// reads the page again and it prints.
TEST_F(MainFrame, AListReadInPartIsNeitherShownNorPrintedNorSaved) {
    for (const char* table : {"DOC_021", "CNT_021", "RIC_021", "ALL_021", "DOC_022", "CNT_022",
                              "RIC_022", "ALL_022", "DOC_021_GONE", "CNT_022_GONE"})
        Exec(m_pSQL, std::string("drop table if exists ") + table);
    docseed::MakeType(m_pSQL, 21, 21, "Fatture");
    docseed::MakeType(m_pSQL, 22, 22, "Note di credito");
    Exec(m_pSQL, "update Documenti set NORIEPILOGO=false");
    const std::string today = wxDateTime::Today().FormatISODate().utf8_string();
    docseed::MakeDoc(m_pSQL, 21, docseed::DocNo(1, today));
    Exec(m_pSQL, "delete from Conti where RIF=31");
    Exec(m_pSQL,
         "insert into Conti (RIF,NBMP,CONTO,NSTD,IBAN,VALUTA,TIPO) values "
         "(31,0,'Banca','','CH9300762011623852957',0,0)");
    for (const char* table : {"CNT_021", "CNT_022"})
        Exec(m_pSQL, std::string("insert into ") + table +
                         " (RIF,DATA,RIFCNT,NKOB,NCLIENTE,NIVA,OPERAZIONE,VALUTA,TMOV,NSIVA,IVA,"
                         "IMPORTO) values (1,'" +
                         today + "',31,1,1,'','" + table + "',0,false,false,0,40)");
    kobtest::Config()->Write("/Settings/DF_DOC", 21L);
    kobtest::Config()->Write("/Settings/DF_CNT", 31L);
    // The window's own connection, which "Ripristina connessione SQL" replaces; the tables are
    // renamed through the test's.
    void* other = Db().Handle();
    m_pSQL = Db().Connect();
    Open();
    kobtest::TempFolder folder;
    const std::string file = folder.Path("lista.txt");
    int printerRuns = 0;
    const PrintRunner counted = kobtest::CountingPrinter(&printerRuns);
    const struct {
        const char* name;
        int page;
        const char* table;  // renamed
        int grid;
        std::vector<int> totals;
        int lines;  // listed while the table can be read
    } cases[] = {
        {"documents", PAGE_DOCUMENTI, "DOC_021", 6012, {6013, 6014}, 1},
        {"accounts", PAGE_CONTI, "CNT_022", 6009, {6010, 6011, 6012, 6013, 6014, 6015}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* grid = dynamic_cast<OVGrid*>(Page(c.page)->FindWindow(c.grid));
        ASSERT_NE(grid, nullptr);
        auto figures = [&] {
            wxString shown;
            for (int id : c.totals)
                shown += dynamic_cast<CTextLabel*>(Page(c.page)->FindWindow(id))->GetLabel();
            return shown;
        };
        ShowPage(c.page);
        ASSERT_EQ(grid->GetLine(), c.lines);

        Exec(other, std::string("alter table ") + c.table + " rename to " + c.table + "_GONE");
        {
            kobtest::ModalAnswers answers;
            for (int i = 0; i < 6; ++i)
                answers.Push([&](wxDialog* d) {
                    if (auto* files = dynamic_cast<wxFileDialog*>(d)) files->SetPath(file);
                    return static_cast<int>(wxID_OK);
                });
            ShowPage(PAGE_EDITOR);
            ShowPage(c.page);  // read again as when the page is shown
            ASSERT_EQ(answers.Seen().size(), 1u);
            const wxString box = answers.Seen()[0].message;
            EXPECT_TRUE(box.StartsWith(KOB_DB_ERROR)) << box;
            EXPECT_NE(box.Lower().Find(wxString(c.table).Lower()), wxNOT_FOUND) << box;
            EXPECT_EQ(grid->GetLine(), 0);
            EXPECT_EQ(figures(), "");

            printerRuns = 0;
            EXPECT_FALSE(PrintCurrentPage(frame.get(), Page(c.page), frame->m_pPrintData,
                                          frame->m_pPageSetupData, counted));
            wxPreviewFrame* preview = PreviewCurrentPage(
                frame.get(), Page(c.page), frame->m_pPrintData, frame->m_pPageSetupData);
            EXPECT_EQ(preview, nullptr);
            if (preview) preview->Destroy();
            Command(ID_SALVA);
            EXPECT_EQ(printerRuns, 0);
            EXPECT_FALSE(wxFileExists(file));
            ASSERT_EQ(answers.Seen().size(), 4u);
            for (const kobtest::SeenDialog& seen : answers.Seen()) {
                EXPECT_EQ(seen.message.utf8_string(), box.utf8_string()) << seen.className;
                EXPECT_TRUE(seen.style & wxICON_ERROR);
            }
        }

        Exec(other, std::string("alter table ") + c.table + "_GONE rename to " + c.table);
        ReconnectToTheSameDatabase(frame.get());
        kobtest::ModalAnswers answers;
        EXPECT_EQ(grid->GetLine(), c.lines);
        EXPECT_NE(figures(), "");
        EXPECT_TRUE(PrintCurrentPage(frame.get(), Page(c.page), frame->m_pPrintData,
                                     frame->m_pPageSetupData, counted));
        EXPECT_EQ(printerRuns, 1);
        for (const kobtest::SeenDialog& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    }
    CSqlVox::Close(m_pSQL);
    m_pSQL = Db().Handle();
}

// A page shown for the first time on a connection the server has ended: the documents page without
// its types, the accounts page without its accounts, the statistics without their types, the slips
// page without its layouts and types. Print, preview and "Salva" say so with the usual database
// message rather than printing or writing an empty list, or asking to choose a layout. After
// "Ripristina connessione SQL" the page is read again, with its default type, account or layout,
// and prints.
TEST_F(MainFrame, APageFirstReadOnAnEndedConnectionPrintsNothingUntilReadAgain) {
    Exec(m_pSQL, "drop table if exists DOC_021, CNT_021, RIC_021, ALL_021");
    docseed::MakeType(m_pSQL, 21, 21, "Fatture");
    Exec(m_pSQL, "update Documenti set NORIEPILOGO=false");
    const std::string today = wxDateTime::Today().FormatISODate().utf8_string();
    docseed::MakeDoc(m_pSQL, 21, docseed::DocNo(1, today));
    Exec(m_pSQL, "delete from Conti where RIF=31");
    Exec(m_pSQL,
         "insert into Conti (RIF,NBMP,CONTO,NSTD,IBAN,VALUTA,TIPO) values "
         "(31,0,'Banca','','CH9300762011623852957',0,0)");
    Exec(m_pSQL,
         "insert into CNT_021 (RIF,DATA,RIFCNT,NKOB,NCLIENTE,NIVA,OPERAZIONE,VALUTA,TMOV,NSIVA,IVA,"
         "IMPORTO) values (1,'" +
             today + "',31,1,1,'','Incasso',0,false,false,0,40)");
    Exec(m_pSQL, "insert into Cedole (RIF,CEDOLA) values (5,'PVR')");
    kobtest::Config()->Write("/Settings/DF_DOC", 21L);
    kobtest::Config()->Write("/Settings/DF_CNT", 31L);
    kobtest::Config()->Write("/Settings/DF_CED", 5L);
    m_pSQL = Db().Connect();
    Open();
    kobtest::TempFolder folder;
    const std::string file = folder.Path("lista.txt");
    int printerRuns = 0;
    const PrintRunner counted = kobtest::CountingPrinter(&printerRuns);
    CedPanel* slips = frame->m_pCedPanel;
    const struct {
        const char* name;
        int page;
        bool saves;
        std::function<bool()> readAgain;  // what shows the page read again
    } cases[] = {
        {"documents", PAGE_DOCUMENTI, true, [&] { return frame->m_pDocPanel->RIF == 21; }},
        {"accounts", PAGE_CONTI, true, [&] { return frame->m_pCntPanel->RIFCNT == 31; }},
        {"statistics", PAGE_STATISTICHE, true, [&] { return frame->m_pStaPanel->RIF == 21; }},
        {"slips", PAGE_CEDOLE, false,
         [&] {
             // Its list of unpaid documents, to print.
             auto* listMode = dynamic_cast<wxRadioButton*>(slips->FindWindow(ID_CED_LISTMODE));
             listMode->SetValue(true);
             wxCommandEvent ev(wxEVT_RADIOBUTTON, ID_CED_LISTMODE);
             ev.SetEventObject(listMode);
             listMode->GetEventHandler()->ProcessEvent(ev);
             return slips->m_Data.RIF == 5 && slips->GetList()->GetItemCount() == 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kobtest::EndSession(m_pSQL);
        {
            kobtest::ModalAnswers answers;
            for (int i = 0; i < 8; ++i)
                answers.Push([&](wxDialog* d) {
                    if (auto* files = dynamic_cast<wxFileDialog*>(d)) files->SetPath(file);
                    return static_cast<int>(wxID_OK);
                });
            ShowPage(c.page);
            EXPECT_TRUE(kobtest::FirstIsDbError(answers.Seen()));
            const size_t shown = answers.Seen().size();
            printerRuns = 0;
            EXPECT_FALSE(PrintCurrentPage(frame.get(), Page(c.page), frame->m_pPrintData,
                                          frame->m_pPageSetupData, counted));
            wxPreviewFrame* preview = PreviewCurrentPage(
                frame.get(), Page(c.page), frame->m_pPrintData, frame->m_pPageSetupData);
            EXPECT_EQ(preview, nullptr);
            if (preview) preview->Destroy();
            if (c.saves) Command(ID_SALVA);
            EXPECT_EQ(printerRuns, 0);
            EXPECT_FALSE(wxFileExists(file));
            std::remove(file.c_str());
            EXPECT_EQ(answers.Seen().size(), shown + (c.saves ? 3u : 2u));
            for (size_t i = shown; i < answers.Seen().size(); ++i) {
                const kobtest::SeenDialog& seen = answers.Seen()[i];
                EXPECT_TRUE(seen.message.StartsWith(KOB_DB_ERROR)) << seen.message;
                EXPECT_TRUE(seen.style & wxICON_ERROR);
            }
        }

        ReconnectToTheSameDatabase(frame.get());
        kobtest::ModalAnswers answers;
        EXPECT_TRUE(c.readAgain());
        EXPECT_TRUE(PrintCurrentPage(frame.get(), Page(c.page), frame->m_pPrintData,
                                     frame->m_pPageSetupData, counted));
        EXPECT_EQ(printerRuns, 1);
        for (const kobtest::SeenDialog& seen : answers.Seen()) ADD_FAILURE() << seen.message;
    }
    CSqlVox::Close(m_pSQL);
    m_pSQL = Db().Handle();
}

// A dialog or choice whose list is read on a connection the server ended says so with the usual
// database message; it is not shown as an empty list without a word.
TEST_F(MainFrame, AListOfADialogThatCannotBeReadIsTold) {
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, L"Brenvik");
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"slip layouts", [] { CDlgCedole dlg(nullptr); }},
        {"letterhead sheets", [] { CDlgApriFog(nullptr).ShowModal(); }},
        {"article details",
         [] {
             CDlgDettagli dlg(nullptr);
             dlg.m_arrRif.Add(1);
             dlg.ShowModal();
         }},
        {"accounts of the payments page",
         [owner] {
             auto* page =
                 new CntPanel(owner, PAGE_CONTI, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
             page->UpdateTipoCnt();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(kobtest::FirstIsDbError(kobtest::ShownOnEndedSession(c.open)));
    }
    owner->Destroy();
}

// Every list the main window prints goes through the toolkit's GTK printing (the job exported to
// PDF) with its text at its size: the header's "Pagina" in the caption font (17 of the toolkit's
// points) and the print date in the value font (26), on pages of 0.1 mm units. This test also
// runs on a screen scaled to 200 % (mainframe_hidpi_tests).
TEST_F(MainFrame, EveryListPrintsItsTextAtItsSizeThroughTheGtkPrinter) {
    Open();
    kobtest::TempFolder tmp;
    const wxString today = wxDateTime::Today().Format("%d.%m.%Y");
    for (int id : {PAGE_DOCUMENTI, PAGE_CONTI, PAGE_MAGAZZINO, PAGE_STATISTICHE, PAGE_RIEPILOGO}) {
        SCOPED_TRACE(id);
        wxWindow* page = Page(id);
        ASSERT_NE(nullptr, page);
        const std::string pdf = tmp.Path("list.pdf");
        std::string error;
        const PrintRunner gtk = [&](wxWindow*, wxPrintout* printout, const wxPrintData& data) {
            error = kobtest::PrintThroughGtk(*printout, data, pdf);
            PrintResult result;
            result.ok = error.empty();
            result.printData = data;
            return result;
        };
        kobtest::ModalAnswers answers;
        if (id == PAGE_RIEPILOGO) {
            // The summary prints once it was computed ("Aggiorna").
            RiePanel* summary = frame->m_pRiePanel;
            wxCommandEvent click(wxEVT_BUTTON, 6004);
            click.SetEventObject(summary->FindWindow(6004));
            summary->GetEventHandler()->ProcessEvent(click);
            while (summary->IsComputing()) kobtest::Yield();
        }
        ASSERT_TRUE(
            PrintCurrentPage(frame.get(), page, frame->m_pPrintData, frame->m_pPageSetupData, gtk));
        ASSERT_EQ("", error);
        EXPECT_TRUE(answers.Seen().empty());
        kobtest::ExpectPrintedAtSize(kobtest::PdfWords(pdf), {{L"Pagina", 17}, {today, 26}});
    }
}

// The print command puts a list where its page puts it on paper of either orientation: through
// the printer dialog and the toolkit's print job into a PDF file, the header box of the documents
// list (A4 landscape) and of the price list (A4 portrait) starts within half a millimetre of where
// the same printout draws it on a bitmap of the same paper.
TEST_F(MainFrame, ListsPrintWhereTheirPageIsOnPaperOfEitherOrientation) {
    Open();
    kobtest::TempFolder tmp;
    ASSERT_TRUE(kobtest::OfferOnlyTheFilePrinter());
    constexpr int kDpi = 150;
    const double mmPerPx = 25.4 / kDpi;
    struct Case {
        int page;
        const char* name;
        int mmW, mmH;
    };
    for (const Case& c : {Case{PAGE_DOCUMENTI, "documents", 297, 210},
                          Case{PAGE_MAGAZZINO, "warehouse", 210, 297}}) {
        SCOPED_TRACE(c.name);
        wxWindow* page = Page(c.page);
        ASSERT_NE(nullptr, page);

        // Where the printout draws on a bitmap of the paper.
        std::unique_ptr<wxPrintout> printout;
        if (c.page == PAGE_DOCUMENTI)
            printout = std::make_unique<DocPanelPrint>(
                L"Gestione documenti", static_cast<DocPanel*>(page), frame->m_pPageSetupData);
        else
            printout = std::make_unique<MagPanelPrint>(
                L"Gestione magazzino", static_cast<MagPanel*>(page), frame->m_pPageSetupData);
        const wxSize px = kobtest::PaperPixels(c.mmW, c.mmH, kDpi);
        wxBitmap bitmap(px, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            kobtest::GivePaper(*printout, dc, c.mmW, c.mmH, kDpi);
            printout->OnPreparePrinting();
            printout->OnBeginPrinting();
            ASSERT_TRUE(printout->OnBeginDocument(1, 1));
            ASSERT_TRUE(printout->OnPrintPage(1));
            printout->OnEndDocument();
            printout->OnEndPrinting();
            printout->SetDC(nullptr);
        }
        const wxImage drawn = bitmap.ConvertToImage();
        const wxRect expected = ink::DarkBox(drawn, wxRect(drawn.GetSize()));
        ASSERT_FALSE(expected.IsEmpty());

        // Printed by the print command: its printer dialog answered, the job into a PDF file.
        wxPrintData data;
        ASSERT_TRUE(kobtest::SendToPdfFile(&data, tmp.Path(), c.name));
        kobtest::ModalAnswers answers;
        answers.Push(
            [](wxDialog* d) { return dynamic_cast<wxGtkPrintDialog*>(d) ? wxID_NONE : wxID_OK; });
        kobtest::PrintDialogPresser presser;
        ASSERT_TRUE(PrintCurrentPage(frame.get(), page, &data, frame->m_pPageSetupData));
        const wxImage printed =
            kobtest::PdfPageImage(tmp.Path(std::string(c.name) + ".pdf"), 1, kDpi);
        ASSERT_TRUE(printed.IsOk());
        EXPECT_EQ(printed.GetWidth() > printed.GetHeight(), c.mmW > c.mmH) << "orientation";
        const wxRect got = ink::DarkBox(printed, wxRect(printed.GetSize()));
        ASSERT_FALSE(got.IsEmpty());
        EXPECT_NEAR(got.x * mmPerPx, expected.x * mmPerPx, 0.5) << "left edge, mm";
        EXPECT_NEAR(got.y * mmPerPx, expected.y * mmPerPx, 0.5) << "top edge, mm";
    }
}
