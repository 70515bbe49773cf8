/*
 * Builds a summary for one currency and period from the database. It gives registration totals in
 * cents per type, balances of the own accounts, and, for each listed type, the documents still
 * open up to the period end, sorted by date into creditor and debtor lists. Totals of deductions
 * and open amounts close the summary. RieWorker runs the computation on its own thread with a
 * separate connection; cancelling sets a flag that is checked between documents and asks the
 * server to stop the running query. RieTxt turns displayed rows into tab-separated text.
 */
#include "riepilogo.h"

#include <libpq-fe.h>

#include <cmath>
#include <string>

#include "dbconfig.h"
#include "doclist.h"
#include "docstore.h"
#include "sqlvox.h"

namespace {

// Amounts are summed as whole cents so totals add exactly: 19.99 becomes 1999.
long long Cents(double amount) { return std::llround(amount * 100.0); }

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

wxString Text(const CSqlVox& q, int col) { return wxString::FromUTF8(q.GetRow(col)); }

// Gives a quoted SQL date literal in year-month-day form.
wxString Iso(const wxDateTime& d) { return d.Format(L"'%Y-%m-%d'"); }

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// True only if both the statement and the storing of its result succeed.
bool Run(CSqlVox& q, const wxString& sql) { return q.Query(Utf8(sql)) && q.StoreResult(); }

// The type lines stay in ascending order of their description without regard to case, a new
// line going after equal ones.
void InsertTypeLine(std::vector<RieGloLine>& glo, RieGloLine line) {
    // Linear search: with alfa, Beta, beta already present, a new BETA goes after both betas.
    size_t pos = 0;
    while (pos < glo.size() && glo[pos].text.CmpNoCase(line.text) <= 0) ++pos;
    glo.insert(glo.begin() + static_cast<long>(pos), std::move(line));
}

}  // namespace

// Only a 12-character value is grouped 3-3.3.3, so CHE123456789 becomes CHE-123.456.789; any other
// length is returned unchanged.
wxString RieVatNumber(const wxString& niva) {
    if (niva.length() != 12) return niva;
    return niva.Mid(0, 3) + L"-" + niva.Mid(3, 3) + L"." + niva.Mid(6, 3) + L"." + niva.Mid(9, 3);
}

// Scanning from start, stops at the next title, which ends the current block, or at the first line
// dated later than date. Equal dates thus keep insertion order, and an invalid date or an
// unparsable line date never stops the scan.
size_t RieOrderByDate(const std::vector<RieDocLine>& lines, const wxDateTime& date, size_t start) {
    size_t i = start;
    for (; i < lines.size(); ++i) {
        if (lines[i].title) break;
        wxDateTime there;
        wxString::const_iterator end;
        if (there.ParseFormat(lines[i].data, L"%d.%m.%Y", &end) && date.IsValid() &&
            date.IsEarlierThan(there))
            break;
    }
    return i;
}

