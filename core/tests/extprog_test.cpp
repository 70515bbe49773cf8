// The runner of the outside programs: splitting the user's parameters, placeholders, running
// without a shell under a time limit, and the private scratch folder.
#include "extprog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Test strings are UTF-8 bytes, so the accented text and shell characters reach the code under
// test exactly as written.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// lstat looks at the name itself and never at a link's target, so a link counts as existing even
// when it dangles, and a removed folder counts as gone.
bool Exists(const wxString& path) {
    struct stat st;
    return lstat(path.utf8_str(), &st) == 0;
}

// Gives the permission and special bits of the entry itself, not of a link's target; 0 when it is
// missing, so a missing file never matches 0700 or 0600.
mode_t Mode(const wxString& path) {
    struct stat st;
    if (lstat(path.utf8_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// The line of /proc/<pid>/stat after the process name (" state ppid ..."); empty when the
// process is gone.
std::string StatAfterName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::string();
    // The name in parentheses may itself hold spaces or ')', so the last ')' is used: "123 (sleep)
    // S 45 ..." gives " S 45 ...".
    const size_t close = line.rfind(')');
    return close == std::string::npos ? std::string() : line.substr(close + 1);
}

// True while the process exists and is not a zombie.
bool Running(pid_t pid) {
    const std::string fields = StatAfterName(pid);
    // fields[0] is the space after ')' and fields[1] is the state letter; a zombie 'Z' has already
    // ended and only waits to be reaped, so it counts as not running.
    return fields.size() > 1 && fields[1] != 'Z';
}

// The parent of a running process, from /proc; 0 when it is gone.
pid_t ParentOf(pid_t pid) {
    const std::string fields = StatAfterName(pid);
    // Past " S " comes the parent pid, and stol stops at the next space: " S 45 45 ..." gives 45.
    // A text of three characters or fewer has no pid, so 0.
    if (fields.size() <= 3) return 0;
    return static_cast<pid_t>(std::stol(fields.substr(3)));
}

// The pid written into a file, once it is there (0 after ten seconds without one).
pid_t PidFrom(const wxString& path) {
    // 1000 tries 10 ms apart make the ten seconds; a file that exists but is still empty fails the
    // read and is tried again.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(std::string(path.utf8_str()));
        pid_t pid = 0;
        if (in >> pid) return pid;
        usleep(10000);
    }
    return 0;
}

// One input text and the words it must split into.
struct SplitCase {
    const char* text;
    std::vector<const char*> words;
};

TEST(SplitCommandTemplate, WordsHonourTheUsersQuotes) {
    const SplitCase cases[] = {
        {"-l ocrb #FILE#.tmp #FILE# nobatch pvr",
         {"-l", "ocrb", "#FILE#.tmp", "#FILE#", "nobatch", "pvr"}},
        {"  a\t b  ", {"a", "b"}},
        {"", {}},
        {"   ", {}},
        {"\"due parole\" x", {"due parole", "x"}},
        {"'it''s'", {"its"}},
        {"\"say \\\"hi\\\" \\\\ \\n\"", {"say \"hi\" \\ \\n"}},
        {"a\\ b c", {"a b", "c"}},
        {"--out=\"#FILE# x\".txt", {"--out=#FILE# x.txt"}},
        {"\"\" ''", {"", ""}},
        {"x;rm -rf $HOME | cat *", {"x;rm", "-rf", "$HOME", "|", "cat", "*"}},
        {"'a \"b\" c'", {"a \"b\" c"}},
    };
    for (const SplitCase& c : cases) {
        std::vector<wxString> words;
        // ASSERT stops at the first refused text, and the streamed text names the case that
        // failed.
        ASSERT_TRUE(SplitCommandTemplate(U(c.text), words)) << c.text;
        std::vector<wxString> want;
        for (const char* w : c.words) want.push_back(U(w));
        EXPECT_EQ(words, want) << c.text;
    }
}

TEST(SplitCommandTemplate, OpenQuotesAndTrailingBackslashAreRefused) {
    for (const char* text : {"\"aperta", "a 'aperta", "fine\\", "\"a\\\""}) {
        // The output starts non-empty, so the check also proves that a refusal empties it.
        std::vector<wxString> words{L"old"};
        EXPECT_FALSE(SplitCommandTemplate(U(text), words)) << text;
        EXPECT_TRUE(words.empty()) << text;
    }
}

TEST(SubstitutePlaceholders, ReplacesInsideWordsOnce) {
    // The #FILE# value itself contains "#FILE#"; the expected words show the inserted text is not
    // substituted again. "#FILE" without its closing # is left alone, and "#FILE##FILE#" gets two
    // copies.
    const CPlaceholders values = {{L"#FILE#", U("/tmp/a b/scan #FILE#")},
                                  {L"#FILEPDF#", L"doc.pdf"},
                                  {L"#FILEIMG#", L"/s/p"}};
    const std::vector<wxString> words = {L"#FILE#.tmp",         L"out=#FILE#", L"#FILEPDF#",
                                         L"#FILEIMG#-%03d.jpg", L"#FILE",      L"plain",
                                         L"#FILE##FILE#"};
    const std::vector<wxString> want = {U("/tmp/a b/scan #FILE#.tmp"),
                                        U("out=/tmp/a b/scan #FILE#"),
                                        L"doc.pdf",
                                        L"/s/p-%03d.jpg",
                                        L"#FILE",
                                        L"plain",
                                        U("/tmp/a b/scan #FILE#/tmp/a b/scan #FILE#")};
    EXPECT_EQ(SubstitutePlaceholders(words, values), want);
}

class Runner : public testing::Test {
protected:
    // Each test gets its own scratch folder; SetUp ends the test at once, with the folder's error
    // text, when it could not be made.
    CScratchDir m_dir{L"KOBTEST_"};
    void SetUp() override { ASSERT_TRUE(m_dir.IsOk()) << m_dir.Error(); }
};

TEST_F(Runner, AFileNameWithShellCharactersIsPassedAsData) {
    // The name holds quotes, $( ), backticks and a pipe; any shell reading it would create pwned
    // or pwned2 in the working folder, which is checked at the end.
    const wxString name = m_dir.Path() + U("/a b'c\";$(touch pwned) `touch pwned2`|x.jpg");
    const int fd = m_dir.CreateFile(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "contenuto", 9), 9);
    close(fd);

    // "x #FILE#.txt" is one quoted word: the placeholder expands inside it and the result stays a
    // single argument, so printf prints exactly two bracketed lines.
    CExtProgResult r = RunConfiguredProgram(L"printf", L"'[%s]\\n' #FILE# \"x #FILE#.txt\"",
                                            {{L"#FILE#", name}}, 10, true, m_dir.Path());
    ASSERT_TRUE(r.Succeeded()) << r.error;
    EXPECT_EQ(r.out, "[" + std::string(name.utf8_str()) + "]\n[x " + std::string(name.utf8_str()) +
                         ".txt]\n");

    r = RunConfiguredProgram(L"cat", L"#FILE#", {{L"#FILE#", name}}, 10, true);
    ASSERT_TRUE(r.Succeeded());
    EXPECT_EQ(r.out, "contenuto");
    EXPECT_FALSE(Exists(m_dir.Path() + L"/pwned"));
    EXPECT_FALSE(Exists(m_dir.Path() + L"/pwned2"));
}

