// Benchmarks of the table control: filling 100,000 lines and reading them back, through the
// data part alone and through a window whose painting is locked; painting and scrolling such
// a grid.
// Run by hand under a display: ./ovgrid_microbench (Xvfb is enough). The bench command runs
// grid_bench instead, the grid filled from the filled database and cleared.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "ovgrid.h"

namespace {

constexpr int kLines = 100000;

template <class Grid>
void Fill(Grid& g, int lines) {
    for (int i = 0; i < lines; ++i) {
        int line = g.InsertLine(-1);
        g.SetValue(0, line, wxString::Format("%06d", i));
        g.SetValue(1, line, "Descrizione della riga");
        g.SetValue(2, line, wxString::Format("%d.25", i));
        g.SetValue(3, line, "1");
        g.SetLineParam(line, i);
    }
}

template <class Grid>
size_t ReadBack(const Grid& g, int lines) {
    size_t total = 0;
    for (int i = 0; i < lines; ++i)
        for (int c = 0; c < 4; ++c) total += g.GetValue(c, i).length();
    return total;
}

void BM_DataFillAndRead(benchmark::State& state) {
    // A fresh OVGridData is made each round, so the timing includes adding the four columns and
    // destroying the 100,000 lines.
    for (auto _ : state) {
        OVGridData d;
        d.InsertColumn(-1, "Codice", 33, 80);
        d.InsertColumn(-1, "Descrizione", 33, 200);
        d.InsertColumn(-1, "Importo", 20, 80);
        d.InsertColumn(-1, "Sel", 0x1002, 30);
        Fill(d, kLines);
        benchmark::DoNotOptimize(ReadBack(d, kLines));
    }
    // Reported as lines per second.
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DataFillAndRead)->Unit(benchmark::kMillisecond);

void BM_LockedGridFillAndRead(benchmark::State& state) {
    // The window is built and shown once, outside the timed loop; only the clearing, fill and
    // read-back are timed.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    auto* g = new OVGrid(frame, 6012, wxBORDER_SIMPLE, wxPoint(0, 0), wxSize(800, 600));
    frame->Show();
    for (auto _ : state) {
        // Empty clears what the previous round built, columns included, so the four columns are
        // added again.
        g->Empty();
        g->InsertColumn(-1, "Codice", 33, 80);
        g->InsertColumn(-1, "Descrizione", 33, 200);
        g->InsertColumn(-1, "Importo", 20, 80);
        g->InsertColumn(-1, "Sel", 0x1002, 30);
        // The fill runs between LockPaint and UnlockPaint, and UnlockPaint ends with one SetScroll
        // that repaints the grid.
        g->LockPaint();
        Fill(*g, kLines);
        g->UnlockPaint();
        benchmark::DoNotOptimize(ReadBack(*g, kLines));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    frame->Destroy();
}
BENCHMARK(BM_LockedGridFillAndRead)->Unit(benchmark::kMillisecond);

void BM_InsertInTheMiddle(benchmark::State& state) {
    OVGridData d;
    d.InsertColumn(-1, "Codice", 33, 80);
    d.InsertColumn(-1, "Importo", 20, 80);
    Fill(d, kLines);
    for (auto _ : state) {
        int line = d.InsertLine(kLines / 2);
        d.DeleteLine(line);
    }
}
BENCHMARK(BM_InsertInTheMiddle)->Unit(benchmark::kMicrosecond);

// Painting a 100,000-line grid at scroll positions spread over the list (only the visible lines
// are visited), onto a memory bitmap the size of the window.
void BM_PaintScrolled(benchmark::State& state) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    auto* g = new OVGrid(frame, 6012, wxBORDER_SIMPLE, wxPoint(0, 0), wxSize(800, 600));
    frame->Show();
    g->InsertColumn(-1, "Codice", 33, 80);
    g->InsertColumn(-1, "Descrizione", 33, 200);
    g->InsertColumn(-1, "Importo", 20, 80);
    g->InsertColumn(-1, "Sel", 0x1002, 30);
    g->LockPaint();
    Fill(*g, kLines);
    g->UnlockPaint();
    // The bitmap and the memory DC are made once, and each round draws over the same bitmap.
    const wxSize size = g->GetClientSize();
    wxBitmap bmp(size);
    wxMemoryDC dc(bmp);
    int step = 0;
    for (auto _ : state) {
        wxScrollWinEvent thumb(wxEVT_SCROLLWIN_THUMBTRACK,
                               (step++ * 7919) % kLines * g->RowHeight(), wxVERTICAL);
        g->GetEventHandler()->ProcessEvent(thumb);
        // The result of Draw goes to DoNotOptimize, so the call is kept.
        benchmark::DoNotOptimize(g->Draw(dc, size, false));
    }
    frame->Destroy();
}
BENCHMARK(BM_PaintScrolled)->Unit(benchmark::kMillisecond);

// One page down through the scroll bar, with the window repainting at once.
void BM_PageDownRepaint(benchmark::State& state) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    auto* g = new OVGrid(frame, 6012, wxBORDER_SIMPLE, wxPoint(0, 0), wxSize(800, 600));
    frame->Show();
    g->InsertColumn(-1, "Codice", 33, 80);
    g->InsertColumn(-1, "Descrizione", 33, 200);
    g->InsertColumn(-1, "Importo", 20, 80);
    g->InsertColumn(-1, "Sel", 0x1002, 30);
    g->LockPaint();
    Fill(*g, kLines);
    g->UnlockPaint();
    for (auto _ : state) {
        wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxVERTICAL);
        g->GetEventHandler()->ProcessEvent(page);
        // The bottom is reached when the offset plus the client height covers every line plus the
        // header row, RowHeight*(kLines+1). The thumb event then sends the grid back to the top,
        // so later page-downs still scroll.
        if (g->GetYOffset() + g->GetClientSize().y >= g->RowHeight() * (kLines + 1)) {
            wxScrollWinEvent top(wxEVT_SCROLLWIN_THUMBTRACK, 0, wxVERTICAL);
            g->GetEventHandler()->ProcessEvent(top);
        }
    }
    frame->Destroy();
}
BENCHMARK(BM_PageDownRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The application object must exist before wxEntryStart.
    wxApp::SetInstance(new wxApp);
    // The widget library sees only the program name, so benchmark flags are not parsed as its
    // options.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the widget library did not start (is there a display?)\n");
        // Exit code 2 when wxEntryStart or CallOnInit fails.
        return 2;
    }
    // Initialize takes its own flags from the full argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // OnExit and wxEntryCleanup undo CallOnInit and wxEntryStart, in reverse order.
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
