#pragma once

#include <algorithm>
#include <string>

namespace brevano {
namespace os {

// The system writes paths with "\"; POSIX calls want "/". A "\" inside a
// POSIX file name therefore cannot be reached through this layer.
inline std::string native_path(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

inline std::string system_path(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace os
}  // namespace brevano
