// Window ids of the main window: its pages, its controls and its commands.
//
// A page is known everywhere by its window id, never by its position in the book: the slip
// page (9) stands second.
#pragma once

// Pages of the book, by window id.
enum KobPageId {
    PAGE_EDITOR = 1,       // KobPanel "Editor documenti"
    PAGE_DOCUMENTI = 2,    // DocPanel "Gestione documenti"
    PAGE_CONTI = 3,        // CntPanel "Gestione conti"
    PAGE_MAGAZZINO = 4,    // MagPanel "Gestione magazzino"
    PAGE_FOGLIO = 5,       // FogPanel "Foglio intestato"
    PAGE_STATISTICHE = 6,  // StaPanel "Statistiche prodotti"
    PAGE_RICHIAMI = 7,     // RicPanel "Richiami documenti"
    PAGE_RIEPILOGO = 8,    // RiePanel "Riepilogo pagamenti"
    PAGE_CEDOLE = 9,       // CedPanel "Cedole di versamento"
};

// Commands of the menus, the toolbar and the accelerators, and the frame's own controls.
enum KobCommandId {
    ID_NUOVO = 6199,
    ID_STAMPA_UNIONE = 6200,
    ID_APRI = 6201,
    ID_APRI_RIF = 6202,
    ID_SALVA = 6203,
    ID_CANCELLA = 6204,
    ID_CERCA_CLIENTE = 6205,
    ID_NUOVO_CLIENTE = 6206,
    ID_MODIFICA_CLIENTE = 6207,
    ID_CANCELLA_CLIENTE = 6208,
    ID_FILTRO = 6209,         // check tool "Filtro documenti"
    ID_FILTRO_CHOICE = 6210,  // the filter selector on the toolbar
    ID_PROPRIETA = 6211,
    ID_DETTAGLI = 6212,
    ID_ALLEGATI = 6213,
    ID_PAGAMENTO = 6214,
    ID_ANTEPRIMA = 6215,
    ID_STAMPA = 6216,
    ID_INFORMAZIONI = 6217,
    ID_GRASSETTO = 6218,
    ID_CORSIVO = 6219,
    ID_SOTTOLINEATO = 6220,
    ID_GENERALITA = 6221,
    ID_ESPORTA_CLIENTI = 6222,
    ID_DEF_CLIENTI = 6223,
    ID_DEF_PAGAMENTI = 6224,
    ID_DATA = 6225,
    ID_FILTRI = 6226,
    ID_TESTATA = 6227,
    ID_FONTDOC = 6228,
    ID_CONFIGPRN = 6229,
    ID_MAGAZZINO = 6230,
    ID_RICHIAMI = 6231,
    ID_TIPO_DOCUMENTI = 6232,
    ID_TIPO_CONTI = 6233,
    ID_TIPO_PAGAMENTI = 6234,
    ID_ARCHIVIA = 6235,
    ID_RICONNETTI = 6236,
    ID_AVVISO_SQL = 6237,
    ID_PWD_SQL = 6238,
    ID_PWD_MEM_SQL = 6239,
    ID_CEDOLE = 6241,
    ID_BACKUP = 6242,
    ID_PVR_NEWDOC = 6243,
    ID_PVR_WRITE_PAIN = 6244,
    ID_PVR_READ_CAMT = 6245,
    ID_INFORMAZIONI_DB = 6246,
    ID_LISTBOOK = 6247,
    ID_CODEBAR_ACTIVE = 6248,  // check item "Lettore codice a barre"
    ID_CODEBAR = 6249,         // Alt+B
    ID_PRINT_ALL = 6250,       // Ctrl+Alt+P
    ID_ESCI = 5006,            // "&Esci", the library's exit id
};
