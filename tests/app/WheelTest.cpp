// Building and drawing the wheel: sectors, labels, colours, the display tree.
#include <algorithm>
#include <cmath>
#include <set>

#include "WheelFixture.h"
#include "core/Log.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace wheeltest {
namespace {

std::vector<kite::DrawNode*> wedgesOf(kite::Node* layer)
{
    std::vector<kite::DrawNode*> wedges;
    for (kite::Node* child : layer->getChildren()) {
        if (auto* wedge = dynamic_cast<kite::DrawNode*>(child)) wedges.push_back(wedge);
    }
    return wedges;
}

std::vector<kite::Label*> labelsOf(kite::Node* layer)
{
    std::vector<kite::Label*> labels;
    for (kite::Node* child : layer->getChildren()) {
        if (auto* label = dynamic_cast<kite::Label*>(child)) labels.push_back(label);
    }
    return labels;
}

// Clockwise angle from 12 o'clock of a point around the centre, in [0, 360).
float clockwiseFromTop(kite::Vec2 p)
{
    float a = 90 - std::atan2(p.y, p.x) * 180 / pi;
    while (a < 0) a += 360;
    while (a >= 360) a -= 360;
    return a;
}

class WheelBuildTest : public WheelFixture {};

struct SectorCase {
    int options;
    int sectors;
};

class WheelSectorTest : public WheelFixture, public ::testing::WithParamInterface<SectorCase> {};

TEST_P(WheelSectorTest, SectorsShowOptionsInTurnClockwiseFromThePointer)
{
    const auto [n, expectedSectors] = GetParam();
    build(n);
    ASSERT_EQ(wheel->getSectorCount(), expectedSectors);
    const float s = 360.0f / expectedSectors;

    const auto wedges = wedgesOf(wheelLayer());
    ASSERT_EQ(static_cast<int>(wedges.size()), expectedSectors);
    std::vector<std::string> rotations, expectedRotations;
    for (const std::string& line : harness.log()) {
        if (line.rfind("rotationrotation:", 0) == 0) rotations.push_back(line);
    }
    for (int j = 0; j < expectedSectors; ++j) {
        expectedRotations.push_back(kite::format("rotationrotation:%f", -90 + s * static_cast<float>(j)));
    }
    EXPECT_EQ(rotations, expectedRotations) << "one line per wedge, in turn";
    for (int j = 0; j < expectedSectors; ++j) {
        SCOPED_TRACE("wedge " + std::to_string(j));
        EXPECT_EQ(wedges[j]->getLocalZOrder(), 0);
        EXPECT_FLOAT_EQ(wedges[j]->getRotation(), -90 + s * j);
        ASSERT_EQ(wedges[j]->getPolygonCount(), 1u);
        const auto& polygon = wedges[j]->getPolygons()[0];
        ASSERT_EQ(polygon.vertices.size(), 258u);
        EXPECT_EQ(polygon.vertices.front(), kite::Vec2(0, 0));
        EXPECT_NEAR(polygon.vertices[1].x, 510, 1e-3);
        EXPECT_NEAR(polygon.vertices[1].y, 0, 1e-3);
        const kite::Vec2 rim = polygon.vertices.back();
        EXPECT_NEAR(std::atan2(rim.y, rim.x) * 180 / pi, s, 1e-3);
        EXPECT_NEAR(rim.length(), 510, 1e-2);
        EXPECT_EQ(polygon.borderWidth, 0);
    }

    // Sector k carries tag k and the title of option k mod n; each option
    // lists exactly its own labels.
    const auto labels = labelsOf(wheelLayer());
    ASSERT_EQ(static_cast<int>(labels.size()), expectedSectors);
    std::set<int> tags;
    for (kite::Label* label : labels) tags.insert(label->getTag());
    EXPECT_EQ(static_cast<int>(tags.size()), expectedSectors);
    for (int k = 0; k < expectedSectors; ++k) {
        SCOPED_TRACE("sector " + std::to_string(k));
        auto* label = dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(k));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Option " + std::to_string(k % n));
        EXPECT_EQ(label->getLocalZOrder(), 1);
        const auto& list = items.at(k % n)->getLabelList();
        EXPECT_TRUE(list.contains(label));
    }
    std::size_t listed = 0;
    for (WheelItem* item : items) listed += item->getLabelList().size();
    EXPECT_EQ(static_cast<int>(listed), expectedSectors);
}

