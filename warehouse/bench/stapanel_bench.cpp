// Benchmark of the product statistics page over the seeded database (KOB_BENCH_DB): the page's
// refresh of the invoices' statistics (every body of DOC_001) with its grid, against the raw
// libpq fetch of the statements the refresh sends (the bodies, then the articles they name) in
// the same run, the page's runs first. Needs a display. One
// scenario, in a process of its own, one result line on stdout (see testsupport/benchrun.h); the
// page's configuration lives in a temporary folder.
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/frame.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchrun.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "stapanel.h"
#include "stats.h"

namespace {

int StatisticsPage(const char* argv0) {
    void* h = kobbench::Connect(kobbench::SeededDatabase());
    // The page's configuration (and anything written on demand) stays in the program's own
    // temporary folder, removed at the end.
    kobbench::StartGui(argv0);
    m_pSQL = h;
    std::vector<StatDocType> types;
    long rif = 0;
    if (ListStatDocTypes(h, 0, &types))
        for (const StatDocType& t : types)
            if (t.tabella == L"DOC_001") rif = t.rif;
    if (rif == 0) kobbench::Die("no active type DOC_001 in " + kobbench::SeededDatabase());
    wxConfigBase::Get()->Write("/Settings/DF_DOC", rif);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Brenvik");
    auto* page = new StaPanel(frame, 6, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    frame->Show();
    auto* grid = static_cast<OVGrid*>(page->FindWindow(6005));
    page->UpdateTipoDoc();
    static_cast<wxCheckBox*>(page->FindWindow(6000))->SetValue(false);
    kobbench::StatementLog log;
    page->UpdateList();
    const std::vector<std::string> sent = log.Statements();
    const double program = kobbench::BestMs(3, [&] {
        page->UpdateList();
        kobbench::PaintNow();
    });
    kobbench::NoteProgramPeak();
    const double floor = kobbench::FloorMs(h, sent, 3);
    std::fprintf(stderr, "%d lines on the page\n", grid->GetLine());
    kobbench::Report("product statistics page", program, floor);
    // The page writes its column widths when it is destroyed: while its configuration is there.
    delete frame;
    kobbench::StopGui();
    CSqlVox::Close(h);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv, {{"page", [&] { return StatisticsPage(argv[0]); }}});
}