TEST_F(Runner, ExitStatusWorkingFolderAndFailures) {
    // The relative rel.txt shows the last argument is the working folder; exit 3 gives status 3,
    // which is not success.
    CExtProgResult r =
        RunExternalProgram({L"sh", L"-c", L"echo x > rel.txt; exit 3"}, 10, false, m_dir.Path());
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_TRUE(Exists(m_dir.Path() + L"/rel.txt"));

    // A program that cannot be started gives started false and an error text instead of a status.
    r = RunExternalProgram({L"/nessuna/cartella/programma"}, 10, true);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.empty());

    // An empty program name and an unclosed quote both stop before any process starts.
    r = RunConfiguredProgram(L"", L"#FILE#", {}, 10, true);
    EXPECT_FALSE(r.started);
    r = RunConfiguredProgram(L"printf", L"\"non chiusa", {}, 10, true);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(Runner, TheTimeLimitKillsAHangingProgramAndItsChildren) {
    // The child keeps standard output open, so only the kill of the whole group ends the read.
    const wxString mark = m_dir.Path() + L"/child.pid";
    // The background sleep inherits standard output and its pid goes to mark; "inizio" shows that
    // output read before the limit is kept.
    const wxString script = L"sleep 60 & echo $! > '" + mark + L"'; echo inizio; wait";
    CExtProgResult r = RunExternalProgram({L"sh", L"-c", script}, 1, true);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    // A program killed at the time limit has status -1.
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, "inizio\n");
    std::ifstream in(std::string(mark.utf8_str()));
    pid_t child = 0;
    ASSERT_TRUE(in >> child);
    // The killed child may stay a zombie until someone reaps it: it counts as ended.
    for (int i = 0; i < 200 && Running(child); ++i) usleep(10000);
    EXPECT_FALSE(Running(child)) << "the program's child outlived the time limit";

    // A program with no children ends at the limit too.
    r = RunExternalProgram({L"sleep", L"60"}, 1, false);
    EXPECT_TRUE(r.timedOut);
}