INSTANTIATE_TEST_SUITE_P(OptionCounts, WheelSectorTest,
                         ::testing::Values(SectorCase{2, 6}, SectorCase{3, 6}, SectorCase{4, 8},
                                           SectorCase{5, 5}, SectorCase{6, 6}, SectorCase{7, 7},
                                           SectorCase{8, 8}, SectorCase{13, 13}),
                         [](const auto& tested) { return "n" + std::to_string(tested.param.options); });

struct StyleCase {
    int options;
    float fontSize;
    float angleOffset;
};

class WheelLabelStyleTest : public WheelFixture, public ::testing::WithParamInterface<StyleCase> {};

// Labels sit at radius 450 on their sector's middle, nudged clockwise by an
// offset that shrinks as the options grow, and read inwards to the hub.
TEST_P(WheelLabelStyleTest, SizeLineHeightAndPlaceFollowTheOptionCount)
{
    const StyleCase c = GetParam();
    build(c.options);
    const int sectors = wheel->getSectorCount();
    const float s = 360.0f / sectors;
    for (int k : {0, 1, sectors / 2, sectors - 1}) {
        SCOPED_TRACE("sector " + std::to_string(k));
        auto* label = dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(k));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontSize(), c.fontSize);
        EXPECT_EQ(label->getLineHeight(), c.fontSize - 5);
        EXPECT_EQ(label->getMaxLineWidth(), 280);
        EXPECT_EQ(label->getFont(), "fonts/DroidSansFallback.ttf");
        EXPECT_EQ(label->getHorizontalAlignment(), kite::TextHAlignment::Left);
        EXPECT_EQ(label->getVerticalAlignment(), kite::TextVAlignment::Top);
        EXPECT_EQ(label->getAnchorPoint(), kite::Vec2(0, 0.5f));
        EXPECT_EQ(label->getColor(), kite::Color3B::white());

        const kite::Vec2 p = label->getPosition();
        EXPECT_NEAR(p.length(), 450, 1e-3);
        float expected = (k + 0.5f) * s + c.angleOffset;
        if (expected >= 360) expected -= 360;
        EXPECT_NEAR(clockwiseFromTop(p), expected, 2e-3);
        // The label's x axis (turned clockwise by its rotation) points at the hub.
        const float r = label->getRotation() * pi / 180;
        const kite::Vec2 axis(std::cos(-r), std::sin(-r));
        EXPECT_NEAR(axis.x, -p.x / 450, 1e-4);
        EXPECT_NEAR(axis.y, -p.y / 450, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    OptionCounts, WheelLabelStyleTest,
    ::testing::Values(StyleCase{2, 65, 2.4f}, StyleCase{19, 65, 2.4f}, StyleCase{20, 60, 2.2f},
                      StyleCase{29, 60, 2.2f}, StyleCase{30, 50, 2.0f}, StyleCase{39, 50, 2.0f},
                      StyleCase{40, 40, 1.2f}, StyleCase{99, 40, 1.2f}, StyleCase{100, 30, 1.2f},
                      StyleCase{147, 30, 1.2f}, StyleCase{149, 30, 0.49f * 360 / 149},
                      StyleCase{150, 18, 0.5f}, StyleCase{352, 18, 0.5f},
                      // The nudge is held under half a sector, so a label
                      // never sits in its neighbour's sector.
                      StyleCase{361, 18, 0.49f * 360 / 361}, StyleCase{999, 18, 0.49f * 360 / 999}),
    [](const auto& tested) { return "n" + std::to_string(tested.param.options); });

class WheelNearestLabelTest : public WheelFixture, public ::testing::WithParamInterface<int> {};

