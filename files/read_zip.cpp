#include "files/read_zip.h"

#include "files/ranged_zip_io.h"

#include "core/kkval.h"
#include "files/archive_member.h"
#include "files/cached_zip_io.h"
#include "files/file_io.h"
#include "files/file_tree.h"
#include "files/member_digests.h"
#include "files/memory_zip_io.h"
#include "platform/library_file_access.h"
#include "files/time_utils.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brevano {

namespace {

// The entry's date and time are local wall-clock time; the system's rules
// for that date decide daylight saving.
std::int64_t convert_entry_time(const tm_unz& date) {
    std::tm t{};
    t.tm_year = static_cast<int>(date.tm_year) - 1900;
    t.tm_mon = static_cast<int>(date.tm_mon);
    t.tm_mday = static_cast<int>(date.tm_mday);
    t.tm_hour = static_cast<int>(date.tm_hour);
    t.tm_min = static_cast<int>(date.tm_min);
    t.tm_sec = static_cast<int>(date.tm_sec);
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

// Entries of one archive mostly share few dates and times, and converting
// one is costly: each distinct stored date and time (the broken-down fields
// come from it alone) is converted once per archive.
class entry_times {
public:
    std::int64_t operator()(const unz_file_info64& info) {
        auto found = converted_.find(info.dosDate);
        if (found != converted_.end()) return found->second;
        std::int64_t t = convert_entry_time(info.tmu_date);
        converted_.emplace(info.dosDate, t);
        return t;
    }

private:
    std::unordered_map<uLong, std::int64_t> converted_;
};

// Room for the longest name a directory record can hold (a 16-bit length),
// and its NUL: every entry's name is read into it, so reading the directory
// allocates nothing for names.
constexpr std::size_t longest_entry_name = 0xffff;
using name_buffer = std::vector<char>;

constexpr std::uint64_t zip64_placeholder = 0xffffffffu;

// The unsigned number of width bytes at bytes[at], least significant first.
std::uint64_t little_endian(std::string_view bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The uncompressed size of an entry whose directory record leaves it to the
// zip64 extra field. Some builds of the zip reader compare that field's
// placeholder against a 64-bit all-ones value and so never read it; this
// reads it directly. The field holds, in order, the sizes whose directory
// fields are placeholders: uncompressed first.
std::uint64_t zip64_size_in(std::string_view extra, std::uint64_t placeholder) {
    // subfields: a 2-byte id, a 2-byte length, the data; zip64 has id 1
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        std::uint64_t id = little_endian(extra, at, 2);
        std::size_t length = static_cast<std::size_t>(little_endian(extra, at + 2, 2));
        if (id == 1 && length >= 8 && at + 4 + 8 <= extra.size())
            return little_endian(extra, at + 4, 8);
        at += 4 + length;
    }
    return placeholder;
}

// The data of the first extra subfield with this id, or an empty view.
std::string_view extra_subfield(std::string_view extra, std::uint64_t wanted) {
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::uint64_t id = little_endian(extra, at, 2);
        const std::size_t length = static_cast<std::size_t>(little_endian(extra, at + 2, 2));
        if (at + 4 + length > extra.size()) break;
        if (id == wanted) return extra.substr(at + 4, length);
        at += 4 + length;
    }
    return {};
}

// The modification time an extra field gives, Unix time, where the MS-DOS
// date is the writer's local wall-clock time in a zone the archive does not
// name: the extended-timestamp field ("UT", written by Info-ZIP zip and most
// Unix tools; flags, then the times they announce, modification first), or
// the older Info-ZIP Unix field ("UX": access, then modification time).
bool extra_field_time(std::string_view extra, std::int64_t& time) {
    const std::string_view stamp = extra_subfield(extra, 0x5455);
    std::size_t at = 0;
    std::string_view field;
    if (stamp.size() >= 5 && (static_cast<unsigned char>(stamp[0]) & 1)) {
        field = stamp, at = 1;
    } else {
        field = extra_subfield(extra, 0x5855), at = 4;
        if (field.size() < 8) return false;
    }
    time = static_cast<std::int32_t>(static_cast<std::uint32_t>(little_endian(field, at, 4)));
    return true;
}

// The name of the Info-ZIP Unicode path field, in UTF-8, where the record's
// own name is in a legacy code page. The field's check sum of the stored name
// is not compared: writers have computed it over another form of the name
// (that of the local header, for one), and the field is the name they meant.
bool unicode_path(std::string_view extra, std::string_view& name) {
    const std::string_view field = extra_subfield(extra, 0x7075);
    if (field.size() < 5 || field[0] != 1) return false;
    name = field.substr(5);
    return true;
}

bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Archivers of MS-DOS and Windows sometimes write "\" between names. Such a
// name has no "/"; read as text (UTF-8: a name in a legacy code page such as
// Shift-JIS may hold the byte of "\" inside a character) its "\" become "/".
void mend_backslash_separators(char* name, std::size_t length, unsigned made_by) {
    const std::string_view text(name, length);
    if (made_by != 0 || text.find('/') != std::string_view::npos || text.find('\\') == std::string_view::npos ||
        !is_utf8(text))
        return;
    std::replace(name, name + length, '\\', '/');
}

// Whether an entry is a folder: its name ends in "/", or its attributes say
// so (a Unix mode, or the MS-DOS folder attribute) for the system that made
// it.
bool is_folder_entry(const unz_file_info64& info, std::string_view name) {
    if (!name.empty() && name.back() == '/') return true;
    const unsigned made_by = static_cast<unsigned>(info.version >> 8);
    if (made_by == 3) return ((info.external_fa >> 16) & 0170000) == 0040000;
    if (made_by == 0) return (info.external_fa & 0x10) != 0;
    return false;
}

// An archive of no entries is its end record alone, which the zip reader
// cannot find at the very start of a file: without this check such an
// archive would count as no zip at all.
bool is_entryless_archive(std::string_view b) {
    constexpr std::size_t end_record = 22;
    // entries on this disk, entries in all, comment length
    return b.size() >= end_record && b.substr(0, 4) == "PK\5\6" && little_endian(b, 8, 2) == 0 &&
           little_endian(b, 10, 2) == 0 && little_endian(b, 20, 2) == b.size() - end_record;
}

bool is_entryless_archive(const kkval& path) {
    constexpr std::int64_t end_record = 22;
    std::int64_t size = file_size(path);
    kkval bytes;
    if (size < end_record || size > end_record + 0xffff || !read_file(path, bytes)) return false;
    std::string_view b = bytes.bytes().view();
    return b.size() == static_cast<std::size_t>(size) && is_entryless_archive(b);
}

// A file entry placed in the tree, whose digest is taken once the directory
// is read: where its directory record lies, and how its data is stored.
struct placed_file {
    ZPOS64_T record_at;
    const kkfile_node* node;
    uLong flag;
    uLong method;
};
using placed_files = std::vector<placed_file>;

// Places the entry of a directory record in the tree: its stored name
// (NUL-terminated in the buffer) and extra field; false when it cannot be
// listed. A name ending in "/" is a folder entry, listed as a folder (one
// node for it, however often named, dated by its entry); every other entry
// is a file, an empty one too.
bool place_entry(const unz_file_info64& info, name_buffer& buffer, std::string_view extra, kkfile_tree& tree,
                 entry_times& entry_time, dated_folders& dated, placed_files* files, ZPOS64_T record_at) {
    std::size_t length = std::min<std::size_t>(info.size_filename, longest_entry_name);
    if (length > 0 && buffer[length - 1] == '\0') --length;
    char* path = buffer.data();
    std::string_view utf8_name;
    std::string unicode;
    if (unicode_path(extra, utf8_name)) {
        unicode.assign(utf8_name.data(), utf8_name.size());
        path = &unicode[0];
        length = unicode.size();
    }
    mend_backslash_separators(path, length, static_cast<unsigned>(info.version >> 8));
    const bool is_folder = is_folder_entry(info, std::string_view(path, length));
    length = tidy_member_path(path, length);
    if (length == 0) return true;  // names nothing below the top
    std::int64_t time = 0;
    if (!extra_field_time(extra, time)) time = entry_time(info);
    const kkfile_node* node =
        attach_member(tree, {std::string_view(path, length), is_folder, info.uncompressed_size, time}, dated);
    if (files && !is_folder) files->push_back({record_at, node, info.flag, info.compression_method});
    return true;
}

// The current entry of the zip reader, placed in the tree.
bool read_entry(unzFile zip, kkfile_tree& tree, entry_times& entry_time, name_buffer& name, dated_folders& dated,
                placed_files* files) {
    const ZPOS64_T record_at = unzGetOffset64(zip);
    unz_file_info64 info;
    std::string extra;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    extra.resize(info.size_file_extra);
    // the name and extra field of the record; a name that cannot be read
    // cannot be listed
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), longest_entry_name, extra.empty() ? nullptr : &extra[0],
                                static_cast<uLong>(extra.size()), nullptr, 0) != UNZ_OK)
        return false;
    name[std::min<std::size_t>(info.size_filename, longest_entry_name)] = '\0';
    if (info.uncompressed_size == zip64_placeholder)
        info.uncompressed_size = zip64_size_in(extra, info.uncompressed_size);
    return place_entry(info, name, extra, tree, entry_time, dated, files, record_at);
}

