// Wheel: the decision wheel. Builds the wedges and labels from the options,
// turns with the finger, spins after a release to a fair, bounded draw and
// reports the result; the flap ticks at each peg.
//
// Sections: construction (wedges, labels, ring, pointer); touches; spin and
// result; pointer flap and sounds; drawing and angle utilities.

#include "Wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "Config.h"
#include "HomeScene.h"
#include "action/Action.h"
#include "audio/AudioEngine.h"
#include "core/Log.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "system/RenderView.h"

namespace {

const kite::Size wheelSize{1100, 1099};
constexpr float wedgeRadius = 510;
constexpr unsigned int wedgeSegments = 256;
constexpr float labelRadius = 450;
constexpr float labelLineWidth = 280;
// The largest share of a sector a label's anchor is nudged on by: just
// under half, so the anchor stays inside its own sector (the style's offsets
// reach half a sector at 149 and 360 options, and pass it above 360).
constexpr float maxOffsetShare = 0.49f;
// A label block centred on its radial line at labelRadius keeps its outer
// corners inside the wedges when it is at most this tall (2 sqrt(510^2 -
// 450^2) = 480), less a little room for strokes past the glyph boxes.
const float maxLabelHeight =
    2 * std::sqrt(wedgeRadius * wedgeRadius - labelRadius * labelRadius) - 8;
constexpr int arrowTag = 200;
// Sectors narrower than this, or label text smaller than this on screen,
// cannot be read on the wheel itself: the loupe shows them.
constexpr float minReadableSector = 3;
constexpr float minReadablePixels = 8;
// The loupe's middle, just under the pointer's flap.
constexpr float loupeY = 470;

// Label style by option count (not sector count).
struct LabelStyle {
    float fontSize;
    float lineHeight;
    float angleOffset;
};

LabelStyle labelStyleFor(int optionCount)
{
    if (optionCount <= 19) return {65, 60, 2.4f};
    if (optionCount <= 29) return {60, 55, 2.2f};
    if (optionCount <= 39) return {50, 45, 2.0f};
    if (optionCount <= 99) return {40, 35, 1.2f};
    if (optionCount <= 149) return {30, 25, 1.2f};
    return {18, 13, 0.5f};
}

// A themed picture; a missing file still gives an (empty) sprite, so the
// wheel keeps its shape and its flap.
kite::Sprite* themedSprite(const std::string& file)
{
    kite::Sprite* sprite = kite::Sprite::create(Config::themePath(file));
    return sprite ? sprite : kite::Sprite::create();
}

// The wheel angle of a display rotation: the IEEE remainder by 360 in double
// precision, then counter-clockwise in (0, 360].
float wheelAngleOf(float rotation)
{
    const float x = static_cast<float>(std::remainder(static_cast<double>(rotation), 360.0));
    return x < 0 ? -x : 360 - x;
}

// x modulo 360 in [0, 360).
double wrap360(double x)
{
    double m = std::fmod(x, 360.0);
    if (m < 0) m += 360.0;
    if (m >= 360.0) m -= 360.0;
    return m;
}

kite::KeyValueStore* settings()
{
    return kite::KeyValueStore::getInstance();
}

}  // namespace

