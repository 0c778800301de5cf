// Collecting the source, filters, order, recursion and the result codes.

#include "files/stream_decoder.h"
#include "listing/read_archive.h"
#include "tests/support/archive_writer.h"
#include "listing_test_base.h"

namespace brevano::test {
namespace {

class BuildListing : public listing_test {
protected:
    // Source 1 makes the build read an archive at the given path; the result texts treat any
    // non-zero source as an archive.
    void archive_source(const std::string& path) {
        project.source = 1;
        project.path = path.c_str();
    }
};

TEST_F(BuildListing, ResultTextsByCodeAndSourceKind) {
    struct expected {
        int code;
        int source;
        const char* text;
    } cases[] = {
        {0, 0, "Build is successful."},
        {100, 0, "Directory is empty."},
        {100, 1, "File is not valid tar archive."},
        {100, 7, "File is not valid tar archive."},
        {200, 0, "Can't create output file."},
        {300, 1, "Can't create temporary file."},
        {110, 1, "Can't read archive file."},
        {310, 1, "Can't decompress gz file."},
        {700, 1,
         "File needs to have an extension to determine its type. Known kinds: .tar, .tar.gz (.tgz), "
         ".tar.bz2, .tar.xz, .tar.zst and .zip, also a zip under another name (.whl, .jar, .epub, .apk, .docx)."},
        {701, 1,
         "Extension is not recognized. Known kinds: .tar, .tar.gz (.tgz), .tar.bz2, .tar.xz, .tar.zst and "
         ".zip, also a zip under another name (.whl, .jar, .epub, .apk, .docx)."},
        {320, 1, "Can't decompress archive file."},
        {330, 1, "Archive file is damaged: nothing was listed."},
        {340, 1, "Archive file needs more memory to decompress than allowed: nothing was listed."},
        {350, 1, "Archive nests folders more than 512 deep: nothing was listed."},
        {710, 1, "Can't decompress zip file."},
        {720, 1, "This kind of archive cannot be read by this build."},
        {210, 0, "Can't write output file."},
        {230, 0, "Output file is one of the build's inputs."},
        {800, 0, "as passed"},
        {810, 0, "Can't read template file."},
        {820, 0, "Template name must be a file name in the data folder."},
        {12345, 0, "as passed"},
    };
    for (const expected& e : cases) {
        // Every non-zero source counts as an archive, so 1 and 7 give the same text. An empty text
        // is shown as "as passed", as for 800 and the unknown 12345.
        std::string text = build_result_text(build_result(e.code), e.source == 0 ? source_kind::folder : source_kind::archive);
        if (text.empty()) text = "as passed";
        EXPECT_EQ(text, e.text) << e.code;
    }
}

TEST_F(BuildListing, ArchiveFailuresGiveTheirCodes) {
    // 700 bytes of x span more than one 512-byte block but contain no valid tar header.
    write_text(tmp.path() / "not-a-tar.tar", std::string(700, 'x'));
    write_text(tmp.path() / "not-gzip.gz", "plain text");
    write_text(tmp.path() / "backup.rar", "x");
    write_text(tmp.path() / "notes", "plain text, no archive");
    for (const char* packed : {"not-bzip2.tar.bz2", "not-xz.txz", "not-zstd.tar.zst"})
        write_text(tmp.path() / packed, std::string(600, 'x'));
    struct expected {
        const char* file;
        int code;
    } cases[] = {
        {"backup", build_no_extension},
        {"backup.rar", build_unknown_extension},
        {"notes", build_no_extension},
        // a build without the library says so
        {"not-bzip2.tar.bz2", make_bzip2_decoder() ? build_decompress_failed : build_kind_unavailable},
        {"not-xz.txz", make_xz_decoder() ? build_decompress_failed : build_kind_unavailable},
        {"not-zstd.tar.zst", make_zstd_decoder() ? build_decompress_failed : build_kind_unavailable},
        {"missing.zip", build_zip_failed},
        {"missing.gz", build_gunzip_failed},
        {"missing.tgz", build_gunzip_failed},
        {"missing.tar_gz", build_gunzip_failed},
        {"missing.tar", build_source_unreadable},
        {"not-a-tar.tar", build_source_unreadable},
        {"not-gzip.gz", build_gunzip_failed},
    };
    for (const expected& e : cases) {
        archive_source(tmp / e.file);
        EXPECT_EQ(build(), e.code) << e.file;
        // No failure leaves an output file behind.
        EXPECT_FALSE(fs::exists(output())) << e.file;
    }
}

TEST_F(BuildListing, GzipSourcesAreReadAsTheyAreDecompressed) {
    // no temporary copy: a missing temporary folder does not matter
    scoped_environment missing(temp_folder_variable(), (tmp / "no-such-folder").c_str());
    const std::string good = tar_bytes({{"a.txt", "a"}, {"b.txt", std::string(5000, 'b')}});
    std::string big(200000, '\0');
    // i * 7919 % 251 gives a varying byte pattern (0, 138, 25, ...), so the tar holds a large
    // member that the half-length cut below can land in.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7919 % 251);
    write_gzip(tmp / "big.gz", tar_bytes({{"a.txt", "a"}, {"big.bin", big}}));
    const std::string compressed = read_text(tmp.path() / "big.gz");
    write_gzip(tmp / "good.gz", good);
    // Garbage after a complete gzip member still lists both files.
    write_text(tmp.path() / "damaged-after.gz", read_text(tmp.path() / "good.gz") + "garbage");
    write_text(tmp.path() / "cut-inside.gz", compressed.substr(0, compressed.size() / 2));
    // the tar whole, but the member's CRC-32 wrong: no listing at all
    std::string bad_check = read_text(tmp.path() / "good.gz");
    // A gzip file ends with the CRC-32 and then the input size, 4 bytes each, so size - 8 is the
    // first CRC byte. Flipping one bit there leaves the data intact but the check wrong.
    bad_check[bad_check.size() - 8] ^= 1;
    write_text(tmp.path() / "bad-check.gz", bad_check);
    struct expected {
        const char* file;
        int code;
        strings names;
    } cases[] = {
        {"good.gz", build_ok, {"a", "b"}},
        {"damaged-after.gz", build_ok, {"a", "b"}},
        {"cut-inside.gz", build_archive_damaged, {}},
        {"bad-check.gz", build_archive_damaged, {}},
    };
    for (const expected& e : cases) {
        archive_source(tmp / e.file);
        EXPECT_EQ(build(), e.code) << e.file;
        if (e.code == build_ok) {
            EXPECT_EQ(vars()["name_files"], e.names) << e.file;
        } else {
            EXPECT_FALSE(fs::exists(output())) << e.file;
        }
        // Removed after each case so that the next failing case can show it wrote nothing.
        fs::remove(output());
    }
}

TEST_F(BuildListing, FolderFailuresGiveTheirCodes) {
    project.path = (tmp / "no-such-folder").c_str();
    EXPECT_EQ(build(), build_source_unreadable);

    project.path = source().c_str();
    project.save = (tmp / "no-such-folder/out.html").c_str();
    EXPECT_EQ(build(), build_output_failed);

    project.save = output().c_str();
    project.format = "no-such-template.txt";
    EXPECT_EQ(build(), build_template_missing);
    EXPECT_FALSE(fs::exists(output()));  // a failed build writes nothing

    // no template name: the data folder itself is no template
    project.format = "";
    EXPECT_EQ(build(), build_template_missing);
}

TEST_F(BuildListing, ArchivesNestedBeyondTheDepthLimitAreRefused) {
    // one member below a chain of folders, its path in a GNU long name;
    // zip members name theirs whole
    auto nested = [](int levels) {
        // nested(2) gives "d/d/leaf.txt".
        std::string path;
        for (int i = 0; i < levels; ++i) path += "d/";
        return path + "leaf.txt";
    };
    auto deep_tar = [](const std::string& path) {
        // In GNU tar, a ././@LongLink member of type 'L' carries the NUL-terminated full path of
        // the member after it, replacing the short name leaf.txt.
        tar_entry long_name;
        long_name.name = "././@LongLink";
        long_name.type = 'L';
        long_name.data = path + '\0';
        tar_entry leaf;
        leaf.name = "leaf.txt";
        leaf.data = "x";
        return tar_member_bytes(long_name) + tar_member_bytes(leaf) + end_blocks();
    };
    // A path exactly archive_depth_limit folders deep is accepted. One more folder is refused, in
    // tar and zip alike.
    write_text(tmp.path() / "limit.tar", deep_tar(nested(archive_depth_limit)));
    write_text(tmp.path() / "beyond.tar", deep_tar(nested(archive_depth_limit + 1)));
    write_zip(tmp / "beyond.zip", {{nested(archive_depth_limit + 1), "x"}});
    const struct {
        const char* file;
        int code;
    } cases[] = {{"limit.tar", build_ok}, {"beyond.tar", build_archive_too_deep}, {"beyond.zip", build_archive_too_deep}};
    for (const auto& c : cases) {
        archive_source(tmp / c.file);
        EXPECT_EQ(build(), c.code) << c.file;
        EXPECT_EQ(fs::exists(output()), c.code == build_ok) << c.file;
        fs::remove(output());
    }
}

TEST_F(BuildListing, ArchivesAreListedWhole) {
    std::vector<member> members = {{"dir/", ""}, {"dir/sub/", ""}, {"dir/sub/x.txt", "xx"}, {"dir/y.txt", "y"},
                                   {"top.txt", "top"}};
    write_zip(tmp / "Pack.ZIP", members);
    write_tar(tmp / "pack.tar", members);
    write_gzip(tmp / "Backup.TAR.GZ", tar_bytes(members));
    for (const char* file : {"Pack.ZIP", "pack.tar", "Backup.TAR.GZ"}) {
        archive_source(tmp / file);
        project.save = "index.html";  // a bare name goes beside the archive
        project.order_files = 1;
        ASSERT_EQ(build(), build_ok) << file;
        variables v = vars(tmp / "index.html");
        // order_files 1 sorts by name. Names drop their extension, while url_files keep the full
        // path inside the archive.
        EXPECT_EQ(v["name_files"], (strings{"x", "y", "top"})) << file;
        EXPECT_EQ(v["url_files"], (strings{"dir/sub/x.txt", "dir/y.txt", "top.txt"})) << file;
        EXPECT_EQ(v["name_folders"], (strings{"dir", "sub"})) << file;
        fs::remove(tmp / "index.html");
    }
}

// Digests of a folder's files and of an archive's members alike: each
// file's digest in the listing and in the sums file beside it, named by its
// path below the folder (where the archive is extracted).
TEST_F(BuildListing, FilesAndArchiveMembersGetTheirDigestsAndASumsFile) {
    // The SHA-256 of "abc" and of empty input.
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const std::string empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    std::vector<member> members = {{"dir/", ""}, {"dir/abc.txt", "abc"}, {"empty.txt", ""}};
    write_text(tmp.path() / "src" / "dir" / "abc.txt", "abc");
    write_text(tmp.path() / "src" / "empty.txt", "");
    fs::create_directories(tmp.path() / "out");
    write_zip(tmp / "pack.zip", members);
    write_tar(tmp / "pack.tar", members);
    write_gzip(tmp / "pack.tgz", tar_bytes(members));
    // The same members read as a folder tree and as zip, tar and tgz must give the same digests
    // and the same sums file.
    for (const char* from : {"src", "pack.zip", "pack.tar", "pack.tgz"}) {
        if (std::string(from) == "src") {
            project.source = 0;
            project.path = source().c_str();
            project.subfolders = 1;
            project.subfolders_in_one_file = 1;
        } else {
            archive_source(tmp / from);
        }
        project.save = (tmp / "out/list.html").c_str();
        project.checksum = "sha256";
        project.order_files = 1;
        ASSERT_EQ(build(), build_ok) << from;
        variables v = vars(tmp / "out/list.html");
        EXPECT_EQ(v["digest_files"], (strings{abc, empty})) << from;
        EXPECT_EQ(v["digest_kind"], strings{"SHA256"}) << from;
        // Each line of the sums file holds the digest, two spaces and the path below the listed
        // root. The file is written beside the output and named after the digest kind.
        EXPECT_EQ(read_text(tmp.path() / "out" / "SHA256SUMS"), abc + "  dir/abc.txt\n" + empty + "  empty.txt\n")
            << from;
        // Removed so that each source must write the file again.
        fs::remove(tmp.path() / "out" / "SHA256SUMS");
    }
}

TEST_F(BuildListing, GzipSourceLeavesNoTemporaryFile) {
    temp_folder temp;
    write_gzip(tmp / "a.tgz", tar_bytes({{"f.txt", "x"}}));
    archive_source(tmp / "a.tgz");
    // The temporary-folder variable points at an empty folder of the test's own; it must still be
    // empty after the build.
    scoped_environment watched(temp_folder_variable(), temp.path().string().c_str());
    ASSERT_EQ(build(), build_ok);
    EXPECT_TRUE(fs::is_empty(temp.path()));
    EXPECT_EQ(vars()["name_files"], strings{"f"});
}

TEST_F(BuildListing, ZipOfEmptyFilesListsThemAndAZipOfNoEntriesNothing) {
    write_zip(tmp / "empty-files.zip", {{"a.txt", ""}, {"b.txt", ""}});
    archive_source(tmp / "empty-files.zip");
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["name_files"], (strings{"a", "b"}));
    write_zip(tmp / "empty.zip", {});
    archive_source(tmp / "empty.zip");
    ASSERT_EQ(build(), build_ok);
    // A zip with no entries still builds, and lists nothing.
    EXPECT_TRUE(vars()["all"].empty());
}

TEST_F(BuildListing, OneFilePerFolderWritesTheBareNameIntoEveryFolder) {
    make_file(tmp.path() / "src" / "top.txt", 1);
    make_file(tmp.path() / "src" / "a" / "f1.txt", 1);
    make_file(tmp.path() / "src" / "b" / "c" / "f2.txt", 1);
    make_file(tmp.path() / "src" / "skipped" / "f3.txt", 1);
    project.subfolders = 1;
    project.subfolders_in_one_file = 0;
    project.order_files = 1;
    // SKIP* skips the folder named skipped, so folder masks match without regard to case.
    project.folder_skip = "SKIP*";
    // With one file per folder only the bare file name of save is used, and its folder is never
    // created.
    project.save = (tmp / "elsewhere/list.html").c_str();
    ASSERT_EQ(build(), build_ok);

    variables top = vars(tmp / "src/list.html");
    EXPECT_EQ(top["name_all"], (strings{"a", "b", "top"}));  // direct entries only, no markers
    EXPECT_EQ(vars(tmp / "src/a/list.html")["name_all"], (strings{"f1"}));
    EXPECT_EQ(vars(tmp / "src/b/list.html")["name_all"], (strings{"c"}));
    EXPECT_EQ(vars(tmp / "src/b/c/list.html")["name_all"], (strings{"f2"}));
    EXPECT_FALSE(fs::exists(tmp / "src/skipped/list.html"));
    EXPECT_FALSE(fs::exists(tmp / "elsewhere"));
}

TEST_F(BuildListing, OneFileForTheTreeDropsSkippedFoldersWhole) {
    make_file(tmp.path() / "src" / "keep" / "deep" / "f.txt", 1);
    make_file(tmp.path() / "src" / "drop" / "g.txt", 1);
    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    project.folder_skip = "drop";
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    EXPECT_EQ(v["name_all"], (strings{"keep", "deep", "f", "", ""}));
    EXPECT_EQ(v["url_all"], (strings{"src/keep/", "src/keep/deep/", "src/keep/deep/f.txt", "", ""}));
}

TEST_F(BuildListing, FileFiltersByMaskTimeAndSize) {
    make_file(tmp.path() / "src" / "INDEX.HTM", 10, 1000);
    make_file(tmp.path() / "src" / "early.htm", 10, 999);
    make_file(tmp.path() / "src" / "late.htm", 10, 2001);
    make_file(tmp.path() / "src" / "at-end.htm", 20, 2000);
    make_file(tmp.path() / "src" / "too-big.htm", 21, 1500);
    make_file(tmp.path() / "src" / "skip-me.htm", 10, 1500);
    make_file(tmp.path() / "src" / "a.txt", 10, 1500);
    // Spaces and empty items in the mask are ignored, and INDEX.HTM matches *.htm. Both range ends
    // are inclusive: times 1000 and 2000 and size 20 stay, while 999, 2001 and 21 bytes go. skip*
    // drops skip-me.htm, and a.txt fails the mask.
    project.mask = " *.htm ; ; ";
    project.skip_files = "skip*";
    project.time_filter = 1;
    project.time_start = 1000;
    project.time_end = 2000;
    project.size_filter = 1;
    project.size_start = 10;
    project.size_end = 20;
    project.order_files = 1;
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["name_files"], (strings{"INDEX", "at-end"}));

