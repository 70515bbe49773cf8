#include "backup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbconfig.h"
#include "dumptool.h"
#include "filereplace.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "tempfolder.h"
#include "testdb.h"

using kobtest::Exec;
using kobtest::Scalar;
using kobtest::ScratchDatabase;

namespace {

std::string PgBinDir() {
    const char* d = std::getenv("KOB_PG_BINDIR");
    return d ? d : "";
}

BackupSource SourceFor(const std::string& database) {
    const auto& s = kobtest::Server();
    BackupSource src;
    src.host = s.host;
    src.port = static_cast<long>(s.port);
    src.user = s.user;
    src.password = s.password;
    src.database = database;
    src.toolFolder = PgBinDir();
    return src;
}

// A private folder for the files of one test, removed with everything in it.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/kobbackup-test-XXXXXX";
        char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_path = made ? made : "/tmp";
    }
    ~TempDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Names in the folder, hidden ones included.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        std::string list = Run("ls -A '" + m_path + "'");
        std::istringstream in(list);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    static std::string Run(const std::string& command) {
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (!p) return out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
        return out;
    }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The uncompressed content of a gzip file; empty when it is not one.
std::string Gunzip(const std::string& path) {
    std::string out;
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) return out;
    char buf[8192];
    int n;
    while ((n = gzread(gz, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    gzclose(gz);
    return out;
}

// Connection environment for the standard tools run by the tests themselves.
std::string PgEnv(const std::string& database) {
    const auto& s = kobtest::Server();
    setenv("PGPASSWORD", s.password.c_str(), 1);
    return "PGHOST=" + s.host + " PGPORT=" + std::to_string(s.port) + " PGUSER=" + s.user +
           " PGDATABASE=" + database + " ";
}

// A plain dump for comparing two databases, without the per-run \restrict lines; options are
// further options of the dump tool.
std::string PlainDump(const std::string& database, const std::string& options = "") {
    std::string dump =
        TempDir::Run(PgEnv(database) + PgBinDir() + "/pg_dump --no-password " + options);
    std::istringstream in(dump);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("\\restrict", 0) != 0 && line.rfind("\\unrestrict", 0) != 0)
            out += line + "\n";
    return out;
}

void FillSample(void* h) {
    Exec(h,
         "CREATE TABLE clienti (nc serial PRIMARY KEY, nome varchar(40), nota text, "
         "importo double precision, pagato boolean, giorno date, dati bytea)");
    Exec(h,
         "INSERT INTO clienti (nome, nota, importo, pagato, giorno, dati) VALUES "
         "(E'Zürich & Genève', E'a\\\\b ''quoted'' ; $x `y`', 12.5, true, '2024-02-29', "
         "'\\x00ff10'), (NULL, NULL, NULL, NULL, NULL, NULL), ('Città', E'riga\\nnuova', -0.05, "
         "false, '1999-12-31', '\\x')");
    Exec(h, "CREATE VIEW pagati AS SELECT nome FROM clienti WHERE pagato");
}

TEST(Backup, CopyRestoresWithStandardToolsToSameData) {
    ScratchDatabase source("kobbak_src");
    FillSample(source.Handle());
    TempDir dir;
    std::string dest = dir.File("copia.gz");
    WriteFile(dest, "an older copy");  // a successful copy replaces it

    BackupResult r = WriteBackup(SourceFor(source.Name()), dest);
    ASSERT_TRUE(r.ok()) << r.detail;

    struct stat st {};
    ASSERT_EQ(stat(dest.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string head = ReadFile(dest).substr(0, 2);
    EXPECT_EQ(head, std::string("\x1f\x8b"));  // gzip magic
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"copia.gz"});

    ScratchDatabase restored("kobbak_dst");
    std::string restore = "gunzip -c '" + dest + "' | " + PgEnv(restored.Name()) + PgBinDir() +
                          "/psql -X -q -v ON_ERROR_STOP=1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(restore.c_str()), 0);

    EXPECT_EQ(Scalar(restored.Handle(), "SELECT count(*) FROM clienti"), "3");
    EXPECT_EQ(Scalar(restored.Handle(), "SELECT nota FROM clienti WHERE nome LIKE 'Z%'"),
              "a\\b 'quoted' ; $x `y`");
    std::string a = PlainDump(source.Name());
    std::string b = PlainDump(restored.Name());
    EXPECT_NE(a.find("CREATE TABLE public.clienti"), std::string::npos);
    EXPECT_EQ(a, b);
}

// The copy is private from its first byte: with every change of permissions refused (the copy
// then keeps the permissions it was created with) and the usual mask 022, a new copy and one
// replacing an older copy readable by all are made through the dump tool and are 0600, the
// whole dump in them.
TEST(Backup, TheCopyIsCreatedPrivate) {
    ScratchDatabase source("kobbak_priv");
    FillSample(source.Handle());
    const BackupSource src = SourceFor(source.Name());
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older);
        TempDir dir;
        const std::string dest = dir.File("copia.gz");
        if (older) {
            WriteFile(dest, "an older copy");
            ASSERT_EQ(::chmod(dest.c_str(), 0644), 0);
        }
        const int status = kobtest::InChildWithoutModeChanges([&] {
            const BackupResult r = WriteBackup(src, dest);
            if (!r.ok()) std::fprintf(stderr, "%s\n", r.detail.c_str());
            return r.ok() ? 0 : 1;
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        struct stat st {};
        ASSERT_EQ(stat(dest.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_NE(Gunzip(dest).find("CREATE TABLE public.clienti"), std::string::npos);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"copia.gz"});
    }
}

// A login role of the test server with a password, neither superuser nor member of another
// role, dropped at the end (after the databases it owns).
class LoginRole {
public:
    explicit LoginRole(const std::string& prefix)
        : m_name(prefix + "_" + std::to_string(getpid())), m_password("pw-" + m_name) {
        Exec(kobtest::Db().Handle(), "CREATE ROLE " + m_name + " LOGIN PASSWORD '" + m_password +
                                         "' NOSUPERUSER NOCREATEDB NOCREATEROLE");
    }
    ~LoginRole() { Exec(kobtest::Db().Handle(), "DROP ROLE " + m_name); }
    const std::string& Name() const { return m_name; }
    const std::string& Password() const { return m_password; }
    // A connection to database as this role.
    void* Connect(const std::string& database) const {
        const auto& s = kobtest::Server();
        return CSqlVox::Connect(s.host.c_str(), m_name.c_str(), m_password.c_str(),
                                database.c_str(), s.port);
    }

private:
    std::string m_name;
    std::string m_password;
};

// A database the administrator makes for a role as the README's second step does, dropped at the
// end.
class OwnedDatabase {
public:
    OwnedDatabase(const std::string& name, const LoginRole& owner) : m_name(name) {
        Exec(kobtest::Db().Handle(), "CREATE DATABASE " + m_name + " OWNER " + owner.Name() +
                                         " ENCODING 'UTF8' TEMPLATE template0");
    }
    ~OwnedDatabase() { Exec(kobtest::Db().Handle(), "DROP DATABASE " + m_name + " WITH (FORCE)"); }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// Loads a copy as the README's third step does, as role into database; the tool's exit status.
int LoadAs(const std::string& copy, const LoginRole& role, const std::string& database,
           const std::string& filter = "") {
    const auto& s = kobtest::Server();
    return std::system(("gunzip -c '" + copy + "' | " + filter + "PGHOST=" + s.host +
                        " PGPORT=" + std::to_string(s.port) + " PGPASSWORD=" + role.Password() +
                        " " + PgBinDir() + "/psql -X -q -v ON_ERROR_STOP=1 -U " + role.Name() +
                        " -d " + database + " >/dev/null 2>&1")
                           .c_str());
}

// The program's tables as its start-up makes them, with a document type and rows in them,
// written by role into a database it owns.
void FillAsProgram(const LoginRole& role, const std::string& database) {
    void* h = role.Connect(database);
    ASSERT_NE(h, nullptr) << CSqlVox::LastConnectError();
    StrictPrompt prompt;
    ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
    Exec(h,
         "INSERT INTO Documenti (RIF,RIFLINK,DOCUMENTO,TABELLA,TABCNT,TABRIC,TABALL) VALUES "
         "(1,1,'Fattura','DOC_001','CNT_001','RIC_001','ALL_001')");
    ASSERT_TRUE(CDBConfig::CreateDocTypeTables(1, h));
    Exec(h,
         "INSERT INTO Clienti (CLIENTE,ALTRO) VALUES (E'Zürich & Genève', E'a\\\\b ''q'' ; $x')");
    Exec(h, "INSERT INTO DOC_001 (NKOB,NCLIENTE,CLIENTE,TOTALE) VALUES (1,1,'Zürich',12.5)");
    Exec(h, "INSERT INTO ALL_001 (NKOB,ALLEGATO,TIPO) VALUES (1,'\\x00ff10',0)");
    CSqlVox::Close(h);
}

// How many of the tables, sequences and functions of the database are not role's.
std::string NotOwnedBy(const std::string& database, const LoginRole& role) {
    void* h = role.Connect(database);
    if (!h) return "no connection";
    const std::string r = Scalar(
        h,
        "SELECT (SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'public' AND c.relowner <> current_user::regrole) + (SELECT "
        "count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
        "n.nspname = 'public' AND p.proowner <> current_user::regrole)");
    CSqlVox::Close(h);
    return r;
}

// A copy of the program's database, owned and written by one role, loads with the README's steps
// into a new database owned by another role that is no superuser and no member of the first (an
// office moving its books to a new machine): every row is the same, everything belongs to the
// new role, and the program's start-up runs on it as that role.
TEST(Backup, ACopyLoadsIntoADatabaseOfAnotherRole) {
    LoginRole made("kobbak_vecchio"), loads("kobbak_nuovo");
    OwnedDatabase source("kobbak_fonte_" + std::to_string(getpid()), made);
    FillAsProgram(made, source.Name());
    TempDir dir;
    const std::string copy = dir.File("copia.gz");
    BackupSource src = SourceFor(source.Name());
    src.user = made.Name();
    src.password = made.Password();
    const BackupResult r = WriteBackup(src, copy);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_EQ(Gunzip(copy).find("OWNER TO"), std::string::npos);

    OwnedDatabase restored("kobbak_ripristino_" + std::to_string(getpid()), loads);
    ASSERT_EQ(LoadAs(copy, loads, restored.Name()), 0);
    EXPECT_EQ(PlainDump(restored.Name(), "--no-owner --no-privileges"),
              PlainDump(source.Name(), "--no-owner --no-privileges"));
    EXPECT_EQ(NotOwnedBy(restored.Name(), loads), "0");
    void* h = loads.Connect(restored.Name());
    ASSERT_NE(h, nullptr) << CSqlVox::LastConnectError();
    StrictPrompt prompt;
    EXPECT_TRUE(CDBConfig::InitializeDB(h, prompt));
    EXPECT_EQ(Scalar(h, "SELECT ALTRO FROM Clienti"), "a\\b 'q' ; $x");
    CSqlVox::Close(h);
}

// The filter the README's section on safety copies puts between gunzip and psql for the copies
// of earlier versions: the awk command of its "  | awk '...' \" line; empty when it has none.
std::string ReadmeFilter() {
    std::ifstream readme(std::string(KOB_SOURCE_DIR) + "/README.md");
    for (std::string line; std::getline(readme, line);) {
        const size_t at = line.find("| awk '");
        const size_t end = line.rfind("' \\");
        if (at != std::string::npos && end != std::string::npos && end > at)
            return line.substr(at + 2, end + 1 - (at + 2));
    }
    return std::string();
}

// A copy made by an earlier version, which names its owner in ALTER ... OWNER TO lines, stops at
// the first of them in another role's database; loaded as the README says for such copies, with
// those lines left out on the way (the rows between COPY and \. pass untouched), it loads whole.
TEST(Backup, AnOlderCopyNamingItsOwnerLoadsWithTheReadmesFilter) {
    LoginRole made("kobbak_prima"), loads("kobbak_dopo");
    OwnedDatabase source("kobbak_vecchia_" + std::to_string(getpid()), made);
    FillAsProgram(made, source.Name());
    // Rows that look like the lines the filter leaves out stay.
    void* h = made.Connect(source.Name());
    ASSERT_NE(h, nullptr) << CSqlVox::LastConnectError();
    Exec(h, "CREATE TABLE note (t text)");
    Exec(h, "INSERT INTO note VALUES ('ALTER TABLE x OWNER TO y;'), (E'riga\\n\\\\.')");
    CSqlVox::Close(h);
    TempDir dir;
    const std::string copy = dir.File("vecchia.gz");
    const auto& s = kobtest::Server();
    ASSERT_EQ(std::system(("PGHOST=" + s.host + " PGPORT=" + std::to_string(s.port) +
                           " PGPASSWORD=" + made.Password() + " " + PgBinDir() +
                           "/pg_dump --no-password -U " + made.Name() + " " + source.Name() +
                           " | gzip > '" + copy + "'")
                              .c_str()),
              0);
    ASSERT_NE(Gunzip(copy).find("OWNER TO " + made.Name()), std::string::npos);

    OwnedDatabase refused("kobbak_rifiuto_" + std::to_string(getpid()), loads);
    EXPECT_NE(LoadAs(copy, loads, refused.Name()), 0);
    OwnedDatabase restored("kobbak_filtro_" + std::to_string(getpid()), loads);
    const std::string filter = ReadmeFilter();
    ASSERT_FALSE(filter.empty()) << "the README shows no filter for such copies";
    ASSERT_EQ(LoadAs(copy, loads, restored.Name(), filter + " | "), 0);
    EXPECT_EQ(PlainDump(restored.Name(), "--no-owner --no-privileges"),
              PlainDump(source.Name(), "--no-owner --no-privileges"));
    EXPECT_EQ(NotOwnedBy(restored.Name(), loads), "0");
}

TEST(Backup, EmptyToolFolderTakesDumpToolFromPath) {
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (PgBinDir() + ":" + oldPath).c_str(), 1);
    TempDir dir;
    BackupSource src = SourceFor(kobtest::Db().Name());
    src.toolFolder.clear();
    BackupResult r = WriteBackup(src, dir.File("dal-path.gz"));
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_NE(Gunzip(dir.File("dal-path.gz")).find("PostgreSQL database dump"), std::string::npos);

    // A folder given with a trailing slash names the same tool.
    src.toolFolder = PgBinDir() + "/";
    r = WriteBackup(src, dir.File("slash.gz"));
    EXPECT_TRUE(r.ok()) << r.detail;
}

// Port 0 leaves the port to the client library (here the environment's PGPORT); a port above
// 0 replaces it.
TEST(Backup, PortZeroKeepsTheDefaultPort) {
    const auto& s = kobtest::Server();
    const char* old = std::getenv("PGPORT");
    std::string oldPort = old ? old : "";
    setenv("PGPORT", std::to_string(s.port).c_str(), 1);
    TempDir dir;
    BackupSource src = SourceFor(kobtest::Db().Name());
    src.port = 0;
    BackupResult zero = WriteBackup(src, dir.File("zero.gz"));
    src.port = 1;  // nothing listens there
    BackupResult one = WriteBackup(src, dir.File("uno.gz"));
    if (old)
        setenv("PGPORT", oldPort.c_str(), 1);
    else
        unsetenv("PGPORT");
    EXPECT_TRUE(zero.ok()) << zero.detail;
    EXPECT_EQ(one.status, BackupResult::DumpFailed);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"zero.gz"});
}

