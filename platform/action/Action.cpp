// The actions: timed changes of a node (move, rotate, fade), calls, and the
// composites (sequence, spawn, repeat, easing). Leftover time of a step flows
// on to the next action, so a chain ends at the same time at any frame rate.
//
// Sections: Action; IntervalAction; MoveTo / MoveBy; RotateBy; fades;
// CallFunc; Sequence; Spawn; Repeat; easing.

#include "action/Action.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Log.h"
#include "scene/Node.h"

namespace kite {

namespace {

// Float frame times summed over a long chain drift by far less than this;
// without it an action could end a whole frame late for a rounding error.
constexpr double TimeEpsilon = 1e-6;

float clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

// Checks the whole list before Sequence or Spawn stores a single child, so a null anywhere rejects
// the composite instead of leaving it half filled. An empty list passes.
bool validChildren(const std::vector<FiniteTimeAction*>& actions, const char* where)
{
    for (FiniteTimeAction* a : actions) {
        if (!KITE_CHECK(a != nullptr, "pass only non-null actions")) {
            KITE_LOG_WARNING("Action: %s: null action in the list; nothing was created", where);
            return false;
        }
    }
    return true;
}

}  // namespace

// --- Action ----------------------------------------------------------------

void Action::startWithTarget(Node* node)
{
    target = node;
}

// Clears the target but leaves elapsed time and done flags alone, so isDone() still answers true
// for a finished action after it is stopped. Spawn relies on this.
void Action::stop()
{
    target = nullptr;
}

// --- IntervalAction --------------------------------------------------------

bool IntervalAction::initWithDuration(float seconds)
{
    if (!KITE_CHECK(seconds >= 0 && std::isfinite(seconds), "give a finite duration of 0 s or more"))
        seconds = 0;
    // A negative, infinite or NaN duration has become 0 by now, and init still succeeds: such an
    // action jumps to its end state on its first step.
    duration = seconds;
    return true;
}

void IntervalAction::startWithTarget(Node* node)
{
    FiniteTimeAction::startWithTarget(node);
    // Starting again rewinds the clock, which lets Repeat run the same object many times.
    elapsed = 0;
}

// Adds the frame time, applies the resulting progress and returns the overshoot. With a duration
// of 0.5 s, 0.49 s elapsed and a dt of 0.02, it calls update(1) and returns about 0.01.
float IntervalAction::step(float dt)
{
    if (!target) return 0;
    elapsed += std::max(0.0f, dt);
    const bool ending = elapsed + TimeEpsilon >= duration;
    // The end is set to exactly 1 rather than divided, because the epsilon can end the action
    // slightly before the full duration. It also keeps a zero duration out of the division.
    const float progress = (ending || duration <= 0) ? 1.0f : static_cast<float>(elapsed / duration);
    update(progress);
    if (!ending) return 0;
    // An end reached through the epsilon can leave elapsed just below duration; the max keeps that
    // from handing negative time to the next action.
    return static_cast<float>(std::max(0.0, elapsed - duration));
}

bool IntervalAction::isDone() const
{
    return elapsed + TimeEpsilon >= duration;
}

// --- MoveTo / MoveBy -------------------------------------------------------

MoveTo* MoveTo::create(float seconds, const Vec2& position)
{
    return createWithInit(new (std::nothrow) MoveTo(), seconds, position);
}

bool MoveTo::init(float seconds, const Vec2& position)
{
    to = position;
    return initWithDuration(seconds);
}

void MoveTo::startWithTarget(Node* node)
{
    IntervalAction::startWithTarget(node);
    // Read at each start, not at creation, so the move begins wherever earlier actions left the
    // node.
    if (node) from = node->getPosition();
}

void MoveTo::update(float progress)
{
    if (target) target->setPosition(from + (to - from) * progress);
}

MoveBy* MoveBy::create(float seconds, const Vec2& delta)
{
    return createWithInit(new (std::nothrow) MoveBy(), seconds, delta);
}

bool MoveBy::init(float seconds, const Vec2& by)
{
    delta = by;
    return initWithDuration(seconds);
}

void MoveBy::startWithTarget(Node* node)
{
    IntervalAction::startWithTarget(node);
    // A repeated MoveBy accumulates because each start takes a new origin: three runs of +10 from
    // 0 end at 30.
    if (node) from = node->getPosition();
}

void MoveBy::update(float progress)
{
    // Sets the position from the saved origin instead of adding a bit per frame, so rounding does
    // not build up. Other changes to the position made during the action are overwritten.
    if (target) target->setPosition(from + delta * progress);
}

// --- RotateBy --------------------------------------------------------------

RotateBy* RotateBy::create(float seconds, float degrees)
{
    return createWithInit(new (std::nothrow) RotateBy(), seconds, degrees);
}

bool RotateBy::init(float seconds, float degrees)
{
    delta = degrees;
    return initWithDuration(seconds);
}

void RotateBy::startWithTarget(Node* node)
{
    IntervalAction::startWithTarget(node);
    if (node) from = node->getRotation();
}

void RotateBy::update(float progress)
{
    if (target) target->setRotation(from + delta * progress);
}

// --- Fades -----------------------------------------------------------------

FadeTo* FadeTo::create(float seconds, std::uint8_t opacity)
{
    return createWithInit(new (std::nothrow) FadeTo(), seconds, opacity);
}

bool FadeTo::init(float seconds, std::uint8_t opacity)
{
    to = opacity;
    return initWithDuration(seconds);
}

void FadeTo::startWithTarget(Node* node)
{
    IntervalAction::startWithTarget(node);
    if (node) from = node->getOpacity();
}

void FadeTo::update(float progress)
{
    if (!target) return;
    const float value =
        static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * progress;
    // An eased progress can leave [0, 1]. Going from 0 to 255 at progress 1.1 gives about 280.5,
    // which would wrap to a small opacity in 8 bits without the clamp.
    target->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

FadeIn* FadeIn::create(float seconds)
{
    return createWithInit(new (std::nothrow) FadeIn(), seconds, 255);
}

FadeOut* FadeOut::create(float seconds)
{
    return createWithInit(new (std::nothrow) FadeOut(), seconds, 0);
}

DelayTime* DelayTime::create(float seconds)
{
    return createWithInit(new (std::nothrow) DelayTime(), seconds);
}

// --- CallFunc --------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn)
{
    return createWithInit(new (std::nothrow) CallFunc(), std::move(fn));
}

bool CallFunc::init(std::function<void()> function)
{
    fn = std::move(function);
    return true;
}

void CallFunc::startWithTarget(Node* node)
{
    FiniteTimeAction::startWithTarget(node);
    // Resetting the flag lets the function run again on each start, for instance once per
    // repetition inside Repeat.
    done = false;
}

float CallFunc::step(float dt)
{
    if (!target || done) return dt;
    // Marked done first: the function may stop this action or destroy its
    // target, after which nothing here may run again.
    done = true;
    if (fn) {
        // The function object is a member, so releasing the last other reference from inside the
        // call would destroy it while it runs. The local reference prevents that.
        RefPtr<CallFunc> keep(this);
        fn();
    }
    return dt;
}

// --- Sequence --------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> list)
{
    return create(std::vector<FiniteTimeAction*>(list));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& list)
{
    return createWithInit(new (std::nothrow) Sequence(), list);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& list)
{
    if (!validChildren(list, "Sequence::create")) return false;
    duration = 0;
    for (FiniteTimeAction* child : list) {
        actions.emplace_back(child);
        duration += child->getDuration();
    }
    return true;
}

void Sequence::startWithTarget(Node* node)
{
    FiniteTimeAction::startWithTarget(node);
    current = 0;
    if (!actions.empty()) actions[0]->startWithTarget(node);
}

// Runs as many children as the frame time covers. For a 0.1 s delay, a callback and a 1 s move
// with a dt of 0.25, the delay leaves 0.15, the callback passes it on whole, and the move starts
// and advances 0.15 s in the same step.
float Sequence::step(float dt)
{
    float left = dt;
    while (target && current < actions.size()) {
        RefPtr<FiniteTimeAction> child = actions[current];
        left = child->step(left);
        // Stopped from inside the child (a callback removed the target).
        if (!target) return 0;
        // An unfinished child has used up all the time, so nothing is left for the caller.
        if (!child->isDone()) return 0;
        child->stop();
        ++current;
        // The next action starts at once with what is left of this frame, so
        // an action that ends exactly on a frame boundary is followed in the
        // same frame (a callback at the end runs then, not a frame later).
        if (current < actions.size()) actions[current]->startWithTarget(target);
    }
    // Reached once the last child has ended, and also for an empty sequence, which hands back the
    // whole dt.
    return left;
}

bool Sequence::isDone() const
{
    return current >= actions.size();
}

void Sequence::stop()
{
    // Only the current child can be running: earlier ones were stopped as they ended and later
    // ones have not started. The target test skips a child that is already stopped.
    if (current < actions.size() && actions[current]->getTarget()) actions[current]->stop();
    FiniteTimeAction::stop();
}

// --- Spawn -----------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> list)
{
    return create(std::vector<FiniteTimeAction*>(list));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& list)
{
    return createWithInit(new (std::nothrow) Spawn(), list);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& list)
{
    if (!validChildren(list, "Spawn::create")) return false;
    duration = 0;
    for (FiniteTimeAction* child : list) {
        actions.emplace_back(child);
        // Members run side by side, so the group lasts as long as its longest member.
        duration = std::max(duration, child->getDuration());
    }
    return true;
}

void Spawn::startWithTarget(Node* node)
{
    FiniteTimeAction::startWithTarget(node);
    for (auto& child : actions) child->startWithTarget(node);
}

// Gives every running member the same full dt and keeps the smallest remainder. Members of 0.5 s
// and 0.3 s stepped by 0.6 leave 0.1 and 0.3, so the group returns 0.1.
float Spawn::step(float dt)
{
    // The group's leftover is what the longest-running member left: a member
    // that finished in an earlier step left all of this one.
    float left = dt;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        RefPtr<FiniteTimeAction> child = actions[i];
        if (!child->getTarget()) continue;  // finished before
        const float childLeft = child->step(dt);
        // A callback in this member may have stopped the group; the remaining members must then
        // not be stepped.
        if (!target) return 0;
        if (child->isDone()) {
            // Clearing the member's target is what marks it as finished for the skip test in later
            // steps.
            child->stop();
            left = std::min(left, childLeft);
        } else {
            left = 0;
        }
    }
    return isDone() ? left : 0;
}

bool Spawn::isDone() const
{
    // Stopped members still report done, so this holds across steps. An empty group is done at
    // once.
    return std::all_of(actions.begin(), actions.end(), [](const auto& a) { return a->isDone(); });
}

void Spawn::stop()
{
    for (auto& child : actions)
        if (child->getTarget()) child->stop();
    FiniteTimeAction::stop();
}

// --- Repeat ----------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    return createWithInit(new (std::nothrow) Repeat(), action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int count)
{
    if (!KITE_CHECK(action != nullptr, "Repeat::create needs an action to repeat")) return false;
    inner = action;
    times = count;
    duration = action->getDuration() * static_cast<float>(count);
    return true;
}

void Repeat::startWithTarget(Node* node)
{
    FiniteTimeAction::startWithTarget(node);
    done = 0;
    // With a count of 0 the inner action is never started, and the repeat is done immediately.
    innerStarted = times > 0;
    if (innerStarted) inner->startWithTarget(node);
}

// One step can span several repetitions: an inner action of 0.1 s with three repetitions and a dt
// of 0.25 finishes two and puts the remaining 0.05 into the third.
float Repeat::step(float dt)
{
    float left = dt;
    while (target && done < times) {
        // The restart waits until another repetition is known to be due, so the inner action is
        // not started again after the last one.
        if (!innerStarted) {
            inner->startWithTarget(target);
            innerStarted = true;
        }
        left = inner->step(left);
        if (!target) return 0;
        if (!inner->isDone()) return 0;
        inner->stop();
        innerStarted = false;
        ++done;
    }
    return left;
}

bool Repeat::isDone() const
{
    return done >= times;
}

void Repeat::stop()
{
    if (innerStarted && inner->getTarget()) inner->stop();
    innerStarted = false;
    FiniteTimeAction::stop();
}

// --- Easing ----------------------------------------------------------------

bool EaseAction::initWithAction(IntervalAction* action)
{
    if (!KITE_CHECK(action != nullptr, "an ease action needs the action it eases")) return false;
    inner = action;
    // The ease action keeps the time itself, using the inner action's duration as it is now. The
    // inner action is never stepped, only given reshaped progress through update().
    return initWithDuration(action->getDuration());
}

void EaseAction::startWithTarget(Node* node)
{
    IntervalAction::startWithTarget(node);
    // Needed although the inner action is never stepped: this is where it gets its target and
    // records its starting values.
    inner->startWithTarget(node);
}

void EaseAction::update(float progress)
{
    if (target) inner->update(ease(progress));
}

void EaseAction::stop()
{
    if (inner->getTarget()) inner->stop();
    IntervalAction::stop();
}

EaseIn* EaseIn::create(IntervalAction* action, float rate)
{
    return createWith(new (std::nothrow) EaseIn(), [&](EaseIn& a) {
        // The curve parameter is set directly, since initWithAction() takes only the action.
        a.rate = rate;
        return a.initWithAction(action);
    });
}

float EaseIn::ease(float t) const
{
    return easing::powerIn(t, rate);
}

EaseOut* EaseOut::create(IntervalAction* action, float rate)
{
    return createWith(new (std::nothrow) EaseOut(), [&](EaseOut& a) {
        a.rate = rate;
        return a.initWithAction(action);
    });
}

float EaseOut::ease(float t) const
{
    return easing::powerOut(t, rate);
}

EaseBezier* EaseBezier::create(IntervalAction* action, float p0, float p1, float p2, float p3)
{
    return createWith(new (std::nothrow) EaseBezier(), [&](EaseBezier& a) {
        a.p0 = p0;
        a.p1 = p1;
        a.p2 = p2;
        a.p3 = p3;
        return a.initWithAction(action);
    });
}

float EaseBezier::ease(float t) const
{
    return easing::cubicBezier(t, p0, p1, p2, p3);
}

namespace easing {

float powerIn(float t, float rate)
{
    // For a positive rate, 0 and 1 map to themselves. A rate of 2 turns 0.5 into 0.25, a slow
    // start.
    return std::pow(clamp01(t), rate);
}

float powerOut(float t, float rate)
{
    // A zero rate would divide by zero below, so progress stays linear instead.
    if (!KITE_CHECK(rate != 0, "give ease-out a non-zero rate")) return clamp01(t);
    return std::pow(clamp01(t), 1.0f / rate);
}

float cubicBezier(float t, float p0, float p1, float p2, float p3)
{
    t = clamp01(t);
    const float u = 1 - t;
    // The weights add up to 1, and the curve runs from p0 at t = 0 to p3 at t = 1, so it ends on
    // the inner action's end state when p3 is 1. Values 0, 0, 1, 1 at t = 0.25 give 0.140625 +
    // 0.015625 = 0.15625. Control values outside [0, 1] can push the result outside that range.
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

}  // namespace easing

}  // namespace kite
