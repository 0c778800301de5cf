#pragma once

#include <cstdint>
#include <string>

#include "listing/build_result.h"

namespace brevano {

// What a build worked on, named as the user can find it again.
struct build_subject {
    source_kind source = source_kind::folder;
    std::string source_path;    // the folder or archive
    std::string output;         // the output file
    std::string template_file;  // the style's template
    std::string temp_folder;    // where a listing for standard output is made first
    std::uint64_t memory_limit = 0;   // what the decoder was allowed
    std::string exclude_file;   // the file of ignore patterns, as the user named it
    std::string snapshot_file;  // the snapshot file, as the user named it
};

// The message for a failed build: what could not be done, with which path,
// and why in the system's words where the outcome carries them ("cannot
// read folder 'photos': No such file or directory"). Without the program's
// name.
std::string build_failure_text(const build_outcome& outcome, const build_subject& subject);

}  // namespace brevano
