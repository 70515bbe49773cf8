#include "wxkobsqlmain.h"

#include <wx/aboutdlg.h>
#include <wx/accel.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/config.h>
#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/listbook.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <vector>

#include "art/kob.xpm"
#include "art/tabbar.xpm"
#include "art/toolbar.xpm"
#include "backup.h"
#include "cedpanel.h"
#include "clicommands.h"
#include "cntpanel.h"
#include "dbconfig.h"
#include "dbconnect.h"
#include "dblogin.h"
#include "dbtext.h"
#include "dlgapri.h"
#include "dlgaprifog.h"
#include "dlgarchivia.h"
#include "dlgavviso.h"
#include "dlgbackup.h"
#include "dlgcedole.h"
#include "dlgcnt.h"
#include "dlgconfigprn.h"
#include "dlgdata.h"
#include "dlgdbsql.h"
#include "dlgdefinizioni.h"
#include "dlgdoc.h"
#include "dlgfiltri.h"
#include "dlgfontdoc.h"
#include "dlggeneralita.h"
#include "dlgmagazzino.h"
#include "dlgpag.h"
#include "dlgpvrnewdoc.h"
#include "dlgpwdsql.h"
#include "dlgreadcamt.h"
#include "dlgrichiami.h"
#include "dlgtestata.h"
#include "dlgunione.h"
#include "dlgwritepain.h"
#include "doclayout.h"
#include "docmerge.h"
#include "docpanel.h"
#include "docstore.h"
#include "fogpanel.h"
#include "framerules.h"
#include "kobids.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "printcmd.h"
#include "pvrscan.h"
#include "ricpanel.h"
#include "riepanel.h"
#include "secretstore.h"
#include "sqlvox.h"
#include "stapanel.h"

namespace {

const wxSize kImageSize(32, 32);

// The images of a strip of square pictures side by side, in an image list with masks.
wxImageList* ImageStrip(const char* const* xpm, int count) {
    auto* list = new wxImageList(kImageSize.x, kImageSize.y, true, count);
    const wxBitmap strip(xpm);
    for (int i = 0; i < count; ++i) {
        list->Add(strip.GetSubBitmap(wxRect(i * kImageSize.x, 0, kImageSize.x, kImageSize.y)));
    }
    return list;
}

wxConfigBase* Config() { return wxConfigBase::Get(); }

// A child window of parent by id, when it is of type T.
template <typename T>
T* FindChild(const wxWindow* parent, int id) {
    if (!parent) return nullptr;
    return dynamic_cast<T*>(parent->FindWindow(id));
}

void Focus(wxWindow* window) {
    if (window) window->SetFocus();
}

// The long an item of a choice carries; 0 when it carries none.
long ItemRif(const wxChoice* choice, int item) {
    if (!choice || item < 0 || static_cast<unsigned>(item) >= choice->GetCount() ||
        !choice->HasClientObjectData()) {
        return 0;
    }
    const auto* data = dynamic_cast<const KobChoiceData*>(choice->GetClientObject(item));
    return data ? data->Value() : 0;
}

}  // namespace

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
    SetLostConnectionAdvice(
        L"Ripristinatela con \"Ripristina connessione SQL\" nel menu Database.");

    InitMenu();
    InitToolbar();
    InitListBook();

    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0);

    wxAcceleratorEntry keys[5];
    keys[0].Set(wxACCEL_ALT, 'B', ID_CODEBAR);
    keys[1].Set(wxACCEL_CTRL | wxACCEL_ALT, 'P', ID_PRINT_ALL);
    keys[2].Set(wxACCEL_CTRL | wxACCEL_SHIFT, 'G', ID_GRASSETTO);
    keys[3].Set(wxACCEL_CTRL | wxACCEL_SHIFT, 'C', ID_CORSIVO);
    keys[4].Set(wxACCEL_CTRL | wxACCEL_SHIFT, 'S', ID_SOTTOLINEATO);
    SetAcceleratorTable(wxAcceleratorTable(5, keys));

    m_pDlgApri = new CDlgApri(this);
    m_pDlgApriFog = new CDlgApriFog(this);

    m_pPrintData = new wxPrintData;
    m_pPrintData->SetPaperId(wxPAPER_A4);
    m_pPageSetupData = new wxPageSetupDialogData(*m_pPrintData);
    m_pPageSetupData->SetMarginTopLeft(wxPoint(0, 0));
    m_pPageSetupData->SetMarginBottomRight(wxPoint(0, 0));

    m_bBuilt = true;

    // The editor starts with a new document once the event loop runs.
    wxCommandEvent start(wxEVT_MENU, ID_NUOVO);
    start.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(start);
}

wxKobSQLFrame::~wxKobSQLFrame() {
    if (wxMenuBar* bar = GetMenuBar()) {
        Config()->Write("/Settings/CB_ACT", bar->IsChecked(ID_CODEBAR_ACTIVE));
    }
    delete m_pPageSetupData;
    delete m_pPrintData;
    delete m_pDlgApri;
    delete m_pDlgApriFog;
}

