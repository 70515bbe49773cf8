// The main window's payment commands: a creditor document from a payment slip read by the
// optical reader, the payment file (pain) and the account statement file (camt54).
#include <wx/choice.h>

#include "dlgpvrnewdoc.h"
#include "dlgreadcamt.h"
#include "dlgwritepain.h"
#include "docstore.h"
#include "framehelpers.h"
#include "kobids.h"
#include "kobpanel.h"
#include "msgbox.h"
#include "pvrscan.h"
#include "wxkobsqlmain.h"

using kobframe::Config;
using kobframe::FindChild;
using kobframe::Focus;
using kobframe::ShowCentred;

void wxKobSQLFrame::OnPVRNewDoc(wxCommandEvent&) {
    // The type of the last accepted slip, preselected next time during this run.
    static long rifDoc = 0;
    if (CurrentPageId() != PAGE_EDITOR) return;
    CDlgPVRNewDoc dlg(this);
    dlg.RIF = rifDoc;
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != wxID_OK) return;

    if (!SaveChangesFirst(PAGE_EDITOR)) return;

    KobPanel* editor = m_pKobPanel;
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
    in.currency = dlg.VALUTA;
    in.reference = dlg.PAGRIF;
    in.account = dlg.PAGCNT;
    long defaultType = 0;
    const bool filterRead =
        ReadDefaultDocType(m_pSQL, *Config(), &in.filtro, &defaultType) != DbRead::Failed;
    in.defaultTerm = Config()->ReadLong(L"/Settings/DF_PAG", 0L);
    CodingLineDocLists lists;
    FillCodingLineDocument(m_pSQL, in, &data, &lists);
    if (!filterRead || lists.typesFailed) KobDbError();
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

    editor->ShowReplacedRecord();
    // A document built from a slip is new and unsaved: saving it and closing must know.
    editor->m_bModified = true;
    SetTitle(editor->GetDocumentName());
    rifDoc = dlg.RIF;
}

void wxKobSQLFrame::OnPVRWritePAIN(wxCommandEvent&) { ShowCentred<CDlgWritePAIN>(this); }

void wxKobSQLFrame::OnPVRReadCAMT(wxCommandEvent&) { ShowCentred<CDlgReadCamt>(this); }
