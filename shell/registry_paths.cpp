#include "shell/registry.h"

#include <string>

namespace brevano {

int reg_ensure_key_path(registry_root root, const kkval& key_path) {
    if (reg_key_exists(root, key_path)) return 1;
    // Each level is created on its own, from the top, so that a failure
    // names the first level that could not be made and leaves the ones
    // above it in place.
    const char* path = key_path.text();
    kkval so_far("");
    for (const char* part = path;;) {
        const char* end = part;
        while (*end && *end != '\\') ++end;
        if (end > part) {
            if (so_far.length() > 0) so_far.concat("\\");
            kkval piece(std::string(part, end).c_str());
            so_far.concat(piece);
            if (!reg_create_key(root, so_far)) return -1;
        }
        if (!*end) break;
        part = end + 1;
    }
    return 0;
}

}  // namespace brevano
