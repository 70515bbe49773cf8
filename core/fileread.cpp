/*
 * Opens an outside file with OpenedFile, which records in a FileRead why it was refused (open or
 * fstat error, not a regular file, size over the limit), or else keeps the descriptor, switched
 * back to blocking, for the caller. ReadOutsideFile builds on it, reading in 64 KB chunks and
 * checking the running total against the limit again. FileReadReason and FileReadRefusalText turn
 * a FileRead into Italian text, one as a clause and one as a sentence naming the path.
 */
#include "fileread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Builds a result that holds no open file; error stays 0 unless the caller passes errno.
FileRead Ended(FileRead::Status status, unsigned long long limit, int error = 0) {
    FileRead read;
    read.status = status;
    read.limit = limit;
    read.error = error;
    return read;
}

// Whole megabytes are shown as MB, anything else in bytes: 67108864 gives "64 MB", 1000000 gives
// "1000000 byte".
wxString LimitText(unsigned long long limit) {
    const unsigned long long mega = 1024 * 1024;
    if (limit >= mega && limit % mega == 0) return wxString::Format(L"%llu MB", limit / mega);
    return wxString::Format(L"%llu byte", limit);
}

}  // namespace

OpenedFile::OpenedFile(const wxString& path, unsigned long long maxBytes) {
    // Starts as Unreadable, so an early return below keeps that status unless it sets another.
    m_result = Ended(FileRead::Unreadable, maxBytes);
    // O_NONBLOCK: a pipe or a device opens at once instead of waiting for a writer or a line;
    // it is refused below before anything is read from it.
    const int fd = ::open(path.utf8_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        m_result.error = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        m_result.error = errno;
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        m_result.status = FileRead::NotRegular;
        ::close(fd);
        return;
    }
    // Checked before any read, so a too-large file costs no memory; a file of exactly maxBytes
    // passes.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        m_result.status = FileRead::TooLarge;
        ::close(fd);
        return;
    }
    // Reading a regular file never waits; the flag has done its work at the opening.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_size = static_cast<unsigned long long>(st.st_size);
    m_result.status = FileRead::Read;
}

OpenedFile::~OpenedFile() {
    if (m_fd >= 0) ::close(m_fd);
}

FileRead ReadOutsideFile(const wxString& path, std::string& bytes, unsigned long long maxBytes) {
    bytes.clear();
    OpenedFile file(path, maxBytes);
    if (!file.Result().ok()) return file.Result();
    bytes.reserve(static_cast<size_t>(file.Size()));
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(file.Fd(), buffer.data(), buffer.size());
        // A read interrupted by a signal is tried again instead of being reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            bytes = std::string();
            return Ended(FileRead::Unreadable, maxBytes, error);
        }
        if (n == 0) break;
        // The file may have grown after fstat: it is refused here and the partial bytes are freed.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            bytes = std::string();
            return Ended(FileRead::TooLarge, maxBytes);
        }
        bytes.append(buffer.data(), static_cast<size_t>(n));
    }
    // A zero-length regular file passes the size check, so emptiness is only known after reading.
    if (bytes.empty()) return Ended(FileRead::Empty, maxBytes);
    return file.Result();
}

wxString FileReadReason(const FileRead& read) {
    switch (read.status) {
        case FileRead::Read:
            return wxString();
        case FileRead::NotRegular:
            return L"il file non \u00e8 un file regolare";
        case FileRead::Empty:
            return L"il file \u00e8 vuoto";
        case FileRead::TooLarge:
            return L"il file \u00e8 troppo grande (al massimo " + LimitText(read.limit) + L")";
        case FileRead::Unreadable:
            break;
    }
    // Unreadable with no recorded errno falls back to the text for EIO.
    return wxString::FromUTF8(std::strerror(read.error != 0 ? read.error : EIO));
}

wxString FileReadRefusalText(const FileRead& read, const wxString& path) {
    const wxString file = L"Il file \"" + path + L"\" ";
    switch (read.status) {
        case FileRead::Read:
            return wxString();
        case FileRead::NotRegular:
            return file + L"non \u00e8 un file regolare.";
        case FileRead::Empty:
            return file + L"\u00e8 vuoto.";
        case FileRead::TooLarge:
            return file + L"\u00e8 troppo grande (al massimo " + LimitText(read.limit) + L").";
        case FileRead::Unreadable:
            break;
    }
    // The system's error number is not used in this sentence.
    return file + L"non esiste pi\u00f9 o non si pu\u00f2 leggere.";
}