// Connection values and file names with blanks, quotes, ";" and shell syntax reach the tool and
// the file system as they are and never run anything.
TEST(Backup, HostileValuesArePassedAsData) {
    TempDir dir;
    std::string marker = dir.File("ran");
    const std::string role = "o'k \"x y\"; touch " + marker + " #";
    const std::string database = "-kob db \"q\" '; touch " + marker;
    const std::string password = "pw '\" ;$(touch " + marker + ")";

    void* admin = kobtest::Db().Handle();
    auto ident = [](const std::string& s) {
        std::string q = "\"";
        for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    auto literal = [](const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
        return q + "'";
    };
    ASSERT_TRUE(Exec(admin, "CREATE ROLE " + ident(role) + " LOGIN PASSWORD " + literal(password)));
    ASSERT_TRUE(Exec(admin, "GRANT pg_read_all_data TO " + ident(role)));
    ASSERT_TRUE(Exec(admin, "CREATE DATABASE " + ident(database) + " TEMPLATE template0"));
    {
        const auto& s = kobtest::Server();
        void* h = CSqlVox::Connect(s.host.c_str(), s.user.c_str(), s.password.c_str(),
                                   database.c_str(), s.port);
        ASSERT_NE(h, nullptr) << CSqlVox::LastConnectError();
        Exec(h, "CREATE TABLE prova (t text)");
        Exec(h, "INSERT INTO prova VALUES ('contenuto di prova')");
        CSqlVox::Close(h);
    }

    BackupSource src = SourceFor(database);
    src.user = role;
    src.password = password;
    // A shell would create "ran" in the working folder here.
    std::string dest = dir.File("copia \"1\" ; 'a' $(touch ran) `touch ran`.gz");
    BackupResult r = WriteBackup(src, dest);
    EXPECT_TRUE(r.ok()) << r.detail;
    EXPECT_NE(Gunzip(dest).find("contenuto di prova"), std::string::npos);

    // A host that would be a second command in a shell is only a host name that fails.
    src.host = "127.0.0.1; touch " + marker;
    r = WriteBackup(src, dir.File("host.gz"));
    EXPECT_EQ(r.status, BackupResult::DumpFailed);
    EXPECT_FALSE(r.detail.empty());

    struct stat st {};
    EXPECT_NE(stat(marker.c_str(), &st), 0) << "a value was run as a command";
    EXPECT_NE(stat("ran", &st), 0) << "the file name was run as a command";
    Exec(admin, "DROP DATABASE " + ident(database) + " WITH (FORCE)");
    Exec(admin, "DROP ROLE " + ident(role));
}

// Every failure leaves an older copy as it was and no partial file behind.
TEST(Backup, FailuresKeepOlderCopyAndLeaveNoPartialFile) {
    struct Case {
        const char* what;
        BackupResult::Status status;
        const char* detailPart;
    };
    const Case cases[] = {
        {"missing tool", BackupResult::ToolNotStarted, "pg_dump"},
        {"wrong password", BackupResult::DumpFailed, "password authentication failed"},
        {"missing database", BackupResult::DumpFailed, "does not exist"},
        {"missing folder", BackupResult::WriteFailed, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string dest = dir.File("copia.gz");
        WriteFile(dest, "older copy");
        BackupSource src = SourceFor(kobtest::Db().Name());
        std::string target = dest;
        std::string what = c.what;
        if (what == "missing tool") src.toolFolder = dir.File("no-such-folder");
        if (what == "wrong password") src.password = "certainly-wrong";
        if (what == "missing database") src.database = "kob_no_such_database";
        if (what == "missing folder") target = dir.File("no-such-folder/copia.gz");

        BackupResult r = WriteBackup(src, target);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.detail.find(c.detailPart), std::string::npos) << r.detail;
        EXPECT_EQ(ReadFile(dest), "older copy");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"copia.gz"});
    }
}

