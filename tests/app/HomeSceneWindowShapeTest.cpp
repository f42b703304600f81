// Every window shape shows every control of every view inside the window,
// and a tap at a control's pixels reaches it.
#include "SceneFixture.h"
#include "support/CaseName.h"
#include "system/RenderView.h"
#include "ui/ScrollView.h"

namespace scenetest {
namespace {

// Walks through the home, titles, draw, result and settings views once for each window size and
// checks in window pixels that the buttons and fields lie inside the frame. The frame of a Shape
// goes to the fixture's constructor, so the app starts at that size, and the same frame is the
// bound the boxes are checked against. pixelBox maps nodes to pixels and tapAtPixels maps back, so
// both directions of the mapping are used. The steps build on each other: a tap opens the view
// that the next check measures.
struct Shape {
    const char* name;
    kite::Size frame;
};
// GoogleTest finds this overload by argument lookup and prints the name in failures; without it
// the parameter would show as raw bytes.
void PrintTo(const Shape& s, std::ostream* os)
{
    *os << s.name;
}

class HomeSceneWindowShapeTest : public SceneFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can be read
    // here, and the harness gets this frame instead of the default 192 x 256.
    HomeSceneWindowShapeTest() : SceneFixture(GetParam().frame) {}

    kite::RenderView* view() const { return kite::Director::getInstance()->getRenderView(); }

    // Takes the node's content rectangle from its own space through world space to pixels, so the
    // position and scale of its ancestors are included.
    kite::Rect pixelBox(const kite::Node* node) const
    {
        const kite::Size s = node->getContentSize();
        return view()
            ->getDesignToPixels()
            .concat(node->getNodeToWorldTransform())
            .apply(kite::Rect(0, 0, s.width, s.height));
    }

    // The scroll view a node is in, if any.
    static const kite::ScrollView* scrollerOf(const kite::Node* node)
    {
        // Starts at the parent, so a scroll view is not taken for its own scroller; the nearest
        // one wins.
        for (const kite::Node* n = node->getParent(); n; n = n->getParent()) {
            if (auto* scroller = dynamic_cast<const kite::ScrollView*>(n)) return scroller;
        }
        return nullptr;
    }

    // Buttons and fields shown on stage; in a list, those of the rows in
    // sight (the others scroll out of view by design).
    void expectEveryControlInside(const char* where) const
    {
        const kite::Size frame = GetParam().frame;
        const auto controls = harness.findNodes([this](kite::Node* n) {
            const bool control = dynamic_cast<kite::MenuItem*>(n) || dynamic_cast<kite::TextField*>(n);
            if (!control || !shown(n) || n->getContentSize().width <= 0) return false;
            const kite::ScrollView* scroller = scrollerOf(n);
            if (!scroller) return true;
            // A row counts only when its full height is in the list: with a list from 100 to 500,
            // a box from 480 to 520 is skipped. Widths are left to the frame check below.
            const kite::Rect list = pixelBox(scroller), box = pixelBox(n);
            return box.getMinY() >= list.getMinY() && box.getMaxY() <= list.getMaxY();
        });
        // With no controls found the loop below would pass without checking anything.
        EXPECT_FALSE(controls.empty()) << where;
        for (const kite::Node* node : controls) {
            const kite::Rect box = pixelBox(node);
            // Half a pixel of slack absorbs rounding: in a 390 wide frame a right edge at 390.4
            // passes and one at 390.6 fails.
            EXPECT_TRUE(box.getMinX() >= -0.5f && box.getMinY() >= -0.5f &&
                        box.getMaxX() <= frame.width + 0.5f && box.getMaxY() <= frame.height + 0.5f)
                << where << ": a " << typeid(*node).name() << " at " << box.getMinX() << "," << box.getMinY()
                << " - " << box.getMaxX() << "," << box.getMaxY() << " is outside " << frame.width << " x "
                << frame.height;
        }
    }

    // Taps the themed button where its centre is drawn, through the pixel
    // to design mapping the window's mouse uses.
    void tapAtPixels(const std::string& file)
    {
        kite::ImageMenuItem* item = themedButton(file);
        ASSERT_NE(item, nullptr) << file;
        const kite::Rect box = pixelBox(item);
        const kite::Vec2 pixel(box.getMidX(), box.getMidY());
        harness.tap(view()->pixelsToDesign(pixel));
    }
};

TEST_P(HomeSceneWindowShapeTest, EveryViewFitsAndTheButtonsAnswerAtTheirPixels)
{
    expectEveryControlInside("home");
    typeNumber("4");
    tapAtPixels("btn-ok.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    expectEveryControlInside("titles");

    tapAtPixels("btn-start.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::drawView);
    // The wheel needs this time to come up and take touches; spinToResult below depends on it.
    harness.advance(0.6);
    expectEveryControlInside("draw");
    const kite::Rect wheel = pixelBox(scene()->getWheel());
    EXPECT_GT(wheel.size.width, 0);

    spinToResult();
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::resultView);
    expectEveryControlInside("result");

    tapAtPixels("btn-home.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    tapAtPixels("icon-setting.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::settingPopupView);
    expectEveryControlInside("settings");
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Windows, HomeSceneWindowShapeTest,
                         ::testing::Values(Shape{"Portrait3by4", {768, 1024}},
                                           Shape{"Portrait9by16", {900, 1600}},
                                           Shape{"Landscape16by9", {1600, 900}}, Shape{"Square", {800, 800}},
                                           Shape{"Phone", {390, 844}}, Shape{"Ultrawide", {2560, 1080}},
                                           Shape{"Minimum", {360, 480}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace scenetest
