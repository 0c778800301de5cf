/*
 * Implements the registry calls on top of the file store. Each call loads the whole store anew,
 * works on one key and saves the whole file back when it writes, so no state is kept between
 * calls. A key path is joined to its root's name and tidied before every lookup.
 */
#include "shell/registry.h"

#include <string>
#include <vector>

#include "shell/posix/registry_store.h"

namespace brevano {
namespace {

using posix::registry_store;

std::string full_path(registry_root root, const kkval& key_path) {
    std::string path = root == registry_root::local_machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
    path += '\\';
    path.append(key_path.text(), static_cast<std::size_t>(key_path.length()));
    return posix::tidy_key_path(path);
}

}  // namespace

// Only names already in values are looked up; a name the key lacks keeps the value the caller put
// there. Returns false only when the store cannot load or the key is missing.
bool reg_read_values(registry_root root, const kkval& key_path, kkhash& values) {
    registry_store store;
    if (!store.load()) return false;
    registry_store::key* key = store.find(full_path(root, key_path));
    if (!key) return false;
    // The names are copied first so that values is not changed while it is being walked.
    std::vector<kkval> names;
    for (const auto& entry : values) names.push_back(entry.first);
    for (const kkval& name : names) {
        if (const registry_store::value* v = key->find(std::string(name.text(), name.length())))
            values.set(name, posix::read_value(*v));
    }
    return true;
}

// The key must already exist; this never creates one. Each value replaces one of the same name,
// whatever its case.
bool reg_write_values(registry_root root, const kkval& key_path, const kkhash& values) {
    registry_store store;
    if (!store.load()) return false;
    registry_store::key* key = store.find(full_path(root, key_path));
    if (!key) return false;
    for (const auto& entry : values) key->set(posix::stored_value(entry.first, entry.second));
    return store.save();
}

bool reg_create_key(registry_root root, const kkval& key_path) {
    registry_store store;
    if (!store.load()) return false;
    const std::string path = full_path(root, key_path);
    // An existing key counts as created, and the file is not rewritten.
    if (store.find(path)) return true;
    return store.create(path) && store.save();
}

// A missing key or value already counts as deleted, and nothing is saved.
bool reg_delete_value(registry_root root, const kkval& key_path, const kkval& name) {
    registry_store store;
    if (!store.load()) return false;
    registry_store::key* key = store.find(full_path(root, key_path));
    const std::string value_name(name.text(), static_cast<std::size_t>(name.length()));
    if (!key || !key->find(value_name)) return true;
    key->remove(value_name);
    return store.save();
}

// The empty path would name a root itself, which is never removed. A key with values or keys below
// it is left in place and reported as false.
bool reg_delete_empty_key(registry_root root, const kkval& key_path) {
    registry_store store;
    if (!store.load() || key_path.length() == 0) return false;
    const std::string path = full_path(root, key_path);
    registry_store::key* key = store.find(path);
    if (!key || !key->values.empty() || store.has_subkeys(path)) return false;
    store.erase(path);
    return store.save();
}

bool reg_key_exists(registry_root root, const kkval& key_path) {
    registry_store store;
    // A store that cannot be loaded reports that no key exists, not even a root.
    if (!store.load()) return false;
    // The two roots always exist, as on Windows.
    return key_path.length() == 0 || store.find(full_path(root, key_path)) != nullptr;
}

}  // namespace brevano
