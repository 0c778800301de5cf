#pragma once

#include <cstdint>

namespace brevano {

// Attribute bits of a file or folder entry, in the numbering Windows uses,
// whatever system the entry was found on.
enum : std::uint32_t {
    file_attribute_read_only = 0x1,
    file_attribute_hidden = 0x2,
    file_attribute_system = 0x4,
    file_attribute_folder = 0x10,
    file_attribute_archive = 0x20,
    file_attribute_normal = 0x80,
    file_attribute_link = 0x400,  // a symbolic link or junction
};

}  // namespace brevano
