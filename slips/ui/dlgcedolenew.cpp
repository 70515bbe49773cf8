/*
 * Edits one slip layout on a notebook of pages and holds every value in public members that mirror
 * CedPanelData. FromLayout and ToLayout copy between a record and the members, and UpdateData
 * copies between the members and the controls; all three use tables that pair control ids or
 * record fields with members. A caller fills the members with FromLayout before ShowModal, which
 * shows them, and each handler reads the controls back first. Choosing QR on a blank layout
 * applies the standard bill, PVR undoes it while it is untouched, a new paper moves a QR bill, and
 * OK refuses numbers beyond the smallint range.
 */
#include "dlgcedolenew.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontpicker.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "dlgparts.h"
#include "numberctrl.h"
#include "pastedtext.h"
#include "utils_dc.h"

namespace {

// Control ids. The number fields and the A4 check boxes are written as plain numbers in the tables
// and in the constructor, so each such id must match in both places.
enum {
    ID_BOOK = 5999,
    ID_CEDOLA = 6000,
    ID_FORMATO = 6001,
    ID_PVR = 6002,
    ID_QR = 6003,
    ID_IMP = 6004,
    ID_CC = 6011,
    ID_PVR_P = 6016,
    ID_VER_D = 6021,
    ID_MOT = 6027,
    ID_MOT_PRN = 6030,
    ID_VER_P = 6031,
    ID_IST = 6037,
};

using D = CDlgCedoleNew;

// The number fields, each written to a smallint column of Cedole, with the label that names it
// when its value is refused: section, side and the field's own label.
struct NumberField {
    // Id of the CNumberCtrl that the constructor creates.
    int id;
    // Member that UpdateData reads the field into and shows it from.
    long D::*member;
    // Text passed to SetBound; it names the field when its value is refused.
    const wchar_t* label;
};
// A number field must appear both here and in kLongPairs. Missing here, it is never bound, read or
// shown; missing there, its value never reaches the record.
const std::vector<NumberField> kNumbers = {
    {6005, &D::IMP_R_O, L"Importo, lato ricevuta: Orizzontale"},
    {6006, &D::IMP_R_V, L"Importo, lato ricevuta: Verticale"},
    {6007, &D::IMP_G_O, L"Importo, lato girata: Orizzontale"},
    {6008, &D::IMP_G_V, L"Importo, lato girata: Verticale"},
    {6009, &D::DIST_NUM, L"Distanza tra i numeri [PVR] / Dimensione immagine [QR]"},
    {6010, &D::DIST_DEC, L"Distanza tra i decimali [PVR] / Distanza titolo [QR]"},
    {6012, &D::CC_R_O, L"Conto di destinazione, lato ricevuta: Orizzontale [PVR]"},
    {6013, &D::CC_R_V, L"Conto di destinazione, lato ricevuta: Verticale [PVR]"},
    {6014, &D::CC_G_O, L"Conto di destinazione, lato girata: Orizzontale [PVR]"},
    {6015, &D::CC_G_V, L"Conto di destinazione, lato girata: Verticale [PVR]"},
    {6017, &D::PVR_O, L"Posizione codifica o QR: Orizzontale"},
    {6018, &D::PVR_V, L"Posizione codifica o QR: Verticale"},
    {6019, &D::PVR_RO, L"Posizione numero di riferimento: Orizzontale"},
    {6020, &D::PVR_RV, L"Posizione numero di riferimento: Verticale"},
    {6022, &D::VER_D_L, L"Mittente del versamento: Distanza tra le linee [PVR]"},
    {6023, &D::VER_DR_O, L"Mittente del versamento, lato ricevuta: Orizzontale"},
    {6024, &D::VER_DR_V, L"Mittente del versamento, lato ricevuta: Verticale"},
    {6025, &D::VER_DG_O, L"Mittente del versamento, lato girata: Orizzontale"},
    {6026, &D::VER_DG_V, L"Mittente del versamento, lato girata: Verticale"},
    {6028, &D::MOT_O, L"Motivo del versamento: Posizione orizzontale"},
    {6029, &D::MOT_V, L"Motivo del versamento: Posizione verticale"},
    {6032, &D::VER_PR_O, L"Destinatario del versamento, lato ricevuta: Orizzontale"},
    {6033, &D::VER_PR_V, L"Destinatario del versamento, lato ricevuta: Verticale"},
    {6034, &D::VER_PG_O, L"Destinatario del versamento, lato girata: Orizzontale"},
    {6035, &D::VER_PG_V, L"Destinatario del versamento, lato girata: Verticale"},
    {6036, &D::VER_P_L, L"Destinatario del versamento: Distanza tra le linee [PVR]"},
    {6038, &D::IST_R_O, L"Istituto finanziario, lato ricevuta: Orizzontale"},
    {6039, &D::IST_R_V, L"Istituto finanziario, lato ricevuta: Verticale"},
    {6040, &D::IST_G_O, L"Istituto finanziario, lato girata: Orizzontale"},
    {6041, &D::IST_G_V, L"Istituto finanziario, lato girata: Verticale"},
    {6042, &D::IST_D_L, L"Istituto finanziario: Distanza tra le linee [PVR]"},
    {6056, &D::QR_L_O, L"Linee di separazione [QR]: Posizione orizzontale"},
    {6057, &D::QR_L_V, L"Linee di separazione [QR]: Posizione verticale"},
};
// Maps check box ids to members. The first seven are the group switches of kGroups, and 6043 to
// 6049 are the A4 information boxes.
const std::vector<std::pair<int, bool D::*>> kChecks = {
    {ID_IMP, &D::IMP},   {ID_CC, &D::CC},       {ID_PVR_P, &D::PVR_P}, {ID_VER_D, &D::VER_D},
    {ID_MOT, &D::MOT},   {ID_VER_P, &D::VER_P}, {ID_IST, &D::IST},     {6043, &D::INF_TES},
    {6044, &D::INF_NUM}, {6045, &D::INF_PVR},   {6046, &D::INF_IMP},   {6047, &D::INF_DAT},
    {6048, &D::INF_TPG}, {6049, &D::INF_TXT},
};
// Maps font picker ids to the member holding the font's description text. The constructor's
// headings array follows this order and needs one entry for each.
const std::vector<std::pair<int, wxString D::*>> kFonts = {
    {6050, &D::FT_TT}, {6051, &D::FT_RE}, {6052, &D::FT_RC},
    {6053, &D::FT_GE}, {6054, &D::FT_GC}, {6055, &D::FT_PV},
};
// The fields each group check box governs.
const std::vector<std::pair<int, std::vector<int>>> kGroups = {
    {ID_IMP, {6005, 6006, 6007, 6008, 6009, 6010}},
    {ID_CC, {6012, 6013, 6014, 6015}},
    {ID_PVR_P, {6017, 6018, 6019, 6020}},
    {ID_VER_D, {6022, 6023, 6024, 6025, 6026}},
    {ID_MOT, {6028, 6029, ID_MOT_PRN}},
    {ID_VER_P, {6032, 6033, 6034, 6035, 6036}},
    {ID_IST, {6038, 6039, 6040, 6041, 6042}},
};

// The same field of the dialog and of the layout record, for the copies between them.
struct Pair {
    long D::*dlg;
    long CedPanelData::*rec;
};
// FORMATO, TIPO and MOT_PRN are copied by hand in FromLayout and ToLayout, so they are not in
// these tables.
const std::vector<Pair> kLongPairs = {
    {&D::PVR_O, &CedPanelData::PVR_O},       {&D::PVR_V, &CedPanelData::PVR_V},
    {&D::PVR_RO, &CedPanelData::PVR_RO},     {&D::PVR_RV, &CedPanelData::PVR_RV},
    {&D::IMP_R_O, &CedPanelData::IMP_R_O},   {&D::IMP_R_V, &CedPanelData::IMP_R_V},
    {&D::IMP_G_O, &CedPanelData::IMP_G_O},   {&D::IMP_G_V, &CedPanelData::IMP_G_V},
    {&D::DIST_NUM, &CedPanelData::DIST_NUM}, {&D::DIST_DEC, &CedPanelData::DIST_DEC},
    {&D::VER_PG_O, &CedPanelData::VER_PG_O}, {&D::VER_PG_V, &CedPanelData::VER_PG_V},
    {&D::VER_PR_O, &CedPanelData::VER_PR_O}, {&D::VER_PR_V, &CedPanelData::VER_PR_V},
    {&D::VER_P_L, &CedPanelData::VER_P_L},   {&D::VER_DR_O, &CedPanelData::VER_DR_O},
    {&D::VER_DR_V, &CedPanelData::VER_DR_V}, {&D::VER_DG_O, &CedPanelData::VER_DG_O},
    {&D::VER_DG_V, &CedPanelData::VER_DG_V}, {&D::VER_D_L, &CedPanelData::VER_D_L},
    {&D::MOT_O, &CedPanelData::MOT_O},       {&D::MOT_V, &CedPanelData::MOT_V},
    {&D::CC_R_O, &CedPanelData::CC_R_O},     {&D::CC_R_V, &CedPanelData::CC_R_V},
    {&D::CC_G_O, &CedPanelData::CC_G_O},     {&D::CC_G_V, &CedPanelData::CC_G_V},
    {&D::IST_R_O, &CedPanelData::IST_R_O},   {&D::IST_R_V, &CedPanelData::IST_R_V},
    {&D::IST_G_O, &CedPanelData::IST_G_O},   {&D::IST_G_V, &CedPanelData::IST_G_V},
    {&D::IST_D_L, &CedPanelData::IST_D_L},   {&D::QR_L_O, &CedPanelData::QR_L_O},
    {&D::QR_L_V, &CedPanelData::QR_L_V},
};
struct BoolPair {
    bool D::*dlg;
    bool CedPanelData::*rec;
};
// Holds one entry for each member of kChecks; a check box missing here would be shown and read but
// never stored.
const std::vector<BoolPair> kBoolPairs = {
    {&D::PVR_P, &CedPanelData::PVR_P},     {&D::IMP, &CedPanelData::IMP},
    {&D::VER_P, &CedPanelData::VER_P},     {&D::VER_D, &CedPanelData::VER_D},
    {&D::MOT, &CedPanelData::MOT},         {&D::CC, &CedPanelData::CC},
    {&D::INF_TES, &CedPanelData::INF_TES}, {&D::INF_NUM, &CedPanelData::INF_NUM},
    {&D::INF_PVR, &CedPanelData::INF_PVR}, {&D::INF_IMP, &CedPanelData::INF_IMP},
    {&D::INF_DAT, &CedPanelData::INF_DAT}, {&D::INF_TPG, &CedPanelData::INF_TPG},
    {&D::INF_TXT, &CedPanelData::INF_TXT}, {&D::IST, &CedPanelData::IST},
};
struct TextPair {
    wxString D::*dlg;
    wxString CedPanelData::*rec;
};
const std::vector<TextPair> kTextPairs = {
    {&D::FT_TT, &CedPanelData::FT_TT}, {&D::FT_RE, &CedPanelData::FT_RE},
    {&D::FT_RC, &CedPanelData::FT_RC}, {&D::FT_GE, &CedPanelData::FT_GE},
    {&D::FT_GC, &CedPanelData::FT_GC}, {&D::FT_PV, &CedPanelData::FT_PV},
};

wxStaticText* RightLabel(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                            wxALIGN_RIGHT);
}

