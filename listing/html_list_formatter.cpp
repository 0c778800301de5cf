/*
 * Sets up the unit names and the number format when constructed, and frees the number format when
 * destroyed. load_tables reads five look-up tables from a data folder. Each table is reached
 * through a pointer to member, so one loop reads them all.
 */
#include "listing/html_list_formatter.h"

namespace brevano {

html_list_formatter::html_list_formatter() {
    // The keys "0" to "2" match the size_unit numbers for bytes, kilobytes and megabytes.
    size_unit_names.set("0", "Bytes");
    size_unit_names.set("1", "Kb");
    size_unit_names.set("2", "Mb");
    number_format_setup(number_format);
}

html_list_formatter::~html_list_formatter() { number_format_free(number_format); }

void html_list_formatter::load_tables(const kkval& data_folder) {
    struct table_file {
        const char* name;
        kkcgi html_list_formatter::*table;
    };
    static const table_file files[] = {
        {"ext2descr.txt", &html_list_formatter::ext_descriptions},
        {"ext2img.txt", &html_list_formatter::ext_images},
        {"type2descr.txt", &html_list_formatter::type_descriptions},
        {"type2img.txt", &html_list_formatter::type_images},
        {"styles.txt", &html_list_formatter::styles},
    };
    // Each path is data_folder + "\" + the table's file name; only tables that were read are
    // recorded in table_files.
    for (const table_file& f : files) {
        kkval path(data_folder);
        path.concat("\\");
        path.concat(f.name);
        // a missing table is not an error: its look-ups fall back later
        if ((this->*f.table).read(path)) table_files.push_back(path);
    }
}

}  // namespace brevano
