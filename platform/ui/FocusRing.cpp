/*
 * Keeps keyboard focus on one on-screen control, draws a ring around it and turns Enter and Space
 * into a touch at its centre. Keys arrive in onKey: Tab runs move, which gathers the controls from
 * the stage afresh, sorts them and hands one to focus, while Enter and Space go through press and
 * releasePress to the dispatcher. Once shown, the ring node sits on the running scene and its
 * scheduled updateRing follows the control, dropping the focus when the control leaves the stage
 * or the current root. install has to run first and again for a new dispatcher, since keys and
 * touches reach the ring through it.
 */
#include "ui/FocusRing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "input/EventDispatcher.h"
#include "input/Touch.h"
#include "scene/DrawNode.h"
#include "scene/Scene.h"
#include "system/Director.h"
#include "system/RenderView.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace kite {

namespace {

// Room between a control and its ring, the ring's corner radius and widths,
// in design units.
constexpr float RingGap = 10;
// Belongs to the control's own box; a path further out adds its distance, so the innermost path
// has radius 26 + 10 = 36 and the outermost 26 + 27 = 53.
constexpr float RingRadius = 26;
constexpr float BandWidth = 9;
constexpr float EdgeWidth = 4;
// Per quarter circle: steps of 11.25 degrees, so 9 points a corner, 36 a path and 36 quads a band.
constexpr int CornerSegments = 8;

// The control's area in world coordinates.
Rect worldRect(const Node* node)
{
    const Size s = node->getContentSize();
    return node->getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
}

// Visibility is kept per node, so the whole parent chain is walked: a visible button in a hidden
// panel does not count.
bool shownOnStage(const Node* node)
{
    if (!node->isRunning()) return false;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// A node counts as inside itself. A null ancestor matches nothing, so updateRing hides the ring
// when there is no root.
bool isInside(const Node* node, const Node* ancestor)
{
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == ancestor) return true;
    }
    return false;
}

// Looks only downward from the given node; getControls checks the ancestors of the root
// beforehand. A hidden node ends the search of its whole subtree.
void collect(Node* node, std::vector<Node*>& out)
{
    if (!node->isVisible()) return;
    if (auto* item = dynamic_cast<MenuItem*>(node)) {
        auto* menu = dynamic_cast<Menu*>(item->getParent());
        const Size s = item->getContentSize();
        // The press reaches an item through its menu's touch handling, so an item without a menu
        // as its direct parent, or in a disabled one, is left out.
        if (item->isEnabled() && menu && menu->isEnabled() && s.width > 0 && s.height > 0)
            out.push_back(item);
        // An item is a leaf whether it was taken or not: its label or icon children are not
        // searched.
        return;
    }
    if (auto* field = dynamic_cast<TextField*>(node)) {
        if (field->isTouchEnabled()) out.push_back(field);
        return;
    }
    // A Focusable that declines focus falls through to its children, unlike a menu item or a text
    // field.
    if (auto* focusable = dynamic_cast<Focusable*>(node); focusable && focusable->acceptsFocus()) {
        out.push_back(node);
        return;
    }
    for (Node* child : node->getSortedChildren()) collect(child, out);
}

// Reading order: rows from the top, each row from the left. Controls whose
// centres lie within half the smaller height of each other share a row.
void sortForReading(std::vector<Node*>& controls)
{
    struct Entry {
        Node* node;
        Rect box;
    };
    // The world boxes are worked out once here, so the comparisons below need no transforms.
    std::vector<Entry> entries;
    entries.reserve(controls.size());
    for (Node* n : controls) entries.push_back(Entry{n, worldRect(n)});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.box.getMidY() > b.box.getMidY(); });
    controls.clear();
    std::size_t rowStart = 0;
    // Runs one step past the last entry, so that the final row is sorted and written out too.
    for (std::size_t i = 0; i <= entries.size(); ++i) {
        bool newRow = i == entries.size();
        if (!newRow && i > rowStart) {
            // Measured from the first control of the row, not from the neighbour, so a slanting
            // series cannot chain into one row. With heights of 80 the tolerance is 40: centres at
            // 500 and 470 share a row, but 455 starts a new one although it is only 15 below the
            // last.
            const Rect& first = entries[rowStart].box;
            const Rect& here = entries[i].box;
            const float tolerance = std::max(10.0f, std::min(first.size.height, here.size.height) / 2);
            newRow = first.getMidY() - here.getMidY() > tolerance;
        }
        if (!newRow) continue;
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         entries.begin() + static_cast<std::ptrdiff_t>(i),
                         [](const Entry& a, const Entry& b) { return a.box.getMidX() < b.box.getMidX(); });
        for (std::size_t k = rowStart; k < i; ++k) controls.push_back(entries[k].node);
        rowStart = i;
    }
}

