// The window's listing of changes: the side to compare with, chosen or
// typed, goes to the build with the changes style, and is kept in the
// settings.

#include "files/value_text.h"
#include "tests/ui/window_fixture.h"

namespace brevano::test {

TEST_F(WindowTest, ComparesWithASnapshotThroughTheChangesStyle) {
    scratch.write("kkdata/styles.txt",
                  "<style_name>Table</style_name>\r\n<style_file>download.txt</style_file>\r\n"
                  "<style_name>Changes</style_name>\r\n<style_file>changes.txt</style_file>\r\n");
    scratch.write("kkdata/changes.txt", "changes\n");
    open_windows();
    std::vector<std::string> compared;
    window->set_build([&compared](listing_parameters p, const build_watcher&) {
        compared.push_back(text_of(p.changes_from) + " -> " + text_of(p.path) + " as " + text_of(p.template_name));
        return build_outcome{};
    });
    scratch.folder("now");
    type("source_path_edit", scratch.path("now"));
    type("output_file_edit", scratch.path("changes.html"));
    kit.answer_file("/srv/last.db");
    click("select_changes_button");
    ASSERT_EQ(kit.file_dialogs.size(), 1u);
    EXPECT_FALSE(kit.file_dialogs[0].save);
    EXPECT_EQ(kit.file_dialogs[0].filters[0].patterns, "*.db;*.sqlite");
    EXPECT_EQ(text("changes_from_edit"), "/srv/last.db");
    EXPECT_EQ(text("template_combo"), "Changes");
    click("make_listing_tool");
    finish_build();
    // emptied: a listing again, whatever the style
    type("changes_from_edit", "");
    click("make_listing_tool");
    finish_build();
    const std::string now = scratch.system_path("now");  // the build takes paths in the system form
    EXPECT_EQ(compared, (std::vector<std::string>{"/srv/last.db -> " + now + " as changes.txt",
                                                  " -> " + now + " as changes.txt"}))
        << last_box();

    // the side is saved with the settings and read back
    type("changes_from_edit", "/srv/last.db");
    kit.answer_file(scratch.path("project.txt"));
    click("save_settings_tool");
    EXPECT_NE(scratch.read("project.txt").find("<changes_from>/srv/last.db</changes_from>"), std::string::npos);
    window->on_new_settings();
    EXPECT_EQ(text("changes_from_edit"), "");
}

}  // namespace brevano::test
