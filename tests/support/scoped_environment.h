#pragma once

// Sets an environment variable for one scope and restores it afterwards;
// a null value removes the variable for the scope.

#include <string>

namespace brevano::test {

class scoped_environment {
public:
    scoped_environment(const char* name, const char* value);
    ~scoped_environment();
    scoped_environment(const scoped_environment&) = delete;
    scoped_environment& operator=(const scoped_environment&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string saved_;
};

// The variable that names the folder for temporary files (TMPDIR on POSIX
// systems, TMP on Windows).
const char* temp_folder_variable();

}  // namespace brevano::test
