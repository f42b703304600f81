#pragma once
#include <cstddef>
#include <string>

namespace kite {

// Characters that extend the one before them: combining marks, joiners,
// variation selectors, emoji modifiers and tags.
bool extendsCluster(char32_t c);

// Boundaries of what a reader sees as one character (a letter with its
// marks, a consonant cluster joined by a virama, an emoji sequence, a flag):
// the first boundary after `index`, and the last one before it. Indices
// are in characters; 0 and the length are always boundaries.
std::size_t nextClusterBoundary(const std::u32string& text, std::size_t index);
std::size_t previousClusterBoundary(const std::u32string& text, std::size_t index);

}  // namespace kite
