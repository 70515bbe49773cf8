// wxKobSQLFrame: the main window of KobSQL, titled "Brenvik".
//
// The frame owns the menu bar, the toolbar with the document-filter selector, a one-field status
// bar, the accelerators and a list book of nine pages. Every command arrives through the static
// event table at the end of wxkobsqlmain.cpp and acts on the current page, known by its window id
// (kobids.h), never by its position in the book. The handlers of each command group live in
// commands/ (doccommands, clicommands, paymentcommands, editcommands, settingscommands,
// databasecommands, helpcommands); wxkobsqlmain.cpp keeps the construction, the filter selector,
// the page switching, the enable rules and closing. Which command is enabled when is decided by the
// rules of framerules.h. A shortcut of the menus pressed anywhere in the window is its command
// before any field acts on the key (menukeys.h). The frame also keeps the two dialogs that open
// documents and letterhead sheets, and the print and page-setup data of every printout, for the
// whole run.
#pragma once

#include <wx/frame.h>
#include <wx/image.h>

#include <utility>
#include <vector>

class wxBookCtrlEvent;
class wxChoice;
class wxListbook;
class wxPageSetupDialogData;
class wxPrintData;
class wxToolBar;
class wxUpdateUIEvent;

class KobPanel;
class DocPanel;
class CntPanel;
class MagPanel;
class FogPanel;
class StaPanel;
class RicPanel;
class RiePanel;
class CedPanel;
class CDlgApri;
class CDlgApriFog;
struct FrameState;

class wxKobSQLFrame : public wxFrame {
public:
    // Builds the whole window (menus, toolbar with the filters of Filtri read through m_pSQL,
    // the nine pages, status bar, accelerators, kept dialogs, print data) and queues the
    // new-document command for the editor. The window opens maximised.
    wxKobSQLFrame(wxFrame* parent, const wxString& title);
    // Writes /Settings/CB_ACT from the check item "Lettore codice a barre" and frees the
    // print data and the two kept dialogs; the pages go with the book.
    ~wxKobSQLFrame() override;

    void InitMenu();
    void InitToolbar();
    void InitListBook();

    // Takes what was typed into the editor, then refills the editor's document-type choice: only
    // the type of a saved document, else the types of the active filter (/Settings/DF_FAT) or
    // the active types, copying the editor's type fields from its row; then shows the editor's
    // record again (keeping its modified flag) and refreshes the type list of the current page.
    // A saved document whose type no longer exists is replaced by a new document, queued, which
    // asks first about the changes of a modified one. When the types cannot be read (a lost
    // connection) the database error is shown and the editor keeps its document as it was.
    void UpdateListDoc();

    // The window id of the current page (1..9), 0 when there is none.
    int CurrentPageId() const;
    // What the enable rules read, taken from the pages and the toolbar now.
    FrameState GetFrameState() const;