// The compressed output cannot be written completely (the file size limit stands in for a full
// disk): the copy fails although the dump tool succeeds.
TEST(Backup, FailedWriteOfCompressedOutputFails) {
    ScratchDatabase source("kobbak_big");
    Exec(source.Handle(),
         "CREATE TABLE rumore AS SELECT md5(i::text) || md5((i * 7)::text) AS t "
         "FROM generate_series(1, 20000) i");
    TempDir dir;
    std::string dest = dir.File("copia.gz");

    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    BackupResult r = WriteBackup(SourceFor(source.Name()), dest);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(r.status, BackupResult::WriteFailed) << r.detail;
    EXPECT_TRUE(dir.Entries().empty());
}

// The same limit met by the program itself: with the start-up's signal set-up the copy fails with
// its message, the older copy stays and no hidden temporary file is left; the process goes on.
TEST(Backup, FileSizeLimitInTheProgramFailsTheCopyAndKeepsTheOldOne) {
    ScratchDatabase source("kobbak_limit");
    Exec(source.Handle(),
         "CREATE TABLE rumore AS SELECT md5(i::text) || md5((i * 7)::text) AS t "
         "FROM generate_series(1, 20000) i");
    TempDir dir;
    const std::string dest = dir.File("copia.gz");
    std::ofstream(dest) << "older copy";
    const BackupSource src = SourceFor(source.Name());
    const int status = kobtest::InChildWithFileSizeLimit(4096, [&] {
        IgnoreFileSizeSignal();
        const BackupResult r = WriteBackup(src, dest);
        return r.status == BackupResult::WriteFailed && !r.detail.empty() ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(dest), "older copy");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"copia.gz"});
}

