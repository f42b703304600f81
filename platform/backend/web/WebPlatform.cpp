// WebPlatform: the browser as the engine's window. The canvas fills the
// page at the device pixel ratio; touches (the first finger), the mouse, the
// wheel and keys reach the dispatcher as they happen; the phone's back
// gesture is the back key through a kept history entry; a real <input> over
// the field being edited brings the phone's keyboard; the frame loop runs on
// requestAnimationFrame.
//
// Sections: the JavaScript calls; the frame loop and the end of the app; the
// canvas; input; text input, clipboard and pointer; links, sharing and
// files; starting the app.

#include "backend/web/WebPlatform.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "backend/web/WebAssets.h"
#include "backend/web/WebAudio.h"
#include "backend/web/WebGlRenderer.h"
#include "backend/web/WebGraphics.h"
#include "backend/web/WebStorage.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "input/TextInput.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/RenderView.h"
#include "system/WebOpener.h"
#include "ui/TextField.h"


// The page's side (WebPlatform.lib.js).
extern "C" {
int kite_web_setup(const char* canvasSelector);
int kite_web_fit_canvas();
int kite_web_canvas_width();
int kite_web_canvas_height();
void kite_web_keep_history();
void kite_web_leave();
void kite_web_place_input(float x, float y, float w, float h, int numeric);
void kite_web_hide_input();
void kite_web_set_clipboard(const char* text);
char* kite_web_get_clipboard();
void kite_web_set_cursor(int kind);
char* kite_web_take_fragment();
int kite_web_share_link(const char* fragment);
void kite_web_pick_text_file();
void kite_web_frame_drawn();
void kite_web_show_page(const char* what);
void kite_web_log(const char* line);
int kite_web_requested_log_level();
}

