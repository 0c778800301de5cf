#pragma once

// Ignore files as git reads them (.gitignore, .git/info/exclude, a file of
// the user's): one pattern a line, matched against paths below the folder
// the file applies to. Paths are the names from that folder down, joined by
// "/" ("src/main.o"); a name never holds a "/".

#include <string>
#include <string_view>
#include <vector>

namespace brevano {

// What the patterns of a file say of one path: none matches, or the last
// that matches ignores it or (a "!" pattern) takes it back.
enum class ignore_verdict { none, ignored, kept };

// Whether pattern matches text as git's path patterns do: "*" and "?" never
// match a "/", "[...]" is one character of a set (ranges, "!" or "^" to
// negate, [:alpha:] and the other classes), "\" takes the next character
// literally, and "**" between slashes (or at either end) matches across
// folders: "**/" any number of leading folders, "/**" everything below,
// "/**/" zero or more folders. Other runs of "*" are one "*".
bool path_pattern_matches(std::string_view pattern, std::string_view text);

// The patterns of one ignore file, in the file's order.
class ignore_patterns {
public:
    // Blank lines and lines starting with "#" are skipped; "\#" and "\!"
    // start a pattern with "#" or "!"; trailing spaces are dropped unless the
    // last one is escaped with "\"; a line may end in CR LF.
    static ignore_patterns parse(std::string_view text);

    bool empty() const { return rules_.empty(); }
    // The verdict of the last pattern that matches path (below the file's
    // folder). A pattern ending in "/" matches folders only; one without a
    // "/" (other than a trailing one) matches the last name of the path at
    // any depth; any other is anchored to the file's folder.
    ignore_verdict match(std::string_view path, bool is_folder) const;

private:
    struct rule {
        std::string pattern;
        bool negated = false;
        bool folders_only = false;
        bool by_name = false;  // matched against the last name alone
    };
    std::vector<rule> rules_;
};

// The ignore files that apply along a tree, each at the folder it belongs
// to, in rising precedence: a later file's match overrides an earlier one's,
// as a deeper .gitignore overrides its parent's. A file only applies below
// its folder.
class ignore_rules {
public:
    // folder: the file's folder below the top ("" for the top); the
    // patterns must outlive the rules.
    void add(std::string folder, const ignore_patterns* patterns);
    bool empty() const { return files_.empty(); }
    // Whether the path itself (not its folders) is ignored.
    bool ignores(std::string_view path, bool is_folder) const;

private:
    struct file {
        std::string folder;
        const ignore_patterns* patterns;
    };
    std::vector<file> files_;
};

}  // namespace brevano
