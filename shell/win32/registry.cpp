/*
 * Implements the registry interface on the Windows registry API. Each function converts the key
 * path to UTF-16, opens or creates the key under the predefined key that root_key picks, does its
 * one job and closes the handle before returning. Reading sizes one buffer from the longest value
 * data of the key and turns each value's raw data into a kkval through read_value. Writing maps
 * each kkval type onto a registry type through write_value and does not report a value that fails.
 */
#include "shell/registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/win32/wide_text.h"

namespace brevano {
namespace {

HKEY root_key(registry_root root) {
    // Any root other than local_machine is the current user's.
    return root == registry_root::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

kkval bytes_value(const BYTE* data, DWORD size) {
    kkval v("");
    v.bytes().append(reinterpret_cast<const char*>(data), static_cast<int>(size));
    return v;
}

// Text values are UTF-16 in the registry, whichever code page wrote them.
kkval text_value(const BYTE* data, DWORD size, int final_zeros) {
    // Only whole UTF-16 units are kept: an odd final byte is dropped, so 7 bytes give 3
    // characters.
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(&text[0], data, text.size() * sizeof(wchar_t));
    // Drops at most final_zeros NULs, and only those present: REG_SZ "ab\0" gives "ab",
    // REG_MULTI_SZ "a\0b\0\0" gives "a\0b", and unterminated data is kept whole.
    for (int i = 0; i < final_zeros && !text.empty() && text.back() == L'\0'; ++i) text.pop_back();
    const std::string utf8 = win32::to_utf8(text);
    return bytes_value(reinterpret_cast<const BYTE*>(utf8.data()), static_cast<DWORD>(utf8.size()));
}

// The data of one value as the program holds it.
kkval read_value(DWORD type, const BYTE* data, DWORD size) {
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:  // references to the environment are left as they are
        return text_value(data, size, 1);
    case REG_MULTI_SZ:  // the inner NULs that separate the strings stay
        return text_value(data, size, 2);
    case REG_BINARY:
        return bytes_value(data, size);
    case REG_DWORD: {
        // Data of any other size reads as the empty string.
        if (size != sizeof(DWORD)) return kkval("");
        DWORD d;
        std::memcpy(&d, data, sizeof d);
        // A DWORD holds the 32 bits of the program's integer: read as one.
        return kkval(static_cast<std::int32_t>(d));
    }
    // Every other type, such as REG_QWORD or REG_NONE, reads as the empty string.
    default:
        return kkval("");
    }
}

void write_value(HKEY key, const kkval& name, const kkval& v) {
    const std::wstring wide_name = win32::to_wide(name.text());
    switch (v.type()) {
    case kkval::type_string: {
        // Converted from the value's full length rather than its text up to a NUL; the size
        // written includes the terminating NUL.
        const std::wstring text = win32::to_wide(std::string(v.text(), static_cast<std::size_t>(v.length())));
        RegSetValueExW(key, wide_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        break;
    }
    case kkval::type_integer:
    case kkval::type_byte: {
        // A negative integer keeps its bits: -1 is stored as 0xFFFFFFFF, which read_value turns
        // back into -1.
        const DWORD d = v.type() == kkval::type_byte ? (v.as_int() != 0 ? 1 : 0) : static_cast<DWORD>(v.as_int());
        RegSetValueExW(key, wide_name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), sizeof d);
        break;
    }
    case kkval::type_real: {
        const double x = v.as_real();
        // Read back, these 8 bytes come as a string of bytes, not as a real.
        RegSetValueExW(key, wide_name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&x), sizeof x);
        break;
    }
    default:
        RegSetValueExW(key, wide_name.c_str(), 0, REG_NONE, nullptr, 0);
    }
}

}  // namespace

bool reg_read_values(registry_root root, const kkval& key_path, kkhash& values) {
    HKEY key;
    if (RegOpenKeyExW(root_key(root), win32::to_wide(key_path.text()).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD longest = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest,
                         nullptr, nullptr) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return false;
    }
    // The two extra bytes keep the buffer from being empty when no value has data.
    std::vector<BYTE> buffer(longest + 2);
    std::vector<kkval> names;
    // The names are copied first, so that values.set below never changes the map while it is being
    // walked.
    for (const auto& entry : values) names.push_back(entry.first);
    for (const kkval& name : names) {
        DWORD type = REG_NONE, size = static_cast<DWORD>(buffer.size());
        // A value that cannot be read keeps the caller's default.
        const std::wstring wide_name = win32::to_wide(name.text());
        // size goes in as the buffer's capacity and comes back as the data's length, which
        // read_value relies on.
        if (RegQueryValueExW(key, wide_name.c_str(), nullptr, &type, buffer.data(), &size) == ERROR_SUCCESS)
            values.set(name, read_value(type, buffer.data(), size));
    }
    RegCloseKey(key);
    return true;
}

bool reg_write_values(registry_root root, const kkval& key_path, const kkhash& values) {
    HKEY key;
    if (RegOpenKeyExW(root_key(root), win32::to_wide(key_path.text()).c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    // The result of each write is ignored, so true only means that the key opened.
    for (const auto& entry : values) write_value(key, entry.first, entry.second);
    RegCloseKey(key);
    return true;
}

bool reg_create_key(registry_root root, const kkval& key_path) {
    HKEY key;
    // Opens the key when it already exists, and creates every missing level in one call.
    if (RegCreateKeyExW(root_key(root), win32::to_wide(key_path.text()).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool reg_delete_value(registry_root root, const kkval& key_path, const kkval& name) {
    HKEY key;
    const LONG opened = RegOpenKeyExW(root_key(root), win32::to_wide(key_path.text()).c_str(), 0, KEY_SET_VALUE, &key);
    // A missing key means the value is gone too.
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) return false;
    const LONG deleted = RegDeleteValueW(key, win32::to_wide(name.text()).c_str());
    RegCloseKey(key);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

bool reg_delete_empty_key(registry_root root, const kkval& key_path) {
    // An empty path would name the root itself.
    if (key_path.length() == 0) return false;
    HKEY key;
    if (RegOpenKeyExW(root_key(root), win32::to_wide(key_path.text()).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD subkeys = 0, values = 0;
    const LONG queried = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                          nullptr, nullptr, nullptr, nullptr);
    // The handle is closed before the delete, which goes through the root by path.
    RegCloseKey(key);
    if (queried != ERROR_SUCCESS || subkeys != 0 || values != 0) return false;
    return RegDeleteKeyW(root_key(root), win32::to_wide(key_path.text()).c_str()) == ERROR_SUCCESS;
}

bool reg_key_exists(registry_root root, const kkval& key_path) {
    HKEY key;
    if (RegOpenKeyExW(root_key(root), win32::to_wide(key_path.text()).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

}  // namespace brevano
