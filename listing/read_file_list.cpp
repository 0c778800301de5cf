/*
 * Reads a file list into the tree with read_file_list and turns its result into a build_outcome.
 * The native path and the count of skipped lines are set in every case. A failure gets
 * build_list_failed and a message prefixed with the failing file and line. A successful read is
 * still flagged when the tree nests deeper than archive_depth_limit.
 */
#include "listing/read_file_list.h"

#include "files/file_list.h"
#include "listing/read_archive.h"
#include "platform/library_file_access.h"

namespace brevano {

build_outcome read_list_source(kkfile_tree& tree, const listing_parameters& p) {
    build_outcome outcome;
    const list_read read = read_file_list(p.path, p.list_form_read, p.skip_bad_lines, tree);
    outcome.path = native_file_name(p.path.text());
    outcome.lines_skipped = read.skipped;
    if (!read.ok()) {
        outcome.code = build_list_failed;
        std::string where;
        // a part of an inventory is named; the list itself is the subject
        if (read.file != p.path.text() && read.file != "standard input") where = "'" + native_file_name(read.file) + "' ";
        if (read.line > 0) where += "line " + std::to_string(read.line) + ": ";
        outcome.system_error = where + read.failure;
        return outcome;
    }
    if (nested_deeper_than(tree, archive_depth_limit)) outcome.code = build_archive_too_deep;
    return outcome;
}

}  // namespace brevano
