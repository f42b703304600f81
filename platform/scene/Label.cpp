// Label: a text node. Breaks the text into lines (spaces, CJK, no-break
// rules), shapes and orders each line's runs, rasterises the glyphs into one
// texture at the pixel scale it is shown at, and draws it with an optional
// backdrop and outline.
//
// Sections: line-breaking and shaping helpers; creation; setters that mark the
// layout dirty; measures and queries (caret, lines, runs, glyphs); relayout;
// rasterise; drawing.

#include "scene/Label.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>

#include "core/Log.h"
#include "render/Bidi.h"
#include "render/GlyphCache.h"
#include "render/Graphemes.h"
#include "render/Renderer.h"
#include "render/Utf8.h"
#include "render/WordBreaks.h"

namespace kite {

namespace {

// Widths are sums of floats; a line exactly as wide as the limit fits.
constexpr float widthSlack = 0.01f;
// The largest texture side a label asks for; a larger label is drawn softer.
constexpr int maxTextureSide = 4096;

bool isSpace(char32_t c)
{
    return c == ' ' || c == 0x3000 || c == 0xA0;
}

// Scripts written without spaces between words (and Hangul, which may break
// between syllables): a line may end after any of their characters.
bool isIdeographic(char32_t c)
{
    if (c < 0x1100) return false;
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0x3040 && c <= 0x31FF) || (c >= 0x3200 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not start a line...
bool noBreakBefore(char32_t c)
{
    switch (c) {
        case ',':
        case '.':
        case '!':
        case '?':
        case ';':
        case ':':
        case ')':
        case ']':
        case '}':
        case '%':
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1B:
        case 0xFF1A:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3009:
        case 0x300B:
        case 0x3015:
        case 0x30FC:
        case 0x3005:
        case 0x301C:
        case 0x2026:
            return true;
        default:
            return false;
    }
}

// ...and punctuation that must not end one.
bool noBreakAfter(char32_t c)
{
    switch (c) {
        case '(':
        case '[':
        case '{':
        case 0xFF08:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3008:
        case 0x300A:
        case 0x3014:
            return true;
        default:
            return false;
    }
}

bool canBreakBetween(char32_t a, char32_t b)
{
    if (isSpace(b)) return false;
    if (isIdeographic(a) || isIdeographic(b)) return !noBreakBefore(b) && !noBreakAfter(a);
    // After the hyphen of a compound word.
    return a == '-' && !noBreakBefore(b);
}

// Characters whose look depends on their neighbours (joining, reordering,
// stacking) or that a colour font draws: their runs go through the shaper.
// Everything else is laid out one character at a time, as it always was.
bool needsShaping(char32_t c)
{
    return isRightToLeft(c) || extendsCluster(c) || (c >= 0x0900 && c <= 0x0DFF) ||
           (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) ||
           (c >= 0x2600 && c <= 0x27BF) || c >= 0x1F000;
}

// Every label there is, for refreshAll.
std::unordered_set<Label*>& liveLabels()
{
    static std::unordered_set<Label*> labels;
    return labels;
}

float pixelScaleOf(const AffineTransform& t)
{
    float sx = std::sqrt(t.a * t.a + t.b * t.b);
    float sy = std::sqrt(t.c * t.c + t.d * t.d);
    return std::max(sx, sy);
}

}  // namespace

Label::Label()
{
    liveLabels().insert(this);
}

Label::~Label()
{
    liveLabels().erase(this);
}

void Label::refreshAll()
{
    GlyphCache::getInstance()->clear();
    for (Label* label : liveLabels()) label->relayout();
}

Label* Label::create()
{
    return createWithInit(new (std::nothrow) Label());
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size)
{
    return createWith(new (std::nothrow) Label(),
                      [&](Label& label) { return label.initWithFont(text, font, size); });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size)
{
    return createWithSystemFont(text, fontFile, size);
}

bool Label::init()
{
    return initWithFont("", "Arial", 12);
}

bool Label::initWithFont(const std::string& value, const std::string& fontName, float size)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (!KITE_CHECK(size > 0, "give the label a font size above 0; using 12")) size = 12;
    text = repairUtf8(value);
    font = fontName.empty() ? "Arial" : fontName;
    fontSize = size;
    chain = -1;
    relayout();
    return true;
}

void Label::setString(const std::string& value)
{
    std::string repaired = repairUtf8(value);
    if (repaired == text) return;
    text = std::move(repaired);
    relayout();
}

void Label::setFontSize(float size)
{
    if (!KITE_CHECK(size > 0, "give the label a font size above 0")) return;
    if (size == fontSize) return;
    fontSize = size;
    relayout();
}

void Label::setMaxLineWidth(float width)
{
    width = std::max(0.0f, width);
    if (width == maxLineWidth) return;
    maxLineWidth = width;
    relayout();
}

void Label::setMaxLines(int count)
{
    count = std::max(0, count);
    if (count == maxLines) return;
    maxLines = count;
    relayout();
}

void Label::setLineHeight(float height)
{
    height = std::max(0.0f, height);
    if (height == lineHeight) return;
    lineHeight = height;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment align)
{
    if (align == hAlign) return;
    hAlign = align;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment align)
{
    if (align == vAlign) return;
    vAlign = align;
    relayout();
}

void Label::setDimensions(float width, float height)
{
    Size wanted(std::max(0.0f, width), std::max(0.0f, height));
    if (wanted == dimensions) return;
    dimensions = wanted;
    relayout();
}

void Label::setBackdropColor(const Color3B& backdropColor)
{
    if (hasBackdrop && backdropColor == backdrop) return;
    hasBackdrop = true;
    backdrop = backdropColor;
    texture = nullptr;
    markContentDirty();
}

void Label::clearBackdropColor()
{
    if (!hasBackdrop) return;
    hasBackdrop = false;
    texture = nullptr;
    markContentDirty();
}

float Label::contrastRatio(const Color3B& a, const Color3B& b)
{
    auto luminance = [](const Color3B& c) {
        auto linear = [](std::uint8_t v) {
            const float x = static_cast<float>(v) / 255.0f;
            return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool Label::isOutlined() const
{
    return hasBackdrop && contrastRatio(getDisplayedColor(), backdrop) < 3.0f;
}

void Label::setTextColor(const Color4B& c)
{
    setColor(Color3B(c.r, c.g, c.b));
    if (c.a != textAlpha) {
        textAlpha = c.a;
        markContentDirty();
    }
}

float Label::getCaretX(int index) const
{
    if (lineRanges.empty()) return 0;
    const Line& line = lineRanges.front();
    int at = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        const PlacedGlyph& g = glyphs[i];
        const bool rtl = g.level % 2 == 1;
        const int count = 1 + static_cast<int>(g.more.size());
        if (index < at + count) return rtl ? g.x + g.advance : g.x;
        at += count;
    }
    const PlacedGlyph& last = glyphs[line.end > line.begin ? line.end - 1 : line.begin];
    if (line.end == line.begin) return 0;
    return last.level % 2 == 1 ? last.x : last.x + last.advance;
}

int Label::getLineCount()
{
    return static_cast<int>(lineRanges.size());
}

std::vector<std::string> Label::getLines()
{
    return lines;
}

std::vector<Label::Run> Label::getRuns() const
{
    std::vector<Run> runs;
    GlyphCache* cache = GlyphCache::getInstance();
    for (std::size_t l = 0; l < lineRanges.size(); ++l) {
        FontId current = -2;
        for (std::size_t i = lineRanges[l].begin; i < lineRanges[l].end; ++i) {
            const PlacedGlyph& g = glyphs[i];
            if (g.font != current || runs.empty()) {
                runs.push_back(Run{{}, cache->fontFile(g.font), static_cast<int>(l)});
                current = g.font;
            }
            appendUtf8(runs.back().text, g.codepoint);
            for (char32_t c : g.more) appendUtf8(runs.back().text, c);
        }
    }
    return runs;
}

std::vector<Label::Glyph> Label::getGlyphs() const
{
    std::vector<Glyph> out;
    GlyphCache* cache = GlyphCache::getInstance();
    const float height = getContentSize().height;
    for (const PlacedGlyph& g : glyphs) {
        const FontMetrics& m = cache->metrics(g.font);
        float top = height - g.baseline + m.ascent * fontSize;
        float bottom = height - g.baseline - m.descent * fontSize;
        out.push_back(
            Glyph{g.codepoint, cache->fontFile(g.font), Rect(g.x, bottom, g.advance, top - bottom)});
    }
    return out;
}

void Label::relayout()
{
    GlyphCache* cache = GlyphCache::getInstance();
    chain = cache->chainFor(font);
    glyphs.clear();
    lineRanges.clear();
    lines.clear();
    texture = nullptr;
    colorTexture = nullptr;

    float wrapWidth = maxLineWidth;
    if (dimensions.width > 0)
        wrapWidth = wrapWidth > 0 ? std::min(wrapWidth, dimensions.width) : dimensions.width;

    // Measure every character once; paragraphs end at '\n'.
    const std::u32string codepoints = decodeUtf8(text);
    shapedGlyphs.clear();
    std::vector<PlacedGlyph> paragraph;
    std::u32string paraText;
    std::vector<FontId> paraFonts;
    float ascent = 0, descent = 0, naturalSkip = 0;
    auto useFontMetrics = [&](FontId f) {
        const FontMetrics& m = cache->metrics(f);
        ascent = std::max(ascent, m.ascent * fontSize);
        descent = std::max(descent, m.descent * fontSize);
        naturalSkip = std::max(naturalSkip, m.lineSkip * fontSize);
    };
    useFontMetrics(cache->primaryFont(chain));

    // The last line a line limit allows, when more text follows it, is
    // filled character by character and ends with an ellipsis (so one long
    // word is cut inside the word); nothing after it is laid out.
    truncated = false;
    constexpr char32_t ellipsis = 0x2026;
    auto endWithEllipsis = [&](std::size_t start) {
        const FontId f = cache->fontFor(chain, ellipsis);
        useFontMetrics(f);
        const float ellipsisWidth = cache->advance(f, ellipsis) * fontSize;
        const std::size_t n = paragraph.size();
        Line line;
        line.begin = glyphs.size();
        float x = 0;
        for (std::size_t i = start; i < n; ++i) {
            if (wrapWidth > 0 && x + paragraph[i].advance + ellipsisWidth > wrapWidth + widthSlack) break;
            PlacedGlyph g = paragraph[i];
            g.x = x;
            x += g.advance;
            glyphs.push_back(g);
        }
        while (glyphs.size() > line.begin && isSpace(glyphs.back().codepoint)) {
            x = glyphs.back().x;
            glyphs.pop_back();
        }
        const std::uint8_t level = glyphs.size() > line.begin ? glyphs.back().level : 0;
        glyphs.push_back(PlacedGlyph{ellipsis, f, x, 0, ellipsisWidth, level});
        line.end = glyphs.size();
        line.width = x + ellipsisWidth;
        lineRanges.push_back(line);
        truncated = true;
    };

    auto wrapParagraph = [&](bool moreFollows) {
        const std::size_t n = paragraph.size();
        std::size_t start = 0;
        do {
            float width = 0;
            std::size_t end = n, breakAt = 0;
            for (std::size_t i = start; i < n; ++i) {
                const PlacedGlyph& g = paragraph[i];
                // Spaces may hang past the limit; they are trimmed at the break.
                if (wrapWidth > 0 && i > start && !isSpace(g.codepoint) &&
                    width + g.advance > wrapWidth + widthSlack) {
                    // Break at the last opportunity, or inside a word too
                    // long for the line.
                    end = breakAt > start ? breakAt : i;
                    break;
                }
                width += g.advance;
                if (isSpace(g.codepoint) ||
                    (i + 1 < n && (paragraph[i + 1].wordStart ||
                                   canBreakBetween(g.codepoint, paragraph[i + 1].codepoint)))) {
                    breakAt = i + 1;
                }
            }
            if (maxLines > 0 && lineRanges.size() + 1 == static_cast<std::size_t>(maxLines)) {
                std::size_t rest = end;
                while (rest < n && isSpace(paragraph[rest].codepoint)) ++rest;
                if (rest < n || moreFollows) {
                    endWithEllipsis(start);
                    break;
                }
            }
            Line line;
            line.begin = glyphs.size();
            std::size_t visibleEnd = end;
            while (visibleEnd > start && isSpace(paragraph[visibleEnd - 1].codepoint)) --visibleEnd;
            float x = 0;
            for (std::size_t i = start; i < visibleEnd; ++i) {
                PlacedGlyph g = paragraph[i];
                g.x = x;
                x += g.advance;
                glyphs.push_back(g);
            }
            line.end = glyphs.size();
            line.width = x;
            lineRanges.push_back(line);
            start = end;
            while (start < n && isSpace(paragraph[start].codepoint)) ++start;
        } while (start < n);
        paragraph.clear();
    };

    // A paragraph's characters become clusters: runs of one face and one
    // direction, shaped where their script needs it, else one per character.
    auto buildClusters = [&]() {
        paragraph.clear();
        const std::size_t n = paraText.size();
        // A mark or joiner stays in the face of the character it extends.
        for (std::size_t i = 1; i < n; ++i) {
            if (extendsCluster(paraText[i]) && paraFonts[i] != paraFonts[i - 1] &&
                cache->hasGlyph(paraFonts[i - 1], paraText[i]))
                paraFonts[i] = paraFonts[i - 1];
        }
        const std::vector<std::uint8_t> levels = bidiLevels(paraText);
        const std::vector<std::size_t> wordStarts = dictionaryWordStarts(paraText);
        auto startsWord = [&](std::size_t at) {
            return std::binary_search(wordStarts.begin(), wordStarts.end(), at);
        };
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && paraFonts[j] == paraFonts[i] && levels[j] == levels[i]) ++j;
            const FontId f = paraFonts[i];
            const bool rtl = levels[i] % 2 == 1;
            // So are characters their face lacks: where the shaper is the
            // browser, it finds them a face of its own.
            bool shaped = rtl;
            for (std::size_t k = i; k < j && !shaped; ++k)
                shaped = needsShaping(paraText[k]) || (paraText[k] > 0x7F && !cache->hasGlyph(f, paraText[k]));
            if (!shaped) {
                for (std::size_t k = i; k < j; ++k) {
                    paragraph.push_back(
                        PlacedGlyph{paraText[k], f, 0, 0, cache->advance(f, paraText[k]) * fontSize, levels[k]});
                    paragraph.back().wordStart = startsWord(k);
                }
                i = j;
                continue;
            }
            const std::vector<ShapedGlyph> run = cache->shape(f, paraText, i, j, rtl);
            std::vector<std::size_t> starts{i};
            for (const ShapedGlyph& g : run) {
                if (g.cluster > i && g.cluster < j) starts.push_back(g.cluster);
            }
            std::sort(starts.begin(), starts.end());
            starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
            for (std::size_t u = 0; u < starts.size(); ++u) {
                const std::size_t from = starts[u], to = u + 1 < starts.size() ? starts[u + 1] : j;
                PlacedGlyph cluster{paraText[from], f, 0, 0, 0, levels[from]};
                cluster.more = paraText.substr(from + 1, to - from - 1);
                cluster.wordStart = startsWord(from);
                cluster.drawBegin = static_cast<int>(shapedGlyphs.size());
                for (const ShapedGlyph& g : run) {
                    const std::size_t owner = g.cluster < i ? i : g.cluster;
                    if (owner < from || owner >= to) continue;
                    shapedGlyphs.push_back(
                        ShapedDraw{g.glyph, cluster.advance + g.xOffset * fontSize, g.yOffset * fontSize});
                    cluster.advance += g.advance * fontSize;
                }
                cluster.drawEnd = static_cast<int>(shapedGlyphs.size());
                paragraph.push_back(std::move(cluster));
            }
            i = j;
        }
        paraText.clear();
        paraFonts.clear();
    };

    bool any = false;
    FontId lastFont = cache->primaryFont(chain);
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        char32_t c = codepoints[i];
        any = true;
        if (c == '\n') {
            buildClusters();
            wrapParagraph(true);
            if (truncated) break;
            continue;
        }
        if (c == '\t') c = ' ';
        // Other control characters take no room and draw nothing.
        if (c < 0x20 || c == 0x7F) continue;
        FontId f = cache->fontFor(chain, c);
        if (f < 0) continue;
        if (f != lastFont) useFontMetrics(f);
        lastFont = f;
        paraText.push_back(c);
        paraFonts.push_back(f);
    }
    if (any && !truncated) {
        buildClusters();
        wrapParagraph(false);
    }

