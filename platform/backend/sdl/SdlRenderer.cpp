#include "backend/sdl/SdlRenderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/Log.h"

// Last: Xlib's macros (None, Bool, ...) must not meet anything after it.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#endif

namespace kite {

// The GL calls the renderer makes beside SDL's: uploads (see uploadRgba)
// and target textures' framebuffers. SDL's GL renderers draw into a target
// through one framebuffer per target size and leave the last texture drawn
// into attached to it; GL keeps an attached texture's storage after the
// texture is deleted, so a target that goes would stay in memory until
// another of its size is drawn into (a full-screen layer: 12 MB). Targets
// are detached as they go, and a copy straight from a target's framebuffer
// first makes sure that target is the one attached.
// Mesa's llvmpipe bins drawing into batches that its threads rasterise, and a
// finished batch keeps every texture it drew from until its slot is taken
// again; it takes the first slot that is free, so a second slot (used when
// drawing went on while the first was still rasterising) may keep a texture
// that was deleted long ago (a wheel's ring, pages of its labels: 4-13 MB,
// depending on the timing of the first frames) for the whole session. On
// software GL the renderer waits for the batch at each change of target
// (`finish`), so all drawing goes through the first slot, which lets go of
// what it drew from when the next batch begins.
struct SdlGlCalls {
    using GetIntegerv = void(APIENTRY*)(GLenum, GLint*);
    using IsEnabled = GLboolean(APIENTRY*)(GLenum);
    using Capability = void(APIENTRY*)(GLenum);
    using GetAttachment = void(APIENTRY*)(GLenum, GLenum, GLenum, GLint*);
    using AttachTexture = void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint, GLint);
    using TexSubImage = void(APIENTRY*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
    using PixelStore = void(APIENTRY*)(GLenum, GLint);
    using Finish = void(APIENTRY*)();
    using TexParameter = void(APIENTRY*)(GLenum, GLenum, GLint);
    SDL_Renderer* renderer = nullptr;
    // Desktop GL (not GL ES), which reads packed 0xRRGGBBAA pixels.
    bool desktop = false;
    GetIntegerv getIntegerv = nullptr;
    IsEnabled isEnabled = nullptr;
    Capability enable = nullptr, disable = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    GetAttachment getAttachment = nullptr;
    AttachTexture attachTexture = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;  // null on GL ES 2
    TexSubImage texSubImage = nullptr;
    PixelStore pixelStore = nullptr;
    Finish finish = nullptr;  // set on software GL only
    TexParameter texParameter = nullptr;

    bool load()
    {
        auto get = [](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_GL_GetProcAddress(name));
            return function != nullptr;
        };
        get(blitFramebuffer, "glBlitFramebuffer");
        get(texSubImage, "glTexSubImage2D");
        get(pixelStore, "glPixelStorei");
        get(texParameter, "glTexParameteri");
        return get(getIntegerv, "glGetIntegerv") && get(isEnabled, "glIsEnabled") && get(enable, "glEnable") &&
               get(disable, "glDisable") && get(bindFramebuffer, "glBindFramebuffer") &&
               get(getAttachment, "glGetFramebufferAttachmentParameteriv") &&
               get(attachTexture, "glFramebufferTexture2D");
    }
    // The texture attached to the bound framebuffer `binding` (GL_FRAMEBUFFER
    // or GL_READ_FRAMEBUFFER), 0 for none.
    GLuint attached(GLenum binding) const
    {
        GLint type = GL_NONE, name = 0;
        getAttachment(binding, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_TEXTURE) return 0;
        getAttachment(binding, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        return static_cast<GLuint>(name);
    }
    // Detaches the texture from the framebuffer if it is still attached
    // there; SDL attaches its next target itself.
    void release(GLuint framebuffer, GLuint texture) const
    {
        // What SDL queued into or from it is drawn first.
        SDL_RenderFlush(renderer);
        GLint bound = 0;
        getIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (attached(GL_FRAMEBUFFER) == texture) attachTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    }
};

namespace {

// The current GL context's GL_RENDERER, null when it cannot be asked.
const char* glRendererName()
{
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
}

// GL that rasterises on the CPU (Mesa's llvmpipe, softpipe and swrast).
bool isSoftwareGl(const char* name)
{
    if (!name) return false;
    for (const char* word : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(name, word)) return true;
    }
    return false;
}

bool allOpaque(const std::uint32_t* rgba, std::size_t count)
{
    // A block at a time, all its alphas ANDed (which the compiler does many
    // pixels at once): a full-screen photo is read at memory speed, and a
    // picture with transparency is known after its first block.
    constexpr std::size_t block = 1024;
    for (std::size_t at = 0; at < count; at += block) {
        const std::size_t end = std::min(count, at + block);
        std::uint32_t all = 0xFFu;
        for (std::size_t i = at; i < end; ++i) all &= rgba[i];
        if ((all & 0xFFu) != 0xFFu) return false;
    }
    return true;
}

}  // namespace

// A texture several small ones share, filled shelf by shelf: rows as tall
// as their tallest rectangle, left to right. It goes with its last user.
struct SdlTexturePage {
    static constexpr int side = 1024;
    SDL_Texture* texture = nullptr;
    std::shared_ptr<bool> rendererAlive;
    int x = 0, y = 0, rowHeight = 0;  // where the next rectangle may go

    ~SdlTexturePage()
    {
        if (texture && rendererAlive && *rendererAlive) SDL_DestroyTexture(texture);
    }
    // The top-left corner for a width x height rectangle, false when full.
    bool place(int width, int height, int& atX, int& atY)
    {
        if (x + width > side) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (y + height > side) return false;
        atX = x;
        atY = y;
        x += width;
        rowHeight = std::max(rowHeight, height);
        return true;
    }
};

