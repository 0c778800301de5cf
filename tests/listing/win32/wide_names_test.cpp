// Names that only UTF-16 can carry and paths longer than MAX_PATH: the
// listing reads them through the wide calls, in "\\?\" form where a path is
// long.

#include <windows.h>

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "tests/listing/listing_test_base.h"

namespace brevano::test {
namespace {

class WideNames : public listing_test {
protected:
    // The "\\?\" form of a path inside the test's folder, as UTF-16.
    std::wstring exact(const std::wstring& relative) const {
        return L"\\\\?\\" + win32::to_wide(tmp.system_path()) + L"\\" + relative;
    }
    bool make_file(const std::wstring& relative) const {
        HANDLE h = CreateFileW(exact(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
        return true;
    }
    // what the test made goes as it came: the library's clean-up takes
    // neither broken names nor long paths
    void TearDown() override {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (!DeleteFileW(exact(*it).c_str())) RemoveDirectoryW(exact(*it).c_str());
    }
    std::vector<std::wstring> made;
};

// NTFS takes a surrogate without its partner: the name lists with a
// replacement mark in place of it, and the listing is made.
TEST_F(WideNames, UnpairedSurrogateShowsAsAReplacementMark) {
    const std::wstring names[] = {std::wstring(L"src\\bad") + wchar_t(0xD800) + L".txt",
                                  std::wstring(L"src\\low") + wchar_t(0xDC01) + L"x.txt"};
    for (const std::wstring& name : names) {
        // Wine keeps names in UTF-8 on its host, which cannot hold one
        if (!make_file(name)) GTEST_SKIP() << "this file system takes no such name";
        made.push_back(name);
    }
    ASSERT_EQ(build(), build_ok);
    EXPECT_EQ(vars()["name_files"], (strings{"bad\xef\xbf\xbd", "low\xef\xbf\xbdx"}));
}

// A tree 300 folders deep, whose paths pass MAX_PATH after some 50 levels,
// lists whole.
TEST_F(WideNames, TreeDeeperThanMaxPathListsWhole) {
    const int depth = 300;
    std::wstring path = L"src";
    for (int level = 1; level <= depth; ++level) {
        path += L"\\d" + std::to_wstring(level);
        ASSERT_TRUE(CreateDirectoryW(exact(path).c_str(), nullptr)) << level;
        made.push_back(path);
    }
    path += L"\\bottom \x65e5\x672c.txt";
    ASSERT_TRUE(make_file(path));
    made.push_back(path);
    ASSERT_GT(exact(path).size(), 1000u);

    project.subfolders = 1;
    project.subfolders_in_one_file = 1;
    ASSERT_EQ(build(), build_ok);
    variables v = vars();
    EXPECT_EQ(v["name_folders"].size(), static_cast<std::size_t>(depth));
    EXPECT_EQ(v["name_files"], strings{"bottom \xe6\x97\xa5\xe6\x9c\xac"});
}

}  // namespace
}  // namespace brevano::test
