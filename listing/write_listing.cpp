#include "listing/write_listing.h"

#include "files/process_folders.h"
#include "files/replacing_file.h"
#include "files/value_text.h"
#include "listing/build_result.h"
#include "listing/buffered_output.h"
#include "listing/build_progress.h"
#include "listing/change_rows.h"
#include "listing/listing_record.h"
#include "listing/listing_rows.h"
#include "template/run_template.h"

namespace brevano {

kkval template_path(const listing_parameters& p) {
    kkval path(p.data_folder);
    int n = path.length();
    if (n > 0 && path.text()[n - 1] != '\\') path.concat("\\");
    path.concat(p.template_name);
    return path;
}

namespace {

// Whether the template is a file that a symbolic link leads out of the data
// folder to: it may be anything of the user's, and the listing would publish it.
bool template_outside(const kkval& data_folder, kkval path) {
    if (lies_within(data_folder, path)) return false;
    kkfile_node entry;
    return stat(entry, path) && !entry.is_folder;
}

// Opens the template for reading; a folder (a settings file without a
// template name names the data folder itself) is no template either.
file_handle open_template(kkval path) {
    kkfile_node entry;
    if (stat(entry, path) && entry.is_folder) return invalid_file_handle;
    return open_file(path, kkval("r"));
}

// Reads the template file piece by piece; a build asked to stop reads no
// more of it.
template_reader reader_of(file_handle in, build_progress* progress) {
    return [in, progress](kkval& piece, std::int32_t max_bytes) {
        if (progress && progress->cancel_requested) {
            piece = "";
            return 0;
        }
        return read_bytes(piece, max_bytes, in);
    };
}

// Whether the file found under the output name may be replaced: never a
// link, a folder or one of the build's own inputs; under a recorded name
// only a listing that the folder's record names, unless forced.
build_result check_existing(const output_place& place, const os::file_identity& found, os::entry_kind kind,
                            const listing_template& tpl, const listing_record* record) {
    switch (kind) {
    case os::entry_kind::missing: return build_ok;
    case os::entry_kind::link: return build_output_is_link;
    case os::entry_kind::file: break;
    default: return build_output_failed;
    }
    if (tpl.is_input(found)) return build_output_is_input;
    if (record && !place.force && !record->names(place.name, found)) return build_output_foreign;
    return build_ok;
}

// Whether the listing may be written to place: the file found there may be
// replaced, and a record to note it in can be written.
build_result check_place(const output_place& place, const os::file_identity& found, os::entry_kind kind,
                         const listing_template& tpl, const listing_record* record) {
    if (build_result refused = check_existing(place, found, kind, tpl, record)) return refused;
    if (record && !record->usable()) return build_output_foreign;
    return build_ok;
}

// The last steps of a listing: the complete output renamed into place, and
// under a recorded name noted in the folder's record first. The record then
// names the file replaced as well as the new one, so that a run ended
// between the two steps leaves a folder the next run takes over; and the
// file replaced must still be the one checked (anything else put there
// meanwhile stays, and the folder is skipped). Works in a folder handle of
// its own when it is done later, after the walk has closed its own.
class output_commit {
public:
    using commit_step = build_watcher::commit_step;

    output_commit(os::folder_handle folder, bool own_folder, const output_place& place, os::entry_kind found_kind,
                  const os::file_identity& found, std::function<void(commit_step)> watch)
        : folder_(folder), own_folder_(own_folder), name_(place.name), replace_(found_kind != os::entry_kind::missing),
          found_(found), watch_(std::move(watch)), output_(folder, name_) {
        if (place.recorded) record_ = std::make_unique<listing_record>(folder);
    }
    ~output_commit() {
        output_.discard();
        if (own_folder_) os::close_folder(folder_);
    }
    output_commit(const output_commit&) = delete;
    output_commit& operator=(const output_commit&) = delete;

    listing_record* record() { return record_.get(); }
    replacing_file& output() { return output_; }

