// Benchmark of the documents page and the accounts page on the filled database: the documents
// page with every document of the largest type (flat and grouped by payment term) and the
// accounts page with every registration of the busiest own account (flat and by VAT rate), each
// against the raw fetch of its statements. Each of the four lists is a scenario in a process of
// its own, with only its page (see testsupport/benchrun.h). Run by the bench command
// (scripts/bench.sh).
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/frame.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "benchrun.h"
#include "cntlist.h"
#include "cntpanel.h"
#include "doclist.h"
#include "docpanel.h"
#include "ovgrid.h"
#include "sqlvox.h"

namespace {

constexpr int kRuns = 3;

void Tick(wxWindow* page, int id, bool on) {
    static_cast<wxCheckBox*>(page->FindWindow(id))->SetValue(on);
}

// The documents page's list (flat or grouped by payment term) or the accounts page's (flat or by
// VAT rate).
int ListPage(const char* argv0, bool documents, bool grouped) {
    kobbench::StartGui(argv0);
    m_pSQL = kobbench::Connect(kobbench::SeededDatabase());
    const kobbench::ListSetup setup = kobbench::ReadListSetup(m_pSQL);
    const kobbench::ListSetup::Type& largest = setup.largest;
    const std::pair<long, long>& account = setup.account;
    wxConfigBase::Get()->Write("/Settings/DF_DOC", largest.rif);
    wxConfigBase::Get()->Write("/Settings/DF_CNT", account.first);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(1000, 700));
    if (documents) {
        auto* page = new DocPanel(frame, 2, wxDefaultPosition, wxSize(1000, 700), wxTAB_TRAVERSAL);
        frame->Show();
        auto* grid = static_cast<OVGrid*>(page->FindWindow(6012));
        Tick(page, 5999, false);  // the whole period
        page->UpdateTipoDoc();
        Tick(page, 6007, grouped);
        DocListFilter filter;
        filter.tabella = wxString::FromUTF8(largest.tabella);
        filter.grouped = grouped;
        const std::string sql(DocListQuery(filter).utf8_str());
        const kobbench::Timing t =
            kobbench::CompareOnScreen(kRuns, [&] { page->UpdateList(); }, m_pSQL, {sql});
        kobbench::Report(std::string("documents page, ") + std::to_string(grid->GetLine()) +
                             (grouped ? " lines grouped by payment term" : " documents"),
                         t);
    } else {
        auto* cnt = new CntPanel(frame, 3, wxDefaultPosition, wxSize(1000, 700), wxTAB_TRAVERSAL);
        frame->Show();
        auto* cntGrid = static_cast<OVGrid*>(cnt->FindWindow(6009));
        Tick(cnt, 5999, false);
        cnt->UpdateTipoCnt();
        const bool vat = grouped;
        Tick(cnt, 6004, vat);
        CntListFilter filter;
        filter.rifcnt = account.first;
        filter.valuta = account.second;
        filter.vat = vat;
        std::vector<std::string> sqls = {
            "select TABCNT,RIFLINK,TABELLA from Documenti where NORIEPILOGO=false"};
        for (const kobbench::ListSetup::Type& t : setup.types)
            if (t.summarised)
                sqls.emplace_back(CntListQuery(filter, wxString::FromUTF8(t.tabcnt),
                                               wxString::FromUTF8(t.tabella))
                                      .utf8_str());
        const kobbench::Timing t = kobbench::CompareOnScreen(
            kRuns, [&] { cnt->UpdateList(); }, m_pSQL, sqls);
        kobbench::Report(std::string("accounts page, ") + std::to_string(cntGrid->GetLine()) +
                             (vat ? " lines by VAT rate" : " registrations"),
                         t);
    }

    frame->Destroy();
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;
    kobbench::StopGui();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv,
                                  {{"documents", [&] { return ListPage(argv[0], true, false); }},
                                   {"grouped", [&] { return ListPage(argv[0], true, true); }},
                                   {"accounts", [&] { return ListPage(argv[0], false, false); }},
                                   {"vat", [&] { return ListPage(argv[0], false, true); }}});
}
