/*
 * Edits a document's payment data (mode, account, BIC, reference, term), its processing marks
 * (communication, highlight, printed date) and its reminders. The caller sets the public m_ fields
 * before ShowModal. ShowModal shows those fields through UpdateData(false) and lists the reminders
 * from the table that ReadReminderTable finds for m_nRif. Nuovo, Modifica and Cancella write
 * reminders to the database at once. The other fields are read back by UpdateData(true) and
 * checked on Esci by CheckPaymentData, and they stay in the m_ fields for the caller. m_kept pairs
 * each field with what it showed, so a value left untouched can be kept as stored.
 */
#include "dlgprop.h"

#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checkdigits.h"
#include "datefield.h"
#include "dlgparts.h"
#include "dlgpropric.h"
#include "docprops.h"
#include "docref.h"
#include "msgbox.h"
#include "pastedtext.h"
#include "spinfield.h"
#include "sqlvox.h"

namespace {
#include "art/aggiorna.xpm"
#include "art/evidenzia.xpm"

// One reminder's three columns.
void ShowReminder(wxListCtrl* list, long item, long numero, const wxString& data, long termine) {
    // The level as text from ReminderLevelText, the date as given, and the term as a plain number.
    list->SetItem(item, 0, ReminderLevelText(numero));
    list->SetItem(item, 1, data);
    list->SetItem(item, 2, wxString::Format("%ld", termine));
}

// Returns -1 when nothing is selected; the reminder list allows several selections, and only the
// first one counts.
long FirstSelected(wxListCtrl* list) {
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

}  // namespace

CDlgProprieta::CDlgProprieta(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Propriet\u00e0 documento"),
      m_nDoc(0),
      m_nRif(0),
      m_nTermine(0),
      m_nStato(0),
      m_nPagMod(0),
      m_dtDataPrn(wxDateTime::Now()),
      m_bPrinter(false) {
    // Button i has the id ID_PROP_PVR + i and stands for pay mode i in UpdateData, so mode 1 is
    // IBAN and mode 3 is QR IBAN.
    const wchar_t* const modes[] = {L"PVR", L"IBAN", L"QR Fattura", L"QR IBAN"};
    for (int i = 0; i < 4; ++i) {
        m_pMode[i] = new wxRadioButton(this, ID_PROP_PVR + i, modes[i], wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    }
    m_pPagCnt =
        new wxTextCtrl(this, ID_PROP_PAGCNT, wxEmptyString, wxDefaultPosition, wxSize(240, -1));
    m_pBic = new wxTextCtrl(this, ID_PROP_BIC, wxEmptyString, wxDefaultPosition, wxSize(120, -1));
    m_pPagRif = new wxTextCtrl(this, ID_PROP_PAGRIF);
    PasteAsTyped(m_pPagCnt);
    PasteAsTyped(m_pPagRif);
    m_pAggiorna = new wxBitmapButton(this, ID_PROP_AGGIORNA, wxBitmap(xpm_aggiorna));
    m_pTermine =
        KeepTypedSpin(new wxSpinCtrl(this, ID_PROP_TERMINE, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, wxSP_ARROW_KEYS, 0, 999, 0));
    m_pComunica = new wxTextCtrl(this, ID_PROP_COMUNICA);
    m_pStato = new wxBitmapComboBox(this, ID_PROP_STATO, wxEmptyString, wxDefaultPosition,
                                    wxSize(150, -1), 0, nullptr, wxCB_READONLY);
    m_pPrinter = new wxCheckBox(this, ID_PROP_PRINTER, L"Stampato il");
    m_pDataPrn = FitDateField(new wxDatePickerCtrl(this, ID_PROP_DATAPRN, wxDefaultDateTime,
                                                   wxDefaultPosition, wxDefaultSize));
    m_pRichiami = new wxListCtrl(this, ID_PROP_RICHIAMI, wxDefaultPosition, wxSize(400, 120),
                                 wxLC_REPORT | wxBORDER_SUNKEN);
    m_pNuovo = new wxButton(this, ID_PROP_NUOVO, L"Nuovo");
    m_pModifica = new wxButton(this, ID_PROP_MODIFICA, L"Modifica");
    m_pCancella = new wxButton(this, ID_PROP_CANCELLA, L"Cancella");
    auto* esci = new wxButton(this, wxID_CANCEL, L"Esci");

    const int row = wxALL;
    const int mid = wxALIGN_CENTER_VERTICAL;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(BoldLabel(this, L"Riferimenti per il pagamento"), 0, row, 4);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | row, 4);

    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    modeRow->Add(new wxStaticText(this, wxID_ANY, L"Modalit\u00e0"), 0, mid | wxRIGHT, 8);
    for (wxRadioButton* radio : m_pMode) modeRow->Add(radio, 0, mid | wxRIGHT, 8);
    top->Add(modeRow, 0, row, 4);

    auto* accountRow = new wxBoxSizer(wxHORIZONTAL);
    accountRow->Add(new wxStaticText(this, wxID_ANY, L"Numero di conto"), 0, mid | wxRIGHT, 4);
    accountRow->Add(m_pPagCnt, 1, mid | wxRIGHT, 8);
    accountRow->Add(new wxStaticText(this, wxID_ANY, L"Numero BIC"), 0, mid | wxRIGHT, 4);
    accountRow->Add(m_pBic, 0, mid);
    top->Add(accountRow, 0, wxEXPAND | row, 4);

    auto* refRow = new wxBoxSizer(wxHORIZONTAL);
    refRow->Add(new wxStaticText(this, wxID_ANY, L"Riferimento"), 0, mid | wxRIGHT, 4);
    refRow->Add(m_pPagRif, 1, mid | wxRIGHT, 4);
    refRow->Add(m_pAggiorna, 0, mid);
    top->Add(refRow, 0, wxEXPAND | row, 4);

    auto* termRow = new wxBoxSizer(wxHORIZONTAL);
    termRow->Add(new wxStaticText(this, wxID_ANY, L"Termine di pagamento"), 0, mid | wxRIGHT, 4);
    termRow->Add(m_pTermine, 0, mid);
    top->Add(termRow, 0, row, 4);

    top->Add(BoldLabel(this, L"Propriet\u00e0 di elaborazione"), 0, row, 4);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | row, 4);
    auto* comRow = new wxBoxSizer(wxHORIZONTAL);
    comRow->Add(new wxStaticText(this, wxID_ANY, L"Comunicazione"), 0, mid | wxRIGHT, 4);
    comRow->Add(m_pComunica, 1, mid);
    top->Add(comRow, 0, wxEXPAND | row, 4);
    auto* markRow = new wxBoxSizer(wxHORIZONTAL);
    markRow->Add(new wxStaticText(this, wxID_ANY, L"Evidenzia"), 0, mid | wxRIGHT, 4);
    markRow->Add(m_pStato, 0, mid | wxRIGHT, 20);
    markRow->Add(m_pPrinter, 0, mid | wxRIGHT, 4);
    markRow->Add(m_pDataPrn, 0, mid);
    top->Add(markRow, 0, row, 4);

    top->Add(BoldLabel(this, L"Richiami effettuati"), 0, row, 4);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | row, 4);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(m_pRichiami, 1, wxEXPAND | wxRIGHT, 4);
    auto* listButtons = new wxBoxSizer(wxVERTICAL);
    listButtons->Add(m_pNuovo, 0, wxEXPAND | wxBOTTOM, 4);
    listButtons->Add(m_pModifica, 0, wxEXPAND | wxBOTTOM, 4);
    listButtons->Add(m_pCancella, 0, wxEXPAND);
    listRow->Add(listButtons, 0);
    top->Add(listRow, 1, wxEXPAND | row, 4);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | row, 4);
    auto* exitRow = new wxBoxSizer(wxHORIZONTAL);
    exitRow->AddStretchSpacer();
    exitRow->Add(esci, 0);
    top->Add(exitRow, 0, wxEXPAND | row, 4);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);
    PasteOnOneLine(this);
}

