#include "listing/reference_tables.h"

#include "listing_fixture.h"

namespace brevano::test {
namespace {

TEST(ReferenceTables, UnitNames) {
    reference_tables f;
    kkval v;
    EXPECT_TRUE(f.size_unit_names.get(kkval(1), v));
    EXPECT_STREQ(v.text(), "Kb");
    EXPECT_TRUE(f.size_unit_names.get(kkval("2"), v));
    EXPECT_STREQ(v.text(), "Mb");
    EXPECT_TRUE(f.size_unit_names.get(kkval(0), v));
    EXPECT_STREQ(v.text(), "Bytes");
    EXPECT_FALSE(f.size_unit_names.get(kkval(3), v));
}

TEST(ReferenceTables, ReadsTheFiveTablesWithLowerCasedKeys) {
    temp_folder tmp;
    write_text(tmp.path() / "ext2descr.txt", "<ZIP>Zip archive</ZIP>\r\n<zip>second</zip>\r\n");
    write_text(tmp.path() / "ext2img.txt", "<zip>zip.gif</zip>\r\n");
    write_text(tmp.path() / "type2descr.txt", "<folder>Folder</folder>\r\n");
    write_text(tmp.path() / "type2img.txt", "<other>file.gif</other>\r\n");
    write_text(tmp.path() / "styles.txt",
               "<style_name>A</style_name><style_file>a.txt</style_file>\r\n"
               "<style_name>B</style_name><style_file>b.txt</style_file>\r\n");
    reference_tables f;
    f.load_tables(kkval((tmp.path().string() + "/").c_str()));  // a doubled separator is fine
    kkval v;
    EXPECT_TRUE(f.ext_descriptions.first_value(kkval("zip"), v));
    EXPECT_STREQ(v.text(), "Zip archive");
    EXPECT_TRUE(f.ext_images.first_value(kkval("zip"), v));
    EXPECT_TRUE(f.type_descriptions.first_value(kkval("folder"), v));
    EXPECT_TRUE(f.type_images.first_value(kkval("other"), v));
    ASSERT_NE(f.styles.find_array(kkval("style_file")), nullptr);
    EXPECT_EQ(f.styles.find_array(kkval("style_file"))->count(), 2);
}

TEST(ReferenceTables, MissingDataFolderLeavesEmptyTables) {
    reference_tables f;
    f.load_tables(kkval("/no/such/data/folder"));
    kkval v;
    EXPECT_FALSE(f.ext_descriptions.first_value(kkval("zip"), v));
    EXPECT_EQ(f.styles.find_array(kkval("style_name")), nullptr);
}

}  // namespace
}  // namespace brevano::test
