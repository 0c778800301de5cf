/*
 * Keeps a registry of keys and typed values in memory, read from and written back to one settings
 * file per user. load fills a map keyed by the case-folded tidy path: it creates each listed key
 * with its parents, then attaches values from four parallel lists. save writes the map out in its
 * sorted order through a temporary file. Value data is held as raw bytes, converted to file text
 * and back per type; read_value and stored_value map those bytes to and from the program's values.
 */
#include "shell/posix/registry_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/settings_file.h"
#include "shell/posix/user_folders.h"

namespace brevano {
namespace posix {
namespace {

// Only ASCII letters fold; bytes at or above 128 are compared exactly.
std::string folded(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string bytes_of(const kkval& v) { return std::string(v.text(), static_cast<std::size_t>(v.length())); }

kkval value_of(const std::string& bytes) {
    kkval v("");
    v.bytes().append(bytes.data(), static_cast<int>(bytes.size()));
    return v;
}

// The values of one list of the file, in file order.
std::vector<std::string> list_of(const settings_file& file, const char* name) {
    // A list missing from the file reads as empty.
    std::vector<std::string> out;
    if (const kkarr* list = file.find_array(name))
        for (const kkarrnode* node = list->head(); node; node = node->next()) out.push_back(bytes_of(node->value));
    return out;
}

const char hex_digits[] = "0123456789abcdef";

// Example: the bytes 0x0a 0xff give "0aff".
std::string to_hex(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        out += hex_digits[b >> 4];
        out += hex_digits[b & 15];
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An odd length or any byte that is not a hex digit fails, either case of letter being accepted.
// On failure, out may already hold part of the bytes.
bool from_hex(const std::string& text, std::string& out) {
    if (text.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hex_value(text[i]), low = hex_value(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

// Little-endian, as a DWORD is stored: 258 gives the bytes 02 01 00 00.
std::string dword_bytes(std::uint32_t d) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((d >> (8 * i)) & 0xff);
    return out;
}

// Data shorter than four bytes gives only its low bytes, and bytes past the fourth are ignored.
std::uint32_t dword_of(const std::string& bytes) {
    std::uint32_t d = 0;
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        d |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return d;
}

// The form of a value's data in the file, and back.
std::string file_text_of(const registry_store::value& v) {
    // Example: DWORD data 02 01 00 00 is written as 258. Every other type, REG_NONE included,
    // keeps its bytes as text.
    if (v.type == "REG_DWORD") return std::to_string(dword_of(v.data));
    if (v.type == "REG_BINARY") return to_hex(v.data);
    return v.data;
}

// Only plain decimal digits are accepted, with no sign or blanks. strtoull saturates on overflow,
// so a huge number also fails the bound check below, as does 4294967296.
bool data_of(const std::string& type, const std::string& text, std::string& out) {
    if (type == "REG_DWORD") {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
        const unsigned long long d = std::strtoull(text.c_str(), nullptr, 10);
        if (d > 0xffffffffULL) return false;
        out = dword_bytes(static_cast<std::uint32_t>(d));
        return true;
    }
    if (type == "REG_BINARY") return from_hex(text, out);
    out = text;
    return true;
}

// Whether a tidy key path stays within the levels and name length a key may have.
bool within_bounds(const std::string& tidy) {
    // The root counts as a level. Example: HKEY_CURRENT_USER\A has two levels, each of at most
    // max_key_name_length bytes.
    std::size_t levels = 0;
    std::string::size_type start = 0;
    while (start <= tidy.size()) {
        std::string::size_type end = tidy.find('\\', start);
        if (end == std::string::npos) end = tidy.size();
        if (end - start > registry_store::max_key_name_length || ++levels > registry_store::max_key_levels)
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string tidy_key_path(const std::string& path) {
    std::string out;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) {
            if (!out.empty()) out += '\\';
            out.append(path, start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// The value as the registry's conversions give it back to a reader.
kkval read_value(const registry_store::value& v) {
    // A DWORD whose data is not exactly four bytes, and any unknown type, reads as "".
    if (v.type == "REG_SZ" || v.type == "REG_EXPAND_SZ" || v.type == "REG_MULTI_SZ" || v.type == "REG_BINARY")
        return value_of(v.data);
    // Example: data ff ff ff ff reads as -1.
    if (v.type == "REG_DWORD" && v.data.size() == 4) {
        // A DWORD holds the 32 bits of the program's integer: read as one.
        return kkval(static_cast<std::int32_t>(dword_of(v.data)));
    }
    return kkval("");
}

// The type and data a value is stored with.
registry_store::value stored_value(const kkval& name, const kkval& v) {
    // A value of any other type is stored as REG_NONE with no data.
    registry_store::value out{std::string(name.text(), static_cast<std::size_t>(name.length())), "REG_NONE", ""};
    switch (v.type()) {
    case kkval::type_string:
        out.type = "REG_SZ";
        out.data.assign(v.text(), static_cast<std::size_t>(v.length()));
        break;
    case kkval::type_integer:
    case kkval::type_byte: {
        // A byte value becomes 0 or 1. A negative integer keeps its bits, so -1 is stored as
        // 0xffffffff and read back as -1.
        const std::uint32_t d =
            v.type() == kkval::type_byte ? (v.as_int() != 0 ? 1u : 0u) : static_cast<std::uint32_t>(v.as_int());
        out.type = "REG_DWORD";
        out.data = dword_bytes(d);
        break;
    }
    // A real is stored as the raw bytes of its double, so read_value gives those bytes back as a
    // string.
    case kkval::type_real: {
        const double x = v.as_real();
        char bytes[sizeof x];
        std::memcpy(bytes, &x, sizeof x);
        out.type = "REG_BINARY";
        out.data.assign(bytes, sizeof bytes);
        break;
    }
    default:
        break;
    }
    return out;
}

// A linear scan comparing folded names. set and load never add a second value of the same folded
// name, so the match is unique.
registry_store::value* registry_store::key::find(const std::string& name) {
    const std::string wanted = folded(name);
    for (value& v : values)
        if (folded(v.name) == wanted) return &v;
    return nullptr;
}

void registry_store::key::remove(const std::string& name) {
    for (auto v = values.begin(); v != values.end(); ++v) {
        if (folded(v->name) == folded(name)) {
            values.erase(v);
            return;
        }
    }
}

// An existing value keeps the spelling of its name and takes only the new type and data.
void registry_store::key::set(value v) {
    if (value* old = find(v.name)) {
        old->type = std::move(v.type);
        old->data = std::move(v.data);
    } else {
        values.push_back(std::move(v));
    }
}

std::string registry_store::file_path() {
    const std::string config = config_home();
    return config.empty() ? config : config + "/brevano/registry.txt";
}

// keys_ is cleared first and again on every failure, so a failed load leaves an empty store. Only
// a missing file, reported by stat as ENOENT, counts as an empty store.
bool registry_store::load() {
    keys_.clear();
    const std::string path = file_path();
    if (path.empty()) return false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return errno == ENOENT;
    settings_file file;
    if (!file.read(path.c_str())) return false;
    // Keys are created before values, so an empty key listed in the file also survives. A value
    // whose key is not listed creates that key.
    for (const std::string& k : list_of(file, "key")) {
        if (!create(k)) {
            keys_.clear();
            return false;
        }
    }
    const std::vector<std::string> owners = list_of(file, "value_key"), names = list_of(file, "value_name"),
                                   types = list_of(file, "value_type"), texts = list_of(file, "value_data");
    // The four lists pair up by position, so unequal lengths mean the pairing is lost.
    if (names.size() != owners.size() || types.size() != owners.size() || texts.size() != owners.size()) {
        keys_.clear();
        return false;
    }
    for (std::size_t i = 0; i < owners.size(); ++i) {
        value v{names[i], types[i], ""};
        if (!data_of(v.type, texts[i], v.data)) {
            keys_.clear();
            return false;
        }
        key* owner = create(owners[i]);
        if (!owner) {
            keys_.clear();
            return false;
        }
        owner->set(std::move(v));
    }
    return true;
}

bool registry_store::save() const {
    const std::string path = file_path();
    // The store's folder is the part of the path before its last '/'.
    if (path.empty() || !make_private_folders(path.substr(0, path.rfind('/')))) return false;
    settings_file file;
    for (const auto& entry : keys_) {
        file.add("key", value_of(entry.second.path));
        for (const value& v : entry.second.values) {
            file.add("value_key", value_of(entry.second.path));
            file.add("value_name", value_of(v.name));
            file.add("value_type", value_of(v.type));
            file.add("value_data", value_of(file_text_of(v)));
        }
    }
    // mkstemp makes the new file private to the user, under a name no one
    // else can have chosen.
    std::string temporary = path + ".XXXXXX";
    // mkstemp fills in the X's of temporary in place, which is why it needs the string's own
    // buffer.
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) return false;
    // The descriptor is only needed to reserve the name; file.write opens the file again by that
    // name.
    close(fd);
    // On any failure the temporary file is removed and the old store file stays as it was.
    if (!file.write(temporary.c_str()) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

registry_store::key* registry_store::find(const std::string& path) {
    auto found = keys_.find(folded(tidy_key_path(path)));
    return found == keys_.end() ? nullptr : &found->second;
}

// Every key below path starts with prefix and sorts right after it, so checking the first key at
// or after prefix is enough. The trailing backslash keeps a\bc from counting as below a\b.
bool registry_store::has_subkeys(const std::string& path) const {
    const std::string prefix = folded(tidy_key_path(path)) + "\\";
    auto next = keys_.lower_bound(prefix);
    return next != keys_.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

// Only that one key goes; keys below it stay, so callers check has_subkeys first.
void registry_store::erase(const std::string& path) { keys_.erase(folded(tidy_key_path(path))); }

// Example: A\B\C creates or finds a, a\b and a\b\c, and returns a\b\c. An existing key is returned
// as it is, keeping the spelling it was first created with.
registry_store::key* registry_store::create(const std::string& path) {
    const std::string tidy = tidy_key_path(path);
    if (!within_bounds(tidy)) return nullptr;
    // level by level from the root, so that every key's parents exist
    key* k = nullptr;
    std::string::size_type end = 0;
    do {
        // The search starts past the backslash found last time. On the first pass it starts at 1,
        // since a tidy path never begins with a backslash.
        end = tidy.find('\\', end + 1);
        const std::string level = tidy.substr(0, end);
        k = &keys_[folded(level)];
        if (k->path.empty()) k->path = level;
    } while (end != std::string::npos);
    return k;
}

}  // namespace posix
}  // namespace brevano
