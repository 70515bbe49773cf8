// CSqlVox: the PostgreSQL client layer of both programs, over libpq.
//
// One connection handle (an opaque pointer) serves the whole process; every database operation
// builds a short-lived query object on it, runs one or more statements and reads the rows of the
// last stored result by column index. A handle is used by one thread at a time.
//
// Texts in and out are UTF-8. Failures never throw: they return false, null, 0 or empty text,
// and the last error of a query object can be read with GetError()/GetSqlState().
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace sqlvox_detail {
struct ConnDeleter {
    void operator()(pg_conn* c) const noexcept;
};
struct ResultDeleter {
    void operator()(pg_result* r) const noexcept;
};
using ConnPtr = std::unique_ptr<pg_conn, ConnDeleter>;
using ResultPtr = std::unique_ptr<pg_result, ResultDeleter>;
}  // namespace sqlvox_detail

class CSqlVox {
public:
    // Opens a connection. Texts are UTF-8; a port of 0 and empty texts are left out, so the
    // client library's defaults apply (local socket, standard port, the login name). The client
    // encoding is UTF8, DateStyle ISO, and every double precision value is sent with every digit
    // it holds (extra_float_digits 3). Returns null when the server cannot be reached or
    // refuses the login.
    static void* Connect(const char* host, const char* user, const char* password,
                         const char* database, unsigned int port);
    // Ends the connection; a null handle does nothing.
    static void Close(void* handle);
    // Sets the client encoding; false when the server refuses the name or the handle is null.
    static bool SetClientEncoding(void* handle, const char* name);
    // The client library's version in PostgreSQL's numbering (150005 for 15.5).
    static int GetVersion();
    // The error text of the last failed Connect on this thread (empty after a success).
    static std::string LastConnectError();
    // True when the connection behind a handle has broken (the server ended it or went away);
    // false for a working connection and for null.
    static bool IsLost(void* handle);
    // The raw libpq connection behind a handle (for cancel requests and password hashing). A
    // statement that a CSqlWaiting gave up while it was being sent is finished first (see there).
    static pg_conn* Native(void* handle);
    // Which database the handle reached, read once when it connected, so that it can be told
    // even after the connection is lost: the server's system identifier and the database's oid
    // (where the login may not read the identifier: host, port and name, and the oid). Two
    // handles on the same database give the same text; empty for null or when it could not be
    // read.
    static std::string DatabaseId(void* handle);

    // Calls watcher with the text of every statement that a query object or a transaction
    // sends, on any handle, before it is sent; an empty function stops it. The benchmarks use it
    // to send the program's own statements again, raw: a statement with parameters is handed
    // with its parameters written in as literals. Set it while no other thread sends statements.
    static void WatchStatements(std::function<void(const std::string&)> watcher);

    explicit CSqlVox(void* handle);
    ~CSqlVox();
    CSqlVox(const CSqlVox&) = delete;
    CSqlVox& operator=(const CSqlVox&) = delete;

    // Runs one statement (UTF-8). True when the server reports success. The previous result of
    // this object is released first.
    bool Query(const std::string& sql);
    // Runs one statement whose placeholders $1, $2, ... stand for the texts of params (UTF-8),
    // which travel apart from the statement and are never read as SQL: a long list of values goes
    // in as one array parameter (ArrayParam, "$1::text[]") and the statement stays short.
    bool Query(const std::string& sql, const std::vector<std::string>& params);
    // The text of an array parameter of these values ('{"a","b"}'): every element quoted, so any
    // text stands for itself.
    static std::string ArrayParam(const std::vector<std::string>& values);
    // Runs one select and hands its rows over one at a time as they arrive, so that the client
    // never holds more than one row: during each call of row, that row is the current one
    // (GetRow, GetRowLength and the others read it); row returns false to stop early. True when
    // the statement succeeded and every row was handed over; on a failure, also one in the
    // middle of the rows, GetError() tells why. No result stays stored afterwards.
    bool QueryEachRow(const std::string& sql, const std::function<bool()>& row);
    // Makes the rows of the last statement readable; true for every statement that succeeded
    // (also for one that returns no rows), false after a failure.
    bool StoreResult();
    // Moves to the next row (the first call moves to the first); false when none is left.
    bool FetchRow();
    // Makes row (from 0) of the stored result the current one, so that rows read once can be
    // read again in another order; false, and no row current, when there is no such row.
    bool SeekRow(long row);
    // The current row's column as UTF-8 text; never null: empty text for NULL or a bad index.
    const char* GetRow(int col) const;
    // The length in bytes of the current row's column; 0 for NULL or a bad index.
    size_t GetRowLength(int col) const;
    long GetRowLong(int col) const;            // 0 for NULL or a bad index
    double GetRowDouble(int col) const;        // 0 for NULL or a bad index
    bool GetRowBool(int col) const;            // true for 't'/'true' and any non-zero number
    bool IsNull(int col) const;                // true for NULL or a bad index
    long NumRows() const;                      // rows of the stored result, 0 when there is none
    int NumFields() const;                     // columns of the stored result
    std::string GetColumnName(int col) const;  // empty for a bad index
    // The first column of the first row of the last statement (an insert's returning clause);
    // 0 when the statement failed or returned nothing.
    int InsertID() const;
    // How many rows the last statement inserted, updated or deleted (a select: returned); 0 when
    // it failed or is of a kind that counts no rows.
    long AffectedRows() const;

