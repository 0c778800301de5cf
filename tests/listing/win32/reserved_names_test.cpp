// Folders whose names Windows reads as devices (CON, aux, COM1, lpt1,
// NUL.txt) or trims (a trailing dot or space) are walked under their own
// names: each gets its listing, and the listing above links to a page that
// is there.

#include <windows.h>

#include <algorithm>

#include "tests/listing/listing_test_base.h"

namespace brevano::test {
namespace {

class ReservedNames : public listing_test {
protected:
    // The "\\?\" form of a path inside the test's folder, which Windows takes
    // as it is.
    std::string exact(const std::string& relative) const { return "\\\\?\\" + tmp.system_path(relative); }

    bool make_folder(const std::string& relative) const {
        return CreateDirectoryA(exact(relative).c_str(), nullptr) != 0;
    }
    bool make_file(const std::string& relative) const {
        HANDLE h = CreateFileA(exact(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        WriteFile(h, "x", 1, &written, nullptr);
        CloseHandle(h);
        return true;
    }
    bool exists(const std::string& relative) const {
        return GetFileAttributesA(exact(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The folders go as they came: the usual paths of the clean-up would
    // reach devices instead.
    void TearDown() override {
        strings made = names;
        made.push_back(unenterable);
        for (const std::string& name : made) {
            for (const char* file : {"/inside.txt", "/index.html", "/.brevano-listings"})
                DeleteFileA(exact("src/" + name + file).c_str());
            RemoveDirectoryA(exact("src/" + name).c_str());
        }
    }

    const strings names = {"CON", "aux", "COM1", "lpt1", "NUL.txt", "dots...", "sp ", "trail. "};
    // A name that no folder of Windows can be entered by (Wine can make it).
    const std::string unenterable = "a:b";
};

TEST_F(ReservedNames, FoldersOfReservedNamesGetTheirListings) {
    for (const std::string& name : names) {
        ASSERT_TRUE(make_folder("src/" + name)) << name;
        ASSERT_TRUE(make_file("src/" + name + "/inside.txt")) << name;
    }
    project.subfolders = 1;
    project.subfolders_in_one_file = 0;
    project.save = "index.html";
    ASSERT_EQ(build(), build_ok);
    for (const std::string& name : names) EXPECT_TRUE(exists("src/" + name + "/index.html")) << name;
    EXPECT_EQ(vars(tmp / "src/index.html")["name_folders"].size(), names.size());

    // and one listing of the tree holds what they hold
    project.subfolders_in_one_file = 1;
    project.save = output().c_str();
    ASSERT_EQ(build(), build_ok);
    const strings files = vars()["name_files"];
    EXPECT_EQ(std::count(files.begin(), files.end(), "inside"), static_cast<std::ptrdiff_t>(names.size()));
}

// A folder whose name cannot be entered is reported (status 5), and the
// page above links it as the folder itself, never to a listing of it.
TEST_F(ReservedNames, APageAboveLinksNoListingOfAFolderThatCannotBeEntered) {
    if (!make_folder("src/" + unenterable)) GTEST_SKIP() << "this system cannot make the folder";
    ASSERT_TRUE(make_file("src/" + unenterable + "/inside.txt"));
    ASSERT_TRUE(make_folder("src/open"));
    project.order_files = 1;
    project.subfolders = 1;
    project.subfolders_in_one_file = 0;
    project.save = "index.html";
    ASSERT_EQ(build(), build_folders_skipped);
    EXPECT_FALSE(exists("src/" + unenterable + "/index.html"));
    EXPECT_TRUE(exists("src/open/index.html"));
    const variables v = vars(tmp / "src/index.html");
    EXPECT_EQ(v.at("name_folders"), (strings{unenterable, "open"}));
    ASSERT_EQ(v.at("url_folders").size(), 2u);
    EXPECT_EQ(v.at("url_folders")[0].substr(v.at("url_folders")[0].size() - 2), "/#");
    EXPECT_EQ(v.at("url_folders")[1], "open/");
}

}  // namespace
}  // namespace brevano::test
