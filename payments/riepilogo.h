// The payments summary of a period and a currency: registration totals per document type,
// balances of the own accounts, and the documents still open at the end of the period with the
// deductions (amounts left unpaid on settled documents). Plus the worker that computes it on a
// connection of its own, away from the GUI thread, and can be cancelled through the server.
//
// A registration with TMOV true is a debit ("Dare"), false a credit ("Avere"); a type with TMOV
// true is a creditor type. Amounts are summed in whole cents, exactly however large the sums
// grow (a sum beyond the bound of amounts is too large, never wrapped). No window code here: the
// first statement that fails ends the computation and is reported in the result, since a summary
// that leaves out what it could not read would pass for the answer.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "dbjob.h"
#include "money.h"

// What the summary is computed for.
struct RieInput {
    wxDateTime from, to;  // first and last day of the period (both included)
    long valuta = 0;      // 0 francs, 1 euro, 2 dollars
    wxString ownNiva;     // the company's own VAT number (debtor documents)
};

// One line of the global list.
struct RieGloLine {
    long param = 0;  // the type's RIF (type lines), 0 (accounts, closing lines), -1 (titles)
    wxString text;   // description, account, closing line's name or title
    money::Total dare, avere;  // cents
};

// One line of the creditors or debtors list.
struct RieDocLine {
    bool title = false;  // a creditor type's title: its description in data
    wxString data;       // "DD.MM.YYYY"
    wxString numero;     // document number
    wxString niva;       // VAT number as shown
    wxString cliente;
    money::Total importo;  // open amount in cents
};

struct RieResult {
    std::vector<RieGloLine> glo;
    std::vector<RieDocLine> cre, deb;
    bool cancelled = false;  // stopped by a cancel: the lists are incomplete
    // A statement failed, or the worker could not connect: the lists are incomplete and are no
    // answer. error: what the server (or the client library) said of it; may be empty.
    bool failed = false;
    wxString error;
};

// Computes the summary on handle. cancel (may be null) is looked at before each type and each
// document of the open amounts and before the closing lines; when set, the result comes back
// early with cancelled true. The first statement that fails ends the computation with failed
// true and what the server said in error (cancelled instead when a cancel was asked for: the
// server stops the running statement then).
RieResult ComputeRiepilogo(void* handle, const RieInput& input,
                           const std::atomic<bool>* cancel = nullptr);

// The statements ComputeRiepilogo sends for input (the document types first, read here once to
// build the others). For measuring the computation against a raw fetch of the same rows.
std::vector<std::string> RiepilogoStatements(void* handle, const RieInput& input);

// A VAT number as the lists show it: 12 characters grouped "CHE-123.456.789", else unchanged.
wxString RieVatNumber(const wxString& niva);

// The insertion point of a document dated date in lines, from start: before the first title
// line or the first line with a later date; lines.size() when none.
size_t RieOrderByDate(const std::vector<RieDocLine>& lines, const wxDateTime& date, size_t start);

// One line of a list to export: a title, or the cells as the grid holds them.
struct RieTxtLine {
    bool title = false;
    std::vector<wxString> cells;  // cells[0]: title text or output mark / date
};
// The tab-separated export of list 1 (global), 2 (creditors) or 3 (debtors): header, then the
// lines with CR LF; lines with an empty first cell are left out, titles follow a blank line, and
// the global list's output mark (cell 0) is not written.
wxString RieTxt(int list, const std::vector<RieTxtLine>& lines);

// Opens a further connection with the settings of handle (host, port, user, password, database)
// and client encoding UTF-8. Null when it cannot be made.
void* RieConnectLike(void* handle);

// Runs ComputeRiepilogo on a thread of its own with a connection of its own. Start once; the
// done callback runs on the worker thread when the computation has ended (also when
// cancelled or when no connection could be made: then the result is failed, with the client
// library's reason). Cancel asks the server to stop the running
// statement and stops the computation at its next step. The destructor cancels and joins.
class RieWorker {
public:
    using Connector = std::function<void*()>;
    using Done = std::function<void()>;

    RieWorker(Connector connect, RieInput input, Done done);
    ~RieWorker() = default;
    RieWorker(const RieWorker&) = delete;
    RieWorker& operator=(const RieWorker&) = delete;

    // Starts the thread; false (with nothing running) when it cannot be started.
    bool Start() { return m_job.Start(); }
    void Cancel() { m_job.Cancel(); }
    // Waits for the thread; then Result() is complete.
    void Join() { m_job.Join(); }
    bool Running() const { return m_job.Started(); }
    // The result after Join (or after done has been called).
    RieResult& Result() { return m_result; }
    // True when the worker could not open its connection.
    bool ConnectFailed() const { return m_job.ConnectFailed(); }

    // Runs on the worker's connection before the computation (tests: a slow statement).
    std::function<void(void* handle)> beforeCompute;

private:
    RieInput m_input;
    Done m_done;
    RieResult m_result;
    CDbJob m_job;  // last: it is stopped and joined before the members it uses go
};
