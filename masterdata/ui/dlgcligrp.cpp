/*
 * Runs the "Gruppo margine" dialog, in which a margin group is chosen and its reference price,
 * calculation mode and margin are set. The constructor starts SELCAL and CALCOLO from
 * /Settings/MG_CAL and /Settings/MG_MAR. The caller may then set NGRUPPO and the other members
 * before ShowModal. ShowModal lists the groups once, selects the one whose RIF equals NGRUPPO and
 * copies the members into the controls. Choosing a group stores its RIF in NGRUPPO; OnOK reads the
 * controls back, refuses a margin out of bound or no group, and ends with 5100.
 */
#include "dlgcligrp.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <vector>

#include "customers.h"
#include "dlgparts.h"
#include "msgbox.h"
#include "numberctrl.h"

namespace {
// ID_OK and ID_ANNULLA are 5100 and 5101, the values the dialog ends with.
enum {
    ID_GRUPPO = 5999,
    ID_ACQUISTO = 6000,
    ID_LISTINO = 6001,
    ID_VALUTA = 6002,
    ID_PERCENTO = 6003,
    ID_MARGINE = 6004,
    ID_OK = 5100,
    ID_ANNULLA = 5101
};

// The item data of a group in the choice: its Gruppi.RIF.
class GruppoData : public wxClientData {
public:
    explicit GruppoData(long rif) : rif(rif) {}
    long rif;
};
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgCliGrp, wxDialog)
    EVT_CHOICE(ID_GRUPPO, CDlgCliGrp::OnChoiceGrp)
    EVT_BUTTON(ID_OK, CDlgCliGrp::OnOK)
wxEND_EVENT_TABLE();
// clang-format on

CDlgCliGrp::CDlgCliGrp(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Gruppo margine"),
      NGRUPPO(0),
      SELCAL(0),
      CALCOLO(0),
      MARGINE(0),
      m_loaded(false) {
    // Without a configuration object, both stay 0: purchase price, amount in currency.
    if (wxConfigBase* cfg = wxConfigBase::Get()) {
        SELCAL = cfg->ReadLong("/Settings/MG_CAL", 0);
        CALCOLO = cfg->ReadLong("/Settings/MG_MAR", 0);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 0, wxEXPAND | wxALL, 10);

    AddHeading(this, body, "Gruppo");
    m_gruppo = new wxChoice(this, ID_GRUPPO, wxDefaultPosition, wxSize(220, -1));
    body->Add(m_gruppo, 0, wxBOTTOM, 8);

    AddHeading(this, body, "Prezzo di riferimento");
    m_acquisto = new wxRadioButton(this, ID_ACQUISTO, "Calcola sul prezzo di acquisto",
                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_listino = new wxRadioButton(this, ID_LISTINO, "Calcola sul prezzo di listino");
    body->Add(m_acquisto, 0, wxBOTTOM, 4);
    body->Add(m_listino, 0, wxBOTTOM, 8);

    AddHeading(this, body, L"Modalità di calcolo del margine");
    m_valuta = new wxRadioButton(this, ID_VALUTA, "Calcola in valuta", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    m_percento = new wxRadioButton(this, ID_PERCENTO, "Calcola in percentuale");
    body->Add(m_valuta, 0, wxBOTTOM, 4);
    body->Add(m_percento, 0, wxBOTTOM, 8);

    AddHeading(this, body, "Margine");
    m_margine =
        new CNumberCtrl(this, ID_MARGINE, "", wxDefaultPosition, wxSize(80, -1), wxTE_RIGHT);
    m_margine->SetBound(kAmountBound, "Margine");
    body->Add(m_margine, 0, wxBOTTOM, 8);

    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(ButtonRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
}

int CDlgCliGrp::ShowModal() {
    // The groups are listed only on the first ShowModal, so a dialog shown again does not list
    // them twice.
    if (!m_loaded) {
        m_loaded = true;
        std::vector<GruppoVoce> groups;
        if (GruppiLeggi(groups)) {
            for (const GruppoVoce& g : groups) {
                int item = m_gruppo->Append(g.CATEGORIA, new GruppoData(g.RIF));
                if (g.RIF == NGRUPPO) m_gruppo->SetSelection(item);
            }
            // A group that is no longer listed is dropped: NGRUPPO 7 with no group 7 becomes 0,
            // and OnOK then asks for a choice.
            if (m_gruppo->GetSelection() == wxNOT_FOUND && NGRUPPO != 0) NGRUPPO = 0;
        } else {
            // After a failed read the list stays empty and is not read again, since m_loaded is
            // already set.
            KobError(KobDbErrorText());
        }
    }
    m_margine->m_bFloat = true;
    wxWindow* ok = FindWindow(ID_OK);
    if (auto* b = wxDynamicCast(ok, wxButton)) b->SetDefault();
    // The members are copied into the controls on each showing, so values set between showings
    // appear.
    UpdateData(false);
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgCliGrp::UpdateData(bool fromControls) {
    if (fromControls) {
        // The first button of each pair stands for 0 and the second for 1.
        if (m_acquisto->GetValue()) SELCAL = 0;
        if (m_listino->GetValue()) SELCAL = 1;
        if (m_valuta->GetValue()) CALCOLO = 0;
        if (m_percento->GetValue()) CALCOLO = 1;
        MARGINE = m_margine->GetDouble();
    } else {
        // Checking one radio button of a group clears the others.
        if (SELCAL == 0) m_acquisto->SetValue(true);
        if (SELCAL == 1) m_listino->SetValue(true);
        if (CALCOLO == 0) m_valuta->SetValue(true);
        if (CALCOLO == 1) m_percento->SetValue(true);
        m_margine->SetDouble(MARGINE);
    }
}

wxString CDlgCliGrp::GetNomeGruppo() const {
    int sel = m_gruppo->GetSelection();
    // No selection gives an empty name.
    return sel == wxNOT_FOUND ? wxString() : m_gruppo->GetString(sel);
}

void CDlgCliGrp::OnChoiceGrp(wxCommandEvent&) {
    int sel = m_gruppo->GetSelection();
    if (sel == wxNOT_FOUND) return;
    // An item without data leaves NGRUPPO as it was.
    if (auto* d = static_cast<GruppoData*>(m_gruppo->GetClientObject(sel))) NGRUPPO = d->rif;
}

void CDlgCliGrp::OnOK(wxCommandEvent&) {
    // The controls are read first, so the checks below see what is shown.
    UpdateData(true);
    if (RefuseNumberBeyondBound(this)) return;
    // NGRUPPO 0 means no group was chosen, or the chosen one was not found when the list was read.
    if (NGRUPPO == 0) {
        KobError("Si deve imperativamente sciegliere un gruppo!", this);
        m_gruppo->SetFocus();
        return;
    }
    EndConfirmed(this, 5100);
}
