#pragma once
#include <string>

namespace kite {

// UTF-8 that cannot be trusted (typed, pasted, read from a file) is repaired
// rather than refused: every byte sequence that is not a well-formed
// character becomes U+FFFD, one per maximal ill-formed part.
std::u32string decodeUtf8(const std::string& bytes);
void appendUtf8(std::string& out, char32_t codepoint);
std::string encodeUtf8(const std::u32string& codepoints);
// decode + encode: the same text when it was valid.
std::string repairUtf8(const std::string& bytes);

}  // namespace kite
