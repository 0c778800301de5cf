#pragma once

// The registry of a system without one: keys and their typed values kept in
// one element file, "brevano/registry.txt" in the user's configuration
// folder. A key is written with its root, "HKEY_CURRENT_USER\Software\KOVA";
// names of keys and values compare without regard to ASCII case, as the
// Windows registry's do. The file holds one "key" element per key and, per
// value, one element in each of four lists of equal length:
//   <key>HKEY_CURRENT_USER\Software\KOVA</key>
//   <value_data>C:\KOVA\</value_data>
//   <value_key>HKEY_CURRENT_USER\Software\KOVA</value_key>
//   <value_name>inst_dir</value_name>
//   <value_type>REG_SZ</value_type>
// Text types keep their text, REG_DWORD its decimal number and REG_BINARY
// its bytes in hexadecimal; the file therefore never holds a byte that
// would not read back.
// A key has at most max_key_levels levels (the root counts as one) of at most
// max_key_name_length bytes each, the bounds of the Windows registry: a file
// with a deeper or longer key is damaged, and such a key is never created.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/kkval.h"

namespace brevano {
namespace posix {

class registry_store {
public:
    static constexpr std::size_t max_key_levels = 512;
    static constexpr std::size_t max_key_name_length = 255;

    struct value {
        std::string name;
        std::string type;  // "REG_SZ", "REG_DWORD", ...
        std::string data;  // the raw bytes: text, 4 bytes of a DWORD, binary data
    };
    struct key {
        std::string path;  // as first created
        std::vector<value> values;

        value* find(const std::string& name);
        // Removes the value of that name, if there is one.
        void remove(const std::string& name);
        // Replaces the value of that name, or adds it.
        void set(value v);
    };

    // The store file of the current user; empty when no home folder is known.
    static std::string file_path();

    // Reads the store file; a missing file is an empty store. False when the
    // file exists but cannot be read or is damaged: the store must then not
    // be saved over it.
    bool load();
    // Replaces the store file at once (a new file renamed over the old), so
    // that a reader never meets half a store.
    bool save() const;

    key* find(const std::string& path);
    // The key, created together with every missing level above it; null
    // when the path is beyond the bounds above.
    key* create(const std::string& path);
    // Whether a key lies below path.
    bool has_subkeys(const std::string& path) const;
    void erase(const std::string& path);

private:
    std::map<std::string, key> keys_;  // by the path folded to lower case
};

// The value as the registry's conversions hand it to a reader: text and
// binary types as strings, a DWORD as an integer, other types as "".
kkval read_value(const registry_store::value& v);
// The type and data the registry stores a program's value with.
registry_store::value stored_value(const kkval& name, const kkval& v);

// The path without empty levels ("a\\b\" is "a\b").
std::string tidy_key_path(const std::string& path);

}  // namespace posix
}  // namespace brevano
