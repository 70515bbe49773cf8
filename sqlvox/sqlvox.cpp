#include "sqlvox.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

void* m_pSQL = nullptr;

namespace sqlvox_detail {
void ConnDeleter::operator()(pg_conn* c) const noexcept {
    if (c) PQfinish(c);
}
void ResultDeleter::operator()(pg_result* r) const noexcept {
    if (r) PQclear(r);
}
}  // namespace sqlvox_detail

namespace {

// What a handle points at: the connection and nothing else, so that the handle stays opaque.
struct Connection {
    sqlvox_detail::ConnPtr conn;
    std::string databaseId;
    // A statement was given up while it was being sent (see SqlWaitingAccess::Run): the rest of
    // it is still to be sent and its answer to be dropped before the connection serves again.
    bool unsettled = false;
};

// A plain buffer, not a std::string: thread-local objects are destroyed before the exit
// handlers run, and an exit handler may still connect (and fail).
thread_local char g_connectError[1024];

std::function<void(const std::string&)> g_watcher;

void SetConnectError(const char* text) {
    std::snprintf(g_connectError, sizeof g_connectError, "%s", text ? text : "");
}

Connection* AsConnection(void* handle) { return static_cast<Connection*>(handle); }

// The one place that reads a result's status: true for success, otherwise fills text and state.
bool CheckResult(PGconn* conn, const PGresult* res, std::string& text, std::string& state) {
    if (res) {
        ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) {
            text.clear();
            state.clear();
            return true;
        }
        const char* msg = PQresultErrorMessage(res);
        const char* code = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        text = (msg && *msg) ? msg : PQresStatus(st);
        state = code ? code : "";
        return false;
    }
    text = conn ? PQerrorMessage(conn) : "no connection";
    if (text.empty()) text = "no result";
    state.clear();
    return false;
}

// The first row's columns of a select as texts; empty when it fails or returns no row.
std::vector<std::string> FirstRow(PGconn* conn, const char* sql) {
    std::vector<std::string> row;
    sqlvox_detail::ResultPtr res(PQexec(conn, sql));
    if (!res || PQresultStatus(res.get()) != PGRES_TUPLES_OK || PQntuples(res.get()) < 1) {
        return row;
    }
    for (int i = 0; i < PQnfields(res.get()); ++i) row.emplace_back(PQgetvalue(res.get(), 0, i));
    return row;
}

// See CSqlVox::DatabaseId. The system identifier is asked for only where the login may read it,
// so that a login without the right leaves no error in the server's log.
std::string ReadDatabaseId(PGconn* conn) {
    const std::vector<std::string> db =
        FirstRow(conn,
                 "select d.oid::text,has_function_privilege('pg_control_system()','execute') "
                 "from pg_database d where d.datname=current_database()");
    if (db.size() != 2) return std::string();
    if (db[1] == "t") {
        const std::vector<std::string> sys =
            FirstRow(conn, "select system_identifier::text from pg_control_system()");
        if (sys.size() == 1 && !sys[0].empty()) return "sys " + sys[0] + " db " + db[0];
    }
    const char* host = PQhost(conn);
    const char* port = PQport(conn);
    const char* name = PQdb(conn);
    return std::string("host ") + (host ? host : "") + ":" + (port ? port : "") + " db " +
           (name ? name : "") + " " + db[0];
}

bool Exec(void* handle, const char* sql, std::string* error) {
    PGconn* conn = CSqlVox::Native(handle);
    if (!conn) {
        *error = "no connection";
        return false;
    }
    if (g_watcher) g_watcher(sql);
    sqlvox_detail::ResultPtr res(PQexec(conn, sql));
    std::string state;
    return CheckResult(conn, res.get(), *error, state);
}

// What the watcher of statements is handed for a statement with parameters: the statement with
// each $n written as the literal of its parameter, so that it can be sent again as it is.
std::string WithParams(const std::string& sql, const std::vector<std::string>& params) {
    std::string text;
    for (size_t i = 0; i < sql.size(); ++i) {
        size_t end = i + 1;
        while (sql[i] == '$' && end < sql.size() && sql[end] >= '0' && sql[end] <= '9') ++end;
        const size_t n = end > i + 1 ? std::strtoul(sql.c_str() + i + 1, nullptr, 10) : 0;
        if (n < 1 || n > params.size()) {
            text += sql[i];
            continue;
        }
        text += "E'";
        for (char c : params[n - 1]) {
            if (c == '\\' || c == '\'') text += c;
            text += c;
        }
        text += '\'';
        i = end - 1;
    }
    return text;
}

