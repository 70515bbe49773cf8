// The main window's settings commands: the business's details, the printout settings (header,
// text sizes, resolution), the definition lists, the warehouse options, the reminder texts, the
// payment slips, the date of new documents, the document filters and the types of documents,
// accounts and payment terms. Each dialog's values come from and go back to the configuration
// store or the database; the pages that show what changed follow.
#include <wx/choice.h>
#include <wx/toolbar.h>

#include <vector>

#include "cedpanel.h"
#include "cntpanel.h"
#include "dlgcedole.h"
#include "dlgcnt.h"
#include "dlgconfigprn.h"
#include "dlgdata.h"
#include "dlgdefinizioni.h"
#include "dlgdoc.h"
#include "dlgfiltri.h"
#include "dlgfontdoc.h"
#include "dlggeneralita.h"
#include "dlgmagazzino.h"
#include "dlgpag.h"
#include "dlgrichiami.h"
#include "dlgtestata.h"
#include "docstore.h"
#include "framehelpers.h"
#include "kobids.h"
#include "kobpanel.h"
#include "magpanel.h"
#include "wxkobsqlmain.h"

using kobframe::Config;
using kobframe::FindChild;
using kobframe::ShowCentred;

// Fills the dialog from eleven configuration entries and writes all eleven back only when the
// dialog returns 5100.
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
    // This entry lives in the /SQL group, not /Settings, yet it is edited together with the
    // business details.
    dlg.m_sDirDB = config->Read("/SQL/Postgresql", wxEmptyString);
    dlg.m_sPrgPDF = config->Read("/Settings/PG_PDF", wxEmptyString);
    dlg.m_sOptPDF = config->Read("/Settings/PG_PDFOPT", wxEmptyString);
    dlg.CenterOnParent(wxBOTH);
    // Any other result discards the dialog's edits, and nothing is written.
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
    // Flush sends the writes to the backing store now instead of waiting for the store to be
    // destroyed.
    config->Flush();
}

// Two parallel groups of header settings, the plain keys and the "_T3" keys, are handled through
// one table of pointers into the dialog. This keeps the read loop and the write loop symmetric.
void wxKobSQLFrame::Testata(wxCommandEvent&) {
    wxConfigBase* config = Config();
    CDlgTestata dlg(this);
    // Each entry points at one group's dialog members and carries that group's own defaults. Only
    // TBV, TBH, TBD, X and Y have defaults that differ between the groups.
    struct Set {
        const wchar_t* suffix;
        long *pio, *piv, *plo, *plv, *tbv, *tbh, *tbd;
        bool* tes;
        wxString *dta, *bmp, *fnt;
        long *x, *y;
        long defTbv, defTbh, defTbd, defX, defY;
    };
    // Example: both groups read TA_TBV, but with no stored value the plain group starts at 400 and
    // the "_T3" group at 125.
    const Set sets[] = {
        {L"", &dlg.PIO, &dlg.PIV, &dlg.PLO, &dlg.PLV, &dlg.TBV, &dlg.TBH, &dlg.TBD, &dlg.TES,
         &dlg.DTA, &dlg.BMP, &dlg.FNT, &dlg.X, &dlg.Y, 400, 1125, 1125, 125, 185},
        {L"_T3", &dlg.PIO_T3, &dlg.PIV_T3, &dlg.PLO_T3, &dlg.PLV_T3, &dlg.TBV_T3, &dlg.TBH_T3,
         &dlg.TBD_T3, &dlg.TES_T3, &dlg.DTA_T3, &dlg.BMP_T3, &dlg.FNT_T3, &dlg.X_T3, &dlg.Y_T3, 125,
         750, 750, 70, 80},
    };
    // The Data string default and the empty bitmap and font names are the same for both groups. A
    // stored TA_TES reads as true when it is nonzero.
    for (const Set& s : sets) {
        // Example: for the second group, key(L"TA_X") builds "/Settings/TA_X_T3". For the first
        // group it builds "/Settings/TA_X".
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
    // Uses the same key builder as the read loop, so every key that was read is the key that gets
    // written.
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

// Eighteen text-size entries are read and written through one table. The size flag marks the
// entries that must be real point sizes.
void wxKobSQLFrame::FontDoc(wxCommandEvent&) {
    wxConfigBase* config = Config();
    CDlgFontDoc dlg(this);
    struct Size {
        const wchar_t* key;
        long* member;
        long def;
        bool size;  // a point size: a stored 0 or less cannot be printed and reads as the default
    };
    // FST4E and FST4F are not point sizes, so a stored 0 or negative value for them is kept as it
    // is.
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
        // Example: a stored FST1A of 0 becomes 23, and a stored FST4F of 0 stays 0. The correction
        // applies only when reading.
        if (k.size && *k.member <= 0) *k.member = k.def;
    }
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    // Writes every entry, including corrected defaults. So after an accepted dialog, a stored
    // FST1A of 0 is replaced by 23.
    for (const Size& k : keys) config->Write(k.key, *k.member);
    config->Flush();
}

// Four numeric entries, with defaults 2100, 2970, 1480 and 2100 when nothing is stored.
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

// Shared by the two definition commands. The whole list is stored as a single string under key,
// and title, caption and width only shape the dialog.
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
    // Customer definitions are stored under CL_DEF.
    EditDefinitions(L"Definizioni clienti", L"Definizioni", 300, L"/Settings/CL_DEF");
}

