/*
 * Turns typed text into the key of a document or sheet and ends with wxID_OK once that key is set.
 * OnOK sends the text to ApriKob or ApriFog according to m_bDocumenti, which the constructor
 * fixes. In documents mode the text is read either as a document number (FindDocByNumber) or as a
 * reference (FindDocsByReference). When a reference matches several documents, the CDlgApriRifLs
 * list settles the choice. In sheet mode the text is read as a hexadecimal number. Any failure
 * shows a message and leaves the dialog open, and OrderByDate keeps the choice list newest first.
 */
#include "dlgapririf.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "dlgparts.h"
#include "docstore.h"
#include "linebreak.h"
#include "msgbox.h"
#include "pastedtext.h"
#include "sqlvox.h"

namespace {

const wchar_t kNotFound[] = L"Il documento non esiste!";
const wchar_t kWrongSheet[] = L"Numero documento errato!";

// True only when the whole text is a date in day.month.year form; ParseFormat with an end iterator
// also accepts a date followed by other characters, and the end check refuses those.
bool ParseListDate(const wxString& text, wxDateTime* date) {
    wxString::const_iterator end;
    return date->ParseFormat(text, "%d.%m.%Y", &end) && end == text.end();
}

}  // namespace

// --- CDlgApriRif ------------------------------------------------------------------------------