CDlgProprieta::~CDlgProprieta() = default;

int CDlgProprieta::ShowModal() {
    // The highlight entries are rebuilt on each show; their icons are consecutive 16-pixel squares
    // of one strip, so entry i takes the square at x = 16*i (Arancio, i = 2, at x = 32).
    m_pStato->Clear();
    const wxBitmap strip(xpm_evidenzia);
    const wchar_t* const marks[] = {L"No", L"Verde", L"Arancio", L"Rosso"};
    for (int i = 0; i < 4; ++i) {
        m_pStato->Append(marks[i], strip.GetSubBitmap(wxRect(i * 16, 0, 16, 16)));
    }
    // The columns are added only once, so a second ShowModal does not repeat them.
    if (m_pRichiami->GetColumnCount() == 0) {
        m_pRichiami->InsertColumn(0, L"Tipo", wxLIST_FORMAT_LEFT, 140);
        m_pRichiami->InsertColumn(1, L"Emissione", wxLIST_FORMAT_CENTRE, 100);
        m_pRichiami->InsertColumn(2, L"Scadenza", wxLIST_FORMAT_CENTRE, 100);
    }
    m_pDataPrn->Enable(m_bPrinter);
    m_pTermine->SetRange(0, 999);
    UpdateData(false);
    // The mode as loaded; UpdateData(true) and PaymentChanged compare against it to tell a mode
    // switch from edits within the same mode.
    m_origPagMod = m_nPagMod;

    m_pRichiami->DeleteAllItems();
    // A stored document gets its reminder and document table names from ReadReminderTable, and
    // every later reminder call uses them; NotFound leaves the list empty without a message.
    if (m_nDoc != 0) {
        const DbRead read = ReadReminderTable(m_pSQL, m_nRif, &m_strTabRic, &m_strTabDoc);
        if (read == DbRead::Failed) {
            KobDbError();
        } else if (read == DbRead::Found) {
            std::vector<ReminderRow> rows;
            if (!ListReminders(m_pSQL, m_strTabRic, m_nDoc, &rows)) KobDbError();
            for (const ReminderRow& r : rows) {
                // Appended in the order ListReminders returns; the item data is the reminder's
                // RIF, the key that Modifica and Cancella use.
                const long item = m_pRichiami->InsertItem(m_pRichiami->GetItemCount(), wxString());
                ShowReminder(m_pRichiami, item, r.NUMERO, r.DATA, r.TERMINE);
                m_pRichiami->SetItemData(item, r.RIF);
            }
        }
    } else {
        // A document with m_nDoc 0 has no reminders to write, so all three buttons are disabled.
        m_pNuovo->Disable();
        m_pModifica->Disable();
        m_pCancella->Disable();
    }

    // Making a reference is offered only for a stored document with no reference in a mode other
    // than IBAN; after that, EnableRegenerate follows the field's text.
    m_pAggiorna->Enable(m_nDoc != 0 && m_strPagRif.empty() && m_nPagMod != 1);
    // IBAN mode (1) takes a BIC but no reference; the other modes take a reference but no BIC.
    if (m_nPagMod == 1)
        m_pPagRif->Disable();
    else
        m_pBic->Disable();
    m_pPagRif->SetFocus();
    return wxDialog::ShowModal();
}

