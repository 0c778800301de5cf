// The program run from the command line where only a POSIX system answers
// there: no arguments without a display (Windows always opens the window),
// files that fail to read (the process's own memory), and standard output on
// a full device or a closed pipe.

#include "tests/app/command_line_fixture.h"
#include "tests/support/hostile_process.h"

namespace brevano::test {
namespace {

TEST_F(CommandLine, NoArgumentsWithoutADisplayAnswerOnTheCommandLine) {
    program_result r = run_program(BREVANO_PROGRAM, {}, tmp.path().string(), {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kbrv20: no settings file or source named\nTry 'kbrv20 --help' for more information.\n");
    EXPECT_EQ(r.status, 2);
}

TEST_F(CommandLine, TemplateThatFailsToReadPrintsItsTextAndExits1) {
    // reading the process's own memory at offset 0 fails with an I/O error:
    // the data folder is the process's own folder of /proc, which holds it,
    // and the program a copy with no data folder beside it
    if (fs::exists(BREVANO_INSTALL_DATA_DIR)) GTEST_SKIP() << "an installation's data folder would be found";
    fs::remove_all(tmp.path() / "kkdata");
    fs::create_directory_symlink("/proc/self", tmp.path() / "kkdata");
    fs::create_directories(tmp.path() / "bin");
    fs::copy_file(BREVANO_PROGRAM, tmp.path() / "bin" / "kbrv20");
    settings("mem");
    program_result r =
        run_program((tmp.path() / "bin" / "kbrv20").string(), {"settings.txt"}, tmp.path().string(), {"BREVANO_DATA="});
    EXPECT_EQ(r.out, "Brevano 2.1\nCan't read template file.\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(tmp.path() / "out.html"));
}

TEST_F(CommandLine, ATemplateLinkedOutOfTheDataFolderIsNotPublished) {
    write_text(tmp.path() / "secret.txt", "SECRET");
    fs::create_symlink(tmp.path() / "secret.txt", tmp.path() / "kkdata" / "download.txt");
    fs::create_directories(tmp.path() / "pub");
    program_result r = run({"-o", "pub/index.html", "src"});
    EXPECT_EQ(r.err, "kbrv20: will not use template '" + (tmp / "kkdata/download.txt") +
                         "': it is a symbolic link that leads out of the data folder\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::is_empty(tmp.path() / "pub"));
}

TEST_F(CommandLine, ASettingsFileThatFailsToReadExits3) {
    // reading the process's memory at offset 0 fails with an I/O error
    fs::create_symlink("/proc/self/mem", tmp.path() / "broken.txt");
    program_result r = run({"broken.txt"});
    EXPECT_EQ(r.out, "Brevano 2.1\nCan't read broken.txt file.\n");
    EXPECT_EQ(r.status, 3);
}

TEST_F(CommandLine, AnArchiveThatFailsToReadIsReportedAsUnreadable) {
    // reading the process's memory at offset 0 fails with an I/O error
    for (const char* name : {"broken.tar", "broken.tar.gz"}) {
        fs::create_symlink("/proc/self/mem", tmp.path() / name);
        program_result r = run({"-s", "list", "-o", "out.html", name});
        EXPECT_EQ(r.out, "Brevano 2.1\nCan't read archive file.\n") << name;
        EXPECT_EQ(r.err, std::string("kbrv20: cannot read archive '") + name + "': Input/output error\n");
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_FALSE(fs::exists(tmp.path() / "out.html")) << name;
    }
}

TEST_F(CommandLine, OutputThatCannotBeWrittenFailsWithoutASignal) {
    for (failing_output sink : {failing_output::full_device, failing_output::closed_pipe}) {
        EXPECT_EQ(run_with_failing_output(BREVANO_PROGRAM, "settings.txt", tmp.path().string(), sink),
                  1)
            << static_cast<int>(sink);
        // the listing itself is written all the same
        EXPECT_EQ(read_text(tmp.path() / "out.html"), "a b.txt;");
        fs::remove(tmp.path() / "out.html");
    }
}

}  // namespace
}  // namespace brevano::test
