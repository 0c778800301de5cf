#pragma once

#include <cstdint>
#include <string>

#include "listing/listing_choices.h"

namespace brevano {

// The codes of a build's outcome. The caller turns a code into its message
// with build_result_text; the build itself never shows a message.
enum build_result : int {
    build_ok = 0,
    build_tree_taken = 1,           // the tree went to listing_parameters::take_tree; no listing written
    build_source_unreadable = 100,  // folder cannot be entered, or no valid tar data
    build_archive_unreadable = 110,  // a read of a tar or gzip archive failed
    build_output_failed = 200,      // output file cannot be created
    build_output_unwritable = 210,  // writing, closing or renaming the output failed
    build_output_is_link = 220,     // the output name is a symbolic link
    build_output_is_input = 230,    // the output is a file the build reads
    build_output_foreign = 240,     // a file there under the output name was not written by a listing
    build_folders_skipped = 250,    // per-folder listings: some folders were skipped
    build_folders_unreadable = 260,  // one listing written, some folders in it without their entries
    build_site_overlaps = 270,      // the site's folder and the source folder lie inside one another
    build_site_pages_failed = 280,  // a site written, but some of its pages were not
    build_site_record_foreign = 290,  // the site folder's record file is not one a site run wrote
    build_no_temp_file = 300,       // no temporary file for a gzip source
    build_gunzip_failed = 310,      // gzip source cannot be decompressed
    build_decompress_failed = 320,  // bzip2, xz or zstd source cannot be decompressed
    build_archive_damaged = 330,    // compressed data damaged or cut short after a part of the tar
    build_decoder_memory = 340,     // compressed data asks for more memory than the limit allows
    build_archive_too_deep = 350,   // an archive member lies below more folders than a listing takes
    build_list_failed = 360,        // a file list cannot be read, or a line of it is bad
    build_list_per_folder = 370,    // a file list asked to be listed one file per folder
    build_remote_failed = 380,      // a remote source (s3://, http(s)://) could not be listed whole
    build_http_library_missing = 390,  // a remote source needs the HTTP library, which cannot be loaded
    // several sources in one listing
    build_sources_per_folder = 470,  // asked for a listing in every folder: a merged tree has no folder of its own
    build_sources_refused = 480,     // the sources or labels given cannot make the top-level folders
    build_sources_checksum = 490,    // digests asked of several sources at once
    build_snapshot_unopenable = 400,  // the snapshot file cannot be opened or made
    build_snapshot_foreign = 405,   // the snapshot file is some other file, or another program's database
    build_snapshot_damaged = 410,   // the snapshot file is a damaged database
    build_snapshot_newer = 415,     // the snapshot file was written by a later version
    build_snapshot_locked = 420,    // another run holds the snapshot file
    build_snapshot_unwritten = 430,  // writing the snapshot file failed (a full disk): it holds what it held
    build_changes_unreadable = 440,  // a side of a comparison: no snapshot, damaged, locked, or unreadable
    build_changes_newer_snapshot = 450,  // a side of a comparison is a snapshot of a later version
    build_changes_without_digests = 455,  // changes written, some files' digests not taken (not compared)
    build_changes_incomplete = 460,  // a live side of a comparison could not be read whole
    build_no_extension = 700,       // archive path has no dot, and the file starts as no known kind
    build_unknown_extension = 701,  // archive extension is none of the known ones, nor its first bytes
    build_zip_failed = 710,         // zip cannot be opened, is empty, or has an unreadable entry
    build_kind_unavailable = 720,   // this build has no library for the archive's compression
    build_template_missing = 800,   // template file cannot be opened: no text of its own
    build_template_unreadable = 810,  // template file opened but a read failed part-way
    build_template_name_refused = 820,  // template name is not a file name of the data folder
    build_template_outside = 830,   // template file is a symbolic link that leads out of the data folder
    build_exclude_unreadable = 850,  // the file of ignore patterns cannot be read
    build_cancelled = 900,          // stopped on request; no output file was left half-written
};

// How a build went: its code and, for a failure, what it concerns (the
// source, the output file or the template, in the system's form) and the
// system's words for the cause, taken where the failure happened (empty when
// the system gave none).
struct build_outcome {
    build_result code = build_ok;
    std::string path;
    std::string system_error;
    std::uint64_t damaged_at = 0;     // build_archive_damaged: the byte of the archive where that showed
    std::uint64_t memory_needed = 0;  // build_decoder_memory: what the data asked for; 0 when not told
    std::uint64_t lines_skipped = 0;  // a file list's bad lines left out (with skipping asked for)
    // A listing of several sources that one of them stopped: that source as
    // given and its kind (path and the code say what went wrong with it).
    std::string failed_source;
    source_kind failed_source_kind = source_kind::folder;
    // With digests and a snapshot: the files read for their digest, and
    // those whose digest the snapshot gave (unchanged since it was taken).
    bool digests_counted = false;
    std::uint64_t digests_read = 0;
    std::uint64_t digests_reused = 0;

    bool ok() const { return code == build_ok; }
};

// The message of code; build_source_unreadable has one text for a folder
// source and one for an archive. Empty for a code without a message of its
// own (build_template_missing): the caller shows what fits there.
std::string build_result_text(build_result code, source_kind kind);

}  // namespace brevano