// The records of the central directory, read in order straight through the
// archive's file functions. The zip reader makes a call for every byte of
// every field of a record, over a hundred a record, so that reading the
// directory of a large archive took longer than writing its listing; this
// takes a record in two or three reads. It agrees with the reader on every
// field a listing uses.
class directory_records {
public:
    directory_records(const zlib_filefunc64_def& io, voidpf stream, ZPOS64_T first)
        : io_(io), stream_(stream), at_(first) {}

    // Whether the record here is the one the reader found first (the two
    // then agree on where the directory starts).
    bool starts_at(const unz_file_info64& first) {
        unsigned char fixed[record_size];
        if (!read_at(at_, fixed, record_size)) return false;
        unz_file_info64 here;
        if (!decode(fixed, here)) return false;
        return here.dosDate == first.dosDate && here.crc == first.crc &&
               (here.compressed_size == first.compressed_size || here.compressed_size == zip64_placeholder) &&
               here.size_filename == first.size_filename && here.size_file_extra == first.size_file_extra &&
               here.size_file_comment == first.size_file_comment && here.flag == first.flag &&
               here.compression_method == first.compression_method;
    }

    // Whether a directory record, or an end record of the archive, starts
    // where the next record would.
    bool at_record() { return next_signature() == record_signature; }
    // Where the next record lies, as the zip reader counts its records.
    ZPOS64_T position() const { return at_; }
    bool at_end() {
        const std::uint64_t signature = next_signature();
        return signature == 0x06054b50 || signature == 0x06064b50;
    }

