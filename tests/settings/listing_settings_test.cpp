/*
 * Tests listing_settings: the defaults a new object holds, saving every key as one element per
 * line in byte order of names, loading values back as text, and keys written only when set, so
 * files without them load with nothing missing.
 */
#include "settings/listing_settings.h"

#include <gtest/gtest.h>

#include "files/time_utils.h"
#include "tests/support/temp_folder.h"

namespace brevano::test {
namespace {

// Copies the text so EXPECT_EQ compares contents rather than pointers.
std::string text_of(const kkval& v) { return v.text(); }

TEST(ListingSettings, defaults) {
    // Read before construction, so the default start time, taken from the current time, can be no
    // earlier.
    std::int32_t before = now();
    listing_settings p;
    EXPECT_EQ(p.source.as_int(), 0);
    EXPECT_EQ(text_of(p.path), "");
    EXPECT_EQ(text_of(p.save), "index.html");
    EXPECT_EQ(text_of(p.mask), "*");
    EXPECT_EQ(text_of(p.skip_files), "");
    EXPECT_EQ(text_of(p.folder_include), "*");
    EXPECT_EQ(text_of(p.folder_skip), "");
    EXPECT_EQ(text_of(p.date_format), "%c");
    EXPECT_EQ(p.show_folders.as_int(), 1);
    EXPECT_EQ(text_of(p.image_dir), "");
    EXPECT_EQ(text_of(p.format), "download.txt");
    EXPECT_EQ(p.size_end.as_int(), 1048576);
    EXPECT_EQ(p.size_start.as_int(), 0);
    EXPECT_GE(p.time_start.as_int(), before);
    // Both ends of the time window default to the same instant.
    EXPECT_EQ(p.time_end.as_int(), p.time_start.as_int());
    // Numeric settings start as integers; a loaded file gives strings instead.
    for (const kkval* v : {&p.source, &p.subfolders, &p.subfolders_in_one_file, &p.is_gmt_date,
                           &p.order_files, &p.sort_order, &p.show_summary, &p.size_units,
                           &p.url_html_escape, &p.time_filter, &p.size_filter})
        EXPECT_EQ(v->type(), kkval::type_integer);
}

TEST(ListingSettings, SavedFileListsKeysInByteOrderAndLoadsBack) {
    temp_folder tmp;
    std::string file = tmp / "settings.txt";
    listing_settings p;
    // The ampersand must be written as &amp; and read back as a plain ampersand.
    p.path = "C:\\Sales & Costs";
    p.order_files = 4;
    ASSERT_TRUE(p.save_file(kkval(file.c_str())));

    std::string text = read_text(file);
    // Each element ends in CR LF, and an empty value still gets both tags.
    EXPECT_NE(text.find("<date_format>%c</date_format>\r\n"), std::string::npos);
    EXPECT_NE(text.find("<path>C:\\Sales &amp; Costs</path>\r\n"), std::string::npos);
    EXPECT_NE(text.find("<skip_files></skip_files>\r\n"), std::string::npos);
    EXPECT_NE(text.find("<size_end>1048576</size_end>\r\n"), std::string::npos);
    const char* order[] = {"date_format", "folder_include", "folder_skip", "format", "image_dir",
                           "is_gmt_date", "mask", "order_files", "path", "save", "show_folders",
                           "show_summary", "size_end", "size_filter", "size_start", "size_units",
                           "skip_files", "sort_order", "source", "subfolders",
                           "subfolders_in_one_file", "time_end", "time_filter", "time_start",
                           "url_html_escape"};
    // Every key must be present and appear no earlier in the text than the one before it, which
    // holds only if keys follow the byte order of their names, with is_gmt_date after image_dir.
    std::size_t at = 0;
    for (const char* key : order) {
        std::size_t found = text.find(std::string("<") + key + ">");
        ASSERT_NE(found, std::string::npos) << key;
        EXPECT_GE(found, at) << key;
        at = found;
    }

    listing_settings q;
    q.reset();
    // Reset first, so every value checked must come from the file.
    ASSERT_TRUE(q.load_file(kkval(file.c_str())));
    EXPECT_EQ(text_of(q.path), "C:\\Sales & Costs");
    EXPECT_EQ(text_of(q.order_files), "4");
    // Loaded values are text, so time_start is compared as text and show_folders is a string even
    // though it was saved from an integer.
    EXPECT_EQ(text_of(q.time_start), text_of(p.time_start));
    EXPECT_EQ(q.show_folders.type(), kkval::type_string);
}

TEST(ListingSettings, MissingKeysLoadEmptyAndTheFirstValueCounts) {
    temp_folder tmp;
    std::string file = tmp / "settings.txt";
    // Keys match regardless of case, so <PATH> repeats path and only the first value, /data, is
    // taken.
    write_text(file, "<path>/data</path>\r\n<order_files>7</order_files>\r\n<PATH>/second</PATH>\r\n");
    listing_settings p;
    ASSERT_TRUE(p.load_file(kkval(file.c_str())));
    EXPECT_EQ(text_of(p.path), "/data");
    EXPECT_EQ(text_of(p.order_files), "7");
    // A key the file lacks loads as empty text rather than its default, and show_folders then
    // reads as 0.
    EXPECT_EQ(text_of(p.mask), "");
    EXPECT_EQ(text_of(p.folder_include), "");
    EXPECT_EQ(text_of(p.save), "");
    EXPECT_EQ(p.show_folders.as_int(), 0);
}

// base_url came after the settings files of 2.1: a file without it is not
// short of a key, and a file gets it only when it is set.
TEST(ListingSettings, BaseUrlIsOptional) {
    temp_folder tmp;
    const std::string file = tmp / "settings.txt";
    listing_settings p;
    ASSERT_TRUE(p.save_file(kkval(file.c_str())));
    // A base_url left at its default is not written.
    EXPECT_EQ(read_text(file).find("base_url"), std::string::npos);
    std::vector<std::string> missing;
    p.base_url = "x";
    // Loading replaces the x set just before with empty text and reports no key missing.
    ASSERT_TRUE(p.load_file(kkval(file.c_str()), missing));
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(text_of(p.base_url), "");

    p.base_url = "https://example.org/files/";
    ASSERT_TRUE(p.save_file(kkval(file.c_str())));
    listing_settings q;
    ASSERT_TRUE(q.load_file(kkval(file.c_str())));
    // Once set, base_url is written and loads back unchanged.
    EXPECT_EQ(text_of(q.base_url), "https://example.org/files/");
}

// The ignore switches came later too: a file without them lists everything
// (empty reads as 0) and is short of no key; set, they are kept.
TEST(ListingSettings, IgnoreSwitchesAreOptional) {
    temp_folder tmp;
    const std::string file = tmp / "settings.txt";
    listing_settings p;
    ASSERT_TRUE(p.save_file(kkval(file.c_str())));
    // No ignore key appears while the switches hold their defaults.
    EXPECT_EQ(read_text(file).find("hide_"), std::string::npos);
    EXPECT_EQ(read_text(file).find("gitignore"), std::string::npos);
    EXPECT_EQ(read_text(file).find("exclude_from"), std::string::npos);
    std::vector<std::string> missing;
    // Reloading the same file reports none of them missing.
    ASSERT_TRUE(p.load_file(kkval(file.c_str()), missing));
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(p.hide_hidden.as_int(), 0);
    EXPECT_EQ(p.hide_junk.as_int(), 0);
    EXPECT_EQ(p.use_gitignore.as_int(), 0);
    EXPECT_EQ(text_of(p.exclude_from), "");

    p.hide_hidden = 1;
    p.hide_junk = 1;
    p.use_gitignore = 1;
    p.exclude_from = "../my ignores.txt";  // kept as named, not made absolute
    ASSERT_TRUE(p.save_file(kkval(file.c_str())));
    listing_settings q;
    ASSERT_TRUE(q.load_file(kkval(file.c_str())));
    EXPECT_EQ(q.hide_hidden.as_int(), 1);
    EXPECT_EQ(q.hide_junk.as_int(), 1);
    EXPECT_EQ(q.use_gitignore.as_int(), 1);
    EXPECT_EQ(text_of(q.exclude_from), "../my ignores.txt");
}

// So are the remote source's keys: a file saved with their defaults does not
// carry them, so a later default still reaches it.
TEST(ListingSettings, RemoteKeysAreWrittenOnlyWhenSet) {
    temp_folder tmp;
    const std::string file = tmp / "settings.txt";
    listing_settings p;
    ASSERT_TRUE(p.save_file(kkval(file.c_str())));
    // None of these keys is written while it holds its default.
    for (const char* key : {"s3_endpoint", "s3_path_style", "remote_connections"})
        EXPECT_EQ(read_text(file).find(key), std::string::npos) << key;

    p.s3_path_style = 1;
    p.remote_connections = 3;
    ASSERT_TRUE(p.save_file(kkval(file.c_str())));
    listing_settings q;
    ASSERT_TRUE(q.load_file(kkval(file.c_str())));
    EXPECT_EQ(q.s3_path_style.as_int(), 1);
    EXPECT_EQ(q.remote_connections.as_int(), 3);
}

// A failed load puts back the defaults, dropping the changed save set before it, whether the file
// is missing or ends inside a tag.
TEST(ListingSettings, UnreadableFileLeavesTheDefaults) {
    temp_folder tmp;
    std::string broken = tmp / "broken.txt";
    write_text(broken, "<path>unclosed");
    for (const std::string& file : {tmp / "missing.txt", broken}) {
        listing_settings p;
        p.save = "changed";
        EXPECT_FALSE(p.load_file(kkval(file.c_str()))) << file;
        EXPECT_EQ(text_of(p.save), "index.html");
        EXPECT_EQ(p.size_end.as_int(), 1048576);
    }
    listing_settings p;
    // Saving fails when the folder meant to hold the file does not exist.
    EXPECT_FALSE(p.save_file(kkval((tmp / "no-such-folder/s.txt").c_str())));
}

TEST(ListingSettings, LocalImageDir) {
    EXPECT_STREQ(listing_settings::local_image_dir(kkval("C:\\Tools\\")).text(), "file://C:/Tools/images");
    EXPECT_STREQ(listing_settings::local_image_dir(kkval("C:\\Tools")).text(), "file://C:/Toolsimages");
}

// The side a listing of changes compares with: carried only when set.
TEST(ListingSettings, ChangesFromIsWrittenOnlyWhenSet) {
    temp_folder tmp;
    const std::string file = tmp / "settings.txt";
    listing_settings p;
    ASSERT_TRUE(p.save_file(kkval(file.c_str())));
    // An unset changes_from is left out of the file entirely.
    EXPECT_EQ(read_text(file).find("changes_from"), std::string::npos);
    p.changes_from = "../last week.db";
    ASSERT_TRUE(p.save_file(kkval(file.c_str())));
    listing_settings q;
    ASSERT_TRUE(q.load_file(kkval(file.c_str())));
    EXPECT_EQ(text_of(q.changes_from), "../last week.db");
}

}  // namespace
}  // namespace brevano::test
