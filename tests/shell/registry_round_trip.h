#pragma once

// One value of every kind written into a key and read back, as the registry
// converts them: the same answers on every system. Text is UTF-8, with
// characters of any script.

#include <gtest/gtest.h>

#include <string>

#include "shell/registry.h"

namespace brevano {
namespace test {

inline std::string bytes(const kkval& v) { return std::string(v.text(), static_cast<std::size_t>(v.length())); }

// key_path must exist; key_path_other_case names it with other letter cases.
inline void expect_values_round_trip(registry_root root, const kkval& key_path, const kkval& key_path_other_case) {
    int object = 0;
    kkhash written;
    written.set("inst_dir", "C:\\KOVA & Co <\"x\">\r\n\xc3\xa9\x01 \xe6\x97\xa5 \xf0\x9f\x98\x80");
    written.set("count", 42);
    written.set("negative", -7);
    written.set("flag", true);
    written.set("off", false);
    written.set("ratio", 1.5);
    written.set("object", kkval(static_cast<void*>(&object)));
    ASSERT_TRUE(reg_write_values(root, key_path, written));

    kkhash read;
    for (const char* name : {"inst_dir", "count", "negative", "flag", "off", "ratio", "object"}) read.set(name, "default");
    read.set("missing", "kept");
    // names of keys and values compare without regard to case
    ASSERT_TRUE(reg_read_values(root, key_path_other_case, read));

    kkval v;
    read.get("inst_dir", v);
    EXPECT_EQ(v.type(), kkval::type_string);
    EXPECT_EQ(bytes(v), "C:\\KOVA & Co <\"x\">\r\n\xc3\xa9\x01 \xe6\x97\xa5 \xf0\x9f\x98\x80");
    read.get("count", v);
    EXPECT_EQ(v.type(), kkval::type_integer);
    EXPECT_EQ(v.as_int(), 42);
    read.get("negative", v);
    EXPECT_EQ(v.as_int(), -7);
    read.get("flag", v);
    EXPECT_EQ(v.type(), kkval::type_integer);
    EXPECT_EQ(v.as_int(), 1);
    read.get("off", v);
    EXPECT_EQ(v.as_int(), 0);
    read.get("ratio", v);  // 8 bytes of binary data: the double itself
    const double ratio = 1.5;
    EXPECT_EQ(bytes(v), std::string(reinterpret_cast<const char*>(&ratio), sizeof ratio));
    read.get("object", v);
    EXPECT_STREQ(v.text(), "");
    read.get("missing", v);
    EXPECT_STREQ(v.text(), "kept");

}

// Under key (which must not exist yet): a value goes, a key goes only when
// it holds neither values nor keys.
inline void expect_only_empty_keys_deleted(registry_root root, const kkval& key) {
    kkval below = key;
    below.concat("\\Below");
    ASSERT_EQ(reg_ensure_key_path(root, below), 0);
    kkhash values;
    values.set("inst_dir", "C:\\KOVA\\");
    values.set("kept", "yes");
    ASSERT_TRUE(reg_write_values(root, below, values));

    EXPECT_TRUE(reg_delete_value(root, below, "INST_DIR"));
    EXPECT_TRUE(reg_delete_value(root, below, "inst_dir"));  // gone already
    kkval missing_key = key;
    missing_key.concat("\\Missing");
    EXPECT_TRUE(reg_delete_value(root, missing_key, "inst_dir"));
    kkhash read;
    read.set("inst_dir", "default");
    read.set("kept", "default");
    ASSERT_TRUE(reg_read_values(root, below, read));
    kkval v;
    read.get("inst_dir", v);
    EXPECT_STREQ(v.text(), "default");
    read.get("kept", v);
    EXPECT_STREQ(v.text(), "yes");

    EXPECT_FALSE(reg_delete_empty_key(root, key));    // holds a key
    EXPECT_FALSE(reg_delete_empty_key(root, below));  // holds a value
    EXPECT_TRUE(reg_key_exists(root, below));
    EXPECT_TRUE(reg_delete_value(root, below, "kept"));
    EXPECT_TRUE(reg_delete_empty_key(root, below));
    EXPECT_FALSE(reg_key_exists(root, below));
    EXPECT_TRUE(reg_delete_empty_key(root, key));
    EXPECT_FALSE(reg_key_exists(root, key));
    EXPECT_FALSE(reg_delete_empty_key(root, key));
}

}  // namespace test
}  // namespace brevano
