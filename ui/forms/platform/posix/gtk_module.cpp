// The entry point of the GTK module (see gtk_module.h).

#include "ui/forms/platform/posix/gtk_module.h"

#include <type_traits>

#include "ui/forms/platform/posix/gtk_toolkit.h"

namespace brevano::forms {

namespace {
const gtk_module_host* program = nullptr;
}  // namespace

// The module's copies of the shared conversions ask the program's.
local_date_time local_date_time_of(std::int64_t utc) { return program->local_date_time_of(utc); }
std::int64_t utc_of(const local_date_time& local) { return program->utc_of(local); }

}  // namespace brevano::forms

extern "C" __attribute__((visibility("default"))) brevano::forms::toolkit* brevano_gtk_toolkit(
    const brevano::forms::gtk_module_host* host) {
    using namespace brevano::forms;
    program = host;
    if (!gtk_init_check(nullptr, nullptr)) return nullptr;
    return new gtk_toolkit();
}

static_assert(std::is_same_v<decltype(&brevano_gtk_toolkit), brevano::forms::gtk_module_entry_type>,
              "the entry point has the type its callers use");