void CDlgProprieta::UpdateData(bool fromControls) {
    if (fromControls) {
        m_bPrinter = m_pPrinter->GetValue();
        m_dtDataPrn = m_pDataPrn->GetValue();
        m_kept.Read(m_pTermine, m_nTermine, m_pTermine->GetValue());
        // The first checked button sets the mode; with none checked, m_nPagMod keeps its value.
        for (int i = 0; i < 4; ++i) {
            if (m_pMode[i]->GetValue()) {
                m_nPagMod = i;
                break;
            }
        }
        // Read as their check and every store reads them; mode 1 takes no reference, and its
        // disabled field keeps the one it shows, read as what it is.
        const wxString pagrif =
            m_nPagMod == 1
                ? ReferenceKeptWithoutMode(m_pPagRif->GetValue())
                : ReadPayNumber(PayReferenceKind(m_nPagMod), m_pPagRif->GetValue()).compact;
        const wxString pagcnt =
            ReadPayNumber(PayAccountKind(m_nPagMod), m_pPagCnt->GetValue()).compact;
        // Within the loaded mode, m_kept can keep a stored value whose field was not edited; after
        // a mode switch the values just read replace the stored ones.
        if (m_nPagMod == m_origPagMod) {
            m_kept.Read(m_pPagRif, m_strPagRif, pagrif);
            m_kept.Read(m_pPagCnt, m_strPagCnt, pagcnt);
        } else {
            m_strPagRif = pagrif;
            m_strPagCnt = pagcnt;
        }
        m_kept.Read(m_pBic, m_strBic, m_pBic->GetValue());
        m_kept.Read(m_pComunica, m_strComunica, m_pComunica->GetValue());
        m_kept.Read(m_pDataPrn, m_dtDataPrn, m_pDataPrn->GetValue());
        m_nStato = m_pStato->GetSelection();
        return;
    }
    m_pPrinter->SetValue(m_bPrinter);
    // An invalid stored date leaves the picker as it is.
    if (m_dtDataPrn.IsValid()) m_pDataPrn->SetValue(m_dtDataPrn);
    m_kept.Shown(m_pDataPrn, m_dtDataPrn);
    // A term beyond the spin's range shows as its bound and is kept as stored while left so.
    m_pTermine->SetValue(static_cast<int>(m_nTermine));
    m_kept.Shown(m_pTermine, m_nTermine);
    for (int i = 0; i < 4; ++i) m_pMode[i]->SetValue(m_nPagMod == i);
    // The reference as any mode shows it, groups of four or of five, whatever its column holds.
    // Grouped from what the account and the reference read as, whatever form they were stored in.
    m_kept.ShowText(
        m_pPagRif,
        PayNumberShown(
            m_nPagMod == 3 ? PayNumberKind::CreditorReference : PayNumberKind::PvrReference,
            m_strPagRif),
        m_strPagRif,
        std::max(IBANDisplayLength(kDocPagRifLength), PVRDisplayLength(kDocPagRifLength)));
    m_kept.ShowText(m_pBic, m_strBic, m_strBic, 12);
    m_kept.ShowText(m_pPagCnt, PayNumberShown(PayAccountKind(m_nPagMod), m_strPagCnt), m_strPagCnt);
    m_kept.ShowText(m_pComunica, m_strComunica, m_strComunica, 100);
    // A mark outside 0 to 3, for example 7, is shown as No.
    m_pStato->SetSelection(m_nStato >= 0 && m_nStato < 4 ? static_cast<int>(m_nStato) : 0);
}