    project.mask = "";  // an empty include list keeps no file
    ASSERT_EQ(build(), build_ok);
    EXPECT_TRUE(vars()["files"].empty());
}

TEST_F(BuildListing, OrderIsStableFoldersFirstAndDescendingReverses) {
    make_file(tmp.path() / "src" / "b", 5);
    make_file(tmp.path() / "src" / "C", 5);  // capitals sort first: names compare bytewise
    make_file(tmp.path() / "src" / "a", 5);
    fs::create_directories(tmp.path() / "src" / "dir");
    project.order_files = 1;
    ASSERT_EQ(build(), build_ok);
    // Ascending puts folders first; descending reverses the whole list, folders included.
    EXPECT_EQ(vars()["name_all"], (strings{"dir", "C", "a", "b"}));
    project.sort_order = 1;
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["name_all"], (strings{"b", "a", "C", "dir"}));

    // equal sizes keep their reading order, and descending shows it reversed
    project.order_files = 0;
    project.sort_order = 0;
    ASSERT_EQ(build(), build_ok);
    strings read_order = vars()["name_files"];
    // All four files are 5 bytes, so the size order must keep the reading order, showing that the
    // sort is stable.
    project.order_files = 3;
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["name_files"], read_order);
    project.sort_order = 1;
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["name_files"], strings(read_order.rbegin(), read_order.rend()));
}