// The texts of the parameters as libpq takes them (none for null).
std::vector<const char*> ParamValues(const std::vector<std::string>* params) {
    std::vector<const char*> values;
    if (params)
        for (const std::string& p : *params) values.push_back(p.c_str());
    return values;
}

void AskCancel(PGconn* conn) {
    if (PGcancel* pc = PQgetCancel(conn)) {
        char err[256];
        PQcancel(pc, err, sizeof err);
        PQfreeCancel(pc);
    }
}

// How often a statement under a CSqlWaiting asks whether it is still wanted, or the server to
// cancel it once it is not.
constexpr std::chrono::milliseconds kAskEvery(50);

// Waits until the socket of conn can be read, or written too when write is set, or timeoutMs
// have passed (-1: no limit).
void WaitForSocket(PGconn* conn, bool write, int timeoutMs) {
    pollfd ready{PQsocket(conn), static_cast<short>(POLLIN | (write ? POLLOUT : 0)), 0};
    poll(&ready, 1, timeoutMs);
}

// Finishes the statement a CSqlWaiting gave up while it was being sent: sends its rest (the
// server takes no cancel request while it is still reading a statement), asks the server to
// cancel it until its answer comes, and drops the answer, so that the connection is idle and
// blocking again. Blocks as long as the rest takes to send.
void Settle(Connection* c) {
    if (!c->unsettled) return;
    c->unsettled = false;
    PGconn* conn = c->conn.get();
    // In non-blocking mode PQconsumeInput sends what it can of the rest as well.
    while (PQflush(conn) == 1) {
        WaitForSocket(conn, true, -1);
        if (!PQconsumeInput(conn)) break;
    }
    PQsetnonblocking(conn, 0);
    while (PQisBusy(conn)) {
        AskCancel(conn);
        WaitForSocket(conn, false, static_cast<int>(kAskEvery.count()));
        if (!PQconsumeInput(conn)) break;
    }
    while (PGresult* r = PQgetResult(conn)) PQclear(r);
}

thread_local CSqlWaiting* g_waiting = nullptr;

}  // namespace

// Sends the statements of the query objects of a thread that waits with a CSqlWaiting.
struct SqlWaitingAccess {
    // The innermost waiting of this thread for handle, or null.
    static CSqlWaiting* Of(void* handle) {
        for (CSqlWaiting* w = g_waiting; w; w = w->m_outer)
            if (w->m_handle == handle) return w;
        return nullptr;
    }

    // Sends the statement without blocking and waits for its answer in short steps, asking w
    // whether it is still wanted, also while a long statement is being sent. When it is not, a
    // statement the server has whole is cancelled there (asked again until the answer comes, as
    // the server ignores a request that comes while it still reads the statement); a statement
    // still being sent is given up at once, null is returned, and the connection is left to
    // Settle before its next use. Otherwise the result as PQexec would give it: the last one,
    // or the first failure; null when nothing could be sent. The connection is blocking again
    // afterwards, except while it waits to be settled.
    static PGresult* Run(CSqlWaiting* w, void* handle, const std::string& sql,
                         const std::vector<std::string>* params) {
        using Clock = std::chrono::steady_clock;
        constexpr auto kFirst = std::chrono::milliseconds(50);
        Connection* c = AsConnection(handle);
        PGconn* conn = c->conn.get();
        struct Blocking {
            Connection* c;
            ~Blocking() {
                if (!c->unsettled) PQsetnonblocking(c->conn.get(), 0);
            }
        } blocking{c};
        PQsetnonblocking(conn, 1);
        const std::vector<const char*> values = ParamValues(params);
        const int sent = params
                             ? PQsendQueryParams(conn, sql.c_str(), static_cast<int>(values.size()),
                                                 nullptr, values.data(), nullptr, nullptr, 0)
                             : PQsendQuery(conn, sql.c_str());
        if (!sent) return nullptr;
        bool sending = true;
        const Clock::time_point start = Clock::now();
        Clock::time_point asked = start;
        PGresult* kept = nullptr;
        for (;;) {
            while (sending || PQisBusy(conn)) {
                if (sending && PQflush(conn) != 1) {
                    sending = false;  // sent whole, or the connection failed: PQgetResult says
                    continue;
                }
                WaitForSocket(conn, sending, 20);
                // Reads what came, and in non-blocking mode sends what it can of the rest.
                if (!PQconsumeInput(conn)) break;  // the connection is lost: PQgetResult says so
                const Clock::time_point now = Clock::now();
                if (now - start < kFirst || now - asked < kAskEvery) continue;
                asked = now;
                if (!w->m_cancelled && w->m_stillWanted()) continue;
                w->m_cancelled = true;
                if (sending) {
                    c->unsettled = true;
                    return nullptr;
                }
                AskCancel(conn);
            }
            PGresult* r = PQgetResult(conn);
            if (!r) break;
            if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
                PQclear(r);
            } else {
                PQclear(kept);
                kept = r;
            }
        }
        return kept;
    }
};

