#include "shell/content_type.h"

#include <cstring>

#include "shell/registry.h"

namespace brevano {

bool content_type_of(const kkval& file_name, kkval& out) {
    out = "";
    const char* dot = std::strrchr(file_name.text(), '.');
    if (!dot) return false;
    // No class key holds a backslash in its name; with one, a name from an
    // archive would reach into another key.
    if (std::strchr(dot, '\\')) return false;
    kkval key("SOFTWARE\\Classes\\");
    key.concat(dot);
    kkhash values;
    values.set("Content Type", "");
    if (!reg_read_values(registry_root::local_machine, key, values)) return false;
    values.get("Content Type", out);
    out.convert(kkval::type_string);
    out.to_lower();
    return true;
}

}  // namespace brevano
