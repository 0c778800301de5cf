#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "files/file_tree.h"
#include "listing/build_result.h"
#include "listing/build_watcher.h"
#include "listing/listing_parameters.h"
#include "platform/folder_access.h"
#include "template/parsed_template.h"

namespace brevano {

class row_lookups;

class buffered_output;

// Where a listing is written: a file name inside an open folder.
struct output_place {
    os::folder_handle folder = os::invalid_folder;  // not owned
    std::string name;
    // A file already under the name is replaced only when the folder's
    // listing record says an earlier listing wrote it (or with force), and
    // the listing written is noted in the record.
    bool recorded = false;
    bool force = false;
};

// The template of a build and the build's own input files, found once for
// all the listings the build writes. The template is opened once; when the
// build writes many listings (one per folder) it is also read and tokenized
// once and run again for each (see parsed_template).
// The template's path: the data folder, a backslash, the file name.
kkval template_path(const listing_parameters& p);

class listing_template {
public:
    listing_template(const listing_parameters& p, bool many_listings);
    ~listing_template();
    listing_template(const listing_template&) = delete;
    listing_template& operator=(const listing_template&) = delete;

    // build_ok, or why no listing can be made with this template.
    build_result status() const { return status_; }
    // Whether found is one of the build's inputs (the template, the settings
    // file, the data tables, an archive source), which its output never
    // replaces.
    bool is_input(const os::file_identity& found) const;
    // Runs the template over variables into out. False when it could not be
    // read to its end (the run then ends rather than waiting for more).
    bool run(const variable_source& variables, buffered_output& out, build_progress* progress);

private:
    build_result status_ = build_ok;
    file_handle file_ = invalid_file_handle;
    bool many_;
    bool read_tried_ = false;
    bool read_before_ = false;  // a run has read the file: it starts again from its start
    parsed_template parsed_;
    std::vector<os::file_identity> input_ids_;  // of the template and the other inputs
};

// The second half of a build: turns the ordered tree into the template
// variables, runs the build's template over them and writes its output to
// place, whole or not at all (a temporary file beside it, renamed into place
// once complete: a failed build leaves the earlier file as it was). Gives
// build_ok or the failure's code. The tree is emptied once the output is
// written.
//
// With later given, a complete output is not put in place here: later gets
// the step that does it (and answers its code), which may be done on another
// thread after place.folder is closed; write_listing then answers build_ok.
// refusal, when given, gets what output_refusal would have answered just
// before anything was written, once write_listing has asked it.
// watch sees the progress and the commit steps; lookups are those the run's
// listings share (null: the listing makes its own).
[[nodiscard]] build_result write_listing(kkfile_tree& tree, const listing_parameters& p,
                                         const output_place& place, listing_template& tpl,
                                         const build_watcher& watch, row_lookups* lookups,
                                         std::function<build_result()>* later = nullptr,
                                         std::optional<build_result>* refusal = nullptr);

// Why a listing written to place now would be refused before anything is
// written, as write_listing decides it (build_ok when it would not be): a
// folder that cannot be searched, or a file in the way that the listing may
// not replace.
[[nodiscard]] build_result output_refusal(const output_place& place, const listing_template& tpl);

// Whether a template name names a file of the data folder itself: no folder
// part and no way out of it.
bool is_plain_template_name(const kkval& name);

}  // namespace brevano
