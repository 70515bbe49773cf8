// Safety copies of the database: the output of PostgreSQL's dump tool, compressed to a gzip file
// by this program, and the reminder that proposes a new copy when the last one is too old.
//
// The dump tool runs without a shell from an argument vector; the connection values reach it
// only through its environment (PGHOST, PGPORT, PGUSER, PGDATABASE, PGPASSWORD), so no value is
// ever read as a command or an option. A copy names no owner and grants nothing, so it can be
// restored with the standard tools into a new database owned by any role, as that role:
//   gunzip -c copy.gz | psql -X -v ON_ERROR_STOP=1 -U role -d newdb
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>

// Where and how the dump tool connects. Texts are UTF-8.
struct BackupSource {
    std::string host;        // server; empty: the client library's default
    std::string user;        // role; empty: the client library's default
    std::string password;    // empty: none is passed (a password file or trust may still apply)
    std::string database;    // the database to dump; empty: the client library's default
    long port = 0;           // 0 or less: the client library's default port
    std::string toolFolder;  // folder holding pg_dump; empty: pg_dump is searched on the PATH
};

struct BackupResult {
    enum Status {
        Ok,
        ToolNotStarted,  // pg_dump was not found or could not be started
        DumpFailed,      // pg_dump ended with an error (login refused, server gone, ...)
        WriteFailed,     // the destination could not be created, written or completed
    };
    Status status = Ok;
    std::string detail;  // the dump tool's own messages or the system's error text
    bool ok() const { return status == Ok; }
};

// Dumps the database into `destination` (UTF-8 path) as a gzip file readable only by its owner
// (0600, from its creation on: never readable by others while it is written), through the one
// writer of files (filereplace.h): the copy is written beside the destination under a temporary
// name and takes the destination's place only when both the dump tool and the compression have
// succeeded; a symbolic link is written through to the file it names and stays a link. A
// destination that is a folder, a pipe or a device, or a file this user may not write
// (read-only, another user's), is refused (WriteFailed, detail "<destination>: <reason>") before
// the dump tool starts. On any failure the temporary file is removed and an existing
// destination is left as it was. Blocks until the dump tool has ended.
BackupResult WriteBackup(const BackupSource& source, const std::string& destination);

// Whether WriteBackup would refuse destination before the dump: Ok, or WriteFailed with the
// same detail. Lets the dialog say so before it asks for the connection.
BackupResult CheckBackupDestination(const std::string& destination);

// The name a chosen backup file is given: ".gz" is appended unless the name already ends with
// it (in any letter case).
wxString BackupFileName(const wxString& chosen);

// The text a backup day is stored as ("%Y-%m-%d").
wxString BackupDateText(const wxDateTime& day);

enum class BackupReminder {
    None,         // no question: the reminder is off or the last copy is recent enough
    UnknownDate,  // the stored date is missing or cannot be read
    Due,          // the interval has passed since the last copy
};

// Whether a new backup is to be proposed at `now`. `lastBackup` is the stored date of the last
// copy, `intervalDays` the reminder interval (0 or less switches the reminder off). A copy made
// on day D with an interval of N days is due from midnight of day D + N. When the date was read,
// `lastDate` (if given) receives it.
BackupReminder CheckBackupReminder(const wxString& lastBackup, long intervalDays,
                                   const wxDateTime& now, wxDateTime* lastDate = nullptr);
