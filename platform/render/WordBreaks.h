#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kite {

// Scripts written without spaces between words (Thai, Lao, Khmer, Myanmar):
// a line may only break between their words, which a dictionary finds.
bool isWrittenWithoutSpaces(char32_t c);

// The indices of the characters of `paragraph` where a word of such a script
// begins after another (a line may break before each), ascending. Empty when
// the paragraph has none of these scripts or no breaker knows them.
std::vector<std::size_t> dictionaryWordStarts(const std::u32string& paragraph);

// Finds word starts in a run of such a script; given the run alone, returns
// indices into it. The desktop uses libthai for Thai; a backend may set its
// own (the browser's segmenter); null restores the built-in one.
using WordBreaker = std::function<std::vector<std::size_t>(const std::u32string& run)>;
void setWordBreaker(WordBreaker breaker);

}  // namespace kite
