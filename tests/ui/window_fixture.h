#pragma once

// The windows of the windowed mode over the headless toolkit, in a scratch
// folder that is the current folder: it holds a small data folder with two
// templates, and beside it a filter.txt, a help page and an images folder. Tests drive the controls by name as a user
// would and read what the windows showed.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"
#include "ui/forms/headless/headless_toolkit.h"
#include "ui/windowed_mode.h"

namespace brevano::test {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.folder("kkdata");
        scratch.write("kkdata/styles.txt",
                      "<style_name>Table</style_name>\r\n<style_file>download.txt</style_file>\r\n"
                      "<style_description>First line\nsecond line</style_description>\r\n"
                      "<style_name>Rows</style_name>\r\n<style_file>rows.txt</style_file>\r\n");
        scratch.write("kkdata/download.txt", "made by the test\n");
        scratch.write("filter.txt", "*.htm;*.html\r\n\r\n*.txt");
        scratch.folder("images");
        scratch.write("help.html", "help");
        std::filesystem::current_path(scratch.path());
        open_windows();
    }
    void TearDown() override { windows.reset(); }

    // Opens the windows afresh, in the current folder of this moment.
    void open_windows() {
        windows.reset();
        windows = std::make_unique<windowed_windows>(app, [this](const kkval& target) {
            opened.push_back(target.text());
            return open_answer;
        });
        window = &windows->main;
        description = &windows->description;
        about = &windows->about;
    }

    forms::handle find(const char* name) const {
        forms::handle h = kit.find(main_window_name, name);
        EXPECT_NE(h, nullptr) << name;
        return h;
    }
    bool click(const char* name) { return kit.click(find(name)); }
    bool type(const char* name, const std::string& text) { return kit.type_text(find(name), text); }
    std::string text(const char* name) const { return kit.text(find(name)); }
    bool checked(const char* name) const { return kit.checked(find(name)); }
    bool enabled(const char* name) const { return kit.enabled(find(name)); }
    bool visible(const char* name) const { return kit.visible(find(name)); }
    std::string caption() const { return kit.text(window->native()); }
    // The text of the last message box, or "" when none was shown.
    std::string last_box() const { return kit.boxes.empty() ? std::string() : kit.boxes.back().text; }

    // Runs the build's polling until it has ended.
    void finish_build() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (window->building() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kit.run_timers();
        }
        ASSERT_FALSE(window->building());
    }

    temp_folder scratch;
    forms::headless_toolkit kit;
    forms::application app{kit};
    std::unique_ptr<windowed_windows> windows;
    main_window* window = nullptr;
    description_window* description = nullptr;
    about_box* about = nullptr;
    std::vector<std::string> opened;
    bool open_answer = false;
};

}  // namespace brevano::test
