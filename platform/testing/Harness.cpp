// Harness: the whole engine headless for tests. A fresh data directory, a
// fixed clock in 1/60 s frames, injected touches, keys and text, captured log,
// recorded sounds and opened addresses, screenshots, and golden-image
// comparison.
//
// Sections: set-up and tear-down; launching and running scenes; input;
// frames and time; log, sounds and addresses; screenshots and tree search;
// golden images.

#include "testing/Harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend/headless/HeadlessPlatform.h"
#include "backend/headless/MemoryDevice.h"
#include "backend/headless/RecordingAudioEngine.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "render/ImageDecoder.h"
#include "render/Renderer.h"
#include "scene/Label.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "store/FileUtils.h"
#include "store/KeyValueStore.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/EngineReset.h"
#include "system/RenderView.h"
#include "system/WebOpener.h"

#ifndef ROTASELECT_SOURCE_DIR
// Used when the build does not define the source directory: the search path is then the directory
// the tests are run from.
#define ROTASELECT_SOURCE_DIR "."
#endif

namespace kite::testing {

namespace {

// The one step of time here: frame() moves the clock by it and hands the same value to the
// director, so the two stay together.
constexpr double frameSeconds = 1.0 / 60.0;

// mkdtemp writes the final name over the X's, so it needs a writable copy ending in a null byte.
// An empty result means that no directory was made, and the destructor tests for it before
// deleting anything.
std::string makeTempDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rotaselect-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return {};
    return buffer.data();
}

}  // namespace

// The log sink and the address handler keep a plain pointer to this struct and append to `lines`
// and `urls`, so it has to stay at one address for as long as either may be called.
struct Harness::Impl {
    Options options;
    std::string dataHome;
    // True when the directory was made here. One passed in the options is left in place at the
    // end, so another harness can be given the same data.
    bool ownsDataHome = false;
    // Kept apart from the value because a variable that is set but empty is not the same as one
    // that is not set.
    bool hadXdg = false;
    std::string previousXdg;
    std::unique_ptr<HeadlessPlatform> platform;
    // Borrowed: AudioEngine takes ownership in the constructor.
    RecordingAudioEngine* audio = nullptr;
    std::vector<std::string> lines;
    std::vector<std::string> urls;

    // Queues an event and polls at once, so it is handled before the return, with no step of the
    // clock and nothing drawn.
    void post(HeadlessPlatform::InputEvent::Type type, Vec2 location = {})
    {
        HeadlessPlatform::InputEvent e;
        e.type = type;
        e.location = location;
        platform->post(std::move(e));
        platform->pollEvents();
    }

    // Does nothing when the director already has a view. The constructor, launch() and runScene()
    // all call it, so a scene can still be run after the director has lost its view. The running
    // platform makes the window, so Platform::set must come first.
    void ensureView()
    {
        Director* director = Director::getInstance();
        if (director->getRenderView()) return;
        if (RenderView* view = RenderView::create("Rotaselect")) director->setRenderView(view);
    }
};

Harness::Harness() : Harness(Options()) {}

Harness::Harness(Options options) : impl(std::make_unique<Impl>())
{
    impl->options = options;

    // Whatever an earlier test left goes first; the data directory is chosen
    // before anything reads the store.
    resetEngineForTests();
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
        impl->hadXdg = true;
        impl->previousXdg = xdg;
    }
    impl->dataHome = options.dataHome;
    if (impl->dataHome.empty()) {
        impl->dataHome = makeTempDirectory();
        impl->ownsDataHome = true;
    }
    // The environment belongs to the whole process, so harnesses must live one after another, not
    // side by side.
    setenv("XDG_DATA_HOME", impl->dataHome.c_str(), 1);

    Impl* state = impl.get();
    setLogSink([state](const std::string& line) { state->lines.push_back(line); });
    setLogEcho(options.echoLog);

    auto audio = std::make_unique<RecordingAudioEngine>();
    // The pointer is taken before the move, which leaves the local unique_ptr empty.
    impl->audio = audio.get();
    AudioEngine::setInstance(std::move(audio));
    // Returning true makes WebOpener::open report success without starting a program. Addresses
    // that isAllowed refuses never get this far, so openedURLs() does not list them.
    WebOpener::setHandler([state](const std::string& url) {
        state->urls.push_back(url);
        return true;
    });

    FileUtils::getInstance()->setSearchPaths({ROTASELECT_SOURCE_DIR});
    installMemoryServices();

    Director::getInstance()->setDrawingEnabled(options.drawEveryFrame);
    // The platform is installed before ensureView(), which needs it to make the window.
    impl->platform = std::make_unique<HeadlessPlatform>(options.framePixels);
    Platform::set(impl->platform.get());
    impl->ensureView();
}

