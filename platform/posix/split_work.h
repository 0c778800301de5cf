#pragma once

// Work on many independent items (the file-status calls of one folder, say)
// shared with a second thread, so that the kernel time of a large folder
// runs on two cores. Each item is done exactly once, whichever thread does
// it; the results land where the work function puts them, so the outcome
// does not depend on which thread did what.

#include <cstddef>
#include <functional>

namespace brevano {
namespace os {

// Calls work(begin, end) over ranges that together cover [0, count) once,
// some of them on a helper thread, and returns when all are done. Small
// counts, or a machine with one core, run on the calling thread alone.
void split_work(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work);

}  // namespace os
}  // namespace brevano
