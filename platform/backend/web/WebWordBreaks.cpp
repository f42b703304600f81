// Word starts from the browser's Intl.Segmenter, which carries dictionaries
// for Thai, Lao, Khmer and Myanmar; the desktop's libthai is not built for
// the browser.
#include <emscripten.h>

#include <vector>

#include "WebGraphics.h"
#include "render/WordBreaks.h"

namespace {

// Writes the code-point indices where a word starts after another (at most
// `capacity`) and returns their count; -1 when the browser has no segmenter.
EM_JS(int, kite_word_starts, (const char32_t* text, int length, int* out, int capacity), {
  if (typeof Intl === "undefined" || !Intl.Segmenter) return -1;
  var s = "";
  var owner = [];  // UTF-16 index -> code point index
  for (var i = 0; i < length; i++) {
    var ch = String.fromCodePoint(HEAPU32[(text >> 2) + i]);
    for (var k = 0; k < ch.length; k++) owner.push(i);
    s += ch;
  }
  if (!Module.kiteWordSegmenter) Module.kiteWordSegmenter = new Intl.Segmenter("th", {granularity: "word"});
  var segments = Array.from(Module.kiteWordSegmenter.segment(s));
  var n = 0;
  for (var j = 0; j < segments.length && n < capacity; j++) {
    if (segments[j].index > 0) HEAP32[(out >> 2) + n++] = owner[segments[j].index];
  }
  return n;
});

}  // namespace

namespace kite {

void installWebWordBreaks()
{
    setWordBreaker([](const std::u32string& run) {
        std::vector<int> found(run.size());
        const int n = kite_word_starts(run.data(), static_cast<int>(run.size()), found.data(),
                                       static_cast<int>(found.size()));
        std::vector<std::size_t> starts;
        for (int i = 0; i < n; ++i) starts.push_back(static_cast<std::size_t>(found[i]));
        return starts;
    });
}

}  // namespace kite
