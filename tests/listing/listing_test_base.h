#pragma once

// A listing build in a temporary folder: the source below src/, the data
// folder kkdata/ with the variable-dump template, settings that the test
// adjusts, and the variables read back from the output.

#include "listing/build_listing.h"
#include "listing/reference_tables.h"
#include "settings/listing_settings.h"
#include "listing_fixture.h"

namespace brevano::test {

class listing_test : public ::testing::Test {
protected:
    void SetUp() override {
        write_text(tmp.path() / "kkdata" / "dump.txt", dump_template());
        fs::create_directories(tmp.path() / "src");
        project.path = source().c_str();
        project.save = output().c_str();
        project.format = "dump.txt";
        project.is_gmt_date = 1;
        project.date_format = "%Y-%m-%d %H:%M:%S";
        formatter.number_format.thousands_separator = ",";
        formatter.number_format.grouping = 3;
    }

    std::string source() const { return tmp / "src"; }
    std::string output() const { return tmp / "out.html"; }
    std::string data_folder() const { return tmp / "kkdata"; }

    // Writes a data table of the data folder: pairs of key and value.
    void table(const std::string& file, const std::vector<std::pair<std::string, std::string>>& rows) {
        std::string text;
        for (const auto& [key, value] : rows) text += "<" + key + ">" + value + "</" + key + ">\r\n";
        write_text(tmp.path() / "kkdata" / file, text);
    }

    int build() {
        formatter.load_tables(kkval(data_folder().c_str()));
        listing_filters filters(project);
        return build_listing(
            listing_parameters_of(project, formatter, kkval(data_folder().c_str()), filters.filters()));
    }

    variables vars(const std::string& file) const { return parse_dump(read_text(file)); }
    variables vars() const { return vars(output()); }

    temp_folder tmp;
    listing_settings project;
    reference_tables formatter;
};

}  // namespace brevano::test
