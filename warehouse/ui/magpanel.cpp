/*
 * Lists the warehouse articles in an OVGrid, one line per article, with the article's record
 * number (rif) as the line's LineParam. The list is narrowed by the search prefix, minimum stock,
 * hidden flag and article group. UpdateList rebuilds every line from one query built by
 * CurrentFilter. The new, change and delete buttons act on one rif and then patch only that line.
 * Column widths come from and return to the configuration store, and column 11 exists only while
 * hidden articles are shown. The export passes the listed rifs in grid order.
 */
#include "magpanel.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <vector>

#include "customers.h"
#include "dlgmagart.h"
#include "listtext.h"
#include "msgbox.h"
#include "ovgrid.h"
#include "pastedtext.h"
#include "txtexport.h"
#include "xpm_flag.xpm"
#include "xpm_magazzino.xpm"
#include "xpm_magmar.xpm"
#include "yield.h"

namespace {

enum {
    ID_GRID = 5999,
    ID_CERCA = 6000,
    ID_MINIMA = 6001,
    ID_NASCOSTI = 6002,
    ID_GRUPPO = 6003,
    ID_GRUPPI = 6004,
    ID_NUOVO = 6006,
    ID_MODIFICA = 6007,
    ID_CANCELLA = 6008,
};

// The index of the hidden-article column, and also the column count while that column is absent,
// since the constructor inserts only columns 0 to 10.
constexpr short kHiddenColumn = 11;

struct ColumnDef {
    const wchar_t* header;
    long style;
    short width;
};

// One entry per grid column, by index; OnCheckNascosti adds and removes the last one (11).
const ColumnDef kColumns[] = {
    {L"Riferimento", 98, 80}, {L"Codice", 98, 140},     {L"Descrizione", 97, 260},
    {L"u.m.", 98, 50},        {L"$", 4162, 40},         {L"±%", 4162, 40},
    {L"Prezzo", 84, 80},      {L"Qta", 74, 50},         {L"Avviso", 74, 50},
    {L"Validità", 98, 100},   {L"Modificato", 98, 100}, {L"Nascoto", 4162, 60},
};

wxString WidthKey(int col) { return wxString::Format("/MagPanel/Column_%d", col); }

// The stored width of col, or its default from kColumns when there is no configuration store or it
// holds no value.
short ReadWidth(int col) {
    wxConfigBase* config = wxConfigBase::Get();
    const long def = kColumns[col].width;
    return static_cast<short>(config ? config->ReadLong(WidthKey(col), def) : def);
}

// Read on each call, so a change saved by the options dialog applies on the next rebuild or
// insertion; 0 or no store means order by code.
bool OrderByDescription() {
    wxConfigBase* config = wxConfigBase::Get();
    return config && config->ReadLong("/Settings/MG_ORD", 0) != 0;
}

wxString Long(long v) { return wxString::Format("%ld", v); }

}  // namespace

