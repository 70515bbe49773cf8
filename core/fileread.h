// Reading a file that comes from outside the programs (an attachment, a picture, a PDF, a bank
// file, the logo): only a regular file is read, it is opened without waiting (a pipe nobody
// writes into, a device, would otherwise hold the program until something came), and its size is
// checked before anything is read, so that a file too large never takes its size in memory.
// Symbolic links are followed: a link to a regular file is that file.
//
// Plain logic: no window headers.
#pragma once

#include <wx/string.h>

#include <string>

// The largest file either program reads into a document: an attachment, a picture, a PDF. On
// its way into the database a file takes about four times its size in memory.
constexpr unsigned long long kMaxReadFileBytes = 64ULL * 1024 * 1024;

// How reading a file ended.
struct FileRead {
    enum Status {
        Read,        // the file is read (ReadOutsideFile) or open (OpenedFile)
        Unreadable,  // it cannot be opened or read: error holds the system's error number
        NotRegular,  // a folder, a pipe, a device: nothing was read
        Empty,       // a regular file holding nothing (ReadOutsideFile only)
        TooLarge,    // larger than limit: nothing was read
    };
    Status status = Unreadable;
    int error = 0;                                 // Unreadable: errno
    unsigned long long limit = kMaxReadFileBytes;  // the limit the file was held to
    bool ok() const { return status == Read; }
};

// An outside file opened for reading, closed with the object: a regular file of at most maxBytes,
// opened without waiting. Result() tells how the opening ended; Fd() is -1 unless it is Read.
class OpenedFile {
public:
    explicit OpenedFile(const wxString& path, unsigned long long maxBytes = kMaxReadFileBytes);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    const FileRead& Result() const { return m_result; }
    int Fd() const { return m_fd; }
    unsigned long long Size() const { return m_size; }  // when it was opened

private:
    FileRead m_result;
    int m_fd = -1;
    unsigned long long m_size = 0;
};

// Reads the outside file at path whole into bytes: Read, or why not, with bytes empty. A file
// that grows beyond maxBytes while it is read is TooLarge too.
FileRead ReadOutsideFile(const wxString& path, std::string& bytes,
                         unsigned long long maxBytes = kMaxReadFileBytes);

// Why a file was not read, as the second line of a message that names it ("Impossibile leggere
// l'immagine x.png:"): "il file non è un file regolare", "il file è vuoto", "il file è troppo
// grande (al massimo 64 MB)", or the system's reason. Empty for Read.
wxString FileReadReason(const FileRead& read);

// The same as a sentence naming the file: "Il file "<path>" non è un file regolare.", "... è
// vuoto.", "... è troppo grande (al massimo 64 MB).", "... non esiste più o non si può leggere.".
// Empty for Read.
wxString FileReadRefusalText(const FileRead& read, const wxString& path);
