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
#include "files/stream_decoder.h"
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
        ASSERT_EQ(read_tar(archive(name), tree).code, source_code::read) << name;
        EXPECT_EQ(test::outline(tree), expected) << name;
        for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n)) {
            // folders carry their own headers' dates
            EXPECT_EQ(n->time, tree_time) << name << " " << n->name.text();
            EXPECT_EQ(n->valid, 1) << name << " " << n->name.text();
        }
    }
}

// The same pax tar compressed by tar --bzip2, --xz and --zstd, read as it
// is decompressed. Cut in half, none reads as a whole (and never as an empty
// tar): data that gives nothing is no data of the kind, data that gave some
// of the tar is damaged.
TEST(RealArchives, TarsCompressedByTarWithBzip2XzAndZstd) {
    const lines expected = {"tree/", std::string(utf8_name) + " 6", "tree/" + std::string(60, 'd') + "/",
                            long_path + " 49", "tree/empty/", "tree/short.txt 6"};
    const struct {
        const char* file;
        std::unique_ptr<stream_decoder> (*decoder)();
    } cases[] = {{"pax.tar.bz2", make_bzip2_decoder}, {"pax.tar.xz", make_xz_decoder},
                 {"pax.tar.zst", make_zstd_decoder}};
    for (const auto& c : cases) {
        if (!c.decoder()) {
            kkfile_tree tree;
            EXPECT_EQ(read_compressed_tar(archive(c.file), tree, c.decoder()).code, source_code::unavailable);
            continue;
        }
        kkfile_tree tree;
        ASSERT_EQ(read_compressed_tar(archive(c.file), tree, c.decoder()).code, source_code::read) << c.file;
        EXPECT_EQ(test::outline(tree), expected) << c.file;
        for (kkfile_node* n = tree.first(); n; n = tree.next_in_preorder(n))
            EXPECT_EQ(n->time, tree_time) << c.file << " " << n->name.text();

        // another kind's data, and the same data cut short
        test::temp_folder dir;
        const std::string whole =
            test::read_text(std::string(BREVANO_SOURCE_DIR) + "/tests/data/archives/" + c.file);
        dir.write("plain.tar", std::string(1024, '\0'));
        EXPECT_EQ(read_compressed_tar(kkval(dir.system_path("plain.tar").c_str()), tree, c.decoder()).code,
                  source_code::not_packed) << c.file;
        dir.write("cut", whole.substr(0, whole.size() / 2));
        const source_code cut = read_compressed_tar(kkval(dir.system_path("cut").c_str()), tree, c.decoder()).code;
        EXPECT_TRUE(cut == source_code::not_packed || cut == source_code::damaged) << c.file << " " << static_cast<int>(cut);
        EXPECT_EQ(read_compressed_tar(kkval(dir.system_path("missing").c_str()), tree, c.decoder()).code,
                  source_code::not_packed) << c.file;
    }
}

TEST(RealArchives, ZipOfInfoZipWithZip64FieldsListsItsFiles) {
    kkfile_tree tree;
    ASSERT_EQ(read_zip(archive("zip64.zip"), tree).code, source_code::read);
    // the empty folder is listed as well (its own entry)
    EXPECT_EQ(test::outline(tree), (lines{"tree/", "tree/short.txt 6", "tree/empty/", "tree/" + std::string(60, 'd') + "/",
                                          long_path + " 49", std::string(utf8_name) + " 6"}));
}

TEST(RealArchives, GzipWithANameFieldDecompressesToItsData) {
    test::temp_folder dir;
    ASSERT_TRUE(gunzip_to_file(archive("notes.txt.gz"), kkval(dir.system_path("notes.txt").c_str())));
    EXPECT_EQ(dir.read("notes.txt"), "short\n");
}

}  // namespace
}  // namespace brevano
