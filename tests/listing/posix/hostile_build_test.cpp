// Builds over hostile trees and settings: names that look like paths, trees
// deeper than any path may be long, outputs that would destroy an input or a
// file no listing wrote, and files that fail to read or to write.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/listing/listing_test_base.h"
#include "tests/support/hostile_process.h"

namespace brevano::test {
namespace {

class HostileBuild : public listing_test {
protected:
    // Every entry of the tree below root, as "path" lines, with each file's bytes.
    static std::map<std::string, std::string> snapshot(const fs::path& root) {
        std::map<std::string, std::string> seen;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
             ++it) {
            const fs::path& p = it->path();
            std::string rel = fs::relative(p, root).string();
            if (fs::is_symlink(it->symlink_status()))
                seen[rel] = "-> " + fs::read_symlink(p).string();
            else if (fs::is_regular_file(it->status()))
                seen[rel] = read_text(p);
            else
                seen[rel] = "folder";
        }
        return seen;
    }
};

TEST_F(HostileBuild, BackslashNamesStayInsideTheTreeAndKeepTheirOwnFiles) {
    // a folder whose name reads as a way out on a system with "\" paths, and
    // a folder x\y beside the folder y inside x
    fs::create_directories(tmp.path() / "outside");
    write_text(tmp.path() / "src" / "deep" / "..\\..\\outside" / "inner.txt", "i");
    write_text(tmp.path() / "src" / "x\\y" / "own.txt", "o");
    write_text(tmp.path() / "src" / "x" / "y" / "other.txt", "t");
    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    project.order_files = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    EXPECT_EQ(v["url_files"], (strings{"src/deep/..%5C..%5Coutside/inner.txt", "src/x/y/other.txt",
                                      "src/x%5Cy/own.txt"}));

    project.subfolders_in_one_file = 0;
    project.save = "index.html";
    ASSERT_EQ(build(), build_ok);
    EXPECT_TRUE(fs::is_empty(tmp.path() / "outside"));
    EXPECT_TRUE(fs::exists(tmp.path() / "src" / "deep" / "..\\..\\outside" / "index.html"));
    EXPECT_EQ(vars(tmp / "src/x\\y/index.html")["name_files"], strings{"own"});
    EXPECT_EQ(vars(tmp / "src/x/y/index.html")["name_files"], strings{"other"});
}

TEST_F(HostileBuild, ATreeDeeperThanAnyPathIsListedWhole) {
    // 200 levels of 30-byte names: over 6,000 bytes of path, beyond PATH_MAX
    // each level is made from the one above it
    const std::string name(30, 'n');
    fs::current_path(source());
    for (int level = 0; level < 200; ++level) {
        ASSERT_TRUE(fs::create_directory(name));
        fs::current_path(name);
    }
    { std::ofstream("leaf.txt") << "x"; }
    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    EXPECT_EQ(v["total_folders"], strings{"200"});
    EXPECT_EQ(v["name_files"], strings{"leaf"});
}

// Every folder of a tree far deeper than the open files allowed gets its
// page: the folders waiting for their subfolders' pages hold none open.
TEST_F(HostileBuild, PerFolderListingsOfADeepTreeStayWithinTheOpenFilesAllowed) {
    fs::current_path(source());
    for (int level = 0; level < 200; ++level) {
        ASSERT_TRUE(fs::create_directory("d"));
        fs::current_path("d");
    }
    fs::current_path(tmp.path());
    project.subfolders = 1;
    project.subfolders_in_one_file = 0;
    project.save = "index.html";
    const pid_t child = fork();
    if (child == 0) {
        const struct rlimit limit = {128, 128};
        _exit(setrlimit(RLIMIT_NOFILE, &limit) == 0 && build() == build_ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int pages = 0;
    for (auto it = fs::recursive_directory_iterator(source()); it != fs::recursive_directory_iterator(); ++it)
        if (it->path().filename() == "index.html") ++pages;
    EXPECT_EQ(pages, 201);
}

TEST_F(HostileBuild, TemplatesAndTablesLinkedOutOfTheDataFolderAreNotRead) {
    write_text(tmp.path() / "src" / "a.txt", "a");
    write_text(tmp.path() / "secret.txt", "<txt>SECRET</txt>");
    fs::create_symlink(tmp / "secret.txt", tmp / "kkdata/download.txt");
    fs::create_symlink(tmp / "secret.txt", tmp / "kkdata/ext2descr.txt");
    // a link that stays inside the data folder serves as before
    fs::create_symlink("dump.txt", tmp / "kkdata/same.txt");

    project.format = "download.txt";
    EXPECT_EQ(build(), build_template_outside);
    EXPECT_FALSE(fs::exists(output()));
    EXPECT_EQ(formatter.ext_descriptions.find_array(kkval("txt")), nullptr);

    project.format = "same.txt";
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["name_files"], strings{"a"});
    EXPECT_EQ(read_text(output()).find("SECRET"), std::string::npos);
}

TEST_F(HostileBuild, InputsAndFilesOfOtherKindsAreNeverOverwritten) {
    write_text(tmp.path() / "src" / "a.txt", "a");
    write_text(tmp.path() / "settings.txt", "<path>x</path>");
    fs::create_symlink(tmp / "kkdata/dump.txt", tmp / "link-to-template");
    fs::create_directories(tmp.path() / "a-folder");
    const std::string template_text = read_text(tmp.path() / "kkdata" / "dump.txt");
    struct expected {
        std::string save;
        int code;
    } cases[] = {
        {tmp / "kkdata/dump.txt", build_output_is_input},
        {tmp / "kkdata/../kkdata/dump.txt", build_output_is_input},
        {tmp / "settings.txt", build_output_is_input},
        {tmp / "link-to-template", build_output_is_link},
        {tmp / "a-folder", build_output_failed},
        {tmp / "no-such-folder/out.html", build_output_failed},
    };
    for (const expected& e : cases) {
        project.save = e.save.c_str();
        formatter.load_tables(kkval(data_folder().c_str()));
        listing_filters filters(project);
        listing_parameters p =
            listing_parameters_of(project, formatter, kkval(data_folder().c_str()), filters.filters());
        p.settings_file = (tmp / "settings.txt").c_str();
        EXPECT_EQ(build_listing(std::move(p)).code, e.code) << e.save;
    }
    EXPECT_EQ(read_text(tmp.path() / "kkdata" / "dump.txt"), template_text);
    EXPECT_EQ(read_text(tmp.path() / "settings.txt"), "<path>x</path>");
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "link-to-template"));
}

