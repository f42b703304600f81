/*
 * Checks how kite::Label turns text into lines, glyph boxes and font runs, and what it does with
 * empty text, broken UTF-8 and fonts that are missing or lack a character. A typical test builds a
 * label through the fixture, sets a limit or an alignment, and reads the result back at once,
 * without drawing a frame. Wrap limits are measured from a sample text in the same font instead of
 * being written as numbers, so they follow the font's metrics. The fixture keeps the labels alive
 * and collects log lines until the test ends, which lets a test also require that nothing, or
 * exactly one line, was logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "backend/headless/MemoryDevice.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "render/FontRasterizer.h"
#include "render/Utf8.h"
#include "scene/Label.h"
#include "store/FileUtils.h"

using kite::Label;
using kite::TextHAlignment;
using kite::TextVAlignment;

namespace {

// The name is relative, so it resolves through the search path that SetUpTestSuite adds.
constexpr const char* appFont = "fonts/DroidSansFallback.ttf";

class LabelLayout : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite; the services and the search
    // path then stay in place for the tests that follow.
    static void SetUpTestSuite()
    {
        kite::installMemoryServices();
        kite::FileUtils::getInstance()->addSearchPath(ROTASELECT_SOURCE_DIR);
    }
    void SetUp() override
    {
        kite::setLogEcho(false);
        // The sink captures this fixture, so it must be removed before the fixture is destroyed;
        // TearDown does that.
        kite::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override
    {
        // The labels go first and the sink last: anything logged while labels are released still
        // reaches a live logLines and is not echoed.
        held.clear();
        kite::AutoreleasePool::drain();
        kite::setLogSink(nullptr);
        kite::setLogEcho(true);
    }

    // Creates a label and keeps a reference in held, so the raw pointer returned stays valid until
    // TearDown even if the test never stores it.
    Label* make(const std::string& text, const std::string& font = "Arial", float size = 40)
    {
        Label* label = Label::createWithTTF(text, font, size);
        held.emplace_back(label);
        return label;
    }
    // Measures text on a label of its own with no wrap limit set. The result is comparable with
    // another label only if font and size match; both helpers share the defaults Arial and 40.
    float widthOf(const std::string& text, const std::string& font = "Arial", float size = 40)
    {
        return make(text, font, size)->getContentSize().width;
    }
    // The glyph boxes of one line, in order.
    static std::vector<Label::Glyph> lineGlyphs(Label* label, int line)
    {
        std::vector<Label::Glyph> all = label->getGlyphs(), out;
        std::size_t index = 0;
        std::vector<std::string> lines = label->getLines();
        for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
            std::size_t count = kite::decodeUtf8(lines[l]).size();
            if (l == line) out.assign(all.begin() + index, all.begin() + index + count);
            index += count;
        }
        // A line number the label does not have gives an empty vector, so callers check for that
        // before using front() or back().
        return out;
    }

    std::vector<kite::RefPtr<Label>> held;
    std::vector<std::string> logLines;
};

TEST_F(LabelLayout, LinesWrapBetweenWordsBetweenCjkCharactersAndInsideOverlongWords)
{
    // One text and the lines it must wrap into; an empty fits means no limit.
    struct Case {
        const char* name;
        std::string text;
        std::string font;
        std::string fits;  // the limit is the width of this text
        std::vector<std::string> lines;
    };
    // The sample in fits often reaches past the expected break, to show that room alone does not
    // decide. "well-kn" would fit, yet the line ends after the hyphen. With room for two
    // characters, "中文，" is one too wide and the comma may not start a line, so 文 moves down with
    // it and 中 stands alone.
    const std::vector<Case> cases = {
        {"no limit", "abc abc abc abc", "Arial", "", {"abc abc abc abc"}},
        {"between words", "abc abc abc abc", "Arial", "abc abc", {"abc abc", "abc abc"}},
        {"spaces at a break are dropped", "abc    abc", "Arial", "abc ", {"abc", "abc"}},
        {"between CJK characters", "中文中文中文", appFont, "中文中", {"中文中", "文中文"}},
        {"Hangul syllables", "가나다라마바", appFont, "가나다라", {"가나다라", "마바"}},
        {"closing punctuation stays with its character",
         "中文，中文",
         appFont,
         "中文",
         {"中", "文，", "中文"}},
        {"Latin next to CJK", "Pizza中文", appFont, "Pizza中", {"Pizza中", "文"}},
        {"hard line breaks", "abc\nabc abc\n\nabc", "Arial", "", {"abc", "abc abc", "", "abc"}},
        {"after a hyphen", "well-known", "Arial", "well-kn", {"well-", "known"}},
        // Thai has no spaces between words: a dictionary finds them.
        {"between Thai words", "สวัสดีครับยินดีต้อนรับ", "Arial", "สวัสดีครับยิน", {"สวัสดีครับ", "ยินดีต้อนรับ"}},
        {"Thai after Latin", "Pizza สวัสดีครับ", "Arial", "Pizza สวัสดีค", {"Pizza สวัสดี", "ครับ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A limit of 0 turns wrapping off, which leaves just the hard line breaks.
        float limit = c.fits.empty() ? 0 : widthOf(c.fits, c.font);
        Label* label = make(c.text, c.font);
        label->setMaxLineWidth(limit);
        EXPECT_EQ(label->getLines(), c.lines);
        EXPECT_EQ(label->getLineCount(), static_cast<int>(c.lines.size()));
        if (limit > 0) {
            // The small tolerance absorbs float rounding, since a line may be exactly as wide as
            // the limit.
            EXPECT_LE(label->getContentSize().width, limit + 0.01f);
        }
    }
}

// A line limit keeps the first lines; the last kept one ends with an
// ellipsis inside the wrap width, and text that fits is left alone.
TEST_F(LabelLayout, ALineLimitEndsTheLastKeptLineWithAnEllipsis)
{
    struct Case {
        const char* name;
        std::string text;
        std::string font;
        std::string fits;  // the wrap width is the width of this text
        int maxLines;
        std::vector<std::string> lines;
    };
    // The ellipsis has to fit inside the limit too, so it costs characters: in the width of "abc
    // abc" the kept line becomes "abc a…", cut inside a word. With hard breaks and no limit, the
    // second "abc" still gets its ellipsis, because a third line was dropped after it.
    const std::vector<Case> cases = {
        {"fits", "abc abc", "Arial", "abc abc", 1, {"abc abc"}},
        {"words", "abc abc abc abc", "Arial", "abc abc", 1, {"abc a…"}},
        {"two of three lines", "abc abc abc", "Arial", "abc", 2, {"abc", "a…"}},
        {"one long word is cut inside it", "abcdefghijklmnop", "Arial", "abcdefg", 1, {"abcd…"}},
        {"a long word after a short one fills the line",
         "1. abcdefghijklmnop",
         "Arial",
         "1. abcdefg",
         1,
         {"1. abcd…"}},
        {"CJK", "中文中文中文", appFont, "中文中", 1, {"中文…"}},
        {"hard line breaks", "abc\nabc\nabc", "Arial", "", 2, {"abc", "abc…"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float limit = c.fits.empty() ? 0 : widthOf(c.fits, c.font);
        Label* label = make(c.text, c.font);
        label->setMaxLineWidth(limit);
        label->setMaxLines(c.maxLines);
        EXPECT_EQ(label->getLines(), c.lines);
        // The label must report truncation exactly in the cases whose expected last line ends with
        // an ellipsis.
        EXPECT_EQ(label->isTruncated(), c.lines.back().ends_with("…"));
        // Truncation affects the laid-out lines alone; the label still returns the full text.
        EXPECT_EQ(label->getString(), c.text);
        if (limit > 0) {
            EXPECT_LE(label->getContentSize().width, limit + 0.01f);
        }
    }
}

// A word wider than the limit is cut where the line is full: every line but
// the last would overflow with one more character.
TEST_F(LabelLayout, AWordTooLongForALineIsSplitWhereTheLineIsFull)
{
    // An empty firstLine skips that check. In the second case "ab" stands alone: an overlong word
    // starts on a new line when wrapping, unlike under a line limit, where it fills the rest of
    // the kept line.
    const struct {
        std::string text;
        std::string firstLine;
    } cases[] = {
        {"Supercalifragilistic", "Superca"},
        {"ab Supercalifragilistic", "ab"},
        {"Mississippimississippi 中文", ""},
    };
    const float limit = widthOf("Superca", appFont);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = make(c.text, appFont);
        label->setMaxLineWidth(limit);
        std::vector<std::string> lines = label->getLines();
        // Fatal, because the checks below read the first line and compare neighbours.
        ASSERT_GE(lines.size(), 3u);
        if (!c.firstLine.empty()) {
            EXPECT_EQ(lines.front(), c.firstLine);
        }
        // Joined together, the lines must give the text without its spaces: splitting a word loses
        // no character and adds no hyphen, and no line here keeps a space inside it.
        std::string joined, spaced;
        for (const auto& line : lines) joined += line;
        for (char ch : c.text) {
            if (ch != ' ') spaced += ch;
        }
        EXPECT_EQ(joined, spaced);
        std::size_t pos = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(widthOf(lines[i], appFont), limit + 0.01f) << lines[i];
            // pos is the byte offset just after this line in the original text. Searching from the
            // previous pos skips dropped spaces and keeps a repeated piece, as in
            // "Mississippimississippi", from matching an earlier place.
            pos = c.text.find(lines[i], pos) + lines[i].size();
            // A line that ends inside a word is full.
            bool insideWord = i + 1 < lines.size() && pos < c.text.size() && c.text[pos] != ' ' &&
                              std::isalpha(static_cast<unsigned char>(c.text[pos]));
            if (insideWord) {
                // After "Superca" the next letter is l, so "Supercal" must be wider than the
                // limit. Appending a single char is enough because insideWord holds only before an
                // ASCII letter.
                EXPECT_GT(widthOf(lines[i] + c.text[pos], appFont), limit) << lines[i];
            }
        }
    }
}

TEST_F(LabelLayout, TheContentSizeIsRightAsSoonAsTheTextChanges)
{
    Label* label = make("abc");
    const kite::Size one = label->getContentSize();
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);
    label->setString("abc abc");
    EXPECT_NEAR(label->getContentSize().width, widthOf("abc abc"), 0.01f);
    // The limit is exactly the width of one "abc", so the two words must take two lines, and the
    // size must follow without a frame being drawn.
    label->setMaxLineWidth(one.width);
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_NEAR(label->getContentSize().width, one.width, 0.01f);
    EXPECT_GT(label->getContentSize().height, one.height);
    // Twice the size, twice the width: measures scale with the font size.
    EXPECT_NEAR(widthOf("Option 999", "Arial", 36), 2 * widthOf("Option 999", "Arial", 18), 0.01f);
}

TEST_F(LabelLayout, LinesAlignLeftCentredOrRight)
{
    // If the long line is 200 wide and the short one 60, the difference is 140, and the short line
    // starts at 0, 70 or 140.
    const struct {
        TextHAlignment align;
        float shift;  // of the short line, as a share of the width difference
    } cases[] = {{TextHAlignment::Left, 0}, {TextHAlignment::Center, 0.5f}, {TextHAlignment::Right, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Label* label = make("abc abc abc\nabc");
        label->setHorizontalAlignment(c.align);
        auto longLine = lineGlyphs(label, 0), shortLine = lineGlyphs(label, 1);
        ASSERT_FALSE(longLine.empty());
        ASSERT_FALSE(shortLine.empty());
        // Width is taken from the outer edges of the first and last glyph boxes, which is valid
        // because this text runs left to right.
        float longWidth = longLine.back().box.getMaxX() - longLine.front().box.getMinX();
        float shortWidth = shortLine.back().box.getMaxX() - shortLine.front().box.getMinX();
        EXPECT_NEAR(longLine.front().box.getMinX(), 0, 0.01f);
        EXPECT_NEAR(shortLine.front().box.getMinX(), c.shift * (longWidth - shortWidth), 0.01f);
        EXPECT_NEAR(label->getContentSize().width, longWidth, 0.01f);
    }
}

TEST_F(LabelLayout, TheLineHeightIsTheDistanceBetweenBaselines)
{
    const float oneLine = make("abc", appFont, 65)->getContentSize().height;
    // 0 selects the font's own line distance. 13 is far below the font size of 65, so it shows
    // that a small value is used as given even though the lines overlap.
    for (float lineHeight : {0.0f, 13.0f, 60.0f, 120.0f}) {
        SCOPED_TRACE(lineHeight);
        Label* label = make("abc\nabc\nabc", appFont, 65);
        label->setLineHeight(lineHeight);
        // Each line starts with the same letter, so the distance between the tops of these boxes
        // equals the distance between baselines. The y axis points up, which makes first the
        // largest.
        float first = lineGlyphs(label, 0).front().box.getMaxY();
        float second = lineGlyphs(label, 1).front().box.getMaxY();
        float third = lineGlyphs(label, 2).front().box.getMaxY();
        // For 0 no distance is known beforehand, so the first gap is measured and the second gap
        // and the total height are held against it; the check at the end keeps it above 58.5.
        float step = lineHeight > 0 ? lineHeight : first - second;
        EXPECT_NEAR(first - second, step, 0.01f);
        EXPECT_NEAR(second - third, step, 0.01f);
        // Only the gaps between lines scale: with a line height of 60, three lines are as high as
        // one line plus 120.
        EXPECT_NEAR(label->getContentSize().height, oneLine + 2 * step, 0.01f);
        if (lineHeight == 0) {
            EXPECT_GT(step, 65 * 0.9f);
        }
    }
}

TEST_F(LabelLayout, AFixedBoxHoldsTheTextAtItsAlignment)
{
    // Three pairs cover each horizontal and each vertical alignment once.
    const struct {
        TextHAlignment h;
        TextVAlignment v;
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top},
        {TextHAlignment::Center, TextVAlignment::Center},
        {TextHAlignment::Right, TextVAlignment::Bottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        Label* label = make("1. Dinner ideas", "Arial", 70);
        label->setDimensions(610, 80);
        label->setAlignment(c.h, c.v);
        // With fixed dimensions the content size is the box itself, not the extent of the text.
        EXPECT_EQ(label->getContentSize(), kite::Size(610, 80));
        auto glyphs = label->getGlyphs();
        ASSERT_FALSE(glyphs.empty());
        float left = glyphs.front().box.getMinX(), right = glyphs.back().box.getMaxX();
        float top = glyphs.front().box.getMaxY(), bottom = glyphs.front().box.getMinY();
        if (c.h == TextHAlignment::Left) {
            EXPECT_NEAR(left, 0, 0.01f);
        }
        if (c.h == TextHAlignment::Center) {
            // Equal margins on both sides: a text from 55 to 555 leaves 55 on the left and 610 -
            // 555 = 55 on the right.
            EXPECT_NEAR(left, 610 - right, 0.01f);
        }
        if (c.h == TextHAlignment::Right) {
            EXPECT_NEAR(right, 610, 0.01f);
        }
        if (c.v == TextVAlignment::Top) {
            EXPECT_NEAR(top, 80, 0.01f);
        }
        if (c.v == TextVAlignment::Center) {
            // The same test for the vertical margins, with both sides negated: top 75 and bottom 5
            // give -5 and -5.
            EXPECT_NEAR(top - 80, -bottom, 0.01f);
        }
        if (c.v == TextVAlignment::Bottom) {
            EXPECT_NEAR(bottom, 0, 0.01f);
        }
    }
    // The box's width is the wrapping limit.
    Label* wrapped = make("abc abc abc", "Arial", 40);
    // No setMaxLineWidth call is made here; the width passed to setDimensions must do the
    // wrapping.
    wrapped->setDimensions(widthOf("abc abc"), 200);
    EXPECT_EQ(wrapped->getLines(), (std::vector<std::string>{"abc abc", "abc"}));
}

TEST_F(LabelLayout, EmptyTextGivesAnEmptyLabel)
{
    Label* label = make("", appFont, 65);
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(label->getLineCount(), 0);
    EXPECT_TRUE(label->getGlyphs().empty());
    // The second way to an empty label: the width of the former text must not linger.
    Label* emptied = make("Pizza", appFont, 65);
    emptied->setString("");
    EXPECT_EQ(emptied->getContentSize().width, 0);
    EXPECT_EQ(emptied->getString(), "");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LabelLayout, InvalidUtf8IsRepairedNotFatal)
{
    // Each rejected piece becomes one U+FFFD, the bytes EF BF BD. A character cut short counts as
    // one piece, while in the overlong and surrogate forms no byte can begin or continue a valid
    // sequence, so two bytes give two marks and three give three. Some literals are written in two
    // parts because a hex escape would otherwise swallow the letters "abc" as further digits.
    const struct {
        std::string bytes;
        std::string repaired;
    } cases[] = {
        {"\xff"
         "abc",
         "\xEF\xBF\xBD"
         "abc"},
        {"abc\xe4\xb8", "abc\xEF\xBF\xBD"},                        // cut in the middle of 中
        {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/'
        {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a UTF-16 surrogate
        {"中文 ok", "中文 ok"},
    };
    for (const auto& c : cases) {
        // The trace shows the repaired text, since the raw bytes may not be printable UTF-8.
        SCOPED_TRACE(c.repaired);
        Label* label = make(c.bytes, appFont, 40);
        EXPECT_EQ(label->getString(), c.repaired);
        EXPECT_EQ(label->getLineCount(), 1);
        EXPECT_EQ(label->getGlyphs().size(), kite::decodeUtf8(c.repaired).size());
    }
}

// No tofu: every character of a mixed title is drawn by a face that has it.
TEST_F(LabelLayout, MixedScriptsFallBackToAFaceThatHasEachCharacter)
{
    const std::string title = "Pizza Ελληνικά Кириллица 中文 日本語 한국어 Ünïcödé";
    kite::FontRasterizer* fonts = kite::FontRasterizer::getInstance();
    ASSERT_NE(fonts, nullptr);
    for (const char* font : {appFont, "Arial", "Arial-BoldMT", "Arial-ItalicMT"}) {
        SCOPED_TRACE(font);
        Label* label = make(title, font, 40);
        std::set<std::string> faces;
        for (const Label::Run& run : label->getRuns()) {
            SCOPED_TRACE(run.text);
            // A run names its font file relative to the search path, so the name is resolved
            // before the rasterizer opens it.
            std::string path = kite::FileUtils::getInstance()->fullPathForFilename(run.fontFile);
            ASSERT_FALSE(path.empty()) << run.fontFile;
            kite::FontId id = fonts->openFont(path);
            for (char32_t c : kite::decodeUtf8(run.text)) {
                // Spaces draw nothing, so a face is not required to have them.
                if (c != ' ') {
                    EXPECT_TRUE(fonts->hasGlyph(id, c)) << static_cast<unsigned>(c);
                }
            }
            faces.insert(run.fontFile);
        }
        // Latin from Liberation, CJK from Droid, Hangul from Nanum.
        EXPECT_TRUE(faces.count("fonts/DroidSansFallback.ttf"));
        EXPECT_TRUE(faces.count("fonts/NanumGothic.ttf"));
        EXPECT_EQ(label->getLines(), std::vector<std::string>{title});
    }
    EXPECT_TRUE(logLines.empty());
}

// Text in a script none of the bundled faces has is drawn with a face the
// system has installed for it, not as empty boxes.
TEST_F(LabelLayout, AScriptWithoutABundledFaceTakesAnInstalledOne)
{
    kite::FontRasterizer* fonts = kite::FontRasterizer::getInstance();
    ASSERT_NE(fonts, nullptr);
    // Debian's fonts-noto-core (scripts/install-deps.sh installs it) has them.
    if (!std::filesystem::exists("/usr/share/fonts/truetype/noto/NotoSansTamil-Regular.ttf"))
        GTEST_SKIP() << "fonts-noto-core is not installed";
    for (const char* title : {"வணக்கம்", "გამარჯობა", "សួស្តី"}) {
        SCOPED_TRACE(title);
        Label* label = make(std::string("Tea ") + title, "Arial", 40);
        const std::vector<Label::Run> runs = label->getRuns();
        // One run for "Tea " and one for the other script; fatal, because both are indexed below.
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].fontFile, "fonts/LiberationSans-Regular.ttf");
        // The name of an installed face goes to openFont as it is, without a search path lookup.
        const kite::FontId face = fonts->openFont(runs[1].fontFile);
        for (char32_t c : kite::decodeUtf8(runs[1].text)) EXPECT_TRUE(fonts->hasGlyph(face, c)) << std::hex << static_cast<unsigned>(c);
        // The foreign word must add more than one font size, 40, to the width of "Tea ", so it
        // cannot have collapsed to nothing.
        EXPECT_GT(label->getContentSize().width, widthOf("Tea ") + 40);
    }
    EXPECT_TRUE(logLines.empty());
}

// Scripts that join, reorder or stack their letters come from a face made
// for them, and right-to-left text reads right to left.
TEST_F(LabelLayout, ComplexScriptsTakeTheirOwnFaceAndReadInTheirDirection)
{
    struct Case {
        const char* name;
        std::string text;
        std::string face;
        bool rightToLeft;
    };
    const std::vector<Case> cases = {
        {"Arabic", "مرحبا", "fonts/NotoSansArabic-Regular.ttf", true},
        {"Hebrew", "שלום", "fonts/NotoSansHebrew-Regular.ttf", true},
        {"Devanagari", "नमस्ते", "fonts/NotoSansDevanagari-Regular.ttf", false},
        {"Thai", "สวัสดี", "fonts/NotoSansThai-Regular.ttf", false},
        {"emoji", "🍕🎉", "fonts/NotoColorEmoji.ttf", false},
    };
    // The script decides the face, so the result must be the same whichever font was asked for.
    for (const char* font : {appFont, "Arial"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(font) + " " + c.name);
            Label* label = make(c.text, font, 40);
            ASSERT_EQ(label->getRuns().size(), 1u);
            EXPECT_EQ(label->getRuns()[0].fontFile, c.face);
            // Lines hold the text in the order it was typed, also where it is drawn from right to
            // left.
            EXPECT_EQ(label->getLines(), std::vector<std::string>{c.text});
            const auto glyphs = label->getGlyphs();
            // At least two glyphs are needed to tell a direction from the first and the last.
            ASSERT_GE(glyphs.size(), 2u);
            // Glyphs are listed in reading order; their boxes run the script's way.
            const bool firstIsLeft = glyphs.front().box.getMinX() < glyphs.back().box.getMinX();
            EXPECT_EQ(firstIsLeft, !c.rightToLeft);
            EXPECT_GT(label->getContentSize().width, 0);
        }
    }
    // A vowel sign or virama joins its consonant in one cluster.
    EXPECT_LT(make("नमस्ते", "Arial", 40)->getGlyphs().size(), kite::decodeUtf8("नमस्ते").size());
}

// Mixed directions keep their order: a Hebrew word inside an English title
// sits where it was typed, its letters reversed; an English word inside a
// Hebrew title likewise.
TEST_F(LabelLayout, MixedDirectionsKeepTheOrderOfTheirRuns)
{
    // Gives the left edge of the first glyph with this code point, so callers ask for letters that
    // occur once in their text. A missing glyph is recorded with ADD_FAILURE, because the fatal
    // assertions need a function returning void, and 0.0f keeps both returns of type float.
    auto leftOf = [](Label* label, char32_t c) {
        for (const Label::Glyph& g : label->getGlyphs()) {
            if (g.codepoint == c) return g.box.getMinX();
        }
        ADD_FAILURE() << "no glyph " << static_cast<unsigned>(c);
        return 0.0f;
    };
    Label* english = make("abc שלום def", "Arial", 40);
    // From left to right the letters must stand as a, b, c, then the Hebrew word from its last
    // letter ם to its first letter ש, then d.
    EXPECT_LT(leftOf(english, 'a'), leftOf(english, U'ם'));
    EXPECT_LT(leftOf(english, U'ם'), leftOf(english, U'ש'));
    EXPECT_LT(leftOf(english, U'ש'), leftOf(english, 'd'));

    // In a right-to-left paragraph the first word is on the right.
    Label* hebrew = make("שלום abc עולם", "Arial", 40);
    // From left to right this title shows the word starting with ע, then abc, then the word
    // starting with ש; inside abc the letters still run left to right.
    EXPECT_GT(leftOf(hebrew, U'ש'), leftOf(hebrew, 'a'));
    EXPECT_LT(leftOf(hebrew, 'a'), leftOf(hebrew, 'c'));
    EXPECT_GT(leftOf(hebrew, 'c'), leftOf(hebrew, U'ע'));
    EXPECT_EQ(hebrew->getLines(), std::vector<std::string>{"שלום abc עולם"});

    // Wrapping keeps the logical order of lines: the first words first.
    Label* wrapped = make("שלום עולם שלום עולם", "Arial", 40);
    // One unit more than the two words need, so a rounding difference cannot push the second word
    // down.
    wrapped->setMaxLineWidth(widthOf("שלום עולם", "Arial") + 1);
    EXPECT_EQ(wrapped->getLines(), (std::vector<std::string>{"שלום עולם", "שלום עולם"}));
}

TEST_F(LabelLayout, AMissingFontLogsItsNameOnceAndTheDefaultFontDraws)
{
    Label* first = make("Pizza", "fonts/NoSuchFont.ttf", 40);
    Label* second = make("Sushi", "fonts/NoSuchFont.ttf", 40);
    // The width equals that of the same word in Arial, so the default font must measure the same
    // as Arial does.
    EXPECT_NEAR(first->getContentSize().width, widthOf("Pizza"), 0.01f);
    EXPECT_GT(second->getContentSize().width, 0);
    // Two labels asked for the missing font, yet one line is expected. Fatal, because the line is
    // read next.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("fonts/NoSuchFont.ttf"), std::string::npos);
}

// A face is read from its file for as long as it is open, at every size:
// with more sizes asked for than are kept open (the oldest are closed), a
// glyph drawn again at the first size comes out as it did the first time.
TEST_F(LabelLayout, AGlyphDrawnAgainAfterManySizesComesOutTheSame)
{
    kite::FontRasterizer* fonts = kite::FontRasterizer::getInstance();
    const kite::FontId face = fonts->openFont(kite::FileUtils::getInstance()->fullPathForFilename(appFont));
    ASSERT_GE(face, 0);
    kite::GlyphImage first, again, other;
    ASSERT_TRUE(fonts->renderGlyph(face, 20, U'g', first));
    // other is overwritten on each pass and ends up holding the glyph at size 44.
    for (int size = 21; size < 45; ++size) ASSERT_TRUE(fonts->renderGlyph(face, static_cast<float>(size), U'g', other));
    ASSERT_TRUE(fonts->renderGlyph(face, 20, U'g', again));
    // Without this, two empty images would count as equal and the comparison would prove nothing.
    EXPECT_GT(first.width, 0);
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.height, first.height);
    EXPECT_EQ(again.coverage, first.coverage);
    // A different size must give different pixels; otherwise the match above could come from a
    // rasterizer that ignores the size.
    EXPECT_NE(other.coverage, first.coverage);
}

}  // namespace
