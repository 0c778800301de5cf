// A build asked to stop leaves no output file, whole or cut.

#include "listing/build_progress.h"
#include "listing/build_result.h"
#include "listing_test_base.h"

namespace brevano::test {

class BuildCancel : public listing_test {
protected:
    // Reloads the tables and builds with a watcher pointing at the caller's progress. The caller
    // can then request cancellation before the build starts and read the counters afterwards.
    int build_watched(build_progress& progress) {
        formatter.load_tables(kkval(data_folder().c_str()));
        listing_filters filters(project);
        listing_parameters p =
            listing_parameters_of(project, formatter, kkval(data_folder().c_str()), filters.filters());
        build_watcher watch;
        watch.progress = &progress;
        return build_listing(p, watch).code;
    }
};

TEST_F(BuildCancel, StopsBeforeAnyOutputFile) {
    write_text(tmp.path() / "src" / "a.txt", "a");
    write_text(tmp.path() / "src" / "in" / "b.txt", "b");
    // With one file per folder, and with no recursion at all, a cancellation requested before the
    // start must leave neither folder's list.html.
    for (int recursion : {0, 1}) {
        project.subfolders = recursion;
        project.subfolders_in_one_file = 0;
        project.save = "list.html";
        build_progress progress;
        progress.cancel_requested = true;
        EXPECT_EQ(build_watched(progress), build_cancelled) << recursion;
        EXPECT_FALSE(fs::exists(tmp.path() / "src" / "list.html"));
        EXPECT_FALSE(fs::exists(tmp.path() / "src" / "in" / "list.html"));
    }
    // unasked, the same build writes both and counts what it read
    build_progress progress;
    EXPECT_EQ(build_watched(progress), build_ok);
    EXPECT_TRUE(fs::exists(tmp.path() / "src" / "in" / "list.html"));
    // Both src and src/in must have been counted as read.
    EXPECT_GE(progress.folders_done.load(), 2u);
}

}  // namespace brevano::test