// With the wheel at rest on the middle of any sector, the label whose anchor
// is nearest the pointer shows the option the wheel reports as the result,
// and every label's anchor lies inside its own sector.
TEST_P(WheelNearestLabelTest, LabelNearestThePointerIsTheResult)
{
    const int n = GetParam();
    build(n);
    const int sectors = wheel->getSectorCount();
    const float s = 360.0f / static_cast<float>(sectors);
    std::vector<kite::Label*> bySector(static_cast<std::size_t>(sectors), nullptr);
    for (kite::Label* label : labelsOf(wheelLayer())) bySector.at(static_cast<std::size_t>(label->getTag())) = label;
    for (int k = 0; k < sectors; ++k) {
        const float a = clockwiseFromTop(bySector[static_cast<std::size_t>(k)]->getPosition());
        EXPECT_GT(a, k * s) << "sector " << k;
        EXPECT_LT(a, (k + 1) * s) << "sector " << k;
    }
    // A spread of sectors, the first and last included.
    const int step = std::max(1, sectors / 24);
    for (int k = 0; k < sectors; k += (k + step < sectors || k == sectors - 1) ? step : sectors - 1 - k) {
        // Wheel angle (k + 1/2) s puts the middle of sector k under the pointer.
        wheelLayer()->setRotation(-(static_cast<float>(k) + 0.5f) * s);
        const int result = wheel->getResultByDistance(0);
        float best = 1e9f;
        int nearest = -1;
        for (kite::Label* label : bySector) {
            const kite::Vec2 p = wheelLayer()->convertToWorldSpace(label->getPosition()) -
                                 kite::Vec2(centreX, centreY);
            const float a = clockwiseFromTop(p);
            const float distance = std::min(a, 360 - a);
            if (distance < best) {
                best = distance;
                nearest = label->getTag();
            }
        }
        ASSERT_GE(nearest, 0);
        EXPECT_EQ(nearest % n, result) << "sector " << k << ", nearest label " << nearest;
        if (k == sectors - 1) break;
    }
}

INSTANTIATE_TEST_SUITE_P(OptionCounts, WheelNearestLabelTest,
                         ::testing::Values(2, 3, 4, 5, 7, 8, 19, 20, 39, 40, 99, 100, 149, 150, 287, 288, 289,
                                           359, 360, 361, 362, 500, 720, 998, 999),
                         [](const auto& tested) { return "n" + std::to_string(tested.param); });

struct ColourCase {
    std::string theme;
    int options;
    std::vector<int> wedgeColours;  // index into the theme's colour list, per wedge
};

class WheelColourTest : public WheelFixture, public ::testing::WithParamInterface<ColourCase> {};

// Wedges take the theme's colours in turn; the last wedge, which touches
// wedge 0, never repeats colour 0.
TEST_P(WheelColourTest, WedgeColoursCycleWithoutRepeatingAcrossTheJoin)
{
    const ColourCase& c = GetParam();
    build(c.options, Settings{.theme = c.theme});
    Config config;
    const auto colours = config.getColorList();
    const auto wedges = wedgesOf(wheelLayer());
    ASSERT_EQ(wedges.size(), c.wedgeColours.size());
    for (std::size_t j = 0; j < wedges.size(); ++j) {
        EXPECT_EQ(wedges[j]->getPolygons().at(0).fill, colours.at(c.wedgeColours[j])) << "wedge " << j;
    }
    EXPECT_TRUE(harness.logged("colorList.size(): " + std::to_string(colours.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Themes, WheelColourTest,
    ::testing::Values(ColourCase{"new-year", 5, {0, 1, 2, 3, 1}},                  // C = 4, N = 5
                      ColourCase{"halloween", 7, {0, 1, 2, 0, 1, 2, 1}},           // C = 3, N = 7
                      ColourCase{"wild-party", 3, {0, 1, 2, 0, 1, 2}},             // C = 3, N = 6
                      ColourCase{"default", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 1}}),  // C = 9, N = 10
    [](const auto& tested) { return "n" + std::to_string(tested.param.options); });

// What the user sees: sector k (clockwise from the pointer) on screen is
// filled with the colour of wedge k + 1, and the first sector shows option 0.
TEST_F(WheelBuildTest, ScreenShowsEachSectorInItsWedgeColour)
{
    build(5, Settings{.theme = "new-year"});
    harness.frame();
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(harness.screenshot(pixels, width, height));
    Config config;
    const auto colours = config.getColorList();
    const int wedgeColour[] = {0, 1, 2, 3, 1};
    const float s = 72;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("sector " + std::to_string(k));
        // Near the rim, clear of the labels (which run inwards from 450).
        const float cw = (k + 0.5f) * s * pi / 180;
        const float scale = width / 1536.0f;
        const int px = static_cast<int>(centreX * scale + 480 * scale * std::sin(cw));
        const int py = static_cast<int>(height - (centreY * scale + 480 * scale * std::cos(cw)));
        const kite::Color4B expected = kite::toColor4B(colours[wedgeColour[(k + 1) % 5]]);
        // 0xRRGGBBAA.
        const std::uint32_t pixel = pixels[static_cast<std::size_t>(py * width + px)];
        EXPECT_NEAR(static_cast<int>(pixel >> 24), expected.r, 6);
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xff), expected.g, 6);
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xff), expected.b, 6);
    }
}

