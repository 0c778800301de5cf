#include "platform/text_encoding.h"

namespace brevano {

const bool text_is_utf8 = true;

void lower_case_bytes(char* text, int n) {
    for (int i = 0; i < n; ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

}  // namespace brevano
