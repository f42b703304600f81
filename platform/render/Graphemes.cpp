/*
 * Finds where one visible character ends and the next begins, using fixed code point ranges. The
 * forward step takes one character, or a flag's pair, then absorbs whatever joins on; the backward
 * step replays forward steps from the start of the text.
 */
#include "render/Graphemes.h"

namespace kite {

namespace {

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// A virama followed by a consonant joins the two (Devanagari, Bengali and
// their neighbours lay these out as one conjunct).
bool isVirama(char32_t c)
{
    return c == 0x094D || c == 0x09CD || c == 0x0A4D || c == 0x0ACD || c == 0x0B4D || c == 0x0C4D ||
           c == 0x0D4D;
}

bool isIndicConsonant(char32_t c)
{
    // The blocks are 0x80 long and share one layout: 0x0995 gives 0x95 % 0x80 = 0x15, a consonant.
    // Below 0x0900 the subtraction wraps, which the range check rejects.
    const char32_t offset = (c - 0x0900) % 0x80;
    return c >= 0x0900 && c <= 0x0D7F && offset >= 0x15 && offset <= 0x39;
}

}  // namespace

bool extendsCluster(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05C7) ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06ED) || (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) ||
           (c >= 0x0951 && c <= 0x0957) || (c >= 0x0962 && c <= 0x0963) || c == 0x0E31 ||
           (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || c == 0x200C || c == 0x200D || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

std::size_t nextClusterBoundary(const std::u32string& text, std::size_t index)
{
    const std::size_t n = text.size();
    if (index >= n) return n;
    std::size_t j = index + 1;
    // A flag is a pair of regional indicators.
    if (isRegionalIndicator(text[index]) && j < n && isRegionalIndicator(text[j])) ++j;
    while (j < n) {
        const char32_t previous = text[j - 1], c = text[j];
        // For 0x0915, 0x094D, 0x0937 the virama extends and the consonant after it joins, so index
        // 0 gives 3.
        if (extendsCluster(c) || previous == 0x200D || (isVirama(previous) && isIndicConsonant(c))) {
            ++j;
            continue;
        }
        break;
    }
    return j;
}

// Scanning from 0 keeps flags paired: with four regional indicators, index 4 gives 2. An index
// inside a cluster gives that cluster's start.
std::size_t previousClusterBoundary(const std::u32string& text, std::size_t index)
{
    std::size_t boundary = 0;
    for (std::size_t at = 0; at < index && at < text.size();) {
        boundary = at;
        at = nextClusterBoundary(text, at);
    }
    return boundary;
}

}  // namespace kite
