#include "docpanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "dlgclicerca.h"
#include "dlgparts.h"
#include "doclist.h"
#include "docstore.h"
#include "listfilters.h"
#include "listrefuse.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "textlabel.h"
#include "txtexport.h"
#include "yield.h"

namespace {

enum {
    ID_DATA = 5999,
    ID_DATA_DA = 6000,
    ID_DATA_A = 6001,
    ID_NCLI = 6002,
    ID_SELNCLI = 6003,
    ID_NONPAGATI = 6004,
    ID_NONSTAMPATI = 6005,
    ID_EVIDENZIATI = 6006,
    ID_SEPARA = 6007,
    ID_TIPODOC = 6008,
    ID_FRANCHI = 6009,
    ID_EURO = 6010,
    ID_DOLLARI = 6011,
    ID_LISTA = 6012,
    ID_TOTALE = 6013,
    ID_PAGAMENTI = 6014,
};

struct ColumnDef {
    const wchar_t* name;
    long style;
    short width;
};
const ColumnDef kColumns[] = {
    {L"N° Documento", 98, 100}, {L"Pagato", 4162, 60}, {L"Cliente", 97, 290},
    {L"Data", 98, 80},          {L"Totale", 84, 90},   {L"Scoperto", 84, 90},
};

const wxColour kTitle(0, 0, 255);
const wxColour kOverdue(255, 0, 0);
const wxColour kOpen(0, 192, 0);

// The last dates the pickers reported, for the whole run.
wxDateTime& LastStart() {
    static wxDateTime start = wxDateTime::Today().SetDay(1);
    return start;
}
wxDateTime& LastEnd() {
    static wxDateTime end = wxDateTime::Today();
    return end;
}

template <typename T>
T* Child(const wxWindow* page, int id) {
    return static_cast<T*>(page->FindWindow(id));
}

bool Ticked(const wxWindow* page, int id) { return Child<wxCheckBox>(page, id)->GetValue(); }

const CurrencyRadios kCurrencies{ID_FRANCHI, ID_EURO, ID_DOLLARI};

long ItemRif(const wxChoice* choice, int item) {
    return static_cast<long>(reinterpret_cast<wxIntPtr>(choice->GetClientData(item)));
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DocPanel, wxScrolled<wxPanel>)
    EVT_CHECKBOX(ID_DATA, DocPanel::OnCheckData)
    EVT_CHECKBOX(ID_NCLI, DocPanel::OnCheckNCli)
    EVT_CHECKBOX(ID_NONPAGATI, DocPanel::OnCheckAggiorna)
    EVT_CHECKBOX(ID_SEPARA, DocPanel::OnCheckAggiorna)
    EVT_CHECKBOX(ID_NONSTAMPATI, DocPanel::OnCheckAggiorna)
    EVT_CHECKBOX(ID_EVIDENZIATI, DocPanel::OnCheckAggiorna)
    EVT_BUTTON(ID_SELNCLI, DocPanel::OnSelNCli)
    EVT_CHOICE(ID_TIPODOC, DocPanel::OnChoiceDoc)
    EVT_DATE_CHANGED(ID_DATA_DA, DocPanel::OnDateChange)
    EVT_DATE_CHANGED(ID_DATA_A, DocPanel::OnDateChange)
    EVT_RADIOBUTTON(ID_DOLLARI, DocPanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_EURO, DocPanel::OnRadioButton)
    EVT_RADIOBUTTON(ID_FRANCHI, DocPanel::OnRadioButton)
wxEND_EVENT_TABLE()
// clang-format on

DocPanel::DocPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style, wxPanelNameStr),
      m_dates(ID_DATA, ID_DATA_DA, ID_DATA_A, &LastStart(), &LastEnd()) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* filters = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* heading = new wxStaticText(
        this, wxID_ANY, L"Visualizza solo quelli che rispettano le seguenti condizioni:");
    wxFont bold = heading->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(bold);
    left->Add(heading, 0, wxALL, 4);

    left->Add(
        m_dates.Create(this, L"Tutti i documenti con la data da", wxDateTime::Today().SetDay(1)), 0,
        wxALL, 4);

    auto* customer = new wxBoxSizer(wxHORIZONTAL);
    customer->Add(new wxCheckBox(this, ID_NCLI, L"Tutti i documenti del cliente"), 0,
                  wxALIGN_CENTER_VERTICAL);
    customer->AddSpacer(4);
    auto* sel = new wxButton(this, ID_SELNCLI, L"Seleziona...");
    sel->SetToolTip(L"Seleziona un cliente");
    sel->Disable();
    customer->Add(sel, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(customer, 0, wxALL, 4);

    auto* states = new wxBoxSizer(wxHORIZONTAL);
    states->Add(new wxCheckBox(this, ID_NONPAGATI, L"Non pagati"));
    states->AddSpacer(4);
    states->Add(new wxCheckBox(this, ID_NONSTAMPATI, L"Non stampati"));
    states->AddSpacer(4);
    states->Add(new wxCheckBox(this, ID_EVIDENZIATI, L"Evidenziati"));
    left->Add(states, 0, wxALL, 4);
    left->Add(new wxCheckBox(this, ID_SEPARA, L"Separa i documenti per tipo di pagamento"), 0,
              wxALL, 4);
    filters->Add(left, 1);

    // Each label above its choices, so the page fits beside the book's list in a 1000 pixels
    // wide window.
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->AddStretchSpacer();
    right->Add(new wxStaticText(this, wxID_ANY, L"Tipo di documento"), 0, wxLEFT | wxRIGHT, 4);
    right->Add(new wxChoice(this, ID_TIPODOC, wxDefaultPosition, wxSize(260, -1)), 0, wxALL, 4);
    right->Add(new wxStaticText(this, wxID_ANY, L"Valuta"), 0, wxLEFT | wxRIGHT | wxTOP, 4);
    auto* currencies = new wxBoxSizer(wxHORIZONTAL);
    currencies->Add(new wxRadioButton(this, ID_FRANCHI, L"Franchi (Fr)", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP),
                    0, wxRIGHT, 8);
    currencies->Add(new wxRadioButton(this, ID_EURO, L"Euro (€)"), 0, wxRIGHT, 8);
    currencies->Add(new wxRadioButton(this, ID_DOLLARI, L"Dollari ($)"));
    right->Add(currencies, 0, wxALL, 4);
    filters->Add(right, 0, wxEXPAND);
    top->Add(filters, 0, wxALL | wxEXPAND, 10);

    m_pGrid = new OVGrid(this, ID_LISTA, wxBORDER_SIMPLE);
    m_pGrid->SetLineSel(true);
    top->Add(m_pGrid, 1, wxALL | wxEXPAND, 14);

    auto* totals = new wxBoxSizer(wxHORIZONTAL);
    totals->AddStretchSpacer();
    totals->Add(new wxStaticText(this, wxID_ANY, L"Totale cifra:"), 0, wxALIGN_CENTER_VERTICAL);
    totals->AddSpacer(4);
    totals->Add(new CTextLabel(this, ID_TOTALE, wxDefaultPosition, wxSize(100, -1), wxALIGN_RIGHT));
    totals->AddStretchSpacer();
    totals->Add(new wxStaticText(this, wxID_ANY, L"Totale pagamenti:"), 0, wxALIGN_CENTER_VERTICAL);
    totals->AddSpacer(4);
    totals->Add(
        new CTextLabel(this, ID_PAGAMENTI, wxDefaultPosition, wxSize(100, -1), wxALIGN_RIGHT));
    totals->AddStretchSpacer();
    top->Add(totals, 0, wxALL | wxEXPAND, 14);

    SetSizer(top);
    top->Fit(this);
    top->FitInside(this);
    SetScrollRate(5, 5);

    wxConfigBase* config = wxConfigBase::Get();
    for (size_t i = 0; i < WXSIZEOF(kColumns); ++i) {
        const long width =
            config->ReadLong(wxString::Format("/DocPanel/Column_%d", int(i)), kColumns[i].width);
        m_pGrid->InsertColumn(-1, kColumns[i].name, kColumns[i].style, static_cast<short>(width));
    }
}

