#include "tests/ui/control_table.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"
#include "ui/forms/headless/headless_toolkit.h"
#include "ui/windowed_mode.h"

namespace brevano::test {
namespace {

// The table that the real toolkits' control trees are compared with is the
// headless window's own, opened in the distribution's folder: a control
// added, renamed or re-captioned in the window must be added to the table,
// so that every toolkit is checked for it.
TEST(ControlTable, DescribesTheMainWindow) {
    temp_folder scratch;
    std::filesystem::copy(BREVANO_DIST_DIR, scratch.path(), std::filesystem::copy_options::recursive);
    std::filesystem::current_path(scratch.path());
    forms::headless_toolkit kit;
    forms::application app(kit);
    windowed_windows windows(app, [](const kkval&) { return true; });
    main_window& window = windows.main;

    std::vector<control_row> table = read_control_table(main_window_table_path());
    ASSERT_FALSE(table.empty());
    std::string expected, actual;
    for (const control_row& row : table) expected += format_row(row, row) + "\n";
    std::vector<forms::handle> pending = kit.children(window.native());
    std::vector<forms::handle> all;
    while (!pending.empty()) {
        forms::handle h = pending.front();
        pending.erase(pending.begin());
        all.push_back(h);
        std::vector<forms::handle> more = kit.children(h);
        pending.insert(pending.begin(), more.begin(), more.end());
    }
    for (std::size_t k = 0; k < all.size(); ++k) {
        forms::handle h = all[k];
        forms::kind what = kit.kind_of(h);
        control_row row{kit.name(h), kind_name(what), has_caption(what) ? kit.text(h) : "", kit.enabled(h),
                        kit.checked(h)};
        actual += format_row(row, k < table.size() ? table[k] : row) + "\n";
    }
    EXPECT_EQ(expected, actual);
}

}  // namespace
}  // namespace brevano::test
