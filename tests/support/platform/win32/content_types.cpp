/*
 * Records a content type for one file extension in the Windows registry; when the extension's key
 * cannot be created or opened, nothing is written.
 */
#include "tests/support/content_types.h"

#include <windows.h>

#include <cstring>

namespace brevano::test {

// Windows keeps the types under the extensions in HKEY_CLASSES_ROOT.
void system_records_content_type(const char* extension, const char* type) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, extension, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    // The length counts the terminating NUL.
    RegSetValueExA(key, "Content Type", 0, REG_SZ, reinterpret_cast<const BYTE*>(type),
                   static_cast<DWORD>(std::strlen(type) + 1));
    RegCloseKey(key);
}

}  // namespace brevano::test