Harness::~Harness()
{
    // The engine is reset while the platform still exists, because Platform::set was given a plain
    // pointer to it.
    resetEngineForTests();
    impl->platform.reset();
    if (impl->hadXdg)
        setenv("XDG_DATA_HOME", impl->previousXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (impl->ownsDataHome && !impl->dataHome.empty()) {
        // With an error code a failed removal is ignored; the other overload would throw, and an
        // exception leaving a destructor ends the program.
        std::error_code ignored;
        std::filesystem::remove_all(impl->dataHome, ignored);
    }
}

bool Harness::launch(Application& app)
{
    app.makeCurrent();
    impl->ensureView();
    // As a real start: the surface is chosen, then the app builds itself.
    app.getSurfaceAttributes();
    const bool ok = app.onLaunched();
    // The first frame runs even when onLaunched() returned false; the caller still gets that
    // result.
    frame();
    return ok;
}

// The design size is set before the scene is handed over, so the scene starts with its final
// scale. One frame has passed on return, so the clock is already 1/60 s further on.
void Harness::runScene(Scene* scene, Size designSize)
{
    impl->ensureView();
    Director* director = Director::getInstance();
    if (RenderView* view = director->getRenderView()) {
        view->setDesignResolutionSize(designSize.width, designSize.height, ResolutionPolicy::NoBorder);
    }
    director->runWithScene(scene);
    frame();
}

// The pool is drained after the director's reset, so objects the reset left in it are released
// now. The store goes last, while nothing from the scene is left to use it. The harness keeps its
// platform, log and data directory, so an app can be launched again on the same data.
void Harness::shutdown()
{
    Director::getInstance()->reset();
    AutoreleasePool::drain();
    KeyValueStore::destroyInstance();
}

// The app hears of the quit while the director and the store still exist, so it can save its
// state. Without a current app this is just shutdown().
void Harness::quit()
{
    if (Application* app = Application::getInstance()) app->onQuit();
    shutdown();
}

// The order matters: the clock moves first, so handlers and updates see the new time, and events
// come before the director's frame, so their effects belong to this frame.
void Harness::frame()
{
    impl->platform->advanceClock(frameSeconds);
    impl->platform->pollEvents();
    Director::getInstance()->drawFrame(static_cast<float>(frameSeconds));
}

// Rounds to whole frames and runs at least one: 0.5 s is 30 frames, 0.02 s (1.2 frames) is 1, and
// zero or a negative time is also 1.
void Harness::advance(double seconds)
{
    const long frames = std::max(1L, std::lround(seconds / frameSeconds));
    for (long i = 0; i < frames; ++i) frame();
}

double Harness::now() const
{
    return impl->platform->now();
}

// The single touch calls run no frame, so a test can put several into one; tap() and drag() add
// the frames themselves.
void Harness::touchDown(const Vec2& p)
{
    impl->post(HeadlessPlatform::InputEvent::Type::TouchBegan, p);
}
void Harness::touchMove(const Vec2& p)
{
    impl->post(HeadlessPlatform::InputEvent::Type::TouchMoved, p);
}
void Harness::touchUp(const Vec2& p)
{
    impl->post(HeadlessPlatform::InputEvent::Type::TouchEnded, p);
}
void Harness::touchCancel()
{
    impl->post(HeadlessPlatform::InputEvent::Type::TouchCancelled);
}

// The frame between press and release lets the scene update while the touch is down. A tap takes
// two frames, 1/30 s.
void Harness::tap(const Vec2& p)
{
    touchDown(p);
    frame();
    touchUp(p);
    frame();
}

// The moves are evenly spaced and the last lands exactly on `to`. From x = 0 to 100 in 4 steps
// they go to 25, 50, 75 and 100, and the drag takes 6 frames: one for the press, four for the
// moves, one for the release. A step count below 1 becomes 1, which also keeps the division
// defined.
void Harness::drag(const Vec2& from, const Vec2& to, int steps)
{
    steps = std::max(1, steps);
    touchDown(from);
    frame();
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(from + (to - from) * t);
        frame();
    }
    touchUp(to);
    frame();
}

