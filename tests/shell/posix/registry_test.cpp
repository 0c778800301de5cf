/*
 * Tests the POSIX registry, which keeps both roots in one text store, registry.txt under the
 * home's .config/brevano. Tests cover values read back after conversion, missing keys, deleting
 * only empty keys, and making a path level by level with a status. They also cover a store that
 * cannot be written, a damaged store that is refused and left as it was, and Windows limits on
 * depth and name length. Each test gets a fresh home folder from user_home, so the tests never
 * share a store.
 */
#include "shell/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/shell/posix/user_home.h"
#include "tests/shell/registry_round_trip.h"

namespace brevano {
namespace {

const kkval key_path("Software\\KOVA\\BRV2");

class Registry : public ::testing::Test {
protected:
    test::user_home home;
};

using test::bytes;
using test::expect_values_round_trip;

TEST_F(Registry, ValuesReadBackAsTheRegistryConvertsThem) {
    ASSERT_TRUE(reg_create_key(registry_root::current_user, key_path));
    // Reads back through a spelling of the same path in other letter case.
    expect_values_round_trip(registry_root::current_user, key_path, "SOFTWARE\\kova\\brv2");

    // the roots are apart
    kkhash other;
    other.set("inst_dir", "default");
    // The key exists only under current_user, so reading it under local_machine fails.
    EXPECT_FALSE(reg_read_values(registry_root::local_machine, key_path, other));
}

TEST_F(Registry, AMissingKeyIsNeitherReadNorWritten) {
    kkhash values;
    values.set("inst_dir", "default");
    EXPECT_FALSE(reg_read_values(registry_root::local_machine, key_path, values));
    // Writing does not create a missing key, and the failed read leaves the value at "default".
    EXPECT_FALSE(reg_write_values(registry_root::local_machine, key_path, values));
    kkval v;
    values.get("inst_dir", v);
    EXPECT_STREQ(v.text(), "default");
    EXPECT_FALSE(reg_key_exists(registry_root::local_machine, key_path));
}

TEST_F(Registry, DeletesValuesAndOnlyEmptyKeys) {
    ASSERT_TRUE(reg_create_key(registry_root::local_machine, "Software\\Other"));
    // Software\Other is made first, as a sibling that must not be deleted with the empty keys.
    test::expect_only_empty_keys_deleted(registry_root::local_machine, "Software\\KOVA");
    EXPECT_TRUE(reg_key_exists(registry_root::local_machine, "Software\\Other"));
}

TEST_F(Registry, AKeyPathIsMadeLevelByLevel) {
    ASSERT_TRUE(reg_create_key(registry_root::local_machine, "A"));
    EXPECT_FALSE(reg_key_exists(registry_root::local_machine, "A\\B"));
    EXPECT_EQ(reg_ensure_key_path(registry_root::local_machine, "A\\B\\C"), 0);
    EXPECT_TRUE(reg_key_exists(registry_root::local_machine, "A\\B"));
    EXPECT_TRUE(reg_key_exists(registry_root::local_machine, "A\\B\\C"));
    EXPECT_EQ(reg_ensure_key_path(registry_root::local_machine, "a\\b\\c"), 1);
    EXPECT_FALSE(reg_key_exists(registry_root::current_user, "A"));
}

TEST_F(Registry, AStoreThatCannotBeWrittenAnswersMinusOne) {
    // the store's folder is taken by a file
    home.folder().folder("home/.config");
    home.folder().write("home/.config/brevano", "not a folder");
    EXPECT_EQ(reg_ensure_key_path(registry_root::current_user, "A\\B"), -1);
    EXPECT_FALSE(reg_create_key(registry_root::current_user, "A"));
}

TEST_F(Registry, ADamagedStoreIsRefusedAndKept) {
    home.folder().folder("home/.config/brevano");
    std::string deep = "<key>HKEY_CURRENT_USER";
    // 200000 levels, far beyond the 512 a key may have.
    for (int level = 0; level < 200000; ++level) deep += "\\a";
    const std::string damaged[] = {
        "<key>HKEY_CURRENT_USER\\A</key>\r\n<value_key>HKEY_CURRENT_USER\\A",  // unclosed
        "<key>HKEY_CURRENT_USER\\A</key>\r\n<value_key>HKEY_CURRENT_USER\\A</value_key>\r\n",  // lists differ
        ("<value_data>zz</value_data><value_key>HKEY_CURRENT_USER\\A</value_key>"
         "<value_name>n</value_name><value_type>REG_BINARY</value_type>"),  // not hexadecimal
        deep + "</key>",  // deeper than a key may be
        "<key>HKEY_CURRENT_USER\\" + std::string(256, 'n') + "</key>",  // a level's name too long
    };
    // For each damaged text, read, write and ensure all refuse, and the file is read back
    // unchanged, so a failed parse never rewrites the store.
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 80));
        home.folder().write("home/.config/brevano/registry.txt", text);
        kkhash values;
        values.set("n", "default");
        EXPECT_FALSE(reg_read_values(registry_root::current_user, "A", values));
        EXPECT_FALSE(reg_write_values(registry_root::current_user, "A", values));
        EXPECT_EQ(reg_ensure_key_path(registry_root::current_user, "B"), -1);
        EXPECT_EQ(home.folder().read("home/.config/brevano/registry.txt"), text);
    }
}