CDlgApriRif::CDlgApriRif(wxWindow* parent, bool documenti)
    : wxDialog(parent, wxID_ANY, L"Apri documento con numero", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_bDocumenti(documenti),
      m_nDoc(0),
      m_nRif(0),
      m_pFattura(nullptr),
      m_pRiferimento(nullptr) {
    // The controls are created as children of the box's static box, which a wxStaticBoxSizer
    // expects of the windows it holds.
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this);
    wxWindow* box = frame->GetStaticBox();
    auto* label = new wxStaticText(box, wxID_ANY, L"Numero da cercare:");
    // Documents mode puts the Fattura/Riferimento pair and a wide field under the label; sheet
    // mode puts a narrow field beside the label, as ApriFog takes at most eight digits.
    if (documenti) {
        auto* radios = new wxBoxSizer(wxHORIZONTAL);
        radios->Add(new wxStaticText(box, wxID_ANY, L"Cerca col numero"), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        m_pFattura = new wxRadioButton(box, ID_APRIRIF_FATTURA, L"Fattura", wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
        m_pRiferimento = new wxRadioButton(box, ID_APRIRIF_RIFERIMENTO, L"Riferimento");
        // Fattura starts checked, so ApriKob reads the text as a document number unless
        // Riferimento is chosen; in sheet mode both radio pointers stay null and only ApriFog
        // runs.
        m_pFattura->SetValue(true);
        radios->Add(m_pFattura, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        radios->Add(m_pRiferimento, 0, wxALIGN_CENTER_VERTICAL);
        frame->Add(radios, 0, wxALL, 4);
        m_pTesto = new wxTextCtrl(box, ID_APRIRIF_TESTO, wxEmptyString, wxDefaultPosition,
                                  wxSize(300, -1));
        frame->Add(label, 0, wxALL, 4);
        frame->Add(m_pTesto, 0, wxEXPAND | wxALL, 4);
    } else {
        m_pTesto =
            new wxTextCtrl(box, ID_APRIRIF_TESTO, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        row->Add(m_pTesto, 0, wxALIGN_CENTER_VERTICAL);
        frame->Add(row, 0, wxALL, 4);
    }

    wxSizer* buttons = OkCancelRow(this);
    // The OK button becomes the default, so Enter in the field runs OnOK through the event table.
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(frame, 0, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    PasteOnOneLine(this);
    m_pTesto->SetFocus();
}

// Takes over OK: the dialog ends only when ApriKob or ApriFog calls EndModal, so a failed search
// leaves it open for another try.
void CDlgApriRif::OnOK(wxCommandEvent&) {
    if (m_bDocumenti)
        ApriKob();
    else
        ApriFog();
}

void CDlgApriRif::ApriKob() {
    // Cleared first so that no key from an earlier attempt survives a failed search; the text is
    // upper-cased so both paths read capitals.
    m_nRif = 0;
    const wxString text = m_pTesto->GetValue().Upper();
    if (text.empty()) {
        KobError(L"Inserire un numero da ricercare!");
        return;
    }

    // Number path: ParseDocNumber splits the text into the type link riflink and the number
    // m_nDoc, and FindDocByNumber writes the type's key into m_nRif, which stays 0 when nothing
    // matches.
    if (m_pFattura->GetValue()) {
        long riflink = 0;
        if (!ParseDocNumber(text, &riflink, &m_nDoc)) {
            KobError(kNotFound);
            return;
        }
        DocSearchOutcome outcome;
        {
            wxBusyCursor busy;
            // wxSafeYield lets pending events such as repaints run before the blocking search,
            // with input to other windows held off meanwhile; the busy cursor lasts only for the
            // block.
            wxSafeYield(this, true);
            outcome = FindDocByNumber(m_pSQL, riflink, m_nDoc, &m_nRif);
        }
        if (outcome.Incomplete()) {
            // A type that could not be searched may hold the document, or hold it before the
            // type found: the search has no answer.
            m_nRif = 0;
            KobError(KobDbErrorText(wxString::FromUTF8(outcome.error)), this);
        } else if (m_nRif != 0) {
            EndModal(wxID_OK);
        } else {
            KobError(kNotFound);
        }
        return;
    }

    // Reference path: ParseDocReference classifies the text and returns the reference to search
    // for; an Invalid kind puts the focus back in the field for correcting.
    wxString reference;
    const DocRefKind kind = ParseDocReference(text, m_pSQL, &reference);
    if (kind == DocRefKind::Invalid) {
        KobError(L"Attenzione! Numero riferimento errato.");
        m_pTesto->SetFocus();
        return;
    }
    CDlgApriRifDataArray found;
    DocSearchOutcome outcome;
    {
        wxBusyCursor busy;
        wxSafeYield(this, true);
        outcome = FindDocsByReference(m_pSQL, kind, reference, &found);
    }
    // m_nDoc is reset so that the final check needs both keys from this search; m_nRif is still 0
    // from the start of the method.
    m_nDoc = 0;
    if (outcome.Incomplete()) {
        // The documents of a type that could not be searched may carry the reference too: a
        // choice among the others would be a guess.
        KobError(KobDbErrorText(wxString::FromUTF8(outcome.error)), this);
    } else if (found.size() == 1) {
        // Exactly one match is taken without asking.
        m_nRif = found[0].RIF;
        m_nDoc = found[0].NKOB;
    } else if (found.size() > 1) {
        // Several matches: the list reads found by index through its pointer, and both stay alive
        // here until the list is closed; cancelling it leaves both keys at 0.
        CDlgApriRifLs choice(this, &found);
        choice.CenterOnParent(wxBOTH);
        if (choice.ShowModal() == wxID_OK) {
            m_nRif = choice.m_nRif;
            m_nDoc = choice.m_nDoc;
        }
    } else {
        KobError(kNotFound);
    }
    // Both keys are set only after a single match or a confirmed choice, so every error branch
    // leaves the dialog open.
    if (m_nRif != 0 && m_nDoc != 0) EndModal(wxID_OK);
}

// Accepts one to eight hexadecimal digits, either case thanks to Upper, with a value of 1 to
// 0x7fffffff; for example "1A" gives 1*16+10 = 26, while "80000000" is above the range and is
// refused.
void CDlgApriRif::ApriFog() {
    const wxString text = m_pTesto->GetValue().Upper();
    unsigned long value = 0;
    // A text of more than eight characters is refused here; the loop still runs over it, but its
    // value is then ignored.
    bool valid = !text.empty() && text.length() <= 8;
    for (wxUniChar c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else {
            valid = false;
            break;
        }
        value = value * 16 + static_cast<unsigned long>(d);
    }
    // Zero, such as "0" or "000", is refused like a character that is not a hexadecimal digit.
    if (!valid || value < 1 || value > 0x7fffffffUL) {
        m_nDoc = 0;
        KobError(kWrongSheet);
        return;
    }
    m_nDoc = static_cast<long>(value);
    EndModal(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgApriRif, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgApriRif::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

// --- CDlgApriRifLs
// ----------------------------------------------------------------------------

CDlgApriRifLs::CDlgApriRifLs(wxWindow* parent, CDlgApriRifDataArray* dati)
    : wxDialog(parent, wxID_ANY, L"Apri documento con numero"),
      m_nDoc(0),
      m_nRif(0),
      m_pDati(dati) {
    // The list reuses ID_APRIRIF_TESTO, the id the event table maps to item activation.
    m_pLista = new wxListCtrl(this, ID_APRIRIF_TESTO, wxDefaultPosition, wxSize(580, 260),
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    struct Column {
        const wchar_t* title;
        wxListColumnFormat format;
        long width;
    };
    const Column columns[] = {
        {L"Cliente", wxLIST_FORMAT_LEFT, 160}, {L"N\u00b0", wxLIST_FORMAT_CENTRE, 80},
        {L"Data", wxLIST_FORMAT_CENTRE, 80},   {L"Stampa", wxLIST_FORMAT_CENTRE, 80},
        {L"Importo", wxLIST_FORMAT_RIGHT, 80},
    };
    // The widths the open-document dialog stores; this list only reads them.
    wxConfigBase* config = wxConfigBase::Get();
    // Five columns; a width stored under /DlgOpen/Column_n replaces the default width in
    // columns[n].
    for (int c = 0; c < 5; ++c) {
        m_pLista->InsertColumn(c, columns[c].title, columns[c].format,
                               static_cast<int>(config->ReadLong(
                                   wxString::Format("/DlgOpen/Column_%d", c), columns[c].width)));
    }
    // OrderByDate places each row by its date in column 2, so the list is newest first whatever
    // the order of dati; the item data keeps the row's index in dati, because later insertions
    // shift positions.
    for (size_t i = 0; i < dati->size(); ++i) {
        const CDlgApriRifData& d = (*dati)[i];
        // A row is one line: a name stored with line ends is shown joined on it.
        const long item =
            m_pLista->InsertItem(OrderByDate(m_pLista, 2, d.DATA), OneLineText(d.CLIENTE));
        m_pLista->SetItem(item, 1, DocumentNumberText(d.RIFLINK, d.NKOB));
        m_pLista->SetItem(item, 2, d.DATA);
        m_pLista->SetItem(item, 3, d.DATAPRN);
        m_pLista->SetItem(item, 4, d.TOTALE);
        m_pLista->SetItemData(item, static_cast<long>(i));
    }

    wxSizer* buttons = OkCancelRow(this);
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_pLista, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
}

// Shared end for OK and double-click: an index outside the list (GetNextItem gives -1 with no
// selection), or item data that is not an index of m_pDati, leaves the dialog open and the keys
// unchanged.
void CDlgApriRifLs::Choose(long item) {
    if (item < 0 || item >= m_pLista->GetItemCount()) return;
    const size_t index = static_cast<size_t>(m_pLista->GetItemData(item));
    if (index >= m_pDati->size()) return;
    m_nRif = (*m_pDati)[index].RIF;
    m_nDoc = (*m_pDati)[index].NKOB;
    EndModal(wxID_OK);
}

void CDlgApriRifLs::OnOK(wxCommandEvent&) {
    Choose(m_pLista->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CDlgApriRifLs::OnItemActivated(wxListEvent& event) { Choose(event.GetIndex()); }

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgApriRifLs, wxDialog)
    EVT_BUTTON(wxID_OK, CDlgApriRifLs::OnOK)
    EVT_LIST_ITEM_ACTIVATED(ID_APRIRIF_TESTO, CDlgApriRifLs::OnItemActivated)
wxEND_EVENT_TABLE()
// clang-format on

long OrderByDate(wxListCtrl* list, int column, wxString date) {
    // A date that does not parse goes to the end. Otherwise the row goes before the first row with
    // an earlier date, after rows with the same date. Example: for rows dated the 5th and the 1st
    // of a month and a new row of the 3rd, row 0 is not earlier but row 1 is, so 1 is returned.
    const long count = list->GetItemCount();
    wxDateTime wanted;
    if (!ParseListDate(date, &wanted)) return count;
    for (long i = 0; i < count; ++i) {
        wxDateTime existing;
        if (ParseListDate(list->GetItemText(i, column), &existing) && existing < wanted) return i;
    }
    return count;
}
