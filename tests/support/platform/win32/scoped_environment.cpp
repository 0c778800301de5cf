#include "tests/support/scoped_environment.h"

#include <cstdlib>

namespace brevano::test {

namespace {

// An empty value removes the variable.
void set_variable(const std::string& name, const char* value) { _putenv_s(name.c_str(), value ? value : ""); }

}  // namespace

scoped_environment::scoped_environment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) saved_ = old;
    set_variable(name_, value);
}

scoped_environment::~scoped_environment() { set_variable(name_, had_ ? saved_.c_str() : nullptr); }

// GetTempPathA looks at TMP first.
const char* temp_folder_variable() { return "TMP"; }

}  // namespace brevano::test