    // Vertical placement: baselines one line height apart, the first one the
    // tallest ascent below the top.
    const float step = lineHeight > 0 ? lineHeight : naturalSkip;
    const std::size_t lineCount = lineRanges.size();
    const float blockHeight =
        ascent + descent + (lineCount > 1 ? static_cast<float>(lineCount - 1) * step : 0);
    float widest = 0;
    for (const Line& line : lineRanges) widest = std::max(widest, line.width);
    const float boxWidth = dimensions.width > 0 ? dimensions.width : widest;
    const float boxHeight = dimensions.height > 0 ? dimensions.height : blockHeight;
    float top = 0;
    if (vAlign == TextVAlignment::Center) top = (boxHeight - blockHeight) / 2;
    if (vAlign == TextVAlignment::Bottom) top = boxHeight - blockHeight;

    for (std::size_t l = 0; l < lineCount; ++l) {
        Line& line = lineRanges[l];
        float offset = 0;
        if (hAlign == TextHAlignment::Center) offset = (boxWidth - line.width) / 2;
        if (hAlign == TextHAlignment::Right) offset = boxWidth - line.width;
        float baseline = top + ascent + static_cast<float>(l) * step;
        // Right-to-left runs are laid out again in their visual order.
        std::vector<std::uint8_t> levels;
        for (std::size_t i = line.begin; i < line.end; ++i) levels.push_back(glyphs[i].level);
        if (std::any_of(levels.begin(), levels.end(), [](std::uint8_t v) { return v % 2 == 1; })) {
            float x = 0;
            for (std::size_t k : visualOrder(levels)) {
                glyphs[line.begin + k].x = x;
                x += glyphs[line.begin + k].advance;
            }
        }
        std::string utf8;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            glyphs[i].x += offset;
            glyphs[i].baseline = baseline;
            appendUtf8(utf8, glyphs[i].codepoint);
            for (char32_t c : glyphs[i].more) appendUtf8(utf8, c);
        }
        lines.push_back(std::move(utf8));
    }

    setContentSize(Size(boxWidth, boxHeight));
    markContentDirty();
}

