// SdlPlatform: the desktop platform on SDL. Chooses the video driver, opens
// the window, turns SDL events into the engine's touches, keys, text and
// window changes, and keeps the clock; also the SDL side of the headless
// backend's memory device.
//
// Sections: start-up helpers (drivers, display, asset paths, icon); the
// memory device (renderer, images, versions); window; clock and coordinates;
// window and key events; the event loop; text input, clipboard and cursor.

#include "backend/sdl/SdlPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "audio/AudioEngine.h"
#include "backend/sdl/SdlAudioEngine.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/headless/MemoryDevice.h"
#include "backend/sdl/SdlImageDecoder.h"
#include "backend/sdl/SdlPicturePrefetch.h"
#include "backend/sdl/SdlServices.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/KeyCode.h"
#include "input/TextInput.h"
#include "render/TextureCache.h"
#include "store/FileUtils.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/RenderView.h"

#ifndef KITE_DATA_FOLDER
#define KITE_DATA_FOLDER "rotaselect"
#endif

namespace kite {

namespace {

// Design units per notch of the mouse wheel.
constexpr float scrollStep = 120.0f;

// A file dropped on the window, read whole when it is a regular file of at
// most a few megabytes (a list of titles; anything larger is not one).
bool readDroppedFile(const char* path, std::string& text)
{
    constexpr std::uintmax_t largest = 4u << 20;
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) > largest) {
        KITE_LOG_WARNING("Window: %s dropped, but it is not a text file the app can read", path);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        KITE_LOG_WARNING("Window: could not read the dropped file %s", path);
        return false;
    }
    return true;
}

