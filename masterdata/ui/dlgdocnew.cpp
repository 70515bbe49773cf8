/*
 * Builds the two-page properties dialog for one document type and moves its values between the
 * controls and the public members. ShowModal shows the members and loads into the combobox the
 * accounts offered for the reference kind. It disables the archive box and the layout choice when
 * they may not be changed. UpdateData(true) reads the controls back, through m_kept, so untouched
 * fields keep their stored values. Changing the reference kind reloads the accounts and remembers,
 * for each kind, which account was chosen. OnOK reads the controls and checks the reference
 * settings with CheckDocTypeReference. It ends through EndConfirmed only when the check passes.
 */
#include "dlgdocnew.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

#include "conticons.h"
#include "dlgparts.h"
#include "doctypes.h"
#include "msgbox.h"
#include "numberctrl.h"
#include "pastedtext.h"

namespace {

enum {
    ID_NOTEBOOK = 5999,
    ID_DICITURA = 6000,
    ID_DOCUMENTO = 6001,
    ID_IVA = 6002,
    ID_COMUNICA = 6003,
    ID_FORMPAG = 6004,
    ID_ARCHIVIO = 6005,
    ID_IVAINCL = 6006,
    ID_CALCOLA = 6007,
    ID_SCARICO = 6008,
    ID_NORIEPILOGO = 6009,
    ID_NOARROTONDAFR = 6010,
    ID_FRANCHI = 6011,
    ID_DOLLARI = 6012,
    ID_EURO = 6013,
    ID_DEBITORI = 6014,
    ID_CREDITORI = 6015,
    ID_FORMATO_LABEL = 6016,
    ID_T1 = 6017,  // 6017 to 6020: T1 to T4
    ID_CONTO = 6021,
    ID_CODIFICA = 6022,
    ID_PVR = 6023,  // 6023 to 6025: PVR, QR fattura, QR IBAN
    ID_QRFATTURA = 6024,
    ID_QRIBAN = 6025,
    ID_RIFGEN = 6026,
};

// The radio buttons of each group, in the order of their values.
const int kValutaIds[] = {ID_FRANCHI, ID_EURO, ID_DOLLARI};
const int kTmovIds[] = {ID_DEBITORI, ID_CREDITORI};
// Relies on the four layout ids following each other from ID_T1 in the enum.
const int kFormatoIds[] = {ID_T1, ID_T1 + 1, ID_T1 + 2, ID_T1 + 3};
const int kRiftipIds[] = {ID_PVR, ID_QRFATTURA, ID_QRIBAN};

const wxString kNoAccount =
    L"Per generare il numero di riferimento in modo automatico é imperativo selezionare un "
    L"numero di conto!";
const wxString kBadTemplate = L"La codifica di riferimento non é corretta!";

// The optional id lets the "Formato:" label be found again, so ShowModal can enable or disable it
// together with its radios.
wxStaticText* Label(wxWindow* parent, const wxString& text, int id = wxID_ANY) {
    return new wxStaticText(parent, id, text);
}

}  // namespace

