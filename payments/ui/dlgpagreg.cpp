/*
 * Shows one document's payment registrations in a grid and writes each add, change and delete as
 * soon as it is made, through InsertPayRegistration, UpdatePayRegistration and
 * DeletePayRegistration. ShowModal builds the columns from the saved widths, loads the type,
 * document and lines with LoadPayDocument and fills the public members; every later write rebuilds
 * the document through Doc() from those members. Each grid line keeps its registration's RIF as
 * its parameter and its direction as its extra value, which the handlers and Paid() rely on.
 * Applied keeps ACCONTO, PAGATO and the check box in step with what each write reports, and OnExit
 * recomputes them once more.
 */
#include "dlgpagreg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <cmath>
#include <string>
#include <vector>

#include "conticons.h"
#include "dlgpagregnew.h"
#include "doctotals.h"
#include "listtext.h"
#include "money.h"
#include "msgbox.h"
#include "ovgrid.h"

namespace {

// One grid column: its title, the style passed to InsertColumn, and the width used when no saved
// width exists.
struct GridColumn {
    const wchar_t* title;
    long style;
    long width;
};
const GridColumn kColumns[] = {
    {L"Data", 98, 90}, {L"Conto", 4162, 60}, {L"Descrizione operazione", 97, 240},
    {L"Iva", 84, 80},  {L"Importo", 84, 80},
};

// Configuration key of a column's width; column 2 gives "/DlgPagReg/Column_2". ShowModal reads it
// and the destructor writes it.
wxString WidthKey(int col) { return wxString::Format(wxS("/DlgPagReg/Column_%d"), col); }

const wxColour kDebit(255, 0, 0);
const wxColour kCredit(0, 192, 0);

// Colours the Iva and Importo cells by direction and stores the direction as the line's extra
// value (1 for true, 0 for false). Paid() selects lines by that value, so every line shown must
// pass through here.
void ColourLine(OVGrid* grid, int line, bool tmov) {
    grid->SetColor(3, line, tmov ? kDebit : kCredit);
    grid->SetColor(4, line, tmov ? kDebit : kCredit);
    grid->SetLineExtra(line, tmov ? 1 : 0);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgPagReg, wxDialog)
    EVT_BUTTON(6000, CDlgPagReg::OnNuovo)
    EVT_BUTTON(6001, CDlgPagReg::OnModifica)
    EVT_BUTTON(6002, CDlgPagReg::OnCancella)
    EVT_CHECKBOX(6003, CDlgPagReg::OnPagato)
    EVT_BUTTON(5101, CDlgPagReg::OnExit)
wxEND_EVENT_TABLE()
// clang-format on

CDlgPagReg::CDlgPagReg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Gestione pagamenti"),
      RIF(0),
      NKOB(0),
      TMOV(false),
      IVA(0.0),
      VALUTA(0),
      ACCONTO(0.0),
      TOTALE(0.0),
      PAGATO(false),
      NCLIENTE(0),
      TERMINE(0) {
    // Escape acts as the "Esci" button, so leaving by Escape also goes through OnExit and its
    // recompute.
    SetEscapeId(5101);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    m_grid = new OVGrid(this, 5999, wxBORDER_SIMPLE, wxDefaultPosition, wxSize(600, 160));
    upper->Add(m_grid, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_nuovo = new wxButton(this, 6000, L"Nuovo");
    m_modifica = new wxButton(this, 6001, L"Modifica");
    m_cancella = new wxButton(this, 6002, L"Cancella");
    buttons->Add(m_nuovo);
    buttons->AddSpacer(4);
    buttons->Add(m_modifica);
    buttons->AddSpacer(4);
    buttons->Add(m_cancella);
    upper->Add(buttons, 0, wxLEFT, 8);
    top->Add(upper, 1, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    m_pagato = new wxCheckBox(this, 6003, L"Considera il documento pagato");
    lower->Add(m_pagato, 0, wxALIGN_CENTER_VERTICAL);
    lower->AddStretchSpacer();
    lower->Add(new wxButton(this, 5101, L"Esci"));
    top->Add(lower, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

// Saves the current width of every column under WidthKey, so the next ShowModal restores it.
CDlgPagReg::~CDlgPagReg() {
    wxConfigBase* config = wxConfigBase::Get();
    for (short col = 0; col < m_grid->GetColumn(); ++col)
        config->Write(WidthKey(col), static_cast<long>(m_grid->GetColumnSize(col)));
}

// Builds the PayDocument the payment functions take from the members as they are now, including
// the ACCONTO and PAGATO updated by Applied and OnPagato.
PayDocument CDlgPagReg::Doc() const {
    PayDocument doc;
    doc.RIF = RIF;
    doc.DOCUMENTO = DOCUMENTO;
    doc.TABELLA = TABELLA;
    doc.TABCNT = TABCNT;
    doc.FORMPAG = FORMPAG;
    doc.ARCHIVIO = m_archivio;
    doc.TMOV = TMOV;
    doc.NKOB = NKOB;
    doc.CLIENTE = CLIENTE;
    doc.IVA = IVA;
    doc.VALUTA = VALUTA;
    doc.ACCONTO = ACCONTO;
    doc.TOTALE = TOTALE;
    doc.PAGATO = PAGATO;
    doc.NCLIENTE = NCLIENTE;
    doc.DATA = DATA;
    doc.TERMINE = TERMINE;
    doc.INFO = INFO;
    return doc;
}

// Fills a template's placeholders from the current document.
wxString CDlgPagReg::Replaced(const wxString& templ) const { return PayTemplateText(templ, Doc()); }

int CDlgPagReg::ShowModal() {
    wxConfigBase* config = wxConfigBase::Get();
    m_grid->SetLineSel(true);
    // Each column gets its saved width, or kColumns' default width when none is stored.
    for (short col = 0; col < 5; ++col) {
        const GridColumn& c = kColumns[col];
        m_grid->InsertColumn(col, c.title, c.style,
                             static_cast<short>(config->ReadLong(WidthKey(col), c.width)));
    }
    m_grid->SetImageList(1, kContiIconSize, kContiIconSize, ContiIconStrip());

    PayDocument doc;
    std::vector<PayListLine> lines;
    const PayLoad load = LoadPayDocument(m_pSQL, RIF, NKOB, &doc, &lines);
    // BadTables shows the error but still takes the type's fields below. Only Ok fills the
    // document and the list; any other result leaves the dialog read-only.
    if (load == PayLoad::Failed || load == PayLoad::BadTables) KobError(KobDbErrorText(), this);
    if (load != PayLoad::TypeMissing && load != PayLoad::Failed) {
        DOCUMENTO = doc.DOCUMENTO;
        TABELLA = doc.TABELLA;
        TABCNT = doc.TABCNT;
        TMOV = doc.TMOV;
        FORMPAG = doc.FORMPAG;
        m_archivio = doc.ARCHIVIO;
    }
    m_loaded = load == PayLoad::Ok;
    if (m_loaded) {
        CLIENTE = doc.CLIENTE;
        IVA = doc.IVA;
        VALUTA = doc.VALUTA;
        ACCONTO = doc.ACCONTO;
        TOTALE = doc.TOTALE;
        PAGATO = doc.PAGATO;
        NCLIENTE = doc.NCLIENTE;
        DATA = doc.DATA;
        TERMINE = doc.TERMINE;
        INFO = doc.INFO;
        // A creditor type proposes the document's VAT number; a debtor type proposes the company's
        // own number from the settings.
        NIVA = TMOV ? doc.NIVA : config->Read(wxS("/Settings/GN_IVA"), wxString());
        m_pagato->SetValue(PAGATO);
        for (const PayListLine& l : lines) {
            const int line = m_grid->InsertLine(-1);
            m_grid->SetValue(0, line, l.date);
            // The Conto column holds the account's icon index as text, pointing into the image
            // list set above; a line without an icon leaves it empty.
            if (l.hasIcon) m_grid->SetValue(1, line, wxString::Format(wxS("%ld"), l.NBMP));
            m_grid->SetValue(2, line, l.OPERAZIONE);
            m_grid->SetValue(3, line, DocNumberText(l.IVA, 2));
            m_grid->SetValue(4, line, DocNumberText(l.IMPORTO, 2));
            // The registration's RIF is kept as the line parameter; Modifica and Cancella find the
            // registration through it.
            m_grid->SetLineParam(line, l.RIF);
            ColourLine(m_grid, line, l.TMOV);
        }
    }
    // An archive type made by archiving is read-only; a document that could not be read is
    // never changed.
    if (!m_loaded || m_archivio == 2) {
        m_nuovo->Disable();
        m_modifica->Disable();
        m_cancella->Disable();
        m_pagato->Disable();
    }
    m_nuovo->SetDefault();
    SetFocus();
    return wxDialog::ShowModal();
}

money::Total CDlgPagReg::Paid() const {
    money::Total paid;
    // Only lines whose stored direction equals the type's are summed. With TMOV true, lines of
    // 50.00 and 20.00 marked 1 and one of 10.00 marked 0 give 70.00: the other direction is
    // skipped, not subtracted.
    const long extra = TMOV ? 1 : 0;
    for (int line = 0; line < m_grid->GetLine(); ++line)
        if (m_grid->GetLineExtra(line) == extra) paid += CentsOfText(m_grid->GetValue(4, line));
    return paid;
}

// The exact cent sum turned back into an amount.
double CDlgPagReg::Totale() const { return money::AmountOfCents(Paid().Cents()); }

// Setup shared by new and changed registrations: the currency, the descriptions offered by the
// "/Settings/PG_DEF" template with its placeholders filled, the default VAT number, and the
// document's date as the earliest date.
void CDlgPagReg::PrepareEntry(CDlgPagRegNew& dlg) const {
    dlg.VALUTA = VALUTA;
    dlg.OPERAZIONI = Replaced(wxConfigBase::Get()->Read(wxS("/Settings/PG_DEF"), wxString()));
    dlg.NIVADEF = NIVA;
    dlg.SetMinDate(DATA);
}

// Places the entry dialog 10 pixels below this one, runs it and centres this dialog again.
int CDlgPagReg::RunEntry(CDlgPagRegNew& dlg) {
    dlg.CentreOnParent();
    const wxRect self = GetScreenRect();
    const wxRect entry = dlg.GetScreenRect();
    // Worked through: a dialog at y 300 and 260 high moves to y 150, and the entry goes to y 420,
    // which is 10 pixels below it.
    Move(self.x, self.y / 2);
    dlg.Move(entry.x, self.y / 2 + self.height + 10);
    const int result = dlg.ShowModal();
    // Once the entry closes, this dialog returns to the centre of its parent.
    CentreOnParent();
    return result;
}

void CDlgPagReg::ShowLine(int line, const PayRegistration& reg, const PayChange& change) {
    m_grid->SetValue(0, line, reg.DATA.Format(wxS("%d.%m.%Y")));
    if (change.hasIcon) m_grid->SetValue(1, line, wxString::Format(wxS("%ld"), change.NBMP));
    m_grid->SetValue(2, line, reg.OPERAZIONE);
    // A registration not subject to VAT shows an empty Iva cell; otherwise the cell shows the VAT
    // share the write computed.
    m_grid->SetValue(3, line, reg.NSIVA ? wxString() : DocNumberText(change.vatShare, 2));
    m_grid->SetValue(4, line, TypedAmountText(reg.IMPORTO));
    m_grid->SetLineParam(line, change.rif);
    ColourLine(m_grid, line, reg.TMOV);
}

void CDlgPagReg::Applied(const PayChange& change) {
    // ACCONTO, PAGATO and the check box follow what the write stored, not the list; 4550 cents
    // becomes 45.50.
    ACCONTO = static_cast<double>(change.paidCents) / 100.0;
    PAGATO = change.pagato;
    m_pagato->SetValue(change.pagato);
}

void CDlgPagReg::OnNuovo(wxCommandEvent&) {
    // Nothing is written for a document that was not read.
    if (!m_loaded) return;
    CDlgPagRegNew dlg(this);
    PrepareEntry(dlg);
    dlg.OPERAZIONE = Replaced(FORMPAG);
    // An open amount beyond the bound (of amounts stored beyond it) is no amount to pay: none
    // is proposed, never a wrapped one.
    const money::Total open = money::Total(money::Cents(TOTALE)) - Paid();
    const bool none = open.TooLarge() || open.Cents() == 0;
    // With TOTALE 200.00 and 150.00 paid, 50.00 is proposed. With 200.00 paid the open amount is
    // 0, so no amount is proposed and the other direction is preset.
    dlg.IMPORTO = none ? 0.0 : money::AmountOfCents(open.Cents());
    // A refund (a credit note, an overpaid document) keeps the type's direction with its minus: it
    // counts against what was paid and lowers the account it is booked on. Only where no amount is
    // proposed is the other direction offered, for an amount the user types.
    dlg.TMOV = none ? !TMOV : TMOV;
    dlg.NIVA = NIVA;
    // Without a VAT rate or a default VAT number, the new registration starts as not subject to
    // VAT, with no number.
    if (IVA == 0.0 || NIVA.empty()) {
        dlg.NSIVA = true;
        dlg.NIVA.clear();
    }
    if (RunEntry(dlg) != 5100) return;
    const PayRegistration reg = dlg.Registration();
    PayChange change;
    // Passed with pagato false, unlike the cash offer, which may pass true after asking.
    if (!InsertPayRegistration(m_pSQL, Doc(), reg, false, &change)) {
        KobError(KobDbErrorText(), this);
        return;
    }
    // The new line is appended at the end of the list, only after the write succeeded.
    ShowLine(m_grid->InsertLine(-1), reg, change);
    Applied(change);
}

void CDlgPagReg::OnModifica(wxCommandEvent&) {
    const int line = m_grid->GetSelectLine();
    // Without a selected line (-1), or for an unread document, nothing happens.
    if (!m_loaded || line < 0) return;
    const long rif = m_grid->GetLineParam(line);
    PayRegistration reg;
    bool failed = false;
    // An error is shown only when failed is set; otherwise the handler returns without a message.
    if (!ReadPayRegistration(m_pSQL, Doc(), rif, &reg, &failed)) {
        if (failed) KobError(KobDbErrorText(), this);
        return;
    }
    CDlgPagRegNew dlg(this);
    PrepareEntry(dlg);
    dlg.DATA = reg.DATA;
    dlg.OPERAZIONE = reg.OPERAZIONE;
    dlg.RIFCNT = reg.RIFCNT;
    dlg.IMPORTO = reg.IMPORTO;
    dlg.TMOV = reg.TMOV;
    dlg.NSIVA = reg.NSIVA;
    dlg.NIVA = reg.NIVA;
    // Written on "Conferma": a clash with another workstation's changes keeps the entry open.
    PayChange change;
    bool written = false;
    // Runs inside the entry dialog on "Conferma". It passes reg, the values as read, beside the
    // edited ones, and collects the clashes for ConfirmedWriteEnds, which decides whether the
    // entry closes and sets written. change and written are captured by reference for use after
    // RunEntry.
    dlg.OnConfirmed = [&] {
        std::vector<std::string> clashes;
        return ConfirmedWriteEnds(
            UpdatePayRegistration(m_pSQL, Doc(), rif, reg, dlg.Registration(), &change, &clashes),
            clashes, &dlg, this, &written);
    };
    // Only a confirmed and written change touches the line; cancelling leaves the row as it was.
    if (RunEntry(dlg) != 5100 || !written) return;
    // The line shows the registration as stored, with what another workstation changed meanwhile.
    PayRegistration stored = dlg.Registration();
    // The result of this read is not checked, and the line is shown from stored either way.
    ReadPayRegistration(m_pSQL, Doc(), rif, &stored, &failed);
    ShowLine(line, stored, change);
    Applied(change);
}

void CDlgPagReg::OnCancella(wxCommandEvent&) {
    const int line = m_grid->GetSelectLine();
    if (!m_loaded || line < 0) return;
    if (!KobAsk(L"Siete sicuri di voler cancellare questo tipo di pagamento?", this)) return;
    PayChange change;
    if (!DeletePayRegistration(m_pSQL, Doc(), m_grid->GetLineParam(line), &change)) {
        KobError(KobDbErrorText(), this);
        return;
    }
    // The line is removed only after the delete succeeded, so a failed delete keeps it shown.
    m_grid->DeleteLine(line);
    Applied(change);
}

// The user's own mark is written at once, alone: the registrations and ACCONTO are not touched.
void CDlgPagReg::OnPagato(wxCommandEvent&) {
    // Neither an unread document nor a type made by archiving ever writes the flag.
    if (!m_loaded || m_archivio == 2) return;
    const bool pagato = m_pagato->GetValue();
    if (!WritePayPagato(m_pSQL, Doc(), pagato)) {
        // On failure the check box goes back to the stored PAGATO.
        m_pagato->SetValue(PAGATO);
        KobError(KobDbErrorText(), this);
        return;
    }
    PAGATO = pagato;
}

// Every change was written when it was made. Leaving only brings ACCONTO in step with the
// registrations as they are now, under the document's lock, changes of other workstations
// included; it never writes the list's sum or the check box.
void CDlgPagReg::OnExit(wxCommandEvent&) {
    if (m_loaded) {
        DocumentPaid now;
        wxString error;
        if (RecomputePayDocument(m_pSQL, Doc(), &now, &error)) {
            // The recomputed amount comes back in cents, for example 99900 becomes 999.00.
            ACCONTO = static_cast<double>(now.paidCents) / 100.0;
            PAGATO = now.pagato;
        } else {
            KobError(KobDbErrorText(), this);
        }
    }
    // Always ends with 5101, even after a failed recompute; ACCONTO and PAGATO then keep the
    // values last applied.
    EndModal(5101);
}
