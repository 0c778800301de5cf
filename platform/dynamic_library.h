#pragma once

#include <string>

namespace brevano {

// A shared library opened at run time, so that a missing library or entry
// point is a result the caller can report rather than a failed start.
class dynamic_library {
public:
    dynamic_library() = default;
    ~dynamic_library() { close(); }
    dynamic_library(const dynamic_library&) = delete;
    dynamic_library& operator=(const dynamic_library&) = delete;

    // Opens the library file; false when it cannot be loaded. A library
    // that is already open is closed first.
    bool open(const std::string& file_name);
    void close();
    bool is_open() const { return handle_ != nullptr; }

    // The address of an exported entry point, or null when there is none.
    void* symbol(const char* name) const;

private:
    void* handle_ = nullptr;
};

}  // namespace brevano
