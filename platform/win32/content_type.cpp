#include "platform/content_type.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace brevano {

// The type that the registry records for the extension, as the shell reads it.
bool content_type_of(const kkval& file_name, kkval& out) {
    out = "";
    const char* dot = std::strrchr(file_name.text(), '.');
    if (!dot) return false;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, dot, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    char type[256];
    DWORD size = sizeof type, kind = 0;
    LONG result = RegQueryValueExA(key, "Content Type", nullptr, &kind, reinterpret_cast<BYTE*>(type), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || kind != REG_SZ || size == 0) return false;
    type[std::min<DWORD>(size, sizeof type - 1)] = '\0';
    CharLowerA(type);
    out = type;
    return true;
}

}  // namespace brevano
