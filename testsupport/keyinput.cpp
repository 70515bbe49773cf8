#include "keyinput.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace kobtest {

void Wait(int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
}

void ClickOn(wxUIActionSimulator& sim, wxWindow* window) {
    for (wxWindow* w = window; w && w->GetParent(); w = w->GetParent()) {
        auto* book = wxDynamicCast(w->GetParent(), wxBookCtrlBase);
        if (!book) continue;
        const int page = book->FindPage(w);
        if (page != wxNOT_FOUND && book->GetSelection() != page) {
            book->SetSelection(page);
            Wait();
        }
    }
    const wxRect r = window->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Wait(50);
    sim.MouseClick();
    Wait();
}

wxString TypeAndTab(wxUIActionSimulator& sim, wxTextCtrl* field, const char* keys) {
    field->ChangeValue(wxEmptyString);
    ClickOn(sim, field);
    sim.Text(keys);
    Wait();
    sim.Char(WXK_TAB);
    Wait();
    return field->GetValue();
}

}  // namespace kobtest
