#include "files/tar_scanner.h"

#include "files/archive_member.h"
#include "files/tar_header.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace brevano {

namespace {

// Long names and pax headers are held in memory: a bookkeeping entry larger
// than this is taken for damage (as libarchive does), not trusted.
constexpr std::uint64_t max_collected = 1 << 20;

std::string field_text(const unsigned char* bytes, std::size_t width) {
    const void* nul = std::memchr(bytes, 0, width);
    std::size_t length = nul ? static_cast<const unsigned char*>(nul) - bytes : width;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Values beyond 64 bits stay at the largest one rather than wrapping.
bool parse_decimal(const std::string& text, std::uint64_t& out) {
    if (text.empty()) return false;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        value = value > (max - digit) / 10 ? max : value * 10 + digit;
    }
    out = value;
    return true;
}

// A pax time: decimal seconds, perhaps signed, perhaps with a fraction. A
// value that is not such a number counts as far as it is one (no digits: 0),
// as libarchive reads it: the record still stands for the member's time.
std::int64_t parse_pax_time(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    std::size_t digits = negative ? 1 : 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    std::uint64_t seconds = 0;
    parse_decimal(text.substr(negative ? 1 : 0, digits - (negative ? 1 : 0)), seconds);
    // beyond the range of a signed time the value stays at its end
    constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
    if (seconds > largest) seconds = largest;
    return negative ? -static_cast<std::int64_t>(seconds) : static_cast<std::int64_t>(seconds);
}

// A name ends at its first NUL, as a header's own field does.
std::string up_to_nul(const std::string& text) { return text.substr(0, text.find('\0')); }

bool all_zero(const unsigned char* block) {
    for (std::size_t i = 0; i < tar_block_size; ++i)
        if (block[i]) return false;
    return true;
}

// The entry types that carry no data whatever their size field says (hard
// and symbolic links, devices, folders, fifos): many writers store the size
// of the file a link names, and no reader takes data blocks after them.
bool carries_no_data(char type) {
    return type == '1' || type == '2' || type == '3' || type == '4' || type == '5' || type == '6';
}

}  // namespace

tar_scanner::step tar_scanner::take(const unsigned char* block, std::size_t length) {
    piece_ = data_piece{};
    switch (state_) {
    case state::header:
        if (length < tar_block_size) return step::short_block;
        return take_header(block);
    case state::sparse_map:
        if (length < tar_block_size) return step::short_block;
        // each map block says whether another one follows
        if (!block[tar_field::sparse_block_extended]) start_data(member_data_, data_use::skip);
        return step::more;
    case state::data: {
        std::size_t owed = static_cast<std::size_t>(
            std::min<std::uint64_t>(remaining_, tar_block_size));
        if (length < owed) return step::short_block;
        if (use_ == data_use::member) {
            piece_.bytes = block;
            piece_.length = owed;
            piece_.last = remaining_ == owed;
        } else if (use_ != data_use::skip) {
            collected_.append(reinterpret_cast<const char*>(block), owed);
        }
        remaining_ -= owed;
        if (remaining_ == 0) finish_data();
        return step::more;
    }
    }
    return step::more;
}

std::uint64_t tar_scanner::blocks_to_pass() const {
    if (state_ != state::data || (use_ != data_use::skip && use_ != data_use::member)) return 0;
    return (remaining_ - 1) / tar_block_size;
}

void tar_scanner::pass_blocks(std::uint64_t n) { remaining_ -= n * tar_block_size; }

void tar_scanner::start_data(std::uint64_t size, data_use use) {
    use_ = use;
    remaining_ = size;
    collected_.clear();
    if (remaining_ == 0)
        finish_data();
    else
        state_ = state::data;
}

void tar_scanner::finish_data() {
    state_ = state::header;
    if (use_ == data_use::long_name) {
        next_.has_name = true;
        next_.name = field_text(reinterpret_cast<const unsigned char*>(collected_.data()),
                                collected_.size());
    } else if (use_ == data_use::pax) {
        apply_pax_records();
    }
    collected_.clear();
    use_ = data_use::skip;
}

// A pax header stands for the next member alone, and of several in a row
// the last one does: what an earlier one said is forgotten.
void tar_scanner::forget_pax_records() {
    if (next_.name_from_pax) next_.has_name = next_.name_from_pax = false;
    next_.has_size = next_.has_time = next_.has_real_size = next_.bad_size = false;
}

