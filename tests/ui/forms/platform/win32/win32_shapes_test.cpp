// The seam's neutral values as the Windows dialogs and pickers take them.

#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "files/time_utils.h"
#include "ui/forms/platform/win32/win32_shapes.h"

namespace brevano::test {

namespace {

TEST(Win32Shapes, FilterListsAreNulSeparatedPairs) {
    using std::string_literals::operator""s;
    const struct {
        std::vector<forms::file_filter> filters;
        std::string list;
    } cases[] = {
        {{}, ""},
        {{{"Text Files (*.txt)", "*.txt"}}, "Text Files (*.txt)\0*.txt\0\0"s},
        {{{"HTML Files (*.htm; *.html)", "*.htm;*.html"}, {"All Files (*.*)", "*.*"}},
         "HTML Files (*.htm; *.html)\0*.htm;*.html\0All Files (*.*)\0*.*\0\0"s},
        // an empty label or pattern list keeps its place in the pairs
        {{{"", "*.a"}, {"B", ""}}, "\0*.a\0B\0\0\0"s},
    };
    for (const auto& c : cases) EXPECT_EQ(forms::filter_list(c.filters), c.list) << c.list.size();
}

TEST(Win32Shapes, DialogOptionsAsFlags) {
    forms::file_dialog_options options;
    EXPECT_EQ(forms::file_dialog_flags(options), static_cast<DWORD>(OFN_EXPLORER));
    options.overwrite_prompt = true;
    EXPECT_EQ(forms::file_dialog_flags(options), static_cast<DWORD>(OFN_EXPLORER | OFN_OVERWRITEPROMPT));
    // the user's read-only answer comes back and goes out with the next run;
    // the other bits that the dialog sets stay out of the options
    forms::file_dialog_options after =
        forms::options_after(options, OFN_EXPLORER | OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    EXPECT_TRUE(after.read_only);
    EXPECT_TRUE(after.overwrite_prompt);
    EXPECT_EQ(forms::file_dialog_flags(after), static_cast<DWORD>(OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_READONLY));
    EXPECT_FALSE(forms::options_after(after, OFN_EXPLORER).read_only);
}

// A picker's local date and time and the moment it stands for, in whatever
// zone the test runs: the local seconds since 1970 are those of the date.
TEST(Win32Shapes, PickerTimesAreLocalDatesOfUtcMoments) {
    const struct {
        WORD year, month, day, hour, minute, second;
        std::int64_t local;
    } cases[] = {
        {1970, 1, 1, 0, 0, 0, 0},
        {2025, 12, 15, 13, 45, 30, 1765806330},
        {2024, 2, 29, 23, 59, 59, 1709251199},
        {2000, 3, 1, 0, 0, 0, 951868800},
        {1899, 12, 30, 0, 0, 0, -2209161600},
        {9999, 12, 31, 23, 59, 59, 253402300799},
    };
    for (const auto& c : cases) {
        SYSTEMTIME st{};
        st.wYear = c.year;
        st.wMonth = c.month;
        st.wDay = c.day;
        st.wHour = c.hour;
        st.wMinute = c.minute;
        st.wSecond = c.second;
        const std::int64_t utc = forms::utc_of_system_time(st);
        EXPECT_EQ(utc_to_local(utc), c.local) << c.year << "-" << c.month << "-" << c.day;
        const SYSTEMTIME back = forms::system_time_of(utc);
        EXPECT_EQ(back.wYear * 10000 + back.wMonth * 100 + back.wDay, c.year * 10000 + c.month * 100 + c.day)
            << c.local;
        EXPECT_EQ(back.wHour * 3600 + back.wMinute * 60 + back.wSecond, c.hour * 3600 + c.minute * 60 + c.second)
            << c.local;
    }
}

}  // namespace
}  // namespace brevano::test
