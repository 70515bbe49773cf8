/*
 * Lists the document types in a two-column report of description and label. The RIF is the item
 * data, archived types (ARCHIVIO 2) are drawn in kArchiveColour and the default type is bold. The
 * list is loaded at construction and again each time the archive checkbox changes; the checkbox
 * state is kept in the configuration. New and changed types go through CDlgDocNew, with FromDialog
 * and ToDialog copying between its members and a DocTypeData. Deleting counts the type's contents
 * first and asks about them, asking again if they change in the meantime.
 */
#include "dlgdoc.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <vector>

#include "dlgdocnew.h"
#include "dlgparts.h"
#include "doctypes.h"
#include "masterlist.h"
#include "msgbox.h"

namespace {

enum {
    ID_LIST = 5999,
    ID_ARCHIVI = 6000,
    ID_NUOVO = 6001,
    ID_MODIFICA = 6002,
    ID_CANCELLA = 6003,
};

const wxString kNamesMissing = L"I campi Descrizione e Etichetta non possono essere vuoti!";
const wxString kKeyDefault = L"/Settings/DF_DOC";
const wxString kKeyArchivi = L"/Settings/DF_ARC";
const wxColour kArchiveColour(164, 92, 0);

// The RIF of the default type; 0 when nothing is stored.
long ReadDefault() { return wxConfigBase::Get()->ReadLong(kKeyDefault, 0); }

// The values of the properties dialog as a row of Documenti (ARCHIVIO as stored).
DocTypeData FromDialog(const CDlgDocNew& dlg) {
    DocTypeData d;
    d.DICITURA = dlg.DICITURA;
    d.DOCUMENTO = dlg.DOCUMENTO;
    d.COMUNICA = dlg.COMUNICA;
    d.FORMPAG = dlg.FORMPAG;
    d.CODIFICA = dlg.CODIFICA;
    d.CALCOLA = dlg.CALCOLA;
    d.IVAINCL = dlg.IVAINCL;
    d.SCARICO = dlg.SCARICO;
    d.NORIEPILOGO = dlg.NORIEPILOGO;
    d.NOARROTONDAFR = dlg.NOARROTONDAFR;
    d.RIFGEN = dlg.RIFGEN;
    d.ARCHIVIO = dlg.ARCHIVIO;
    d.IVA = dlg.IVA;
    d.VALUTA = dlg.VALUTA;
    d.TMOV = dlg.TMOV;
    d.FORMATO = dlg.FORMATO;
    d.RIFCNT = dlg.RIFCNT;
    d.RIFTIP = dlg.RIFTIP;
    return d;
}

void ToDialog(const DocTypeData& d, CDlgDocNew& dlg) {
    dlg.DICITURA = d.DICITURA;
    dlg.DOCUMENTO = d.DOCUMENTO;
    dlg.COMUNICA = d.COMUNICA;
    dlg.FORMPAG = d.FORMPAG;
    dlg.CODIFICA = d.CODIFICA;
    dlg.CALCOLA = d.CALCOLA;
    dlg.IVAINCL = d.IVAINCL;
    dlg.SCARICO = d.SCARICO;
    dlg.NORIEPILOGO = d.NORIEPILOGO;
    dlg.NOARROTONDAFR = d.NOARROTONDAFR;
    dlg.RIFGEN = d.RIFGEN;
    // Any non-zero ARCHIVIO ticks the box; for example, an archive type with 2 gives ARCHIVIATO 1.
    dlg.ARCHIVIATO = d.ARCHIVIO != 0 ? 1 : 0;
    dlg.ARCHIVIO = d.ARCHIVIO;
    dlg.IVA = d.IVA;
    dlg.VALUTA = d.VALUTA;
    dlg.TMOV = d.TMOV;
    dlg.FORMATO = d.FORMATO;
    dlg.RIFCNT = d.RIFCNT;
    dlg.RIFTIP = d.RIFTIP;
}

}  // namespace

