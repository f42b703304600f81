// The loupe under the pointer on wheels whose sectors are too thin to read.
#include <cmath>

#include "WheelFixture.h"
#include "scene/DrawNode.h"

namespace wheeltest {
namespace {

// At the desktop window's size, where labels are drawn at half the design size.
class WheelLoupeTest : public WheelFixture {
protected:
    WheelLoupeTest() : WheelFixture({768, 1024}) {}

    // The sector under the pointer, from the wheel layer's turn alone.
    int sectorUnderPointer() const
    {
        const int n = wheel->getSectorCount();
        const double s = 360.0 / n;
        double angle = std::fmod(-static_cast<double>(wheelLayer()->getRotation()), 360.0);
        if (angle <= 0) angle += 360;
        return std::min(n - 1, static_cast<int>(angle / s));
    }

    // The fill of the wedge sector k lies on (wedge k + 1).
    kite::Color3B wedgeColourOfSector(int k) const
    {
        std::vector<kite::DrawNode*> wedges;
        for (kite::Node* child : wheelLayer()->getChildren()) {
            if (auto* wedge = dynamic_cast<kite::DrawNode*>(child)) wedges.push_back(wedge);
        }
        const kite::Color4F c = wedges.at(static_cast<std::size_t>((k + 1) % wheel->getSectorCount()))->getPolygons()[0].fill;
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
        return {byte(c.r), byte(c.g), byte(c.b)};
    }

    // The loupe shows the sector under the pointer in the middle and three
    // on each side in rim order, with their titles, wedge colours and label
    // colours.
    // Draws the screen: the loupe follows the wheel as it is drawn.
    void draw()
    {
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(harness.screenshot(pixels, width, height));
    }

    void expectLoupeAroundThePointer()
    {
        draw();
        WheelLoupe* loupe = wheel->getLoupe();
        ASSERT_NE(loupe, nullptr);
        const int n = wheel->getSectorCount();
        const int k = sectorUnderPointer();
        ASSERT_EQ(loupe->getCentreSector(), k);
        const std::vector<int> sectors = loupe->getSectors();
        const std::vector<std::string> shown = loupe->getShownTitles();
        ASSERT_EQ(sectors.size(), 7u);
        for (int i = 0; i < 7; ++i) {
            const int expected = ((k + i - 3) % n + n) % n;
            SCOPED_TRACE("cell " + std::to_string(i) + ", sector " + std::to_string(expected));
            EXPECT_EQ(sectors[static_cast<std::size_t>(i)], expected);
            auto* label = dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(expected));
            ASSERT_NE(label, nullptr);
            std::string text = shown[static_cast<std::size_t>(i)];
            const std::string ellipsis = "…";
            if (text.ends_with(ellipsis)) text.resize(text.size() - ellipsis.size());
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(label->getString().rfind(text, 0), 0u) << label->getString() << " / " << text;
        }
        // The middle cell is wide enough for the whole of a short title.
        EXPECT_EQ(shown[3], dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(k))->getString());
        int i = 0;
        for (kite::Node* child : loupe->getChildren()) {
            auto* fill = dynamic_cast<kite::ColorLayer*>(child);
            if (!fill || child == loupe->getChildren().front()) continue;
            EXPECT_EQ(fill->getColor(), wedgeColourOfSector(sectors[static_cast<std::size_t>(i)])) << "cell " << i;
            ++i;
        }
        EXPECT_EQ(i, 7);
    }
};

struct LoupeCase {
    int options;
    bool loupe;
};

class WheelLoupeCountTest : public WheelLoupeTest, public ::testing::WithParamInterface<LoupeCase> {};

// Sectors under 3 degrees (over 120 options), or text under 8 pixels on
// screen (none at this size), get a loupe; readable wheels do not.
TEST_P(WheelLoupeCountTest, ThinSectorsGetALoupe)
{
    build(GetParam().options);
    EXPECT_EQ(wheel->getLoupe() != nullptr, GetParam().loupe);
    if (wheel->getLoupe()) {
        EXPECT_EQ(wheel->getLoupe()->getParent(), wheel);
        expectLoupeAroundThePointer();
    }
}

INSTANTIATE_TEST_SUITE_P(OptionCounts, WheelLoupeCountTest,
                         ::testing::Values(LoupeCase{7, false}, LoupeCase{100, false}, LoupeCase{120, false},
                                           LoupeCase{121, true}, LoupeCase{150, true}, LoupeCase{360, true},
                                           LoupeCase{999, true}),
                         [](const auto& tested) { return "n" + std::to_string(tested.param.options); });

// While the wheel turns under a finger and while it spins, every frame
// shows the sectors around the pointer; at rest the middle is the result.
TEST_F(WheelLoupeTest, FollowsTheWheelEveryFrameAndSettlesOnTheResult)
{
    build(999);
    press();
    for (float angle : angles(360, 300, 0.7f)) {
        moveWheelTo(angle);
        expectLoupeAroundThePointer();
    }
    finish(End::Lift);
    for (int frame = 0; frame < 60 * 9; frame += 7) {
        harness.advance(7.0 / 60);
        expectLoupeAroundThePointer();
    }
    ASSERT_FALSE(wheel->getResult().empty()) << "the spin has come to rest";
    EXPECT_EQ(wheel->getLoupe()->getShownTitles()[3], wheel->getResult());
}

// Options drawn while repeats are off turn red on the wheel, and in the loupe.
TEST_F(WheelLoupeTest, TitlesTakeTheirLabelsColour)
{
    build(999);
    const int k = sectorUnderPointer();
    auto* label = dynamic_cast<kite::Label*>(wheelLayer()->getChildByTag(k));
    label->setColor(kite::Color3B::red());
    draw();
    kite::Label* centre = nullptr;
    for (kite::Node* node : harness.findNodes([&](kite::Node* n) {
             auto* l = dynamic_cast<kite::Label*>(n);
             return l && l->getParent() == wheel->getLoupe() && l->getString() == label->getString();
         })) {
        centre = dynamic_cast<kite::Label*>(node);
    }
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->getColor(), kite::Color3B::red());
}

}  // namespace
}  // namespace wheeltest