ScrollView* enclosingScrollView(const Node* node)
{
    for (Node* n = node->getParent(); n; n = n->getParent()) {
        if (auto* view = dynamic_cast<ScrollView*>(n)) return view;
    }
    return nullptr;
}

// Scrolls the nearest scroll view around the control so all of it shows.
void scrollIntoView(Node* control)
{
    ScrollView* view = enclosingScrollView(control);
    if (!view) return;
    // In the view's own coordinates the visible area runs from (0, 0) to the view size, so the
    // tests below compare with 0 and v.
    const Rect box = view->getWorldToNodeTransform().apply(worldRect(control));
    const Size v = view->getViewSize();
    Vec2 shift;
    // The later test of each pair wins, so a control that sticks out on both sides ends with its
    // right and bottom edges aligned. With a view height of 400, a box from 380 to 460 gives a
    // shift of -60.
    if (box.getMinX() < 0) shift.x = -box.getMinX();
    if (box.getMaxX() > v.width) shift.x = v.width - box.getMaxX();
    if (box.getMaxY() > v.height) shift.y = v.height - box.getMaxY();
    if (box.getMinY() < 0) shift.y = -box.getMinY();
    if (shift == Vec2()) return;
    view->setContentOffset(view->getContentOffset() + shift, false);
}

// A rounded rectangle's outline as quads between two concentric paths.
void drawRoundedBand(DrawNode* node, const Rect& box, float radius, float inset, float width,
                     const Color4F& color)
{
    auto path = [&](float grow) {
        std::vector<Vec2> points;
        // Box and radius grow by the same amount, so the corner centres stay put and the band
        // keeps its width round the bends. For a left edge at 100, x0 is 100 - 10 + 36 = 126 at
        // inset 10 and 100 - 14 + 40 = 126 at inset 14.
        const float r = std::max(0.0f, radius + grow);
        const float x0 = box.getMinX() - grow + r, x1 = box.getMaxX() + grow - r;
        const float y0 = box.getMinY() - grow + r, y1 = box.getMaxY() + grow - r;
        const Vec2 centres[4] = {{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}};
        for (int corner = 0; corner < 4; ++corner) {
            // Both ends of each arc are included; the straight sides arise from joining one
            // corner's last point to the next corner's first.
            for (int k = 0; k <= CornerSegments; ++k) {
                const double a = (corner * 90.0 + 90.0 * k / CornerSegments) * std::numbers::pi / 180;
                points.emplace_back(centres[corner].x + r * static_cast<float>(std::cos(a)),
                                    centres[corner].y + r * static_cast<float>(std::sin(a)));
            }
        }
        return points;
    };
    const std::vector<Vec2> inner = path(inset), outer = path(inset + width);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        // The remainder joins the last point to the first and closes the band.
        const std::size_t j = (i + 1) % inner.size();
        const Vec2 quad[4] = {inner[i], outer[i], outer[j], inner[j]};
        node->drawPolygon(quad, 4, color, 0, color);
    }
}

}  // namespace

FocusRing* FocusRing::getInstance()
{
    // Never destroyed: it may hold nodes until the process ends.
    static FocusRing* instance = new FocusRing();
    return instance;
}

FocusRing::FocusRing() = default;

// Every menu calls this while it is set up, so it must bear repeating: on the same dispatcher the
// former observer is removed before a new one is added.
void FocusRing::install()
{
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    if (!d) return;
    // An observer id means something only to the dispatcher that gave it. installedOn is only
    // compared, never followed, as that dispatcher may be gone.
    if (d == installedOn && observer >= 0) d->removeTouchBeganObserver(observer);
    if (d != installedOn) {
        // A new dispatcher: what the ring held belongs to the old stage.
        focused = nullptr;
        modalRoots.clear();
        pressKey = KeyCode::None;
        hideRing();
    }
    installedOn = d;
    d->setKeyNavigator([this](KeyCode key, bool pressed) { return onKey(key, pressed); });
    // A finger or a click hides the ring: the pointer is in use.
    observer = d->addTouchBeganObserver([this](const Touch& touch) {
        // The ring's own presses arrive as touches too; without this test Enter would hide the
        // ring it acts on.
        if (touch.getId() == KeyTouchId) return;
        focused = nullptr;
        hideRing();
    });
}

// A root not yet on stage may be pushed: root() passes over it until it runs. It must be running
// by the next push or move, which drop roots that are not.
void FocusRing::pushModalRoot(Node* node)
{
    if (!node) return;
    dropClosedRoots();
    modalRoots.emplace_back(node);
}

