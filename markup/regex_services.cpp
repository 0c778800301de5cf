/*
 * Builds list, split and text helpers on top of compiled_pattern, filling kkarr lists with kkval
 * strings. regex_match compiles a pattern (or takes a compiled one), runs it once into a vector of
 * slots and turns each slot into a string element. Both splitters walk the subject from a moving
 * position, appending the bytes before each separator through append_piece and then the rest.
 * wildcard_to_regex and trim_spaces build a new string and move it over the value they were given.
 */
#include "markup/regex_services.h"

#include <cstring>
#include <utility>
#include <vector>

namespace brevano {
namespace {

// Appends the bytes [begin, end) of text to out as one string element.
void append_piece(kkarr& out, const char* text, int begin, int end) {
    kkval piece("");
    piece.bytes().append(text + begin, end - begin);
    out.push_back(piece);
}

}  // namespace

int regex_match(const char* pattern, int flags, const char* subject, int length, kkarr* out) {
    if (out) {
        out->clear();
    } else {
        // Without a list no slots are read, so the library is told not to record them.
        flags |= regex_nosub;
    }
    compiled_pattern compiled(pattern, flags);
    if (!compiled.compiled()) return compiled.status();
    return regex_match(compiled, subject, length, out);
}

int regex_match(const compiled_pattern& pattern, const char* subject, int length, kkarr* out) {
    if (out) out->clear();
    // One slot for the whole match plus one per group: "(a)(b)" gives 3; no slots at all without a
    // list.
    std::vector<regex_slot> slots(out ? static_cast<size_t>(pattern.group_count()) + 1 : 0);
    int result = pattern.execute(subject, slots.data(), static_cast<int>(slots.size()));
    if (result != 0 || !out) return result;
    // Filled from the last slot down with push_front, so the list reads whole
    // match, group 1, group 2, ...
    for (size_t i = slots.size(); i-- > 0;) {
        const regex_slot& s = slots[i];
        kkval piece("");
        // Only a slot inside the subject with a non-empty span is copied; a group that took no
        // part (-1) or matched nothing leaves its element empty.
        if (s.start >= 0 && s.end > 0 && s.start < length && s.end <= length && s.end > s.start) {
            piece.bytes().append(subject + s.start, s.end - s.start);
        }
        out->push_front(piece);
    }
    return 0;
}

void split_by_regex(const kkval& separator, const kkval& subject, kkarr& out, int limit, int flags) {
    out.clear();
    // A limit of 1 or a negative one gives an empty list.
    if (limit != 0 && limit < 2) return;
    if (separator.length() == 0) return;
    // regex_nosub is cleared because the loop needs the position of each match.
    compiled_pattern compiled(separator.text(), flags & ~regex_nosub);
    if (!compiled.compiled()) return;
    const char* text = subject.text();
    const int length = subject.length();
    int pos = 0;
    for (;;) {
        regex_slot s;
        // Matching restarts at text + pos, so the offsets in s count from pos.
        if (compiled.execute(text + pos, &s, 1) != 0) break;
        const int remaining = length - pos;
        // An empty match, or one outside the text left, ends the loop instead of cutting again at
        // the same place.
        if (s.start < 0 || s.end <= 0 || s.start >= remaining || s.end > remaining || s.end <= s.start) break;
        append_piece(out, text, pos, pos + s.start);
        // Splitting "a,b" at ",": the match is at 1..2, "a" is appended and pos becomes 2; "b"
        // then has no match and the loop ends.
        pos += s.end;
    }
    // The rest is always appended, so a subject with no match gives one piece, the whole subject.
    append_piece(out, text, pos, length);
}

void split_by_string(const char* separator, int separator_length, const char* subject, int subject_length,
                     kkarr& out, int limit) {
    out.clear();
    if (limit != 0 && limit < 2) return;
    if (!separator || !subject || separator_length <= 0 || subject_length < separator_length) return;
    int piece_start = 0;
    int pos = 0;
    // Tries every start at which the whole separator still fits in the subject.
    while (pos <= subject_length - separator_length) {
        // The first byte is checked before the rest is compared with memcmp.
        if (subject[pos] != separator[0] ||
            std::memcmp(subject + pos + 1, separator + 1, static_cast<size_t>(separator_length - 1)) != 0) {
            ++pos;
            continue;
        }
        append_piece(out, subject, piece_start, pos);
        // The search resumes after the separator, so occurrences never overlap.
        pos += separator_length;
        piece_start = pos;
        // Limit 2 on "a,b,c" at ",": after "a" the count is 1, 1 + 1 == 2 stops the loop, and
        // "b,c" becomes the last piece.
        if (limit != 0 && out.count() + 1 == limit) break;
    }
    append_piece(out, subject, piece_start, subject_length);
}

void split_by_string(const kkval& separator, const kkval& subject, kkarr& out, int limit) {
    split_by_string(separator.text(), separator.length(), subject.text(), subject.length(), out, limit);
}

void wildcard_to_regex(kkval& mask) {
    const int length = mask.length();
    if (length == 0) return;
    const char* text = mask.text();
    kkval pattern("");
    kkchar& out = pattern.bytes();
    // "*.txt" becomes "^.*\.txt$".
    if (text[0] != '^') out.push_back('^');
    for (int i = 0; i < length; ++i) {
        switch (text[i]) {
            case '.': out.append("\\."); break;
            case '*': out.append(".*"); break;
            case '?': out.append(".?"); break;
            default: out.push_back(text[i]); break;
        }
    }
    if (text[length - 1] != '$') out.push_back('$');
    // The rebuilt pattern replaces the value.
    mask = std::move(pattern);
}

void trim_spaces(kkval& value) {
    // A function-local static, so the table is built once, on the first call.
    static const struct space_table {
        bool is_space[256] = {};
        space_table() {
            for (unsigned char c : {' ', '\t', '\r', '\n'}) is_space[c] = true;
        }
    } table;
    const char* text = value.text();
    int begin = 0;
    int end = value.length();
    while (begin < end && table.is_space[static_cast<unsigned char>(text[begin])]) ++begin;
    while (end > begin && table.is_space[static_cast<unsigned char>(text[end - 1])]) --end;
    // A new string is made even when nothing is cut, which is what turns the value into a string.
    kkval trimmed("");
    trimmed.bytes().append(text + begin, end - begin);
    value = std::move(trimmed);
}

}  // namespace brevano
