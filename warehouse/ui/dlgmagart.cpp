/*
 * Builds and runs the dialog in which one warehouse article is entered or changed, on two notebook
 * pages: the article's data, and the basis and margins of its price calculation. The members are
 * the state shared with the caller. The constructor sets defaults (the margin basis and mode come
 * from the configuration) and the caller overwrites them. ShowModal loads the group choice and the
 * supplier's label, then pushes the members into the controls with UpdateData(false). OnOK pulls
 * them back with UpdateData(true) before checking the date, the number bounds and the code.
 * Controls are not kept as pointers but found again by their IDs each time they are used.
 */
#include "dlgmagart.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

#include "customers.h"
#include "datefield.h"
#include "dlgclicerca.h"
#include "dlgparts.h"
#include "msgbox.h"
#include "numberctrl.h"
#include "pastedtext.h"
#include "textlabel.h"

namespace {

// IDs looked up with FindWindow, so each must be unique in the dialog; the confirmation button is
// looked up as 5100, which none of these takes. ID_CAT0 stands for four IDs, 6014 to 6017, which
// is why ID_NASCOSTO starts at 6018.
enum {
    ID_NOTEBOOK = 5999,
    ID_RIF = 6000,
    ID_GRUPPO = 6002,
    ID_FORNITORE = 6003,
    ID_CODICE = 6004,
    ID_ARTICOLO = 6005,
    ID_UM = 6006,
    ID_PREZZO = 6007,
    ID_LISTINO = 6008,
    ID_DTVAL = 6009,
    ID_QTA = 6011,
    ID_AVVISO = 6012,
    ID_CAT0 = 6014,
    ID_NASCOSTO = 6018,
    ID_SEL_ACQ = 6019,
    ID_SEL_LIS = 6020,
    ID_CAL_VAL = 6021,
    ID_CAL_PER = 6022,
};

// FindWindow also searches the children of the notebook pages, so controls on either page are
// found. The cast is unchecked, so the id must name a control of type T.
template <class T>
T* Get(wxWindow* w, int id) {
    return static_cast<T*>(w->FindWindow(id));
}

// A two-column grid of labels and controls.
wxFlexGridSizer* Grid() {
    // Two columns, with a vertical gap of 4 and a horizontal gap of 10: each AddRow call fills one
    // row with a label and its control.
    auto* g = new wxFlexGridSizer(2, 4, 10);
    return g;
}

void AddRow(wxWindow* parent, wxFlexGridSizer* g, const wxString& label, wxWindow* control) {
    g->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    g->Add(control, 0, wxALIGN_CENTER_VERTICAL);
}

// A row of a number field written to a column of that range; its label also names it when a
// value beyond the range is refused.
void AddNumberRow(wxWindow* parent, wxFlexGridSizer* g, const wxString& label, int id,
                  const NumberBound& bound) {
    // SetBound gets the same label as the row, so a refusal names the field as the user sees it.
    auto* field = new CNumberCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    field->SetBound(bound, label);
    AddRow(parent, g, label, field);
}

// A row of a text field that takes at most the characters of its column.
void AddTextRow(wxWindow* parent, wxFlexGridSizer* g, const wxString& label, int id, int width,
                unsigned long length) {
    auto* field = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
    // SetMaxLength stops typing beyond the column's size; for Codice that is 20 characters.
    field->SetMaxLength(length);
    AddRow(parent, g, label, field);
}

}  // namespace