// Closed popups are let go, so the ring keeps nothing of them alive.
void FocusRing::dropClosedRoots()
{
    modalRoots.erase(std::remove_if(modalRoots.begin(), modalRoots.end(),
                                    [](const RefPtr<Node>& n) { return !n->isRunning(); }),
                     modalRoots.end());
}

void FocusRing::setColors(const Color4F& bandColor, const Color4F& edgeColor)
{
    band = bandColor;
    edge = edgeColor;
    // Forgets what was drawn, or updateRing would see the same box and opacity and keep the old
    // colours.
    drawnRect = Rect();
    updateRing();
}

Node* FocusRing::root() const
{
    // The newest running root wins. Stopped ones are skipped rather than erased here, as this
    // method is const.
    for (auto it = modalRoots.rbegin(); it != modalRoots.rend(); ++it) {
        if ((*it)->isRunning()) return it->get();
    }
    return Director::getInstance()->getRunningScene();
}

// A control that is hidden or off stage reads as null here, but the reference itself is cleared
// only by updateRing, focus, install or a touch.
Node* FocusRing::getFocused() const
{
    return focused && shownOnStage(focused) ? focused.get() : nullptr;
}

std::vector<Node*> FocusRing::getControls() const
{
    std::vector<Node*> controls;
    if (Node* top = root(); top && shownOnStage(top)) collect(top, controls);
    sortForReading(controls);
    return controls;
}

bool FocusRing::move(bool backward)
{
    dropClosedRoots();
    const std::vector<Node*> controls = getControls();
    if (controls.empty()) {
        focus(nullptr);
        return false;
    }
    // From the field being edited (it may have been clicked), else from the ring.
    Node* current = getFocused();
    if (TextField* field = TextField::getFocused(); field && field->isEditing()) current = field;
    const auto at = std::find(controls.begin(), controls.end(), current);
    std::size_t next = 0;
    // Also the case for no current control or one that has dropped out of the list: Tab starts at
    // the first, Shift+Tab at the last.
    if (at == controls.end()) {
        next = backward ? controls.size() - 1 : 0;
    } else {
        const auto i = static_cast<std::size_t>(at - controls.begin());
        // Adding size - 1 instead of subtracting 1 keeps the unsigned index from wrapping below
        // zero: with 4 controls, going back from 0 gives 3 % 4 = 3.
        next = backward ? (i + controls.size() - 1) % controls.size() : (i + 1) % controls.size();
    }
    focus(controls[next]);
    return true;
}

void FocusRing::focus(Node* control)
{
    if (!control) {
        focused = nullptr;
        hideRing();
        return;
    }
    // Ending another field's edit hands control to that field's owner, so the new control is held
    // until the ring is on it.
    RefPtr<Node> keep(control);
    // The field being edited ends first, so its owner takes the edit.
    if (TextField* editing = TextField::getFocused(); editing && editing != control) editing->closeKeyboard();
    // Must come before showRing, whose updateRing hides the ring again when nothing is focused.
    focused = control;
    scrollIntoView(control);
    if (auto* field = dynamic_cast<TextField*>(control)) {
        field->openKeyboard();
        field->selectAll();
    }
    showRing();
}

void FocusRing::press(Node* control)
{
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    if (!control || !d || d->isTouchActive() || !shownOnStage(control)) return;
    const Rect box = worldRect(control);
    // Only a point is passed on; the dispatcher finds who takes it. For a menu item that leads to
    // Menu::onTouchBegan, which selects the item.
    d->touchBegan(KeyTouchId, Vec2(box.getMidX(), box.getMidY()));
}

// The press is the dispatcher's touch, so a backend that cancels it (the
// window lost the keyboard) ends it here too.
bool FocusRing::isPressing() const
{
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    Touch* touch = d ? d->getActiveTouch() : nullptr;
    return touch && touch->getId() == KeyTouchId;
}

void FocusRing::releasePress()
{
    // Cleared even when the touch was cancelled meanwhile, so no stale key is left waiting for its
    // release.
    pressKey = KeyCode::None;
    if (!isPressing()) return;
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    // isPressing has just shown that the dispatcher and its active touch exist. The touch ends at
    // its own location, even if the control has moved since.
    d->touchEnded(KeyTouchId, d->getActiveTouch()->getLocation());
}

