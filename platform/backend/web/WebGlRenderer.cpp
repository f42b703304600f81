// WebGlRenderer: the engine's drawing device on WebGL 2 (WebGL 1 where 2 is
// missing). One shader and one blend give SDL's results for straight-alpha
// pictures; render targets are framebuffers with clip stacks of their own;
// quads and triangles are batched into one draw call per run of a texture.
//
// Sections: shaders and texture parameters; textures and their lifetime;
// making the context; the output and targets; drawing and the batch; clips;
// present and reading pixels back.

#include "backend/web/WebGlRenderer.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/web/WebGraphics.h"
#include "core/Log.h"

namespace kite {

namespace {

// GLSL ES 1.00 runs on WebGL 1 and 2 alike.
const char* const vertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
attribute float aPicture;
uniform vec4 uProjection;
varying highp vec2 vTexCoord;
varying vec4 vColor;
varying float vPicture;
void main() {
    gl_Position = vec4(aPosition * uProjection.xy + uProjection.zw, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
    vPicture = aPicture;
}
)";

// A picture's texels arrive as the packed 0xRRGGBBAA values lie in memory
// (A, B, G, R) and with straight alpha: the shader turns them round and
// multiplies by alpha, so every draw blends with (ONE, ONE_MINUS_SRC_ALPHA).
// For pictures that equals SDL's blending by source alpha, colour and
// alpha alike; a target's texels are premultiplied already, as SDL's
// premultiplied blend reads them. (Spelled out: the swizzle .abgr comes out
// wrong on WebGL 1 in Chromium's SwiftShader.)
const char* const fragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
varying highp vec2 vTexCoord;
varying vec4 vColor;
varying float vPicture;
void main() {
    vec4 t = texture2D(uTexture, vTexCoord);
    if (vPicture > 0.5) {
        vec4 c = vec4(t.a, t.b, t.g, t.r) * vColor;
        gl_FragColor = vec4(c.rgb * c.a, c.a);
    } else {
        gl_FragColor = t * vColor;
    }
}
)";

enum Attribute : GLuint { positionAttribute = 0, texCoordAttribute, colorAttribute, pictureAttribute };

GLuint compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char why[512] = {};
        glGetShaderInfoLog(shader, sizeof why - 1, nullptr, why);
        log("WebGlRenderer: a shader does not compile: %s", why);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void setTextureParameters()
{
    // Linear filtering, as on the desktop: rotated pictures and text are
    // jagged without it. Edges clamp (WebGL 1 needs that for any size).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// A lost context took every texture with it. Taking the loss (true) asks
// the browser to give the context back; when it does, the page starts again
// once what the app wrote is stored, which draws everything afresh and keeps
// every setting, list and title.
EM_BOOL contextLost(int, const void*, void*)
{
    KITE_LOG_WARNING("WebGlRenderer: the GPU context was lost; the page starts again when the browser gives it back");
    return EM_TRUE;
}

// clang-format off
EM_JS(void, kite_gl_restart_when_stored, (), {
    var storage = typeof KiteStorage !== "undefined" ? KiteStorage : null;
    var restart = function() {
        if (storage && (storage.inFlight || storage.pending())) {
            storage.store();
            return setTimeout(restart, 50);
        }
        location.reload();
    };
    restart();
});
// clang-format on

EM_BOOL contextRestored(int, const void*, void*)
{
    KITE_LOG_WARNING("WebGlRenderer: the GPU context is back; starting again");
    kite_gl_restart_when_stored();
    return EM_TRUE;
}

// 16-bit indices reach this many vertices.
constexpr std::size_t maxNarrowVertices = 65535;

}  // namespace

WebGlTexture::WebGlTexture(std::shared_ptr<WebGlShared> s, unsigned t, unsigned f, int w, int h)
    : Texture(w, h), shared(std::move(s)), texture(t), framebuffer(f)
{
}

WebGlTexture::~WebGlTexture()
{
    if (!shared->renderer) return;  // the context went with the renderer
    shared->renderer->forget(this);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (texture) glDeleteTextures(1, &texture);
}

void WebGlTexture::replace(unsigned replacement, int w, int h)
{
    if (shared->renderer) {
        shared->renderer->forget(this);
        if (texture) glDeleteTextures(1, &texture);
    }
    texture = replacement;
    pixelWidth = w;
    pixelHeight = h;
}

std::unique_ptr<Renderer> createWebGlRenderer(const std::string& canvasSelector)
{
    return WebGlRenderer::create(canvasSelector);
}

std::unique_ptr<WebGlRenderer> WebGlRenderer::create(const std::string& canvasSelector)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // The app paints every pixel opaque: an opaque canvas spares the page
    // compositing it with what lies behind. No depth, stencil or
    // multisampling: the SDL renderer has none either.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    // The canvas keeps its frame: a spin frame redraws only the wheel's
    // square over what the last frame left (measured in headless Chromium
    // on SwiftShader at 1536 x 2048: 28-31 frames a second, where copying
    // a kept picture of the whole frame each frame gave 26-28 and cost the
    // GPU process 7-11% more).
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    for (int version : {2, 1}) {
        attributes.majorVersion = version;
        attributes.minorVersion = 0;
        const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
            emscripten_webgl_create_context(canvasSelector.c_str(), &attributes);
        if (context <= 0) continue;
        if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
            emscripten_webgl_destroy_context(context);
            continue;
        }
        auto renderer = std::make_unique<WebGlRenderer>(static_cast<int>(context), version);
        emscripten_set_webglcontextlost_callback(canvasSelector.c_str(), nullptr, EM_FALSE, contextLost);
        emscripten_set_webglcontextrestored_callback(canvasSelector.c_str(), nullptr, EM_FALSE, contextRestored);
        if (renderer->setUp()) return renderer;
    }
    log("WebGlRenderer: no WebGL on %s", canvasSelector.c_str());
    return nullptr;
}

