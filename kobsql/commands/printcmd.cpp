#include "printcmd.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/translation.h>

#include <memory>
#include <string>
#include <vector>

#include "cedpanel.h"
#include "cedpanelprint.h"
#include "cntpanel.h"
#include "datefield.h"
#include "docpanel.h"
#include "docstore.h"
#include "fogpanel.h"
#include "fogpanelprint.h"
#include "kobpanel.h"
#include "kobpanelprint.h"
#include "listpanelprint.h"
#include "listrefuse.h"
#include "magpanel.h"
#include "magpanelprint.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "printjob.h"
#include "ricpanel.h"
#include "ricpanelprint.h"
#include "riepanel.h"
#include "riepanelprint.h"
#include "stapanel.h"
#include "stapanelprint.h"
#include "workprogress.h"

namespace {

// The message of a print that was stopped before anything was printed.
const wchar_t kPrintCancelled[] = L"Operazione di stampa annullata.";

// The message of a preview that cannot be shown.
const wchar_t kPreviewProblem[] =
    L"Si é verificato un problema con l'anteprima di stampa.\n"
    L"La vostra stampate é configurata correttamente?";

// The message of a print that failed at the printer, or of a preview of the printer dialog that
// could not be shown, with what the printer said of it.
wxString PrinterErrorMessage(const PrintResult& result) {
    wxString text = result.previewed ? wxString(kPreviewProblem)
                                     : wxString(
                                           L"Si é verificato un problema con la stampa.\n"
                                           L"Le impostazioni della stampante sono cottette?");
    if (!result.reason.empty()) text << L"\n\n" << result.reason;
    return text;
}

// While it lives, the printer's own errors that the toolkit logs on the GUI thread are held here
// instead of reaching the log target it replaced (the program's log window, which would show them
// after the print command's own message); everything else goes on to that target at once, as it
// would without a print. The toolkit's printing logs its failure with its own prefix "Error while
// printing: " and the reason, or as "Could not start printing." when the job would not start.
class PrintErrorLog : public wxLog {
public:
    PrintErrorLog() : m_previous(wxLog::GetActiveTarget()) { wxLog::SetActiveTarget(this); }
    ~PrintErrorLog() override { wxLog::SetActiveTarget(m_previous); }
    PrintErrorLog(const PrintErrorLog&) = delete;
    PrintErrorLog& operator=(const PrintErrorLog&) = delete;

