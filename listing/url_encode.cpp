#include "listing/url_encode.h"

namespace brevano {

namespace {
bool stays(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
           b == '.' || b == '_';
}
}  // namespace

kkval url_encode(const kkval& text) {
    kkval out("");
    append_url_encoded(text.text(), text.length(), out.bytes(), false);
    return out;
}

void append_url_encoded(const char* text, int n, kkchar& out, bool keep_slashes) {
    static const char hex[] = "0123456789ABCDEF";
    int start = out.length();
    out.set_length(start + 3 * n);  // at most three bytes for each
    char* w = out.data() + start;
    for (int i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (stays(b) || (keep_slashes && b == '/')) {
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
