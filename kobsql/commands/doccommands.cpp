// The main window's document commands (its "File" menu): new, open, open by number or reference,
// save, delete, properties, article details or insert, attachments, payments, merging documents
// into a new one, print and preview. Each acts on the document of the current page (known by its
// window id) and does nothing on the pages it does not serve.
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/listbook.h>
#include <wx/settings.h>

#include <cmath>
#include <string>
#include <vector>

#include "billquestion.h"
#include "cntpanel.h"
#include "customers.h"
#include "dlgallegati.h"
#include "dlgapri.h"
#include "dlgaprifog.h"
#include "dlgapririf.h"
#include "dlgdettagli.h"
#include "dlgpagreg.h"
#include "dlgprop.h"
#include "dlgunione.h"
#include "docdelete.h"
#include "docmerge.h"
#include "docpanel.h"
#include "docprops.h"
#include "docstore.h"
#include "fogpanel.h"
#include "framehelpers.h"
#include "kobids.h"
#include "kobpanel.h"
#include "listrefuse.h"
#include "listtext.h"
#include "magpanel.h"
#include "money.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "printcmd.h"
#include "riepanel.h"
#include "sheetstore.h"
#include "slipdoc.h"
#include "sqlvox.h"
#include "stapanel.h"
#include "wxkobsqlmain.h"

namespace {

const wchar_t kOpenFailed[] = L"Il documento non esiste oppure non \u00e9 possibile aprirlo!";
const wchar_t kDeleteQuestion[] = L"Siete sicuri di voler cancellare il documento corrente?";
// Asked after a save that another workstation's changes refused.
const wchar_t kReloadQuestion[] =
    L"\n\nRicaricare il documento così com'è salvato ora? Le modifiche fatte qui andranno perse.";
const wchar_t kReloadSheetQuestion[] =
    L"\n\nRicaricare il foglio così com'è salvato ora? Le modifiche fatte qui andranno perse.";

// Tells why the page's save failed. Where another workstation's changes refused it, the user
// keeps the changes made here or takes what is stored now: true when the page is to be read
// again.
bool ReloadAfterFailedSave(wxWindow* frame, const wxString& error, bool conflict,
                           const wchar_t* reloadQuestion) {
    const wxString text = KobSaveFailedText(error);
    if (!conflict) {
        KobError(text, frame);
        return false;
    }
    return KobAsk(text + reloadQuestion, frame);
}

// The list grid of the documents page and the article grid of the warehouse page.
const int kDocListGrid = 6012;
const int kArticleGrid = 5999;

// The highlight of a listed document by its STATO.
wxColour StatoColour(long stato) {
    switch (stato) {
        case 1:
            return wxColour(236, 251, 242);
        case 2:
            return wxColour(255, 238, 192);
        case 3:
            return wxColour(255, 222, 222);
        default:
            return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    }
}

// The nine properties as the dialog's members hold them; PAGATO and DATA from base.
DocProperties PropertiesOf(const CDlgProprieta& dlg, const DocProperties& base) {
    DocProperties p = base;
    p.PRINTER = dlg.m_bPrinter;
    p.DATAPRN = dlg.m_dtDataPrn;
    p.TERMINE = dlg.m_nTermine;
    p.COMUNICA = dlg.m_strComunica;
    p.PAGRIF = dlg.m_strPagRif;
    p.PAGCNT = dlg.m_strPagCnt;
    p.BIC = dlg.m_strBic;
    p.PAGMOD = dlg.m_nPagMod;
    p.STATO = dlg.m_nStato;
    return p;
}

}  // namespace

using kobframe::Config;
using kobframe::FindChild;

bool wxKobSQLFrame::SaveChangesFirst(int page) { return SaveChangesFirst(page, KOB_SAVE_QUESTION); }

bool wxKobSQLFrame::SaveChangesFirst(int page, const wxString& question) {
    switch (page) {
        case PAGE_EDITOR:
            return m_pKobPanel->SaveChangesFirst(question);
        case PAGE_FOGLIO:
            return KobSaveChangesFirst(
                this, m_pFogPanel->m_bModified,
                [this] {
                    if (!m_pFogPanel->WriteDocument()) return false;
                    SetTitle(m_pFogPanel->GetDocumentName());
                    return true;
                },
                question, [this] { return m_pFogPanel->LastSaveError(); });
        default:
            return true;
    }
}