TEST_F(Registry, AKeyIsMadeOnlyWithinTheLevelsAndNameLengthOfTheWindowsRegistry) {
    // the root is the first of at most 512 levels
    std::string deepest = "A";
    // "A" is level 2 after the root; the loop adds 510 more, one for each of levels 3 to 512, so
    // deepest has exactly 512 levels and one more is refused.
    for (int level = 3; level <= 512; ++level) deepest += "\\A";
    const struct {
        std::string path;
        bool made;
    } cases[] = {
        {deepest, true},
        {deepest + "\\B", false},
        {std::string(255, 'n'), true},
        {std::string(256, 'n'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size());
        EXPECT_EQ(reg_create_key(registry_root::current_user, kkval(c.path.c_str())), c.made);
        EXPECT_EQ(reg_key_exists(registry_root::current_user, kkval(c.path.c_str())), c.made);
    }
}

TEST_F(Registry, ReadsAStoreWrittenByHand) {
    home.folder().folder("home/.config/brevano");
    // Four lists, of data, keys, names and types, are matched by position: the third entry of each
    // gives multi as REG_MULTI_SZ with data "a&#0;b", which reads as a, NUL, b.
    home.folder().write("home/.config/brevano/registry.txt",
                        "<key>HKEY_LOCAL_MACHINE\\Software\\KOVA\\BRV2</key>\r\n"
                        "<value_data>/opt/kova/</value_data>\r\n<value_data>12</value_data>\r\n"
                        "<value_data>a&#0;b</value_data>\r\n<value_data>0102ff</value_data>\r\n"
                        "<value_data>x</value_data>\r\n"
                        "<value_key>HKEY_LOCAL_MACHINE\\Software\\KOVA\\BRV2</value_key>\r\n"
                        "<value_key>HKEY_LOCAL_MACHINE\\Software\\KOVA\\BRV2</value_key>\r\n"
                        "<value_key>HKEY_LOCAL_MACHINE\\Software\\KOVA\\BRV2</value_key>\r\n"
                        "<value_key>HKEY_LOCAL_MACHINE\\Software\\KOVA\\BRV2</value_key>\r\n"
                        "<value_key>HKEY_LOCAL_MACHINE\\Software\\KOVA\\BRV2</value_key>\r\n"
                        "<value_name>inst_dir</value_name>\r\n<value_name>count</value_name>\r\n"
                        "<value_name>multi</value_name>\r\n<value_name>blob</value_name>\r\n"
                        "<value_name>odd</value_name>\r\n"
                        "<value_type>REG_EXPAND_SZ</value_type>\r\n<value_type>REG_DWORD</value_type>\r\n"
                        "<value_type>REG_MULTI_SZ</value_type>\r\n<value_type>REG_BINARY</value_type>\r\n"
                        "<value_type>REG_QWORD</value_type>\r\n");
    kkhash values;
    for (const char* name : {"inst_dir", "count", "multi", "blob", "odd"}) values.set(name, "default");
    ASSERT_TRUE(reg_read_values(registry_root::local_machine, "Software\\KOVA\\BRV2", values));
    kkval v;
    values.get("inst_dir", v);
    EXPECT_STREQ(v.text(), "/opt/kova/");
    values.get("count", v);
    EXPECT_EQ(v.type(), kkval::type_integer);
    // A REG_DWORD's decimal text becomes the integer 12.
    EXPECT_EQ(v.as_int(), 12);
    values.get("multi", v);
    EXPECT_EQ(bytes(v), std::string("a\0b", 3));
    values.get("blob", v);
    // REG_BINARY data is hexadecimal, two digits per byte: "0102ff" gives three bytes.
    EXPECT_EQ(bytes(v), "\x01\x02\xff");
    values.get("odd", v);
    // The REG_QWORD value reads as empty text.
    EXPECT_STREQ(v.text(), "");
}

}  // namespace
}  // namespace brevano
