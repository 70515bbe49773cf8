// CDlgDettagli: the dialog "Dettagli articoli", a read-only list of warehouse articles with
// code, description, supplier and purchase price. The caller fills m_arrRif with the article
// keys (Magazzino.RIF) between construction and ShowModal(). GUI thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/dynarray.h>

class OVGrid;

class CDlgDettagli : public wxDialog {
public:
    explicit CDlgDettagli(wxWindow* parent);

    // Fills the list with one line per key of m_arrRif, in order and with repeats, then runs
    // the dialog; 5101 when closed with "Esci" or the close box. An article that cannot be read
    // gives no line and a supplier that cannot be read leaves its cells empty; either failure is
    // told once with the usual database message.
    int ShowModal() override;

    OVGrid* Grid() const { return m_pGrid; }

    wxArrayLong m_arrRif;  // the articles to show, in the order to show them

private:
    void FillList();

    OVGrid* m_pGrid = nullptr;  // 5999
};