DocPanel::~DocPanel() {
    wxConfigBase* config = wxConfigBase::Get();
    for (short i = 0; i < m_pGrid->GetColumn(); ++i)
        config->Write(wxString::Format("/DocPanel/Column_%d", int(i)),
                      static_cast<long>(m_pGrid->GetColumnSize(i)));
}

void DocPanel::SetRadios() { kCurrencies.Show(this, VALUTA); }

void DocPanel::ClearType() {
    RIF = 0;
    RIFLINK = 0;
    TABELLA.clear();
}

void DocPanel::DatabaseChanged() {
    ClearType();
    Child<wxChoice>(this, ID_TIPODOC)->Clear();
    ResetCustomerFilter(this, ID_NCLI, ID_SELNCLI, &NCLIENTE);
    m_pGrid->ClearLines();
    ShowTotals(DocListTotals());
    m_typesRead = ListRead::Done();
    SetListRead(true);
}

void DocPanel::UpdateTipoDoc() {
    auto* choice = Child<wxChoice>(this, ID_TIPODOC);
    choice->Clear();
    wxConfigBase* config = wxConfigBase::Get();
    long filtro = 0;
    long def = 0;
    const bool defaultRead = ReadDefaultDocType(m_pSQL, *config, &filtro, &def) != DbRead::Failed;
    // Without a type chosen, the default one unread leaves the page without its type as surely as
    // the types unread do.
    if (!defaultRead && RIF == 0) {
        TypeNotRead(wxString());
        return;
    }
    if (!defaultRead) KobDbError();

    wxString sql;
    if (filtro != 0) {
        sql = wxString::Format(
            "select RIF,DICITURA,TABELLA,RIFLINK,VALUTA from %s where FILTRO=%ld order by DICITURA",
            "Documenti", filtro);
    } else {
        sql = "select RIF,DICITURA,TABELLA,RIFLINK,VALUTA from Documenti";
        if (config->ReadLong("/Settings/DF_ARC", 0) == 0) sql += " where ARCHIVIO=0";
        sql += " order by DICITURA";
    }
    CSqlVox q(m_pSQL);
    if (!q.Query(sql.ToStdString()) || !q.StoreResult()) {
        TypeNotRead(wxString::FromUTF8(q.GetError()));
        return;
    }
    while (q.FetchRow()) {
        const long rif = q.GetRowLong(0);
        const int item = choice->Append(wxString::FromUTF8(q.GetRow(1)),
                                        reinterpret_cast<void*>(static_cast<wxIntPtr>(rif)));
        if (RIF == 0 && rif == def) RIF = rif;
        if (rif != 0 && rif == RIF) {
            choice->SetSelection(item);
            RIFLINK = q.GetRowLong(3);
            TABELLA = wxString::FromUTF8(q.GetRow(2));
            VALUTA = q.GetRowLong(4);
            SetRadios();
        }
    }
    if (choice->GetSelection() == wxNOT_FOUND && RIF != 0) ClearType();
    // Emptied when the types could not be read; with the types read and none chosen, nothing is
    // listed, and that is what the page shows.
    if (!m_typesRead.IsRead() && RIF == 0) SetListRead(true);
    m_typesRead = ListRead::Done();
}

