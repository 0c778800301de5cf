#pragma once

// The GTK toolkit is a module of its own (kbrv20-gtk.so), opened only when a
// window is about to be shown: a command-line run then never loads GTK and
// the hundred libraries behind it. The module is started through one entry
// point; the calendar conversions that every toolkit shares stay the
// program's and are handed over there, so the module needs nothing else of it.

#include <cstdint>

#include "ui/forms/local_date_time.h"
#include "ui/forms/toolkit.h"

namespace brevano::forms {

struct gtk_module_host {
    local_date_time (*local_date_time_of)(std::int64_t utc);
    std::int64_t (*utc_of)(const local_date_time& local);
};

// The entry point's name, and its type: a new toolkit when a display can be
// opened, null otherwise. The caller owns the toolkit.
constexpr const char* gtk_module_entry = "brevano_gtk_toolkit";
using gtk_module_entry_type = toolkit* (*)(const gtk_module_host* host);

}  // namespace brevano::forms
