/*
 * Builds the "Dati pagamento" form and moves values between its public members and its controls
 * through UpdateData: false shows the members, true takes the controls back. ShowModal fills the
 * description list from OPERAZIONI and the account list from ListConti for VALUTA, preselects
 * RIFCNT or the configured default, then shows the members. OnOK checks the date and the amount,
 * takes the controls and ends through EndConfirmed only with a non-zero amount and a chosen
 * account. NIVA holds the VAT number in compact form, while the label shows it formatted.
 */
#include "dlgpagregnew.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/imaglist.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "checkdigits.h"
#include "conti.h"
#include "conticons.h"
#include "datefield.h"
#include "dlgpagregniva.h"
#include "dlgparts.h"
#include "money.h"
#include "msgbox.h"
#include "numberctrl.h"
#include "pastedtext.h"
#include "textlabel.h"

namespace {
// The longest description taken back; UpdateData(true) cuts longer input to this length.
constexpr size_t kMaxOperazione = 90;  // OPERAZIONE of CNT_nnn
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgPagRegNew, wxDialog)
    EVT_BUTTON(6007, CDlgPagRegNew::OnCambiaNIVA)
    EVT_CHECKBOX(6005, CDlgPagRegNew::OnCheckNoIVA)
    EVT_COMBOBOX(6000, CDlgPagRegNew::OnChoiceCnt)
    EVT_BUTTON(5100, CDlgPagRegNew::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

CDlgPagRegNew::CDlgPagRegNew(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Dati pagamento"),
      DATA(wxDateTime::Now()),
      RIFCNT(0),
      VALUTA(-1),
      IMPORTO(0.0),
      TMOV(false),
      NSIVA(false) {
    // 5101 answers Escape, and 5100 is the affirmative id, handled by OnOK.
    SetEscapeId(5101);
    SetAffirmativeId(5100);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this);
    wxWindow* p = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 4, 4);
    auto label = [&](const wchar_t* text) {
        grid->Add(new wxStaticText(p, wxID_ANY, text), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };

    label(L"Data");
    m_date =
        FitDateField(new wxDatePickerCtrl(p, 5999, wxDefaultDateTime, wxDefaultPosition,
                                          wxDefaultSize, 0, wxDefaultValidator, wxS("datectrl")));
    grid->Add(m_date);
    label(L"Conto");
    m_conti = new wxBitmapComboBox(p, 6000, wxEmptyString, wxDefaultPosition, wxSize(200, -1), 0,
                                   nullptr, wxCB_READONLY);
    grid->Add(m_conti);
    label(L"Descrizione");
    m_operazione = new wxComboBox(p, 6001, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    grid->Add(m_operazione);
    label(L"Importo");
    m_importo = new CNumberCtrl(p, 6002, wxEmptyString, wxDefaultPosition, wxSize(72, -1));
    m_importo->SetFieldLabel(L"Importo");
    grid->Add(m_importo);
    grid->AddSpacer(0);
    m_accredito =
        new wxRadioButton(p, 6003, L"Accredito", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    grid->Add(m_accredito);
    grid->AddSpacer(0);
    m_addebito = new wxRadioButton(p, 6004, L"Addebito");
    grid->Add(m_addebito);
    label(L"Numero IDI");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_niva = new CTextLabel(p, 6006, wxDefaultPosition, wxSize(160, -1), wxALIGN_CENTRE_HORIZONTAL);
    row->Add(m_niva, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(p, wxID_ANY, L" IVA "), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    m_cambia = new wxButton(p, 6007, L"Cambia...");
    row->Add(m_cambia, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(row);
    grid->AddSpacer(0);
    m_nsiva = new wxCheckBox(p, 6005, L"Non soggetto IVA");
    grid->Add(m_nsiva);
    box->Add(grid, 0, wxALL, 8);
    top->Add(box, 0, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, 5100, L"Conferma"));
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, 5101, L"Annulla"));
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);
    PasteOnOneLine(this);
}

CDlgPagRegNew::~CDlgPagRegNew() = default;

void CDlgPagRegNew::SetMinDate(const wxDateTime& date) {
    // Sets only a lower bound: a valid date is cut to its day, and an invalid one removes the
    // bound.
    m_date->SetRange(date.IsValid() ? date.GetDateOnly() : wxDefaultDateTime, wxDefaultDateTime);
}

int CDlgPagRegNew::ShowModal() {
    // Descriptions: "a|b" two items, "a||b" an empty one between, a trailing bar adds nothing.
    if (OPERAZIONI.length() > 1) {
        wxString rest = OPERAZIONI;
        while (!rest.empty()) {
            m_operazione->Append(rest.BeforeFirst('|'));
            rest = rest.AfterFirst('|');
        }
    }

    long preselect = RIFCNT;
    // Without an account set, the account from "/Settings/DF_CNT" (0 when unset) is preselected.
    if (preselect == 0) preselect = wxConfigBase::Get()->ReadLong(wxS("/Settings/DF_CNT"), 0L);
    std::vector<ContoItem> items;
    // A currency of -1 offers no account; a failed list shows nothing either.
    if (VALUTA >= 0 && ListConti(ContiScelta::Pagamenti, items, VALUTA)) {
        std::unique_ptr<wxImageList> icons(NewContiImageList());
        for (const ContoItem& item : items) {
            // An icon index outside the image list falls back to image 0.
            const int icon = item.NBMP >= 0 && item.NBMP < icons->GetImageCount() ? item.NBMP : 0;
            const int pos =
                m_conti->Append(item.CONTO, icons->GetBitmap(icon),
                                reinterpret_cast<void*>(static_cast<intptr_t>(item.RIF)));
            if (item.RIF == preselect) {
                m_conti->SetSelection(pos);
                // Preselecting the configured default also sets RIFCNT, so that account counts as
                // chosen in OnOK.
                RIFCNT = item.RIF;
            }
        }
    }

    m_importo->m_bFloat = true;
    m_importo->m_bNegative = true;
    static_cast<wxButton*>(FindWindow(5100))->SetDefault();
    // A registration not subject to VAT starts with the VAT number controls disabled.
    if (NSIVA) EnableNIVA(false);
    UpdateData(false);
    m_importo->SetFocus();
    return wxDialog::ShowModal();
}

void CDlgPagRegNew::EnableNIVA(bool on) {
    m_cambia->Enable(on);
    m_niva->Enable(on);
}

void CDlgPagRegNew::UpdateData(bool save) {
    if (save) {
        const wxDateTime picked = m_date->GetValue();
        if (picked.IsValid()) DATA = picked;
        OPERAZIONE = m_operazione->GetValue().Left(kMaxOperazione);
        IMPORTO = m_importo->GetDouble();
        // The label shows the formatted number, which is turned back into compact form here.
        NIVA = getIDINumber(m_niva->GetLabel());
        NSIVA = m_nsiva->GetValue();
        // The direction comes from "Addebito": true for debit, false for "Accredito".
        TMOV = m_addebito->GetValue();
        return;
    }
    // A date before the earliest allowed one (today, for a document dated ahead) would be shown
    // while the earliest is what gets booked: the field shows the earliest and DATA follows.
    wxDateTime earliest, latest;
    if (DATA.IsValid() && m_date->GetRange(&earliest, &latest) && earliest.IsValid() &&
        DATA.GetDateOnly() < earliest.GetDateOnly())
        DATA = earliest.GetDateOnly();
    if (DATA.IsValid()) m_date->SetValue(DATA);
    m_operazione->SetValue(OPERAZIONE);
    // An amount that reads as no number, or beyond its bound, stays as typed for the confirmation
    // to refuse: shown again from IMPORTO it would be an empty field or another amount.
    if (m_importo->HoldsNumber() && m_importo->WithinBound()) m_importo->SetDouble(IMPORTO);
    // Only a 12-character compact number is shown formatted; anything else leaves the label empty.
    m_niva->SetLabel(NIVA.length() == 12 ? setIDINumber(NIVA) : wxString());
    m_nsiva->SetValue(NSIVA);
    if (TMOV)
        m_addebito->SetValue(true);
    else
        m_accredito->SetValue(true);
}

void CDlgPagRegNew::OnOK(wxCommandEvent&) {
    // Each early return keeps the dialog open with nothing taken into the members.
    if (!DateFieldTaken(m_date, L"Data")) return;
    if (RefuseNumberBeyondBound(this)) return;
    UpdateData(true);
    // An amount beyond the bound would not be kept to the centime: it is refused, not changed.
    long long typed = 0;
    if (!money::ToCents(IMPORTO, &typed)) {
        KobWarning(KOB_TOO_LARGE, this);
        m_importo->SetFocus();
        return;
    }
    // Amounts are compared in whole cents: 0.004 would be written as 0.00.
    if (typed != 0 && RIFCNT != 0) {
        EndConfirmed(this, 5100);
        return;
    }
    // Otherwise the dialog stays open with focus on what is missing: the account first, else the
    // zero amount.
    if (RIFCNT == 0)
        m_conti->SetFocus();
    else
        m_importo->SetFocus();
}

void CDlgPagRegNew::OnChoiceCnt(wxCommandEvent&) {
    const int sel = m_conti->GetSelection();
    // Without a selection, RIFCNT keeps its value.
    if (sel == wxNOT_FOUND) return;
    RIFCNT = static_cast<long>(reinterpret_cast<intptr_t>(m_conti->GetClientData(sel)));
}

void CDlgPagRegNew::OnCheckNoIVA(wxCommandEvent&) {
    // The controls are read first, so the other fields keep their edits through the redisplay
    // below.
    UpdateData(true);
    if (NSIVA) {
        NIVA.clear();
        EnableNIVA(false);
    } else {
        // Unticking restores the default number, not one chosen earlier through "Cambia...".
        NIVA = NIVADEF;
        EnableNIVA(true);
    }
    UpdateData(false);
}

void CDlgPagRegNew::OnCambiaNIVA(wxCommandEvent&) {
    CDlgPagRegNIVA dlg(this);
    // The controls are read first, so the redisplay after a choice keeps the other fields as
    // edited.
    UpdateData(true);
    dlg.NIVA = NIVADEF;
    dlg.CenterOnParent(wxBOTH);
    // Only a confirmed choice replaces NIVA; cancelling keeps the current number.
    if (dlg.wxDialog::ShowModal() == 5100) {
        NIVA = dlg.NIVA;
        UpdateData(false);
    }
}

// Meaningful after a confirmed run, when the members hold the entered values.
PayRegistration CDlgPagRegNew::Registration() const {
    PayRegistration reg;
    reg.DATA = DATA;
    reg.RIFCNT = RIFCNT;
    reg.OPERAZIONE = OPERAZIONE;
    reg.IMPORTO = IMPORTO;
    reg.TMOV = TMOV;
    reg.NSIVA = NSIVA;
    reg.NIVA = NIVA;
    return reg;
}
