#include "listing/write_listing.h"

#include "listing/build_result.h"
#include "listing/buffered_output.h"
#include "listing/build_progress.h"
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
        variables, [in](kkval& piece, std::int32_t max_bytes) { return read_bytes(piece, max_bytes, in); },
        [&out, progress](const kkval& chunk) {
            if (progress) progress->bytes_written += static_cast<std::uint64_t>(chunk.length());
            out.write(chunk.text(), chunk.length());
        });
    // errors inside the template show in the output, not as a result
    return result != template_read_failed;
}

// Creates the output, runs the template over the rows and writes its output.
int write_rows(const listing_rows& rows, const listing_parameters& p) {
    file_handle output = open_file(p.save, kkval("w"));
    if (output == invalid_file_handle) return build_output_failed;
    file_handle in = open_template(template_path(p));
    if (in == invalid_file_handle) {
        close_file(output);
        return build_template_missing;
    }
    bool complete;
    {
        buffered_output out(output);
        complete = run_template_file(in, rows, out, p.progress);
    }
    close_file(in);
    close_file(output);
    return complete ? build_ok : build_template_unreadable;
}

}  // namespace

int write_listing(kkfile_tree& tree, const listing_parameters& p) {
    int result = build_ok;
    {
        const listing_rows rows(tree, p);
        result = write_rows(rows, p);
    }
    tree.clear();  // the output is written: the tree is needed no longer
    return result;
}

}  // namespace brevano