// Runs no frame, unlike hover() and the key calls; call frame() to let the scene update
// afterwards.
void Harness::mouseScroll(const Vec2& p, float dy)
{
    HeadlessPlatform::InputEvent e;
    e.type = HeadlessPlatform::InputEvent::Type::Scroll;
    e.location = p;
    e.dy = dy;
    impl->platform->post(std::move(e));
    impl->platform->pollEvents();
}

// Takes two frames, one with the key down and one after its release.
void Harness::key(KeyCode k, KeyModifiers modifiers)
{
    keyPress(k, modifiers);
    keyRelease(k, modifiers);
}

void Harness::keyPress(KeyCode k, KeyModifiers modifiers)
{
    HeadlessPlatform::InputEvent e;
    e.type = HeadlessPlatform::InputEvent::Type::KeyPressed;
    e.key = k;
    e.modifiers = modifiers;
    impl->platform->post(std::move(e));
    impl->platform->pollEvents();
    frame();
}

void Harness::keyRelease(KeyCode k, KeyModifiers modifiers)
{
    HeadlessPlatform::InputEvent e;
    e.type = HeadlessPlatform::InputEvent::Type::KeyReleased;
    e.key = k;
    e.modifiers = modifiers;
    impl->platform->post(std::move(e));
    impl->platform->pollEvents();
    frame();
}

void Harness::hover(const Vec2& p)
{
    impl->post(HeadlessPlatform::InputEvent::Type::Hover, p);
    frame();
}

void Harness::mouseLeave()
{
    impl->post(HeadlessPlatform::InputEvent::Type::MouseLeft);
    frame();
}

// The whole string travels as one event, however many characters it has, and no frame is run.
void Harness::type(const std::string& utf8)
{
    HeadlessPlatform::InputEvent e;
    e.type = HeadlessPlatform::InputEvent::Type::Text;
    e.text = utf8;
    impl->platform->post(std::move(e));
    impl->platform->pollEvents();
}

// The text travels in the event itself; the clipboard that setClipboard() fills is not touched
// here.
void Harness::paste(const std::string& utf8)
{
    HeadlessPlatform::InputEvent e;
    e.type = HeadlessPlatform::InputEvent::Type::Paste;
    e.text = utf8;
    impl->platform->post(std::move(e));
    impl->platform->pollEvents();
}

// There is no poll here: the one inside frame() delivers the drop, so its handler sees the clock
// already moved on.
void Harness::dropText(const std::string& utf8, const std::string& fileName)
{
    HeadlessPlatform::InputEvent e;
    e.type = HeadlessPlatform::InputEvent::Type::Dropped;
    e.text = utf8;
    e.name = fileName;
    impl->platform->post(std::move(e));
    frame();
}

void Harness::setClipboard(const std::string& utf8)
{
    impl->platform->setClipboardText(utf8);
}

std::string Harness::clipboard() const
{
    return impl->platform->getClipboardText();
}

void Harness::enterBackground()
{
    impl->post(HeadlessPlatform::InputEvent::Type::Background);
    frame();
}

void Harness::enterForeground()
{
    impl->post(HeadlessPlatform::InputEvent::Type::Foreground);
    frame();
}

bool Harness::textInputActive() const
{
    return impl->platform->isTextInputActive();
}

HeadlessPlatform& Harness::platform()
{
    return *impl->platform;
}

// This is the live list, not a copy: it grows as the engine logs, and references to its elements
// may be invalidated by the next line.
const std::vector<std::string>& Harness::log() const
{
    return impl->lines;
}

void Harness::clearLog()
{
    impl->lines.clear();
}