void DocPanel::TypeNotRead(const wxString& reason) {
    // Without the types no type may be chosen: an empty page would read as no documents, and the
    // list of the type chosen before under a choice naming none as the documents of no type. That
    // type stays chosen, so that the next refresh reads it again.
    RIFLINK = 0;
    TABELLA.clear();
    m_typesRead = ListRead::Failure(reason);
    ShowNoList(m_typesRead);
}

void DocPanel::OnChoiceDoc(wxCommandEvent&) {
    auto* choice = Child<wxChoice>(this, ID_TIPODOC);
    const int item = choice->GetSelection();
    if (item == wxNOT_FOUND) return;
    const long rif = ItemRif(choice, item);
    CSqlVox q(m_pSQL);
    if (!q.Query(wxString::Format("select RIFLINK,TABELLA,VALUTA from %s where RIF=%ld",
                                  "Documenti", rif)
                     .ToStdString()) ||
        !q.StoreResult()) {
        // The choice shows the type picked: the list of the type before must not stand under its
        // name, nor print or save as its documents.
        RIF = rif;
        TypeNotRead(wxString::FromUTF8(q.GetError()));
        return;
    }
    m_typesRead = ListRead::Done();
    if (q.FetchRow()) {
        RIF = rif;
        RIFLINK = q.GetRowLong(0);
        TABELLA = wxString::FromUTF8(q.GetRow(1));
        VALUTA = q.GetRowLong(2);
        SetRadios();
    } else {
        ClearType();
    }
    UpdateList();
}

