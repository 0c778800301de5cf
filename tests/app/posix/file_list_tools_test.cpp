// The lists real tools write of a folder, listed with --from-list, against
// the listing of the folder itself: rclone lsjson -R (Debian's rclone) and
// find -printf in the NUL-ended form the help gives. Names with a space and
// non-ASCII letters; for find a tab and a newline too (rclone writes those
// as the look-alike letters of its name encoding, so its list cannot hold
// them).

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace brevano::test {
namespace {

class ListsOfTools : public ::testing::Test {
protected:
    void SetUp() override {
        make_file(tmp.path() / "tree" / "a b.txt", 12, 1700000000);
        make_file(tmp.path() / "tree" / "sub" / "c.dat", 3, 1600000000);
        make_file(tmp.path() / "tree" / "sub" / "deeper" / "d", 0, 1500000000);
        make_file(tmp.path() / "tree" / "\xC3\xBCn\xC3\xAF.txt", 2, 1300000000);
        fs::create_directories(tmp.path() / "tree" / "empty");
    }

    // The listing of the folder and the listing of the list, in each style
    // that shows paths, sizes and times (links under one base URL).
    void expect_same_listings(const std::string& list) {
        for (const char* style : {"csv", "json", "text"}) {
            SCOPED_TRACE(style);
            const std::vector<std::string> common = {"-q", "-s", style, "--utc", "--base-url", "https://x.example/t/",
                                                     "-r", "--one-file", "-o", "-"};
            std::vector<std::string> of_folder = common, of_list = common;
            of_folder.push_back("tree");
            of_list.insert(of_list.end(), {"--from-list", list});
            const program_result folder = run_program(BREVANO_PROGRAM, of_folder, tmp.path().string());
            const program_result listed = run_program(BREVANO_PROGRAM, of_list, tmp.path().string());
            ASSERT_EQ(folder.status, 0) << folder.err;
            ASSERT_EQ(listed.status, 0) << listed.err;
            EXPECT_NE(folder.out.find("deeper"), std::string::npos);
            EXPECT_EQ(without_listed_name(listed.out), without_listed_name(folder.out));
        }
    }

    // The listed folder's name and the list's differ ("tree", "list.json"),
    // and so may the minute each was made in.
    static std::string without_listed_name(std::string text) {
        for (const std::string name : {"list.json", "find.list", "tree"})
            for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), "NAME");
        const std::size_t generated = text.find("generated ");
        if (generated != std::string::npos) text.replace(generated, 26, "generated WHEN");
        return text;
    }

    temp_folder tmp;
};

TEST_F(ListsOfTools, RcloneLsjson) {
    // Debian's rclone will not start with AWS_CA_BUNDLE set
    const program_result r = run_program("/usr/bin/env", {"-u", "AWS_CA_BUNDLE", "rclone", "lsjson", "-R", "tree"},
                                         tmp.path().string(), {"RCLONE_CONFIG=/dev/null"});
    if (r.status == 127 || (r.status != 0 && r.err.find("No such file") != std::string::npos))
        GTEST_SKIP() << "rclone is not installed";
    ASSERT_EQ(r.status, 0) << r.err;
    write_text(tmp.path() / "list.json", r.out);
    expect_same_listings("list.json");
}

TEST_F(ListsOfTools, FindPrintf) {
    make_file(tmp.path() / "tree" / "tab\tname", 1, 1400000000);
    make_file(tmp.path() / "tree" / "new\nline", 1, 1400000001);
    const program_result r = run_program("/usr/bin/find", {"tree", "-mindepth", "1", "-printf", "%y\\t%s\\t%T@\\t%P\\0"},
                                         tmp.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    write_text(tmp.path() / "find.list", r.out);
    expect_same_listings("find.list");
}

}  // namespace
}  // namespace brevano::test
