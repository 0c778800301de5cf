// The program over a tree with a folder the user may not read, over a page
// the user wrote under the default output name, and stopped by a signal
// while it writes.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/app/command_line_fixture.h"
#include "tests/support/hostile_process.h"

namespace brevano::test {
namespace {

TEST_F(CommandLine, AnUnreadableFolderIsListedReportedAndTheRestWalked) {
    write_text(tmp.path() / "s" / "aaa" / "1.txt", "1");
    write_text(tmp.path() / "s" / "locked" / "2.txt", "2");
    write_text(tmp.path() / "s" / "zzz" / "3.txt", "3");
    for (auto it = fs::recursive_directory_iterator(tmp.path()); it != fs::recursive_directory_iterator(); ++it)
        ASSERT_EQ(lchown(it->path().c_str(), ordinary_user_id(), ordinary_user_id()), 0);
    ASSERT_EQ(chown(tmp.path().c_str(), ordinary_user_id(), ordinary_user_id()), 0);
    fs::permissions(tmp / "s/locked", fs::perms::none);
    const std::string reported = "kbrv20: skipped " + (tmp / "s/locked/") + ": cannot read folder: Permission denied\n";

    program_result r = run_program_as_ordinary_user(
        BREVANO_PROGRAM, {"-r", "--one-file", "-s", "list", "--sort", "name", "-o", "-", "s"}, tmp.path().string());
    EXPECT_EQ(r.out, "1.txt;3.txt;");
    EXPECT_EQ(r.err, reported + "kbrv20: some folders could not be read below 's': they are listed without their "
                                "entries\n");
    EXPECT_EQ(r.status, 5);

    // the settings file's report says so too
    write_text(tmp.path() / "tree.txt", "<path>" + (tmp / "s") + "</path><save>" + (tmp / "out.html") +
                                            "</save><mask>*</mask><folder_include>*</folder_include>"
                                            "<subfolders>1</subfolders><subfolders_in_one_file>1</subfolders_in_one_file>"
                                            "<order_files>1</order_files><format>list.txt</format>");
    r = run_program_as_ordinary_user(BREVANO_PROGRAM, {"tree.txt"}, tmp.path().string());
    EXPECT_EQ(r.out, "Brevano 2.1\nSome folders could not be read: they are listed without their entries.\n");
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(read_text(tmp.path() / "out.html"), "1.txt;3.txt;");
}

TEST_F(CommandLine, TheDefaultOutputReplacesOnlyWhatAListingWrote) {
    const std::string mine = "<h1>Mine</h1>\n";
    write_text(tmp.path() / "site" / "index.html", mine);
    write_text(tmp.path() / "site" / "a.txt", "a");
    struct expected {
        std::vector<std::string> args;
        int status;
        bool kept;
    } cases[] = {
        {{"-q", "-s", "list", "site"}, 1, true},
        {{"-q", "-s", "list", "--set", "save=index.html", "site"}, 0, false},
        {{"-q", "-s", "list", "-o", "site/index.html", "site"}, 0, false},
        {{"-q", "-s", "list", "--force", "site"}, 0, false},
    };
    for (const expected& c : cases) {
        write_text(tmp.path() / "site" / "index.html", mine);
        program_result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[3];
        EXPECT_EQ(read_text(tmp.path() / "site" / "index.html") == mine, c.kept) << c.args[3];
        if (c.kept) {
            EXPECT_EQ(r.err, "kbrv20: will not replace 'site/index.html': no earlier listing wrote that file\n");
        }
    }
    // its own listing it replaces, run after run
    fs::remove(tmp.path() / "site" / "index.html");
    for (int run_number = 0; run_number < 2; ++run_number) {
        EXPECT_EQ(run({"-q", "-s", "list", "site"}).status, 0);
        EXPECT_EQ(read_text(tmp.path() / "site" / "index.html"), "a.txt;");
    }
}

// The template is a pipe that the test feeds: the program has made its
// temporary output and waits for the rest of the template when SIGTERM
// comes.
TEST_F(CommandLine, ASignalStopsTheRunAndRemovesItsTemporaryFile) {
    ASSERT_EQ(mkfifo((tmp / "kkdata/slow.txt").c_str(), 0600), 0);
    settings("slow.txt");
    write_text(tmp.path() / "out.html", "earlier listing");
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(tmp.path().c_str()) != 0) _exit(127);
        execl(BREVANO_PROGRAM, BREVANO_PROGRAM, "settings.txt", static_cast<char*>(nullptr));
        _exit(127);
    }
    const int feed = open((tmp / "kkdata/slow.txt").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    ASSERT_EQ(write(feed, "<!--#echo var=\"total_files\"-->", 30), 30);
    auto temporary_files = [&] {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(tmp.path())) n += e.path().filename().string().back() == '~';
        return n;
    };
    for (int wait = 0; wait < 1000 && temporary_files() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(temporary_files(), 1u);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    // the end of the template comes after the signal: the run must not
    // finish the listing it was asked to stop
    close(feed);
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM);
    EXPECT_EQ(temporary_files(), 0u);
    EXPECT_EQ(read_text(tmp.path() / "out.html"), "earlier listing");
}

}  // namespace
}  // namespace brevano::test
