// Benchmark of the documents page with many documents of one type (default 100,000): the list
// statement with its lines alone, the page's full rebuild into its grid (flat and grouped by
// payment term), the totals and the text export; and the accounts page over as many
// registrations. Not a test. Run by hand under a display with the test server in the
// environment (KOB_TEST_HOST, KOB_TEST_PORT, KOB_TEST_USER, KOB_TEST_PASSWORD), e.g.
// ./docpanel_bench 100000
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cntlist.h"
#include "cntpanel.h"
#include "dbconfig.h"
#include "doclist.h"
#include "docpanel.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "testdb.h"

namespace {

// Answers every question of the database setup with false and swallows its errors, so seeding runs
// unattended.
class NoPrompt : public CDBConfigPrompt {
public:
    bool Ask(const wxString&) override { return false; }
    void Error(const wxString&) override {}
};

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// SetValue sends no event by itself, so the checkbox event is sent by hand and the page's handler
// runs as after a click; with no checkbox of that id the cast yields null.
void Tick(wxWindow* page, int id, bool on) {
    auto* box = static_cast<wxCheckBox*>(page->FindWindow(id));
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    // A temporary settings file, removed at the end, keeps the two defaults below out of the
    // user's own settings.
    const wxString configPath = wxFileName::CreateTempFileName("docbench");
    wxConfigBase::Set(new wxFileConfig("", "", configPath, "", wxCONFIG_USE_LOCAL_FILE));
    // Both set to 1, the RIF of the one document type and of the one account inserted below.
    wxConfigBase::Get()->Write("/Settings/DF_DOC", 1L);
    wxConfigBase::Get()->Write("/Settings/DF_CNT", 1L);

    kobtest::ScratchDatabase db("docbench");
    m_pSQL = db.Handle();
    NoPrompt prompt;
    if (!CDBConfig::InitializeDB(m_pSQL, prompt)) return 2;
    // This clock covers the whole seeding, printed once it has succeeded.
    auto t = std::chrono::steady_clock::now();
    CSqlVox q(m_pSQL);
    const std::string n = std::to_string(count);
    // The && chain stops at the first failing statement, whose error is the one printed below.
    // Document i=7, for instance, gets customer 7, date 2020-01-08 and term 'Termine 7'; dates
    // span 1800 days, customers 500 and terms 12.
    bool ok =
        q.Query(
            "insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,TABCNT,ARCHIVIO,NORIEPILOGO,"
            "VALUTA,TMOV,FILTRO) values (1,1,'Fattura','DOC_001','CNT_001',0,false,0,false,0)") &&
        CDBConfig::CreateDocTypeTables(1, m_pSQL) &&
        q.Query(
            "insert into DOC_001 (NCLIENTE,DATA,CLIENTE,TOTALE,ACCONTO,PAGATO,PRINTER,TERMINE,"
            "TIPOPAG,STATO,VALUTA,IVA) select i % 500, date '2020-01-01' + (i % 1800), "
            "'Cliente ' || md5(i::text), (i % 10000) / 7.0, (i % 3) * 10, i % 3 = 0, "
            "i % 2 = 0, 30, 'Termine ' || (i % 12), i % 4, 0, 8.1 from generate_series(1," +
            n + ") i") &&
        q.Query(
            "insert into Conti (RIF,NBMP,CONTO,NSTD,IBAN,VALUTA,TIPO) values "
            "(1,0,'Banca','','CH9300762011623852957',0,0)") &&
        q.Query(
            "insert into CNT_001 (DATA,RIFCNT,NKOB,NCLIENTE,NIVA,OPERAZIONE,VALUTA,TMOV,NSIVA,"
            "IVA,IMPORTO) select date '2020-01-01' + (i % 1800), 1, i, i % 500, "
            "'CHE123456789', 'Pagamento ' || i, 0, i % 2 = 0, false, 0.5, (i % 10000) / 7.0 "
            "from generate_series(1," +
            n + ") i") &&
        q.Query("analyze");
    if (!ok) {
        std::fprintf(stderr, "seeding failed: %s\n", q.GetError().c_str());
        return 2;
    }
    // The same count is printed twice because both tables are filled from one generate_series of
    // that size.
    std::printf("seeded %ld documents and %ld registrations in %.0f ms\n", count, count, Ms(t));

    DocListFilter filter;
    filter.tabella = "DOC_001";
    std::vector<DocListLine> lines;
    t = std::chrono::steady_clock::now();
    // Times the documents statement and its lines without any window, as a floor for the page
    // rebuild below.
    ReadDocList(filter, 1, wxDateTime::Now(), lines);
    std::printf("documents statement and lines: %zu lines in %.0f ms\n", lines.size(), Ms(t));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
    auto* page = new DocPanel(frame, 2, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    // The grid, found by its id 6012, is read only for its line count after each rebuild.
    auto* grid = static_cast<OVGrid*>(page->FindWindow(6012));
    page->UpdateTipoDoc();
    Tick(page, 5999, false);  // the whole period: rebuilds the list once
    t = std::chrono::steady_clock::now();
    // The list was already built once by the tick above, so this times a rebuild over the same
    // filter.
    page->UpdateList();
    std::printf("documents page rebuild: %d lines in %.0f ms\n", grid->GetLine(), Ms(t));
    t = std::chrono::steady_clock::now();
    // Ticking 6007 rebuilds the list grouped by payment term through the checkbox handler, and
    // that rebuild is what is timed.
    Tick(page, 6007, true);
    std::printf("documents page rebuild grouped: %d lines in %.0f ms\n", grid->GetLine(), Ms(t));
    t = std::chrono::steady_clock::now();
    page->Totali();
    std::printf("documents totals from the grid: %.0f ms\n", Ms(t));
    // CreateTempFileName creates the file out itself, so both it and the .txt export are removed
    // afterwards.
    const wxString out = wxFileName::CreateTempFileName("docbench");
    t = std::chrono::steady_clock::now();
    page->WriteTXTFile(out + ".txt");
    std::printf("documents export: %.0f ms\n", Ms(t));
    wxRemoveFile(out + ".txt");
    wxRemoveFile(out);

    auto* cnt = new CntPanel(frame, 3, wxDefaultPosition, wxSize(800, 600), wxTAB_TRAVERSAL);
    auto* cntGrid = static_cast<OVGrid*>(cnt->FindWindow(6009));
    cnt->UpdateTipoCnt();
    Tick(cnt, 5999, false);
    t = std::chrono::steady_clock::now();
    cnt->UpdateList();
    std::printf("accounts page rebuild: %d lines in %.0f ms\n", cntGrid->GetLine(), Ms(t));
    t = std::chrono::steady_clock::now();
    // Ticking 6004 rebuilds the accounts list by VAT rate through the page's handler.
    Tick(cnt, 6004, true);
    std::printf("accounts page rebuild by VAT rate: %d lines in %.0f ms\n", cntGrid->GetLine(),
                Ms(t));

    // Destroy only schedules deletion; ProcessIdle deletes the frame and its pages before the
    // handle is cleared and the database closes.
    frame->Destroy();
    wxTheApp->ProcessIdle();
    m_pSQL = nullptr;
    // Set(nullptr) returns the current store, which is deleted before its file is removed.
    delete wxConfigBase::Set(nullptr);
    wxRemoveFile(configPath);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
