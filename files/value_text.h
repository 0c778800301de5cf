#pragma once

// Moving text between kkval and the byte strings of the OS-call layer.

#include "core/kkval.h"

#include <algorithm>
#include <string>

namespace brevano {

inline std::string text_of(const kkval& v) {
    return std::string(v.text(), static_cast<std::size_t>(v.length()));
}

// The path in the system's form: every "/" becomes "\".
inline std::string path_text(const kkval& v) {
    std::string s = text_of(v);
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

inline void normalise_path(kkval& path) { path.bytes().replace_char('/', '\\'); }

inline void set_text(kkval& out, const std::string& s) {
    out = "";
    out.bytes().append(s.data(), static_cast<int>(s.size()));
}

}  // namespace brevano
