// Writing a file so that it is either complete or not there: the content goes into a temporary
// file beside the target, which replaces the target (by rename) only when every write and the
// close succeeded. A file that was at the target before stays as it was, byte for byte, when
// anything fails; no temporary file is left behind.
//
// Plain logic: no window headers.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>

// The permissions ReplaceFileWith gives the file by default: those of the file it replaces, or
// 0666 less the file-creation mask for a new one.
constexpr int kKeepFileMode = -1;

// Writes the file at path through write, which gets the temporary file open for writing: a
// descriptor of a file created empty in the target's folder with its final permissions, mode
// (0600: only its owner, the user who writes it, may read it) or by default those of the file it
// replaces (and its owner and group, where allowed), or 0666 less the file-creation mask for a new
// one. The file has
// them from its creation on, never wider for a moment, and is never opened again by name. write
// returns true when it wrote all of it; the descriptor stays the writer's (write may duplicate
// it, never close it). On success the file is flushed to disk, closed and renamed over the
// target. A path that is a symbolic link (or a chain of them) is written through: the file it
// points to is replaced and the link stays a link. False when the links cannot be followed, the
// target exists but is not a regular file (a folder, a device) or is one this process may not
// write (read-only), the temporary file cannot be created, write returns false, or the flush,
// the close or the rename fails: the temporary file is removed and *error (when not null) holds
// the reason, the system's text of the error (empty when write itself failed without one).
bool ReplaceFileWith(const wxString& path, const std::function<bool(int fd)>& write,
                     wxString* error = nullptr, int mode = kKeepFileMode);

// Whether ReplaceFileWith would take path: false, with the reason in *error (when not null), for
// what it refuses before anything is written (links that cannot be followed, a target that is no
// regular file or may not be written, a folder of the final target that is missing or where no
// file may be made). Lets a long piece of work be refused before it starts; the write itself may
// still fail.
bool CanReplaceFile(const wxString& path, wxString* error = nullptr);

// The same for bytes already in memory: each write and the close are checked.
bool ReplaceFileWithBytes(const wxString& path, const std::string& bytes,
                          wxString* error = nullptr);

// Writes bytes into the open file fd (the descriptor ReplaceFileWith hands on), going on after a
// write that was cut short, so that a full disk or the file-size limit is met by a failing
// write. False, with errno telling why, when a write fails.
bool WriteWholeFile(int fd, const std::string& bytes);

// The message of a file that could not be written: "Impossibile scrivere il file <path>!" and,
// when the reason is known, a second line "<path>: <reason>", as the safety copy tells its own.
wxString FileWriteFailedText(const wxString& path, const wxString& reason);

// Makes a write past the process's file-size limit (RLIMIT_FSIZE) fail with EFBIG, so that it
// takes the writer's own error path (old file kept, temporary file removed, message shown),
// instead of ending the process with SIGXFSZ. Both programs call it at start-up; programs they
// start get the default handling back.
void IgnoreFileSizeSignal();
