/*
 * Builds two listings of one archive file and reduces them to comparable text. One listing comes
 * from the program's own readers, which fill a kkfile_tree. The other comes from libarchive,
 * limited to tar and zip with the gzip, bzip2, xz and zstd decoders. archive_in_scope first
 * decides whether a file takes part: libarchive's format and filters decide when it finds a
 * format, otherwise archive_kind_of decides. tree_path normalizes libarchive names into the
 * slash-joined form that tree_path_of builds from node parents, so both sides name a member alike.
 * listing_lines then reconciles folders, which libarchive may store as entries or leave implied by
 * paths, and sorts both sides.
 */
#include "archive_listings.h"

#include "core/kkval.h"
#include "files/archive_kind.h"
#include "files/file_tree.h"
#include "files/read_tar.h"
#include "files/read_zip.h"
#include "files/stream_decoder.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace brevano::test {

namespace {

// Deleter for the unique_ptr below, so every early return in the openers still frees the
// libarchive reader.
struct archive_closer {
    void operator()(archive* a) const { archive_read_free(a); }
};
using archive_reader = std::unique_ptr<archive, archive_closer>;

// Block size handed to archive_read_open_filename by both functions that open a file.
constexpr std::size_t block_size = 10240;

// Accepts no compression plus exactly the four decoders that list_with_our_readers can put in
// front of a tar reader.
bool filter_in_scope(int code) {
    return code == ARCHIVE_FILTER_NONE || code == ARCHIVE_FILTER_GZIP || code == ARCHIVE_FILTER_BZIP2 ||
           code == ARCHIVE_FILTER_XZ || code == ARCHIVE_FILTER_ZSTD;
}

// Turns every '/' into '\\' before building the kkval, e.g. "corpus/a.tar" becomes
// "corpus\\a.tar"; archive_kind_of and every reader receive this form.
kkval system_path(const std::filesystem::path& file) {
    std::string path = file.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return kkval(path.c_str());
}

// Prefixes each ancestor's name while climbing parent links, so a node "c" under "b" under
// top-level "a" gives "a/b/c", and a top-level node gives just its name.
std::string tree_path_of(const kkfile_node* n) {
    std::string path = n->name.text();
    for (const kkfile_node* p = n->parent(); p; p = p->parent()) path = std::string(p->name.text()) + "/" + path;
    return path;
}

}  // namespace

// Trace for "./a//b/": the pieces are ".", "a", "", "b" and "", and only "a" and "b" survive,
// giving "a/b"; "/" and "" both give "".
std::string tree_path(const std::string& path) {
    std::string out;
    std::size_t start = 0;
    // The <= lets the piece after the last '/' be handled; when the path ends in '/', that piece
    // is empty, start passes the end and the loop stops.
    while (start <= path.size()) {
        std::size_t cut = path.find('/', start);
        if (cut == std::string::npos) cut = path.size();
        const std::string name = path.substr(start, cut - start);
        if (!name.empty() && name != ".") out += (out.empty() ? "" : "/") + name;
        start = cut + 1;
    }
    return out;
}

bool archive_in_scope(const std::filesystem::path& file) {
    // All filters and formats are enabled here, unlike in list_with_libarchive, so that formats
    // the program does not read are still recognized and rejected.
    archive_reader a(archive_read_new());
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
    bool found = false, ours = false;
    if (archive_read_open_filename(a.get(), file.c_str(), block_size) == ARCHIVE_OK) {
        archive_entry* entry;
        // Only the first header is read; by then libarchive has chosen the format and filter
        // chain.
        const int r = archive_read_next_header(a.get(), &entry);
        // The mask drops variant bits, so every tar variant compares equal to ARCHIVE_FORMAT_TAR.
        const int format = archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK;
        // A failed header read still counts when a format was already chosen.
        if (r == ARCHIVE_OK || r == ARCHIVE_WARN || r == ARCHIVE_EOF || format != 0) {
            found = format != 0;
            // A tar or zip stays in scope only while every reported filter passes filter_in_scope.
            ours = format == ARCHIVE_FORMAT_TAR || format == ARCHIVE_FORMAT_ZIP;
            for (int i = 0; i < archive_filter_count(a.get()); ++i)
                ours = ours && filter_in_scope(archive_filter_code(a.get(), i));
        }
        // No format, but an unsupported compression is enough to exclude the file without asking
        // the program.
        if (!found) {
            // a compression of a kind not ours around data that is no archive
            for (int i = 0; i < archive_filter_count(a.get()); ++i)
                if (!filter_in_scope(archive_filter_code(a.get(), i))) return false;
        }
    }
    // When libarchive found a format, its verdict is final; otherwise, including when it could not
    // open the file, the program's own detection decides.
    if (found) return ours;
    return archive_kind_of(system_path(file)) != archive_kind::unknown;
}