    // The next record into info, its name into name (NUL-terminated) and
    // its extra field (valid until the next call); false when it cannot be
    // read or is no directory record.
    bool next(unz_file_info64& info, name_buffer& name, std::string_view& extra) {
        unsigned char fixed[record_size];
        if (!read_at(at_, fixed, record_size) || !decode(fixed, info)) return false;
        const std::size_t name_size = info.size_filename;
        if (!read_at(at_ + record_size, name.data(), name_size)) return false;
        name[name_size] = '\0';
        extra_.resize(info.size_file_extra);
        if (!extra_.empty() && !read_at(at_ + record_size + name_size, &extra_[0], extra_.size())) return false;
        extra = extra_;
        if (info.uncompressed_size == zip64_placeholder)
            info.uncompressed_size = zip64_size_in(extra_, info.uncompressed_size);
        at_ += record_size + name_size + info.size_file_extra + info.size_file_comment;
        return true;
    }

private:
    static constexpr std::size_t record_size = 46;
    static constexpr std::uint64_t record_signature = 0x02014b50;

    std::uint64_t next_signature() {
        char signature[4];
        if (!read_at(at_, signature, sizeof signature)) return 0;
        return little_endian(std::string_view(signature, sizeof signature), 0, 4);
    }

    // The fixed part of a record; false without its signature.
    static bool decode(const unsigned char* fixed, unz_file_info64& info) {
        const std::string_view b(reinterpret_cast<const char*>(fixed), record_size);
        if (little_endian(b, 0, 4) != record_signature) return false;
        info = unz_file_info64{};
        info.version = little_endian(b, 4, 2);
        info.version_needed = little_endian(b, 6, 2);
        info.flag = little_endian(b, 8, 2);
        info.compression_method = little_endian(b, 10, 2);
        info.dosDate = little_endian(b, 12, 4);
        info.crc = little_endian(b, 16, 4);
        info.compressed_size = little_endian(b, 20, 4);
        info.uncompressed_size = little_endian(b, 24, 4);
        info.size_filename = little_endian(b, 28, 2);
        info.size_file_extra = little_endian(b, 30, 2);
        info.size_file_comment = little_endian(b, 32, 2);
        info.external_fa = little_endian(b, 38, 4);
        // an MS-DOS date and time: two-second steps, years from 1980
        const uLong date = info.dosDate >> 16, time = info.dosDate & 0xffff;
        info.tmu_date.tm_mday = date & 0x1f;
        info.tmu_date.tm_mon = ((date >> 5) & 0xf) - 1;
        info.tmu_date.tm_year = ((date >> 9) & 0x7f) + 1980;
        info.tmu_date.tm_hour = (time >> 11) & 0x1f;
        info.tmu_date.tm_min = (time >> 5) & 0x3f;
        info.tmu_date.tm_sec = 2 * (time & 0x1f);
        return true;
    }