TEST_F(Runner, AChildThatDetachesItselfEndsWithTheProgram) {
    // The child leaves the program's group and session; its pid is written to the mark.
    const wxString mark = m_dir.Path() + L"/detached.pid";
    // setsid gives the child a session and group of its own, out of reach of a kill of the
    // program's group; -f also forks, so the child is not even the shell's. $$ is the inner
    // shell's pid, which exec hands on to sleep.
    const wxString detach = L"setsid sh -c 'echo $$ > \"" + mark + L"\"; exec sleep 60'";
    const wxString detachTwice = L"setsid -f sh -c 'echo $$ > \"" + mark + L"\"; exec sleep 60'";
    // The outer shell then waits until the mark is filled, so in the third case the program ends
    // normally only once the detached pid is known.
    const wxString untilMarked = L"while [ ! -s '" + mark + L"' ]; do sleep 0.05; done";
    struct Case {
        const char* what;
        wxString script;
        int timeout;
        bool cancel;
    };
    const Case cases[] = {
        {"time limit", detach + L" & wait", 1, false},
        {"cancel", detach + L" & wait", 60, true},
        {"program ended, child detached twice", detachTwice + L"; " + untilMarked, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(mark.utf8_str());
        // The callback returns true to go on; only the cancel case returns false, and only after
        // the mark holds a pid.
        const CExtProgResult r =
            RunExternalProgram({L"sh", L"-c", c.script}, c.timeout, false, wxString(), [&] {
                // Cancel once the detached child has told who it is.
                std::ifstream marked(std::string(mark.utf8_str()));
                pid_t pid = 0;
                return !c.cancel || !(marked >> pid);
            });
        EXPECT_TRUE(r.started);
        // Only the case with a one-second limit may time out; the others have 60.
        EXPECT_EQ(r.timedOut, c.timeout == 1);
        EXPECT_EQ(r.cancelled, c.cancel);
        std::ifstream in(std::string(mark.utf8_str()));
        pid_t child = 0;
        ASSERT_TRUE(in >> child);
        for (int i = 0; i < 200 && Running(child); ++i) usleep(10000);
        EXPECT_FALSE(Running(child)) << "the detached child outlived the program";
        // A child left running is killed here so that it does not outlast the case.
        if (Running(child)) kill(child, SIGKILL);
    }
}

// The runner in a process of its own, which is then ended from outside while the program runs:
// nothing the program started outlives the keeper, also a child that left the program's group
// and session.
TEST_F(Runner, WhateverEndsTheKeeperEndsEverythingBelowIt) {
    struct Case {
        const char* what;
        bool atKeeper;  // the signal goes to the keeper, else to the process that runs it
        int signal;
    };
    const Case cases[] = {
        {"the process that started the program killed", false, SIGKILL},
        {"the keeper asked to end", true, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString marks[] = {m_dir.Path() + L"/program.pid", m_dir.Path() + L"/child.pid",
                                  m_dir.Path() + L"/detached.pid"};
        for (const wxString& m : marks) unlink(m.utf8_str());
        // Three pids are written: the program's own (marks[0]), a plain background child
        // (marks[1]) and a child in a session of its own (marks[2]).
        const wxString script = L"setsid sh -c 'echo $$ > \"" + marks[2] +
                                L"\"; exec sleep 611' & sleep 611 & echo $! > '" + marks[1] +
                                L"'; echo $$ > '" + marks[0] + L"'; wait";
        // The runner lives in a forked copy so that it can be killed from outside without ending
        // the test; _exit skips the copy's exit handlers and stdio flushing.
        const pid_t runner = fork();
        ASSERT_GE(runner, 0);
        if (runner == 0) {
            RunExternalProgram({L"sh", L"-c", script}, 600, false);
            _exit(0);
        }
        pid_t below[3] = {0, 0, 0};  // the program, its child, the detached child
        for (int i = 0; i < 3; ++i) below[i] = PidFrom(marks[i]);
        // The keeper is taken as the program's parent; the checks below require it to sit between
        // the runner and the program, with the runner as its parent.
        const pid_t keeper = below[0] ? ParentOf(below[0]) : 0;
        EXPECT_TRUE(below[0] && below[1] && below[2] && keeper) << "the program did not start";
        if (keeper > 0) {
            EXPECT_NE(keeper, runner);
            EXPECT_EQ(ParentOf(keeper), runner);
        }
        // SIGKILL on the runner cannot be caught, so the keeper has to notice the runner's end by
        // itself; SIGTERM goes to the keeper directly. If no keeper was found, the runner gets the
        // signal.
        kill(c.atKeeper && keeper > 0 ? keeper : runner, c.signal);
        int status = 0;
        // Reaping the runner keeps it from staying a zombie.
        waitpid(runner, &status, 0);

        const pid_t all[] = {keeper, below[0], below[1], below[2]};
        const char* names[] = {"keeper", "program", "program's child", "detached child"};
        for (int i = 0; i < 4; ++i) {
            if (all[i] <= 0) continue;
            // Each process gets up to ten seconds to disappear.
            for (int k = 0; k < 1000 && Running(all[i]); ++k) usleep(10000);
            EXPECT_FALSE(Running(all[i])) << "the " << names[i] << " outlived the keeper";
            if (i > 0 && Running(all[i])) kill(all[i], SIGKILL);
        }
    }
}

TEST_F(Runner, FailuresAreToldWithTheProgramsOwnErrorText) {
    // Standard output and standard error are collected apart.
    CExtProgResult r = RunExternalProgram(
        {L"sh", L"-c", L"echo parziale; echo 'impossibile aprire il file' >&2; exit 2"}, 10, true);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "parziale\n");
    EXPECT_EQ(r.err, "impossibile aprire il file\n");
    // The text joins the program's kind, its name and the exit status, then the error text without
    // its final newline.
    EXPECT_EQ(DescribeProgramFailure(L"Il programma QR decode", L"zx", r, 10),
              U("Il programma QR decode \"zx\" è terminato con lo stato di uscita 2.\n"
                "impossibile aprire il file"));

    // The shell sends SIGTERM to itself, so the result carries signal 15 instead of an exit
    // status.
    r = RunExternalProgram({L"sh", L"-c", L"kill -TERM $$"}, 10, false);
    EXPECT_EQ(r.signal, 15);
    EXPECT_EQ(DescribeProgramFailure(L"Il programma OCR", L"sh", r, 10),
              U("Il programma OCR \"sh\" è terminato con il segnale 15."));

    r = RunExternalProgram({L"sleep", L"60"}, 1, false);
    // The last argument is the limit in seconds used in the text; 1 gives the singular "secondo".
    EXPECT_EQ(DescribeProgramFailure(L"Il programma OCR", L"sleep", r, 1),
              U("Il programma OCR \"sleep\" non ha terminato entro 1 secondo ed è stato "
                "interrotto."));

    r = RunExternalProgram({L"/nessuna/cartella/programma"}, 10, false);
    EXPECT_EQ(DescribeProgramFailure(L"Il programma OCR", L"/nessuna/cartella/programma", r, 10),
              U("Il programma OCR \"/nessuna/cartella/programma\" non si può avviare: ") + r.error);

    // Long error texts are cut to ten lines; invalid UTF-8 does not lose the text.
    r = RunExternalProgram({L"sh", L"-c",
                            L"i=0; while [ $i -lt 50 ]; do echo riga $i >&2; i=$((i+1)); done; "
                            L"printf 'err\\377\\n' >&2; exit 1"},
                           10, false);
    // Fifty lines and an invalid byte: the text keeps riga 0 to riga 9 and then "...".
    const wxString text = ProgramErrorText(r);
    EXPECT_TRUE(text.StartsWith(L"riga 0\nriga 1\n")) << text;
    EXPECT_TRUE(text.EndsWith(L"riga 9\n...")) << text;
    r.err = "errore \xff\n";
    // The byte 0xff becomes '?' and the trailing newline is dropped.
    EXPECT_EQ(ProgramErrorText(r), L"errore ?");
}

TEST_F(Runner, TheCallerCanCancelAndAFinishedProgramIsNotWaitedForItsHelpers) {
    const wxString mark = m_dir.Path() + L"/cancel.pid";
    // At least three calls go on before a cancel, and only once the shell has written its pid.
    int asked = 0;
    CExtProgResult r = RunExternalProgram({L"sh", L"-c", L"echo $$ > '" + mark + L"'; sleep 60"},
                                          60, true, wxString(), [&] {
                                              // Go on until the program has told who it is, then
                                              // cancel.
                                              return ++asked < 3 || !Exists(mark);
                                          });
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, -1);
    std::ifstream in(std::string(mark.utf8_str()));
    pid_t shell = 0;
    ASSERT_TRUE(in >> shell);
    // The cancelled shell must end within two seconds.
    for (int i = 0; i < 200 && Running(shell); ++i) usleep(10000);
    EXPECT_FALSE(Running(shell));

    // The program ends while a helper it started still holds its output open: its result is
    // taken when it ends, not at the time limit.
    r = RunExternalProgram({L"sh", L"-c", L"sleep 60 & echo fatto"}, 60, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "fatto\n");
}

