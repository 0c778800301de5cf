#pragma once

#include <cstdint>
#include <string>

namespace brevano {

// What a build worked on, named as the user can find it again.
struct build_subject {
    int source_kind = 0;        // 0 folder, 1 archive
    std::string source;         // the folder or archive
    std::string output;         // the output file
    std::string template_file;  // the style's template
    std::string temp_folder;    // where a gzip source is unpacked
    std::uint64_t damaged_at = 0;     // the byte of the archive where its compressed data failed
    std::uint64_t memory_needed = 0;  // what the archive's data asked for (0: not told)
    std::uint64_t memory_limit = 0;   // what the decoder was allowed
};

// The message for a failed build: what could not be done, with which path,
// and why in the system's words where it can tell ("cannot read folder
// 'photos': No such file or directory"). Without the program's name.
std::string build_failure_text(int code, const build_subject& subject);

}  // namespace brevano