namespace {

// Pictures at most this large share pages (a label's text); larger ones
// would leave pages mostly empty.
constexpr int largestShared = 256;

}  // namespace

SdlTexture::SdlTexture(SDL_Texture* t, int w, int h, std::shared_ptr<bool> rendererIsAlive, bool premult)
    : Texture(w, h), texture(t), rendererAlive(std::move(rendererIsAlive)), premultiplied(premult)
{
}

SdlTexture::SdlTexture(std::shared_ptr<SdlTexturePage> shared, int x, int y, int w, int h,
                       std::shared_ptr<bool> rendererIsAlive)
    : Texture(w, h),
      texture(shared->texture),
      page(std::move(shared)),
      offsetX(x),
      offsetY(y),
      rendererAlive(std::move(rendererIsAlive)),
      premultiplied(false)
{
}

SdlTexture::~SdlTexture()
{
    if (!page && texture && rendererAlive && *rendererAlive) {
        if (gl && framebuffer) gl->release(framebuffer, glName);
        SDL_DestroyTexture(texture);
    }
}

void SdlTexture::setFramebuffer(std::shared_ptr<SdlGlCalls> calls, unsigned int glFramebuffer,
                                unsigned int name)
{
    gl = std::move(calls);
    framebuffer = glFramebuffer;
    glName = name;
}

std::weak_ptr<SdlTexture::KeptPixels> SdlTexture::keep(std::vector<std::uint32_t>&& rgba, SDL_Surface* over)
{
    keptPixels = std::make_shared<KeptPixels>();
    keptPixels->owner = this;
    // Moving the vector keeps its buffer, which the surface points at.
    keptPixels->pixels = std::move(rgba);
    keptPixels->surface = over;
    return keptPixels;
}

void SdlTexture::replace(SDL_Texture* replacement, int w, int h)
{
    if (!page && texture && rendererAlive && *rendererAlive) {
        if (gl && framebuffer) gl->release(framebuffer, glName);
        SDL_DestroyTexture(texture);
    }
    // From now on a texture of its own.
    page.reset();
    offsetX = offsetY = 0;
    texture = replacement;
    gl.reset();
    framebuffer = 0;
    glName = 0;
    pixelWidth = w;
    pixelHeight = h;
}

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* s)
    : renderer(r),
      surface(s),
      alive(std::make_shared<bool>(true)),
      premultipliedBlend(SDL_ComposeCustomBlendMode(
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD))
{
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
    kept = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    for (Uint32 i = 0; known && !kept && i < info.num_texture_formats; ++i) {
        planar = planar || info.texture_formats[i] == SDL_PIXELFORMAT_NV12;
    }
    // JPEG's own YCbCr (full range), for pictures held as their planes.
    if (planar) SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_JPEG);
    if (known && (std::strcmp(info.name, "opengl") == 0 || std::strcmp(info.name, "opengles2") == 0)) {
        gl = std::make_shared<SdlGlCalls>();
        gl->renderer = renderer;
        gl->desktop = std::strcmp(info.name, "opengl") == 0;
        if (!gl->load()) {
            gl.reset();
        } else if (isSoftwareGl(glRendererName())) {
            gl->finish = reinterpret_cast<SdlGlCalls::Finish>(SDL_GL_GetProcAddress("glFinish"));
        }
    }
}

SdlRenderer::~SdlRenderer()
{
    // Textures still held elsewhere go with the renderer; they must not be
    // destroyed a second time.
    target = nullptr;
    *alive = false;
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool software)
{
    // Linear filtering for every texture made from here on: rotated pictures
    // and text are jagged without it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The software renderer in a window would otherwise present through GL.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = nullptr;
    if (!software) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!r) {
        KITE_LOG_ERROR("Renderer: no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    auto result = std::make_unique<SdlRenderer>(r, nullptr);
    result->presentByCopies(window);
    return result;
}

namespace {

// Whether a space-separated list (GL's extension strings) holds the word.
bool listHas(const char* list, const char* word)
{
    if (!list) return false;
    const std::size_t n = std::strlen(word);
    for (const char* at = std::strstr(list, word); at; at = std::strstr(at + 1, word)) {
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[n] == ' ' || at[n] == '\0')) return true;
    }
    return false;
}

}  // namespace

void SdlRenderer::presentByCopies([[maybe_unused]] SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // KITE_GL_PRESENT=swap keeps the swap everywhere, =copy copies on GPU
    // drivers too (to compare the two).
    const char* choice = std::getenv("KITE_GL_PRESENT");
    if (choice && std::strcmp(choice, "swap") == 0) return;
    const bool everywhere = choice && std::strcmp(choice, "copy") == 0;
    SDL_RendererInfo info;
    if (kept || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
    int doubleBuffered = 0;
    if (SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered) != 0 || !doubleBuffered) return;
    using CurrentDrawable = unsigned long (*)();
    using QueryExtensions = const char* (*)(void* display, int screen);
    auto current = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto extensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!current || !extensions || !copy) return;
    // The renderer's context draws through GLX into this very window (not
    // through EGL, not offscreen).
    if (current() != wm.info.x11.window) return;
    if (!listHas(extensions(wm.info.x11.display, DefaultScreen(wm.info.x11.display)),
                 "GLX_MESA_copy_sub_buffer"))
        return;
    const char* name = glRendererName();
    if (!isSoftwareGl(name) && !everywhere) return;
    copySubBuffer = copy;
    display = wm.info.x11.display;
    drawable = wm.info.x11.window;
    blits = gl && gl->blitFramebuffer;
    log("Renderer: frames reach the window as copies of what changed (%s)", name ? name : "GL");
