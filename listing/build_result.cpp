/*
 * Turns a build outcome code into the one-line English message shown to the user. Most codes map
 * to a fixed sentence chosen in a single switch. The wording for build_source_unreadable depends
 * on the source kind, and two groups of codes assemble their text from shared values: the list of
 * known archive kinds and the archive depth limit. Their messages follow those values wherever
 * they are defined, so they need no edit here when the values change. A code the switch does not
 * name yields an empty string.
 */
#include "listing/build_result.h"

#include <string>

#include "files/archive_kind.h"
#include "listing/read_archive.h"

namespace brevano {

// Returns a new string on each call. The kind argument affects only build_source_unreadable; for
// every other code it is ignored.
std::string build_result_text(build_result code, source_kind kind) {
    // Stays null for a code the switch does not match, so the final return can tell that case
    // apart from a matched code.
    const char* message = nullptr;
    switch (code) {
    case build_ok: message = "Build is successful."; break;
    case build_source_unreadable:
        // A folder source gets the empty-directory text. Any other kind, such as a zip or a
        // gzip-compressed tar, gets the tar wording.
        message = kind == source_kind::folder ? "Directory is empty." : "File is not valid tar archive.";
        break;
    case build_archive_unreadable: message = "Can't read archive file."; break;
    case build_output_failed: message = "Can't create output file."; break;
    case build_output_unwritable: message = "Can't write output file."; break;
    case build_output_is_link: message = "Output file is a symbolic link: nothing written through it."; break;
    case build_output_is_input: message = "Output file is one of the build's inputs."; break;
    case build_output_foreign:
        message = "A file of the output name that no listing wrote is in the way: nothing replaced.";
        break;
    case build_folders_skipped:
        message = "Some folders were skipped: their listings were not written.";
        break;
    case build_folders_unreadable:
        message = "Some folders could not be read: they are listed without their entries.";
        break;
    case build_site_overlaps:
        message = "The site's folder and the source lie inside one another: a site is written into a folder "
                  "of its own, outside the source.";
        break;
    case build_site_pages_failed:
        message = "Some pages of the site were not written: each keeps its previous version.";
        break;
    case build_site_record_foreign:
        message = "The site folder holds a file of the site record's name that no site run wrote: nothing written.";
        break;
    case build_no_temp_file: message = "Can't create temporary file."; break;
    case build_gunzip_failed: message = "Can't decompress gz file."; break;
    case build_decompress_failed: message = "Can't decompress archive file."; break;
    case build_archive_damaged: message = "Archive file is damaged: nothing was listed."; break;
    case build_decoder_memory:
        message = "Archive file needs more memory to decompress than allowed: nothing was listed.";
        break;
    case build_no_extension:
    // Both extension codes share this block. The first sentence differs and the list of kinds is
    // the same. Example: build_unknown_extension gives "Extension is not recognized. Known kinds:
    // " followed by known_archive_kinds and a full stop.
    case build_unknown_extension: {
        // the message says which kinds would do
        std::string known = code == build_no_extension
                                ? "File needs to have an extension to determine its type."
                                : "Extension is not recognized.";
        // The text is returned here rather than through message because it is built as a
        // std::string and not taken from a literal.
        return known + " Known kinds: " + known_archive_kinds + ".";
    }
    case build_archive_too_deep:
        // archive_depth_limit is formatted with std::to_string on each call, so the number in the
        // text is that constant's value.
        return "Archive nests folders more than " + std::to_string(archive_depth_limit) +
               " deep: nothing was listed.";
    case build_list_failed: message = "Can't read file list: nothing was listed."; break;
    case build_list_per_folder: message = "A file list is listed in one output file, not one per folder."; break;
    case build_zip_failed: message = "Can't decompress zip file."; break;
    case build_kind_unavailable: message = "This kind of archive cannot be read by this build."; break;
    case build_remote_failed: message = "Can't list the remote source: nothing was listed."; break;
    case build_http_library_missing:
        message = "Can't load the HTTP library that remote sources are read with: nothing was listed.";
        break;
    case build_sources_per_folder:
        message = "Several sources are listed in one output file or a site, not one listing per folder.";
        break;
    case build_sources_refused: message = "The sources cannot be listed together: nothing was listed."; break;
    case build_sources_checksum: message = "Digests are taken of one source at a time."; break;
    case build_snapshot_unopenable: message = "Can't open the snapshot file: nothing was listed."; break;
    case build_snapshot_foreign: message = "The snapshot file is not a snapshot: nothing was listed."; break;
    case build_snapshot_damaged: message = "The snapshot file is damaged: nothing was listed."; break;
    case build_snapshot_newer: message = "The snapshot file is of a later version: nothing was listed."; break;
    case build_snapshot_locked: message = "The snapshot file is in use by another run: nothing was listed."; break;
    case build_snapshot_unwritten:
        message = "Can't write the snapshot file: it holds what it held before; no listing was written.";
        break;
    case build_changes_unreadable: message = "Can't read a side of the comparison: no changes were written."; break;
    case build_changes_newer_snapshot:
        message = "A snapshot file of a later version cannot be compared: no changes were written.";
        break;
    case build_changes_without_digests:
        message = "Changes were written, but some files' digests could not be taken: they were compared without.";
        break;
    case build_changes_incomplete:
        message = "A side of the comparison could not be read whole: no changes were written.";
        break;
    case build_template_unreadable: message = "Can't read template file."; break;
    case build_template_name_refused:
        message = "Template name must be a file name in the data folder.";
        break;
    case build_template_outside: message = "Template file must lie in the data folder."; break;
    case build_exclude_unreadable: message = "Can't read the file of patterns to exclude."; break;
    case build_cancelled: message = "Build is cancelled."; break;
    // Codes not listed leave message null and fall through to the empty-string return.
    default: break;
    }
    // A null message becomes "" here, because constructing a std::string from a null pointer is
    // not allowed.
    return message ? message : "";
}

}  // namespace brevano
