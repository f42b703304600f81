#include "GfxComposition.h"

#include "GfxScenes.h"
#include "render/Renderer.h"
#include "scene/ColorLayer.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "system/Director.h"
#include "system/RenderView.h"
#include "testing/Harness.h"

namespace gfxscenes {

namespace {

// The draw view's shape: a full-frame picture, a band, a label and a faded
// shadow under the cached wheel; the hub, the pointer, a label and a solid panel
// drawn after it.
struct SpinScreen {
    kite::Scene* scene = nullptr;
    kite::Label* under = nullptr;
    kite::Sprite* shadow = nullptr;
    kite::Layer* disc = nullptr;
    kite::Sprite* pointer = nullptr;
    kite::Label* over = nullptr;
    kite::ColorLayer* panel = nullptr;

    void build(kite::Scene* s)
    {
        scene = s;
        kite::Sprite* back = kite::Sprite::create("images/default/bg.jpg");
        back->setPosition(768, 1024);
        scene->addChild(back);
        // A band whose edges fall on pixels' centres at half size: they
        // must land on the same side in the layer as on the canvas.
        kite::ColorLayer* band = kite::ColorLayer::create(kite::Color4B(200, 40, 40, 255), 1536, 15);
        band->setPosition(0, 2033);
        scene->addChild(band);
        under = kite::Label::createWithSystemFont("Drawn: 0", "Arial", 60);
        under->setPosition(400, 1800);
        scene->addChild(under);
        shadow = kite::Sprite::create("images/default/wheel-long-shadow.png");
        shadow->setPosition(800, 950);
        shadow->setOpacity(150);
        scene->addChild(shadow);
        disc = wheel(24, 400);
        disc->setPosition(768, 1024);
        disc->setRenderCacheEnabled(true);
        scene->addChild(disc);
        kite::Sprite* hub = kite::Sprite::create("images/default/wheel-middle-spin.png");
        hub->setPosition(768, 1024);
        scene->addChild(hub);
        pointer = kite::Sprite::create("images/default/wheel-pointer-1.png");
        pointer->setPosition(768, 1600);
        scene->addChild(pointer);
        over = kite::Label::createWithSystemFont("Repeat: Yes", "Arial", 60);
        over->setPosition(1100, 1800);
        scene->addChild(over);
        // In the corner, beside the wheel's box: the changed region's edge
        // is the panel's there.
        panel = kite::ColorLayer::create(kite::Color4B(30, 60, 200, 255), 120, 90);
        panel->setPosition(1380, 60);
        scene->addChild(panel);
    }
};

struct Change {
    const char* name;
    void (*apply)(SpinScreen&);
};

// What changes in one frame of a spin besides the turn.
const Change changes[] = {
    {"turning only", [](SpinScreen&) {}},
    {"text under the wheel", [](SpinScreen& s) { s.under->setString("Drawn: 17"); }},
    {"picture under the wheel fades", [](SpinScreen& s) { s.shadow->setOpacity(40); }},
    {"panel drawn after the wheel moves", [](SpinScreen& s) { s.panel->setPosition(1390, 50); }},
    {"pointer over the wheel hidden", [](SpinScreen& s) { s.pointer->setVisible(false); }},
    {"wheel moves away", [](SpinScreen& s) { s.disc->setPosition(600, 900); }},
};

std::vector<std::uint32_t> screen(kite::testing::Harness& harness)
{
    std::vector<std::uint32_t> rgba;
    int w = 0, h = 0;
    harness.screenshot(rgba, w, h);
    return rgba;
}

long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.empty() || a.size() != b.size()) return -1;
    long n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

void checkComposition(const std::function<void(const CompositionResult&)>& deliver)
{
    kite::Director* director = kite::Director::getInstance();
    for (const Change& change : changes) {
        kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
        kite::Scene* scene = kite::Scene::create();
        harness.runScene(scene);
        SpinScreen s;
        s.build(scene);
        harness.frame();
        auto spin = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                s.disc->setRotation(s.disc->getRotation() + 7.3f);
                harness.frame();
            }
        };
        // The same frame drawn again from scratch, with no kept layer.
        auto direct = [&] {
            director->requestRedraw();
            harness.frame();
            return screen(harness);
        };
        CompositionResult r;
        r.name = change.name;
        const unsigned long layersBefore = director->getLayerRedraws();
        spin(4);
        r.composed = director->isFrameComposed();
        r.keepsFrame = director->getRenderView()->getRenderer()->keepsFrame();
        r.layerDraws = static_cast<long>(director->getLayerRedraws() - layersBefore);
        change.apply(s);
        spin(1);
        const std::vector<std::uint32_t> composed = screen(harness);
        r.differing = differing(composed, direct());
        // And once the change went into a new layer.
        spin(3);
        r.composedLater = director->isFrameComposed();
        const std::vector<std::uint32_t> later = screen(harness);
        r.differingLater = differing(later, direct());
        deliver(r);
    }
}

}  // namespace gfxscenes
