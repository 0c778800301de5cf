#include "core/product.h"

namespace brevano {
const char* const product_title = "Brevano 2.1";
}
