#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "core/Geometry.h"
#include "core/Ref.h"
#include "core/RefPtr.h"

namespace kite {

class Node;

// An action changes its target over time. The action manager steps it with
// the frame time; time an action does not use (because it finished inside the
// step) is handed on, so a chain ends in the same state at any frame rate.
//
// An action runs on one target at a time: create it, hand it to
// Node::runAction, and let the manager hold it. Stopping an action (or
// destroying its target) clears its target; the composite actions check that
// after each child they step, so a callback that removes its own node or stops
// its own action ends the step there and touches nothing more.
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the part of dt not used (0 unless done).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Forgets the target; the action does nothing more until started again.
    virtual void stop();
    [[nodiscard]] Node* getTarget() const { return target; }
    [[nodiscard]] int getTag() const { return tag; }
    void setTag(int value) { tag = value; }

protected:
    Action() = default;
    Node* target = nullptr;  // not held: the target holds its actions
    int tag = -1;
};

class FiniteTimeAction : public Action {
public:
    // Seconds from start to end (0 for instant actions).
    [[nodiscard]] float getDuration() const { return duration; }

protected:
    float duration = 0;
};

// An action over a duration; subclasses implement update(progress in [0, 1]).
// The last step always ends in update(1), so the end state is exact.
class IntervalAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    virtual void update(float progress) = 0;
    [[nodiscard]] float getElapsed() const { return static_cast<float>(elapsed); }

protected:
    bool initWithDuration(float seconds);
    // Kept in double: 150 frames of 1/60 s summed in float come to 2.51666 s,
    // so a 2.5 s delay would end a frame late.
    double elapsed = 0;
};

class MoveTo : public IntervalAction {
public:
    [[nodiscard]] static MoveTo* create(float seconds, const Vec2& position);
    bool init(float seconds, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 from, to;
};

class MoveBy : public IntervalAction {
public:
    [[nodiscard]] static MoveBy* create(float seconds, const Vec2& delta);
    bool init(float seconds, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 from, delta;
};

// Turns the target by `degrees` (positive: clockwise), relative to its
// rotation at the start.
class RotateBy : public IntervalAction {
public:
    [[nodiscard]] static RotateBy* create(float seconds, float degrees);
    bool init(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float from = 0, delta = 0;
};

// Fades from the opacity the target has when the action starts.
class FadeTo : public IntervalAction {
public:
    [[nodiscard]] static FadeTo* create(float seconds, std::uint8_t opacity);
    bool init(float seconds, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    std::uint8_t from = 0, to = 255;
};

// Fades from the current opacity to 255.
class FadeIn : public FadeTo {
public:
    [[nodiscard]] static FadeIn* create(float seconds);
};

// Fades from the current opacity to 0.
class FadeOut : public FadeTo {
public:
    [[nodiscard]] static FadeOut* create(float seconds);
};

class DelayTime : public IntervalAction {
public:
    [[nodiscard]] static DelayTime* create(float seconds);
    bool init(float seconds) { return initWithDuration(seconds); }
    void update(float) override {}
};

// Runs a function once, taking no time. The function may remove the target
// from the display tree or stop the action that runs it.
class CallFunc : public FiniteTimeAction {
public:
    [[nodiscard]] static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    float step(float dt) override;
    [[nodiscard]] bool isDone() const override { return done; }
    void startWithTarget(Node* target) override;

private:
    std::function<void()> fn;
    bool done = false;
};

// Runs actions one after the other; each starts (from the target's state at
// that moment) when the one before ends, with the rest of that frame's time.
class Sequence : public FiniteTimeAction {
public:
    [[nodiscard]] static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    [[nodiscard]] static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions;
    std::size_t current = 0;
};

// Runs actions at the same time; done when all are.
class Spawn : public FiniteTimeAction {
public:
    [[nodiscard]] static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    [[nodiscard]] static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions;
};

// Runs an action `times` times; each repetition starts with the time the one
// before left over.
class Repeat : public FiniteTimeAction {
public:
    [[nodiscard]] static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;
    unsigned int getRepetitionsDone() const { return done; }

private:
    RefPtr<FiniteTimeAction> inner;
    unsigned int times = 1, done = 0;
    bool innerStarted = false;
};

// Runs an interval action with its progress reshaped by an easing curve.
class EaseAction : public IntervalAction {
public:
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(IntervalAction* action);
    RefPtr<IntervalAction> inner;
};

// Progress t^rate.
class EaseIn : public EaseAction {
public:
    [[nodiscard]] static EaseIn* create(IntervalAction* action, float rate);
    float ease(float t) const override;

private:
    float rate = 1;
};

// Progress t^(1/rate).
class EaseOut : public EaseAction {
public:
    [[nodiscard]] static EaseOut* create(IntervalAction* action, float rate);
    float ease(float t) const override;

private:
    float rate = 1;
};

// Progress along a one-dimensional cubic Bézier curve with control values
// p0..p3: (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3.
class EaseBezier : public EaseAction {
public:
    [[nodiscard]] static EaseBezier* create(IntervalAction* action, float p0, float p1, float p2, float p3);
    float ease(float t) const override;

private:
    float p0 = 0, p1 = 0, p2 = 1, p3 = 1;
};

// The pure easing functions behind the actions; t is clamped to [0, 1].
namespace easing {
float powerIn(float t, float rate);
float powerOut(float t, float rate);
float cubicBezier(float t, float p0, float p1, float p2, float p3);
}  // namespace easing

}  // namespace kite