void wxKobSQLFrame::InitMenu() {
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
    m_pToolBar = CreateToolBar(wxTB_FLAT | wxTB_DOCKABLE, wxID_ANY);
    m_pToolBar->SetToolBitmapSize(kImageSize);
    wxImageList* images = ImageStrip(xpm_toolbar, 21);

    m_toolImages.clear();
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
    tool(ID_FILTRO, L"Filtro documenti", L"Filtro documenti",
         L"Seleziona un filtro per la lista dei documenti", 18, wxITEM_CHECK);

    const long dfFat = Config()->ReadLong("/Settings/DF_FAT", 0);
    auto* choice = new wxChoice(m_pToolBar, ID_FILTRO_CHOICE, wxDefaultPosition, wxSize(120, -1));
    m_pToolBar->AddControl(choice, wxEmptyString);
    FillFilterChoice(dfFat);
    if (dfFat != 0) {
        m_pToolBar->ToggleTool(ID_FILTRO, true);
    } else {
        EnableFilterChoice(false);
    }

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
    m_nToolSize = kImageSize.x;
    Bind(wxEVT_SIZE, &wxKobSQLFrame::OnSizeToolbar, this);
}

void wxKobSQLFrame::OnSizeToolbar(wxSizeEvent& event) {
    event.Skip();
    FitToolbar(GetClientSize().x);
}

void wxKobSQLFrame::FitToolbar(int width) {
    if (!m_pToolBar || m_toolImages.empty() || width <= 0) return;
    m_pToolBar->InvalidateBestSize();
    const int tools = static_cast<int>(m_toolImages.size());
    // Each step of the image size changes every tool's width by as much.
    const int full = m_pToolBar->GetBestSize().x + (kImageSize.x - m_nToolSize) * tools;
    int size = kImageSize.x;
    for (int smaller : {24, 16}) {
        if (full - (kImageSize.x - size) * tools <= width) break;
        size = smaller;
    }
    if (size == m_nToolSize) return;
    m_nToolSize = size;
    for (const auto& [id, image] : m_toolImages) {
        wxImage scaled = image;
        // The mask becomes transparency, which survives the scaling.
        if (scaled.HasMask()) scaled.InitAlpha();
        if (size != kImageSize.x) scaled.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
        m_pToolBar->SetToolNormalBitmap(id, wxBitmap(scaled));
    }
    m_pToolBar->SetToolBitmapSize(wxSize(size, size));
    m_pToolBar->Realize();
}

void wxKobSQLFrame::InitListBook() {
    m_pListBook = new wxListbook(this, ID_LISTBOOK, wxDefaultPosition, wxDefaultSize, wxLB_LEFT);
    // The book owns the image list and keeps it as long as it lives.
    m_pListBook->AssignImageList(ImageStrip(xpm_tabbar, 9));

    const wxSize size(800, 600);
    const long style = wxTAB_TRAVERSAL;
    wxWindow* book = m_pListBook;
    m_pKobPanel = new KobPanel(book, PAGE_EDITOR, wxDefaultPosition, size, style);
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
    return m_pToolBar ? dynamic_cast<wxChoice*>(m_pToolBar->FindControl(ID_FILTRO_CHOICE))
                      : nullptr;
}

void wxKobSQLFrame::EnableFilterChoice(bool enable) {
    m_pToolBar->EnableTool(ID_FILTRO_CHOICE, enable);
    // The toolbar may only grey the tool's container: the control follows explicitly.
    if (wxChoice* choice = FilterChoice()) choice->Enable(enable);
}

void wxKobSQLFrame::FillFilterChoice(long dfFat) {
    wxChoice* choice = FilterChoice();
    if (!choice) return;
    choice->Clear();
    CSqlVox q(m_pSQL);
    if (!q.Query("select RIF,NOME from Filtri order by NOME") || !q.StoreResult()) return;
    while (q.FetchRow()) {
        const long rif = q.GetRowLong(0);
        const int item = choice->Append(Text(q, 1), new KobChoiceData(rif));
        if (rif == dfFat) choice->SetSelection(item);
    }
}

void wxKobSQLFrame::OnChoiceTool(wxCommandEvent&) {
    wxChoice* choice = FilterChoice();
    if (!choice || choice->GetSelection() == wxNOT_FOUND) return;
    Config()->Write("/Settings/DF_FAT", ItemRif(choice, choice->GetSelection()));
    UpdateListDoc();
}

void wxKobSQLFrame::OnAttivaFiltro(wxCommandEvent&) {
    wxChoice* choice = FilterChoice();
    if (!m_pToolBar->GetToolState(ID_FILTRO)) {
        Config()->Write("/Settings/DF_FAT", 0L);
        EnableFilterChoice(false);
        UpdateListDoc();
    } else if (choice && choice->GetCount() > 0) {
        if (choice->GetSelection() == wxNOT_FOUND) choice->SetSelection(0);
        Config()->Write("/Settings/DF_FAT", ItemRif(choice, choice->GetSelection()));
        UpdateListDoc();
        EnableFilterChoice(true);
    }
    m_pToolBar->Realize();
}

// --- pages --------------------------------------------------------------------------------

int wxKobSQLFrame::CurrentPageId() const {
    const wxWindow* page = m_pListBook ? m_pListBook->GetCurrentPage() : nullptr;
    return page ? page->GetId() : 0;
}

