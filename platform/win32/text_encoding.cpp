#include "platform/text_encoding.h"

#include <windows.h>

namespace brevano {

const bool text_is_utf8 = false;

void lower_case_bytes(char* text, int n) {
    if (n > 0) CharLowerBuffA(text, static_cast<DWORD>(n));
}

}  // namespace brevano
