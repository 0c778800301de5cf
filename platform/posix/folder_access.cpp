#include "platform/folder_access.h"

#include "platform/posix/native_path.h"
#include "platform/posix/split_work.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>

namespace brevano {
namespace os {

namespace {

int fd_of(folder_handle f) { return static_cast<int>(f); }

// The error of the last folder call of this thread that failed.
thread_local int folder_error = 0;

template <typename T>
T failed(T answer) {
    folder_error = errno;
    return answer;
}

// A folder handle needs only the right to pass through the folder (as
// entering it as the current folder does); reading its entries opens it
// once more for reading.
#ifdef O_PATH
constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
constexpr int listing_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

int open_retrying(int at, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::openat(at, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void fill_identity(const struct stat& st, file_identity& out) {
    out.volume = static_cast<std::uint64_t>(st.st_dev);
    out.file = static_cast<std::uint64_t>(st.st_ino);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.changed = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void describe(const char* name, const struct stat& own, const struct stat* target,
              entry_info& out) {
    const struct stat& st = target ? *target : own;
    out.is_folder = S_ISDIR(st.st_mode);
    out.size = out.is_folder ? 0 : static_cast<std::uint64_t>(st.st_size);
    out.time = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    out.attributes = 0;
    if (out.is_folder) out.attributes |= file_attribute_folder;
    if (S_ISLNK(own.st_mode)) out.attributes |= file_attribute_link;
    if (!(st.st_mode & S_IWUSR)) out.attributes |= file_attribute_read_only;
    if (name[0] == '.') out.attributes |= file_attribute_hidden;
    if (out.attributes == 0) out.attributes = file_attribute_normal;
    out.volume = static_cast<std::uint64_t>(own.st_dev);
    out.file_number = static_cast<std::uint64_t>(own.st_ino);
}

// Fills in the entry called info.name in folder fd; false when it is gone.
bool describe_at(int fd, entry_info& info) {
    const char* name = info.name.c_str();
    struct stat own;
    if (fstatat(fd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) return false;
    struct stat target;
    if (!S_ISLNK(own.st_mode)) {
        describe(name, own, nullptr, info);
    } else if (fstatat(fd, name, &target, 0) == 0) {
        describe(name, own, &target, info);
    } else {
        // a link whose target is missing: an empty file
        struct stat as_file = own;
        as_file.st_mode = S_IFREG | (own.st_mode & 07777);
        as_file.st_size = 0;
        describe(name, own, &as_file, info);
    }
    return true;
}

// The same for an entry that the folder read gave as a link, whose own
// file number it gave too: the link is followed at once, and its own status
// is what a link on the folder's volume has, so that a link takes one status
// call, not two. A link gone or broken since is looked at as any entry.
bool describe_link_at(int fd, const struct stat& folder, entry_info& info) {
    const char* name = info.name.c_str();
    struct stat target;
    if (fstatat(fd, name, &target, 0) != 0) return describe_at(fd, info);
    struct stat own = folder;
    own.st_mode = S_IFLNK | 0777;
    own.st_ino = static_cast<ino_t>(info.file_number);
    describe(name, own, &target, info);
    return true;
}

// The entries of the folder open as fd, names only (and the file number the
// read gives), without "." and ".."; links_at gets where the links are.
// False when the read fails part-way.
bool read_names(int fd, std::vector<entry_info>& out, std::vector<std::size_t>& links_at) {
    // one buffer per thread for every folder read, as large as the one a
    // directory stream would allocate for each
    constexpr std::size_t buffer_size = 32768;
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer.reset(new char[buffer_size]);
    for (;;) {
        const ssize_t filled = getdents64(fd, buffer.get(), buffer_size);
        if (filled < 0 && errno == EINTR) continue;
        if (filled < 0) return false;
        if (filled == 0) return true;
        for (ssize_t at = 0; at < filled;) {
            const auto* e = reinterpret_cast<const struct dirent64*>(buffer.get() + at);
            at += e->d_reclen;
            const char* name = e->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            if (e->d_type == DT_LNK) links_at.push_back(out.size());
            out.emplace_back();
            out.back().name = name;
            out.back().file_number = static_cast<std::uint64_t>(e->d_ino);
        }
    }
}

}  // namespace

folder_handle open_folder(const std::string& path) {
    std::string native = native_path(path);
    if (native.empty()) return invalid_folder;
    int fd = open_retrying(AT_FDCWD, native.c_str(), folder_flags);
    return fd < 0 ? invalid_folder : fd;
}

folder_handle open_subfolder(folder_handle parent, const std::string& name) {
    if (parent == invalid_folder || name.empty() || name.find('/') != std::string::npos)
        return invalid_folder;
    int fd = open_retrying(fd_of(parent), name.c_str(), folder_flags | O_NOFOLLOW);
    return fd < 0 ? failed(invalid_folder) : fd;
}

void close_folder(folder_handle f) {
    if (f != invalid_folder) ::close(fd_of(f));
}

folder_handle duplicate_folder(folder_handle f) {
    if (f == invalid_folder) return invalid_folder;
    int fd = fcntl(fd_of(f), F_DUPFD_CLOEXEC, 0);
    return fd < 0 ? invalid_folder : fd;
}

namespace {
thread_local bool shared_reads = true;
}  // namespace

unshared_folder_reads::unshared_folder_reads() : was_shared_(shared_reads) { shared_reads = false; }
unshared_folder_reads::~unshared_folder_reads() { shared_reads = was_shared_; }

bool read_folder(folder_handle f, std::vector<entry_info>& out) {
    if (f == invalid_folder) return false;
    // the listing gets its own descriptor, read from its start
    int fd = open_retrying(fd_of(f), ".", listing_flags);
    if (fd < 0) return failed(false);
    std::size_t first = out.size();
    std::vector<std::size_t> links_at;
    if (!read_names(fd, out, links_at)) {
        // a folder that fails part-way is not read
        folder_error = errno;
        out.resize(first);
        ::close(fd);
        return false;
    }
    // the volume of the links' own status, asked once for all of them
    struct stat folder;
    const bool folder_known = !links_at.empty() && fstat(fd, &folder) == 0;
    std::vector<char> is_link(out.size() - first, 0);
    if (folder_known)
        for (std::size_t at : links_at) is_link[at - first] = 1;
    // The status calls are most of a walk's time; a large folder shares
    // them with the second core. An entry gone meanwhile is marked and
    // dropped afterwards, keeping the order the system gave.
    std::vector<char> gone(out.size() - first, 0);
    auto describe = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            entry_info& e = out[first + i];
            if (!(is_link[i] ? describe_link_at(fd, folder, e) : describe_at(fd, e))) gone[i] = 1;
        }
    };
    if (shared_reads) {
        split_work(out.size() - first, describe);
    } else {
        describe(0, out.size() - first);
    }
    std::size_t kept = first;
    for (std::size_t i = first; i < out.size(); ++i)
        if (!gone[i - first]) {
            if (kept != i) out[kept] = std::move(out[i]);
            ++kept;
        }
    out.resize(kept);
    ::close(fd);
    return true;
}

std::string last_folder_failure() { return std::strerror(folder_error); }

bool enter_folder(folder_handle f) { return f != invalid_folder && fchdir(fd_of(f)) == 0; }

entry_kind identify_at(folder_handle f, const std::string& name, file_identity& out) {
    struct stat st;
    if (fstatat(fd_of(f), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? entry_kind::missing : entry_kind::unknown;
    fill_identity(st, out);
    if (S_ISLNK(st.st_mode)) return entry_kind::link;
    if (S_ISDIR(st.st_mode)) return entry_kind::folder;
    if (S_ISREG(st.st_mode)) return entry_kind::file;
    return entry_kind::other;
}

bool identify(const std::string& path, file_identity& out) {
    struct stat st;
    std::string native = native_path(path);
    if (native.empty() || ::stat(native.c_str(), &st) != 0) return false;
    fill_identity(st, out);
    return true;
}

bool identify(handle h, file_identity& out) {
    struct stat st;
    if (h == invalid_handle || fstat(static_cast<int>(h), &st) != 0) return false;
    fill_identity(st, out);
    return true;
}

bool owned_by_this_user(handle h) {
    struct stat st;
    return h != invalid_handle && fstat(static_cast<int>(h), &st) == 0 && st.st_uid == geteuid();
}

void keep_writes_to_owner(handle h) {
    struct stat st;
    // a file the creation mask already kept from others' writes is left as it is
    if (h != invalid_handle && fstat(static_cast<int>(h), &st) == 0 && (st.st_mode & 0022) != 0)
        fchmod(static_cast<int>(h), st.st_mode & 0755);
}

handle open_at(folder_handle f, const std::string& name) {
    if (f == invalid_folder) return invalid_handle;
    int fd = open_retrying(fd_of(f), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? invalid_handle : fd;
}

namespace {

// A name of the temporary kind for name, unique with near certainty.
std::string temporary_name(const std::string& name) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx~", static_cast<unsigned long long>(random() & 0xffffffffffffull));
    return "." + name + suffix;
}

}  // namespace

handle create_beside(folder_handle f, const std::string& name, std::string& temp_name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporary_name(name);
        int fd = open_retrying(fd_of(f), candidate.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // held while open: another run sees the file is in use (remove_stale_at)
            flock(fd, LOCK_EX | LOCK_NB);
            temp_name = candidate;
            return fd;
        }
        if (errno != EEXIST) return invalid_handle;
    }
    return invalid_handle;
}

namespace {

bool rename_without_replace(int folder, const char* from, const char* to) {
    if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // a file system without that kind of rename: a second name for the file
    // fails just as well when the name is taken
    if (linkat(folder, from, folder, to, 0) != 0) return false;
    unlinkat(folder, from, 0);
    return true;
}

// Puts from in the place of to, whose file is then deleted. The two names
// trade their files in one step, so to names the whole old file or the whole
// new one at every moment, as with a plain rename; but a rename over a file
// makes some file systems (ext4) start writing the new file's data at once,
// in the caller's time, which an exchange does not. False when the system or
// the file system has no exchange, or to is gone.
bool exchange_and_delete(int folder, const char* from, const char* to) {
    if (renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) return false;
    if (unlinkat(folder, from, 0) == 0) return true;
    // not a file after all (a folder put there since it was checked): both
    // go back, and the plain rename refuses it
    renameat2(folder, from, folder, to, RENAME_EXCHANGE);
    return false;
}

}  // namespace

bool rename_at(folder_handle f, const std::string& from, const std::string& to, bool replace) {
    if (replace) {
        return exchange_and_delete(fd_of(f), from.c_str(), to.c_str()) ||
               renameat(fd_of(f), from.c_str(), fd_of(f), to.c_str()) == 0;
    }
    return rename_without_replace(fd_of(f), from.c_str(), to.c_str());
}

bool delete_at(folder_handle f, const std::string& name) {
    return unlinkat(fd_of(f), name.c_str(), 0) == 0;
}

bool remove_stale_at(folder_handle f, const std::string& name) {
    const int fd = open_retrying(fd_of(f), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held, named;
    bool stale = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && std::time(nullptr) - held.st_mtime >= 60 &&
                 flock(fd, LOCK_EX | LOCK_NB) == 0;
    // and the name still leads to the file looked at
    stale = stale && fstatat(fd_of(f), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    const bool removed = stale && unlinkat(fd_of(f), name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

namespace {

bool is_expected(int folder, const char* name, const file_identity& expected) {
    struct stat st;
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
    file_identity found;
    fill_identity(st, found);
    return found == expected;
}

replace_outcome rename_to_free_name(int folder, const char* from, const char* to) {
    if (rename_without_replace(folder, from, to)) return replace_outcome::replaced;
    return errno == EEXIST ? replace_outcome::changed : replace_outcome::failed;
}

}  // namespace

replace_outcome replace_checked_at(folder_handle f, const std::string& from, const std::string& to,
                                   const file_identity* expected) {
    const int folder = fd_of(f);
    if (!expected) return rename_to_free_name(folder, from.c_str(), to.c_str());
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_EXCHANGE) == 0) {
        // the file found is under from now
        if (is_expected(folder, from.c_str(), *expected)) {
            unlinkat(folder, from.c_str(), 0);
            return replace_outcome::replaced;
        }
        return renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_EXCHANGE) == 0 ? replace_outcome::changed
                                                                                        : replace_outcome::kept_both;
    }
    // the file found is gone meanwhile: nothing is lost under a free name
    if (errno == ENOENT) return rename_to_free_name(folder, from.c_str(), to.c_str());
    if (errno != EINVAL && errno != ENOSYS) return replace_outcome::failed;
    // no exchange on this system: the file found goes aside first, under a
    // name of this program's own
    const std::string aside = temporary_name(to);
    if (!rename_without_replace(folder, to.c_str(), aside.c_str()))
        return errno == ENOENT ? rename_to_free_name(folder, from.c_str(), to.c_str()) : replace_outcome::failed;
    if (!is_expected(folder, aside.c_str(), *expected)) {
        rename_without_replace(folder, aside.c_str(), to.c_str());
        return replace_outcome::changed;
    }
    if (!rename_without_replace(folder, from.c_str(), to.c_str())) {
        rename_without_replace(folder, aside.c_str(), to.c_str());
        return replace_outcome::failed;
    }
    unlinkat(folder, aside.c_str(), 0);
    return replace_outcome::replaced;
}

folder_handle open_parent(folder_handle f) {
    if (f == invalid_folder) return invalid_folder;
    int fd = open_retrying(fd_of(f), "..", folder_flags);
    return fd < 0 ? invalid_folder : fd;
}

bool identify_folder(folder_handle f, file_identity& out) {
    return f != invalid_folder && identify(static_cast<handle>(f), out);
}

}  // namespace os
}  // namespace brevano
