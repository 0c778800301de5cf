#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brevano {

// One listed member of a tar archive, its bookkeeping entries applied.
struct tar_member {
    // "/" separators, tidied as tidy_member_path does: empty when it names
    // nothing below the top ("./", "/")
    std::string name;
    bool is_folder = false;
    // 0 for folders and for the entries that carry no data (links, devices,
    // fifos); the real size of a sparse file
    std::uint64_t size = 0;
    std::int64_t time = 0;  // Unix time
    // What the archive stores of a file's content: its data, its data in
    // the pieces of a sparse map (holes left out), or none at all (a link,
    // a device, a fifo: what extraction makes of it is not in the archive)
    enum class content { data, sparse, none } stored = content::data;
};

// Walks a tar archive in one forward pass, a block at a time. Long names,
// pax headers and sparse maps are consumed here: they shape the member that
// follows them and are never reported themselves.
class tar_scanner {
public:
    enum class step {
        more,         // block consumed, nothing to report
        member,       // a header of a listed member was read: see member()
        end,          // the end-of-archive marker
        short_block,  // the archive ends inside a header or inside data
        damaged,      // a header whose checksum does not match: nothing after it can be trusted
    };

    // Takes the next tar_block_size bytes of the archive; only the last piece
    // of the file may be shorter.
    step take(const unsigned char* block, std::size_t length);

    // True when the file may end here: no data of any entry is still owed,
    // and no long name or pax header waits for the member it describes.
    bool at_member_boundary() const { return state_ == state::header && !describing_; }

    const tar_member& member() const { return member_; }

    // The listed member's data that the last take() consumed: none when it
    // consumed none; last when that was the end of the member's data.
    struct data_piece {
        const unsigned char* bytes = nullptr;
        std::size_t length = 0;
        bool last = false;
    };
    const data_piece& member_data() const { return piece_; }
    // Whether data of the member just reported follows it.
    bool member_data_follows() const { return state_ == state::data && use_ == data_use::member; }

    // Whole blocks of member data the reader may pass over unread: all but
    // the member's last block, which is still taken, so that a file that
    // ends inside it is judged as always.
    std::uint64_t blocks_to_pass() const;
    // The reader passed over n of those blocks.
    void pass_blocks(std::uint64_t n);

private:
    enum class state { header, data, sparse_map };
    enum class data_use { skip, member, long_name, pax };

    step take_header(const unsigned char* block);
    void start_data(std::uint64_t size, data_use use);
    void finish_data();
    void apply_pax_records();
    void forget_pax_records();
    std::string header_name(const unsigned char* block) const;

    state state_ = state::header;
    data_use use_ = data_use::skip;
    std::uint64_t remaining_ = 0;  // data bytes still owed by the archive
    std::uint64_t member_data_ = 0;  // data that follows a sparse map
    std::string collected_;
    bool describing_ = false;  // bookkeeping entries were read since the last member

    // What the bookkeeping entries said about the next member.
    struct overrides {
        bool has_name = false, has_size = false, has_time = false,
             has_real_size = false;
        bool name_from_pax = false;
        bool bad_size = false;  // a pax size that is no number: the data's end is unknown
        std::string name;
        std::uint64_t size = 0, real_size = 0;
        std::int64_t time = 0;
    } next_;

    tar_member member_;
    data_piece piece_;
};

}  // namespace brevano
