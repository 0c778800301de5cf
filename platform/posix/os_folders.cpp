/*
 * Fills entry_info records for a single path (lookup) or for the matching names in a folder
 * (read_folder). Both first stat an entry without following links, then follow a link to describe
 * its target. A link whose target cannot be reached goes to describe_dangling instead.
 */
#include "platform/os_calls.h"
#include "platform/posix/native_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace brevano {
namespace os {

namespace {

// Describes an entry from its own status and, for a link, its target's.
void describe(const char* name, const struct stat& own, const struct stat* target,
              entry_info& out) {
    // The target's status supplies the type, size, time and write flag; own is used only for the
    // link flag.
    const struct stat& st = target ? *target : own;
    out.name = name;
    out.is_folder = S_ISDIR(st.st_mode);
    out.size = out.is_folder ? 0 : static_cast<std::uint64_t>(st.st_size);
    out.time = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    out.attributes = 0;
    if (out.is_folder) out.attributes |= file_attribute_folder;
    if (S_ISLNK(own.st_mode)) out.attributes |= file_attribute_link;
    if (!(st.st_mode & S_IWUSR)) out.attributes |= file_attribute_read_only;
    const char* base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    // A name starting with a dot, such as ".profile", is hidden, except "." and "..".
    if (base[0] == '.' && std::strcmp(base, ".") != 0 && std::strcmp(base, "..") != 0)
        out.attributes |= file_attribute_hidden;
    // The normal flag is set only when no other flag applies.
    if (out.attributes == 0) out.attributes = file_attribute_normal;
}

// A link whose target is missing is described by the link itself, as an
// empty file.
void describe_dangling(const char* name, const struct stat& own, entry_info& out) {
    struct stat as_file = own;
    // Keeps the link's permission bits but forces a regular file type with size 0.
    as_file.st_mode = S_IFREG | (own.st_mode & 07777);
    as_file.st_size = 0;
    describe(name, own, &as_file, out);
    out.attributes |= file_attribute_link;
}

bool matches(const std::string& pattern, const char* name) {
    // Both wildcards match every name, including names without a dot, which fnmatch would reject
    // for "*.*".
    if (pattern == "*" || pattern == "*.*") return true;
    // FNM_CASEFOLD makes matching ignore case.
    return fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0;
}

struct dir_closer {
    void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

bool lookup(const std::string& path, entry_info& out) {
    std::string native = native_path(path);
    struct stat own;
    if (native.empty() || lstat(native.c_str(), &own) != 0) return false;
    if (!S_ISLNK(own.st_mode)) {
        describe(native.c_str(), own, nullptr, out);
    } else {
        struct stat target;
        if (stat(native.c_str(), &target) == 0)
            describe(native.c_str(), own, &target, out);
        else
            describe_dangling(native.c_str(), own, out);
    }
    // The record keeps the path as the caller gave it, not the converted form.
    out.name = path;
    return true;
}

bool read_folder(const std::string& folder, const std::string& pattern,
                 std::vector<entry_info>& out) {
    std::unique_ptr<DIR, dir_closer> dir(opendir(native_path(folder).c_str()));
    if (!dir) return false;
    // fstatat resolves names against the open folder, so no joined path is built.
    int fd = dirfd(dir.get());
    while (struct dirent* e = readdir(dir.get())) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (!matches(pattern, name)) continue;
        struct stat own;
        if (fstatat(fd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        entry_info info;
        if (!S_ISLNK(own.st_mode)) {
            describe(name, own, nullptr, info);
        } else {
            struct stat target;
            if (fstatat(fd, name, &target, 0) == 0)
                describe(name, own, &target, info);
            else
                describe_dangling(name, own, info);
        }
        out.push_back(std::move(info));
    }
    // Entries are appended to out without clearing it, and skipped entries do not cause failure.
    return true;
}

}  // namespace os
}  // namespace brevano