archive_listing list_with_our_readers(const std::filesystem::path& file) {
    archive_listing listing;
    kkfile_tree tree;
    const kkval path = system_path(file);
    // Every reachable case overwrites this; the initial value is never read for snapshot or
    // unknown.
    source_code result = source_code::read;
    switch (archive_kind_of(path)) {
    case archive_kind::zip: result = read_zip(path, tree).code; break;
    case archive_kind::tar: result = read_tar(path, tree).code; break;
    case archive_kind::tar_gz: result = read_compressed_tar(path, tree, make_gzip_decoder()).code; break;
    case archive_kind::tar_bzip2: result = read_compressed_tar(path, tree, make_bzip2_decoder()).code; break;
    case archive_kind::tar_xz: result = read_compressed_tar(path, tree, make_xz_decoder()).code; break;
    case archive_kind::tar_zstd: result = read_compressed_tar(path, tree, make_zstd_decoder()).code; break;
    case archive_kind::snapshot:  // a snapshot file is no archive of the corpus
    // Both kinds return before any reader runs, with read false and no members.
    case archive_kind::unknown: listing.error = "no archive kind"; return listing;
    }
    // Members read before a failure are still listed below, so a partial tree can be compared too.
    listing.read = result == source_code::read;
    if (!listing.read) listing.error = "result " + std::to_string(static_cast<int>(result));
    // Pre-order puts each folder before its contents; every member is marked stored, the third
    // field of listed_member.
    for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n))
        listing.members.push_back({tree_path_of(n), n->is_folder != 0, true, n->size, n->time});
    return listing;
}

archive_listing list_with_libarchive(const std::filesystem::path& file) {
    archive_listing listing;
    archive_reader a(archive_read_new());
    // Only these handlers are registered, so any other format or compression fails to open here
    // instead of being listed.
    for (auto support : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                         archive_read_support_filter_xz, archive_read_support_filter_zstd,
                         archive_read_support_format_tar, archive_read_support_format_zip})
        support(a.get());
    if (archive_read_open_filename(a.get(), file.c_str(), block_size) != ARCHIVE_OK) {
        listing.error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "cannot open";
        return listing;
    }
    for (;;) {
        archive_entry* entry;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        // ARCHIVE_WARN still yields an entry and is listed; any other code ends the listing with
        // read false, keeping the members already collected.
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            listing.error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "damaged";
            return listing;
        }
        const char* name = archive_entry_pathname(entry);
        // The UTF-8 name is used only when the plain name is null; with neither, the member path
        // becomes "".
        if (!name) name = archive_entry_pathname_utf8(entry);
        listed_member m;
        m.path = tree_path(name ? name : "");
        m.is_folder = archive_entry_filetype(entry) == AE_IFDIR;
        // Folders and entries without a recorded size get 0, so the line text depends only on what
        // the archive states.
        m.size = m.is_folder || !archive_entry_size_is_set(entry) ? 0 : static_cast<std::uint64_t>(archive_entry_size(entry));
        m.time = archive_entry_mtime_is_set(entry) ? archive_entry_mtime(entry) : 0;
        listing.members.push_back(m);
    }
    // Set only after ARCHIVE_EOF, so read means every header was walked.
    listing.read = true;
    return listing;
}

void listing_lines(const archive_listing& ours, const archive_listing& reference, std::vector<std::string>& ours_lines,
                   std::vector<std::string>& reference_lines) {
    // the reference's folders: those it reads entries of, dated by the last
    // such entry, and those that the paths make
    std::map<std::string, std::int64_t> stored_folders;
    // Every prefix that ends before a '/' is a folder, e.g. "a/b/c" adds "a" and "a/b", even when
    // the archive stores no entry for them.
    std::set<std::string> made_folders;
    reference_lines.clear();
    for (const listed_member& m : reference.members) {
        for (std::size_t cut = m.path.find('/'); cut != std::string::npos; cut = m.path.find('/', cut + 1))
            made_folders.insert(m.path.substr(0, cut));
        // An entry named "/" or "." normalizes to "" and is skipped, though its prefixes were
        // already recorded.
        if (m.path.empty()) continue;  // names nothing below the top
        if (m.is_folder)
            stored_folders[m.path] = m.time;
        else
            reference_lines.push_back(m.path + " " + std::to_string(m.size) + " " + std::to_string(m.time));
    }
    // Stored folders carry "/ " and their time, made folders only "/", so a folder appears once
    // whichever way it exists.
    for (const auto& [path, time] : stored_folders) reference_lines.push_back(path + "/ " + std::to_string(time));
    // A folder both stored and implied by paths is written once, in its stored form.
    for (const std::string& path : made_folders)
        if (!stored_folders.count(path)) reference_lines.push_back(path + "/");
    ours_lines.clear();
    for (const listed_member& m : ours.members) {
        // The program's folders get a time only where the reference stored that folder; elsewhere
        // the time would be the program's own choice and is left out.
        if (!m.is_folder)
            ours_lines.push_back(m.path + " " + std::to_string(m.size) + " " + std::to_string(m.time));
        else if (stored_folders.count(m.path))
            ours_lines.push_back(m.path + "/ " + std::to_string(m.time));
        else
            ours_lines.push_back(m.path + "/");
    }
    // Sorting removes any dependence on member order; duplicate lines stay and must match in
    // number.
    std::sort(reference_lines.begin(), reference_lines.end());
    std::sort(ours_lines.begin(), ours_lines.end());
}

}  // namespace brevano::test
