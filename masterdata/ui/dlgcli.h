// CDlgCli: the dialog "Dati cliente" in which one customer or supplier is entered or changed,
// and CDlgCliLoc, the locality list it opens from its locality field.
//
// CDlgCli never reads or writes a row of Clienti: its caller fills the members before
// ShowModal() and stores them after 5100. Only the margin groups are written by the dialog
// itself, at once, while NCLIENTE is not 0; for a new customer (NCLIENTE 0) they stay in the
// grid for the caller (GetGruppi()). The column widths of the group grid are kept under
// /DlgCliGrp/.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <map>
#include <vector>

#include "confirmwrite.h"
#include "customers.h"
#include "untouchedfields.h"

class OVGrid;
class wxBitmapComboBox;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxNotebook;
class wxRadioButton;
class wxSearchCtrl;
class wxSpinCtrl;
class wxTextCtrl;

// Window ids of CDlgCli's controls.
enum {
    ID_CLI_DEF = 5999,
    ID_CLI_CLIENTE = 6000,
    ID_CLI_DEDICA = 6001,
    ID_CLI_VIA = 6002,
    ID_CLI_CAP = 6003,
    ID_CLI_LOCALITA = 6004,
    ID_CLI_NAZIONE = 6005,
    ID_CLI_NIVA = 6006,
    ID_CLI_TEL1 = 6007,
    ID_CLI_TEL2 = 6008,
    ID_CLI_CATSCONTO = 6009,
    ID_CLI_CATTIPO = 6010,
    ID_CLI_GRUPPI = 6011,
    ID_CLI_GRP_NUOVO = 6012,
    ID_CLI_GRP_MODIFICA = 6013,
    ID_CLI_GRP_CANCELLA = 6014,
    ID_CLI_ALTRO = 6015,
    ID_CLI_NOTEBOOK = 6016,
    ID_CLI_PVR = 6017,
    ID_CLI_IBAN = 6018,
    ID_CLI_QRFATTURA = 6019,
    ID_CLI_QRIBAN = 6020,
    ID_CLI_PVRCONTO = 6021,
    ID_CLI_PVRINIT = 6022,
    ID_CLI_BIC = 6023,
    ID_CLI_IBANNR = 6024,
    ID_CLI_QRIBANNR = 6025,
    ID_CLI_INFPVR = 6026,
    ID_CLI_INFPOS = 6027,
    ID_CLI_INFPER = 6028,
    ID_CLI_INFPOS_LABEL = 6029,
    ID_CLI_INFPER_LABEL = 6030,
};

class CDlgCli : public wxDialog, public ConfirmedWrite {
public:
    // Reads the salutations of /Settings/CL_DEF into the salutation list.
    explicit CDlgCli(wxWindow* parent);
    // Stores the widths of the group grid's columns.
    ~CDlgCli() override;

    // --- members, one per column of Clienti (storage forms after 5100) -----------------------
    bool CAPMOD;        // the postal code typed differs from the one last looked up (while shown)
    int CATTIPO;        // 0 customer, 1 supplier
    int CATSCONTO;      // discount category 0..3
    bool INFPVR;        // fill a scanned creditor document's Info from its reference
    long INFPOS;        // first reference character taken, from 0
    long INFPER;        // number of characters taken (1 after construction)
    long NCLIENTE;      // key of the customer shown; 0 = new. Set by the caller only
    long PAGMOD;        // default payment mode 0..3
    long NAZIONE;       // country 0..6
    wxString DEF;       // salutation, at most 30 characters
    wxString CLIENTE;   // name
    wxString DEDICA;    // second line under the name
    wxString VIA;       // street
    wxString CAP;       // postal code
    wxString LOCALITA;  // locality
    wxString NIVA;      // business number: 12 capitals and digits, or empty
    wxString TEL1;
    wxString TEL2;
    wxString ALTRO;     // free notes
    wxString PVRCONTO;  // postal account: 9 digits or empty
    wxString PVRINIT;   // digits the supplier's PVR references begin with
    wxString BIC;       // capitals
    wxString IBAN;      // compact, capitals
    wxString QRIBAN;    // compact, capitals

    // Fills the grid and the controls, loads the groups of a stored customer and runs the
    // dialog: 5100 after "Conferma" passed its checks, 5101 when cancelled.
    int ShowModal() override;
    // true: controls into members; false: members into controls.
    void UpdateData(bool fromControls);

    // The members as a row of Clienti, and a row into the members.
    ClienteData GetCliente() const;
    void SetCliente(const ClienteData& cli);
    // The lines of the group grid as margin groups (numbers read from the cells; an empty
    // margin cell is 0). RIF is the line's stored row, 0 for a new customer.
    std::vector<CliGruppo> GetGruppi() const;
    // The group grid.
    OVGrid* Grid() const { return m_grid; }