    // The texts of the errors held, without the toolkit's prefix, one a line; empty ones left out.
    wxString Reason() const {
        wxString reason;
        for (const Held& held : m_held) {
            wxString text;
            if (!held.msg.StartsWith(Prefix(), &text)) text = held.msg;
            text.Trim().Trim(false);
            if (text.empty()) continue;
            if (!reason.empty()) reason << L"\n";
            reason << text;
        }
        return reason;
    }
    // Hands the errors held on to the log target replaced.
    void PassOn() {
        if (m_previous)
            for (const Held& held : m_held) m_previous->LogRecord(held.level, held.msg, held.info);
        m_held.clear();
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override {
        if (level <= wxLOG_Error && IsPrinterError(msg))
            m_held.push_back({level, msg, info});
        else if (m_previous)
            m_previous->LogRecord(level, msg, info);
    }

private:
    struct Held {
        wxLogLevel level;
        wxString msg;
        wxLogRecordInfo info;
    };
    static wxString Prefix() { return wxGetTranslation(L"Error while printing: "); }
    static bool IsPrinterError(const wxString& msg) {
        return msg.StartsWith(Prefix()) || msg == wxGetTranslation(L"Could not start printing.");
    }
    wxLog* m_previous;
    std::vector<Held> m_held;
};

// Window ids of the pages in the main window's book.
enum {
    PAGE_EDITOR = 1,
    PAGE_DOCUMENTS = 2,
    PAGE_ACCOUNTS = 3,
    PAGE_WAREHOUSE = 4,
    PAGE_LETTERHEAD = 5,
    PAGE_STATISTICS = 6,
    PAGE_REMINDERS = 7,
    PAGE_SUMMARY = 8,
    PAGE_SLIPS = 9,
};

// The printout of a page, with its paper; no printout for a page that has none.
struct PageJob {
    std::unique_ptr<wxPrintout> printout;
    PagePaper paper;
};

// The editor page beside a page of the book (the slip page prints the editor's document).
KobPanel* EditorBeside(wxWindow* page) {
    if (!page->GetParent()) return nullptr;
    for (wxWindow* sibling : page->GetParent()->GetChildren()) {
        if (sibling->GetId() == PAGE_EDITOR) {
            if (auto* editor = dynamic_cast<KobPanel*>(sibling)) return editor;
        }
    }
    return nullptr;
}

// The slip page's checks: a layout chosen, and the editor's saved document fitting it, or a list
// that is not empty.
bool CheckSlips(wxWindow* frame, CedPanel* slips, bool print) {
    const KobPanel* editor = EditorBeside(slips);
    const KobPanelData none;
    const KobPanelData& doc = editor ? editor->m_Data : none;
    const SlipPrintProblem problem =
        SlipPrintCheck(slips->m_Data.RIF, slips->m_Data.TIPO, slips->IsListMode(),
                       slips->GetList()->GetItemCount(), doc.NKOB, editor && editor->m_bModified,
                       doc.PAGMOD, doc.PAGCNT, print);
    switch (problem) {
        case SlipPrintProblem::None:
            return true;
        case SlipPrintProblem::NoAccount:
            return wxMessageBox(SlipPrintMessage(problem), L"Brenvik",
                                wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, frame) == wxYES;
        default:
            KobWarning(SlipPrintMessage(problem));
            return false;
    }
}

// Checks the state of the page before a job; false, after a message, when it cannot print.
bool CheckPage(wxWindow* frame, wxWindow* page, bool print) {
    // An empty list that was not read must not print as no documents, reminders or slips.
    if (KobRefuseUnreadList(page, frame)) return false;
    switch (page->GetId()) {
        case PAGE_EDITOR:
            if (const auto* editor = dynamic_cast<KobPanel*>(page)) {
                if (print && (editor->m_bModified || editor->m_Data.NKOB == 0)) {
                    KobError(L"Salvare prima il documento!", frame);
                    return false;
                }
            }
            return true;
        case PAGE_SLIPS:
            if (auto* slips = dynamic_cast<CedPanel*>(page)) return CheckSlips(frame, slips, print);
            return true;
        case PAGE_LETTERHEAD:
            if (const auto* sheet = dynamic_cast<FogPanel*>(page)) {
                if (print && (sheet->m_bModified || sheet->m_Data.NKOB == 0)) {
                    KobError(L"Salvare prima il documento!", frame);
                    return false;
                }
            }
            return true;
        case PAGE_REMINDERS:
            // The reminder date is printed in the letters and recorded with them.
            if (auto* reminders = dynamic_cast<RicPanel*>(page))
                return DateFieldTaken(reminders->GetDatePicker(), L"Data richiamo");
            return true;
        default:
            return true;
    }
}

// The page's printout with its job title and paper. The editor's document, the payment slips,
// the lists of documents and accounts, the warehouse's price list, the letterhead sheet, the
// statistics and the reminder letters print so far; the payments summary gets its printout with
// its page.
PageJob MakeJob(wxWindow* page, wxPageSetupDialogData* pageSetup) {
    PageJob job;
    switch (page->GetId()) {
        case PAGE_EDITOR:
            if (auto* editor = dynamic_cast<KobPanel*>(page)) {
                job.paper = PaperOfPage(PAGE_EDITOR, editor->m_Data.FORMATO);
                job.printout = std::make_unique<KobPanelPrint>(editor->GetDocumentName().wc_str(),
                                                               editor, pageSetup);
            }
            break;
        case PAGE_SLIPS:
            if (auto* slips = dynamic_cast<CedPanel*>(page)) {
                job.paper = PaperOfPage(PAGE_SLIPS, slips->m_Data.FORMATO);
                job.printout = std::make_unique<CedPanelPrint>(L"Cedole di versamento", slips,
                                                               EditorBeside(page), pageSetup);
            }
            break;
        case PAGE_WAREHOUSE:
            if (auto* warehouse = dynamic_cast<MagPanel*>(page)) {
                job.paper = PaperOfPage(PAGE_WAREHOUSE, 0);
                job.printout =
                    std::make_unique<MagPanelPrint>(L"Gestione magazzino", warehouse, pageSetup);
            }
            break;
        case PAGE_DOCUMENTS:
            if (auto* docs = dynamic_cast<DocPanel*>(page)) {
                job.paper = PaperOfPage(PAGE_DOCUMENTS, 0);
                job.printout =
                    std::make_unique<DocPanelPrint>(L"Gestione documenti", docs, pageSetup);
            }
            break;
        case PAGE_ACCOUNTS:
            if (auto* accounts = dynamic_cast<CntPanel*>(page)) {
                job.paper = PaperOfPage(PAGE_ACCOUNTS, 0);
                job.printout =
                    std::make_unique<CntPanelPrint>(L"Gestione conti", accounts, pageSetup);
            }
            break;
        case PAGE_REMINDERS:
            if (auto* reminders = dynamic_cast<RicPanel*>(page)) {
                job.paper = PaperOfPage(PAGE_REMINDERS, 0);
                job.printout =
                    std::make_unique<RicPanelPrint>(L"Richiami documenti", reminders, pageSetup);
            }
            break;
        case PAGE_LETTERHEAD:
            if (auto* sheet = dynamic_cast<FogPanel*>(page)) {
                job.paper = PaperOfPage(PAGE_LETTERHEAD, 0);
                job.printout = std::make_unique<FogPanelPrint>(sheet->GetDocumentName().wc_str(),
                                                               sheet, pageSetup);
            }
            break;
        case PAGE_STATISTICS:
            if (auto* stats = dynamic_cast<StaPanel*>(page)) {
                job.paper = PaperOfPage(PAGE_STATISTICS, 0);
                job.printout =
                    std::make_unique<StaPanelPrint>(L"Statistiche prodotti", stats, pageSetup);
            }
            break;
        case PAGE_SUMMARY:
            if (auto* summary = dynamic_cast<RiePanel*>(page)) {
                job.paper = PaperOfPage(PAGE_SUMMARY, summary->CurrentList());
                job.printout =
                    std::make_unique<RiePanelPrint>(L"Riepilogo pagamenti", summary, pageSetup);
            }
            break;
        default:
            break;
    }
    return job;
}

// The slip printout reads its list and checks its QR-bills before anything is printed or shown:
// a refused bill would otherwise come out without its code and nobody would know why. A list
// that cannot be read is refused with the database's reason (it is neither empty nor complete);
// documents gone or paid since the list was filled are named and left out, and when none is left
// nothing is printed. A long list is checked under the busy cursor and, after a moment, a progress
// dialog whose "Annulla" stops the check; then nothing is printed (the print says so, as when its
// dialog is cancelled).
bool CheckSlipBills(wxWindow* frame, CedPanelPrint* slips, bool print) {
    bool stopped = false;
    std::vector<RefusedBill> refused;
    {
        CWorkProgress progress(frame, L"Cedole di versamento",
                               L"Controllo delle QR-fatture in corso...");
        refused = slips->CheckQrBills(progress.Callback(), &stopped);
    }
    if (stopped) {
        if (print) KobInfo(kPrintCancelled);
        return false;
    }
    if (slips->ReadFailed()) {
        KobError(KobDbErrorText(slips->GetReadError()), frame);
        return false;
    }
    const wxString why = RefusedBillsMessage(refused);
    if (!why.empty()) {
        KobError(why, frame);
        return false;
    }
    wxString leftOut = GoneDocumentsMessage(slips->GetGoneDocuments());
    const wxString paid = PaidDocumentsMessage(slips->GetPaidDocuments());
    if (!leftOut.empty() && !paid.empty()) leftOut += L"\n\n";
    leftOut += paid;
    if (leftOut.empty()) return true;
    KobWarning(leftOut, frame);
    return slips->ListedPages() > 0;
}

// The reminder letters are read before anything is printed or shown: letters that cannot be read
// are refused with the database's reason, never printed without their text. Letters whose
// document or customer is gone, or whose level has no text, are named and left out; when none is
// left nothing is printed (the printer never gets a job without pages).
bool CheckLetters(wxWindow* frame, RicPanelPrint* letters) {
    if (!letters->ReadLetters()) {
        KobError(KobDbErrorText(letters->GetReadError()), frame);
        return false;
    }
    const wxString leftOut = letters->LeftOutText();
    if (!leftOut.empty()) KobWarning(leftOut, frame);
    if (letters->LetterCount() > 0) return true;
    if (leftOut.empty()) KobWarning(L"Nessun richiamo da stampare!", frame);
    return false;
}

// What a printout reads before the printer or the preview is reached; false, after a message,
// when nothing may be printed.
bool CheckJob(wxWindow* frame, const PageJob& job, bool print) {
    if (auto* slips = dynamic_cast<CedPanelPrint*>(job.printout.get()))
        return CheckSlipBills(frame, slips, print);
    if (auto* letters = dynamic_cast<RicPanelPrint*>(job.printout.get()))
        return CheckLetters(frame, letters);
    return true;
}

void SetPaper(const PagePaper& paper, wxPrintData* printData, wxPageSetupDialogData* pageSetup) {
    printData->SetPaperId(paper.paper);
    printData->SetOrientation(paper.orientation);
    if (pageSetup) {
        pageSetup->GetPrintData().SetPaperId(paper.paper);
        pageSetup->GetPrintData().SetOrientation(paper.orientation);
        pageSetup->SetPaperId(paper.paper);
    }
}

}  // namespace

PagePaper PaperOfPage(int pageId, long variant) {
    PagePaper p;
    switch (pageId) {
        case PAGE_EDITOR:
            if (variant == 2) p.paper = wxPAPER_A5;
            break;
        case PAGE_SLIPS:
            if (variant == 0) {
                p.paper = wxPAPER_ENV_DL;
                p.orientation = wxLANDSCAPE;
            }
            break;
        case PAGE_DOCUMENTS:
        case PAGE_ACCOUNTS:
            p.orientation = wxLANDSCAPE;
            break;
        case PAGE_SUMMARY:
            if (variant == 2 || variant == 3) p.orientation = wxLANDSCAPE;
            break;
        default:
            break;
    }
    return p;
}

PrintResult RunPlatformPrinter(wxWindow* parent, wxPrintout* printout,
                               const wxPrintData& printData) {
    wxPrintDialogData dialogData(printData);
    wxPrinter printer(&dialogData);
    PrintResult result;
    {
        // A failed print is told once, by the command's message with the printer's reason.
        PrintErrorLog errors;
        bool done = false;
        {
            // Every page from the paper's corner, in either orientation.
            const PaperCornerOrigin origin;
            // Lines fitted to the page keep out of what the printer cannot print.
            const JobPrinterMargins printerMargins;
            const PrintDialogPreview preview;
            // A page range of the dialog prints the pages it names.
            const PrintedPageRanges ranges(printout);
            done = printer.Print(parent, printout, true);
            result.previewed = preview.Previewed();
        }
        // A preview is no print, whatever the printer says of it.
        result.ok = done && !result.previewed;
        result.printerError = !done && wxPrinter::GetLastError() == wxPRINTER_ERROR;
        if (result.printerError)
            result.reason = errors.Reason();
        else
            errors.PassOn();
    }
    result.printData = printer.GetPrintDialogData().GetPrintData();
    return result;
}

bool PrintCurrentPage(wxWindow* frame, wxWindow* page, wxPrintData* printData,
                      wxPageSetupDialogData* pageSetup, const PrintRunner& runner) {
    if (!page || !printData) return false;
    if (!CheckPage(frame, page, true)) return false;
    PageJob job = MakeJob(page, pageSetup);
    if (!job.printout) return false;
    if (!CheckJob(frame, job, true)) return false;
    SetPaper(job.paper, printData, pageSetup);
    // The slip printout stops the job itself when the paper chosen in the printer dialog cannot
    // take its bills.
    auto* slips = dynamic_cast<CedPanelPrint*>(job.printout.get());
    if (slips) slips->SetPrintJob(*printData);

    const PrintResult result = runner(frame, job.printout.get(), *printData);
    // A slip page that could not be printed as it should stops the job (see GetPageRefusal).
    const wxString pageRefusal = slips ? slips->GetPageRefusal() : wxString();
    if (!result.ok || !pageRefusal.empty()) {
        if (slips && !slips->GetPaperRefusal().empty()) {
            KobError(RefusedPaperMessage(slips->GetPaperRefusal(), slips->m_nMaxPage), frame);
        } else if (!pageRefusal.empty()) {
            KobError(pageRefusal, frame);
        } else if (result.printerError) {
            KobInfo(PrinterErrorMessage(result));
        } else if (!result.previewed) {
            // Cancelled. (A preview of the printer dialog was shown, as the preview command shows
            // one: nothing to tell.)
            KobInfo(kPrintCancelled);
        }
        return false;
    }
    if (page->GetId() == PAGE_EDITOR && !job.printout->IsPreview()) {
        // The document went out on paper: a mark that cannot be stored must not pass unseen.
        KobWriteDone(static_cast<KobPanel*>(page)->WriteDocumentPrn(), frame, kDocumentGone);
    }
    if (auto* reminders = dynamic_cast<RicPanel*>(page)) {
        // Only now is it known that the letters came out.
        if (auto* letters = dynamic_cast<RicPanelPrint*>(job.printout.get()))
            letters->RecordPrintedLetters(frame);
        // Recorded reminders move their documents to the next level or out of the list.
        reminders->UpdateList();
    }
    *printData = result.printData;
    return true;
}

wxPreviewFrame* PreviewCurrentPage(wxWindow* frame, wxWindow* page, wxPrintData* printData,
                                   wxPageSetupDialogData* pageSetup) {
    if (!page || !printData) return nullptr;
    if (!CheckPage(frame, page, false)) return nullptr;
    PageJob job = MakeJob(page, pageSetup);
    if (!job.printout) return nullptr;
    if (!CheckJob(frame, job, false)) return nullptr;
    SetPaper(job.paper, printData, pageSetup);

    wxPrintDialogData dialogData(*printData);
    auto* preview = new wxPrintPreview(job.printout.release(), nullptr, &dialogData);
    if (!preview->IsOk()) {
        delete preview;
        KobInfo(kPreviewProblem);
        return nullptr;
    }
    wxRect area = frame ? frame->GetScreenRect() : wxRect(0, 0, 800, 600);
    auto* window = new wxPreviewFrame(
        preview, frame, L"Anteprima di stampa", wxPoint(area.x + 10, area.y + 10),
        wxSize(area.width - 20, area.height - 20), wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    window->Centre(wxBOTH);
    // Not modal: the main window stays usable and several previews may be open at once.
    window->InitializeWithModality(wxPreviewFrame_NonModal);
    window->Show();
    return window;
}

int PrintDocumentList(wxWindow* frame, KobPanel* editor, DocPanel* docs, bool docsShown,
                      wxPrintData* printData, wxPageSetupDialogData* pageSetup,
                      const PrintRunner& runner) {
    if (!editor || !docs || !printData) return 0;
    if (editor->m_Data.NKOB != 0 || editor->m_bModified) {
        KobError(L"Nell'editor documenti é presente un documento aperto o modificato!");
        return 0;
    }
    if (!docsShown || KobRefuseUnreadList(docs, frame)) return 0;
    constexpr int kListGrid = 6012;  // the documents page's grid
    auto* grid = dynamic_cast<OVGrid*>(docs->FindWindow(kListGrid));
    if (!grid || grid->GetLine() == 0) {
        KobError(L"Nessun documento da stampare!");
        return 0;
    }

    int printed = 0;
    // A document that cannot be read, or whose print mark cannot be stored, stops the run with
    // one message: the documents after it would fail alike (a link cut, the server gone).
    bool dbFailed = false;
    const int lines = grid->GetLine();
    for (int line = 0; line < lines; ++line) {
        const long nkob = grid->GetLineParam(line);
        if (nkob <= 0) continue;
        // A document that cannot be loaded must not print (and be marked) as whatever the
        // editor held before.
        std::string error;
        const DbRead opened = editor->OpenDocument(docs->RIF, nkob, &error);
        if (opened == DbRead::Failed) {
            KobError(KobDbErrorText(wxString::FromUTF8(error)), frame);
            dbFailed = true;
            break;
        }
        if (opened == DbRead::NotFound) {
            KobError(kDocumentGone, frame);
            continue;
        }
        SetPaper(PaperOfPage(PAGE_EDITOR, editor->m_Data.FORMATO), printData, pageSetup);
        KobPanelPrint printout(editor->GetDocumentName().wc_str(), editor, pageSetup);
        const PrintResult result = runner(frame, &printout, *printData);
        if (result.previewed) {
            // Only shown by its printer dialog's preview: neither printed nor cancelled.
            if (result.printerError) KobInfo(PrinterErrorMessage(result));
            continue;
        }
        if (result.ok) {
            *printData = result.printData;
            ++printed;
            if (!printout.IsPreview()) {
                // The document went out on paper: a mark that cannot be stored must not pass
                // unseen.
                const DbWrite marked = editor->WriteDocumentPrn();
                KobWriteDone(marked, frame, kDocumentGone);
                if (marked == DbWrite::Failed) {
                    dbFailed = true;
                    break;
                }
            }
        } else if (result.printerError) {
            KobInfo(PrinterErrorMessage(result));
        } else if (KobAsk(L"La stampa del documento é stata annullata!\n"
                          L"Volete interrompere la procedura di stampa multipla?",
                          frame)) {
            break;
        }
    }
    if (!dbFailed) {
        editor->NewDocument();
    } else if (editor->m_Data.NKOB != 0) {
        // The user has been told why the database cannot be read: the new document's own reads,
        // which fail alike, say nothing more. An editor that opened no document keeps its own.
        editor->StartNewDocumentUntold();
    }
    return printed;
}