WebGlRenderer::WebGlRenderer(int c, int v) : context(c), version(v), shared(std::make_shared<WebGlShared>())
{
    shared->renderer = this;
}

WebGlRenderer::~WebGlRenderer()
{
    target = nullptr;
    // Textures still held elsewhere must not touch the context from now on.
    shared->renderer = nullptr;
    if (context > 0) emscripten_webgl_destroy_context(context);
}

bool WebGlRenderer::setUp()
{
    wideIndices = version >= 2 || emscripten_webgl_enable_extension(context, "OES_element_index_uint");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);

    const GLuint vs = compile(GL_VERTEX_SHADER, vertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShader);
    if (!vs || !fs) return false;
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, positionAttribute, "aPosition");
    glBindAttribLocation(program, texCoordAttribute, "aTexCoord");
    glBindAttribLocation(program, colorAttribute, "aColor");
    glBindAttribLocation(program, pictureAttribute, "aPicture");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        log("WebGlRenderer: the shaders do not link");
        return false;
    }
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    projectionLocation = glGetUniformLocation(program, "uProjection");

    // One program, one vertex buffer and one index buffer for everything:
    // bound once, so the attribute layout below holds for good.
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(GlVertex));
    glEnableVertexAttribArray(positionAttribute);
    glVertexAttribPointer(positionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GlVertex, x)));
    glEnableVertexAttribArray(texCoordAttribute);
    glVertexAttribPointer(texCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GlVertex, u)));
    glEnableVertexAttribArray(colorAttribute);
    glVertexAttribPointer(colorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GlVertex, r)));
    glEnableVertexAttribArray(pictureAttribute);
    glVertexAttribPointer(pictureAttribute, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GlVertex, picture)));

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    const std::uint32_t opaqueWhite = 0xFFFFFFFFu;
    white = makePictureTexture(1, 1, &opaqueWhite);
    if (!white) return false;
    bindOutput();
    return true;
}

void WebGlRenderer::updateDrawingBufferSize()
{
    int w = 0, h = 0;
    emscripten_webgl_get_drawing_buffer_size(context, &w, &h);
    if (w == canvasWidth && h == canvasHeight) return;
    canvasWidth = w;
    canvasHeight = h;
    if (!target) bindOutput();
}

