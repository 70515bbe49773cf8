// The filter controls the documents and accounts pages share: the date range row and the three
// currency buttons. The pages keep their event tables and route the events here. GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

class wxDateEvent;
class wxSizer;
class wxWindow;

// A check box with the page's caption, then a "from" picker, "a" and a "to" picker (today).
// The box starts ticked; the pickers follow it. The last date each picker reported is kept
// where the page says (its own members or storage shared by every page of its kind).
class DateRangeFilter {
public:
    DateRangeFilter(int checkId, int fromId, int toId, wxDateTime* lastFrom, wxDateTime* lastTo)
        : m_checkId(checkId),
          m_fromId(fromId),
          m_toId(toId),
          m_lastFrom(lastFrom),
          m_lastTo(lastTo) {}

    // Creates the row's controls on page and returns their sizer.
    wxSizer* Create(wxWindow* page, const wxString& caption, const wxDateTime& from);
    // Whether the box is ticked, and the two pickers' dates.
    bool ByDate() const;
    wxDateTime From() const;
    wxDateTime To() const;
    // Enables the pickers as the box is ticked.
    void EnablePickers();
    // Why no list may be made: empty when the box is unticked or both dates as typed are taken by
    // their pickers; else the refusal of the first picker refused, naming it by the caption
    // (TakeTypedDate: the picker keeps its text and gets the focus), for the page to show.
    wxString PeriodRefusal();
    // Remembers the date a picker reports; false when it is the date it reported last.
    bool Moved(const wxDateEvent& event);

private:
    int m_checkId, m_fromId, m_toId;
    wxString m_caption;
    wxDateTime* m_lastFrom;
    wxDateTime* m_lastTo;
    wxWindow* m_page = nullptr;
};

// The radio buttons "Franchi", "Euro", "Dollari" for the currencies 0, 1 and 2.
struct CurrencyRadios {
    int francs, euro, dollars;  // the buttons' window ids

    // Selects the button of the currency; other values leave the buttons as they are.
    void Show(wxWindow* page, long valuta) const;
    // The currency of the selected button; current when none is selected.
    long Read(const wxWindow* page, long current) const;
};

// Switches a page's customer filter off: the box checkId unticked, the button buttonId disabled
// and showing "Seleziona..." again, no customer in ncliente.
void ResetCustomerFilter(wxWindow* page, int checkId, int buttonId, long* ncliente);
