/*
 * Matches paths against git-style ignore patterns and stacks the pattern files of a tree.
 * path_match settles each pair of pattern and text positions once, memoised in a table, and
 * bracket_holds reads one bracket set for it. ignore_patterns::parse turns each line into a rule,
 * and match takes the last rule that fits. ignore_rules::ignores asks each file, latest added
 * first, with the path cut to below that file's folder.
 */
#include "files/ignore_rules.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace brevano {

namespace {

bool in_class(std::string_view name, unsigned char c) {
    if (name == "alnum") return std::isalnum(c);
    if (name == "alpha") return std::isalpha(c);
    if (name == "blank") return c == ' ' || c == '\t';
    if (name == "cntrl") return std::iscntrl(c);
    if (name == "digit") return std::isdigit(c);
    if (name == "graph") return std::isgraph(c);
    if (name == "lower") return std::islower(c);
    if (name == "print") return std::isprint(c);
    if (name == "punct") return std::ispunct(c);
    if (name == "space") return std::isspace(c);
    if (name == "upper") return std::isupper(c);
    if (name == "xdigit") return std::isxdigit(c);
    return false;
}

// This is needed apart from in_class, which returns false both for an unknown name and for a
// character outside a known class.
bool is_class_name(std::string_view name) {
    static const char* const names[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                        "lower", "print", "punct", "space", "upper", "xdigit"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// The set of a bracket expression that opens at p[at] ("["): whether c is
// in it, and where the expression ends (after its "]"). False when the
// expression is malformed (no closing "]", an unknown class): the pattern
// then matches nothing.
bool bracket_holds(std::string_view p, std::size_t at, unsigned char c, bool& holds, std::size_t& end) {
    std::size_t i = at + 1;
    bool negated = false;
    if (i < p.size() && (p[i] == '!' || p[i] == '^')) {
        negated = true;
        ++i;
    }
    bool found = false;
    bool first = true;
    for (;; first = false) {
        if (i >= p.size()) return false;
        unsigned char low = static_cast<unsigned char>(p[i]);
        // A "]" right after "[" or "[!" is a member, not the end: "[]a]" holds "]" and "a".
        if (low == ']' && !first) break;
        if (low == '[' && i + 1 < p.size() && p[i + 1] == ':') {
            const std::size_t close = p.find(":]", i + 2);
            if (close == std::string_view::npos) return false;
            const std::string_view name = p.substr(i + 2, close - i - 2);
            if (!is_class_name(name)) return false;
            found = found || in_class(name, c);
            i = close + 2;
            continue;
        }
        if (low == '\\') {
            if (++i >= p.size()) return false;
            low = static_cast<unsigned char>(p[i]);
        }
        ++i;
        unsigned char high = low;
        // A "-" just before "]" is taken literally; otherwise it makes a range, so "[a-c]" holds
        // "b" since 'a' <= 'b' <= 'c'.
        if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
            ++i;
            if (p[i] == '\\' && ++i >= p.size()) return false;
            high = static_cast<unsigned char>(p[i]);
            ++i;
        }
        if (c >= low && c <= high) found = true;
    }
    // Negation flips the result only after all members are read: "[!a-c]" against "b" gives found
    // true, negated true, holds false.
    holds = found != negated;
    end = i + 1;
    return true;
}

// The match of pattern against text, position by position; each pair of
// positions is settled once, so a pattern of many stars takes time in
// proportion to the product of the lengths rather than growing without
// bound.
class path_match {
public:
    path_match(std::string_view pattern, std::string_view text)
        : p_(pattern), t_(text), known_((pattern.size() + 1) * (text.size() + 1), unknown) {}

    bool from(std::size_t i, std::size_t j) {
        // Row i of the table belongs to pattern position i and column j to text position j; both
        // run to one past the end.
        char& memo = known_[i * (t_.size() + 1) + j];
        if (memo == unknown) memo = settle(i, j) ? yes : no;
        return memo == yes;
    }

private:
    enum : char { unknown, yes, no };

    bool settle(std::size_t i, std::size_t j) {
        if (i == p_.size()) return j == t_.size();
        const char c = p_[i];
        if (c == '*') return star(i, j);
        if (j == t_.size()) return false;
        const unsigned char t = static_cast<unsigned char>(t_[j]);
        switch (c) {
        case '?': return t != '/' && from(i + 1, j + 1);
        case '[': {
            bool holds = false;
            std::size_t end = 0;
            if (!bracket_holds(p_, i, t, holds, end)) return false;
            return t != '/' && holds && from(end, j + 1);
        }
        case '\\':
            // a "\" that ends the pattern escapes nothing: the pattern matches nothing
            if (i + 1 == p_.size()) return false;
            // The escaped character is compared as it is, which is how "\#", "\!" and an escaped
            // trailing space, all kept as written by parse, come to match "#", "!" and " ".
            return static_cast<unsigned char>(p_[i + 1]) == t && from(i + 2, j + 1);
        default: return static_cast<unsigned char>(c) == t && from(i + 1, j + 1);
        }
    }

    bool star(std::size_t i, std::size_t j) {
        std::size_t after = i;
        while (after < p_.size() && p_[after] == '*') ++after;
        // A run of stars counts as one star unless it is a whole name, so "a**b" behaves as "a*b".
        const bool whole_names = after - i >= 2 && (i == 0 || p_[i - 1] == '/') &&
                                 (after == p_.size() || p_[after] == '/');
        if (whole_names) {
            if (after == p_.size()) return true;  // "/**": all below
            // "**/": no folder, or any number of them
            if (from(after + 1, j)) return true;
            for (std::size_t k = j; k < t_.size(); ++k)
                if (t_[k] == '/' && from(after + 1, k + 1)) return true;
            return false;
        }
        // A plain star tries every end from j onwards, the empty match first, and stops at the
        // first "/", which it cannot cover, or at the end of the text.
        for (std::size_t k = j;; ++k) {
            if (from(after, k)) return true;
            if (k == t_.size() || t_[k] == '/') return false;
        }
    }

    std::string_view p_;
    std::string_view t_;
    std::vector<char> known_;
};

std::string_view last_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The line without its trailing spaces, but for one escaped with "\".
std::string_view without_trailing_spaces(std::string_view line) {
    std::size_t n = line.size();
    while (n > 0 && line[n - 1] == ' ') {
        // count the backslashes before this space: an odd number escapes it
        std::size_t slashes = 0;
        while (slashes < n - 1 && line[n - 2 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 1) break;
        --n;
    }
    return line.substr(0, n);
}

}  // namespace

bool path_pattern_matches(std::string_view pattern, std::string_view text) {
    return path_match(pattern, text).from(0, 0);
}

ignore_patterns ignore_patterns::parse(std::string_view text) {
    ignore_patterns out;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = without_trailing_spaces(line);
        if (line.empty() || line[0] == '#') continue;
        rule r;
        if (line[0] == '!') {
            r.negated = true;
            line.remove_prefix(1);
        }
        // The trailing "/" is removed before the "/" test below, so "build/" still matches by name
        // at any depth.
        if (!line.empty() && line.back() == '/') {
            r.folders_only = true;
            line.remove_suffix(1);
        }
        r.by_name = line.find('/') == std::string_view::npos;
        // A leading "/" counts as a "/" for anchoring before it is dropped, so "/foo" matches only
        // "foo" directly below the file's folder.
        if (!line.empty() && line[0] == '/') line.remove_prefix(1);
        if (line.empty()) continue;  // "/", "!": nothing to match
        r.pattern.assign(line);
        out.rules_.push_back(std::move(r));
    }
    return out;
}

ignore_verdict ignore_patterns::match(std::string_view path, bool is_folder) const {
    // Rules are tried from the last one back, so the first hit is the file's last matching line.
    for (auto r = rules_.rbegin(); r != rules_.rend(); ++r) {
        if (r->folders_only && !is_folder) continue;
        if (path_pattern_matches(r->pattern, r->by_name ? last_name(path) : path))
            return r->negated ? ignore_verdict::kept : ignore_verdict::ignored;
    }
    return ignore_verdict::none;
}

void ignore_rules::add(std::string folder, const ignore_patterns* patterns) {
    // A file without patterns is not stored; patterns is read at once, so it must not be null.
    if (patterns->empty()) return;
    files_.push_back(file{std::move(folder), patterns});
}

bool ignore_rules::ignores(std::string_view path, bool is_folder) const {
    // Files added later are asked first, and the first one with any verdict decides, so a "!" rule
    // in a deeper file can take back what a parent ignored.
    for (auto f = files_.rbegin(); f != files_.rend(); ++f) {
        std::string_view below = path;
        if (!f->folder.empty()) {
            const std::size_t n = f->folder.size();
            // The path must lie strictly below the folder: with folder "src", "src/main.o" is
            // asked as "main.o", while "src" itself and "srcx/a" are skipped.
            if (path.size() <= n || path.compare(0, n, f->folder) != 0 || path[n] != '/') continue;
            below = path.substr(n + 1);
        }
        const ignore_verdict v = f->patterns->match(below, is_folder);
        if (v != ignore_verdict::none) return v == ignore_verdict::ignored;
    }
    return false;
}

}  // namespace brevano
