// The setup wizard in real windows under Windows (or Wine), over the fake
// system: each page reached by clicking its buttons as a user would, its
// captions read back from the windows, and a picture of each of the five
// pages in the screenshot folder.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "setup/setup_form.h"
#include "tests/setup/setup_fixture.h"
#include "tests/ui/forms/platform/win32/window_capture.h"
#include "ui/forms/platform/win32/win32_toolkit.h"

namespace brevano::test {
namespace {

namespace fs = std::filesystem;

// The real toolkit, except that message boxes are answered here.
class answering_toolkit : public forms::win32_toolkit {
public:
    // Records the text and answers OK without a window, so no modal box can block the test.
    forms::modal_result message_box(forms::handle, const std::string& text, const std::string&, forms::box_icon,
                                    forms::box_buttons) override {
        boxes.push_back(text);
        return forms::modal_result::ok;
    }
    std::vector<std::string> boxes;
};

class Win32Wizard : public ::testing::Test {
protected:
    // Shows the real form and lets 200 ms of messages run so that its windows exist and are
    // painted before the first check.
    void SetUp() override {
        fs::create_directories(BREVANO_SCREENSHOT_DIR);
        lay_out_distribution(system);
        wizard = std::make_unique<TSetupForm>(app, system, source);
        ASSERT_FALSE(wizard->quit_at_start);
        kit.show(wizard->native());
        pump(200);
    }

    HWND window(forms::control& c) const { return static_cast<HWND>(kit.window_of(c.native())); }
    // Reads at most 255 characters; a longer caption would be cut.
    std::string caption(forms::control& c) const {
        char text[256] = {};
        GetWindowTextA(window(c), text, sizeof(text));
        return text;
    }
    // Runs the message loop without waiting, every 5 ms, until the given time has passed.
    void pump(DWORD ms) {
        DWORD end = GetTickCount() + ms;
        while (GetTickCount() < end) {
            kit.pump(false);
            Sleep(5);
        }
    }
    void click(forms::control& button) {
        // BM_CLICK runs the button's handler before SendMessage returns; the pump then lets the
        // resulting repaints happen.
        SendMessageA(window(button), BM_CLICK, 0, 0);
        pump(100);
    }
    void picture(const std::string& name) {
        // The pause lets the page finish drawing before the window is saved as a bitmap named
        // after it.
        pump(150);
        EXPECT_TRUE(save_window_picture(window(*wizard), std::string(BREVANO_SCREENSHOT_DIR) + "/" + name + ".bmp"))
            << name;
    }

    answering_toolkit kit;
    forms::application app{kit};
    fake_install_system system;
    std::unique_ptr<TSetupForm> wizard;
};

TEST_F(Win32Wizard, the_five_pages_by_their_buttons) {
    // Per page: its panel, the expected captions of Button2 and Button1, with null where Button2
    // is hidden, and whether Button3 shows.
    struct page {
        forms::panel& panel;
        const char* next;
        const char* cancel;
        bool back;
    } pages[] = {
        {wizard->Panel3, "Next >", "Cancel", false},
        {wizard->Panel4, "Accept", "Don't Accept", true},
        {wizard->Panel5, "Next >", "Cancel", true},
        {wizard->Panel7, "Start installation", "Cancel", true},
        {wizard->Panel6, nullptr, "Finish", false},
    };
    for (int i = 0; i < 5; ++i) {
        const page& p = pages[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(IsWindowVisible(window(p.panel)));
        EXPECT_EQ(caption(wizard->Button1), p.cancel);
        EXPECT_EQ(IsWindowVisible(window(wizard->Button2)) != 0, p.next != nullptr);
        if (p.next) {
            EXPECT_EQ(caption(wizard->Button2), p.next);
        }
        EXPECT_EQ(IsWindowVisible(window(wizard->Button3)) != 0, p.back);
        // Page three, the destination page, where ticking the option makes the summary and the
        // installation include the desktop icon.
        if (i == 2) click(wizard->CheckBox1);  // the desktop option, shown on the summary
        picture("setup-page-" + std::to_string(i + 1));
        // Clicking on the summary page starts the installation, so the last page already shows its
        // result; that page has no next button and the loop clicks nothing.
        if (p.next) click(wizard->Button2);
    }
    // After the installation Label10 shows the percent and the progress bar is full.
    EXPECT_EQ(caption(wizard->Label10), "100");
    EXPECT_EQ(SendMessageA(window(wizard->ProgressBar1), PBM_GETPOS, 0, 0), 100);
    EXPECT_TRUE(IsWindowVisible(window(wizard->Label12)));
    EXPECT_TRUE(system.has_file("C:\\Users\\Public\\Desktop\\KOVA Brevano.lnk"));
    EXPECT_TRUE(kit.boxes.empty());
}

}  // namespace
}  // namespace brevano::test