#endif
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForMemory(int width, int height)
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        KITE_LOG_ERROR("Renderer: no %d x %d frame in memory: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        KITE_LOG_ERROR("Renderer: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(r, s);
}

const char* SdlRenderer::getName() const
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "?";
}

Size SdlRenderer::getOutputSize() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

SDL_Texture* SdlRenderer::makeStatic(int width, int height, const std::uint32_t* rgba)
{
    // GPU renderers hold ARGB: SDL would convert these pixels through a
    // whole-size copy on its slow path (a full-screen picture at start-up:
    // twice the upload), so desktop GL converts them as it copies, or they
    // are converted here, a band at a time. The software renderer draws RGBA
    // surfaces as they are.
    const Uint32 format = kept ? SDL_PIXELFORMAT_RGBA8888 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        KITE_LOG_WARNING("Renderer: no %d x %d texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    if (kept) {
        SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    } else if (!uploadRgba(t, width, height, rgba)) {
        const int rows = std::max(1, std::min(height, (256 << 10) / (width * 4)));
        std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * rows);
        for (int y = 0; y < height; y += rows) {
            const int n = std::min(rows, height - y);
            const std::uint32_t* from = rgba + static_cast<std::size_t>(y) * width;
            const std::size_t count = static_cast<std::size_t>(width) * n;
            for (std::size_t i = 0; i < count; ++i) band[i] = (from[i] >> 8) | (from[i] << 24);
            const SDL_Rect r{0, y, width, n};
            SDL_UpdateTexture(t, &r, band.data(), width * 4);
        }
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Desktop GL reads 0xRRGGBBAA values as they are (GL_UNSIGNED_INT_8_8_8_8)
// and converts them while it copies: a full-screen picture uploads in a
// fourth of the time of converting it to ARGB first. False where that is not
// to be had (GLES, a texture of another kind), to convert them here.
bool SdlRenderer::uploadRgba(SDL_Texture* texture, int width, int height, const std::uint32_t* rgba)
{
    if (!gl || !gl->desktop || !gl->texSubImage || !gl->pixelStore) return false;
    // What SDL queued is drawn with the textures as they were.
    if (SDL_RenderFlush(renderer) != 0 || SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return false;
    GLint bound = 0;
    gl->getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (bound != 0) {
        gl->pixelStore(GL_UNPACK_ROW_LENGTH, width);
        gl->texSubImage(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8, rgba);
    }
    SDL_GL_UnbindTexture(texture);
    return bound != 0;
}

RefPtr<Texture> SdlRenderer::createTexture(int width, int height, const std::uint32_t* rgba)
{
    if (!KITE_CHECK(width > 0 && height > 0 && rgba, "a texture needs pixels and a positive size"))
        return nullptr;
    if (sharing && width <= largestShared && height <= largestShared) {
        if (RefPtr<Texture> shared = placeShared(width, height, rgba)) return shared;
    }
    SDL_Texture* t = makeStatic(width, height, rgba);
    if (!t) return nullptr;
    auto* texture = new SdlTexture(t, width, height, alive, false);
    texture->setOpaque(allOpaque(rgba, static_cast<std::size_t>(width) * height));
    RefPtr<Texture> held(texture);
    texture->release();
    return held;
}

// In software a large opaque picture (a full-screen background) is copied
// to the output straight from its decoded pixels: an SDL texture of it would
// cost the start a second full-size buffer (for 12 MB, some 9 ms of page
// faults) and a copy. Its SDL texture is made in the time between the first
// frames (finishOneLeftOver), or when it is first drawn any other way.
RefPtr<Texture> SdlRenderer::adoptTexture(int width, int height, std::vector<std::uint32_t>&& rgba)
{
    constexpr std::size_t smallestKept = 512 * 512;
    const std::size_t count = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    if (!kept || count < smallestKept || rgba.size() != count || !allOpaque(rgba.data(), count)) {
        RefPtr<Texture> made = createTexture(width, height, rgba.data());
        // The GPU renderer has its copy; giving a large buffer back (for 12 MB
        // a millisecond or two of unmapping) waits for the time between
        // frames too.
        if (!kept && count >= smallestKept) spentPixels.push_back(std::move(rgba));
        return made;
    }
    SDL_Surface* over =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!over) return createTexture(width, height, rgba.data());
    SDL_SetSurfaceBlendMode(over, SDL_BLENDMODE_NONE);
    auto* texture = new SdlTexture(nullptr, width, height, alive, false);
    RefPtr<Texture> held(texture);
    texture->release();
    texture->setOpaque(true);
    keptTextures.push_back(texture->keep(std::move(rgba), over));
    return held;
}

SDL_Texture* SdlRenderer::textureOf(SdlTexture& texture)
{
    if (SDL_Surface* pixels = texture.getKeptSurface()) {
        const int w = texture.getPixelWidth(), h = texture.getPixelHeight();
        SDL_Texture* made = makeStatic(w, h, static_cast<const std::uint32_t*>(pixels->pixels));
        if (!made) return nullptr;
        texture.replace(made, w, h);
        texture.dropKept();
    }
    return texture.get();
}

bool SdlRenderer::finishOneLeftOver()
{
    if (!spentPixels.empty()) {
        spentPixels.pop_back();
        return true;
    }
    while (!keptTextures.empty()) {
        const std::shared_ptr<SdlTexture::KeptPixels> next = keptTextures.back().lock();
        keptTextures.pop_back();
        if (next && next->owner->getKeptSurface()) {
            textureOf(*next->owner);
            return true;
        }
    }
    return false;
}

// A software GL (Mesa's llvmpipe) compiles machine code for each kind of
// drawing the first time it is drawn: the blend, the target's pixel format,
// the picture's format and filter, even whether its sides are powers of two.
// A view's first frame that brings new kinds (a wheel drawn into its cache,
// then turned onto the window) waited 1-3 ms for each. So between frames each
// kind the renderer draws is drawn once, a piece at a time: into a small
// target, and onto the window clipped to nothing, which compiles the same
// code and changes no pixel. A GPU's driver compiles by kind too; for it the
// pieces cost next to nothing.
bool SdlRenderer::rehearseOne()
{
    if (kept || !gl) return false;
    if (rehearsalPiece < 0) {
        const std::vector<std::uint32_t> white(5 * 5, rgbaPixel(255, 255, 255, 255));
        RefPtr<Texture> into = createTargetTexture(16, 16);
        // A shared page's format (the pages' sides are powers of two).
        SDL_Texture* page = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
        if (!into || !page) {
            if (page) SDL_DestroyTexture(page);
            rehearsalPiece = 0;
            return false;
        }
        SDL_UpdateTexture(page, nullptr, white.data(), 5 * 4);
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
        auto* shared = new SdlTexture(page, 4, 4, alive, false);
        rehearsalPictures = {into, RefPtr<Texture>(shared)};
        shared->release();
        // Pictures, opaque pictures and targets, with sides of 4 and 5.
        for (const int w : {4, 5}) {
            for (const int h : {4, 5}) {
                rehearsalPictures.push_back(createTexture(w, h, white.data()));
                RefPtr<Texture> opaque = createTexture(w, h, white.data());
                if (opaque) static_cast<SdlTexture*>(opaque.get())->setOpaque(true);
                rehearsalPictures.push_back(opaque);
                rehearsalPictures.push_back(createTargetTexture(w, h));
            }
        }
        rehearsalPiece = 0;
        return true;
    }
    // Each kind (triangles, then each picture) into the target and onto the
    // window, opaque and see-through.
    const int kinds = static_cast<int>(rehearsalPictures.size());
    const int pieces = 2 * 2 * kinds;
    if (rehearsalPiece >= pieces) {
        rehearsalPictures.clear();
        return false;
    }
    const int piece = rehearsalPiece++;
    const bool window = piece >= 2 * kinds;
    const std::uint8_t alpha = piece % (2 * kinds) < kinds ? 255 : 128;
    const int kind = piece % kinds;
    RefPtr<Texture> previous(target.get());
    setTarget(window ? nullptr : rehearsalPictures[0].get());
    if (window) pushClip(Rect());
    if (kind == 0) {
        const Color4B c(200, 40, 40, alpha);
        const Vertex triangle[3] = {{Vec2(0, 0), c}, {Vec2(15, 1), c}, {Vec2(2, 15), c}};
        static constexpr int order[3] = {0, 1, 2};
        drawTriangles(triangle, 3, order, 3);
    } else if (Texture* picture = rehearsalPictures[static_cast<std::size_t>(kind)].get()) {
        // Pixel for pixel (unfiltered), enlarged and turned (filtered).
        const Color4B tint(255, 120, 120, alpha);
        const Rect all(0, 0, 3, 3);
        drawTexture(picture, all, AffineTransform{3, 0, 0, 3, 1, 1}, tint);
        drawTexture(picture, all, AffineTransform{6.5f, 0, 0, 6.5f, 1.5f, 1}, tint);
        drawTexture(picture, all, AffineTransform{4.8f, 3.6f, -3.6f, 4.8f, 6, 1}, tint);
    }
    // Compiled now, while there is time.
    SDL_RenderFlush(renderer);
    if (window) popClip();
    setTarget(previous.get());
    return true;
}

bool SdlRenderer::copyKept(SdlTexture& texture, const SDL_Rect& source, const SDL_FRect& destination,
                           const Color4B& tint, bool upright)
{
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const bool exact = upright && destination.w == static_cast<float>(source.w) &&
                       destination.h == static_cast<float>(source.h) && destination.x == std::floor(destination.x) &&
                       destination.y == std::floor(destination.y);
    if (target || !plain || !exact) return false;
    SDL_Surface* out = surface;
    if (!out) {
        SDL_Window* window = SDL_RenderGetWindow(renderer);
        out = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    // What SDL queued goes first, onto the same surface.
    if (!out || SDL_RenderFlush(renderer) != 0) return false;
    // The renderer's clip, as SDL's own copies use it (the viewport is the
    // whole output): SDL sets it on the surface only when the clip changes,
    // so it must be the one SDL set.
    SDL_Rect clip;
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_SetClipRect(out, &clip);
    } else {
        SDL_SetClipRect(out, nullptr);
    }
    SDL_Rect from = source;
    SDL_Rect to{static_cast<int>(destination.x), static_cast<int>(destination.y), source.w, source.h};
    return SDL_BlitSurface(texture.getKeptSurface(), &from, out, &to) == 0;
}

RefPtr<Texture> SdlRenderer::placeShared(int width, int height, const std::uint32_t* rgba)
{
    // A pixel of border repeating the edge: filtering at the rectangle's rim
    // then reads what a texture of its own gives there.
    const int w = width + 2, h = height + 2;
    int x = 0, y = 0;
    if (!openPage || !openPage->place(w, h, x, y)) {
        auto page = std::make_shared<SdlTexturePage>();
        page->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC,
                                          SdlTexturePage::side, SdlTexturePage::side);
        if (!page->texture) return nullptr;
        page->rendererAlive = alive;
        SDL_SetTextureBlendMode(page->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(page->texture, SDL_ScaleModeLinear);
        openPage = page;
        ++pagesMade;
        if (!openPage->place(w, h, x, y)) return nullptr;
    }
    std::vector<std::uint32_t> bordered(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        const int from = std::clamp(row - 1, 0, height - 1);
        for (int col = 0; col < w; ++col) {
            bordered[static_cast<std::size_t>(row) * w + col] =
                rgba[static_cast<std::size_t>(from) * width + std::clamp(col - 1, 0, width - 1)];
        }
    }
    const SDL_Rect area{x, y, w, h};
    if (SDL_UpdateTexture(openPage->texture, &area, bordered.data(), w * 4) != 0) return nullptr;
    auto* texture = new SdlTexture(openPage, x + 1, y + 1, width, height, alive);
    RefPtr<Texture> held(texture);
    texture->release();
    return held;
}

void SdlRenderer::endSharedTextures()
{
    sharing = false;
    // Pages already drawn from are never written again; each stays while a
    // texture in it does.
    openPage.reset();
}

bool SdlRenderer::replacePixels(Texture* texture, int width, int height, const std::uint32_t* rgba)
{
    if (!KITE_CHECK(texture && width > 0 && height > 0 && rgba, "replacePixels needs a texture and pixels")) {
        return false;
    }
    auto* sdl = static_cast<SdlTexture*>(texture);
    if ((!sdl->get() && !sdl->getKeptSurface()) || sdl->isPremultiplied()) return false;
    SDL_Texture* t = makeStatic(width, height, rgba);
    if (!t) return false;
    sdl->replace(t, width, height);
    sdl->dropKept();
    sdl->setOpaque(allOpaque(rgba, static_cast<std::size_t>(width) * height));
    return true;
}

bool SdlRenderer::replacePlanes(Texture* texture, const PlanarImage& planes)
{
    auto* sdl = static_cast<SdlTexture*>(texture);
    const auto lumaSize = static_cast<std::size_t>(planes.width) * static_cast<std::size_t>(planes.height);
    const int chromaWidth = (planes.width + 1) / 2;
    const auto chromaSize = static_cast<std::size_t>(chromaWidth) * static_cast<std::size_t>((planes.height + 1) / 2);
    if (!planar || !sdl || !sdl->get() || sdl->isPremultiplied() || !sdl->isOpaque() || planes.width <= 0 ||
        planes.height <= 0 || planes.luma.size() != lumaSize || planes.blue.size() != chromaSize ||
        planes.red.size() != chromaSize) {
        return false;
    }
    // Two planes (luma, then Cb and Cr side by side at half size): GL reads
    // two textures for each pixel instead of three.
    std::vector<std::uint8_t> chroma(chromaSize * 2);
    for (std::size_t i = 0; i < chromaSize; ++i) {
        chroma[2 * i] = planes.blue[i];
        chroma[2 * i + 1] = planes.red[i];
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_NV12, SDL_TEXTUREACCESS_STATIC, planes.width, planes.height);
    if (!t) return false;
    if (SDL_UpdateNVTexture(t, nullptr, planes.luma.data(), planes.width, chroma.data(), chromaWidth * 2) != 0) {
        SDL_DestroyTexture(t);
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Drawing queued with the old texture goes first.
    SDL_RenderFlush(renderer);
    sdl->replace(t, planes.width, planes.height);
    return true;
}

RefPtr<Texture> SdlRenderer::createTargetTexture(int width, int height)
{
    if (!KITE_CHECK(width > 0 && height > 0, "a target texture needs a positive size")) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        KITE_LOG_WARNING("Renderer: no %d x %d target texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    // What is drawn into a target has its colour multiplied by alpha; drawn
    // with the premultiplied blend, soft edges keep their brightness. The
    // software renderer has no custom blends and falls back to plain blending.
    const bool premultiplied = SDL_SetTextureBlendMode(t, premultipliedBlend) == 0;
    if (!premultiplied) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto* texture = new SdlTexture(t, width, height, alive, premultiplied);
    RefPtr<Texture> held(texture);
    texture->release();
    return held;
}

bool SdlRenderer::setTargetAt(Texture* texture, const Vec2& origin)
{
    if (origin.x == 0 && origin.y == 0) {
        setTarget(texture);
        return true;
    }
    if (!texture) return false;
    // The output's size, before the target's replaces it (a software
    // renderer reports its target's).
    const Size output = getOutputSize();
    setTarget(texture);
    // A viewport that starts left of and above the target: SDL adds its
    // corner to what it has rounded in output pixels, so what is drawn here
    // rasterizes as on the output, and clips stay in output pixels.
    const SDL_Rect view{-static_cast<int>(std::lround(origin.x)), -static_cast<int>(std::lround(origin.y)),
                        static_cast<int>(output.width), static_cast<int>(output.height)};
    if (SDL_RenderSetViewport(renderer, &view) != 0) {
        setTarget(nullptr);
        return false;
    }
    targetOrigin = Vec2(static_cast<float>(-view.x), static_cast<float>(-view.y));
    return true;
}

void SdlRenderer::setTarget(Texture* texture)
{
    if (texture == target.get() && targetOrigin.x == 0 && targetOrigin.y == 0) return;
    targetOrigin = Vec2();
    clips.switchTarget(target.get(), texture);
    auto* sdl = static_cast<SdlTexture*>(texture);
    if (SDL_SetRenderTarget(renderer, sdl ? sdl->get() : nullptr) != 0) {
        KITE_LOG_WARNING("Renderer: drawing into a texture failed: %s", SDL_GetError());
    }
    target = texture;
    // SDL's switch has sent what was drawn to GL (see SdlGlCalls).
    if (gl && gl->finish) gl->finish();
    if (gl && sdl && !sdl->getFramebuffer()) {
        // SDL has just bound the framebuffer and attached the texture.
        GLint framebuffer = 0;
        gl->getIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        if (framebuffer) sdl->setFramebuffer(gl, static_cast<unsigned int>(framebuffer), gl->attached(GL_FRAMEBUFFER));
    }
    applyClip();
}

void SdlRenderer::clear(const Color4B& c)
{
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
}

void SdlRenderer::drawTexture(Texture* texture, const Rect& source, const AffineTransform& quad,
                              const Color4B& tint)
{
    if (!texture || tint.a == 0) return;
    auto* sdl = static_cast<SdlTexture*>(texture);
    if (!sdl->get() && !sdl->getKeptSurface()) return;

    // The quad is a rotated (maybe mirrored) rectangle: its u edge gives the
    // width and the angle, its v edge the height. SDL_RenderCopyEx draws that
    // on every renderer (the software one crashes on big rotated geometry).
    const float w = std::sqrt(quad.a * quad.a + quad.b * quad.b);
    const float h = std::sqrt(quad.c * quad.c + quad.d * quad.d);
    if (w < 1e-4f || h < 1e-4f) return;
    const double angle = std::atan2(quad.b, quad.a) * 180.0 / 3.14159265358979323846;
    const float sn = quad.b / w, cs = quad.a / w;
    // Unmirrored, v points along the u edge turned a quarter clockwise.
    const bool mirrored = (quad.c * -sn + quad.d * cs) < 0;
    const float cx = quad.tx + (quad.a + quad.c) / 2, cy = quad.ty + (quad.b + quad.d) / 2;
    const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    // Source rectangles come in the picture's pixels; the device may hold
    // fewer.
    const float kx = static_cast<float>(sdl->getPixelWidth()) / static_cast<float>(sdl->getWidth());
    const float ky = static_cast<float>(sdl->getPixelHeight()) / static_cast<float>(sdl->getHeight());
    const int x0 = static_cast<int>(std::lround(source.getMinX() * kx));
    const int y0 = static_cast<int>(std::lround(source.getMinY() * ky));
    const SDL_Rect src{x0 + sdl->getOffsetX(), y0 + sdl->getOffsetY(),
                       static_cast<int>(std::lround(source.getMaxX() * kx)) - x0,
                       static_cast<int>(std::lround(source.getMaxY() * ky)) - y0};
    if (src.w <= 0 || src.h <= 0) return;
    if (sdl->getKeptSurface()) {
        if (copyKept(*sdl, src, dst, tint, !mirrored && std::fabs(angle) < 1e-3)) return;
        if (!textureOf(*sdl)) return;
    }

    if (sdl->isPremultiplied()) {
        SDL_SetTextureColorMod(sdl->get(), tint.r * tint.a / 255, tint.g * tint.a / 255,
                               tint.b * tint.a / 255);
    } else {
        SDL_SetTextureColorMod(sdl->get(), tint.r, tint.g, tint.b);
    }
    SDL_SetTextureAlphaMod(sdl->get(), tint.a);
    // Most pictures are upright: the plain copy spares the software renderer
    // its rotation pass.
    if (!mirrored && std::fabs(angle) < 1e-3) {
        // An opaque picture at full opacity covers what is under it: copied
        // without blending, which in software is several times cheaper (a
        // full-screen background is most of the first frame's cost).
        const bool cover = sdl->isOpaque() && tint.a == 255;
        if (cover) SDL_SetTextureBlendMode(sdl->get(), SDL_BLENDMODE_NONE);
        // Pixel for pixel on whole pixels, filtering reads each pixel's own
        // colour and costs a software GL a much longer shader (and its
        // compiling, on the first frame) for nothing.
        const bool exact = dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h) &&
                           dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y);
        useScaleMode(sdl->get(), exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopyF(renderer, sdl->get(), &src, &dst);
        if (cover) SDL_SetTextureBlendMode(sdl->get(), SDL_BLENDMODE_BLEND);
        return;
    }
    useScaleMode(sdl->get(), SDL_ScaleModeLinear);
    SDL_RenderCopyExF(renderer, sdl->get(), &src, &dst, angle, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void SdlRenderer::drawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount)
{
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
    scratch.resize(static_cast<std::size_t>(vertexCount));
    bool opaque = true;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        scratch[i].position = SDL_FPoint{v.position.x, v.position.y};
        scratch[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        scratch[i].tex_coord = SDL_FPoint{0, 0};
        opaque = opaque && v.color.a == 255;
    }
    // Opaque geometry needs no blending, and the software renderer fills
    // unblended triangles much faster.
    SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect box;
    if (opaque && isPixelRectangle(vertices, vertexCount, indices, indexCount, box) && coversTarget(box)) {
        // A background colour layer: a clear, which a GL does without
        // shading a pixel (the first frame's fill otherwise costs a shader
        // of its own, compiled while the app waits).
        SDL_SetRenderDrawColor(renderer, vertices[0].color.r, vertices[0].color.g, vertices[0].color.b, 255);
        SDL_RenderClear(renderer);
        return;
    }
    if (kept && opaque && isPixelRectangle(vertices, vertexCount, indices, indexCount, box)) {
        // The same pixels as its two triangles, at a tenth of the cost in
        // software (a full-screen colour layer: 4.6 ms -> 0.4).
        SDL_SetRenderDrawColor(renderer, vertices[0].color.r, vertices[0].color.g, vertices[0].color.b, 255);
        SDL_RenderFillRect(renderer, &box);
        return;
    }
    SDL_RenderGeometry(renderer, nullptr, scratch.data(), vertexCount, indices, indexCount);
}

// Two triangles (0 1 2, 0 2 3) of one colour making an upright rectangle
// whose corners lie on whole pixels, as a colour layer draws.
bool SdlRenderer::isPixelRectangle(const Vertex* v, int vertexCount, const int* indices, int indexCount,
                                   SDL_Rect& box)
{
    static constexpr int quad[6] = {0, 1, 2, 0, 2, 3};
    if (vertexCount != 4 || indexCount != 6 || !std::equal(indices, indices + 6, quad)) return false;
    for (int i = 1; i < 4; ++i) {
        if (v[i].color.r != v[0].color.r || v[i].color.g != v[0].color.g || v[i].color.b != v[0].color.b)
            return false;
    }
    const auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-4f; };
    for (int i = 0; i < 4; ++i) {
        if (!whole(v[i].position.x) || !whole(v[i].position.y)) return false;
    }
    // Corners in order round the rectangle: 0 and 2 opposite, 1 and 3 the
    // other two, either way round.
    const Vec2 &a = v[0].position, &b = v[1].position, &c = v[2].position, &d = v[3].position;
    const bool alongX = b.x == c.x && b.y == a.y && d.x == a.x && d.y == c.y;
    const bool alongY = b.x == a.x && b.y == c.y && d.x == c.x && d.y == a.y;
    if (!(alongX || alongY) || a.x == c.x || a.y == c.y) return false;
    const int x0 = static_cast<int>(std::round(std::min(a.x, c.x))), x1 = static_cast<int>(std::round(std::max(a.x, c.x)));
    const int y0 = static_cast<int>(std::round(std::min(a.y, c.y))), y1 = static_cast<int>(std::round(std::max(a.y, c.y)));
    box = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

// A texture's filter is no part of SDL's queued drawing: it holds when the
// queue is run. Drawing queued with the other filter goes first.
void SdlRenderer::useScaleMode(SDL_Texture* texture, SDL_ScaleMode mode)
{
    // The software renderer copies unscaled pictures as they are anyway.
    if (kept) return;
    Uint32 format = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) == 0 && format == SDL_PIXELFORMAT_NV12) {
        useLumaScaleMode(texture, mode);
        return;
    }
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &now) != 0 || now == mode) return;
    SDL_RenderFlush(renderer);
    SDL_SetTextureScaleMode(texture, mode);
}