void wxKobSQLFrame::OnListBookPageChanged(wxBookCtrlEvent& event) {
    // Adding the first page selects it while the frame is still being built.
    if (!m_bBuilt) return;

    const int old = event.GetOldSelection();
    if (old != wxNOT_FOUND) {
        const wxWindow* left = m_pListBook->GetPage(static_cast<size_t>(old));
        // Taking the focus away from a grid commits the cell being edited there.
        if (left && left->GetId() == PAGE_EDITOR) Focus(m_pKobPanel->FindWindow(ID_KOB_INFO));
        if (left && left->GetId() == PAGE_MAGAZZINO) Focus(m_pMagPanel->FindWindow(6000));
    }

    const int page = CurrentPageId();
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

bool wxKobSQLFrame::FillEditorTypes() {
    KobPanelData& rec = m_pKobPanel->m_Data;
    auto* types = FindChild<wxChoice>(m_pKobPanel, ID_KOB_TIPO);
    if (!types) return true;
    types->Clear();

    CSqlVox q(m_pSQL);
    if (rec.NKOB != 0) {
        // A saved document keeps its type: the list holds only that one.
        if (!q.Query(wxString::Format("select DICITURA from Documenti where RIF=%ld", rec.RIF)
                         .ToStdString()) ||
            !q.StoreResult()) {
            return true;
        }
        if (!q.FetchRow()) return false;
        types->Append(Text(q, 0), new KobChoiceData(rec.RIF));
        return true;
    }

    std::vector<DocTypeRow> rows;
    if (!ListDocTypes(m_pSQL, Config()->ReadLong("/Settings/DF_FAT", 0), &rows)) {
        KobDbError();
        return true;
    }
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
                grid->SetColumnStyle(layout->amount, DocAmountStyle(rec.CALCOLA));
            }
        }
    }
    return true;
}

void wxKobSQLFrame::UpdateListDoc() {
    bool modified = m_pKobPanel->m_bModified;
    if (!FillEditorTypes()) {
        // The saved document's type is gone, and with it the tables it could be saved into:
        // the document is dropped without a question and a new one is started.
        modified = false;
        wxCommandEvent start(wxEVT_MENU, ID_NUOVO);
        start.SetEventObject(this);
        GetEventHandler()->AddPendingEvent(start);
    }
    m_pKobPanel->UpdateData(true);
    m_pKobPanel->m_bModified = modified;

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
        s.docLineSelected = line != -1;
        if (s.docLineSelected) s.docLineParam = grid->GetLineParam(line);
    }
    if (const auto* grid = FindChild<OVGrid>(m_pMagPanel, 5999)) {
        s.magLineSelected = grid->GetSelectLine() != -1;
    }
    if (const wxChoice* choice = FilterChoice()) s.filterItems = choice->GetCount();
    return s;
}

void wxKobSQLFrame::OnUpdateNuovo(wxUpdateUIEvent& event) {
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
    event.Enable(IsRuleEnabled(EnableRule::Archivia, GetFrameState()));
}

bool wxKobSQLFrame::EditedStyleCell(wxPoint& cell) const {
    OVGrid* grid = m_pKobPanel ? m_pKobPanel->Grid() : nullptr;
    const wxWindow* editor = grid ? grid->GetCurrentColWindow() : nullptr;
    return grid && grid->GetActiveCell(cell) && cell.y >= 0 && editor && editor->IsShown();
}

void wxKobSQLFrame::UpdateStyleTool(wxUpdateUIEvent& event, char bit) {
    wxPoint cell;
    if (!EditedStyleCell(cell)) {
        event.Enable(false);
        return;
    }
    event.Enable(true);
    event.Check((m_pKobPanel->Grid()->GetFontStyle(static_cast<short>(cell.x), cell.y) & bit) != 0);
}

void wxKobSQLFrame::OnUpdateTG(wxUpdateUIEvent& event) { UpdateStyleTool(event, 4); }

void wxKobSQLFrame::OnUpdateTC(wxUpdateUIEvent& event) { UpdateStyleTool(event, 2); }

void wxKobSQLFrame::OnUpdateTS(wxUpdateUIEvent& event) { UpdateStyleTool(event, 1); }

// --- font-style commands --------------------------------------------------------------------

void wxKobSQLFrame::ToggleCellStyle(char bit) {
    // The keys act under the same rule that enables the tools: only on a cell being edited.
    wxPoint cell;
    if (!EditedStyleCell(cell)) return;
    OVGrid* grid = m_pKobPanel->Grid();
    const short col = static_cast<short>(cell.x);
    const char style = grid->GetFontStyle(col, cell.y);
    if (grid->SetFontStyle(col, cell.y, static_cast<char>(style ^ bit))) {
        m_pKobPanel->m_bModified = true;
    }
}

void wxKobSQLFrame::OnTG(wxCommandEvent&) { ToggleCellStyle(4); }

void wxKobSQLFrame::OnTC(wxCommandEvent&) { ToggleCellStyle(2); }

void wxKobSQLFrame::OnTS(wxCommandEvent&) { ToggleCellStyle(1); }

// --- document, customer, payment and print commands ----------------------------------------

