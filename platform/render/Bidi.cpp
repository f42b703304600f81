/*
 * Works out the drawing order of text that mixes directions. bidiLevels gives each character a
 * level, from FriBidi when it is built in and succeeds, otherwise from a simpler approximation
 * that uses levels 0 to 2. visualOrder then turns levels into indices from left to right.
 */
#include "render/Bidi.h"

#include <algorithm>

#if KITE_HAVE_FRIBIDI
#include <fribidi.h>
#endif

namespace kite {

bool isRightToLeft(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

std::vector<std::uint8_t> bidiLevels(const std::u32string& paragraph)
{
    std::vector<std::uint8_t> levels(paragraph.size(), 0);
    // Text with no right-to-left character, empty text included, keeps its zeros and skips the
    // analysis.
    if (std::none_of(paragraph.begin(), paragraph.end(), isRightToLeft)) return levels;
#if KITE_HAVE_FRIBIDI
    const auto length = static_cast<FriBidiStrIndex>(paragraph.size());
    std::vector<FriBidiCharType> types(paragraph.size());
    std::vector<FriBidiBracketType> brackets(paragraph.size());
    std::vector<FriBidiLevel> embedding(paragraph.size());
    const auto* text = reinterpret_cast<const FriBidiChar*>(paragraph.data());
    fribidi_get_bidi_types(text, length, types.data());
    fribidi_get_bracket_types(text, length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // FriBidi returns zero on failure and the highest level plus one otherwise; after a failure
    // the approximation below takes over.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            embedding.data()) != 0) {
        for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<std::uint8_t>(embedding[i]);
        return levels;
    }
#endif
    // Without the library: runs of right-to-left letters, with the spaces and
    // digits between them, read right to left inside the paragraph's
    // direction, which its first strong letter sets.
    bool rtlParagraph = false;
    for (char32_t c : paragraph) {
        if (isRightToLeft(c)) {
            rtlParagraph = true;
            break;
        }
        // Digits, spaces and ASCII punctuation do not settle the direction, so the search goes on
        // past them.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x00C0) break;
    }
    const std::uint8_t base = rtlParagraph ? 1 : 0;
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        const char32_t c = paragraph[i];
        if (isRightToLeft(c)) {
            levels[i] = 1;
        } else if (c >= '0' && c <= '9') {
            // Digits still read left to right inside a right-to-left paragraph: at level 2
            // visualOrder reverses them twice, which restores their order.
            levels[i] = static_cast<std::uint8_t>(base + (rtlParagraph ? 1 : 0));
        } else {
            levels[i] = base;
        }
    }
    return levels;
}

std::vector<std::size_t> visualOrder(const std::vector<std::uint8_t>& levels)
{
    std::vector<std::size_t> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (levels.empty()) return order;
    const std::uint8_t highest = *std::max_element(levels.begin(), levels.end());
    std::uint8_t lowestOdd = 255;
    for (std::uint8_t l : levels) {
        if (l % 2 == 1) lowestOdd = std::min(lowestOdd, l);
    }
    if (lowestOdd == 255) return order;
    // With levels {1, 1, 2, 2} the pass for level 2 gives 0, 1, 3, 2 and the pass for level 1 then
    // gives 2, 3, 1, 0.
    for (int level = highest; level >= lowestOdd; --level) {
        std::size_t i = 0;
        while (i < order.size()) {
            // Levels are looked up through `order` because earlier passes have already moved
            // items.
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && levels[order[j]] >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

}  // namespace kite