// Three query objects share the handle because the loops nest up to three levels deep.
RieResult ComputeRiepilogo(void* handle, const RieInput& in, const std::atomic<bool>* cancel) {
    RieResult r;
    CSqlVox q1(handle), q2(handle), q3(handle);
    // The period includes both of its end days.
    const wxString period = L"DATA >= " + Iso(in.from) + L" and DATA <= " + Iso(in.to);
    const wxString upTo = L"DATA <= " + Iso(in.to);

    // Registration totals per type that takes part in summaries.
    if (Run(q1, L"select RIF,DICITURA,TABCNT from Documenti where NORIEPILOGO=false")) {
        while (q1.FetchRow()) {
            RieGloLine line;
            line.param = q1.GetRowLong(0);
            line.text = Text(q1, 1);
            const wxString tabcnt = Text(q1, 2);
            // Table names are checked before being formatted into SQL. A type whose table fails
            // the check still gets its line, with zero totals.
            if (CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt) &&
                Run(q2, wxString::Format(L"select TMOV,IMPORTO from %s where VALUTA=%ld and ",
                                         tabcnt, in.valuta) +
                            period)) {
                while (q2.FetchRow())
                    (q2.GetRowBool(0) ? line.dare : line.avere) += Cents(q2.GetRowDouble(1));
            }
            InsertTypeLine(r.glo, std::move(line));
        }
    }

    // Balances of the own accounts over all active types.
    if (Run(q1, L"select RIF,CONTO from Conti order by CONTO")) {
        // Lines with param -1 are headings; the account section appears only if the Conti query
        // ran.
        r.glo.push_back({-1, L"STATO DEI CONTI"});
        std::vector<wxString> tables;
        if (Run(q2, L"select TABCNT from Documenti where ARCHIVIO=0")) {
            while (q2.FetchRow()) {
                const wxString t = Text(q2, 0);
                if (CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, t)) tables.push_back(t);
            }
        }
        while (q1.FetchRow()) {
            const long account = q1.GetRowLong(0);
            long long dare = 0, avere = 0;
            for (const wxString& t : tables) {
                if (!Run(q3,
                         wxString::Format(
                             L"select TMOV,IMPORTO from %s where VALUTA=%ld and RIFCNT=%ld and ", t,
                             in.valuta, account) +
                             period))
                    continue;
                while (q3.FetchRow())
                    (q3.GetRowBool(0) ? dare : avere) += Cents(q3.GetRowDouble(1));
            }
            RieGloLine line{0, Text(q1, 1)};
            // Only the net difference is kept, on one side: dare 500 and avere 800 give avere 300.
            if (avere > dare)
                line.avere = avere - dare;
            else
                line.dare = dare - avere;
            r.glo.push_back(std::move(line));
        }
    }
    r.glo.push_back({-1, L"DEDUZIONI - SCOPERTI"});

    // Deductions and open amounts of the listed types, their documents up to the end.
    long long creOpen = 0, debOpen = 0, creDed = 0, debDed = 0;
    // A document with no payment counts as last paid a year before the period, so it never falls
    // inside it.
    const wxDateTime noPayment = wxDateTime(in.from).Subtract(wxDateSpan::Year());
    size_t start = 0;
    // Only lines already present are visited. Headings (-1) and account lines (0) are skipped by
    // the rif check, so only type lines are processed.
    const size_t typeLines = r.glo.size();
    for (size_t i = 0; i < typeLines; ++i) {
        if (Cancelled(cancel)) {
            r.cancelled = true;
            return r;
        }
        const long rif = r.glo[i].param;
        if (rif <= 0) continue;
        if (!Run(q1, wxString::Format(L"select RIFLINK,TMOV,TABELLA,TABCNT,DICITURA from "
                                      L"Documenti where RIF=%ld order by DICITURA",
                                      rif)) ||
            !q1.FetchRow())
            continue;
        const long riflink = q1.GetRowLong(0);
        const bool creditor = q1.GetRowBool(1);
        const wxString tabella = Text(q1, 2), tabcnt = Text(q1, 3);
        // Creditor types each get a title line in cre with their description. Debtor types share
        // deb with no titles and, since start is 0, are sorted by date across types.
        std::vector<RieDocLine>& target = creditor ? r.cre : r.deb;
        if (creditor) {
            RieDocLine title;
            title.title = true;
            title.data = Text(q1, 4);
            r.cre.push_back(title);
            // start is the first index after this type's title, so date ordering stays inside its
            // block.
            start = r.cre.size();
        } else {
            start = 0;
        }
        long long open = 0, deductions = 0;
        const bool tablesOk = CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, tabella) &&
                              CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt);
        if (tablesOk &&
            Run(q2, wxString::Format(L"select NKOB,DATA,PAGATO,ACCONTO,TOTALE,NIVA,CLIENTE from %s "
                                     L"where VALUTA=%ld and ",
                                     tabella, in.valuta) +
                        upTo)) {
            while (q2.FetchRow()) {
                if (Cancelled(cancel)) {
                    r.cancelled = true;
                    return r;
                }
                const long nkob = q2.GetRowLong(0);
                long long paid = 0;
                wxDateTime last = noPayment;
                // Payments on the document's side up to the period end: the latest date and the
                // summed amount.
                if (Run(q3, wxString::Format(L"select max(DATA),sum(IMPORTO) from %s where "
                                             L"TMOV=%s and NKOB=%ld and ",
                                             tabcnt, creditor ? L"true" : L"false", nkob) +
                                upTo) &&
                    q3.FetchRow()) {
                    paid = Cents(q3.GetRowDouble(1));
                    wxDateTime d;
                    if (!q3.IsNull(0) && d.ParseISODate(Text(q3, 0))) last = d;
                }
                const long long acconto = Cents(q2.GetRowDouble(3));
                const long long totale = Cents(q2.GetRowDouble(4));
                // Example: totale 100.00, ACCONTO 30.00 and paid 20.00 leave 80.00 open. With
                // PAGATO set, ACCONTO no more than paid, paid 95.00 and the last payment inside
                // the period, 5.00 goes to deductions. A last payment before the period adds
                // nothing.
                long long o = 0;
                if (acconto > paid)
                    o = totale - paid;
                else if (q2.GetRowBool(2)) {
                    if (!last.IsEarlierThan(in.from)) deductions += totale - paid;
                } else
                    o = totale - paid;
                // A document with nothing open gets no line.
                if (o <= 0) continue;
                open += o;
                wxDateTime date;
                date.ParseISODate(Text(q2, 1));
                RieDocLine line;
                // An unparsable date shows as empty text and, being invalid, is placed at the end
                // of its block.
                line.data = date.IsValid() ? date.Format(L"%d.%m.%Y") : wxString();
                line.numero = DocumentNumberText(riflink, nkob);
                // Creditor documents show their own NIVA, debtor documents the ownNiva from the
                // input.
                line.niva = RieVatNumber(creditor ? Text(q2, 5) : in.ownNiva);
                line.cliente = Text(q2, 6);
                line.importo = o;
                const size_t at = target.empty() ? 0 : RieOrderByDate(target, date, start);
                target.insert(target.begin() + static_cast<long>(at), std::move(line));
            }
        }
        if (creditor) {
            creOpen += open;
            creDed += deductions;
            // The previous creditor type's title with no document under it goes.
            if (start >= 2 && r.cre[start - 2].title) r.cre.erase(r.cre.begin() + (start - 2));
        } else {
            debOpen += open;
            debDed += deductions;
        }
    }
    if (Cancelled(cancel)) {
        r.cancelled = true;
        return r;
    }
    // The last creditor title with nothing under it is dropped, unless it is the only line.
    if (r.cre.size() > 1 && r.cre.back().title) r.cre.pop_back();
    // Creditor totals come before debtor totals in both closing lines.
    r.glo.push_back({0, L"Deduzioni", creDed, debDed});
    r.glo.push_back({0, L"Scoperti", creOpen, debOpen});
    return r;
}