    bool read_at(ZPOS64_T at, void* to, std::size_t n) {
        if (io_.zseek64_file(io_.opaque, stream_, at, ZLIB_FILEFUNC_SEEK_SET) != 0) return false;
        return n == 0 || io_.zread_file(io_.opaque, stream_, to, static_cast<uLong>(n)) == n;
    }

    const zlib_filefunc64_def& io_;
    voidpf stream_;
    ZPOS64_T at_;
    std::string extra_;
};

// Reads the entries of an open archive (closing it) into the emptied tree.
// Every entry, each record read in place: the directory ends after as many
// records as the end record counts. That count has 16 bits: an archive of
// more entries without zip64 records keeps the low 16 bits of its count
// (some writers), or 0xffff for any count from there on. So where the count
// is reached, or reached again modulo 2^16, and another record follows, the
// directory goes on; a count of 0xffff ends only where the end record
// follows. The zip reader's own walk stopped at the cut count, listing part
// of the archive as if whole, and read an archive of exactly 65,535 entries
// as damaged.
source_code read_records(directory_records& records, std::uint64_t count, kkfile_tree& tree,
                        entry_times& entry_time, name_buffer& name, dated_folders& dated, placed_files* files) {
    for (std::uint64_t read = 0;; ++read) {
        const bool counted = read >= count && (count == 0xffff || read % 0x10000 == count % 0x10000);
        if (counted && !records.at_record()) return count != 0xffff || records.at_end() ? source_code::read : source_code::zip_damaged;
        unz_file_info64 info;
        std::string_view extra;
        const ZPOS64_T record_at = records.position();
        if (!records.next(info, name, extra) ||
            !place_entry(info, name, extra, tree, entry_time, dated, files, record_at))
            return source_code::zip_damaged;
    }
}

