/*
 * Lets the user keep the document's default VAT number or take the number of a chosen customer.
 * The two radio buttons share OnRadioButton, which either enables the select button or resets the
 * choice. OnSelNCli sets NCLIENTE through ChooseCustomerFilter. OnOK then reads that customer's
 * number into NIVA with ClienteNiva before ending with 5100.
 */
#include "dlgpagregniva.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "customers.h"
#include "dlgclicerca.h"
#include "docstore.h"
#include "msgbox.h"
#include "sqlvox.h"

namespace {
const wchar_t* const kSelect = L"Seleziona...";
const wchar_t* const kSelectTip = L"Seleziona un fornitore";
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgPagRegNIVA, wxDialog)
    EVT_BUTTON(5100, CDlgPagRegNIVA::OnOK)
    EVT_BUTTON(6001, CDlgPagRegNIVA::OnSelNCli)
    EVT_RADIOBUTTON(5999, CDlgPagRegNIVA::OnRadioButton)
    EVT_RADIOBUTTON(6000, CDlgPagRegNIVA::OnRadioButton)
wxEND_EVENT_TABLE()
// clang-format on

CDlgPagRegNIVA::CDlgPagRegNIVA(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Cambia numero IVA"), NCLIENTE(0) {
    // 5101 answers Escape; 5100 is the affirmative id, handled by OnOK.
    SetEscapeId(5101);
    SetAffirmativeId(5100);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    m_default = new wxRadioButton(box->GetStaticBox(), 5999,
                                  L"Utilizza il numero IVA predefinito per il documento",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    inner->Add(m_default, 0, wxALL, 2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_customer = new wxRadioButton(box->GetStaticBox(), 6000,
                                   L"Cambia il numero IVA con quello del seguente cliente");
    row->Add(m_customer, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    m_select = new wxButton(box->GetStaticBox(), 6001, kSelect);
    row->Add(m_select, 0, wxALIGN_CENTER_VERTICAL);
    inner->Add(row, 0, wxALL, 2);
    box->Add(inner, 0, wxALL, 8);
    top->Add(box, 0, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, 5100, L"Conferma");
    buttons->Add(ok);
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, 5101, L"Annulla"));
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);

    // The select button starts disabled, matching the default option ticked below.
    m_select->Disable();
    m_select->SetToolTip(kSelectTip);
    ok->SetDefault();
    m_default->SetValue(true);
    SetFocus();
}

// Forgets the chosen customer and returns the button to its initial label, tooltip and disabled
// state.
void CDlgPagRegNIVA::ResetSelect() {
    NCLIENTE = 0;
    m_select->SetLabel(kSelect);
    m_select->SetToolTip(kSelectTip);
    m_select->Disable();
}

void CDlgPagRegNIVA::OnRadioButton(wxCommandEvent&) {
    if (m_default->GetValue())
        ResetSelect();
    else if (m_customer->GetValue())
        m_select->Enable();
}

// The chosen customer lands in NCLIENTE; the button is passed along with it.
void CDlgPagRegNIVA::OnSelNCli(wxCommandEvent&) { ChooseCustomerFilter(this, m_select, &NCLIENTE); }

void CDlgPagRegNIVA::OnOK(wxCommandEvent&) {
    // Keeping the default ends at once, and NIVA stays as the caller set it.
    if (!m_customer->GetValue()) {
        EndModal(5100);
        return;
    }
    // The customer option without a chosen customer keeps the dialog open, with no message.
    if (NCLIENTE == 0) return;
    wxString niva;
    std::string error;
    const DbRead read = ClienteNiva(NCLIENTE, &niva, m_pSQL, &error);
    if (!KobReadDone(read, error, this)) {
        // The dialog stays open and takes no number: a customer that is gone is no longer
        // offered, one that could not be read stays chosen for another try.
        if (read == DbRead::NotFound) {
            ResetSelect();
            // The customer option is still ticked, so the button is enabled again after
            // ResetSelect disabled it.
            m_select->Enable();
        }
        return;
    }
    // NIVA takes the number exactly as ClienteNiva returned it.
    NIVA = niva;
    EndModal(5100);
}
