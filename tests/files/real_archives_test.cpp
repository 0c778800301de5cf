// Archives made by the real tools (tests/data/archives, where README.md
// gives the commands): the readers must see the same tree in each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kkval.h"
#include "files/file_tree.h"
#include "files/gunzip_to_file.h"
#include "files/read_tar.h"
#include "files/read_zip.h"
#include "tests/files/tree_outline.h"
#include "tests/support/temp_folder.h"

namespace brevano {
namespace {

using lines = std::vector<std::string>;

// As the system writes paths, with "\" separators.
kkval archive(const std::string& name) {
    std::string path = std::string(BREVANO_SOURCE_DIR) + "/tests/data/archives/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return kkval(path.c_str());
}

const std::string long_path = "tree/" + std::string(60, 'd') + "/" + std::string(110, 'n') + ".txt";
const char* const utf8_name = "tree/caf\xc3\xa9 \xc3\xbc.txt";
constexpr std::int32_t tree_time = 1704164645;  // 2024-01-02 03:04:05 UTC

TEST(RealArchives, TarsOfGnuTarKeepLongAndUtf8NamesWhole) {
    const lines expected = {"tree/", std::string(utf8_name) + " 6", "tree/" + std::string(60, 'd') + "/",
                            long_path + " 49", "tree/empty/", "tree/short.txt 6"};
    for (const char* name : {"gnu-long-names.tar", "pax.tar"}) {
        kkfile_tree tree;
        ASSERT_EQ(read_tar(archive(name), tree), tar_read) << name;
        EXPECT_EQ(test::outline(tree), expected) << name;
        for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
            // folders carry their own headers' dates
            EXPECT_EQ(n->time, tree_time) << name << " " << n->name.text();
            EXPECT_EQ(n->valid, 1) << name << " " << n->name.text();
        }
    }
}

TEST(RealArchives, ZipOfInfoZipWithZip64FieldsListsItsFiles) {
    kkfile_tree tree;
    ASSERT_EQ(read_zip(archive("zip64.zip"), tree), zip_read);
    // entries of size 0 (folders and the empty folder) are left out
    EXPECT_EQ(test::outline(tree), (lines{"tree/", "tree/short.txt 6", "tree/" + std::string(60, 'd') + "/",
                                          long_path + " 49", std::string(utf8_name) + " 6"}));
}

TEST(RealArchives, GzipWithANameFieldDecompressesToItsData) {
    test::temp_folder dir;
    ASSERT_TRUE(gunzip_to_file(archive("notes.txt.gz"), kkval(dir.system_path("notes.txt").c_str())));
    EXPECT_EQ(dir.read("notes.txt"), "short\n");
}

}  // namespace
}  // namespace brevano