CSqlWaiting::CSqlWaiting(void* handle, std::function<bool()> stillWanted)
    : m_handle(handle), m_stillWanted(std::move(stillWanted)), m_outer(g_waiting) {
    g_waiting = this;
}

CSqlWaiting::~CSqlWaiting() { g_waiting = m_outer; }

void* CSqlVox::Connect(const char* host, const char* user, const char* password,
                       const char* database, unsigned int port) {
    std::string portText = port ? std::to_string(port) : std::string();
    // Keyword/value pairs: no connection string is ever joined from user text.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    auto add = [&](const char* k, const char* v) {
        if (v && *v) {
            keys.push_back(k);
            values.push_back(v);
        }
    };
    add("host", host);
    add("user", user);
    add("password", password);
    add("dbname", database);
    add("port", portText.c_str());
    add("client_encoding", "UTF8");
    // Every double precision value is sent with every digit it holds, whatever the server's
    // default, so that a value read is the value stored.
    add("options", "-c DateStyle=ISO -c extra_float_digits=3");
    add("connect_timeout", "10");
    keys.push_back(nullptr);
    values.push_back(nullptr);

    sqlvox_detail::ConnPtr conn(PQconnectdbParams(keys.data(), values.data(), 0));
    if (!conn) {
        SetConnectError("out of memory");
        return nullptr;
    }
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        SetConnectError(PQerrorMessage(conn.get()));
        return nullptr;
    }
    SetConnectError("");
    std::string databaseId = ReadDatabaseId(conn.get());
    auto* c = new Connection{std::move(conn), std::move(databaseId)};
    return c;
}

void CSqlVox::Close(void* handle) { delete AsConnection(handle); }

bool CSqlVox::SetClientEncoding(void* handle, const char* name) {
    PGconn* conn = Native(handle);
    if (!conn || !name) return false;
    return PQsetClientEncoding(conn, name) == 0;
}

int CSqlVox::GetVersion() { return PQlibVersion(); }

std::string CSqlVox::LastConnectError() { return g_connectError; }

bool CSqlVox::IsLost(void* handle) {
    Connection* c = AsConnection(handle);
    return c && c->conn && PQstatus(c->conn.get()) == CONNECTION_BAD;
}

pg_conn* CSqlVox::Native(void* handle) {
    Connection* c = AsConnection(handle);
    if (!c) return nullptr;
    Settle(c);
    return c->conn.get();
}

std::string CSqlVox::DatabaseId(void* handle) {
    Connection* c = AsConnection(handle);
    return c ? c->databaseId : std::string();
}

CSqlVox::CSqlVox(void* handle) : m_handle(handle) {}

CSqlVox::~CSqlVox() = default;

void CSqlVox::SetError(const std::string& text, const std::string& state) {
    m_error = text;
    m_sqlState = state;
}

void CSqlVox::WatchStatements(std::function<void(const std::string&)> watcher) {
    g_watcher = std::move(watcher);
}

void CSqlVox::Forget() {
    m_result.reset();
    m_ok = false;
    m_row = -1;
}

pg_conn* CSqlVox::Start() {
    Forget();
    PGconn* conn = Native(m_handle);
    if (!conn) SetError("no connection", "");
    return conn;
}

bool CSqlVox::Query(const std::string& sql) { return Run(sql, nullptr); }

