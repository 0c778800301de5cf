#pragma once

#include <string>

namespace brevano::test {

// The bytes of a uuencoded text ("begin MODE NAME", lines of which the first
// character gives the length, "end"); false when it holds no such block or a
// line is malformed.
inline bool uudecode(const std::string& text, std::string& bytes) {
    bytes.clear();
    std::size_t at = text.find("begin ");
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return false;
    at = text.find('\n', at);
    auto value = [](char c) { return static_cast<unsigned>(c - ' ') & 0x3f; };
    while (at != std::string::npos && ++at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end;
        if (line == "end") return true;
        if (line.empty()) continue;
        const unsigned length = value(line[0]);
        if (line.size() < 1 + (length + 2) / 3 * 4) {
            // writers may drop trailing spaces: they are zeros
            line.resize(1 + (length + 2) / 3 * 4, ' ');
        }
        for (unsigned done = 0, i = 1; done < length; i += 4) {
            const unsigned group = value(line[i]) << 18 | value(line[i + 1]) << 12 | value(line[i + 2]) << 6 |
                                   value(line[i + 3]);
            for (int shift = 16; shift >= 0 && done < length; shift -= 8, ++done)
                bytes.push_back(static_cast<char>(group >> shift & 0xff));
        }
    }
    return false;
}

}  // namespace brevano::test
