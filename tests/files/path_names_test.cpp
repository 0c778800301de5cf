/*
 * Tests path and command-line helpers: shortening a path for display, cutting a path back to the
 * deepest folder that exists, splitting a command line at blanks and quotes, and turning a
 * semicolon-separated list of file masks into anchored regular expressions.
 */
#include "files/path_names.h"

#include "core/kkarr.h"
#include "core/kkval.h"
#include "markup/regex_services.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace brevano {
namespace {

using test::temp_folder;

// Copies each array item with its stored length, so empty parts still count as items.
std::vector<std::string> items(const kkarr& a) {
    std::vector<std::string> out;
    for (kkarrnode* n = a.head(); n; n = n->next()) out.emplace_back(n->value.text(), n->value.length());
    return out;
}

TEST(ShortenPath, KeepsDriveAndTail) {
    struct {
        const char* path;
        int max;
        const char* expected;
    } cases[] = {
        {"C:\\Program Files\\App\\data", 15, "C:\\...\\App\\data"},
        {"C:\\Program Files\\App\\data", 6, "C:\\..."},
        {"C:\\Program Files\\App\\data", 5, "C:\\Program Files\\App\\data"},
        {"C:\\short", 8, "C:\\short"},
        {"\\home\\someone\\a\\rather\\long\\path", 10, "\\home\\someone\\a\\rather\\long\\path"},
    };
    for (const auto& c : cases) {
        kkval path(c.path);
        shorten_path(path, c.max);
        EXPECT_STREQ(path.text(), c.expected) << c.path << " " << c.max;
    }
}

TEST(NearestExistingPath, CutsBackToTheDeepestExistingFolder) {
    temp_folder fx;
    fx.folder("a/b");
    fx.write("a/file.txt", "x");
    struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {fx.path("a/b/missing/x"), fx.system_path("a/b")},
        {fx.system_path("a\\b"), fx.system_path("a/b")},
        {fx.path("a/file.txt/x"), fx.system_path("a")},
        {fx.path("a//b/"), fx.system_path("a/b")},
        {"/no-such-top-folder-here/x", "\\"},
    };
    // Backslashes and doubled slashes are accepted, a file in the way cuts the path back to its
    // folder, and a missing top folder yields the root.
    for (const auto& c : cases) {
        kkval path(c.path.c_str());
        EXPECT_TRUE(nearest_existing_path(path)) << c.path;
        EXPECT_EQ(std::string(path.text()), c.expected) << c.path;
    }
}

TEST(NearestExistingPath, AnUnknownVolumeGivesNothing) {
    for (const char* p : {"no-such-volume-xyz\\folder", ""}) {
        kkval path(p);
        EXPECT_FALSE(nearest_existing_path(path)) << p;
        EXPECT_EQ(path.length(), 0);
    }
}

TEST(SplitCommandLine, BlanksAndQuotes) {
    struct {
        const char* line;
        std::vector<std::string> parts;
    } cases[] = {
        {"a  \"b c\"d", {"a", "b c", "d"}},
        {"\"\"", {""}},
        {"", {}},
        {"   ", {}},
        {"one two", {"one", "two"}},
        {" lead trail ", {"lead", "trail"}},
        {"\"x\" y", {"x", "y"}},
        {"ab\"cd\"", {"abcd"}},
        {"\"open quote", {"open quote"}},
        {"\"\" \"\"", {"", ""}},
        {"C:\\a\\settings.txt", {"C:\\a\\settings.txt"}},
    };
    for (const auto& c : cases) {
        kkarr out;
        // The stale item must be gone afterwards, so the split replaces the array's contents
        // rather than appending to them.
        out.push_back_copy(kkval("stale"));
        split_command_line(kkval(c.line), out);
        EXPECT_EQ(items(out), c.parts) << c.line;
    }
}

TEST(SplitMaskList, AnchoredPatternsInOrder) {
    struct {
        const char* list;
        std::vector<std::string> patterns;
    } cases[] = {
        {" *.htm ;;*.txt", {"^.*\\.htm$", "^.*\\.txt$"}},
        {"\t*.*\r\n", {"^.*\\..*$"}},
        {"a?c ; b", {"^a.?c$", "^b$"}},
        {"", {}},
        {" ; ; ", {}},
    };
    for (const auto& c : cases) {
        kkarr out;
        // Same stale check. Each mask is trimmed of blanks and empty ones are skipped; * becomes
        // .*, ? becomes .?, and a dot is escaped.
        out.push_back_copy(kkval("stale"));
        split_mask_list(kkval(c.list), out);
        EXPECT_EQ(items(out), c.patterns) << c.list;
    }
}

}  // namespace
}  // namespace brevano