    void OnOK(wxCommandEvent& event);
    void OnCheckPVRInfo(wxCommandEvent& event);
    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);
    void OnCAPChange(wxCommandEvent& event);
    void OnCAPSearch(wxCommandEvent& event);
    // The focus leaves the postal code: one typed and changed since the last lookup puts the
    // first locality CAP_FILE gives for it into the locality field; an unknown code leaves it as
    // it is. A lookup that cannot be read leaves it too, and says so with the usual database
    // message; the code is then looked up again when the focus leaves it again or at "OK". A code
    // and locality chosen in the locality list count as looked up. When the focus leaves it for a
    // press on "OK", the lookup is left to "OK", which shows a locality put in place of another
    // before taking it.
    void OnKillFocus(wxFocusEvent& event);

private:
    // The lookup of a postal code changed since the last one that was read: false when it cannot
    // be read (the code stays to be looked up). The database message is then shown now, once the
    // focus has moved on (Later), or not at all (Never); never while one is shown or waits.
    // *replaced (when given) tells whether the locality found took the place of another one the
    // field showed.
    enum class Tell { Now, Later, Never };
    bool LookUpLocality(Tell tell, bool* replaced = nullptr);
    bool m_lookupErrorDue = false;   // a failed lookup's message waits or is shown
    bool m_lookupErrorSeen = false;  // the user was told the postal code's lookup failed
    // The postal code the locality shown belongs to: as stored, as picked from the list or as
    // last looked up. The same code typed again is no change to look up.
    wxString m_capLooked;
    void EnableInfo();
    // Refuses the confirmation: the message with the warning icon, the page and the field.
    void Refuse(const wxString& text, int page, wxWindow* field);
    // The group of a grid line, as read or last written; a margin that still shows as read is the
    // margin read, with every decimal the row holds.
    CliGruppo LineGroup(int line) const;
    std::map<long, double> m_marginsRead;  // the margins of the groups read, by their RIF
    // Writes a group into the grid line (the line keeps its place and its parameter).
    void SetLine(int line, const wxString& name, const CliGruppo& g);

    wxNotebook* m_notebook;
    wxComboBox* m_def;
    wxTextCtrl* m_cliente;
    wxTextCtrl* m_dedica;
    wxTextCtrl* m_via;
    wxTextCtrl* m_cap;
    wxSearchCtrl* m_localita;
    wxBitmapComboBox* m_nazione;
    wxTextCtrl* m_niva;
    wxTextCtrl* m_tel1;
    wxTextCtrl* m_tel2;
    wxTextCtrl* m_altro;
    wxChoice* m_catsconto;
    wxChoice* m_cattipo;
    OVGrid* m_grid;
    wxRadioButton* m_pagmod[4];
    wxTextCtrl* m_pvrconto;
    wxTextCtrl* m_pvrinit;
    wxTextCtrl* m_bic;
    wxTextCtrl* m_iban;
    wxTextCtrl* m_qriban;
    wxCheckBox* m_infpvr;
    wxSpinCtrl* m_infpos;
    wxSpinCtrl* m_infper;
    bool m_prepared;
    // The numbers of a stored customer as they were filled: a field the user left as it was
    // gives back what is stored (a business number or a postal account not in the form the field
    // shows, an IBAN in lower case or with a wrong check digit) and is not checked again.
    UntouchedFields m_kept;

    wxDECLARE_EVENT_TABLE();
};

class CDlgCliLoc : public wxDialog {
public:
    explicit CDlgCliLoc(wxWindow* parent);

    wxString CAP;       // after 5100: the postal code of the chosen row
    wxString LOCALITA;  // set by the caller to the search text; after 5100 the chosen locality

    // Lists the localities of CAP_FILE that begin with LOCALITA (letter case ignored, sorted)
    // and runs the dialog: 5100 after a choice, 5101 when cancelled. When the localities cannot
    // be read, says so with the usual database message (parent as parent) and returns 5101
    // without showing an empty list.
    int ShowModal() override;
    // After 5100: true when the chosen row was read again, so CAP and LOCALITA hold it; false
    // when it is no longer there (they keep their values: CAP empty, LOCALITA the search text).
    bool Found() const { return m_found; }

    // "Conferma" or a double click: reads the chosen row again and ends with 5100. A row that
    // cannot be read is told with the usual database message, and the dialog stays open.
    void OnOK(wxCommandEvent& event);

private:
    wxListBox* m_list;
    std::vector<long> m_rif;  // CAP_FILE.RIF of each list item
    bool m_found = false;

    wxDECLARE_EVENT_TABLE();
};
