/*
 * Starts a POSIX program: the standard streams need no setup, arguments are argv without the
 * program name, and error text goes to stderr and is flushed at once.
 */
#include "platform/program_start.h"

#include <cstdio>

namespace brevano {

void connect_standard_streams() {}

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void write_standard_error(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void report_fatal_error(const char* caption, const std::string& text) {
    write_standard_error(std::string(caption) + ": " + text + "\n");
}

}  // namespace brevano
