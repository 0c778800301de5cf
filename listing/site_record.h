#pragma once

// The record of a site's pages: which files of its folder a run wrote, so
// that the next run replaces them and removes those of folders that are
// gone, and touches nothing else. It lies at the site's top (".brevano-site":
// a heading line, then one line per page with its path inside the site and
// the file's identity, as a per-folder listing's record names its file);
// only a record of the user's own counts, and only its owner may write it.
//
// The run writes its own record as it goes, beside the old one under a
// temporary name, and puts it in place at the end. A run that ended
// before that leaves the temporary file: the next run takes its lines as
// its own too, so that the pages it wrote stay known.
//
// What a run keeps of the old record is a 64-bit fingerprint per line:
// eight bytes per page, not the lines.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/replacing_file.h"
#include "platform/folder_access.h"

namespace brevano {

extern const char* const site_record_name;

class site_record {
public:
    // Reads the record in site (not owned: it must stay open while this is
    // used) and starts the run's own.
    explicit site_record(os::folder_handle site);
    ~site_record();
    site_record(const site_record&) = delete;
    site_record& operator=(const site_record&) = delete;

    // Whether the run can keep a record: there is none yet or the file of
    // its name is one, and the run's own could be started.
    bool usable() const { return usable_; }
    // Whether an earlier run left a record here (put in place, or the
    // temporary one of a run that ended before it could).
    bool earlier_run() const { return old_is_record_ || !leftovers_.empty(); }
    // Whether an earlier run wrote found as the page at path.
    bool wrote(const std::string& path, const os::file_identity& found) const;
    // Notes the page written at path (a "/"-separated path inside the site).
    void note_written(const std::string& path, const os::file_identity& written);
    // Notes that the page at path could not be written: whatever an earlier
    // run wrote there stays its own.
    void note_failed(const std::string& path);

    // Ends the run's record: the pages of the old one not written again,
    // unless failed, are removed when remove_gone says so (the walk saw the
    // whole tree) and still named otherwise; then the record is put in
    // place. False when it cannot be written. The pages that could not be
    // removed go to not_removed.
    bool finish(bool remove_gone, std::vector<std::string>& not_removed);

private:
    void add_lines_of(const std::string& name);
    void write(const std::string& text);

    os::folder_handle site_;
    bool usable_ = false;
    bool old_is_record_ = false;
    std::vector<std::uint64_t> fingerprints_;  // of the old lines, sorted
    std::vector<std::string> leftovers_;       // temporary records of ended runs
    std::unordered_set<std::string> failed_;
    std::unique_ptr<replacing_file> own_;
    std::string pending_;  // written in pieces
    bool write_failed_ = false;
};

}  // namespace brevano
