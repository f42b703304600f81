#include "SpinHint.h"

#include <cmath>
#include <new>
#include <numbers>

#include "Config.h"
#include "action/Action.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"

namespace {

// The arrow follows the rim on the wheel's right, from 35 degrees above the
// middle to 35 below, and points the way a downward drag turns the wheel.
constexpr float arcFrom = 35, arcTo = -35;
constexpr float arrowGap = 70;      // from the wheel's rim
constexpr float arrowWidth = 14;
constexpr float headLength = 46, headWidth = 48;
constexpr float swayDegrees = 6, swaySeconds = 0.9f;
constexpr unsigned int swayCount = 100000;  // for as long as the hint shows

kite::Vec2 polar(float radius, float degrees)
{
    const float a = degrees * std::numbers::pi_v<float> / 180;
    return {radius * std::cos(a), radius * std::sin(a)};
}

}  // namespace

SpinHint* SpinHint::create(float wheelRadius)
{
    return kite::createWith(new (std::nothrow) SpinHint(),
                            [&](SpinHint& hint) { return hint.initWithRadius(wheelRadius); });
}

bool SpinHint::initWithRadius(float wheelRadius)
{
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    const kite::Color3B c = Config::color2();
    const kite::Color4F colour(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 0.85f);

    // The arc as a band of small quads (each one convex, as fills need).
    const float r = wheelRadius + arrowGap;
    kite::DrawNode* shape = kite::DrawNode::create();
    constexpr int steps = 32;
    for (int i = 0; i < steps; ++i) {
        const float a0 = arcFrom + (arcTo - arcFrom) * static_cast<float>(i) / steps;
        const float a1 = arcFrom + (arcTo - arcFrom) * static_cast<float>(i + 1) / steps;
        const kite::Vec2 quad[4] = {polar(r + arrowWidth / 2, a0), polar(r + arrowWidth / 2, a1),
                                    polar(r - arrowWidth / 2, a1), polar(r - arrowWidth / 2, a0)};
        shape->drawPolygon(quad, 4, colour, 0, colour);
    }
    // The head, pointing along the rim at the arc's lower end.
    const kite::Vec2 tip = polar(r, arcTo) + kite::Vec2(-std::sin(arcTo * std::numbers::pi_v<float> / 180),
                                                        std::cos(arcTo * std::numbers::pi_v<float> / 180)) *
                                                 -headLength;
    const kite::Vec2 head[3] = {polar(r + headWidth / 2, arcTo), tip, polar(r - headWidth / 2, arcTo)};

    kite::Node* arrow = kite::Node::create();
    arrow->setCascadeOpacityEnabled(true);
    shape->drawPolygon(head, 3, colour, 0, colour);
    arrow->addChild(shape);
    addChild(arrow);
    // A slow sway along the rim shows the movement asked for.
    arrow->runAction(kite::Repeat::create(kite::Sequence::create({kite::RotateBy::create(swaySeconds, swayDegrees),
                                                                  kite::RotateBy::create(swaySeconds, -swayDegrees)}),
                                          swayCount));

    kite::Label* text = kite::Label::createWithSystemFont("Drag the wheel to spin", "Arial", 48);
    text->setColor(c);
    text->setPosition(0, -wheelRadius - 40);
    addChild(text);
    return true;
}