CDlgDocNew::CDlgDocNew(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Proprietà tipo documento") {
    auto* book = new wxNotebook(this, ID_NOTEBOOK);

    // Page "Base".
    auto* base = new wxPanel(book, 1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // Five label and field rows, filled in order by addRow.
    auto* grid = new wxFlexGridSizer(5, 2, 4, 4);
    // Captures grid by reference, so it always adds to whatever grid points to; it is used only
    // while grid is the "Base" grid.
    auto addRow = [&](const wxString& label, wxWindow* field) {
        grid->Add(Label(base, label), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
    };
    addRow(L"Descrizione",
           new wxTextCtrl(base, ID_DICITURA, "", wxDefaultPosition, wxSize(240, -1)));
    addRow(L"Etichetta",
           new wxTextCtrl(base, ID_DOCUMENTO, "", wxDefaultPosition, wxSize(200, -1)));
    m_pIva = new CNumberCtrl(base, ID_IVA, "", wxDefaultPosition, wxSize(50, -1), 0,
                             wxDefaultValidator, wxTextCtrlNameStr);
    m_pIva->SetFieldLabel(L"Percentuale IVA");
    addRow(L"Percentuale IVA", m_pIva);
    addRow(L"Comunicazione",
           new wxTextCtrl(base, ID_COMUNICA, "", wxDefaultPosition, wxSize(240, -1)));
    addRow(L"Formato testo pagamento",
           new wxTextCtrl(base, ID_FORMPAG, "", wxDefaultPosition, wxSize(240, -1)));

    auto* boxes = new wxBoxSizer(wxVERTICAL);
    boxes->Add(new wxCheckBox(base, ID_ARCHIVIO, L"Archivio"), 0, wxBOTTOM, 2);
    boxes->Add(new wxCheckBox(base, ID_IVAINCL, L"IVA inclusa"), 0, wxBOTTOM, 2);
    boxes->Add(new wxCheckBox(base, ID_CALCOLA, L"Calcolazione"), 0, wxBOTTOM, 2);
    boxes->Add(new wxCheckBox(base, ID_SCARICO, L"Scarico merce dal magazzino"), 0, wxBOTTOM, 2);
    boxes->Add(new wxCheckBox(base, ID_NORIEPILOGO, L"Non includere nel riepilogo pagamenti"), 0,
               wxBOTTOM, 2);
    boxes->Add(new wxCheckBox(base, ID_NOARROTONDAFR,
                              L"Non arrotondare l'importo dei documenti in Franchi (Fr)"),
               0, wxBOTTOM, 2);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* formato = new wxBoxSizer(wxVERTICAL);
    formato->Add(Label(base, L"Formato:", ID_FORMATO_LABEL), 0, wxBOTTOM, 2);
    const wchar_t* const layouts[] = {L"T1 - Generale", L"T2 - Edilizia", L"T3 - Compatto",
                                      L"T4 - Esteso"};
    // Only the first button gets wxRB_GROUP, so the four layouts form one group apart from the
    // currency group.
    for (int i = 0; i < 4; ++i)
        formato->Add(new wxRadioButton(base, kFormatoIds[i], layouts[i], wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0));
    auto* valuta = new wxBoxSizer(wxVERTICAL);
    valuta->Add(Label(base, L"Valuta:"), 0, wxBOTTOM, 2);
    // Created and shown in this order: "Euro" has the id 6013, "Dollari" 6012.
    valuta->Add(new wxRadioButton(base, ID_FRANCHI, L"Franchi (Fr)", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP));
    valuta->Add(new wxRadioButton(base, ID_EURO, L"Euro (€)"));
    valuta->Add(new wxRadioButton(base, ID_DOLLARI, L"Dollari ($)"));
    auto* gestione = new wxBoxSizer(wxVERTICAL);
    gestione->Add(Label(base, L"Gestione:"), 0, wxBOTTOM, 2);
    gestione->Add(new wxRadioButton(base, ID_DEBITORI, L"Debitori", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP));
    gestione->Add(new wxRadioButton(base, ID_CREDITORI, L"Creditori"));
    columns->Add(formato, 1, wxRIGHT, 10);
    columns->Add(valuta, 1, wxRIGHT, 10);
    columns->Add(gestione, 1);

    auto* baseSizer = new wxBoxSizer(wxVERTICAL);
    baseSizer->Add(grid, 0, wxALL, 6);
    baseSizer->Add(boxes, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    baseSizer->Add(columns, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    base->SetSizer(baseSizer);

    // Page "Avanzate".
    auto* adv = new wxPanel(book, 2, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* heading = Label(adv, L"Per documenti debitori");
    wxFont bold = heading->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(bold);
    auto* advGrid = new wxFlexGridSizer(4, 2, 4, 4);
    // Read-only, and filled by UpdateCnt with the accounts offered for the current reference kind.
    m_pConti = new wxBitmapComboBox(adv, ID_CONTO, "", wxDefaultPosition, wxSize(200, -1), 0,
                                    nullptr, wxCB_READONLY);
    advGrid->Add(Label(adv, L"Tipo di conto"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    advGrid->Add(m_pConti, 0, wxALIGN_CENTER_VERTICAL);
    advGrid->Add(Label(adv, L"Codifica referimento"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    auto* codifica = new wxTextCtrl(adv, ID_CODIFICA, "", wxDefaultPosition, wxSize(240, -1));
    PasteAsKey(codifica, L"Codifica referimento");
    advGrid->Add(codifica, 0, wxALIGN_CENTER_VERTICAL);
    advGrid->Add(Label(adv, L"Tipo referimento"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    kinds->Add(
        new wxRadioButton(adv, ID_PVR, L"PVR", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    kinds->AddSpacer(4);
    kinds->Add(new wxRadioButton(adv, ID_QRFATTURA, L"QR fattura"));
    kinds->AddSpacer(4);
    kinds->Add(new wxRadioButton(adv, ID_QRIBAN, L"QR IBAN"));
    advGrid->Add(kinds, 0, wxALIGN_CENTER_VERTICAL);
    // An empty cell, so the checkbox sits in the field column under the kind radios.
    advGrid->AddSpacer(0);
    advGrid->Add(new wxCheckBox(adv, ID_RIFGEN, L"Genera il riferimento in modo automatico "));
    auto* advSizer = new wxBoxSizer(wxVERTICAL);
    advSizer->Add(heading, 0, wxALL, 6);
    advSizer->Add(new wxStaticLine(adv), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    advSizer->AddSpacer(10);
    advSizer->Add(advGrid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    adv->SetSizer(advSizer);

    book->AddPage(base, L"Base");
    book->AddPage(adv, L"Avanzate");

    auto* buttons = ButtonRow(this);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(book, 1, wxEXPAND | wxALL, 6);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizerAndFit(top);
    PasteOnOneLine(this);
}

int CDlgDocNew::ShowModal() {
    // OnNuovo in CDlgDoc leaves DICITURA empty, so an empty description means a new type.
    bool isNew = DICITURA.empty();
    m_kept.Track(!isNew);
    UpdateData(false);
    // Saved because UpdateCnt sets RIFCNT to 0 when the stored account is not offered for this
    // kind. m_kept still records the stored value against the combobox, so OnOK can give it back
    // when left untouched.
    const long storedCnt = RIFCNT;
    UpdateCnt();
    m_kept.Shown(m_pConti, storedCnt);
    m_shownRiftip = RIFTIP;
    // Clears the per-kind account memory from any earlier run.
    m_kindAccount.clear();
    // Both a new type and one with ARCHIVIO 2 show the archive box disabled.
    if (ARCHIVIO == 2 || isNew) FindWindow(ID_ARCHIVIO)->Disable();
    m_pIva->m_bFloat = true;
    // The layout of a type is chosen once, when it is created.
    FindWindow(ID_FORMATO_LABEL)->Enable(isNew);
    // Only a new type can choose its layout; for an existing type the radios are shown but
    // disabled.
    for (int id : kFormatoIds) FindWindow(id)->Enable(isNew);
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    SetFocus();
    return wxDialog::ShowModal();
}

namespace {

template <size_t N>
void SetRadios(wxWindow* dlg, const int (&ids)[N], long value) {
    // Sets only the button whose index equals value. A value outside 0 to N-1 sets none, and the
    // group stays as it was.
    for (size_t i = 0; i < N; ++i)
        if (static_cast<long>(i) == value)
            static_cast<wxRadioButton*>(dlg->FindWindow(ids[i]))->SetValue(true);
}

// The value of the first selected button; the old value when none is selected.
template <size_t N, typename T>
void GetRadios(wxWindow* dlg, const int (&ids)[N], T& value) {
    for (size_t i = 0; i < N; ++i) {
        if (static_cast<wxRadioButton*>(dlg->FindWindow(ids[i]))->GetValue()) {
            value = static_cast<T>(i);
            return;
        }
    }
}

}  // namespace

void CDlgDocNew::UpdateData(bool toMembers) {
    auto text = [this](int id) { return static_cast<wxTextCtrl*>(FindWindow(id)); };
    auto box = [this](int id) { return static_cast<wxCheckBox*>(FindWindow(id)); };
    if (toMembers) {
        // Each text is read through m_kept, so a field the user did not touch gives back its
        // stored value instead of the control's text.
        m_kept.Read(text(ID_DICITURA), DICITURA, text(ID_DICITURA)->GetValue());
        m_kept.Read(text(ID_DOCUMENTO), DOCUMENTO, text(ID_DOCUMENTO)->GetValue());
        m_kept.Read(text(ID_COMUNICA), COMUNICA, text(ID_COMUNICA)->GetValue());
        m_kept.Read(text(ID_FORMPAG), FORMPAG, text(ID_FORMPAG)->GetValue());
        m_kept.Read(text(ID_CODIFICA), CODIFICA, text(ID_CODIFICA)->GetValue());
        m_kept.Read(m_pIva, IVA, m_pIva->GetDouble());
        // Only the 0 or 1 checkbox state is read here; ARCHIVIO itself is left untouched.
        ARCHIVIATO = box(ID_ARCHIVIO)->GetValue() ? 1 : 0;
        IVAINCL = box(ID_IVAINCL)->GetValue();
        CALCOLA = box(ID_CALCOLA)->GetValue();
        SCARICO = box(ID_SCARICO)->GetValue();
        NORIEPILOGO = box(ID_NORIEPILOGO)->GetValue();
        NOARROTONDAFR = box(ID_NOARROTONDAFR)->GetValue();
        RIFGEN = box(ID_RIFGEN)->GetValue();
        GetRadios(this, kValutaIds, VALUTA);
        GetRadios(this, kTmovIds, TMOV);
        GetRadios(this, kFormatoIds, FORMATO);
        GetRadios(this, kRiftipIds, RIFTIP);
    } else {
        // The description of an archive type carries its date range.
        m_kept.ShowText(text(ID_DICITURA), DICITURA, DICITURA,
                        ARCHIVIATO != 0 && ARCHIVIO == 2 ? 60 : 30);
        m_kept.ShowText(text(ID_DOCUMENTO), DOCUMENTO, DOCUMENTO, 30);
        m_kept.ShowText(text(ID_COMUNICA), COMUNICA, COMUNICA, 100);
        m_kept.ShowText(text(ID_FORMPAG), FORMPAG, FORMPAG, 60);
        m_kept.ShowText(text(ID_CODIFICA), CODIFICA, CODIFICA, 15);
        m_kept.Show(m_pIva, IVA, 6, [this] { m_pIva->SetDouble(IVA); });
        box(ID_ARCHIVIO)->SetValue(ARCHIVIATO != 0);
        box(ID_IVAINCL)->SetValue(IVAINCL);
        box(ID_CALCOLA)->SetValue(CALCOLA);
        box(ID_SCARICO)->SetValue(SCARICO);
        box(ID_NORIEPILOGO)->SetValue(NORIEPILOGO);
        box(ID_NOARROTONDAFR)->SetValue(NOARROTONDAFR);
        box(ID_RIFGEN)->SetValue(RIFGEN);
        // Records the RIFGEN state shown, so OnOK can tell whether the user changed the box.
        m_kept.Shown(box(ID_RIFGEN), RIFGEN);
        SetRadios(this, kValutaIds, VALUTA);
        SetRadios(this, kTmovIds, TMOV);
        SetRadios(this, kFormatoIds, FORMATO);
        // Each radio group is set by value index, which is independent of the id order within the
        // enum.
        SetRadios(this, kRiftipIds, RIFTIP);
    }
}

void CDlgDocNew::UpdateCnt() {
    // Cleared first, so switching the kind never mixes accounts of two kinds.
    m_pConti->Clear();
    std::unique_ptr<wxImageList> icons(NewContiImageList());
    std::vector<DocTypeAccount> accounts;
    bool selected = false;
    if (LoadDocTypeAccounts(RIFTIP, accounts)) {
        for (const DocTypeAccount& a : accounts) {
            // An icon index outside the image list shows a null bitmap instead of failing.
            wxBitmap icon = a.NBMP >= 0 && a.NBMP < icons->GetImageCount()
                                ? icons->GetBitmap(static_cast<int>(a.NBMP))
                                : wxNullBitmap;
            // The entry data is the account's key itself, so nothing needs releasing.
            int n = m_pConti->Append(a.CONTO, icon, reinterpret_cast<void*>(a.RIF));
            // Selects the account matching RIFCNT; when several accounts match, the last one
            // appended stays selected.
            if (a.RIF == RIFCNT) {
                m_pConti->SetSelection(n);
                selected = true;
            }
        }
    }
    // When the account is not offered for this kind, or the load failed, RIFCNT becomes 0. For
    // example, an account kept for PVR but not listed under QR IBAN drops to 0.
    if (!selected) RIFCNT = 0;
}

void CDlgDocNew::OnChoiceCnt(wxCommandEvent&) {
    int n = m_pConti->GetSelection();
    // Converts the client data back into the account's RIF, which UpdateCnt stored in it.
    if (n != wxNOT_FOUND) RIFCNT = reinterpret_cast<long>(m_pConti->GetClientData(n));
}

void CDlgDocNew::OnRadioButton(wxCommandEvent&) {
    int old = RIFTIP;
    // Reads every control, not only the kinds, so the members follow the form as it now stands.
    UpdateData(true);
    if (RIFTIP == old) return;
    // Each kind of reference offers its own accounts: a kind chosen again shows the account it
    // showed when it was left (the stored one, for the kind the type was shown with).
    m_kindAccount[old] = RIFCNT;
    const auto shown = m_kindAccount.find(RIFTIP);
    // A kind not chosen before keeps the current RIFCNT; UpdateCnt then shows it if listed or sets
    // 0. For example, leaving PVR with account 5 stores 5 under PVR, and coming back to PVR
    // restores 5.
    if (shown != m_kindAccount.end()) RIFCNT = shown->second;
    UpdateCnt();
}

void CDlgDocNew::OnOK(wxCommandEvent&) {
    // Checked before the members are read, so a refused number leaves the dialog open with nothing
    // read.
    if (RefuseNumberBeyondBound(this)) return;
    UpdateData(true);
    // The account shown is the one stored until the user picks another or another kind of
    // reference, which offers other accounts.
    DocTypeRefChanged changed;
    changed.rifcnt = RIFTIP != m_shownRiftip || m_kept.Changed(m_pConti);
    // Unchanged means m_kept gives back the stored account, even if UpdateCnt had set RIFCNT to 0
    // because that account was not listed.
    if (!changed.rifcnt) m_kept.Read(m_pConti, RIFCNT, RIFCNT);
    changed.rifgen = m_kept.Changed(FindWindow(ID_RIFGEN));
    changed.codifica = m_kept.Changed(FindWindow(ID_CODIFICA));
    // The changed flags tell the check which of account, generation flag and template the user
    // altered.
    switch (CheckDocTypeReference(RIFGEN, RIFCNT, CODIFICA, changed)) {
        case DocTypeRefCheck::NoAccount:
            KobWarning(kNoAccount, this);
            return;
        case DocTypeRefCheck::BadTemplate:
            KobWarning(kBadTemplate, this);
            return;
        case DocTypeRefCheck::Ok:
            break;
    }
    // Reached only when the check passed; both warnings above return and keep the dialog open.
    EndConfirmed(this, wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgDocNew, wxDialog)
    EVT_COMBOBOX(ID_CONTO, CDlgDocNew::OnChoiceCnt)
    EVT_BUTTON(wxID_OK, CDlgDocNew::OnOK)
    EVT_RADIOBUTTON(ID_PVR, CDlgDocNew::OnRadioButton)
    EVT_RADIOBUTTON(ID_QRFATTURA, CDlgDocNew::OnRadioButton)
    EVT_RADIOBUTTON(ID_QRIBAN, CDlgDocNew::OnRadioButton)
wxEND_EVENT_TABLE()
// clang-format on