void DocPanel::UpdateList() {
    if (RIF == 0 || TABELLA.empty()) {
        // No type, no list: one shown so far is of a type no longer chosen (deleted meanwhile).
        // Nothing listed is the answer only when the types were read.
        m_pGrid->ClearLines();
        if (m_typesRead.IsRead()) {
            ShowTotals(DocListTotals());
        } else {
            for (int id : {ID_TOTALE, ID_PAGAMENTI})
                Child<CTextLabel>(this, id)->SetLabel(wxString());
        }
        SetListRead(m_typesRead);
        SetFocus();
        return;
    }
    // A period whose typed dates are refused lists nothing, and an empty list with totals of 0
    // would read as no documents in it.
    const wxString refusal = m_dates.PeriodRefusal();
    if (!refusal.empty()) {
        ShowNoList(ListRead::Refusal(refusal));
        return;
    }
    wxBusyCursor busy;
    YieldPendingEvents();
    m_pGrid->LockPaint();

    DocListFilter filter;
    filter.tabella = TABELLA;
    filter.valuta = VALUTA;
    filter.byDate = m_dates.ByDate();
    filter.from = m_dates.From();
    filter.to = m_dates.To();
    filter.byCustomer = Ticked(this, ID_NCLI);
    filter.ncliente = NCLIENTE;
    filter.unpaid = Ticked(this, ID_NONPAGATI);
    filter.notPrinted = Ticked(this, ID_NONSTAMPATI);
    filter.highlighted = Ticked(this, ID_EVIDENZIATI);
    filter.grouped = Ticked(this, ID_SEPARA);

    m_pGrid->ClearLines();
    // The texts go to the grid as they are read (UTF-8, as the columns show them: amounts as
    // "%.2lf", empty for zero), without a string object per cell and without being formatted
    // twice; the totals are those of the amounts the texts show.
    // The texts live only until the grid holds them: a long list is not kept twice.
    OVGridTextLines rows(6);
    std::vector<LineLook> looks;
    DocListTotals totals;
    money::Total scoperto;
    std::string error;
    const DocListEsito esito = ReadDocListRows(
        filter, RIFLINK, wxDateTime::Now(),
        [&](size_t documents) {
            rows.Reserve(documents, documents * 48);
            looks.reserve(documents);
        },
        [&](const DocListRow& row) {
            rows.AddLine(row.title ? -1 : row.nkob);
            for (const std::string_view& text : row.texts) rows.AddText(text.data(), text.size());
            looks.push_back({row.title, row.stato, row.numberColour});
            totals.totale += row.totale;
            scoperto += row.scoperto;
        },
        m_pSQL, &error);
    if (esito != DocListEsito::Ok) {
        m_pGrid->UnlockPaint();
        ShowNoList(ListRead::Failure(wxString::FromUTF8(error)));
        return;
    }
    SetListRead(true);
    totals.pagato = totals.totale - scoperto;
    ShowTotals(totals);
    FillGrid(rows, looks);
    m_pGrid->UnlockPaint();
    SetFocus();
}