// A picture held as planes: the chroma holds half the pixels each way and is
// always filtered; the luma, drawn pixel for pixel, is read unfiltered like
// any picture (a full-screen photo then costs a software GL a third less).
// SDL sets one filter for all planes, so the luma's is set here in GL; what
// the texture has now is kept in its user data (1 unfiltered, else filtered).
void SdlRenderer::useLumaScaleMode(SDL_Texture* texture, SDL_ScaleMode mode)
{
    const bool nearest = mode == SDL_ScaleModeNearest;
    if ((SDL_GetTextureUserData(texture) != nullptr) == nearest || !gl || !gl->texParameter) return;
    // What SDL queued is drawn with the filter it was queued with.
    SDL_RenderFlush(renderer);
    // Binds the chroma to unit 1 and the luma to unit 0, which stays active.
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return;
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    gl->texParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl->texParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    SDL_GL_UnbindTexture(texture);
    SDL_SetTextureUserData(texture, nearest ? reinterpret_cast<void*>(std::uintptr_t{1}) : nullptr);
}

// Whether a rectangle holds every pixel that drawing reaches now: all of the
// target (or the window), with no clip, or a clip the rectangle holds.
bool SdlRenderer::coversTarget(const SDL_Rect& box) const
{
    int w = 0, h = 0;
    if (target) {
        w = target->getPixelWidth();
        h = target->getPixelHeight();
    } else if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        return false;
    }
    if (box.x > 0 || box.y > 0 || box.x + box.w < w || box.y + box.h < h) return false;
    // A clip inside the rectangle leaves pixels the clear would reach.
    return !SDL_RenderIsClipEnabled(renderer);
}

