// The pointer flap and the wheel's sounds: ticks at the six pegs while
// dragging, the canned ticks of a spin, the fanfare and the music ducking.
#include <algorithm>
#include <cmath>

#include "WheelFixture.h"

namespace wheeltest {
namespace {

constexpr double frameTime = 1.0 / 60;

class WheelFlapTest : public WheelFixture {
protected:
    // A wheel turned clockwise from its start to angle 330 without spinning;
    // the sounds of getting there are forgotten.
    void buildAt330(int n)
    {
        build(n);
        touchPath(angles(360, 330, 1), End::Cancel);
        harness.advance(0.5);
        ASSERT_NEAR(wheel->getRotation(), 330, 1e-2);
        harness.audio().clearCalls();
    }

    kite::Node* flap() const { return wheel->getChildByTag(200); }

    // The flap's rotation farthest from rest over the next 0.25 s.
    float swingExtreme()
    {
        float extreme = 0;
        for (int i = 0; i < 15; ++i) {
            harness.frame();
            const float r = flap()->getRotation();
            if (std::fabs(r) > std::fabs(extreme)) extreme = r;
        }
        return extreme;
    }

    // The wheel angle after each frame, by the time of that frame.
    struct Sample {
        double time;
        float angle;
    };
    std::vector<Sample> run(double seconds)
    {
        std::vector<Sample> samples;
        const int frames = static_cast<int>(std::lround(seconds / frameTime));
        for (int i = 0; i < frames; ++i) {
            harness.frame();
            samples.push_back({harness.now(), wheel->getRotation()});
        }
        return samples;
    }
};

bool nearPeg(float angle)
{
    for (float peg : {60.0f, 120.0f, 180.0f, 240.0f, 300.0f, 360.0f}) {
        if (std::fabs(angle - peg) <= 2.0f) return true;
    }
    return false;
}

TEST_F(WheelFlapTest, SlowDragOverAPegTicksOnceAndHoldingAddsNothing)
{
    buildAt330(6);
    touchPath(angles(330, 303, 1), End::Hold);
    EXPECT_TRUE(clicks().empty());
    moveWheelTo(302);
    ASSERT_EQ(clicks().size(), 1u);
    // The free end swings the way the rim moves: clockwise turns the flap
    // counter-clockwise, 50 degrees out in 0.1 s and back in 0.1 s.
    EXPECT_NEAR(swingExtreme(), -50, 1e-2);
    EXPECT_NEAR(flap()->getRotation(), 0, 1e-3);

    // Holding on the peg, then moving on past it.
    harness.advance(1);
    for (float angle : angles(301, 290, 1)) moveWheelTo(angle);
    finish(End::Cancel);
    EXPECT_EQ(clicks().size(), 1u);
}

TEST_F(WheelFlapTest, SamePegAndDirectionTicksOnlyOnce)
{
    // Five sectors: no border near peg 300, so crossing it back keeps the
    // direction last read.
    buildAt330(5);
    touchPath(angles(330, 295, 1), End::Cancel);
    EXPECT_EQ(clicks().size(), 1u);
    harness.advance(0.5);
    touchPath(angles(295, 310, 1), End::Cancel);
    EXPECT_EQ(clicks().size(), 1u);
}

TEST_F(WheelFlapTest, ChangeOfDirectionTicksTheSamePegAgain)
{
    // Six sectors: peg 300 is a border, where the direction is read.
    buildAt330(6);
    touchPath(angles(330, 295, 1), End::Cancel);
    EXPECT_EQ(clicks().size(), 1u);
    harness.advance(0.5);
    // Counter-clockwise now: the flap swings the other way.
    press();
    float extreme = 0;
    for (float angle : angles(295, 310, 1)) {
        moveWheelTo(angle);
        extreme = std::max(extreme, flap()->getRotation());
    }
    finish(End::Cancel);
    EXPECT_EQ(clicks().size(), 2u);
    EXPECT_NEAR(extreme, 50, 1e-2);
}

TEST_F(WheelFlapTest, PegWithinTheSwingOfATickIsSilent)
{
    buildAt330(6);
    // Peg 300, then peg 240 nine frames (0.15 s) later, then peg 180 after a pause.
    touchPath({320, 310, 301, 290, 280, 270, 260, 250, 240.5f}, End::Hold);
    EXPECT_EQ(clicks().size(), 1u);
    harness.advance(0.5);
    for (float angle : angles(240.5f, 181, 1)) moveWheelTo(angle);
    finish(End::Cancel);
    // 240 was recorded silently (passing it on gives nothing); 180 clicks.
    EXPECT_EQ(clicks().size(), 2u);
}

TEST_F(WheelFlapTest, EightSectorsTickEverySixtyDegrees)
{
    buildAt330(4);
    std::vector<float> ticks;
    press();
    for (float angle : angles(330, 190, 1)) {
        const std::size_t before = clicks().size();
        moveWheelTo(angle);
        if (clicks().size() > before) ticks.push_back(angle);
    }
    finish(End::Cancel);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_NEAR(ticks[0], 302, 1);
    EXPECT_NEAR(ticks[1], 242, 1);
}

TEST_F(WheelFlapTest, SpinPlaysCannedTicksThenRealTicksThenTheFanfare)
{
    build(7, Settings{.bgMusicOn = true});
    press();
    for (float angle : angles(360, 300, 1)) moveWheelTo(angle);
    harness.audio().clearCalls();
    finish(End::Lift);
    const std::vector<Sample> samples = run(9.5);
    const auto spinClicks = clicks();
    ASSERT_FALSE(spinClicks.empty());
    // The first canned click comes with the release.
    const double release = spinClicks.front().time;

    int canned = 0;
    int real = 0;
    for (const auto& click : spinClicks) {
        const double t = click.time - release;
        if (t < 5.25 - frameTime / 2) {
            ++canned;
            continue;
        }
        EXPECT_LE(t, 7.5 + frameTime) << "no ticks once the wheel has stopped";
        // A real tick: the check runs before the frame's actions, so it saw
        // the wheel where the previous frame left it, within 2 degrees of a peg.
        bool atPeg = false;
        for (const Sample& sample : samples) {
            if (std::fabs(sample.time + frameTime - click.time) < frameTime / 2)
                atPeg = nearPeg(sample.angle);
        }
        EXPECT_TRUE(atPeg) << "tick at " << t;
        ++real;
    }
    EXPECT_EQ(canned, 35);
    EXPECT_GE(real, 1);

    ASSERT_EQ(fanfares().size(), 1u);
    EXPECT_NEAR(fanfares()[0].time - release, 8.5, frameTime * 1.5);
    EXPECT_NEAR(flap()->getRotation(), 0, 1e-3);
}

struct MusicCase {
    bool musicOn;
    bool leaveView;  // the draw view is left 1 s after the fanfare
};

class WheelMusicTest : public WheelFlapTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(WheelMusicTest, FanfareDucksTheMusicForTwoAndAHalfSeconds)
{
    const MusicCase c = GetParam();
    build(5, Settings{.bgMusicOn = c.musicOn});
    touchPath(angles(360, 320, 1), End::Lift);
    harness.audio().clearCalls();
    while (fanfares().empty() && harness.now() < 60) harness.frame();
    ASSERT_EQ(fanfares().size(), 1u);
    const double fanfare = fanfares()[0].time;
    if (c.leaveView) {
        harness.advance(1);
        wheel->removeFromParent();
        wheel = nullptr;
    }
    harness.advance(3);

    const auto volumes = harness.audio().callsOf("setBackgroundMusicVolume");
    if (!c.musicOn) {
        EXPECT_TRUE(volumes.empty());
        return;
    }
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_FLOAT_EQ(volumes[0].value, 0.1f);
    EXPECT_NEAR(volumes[0].time, fanfare, 1e-9);
    EXPECT_FLOAT_EQ(volumes[1].value, 0.35f);
    EXPECT_NEAR(volumes[1].time - fanfare, 2.5, frameTime * 1.5);
    EXPECT_FLOAT_EQ(harness.audio().getBackgroundMusicVolume(), 0.35f);
}

INSTANTIATE_TEST_SUITE_P(Settings, WheelMusicTest,
                         ::testing::Values(MusicCase{true, false}, MusicCase{true, true},
                                           MusicCase{false, false}),
                         [](const auto& tested) {
                             return std::string(tested.param.musicOn ? "musicOn" : "musicOff") +
                                    (tested.param.leaveView ? "_leftView" : "");
                         });

}  // namespace
}  // namespace wheeltest