void Label::rasterise(Renderer& renderer, float pixelScale)
{
    texture = nullptr;
    colorTexture = nullptr;
    textureScale = pixelScale;
    const Size size = getContentSize();
    // A fixed box cuts what overflows it; free text gets a margin for the
    // strokes that reach past their advance (italics, 'j').
    float scale = pixelScale;
    const float margin = drawMargin();
    float width = size.width + 2 * margin, height = size.height + 2 * margin;
    if (width * scale > maxTextureSide || height * scale > maxTextureSide) {
        scale = std::min(maxTextureSide / width, maxTextureSide / height);
    }
    const int texWidth = std::max(1, static_cast<int>(std::ceil(width * scale)));
    const int texHeight = std::max(1, static_cast<int>(std::ceil(height * scale)));

    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(texWidth) * texHeight, 0);
    std::vector<std::uint32_t> colour;
    GlyphCache* cache = GlyphCache::getInstance();
    const float pixelSize = fontSize * scale;
    // Colour glyphs go to a picture of their own, painted over in order.
    auto paintColour = [&](const GlyphImage& image, int left, int top) {
        if (colour.empty()) colour.assign(alpha.size(), 0);
        for (int y = 0; y < image.height; ++y) {
            const int ty = top + y;
            if (ty < 0 || ty >= texHeight) continue;
            for (int x = 0; x < image.width; ++x) {
                const int tx = left + x;
                const std::uint32_t src = image.color[static_cast<std::size_t>(y) * image.width + x];
                if (tx < 0 || tx >= texWidth || (src & 0xFF) == 0) continue;
                std::uint32_t& dst = colour[static_cast<std::size_t>(ty) * texWidth + tx];
                const unsigned sa = src & 0xFF, da = dst & 0xFF;
                const unsigned outA = sa + da * (255 - sa) / 255;
                auto channel = [&](int shift) {
                    const unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
                    return static_cast<std::uint8_t>((s * sa + d * da * (255 - sa) / 255) / std::max(1u, outA));
                };
                dst = rgbaPixel(channel(24), channel(16), channel(8), static_cast<std::uint8_t>(outA));
            }
        }
    };
    auto paint = [&](const GlyphImage* image, float penX, float baseline) {
        if (!image) return;
        int left = static_cast<int>(std::lround((penX + margin) * scale)) + image->left;
        int top = static_cast<int>(std::lround((baseline + margin) * scale)) - image->top;
        if (!image->color.empty()) {
            paintColour(*image, left, top);
            return;
        }
        for (int y = 0; y < image->height; ++y) {
            int ty = top + y;
            if (ty < 0 || ty >= texHeight) continue;
            const std::uint8_t* src = image->coverage.data() + static_cast<std::size_t>(y) * image->width;
            std::uint8_t* dst = alpha.data() + static_cast<std::size_t>(ty) * texWidth;
            for (int x = 0; x < image->width; ++x) {
                int tx = left + x;
                if (tx < 0 || tx >= texWidth || src[x] == 0) continue;
                // Neighbouring glyphs may overlap: coverage adds up as paint does.
                dst[tx] = static_cast<std::uint8_t>(src[x] + dst[tx] * (255 - src[x]) / 255);
            }
        }
    };
    for (const PlacedGlyph& g : glyphs) {
        if (g.drawBegin < 0) {
            paint(cache->glyph(g.font, pixelSize, g.codepoint), g.x, g.baseline);
            continue;
        }
        for (int k = g.drawBegin; k < g.drawEnd; ++k) {
            const ShapedDraw& d = shapedGlyphs[static_cast<std::size_t>(k)];
            paint(cache->shapedGlyph(g.font, pixelSize, d.glyph), g.x + d.dx, g.baseline - d.dy);
        }
    }
    composited = isOutlined();
    // An outline's ring: a twenty-fifth of the font size, at least a pixel.
    const int outlineRadius = composited ? std::max(1, static_cast<int>(std::lround(pixelSize * 0.04f))) : 0;
    std::vector<std::uint32_t> rgba(alpha.size());
    if (!composited) {
        // White texels with the coverage as alpha; the node colour tints them.
        for (std::size_t i = 0; i < alpha.size(); ++i) rgba[i] = rgbaPixel(255, 255, 255, alpha[i]);
    } else {
        // The outline: the coverage grown by a thin ring in a darker shade of
        // the backdrop, with the text in its colour over it, as drawing one
        // and then the other would leave them.
        const int radius = outlineRadius;
        // A square max filter, one axis at a time, each shift a pass over
        // whole rows (which the compiler turns into vector code).
        std::vector<std::uint8_t> rows(alpha), grown;
        const std::size_t stride = static_cast<std::size_t>(texWidth);
        for (int y = 0; y < texHeight; ++y) {
            const std::uint8_t* in = alpha.data() + static_cast<std::size_t>(y) * stride;
            std::uint8_t* out = rows.data() + static_cast<std::size_t>(y) * stride;
            for (std::size_t k = 1; k <= static_cast<std::size_t>(radius) && k < stride; ++k) {
                for (std::size_t x = 0; x + k < stride; ++x) out[x] = std::max(out[x], in[x + k]);
                for (std::size_t x = k; x < stride; ++x) out[x] = std::max(out[x], in[x - k]);
            }
        }
        grown = rows;
        for (int k = 1; k <= radius; ++k) {
            for (int y = 0; y < texHeight; ++y) {
                std::uint8_t* out = grown.data() + static_cast<std::size_t>(y) * stride;
                for (int from : {y - k, y + k}) {
                    if (from < 0 || from >= texHeight) continue;
                    const std::uint8_t* in = rows.data() + static_cast<std::size_t>(from) * stride;
                    for (std::size_t x = 0; x < stride; ++x) out[x] = std::max(out[x], in[x]);
                }
            }
        }
        compositeText = getDisplayedColor();
        const Color3B shade(backdrop.r * 3 / 5, backdrop.g * 3 / 5, backdrop.b * 3 / 5);
        const std::uint32_t solid = rgbaPixel(compositeText.r, compositeText.g, compositeText.b, 255);
        for (std::size_t i = 0; i < alpha.size(); ++i) {
            const unsigned t = alpha[i];
            // Outside the glyphs the outline shows alone (and where it is 0,
            // filtering at the edges blends towards its colour); inside, the text.
            if (t == 0) {
                rgba[i] = rgbaPixel(shade.r, shade.g, shade.b, grown[i]);
                continue;
            }
            if (t == 255) {
                rgba[i] = solid;
                continue;
            }
            const unsigned under = grown[i] * (255u - t);  // in 255ths of 255ths
            const unsigned a = t * 255u + under;
            auto mix = [&](unsigned over, unsigned outline) {
                return static_cast<std::uint8_t>((over * t * 255u + outline * under + a / 2) / a);
            };
            rgba[i] = rgbaPixel(mix(compositeText.r, shade.r), mix(compositeText.g, shade.g),
                                mix(compositeText.b, shade.b), static_cast<std::uint8_t>((a + 127) / 255));
        }
    }

    // Only the part with ink is kept, with a pixel of clear edge for
    // filtering: a line has room above and below its glyphs, and the margin
    // is clear too, yet each pixel of a texture is blended where it is drawn
    // (999 labels into a wheel's picture: a third fewer pixels).
    int x0 = texWidth, x1 = 0, y0 = texHeight, y1 = 0;
    auto findInk = [&](const auto* pixels, auto inked) {
        for (int y = 0; y < texHeight; ++y) {
            const auto* row = pixels + static_cast<std::size_t>(y) * texWidth;
            int left = 0, right = texWidth;
            while (left < right && !inked(row[left])) ++left;
            if (left == right) continue;
            while (!inked(row[right - 1])) --right;
            x0 = std::min(x0, left);
            x1 = std::max(x1, right);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    };
    findInk(alpha.data(), [](std::uint8_t a) { return a != 0; });
    // Colour glyphs have pixels of their own.
    if (!colour.empty()) findInk(colour.data(), [](std::uint32_t p) { return (p & 0xFF) != 0; });
    // An outline reaches its radius past the glyphs.
    const int reach = 1 + outlineRadius;
    int cropX = 0, cropY = 0, cropWidth = texWidth, cropHeight = texHeight;
    if (x1 > x0) {
        cropX = std::max(0, x0 - reach);
        cropY = std::max(0, y0 - reach);
        cropWidth = std::min(texWidth, x1 + reach) - cropX;
        cropHeight = std::min(texHeight, y1 + reach) - cropY;
    }
    // Row by row to the front of the same buffer (each row moves towards
    // its start).
    auto crop = [&](std::vector<std::uint32_t>& pixels) {
        if (pixels.empty() || (cropWidth == texWidth && cropHeight == texHeight)) return;
        for (int y = 0; y < cropHeight; ++y) {
            const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(y + cropY) * texWidth + cropX;
            std::copy(from, from + cropWidth, pixels.begin() + static_cast<std::ptrdiff_t>(y) * cropWidth);
        }
        pixels.resize(static_cast<std::size_t>(cropWidth) * cropHeight);
    };
    crop(rgba);
    crop(colour);
    texture = renderer.createTexture(cropWidth, cropHeight, rgba.data());
    colorTexture = colour.empty() ? nullptr : renderer.createTexture(cropWidth, cropHeight, colour.data());
    // The texture's top edge lies where its first row falls below the top
    // margin.
    textureRect = Rect(-margin + cropX / scale, 0, cropWidth / scale, cropHeight / scale);
    textureRect.origin.y = size.height + margin - cropY / scale - textureRect.size.height;
}

