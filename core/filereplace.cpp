#include "filereplace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

wxString Reason(int error) { return wxString::FromUTF8(std::strerror(error != 0 ? error : EIO)); }

// The longest chain of symbolic links followed, as the system's own limit for path lookups.
constexpr int kMaxLinks = 40;

// The file a path finally names: symbolic links are followed (relative ones from the folder of
// the link), so that the file they point to is replaced and the links stay. A path that does not
// exist (a dangling link's target included) is returned as it is. False (errno set) for a chain
// of links that is too long or cannot be read.
bool FinalTarget(std::string path, std::string* out) {
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = path;
            return true;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size() - 1);
        if (n < 0) return false;
        if (n == 0 || static_cast<size_t>(n) >= link.size() - 1) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(link.data(), static_cast<size_t>(n));
        if (next[0] != '/') {
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        }
        path = next;
    }
    errno = ELOOP;
    return false;
}

// Creates a new empty file with a unique name beginning with prefix, open for writing, with the
// permissions mode less the process's file-creation mask from its creation; never follows a
// link. -1 (errno set) when no name can be had.
int CreateUnique(const std::string& prefix, mode_t mode, std::string* name) {
    static std::atomic<unsigned> counter{0};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937_64 random(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter++);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix;
        for (int i = 0; i < 6; ++i) candidate += kLetters[random() % (sizeof(kLetters) - 1)];
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// The file a replacement of path writes: the final target of its links, whether a file is there
// and its status. False, with the reason in *error, when the links cannot be followed or what is
// there may not be replaced.
bool ReplaceableTarget(const wxString& path, std::string* target, bool* exists, struct stat* old,
                       wxString* error) {
    auto fail = [error](const wxString& reason) {
        if (error) *error = reason;
        return false;
    };
    const std::string chosen(path.utf8_str());
    if (chosen.empty() || chosen.back() == '/') return fail(Reason(EISDIR));
    if (!FinalTarget(chosen, target)) return fail(Reason(errno));

    // Only a regular file is replaced: renaming over a device or a folder would put a plain
    // file in its place (or fail half way).
    *exists = ::stat(target->c_str(), old) == 0;
    if (*exists && !S_ISREG(old->st_mode))
        return fail(S_ISDIR(old->st_mode) ? Reason(EISDIR) : wxString(L"non è un file regolare"));
    // The rename needs only the folder: a file this process may not write (read-only, or
    // another user's) would be replaced all the same. Refused, as writing it in place would be.
    if (*exists && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
        return fail(Reason(errno));
    return true;
}

}  // namespace

bool CanReplaceFile(const wxString& path, wxString* error) {
    std::string target;
    bool exists = false;
    struct stat old {};
    if (!ReplaceableTarget(path, &target, &exists, &old, error)) return false;
    // The new content is made beside the final target and renamed over it: a folder that is not
    // there, or where this process may not make a file, refuses the path whatever the file
    // itself allows (a link into a read-only folder, a name typed into a missing folder).
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        if (error) *error = Reason(errno);
        return false;
    }
    return true;
}

bool ReplaceFileWith(const wxString& path, const std::function<bool(int fd)>& write,
                     wxString* error, int mode) {
    auto fail = [error](const wxString& reason) {
        if (error) *error = reason;
        return false;
    };
    std::string target;
    bool exists = false;
    struct stat old {};
    if (!ReplaceableTarget(path, &target, &exists, &old, error)) return false;

    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The permissions the file ends with: those asked for, else those of the file it replaces,
    // else 0666 less the file-creation mask (which creation itself applies).
    const bool maskOnly = mode < 0 && !exists;
    const mode_t wanted = static_cast<mode_t>(mode >= 0 ? mode
                                              : exists  ? old.st_mode
                                                        : 0666) &
                          07777;
    // The file is created with them, so that no one they leave out can open it while it is
    // written. A file that takes over the owner or the group of the file it replaces is made
    // readable by this process's user alone until it has them: with the replaced file's group
    // bits it would be readable by the wrong group in between.
    // Only a file that keeps the replaced one's permissions keeps its owner and group: a file
    // asked for with permissions of its own (a private safety copy) belongs to whoever wrote it,
    // never to the user whose file it replaced, who could read it then.
    const bool keepOwner = exists && mode < 0;
    mode_t created = wanted;
    if (keepOwner) {
        struct stat dir {};
        const gid_t group =
            ::stat(folder.empty() ? "." : folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISGID) != 0
                ? dir.st_gid
                : ::getegid();
        if (old.st_uid != ::geteuid() || old.st_gid != group) created &= 0700;
    }
    // A hidden name in the same folder: the rename stays within one file system.
    std::string temp;
    const int fd = CreateUnique(folder + "." + base + ".", created, &temp);
    if (fd < 0) return fail(Reason(errno));
    bool closed = false;
    auto discard = [&](int reason) {
        if (!closed) ::close(fd);
        ::unlink(temp.c_str());
        return fail(reason != 0 ? Reason(reason) : wxString());
    };
    // A file that is replaced keeps (where allowed) its owner and group with its mode. The
    // permissions are then set exactly, where the file-creation mask took some away or the new
    // owner took a set-user bit off, before anything is written into the file.
    if (keepOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only the owner's group can be kept when the process may not give the file away.
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (!maskOnly) {
        struct stat made {};
        if (::fstat(fd, &made) != 0) return discard(errno);
        if ((made.st_mode & 07777) != wanted && ::fchmod(fd, wanted) != 0) return discard(errno);
    }
    errno = 0;
    if (!write(fd)) return discard(errno);
    // Flushed to disk before the rename, so that a crash never leaves an empty file in place of
    // the old one.
    if (::fsync(fd) != 0) return discard(errno);
    closed = true;
    if (::close(fd) != 0) return discard(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return discard(errno);
    return true;
}

bool ReplaceFileWithBytes(const wxString& path, const std::string& bytes, wxString* error) {
    return ReplaceFileWith(
        path, [&bytes](int fd) { return WriteWholeFile(fd, bytes); }, error);
}

bool WriteWholeFile(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

wxString FileWriteFailedText(const wxString& path, const wxString& reason) {
    wxString text = wxString::Format(L"Impossibile scrivere il file %s!", path);
    if (!reason.empty()) text << wxS("\n") << path << wxS(": ") << reason;
    return text;
}

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }
