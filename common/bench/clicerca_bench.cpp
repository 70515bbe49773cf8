// Benchmark of the customer search with 50,000 customers: the statement alone, the dialog's
// search that fills its list, and for comparison a list filled at its top row by row.
// Not a test. Run by hand under a display with the test server in the environment
// (KOB_TEST_HOST, KOB_TEST_PORT, KOB_TEST_USER, KOB_TEST_PASSWORD), e.g. ./clicerca_bench 50000
#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "customers.h"
#include "dbconfig.h"
#include "dlgclicerca.h"
#include "sqlvox.h"
#include "testdb.h"

namespace {

// Answers every question with no and drops error texts, so the schema is set up without any
// dialog.
class NoPrompt : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return false; }
    void Error(const wxString&) override {}
};

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    // The count comes from the first argument; text that is not a number gives 0 through atol, and
    // generate_series then seeds no customers.
    long count = argc > 1 ? std::atol(argv[1]) : 50000;
    wxApp::SetInstance(new wxApp);
    // wx gets only the program name, so the count argument is never read as a wx option.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    kobtest::ScratchDatabase db("clibench");
    m_pSQL = db.Handle();
    NoPrompt prompt;
    if (!CDBConfig::InitializeDB(m_pSQL, prompt)) return 2;
    CSqlVox q(m_pSQL);
    // The seed is one set-based statement: md5 of the counter makes each name distinct, and i % 2
    // alternates CATTIPO between 0 and 1.
    q.Query(
        "insert into Clienti (CLIENTE,VIA,CAP,LOCALITA,CATTIPO) select 'Cliente ' || "
        "md5(i::text), 'Via ' || i, '6900', 'Lugano', i % 2 from generate_series(1," +
        std::to_string(count) + ") i");

    // The first timing covers the statement and the filling of rows, with no window involved.
    auto t = std::chrono::steady_clock::now();
    std::vector<ClienteTrovato> rows;
    ClientiCerca(CliCampo::Cliente, false, "", false, rows);
    std::printf("statement and rows: %zu rows in %.0f ms\n", rows.size(), Ms(t));

    {
        CDlgCliCerca dlg(nullptr);
        t = std::chrono::steady_clock::now();
        // ProcessEvent handles the button event with id 6000 synchronously, so the time read right
        // after covers everything its handlers do.
        wxCommandEvent ev(wxEVT_BUTTON, 6000);
        dlg.GetEventHandler()->ProcessEvent(ev);
        std::printf("dialog search and list: %zu rows in %.0f ms\n", dlg.Rows().size(), Ms(t));
    }
    {
        wxDialog dlg(nullptr, wxID_ANY, "x");
        auto* list = new wxListCtrl(&dlg, wxID_ANY, wxDefaultPosition, wxSize(600, 200),
                                    wxLC_REPORT | wxLC_SINGLE_SEL);
        for (int c = 0; c < 5; ++c) list->InsertColumn(c, "c");
        t = std::chrono::steady_clock::now();
        // Walking the rows backwards while inserting each one at index 0 leaves the list in the
        // original order, yet every insert lands at the top, which is the case set against the
        // dialog's own filling.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            long item = list->InsertItem(0, it->CLIENTE);
            list->SetItem(item, 1, it->VIA);
            list->SetItem(item, 2, it->CAP);
            list->SetItem(item, 3, it->LOCALITA);
            list->SetItem(item, 4, RecordNumberText(it->NCLIENTE));
            list->SetItemData(item, it->NCLIENTE);
        }
        std::printf("same rows inserted at the top: %.0f ms\n", Ms(t));
    }
    m_pSQL = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