bool envSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Unless SDL_VIDEODRIVER says otherwise, only the window systems the
// environment names are tried: a DISPLAY with no server behind it must fail,
// not fall through to an offscreen driver and run with no window.
void chooseVideoDrivers()
{
    if (envSet("SDL_VIDEODRIVER")) return;
    std::string drivers;
    if (envSet("DISPLAY")) drivers = "x11";
    if (envSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

std::string displayName()
{
    std::string name;
    if (envSet("DISPLAY")) name = std::string("DISPLAY=") + std::getenv("DISPLAY");
    if (envSet("WAYLAND_DISPLAY")) {
        name += (name.empty() ? "WAYLAND_DISPLAY=" : " or WAYLAND_DISPLAY=") +
                std::string(std::getenv("WAYLAND_DISPLAY"));
    }
    if (name.empty())
        name = std::string("of SDL_VIDEODRIVER=") +
               (envSet("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "");
    return name;
}

// Where the assets are looked for, first match first: the executable's
// folder (a build tree, where configuring links the source tree's asset
// folders in, or an unpacked folder), <executable>/../share/<folder> (an
// installed tree, wherever it was moved), then the XDG_DATA_DIRS.
void setSearchPaths()
{
    std::vector<std::string> roots;
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path folder(base);
        SDL_free(base);
        roots.push_back(folder.string());
        roots.push_back((folder.parent_path().parent_path() / "share" / KITE_DATA_FOLDER).string());
    }
    const char* given = std::getenv("XDG_DATA_DIRS");
    const std::string dirs = given && *given ? given : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        // Relative entries are not valid there and would depend on where the
        // program was started.
        if (!dir.empty() && dir.front() == '/') roots.push_back(dir + "/" + KITE_DATA_FOLDER);
        start = end + 1;
    }
    FileUtils::getInstance()->setSearchPaths(roots);
}

std::string& windowIconFile()
{
    static std::string file;
    return file;
}

}  // namespace

std::string sdlDisplayProblem()
{
    if (envSet("SDL_VIDEODRIVER") || envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) return {};
    return "Rotaselect needs a display: set DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen to run "
           "without one";
}

void setSdlWindowIcon(const std::string& file)
{
    windowIconFile() = file;
}

std::unique_ptr<Platform> createSdlPlatform()
{
    return std::make_unique<SdlPlatform>();
}

std::unique_ptr<Renderer> createMemoryRenderer(int width, int height)
{
    return SdlRenderer::createForMemory(width, height);
}

void installSdlImages()
{
    if (!dynamic_cast<SdlImageDecoder*>(ImageDecoder::getInstance())) {
        ImageDecoder::setInstance(std::make_unique<SdlImageDecoder>());
    }
}

void installMemoryServices()
{
    installSdlImages();
    installSdlFonts();
}

std::string memoryDeviceVersions()
{
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version* image = IMG_Linked_Version();
    const SDL_version* ttf = TTF_Linked_Version();
    int ftMajor = 0, ftMinor = 0, ftPatch = 0;
    TTF_GetFreeTypeVersion(&ftMajor, &ftMinor, &ftPatch);
    int hbMajor = 0, hbMinor = 0, hbPatch = 0;
    TTF_GetHarfBuzzVersion(&hbMajor, &hbMinor, &hbPatch);
    auto line = [](const char* name, int major, int minor, int patch) {
        return std::string(name) + " " + std::to_string(major) + "." + std::to_string(minor) + "." +
               std::to_string(patch) + "\n";
    };
    return line("SDL2", sdl.major, sdl.minor, sdl.patch) +
           line("SDL2_image", image->major, image->minor, image->patch) +
           line("SDL2_ttf", ttf->major, ttf->minor, ttf->patch) + line("FreeType", ftMajor, ftMinor, ftPatch) +
           line("HarfBuzz", hbMajor, hbMinor, hbPatch);
}

SdlPlatform::SdlPlatform()
{
#if defined(__GLIBC__)
    // Every thread allocates from the one heap. glibc would give each
    // thread (the GL's rasterisers, audio, pictures decoded ahead) an arena
    // of its own, and the top of a thread's arena never goes back to the
    // system (malloc_trim trims only the main one): pictures decoded on a
    // worker stayed resident for good (23 MB at 1536 x 2048). These threads
    // allocate little; sharing one arena cost nothing measurable.
    mallopt(M_ARENA_MAX, 1);
#endif
    startCounter = SDL_GetPerformanceCounter();
    counterFrequency = static_cast<double>(SDL_GetPerformanceFrequency());
    setSearchPaths();
    installSdlImages();
    prefetchPictures();
    installSdlFonts();
}

// The pictures of the last start's first frame are decoded on a second
// thread while the display is reached and the window and its renderer are
// made (tens of milliseconds with a GL context).
void SdlPlatform::prefetchPictures()
{
    auto* decoder = dynamic_cast<SdlImageDecoder*>(ImageDecoder::getInstance());
    if (!decoder) return;
    FileUtils* files = FileUtils::getInstance();
    prefetched = SdlPicturePrefetch::readList(files->getWritablePathName() + SdlPicturePrefetch::listFileName,
                                              &prefetchedReductions);
    std::vector<std::string> paths;
    std::vector<int> reductions;
    // The window icon first: it is asked for before the first frame's.
    std::vector<std::string> names = prefetched;
    std::vector<int> factors = prefetchedReductions;
    if (!names.empty() && !windowIconFile().empty()) {
        names.insert(names.begin(), windowIconFile());
        factors.insert(factors.begin(), 1);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string full = files->fullPathForFilename(names[i]);
        if (full.empty()) continue;
        paths.push_back(std::move(full));
        reductions.push_back(factors[i]);
    }
    decoder->setPrefetch(paths.empty() ? nullptr : std::make_unique<SdlPicturePrefetch>(std::move(paths), reductions));
}

void SdlPlatform::firstFrameShown()
{
    auto* decoder = dynamic_cast<SdlImageDecoder*>(ImageDecoder::getInstance());
    if (decoder && decoder->getPrefetch()) decoder->getPrefetch()->release();
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<std::string> shown = cache->getLoadedFiles();
    // With the factor each was reduced by, so the next start reduces it
    // ahead too.
    std::vector<int> reductions;
    for (const std::string& file : shown) reductions.push_back(cache->getWindowReduction(file));
    if (shown == prefetched && reductions == prefetchedReductions) return;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isWritablePathUsable()) return;
    if (SdlPicturePrefetch::writeList(files->getWritablePath() + SdlPicturePrefetch::listFileName, shown,
                                      reductions)) {
        prefetched = shown;
        prefetchedReductions = reductions;
    } else {
        log("Image: the list of the first frame's pictures could not be written; the next start decodes them "
            "in turn");
    }
}