Wheel::Wheel(int count, kite::RefVector<WheelItem>* itemList)
{
    Layer::init();
    // Fewer than two options make no wheel (the scene never asks for one):
    // nothing is built, and touches are refused.
    if (!KITE_CHECK(count >= 2 && itemList && itemList->size() >= static_cast<std::size_t>(count),
                    "build a wheel only for 2 or more options, with an item for each")) {
        return;
    }

    optionCount = count;
    items = itemList;
    result.clear();

    // Random results reorder the scene's own list, so the labels, the result
    // and the label colouring all follow the shuffled order.
    if (settings()->getBool("randomResult")) {
        std::shuffle(items->raw().begin(), items->raw().end(), Config::randomEngine());
    }

    sectorCount = Config::getWheelType(optionCount);
    sampleLimit = 2;

    wheelLayer = kite::Layer::create();
    wheelLayer->setContentSize(wheelSize);
    wheelLayer->setAnchorPoint({0, 0});
    touchLayer = kite::Layer::create();
    touchLayer->setContentSize(wheelSize);
    touchLayer->setAnchorPoint({0, 0});
    addChild(touchLayer);

    kite::Sprite* shadow = themedSprite("wheel-long-shadow.png");
    shadow->setAnchorPoint({0, 0});
    shadow->setPosition(-500, -1050);
    addChild(shadow);
    kite::Sprite* outer = themedSprite("wheel-outer.png");
    outer->setAnchorPoint({0, 0});
    outer->setPosition(-550, -550);
    wheelLayer->addChild(outer, 3);
    addChild(wheelLayer);
    setContentSize(wheelSize);

    // The flap hangs from its top centre under the pointer.
    arrow = themedSprite("wheel-pointer-2.png");
    arrow->setAnchorPoint({0.5f, 1});
    arrow->setPosition(0, 585);
    arrow->setTag(arrowTag);
    addChild(arrow);
    kite::Sprite* pointer = themedSprite("wheel-pointer-1.png");
    pointer->setAnchorPoint({0.5f, 0.5f});
    pointer->setPosition(0, 620);
    addChild(pointer);
    kite::Sprite* hub = themedSprite("wheel-middle-spin.png");
    hub->setAnchorPoint({0.5f, 0.5f});
    hub->setPosition(0, 0);
    addChild(hub);

    // A fresh catalogue object: this wheel takes the theme current now.
    Config config;
    const std::vector<kite::Color4F> colorList = config.getColorList();
    const std::size_t colorCount = colorList.size();
    kite::log("colorList.size(): %ld", static_cast<long>(colorCount));

    const float s = 360.0f / static_cast<float>(sectorCount);
    const LabelStyle style = labelStyleFor(optionCount);
    // Sector k lies on wedge k + 1: its label is drawn over that colour.
    auto wedgeColour = [&](int wedgeIndex) {
        const auto w = static_cast<std::size_t>(wedgeIndex);
        const bool last = w % colorCount == 0 && wedgeIndex + 1 == sectorCount;
        return colorList[last ? (w + 1) % colorCount : w % colorCount];
    };
    for (int k = 0; k < sectorCount; ++k) {
        sectorColours.push_back(wedgeColour((k + 1) % sectorCount));
    }
    // Past 360 sectors the style's offset alone would put each title in
    // the next sector, so the text nearest the pointer would not be the result.
    const float offset = std::min(style.angleOffset, maxOffsetShare * s);
    for (int i = 0; i < sectorCount; ++i) {
        int j = i;
        while (j >= optionCount) {
            j -= optionCount;
        }

        // The last wedge touches wedge 0, so it must not repeat its colour.
        const std::size_t ui = static_cast<std::size_t>(i);
        std::size_t colorIndex = ui % colorCount;
        if (ui % colorCount == 0 && i + 1 == sectorCount) {
            colorIndex = (ui + 1) % colorCount;
        }

        kite::DrawNode* wedge = kite::DrawNode::create();
        drawSector(wedge, {0, 0}, wedgeRadius, s, colorList[colorIndex], 0, kite::Color4F::white(),
                   wedgeSegments);

        wedge->setAnchorPoint({0, 0});
        wheelLayer->addChild(wedge, 0);
        const float wedgeRotation = -90 + s * static_cast<float>(i);
        kite::log("rotationrotation:%f", wedgeRotation);
        wedge->setRotation(wedgeRotation);

        kite::RefString* title = item(j)->getTitle();
        kite::Label* label = kite::Label::createWithTTF(title ? title->getString() : std::string(),
                                                        Config::fontName, style.fontSize);
        label->setAlignment(kite::TextHAlignment::Left, kite::TextVAlignment::Top);
        label->setMaxLineWidth(labelLineWidth);
        label->setLineHeight(style.lineHeight);
        // A title too long for the wedge keeps the lines that stay inside the
        // wheel, the last one ending with an ellipsis; the rest would pass over
        // the ring. The label's text stays the whole title.
        const int lineCount = label->getLineCount();
        if (label->getContentSize().height > maxLabelHeight && lineCount > 1) {
            const float oneLine =
                label->getContentSize().height - static_cast<float>(lineCount - 1) * style.lineHeight;
            label->setMaxLines(
                1 + std::max(0, static_cast<int>((maxLabelHeight - oneLine) / style.lineHeight)));
        }
        label->setColor(kite::Color3B::white());
        // White on a pale wedge, or red on a red one, gets a darker outline.
        label->setBackdropColor(kite::toColor3B(sectorColours[ui]));

        // Polar angle of the label's anchor: (i + 1/2) s clockwise from 12
        // o'clock, nudged on by the offset.
        const float polar = 90 - static_cast<float>(i - 1) * s - (1.5f * s + offset);
        label->setPosition(static_cast<float>(std::cos(degrees_to_radian(polar)) * labelRadius),
                           static_cast<float>(std::sin(degrees_to_radian(polar)) * labelRadius));

        label->setTag(i);
        label->setAnchorPoint({0, 0.5f});
        item(j)->addLabel(label);
        // The text reads from the rim towards the hub.
        rotateNodeToPoint(label, wheelLayer->getPosition());
        wheelLayer->addChild(label, 1);
    }

    borderTolerance = 2.0f;

    // Thin sectors get a magnifier under the pointer: below 3 degrees, or
    // when the style's font is too small on this screen to read.
    const kite::RenderView* view = kite::Director::getInstance()->getRenderView();
    const float pixelsPerUnit = view ? view->getScaleX() : 1.0f;
    if (s < minReadableSector || style.fontSize * pixelsPerUnit < minReadablePixels) {
        loupe = WheelLoupe::create();
        loupe->setPosition(0, loupeY);
        addChild(loupe);
        updateLoupe();
    }

    // Wedges and labels never change while the wheel turns (only label
    // colours between spins): they are drawn once into a texture and the
    // whole layer turns with it. Drawing 999 wedges every frame is too slow.
    wheelLayer->setRenderCacheEnabled(true);
}