bool CSqlVox::Query(const std::string& sql, const std::vector<std::string>& params) {
    return Run(sql, &params);
}

bool CSqlVox::Run(const std::string& sql, const std::vector<std::string>* params) {
    CSqlWaiting* waiting = SqlWaitingAccess::Of(m_handle);
    // Checked first: a connection left to settle is not waited for while the work is cancelled.
    if (waiting && waiting->Cancelled()) {
        Forget();
        SetError("statement not sent: the work was cancelled", "57014");
        return false;
    }
    PGconn* conn = Start();
    if (!conn) return false;
    if (g_watcher) g_watcher(params ? WithParams(sql, *params) : sql);
    if (waiting) {
        m_result.reset(SqlWaitingAccess::Run(waiting, m_handle, sql, params));
        if (!m_result && waiting->Cancelled()) {
            SetError("statement cancelled while it was being sent", "57014");
            return false;
        }
    } else if (params) {
        const std::vector<const char*> values = ParamValues(params);
        m_result.reset(PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0));
    } else {
        m_result.reset(PQexec(conn, sql.c_str()));
    }
    m_ok = CheckResult(conn, m_result.get(), m_error, m_sqlState);
    return m_ok;
}

std::string CSqlVox::ArrayParam(const std::vector<std::string>& values) {
    std::string text = "{";
    for (const std::string& v : values) {
        if (text.size() > 1) text += ',';
        text += '"';
        for (char c : v) {
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += '"';
    }
    text += '}';
    return text;
}

bool CSqlVox::QueryEachRow(const std::string& sql, const std::function<bool()>& row) {
    PGconn* conn = Start();
    if (!conn) return false;
    if (g_watcher) g_watcher(sql);
    if (!PQsendQuery(conn, sql.c_str()) || !PQsetSingleRowMode(conn)) {
        SetError(PQerrorMessage(conn), "");
        // Whatever was sent is read to its end, so the connection stays usable.
        while (PGresult* r = PQgetResult(conn)) PQclear(r);
        return false;
    }
    bool ok = true, stopped = false;
    std::string text, state;
    // Every result is read, also after a stop or a failure, so the connection stays usable.
    while (PGresult* r = PQgetResult(conn)) {
        sqlvox_detail::ResultPtr result(r);
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            if (stopped || !ok) continue;
            m_result = std::move(result);
            m_ok = true;
            m_row = 0;
            if (!row()) stopped = true;
            continue;
        }
        if (!CheckResult(conn, r, text, state) && ok) {
            ok = false;
            SetError(text, state);
        }
    }
    m_result.reset();
    m_ok = false;
    m_row = -1;
    if (ok) SetError("", "");
    return ok && !stopped;
}

bool CSqlVox::StoreResult() {
    m_row = -1;
    return m_ok && m_result;
}

bool CSqlVox::SeekRow(long row) {
    if (!m_ok || !m_result || row < 0 || row >= PQntuples(m_result.get())) {
        m_row = m_ok && m_result ? PQntuples(m_result.get()) : -1;
        return false;
    }
    m_row = row;
    return true;
}

bool CSqlVox::FetchRow() {
    if (!m_ok || !m_result) return false;
    if (m_row + 1 >= PQntuples(m_result.get())) {
        m_row = PQntuples(m_result.get());
        return false;
    }
    ++m_row;
    return true;
}

bool CSqlVox::IsNull(int col) const {
    if (!m_ok || !m_result || m_row < 0 || m_row >= PQntuples(m_result.get())) return true;
    if (col < 0 || col >= PQnfields(m_result.get())) return true;
    return PQgetisnull(m_result.get(), static_cast<int>(m_row), col) != 0;
}

const char* CSqlVox::GetRow(int col) const {
    if (IsNull(col)) return "";
    return PQgetvalue(m_result.get(), static_cast<int>(m_row), col);
}

size_t CSqlVox::GetRowLength(int col) const {
    if (IsNull(col)) return 0;
    return static_cast<size_t>(PQgetlength(m_result.get(), static_cast<int>(m_row), col));
}

long CSqlVox::GetRowLong(int col) const {
    if (IsNull(col)) return 0;
    const char* text = GetRow(col);
    if (!strcmp(text, "t") || !strcmp(text, "true")) return 1;
    return std::strtol(text, nullptr, 10);
}