void Label::releaseDrawingResources()
{
    texture = nullptr;
    colorTexture = nullptr;
}

bool Label::isBoxed() const
{
    return dimensions.width > 0 || dimensions.height > 0;
}

float Label::drawMargin() const
{
    return isBoxed() ? 0.0f : fontSize * 0.15f;
}

bool Label::getDrawBounds(Rect& bounds) const
{
    if (glyphs.empty()) return false;
    // Strokes may reach past the advances (italics, 'j'); a box cuts them.
    const Size size = getContentSize();
    const float margin = drawMargin();
    bounds = Rect(-margin, -margin, size.width + 2 * margin, size.height + 2 * margin);
    return true;
}

bool Label::needsRasterising(float scale) const
{
    if (!texture || std::fabs(scale - textureScale) > textureScale * 0.005f) return true;
    const bool outlined = isOutlined();
    return outlined != composited || (outlined && getDisplayedColor() != compositeText);
}

void Label::prepareDrawing(const DrawContext& context)
{
    if (glyphs.empty() || !context.renderer) return;
    const float scale = pixelScaleOf(context.nodeToPixels);
    if (scale <= 0) return;
    // Drawn at the pixel size it is shown at, so text stays crisp at any
    // window size; made again only when that size changes (or the outline
    // comes, goes or changes colour).
    if (needsRasterising(scale)) rasterise(*context.renderer, scale);
}

void Label::draw(const DrawContext& context)
{
    if (glyphs.empty() || !context.renderer || pixelScaleOf(context.nodeToPixels) <= 0) return;
    prepareDrawing(context);
    if (!texture) return;

    AffineTransform unitToNode{textureRect.size.width, 0, 0, -textureRect.size.height, textureRect.getMinX(),
                               textureRect.getMaxY()};
    // An outlined texture has its colours; a plain one is tinted.
    const Color3B c = composited ? Color3B::white() : getDisplayedColor();
    auto textOpacity = static_cast<std::uint8_t>(getDisplayedOpacity() * textAlpha / 255);
    context.renderer->drawTexture(
        texture.get(),
        Rect(0, 0, static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight())),
        context.nodeToPixels.concat(unitToNode), Color4B(c, textOpacity));
    if (colorTexture) {
        context.renderer->drawTexture(colorTexture.get(),
                                      Rect(0, 0, static_cast<float>(colorTexture->getWidth()),
                                           static_cast<float>(colorTexture->getHeight())),
                                      context.nodeToPixels.concat(unitToNode),
                                      Color4B(Color3B::white(), textOpacity));
    }
}

}  // namespace kite
