/*
 * Wraps os calls for the process's folders and files, turning kkval arguments into text and
 * results back into kkval. Operations that take a mutable path normalise it in place first, so the
 * caller's value changes too.
 */
#include "files/process_folders.h"

#include "platform/os_calls.h"
#include "files/value_text.h"

namespace brevano {

bool write_stdout(const kkval& v) {
    return os::write_stdout(v.text(), static_cast<std::size_t>(v.length()));
}

bool module_file_name(kkval& out) {
    std::string name;
    if (!os::module_file_name(name)) return false;
    set_text(out, name);
    return true;
}

int current_directory(kkval& out) {
    std::string folder;
    if (!os::current_directory(folder)) return 0;
    set_text(out, folder);
    return out.length();
}

bool set_current_directory(kkval& path) {
    normalise_path(path);
    return os::set_current_directory(text_of(path));
}

bool lies_within(const kkval& folder, const kkval& path) {
    std::string outer, inner;
    if (!os::resolved_path(text_of(folder), outer) || !os::resolved_path(text_of(path), inner)) return false;
    // A final "\" is forced so that a sibling sharing a prefix, such as C:\ab against folder C:\a,
    // does not count as inside.
    if (outer.empty() || outer.back() != '\\') outer += '\\';
    // The strict length test keeps the folder itself from lying within itself.
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0;
}

int temp_path(kkval& out) {
    std::string folder;
    if (!os::temp_folder(folder)) return 0;
    set_text(out, folder);
    return out.length();
}

int temp_file_name(kkval& out) {
    std::string name;
    if (!os::create_temp_file(name)) {
        out = "";
        return 0;
    }
    set_text(out, name);
    // Success returns 1, not the length as temp_path does.
    return 1;
}

bool create_directory(kkval& path) {
    normalise_path(path);
    return os::create_directory(text_of(path));
}

bool delete_file(kkval& path) {
    normalise_path(path);
    return os::delete_file(text_of(path));
}

bool remove_directory(kkval& path) {
    normalise_path(path);
    return os::remove_directory(text_of(path));
}

bool copy_file(kkval& from, kkval& to, bool overwrite) {
    normalise_path(from);
    normalise_path(to);
    return os::copy_file(text_of(from), text_of(to), overwrite);
}

bool disk_free_space(const kkval& path, kkval& out) {
    std::uint64_t bytes = 0;
    if (!os::disk_free_space(path_text(path), bytes)) {
        // out is set to 0 before the failure return, so callers reading it still see a number.
        out = 0;
        return false;
    }
    out = static_cast<double>(bytes);
    return true;
}

}  // namespace brevano