double CSqlVox::GetRowDouble(int col) const {
    if (IsNull(col)) return 0;
    // from_chars ignores the locale: the server always sends a decimal point.
    const char* text = GetRow(col);
    double v = 0;
    std::from_chars(text, text + std::strlen(text), v);
    return v;
}

bool CSqlVox::GetRowBool(int col) const {
    if (IsNull(col)) return false;
    const char* text = GetRow(col);
    if (!strcmp(text, "t") || !strcmp(text, "true")) return true;
    if (!strcmp(text, "f") || !strcmp(text, "false")) return false;
    return std::strtod(text, nullptr) != 0;
}

long CSqlVox::NumRows() const { return (m_ok && m_result) ? PQntuples(m_result.get()) : 0; }

int CSqlVox::NumFields() const { return (m_ok && m_result) ? PQnfields(m_result.get()) : 0; }

std::string CSqlVox::GetColumnName(int col) const {
    if (col < 0 || col >= NumFields()) return std::string();
    const char* n = PQfname(m_result.get(), col);
    return n ? n : "";
}

int CSqlVox::InsertID() const {
    if (!m_ok || !m_result || PQntuples(m_result.get()) < 1 || PQnfields(m_result.get()) < 1)
        return 0;
    if (PQgetisnull(m_result.get(), 0, 0)) return 0;
    return static_cast<int>(std::strtol(PQgetvalue(m_result.get(), 0, 0), nullptr, 10));
}

long CSqlVox::AffectedRows() const {
    if (!m_ok || !m_result) return 0;
    return std::strtol(PQcmdTuples(m_result.get()), nullptr, 10);
}

long CSqlVox::EscapeBytea(const unsigned char* data, size_t length) {
    m_data.clear();
    PGconn* conn = Native(m_handle);
    if (!conn || (!data && length)) return -1;
    static const unsigned char empty = 0;
    size_t outLen = 0;
    unsigned char* out = PQescapeByteaConn(conn, data ? data : &empty, length, &outLen);
    if (!out) {
        SetError(PQerrorMessage(conn), "");
        return -1;
    }
    // outLen counts the terminating NUL.
    m_data.assign(out, out + outLen);
    PQfreemem(out);
    return outLen > 0 ? static_cast<long>(outLen - 1) : -1;
}

long CSqlVox::UnescapeBytea(const char* text) {
    m_data.clear();
    if (!text) return -1;
    size_t outLen = 0;
    unsigned char* out = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &outLen);
    if (!out) return -1;
    m_data.assign(out, out + outLen);
    PQfreemem(out);
    return static_cast<long>(outLen);
}

const unsigned char* CSqlVox::GetData() const {
    static const unsigned char empty = 0;
    return m_data.empty() ? &empty : m_data.data();
}

CSqlTransaction::~CSqlTransaction() { Rollback(); }

bool CSqlTransaction::Begin() {
    if (m_active) return true;
    m_active = Exec(m_handle, "BEGIN", &m_error);
    return m_active;
}

bool CSqlTransaction::Commit() {
    if (!m_active) return false;
    // COMMIT of a transaction that already failed answers success but rolls back.
    PGconn* conn = CSqlVox::Native(m_handle);
    if (!conn || PQtransactionStatus(conn) != PQTRANS_INTRANS) {
        Rollback();
        if (!conn || PQstatus(conn) == CONNECTION_BAD)
            m_error = conn ? PQerrorMessage(conn) : "no connection";
        else
            m_error = "the transaction failed and was rolled back";
        return false;
    }
    m_active = false;
    return Exec(m_handle, "COMMIT", &m_error);
}

void CSqlTransaction::Rollback() {
    if (!m_active) return;
    m_active = false;
    std::string error;
    Exec(m_handle, "ROLLBACK", &error);
}

bool RunInTransaction(void* handle, const std::function<bool()>& body) {
    PGconn* conn = CSqlVox::Native(handle);
    switch (conn ? PQtransactionStatus(conn) : PQTRANS_UNKNOWN) {
        case PQTRANS_INTRANS:
            return body();
        case PQTRANS_IDLE: {
            CSqlTransaction tr(handle);
            return tr.Begin() && body() && tr.Commit();
        }
        default:
            return false;
    }
}

