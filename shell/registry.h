#pragma once

#include "core/kkhash.h"
#include "core/kkval.h"

namespace brevano {

// The two registry roots the program uses. On Windows they are the
// predefined keys of the same names; elsewhere both live in one file under
// the user's configuration folder, since there is no machine-wide store a
// user may write to.
enum class registry_root { local_machine, current_user };

// Reads the values named by the keys of values from the key at key_path
// ("\" between levels), in ascending order of the names. A value that is
// missing keeps what the caller put there, which therefore serves as its
// default. Text types read as strings (without their terminating NULs), a
// DWORD as an integer, binary data as a string of its bytes, anything else
// as the empty string. False, with the map unchanged, when the key cannot be
// opened and queried.
bool reg_read_values(registry_root root, const kkval& key_path, kkhash& values);

// Writes every entry of values into the existing key at key_path: strings as
// text, integers as DWORD, truth values as DWORD 0 or 1, reals as 8 bytes of
// binary data, anything else as a value without type and data. False when
// the key cannot be opened for writing (it does not exist), and where the
// registry is a file, when the file cannot be saved; on Windows a single
// value that cannot be written is skipped.
bool reg_write_values(registry_root root, const kkval& key_path, const kkhash& values);

// True when the key exists or was created, with every missing level above it.
bool reg_create_key(registry_root root, const kkval& key_path);

// True when the key exists and can be opened for reading.
bool reg_key_exists(registry_root root, const kkval& key_path);

// Deletes the value name of the key at key_path. True when the value is
// gone, also when it or its key was not there.
bool reg_delete_value(registry_root root, const kkval& key_path, const kkval& name);

// Deletes the key at key_path when it holds neither values nor keys, so that
// what others keep there stays. True when the key was deleted.
bool reg_delete_empty_key(registry_root root, const kkval& key_path);

// 1 when the key already existed; 0 when it was created one level at a time,
// from the top; -1 when a level could not be created (the levels above it
// stay).
int reg_ensure_key_path(registry_root root, const kkval& key_path);

}  // namespace brevano