// Returns true when the ring takes the key, false to leave it to the app.
bool FocusRing::onKey(KeyCode key, bool pressed)
{
    if (!pressed) {
        // The release is claimed like the press, so the app does not see half of a Tab.
        if (key == KeyCode::Tab) return true;
        if (key == pressKey) {
            // Read before releasePress ends the touch. The release is matched by key, not by
            // focus, so it still arrives if the focus moved while the key was down.
            const bool held = isPressing();
            releasePress();
            if (held) return true;
        }
        return false;
    }
    const KeyModifiers modifiers = Director::getInstance()->getEventDispatcher()->getKeyModifiers();
    if (key == KeyCode::Tab) {
        move(holds(modifiers, KeyModifiers::Shift));
        return true;
    }
    Node* control = getFocused();
    if (!control || (key != KeyCode::Enter && key != KeyCode::Space)) return false;
    if (auto* field = dynamic_cast<TextField*>(control)) {
        // Space opens the field again; Enter is left to the app (its main
        // button), so Enter after an edit goes on.
        if (key != KeyCode::Space) return false;
        focus(field);
        return true;
    }
    // A held key repeats: the first press counts.
    if (isPressing()) return true;
    // press does nothing while a finger is down. The key press is claimed all the same, but its
    // release then finds no key touch and is passed on.
    pressKey = key;
    press(control);
    return true;
}

DrawNode* FocusRing::getRingNode() const
{
    return ring.get();
}

void FocusRing::showRing()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (!ring) {
        ring = DrawNode::create();
        if (!ring) return;
    }
    // After a scene change the ring still hangs on the former scene and is moved over.
    if (ring->getParent() != scene) {
        if (ring->getParent()) ring->removeFromParent();
        // Placed above the scene's other children rather than beside the control, so an enclosing
        // scroll view does not clip it; updateRing hides it instead. World coordinates are drawn
        // as they are, which needs the scene and the ring to stay untransformed.
        scene->addChild(ring, INT_MAX);
        ring->schedule("focusRing", [this](float) { updateRing(); });
    }
    drawnRect = Rect();
    updateRing();
}

// Leaves focused alone, so callers that give up the focus clear it themselves. The node is kept
// for the next showRing.
void FocusRing::hideRing()
{
    if (!ring || !ring->getParent()) return;
    ring->unschedule("focusRing");
    ring->clear();
    ring->removeFromParent();
}

void FocusRing::updateRing()
{
    if (!ring || !ring->getParent()) return;
    Node* control = getFocused();
    // The second test drops the focus when a popup opens over the control, since root() is then
    // the popup.
    if (!control || !isInside(control, root())) {
        focused = nullptr;
        hideRing();
        return;
    }
    Rect box = worldRect(control);
    // Follows the control's fade; hidden while scrolled out of its view.
    std::uint8_t opacity = control->getDisplayedOpacity();
    // Only the centre is tested: a control scrolled partly out keeps its ring while its centre
    // shows.
    if (!control->isInputVisibleAt(Vec2(box.getMidX(), box.getMidY()))) opacity = 0;
    // Runs from the schedule, so the polygons are rebuilt only after a change. Opacity 0 is
    // recorded as well, which lets a hidden ring stop here next time.
    if (box == drawnRect && opacity == drawnOpacity) return;
    drawnRect = box;
    drawnOpacity = opacity;
    ring->clear();
    if (opacity == 0) return;
    const float o = opacity / 255.0f;
    const Color4F bandColor(band.r, band.g, band.b, band.a * o),
        edgeColor(edge.r, edge.g, edge.b, edge.a * o);
    // The bands meet without gaps: edge from 10 to 14 units outside the box, band from 14 to 23,
    // edge from 23 to 27.
    drawRoundedBand(ring, box, RingRadius, RingGap, EdgeWidth, edgeColor);
    drawRoundedBand(ring, box, RingRadius, RingGap + EdgeWidth, BandWidth, bandColor);
    drawRoundedBand(ring, box, RingRadius, RingGap + EdgeWidth + BandWidth, EdgeWidth, edgeColor);
    // Polygons are drawn with hard edges: a pixel of half the edge's
    // strength on either side softens the steps.
    const RenderView* view = Director::getInstance()->getRenderView();
    // One pixel in design units: a scale of 0.5 makes it 2 units.
    const float pixel = view && view->getScaleX() > 0 ? 1 / view->getScaleX() : 1;
    const Color4F soft(edge.r, edge.g, edge.b, edge.a * o * 0.4f);
    drawRoundedBand(ring, box, RingRadius, RingGap - pixel, pixel, soft);
    // Starts at 10 + 8 + 9 = 27, just where the outer edge ends; the one before ends at 10, where
    // the inner edge begins.
    drawRoundedBand(ring, box, RingRadius, RingGap + 2 * EdgeWidth + BandWidth, pixel, soft);
}

}  // namespace kite
