// Benchmark of the customer search on the filled database: the dialog's search with an empty
// text, which lists every customer and supplier, against the raw fetch of its statement. One
// scenario, in a process of its own (see testsupport/benchrun.h). Run by the bench command
// (scripts/bench.sh).
#include <wx/button.h>

#include <string>

#include "benchrun.h"
#include "dlgclicerca.h"
#include "sqlvox.h"

namespace {

int SearchAll(const char* argv0) {
    kobbench::StartGui(argv0);
    m_pSQL = kobbench::Connect(kobbench::SeededDatabase());
    {
        CDlgCliCerca dlg(nullptr);
        const kobbench::Timing t = kobbench::Compare(
            5,
            [&] {
                wxCommandEvent ev(wxEVT_BUTTON, 6000);
                dlg.GetEventHandler()->ProcessEvent(ev);
            },
            m_pSQL,
            {"select NCLIENTE,CLIENTE,VIA,CAP,LOCALITA from Clienti where lower(CLIENTE) like "
             "lower(E'%') order by CLIENTE"});
        kobbench::Report("customer search, all " + std::to_string(dlg.Rows().size()) + " customers",
                         t);
    }
    CSqlVox::Close(m_pSQL);
    m_pSQL = nullptr;
    kobbench::StopGui();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return kobbench::RunScenarios(argc, argv, {{"search", [&] { return SearchAll(argv[0]); }}});
}
