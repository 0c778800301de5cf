#include "listing/url_encode.h"

namespace brevano {

namespace {
// For each byte: 1 when it stays as it is, 2 for "/", which stays in a
// path; 0 when it is encoded.
struct kept_bytes {
    unsigned char of[256] = {};
    constexpr kept_bytes() {
        for (int b = 0; b < 256; ++b) {
            of[b] = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                            b == '.' || b == '_'
                        ? 1
                        : 0;
        }
        of[static_cast<unsigned char>('/')] = 2;
    }
};
constexpr kept_bytes kept;
}  // namespace

kkval url_encode(const kkval& text) {
    kkval out("");
    append_url_encoded(text.text(), text.length(), out.bytes(), false);
    return out;
}

void append_url_encoded(const char* text, int n, kkchar& out, bool keep_slashes) {
    static const char hex[] = "0123456789ABCDEF";
    const unsigned char slash = keep_slashes ? 2 : 1;
    int start = out.length();
    out.set_length(start + 3 * n);  // at most three bytes for each
    char* w = out.data() + start;
    for (int i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        const unsigned char k = kept.of[b];
        if (k == 1 || k == slash) {
            *w++ = static_cast<char>(b);
        } else {
            *w++ = '%';
            *w++ = hex[b >> 4];
            *w++ = hex[b & 15];
        }
    }
    out.set_length(static_cast<int>(w - out.data()));
}

}  // namespace brevano
