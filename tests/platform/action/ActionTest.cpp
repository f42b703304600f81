/*
 * Checks easing curves, actions and scheduled callbacks by moving a stage forward with chosen
 * frame times and looking at the nodes after each frame. Most tests follow one path: add a node,
 * start an action or a schedule on it, call frame(dt), then compare a property or a call count
 * with a value worked out from the elapsed time. Uneven and oversized frames show that time left
 * over when one action ends goes on to the next. The later tests change nodes, actions and
 * schedules from inside callbacks or while a node is off the stage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "action/Action.h"
#include "action/ActionManager.h"
#include "support/StageFixture.h"

using namespace kite;

namespace {

// --- easing ------------------------------------------------------------------

struct EaseCase {
    const char* name;
    std::function<float(float)> curve;
    // The closed form of the same curve, worked out in double so that its own rounding stays far
    // below the tolerance.
    std::function<double(double)> expected;
};

TEST(Easing, CurvesMatchTheirFormulaAndAreClampedToTheUnitRange)
{
    // powerIn raises t to the rate and powerOut to one over the rate, so 0.4 gives 1 / 0.4 = 2.5.
    // The four bezier numbers are the heights of the control points, with t used directly as the
    // curve parameter: 0.1, 1, 1, 1 sums to 1 - 0.9 * (1 - t)^3.
    const std::vector<EaseCase> cases = {
        {"powerIn 0.5", [](float t) { return easing::powerIn(t, 0.5f); },
         [](double t) { return std::sqrt(t); }},
        {"powerIn 2", [](float t) { return easing::powerIn(t, 2); }, [](double t) { return t * t; }},
        {"powerOut 0.4 is t^2.5", [](float t) { return easing::powerOut(t, 0.4f); },
         [](double t) { return std::pow(t, 2.5); }},
        {"powerOut 0.3", [](float t) { return easing::powerOut(t, 0.3f); },
         [](double t) { return std::pow(t, 1 / 0.3); }},
        {"bezier 0.1 1 1 1", [](float t) { return easing::cubicBezier(t, 0.1f, 1, 1, 1); },
         [](double t) { return 1 - 0.9 * std::pow(1 - t, 3); }},
        {"bezier 0 0 1 1", [](float t) { return easing::cubicBezier(t, 0, 0, 1, 1); },
         [](double t) { return 3 * (1 - t) * t * t + t * t * t; }},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (double t : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0})
            EXPECT_NEAR(c.curve(static_cast<float>(t)), c.expected(t), 1e-5) << "t = " << t;
        // Input outside 0..1 must give the value at the nearer end, which need not be 0: the
        // bezier that starts at 0.1 returns 0.1 for t = -0.5.
        EXPECT_NEAR(c.curve(-0.5f), c.expected(0), 1e-6);
        EXPECT_NEAR(c.curve(1.5f), c.expected(1), 1e-6);
    }
    // The spin's curve jumps a tenth of the way at once.
    EXPECT_FLOAT_EQ(easing::cubicBezier(0, 0.1f, 1, 1, 1), 0.1f);
}

// --- single actions at uneven frame times --------------------------------------

float readX(Node* n)
{
    return n->getPositionX();
}
float readY(Node* n)
{
    return n->getPositionY();
}
float readRotation(Node* n)
{
    return n->getRotation();
}
float readOpacity(Node* n)
{
    return n->getOpacity();
}

// One row of the step test: prepare sets the starting state, make builds the action, and read
// picks the property to compare. make is a function so that the action is created right before it
// runs, not while the table is being built.
struct StepCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    std::vector<float> dts;       // frame times; the last one ends the action
    std::vector<float> expected;  // the value after each frame
};

class ActionSteps : public stage::StageTest {};

TEST_F(ActionSteps, IntermediateAndEndValuesFollowTheElapsedTime)
{
    const auto at = [](float x, float y) { return [x, y](Node* n) { n->setPosition(x, y); }; };
    const auto turned = [](float r) { return [r](Node* n) { n->setRotation(r); }; };
    const auto opaque = [](int o) { return [o](Node* n) { n->setOpacity(static_cast<std::uint8_t>(o)); }; };
    // Expected values come from the summed frame times. For "MoveTo x" these are 0.1, 0.45, 0.5
    // and 1.2 s of a 1 s move, giving 10, 45, 50 and, held at the end, 100. Easing bends the
    // fraction first: the spin stands at 1.5 / 7.5 = 0.2 after one frame, the curve gives 1 - 0.9
    // * 0.512 = 0.5392, and 7200 times that is 3882.24. Rotations are not wrapped at a full turn,
    // so -720 stays -720.
    const std::vector<StepCase> cases = {
        {"MoveTo x",
         at(0, 0),
         [] { return MoveTo::create(1, Vec2(100, 40)); },
         readX,
         {0.1f, 0.35f, 0.05f, 0.7f},
         {10, 45, 50, 100}},
        {"MoveTo y", at(0, 0), [] { return MoveTo::create(1, Vec2(100, 40)); }, readY, {0.25f, 2}, {10, 40}},
        {"MoveBy",
         at(20, 0),
         [] { return MoveBy::create(0.5f, Vec2(-60, 0)); },
         readX,
         {0.125f, 0.125f, 1},
         {5, -10, -40}},
        {"RotateBy from 30",
         turned(30),
         [] { return RotateBy::create(0.5f, 90); },
         readRotation,
         {0.2f, 0.2f, 0.3f},
         {66, 102, 120}},
        {"RotateBy past a turn",
         turned(0),
         [] { return RotateBy::create(0.4f, -720); },
         readRotation,
         {0.1f, 0.05f, 0.5f},
         {-180, -270, -720}},
        {"FadeIn",
         opaque(0),
         [] { return FadeIn::create(0.3f); },
         readOpacity,
         {0.1f, 0.1f, 0.5f},
         {85, 170, 255}},
        {"FadeOut from 200",
         opaque(200),
         [] { return FadeOut::create(1); },
         readOpacity,
         {0.5f, 0.25f, 0.5f},
         {100, 50, 0}},
        {"FadeTo", opaque(0), [] { return FadeTo::create(0.2f, 100); }, readOpacity, {0.05f, 1}, {25, 100}},
        {"EaseIn 0.5",
         at(0, 0),
         [] { return EaseIn::create(MoveTo::create(1, Vec2(100, 0)), 0.5f); },
         readX,
         {0.25f, 0.39f, 1},
         {50, 80, 100}},
        {"EaseOut 0.4",
         at(0, 0),
         [] { return EaseOut::create(MoveTo::create(0.8f, Vec2(0, -600)), 0.4f); },
         readY,
         {0.4f, 0.4f},
         {-600 * std::pow(0.5f, 2.5f), -600}},
        {"EaseBezier spin",
         turned(0),
         [] { return EaseBezier::create(RotateBy::create(7.5f, 7200), 0.1f, 1, 1, 1); },
         readRotation,
         {1.5f, 3, 3},
         {3882.24f, 6785.28f, 7200}},
        {"Sequence hands on the rest of a frame",
         at(0, 0),
         [] {
             // The first frame of 0.3 s uses 0.2 s to finish the move to 20. The remaining 0.1 s
             // is half of the second move and adds 10, hence 30.
             return Sequence::create({MoveTo::create(0.2f, Vec2(20, 0)), MoveBy::create(0.2f, Vec2(20, 0))});
         },
         readX,
         {0.3f, 0.1f},
         {30, 40}},
        {"Sequence with a delay",
         at(0, 0),
         [] {
             // After 0.6 s the delay has used 0.5 s, so the move is 0.1 s into its 0.5 s and x is
             // 2.
             return Sequence::create({DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(10, 0))});
         },
         readX,
         {0.4f, 0.2f, 0.4f},
         {0, 2, 10}},
        {"Repeat hands on the rest of a repetition",
         turned(0),
         [] { return Repeat::create(RotateBy::create(0.1f, 10), 3); },
         readRotation,
         {0.25f, 0.1f},
         {25, 30}},
        {"Spawn ends with its longest member",
         at(0, 0),
         [] {
             // The move is done at 0.2 s, but the rotation keeps the whole spawn running until 0.4
             // s. At 0.3 s x therefore rests at 20 while the action still counts as running.
             return Spawn::create({MoveTo::create(0.2f, Vec2(20, 0)), RotateBy::create(0.4f, 40)});
         },
         readX,
         {0.1f, 0.2f, 0.2f},
         {10, 20, 20}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops before the loop below could index past the shorter list.
        ASSERT_EQ(c.dts.size(), c.expected.size());
        Node* node = addNode();
        c.prepare(node);
        node->runAction(c.make());
        for (std::size_t i = 0; i < c.dts.size(); ++i) {
            // The earlier frame times of a row must add up to less than the duration, and the last
            // one must reach it, or this count and the one after the loop fail. A composite such
            // as Sequence counts as one action.
            EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "before frame " << i;
            frame(c.dts[i]);
            EXPECT_NEAR(c.read(node), c.expected[i], 0.02) << "after frame " << i;
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

// --- leftover time over a long chain -------------------------------------------

// The flap's canned animation: 35 ticks of 0.15 s, each a callback at its
// start and a swing out and back.
struct FrameRate {
    const char* name;
    std::vector<float> pattern;  // frame times, repeated
};

// WithParamInterface adds GetParam without bringing in a second testing::Test base, which
// TestWithParam would do.
class ChainAtAnyFrameRate : public stage::StageTest, public ::testing::WithParamInterface<FrameRate> {};

TEST_P(ChainAtAnyFrameRate, ThirtyFiveTicksTakeFivePointTwoFiveSeconds)
{
    Node* flap = addNode();
    int ticks = 0;
    // The swing out, the swing back and the delay take 0.05 s each, so a tick lasts 0.15 s and 35
    // of them take 5.25 s. The callback takes no time and fires as its tick begins.
    auto* tick = Spawn::create({CallFunc::create([&] { ++ticks; }),
                                Sequence::create({RotateBy::create(0.05f, -50), RotateBy::create(0.05f, 50),
                                                  DelayTime::create(0.05f)})});
    bool finished = false;
    flap->runAction(Sequence::create({Repeat::create(tick, 35), CallFunc::create([&] { finished = true; })}));

    const std::vector<float>& pattern = GetParam().pattern;
    double now = 0;
    // The small margin ends the loop even when the added float frame times land a hair below 5.25.
    for (std::size_t i = 0; now < 5.25 - 1e-6; ++i) {
        // Checked before the frame is run, so a chain that ends while time is still left fails
        // here.
        ASSERT_FALSE(finished) << "finished early, at " << now << " s";
        const float dt = pattern[i % pattern.size()];
        frame(dt);
        now += dt;
        // A tick counts as soon as it starts, hence the + 1: at 2/7 s, 0.2857 / 0.15 is 1.9, which
        // floors to 1 and gives 2 ticks due. The 1e-6 keeps a sum just under a boundary from
        // losing a tick, and the minimum of 35 covers the end, where the formula goes past it.
        const int due = std::min(35, static_cast<int>(std::floor(now / 0.15 + 1e-6)) + 1);
        ASSERT_EQ(ticks, due) << "at " << now << " s";
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(ticks, 35);
    // Each tick turns by -50 and then by 50, so a swing cut short or run too far would remain as a
    // rotation here.
    EXPECT_NEAR(flap->getRotation(), 0, 1e-3);
    EXPECT_EQ(flap->getNumberOfRunningActions(), 0u);
}

// The rates put tick boundaries at different places within a frame. A 0.2 s frame is longer than a
// tick, and the single 6 s frame has to fire all 35 callbacks and the final one by itself.
INSTANTIATE_TEST_SUITE_P(Rates, ChainAtAnyFrameRate,
                         ::testing::Values(FrameRate{"fps60", {1.0f / 60}}, FrameRate{"fps7", {1.0f / 7}},
                                           FrameRate{"fps144", {1.0f / 144}},
                                           FrameRate{"uneven", {0.016f, 0.2f, 0.033f, 0.001f, 0.09f}},
                                           FrameRate{"oneHugeFrame", {6}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(ActionSteps, ACallbackAtTheEndOfASequenceRunsInTheFrameItsTimeComes)
{
    struct Case {
        float delay;
        float fps;
        int frames;  // the frame in which the callback runs
    };
    // The frame count is the first whose total time reaches the delay: at 7 fps three frames make
    // 0.43 s and four make 0.57 s, so 0.5 s needs 4. A zero delay still waits for the first frame.
    for (const Case& c : {Case{0.5f, 60, 30}, Case{2.5f, 60, 150}, Case{7.5f, 60, 450}, Case{0.5f, 7, 4},
                          Case{0.5f, 2, 1}, Case{0, 60, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.delay << " s at " << c.fps << " fps");
        Node* node = addNode();
        int called = 0;
        node->runAction(Sequence::create({DelayTime::create(c.delay), CallFunc::create([&] { ++called; })}));
        int frames = 0;
        // The limit turns a callback that never comes into a failed count instead of an endless
        // loop.
        while (called == 0 && frames < 1000) {
            frame(1 / c.fps);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        // A further second shows that the callback does not run again.
        frame(1);
        EXPECT_EQ(called, 1);
        node->removeFromParent();
    }
}

// --- callbacks that end their own action ----------------------------------------

// A node that reports its destruction.
class Probe : public Node {
public:
    // The flag must outlive the node, because the destructor writes through this pointer.
    static Probe* create(bool* destroyed)
    {
        auto* p = new Probe();
        p->destroyed = destroyed;
        return createWithInit(p);
    }
    ~Probe() override { *destroyed = true; }

private:
    bool* destroyed = nullptr;
};

struct SelfEnding {
    const char* name;
    // Builds the action around `end` (the callback that ends it); `after` runs
    // if anything of the action goes on afterwards.
    std::function<FiniteTimeAction*(FiniteTimeAction* end, std::function<void()> after)> make;
};

TEST_F(ActionSteps, ACallbackMayRemoveItsNodeOrStopItsActionMidStep)
{
    // In each shape, work still waits behind `end` when it fires. The sequence reaches it at 0.1 s
    // of a 0.5 s frame with 0.4 s left to hand on, the spawn has further members to step, and the
    // repeat has the rest of its round and more rounds to come.
    const std::vector<SelfEnding> shapes = {
        {"sequence",
         [](FiniteTimeAction* end, std::function<void()> after) {
             return Sequence::create(
                 {DelayTime::create(0.1f), end, CallFunc::create(after), MoveBy::create(1, Vec2(50, 0))});
         }},
        {"spawn",
         [](FiniteTimeAction* end, std::function<void()> after) {
             return Spawn::create({end, CallFunc::create(after), RotateBy::create(1, 90)});
         }},
        {"repeat",
         [](FiniteTimeAction* end, std::function<void()> after) {
             return Repeat::create(Sequence::create({end, CallFunc::create(after), DelayTime::create(0.01f)}),
                                   5);
         }},
    };
    enum class How { RemoveWithCleanup, RemoveWithoutCleanup, StopOwnAction };
    for (How how : {How::RemoveWithCleanup, How::RemoveWithoutCleanup, How::StopOwnAction}) {
        for (const SelfEnding& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << shape.name << " / way " << static_cast<int>(how));
            bool destroyed = false;
            Probe* node = Probe::create(&destroyed);
            scene()->addChild(node);
            Node* sibling = addNode();
            // Without this, leftover references could keep the node alive after its removal, and
            // the callback would not be destroying a node whose action is in the middle of a step.
            frame(0);  // the pool lets go: the scene holds the only references

            int after = 0;
            // Captured by reference, because the value exists only once runAction has returned; it
            // has to be set before the callback uses it.
            Action* running = nullptr;
            auto* end = CallFunc::create([&, node] {
                if (how == How::StopOwnAction)
                    node->stopAction(running);
                else
                    scene()->removeChild(node, how == How::RemoveWithCleanup);
            });
            running = node->runAction(shape.make(end, [&] { ++after; }));
            // The sibling's action shares the frames with the one being ended. It must still get
            // its full second of turning, to 100, undisturbed by the removal.
            sibling->runAction(RotateBy::create(1, 100));

            frame(0.5f);
            frame(1);
            EXPECT_EQ(after, 0);
            // Removal destroys the node with or without cleanup, so an action left running must
            // not hold on to it. Only stopping the action leaves the node in the scene.
            EXPECT_EQ(destroyed, how != How::StopOwnAction);
            EXPECT_NEAR(sibling->getRotation(), 100, 1e-3);
            if (how == How::StopOwnAction) {
                EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
                // The sequence's move comes after `end`, so it must not have started.
                EXPECT_EQ(node->getPositionX(), 0);
                node->removeFromParent();
            }
            sibling->removeFromParent();
        }
    }
}

// --- off stage -------------------------------------------------------------------

TEST_F(ActionSteps, ActionsAndSchedulesStandStillOffStageAndResumeWhereTheyStood)
{
    enum class Off { RemovedAndReadded, ParentRemoved, StartedBeforeAdded };
    for (Off off : {Off::RemovedAndReadded, Off::ParentRemoved, Off::StartedBeforeAdded}) {
        SCOPED_TRACE(static_cast<int>(off));
        Node* parent = addNode();
        // This reference keeps the node alive while it has no parent.
        RefPtr<Node> node = Node::create();
        int calls = 0;
        if (off != Off::StartedBeforeAdded) parent->addChild(node);
        // In the StartedBeforeAdded case the node is not in the scene yet, so the action and the
        // schedule have to wait for it.
        node->runAction(RotateBy::create(1, 100));
        node->schedule("count", [&](float) { ++calls; });

        if (off != Off::StartedBeforeAdded) {
            frame(0.25f);
            EXPECT_NEAR(node->getRotation(), 25, 1e-3);
            EXPECT_EQ(calls, 1);
        }
        RefPtr<Node> keepParent = parent;
        // Passing false skips the cleanup, so the action and the schedule survive the removal and
        // can resume later.
        if (off == Off::RemovedAndReadded) parent->removeChild(node, false);
        if (off == Off::ParentRemoved) scene()->removeChild(parent, false);
        const float before = node->getRotation();
        const int callsBefore = calls;
        // These two frames add up to a full second, enough to finish the rotation if off-stage
        // time counted.
        frame(0.5f);
        frame(0.5f);
        EXPECT_EQ(node->getRotation(), before);
        EXPECT_EQ(calls, callsBefore);

        if (off == Off::RemovedAndReadded || off == Off::StartedBeforeAdded) parent->addChild(node);
        if (off == Off::ParentRemoved) scene()->addChild(parent);
        frame(0.25f);
        // A quarter of a second adds 25 degrees to where the node stood: 25 becomes 50, or 0
        // becomes 25 if it was started before being added. Time spent off stage is not made up
        // for.
        EXPECT_NEAR(node->getRotation(), before + 25, 1e-3);
        EXPECT_EQ(calls, callsBefore + 1);
        parent->removeFromParent();
    }
}

// --- per-frame callbacks ------------------------------------------------------------

TEST_F(ActionSteps, ScheduleChangesDuringAFrameTakeEffectFromTheNextFrame)
{
    Node* a = addNode();
    Node* b = addNode();
    std::vector<std::string> calls;
    // Shared by the loop and the callbacks: it tells "first" which change to make in which frame.
    int frameNo = 0;
    a->schedule("first", [&](float) {
        calls.push_back("first");
        if (frameNo == 0) a->schedule("added", [&](float) { calls.push_back("added"); });
        // "later" would have its turn after "first", and it is already missing from this same
        // frame's expected calls.
        if (frameNo == 1) b->unschedule("later");
        // A callback replaces itself under its own key while it is running. The old one completes
        // this call, and the new one runs from the next frame, behind "added".
        if (frameNo == 2) a->schedule("first", [&](float) { calls.push_back("replacement"); });
    });
    b->schedule("later", [&](float) { calls.push_back("later"); });
    b->schedule("self", [&](float dt) {
        calls.push_back("self " + std::to_string(static_cast<int>(std::lround(dt * 100))));
        // Removing itself from inside its own call leaves one entry, "self 25", from the 0.25 s
        // frame.
        b->unschedule("self");
    });

    const std::vector<std::vector<std::string>> expected = {
        {"first", "later", "self 25"},
        {"first", "added"},
        {"first", "added"},
        {"added", "replacement"},
    };
    for (frameNo = 0; frameNo < static_cast<int>(expected.size()); ++frameNo) {
        calls.clear();
        frame(0.25f);
        EXPECT_EQ(calls, expected[frameNo]) << "frame " << frameNo;
    }
    // The key stays scheduled because the replacement took it over.
    EXPECT_TRUE(a->isScheduled("first"));
    EXPECT_FALSE(b->isScheduled("later"));
    EXPECT_FALSE(b->isScheduled("self"));
}

}  // namespace
