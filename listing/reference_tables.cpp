#include "listing/reference_tables.h"

#include "files/process_folders.h"

namespace brevano {

reference_tables::reference_tables() {
    size_unit_names.set("0", "Bytes");
    size_unit_names.set("1", "Kb");
    size_unit_names.set("2", "Mb");
    number_format_setup(number_format);
}

reference_tables::~reference_tables() { number_format_free(number_format); }

void reference_tables::load_tables(const kkval& data_folder) {
    struct table_file {
        const char* name;
        settings_file reference_tables::*table;
    };
    static const table_file files[] = {
        {"ext2descr.txt", &reference_tables::ext_descriptions},
        {"ext2img.txt", &reference_tables::ext_images},
        {"type2descr.txt", &reference_tables::type_descriptions},
        {"type2img.txt", &reference_tables::type_images},
        {"styles.txt", &reference_tables::styles},
    };
    for (const table_file& f : files) {
        kkval path(data_folder);
        path.concat("\\");
        path.concat(f.name);
        // a missing table is not an error: its look-ups fall back later; a
        // table that a link leads out of the data folder to counts as missing
        // (its text would land in every listing)
        if (lies_within(data_folder, path) && (this->*f.table).read(path)) table_files.push_back(path);
    }
}

}  // namespace brevano
