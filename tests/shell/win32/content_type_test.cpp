#include "shell/content_type.h"

#include <gtest/gtest.h>

#include "shell/registry.h"

namespace brevano {
namespace {

// The class keys of the machine, with a type of our own so that the answers
// do not depend on what the system has registered.
class ContentTypeOf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(reg_create_key(registry_root::local_machine, "SOFTWARE\\Classes\\.brvtest"));
        kkhash values;
        values.set("Content Type", "Text/X-Brevano");
        ASSERT_TRUE(reg_write_values(registry_root::local_machine, "SOFTWARE\\Classes\\.brvtest", values));
        ASSERT_TRUE(reg_create_key(registry_root::local_machine, "SOFTWARE\\Classes\\.brvnotype"));
    }
};

TEST_F(ContentTypeOf, AnswersTheLowerCasedTypeOfTheLastExtension) {
    struct sample {
        const char* name;
        bool known;
        const char* type;
    } samples[] = {
        {"index.BRVTEST", true, "text/x-brevano"},  // the key is named as written; the registry ignores case
        {".brvtest", true, "text/x-brevano"},
        {"archive.tar.brvtest", true, "text/x-brevano"},  // the last extension only
        {"index.HTML", true, "text/html"},
        {"no.brvnotype", true, ""},  // a class key without a type
        {"README", false, ""},
        {"name.no-such-extension", false, ""},
        {"member.brvtest\\shell", false, ""},  // never a key below the class key
    };
    for (const sample& s : samples) {
        kkval type("stale");
        EXPECT_EQ(content_type_of(kkval(s.name), type), s.known) << s.name;
        EXPECT_STREQ(type.text(), s.type) << s.name;
    }
}

}  // namespace
}  // namespace brevano