void WebGlRenderer::bindOutput()
{
    flush();
    auto* gl = static_cast<WebGlTexture*>(target.get());
    // The size the pixels are mapped from: the target's, or, for a target
    // that is a part of the canvas, the canvas's (shifted by the viewport).
    int viewWidth = 0, viewHeight = 0;
    if (gl) {
        glBindFramebuffer(GL_FRAMEBUFFER, gl->getFramebuffer());
        outputWidth = gl->getPixelWidth();
        outputHeight = gl->getPixelHeight();
        viewWidth = outputWidth;
        viewHeight = outputHeight;
        if (originX != 0 || originY != 0) {
            emscripten_webgl_get_drawing_buffer_size(context, &canvasWidth, &canvasHeight);
            viewWidth = canvasWidth;
            viewHeight = canvasHeight;
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        emscripten_webgl_get_drawing_buffer_size(context, &canvasWidth, &canvasHeight);
        outputWidth = canvasWidth;
        outputHeight = canvasHeight;
        viewWidth = outputWidth;
        viewHeight = outputHeight;
        originX = originY = 0;
    }
    // Canvas row y lands on the target's row y - originY from its top.
    glViewport(-originX, outputHeight + originY - viewHeight, viewWidth, viewHeight);
    // Pixels (origin top-left, y down) to clip space, GL's y upwards. A
    // target is drawn the way up the canvas is, so the two rasterize alike
    // (an edge on a pixel's centre falls on the same side): a kept layer
    // copied 1:1 onto the canvas equals what drawing directly gives. Its
    // first GL row is the picture's bottom, so it is sampled turned round.
    const float sx = viewWidth > 0 ? 2.0f / static_cast<float>(viewWidth) : 0.0f;
    const float sy = viewHeight > 0 ? 2.0f / static_cast<float>(viewHeight) : 0.0f;
    glUniform4f(projectionLocation, sx, -sy, -1.0f, 1.0f);
    applyClip();
}

Size WebGlRenderer::getOutputSize() const
{
    if (target) return {static_cast<float>(outputWidth), static_cast<float>(outputHeight)};
    int w = 0, h = 0;
    emscripten_webgl_get_drawing_buffer_size(context, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

unsigned WebGlRenderer::makePictureTexture(int width, int height, const std::uint32_t* rgba)
{
    if (width > maxTextureSize || height > maxTextureSize) {
        log("WebGlRenderer: no %d x %d texture (at most %d pixels a side here)", width, height,
            maxTextureSize);
        return 0;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    setTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return t;
}

RefPtr<Texture> WebGlRenderer::createTexture(int width, int height, const std::uint32_t* rgba)
{
    if (!KITE_CHECK(width > 0 && height > 0 && rgba, "a texture needs pixels and a positive size"))
        return nullptr;
    const unsigned t = makePictureTexture(width, height, rgba);
    if (!t) return nullptr;
    auto* texture = new WebGlTexture(shared, t, 0, width, height);
    RefPtr<Texture> held(texture);
    texture->release();
    return held;
}

bool WebGlRenderer::replacePixels(Texture* texture, int width, int height, const std::uint32_t* rgba)
{
    if (!KITE_CHECK(texture && width > 0 && height > 0 && rgba, "replacePixels needs a texture and pixels")) {
        return false;
    }
    auto* gl = static_cast<WebGlTexture*>(texture);
    if (gl->isTarget()) return false;
    const unsigned t = makePictureTexture(width, height, rgba);
    if (!t) return false;
    gl->replace(t, width, height);
    return true;
}

RefPtr<Texture> WebGlRenderer::createTargetTexture(int width, int height)
{
    if (!KITE_CHECK(width > 0 && height > 0, "a target texture needs a positive size")) return nullptr;
    if (width > maxTextureSize || height > maxTextureSize) {
        log("WebGlRenderer: no %d x %d target texture (at most %d pixels a side here)", width, height,
            maxTextureSize);
        return nullptr;
    }
    flush();
    GLuint t = 0, f = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    setTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &f);
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t, 0);
    // An RGBA texture of bytes can always be drawn into on WebGL, so the
    // framebuffer's status is not asked: that would wait for the GPU, and
    // a cache that changes size makes targets while frames are drawn.
    // Transparent at first.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    auto* current = static_cast<WebGlTexture*>(target.get());
    glBindFramebuffer(GL_FRAMEBUFFER, current ? current->getFramebuffer() : 0);
    applyClip();
    auto* texture = new WebGlTexture(shared, t, f, width, height);
    RefPtr<Texture> held(texture);
    texture->release();
    return held;
}

void WebGlRenderer::setTarget(Texture* texture)
{
    if (texture == target.get()) {
        // The page may have resized the canvas since the last frame.
        if (!texture) updateDrawingBufferSize();
        return;
    }
    flush();
    clips.switchTarget(target.get(), texture);
    target = texture;
    originX = originY = 0;
    bindOutput();
}

bool WebGlRenderer::setTargetAt(Texture* texture, const Vec2& origin)
{
    if (!texture) {
        if (origin.x != 0 || origin.y != 0) return false;
        setTarget(nullptr);
        return true;
    }
    flush();
    if (texture != target.get()) clips.switchTarget(target.get(), texture);
    target = texture;
    originX = static_cast<int>(std::lround(origin.x));
    originY = static_cast<int>(std::lround(origin.y));
    bindOutput();
    return true;
}

void WebGlRenderer::clear(const Color4B& c)
{
    flush();
    // Clearing fills the whole target, whatever the clip (as SDL does).
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    applyClip();
}

void WebGlRenderer::prepare(unsigned glTexture, std::size_t vertexCount, std::size_t indexCount)
{
    if (glTexture != batchTexture) {
        flush();
        batchTexture = glTexture;
    }
    if (!wideIndices && vertices.size() + vertexCount > maxNarrowVertices) flush();
    if (vertices.capacity() < vertices.size() + vertexCount)
        vertices.reserve(2 * (vertices.size() + vertexCount));
    if (wideIndices) {
        if (indices32.capacity() < indices32.size() + indexCount)
            indices32.reserve(2 * (indices32.size() + indexCount));
    } else if (indices16.capacity() < indices16.size() + indexCount) {
        indices16.reserve(2 * (indices16.size() + indexCount));
    }
}

void WebGlRenderer::drawTexture(Texture* texture, const Rect& source, const AffineTransform& quad,
                                const Color4B& tint)
{
    if (!texture || tint.a == 0) return;
    auto* gl = static_cast<WebGlTexture*>(texture);
    if (!gl->getGlTexture() || texture == target.get()) return;
    const float w = std::sqrt(quad.a * quad.a + quad.b * quad.b);
    const float h = std::sqrt(quad.c * quad.c + quad.d * quad.d);
    if (w < 1e-4f || h < 1e-4f) return;

    // Source rectangles come in the picture's pixels; the device may hold
    // fewer. Whole device pixels, rounded as the desktop rounds them.
    const float kx = static_cast<float>(gl->getPixelWidth()) / static_cast<float>(gl->getWidth());
    const float ky = static_cast<float>(gl->getPixelHeight()) / static_cast<float>(gl->getHeight());
    const long x0 = std::lround(source.getMinX() * kx), y0 = std::lround(source.getMinY() * ky);
    const long x1 = std::lround(source.getMaxX() * kx), y1 = std::lround(source.getMaxY() * ky);
    if (x1 <= x0 || y1 <= y0) return;
    const float pw = static_cast<float>(gl->getPixelWidth()), ph = static_cast<float>(gl->getPixelHeight());
    const float u0 = static_cast<float>(x0) / pw, u1 = static_cast<float>(x1) / pw;
    float v0 = static_cast<float>(y0) / ph, v1 = static_cast<float>(y1) / ph;
    if (gl->isTarget()) {
        v0 = 1.0f - v0;
        v1 = 1.0f - v1;
    }

    GlVertex corner{};
    if (gl->isTarget()) {
        // Premultiplied texels take a premultiplied tint.
        corner.r = static_cast<std::uint8_t>(tint.r * tint.a / 255);
        corner.g = static_cast<std::uint8_t>(tint.g * tint.a / 255);
        corner.b = static_cast<std::uint8_t>(tint.b * tint.a / 255);
        corner.picture = 0;
    } else {
        corner.r = tint.r;
        corner.g = tint.g;
        corner.b = tint.b;
        corner.picture = 255;
    }
    corner.a = tint.a;

    // A picture shown upright at its own pixel size (text above all) lands
    // on whole pixels, as the desktop puts it: between them, filtering
    // would blur every edge.
    float tx = quad.tx, ty = quad.ty;
    if (quad.b == 0 && quad.c == 0 && std::fabs(std::fabs(quad.a) - static_cast<float>(x1 - x0)) < 0.01f &&
        std::fabs(std::fabs(quad.d) - static_cast<float>(y1 - y0)) < 0.01f) {
        tx = std::floor(tx);
        ty = std::floor(ty);
    }

    prepare(gl->getGlTexture(), 4, 6);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    const float ss[4] = {0, 1, 0, 1}, ts[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        corner.x = quad.a * ss[i] + quad.c * ts[i] + tx;
        corner.y = quad.b * ss[i] + quad.d * ts[i] + ty;
        corner.u = us[i];
        corner.v = vs[i];
        vertices.push_back(corner);
    }
    const std::uint32_t quadIndices[6] = {base, base + 1, base + 2, base + 1, base + 3, base + 2};
    for (std::uint32_t i : quadIndices) {
        if (wideIndices) {
            indices32.push_back(i);
        } else {
            indices16.push_back(static_cast<std::uint16_t>(i));
        }
    }
}

void WebGlRenderer::drawTriangles(const Vertex* input, int vertexCount, const int* indexList, int indexCount)
{
    if (!input || vertexCount <= 0 || !indexList || indexCount <= 0) return;
    indexCount -= indexCount % 3;
    for (int i = 0; i < indexCount; ++i) {
        if (!KITE_CHECK(indexList[i] >= 0 && indexList[i] < vertexCount, "a triangle index out of range"))
            return;
    }
    auto toGl = [](const Vertex& v) {
        GlVertex g{};
        g.x = v.position.x;
        g.y = v.position.y;
        g.r = v.color.r;
        g.g = v.color.g;
        g.b = v.color.b;
        g.a = v.color.a;
        g.picture = 255;
        return g;
    };
    const auto count = static_cast<std::size_t>(vertexCount);
    if (wideIndices || count <= maxNarrowVertices) {
        prepare(white, count, static_cast<std::size_t>(indexCount));
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (std::size_t i = 0; i < count; ++i) vertices.push_back(toGl(input[i]));
        for (int i = 0; i < indexCount; ++i) {
            const std::uint32_t index = base + static_cast<std::uint32_t>(indexList[i]);
            if (wideIndices) {
                indices32.push_back(index);
            } else {
                indices16.push_back(static_cast<std::uint16_t>(index));
            }
        }
        return;
    }
    // More vertices than 16-bit indices reach: each triangle on its own.
    for (int i = 0; i < indexCount; i += 3) {
        prepare(white, 3, 3);
        const auto base = static_cast<std::uint16_t>(vertices.size());
        for (int k = 0; k < 3; ++k) {
            vertices.push_back(toGl(input[indexList[i + k]]));
            indices16.push_back(static_cast<std::uint16_t>(base + k));
        }
    }
}

void WebGlRenderer::flush()
{
    if (vertices.empty()) return;
    const std::size_t indexCount = wideIndices ? indices32.size() : indices16.size();
    const std::size_t indexSize = wideIndices ? sizeof(std::uint32_t) : sizeof(std::uint16_t);
    // The buffers grow to the largest batch seen and are refilled in place.
    if (vertexCapacity < vertices.size()) {
        vertexCapacity = std::max<std::size_t>(vertices.size(), 2 * vertexCapacity);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity * sizeof(GlVertex)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (indexCapacity < indexCount) {
        indexCapacity = std::max<std::size_t>(indexCount, 2 * indexCapacity);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity * indexSize), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(GlVertex)),
                    vertices.data());
    const void* indexData =
        wideIndices ? static_cast<const void*>(indices32.data()) : static_cast<const void*>(indices16.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexCount * indexSize), indexData);
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount),
                   wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls;
    vertices.clear();
    indices32.clear();
    indices16.clear();
}