    // Escapes a byte buffer for a plain '...' literal (hex format); returns the length of the
    // escaped text, after which GetData() points at it. Less than 1 on failure.
    long EscapeBytea(const unsigned char* data, size_t length);
    // Decodes the text of a bytea column; returns the number of bytes, after which GetData()
    // points at them. -1 on failure.
    long UnescapeBytea(const char* text);
    const unsigned char* GetData() const;

    // The last error of this object (empty after a success) and its SQLSTATE code.
    const std::string& GetError() const { return m_error; }
    const std::string& GetSqlState() const { return m_sqlState; }

private:
    void SetError(const std::string& text, const std::string& state);
    // Query with params, or without (null).
    bool Run(const std::string& sql, const std::vector<std::string>* params);
    // Forgets the stored result.
    void Forget();
    // Forgets the stored result; the connection, or null (with the error set) when there is none.
    pg_conn* Start();

    void* m_handle;
    sqlvox_detail::ResultPtr m_result;
    bool m_ok = false;
    long m_row = -1;
    std::vector<unsigned char> m_data;
    std::string m_error;
    std::string m_sqlState;
};

// Long statements under a progress dialog. While an object of this class lives, every statement
// that this thread sends on handle is sent without blocking and waited for in short steps, and
// once it has run for a moment stillWanted is called every few hundredths of a second until the
// answer comes, also while a large statement is still being sent (a long array parameter over a
// slow link), so that the dialog stays alive and its "Annulla" is seen. When stillWanted returns
// false the server is asked to cancel the statement (PQcancel): it fails with the server's
// reason (SQLSTATE 57014). A statement still being sent fails at once with 57014 without waiting
// for the link; its rest is sent, and it is cancelled and its answer dropped, when the connection
// is next used (which waits for that). The statements sent after it while the object lives fail
// at once without being sent. The connection stays usable, in blocking mode.
class CSqlWaiting {
public:
    CSqlWaiting(void* handle, std::function<bool()> stillWanted);
    ~CSqlWaiting();
    CSqlWaiting(const CSqlWaiting&) = delete;
    CSqlWaiting& operator=(const CSqlWaiting&) = delete;

    // Whether stillWanted returned false.
    bool Cancelled() const { return m_cancelled; }

private:
    friend struct SqlWaitingAccess;
    void* m_handle;
    std::function<bool()> m_stillWanted;
    bool m_cancelled = false;
    CSqlWaiting* m_outer;  // the object this one hides while it lives
};

// Rolls a transaction back unless Commit() was called. Begin() failing leaves the guard inactive
// and Commit() then returns false, so every all-or-nothing operation can be written as
//   CSqlTransaction tr(h); if (!tr.Begin()) fail; ...statements...; if (!tr.Commit()) fail;
class CSqlTransaction {
public:
    explicit CSqlTransaction(void* handle) : m_handle(handle) {}
    ~CSqlTransaction();
    CSqlTransaction(const CSqlTransaction&) = delete;
    CSqlTransaction& operator=(const CSqlTransaction&) = delete;

    bool Begin();
    bool Commit();
    void Rollback();
    bool Active() const { return m_active; }
    // Why Begin or Commit failed (the server's or the client library's text).
    const std::string& GetError() const { return m_error; }

private:
    void* m_handle;
    bool m_active = false;
    std::string m_error;
};

