// Running the user's outside programs (OCR program, QR-code decoder, PDF converter) safely: the
// user's parameters text is split into words as typed (quotes honoured), placeholders such as
// "#FILE#" are replaced inside each word, and the program is started directly, without a shell,
// with a time limit. Scratch files live in a private temporary folder that is removed with
// everything in it. Nothing here shows a window: failures come back in the results.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class wxConfigBase;

// The seconds an outside program may take before it is stopped, when the setting holds none.
constexpr int PROGRAM_TIMEOUT_DEFAULT = 60;
// The setting that holds that limit ("/Settings/EX_TMO", seconds, 1 to 3600).
extern const wchar_t* const PROGRAM_TIMEOUT_KEY;
// The time limit of the settings; a missing or impossible value gives PROGRAM_TIMEOUT_DEFAULT.
int ProgramTimeout(wxConfigBase* config);

// Splits text into words: blanks, tabs and line ends separate words; inside '...' every
// character stands for itself; inside "..." a backslash keeps a following '"' or '\' and
// otherwise stands for itself; outside quotes a backslash keeps the next character. Quotes that
// touch other text join it into one word ("a"'b'c is the word abc), and "" makes an empty word.
// Nothing else is interpreted: ';', '|', '$', '*' and the like are plain characters.
// False, with words emptied, when a quote is not closed or the text ends in a lone backslash.
bool SplitCommandTemplate(const wxString& text, std::vector<wxString>& words);

// Placeholder and its value, for instance {"#FILE#", "/tmp/x/scan"}.
using CPlaceholders = std::vector<std::pair<wxString, wxString>>;

// Replaces every placeholder inside each word by its value, scanning each word once from the
// left (at a position the longest matching placeholder wins); an inserted value is never
// searched again, so a value that itself contains a placeholder stays as it is.
std::vector<wxString> SubstitutePlaceholders(const std::vector<wxString>& words,
                                             const CPlaceholders& values);

struct CExtProgResult {
    bool started = false;    // false when the program could not be started (see error)
    bool timedOut = false;   // the time limit ran out and the program was killed
    bool cancelled = false;  // the caller asked to stop and the program was killed
    int status = -1;         // exit status; -1 when it did not end normally
    int signal = 0;          // the signal that ended it, when one did
    std::string out;         // its standard output when asked for, byte for byte
    std::string err;         // its standard error (at most 64 KB), byte for byte
    wxString error;          // why it could not be started, else empty

    bool Succeeded() const { return started && !timedOut && status == 0; }
};

// Runs argv[0] (a path, or a name looked up in PATH) with the other words as its arguments,
// without a shell, in its own process group, with standard input empty. A small keeper process
// between this process and the program adopts every orphan below it, so whatever the program
// starts, also a child that leaves its group and session (setsid), is ended with the run. The
// keeper also ends it all when this process ends mid-run, however it ends (killed with SIGKILL
// included), and when the keeper itself is asked to end by any signal; killed outright, the
// keeper takes the program with it (the program's own children are then ended by this process,
// when it is still there, through the program's group). Its
// standard error is collected (at most 64 KB, the rest dropped) so a failure can be told in the
// program's own words. With captureOutput its standard output is collected (at most 16 MB; the rest
// is read and dropped), else discarded. workDir, when not empty, is the program's working folder.
// After timeoutSeconds the program and everything it started are killed and timedOut is set.
// keepGoing, when given, is called about every 50 ms while the program runs; when it returns
// false the program and everything it started are killed and cancelled is set. Waits until it
// has ended; helpers it leaves running when it ends are killed then.
CExtProgResult RunExternalProgram(const std::vector<wxString>& argv, int timeoutSeconds,
                                  bool captureOutput, const wxString& workDir = wxString(),
                                  const std::function<bool()>& keepGoing = nullptr);

// Runs a configured program: program is the chosen executable (one word, never split, so a path
// with blanks works), parameters the user's template, split by SplitCommandTemplate and with
// the placeholders replaced. An empty program or a template that cannot be split fails without
// starting anything (error says why).
CExtProgResult RunConfiguredProgram(const wxString& program, const wxString& parameters,
                                    const CPlaceholders& values, int timeoutSeconds,
                                    bool captureOutput, const wxString& workDir = wxString(),
                                    const std::function<bool()>& keepGoing = nullptr);

// What happened to a program that did not do its work, in a sentence for the user: it could not
// be started (with the system's reason), was stopped at the time limit, ended by a signal or with
// a non-zero exit status; followed by the program's own error text (its standard error, trimmed
// and cut to a few lines). name says which program it is ("Il programma QR decode").
wxString DescribeProgramFailure(const wxString& name, const wxString& program,
                                const CExtProgResult& result, int timeoutSeconds);
// The program's standard error as text for the user: invalid UTF-8 replaced, blank ends
// trimmed, at most 10 lines of at most 200 characters; empty when it wrote nothing.
wxString ProgramErrorText(const CExtProgResult& result);

// A private scratch folder: created under the system's temporary folder with mode 0700, named
// prefix + the time of its creation + a random part; removed with everything in it (links are
// removed, never followed) when the object is destroyed.
class CScratchDir {
public:
    explicit CScratchDir(const wxString& prefix = L"ZARNIMG_");
    ~CScratchDir();
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;

    // False when the folder could not be created (Error() says why).
    bool IsOk() const { return !m_path.empty(); }
    const wxString& Path() const { return m_path; }
    const wxString& Error() const { return m_error; }

    // A base path inside the folder that no earlier call returned: Path()/stem-N (stem cut to
    // its characters that are letters, digits, '-' and '_'; "file" when none is left). Each
    // conversion gets its own base and adds its own extensions to it.
    wxString NewBase(const wxString& stem = L"file");
    // A new, empty folder inside the folder (mode 0700) named like NewBase; "" when it cannot be
    // made. Each conversion writes into a folder of its own, so no two ever share a file name.
    wxString NewFolder(const wxString& stem = L"file");
    // Creates the file path (inside the folder) new, mode 0600, refusing an existing file or
    // link; returns its open descriptor (close-on-exec), or -1.
    int CreateFile(const wxString& path) const;
    // Removes everything under the folder, keeping the folder; false when something stayed.
    bool Clear();

private:
    wxString m_path;
    wxString m_error;
    unsigned m_counter = 0;
};

// Removes the folder path and everything in it without following links; false when something
// could not be removed.
bool RemoveTreeNoFollow(const wxString& path);
