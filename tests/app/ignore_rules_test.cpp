// What the options form leaves out and how it orders names, against the
// settings-file form that keeps listing everything in its stored order.

#include "tests/app/command_line_fixture.h"
#include "tests/support/archive_writer.h"

namespace brevano::test {
namespace {

class ListedEntries : public CommandLine {
protected:
    void SetUp() override {
        CommandLine::SetUp();
        for (const char* name : {"file10.txt", "file2.txt", ".env", "Thumbs.db", "DESKTOP.INI", "@eaDir/x.txt",
                                 ".cache/y.txt", "sub/file1.txt"})
            make_file(tmp.path() / "tree" / name, 1);
        ASSERT_TRUE(write_tar(tmp / "pack.tar", {{"v1.10", "x"}, {"v1.9", "x"}, {".DS_Store", "x"},
                                                 {".profile", "x"}, {"lost+found/z", "x"}}));
        write_text(tmp.path() / "tree-settings.txt",
                   "<path>" + (tmp / "tree") + "</path><save>" + (tmp / "out.html") +
                       "</save><mask>*</mask><folder_include>*</folder_include><format>list.txt</format>"
                       "<subfolders>1</subfolders><subfolders_in_one_file>1</subfolders_in_one_file>"
                       "<order_files>1</order_files>");
    }
};

TEST_F(ListedEntries, OptionsFormLeavesOutHiddenAndJunkAndSortsNaturally) {
    struct {
        std::vector<std::string> args;
        std::string listing;
    } const cases[] = {
        {{"-q", "-s", "list", "-r", "--one-file", "-o", "-", "tree"}, "file1.txt;file2.txt;file10.txt;"},
        {{"-q", "-s", "list", "-r", "--one-file", "--set", "order_files=name", "-o", "-", "tree"}, "file1.txt;file10.txt;file2.txt;"},
        {{"-q", "-s", "list", "-r", "--one-file", "--hidden", "-o", "-", "tree"}, "y.txt;file1.txt;.env;file2.txt;file10.txt;"},
        {{"-q", "-s", "list", "-r", "--one-file", "--junk", "-o", "-", "tree"},
         "x.txt;file1.txt;DESKTOP.INI;Thumbs.db;file2.txt;file10.txt;"},
        // archive members: the same rules by name
        {{"-q", "-s", "list", "-o", "-", "pack.tar"}, "v1.9;v1.10;"},
        {{"-q", "-s", "list", "--hidden", "--junk", "-o", "-", "pack.tar"}, "z;.DS_Store;.profile;v1.9;v1.10;"},
        // the settings-file form lists everything unless told
        {{"-q", "-f", "tree-settings.txt", "-o", "-"},
         "y.txt;x.txt;file1.txt;.env;DESKTOP.INI;Thumbs.db;file10.txt;file2.txt;"},
        {{"-q", "-f", "tree-settings.txt", "--set", "hide_hidden=yes", "--set", "hide_junk=1", "--set",
          "order_files=natural", "-o", "-"},
         "file1.txt;file2.txt;file10.txt;"},
    };
    for (const auto& c : cases) {
        const program_result r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.out, c.listing) << line;
    }
}

}  // namespace
}  // namespace brevano::test
