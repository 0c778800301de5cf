// The last steps of writing a listing under a recorded name, met by what a
// user does meanwhile: a page put under the name after it was checked; a
// page in the way, which the page above does not link; and the default
// output of a single listing, as guarded as the per-folder ones.

#include <algorithm>

#include "tests/listing/guarded_output_fixture.h"

namespace brevano::test {
namespace {

using GuardedOutput = guarded_output_test;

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
        const std::string reason = "sub" + std::string(1, fs::path::preferred_separator) +
                                   ": A file of the output name that no listing wrote is in the way: nothing replaced.";
        ASSERT_EQ(skipped.size(), 1u) << i;
        EXPECT_EQ(skipped[0].substr(skipped[0].size() - std::min(skipped[0].size(), reason.size())), reason) << i;
        EXPECT_EQ(temporary_files(), strings{});
        fs::remove(page);
    }
}

// A subfolder whose listing is refused (a page of the user's in the way, or
// something that is no record under the record's name) is linked from the
// page above as the folder itself, never as a page; forced past the page,
// it gets its listing and the link to it.
TEST_F(GuardedOutput, APageAboveLinksNoPageTheRunDidNotWrite) {
    const std::string page = tmp / "src/sub/index.html", record = tmp / "src/sub/.brevano-listings";
    const std::vector<std::function<void()>> obstacles = {
        [&] { write_text(page, "<h1>Mine</h1>"); },
        [&] { fs::create_directories(record); },
    };
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        obstacles[i]();
        std::vector<std::string> skipped;
        EXPECT_EQ(build_with({}, &skipped), build_folders_skipped) << i;
        EXPECT_EQ(skipped.size(), 1u) << i;
        variables v = vars(tmp / "src/index.html");
        EXPECT_EQ(v["url_folders"], strings{"sub/#"}) << i;
        EXPECT_EQ(v["folder_listing"], strings{"index.html"}) << i;
        if (i == 0) {
            EXPECT_EQ(read_text(page), "<h1>Mine</h1>");
            force = true;
            EXPECT_EQ(build_with({}), build_ok);
            EXPECT_EQ(vars(tmp / "src/index.html")["url_folders"], strings{"sub/"});
            force = false;
            fs::remove(page);
            fs::remove(record);
        }
    }
}

// Below the top, where each folder's page is written after its subfolders',
// a subfolder whose listing was refused is linked as the folder itself, and
// a subfolder beside it whose listing was written is linked to its page.
TEST_F(GuardedOutput, APageBelowTheTopLinksOnlyTheSubfolderPagesWritten) {
    write_text(tmp / "src/sub/mine/c.txt", "c");
    write_text(tmp / "src/sub/mine/index.html", "<h1>Mine</h1>");
    write_text(tmp / "src/sub/ours/d.txt", "d");
    std::vector<std::string> skipped;
    EXPECT_EQ(build_with({}, &skipped), build_folders_skipped);
    EXPECT_EQ(skipped.size(), 1u);
    EXPECT_EQ(vars(tmp / "src/sub/index.html")["url_folders"], (strings{"mine/#", "ours/"}));
    EXPECT_EQ(read_text(tmp / "src/sub/mine/index.html"), "<h1>Mine</h1>");
}

// The single listing the program names itself keeps to the record rule:
// a page of the user's is kept unless forced; its own listing is replaced.
TEST_F(GuardedOutput, TheDefaultSingleOutputReplacesOnlyWhatAListingWrote) {
    project.subfolders = 0;
    project.save = (tmp / "src/index.html").c_str();
    recorded = true;
    ASSERT_EQ(build_with({}), build_ok);
    ASSERT_EQ(build_with({}), build_ok);
    // the record is never listed (nor, where entries carry their file numbers, the listing itself)
    strings shown = vars(tmp / "src/index.html")["name_files"];
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ".brevano-listings"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "a"), 1);
    write_text(tmp.path() / "src" / "index.html", "<h1>Mine</h1>");
    EXPECT_EQ(build_with({}), build_output_foreign);
    EXPECT_EQ(read_text(tmp.path() / "src" / "index.html"), "<h1>Mine</h1>");
    force = true;
    EXPECT_EQ(build_with({}), build_ok);
    EXPECT_EQ(read_text(tmp.path() / "src" / "index.html").find("Mine"), std::string::npos);
    // named by the user, it is replaced as before
    write_text(tmp.path() / "src" / "index.html", "<h1>Mine</h1>");
    recorded = force = false;
    EXPECT_EQ(build_with({}), build_ok);
    EXPECT_EQ(read_text(tmp.path() / "src" / "index.html").find("Mine"), std::string::npos);
}

}  // namespace
}  // namespace brevano::test
