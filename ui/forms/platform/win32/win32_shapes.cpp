/*
 * Converts the toolkit's neutral values to and from what Windows takes: the NUL-separated filter
 * list, the dialog flags and the user's read-only answer, and SYSTEMTIME through the program's
 * local date and time conversions.
 */
#include "ui/forms/platform/win32/win32_shapes.h"

#include <commdlg.h>

#include "ui/forms/local_date_time.h"

namespace brevano::forms {

std::string filter_list(const std::vector<file_filter>& filters) {
    std::string list;
    if (filters.empty()) return list;
    for (const file_filter& f : filters) {
        list += f.label;
        list += '\0';
        list += f.patterns;
        list += '\0';
    }
    // The extra NUL ends the list: {"Text", "*.txt"} gives "Text\0*.txt\0" and then one more "\0".
    list += '\0';
    return list;
}

DWORD file_dialog_flags(const file_dialog_options& options) {
    DWORD flags = OFN_EXPLORER;
    if (options.overwrite_prompt) flags |= OFN_OVERWRITEPROMPT;
    if (options.read_only) flags |= OFN_READONLY;
    return flags;
}

file_dialog_options options_after(const file_dialog_options& asked, DWORD flags) {
    file_dialog_options after = asked;
    // Only read_only comes back from the dialog; every other option stays as it was asked.
    after.read_only = (flags & OFN_READONLY) != 0;
    return after;
}

SYSTEMTIME system_time_of(std::int64_t utc) {
    const local_date_time local = local_date_time_of(utc);
    // Zero-initialised, so the weekday and milliseconds stay 0; only the fields set below carry
    // the moment.
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(local.year);
    st.wMonth = static_cast<WORD>(local.month);
    st.wDay = static_cast<WORD>(local.day);
    st.wHour = static_cast<WORD>(local.hour);
    st.wMinute = static_cast<WORD>(local.minute);
    st.wSecond = static_cast<WORD>(local.second);
    return st;
}

std::int64_t utc_of_system_time(const SYSTEMTIME& st) {
    local_date_time local;
    local.year = st.wYear;
    local.month = st.wMonth;
    local.day = st.wDay;
    local.hour = st.wHour;
    local.minute = st.wMinute;
    local.second = st.wSecond;
    return utc_of(local);
}

}  // namespace brevano::forms
