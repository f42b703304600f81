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
    Platform* platform = Platform::get();
    if (!KITE_CHECK(platform, "install a platform backend (Platform::set) before Application::run")) return 1;
    instance = this;
    Director* director = Director::getInstance();
    if (!onLaunched()) {
        director->reset();
        return 1;
    }

    double last = platform->now();
    double next = last;
    bool wasAnimating = director->isAnimating();
    while (!director->isEnding()) {
        platform->pollEvents();
        if (director->isEnding()) break;

        const double now = platform->now();
        if (director->isAnimating()) {
            // No time passes while the animation is stopped.
            if (!wasAnimating) last = now;
            const double dt = std::clamp(now - last, 0.0, longestFrame);
            last = now;
            director->drawFrame(static_cast<float>(dt));
        } else {
            director->drawFrame(0);
        }
        wasAnimating = director->isAnimating();
        if (director->isEnding()) break;

        // Sleep to the next frame's time instead of spinning; a loop that fell
        // behind starts counting again from now.
        const double interval = director->getAnimationInterval();
        next += interval;
        const double after = platform->now();
        if (next < after - interval) next = after;
        platform->waitUntil(next);
    }

    director->reset();
    KeyValueStore::destroyInstance();
    return 0;
}

bool Application::openURL(const std::string& url)
{
    return WebOpener::open(url);
}

}  // namespace kite
