#pragma once

// A distribution in D:\dist on a fake system, and the wizard over the
// headless toolkit, driven page by page as a user would.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "setup/install_texts.h"
#include "setup/setup_wizard.h"
#include "tests/setup/fake_install_system.h"
#include "ui/forms/headless/headless_toolkit.h"

namespace brevano::test {

constexpr const char* source = "D:\\dist";

// The distribution's files and their sizes: 1,000 bytes in all.
inline void lay_out_distribution(fake_install_system& system) {
    const std::pair<const char*, std::size_t> files[] = {
        {"setup.exe", 300}, {"kk_qv_regex.dll", 100}, {"kk_zlib.dll", 100}, {"remove.exe", 100},
        {"readme.txt", 50},  {"license.txt", 50},      {"help.html", 50},   {"htmlist.gif", 50},
        {"filter.txt", 50},  {"kkdata\\styles.txt", 40}, {"kkdata\\download.txt", 30},
        {"images\\folder.svg", 20}, {"help\\install.html", 60}};
    for (const auto& f : files) system.add_file(std::string(source) + "\\" + f.first, std::string(f.second, 'x'));
    system.add_file(std::string(source) + "\\license.txt", std::string("The legal agreement.") + std::string(30, '.'));
    // a subfolder of a distribution folder is not installed
    system.add_file(std::string(source) + "\\kkdata\\old\\former.txt", "not installed");
    system.add_folder(system.programs);
    system.add_folder(system.desktop);
    system.add_folder(system.program_files);
}

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override { lay_out_distribution(system); }

    void open() { wizard = std::make_unique<setup_wizard>(app, system, source); }
    forms::handle find(const char* name) const {
        forms::handle h = kit.find("setup_wizard", name);
        EXPECT_NE(h, nullptr) << name;
        return h;
    }
    bool click(const char* name) { return kit.click(find(name)); }
    std::string text(const char* name) const { return kit.text(find(name)); }
    bool shown(const char* name) const { return kit.reachable(find(name)); }
    std::string last_box() const { return kit.boxes.empty() ? std::string() : kit.boxes.back().text; }
    // Opens the wizard and goes to the summary, with the desktop option.
    void to_summary(bool desktop_icon = false) {
        open();
        click("next_button");
        click("next_button");
        if (desktop_icon) click("desktop_icon_check");
        click("next_button");
    }

    forms::headless_toolkit kit;
    forms::application app{kit};
    fake_install_system system;
    std::unique_ptr<setup_wizard> wizard;
};

}  // namespace brevano::test
