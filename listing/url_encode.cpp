#include "listing/url_encode.h"

namespace brevano {

namespace {
bool stays(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
           b == '.' || b == '_';
}
}  // namespace

kkval url_encode(const kkval& text) {
    static const char hex[] = "0123456789ABCDEF";
    const char* in = text.text();
    int n = text.length();
    kkval out("");
    kkchar& bytes = out.bytes();
    for (int i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        if (stays(b)) {
            bytes.push_back(static_cast<char>(b));
        } else {
            const char escape[3] = {'%', hex[b >> 4], hex[b & 15]};
            bytes.append(escape, 3);
        }
    }
    return out;
}

}  // namespace brevano