// Tells which payment fields were edited, but only in the loaded mode; after a mode switch every
// flag keeps the default of PayFieldsChanged.
PayFieldsChanged CDlgProprieta::PaymentChanged() const {
    PayFieldsChanged changed;
    if (m_nPagMod != m_origPagMod) return changed;
    changed.account = m_kept.Changed(m_pPagCnt);
    changed.bic = m_kept.Changed(m_pBic);
    changed.reference = m_kept.Changed(m_pPagRif);
    return changed;
}

// Only for a stored document, and only while the reference field is empty; OnAggiorna's SetValue
// raises a text event that disables the button again.
void CDlgProprieta::EnableRegenerate() {
    if (m_nDoc != 0) m_pAggiorna->Enable(m_pPagRif->GetValue().empty());
}

void CDlgProprieta::OnCheckPrn(wxCommandEvent&) { m_pDataPrn->Enable(m_pPrinter->GetValue()); }

// UpdateData(true) runs first, so the fields are read and m_nPagMod holds the new mode before the
// controls are enabled to match it.
void CDlgProprieta::OnRadioButton(wxCommandEvent&) {
    UpdateData(true);
    if (m_nPagMod == 1) {
        m_pBic->Enable();
        m_pPagRif->Disable();
        m_pAggiorna->Disable();
        return;
    }
    m_pBic->Disable();
    m_pPagRif->Enable();
    EnableRegenerate();
}

void CDlgProprieta::OnTextAggiorna(wxCommandEvent&) { EnableRegenerate(); }

// Made puts the new reference in the field; a missing template or a failure warns (mode 3 with its
// own text) and stays silent in IBAN mode.
void CDlgProprieta::OnAggiorna(wxCommandEvent&) {
    wxString shown;
    switch (RegenerateReference(m_pSQL, m_nRif, m_nDoc, m_nPagMod, &shown)) {
        case RefRegen::Made:
            m_pPagRif->SetValue(shown);
            break;
        case RefRegen::DbFailed:
            KobDbError();
            break;
        case RefRegen::NoTemplate:
        case RefRegen::Failed:
            if (m_nPagMod != 1)
                KobWarning(m_nPagMod == 3 ? kDocRefScorWarning : kDocRefPvrWarning, this);
            break;
    }
}

// The reminder is inserted in the database first; only when KobWriteDone accepts the result does
// it appear at the top of the list with its new RIF.
void CDlgProprieta::OnNuovo(wxCommandEvent&) {
    CDlgPropRic dlg(this);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != wxID_OK) return;
    long rif = 0;
    if (!KobWriteDone(InsertReminder(m_pSQL, m_strTabDoc, m_strTabRic, m_nDoc, dlg.m_nNumero,
                                     dlg.m_dtData, dlg.m_nTermine, &rif),
                      this, kDocumentGone))
        return;
    const long item = m_pRichiami->InsertItem(0, wxString());
    ShowReminder(m_pRichiami, item, dlg.m_nNumero, dlg.m_dtData.Format("%d.%m.%Y"), dlg.m_nTermine);
    m_pRichiami->SetItemData(item, rif);
}

