// Benchmark of the slip page and the reminders page on the filled database: the slip page's list
// of every unpaid document of the largest type over the ten years, the check of every QR-bill of
// that list before it prints (under the standard QR layout), and the reminders page's tree of
// every overdue document with its latest reminder, each against the raw fetch of the statements
// the page sends, each in a process of its own (see testsupport/benchrun.h). The floor of the
// check is the statements it sent, sent again raw, and the texts it measured, each measured
// again alone in its font on a context like the check's. Run by the bench command
// (scripts/bench.sh).
#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchrun.h"
#include "cedpanel.h"
#include "cedpaneldata.h"
#include "cedpanelprint.h"
#include "qrpaint.h"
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

enum class Page { Slips, SlipCheck, Reminders };

// The texts the check of the bills measured, by font, in the order it measured them.
class MeasureLog {
public:
    MeasureLog() {
        QrBillFitCheck::WatchMeasures([this](const wxFont& font, const wxString& text) {
            size_t i = 0;
            while (i < m_fonts.size() && m_fonts[i].GetRefData() != font.GetRefData()) ++i;
            if (i == m_fonts.size()) {
                m_fonts.push_back(font);
                m_texts.emplace_back();
            }
            m_texts[i].push_back(text);
        });
    }
    ~MeasureLog() { Stop(); }
    void Stop() { QrBillFitCheck::WatchMeasures({}); }

    size_t Count() const {
        size_t n = 0;
        for (const std::vector<wxString>& texts : m_texts) n += texts.size();
        return n;
    }

    // Every text measured again, alone: one extent each, in its font, on a 300 dpi context
    // whose unit is 0.1 mm, as the check measures.
    void MeasureAgain() const {
        wxBitmap bitmap(16, 16, 24);
        wxMemoryDC dc(bitmap);
        dc.SetUserScale(300.0 / 254, 300.0 / 254);
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            dc.SetFont(m_fonts[i]);
            for (const wxString& text : m_texts[i]) dc.GetTextExtent(text);
        }
    }

private:
    std::vector<wxFont> m_fonts;
    std::vector<std::vector<wxString>> m_texts;
};

// The slip page's list, the check of its QR-bills, or the reminders page's tree.
int ListPage(const char* argv0, Page which) {
    const bool slips = which != Page::Reminders;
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
            which == Page::SlipCheck ||
            Long(m_pSQL, "select count(*) from " + table + " where PAGATO=false and PAGMOD>1") >=
                Long(m_pSQL, "select count(*) from " + table + " where PAGATO=false and PAGMOD=0");
        auto* page = new CedPanel(frame, 5, wxDefaultPosition, wxSize(1000, 700), 0);
        frame->Show();
        page->RIF = rif;
        page->RIFLINK = riflink;
        page->TABELLA = wxString::FromUTF8(table);
        if (which == Page::SlipCheck) SetStandardQrLayout(&page->m_Data);
        page->m_Data.TIPO = qr ? CED_KIND_QR : CED_KIND_PVR;
        static_cast<wxRadioButton*>(page->FindWindow(ID_CED_LISTMODE))->SetValue(true);
        page->GetList()->Enable();
        static_cast<wxDatePickerCtrl*>(page->FindWindow(ID_CED_FROM))
            ->SetValue(wxDateTime(1, wxDateTime::Jan, 2000));
        static_cast<wxDatePickerCtrl*>(page->FindWindow(ID_CED_TO))->SetValue(wxDateTime::Today());
        const std::string sql =
            UnpaidDocumentsSql(wxString::FromUTF8(table), qr, wxDateTime(1, wxDateTime::Jan, 2000),
                               wxDateTime::Today());
        if (which == Page::Slips) {
            const kobbench::Timing t =
                kobbench::CompareOnScreen(kRuns, [&] { page->UpdateList(); }, m_pSQL, {sql});
            kobbench::Report("slip page, " + std::to_string(page->GetList()->GetItemCount()) +
                                 " unpaid documents",
                             t);
        } else {
            // Every bill checked as the print command checks it; the floor is the statements
            // the check sent, sent again raw, and the texts it measured, measured again alone.
            page->UpdateList();
            std::vector<RefusedBill> refused;
            auto check = [&] {
                CedPanelPrint printout(L"Cedole di versamento", page, nullptr, nullptr);
                refused = printout.CheckQrBills();
            };
            kobbench::StatementLog log;
            MeasureLog measured;
            check();
            measured.Stop();
            const std::vector<std::string> sent = log.Statements();
            const double program = kobbench::BestMs(kRuns, check);
            kobbench::NoteProgramPeak();
            const double floor = kobbench::BestMs(kRuns, [&] {
                if (!kobbench::Replay(m_pSQL, sent)) kobbench::Die("the check's statements failed");
                measured.MeasureAgain();
            });
            std::fprintf(stderr, "%zu of the bills refused, %zu texts measured\n", refused.size(),
                         measured.Count());
            kobbench::Report("QR-bill check before print, " +
                                 std::to_string(page->GetList()->GetItemCount()) + " bills",
                             program, floor);
        }
        page->Destroy();
    } else {
        auto* page = new RicPanel(frame, 7, wxDefaultPosition, wxSize(1000, 700), 0);
        frame->Show();
        page->UpdateTipoDoc();
        const std::string sql =
            OverdueDocumentsSql(wxString::FromUTF8(table), wxString::FromUTF8(tabric));
        const kobbench::Timing t =
            kobbench::CompareOnScreen(kRuns, [&] { page->UpdateList(); }, m_pSQL, {sql});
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
    return kobbench::RunScenarios(
        argc, argv,
        {{"slips", [&] { return ListPage(argv[0], Page::Slips); }},
         {"slipcheck", [&] { return ListPage(argv[0], Page::SlipCheck); }},
         {"reminders", [&] { return ListPage(argv[0], Page::Reminders); }}});
}
