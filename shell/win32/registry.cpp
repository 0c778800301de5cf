#include "shell/registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace brevano {
namespace {

HKEY root_key(registry_root root) {
    return root == registry_root::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

kkval bytes_value(const BYTE* data, DWORD size) {
    kkval v("");
    v.bytes().append(reinterpret_cast<const char*>(data), static_cast<int>(size));
    return v;
}

// The data of one value as the program holds it.
kkval read_value(DWORD type, const BYTE* data, DWORD size) {
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:  // references to the environment are left as they are
        if (size > 0 && data[size - 1] == 0) --size;
        return bytes_value(data, size);
    case REG_MULTI_SZ:  // the inner NULs that separate the strings stay
        for (int i = 0; i < 2 && size > 0 && data[size - 1] == 0; ++i) --size;
        return bytes_value(data, size);
    case REG_BINARY:
        return bytes_value(data, size);
    case REG_DWORD: {
        if (size != sizeof(DWORD)) return kkval("");
        DWORD d;
        std::memcpy(&d, data, sizeof d);
        // A DWORD holds the 32 bits of the program's integer: read as one.
        return kkval(static_cast<std::int32_t>(d));
    }
    default:
        return kkval("");
    }
}

void write_value(HKEY key, const kkval& name, const kkval& v) {
    switch (v.type()) {
    case kkval::type_string:
        RegSetValueExA(key, name.text(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.text()),
                       static_cast<DWORD>(v.length() + 1));
        break;
    case kkval::type_integer:
    case kkval::type_byte: {
        const DWORD d = v.type() == kkval::type_byte ? (v.as_int() != 0 ? 1 : 0) : static_cast<DWORD>(v.as_int());
        RegSetValueExA(key, name.text(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), sizeof d);
        break;
    }
    case kkval::type_real: {
        const double x = v.as_real();
        RegSetValueExA(key, name.text(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&x), sizeof x);
        break;
    }
    default:
        RegSetValueExA(key, name.text(), 0, REG_NONE, nullptr, 0);
    }
}

}  // namespace

bool reg_read_values(registry_root root, const kkval& key_path, kkhash& values) {
    HKEY key;
    if (RegOpenKeyExA(root_key(root), key_path.text(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD longest = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest,
                         nullptr, nullptr) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return false;
    }
    std::vector<BYTE> buffer(longest + 2);
    std::vector<kkval> names;
    for (const auto& entry : values) names.push_back(entry.first);
    for (const kkval& name : names) {
        DWORD type = REG_NONE, size = static_cast<DWORD>(buffer.size());
        // A value that cannot be read keeps the caller's default.
        if (RegQueryValueExA(key, name.text(), nullptr, &type, buffer.data(), &size) == ERROR_SUCCESS)
            values.set(name, read_value(type, buffer.data(), size));
    }
    RegCloseKey(key);
    return true;
}

bool reg_write_values(registry_root root, const kkval& key_path, const kkhash& values) {
    HKEY key;
    if (RegOpenKeyExA(root_key(root), key_path.text(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return false;
    for (const auto& entry : values) write_value(key, entry.first, entry.second);
    RegCloseKey(key);
    return true;
}

bool reg_create_key(registry_root root, const kkval& key_path) {
    HKEY key;
    if (RegCreateKeyExA(root_key(root), key_path.text(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool reg_delete_value(registry_root root, const kkval& key_path, const kkval& name) {
    HKEY key;
    const LONG opened = RegOpenKeyExA(root_key(root), key_path.text(), 0, KEY_SET_VALUE, &key);
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) return false;
    const LONG deleted = RegDeleteValueA(key, name.text());
    RegCloseKey(key);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

bool reg_delete_empty_key(registry_root root, const kkval& key_path) {
    if (key_path.length() == 0) return false;
    HKEY key;
    if (RegOpenKeyExA(root_key(root), key_path.text(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD subkeys = 0, values = 0;
    const LONG queried = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                          nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (queried != ERROR_SUCCESS || subkeys != 0 || values != 0) return false;
    return RegDeleteKeyA(root_key(root), key_path.text()) == ERROR_SUCCESS;
}

bool reg_key_exists(registry_root root, const kkval& key_path) {
    HKEY key;
    if (RegOpenKeyExA(root_key(root), key_path.text(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

}  // namespace brevano