bool Harness::logged(const std::string& line) const
{
    return findLog(line) >= 0;
}

// The whole line must be equal; part of one does not match. To check order, pass the index after
// an earlier find as `from`, but test that find for -1 first, since -1 + 1 would search from the
// start again.
long Harness::findLog(const std::string& line, std::size_t from) const
{
    for (std::size_t i = from; i < impl->lines.size(); ++i) {
        if (impl->lines[i] == line) return static_cast<long>(i);
    }
    return -1;
}

RecordingAudioEngine& Harness::audio()
{
    return *impl->audio;
}

const std::vector<std::string>& Harness::openedURLs() const
{
    return impl->urls;
}

bool Harness::directorEnded() const
{
    return Director::getInstance()->isEnding();
}

std::string Harness::dataHome() const
{
    return impl->dataHome;
}

std::string Harness::writablePath() const
{
    return FileUtils::getInstance()->getWritablePath();
}

// The drawing on demand does not go through frame(), so taking a picture moves neither the clock
// nor the events. With drawEveryFrame on, the pixels are those already drawn, and a change made
// since then needs another frame() to show. Without a renderer the outputs stay as they were.
bool Harness::screenshot(std::vector<std::uint32_t>& rgba, int& width, int& height)
{
    Renderer* renderer = impl->platform->getRenderer();
    if (!renderer) return false;
    // Frames are not drawn unless asked for: draw this one now.
    if (!impl->options.drawEveryFrame) Director::getInstance()->drawScene();
    return renderer->readPixels(rgba, width, height);
}

bool Harness::saveScreenshot(const std::string& pngPath)
{
    Image image;
    ImageDecoder* decoder = ImageDecoder::getInstance();
    return decoder && screenshot(image.pixels, image.width, image.height) && decoder->savePng(pngPath, image);
}

namespace {

// Visits a node before its children, in the order of getChildren(). With `firstOnly`, the test at
// the top also stops the search in the remaining siblings once one has been found. A null root, as
// when no scene runs, finds nothing.
void collect(Node* node, const std::function<bool(Node*)>& match, std::vector<Node*>& found, bool firstOnly)
{
    if (!node || (firstOnly && !found.empty())) return;
    if (match(node)) {
        found.push_back(node);
        if (firstOnly) return;
    }
    for (Node* child : node->getChildren()) collect(child, match, found, firstOnly);
}

}  // namespace

// The pointer is not retained, so it is good only while the node lives; running frames may remove
// it.
Node* Harness::findNode(const std::function<bool(Node*)>& match) const
{
    std::vector<Node*> found;
    collect(Director::getInstance()->getRunningScene(), match, found, true);
    return found.empty() ? nullptr : found.front();
}

// A match does not end the search below it, so both a node and its descendants can be in the
// result.
std::vector<Node*> Harness::findNodes(const std::function<bool(Node*)>& match) const
{
    std::vector<Node*> found;
    collect(Director::getInstance()->getRunningScene(), match, found, false);
    return found;
}

// --- golden images ------------------------------------------------------------

namespace {

// "menu.png" with ".diff.png" gives "menu.diff.png", beside the reference. A name without the
// ending just gets the suffix added.
std::string sibling(const std::string& referencePng, const char* suffix)
{
    std::string base = referencePng;
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
    return base + suffix;
}

bool readImage(const std::string& path, Image& image)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ImageDecoder* decoder = ImageDecoder::getInstance();
    return decoder && decoder->decode(bytes, image);
}

std::string versionsBeside(const std::string& referencePng)
{
    return (std::filesystem::path(referencePng).parent_path() / "versions.txt").string();
}

