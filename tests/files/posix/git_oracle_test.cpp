// The table of ignore cases asked of git itself: each case set up in a
// scratch repository and its paths given to `git check-ignore`. Our rules
// are held to the same table (tests/files/ignore_rules_test.cpp).

#include <gtest/gtest.h>

#include "tests/files/ignore_cases.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace brevano::test {
namespace {

const char* const git = "/usr/bin/git";

// What git ignores of the case's paths, a path inside an ignored folder
// counted as ignored (a listing never goes there).
std::vector<std::string> ignored_by_git(const ignore_case& c, std::string& trouble) {
    temp_folder repo;
    const program_result init = run_program(git, {"init", "-q"}, repo.path().string());
    if (init.status != 0) {
        trouble = "git init: " + init.err;
        return {};
    }
    std::set<std::string> folders;
    const std::vector<std::string> paths = paths_of(c, folders);
    for (const std::string& path : paths)
        if (folders.count(path))
            repo.folder(path);
        else
            repo.write(path, "");
    for (const auto& f : c.files) repo.write(f.first, f.second);
    std::vector<std::string> args = {"-c", "core.ignorecase=false", "-c", "core.quotePath=false",
                                     "check-ignore", "--no-index", "--"};
    args.insert(args.end(), paths.begin(), paths.end());
    const program_result r = run_program(git, args, repo.path().string());
    // 0: some are ignored, 1: none
    if (r.status != 0 && r.status != 1) {
        trouble = "git check-ignore: " + r.err;
        return {};
    }
    std::set<std::string> reported;
    // one a line (no path of the table holds a line feed or a character git quotes)
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        reported.insert(r.out.substr(at, end - at));
    const auto ignored = [&reported](const std::string& path, bool) { return reported.count(path) > 0; };
    std::vector<std::string> out;
    for (const std::string& path : paths)
        if (in_ignored_folder(path, ignored) || ignored(path, false)) out.push_back(path);
    return out;
}

TEST(GitOracle, TableIsWhatGitIgnores) {
    if (!fs::exists(git)) GTEST_SKIP() << "no " << git;
    for (const ignore_case& c : ignore_cases()) {
        std::string trouble;
        const std::vector<std::string> ignored = ignored_by_git(c, trouble);
        ASSERT_TRUE(trouble.empty()) << trouble;
        EXPECT_EQ(joined(ignored), joined(c.ignored)) << c.what;
    }
}

}  // namespace
}  // namespace brevano::test
