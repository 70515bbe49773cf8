#include "kobpanel.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "datefield.h"
#include "dlgpagcash.h"
#include "dlgparts.h"
#include "doclayout.h"
#include "docpricing.h"
#include "docstore.h"
#include "doctotals.h"
#include "money.h"
#include "msgbox.h"
#include "numberbound.h"
#include "numberctrl.h"
#include "ovgrid.h"
#include "pastedtext.h"
#include "sqlvox.h"
#include "textlabel.h"

namespace {

// Not-yet-unloaded article lines are shown in this colour.
const wxColour kUnloadColour(164, 92, 0);

const wchar_t kLayoutRefused[] =
    L"Impossibile convertire il contenuto del documento in questo formato!";
const wchar_t kOpenFailed[] = L"Il documento non esiste oppure non é possibile aprirlo!";
const wchar_t kScontoRefused[] = L"Lo sconto deve essere compreso tra 0 e 100%!";

// The value an item of a choice carries; false when it carries none.
bool ItemValue(const wxChoice* choice, int item, long* value) {
    if (item < 0 || static_cast<unsigned int>(item) >= choice->GetCount() ||
        !choice->HasClientObjectData()) {
        return false;
    }
    const auto* data = static_cast<const KobChoiceData*>(choice->GetClientObject(item));
    if (!data) return false;
    *value = data->Value();
    return true;
}

// In the grid a line's extra is the article whose stock the line took (0 for none); the body keeps
// only its mark, 1 when that is the article the line holds.
long UnloadedMark(long param, long unloadedFor) {
    return param != 0 && unloadedFor == param ? 1 : 0;
}

// The article line i of the body took its stock for: the line's own when marked; else the one
// remembered with this very body, unless that is the line's own (which its mark then denies).
long UnloadedFor(const DocBodyLine& line, size_t i, const KobPanelData& data) {
    if (line.extra != 0) return line.param;
    const DocUnloaded& unloaded = data.UNLOADED;
    if (i >= unloaded.articles.size() || unloaded.body != data.CONTENUTO) return 0;
    return unloaded.articles[i] != line.param ? unloaded.articles[i] : 0;
}

// "%.2lf" of an amount, empty for 0.
wxString AmountOrEmpty(double value) { return value == 0.0 ? wxString() : DocNumberText(value, 2); }

enum class Typed { Taken, OutOfRange, TooLarge, NotANumber };

// The amount or percentage typed into a number field, rounded once to the two decimals the field
// shows (half away from zero), over the value taken last (*value). A changed value is held to
// inRange when given; one that stands as it was taken is kept whatever it is, so a document stored
// with a discount beyond the range (earlier versions set none) opens and saves as it was stored.
// A text that is no number leaves the value as it was: it is never taken as 0.
Typed ReadTyped(const CNumberCtrl* field, bool (*inRange)(double), double* value) {
    if (!field->HoldsNumber()) return Typed::NotANumber;
    double rounded = 0.0;
    if (!DocTypedAmount(field->GetDouble(), &rounded)) return Typed::TooLarge;
    const bool changed = money::Cents(rounded) != money::Cents(*value);
    if (changed && inRange && !inRange(rounded)) return Typed::OutOfRange;
    *value = rounded;
    return Typed::Taken;
}

// Shows the value in the field unless the field already reads so (no change event).
void ShowTyped(CNumberCtrl* field, double value) {
    const wxString text = AmountOrEmpty(value);
    if (field->GetValue() != text) field->ChangeValue(text);
}

}  // namespace

