/*
 * Lowercases n bytes in place by CharLowerBuffA; n below 1 changes nothing.
 */
#include "core/lower_case.h"

#include <windows.h>

namespace brevano {

void lower_case_bytes(char* text, int n) {
    if (n > 0) CharLowerBuffA(text, static_cast<DWORD>(n));
}

}  // namespace brevano