void wxKobSQLFrame::NuovoDocumento(wxCommandEvent&) {
    // The pages ask about their unsaved changes and set the title themselves.
    switch (CurrentPageId()) {
        case PAGE_EDITOR:
            m_pKobPanel->NewDocument();
            break;
        case PAGE_FOGLIO:
            m_pFogPanel->NewDocument();
            break;
        default:
            break;
    }
}

void wxKobSQLFrame::ApriDocumento(wxCommandEvent&) {
    switch (CurrentPageId()) {
        case PAGE_EDITOR:
            m_pDlgApri->CenterOnParent(wxBOTH);
            if (m_pDlgApri->ShowModal() != wxID_OK) {
                m_pKobPanel->SetFocus();
                return;
            }
            if (!SaveChangesFirst(PAGE_EDITOR)) return;
            // A document that cannot be read is told by the editor, which then holds a new one.
            m_pKobPanel->ReadDocument(m_pDlgApri->m_nRif, m_pDlgApri->m_nDoc);
            SetTitle(m_pKobPanel->GetDocumentName());
            break;
        case PAGE_FOGLIO:
            m_pDlgApriFog->CenterOnParent(wxBOTH);
            if (m_pDlgApriFog->ShowModal() != wxID_OK) {
                m_pFogPanel->SetFocus();
                return;
            }
            if (!SaveChangesFirst(PAGE_FOGLIO)) return;
            if (!m_pFogPanel->ReadDocument(m_pDlgApriFog->NKOB)) KobError(kOpenFailed, this);
            SetTitle(m_pFogPanel->GetDocumentName());
            break;
        default:
            break;
    }
}

void wxKobSQLFrame::ApriDocRif(wxCommandEvent&) {
    const int page = CurrentPageId();
    if (page != PAGE_EDITOR && page != PAGE_FOGLIO) return;
    CDlgApriRif dlg(this, page == PAGE_EDITOR);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != wxID_OK) return;
    if (!SaveChangesFirst(page)) return;
    if (page == PAGE_EDITOR) {
        m_pKobPanel->ReadDocument(dlg.m_nRif, dlg.m_nDoc);
        SetTitle(m_pKobPanel->GetDocumentName());
        return;
    }
    if (!m_pFogPanel->ReadDocument(dlg.m_nDoc)) KobError(kOpenFailed, this);
    SetTitle(m_pFogPanel->GetDocumentName());
}

void wxKobSQLFrame::SalvaDocumento(wxCommandEvent&) {
    switch (CurrentPageId()) {
        case PAGE_EDITOR:
            if (!m_pKobPanel->m_bModified) return;
            if (!m_pKobPanel->WriteDocument()) {
                // Declined: the user answered that the bill is not to be stored again.
                if (m_pKobPanel->LastSaveDeclined()) return;
                if (!ReloadAfterFailedSave(this, m_pKobPanel->LastSaveError(),
                                           m_pKobPanel->LastSaveConflict(), kReloadQuestion)) {
                    return;
                }
                const long rif = m_pKobPanel->m_Data.RIF;
                const long nkob = m_pKobPanel->m_Data.NKOB;
                m_pKobPanel->ReadDocument(rif, nkob);
            }
            SetTitle(m_pKobPanel->GetDocumentName());
            break;
        case PAGE_FOGLIO:
            if (!m_pFogPanel->m_bModified) return;
            if (!m_pFogPanel->WriteDocument()) {
                if (!ReloadAfterFailedSave(this, m_pFogPanel->LastSaveError(),
                                           m_pFogPanel->LastSaveConflict(), kReloadSheetQuestion)) {
                    return;
                }
                // A sheet deleted meanwhile gives way to a new one.
                if (!m_pFogPanel->ReadDocument(m_pFogPanel->m_Data.NKOB)) {
                    KobError(kOpenFailed, this);
                }
            }
            SetTitle(m_pFogPanel->GetDocumentName());
            break;
        // A list that was not read is not written out as an empty one.
        case PAGE_DOCUMENTI:
            if (!KobRefuseUnreadList(m_pDocPanel, this)) m_pDocPanel->WriteTXT();
            break;
        case PAGE_CONTI:
            if (!KobRefuseUnreadList(m_pCntPanel, this)) m_pCntPanel->WriteTXT();
            break;
        case PAGE_MAGAZZINO:
            if (!KobRefuseUnreadList(m_pMagPanel, this)) m_pMagPanel->WriteTXT();
            break;
        case PAGE_RIEPILOGO:
            if (!KobRefuseUnreadList(m_pRiePanel, this)) m_pRiePanel->WriteTXT();
            break;
        case PAGE_STATISTICHE:
            if (!KobRefuseUnreadList(m_pStaPanel, this)) m_pStaPanel->WriteTXT();
            break;
        default:
            break;
    }
}

