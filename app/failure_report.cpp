#include "app/failure_report.h"

#include "listing/build_result.h"
#include "listing/read_archive.h"
#include "platform/access_failure.h"

namespace brevano {

namespace {

enum class subject_part { source, output, template_file, temp_folder };

struct failure_row {
    int code;
    int source_kind;  // -1: either kind
    const char* action;
    subject_part part;
    std::string (*probe)(const std::string&);  // the system's reason, or null
    const char* reason;  // when the system gives none
};

std::string create_in_folder_failure(const std::string& folder) {
    return file_create_failure(folder + "/brevano-probe");
}

const failure_row rows[] = {
    {build_source_unreadable, 0, "cannot read folder", subject_part::source, folder_read_failure,
     "it cannot be entered"},
    {build_source_unreadable, 1, "cannot read archive", subject_part::source, file_read_failure,
     "not a valid tar archive"},
    {build_archive_unreadable, -1, "cannot read archive", subject_part::source, file_read_failure,
     "a read of the file failed"},
    {build_output_failed, -1, "cannot create output file", subject_part::output,
     file_create_failure, "it cannot be created"},
    {build_output_unwritable, -1, "cannot write output file", subject_part::output, nullptr,
     "a write failed part-way; the file of that name is kept as it was"},
    {build_output_is_link, -1, "will not write through", subject_part::output, nullptr,
     "the output name is a symbolic link"},
    {build_output_is_input, -1, "will not overwrite", subject_part::output, nullptr,
     "the run reads it (the source archive, the style, the settings file or a data table)"},
    {build_output_foreign, -1, "will not replace", subject_part::output, nullptr,
     "no earlier listing wrote that file"},
    {build_folders_skipped, -1, "some folders were skipped below", subject_part::source, nullptr,
     "their listings were not written"},
    {build_folders_unreadable, -1, "some folders could not be read below", subject_part::source, nullptr,
     "they are listed without their entries"},
    {build_template_name_refused, -1, "will not use template", subject_part::template_file,
     nullptr, "a template name is a file name in the data folder"},
    {build_no_temp_file, -1, "cannot create a temporary file in", subject_part::temp_folder,
     create_in_folder_failure, "no unique name left"},
    {build_gunzip_failed, -1, "cannot decompress", subject_part::source, file_read_failure,
     "not a gzip file, or damaged"},
    {build_no_extension, -1, "cannot tell the archive kind of", subject_part::source, nullptr,
     "the name has no extension and the file starts as none of the known kinds"},
    {build_unknown_extension, -1, "cannot tell the archive kind of", subject_part::source, nullptr,
     "neither its extension nor its first bytes name a known kind"},
    {build_decompress_failed, -1, "cannot decompress", subject_part::source, file_read_failure,
     "not compressed as its name says, or damaged"},
    {build_archive_damaged, -1, "cannot list archive", subject_part::source, nullptr,
     "its compressed data is damaged or cut short"},
    {build_decoder_memory, -1, "cannot decompress", subject_part::source, nullptr,
     "it needs more memory than allowed"},
    {build_archive_too_deep, -1, "will not list archive", subject_part::source, nullptr,
     "a member lies below more folders than a listing takes"},
    {build_kind_unavailable, -1, "cannot read archive", subject_part::source, nullptr,
     "this build has no library for its compression"},
    {build_zip_failed, -1, "cannot read zip archive", subject_part::source, file_read_failure,
     "not a zip archive, empty, or damaged"},
    {build_template_outside, -1, "will not use template", subject_part::template_file, nullptr,
     "it is a symbolic link that leads out of the data folder"},
    {build_template_missing, -1, "cannot open template", subject_part::template_file,
     file_read_failure, "it cannot be opened"},
    {build_template_unreadable, -1, "cannot read template", subject_part::template_file,
     file_read_failure, "a read failed part-way"},
};

const std::string& part_of(const build_subject& s, subject_part part) {
    switch (part) {
    case subject_part::source: return s.source;
    case subject_part::output: return s.output;
    case subject_part::template_file: return s.template_file;
    case subject_part::temp_folder: break;
    }
    return s.temp_folder;
}

std::string mebibytes(std::uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

// What the numbers of the subject add to the reason.
std::string details(int code, const build_subject& s) {
    if (code == build_archive_damaged)
        return " at byte " + std::to_string(s.damaged_at) + "; nothing was listed, since the members read "
               "before it cannot be told whole";
    if (code == build_archive_too_deep)
        return " (" + std::to_string(archive_depth_limit) + "; every row would repeat its folder's path)";
    if (code == build_decoder_memory)
        return std::string(" (") + (s.memory_needed > 0 ? mebibytes(s.memory_needed) + ", " : "") + "the limit is " +
               mebibytes(s.memory_limit) + "; --memory-limit raises it)";
    return "";
}

}  // namespace

std::string build_failure_text(int code, const build_subject& subject) {
    for (const failure_row& r : rows) {
        if (r.code != code || (r.source_kind >= 0 && r.source_kind != subject.source_kind)) continue;
        const std::string& path = part_of(subject, r.part);
        std::string reason = r.probe ? r.probe(path) : "";
        if (reason.empty()) reason = r.reason;
        return std::string(r.action) + " '" + path + "': " + reason + details(code, subject);
    }
    return "the build failed with code " + std::to_string(code);
}

}  // namespace brevano
