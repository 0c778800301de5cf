// What a page puts in front of each entry's path: the way from the page's
// folder to the listed one, a file:// URL where there is none, or the user's
// base URL.

#include "listing/link_base.h"

#include <gtest/gtest.h>

#include <string>

namespace brevano {
namespace {

TEST(LinkBase, WayFromThePageToTheListedFolder) {
    struct {
        const char* page;
        const char* listed;
        bool html_links;
        const char* expected;
    } cases[] = {
        {"\\home\\ann\\music\\", "\\home\\ann\\music", false, ""},
        {"\\home\\ann\\out\\", "\\home\\ann\\music", false, "../music/"},
        {"\\home\\ann\\", "\\home\\ann\\My Music\\A&B", false, "My%20Music/A%26B/"},
        {"\\home\\ann\\", "\\home\\ann\\My Music\\A&B", true, "My Music/A&amp;B/"},
        {"\\home\\ann\\music\\deep\\er\\", "\\home\\ann\\music", false, "../../"},
        {"\\", "\\srv", false, "srv/"},
        {"\\srv\\", "\\", false, "../"},
        // "." and ".." are resolved before the way is found
        {"\\home\\ann\\out\\..\\music\\.\\", "\\home\\ann\\music", false, ""},
        // drives and shares: the same one in any case, or a file:// URL
        {"C:\\Users\\ann\\", "c:\\Users\\ann\\Music", false, "Music/"},
        {"D:\\lists\\", "C:\\Users\\ann\\My Music", false, "file:///C:/Users/ann/My%20Music/"},
        {"C:\\lists\\", "\\\\server\\share\\music", false, "file://server/share/music/"},
        {"\\\\server\\share\\lists\\", "\\\\SERVER\\share\\music", false, "../music/"},
        {"\\\\server\\share\\", "\\\\other\\share\\music", false, "file://other/share/music/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(link_base_from(kkval(c.page), kkval(c.listed), c.html_links ? link_encoding::html : link_encoding::percent).text()), c.expected)
            << c.page << " -> " << c.listed;
}

TEST(LinkBase, BaseUrlComesFirstAsGiven) {
    EXPECT_STREQ(link_base_at_url(kkval("https://example.org/files"), {}, link_encoding::percent).text(),
                 "https://example.org/files/");
    EXPECT_STREQ(link_base_at_url(kkval("/pub/"), {}, link_encoding::percent).text(), "/pub/");
    // a URL goes into an attribute: escaped for it, never encoded again
    EXPECT_STREQ(link_base_at_url(kkval("https://h/?a=1&b=\"2\"/"), {}, link_encoding::percent).text(),
                 "https://h/?a=1&amp;b=&quot;2&quot;/");
    // a page of a per-folder listing: its folder's way below the listed one
    EXPECT_STREQ(link_base_at_url(kkval("https://h/m"), {kkval("a b"), kkval("c&d")}, link_encoding::percent).text(),
                 "https://h/m/a%20b/c%26d/");
    EXPECT_STREQ(link_base_at_url(kkval("https://h/m"), {kkval("a b"), kkval("c&d")}, link_encoding::html).text(),
                 "https://h/m/a b/c&amp;d/");
}

}  // namespace
}  // namespace brevano
