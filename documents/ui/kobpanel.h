// KobPanel: the document editor page "Editor documenti" (window id 1 of the main window's book).
//
// The page shows the open document's record m_Data: its fields in the controls below and its
// line items in the line grid 6012, whose columns follow the layout (FORMATO) of the document's
// type. UpdateData is the one place where record and view meet; every change handler ends in
// UpdateData(false) or only marks the document modified. The rules (body text, totals, line
// pricing) live in the document logic of documents/ (docbody.h, doctotals.h, docpricing.h); this
// page moves values between them and the controls.
//
// Child windows found by id by other windows: 6002 (type choice), 6003 (Info), 6012 (line
// grid) and the total labels 6016, 6017, 6020, 6021, 6022.
#pragma once

#include <wx/clntdata.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <utility>
#include <vector>

#include "docbody.h"
#include "docstore.h"
#include "kobpaneldata.h"
#include "sqlvox.h"

struct DocTotals;
class OVGrid;
class OVGridEvent;
class CNumberCtrl;
class CTextLabel;
class wxChoice;
class wxCheckBox;
class wxDateEvent;
class wxDatePickerCtrl;
class wxStaticText;
class wxTextCtrl;

// Window ids of the page's controls.
enum {
    ID_KOB_NCLIENTE = 5999,   // customer number (label)
    ID_KOB_CATEGORIA = 6000,  // discount category (choice "1".."4")
    ID_KOB_NUMERO = 6001,     // document number (label)
    ID_KOB_TIPO = 6002,       // document type (choice; item data: Documenti.RIF)
    ID_KOB_INFO = 6003,       // Info
    ID_KOB_PAGAMENTO = 6004,  // payment term (choice; item data: days)
    ID_KOB_DEF = 6005,
    ID_KOB_CLIENTE = 6006,
    ID_KOB_DEDICA = 6007,
    ID_KOB_VIA = 6008,
    ID_KOB_LOCALITA = 6009,
    ID_KOB_CONCERNE = 6010,
    ID_KOB_DATA = 6011,
    ID_KOB_GRID = 6012,
    ID_KOB_SCONTO = 6013,
    ID_KOB_PORTO = 6014,
    ID_KOB_PORTO_LABEL = 6015,
    ID_KOB_SOMMA = 6016,     // net amount
    ID_KOB_IVA = 6017,       // VAT rate
    ID_KOB_IVAINCL = 6018,   // "IVA inclusa"
    ID_KOB_ACCONTO = 6019,   // deposit
    ID_KOB_IVACASH = 6020,   // VAT amount
    ID_KOB_TOTALE = 6021,    // total
    ID_KOB_DAPAGARE = 6022,  // amount due
};

// The long an item of the page's choices carries: the type's Documenti.RIF in 6002, the payment
// term's days in 6004. Items are appended as Append(text, new KobChoiceData(value)); the choice
// owns it. An item without one carries no value.
class KobChoiceData : public wxClientData {
public:
    explicit KobChoiceData(long value) : m_value(value) {}
    long Value() const { return m_value; }

private:
    long m_value;
};

