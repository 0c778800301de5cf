/*
 * Maps the platform's file calls onto POSIX file descriptors. Every path is converted from the
 * system's "\" form to "/" before a call, and every path returned is converted back. A handle is
 * the descriptor itself, so open_file's result goes straight to read_file, write_file, seek,
 * file_size and close_file. Calls to open, read and write that a signal interrupts are retried
 * rather than reported, and writes loop in write_all until every byte is out or a call fails.
 */
#include "platform/os_calls.h"
#include "platform/posix/native_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace brevano {
namespace os {

namespace {

// Recovers the descriptor from a handle with a plain cast, the reverse of open_file returning its
// fd as a handle.
int to_fd(handle h) { return static_cast<int>(h); }

bool is_folder_fd(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// Loops because write may take fewer bytes than asked. On failure, written still counts what went
// out: for n = 100, a first write of 60 followed by an error leaves written at 60. A zero return
// counts as failure, so the loop cannot spin.
bool write_all(int fd, const char* p, std::size_t n, std::size_t& written) {
    written = 0;
    while (written < n) {
        ssize_t w = ::write(fd, p + written, n - written);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        written += static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

handle open_file(const std::string& path, const open_request& request) {
    std::string native = native_path(path);
    // O_CLOEXEC keeps the descriptor from passing into programs started with exec.
    int flags = O_CLOEXEC;
    switch (request.access) {
    case file_access::none:
#ifdef O_PATH
        flags |= O_PATH;  // needs no read permission, as an attribute query
#else
        flags |= O_RDONLY;
#endif
        break;
    case file_access::read: flags |= O_RDONLY; break;
    case file_access::write: flags |= O_WRONLY; break;
    case file_access::read_write: flags |= O_RDWR; break;
    }
    // Any other disposition sets no O_CREAT, so opening a missing file fails.
    if (request.disposition == file_disposition::create_or_truncate) flags |= O_CREAT | O_TRUNC;
    if (request.disposition == file_disposition::open_or_create) flags |= O_CREAT;
    int fd;
    do {
        // The 0666 mode applies only when a file is created, and the umask reduces it.
        fd = ::open(native.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return invalid_handle;
    // A folder opens only where asked for, as on systems where opening a
    // folder as a file fails.
    if (!request.allow_folder && is_folder_fd(fd)) {
        ::close(fd);
        return invalid_handle;
    }
    // The position is moved to the end once, without O_APPEND, so later seeks can still move it.
    if (request.to_end && lseek(fd, 0, SEEK_END) < 0) {
        ::close(fd);
        return invalid_handle;
    }
    return fd;
}

bool close_file(handle h) {
    // Closing an invalid handle counts as success, so callers may close without checking first.
    if (h == invalid_handle) return true;
    return ::close(to_fd(h)) == 0;
}

int read_file(handle h, void* buffer, int n) {
    // Asking for zero or fewer bytes returns 0, the same value as end of file.
    if (n <= 0) return 0;
    for (;;) {
        ssize_t r = ::read(to_fd(h), buffer, static_cast<std::size_t>(n));
        if (r >= 0) return static_cast<int>(r);
        // Each failure maps to its own negative code, so 0 keeps meaning end of file only.
        switch (errno) {
        case EINTR: continue;
        case ENOMEM: return -7;
        case EPIPE: return -5;
        case ENOBUFS: return -4;
        case ECANCELED: return -8;
        case EAGAIN: return -2;
        case EFAULT: return -6;
        // an I/O error is no end of the file: a caller that took it for one
        // would go on with what it read so far as if it were all
        default: return -9;
        }
    }
}

int write_file(handle h, const void* buffer, int n) {
    // Returns the count actually written, which is short of n on failure; callers detect errors by
    // comparing it with n.
    if (h == invalid_handle || n <= 0) return 0;
    std::size_t written;
    write_all(to_fd(h), static_cast<const char*>(buffer), static_cast<std::size_t>(n), written);
    return static_cast<int>(written);
}

std::int64_t seek(handle h, std::int64_t distance, seek_origin origin) {
    if (h == invalid_handle) return -1;
    int whence = origin == seek_origin::begin ? SEEK_SET
               : origin == seek_origin::current ? SEEK_CUR : SEEK_END;
    off_t r = lseek(to_fd(h), static_cast<off_t>(distance), whence);
    return r < 0 ? -1 : static_cast<std::int64_t>(r);
}

std::int64_t file_size(handle h) {
    struct stat st;
    if (h == invalid_handle || fstat(to_fd(h), &st) != 0) return -1;
    // A folder reports size 0 rather than its directory block size.
    return S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
}

bool write_stdout(const void* bytes, std::size_t n) {
    // Returns false at once when descriptor 1 is not open.
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0) return false;
    std::size_t written;
    return write_all(STDOUT_FILENO, static_cast<const char*>(bytes), n, written);
}

bool module_file_name(std::string& out) {
    std::string buffer(PATH_MAX, '\0');
    // readlink adds no terminating NUL, and a result that fills the whole buffer may be cut off,
    // so it is rejected.
    ssize_t n = readlink("/proc/self/exe", &buffer[0], buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return false;
    buffer.resize(static_cast<std::size_t>(n));
    out = system_path(buffer);
    return true;
}

bool current_directory(std::string& out) {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(&buffer[0], buffer.size())) break;
        if (errno != ERANGE) return false;
        // The buffer doubles on each ERANGE (256, 512, 1024 and so on) until the path fits.
        buffer.resize(buffer.size() * 2);
    }
    // getcwd leaves the string padded with NULs, so the string is cut at the first one.
    buffer.resize(buffer.find('\0'));
    out = system_path(buffer);
    return true;
}

bool resolved_path(const std::string& path, std::string& out) {
    // With a null buffer, realpath allocates the result, which is freed once it is copied.
    char* full = realpath(native_path(path).c_str(), nullptr);
    if (!full) return false;
    out = system_path(full);
    std::free(full);
    return true;
}

bool set_current_directory(const std::string& path) {
    return !path.empty() && chdir(native_path(path).c_str()) == 0;
}

bool temp_folder(std::string& out) {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, and the trailing "/" lets a file name be appended directly.
    std::string folder = dir && *dir ? dir : "/tmp";
    if (folder.back() != '/') folder += '/';
    out = system_path(folder);
    return true;
}

bool create_temp_file(std::string& out) {
    std::string folder;
    if (!temp_folder(folder)) return false;
    // mkstemp replaces the six X's and creates the file. It is closed at once, so an empty file
    // remains under the returned name.
    std::string name = native_path(folder) + "XXXXXX";
    int fd = mkstemp(&name[0]);
    if (fd < 0) return false;
    ::close(fd);
    out = system_path(name);
    return true;
}

bool create_directory(const std::string& path) {
    return !path.empty() && mkdir(native_path(path).c_str(), 0777) == 0;
}

bool delete_file(const std::string& path) {
    return !path.empty() && unlink(native_path(path).c_str()) == 0;
}

bool remove_directory(const std::string& path) { return !path.empty() && rmdir(native_path(path).c_str()) == 0; }

// A running program's file can be deleted here at once; there is nothing to
// put off.
bool delete_at_restart(const std::string&) { return false; }

bool copy_file(const std::string& from, const std::string& to, bool overwrite) {
    int in = ::open(native_path(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat source;
    if (fstat(in, &source) != 0 || S_ISDIR(source.st_mode)) {
        ::close(in);
        return false;
    }
    std::string target = native_path(to);
    struct stat existing;
    // The same device and inode means both names are one file.
    if (stat(target.c_str(), &existing) == 0 &&
        existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
        ::close(in);  // truncating the target would destroy the source
        return false;
    }
    // Without overwrite, O_EXCL makes the open fail when the target already exists.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    // Only the permission bits of the source are passed, and the umask still applies.
    int out = ::open(target.c_str(), flags, source.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t r = ::read(in, buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        std::size_t written;
        if (!write_all(out, buffer, static_cast<std::size_t>(r), written)) {
            ok = false;
            break;
        }
    }
    if (ok) {
        struct timespec times[2] = {source.st_atim, source.st_mtim};
        // A failure to copy the times does not fail the copy.
        futimens(out, times);
    }
    ::close(in);
    // A close error counts as failure because delayed write errors can first appear at close.
    if (::close(out) != 0) ok = false;
    return ok;
}

bool disk_free_space(const std::string& path, std::uint64_t& out) {
    struct statvfs vfs;
    std::string native = native_path(path);
    if (native.empty() || statvfs(native.c_str(), &vfs) != 0) return false;
    // f_bavail is the number of blocks free to unprivileged users. For example, 1000 blocks of
    // 4096 bytes gives 4096000.
    out = static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
    return true;
}

}  // namespace os
}  // namespace brevano