void wxKobSQLFrame::CancellaDocumento(wxCommandEvent&) {
    const int page = CurrentPageId();
    if (page == PAGE_EDITOR) {
        const KobPanelData& doc = m_pKobPanel->m_Data;
        if (doc.NKOB == 0) return;
        if (!KobAsk(kDeleteQuestion, this)) return;
        // A failed delete leaves the document, and everything attached to it, as it was.
        if (!KobWriteDone(DeleteDocument(m_pSQL, doc.RIF, doc.NKOB), this, kDocumentGone)) return;
        m_pKobPanel->m_bModified = false;
    } else if (page == PAGE_FOGLIO) {
        if (m_pFogPanel->m_Data.NKOB == 0) return;
        if (!KobAsk(kDeleteQuestion, this)) return;
        if (!KobWriteDone(DeleteSheet(m_pSQL, m_pFogPanel->m_Data.NKOB), this, kSheetGone)) return;
        m_pFogPanel->m_bModified = false;
    } else {
        return;
    }
    // The page shows an empty document once the event loop gets here.
    wxCommandEvent start(wxEVT_MENU, ID_NUOVO);
    start.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(start);
}

void wxKobSQLFrame::ProprietaDocumento(wxCommandEvent&) {
    CDlgProprieta dlg(this);
    const int page = CurrentPageId();
    if (page == PAGE_EDITOR) {
        KobPanelData& doc = m_pKobPanel->m_Data;
        dlg.m_nDoc = doc.NKOB;
        dlg.m_nRif = doc.RIF;
        dlg.m_bPrinter = doc.PRINTER;
        dlg.m_strPagRif = doc.PAGRIF;
        dlg.m_strComunica = doc.COMUNICA;
        if (doc.PRINTER) dlg.m_dtDataPrn = doc.DATAPRN;
        dlg.m_nTermine = doc.TERMINE;
        dlg.m_strBic = doc.BIC;
        dlg.m_strPagCnt = doc.PAGCNT;
        dlg.m_nStato = doc.STATO;
        dlg.m_nPagMod = doc.PAGMOD;
        dlg.CenterOnParent(wxBOTH);
        dlg.ShowModal();

        const bool changed = dlg.m_bPrinter != doc.PRINTER || dlg.m_nTermine != doc.TERMINE ||
                             dlg.m_strComunica != doc.COMUNICA || dlg.m_strPagRif != doc.PAGRIF ||
                             dlg.m_strPagCnt != doc.PAGCNT || dlg.m_nPagMod != doc.PAGMOD ||
                             dlg.m_strBic != doc.BIC || dlg.m_nStato != doc.STATO ||
                             (dlg.m_bPrinter && !dlg.m_dtDataPrn.IsSameDate(doc.DATAPRN));
        if (!changed) return;
        // Payment data typed over those of the bill the document was read from: the reading no
        // longer names it once saved, and the save looks up the bill typed; typed back, it names
        // it again.
        NoteTypedPayment(doc.BILL, HeldBill(doc),
                         DocBill{dlg.m_nPagMod, dlg.m_strPagCnt, dlg.m_strPagRif});
        // Kept in the record: the next save stores them.
        doc.PRINTER = dlg.m_bPrinter;
        doc.STATO = dlg.m_nStato;
        doc.DATAPRN = dlg.m_dtDataPrn;
        doc.TERMINE = dlg.m_nTermine;
        doc.PAGRIF = dlg.m_strPagRif;
        doc.BIC = dlg.m_strBic;
        doc.PAGCNT = dlg.m_strPagCnt;
        doc.PAGMOD = dlg.m_nPagMod;
        doc.COMUNICA = dlg.m_strComunica;
        m_pKobPanel->m_bModified = true;
        return;
    }
    if (page != PAGE_DOCUMENTI) return;

    auto* grid = FindChild<OVGrid>(m_pDocPanel, kDocListGrid);
    if (!grid || grid->GetSelectLine() < 0 || m_pDocPanel->RIF <= 0) return;
    const int line = grid->GetSelectLine();
    const long nkob = grid->GetLineParam(line);
    DocProperties props;
    switch (ReadDocProperties(m_pSQL, m_pDocPanel->TABELLA, nkob, &props)) {
        case DbRead::Failed:
            KobDbError();
            return;
        case DbRead::NotFound:
            return;
        case DbRead::Found:
            break;
    }
    const DocProperties read = props;
    dlg.m_nDoc = nkob;
    dlg.m_nRif = m_pDocPanel->RIF;
    dlg.m_bPrinter = props.PRINTER;
    dlg.m_nTermine = props.TERMINE;
    dlg.m_strComunica = props.COMUNICA;
    dlg.m_strPagRif = props.PAGRIF;
    dlg.m_strPagCnt = props.PAGCNT;
    if (props.PRINTER && props.DATAPRN.IsValid()) dlg.m_dtDataPrn = props.DATAPRN;
    dlg.m_strBic = props.BIC;
    dlg.m_nPagMod = props.PAGMOD;
    dlg.m_nStato = props.STATO;
    const DocProperties shown = PropertiesOf(dlg, props);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();

    // Only what the user changed is written: another workstation may have changed the rest of
    // the document meanwhile, and what it changed as well is not written over.
    props = PropertiesOf(dlg, props);
    const unsigned changed = DocPropertiesChanged(shown, props);
    if (changed == 0) return;
    std::vector<std::string> clashes;
    // A bill given to a creditor document is looked up as the editor's save looks it up; "No"
    // stores nothing and says nothing more.
    bool declined = false;
    const DbWrite written =
        SaveDocProperties(m_pSQL, m_pDocPanel->RIF, m_pDocPanel->TABELLA, nkob, read, props,
                          changed, &clashes, CheckStoredBill, &declined);
    if (declined || !KobWriteDone(written, clashes, this)) return;
    if (!props.PAGATO && props.DATA.IsValid()) {
        const wxDateTime due = props.DATA + wxDateSpan::Days(static_cast<int>(props.TERMINE));
        grid->SetColor(0, line,
                       due < wxDateTime::Now() ? wxColour(255, 0, 0) : wxColour(0, 192, 0));
    }
    if (props.STATO != read.STATO) grid->SetBgColorLine(line, StatoColour(props.STATO));
}

void wxKobSQLFrame::OnDettagli(wxCommandEvent&) {
    const int page = CurrentPageId();
    if (page == PAGE_EDITOR) {
        // The articles of the editor's lines, in line order and with repeats; a code still being
        // typed counts.
        m_pKobPanel->TakeInput();
        CDlgDettagli dlg(this);
        OVGrid* grid = m_pKobPanel->Grid();
        for (int i = 0; grid && i < grid->GetLine(); ++i) {
            if (grid->GetLineParam(i) != 0) dlg.m_arrRif.Add(grid->GetLineParam(i));
        }
        dlg.CenterOnParent(wxBOTH);
        dlg.ShowModal();
        return;
    }
    if (page != PAGE_MAGAZZINO) return;
    auto* articles = FindChild<OVGrid>(m_pMagPanel, kArticleGrid);
    OVGrid* lines = m_pKobPanel->Grid();
    if (!articles || !lines || articles->GetSelectLine() < 0) return;

    int target = lines->GetLine() - 1;
    bool used = target < 0;
    for (short c = 0; target >= 0 && c < lines->GetColumn(); ++c) {
        if (!lines->GetValue(c, target).empty()) used = true;
    }
    if (used) target = lines->InsertLine(-1);
    if (target < 0) return;
    lines->SetValue(1, target, articles->GetValue(1, articles->GetSelectLine()));

    // The editor prices the line as if the code had been typed.
    OVGridEvent update(OV_GRID_UPDATE, lines->GetId());
    update.SetEventObject(lines);
    update.column = 1;
    update.line = target;
    lines->GetEventHandler()->ProcessEvent(update);
    KobInfo(wxString::Format(L"L'articolo %s \u00e9 stato aggiunto al documento corrente!",
                             lines->GetValue(1, target)));
}

// The attachments of the saved document in the editor, or of the selected line of the list.
void wxKobSQLFrame::OnAllegati(wxCommandEvent&) {
    CDlgAllegati dlg(this);
    const int page = CurrentPageId();
    if (page == PAGE_EDITOR) {
        const KobPanelData& doc = m_pKobPanel->m_Data;
        if (doc.RIF < 1 || doc.NKOB < 1) return;
        dlg.m_nRif = doc.RIF;
        dlg.m_nDoc = doc.NKOB;
    } else if (page == PAGE_DOCUMENTI) {
        auto* grid = FindChild<OVGrid>(m_pDocPanel, kDocListGrid);
        if (!grid || grid->GetSelectLine() < 0 || m_pDocPanel->RIF <= 0) return;
        dlg.m_nRif = m_pDocPanel->RIF;
        dlg.m_nDoc = grid->GetLineParam(grid->GetSelectLine());
    } else {
        return;
    }
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();
}

void wxKobSQLFrame::OnPagamento(wxCommandEvent&) {
    CDlgPagReg dlg(this);
    const int page = CurrentPageId();
    if (page == PAGE_EDITOR) {
        KobPanelData& doc = m_pKobPanel->m_Data;
        if (doc.RIF <= 0 || doc.NKOB <= 0 || m_pKobPanel->m_bModified) return;
        dlg.RIF = doc.RIF;
        dlg.NKOB = doc.NKOB;
        dlg.CenterOnParent(wxBOTH);
        dlg.ShowModal();
        // A document the dialog could not read was not written: nothing to take over.
        if (!dlg.Loaded()) return;
        doc.ACCONTO = dlg.ACCONTO;
        doc.PAGATO = dlg.PAGATO;
        m_pKobPanel->UpdateData(true);
        m_pKobPanel->m_bModified = false;
        return;
    }
    if (page != PAGE_DOCUMENTI) return;

    auto* grid = FindChild<OVGrid>(m_pDocPanel, kDocListGrid);
    if (!grid || grid->GetSelectLine() < 0 || m_pDocPanel->RIF <= 0) return;
    const int line = grid->GetSelectLine();
    dlg.RIF = m_pDocPanel->RIF;
    dlg.NKOB = grid->GetLineParam(line);
    dlg.CenterOnParent(wxBOTH);
    dlg.ShowModal();
    if (!dlg.Loaded()) return;

    const long long open = money::Cents(dlg.TOTALE) - money::Cents(dlg.ACCONTO);
    grid->SetValue(5, line, TextOfCents(open));
    grid->SetValue(1, line, dlg.PAGATO ? "1" : "");
    wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT);
    if (!dlg.PAGATO) {
        const wxDateTime due = dlg.DATA + wxDateSpan::Days(static_cast<int>(dlg.TERMINE));
        colour = due < wxDateTime::Today() ? wxColour(255, 0, 0) : wxColour(0, 192, 0);
    }
    grid->SetColor(0, line, colour);
    m_pDocPanel->Totali();
}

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
    // The customer is read here, once: one that cannot be read is told with the server's reason,
    // and no document is made without it.
    ClienteData customer;
    std::string error;
    const DocMergeCheck check = CheckMergeSources(m_pSQL, src, dlg.NCLIENTE, &customer, &error);
    if (check == DocMergeCheck::Failed) {
        KobError(KobDbErrorText(wxString::FromUTF8(error)), this);
        return;
    }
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
    ApplyMergeCustomer(customer, &data);
    if (BuildMergedBody(m_pSQL, src, data.VALUTA == 0, &data.CONTENUTO) != DocMergeResult::Ok)
        KobDbError();

    editor->ShowReplacedRecord();
    // The merged document exists only in the editor: it counts as changed, so it can be saved
    // and closing asks about it.
    editor->m_bModified = true;
    SetTitle(editor->GetDocumentName());
}

void wxKobSQLFrame::AnteprimaDocumento(wxCommandEvent&) {
    // The preview shows what the user typed up to now.
    switch (CurrentPageId()) {
        case PAGE_EDITOR:
            m_pKobPanel->TakeInput();
            break;
        case PAGE_FOGLIO:
            m_pFogPanel->TakeInput();
            break;
        default:
            break;
    }
    PreviewCurrentPage(this, m_pListBook->GetCurrentPage(), m_pPrintData, m_pPageSetupData);
}

void wxKobSQLFrame::StampaDocumento(wxCommandEvent&) {
    PrintCurrentPage(this, m_pListBook->GetCurrentPage(), m_pPrintData, m_pPageSetupData);
}

void wxKobSQLFrame::OnPrintAll(wxCommandEvent&) {
    PrintDocumentList(this, m_pKobPanel, m_pDocPanel, CurrentPageId() == PAGE_DOCUMENTI,
                      m_pPrintData, m_pPageSetupData);
}