class KobPanel : public wxScrolled<wxPanel> {
public:
    KobPanel(wxWindow* parent, int id = 1, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    // Saves the column widths of the current layout.
    ~KobPanel() override;

    // true: shows the record in the controls and rebuilds the grid lines from CONTENUTO; false:
    // copies the controls into the record (CATEGORIA, INFO, TIPOPAG, CONCERNE, DATA, SCONTO,
    // PORTO, IVAINCL) and the grid lines into CONTENUTO, where a line the user left as it was
    // shown keeps its text of the body it was shown from (KeepUnchangedBodyLines): an unedited
    // document keeps its body byte for byte. What the lines took from stock goes with the body
    // into UNLOADED and comes back from it, so that showing the record again forgets nothing of
    // it. Both end by recomputing the totals.
    // Showing the record raises no change events, so it never touches m_bModified. What the user
    // typed that the page could not take stays on the page as typed, still refused: while a cell
    // of a number column holds a text that is no number, the record keeps the lines last taken and
    // the grid keeps its lines as they stand (every line typed, added or deleted since); the
    // discount or postage holding such a text keeps it. So a command that changes the record and
    // shows it again (a customer, the type or payment-term lists) drops nothing typed.
    void UpdateData(bool toView);
    // Shows m_Data after a command replaced the open document by another one (a merged document,
    // one made from a slip) as UpdateData(true) does, except that nothing typed into the document
    // it replaced stays on the page.
    void ShowReplacedRecord() { ShowRecord(false); }

    // Empties the line grid and builds the columns of m_Data.FORMATO with the widths stored
    // under /KobPanelT1/ .. /KobPanelT4/; shows the postage field for T1 and T3 only. Without a
    // layout the grid stays without columns.
    void InitFormato();
    // Writes the grid's column widths under the group of the layout (0..3); nothing for others.
    void SaveProfile(short layout);

    // The totals of the grid lines into the amount cells, SOMMA, TOTALE and the labels 6016,
    // 6020, 6021, 6022: with 5-centime rounding (francs) or without. A saved document keeps the
    // line amounts and the total it was stored with; lines changed since are computed and the
    // total follows from the amounts shown (ComputeDocTotals).
    void CalcolaVideoFr();
    void CalcolaVideoEu();

    // The line grid. A line's LineParam is its article (Magazzino.RIF, 0 for none), its LineExtra
    // the article whose stock the line took (0 for none), kept through changes of its code until
    // the next save: the body's mark of the line is set when the two are the same.
    OVGrid* Grid() const { return m_pGrid; }

    // --- the open document ---------------------------------------------------------------------
    // Replaces the open document by a new one of the default type (the filter's default with an
    // active filter "/Settings/DF_FAT", else "/Settings/DF_DOC"), dated today moved by
    // "/Settings/DT_DAY" days (back when "/Settings/DT_VAR" is set), with the default payment
    // term "/Settings/DF_PAG". A modified document is offered for saving first (Yes/No/Cancel);
    // Cancel, or a save that fails, leaves it open. Failed statements show the database error
    // and the document goes on with what could be read.
    void NewDocument();
    // Moves the open document to the type rif (the type choice) with the payee account it brings
    // (the type's own account for a debtor type, the supplier's for a creditor document). False,
    // with nothing changed, when the type or that account cannot be read (told with the server's
    // reason) or the type is no longer there (told), when it has another layout and the document
    // is modified, or when the document belongs to another database than the one connected now
    // (all refused with a message, KobRefuseOtherDatabase, and the choice shows the document's own
    // type again). Marks the document modified.
    bool SelectDoc(long rif);
    // Opens the saved document nkob of the type rif. When it is not there the user is told and
    // the page holds a new document (without the save question); when it could not be read the
    // user is told why (the server's reason) and the page keeps the document it holds. The
    // result is then false.
    bool ReadDocument(long rif, long nkob);
    // Opens the saved document nkob of the type rif as ReadDocument does, without a word: Found
    // when the page shows it; NotFound when the type or the document is no longer there and
    // Failed when it could not be read (what the server said in *error, when given); the page is
    // then unchanged.
    DbRead OpenDocument(long rif, long nkob, std::string* error = nullptr);
    // Replaces the open document, which has no changes, by a new one as NewDocument does, without
    // a word: false when a list or setting the new document takes from the database could not be
    // read (the new document holds what could be). For a command that has told the user already
    // why the database cannot be read.
    bool StartNewDocumentUntold() { return StartNewDocument(false); }
    // The title of the main window and of print jobs: "Brenvik - Fattura N° 01.0000FF",
    // "Brenvik - Offerta non salvato".
    wxString GetDocumentName() const;
    // Takes what the user typed and the page has not taken yet (the cell being edited, the
    // fields) into the record, as leaving the field would: commands that show the record again
    // or read it call this first. Nothing when the document has no changes. A value that cannot
    // be taken is put back in its field and told.
    void TakeInput();
    // Saves the open document (insert or update, with its stock unloading and, on the first save,
    // its payment reference, all or nothing). What the user typed is taken first; a value refused
    // on the way (put back in its field) stops the save. An update writes only what this page
    // changed since it read or last saved the document, and nothing when another workstation
    // changed the same data meanwhile (SaveDocument); afterwards the page shows the document as
    // stored. False, without a message, when a typed value was refused, when the document has no
    // type or no customer, when a statement fails, the document's row is gone or another
    // workstation's change is in the way (LastSaveConflict), and when the document belongs to
    // another database than the one connected now (IsFromOtherDatabase): nothing is then
    // written, the page keeps what the user typed, stays modified, and LastSaveError() tells why
    // (empty for a document without type or customer). A payment reference that cannot be made
    // is warned about; the save still succeeds. After a successful save a document paid on the
    // spot is offered its payment (PagCash). A save that gives a creditor document a bill it did
    // not hold (BillsGiven: the bill it was made from, m_Data.BILL, and the payment data it will
    // hold; for a stored document only what differs from what it held) looks for the bill inside
    // its transaction through the look-up that SetStoredBillCheck gave, which may ask the user; a
    // "no" stores nothing (LastSaveDeclined).
    bool WriteDocument();
    // Why the last WriteDocument failed: the server's text or the page's own; empty when it
    // succeeded or was refused for a missing type or customer.
    const wxString& LastSaveError() const { return m_strSaveError; }
    // True when the last WriteDocument stored nothing because the user chose not to store its bill
    // once more: the user has answered, so nothing more is told.
    bool LastSaveDeclined() const { return m_bSaveDeclined; }
    // The look-up of a stored bill that a save giving a creditor document a bill runs (see
    // StoredBillCheck); none by default.
    void SetStoredBillCheck(StoredBillCheck check) { m_billCheck = std::move(check); }
    // Before a command replaces or closes the open document: asks question about a modified one
    // and saves it on Yes (KobSaveChangesFirst). False when the command is to end: Cancel, a
    // save that failed (told) or that the user declined (LastSaveDeclined, not told).
    bool SaveChangesFirst(const wxString& question);
    // True when the last WriteDocument failed because another workstation changed the same data
    // of the document since this page read or saved it; ReadDocument then shows it as stored.
    bool LastSaveConflict() const { return m_bSaveConflict; }
    // True when the open document belongs to another database than the one the process is
    // connected to now (m_Data.DBSTAMP): a saved one read from (or saved into) it, a new one
    // begun or built there (new, merge, coding line) that holds something read from it
    // (customer, type, articles, payment account) when the connection changed (DatabaseChanged).
    // Nothing then looks anything up for it: a code committed in the line grid leaves its line as
    // it was, the type and payment-term choices keep the document's own, each refused with
    // KOB_OTHER_DATABASE; the save and the print mark refuse as well.
    bool IsFromOtherDatabase() const;
    // After a reconnection reached another database. A document without changes gives way to a
    // new one of the database connected now. One with changes keeps them, for the user to copy:
    // a saved one, or a new one holding something read from the old database, can no longer be
    // saved (IsFromOtherDatabase); a new one holding nothing of it goes on in the database
    // connected now (stamped with it). A new one gets the type and payment-term lists of the
    // database connected now; one that can no longer be saved drops its type, one of the old
    // database's.
    void DatabaseChanged();
    // Marks the saved document printed today: Failed when it has no type or customer, comes
    // from another database or a statement fails; Gone when its row is no longer there (another
    // workstation deleted or archived it). The controls are not refreshed.
    DbWrite WriteDocumentPrn();

    // --- public members ---------------------------------------------------------------------
    bool m_bCodeBar;      // a barcode entry is pending; cleared by the next committed cell
    bool m_bModified;     // the open document has unsaved changes
    KobPanelData m_Data;  // the open document

private:
    void OnChoiceDoc(wxCommandEvent& event);
    void OnDateChange(wxDateEvent& event);
    void OnChoiceChange(wxCommandEvent& event);
    void OnChoicePag(wxCommandEvent& event);
    void OnEditChange(wxCommandEvent& event);
    void OnGridUpdate(OVGridEvent& event);
    void OnGridTooLong(OVGridEvent& event);
    void OnGridChange(OVGridEvent& event);
    void OnGridLine(OVGridEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    // UpdateData(true); keepTyped: what the user typed and the page could not take stays.
    void ShowRecord(bool keepTyped);
    void TakeRecord();
    // A typed value that could not be taken (text): told at once, or kept for the save that is
    // taking the input; field, when given, gets the focus back.
    void Refuse(const wxString& text, wxWindow* field);
    // An article code on line whose article or customer's rule could not be read: the code goes
    // back to previous and the database error is told with the server's reason (as Refuse).
    void RefuseUnread(int line, const wxString& previous, const std::string& reason);
    // The cash payment after a save (OfferCashPayment, with the descriptions "/Settings/PG_DEF"):
    // a booked payment is shown (deposit and amount due) and leaves the document unmodified; a
    // cancelled or failed one leaves the document saved and unpaid.
    void PagCash();
    // NewDocument after its save question; each read that fails is told when tell is set. False
    // when one failed.
    bool StartNewDocument(bool tell = true);
    // ListTypes fills the type choice with the types a new document may take (the filter
    // filtro, see ListDocTypes), ListTerms the payment-term choice with the payment terms, both
    // from the database connected now, and they give the rows listed. A failed statement leaves
    // its choice empty and gives false.
    bool ListTypes(long filtro, std::vector<DocTypeRow>* types);
    bool ListTerms(std::vector<PaymentTermRow>* terms);
    // Whether the open document holds something read from the database: a customer, a type,
    // an article line or a payment account.
    bool HoldsDatabaseRows() const;
    // The amount column read-only when the document computes its amounts.
    void SetAmountStyle();
    // The main window's title from GetDocumentName().
    void ShowTitle();
    // The grid's lines as body lines, and the body's lines into the (emptied) grid. unloadedFor,
    // when given, is the article each line took its stock for (its LineExtra), one per line, and
    // the texts are put in as they stand, unformatted: lines read from the grid put back as they
    // were. Without it, what a line took comes from the body and m_Data.UNLOADED (UnloadedFor).
    std::vector<DocBodyLine> ReadLines() const;
    void WriteLines(const std::vector<DocBodyLine>& lines,
                    const std::vector<long>* unloadedFor = nullptr);
    // The totals into the amount cells, the record and the labels; false, with nothing changed,
    // when an amount is beyond the bound of whole cents or a line discount beyond 0 to 100 %
    // (ComputeDocTotals); then *notComputed, when given, gets the totals that say which.
    bool Calcola(bool roundFrancs, DocTotals* notComputed = nullptr);
    // Puts the grid's cells back to the body last taken (CONTENUTO).
    void RestoreLines();
    // Prices the line from the article code committed in its column 1 over previous. The code of
    // the article the line holds already (in another letter case) only shows as stored; a price
    // that is refused puts previous back. The line keeps the article it took its stock for (its
    // LineExtra), so the next save unloads the new article, and nothing when the line holds that
    // article again.
    void PriceLine(int line, const wxString& previous);
    // The line in the colour of a line still to unload, or in its columns' own.
    void ShowUnloadMark(int line);

    CTextLabel* m_pNCliente;
    wxChoice* m_pCategoria;
    CTextLabel* m_pNumero;
    wxChoice* m_pTipo;
    wxTextCtrl* m_pInfo;
    wxChoice* m_pPagamento;
    CTextLabel* m_pDef;
    CTextLabel* m_pCliente;
    CTextLabel* m_pDedica;
    CTextLabel* m_pVia;
    CTextLabel* m_pLocalita;
    wxTextCtrl* m_pConcerne;
    wxDatePickerCtrl* m_pData;
    OVGrid* m_pGrid;
    CNumberCtrl* m_pSconto;
    wxStaticText* m_pPortoLabel;
    CNumberCtrl* m_pPorto;
    CTextLabel* m_pSomma;
    CTextLabel* m_pIva;
    wxCheckBox* m_pIvaIncl;
    CTextLabel* m_pAcconto;
    CTextLabel* m_pIvaCash;
    CTextLabel* m_pTotale;
    CTextLabel* m_pDaPagare;
    // True while UpdateData(true) fills the controls: their change events are not the user's.
    bool m_bShowing;
    // The open document as it was read or last saved: an update writes the properties only where
    // they differ from it; its lines and total are the figures the totals keep.
    KobPanelData m_Stored;
    // The grid's lines as UpdateData(true) showed them and the body they were shown from (no
    // lines for an empty body): taking the grid keeps the lines the user did not change as they
    // stand in that body, so that what the page formats or computes for showing is never stored
    // as a change.
    std::vector<DocBodyLine> m_shownLines;
    wxString m_strShownBody;
    wxString m_strSaveError;
    bool m_bSaveConflict;
    bool m_bSaveDeclined;
    StoredBillCheck m_billCheck;
    // The last value refused while taking the user's input, and whether it is told by the caller
    // (a save) instead of at once.
    wxString m_strRefused;
    bool m_bHoldRefusal;
    // The refusal of a field or line cell that holds no number, as last told: it is not told
    // again while it holds the same text.
    wxString m_strToldKept;

    wxDECLARE_EVENT_TABLE();
};
