// The tar and zip readers against libarchive, over the test archives that
// other projects wrote for their own readers: libarchive's test suite (its
// uuencoded archives), Go's archive/tar and archive/zip test data, and
// Python's test archives. Each archive is listed by our readers and by
// libarchive, and the two listings (path, folder or file, size, time) must
// agree, both must refuse it, or the difference must be one of the
// deliberate ones below, each with its reason. Libarchive is linked into
// this program only, as the reference; the program keeps its own readers.
//
// The corpora come from Debian packages that the setup script installs or
// fetches; where one is absent its test is skipped and says why. The folders
// can be moved with BREVANO_LIBARCHIVE_SOURCE, BREVANO_GO_SOURCE and
// BREVANO_PYTHON_TESTS; BREVANO_CORPUS_VERBOSE=1 prints every difference.

#include "archive_listings.h"
#include "uudecode.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace brevano {
namespace {

namespace fs = std::filesystem;

// How our reading of an archive may differ from libarchive's.
enum class difference {
    we_refuse,  // libarchive lists it, our reader refuses it
    we_list,    // libarchive refuses it, our reader lists it with success
    members,    // both list it, with other members
};

const char* difference_name(difference d) {
    switch (d) {
    case difference::we_refuse: return "we refuse";
    case difference::we_list: return "we list";
    case difference::members: return "members differ";
    }
    return "";
}

struct deliberate_difference {
    const char* corpus;
    const char* archive;  // the file name, as the corpus names it (without ".uu")
    difference what;
    const char* reason;
};

// Every difference from libarchive that the readers keep on purpose.
const deliberate_difference deliberate_differences[] = {
    {"libarchive", "libarchive/test/test_compat_solaris_tar_acl.tar", difference::members,
     "Solaris ACL entries (type A) are listed as files: libarchive takes them for attributes of the next member, "
     "GNU tar and Python list them as members; the readers disagree, so the listing keeps its way"},
    {"libarchive", "libarchive/test/test_read_format_tar_empty_with_gnulabel.tar", difference::members,
     "a GNU volume label (type V) is listed as a member, as GNU tar lists it; libarchive leaves it out"},
    {"go", "tar/nil-uid.tar", difference::members,
     "the uid and gid fields are all NUL bytes; the size field says 14 (one data block follows, the file ends "
     "there), which the listing and Python read, where libarchive lists 2176"},
    {"libarchive", "libarchive/test/test_read_format_zip_symlink.zip", difference::members,
     "a symbolic link stored in a zip is listed with the size of its stored data (the link's target), as Python "
     "lists it; libarchive gives links no size"},
    {"go", "zip/symlink.zip", difference::members, "a symbolic link in a zip: as test_read_format_zip_symlink.zip"},
    {"libarchive", "libarchive/test/test_read_format_zip_7z_deflate.zip", difference::members,
     "symbolic links in a zip: as test_read_format_zip_symlink.zip"},
    {"libarchive", "libarchive/test/test_read_format_zip_7z_lzma.zip", difference::members,
     "a symbolic link in a zip: as test_read_format_zip_symlink.zip"},
    {"libarchive", "libarchive/test/test_read_format_zip_7075_utf8_paths.zip", difference::members,
     "the names of this archive's local headers differ from its central directory on purpose; the listing reads "
     "the central directory alone and takes the Unicode path field there (File 4 - \u00e5.txt), where "
     "libarchive, whose check sum fails against the local name, keeps that name (File 4 - xx.txt)"},
    {"go", "zip/zip64-2.zip", difference::members,
     "the central directory gives the time in an extended-timestamp field, which the listing takes; libarchive "
     "takes the MS-DOS time of the local header, which has no such field (4 hours off)"},
    {"libarchive", "libarchive/test/test_read_format_zip_extra_padding.zip", difference::we_refuse,
     "the archive has no end record (its signature is damaged): the listing reads the central directory, which "
     "it cannot find, and refuses the file as Python does; libarchive reads the local headers one after another"},
    {"python", "ziptestdata/exe_with_z64", difference::we_refuse,
     "a zip64 archive behind a program: its zip64 end record is placed from the start of the archive, not of the "
     "file, and the zip reader finds no directory there (a classic zip behind a program is read)"},
};

std::string environment_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

bool verbose() { return std::getenv("BREVANO_CORPUS_VERBOSE") != nullptr; }

// One archive of a corpus: the name that the tables use, and where it is.
struct corpus_file {
    std::string name;
    fs::path path;
};

struct tally {
    int archives = 0, agree = 0, deliberate = 0, refused_by_all = 0, differ = 0;
};

const deliberate_difference* find_deliberate(const std::string& corpus, const std::string& name) {
    for (const auto& d : deliberate_differences)
        if (d.corpus && corpus == d.corpus && name == d.archive) return &d;
    return nullptr;
}

// The lines in which two listings differ, at most a few, for the report.
std::string first_differences(const std::vector<std::string>& ours, const std::vector<std::string>& reference) {
    std::vector<std::string> only_ours, only_reference;
    std::set_difference(ours.begin(), ours.end(), reference.begin(), reference.end(),
                        std::back_inserter(only_ours));
    std::set_difference(reference.begin(), reference.end(), ours.begin(), ours.end(),
                        std::back_inserter(only_reference));
    std::string text;
    const std::size_t shown = verbose() ? 1000 : 4;
    for (std::size_t i = 0; i < only_ours.size() && i < shown; ++i) text += "\n    ours only:      " + only_ours[i];
    for (std::size_t i = 0; i < only_reference.size() && i < shown; ++i)
        text += "\n    libarchive only: " + only_reference[i];
    return text;
}

// Compares every archive of a corpus and counts the outcomes; a difference
// that is not deliberate fails the test, and so does a deliberate one that no
// longer happens.
void compare_corpus(const std::string& corpus, const std::vector<corpus_file>& files) {
    tally t;
    std::set<std::string> seen;  // the deliberate differences that happened
    for (const corpus_file& f : files) {
        if (!test::archive_in_scope(f.path)) continue;
        ++t.archives;
        const test::archive_listing reference = test::list_with_libarchive(f.path);
        const test::archive_listing ours = test::list_with_our_readers(f.path);
        std::vector<std::string> ours_lines, reference_lines;
        test::listing_lines(ours, reference, ours_lines, reference_lines);
        bool differs = false;
        difference what = difference::members;
        if (!reference.read && !ours.read) {
            ++t.refused_by_all;
            continue;
        }
        if (reference.read && !ours.read) {
            differs = true, what = difference::we_refuse;
        } else if (!reference.read && ours.read) {
            differs = true, what = difference::we_list;
        } else if (ours_lines != reference_lines) {
            differs = true;
        }
        if (!differs) {
            ++t.agree;
            continue;
        }
        const deliberate_difference* known = find_deliberate(corpus, f.name);
        std::string detail = std::string(difference_name(what)) +
                             (reference.read ? "" : " (libarchive: " + reference.error + ")") +
                             (ours.read ? "" : " (ours: " + ours.error + ")") +
                             first_differences(ours_lines, reference_lines);
        if (known && known->what == what) {
            ++t.deliberate;
            seen.insert(f.name);
            if (verbose()) std::cout << "deliberate: " << corpus << " " << f.name << ": " << detail << "\n";
            continue;
        }
        ++t.differ;
        ADD_FAILURE() << corpus << " " << f.name << ": " << detail;
    }
    for (const auto& d : deliberate_differences)
        if (d.corpus && corpus == d.corpus && !seen.count(d.archive))
            ADD_FAILURE() << corpus << " " << d.archive << " (" << difference_name(d.what)
                          << "): no longer differs so; take it out of the deliberate differences";
    std::cout << "| corpus | archives | agree | deliberate differences | refused by all | other differences |\n"
              << "| " << corpus << " | " << t.archives << " | " << t.agree << " | " << t.deliberate << " | "
              << t.refused_by_all << " | " << t.differ << " |\n";
}

// The files directly in folder, sorted by name.
std::vector<corpus_file> files_in(const fs::path& folder, const std::string& prefix = "") {
    std::vector<corpus_file> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back({prefix + entry.path().filename().string(), entry.path()});
    std::sort(files.begin(), files.end(), [](const corpus_file& a, const corpus_file& b) { return a.name < b.name; });
    return files;
}

class ArchiveCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // libarchive gives names in the locale's character set: UTF-8, as our
        // readers give them; zip times without a zone are local: UTC
        std::setlocale(LC_ALL, "C.UTF-8");
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(ArchiveCorpus, LibarchiveTestArchives) {
    const fs::path root = environment_or("BREVANO_LIBARCHIVE_SOURCE", "/usr/local/src/brevano/libarchive");
    if (!fs::is_directory(root / "libarchive" / "test"))
        GTEST_SKIP() << "libarchive's sources are not in " << root
                     << " (bash .ci/setup fetches them with apt-get source libarchive)";
    test::temp_folder decoded;
    std::vector<corpus_file> files;
    for (const char* part : {"libarchive/test", "tar/test"}) {
        for (const corpus_file& uu : files_in(root / part)) {
            if (uu.path.extension() != ".uu") continue;
            std::ifstream in(uu.path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            std::string bytes;
            ASSERT_TRUE(test::uudecode(text, bytes)) << uu.path;
            const std::string name = uu.path.stem().string();
            fs::create_directories(decoded.path() / part);
            const fs::path to = decoded.path() / part / name;
            std::ofstream(to, std::ios::binary) << bytes;
            files.push_back({std::string(part) + "/" + name, to});
        }
    }
    compare_corpus("libarchive", files);
}

TEST_F(ArchiveCorpus, GoTestData) {
    const fs::path root = environment_or("BREVANO_GO_SOURCE", "/usr/share/go-1.19/src");
    if (!fs::is_directory(root / "archive" / "tar" / "testdata"))
        GTEST_SKIP() << "Go's sources are not in " << root << " (bash .ci/setup installs golang-1.19-src)";
    std::vector<corpus_file> files = files_in(root / "archive" / "tar" / "testdata", "tar/");
    const std::vector<corpus_file> zips = files_in(root / "archive" / "zip" / "testdata", "zip/");
    files.insert(files.end(), zips.begin(), zips.end());
    compare_corpus("go", files);
}

TEST_F(ArchiveCorpus, PythonTestArchives) {
    const fs::path root = environment_or("BREVANO_PYTHON_TESTS", "/usr/lib/python3.11/test");
    if (!fs::is_directory(root))
        GTEST_SKIP() << "Python's test suite is not in " << root
                     << " (bash .ci/setup installs libpython3.11-testsuite)";
    std::vector<corpus_file> files;
    std::error_code error;
    for (auto i = fs::recursive_directory_iterator(root, error); i != fs::recursive_directory_iterator();
         i.increment(error)) {
        if (i->is_directory() && i->path().filename() == "__pycache__") {
            i.disable_recursion_pending();
            continue;
        }
        const std::string extension = i->path().extension().string();
        if (!i->is_regular_file() || extension == ".py" || extension == ".pyc") continue;
        files.push_back({fs::relative(i->path(), root).string(), i->path()});
    }
    std::sort(files.begin(), files.end(), [](const corpus_file& a, const corpus_file& b) { return a.name < b.name; });
    compare_corpus("python", files);
}

}  // namespace
}  // namespace brevano
