/*
 * Builds and runs the warehouse options dialog. One page holds the list sort order, the default
 * currency with three conversion factors, the price basis and the margin mode; a second page lists
 * the article groups. The options travel only through the members. RunWarehouseOptions reads them
 * from the configuration into the dialog, ShowModal shows them, OnOK reads and checks them and
 * ends with 5100, and only then are they written back. The groups work differently: New, Modify
 * and Delete write to the database from their own handlers at once and update the list row by row.
 * Choosing a default currency round-trips through UpdateData, so that currency's factor becomes 1
 * and its field is disabled.
 */
#include "dlgmagazzino.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cmath>
#include <vector>

#include "customers.h"
#include "dlgmaggrp.h"
#include "dlgparts.h"
#include "masterlist.h"
#include "msgbox.h"
#include "numberctrl.h"
#include "warehouse.h"

namespace {

// IDs for FindWindow lookups; the confirmation button is looked up as 5100, which none of these
// takes.
enum {
    ID_ORD_COD = 5999,
    ID_ORD_DES = 6000,
    ID_VAL_FRA = 6001,
    ID_VAL_EUR = 6002,
    ID_VAL_DOL = 6003,
    ID_FAT_FRA = 6004,
    ID_FAT_EUR = 6005,
    ID_FAT_DOL = 6006,
    ID_CAL_ACQ = 6007,
    ID_CAL_LIS = 6008,
    ID_MAR_VAL = 6009,
    ID_MAR_PER = 6010,
    ID_NOTEBOOK = 6011,
    ID_LIST = 6012,
    ID_NUOVO = 6013,
    ID_MODIFICA = 6014,
    ID_CANCELLA = 6015,
};

template <class T>
T* Get(wxWindow* w, int id) {
    return static_cast<T*>(w->FindWindow(id));
}

// Passing first = true starts a new radio group, so each static box holds an independent choice.
wxRadioButton* Radio(wxWindow* parent, int id, const wxString& label, bool first = false) {
    return new wxRadioButton(parent, id, label, wxDefaultPosition, wxDefaultSize,
                             first ? wxRB_GROUP : 0);
}

// Indexed by currency number: 0 francs, 1 euro, 2 dollars. This is the order of m_val's IDs and of
// VL_FRA, VL_EUR and VL_DOL, so MG_VAL picks the default currency's factor field.
const int kFactorIds[3] = {ID_FAT_FRA, ID_FAT_EUR, ID_FAT_DOL};

// A currency factor is not negative (zero has a refusal of its own) and has at most the 15
// significant digits a double keeps exactly, as an amount.
const NumberBound kFactorBound{0, 999999999999999, kFactorDecimals};

}  // namespace