TEST(ScratchDir, PrivateUniqueAndRemovedWithoutFollowingLinks) {
    // Something outside that a link inside points to: it must survive the clean-up.
    CScratchDir outside(L"KOBOUT_");
    ASSERT_TRUE(outside.IsOk());
    const wxString victim = outside.Path() + L"/victim.txt";
    int fd = outside.CreateFile(victim);
    ASSERT_GE(fd, 0);
    close(fd);

    wxString path;
    {
        // The default folder has the prefix ZARNIMG_ and mode 0700.
        CScratchDir dir;
        ASSERT_TRUE(dir.IsOk()) << dir.Error();
        path = dir.Path();
        EXPECT_TRUE(path.AfterLast('/').StartsWith(L"ZARNIMG_")) << path;
        EXPECT_EQ(Mode(path), 0700u);

        // The same name given twice yields two different paths, inside the folder and without the
        // space.
        const wxString a = dir.NewBase(U("scan 1.jpg"));
        const wxString b = dir.NewBase(U("scan 1.jpg"));
        EXPECT_NE(a, b);
        EXPECT_EQ(a.BeforeLast('/'), path);
        EXPECT_EQ(a.AfterLast('/').Find(' '), wxNOT_FOUND);

        fd = dir.CreateFile(a + L".tmp");
        ASSERT_GE(fd, 0);
        close(fd);
        EXPECT_EQ(Mode(a + L".tmp"), 0600u);
        // An existing name is refused rather than opened again.
        EXPECT_LT(dir.CreateFile(a + L".tmp"), 0) << "an existing file is never reused";

        const wxString link = b + L".tmp";
        // b.tmp is a link to the outside file; creating through it must fail.
        ASSERT_EQ(symlink(victim.utf8_str(), link.utf8_str()), 0);
        EXPECT_LT(dir.CreateFile(link), 0) << "a link is never followed";
        // A link to the outside folder and a subfolder holding a file give the clean-up something
        // to descend into and something not to follow.
        ASSERT_EQ(symlink(outside.Path().utf8_str(), (path + L"/dirlink").utf8_str()), 0);
        ASSERT_EQ(mkdir((path + L"/sub").utf8_str(), 0700), 0);
        fd = dir.CreateFile(path + L"/sub/f");
        ASSERT_GE(fd, 0);
        close(fd);
    }
    // Once the folder's object is gone, the folder is removed while victim survives: dirlink was
    // removed, not followed.
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(Exists(victim));
}

}  // namespace
