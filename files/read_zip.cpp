#include "files/read_zip.h"

#include "core/kkval.h"
#include "files/cached_zip_io.h"
#include "files/file_io.h"
#include "files/file_tree.h"
#include "platform/library_file_access.h"
#include "platform/os_calls.h"
#include "files/time_utils.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brevano {

namespace {

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar
// (month from 1).
std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// The entry's date and time are local wall-clock time; the system's rules
// for that date decide daylight saving. Fields out of range carry over, as
// they do for mktime.
std::int32_t convert_entry_time(const tm_unz& date) {
    std::int64_t month = static_cast<std::int64_t>(date.tm_mon);  // from 0
    std::int64_t year = static_cast<std::int64_t>(date.tm_year) + (month >= 0 ? month / 12 : (month - 11) / 12);
    month -= (month >= 0 ? month / 12 : (month - 11) / 12) * 12;
    const std::int64_t wall = days_from_civil(year, month + 1, 1) * 86400 +
                              (static_cast<std::int64_t>(date.tm_mday) - 1) * 86400 +
                              static_cast<std::int64_t>(date.tm_hour) * 3600 +
                              static_cast<std::int64_t>(date.tm_min) * 60 +
                              static_cast<std::int64_t>(date.tm_sec);
    // dates after 2038 stay at the latest time a node can hold
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        os::local_to_utc(wall), 0, std::numeric_limits<std::int32_t>::max()));
}

// Entries of one archive mostly share few dates and times, and converting
// one is costly: each distinct stored date and time (the broken-down fields
// come from it alone) is converted once per archive.
class entry_times {
public:
    std::int32_t operator()(const unz_file_info64& info) {
        auto found = converted_.find(info.dosDate);
        if (found != converted_.end()) return found->second;
        std::int32_t t = convert_entry_time(info.tmu_date);
        converted_.emplace(info.dosDate, t);
        return t;
    }

private:
    std::unordered_map<uLong, std::int32_t> converted_;
};

// The entry name with "\" separators and without the final NUL, the
// trailing separator of a folder or a leading separator.
bool entry_name(unzFile zip, uLong length, std::string& name) {
    name.assign(length, '\0');
    if (unzGetCurrentFileInfo64(zip, nullptr, name.empty() ? nullptr : &name[0], length,
                                nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    std::replace(name.begin(), name.end(), '/', '\\');
    if (!name.empty() && name.back() == '\0') name.pop_back();
    if (!name.empty() && name.back() == '\\') name.pop_back();
    if (!name.empty() && name.front() == '\\') name.erase(0, 1);
    return true;
}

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
std::uint64_t zip64_uncompressed_size(unzFile zip, const unz_file_info64& info) {
    std::string extra(info.size_file_extra, '\0');
    if (extra.empty() || unzGetCurrentFileInfo64(zip, nullptr, nullptr, 0, &extra[0],
                                                 info.size_file_extra, nullptr, 0) != UNZ_OK)
        return info.uncompressed_size;
    // subfields: a 2-byte id, a 2-byte length, the data; zip64 has id 1
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        std::uint64_t id = little_endian(extra, at, 2);
        std::size_t length = static_cast<std::size_t>(little_endian(extra, at + 2, 2));
        if (id == 1 && length >= 8 && at + 4 + 8 <= extra.size())
            return little_endian(extra, at + 4, 8);
        at += 4 + length;
    }
    return info.uncompressed_size;
}

// An archive of no entries is its end record alone, which the zip reader
// cannot find at the very start of a file: without this check such an
// archive would count as no zip at all.
bool is_entryless_archive(const kkval& path) {
    constexpr std::int64_t end_record = 22;
    std::int64_t size = file_size(path);
    kkval bytes;
    if (size < end_record || size > end_record + 0xffff || !read_file(path, bytes)) return false;
    std::string_view b = bytes.bytes().view();
    // entries on this disk, entries in all, comment length
    return b.size() == static_cast<std::size_t>(size) && b.substr(0, 4) == "PK\5\6" &&
           little_endian(b, 8, 2) == 0 && little_endian(b, 10, 2) == 0 &&
           little_endian(b, 20, 2) == static_cast<std::uint64_t>(size - end_record);
}

void add_node(kkfile_tree& tree, kkfile_node* node, kkfile_node* parent) {
    if (parent)
        tree.add_child(node, parent);
    else
        tree.append_top_level(node);
}

bool read_entry(unzFile zip, kkfile_tree& tree, entry_times& entry_time) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (info.uncompressed_size == zip64_placeholder)
        info.uncompressed_size = zip64_uncompressed_size(zip, info);
    if (info.uncompressed_size == 0) return true;

    std::string name;
    if (!entry_name(zip, info.size_filename, name)) return false;
    auto* file = new kkfile_node;
    file->size = info.uncompressed_size;
    file->time = entry_time(info);
    file->name = name.c_str();

    kkfile_node* parent = find_parent_by_path(tree, *file);
    // create the folders the path names below the deepest one present
    for (int cut; (cut = file->name.find(kkval('\\'), 0)) >= 0;) {
        auto* folder = new kkfile_node;
        folder->is_folder = 1;
        folder->time = now();
        folder->name = file->name;
        folder->name.set_length(cut);
        add_node(tree, folder, parent);
        parent = folder;
        file->name.erase_prefix(cut + 1);
    }
    add_node(tree, file, parent);
    return true;
}

}  // namespace

int read_zip(const kkval& path, kkfile_tree& tree) {
    tree.clear();
    cached_zip_io io;
    unzFile zip = unzOpen2_64(native_file_name(path).c_str(), io.functions());
    if (!zip) return is_entryless_archive(path) ? zip_unreadable : zip_not_opened;
    int result = zip_unreadable;
    entry_times entry_time;
    if (unzGoToFirstFile(zip) == UNZ_OK) {
        for (;;) {
            if (!read_entry(zip, tree, entry_time)) break;
            int next = unzGoToNextFile(zip);
            if (next == UNZ_END_OF_LIST_OF_FILE) result = zip_read;
            if (next != UNZ_OK) break;
        }
    }
    unzClose(zip);
    return result;
}

}  // namespace brevano
