#include "filereplace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

wxString Reason(int error) { return wxString::FromUTF8(std::strerror(error != 0 ? error : EIO)); }

// The process's file-creation mask (umask can only be read by setting it).
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes all of data to fd; false (errno set) on the first failed write.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Flushes the written file to disk, so that the rename never exposes an empty file after a
// crash.
bool SyncFile(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

}  // namespace

bool ReplaceFileWith(const wxString& path, const std::function<bool(const wxString& temp)>& write,
                     wxString* error) {
    auto fail = [error](const wxString& reason) {
        if (error) *error = reason;
        return false;
    };
    const std::string target(path.utf8_str());
    if (target.empty() || target.back() == '/') return fail(Reason(EISDIR));
    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // A hidden name in the same folder: the rename stays within one file system.
    std::string pattern = folder + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail(Reason(errno));
    const std::string temp(name.data());
    // mkstemp makes the file private; the target gets the usual permissions.
    if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0 || ::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        return fail(Reason(saved));
    }
    errno = 0;
    if (!write(wxString::FromUTF8(temp))) {
        const int saved = errno;
        ::unlink(temp.c_str());
        return fail(saved != 0 ? Reason(saved) : wxString());
    }
    if (!SyncFile(temp) || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        return fail(Reason(saved));
    }
    return true;
}

bool ReplaceFileWithBytes(const wxString& path, const std::string& bytes, wxString* error) {
    return ReplaceFileWith(
        path,
        [&bytes](const wxString& temp) {
            const int fd = ::open(temp.utf8_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) return false;
            const bool written = WriteAll(fd, bytes);
            const int saved = errno;
            const bool closed = ::close(fd) == 0;
            if (!written) errno = saved;
            return written && closed;
        },
        error);
}

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }
