/*
 * Checks that content_type_of takes the type from the text after the last dot, ignoring case, and
 * answers false with empty text for no extension, an unknown one or a trailing dot.
 */
#include "shell/content_type.h"

#include <gtest/gtest.h>

namespace brevano {
namespace {

TEST(ContentTypeOf, AnswersTheLowerCasedTypeOfTheLastExtension) {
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
    for (const sample& s : samples) {
        // Starts as "stale", so every case proves the output is overwritten, failures included.
        kkval type("stale");
        EXPECT_EQ(content_type_of(kkval(s.name), type), s.known) << s.name;
        EXPECT_STREQ(type.text(), s.type) << s.name;
    }
}

}  // namespace
}  // namespace brevano