TEST_F(BuildListing, OrderByExtensionSizeAndDate) {
    make_file(tmp.path() / "src" / "x.zz", 3, 3000);
    make_file(tmp.path() / "src" / "y.aa", 1, 1000);
    make_file(tmp.path() / "src" / "z.mm", 2, 2000);
    struct expected {
        int order;
        strings names;
    } cases[] = {
        {2, {"y", "z", "x"}},
        {3, {"y", "z", "x"}},
        {4, {"y", "z", "x"}},
        {1, {"x", "y", "z"}},
    };
    for (const expected& e : cases) {
        project.order_files = e.order;
        ASSERT_EQ(build(), build_ok);
        EXPECT_EQ(vars()["name_files"], e.names) << e.order;
    }
}

TEST_F(BuildListing, NamesSplitAtTheLastDotButNotALeadingOne) {
    make_file(tmp.path() / "src" / "archive.tar.gz", 1);
    make_file(tmp.path() / "src" / ".profile", 1);
    make_file(tmp.path() / "src" / "plain", 1);
    project.order_files = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    // A leading dot belongs to the name, so .profile has no extension; archive.tar.gz splits at
    // its last dot.
    EXPECT_EQ(v["name_files"], (strings{".profile", "archive.tar", "plain"}));
    EXPECT_EQ(v["ext_files"], (strings{"", ".gz", ""}));
}

