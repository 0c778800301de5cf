// The build on its own thread: each kind of result, the progress strip, and
// stopping a build.

#include <atomic>

#include "listing/build_result.h"
#include "tests/ui/window_fixture.h"

namespace brevano::test {

// Sweep geometry on a 385-pixel track, as the table checks it: through tick 100 the bar grows from
// the left edge (tick 50 gives 50*385/100 = 192). From 101 to 199 its left edge moves right by the
// same steps while the right end stays put (tick 150 gives left 192, width 193). Ticks 200 and 400
// give an empty extent.
TEST(ProgressSweep, GrowsThenRunsOff) {
    struct sweep_case {
        int tick, left, width;
    };
    const sweep_case cases[] = {{1, 0, 3}, {50, 0, 192}, {100, 0, 385}, {101, 3, 382},
                                {150, 192, 193}, {199, 381, 4}, {200, 0, 0}, {400, 0, 0}};
    for (const sweep_case& c : cases) {
        sweep_extent e = DrawProgressSweep(c.tick, 385);
        EXPECT_EQ(e.left, c.left) << c.tick;
        EXPECT_EQ(e.width, c.width) << c.tick;
    }
}

namespace {
struct result_case {
    bool archive;
    const char* source;  // in the scratch folder
    const char* format;  // template picked: 0 the one that exists, 1 a missing one
    int template_index;
    const char* message;
    forms::box_icon icon;
};
}  // namespace

TEST_F(WindowTest, BuildsOnASecondThreadAndReportsEachResult) {
    scratch.folder("src/inner");
    scratch.write("src/a.txt", "abc");
    scratch.write("bad.tar", std::string(700, 'x'));
    scratch.write("noext", "x");
    scratch.write("a.rar", "x");
    scratch.write("bad.zip", "not a zip");
    const result_case cases[] = {
        {false, "src", "", 0, "Build is complete", forms::box_icon::none},
        {false, "src", "", 1, "Can't open template file", forms::box_icon::warning},
        {true, "bad.tar", "", 0, "File is not valid tar archive.", forms::box_icon::warning},
        // an archive of no known kind: the message names the kinds known
        {true, "noext", "", 0,
         "File needs to have an extension to determine its type. Known kinds: .tar, .tar.gz (.tgz), .tar.bz2, "
         ".tar.xz, .tar.zst and .zip, also a zip under another name (.whl, .jar, .epub, .apk, .docx).",
         forms::box_icon::warning},
        {true, "a.rar", "", 0,
         "Extension is not recognized. Known kinds: .tar, .tar.gz (.tgz), .tar.bz2, .tar.xz, .tar.zst and .zip, "
         "also a zip under another name (.whl, .jar, .epub, .apk, .docx).",
         forms::box_icon::warning},
        {true, "bad.zip", "", 0, "Can't decompress zip file.", forms::box_icon::warning},
    };
    for (const result_case& c : cases) {
        // Resets the window before each case so that one case's source kind, paths and template
        // choice cannot leak into the next.
        window->on_new_settings();
        click(c.archive ? "source_kind_archive" : "source_kind_folder");
        type("source_path_edit", scratch.path(c.source));
        type("output_file_edit", scratch.path("out.html"));
        kit.select_item(find("template_combo"), c.template_index);
        // Emptied so the single box checked below is the one this build raised.
        kit.boxes.clear();
        click("make_listing_item");
        // The build runs on another thread, so its box and the window's state are read only after
        // it has ended.
        finish_build();
        ASSERT_EQ(kit.boxes.size(), 1u) << c.source;
        EXPECT_EQ(kit.boxes[0].text, c.message) << c.source;
        EXPECT_EQ(kit.boxes[0].icon, c.icon) << c.source;
        EXPECT_EQ(kit.boxes[0].caption, "Brevano 2.1");
        // the view-output controls come on whatever the result
        for (const char* view : {"view_output_link", "view_output_item", "view_output_tool"})
            EXPECT_TRUE(enabled(view));
        // Whatever the outcome, the progress strip is hidden again and no timer is left running.
        EXPECT_FALSE(visible("progress_track"));
        EXPECT_EQ(kit.running_timers(), 0);
        // Only a build that ends without a warning icon is expected to have written the output
        // file.
        if (c.icon == forms::box_icon::none) {
            EXPECT_EQ(scratch.read("out.html"), "made by the test\n");
        }
    }
}

namespace {
// A build that runs until it is asked to stop, counting what it has seen.
struct stoppable_build {
    std::atomic<bool>* started;
    // Ignores the parameters. It sets the counts before raising started, so once the test sees
    // started, the progress strip has numbers to show.
    build_outcome operator()(listing_parameters, const build_watcher& watch) const {
        watch.progress->entries_read += 12;
        watch.progress->folders_done += 3;
        *started = true;
        while (!watch.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The cancelled code is what makes the window report a stop rather than a finished build.
        build_outcome stopped;
        stopped.code = build_cancelled;
        return stopped;
    }
};
}  // namespace

TEST_F(WindowTest, AStoppedBuildSaysSoAndFreesTheWindow) {
    // Atomic because the build thread writes it while the test thread polls it.
    std::atomic<bool> started{false};
    window->set_build(stoppable_build{&started});
    scratch.folder("src");
    type("source_path_edit", scratch.path("src"));
    click("make_listing_tool");
    ASSERT_TRUE(window->building());
    EXPECT_TRUE(visible("progress_track"));
    EXPECT_TRUE(visible("stop_build_tool"));
    // the strip moves with every tick and shows the counts, and nothing else
    // can start meanwhile
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read only after the build has started, so the width compared below is the one the next timer
    // tick grows.
    int before = kit.get_bounds(find("progress_sweep")).width;
    kit.run_timers();
    EXPECT_GT(kit.get_bounds(find("progress_sweep")).width, before);
    // The numbers are the 12 and 3 that stoppable_build added to the progress.
    EXPECT_EQ(text("progress_track"), "12 entries read, 3 folders done");
    EXPECT_GT(kit.repaints, 0);
    // click returns false for a control that refuses input, so each of these must be shut while
    // the build runs.
    for (const char* shut :
         {"make_listing_tool", "make_listing_item", "open_settings_item", "save_settings_tool", "source_path_edit"})
        EXPECT_FALSE(click(shut)) << shut;
    EXPECT_FALSE(kit.press_shortcut(window->native(), "Ctrl+M"));

    // The stop button is the one control here that still answers during the build.
    EXPECT_TRUE(click("stop_build_tool"));
    finish_build();
    EXPECT_TRUE(started);
    ASSERT_EQ(kit.boxes.size(), 1u);
    EXPECT_EQ(kit.boxes[0].text, "Build is cancelled.");
    EXPECT_EQ(kit.boxes[0].icon, forms::box_icon::none);
    EXPECT_FALSE(visible("stop_build_tool"));
    // The window takes input again once the build is over.
    EXPECT_TRUE(click("source_path_edit"));
    EXPECT_TRUE(enabled("make_listing_tool"));
}

// Closing the window during a build does not close it at once. It stays visible until the build
// has stopped, then closes without raising any box.
TEST_F(WindowTest, ExitDuringABuildStopsItFirst) {
    std::atomic<bool> started{false};
    window->set_build(stoppable_build{&started});
    scratch.folder("src");
    type("source_path_edit", scratch.path("src"));
    kit.show(window->native());
    click("make_listing_tool");
    // Asks to close while the build is still waiting to be cancelled.
    kit.close_box(window->native());
    EXPECT_TRUE(kit.visible(window->native()));
    finish_build();
    EXPECT_FALSE(kit.visible(window->native()));
    EXPECT_TRUE(kit.boxes.empty());
}

}  // namespace brevano::test
