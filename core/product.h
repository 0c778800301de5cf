#pragma once

// The product title: caption of every window and message box, and the first
// line the command line prints.
namespace brevano {
extern const char* const product_title;
// The version alone, as the About box shows it.
extern const char* const product_version;
}
