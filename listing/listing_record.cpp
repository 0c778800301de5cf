#include "listing/listing_record.h"

#include <sstream>

#include "files/file_io.h"
#include "files/replacing_file.h"

namespace brevano {

const char* const listing_record_name = ".brevano-listings";

namespace {

// The first line of a record; a file of the record's name without it was
// not written by a listing.
const char* const record_heading = "Brevano listings written here\n";
constexpr std::size_t largest_record = 1 << 16;

// One line per listing: the name, then the file's identity, separated by
// tabs (a name holds no tab or line feed that this format cannot carry: such
// a name is simply never recognised).
std::string record_line(const std::string& name, const os::file_identity& id) {
    std::ostringstream line;
    line << name << '\t' << id.volume << '\t' << id.file << '\t' << id.size << '\t' << id.changed
         << '\n';
    return line.str();
}

// The record's text; false when there is none or the file is no record.
bool read_record(os::folder_handle f, std::string& text) {
    file_handle h = os::open_at(f, listing_record_name);
    if (h == invalid_file_handle) return false;
    text.clear();
    char buffer[4096];
    int n;
    while ((n = os::read_file(h, buffer, sizeof buffer)) > 0 && text.size() < largest_record)
        text.append(buffer, static_cast<std::size_t>(n));
    close_file(h);
    const std::size_t heading = std::char_traits<char>::length(record_heading);
    return n == 0 && text.size() >= heading && text.compare(0, heading, record_heading) == 0;
}

}  // namespace

bool listing_record_usable(os::folder_handle f) {
    os::file_identity id;
    switch (os::identify_at(f, listing_record_name, id)) {
    case os::entry_kind::missing: return true;
    case os::entry_kind::file: {
        std::string text;
        return read_record(f, text);
    }
    default: return false;
    }
}

bool recorded_as_written(os::folder_handle f, const std::string& name,
                         const os::file_identity& found) {
    std::string text;
    if (!read_record(f, text)) return false;
    const std::string line = record_line(name, found);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        if (text.compare(at, end + 1 - at, line) == 0) return true;
        at = end + 1;
    }
    return false;
}

bool record_written(os::folder_handle f, const std::string& name, const os::file_identity& written) {
    std::string old;
    std::string text = record_heading;
    if (read_record(f, old)) {
        // keep the lines of listings under other names
        std::size_t at = text.size();
        while (at < old.size()) {
            std::size_t end = old.find('\n', at);
            if (end == std::string::npos) break;
            std::string line = old.substr(at, end + 1 - at);
            if (line.compare(0, name.size() + 1, name + '\t') != 0) text += line;
            at = end + 1;
        }
    }
    text += record_line(name, written);
    replacing_file record(f, listing_record_name);
    if (!record.create()) return false;
    int n = static_cast<int>(text.size());
    if (os::write_file(record.handle(), text.data(), n) != n) return false;
    return record.commit(true);
}

}  // namespace brevano