// The field is 50 pixels wide and starts empty; UpdateData(false) fills it.
CNumberCtrl* Number(wxWindow* parent, int id) {
    return new CNumberCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(50, -1));
}

// A two-row grid of right-aligned labels and their number fields.
wxSizer* PositionGrid(wxWindow* parent, int idH, int idV, const wxString& labelH,
                      const wxString& labelV) {
    auto* grid = new wxFlexGridSizer(2, 2, 4, 4);
    grid->Add(RightLabel(parent, labelH), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(Number(parent, idH));
    grid->Add(RightLabel(parent, labelV), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(Number(parent, idV));
    return grid;
}

// The two sides' positions side by side, each under its caption.
wxSizer* TwoSides(wxWindow* parent, const wxString& left, int l1, int l2, const wxString& right,
                  int r1, int r2, const wxString& labelH = L"Orizzontale",
                  const wxString& labelV = L"Verticale") {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* a = new wxBoxSizer(wxVERTICAL);
    a->Add(new wxStaticText(parent, wxID_ANY, left), 0, wxBOTTOM, 4);
    a->Add(PositionGrid(parent, l1, l2, labelH, labelV), 0, wxLEFT, 10);
    auto* b = new wxBoxSizer(wxVERTICAL);
    b->Add(new wxStaticText(parent, wxID_ANY, right), 0, wxBOTTOM, 4);
    b->Add(PositionGrid(parent, r1, r2, labelH, labelV), 0, wxLEFT, 10);
    row->Add(a, 0, wxRIGHT, 20);
    row->Add(b);
    return row;
}

// The left captions are fixed to the receipt side and the right ones to the girata side.
wxSizer* SideBySide(wxWindow* parent, int idR1, int idR2, int idG1, int idG2,
                    const wxString& labelH = L"Orizzontale",
                    const wxString& labelV = L"Verticale") {
    return TwoSides(parent, L"Posizione lato ricevuta:", idR1, idR2, L"Posizione lato girata:",
                    idG1, idG2, labelH, labelV);
}

// A number field with its label in one row.
wxSizer* LabelledNumber(wxWindow* parent, const wxString& label, int id) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(RightLabel(parent, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(Number(parent, id));
    return row;
}

// Two number fields with their labels in one row, 40 pixels apart.
wxSizer* HorizontalVertical(wxWindow* parent, int idH, int idV) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(LabelledNumber(parent, L"Posizione orizzontale", idH));
    row->AddSpacer(40);
    row->Add(LabelledNumber(parent, L"Posizione verticale", idV));
    return row;
}

wxCheckBox* Check(wxWindow* parent, int id, const wxString& label = L"Stampa campo") {
    return new wxCheckBox(parent, id, label);
}

// A notebook page: a column of sections, indented under their headings.
struct Page {
    wxPanel* panel;
    wxBoxSizer* column;
    // The panel belongs to the notebook once AddPage has run; Page only keeps pointers so that
    // sections can be added.
    Page(wxNotebook* book, const wxString& title) {
        panel = new wxPanel(book);
        column = new wxBoxSizer(wxVERTICAL);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(column, 1, wxEXPAND | wxALL, 8);
        panel->SetSizer(outer);
        book->AddPage(panel, title);
    }
    void Heading(const wxString& text) { AddHeading(panel, column, text); }
    // Each section sits 10 pixels right of the headings, with 10 pixels below it.
    void Add(wxSizer* sizer) { column->Add(sizer, 0, wxLEFT | wxBOTTOM, 10); }
    void Add(wxWindow* window) { column->Add(window, 0, wxLEFT | wxBOTTOM, 10); }
};

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CDlgCedoleNew, wxDialog)
    EVT_CHECKBOX(ID_IMP, CDlgCedoleNew::OnCheckImp)
    EVT_CHECKBOX(ID_CC, CDlgCedoleNew::OnCheckCC)
    EVT_CHECKBOX(ID_VER_D, CDlgCedoleNew::OnCheckVerD)
    EVT_CHECKBOX(ID_MOT, CDlgCedoleNew::OnCheckMot)
    EVT_CHECKBOX(ID_VER_P, CDlgCedoleNew::OnCheckVerP)
    EVT_CHECKBOX(ID_PVR_P, CDlgCedoleNew::OnCheckPVR)
    EVT_CHECKBOX(ID_IST, CDlgCedoleNew::OnCheckI)
    EVT_BUTTON(5100, CDlgCedoleNew::OnOK)
    EVT_RADIOBUTTON(ID_QR, CDlgCedoleNew::OnRadioQr)
    EVT_RADIOBUTTON(ID_PVR, CDlgCedoleNew::OnRadioPvr)
    EVT_CHOICE(ID_FORMATO, CDlgCedoleNew::OnFormato)
wxEND_EVENT_TABLE()
// clang-format on

CDlgCedoleNew::CDlgCedoleNew(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("Propriet\xc3\xa0 cedola")) {
    // Gives every member a defined value from a default record before any control exists; a
    // caller's FromLayout later replaces them.
    FromLayout(wxString(), CedPanelData());

    auto* book = new wxNotebook(this, ID_BOOK);

    // "Cedola"
    {
        Page p(book, L"Cedola");
        wxWindow* w = p.panel;
        p.Heading(L"Descrizione e formato");
        auto* grid = new wxFlexGridSizer(3, 2, 4, 4);
        grid->Add(RightLabel(w, L"Descrizione"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        auto* name =
            new wxTextCtrl(w, ID_CEDOLA, wxEmptyString, wxDefaultPosition, wxSize(340, -1));
        name->SetMaxLength(50);  // as long as the column CEDOLA
        grid->Add(name);
        grid->Add(RightLabel(w, L"Formato"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        // FORMATO stores the selection index: 0 for DL, 1 for A4, and -1 when nothing is selected.
        auto* formato = new wxChoice(w, ID_FORMATO, wxDefaultPosition, wxSize(280, -1));
        formato->Append(L"DL 110 x 220 mm (Orizzontale)");
        formato->Append(L"A4 210 x 297 mm (Verticale)");
        grid->Add(formato);
        grid->Add(RightLabel(w, L"Tipo"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        auto* kinds = new wxBoxSizer(wxHORIZONTAL);
        // wxRB_GROUP on the first button starts the group. UpdateData maps PVR to TIPO 0 and QR to
        // TIPO 1.
        kinds->Add(
            new wxRadioButton(w, ID_PVR, L"PVR", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
            wxRIGHT, 10);
        kinds->Add(new wxRadioButton(w, ID_QR, L"QR"));
        grid->Add(kinds);
        p.Add(grid);

        p.Heading(L"Importo");
        p.Add(Check(w, ID_IMP));
        // The ids placed under a group check box must match its kGroups entry, or they are not
        // enabled and disabled with it.
        p.Add(SideBySide(w, 6005, 6006, 6007, 6008));
        auto* dist = new wxFlexGridSizer(2, 2, 4, 4);
        dist->Add(RightLabel(w, L"Distanza tra i numeri [PVR]\nDimensione immagine [QR]"), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        dist->Add(Number(w, 6009), 0, wxALIGN_CENTER_VERTICAL);
        dist->Add(RightLabel(w, L"Distanza tra i decimali [PVR]\nDistanza titolo [QR]"), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        dist->Add(Number(w, 6010), 0, wxALIGN_CENTER_VERTICAL);
        p.Add(dist);
    }
    // "Conto"
    {
        Page p(book, L"Conto");
        wxWindow* w = p.panel;
        p.Heading(L"Impostazioni per il conto di destinazione");
        p.Add(Check(w, ID_CC));
        p.Add(SideBySide(w, 6012, 6013, 6014, 6015, L"Orizzontale [PVR]", L"Verticale [PVR]"));
        p.Heading(L"Linea di codifica PVR, PVR+ o codice QR");
        p.Add(Check(w, ID_PVR_P));
        p.Add(TwoSides(w, L"Posizione codifica o QR:", 6017, 6018,
                       L"Posizione numero di riferimento:", 6019, 6020));
    }
    // "Versamento da"
    {
        Page p(book, L"Versamento da");
        wxWindow* w = p.panel;
        p.Heading(L"Impostazioni per il mittente del versamento");
        p.Add(Check(w, ID_VER_D));
        p.Add(SideBySide(w, 6023, 6024, 6025, 6026));
        p.Add(LabelledNumber(w, L"Distanza tra le linee [PVR]", 6022));
        p.Heading(L"Motivo del versamento");
        p.Add(Check(w, ID_MOT));
        p.Add(HorizontalVertical(w, 6028, 6029));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(RightLabel(w, L"Descrizione del versamento"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 4);
        // MOT_PRN holds this choice's index, and the choice is disabled together with the ID_MOT
        // group.
        auto* mot = new wxChoice(w, ID_MOT_PRN, wxDefaultPosition, wxSize(220, -1));
        mot->Append(L"Numero documento");
        mot->Append(L"Numero e data documento");
        mot->Append(L"Numero di riferimento");
        row->Add(mot);
        p.Add(row);
    }
    // "Versamento per"
    {
        Page p(book, L"Versamento per");
        wxWindow* w = p.panel;
        p.Heading(L"Impostazioni per il destinatario del versamento");
        p.Add(Check(w, ID_VER_P));
        p.Add(SideBySide(w, 6032, 6033, 6034, 6035));
        p.Add(LabelledNumber(w, L"Distanza tra le linee [PVR]", 6036));
        p.Heading(L"Informazioni supplementari istituto finanziario [PVR]");
        p.Add(Check(w, ID_IST));
        p.Add(SideBySide(w, 6038, 6039, 6040, 6041));
        p.Add(LabelledNumber(w, L"Distanza tra le linee [PVR]", 6042));
    }
    // "Caratteri"
    {
        Page p(book, L"Caratteri");
        // One heading per entry of kFonts, in the same order, because the loop indexes both with
        // i.
        const wchar_t* headings[] = {
            L"[QR] Titolo - [PVR] Importo",
            L"[QR] Etichetta lato ricevuta - [PVR] Destinatario e mittente",
            L"[QR] Contenuto lato ricevuta - [PVR] Conto destinatario",
            L"[QR] Etichetta lato girata - [PVR] Motivo di versamento",
            L"[QR] Contenuto lato girata - [PVR] Linea di codifica",
            L"Testo di informazioni",
        };
        for (size_t i = 0; i < kFonts.size(); ++i) {
            p.Heading(headings[i]);
            // With wxNullFont, a picker starts without a font until SetFt gives it one; until then
            // GetFt reports the normal font.
            p.Add(new wxFontPickerCtrl(p.panel, kFonts[i].first, wxNullFont, wxDefaultPosition,
                                       wxDefaultSize, wxFNTP_FONTDESC_AS_LABEL));
        }
    }
    // "Informazioni (A4)"
    {
        Page p(book, L"Informazioni (A4)");
        wxWindow* w = p.panel;
        p.Heading(L"Informazioni supplementari solo per formato cedola A4");
        p.Add(Check(w, 6043, L"Stampa testata"));
        p.Add(Check(w, 6044, L"Stampa numero documento"));
        p.Add(Check(w, 6045, L"Stampa numero polizza di versamento"));
        p.Add(Check(w, 6046, L"Stampa importo documento"));
        p.Add(Check(w, 6047, L"Stampa data documento"));
        p.Add(Check(w, 6048, L"Stampa termine di pagamento"));
        p.Add(Check(w, 6049, L"Stampa testo di informazione"));
        p.Heading(L"[QR] Linee di separazione");
        p.Add(HorizontalVertical(w, 6056, 6057));
    }

    // Each kNumbers id is looked up and cast without a check, so its control must be created
    // above. The bound limits the field to the smallint column.
    for (const NumberField& n : kNumbers)
        static_cast<CNumberCtrl*>(FindWindow(n.id))->SetBound(kSmallintBound, n.label);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(book, 1, wxEXPAND | wxALL, 10);
    // ShowModal and the event table expect this row to hold a button with the id 5100.
    top->Add(ButtonRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    PasteOnOneLine(this);
}

CDlgCedoleNew::~CDlgCedoleNew() = default;

// Only the members change; the controls show the new values at the next UpdateData(false). CEDOLA
// is overwritten as well, which is why the QR and paper handlers pass CEDOLA back in.
void CDlgCedoleNew::FromLayout(const wxString& name, const CedPanelData& l) {
    CEDOLA = name;
    FORMATO = l.FORMATO;
    TIPO = l.TIPO;
    MOT_PRN = l.MOT_PRN;
    for (const Pair& p : kLongPairs) this->*p.dlg = l.*p.rec;
    for (const BoolPair& p : kBoolPairs) this->*p.dlg = l.*p.rec;
    for (const TextPair& p : kTextPairs) this->*p.dlg = l.*p.rec;
}

// Fields of *l outside the tables and the three copied here keep the values they already had.
void CDlgCedoleNew::ToLayout(CedPanelData* l) const {
    l->FORMATO = FORMATO;
    l->TIPO = TIPO;
    l->MOT_PRN = MOT_PRN;
    for (const Pair& p : kLongPairs) l->*p.rec = this->*p.dlg;
    for (const BoolPair& p : kBoolPairs) l->*p.rec = this->*p.dlg;
    for (const TextPair& p : kTextPairs) l->*p.rec = this->*p.dlg;
}

// The order matters. The group fields are enabled from the members the caller set, the members
// then go into the controls, m_shownFormat records the paper shown for OnFormato, and m_standardQr
// is cleared so that a PVR click cannot restore a standard bill made in an earlier run.
int CDlgCedoleNew::ShowModal() {
    static_cast<wxButton*>(FindWindow(5100))->SetDefault();
    for (const auto& group : kGroups) EnableGroup(group.first);
    // A stored layout has its name; a new one has no fonts yet and takes what the pickers show.
    m_kept.Track(!CEDOLA.empty());
    UpdateData(false);
    m_shownFormat = FORMATO;
    m_standardQr = {};
    SetFocus();
    return wxDialog::ShowModal();
}

// With true, every control is copied into its member; with false, every member goes into its
// control. The same tables drive both directions.
void CDlgCedoleNew::UpdateData(bool fromControls) {
    auto* name = static_cast<wxTextCtrl*>(FindWindow(ID_CEDOLA));
    auto* formato = static_cast<wxChoice*>(FindWindow(ID_FORMATO));
    auto* mot = static_cast<wxChoice*>(FindWindow(ID_MOT_PRN));
    auto* pvr = static_cast<wxRadioButton*>(FindWindow(ID_PVR));
    auto* qr = static_cast<wxRadioButton*>(FindWindow(ID_QR));
    if (fromControls) {
        CEDOLA = name->GetValue();
        // GetSelection gives -1 when nothing is selected, and OnFormato skips the move on that
        // value.
        FORMATO = formato->GetSelection();
        MOT_PRN = mot->GetSelection();
        // When neither button is set, TIPO keeps its value.
        if (pvr->GetValue())
            TIPO = 0;
        else if (qr->GetValue())
            TIPO = 1;
        for (const auto& c : kChecks)
            this->*c.second = static_cast<wxCheckBox*>(FindWindow(c.first))->GetValue();
        for (const NumberField& n : kNumbers)
            this->*n.member = static_cast<CNumberCtrl*>(FindWindow(n.id))->GetLong();
        for (const auto& f : kFonts)
            m_kept.Read(FindWindow(f.first), this->*f.second, GetFt(f.first));
    } else {
        name->ChangeValue(CEDOLA);
        formato->SetSelection(FORMATO);
        mot->SetSelection(MOT_PRN);
        // GTK keeps one button of a group set: setting the other clears it.
        if (TIPO == 0) pvr->SetValue(true);
        if (TIPO == 1) qr->SetValue(true);
        for (const auto& c : kChecks)
            static_cast<wxCheckBox*>(FindWindow(c.first))->SetValue(this->*c.second);
        for (const NumberField& n : kNumbers)
            static_cast<CNumberCtrl*>(FindWindow(n.id))->SetLong(this->*n.member);
        for (const auto& f : kFonts) {
            // An empty description leaves the picker as it is, so a new layout shows whatever its
            // pickers hold.
            SetFt(f.first, this->*f.second);
            m_kept.Shown(FindWindow(f.first), this->*f.second);
        }
    }
}

// A picker without a valid font reports the description of wxNORMAL_FONT instead.
wxString CDlgCedoleNew::GetFt(int id) const {
    auto* picker = static_cast<wxFontPickerCtrl*>(FindWindow(id));
    wxFont font = picker->GetSelectedFont();
    if (!font.IsOk()) font = *wxNORMAL_FONT;
    return font.GetNativeFontInfoUserDesc();
}

void CDlgCedoleNew::SetFt(int id, const wxString& description) {
    if (description.empty()) return;
    static_cast<wxFontPickerCtrl*>(FindWindow(id))
        ->SetSelectedFont(FontFromDescription(description, wxFont()));
}

// The state comes from the member, not from the check box, so callers must bring the members up to
// date first. An id without a kGroups entry changes nothing. For example, with ID_MOT off, 6028,
// 6029 and the ID_MOT_PRN choice are disabled.
void CDlgCedoleNew::EnableGroup(int checkId) {
    for (const auto& group : kGroups) {
        if (group.first != checkId) continue;
        bool on = false;
        for (const auto& c : kChecks)
            if (c.first == checkId) on = this->*c.second;
        for (int id : group.second) FindWindow(id)->Enable(on);
    }
}

// UpdateData(true) runs first so that the member holds the box's new state; the six handlers below
// do the same for their own groups.
void CDlgCedoleNew::OnCheckImp(wxCommandEvent&) {
    UpdateData(true);
    EnableGroup(ID_IMP);
}

void CDlgCedoleNew::OnCheckCC(wxCommandEvent&) {
    UpdateData(true);
    EnableGroup(ID_CC);
}

void CDlgCedoleNew::OnCheckVerD(wxCommandEvent&) {
    UpdateData(true);
    EnableGroup(ID_VER_D);
}

void CDlgCedoleNew::OnCheckMot(wxCommandEvent&) {
    UpdateData(true);
    EnableGroup(ID_MOT);
}

void CDlgCedoleNew::OnCheckVerP(wxCommandEvent&) {
    UpdateData(true);
    EnableGroup(ID_VER_P);
}

void CDlgCedoleNew::OnCheckPVR(wxCommandEvent&) {
    UpdateData(true);
    EnableGroup(ID_PVR_P);
}

void CDlgCedoleNew::OnCheckI(wxCommandEvent&) {
    UpdateData(true);
    EnableGroup(ID_IST);
}

void CDlgCedoleNew::OnRadioQr(wxCommandEvent&) {
    UpdateData(true);
    // A layout that places nothing yet becomes the standard bill, so that it prints a valid
    // QR-bill as it stands; one with positions keeps them.
    CedPanelData layout;
    // Filling a default record from the members lets CedLayoutIsBlank judge only what the dialog
    // holds.
    ToLayout(&layout);
    // The standard layout is never applied over a field that holds no number, because GetLong's
    // reading of that field could not be trusted.
    if (!CedLayoutIsBlank(layout) || PlacesUnread()) return;
    // Kept so that choosing PVR again can bring these values back.
    const CedPanelData before = layout;
    SetStandardQrLayout(&layout);
    // Passing CEDOLA back keeps the typed name through the reload.
    FromLayout(CEDOLA, layout);
    // The standard layout can change FORMATO, and OnFormato must start from the paper now shown.
    m_shownFormat = FORMATO;
    // The group fields follow the check boxes of the standard layout, which are now in the
    // members.
    for (const auto& group : kGroups) EnableGroup(group.first);
    UpdateData(false);
    // The snapshot of the controls lets OnRadioPvr tell whether the standard bill has been touched
    // since.
    m_standardQr = {true, before, PlacesShown()};
}

void CDlgCedoleNew::OnRadioPvr(wxCommandEvent&) {
    UpdateData(true);
    // The undo runs only for a standard bill made in this run, with every number field readable
    // and every control as it was right after the standard was applied. Any edit keeps the
    // standard positions.
    if (!m_standardQr.made || PlacesUnread() || PlacesShown() != m_standardQr.shown) return;
    m_standardQr.made = false;
    CedPanelData before = m_standardQr.before;
    // before was taken after the click on QR, so it holds TIPO 1. Taking the current TIPO, 0,
    // keeps PVR selected after the reload.
    before.TIPO = TIPO;
    FromLayout(CEDOLA, before);
    m_shownFormat = FORMATO;
    for (const auto& group : kGroups) EnableGroup(group.first);
    UpdateData(false);
}

// The snapshot order is paper, MOT_PRN, check boxes as 0 or 1, then number fields. Fonts are not
// included, so changing a font does not block the undo.
std::vector<long> CDlgCedoleNew::PlacesShown() const {
    std::vector<long> shown;
    for (int id : {ID_FORMATO, ID_MOT_PRN})
        shown.push_back(static_cast<wxChoice*>(FindWindow(id))->GetSelection());
    for (const auto& c : kChecks)
        shown.push_back(static_cast<wxCheckBox*>(FindWindow(c.first))->GetValue());
    for (const NumberField& n : kNumbers)
        shown.push_back(static_cast<CNumberCtrl*>(FindWindow(n.id))->GetLong());
    return shown;
}

// Checked before the QR and paper handlers trust GetLong, which reads a field that holds no number
// as a position.
bool CDlgCedoleNew::PlacesUnread() const {
    for (const NumberField& n : kNumbers)
        if (!static_cast<CNumberCtrl*>(FindWindow(n.id))->HoldsNumber()) return true;
    return false;
}

void CDlgCedoleNew::OnFormato(wxCommandEvent&) {
    UpdateData(true);
    // from is the paper shown before this change, since UpdateData has already put the new choice
    // into FORMATO.
    const int from = m_shownFormat;
    m_shownFormat = FORMATO;
    // PVR layouts keep their positions on any paper, and a missing selection on either side leaves
    // the positions as they are; only m_shownFormat follows the choice.
    if (TIPO != CED_KIND_QR || FORMATO < 0 || from < 0) return;
    // Moved with a position read as 0, the bill would land elsewhere than typed: the paper stays
    // the one the positions are made for until the field holds a number.
    if (PlacesUnread()) {
        // The member, the choice and m_shownFormat all return to the old paper, so the next change
        // starts from it; the same bound check as OnOK then runs.
        FORMATO = m_shownFormat = from;
        static_cast<wxChoice*>(FindWindow(ID_FORMATO))->SetSelection(from);
        RefuseNumberBeyondBound(this);
        return;
    }
    CedPanelData layout;
    // The record carries the positions, and MoveQrBillToPaper gets both paper indexes, for example
    // from 0 (DL) to 1 (A4).
    ToLayout(&layout);
    // On false the members still hold what was read from the controls, so nothing needs showing.
    if (!MoveQrBillToPaper(&layout, from, FORMATO)) return;
    FromLayout(CEDOLA, layout);
    // Shows the moved positions in the number fields.
    UpdateData(false);
}

void CDlgCedoleNew::OnOK(wxCommandEvent&) {
    // The members are brought up to date before the bound check and before EndConfirmed, because a
    // caller such as CDlgCedole reads them through CEDOLA and ToLayout.
    UpdateData(true);
    // A refused number keeps the dialog open.
    if (RefuseNumberBeyondBound(this)) return;
    EndConfirmed(this, 5100);
}
