// Archives built to cost: paths thousands of folders deep, whose members
// must each be placed at about the cost of their own path. The test runner's
// timeout bounds them (a placing that walks the path again for every folder
// takes minutes here).

#include "files/file_tree.h"
#include "files/read_tar.h"
#include "files/read_zip.h"

#include "tests/support/archive_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace brevano {
namespace {

using test::tar_entry;

// The number of folders above the end of a tree that is one chain of single
// children, and the name at its end; -1 when the tree is not such a chain.
int chain_depth(const kkfile_tree& tree, std::string& name) {
    if (tree.count() != 1) return -1;
    int depth = 0;
    const kkfile_node* n = tree.first();
    for (; n->first_child(); n = n->first_child(), ++depth)
        if (n->child_count() != 1) return -1;
    name = n->name.text();
    return depth;
}

TEST(HostileArchives, TarOfThreeThousandNestedFolderEntries) {
    // each folder its own entry, its whole path in a GNU long name
    std::string archive, path;
    for (int level = 0; level < 3000; ++level) {
        path += "d/";
        tar_entry long_name;
        long_name.name = "././@LongLink";
        long_name.type = 'L';
        long_name.data = path + '\0';
        tar_entry folder;
        folder.name = path.substr(0, 99);
        folder.type = '5';
        archive += test::tar_member_bytes(long_name) + test::tar_member_bytes(folder);
    }
    tar_entry leaf;
    leaf.name = "leaf";
    tar_entry long_name;
    long_name.name = "././@LongLink";
    long_name.type = 'L';
    long_name.data = path + "leaf" + '\0';
    leaf.data = "x";
    archive += test::tar_member_bytes(long_name) + test::tar_member_bytes(leaf) +
               test::end_blocks();
    test::temp_folder dir;
    dir.write("deep.tar", archive);
    kkfile_tree tree;
    ASSERT_EQ(read_tar(kkval(dir.system_path("deep.tar").c_str()), tree).code, source_code::read);
    std::string name;
    EXPECT_EQ(chain_depth(tree, name), 3000);
    EXPECT_EQ(name, "leaf");
}

TEST(HostileArchives, ZipEntryThirtyTwoThousandFoldersDeep) {
    std::string path;
    for (int level = 0; level < 32766; ++level) path += "a/";
    test::temp_folder dir;
    ASSERT_TRUE(test::write_zip(dir.path("deep.zip"), {{path + "f", "x"}}));
    kkfile_tree tree;
    ASSERT_EQ(read_zip(kkval(dir.system_path("deep.zip").c_str()), tree).code, source_code::read);
    std::string name;
    EXPECT_EQ(chain_depth(tree, name), 32766);
    EXPECT_EQ(name, "f");
}

}  // namespace
}  // namespace brevano