// Through the image decoder (which waits for the pictures decoded ahead:
// SDL_image is not to be used by two threads at once).
void SdlPlatform::setWindowIcon()
{
    if (windowIconFile().empty()) return;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(windowIconFile());
    Image image;
    const bool decoded = !path.empty() && ImageDecoder::getInstance()->decode(files->getData(path), image);
    SDL_Surface* icon =
        decoded ? SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                     image.width * 4, SDL_PIXELFORMAT_RGBA8888)
                : nullptr;
    if (icon) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    } else {
        KITE_LOG_WARNING("Window: the window icon %s cannot be read; the window has none", windowIconFile().c_str());
    }
}

SdlPlatform::~SdlPlatform()
{
    // Pictures still decoding ahead are not waited for past the platform.
    if (auto* decoder = dynamic_cast<SdlImageDecoder*>(ImageDecoder::getInstance())) decoder->setPrefetch(nullptr);
    for (SDL_Cursor*& cursor : cursors) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    if (videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlPlatform::createWindow(const std::string& title, const SurfaceAttributes& attributes)
{
    if (window) {
        SDL_SetWindowTitle(window, title.c_str());
        return true;
    }
    if (!videoReady) {
        chooseVideoDrivers();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            KITE_LOG_ERROR("Window: cannot reach the display %s (%s)", displayName().c_str(), SDL_GetError());
            return false;
        }
        videoReady = true;
    }
    // Only the GL renderer reads these; the others ignore them. SDL's
    // renderer draws flat and clips with scissors: it never tests depth or
    // stencil, so asking for those buffers would only spend four bytes a
    // pixel (12 MB at 1536 x 2048 on a software GL) for nothing.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    placement.choose();
    window = SDL_CreateWindow(title.c_str(), placement.getX(), placement.getY(), placement.getWidth(),
                              placement.getHeight(),
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) {
        KITE_LOG_ERROR("Window: the window could not be opened: %s", SDL_GetError());
        return false;
    }
    const char* wanted = std::getenv("SDL_RENDER_DRIVER");
    renderer = SdlRenderer::createForWindow(window, wanted && std::strcmp(wanted, "software") == 0);
    if (!renderer) {
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    setWindowIcon();
    // Limits and state once the renderer is made (a GL renderer may make
    // the window again, losing them), then shown, so it never flashes at
    // the wrong size.
    placement.apply(window);
    SDL_ShowWindow(window);
    log("Window: %d x %d pixels, renderer %s", static_cast<int>(getFramePixels().width),
        static_cast<int>(getFramePixels().height), renderer->getName());
    // Text events flow only while a text field has focus.
    SDL_StopTextInput();
    // Sound starts once there is a window, so a start that fails for want of
    // a display says only that.
    installSdlAudio();
    return true;
}

void SdlPlatform::returnFreedMemory()
{
#if defined(__GLIBC__)
    // glibc keeps freed heap pages for later; after a busy stretch (a
    // wheel's labels drawn into its picture, a software GL's binning) that
    // is tens of megabytes resident for nothing.
    malloc_trim(0);
    memoryReturnedAt = now();
    framesAtMemoryReturn = Director::getInstance()->getDrawnFrameCount();
#endif
}

void SdlPlatform::returnFreedMemoryBetweenFrames(double frameDue)
{
#if defined(__GLIBC__)
    // While frames are drawn (a hint swaying, a spin) the screen may not go
    // still for long, and what they let go stays resident until it does: a
    // picture's pixels once uploaded, a texture the cache released, a
    // layer. glibc maps a large block on its own and unmaps it when freed,
    // but then raises that threshold to the block's size, so the next
    // blocks as large go on its heap and stay (12 MB for a second
    // full-screen picture). Fixing the threshold instead would map and
    // unmap the software renderer's rotated wheel every frame of a spin.
    // So once a second of drawing, in a wait with time to spare (a trim
    // takes up to a few milliseconds), the freed pages go back.
    constexpr double every = 1.0;
    constexpr double spare = 0.004;
    const double at = now();
    if (frameDue - at < spare || Director::getInstance()->getDrawnFrameCount() == framesAtMemoryReturn) return;
    if (memoryReturnedAt >= 0 && at - memoryReturnedAt < every) return;
    returnFreedMemory();
#else
    (void)frameDue;
#endif
}

Size SdlPlatform::getFramePixels() const
{
    return renderer ? renderer->getOutputSize() : Size();
}

double SdlPlatform::now()
{
    return static_cast<double>(SDL_GetPerformanceCounter() - startCounter) / counterFrequency;
}

void SdlPlatform::waitUntil(double seconds)
{
    // Work left for after the first frame (pictures' textures, preloaded
    // sounds, then getting the GL ready for later views) fills the waits
    // between frames, a piece at a time; of the last, as many as leave the
    // frame its time (a piece may take a few milliseconds).
    if (!renderer || !renderer->finishOneLeftOver()) {
        constexpr double pieceTime = 0.008;
        auto* audio = dynamic_cast<SdlAudioEngine*>(AudioEngine::getInstance());
        if ((!audio || !audio->loadOneWaiting()) && renderer) {
            while (seconds - now() > pieceTime && renderer->rehearseOne()) {
            }
        }
    }
    returnFreedMemoryBetweenFrames(seconds);
    const double left = seconds - now();
    if (left <= 0) return;
    SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

Vec2 SdlPlatform::toDesign(int windowX, int windowY) const
{
    // Mouse positions come in window points; on a high-density screen the
    // frame has more pixels than that.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const Size pixels = getFramePixels();
    const Vec2 p(windowX * pixels.width / std::max(1, ww), windowY * pixels.height / std::max(1, wh));
    RenderView* view = Director::getInstance()->getRenderView();
    return view ? view->pixelsToDesign(p) : p;
}

void SdlPlatform::frameSizeChanged()
{
    if (RenderView* view = Director::getInstance()->getRenderView()) view->setFrameSize(getFramePixels());
}

void SdlPlatform::handleWindowEvent(const SDL_WindowEvent& event)
{
    Application* app = Application::getInstance();
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            frameSizeChanged();
            Director::getInstance()->requestRedraw();
            placement.windowChanged(window, now());
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            placement.windowChanged(window, now());
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimised) {
                minimised = true;
                if (fingerDown) {
                    fingerDown = false;
                    Director::getInstance()->getEventDispatcher()->touchCancelled(0);
                }
                if (app) app->onEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            placement.windowChanged(window, now());
            [[fallthrough]];
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            // The window lost what it showed.
            Director::getInstance()->requestRedraw();
            if (minimised) {
                minimised = false;
                if (app) app->onEnterForeground();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Director::getInstance()->end();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A key held on a button may never come up here: its press ends.
            Director::getInstance()->getEventDispatcher()->touchCancelled(EventDispatcher::KeyboardTouchId);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (!fingerDown) Director::getInstance()->getEventDispatcher()->mouseLeft();
            break;
        default:
            break;
    }
}

void SdlPlatform::handleKey(const SDL_KeyboardEvent& event)
{
    const SDL_Keycode sym = event.keysym.sym;
    const Uint16 mod = event.keysym.mod;
    KeyCode key = KeyCode::None;
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            key = KeyCode::Back;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            key = KeyCode::Enter;
            break;
        case SDLK_TAB:
            key = KeyCode::Tab;
            break;
        case SDLK_BACKSPACE:
            key = KeyCode::Backspace;
            break;
        case SDLK_DELETE:
            key = KeyCode::Delete;
            break;
        case SDLK_LEFT:
            key = KeyCode::Left;
            break;
        case SDLK_RIGHT:
            key = KeyCode::Right;
            break;
        case SDLK_UP:
            key = KeyCode::Up;
            break;
        case SDLK_DOWN:
            key = KeyCode::Down;
            break;
        case SDLK_HOME:
            key = KeyCode::Home;
            break;
        case SDLK_END:
            key = KeyCode::End;
            break;
        case SDLK_SPACE:
            key = KeyCode::Space;
            break;
        case SDLK_INSERT:
            if (mod & KMOD_SHIFT) key = KeyCode::Paste;
            break;
        default:
            // Letters by their key, whatever the case the layout gives.
            if (sym >= SDLK_a && sym <= SDLK_z)
                key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
            break;
    }
    if (key == KeyCode::None) return;
    KeyModifiers modifiers = KeyModifiers::None;
    if (mod & KMOD_SHIFT) modifiers = modifiers | KeyModifiers::Shift;
#ifdef __APPLE__
    // Shortcuts use Cmd there.
    if (mod & KMOD_GUI) modifiers = modifiers | KeyModifiers::Ctrl;
#else
    if (mod & KMOD_CTRL) modifiers = modifiers | KeyModifiers::Ctrl;
#endif
    if (mod & KMOD_ALT) modifiers = modifiers | KeyModifiers::Alt;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (event.type == SDL_KEYDOWN)
        dispatcher->keyPressed(key, modifiers);
    else
        dispatcher->keyReleased(key, modifiers);
}

void SdlPlatform::pollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        switch (event.type) {
            case SDL_QUIT:
                Director::getInstance()->end();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (Application* app = Application::getInstance()) app->onEnterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (Application* app = Application::getInstance()) app->onEnterForeground();
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(event.window);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && !fingerDown) {
                    fingerDown = true;
                    dispatcher->touchBegan(0, toDesign(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (fingerDown)
                    dispatcher->touchMoved(0, toDesign(event.motion.x, event.motion.y));
                else
                    dispatcher->mouseMoved(toDesign(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && fingerDown) {
                    fingerDown = false;
                    dispatcher->touchEnded(0, toDesign(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                float dx = event.wheel.preciseX, dy = event.wheel.preciseY;
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    dx = -dx;
                    dy = -dy;
                }
                // Turning the wheel away from you moves the view up the
                // content, which is the content moving down.
                dispatcher->mouseScroll(toDesign(mx, my), dx * scrollStep, -dy * scrollStep);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // F11 belongs to the window, on every view.
                if (event.key.keysym.sym == SDLK_F11) {
                    if (event.type == SDL_KEYDOWN && !event.key.repeat) placement.toggleFullScreen(window);
                    break;
                }
                handleKey(event.key);
                break;
            case SDL_TEXTINPUT:
                TextInput::deliverText(event.text.text);
                break;
            case SDL_TEXTEDITING:
                TextInput::deliverComposition(event.edit.text, event.edit.start);
                break;
            case SDL_DROPFILE:
                if (event.drop.file) {
                    std::string text;
                    if (readDroppedFile(event.drop.file, text)) {
                        if (Application* app = Application::getInstance()) app->onTextDropped(text, event.drop.file);
                    }
                    SDL_free(event.drop.file);
                }
                break;
            default:
                break;
        }
        if (Director::getInstance()->isEnding()) break;
    }
    placement.saveIfSettled(now(), Director::getInstance()->isEnding());
}

void SdlPlatform::startTextInput(const Rect& pixels)
{
    SDL_Rect r{static_cast<int>(pixels.origin.x), static_cast<int>(pixels.origin.y),
               static_cast<int>(pixels.size.width), static_cast<int>(pixels.size.height)};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void SdlPlatform::stopTextInput()
{
    SDL_StopTextInput();
}

void SdlPlatform::setClipboardText(const std::string& text)
{
    if (SDL_SetClipboardText(text.c_str()) != 0)
        KITE_LOG_WARNING("Window: the clipboard could not be set: %s", SDL_GetError());
}

void SdlPlatform::setCursor(Cursor shape)
{
    const auto index = static_cast<std::size_t>(shape);
    if (index >= cursors.size()) return;
    if (!cursors[index]) {
        SDL_SystemCursor system = SDL_SYSTEM_CURSOR_ARROW;
        if (shape == Cursor::Hand) system = SDL_SYSTEM_CURSOR_HAND;
        if (shape == Cursor::IBeam) system = SDL_SYSTEM_CURSOR_IBEAM;
        cursors[index] = SDL_CreateSystemCursor(system);
        // Without that shape the pointer keeps the one it has.
        if (!cursors[index]) return;
    }
    SDL_SetCursor(cursors[index]);
}

std::string SdlPlatform::getClipboardText()
{
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

}  // namespace kite