void wxKobSQLFrame::StampaUnione(wxCommandEvent&) {
    if (CurrentPageId() != PAGE_EDITOR) return;
    CDlgUnione dlg(this);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    DocMergeSources src;
    src.formato = dlg.FORMATO;
    src.riflink = dlg.RIFLINK;
    src.documento = dlg.DOCUMENTO;
    src.tabella = dlg.TABELLA;
    src.nkobs = dlg.LISTANKOB;
    src.soloTotali = dlg.SOLOTOTALI;
    // A merged document without its customer or its documents must not come out unnoticed: the
    // choices are checked before the editor is touched.
    const DocMergeCheck check = CheckMergeSources(m_pSQL, src, dlg.NCLIENTE);
    if (check != DocMergeCheck::Ok) {
        KobError(DocMergeCheckMessage(check), this);
        return;
    }
    if (!SaveChangesFirst(PAGE_EDITOR)) return;

    KobPanel* editor = m_pKobPanel;
    KobPanelData& data = editor->m_Data;
    wxConfigBase* config = Config();
    DocMergeDefaults defaults;
    defaults.dtDay = config->ReadLong(L"/Settings/DT_DAY", 0L);
    defaults.dtVar = config->ReadLong(L"/Settings/DT_VAR", 0L);
    defaults.dfFat = config->ReadLong(L"/Settings/DF_FAT", 0L);
    defaults.dfDoc = config->ReadLong(L"/Settings/DF_DOC", 0L);
    defaults.dfPag = config->ReadLong(L"/Settings/DF_PAG", 0L);
    const long oldFormato = data.FORMATO;
    DocMergeChoices choices;
    StartMergedDocument(m_pSQL, defaults, dlg.FORMATO, &data, &choices);
    if (data.FORMATO != oldFormato) {
        editor->SaveProfile(static_cast<short>(oldFormato));
        editor->InitFormato();
    }
    if (choices.failed) KobDbError();
    auto* tipo = static_cast<wxChoice*>(editor->FindWindow(ID_KOB_TIPO));
    tipo->Clear();
    tipo->Enable(true);
    tipo->SetFocus();
    for (const DocTypeRow& type : choices.types)
        tipo->Append(type.dicitura, new KobChoiceData(type.rif));
    auto* pagamento = static_cast<wxChoice*>(editor->FindWindow(ID_KOB_PAGAMENTO));
    pagamento->Clear();
    for (const PaymentTermRow& term : choices.terms)
        pagamento->Append(term.dicitura, new KobChoiceData(term.termine));

    // The customer's country comes along, so that a QR-bill names the debtor's country.
    if (!ApplyMergeCustomer(m_pSQL, dlg.NCLIENTE, &data)) KobDbError();
    if (BuildMergedBody(m_pSQL, src, data.VALUTA == 0, &data.CONTENUTO) != DocMergeResult::Ok)
        KobDbError();

    editor->UpdateData(true);
    // The merged document exists only in the editor: it counts as changed, so it can be saved
    // and closing asks about it.
    editor->m_bModified = true;
    SetTitle(editor->GetDocumentName());
}

void wxKobSQLFrame::AnteprimaDocumento(wxCommandEvent&) {
    PreviewCurrentPage(this, m_pListBook->GetCurrentPage(), m_pPrintData, m_pPageSetupData);
}

void wxKobSQLFrame::StampaDocumento(wxCommandEvent&) {
    PrintCurrentPage(this, m_pListBook->GetCurrentPage(), m_pPrintData, m_pPageSetupData);
}

void wxKobSQLFrame::OnPrintAll(wxCommandEvent&) {
    PrintDocumentList(this, m_pKobPanel, m_pDocPanel, CurrentPageId() == PAGE_DOCUMENTI,
                      m_pPrintData, m_pPageSetupData);
}

KobPanel* wxKobSQLFrame::CurrentEditor() const {
    return CurrentPageId() == PAGE_EDITOR ? m_pKobPanel : nullptr;
}

void wxKobSQLFrame::SelezionaCliente(wxCommandEvent&) {
    if (CurrentPageId() == PAGE_FOGLIO) {
        kobcli::SelezionaCliente(this, m_pFogPanel);
    } else {
        kobcli::SelezionaCliente(this, CurrentEditor());
    }
}

void wxKobSQLFrame::NuovoCliente(wxCommandEvent&) {
    if (CurrentPageId() == PAGE_FOGLIO) {
        kobcli::NuovoCliente(this, m_pFogPanel);
    } else {
        kobcli::NuovoCliente(this, CurrentEditor());
    }
}

void wxKobSQLFrame::ModificaCliente(wxCommandEvent&) {
    if (CurrentPageId() == PAGE_FOGLIO) {
        kobcli::ModificaCliente(this, m_pFogPanel);
    } else {
        kobcli::ModificaCliente(this, CurrentEditor());
    }
}

void wxKobSQLFrame::CancellaCliente(wxCommandEvent&) {
    if (CurrentPageId() == PAGE_FOGLIO) {
        kobcli::CancellaCliente(this, m_pFogPanel);
    } else {
        kobcli::CancellaCliente(this, CurrentEditor());
    }
}

void wxKobSQLFrame::EsportaClienti(wxCommandEvent&) { kobcli::EsportaClienti(this); }

