/*
 * Starts the application and passes its system events on to the home scene. Launch runs in a fixed
 * order: view, frame rate, the measures in Config, the scene, then a link's list. Failing to get a
 * view or a scene ends it with false. Later events find their target through homeScene() at each
 * call, so no pointer to it is kept, and they do nothing while there is none.
 */
#include "AppDelegate.h"

#include "Config.h"
#include "HomeScene.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

kite::SurfaceAttributes AppDelegate::getSurfaceAttributes()
{
    kite::SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    return attributes;
}

bool AppDelegate::onLaunched()
{
    kite::Director* director = kite::Director::getInstance();

    // A view that already exists (the test harness makes its own) is kept.
    kite::RenderView* view = director->getRenderView();
    if (!view) {
        view = kite::RenderView::create("Rotaselect");
        if (!view) {
            KITE_LOG_ERROR("AppDelegate: no render view could be made; the app does not start");
            return false;
        }
        director->setRenderView(view);
    }

    director->setDisplayStats(false);
    // Seconds per frame, about 0.0167; the 1.0 matters, since 1 / 60 in integers would be 0.
    director->setAnimationInterval(1.0 / 60);

    Config::screenSize = view->getFrameSize();
    kite::log("screenSize: %f x %f", Config::screenSize.width, Config::screenSize.height);

    float designWidth = 1536;
    float designHeight = 2048;
    Config::origin = 0;
    Config::statusBarHeigh = 0;
    // The tall area adds 450 units (2048 + 450 = 2498). An origin of 250 lifts Config's bottom
    // button rows from 380 to 630. While isIphoneX() answers false, both offsets stay 0.
    if (Config::isIphoneX()) {
        designHeight = 2498;
        Config::origin = 250;
        Config::statusBarHeigh = 150;
    }

    view->setDesignResolutionSize(designWidth, designHeight, kite::ResolutionPolicy::NoBorder);

    Config::visibleSize = director->getVisibleSize();
    if (Config::isIphoneX()) {
        Config::visibleSize.height -= Config::statusBarHeigh;
    }

    Config::winSize = director->getWinSize();

    kite::Scene* scene = HomeScene::createScene();
    if (!scene) {
        KITE_LOG_ERROR("AppDelegate: the main scene could not be made; the app does not start");
        return false;
    }
    director->runWithScene(scene);

    // A link that carries a list opens the enter-titles view with it.
    if (kite::Platform* platform = kite::Platform::get()) {
        // homeScene() searches the running scene, so this has to follow runWithScene.
        const std::string fragment = platform->takeLaunchFragment();
        if (!fragment.empty()) {
            if (HomeScene* home = homeScene()) home->openSharedLink(fragment);
        }
    }
    return true;
}

HomeScene* AppDelegate::homeScene()
{
    kite::Scene* running = kite::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    // HomeScene is looked for among the scene's direct children, not deeper; the first match wins,
    // and other node types give null from the cast.
    for (kite::Node* child : running->getChildren()) {
        if (auto* home = dynamic_cast<HomeScene*>(child)) return home;
    }
    return nullptr;
}

void AppDelegate::onTextDropped(const std::string& text, const std::string& fileName)
{
    // Text dropped while no HomeScene is running is ignored.
    if (HomeScene* home = homeScene()) home->onTextDropped(text, fileName);
}

// The titles being edited survive the app's end or being put away (the
// system may end a background app without asking).
void AppDelegate::keepDraft() const
{
    if (HomeScene* home = homeScene()) home->keepDraft();
}

void AppDelegate::onEnterBackground()
{
    kite::Director::getInstance()->stopAnimation();
    keepDraft();
}

void AppDelegate::onEnterForeground()
{
    kite::Director::getInstance()->startAnimation();
}

void AppDelegate::onQuit()
{
    keepDraft();
}
