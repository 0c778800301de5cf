#pragma once

// The name index of a site, which the search box of every page reads. It is
// written under OUTDIR/search/ as script files that a page loads on demand
// with a script element (so that it works from file:// as from any static
// web server):
//   manifest.js  brevanoSiteSearch.manifest({entries, starts}): starts[i] is
//                the hexadecimal UTF-8 bytes of the smallest key shard i
//                holds ("" for the first); keys grow with i.
//   s<i>.js      brevanoSiteSearch.shard(i, [[path, page, size, time], ...]),
//                size null for a folder; each at most the shard limit.
//   search.js, search.css  the page's script and its look, from the data folder.
// An entry's key is its name (the last part of its path) with ASCII letters
// lower-cased; every entry is in exactly one shard, and shard i holds keys k
// with starts[i] <= k <= starts[i + 1]. So the names that start with a text
// (in any case of its ASCII letters) lie in the few shards whose range meets
// that prefix: the search answers a whole name or its beginning.
//
// Memory stays bounded however many entries come: they are sorted into
// buckets by the first byte of their key and spilled to files as the walk
// goes; finish() cuts a bucket too large for one shard by the next bytes of
// its keys (reading that bucket alone again) and packs the pieces into
// shards in key order. The index is written into OUTDIR/search.new and takes
// the place of OUTDIR/search only when it is whole.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/build_result.h"
#include "listing/key_buckets.h"

namespace brevano {

struct site_search_entry {
    std::string_view path;  // UTF-8, "/"-separated, relative to the source's top
    bool is_folder = false;
    std::uint64_t size = 0;
    std::int64_t time = 0;   // UTC seconds
    std::string_view page;  // the page listing it, relative to OUTDIR's top, as written in a link
};

class site_search_index {
public:
    // outdir and data_folder in the system's form. shard_limit is the
    // largest shard in bytes (a single entry larger than it gets a shard of
    // its own).
    site_search_index(std::string outdir, std::string data_folder, std::uint64_t shard_limit = 1000000);
    // Without a finish() that succeeded, removes what it wrote: an index
    // written before stays as it was.
    ~site_search_index();
    site_search_index(const site_search_index&) = delete;
    site_search_index& operator=(const site_search_index&) = delete;

    void add(const site_search_entry& e);
    // Writes the shards, the manifest and the page's script, and puts them
    // in place of the index written before.
    build_outcome finish();

    // What finish() wrote (for the benchmark and the tests).
    std::size_t shard_count() const { return starts_.size(); }
    std::uint64_t largest_shard() const { return largest_shard_; }

    static const char* folder_name() { return "search"; }
    // The first of the folders an index replaces whole that is there in
    // outdir, "" for none: where no run of ours wrote, it is someone else's.
    static std::string folder_in_place(const std::string& outdir);

private:
    struct node {
        std::string file;
        std::string prefix;  // the bytes every key of the node starts with
        std::uint64_t records;
        std::uint64_t text_bytes;
    };
    void prepare();
    bool fail(const std::string& path);
    bool split_or_emit(const node& n);
    bool emit(const node& n);
    bool open_shard(const std::string& start);
    bool close_shard();
    bool write_to_shard(std::string_view text);
    bool write_manifest();
    bool copy_page_files();
    bool put_in_place();

    std::string outdir_;
    std::string data_folder_;
    std::string work_;  // OUTDIR/search.new
    std::uint64_t shard_limit_;
    bool ready_ = false;
    bool finished_ = false;
    std::uint64_t entries_ = 0;
    std::uint64_t spill_files_ = 0;
    std::unique_ptr<key_buckets> top_;
    std::string key_;
    std::string text_;
    std::string failed_path_;
    // the shard being written
    std::vector<std::string> starts_;
    os::handle shard_ = os::invalid_handle;
    std::string shard_buffer_;
    std::uint64_t shard_size_ = 0;
    std::uint64_t shard_records_ = 0;
    std::uint64_t largest_shard_ = 0;
};

// The search box of a page and the script element that brings it to life,
// for a page whose way up to OUTDIR's top is site_root ("", "../", ...).
// The box is hidden until the script shows it, so a browser without scripts
// shows none.
std::string site_search_markup(std::string_view site_root);

}  // namespace brevano