void wxKobSQLFrame::OnPVRNewDoc(wxCommandEvent&) {
    // The type of the last accepted slip, preselected next time during this run.
    static long rifDoc = 0;
    if (CurrentPageId() != PAGE_EDITOR) return;
    CDlgPVRNewDoc dlg(this);
    dlg.RIF = rifDoc;
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != wxID_OK) return;

    KobPanel* editor = m_pKobPanel;
    if (editor->m_bModified) {
        const int answer = KobAskYesNoCancel(
            L"Attenzione il documento corrente é stato modificato!\nVolete salvare le modifiche "
            L"ora?",
            this);
        if (answer == wxCANCEL) return;
        if (answer == wxYES) {
            if (!editor->WriteDocument()) {
                KobError(L"Impossibile salvare il documento!", this);
                return;
            }
            SetTitle(editor->GetDocumentName());
        }
    }

    KobPanelData& data = editor->m_Data;
    const long oldFormato = data.FORMATO;
    data.Empty();
    data.FORMATO = dlg.FORMATO;
    if (data.FORMATO != oldFormato) {
        editor->SaveProfile(static_cast<short>(oldFormato));
        editor->InitFormato();
    }
    auto* tipo = FindChild<wxChoice>(editor, ID_KOB_TIPO);
    auto* pagamento = FindChild<wxChoice>(editor, ID_KOB_PAGAMENTO);
    if (tipo) {
        tipo->Clear();
        tipo->Enable(true);
    }
    Focus(FindChild<wxWindow>(editor, ID_KOB_INFO));

    const long days = Config()->ReadLong(L"/Settings/DT_DAY", 0L);
    if (days != 0) {
        const bool earlier = Config()->ReadLong(L"/Settings/DT_VAR", 0L) != 0;
        data.DATA += wxDateSpan::Days(static_cast<int>(earlier ? -days : days));
    }

    CodingLineDocInput in;
    in.typeRif = dlg.RIF;
    in.formato = dlg.FORMATO;
    in.amount = dlg.IMPORTO;
    in.reference = dlg.PAGRIF;
    in.account = dlg.PAGCNT;
    in.filtro = Config()->ReadLong(L"/Settings/DF_FAT", 0L);
    in.defaultTerm = Config()->ReadLong(L"/Settings/DF_PAG", 0L);
    CodingLineDocLists lists;
    FillCodingLineDocument(m_pSQL, in, &data, &lists);
    if (lists.typesFailed) KobDbError();
    if (lists.termsFailed) KobDbError();
    if (lists.supplierFailed) KobDbError();
    if (tipo) {
        for (const DocTypeRow& type : lists.types) {
            tipo->Append(type.dicitura, new KobChoiceData(type.rif));
        }
    }
    if (pagamento) {
        pagamento->Clear();
        for (const PaymentTermRow& term : lists.terms) {
            pagamento->Append(term.dicitura, new KobChoiceData(term.termine));
        }
    }

    editor->UpdateData(true);
    // A document built from a slip is new and unsaved: saving it and closing must know.
    editor->m_bModified = true;
    SetTitle(editor->GetDocumentName());
    rifDoc = dlg.RIF;
}

void wxKobSQLFrame::OnPVRWritePAIN(wxCommandEvent&) {
    CDlgWritePAIN dlg(this);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();
}

void wxKobSQLFrame::OnPVRReadCAMT(wxCommandEvent&) {
    CDlgReadCamt dlg(this);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();
}

void wxKobSQLFrame::OnCodeBar(wxCommandEvent&) {
    const wxMenuBar* bar = GetMenuBar();
    const bool barcodeMode = bar && bar->IsChecked(ID_CODEBAR_ACTIVE);
    switch (CurrentPageId()) {
        case PAGE_EDITOR: {
            OVGrid* grid = m_pKobPanel->Grid();
            if (!barcodeMode || !grid) return;
            int line = grid->GetLine() - 1;
            bool used = line < 0;
            for (short col = 0; !used && col < grid->GetColumn(); ++col) {
                used = !grid->GetValue(col, line).empty();
            }
            if (used) line = grid->InsertLine(-1);
            // The reader's characters go into the code cell; the editor fills the line from the
            // article when the code is committed.
            grid->SetActiveCell(1, line);
            m_pKobPanel->m_bCodeBar = true;
            break;
        }
        case PAGE_MAGAZZINO: {
            auto* search = FindChild<wxTextCtrl>(m_pMagPanel, 6000);
            if (search && wxWindow::FindFocus() == search) {
                search->SetValue(wxEmptyString);
                return;
            }
            auto* grid = FindChild<OVGrid>(m_pMagPanel, 5999);
            if (!grid) return;
            wxPoint cell;
            const bool active = grid->GetActiveCell(cell) && cell.y >= 0;
            if (!barcodeMode && active) {
                grid->SetValue(1, cell.y, wxEmptyString);
                return;
            }
            grid->InsertLine(0);
            grid->SetColorLine(0, wxColour(128, 128, 128));
            grid->SetValue(0, 0, L"*");
            grid->SetActiveCell(1, 0);
            break;
        }
        default:
            break;
    }
}

// --- settings commands ----------------------------------------------------------------------

