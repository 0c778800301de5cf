#include "files/s3_list_page.h"

// The build without an XML library for listing pages (Windows, whose HTTP
// client is a stand-in too, so that no page ever comes here).

namespace brevano {

bool parse_s3_list_page(std::string_view, s3_list_page& page, std::string& why) {
    page = s3_list_page{};
    why = "this build cannot read s3:// sources";
    return false;
}

}  // namespace brevano
