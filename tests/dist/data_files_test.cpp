// The data of the distribution, read the way the program reads it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings_file.h"

namespace brevano {
namespace {

// The root of the distribution tree, taken from the macro BREVANO_DIST_DIR, which must be defined
// when this file is compiled.
const std::string dist_dir = BREVANO_DIST_DIR;

// On failure, reports the path and the table's message as a non-fatal failure, then returns the
// result so callers can stop with ASSERT.
bool read_into(settings_file& table, const std::string& path) {
    bool ok = table.read(kkval(path.c_str()));
    EXPECT_TRUE(ok) << path << ": " << table.message().text();
    return ok;
}

// Collects the keys in the table's iteration order, so tests can compare whole key lists,
// including their order.
std::vector<std::string> keys_of(settings_file& table) {
    std::vector<std::string> keys;
    table.rewind();
    kkval key;
    kkarr* values = nullptr;
    while (table.next(key, values)) keys.push_back(key.text());
    return keys;
}

// A missing key or a null array yields an empty vector.
std::vector<std::string> values_of(const settings_file& table, const char* key) {
    std::vector<std::string> out;
    kkarr* values = table.find_array(kkval(key));
    for (int32_t i = 0; values && i < values->count(); ++i) out.push_back(values->at(i).text());
    return out;
}

// A missing key yields "" only if first_value resets the output to an empty string, as
// kkhash_array's does. A default kkval would read as "0".
std::string first_of(const settings_file& table, const std::string& key) {
    kkval value;
    table.first_value(kkval(key.c_str()), value);
    return value.text();
}

// A file counts as existing if it can be opened for reading.
bool file_exists(const std::string& path) { return std::ifstream(path).good(); }

// Binary mode keeps each CR and LF byte intact for the line-ending checks.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DistributionTables, DescribeAndPictureTheSameExtensionsAtLeast150) {
    settings_file descriptions, images;
    ASSERT_TRUE(read_into(descriptions, dist_dir + "/kkdata/ext2descr.txt"));
    ASSERT_TRUE(read_into(images, dist_dir + "/kkdata/ext2img.txt"));
    std::vector<std::string> extensions = keys_of(descriptions);
    EXPECT_GE(extensions.size(), 150u);
    // Both tables must list the same extensions in the same order.
    EXPECT_EQ(extensions, keys_of(images));
    for (const char* common : {"pdf", "docx", "jpg", "png", "mp3", "mp4", "zip", "gz", "cpp", "py", "json",
                               "ttf", "exe", "iso", "csv", "html", "txt"})
        EXPECT_FALSE(first_of(descriptions, common).empty()) << common;
}

TEST(DistributionTables, TypeTablesCoverTheGroupsAndFolderAndOther) {
    for (const char* file : {"type2descr.txt", "type2img.txt"}) {
        settings_file table;
        ASSERT_TRUE(read_into(table, dist_dir + "/kkdata/" + file));
        // Both type tables need a non-empty first value for each media group and for "folder" and
        // "other".
        for (const char* group : {"application", "audio", "font", "image", "message", "model", "text", "video",
                                  "folder", "other"})
            EXPECT_FALSE(first_of(table, group).empty()) << file << " " << group;
    }
}

TEST(DistributionTables, EveryIconNamedByATableExists) {
    for (const char* file : {"ext2img.txt", "type2img.txt"}) {
        settings_file table;
        ASSERT_TRUE(read_into(table, dist_dir + "/kkdata/" + file));
        for (const std::string& key : keys_of(table)) {
            // The first value of each key names an icon file under images.
            std::string icon = first_of(table, key);
            EXPECT_TRUE(file_exists(dist_dir + "/images/" + icon)) << file << ": " << key << " -> " << icon;
        }
    }
}

TEST(DistributionStyles, FourParallelListsNameExistingStylesDefaultFirst) {
    settings_file styles;
    ASSERT_TRUE(read_into(styles, dist_dir + "/kkdata/styles.txt"));
    // The four keys hold parallel lists, with index i in each describing the same style. The other
    // three are checked against the length of style_file.
    std::vector<std::string> names = values_of(styles, "style_name"), files = values_of(styles, "style_file");
    std::vector<std::string> images = values_of(styles, "style_image");
    std::vector<std::string> descriptions = values_of(styles, "style_description");
    ASSERT_GE(files.size(), 5u);
    EXPECT_EQ(names.size(), files.size());
    EXPECT_EQ(images.size(), files.size());
    EXPECT_EQ(descriptions.size(), files.size());
    EXPECT_EQ(files[0], "download.txt");
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(file_exists(dist_dir + "/kkdata/" + files[i])) << files[i];
        EXPECT_FALSE(names[i].empty());
        EXPECT_GT(descriptions[i].size(), 80u) << files[i] << " deserves a description that helps to choose";
    }
}

TEST(DistributionFiles, SampleSettingsHoldAllTwentyFiveKeys) {
    const std::vector<std::string> all_keys = {
        "date_format", "folder_include", "folder_skip", "format", "image_dir", "is_gmt_date", "mask",
        "order_files", "path", "save", "show_folders", "show_summary", "size_end", "size_filter", "size_start",
        "size_units", "skip_files", "sort_order", "source", "subfolders", "subfolders_in_one_file", "time_end",
        "time_filter", "time_start", "url_html_escape"};
    for (const char* file : {"sample-settings.txt", "sample-archive-settings.txt"}) {
        settings_file settings;
        ASSERT_TRUE(read_into(settings, dist_dir + "/" + file));
        // The key list must match all_keys exactly, order included. The list is written in byte
        // order so it matches the iteration.
        EXPECT_EQ(keys_of(settings), all_keys) << file;
        // The format entry names a file that must exist under kkdata.
        EXPECT_TRUE(file_exists(dist_dir + "/kkdata/" + first_of(settings, "format"))) << file;
    }
    settings_file sample;
    ASSERT_TRUE(read_into(sample, dist_dir + "/sample-settings.txt"));
    EXPECT_EQ(first_of(sample, "format"), "download.txt");
    EXPECT_EQ(first_of(sample, "save"), "sample-listing.html");
}

TEST(DistributionFiles, FilterMasksAreLinesEndedByCrLf) {
    std::string text = contents(dist_dir + "/filter.txt");
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Every line feed must come right after a carriage return, and the file must end with CR LF.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_EQ(text[at - 1], '\r') << "line feed without carriage return at byte " << at;
    // A doubled CR LF would mean an empty line.
    EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos) << "no empty lines";
}

TEST(DistributionFiles, ManualReadmeAndLicenseAreThere) {
    std::string license = contents(dist_dir + "/license.txt");
    EXPECT_NE(license.find("MIT License"), std::string::npos);
    EXPECT_NE(license.find("Copyright (c) 2026 The Brevano developers"), std::string::npos);
    // The readme must mention the sample settings file, and the manual must contain each listed
    // section id and variable name.
    EXPECT_NE(contents(dist_dir + "/readme.txt").find("sample-settings.txt"), std::string::npos);
    std::string manual = contents(dist_dir + "/help.html");
    for (const char* part : {"id=\"quick\"", "id=\"cli\"", "id=\"settings\"", "id=\"kki\"", "id=\"vars\"",
                             "id=\"own\"", "id=\"tables\"", "children_all", "date_generated"})
        EXPECT_NE(manual.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace brevano
