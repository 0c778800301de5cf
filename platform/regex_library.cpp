/*
 * Keeps one process-wide binding of the regular-expression library behind a mutex. Loading,
 * freeing and reading the entry points all take that lock, and a read that finds nothing bound
 * first tries the default library. A failed load leaves every entry point null and the binding
 * unbound, so a caller sees all four entry points or none.
 */
#include "platform/regex_library.h"

#include <mutex>

#include "platform/regex_binding.h"
#include "platform/dynamic_library.h"

namespace brevano {
namespace {

struct regex_binding {
    std::mutex lock;
    dynamic_library library;
    regex_entry_points entry;
    bool bound = false;
};

regex_binding& binding() {
    static regex_binding instance;
    return instance;
}

bool load_locked(regex_binding& b, const std::string& file_name) {
    // Cleared before opening, so a failed reload never leaves behind entry points from a library
    // bound earlier.
    b.bound = false;
    b.entry = regex_entry_points();
    if (!b.library.open(file_name)) return false;
    // Looked up in this order; the first missing name ends the binding.
    void** slots[] = {&b.entry.compile, &b.entry.execute, &b.entry.error, &b.entry.release};
    const char* names[] = {"regcomp", "regexec", "regerror", "regfree"};
    for (int i = 0; i < 4; ++i) {
        *slots[i] = b.library.symbol(names[i]);
        if (!*slots[i]) {
            b.entry = regex_entry_points();
            return false;
        }
    }
    b.bound = true;
    return true;
}

}  // namespace

bool load_regex_library() { return load_regex_library(default_regex_library_file()); }

bool load_regex_library(const std::string& file_name) {
    regex_binding& b = binding();
    std::lock_guard<std::mutex> guard(b.lock);
    return load_locked(b, file_name);
}

void free_regex_library() {
    regex_binding& b = binding();
    std::lock_guard<std::mutex> guard(b.lock);
    b.bound = false;
    b.entry = regex_entry_points();
    b.library.close();
}

bool bound_regex_entry_points(regex_entry_points& out) {
    regex_binding& b = binding();
    std::lock_guard<std::mutex> guard(b.lock);
    // A failed load is not reported here; the false return below carries it.
    if (!b.bound) load_locked(b, default_regex_library_file());
    out = b.entry;
    return b.bound;
}

}  // namespace brevano
