#pragma once
#include <string>

namespace kite {

// An installed font file (TrueType or OpenType) that has a glyph for the
// character, for text in a script none of the bundled faces covers; empty
// when there is none or the system cannot be asked (the browser). Found
// with fontconfig, preferring a regular sans-serif face; answers are kept.
std::string systemFontFileFor(char32_t c);

}  // namespace kite
