#pragma once

// A table of ignore files and paths with what git ignores among them, as
// `git check-ignore` answered in a scratch repository (the POSIX build asks
// git again each run: tests/files/posix/git_oracle_test.cpp), and the
// verdicts of our own rules over the same files.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/ignore_rules.h"

namespace brevano::test {

struct ignore_case {
    const char* what;
    // ignore files by their path in the repository: .gitignore in any
    // folder, .git/info/exclude
    std::vector<std::pair<std::string, std::string>> files;
    // the entries besides the ignore files; a trailing "/" marks a folder
    std::vector<std::string> entries;
    // what git ignores: every entry (and folder on the way) that it reports,
    // or that lies in a folder it reports, sorted
    std::vector<std::string> ignored;
};

inline const std::vector<ignore_case>& ignore_cases() {
    static const std::vector<ignore_case> cases = {
        {"a name at any depth",
         {{".gitignore", "*.o\n"}},
         {"a.o", "src/b.o", "src/c.c", "d.c"},
         {"a.o", "src/b.o"}},
        {"negation takes a name back",
         {{".gitignore", "*.log\n!keep.log\n"}},
         {"a.log", "keep.log", "sub/keep.log", "sub/b.log"},
         {"a.log", "sub/b.log"}},
        {"nothing is taken back inside an ignored folder",
         {{".gitignore", "build/\n!build/keep.txt\n"}},
         {"build/keep.txt", "build/x.o"},
         {"build", "build/keep.txt", "build/x.o"}},
        {"a trailing slash matches folders only",
         {{".gitignore", "tmp/\n"}},
         {"tmp/f", "a/tmp", "b/tmp/"},
         {"b/tmp", "tmp", "tmp/f"}},
        {"a leading slash anchors to the file's folder",
         {{".gitignore", "/top.txt\n"}},
         {"top.txt", "sub/top.txt"},
         {"top.txt"}},
        {"a slash in the middle anchors too",
         {{".gitignore", "doc/*.txt\n"}},
         {"doc/a.txt", "doc/sub/b.txt", "x/doc/c.txt"},
         {"doc/a.txt"}},
        {"a star never crosses a slash",
         {{".gitignore", "d*/x\n"}},
         {"dab/x", "d/e/x", "e/dab/x"},
         {"dab/x"}},
        {"leading **/ matches in every folder",
         {{".gitignore", "**/foo\n**/bar/baz\n"}},
         {"foo", "a/foo", "a/b/foo", "bar/baz", "x/bar/baz", "x/bar/qux"},
         {"a/b/foo", "a/foo", "bar/baz", "foo", "x/bar/baz"}},
        {"trailing /** matches all below, not the folder",
         {{".gitignore", "abc/**\n"}},
         {"abc/x", "abc/d/y", "abcd/z"},
         {"abc/d", "abc/d/y", "abc/x"}},
        {"/**/ matches zero or more folders",
         {{".gitignore", "a/**/b\n"}},
         {"a/b", "a/x/b", "a/x/y/b", "a/bb", "c/a/b"},
         {"a/b", "a/x/b", "a/x/y/b"}},
        {"other runs of stars are one star",
         {{".gitignore", "x**y\n"}},
         {"xy", "xaay", "x/y/"},
         {"xaay", "xy"}},
        {"trailing spaces go unless escaped",
         {{".gitignore", "trail  \nesc\\ \n"}},
         {"trail", "trail  ", "esc", "esc "},
         {"esc ", "trail"}},
        {"escaped # and ! are plain characters",
         {{".gitignore", "#comment\n\\#hash\n\\!bang\n"}},
         {"#hash", "!bang", "#comment", "comment"},
         {"!bang", "#hash"}},
        {"a pattern that matches everything",
         {{".gitignore", "*\n"}},
         {"a", "b/c"},
         {".gitignore", "a", "b", "b/c"}},
        {"everything but folders and text files",
         {{".gitignore", "*\n!*/\n!*.txt\n"}},
         {"a", "b/c", "b/d.txt", "e.txt"},
         {".gitignore", "a", "b/c"}},
        {"a deeper file overrides its parent's",
         {{".gitignore", "*.txt\n"}, {"sub/.gitignore", "!keep.txt\n"}},
         {"keep.txt", "sub/keep.txt", "sub/x.txt", "sub/deeper/keep.txt"},
         {"keep.txt", "sub/x.txt"}},
        {"a deeper file's slash anchors to its own folder",
         {{"sub/.gitignore", "/only\nin/here\n"}},
         {"only", "sub/only", "sub/deeper/only", "sub/in/here", "in/here"},
         {"sub/in/here", "sub/only"}},
        {"the repository's exclude file yields to .gitignore",
         {{".git/info/exclude", "*.bak\nsecret\n"}, {".gitignore", "!keep.bak\n"}},
         {"a.bak", "keep.bak", "secret", "sub/secret"},
         {"a.bak", "secret", "sub/secret"}},
        {"brackets and question marks",
         {{".gitignore", "[abc].txt\nfile?.md\n[!0-9]x\n[[:digit:]]y\n[a-c-]z\n"}},
         {"a.txt", "d.txt", "file1.md", "file10.md", "qx", "5x", "7y", "ay", "-z", "bz", "dz"},
         {"-z", "7y", "a.txt", "bz", "file1.md", "qx"}},
        {"lines ending in CR LF",
         {{".gitignore", "crlf.txt\r\nother\r\n"}},
         {"crlf.txt", "other", "plain"},
         {"crlf.txt", "other"}},
        {"patterns that say nothing",
         {{".gitignore", "/\n!\n\n   \nback\\\n"}},
         {"back", "x"},
         {}},
        {"letter case counts",
         {{".gitignore", "*.JPG\n"}},
         {"a.jpg", "b.JPG"},
         {"b.JPG"}},
    };
    return cases;
}

// The folder of an ignore file's path ("" at the top).
inline std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The paths of a case: its entries (without the folder mark), the folders
// on their way and the .gitignore files, each once; the paths that are
// folders go to folders.
inline std::vector<std::string> paths_of(const ignore_case& c, std::set<std::string>& folders) {
    std::set<std::string> all;
    auto add = [&](std::string path) {
        if (path.back() == '/') {
            path.pop_back();
            folders.insert(path);
        }
        all.insert(path);
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            all.insert(path.substr(0, slash));
            folders.insert(path.substr(0, slash));
        }
    };
    for (const std::string& e : c.entries) add(e);
    for (const auto& f : c.files)
        if (f.first.compare(0, 5, ".git/") != 0) add(f.first);
    return std::vector<std::string>(all.begin(), all.end());
}