MagPanel::MagPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* search = new wxBoxSizer(wxHORIZONTAL);
    search->Add(new wxStaticText(this, wxID_ANY, L"Visualizza solo quelli che iniziano per"), 0,
                wxALIGN_CENTER_VERTICAL);
    search->AddSpacer(4);
    m_pCerca = new wxTextCtrl(this, ID_CERCA, wxEmptyString, wxDefaultPosition, wxSize(300, -1),
                              wxTE_PROCESS_ENTER);
    search->Add(m_pCerca, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(search, 0);
    top->AddSpacer(10);

    m_pMinima = new wxCheckBox(this, ID_MINIMA,
                               L"Visualizza solo gli articoli al di sotto della quantita minima");
    top->Add(m_pMinima, 0);
    top->AddSpacer(4);
    m_pNascosti = new wxCheckBox(this, ID_NASCOSTI, L"Visualizza gli articoli nascosti");
    top->Add(m_pNascosti, 0);
    top->AddSpacer(4);
    auto* grp = new wxBoxSizer(wxHORIZONTAL);
    m_pGruppo = new wxCheckBox(this, ID_GRUPPO, L"Visualizza solo gli articoli del gruppo");
    grp->Add(m_pGruppo, 0, wxALIGN_CENTER_VERTICAL);
    grp->AddSpacer(4);
    m_pGruppi = new wxChoice(this, ID_GRUPPI, wxDefaultPosition, wxSize(220, -1));
    grp->Add(m_pGruppi, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(grp, 0);
    top->AddSpacer(10);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    m_pGrid = new OVGrid(this, ID_GRID, wxBORDER_SIMPLE);
    m_pGrid->SetLineSel(true);
    body->Add(m_pGrid, 1, wxEXPAND);
    body->AddSpacer(10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // One strip holds the three button images side by side in 128-pixel squares: button i takes
    // the square starting at x = i * 128, so Cancella takes x 256 to 383.
    const wxBitmap strip(xpm_magazzino);
    const int ids[3] = {ID_NUOVO, ID_MODIFICA, ID_CANCELLA};
    const wchar_t* tips[3] = {L"Nuovo", L"Modifica", L"Cancella"};
    for (int i = 0; i < 3; ++i) {
        auto* b =
            new wxBitmapButton(this, ids[i], strip.GetSubBitmap(wxRect(i * 128, 0, 128, 128)));
        b->SetToolTip(tips[i]);
        if (i) buttons->AddSpacer(4);
        buttons->Add(b, 0);
    }
    body->Add(buttons, 0);
    top->Add(body, 1, wxEXPAND);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 14);
    SetSizer(outer);
    PasteOnOneLine(this);
    SetScrollRate(5, 5);

    // Only columns 0 to 10, because Nascosti starts unticked.
    for (short col = 0; col < kHiddenColumn; ++col)
        m_pGrid->InsertColumn(-1, kColumns[col].header, kColumns[col].style, ReadWidth(col));
    m_pGrid->SetColorColumn(4, wxColour(255, 128, 64));
    m_pGrid->SetColorColumn(7, wxColour(128, 128, 192));
    m_pGrid->SetColorColumn(8, wxColour(128, 0, 128));
    m_pGrid->SetImageList(4, 16, 16, wxBitmap(xpm_flag));
    m_pGrid->SetImageList(5, 16, 16, wxBitmap(xpm_magmar));
}

MagPanel::~MagPanel() {
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    // Only the columns present are written; while column 11 is absent, its width stays as
    // OnCheckNascosti last stored it.
    for (short col = 0; col < m_pGrid->GetColumn(); ++col)
        config->Write(WidthKey(col), static_cast<long>(m_pGrid->GetColumnSize(col)));
}

ArticleFilter MagPanel::CurrentFilter() const {
    ArticleFilter f;
    f.soloMinima = m_pMinima->GetValue();
    f.nascosti = m_pNascosti->GetValue();
    f.cerca = m_pCerca->GetValue();
    f.perDescrizione = OrderByDescription();
    // The group counts only when the box is ticked and a group is picked; the group's rif travels
    // as the item's client data, set in OnCheckGrp.
    const int sel = m_pGruppi->GetSelection();
    if (m_pGruppo->GetValue() && sel != wxNOT_FOUND)
        f.gruppo = static_cast<long>(reinterpret_cast<wxIntPtr>(m_pGruppi->GetClientData(sel)));
    return f;
}

namespace {

// The texts of an article's line, column by column (the last one is ignored while the
// hidden-article column is not there).
std::vector<wxString> LineTexts(const ArticleListRow& r) {
    return {RecordNumberText(r.rif),
            r.codice,
            r.articolo,
            r.um,
            Long(r.selcal),
            Long(r.calcolo),
            TypedAmountText(r.listino),
            Long(r.qta),
            Long(r.avviso),
            r.dtval,
            r.dtmod,
            r.nascosto ? "1" : "0"};
}

}  // namespace

void MagPanel::ColourLine(int line, const ArticleListRow& r, bool resetColour) {
    // A warning level of 0 means no stock check, so the colour changes only on resetColour. With
    // qta 3 and avviso 5 the number turns red; with qta 5 it turns green.
    if (r.avviso != 0) {
        m_pGrid->SetColor(0, line, r.qta >= r.avviso ? wxColour(0, 192, 0) : wxColour(255, 0, 0));
    } else if (resetColour) {
        m_pGrid->SetColor(0, line, wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
    }
}

void MagPanel::FillLine(int line, const ArticleListRow& r, bool resetColour) {
    const std::vector<wxString> texts = LineTexts(r);
    for (size_t col = 0; col < texts.size(); ++col)
        m_pGrid->SetValue(static_cast<short>(col), line, texts[col]);
    m_pGrid->SetLineParam(line, r.rif);
    ColourLine(line, r, resetColour);
}

ArticleListRow MagPanel::RowOf(const Articolo& a, long rif) {
    ArticleListRow r;
    r.rif = rif;
    r.codice = a.CODICE;
    r.articolo = a.ARTICOLO;
    r.um = a.UM;
    r.selcal = a.SELCAL;
    r.calcolo = a.CALCOLO;
    r.listino = a.LISTINO;
    r.qta = a.QTA;
    r.avviso = a.AVVISO;
    r.dtval = a.DTVAL.IsValid() ? a.DTVAL.Format("%d.%m.%Y") : wxString();
    // The change date is today, because RowOf describes an article that OnNuovo or OnModifica has
    // just written.
    r.dtmod = wxDateTime::Today().Format("%d.%m.%Y");
    r.nascosto = a.NASCOSTO;
    return r;
}

void MagPanel::UpdateList() {
    wxBusyCursor busy;
    YieldPendingEvents();
    m_pGrid->LockPaint();
    // The old lines go before the query, so a failed read leaves the grid empty.
    m_pGrid->ClearLines();

    std::vector<ArticleListRow> rows;
    const bool read = ListArticles(CurrentFilter(), rows);
    SetListRead(read);
    if (read) {
        // All lines in one append: the same lines as one InsertLine and FillLine each.
        std::vector<OVGridLine> lines;
        lines.reserve(rows.size());
        for (const ArticleListRow& r : rows) lines.push_back({LineTexts(r), r.rif, 0});
        const int first = m_pGrid->AppendLines(std::move(lines));
        // AppendLines gives the index of the first appended line; a negative result leaves the
        // lines uncoloured. Fresh lines need no colour reset.
        for (size_t i = 0; first >= 0 && i < rows.size(); ++i)
            ColourLine(first + static_cast<int>(i), rows[i], false);
    } else {
        m_pGrid->UnlockPaint();
        KobDbError();
        SetFocus();
        return;
    }
    m_pGrid->UnlockPaint();
    SetFocus();
}

bool MagPanel::UpdateGrp() {
    // SetValue sends no checkbox event, so OnCheckGrp does not run here and the list is not
    // rebuilt.
    if (!m_pGruppo->GetValue()) return false;
    m_pGruppo->SetValue(false);
    m_pGruppi->Clear();
    return true;
}

void MagPanel::DatabaseChanged() {
    m_pGrid->ClearLines();
    // The emptied grid counts as a read list, not a failed one, until UpdateList runs.
    SetListRead(true);
    UpdateGrp();
}

void MagPanel::OnCheckMinima(wxCommandEvent&) { UpdateList(); }

void MagPanel::OnCheckNascosti(wxCommandEvent&) {
    if (m_pNascosti->GetValue()) {
        // Exactly 11 columns means the hidden column is absent, so the column is never added
        // twice.
        if (m_pGrid->GetColumn() == kHiddenColumn)
            m_pGrid->InsertColumn(-1, kColumns[kHiddenColumn].header, kColumns[kHiddenColumn].style,
                                  ReadWidth(kHiddenColumn));
    } else if (m_pGrid->GetColumn() > kHiddenColumn) {
        // Its width is kept for the next time it is shown.
        if (wxConfigBase* config = wxConfigBase::Get())
            config->Write(WidthKey(kHiddenColumn),
                          static_cast<long>(m_pGrid->GetColumnSize(kHiddenColumn)));
        m_pGrid->DeleteColumn(kHiddenColumn);
    }
    UpdateList();
}

// Ticking the box only fills the group choice. No group is picked yet, so CurrentFilter would
// ignore it, and the rebuild comes from OnChoiceGrp. Unticking clears the groups and rebuilds at
// once.
void MagPanel::OnCheckGrp(wxCommandEvent&) {
    m_pGruppi->Clear();
    if (!m_pGruppo->GetValue()) {
        UpdateList();
        return;
    }
    std::vector<GruppoVoce> groups;
    // After a failed read the box stays ticked with an empty choice, which CurrentFilter treats as
    // no group.
    if (!GruppiLeggi(groups)) {
        KobDbError();
        return;
    }
    for (const GruppoVoce& g : groups)
        m_pGruppi->Append(g.CATEGORIA, reinterpret_cast<void*>(static_cast<wxIntPtr>(g.RIF)));
}

void MagPanel::OnChoiceGrp(wxCommandEvent&) { UpdateList(); }

void MagPanel::OnCercaEnter(wxCommandEvent&) { UpdateList(); }

void MagPanel::OnNuovo(wxCommandEvent&) {
    CDlgMagArt dlg(this);
    dlg.CenterOnParent(wxBOTH);
    // InsertArticle returns the new rif; 0 means the write failed and no line is added.
    if (dlg.ShowModal() != 5100) return;
    const Articolo a = dlg.GetArticolo();
    const long rif = InsertArticle(a);
    if (rif == 0) {
        KobDbError();
        return;
    }
    const bool byDesc = OrderByDescription();
    // Instead of a rebuild, the new line goes where the current order puts it: by column 2
    // (Descrizione) under description order, otherwise by column 1 (Codice), compared with the new
    // article's matching field.
    const int pos = m_pGrid->GetPosOrder(byDesc ? 2 : 1, byDesc ? a.ARTICOLO : a.CODICE, 0, true);
    const int line = m_pGrid->InsertLine(pos);
    // The filters are not checked for the new line, so it shows even where they would hide it;
    // resetColour is false because InsertLine gives a fresh line.
    FillLine(line, RowOf(a, rif), false);
    m_pGrid->SelectLine(line);
}

void MagPanel::OnModifica(wxCommandEvent&) {
    const int line = m_pGrid->GetSelectLine();
    if (line < 0) return;
    // The article is read again by rif, not taken from the grid cells, so the dialog starts from
    // the stored values.
    const long rif = m_pGrid->GetLineParam(line);
    CDlgMagArt dlg(this);
    Articolo a;
    a.DTVAL = dlg.DTVAL;
    switch (ReadArticle(rif, &a)) {
        case ArticleRead::Failed:
            KobDbError();
            return;
        case ArticleRead::NotFound:
            KobError(KOB_ROW_GONE, this);
            return;
        case ArticleRead::Found:
            break;
    }
    dlg.SetArticolo(a);
    dlg.CenterOnParent(wxBOTH);
    // The write runs on "Conferma": a clash with another workstation's changes keeps the dialog
    // open.
    bool written = false;
    Articolo changed;
    dlg.OnConfirmed = [&] {
        changed = dlg.GetArticolo();
        std::vector<std::string> clashes;
        // a is the version read before editing and changed the edited one. ConfirmedWriteEnds
        // turns the write's outcome and clashes into whether the dialog may end, and it sets
        // written.
        return ConfirmedWriteEnds(UpdateArticle(a, changed, &clashes), clashes, &dlg, this,
                                  &written);
    };
    // A 5100 result without a completed write leaves the line untouched.
    if (dlg.ShowModal() != 5100 || !written) return;
    // resetColour is true because the line may still carry the red or green of the old warning
    // level.
    FillLine(line, RowOf(changed, rif), true);
}

void MagPanel::OnCancella(wxCommandEvent&) {
    const int line = m_pGrid->GetSelectLine();
    if (line < 0) return;
    if (!KobAsk(L"Siete sicuri di voler cancellare questo articolo dal magazzino?", this)) return;
    // Only a delete that KobWriteDone accepts removes the line from the grid.
    if (!KobWriteDone(DeleteArticle(m_pGrid->GetLineParam(line)), this)) return;
    m_pGrid->DeleteLine(line);
}

void MagPanel::WriteTXT() {
    ExportTxt(this, [this](int fd) { return WriteTXTTo(fd); });
}

bool MagPanel::WriteTXTFile(const wxString& chosen) {
    return ExportTxtTo(this, chosen, [this](int fd) { return WriteTXTTo(fd); });
}

// Only the rifs of the listed lines are passed, in grid order, so the file follows what the grid
// lists under the current filters.
TxtWrite MagPanel::WriteTXTTo(int fd) const {
    std::vector<long> rifs;
    rifs.reserve(static_cast<size_t>(m_pGrid->GetLine()));
    for (int line = 0; line < m_pGrid->GetLine(); ++line)
        rifs.push_back(m_pGrid->GetLineParam(line));
    switch (ExportArticles(fd, rifs)) {
        case ArticleExport::Ok:
            return TxtWrite::Ok;
        case ArticleExport::FileFailed:
            return TxtWrite::FileFailed;
        case ArticleExport::DbFailed:
            // DbFailed, and any value the switch does not name, ends in the DbFailed return.
            break;
    }
    return TxtWrite::DbFailed;
}

// clang-format off
wxBEGIN_EVENT_TABLE(MagPanel, wxScrolled<wxPanel>)
    EVT_CHECKBOX(ID_MINIMA, MagPanel::OnCheckMinima)
    EVT_CHECKBOX(ID_NASCOSTI, MagPanel::OnCheckNascosti)
    EVT_CHECKBOX(ID_GRUPPO, MagPanel::OnCheckGrp)
    EVT_CHOICE(ID_GRUPPI, MagPanel::OnChoiceGrp)
    EVT_TEXT_ENTER(ID_CERCA, MagPanel::OnCercaEnter)
    EVT_BUTTON(ID_NUOVO, MagPanel::OnNuovo)
    EVT_BUTTON(ID_MODIFICA, MagPanel::OnModifica)
    EVT_BUTTON(ID_CANCELLA, MagPanel::OnCancella)
wxEND_EVENT_TABLE()
// clang-format on