void DocPanel::ShowNoList(const ListRead& why) {
    // No lines and no figures: those shown were of the list before.
    m_pGrid->ClearLines();
    for (int id : {ID_TOTALE, ID_PAGAMENTI}) Child<CTextLabel>(this, id)->SetLabel(wxString());
    SetListRead(why);
    // A refused field takes the focus itself: the page leaves it there.
    if (why.end != ListRead::End::Refused) SetFocus();
    KobTellUnreadList(this, wxGetTopLevelParent(this));
}

void DocPanel::FillGrid(const OVGridTextLines& rows, const std::vector<LineLook>& looks) {
    static const wxColour kBack[] = {wxColour(236, 251, 242), wxColour(255, 238, 192),
                                     wxColour(255, 222, 222)};
    const int first = m_pGrid->AppendLines(rows, true);
    if (first < 0) return;
    for (size_t i = 0; i < looks.size(); ++i) {
        const LineLook& l = looks[i];
        const int line = first + static_cast<int>(i);
        if (l.title) {
            m_pGrid->SetColor(0, line, kTitle);
            continue;
        }
        if (l.stato >= 1 && l.stato <= 3) m_pGrid->SetBgColorLine(line, kBack[l.stato - 1]);
        if (l.stato != 0) m_pGrid->SetColorLine(line, *wxBLACK);
        if (l.numberColour == 1) m_pGrid->SetColor(0, line, kOverdue);
        if (l.numberColour == 2) m_pGrid->SetColor(0, line, kOpen);
    }
}

std::vector<DocListLine> DocPanel::GridLines() const {
    std::vector<DocListLine> lines(static_cast<size_t>(m_pGrid->GetLine()));
    for (int i = 0; i < m_pGrid->GetLine(); ++i) {
        DocListLine& l = lines[static_cast<size_t>(i)];
        l.title = m_pGrid->GetLineParam(i) == -1;
        l.nkob = m_pGrid->GetLineParam(i);
        for (short c = 0; c < 6; ++c) l.cells[c] = m_pGrid->GetValue(c, i);
    }
    return lines;
}

void DocPanel::Totali() { ShowTotals(DocListTotali(GridLines())); }

void DocPanel::ShowTotals(const DocListTotals& t) {
    Child<CTextLabel>(this, ID_TOTALE)->SetLabel(TextOfTotal(t.totale));
    Child<CTextLabel>(this, ID_PAGAMENTI)->SetLabel(TextOfTotal(t.pagato));
}

void DocPanel::WriteTXT() {
    ExportTxt(this, [this](int fd) { return WriteTXTTo(fd); });
}

bool DocPanel::WriteTXTFile(const wxString& chosen) {
    return ExportTxtTo(this, chosen, [this](int fd) { return WriteTXTTo(fd); });
}

TxtWrite DocPanel::WriteTXTTo(int fd) const {
    return TxtWriteResult(WriteListTxt(fd, DocListTxt(GridLines())));
}

void DocPanel::OnCheckData(wxCommandEvent&) {
    m_dates.EnablePickers();
    UpdateList();
}

void DocPanel::OnCheckNCli(wxCommandEvent&) {
    const bool on = Ticked(this, ID_NCLI);
    auto* sel = Child<wxButton>(this, ID_SELNCLI);
    sel->Enable(on);
    if (on) return;
    ClearCustomerFilter(sel, &NCLIENTE);
    UpdateList();
}

void DocPanel::OnCheckAggiorna(wxCommandEvent&) { UpdateList(); }

void DocPanel::OnSelNCli(wxCommandEvent&) {
    auto* sel = Child<wxButton>(this, ID_SELNCLI);
    if (!ChooseCustomerFilter(this, sel, &NCLIENTE)) return;
    UpdateList();
    sel->SetFocus();
}

void DocPanel::OnDateChange(wxDateEvent& event) {
    // A refused period is made again whatever date the picker now takes, also the one it had.
    if (m_dates.Moved(event) || ListRefused()) UpdateList();
}

void DocPanel::OnRadioButton(wxCommandEvent&) {
    VALUTA = kCurrencies.Read(this, VALUTA);
    UpdateList();
}
