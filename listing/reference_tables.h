#pragma once

#include "settings/settings_file.h"
#include "core/kkhash.h"
#include "core/kkval.h"
#include "files/number_format.h"

#include <vector>

namespace brevano {

// The reference data a listing needs besides its settings: the tables of the
// data folder that turn an extension or content type into a description and
// an icon, the list of installed templates, the size unit names and the
// user's number format. Builds only read it.
class reference_tables {
public:
    reference_tables();
    ~reference_tables();
    reference_tables(const reference_tables&) = delete;
    reference_tables& operator=(const reference_tables&) = delete;

    // Reads the five tables from data_folder. A missing or malformed file
    // leaves its table as it was; reading appends, so a second call doubles
    // every list.
    void load_tables(const kkval& data_folder);

    kkhash size_unit_names;  // "0" Bytes, "1" Kb, "2" Mb
    brevano::number_format number_format;
    settings_file ext_descriptions;   // ext2descr.txt: extension -> description
    settings_file ext_images;         // ext2img.txt: extension -> icon file
    settings_file type_descriptions;  // type2descr.txt: content-type group, "folder", "other"
    settings_file type_images;        // type2img.txt: the same keys -> icon file
    settings_file styles;             // styles.txt: the installed templates
    // The table files that load_tables opened, which a build's output never
    // replaces.
    std::vector<kkval> table_files;
};

}  // namespace brevano
