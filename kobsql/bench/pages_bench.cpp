// Benchmark of the slip page and the reminders page on the filled database: the slip page's list
// of every unpaid document of the largest type over the ten years, and the reminders page's tree
// of every overdue document with its latest reminder, each against the raw fetch of the
// statement the page sends, each page in a process of its own (see testsupport/benchrun.h).
// Run by the bench command (scripts/bench.sh).
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <string>

#include "benchrun.h"
#include "cedpanel.h"
#include "reminders.h"
#include "ricpanel.h"
#include "slipdoc.h"
#include "sqlvox.h"

namespace {

constexpr int kRuns = 3;

long Long(void* handle, const std::string& sql) {
    CSqlVox q(handle);
    if (!q.Query(sql) || !q.StoreResult() || !q.FetchRow()) {
        std::fprintf(stderr, "%s\n%s\n", sql.c_str(), q.GetError().c_str());
        return 0;
    }
    return q.GetRowLong(0);
}

// The slip page's list or the reminders page's tree.
int ListPage(const char* argv0, bool slips) {
    kobbench::StartGui(argv0);
    m_pSQL = kobbench::Connect(kobbench::SeededDatabase());
    long rif = 0, riflink = 0;
    std::string table, tabric;
    {
        CSqlVox q(m_pSQL);
        if (q.Query("select RIF,RIFLINK,TABELLA,TABRIC from Documenti d order by (select "
                    "reltuples from pg_class where relname=lower(d.TABELLA)) desc, RIF limit 1") &&
            q.StoreResult() && q.FetchRow()) {
            rif = q.GetRowLong(0);
            riflink = q.GetRowLong(1);
            table = q.GetRow(2);
            tabric = q.GetRow(3);
        }
    }
    if (table.empty()) {
        std::fprintf(stderr, "no document type\n");
        return 2;
    }
    wxConfigBase::Get()->Write("/Settings/DF_DOC", rif);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Brenvik", wxDefaultPosition, wxSize(1000, 700));

    if (slips) {
        // The layout kind with more unpaid documents, the whole ten years.
        const bool qr =
            Long(m_pSQL, "select count(*) from " + table + " where PAGATO=false and PAGMOD>1") >=
            Long(m_pSQL, "select count(*) from " + table + " where PAGATO=false and PAGMOD=0");
        auto* page = new CedPanel(frame, 5, wxDefaultPosition, wxSize(1000, 700), 0);
        frame->Show();
        page->RIF = rif;
        page->RIFLINK = riflink;
        page->TABELLA = wxString::FromUTF8(table);
        page->m_Data.TIPO = qr ? CED_KIND_QR : CED_KIND_PVR;
        static_cast<wxRadioButton*>(page->FindWindow(ID_CED_LISTMODE))->SetValue(true);
        page->GetList()->Enable();
        static_cast<wxDatePickerCtrl*>(page->FindWindow(ID_CED_FROM))
            ->SetValue(wxDateTime(1, wxDateTime::Jan, 2000));
        static_cast<wxDatePickerCtrl*>(page->FindWindow(ID_CED_TO))->SetValue(wxDateTime::Today());
        const std::string sql =
            UnpaidDocumentsSql(wxString::FromUTF8(table), qr, wxDateTime(1, wxDateTime::Jan, 2000),
                               wxDateTime::Today());
        const kobbench::Timing t =
            kobbench::Compare(kRuns, [&] { page->UpdateList(); }, m_pSQL, {sql});
        kobbench::Report(
            "slip page, " + std::to_string(page->GetList()->GetItemCount()) + " unpaid documents",
            t);
        page->Destroy();
    } else {
        auto* page = new RicPanel(frame, 7, wxDefaultPosition, wxSize(1000, 700), 0);
        frame->Show();
        page->UpdateTipoDoc();
        const std::string sql =
            OverdueDocumentsSql(wxString::FromUTF8(table), wxString::FromUTF8(tabric));
        const kobbench::Timing t =
            kobbench::Compare(kRuns, [&] { page->UpdateList(); }, m_pSQL, {sql});
        const unsigned count = page->GetTree()->GetCount();
        kobbench::Report("reminders page, " + std::to_string(count) + " tree nodes", t);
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
                                  {{"slips", [&] { return ListPage(argv[0], true); }},
                                   {"reminders", [&] { return ListPage(argv[0], false); }}});
}
