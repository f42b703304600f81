/*
 * Plays the part of a window system for code that runs without one. A test posts events into a
 * queue, and pollEvents hands them in order to the event dispatcher, TextInput, Application or
 * Director. Time moves only through waitUntil and advanceClock, and getRenderer gives null until
 * createWindow has made the renderer.
 */
#include "backend/headless/HeadlessPlatform.h"

#include <algorithm>

#include "backend/headless/MemoryDevice.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/TextInput.h"
#include "render/Renderer.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/RenderView.h"

namespace kite {

HeadlessPlatform::HeadlessPlatform(Size framePixels) : frame(framePixels) {}

// Defined here because deleting the Renderer held by the unique_ptr needs the complete type, which
// render/Renderer.h supplies.
HeadlessPlatform::~HeadlessPlatform() = default;

bool HeadlessPlatform::createWindow(const std::string& windowTitle, const SurfaceAttributes&)
{
    title = windowTitle;
    // A second call only changes the title and keeps the renderer, so pointers from getRenderer
    // stay valid.
    if (renderer) return true;
    renderer = createMemoryRenderer(static_cast<int>(frame.width), static_cast<int>(frame.height));
    return renderer != nullptr;
}

void HeadlessPlatform::waitUntil(double seconds)
{
    // Never turns the clock back: at 5.0, waiting until 3.0 leaves 5.0 and waiting until 6.5 gives
    // 6.5.
    clock = std::max(clock, seconds);
}

void HeadlessPlatform::startTextInput(const Rect& pixels)
{
    textInputActive = true;
    textInputRect = pixels;
}

void HeadlessPlatform::stopTextInput()
{
    textInputActive = false;
}

void HeadlessPlatform::pollEvents()
{
    // Handlers may post more input; that waits for the next poll.
    std::deque<InputEvent> batch;
    // Leaves queue empty, so post can push onto it without invalidating the iterators of the loop
    // below.
    batch.swap(queue);
    Director* director = Director::getInstance();
    for (const InputEvent& e : batch) {
        EventDispatcher* dispatcher = director->getEventDispatcher();
        using T = InputEvent::Type;
        switch (e.type) {
            case T::TouchBegan:
                // The first argument is 0 in all four touch cases, and InputEvent has no field for
                // another, so a test can't post two touches told apart by it.
                dispatcher->touchBegan(0, e.location);
                break;
            case T::TouchMoved:
                dispatcher->touchMoved(0, e.location);
                break;
            case T::TouchEnded:
                dispatcher->touchEnded(0, e.location);
                break;
            case T::TouchCancelled:
                dispatcher->touchCancelled(0);
                break;
            case T::KeyPressed:
                dispatcher->keyPressed(e.key, e.modifiers);
                break;
            case T::KeyReleased:
                dispatcher->keyReleased(e.key, e.modifiers);
                break;
            case T::Text:
                TextInput::deliverText(e.text);
                break;
            case T::Paste:
                TextInput::deliverPaste(e.text);
                break;
            case T::Dropped:
                // Without an Application the event is dropped.
                if (Application* app = Application::getInstance()) app->onTextDropped(e.text, e.name);
                break;
            case T::Composition:
                TextInput::deliverComposition(e.text, e.cursor);
                break;
            case T::Scroll:
                dispatcher->mouseScroll(e.location, e.dx, e.dy);
                break;
            case T::Hover:
                dispatcher->mouseMoved(e.location);
                break;
            case T::MouseLeft:
                dispatcher->mouseLeft();
                break;
            case T::Background:
                if (Application* app = Application::getInstance()) app->onEnterBackground();
                break;
            case T::Foreground:
                if (Application* app = Application::getInstance()) app->onEnterForeground();
                break;
            case T::Close:
                // Doesn't leave the loop: events queued after Close are still delivered in this
                // poll.
                director->end();
                break;
        }
    }
}

}  // namespace kite
