// Runs stopped by a signal or killed between the last steps of writing a
// listing, and the temporary files a killed run leaves.

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/stop_request.h"
#include "tests/listing/guarded_output_fixture.h"

namespace brevano::test {
namespace {

using GuardedOutput = guarded_output_test;

// A run asked to stop by SIGINT or SIGTERM at a chosen step ends with no
// temporary file left, and one killed outright (a power cut) leaves a tree
// that the next run takes over whole, removing what the killed run left.
TEST_F(GuardedOutput, RunsStoppedOrKilledBetweenStepsLeaveATreeTheNextRunTakesOver) {
    struct stop {
        commit_step at;
        int signal_number;
    } stops[] = {
        {commit_step::listing_closed, SIGINT},
        {commit_step::record_noted, SIGTERM},
        {commit_step::listing_closed, SIGKILL},
        {commit_step::record_noted, SIGKILL},
    };
    for (const stop& s : stops) {
        const std::string where = std::to_string(static_cast<int>(s.at)) + "/" + std::to_string(s.signal_number);
        ASSERT_EQ(build_with({}), build_ok) << where;
        pid_t child = fork();
        if (child == 0) {
            build_progress progress;
            watch_stop_requests(&progress.cancel_requested);
            build_with([&](commit_step step) {
                if (step == s.at) kill(getpid(), s.signal_number);
            }, nullptr, &progress);
            if (stop_requested()) end_as_requested();
            _exit(0);
        }
        int raw = 0;
        ASSERT_EQ(waitpid(child, &raw, 0), child);
        ASSERT_TRUE(WIFSIGNALED(raw)) << where;
        EXPECT_EQ(WTERMSIG(raw), s.signal_number) << where;
        if (s.signal_number != SIGKILL) {
            EXPECT_EQ(temporary_files(), strings{}) << where;
        }
        // a minute on, what a killed run left is stale
        for (auto it = fs::recursive_directory_iterator(tmp.path()); it != fs::recursive_directory_iterator(); ++it)
            if (it->path().filename().string().back() == '~')
                fs::last_write_time(it->path(), fs::last_write_time(it->path()) - std::chrono::minutes(2));
        std::vector<std::string> skipped;
        EXPECT_EQ(build_with({}, &skipped), build_ok) << where;
        EXPECT_EQ(skipped, strings{}) << where;
        EXPECT_EQ(temporary_files(), strings{}) << where;
        EXPECT_EQ(vars(tmp / "src/sub/index.html")["name_files"], strings{"b"}) << where;
    }
}

// Only a file of the run's own naming that no run holds and that was last
// written a minute ago goes.
TEST_F(GuardedOutput, StaleTemporaryFilesAreRemovedAndNothingElse) {
    const fs::path sub = tmp.path() / "src" / "sub";
    const strings names = {".index.html.0123456789ab~", ".index.html.0123456789ac~", ".index.html.0123456789ad~",
                           ".index.html.bak~", ".index.html.0123456789ab~x", "index.html.0123456789ab~",
                           "..brevano-listings.00000000000f~"};
    for (const std::string& n : names) write_text(sub / n, "x");
    for (const std::string& n : names)
        if (n != ".index.html.0123456789ac~") fs::last_write_time(sub / n, fs::last_write_time(sub / n) - std::chrono::minutes(2));
    // a run that still writes holds its file
    const int held = open((sub / ".index.html.0123456789ad~").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ASSERT_EQ(build_with({}), build_ok);
    close(held);
    strings left;
    for (const std::string& n : names)
        if (fs::exists(sub / n)) left.push_back(n);
    EXPECT_EQ(left, (strings{".index.html.0123456789ac~", ".index.html.0123456789ad~", ".index.html.bak~",
                             ".index.html.0123456789ab~x", "index.html.0123456789ab~"}));
    // the files of other names are listed
    EXPECT_EQ(vars(tmp / "src/sub/index.html")["total_files"], strings{"4"});
}

// A record that another user wrote names nothing: a line copying the
// identity of the user's page does not let the next run replace it. The
// user's own records may be written by no one else.
TEST_F(GuardedOutput, ARecordOfAnotherUserNamesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs the superuser";
    const mode_t saved_mask = umask(0);
    ASSERT_EQ(build_with({}), build_ok);
    umask(saved_mask);
    const fs::path record = tmp.path() / "src" / "sub" / ".brevano-listings";
    EXPECT_EQ(fs::status(record).permissions() & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
    // a page of the user's, and a record of someone else's naming it
    const std::string page = tmp / "src/sub/index.html";
    write_text(page, "<h1>Mine</h1>");
    struct stat st;
    ASSERT_EQ(stat(page.c_str(), &st), 0);
    write_text(record, "Brevano listings written here\nindex.html\t" + std::to_string(st.st_dev) + "\t" +
                           std::to_string(st.st_ino) + "\t" + std::to_string(st.st_size) + "\t" +
                           std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec) + "\n");
    ASSERT_EQ(chown(record.c_str(), geteuid() + 1, getegid()), 0);
    std::vector<std::string> skipped;
    EXPECT_EQ(build_with({}, &skipped), build_folders_skipped);
    EXPECT_EQ(read_text(page), "<h1>Mine</h1>");
    EXPECT_EQ(skipped.size(), 1u);
}

}  // namespace
}  // namespace brevano::test
