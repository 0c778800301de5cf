/*
 * Defines the product title and version strings declared in the header.
 */
#include "core/product.h"

namespace brevano {
const char* const product_title = "Brevano 2.1";
const char* const product_version = "2.1";
}