// A file that cannot be opened reads as an empty string, which the caller reports as a missing
// versions.txt.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pixels of `region` (clipped to the frame) that differ by more than its
// tolerance; each is marked in `diff`.
std::size_t countBad(const Image& actual, const Image& reference, const GoldenRegion& region, Image& diff)
{
    // The end values are exclusive: x = -5 with width 20 covers columns 0 to 14. One index serves
    // all three images, so they must have the same size; matchesGolden makes sure of that before
    // calling.
    const int x0 = std::max(region.x, 0), y0 = std::max(region.y, 0);
    const int x1 = std::min(region.x + region.width, actual.width);
    const int y1 = std::min(region.y + region.height, actual.height);
    std::size_t bad = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * actual.width + x;
            const Color4B a = pixelColor(actual.pixels[i]), r = pixelColor(reference.pixels[i]);
            // The channel that differs most decides, alpha included: differences of 3, 9, 0 and 0
            // count as 9, which is bad at a tolerance of 8 and accepted at 9.
            const int d =
                std::max({std::abs(a.r - r.r), std::abs(a.g - r.g), std::abs(a.b - r.b), std::abs(a.a - r.a)});
            if (d > region.tolerance) {
                ++bad;
                diff.pixels[i] = rgbaPixel(255, 0, 0, 255);
            }
        }
    }
    return bad;
}

// Clips just as countBad does, so the fraction is taken of the pixels really compared: x = 90 with
// width 20 in a frame 100 wide counts 10 columns.
std::size_t regionArea(const GoldenRegion& region, int width, int height)
{
    const int w = std::min(region.x + region.width, width) - std::max(region.x, 0);
    const int h = std::min(region.y + region.height, height) - std::max(region.y, 0);
    // Both sides are tested because the product of two negative ones would be positive.
    return w > 0 && h > 0 ? static_cast<std::size_t>(w) * h : 0;
}

}  // namespace