void wxKobSQLFrame::OnDefPagamenti(wxCommandEvent&) {
    // Payment-text definitions are stored under PG_DEF, in a wider dialog.
    EditDefinitions(L"Definizioni testo pagamenti", L"Pagamenti", 500, L"/Settings/PG_DEF");
}

void wxKobSQLFrame::OnData(wxCommandEvent&) {
    wxConfigBase* config = Config();
    CDlgData dlg(this);
    // The stored long is narrowed to the dialog's int and widened back to long when it is written.
    dlg.m_nVar = static_cast<int>(config->ReadLong("/Settings/DT_VAR", 0));
    dlg.m_nDay = config->ReadLong("/Settings/DT_DAY", 0);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    config->Write("/Settings/DT_VAR", static_cast<long>(dlg.m_nVar));
    config->Write("/Settings/DT_DAY", dlg.m_nDay);
    config->Flush();
}

void wxKobSQLFrame::OnFiltri(wxCommandEvent&) {
    // The dialog's result is not checked. The document lists are rebuilt only when
    // ShowFilterSetting returns true.
    ShowCentred<CDlgFiltri>(this);
    // Deleting the active filter gives every type back to the lists at once.
    if (ShowFilterSetting()) UpdateListDoc();
}

void wxKobSQLFrame::OnMagazzino(wxCommandEvent&) {
    RunWarehouseOptions(this, Config());
    // Group changes are already stored, whatever the dialog's result.
    if (m_pMagPanel->UpdateGrp() && CurrentPageId() == PAGE_MAGAZZINO) m_pMagPanel->UpdateList();
}

// The result is ignored, and no page is refreshed afterwards.
void wxKobSQLFrame::OnRichiami(wxCommandEvent&) { ShowCentred<CDlgRichiami>(this); }

void wxKobSQLFrame::OnCedole(wxCommandEvent&) {
    ShowCentred<CDlgCedole>(this);
    // Slip types are refreshed only when the slip page is the current one. Otherwise nothing on
    // the pages changes.
    if (CurrentPageId() == PAGE_CEDOLE) m_pCedPanel->UpdateTipoCed();
}

void wxKobSQLFrame::TipoDocumenti(wxCommandEvent&) {
    ShowCentred<CDlgDoc>(this);
    // The document lists are rebuilt after every use of the dialog, whatever its result.
    UpdateListDoc();
}

void wxKobSQLFrame::TipoConti(wxCommandEvent&) {
    ShowCentred<CDlgConti>(this);
    if (CurrentPageId() == PAGE_CONTI) {
        // The account types are updated before the list, and only while the accounts page is
        // showing.
        m_pCntPanel->UpdateTipoCnt();
        m_pCntPanel->UpdateList();
    }
}

void wxKobSQLFrame::TipoPagamenti(wxCommandEvent&) {
    ShowCentred<CDlgPag>(this);
    // TakeInput runs while the editor's payment choice still holds its old entries, before
    // anything below clears it.
    m_pKobPanel->TakeInput();

    // The editor's payment-term choice follows; a failed statement leaves it as it was.
    std::vector<PaymentTermRow> terms;
    // This is null when the editor has no child with that id or the child is not a wxChoice.
    // Either case ends the command with the choice unchanged.
    auto* choice = FindChild<wxChoice>(m_pKobPanel, ID_KOB_PAGAMENTO);
    // Thanks to the short-circuit, a failed listing returns before Clear, so the old entries stay.
    if (!choice || !ListPaymentTerms(m_pSQL, &terms)) return;
    choice->Clear();
    for (const PaymentTermRow& term : terms) {
        // Each entry carries a new KobChoiceData holding its term. The wxChoice owns these client
        // objects and deletes them on the next Clear.
        choice->Append(term.dicitura, new KobChoiceData(term.termine));
    }
    // UpdateData(true) runs between saving and restoring the flag, so rebuilding the choice never
    // changes whether the document counts as modified.
    const bool modified = m_pKobPanel->m_bModified;
    m_pKobPanel->UpdateData(true);
    m_pKobPanel->m_bModified = modified;
}
