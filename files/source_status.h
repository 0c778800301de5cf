#pragma once

#include <cstdint>
#include <string>

namespace brevano {

class kkval;

// How reading a source (a folder, a tar in any compression, a zip archive)
// went. A reader fills it where the failure happens, so that whoever reports
// it can name the cause without looking at the path again.
enum class source_code {
    read,          // the entries are in the tree
    not_tar,       // a tar that cannot be opened, ends inside a header or a member's data, or has a damaged header
    not_packed,    // not data of its compression, or the file cannot be opened
    unreadable,    // a read of the file failed
    damaged,       // compressed data damaged or cut short after it gave some of the tar
    memory_limit,  // the compressed data asks for more memory than the decoder's limit
    unavailable,   // this build has no decoder for the compression
    not_zip,       // not a file that opens as a zip archive
    zip_damaged,   // a zip entry that cannot be read
    folder_unreadable,  // the folder cannot be entered or read
};

struct source_status {
    source_code code = source_code::read;
    std::string path;          // the source, in the system's form
    std::string system_error;  // the system's words for the cause; empty when it gave none
    std::uint64_t damaged_at = 0;     // damaged: the byte of the file where that showed
    std::uint64_t memory_needed = 0;  // memory_limit: what the data asked for; 0 when it does not tell

    bool ok() const { return code == source_code::read; }
};

// A read of the file at path that ended as code: the system's reason is
// asked for at once, while the failure is the file's state.
source_status file_source_failure(const kkval& path, source_code code);

}  // namespace brevano