void wxKobSQLFrame::Generalita(wxCommandEvent&) {
    wxConfigBase* config = Config();
    CDlgGeneralita dlg(this);
    dlg.m_sSoc = config->Read("/Settings/GN_SOC", wxEmptyString);
    dlg.m_sVia = config->Read("/Settings/GN_VIA", wxEmptyString);
    dlg.m_sLoc = config->Read("/Settings/GN_LOC", wxEmptyString);
    dlg.m_sTel = config->Read("/Settings/GN_TEL", wxEmptyString);
    dlg.m_sFax = config->Read("/Settings/GN_FAX", wxEmptyString);
    dlg.m_sMai = config->Read("/Settings/GN_MAI", wxEmptyString);
    dlg.m_sIva = config->Read("/Settings/GN_IVA", wxEmptyString);
    dlg.m_sDirPG = config->Read("/Settings/PG_DIR", wxEmptyString);
    dlg.m_sDirDB = config->Read("/SQL/Postgresql", wxEmptyString);
    dlg.m_sPrgPDF = config->Read("/Settings/PG_PDF", wxEmptyString);
    dlg.m_sOptPDF = config->Read("/Settings/PG_PDFOPT", wxEmptyString);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    config->Write("/Settings/GN_SOC", dlg.m_sSoc);
    config->Write("/Settings/GN_VIA", dlg.m_sVia);
    config->Write("/Settings/GN_LOC", dlg.m_sLoc);
    config->Write("/Settings/GN_TEL", dlg.m_sTel);
    config->Write("/Settings/GN_FAX", dlg.m_sFax);
    config->Write("/Settings/GN_MAI", dlg.m_sMai);
    config->Write("/Settings/GN_IVA", dlg.m_sIva);
    config->Write("/Settings/PG_DIR", dlg.m_sDirPG);
    config->Write("/SQL/Postgresql", dlg.m_sDirDB);
    config->Write("/Settings/PG_PDF", dlg.m_sPrgPDF);
    config->Write("/Settings/PG_PDFOPT", dlg.m_sOptPDF);
    config->Flush();
}

void wxKobSQLFrame::Testata(wxCommandEvent&) {
    wxConfigBase* config = Config();
    CDlgTestata dlg(this);
    struct Set {
        const wchar_t* suffix;
        long *pio, *piv, *plo, *plv, *tbv, *tbh, *tbd;
        bool* tes;
        wxString *dta, *bmp, *fnt;
        long *x, *y;
        long defTbv, defTbh, defTbd, defX, defY;
    };
    const Set sets[] = {
        {L"", &dlg.PIO, &dlg.PIV, &dlg.PLO, &dlg.PLV, &dlg.TBV, &dlg.TBH, &dlg.TBD, &dlg.TES,
         &dlg.DTA, &dlg.BMP, &dlg.FNT, &dlg.X, &dlg.Y, 400, 1125, 1125, 125, 185},
        {L"_T3", &dlg.PIO_T3, &dlg.PIV_T3, &dlg.PLO_T3, &dlg.PLV_T3, &dlg.TBV_T3, &dlg.TBH_T3,
         &dlg.TBD_T3, &dlg.TES_T3, &dlg.DTA_T3, &dlg.BMP_T3, &dlg.FNT_T3, &dlg.X_T3, &dlg.Y_T3, 125,
         750, 750, 70, 80},
    };
    for (const Set& s : sets) {
        auto key = [&s](const wchar_t* item) { return wxString(L"/Settings/") + item + s.suffix; };
        *s.pio = config->ReadLong(key(L"TA_PIO"), 0);
        *s.piv = config->ReadLong(key(L"TA_PIV"), 0);
        *s.plo = config->ReadLong(key(L"TA_PLO"), 0);
        *s.plv = config->ReadLong(key(L"TA_PLV"), 0);
        *s.tbv = config->ReadLong(key(L"TA_TBV"), s.defTbv);
        *s.tbh = config->ReadLong(key(L"TA_TBH"), s.defTbh);
        *s.tbd = config->ReadLong(key(L"TA_TBD"), s.defTbd);
        *s.tes = config->ReadLong(key(L"TA_TES"), 0) != 0;
        *s.dta = config->Read(key(L"TA_DTA"), L"Data: ");
        *s.bmp = config->Read(key(L"TA_BMP"), wxString());
        *s.fnt = config->Read(key(L"TA_FNT"), wxString());
        *s.x = config->ReadLong(key(L"TA_X"), s.defX);
        *s.y = config->ReadLong(key(L"TA_Y"), s.defY);
    }
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    for (const Set& s : sets) {
        auto key = [&s](const wchar_t* item) { return wxString(L"/Settings/") + item + s.suffix; };
        config->Write(key(L"TA_PIO"), *s.pio);
        config->Write(key(L"TA_PIV"), *s.piv);
        config->Write(key(L"TA_PLO"), *s.plo);
        config->Write(key(L"TA_PLV"), *s.plv);
        config->Write(key(L"TA_TBV"), *s.tbv);
        config->Write(key(L"TA_TBH"), *s.tbh);
        config->Write(key(L"TA_TBD"), *s.tbd);
        config->Write(key(L"TA_TES"), *s.tes);
        config->Write(key(L"TA_DTA"), *s.dta);
        config->Write(key(L"TA_BMP"), *s.bmp);
        config->Write(key(L"TA_FNT"), *s.fnt);
        config->Write(key(L"TA_X"), *s.x);
        config->Write(key(L"TA_Y"), *s.y);
    }
    config->Flush();
}