Wheel::~Wheel() = default;

void Wheel::preloadPictures()
{
    std::vector<std::string> files;
    for (const char* file : {"wheel-long-shadow.png", "wheel-outer.png", "wheel-pointer-2.png",
                             "wheel-pointer-1.png", "wheel-middle-spin.png"}) {
        files.push_back(Config::themePath(file));
    }
    kite::TextureCache::getInstance()->preload(files);
}

void Wheel::updateLoupe()
{
    if (loupe) loupe->showAround(sectorAt(getRotation()), wheelLayer, sectorColours);
}

// The loupe follows the wheel as drawn: after this frame's touches and
// actions have turned it.
void Wheel::visit(kite::Renderer& renderer, const kite::AffineTransform& parentToPixels)
{
    updateLoupe();
    Layer::visit(renderer, parentToPixels);
}

void Wheel::onExit()
{
    Layer::onExit();
    kite::log("onExit");
    // The creator's reference goes once; the view container still holds the
    // wheel here, so this never destroys it in the middle of its exit.
    if (holdsCreatorReference) {
        holdsCreatorReference = false;
        release();
    }
}

// --- touches ---------------------------------------------------------------

bool Wheel::onTouchBegan(kite::Touch*, kite::Event*)
{
    if (sectorCount == 0) {
        return false;
    }
    arrowCanMove = true;
    openArrowMoveListener();
    angleSamples.clear();
    startRotation = getRotation();
    touchStartAngle = 0;
    return true;
}

void Wheel::onTouchMoved(kite::Touch* touch, kite::Event*)
{
    // touchLayer sits at the wheel centre and never turns.
    const kite::Vec2 p = touchLayer->convertTouchToNodeSpace(touch);
    const float a = changingAngleAccordingToCoordinateSystem({0, 0}, p, std::atan2(p.y, p.x) * 57.29578f);

    if (touchStartAngle == 0) {
        touchStartAngle = a;
    }

    // The wheel turns by the angle the finger has swept since the first move.
    const float theta = a - touchStartAngle + startRotation;
    wheelLayer->setRotation(-theta);

    if (angleSamples.size() < static_cast<std::size_t>(sampleLimit)) {
        angleSamples.push_back(theta);
        if (angleSamples.size() == static_cast<std::size_t>(sampleLimit) && onDrag) onDrag();
        return;
    }
    angleSamples.erase(angleSamples.begin());
    angleSamples.push_back(theta);
    detectDirection();
}

