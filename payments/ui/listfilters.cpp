/*
 * Builds and reads the filter controls of a list page: a ticked-by-default date range (a check box
 * and two pickers), three currency radios mapping to 0 francs, 1 euro, 2 dollars, and the customer
 * filter's reset. DateRangeFilter::Create must run before its other methods, since each finds its
 * controls by id through the page it records. Moved compares against dates held through the two
 * pointers given at construction, which DocPanel keeps for the whole run.
 */
#include "listfilters.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "datefield.h"
#include "dlgclicerca.h"
#include "dlgparts.h"

namespace {

// The id must name a window of type T under page; the cast does not check it.
template <typename T>
T* Child(const wxWindow* page, int id) {
    return static_cast<T*>(page->FindWindow(id));
}

}  // namespace

// The first picker starts at from, the second at the current moment; the caption is kept for the
// refusal texts.
wxSizer* DateRangeFilter::Create(wxWindow* page, const wxString& caption, const wxDateTime& from) {
    m_page = page;
    m_caption = caption;
    auto* dates = new wxBoxSizer(wxHORIZONTAL);
    auto* data = new wxCheckBox(page, m_checkId, caption);
    data->SetValue(true);
    dates->Add(data, 0, wxALIGN_CENTER_VERTICAL);
    dates->AddSpacer(4);
    dates->Add(FitDateField(new wxDatePickerCtrl(page, m_fromId, from, wxDefaultPosition,
                                                 wxDefaultSize, 0, wxDefaultValidator, "datectrl")),
               0, wxALIGN_CENTER_VERTICAL);
    dates->AddSpacer(4);
    dates->Add(new wxStaticText(page, wxID_ANY, L"a"), 0, wxALIGN_CENTER_VERTICAL);
    dates->AddSpacer(4);
    dates->Add(FitDateField(new wxDatePickerCtrl(page, m_toId, wxDateTime::Now(), wxDefaultPosition,
                                                 wxDefaultSize, 0, wxDefaultValidator, "datectrl")),
               0, wxALIGN_CENTER_VERTICAL);
    return dates;
}

bool DateRangeFilter::ByDate() const { return Child<wxCheckBox>(m_page, m_checkId)->GetValue(); }

wxDateTime DateRangeFilter::From() const {
    return Child<wxDatePickerCtrl>(m_page, m_fromId)->GetValue();
}

wxDateTime DateRangeFilter::To() const {
    return Child<wxDatePickerCtrl>(m_page, m_toId)->GetValue();
}

void DateRangeFilter::EnablePickers() {
    const bool on = ByDate();
    Child<wxWindow>(m_page, m_fromId)->Enable(on);
    Child<wxWindow>(m_page, m_toId)->Enable(on);
}

// An empty result means the period is off or both typed dates were taken; the first refusal found
// is returned. Example: the caption "Tutti i documenti con la data da" names the second field
// "Tutti i documenti con la data a".
wxString DateRangeFilter::PeriodRefusal() {
    if (!ByDate()) return wxString();
    // The caption ends in "da", the word before the first picker; "a" stands before the second.
    const wxString refusal = TakeTypedDate(Child<wxDatePickerCtrl>(m_page, m_fromId), m_caption);
    if (!refusal.empty()) return refusal;
    return TakeTypedDate(Child<wxDatePickerCtrl>(m_page, m_toId),
                         m_caption.BeforeLast(' ') + L" a");
}

// Any event id other than the first picker's updates the second picker's date; returning false
// skips a refresh for a date already listed.
bool DateRangeFilter::Moved(const wxDateEvent& event) {
    wxDateTime& last = event.GetId() == m_fromId ? *m_lastFrom : *m_lastTo;
    if (event.GetDate() == last) return false;
    last = event.GetDate();
    return true;
}

void CurrencyRadios::Show(wxWindow* page, long valuta) const {
    // Setting one radio of the group clears the others.
    if (valuta == 0) Child<wxRadioButton>(page, francs)->SetValue(true);
    if (valuta == 1) Child<wxRadioButton>(page, euro)->SetValue(true);
    if (valuta == 2) Child<wxRadioButton>(page, dollars)->SetValue(true);
}

// With no radio set, the currency stays as it was.
long CurrencyRadios::Read(const wxWindow* page, long current) const {
    if (Child<wxRadioButton>(page, francs)->GetValue()) return 0;
    if (Child<wxRadioButton>(page, euro)->GetValue()) return 1;
    if (Child<wxRadioButton>(page, dollars)->GetValue()) return 2;
    return current;
}

// The button is disabled before the filter is cleared, so no customer can be chosen until the box
// is ticked again.
void ResetCustomerFilter(wxWindow* page, int checkId, int buttonId, long* ncliente) {
    Child<wxCheckBox>(page, checkId)->SetValue(false);
    auto* button = Child<wxButton>(page, buttonId);
    button->Disable();
    ClearCustomerFilter(button, ncliente);
}
