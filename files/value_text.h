#pragma once

// Moving text between kkval and the byte strings of the OS-call layer.

#include "core/kkval.h"
#include "files/file_text.h"

#include <algorithm>
#include <string>
#include <string_view>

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

inline std::string text_of(const kkfile_text& t) { return std::string(t.view()); }

inline void set_text(kkval& out, std::string_view s) {
    out = "";
    out.bytes().append(s.data(), static_cast<int>(s.size()));
}

// A node's name or extension as a value of its own.
inline kkval value_of(const kkfile_text& t) {
    kkval v("");
    v.bytes().append(t.text(), t.length());
    return v;
}

}  // namespace brevano
