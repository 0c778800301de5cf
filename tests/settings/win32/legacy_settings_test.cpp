// Settings files of earlier versions are in the ANSI code page (1252 in the
// tests): one that is not UTF-8 reads as that code page, one that is UTF-8
// reads as it is, wherever the file lies.

#include "settings/settings_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

namespace brevano {
namespace {

namespace fs = std::filesystem;

std::string first(settings_file& settings, const char* key) {
    kkval v;
    if (!settings.first_value(kkval(key), v)) return "(none)";
    return std::string(v.text(), static_cast<std::size_t>(v.length()));
}

TEST(LegacySettings, CodePageFileInAFolderWithAnAccentReads) {
    ASSERT_EQ(GetACP(), 1252u) << "the tests run with the Western code page";
    test::temp_folder tmp;
    const fs::path folder = tmp.path() / fs::u8path("Einstellungen \xc3\xa9t\xc3\xa9");
    fs::create_directories(folder);
    const struct {
        const char* file;
        std::string text;
        std::string path;  // the value read
    } cases[] = {
        {"ansi.txt", "<path>C:\\Musik\\caf\xe9 \x80</path>\r\n<mask>*</mask>\r\n",
         "C:\\Musik\\caf\xc3\xa9 \xe2\x82\xac"},
        {"utf8.txt", "<path>C:\\Musik\\caf\xc3\xa9 \xe6\x97\xa5</path>\r\n<mask>*</mask>\r\n",
         "C:\\Musik\\caf\xc3\xa9 \xe6\x97\xa5"},
    };
    for (const auto& c : cases) {
        std::ofstream(folder / c.file, std::ios::binary) << c.text;
        settings_file settings;
        ASSERT_TRUE(settings.read(kkval((folder / c.file).u8string().c_str()))) << c.file;
        EXPECT_EQ(first(settings, "path"), c.path) << c.file;
        EXPECT_EQ(first(settings, "mask"), "*") << c.file;
    }
}

}  // namespace
}  // namespace brevano
