/*
 * Checks that text laid out with a fallback-less font set picks up a better face once its file
 * becomes available. A rasterizer that refuses certain font files until a flag is set is installed
 * globally, a label with Japanese and Latin text is drawn inside a cached layer, then the flag is
 * flipped and labels are refreshed. The test compares fonts used, label width and cache redraws
 * from before and after.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "backend/web/TrueTypeFace.h"
#include "render/FontRasterizer.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "store/FileUtils.h"
#include "testing/Harness.h"

namespace {

// Fonts read from their tables, where the CJK and Hangul files are missing
// until they "arrive", as the browser fetches them after start.
class LateFonts : public kite::FontRasterizer {
public:
    bool arrived = false;

    kite::FontId openFont(const std::string& path) override
    {
        const bool late = path.find("DroidSansFallback") != std::string::npos ||
                          path.find("NanumGothic") != std::string::npos;
        // The refusal is not recorded in ids, so the same path can succeed on a later call.
        if (late && !arrived) return -1;
        auto known = ids.find(path);
        if (known != ids.end()) return known->second;
        auto face = std::make_unique<kite::TrueTypeFace>();
        if (!face->load(kite::FileUtils::getInstance()->getData(path))) return -1;
        faces.push_back(std::move(face));
        // An id is the face's index in faces: the first face loaded gets 0, the second 1. Faces
        // are never removed, so ids stay valid.
        return ids[path] = static_cast<kite::FontId>(faces.size() - 1);
    }
    // Here and below the id must come from a successful openFont; -1 would index outside the
    // vector.
    bool hasGlyph(kite::FontId f, char32_t c) override { return faces[f]->hasGlyph(c); }
    kite::FontMetrics getMetrics(kite::FontId f, float size) override { return faces[f]->getMetrics(size); }
    float getAdvance(kite::FontId f, float size, char32_t c) override
    {
        return faces[f]->getAdvance(size, c);
    }
    bool renderGlyph(kite::FontId f, float size, char32_t c, kite::GlyphImage& out) override
    {
        return faces[f]->render(size, c, out);
    }

private:
    std::map<std::string, kite::FontId> ids;
    std::vector<std::unique_ptr<kite::TrueTypeFace>> faces;
};

// A set, so repeated runs in one font collapse and run order does not matter.
std::set<std::string> fontsOf(const kite::Label* label)
{
    std::set<std::string> files;
    for (const auto& run : label->getRuns()) files.insert(run.fontFile);
    return files;
}

TEST(FontArrival, LabelsTakeAFaceThatArrivesLateAndCachesAroundThemRedraw)
{
    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
    auto owned = std::make_unique<LateFonts>();
    // Kept because ownership moves to setInstance on the next line; used only until the instance
    // is replaced at the end.
    LateFonts* fonts = owned.get();
    kite::FontRasterizer::setInstance(std::move(owned));

    kite::Scene* scene = kite::Scene::create();
    kite::Layer* cached = kite::Layer::create();
    cached->setRenderCacheEnabled(true);
    kite::Label* title = kite::Label::createWithSystemFont("寿司 sushi", "Arial", 60);
    title->setPosition(768, 1024);
    cached->addChild(title);
    scene->addChild(cached);
    harness.runScene(scene);
    harness.frame();
    const float widthBefore = title->getContentSize().width;
    const unsigned long redrawsBefore = cached->getRenderCacheRedraws();
    // Even the Japanese characters are assigned to the Latin font while the fallback is refused.
    EXPECT_EQ(fontsOf(title), std::set<std::string>{"fonts/LiberationSans-Regular.ttf"});

    fonts->arrived = true;
    // Setting the flag notifies nobody; this call is what makes existing labels look for fonts
    // again.
    kite::Label::refreshAll();
    harness.frame();

    EXPECT_EQ(fontsOf(title),
              (std::set<std::string>{"fonts/DroidSansFallback.ttf", "fonts/LiberationSans-Regular.ttf"}));
    EXPECT_NE(title->getContentSize().width, widthBefore);
    // The layer was not touched directly, so a higher count shows the label's change reached the
    // cache around it.
    EXPECT_GT(cached->getRenderCacheRedraws(), redrawsBefore);
    // The checks above are EXPECTs, so a failed one still lets this reset run.
    kite::FontRasterizer::setInstance(nullptr);
}

}  // namespace