void WebGlRenderer::forget(WebGlTexture* texture)
{
    if (texture->getGlTexture() == batchTexture) {
        flush();
        batchTexture = 0;
    }
    clips.forget(texture);
}

void WebGlRenderer::pushClip(const Rect& pixels)
{
    flush();
    clips.push(pixels);
    applyClip();
}

void WebGlRenderer::popClip()
{
    if (!KITE_CHECK(!clips.empty(), "popClip without a matching pushClip")) return;
    flush();
    clips.pop();
    applyClip();
}

void WebGlRenderer::applyClip()
{
    if (clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // An empty box hides everything, as an empty clip must.
    const ClipStack::Box box = clips.box();
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom, of a target as of the canvas.
    glScissor(box.x - originX, outputHeight - (box.y - originY + box.h), box.w, box.h);
}

void WebGlRenderer::present()
{
    // The browser shows the canvas when this frame's callback returns.
    flush();
}

void WebGlRenderer::drawOpaque(Texture* texture, const Rect& pixels, const Vec2& at)
{
    auto* gl = static_cast<WebGlTexture*>(texture);
    if (!gl || !gl->getGlTexture() || texture == target.get()) return;
    // A straight copy: blending an opaque picture changes nothing but costs
    // a read of every pixel under it; pixel for pixel, filtering would only
    // cost too.
    flush();
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, gl->getGlTexture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    Renderer::drawOpaque(texture, pixels, at);
    flush();
    glBindTexture(GL_TEXTURE_2D, gl->getGlTexture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_BLEND);
}

void WebGlRenderer::presentRegion(const Rect&)
{
    // The browser shows the whole canvas; only the region was drawn.
    present();
}

bool WebGlRenderer::readPixels(std::vector<std::uint32_t>& rgba, int& width, int& height)
{
    flush();
    width = outputWidth;
    height = outputHeight;
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<std::size_t>(width) * height, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Bytes R, G, B, A to 0xRRGGBBAA, and GL's rows (bottom first) to rows
    // top first.
    for (std::uint32_t& p : rgba) p = __builtin_bswap32(p);
    const auto w = static_cast<std::size_t>(width);
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * w),
                         rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * w),
                         rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * w));
    }
    return true;
}

}  // namespace kite