// Runs body as part of the transaction open on handle's connection, which the caller then commits
// or rolls back as a whole, or else in a transaction of its own, committed when body returns true
// and rolled back when it returns false. False when body or the commit fails, and without running
// body when the connection is in no state to (gone, or inside a failed transaction).
bool RunInTransaction(void* handle, const std::function<bool()>& body);

// How a write of rows that ought to be there ended.
enum class DbWrite {
    Done,     // at least one row was written
    Gone,     // the statement ran but found no row: another workstation deleted it meanwhile
    Failed,   // the statement failed
    Clashed,  // another workstation changed a field the user changed too: nothing was written
};

// Runs on q an update or delete of rows that ought to be there (the row the user chose in a list
// or has open), or an insert that takes its values from such a row: Done, Gone or Failed as
// above. q keeps the result (a returning clause's rows) and, after a failure, the server's text.
DbWrite WriteRows(CSqlVox& q, const std::string& sql);
// The same on a query object of its own, for a caller that reads nothing back.
DbWrite WriteRows(void* handle, const std::string& sql);
// Runs on q an insert that takes its values from a row that ought to be there and returns the new
// row's key ("returning"): Done with the key in *key, Gone when that row is missing, Failed when
// the statement failed or returned no key. *key is written only when a row was inserted.
DbWrite InsertRow(CSqlVox& q, const std::string& sql, long* key);

// How a read of a row that ought to be there ended.
enum class DbRead { Found, NotFound, Failed };

// Runs a select on q and moves to its first row: Found, NotFound when it has none (another
// workstation deleted the row meanwhile), Failed when the statement fails (q then tells why).
DbRead SelectRow(CSqlVox& q, const std::string& sql);

// One column of a row a dialog updates: its name in the table, its name as the user knows it
// (the field's label, UTF-8), its value as an SQL literal, and its kind. A value the dialog shows
// otherwise than the row holds it (a number stored with more decimals than the field shows) also
// has exact: the value as the row held it, as an SQL literal (ExactNumberLiteral).
struct RowColumn {
    // A NULL in the row is read, and shown, as the empty value of the column's kind: an empty
    // text, 0, false. A date has no empty value: NULL stands for itself (literal NULL).
    enum Kind { Text, Number, Bool, Date };
    RowColumn(std::string column, std::string label, std::string literal, Kind kind,
              std::string exact = std::string())
        : column(std::move(column)),
          label(std::move(label)),
          literal(std::move(literal)),
          kind(kind),
          exact(std::move(exact)) {}
    std::string column;
    std::string label;
    std::string literal;
    Kind kind;
    std::string exact;  // empty: literal is the value as the row holds it
};
using RowColumns = std::vector<RowColumn>;

// A double as an SQL literal that reads back as that very double (the shortest such text, in
// parentheses so that a minus never joins what stands before it; NaN and the infinities as
// float8 literals): a double precision value read from a row, written or compared unchanged.
std::string ExactNumberLiteral(double value);

// Writes to the row of table that where selects (" where ..." included) the columns the user
// changed: those whose literal in now differs from read, the row as the dialog read it (both built
// by the same function: the same columns in the same order). Runs in one transaction on the row
// locked (in the caller's transaction when one is open): a changed column that the row holds
// with the value read (read's exact where it has one, else its literal), or already with the new
// one, is written; one the row holds with a third value was changed by another workstation
// meanwhile: then nothing is written, the labels of those columns go into *clashes and the result
// is Clashed. The row's values are compared by the server in the column's own type, so a number
// or a date read back in another spelling is the same value, and a NULL counts as the empty value
// of its kind, which is how it was read.
// Columns the user did not change keep the row's values. Done when the row was written or nothing
// was changed, Gone when the row is no longer there, Failed when a statement fails. alsoSet
// ("COL=expression", or empty) is written with the changed columns, and only when there are some (a
// time of the last change).
DbWrite UpdateChangedColumns(void* handle, const std::string& table, const std::string& where,
                             const RowColumns& read, const RowColumns& now,
                             std::vector<std::string>* clashes,
                             const std::string& alsoSet = std::string());

// The process-wide connection, opened at start-up and closed at exit.
extern void* m_pSQL;