void Wheel::detectDirection()
{
    const int step = std::max(1, 360 / sectorCount);
    const float rho = getRotation();

    // Borders every `step` degrees around the whole circle. With the integer
    // step, N borders stop short of 360 when N does not divide 360 (100
    // sectors: 3..300) and above 360 sectors the step would be 0, leaving
    // drags in the rest of the circle, or on every wheel that large, stuck
    // in the last direction; so the list runs on to the full circle.
    const int borderCount = std::max(sectorCount, 360 / step);
    float border = 0;
    bool found = false;
    for (int i = 0; i < borderCount; ++i) {
        const float b = static_cast<float>((i + 1) * step);
        if (b - borderTolerance <= rho && rho <= b + borderTolerance) {
            border = b;
            found = true;
            break;
        }
    }
    if (!found) {
        return;
    }

    // A difference of more than 100 degrees is a pass through the 0/360 line,
    // which reverses the sense of the comparison.
    const float last = lastTickAngle;
    if (border > last) {
        isClockwise = border - last > 100;
    } else if (border < last) {
        isClockwise = !(last - border > 100);
    } else {
        const float s0 = angleSamples[0];
        const float s1 = angleSamples[1];
        if (s1 < s0) {
            isClockwise = !(s0 - s1 > 100);
        } else {
            isClockwise = s1 - s0 > 100;
        }
    }
}

void Wheel::onTouchEnded(kite::Touch*, kite::Event*)
{
    // A tap or a single move is no spin; the flap check keeps running.
    if (angleSamples.size() < static_cast<std::size_t>(sampleLimit)) {
        return;
    }
    spinFromRelease();
}

void Wheel::spinByKey()
{
    if (sectorCount == 0 || !isTouchEnabled()) {
        return;
    }
    // As a finger starts a spin, then flicks the wheel one way or the other.
    arrowCanMove = true;
    openArrowMoveListener();
    isClockwise = std::bernoulli_distribution(0.5)(Config::randomEngine());
    if (onDrag) onDrag();
    spinFromRelease();
}

void Wheel::spinFromRelease()
{
    setTouchEnabled(false);
    arrowStop();

    const SpinChoice choice = pickSpin();

    // The curve jumps a tenth of the way at once, then slows to a stop:
    // progress 1 - 0.9 (1 - t)^3.
    auto* turn = kite::EaseBezier::create(kite::RotateBy::create(7.5f, choice.distance), 0.1f, 1, 1, 1);
    wheelLayer->runAction(kite::Sequence::create({turn, kite::CallFunc::create([this] { arrowStop(); }),
                                                  kite::DelayTime::create(1.0f),
                                                  kite::CallFunc::create([this] { drawCallback(); })}));

    arrowSpin();
}

void Wheel::onTouchCancelled(kite::Touch*, kite::Event*) {}

// --- spin and result -------------------------------------------------------

Wheel::SpinChoice Wheel::pickSpin()
{
    SpinChoice choice;
    if (sectorCount == 0) {
        return choice;
    }
    choice.distance = drawDistance();

    // Options already drawn are skipped by drawing again. The draws are
    // bounded: past the bound the spin lands on an available option directly.
    choice.option = getResultByDistance(choice.distance);
    int draws = 1;
    while (!item(choice.option)->getStatus()) {
        kite::RefString* title = item(choice.option)->getTitle();
        kite::log("Title:%s", title ? title->getCString() : "");
        if (draws < maxSpinDraws) {
            choice.distance = drawDistance();
            ++draws;
        } else {
            choice.distance = distanceToAvailableOption();
        }
        choice.option = getResultByDistance(choice.distance);
    }

    kite::RefString* title = item(choice.option)->getTitle();
    kite::log("Title OK:%s", title ? title->getCString() : "");

    if (settings()->getBool("noRepeatResult")) {
        item(choice.option)->setStatus(false);
        bool anyAvailable = false;
        for (int j = 0; j < optionCount; ++j) {
            anyAvailable = anyAvailable || item(j)->getStatus();
        }
        if (!anyAvailable) {
            for (int j = 0; j < optionCount; ++j) {
                item(j)->setStatus(true);
            }
        }
    }
    return choice;
}

// About twenty turns: 7000 degrees plus a uniform real offset in [0, 360),
// so every rest angle is reachable and each option's chance is its share of
// the circle. Only the drag's direction matters, not its speed.
float Wheel::drawDistance()
{
    std::uniform_real_distribution<double> offset(0.0, 360.0);
    const float distance = static_cast<float>(7000.0 + offset(Config::randomEngine()));
    return isClockwise ? distance : -distance;
}

