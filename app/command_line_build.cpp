#include "app/command_line_build.h"

#include "app/exit_status.h"
#include "core/product.h"
#include "files/process_folders.h"
#include "listing/build_listing.h"
#include "listing/html_list_formatter.h"
#include "listing/html_list_project.h"

#include <string>
#include <vector>

namespace brevano {

namespace {
// False when the line could not be written (standard output closed, a full
// disk, a reader that went away).
bool print_line(kkval text) {
    text.concat("\n");
    return write_stdout(text);
}
}  // namespace

int command_line_build(const kkval& settings_path, const kkval& work_folder) {
    bool printed = print_line(kkval(product_title));

    html_list_project project;
    if (project.load_file(settings_path) != 0) {
        kkval message("Can't read ");
        message.concat(settings_path);
        message.concat(" file.");
        print_line(message);
        return exit_settings_unreadable;
    }

    kkval data_folder(work_folder);
    data_folder.concat("kkdata");
    html_list_formatter formatter;
    formatter.load_tables(data_folder);

    listing_filters filters(project);
    listing_parameters parameters =
        listing_parameters_of(project, formatter, data_folder, filters.filters());
    parameters.settings_file = settings_path;
    std::vector<std::string> skipped;
    parameters.skipped = &skipped;
    int code = build_listing(std::move(parameters));
    for (const std::string& folder : skipped)
        printed = print_line(kkval(("Skipped " + folder).c_str())) && printed;

    // a code without a text of its own (800) leaves the settings path
    kkval report(settings_path);
    build_result_text(code, report, static_cast<int>(project.source.as_int()));
    printed = print_line(report) && printed;
    // a report that could not be written is a failure as much as the build's
    return code == build_ok && printed ? exit_listing_written : exit_build_failed;
}

}  // namespace brevano