// The upright box around a node in output pixels, for the scene as it stands now, so take it in
// the same state as the screenshot. Without a node or a view only the name is filled in.
GoldenRegion regionOf(const Node* node, std::string name)
{
    GoldenRegion region;
    region.name = std::move(name);
    RenderView* view = Director::getInstance()->getRenderView();
    if (!node || !view) return region;
    const AffineTransform toPixels = view->getDesignToPixels();
    const AffineTransform toWorld = node->getNodeToWorldTransform();
    const Size size = node->getContentSize();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    // All four corners are needed: a rotated node can have any of them outermost, and the change
    // from y up to y down swaps top and bottom.
    for (const Vec2 corner : {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
        const Vec2 p = toPixels.apply(toWorld.apply(corner));
        minX = first ? p.x : std::min(minX, p.x);
        maxX = first ? p.x : std::max(maxX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
    }
    // Rounded outwards so that partly covered pixels are included: 10.2 to 20.1 gives x = 10 and
    // width 11.
    region.x = static_cast<int>(std::floor(minX));
    region.y = static_cast<int>(std::floor(minY));
    region.width = static_cast<int>(std::ceil(maxX)) - region.x;
    region.height = static_cast<int>(std::ceil(maxY)) - region.y;
    return region;
}

std::vector<GoldenRegion> textRegions()
{
    std::vector<GoldenRegion> regions;
    std::vector<Node*> labels;
    collect(Director::getInstance()->getRunningScene(), [](Node* n) { return dynamic_cast<Label*>(n) != nullptr; },
            labels, false);
    for (Node* node : labels) {
        bool shown = true;
        // A label is drawn only if every ancestor is visible too, so the walk goes up to the root
        // and stops at the first hidden node.
        for (const Node* n = node; n && shown; n = n->getParent()) shown = n->isVisible();
        const auto* label = static_cast<Label*>(node);
        if (shown && !label->getString().empty()) regions.push_back(regionOf(node, "text \"" + label->getString() + "\""));
    }
    return regions;
}

// Judges the picture as a whole, with no regions of its own.
bool matchesGolden(const std::string& referencePng, const std::vector<std::uint32_t>& rgba, int width,
                   int height, int tolerance, double maxBadFraction)
{
    GoldenCheck check;
    check.tolerance = tolerance;
    check.maxBadFraction = maxBadFraction;
    return matchesGolden(referencePng, rgba, width, height, check);
}

bool matchesGolden(const std::string& referencePng, const std::vector<std::uint32_t>& rgba, int width,
                   int height, const GoldenCheck& check)
{
    ImageDecoder* decoder = ImageDecoder::getInstance();
    // The buffer may be longer than the picture; the first width * height pixels are used. The
    // cast comes before the multiplication so that it is not done in int.
    if (!decoder || width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height) {
        std::fprintf(stderr, "matchesGolden: no image to compare with %s\n", referencePng.c_str());
        return false;
    }
    Image actual;
    actual.width = width;
    actual.height = height;
    actual.pixels.assign(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height);

    // Only the exact value "1" turns this on. The picture then becomes the reference without being
    // compared, and the result tells whether it was saved.
    const char* update = std::getenv("ROTASELECT_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(referencePng).parent_path(), ignored);
        const bool written = decoder->savePng(referencePng, actual);
        if (!written) std::fprintf(stderr, "matchesGolden: could not write %s\n", referencePng.c_str());
        // One versions.txt serves every reference in the folder.
        std::ofstream(versionsBeside(referencePng), std::ios::binary | std::ios::trunc) << memoryDeviceVersions();
        return written;
    }

    Image reference;
    // A missing or unreadable reference is a failure, never a silent pass; the picture is saved
    // beside it for a look.
    if (!readImage(referencePng, reference)) {
        decoder->savePng(sibling(referencePng, ".actual.png"), actual);
        std::fprintf(stderr, "matchesGolden: no reference %s (ROTASELECT_UPDATE_GOLDEN=1 makes it)\n",
                     referencePng.c_str());
        return false;
    }
    // This must come before the loops below, which use one index for both pictures.
    if (reference.width != width || reference.height != height) {
        decoder->savePng(sibling(referencePng, ".actual.png"), actual);
        std::fprintf(stderr, "matchesGolden: %s is %d x %d, the frame %d x %d\n", referencePng.c_str(),
                     reference.width, reference.height, width, height);
        return false;
    }

    // Differing pixels show red on a faded copy of the reference.
    Image diff;
    diff.width = width;
    diff.height = height;
    diff.pixels.resize(actual.pixels.size());
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        const Color4B r = pixelColor(reference.pixels[i]);
        // Black gives 0 / 9 + 170 = 170 and white 765 / 9 + 170 = 255, so the result fits a byte
        // and stays pale enough for the red to stand out.
        const auto grey = static_cast<std::uint8_t>((r.r + r.g + r.b) / 9 + 170);
        diff.pixels[i] = rgbaPixel(grey, grey, grey, 255);
    }
    GoldenRegion whole;
    whole.name = "the whole picture";
    whole.width = width;
    whole.height = height;
    whole.tolerance = check.tolerance;
    whole.maxBadFraction = check.maxBadFraction;
    bool matches = true;
    // Regions catch what the whole picture would hide: 40 bad pixels are 0.1% of a 200 x 200 frame
    // but 10% of a 20 x 20 label. Every one must pass, the whole picture included.
    std::vector<GoldenRegion> regions{whole};
    regions.insert(regions.end(), check.regions.begin(), check.regions.end());
    for (const GoldenRegion& region : regions) {
        const std::size_t area = regionArea(region, width, height);
        // A region wholly outside the frame has nothing to compare; skipping it also avoids
        // dividing by zero.
        if (area == 0) continue;
        const double fraction = static_cast<double>(countBad(actual, reference, region, diff)) / area;
        // The loop goes on after a failure, so the messages and the red marks cover all the
        // regions.
        if (fraction <= region.maxBadFraction) continue;
        matches = false;
        std::fprintf(stderr, "matchesGolden: %.2f%% of the pixels of %s in %s differ by more than %d (allowed %.2f%%)\n",
                     fraction * 100, region.name.c_str(), referencePng.c_str(), region.tolerance,
                     region.maxBadFraction * 100);
    }
    if (matches) return true;
    decoder->savePng(sibling(referencePng, ".actual.png"), actual);
    decoder->savePng(sibling(referencePng, ".diff.png"), diff);
    // Printed only when the two differ, as a hint that the drawing side may have changed and not
    // the scene.
    const std::string recorded = readText(versionsBeside(referencePng)), current = memoryDeviceVersions();
    if (recorded != current) {
        std::fprintf(stderr, "matchesGolden: the references were drawn with\n%sthis build draws with\n%s",
                     recorded.empty() ? "(no versions.txt)\n" : recorded.c_str(), current.c_str());
    }
    return false;
}

}  // namespace kite::testing
