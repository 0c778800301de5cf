/*
 * Builds a site's name index in a work folder beside the output and, when it is whole, swaps it in
 * for the live one. add() turns each entry into a lower-cased key and a script array literal, and
 * hands both to a top-level key_buckets that spills them to files by the key's first byte.
 * finish() flushes those buckets and visits them in byte order. It cuts any bucket too large for a
 * shard by the bytes after its shared prefix, appends the records to numbered shard files and
 * records each shard's starting key. It then writes the manifest, copies the page's script and
 * style, and renames the work folder into place. The first path that fails is kept for the
 * outcome, and the destructor deletes the work folder unless finish() succeeded.
 */
#include "listing/site_search_index.h"

#include <algorithm>
#include <vector>

#include "listing/text_escapes.h"
#include "platform/folder_access.h"
#include "platform/library_file_access.h"
#include "platform/text_encoding.h"

namespace brevano {

namespace {

constexpr const char* work_name = "search.new";
constexpr const char* old_name = "search.old";
constexpr const char* shard_end = "\n]);\n";
// Must equal the length of shard_end, which closes the array and the call that open_shard opened;
// shard sizes are counted with it.
constexpr std::uint64_t shard_end_size = 5;
constexpr const char* hex_digits = "0123456789abcdef";

// True when lookup finds any entry at path, file or folder alike.
bool exists(const std::string& path) {
    os::entry_info found;
    return os::lookup(path, found);
}

// Removes the files of a folder of the index, then the folder itself.
void remove_index_folder(const std::string& path) {
    std::vector<os::entry_info> entries;
    // A folder that cannot be read is left as it is.
    if (!os::read_folder(path, "*", entries)) return;
    for (const os::entry_info& e : entries)
        if (!e.is_folder) os::delete_file(path_inside(path, e.name));
    os::remove_directory(path);
}

// Writes in pieces of at most 1 MiB so that each length fits the int that os::write_file takes;
// false at the first short write.
bool write_whole(os::handle file, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const int piece = static_cast<int>(std::min<std::size_t>(text.size() - at, 1 << 20));
        if (os::write_file(file, text.data() + at, piece) != piece) return false;
        at += static_cast<std::size_t>(piece);
    }
    return true;
}

// The number of leading bytes a and b share; for "report" and "repair" that is 3.
std::size_t common_length(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

site_search_index::site_search_index(std::string outdir, std::string data_folder, std::uint64_t shard_limit)
    : outdir_(std::move(outdir)), data_folder_(std::move(data_folder)), shard_limit_(shard_limit) {
    // When prepare fails, ready_ stays false: add() then ignores every entry and finish() reports
    // the output as unwritable.
    prepare();
}

site_search_index::~site_search_index() {
    if (finished_) return;
    // The open shard is closed before the work folder is removed, so its handle is not held while
    // the folder's files are deleted.
    top_.reset();
    close_shard();
    if (!work_.empty()) remove_index_folder(work_);
}

std::string site_search_index::folder_in_place(const std::string& outdir) {
    // Looks for the index's own name first, then the work and old names that a run ending early
    // can leave behind.
    for (const char* name : {folder_name(), work_name, old_name}) {
        std::string path = path_inside(outdir, name);
        if (exists(path)) return path;
    }
    return std::string();
}

void site_search_index::prepare() {
    // A work folder left by an earlier run is deleted and started fresh, never reused.
    work_ = path_inside(outdir_, work_name);
    // a run that ended before it could finish left its work behind
    if (exists(work_)) remove_index_folder(work_);
    if (!os::create_directory(work_)) {
        fail(work_);
        // Cleared so that the destructor has no folder to remove.
        work_.clear();
        return;
    }
    // The third argument is the key offset whose byte picks the bucket, here the first byte;
    // split_or_emit passes the length of a node's shared prefix instead.
    top_ = std::make_unique<key_buckets>(work_, "b", 0);
    ready_ = true;
}

bool site_search_index::fail(const std::string& path) {
    // Only the first failing path is kept; returning false lets callers write return fail(path).
    if (failed_path_.empty()) failed_path_ = path;
    return false;
}

void site_search_index::add(const site_search_entry& e) {
    if (!ready_) return;
    const std::size_t slash = e.path.rfind('/');
    // The key is the last part of the path: for "docs/Read Me.TXT" it is "read me.txt", and the
    // text is ["docs/Read Me.TXT","<page>",<size>,<time>], with null for a folder's size.
    const std::string_view name = slash == std::string_view::npos ? e.path : e.path.substr(slash + 1);
    // key_ and text_ are members reused for each entry, so their storage is kept between calls.
    key_.clear();
    append_utf8_replacing_invalid(name, key_);
    lower_case_bytes(key_.data(), static_cast<int>(key_.size()));
    text_ = "[\"";
    append_script_string(e.path, text_);
    text_ += "\",\"";
    append_script_string(e.page, text_);
    text_ += "\",";
    text_ += e.is_folder ? "null" : std::to_string(e.size);
    text_ += ',';
    text_ += std::to_string(e.time);
    text_ += ']';
    top_->add(key_, text_);
    ++entries_;
}

build_outcome site_search_index::finish() {
    build_outcome outcome;
    bool ok = ready_ && top_->flush_all();
    if (ready_ && !ok) fail(top_->failed_path());
    // Bucket 0 holds keys with no byte at the bucket's offset, and bucket i holds byte i - 1; so
    // visiting i upward yields keys in byte order, and the prefix passed on is "" or that byte.
    for (int i = 0; ok && i < key_buckets::count; ++i) {
        const key_buckets::bucket& b = top_->at(i);
        if (b.records == 0) continue;
        ok = split_or_emit({b.file, i == 0 ? std::string() : std::string(1, static_cast<char>(i - 1)), b.records,
                            b.text_bytes});
    }
    // The shards are closed before the manifest so that starts_ is final, and the index is put in
    // place last so that only a whole index replaces the old one.
    ok = ok && close_shard() && write_manifest() && copy_page_files() && put_in_place();
    if (!ok) {
        // When no failing path was recorded, the final index folder is named instead.
        outcome.code = build_output_unwritable;
        // the path as the system writes it, for the message
        outcome.path = native_file_name(failed_path_.empty() ? path_inside(outdir_, folder_name()) : failed_path_);
        return outcome;
    }
    // Set only on success, so that after any failure the destructor removes the partial work
    // folder.
    finished_ = true;
    return outcome;
}

// A node that fits one shard is emitted whole. A larger one is read once to
// find how far its keys agree and again to sort it by the first byte where
// they differ; a node whose keys are all the same name cannot be cut by key
// and is spread over as many shards as it fills.
bool site_search_index::split_or_emit(const node& n) {
    // Each record costs its text plus two bytes for the ",\n" that separates it from the one
    // before.
    const std::uint64_t size = n.text_bytes + 2 * n.records;
    // The 64 bytes leave room for the shard's opening call and its closing text; a node with a
    // single record is emitted whole, however large.
    if (size + 64 <= shard_limit_ || n.records == 1) return emit(n);
    std::string first, key, text;
    std::size_t agree = 0;
    bool all_same = true;
    {
        bucket_reader reader(n.file);
        if (!reader.next(first, text)) return fail(n.file);
        agree = first.size();
        // For "report1", "report2" and "repair", agree falls to 3 ("rep"), and all_same turns
        // false at the second key.
        while (reader.next(key, text)) {
            agree = std::min(agree, common_length(first, key));
            all_same = all_same && key.size() == first.size() && agree == first.size();
        }
        if (reader.failed()) return fail(n.file);
    }
    // its shards start at the whole name, which each of them holds
    if (all_same) return emit({n.file, first, n.records, n.text_bytes});
    // spill_files_ gives each split its own file stem, so nested splits never share bucket files.
    key_buckets parts(work_, "n" + std::to_string(spill_files_++), agree);
    {
        bucket_reader reader(n.file);
        while (reader.next(key, text)) parts.add(key, text);
        if (reader.failed()) return fail(n.file);
    }
    if (!parts.flush_all()) return fail(parts.failed_path());
    // The node's file is deleted only once every record has been flushed into the parts.
    os::delete_file(n.file);
    const std::string prefix = first.substr(0, agree);
    for (int i = 0; i < key_buckets::count; ++i) {
        const key_buckets::bucket& b = parts.at(i);
        if (b.records == 0) continue;
        // Each level lengthens the prefix by one byte, and bucket 0 holds only keys equal to the
        // prefix, which are all the same; so the recursion ends.
        if (!split_or_emit({b.file, i == 0 ? prefix : prefix + static_cast<char>(i - 1), b.records, b.text_bytes}))
            return false;
    }
    return true;
}

bool site_search_index::emit(const node& n) {
    const std::uint64_t size = n.text_bytes + 2 * n.records;
    // A node that does not fit in the room left in the current shard starts a new one rather than
    // being split across two.
    if (shard_ != os::invalid_handle && shard_size_ + size + shard_end_size > shard_limit_ && !close_shard())
        return false;
    // The first shard starts at "" so that every key is at or above starts[0]; each later shard
    // starts at the prefix of the node that opened it.
    if (shard_ == os::invalid_handle && !open_shard(starts_.empty() ? std::string() : n.prefix)) return false;
    bucket_reader reader(n.file);
    std::string key, text;
    while (reader.next(key, text)) {
        // only a node of one name reaches here larger than the room left
        if (shard_records_ > 0 && shard_size_ + 2 + text.size() + shard_end_size > shard_limit_ &&
            !(close_shard() && open_shard(n.prefix)))
            return false;
        if (!write_to_shard(shard_records_ > 0 ? ",\n" : "") || !write_to_shard(text)) return false;
        ++shard_records_;
    }
    if (reader.failed()) return fail(n.file);
    os::delete_file(n.file);
    return true;
}

bool site_search_index::open_shard(const std::string& start) {
    // The number is the shard's index before its start is pushed, so files run s0.js, s1.js, and
    // so on, matching starts_.
    const std::string number = std::to_string(starts_.size());
    const std::string path = path_inside(work_, "s" + number + ".js");
    os::open_request request;
    request.access = os::file_access::write;
    request.disposition = os::file_disposition::create_or_truncate;
    shard_ = os::open_file(path, request);
    if (shard_ == os::invalid_handle) return fail(path);
    starts_.push_back(start);
    shard_size_ = 0;
    shard_records_ = 0;
    // shard_size_ counts this opening text too, so the limit covers the whole file.
    return write_to_shard("brevanoSiteSearch.shard(" + number + ",[\n");
}

bool site_search_index::write_to_shard(std::string_view text) {
    // Text is gathered up to 64 KiB before being written; shard_size_ counts both buffered and
    // written bytes, and a failure names the current shard's file.
    shard_buffer_.append(text);
    shard_size_ += text.size();
    if (shard_buffer_.size() < 64 * 1024) return true;
    const bool written = write_whole(shard_, shard_buffer_);
    shard_buffer_.clear();
    return written || fail(path_inside(work_, "s" + std::to_string(starts_.size() - 1) + ".js"));
}

bool site_search_index::close_shard() {
    // With no shard open there is nothing to close, so a finish() with no entries still succeeds
    // here.
    if (shard_ == os::invalid_handle) return true;
    shard_buffer_ += shard_end;
    shard_size_ += shard_end_size;
    const bool written = write_whole(shard_, shard_buffer_);
    shard_buffer_.clear();
    const bool closed = os::close_file(shard_);
    shard_ = os::invalid_handle;
    // largest_shard_ includes the closing text, since shard_size_ was raised before this line.
    largest_shard_ = std::max(largest_shard_, shard_size_);
    return (written && closed) || fail(path_inside(work_, "s" + std::to_string(starts_.size() - 1) + ".js"));
}

bool site_search_index::write_manifest() {
    std::string text = "brevanoSiteSearch.manifest({\"entries\":" + std::to_string(entries_) + ",\"starts\":[";
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        text += i ? ",\"" : "\"";
        // Each start is written as two lowercase hex digits per byte, so "ab" becomes "6162" and
        // the first shard's "" stays "".
        for (unsigned char c : starts_[i]) {
            text += hex_digits[c >> 4];
            text += hex_digits[c & 15];
        }
        text += '"';
    }
    text += "]});\n";
    const std::string path = path_inside(work_, "manifest.js");
    os::open_request request;
    request.access = os::file_access::write;
    request.disposition = os::file_disposition::create_or_truncate;
    const os::handle file = os::open_file(path, request);
    if (file == os::invalid_handle) return fail(path);
    const bool written = write_whole(file, text);
    // The file is closed even when the write failed; either failure reports this path.
    return (os::close_file(file) && written) || fail(path);
}

bool site_search_index::copy_page_files() {
    const char* const files[][2] = {{"site_search.js", "search.js"}, {"site_search.css", "search.css"}};
    for (const auto& f : files)
        if (!os::copy_file(path_inside(data_folder_, f[0]), path_inside(work_, f[1]), true))
            return fail(path_inside(data_folder_, f[0]));
    return true;
}

// The new index takes the old one's name; the old one goes only after, so
// that a failure leaves one whole index in place.
bool site_search_index::put_in_place() {
    const std::string final_path = path_inside(outdir_, folder_name());
    const std::string old_path = path_inside(outdir_, old_name);
    // An old folder left by an earlier run is removed so that the rename to old_name can succeed.
    if (exists(old_path)) remove_index_folder(old_path);
    const os::folder_handle top = os::open_folder(outdir_);
    if (top == os::invalid_folder) return fail(outdir_);
    const bool had_old = exists(final_path);
    // The live index is first renamed to old_name and the work folder renamed into its place; if
    // that second rename fails, the old one is renamed back so that a whole index stays live.
    bool ok = !had_old || os::rename_at(top, folder_name(), old_name, false);
    if (ok && !os::rename_at(top, work_name, folder_name(), false)) {
        if (had_old) os::rename_at(top, old_name, folder_name(), false);
        ok = false;
    }
    os::close_folder(top);
    if (!ok) return fail(final_path);
    // Cleared before the old folder is removed, so the destructor never deletes the index that is
    // now live.
    work_.clear();
    if (had_old) remove_index_folder(old_path);
    return true;
}

}  // namespace brevano
