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
// Only a record of the user's own counts: one that another user wrote (in a
// folder that others may add files to) could name any file of the user's.
bool read_record(os::folder_handle f, std::string& text) {
    file_handle h = os::open_at(f, listing_record_name);
    if (h == invalid_file_handle) return false;
    if (!os::owned_by_this_user(h)) {
        close_file(h);
        return false;
    }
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

listing_record::listing_record(os::folder_handle f) : folder_(f) {
    os::file_identity id;
    switch (os::identify_at(f, listing_record_name, id)) {
    case os::entry_kind::missing: usable_ = true; break;
    case os::entry_kind::file: usable_ = read_ = read_record(f, text_); break;
    default: break;
    }
    if (!read_) text_.clear();
}

bool listing_record::names(const std::string& name, const os::file_identity& found) const {
    const std::string line = record_line(name, found);
    for (std::size_t at = 0; at < text_.size();) {
        std::size_t end = text_.find('\n', at);
        if (end == std::string::npos) break;
        if (text_.compare(at, end + 1 - at, line) == 0) return true;
        at = end + 1;
    }
    return false;
}

bool listing_record::note_written(const std::string& name, const os::file_identity* previous,
                                  const os::file_identity& written) {
    std::string text = record_heading;
    // keep the lines of listings under other names
    for (std::size_t at = text.size(); at < text_.size();) {
        std::size_t end = text_.find('\n', at);
        if (end == std::string::npos) break;
        if (text_.compare(at, name.size() + 1, name + '\t') != 0) text.append(text_, at, end + 1 - at);
        at = end + 1;
    }
    if (previous) text += record_line(name, *previous);
    text += record_line(name, written);
    replacing_file record(folder_, listing_record_name);
    if (!record.create()) return false;
    // nobody else may change what it names
    os::keep_writes_to_owner(record.handle());
    int n = static_cast<int>(text.size());
    // a record that was not there when read is not one to replace
    if (os::write_file(record.handle(), text.data(), n) != n || !record.commit(read_)) return false;
    text_.swap(text);
    read_ = usable_ = true;
    return true;
}

}  // namespace brevano
