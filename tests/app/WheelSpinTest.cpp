// The spin: wheel angle, prediction and result, the drag's direction, the
// no-repeat rule and its bounded re-roll, and the log of a spin.
#include <algorithm>
#include <cmath>
#include <set>

#include "WheelFixture.h"
#include "scene/Label.h"

namespace wheeltest {
namespace {

class WheelSpinTest : public WheelFixture {
protected:
    // The signed spin distance the last release logged.
    float lastDistance() const
    {
        const auto lines = logLines("distance:");
        return lines.empty() ? 0 : std::stof(lines.back().substr(9));
    }
    // The layer's rotation when the last release made its first prediction.
    float releasedRotation() const
    {
        const auto lines = logLines("wheelLayer->getRotation():");
        return lines.empty() ? 0 : std::stof(lines.back().substr(26));
    }
    std::string lastPreview() const
    {
        const auto lines = logLines("preview result:");
        return lines.empty() ? std::string() : lines.back().substr(15);
    }
    // Lets a released spin run to its end and the result be taken.
    void restAndResult() { harness.advance(8.6); }
};

TEST_F(WheelSpinTest, WheelAngleFromTheLayersRotation)
{
    build(6);
    const std::pair<float, float> cases[] = {{0, 360},         {360, 360},  {-180, 180},
                                             {720.5f, 359.5f}, {180, 180},  {90, 270},
                                             {-90, 90},        {-360, 360}, {-7200.25f, 0.25f}};
    for (auto [rotation, angle] : cases) {
        wheelLayer()->setRotation(rotation);
        EXPECT_NEAR(wheel->getRotation(), angle, 1e-3) << "rotation " << rotation;
    }
}

struct PredictionCase {
    int options;
    float rotation, distance;
    int sector;  // expected sector under the pointer at rest
};

class WheelPredictionTest : public WheelSpinTest, public ::testing::WithParamInterface<PredictionCase> {};

TEST_P(WheelPredictionTest, SectorUnderThePointerAtRest)
{
    const PredictionCase c = GetParam();
    build(c.options);
    wheelLayer()->setRotation(c.rotation);
    const int option = wheel->getResultByDistance(c.distance);
    EXPECT_EQ(option, c.sector % c.options);
    EXPECT_EQ(lastPreview(), "Option " + std::to_string(c.sector % c.options));
}

INSTANTIATE_TEST_SUITE_P(
    Borders, WheelPredictionTest,
    ::testing::Values(
        // A wheel that has not moved is over the last sector.
        PredictionCase{6, 0, 0, 5}, PredictionCase{5, 0, 0, 4}, PredictionCase{7, 0, 0, 6},
        PredictionCase{13, 0, 0, 12}, PredictionCase{999, 0, 0, 998}, PredictionCase{2, 0, 0, 5},
        // On a border the lower sector wins.
        PredictionCase{6, 0, -60, 0}, PredictionCase{6, 0, -120, 1}, PredictionCase{6, -300, 0, 4},
        PredictionCase{6, 0, -60.01f, 1}, PredictionCase{6, 0, -59.99f, 0}, PredictionCase{6, 0, 30, 5},
        PredictionCase{2, 0, -61, 1}, PredictionCase{2, 0, -121, 2}, PredictionCase{4, 0, -45, 0},
        // 73 sectors end at 359.99997 in single precision: 360 is the last one.
        PredictionCase{73, 0, 0, 72}, PredictionCase{73, 0, -360, 72}, PredictionCase{73, 0, -1, 0},
        PredictionCase{999, -7200, -30.1f, 83}),
    [](const auto& tested) { return "case" + std::to_string(tested.index); });

TEST_F(WheelSpinTest, PredictionLogsInOrder)
{
    build(6);
    harness.clearLog();
    wheel->getResultByDistance(-60);
    const std::vector<std::string> expected = {"preview result:Option 0",
                                               "wheelLayer->getRotation():0.000000", "distance:-60.000000",
                                               "getResultByDistance:60.000000"};
    EXPECT_EQ(harness.log(), expected);
}

TEST_F(WheelSpinTest, TapOrSingleMoveStartsNoSpin)
{
    for (int moves : {0, 1}) {
        SCOPED_TRACE(moves);
        build(7);
        sweep(45, 100, moves);
        const float rotation = wheelLayer()->getRotation();
        harness.advance(9);
        EXPECT_TRUE(fanfares().empty());
        EXPECT_EQ(wheelLayer()->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(wheelLayer()->getRotation(), rotation);
        EXPECT_EQ(wheel->getRotation(), 360);
        EXPECT_TRUE(wheel->isTouchEnabled());
        EXPECT_TRUE(logLines("Title OK:").empty());
        wheel->removeFromParent();
        wheel = nullptr;
    }
}

struct DirectionCase {
    int options;
    float sweep;  // wheel angle change of the drag, counter-clockwise positive
    bool clockwise;
};

class WheelDirectionTest : public WheelSpinTest, public ::testing::WithParamInterface<DirectionCase> {};

// A drag spins the way it turned the wheel, whatever the sector count.
TEST_P(WheelDirectionTest, SpinFollowsTheDrag)
{
    const DirectionCase c = GetParam();
    build(c.options);
    touchPath(angles(360, 360 + c.sweep, 1), End::Lift);
    const float released = releasedRotation();
    const float distance = lastDistance();
    EXPECT_EQ(distance > 0, c.clockwise) << distance;
    EXPECT_GE(std::fabs(distance), 7000);
    EXPECT_LT(std::fabs(distance), 7360);
    harness.advance(1);
    // Positive rotations turn clockwise on screen.
    EXPECT_EQ(wheelLayer()->getRotation() > released, c.clockwise);
}

INSTANTIATE_TEST_SUITE_P(Drags, WheelDirectionTest,
                         ::testing::Values(DirectionCase{7, 60, false}, DirectionCase{7, -60, true},
                                           DirectionCase{6, 40, false}, DirectionCase{6, -40, true},
                                           DirectionCase{2, -90, true}, DirectionCase{100, -40, true},
                                           DirectionCase{100, 40, false}, DirectionCase{999, -40, true},
                                           DirectionCase{999, 40, false}),
                         [](const auto& tested) {
                             return "n" + std::to_string(tested.param.options) +
                                    (tested.param.clockwise ? "_clockwise" : "_counterclockwise");
                         });

// Direction is read from the third move on; two moves keep the direction of
// the last drag of this wheel (a fresh wheel: counter-clockwise).
TEST_F(WheelSpinTest, TwoMovesSpinInTheHeldDirection)
{
    build(7);
    touchPath({359}, End::Lift);  // clockwise, but too short to be read
    EXPECT_LT(lastDistance(), 0);
    restAndResult();

    wheel->setTouchEnabled(true);
    touchPath(angles(wheel->getRotation(), wheel->getRotation() - 60, 1), End::Cancel);  // read: clockwise
    touchPath({wheel->getRotation() + 1}, End::Lift);  // two moves counter-clockwise
    EXPECT_GT(lastDistance(), 0);
}

// The wheel stops where the prediction said, and the result is the option
// the log called OK.
TEST_F(WheelSpinTest, RestsOnThePredictedSectorAndReportsIt)
{
    for (int n : {2, 7, 13, 100, 999}) {
        SCOPED_TRACE(n);
        build(n);
        harness.clearLog();
        touchPath(angles(360, 300, 1), End::Lift);
        const float released = releasedRotation();
        const float distance = lastDistance();
        const std::string predicted = lastPreview();
        const auto ok = logLines("Title OK:");
        ASSERT_EQ(ok.size(), 1u);
        EXPECT_EQ(ok[0], "Title OK:" + predicted);
        EXPECT_FALSE(wheel->isTouchEnabled());

        restAndResult();
        EXPECT_FLOAT_EQ(wheelLayer()->getRotation(), released + distance);
        EXPECT_EQ(wheel->getResult(), predicted);
        ASSERT_EQ(fanfares().size(), 1u);
        wheel->removeFromParent();
        wheel = nullptr;
        harness.audio().clearCalls();
    }
}

// The distance is a real number of degrees: from one start angle every
// option can be reached, also on wheels with more sectors than degrees.
TEST_F(WheelSpinTest, EveryOptionIsReachableFromOneStartAngle)
{
    for (int n : {181, 360, 999}) {
        SCOPED_TRACE(n);
        build(n);
        std::set<int> reached;
        for (int i = 0; i < 30 * n && static_cast<int>(reached.size()) < n; ++i) {
            wheelLayer()->setRotation(-123.4f);
            reached.insert(wheel->pickSpin().option);
        }
        EXPECT_EQ(static_cast<int>(reached.size()), n);
        harness.clearLog();
        wheel->removeFromParent();
        wheel = nullptr;
    }
}

// With repeats off, n spins in a row give the n options once each; the nth
// makes them all available again.
TEST_F(WheelSpinTest, NoRepeatDrawsEveryOptionOnceThenAllComeBack)
{
    for (int n : {2, 5}) {
        SCOPED_TRACE(n);
        build(n, Settings{.noRepeatResult = true});
        std::set<std::string> results;
        for (int spin = 0; spin < n; ++spin) {
            wheel->setTouchEnabled(true);
            touchPath(angles(wheel->getRotation(), wheel->getRotation() - 30, 1), End::Lift);
            restAndResult();
            results.insert(wheel->getResult());
            int available = 0;
            for (WheelItem* item : items) available += item->getStatus();
            EXPECT_EQ(available, spin + 1 == n ? n : n - spin - 1);
        }
        EXPECT_EQ(static_cast<int>(results.size()), n);
        wheel->removeFromParent();
        wheel = nullptr;
    }
}

// With two options left, drawing one leaves exactly the other, whichever
// pair it is (the last option counts like any other); only drawing the very
// last one makes them all available again.
TEST_F(WheelSpinTest, NoRepeatLeavesTheOtherOfTheLastTwo)
{
    constexpr int n = 4;
    build(n, Settings{.noRepeatResult = true});
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            for (int round = 0; round < 8; ++round) {
                SCOPED_TRACE("options " + std::to_string(a) + " and " + std::to_string(b) + " left");
                for (int j = 0; j < n; ++j) items[j]->setStatus(j == a || j == b);
                const int drawn = wheel->pickSpin().option;
                ASSERT_TRUE(drawn == a || drawn == b) << drawn;
                const int other = drawn == a ? b : a;
                for (int j = 0; j < n; ++j) EXPECT_EQ(items[j]->getStatus(), j == other) << "option " << j;
                const int last = wheel->pickSpin().option;
                EXPECT_EQ(last, other);
                for (WheelItem* item : items) EXPECT_TRUE(item->getStatus());
            }
        }
    }
}

TEST_F(WheelSpinTest, RepeatsOnNeverChangeStatusesOrReroll)
{
    build(3);
    for (int i = 0; i < 50; ++i) wheel->pickSpin();
    for (WheelItem* item : items) EXPECT_TRUE(item->getStatus());
    EXPECT_TRUE(logLines("Title:").empty());
}

// On large wheels a re-roll could run for ever; it is bounded, and past the
// bound the spin lands on an option still available.
TEST_F(WheelSpinTest, RerollIsBoundedAndEveryOptionIsDrawnOnce)
{
    for (int n : {181, 999}) {
        SCOPED_TRACE(n);
        build(n, Settings{.noRepeatResult = true});
        std::uniform_real_distribution<float> start(-720, 360);
        std::set<int> drawn;
        for (int spin = 0; spin < n; ++spin) {
            wheelLayer()->setRotation(start(Config::randomEngine()));
            harness.clearLog();
            const Wheel::SpinChoice choice = wheel->pickSpin();
            drawn.insert(choice.option);
            EXPECT_LE(logLines("Title:").size(), static_cast<std::size_t>(Wheel::maxSpinDraws));
            // Where the wheel comes to rest shows the chosen option.
            wheelLayer()->setRotation(wheelLayer()->getRotation() + choice.distance);
            EXPECT_EQ(wheel->getResultByDistance(0), choice.option);
            EXPECT_GE(std::fabs(choice.distance), 7000);
            EXPECT_LT(std::fabs(choice.distance), 7360);
        }
        EXPECT_EQ(static_cast<int>(drawn.size()), n);
        for (WheelItem* item : items) EXPECT_TRUE(item->getStatus());
        wheel->removeFromParent();
        wheel = nullptr;
    }
}

// One release logs the first prediction, then per re-roll the drawn title
// and the next prediction, then the result.
TEST_F(WheelSpinTest, SpinLogsInOrder)
{
    build(2, Settings{.noRepeatResult = true});
    const std::vector<std::string> kinds = {
        "preview result:", "wheelLayer->getRotation():", "distance:", "getResultByDistance:", "Title:",
        "Title OK:"};
    // Option 1 is drawn already; about every other release has to re-roll.
    bool rerolled = false;
    for (int attempt = 0; attempt < 20 && !rerolled; ++attempt) {
        items.at(0)->setStatus(true);
        items.at(1)->setStatus(false);
        harness.clearLog();
        wheel->pickSpin();

        std::vector<std::string> seen;
        for (const std::string& line : harness.log()) {
            for (const std::string& kind : kinds) {
                if (line.rfind(kind, 0) == 0) seen.push_back(line);
            }
        }
        EXPECT_EQ(seen.size(), harness.log().size());
        std::size_t i = 0;
        for (;;) {
            ASSERT_LE(i + 4, seen.size());
            EXPECT_EQ(seen[i].rfind("preview result:", 0), 0u) << i;
            EXPECT_EQ(seen[i + 1].rfind("wheelLayer->getRotation():", 0), 0u);
            EXPECT_EQ(seen[i + 2].rfind("distance:", 0), 0u);
            EXPECT_EQ(seen[i + 3].rfind("getResultByDistance:", 0), 0u);
            i += 4;
            ASSERT_LT(i, seen.size());
            if (seen[i] != "Title:Option 1") break;
            rerolled = true;
            ++i;
        }
        EXPECT_EQ(seen[i], "Title OK:Option 0");
        EXPECT_EQ(i + 1, seen.size());
    }
    EXPECT_TRUE(rerolled);
}

}  // namespace
}  // namespace wheeltest
