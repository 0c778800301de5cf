/*
 * Exercises the process-level file helpers through kkval arguments inside temporary folders. It
 * covers changing and reading the current directory, temporary path and file names, creating
 * folders, copying and deleting files, free disk space, the running program's path and raw writes
 * to standard output. Paths given in slash form come back in the form temp_folder::system_path
 * produces, and several calls rewrite their argument in place.
 */
#include "files/process_folders.h"

#include "core/kkval.h"
#include "files/file_io.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace brevano {
namespace {

using test::scoped_environment;
using test::temp_folder;
namespace fs = std::filesystem;

// Built from text and length, so bytes after an embedded NUL are kept.
std::string text(const kkval& v) { return std::string(v.text(), v.length()); }

TEST(CurrentDirectory, SetAndReadBackInTheSystemForm) {
    temp_folder fx;
    fx.folder("sub");
    kkval target(fx.path("sub").c_str());
    EXPECT_TRUE(set_current_directory(target));
    // On success set_current_directory rewrites its argument to the system form of the path.
    EXPECT_EQ(text(target), fx.system_path("sub"));  // normalised in place
    kkval cwd;
    int n = current_directory(cwd);
    EXPECT_EQ(n, cwd.length());
    EXPECT_EQ(fs::equivalent(fs::current_path(), fx.path("sub")), true);
    // The reported directory carries no trailing backslash, unlike the result of temp_path.
    EXPECT_EQ(cwd.text()[n - 1] == '\\', false);
    kkval missing(fx.path("missing").c_str());
    EXPECT_FALSE(set_current_directory(missing));
    // A relative path is resolved against the directory just set, moving back up to the fixture
    // folder.
    kkval up("..");
    EXPECT_TRUE(set_current_directory(up));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), fx.path()));
}

TEST(TempFiles, UniqueEmptyFilesInTheTemporaryFolder) {
    temp_folder fx;
    // Points the temporary-folder variable at the fixture for the scope of this test.
    scoped_environment tmp(test::temp_folder_variable(), fx.path().string().c_str());
    kkval folder;
    int n = temp_path(folder);
    EXPECT_EQ(n, folder.length());
    // temp_path ends with a backslash separator.
    EXPECT_EQ(text(folder), fx.system_path() + "\\");
    kkval a, b;
    // Each call returns nonzero on success and creates an empty file, so two calls give two
    // different names inside the temp folder.
    EXPECT_NE(temp_file_name(a), 0);
    EXPECT_NE(temp_file_name(b), 0);
    EXPECT_NE(text(a), text(b));
    EXPECT_EQ(text(a).rfind(text(folder), 0), 0u);
    EXPECT_EQ(file_size(a), 0);
    EXPECT_EQ(file_size(b), 0);
}

TEST(TempFiles, AMissingTemporaryFolderFails) {
    temp_folder fx;
    scoped_environment tmp(test::temp_folder_variable(), fx.path("missing").c_str());
    kkval name("stale");
    // With the temp folder missing, the call returns 0 and empties the name it was given rather
    // than leaving its stale text.
    EXPECT_EQ(temp_file_name(name), 0);
    EXPECT_EQ(name.length(), 0);
}

TEST(FolderOperations, CreateDeleteAndCopy) {
    temp_folder fx;
    fx.write("a.txt", "alpha");
    fx.write("b.txt", "beta");
    kkval dir(fx.path("new").c_str());
    EXPECT_TRUE(create_directory(dir));
    // create_directory also normalises its argument in place.
    EXPECT_EQ(text(dir), fx.system_path("new"));
    EXPECT_FALSE(create_directory(dir));  // exists already
    kkval nested(fx.path("x/y").c_str());
    EXPECT_FALSE(create_directory(nested));  // one level only

    kkval from(fx.path("a.txt").c_str()), to(fx.path("new/a.txt").c_str());
    EXPECT_TRUE(copy_file(from, to, false));
    EXPECT_EQ(fx.read("new/a.txt"), "alpha");
    // The copy keeps the source's last write time.
    EXPECT_EQ(fs::last_write_time(fx.path("new/a.txt")), fs::last_write_time(fx.path("a.txt")));
    kkval other(fx.path("b.txt").c_str());
    // With overwrite false, an existing target is left alone and the call fails.
    EXPECT_FALSE(copy_file(other, to, false));
    EXPECT_EQ(fx.read("new/a.txt"), "alpha");
    EXPECT_TRUE(copy_file(other, to, true));
    EXPECT_EQ(fx.read("new/a.txt"), "beta");
    // a file copied onto itself would be truncated: refused, kept whole
    kkval self(fx.path("b.txt").c_str());
    EXPECT_FALSE(copy_file(other, self, true));
    EXPECT_EQ(fx.read("b.txt"), "beta");
    kkval missing(fx.path("missing").c_str());
    EXPECT_FALSE(copy_file(missing, to, true));

    EXPECT_TRUE(delete_file(to));
    EXPECT_FALSE(fs::exists(fx.path("new/a.txt")));
    EXPECT_FALSE(delete_file(to));
    EXPECT_FALSE(delete_file(dir));  // folders are not files
}

TEST(DiskFreeSpace, RealOnSuccessIntegerZeroOnFailure) {
    temp_folder fx;
    kkval out;
    EXPECT_TRUE(disk_free_space(kkval(fx.path().string().c_str()), out));
    EXPECT_EQ(out.type(), kkval::type_real);
    EXPECT_GT(out.as_real(), 0.0);
    // On failure out becomes integer 0, replacing the real value from the earlier call.
    EXPECT_FALSE(disk_free_space(kkval(fx.path("missing").c_str()), out));
    EXPECT_EQ(out.type(), kkval::type_integer);
    EXPECT_EQ(out.as_int(), 0);
}

TEST(ModuleFileName, IsTheRunningProgram) {
    kkval name;
    ASSERT_TRUE(module_file_name(name));
    std::string path = text(name);
    // Backslashes become slashes so that std::filesystem can check the path.
    for (char& c : path)
        if (c == '\\') c = '/';
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_NE(path.find("test_files"), std::string::npos);
}

TEST(WriteStdout, WritesTheBytesUnchanged) {
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(write_stdout(kkval("Brevano 2.1\n")));
    kkval with_nul("");
    with_nul.bytes().append("a\0b", 3);
    write_stdout(with_nul);
    // Twelve bytes of text plus a, NUL and b give 15; the NUL is written like any other byte.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string("Brevano 2.1\na\0b", 15));
}

}  // namespace
}  // namespace brevano
