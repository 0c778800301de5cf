#pragma once

// One entry of a snapshot file: what a listing saw of one file, folder or
// link of a source, as stored and as read back.

#include <cstdint>
#include <string>

namespace brevano {

// The kinds a snapshot keeps apart (stored as these numbers). A link is a
// symbolic link or junction, whatever it leads to.
enum class entry_kind : int { file = 0, folder = 1, link = 2 };

struct snapshot_entry {
    // UTF-8, "/" between names, relative to the top of the run's source
    // (no leading "/"); an archive member's path inside its archive.
    std::string path;
    entry_kind kind = entry_kind::file;
    std::uint64_t size = 0;     // bytes; 0 for folders
    std::int64_t modified = 0;  // last write, whole seconds since 1970 UTC (no fractions are kept)
    // Which file it is: device and inode on Linux, the volume's serial
    // number and the file index on Windows; 0, 0 where the source has none
    // (archive members, file lists, remote sources).
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Lower-case hexadecimal, of the run's digest kind; "" when none was
    // computed (no digests asked, a folder, or a file that could not be read).
    std::string digest;
};

// The order entries of a run are handed out in: bytes of the path compared
// as unsigned, except that "/" comes before every other byte. A folder is
// thus followed at once by everything below it, and siblings come by name:
// two runs read in this order can be merged side by side. Negative when a
// comes first.
int compare_snapshot_paths(const std::string& a, const std::string& b);

}  // namespace brevano
