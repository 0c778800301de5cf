#pragma once

#include <string>

namespace brevano {

class kkval;

// The kinds of archive a listing can be made of.
// A snapshot file is read as one: it holds the entries of the runs it kept.
enum class archive_kind { unknown, zip, tar, tar_gz, tar_bzip2, tar_xz, tar_zstd, snapshot };

// The kind a file name's last extension names (".tar.gz" by ".gz", ".tgz";
// ".tar.bz2" by ".bz2", ".tbz2"; ...); unknown for any other name.
archive_kind archive_kind_by_name(const std::string& name);

// The kind of the archive at path: by its name when that names a kind, else
// by the first bytes of the file, so that a zip under another name (a wheel,
// a jar, an epub, an Android package, an Office document) or an archive
// without an extension is read as what it is, else by a zip's end record at
// the end of the file (a self-extracting archive: a program in front of the
// zip). unknown when none tells.
archive_kind archive_kind_of(const kkval& path);

// The kinds known, for the messages that say a file is none of them.
extern const char known_archive_kinds[];

}  // namespace brevano
