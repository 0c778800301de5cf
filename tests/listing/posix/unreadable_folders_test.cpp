// A folder the user may not read (mode 000) in the middle of a tree, walked
// as an ordinary user: the folder is listed without its entries and reported
// with the system's reason, every other folder is walked in full, and no
// page links to a listing of it.

#include <sys/stat.h>
#include <unistd.h>

#include "tests/listing/listing_test_base.h"
#include "tests/support/hostile_process.h"

namespace brevano::test {
namespace {

class UnreadableFolders : public listing_test {
protected:
    void SetUp() override {
        listing_test::SetUp();
        write_text(tmp.path() / "src" / "aaa" / "1.txt", "1");
        write_text(tmp.path() / "src" / "locked" / "hidden.txt", "h");
        write_text(tmp.path() / "src" / "zzz" / "3.txt", "3");
        write_text(tmp.path() / "src" / "top1" / "locked" / "deep.txt", "d");
        write_text(tmp.path() / "src" / "top1" / "sub" / "x.txt", "x");
        // the ordinary user owns the tree and the place of the output
        for (auto it = fs::recursive_directory_iterator(tmp.path()); it != fs::recursive_directory_iterator(); ++it)
            EXPECT_EQ(lchown(it->path().c_str(), ordinary_user_id(), ordinary_user_id()), 0);
        EXPECT_EQ(chown(tmp.path().c_str(), ordinary_user_id(), ordinary_user_id()), 0);
        for (const char* locked : {"src/locked", "src/top1/locked"}) fs::permissions(tmp / locked, fs::perms::none);
        project.subfolders = 1;
        project.order_files = 1;
    }

    // The build's code and the folders it reports, run as the ordinary user.
    int build_as_user(strings& reported) {
        const std::string report_file = tmp / "reported.txt";
        const int code = run_as_ordinary_user([&] {
            std::vector<std::string> skipped;
            formatter.load_tables(kkval(data_folder().c_str()));
            listing_filters filters(project);
            listing_parameters p =
                listing_parameters_of(project, formatter, kkval(data_folder().c_str()), filters.filters());
            build_watcher watch;
            watch.folder_skipped = kept_in(skipped);
            const int result = build_listing(std::move(p), watch).code;
            std::string lines;
            for (const std::string& s : skipped) lines += s + "\n";
            write_text(report_file, lines);
            return result == build_folders_unreadable ? 1 : result == build_folders_skipped ? 2 : 0;
        });
        std::istringstream lines(read_text(report_file));
        for (std::string line; std::getline(lines, line);) reported.push_back(line);
        return code;
    }
};

TEST_F(UnreadableFolders, OneListingShowsThemEmptyAndWalksEveryOtherFolder) {
    project.subfolders_in_one_file = 1;
    strings reported;
    ASSERT_EQ(build_as_user(reported), 1);
    variables v = vars();
    EXPECT_EQ(v["url_files"], (strings{"src/aaa/1.txt", "src/top1/sub/x.txt", "src/zzz/3.txt"}));
    EXPECT_EQ(v["total_folders"], strings{"6"});
    EXPECT_EQ(reported, (strings{source() + "/locked/: cannot read folder: Permission denied",
                                 source() + "/top1/locked/: cannot read folder: Permission denied"}));
}

TEST_F(UnreadableFolders, PerFolderListingsSkipOnlyThoseFolders) {
    project.subfolders_in_one_file = 0;
    project.save = "index.html";
    strings reported;
    ASSERT_EQ(build_as_user(reported), 2);
    for (const char* written : {"src", "src/aaa", "src/zzz", "src/top1", "src/top1/sub"})
        EXPECT_TRUE(fs::exists(tmp.path() / written / "index.html")) << written;
    EXPECT_EQ(vars(tmp / "src/top1/sub/index.html")["name_files"], strings{"x"});
    EXPECT_EQ(vars(tmp / "src/index.html")["name_folders"], (strings{"aaa", "locked", "top1", "zzz"}));
    EXPECT_EQ(reported.size(), 2u);
    // the pages above the locked folders link them as folders, not to pages
    // that were never written
    EXPECT_EQ(vars(tmp / "src/index.html")["url_folders"], (strings{"aaa/", "locked/#", "top1/", "zzz/"}));
    EXPECT_EQ(vars(tmp / "src/top1/index.html")["url_folders"], (strings{"locked/#", "sub/"}));
    for (const char* page_folder : {"src", "src/top1"}) {
        const variables v = vars(tmp / (std::string(page_folder) + "/index.html"));
        for (const std::string& url : v.at("url_folders")) {
            const std::string link = url + v.at("folder_listing").at(0);
            EXPECT_TRUE(fs::exists(tmp.path() / page_folder / link.substr(0, link.find('#')))) << link;
        }
    }
}

}  // namespace
}  // namespace brevano::test
