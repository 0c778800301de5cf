#pragma once

// Records of a key and a text, sorted into buckets by one byte of the key
// and spilled to a file per bucket, so that any number of records passes
// through a fixed amount of memory. The search index of a site sorts its
// names this way during the walk, and again for a bucket too large for one
// shard, one byte further into the key.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os_calls.h"

namespace brevano {

// The path of name inside folder (both in the system's form).
std::string path_inside(const std::string& folder, const std::string& name);

class key_buckets {
public:
    // Bucket 0 takes the keys that end before byte position depth; bucket
    // 1 + b those whose byte at depth is b.
    static constexpr int count = 257;
    struct bucket {
        std::string file;  // empty while nothing was spilled
        std::uint64_t records = 0;
        std::uint64_t text_bytes = 0;  // the texts alone, without the keys
    };

    // The bucket files are folder's, named name_stem + "-" + the bucket.
    key_buckets(std::string folder, std::string name_stem, std::size_t depth);
    ~key_buckets();  // unflushed records are dropped; files stay for the owner
    key_buckets(const key_buckets&) = delete;
    key_buckets& operator=(const key_buckets&) = delete;

    void add(std::string_view key, std::string_view text);
    // Writes what is still buffered. False when a write failed, now or
    // before; failed_path() then names the file.
    bool flush_all();
    const bucket& at(int i) const { return buckets_[static_cast<std::size_t>(i)]; }
    const std::string& failed_path() const { return failed_path_; }

private:
    bool flush(int i);

    std::string folder_;
    std::string name_stem_;
    std::size_t depth_;
    std::array<bucket, count> buckets_;
    std::array<std::string, count> buffers_;
    std::string failed_path_;
};

// Reads a bucket file back, record by record, in the order written.
class bucket_reader {
public:
    explicit bucket_reader(const std::string& path);
    ~bucket_reader();
    bucket_reader(const bucket_reader&) = delete;
    bucket_reader& operator=(const bucket_reader&) = delete;

    // The next record; false at the end or on a failure (failed() tells).
    bool next(std::string& key, std::string& text);
    bool failed() const { return failed_; }

private:
    bool fill(std::size_t need);
    bool read_length(std::uint64_t& n);

    os::handle file_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

}  // namespace brevano