// Whether a walk leaves path out for a folder on its way, when ignored
// says which paths are ignored themselves.
template <typename ignored_path>
bool in_ignored_folder(const std::string& path, const ignored_path& ignored) {
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (ignored(path.substr(0, slash), true)) return true;
    return false;
}

// The paths as the table lists them, "[a][b/c]", for messages that show all.
inline std::string joined(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& p : paths) text += "[" + p + "]";
    return text;
}

// What our rules ignore of the case's paths, as a walk leaves them out: a
// path is gone when it or a folder on its way is ignored.
inline std::vector<std::string> ignored_by_our_rules(const ignore_case& c) {
    std::map<std::string, ignore_patterns> parsed;
    for (const auto& f : c.files) parsed[f.first] = ignore_patterns::parse(f.second);
    ignore_rules rules;
    for (const auto& f : parsed)
        if (f.first == ".git/info/exclude") rules.add("", &f.second);
    // a parent's .gitignore before its children's (shorter paths first)
    std::vector<std::string> gitignores;
    for (const auto& f : parsed)
        if (f.first != ".git/info/exclude") gitignores.push_back(f.first);
    std::sort(gitignores.begin(), gitignores.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    for (const std::string& g : gitignores) rules.add(folder_of(g), &parsed[g]);

    std::set<std::string> folders;
    std::vector<std::string> out;
    const auto ignored = [&rules](const std::string& path, bool is_folder) { return rules.ignores(path, is_folder); };
    for (const std::string& path : paths_of(c, folders))
        if (in_ignored_folder(path, ignored) || ignored(path, folders.count(path) > 0)) out.push_back(path);
    return out;
}

}  // namespace brevano::test
