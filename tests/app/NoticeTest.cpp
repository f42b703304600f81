// The notice: its action, and how it goes away.
#include "Notice.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

class NoticeTest : public SceneFixture {};

TEST_F(NoticeTest, TheActionRunsOnceAndATouchElsewhereOrTimeEndsIt)
{
    int undone = 0;
    Notice* notice = Notice::show(scene(), "Deleted \"Lunch\"", "Undo", [&] { ++undone; });
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->getActionItem(), nullptr);
    harness.frame();
    harness.tap(worldCentre(notice->getActionItem()));
    harness.frame();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(Notice::current(), nullptr);

    // A tap anywhere else ends it without the action.
    Notice::show(scene(), "Deleted \"Soup\"", "Undo", [&] { ++undone; });
    harness.tap(kite::Vec2(100, 1900));
    harness.frame();
    EXPECT_EQ(Notice::current(), nullptr);
    EXPECT_EQ(undone, 1);

    // A new notice replaces the last; each goes after its seconds.
    Notice::show(scene(), "first");
    Notice* second = Notice::show(scene(), "second", "", {}, 2);
    EXPECT_EQ(Notice::current(), second);
    EXPECT_EQ(harness.findNodes([](kite::Node* n) { return dynamic_cast<Notice*>(n) != nullptr; }).size(), 1u);
    harness.advance(1.9);
    EXPECT_EQ(Notice::current(), second);
    harness.advance(0.2);
    EXPECT_EQ(Notice::current(), nullptr);
}

}  // namespace
}  // namespace scenetest
