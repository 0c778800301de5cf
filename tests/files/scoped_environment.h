/*
 * Remembers a variable's old value, sets the new one for the object's lifetime and puts the old
 * value back in the destructor.
 */
#pragma once

// Sets an environment variable for one test and restores it afterwards.

#include <cstdlib>
#include <string>

#include "tests/support/environment.h"

namespace brevano {
namespace testing_files {

class scoped_environment {
public:
    scoped_environment(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) saved_ = old;
        test::set_environment(name, value);
    }
    ~scoped_environment() {
        // had_ tells an unset variable from an empty one, so an unset variable is restored by
        // passing null rather than an empty string.
        test::set_environment(name_, had_ ? saved_.c_str() : nullptr);
    }
    scoped_environment(const scoped_environment&) = delete;
    scoped_environment& operator=(const scoped_environment&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string saved_;
};

}  // namespace testing_files
}  // namespace brevano