    // --- commands (static event table) ---------------------------------------------------
    // Document commands (commands/doccommands.cpp).
    void NuovoDocumento(wxCommandEvent& event);
    void StampaUnione(wxCommandEvent& event);
    void ApriDocumento(wxCommandEvent& event);
    void ApriDocRif(wxCommandEvent& event);
    void SalvaDocumento(wxCommandEvent& event);
    void CancellaDocumento(wxCommandEvent& event);
    void ProprietaDocumento(wxCommandEvent& event);
    void OnDettagli(wxCommandEvent& event);
    void OnAllegati(wxCommandEvent& event);
    void OnPagamento(wxCommandEvent& event);
    void AnteprimaDocumento(wxCommandEvent& event);
    void StampaDocumento(wxCommandEvent& event);
    void OnPrintAll(wxCommandEvent& event);
    // Customer commands (commands/clicommands.cpp).
    void SelezionaCliente(wxCommandEvent& event);
    void NuovoCliente(wxCommandEvent& event);
    void ModificaCliente(wxCommandEvent& event);
    void CancellaCliente(wxCommandEvent& event);
    void EsportaClienti(wxCommandEvent& event);
    // Payments and coding line (commands/paymentcommands.cpp); the barcode reader
    // (commands/editcommands.cpp).
    void OnPVRNewDoc(wxCommandEvent& event);
    void OnPVRWritePAIN(wxCommandEvent& event);
    void OnPVRReadCAMT(wxCommandEvent& event);
    void OnCodeBar(wxCommandEvent& event);
    // Settings (commands/settingscommands.cpp).
    void Generalita(wxCommandEvent& event);
    void Testata(wxCommandEvent& event);
    void FontDoc(wxCommandEvent& event);
    void ConfigPrn(wxCommandEvent& event);
    void OnDefinizioni(wxCommandEvent& event);
    void OnDefPagamenti(wxCommandEvent& event);
    void OnData(wxCommandEvent& event);
    void OnFiltri(wxCommandEvent& event);
    void OnMagazzino(wxCommandEvent& event);
    void OnRichiami(wxCommandEvent& event);
    void OnCedole(wxCommandEvent& event);
    void TipoDocumenti(wxCommandEvent& event);
    void TipoConti(wxCommandEvent& event);
    void TipoPagamenti(wxCommandEvent& event);
    // The filter tool: pressed, the filter chosen in the selector (else its first one) becomes
    // /Settings/DF_FAT; released, DF_FAT is 0. The type lists follow.
    void OnAttivaFiltro(wxCommandEvent& event);
    // Bold, italic, underline (commands/editcommands.cpp): toggle the bit of the font-style byte
    // (4, 2, 1) of the editor grid's cell being edited and mark the document modified; nothing
    // without such a cell.
    void OnTG(wxCommandEvent& event);
    void OnTC(wxCommandEvent& event);
    void OnTS(wxCommandEvent& event);
    // Database (commands/databasecommands.cpp) and about (commands/helpcommands.cpp).
    void OnArchivia(wxCommandEvent& event);
    void OnBackup(wxCommandEvent& event);
    // Closes the connection and connects again with the stored settings, asking with the
    // connection dialog while that fails, and sets the database up as at the start. Giving up,
    // or a set-up that fails, ends the program; with unsaved changes in the editor or the sheet
    // the user is first told that they will be lost and may try again (AskRetryConnection).
    // A payments summary being computed is stopped first. When another database was reached
    // (DatabaseChanged), no page keeps a line of the old one: the list pages are emptied and the
    // page on show is filled again; an editor or sheet without changes starts afresh; one with
    // changes keeps them, and its save refuses to write them over the other database's row of
    // the same number, or a new document holding rows of the old one into the new one
    // (KobPanel::DatabaseChanged).
    void OnRiconnetti(wxCommandEvent& event);
    void OnAvvisoSQL(wxCommandEvent& event);
    void OnPwdSQL(wxCommandEvent& event);
    // Forgets the password remembered for the current login, after asking.
    void OnPwdMemSQL(wxCommandEvent& event);
    // Shows the client and server versions of PostgreSQL and the schema version.
    void InformazioniDB(wxCommandEvent& event);
    void Informazioni(wxCommandEvent& event);
    // Asks the frame to close (OnClose decides).
    void OnQuit(wxCommandEvent& event);

    // --- enable rules --------------------------------------------------------------------
    void OnUpdateNuovo(wxUpdateUIEvent& event);
    void OnUpdateStampaUnione(wxUpdateUIEvent& event);
    void OnUpdateSalva(wxUpdateUIEvent& event);
    void OnUpdateCancella(wxUpdateUIEvent& event);
    void OnUpdateClienteModCan(wxUpdateUIEvent& event);
    void OnUpdateProprieta(wxUpdateUIEvent& event);
    void OnUpdateAttivaFiltro(wxUpdateUIEvent& event);
    void OnUpdateDettagli(wxUpdateUIEvent& event);
    void OnUpdateAllegati(wxUpdateUIEvent& event);
    void OnUpdatePagamento(wxUpdateUIEvent& event);
    void OnUpdateTG(wxUpdateUIEvent& event);
    void OnUpdateTC(wxUpdateUIEvent& event);
    void OnUpdateTS(wxUpdateUIEvent& event);
    void OnUpdateArchivia(wxUpdateUIEvent& event);

    // --- the book, the filter selector and closing ----------------------------------------
    // Moves the focus out of the page left (committing an open grid cell), sets the title of
    // the new page and refreshes its lists; the payments summary is not recomputed.
    void OnListBookPageChanged(wxBookCtrlEvent& event);
    // The filter chosen becomes /Settings/DF_FAT and the type lists follow.
    void OnChoiceTool(wxCommandEvent& event);
    // Asks about unsaved work in the editor and in the sheet, reminds of a due backup, and
    // destroys the frame unless the user cancelled or a save failed.
    void OnClose(wxCloseEvent& event);

