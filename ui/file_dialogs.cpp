/*
 * Fills toolkit dialog requests from the dialog objects' fields, runs the dialogs and copies the
 * answers back. Both dialogs first pass their starting folder through dialog_folder. The open and
 * save run always starts on the first filter and trims the proposed name to fit the name buffer.
 * It keeps the trimmed folder in initial_dir and writes the toolkit's options back, so the next
 * run starts from them.
 */
#include "ui/file_dialogs.h"

#include <string>

namespace brevano {

namespace {
constexpr int file_name_buffer = 1024;

// The whole text of v, NUL bytes included.
std::string bytes_of(const kkval& v) { return std::string(v.text(), static_cast<std::size_t>(v.length())); }
}  // namespace

kkval dialog_folder(const kkval& dir) {
    std::string d = bytes_of(dir);
    while (!d.empty() && d.back() == '\\') d.pop_back();
    // Example: "C:\\" is trimmed to "C:" and then gets its backslash back, while "D:\docs\\"
    // becomes "D:\docs".
    if (d.size() == 2 && d[1] == ':') d += '\\';
    return kkval(d.c_str());
}

bool win_open_save_dialog::run(bool save) {
    forms::file_dialog_request request;
    request.owner = owner;
    request.save = save;
    request.filters = filters;
    request.filter_index = 1;
    // the name field holds at most 1023 bytes
    request.initial_name = std::string(initial_name.text()).substr(0, file_name_buffer - 1);
    initial_dir = dialog_folder(initial_dir);
    request.initial_dir = initial_dir.text();
    request.title = title.text();
    request.default_ext = default_ext.text();
    request.options = options;
    bool confirmed = toolkit_.run_file_dialog(request);
    if (confirmed) {
        path = request.path.c_str();
        name_offset = request.name_offset;
    } else {
        path = "";
        name_offset = -1;
    }
    options = request.options;
    return confirmed;
}

bool win_dir_open_dialog::Browse() {
    forms::folder_dialog_request request;
    request.owner = owner;
    // An empty initial_dir is passed on as empty rather than through dialog_folder.
    request.initial_dir = initial_dir.length() > 0 ? dialog_folder(initial_dir).text() : "";
    request.title = title.text();
    if (!toolkit_.run_folder_dialog(request)) return false;
    // a virtual folder without a path in the file system is no choice
    path = request.path.c_str();
    return !request.path.empty();
}

}  // namespace brevano