TEST_F(WheelBuildTest, DisplayTreeInDrawingOrder)
{
    build(7, Settings{.theme = "christmas"});
    const auto& children = wheel->getChildren();
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(wheel->getContentSize(), kite::Size(1100, 1099));

    struct Expect {
        const char* file;  // empty: a layer
        kite::Vec2 anchor, position;
    };
    const Expect expected[] = {
        {"", {0, 0}, {0, 0}},
        {"images/christmas/wheel-long-shadow.png", {0, 0}, {-500, -1050}},
        {"", {0, 0}, {0, 0}},
        {"images/christmas/wheel-pointer-2.png", {0.5f, 1}, {0, 585}},
        {"images/christmas/wheel-pointer-1.png", {0.5f, 0.5f}, {0, 620}},
        {"images/christmas/wheel-middle-spin.png", {0.5f, 0.5f}, {0, 0}},
    };
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->getAnchorPoint(), expected[i].anchor);
        EXPECT_EQ(children[i]->getPosition(), expected[i].position);
        auto* sprite = dynamic_cast<kite::Sprite*>(children[i]);
        if (*expected[i].file) {
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getFile(), expected[i].file);
        } else {
            EXPECT_EQ(children[i]->getContentSize(), kite::Size(1100, 1099));
        }
    }
    EXPECT_EQ(children[2], wheelLayer());
    EXPECT_EQ(children[3]->getTag(), 200);

    // The ring turns with the wedges, above them and the labels.
    kite::Sprite* ring = nullptr;
    for (kite::Node* child : wheelLayer()->getChildren()) {
        if (auto* sprite = dynamic_cast<kite::Sprite*>(child)) ring = sprite;
    }
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getFile(), "images/christmas/wheel-outer.png");
    EXPECT_EQ(ring->getLocalZOrder(), 3);
    EXPECT_EQ(ring->getPosition(), kite::Vec2(-550, -550));
    EXPECT_EQ(wheelLayer()->getSortedChildren().back(), ring);
    EXPECT_TRUE(wheelLayer()->isRenderCacheEnabled());
}

TEST_F(WheelBuildTest, RandomResultsShuffleTheScenesListAndTheLabelsFollow)
{
    const int n = 8;
    build(n, Settings{.randomResult = true});
    std::vector<std::string> order;
    for (WheelItem* item : items) order.push_back(item->getTitle()->getString());
    EXPECT_NE(order, optionTitles(n));
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, optionTitles(n));
    for (int k = 0; k < n; ++k) {
        auto* label = dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(k));
        EXPECT_EQ(label->getString(), order[k]);
    }

    // Off: the entered order, option 0 first clockwise from the pointer.
    wheel->removeFromParent();
    build(n);
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(items.at(k)->getTitle()->getString(), "Option " + std::to_string(k));
}

TEST_F(WheelBuildTest, LeavingTheScreenDestroysTheWheel)
{
    // A first wheel fills the texture and glyph caches.
    build(7);
    wheel->removeFromParent();
    items.clear();
    harness.frame();

    const long before = kite::Ref::liveCount();
    build(7);
    harness.clearLog();
    wheel->removeFromParent();
    wheel = nullptr;
    EXPECT_TRUE(harness.logged("onExit"));
    // The items still list the labels; once they go, nothing of the wheel is left.
    items.clear();
    harness.frame();
    EXPECT_EQ(kite::Ref::liveCount(), before);
}

// At the window's real size: a title of thousands of characters once made
// textures too big to draw.
class WheelFullFrameTest : public WheelFixture {
protected:
    WheelFullFrameTest() : WheelFixture({768, 1024}) {}
};