namespace kite {

namespace {

WebPlatform* current = nullptr;
Application* runningApp = nullptr;
bool readySignalled = false;

// Design units per notch of a mouse wheel, as on the desktop.
constexpr float scrollStep = 120.0f;

// The app's life ends: release it and leave the page the way the user came.
void endApp()
{
    emscripten_cancel_main_loop();
    if (runningApp) runningApp->finish();
    runningApp = nullptr;
    WebStorage::endOfFrame();
    kite_web_leave();
}

void frame()
{
    Application* app = runningApp;
    if (!app) return;
    // The browser calls at the display's rate; the app asks for its own.
    const double interval = Director::getInstance()->getAnimationInterval();
    if (Platform::get()->now() + interval / 2 < app->getNextFrameTime()) return;
    if (!app->step()) {
        endApp();
        return;
    }
    WebStorage::endOfFrame();
    if (!readySignalled && Director::getInstance()->getDrawnFrameCount() > 0) {
        readySignalled = true;
        kite_web_frame_drawn();
    }
}

}  // namespace

WebPlatform::WebPlatform(std::string selector) : canvasSelector(std::move(selector))
{
    current = this;
    // Before anything logs: the console, at the level the address asks for.
    setLogLevel(static_cast<LogLevel>(kite_web_requested_log_level()));
    setLogOutput([](LogLevel, const std::string& line) { kite_web_log(line.c_str()); });
    WebAssets::install();
    installWebImages();
    installWebFonts();
    installWebWordBreaks();
    installWebAudio();
    WebOpener::setHandler(WebAssets::openInNewTab);
}

WebPlatform::~WebPlatform()
{
    if (current == this) current = nullptr;
    WebOpener::setHandler(nullptr);
}

bool WebPlatform::createWindow(const std::string&, const SurfaceAttributes&)
{
    if (renderer) return true;
    if (!setUp) {
        if (!kite_web_setup(canvasSelector.c_str())) {
            KITE_LOG_ERROR("The page has no canvas %s; Rotaselect cannot draw", canvasSelector.c_str());
            return false;
        }
        setUp = true;
    }
    renderer = createWebGlRenderer(canvasSelector);
    if (!renderer) {
        KITE_LOG_ERROR("This browser offers no WebGL; Rotaselect cannot draw");
        kite_web_show_page("webgl");
        return false;
    }
    const auto* webGl = dynamic_cast<const WebGlRenderer*>(renderer.get());
    log("Window %d x %d pixels, renderer WebGL %d", static_cast<int>(getFramePixels().width),
        static_cast<int>(getFramePixels().height), webGl ? webGl->getWebGlVersion() : 0);
    return true;
}

Size WebPlatform::getFramePixels() const
{
    return Size(static_cast<float>(kite_web_canvas_width()), static_cast<float>(kite_web_canvas_height()));
}

double WebPlatform::now()
{
    return emscripten_get_now() / 1000.0;
}

void WebPlatform::pollEvents()
{
    // Input arrives as it happens (see touch, key, ...); a resize waits for
    // the frame, which resizes the canvas and draws it in one go.
    if (resizePending) {
        resizePending = false;
        if (kite_web_fit_canvas()) {
            if (RenderView* view = Director::getInstance()->getRenderView()) view->setFrameSize(getFramePixels());
            Director::getInstance()->requestRedraw();
        }
    }
}

Vec2 WebPlatform::toDesign(float x, float y) const
{
    const Vec2 p(x, y);
    RenderView* view = Director::getInstance()->getRenderView();
    return view ? view->pixelsToDesign(p) : p;
}

bool WebPlatform::editingAllowed() const
{
    return runningApp && !Director::getInstance()->isEnding();
}

void WebPlatform::touch(int phase, float x, float y)
{
    if (!editingAllowed()) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    switch (phase) {
        case 0:
            if (fingerDown) return;
            fingerDown = true;
            dispatcher->touchBegan(0, toDesign(x, y));
            break;
        case 1:
            if (fingerDown) dispatcher->touchMoved(0, toDesign(x, y));
            break;
        default:
            if (!fingerDown) return;
            fingerDown = false;
            dispatcher->touchEnded(0, toDesign(x, y));
            break;
    }
}

void WebPlatform::touchCancelled()
{
    if (!fingerDown) return;
    fingerDown = false;
    if (editingAllowed()) Director::getInstance()->getEventDispatcher()->touchCancelled(0);
}

void WebPlatform::hover(float x, float y)
{
    if (editingAllowed() && !fingerDown) Director::getInstance()->getEventDispatcher()->mouseMoved(toDesign(x, y));
}

void WebPlatform::mouseLeft()
{
    if (editingAllowed() && !fingerDown) Director::getInstance()->getEventDispatcher()->mouseLeft();
}

void WebPlatform::scroll(float x, float y, float notchesX, float notchesY)
{
    if (!editingAllowed()) return;
    // A page's positive delta scrolls down, which moves the content up.
    Director::getInstance()->getEventDispatcher()->mouseScroll(toDesign(x, y), notchesX * scrollStep,
                                                               notchesY * scrollStep);
}

void WebPlatform::key(int code, bool down, unsigned modifiers)
{
    if (!editingAllowed()) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const auto keyCode = static_cast<KeyCode>(code);
    const auto held = static_cast<KeyModifiers>(modifiers);
    if (down)
        dispatcher->keyPressed(keyCode, held);
    else
        dispatcher->keyReleased(keyCode, held);
}

void WebPlatform::back()
{
    if (editingAllowed()) {
        key(static_cast<int>(KeyCode::Back), true, 0);
        key(static_cast<int>(KeyCode::Back), false, 0);
    }
    // The entry comes back unless the key ended the app (then the page is
    // left at the end of this frame).
    if (editingAllowed()) kite_web_keep_history();
}

void WebPlatform::visibility(bool visible)
{
    Application* app = Application::getInstance();
    if (!visible && !hidden) {
        hidden = true;
        touchCancelled();
        if (app && runningApp) app->onEnterBackground();
        WebStorage::pageHidden();
    } else if (visible && hidden) {
        hidden = false;
        Director::getInstance()->requestRedraw();
        if (app && runningApp) app->onEnterForeground();
    }
}

void WebPlatform::frameResized()
{
    resizePending = true;
}

void WebPlatform::inputLeft()
{
    if (!editingAllowed()) return;
    if (TextField* field = TextField::getFocused()) field->closeKeyboard();
}

void WebPlatform::startTextInput(const Rect& pixels)
{
    const TextField* field = TextField::getFocused();
    const bool numeric = field && field->getInputMode() == InputMode::Numeric;
    textInputOn = true;
    kite_web_place_input(pixels.origin.x, pixels.origin.y, pixels.size.width, pixels.size.height, numeric ? 1 : 0);
}

void WebPlatform::stopTextInput()
{
    if (!textInputOn) return;
    textInputOn = false;
    kite_web_hide_input();
}

std::string WebPlatform::getClipboardText()
{
    char* text = kite_web_get_clipboard();
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

void WebPlatform::setClipboardText(const std::string& text)
{
    kite_web_set_clipboard(text.c_str());
}

void WebPlatform::setCursor(Cursor cursor)
{
    kite_web_set_cursor(cursor == Cursor::Hand ? 1 : cursor == Cursor::IBeam ? 2 : 0);
}

std::string WebPlatform::takeLaunchFragment()
{
    char* text = kite_web_take_fragment();
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

bool WebPlatform::shareLink(const std::string& fragment)
{
    return kite_web_share_link(fragment.c_str()) != 0;
}

void WebPlatform::pickTextFile()
{
    kite_web_pick_text_file();
}

void WebPlatform::paste(const std::string& text)
{
    if (editingAllowed()) TextInput::deliverPaste(text);
}

void WebPlatform::dropped(const std::string& text, const std::string& fileName)
{
    if (!editingAllowed()) return;
    if (Application* app = Application::getInstance()) app->onTextDropped(text, fileName);
}

bool runWebApp(Application& app)
{
    if (!WebStorage::start()) return false;
    Platform* platform = Platform::get();
    if (!KITE_CHECK(platform, "install the web platform (Platform::set) before runWebApp")) return false;
    app.makeCurrent();
    // The canvas and its renderer first: without them the page says what is
    // missing instead of starting an app that cannot draw.
    if (!platform->createWindow("Rotaselect", app.getSurfaceAttributes())) return false;
    if (!app.start()) {
        kite_web_leave();
        return false;
    }
    runningApp = &app;
    emscripten_set_main_loop(frame, 0, false);
    return true;
}

}  // namespace kite

// Called by the page's event handlers, between frames.
extern "C" {
EMSCRIPTEN_KEEPALIVE void kite_web_touch(int phase, float x, float y)
{
    if (kite::current) kite::current->touch(phase, x, y);
}
EMSCRIPTEN_KEEPALIVE void kite_web_touch_cancelled()
{
    if (kite::current) kite::current->touchCancelled();
}
EMSCRIPTEN_KEEPALIVE void kite_web_hover(float x, float y)
{
    if (kite::current) kite::current->hover(x, y);
}
EMSCRIPTEN_KEEPALIVE void kite_web_mouse_left()
{
    if (kite::current) kite::current->mouseLeft();
}
EMSCRIPTEN_KEEPALIVE void kite_web_scroll(float x, float y, float notchesX, float notchesY)
{
    if (kite::current) kite::current->scroll(x, y, notchesX, notchesY);
}
EMSCRIPTEN_KEEPALIVE void kite_web_key(int code, int down, unsigned modifiers)
{
    if (kite::current) kite::current->key(code, down != 0, modifiers);
}
EMSCRIPTEN_KEEPALIVE void kite_web_text(const char* utf8, int)
{
    if (kite::current && kite::runningApp) kite::TextInput::deliverText(utf8);
}
EMSCRIPTEN_KEEPALIVE void kite_web_paste(const char* utf8, int)
{
    if (kite::current) kite::current->paste(utf8);
}
EMSCRIPTEN_KEEPALIVE void kite_web_dropped(const char* utf8, const char* fileName)
{
    if (kite::current) kite::current->dropped(utf8, fileName ? fileName : "");
}
EMSCRIPTEN_KEEPALIVE void kite_web_drop_refused(const char* fileName, int)
{
    KITE_LOG_WARNING("Window: %s dropped, but it is not a text file the app can read", fileName);
}
EMSCRIPTEN_KEEPALIVE void kite_web_composition(const char* utf8, int cursor)
{
    if (kite::current && kite::runningApp) kite::TextInput::deliverComposition(utf8, cursor);
}
EMSCRIPTEN_KEEPALIVE void kite_web_back()
{
    if (kite::current) kite::current->back();
}
EMSCRIPTEN_KEEPALIVE void kite_web_visibility(int visible)
{
    if (kite::current) kite::current->visibility(visible != 0);
}
EMSCRIPTEN_KEEPALIVE void kite_web_resized()
{
    if (kite::current) kite::current->frameResized();
}
EMSCRIPTEN_KEEPALIVE void kite_web_input_left()
{
    if (kite::current) kite::current->inputLeft();
}
// Draws the frame again from scratch without moving the clock, and says
// whether the frame it replaces was composed over the kept layer: the
// browser tests pause the main loop mid-spin and compare the two.
EMSCRIPTEN_KEEPALIVE int kite_web_redraw_whole()
{
    kite::Director* director = kite::Director::getInstance();
    const bool composed = director->isFrameComposed();
    director->requestRedraw();
    director->drawFrame(0);
    return composed ? 1 : 0;
}
}
