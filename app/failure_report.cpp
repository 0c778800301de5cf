/*
 * Turns a failed build's outcome into one line of text for the user. A table maps each result code
 * to the words for the action, the path to quote and a fallback reason. For
 * build_source_unreadable, the table also depends on whether the source is a folder.
 * build_failure_text takes the first matching row and prefers the system's error text over the
 * row's reason. It then appends details worked out from numbers the outcome carries. A code with
 * no row still gets a generic line.
 */
#include "app/failure_report.h"

#include "listing/read_archive.h"

namespace brevano {

namespace {

// side: the side of a comparison that failed, as the outcome names it
enum class subject_part { source, output, template_file, temp_folder, exclude_file, snapshot_file, side };

// either matches any source; folder and archive match only when the subject's source is of that
// kind, so one code can read differently for a folder and an archive.
enum class for_kind { folder, archive, either };

struct failure_row {
    build_result code;
    for_kind kind;
    // The words placed before the quoted path, such as "cannot read folder".
    const char* action;
    // Which path the message quotes; side quotes the outcome's own path instead of one taken from
    // the subject.
    subject_part part;
    const char* reason;  // when the system gives none
};

// Searched from the top and the first match wins, so a row for one source kind must come before an
// either row with the same code; build_source_unreadable has one row for each kind.
const failure_row rows[] = {
    {build_source_unreadable, for_kind::folder, "cannot read folder", subject_part::source,
     "it cannot be entered"},
    {build_source_unreadable, for_kind::archive, "cannot read archive", subject_part::source,
     "not a valid tar archive"},
    {build_archive_unreadable, for_kind::either, "cannot read archive", subject_part::source,
     "a read of the file failed"},
    {build_output_failed, for_kind::either, "cannot create output file", subject_part::output,
     "it cannot be created"},
    {build_output_unwritable, for_kind::either, "cannot write output file", subject_part::output,
     "a write failed part-way; the file of that name is kept as it was"},
    {build_output_is_link, for_kind::either, "will not write through", subject_part::output,
     "the output name is a symbolic link"},
    {build_output_is_input, for_kind::either, "will not overwrite", subject_part::output,
     "the run reads it (the source archive, the style, the settings file or a data table)"},
    {build_output_foreign, for_kind::either, "will not replace", subject_part::output,
     "no earlier listing wrote that file"},
    {build_folders_skipped, for_kind::either, "some folders were skipped below", subject_part::source,
     "their listings were not written"},
    {build_folders_unreadable, for_kind::either, "some folders could not be read below", subject_part::source,
     "they are listed without their entries"},
    {build_site_overlaps, for_kind::either, "will not write a site into", subject_part::output,
     "it and the source lie inside one another; a site goes into a folder of its own, outside the source"},
    {build_site_pages_failed, for_kind::either, "some pages were not written in the site", subject_part::output,
     "each keeps its previous version; they are named above"},
    {build_site_record_foreign, for_kind::either, "will not write a site into", subject_part::output,
     "its file .brevano-site was not written by a site run"},
    {build_template_name_refused, for_kind::either, "will not use template", subject_part::template_file,
     "a template name is a file name in the data folder"},
    {build_no_temp_file, for_kind::either, "cannot create a temporary file in", subject_part::temp_folder,
     "no unique name left"},
    {build_gunzip_failed, for_kind::either, "cannot decompress", subject_part::source,
     "not a gzip file, or damaged"},
    {build_no_extension, for_kind::either, "cannot tell the archive kind of", subject_part::source,
     "the name has no extension and the file starts as none of the known kinds"},
    {build_unknown_extension, for_kind::either, "cannot tell the archive kind of", subject_part::source,
     "neither its extension nor its first bytes name a known kind"},
    {build_decompress_failed, for_kind::either, "cannot decompress", subject_part::source,
     "not compressed as its name says, or damaged"},
    {build_archive_damaged, for_kind::either, "cannot list archive", subject_part::source,
     "its compressed data is damaged or cut short"},
    {build_decoder_memory, for_kind::either, "cannot decompress", subject_part::source,
     "it needs more memory than allowed"},
    {build_archive_too_deep, for_kind::either, "will not list archive", subject_part::source,
     "a member lies below more folders than a listing takes"},
    {build_list_failed, for_kind::either, "cannot list file list", subject_part::source,
     "it cannot be read"},
    {build_list_per_folder, for_kind::either, "will not list file list", subject_part::source,
     "a list has no folders to write a listing into each; list it in one file (--one-file)"},
    {build_remote_failed, for_kind::either, "cannot list", subject_part::source,
     "the listing could not be read whole"},
    {build_http_library_missing, for_kind::either, "cannot list", subject_part::source,
     "the HTTP library cannot be loaded"},
    {build_sources_per_folder, for_kind::either, "will not write a listing per folder of several sources, the first",
     subject_part::source, "they are listed in one file (--one-file) or a site (--site OUTDIR)"},
    {build_sources_refused, for_kind::either, "cannot list several sources, the first", subject_part::source,
     "the sources or their labels are not readable"},
    {build_sources_checksum, for_kind::either, "will not take digests of several sources, the first", subject_part::source,
     "list each source with --checksum on its own"},
    {build_kind_unavailable, for_kind::either, "cannot read archive", subject_part::source,
     "this build has no library for its compression"},
    {build_zip_failed, for_kind::either, "cannot read zip archive", subject_part::source,
     "not a zip archive, empty, or damaged"},
    {build_changes_unreadable, for_kind::either, "cannot compare", subject_part::side, "it cannot be read"},
    {build_changes_newer_snapshot, for_kind::either, "cannot compare", subject_part::side,
     "a later version of the program wrote it"},
    {build_changes_without_digests, for_kind::either, "some files' digests could not be taken below",
     subject_part::source, "they were compared without them"},
    {build_changes_incomplete, for_kind::either, "will not compare", subject_part::side,
     "it could not be read whole"},
    {build_template_outside, for_kind::either, "will not use template", subject_part::template_file,
     "it is a symbolic link that leads out of the data folder"},
    {build_template_missing, for_kind::either, "cannot open template", subject_part::template_file,
     "it cannot be opened"},
    {build_template_unreadable, for_kind::either, "cannot read template", subject_part::template_file,
     "a read failed part-way"},
    {build_exclude_unreadable, for_kind::either, "cannot read the patterns to exclude from", subject_part::exclude_file,
     "a read failed part-way"},
    {build_snapshot_unopenable, for_kind::either, "cannot open snapshot file", subject_part::snapshot_file,
     "it cannot be opened"},
    {build_snapshot_foreign, for_kind::either, "will not use snapshot file", subject_part::snapshot_file,
     "it is not a snapshot file"},
    {build_snapshot_damaged, for_kind::either, "cannot read snapshot file", subject_part::snapshot_file,
     "the database is damaged"},
    {build_snapshot_newer, for_kind::either, "cannot read snapshot file", subject_part::snapshot_file,
     "it was written by a later version of this program"},
    {build_snapshot_locked, for_kind::either, "cannot write snapshot file", subject_part::snapshot_file,
     "another run is writing it"},
    {build_snapshot_unwritten, for_kind::either, "cannot write snapshot file", subject_part::snapshot_file,
     "a write failed"},
};

// Picks the subject's path for a part; temp_folder and side both fall through to temp_folder,
// though build_failure_text never asks for side here because it quotes outcome.path for that part.
const std::string& part_of(const build_subject& s, subject_part part) {
    switch (part) {
    case subject_part::source: return s.source_path;
    case subject_part::output: return s.output;
    case subject_part::template_file: return s.template_file;
    case subject_part::exclude_file: return s.exclude_file;
    case subject_part::snapshot_file: return s.snapshot_file;
    case subject_part::temp_folder:
    case subject_part::side: break;
    }
    return s.temp_folder;
}

// Rounds up to whole mebibytes: 1 byte gives "1 MiB", 3,000,000 bytes (2.86 MiB) gives "3 MiB",
// and 0 gives "0 MiB".
std::string mebibytes(std::uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

// What the numbers of the subject add to the reason.
std::string details(const build_outcome& o, const build_subject& s) {
    // Each text begins with a separator or a space, since it is appended straight after the
    // reason; codes with no extra detail add nothing.
    if (o.code == build_changes_incomplete) return "; what was not read would show as removed";
    if (o.code == build_archive_damaged)
        return " at byte " + std::to_string(o.damaged_at) + "; nothing was listed, since the members read "
               "before it cannot be told whole";
    if (o.code == build_archive_too_deep)
        return " (" + std::to_string(archive_depth_limit) + "; every row would repeat its folder's path)";
    // Treats every code from build_snapshot_unopenable to build_snapshot_unwritten, in enum order,
    // as a snapshot failure; only an unwritten snapshot says the file kept its old contents.
    if (o.code >= build_snapshot_unopenable && o.code <= build_snapshot_unwritten)
        return o.code == build_snapshot_unwritten ? "; the file holds what it held before, and no listing was written"
                                                  : "; nothing was listed";
    // The needed amount is left out when the outcome gives 0. With 3,000,000 bytes needed and a 64
    // MiB limit, the text is " (3 MiB, the limit is 64 MiB; --memory-limit raises it)".
    if (o.code == build_decoder_memory)
        return std::string(" (") + (o.memory_needed > 0 ? mebibytes(o.memory_needed) + ", " : "") + "the limit is " +
               mebibytes(s.memory_limit) + "; --memory-limit raises it)";
    return "";
}

}  // namespace

std::string build_failure_text(const build_outcome& outcome, const build_subject& subject) {
    // Every source other than a folder is matched as an archive.
    const for_kind kind = subject.source == source_kind::folder ? for_kind::folder : for_kind::archive;
    for (const failure_row& r : rows) {
        if (r.code != outcome.code || (r.kind != for_kind::either && r.kind != kind)) continue;
        // The system's words, whenever the outcome carries any, replace the row's fallback reason.
        const std::string& reason = outcome.system_error.empty() ? r.reason : outcome.system_error;
        const std::string& what = r.part == subject_part::side ? outcome.path : part_of(subject, r.part);
        // For example, build_source_unreadable on the folder photos with that system error gives
        // "cannot read folder 'photos': No such file or directory".
        return std::string(r.action) + " '" + what + "': " + reason + details(outcome, subject);
    }
    // A code with no row still produces a line, naming the code's number.
    return "the build failed with code " + std::to_string(outcome.code);
}

}  // namespace brevano
