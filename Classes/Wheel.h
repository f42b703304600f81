#pragma once
#include <functional>
#include <string>
#include <vector>

#include "WheelItem.h"
#include "WheelLoupe.h"
#include "core/Color.h"
#include "core/Geometry.h"
#include "core/RefPtr.h"
#include "core/RefVector.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

// The decision wheel: coloured wedges with one label per sector on a layer
// that turns, an outer ring, a shadow, the pointer with its hinged flap and
// the hub. A drag turns it; lifting the finger after a real drag spins it
// about twenty turns in the drag's direction, and the option under the
// pointer at rest is the result.
//
// Made with `new` by the scene, which keeps that reference until the wheel
// leaves the screen: onExit drops it, so removing the wheel destroys it.
// Touches stay off until the scene turns them on with setTouchEnabled.
//
// Angles: a display rotation is clockwise degrees; the wheel angle
// (getRotation) runs counter-clockwise in (0, 360] and is 360 at the start.
// Sector k covers the clockwise range [k s, (k + 1) s] from 12 o'clock,
// s = 360 / sectorCount, and shows option k mod optionCount.
class Wheel : public kite::Layer {
public:
    // What a release decides: the signed spin distance in degrees (positive
    // turns clockwise) and the index into the items of the option it lands on.
    struct SpinChoice {
        float distance = 0;
        int option = 0;
    };

    // Needs at least 2 options and at least optionCount items; the caller
    // keeps the list (it is reordered in place when random results are on).
    Wheel(int optionCount, kite::RefVector<WheelItem>* items);
    ~Wheel() override;

    void onExit() override;
    void visit(kite::Renderer& renderer, const kite::AffineTransform& parentToPixels) override;
    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;
    void onTouchCancelled(kite::Touch* touch, kite::Event* event) override;

    // A spin without a finger (the keyboard's): a flick in a random
    // direction, then the same fair draw and the same spin as after a drag.
    // Only while the wheel takes touches.
    void spinByKey();

    // --- drawing and angle utilities ---------------------------------------
    // Fills a circular sector of `angle` degrees from the x axis,
    // counter-clockwise, as one polygon of segments + 2 vertices.
    static void drawSector(kite::DrawNode* node, kite::Vec2 center, float radius, float angle,
                           kite::Color4F fillColor, float borderWidth, kite::Color4F borderColor,
                           unsigned int segments);
    static double degrees_to_radian(double degrees);
    // The node's rotation folded once into [-180, 180).
    static float getCurrentAngle(kite::Node* node);
    // a - b folded once into [-180, 180).
    static float getAngleDifference(float a, float b);
    // The direction from `from` to `to` as a clockwise rotation in degrees.
    static float getAngleOfTwoVectors(kite::Vec2 from, kite::Vec2 to);
    // Turns the node so that its x axis points from its position to the point.
    static void rotateNodeToPoint(kite::Node* node, kite::Vec2 point);
    // Maps an atan2 angle in degrees into [0, 360); the points do not matter.
    static float changingAngleAccordingToCoordinateSystem(kite::Vec2 center, kite::Vec2 point, float angle);

    kite::Layer* getWheelLayer() const { return wheelLayer; }
    // Starts decoding the current theme's wheel pictures ahead of the first
    // wheel (see kite::TextureCache::preload).
    static void preloadPictures();

    // --- spin and result ---------------------------------------------------
    // The wheel angle in (0, 360].
    float getRotation() const;
    // The index into the items of the option a spin by `distance` degrees
    // from the current rotation would stop on.
    int getResultByDistance(float distance);
    // What a release does before the wheel moves: draws the distance,
    // draws again past options already drawn (a bounded number of times),
    // and marks the result when repeats are off. The fairness report runs
    // this very code.
    SpinChoice pickSpin();
    // Runs when the wheel has rested one second: fanfare, result, result view.
    void drawCallback();
    void setResult(const std::string& value) { result = value; }
    const std::string& getResult() const { return result; }

    // --- pointer flap and sounds -------------------------------------------
    void openArrowMoveListener();
    void arrowStop();
    // The per-frame flap check.
    void arrowMove(float dt);
    void setArrowCanMove();
    void collisionSound();
    // Restores the music volume after the fanfare. It touches no wheel state,
    // so it can run after the wheel is gone.
    static void winSoundCallback();

    // The magnifier under the pointer, on wheels whose sectors are too thin
    // to read (null otherwise), and the step that puts it on the sector
    // under the pointer (run as the wheel is drawn).
    WheelLoupe* getLoupe() const { return loupe; }
    void updateLoupe();
    // The wedge colour each sector shows.
    const std::vector<kite::Color4F>& getSectorColours() const { return sectorColours; }

    // Runs when a finger has really dragged the wheel, or a key spins it.
    std::function<void()> onDrag;

    int getSectorCount() const { return sectorCount; }
    int getOptionCount() const { return optionCount; }

    // Draws of the spin distance before a release stops re-rolling and lands
    // on an option still available.
    static constexpr int maxSpinDraws = 64;

private:
    void detectDirection();
    // What lifting the finger after a real drag does.
    void spinFromRelease();
    float drawDistance();
    float distanceToAvailableOption();
    void arrowSpin();
    void winSound();
    // The sector under the pointer at wheel angle `angle`: the first whose
    // range holds it (the lower one at a border), the last one if rounding
    // leaves the angle above every range.
    int sectorAt(float angle) const;
    std::string sectorText(int sector) const;
    WheelItem* item(int index) const { return items->at(static_cast<std::size_t>(index)); }

    int sectorCount = 0;
    int optionCount = 0;
    kite::RefVector<WheelItem>* items = nullptr;  // the scene's list, not owned
    bool isClockwise = false;
    kite::Layer* wheelLayer = nullptr;  // held by the display tree
    kite::Layer* touchLayer = nullptr;  // held by the display tree
    std::vector<float> angleSamples;
    std::string result;
    kite::RefPtr<kite::Sprite> arrow;
    bool arrowCanMove = true;
    float lastTickAngle = 0;
    bool lastTickClockwise = false;
    float borderTolerance = 2.0f;
    int sampleLimit = 2;
    float startRotation = 0;
    float touchStartAngle = 0;

    bool holdsCreatorReference = true;
    std::vector<kite::Color4F> sectorColours;
    WheelLoupe* loupe = nullptr;  // held by the display tree
};