void wxKobSQLFrame::FontDoc(wxCommandEvent&) {
    wxConfigBase* config = Config();
    CDlgFontDoc dlg(this);
    struct Size {
        const wchar_t* key;
        long* member;
        long def;
        bool size;  // a point size: a stored 0 or less cannot be printed and reads as the default
    };
    const Size keys[] = {
        {L"/Settings/FST1A", &dlg.FST1A, 23, true}, {L"/Settings/FST1B", &dlg.FST1B, 28, true},
        {L"/Settings/FST1C", &dlg.FST1C, 17, true}, {L"/Settings/FST2A", &dlg.FST2A, 23, true},
        {L"/Settings/FST2B", &dlg.FST2B, 25, true}, {L"/Settings/FST2C", &dlg.FST2C, 17, true},
        {L"/Settings/FST3A", &dlg.FST3A, 22, true}, {L"/Settings/FST3B", &dlg.FST3B, 25, true},
        {L"/Settings/FST3C", &dlg.FST3C, 17, true}, {L"/Settings/FST4A", &dlg.FST4A, 23, true},
        {L"/Settings/FST4B", &dlg.FST4B, 25, true}, {L"/Settings/FST4C", &dlg.FST4C, 17, true},
        {L"/Settings/FST4D", &dlg.FST4D, 28, true}, {L"/Settings/FST4E", &dlg.FST4E, 1, false},
        {L"/Settings/FST4F", &dlg.FST4F, 0, false}, {L"/Settings/FSFIA", &dlg.FSFIA, 23, true},
        {L"/Settings/FSFIB", &dlg.FSFIB, 28, true}, {L"/Settings/FSFIC", &dlg.FSFIC, 17, true},
    };
    for (const Size& k : keys) {
        *k.member = config->ReadLong(k.key, k.def);
        if (k.size && *k.member <= 0) *k.member = k.def;
    }
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    for (const Size& k : keys) config->Write(k.key, *k.member);
    config->Flush();
}

void wxKobSQLFrame::ConfigPrn(wxCommandEvent&) {
    wxConfigBase* config = Config();
    CDlgConfigPrn dlg(this);
    dlg.m_nP4X = config->ReadLong("/Settings/P4X", 2100);
    dlg.m_nP4Y = config->ReadLong("/Settings/P4Y", 2970);
    dlg.m_nP5X = config->ReadLong("/Settings/P5X", 1480);
    dlg.m_nP5Y = config->ReadLong("/Settings/P5Y", 2100);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    config->Write("/Settings/P4X", dlg.m_nP4X);
    config->Write("/Settings/P4Y", dlg.m_nP4Y);
    config->Write("/Settings/P5X", dlg.m_nP5X);
    config->Write("/Settings/P5Y", dlg.m_nP5Y);
    config->Flush();
}

void wxKobSQLFrame::EditDefinitions(const wxString& title, const wxString& caption, int width,
                                    const wxString& key) {
    wxConfigBase* config = Config();
    CDlgDefinizioni dlg(this, title, caption, width);
    dlg.m_strList = config->Read(key, wxEmptyString);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    config->Write(key, dlg.m_strList);
    config->Flush();
}

void wxKobSQLFrame::OnDefinizioni(wxCommandEvent&) {
    EditDefinitions(L"Definizioni clienti", L"Definizioni", 300, L"/Settings/CL_DEF");
}

void wxKobSQLFrame::OnDefPagamenti(wxCommandEvent&) {
    EditDefinitions(L"Definizioni testo pagamenti", L"Pagamenti", 500, L"/Settings/PG_DEF");
}

void wxKobSQLFrame::OnData(wxCommandEvent&) {
    wxConfigBase* config = Config();
    CDlgData dlg(this);
    dlg.m_nVar = static_cast<int>(config->ReadLong("/Settings/DT_VAR", 0));
    dlg.m_nDay = config->ReadLong("/Settings/DT_DAY", 0);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    config->Write("/Settings/DT_VAR", static_cast<long>(dlg.m_nVar));
    config->Write("/Settings/DT_DAY", dlg.m_nDay);
    config->Flush();
}

void wxKobSQLFrame::OnFiltri(wxCommandEvent&) {
    CDlgFiltri dlg(this);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();

    // The stored filter is kept even when the dialog deleted it: it then selects nothing and the
    // tool stays pressed until the user picks another filter or releases the tool.
    const long dfFat = Config()->ReadLong("/Settings/DF_FAT", 0);
    FillFilterChoice(dfFat);
    if (dfFat == 0) {
        EnableFilterChoice(false);
    } else {
        m_pToolBar->ToggleTool(ID_FILTRO, true);
    }
}

void wxKobSQLFrame::OnMagazzino(wxCommandEvent&) {
    RunWarehouseOptions(this, Config());
    // Group changes are already stored, whatever the dialog's result.
    if (m_pMagPanel->UpdateGrp() && CurrentPageId() == PAGE_MAGAZZINO) m_pMagPanel->UpdateList();
}

void wxKobSQLFrame::OnRichiami(wxCommandEvent&) {
    CDlgRichiami dlg(this);
    dlg.CentreOnParent(wxBOTH);
    dlg.ShowModal();
}