void SdlRenderer::pushClip(const Rect& pixels)
{
    clips.push(pixels);
    applyClip();
}

void SdlRenderer::popClip()
{
    if (!KITE_CHECK(clips.pop(), "popClip without a matching pushClip")) return;
    applyClip();
}

void SdlRenderer::applyClip()
{
    if (clips.empty()) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const ClipStack::Box box = clips.box();
    // An empty clip still has to hide everything; SDL reads a zero-size
    // rectangle as "no clip", so clip to a pixel far outside instead.
    SDL_Rect rect{box.x, box.y, box.w, box.h};
    if (rect.w == 0 || rect.h == 0) rect = SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer, &rect);
}

void SdlRenderer::present()
{
    if (copySubBuffer) {
        // Mesa's software GL learns of a new window size only at a swap: its
        // back buffer keeps the old size until then, and a copy of the new,
        // larger window from it is an X error that ends the process. After
        // a resize the next two frames are swapped, and the frame after a
        // swap is drawn whole (what a swap leaves behind is not known).
        const Size size = getOutputSize();
        if (size != presentedSize) {
            presentedSize = size;
            swapsLeft = 2;
        }
        swappedLast = swapsLeft > 0;
        if (!swappedLast) {
            copyToWindow(0, 0, static_cast<int>(size.width), static_cast<int>(size.height));
            return;
        }
        --swapsLeft;
    }
    SDL_RenderPresent(renderer);
}