// Records read "<length> <key>=<value>\n", the length counting the whole
// record. Reading stops at the first malformed record.
void tar_scanner::apply_pax_records() {
    forget_pax_records();
    const std::string& text = collected_;
    bool sparse_name = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t space = text.find(' ', pos);
        std::uint64_t length = 0;
        if (space == std::string::npos ||
            !parse_decimal(text.substr(pos, space - pos), length) ||
            length <= space - pos || length > text.size() - pos ||
            text[pos + length - 1] != '\n')
            return;
        std::string record = text.substr(space + 1, pos + length - 1 - (space + 1));
        pos += length;
        std::size_t equals = record.find('=');
        if (equals == std::string::npos) return;
        std::string key = record.substr(0, equals), value = record.substr(equals + 1);
        if (key == "path" && !sparse_name) {
            next_.has_name = next_.name_from_pax = true;
            next_.name = up_to_nul(value);
        } else if (key == "GNU.sparse.name") {
            sparse_name = next_.has_name = next_.name_from_pax = true;
            next_.name = up_to_nul(value);
        } else if (key == "size") {
            next_.has_size = parse_decimal(value, next_.size);
            next_.bad_size = !next_.has_size;
        } else if (key == "GNU.sparse.realsize" || key == "GNU.sparse.size") {
            next_.has_real_size = parse_decimal(value, next_.real_size);
        } else if (key == "mtime") {
            next_.has_time = true;
            next_.time = parse_pax_time(value);
        }
    }
}

std::string tar_scanner::header_name(const unsigned char* block) const {
    if (next_.has_name) return next_.name;
    std::string name = field_text(block + tar_field::name, tar_field::name_width);
    // POSIX ustar headers carry the leading part of a long path in a prefix
    // field; the GNU magic has the same letters but other fields there.
    if (std::memcmp(block + tar_field::magic, "ustar", 6) == 0) {
        std::string prefix = field_text(block + tar_field::prefix, tar_field::prefix_width);
        if (!prefix.empty()) name = prefix + "/" + name;
    }
    return name;
}

tar_scanner::step tar_scanner::take_header(const unsigned char* block) {
    if (all_zero(block)) return step::end;
    if (!header_checksum_matches(block)) return step::damaged;
    const char type = static_cast<char>(block[tar_field::type]);
    const std::int64_t size_field = tar_number(block + tar_field::size, tar_field::size_width);
    // a negative size is as untrustworthy as a huge one: it owes more data
    // than any file holds
    const std::uint64_t stored_size = static_cast<std::uint64_t>(size_field);

    const bool bookkeeping = type == 'L' || type == 'K' || type == 'x' || type == 'X' || type == 'g';
    if (bookkeeping) {
        if (size_field < 0 || stored_size > max_collected) return step::damaged;
        describing_ = true;
    }
    switch (type) {
    case 'L':  // GNU long name of the next member
        start_data(stored_size, data_use::long_name);
        return step::more;
    case 'x':  // pax header of the next member
    case 'X':
        start_data(stored_size, data_use::pax);
        return step::more;
    case 'K':  // GNU long link name: link targets are not listed
    case 'g':  // pax global header: ignored, as libarchive does (a path or
               // time for every member says nothing about each)
        start_data(stored_size, data_use::skip);
        return step::more;
    default:
        break;
    }

    if (next_.bad_size) return step::damaged;
    describing_ = false;
    member_ = tar_member{};
    std::string name = up_to_nul(header_name(block));
    bool old_style_folder = (type == '0' || type == 0) && !name.empty() && name.back() == '/';
    member_.is_folder = type == '5' || type == 'D' || old_style_folder;
    name.resize(tidy_member_path(&name[0], name.size()));
    member_.name = std::move(name);

    std::uint64_t data = next_.has_size ? next_.size : stored_size;
    // an old-style folder entry (a file type, its name ending in "/") has no
    // data either, as libarchive and Python read it, whatever size it states
    if (carries_no_data(type) || old_style_folder) data = 0;
    if (!member_.is_folder) {
        member_.size = data;
        if (type == 'S')
            member_.size = static_cast<std::uint64_t>(tar_number(
                block + tar_field::sparse_real_size, tar_field::sparse_real_size_width));
        if (next_.has_real_size) member_.size = next_.real_size;
    }
    member_.time = next_.has_time ? next_.time
                                  : tar_number(block + tar_field::mtime, tar_field::mtime_width);

    if (member_.is_folder)
        member_.stored = tar_member::content::none;
    else if (type == 'S' || next_.has_real_size)
        member_.stored = tar_member::content::sparse;
    else if (carries_no_data(type))
        member_.stored = tar_member::content::none;
    next_ = overrides{};

    if (type == 'S' && block[tar_field::sparse_extended]) {
        member_data_ = data;
        state_ = state::sparse_map;
    } else {
        start_data(data, member_.stored == tar_member::content::data ? data_use::member : data_use::skip);
    }
    return step::member;
}

}  // namespace brevano
