// The records find writes with -printf '%y\t%s\t%T@\t%P\0': the entry's
// type letter, its size, its time in seconds with a fraction, and its path
// below the starting folder, which is last so that a tab in a name stays
// part of it. Ended by NUL, a name may hold any byte but NUL (which no name
// holds); ended by a newline ("\n" in place of "\0"), a name with a
// newline cannot be told from two records.

#include "files/list_input.h"
#include "files/list_readers.h"
#include "files/list_fields.h"

#include <cstring>

namespace brevano {

namespace {

// The record's fields: empty when read, otherwise what is wrong.
std::string find_fields(std::string_view record, listed_entry& e, bool& the_top) {
    std::string_view field[4];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t tab = record.find('\t', start);
        if (tab == std::string_view::npos) return "the record has fewer than 4 tab-separated fields";
        field[i] = record.substr(start, tab - start);
        start = tab + 1;
    }
    field[3] = record.substr(start);
    if (field[0].size() != 1 || !std::strchr("bcdpflsD", field[0][0]))
        return "the type " + quoted_for_message(field[0]) + " is none of find's %y letters";
    e.is_folder = field[0][0] == 'd';
    std::uint64_t size = 0;
    const std::string size_fault = parse_listed_size(field[1], size);
    if (!size_fault.empty()) return size_fault;
    e.size = e.is_folder ? 0 : size;
    if (!parse_epoch_seconds(field[2], e.time))
        return "the time " + quoted_for_message(field[2]) + " is no count of seconds";
    e.path = field[3];
    // find names its starting folder itself with an empty path
    the_top = e.is_folder && e.path.empty();
    return {};
}

}  // namespace

void read_find_records(list_input& in, list_reading& to, char terminator) {
    std::string_view record;
    for (std::uint64_t number = 1; !to.stopped() && in.next_record(record, terminator); ++number) {
        if (record.empty() && terminator == '\n') continue;
        listed_entry e;
        bool the_top = false;
        const std::string fault = find_fields(record, e, the_top);
        if (!fault.empty()) {
            to.bad_line(number, fault);
            continue;
        }
        if (!the_top) to.entry(e, number);
    }
    if (in.failed()) to.fail(0, in.failure());
}

}  // namespace brevano