    build_result operator()() {
        if (!record_) return output_.commit(replace_) ? build_ok : build_output_unwritable;
        os::file_identity written;
        if (!output_.close(written)) return build_output_unwritable;
        if (watch_) watch_(commit_step::listing_closed);
        if (!record_->note_written(name_, replace_ ? &found_ : nullptr, written)) return build_output_unwritable;
        if (watch_) watch_(commit_step::record_noted);
        switch (output_.put_in_place(replace_ ? &found_ : nullptr)) {
        case os::replace_outcome::replaced: return build_ok;
        case os::replace_outcome::changed:
        case os::replace_outcome::kept_both: return build_output_foreign;
        case os::replace_outcome::failed: break;
        }
        return build_output_unwritable;
    }

private:
    os::folder_handle folder_;
    bool own_folder_;
    std::string name_;
    bool replace_;
    os::file_identity found_;
    std::function<void(commit_step)> watch_;
    replacing_file output_;
    std::unique_ptr<listing_record> record_;
};

}  // namespace

listing_template::listing_template(const listing_parameters& p, bool many_listings) : many_(many_listings) {
    // every file the run reads: the settings, the tables, an archive source
    std::vector<kkval> inputs = p.table_files;
    if (p.settings_file.length() > 0) inputs.push_back(p.settings_file);
    if (p.source == source_kind::archive) inputs.push_back(p.path);
    for (const given_source& source : p.sources)
        if (source.kind != source_kind::folder) inputs.push_back(kkval(source.path.c_str()));
    for (const kkval& input : inputs) {
        os::file_identity id;
        if (os::identify(path_text(input), id)) input_ids_.push_back(id);
    }
    if (!is_plain_template_name(p.template_name)) {
        status_ = build_template_name_refused;
        return;
    }
    if (template_outside(p.data_folder, template_path(p))) {
        status_ = build_template_outside;
        return;
    }
    file_ = open_template(template_path(p));
    if (file_ == invalid_file_handle) {
        status_ = build_template_missing;
        return;
    }
    os::file_identity id;
    if (os::identify(file_, id)) input_ids_.push_back(id);
}

listing_template::~listing_template() { close_file(file_); }

bool listing_template::is_input(const os::file_identity& found) const {
    for (const os::file_identity& id : input_ids_)
        if (id.same_file(found)) return true;
    return false;
}

bool listing_template::run(const variable_source& variables, buffered_output& out, build_progress* progress) {
    auto copy = [&out, progress](const kkval& chunk) {
        // a build asked to stop writes no more: its file is removed anyway
        if (progress && progress->cancel_requested) return;
        if (progress) progress->bytes_written += static_cast<std::uint64_t>(chunk.length());
        out.write(chunk.text(), chunk.length());
    };
    if (many_ && !read_tried_) {
        // read whole, whatever the build is asked meanwhile: a stop ends the
        // listings, not the reading of the template
        read_tried_ = true;
        read_before_ = true;
        parsed_.read(reader_of(file_, nullptr));
    }
    if (parsed_.ready()) {
        parsed_.run(variables, copy);
        return true;
    }
    if (read_before_ && seek(file_, 0, seek_origin::begin) != 0) return false;
    read_before_ = true;
    // errors inside the template show in the output, not as a result
    return run_template_copying(variables, reader_of(file_, progress), copy) != template_read_failed;
}

bool is_plain_template_name(const kkval& name) {
    std::string text = text_of(name);
    return text.find_first_of("/\\:") == std::string::npos && text != "." && text != "..";
}

build_result output_refusal(const output_place& place, const listing_template& tpl) {
    if (build_result refused = tpl.status()) return refused;
    os::file_identity found;
    const os::entry_kind kind = os::identify_at(place.folder, place.name, found);
    std::unique_ptr<listing_record> record;
    if (place.recorded) record = std::make_unique<listing_record>(place.folder);
    return check_place(place, found, kind, tpl, record.get());
}

build_result write_listing(kkfile_tree& tree, const listing_parameters& p, const output_place& place,
                           listing_template& tpl, const build_watcher& watch, row_lookups* lookups,
                           std::function<build_result()>* later, std::optional<build_result>* refusal) {
    if (build_result refused = tpl.status()) {
        if (refusal) *refusal = refused;
        return refused;
    }

    os::file_identity found;
    const os::entry_kind kind = os::identify_at(place.folder, place.name, found);
    const os::folder_handle folder = later ? os::duplicate_folder(place.folder) : place.folder;
    if (folder == os::invalid_folder) return build_output_failed;
    auto commit = std::make_shared<output_commit>(folder, later != nullptr, place, kind, found, watch.commit_step_taken);
    listing_record* record = commit->record();
    const build_result refused = check_place(place, found, kind, tpl, record);
    if (refusal) *refusal = refused;
    if (refused) return refused;

    replacing_file& output = commit->output();
    if (!output.create()) return build_output_failed;
    bool complete, written;
    {
        // the variables of changes share the rows' look-ups
        std::unique_ptr<row_lookups> own_lookups;
        if (p.changes && !lookups) own_lookups = std::make_unique<row_lookups>(p);
        row_lookups* shared = lookups ? lookups : own_lookups.get();
        const listing_rows rows(tree, p, shared);
        buffered_output out(output.handle());
        if (p.changes) {
            const change_rows changes(rows, tree, *p.changes, p, *shared);
            complete = tpl.run(changes, out, watch.progress);
        } else {
            complete = tpl.run(rows, out, watch.progress);
        }
        out.flush();
        written = !out.failed();
    }
    tree.clear();  // the output is written: the tree is needed no longer
    // stopped part-way: the temporary file goes, whatever had the name stays
    if (watch.cancelled()) return build_cancelled;
    if (!complete) return build_template_unreadable;
    if (!written) return build_output_unwritable;
    if (!later) return (*commit)();
    *later = [commit] { return (*commit)(); };
    return build_ok;
}

}  // namespace brevano
