/*
 * Builds and drives the main window: a menu bar, a toolbar with a document-filter selector, and a
 * listbook of nine panels, each page known by its window id rather than its position. The filter
 * is stored only in the configuration value DF_FAT, where 0 means none, and the toolbar toggle and
 * choice are kept in step with it. Whether a command is enabled, or refused by TryBefore, is
 * decided by outside rules from a fresh FrameState snapshot on each check. Showing a page, or
 * changing the filter, rereads that page's lists from the database. Closing asks about unsaved
 * editor and sheet documents, then may offer a backup before destroying the frame.
 */
#include "wxkobsqlmain.h"

#include <wx/accel.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/config.h>
#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/listbook.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <vector>

#include "art/kob.xpm"
#include "art/tabbar.xpm"
#include "art/toolbar.xpm"
#include "backup.h"
#include "billquestion.h"
#include "cedpanel.h"
#include "cntpanel.h"
#include "dbtext.h"
#include "dlgapri.h"
#include "dlgaprifog.h"
#include "dlgbackup.h"
#include "doclayout.h"
#include "docpanel.h"
#include "docstore.h"
#include "fogpanel.h"
#include "framehelpers.h"
#include "framerules.h"
#include "kobids.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "menukeys.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "ricpanel.h"
#include "riepanel.h"
#include "sqlvox.h"
#include "stapanel.h"

namespace {

// Size of each picture in the XPM strips, and the full size of the toolbar icons that FitToolbar
// scales down from.
const wxSize kImageSize(32, 32);

// The images of a strip of square pictures side by side, in an image list with masks.
wxImageList* ImageStrip(const char* const* xpm, int count) {
    // The list is built with masks on, and room is reserved for count images.
    auto* list = new wxImageList(kImageSize.x, kImageSize.y, true, count);
    // Picture i is the square that starts at x = i * 32 in the strip; picture 3, for example,
    // covers x from 96 to 127.
    const wxBitmap strip(xpm);
    for (int i = 0; i < count; ++i) {
        list->Add(strip.GetSubBitmap(wxRect(i * kImageSize.x, 0, kImageSize.x, kImageSize.y)));
    }
    return list;
}

// The long an item of a choice carries; 0 when it carries none.
long ItemRif(const wxChoice* choice, int item) {
    // A null choice, an out-of-range item, or a choice whose items carry no client objects all
    // give 0. The check keeps GetClientObject from being asked for data the choice does not hold.
    if (!choice || item < 0 || static_cast<unsigned>(item) >= choice->GetCount() ||
        !choice->HasClientObjectData()) {
        return 0;
    }
    // An object of another client-data class gives 0 rather than being read as a KobChoiceData.
    const auto* data = dynamic_cast<const KobChoiceData*>(choice->GetClientObject(item));
    return data ? data->Value() : 0;
}

}  // namespace

using kobframe::Config;
using kobframe::FindChild;
using kobframe::Focus;
using kobframe::ShowCentred;

// --- construction -------------------------------------------------------------------------

