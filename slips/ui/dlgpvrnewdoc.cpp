/*
 * Runs the dialog that starts a creditor document from a scanned slip: a type choice and a
 * coding-line field, located by id in each handler. ShowModal fills the choice and settles RIF and
 * FORMATO from a preset RIF or the stored default type. OnChoiceDoc rereads the chosen type so
 * that both members follow the user's pick. OnOK refuses to close without a type, parses the line
 * into PAGRIF, PAGCNT, IMPORTO and VALUTA, and closes only when no recorded document holds the
 * same slip.
 */
#include "dlgpvrnewdoc.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "dlgparts.h"
#include "docstore.h"
#include "kobpanel.h"
#include "msgbox.h"
#include "pastedtext.h"
#include "pvrscan.h"
#include "sqlvox.h"
#include "storedbill.h"

namespace {

enum { ID_TIPO = 5999, ID_RIGA = 6000 };

// Gives 0 for an item out of range or one whose client object is not a KobChoiceData, so callers
// read 0 as no type.
long ItemRif(const wxChoice* choice, int item) {
    if (item < 0 || static_cast<unsigned>(item) >= choice->GetCount()) return 0;
    const auto* data = dynamic_cast<const KobChoiceData*>(choice->GetClientObject(item));
    return data ? data->Value() : 0;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgPVRNewDoc, wxDialog)
    EVT_CHOICE(ID_TIPO, CDlgPVRNewDoc::OnChoiceDoc)
    EVT_BUTTON(wxID_OK, CDlgPVRNewDoc::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

CDlgPVRNewDoc::CDlgPVRNewDoc(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Nuovo documento da lettore ottico"),
      RIF(0),
      FORMATO(-1),
      IMPORTO(0),
      VALUTA(0) {
    auto* box =
        new wxStaticBoxSizer(wxVERTICAL, this, L" Tipo di documento creditore e riga di codifica ");
    wxWindow* in = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 2, 4, 4);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(in, wxID_ANY, L"Tipo di documento"), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(in, ID_TIPO, wxDefaultPosition, wxSize(260, -1)));
    grid->Add(new wxStaticText(in, wxID_ANY, L"Riga di codifica"), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(in, ID_RIGA, wxEmptyString, wxDefaultPosition, wxSize(500, -1)), 1,
              wxEXPAND);
    box->Add(grid, 1, wxEXPAND | wxALL, 8);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 0, wxEXPAND | wxALL, 4);
    top->Add(ButtonRow(this), 0, wxEXPAND | wxALL, 4);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);
    PasteOnOneLine(this);
}

int CDlgPVRNewDoc::ShowModal() {
    wxConfigBase* config = wxConfigBase::Get();
    long filtro = 0;
    long defaultType = 0;
    // A failed read is reported but does not stop the dialog: the choice is still filled below.
    if (ReadDefaultDocType(m_pSQL, *config, &filtro, &defaultType) == DbRead::Failed)
        KobError(KobDbErrorText(), this);

    auto* choice = static_cast<wxChoice*>(FindWindow(ID_TIPO));
    choice->Clear();
    std::vector<DocTypeRow> types;
    if (!ListDocTypes(m_pSQL, filtro, &types)) KobError(KobDbErrorText(), this);
    // Copied before the loop because the default-type branch writes RIF. A nonzero preset selects
    // only its own type and ignores the default. With preset 0 and defaultType 7, the row with rif
    // 7 is selected and sets RIF to 7.
    const long preset = RIF;
    for (const DocTypeRow& type : types) {
        // Types whose tmov is false are never offered.
        if (!type.tmov) continue;
        const int item = choice->Append(type.dicitura, new KobChoiceData(type.rif));
        if (preset != 0) {
            if (type.rif != preset) continue;
            choice->SetSelection(item);
            FORMATO = type.formato;
        } else if (type.rif == defaultType) {
            choice->SetSelection(item);
            RIF = type.rif;
            FORMATO = type.formato;
        }
    }
    // A preset that matched no listed row leaves nothing selected, and RIF drops to 0 so that OnOK
    // asks for a type. FORMATO keeps whatever it held before.
    if (choice->GetSelection() == wxNOT_FOUND) RIF = 0;

    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    FindWindow(ID_RIGA)->SetFocus();
    return wxDialog::ShowModal();
}

// The type is read again from the database rather than taken from the list. NotFound clears RIF so
// "Conferma" refuses it; Failed keeps the previous RIF and FORMATO.
void CDlgPVRNewDoc::OnChoiceDoc(wxCommandEvent&) {
    auto* choice = static_cast<wxChoice*>(FindWindow(ID_TIPO));
    const int item = choice->GetSelection();
    if (item == wxNOT_FOUND) return;
    const long rif = ItemRif(choice, item);
    DocTypeRow type;
    switch (ReadDocType(m_pSQL, rif, &type)) {
        case DbRead::Found:
            RIF = rif;
            FORMATO = type.formato;
            break;
        case DbRead::NotFound:
            RIF = 0;
            break;
        case DbRead::Failed:
            break;
    }
}

void CDlgPVRNewDoc::OnOK(wxCommandEvent&) {
    auto* field = static_cast<wxTextCtrl*>(FindWindow(ID_RIGA));
    // Without a type, "Conferma" shows no message; it only moves the focus to the choice.
    if (RIF == 0) {
        FindWindow(ID_TIPO)->SetFocus();
        return;
    }
    CodingLineParts parts;
    switch (ParseCodingLine(field->GetValue(), &parts)) {
        case CodingLineStatus::TooShort:
            KobError(L"Errore! Riga di codifica troppo corta.", this);
            return;
        case CodingLineStatus::Malformed:
            KobError(L"Errore! Riga di codifica non corretta.", this);
            return;
        case CodingLineStatus::Ok:
            break;
    }
    PAGRIF = parts.reference;
    PAGCNT = parts.account;
    // Every accepted line sets the amount, so a slip without one never keeps the amount of a
    // line refused before it.
    IMPORTO = parts.Amount();
    VALUTA = parts.currency;

    // Failed lookups are reported, but the slip is still accepted unless a match was found.
    const SlipDuplicate dup = FindSlipDocument(m_pSQL, PAGRIF, PAGCNT);
    if (dup.status == SlipDuplicate::ListFailed || dup.failedTables > 0)
        KobError(KobDbErrorText(), this);
    // Only a match tied to a stored document refuses the slip; the field is cleared so the next
    // scan starts empty.
    if (dup.status == SlipDuplicate::Found && dup.riflink != 0 && dup.nkob != 0) {
        KobError(StoredBillText(SlipAsDuplicate(dup)), this);
        field->ChangeValue(wxEmptyString);
        field->SetFocus();
        return;
    }
    EndModal(wxID_OK);
}