void SdlRenderer::copyToWindow(int x0, int y0, int x1, int y1)
{
    // SDL queues its drawing: all of it must reach GL before the copy. GL
    // counts rows from the bottom.
    const int height = static_cast<int>(getOutputSize().height);
    if (SDL_RenderFlush(renderer) != 0)
        KITE_LOG_WARNING("Renderer: drawing the frame failed: %s", SDL_GetError());
    copySubBuffer(display, drawable, x0, height - y1, x1 - x0, y1 - y0);
}

void SdlRenderer::drawOpaque(Texture* texture, const Rect& pixels, const Vec2& at)
{
    auto* sdl = static_cast<SdlTexture*>(texture);
    if (!sdl || !sdl->get()) return;
    // Whole pixels, within the texture.
    const int ax = static_cast<int>(std::lround(at.x)), ay = static_cast<int>(std::lround(at.y));
    const int x0 = std::max(static_cast<int>(std::floor(pixels.getMinX())), ax);
    const int y0 = std::max(static_cast<int>(std::floor(pixels.getMinY())), ay);
    const int x1 = std::min(static_cast<int>(std::ceil(pixels.getMaxX())), ax + sdl->getPixelWidth());
    const int y1 = std::min(static_cast<int>(std::ceil(pixels.getMaxY())), ay + sdl->getPixelHeight());
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (r.w <= 0 || r.h <= 0) return;
    if (blits && !target && blitOpaque(*sdl, ax, ay, x0, y0, x1, y1)) return;
    const SDL_Rect from{x0 - ax, y0 - ay, r.w, r.h};
    // A straight copy: blending an opaque picture changes nothing but costs
    // a read of every pixel under it.
    SDL_SetTextureBlendMode(sdl->get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(sdl->get(), 255, 255, 255);
    SDL_SetTextureAlphaMod(sdl->get(), 255);
    // Pixel for pixel: filtering would only cost. (Each drawing of a
    // texture chooses its filter, see drawTexture.)
    useScaleMode(sdl->get(), SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer, sdl->get(), &from, &r);
    SDL_SetTextureBlendMode(sdl->get(), sdl->isPremultiplied() ? premultipliedBlend : SDL_BLENDMODE_BLEND);
}

bool SdlRenderer::blitOpaque(SdlTexture& texture, int atX, int atY, int x0, int y0, int x1, int y1)
{
    const Size output = getOutputSize();
    const int w = static_cast<int>(output.width), h = static_cast<int>(output.height);
    if (!texture.getFramebuffer()) return false;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    if (x1 <= x0 || y1 <= y0) return true;
    const SdlGlCalls& calls = *gl;
    // What SDL queued goes first; SDL's state is put back after.
    SDL_RenderFlush(renderer);
    GLint read = 0;
    calls.getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    // A scissored blit is no plain copy; the rectangle is the clip already.
    const bool scissored = calls.isEnabled(GL_SCISSOR_TEST);
    if (scissored) calls.disable(GL_SCISSOR_TEST);
    // SDL draws into a target texture with its top row at GL's y = 0, and
    // into the window with it at the top: the copy turns it over (in memory,
    // where Mesa keeps a window's rows top first, it is a straight copy).
    calls.bindFramebuffer(GL_READ_FRAMEBUFFER, texture.getFramebuffer());
    // Another target of the same size may have been drawn into since.
    if (calls.attached(GL_READ_FRAMEBUFFER) != texture.getGlName()) {
        calls.attachTexture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getGlName(), 0);
    }
    calls.blitFramebuffer(x0 - atX, y0 - atY, x1 - atX, y1 - atY, x0, h - y0, x1, h - y1, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    calls.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    if (scissored) calls.enable(GL_SCISSOR_TEST);
    return true;
}

void SdlRenderer::presentRegion(const Rect& pixels)
{
    SDL_Window* window = surface ? nullptr : SDL_RenderGetWindow(renderer);
    if ((!kept && !copySubBuffer) || !window) {
        present();
        return;
    }
    const Size size = getOutputSize();
    const int x0 = std::max(0, static_cast<int>(std::floor(pixels.getMinX())));
    const int y0 = std::max(0, static_cast<int>(std::floor(pixels.getMinY())));
    const int x1 = std::min(static_cast<int>(size.width), static_cast<int>(std::ceil(pixels.getMaxX())));
    const int y1 = std::min(static_cast<int>(size.height), static_cast<int>(std::ceil(pixels.getMaxY())));
    if (x1 <= x0 || y1 <= y0) return;
    if (copySubBuffer) {
        if (size != presentedSize || swappedLast) {
            present();
        } else {
            copyToWindow(x0, y0, x1, y1);
        }
        return;
    }
    // The drawing goes into the window's surface; only the rectangle is
    // copied to the screen.
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (SDL_RenderFlush(renderer) != 0 || SDL_UpdateWindowSurfaceRects(window, &r, 1) != 0) present();
}

bool SdlRenderer::readPixels(std::vector<std::uint32_t>& rgba, int& width, int& height)
{
    const Size size = getOutputSize();
    width = static_cast<int>(size.width);
    height = static_cast<int>(size.height);
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<std::size_t>(width) * height, 0);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, rgba.data(), width * 4) != 0) {
        KITE_LOG_WARNING("Renderer: reading the frame failed: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace kite