    // --- members --------------------------------------------------------------------------
    wxToolBar* m_pToolBar;
    wxListbook* m_pListBook;  // window id 6247
    KobPanel* m_pKobPanel;    // page 1
    DocPanel* m_pDocPanel;    // page 2
    CntPanel* m_pCntPanel;    // page 3
    MagPanel* m_pMagPanel;    // page 4
    FogPanel* m_pFogPanel;    // page 5
    StaPanel* m_pStaPanel;    // page 6
    RicPanel* m_pRicPanel;    // page 7
    RiePanel* m_pRiePanel;    // page 8
    CedPanel* m_pCedPanel;    // page 9
    CDlgApri* m_pDlgApri;
    CDlgApriFog* m_pDlgApriFog;
    wxPrintData* m_pPrintData;                // A4
    wxPageSetupDialogData* m_pPageSetupData;  // made from m_pPrintData, margins 0

protected:
    // Every command passes here before its handler: one that acts for the editor's document or
    // the sheet (RecordOfCommand) while that belongs to another database than the one connected
    // now is refused with KOB_OTHER_DATABASE and goes no further, so that nothing is read or
    // written for it in either database.
    bool TryBefore(wxEvent& event) override;

private:
    // The editor when it is the current page, else null (the customer commands then do nothing).
    KobPanel* CurrentEditor() const;
    // Runs the definition-list dialog on the list stored under key, writing it back when
    // confirmed.
    void EditDefinitions(const wxString& title, const wxString& caption, int width,
                         const wxString& key);
    // The toolbar's filter selector 6210, or null.
    wxChoice* FilterChoice() const;
    // Empties the filter selector and fills it with the rows of Filtri by name, selecting the
    // filter dfFat. A failed statement leaves it empty and gives false.
    bool FillFilterChoice(long dfFat);
    // Shows the stored filter /Settings/DF_FAT in the toolbar: the selector filled and selecting
    // it, the tool pressed and the selector usable exactly while a filter is active. A stored
    // filter that Filtri no longer holds counts as none and the setting becomes 0: true then.
    bool ShowFilterSetting();
    // The selector is usable exactly while the filter tool is pressed.
    void EnableFilterChoice(bool enable);
    // Whether the filter tool is pressed while /Settings/DF_FAT is 0: a type list found the
    // chosen filter gone (deleted on another workstation) and set the setting back to none.
    bool FilterSettingDropped() const;
    // Then the toolbar shows no filter (ShowFilterSetting) and the type lists follow
    // (UpdateListDoc); nothing otherwise. Called after the filter tool's enable rule saw it.
    void FollowFilterSetting();
    // Gives the toolbar's images the largest size (32, 24 or 16) at which every tool fits into
    // width, so that none hides behind the toolbar's overflow arrow.
    void FitToolbar(int width);
    void OnSizeToolbar(wxSizeEvent& event);
    // The editor grid's cell being edited (its editor shown), in cell; false when none is.
    bool EditedStyleCell(wxPoint& cell) const;
    // Enables a font-style tool while an editor grid cell is being edited, checked from bit.
    void UpdateStyleTool(wxUpdateUIEvent& event, char bit);
    // Toggles bit in the font style of the editor grid's cell being edited; nothing when no cell
    // is being edited.
    void ToggleCellStyle(char bit);
    // Fills the editor's type choice (steps of UpdateListDoc): Filled, Gone when a saved
    // document's type no longer exists (the choice is emptied unless the document is modified),
    // Failed when a statement failed (the choice and the record are then left as they were).
    enum class TypeFill { Filled, Gone, Failed };
    TypeFill FillEditorTypes();
    // Before the program ends for want of a connection: when the editor or the sheet holds
    // unsaved changes, says that they will be lost and asks whether to try connecting again.
    // True to try again; false (nothing unsaved, or No) to end.
    bool AskRetryConnection();
    // The unsaved-changes question of the editor (PAGE_EDITOR) or the sheet (PAGE_FOGLIO), with
    // the usual text or the one given, before a command replaces or closes its document: Yes
    // saves it first (and sets the title), No goes on, Cancel or a failed save (which is told)
    // ends the command, as does a save whose bill the user chose not to store again (not told).
    // True when the command may go on.
    bool SaveChangesFirst(int page);
    bool SaveChangesFirst(int page, const wxString& question);
    // What showing the page with window id page does: its title, its lists read again (the
    // payments summary only on its own button) and the focus.
    void ShowPageContents(int page);
    // After a reconnection that reached another database, whose rows carry the same numbers as
    // other rows of the old one: every list page drops its lines and what was chosen from them
    // (a running payments summary is stopped), the filter selector is read again, an editor or
    // sheet without changes starts afresh (the editor with changes to a new document gets the
    // new database's types and payment terms), and the page on show is filled from the new
    // database; the others fill when they are shown.
    void DatabaseChanged();

    bool m_bBuilt;  // construction is over: page changes from now on are the user's
    // The toolbar's tools and their images in full size, and the size they are shown at.
    std::vector<std::pair<int, wxImage>> m_toolImages;
    int m_nToolSize = 32;

    wxDECLARE_EVENT_TABLE();
};