// A distance that ends inside a sector of an option still available: the
// option uniformly among them, then one of its sectors, then an angle well
// inside that sector (clear of the borders, whatever the float rounding).
float Wheel::distanceToAvailableOption()
{
    std::vector<int> available;
    for (int j = 0; j < optionCount; ++j) {
        if (item(j)->getStatus()) {
            available.push_back(j);
        }
    }
    // Only a list handed over with every option drawn gets here empty; make
    // them all available, as a full round of draws does.
    if (available.empty()) {
        for (int j = 0; j < optionCount; ++j) {
            item(j)->setStatus(true);
            available.push_back(j);
        }
    }
    std::mt19937_64& random = Config::randomEngine();
    const int option = available[std::uniform_int_distribution<std::size_t>(0, available.size() - 1)(random)];
    const int repeats = (sectorCount - 1 - option) / optionCount;
    const int sector = option + optionCount * std::uniform_int_distribution<int>(0, repeats)(random);

    const float s = 360.0f / static_cast<float>(sectorCount);
    const double low = static_cast<float>(sector) * s;
    const double high = static_cast<float>(sector + 1) * s;
    const double margin = (high - low) * 0.05;
    const double angle = std::uniform_real_distribution<double>(low + margin, high - margin)(random);

    // At rest the wheel angle is -(rotation + distance) modulo 360.
    const double turned = wheelLayer->getRotation();
    if (isClockwise) {
        return static_cast<float>(7000.0 + wrap360(-angle - turned - 7000.0));
    }
    return -static_cast<float>(7000.0 + wrap360(angle + turned - 7000.0));
}

float Wheel::getRotation() const
{
    return wheelLayer ? wheelAngleOf(wheelLayer->getRotation()) : 360.0f;
}

int Wheel::sectorAt(float angle) const
{
    const float s = 360.0f / static_cast<float>(sectorCount);
    for (int i = 0; i < sectorCount; ++i) {
        if (static_cast<float>(i) * s <= angle && angle <= static_cast<float>(i + 1) * s) {
            return i;
        }
    }
    // N s can round below 360 (73 sectors: 359.99997).
    return sectorCount - 1;
}

std::string Wheel::sectorText(int sector) const
{
    auto* label = dynamic_cast<kite::Label*>(wheelLayer->getChildByTag(sector));
    return label ? label->getString() : std::string();
}

int Wheel::getResultByDistance(float distance)
{
    if (sectorCount == 0) {
        return 0;
    }
    const float turned = wheelLayer->getRotation();
    const float c = wheelAngleOf(turned + distance);

    const int i = sectorAt(c);

    kite::log("preview result:%s", sectorText(i).c_str());

    int j = i;
    while (j >= optionCount) {
        j -= optionCount;
    }

    kite::log("wheelLayer->getRotation():%f", turned);
    kite::log("distance:%f", distance);
    kite::log("getResultByDistance:%f", c);
    return j;
}

void Wheel::drawCallback()
{
    winSound();

    setResult(sectorText(sectorAt(getRotation())));

    // The wheel sits in the scene's view container, whose parent is the scene.
    kite::Node* container = getParent();
    if (auto* scene = dynamic_cast<HomeScene*>(container ? container->getParent() : nullptr)) {
        scene->showResultView();
    }
}

// --- pointer flap and sounds -------------------------------------------------

void Wheel::openArrowMoveListener()
{
    arrow->stopAllActions();
    arrow->setRotation(0);
    schedule("arrowMove", [this](float dt) { arrowMove(dt); });
}

void Wheel::arrowStop()
{
    unschedule("arrowMove");
}

void Wheel::arrowMove(float)
{
    static constexpr float pegs[] = {60, 120, 180, 240, 300, 360};

    const float rho = getRotation();

    float peg = 0;
    bool found = false;
    for (float b : pegs) {
        if (b - borderTolerance <= rho && rho <= b + borderTolerance) {
            peg = b;
            found = true;
            break;
        }
    }
    if (!found) {
        return;
    }

    // Already ticked on this peg in this direction.
    if (peg == lastTickAngle && isClockwise == lastTickClockwise) {
        return;
    }

    lastTickAngle = peg;
    lastTickClockwise = isClockwise;

    // A tick during the swing of the last one is recorded but silent.
    if (arrowCanMove) {
        arrowCanMove = false;
        collisionSound();
        // The free end swings the way the rim moves under it.
        const float f = isClockwise ? -50.0f : 50.0f;
        arrow->runAction(
            kite::Sequence::create({kite::RotateBy::create(0.1f, f), kite::RotateBy::create(0.1f, -f),
                                    kite::CallFunc::create([this] { setArrowCanMove(); })}));
    }
}

