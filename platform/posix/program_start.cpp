#include "platform/program_start.h"

#include <cstdio>

namespace brevano {

void connect_standard_streams() {}

void report_fatal_error(const char* caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption, text.c_str());
}

}  // namespace brevano