void wxKobSQLFrame::OnCedole(wxCommandEvent&) {
    CDlgCedole dlg(this);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();
    if (CurrentPageId() == PAGE_CEDOLE) m_pCedPanel->UpdateTipoCed();
}

void wxKobSQLFrame::TipoDocumenti(wxCommandEvent&) {
    CDlgDoc dlg(this);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();
    UpdateListDoc();
}

void wxKobSQLFrame::TipoConti(wxCommandEvent&) {
    CDlgConti dlg(this);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();
    if (CurrentPageId() == PAGE_CONTI) {
        m_pCntPanel->UpdateTipoCnt();
        m_pCntPanel->UpdateList();
    }
}

void wxKobSQLFrame::TipoPagamenti(wxCommandEvent&) {
    CDlgPag dlg(this);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();

    // The editor's payment-term choice follows; a failed statement leaves it as it was.
    std::vector<PaymentTermRow> terms;
    auto* choice = FindChild<wxChoice>(m_pKobPanel, ID_KOB_PAGAMENTO);
    if (!choice || !ListPaymentTerms(m_pSQL, &terms)) return;
    choice->Clear();
    for (const PaymentTermRow& term : terms) {
        choice->Append(term.dicitura, new KobChoiceData(term.termine));
    }
    const bool modified = m_pKobPanel->m_bModified;
    m_pKobPanel->UpdateData(true);
    m_pKobPanel->m_bModified = modified;
}

// --- database commands and about ------------------------------------------------------------

void wxKobSQLFrame::OnArchivia(wxCommandEvent&) {
    CDlgArchivia dlg(this);
    dlg.CenterOnParent();
    dlg.ShowModal();
}

void wxKobSQLFrame::OnBackup(wxCommandEvent&) {
    CDlgBackup dlg(this);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();
}

void wxKobSQLFrame::OnAvvisoSQL(wxCommandEvent&) {
    CDlgAvviso dlg(this);
    dlg.m_nDays = Config()->ReadLong("/Settings/DT_AVV", 30);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    Config()->Write("/Settings/DT_AVV", dlg.m_nDays);
    Config()->Flush();
}

void wxKobSQLFrame::OnRiconnetti(wxCommandEvent&) {
    CDlgDBSql dlg(this);
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;  // no connection while the user is asked for one
    m_pSQL = ConnectWithDialog(dlg, Config(), &KobSecrets());
    if (!m_pSQL) {
        KobError(L"Impossibile connettersi al Database!");
        Destroy();
        return;
    }
    // The new database may be empty or of an older version: it gets the start-up's set-up.
    if (!PrepareProcessDatabase(Config())) {
        Destroy();
        return;
    }
    KobInfo(L"La connessione al Database SQL é stata ripristinana con successo!");
}

void wxKobSQLFrame::OnPwdSQL(wxCommandEvent&) {
    CDlgPwdSQL dlg(this);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();
}

void wxKobSQLFrame::OnPwdMemSQL(wxCommandEvent&) {
    CSecretStore& secrets = KobSecrets();
    const CDBLogin login = ReadDBLogin(Config());
    wxString remembered;
    if (!secrets.IsAvailable() || !secrets.Lookup(login, remembered)) {
        KobInfo(L"Nessuna password memorizzata!");
        return;
    }
    if (!KobAsk(L"Attenzione! Procedendo la password memorizzata verrá cancellata.", this)) return;
    if (!secrets.Remove(login)) {
        KobError(secrets.LastError());
        return;
    }
    KobInfo(L"La password del database memorizzata é stata rimossa");
}

void wxKobSQLFrame::InformazioniDB(wxCommandEvent&) {
    CSqlVox q(m_pSQL);
    const bool read =
        q.Query("SELECT current_setting('server_version_num')") && q.StoreResult() && q.FetchRow();
    const long server = read ? q.GetRowLong(0) : 0;
    KobInfo(VersionMessage(CSqlVox::GetVersion(), read, server, CDBConfig::SCHEMA_VERSION));
}

void wxKobSQLFrame::Informazioni(wxCommandEvent&) {
    wxAboutDialogInfo info;
    info.SetIcon(wxIcon(xpm_kob));
    info.SetName(L"Brenvik");
    info.SetVersion(L"12.2.1");
    info.SetDescription(L"Programma per la gestione fatture");
    info.SetCopyright(L"(C) Velnora");
    info.AddDeveloper(L"Velnora");
    wxAboutBox(info, nullptr);
}

// --- closing ------------------------------------------------------------------------------

void wxKobSQLFrame::OnQuit(wxCommandEvent&) { Close(false); }

void wxKobSQLFrame::OnClose(wxCloseEvent&) {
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

    wxDateTime last;
    const BackupReminder reminder =
        CheckBackupReminder(Config()->Read("/Settings/DT_BAK", wxEmptyString),
                            Config()->ReadLong("/Settings/DT_AVV", 30), wxDateTime::Now(), &last);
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
    if (answer == wxCANCEL) return;
    if (answer == wxYES) {
        CDlgBackup dlg(this);
        dlg.CenterOnParent(wxBOTH);
        if (dlg.ShowModal() != 5100) return;
    }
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