void CDlgProprieta::OnModifica(wxCommandEvent&) {
    const long item = FirstSelected(m_pRichiami);
    if (item < 0) return;
    const long rif = static_cast<long>(m_pRichiami->GetItemData(item));
    ReminderValues read;
    // Read again from the database rather than from the list, so the edit starts from current
    // values and read is the base that UpdateReminder compares against.
    switch (ReadReminder(m_pSQL, m_strTabRic, rif, &read.NUMERO, &read.DATA, &read.TERMINE)) {
        case DbRead::Failed:
            KobDbError();
            return;
        case DbRead::NotFound:
            KobError(KOB_ROW_GONE, this);
            return;
        case DbRead::Found:
            break;
    }
    CDlgPropRic dlg(this);
    dlg.m_nNumero = read.NUMERO;
    dlg.m_dtData = read.DATA;
    dlg.m_nTermine = read.TERMINE;
    dlg.CenterOnParent(wxBOTH);
    // Written on "Conferma": a clash with another workstation's changes keeps the dialog open.
    bool written = false;
    // Runs on Conferma: ConfirmedWriteEnds decides from the write result and the clashing fields
    // whether the edit dialog may close, and sets written when the row was stored.
    dlg.OnConfirmed = [&] {
        std::vector<std::string> clashes;
        const ReminderValues now{dlg.m_nNumero, dlg.m_dtData, dlg.m_nTermine};
        return ConfirmedWriteEnds(UpdateReminder(m_pSQL, m_strTabRic, rif, read, now, &clashes),
                                  clashes, &dlg, this, &written);
    };
    if (dlg.ShowModal() != wxID_OK || !written) return;
    // The reminder as stored, with what another workstation changed meanwhile.
    ReminderValues stored{dlg.m_nNumero, dlg.m_dtData, dlg.m_nTermine};
    // Read again after the write so that the row shows what is stored; if this read fails, the
    // values just entered are shown.
    ReadReminder(m_pSQL, m_strTabRic, rif, &stored.NUMERO, &stored.DATA, &stored.TERMINE);
    ShowReminder(m_pRichiami, item, stored.NUMERO, stored.DATA.Format("%d.%m.%Y"), stored.TERMINE);
}

void CDlgProprieta::OnCancella(wxCommandEvent&) {
    const long item = FirstSelected(m_pRichiami);
    if (item < 0) return;
    // Asks first, and removes the list row only after the delete is reported done.
    if (!KobAsk(L"Siete sicuri di voler cancellare questo richiamo?", this)) return;
    if (!KobWriteDone(
            DeleteReminder(m_pSQL, m_strTabRic, static_cast<long>(m_pRichiami->GetItemData(item))),
            this))
        return;
    m_pRichiami->DeleteItem(item);
}

// Esci checks before closing. The term must be taken, and so must the date when printed is
// checked. CheckPaymentData may then rewrite the account, BIC and reference in place and name a
// field at fault. Any named field, error or warning, keeps the dialog open with the focus on it.
void CDlgProprieta::OnExit(wxCommandEvent&) {
    if (!SpinFieldTaken(m_pTermine, L"Termine di pagamento")) return;
    if (m_pPrinter->GetValue() && !DateFieldTaken(m_pDataPrn, L"Stampato il")) return;
    UpdateData(true);
    const PayCheck check =
        CheckPaymentData(m_nPagMod, &m_strPagCnt, &m_strBic, &m_strPagRif, PaymentChanged());
    if (check.field == PayField::None) {
        EndModal(wxID_CANCEL);
        return;
    }
    if (check.error)
        KobError(check.message, this);
    else
        KobWarning(check.message, this);
    // The default branch covers the reference and any other field.
    switch (check.field) {
        case PayField::Account:
            m_pPagCnt->SetFocus();
            break;
        case PayField::Bic:
            m_pBic->SetFocus();
            break;
        default:
            m_pPagRif->SetFocus();
            break;
    }
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgProprieta, wxDialog)
    EVT_BUTTON(ID_PROP_NUOVO, CDlgProprieta::OnNuovo)
    EVT_BUTTON(ID_PROP_MODIFICA, CDlgProprieta::OnModifica)
    EVT_BUTTON(ID_PROP_CANCELLA, CDlgProprieta::OnCancella)
    EVT_BUTTON(ID_PROP_AGGIORNA, CDlgProprieta::OnAggiorna)
    EVT_CHECKBOX(ID_PROP_PRINTER, CDlgProprieta::OnCheckPrn)
    EVT_BUTTON(wxID_CANCEL, CDlgProprieta::OnExit)
    EVT_RADIOBUTTON(ID_PROP_PVR, CDlgProprieta::OnRadioButton)
    EVT_RADIOBUTTON(ID_PROP_IBAN, CDlgProprieta::OnRadioButton)
    EVT_RADIOBUTTON(ID_PROP_QRFATTURA, CDlgProprieta::OnRadioButton)
    EVT_RADIOBUTTON(ID_PROP_QRIBAN, CDlgProprieta::OnRadioButton)
    EVT_TEXT(ID_PROP_PAGRIF, CDlgProprieta::OnTextAggiorna)
wxEND_EVENT_TABLE()
// clang-format on
