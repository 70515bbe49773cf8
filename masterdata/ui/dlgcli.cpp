#include "dlgcli.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "checkdigits.h"
#include "dlgcligrp.h"
#include "dlgparts.h"
#include "listtext.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "pastedtext.h"
#include "spinfield.h"

namespace {

#include "xpm_flag.xpm"
#include "xpm_flcl.xpm"
#include "xpm_magmar.xpm"

enum { PAGE_IDENTITA = 0, PAGE_SCONTI = 1, PAGE_AVANZATE = 2 };

const short kGridColumns = 4;
const short kGridWidths[kGridColumns] = {150, 40, 40, 80};

wxString GridWidthKey(int column) { return wxString::Format("/DlgCliGrp/Column_%d", column); }

// A label and its field in one row of a two-column grid.
void AddField(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, wxWindow* field) {
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
}

wxFlexGridSizer* FieldGrid() { return new wxFlexGridSizer(2, 4, 6); }

long CellLong(const wxString& text) {
    long value = 0;
    return text.ToLong(&value) ? value : 0;
}

double CellDouble(const wxString& text) {
    double value = 0;
    return money::ReadDecimal(text.utf8_string(), &value) ? value : 0;
}

bool AllDigits(const wxString& text) {
    for (wxUniChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgCli, wxDialog)
    EVT_BUTTON(ID_CLI_GRP_NUOVO, CDlgCli::OnNuovo)
    EVT_BUTTON(ID_CLI_GRP_MODIFICA, CDlgCli::OnModifica)
    EVT_BUTTON(ID_CLI_GRP_CANCELLA, CDlgCli::OnCancella)
    EVT_BUTTON(5100, CDlgCli::OnOK)
    EVT_TEXT(ID_CLI_CAP, CDlgCli::OnCAPChange)
    EVT_CHECKBOX(ID_CLI_INFPVR, CDlgCli::OnCheckPVRInfo)
    EVT_SEARCH(ID_CLI_LOCALITA, CDlgCli::OnCAPSearch)
    EVT_TEXT_ENTER(ID_CLI_LOCALITA, CDlgCli::OnCAPSearch)
wxEND_EVENT_TABLE();
// clang-format on

CDlgCli::CDlgCli(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Dati cliente"),
      CAPMOD(false),
      CATTIPO(0),
      CATSCONTO(0),
      INFPVR(false),
      INFPOS(0),
      INFPER(1),
      NCLIENTE(0),
      PAGMOD(0),
      NAZIONE(0),
      m_prepared(false) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, ID_CLI_NOTEBOOK);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
    top->Add(ButtonRow(this), 0, wxEXPAND | wxALL, 10);

    // --- Identità ---------------------------------------------------------------------------
    auto* page =
        new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* box = new wxBoxSizer(wxVERTICAL);
    AddHeading(page, box, L"Generalità");
    auto* grid = FieldGrid();
    m_def = new wxComboBox(page, ID_CLI_DEF, "", wxDefaultPosition, wxSize(180, -1));
    AddField(page, grid, "Definizione", m_def);
    m_cliente = new wxTextCtrl(page, ID_CLI_CLIENTE, "", wxDefaultPosition, wxSize(260, -1));
    m_cliente->SetMaxLength(50);
    AddField(page, grid, "Cliente", m_cliente);
    m_dedica = new wxTextCtrl(page, ID_CLI_DEDICA, "", wxDefaultPosition, wxSize(240, -1));
    m_dedica->SetMaxLength(50);
    AddField(page, grid, "", m_dedica);
    m_via = new wxTextCtrl(page, ID_CLI_VIA, "", wxDefaultPosition, wxSize(240, -1));
    m_via->SetMaxLength(30);
    AddField(page, grid, "Via", m_via);
    m_cap = new wxTextCtrl(page, ID_CLI_CAP, "", wxDefaultPosition, wxSize(80, -1));
    m_cap->SetMaxLength(10);
    m_localita = new wxSearchCtrl(page, ID_CLI_LOCALITA, "", wxDefaultPosition,
                                  wxSize(200, m_cap->GetSize().GetHeight()), wxTE_PROCESS_ENTER);
    m_localita->SetFont(m_cap->GetFont());
    m_localita->SetForegroundColour(m_cap->GetForegroundColour());
    m_localita->SetDescriptiveText("");
    m_localita->SetMaxLength(30);
    auto* capRow = new wxBoxSizer(wxHORIZONTAL);
    capRow->Add(m_cap, 0, wxALIGN_CENTER_VERTICAL);
    capRow->Add(new wxStaticText(page, wxID_ANY, L" Località "), 0, wxALIGN_CENTER_VERTICAL);
    capRow->Add(m_localita, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(page, wxID_ANY, "CAP"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(capRow, 0, wxALIGN_CENTER_VERTICAL);
    m_nazione = new wxBitmapComboBox(page, ID_CLI_NAZIONE, "", wxDefaultPosition, wxSize(200, -1),
                                     0, nullptr, wxCB_READONLY);
    AddField(page, grid, "Nazione", m_nazione);
    m_niva = new wxTextCtrl(page, ID_CLI_NIVA, "", wxDefaultPosition, wxSize(160, -1), wxTE_CENTRE);
    auto* nivaRow = new wxBoxSizer(wxHORIZONTAL);
    nivaRow->Add(m_niva, 0, wxALIGN_CENTER_VERTICAL);
    nivaRow->Add(new wxStaticText(page, wxID_ANY, "IVA"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    grid->Add(new wxStaticText(page, wxID_ANY, "Numero IDI"), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(nivaRow, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(grid, 0, wxALL, 4);
    AddHeading(page, box, "Recapiti telefonici");
    grid = FieldGrid();
    m_tel1 = new wxTextCtrl(page, ID_CLI_TEL1, "", wxDefaultPosition, wxSize(150, -1));
    m_tel1->SetMaxLength(20);
    AddField(page, grid, "Telefono 1", m_tel1);
    m_tel2 = new wxTextCtrl(page, ID_CLI_TEL2, "", wxDefaultPosition, wxSize(150, -1));
    m_tel2->SetMaxLength(20);
    AddField(page, grid, "Telefono 2", m_tel2);
    box->Add(grid, 0, wxALL, 4);
    AddHeading(page, box, "Altro");
    m_altro =
        new wxTextCtrl(page, ID_CLI_ALTRO, "", wxDefaultPosition, wxSize(-1, 100), wxTE_MULTILINE);
    box->Add(m_altro, 0, wxEXPAND | wxALL, 4);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(box, 1, wxEXPAND | wxALL, 8);
    page->SetSizer(border);
    m_notebook->AddPage(page, L"Identità");

    // --- Sconti -----------------------------------------------------------------------------
    page = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    box = new wxBoxSizer(wxVERTICAL);
    AddHeading(page, box, "Categorie");
    grid = FieldGrid();
    const wxString categorie[] = {"1", "2", "3", "4"};
    m_catsconto =
        new wxChoice(page, ID_CLI_CATSCONTO, wxDefaultPosition, wxSize(60, -1), 4, categorie);
    AddField(page, grid, L"Categoria sconto N°", m_catsconto);
    const wxString tipi[] = {"Cliente", "Fornitore"};
    m_cattipo = new wxChoice(page, ID_CLI_CATTIPO, wxDefaultPosition, wxSize(160, -1), 2, tipi);
    AddField(page, grid, "Categoria tipo", m_cattipo);
    box->Add(grid, 0, wxALL, 4);
    AddHeading(page, box, "Gruppi");
    auto* groupRow = new wxBoxSizer(wxHORIZONTAL);
    m_grid = new OVGrid(page, ID_CLI_GRUPPI, wxBORDER_SUNKEN, wxDefaultPosition, wxSize(300, 160));
    m_grid->SetMinSize(wxSize(300, 160));
    groupRow->Add(m_grid, 1, wxEXPAND);
    auto* groupButtons = new wxBoxSizer(wxVERTICAL);
    groupButtons->Add(new wxButton(page, ID_CLI_GRP_NUOVO, "Nuovo"), 0, wxEXPAND);
    groupButtons->AddSpacer(4);
    groupButtons->Add(new wxButton(page, ID_CLI_GRP_MODIFICA, "Modifica"), 0, wxEXPAND);
    groupButtons->AddSpacer(4);
    groupButtons->Add(new wxButton(page, ID_CLI_GRP_CANCELLA, "Cancella"), 0, wxEXPAND);
    groupRow->Add(groupButtons, 0, wxLEFT, 6);
    box->Add(groupRow, 0, wxEXPAND | wxALL, 4);
    border = new wxBoxSizer(wxVERTICAL);
    border->Add(box, 1, wxEXPAND | wxALL, 8);
    page->SetSizer(border);
    m_notebook->AddPage(page, "Sconti");

    // --- Avanzate ---------------------------------------------------------------------------
    page = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    box = new wxBoxSizer(wxVERTICAL);
    AddHeading(page, box, L"Modalità predefinita per i pagamenti");
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    const wxString modi[] = {"PVR", "IBAN", "QR Fattura", "QR IBAN"};
    for (int i = 0; i < 4; ++i) {
        m_pagmod[i] = new wxRadioButton(page, ID_CLI_PVR + i, modi[i], wxDefaultPosition,
                                        wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        radios->Add(m_pagmod[i], 0, wxRIGHT, 12);
    }
    box->Add(radios, 0, wxALL, 4);
    AddHeading(page, box, "Informazioni per i pagamenti con PVR");
    grid = FieldGrid();
    m_pvrconto = new wxTextCtrl(page, ID_CLI_PVRCONTO, "", wxDefaultPosition, wxSize(100, -1));
    AddField(page, grid, "Conto PVR", m_pvrconto);
    m_pvrinit = new wxTextCtrl(page, ID_CLI_PVRINIT, "", wxDefaultPosition, wxSize(140, -1));
    AddField(page, grid, "Identificativo iniziale delle PVR", m_pvrinit);
    box->Add(grid, 0, wxALL, 4);
    AddHeading(page, box, "Informazioni per i pagamenti con IBAN");
    grid = FieldGrid();
    m_bic = new wxTextCtrl(page, ID_CLI_BIC, "", wxDefaultPosition, wxSize(180, -1));
    AddField(page, grid, "Numero BIC", m_bic);
    m_iban = new wxTextCtrl(page, ID_CLI_IBANNR, "", wxDefaultPosition, wxSize(260, -1));
    AddField(page, grid, "Numero IBAN", m_iban);
    m_qriban = new wxTextCtrl(page, ID_CLI_QRIBANNR, "", wxDefaultPosition, wxSize(260, -1));
    AddField(page, grid, "Numero QR-IBAN", m_qriban);
    for (wxTextCtrl* number : {m_pvrconto, m_pvrinit, m_iban, m_qriban}) PasteAsTyped(number);
    box->Add(grid, 0, wxALL, 4);
    AddHeading(page, box, "Campo del documento info");
    m_infpvr = new wxCheckBox(page, ID_CLI_INFPVR, "Compila dal numero di referimento");
    box->Add(m_infpvr, 0, wxALL, 4);
    auto* infoRow = new wxBoxSizer(wxHORIZONTAL);
    infoRow->Add(new wxStaticText(page, ID_CLI_INFPOS_LABEL, "Dalla posizione"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_infpos = KeepTypedSpin(new wxSpinCtrl(page, ID_CLI_INFPOS, "", wxDefaultPosition,
                                            wxSize(120, -1), wxSP_ARROW_KEYS, 0, 25, 0));
    infoRow->Add(m_infpos, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    infoRow->Add(new wxStaticText(page, ID_CLI_INFPER_LABEL, "per caratteri"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_infper = KeepTypedSpin(new wxSpinCtrl(page, ID_CLI_INFPER, "", wxDefaultPosition,
                                            wxSize(120, -1), wxSP_ARROW_KEYS, 1, 27, 1));
    infoRow->Add(m_infper, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(infoRow, 0, wxALL, 4);
    border = new wxBoxSizer(wxVERTICAL);
    border->Add(box, 1, wxEXPAND | wxALL, 8);
    page->SetSizer(border);
    m_notebook->AddPage(page, "Avanzate");

    // Salutations: the pieces of the setting between "|", an empty piece between two "|" in a
    // row included, none after a final "|"; a setting of one character gives none.
    wxString rest = wxConfigBase::Get() ? wxConfigBase::Get()->Read("/Settings/CL_DEF", "") : "";
    if (rest.length() >= 2) {
        while (!rest.empty()) {
            m_def->Append(rest.BeforeFirst('|'));
            rest = rest.AfterFirst('|');
        }
    }

    SetSizerAndFit(top);
    PasteOnOneLine(this);
}

CDlgCli::~CDlgCli() {
    wxConfigBase* cfg = wxConfigBase::Get();
    if (!cfg) return;
    for (short i = 0; i < m_grid->GetColumn(); ++i)
        cfg->Write(GridWidthKey(i), static_cast<long>(m_grid->GetColumnSize(i)));
}

int CDlgCli::ShowModal() {
    bool first = !m_prepared;
    m_prepared = true;
    if (first) {
        wxBitmap flags(xpm_flcl);
        const wxString paesi[] = {"Svizzera", "Austria",       "Francia", "Italia",
                                  "Germania", "Liechtenstein", "Europa"};
        for (int i = 0; i < 7; ++i)
            m_nazione->Append(paesi[i], flags.GetSubBitmap(wxRect(i * 18, 0, 18, 12)));
    }
    m_kept.Track(NCLIENTE != 0);
    UpdateData(false);
    EnableInfo();
    if (first) m_cap->Bind(wxEVT_KILL_FOCUS, &CDlgCli::OnKillFocus, this);

    m_grid->SetLineSel(true);
    if (m_grid->GetColumn() == 0) {
        wxConfigBase* cfg = wxConfigBase::Get();
        const wxString titles[kGridColumns] = {"Gruppo", "$", L"±%", "Margine"};
        const long styles[kGridColumns] = {
            OVGRID_LEFT | OVGRID_TEXT | OVGRID_READONLY,
            OVGRID_CENTER | OVGRID_IMAGE | OVGRID_READONLY,
            OVGRID_CENTER | OVGRID_IMAGE | OVGRID_READONLY,
            OVGRID_CENTER | OVGRID_DECIMAL | OVGRID_READONLY,
        };
        for (short i = 0; i < kGridColumns; ++i) {
            long width = cfg ? cfg->ReadLong(GridWidthKey(i), kGridWidths[i]) : kGridWidths[i];
            m_grid->InsertColumn(-1, titles[i], styles[i], static_cast<short>(width));
        }
        m_grid->SetImageList(2, 16, 16, wxBitmap(xpm_magmar));
        m_grid->SetImageList(1, 16, 16, wxBitmap(xpm_flag));
    }

    if (first && NCLIENTE != 0) {
        std::vector<CliGruppo> groups;
        if (!CliGruppiLeggi(NCLIENTE, groups)) KobDbError();
        for (const CliGruppo& g : groups) {
            int line = m_grid->InsertLine(m_grid->GetPosOrder(0, g.CATEGORIA, 0));
            SetLine(line, g.CATEGORIA, g);
            m_grid->SetLineParam(line, g.RIF);
            m_marginsRead[g.RIF] = g.MARGINE;
        }
    }

    CAPMOD = false;
    m_capLooked = m_cap->GetValue();
    if (auto* ok = wxDynamicCast(FindWindow(5100), wxButton)) ok->SetDefault();
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgCli::UpdateData(bool fromControls) {
    if (fromControls) {
        for (int i = 0; i < 4; ++i)
            if (m_pagmod[i]->GetValue()) PAGMOD = i;
        DEF = m_def->GetValue().Left(30);
        m_kept.Read(m_niva, NIVA, getIDINumber(m_niva->GetValue()));
        // Read as their checks read them: without white space, a text that is no number kept.
        m_kept.Read(m_pvrconto, PVRCONTO,
                    ReadPayNumber(PayNumberKind::PostalAccount, m_pvrconto->GetValue()).compact);
        m_kept.Read(m_iban, IBAN, ReadPayNumber(PayNumberKind::Iban, m_iban->GetValue()).compact);
        m_kept.Read(m_qriban, QRIBAN,
                    ReadPayNumber(PayNumberKind::Iban, m_qriban->GetValue()).compact);
        CATSCONTO = m_catsconto->GetSelection();
        CATTIPO = m_cattipo->GetSelection();
        NAZIONE = m_nazione->GetSelection();
        INFPVR = m_infpvr->GetValue();
        m_kept.Read(m_infpos, INFPOS, m_infpos->GetValue());
        m_kept.Read(m_infper, INFPER, m_infper->GetValue());
        CLIENTE = m_cliente->GetValue();
        DEDICA = m_dedica->GetValue();
        VIA = m_via->GetValue();
        CAP = m_cap->GetValue();
        LOCALITA = m_localita->GetValue();
        TEL1 = m_tel1->GetValue();
        TEL2 = m_tel2->GetValue();
        ALTRO = m_altro->GetValue();
        m_kept.Read(m_pvrinit, PVRINIT, m_pvrinit->GetValue());
        m_kept.Read(m_bic, BIC, m_bic->GetValue());
    } else {
        if (PAGMOD >= 0 && PAGMOD < 4) m_pagmod[PAGMOD]->SetValue(true);
        m_def->SetValue(DEF);
        // A business number or a postal account that is not one shows as it is stored. The IBAN
        // fields take the display form of the longest IBAN their columns hold, blanks included;
        // the compact form is held to the column on "Conferma".
        m_kept.ShowText(m_niva, DisplayOrStored(setIDINumber(NIVA), NIVA), NIVA, 15);
        // Accounts are grouped from what they read as, whatever form they were stored in.
        m_kept.ShowText(m_pvrconto, PayNumberShown(PayNumberKind::PostalAccount, PVRCONTO),
                        PVRCONTO);
        m_kept.ShowText(m_iban, PayNumberShown(PayNumberKind::Iban, IBAN), IBAN,
                        IBANDisplayLength(kIbanColumnLength));
        m_kept.ShowText(m_qriban, PayNumberShown(PayNumberKind::Iban, QRIBAN), QRIBAN,
                        IBANDisplayLength(kIbanColumnLength));
        m_catsconto->SetSelection(CATSCONTO);
        m_cattipo->SetSelection(CATTIPO);
        m_nazione->SetSelection(NAZIONE);
        m_infpvr->SetValue(INFPVR);
        // Positions beyond the spins' ranges show as their bounds and are kept as stored while
        // left so.
        m_infpos->SetValue(INFPOS);
        m_kept.Shown(m_infpos, INFPOS);
        m_infper->SetValue(INFPER);
        m_kept.Shown(m_infper, INFPER);
        m_cliente->SetValue(CLIENTE);
        m_dedica->SetValue(DEDICA);
        m_via->SetValue(VIA);
        m_cap->SetValue(CAP);
        m_localita->SetValue(LOCALITA);
        m_tel1->SetValue(TEL1);
        m_tel2->SetValue(TEL2);
        m_altro->SetValue(ALTRO);
        m_kept.ShowText(m_pvrinit, PVRINIT, PVRINIT, 7);
        m_kept.ShowText(m_bic, BIC, BIC, 12);
    }
}

ClienteData CDlgCli::GetCliente() const {
    ClienteData c;
    c.NCLIENTE = NCLIENTE;
    c.CATSCONTO = CATSCONTO;
    c.CATTIPO = CATTIPO;
    c.INFPVR = INFPVR;
    c.INFPOS = INFPOS;
    c.INFPER = INFPER;
    c.PAGMOD = PAGMOD;
    c.NAZIONE = NAZIONE;
    c.DEF = DEF;
    c.CLIENTE = CLIENTE;
    c.DEDICA = DEDICA;
    c.VIA = VIA;
    c.CAP = CAP;
    c.LOCALITA = LOCALITA;
    c.NIVA = NIVA;
    c.TEL1 = TEL1;
    c.TEL2 = TEL2;
    c.ALTRO = ALTRO;
    c.PVRCONTO = PVRCONTO;
    c.PVRINIT = PVRINIT;
    c.BIC = BIC;
    c.IBAN = IBAN;
    c.QRIBAN = QRIBAN;
    return c;
}

void CDlgCli::SetCliente(const ClienteData& c) {
    NCLIENTE = c.NCLIENTE;
    CATSCONTO = c.CATSCONTO;
    CATTIPO = c.CATTIPO;
    INFPVR = c.INFPVR;
    INFPOS = c.INFPOS;
    INFPER = c.INFPER;
    PAGMOD = c.PAGMOD;
    NAZIONE = c.NAZIONE;
    DEF = c.DEF;
    CLIENTE = c.CLIENTE;
    DEDICA = c.DEDICA;
    VIA = c.VIA;
    CAP = c.CAP;
    LOCALITA = c.LOCALITA;
    NIVA = c.NIVA;
    TEL1 = c.TEL1;
    TEL2 = c.TEL2;
    ALTRO = c.ALTRO;
    PVRCONTO = c.PVRCONTO;
    PVRINIT = c.PVRINIT;
    BIC = c.BIC;
    IBAN = c.IBAN;
    QRIBAN = c.QRIBAN;
}

std::vector<CliGruppo> CDlgCli::GetGruppi() const {
    std::vector<CliGruppo> groups;
    for (int line = 0; line < m_grid->GetLine(); ++line) groups.push_back(LineGroup(line));
    return groups;
}

CliGruppo CDlgCli::LineGroup(int line) const {
    CliGruppo g;
    g.RIF = m_grid->GetLineParam(line);
    g.NGRUPPO = m_grid->GetLineExtra(line);
    g.SELCAL = CellLong(m_grid->GetValue(1, line));
    g.CALCOLO = CellLong(m_grid->GetValue(2, line));
    const wxString margin = m_grid->GetValue(3, line);
    const auto read = m_marginsRead.find(g.RIF);
    g.MARGINE = g.RIF != 0 && read != m_marginsRead.end() && TypedAmountText(read->second) == margin
                    ? read->second
                    : CellDouble(margin);
    g.CATEGORIA = m_grid->GetValue(0, line);
    return g;
}

void CDlgCli::Refuse(const wxString& text, int page, wxWindow* field) {
    KobWarning(text, this);
    m_notebook->SetSelection(page);
    field->SetFocus();
}

void CDlgCli::OnOK(wxCommandEvent&) {
    if (!SpinFieldTaken(m_infpos, "Dalla posizione") || !SpinFieldTaken(m_infper, "per caratteri"))
        return;
    // A postal code typed and confirmed at once (Return, or a click that left the field while the
    // lookup could not be read) gets its locality before anything is taken. One whose lookup
    // cannot be read is refused until the user has seen why; then the locality is taken as it
    // stands, so that postal data that cannot be read never keep a customer from being stored.
    // A locality the lookup puts in place of another one is shown first: the dialog stays open
    // and the next "OK" takes it.
    const bool seen = m_lookupErrorSeen;
    bool replaced = false;
    if (!LookUpLocality(seen ? Tell::Never : Tell::Now, &replaced) && !seen) {
        m_cap->SetFocus();
        return;
    }
    if (replaced) {
        m_notebook->SetSelection(PAGE_IDENTITA);
        return;
    }
    // Taken as it stands: no lookup, nor its message, once the dialog closes.
    CAPMOD = false;
    UpdateData(true);
    // A field left as it was shown holds what is stored: it is checked no more than it is read.
    auto changed = [this](const wxWindow* field) { return m_kept.Changed(field); };
    auto valid = [](PayNumberKind kind, const wxString& number) {
        return ReadPayNumber(kind, number).valid;
    };
    if (changed(m_bic)) BIC.MakeUpper();
    if (changed(m_qriban) && QRIBAN.length() > kIbanColumnLength) {
        Refuse(IBANTooLongText("QR-IBAN"), PAGE_AVANZATE, m_qriban);
    } else if (changed(m_qriban) && !QRIBAN.empty() && !valid(PayNumberKind::Iban, QRIBAN)) {
        Refuse("Numero QR-IBAN errato!", PAGE_AVANZATE, m_qriban);
    } else if (changed(m_iban) && IBAN.length() > kIbanColumnLength) {
        Refuse(IBANTooLongText("IBAN"), PAGE_AVANZATE, m_iban);
    } else if (changed(m_iban) && !IBAN.empty() && !valid(PayNumberKind::Iban, IBAN)) {
        Refuse("Numero IBAN errato!", PAGE_AVANZATE, m_iban);
    } else if (changed(m_niva) && !m_niva->GetValue().empty() &&
               getIDINumber(m_niva->GetValue()).length() != 12) {
        Refuse(L"Il Numero IDI non é corretto!", PAGE_IDENTITA, m_niva);
    } else if (changed(m_pvrconto) && !PVRCONTO.empty() &&
               !valid(PayNumberKind::PostalAccount, PVRCONTO)) {
        Refuse(L"Il numero di conto PVR non é corretto!", PAGE_AVANZATE, m_pvrconto);
    } else if (changed(m_pvrinit) && !PVRINIT.empty() && !AllDigits(PVRINIT)) {
        Refuse(L"L'identificativo iniziale delle PVR non é corretto!", PAGE_AVANZATE, m_pvrinit);
    } else {
        EndConfirmed(this, 5100);
    }
}

void CDlgCli::EnableInfo() {
    for (int id : {ID_CLI_INFPOS_LABEL, ID_CLI_INFPER_LABEL, ID_CLI_INFPOS, ID_CLI_INFPER})
        if (wxWindow* w = FindWindow(id)) w->Enable(INFPVR);
}

void CDlgCli::OnCheckPVRInfo(wxCommandEvent&) {
    UpdateData(true);
    EnableInfo();
}

void CDlgCli::SetLine(int line, const wxString& name, const CliGruppo& g) {
    m_grid->SetValue(0, line, name);
    m_grid->SetValue(1, line, wxString::Format("%ld", g.SELCAL));
    m_grid->SetValue(2, line, wxString::Format("%ld", g.CALCOLO));
    m_grid->SetValue(3, line, TypedAmountText(g.MARGINE));
    m_grid->SetLineExtra(line, g.NGRUPPO);
}

void CDlgCli::OnNuovo(wxCommandEvent&) {
    CDlgCliGrp dlg(this);
    dlg.CenterOnParent(wxBOTH);
    if (dlg.ShowModal() != 5100) return;
    wxString name = dlg.GetNomeGruppo();
    if (name.empty()) return;
    if (m_grid->FindValue(0, 0, name) >= 0) {
        KobError(L"Non é possibile inserire la stessa categoria più volte!");
        return;
    }
    CliGruppo g;
    g.NGRUPPO = dlg.NGRUPPO;
    g.SELCAL = dlg.SELCAL;
    g.CALCOLO = dlg.CALCOLO;
    g.MARGINE = dlg.MARGINE;
    // A stored customer's groups are written at once; the grid shows only what was stored.
    long rif = 0;
    if (NCLIENTE != 0 && !KobWriteDone(CliGruppoInserisci(NCLIENTE, g, &rif), this)) return;
    int line = m_grid->InsertLine(m_grid->GetPosOrder(0, name, 0));
    SetLine(line, name, g);
    if (rif != 0) m_grid->SetLineParam(line, rif);
}

void CDlgCli::OnModifica(wxCommandEvent&) {
    int line = m_grid->GetSelectLine();
    if (line < 0) return;
    CDlgCliGrp dlg(this);
    // The line shows the row as it was read or last written here.
    const CliGruppo read = LineGroup(line);
    dlg.NGRUPPO = read.NGRUPPO;
    dlg.SELCAL = read.SELCAL;
    dlg.CALCOLO = read.CALCOLO;
    dlg.MARGINE = read.MARGINE;
    dlg.CenterOnParent(wxBOTH);
    // The write runs on "Conferma": a refused group closes the dialog, a clash with another
    // workstation's changes keeps it open. A new customer's groups are written with it.
    wxString name;
    CliGruppo g = read;
    bool done = false;
    dlg.OnConfirmed = [&] {
        name = dlg.GetNomeGruppo();
        if (name.empty()) return true;
        int found = m_grid->FindValue(0, 0, name);
        if (found >= 0 && found != line) {
            KobError(L"Non é possibile inserire la stessa categoria più volte!");
            return true;
        }
        g.NGRUPPO = dlg.NGRUPPO;
        g.SELCAL = dlg.SELCAL;
        g.CALCOLO = dlg.CALCOLO;
        g.MARGINE = dlg.MARGINE;
        if (NCLIENTE == 0) {
            done = true;
            return true;
        }
        std::vector<std::string> clashes;
        return ConfirmedWriteEnds(CliGruppoAggiorna(read, g, &clashes), clashes, &dlg, this, &done);
    };
    if (dlg.ShowModal() != 5100 || !done) return;
    SetLine(line, name, g);
}

void CDlgCli::OnCancella(wxCommandEvent&) {
    int line = m_grid->GetSelectLine();
    if (line < 0) return;
    if (!KobAsk("Siete sicuri di voler cancellare questo gruppo di sconto?", this)) return;
    if (NCLIENTE != 0 && !KobWriteDone(CliGruppoElimina(m_grid->GetLineParam(line)), this)) return;
    m_grid->DeleteLine(line);
}

// --- postal-code lookups --------------------------------------------------------------------

void CDlgCli::OnCAPChange(wxCommandEvent&) {
    // A code changed and changed back, or typed over with itself, keeps the locality it has.
    CAPMOD = m_cap->GetValue() != m_capLooked;
    m_lookupErrorSeen = false;
}

void CDlgCli::OnKillFocus(wxFocusEvent& event) {
    // A press on "OK" takes the focus before "OK" runs, and the toolkit does not say which window
    // takes it: with the pointer on "OK", the lookup is left to "OK", where a locality put in place
    // of another one keeps the dialog open to be seen.
    const wxWindow* ok = FindWindow(5100);
    if (!ok || !ok->GetScreenRect().Contains(wxGetMousePosition())) LookUpLocality(Tell::Later);
    event.Skip();
}

bool CDlgCli::LookUpLocality(Tell tell, bool* replaced) {
    if (replaced) *replaced = false;
    if (!CAPMOD) return true;
    CAPMOD = false;
    wxString localita;
    std::string error;
    switch (CapLocalita(m_cap->GetValue(), localita, m_pSQL, &error)) {
        case DbRead::Found:
            if (replaced)
                *replaced = !m_localita->GetValue().empty() && m_localita->GetValue() != localita;
            m_localita->SetValue(localita);
            m_capLooked = m_cap->GetValue();
            return true;
        case DbRead::NotFound:
            return true;
        case DbRead::Failed:
            break;
    }
    // The locality left as it was would read as a postal code the table does not know: the code
    // stays to be looked up, when the focus leaves it again or at "OK".
    CAPMOD = true;
    if (m_lookupErrorDue || tell == Tell::Never) return false;
    // One message at a time: the box takes the focus from the field, whose lookup fails again
    // meanwhile.
    m_lookupErrorDue = true;
    auto show = [this, text = KobDbErrorText(wxString::FromUTF8(error))] {
        KobError(text, this);
        m_lookupErrorDue = false;
        m_lookupErrorSeen = true;
    };
    if (tell == Tell::Now)
        show();
    else
        CallAfter(show);  // once the focus has moved on, so the box does not take it midway
    return false;
}

void CDlgCli::OnCAPSearch(wxCommandEvent&) {
    CDlgCliLoc dlg(this);
    dlg.LOCALITA = m_localita->GetValue();
    dlg.CenterOnParent(wxBOTH);
    // A row gone meanwhile gives nothing to take: the postal code and the locality already
    // typed stay.
    if (dlg.ShowModal() != 5100 || !dlg.Found()) return;
    m_cap->SetValue(dlg.CAP);
    m_localita->SetValue(dlg.LOCALITA);
    // The pair comes from the postal-code table itself: it counts as looked up, so the locality
    // chosen is the one kept, not the first one of its code.
    CAPMOD = false;
    m_capLooked = dlg.CAP;
    m_lookupErrorSeen = false;
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgCliLoc, wxDialog)
    EVT_BUTTON(5100, CDlgCliLoc::OnOK)
    EVT_LISTBOX_DCLICK(5999, CDlgCliLoc::OnOK)
wxEND_EVENT_TABLE();
// clang-format on

CDlgCliLoc::CDlgCliLoc(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Lista località") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_list =
        new wxListBox(this, 5999, wxDefaultPosition, wxSize(200, 200), 0, nullptr, wxLB_SINGLE);
    top->Add(m_list, 1, wxEXPAND | wxALL, 10);
    top->Add(ButtonRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
}

int CDlgCliLoc::ShowModal() {
    if (auto* ok = wxDynamicCast(FindWindow(5100), wxButton)) ok->SetDefault();
    SetFocus();
    {
        wxBusyCursor busy;
        wxSafeYield(this, true);
        std::vector<CapVoce> rows;
        std::string error;
        if (!CapCerca(LOCALITA, rows, m_pSQL, &error)) {
            // An empty list would read as no locality beginning with the text.
            KobError(KobDbErrorText(wxString::FromUTF8(error)), GetParent());
            return 5101;
        }
        wxArrayString names;
        names.reserve(rows.size());
        m_rif.clear();
        m_rif.reserve(rows.size());
        for (const CapVoce& r : rows) {
            names.push_back(r.LOCALITA);
            m_rif.push_back(r.RIF);
        }
        m_list->Set(names);
    }
    return wxDialog::ShowModal();
}

void CDlgCliLoc::OnOK(wxCommandEvent&) {
    int sel = m_list->GetSelection();
    if (sel == wxNOT_FOUND || static_cast<size_t>(sel) >= m_rif.size()) return;
    std::string error;
    const DbRead read = CapLeggi(m_rif[static_cast<size_t>(sel)], CAP, LOCALITA, m_pSQL, &error);
    if (read == DbRead::Failed) {
        // Nothing to take: the list stays open, to pick again or leave.
        KobError(KobDbErrorText(wxString::FromUTF8(error)), this);
        return;
    }
    m_found = read == DbRead::Found;
    EndModal(5100);
}