TEST_F(BuildListing, BareOutputNameGoesIntoTheSourceFolder) {
    make_file(tmp.path() / "src" / "f.txt", 1);
    project.save = "index.html";
    project.path = (source() + "/").c_str();  // a trailing separator changes nothing
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars(tmp / "src/index.html")["name_files"], (strings{"f"}));
}

TEST_F(BuildListing, TemplateNamesStayInsideTheDataFolder) {
    write_text(tmp.path() / "secret.txt", "secret");
    // Each name climbs out of the data folder, names a folder, or carries a separator or a drive.
    // Each is refused before any output is written.
    for (const char* name : {"../secret.txt", "..\\secret.txt", "..", ".", "sub/dump.txt",
                             "/etc/passwd", "C:dump.txt"}) {
        project.format = name;
        EXPECT_EQ(build(), build_template_name_refused) << name;
        EXPECT_FALSE(fs::exists(output())) << name;
    }
    // A plain file name is accepted.
    project.format = "dump.txt";
    EXPECT_EQ(build(), build_ok);
}

// A zip under another name (a wheel, a jar) or none, and a compressed tar
// without its extension, are read as what their first bytes say.
TEST_F(BuildListing, ArchivesAreKnownByTheirFirstBytesWhenTheNameTellsNone) {
    const fs::path archives = fs::path(BREVANO_SOURCE_DIR) / "tests" / "data" / "archives";
    // Compressed tars can only be listed when all three decoders are built in.
    const bool packed = make_bzip2_decoder() && make_xz_decoder() && make_zstd_decoder();
    const struct {
        const char* from;
        const char* as;
        int code;
    } cases[] = {{"wheel.whl", "pkg-1.0-py3-none-any.whl", build_ok},
                 {"wheel.whl", "app.jar", build_ok},
                 {"wheel.whl", "zip-without-extension", build_ok},
                 {"pax.tar", "plain-tar", build_ok},
                 {"pax.tar.xz", "release.bin", packed ? build_ok : build_kind_unavailable},
                 {"pax.tar.zst", "snapshot", packed ? build_ok : build_kind_unavailable},
                 {"pax.tar.bz2", "backup.old", packed ? build_ok : build_kind_unavailable}};
    for (const auto& c : cases) {
        fs::copy_file(archives / c.from, tmp.path() / c.as, fs::copy_options::overwrite_existing);
        archive_source(tmp / c.as);
        ASSERT_EQ(build(), c.code) << c.as;
        if (c.code == build_ok) {
            EXPECT_EQ(vars()["name_files"].size(), 3u) << c.as;
        }
    }
    // a self-extracting archive: a program in front of the zip, known by the
    // zip's end record at the end of the file
    write_text(tmp.path() / "installer.exe", "MZ" + std::string(3000, 'p') + read_text(archives / "wheel.whl"));
    archive_source(tmp / "installer.exe");
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["name_files"].size(), 3u);
}

}  // namespace
}  // namespace brevano::test