// The digest of a file entry's data as extraction writes it: inflated, and
// whole only when its length and check sum are those its record states.
file_digest digest_of_entry(unzFile zip, const placed_file& file, os::digest_kind kind) {
    file_digest d;
    // the traditional zip encryption, or strong encryption
    if (file.flag & 1) {
        d.outcome = digest_outcome::encrypted;
        return d;
    }
    if (file.method != 0 && file.method != Z_DEFLATED) {
        d.outcome = digest_outcome::unsupported;
        return d;
    }
    d.outcome = digest_outcome::damaged;
    if (unzSetOffset64(zip, file.record_at) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return d;
    os::content_digest digest(kind);
    std::vector<char> buffer(1 << 16);
    int n = 0;
    bool fed = digest.usable();
    while ((n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
        fed = fed && digest.update(buffer.data(), static_cast<std::size_t>(n));
    // closing tells a check sum that does not match the data read
    const bool whole = unzCloseCurrentFile(zip) == UNZ_OK && n == 0;
    if (!whole) return d;
    d.hex = fed ? digest.finish() : std::string();
    d.outcome = d.hex.empty() ? digest_outcome::unreadable : digest_outcome::digest;
    return d;
}

// Takes the digests of the placed file entries, in the order the directory
// lists them; a damaged entry is marked and the others go on.
void digest_entries(unzFile zip, const placed_files& files, member_digests& digests) {
    for (const placed_file& file : files) {
        file_digest d = digest_of_entry(zip, file, digests.kind());
        if (d.outcome == digest_outcome::digest) {
            digests.taken()[file.node] = std::move(d);
        } else {
            digests.mark(file.node, d.outcome);
        }
    }
}

source_code read_opened(unzFile zip, const zlib_filefunc64_def& io, voidpf stream, kkfile_tree& tree,
                        member_digests* digests) {
    placed_files placed;
    placed_files* files = digests ? &placed : nullptr;
    source_code result = source_code::zip_damaged;
    entry_times entry_time;
    name_buffer name(longest_entry_name + 1);
    dated_folders dated;
    unz_global_info64 global;
    unz_file_info64 first;
    const bool counted = unzGetGlobalInfo64(zip, &global) == UNZ_OK;
    if (counted && global.number_entry == 0) {
        result = source_code::read;  // an archive of no entries lists as empty
    } else if (counted && unzGoToFirstFile(zip) == UNZ_OK) {
        directory_records records(io, stream, unzGetOffset64(zip));
        if (stream && unzGetCurrentFileInfo64(zip, &first, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
            records.starts_at(first)) {
            result = read_records(records, global.number_entry, tree, entry_time, name, dated, files);
        } else {
            // data before the archive (a self-extracting program) moves the
            // directory: the reader walks it
            for (;;) {
                if (!read_entry(zip, tree, entry_time, name, dated, files)) break;
                int next = unzGoToNextFile(zip);
                if (next == UNZ_END_OF_LIST_OF_FILE) result = source_code::read;
                if (next != UNZ_OK) break;
            }
        }
    }
    if (digests && result == source_code::read) digest_entries(zip, placed, *digests);
    unzClose(zip);
    date_folders_by_contents(tree, dated);
    return result;
}

}  // namespace

source_status read_zip(const kkval& path, kkfile_tree& tree, member_digests* digests) {
    tree.clear();
    cached_zip_io io;
    unzFile zip = unzOpen2_64(native_file_name(path.text()).c_str(), io.functions());
    source_code code = !zip ? (is_entryless_archive(path) ? source_code::read : source_code::not_zip)
                            : read_opened(zip, *io.functions(), io.opened(), tree, digests);
    if (code != source_code::read) return file_source_failure(path, code);
    source_status status;
    status.path = native_file_name(path.text());
    return status;
}

source_status read_zip_bytes(std::string_view bytes, kkfile_tree& tree) {
    tree.clear();
    memory_zip_io io(bytes);
    unzFile zip = unzOpen2_64("", io.functions());
    source_status status;
    status.code = !zip ? (is_entryless_archive(bytes) ? source_code::read : source_code::not_zip)
                       : read_opened(zip, *io.functions(), io.opened(), tree, nullptr);
    return status;
}

source_status read_zip_ranged(ranged_zip_io& io, kkfile_tree& tree) {
    tree.clear();
    unzFile zip = unzOpen2_64("", io.functions());
    source_status status;
    status.code = !zip ? source_code::not_zip : read_opened(zip, *io.functions(), io.opened(), tree, nullptr);
    return status;
}

}  // namespace brevano
