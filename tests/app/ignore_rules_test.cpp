// What the options form leaves out and how it orders names, against the
// settings-file form that keeps listing everything in its stored order.

#include "tests/app/command_line_fixture.h"
#include "tests/support/archive_writer.h"

namespace brevano::test {
namespace {

// The tree has hidden entries (.env, .cache), junk entries (Thumbs.db, DESKTOP.INI, @eaDir), a
// subfolder, and names that sort differently in natural and plain order (file2, file10). The
// archive holds similar members, and a settings file points to the tree.
class ListedEntries : public CommandLine {
protected:
    void SetUp() override {
        CommandLine::SetUp();
        for (const char* name : {"file10.txt", "file2.txt", ".env", "Thumbs.db", "DESKTOP.INI", "@eaDir/x.txt",
                                 ".cache/y.txt", "sub/file1.txt"})
            make_file(tmp.path() / "tree" / name, 1);
        // The archive has version-like names (v1.9, v1.10), hidden members and a lost+found
        // member. It appears whole only when both --hidden and --junk are given.
        ASSERT_TRUE(write_tar(tmp / "pack.tar", {{"v1.10", "x"}, {"v1.9", "x"}, {".DS_Store", "x"},
                                                 {".profile", "x"}, {"lost+found/z", "x"}}));
        // The settings-file form is set to list subfolders in one file, with order_files=1. It
        // lists file10 before file2, the same order as the "order_files=name" row.
        write_text(tmp.path() / "tree-settings.txt",
                   "<path>" + (tmp / "tree") + "</path><save>" + (tmp / "out.html") +
                       "</save><mask>*</mask><folder_include>*</folder_include><format>list.txt</format>"
                       "<subfolders>1</subfolders><subfolders_in_one_file>1</subfolders_in_one_file>"
                       "<order_files>1</order_files>");
    }
};

// In the one-file listings, each subfolder's files come before the top-level files. Natural order
// puts file2 before file10, and name order puts file10 first, since '1' sorts before '2'.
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
    // The rows run one after another against the same tree. None of them writes into the tree,
    // since each writes to standard output.
    for (const auto& c : cases) {
        const program_result r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string line;
        // The full argument list is joined into the failure message, since many rows share their
        // first words.
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.out, c.listing) << line;
    }
}

// A repository with ignore files at two levels and its own exclude file.
class IgnoreFiles : public CommandLine {
protected:
    void SetUp() override {
        CommandLine::SetUp();
        const fs::path repo = tmp.path() / "repo";
        // The root rules ignore the build folder and every .log file, then take keep.log back with
        // "!keep.log". build/keep.log stays ignored, because build/ is left out whole.
        write_text(repo / ".gitignore", "build/\n*.log\n!keep.log\n");
        // The repository's own exclude file adds secret.txt, and src's ignore file adds gen.c, for
        // that folder alone.
        write_text(repo / ".git" / "info" / "exclude", "secret.txt\n");
        write_text(repo / "src" / ".gitignore", "gen.c\n");
        for (const char* name : {"a.log", "keep.log", "readme.txt", "secret.txt", "build/out.o", "build/keep.log",
                                 "src/main.c", "src/gen.c", "src/x.log", "src/readme.txt"})
            make_file(repo / name, 1);
        // The user's pattern file has a comment, a blank line, "*.c" matching at any depth, and
        // "/readme.txt" matching only at the top.
        write_text(tmp.path() / "ex.txt", "# comment\n\n*.c\n/readme.txt\n");
        // The archive's own .gitignore says "*". Since members stay listed, it shows that ignore
        // files inside archives are not applied.
        ASSERT_TRUE(write_tar(tmp / "pack.tar", {{".gitignore", "*\n"},
                                                 {"readme.txt", "x"},
                                                 {"src/main.c", "x"},
                                                 {"src/readme.txt", "x"}}));
    }
};

TEST_F(IgnoreFiles, GitignoreAndExcludeFromLeaveOutWhatTheyMatch) {
    struct {
        std::vector<std::string> args;
        std::string listing;
    } const cases[] = {
        // build/ is ignored with all below; keep.log is taken back; the exclude file and src's own apply
        {{"-q", "-s", "list", "-r", "--one-file", "--gitignore", "-o", "-", "repo"},
         "main.c;readme.txt;keep.log;readme.txt;"},
        {{"-q", "-s", "list", "-r", "--one-file", "--set", "use_gitignore=yes", "-o", "-", "repo"},
         "main.c;readme.txt;keep.log;readme.txt;"},
        // the user's patterns from the top: "/readme.txt" there alone
        {{"-q", "-s", "list", "-r", "--one-file", "--gitignore", "--exclude-from", "ex.txt", "-o", "-", "repo"},
         "readme.txt;keep.log;"},
        {{"-q", "-s", "list", "-r", "--one-file", "--exclude-from", "ex.txt", "-o", "-", "repo"},
         "keep.log;out.o;readme.txt;x.log;a.log;keep.log;secret.txt;"},
        // archive members: the user's patterns, never an ignore file among them
        {{"-q", "-s", "list", "--hidden", "--gitignore", "--exclude-from", "ex.txt", "-o", "-", "pack.tar"},
         "readme.txt;.gitignore;"},
    };
    // Each row must succeed, then match its listing in full, including its order.
    for (const auto& c : cases) {
        const program_result r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.out, c.listing) << line;
    }
}

TEST_F(IgnoreFiles, IgnoredFolderGetsNoListingOfItsOwn) {
    // In the per-folder form, each folder gets its own list.html. An ignored folder gets none.
    const program_result r = run({"-q", "-s", "list", "-r", "--gitignore", "-o", "list.html", "repo"});
    EXPECT_EQ(r.status, 0) << r.err;
    // src's page leaves out gen.c by its own ignore file and x.log by the root's "*.log", leaving
    // main.c and readme.txt.
    EXPECT_EQ(tmp.read("repo/src/list.html"), "main.c;readme.txt;");
    EXPECT_FALSE(fs::exists(tmp.path() / "repo" / "build" / "list.html"));
}

TEST_F(IgnoreFiles, MissingExcludeFileIsNamedAndNothingIsWritten) {
    // Only a nonzero status is required here. The error must quote the missing file's name, space
    // included.
    const program_result r = run({"-q", "-s", "list", "--exclude-from", "no such.txt", "-o", "out.html", "repo"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot read the patterns to exclude from 'no such.txt': "), std::string::npos) << r.err;
    // The pattern file is read before the output is created, so the failed run leaves no out.html.
    EXPECT_FALSE(fs::exists(tmp.path() / "out.html"));
}

}  // namespace
}  // namespace brevano::test
