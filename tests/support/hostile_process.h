#pragma once

// Processes that meet the failures a real system gives: standard output that
// takes no byte, files that may not grow, permissions that bind.

#include <cstdint>
#include <functional>
#include <string>

namespace brevano::test {

enum class failing_output {
    full_device,  // every write fails as on a full disk
    closed_pipe,  // the reader has gone before the first write
};

// The exit status of program run in folder with one argument and its
// standard output going to sink; -1 when it did not exit normally (a
// signal ended it).
int run_with_failing_output(const std::string& program, const std::string& argument,
                            const std::string& folder, failing_output sink);

// Runs body in a child process whose files cannot grow beyond max_bytes (a
// write past that fails as on a full disk); body's result, or -1.
int run_with_file_size_limit(const std::function<int()>& body, std::uint64_t max_bytes);

// Runs body in a child process that may map at most extra_bytes more memory
// than it has at the start (an allocation past that fails); body's result,
// or -1 when the child did not exit normally.
int run_with_memory_limit(const std::function<int()>& body, std::uint64_t extra_bytes);

// Whether file permissions bind this process (they do not for the superuser).
bool permissions_bind();

// Runs body in a child process as an ordinary user (nobody, when this
// process is the superuser, for whom permissions do not bind); body's
// result, or -1. What body reads and writes must be open to that user.
int run_as_ordinary_user(const std::function<int()>& body);
// The id of the user run_as_ordinary_user runs as.
unsigned ordinary_user_id();
// Makes this process that user; false when it cannot.
bool become_ordinary_user();

}  // namespace brevano::test
