/*
 * Scopes one POSIX environment change: the constructor records the old state and sets or unsets
 * the variable, and the destructor restores that state.
 */
#include "tests/support/scoped_environment.h"

#include <cstdlib>

namespace brevano::test {

namespace {

void set_variable(const std::string& name, const char* value) {
    if (value)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}

}  // namespace

scoped_environment::scoped_environment(const char* name, const char* value) : name_(name) {
    // Copied before setenv runs, which may invalidate the pointer getenv returned.
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) saved_ = old;
    set_variable(name_, value);
}

scoped_environment::~scoped_environment() { set_variable(name_, had_ ? saved_.c_str() : nullptr); }

const char* temp_folder_variable() { return "TMPDIR"; }

}  // namespace brevano::test
