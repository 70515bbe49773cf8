// The article details list: reads each article and its supplier through the warehouse logic.
#include "dlgdettagli.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "msgbox.h"
#include "ovgrid.h"
#include "warehouse.h"

namespace {

struct Column {
    const wchar_t* header;
    long style;
    long width;  // default when the configuration store has none
};

const Column kColumns[] = {
    {L"Riferimento", 98, 80}, {L"Codice", 98, 100},    {L"Descrizione", 97, 200},
    {L"Numero", 98, 70},      {L"Fornitore", 97, 140}, {L"Prezzo", 84, 80},
};

// FillList tints the article columns 0 to 2 and the supplier columns 3 and 4 with these colours;
// the price column keeps the grid's own colour.
const wxColour kArticleColour(128, 0, 128);
const wxColour kSupplierColour(255, 128, 64);

}  // namespace

CDlgDettagli::CDlgDettagli(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Dettagli articoli", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    auto* table = new wxFlexGridSizer(1, 0, 0);
    m_pGrid = new OVGrid(this, 5999, wxSUNKEN_BORDER, wxDefaultPosition, wxSize(700, 160));
    table->Add(m_pGrid, 0, wxALL, 4);
    table->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(this, wxID_CANCEL, L"Esci"), 0, wxALL, 4);
    table->Add(row, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(table, 0, wxALL, 10);
    SetSizerAndFit(outer);
}

// FillList runs on every ShowModal, so m_arrRif must be filled before; Esci becomes the default so
// Enter closes.
int CDlgDettagli::ShowModal() {
    FillList();
    if (auto* esci = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL))) esci->SetDefault();
    SetFocus();
    return wxDialog::ShowModal();
}

void CDlgDettagli::FillList() {
    // The grid is emptied and its columns inserted anew each time; a width stored under
    // /DlgDettagli/Column_n replaces the default when a configuration store exists.
    m_pGrid->Empty();
    wxConfigBase* config = wxConfigBase::Get();
    for (short c = 0; c < 6; ++c) {
        long width = kColumns[c].width;
        if (config) width = config->Read(wxString::Format("/DlgDettagli/Column_%d", c), width);
        m_pGrid->InsertColumn(c, kColumns[c].header, kColumns[c].style, static_cast<short>(width));
    }
    for (short c = 0; c < 3; ++c) m_pGrid->SetColorColumn(c, kArticleColour);
    for (short c = 3; c < 5; ++c) m_pGrid->SetColorColumn(c, kSupplierColour);

    // A line left out or a name left empty because a read failed is told once, after the list.
    bool anyFailed = false;
    for (long rif : m_arrRif) {
        Articolo a;
        const ArticleRead read = ReadArticle(rif, &a);
        anyFailed = anyFailed || read == ArticleRead::Failed;
        // Only a found article gives a line; an article that is not found is skipped without
        // counting as a failure.
        if (read != ArticleRead::Found) continue;
        const int line = m_pGrid->InsertLine(-1);
        // A negative line means the grid took no more lines, and the remaining keys are dropped.
        if (line < 0) break;
        m_pGrid->SetValue(0, line, RecordNumberText(rif));
        m_pGrid->SetValue(1, line, a.CODICE);
        m_pGrid->SetValue(2, line, a.ARTICOLO);
        // A zero price leaves its cell empty instead of showing 0.00.
        if (a.PREZZO != 0) m_pGrid->SetValue(5, line, wxString::FromCDouble(a.PREZZO, 2));
        wxString supplier;
        bool failed = false;
        // The supplier cells are filled only when the article names a supplier and its name was
        // read; SupplierName sets failed when the read fails.
        if (a.NFORNITORE != 0 && SupplierName(a.NFORNITORE, &supplier, &failed)) {
            m_pGrid->SetValue(3, line, RecordNumberText(a.NFORNITORE));
            m_pGrid->SetValue(4, line, supplier);
        }
        anyFailed = anyFailed || failed;
    }
    if (anyFailed) KobDbError();
}
