// MagPanel: the page "Gestione magazzino" (window id 4) of the main window's book: the articles
// of the warehouse in a grid (child 5999), narrowed by a search prefix (child 6000, applied on
// Enter), by minimum stock, by the hidden flag and by article group; new, changed and deleted
// articles through the article dialog, and the export of the listed articles. GUI thread only.
#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "listread.h"
#include "warehouse.h"

enum class TxtWrite;

class OVGrid;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class MagPanel : public wxScrolled<wxPanel>, public ListReadState {
public:
    MagPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    // Stores the column widths under /MagPanel/Column_<n>.
    ~MagPanel() override;

    // Rebuilds the list from the database by the current filters (one query, painting locked).
    // A failed query shows the database message and leaves the grid empty; ListFailed then holds
    // until a list is read.
    void UpdateList();
    // Asks for a file name and exports the listed articles, in the order shown.
    void WriteTXT();
    // Switches the article-group filter off when it is on; true when it did. The caller
    // rebuilds the list.
    bool UpdateGrp();
    // The connection reaches another database now: its articles and groups are not the ones
    // listed here. Empties the list and switches the group filter off; UpdateList fills it again.
    void DatabaseChanged();

    // The filters as the controls show them (/Settings/MG_ORD gives the order).
    ArticleFilter CurrentFilter() const;
    // Exports the listed articles into the file chosen as path (".txt" appended unless it ends
    // so); shows what failed. True when the file was written.
    bool WriteTXTFile(const wxString& path);

private:
    // Writes the list into the open file fd of the export.
    TxtWrite WriteTXTTo(int fd) const;
    void OnCheckMinima(wxCommandEvent& event);
    void OnCheckNascosti(wxCommandEvent& event);
    void OnCheckGrp(wxCommandEvent& event);
    void OnChoiceGrp(wxCommandEvent& event);
    void OnCercaEnter(wxCommandEvent& event);
    void OnNuovo(wxCommandEvent& event);
    void OnModifica(wxCommandEvent& event);
    void OnCancella(wxCommandEvent& event);

    // Writes one article into a grid line (cells 0 to 11, LineParam, stock colour of cell 0).
    void FillLine(int line, const ArticleListRow& row, bool resetColour);
    // The colour of the line's number: green or red against the stock warning, else the
    // ordinary colour when resetColour.
    void ColourLine(int line, const ArticleListRow& row, bool resetColour);
    static ArticleListRow RowOf(const Articolo& a, long rif);

    OVGrid* m_pGrid;
    wxTextCtrl* m_pCerca;
    wxCheckBox* m_pMinima;
    wxCheckBox* m_pNascosti;
    wxCheckBox* m_pGruppo;
    wxChoice* m_pGruppi;

    wxDECLARE_EVENT_TABLE();
};
