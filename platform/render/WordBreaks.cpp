#include "render/WordBreaks.h"

#include <algorithm>
#include <memory>

#include "core/Log.h"

#if KITE_HAVE_LIBTHAI
#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#endif

namespace kite {

namespace {

// Calls `found(begin, end)` for each longest stretch of characters that pass.
template <typename Test, typename Found>
void forEachStretch(const std::u32string& text, Test passes, Found found)
{
    for (std::size_t i = 0; i < text.size();) {
        if (!passes(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && passes(text[j])) ++j;
        found(i, j);
        i = j;
    }
}

#if KITE_HAVE_LIBTHAI
// libthai's dictionary, loaded on first use (most titles never need it).
ThBrk* thaiBreaker()
{
    static std::unique_ptr<ThBrk, void (*)(ThBrk*)> breaker(nullptr, th_brk_delete);
    static bool tried = false;
    if (!tried) {
        tried = true;
        breaker.reset(th_brk_new(nullptr));
        if (!breaker) KITE_LOG_WARNING("Label: no Thai dictionary, Thai lines break only where they are full");
    }
    return breaker.get();
}

bool isThai(char32_t c)
{
    return c >= 0x0E00 && c <= 0x0E7F;
}
#endif

std::vector<std::size_t> builtInBreaker(const std::u32string& run)
{
    std::vector<std::size_t> starts;
#if KITE_HAVE_LIBTHAI
    // libthai knows Thai only; the run is searched a Thai stretch at a time.
    ThBrk* breaker = thaiBreaker();
    if (!breaker) return starts;
    forEachStretch(run, isThai, [&](std::size_t i, std::size_t j) {
        const std::wstring thai(run.begin() + static_cast<std::ptrdiff_t>(i),
                                run.begin() + static_cast<std::ptrdiff_t>(j));
        std::vector<int> pos(thai.size() + 1);
        const int n = th_brk_wc_find_breaks(breaker, thai.c_str(), pos.data(), pos.size());
        for (int k = 0; k < n; ++k) starts.push_back(i + static_cast<std::size_t>(pos[k]));
    });
#else
    (void)run;
#endif
    return starts;
}

WordBreaker& currentBreaker()
{
    static WordBreaker breaker = builtInBreaker;
    return breaker;
}

}  // namespace

bool isWrittenWithoutSpaces(char32_t c)
{
    return (c >= 0x0E00 && c <= 0x0EFF) ||  // Thai, Lao
           (c >= 0x1000 && c <= 0x109F) ||  // Myanmar
           (c >= 0x1780 && c <= 0x17FF);    // Khmer
}

std::vector<std::size_t> dictionaryWordStarts(const std::u32string& paragraph)
{
    std::vector<std::size_t> starts;
    // Each run of these scripts (with the marks inside it) is asked alone,
    // so a breaker never sees the rest of a mixed title; a start at either
    // end of a run is no start inside it.
    forEachStretch(paragraph, isWrittenWithoutSpaces, [&](std::size_t i, std::size_t j) {
        for (std::size_t at : currentBreaker()(paragraph.substr(i, j - i))) {
            if (at > 0 && at < j - i) starts.push_back(i + at);
        }
    });
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

void setWordBreaker(WordBreaker breaker)
{
    currentBreaker() = breaker ? std::move(breaker) : WordBreaker(builtInBreaker);
}

}  // namespace kite
