// The last steps of writing a listing under a recorded name, met by what a
// user or the system does meanwhile: a page put under the name after it was
// checked, a run stopped by a signal or killed between its steps, the
// temporary files a killed run leaves, and the default output of a single
// listing, which is as guarded as the per-folder ones.

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <functional>

#include "listing/build_progress.h"
#include "platform/stop_request.h"
#include "tests/listing/listing_test_base.h"

namespace brevano::test {
namespace {

using commit_step = listing_parameters::commit_step;

class GuardedOutput : public listing_test {
protected:
    void SetUp() override {
        listing_test::SetUp();
        write_text(tmp.path() / "src" / "a.txt", "a");
        write_text(tmp.path() / "src" / "sub" / "b.txt", "b");
        project.subfolders = 1;
        project.subfolders_in_one_file = 0;
        project.save = "index.html";
    }

    // One build; watch sees its commit steps, skipped gets its reports.
    int build_with(const std::function<void(commit_step)>& watch, std::vector<std::string>* skipped = nullptr,
                   build_progress* progress = nullptr) {
        formatter.load_tables(kkval(data_folder().c_str()));
        listing_filters filters(project);
        listing_parameters p =
            listing_parameters_of(project, formatter, kkval(data_folder().c_str()), filters.filters());
        p.commit_watch = watch;
        p.skipped = skipped;
        p.progress = progress;
        p.output_recorded = recorded;
        p.force = force;
        return build_listing(std::move(p));
    }

    // The names in the tree that look like a run's temporary files.
    strings temporary_files() const {
        strings found;
        for (auto it = fs::recursive_directory_iterator(tmp.path()); it != fs::recursive_directory_iterator(); ++it)
            if (it->path().filename().string().back() == '~') found.push_back(it->path().filename().string());
        return found;
    }

    bool recorded = false;
    bool force = false;
};

// A page put under the output name after the name was checked, by a rename
// or by writing into the listing in place, is kept, and the folder reported.
TEST_F(GuardedOutput, AFilePutThereAfterTheCheckIsKept) {
    const std::string page = tmp / "src/sub/index.html";
    const std::vector<std::function<void()>> changes = {
        [&] {
            write_text(tmp.path() / "mine.html", "<h1>Mine</h1>");
            fs::rename(tmp / "mine.html", page);
        },
        [&] { std::ofstream(page, std::ios::app) << "<h1>Mine</h1>"; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        ASSERT_EQ(build_with({}), build_ok) << i;  // the listings the record names
        const std::string before = read_text(page);
        std::vector<std::string> skipped;
        bool changed = false;
        auto change_sub = [&](commit_step step) {
            // sub's listing is the first committed, the top's the last
            if (step == commit_step::listing_closed && !changed) {
                changes[i]();
                changed = true;
            }
        };
        EXPECT_EQ(build_with(change_sub, &skipped), build_folders_skipped) << i;
        EXPECT_TRUE(changed);
        EXPECT_NE(read_text(page).find("<h1>Mine</h1>"), std::string::npos) << i;
        if (i == 1) {
            EXPECT_EQ(read_text(page), before + "<h1>Mine</h1>");
        }
        EXPECT_EQ(skipped, strings{source() + "/sub/: " +
                                   "A file of the output name that no listing wrote is in the way: nothing replaced."});
        EXPECT_EQ(temporary_files(), strings{});
        fs::remove(page);
    }
}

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

// The single listing the program names itself keeps to the record rule:
// a page of the user's is kept unless forced; its own listing is replaced.
TEST_F(GuardedOutput, TheDefaultSingleOutputReplacesOnlyWhatAListingWrote) {
    project.subfolders = 0;
    project.save = (tmp / "src/index.html").c_str();
    recorded = true;
    ASSERT_EQ(build_with({}), build_ok);
    ASSERT_EQ(build_with({}), build_ok);
    EXPECT_EQ(vars(tmp / "src/index.html")["name_files"], strings{"a"});  // no record, no listing shown
    write_text(tmp.path() / "src" / "index.html", "<h1>Mine</h1>");
    EXPECT_EQ(build_with({}), build_output_foreign);
    EXPECT_EQ(read_text(tmp.path() / "src" / "index.html"), "<h1>Mine</h1>");
    force = true;
    EXPECT_EQ(build_with({}), build_ok);
    EXPECT_EQ(vars(tmp / "src/index.html")["name_files"], strings{"a"});
    // named by the user, it is replaced as before
    write_text(tmp.path() / "src" / "index.html", "<h1>Mine</h1>");
    recorded = force = false;
    EXPECT_EQ(build_with({}), build_ok);
    EXPECT_EQ(vars(tmp / "src/index.html")["name_files"], strings{"a"});
}

}  // namespace
}  // namespace brevano::test
