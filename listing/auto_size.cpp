#include "listing/auto_size.h"

#include <cstdio>

#include "core/kkval.h"

namespace brevano {

namespace {

void append(kkval& out, const char* bytes, std::size_t n) {
    out.bytes().append(bytes, static_cast<int>(n));
}

}  // namespace

void auto_size(unsigned long long size, std::string_view decimal_point, kkval& number, kkval& unit) {
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    char text[48];
    int n = 0;
    if (size < 1024) {
        n = std::snprintf(text, sizeof text, "%llu", size);
        number.bytes().set_length(0);
        append(number, text, static_cast<std::size_t>(n));
        unit = units[0];
        return;
    }
    // tenths of the unit, rounded up; a value that rounds up to 1,024 units
    // moves on to the next one, as 1,048,575 bytes read 1.0 MB
    int u = 1;
    unsigned long long divisor = 1024;
    for (;;) {
        const unsigned long long quotient = size / divisor, rest = size % divisor;
        // the remainder stays below 2^40, so ten times it cannot overflow
        const unsigned long long tenths = quotient * 10 + (rest * 10 + divisor - 1) / divisor;
        const unsigned long long whole = quotient + (rest != 0 ? 1 : 0);
        const bool last = u == 4;
        if (tenths < 100) {
            char whole_part[24];
            int w = std::snprintf(whole_part, sizeof whole_part, "%llu", tenths / 10);
            number.bytes().set_length(0);
            append(number, whole_part, static_cast<std::size_t>(w));
            append(number, decimal_point.data(), decimal_point.size());
            char digit = static_cast<char>('0' + tenths % 10);
            append(number, &digit, 1);
            break;
        }
        if (whole < 1024 || last) {
            n = std::snprintf(text, sizeof text, "%llu", whole);
            number.bytes().set_length(0);
            append(number, text, static_cast<std::size_t>(n));
            break;
        }
        ++u;
        divisor *= 1024;
    }
    unit = units[u];
}

}  // namespace brevano
