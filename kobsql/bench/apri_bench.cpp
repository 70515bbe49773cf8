// Benchmark of the open-document dialog over one period of many documents (100,000 by default):
// the listing statement alone, the dialog's opening that lists them, a refresh by a criterion, and
// for comparison a plain list filled row by row at its top.
// Not a test. Run by hand under a display with the test server in the environment
// (KOB_TEST_HOST, KOB_TEST_PORT, KOB_TEST_USER, KOB_TEST_PASSWORD), e.g. ./apri_bench 100000
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "dlgapri.h"
#include "docfind.h"
#include "docstore.h"
#include "sqlvox.h"
#include "testdb.h"

namespace {

// Answers every question of the database setup with false and swallows its error messages, so
// InitializeDB never waits on the user.
class NoPrompt : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return false; }
    void Error(const wxString&) override {}
};

// Answers every dialog at once with "Annulla", after its preparation has run.
class CancelAll : public wxModalDialogHook {
protected:
    // Returning wxID_CANCEL instead of wxID_NONE keeps the dialog from being shown, and ShowModal
    // returns that value at once, so the timing of the opening covers the preparation and the list
    // but no user wait.
    int Enter(wxDialog*) override { return wxID_CANCEL; }
    void Exit(wxDialog*) override {}
};

// Milliseconds since the given instant, as a double so that the sub-millisecond first-screen read
// can be printed with %.2f.
double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument makes atol return 0, which seeds no documents at all.
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    wxApp::SetInstance(new wxApp);
    // The widget library gets only the program name, so the row count in argv[1] is never parsed
    // as one of its options.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    // Settings written during the run go to /dev/null rather than to a real file; Set returns the
    // previous store, which is deleted here.
    delete wxConfigBase::Set(
        new wxFileConfig("Brenvik", "Velnora", "/dev/null", "", wxCONFIG_USE_LOCAL_FILE));
    // Set to 1, the RIF given to the only document type inserted below.
    wxConfigBase::Get()->Write("/Settings/DF_DOC", 1L);

    kobtest::ScratchDatabase db("apribench");
    // The global handle that the dialog and ListDocuments use points at the scratch database for
    // the whole run.
    m_pSQL = db.Handle();
    NoPrompt prompt;
    if (!CDBConfig::InitializeDB(m_pSQL, prompt)) return 2;
    CSqlVox q(m_pSQL);
    if (!q.Query("insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,ARCHIVIO) values "
                 "(1,1,'Fattura','DOC_001',0)") ||
        !CDBConfig::CreateDocTypeTables(1, m_pSQL))
        return 2;
    // All in the current month up to today, so the dialog's default period shows every one.
    const wxDateTime today = wxDateTime::Today();
    // On the 17th, for instance, days is 17 and each DATA is the first of the month plus i % 17,
    // so every date falls from the 1st to today.
    const int days = today.GetDay();
    // Customers repeat every 500 documents (i % 500), every third is marked printed, and each
    // holds a 280-character CONTENUTO so that rows have a realistic width.
    if (!q.Query("insert into DOC_001 (NCLIENTE,CLIENTE,DATA,PRINTER,DATAPRN,TOTALE,INFO,CONTENUTO)"
                 " select i % 500, 'Cliente ' || (i % 500), date_trunc('month', current_date)::date"
                 " + (i % " +
                 std::to_string(days) +
                 "), i % 3 = 0, current_date, i * 1.05, "
                 "'Rif ' || i, repeat('riga di testo ', 20) from generate_series(1," +
                 std::to_string(count) + ") i")) {
        std::fprintf(stderr, "%s\n", q.GetError().c_str());
        return 2;
    }
    // Refreshes the planner's statistics on the freshly inserted rows, so the timings below do not
    // run on empty estimates.
    q.Query("analyze DOC_001");

    // The same period the dialog opens on, first of the month to today, so the statement alone can
    // be compared with the dialog's opening.
    DocListCriteria criteria;
    criteria.byDate = true;
    criteria.from = wxDateTime(1, today.GetMonth(), today.GetYear());
    criteria.to = today;
    auto t = std::chrono::steady_clock::now();
    std::vector<DocListRow> rows;
    ListDocuments(m_pSQL, "DOC_001", criteria, &rows);
    std::printf("statement and rows: %zu rows in %.0f ms\n", rows.size(), Ms(t));

    {
        CancelAll hook;
        // Registered before the dialog is built and unregistered before it leaves scope, so only
        // dialogs shown in this block are cancelled.
        hook.Register();
        CDlgApri dlg(nullptr);
        t = std::chrono::steady_clock::now();
        dlg.ShowModal();
        std::printf("dialog opening with its list: %zu rows in %.0f ms\n", dlg.Rows().size(),
                    Ms(t));
        auto* list = static_cast<wxListCtrl*>(dlg.FindWindow(ID_APRI_LISTA));
        t = std::chrono::steady_clock::now();
        size_t chars = 0;
        // Reads five columns of the first 30 lines, about what one screen shows, to time what the
        // list hands out once it is filled.
        for (long i = 0; i < 30; ++i)
            for (int c = 0; c < 5; ++c) chars += list->GetItemText(i, c).length();
        std::printf("first screen of the list (30 lines): %.2f ms (%zu characters)\n", Ms(t),
                    chars);
        t = std::chrono::steady_clock::now();
        // Customer 7 owns every 500th seeded document, 200 of the default 100,000; ticking the box
        // without an event leaves the refresh to UpdateList, which is the part timed.
        dlg.m_nCliente = 7;
        static_cast<wxCheckBox*>(dlg.FindWindow(ID_APRI_CHKCLI))->SetValue(true);
        dlg.UpdateList();
        std::printf("refresh by one customer: %zu rows in %.0f ms\n", dlg.Rows().size(), Ms(t));
        hook.Unregister();
    }
    {
        // Capped at 20,000 rows to keep the row-by-row comparison short.
        const size_t n = std::min<size_t>(rows.size(), 20000);
        wxDialog dlg(nullptr, wxID_ANY, "x");
        auto* list = new wxListCtrl(&dlg, wxID_ANY, wxDefaultPosition, wxSize(580, 260),
                                    wxLC_REPORT | wxLC_SINGLE_SEL);
        for (int c = 0; c < 5; ++c) list->InsertColumn(c, "c");
        t = std::chrono::steady_clock::now();
        // Walks backwards and inserts each row at the top, so the list ends in the order of rows;
        // the i-- > 0 test also stops correctly on an unsigned n of 0.
        for (size_t i = n; i-- > 0;) {
            const long item = list->InsertItem(0, rows[i].cliente);
            list->SetItem(item, 1, DocumentNumberText(1, rows[i].nkob));
            list->SetItem(item, 2, rows[i].data);
            list->SetItem(item, 3, rows[i].dataprn);
            list->SetItem(item, 4, wxString::Format("%.2f", rows[i].totale));
            list->SetItemData(item, rows[i].nkob);
        }
        std::printf("for comparison, %zu rows inserted one by one at the top: %.0f ms\n", n, Ms(t));
    }
    // Matches wxEntryStart above.
    wxEntryCleanup();
    return 0;
}
