// Every bundled style over a folder, a zip and a tar.gz of awkward names,
// compared byte for byte with outputs recorded earlier (tests/data/golden).
// A listing's output must not change when its build changes underneath.
// To record the files anew after an intended change of output, run the
// listing tests with BREVANO_RECORD_GOLDEN=1 and review the difference.

#include <cstdlib>
#include <ctime>

#include "tests/support/archive_writer.h"
#include "listing/build_listing.h"
#include "listing/reference_tables.h"
#include "settings/listing_settings.h"
#include "listing_fixture.h"
#include "tests/support/file_names.h"
#include "tests/support/file_times.h"

namespace brevano::test {
namespace {

const char* const styles[] = {"download.txt", "tree.txt", "search.txt", "treemap.txt", "gallery.txt", "text.txt"};

const fs::path golden_folder = fs::path(BREVANO_SOURCE_DIR) / "tests" / "data" / "golden";

struct entry {
    std::string path;  // "/" separated; a folder ends in "/"
    std::size_t size;
    long long time;
};

// Blanks, markup characters, quotes, percent signs, UTF-8, no extension, a
// hidden file, two dots, an empty folder; runs of equal times and sizes on
// both sides of the unit steps.
const std::vector<entry>& entries() {
    static const std::vector<entry> list = {
        {"a b & c.txt", 1023, 1000000000},
        {"it's \"quoted\".html", 1024, 1000000000},
        {"less<than>more.md", 0, 1000000000},
        {"100% done.pdf", 2048, 1100000000},
        {"\xc3\x9cnic\xc3\xb6" "de \xe2\x9c\x93.JPG", 3000, 1100000000},
        {"README", 7, 1200000000},
        {".hidden", 12, 1200000000},
        {"backup.tar.gz", 900, 1200000060},
        {"odd.qqz", 1, 1300000000},
        {"sub dir/", 0, 1250000000},
        {"sub dir/deep & deeper/", 0, 1250000000},
        {"sub dir/deep & deeper/x.png", 2500, 1250000000},
        {"sub dir/#hash;semi.c", 70, 1250000000},
        {"empty/", 0, 1150000000},
        {"z%folder/", 0, 1160000000},
        {"z%folder/q'\xc3\xa9.mp3", 1500, 1160000000},
    };
    return list;
}

// The entries that every system can hold: plain ASCII, and none of the
// characters that Windows keeps out of file names. Listings of these are the
// same bytes on every system.
const std::vector<entry>& portable_entries() {
    static const std::vector<entry> list = [] {
        std::vector<entry> kept;
        for (const entry& e : entries()) {
            bool portable = e.path.find_first_of("\"<>|?*:\\") == std::string::npos;
            for (unsigned char c : e.path) portable = portable && c < 0x80;
            if (portable) kept.push_back(e);
        }
        return kept;
    }();
    return list;
}

// Names in many scripts, which every system holds: CJK, Greek, Cyrillic,
// a character outside the BMP (two UTF-16 units on Windows), a combining
// accent, characters of the Western ANSI code page, nested folders of such
// names.
const std::vector<entry>& script_entries() {
    static const std::vector<entry> list = {
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", 10, 1000000000},  // CJK
        {"\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac.txt", 20, 1000000000},  // Greek
        {"\xd0\x9a\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0.doc", 30, 1100000000},  // Cyrillic
        {"emoji\xf0\x9f\x98\x80.txt", 40, 1100000000},  // U+1F600
        {"cafe\xcc\x81 combining.txt", 50, 1200000000},  // e and U+0301
        {"caf\xc3\xa9 \xe2\x82\xac 1252.txt", 60, 1200000000},  // both in code page 1252
        {"\xe9\x9f\xb3\xe6\xa5\xbd/", 0, 1300000000},  // CJK
        {"\xe9\x9f\xb3\xe6\xa5\xbd/\xe6\x9b\xb2 \xf0\x9d\x84\x9e.mp3", 1500, 1300000000},  // CJK, U+1D11E
    };
    return list;
}

// Names are UTF-8: the path of one as the system's library takes it.
fs::path named(const fs::path& top, const std::string& relative) { return top / fs::u8path(relative); }

void set_time(const fs::path& path, long long time) {
    ASSERT_TRUE(set_modification_time(path.u8string(), time)) << path.u8string();
}

void make_folder_source(const fs::path& top, const std::vector<entry>& list = entries()) {
    for (const entry& e : list) {
        if (e.path.back() == '/') {
            fs::create_directories(named(top, e.path));
        } else {
            make_file(named(top, e.path), e.size, e.time);
        }
    }
    // folders last: adding their entries changed their times
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->path.back() == '/') set_time(named(top, it->path), it->time);
}

std::vector<member> archive_members(const std::vector<entry>& list = entries()) {
    std::vector<member> members;
    for (const entry& e : list) members.push_back({e.path, std::string(e.size, 'x')});
    return members;
}

// The tar members carry their own times.
std::string tar_of_entries(const std::vector<entry>& list = entries()) {
    std::string out;
    for (const entry& e : list) {
        std::string one = tar_bytes({{e.path, std::string(e.size, 'x')}}, static_cast<long>(e.time));
        out += one.substr(0, one.size() - 1024);  // without the end blocks
    }
    out.append(1024, '\0');
    return out;
}

class GoldenOutput : public ::testing::Test {
protected:
    void SetUp() override {
        data_folder = (fs::path(BREVANO_SOURCE_DIR) / "dist" / "kkdata").string();
        formatter.load_tables(kkval(data_folder.c_str()));
        formatter.number_format.thousands_separator = ",";
        formatter.number_format.grouping = 3;
        project.is_gmt_date = 1;
        project.date_format = "%Y-%m-%d %H:%M";
        project.subfolders = 1;
        project.subfolders_in_one_file = 1;
        project.order_files = 1;
        project.show_folders = 1;
        project.show_summary = 1;
        project.image_dir = "images";
        project.mask = "*";
        project.folder_include = "*";
        project.skip_files = "";
        project.size_units = 1;
    }