// Each RadioChoice is given its buttons' IDs in the order of the values they stand for, starting
// with 0.
CDlgMagazzino::CDlgMagazzino(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Opzioni magazzino"),
      MG_ORD(0),
      MG_VAL(0),
      MG_CAL(0),
      MG_MAR(0),
      VL_FRA(0),
      VL_EUR(0),
      VL_DOL(0),
      m_ord(this, {ID_ORD_COD, ID_ORD_DES}),
      m_val(this, {ID_VAL_FRA, ID_VAL_EUR, ID_VAL_DOL}),
      m_cal(this, {ID_CAL_ACQ, ID_CAL_LIS}),
      m_mar(this, {ID_MAR_VAL, ID_MAR_PER}) {
    auto* book = new wxNotebook(this, ID_NOTEBOOK);

    auto* base = new wxPanel(book);
    auto* baseBox = new wxBoxSizer(wxVERTICAL);

    auto* ord = new wxStaticBoxSizer(wxVERTICAL, base, L" Ordinamento ");
    ord->Add(Radio(ord->GetStaticBox(), ID_ORD_COD, L"Codice", true), 0, wxALL, 4);
    ord->Add(Radio(ord->GetStaticBox(), ID_ORD_DES, L"Descrizione"), 0, wxALL, 4);
    baseBox->Add(ord, 0, wxEXPAND | wxALL, 6);

    auto* val = new wxStaticBoxSizer(wxVERTICAL, base, L" Valuta predefinita ");
    wxWindow* vb = val->GetStaticBox();
    // The buttons are children of the static box, the parent that wxStaticBoxSizer expects for its
    // contents.
    val->Add(Radio(vb, ID_VAL_FRA, L"Franchi (Fr)", true), 0, wxALL, 4);
    val->Add(Radio(vb, ID_VAL_EUR, L"Euro (€)"), 0, wxALL, 4);
    val->Add(Radio(vb, ID_VAL_DOL, L"Dollari ($)"), 0, wxALL, 4);
    auto* factors = new wxFlexGridSizer(2, 4, 10);
    const wchar_t* labels[3] = {L"Corrisponde a Franchi (Fr)", L"Corrisponde a Euro (€)",
                                L"Corrisponde a Dollari ($)"};
    for (int i = 0; i < 3; ++i) {
        factors->Add(new wxStaticText(vb, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        auto* factor =
            new CNumberCtrl(vb, kFactorIds[i], wxEmptyString, wxDefaultPosition, wxSize(80, -1));
        // The factor's label also names the field when a value beyond kFactorBound is refused.
        factor->SetBound(kFactorBound, labels[i]);
        factors->Add(factor, 0, wxALIGN_CENTER_VERTICAL);
    }
    val->Add(factors, 0, wxALL, 4);
    baseBox->Add(val, 0, wxEXPAND | wxALL, 6);

    auto* cal = new wxStaticBoxSizer(wxVERTICAL, base, L" Calcolazione prezzi ");
    cal->Add(Radio(cal->GetStaticBox(), ID_CAL_ACQ, L"Calcola sul prezzo di costo", true), 0, wxALL,
             4);
    cal->Add(Radio(cal->GetStaticBox(), ID_CAL_LIS, L"Calcola sul prezzo di listino"), 0, wxALL, 4);
    baseBox->Add(cal, 0, wxEXPAND | wxALL, 6);

    auto* mar = new wxStaticBoxSizer(wxVERTICAL, base, L" Calcolazione margine ");
    mar->Add(Radio(mar->GetStaticBox(), ID_MAR_VAL, L"Calcola in valuta", true), 0, wxALL, 4);
    mar->Add(Radio(mar->GetStaticBox(), ID_MAR_PER, L"Calcola in percentuale"), 0, wxALL, 4);
    baseBox->Add(mar, 0, wxEXPAND | wxALL, 6);
    base->SetSizer(baseBox);
    book->AddPage(base, L"Opzioni base");

    auto* grp = new wxPanel(book);
    auto* grpBox = new wxBoxSizer(wxHORIZONTAL);
    // Report view; its single column is added in ShowModal, and each item's data holds the group's
    // RIF.
    m_pList = new wxListCtrl(grp, ID_LIST, wxDefaultPosition, wxSize(300, 300),
                             wxLC_REPORT | wxBORDER_SUNKEN);
    m_pList->SetMinSize(wxSize(300, -1));
    grpBox->Add(m_pList, 1, wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(grp, ID_NUOVO, L"Nuovo"), 0, wxBOTTOM, 4);
    buttons->Add(new wxButton(grp, ID_MODIFICA, L"Modifica"), 0, wxBOTTOM, 4);
    buttons->Add(new wxButton(grp, ID_CANCELLA, L"Cancella"), 0, wxBOTTOM, 4);
    grpBox->Add(buttons, 0, wxALL, 6);
    grp->SetSizer(grpBox);
    book->AddPage(grp, L"Gruppi articoli");

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(book, 1, wxEXPAND | wxALL, 10);
    top->Add(ButtonRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
}

int CDlgMagazzino::ShowModal() {
    // The column and the rows are added here rather than in the constructor, so each dialog object
    // is shown once.
    m_pList->InsertColumn(0, L"Gruppo", wxLIST_FORMAT_LEFT, 260);
    std::vector<GruppoVoce> groups;
    if (GruppiLeggi(groups)) {
        for (const GruppoVoce& g : groups) {
            const long item = m_pList->InsertItem(m_pList->GetItemCount(), g.CATEGORIA);
            // The RIF stored as item data is what OnModifica and OnCancella pass to the database.
            m_pList->SetItemData(item, g.RIF);
        }
    } else {
        // On a read failure the group list stays empty, while the options can still be edited.
        KobDbError();
    }
    for (int id : kFactorIds) {
        auto* f = Get<CNumberCtrl>(this, id);
        f->m_bFloat = true;
        f->SetFloatPrecision(kFactorDecimals);
    }
    Get<wxButton>(this, 5100)->SetDefault();
    // Runs before UpdateData(false), so the default currency's factor is already 1 when the fields
    // are filled, and its field is disabled.
    ApplyDefaultCurrency();
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgMagazzino::ApplyDefaultCurrency() {
    // An MG_VAL outside 0 to 2 changes nothing: no factor is set and the fields keep their enabled
    // state. For example, MG_VAL 1 sets VL_EUR to 1, disables the euro field and enables the franc
    // and dollar fields.
    if (MG_VAL < 0 || MG_VAL > 2) return;
    double* factors[3] = {&VL_FRA, &VL_EUR, &VL_DOL};
    *factors[MG_VAL] = 1.0;
    for (int i = 0; i < 3; ++i) Get<CNumberCtrl>(this, kFactorIds[i])->Enable(i != MG_VAL);
}

void CDlgMagazzino::UpdateData(bool toMembers) {
    auto* fra = Get<CNumberCtrl>(this, ID_FAT_FRA);
    auto* eur = Get<CNumberCtrl>(this, ID_FAT_EUR);
    auto* dol = Get<CNumberCtrl>(this, ID_FAT_DOL);
    if (toMembers) {
        // All three factors are read, including the disabled default, which holds 1.
        VL_FRA = fra->GetDouble();
        VL_EUR = eur->GetDouble();
        VL_DOL = dol->GetDouble();
        MG_ORD = static_cast<int>(m_ord.Read(MG_ORD));
        MG_VAL = static_cast<int>(m_val.Read(MG_VAL));
        MG_CAL = static_cast<int>(m_cal.Read(MG_CAL));
        MG_MAR = static_cast<int>(m_mar.Read(MG_MAR));
    } else {
        // A factor that reads as no number, or beyond its bound, stays as typed for the
        // confirmation to refuse: shown again it would be an empty field, refused as zero. The
        // default currency's own factor is 1 whatever it held, its field then disabled.
        CNumberCtrl* const fields[3] = {fra, eur, dol};
        const double values[3] = {VL_FRA, VL_EUR, VL_DOL};
        for (int i = 0; i < 3; ++i)
            if (i == MG_VAL || (fields[i]->HoldsNumber() && fields[i]->WithinBound()))
                fields[i]->SetDouble(values[i]);
        m_ord.Show(MG_ORD);
        m_val.Show(MG_VAL);
        m_cal.Show(MG_CAL);
        m_mar.Show(MG_MAR);
    }
}

// Reads the new MG_VAL together with the factors as typed, makes the new default's factor 1 and
// shows everything again. Switching from francs to euro: VL_EUR becomes 1, and the franc field is
// enabled again, still holding the 1 it had as the default.
void CDlgMagazzino::OnRadioButton(wxCommandEvent&) {
    UpdateData(true);
    ApplyDefaultCurrency();
    UpdateData(false);
}

// A factor is shown with three decimals: one that shows as 0.000 is zero.
static bool IsZeroFactor(double f) { return std::llround(f * 1000) == 0; }

void CDlgMagazzino::OnOK(wxCommandEvent&) {
    // The bounds are checked first, then the factors in the order franc, euro, dollar; the first
    // zero factor is refused and focused. Zero means zero at three decimals: 0.0004 × 1000 = 0.4
    // rounds to 0 and is refused, while 0.0005 gives 0.5, which rounds away from zero to 1 and
    // passes.
    UpdateData(true);
    if (RefuseNumberBeyondBound(this)) return;
    if (IsZeroFactor(VL_FRA)) {
        KobError(L"Il campo di conversione del Franco non può essere uguale a zero!", this);
        Get<CNumberCtrl>(this, ID_FAT_FRA)->SetFocus();
    } else if (IsZeroFactor(VL_EUR)) {
        KobError(L"Il campo di conversione dell'Euro non può essere uguale a zero!", this);
        Get<CNumberCtrl>(this, ID_FAT_EUR)->SetFocus();
    } else if (IsZeroFactor(VL_DOL)) {
        KobError(L"Il campo di conversione del Dollaro non può essere uguale a zero!", this);
        Get<CNumberCtrl>(this, ID_FAT_DOL)->SetFocus();
    } else {
        // Ends with 5100; the caller writes the options.
        EndModal(5100);
    }
}

// Returns the first selected row, or -1 when none is selected, in which case the handlers do
// nothing.
long CDlgMagazzino::FirstSelected() const {
    return m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

namespace {

// Names are collected in row order, so a row's index is also its index in the returned vector.
std::vector<wxString> ListNames(const wxListCtrl* list) {
    std::vector<wxString> names;
    for (int i = 0; i < list->GetItemCount(); ++i) names.push_back(list->GetItemText(i));
    return names;
}

const wchar_t kNameRefused[] = L"Il campo nome non puó essere vuoto o dupplicato!";

}  // namespace

void CDlgMagazzino::OnNuovo(wxCommandEvent&) {
    CDlgMagGrp dlg(this);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    // The name is checked against all listed names, with -1 where the modify handler passes the
    // edited row's index.
    if (!GroupNameAccepted(ListNames(m_pList), dlg.CATEGORIA, -1)) {
        KobError(kNameRefused, this);
        return;
    }
    // InsertGroup returns the new RIF, or 0 on failure.
    const long rif = InsertGroup(dlg.CATEGORIA);
    if (rif == 0) {
        KobDbError();
        return;
    }
    // The new row goes to the top of the list, not into sort order.
    const long item = m_pList->InsertItem(0, dlg.CATEGORIA);
    m_pList->SetItemData(item, rif);
}

void CDlgMagazzino::OnModifica(wxCommandEvent&) {
    const long item = FirstSelected();
    if (item < 0) return;
    const long rif = static_cast<long>(m_pList->GetItemData(item));
    wxString read;
    // The group is read again before editing; read becomes the dialog's starting name and is
    // passed to RenameGroup together with the new name.
    if (!ListedRowRead(ReadGroup(rif, &read), m_pList, item, this)) return;
    CDlgMagGrp dlg(this);
    dlg.CATEGORIA = read;
    dlg.CenterOnParent(wxBOTH);
    // The write runs on "Conferma": a refused name closes the dialog, a clash with another
    // workstation's change keeps it open.
    bool written = false;
    dlg.OnConfirmed = [&] {
        if (!GroupNameAccepted(ListNames(m_pList), dlg.CATEGORIA, static_cast<int>(item))) {
            KobError(kNameRefused, this);
            return true;
        }
        std::vector<std::string> clashes;
        return ListedWriteEnds(RenameGroup(rif, read, dlg.CATEGORIA, &clashes), clashes, &dlg,
                               m_pList, item, this, &written);
    };
    // The row's text changes only when the dialog was confirmed and the write was done.
    if (dlg.ShowModal() != 5100 || !written) return;
    m_pList->SetItemText(item, dlg.CATEGORIA);
}

void CDlgMagazzino::OnCancella(wxCommandEvent&) {
    const long item = FirstSelected();
    if (item < 0) return;
    if (!KobAsk(L"ATTENZIONE! Tutti i collegamenti a questo gruppo verranno eliminati.\n"
                L"Siete sicuri di voler cancellare questo gruppo?",
                this))
        return;
    // The row's RIF goes to DeleteGroup, and ListedDeleteDone receives the result together with
    // the row.
    ListedDeleteDone(DeleteGroup(static_cast<long>(m_pList->GetItemData(item))), m_pList, item,
                     this);
}

int RunWarehouseOptions(wxWindow* parent, wxConfigBase* config) {
    // The options come from the configuration and are written back only on 5100; for any other
    // result nothing is written.
    const WarehouseOptions o = ReadWarehouseOptions(config);
    CDlgMagazzino dlg(parent);
    dlg.MG_ORD = o.MG_ORD;
    dlg.MG_VAL = o.MG_VAL;
    dlg.MG_CAL = o.MG_CAL;
    dlg.MG_MAR = o.MG_MAR;
    dlg.VL_FRA = o.VL_FRA;
    dlg.VL_EUR = o.VL_EUR;
    dlg.VL_DOL = o.VL_DOL;
    dlg.CenterOnParent(wxBOTH);
    const int result = dlg.ShowModal();
    if (result == 5100) {
        WarehouseOptions out;
        out.MG_ORD = dlg.MG_ORD;
        out.MG_VAL = dlg.MG_VAL;
        out.MG_CAL = dlg.MG_CAL;
        out.MG_MAR = dlg.MG_MAR;
        out.VL_FRA = dlg.VL_FRA;
        out.VL_EUR = dlg.VL_EUR;
        out.VL_DOL = dlg.VL_DOL;
        WriteWarehouseOptions(config, out);
    }
    return result;
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgMagazzino, wxDialog)
    EVT_BUTTON(5100, CDlgMagazzino::OnOK)
    EVT_RADIOBUTTON(ID_VAL_FRA, CDlgMagazzino::OnRadioButton)
    EVT_RADIOBUTTON(ID_VAL_EUR, CDlgMagazzino::OnRadioButton)
    EVT_RADIOBUTTON(ID_VAL_DOL, CDlgMagazzino::OnRadioButton)
    EVT_BUTTON(ID_NUOVO, CDlgMagazzino::OnNuovo)
    EVT_BUTTON(ID_MODIFICA, CDlgMagazzino::OnModifica)
    EVT_BUTTON(ID_CANCELLA, CDlgMagazzino::OnCancella)
wxEND_EVENT_TABLE()
// clang-format on