CDlgDoc::CDlgDoc(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Tipo Documenti") {
    m_pList = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(500, 200),
                             wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
    m_pList->InsertColumn(0, L"Descrizione", wxLIST_FORMAT_LEFT, 240);
    m_pList->InsertColumn(1, L"Etichetta", wxLIST_FORMAT_LEFT, 200);

    wxSizer* buttons = EditButtonColumn(this, {ID_NUOVO, ID_MODIFICA, ID_CANCELLA}, true, false);

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(m_pList, 1, wxEXPAND | wxALL, 4);
    upper->Add(buttons, 0, wxALL, 4);

    auto* archivi = new wxCheckBox(this, ID_ARCHIVI, L"Visualizza gli archivi");
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    lower->Add(archivi, 0, wxALIGN_CENTER_VERTICAL);
    lower->AddStretchSpacer();
    lower->Add(new wxButton(this, wxID_CANCEL, L"Esci"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(upper, 1, wxEXPAND);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    top->Add(lower, 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(top);

    // Read before the first load, so the checkbox and the listed rows agree from the start.
    bool withArchived = wxConfigBase::Get()->ReadLong(kKeyArchivi, 0) != 0;
    archivi->SetValue(withArchived);
    LoadList(withArchived);

    static_cast<wxButton*>(FindWindow(ID_NUOVO))->SetDefault();
    SetFocus();
}

bool CDlgDoc::LoadList(bool withArchived) {
    std::vector<DocTypeListRow> rows;
    // On failure, no row is inserted and the caller decides whether to remember the setting.
    if (!LoadDocTypes(withArchived, rows)) {
        KobDbError();
        return false;
    }
    long def = ReadDefault();
    // Rows come in descending order; each goes to the top, so the list ends up ascending.
    for (const DocTypeListRow& r : rows) {
        long item = m_pList->InsertItem(0, r.DICITURA);
        m_pList->SetItem(item, 1, r.DOCUMENTO);
        m_pList->SetItemData(item, r.RIF);
        // An archive type (ARCHIVIO 2) gets its own text colour, which marks it apart from the
        // active types.
        if (r.ARCHIVIO == 2) m_pList->SetItemTextColour(item, kArchiveColour);
        if (r.RIF == def) SetListItemBold(m_pList, item, true);
    }
    return true;
}

void CDlgDoc::OnNuovo(wxCommandEvent&) {
    CDlgDocNew dlg(this);
    // Only FORMPAG is preset. DICITURA stays empty, which is how CDlgDocNew::ShowModal recognises
    // a new type.
    dlg.FORMPAG = DOCTYPE_DEFAULT_FORMPAG;
    dlg.CentreOnParent();
    if (dlg.ShowModal() != wxID_OK) return;
    // The names are checked after the dialog has closed, so a refused new type loses what was
    // entered.
    if (!DocTypeNamesGiven(dlg.DICITURA, dlg.DOCUMENTO)) {
        KobError(kNamesMissing);
        return;
    }
    long rif = CreateDocType(FromDialog(dlg));
    // A RIF below 1 means the insert failed, and no row is added.
    if (rif < 1) {
        KobDbError();
        return;
    }
    // The new type goes to the top of the list, in the normal colour and not bold.
    long item = m_pList->InsertItem(0, dlg.DICITURA);
    m_pList->SetItem(item, 1, dlg.DOCUMENTO);
    m_pList->SetItemData(item, rif);
}

void CDlgDoc::OnModifica(wxCommandEvent&) {
    long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return;
    long rif = static_cast<long>(m_pList->GetItemData(item));
    DocTypeData stored;
    // A row that failed to read or has vanished is handled by ListedRowRead. stored is kept as
    // read so UpdateDocType can detect changes made elsewhere.
    if (!ListedRowRead(ReadDocType(rif, stored), m_pList, item, this)) return;
    CDlgDocNew dlg(this);
    ToDialog(stored, dlg);
    dlg.CentreOnParent();
    // The write runs on "Conferma": missing names close the dialog, a clash with another
    // workstation's changes keeps it open.
    bool written = false;
    dlg.OnConfirmed = [&] {
        if (!DocTypeNamesGiven(dlg.DICITURA, dlg.DOCUMENTO)) {
            KobError(kNamesMissing);
            return true;
        }
        DocTypeData edited = FromDialog(dlg);
        // The stored ARCHIVIO and the checkbox together decide the new value, so it is not taken
        // from the dialog alone.
        edited.ARCHIVIO = DocTypeArchivioAfterEdit(stored.ARCHIVIO, dlg.ARCHIVIATO != 0);
        std::vector<std::string> clashes;
        return ListedWriteEnds(UpdateDocType(rif, stored, edited, &clashes), clashes, &dlg, m_pList,
                               item, this, &written);
    };
    // The row is updated only when the dialog ended with OK and the write took place.
    if (dlg.ShowModal() != wxID_OK || !written) return;
    m_pList->SetItem(item, 0, dlg.DICITURA);
    m_pList->SetItem(item, 1, dlg.DOCUMENTO);
    // An archived type cannot stay the default.
    if (dlg.ARCHIVIATO != 0 && rif == ReadDefault()) {
        SetListItemBold(m_pList, item, false);
        // Writing 0 leaves no default type at all.
        wxConfigBase::Get()->Write(kKeyDefault, 0L);
    }
}

void CDlgDoc::OnCancella(wxCommandEvent&) {
    long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return;
    const long rif = static_cast<long>(m_pList->GetItemData(item));
    // The question names what goes with the type: its tables are dropped whole. Should another
    // workstation write into them before the answer, the question is asked again.
    DocTypeDelete result = DocTypeDelete::Changed;
    while (result == DocTypeDelete::Changed) {
        DocTypeContents contents;
        // Counted again on each pass, so the question always names the current contents.
        switch (CountDocTypeContents(rif, contents)) {
            case DocTypeCount::Counted:
                break;
            case DocTypeCount::NotFound:
                DropGoneItem(m_pList, item, this);
                return;
            case DocTypeCount::Failed:
                KobDbError();
                return;
        }
        if (!KobAsk(DocTypeDeleteQuestion(contents), this)) return;
        // Given the contents that were counted, so DeleteDocType can report Changed when they no
        // longer match and the loop asks again.
        result = DeleteDocType(rif, contents);
    }
    switch (result) {
        case DocTypeDelete::Deleted:
            m_pList->DeleteItem(item);
            break;
        case DocTypeDelete::NotFound:
            DropGoneItem(m_pList, item, this);
            break;
        case DocTypeDelete::Failed:
        case DocTypeDelete::Changed:
            KobDbError();
            break;
    }
}

void CDlgDoc::OnActivated(wxListEvent& event) {
    long item = event.GetIndex();
    // Guards against an event that carries no row.
    if (item < 0) return;
    long rif = static_cast<long>(m_pList->GetItemData(item));
    // Only an active type can be the default.
    if (IsActiveDocType(rif)) ToggleListDefault(m_pList, item, kKeyDefault);
}

void CDlgDoc::OnCheckArchivi(wxCommandEvent& event) {
    // When the load fails, the list stays empty and the setting is not saved, so the stored choice
    // still holds for the next opening.
    m_pList->DeleteAllItems();
    bool withArchived = event.IsChecked();
    if (LoadList(withArchived)) wxConfigBase::Get()->Write(kKeyArchivi, withArchived);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgDoc, wxDialog)
    EVT_BUTTON(ID_NUOVO, CDlgDoc::OnNuovo)
    EVT_BUTTON(ID_MODIFICA, CDlgDoc::OnModifica)
    EVT_BUTTON(ID_CANCELLA, CDlgDoc::OnCancella)
    EVT_LIST_ITEM_ACTIVATED(ID_LIST, CDlgDoc::OnActivated)
    EVT_CHECKBOX(ID_ARCHIVI, CDlgDoc::OnCheckArchivi)
wxEND_EVENT_TABLE()
// clang-format on
