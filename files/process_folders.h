#pragma once

// The process's environment and folders: standard output, the program's
// own path, the current and temporary folders, and whole-file operations.
// Paths may use "/" or "\"; the operations said to normalise turn every "/"
// of the caller's value into "\".

namespace brevano {

class kkval;

// Writes the bytes of v's text, unchanged, to standard output; false when
// there is no standard output or the write failed.
bool write_stdout(const kkval& v);
// out = the full path of the running program; false when it is unknown.
bool module_file_name(kkval& out);
// out = the current folder, without a final "\"; its length, 0 on failure.
int current_directory(kkval& out);
// Normalises path; true when it became the process's current folder (for
// every thread: the process has one).
bool set_current_directory(kkval& path);
// Whether the file at path lies inside folder once every symbolic link on
// the way to either is followed: a file that a link leads out of the folder
// to does not. False when either cannot be found.
bool lies_within(const kkval& folder, const kkval& path);
// out = the folder for temporary files, ending in "\"; its length, 0 on
// failure.
int temp_path(kkval& out);
// Creates a new empty file with a unique name in the temporary folder and
// sets out to its path; non-zero on success, else out emptied and 0.
int temp_file_name(kkval& out);
// Normalise path(s) in place; true on success.
bool create_directory(kkval& path);
bool delete_file(kkval& path);
// Removes the folder at path when it is empty; false otherwise.
bool remove_directory(kkval& path);
// Without overwrite an existing target makes it fail.
bool copy_file(kkval& from, kkval& to, bool overwrite);
// out = the free bytes of the volume holding path, as a real; on failure
// out = the integer 0 and false.
bool disk_free_space(const kkval& path, kkval& out);

}  // namespace brevano
