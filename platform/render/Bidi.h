#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kite {

// Embedding levels of one paragraph by the Unicode bidirectional algorithm
// (even: left to right, odd: right to left), one per character; the
// paragraph's direction comes from its first strong character. All zero
// when nothing in it runs right to left.
std::vector<std::uint8_t> bidiLevels(const std::u32string& paragraph);

// The visual order of items with these levels, left to right: indices into
// `levels` (rule L2: from the highest level down to the lowest odd one,
// every run at that level or above is reversed).
std::vector<std::size_t> visualOrder(const std::vector<std::uint8_t>& levels);

// Whether the character belongs to a right-to-left script.
bool isRightToLeft(char32_t c);

}  // namespace kite
