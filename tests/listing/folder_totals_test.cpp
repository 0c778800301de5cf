// The totals of a folder's subtree and of the whole listing: of what the
// filters keep, the same whether the listing goes down into the folders,
// writes one page per folder or stays at the top.

#include "listing_test_base.h"

namespace brevano::test {
namespace {

class FolderTotals : public listing_test {
protected:
    // Kept: a.txt, one/b.txt, one/two/c.txt, one/three/f.txt; the filters
    // drop the .log files and the junk folder with what it holds.
    void SetUp() override {
        listing_test::SetUp();
        make_file(tmp.path() / "src" / "a.txt", 100);
        make_file(tmp.path() / "src" / "skip.log", 50);
        make_file(tmp.path() / "src" / "one" / "b.txt", 200);
        make_file(tmp.path() / "src" / "one" / "two" / "c.txt", 300);
        make_file(tmp.path() / "src" / "one" / "two" / "junk" / "d.txt", 400);
        make_file(tmp.path() / "src" / "one" / "three" / "e.log", 5);
        make_file(tmp.path() / "src" / "one" / "three" / "f.txt", 7);
        fs::create_directories(tmp.path() / "src" / "empty");
        project.skip_files = "*.log";
        project.folder_skip = "junk";
        project.order_files = 1;
    }

    // The totals of the named folder row, as size, files, folders.
    static strings row_totals(variables& v, const std::string& name) {
        for (std::size_t i = 0; i < v["name_all"].size(); ++i)
            if (v["name_all"][i] == name && v["dir_all"][i] == "1")
                return {v["tree_size_bytes_all"][i], v["tree_files_all"][i], v["tree_folders_all"][i]};
        return {};
    }
    static strings top_totals(variables& v) {
        return {v["tree_size_bytes"].at(0), v["tree_files"].at(0), v["tree_folders"].at(0)};
    }
};

TEST_F(FolderTotals, SameWithEveryRecursionSetting) {
    struct recursion {
        int subfolders, one_file;
    };
    // one page per folder last: its pages land in the source
    for (const recursion r : {recursion{0, 0}, recursion{1, 1}, recursion{1, 0}}) {
        SCOPED_TRACE(r.subfolders * 10 + r.one_file);
        const bool per_folder = r.subfolders == 1 && r.one_file == 0;
        const std::string page = per_folder ? tmp / "src/list.html" : tmp / "out.html";
        project.subfolders = r.subfolders;
        project.subfolders_in_one_file = r.one_file;
        project.save = per_folder ? "list.html" : page.c_str();
        ASSERT_EQ(build(), build_ok);
        variables top = vars(page);
        EXPECT_EQ(top_totals(top), (strings{"607", "4", "4"}));
        EXPECT_EQ(row_totals(top, "one"), (strings{"507", "3", "2"}));
        EXPECT_EQ(row_totals(top, "empty"), (strings{"0", "0", "0"}));
        EXPECT_EQ(top["tree_size"], strings{"607"});
        // a file row has no totals
        EXPECT_EQ(top["tree_files_files"], strings(top["name_files"].size(), ""));
        if (per_folder) {
            // each page's own top: its folder's subtree
            variables one = vars(tmp / "src/one/list.html");
            EXPECT_EQ(top_totals(one), (strings{"507", "3", "2"}));
            EXPECT_EQ(row_totals(one, "two"), (strings{"300", "1", "0"}));
            EXPECT_EQ(row_totals(one, "three"), (strings{"7", "1", "0"}));
        }
        if (r.subfolders == 1 && r.one_file == 1) {
            EXPECT_EQ(row_totals(top, "two"), (strings{"300", "1", "0"}));
        }
    }
}

}  // namespace
}  // namespace brevano::test