TEST_F(WheelFullFrameTest, EmptyAndVeryLongTitlesDrawAndWrap)
{
    const std::string huge(10000, 'W');
    const std::string words = "Lorem ipsum dolor sit amet, consectetur adipiscing elit";
    build(3, {}, {"", huge, words});
    auto* emptyLabel = dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(0));
    auto* hugeLabel = dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(1));
    auto* wordsLabel = dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(2));
    EXPECT_EQ(emptyLabel->getString(), "");
    EXPECT_EQ(emptyLabel->getContentSize().width, 0);
    EXPECT_EQ(wordsLabel->getString(), words);
    EXPECT_GT(wordsLabel->getLineCount(), 1);
    EXPECT_LE(wordsLabel->getContentSize().width, 280);
    // The lines that fit inside the wheel, the last one cut short; the
    // label's text is still the whole title.
    EXPECT_EQ(hugeLabel->getString(), huge);
    EXPECT_GT(hugeLabel->getLineCount(), 3);
    EXPECT_TRUE(hugeLabel->isTruncated());
    EXPECT_TRUE(hugeLabel->getLines().back().ends_with("…"));
    EXPECT_LE(hugeLabel->getContentSize().width, 280);

    // It draws, turning, and its text is the result it lands on.
    for (int i = 0; i < 10; ++i) {
        wheelLayer()->setRotation(i * 37.0f);
        harness.frame();
    }
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(harness.screenshot(pixels, width, height));
    EXPECT_EQ(width, 768);
    wheelLayer()->setRotation(-90);  // sector 1 of 6 under the pointer
    wheel->drawCallback();
    EXPECT_EQ(wheel->getResult(), huge);
}

struct LongTitleCase {
    std::string name;
    std::string title;
};

class WheelLongTitleTest : public WheelFixture, public ::testing::WithParamInterface<LongTitleCase> {};

// However long the title, every glyph of every label lies inside the
// wedges' circle (nothing passes over the ring), a title that did not fit
// ends with an ellipsis, and the result is still the whole title.
TEST_P(WheelLongTitleTest, EveryGlyphStaysInsideTheWheel)
{
    const std::string& title = GetParam().title;
    for (int n : {2, 7, 25, 35, 60, 120, 200}) {
        SCOPED_TRACE("options " + std::to_string(n));
        std::vector<std::string> titles(static_cast<std::size_t>(n), title);
        titles[1] = "Short";
        build(n, {}, titles);
        bool anyCut = false;
        for (kite::Label* label : labelsOf(wheelLayer())) {
            const kite::AffineTransform toWheel = label->getNodeToParentTransform();
            for (const kite::Label::Glyph& g : label->getGlyphs()) {
                for (kite::Vec2 corner : {kite::Vec2(g.box.getMinX(), g.box.getMinY()),
                                          kite::Vec2(g.box.getMaxX(), g.box.getMinY()),
                                          kite::Vec2(g.box.getMinX(), g.box.getMaxY()),
                                          kite::Vec2(g.box.getMaxX(), g.box.getMaxY())}) {
                    ASSERT_LE(toWheel.apply(corner).length(), 510.0f) << "sector " << label->getTag();
                }
            }
            if (label->isTruncated()) {
                anyCut = true;
                EXPECT_TRUE(label->getLines().back().ends_with("…"));
            }
            EXPECT_LE(label->getContentSize().width, 280.01f);
        }
        // At the largest sizes the title never fits in the wheel.
        if (n == 2) {
            EXPECT_TRUE(anyCut);
        }
        wheelLayer()->setRotation(-0.5f * 360.0f / static_cast<float>(wheel->getSectorCount()));
        wheel->drawCallback();
        EXPECT_EQ(wheel->getResult(), title);
        wheel->removeFromParent();
        wheel = nullptr;
        harness.frame();
    }
}

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

INSTANTIATE_TEST_SUITE_P(Titles, WheelLongTitleTest,
                         ::testing::Values(LongTitleCase{"OneLongWord", std::string(300, 'W')},
                                           LongTitleCase{"ManyShortWords", repeated("go to the sea ", 25)},
                                           LongTitleCase{"Cjk", repeated("今天晚上吃什么", 40)},
                                           LongTitleCase{"Mixed", repeated("Pizza 披萨 피자 ", 25)}),
                         [](const auto& tested) { return tested.param.name; });

