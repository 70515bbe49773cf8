// Benchmark of the product statistics over many documents (100,000 by default, five article
// lines each over 2,000 articles): the computation alone, the page's refresh with its grid, and
// the same refreshes filtered by date and by customer.
// Not a test. Run by hand under a display with the test server in the environment
// (KOB_TEST_HOST, KOB_TEST_PORT, KOB_TEST_USER, KOB_TEST_PASSWORD), e.g. ./stapanel_bench 100000
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchrun.h"
#include "dbconfig.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "stapanel.h"
#include "stats.h"
#include "testdb.h"

namespace {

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
    const long count = argc > 1 ? std::atol(argv[1]) : 100000;
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    // The configuration is a file of the program's own temporary folder, removed at exit.
    const wxString configPath = wxString::FromUTF8(kobbench::TempFolder()) + "/config";
    delete wxConfigBase::Set(
        new wxFileConfig("Brenvik", "Velnora", configPath, "", wxCONFIG_USE_LOCAL_FILE));
    wxConfigBase::Get()->Write("/Settings/DF_DOC", 1L);
    kobtest::ScratchDatabase db("stabench");
    m_pSQL = db.Handle();
    NoPrompt prompt;
    if (!CDBConfig::InitializeDB(m_pSQL, prompt)) return 2;
    CSqlVox q(m_pSQL);
    // Layout T1: per line the article, the extra, then six style/text pairs (quantity first).
    const std::string line =
        "upper(to_hex(1 + (i * 7 + k) % 2000)) || E'\\n0\\n0\\n' || ((i + k) % 9) || "
        "E'\\n0\\nDescrizione della riga\\n0\\npz\\n0\\n12.50\\n0\\n\\n0\\n25.00\\n'";
    if (!q.Query("insert into Documenti (RIF,RIFLINK,DICITURA,TABELLA,FORMATO,ARCHIVIO) values "
                 "(1,1,'Fattura','DOC_001',0,0)") ||
        !CDBConfig::CreateDocTypeTables(1, m_pSQL) ||
        !q.Query("insert into Magazzino (RIF,CODICE,ARTICOLO) select i, 'C' || i, "
                 "'Articolo numero ' || i from generate_series(1,2000) i") ||
        !q.Query("insert into DOC_001 (NCLIENTE,DATA,CONTENUTO) select i % 500, "
                 "date_trunc('month', current_date)::date + (i % 28), (select string_agg(" +
                 line + ", '') from generate_series(0,4) k) from generate_series(1," +
                 std::to_string(count) + ") i")) {
        std::fprintf(stderr, "%s\n", q.GetError().c_str());
        return 2;
    }
    q.Query("analyze DOC_001");

    auto t = std::chrono::steady_clock::now();
    std::vector<ProductStatLine> lines;
    ComputeProductStats(m_pSQL, "DOC_001", 0, ProductStatsFilter(), false, &lines);
    std::printf("computation over %ld documents: %zu articles in %.0f ms\n", count, lines.size(),
                Ms(t));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
    auto* page = new StaPanel(frame, 6, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    frame->Show();
    auto* grid = static_cast<OVGrid*>(page->FindWindow(6005));
    page->UpdateTipoDoc();
    static_cast<wxCheckBox*>(page->FindWindow(6000))->SetValue(false);
    t = std::chrono::steady_clock::now();
    page->UpdateList();
    std::printf("page refresh, all documents: %d lines in %.0f ms\n", grid->GetLine(), Ms(t));

    static_cast<wxCheckBox*>(page->FindWindow(6000))->SetValue(true);
    t = std::chrono::steady_clock::now();
    page->UpdateList();
    std::printf("page refresh, this month to today: %d lines in %.0f ms\n", grid->GetLine(), Ms(t));

    static_cast<wxCheckBox*>(page->FindWindow(6000))->SetValue(false);
    static_cast<wxCheckBox*>(page->FindWindow(6003))->SetValue(true);
    page->NCLIENTE = 7;
    t = std::chrono::steady_clock::now();
    page->UpdateList();
    std::printf("page refresh, one customer: %d lines in %.0f ms\n", grid->GetLine(), Ms(t));
    frame->Destroy();
    wxTheApp->ProcessIdle();
    delete wxConfigBase::Set(nullptr);
    wxEntryCleanup();
    return 0;
}