CDlgMagArt::CDlgMagArt(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Proprietà articolo"),
      RIF(0),
      GRUPPO(0),
      NFORNITORE(0),
      QTA(0),
      AVVISO(0),
      LISTINO(0),
      PREZZO(0),
      DTVAL(wxDateTime::Today()),
      NASCOSTO(false),
      SELCAL(0),
      CALCOLO(0),
      CAT_0(0),
      CAT_1(0),
      CAT_2(0),
      CAT_3(0),
      m_selcal(this, {ID_SEL_ACQ, ID_SEL_LIS}),
      m_calcolo(this, {ID_CAL_VAL, ID_CAL_PER}) {
    // These are defaults for a new article only: SetArticolo, or the caller setting SELCAL and
    // CALCOLO before ShowModal, replaces them.
    if (wxConfigBase* config = wxConfigBase::Get()) {
        SELCAL = config->ReadLong("/Settings/MG_CAL", 0);
        CALCOLO = config->ReadLong("/Settings/MG_MAR", 0);
    }

    auto* book = new wxNotebook(this, ID_NOTEBOOK);

    // Page "Articolo".
    auto* art = new wxPanel(book);
    auto* artBox = new wxBoxSizer(wxVERTICAL);
    AddHeading(art, artBox, L"Descrizione");
    auto* g1 = Grid();
    AddRow(
        art, g1, L"Riferimento",
        new CTextLabel(art, ID_RIF, wxDefaultPosition, wxSize(100, -1), wxALIGN_CENTRE_HORIZONTAL));
    AddRow(art, g1, L"Gruppo", new wxChoice(art, ID_GRUPPO, wxDefaultPosition, wxSize(220, -1)));
    AddRow(art, g1, L"Fornitore", new wxButton(art, ID_FORNITORE, L"Seleziona..."));
    // As long as the columns CODICE, ARTICOLO and UM of Magazzino.
    AddTextRow(art, g1, L"Codice", ID_CODICE, 280, 20);
    // A line finds its article by the code typed: a pasted blank would make another code.
    PasteAsKey(static_cast<wxTextCtrl*>(art->FindWindow(ID_CODICE)), L"Codice");
    AddTextRow(art, g1, L"Descrizione articolo", ID_ARTICOLO, 400, 250);
    AddTextRow(art, g1, L"Unità di misura", ID_UM, 80, 7);
    artBox->Add(g1, 0, wxALL, 6);

    AddHeading(art, artBox, L"Quantità e avvisi");
    auto* g2 = Grid();
    AddNumberRow(art, g2, L"Quantità in magazzino", ID_QTA, kSmallintBound);
    AddNumberRow(art, g2, L"Avviso quantità minima", ID_AVVISO, kSmallintBound);
    artBox->Add(g2, 0, wxALL, 6);

    AddHeading(art, artBox, L"Prezzi");
    // Four columns, two label-and-field pairs per row: the two prices share a row and the validity
    // date takes the next one.
    auto* g3 = new wxFlexGridSizer(4, 4, 10);
    AddNumberRow(art, g3, L"Prezzo di listino", ID_LISTINO, kAmountBound);
    AddNumberRow(art, g3, L"Prezzo di acquisto", ID_PREZZO, kAmountBound);
    AddRow(art, g3, L"Data di validità",
           FitDateField(new wxDatePickerCtrl(art, ID_DTVAL, wxDefaultDateTime, wxDefaultPosition,
                                             wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY)));
    artBox->Add(g3, 0, wxALL, 6);

    AddHeading(art, artBox, L"Opzioni");
    artBox->Add(new wxCheckBox(art, ID_NASCOSTO, L"Nascondi l'articolo"), 0, wxALL, 6);
    auto* artOuter = new wxBoxSizer(wxVERTICAL);
    artOuter->Add(artBox, 1, wxEXPAND | wxALL, 10);
    art->SetSizer(artOuter);
    book->AddPage(art, L"Articolo");

    // Page "Sconti".
    auto* sc = new wxPanel(book);
    auto* scBox = new wxBoxSizer(wxVERTICAL);
    AddHeading(sc, scBox, L"Prezzo di riferimento");
    // wxRB_GROUP starts a new radio group, so the reference price and the calculation mode are
    // chosen independently; m_selcal and m_calcolo are given the same ID pairs.
    scBox->Add(new wxRadioButton(sc, ID_SEL_ACQ, L"Calcola sul prezzo di acquisto",
                                 wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
               0, wxALL, 4);
    scBox->Add(new wxRadioButton(sc, ID_SEL_LIS, L"Calcola sul prezzo di listino"), 0, wxALL, 4);
    AddHeading(sc, scBox, L"Modalità di calcolo del margine");
    scBox->Add(new wxRadioButton(sc, ID_CAL_VAL, L"Calcola in valuta", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP),
               0, wxALL, 4);
    scBox->Add(new wxRadioButton(sc, ID_CAL_PER, L"Calcola in percentuale"), 0, wxALL, 4);
    AddHeading(sc, scBox, L"Margini per categoria");
    auto* g4 = Grid();
    // IDs ID_CAT0 + 0 to + 3 are labelled "Categoria 1" to "Categoria 4" and are paired with CAT_0
    // to CAT_3 in UpdateData.
    for (int i = 0; i < 4; ++i)
        AddNumberRow(sc, g4, wxString::Format(L"Categoria %d", i + 1), ID_CAT0 + i, kAmountBound);
    scBox->Add(g4, 0, wxALL, 6);
    auto* scOuter = new wxBoxSizer(wxVERTICAL);
    scOuter->Add(scBox, 1, wxEXPAND | wxALL, 10);
    sc->SetSizer(scOuter);
    book->AddPage(sc, L"Sconti");

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(book, 1, wxEXPAND | wxALL, 10);
    top->Add(ButtonRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // Sizes the dialog to fit the notebook and the button row.
    SetSizerAndFit(top);
    PasteOnOneLine(this);
}

CDlgMagArt::~CDlgMagArt() = default;

// Reads the members only. After a confirmed dialog they hold the controls' values, because OnOK
// ran UpdateData(true). The four margins go to CAT[0] to CAT[3].
Articolo CDlgMagArt::GetArticolo() const {
    Articolo a;
    a.RIF = RIF;
    a.GRUPPO = GRUPPO;
    a.NFORNITORE = NFORNITORE;
    a.CODICE = CODICE;
    a.ARTICOLO = ARTICOLO;
    a.UM = UM;
    a.QTA = QTA;
    a.AVVISO = AVVISO;
    a.LISTINO = LISTINO;
    a.PREZZO = PREZZO;
    a.DTVAL = DTVAL;
    a.NASCOSTO = NASCOSTO;
    a.SELCAL = SELCAL;
    a.CALCOLO = CALCOLO;
    a.CAT[0] = CAT_0;
    a.CAT[1] = CAT_1;
    a.CAT[2] = CAT_2;
    a.CAT[3] = CAT_3;
    return a;
}

void CDlgMagArt::SetArticolo(const Articolo& a) {
    RIF = a.RIF;
    GRUPPO = a.GRUPPO;
    NFORNITORE = a.NFORNITORE;
    CODICE = a.CODICE;
    ARTICOLO = a.ARTICOLO;
    UM = a.UM;
    QTA = a.QTA;
    AVVISO = a.AVVISO;
    LISTINO = a.LISTINO;
    PREZZO = a.PREZZO;
    // An invalid date keeps the current DTVAL, which is today after construction.
    if (a.DTVAL.IsValid()) DTVAL = a.DTVAL;
    NASCOSTO = a.NASCOSTO;
    SELCAL = a.SELCAL;
    CALCOLO = a.CALCOLO;
    CAT_0 = a.CAT[0];
    CAT_1 = a.CAT[1];
    CAT_2 = a.CAT[2];
    CAT_3 = a.CAT[3];
}

int CDlgMagArt::ShowModal() {
    // Only the two prices and the four margins are flagged m_bFloat and read with GetDouble;
    // quantity and minimum stock stay integers read with GetLong. This runs before
    // UpdateData(false) fills the fields.
    for (int id :
         {int(ID_PREZZO), int(ID_LISTINO), ID_CAT0 + 0, ID_CAT0 + 1, ID_CAT0 + 2, ID_CAT0 + 3})
        Get<CNumberCtrl>(this, id)->m_bFloat = true;
    Get<wxButton>(this, 5100)->SetDefault();
    // A new article (RIF 0) leaves the reference label empty.
    if (RIF > 0) Get<CTextLabel>(this, ID_RIF)->SetLabel(RecordNumberText(RIF));

    auto* choice = Get<wxChoice>(this, ID_GRUPPO);
    std::vector<GruppoVoce> groups;
    if (GruppiLeggi(groups)) {
        for (const GruppoVoce& g : groups) {
            // Each entry carries the group's RIF as client data, which OnChoiceGrp turns back into
            // GRUPPO; the entry matching the current GRUPPO is selected.
            const int item =
                choice->Append(g.CATEGORIA, reinterpret_cast<void*>(static_cast<wxIntPtr>(g.RIF)));
            if (g.RIF == GRUPPO) choice->SetSelection(item);
        }
        // The article's group no longer exists.
        if (choice->GetSelection() == wxNOT_FOUND) GRUPPO = 0;
    } else {
        // On a read failure the choice stays empty and GRUPPO keeps its value.
        KobDbError();
    }

    // The button's label is the supplier's number, and the name, when found, becomes its tooltip.
    // A lookup error is reported, but the label is still set.
    if (NFORNITORE > 0) {
        wxString name;
        bool failed = false;
        const bool found = SupplierName(NFORNITORE, &name, &failed);
        if (failed) KobDbError();
        ShowSupplier(found ? name : wxString());
    }

    // Kept values apply only to a stored article (RIF above 0); a new article has no stored prices
    // to give back.
    m_kept.Track(RIF > 0);
    // Runs after the float flags and the tracking are set, because the prices and margins are
    // written through m_kept.
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgMagArt::ShowSupplier(const wxString& name) {
    auto* button = Get<wxButton>(this, ID_FORNITORE);
    button->SetLabel(RecordNumberText(NFORNITORE));
    if (!name.empty()) button->SetToolTip(name);
}

void CDlgMagArt::UpdateData(bool toMembers) {
    auto* codice = Get<wxTextCtrl>(this, ID_CODICE);
    auto* articolo = Get<wxTextCtrl>(this, ID_ARTICOLO);
    auto* um = Get<wxTextCtrl>(this, ID_UM);
    auto* dtval = Get<wxDatePickerCtrl>(this, ID_DTVAL);
    auto* nascosto = Get<wxCheckBox>(this, ID_NASCOSTO);
    auto* listino = Get<CNumberCtrl>(this, ID_LISTINO);
    auto* prezzo = Get<CNumberCtrl>(this, ID_PREZZO);
    auto* qta = Get<CNumberCtrl>(this, ID_QTA);
    auto* avviso = Get<CNumberCtrl>(this, ID_AVVISO);
    // Pointers to the four margin members, so the loops below pair ID_CAT0 + i with the right
    // member.
    double* cats[4] = {&CAT_0, &CAT_1, &CAT_2, &CAT_3};

    if (toMembers) {
        CODICE = codice->GetValue();
        ARTICOLO = articolo->GetValue();
        UM = um->GetValue();
        DTVAL = dtval->GetValue();
        SELCAL = m_selcal.Read(SELCAL);
        CALCOLO = m_calcolo.Read(CALCOLO);
        NASCOSTO = nascosto->GetValue();
        // For example, a stored purchase price of 12.345 shows as 12.35; if the field is left
        // untouched, PREZZO gets 12.345 back instead of the field's value.
        m_kept.Read(listino, LISTINO, listino->GetDouble());
        m_kept.Read(prezzo, PREZZO, prezzo->GetDouble());
        for (int i = 0; i < 4; ++i) {
            auto* margin = Get<CNumberCtrl>(this, ID_CAT0 + i);
            m_kept.Read(margin, *cats[i], margin->GetDouble());
        }
        QTA = qta->GetLong();
        AVVISO = avviso->GetLong();
    } else {
        // ChangeValue sets the text without sending a text event.
        codice->ChangeValue(CODICE);
        articolo->ChangeValue(ARTICOLO);
        um->ChangeValue(UM);
        // An invalid DTVAL leaves the picker's date as it is.
        if (DTVAL.IsValid()) dtval->SetValue(DTVAL);
        m_selcal.Show(SELCAL);
        m_calcolo.Show(CALCOLO);
        nascosto->SetValue(NASCOSTO);
        m_kept.Show(listino, LISTINO, 0, [&] { listino->SetDouble(LISTINO); });
        m_kept.Show(prezzo, PREZZO, 0, [&] { prezzo->SetDouble(PREZZO); });
        for (int i = 0; i < 4; ++i) {
            auto* margin = Get<CNumberCtrl>(this, ID_CAT0 + i);
            m_kept.Show(margin, *cats[i], 0, [&] { margin->SetDouble(*cats[i]); });
        }
        qta->SetLong(QTA);
        avviso->SetLong(AVVISO);
    }
}

// The date is checked before UpdateData(true), so a refused date returns without touching any
// member. Later refusals return after the members have already been read, so the caller should
// read them only on 5100.
void CDlgMagArt::OnOK(wxCommandEvent&) {
    if (!DateFieldTaken(Get<wxDatePickerCtrl>(this, ID_DTVAL), L"Data di validit\u00e0")) return;
    UpdateData(true);
    // The bounds are checked on the values just read; a field beyond its bound keeps the dialog
    // open.
    if (RefuseNumberBeyondBound(this)) return;
    if (CODICE.empty()) {
        KobError(L"Il codice dell'articolo non può essere vuoto!", this);
        Get<wxTextCtrl>(this, ID_CODICE)->SetFocus();
        return;
    }
    // The code is checked together with RIF. A failed lookup and a taken code both keep the dialog
    // open; only a free code closes it, with 5100.
    switch (CheckArticleCode(CODICE, RIF)) {
        case CodeCheck::Failed:
            KobDbError();
            return;
        case CodeCheck::Taken:
            KobError(L"Il codice dell'articolo non può essere duplicato!", this);
            return;
        case CodeCheck::Free:
            EndConfirmed(this, 5100);
            return;
    }
}

// Runs the customer search in supplier mode; only a search closed with 5100 changes NFORNITORE and
// the button's label.
void CDlgMagArt::OnSelNCli(wxCommandEvent&) {
    CDlgCliCerca dlg(this);
    dlg.FORNITORE = true;
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    NFORNITORE = dlg.NCLIENTE;
    ShowSupplier(dlg.CLIENTE);
    Get<wxButton>(this, ID_FORNITORE)->SetFocus();
}

// GRUPPO changes here as soon as a group is picked, not in UpdateData. With nothing selected it
// keeps its value.
void CDlgMagArt::OnChoiceGrp(wxCommandEvent&) {
    auto* choice = Get<wxChoice>(this, ID_GRUPPO);
    const int sel = choice->GetSelection();
    if (sel != wxNOT_FOUND)
        GRUPPO = static_cast<long>(reinterpret_cast<wxIntPtr>(choice->GetClientData(sel)));
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgMagArt, wxDialog)
    EVT_BUTTON(5100, CDlgMagArt::OnOK)
    EVT_BUTTON(ID_FORNITORE, CDlgMagArt::OnSelNCli)
    EVT_CHOICE(ID_GRUPPO, CDlgMagArt::OnChoiceGrp)
wxEND_EVENT_TABLE()
// clang-format on
