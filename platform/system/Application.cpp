#include "system/Application.h"

#include <algorithm>

#include "core/Log.h"
#include "store/KeyValueStore.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/WebOpener.h"

namespace kite {

namespace {
Application* instance = nullptr;
// A frame that took longer than this (a stall, a debugger) moves actions on
// by this much only, so animations do not jump to their end.
constexpr double longestFrame = 0.25;
}  // namespace

Application::Application()
{
    if (!instance) instance = this;
}

Application::~Application()
{
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance()
{
    return instance;
}

void Application::makeCurrent()
{
    instance = this;
}

int Application::run()
{
    if (!start()) return 1;
    while (step()) {
        Platform::get()->waitUntil(nextFrame);
    }
    finish();
    return 0;
}

bool Application::start()
{
    Platform* platform = Platform::get();
    if (!KITE_CHECK(platform, "install a platform backend (Platform::set) before Application::run")) return false;
    instance = this;
    Director* director = Director::getInstance();
    if (!onLaunched()) {
        director->reset();
        return false;
    }
    lastFrame = platform->now();
    nextFrame = lastFrame;
    firstFrameDone = false;
    wasAnimating = director->isAnimating();
    return true;
}

bool Application::step()
{
    Platform* platform = Platform::get();
    Director* director = Director::getInstance();
    if (director->isEnding()) return false;
    platform->pollEvents();
    if (director->isEnding()) return false;

    const double now = platform->now();
    if (director->isAnimating()) {
        // No time passes while the animation is stopped.
        if (!wasAnimating) lastFrame = now;
        const double dt = std::clamp(now - lastFrame, 0.0, longestFrame);
        lastFrame = now;
        director->drawFrame(static_cast<float>(dt));
    } else {
        director->drawFrame(0);
    }
    wasAnimating = director->isAnimating();
    if (!firstFrameDone) {
        firstFrameDone = true;
        platform->firstFrameShown();
    }
    if (director->isEnding()) return false;

    // The next frame's time; a loop that fell behind starts counting again
    // from now instead of rushing to catch up.
    const double interval = director->getAnimationInterval();
    nextFrame += interval;
    const double after = platform->now();
    if (nextFrame < after - interval) nextFrame = after;
    return true;
}

void Application::finish()
{
    onQuit();
    Director::getInstance()->reset();
    KeyValueStore::destroyInstance();
}

bool Application::openURL(const std::string& url)
{
    return WebOpener::open(url);
}

}  // namespace kite