wxKobSQLFrame::wxKobSQLFrame(wxFrame* parent, const wxString& title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 700),
              wxDEFAULT_FRAME_STYLE | wxMAXIMIZE),
      m_pToolBar(nullptr),
      m_pListBook(nullptr),
      m_pKobPanel(nullptr),
      m_pDocPanel(nullptr),
      m_pCntPanel(nullptr),
      m_pMagPanel(nullptr),
      m_pFogPanel(nullptr),
      m_pStaPanel(nullptr),
      m_pRicPanel(nullptr),
      m_pRiePanel(nullptr),
      m_pCedPanel(nullptr),
      m_pDlgApri(nullptr),
      m_pDlgApriFog(nullptr),
      m_pPrintData(nullptr),
      m_pPageSetupData(nullptr),
      m_bBuilt(false) {
    SetIcon(wxIcon(xpm_kob));
    // The advice names the Database menu's "Ripristina connessione SQL" item that InitMenu adds.
    SetLostConnectionAdvice(
        L"Ripristinatela con \"Ripristina connessione SQL\" nel menu Database.");

    // The menu is built first, since it restores the barcode check item from the configuration.
    // InitToolbar already reads the Filtri table to fill the filter choice.
    InitMenu();
    InitToolbar();
    InitListBook();

    // One status field with id 0; the help strings given as the third argument of each menu Append
    // are shown there.
    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0);

    // A shortcut of the menus pressed in a field or cell is the command, never an edit of the
    // field (Ctrl+U there would delete the text before the caret). The window's own keys go the
    // same way, so that AltGr+P types its character rather than printing everything.
    TakeMenuShortcutsFirst(this, {{wxACCEL_ALT, 'B', ID_CODEBAR},
                                  {wxACCEL_CTRL | wxACCEL_ALT, 'P', ID_PRINT_ALL},
                                  {wxACCEL_CTRL | wxACCEL_SHIFT, 'G', ID_GRASSETTO},
                                  {wxACCEL_CTRL | wxACCEL_SHIFT, 'C', ID_CORSIVO},
                                  {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', ID_SOTTOLINEATO}});

    // Both dialogs are made once and kept for the frame's lifetime. The destructor deletes them
    // explicitly.
    m_pDlgApri = new CDlgApri(this);
    m_pDlgApriFog = new CDlgApriFog(this);

    // The print settings default to A4. The page-setup data is built from them with all four
    // margins set to zero.
    m_pPrintData = new wxPrintData;
    m_pPrintData->SetPaperId(wxPAPER_A4);
    m_pPageSetupData = new wxPageSetupDialogData(*m_pPrintData);
    m_pPageSetupData->SetMarginTopLeft(wxPoint(0, 0));
    m_pPageSetupData->SetMarginBottomRight(wxPoint(0, 0));

    // Set only after every page has been added, so the page-change events raised while the book
    // was being filled are ignored.
    m_bBuilt = true;

    // The editor starts with a new document once the event loop runs.
    wxCommandEvent start(wxEVT_MENU, ID_NUOVO);
    start.SetEventObject(this);
    // The queued copy is handled once the event loop runs, after OnInit has shown the frame. Like
    // any menu command, it passes through TryBefore.
    GetEventHandler()->AddPendingEvent(start);
}

wxKobSQLFrame::~wxKobSQLFrame() {
    if (wxMenuBar* bar = GetMenuBar()) {
        // Saved here so that InitMenu restores the barcode check item at the next start.
        Config()->Write("/Settings/CB_ACT", bar->IsChecked(ID_CODEBAR_ACTIVE));
    }
    // Frees what the constructor allocated with new; the toolbar, book and panels are child
    // windows and are left to the frame.
    delete m_pPageSetupData;
    delete m_pPrintData;
    delete m_pDlgApri;
    delete m_pDlgApriFog;
}

void wxKobSQLFrame::InitMenu() {
    // Each accelerator after the tab in a label is also a menu shortcut, so TakeMenuShortcutsFirst
    // in the constructor gives it priority over editing keys.
    auto* file = new wxMenu(0);
    file->Append(ID_NUOVO, L"&Nuovo\tCtrl+N", L"Crea un nuovo documento");
    file->Append(ID_APRI, L"&Apri...\tCtrl+O", L"Apri un documento esistente");
    file->Append(ID_APRI_RIF, L"Apri con nume&ro...\tCtrl+R",
                 L"Apri un documento con il proprio numero");
    file->Append(ID_SALVA, L"&Salva...\tCtrl+S", L"Salva il documento corrente");
    file->Append(ID_CANCELLA, L"&Cancella", L"Cancella il documento corrente");
    file->AppendSeparator();
    file->Append(ID_DETTAGLI, L"&Dettagli.../Inserisci\tCtrl+6",
                 L"Nel documento corrente vengono visualizzati gli articoli selezionati dal "
                 L"magazzino, dal magazzino inserisce l'articolo selezionato nel documento "
                 L"corrente");
    file->Append(ID_PROPRIETA, L"Pr&oprietà...\tCtrl+7",
                 L"Cambia le proprietà del documento corrente");
    file->Append(ID_ALLEGATI, L"A&llegati...\tCtrl+Shift+7",
                 L"Gestione degli allegati per il documento in formato immagine");
    file->Append(ID_PAGAMENTO, L"Pa&gamenti...\tCtrl+8",
                 L"Registra il o i pagamenti per il documento corrente");
    file->AppendSeparator();
    file->Append(ID_STAMPA_UNIONE, L"Stampa &unione...\tCtrl+U",
                 L"Unisce uno o più documenti in uno nuovo");
    file->Append(ID_STAMPA, L"S&tampa...\tCtrl+P", L"Stampa il documento attivo");
    file->Append(ID_ANTEPRIMA, L"Antepri&ma di stampa",
                 L"Visualizza un anteprima di stampa del documeno attivo");
    file->AppendSeparator();
    file->Append(ID_ESCI, L"&Esci\tAlt-X", L"Termina l'esecuzione del programma");

    auto* cliente = new wxMenu(0);
    cliente->Append(ID_NUOVO_CLIENTE, L"&Nuovo...\tCtrl+2",
                    L"Crea un nuovo cliente e lo inserisce nel documento corrente");
    cliente->Append(ID_MODIFICA_CLIENTE, L"&Modifica...\tCtrl+3",
                    L"Modifica il documento selezionato nel documento corrente");
    cliente->Append(ID_CANCELLA_CLIENTE, L"&Cancella\tCtrl+Shift+3",
                    L"Cancella il cliente selezionato nel documento corrente");
    cliente->Append(ID_CERCA_CLIENTE, L"C&erca...\tCtrl+9", L"Cerca un cliente");
    cliente->AppendSeparator();
    cliente->Append(ID_ESPORTA_CLIENTI, L"Es&porta tutti...",
                    L"Esporta la lista dei clienti in un file di testo formattato");

    auto* pagamenti = new wxMenu(0);
    pagamenti->Append(ID_PVR_NEWDOC, L"&Crea documento da lettore...\tCtrl+Shift+N",
                      L"Crea un nuovo documento creditori con lettore ottico da una cedola di "
                      L"versamento PVR");
    pagamenti->AppendSeparator();
    pagamenti->Append(ID_PVR_WRITE_PAIN, L"Crea file pagamenti &pain...",
                      L"Crea un file per pagamenti in formato pain (XML)");
    pagamenti->Append(ID_PVR_READ_CAMT, L"Elabora file camt&54...",
                      L"Registra gli accrediti e addebiti sul conto da un file camt54 (XML)");

    auto* stampa = new wxMenu(0);
    stampa->Append(ID_TESTATA, L"&Testata...",
                   L"Configurazione della testata del documento di stampa, come selezione del "
                   L"bitmap di logo e posizione degli oggetti");
    stampa->Append(ID_FONTDOC, L"Dimen&sioni testo...",
                   L"Imposta la dimensione del testo del documento nel foglio di stampa");
    stampa->Append(ID_CONFIGPRN, L"&Risoluzione...",
                   L"Imposta la dimensione in pixel del foglio di stampa");

    auto* definizioni = new wxMenu(0);
    definizioni->Append(ID_DEF_CLIENTI, L"&Clienti...",
                        L"Valori predefiniti nel menu a discesa per la finestra di dialogo dati "
                        L"clienti");
    definizioni->Append(ID_DEF_PAGAMENTI, L"&Pagamenti...",
                        L"Valori predefiniti per il testo della descrizione nella finestra di "
                        L"dialogo dati pagamento");

    auto* impostazioni = new wxMenu(0);
    impostazioni->Append(ID_GENERALITA, L"&Generalità...",
                         L"Generalità della società che emette i documenti");
    // The Stampa and Definizioni menus become submenus owned by the Impostazioni menu.
    impostazioni->AppendSubMenu(stampa, L"&Stampa", wxEmptyString);
    impostazioni->AppendSubMenu(definizioni, L"&Definizioni", wxEmptyString);
    impostazioni->Append(ID_MAGAZZINO, L"&Magazzino...", L"Configurazione opzioni magazzino");
    impostazioni->Append(ID_RICHIAMI, L"Testo &richiami...",
                         L"Gestione testo per la creazione automatica dei richiami di pagamento");
    impostazioni->Append(ID_CEDOLE, L"Cedole di &versamento...",
                         L"Gestione per la stampa delle cedole di versamento");
    impostazioni->Append(ID_DATA, L"D&ata documenti...",
                         L"Opzione per la data dei nuovi documenti");
    impostazioni->Append(ID_FILTRI, L"&Filtri per documenti...",
                         L"Gestione filtri per l'organizzazione di gruppi per documenti");
    impostazioni->AppendSeparator();
    impostazioni->Append(ID_TIPO_DOCUMENTI, L"Tipo d&ocumenti...", L"Gestione tipo di documenti");
    impostazioni->Append(ID_TIPO_CONTI, L"Tipo &conti...", L"Gestione tipo di conti");
    impostazioni->Append(ID_TIPO_PAGAMENTI, L"Tipo pagam&enti...",
                         L"Gestione tipo di pagamenti (descrizione, termine)");
    impostazioni->AppendSeparator();
    impostazioni->AppendCheckItem(ID_CODEBAR_ACTIVE, L"&Lettore codice a barre",
                                  L"Pronto per la lettura da un lettore di codici a barre");
    // Unchecked unless CB_ACT holds a nonzero value; the destructor writes the state back.
    impostazioni->Check(ID_CODEBAR_ACTIVE, Config()->ReadLong("/Settings/CB_ACT", 0) != 0);

    auto* database = new wxMenu(0);
    database->Append(ID_ARCHIVIA, L"&Archivia...", L"Sposta i documenti di un tipo in un archivio");
    database->Append(ID_BACKUP, L"&Copia di sicurezza...",
                     L"Fa una copia di sicurezza del database, in un file con estensione SQL");
    database->Append(ID_RICONNETTI, L"&Ripristina connessione SQL",
                     L"Ripristina la connessione al server del database SQL");
    database->AppendSeparator();
    database->Append(ID_AVVISO_SQL, L"Avvi&so copia di sicurezza...",
                     L"Imposta ogni quanto tempo all'uscita del programma deve essere "
                     L"visualizzato un avviso per la copia di sicurezza del database");
    database->Append(ID_PWD_SQL, L"Cambia &Password...",
                     L"Cambia la password di accesso al database SQL");
    database->Append(ID_PWD_MEM_SQL, L"&Rimuovi password memorizzata",
                     L"Rimuovendo la password memorizzata, per accedere nuovamente al programma "
                     L"sará necessario inserire la password");
    database->AppendSeparator();
    database->Append(ID_INFORMAZIONI_DB, L"&Visualizza versione",
                     L"Visualizza la versione della libreria del client e del server database");

    auto* help = new wxMenu(0);
    help->Append(ID_INFORMAZIONI, L"&Informazioni su...",
                 L"Visualizza le informazioni sul programma come il numero di versione e altro");

    // The menu bar takes ownership of the menus appended to it, and SetMenuBar hands the bar to
    // the frame.
    auto* bar = new wxMenuBar(wxMB_DOCKABLE);
    bar->Append(file, L"&File");
    bar->Append(cliente, L"&Cliente");
    bar->Append(pagamenti, L"&Pagamenti");
    bar->Append(impostazioni, L"&Impostazioni");
    bar->Append(database, L"Data&base");
    bar->Append(help, L"&?");
    SetMenuBar(bar);
}

void wxKobSQLFrame::InitToolbar() {
    // The frame owns the toolbar, and m_pToolBar is what FilterChoice, FitToolbar and the filter
    // handlers use.
    m_pToolBar = CreateToolBar(wxTB_FLAT | wxTB_DOCKABLE, wxID_ANY);
    m_pToolBar->SetToolBitmapSize(kImageSize);
    // A temporary list holding the 21 pictures of the toolbar strip. The tools get their own
    // bitmaps, so it is deleted after Realize.
    wxImageList* images = ImageStrip(xpm_toolbar, 21);

    // Cleared so the list holds exactly one entry for each tool added below, 20 in all.
    m_toolImages.clear();
    // Adds a tool with the strip picture at the given index. It also keeps that tool's full-size
    // image, which FitToolbar rescales from each time.
    auto tool = [&](int id, const wchar_t* label, const wchar_t* shortHelp, const wchar_t* longHelp,
                    int image, wxItemKind kind = wxITEM_NORMAL) {
        const wxBitmap bitmap = images->GetBitmap(image);
        m_pToolBar->AddTool(id, label, bitmap, wxNullBitmap, kind, shortHelp, longHelp);
        m_toolImages.emplace_back(id, bitmap.ConvertToImage());
    };

    tool(ID_NUOVO, L"Nuovo", L"Nuovo", L"Crea un nuovo documento", 0);
    tool(ID_STAMPA_UNIONE, L"Unione", L"Unione", L"Unisce uno o più documenti in uno nuovo", 1);
    m_pToolBar->AddSeparator();
    tool(ID_APRI, L"Apri", L"Apri", L"Apri un documento esistente", 2);
    tool(ID_SALVA, L"Salva", L"Salva", L"Salva il documento corrente", 4);
    tool(ID_CANCELLA, L"Cancella", L"Cancella", L"Cancella il documento corrente", 5);
    m_pToolBar->AddSeparator();
    // A check tool: its pressed state means a filter is active, and OnAttivaFiltro handles a click
    // on it.
    tool(ID_FILTRO, L"Filtro documenti", L"Filtro documenti",
         L"Seleziona un filtro per la lista dei documenti", 18, wxITEM_CHECK);

    // The choice is created with the toolbar as its parent and a width of 120 pixels. It is found
    // again by its id through FilterChoice.
    auto* choice = new wxChoice(m_pToolBar, ID_FILTRO_CHOICE, wxDefaultPosition, wxSize(120, -1));
    m_pToolBar->AddControl(choice, wxEmptyString);
    // Needs the choice to be on the toolbar already. It fills the choice from Filtri and sets both
    // the toggle and the choice's enabled state from DF_FAT.
    ShowFilterSetting();

    m_pToolBar->AddSeparator();
    tool(ID_PROPRIETA, L"Proprietà documento", L"Proprietà documento",
         L"Cambia le proprietà del documento corrente", 14);
    tool(ID_DETTAGLI, L"Articoli dettagli/inserisci", L"Articoli dettagli/inserisci",
         L"Nel documento corrente vengono visualizzati gli articoli selezionati dal magazzino, "
         L"dal magazzino inserisce l'articolo selezionato nel documento corrente",
         3);
    tool(ID_ALLEGATI, L"Allegati documento", L"Allegati",
         L"Gestione degli allegati per il documento in formato immagine", 20);
    tool(ID_PAGAMENTO, L"Pagamento", L"Pagamento",
         L"Registra il o i pagamenti per il documento corrente", 13);
    m_pToolBar->AddSeparator();
    tool(ID_CERCA_CLIENTE, L"Cerca cliente", L"Cerca cliente", L"Cerca un cliente nel database",
         19);
    tool(ID_NUOVO_CLIENTE, L"Nuovo cliente", L"Nuovo cliente", L"Crea un nuovo cliente", 6);
    tool(ID_MODIFICA_CLIENTE, L"Modifica cliente", L"Modifica cliente",
         L"Modifica il cliente del documento corrente", 7);
    tool(ID_CANCELLA_CLIENTE, L"Cancella cliente", L"Cancella cliente",
         L"Cancella il cliente del documento corrente", 8);
    m_pToolBar->AddSeparator();
    tool(ID_GRASSETTO, L"Grassetto", L"Grassetto",
         L"Imposta il testo in grassetto nella cella attiva della griglia", 15, wxITEM_CHECK);
    tool(ID_CORSIVO, L"Corsivo", L"Corsivo",
         L"Imposta il testo in corsivo nella cella attiva della griglia", 16, wxITEM_CHECK);
    tool(ID_SOTTOLINEATO, L"Sottolineato", L"Sottolineato",
         L"Imposta il testo sottolineato nella cella attiva della griglia", 17, wxITEM_CHECK);
    m_pToolBar->AddSeparator();
    tool(ID_ANTEPRIMA, L"Anteprima di stampa", L"Anteprima di stampa",
         L"Visualizza un anteprima di stampa del documeno attivo", 9);
    tool(ID_STAMPA, L"Stampa", L"Stampa", L"Stampa il documento attivo", 10);
    m_pToolBar->AddSeparator();
    tool(ID_INFORMAZIONI, L"Informazioni su", L"Informazioni su",
         L"Visualizza le informazioni sulla versione e il produttore", 11);

    m_pToolBar->Realize();
    delete images;
    // Tools start at full size; FitToolbar compares against this to skip redundant rescaling.
    m_nToolSize = kImageSize.x;
    // Bound only now, so a size event cannot reach FitToolbar before the tool images are recorded.
    Bind(wxEVT_SIZE, &wxKobSQLFrame::OnSizeToolbar, this);
}

void wxKobSQLFrame::OnSizeToolbar(wxSizeEvent& event) {
    // Skipped so the frame's default sizing still lays out the toolbar and the book.
    event.Skip();
    FitToolbar(GetClientSize().x);
}

void wxKobSQLFrame::FitToolbar(int width) {
    // Nothing can be fitted before the toolbar and its images exist, or while the window has no
    // width.
    if (!m_pToolBar || m_toolImages.empty() || width <= 0) return;
    // Without this, GetBestSize could return a cached width measured with the previous icon size.
    m_pToolBar->InvalidateBestSize();
    const int tools = static_cast<int>(m_toolImages.size());
    // Each step of the image size changes every tool's width by as much.
    const int full = m_pToolBar->GetBestSize().x + (kImageSize.x - m_nToolSize) * tools;
    int size = kImageSize.x;
    // Sizes 32 and then 24 are tried. Size 16 is used when neither fits, even if 16 does not fit
    // either. With full = 920 and 20 tools: a width of 1000 keeps 32, 800 gives 24 (920 - 160 =
    // 760), and 700 gives 16.
    for (int smaller : {24, 16}) {
        if (full - (kImageSize.x - size) * tools <= width) break;
        size = smaller;
    }
    // Most resize events do not cross a threshold, and they return here without rebuilding the
    // toolbar.
    if (size == m_nToolSize) return;
    m_nToolSize = size;
    for (const auto& [id, image] : m_toolImages) {
        // Each rescale starts from the stored full-size image, so going 32 to 16 to 24 does not
        // lose quality.
        wxImage scaled = image;
        // The mask becomes transparency, which survives the scaling.
        if (scaled.HasMask()) scaled.InitAlpha();
        // At full size the stored image is used without scaling.
        if (size != kImageSize.x) scaled.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
        m_pToolBar->SetToolNormalBitmap(id, wxBitmap(scaled));
    }
    m_pToolBar->SetToolBitmapSize(wxSize(size, size));
    // The new bitmaps and size only take effect in the layout after Realize.
    m_pToolBar->Realize();
}

void wxKobSQLFrame::InitListBook() {
    // The list of page names and pictures stands to the left of the pages.
    m_pListBook = new wxListbook(this, ID_LISTBOOK, wxDefaultPosition, wxDefaultSize, wxLB_LEFT);
    // The book owns the image list and keeps it as long as it lives.
    m_pListBook->AssignImageList(ImageStrip(xpm_tabbar, 9));

    // Each panel's window id is a PAGE_ value, which CurrentPageId and the switches below use to
    // identify it. The fourth argument of AddPage indexes the 9-picture tab strip, so the page
    // order need not follow the picture order.
    const wxSize size(800, 600);
    const long style = wxTAB_TRAVERSAL;
    wxWindow* book = m_pListBook;
    m_pKobPanel = new KobPanel(book, PAGE_EDITOR, wxDefaultPosition, size, style);
    // A document made from a slip's coding line is looked for again among the stored bills when
    // it is first saved.
    m_pKobPanel->SetStoredBillCheck(CheckStoredBill);
    // The editor is the selected page from the start. The page-change event this may raise comes
    // before m_bBuilt is set.
    m_pListBook->AddPage(m_pKobPanel, L"Editor documenti", true, 0);
    m_pCedPanel = new CedPanel(book, PAGE_CEDOLE, wxDefaultPosition, size, style);
    m_pListBook->AddPage(m_pCedPanel, L"Cedole di versamento", false, 1);
    m_pDocPanel = new DocPanel(book, PAGE_DOCUMENTI, wxDefaultPosition, size, style);
    m_pListBook->AddPage(m_pDocPanel, L"Gestione documenti", false, 2);
    m_pCntPanel = new CntPanel(book, PAGE_CONTI, wxDefaultPosition, size, style);
    m_pListBook->AddPage(m_pCntPanel, L"Gestione conti", false, 8);
    m_pMagPanel = new MagPanel(book, PAGE_MAGAZZINO, wxDefaultPosition, size, style);
    m_pListBook->AddPage(m_pMagPanel, L"Gestione magazzino", false, 4);
    m_pFogPanel = new FogPanel(book, PAGE_FOGLIO, wxDefaultPosition, size, style);
    m_pListBook->AddPage(m_pFogPanel, L"Foglio intestato", false, 5);
    m_pStaPanel = new StaPanel(book, PAGE_STATISTICHE, wxDefaultPosition, size, style);
    m_pListBook->AddPage(m_pStaPanel, L"Statistiche prodotti", false, 6);
    m_pRicPanel = new RicPanel(book, PAGE_RICHIAMI, wxDefaultPosition, size, style);
    m_pListBook->AddPage(m_pRicPanel, L"Richiami documenti", false, 7);
    m_pRiePanel = new RiePanel(book, PAGE_RIEPILOGO, wxDefaultPosition, size, style);
    m_pListBook->AddPage(m_pRiePanel, L"Riepilogo pagamenti", false, 3);
}

// --- the filter selector ------------------------------------------------------------------

wxChoice* wxKobSQLFrame::FilterChoice() const {
    // Null when there is no toolbar yet, or when the control with that id is not a wxChoice.
    return m_pToolBar ? dynamic_cast<wxChoice*>(m_pToolBar->FindControl(ID_FILTRO_CHOICE))
                      : nullptr;
}

void wxKobSQLFrame::EnableFilterChoice(bool enable) {
    // The choice's own id is passed, since the choice was added as a toolbar control with that id.
    m_pToolBar->EnableTool(ID_FILTRO_CHOICE, enable);
    // The toolbar may only grey the tool's container: the control follows explicitly.
    if (wxChoice* choice = FilterChoice()) choice->Enable(enable);
}

// Returns false if the choice is missing or Filtri cannot be read; after a failed query the choice
// is left empty. A true result does not mean dfFat was found, and callers check the selection.
bool wxKobSQLFrame::FillFilterChoice(long dfFat) {
    wxChoice* choice = FilterChoice();
    if (!choice) return false;
    // Emptied first, so repeated calls do not add duplicate entries.
    choice->Clear();
    CSqlVox q(m_pSQL);
    if (!q.Query("select RIF,NOME from Filtri order by NOME") || !q.StoreResult()) return false;
    while (q.FetchRow()) {
        const long rif = q.GetRowLong(0);
        // Each item carries its filter's RIF, which ItemRif reads back. The choice owns the client
        // object.
        const int item = choice->Append(Text(q, 1), new KobChoiceData(rif));
        if (rif == dfFat) choice->SetSelection(item);
    }
    return true;
}

bool wxKobSQLFrame::ShowFilterSetting() {
    // DF_FAT holds the RIF of the selected filter, and 0 means no filter.
    long dfFat = Config()->ReadLong("/Settings/DF_FAT", 0);
    bool reset = false;
    // A filter that is no longer there (deleted here or by another workstation) would leave
    // every type list empty: it counts as no filter. When Filtri cannot be read, nothing is
    // known and the setting stays.
    if (FillFilterChoice(dfFat) && dfFat != 0 && FilterChoice()->GetSelection() == wxNOT_FOUND) {
        dfFat = 0;
        Config()->Write("/Settings/DF_FAT", 0L);
        reset = true;
    }
    // The toggle shows whether a filter is active, and the choice can be used only while it is.
    // Returns true only when a stale setting was reset. For example, DF_FAT = 7 with no Filtri row
    // of RIF 7 writes 0, releases the toggle and returns true.
    m_pToolBar->ToggleTool(ID_FILTRO, dfFat != 0);
    EnableFilterChoice(dfFat != 0);
    return reset;
}

bool wxKobSQLFrame::FilterSettingDropped() const {
    // True when the toggle still shows a filter but the stored setting is none, meaning the
    // setting was cleared after the toolbar was last set from it.
    return m_pToolBar->GetToolState(ID_FILTRO) && Config()->ReadLong("/Settings/DF_FAT", 0) == 0;
}

void wxKobSQLFrame::FollowFilterSetting() {
    // Checked again here, because several deferred calls from the update handler can be queued
    // before the first one runs.
    if (!FilterSettingDropped()) return;
    ShowFilterSetting();
    UpdateListDoc();
}

void wxKobSQLFrame::OnChoiceTool(wxCommandEvent&) {
    wxChoice* choice = FilterChoice();
    // With nothing selected, no RIF is stored and the lists stay as they are.
    if (!choice || choice->GetSelection() == wxNOT_FOUND) return;
    // The setting is written before UpdateListDoc, which reads the filter through the
    // configuration.
    Config()->Write("/Settings/DF_FAT", ItemRif(choice, choice->GetSelection()));
    UpdateListDoc();
}

void wxKobSQLFrame::OnAttivaFiltro(wxCommandEvent&) {
    wxChoice* choice = FilterChoice();
    // The check tool has already changed state when the click arrives, so this reads the new
    // state.
    if (!m_pToolBar->GetToolState(ID_FILTRO)) {
        Config()->Write("/Settings/DF_FAT", 0L);
        EnableFilterChoice(false);
        UpdateListDoc();
    } else if (choice && choice->GetCount() > 0) {
        // With no item selected, the first filter is chosen, so pressing the toggle always
        // activates a real filter.
        if (choice->GetSelection() == wxNOT_FOUND) choice->SetSelection(0);
        Config()->Write("/Settings/DF_FAT", ItemRif(choice, choice->GetSelection()));
        UpdateListDoc();
        EnableFilterChoice(true);
    }
    // Redraws the toolbar after the toggle and the choice's state have changed.
    m_pToolBar->Realize();
}

// --- pages --------------------------------------------------------------------------------

int wxKobSQLFrame::CurrentPageId() const {
    // 0 when there is no book or no page; 0 matches no PAGE_ case in the switches.
    const wxWindow* page = m_pListBook ? m_pListBook->GetCurrentPage() : nullptr;
    return page ? page->GetId() : 0;
}

void wxKobSQLFrame::OnListBookPageChanged(wxBookCtrlEvent& event) {
    // Adding the first page selects it while the frame is still being built.
    if (!m_bBuilt) return;

    const int old = event.GetOldSelection();
    if (old != wxNOT_FOUND) {
        // The page being left is looked up by its index, and then told apart by its window id.
        const wxWindow* left = m_pListBook->GetPage(static_cast<size_t>(old));
        // Taking the focus away from a grid commits the cell being edited there.
        if (left && left->GetId() == PAGE_EDITOR) Focus(m_pKobPanel->FindWindow(ID_KOB_INFO));
        // Same purpose for the stock page: the focus is moved to one of its windows.
        if (left && left->GetId() == PAGE_MAGAZZINO) Focus(m_pMagPanel->FindWindow(6000));
    }

    // The page now shown rereads its lists and sets the frame title.
    ShowPageContents(CurrentPageId());
}

// The editor and sheet pages take their title from their open document; the others take a fixed
// page title. Each list page refills its type selection before rereading its list, every time it
// is shown.
void wxKobSQLFrame::ShowPageContents(int page) {
    switch (page) {
        case PAGE_EDITOR:
            SetTitle(m_pKobPanel->GetDocumentName());
            m_pKobPanel->SetFocus();
            break;
        case PAGE_DOCUMENTI:
            SetTitle(PageTitle(page));
            m_pDocPanel->UpdateTipoDoc();
            m_pDocPanel->UpdateList();
            break;
        case PAGE_CONTI:
            SetTitle(PageTitle(page));
            m_pCntPanel->UpdateTipoCnt();
            m_pCntPanel->UpdateList();
            break;
        case PAGE_MAGAZZINO:
            SetTitle(PageTitle(page));
            m_pMagPanel->UpdateList();
            break;
        case PAGE_FOGLIO:
            SetTitle(m_pFogPanel->GetDocumentName());
            m_pFogPanel->SetFocus();
            break;
        case PAGE_STATISTICHE:
            SetTitle(PageTitle(page));
            m_pStaPanel->UpdateTipoDoc();
            m_pStaPanel->UpdateList();
            break;
        case PAGE_RICHIAMI:
            SetTitle(PageTitle(page));
            m_pRicPanel->UpdateTipoDoc();
            m_pRicPanel->UpdateList();
            break;
        case PAGE_RIEPILOGO:
            // The summary is computed only on the page's own button.
            SetTitle(PageTitle(page));
            m_pRiePanel->SetFocus();
            break;
        case PAGE_CEDOLE:
            SetTitle(PageTitle(page));
            m_pCedPanel->UpdateTipoCed();
            m_pCedPanel->UpdateTipoDoc();
            m_pCedPanel->UpdateList();
            m_pCedPanel->SetFocus();
            break;
        default:
            break;
    }
}

wxKobSQLFrame::TypeFill wxKobSQLFrame::FillEditorTypes() {
    // A reference, so the type's properties copied below go into the editor's own record.
    KobPanelData& rec = m_pKobPanel->m_Data;
    auto* types = FindChild<wxChoice>(m_pKobPanel, ID_KOB_TIPO);
    // The types of the database connected now are none of a document of another one: nothing is
    // read for it.
    if (!types || m_pKobPanel->IsFromOtherDatabase()) return TypeFill::Filled;

    // A nonzero NKOB marks a saved document.
    if (rec.NKOB != 0) {
        // A saved document keeps its type: the list holds only that one.
        CSqlVox q(m_pSQL);
        // The type name is looked up from the record's RIF. A failed query, or a result that
        // cannot be stored, gives Failed.
        if (!q.Query(wxString::Format("select DICITURA from Documenti where RIF=%ld", rec.RIF)
                         .ToStdString()) ||
            !q.StoreResult()) {
            return TypeFill::Failed;
        }
        // No row means the document's type no longer exists.
        if (!q.FetchRow()) {
            // A modified document keeps its type, and with it its number, until the user has
            // been asked about its changes.
            if (!m_pKobPanel->m_bModified) types->Clear();
            return TypeFill::Gone;
        }
        types->Clear();
        // The single entry carries the same RIF, so ItemRif on it gives the record's type.
        types->Append(Text(q, 0), new KobChoiceData(rec.RIF));
        return TypeFill::Filled;
    }

    // A new document may take any type allowed by the filter that ReadDefaultDocType finds in the
    // configuration.
    long filtro = 0;
    long defaultType = 0;
    std::vector<DocTypeRow> rows;
    // A failed read of either the default or the type list gives Failed, before the choice is
    // cleared, so the current list stays.
    if (ReadDefaultDocType(m_pSQL, *Config(), &filtro, &defaultType) == DbRead::Failed ||
        !ListDocTypes(m_pSQL, filtro, &rows)) {
        return TypeFill::Failed;
    }
    types->Clear();
    // Every allowed type is listed. Only the row matching the record's RIF copies its properties
    // into the record; if no row matches, the record is left as it was.
    for (const DocTypeRow& row : rows) {
        types->Append(row.dicitura, new KobChoiceData(row.rif));
        if (row.rif != rec.RIF) continue;
        rec.DOCUMENTO = row.documento;
        rec.IVAINCL = row.ivaincl;
        rec.CALCOLA = row.calcola;
        rec.SCARICO = row.scarico;
        rec.IVA = row.iva;
        rec.VALUTA = row.valuta;
        rec.RIFLINK = row.riflink;
        // The amount column is read-only while the type computes the amounts.
        if (const DocLayout* layout = GetDocLayout(rec.FORMATO)) {
            if (OVGrid* grid = m_pKobPanel->Grid()) {
                // The amount column is looked up from the document's layout (FORMATO), and its
                // style follows CALCOLA.
                grid->SetColumnStyle(layout->amount, DocAmountStyle(rec.CALCOLA));
            }
        }
    }
    return TypeFill::Filled;
}

void wxKobSQLFrame::UpdateListDoc() {
    // What the user typed into the editor goes into its record before the record is shown again.
    m_pKobPanel->TakeInput();
    // Kept so that refreshing the display leaves the modified state as it was; it is put back
    // after UpdateData.
    const bool modified = m_pKobPanel->m_bModified;
    const TypeFill filled = FillEditorTypes();
    if (filled == TypeFill::Failed) {
        // Nothing is known about the types: the open document, its number and its type stay,
        // and the lists of the other pages are not read either (one message is enough).
        KobDbError();
        return;
    }
    if (filled == TypeFill::Gone) {
        // The saved document's type is gone, and with it the tables it could be saved into: a
        // new document is started, which asks first about the changes of a modified one.
        wxCommandEvent start(wxEVT_MENU, ID_NUOVO);
        start.SetEventObject(this);
        GetEventHandler()->AddPendingEvent(start);
    }
    m_pKobPanel->UpdateData(true);
    m_pKobPanel->m_bModified = modified;

    // Only the page on screen is reread now; the others reread their lists when shown through
    // ShowPageContents. The slips page refreshes only its document types here.
    switch (CurrentPageId()) {
        case PAGE_DOCUMENTI:
            m_pDocPanel->UpdateTipoDoc();
            m_pDocPanel->UpdateList();
            break;
        case PAGE_STATISTICHE:
            m_pStaPanel->UpdateTipoDoc();
            m_pStaPanel->UpdateList();
            break;
        case PAGE_RICHIAMI:
            m_pRicPanel->UpdateTipoDoc();
            m_pRicPanel->UpdateList();
            break;
        case PAGE_CEDOLE:
            m_pCedPanel->UpdateTipoDoc();
            break;
        default:
            break;
    }
}

// --- enable rules -------------------------------------------------------------------------

FrameState wxKobSQLFrame::GetFrameState() const {
    // The snapshot is read by IsRuleEnabled and RecordOfCommand; panels that do not exist leave
    // its defaults.
    FrameState s;
    s.page = CurrentPageId();
    if (m_pKobPanel) {
        s.editorModified = m_pKobPanel->m_bModified;
        s.editorNKOB = m_pKobPanel->m_Data.NKOB;
        s.editorNCLIENTE = m_pKobPanel->m_Data.NCLIENTE;
        s.editorRIF = m_pKobPanel->m_Data.RIF;
    }
    if (m_pFogPanel) {
        s.sheetModified = m_pFogPanel->m_bModified;
        s.sheetNKOB = m_pFogPanel->m_Data.NKOB;
        s.sheetNCLIENTE = m_pFogPanel->m_Data.NCLIENTE;
    }
    if (const auto* grid = FindChild<OVGrid>(m_pDocPanel, 6012)) {
        const int line = grid->GetSelectLine();
        // -1 means no line is selected; the line's parameter is read only when one is.
        s.docLineSelected = line != -1;
        if (s.docLineSelected) s.docLineParam = grid->GetLineParam(line);
    }
    if (const auto* grid = FindChild<OVGrid>(m_pMagPanel, 5999)) {
        s.magLineSelected = grid->GetSelectLine() != -1;
    }
    // Left at its default when the toolbar holds no choice.
    if (const wxChoice* choice = FilterChoice()) s.filterItems = choice->GetCount();
    if (m_pCedPanel) s.slipListMode = m_pCedPanel->IsListMode();
    return s;
}

// Runs before the frame's event table for every event. A menu command that works on the editor's
// or the sheet's record is stopped, by returning true, when KobRefuseOtherDatabase refuses that
// record's DBSTAMP.
bool wxKobSQLFrame::TryBefore(wxEvent& event) {
    if (event.GetEventType() == wxEVT_MENU) {
        switch (RecordOfCommand(event.GetId(), GetFrameState())) {
            case CommandRecord::Editor:
                if (KobRefuseOtherDatabase(m_pKobPanel->m_Data.DBSTAMP, this)) return true;
                break;
            case CommandRecord::Sheet:
                if (KobRefuseOtherDatabase(m_pFogPanel->m_Data.DBSTAMP, this)) return true;
                break;
            case CommandRecord::None:
                break;
        }
    }
    // Every other event, and any command that is not refused, follows normal processing.
    return wxFrame::TryBefore(event);
}

void wxKobSQLFrame::OnUpdateNuovo(wxUpdateUIEvent& event) {
    // Update-UI events come often, so each one builds a fresh snapshot. The event table also
    // routes open, open by number, search client and new client here, so those are enabled exactly
    // like New.
    event.Enable(IsRuleEnabled(EnableRule::Nuovo, GetFrameState()));
}

void wxKobSQLFrame::OnUpdateStampaUnione(wxUpdateUIEvent& event) {
    event.Enable(IsRuleEnabled(EnableRule::StampaUnione, GetFrameState()));
}

void wxKobSQLFrame::OnUpdateSalva(wxUpdateUIEvent& event) {
    event.Enable(IsRuleEnabled(EnableRule::Salva, GetFrameState()));
}

void wxKobSQLFrame::OnUpdateCancella(wxUpdateUIEvent& event) {
    event.Enable(IsRuleEnabled(EnableRule::Cancella, GetFrameState()));
}

void wxKobSQLFrame::OnUpdateClienteModCan(wxUpdateUIEvent& event) {
    event.Enable(IsRuleEnabled(EnableRule::ClienteModCan, GetFrameState()));
}

void wxKobSQLFrame::OnUpdateProprieta(wxUpdateUIEvent& event) {
    event.Enable(IsRuleEnabled(EnableRule::Proprieta, GetFrameState()));
}

void wxKobSQLFrame::OnUpdateAttivaFiltro(wxUpdateUIEvent& event) {
    event.Enable(IsRuleEnabled(EnableRule::AttivaFiltro, GetFrameState()));
    // FollowFilterSetting is deferred until after this event, so the toolbar is not changed and
    // the lists are not reread inside the update pass.
    if (FilterSettingDropped()) CallAfter(&wxKobSQLFrame::FollowFilterSetting);
}

void wxKobSQLFrame::OnUpdateDettagli(wxUpdateUIEvent& event) {
    event.Enable(IsRuleEnabled(EnableRule::Dettagli, GetFrameState()));
}

void wxKobSQLFrame::OnUpdateAllegati(wxUpdateUIEvent& event) {
    event.Enable(IsRuleEnabled(EnableRule::Allegati, GetFrameState()));
}

void wxKobSQLFrame::OnUpdatePagamento(wxUpdateUIEvent& event) {
    event.Enable(IsRuleEnabled(EnableRule::Pagamento, GetFrameState()));
}

void wxKobSQLFrame::OnUpdateArchivia(wxUpdateUIEvent& event) {
    // The event table also uses this rule for reading camt files.
    event.Enable(IsRuleEnabled(EnableRule::Archivia, GetFrameState()));
}

// --- closing ------------------------------------------------------------------------------

void wxKobSQLFrame::OnQuit(wxCommandEvent&) { Close(false); }

// The close is never vetoed. Returning without Destroy simply leaves the frame open.
void wxKobSQLFrame::OnClose(wxCloseEvent&) {
    // A false result from either check ends the close, and the program stays open.
    if (!SaveChangesFirst(
            PAGE_EDITOR,
            L"Attenzione nella parte \"Editor documenti\" \u00e9 presente un documento "
            L"non salvato!\nSalvarlo ora?"))
        return;
    if (!SaveChangesFirst(
            PAGE_FOGLIO,
            L"Attenzione nella parte \"Foglio intestato\" \u00e9 presente un documento "
            L"non salvato!\nSalvarlo ora?"))
        return;

    // DT_BAK holds the last backup date and DT_AVV the reminder interval, 30 when it is unset.
    // last receives the date to show in the message.
    wxDateTime last;
    const BackupReminder reminder =
        CheckBackupReminder(Config()->Read("/Settings/DT_BAK", wxEmptyString),
                            Config()->ReadLong("/Settings/DT_AVV", 30), wxDateTime::Now(), &last);
    // Starts as no, so when no reminder is due the frame is destroyed without a question.
    int answer = wxNO;
    if (reminder == BackupReminder::UnknownDate) {
        answer = KobAskYesNoCancel(
            L"Attenzione!\nImpossibile determinare l'esecuzione dell'utlima copia di "
            L"sicurezza.\nEseguire la copia di sicurezza?",
            this);
    } else if (reminder == BackupReminder::Due) {
        answer = KobAskYesNoCancel(
            wxString::Format(L"Attenzione!\nL'ultima copia di sicurezza risale al "
                             L"%s.\nEseguire la copia di sicurezza?",
                             last.Format("%d-%m-%Y")),
            this);
    }
    // Cancel on either question keeps the program open.
    if (answer == wxCANCEL) return;
    if (answer == wxYES) {
        // Any result of the backup dialog other than 5100 keeps the program open.
        if (ShowCentred<CDlgBackup>(this) != 5100) return;
    }
    // Destroy is used rather than skipping the event, since OnClose has handled the close itself.
    Destroy();
}

// clang-format off
wxBEGIN_EVENT_TABLE(wxKobSQLFrame, wxFrame)
    EVT_MENU(ID_NUOVO, wxKobSQLFrame::NuovoDocumento)
    EVT_MENU(ID_STAMPA_UNIONE, wxKobSQLFrame::StampaUnione)
    EVT_MENU(ID_APRI, wxKobSQLFrame::ApriDocumento)
    EVT_MENU(ID_APRI_RIF, wxKobSQLFrame::ApriDocRif)
    EVT_MENU(ID_SALVA, wxKobSQLFrame::SalvaDocumento)
    EVT_MENU(ID_CANCELLA, wxKobSQLFrame::CancellaDocumento)
    EVT_MENU(ID_CERCA_CLIENTE, wxKobSQLFrame::SelezionaCliente)
    EVT_MENU(ID_NUOVO_CLIENTE, wxKobSQLFrame::NuovoCliente)
    EVT_MENU(ID_MODIFICA_CLIENTE, wxKobSQLFrame::ModificaCliente)
    EVT_MENU(ID_CANCELLA_CLIENTE, wxKobSQLFrame::CancellaCliente)
    EVT_MENU(ID_FILTRO, wxKobSQLFrame::OnAttivaFiltro)
    EVT_MENU(ID_PROPRIETA, wxKobSQLFrame::ProprietaDocumento)
    EVT_MENU(ID_DETTAGLI, wxKobSQLFrame::OnDettagli)
    EVT_MENU(ID_ALLEGATI, wxKobSQLFrame::OnAllegati)
    EVT_MENU(ID_PAGAMENTO, wxKobSQLFrame::OnPagamento)
    EVT_MENU(ID_ANTEPRIMA, wxKobSQLFrame::AnteprimaDocumento)
    EVT_MENU(ID_STAMPA, wxKobSQLFrame::StampaDocumento)
    EVT_MENU(ID_INFORMAZIONI, wxKobSQLFrame::Informazioni)
    EVT_MENU(ID_GRASSETTO, wxKobSQLFrame::OnTG)
    EVT_MENU(ID_CORSIVO, wxKobSQLFrame::OnTC)
    EVT_MENU(ID_SOTTOLINEATO, wxKobSQLFrame::OnTS)
    EVT_MENU(ID_GENERALITA, wxKobSQLFrame::Generalita)
    EVT_MENU(ID_ESPORTA_CLIENTI, wxKobSQLFrame::EsportaClienti)
    EVT_MENU(ID_DEF_CLIENTI, wxKobSQLFrame::OnDefinizioni)
    EVT_MENU(ID_DEF_PAGAMENTI, wxKobSQLFrame::OnDefPagamenti)
    EVT_MENU(ID_DATA, wxKobSQLFrame::OnData)
    EVT_MENU(ID_FILTRI, wxKobSQLFrame::OnFiltri)
    EVT_MENU(ID_TESTATA, wxKobSQLFrame::Testata)
    EVT_MENU(ID_FONTDOC, wxKobSQLFrame::FontDoc)
    EVT_MENU(ID_CONFIGPRN, wxKobSQLFrame::ConfigPrn)
    EVT_MENU(ID_MAGAZZINO, wxKobSQLFrame::OnMagazzino)
    EVT_MENU(ID_RICHIAMI, wxKobSQLFrame::OnRichiami)
    EVT_MENU(ID_TIPO_DOCUMENTI, wxKobSQLFrame::TipoDocumenti)
    EVT_MENU(ID_TIPO_CONTI, wxKobSQLFrame::TipoConti)
    EVT_MENU(ID_TIPO_PAGAMENTI, wxKobSQLFrame::TipoPagamenti)
    EVT_MENU(ID_ARCHIVIA, wxKobSQLFrame::OnArchivia)
    EVT_MENU(ID_RICONNETTI, wxKobSQLFrame::OnRiconnetti)
    EVT_MENU(ID_AVVISO_SQL, wxKobSQLFrame::OnAvvisoSQL)
    EVT_MENU(ID_PWD_SQL, wxKobSQLFrame::OnPwdSQL)
    EVT_MENU(ID_PWD_MEM_SQL, wxKobSQLFrame::OnPwdMemSQL)
    EVT_MENU(ID_CEDOLE, wxKobSQLFrame::OnCedole)
    EVT_MENU(ID_BACKUP, wxKobSQLFrame::OnBackup)
    EVT_MENU(ID_PVR_NEWDOC, wxKobSQLFrame::OnPVRNewDoc)
    EVT_MENU(ID_PVR_WRITE_PAIN, wxKobSQLFrame::OnPVRWritePAIN)
    EVT_MENU(ID_PVR_READ_CAMT, wxKobSQLFrame::OnPVRReadCAMT)
    EVT_MENU(ID_INFORMAZIONI_DB, wxKobSQLFrame::InformazioniDB)
    EVT_MENU(ID_CODEBAR, wxKobSQLFrame::OnCodeBar)
    EVT_MENU(ID_PRINT_ALL, wxKobSQLFrame::OnPrintAll)
    EVT_MENU(ID_ESCI, wxKobSQLFrame::OnQuit)

    EVT_UPDATE_UI(ID_NUOVO, wxKobSQLFrame::OnUpdateNuovo)
    EVT_UPDATE_UI(ID_STAMPA_UNIONE, wxKobSQLFrame::OnUpdateStampaUnione)
    EVT_UPDATE_UI(ID_APRI, wxKobSQLFrame::OnUpdateNuovo)
    EVT_UPDATE_UI(ID_APRI_RIF, wxKobSQLFrame::OnUpdateNuovo)
    EVT_UPDATE_UI(ID_SALVA, wxKobSQLFrame::OnUpdateSalva)
    EVT_UPDATE_UI(ID_CANCELLA, wxKobSQLFrame::OnUpdateCancella)
    EVT_UPDATE_UI(ID_CERCA_CLIENTE, wxKobSQLFrame::OnUpdateNuovo)
    EVT_UPDATE_UI(ID_NUOVO_CLIENTE, wxKobSQLFrame::OnUpdateNuovo)
    EVT_UPDATE_UI(ID_MODIFICA_CLIENTE, wxKobSQLFrame::OnUpdateClienteModCan)
    EVT_UPDATE_UI(ID_CANCELLA_CLIENTE, wxKobSQLFrame::OnUpdateClienteModCan)
    EVT_UPDATE_UI(ID_FILTRO, wxKobSQLFrame::OnUpdateAttivaFiltro)
    EVT_UPDATE_UI(ID_PROPRIETA, wxKobSQLFrame::OnUpdateProprieta)
    EVT_UPDATE_UI(ID_DETTAGLI, wxKobSQLFrame::OnUpdateDettagli)
    EVT_UPDATE_UI(ID_ALLEGATI, wxKobSQLFrame::OnUpdateAllegati)
    EVT_UPDATE_UI(ID_PAGAMENTO, wxKobSQLFrame::OnUpdatePagamento)
    EVT_UPDATE_UI(ID_GRASSETTO, wxKobSQLFrame::OnUpdateTG)
    EVT_UPDATE_UI(ID_CORSIVO, wxKobSQLFrame::OnUpdateTC)
    EVT_UPDATE_UI(ID_SOTTOLINEATO, wxKobSQLFrame::OnUpdateTS)
    EVT_UPDATE_UI(ID_ARCHIVIA, wxKobSQLFrame::OnUpdateArchivia)
    EVT_UPDATE_UI(ID_PVR_NEWDOC, wxKobSQLFrame::OnUpdateStampaUnione)
    EVT_UPDATE_UI(ID_PVR_READ_CAMT, wxKobSQLFrame::OnUpdateArchivia)

    EVT_LISTBOOK_PAGE_CHANGED(ID_LISTBOOK, wxKobSQLFrame::OnListBookPageChanged)
    EVT_CHOICE(ID_FILTRO_CHOICE, wxKobSQLFrame::OnChoiceTool)
    EVT_CLOSE(wxKobSQLFrame::OnClose)
wxEND_EVENT_TABLE()
// clang-format on