TEST_F(HostileBuild, ATemplateThatFailsToReadFailsTheBuildAndKeepsTheOldListing) {
    // reading the process's memory at offset 0 fails with an I/O error: the
    // data folder is the process's own folder of /proc, which holds it
    fs::remove_all(tmp.path() / "kkdata");
    fs::create_directory_symlink("/proc/self", tmp / "kkdata");
    write_text(output(), "earlier listing");
    project.format = "mem";
    EXPECT_EQ(build(), build_template_unreadable);
    EXPECT_EQ(read_text(output()), "earlier listing");
}

TEST_F(HostileBuild, ArchivesThatFailToReadFailTheBuild) {
    struct expected {
        const char* file;
        int code;
    } cases[] = {
        {"mem.tar", build_archive_unreadable},
        {"mem.tar.gz", build_archive_unreadable},
        {"mem.zip", build_zip_failed},
    };
    for (const expected& e : cases) {
        fs::create_symlink("/proc/self/mem", tmp.path() / e.file);
        project.source = 1;
        project.path = (tmp / e.file).c_str();
        EXPECT_EQ(build(), e.code) << e.file;
        EXPECT_FALSE(fs::exists(output())) << e.file;
    }
}

TEST_F(HostileBuild, AFailedWriteFailsTheBuildAndKeepsTheOldListing) {
    for (int i = 0; i < 100; ++i) write_text(tmp.path() / "src" / ("file-" + std::to_string(i)), "");
    write_text(output(), "earlier listing");
    // a child process whose files may not grow beyond 2,000 bytes: the listing
    // needs more, so a write fails as on a full disk
    EXPECT_EQ(run_with_file_size_limit([this] { return build() == build_output_unwritable ? 0 : 1; },
                                       2000),
              0);
    EXPECT_EQ(read_text(output()), "earlier listing");
    // and no temporary file is left beside it
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 3);
}

TEST_F(HostileBuild, PerFolderListingsReplaceOnlyWhatAListingWrote) {
    write_text(tmp.path() / "src" / "a.txt", "a");
    write_text(tmp.path() / "src" / "foreign" / "index.html", "<p>the user's own page</p>");
    write_text(tmp.path() / "src" / "linked" / "b.txt", "b");
    write_text(tmp.path() / "elsewhere.html", "a document elsewhere");
    fs::create_symlink(tmp / "elsewhere.html", tmp / "src/linked/index.html");
    // a folder that takes no new file (permissions bind every user but root)
    const bool can_lock = permissions_bind();
    write_text(tmp.path() / "src" / "locked" / "c.txt", "c");
    fs::permissions(tmp.path() / "src" / "locked", fs::perms::owner_write, fs::perm_options::remove);
    const auto outside_before = snapshot(tmp.path() / "src" / "foreign");
    project.subfolders = 1;
    project.subfolders_in_one_file = 0;
    project.save = "index.html";

    for (int run = 0; run < 2; ++run) {
        std::vector<std::string> skipped;
        formatter.load_tables(kkval(data_folder().c_str()));
        listing_filters filters(project);
        listing_parameters p =
            listing_parameters_of(project, formatter, kkval(data_folder().c_str()), filters.filters());
        build_watcher watch;
        watch.folder_skipped = kept_in(skipped);
        EXPECT_EQ(build_listing(std::move(p), watch).code, build_folders_skipped) << run;
        EXPECT_EQ(skipped.size(), can_lock ? 3u : 2u) << run;

        EXPECT_EQ(snapshot(tmp.path() / "src" / "foreign"), outside_before);
        EXPECT_EQ(read_text(tmp.path() / "elsewhere.html"), "a document elsewhere");
        EXPECT_TRUE(fs::is_symlink(tmp.path() / "src" / "linked" / "index.html"));
        if (can_lock) {
            EXPECT_EQ(snapshot(tmp.path() / "src" / "locked").size(), 1u);
        }
        // the second run replaces the top listing it wrote, which never lists
        // itself or the record it keeps
        variables top = vars(tmp / "src/index.html");
        EXPECT_EQ(top["name_files"], strings{"a"}) << run;
    }
    write_text(tmp.path() / "src" / "index.html", "edited by hand");
    EXPECT_EQ(build(), build_output_foreign);
    EXPECT_EQ(read_text(tmp.path() / "src" / "index.html"), "edited by hand");
    fs::permissions(tmp.path() / "src" / "locked", fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace brevano::test
