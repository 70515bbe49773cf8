// Benchmark of what the user waits for the first time, on the filled database: the first open of
// each large list (the documents page, the accounts page and the open-document dialog, every one
// without a period) and a tour of the main window (all nine pages with their default filters,
// then every list without a period).
//
// Every side of a scenario runs in a process of its own: the program's side, which keeps the
// statements it sent while its clock ran, and its floor (the first raw fetch of those same
// statements). No best-of-N: a first open happens once; the pair of processes runs three times
// and the median of each side counts. Each scenario runs in a process of its own (see
// testsupport/benchrun.h), which re-executes the program for each side
// ("firstopen_bench <scenario> program|floor <statements file>"); a side prints one line
// "side<TAB>ms<TAB>peak_mb<TAB>label" and the scenario's process prints the result line, whose
// peak_mb is the program side's own: the process that ran that scenario's program alone.
// Run by the bench command (scripts/bench.sh).
#include <unistd.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/listbook.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "benchrun.h"
#include "cedpanel.h"
#include "cntpanel.h"
#include "docpanel.h"
#include "kobids.h"
#include "ovgrid.h"
#include "sqlvox.h"
#include "stapanel.h"
#include "wxkobsqlmain.h"

// Opens the open-document dialog, lists every document of the default type without a period
// and returns how many it listed (firstopen_dialog.cpp).
size_t OpenDialogListAll(wxWindow* parent);

namespace {

// The checkbox "period" of the documents and accounts pages, the statistics page's one.
constexpr int kPagePeriod = 5999;
constexpr int kStatsPeriod = 6000;
constexpr int kDocGrid = 6012;
constexpr int kCntGrid = 6009;

const char* const kScenarios[] = {"documents", "accounts", "open", "tour"};
constexpr int kPairs = 3;

void Tick(wxWindow* page, int id, bool on) {
    if (auto* box = dynamic_cast<wxCheckBox*>(page->FindWindow(id))) box->SetValue(on);
}

void Yield() {
    for (int i = 0; i < 50 && wxTheApp; ++i) {
        wxTheApp->ProcessPendingEvents();
        if (!wxTheApp->Pending()) break;
        wxTheApp->Dispatch();
    }
    wxTheApp->ProcessIdle();
    kobbench::PaintNow();
}

// What every side reads before its clock starts: the largest document type and the busiest own
// account, which the pages open on.
using Setup = kobbench::ListSetup;

const wxDateTime kLongAgo(1, wxDateTime::Jan, 2000);

using Clock = std::chrono::steady_clock;

// The program's side of a scenario: its milliseconds and what it listed; the statements sent
// while the clock ran go into the file statements.
std::pair<double, std::string> Program(const std::string& scenario, const Setup& s,
                                       const std::string& statements) {
    wxConfigBase::Get()->Write("/Settings/DF_DOC", s.largest.rif);
    wxConfigBase::Get()->Write("/Settings/DF_CNT", s.account.first);
    kobbench::CancelDialogs hook;
    hook.Register();
    std::pair<double, std::string> result;
    if (scenario != "tour") {
        // The program is up: its window is shown and painted before the user opens a list. The
        // pages are built with the main window; showing one refreshes its types and its list.
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(1000, 700));
        wxWindow* page = nullptr;
        if (scenario == "documents")
            page = new DocPanel(frame, PAGE_DOCUMENTI, wxDefaultPosition, wxSize(1000, 700),
                                wxTAB_TRAVERSAL);
        else if (scenario == "accounts")
            page = new CntPanel(frame, PAGE_CONTI, wxDefaultPosition, wxSize(1000, 700),
                                wxTAB_TRAVERSAL);
        if (page) Tick(page, kPagePeriod, false);
        frame->Show();
        Yield();
        kobbench::StatementLog log(statements);
        const auto t = Clock::now();
        if (auto* docs = dynamic_cast<DocPanel*>(page)) {
            docs->UpdateTipoDoc();
            docs->UpdateList();
            Yield();  // the list painted
            result.first = kobbench::Ms(t);
            auto* grid = static_cast<OVGrid*>(page->FindWindow(kDocGrid));
            result.second = std::to_string(grid->GetLine()) + " documents";
        } else if (auto* cnt = dynamic_cast<CntPanel*>(page)) {
            cnt->UpdateTipoCnt();
            cnt->UpdateList();
            Yield();
            result.first = kobbench::Ms(t);
            auto* grid = static_cast<OVGrid*>(page->FindWindow(kCntGrid));
            result.second = std::to_string(grid->GetLine()) + " registrations";
        } else {
            const size_t listed = OpenDialogListAll(frame);
            result.first = kobbench::Ms(t);
            result.second = std::to_string(listed) + " documents";
        }
        log.Stop();
        frame->Destroy();
        Yield();
    } else {
        // As for a first open, the clock starts when the main window is up, shown on its first
        // page.
        auto* frame = new wxKobSQLFrame(nullptr, L"Brenvik");
        frame->Show();
        Yield();
        kobbench::StatementLog log(statements);
        const auto t = Clock::now();
        wxListbook* book = frame->m_pListBook;
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            book->SetSelection(i);
            Yield();
        }
        // Every list without a period.
        Tick(frame->m_pDocPanel, kPagePeriod, false);
        frame->m_pDocPanel->UpdateList();
        Tick(frame->m_pCntPanel, kPagePeriod, false);
        frame->m_pCntPanel->UpdateList();
        Tick(frame->m_pStaPanel, kStatsPeriod, false);
        frame->m_pStaPanel->UpdateList();
        CedPanel* ced = frame->m_pCedPanel;
        if (auto* mode = dynamic_cast<wxRadioButton*>(ced->FindWindow(ID_CED_LISTMODE)))
            mode->SetValue(true);
        if (auto* from = dynamic_cast<wxDatePickerCtrl*>(ced->FindWindow(ID_CED_FROM)))
            from->SetValue(kLongAgo);
        if (auto* to = dynamic_cast<wxDatePickerCtrl*>(ced->FindWindow(ID_CED_TO)))
            to->SetValue(wxDateTime::Today());
        ced->UpdateList();
        OpenDialogListAll(frame);
        Yield();
        result.first = kobbench::Ms(t);
        result.second = "nine pages and every list";
        log.Stop();
        frame->Destroy();
        Yield();
    }
    hook.Unregister();
    return result;
}