void Wheel::setArrowCanMove()
{
    arrowCanMove = true;
}

void Wheel::collisionSound()
{
    kite::AudioEngine::getInstance()->playEffect("sounds/collision.mp3", false, 1.0f, 0.0f, 1.0f);
}

// While the wheel is fast the per-frame check would miss most pegs, so the
// first 5.25 s play 35 quick canned ticks; then the real check takes over.
void Wheel::arrowSpin()
{
    const float f = isClockwise ? -50.0f : 50.0f;
    auto* tick = kite::Spawn::create(
        {kite::CallFunc::create([this] { collisionSound(); }),
         kite::Sequence::create({kite::RotateBy::create(0.05f, f), kite::RotateBy::create(0.05f, -f),
                                 kite::DelayTime::create(0.05f)})});
    arrow->runAction(kite::Sequence::create(
        {kite::Repeat::create(tick, 35), kite::CallFunc::create([this] { openArrowMoveListener(); })}));
}

void Wheel::winSound()
{
    kite::AudioEngine* audio = kite::AudioEngine::getInstance();
    if (settings()->getBool("bgMusicOn")) {
        audio->setBackgroundMusicVolume(0.1f);
    }
    audio->playEffect("sounds/win.mp3", false, 1.0f, 0.0f, 1.0f);

    // The restore runs on the scene, which outlives this wheel: leaving the
    // draw view within the 2.5 s must not leave the music turned down.
    kite::Node* keeper = kite::Director::getInstance()->getRunningScene();
    if (!keeper) {
        winSoundCallback();
        return;
    }
    keeper->runAction(kite::Sequence::create(
        {kite::DelayTime::create(2.5f), kite::CallFunc::create([] { Wheel::winSoundCallback(); })}));
}

void Wheel::winSoundCallback()
{
    if (settings()->getBool("bgMusicOn")) {
        kite::AudioEngine::getInstance()->setBackgroundMusicVolume(Config::defaultBgMusicVolume);
    }
}

// --- drawing and angle utilities --------------------------------------------

void Wheel::drawSector(kite::DrawNode* node, kite::Vec2 center, float radius, float angle,
                       kite::Color4F fillColor, float borderWidth, kite::Color4F borderColor,
                       unsigned int segments)
{
    if (!node) {
        return;
    }
    const double step = angle * 2 * std::numbers::pi / 360 / segments;

    std::vector<kite::Vec2> vertices;
    vertices.reserve(segments + 2);
    vertices.push_back(center);
    for (unsigned int q = 0; q <= segments; ++q) {
        const float a = static_cast<float>(q * step);
        vertices.emplace_back(center.x + std::cos(a) * radius, center.y + std::sin(a) * radius);
    }

    node->drawPolygon(vertices.data(), static_cast<int>(vertices.size()), fillColor, borderWidth,
                      borderColor);
}

double Wheel::degrees_to_radian(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

float Wheel::getCurrentAngle(kite::Node* node)
{
    const float a = node->getRotation();
    if (a >= 180) return a - 360;
    if (a < -180) return a + 360;
    return a;
}

float Wheel::getAngleDifference(float a, float b)
{
    const float d = a - b;
    if (d >= 180) return d - 360;
    if (d < -180) return d + 360;
    return d;
}

float Wheel::getAngleOfTwoVectors(kite::Vec2 from, kite::Vec2 to)
{
    const kite::Vec2 v = to - from;
    return -std::atan2(v.y, v.x) * 57.29578f;
}

void Wheel::rotateNodeToPoint(kite::Node* node, kite::Vec2 point)
{
    const float target = getAngleOfTwoVectors(node->getPosition(), point);
    const float current = getCurrentAngle(node);
    node->setRotation(current + getAngleDifference(target, current));
}

float Wheel::changingAngleAccordingToCoordinateSystem(kite::Vec2, kite::Vec2, float angle)
{
    if (angle >= 0 && angle <= 180) return angle;
    if (angle >= -90 && angle < 0) return (angle + 90) + 270;
    if (angle >= -180 && angle < -90) return (angle + 180) + 180;
    return angle;
}
