#include "shell/registry.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/shell/registry_round_trip.h"

namespace brevano {
namespace {

// Each run works below a key of its own name, so that a run in a registry
// that an earlier one has used still finds its keys missing.
kkval fresh_key(const char* base) {
    std::random_device random;
    return ("Software\\Brevano tests\\" + std::string(base) + " " + std::to_string(random())).c_str();
}

TEST(Registry, ValuesReadBackAsTheRegistryConvertsThem) {
    const kkval key = fresh_key("round trip");
    ASSERT_TRUE(reg_create_key(registry_root::current_user, key));
    kkval other_case = key;
    other_case.to_lower();
    test::expect_values_round_trip(registry_root::current_user, key, other_case);
}

TEST(Registry, AMissingKeyIsNeitherReadNorWritten) {
    const kkval key = fresh_key("missing");
    kkhash values;
    values.set("inst_dir", "default");
    EXPECT_FALSE(reg_key_exists(registry_root::current_user, key));
    EXPECT_FALSE(reg_read_values(registry_root::current_user, key, values));
    EXPECT_FALSE(reg_write_values(registry_root::current_user, key, values));
    kkval v;
    values.get("inst_dir", v);
    EXPECT_STREQ(v.text(), "default");
    EXPECT_FALSE(reg_key_exists(registry_root::current_user, key));
}

TEST(Registry, DeletesValuesAndOnlyEmptyKeys) {
    test::expect_only_empty_keys_deleted(registry_root::current_user, fresh_key("delete"));
}

TEST(Registry, AKeyPathIsMadeLevelByLevel) {
    kkval a = fresh_key("path"), b = a, c;
    b.concat("\\B");
    c = b;
    c.concat("\\C");
    ASSERT_TRUE(reg_create_key(registry_root::current_user, a));
    EXPECT_FALSE(reg_key_exists(registry_root::current_user, b));
    EXPECT_EQ(reg_ensure_key_path(registry_root::current_user, c), 0);
    EXPECT_TRUE(reg_key_exists(registry_root::current_user, b));
    EXPECT_TRUE(reg_key_exists(registry_root::current_user, c));
    EXPECT_EQ(reg_ensure_key_path(registry_root::current_user, c), 1);
}

// Read back by the registry tool after this program has ended (see the
// test list): the value is in the real registry, not only in this process.
TEST(Registry, LeavesAValueForTheRegistryTool) {
    const kkval key("Software\\Brevano tests\\tool");
    ASSERT_EQ(reg_ensure_key_path(registry_root::current_user, key) >= 0, true);
    kkhash values;
    values.set("inst_dir", "C:\\KOVA\\BRV2\\");
    values.set("count", 42);
    EXPECT_TRUE(reg_write_values(registry_root::current_user, key, values));
}

}  // namespace
}  // namespace brevano
