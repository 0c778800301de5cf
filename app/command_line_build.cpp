#include "app/command_line_build.h"

#include "app/exit_status.h"
#include "core/product.h"
#include "files/process_folders.h"
#include "listing/build_listing.h"
#include "listing/html_list_formatter.h"
#include "listing/html_list_project.h"

namespace brevano {

namespace {
void print_line(kkval text) {
    text.concat("\n");
    write_stdout(text);
}
}  // namespace

int command_line_build(const kkval& settings_path, const kkval& work_folder) {
    print_line(kkval(product_title));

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
    int code = build_listing(listing_parameters_of(project, formatter, data_folder, filters.filters()));

    // a code without a text of its own (800) leaves the settings path
    kkval report(settings_path);
    build_result_text(code, report, static_cast<int>(project.source.as_int()));
    print_line(report);
    return code == build_ok ? exit_listing_written : exit_build_failed;
}

}  // namespace brevano