// One side in a process of its own; prints its line. The program's side keeps the statements it
// sent in the file, the floor's side sends them again.
int Side(const char* argv0, const std::string& scenario, const std::string& side,
         const std::string& statements) {
    kobbench::StartGui(argv0);
    m_pSQL = kobbench::Connect(kobbench::SeededDatabase());
    const Setup s = kobbench::ReadListSetup(m_pSQL);
    if (s.largest.tabella.empty()) {
        std::fprintf(stderr, "no document type\n");
        return 2;
    }
    std::pair<double, std::string> result;
    if (side == "floor") {
        const std::vector<std::string> sqls = kobbench::LoadStatements(statements);
        const auto t = Clock::now();
        if (!kobbench::Replay(m_pSQL, sqls)) return 2;
        result.first = kobbench::Ms(t);
        result.second = std::to_string(sqls.size()) + " statements";
    } else {
        result = Program(scenario, s, statements);
    }
    // The peak before the widget library is stopped: what the scenario held.
    std::printf("side\t%.1f\t%.0f\t%s\n", result.first, kobbench::PeakMb(), result.second.c_str());
    std::fflush(stdout);
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;
    kobbench::StopGui();
    return 0;
}

struct SideLine {
    bool ok = false;
    double ms = 0;
    double peakMb = 0;
    std::string label;
};

SideLine RunSide(const std::string& self, const std::string& scenario, const std::string& side,
                 const std::string& statements) {
    SideLine out;
    const std::string command = "'" + self + "' " + scenario + " " + side + " '" + statements + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) {
        if (std::strncmp(buf, "side\t", 5) != 0) {
            std::fputs(buf, stderr);
            continue;
        }
        char* p = buf + 5;
        out.ms = std::strtod(p, &p);
        out.peakMb = std::strtod(p, &p);
        out.label = p;
        while (!out.label.empty() && (out.label[0] == '\t' || out.label[0] == ' '))
            out.label.erase(0, 1);
        while (!out.label.empty() && (out.label.back() == '\n' || out.label.back() == '\r'))
            out.label.pop_back();
        out.ok = true;
    }
    if (pclose(pipe) != 0) out.ok = false;
    return out;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Caption(const std::string& scenario) {
    if (scenario == "documents") return "documents page, first open";
    if (scenario == "accounts") return "accounts page, first open";
    if (scenario == "open") return "open-document dialog, first open";
    return "tour";
}

// One scenario: its two sides, each in a process of its own, and its result line.
int Scenario(const std::string& scenario) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "cannot find the program itself\n");
        return 2;
    }
    self[n] = '\0';
    const std::string statements = kobbench::TempFolder() + "/" + scenario + ".sql";
    // Each pair of sides is a first open; of kPairs pairs the median of each side counts, so
    // that one disturbed process does not decide the line.
    std::vector<double> programMs, floorMs;
    SideLine program, floor;
    for (int pair = 0; pair < kPairs; ++pair) {
        program = RunSide(self, scenario, "program", statements);
        floor = RunSide(self, scenario, "floor", statements);
        if (!program.ok || !floor.ok) {
            std::fprintf(stderr, "%s: a side failed\n", scenario.c_str());
            return 1;
        }
        programMs.push_back(program.ms);
        floorMs.push_back(floor.ms);
    }
    std::fprintf(stderr, "%s: %s sent again\n", scenario.c_str(), floor.label.c_str());
    const double p = Median(programMs), f = Median(floorMs);
    std::printf("%s, %s\t%.1f\t%.1f\t%.2f\t%.0f\n", Caption(scenario).c_str(),
                program.label.c_str(), p, f, f > 0 ? p / f : 0, program.peakMb);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4) return Side(argv[0], argv[1], argv[2], argv[3]);
    std::vector<kobbench::Scenario> scenarios;
    for (const char* scenario : kScenarios)
        scenarios.push_back({scenario, [scenario] { return Scenario(scenario); }});
    return kobbench::RunScenarios(argc, argv, scenarios);
}
