#pragma once

#include "markup/kklexer.h"

namespace brevano {

// The direct base of the SGML tokenizer. It reads single bytes exactly as
// kklexer does: templates, settings files and tables are single-byte text
// and are never decoded.
class kk_unicode_lexer : public kklexer {};

}  // namespace brevano