// The copy goes where every other file goes: through a symbolic link to the file it names (an
// office's copy on a shared disk), the link kept; never over a pipe, a folder, a read-only file
// or another user's file, which are refused with the reason before the dump tool runs and stay as
// they were. Run as an ordinary user (the superuser may write any file); another user's file is
// the superuser's, so that case needs the superuser to set it up.
TEST(Backup, ALinkIsWrittenThroughAndWhatMayNotBeReplacedIsRefusedBeforeTheDump) {
    kobtest::TempFolder dir;
    const bool root = ::geteuid() == 0;
    const std::string older = "older copy";
    const std::string shared = dir.Write("ufficio.gz", older);
    ASSERT_EQ(::symlink("ufficio.gz", dir.Path("link.gz").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.Path("tubo.gz").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.Path("cartella.gz").c_str(), 0755), 0);
    const std::string readOnly = dir.Write("protetto.gz", older);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string others = dir.Write("altrui.gz", older);
    if (root) {
        // Everything but altrui.gz is the ordinary user's; altrui.gz stays the superuser's, 0644.
        for (const std::string& name : {std::string(), std::string("ufficio.gz"),
                                        std::string("tubo.gz"), std::string("protetto.gz")})
            ASSERT_EQ(::chown(name.empty() ? dir.Path().c_str() : dir.Path(name).c_str(),
                              kobtest::kOrdinaryUser, kobtest::kOrdinaryUser),
                      0)
                << name;
        ASSERT_EQ(
            ::lchown(dir.Path("link.gz").c_str(), kobtest::kOrdinaryUser, kobtest::kOrdinaryUser),
            0);
    }
    const kobtest::RecordingDumpTool tool(dir.Path());
    BackupSource src = SourceFor(kobtest::Db().Name());
    src.toolFolder = tool.Folder();

    struct Case {
        const char* name;
        const char* reason;  // nullptr: the copy is made
    };
    const std::string notRegular = "non è un file regolare";
    const Case cases[] = {
        {"link.gz", nullptr},
        {"tubo.gz", notRegular.c_str()},
        {"cartella.gz", std::strerror(EISDIR)},
        {"protetto.gz", std::strerror(EACCES)},
        {"altrui.gz", std::strerror(EACCES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!root && std::string(c.name) == "altrui.gz") continue;  // no other user to own it
        tool.Reset();
        const std::string dest = dir.Path(c.name);
        const std::string outcome = kobtest::InChildAsOrdinaryUser([&] {
            const BackupResult r = WriteBackup(src, dest);
            return std::to_string(r.status) + "|" + r.detail;
        });
        if (!c.reason) {
            EXPECT_EQ(outcome, std::to_string(BackupResult::Ok) + "|");
            EXPECT_TRUE(tool.Ran());
            continue;
        }
        EXPECT_EQ(outcome,
                  std::to_string(BackupResult::WriteFailed) + "|" + dest + ": " + c.reason);
        EXPECT_FALSE(tool.Ran()) << "the dump ran for a destination that cannot take it";
    }

    struct stat st {};
    ASSERT_EQ(::lstat(dir.Path("link.gz").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    ASSERT_EQ(::lstat(shared.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(Gunzip(shared).find("PostgreSQL database dump"), std::string::npos);
    ASSERT_EQ(::lstat(dir.Path("tubo.gz").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced by a file";
    ASSERT_EQ(::lstat(dir.Path("cartella.gz").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(ReadFile(readOnly), older);
    EXPECT_EQ(ReadFile(others), older);
    std::vector<std::string> names = dir.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"altrui.gz", "cartella.gz", "link.gz", "pg_dump",
                                               "protetto.gz", "tubo.gz", "ufficio.gz"}));
    ::rmdir(dir.Path("cartella.gz").c_str());
}

// The check the dialog makes before it asks for the connection refuses a destination beside
// which no file may be made, whatever the file itself allows: a link to an office's copy in a
// read-only folder, a name in a folder that is not there. Each is told with the reason and the
// office's copy stays as it was. Run as an ordinary user (the superuser may write anywhere).
TEST(Backup, ADestinationWhoseFolderTakesNoNewFileIsRefusedBeforeTheConnection) {
    kobtest::TempFolder dir;
    const std::string folder = dir.Path("sola lettura");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string office = folder + "/ufficio.gz";
    std::ofstream(office) << "older copy";
    ASSERT_EQ(::symlink(office.c_str(), dir.Path("link.gz").c_str()), 0);
    if (::geteuid() == 0) {
        for (const std::string& path : {dir.Path(), folder, office})
            ASSERT_EQ(::chown(path.c_str(), kobtest::kOrdinaryUser, kobtest::kOrdinaryUser), 0)
                << path;
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    const std::pair<std::string, int> cases[] = {
        {dir.Path("link.gz"), EACCES},
        {dir.Path("manca/copia.gz"), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string outcome = kobtest::InChildAsOrdinaryUser([&] {
            const BackupResult r = CheckBackupDestination(c.first);
            return std::to_string(r.status) + "|" + r.detail;
        });
        EXPECT_EQ(outcome, std::to_string(BackupResult::WriteFailed) + "|" + c.first + ": " +
                               std::strerror(c.second));
    }
    EXPECT_EQ(ReadFile(office), "older copy");
    ::chmod(folder.c_str(), 0755);
    ::unlink(office.c_str());
    ::rmdir(folder.c_str());
}

TEST(BackupFileName, GzIsAppendedUnlessPresent) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/backup", "/home/u/backup.gz"},
        {"/home/u/BACKUP.GZ", "/home/u/BACKUP.GZ"},
        {"data.tar", "data.tar.gz"},
        {"copia.Gz", "copia.Gz"},
        {"gz", "gz.gz"},
        {"copia.gzip", "copia.gzip.gz"},
    };
    for (const auto& c : cases) EXPECT_EQ(BackupFileName(c.first), c.second) << c.first;
}

TEST(BackupReminderCheck, IntervalCountsFromMidnightOfLastCopy) {
    wxDateTime jan30Late(30, wxDateTime::Jan, 2024, 23, 59, 59);
    wxDateTime jan31(31, wxDateTime::Jan, 2024, 0, 0, 0);
    wxDateTime jan1Noon(1, wxDateTime::Jan, 2024, 12, 0, 0);
    struct Case {
        const char* stored;
        long days;
        wxDateTime now;
        BackupReminder expected;
    };
    const Case cases[] = {
        {"2024-01-01", 30, jan30Late, BackupReminder::None},
        {"2024-01-01", 30, jan31, BackupReminder::Due},
        {"2024-01-01", 0, jan31, BackupReminder::None},  // reminder off
        {"", 0, jan31, BackupReminder::None},
        {"2024-01-01", 0, jan1Noon, BackupReminder::None},
        {"2024-01-01", 1, jan1Noon, BackupReminder::None},
        {"", 30, jan31, BackupReminder::UnknownDate},
        {"31-01-2024", 30, jan31, BackupReminder::UnknownDate},
        {"2024-01-01 junk", 30, jan31, BackupReminder::UnknownDate},
        {"2024-13-01", 30, jan31, BackupReminder::UnknownDate},
        {"2023-12-01", 30, jan1Noon, BackupReminder::Due},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckBackupReminder(c.stored, c.days, c.now), c.expected)
            << c.stored << " + " << c.days;
    }
    wxDateTime last;
    CheckBackupReminder("2024-01-01", 30, jan31, &last);
    EXPECT_EQ(last.Format("%d-%m-%Y"), "01-01-2024");
    EXPECT_EQ(BackupDateText(wxDateTime(5, wxDateTime::Mar, 2026)), "2026-03-05");
}

}  // namespace