    // The output of one build, with the date of generation replaced by
    // "(generated)" so that it compares across runs.
    std::string build(const std::string& output) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::string before = generated_text();
            listing_filters filters(project);
            const int code = build_listing(
                listing_parameters_of(project, formatter, kkval(data_folder.c_str()), filters.filters())).code;
            EXPECT_EQ(code, 0) << project.format.text();
            const std::string after = generated_text();
            if (before != after) continue;  // the clock moved on during the build
            generated = before;
            return masked(read_text(output));
        }
        ADD_FAILURE() << "the clock kept moving";
        return "";
    }

    std::string masked(std::string text) const {
        for (std::size_t at; (at = text.find(generated)) != std::string::npos;)
            text.replace(at, generated.size(), "(generated)");
        return text;
    }

    static std::string generated_text() {
        std::time_t now = std::time(nullptr);
        char text[64];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::gmtime(&now));
        return text;
    }

    // Compares with the recorded file of this name, or records it.
    static void compare(const std::string& name, const std::string& output) {
        const fs::path file = golden_folder / name;
        if (std::getenv("BREVANO_RECORD_GOLDEN")) {
            write_text(file, output);
            return;
        }
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string expected = read_text(file);
        EXPECT_EQ(expected.size(), output.size()) << name;
        EXPECT_TRUE(expected == output) << name << ": differs from the recorded output";
    }

    void every_style(const std::string& source_name) {
        for (const char* style : styles) {
            project.format = style;
            const std::string out = tmp / "out.html";
            project.save = out.c_str();
            std::string name = style;
            name = name.substr(0, name.find('.')) + "-" + source_name + ".html";
            compare(name, build(out));
        }
    }

    temp_folder tmp;
    // archive dates are local times: read them as UTC everywhere
    scoped_environment utc{"TZ", "UTC"};
    std::string generated;  // the date of generation of the last build
    std::string data_folder;
    listing_settings project;
    reference_tables formatter;
};

// Names with quotes, markup characters and UTF-8: a Windows file system
// cannot hold some of them, and Windows reads the others in its ANSI code
// page, byte by byte.
class AwkwardNames : public GoldenOutput {
protected:
    void SetUp() override {
        if (!names_take_any_byte()) GTEST_SKIP() << "names this system cannot hold";
        GoldenOutput::SetUp();
    }
};

TEST_F(AwkwardNames, FolderInEveryStyle) {
    make_folder_source(tmp.path() / "src");
    project.path = (tmp / "src").c_str();
    every_style("folder");
}

TEST_F(AwkwardNames, ZipInEveryStyle) {
    ASSERT_TRUE(write_zip(tmp / "src.zip", archive_members()));
    project.source = 1;
    project.path = (tmp / "src.zip").c_str();
    every_style("zip");
}

TEST_F(AwkwardNames, TarGzInEveryStyle) {
    write_gzip(tmp / "src.tar.gz", tar_of_entries());
    project.source = 1;
    project.path = (tmp / "src.tar.gz").c_str();
    every_style("targz");
}

// Links escaped as HTML, sizes in bytes, descending order.
TEST_F(AwkwardNames, FolderWithHtmlLinksInBytesDescending) {
    make_folder_source(tmp.path() / "src");
    project.path = (tmp / "src").c_str();
    project.url_html_escape = 1;
    project.size_units = 0;
    project.sort_order = 1;
    project.format = "download.txt";
    const std::string out = tmp / "out.html";
    project.save = out.c_str();
    compare("download-folder-html-links.html", build(out));
}

// One listing per folder: each folder's own file.
TEST_F(AwkwardNames, OneListingPerFolder) {
    make_folder_source(tmp.path() / "src");
    project.path = (tmp / "src").c_str();
    project.subfolders_in_one_file = 0;
    project.save = "index.html";
    project.skip_files = "index.html";
    project.format = "download.txt";
    for (const char* folder : {"", "sub dir", "sub dir/deep & deeper", "empty"}) {
        const std::string listing = tmp / ("src/" + std::string(folder) + "/index.html");
        if (*folder == 0) build(listing);
        std::string name = std::string("each-") + (*folder ? folder : "top") + ".html";
        for (char& c : name)
            if (c == ' ' || c == '&' || c == '/') c = '_';
        compare(name, masked(read_text(listing)));
    }
}

// Names in every script: the listings are the same bytes on every system.
TEST_F(GoldenOutput, NamesInEveryScriptFromAFolder) {
    make_folder_source(tmp.path() / "src", script_entries());
    project.path = (tmp / "src").c_str();
    every_style("scripts-folder");
}

// Names that every system holds alike: the listings are the same bytes on
// every system.
TEST_F(GoldenOutput, PortableNamesFromAFolder) {
    make_folder_source(tmp.path() / "src", portable_entries());
    project.path = (tmp / "src").c_str();
    every_style("portable-folder");
}

TEST_F(GoldenOutput, PortableNamesFromAZip) {
    ASSERT_TRUE(write_zip(tmp / "src.zip", archive_members(portable_entries())));
    project.source = 1;
    project.path = (tmp / "src.zip").c_str();
    every_style("portable-zip");
}

TEST_F(GoldenOutput, PortableNamesFromATarGz) {
    write_gzip(tmp / "src.tar.gz", tar_of_entries(portable_entries()));
    project.source = 1;
    project.path = (tmp / "src.tar.gz").c_str();
    every_style("portable-targz");
}

}  // namespace
}  // namespace brevano::test
