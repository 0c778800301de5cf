#include "files/archive_kind.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/kkval.h"
#include "files/file_io.h"

namespace brevano {

const char known_archive_kinds[] =
    ".tar, .tar.gz (.tgz), .tar.bz2, .tar.xz, .tar.zst and .zip, also a zip under another name "
    "(.whl, .jar, .epub, .apk, .docx)";

namespace {

const struct {
    const char* extension;
    archive_kind kind;
} kinds_by_extension[] = {
    {".zip", archive_kind::zip},        {".tar", archive_kind::tar},
    {".gz", archive_kind::tar_gz},      {".tgz", archive_kind::tar_gz},
    {".tar_gz", archive_kind::tar_gz},  {".bz2", archive_kind::tar_bzip2},
    {".tbz", archive_kind::tar_bzip2},  {".tbz2", archive_kind::tar_bzip2},
    {".tb2", archive_kind::tar_bzip2},  {".xz", archive_kind::tar_xz},
    {".txz", archive_kind::tar_xz},     {".zst", archive_kind::tar_zstd},
    {".tzst", archive_kind::tar_zstd},
};

// The bytes each kind starts with (a tar: "ustar" in its first header).
const struct {
    std::size_t offset;
    const char* bytes;
    std::size_t length;
    archive_kind kind;
} kinds_by_signature[] = {
    {0, "PK\x03\x04", 4, archive_kind::zip},
    {0, "PK\x05\x06", 4, archive_kind::zip},  // a zip without members
    {0, "\x1f\x8b", 2, archive_kind::tar_gz},
    {0, "BZh", 3, archive_kind::tar_bzip2},
    {0, "\xfd" "7zXZ\x00", 6, archive_kind::tar_xz},
    {0, "\x28\xb5\x2f\xfd", 4, archive_kind::tar_zstd},
    {257, "ustar", 5, archive_kind::tar},
};

constexpr int signature_bytes = 262;

archive_kind archive_kind_by_signature(const kkval& path) {
    file_handle h = open_file(path, kkval("r"));
    if (h == invalid_file_handle) return archive_kind::unknown;
    kkval head("");
    const int n = read_bytes(head, signature_bytes, h);
    close_file(h);
    if (n <= 0) return archive_kind::unknown;
    const std::size_t length = static_cast<std::size_t>(head.length());
    for (const auto& s : kinds_by_signature) {
        if (s.offset + s.length <= length && std::memcmp(head.text() + s.offset, s.bytes, s.length) == 0)
            return s.kind;
    }
    return archive_kind::unknown;
}

}  // namespace

archive_kind archive_kind_by_name(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return archive_kind::unknown;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& k : kinds_by_extension)
        if (extension == k.extension) return k.kind;
    return archive_kind::unknown;
}

archive_kind archive_kind_of(const kkval& path) {
    const std::string name(path.text(), static_cast<std::size_t>(path.length()));
    const archive_kind by_name = archive_kind_by_name(name);
    return by_name != archive_kind::unknown ? by_name : archive_kind_by_signature(path);
}

}  // namespace brevano
