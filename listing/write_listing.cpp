#include "listing/write_listing.h"

#include "files/replacing_file.h"
#include "files/value_text.h"
#include "listing/build_result.h"
#include "listing/buffered_output.h"
#include "listing/build_progress.h"
#include "listing/listing_record.h"
#include "listing/listing_rows.h"
#include "template/run_template.h"

namespace brevano {

namespace {

// The template's path: the data folder, a backslash, the file name.
kkval template_path(const listing_parameters& p) {
    kkval path(p.data_folder);
    int n = path.length();
    if (n > 0 && path.text()[n - 1] != '\\') path.concat("\\");
    path.concat(p.template_name);
    return path;
}

// Opens the template for reading; a folder (a settings file without a
// template name names the data folder itself) is no template either.
file_handle open_template(kkval path) {
    kkfile_node entry;
    if (stat(entry, path) && entry.is_folder) return invalid_file_handle;
    return open_file(path, kkval("r"));
}

// Runs the template over the store, writing each piece of output as it
// comes. False when the template could not be read to its end (the run then
// ends rather than waiting for more input).
bool run_template_file(file_handle in, const variable_source& variables, buffered_output& out,
                       build_progress* progress) {
    int result = run_template_copying(
        variables,
        [in, progress](kkval& piece, std::int32_t max_bytes) {
            // a build asked to stop reads no more of its template
            if (progress && progress->cancel_requested) {
                piece = "";
                return 0;
            }
            return read_bytes(piece, max_bytes, in);
        },
        [&out, progress](const kkval& chunk) {
            if (progress) progress->bytes_written += static_cast<std::uint64_t>(chunk.length());
            out.write(chunk.text(), chunk.length());
        });
    // errors inside the template show in the output, not as a result
    return result != template_read_failed;
}

class file_guard {
public:
    explicit file_guard(file_handle h) : h_(h) {}
    ~file_guard() { close_file(h_); }
    file_guard(const file_guard&) = delete;
    file_guard& operator=(const file_guard&) = delete;
    file_handle get() const { return h_; }

private:
    file_handle h_;
};

// Whether the file found under the output name may be replaced: never a
// link, a folder or one of the build's own inputs; in a per-folder run only
// a listing that the folder's record names.
build_result check_existing(const output_place& place, const os::file_identity& found, os::entry_kind kind,
                            const listing_parameters& p, file_handle template_file) {
    switch (kind) {
    case os::entry_kind::missing: return build_ok;
    case os::entry_kind::link: return build_output_is_link;
    case os::entry_kind::file: break;
    default: return build_output_failed;
    }
    os::file_identity input;
    if (os::identify(template_file, input) && input.same_file(found)) return build_output_is_input;
    if (p.settings_file.length() > 0 && os::identify(path_text(p.settings_file), input) &&
        input.same_file(found))
        return build_output_is_input;
    if (place.per_folder && !recorded_as_written(place.folder, place.name, found))
        return build_output_foreign;
    return build_ok;
}

}  // namespace

bool is_plain_template_name(const kkval& name) {
    std::string text = text_of(name);
    return text.find_first_of("/\\:") == std::string::npos && text != "." && text != "..";
}

build_result write_listing(kkfile_tree& tree, const listing_parameters& p, const output_place& place) {
    if (!is_plain_template_name(p.template_name)) return build_template_name_refused;
    file_guard in(open_template(template_path(p)));
    if (in.get() == invalid_file_handle) return build_template_missing;

    os::file_identity found;
    const os::entry_kind kind = os::identify_at(place.folder, place.name, found);
    if (build_result refused = check_existing(place, found, kind, p, in.get())) return refused;
    if (place.per_folder && !listing_record_usable(place.folder)) return build_output_foreign;

    replacing_file output(place.folder, place.name);
    if (!output.create()) return build_output_failed;
    bool complete, written;
    {
        const listing_rows rows(tree, p);
        buffered_output out(output.handle());
        complete = run_template_file(in.get(), rows, out, p.progress);
        out.flush();
        written = !out.failed();
    }
    tree.clear();  // the output is written: the tree is needed no longer
    // stopped part-way: the temporary file goes, whatever had the name stays
    if (p.progress && p.progress->cancel_requested) return build_cancelled;
    if (!complete) return build_template_unreadable;
    if (!written || !output.commit(kind != os::entry_kind::missing)) return build_output_unwritable;
    if (place.per_folder) {
        os::file_identity now_written;
        if (os::identify_at(place.folder, place.name, now_written) != os::entry_kind::file ||
            !record_written(place.folder, place.name, now_written))
            return build_output_unwritable;
    }
    return build_ok;
}

}  // namespace brevano
