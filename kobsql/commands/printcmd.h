// The print and preview commands of the main window ("Stampa" 6216, "Anteprima di stampa"
// 6215): each prints, or shows in a preview window, the printout of the page that the main
// window's book shows. The page is told by its window id: 1 the document editor, 9 the payment
// slips (which print the document of the editor page beside it in the book), 2 to 8 the other
// pages. The frame's handlers are one call each:
//
//   PrintCurrentPage(this, m_pListBook->GetCurrentPage(), m_pPrintData, m_pPageSetupData);
//   PreviewCurrentPage(this, m_pListBook->GetCurrentPage(), m_pPrintData, m_pPageSetupData);
//
// Messages are shown here, in "Brenvik" boxes. GUI thread only.
#pragma once

#include <wx/cmndata.h>
#include <wx/defs.h>
#include <wx/string.h>

#include <functional>

class DocPanel;
class KobPanel;
class wxPreviewFrame;
class wxPrintout;
class wxWindow;

// The paper and orientation a page prints on.
struct PagePaper {
    wxPaperSize paper = wxPAPER_A4;
    wxPrintOrientation orientation = wxPORTRAIT;
};

// The paper of the page with this window id. variant: for the editor (1) the document's
// FORMATO (2, layout T3: A5); for the slip page (9) the chosen slip layout's FORMATO (0: DL
// envelope, landscape); for the payments summary (8) the window id of the notebook page it
// shows (2 or 3, the creditor and debtor lists: landscape); ignored for the others. The lists of
// documents and accounts (2, 3) print landscape; everything else is A4 portrait.
PagePaper PaperOfPage(int pageId, long variant);

// What a print run reports: ok when the pages were printed; previewed when the printer dialog's
// own preview button was pressed instead (nothing came out on paper: never ok); printerError when
// it failed with a printer error (not cancelled; after previewed, the preview could not be
// shown), and reason, what the printer said of it (may be empty); printData, the settings chosen
// in the printer dialog.
struct PrintResult {
    bool ok = false;
    bool previewed = false;
    bool printerError = false;
    wxString reason;
    wxPrintData printData;
};

// Runs a print job: prints the printout with the settings given, after the printer dialog.
using PrintRunner = std::function<PrintResult(wxWindow* parent, wxPrintout* printout,
                                              const wxPrintData& printData)>;

// The platform's printer with its printer dialog (wxPrinter::Print); its pages are drawn from the
// paper's corner in either orientation (PaperCornerOrigin), and the printout can tell what the
// printer cannot print on (JobPrinterMargins). A run that the dialog's preview button
// turned into a preview reports previewed (PrintDialogPreview). The printer's own errors that the
// toolkit logs while it prints are taken as the reason of a printer error, for the command's own
// message, and never reach the program's log window; after a run without a printer error they are
// logged as usual. Every other message logged meanwhile is logged as it would be without a print.
// A page range chosen in the dialog prints the printout's pages it names (PrintedPageRanges).
PrintResult RunPlatformPrinter(wxWindow* parent, wxPrintout* printout,
                               const wxPrintData& printData);

// Print command. Checks the page first (editor: a saved document without pending changes, else
// "Salvare prima il documento!", and so the letterhead sheet; slip page: a chosen layout and, for
// the editor's document, a saved one that fits it, asking whether to go on without an account, or a
// list with rows; the slips' bills and the reminder letters are read from the database before the
// printer is reached: a read that fails is refused with the database's reason, documents gone
// meanwhile are named and left out, and when nothing is left nothing is printed), writes the
// page's paper and orientation into printData and pageSetup, and runs the page's printout through
// runner. A failed run shows why, once ("printer error" with what the printer said of it, or
// "cancelled"), and leaves everything else as it was: no document is marked, no reminder
// recorded. A run the printer dialog turned into a preview is a preview as the preview command's:
// nothing is asked, marked or recorded, printData keeps what it had (but the page's paper), and
// nothing is told unless the preview could not be shown (then the preview problem, once, with
// what the printer said of it). Only after a print that the runner reported successful: the
// editor's document is
// marked printed (a failed mark shows the database error); for the reminder letters the user is
// asked whether they came out right, and on Yes the printed ones are recorded
// (RicPanelPrint::RecordPrintedLetters) before the reminders page reloads its list; and printData
// takes the settings chosen in the printer dialog, so the next job starts from them. True when
// something was printed. A page without printout does nothing and gives false.
bool PrintCurrentPage(wxWindow* frame, wxWindow* page, wxPrintData* printData,
                      wxPageSetupDialogData* pageSetup,
                      const PrintRunner& runner = RunPlatformPrinter);

// Preview command. Checks the slip page as print does, without the account question; writes
// the page's paper and orientation into printData and pageSetup and
// opens a preview window "Anteprima di stampa" over frame, not modal, without a print button;
// the editor's document is shown as it stands, saved or not. The window owns the preview and
// its printout and goes when the user closes it; printData is not changed otherwise. Returns the
// window, or null when the page has no printout or the preview cannot be built (then a message
// says so).
wxPreviewFrame* PreviewCurrentPage(wxWindow* frame, wxWindow* page, wxPrintData* printData,
                                   wxPageSetupDialogData* pageSetup);

// Print-all command: prints, one after another, every document the documents page lists, in the
// list's order, each loaded into the editor and printed with the editor's printout through
// runner (the printer dialog once per document). Refuses with a message when the editor holds a
// saved document or unsaved changes; does nothing unless docsShown; says so when the list is
// empty, and refuses a list that was not read (KobRefuseUnreadList). Group title lines are
// skipped, and so is a document deleted or archived meanwhile (told). A document that cannot be
// read, or whose print mark cannot be stored, stops the run with one message (the usual
// database message with what the server said); the documents after it are left unprinted. A
// document the runner reported printed is marked printed and its dialog choices
// carry over to the next; a document its printer dialog previewed stays unmarked, is not counted
// and the run goes on (a preview that could not be shown is told as by the print command); a
// printer error is reported once for its document (with
// what the printer said of it), the document stays unmarked and the run goes on; a cancelled
// dialog asks whether to stop.
// The editor ends with a new empty document (after a run stopped by the database, one whose own
// failed reads are not told again). Returns the number of documents printed.
int PrintDocumentList(wxWindow* frame, KobPanel* editor, DocPanel* docs, bool docsShown,
                      wxPrintData* printData, wxPageSetupDialogData* pageSetup,
                      const PrintRunner& runner = RunPlatformPrinter);
