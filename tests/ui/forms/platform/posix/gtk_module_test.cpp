// GTK is the window's alone: the program opens its toolkit module only to
// show a window, so a command-line run loads none of GTK's libraries, and a
// run without arguments on a display still shows the main window.

#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace brevano::test {
namespace {

// Whether a top-level window whose title holds text is mapped on the display.
bool window_shown(const std::string& text) {
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(display, children[i], &name) && name)
            found = std::string(name).find(text) != std::string::npos;
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

TEST(GtkModule, ACommandLineRunLoadsNoGtkLibrary) {
    temp_folder scratch;
    // the dynamic loader names every library it opens
    const program_result run = run_program(BREVANO_PROGRAM, {"--version"}, scratch.path().string(),
                                           {"LD_DEBUG=files"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("libc.so"), std::string::npos) << "the loader's trace is missing";
    EXPECT_EQ(run.err.find("libgtk-3"), std::string::npos);
    EXPECT_EQ(run.err.find("kbrv20-gtk"), std::string::npos);
}

TEST(GtkModule, TheProgramWithoutArgumentsShowsItsWindowThroughTheModule) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    temp_folder scratch;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(scratch.path().c_str()) == 0) execl(BREVANO_PROGRAM, BREVANO_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    bool shown = false;
    int status = 0;
    bool exited = false;
    for (int i = 0; i < 300 && !shown && !exited; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = window_shown("Brevano");
        exited = waitpid(child, &status, WNOHANG) == child;
    }
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(shown) << (exited ? "the program ended without showing its window" : "no window in 30 s");
}

}  // namespace
}  // namespace brevano::test
