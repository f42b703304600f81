/*
 * Builds five fixed scenes in a 1536 by 2048 design space and renders each one headless, so that
 * two renderers can be compared on the same input. The driver at the end pairs each scene's name
 * with its builder, runs it in a harness of its own, takes a screenshot, walks the node tree for
 * the labels' lines and widths, and hands the result to a callback. Most builders only assemble
 * nodes; the clip scene has a node that calls the renderer itself. The JSON helpers turn a
 * finished result into text and touch no renderer.
 */
#include "GfxScenes.h"

#include <cmath>

#include "render/Renderer.h"
#include "scene/ColorLayer.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "testing/Harness.h"

namespace gfxscenes {

namespace {

using kite::Color4B;
using kite::Rect;
using kite::Vec2;

kite::Sprite* sprite(kite::Node* parent, const char* file, Vec2 at)
{
    kite::Sprite* s = kite::Sprite::create(file);
    s->setPosition(at);
    parent->addChild(s);
    return s;
}


// The name is the key under which collectLines reports the label's lines and width, so it has to
// be unique within a scene: widthsJson would otherwise write the same key twice.
kite::Label* label(kite::Node* parent, const std::string& name, const std::string& text, const char* font,
                   float size, float wrap, Vec2 at, kite::Color3B colour)
{
    kite::Label* l = kite::Label::createWithSystemFont(text, font, size);
    l->setName(name);
    l->setMaxLineWidth(wrap);
    l->setColor(colour);
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

// Pictures: a JPEG backdrop and PNGs halved for the half-size window,
// rotated, mirrored, tinted and faded; a small one scaled up.
void pictures(kite::Scene* scene)
{
    scene->addChild(kite::ColorLayer::create(Color4B(40, 60, 90, 255), 1536, 2048));
    sprite(scene, "images/default/bg.jpg", {768, 1024});
    kite::Sprite* outer = sprite(scene, "images/default/wheel-outer.png", {768, 1100});
    outer->setRotation(20);
    outer->setOpacity(200);
    kite::Sprite* start = sprite(scene, "images/default/btn-start.png", {420, 300});
    start->setColor({255, 200, 100});
    start->setFlippedX(true);
    kite::Sprite* close = sprite(scene, "images/default/icon-close.png", {1200, 320});
    close->setScale(3);
    kite::Sprite* title = sprite(scene, "images/default/title.png", {768, 1800});
    title->setOpacity(128);
}

// The wheel as the app draws it: wedges cached in a texture that turns,
// the pointer, soft-edged shadow in a faded cached layer, and see-through
// coloured triangles.
void spinning(kite::Scene* scene)
{
    scene->addChild(kite::ColorLayer::create(Color4B(245, 240, 230, 255), 1536, 2048));
    kite::Layer* shade = kite::Layer::create();
    shade->setAnchorPoint({0, 0});
    shade->setCascadeOpacityEnabled(true);
    shade->setOpacity(150);
    shade->setRenderCacheEnabled(true);
    sprite(shade, "images/default/wheel-long-shadow.png", {800, 950});
    scene->addChild(shade);
    // 24 wedges of 15 degrees and a radius of 600 around (768, 1024) span x from 168 to 1368,
    // inside the 1536 of the design.
    kite::Layer* w = wheel(24, 600);
    w->setPosition(768, 1024);
    // The wedges' edges lie at multiples of 15 degrees, so a turn of 33 leaves them 3 degrees off
    // that grid and none stays exactly level or upright.
    w->setRotation(33);
    w->setRenderCacheEnabled(true);
    scene->addChild(w);
    sprite(scene, "images/default/wheel-middle-spin.png", {768, 1024});
    sprite(scene, "images/default/wheel-pointer-1.png", {768, 1700});
    kite::DrawNode* glass = kite::DrawNode::create();
    // The wheel's lowest point is y = 1024 - 600 = 424, so this band, from 200 to 500, covers both
    // its rim and the plain backdrop. The triangle below also crosses the rim: (700, 1500) is
    // inside the wheel, (200, 1900) outside.
    const Vec2 band[4] = {{100, 200}, {1436, 200}, {1436, 500}, {100, 500}};
    glass->drawPolygon(band, 4, kite::Color4F(1, 1, 1, 0.5f), 0, {});
    const Vec2 tri[3] = {{200, 1900}, {700, 1500}, {300, 1400}};
    glass->drawPolygon(tri, 3, kite::Color4F(0.1f, 0.1f, 0.8f, 0.3f), 0, {});
    scene->addChild(glass);
}

// Text in Latin, CJK and Hangul, wrapped; one label faded.
void text(kite::Scene* scene)
{
    scene->addChild(kite::ColorLayer::create(Color4B(250, 245, 235, 255), 1536, 2048));
    label(scene, "latin",
          "The quick brown fox jumps over the lazy dog, again and again, until the line has to wrap twice.",
          "Arial", 64, 900, {768, 1750}, {30, 30, 40});
    label(scene, "cjk", "今日は何を食べようかな。ラーメン、寿司、それともカレー？中文也一样换行。", "Arial",
          72, 800, {768, 1300}, {120, 20, 20});
    label(scene, "hangul", "오늘 점심은 무엇을 먹을까요? 비빔밥, 김치찌개", "Arial", 60, 600, {768, 950},
          {20, 90, 40});
    // The strip is 260 high and the white label is placed at y = 130, half of that.
    scene->addChild(kite::ColorLayer::create(Color4B(200, 30, 40, 255), 1536, 260));
    label(scene, "bold", "Spin the wheel!", "Arial-BoldMT", 96, 0, {768, 130}, {255, 255, 255});
    kite::Layer* faded = kite::Layer::create();
    faded->setAnchorPoint({0, 0});
    faded->setCascadeOpacityEnabled(true);
    faded->setOpacity(180);
    // This label hangs under the faded layer and not directly under the scene, so collectLines
    // finds it only because it descends into children.
    label(faded, "italic", "Ninety-nine options, 999 titles", "Arial-ItalicMT", 56, 0, {768, 500},
          {40, 40, 160});
    scene->addChild(faded);
}

// Scripts that are shaped: right-to-left, joined, mixed with Latin.
void scripts(kite::Scene* scene)
{
    scene->addChild(kite::ColorLayer::create(Color4B(235, 240, 250, 255), 1536, 2048));
    label(scene, "hebrew", "שלום עולם, מה שלומך היום?", "Arial", 72, 700, {768, 1600}, {20, 40, 120});
    label(scene, "arabic", "مرحبا بالعالم، كيف حالك اليوم؟", "Arial", 72, 700, {768, 1100}, {120, 30, 30});
    label(scene, "mixed", "Tea or שלום 3", "Arial", 72, 0, {768, 600}, {30, 30, 30});
    // Thai wraps between its words, which only a dictionary knows.
    label(scene, "thai", "สวัสดีครับยินดีต้อนรับสู่วงล้อ", "Arial", 72, 520, {768, 250}, {20, 90, 40});
    // A script no bundled face has: the system's face on the desktop, the
    // browser's own on the web.
    label(scene, "georgian", "გამარჯობა", "Arial", 48, 0, {768, 420}, {90, 20, 90});
}

// The renderer's contract, called directly: nested clips intersect, an
// empty clip hides everything, a target keeps its own clip stack and gets
// the output's back afterwards, and a target is drawn turned, faded and
// mirrored.
class ClipProbe : public kite::Node {
public:
    static ClipProbe* create()
    {
        auto* probe = new ClipProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    // Every pushClip here has its popClip, also on the early return, which comes before the next
    // push. The filled boxes are mostly larger than the clips, so the clip alone decides what
    // stays visible.
    void draw(const kite::DrawContext& context) override
    {
        kite::Renderer& r = *context.renderer;
        r.pushClip(Rect(100, 100, 400, 300));
        fill(r, Rect(0, 0, 768, 1024), {220, 30, 30, 255});
        // The first clip covers x 100 to 500 and y 100 to 400, this one x 300 to 700 and y 200 to
        // 600. Green may therefore show only in x 300 to 500, y 200 to 400, with red left around
        // it.
        r.pushClip(Rect(300, 200, 400, 400));
        fill(r, Rect(0, 0, 768, 1024), {30, 200, 60, 255});
        r.popClip();
        r.popClip();

        // With a width of 0 nothing may pass, so any blue in the picture means an empty clip was
        // taken for no clip.
        r.pushClip(Rect(600, 600, 0, 50));
        fill(r, Rect(0, 0, 768, 1024), {30, 30, 220, 255});
        r.popClip();

        kite::RefPtr<kite::Texture> target = r.createTargetTexture(200, 150);
        if (!target) return;
        // This clip belongs to the output, as it is pushed before the target is switched. Applied
        // to the 150-high target by mistake, its y range of 560 to 680 would hide everything drawn
        // there.
        r.pushClip(Rect(50, 560, 150, 120));
        kite::Texture* previous = r.getTarget();
        r.setTarget(target.get());
        // Cleared to transparent, so parts of the target that no fill reaches let the backdrop
        // through when it is drawn.
        r.clear(Color4B(0, 0, 0, 0));
        fill(r, Rect(0, 0, 100, 150), {250, 220, 20, 255});
        fill(r, Rect(130, 20, 40, 40), {255, 255, 255, 128});
        // This clip is in the target's own coordinates: of the fill below, x 20 to 180 and y 10 to
        // 130, only x 20 to 100 and y 10 to 75 remains.
        r.pushClip(Rect(0, 0, 100, 75));
        fill(r, Rect(20, 10, 160, 120), {20, 220, 230, 255});
        r.popClip();
        // Lies outside the clip just popped, so it appears only if that pop took effect.
        fill(r, Rect(150, 100, 50, 50), {200, 20, 200, 255});
        // The output has to be current again before the last popClip, which is meant for the clip
        // pushed before the switch.
        r.setTarget(previous);
        const Rect all(0, 0, 200, 150);
        // Turned, the texture reaches from about x -15 to 233 and y 540 to 770, so the output's
        // clip of x 50 to 200 and y 560 to 680 cuts it on all four sides.
        r.drawTexture(target.get(), all, turned(60, 540, 30), {255, 255, 255, 255});
        r.popClip();
        r.drawTexture(target.get(), all, turned(450, 600, 30), {255, 255, 255, 160});
        // The negative first entry runs the texture's width leftwards, from x = 700 to 500, while
        // its height runs from y = 800 to 950.
        kite::AffineTransform mirrored{-200, 0, 0, 150, 700, 800};
        r.drawTexture(target.get(), all, mirrored, {255, 128, 128, 255});
    }

private:
    static void fill(kite::Renderer& r, const Rect& box, Color4B c)
    {
        const kite::Vertex v[4] = {{{box.getMinX(), box.getMinY()}, c},
                                   {{box.getMaxX(), box.getMinY()}, c},
                                   {{box.getMaxX(), box.getMaxY()}, c},
                                   {{box.getMinX(), box.getMaxY()}, c}};
        const int index[6] = {0, 1, 2, 0, 2, 3};
        r.drawTriangles(v, 4, index, 6);
    }
    // Maps the unit square to a 200 by 150 box, the target's size, turned about its corner at (x,
    // y). For 30 degrees the edges are about (173, 100) and (-75, 130).
    static kite::AffineTransform turned(float x, float y, float degrees)
    {
        const float a = degrees * 3.14159265f / 180;
        return {200 * std::cos(a), 200 * std::sin(a), -150 * std::sin(a), 150 * std::cos(a), x, y};
    }
};

void clips(kite::Scene* scene)
{
    scene->addChild(kite::ColorLayer::create(Color4B(20, 20, 20, 255), 1536, 2048));
    scene->addChild(ClipProbe::create());
}

// Visits a node before its children, so the lines come out in tree order. A label without lines
// still adds its width.
void collectLines(kite::Node* node, Result& out)
{
    if (auto* l = dynamic_cast<kite::Label*>(node)) {
        for (const std::string& line : l->getLines()) out.lines.push_back(l->getName() + ": " + line);
        out.widths.emplace_back(l->getName(), l->getContentSize().width);
    }
    for (kite::Node* child : node->getChildren()) collectLines(child, out);
}

// Works byte by byte, which keeps UTF-8 text whole: the bytes of a multi-byte character are never
// equal to a quote or a backslash.
std::string quoted(const std::string& text)
{
    std::string json = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    return json + "\"";
}

}  // namespace

kite::Layer* wheel(int count, float radius)
{
    kite::Layer* layer = kite::Layer::create();
    layer->setAnchorPoint({0, 0});
    const float step = 360.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        std::vector<Vec2> points{{0, 0}};
        // Steps 0 to 16 give 17 points on the arc, 18 with the centre. The last angle of one wedge
        // is the first of the next, so neighbours share an edge; with 24 wedges, wedge 1 runs from
        // 15 to 30 degrees.
        for (int s = 0; s <= 16; ++s) {
            const float a =
                (step * static_cast<float>(i) + step * static_cast<float>(s) / 16.0f) * 3.14159265f / 180;
            points.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        // The colours repeat every three wedges, so a count divisible by 3 also keeps the last and
        // first wedge apart: of 24, wedge 23 is blue and wedge 0 red.
        const kite::Color4F colour = i % 3 == 0   ? kite::Color4F(0.9f, 0.2f, 0.2f, 1)
                                     : i % 3 == 1 ? kite::Color4F(0.2f, 0.8f, 0.3f, 1)
                                                  : kite::Color4F(0.2f, 0.3f, 0.9f, 1);
        kite::DrawNode* wedge = kite::DrawNode::create();
        wedge->drawPolygon(points.data(), static_cast<int>(points.size()), colour, 0, colour);
        layer->addChild(wedge);
    }
    return layer;
}

std::string linesJson(const Result& result)
{
    std::string json = "[";
    for (std::size_t i = 0; i < result.lines.size(); ++i) json += (i ? "," : "") + quoted(result.lines[i]);
    return json + "]";
}

std::string widthsJson(const Result& result)
{
    std::string json = "{";
    for (std::size_t i = 0; i < result.widths.size(); ++i) {
        // std::to_string writes a float with six decimals, so 12.5 becomes 12.500000.
        json += (i ? "," : "") + quoted(result.widths[i].first) + ":" + std::to_string(result.widths[i].second);
    }
    return json + "}";
}

// The callback runs before the next scene is built, and the result it gets is destroyed right
// after, so a caller that wants to keep anything must copy it.
void renderAll(const std::function<void(const Result&)>& deliver)
{
    const std::pair<const char*, void (*)(kite::Scene*)> scenes[] = {{"pictures", pictures},
                                                                     {"spinning", spinning},
                                                                     {"text", text},
                                                                     {"scripts", scripts},
                                                                     {"clips", clips}};
    for (const auto& [name, build] : scenes) {
        kite::testing::Harness harness;
        kite::Scene* scene = kite::Scene::create();
        build(scene);
        harness.runScene(scene);
        Result result;
        result.name = name;
        harness.screenshot(result.pixels, result.width, result.height);
        // Comes after runScene and while the harness still exists, as it reads the live labels of
        // the scene that was just drawn.
        collectLines(scene, result);
        deliver(result);
    }
}

}  // namespace gfxscenes