DbWrite WriteRows(CSqlVox& q, const std::string& sql) {
    if (!q.Query(sql)) return DbWrite::Failed;
    return q.AffectedRows() > 0 ? DbWrite::Done : DbWrite::Gone;
}

DbWrite WriteRows(void* handle, const std::string& sql) {
    CSqlVox q(handle);
    return WriteRows(q, sql);
}

DbRead SelectRow(CSqlVox& q, const std::string& sql) {
    if (!q.Query(sql) || !q.StoreResult()) return DbRead::Failed;
    return q.FetchRow() ? DbRead::Found : DbRead::NotFound;
}

DbWrite InsertRow(CSqlVox& q, const std::string& sql, long* key) {
    const DbWrite written = WriteRows(q, sql);
    if (written != DbWrite::Done) return written;
    *key = q.InsertID();
    return *key > 0 ? DbWrite::Done : DbWrite::Failed;
}

std::string ExactNumberLiteral(double value) {
    if (std::isnan(value)) return "'NaN'::float8";
    if (std::isinf(value)) return value > 0 ? "'Infinity'::float8" : "'-Infinity'::float8";
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return "(" + std::string(text, written.ptr) + ")";
}

namespace {

// The column's value as a dialog reads it: a NULL as the empty value of the column's kind.
std::string AsRead(const RowColumn& c) {
    switch (c.kind) {
        case RowColumn::Text:
            return "coalesce(" + c.column + ",'')";
        case RowColumn::Number:
            return "coalesce(" + c.column + ",0)";
        case RowColumn::Bool:
            return "coalesce(" + c.column + ",false)";
        case RowColumn::Date:
            break;
    }
    return c.column;
}

}  // namespace

DbWrite UpdateChangedColumns(void* handle, const std::string& table, const std::string& where,
                             const RowColumns& read, const RowColumns& now,
                             std::vector<std::string>* clashes, const std::string& alsoSet) {
    if (clashes) clashes->clear();
    if (read.size() != now.size()) return DbWrite::Failed;
    std::vector<size_t> changed;
    for (size_t i = 0; i < now.size(); ++i) {
        if (read[i].column != now[i].column || read[i].kind != now[i].kind) return DbWrite::Failed;
        if (read[i].literal != now[i].literal) changed.push_back(i);
    }
    // Per changed column: does the locked row still hold the value read, or already the new one?
    std::string select = "select 1";
    for (size_t i : changed) {
        const std::string c = AsRead(now[i]);
        const std::string& asRead = read[i].exact.empty() ? read[i].literal : read[i].exact;
        select += "," + c + " is not distinct from " + asRead + "," + c + " is not distinct from " +
                  now[i].literal;
    }
    // Within a caller's transaction the caller commits or rolls back. The body's result is
    // false only for a write that did not happen, so a clash or a missing row rolls back too.
    DbWrite result = DbWrite::Failed;
    std::vector<std::string> clashed;
    const bool ok = RunInTransaction(handle, [&] {
        CSqlVox q(handle);
        if (!q.Query(select + " from " + table + where + " for update") || !q.StoreResult())
            return false;
        if (!q.FetchRow()) {
            result = DbWrite::Gone;
            return false;
        }
        std::string set;
        for (size_t k = 0; k < changed.size(); ++k) {
            const RowColumn& c = now[changed[k]];
            const bool asRead = q.GetRowBool(static_cast<int>(1 + 2 * k));
            const bool asNow = q.GetRowBool(static_cast<int>(2 + 2 * k));
            // Several columns may show as one field; it is named once.
            if (!asRead && !asNow &&
                std::find(clashed.begin(), clashed.end(), c.label) == clashed.end())
                clashed.push_back(c.label);
            if (!set.empty()) set += ",";
            set += c.column + "=" + c.literal;
        }
        if (!clashed.empty()) {
            result = DbWrite::Clashed;
            return false;
        }
        if (!set.empty()) {
            if (!alsoSet.empty()) set += "," + alsoSet;
            result = WriteRows(q, "update " + table + " set " + set + where);
            if (result != DbWrite::Done) return false;
        }
        result = DbWrite::Done;
        return true;
    });
    if (result == DbWrite::Clashed && clashes) *clashes = std::move(clashed);
    // A commit that fails after the write went through leaves nothing written.
    return ok ? DbWrite::Done : (result == DbWrite::Done ? DbWrite::Failed : result);
}
