/*
 * Keeps the site's record: a heading line, then one tab-separated line per page written (path,
 * volume, file id, size, change time). The constructor reads the old record and any temporary
 * records that killed runs left behind. It keeps only each line's FNV-1a hash, so that wrote() can
 * tell whether a file still matches a page this site wrote. It then creates a new record through a
 * replacing_file. note_written adds a line as each page is written. finish rereads the old lines,
 * carries forward or deletes the pages not written again, and commits the new record over the old
 * one.
 */
#include "listing/site_record.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "files/file_io.h"

namespace brevano {

const char* const site_record_name = ".brevano-site";

namespace {

const char* const record_heading = "Brevano site pages written here\n";
// Lines gather in pending_ and go to the system in 64 KiB pieces, apart from the flushes in
// note_written and finish.
constexpr std::size_t write_piece = 1 << 16;

std::string record_line(const std::string& path, const os::file_identity& id) {
    std::ostringstream line;
    // parse_line rebuilds this line and compares it with the one read, so the two must change
    // together.
    line << path << '\t' << id.volume << '\t' << id.file << '\t' << id.size << '\t' << id.changed << '\n';
    return line.str();
}

std::uint64_t fingerprint(const char* bytes, std::size_t n) {
    // wrote() compares only these hashes, so the lines of old records need not be kept in memory.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
    return h;
}

// Calls take for every line of the record file name in site (each with its
// line feed); false when it is no record of this user's.
bool read_lines(os::folder_handle site, const std::string& name, const std::function<void(const std::string&)>& take) {
    file_handle h = os::open_at(site, name);
    if (h == invalid_file_handle) return false;
    if (!os::owned_by_this_user(h)) {
        close_file(h);
        return false;
    }
    const std::string heading = record_heading;
    std::string text;
    bool headed = false;
    char buffer[1 << 14];
    int n;
    // A line can span reads: text keeps the unfinished tail until its line feed arrives, and a
    // final line without one never reaches take.
    while ((n = os::read_file(h, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        std::size_t at = 0;
        for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            std::string line = text.substr(at, end + 1 - at);
            // The first whole line must equal the heading exactly, or the file is not a record.
            if (!headed) {
                if (line != heading) {
                    close_file(h);
                    return false;
                }
                headed = true;
            } else {
                take(line);
            }
        }
        text.erase(0, at);
        // Buffered text longer than the heading with no line feed yet cannot be the heading, so
        // reading stops and the result is false.
        if (!headed && text.size() > heading.size()) break;
    }
    close_file(h);
    return headed;
}

// The path of a page line and its identity; false for a line of no page.
bool parse_line(const std::string& line, std::string& path, os::file_identity& id) {
    const std::size_t tab = line.find('\t');
    // This rejects an empty path and lines without a tab, such as the heading.
    if (tab == std::string::npos || tab == 0) return false;
    path = line.substr(0, tab);
    std::istringstream rest(line.substr(tab + 1));
    rest >> id.volume >> id.file >> id.size >> id.changed;
    // The round trip rejects text that >> accepts but record_line never writes, such as "+5" or
    // extra fields.
    return !rest.fail() && record_line(path, id) == line;
}

// The folder of a page path and its file name, opened step by step from
// the site's top; invalid_folder when it is not there.
os::folder_handle open_page_folder(os::folder_handle site, const std::string& path, std::string& file) {
    os::folder_handle at = os::duplicate_folder(site);
    std::size_t from = 0;
    // Parts that are "", "." or ".." are refused, so a recorded path is only followed downward
    // from the site's top.
    for (std::size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1) {
        const std::string part = path.substr(from, slash - from);
        const os::folder_handle next =
            part.empty() || part == "." || part == ".." ? os::invalid_folder : os::open_subfolder(at, part);
        // Each step closes the folder before it, so one handle is held at a time; the caller
        // closes the one returned.
        os::close_folder(at);
        if (next == os::invalid_folder) return os::invalid_folder;
        at = next;
    }
    file = path.substr(from);
    return at;
}

}  // namespace

site_record::site_record(os::folder_handle site) : site_(site) {
    os::file_identity id;
    // No record means a fresh site that can be used; a file must first prove to be a record; any
    // other kind leaves usable_ false.
    switch (os::identify_at(site, site_record_name, id)) {
    case os::entry_kind::missing: usable_ = true; break;
    case os::entry_kind::file: usable_ = old_is_record_ = true; break;
    default: break;
    }
    if (old_is_record_) {
        old_is_record_ = read_lines(site, site_record_name, [this](const std::string& line) {
            fingerprints_.push_back(fingerprint(line.data(), line.size()));
        });
        // A file that is not this user's record makes the whole record unusable.
        usable_ = old_is_record_;
    }
    if (!usable_) return;
    std::vector<os::entry_info> entries;
    if (os::read_folder(site, entries))
        for (const os::entry_info& e : entries)
            if (is_temporary_of(e.name, site_record_name)) add_lines_of(e.name);
    // Sorted for the binary_search in wrote().
    std::sort(fingerprints_.begin(), fingerprints_.end());
    own_ = std::make_unique<replacing_file>(site, site_record_name);
    if (!own_->create()) {
        usable_ = false;
        return;
    }
    os::keep_writes_to_owner(own_->handle());
    write(record_heading);
}

site_record::~site_record() = default;

void site_record::add_lines_of(const std::string& name) {
    if (read_lines(site_, name, [this](const std::string& line) {
            fingerprints_.push_back(fingerprint(line.data(), line.size()));
        }))
        leftovers_.push_back(name);
}

bool site_record::wrote(const std::string& path, const os::file_identity& found) const {
    const std::string line = record_line(path, found);
    return std::binary_search(fingerprints_.begin(), fingerprints_.end(), fingerprint(line.data(), line.size()));
}

void site_record::write(const std::string& text) {
    pending_ += text;
    if (pending_.size() < write_piece || !own_) return;
    const int n = static_cast<int>(pending_.size());
    if (os::write_file(own_->handle(), pending_.data(), n) != n) write_failed_ = true;
    pending_.clear();
}

void site_record::note_written(const std::string& path, const os::file_identity& written) {
    write(record_line(path, written));
    // handed to the system at once: a run killed now leaves the line in its
    // temporary record, so that the next run knows the page is its own
    const int n = static_cast<int>(pending_.size());
    if (n > 0 && own_ && os::write_file(own_->handle(), pending_.data(), n) != n) write_failed_ = true;
    pending_.clear();
}

// For a path whose rewrite failed, finish keeps the old page and its line even when remove_gone is
// set.
void site_record::note_failed(const std::string& path) { failed_.insert(path); }

bool site_record::finish(bool remove_gone, std::vector<std::string>& not_removed) {
    if (!own_) return false;
    // the old pages: each either written again (a new file under its
    // name), kept, or gone with its folder
    auto settle = [&](const std::string& line) {
        std::string path, file;
        os::file_identity recorded, found;
        // Lines that do not parse are dropped from the new record.
        if (!parse_line(line, path, recorded)) return;
        const os::folder_handle folder = open_page_folder(site_, path, file);
        // A page whose folder is gone loses its line.
        if (folder == os::invalid_folder) return;
        // A page written again this run has a new identity, so its old line drops out here;
        // note_written has already recorded its new line. A file changed by anything else loses
        // its line and is left alone.
        const bool unchanged = os::identify_at(folder, file, found) == os::entry_kind::file && found == recorded;
        if (unchanged) {
            // Without remove_gone, or after a failed rewrite, the page is kept with its line.
            // Otherwise it is deleted, and a failed delete is reported and keeps the line.
            if (!remove_gone || failed_.count(path)) {
                write(line);
            } else if (!os::delete_at(folder, file)) {
                not_removed.push_back(path);
                write(line);
            }
        }
        os::close_folder(folder);
    };
    if (old_is_record_) read_lines(site_, site_record_name, settle);
    for (const std::string& leftover : leftovers_) read_lines(site_, leftover, settle);
    const int n = static_cast<int>(pending_.size());
    if (n > 0 && os::write_file(own_->handle(), pending_.data(), n) != n) write_failed_ = true;
    pending_.clear();
    // Leftover records are deleted only after the commit, so their lines survive until a committed
    // record holds them.
    if (write_failed_ || !own_->commit(true)) return false;
    for (const std::string& leftover : leftovers_) os::delete_at(site_, leftover);
    return true;
}

}  // namespace brevano
