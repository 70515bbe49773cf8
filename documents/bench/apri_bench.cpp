// Benchmark of the open-document dialog on the filled database: once opened, its list of every
// document of the largest type (no period), and of one customer's documents, each against the
// raw fetch of the listing statement, each scenario in a process of its own (see
// testsupport/benchrun.h). Run by the bench command (scripts/bench.sh).
#include <wx/checkbox.h>
#include <wx/config.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchrun.h"
#include "dlgapri.h"
#include "sqlvox.h"

namespace {

constexpr int kRuns = 3;

// The dialog's list of every document of the largest type, or of one customer's documents.
int ListDocuments(const char* argv0, bool oneCustomer) {
    kobbench::StartGui(argv0);
    m_pSQL = kobbench::Connect(kobbench::SeededDatabase());
    long rif = 0, customer = 0;
    std::string table;
    {
        CSqlVox q(m_pSQL);
        if (q.Query("select RIF,TABELLA from Documenti d order by (select reltuples from "
                    "pg_class where relname=lower(d.TABELLA)) desc, RIF limit 1") &&
            q.StoreResult() && q.FetchRow()) {
            rif = q.GetRowLong(0);
            table = q.GetRow(1);
        }
        if (!table.empty() &&
            q.Query("select NCLIENTE from " + table +
                    " group by NCLIENTE order by count(*) desc, NCLIENTE limit 1") &&
            q.StoreResult() && q.FetchRow())
            customer = q.GetRowLong(0);
    }
    if (table.empty()) {
        std::fprintf(stderr, "no document type\n");
        return 2;
    }
    wxConfigBase::Get()->Write("/Settings/DF_DOC", rif);
    const std::string columns =
        "select NKOB,PRINTER,to_char(DATA,'DD.MM.YYYY'),to_char(DATAPRN,'DD.MM.YYYY'),CLIENTE,"
        "TOTALE from " +
        table;

    kobbench::CancelDialogs hook;
    hook.Register();
    {
        CDlgApri dlg(nullptr);
        dlg.ShowModal();  // prepares the dialog as the user opens it (this month listed)
        static_cast<wxCheckBox*>(dlg.FindWindow(ID_APRI_CHKDATA))->SetValue(false);
        if (!oneCustomer) {
            const kobbench::Timing all =
                kobbench::Compare(kRuns, [&] { dlg.UpdateList(); }, m_pSQL,
                                  {columns + " order by DATA desc,NKOB desc"});
            kobbench::Report(
                "open-document dialog, all " + std::to_string(dlg.Rows().size()) + " documents",
                all);
        } else {
            dlg.m_nCliente = customer;
            static_cast<wxCheckBox*>(dlg.FindWindow(ID_APRI_CHKCLI))->SetValue(true);
            const kobbench::Timing one =
                kobbench::Compare(kRuns, [&] { dlg.UpdateList(); }, m_pSQL,
                                  {columns + " where NCLIENTE=" + std::to_string(customer) +
                                   " order by DATA desc,NKOB desc"});
            kobbench::Report("open-document dialog, one customer's " +
                                 std::to_string(dlg.Rows().size()) + " documents",
                             one);
        }
    }
    hook.Unregister();
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;
    kobbench::StopGui();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv,
                                  {{"all", [&] { return ListDocuments(argv[0], false); }},
                                   {"customer", [&] { return ListDocuments(argv[0], true); }}});
}