KobPanel::KobPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style, wxPanelNameStr),
      m_bCodeBar(false),
      m_bModified(false),
      m_bShowing(false),
      m_bSaveConflict(false),
      m_bSaveDeclined(false),
      m_bHoldRefusal(false) {
    const int rightLabel = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    auto label = [this](const wxString& text, int labelId = wxID_ANY) {
        return new wxStaticText(this, labelId, text);
    };

    // Top: two five-row label/value grids side by side.
    wxFlexGridSizer* left = new wxFlexGridSizer(2, 5, 5);
    left->AddGrowableCol(1);
    wxFlexGridSizer* right = new wxFlexGridSizer(2, 5, 5);

    left->Add(label(L"Numero cliente:"), 0, rightLabel);
    m_pNCliente = new CTextLabel(this, ID_KOB_NCLIENTE, wxDefaultPosition, wxSize(100, -1),
                                 wxALIGN_CENTRE_HORIZONTAL);
    wxBoxSizer* customerRow = new wxBoxSizer(wxHORIZONTAL);
    customerRow->Add(m_pNCliente, 0, wxALIGN_CENTER_VERTICAL);
    customerRow->AddSpacer(10);
    customerRow->Add(label(L"Categoria sconto:"), 0, wxALIGN_CENTER_VERTICAL);
    customerRow->AddSpacer(5);
    m_pCategoria = new wxChoice(this, ID_KOB_CATEGORIA, wxDefaultPosition, wxSize(60, -1));
    customerRow->Add(m_pCategoria, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(customerRow, 0, wxALIGN_CENTER_VERTICAL);

    left->Add(label(L"N° documento:"), 0, rightLabel);
    m_pNumero = new CTextLabel(this, ID_KOB_NUMERO, wxDefaultPosition, wxSize(100, -1),
                               wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL);
    left->Add(m_pNumero, 0, wxALIGN_CENTER_VERTICAL);

    left->Add(label(L"Tipo documento:"), 0, rightLabel);
    m_pTipo = new wxChoice(this, ID_KOB_TIPO, wxDefaultPosition, wxSize(220, -1));
    left->Add(m_pTipo, 0, wxALIGN_CENTER_VERTICAL);

    left->Add(label(L"Info:"), 0, rightLabel);
    m_pInfo = new wxTextCtrl(this, ID_KOB_INFO, wxEmptyString, wxDefaultPosition, wxSize(280, -1));
    left->Add(m_pInfo, 0, wxALIGN_CENTER_VERTICAL);

    left->Add(label(L"Modalità di pagamento:"), 0, rightLabel);
    m_pPagamento = new wxChoice(this, ID_KOB_PAGAMENTO, wxDefaultPosition, wxSize(280, -1));
    left->Add(m_pPagamento, 0, wxALIGN_CENTER_VERTICAL);

    auto addressLabel = [&](const wxString& caption, int labelId) {
        right->Add(label(caption), 0, rightLabel);
        CTextLabel* value = new CTextLabel(this, labelId, wxDefaultPosition, wxSize(220, -1), 0);
        right->Add(value, 0, wxALIGN_CENTER_VERTICAL);
        return value;
    };
    m_pDef = addressLabel(L"Definizione:", ID_KOB_DEF);
    m_pCliente = addressLabel(L"Cliente:", ID_KOB_CLIENTE);
    m_pDedica = addressLabel(wxEmptyString, ID_KOB_DEDICA);
    m_pVia = addressLabel(L"Via:", ID_KOB_VIA);
    m_pLocalita = addressLabel(L"Località:", ID_KOB_LOCALITA);

    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND);
    top->Add(right, 0, wxLEFT, 10);

    // Subject and date.
    wxBoxSizer* subject = new wxBoxSizer(wxHORIZONTAL);
    subject->Add(label(L"Concerne:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pConcerne = new wxTextCtrl(this, ID_KOB_CONCERNE);
    subject->Add(m_pConcerne, 1, wxALIGN_CENTER_VERTICAL);
    subject->AddSpacer(20);
    subject->Add(label(L"Data:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pData = FitDateField(new wxDatePickerCtrl(this, ID_KOB_DATA, wxDateTime::Now(),
                                                wxDefaultPosition, wxDefaultSize, wxDP_DEFAULT,
                                                wxDefaultValidator, wxS("datectrl")));
    subject->Add(m_pData, 0, wxALIGN_CENTER_VERTICAL);

    m_pGrid = new OVGrid(this, ID_KOB_GRID, wxBORDER_SIMPLE);

    // Bottom: discount and postage, sum and VAT rate; beside them VAT flag and deposit, VAT
    // amount, total and amount due.
    wxFlexGridSizer* bottomLeft = new wxFlexGridSizer(4, 5, 5);
    bottomLeft->Add(label(L"Sconto:"), 0, rightLabel);
    m_pSconto =
        new CNumberCtrl(this, ID_KOB_SCONTO, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    bottomLeft->Add(m_pSconto, 0, wxALIGN_CENTER_VERTICAL);
    m_pPortoLabel = label(L"Porto:", ID_KOB_PORTO_LABEL);
    bottomLeft->Add(m_pPortoLabel, 0, rightLabel);
    m_pPorto =
        new CNumberCtrl(this, ID_KOB_PORTO, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    bottomLeft->Add(m_pPorto, 0, wxALIGN_CENTER_VERTICAL);
    bottomLeft->Add(label(L"Somma:"), 0, rightLabel);
    m_pSomma = new CTextLabel(this, ID_KOB_SOMMA, wxDefaultPosition, wxSize(90, -1), wxALIGN_RIGHT);
    bottomLeft->Add(m_pSomma, 0, wxALIGN_CENTER_VERTICAL);
    bottomLeft->Add(label(L"IVA %:"), 0, rightLabel);
    m_pIva = new CTextLabel(this, ID_KOB_IVA, wxDefaultPosition, wxSize(80, -1), wxALIGN_RIGHT);
    bottomLeft->Add(m_pIva, 0, wxALIGN_CENTER_VERTICAL);

    wxBoxSizer* rowA = new wxBoxSizer(wxHORIZONTAL);
    m_pIvaIncl = new wxCheckBox(this, ID_KOB_IVAINCL, L"IVA inclusa");
    rowA->Add(m_pIvaIncl, 0, wxALIGN_CENTER_VERTICAL);
    rowA->AddStretchSpacer();
    rowA->Add(label(L"Acconto versato:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pAcconto =
        new CTextLabel(this, ID_KOB_ACCONTO, wxDefaultPosition, wxSize(90, -1), wxALIGN_RIGHT);
    rowA->Add(m_pAcconto, 0, wxALIGN_CENTER_VERTICAL);

    wxBoxSizer* rowB = new wxBoxSizer(wxHORIZONTAL);
    rowB->Add(label(L"IVA contante:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pIvaCash =
        new CTextLabel(this, ID_KOB_IVACASH, wxDefaultPosition, wxSize(90, -1), wxALIGN_RIGHT);
    rowB->Add(m_pIvaCash, 0, wxALIGN_CENTER_VERTICAL);
    rowB->AddStretchSpacer();
    rowB->Add(label(L"Totale:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pTotale =
        new CTextLabel(this, ID_KOB_TOTALE, wxDefaultPosition, wxSize(90, -1), wxALIGN_RIGHT);
    rowB->Add(m_pTotale, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    rowB->Add(label(L"Da pagare:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pDaPagare =
        new CTextLabel(this, ID_KOB_DAPAGARE, wxDefaultPosition, wxSize(90, -1), wxALIGN_RIGHT);
    rowB->Add(m_pDaPagare, 0, wxALIGN_CENTER_VERTICAL);

    wxBoxSizer* bottomRight = new wxBoxSizer(wxVERTICAL);
    bottomRight->Add(rowA, 1, wxEXPAND | wxBOTTOM, 5);
    bottomRight->Add(rowB, 1, wxEXPAND);

    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(bottomLeft, 0);
    bottom->Add(bottomRight, 1, wxEXPAND | wxLEFT, 20);

    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    page->Add(top, 0, wxEXPAND | wxALL, 10);
    page->Add(subject, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    page->Add(m_pGrid, 1, wxEXPAND | wxALL, 14);
    page->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(page);
    PasteOnOneLine(this);
    SetScrollRate(5, 5);

    // Discount and postage show any amount their columns hold ("-9999999999999.99"), a discount
    // stored beyond its range by an earlier version included, and take a typed value with more
    // decimals.
    const unsigned long amountLength =
        BoundLimitText(kAmountBound.min, kAmountBound.decimals).length();
    m_pSconto->m_bFloat = true;
    m_pSconto->SetMaxLength(amountLength);
    m_pSconto->Bind(wxEVT_KILL_FOCUS, &KobPanel::OnKillFocus, this);
    m_pPorto->m_bFloat = true;
    m_pPorto->SetMaxLength(amountLength);
    m_pPorto->Bind(wxEVT_KILL_FOCUS, &KobPanel::OnKillFocus, this);
    for (const wchar_t* item : {L"1", L"2", L"3", L"4"}) m_pCategoria->Append(item);
    m_pGrid->SetLineAuto(true);
    m_pGrid->SetLineStyle(true);
    m_pInfo->SetMaxLength(30);
    m_pInfo->Bind(wxEVT_KILL_FOCUS, &KobPanel::OnKillFocus, this);
    m_pConcerne->SetMaxLength(180);
    m_pConcerne->Bind(wxEVT_KILL_FOCUS, &KobPanel::OnKillFocus, this);
}

KobPanel::~KobPanel() { SaveProfile(static_cast<short>(m_Data.FORMATO)); }

void KobPanel::SaveProfile(short layout) {
    const DocLayout* doc = GetDocLayout(layout);
    if (!doc) return;
    wxConfigBase* config = wxConfigBase::Get();
    for (short c = 0; c < m_pGrid->GetColumn(); ++c) {
        config->Write(wxString(doc->key) + wxString::Format(wxS("Column_%d"), c),
                      static_cast<long>(m_pGrid->GetColumnSize(c)));
    }
}

void KobPanel::InitFormato() {
    wxConfigBase* config = wxConfigBase::Get();
    m_pGrid->LockPaint();
    m_pGrid->Empty();
    if (const DocLayout* doc = GetDocLayout(m_Data.FORMATO)) {
        m_pPorto->Show(doc->postage);
        m_pPortoLabel->Show(doc->postage);
        for (short c = 0; c < doc->columns; ++c) {
            const DocLayoutColumn& col = doc->column[c];
            const long width = config->ReadLong(
                wxString(doc->key) + wxString::Format(wxS("Column_%d"), c), col.width);
            m_pGrid->InsertColumn(-1, col.caption, col.style, static_cast<short>(width));
        }
        for (short c = 0; c < doc->columns; ++c) {
            if (doc->column[c].limit > 0) m_pGrid->LimitText(c, doc->column[c].limit);
        }
        m_pGrid->SetColumnStyle(doc->amount, DocAmountStyle(m_Data.CALCOLA));
        Layout();
    }
    m_pGrid->UnlockPaint();
}

void KobPanel::UpdateData(bool toView) {
    if (toView) {
        ShowRecord(true);
    } else {
        TakeRecord();
    }
}

void KobPanel::ShowRecord(bool keepTyped) {
    m_bShowing = true;

    // A cell of a number column holding a text that is no number keeps the record's lines as last
    // taken, while the grid goes on holding what is typed after it: those lines are put back as
    // they stand once the record is shown, rather than the lines last taken without a word.
    std::vector<DocBodyLine> typedLines;
    std::vector<long> typedUnloaded;
    if (keepTyped) {
        typedLines = ReadLines();
        int badLine = -1;
        short badColumn = -1;
        if (!DocUnreadableCell(typedLines, m_Data.FORMATO, &badLine, &badColumn))
            typedLines.clear();
        for (size_t i = 0; i < typedLines.size(); ++i)
            typedUnloaded.push_back(m_pGrid->GetLineExtra(static_cast<int>(i)));
    }

    int type = wxNOT_FOUND;
    for (unsigned int i = 0; i < m_pTipo->GetCount(); ++i) {
        long rif = 0;
        if (ItemValue(m_pTipo, static_cast<int>(i), &rif) && rif == m_Data.RIF) {
            type = static_cast<int>(i);
            break;
        }
    }
    if (type != wxNOT_FOUND) {
        m_pTipo->SetSelection(type);
    } else {
        m_pTipo->Enable(true);
        m_Data.RIF = 0;
        m_Data.NKOB = 0;
    }

    m_pNCliente->SetLabel(m_Data.NCLIENTE ? RecordNumberText(m_Data.NCLIENTE) : wxString());
    m_pCategoria->SetSelection(m_Data.CATEGORIA >= 0 && m_Data.CATEGORIA < 4
                                   ? static_cast<int>(m_Data.CATEGORIA)
                                   : wxNOT_FOUND);
    m_pNumero->SetLabel(m_Data.NKOB ? DocumentNumberText(m_Data.RIFLINK, m_Data.NKOB) : wxString());

    if (m_Data.TIPOPAG.empty()) {
        m_pPagamento->SetSelection(wxNOT_FOUND);
    } else {
        int term = wxNOT_FOUND;
        for (unsigned int i = 0; i < m_pPagamento->GetCount(); ++i) {
            if (m_pPagamento->GetString(i).IsSameAs(m_Data.TIPOPAG, false)) {
                term = static_cast<int>(i);
                break;
            }
        }
        if (term == wxNOT_FOUND) term = m_pPagamento->Append(m_Data.TIPOPAG);
        m_pPagamento->SetSelection(term);
    }

    m_pInfo->ChangeValue(m_Data.INFO);
    m_pDef->SetLabel(m_Data.DEF);
    m_pCliente->SetLabel(m_Data.CLIENTE);
    m_pDedica->SetLabel(m_Data.DEDICA);
    m_pVia->SetLabel(m_Data.VIA);
    m_pLocalita->SetLabel(m_Data.LOCALITA);
    m_pConcerne->ChangeValue(m_Data.CONCERNE);
    if (m_Data.DATA.IsValid()) m_pData->SetValue(m_Data.DATA);
    // A discount or postage holding a text that is no number stays, still refused.
    if (!keepTyped || m_pSconto->HoldsNumber())
        m_pSconto->ChangeValue(AmountOrEmpty(m_Data.SCONTO));
    if (!keepTyped || m_pPorto->HoldsNumber()) m_pPorto->ChangeValue(AmountOrEmpty(m_Data.PORTO));
    m_pIvaIncl->SetValue(m_Data.IVAINCL);
    m_pAcconto->SetLabel(AmountOrEmpty(m_Data.ACCONTO));
    m_pIva->SetLabel(AmountOrEmpty(m_Data.IVA));

    m_pGrid->LockPaint();
    const short columns = m_pGrid->GetColumn();
    m_pGrid->ClearLines();
    if (m_Data.CONTENUTO.empty()) {
        m_pGrid->InsertLine(-1);
    } else {
        WriteLines(DecodeDocBody(m_Data.CONTENUTO, columns));
    }
    m_pGrid->UnlockPaint();

    if (!Calcola(DocRoundsFrancs(m_Data))) {
        // A stored document beyond the bound of whole cents, or a document built elsewhere with a
        // line discount beyond 0..100 %: no figures rather than wrong ones.
        for (CTextLabel* label : {m_pSomma, m_pIvaCash, m_pTotale, m_pDaPagare})
            label->SetLabel(wxString());
    }
    // The lines as shown, numbers formatted and amounts computed, and the body they came from:
    // a line the user leaves alone goes back into the body as it came. Only a stored document
    // keeps the body it was stored with; one built here (merged, made from a coding line) has none
    // of its own, and its body is the one it shows and totals.
    m_strShownBody = m_Data.NKOB != 0 ? m_Data.CONTENUTO : wxString();
    m_shownLines.clear();
    if (!m_strShownBody.empty()) m_shownLines = ReadLines();
    if (!typedLines.empty()) {
        // The totals shown stay those of the lines last taken, as they were before.
        m_pGrid->LockPaint();
        m_pGrid->ClearLines();
        WriteLines(typedLines, &typedUnloaded);
        m_pGrid->UnlockPaint();
    }
    m_bShowing = false;
}

void KobPanel::TakeRecord() {
    m_Data.CATEGORIA = m_pCategoria->GetSelection();
    m_Data.INFO = m_pInfo->GetValue();
    const int term = m_pPagamento->GetSelection();
    m_Data.TIPOPAG = term == wxNOT_FOUND ? wxString() : m_pPagamento->GetString(term);
    m_Data.CONCERNE = m_pConcerne->GetValue();
    m_Data.DATA = m_pData->GetValue();
    m_Data.IVAINCL = m_pIvaIncl->GetValue();

    // Discount and postage are taken as typed, rounded once to what their fields show; a value
    // that cannot be taken is put back to the last one taken (before the message, so that a
    // focus change under the message box finds a valid field).
    const double oldSconto = m_Data.SCONTO;
    const double oldPorto = m_Data.PORTO;
    wxString refused;
    CNumberCtrl* refusedField = nullptr;
    // A text that is no number stays in its field or cell, for the user to correct, and the
    // record keeps the value taken last: counted as 0, it would empty a price and its amount. It
    // is told as it is left and by a save, not again whenever another field is left.
    wxString kept;
    CNumberCtrl* keptField = nullptr;
    auto take = [&](CNumberCtrl* field, bool (*inRange)(double), const wchar_t* outOfRange,
                    const wchar_t* label, double* value) {
        switch (ReadTyped(field, inRange, value)) {
            case Typed::Taken:
                break;
            case Typed::OutOfRange:
                refused = outOfRange;
                refusedField = field;
                break;
            case Typed::TooLarge:
                refused = KOB_TOO_LARGE;
                refusedField = field;
                break;
            case Typed::NotANumber:
                if (kept.empty()) {
                    kept = NumberNotReadText(field->GetValue(), label, true);
                    keptField = field;
                }
                return;
        }
        ShowTyped(field, *value);
    };
    take(m_pSconto, DocDiscountInRange, kScontoRefused, L"Sconto", &m_Data.SCONTO);
    take(m_pPorto, nullptr, KOB_TOO_LARGE, L"Porto", &m_Data.PORTO);

    // A cell of a number column holding no number keeps the lines and totals as last taken.
    int badLine = -1;
    short badColumn = -1;
    const DocLayout* layout = GetDocLayout(m_Data.FORMATO);
    const bool badCell =
        DocUnreadableCell(ReadLines(), m_Data.FORMATO, &badLine, &badColumn) && layout;
    if (badCell && kept.empty()) {
        kept = NumberNotReadText(m_pGrid->GetValue(badColumn, badLine),
                                 layout->column[badColumn].caption, true, true);
    }
    if (!kept.empty() && refused.empty() && (m_bHoldRefusal || kept != m_strToldKept)) {
        refused = kept;
        refusedField = keptField;
    }
    m_strToldKept = kept;
    if (badCell) {
        if (!refused.empty()) Refuse(refused, refusedField);
        return;
    }

    // The totals rewrite the amount column first, so that the body holds the amounts shown.
    const bool francs = DocRoundsFrancs(m_Data);
    DocTotals notComputed;
    if (!Calcola(francs, &notComputed)) {
        // A line or total beyond the bound of whole cents, or a line discount beyond 0..100 %:
        // the last accepted document comes back.
        m_Data.SCONTO = oldSconto;
        m_Data.PORTO = oldPorto;
        if (m_pSconto->HoldsNumber()) ShowTyped(m_pSconto, oldSconto);
        if (m_pPorto->HoldsNumber()) ShowTyped(m_pPorto, oldPorto);
        RestoreLines();
        Calcola(francs);
        if (refused.empty())
            refused = notComputed.discountOutOfRange ? kScontoRefused : KOB_TOO_LARGE;
    }
    m_pGrid->LockPaint();
    m_Data.CONTENUTO =
        KeepUnchangedBodyLines(ReadLines(), m_shownLines, m_strShownBody, m_pGrid->GetColumn());
    m_pGrid->UnlockPaint();
    m_Data.UNLOADED.body = m_Data.CONTENUTO;
    m_Data.UNLOADED.articles.resize(m_pGrid->GetLine());
    for (int i = 0; i < m_pGrid->GetLine(); ++i)
        m_Data.UNLOADED.articles[i] = m_pGrid->GetLineExtra(i);

    if (!refused.empty()) Refuse(refused, refusedField);
}

void KobPanel::Refuse(const wxString& text, wxWindow* field) {
    m_strRefused = text;
    if (!m_bHoldRefusal) KobWarning(text, this);
    if (field) CallAfter([field] { field->SetFocus(); });
}

void KobPanel::RefuseUnread(int line, const wxString& previous, const std::string& reason) {
    // The line stays as it was, its code included: nothing is priced on a guess.
    m_pGrid->SetValue(1, line, previous);
    const wxString text = KobDbErrorText(wxString::FromUTF8(reason));
    m_strRefused = text;
    if (!m_bHoldRefusal) KobError(text, this);
}

void KobPanel::RestoreLines() {
    const short columns = m_pGrid->GetColumn();
    const std::vector<DocBodyLine> accepted = DecodeDocBody(m_Data.CONTENUTO, columns);
    m_pGrid->LockPaint();
    for (int i = 0; i < m_pGrid->GetLine(); ++i) {
        const bool known = static_cast<size_t>(i) < accepted.size();
        // What the line took from stock is no edit: it stays, and with the article back the
        // line's mark comes back too.
        if (known) {
            m_pGrid->SetLineParam(i, accepted[i].param);
            ShowUnloadMark(i);
        }
        for (short c = 0; c < columns; ++c) {
            const wxString text = known && static_cast<size_t>(c) < accepted[i].cells.size()
                                      ? accepted[i].cells[c].text
                                      : wxString();
            if (m_pGrid->GetValue(c, i) != text) m_pGrid->SetValue(c, i, text);
        }
    }
    m_pGrid->UnlockPaint();
}

std::vector<DocBodyLine> KobPanel::ReadLines() const {
    const short columns = m_pGrid->GetColumn();
    std::vector<DocBodyLine> lines(m_pGrid->GetLine());
    for (int i = 0; i < m_pGrid->GetLine(); ++i) {
        DocBodyLine& line = lines[i];
        line.param = m_pGrid->GetLineParam(i);
        line.extra = UnloadedMark(line.param, m_pGrid->GetLineExtra(i));
        line.cells.resize(columns);
        for (short c = 0; c < columns; ++c) {
            line.cells[c].style = m_pGrid->GetFontStyle(c, i);
            line.cells[c].text = m_pGrid->GetValue(c, i);
        }
    }
    return lines;
}

void KobPanel::WriteLines(const std::vector<DocBodyLine>& lines,
                          const std::vector<long>* unloadedFor) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const DocBodyLine& body = lines[i];
        const int line = m_pGrid->InsertLine(-1);
        if (line < 0) return;
        m_pGrid->SetLineParam(line, body.param);
        m_pGrid->SetLineExtra(line, unloadedFor ? (*unloadedFor)[i] : UnloadedFor(body, i, m_Data));
        ShowUnloadMark(line);
        for (size_t c = 0; c < body.cells.size(); ++c) {
            m_pGrid->SetFontStyle(static_cast<short>(c), line, body.cells[c].style);
            // A text the grid holds is put back as it stands: formatted again, a text that is no
            // number would become an empty cell.
            if (unloadedFor)
                m_pGrid->Data().SetRawValue(static_cast<short>(c), line, body.cells[c].text);
            else
                m_pGrid->SetValue(static_cast<short>(c), line, body.cells[c].text);
        }
    }
}

void KobPanel::ShowUnloadMark(int line) {
    const long param = m_pGrid->GetLineParam(line);
    const bool toUnload = m_Data.SCARICO && param != 0 && m_pGrid->GetLineExtra(line) != param;
    for (short c = 0; c < m_pGrid->GetColumn(); ++c) {
        const OVGridColumn* column = m_pGrid->Data().Column(c);
        m_pGrid->SetColor(c, line, toUnload ? kUnloadColour : OVGridUnpack(column->color));
    }
}

void KobPanel::CalcolaVideoFr() { Calcola(true); }

void KobPanel::CalcolaVideoEu() { Calcola(false); }

bool KobPanel::Calcola(bool roundFrancs, DocTotals* notComputed) {
    // A stored document keeps the amounts and the total it was stored with (m_Stored).
    const DocTotals totals = ComputeDocTotals(m_Data, ReadLines(), roundFrancs, &m_Stored);
    if (totals.tooLarge || totals.discountOutOfRange) {
        if (notComputed) *notComputed = totals;
        return false;
    }
    if (const DocLayout* doc = GetDocLayout(m_Data.FORMATO)) {
        for (size_t i = 0; i < totals.amounts.size(); ++i) {
            m_pGrid->SetValue(doc->amount, static_cast<int>(i),
                              DocNumberText(totals.amounts[i], 6));
        }
    }
    m_Data.SOMMA = totals.somma;
    m_Data.TOTALE = totals.totale;
    m_pSomma->SetLabel(totals.netto);
    m_pIvaCash->SetLabel(totals.iva);
    m_pTotale->SetLabel(totals.totaleText);
    m_pDaPagare->SetLabel(totals.daPagare);
    return true;
}

void KobPanel::SetAmountStyle() {
    if (const DocLayout* doc = GetDocLayout(m_Data.FORMATO)) {
        if (doc->amount < m_pGrid->GetColumn()) {
            m_pGrid->SetColumnStyle(doc->amount, DocAmountStyle(m_Data.CALCOLA));
        }
    }
}

void KobPanel::ShowTitle() {
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow)) {
        top->SetTitle(GetDocumentName());
    }
}

wxString KobPanel::GetDocumentName() const { return DocumentTitle(m_Data); }

void KobPanel::NewDocument() {
    if (SaveChangesFirst(KOB_SAVE_QUESTION)) StartNewDocument();
}

bool KobPanel::SaveChangesFirst(const wxString& question) {
    return KobSaveChangesFirst(
        this, m_bModified, [this] { return WriteDocument(); }, question,
        [this] { return m_strSaveError; }, [this] { return m_bSaveDeclined; });
}

bool KobPanel::StartNewDocument(bool tell) {
    bool read = true;
    auto failed = [&] {
        if (tell) KobDbError();
        read = false;
    };
    wxConfigBase* config = wxConfigBase::Get();
    const long oldFormato = m_Data.FORMATO;
    m_pTipo->Clear();
    m_pTipo->Enable(true);
    m_pInfo->SetFocus();
    m_Data.Empty();
    m_Data.DBSTAMP.Stamp(m_pSQL);

    const long days = config->ReadLong(L"/Settings/DT_DAY", 0L);
    if (days != 0) {
        const bool earlier = config->ReadLong(L"/Settings/DT_VAR", 0L) != 0;
        m_Data.DATA += wxDateSpan::Days(static_cast<int>(earlier ? -days : days));
    }

    long filtro = 0;
    long defaultType = 0;
    if (ReadDefaultDocType(m_pSQL, *config, &filtro, &defaultType) == DbRead::Failed) failed();
    std::vector<DocTypeRow> types;
    if (!ListTypes(filtro, &types)) failed();
    for (const DocTypeRow& type : types) {
        if (defaultType == 0 || type.rif != defaultType) continue;
        m_Data.RIF = type.rif;
        CopyDocTypeFields(type, &m_Data);
        m_Data.CALCOLA = type.calcola;
        m_Data.FORMATO = type.formato;
        if (!m_Data.TMOV) {
            m_Data.PAGMOD = PagModFromRifTip(type.riftip);
            // Without its payee account the document names none to be paid to: said, with why.
            std::string error;
            if (ApplyDebtorAccount(m_pSQL, type.rifcnt, &m_Data, &error) == DbRead::Failed) {
                if (tell) KobError(KobDbErrorText(wxString::FromUTF8(error)), this);
                read = false;
            }
        }
        if (m_Data.FORMATO != oldFormato) {
            SaveProfile(static_cast<short>(oldFormato));
            InitFormato();
        }
    }
    if (m_Data.FORMATO == -1 && m_pGrid->GetColumn() > 0) {
        SaveProfile(static_cast<short>(oldFormato));
        m_pGrid->LockPaint();
        m_pGrid->Empty();
        m_pGrid->UnlockPaint();
    }
    SetAmountStyle();

    const long defaultTerm = config->ReadLong(L"/Settings/DF_PAG", 0L);
    std::vector<PaymentTermRow> terms;
    if (!ListTerms(&terms)) failed();
    for (const PaymentTermRow& term : terms) {
        if (term.rif == defaultTerm) {
            m_Data.TIPOPAG = term.dicitura;
            m_Data.TERMINE = term.termine;
        }
    }

    // Another document: nothing typed into the one it replaces stays.
    ShowRecord(false);
    ShowTitle();
    m_Stored = m_Data;
    m_bModified = false;
    return read;
}

bool KobPanel::ListTypes(long filtro, std::vector<DocTypeRow>* types) {
    m_pTipo->Clear();
    const bool read = ListDocTypes(m_pSQL, filtro, types);
    for (const DocTypeRow& type : *types)
        m_pTipo->Append(type.dicitura, new KobChoiceData(type.rif));
    return read;
}

bool KobPanel::ListTerms(std::vector<PaymentTermRow>* terms) {
    m_pPagamento->Clear();
    const bool read = ListPaymentTerms(m_pSQL, terms);
    for (const PaymentTermRow& term : *terms) {
        m_pPagamento->Append(term.dicitura, new KobChoiceData(term.termine));
    }
    return read;
}

bool KobPanel::HoldsDatabaseRows() const {
    if (m_Data.NCLIENTE != 0 || m_Data.RIF != 0 || !m_Data.PAGCNT.empty()) return true;
    for (int line = 0; line < m_pGrid->GetLine(); ++line) {
        if (m_pGrid->GetLineParam(line) != 0) return true;
    }
    return false;
}

void KobPanel::DatabaseChanged() {
    if (!m_bModified) {
        StartNewDocument();
        return;
    }
    // A saved document keeps its one type: its save is refused here.
    if (m_Data.NKOB != 0) return;
    TakeInput();
    if (!HoldsDatabaseRows()) {
        m_Data.DBSTAMP.Stamp(m_pSQL);
    } else if (IsFromOtherDatabase()) {
        // Kept for the user to copy, and never saved here: the customer, the articles and the
        // type of those numbers are other rows in this database. The type is none of the ones
        // listed now, even where one has the same number.
        m_Data.RIF = 0;
    }
    long filtro = 0;
    long defaultType = 0;
    if (ReadDefaultDocType(m_pSQL, *wxConfigBase::Get(), &filtro, &defaultType) == DbRead::Failed)
        KobDbError();
    std::vector<DocTypeRow> types;
    if (!ListTypes(filtro, &types)) KobDbError();
    std::vector<PaymentTermRow> terms;
    if (!ListTerms(&terms)) KobDbError();
    UpdateData(true);
}

bool KobPanel::SelectDoc(long rif) {
    // The types listed are those of the database connected now: none is the document's.
    if (KobRefuseOtherDatabase(m_Data.DBSTAMP, this)) {
        m_pTipo->SetSelection(wxNOT_FOUND);
        UpdateData(true);
        return false;
    }
    // The type and the account it brings are read before anything of the document changes: one
    // that cannot be read leaves the document of its type, and the choice goes back to that type.
    auto putBack = [this] {
        UpdateData(true);
        return false;
    };
    DocTypeRow type;
    std::string error;
    const DbRead typeRead = ReadDocType(m_pSQL, rif, &type, &error);
    if (!KobReadDone(typeRead, error, this)) return putBack();
    if (type.formato != m_Data.FORMATO && m_Data.FORMATO != -1 && m_bModified) {
        KobError(kLayoutRefused, this);
        return putBack();
    }
    KobPanelData payee = m_Data;
    CopyDocTypeFields(type, &payee);
    DbRead accountRead = DbRead::Found;
    if (!payee.TMOV) {
        payee.PAGMOD = PagModFromRifTip(type.riftip);
        accountRead = ApplyDebtorAccount(m_pSQL, type.rifcnt, &payee, &error);
    } else if (payee.NCLIENTE != 0) {
        accountRead = ApplySupplierAccount(m_pSQL, &payee, &error);
    }
    // An account deleted meanwhile leaves the payment data as they were.
    if (accountRead == DbRead::Failed) {
        KobReadDone(accountRead, error, this);
        return putBack();
    }

    m_Data.RIF = rif;
    CopyDocTypeFields(type, &m_Data);
    m_Data.PAGMOD = payee.PAGMOD;
    m_Data.PAGCNT = payee.PAGCNT;
    m_Data.BIC = payee.BIC;
    if (type.formato != m_Data.FORMATO) {
        const short oldColumns = DocLayoutColumns(m_Data.FORMATO);
        SaveProfile(static_cast<short>(m_Data.FORMATO));
        m_Data.CALCOLA = type.calcola;
        m_Data.FORMATO = type.formato;
        // Only a document without changes gets here: its lines are carried over cell by cell,
        // so the body fits the new columns.
        m_Data.CONTENUTO = EncodeDocBody(DecodeDocBody(m_Data.CONTENUTO, oldColumns),
                                         DocLayoutColumns(m_Data.FORMATO));
        InitFormato();
    } else if (type.calcola != m_Data.CALCOLA) {
        m_Data.CALCOLA = type.calcola;
        SetAmountStyle();
    }

    UpdateData(true);
    ShowTitle();
    m_bModified = true;
    return true;
}

bool KobPanel::ReadDocument(long rif, long nkob) {
    std::string error;
    switch (OpenDocument(rif, nkob, &error)) {
        case DbRead::Found:
            return true;
        case DbRead::Failed:
            // The document may well be there: the one open stays as it is, and the user is told
            // why the other could not be read.
            KobError(KobDbErrorText(wxString::FromUTF8(error)), this);
            return false;
        case DbRead::NotFound:
            break;
    }
    // Never leave a mixture of the old document and the new type: start afresh.
    KobError(kOpenFailed, this);
    StartNewDocument();
    return false;
}

DbRead KobPanel::OpenDocument(long rif, long nkob, std::string* error) {
    m_pInfo->SetFocus();
    KobPanelData doc;
    wxString dicitura;
    const DbRead read = ReadStoredDocument(m_pSQL, rif, nkob, &doc, &dicitura, error);
    if (read != DbRead::Found) return read;

    const long oldFormato = m_Data.FORMATO;
    m_Data = doc;
    // Shown with the figures it was stored with.
    m_Stored = doc;
    m_pTipo->Clear();
    m_pTipo->Append(dicitura, new KobChoiceData(rif));
    m_pTipo->Enable(false);
    if (m_Data.FORMATO != oldFormato) {
        SaveProfile(static_cast<short>(oldFormato));
        InitFormato();
    }
    SetAmountStyle();

    // Another document: nothing typed into the one it replaces stays.
    ShowRecord(false);
    ShowTitle();
    m_pCategoria->SetFocus();
    m_bModified = false;
    return read;
}

bool KobPanel::IsFromOtherDatabase() const { return m_Data.DBSTAMP.IsOther(m_pSQL); }

void KobPanel::TakeInput() {
    if (!m_bModified) return;
    m_pGrid->CommitEdit();
    UpdateData(false);
}

bool KobPanel::WriteDocument() {
    m_strSaveError.clear();
    m_bSaveConflict = false;
    m_bSaveDeclined = false;
    m_strSaveError = TakeTypedDate(m_pData, L"Data");
    if (!m_strSaveError.empty()) return false;
    // A value refused while the input is taken (here, or as the focus leaves its field) has been
    // put back: the save stops, so that the user sees what would be stored and saves again.
    m_strRefused.clear();
    m_bHoldRefusal = true;
    m_pInfo->SetFocus();
    m_pGrid->CommitEdit();
    m_pGrid->EffectiveLine();
    UpdateData(false);
    m_bHoldRefusal = false;
    if (!m_strRefused.empty()) {
        m_strSaveError = m_strRefused;
        return false;
    }

    // The same number in another database is another document, customer or article: never
    // written over, nor filed under them.
    if (IsFromOtherDatabase()) {
        m_strSaveError = KOB_OTHER_DATABASE;
        return false;
    }
    const DocSaveResult result = SaveDocument(m_pSQL, &m_Data, &m_Stored, m_billCheck);
    if (result.status != DocSaveResult::Saved) {
        m_strSaveError = result.error;
        m_bSaveConflict = result.status == DocSaveResult::Conflict;
        m_bSaveDeclined = result.status == DocSaveResult::Declined;
        return false;
    }
    m_Stored = m_Data;
    if (result.reference == DocRefResult::PvrFailed) {
        KobWarning(kDocRefPvrWarning, this);
    } else if (result.reference == DocRefResult::ScorFailed) {
        KobWarning(kDocRefScorWarning, this);
    }

    UpdateData(true);
    ShowTitle();
    m_pCategoria->SetFocus();
    m_pTipo->Enable(false);
    m_bModified = false;
    PagCash();
    return true;
}

void KobPanel::PagCash() {
    const wxString presets = wxConfigBase::Get()->Read(L"/Settings/PG_DEF", wxString());
    if (OfferCashPayment(this, m_pSQL, &m_Data, presets) != CashResult::Booked) return;
    UpdateData(true);
    m_bModified = false;
}

DbWrite KobPanel::WriteDocumentPrn() {
    if (IsFromOtherDatabase()) return DbWrite::Failed;
    const DbWrite written = MarkDocumentPrinted(m_pSQL, &m_Data);
    if (written != DbWrite::Done) return written;
    // The mark is stored: a later save has nothing to write for it.
    m_Stored.PRINTER = m_Data.PRINTER;
    m_Stored.DATAPRN = m_Data.DATAPRN;
    return written;
}

void KobPanel::OnChoiceDoc(wxCommandEvent&) {
    if (m_bShowing) return;
    long rif = 0;
    if (ItemValue(m_pTipo, m_pTipo->GetSelection(), &rif)) SelectDoc(rif);
}

void KobPanel::OnDateChange(wxDateEvent&) {
    if (m_bShowing) return;
    UpdateData(false);
    m_bModified = true;
}

void KobPanel::OnChoiceChange(wxCommandEvent&) {
    if (m_bShowing) return;
    UpdateData(false);
    m_bModified = true;
}

void KobPanel::OnChoicePag(wxCommandEvent&) {
    if (m_bShowing) return;
    // The terms listed may be those of the database connected now: the document keeps its own.
    if (KobRefuseOtherDatabase(m_Data.DBSTAMP, this)) {
        UpdateData(true);
        return;
    }
    long days = 0;
    if (ItemValue(m_pPagamento, m_pPagamento->GetSelection(), &days)) m_Data.TERMINE = days;
    UpdateData(false);
    m_bModified = true;
}

void KobPanel::OnEditChange(wxCommandEvent&) {
    if (!m_bShowing) m_bModified = true;
}

void KobPanel::OnGridChange(OVGridEvent&) {
    if (!m_bShowing) m_bModified = true;
}

void KobPanel::OnGridLine(OVGridEvent&) {
    m_bModified = true;
    UpdateData(false);
}

void KobPanel::OnKillFocus(wxFocusEvent& event) {
    UpdateData(false);
    event.Skip();
}

void KobPanel::OnGridUpdate(OVGridEvent& event) {
    // The article is looked up only for a code that changed: a code committed as it stood keeps
    // the line's description and price, however the article's price has moved since.
    if (event.column == 1 && m_pGrid->GetValue(1, event.line) != event.previous) {
        if (!IsFromOtherDatabase()) {
            PriceLine(event.line, event.previous);
        } else {
            // The code names another article in the database connected now: the line stays as it
            // was until the document's own database is connected again. A save taking the input
            // refuses with the same text itself. Only the code goes back: the record may hold the
            // lines as they were before a cell that holds no number, and every other cell stays as
            // typed.
            m_pGrid->SetValue(1, event.line, event.previous);
            if (!m_bHoldRefusal) KobRefuseOtherDatabase(m_Data.DBSTAMP, this);
        }
    }
    m_bModified = true;
    m_bCodeBar = false;
    UpdateData(false);
}

void KobPanel::OnGridTooLong(OVGridEvent& event) {
    // A number typed longer than its column holds: the cell kept what it had, and what was typed
    // is refused whole, naming the column, rather than cut to the limit. A save that commits the
    // cell stops on it.
    const OVGridColumn* column = m_pGrid->ColumnAt(event.column);
    if (!column) return;
    Refuse(
        NumberTooLongText(event.typed, column->name, static_cast<unsigned long>(event.limit), true),
        nullptr);
}

void KobPanel::PriceLine(int line, const wxString& previous) {
    ArticleRow found;
    std::string error;
    switch (FindArticle(m_pSQL, m_pGrid->GetValue(1, line), m_Data.CATEGORIA, &found, &error)) {
        case ArticleLookup::Found:
            break;
        case ArticleLookup::NotFound:
            return;
        default:
            RefuseUnread(line, previous, error);
            return;
    }
    if (found.rif == m_pGrid->GetLineParam(line)) {
        // The code of the article the line holds, typed again (in another letter case, which the
        // look-up takes for the same code): it shows as stored, and the line keeps its
        // description and price, however the article's price has moved since.
        m_pGrid->SetValue(1, line, found.codice);
    } else {
        PricedArticle article;
        const double factor = CurrencyFactor(m_Data.VALUTA, wxConfigBase::Get());
        switch (PriceFoundArticle(m_pSQL, found, m_Data, factor, &article, &error)) {
            case ArticleLookup::Found:
                break;
            case ArticleLookup::Failed:
                // Without the customer's rule the price would be a guess.
                RefuseUnread(line, previous, error);
                return;
            default:
                // Refused: the line stays as it was, its code included.
                m_pGrid->SetValue(1, line, previous);
                Refuse(KOB_TOO_LARGE, nullptr);
                return;
        }
        for (const CellWrite& cell : article.cells) m_pGrid->SetValue(cell.column, line, cell.text);
        // What the line took from stock stays with it: the next save unloads the new article,
        // and nothing when the line holds again the article it was unloaded for.
        m_pGrid->SetLineParam(line, article.rif);
        ShowUnloadMark(line);
    }
    if (m_bCodeBar) {
        // The Enter that committed the code moved the editor on: go back over two cells.
        wxCommandEvent back(wxEVT_MENU, OVGRID_ID_PREV);
        back.SetEventObject(m_pGrid);
        m_pGrid->GetEventHandler()->AddPendingEvent(back);
        m_pGrid->GetEventHandler()->AddPendingEvent(back);
    }
}

// clang-format off
wxBEGIN_EVENT_TABLE(KobPanel, wxScrolled<wxPanel>)
    EVT_CHOICE(ID_KOB_TIPO, KobPanel::OnChoiceDoc)
    EVT_DATE_CHANGED(ID_KOB_DATA, KobPanel::OnDateChange)
    EVT_TEXT(ID_KOB_DATA, KobPanel::OnEditChange)
    EVT_CHECKBOX(ID_KOB_IVAINCL, KobPanel::OnChoiceChange)
    EVT_CHOICE(ID_KOB_PAGAMENTO, KobPanel::OnChoicePag)
    EVT_CHOICE(ID_KOB_CATEGORIA, KobPanel::OnChoiceChange)
    EVT_TEXT(ID_KOB_INFO, KobPanel::OnEditChange)
    EVT_TEXT(ID_KOB_CONCERNE, KobPanel::OnEditChange)
    EVT_TEXT(ID_KOB_SCONTO, KobPanel::OnEditChange)
    EVT_TEXT(ID_KOB_PORTO, KobPanel::OnEditChange)
    EVT_OVGRID_UPDATE(ID_KOB_GRID, KobPanel::OnGridUpdate)
    EVT_OVGRID_TOO_LONG(ID_KOB_GRID, KobPanel::OnGridTooLong)
    EVT_OVGRID_CHANGE(ID_KOB_GRID, KobPanel::OnGridChange)
    EVT_OVGRID_LINE(ID_KOB_GRID, KobPanel::OnGridLine)
wxEND_EVENT_TABLE()
// clang-format on