// Labels that read poorly on their wedge (white on the pale new-year
// wedges, red on red once drawn) are outlined; the others are not.
TEST_F(WheelBuildTest, LabelsInLowContrastWithTheirWedgeAreOutlined)
{
    for (const char* theme : {"new-year", "default", "halloween"}) {
        SCOPED_TRACE(theme);
        build(8, Settings{.theme = theme});
        const auto wedges = wedgesOf(wheelLayer());
        int outlined = 0;
        for (kite::Color3B colour : {kite::Color3B::white(), kite::Color3B::red()}) {
            for (int k = 0; k < 8; ++k) {
                auto* label = dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(k));
                label->setColor(colour);
                const kite::Color4F f = wedges[static_cast<std::size_t>((k + 1) % 8)]->getPolygons()[0].fill;
                auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
                const kite::Color3B wedge(byte(f.r), byte(f.g), byte(f.b));
                EXPECT_EQ(label->isOutlined(), kite::Label::contrastRatio(colour, wedge) < 3) << "sector " << k;
                outlined += label->isOutlined();
            }
        }
        EXPECT_GT(outlined, 0);
        wheel->removeFromParent();
        wheel = nullptr;
        harness.frame();
    }
}

TEST_F(WheelBuildTest, FewerThanTwoOptionsBuildNoSectors)
{
    for (int n : {1, 0}) {
        SCOPED_TRACE(n);
        harness.clearLog();
        build(n, {}, {"Only"});
        EXPECT_EQ(wheel->getSectorCount(), 0);
        EXPECT_EQ(wheelLayer(), nullptr);
        bool checked = false;
        for (const std::string& line : harness.log())
            checked = checked || line.find("check failed") != std::string::npos;
        EXPECT_TRUE(checked);
        // A touch on it does nothing and nothing breaks.
        sweep(45, 10, 5);
        harness.advance(1);
        wheel->removeFromParent();
        wheel = nullptr;
    }
}

// An option holds its title and its labels: replacing the title frees the
// old one and keeps the new one alive, whoever else lets go of them.
TEST(WheelItemTest, HoldsItsTitleAndLabels)
{
    const long before = kite::Ref::liveCount();
    auto* item = new WheelItem(kite::RefString::create("first"), true);
    kite::AutoreleasePool::drain();
    EXPECT_EQ(item->getTitle()->getString(), "first");
    EXPECT_TRUE(item->getStatus());

    item->setTitle(kite::RefString::create("second"));
    item->setTitle(item->getTitle());
    kite::AutoreleasePool::drain();
    EXPECT_EQ(item->getTitle()->getString(), "second");
    EXPECT_EQ(kite::Ref::liveCount(), before + 2);

    kite::Label* label = kite::Label::create();
    item->addLabel(label);
    kite::AutoreleasePool::drain();
    ASSERT_EQ(item->getLabelList().size(), 1u);
    EXPECT_EQ(item->getLabelList().at(0), label);

    item->release();
    EXPECT_EQ(kite::Ref::liveCount(), before);
}

TEST(WheelAngles, UtilityFunctions)
{
    EXPECT_DOUBLE_EQ(Wheel::degrees_to_radian(180), 3.141592653589793);
    const std::pair<float, float> differences[] = {{10, 350}, {350, 10}, {180, 0}, {0, 180}, {-170, 30}};
    const float expected[] = {20, -20, -180, -180, 160};
    for (std::size_t i = 0; i < std::size(differences); ++i) {
        EXPECT_FLOAT_EQ(Wheel::getAngleDifference(differences[i].first, differences[i].second), expected[i])
            << i;
    }
    EXPECT_FLOAT_EQ(Wheel::getAngleOfTwoVectors({0, 0}, {0, 10}), -90);
    EXPECT_FLOAT_EQ(Wheel::getAngleOfTwoVectors({5, 5}, {5, -5}), 90);
    const std::pair<float, float> mapped[] = {{0, 0},     {180, 180}, {90, 90},   {-1, 359},
                                              {-90, 270}, {-91, 269}, {-180, 180}};
    for (auto [in, out] : mapped) {
        EXPECT_FLOAT_EQ(Wheel::changingAngleAccordingToCoordinateSystem({}, {}, in), out) << in;
    }
}

}  // namespace
}  // namespace wheeltest