// List 1 is the summary, list 2 the creditors, and any other value the debtors. Rows with an empty
// first cell are skipped, and titles become a blank line followed by their text. Lines end in
// CRLF.
wxString RieTxt(int list, const std::vector<RieTxtLine>& lines) {
    wxString out;
    switch (list) {
        case 1:
            out = L"Descrizione\tDare\tAvere\r\n";
            break;
        case 2:
            out = L"Data\tN° Documento\tN° IVA\tNome Creditore\tImporto\r\n";
            break;
        default:
            out = L"Data\tN° Documento\tN° IVA\tNome Debitore\tImporto\r\n";
            break;
    }
    for (const RieTxtLine& line : lines) {
        if (line.cells.empty() || line.cells[0].empty()) continue;
        if (line.title) {
            out += L"\r\n" + line.cells[0] + L"\r\n";
            continue;
        }
        wxString row;
        for (size_t c = list == 1 ? 1 : 0; c < line.cells.size(); ++c)
            row += (row.empty() && c == (list == 1 ? 1u : 0u) ? L"" : L"\t") + line.cells[c];
        out += row + L"\r\n";
    }
    return out;
}

// Opens a second connection with the host, user, password, database and port of handle. Returns
// null when handle has no native connection or the connection fails.
void* RieConnectLike(void* handle) {
    PGconn* c = CSqlVox::Native(handle);
    if (!c) return nullptr;
    auto s = [](const char* v) { return v ? v : ""; };
    const char* port = PQport(c);
    void* h = CSqlVox::Connect(s(PQhost(c)), s(PQuser(c)), s(PQpass(c)), s(PQdb(c)),
                               port && *port ? static_cast<unsigned>(std::stoul(port)) : 0u);
    if (h) CSqlVox::SetClientEncoding(h, "UTF8");
    return h;
}

RieWorker::RieWorker(Connector connect, RieInput input, Done done)
    : m_connect(std::move(connect)), m_input(std::move(input)), m_done(std::move(done)) {}

// Cancelling and then joining keeps Body from running past the object's lifetime.
RieWorker::~RieWorker() {
    Cancel();
    Join();
}

// False if a thread is still joinable or the thread could not be created.
bool RieWorker::Start() {
    if (m_thread.joinable()) return false;
    try {
        m_thread = std::thread([this] { Body(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// The flag is set first so the computation stops at its next check. The mutex keeps Body from
// clearing and closing m_handle between the test and PQgetCancel, because Body clears it under the
// same mutex before closing.
void RieWorker::Cancel() {
    m_cancel = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_handle) return;
    if (PGcancel* pc = PQgetCancel(CSqlVox::Native(m_handle))) {
        char err[256];
        PQcancel(pc, err, sizeof err);
        PQfreeCancel(pc);
    }
}

void RieWorker::Join() {
    // Skipped on the worker thread itself, for example from m_done, where joining would raise an
    // error.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

// Without a connection, a cancel is reported as cancelled and anything else as a failed
// connection. m_done runs last on the worker thread in every case.
void RieWorker::Body() {
    void* h = m_cancel ? nullptr : m_connect();
    if (!h) {
        m_connectFailed = !m_cancel;
        m_result.cancelled = m_cancel;
    } else {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handle = h;
        }
        if (beforeCompute && !m_cancel) beforeCompute(h);
        m_result = ComputeRiepilogo(h, m_input, &m_cancel);
        if (m_cancel) m_result.cancelled = true;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handle = nullptr;
        }
        CSqlVox::Close(h);
    }
    if (m_done) m_done();
}
