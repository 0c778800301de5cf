/*
 * Tests content_type_of with extensions recorded through the test support: it answers whether the
 * name's last extension has a known type and writes that type, or empty text, into its second
 * argument.
 */
#include "platform/content_type.h"

#include <gtest/gtest.h>

#include "tests/support/content_types.h"

namespace brevano {
namespace {

TEST(content_type_of, answers_the_lower_cased_type_of_the_last_extension) {
    struct sample {
        const char* name;
        bool known;
        const char* type;
    } samples[] = {
        {"index.HTML", true, "text/html"},
        {".gif", true, "image/gif"},
        {"backup.tar.gz", true, "application/gzip"},
        {"README", false, ""},
        {"name.no-such-extension", false, ""},
        {"trailing.", false, ""},
    };
    test::system_records_content_type(".html", "text/html");
    test::system_records_content_type(".gif", "image/gif");
    test::system_records_content_type(".gz", "application/gzip");
    for (const sample& s : samples) {
        // Starting from stale text shows that a miss clears the value.
        kkval type("stale");
        EXPECT_EQ(content_type_of(kkval(s.name), type), s.known) << s.name;
        EXPECT_STREQ(type.text(), s.type) << s.name;
    }
}

}  // namespace
}  // namespace brevano
