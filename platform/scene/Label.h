#pragma once
#include <string>
#include <vector>

#include "render/FontRasterizer.h"
#include "scene/Node.h"

namespace kite {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// A text label. The font is a TrueType file path, or one of the system names
// "Arial", "Arial-BoldMT", "Arial-ItalicMT". Glyphs the font lacks come from a
// fallback chain, so Latin, Greek, Cyrillic, CJK and Hangul mix in one label.
// A missing font file logs its name and falls back to the default font.
class Label : public Node {
public:
    // A stretch of one line drawn with one face (for tests and diagnostics).
    struct Run {
        std::string text;      // UTF-8
        std::string fontFile;  // the face's file, as named in fonts/
        int line = 0;
    };
    // Where one character sits, in the label's own coordinates: its advance
    // box from the font's descent to its ascent.
    struct Glyph {
        char32_t codepoint = 0;
        std::string fontFile;
        Rect box;
    };

    // System font by name (or a font file path).
    [[nodiscard]] static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                                     float size);
    // TrueType font file.
    [[nodiscard]] static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                              float size);
    [[nodiscard]] static Label* create();
    bool init() override;
    bool initWithFont(const std::string& text, const std::string& font, float size);

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text; }
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize; }
    [[nodiscard]] const std::string& getFont() const { return font; }

    // Lines longer than this wrap: between words, between CJK characters,
    // and inside a word too long for a line. 0: no limit.
    void setMaxLineWidth(float width);
    [[nodiscard]] float getMaxLineWidth() const { return maxLineWidth; }
    // At most this many lines are laid out; when the text needs more, the
    // last kept line is filled with as many characters as fit before an
    // ellipsis (inside the wrap width). 0: no limit. getString stays the
    // whole text.
    void setMaxLines(int count);
    [[nodiscard]] int getMaxLines() const { return maxLines; }
    // True when lines were dropped for the line limit.
    [[nodiscard]] bool isTruncated() const { return truncated; }
    // Distance between baselines; 0: the font's own.
    void setLineHeight(float height);
    [[nodiscard]] float getLineHeight() const { return lineHeight; }
    void setHorizontalAlignment(TextHAlignment align);
    [[nodiscard]] TextHAlignment getHorizontalAlignment() const { return hAlign; }
    void setVerticalAlignment(TextVAlignment align);
    [[nodiscard]] TextVAlignment getVerticalAlignment() const { return vAlign; }
    void setAlignment(TextHAlignment h, TextVAlignment v)
    {
        setHorizontalAlignment(h);
        setVerticalAlignment(v);
    }
    // A fixed box: the text is laid out inside it (wrapping at its width)
    // and aligned as set; the content size is the box. (0, 0): fit the text.
    void setDimensions(float width, float height);
    [[nodiscard]] Size getDimensions() const { return dimensions; }

    // Text colour: the node colour (displayed colour and opacity cascade as
    // for any node); the alpha multiplies the opacity.
    void setTextColor(const Color4B& c);
    Color4B getTextColor() const { return Color4B(getColor(), textAlpha); }

    // The colour the text is drawn over. When the text colour's contrast
    // with it is under 3:1, the glyphs get a thin outline in a darker shade
    // of it, so pale text on a pale ground (or red on red) stays readable;
    // the text colour itself is kept. Decided each time the label is drawn.
    void setBackdropColor(const Color3B& backdrop);
    void clearBackdropColor();
    // Whether the outline is drawn with the current colours.
    bool isOutlined() const;
    // The contrast ratio of two colours (1 to 21), as the web's guidelines
    // measure it.
    static float contrastRatio(const Color3B& a, const Color3B& b);

    // Where a caret before character `index` of the text stands on the first
    // line, in the label's coordinates: at the leading edge of that
    // character's cluster (its left edge when it reads left to right, its
    // right edge when it reads right to left), or at the trailing edge of
    // the last one for the end of the text.
    float getCaretX(int index) const;

    // Number of laid-out lines (after wrapping).
    int getLineCount();
    // The laid-out lines, for tests and diagnostics.
    std::vector<std::string> getLines();
    // The lines split into runs by the face that draws them.
    std::vector<Run> getRuns() const;
    std::vector<Glyph> getGlyphs() const;

    // The fonts changed under the labels (a face arrived late, or the
    // browser finished loading one): forgets what the glyph cache knew and
    // lays every label out and draws it again.
    static void refreshAll();

    void draw(const DrawContext& context) override;
    bool getDrawBounds(Rect& bounds) const override;
    void releaseDrawingResources() override;
    void prepareDrawing(const DrawContext& context) override;

protected:
    Label();
    ~Label() override;

private:
    // One character, or one cluster of characters a shaper joined (its
    // first character here, the rest in `more`). A shaped cluster is drawn
    // by the glyphs [drawBegin, drawEnd) of `shapedGlyphs`, a plain
    // character by its own bitmap.
    struct PlacedGlyph {
        char32_t codepoint;
        FontId font;
        float x;         // pen position, from the content's left edge
        float baseline;  // from the content's top edge, downwards
        float advance;
        std::uint8_t level = 0;  // bidirectional embedding level: odd runs right to left
        int drawBegin = -1, drawEnd = -1;
        std::u32string more = {};
        // A word of a script written without spaces begins here.
        bool wordStart = false;
    };
    struct ShapedDraw {
        std::uint32_t glyph;
        float dx, dy;  // from the cluster's pen position; dy upwards
    };
    struct Line {
        std::size_t begin = 0, end = 0;  // range of `glyphs`
        float width = 0;
    };

    // Lays the text out at once (measuring only), so the content size is
    // right as soon as a setter returns; the texture is made when drawn.
    void relayout();
    void rasterise(Renderer& renderer, float pixelScale);
    // Whether the texture no longer matches how the label is to be drawn.
    bool needsRasterising(float pixelScale) const;
    // A fixed box cuts what overflows it; free text gets a margin around its
    // content for the strokes that reach past their advances.
    bool isBoxed() const;
    float drawMargin() const;

    std::string text;
    std::string font;
    float fontSize = 12;
    float maxLineWidth = 0;
    float lineHeight = 0;
    int maxLines = 0;
    bool truncated = false;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    Size dimensions;
    std::vector<std::string> lines;
    RefPtr<Texture> texture;
    RefPtr<Texture> colorTexture;  // colour glyphs (emoji), drawn untinted over the text
    bool hasBackdrop = false;
    Color3B backdrop;
    // While outlined, `texture` holds the text already painted over its
    // outline in these colours (drawn untinted, one picture instead of
    // two); made again when the colours change.
    bool composited = false;
    Color3B compositeText;
    float textureScale = 0;  // pixels per design unit the texture was made for
    Rect textureRect;        // what the texture covers, in the label's coordinates
    std::uint8_t textAlpha = 255;
    int chain = -1;
    std::vector<PlacedGlyph> glyphs;
    std::vector<ShapedDraw> shapedGlyphs;
    std::vector<Line> lineRanges;
};

}  // namespace kite
