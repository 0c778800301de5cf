#include "shell/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace brevano {
namespace {

// A folder of fake programs on PATH: each writes the arguments it was given,
// one per line, to <its name>.args in the current folder (through a new
// file renamed into place, so that a reader sees all or nothing), then exits
// with the status in the name's table.
class ShellRun : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.folder("bin");
        scratch.folder("work");
        std::filesystem::current_path(scratch.path("work"));
    }

    void fake_program(const std::string& name, int exit_status, const std::string& folder = "bin") {
        scratch.write(folder + "/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + name +
                                         ".args.new\"\nmv \"" + name + ".args.new\" \"" + name + ".args\"\nexit " +
                                         std::to_string(exit_status) + "\n");
        std::filesystem::permissions(scratch.path(folder + "/" + name), std::filesystem::perms(0755));
    }

    // The arguments the fake program was started with; waits for a program
    // that was started without waiting for it.
    std::string arguments_of(const std::string& name) {
        const std::string file = scratch.path("work/" + name + ".args");
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return scratch.read("work/" + name + ".args");
    }

    test::temp_folder scratch;
    test::scoped_environment path{"PATH", (scratch.path("bin") + ":/usr/bin:/bin").c_str()};
};

TEST_F(ShellRun, OpenHandsTheTargetToTheDesktopOpenerAsOneArgument) {
    fake_program("xdg-open", 0);
    struct sample {
        const char* target;
        const char* argument;
    } samples[] = {
        {"a;touch x", "a;touch x\n"},
        {"$(touch x)", "$(touch x)\n"},
        {"`touch x` & 'q' > y", "`touch x` & 'q' > y\n"},
        {"https://example.org/?a=1&b=2", "https://example.org/?a=1&b=2\n"},
        {"-file name.html", "./-file name.html\n"},  // not taken for an option
    };
    for (const sample& s : samples) {
        std::filesystem::remove(scratch.path("work/xdg-open.args"));
        EXPECT_TRUE(shell_run("open", s.target)) << s.target;
        EXPECT_EQ(arguments_of("xdg-open"), s.argument);
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path("work/x")));
    EXPECT_FALSE(std::filesystem::exists(scratch.path("work/y")));
}

TEST_F(ShellRun, OpenFailsWhenTheOpenerFailsOrIsMissing) {
    fake_program("xdg-open", 2);
    EXPECT_FALSE(shell_run("open", "missing.html"));
    std::filesystem::remove(scratch.path("bin/xdg-open"));
    test::scoped_environment no_opener("PATH", scratch.path("bin").c_str());
    EXPECT_FALSE(shell_run("open", "help.html"));
    EXPECT_FALSE(shell_run("open", ""));
}

TEST_F(ShellRun, ExecuteStartsTheProgramWithItsWordsAsArguments) {
    fake_program("recorder", 0);
    EXPECT_TRUE(shell_run("execute", "recorder readme.txt a;touch x $(x) \"two words\""));
    EXPECT_EQ(arguments_of("recorder"), "readme.txt\na;touch\nx\n$(x)\ntwo words\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.path("work/x")));

    // a program written in double quotes may hold blanks
    scratch.folder("my tools");
    fake_program("rec", 0, "my tools");
    EXPECT_TRUE(shell_run("execute", ("\"" + scratch.path("my tools/rec") + "\" one").c_str()));
    EXPECT_EQ(arguments_of("rec"), "one\n");
}

TEST_F(ShellRun, ExecuteFailsForAProgramThatCannotStartAndOtherVerbsFail) {
    EXPECT_FALSE(shell_run("execute", "no-such-program readme.txt"));
    EXPECT_FALSE(shell_run("execute", ""));
    // the program is cut at the first blank, as the command line says
    scratch.folder("my tools");
    fake_program("rec", 0, "my tools");
    EXPECT_FALSE(shell_run("execute", scratch.path("my tools/rec").c_str()));
    fake_program("xdg-open", 0);
    EXPECT_FALSE(shell_run("print", "readme.txt"));
}

}  // namespace
}  // namespace brevano
