// Benchmark of the table control with every document of the filled database (100,000 lines by
// default): the rows read, appended to a shown grid in one call and the grid cleared in one call,
// as the list pages and dialogs do, against the raw fetch of the same rows. One scenario, run in a
// process of its own (see testsupport/benchrun.h). Run by the bench command (scripts/bench.sh).
#include <wx/frame.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "benchrun.h"
#include "ovgrid.h"
#include "sqlvox.h"

namespace {

int FillAndClear(const char* argv0) {
    kobbench::StartGui(argv0);
    void* handle = kobbench::Connect(kobbench::SeededDatabase());
    std::string sql;
    {
        CSqlVox q(handle);
        if (!q.Query("select TABELLA from Documenti order by RIF") || !q.StoreResult()) {
            std::fprintf(stderr, "%s\n", q.GetError().c_str());
            return 2;
        }
        while (q.FetchRow()) {
            sql += sql.empty() ? "" : " union all ";
            sql += std::string("select NKOB,to_char(DATA,'DD.MM.YYYY'),CLIENTE,TOTALE from ") +
                   q.GetRow(0);
        }
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(800, 600));
    auto* grid = new OVGrid(frame, 6012, wxBORDER_SIMPLE, wxPoint(0, 0), wxSize(800, 600));
    frame->Show();
    grid->InsertColumn(-1, "Numero", OVGRID_INTEGER | OVGRID_RIGHT | OVGRID_READONLY, 80);
    grid->InsertColumn(-1, "Data", OVGRID_TEXT | OVGRID_LEFT | OVGRID_READONLY, 90);
    grid->InsertColumn(-1, "Cliente", OVGRID_TEXT | OVGRID_LEFT | OVGRID_READONLY, 300);
    grid->InsertColumn(-1, "Totale", OVGRID_DECIMAL | OVGRID_RIGHT | OVGRID_READONLY, 100);

    int filled = 0;
    // The line buffer stays from one fill to the next, as the list pages keep theirs.
    OVGridTextLines lines(4);
    const kobbench::Timing t = kobbench::Compare(
        3,
        [&] {
            CSqlVox q(handle);
            if (!q.Query(sql) || !q.StoreResult()) return;
            // The texts go in as the server sent them (UTF-8).
            lines.Clear();
            lines.Reserve(static_cast<size_t>(q.NumRows()), static_cast<size_t>(q.NumRows()) * 40);
            while (q.FetchRow()) {
                lines.AddLine(q.GetRowLong(0));
                for (int c = 0; c < 4; ++c) lines.AddText(q.GetRow(c), q.GetRowLength(c));
            }
            grid->LockPaint();
            grid->AppendLines(lines);
            grid->UnlockPaint();
            filled = grid->GetLine();
            grid->ClearLines();
        },
        handle, {sql});
    kobbench::Report("grid fill and clear, " + std::to_string(filled) + " lines", t);

    frame->Destroy();
    CSqlVox::Close(handle);
    kobbench::StopGui();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv, {{"grid", [&] { return FillAndClear(argv[0]); }}});
}
