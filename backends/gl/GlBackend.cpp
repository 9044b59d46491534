/*
 * Draws views and UI with OpenGL 3.3 into an off-screen frame, which is then shown in the window
 * or read back as bytes. Create needs a current context and builds the shared programs and
 * fallback textures. After that a frame runs BeginFrame, DrawView per view, an optional DrawPost,
 * DrawUi, EndFrame, and then Present or ReadFrame. Meshes, textures and render targets are
 * uploaded when first used and cached by resource id and version, and released ones are freed at
 * the start of a frame or view. In a frame with effects, the views and UI go into a texture
 * instead of the plain frame, and Present or ReadFrame runs the final pass from it.
 */
#include "gl/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MipChain.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "gl/CpuBloom.h"
#include "gl/GlShaders.h"

namespace platform::gl {

namespace {

// Texture units of the lit programs. The post passes use units 0 and 1 as well, so they must put
// neutral textures back there before the next view samples them.
constexpr GLuint kUnitMain = 0, kUnitShadow = 1, kUnitReflection = 2, kUnitDetail = 3;

// One mesh on the GPU. A nonzero `vao` means the objects exist, and `version` is the mesh version
// they were filled from, so a change on the CPU side shows up as a mismatch.
struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
};
struct TexGpu {
    GLuint tex = 0;
    // The texture version last uploaded; TextureFor uploads again when the two differ.
    uint64_t version = 0;
};
// A render texture on the GPU. A 2D target uses `fbo[0]` alone, while a cube has one framebuffer
// per face, with the one depth buffer attached to each of them.
struct TargetGpu {
    GLuint color = 0, depth = 0;
    GLuint fbo[6] = {0, 0, 0, 0, 0, 0};
    int width = 0, height = 0;
    bool cube = false;
    uint64_t version = 0;
};

// A colour image the post passes draw into and read from.
struct PostTarget {
    GLuint tex = 0, fbo = 0;
    int w = 0, h = 0;
};

// A post program and its uniform locations. One struct serves the bloom passes and the final
// passes: a name a variant does not have stays at -1, and OpenGL ignores a uniform set at -1.
struct PostProgram {
    GLuint id = 0;
    GLint source = -1, texel = -1, params = -1, frame = -1, bloom = -1, intensity = -1,
          gradeLinear = -1, gradeAbove = -1, gradeOffset = -1, gradeExposure = -1, wideSource = -1;
};

// A lit program with its uniform locations, and a note of what it was last given. Uniform values
// stay with a program while others are in use, which is what lets SetViewUniforms skip repeated
// work.
struct Program {
    GLuint id = 0;
    // Per view
    GLint viewProj = -1, shadowMatrix = -1, cameraPos = -1, ambientSky = -1, ambientGround = -1, sunDir = -1,
          sunColor = -1, shadowMap = -1, shadowStrength = -1, shadowTexel = -1, spotCount = -1,
          spotPos = -1, spotDir = -1, spotColor = -1, fogMode = -1, fogColor = -1, fogParams = -1, skyColor = -1,
          reflectionIntensity = -1, nightLight = -1;
    // Per material
    GLint color = -1, mainTex = -1, detailTex = -1, uvST = -1, emission = -1, glossiness = -1, metallic = -1, specColor = -1,
          specHighlights = -1, reflection = -1, hasReflection = -1, nightMask = -1;
    // The view whose uniforms this program holds. DrawView raises the backend's serial before
    // drawing, so the first view is 1 and a fresh program at 0 matches none.
    uint64_t viewSerial = 0;
    const Material* lastMaterial = nullptr;
    uint64_t lastMaterialVersion = 0;
};

// Returns the shader's name, or 0 with `error` filled from the driver's log. On failure the shader
// object is already deleted, so the caller has nothing to free.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The log length may be 0; one byte at the least keeps the buffer valid to hand over.
        std::string log(std::max(len, 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two sources that share one head. The version line has to come first in
// GLSL, so the defines follow it and the sources must not carry a version line of their own.
// Returns 0 with `error` set on failure.
GLuint Link(const std::string& defines, const char* vs, const char* fs, std::string& error) {
    std::string head = "#version 330 core\n" + defines;
    GLuint v = Compile(GL_VERTEX_SHADER, head + vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, head + fs, error);
    if (!f) {
        // The vertex shader did compile, so it has to be freed here before giving up.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader still attached to a program is only marked for deletion and goes away with the
    // program, so both can be let go right after linking, whether or not it worked.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string log(std::max(len, 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = "link: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Sends red, green and blue; alpha is dropped, so colours with a meaningful alpha need their own
// call.
void SetColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

} // namespace

// The backend's state and the work behind the public methods. It owns the OpenGL names stored
// here, apart from `effectsDepth`, which repeats the name of `frameDepth`. Nearly everything in it
// calls OpenGL, so the context must be current on the calling thread.
struct GlBackend::Impl {
    // Set by Shutdown once the GPU objects are gone. The drawing and reading methods test it first
    // and then do nothing or report failure.
    bool dead = false;
    // Keyed by resource id and filled on first use. The map keeps its entries in place as it
    // grows, so a reference returned by MeshFor or TargetFor survives later insertions, but not
    // the erasing of its own entry.
    std::unordered_map<uint64_t, MeshGpu> meshes;
    std::unordered_map<uint64_t, TexGpu> textures;
    std::unordered_map<uint64_t, TargetGpu> targets;
    // Keyed by shader kind and feature bits, as put together in ProgramFor. A variant that failed
    // to build stays in the map with id 0.
    std::unordered_map<int, Program> programs;
    // The shadow pass's program; of its locations only `viewProj` is looked up.
    Program depth;
    struct UiProgram {
        GLuint id = 0;
        GLint screen = -1, tex = -1, maskWrite = -1;
    } ui;

    GLuint uiVao = 0, uiVbo = 0;
    // The instance matrices of the view being drawn: shadow casters first, then those of the
    // visible batches.
    GLuint instanceVbo = 0;
    GLuint white = 0, blackCube = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint noShadow = 0; // 1x1, bound where a view has no shadows
    int shadowSize = 0;

    // The single-sampled frame. Without effects it is what gets shown and read; with effects its
    // depth and stencil buffer is still used, attached beside the scene's texture.
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    // The multisampled frame, present only while `frameSamples` is above 1. It is drawn into
    // instead of the single-sampled one and resolved when the frame ends.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int frameW = 0, frameH = 0, frameSamples = 0, maxSamples = 0;
    // Raised by a view into the frame, by the UI and by EndFrame. BeginFrame leaves it alone, so
    // it goes on saying that there has been a frame.
    bool frameDrawn = false;
    GLuint drawTargetTex = 0; // colour texture of the target being drawn (not to be sampled)
    // Counts the views drawn, so a program can tell whether it already holds the current view's
    // uniforms.
    uint64_t viewSerial = 0;
    FrameStats stats;

    // Post passes: made on first use.
    bool postTried = false, postReady = false;
    PostProgram prefilter, down, sum;
    // The four bits give indexes up to 15; ComposeProgram masks with 31, so no index leaves the
    // array.
    PostProgram composite[32]; // by the kCompose* bits, linked when first needed
    PostTarget core, wide, glow; // the bloom's images (see Bloom)
    GLuint frameSamplers[2] = {0, 0}; // the final pass's look at the frame: nearest, filtered
    // Holds no attributes. The core profile refuses to draw without a vertex array bound, even
    // when the vertex shader takes no input.
    GLuint postVao = 0;
    // A frame with effects draws its views and then its UI into `effectsFbo`: into `scene`,
    // with the frame's depth and stencil. Its alpha says how much of each pixel is still the
    // scene: the views leave it at one and the UI takes its own share away. When the frame
    // ends, the bloom chain reads the scene's part; the one pass that adds everything up is
    // the one that shows the frame, into the window (or into a scratch image to read it), and
    // leaves the UI's part as it was drawn. So a frame with effects costs the small passes of
    // its bloom and nothing else: showing a frame without them is a full pass as well.
    PostTarget scene;
    // `effectsDepth` remembers which frame depth buffer was attached to `effectsFbo`. It is
    // borrowed from the frame and must not be deleted through this name.
    GLuint effectsFbo = 0, effectsDepth = 0;
    bool effectsFrame = false; // this frame is drawn for effects
    bool hasPost = false;      // DrawPost has said which
    PostDesc post;
    bool finished = false; // the frame's bloom has been made (FinishEffects)
    // Worked out by FinishEffects. ComposeInto may add kComposeGradeAbove to its own copy, as that
    // bit depends on the grade's values.
    int composeBits = 0;   // the final pass's kCompose* bits for this frame
    GLuint bloomTex = 0;
    // The bloom after one pass at a quarter worked out on the CPU (see CpuBloom): on a
    // software renderer.
    bool bloomOnCpu = false;
    CpuBloom cpuBloom;
    PostProgram downQuarter;
    PostTarget quarter;
    // Kept between frames so their memory is reused: the quarter as read back, and the finished
    // glow on its way up.
    std::vector<uint8_t> quarterBytes, glowBytes;
    std::string renderer;

    // ---- resources

    void ReleaseDrained() {
        // Frees the GPU side of resources that have been given up. It runs at the start of
        // BeginFrame and DrawView, before any reference into the maps is taken, so erasing an
        // entry cannot leave one dangling.
        for (const auto& r : RenderResources::Drain()) {
            if (r.kind == RenderResources::Kind::Mesh) {
                auto it = meshes.find(r.id);
                // A mesh that was never drawn has nothing on the GPU.
                if (it == meshes.end()) continue;
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                meshes.erase(it);
            } else {
                // The record does not say whether a texture was a plain one or a render target, so
                // the id is looked up in both maps.
                if (auto it = textures.find(r.id); it != textures.end()) {
                    glDeleteTextures(1, &it->second.tex);
                    textures.erase(it);
                }
                if (auto it = targets.find(r.id); it != targets.end()) {
                    DeleteTarget(it->second);
                    targets.erase(it);
                }
            }
        }
    }

    // Frees the names and resets the entry to its defaults; the zeroed `color` is what tells
    // TargetFor to build it again. The entry itself stays in the map.
    void DeleteTarget(TargetGpu& t) {
        glDeleteFramebuffers(t.cube ? 6 : 1, t.fbo);
        glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = TargetGpu();
    }

    // Returns the mesh's GPU objects, uploading when the mesh is new or its version has moved. The
    // names are kept across uploads and only their contents replaced. An upload leaves no vertex
    // array bound, so callers bind the result themselves.
    MeshGpu& MeshFor(const Mesh& m) {
        MeshGpu& g = meshes[m.id()];
        if (g.vao && g.version == m.version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        // Position, normal and texture coordinate interleaved: eight floats, or 32 bytes, a
        // vertex. That gives the stride and the offsets 0, 12 and 24 below.
        std::vector<float> data;
        data.reserve(m.vertices.size() * 8);
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            Vector3 p = m.vertices[i];
            // Normals and coordinates may be fewer than the vertices: a vertex without them gets
            // an upward normal and coordinate zero, so the buffer always has a full record for
            // each position.
            Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3(0, 1, 0);
            Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2(0);
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        // The index buffer binding is recorded in the vertex array, so this must happen while the
        // array is bound; drawing later needs only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        // Attributes 3 to 6 are the four columns of the instance matrix and advance once per
        // instance. Their pointers are left to DrawInstanced, because the offset differs from
        // batch to batch.
        for (GLuint a = 3; a < 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // Unbound so that a later index buffer binding does not change this mesh's array.
        glBindVertexArray(0);
        g.version = m.version();
        return g;
    }

    // Sets wrapping and filtering on the texture bound to `target`. `mipmaps` must be true only
    // when the levels have been uploaded: a mipmapping filter on a texture without its chain makes
    // it incomplete.
    static void SetSampling(GLenum target, const Texture& t, bool mipmaps) {
        GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
        // Magnification never reads smaller levels, so only the minifying filter has mipmapped
        // forms.
        GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint min = mag;
        if (mipmaps) min = t.filterMode == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    }

    // The rest of the chain below level 0, halved on the CPU (see MipChain.h for why the
    // driver is not asked to). Two scratch images, kept between uploads.
    std::vector<uint8_t> mipA, mipB;
    // Fills levels 1 and up of the texture bound to GL_TEXTURE_2D. Each level is halved from the
    // one before: level 1 from the texture's own pixels into `mipA`, level 2 from `mipA` into
    // `mipB`, level 3 from `mipB` into `mipA`, and so on.
    void UploadMipLevels(const Texture& t) {
        // Without pixels on the CPU there is nothing to halve here, so the driver builds the
        // levels from level 0.
        if (t.pixels().empty()) {
            glGenerateMipmap(GL_TEXTURE_2D);
            return;
        }
        const uint8_t* src = t.pixels().data();
        int w = t.width(), h = t.height();
        const int levels = MipLevelCount(w, h);
        for (int level = 1; level < levels; ++level) {
            // Alternating the two images keeps a level from being written over the one it is read
            // from.
            std::vector<uint8_t>& dst = level % 2 ? mipA : mipB;
            HalveRgba8(src, w, h, dst);
            w = MipSide(w, 1), h = MipSide(h, 1);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst.data());
            src = dst.data();
        }
    }

    // Returns a 2D texture that can be sampled now, falling back to `white`. An upload binds the
    // texture on whatever unit is active, so callers choose the unit first and bind the returned
    // name after.
    GLuint TextureFor(const Texture* t) {
        if (!t) return white;
        if (t->isRenderTexture()) {
            const auto* rt = static_cast<const RenderTexture*>(t);
            if (rt->isCube()) return white; // a cube map is not a 2D image
            TargetGpu& g = TargetFor(*rt);
            // Sampling the image that is being drawn into is undefined in OpenGL, so a view that
            // sees its own target gets white instead.
            return g.color == drawTargetTex ? white : g.color;
        }
        TexGpu& g = textures[t->id()];
        if (g.tex && g.version == t->version()) return g.tex;
        if (!g.tex) glGenTextures(1, &g.tex);
        glBindTexture(GL_TEXTURE_2D, g.tex);
        // Rows are packed with no padding, whatever alignment an earlier upload may have left set.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        bool r8 = t->format() == TextureFormat::R8;
        if (r8) {
            // Coverage atlases read as white with the coverage as alpha. Expanded here
            // rather than swizzled on the GPU: the software renderer keeps paying for a
            // swizzled texture in later frames, long after it was last drawn with.
            std::vector<uint8_t> rgba(t->pixels().size() * 4, 255);
            // A coverage of 128 becomes the pixel 255, 255, 255, 128: the other three bytes keep
            // the 255 the vector was filled with.
            for (size_t i = 0; i < t->pixels().size(); ++i) rgba[i * 4 + 3] = t->pixels()[i];
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        } else {
            // A null pointer only reserves storage; the contents stay undefined until something
            // fills them.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixels().empty() ? nullptr : t->pixels().data());
        }
        // Coverage textures get no chain even when their filter asks for one. SetSampling is told
        // the same, so the filter does not look for levels that were not made.
        bool mips = t->filterMode == FilterMode::Trilinear && !r8;
        if (mips) UploadMipLevels(*t);
        SetSampling(GL_TEXTURE_2D, *t, mips);
        // Noted last, once the contents and the sampling match this version.
        g.version = t->version();
        return g.tex;
    }

    // The cube map behind a render texture, or 0 when there is none, when it is not a cube, or
    // when it is the one being drawn into. With 0 the caller moves on to its next choice.
    GLuint CubeFor(const RenderTexture* rt) {
        if (!rt || !rt->isCube()) return 0;
        TargetGpu& g = TargetFor(*rt);
        return g.color == drawTargetTex ? 0 : g.color;
    }

    // Returns the target's GPU objects, built anew when the version or size has changed.
    // Rebuilding discards what was drawn before. The clear colour and the texture and renderbuffer
    // bindings are not put back, so callers set those after this call.
    TargetGpu& TargetFor(const RenderTexture& rt) {
        TargetGpu& g = targets[rt.id()];
        if (g.color && g.version == rt.version() && g.width == rt.width() && g.height == rt.height()) return g;
        if (g.color) DeleteTarget(g);
        // Made on first use, possibly in the middle of a view: leave the view's state as found.
        GLint prevFbo = 0, prevViewport[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
        glGetIntegerv(GL_VIEWPORT, prevViewport);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // The scissor also limits glClear, and a view's rectangle would leave part of the new
        // images uncleared.
        glDisable(GL_SCISSOR_TEST);
        g.cube = rt.isCube();
        g.width = rt.width();
        g.height = rt.height();
        g.version = rt.version();
        GLenum texTarget = g.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        glGenTextures(1, &g.color);
        glBindTexture(texTarget, g.color);
        if (g.cube) {
            // Cube faces have to be square, so the width serves for both sides.
            for (int f = 0; f < 6; ++f)
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, g.width, g.width, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(texTarget, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        // Targets have one level, hence no mipmaps. The wrapping set from the texture's own mode
        // is replaced below by clamping to the edge.
        SetSampling(texTarget, rt, false);
        glTexParameteri(texTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(texTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Any nonzero depth request gets 24 bits; with none, the target has no depth buffer and
        // nothing is depth tested in it.
        if (rt.depthBits() > 0) {
            glGenRenderbuffers(1, &g.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.width, g.height);
        }
        int faces = g.cube ? 6 : 1;
        glGenFramebuffers(faces, g.fbo);
        // Each face is cleared to opaque black, so a target sampled before its first view shows
        // black and not undefined memory.
        for (int f = 0; f < faces; ++f) {
            glBindFramebuffer(GL_FRAMEBUFFER, g.fbo[f]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                   g.cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + f : GL_TEXTURE_2D, g.color, 0);
            // The same depth buffer for each face: a view that draws a face after another one has
            // to clear the depth first.
            if (g.depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
            glViewport(0, 0, g.width, g.height);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | (g.depth ? GL_DEPTH_BUFFER_BIT : 0));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
        glViewport(prevViewport[0], prevViewport[1], prevViewport[2], prevViewport[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        return g;
    }

    // Makes the frame's buffers match the size and sample count, and does nothing when they
    // already do. Rebuilding loses the contents and leaves a new framebuffer bound, so callers
    // bind the one they want afterwards.
    void EnsureFrame(int w, int h, int samples) {
        // One sample or fewer is stored as 0, meaning no multisampling; asking for 8 where the
        // driver allows 4 gives 4. The comparison below uses the adjusted number, so a request
        // that is always cut down does not rebuild each frame.
        samples = samples > 1 ? std::min(samples, maxSamples) : 0;
        if (frameFbo && w == frameW && h == frameH && samples == frameSamples) return;
        if (frameFbo) {
            glDeleteFramebuffers(1, &frameFbo);
            glDeleteRenderbuffers(1, &frameColor);
            glDeleteRenderbuffers(1, &frameDepth);
            frameFbo = frameColor = frameDepth = 0;
        }
        if (msaaFbo) {
            glDeleteFramebuffers(1, &msaaFbo);
            glDeleteRenderbuffers(1, &msaaColor);
            glDeleteRenderbuffers(1, &msaaDepth);
            msaaFbo = msaaColor = msaaDepth = 0;
        }
        frameW = w, frameH = h, frameSamples = samples;
        // Renderbuffers, not textures: the frame is only ever blitted, and a software
        // renderer keeps renderbuffers in the layout it draws in.
        glGenRenderbuffers(1, &frameColor);
        glBindRenderbuffer(GL_RENDERBUFFER, frameColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &frameDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &frameFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
        // The multisampled pair has the same size and formats as the single-sampled one: a
        // resolving blit needs equal rectangles and matching colour formats.
        if (samples > 1) {
            glGenRenderbuffers(1, &msaaColor);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glGenRenderbuffers(1, &msaaDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
            glGenFramebuffers(1, &msaaFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        }
    }

    // Where the frame's views and UI are drawn. With multisampling it is the same framebuffer with
    // or without effects; what differs is where the resolve goes, the scene or the plain frame.
    GLuint DrawFbo() const {
        if (effectsFrame) return msaaFbo ? msaaFbo : effectsFbo;
        return msaaFbo ? msaaFbo : frameFbo;
    }

    // A depth texture set up for comparison: a lookup gives the outcome of "reference less than or
    // equal to stored depth" and not the depth itself. With linear filtering, neighbouring
    // outcomes can be blended, which softens the shadow's edge. The 1x1 placeholder is made here
    // too, so it suits the same kind of sampler.
    static GLuint MakeDepthTexture(int size) {
        GLuint t;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        return t;
    }

    // Keeps one shadow map, shared by the views and rebuilt when a view asks for another
    // resolution. Views that alternate between two resolutions would rebuild it each time.
    void EnsureShadowMap(int size) {
        if (shadowTex && shadowSize == size) return;
        // A new texture rather than new storage for the old one: the software renderer
        // stays slow on a texture whose storage changed after it was drawn with.
        if (shadowTex) {
            glDeleteTextures(1, &shadowTex);
            glDeleteFramebuffers(1, &shadowFbo);
        }
        shadowSize = size;
        shadowTex = MakeDepthTexture(size);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // There is no colour attachment, so colour drawing and reading are switched off for this
        // framebuffer; the setting stays with it.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }

    // ---- post passes

    static constexpr int kComposeBloom = 1, kComposeGrade = 2, kComposeSmooth = 4, kComposeGradeAbove = 8;

    // Links one variant and looks up its uniforms. On failure `p.id` is 0 and `error` says why; on
    // success the program is left in use.
    static bool MakePostProgram(PostProgram& p, const std::string& defines, const char* fs, std::string& error) {
        p.id = Link(defines, kPostVertex, fs, error);
        if (!p.id) return false;
        auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        p.source = loc("u_source"), p.texel = loc("u_texel"), p.params = loc("u_params");
        p.frame = loc("u_frame"), p.bloom = loc("u_bloom");
        p.intensity = loc("u_intensity"), p.gradeLinear = loc("u_gradeLinear"), p.gradeAbove = loc("u_gradeAbove");
        p.gradeOffset = loc("u_gradeOffset"), p.gradeExposure = loc("u_gradeExposure");
        p.wideSource = loc("u_wide");
        // Sampler units are fixed once here, which needs the program in use. `source` and `frame`
        // share unit 0, `wideSource` and `bloom` share unit 1; names a variant lacks are at -1 and
        // ignored.
        glUseProgram(p.id);
        glUniform1i(p.wideSource, 1);
        glUniform1i(p.source, 0);
        glUniform1i(p.frame, 0);
        glUniform1i(p.bloom, 1);
        return true;
    }

    // The final pass for this mix (kCompose* bits); null if it does not compile.
    const PostProgram* ComposeProgram(int bits) {
        // Variants are kept by their bits, so a mix costs a compile the first time and a lookup
        // after that.
        PostProgram& p = composite[bits & 31];
        if (p.id) return &p;
        std::string error;
        std::string defines = std::string(bits & kComposeBloom ? "#define BLOOM\n" : "") +
                              (bits & kComposeGrade ? "#define GRADE\n" : "") +

                              (bits & kComposeSmooth ? "#define SMOOTH\n" : "") +
                              (bits & kComposeGradeAbove ? "#define GRADE_ABOVE\n" : "");
        if (MakePostProgram(p, defines, kCompositeFragment, error)) return &p;
        Log::Error("the final picture pass does not compile on ", renderer, ": ", error);
        return nullptr;
    }

    // Builds the post programs on the first frame that wants effects. The outcome is remembered,
    // so a driver that refuses them is not asked again each frame; FreePost clears that memory.
    bool EnsurePostPrograms() {
        if (postTried) return postReady;
        postTried = true;
        std::string error;
        // The chain stops at the first failure. Two common final mixes are linked here as well, so
        // they cause no pause later; other mixes are linked when ComposeProgram is first asked for
        // them.
        postReady = MakePostProgram(prefilter, "#define PREFILTER\n", kBloomFragment, error) &&
                    MakePostProgram(down, "", kBloomFragment, error) &&
                    MakePostProgram(sum, "#define SUM\n", kBloomFragment, error) &&
                    MakePostProgram(downQuarter, "#define QUARTER\n", kBloomFragment, error) &&
                    ComposeProgram(kComposeBloom | kComposeGrade) &&
                    ComposeProgram(kComposeSmooth | kComposeBloom | kComposeGrade);
        if (!postReady) {
            Log::Error("the post passes do not compile on ", renderer, " (bloom and grading stay off): ", error);
            return false;
        }
        glGenVertexArrays(1, &postVao);
        return true;
    }

    // Frees the image and zeroes the struct, so calling it on an empty or already freed target
    // does nothing.
    static void DeletePostTarget(PostTarget& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.tex) glDeleteTextures(1, &t.tex);
        t = PostTarget();
    }

    // Makes an image of this size, keeping the present one when it already fits. Making a new one
    // changes the framebuffer binding and the active unit's texture, so it has to come before the
    // bindings a pass relies on.
    static void SizePostTarget(PostTarget& t, int w, int h) {
        if (t.tex && t.w == w && t.h == h) return;
        DeletePostTarget(t);
        t.w = w, t.h = h;
        glGenTextures(1, &t.tex);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Linear filtering is part of the bloom's arithmetic: one tap between pixels averages
        // several of them. Clamping keeps taps near the border from wrapping round to the other
        // side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    }

    // Frees everything the effects made and resets the flags, so the next frame with effects would
    // build it again from the start.
    void FreePost() {
        DeletePostTarget(scene);
        if (effectsFbo) glDeleteFramebuffers(1, &effectsFbo), effectsFbo = 0;
        // Only forgotten, not deleted: the buffer belongs to the frame.
        effectsDepth = 0;
        DeletePostTarget(core);
        DeletePostTarget(wide);
        DeletePostTarget(glow);
        DeletePostTarget(quarter);
        for (PostProgram* p : {&prefilter, &down, &sum, &downQuarter})
            if (p->id) glDeleteProgram(p->id), p->id = 0;
        for (PostProgram& p : composite)
            if (p.id) glDeleteProgram(p.id), p.id = 0;
        if (postVao) glDeleteVertexArrays(1, &postVao), postVao = 0;
        if (frameSamplers[0]) glDeleteSamplers(2, frameSamplers), frameSamplers[0] = frameSamplers[1] = 0;
        postTried = postReady = false;
        effectsFrame = hasPost = finished = false;
    }

    // The scene's image at the frame's size, and the framebuffer the views draw into it with.
    void EnsureEffectsTargets() {
        GLuint sceneBefore = scene.tex;
        SizePostTarget(scene, frameW, frameH);
        if (effectsFbo && sceneBefore == scene.tex && effectsDepth == frameDepth) return;
        // The framebuffer name is made once and kept; the attachments are replaced when the images
        // behind them change.
        if (!effectsFbo) glGenFramebuffers(1, &effectsFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, effectsFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.tex, 0);
        // The frame's own depth and stencil, not a copy, so views and UI masks work as they do in
        // a frame without effects.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
        effectsDepth = frameDepth;
    }

    // The effects of this frame, once, when it has been drawn: the multisampled frame resolved
    // into the scene and the bloom made. The final pass is left to whoever shows or reads it.
    void FinishEffects() {
        // EndFrame, Present and ReadFrame can each lead here; the flag lets the work happen once,
        // until BeginFrame clears it.
        if (!effectsFrame || finished) return;
        finished = true;
        // The scissor clips blits as well, and a rectangle left set would resolve only part of the
        // frame.
        glDisable(GL_SCISSOR_TEST);
        // Without multisampling the views drew straight into the scene's texture and there is
        // nothing to resolve.
        if (msaaFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.fbo);
            glBlitFramebuffer(0, 0, frameW, frameH, 0, 0, frameW, frameH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        SetPostState();
        // Without a DrawPost in this frame, `post` may still hold an earlier frame's settings;
        // `hasPost` keeps them from being used.
        const bool bloom = hasPost && post.bloom;
        // Cleared so that a frame without bloom does not pick up the last one's image.
        bloomTex = 0;
        if (bloom) Bloom(post);
        composeBits = (bloom ? kComposeBloom : 0) | (hasPost && post.grading ? kComposeGrade : 0) |
                      (hasPost && post.smoothEdges ? kComposeSmooth : 0);
        glBindVertexArray(0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white);
    }

    // State for a pass that must write every pixel of its target exactly as computed. Depth,
    // stencil, culling, scissor, blending or a colour mask left over from views or UI could drop
    // or alter pixels.
    static void SetPostState() {
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    // The bloom of the scene, in one image the final pass adds: the bright part at an eighth
    // of the width (sixteen bilinear taps cover the sixty-four pixels under each), a wide,
    // soft glow at a thirty-second blurred from it with a tent reaching into its neighbours,
    // and the two added up at the eighth. The last small pass saves the final pass, which
    // reads every pixel of the frame, one of its two looks into the bloom. On a software
    // renderer one pass makes the quarter and the CPU the rest (CpuBloom).
    void Bloom(const PostDesc& p) {
        // For a frame of 1920 x 1080 the core is 240 x 135 and the wide glow 60 x 33. A frame
        // under 32 pixels on a side would shift down to zero, so each side is held at one or more.
        const int coreW = std::max(1, frameW >> 3), coreH = std::max(1, frameH >> 3);
        const int wideW = std::max(1, frameW >> 5), wideH = std::max(1, frameH >> 5);
        SizePostTarget(glow, coreW, coreH);
        glBindVertexArray(postVao);
        if (bloomOnCpu) {
            // The quarter on the GPU, the rest on the CPU (see CpuBloom).
            SizePostTarget(quarter, std::max(1, frameW >> 2), std::max(1, frameH >> 2));
            // For 1920 x 1080 this image is 480 x 270, and only those pixels are read back.
            PostPass(downQuarter, scene.tex, scene.w, scene.h, quarter);
            quarterBytes.resize(static_cast<size_t>(quarter.w) * quarter.h * 4);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, quarter.fbo);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // The call waits until the GPU has finished the pass. Rows come bottom first, the
            // order CpuBloom expects.
            glReadPixels(0, 0, quarter.w, quarter.h, GL_RGBA, GL_UNSIGNED_BYTE, quarterBytes.data());
            cpuBloom.Glow(quarterBytes, {quarter.w, quarter.h, coreW, coreH, wideW, wideH}, p.threshold, p.knee,
                         glowBytes);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, glow.tex);
            // The glow has just been sized to coreW x coreH, the same size CpuBloom writes, so its
            // storage is refilled and not made again.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, glow.w, glow.h, GL_RGBA, GL_UNSIGNED_BYTE, glowBytes.data());
            bloomTex = glow.tex;
            return;
        }
        SizePostTarget(core, coreW, coreH);
        // PostPass sets only the texel size and the source, so other uniforms are set beforehand.
        // They stay with the program when PostPass selects it again.
        glUseProgram(prefilter.id);
        glUniform2f(prefilter.params, p.threshold, p.knee);
        PostPass(prefilter, scene.tex, scene.w, scene.h, core);
        SizePostTarget(wide, wideW, wideH);
        PostPass(down, core.tex, core.w, core.h, wide);
        // The sum reads two images. PostPass binds only unit 0, so the wide glow is put on unit 1
        // first and is still there when the pass draws.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, wide.tex);
        PostPass(sum, core.tex, core.w, core.h, glow);
        // Unit 1 is the shadow map's unit in views; the wide glow must not stay bound there.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, noShadow);
        glActiveTexture(GL_TEXTURE0);
        bloomTex = glow.tex;
    }

    // One pass of `p` reading `source` (of sw x sh) into `target`.
    void PostPass(const PostProgram& p, GLuint source, int sw, int sh, const PostTarget& target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, target.w, target.h);
        glUseProgram(p.id);
        // The size of one source pixel in texture coordinates: a source 480 wide gives 1/480, so
        // the shader can step by whole or half pixels.
        glUniform2f(p.texel, 1.0f / static_cast<float>(sw), 1.0f / static_cast<float>(sh));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source);
        // Three vertices without attributes, one triangle for the whole target. The caller must
        // have `postVao` bound.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    // The frame's final pass, from the scene (and its bloom) into `fbo`, of w x h: the window,
    // or a scratch image the frame is read from.
    void ComposeInto(GLuint fbo, int w, int h) {
        // Does nothing if EndFrame has already finished the effects, so showing and then reading a
        // frame makes its bloom once.
        FinishEffects();
        // Set again because FinishEffects may have returned at once, with other drawing done
        // since.
        SetPostState();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        // The grade in its few steps, mended past white only where that shows (see
        // ColorGrade::ToAffine).
        const ColorGrade::Affine grade = post.grade.ToAffine();
        // Half a step of an 8-bit channel is about 0.00196. A correction that never reaches it
        // rounds away, so 0.001 keeps the simpler program while 0.01 adds the bit.
        const int bits = composeBits | (composeBits & kComposeGrade && grade.aboveMost >= 0.5f / 255.0f ? kComposeGradeAbove : 0);
        const PostProgram* c = ComposeProgram(bits);
        const bool same = w == frameW && h == frameH;
        if (!c) {
            // Without its pass, the scene as it is.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, effectsFbo);
            // Only the read side was bound to the scene, so the blit still draws into `fbo`. The
            // effects are missing but the picture is shown.
            glBlitFramebuffer(0, 0, frameW, frameH, 0, 0, w, h, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            return;
        }
        glBindVertexArray(postVao);
        glUseProgram(c->id);
        glUniform1f(c->intensity, post.intensity);
        // The matrices are handed over column by column, with no transposing.
        glUniformMatrix3fv(c->gradeLinear, 1, GL_FALSE, &grade.linear[0][0]);
        glUniformMatrix3fv(c->gradeAbove, 1, GL_FALSE, &grade.above[0][0]);
        glUniform3f(c->gradeOffset, grade.offset.x, grade.offset.y, grade.offset.z);
        glUniform1f(c->gradeExposure, post.grade.exposure);
        // Each pixel reads its own texel, unless the edges are smoothed or the frame is
        // scaled: a software renderer samples a texture without filtering faster than it
        // fetches a texel.
        if (!frameSamplers[0]) {
            // Made at the first final pass and kept. Index 0 reads the nearest texel and index 1
            // filters.
            glGenSamplers(2, frameSamplers);
            for (int i = 0; i < 2; ++i) {
                const GLint filter = i ? GL_LINEAR : GL_NEAREST;
                glSamplerParameteri(frameSamplers[i], GL_TEXTURE_MIN_FILTER, filter);
                glSamplerParameteri(frameSamplers[i], GL_TEXTURE_MAG_FILTER, filter);
                glSamplerParameteri(frameSamplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glSamplerParameteri(frameSamplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            }
        }
        glActiveTexture(GL_TEXTURE1);
        // Without bloom the unit gets the placeholder, so no image from an earlier pass stays
        // bound there.
        glBindTexture(GL_TEXTURE_2D, bloomTex ? bloomTex : noShadow);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene.tex);
        // A sampler object overrides the texture's own filter, so the scene can be read unfiltered
        // here although its texture is set to linear.
        glBindSampler(0, frameSamplers[(bits & kComposeSmooth) || !same ? 1 : 0]);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Left bound, the sampler would also override the filtering and wrapping of the textures
        // that later draws put on unit 0.
        glBindSampler(0, 0);
        glBindVertexArray(0);
        // Leave the units as the views expect them: nothing of ours bound where they sample.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, noShadow);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white);
    }

    // ---- programs

    struct Features {
        // The switches that choose a variant of the lit shader. ProgramFor clears those that have
        // no meaning for the shader kind.
        bool specularSetup = false, specOff = false, flat = false, shadows = false, spots = false;
        bool emissionLights = false;
        bool blended = false; // drawn blended over what is there: its alpha is its coverage
    };

    // Finds or builds the program for a shader kind and its features. Returns null when it does
    // not build. The pointer leads into `programs` and stays valid until Shutdown clears the map.
    Program* ProgramFor(ShaderProgram p, Features f, std::string* errorOut = nullptr) {
        // Features a kind does not use are cleared before the key is made, so that equal programs
        // are not built twice: an unlit batch that receives shadows shares the program of one that
        // does not.
        if (p != ShaderProgram::Standard) f.specularSetup = f.specOff = false;
        if (p != ShaderProgram::Unlit) f.flat = f.emissionLights = false;
        if (p == ShaderProgram::Unlit) f.shadows = f.spots = false;
        // The low three bits hold the kind, which must stay below 8, and each feature has a bit of
        // its own. Kind 2 with shadows and blending gives 2 + 64 + 512 = 578.
        int key = static_cast<int>(p) | (f.specularSetup ? 8 : 0) | (f.specOff ? 16 : 0) | (f.flat ? 32 : 0) |
                  (f.shadows ? 64 : 0) | (f.spots ? 128 : 0) | (f.emissionLights ? 256 : 0) | (f.blended ? 512 : 0);
        auto it = programs.find(key);
        // A variant that failed before is found with id 0 and gives null at once, so it is neither
        // compiled nor logged again.
        if (it != programs.end()) return it->second.id ? &it->second : nullptr;
        std::string defines;
        switch (p) {
        case ShaderProgram::Unlit: defines = "#define PROGRAM_UNLIT\n"; break;
        case ShaderProgram::VertexLit: defines = "#define PROGRAM_VERTEXLIT\n"; break;
        case ShaderProgram::Diffuse: defines = "#define PROGRAM_DIFFUSE\n"; break;
        case ShaderProgram::Standard: defines = "#define PROGRAM_STANDARD\n"; break;
        }
        if (f.specularSetup) defines += "#define SPECULAR_SETUP\n";
        if (f.specOff) defines += "#define SPECULAR_OFF\n";
        if (f.flat) defines += "#define FLAT\n";
        if (f.emissionLights) defines += "#define EMISSION_LIGHTS\n";
        if (f.shadows) defines += "#define SHADOWS\n";
        if (f.spots) defines += "#define SPOTS\n";
        if (f.blended) defines += "#define BLENDED\n";
        std::string error;
        Program prog;
        prog.id = Link(defines, kLitVertex, kLitFragment, error);
        if (!prog.id) {
            // Create passes `errorOut` and reports the failure itself; a variant first needed
            // while drawing is logged here and its batches are left out.
            if (errorOut) *errorOut = error;
            else Log::Error("GPU program (", defines, ") failed: ", error);
            programs[key] = prog;
            return nullptr;
        }
        GLuint id = prog.id;
        auto loc = [id](const char* n) { return glGetUniformLocation(id, n); };
        prog.viewProj = loc("u_viewProj");
        prog.shadowMatrix = loc("u_shadowMatrix");
        prog.cameraPos = loc("u_cameraPos");
        prog.ambientSky = loc("u_ambientSky");
        prog.ambientGround = loc("u_ambientGround");
        prog.sunDir = loc("u_sunDir");
        prog.sunColor = loc("u_sunColor");
        prog.shadowMap = loc("u_shadowMap");
        prog.shadowStrength = loc("u_shadowStrength");
        prog.shadowTexel = loc("u_shadowTexel");
        prog.spotCount = loc("u_spotCount");
        prog.spotPos = loc("u_spotPos");
        prog.spotDir = loc("u_spotDir");
        prog.spotColor = loc("u_spotColor");
        prog.fogMode = loc("u_fogMode");
        prog.fogColor = loc("u_fogColor");
        prog.fogParams = loc("u_fogParams");
        prog.skyColor = loc("u_skyColor");
        prog.reflectionIntensity = loc("u_reflectionIntensity");
        prog.color = loc("u_color");
        prog.mainTex = loc("u_mainTex");
        prog.detailTex = loc("u_detailTex");
        prog.uvST = loc("u_uvST");
        prog.emission = loc("u_emission");
        prog.nightLight = loc("u_nightLight");
        prog.nightMask = loc("u_nightMask");
        prog.glossiness = loc("u_glossiness");
        prog.metallic = loc("u_metallic");
        prog.specColor = loc("u_specColor");
        prog.specHighlights = loc("u_specHighlights");
        prog.reflection = loc("u_reflection");
        prog.hasReflection = loc("u_hasReflection");
        glUseProgram(id);
        // Each sampler keeps its unit for the program's life, so drawing only has to bind textures
        // to the units.
        glUniform1i(prog.mainTex, kUnitMain);
        glUniform1i(prog.detailTex, kUnitDetail);
        glUniform1i(prog.shadowMap, kUnitShadow);
        glUniform1i(prog.reflection, kUnitReflection);
        programs[key] = prog;
        return &programs[key];
    }

    // Gives the program in use the view's values, once per view: batches that share the program
    // skip it. The caller must have selected the program, since glUniform writes to the current
    // one.
    void SetViewUniforms(Program& p, const ViewDesc& v) {
        if (p.viewSerial == viewSerial) return;
        p.viewSerial = viewSerial;
        // A new view makes the material count as new too, since the reflection chosen in
        // SetMaterialUniforms can come from the view.
        p.lastMaterial = nullptr;
        // Applied from right to left: world to camera, then camera to clip space.
        Matrix4 vp = v.projection * v.view;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &vp[0][0]);
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &v.shadowMatrix[0][0]);
        glUniform3f(p.cameraPos, v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
        SetColor3(p.ambientSky, v.ambient);
        SetColor3(p.ambientGround, v.ambientGround);
        glUniform3f(p.sunDir, v.sun.direction.x, v.sun.direction.y, v.sun.direction.z);
        // Without a sun its colour is black, so it adds no light and the shader needs no variant
        // for it.
        if (v.hasSun) SetColor3(p.sunColor, v.sun.color);
        else glUniform3f(p.sunColor, 0, 0, 0);
        glUniform1f(p.shadowStrength, v.shadowStrength);
        glUniform1f(p.shadowTexel, 1.0f / std::max(1, v.shadowResolution));
        // The shader's arrays hold four spots; further ones in the view are ignored. Unused
        // entries stay zero and `spotCount` says how many are real.
        int n = std::min<int>(4, static_cast<int>(v.spots.size()));
        float pos[16] = {}, dir[16] = {}, col[16] = {};
        for (int i = 0; i < n; ++i) {
            const LightData& l = v.spots[i];
            pos[i * 4 + 0] = l.position.x, pos[i * 4 + 1] = l.position.y, pos[i * 4 + 2] = l.position.z;
            // The fourth component of each vector carries a scalar: the range with the position,
            // the outer cone's cosine with the direction and the inner one's with the colour.
            pos[i * 4 + 3] = l.range;
            dir[i * 4 + 0] = l.direction.x, dir[i * 4 + 1] = l.direction.y, dir[i * 4 + 2] = l.direction.z;
            dir[i * 4 + 3] = l.cosOuter;
            col[i * 4 + 0] = l.color.r, col[i * 4 + 1] = l.color.g, col[i * 4 + 2] = l.color.b;
            col[i * 4 + 3] = l.cosInner;
        }
        glUniform1i(p.spotCount, n);
        glUniform4fv(p.spotPos, 4, pos);
        glUniform4fv(p.spotDir, 4, dir);
        glUniform4fv(p.spotColor, 4, col);
        // Mode 0 means no fog, so a view with fog is held to 1 to 3: a mode of 0 with fog on
        // becomes 1, not off.
        glUniform1i(p.fogMode, v.fog ? std::clamp(v.fogMode, 1, 3) : 0);
        SetColor3(p.fogColor, v.fogColor);
        glUniform3f(p.fogParams, v.fogDensity, v.fogStart, v.fogEnd);
        SetColor3(p.skyColor, v.skyColor);
        glUniform1f(p.reflectionIntensity, v.reflectionIntensity);
        glUniform1f(p.nightLight, v.nightLight);
    }

    void SetMaterialUniforms(Program& p, const Material& m, const ViewDesc& v) {
        if (p.lastMaterial == &m && p.lastMaterialVersion == m.version()) return;
        p.lastMaterial = &m;
        p.lastMaterialVersion = m.version();
        Color c = m.color();
        glUniform4f(p.color, c.r, c.g, c.b, c.a);
        glUniform4f(p.uvST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
        // Two property names are accepted for the glow colour, and `_EmissionColor` wins when the
        // material has it.
        Color e = m.HasColor("_EmissionColor") ? m.GetColor("_EmissionColor") : m.GetColor("_EmisColor");
        SetColor3(p.emission, e);
        glUniform1f(p.glossiness, Clamp01(m.GetFloat("_Glossiness", 0.5f)));
        glUniform1f(p.metallic, Clamp01(m.GetFloat("_Metallic", 0.0f)));
        SetColor3(p.specColor, m.GetColor("_SpecColor"));
        glUniform1f(p.specHighlights, m.GetFloat("_SpecularHighlights", 1.0f));
        glUniform1f(p.nightMask, m.IsKeywordEnabled("_NIGHT_EMISSION") ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0 + kUnitMain);
        // The unit is chosen before TextureFor runs: if that has to upload, its own binding falls
        // on this unit and is replaced at once by the result.
        glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture().get()));
        // The paint layer over the base look (white when there is none).
        glActiveTexture(GL_TEXTURE0 + kUnitDetail);
        glBindTexture(GL_TEXTURE_2D, TextureFor(m.GetTexture("_DetailAlbedoMap").get()));
        GLuint cube = 0;
        // The material's own cube comes first, and only when it is a render texture. Otherwise, or
        // when it cannot be sampled now, the view's reflection is tried.
        if (auto t = m.GetTexture("_Cube"); t && t->isRenderTexture())
            cube = CubeFor(static_cast<const RenderTexture*>(t.get()));
        if (!cube) cube = CubeFor(v.reflection);
        glActiveTexture(GL_TEXTURE0 + kUnitReflection);
        // The sampler gets a complete cube map even without a reflection; `hasReflection` tells
        // the shader whether there is one.
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube ? cube : blackCube);
        glUniform1i(p.hasReflection, cube ? 1 : 0);
        // Unit 0 is left active, as the code outside this method expects.
        glActiveTexture(GL_TEXTURE0);
    }

    // Puts the view's matrices into one buffer, casters first. With 3 casters and 5 others of 64
    // bytes each, it holds 512 bytes and the others begin at byte 192. DrawView passes the caster
    // count as the base for the visible batches, so the two must agree on this order.
    void UploadInstances(const DrawList& list) {
        size_t count = list.casterMatrices.size() + list.matrices.size();
        size_t bytes = count * sizeof(Matrix4);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Fresh storage each view, so the driver need not wait for draws still reading the old.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(bytes, 64)), nullptr, GL_STREAM_DRAW);
        if (!list.casterMatrices.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(list.casterMatrices.size() * sizeof(Matrix4)),
                            list.casterMatrices.data());
        if (!list.matrices.empty())
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(list.casterMatrices.size() * sizeof(Matrix4)),
                            static_cast<GLsizeiptr>(list.matrices.size() * sizeof(Matrix4)), list.matrices.data());
    }

    // Draws one batch with its instances. UploadInstances must have run for this view, and the
    // program and its uniforms must be set.
    void DrawInstanced(const DrawBatch& b, size_t instanceBase) {
        MeshGpu& g = MeshFor(*b.mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // The matrix pointers are moved to the batch's first instance, because OpenGL 3.3 has no
        // draw call that takes a starting instance. With a base of 3 and `firstInstance` 2 the
        // offset is 5 x 64 = 320, and the columns lie at 320, 336, 352 and 368.
        size_t offset = (instanceBase + b.firstInstance) * sizeof(Matrix4);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                                  reinterpret_cast<void*>(offset + c * sizeof(Vector4)));
        Mesh::SubMesh sm = b.mesh->GetSubMesh(b.subMesh);
        // The start is given in bytes and an index takes four: a submesh that begins at index 30
        // starts at byte 120.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                static_cast<GLsizei>(b.instanceCount));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(sm.indexCount / 3 * b.instanceCount);
    }

    // Draws the casters' depth as seen through the shadow matrix. It changes the framebuffer,
    // viewport and culling, so DrawView runs it before setting up its own target.
    void ShadowPass(const ViewDesc& v, const DrawList& list) {
        EnsureShadowMap(v.shadowResolution);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glDisable(GL_SCISSOR_TEST);
        // glClear obeys the depth mask, so with it off the old shadows would stay.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // Both sides: thin and open meshes still cast, and winding does not matter here.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, more on slanted surfaces, so that a lit
        // surface does not shade itself through the map's limited precision.
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depth.id);
        glUniformMatrix4fv(depth.viewProj, 1, GL_FALSE, &v.shadowMatrix[0][0]);
        // The casters' matrices lie at the start of the instance buffer, hence a base of 0.
        for (const DrawBatch& b : list.casters) DrawInstanced(b, 0);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Opaque layers queued after the default geometry (2000) are ground under other things:
    // drawn after them and pushed back a little in depth, so that at a distance, where the
    // depth buffer no longer tells a road from the paving a few centimetres under it, the
    // road still wins.
    static bool UnderLayer(const Material& m) {
        const int q = m.EffectiveRenderQueue();
        // Both ends are left out: 2000 and 2500 are not pushed back, while 2001 and 2499 are.
        return q > 2000 && q < 2500;
    }

    // Draws batches in the order given, which the caller has chosen. `blended` picks the shader
    // variant only; blending and the depth mask are set by DrawView.
    void DrawBatches(const std::vector<DrawBatch>& batches, const ViewDesc& v, size_t instanceBase, bool blended) {
        bool offset = false;
        for (const DrawBatch& b : batches) {
            // The offset is switched only where it changes from one batch to the next, so a run of
            // under layers costs one switch on and one off.
            if (UnderLayer(*b.material) != offset) {
                offset = !offset;
                if (offset) {
                    glEnable(GL_POLYGON_OFFSET_FILL);
                    glPolygonOffset(1.0f, 2.0f);
                } else {
                    glDisable(GL_POLYGON_OFFSET_FILL);
                }
            }
            // A shader named by the batch takes the place of the material's own.
            const Shader* s = b.shader ? b.shader : b.material->shader();
            // The view can cap the shader's cost: kinds are ordered by number, so kind 3 under a
            // limit of 1 is drawn as kind 1. A negative limit counts as 0.
            ShaderProgram p = static_cast<ShaderProgram>(std::min(static_cast<int>(s->program), std::max(0, v.maxShaderCost)));
            Features f;
            f.specularSetup = s->specularSetup;
            f.specOff = b.material->IsKeywordEnabled("_SPECULARHIGHLIGHTS_OFF");
            f.flat = s->flat;
            f.emissionLights = s->emissionLights;
            f.shadows = v.shadows && b.receiveShadows;
            f.spots = !v.spots.empty();
            f.blended = blended;
            Program* prog = ProgramFor(p, f);
            // A variant that does not build leaves its batches out, and the rest of the view is
            // still drawn.
            if (!prog) continue;
            // The order matters: the uniform calls write to the program in use, and
            // SetViewUniforms forgets the last material, so it must come before the material is
            // set.
            glUseProgram(prog->id);
            SetViewUniforms(*prog, v);
            SetMaterialUniforms(*prog, *b.material, v);
            DrawInstanced(b, instanceBase);
        }
        // The last batch may have been an under layer; the offset must not leak into later draws.
        if (offset) glDisable(GL_POLYGON_OFFSET_FILL);
    }
};

GlBackend::GlBackend() : impl_(std::make_unique<Impl>()) {}

GlBackend::~GlBackend() {
    // GPU objects must be freed with the context current; Shutdown does it. A backend
    // destroyed without it (the context already gone) just forgets them.
    RenderResources::SetTracking(false);
}

// Sets the backend up in the current context. Returns null with `error` filled when a needed
// program does not build or OpenGL reports an error.
std::shared_ptr<GlBackend> GlBackend::Create(std::string& error) {
    std::shared_ptr<GlBackend> b(new GlBackend());
    Impl& d = *b->impl_;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The driver may return null for either string, and a question mark then takes its place.
    d.renderer = std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
    // A renderer that runs on the CPU is known by its name and gets the bloom worked out there;
    // SetBloomOnCpu can change the choice later.
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (d.renderer.find(software) != std::string::npos) d.bloomOnCpu = true;
    glGetIntegerv(GL_MAX_SAMPLES, &d.maxSamples);

    // The costliest variant first: if it compiles, the others do.
    Impl::Features all;
    all.specularSetup = all.shadows = all.spots = true;
    if (!d.ProgramFor(ShaderProgram::Standard, all, &error)) {
        error = "the standard GPU program does not compile on " + d.renderer + ": " + error;
        return nullptr;
    }
    // The other three kinds in their plain form. Compiling them here also means that the first
    // batches to use them do not wait.
    for (int p = 0; p < 3; ++p)
        if (!d.ProgramFor(static_cast<ShaderProgram>(p), Impl::Features(), &error)) {
            error = "a GPU program does not compile on " + d.renderer + ": " + error;
            return nullptr;
        }
    d.depth.id = Link("", kDepthVertex, kDepthFragment, error);
    auto makeUi = [&](Impl::UiProgram& u, const char* defines) {
        u.id = Link(defines, kUiVertex, kUiFragment, error);
        u.screen = glGetUniformLocation(u.id, "u_screen");
        u.tex = glGetUniformLocation(u.id, "u_tex");
        u.maskWrite = glGetUniformLocation(u.id, "u_maskWrite");
        return u.id != 0;
    };
    if (!d.depth.id || !makeUi(d.ui, "")) {
        error = "a GPU program does not compile on " + d.renderer + ": " + error;
        return nullptr;
    }
    d.depth.viewProj = glGetUniformLocation(d.depth.id, "u_viewProj");

    // The UI vertex: two floats of position at byte 0, two of texture coordinate at 8, four bytes
    // of colour at 16. A change to UiVertex has to be followed in these offsets.
    glGenBuffers(1, &d.instanceVbo);
    glGenVertexArrays(1, &d.uiVao);
    glGenBuffers(1, &d.uiVbo);
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(16));
    glBindVertexArray(0);

    uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &d.white);
    glBindTexture(GL_TEXTURE_2D, d.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter wants mipmaps, and without them the texture would be incomplete
    // and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    uint8_t black[4] = {0, 0, 0, 255};
    glGenTextures(1, &d.blackCube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, d.blackCube);
    for (int f = 0; f < 6; ++f)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    d.noShadow = Impl::MakeDepthTexture(1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "OpenGL reported error 0x" + std::to_string(err) + " while setting up on " + d.renderer;
        return nullptr;
    }
    // Turned on only now that nothing more can fail, so releases are recorded for a backend that
    // will drain them.
    RenderResources::SetTracking(true);
    return b;
}

// Frees the GPU objects and must run with the context current. A second call returns at once;
// afterwards the drawing methods do nothing.
void GlBackend::Shutdown() {
    Impl& d = *impl_;
    if (d.dead) return;
    for (auto& [id, m] : d.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : d.textures) glDeleteTextures(1, &t.tex);
    for (auto& [id, t] : d.targets) d.DeleteTarget(t);
    for (auto& [k, p] : d.programs)
        if (p.id) glDeleteProgram(p.id);
    if (d.depth.id) glDeleteProgram(d.depth.id);
    for (GLuint u : {d.ui.id})
        if (u) glDeleteProgram(u);
    // OpenGL ignores the name 0 in its delete calls, so objects that were never made need no test.
    glDeleteBuffers(1, &d.instanceVbo);
    glDeleteBuffers(1, &d.uiVbo);
    glDeleteVertexArrays(1, &d.uiVao);
    glDeleteTextures(1, &d.white);
    glDeleteTextures(1, &d.blackCube);
    if (d.shadowTex) glDeleteTextures(1, &d.shadowTex);
    if (d.shadowFbo) glDeleteFramebuffers(1, &d.shadowFbo);
    glDeleteTextures(1, &d.noShadow);
    d.FreePost();
    if (d.frameFbo) {
        glDeleteFramebuffers(1, &d.frameFbo);
        glDeleteRenderbuffers(1, &d.frameColor);
        glDeleteRenderbuffers(1, &d.frameDepth);
    }
    if (d.msaaFbo) {
        glDeleteFramebuffers(1, &d.msaaFbo);
        glDeleteRenderbuffers(1, &d.msaaColor);
        glDeleteRenderbuffers(1, &d.msaaDepth);
    }
    // The entries hold names that are now deleted, so they are dropped as well.
    d.meshes.clear();
    d.textures.clear();
    d.targets.clear();
    d.programs.clear();
    d.dead = true;
    RenderResources::SetTracking(false);
}

std::string GlBackend::Describe() const { return impl_->renderer; }
// Takes effect at the next bloom that is made; one already made for the current frame stays.
void GlBackend::SetBloomOnCpu(bool onCpu) { impl_->bloomOnCpu = onCpu; }

bool GlBackend::bloomOnCpu() const { return impl_->bloomOnCpu; }

bool GlBackend::hasFrame() const { return !impl_->dead && impl_->frameDrawn; }

// Hands over the counts gathered since the last call and starts again from zero.
FrameStats GlBackend::TakeStats() {
    FrameStats s = impl_->stats;
    impl_->stats = FrameStats();
    return s;
}

// Prepares the buffers and clears them. Sizes below one are raised to one, as a minimised window
// may ask for zero.
void GlBackend::BeginFrame(int width, int height, int msaa, bool effects) {
    Impl& d = *impl_;
    if (d.dead) return;
    d.ReleaseDrained();
    // The frame comes before the effects' targets, which take its size and share its depth buffer.
    d.EnsureFrame(std::max(1, width), std::max(1, height), msaa);
    // When the post programs do not build, the frame is drawn and shown as one without effects.
    d.effectsFrame = effects && d.EnsurePostPrograms();
    d.hasPost = d.finished = false;
    if (d.effectsFrame) d.EnsureEffectsTargets();
    // Bound anew because making the targets changes the binding.
    glBindFramebuffer(GL_FRAMEBUFFER, d.DrawFbo());
    glViewport(0, 0, d.frameW, d.frameH);
    // glClear obeys the scissor and the colour, depth and stencil masks, so each is opened first.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    // Nothing drawn yet is black, never what the last frame left.
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    // (Opaque black: an effects frame's alpha starts as all scene.)
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Draws one view: shadow map, optional clear, opaque batches, then blended ones. It can be called
// several times in a frame, and sets the state it relies on instead of trusting what came before.
void GlBackend::DrawView(const ViewDesc& v, const DrawList& list) {
    Impl& d = *impl_;
    if (d.dead) return;
    d.ReleaseDrained();
    ++d.viewSerial;
    ++d.stats.views;

    // Where it goes: a render texture (or a face of one), or the frame.
    GLuint fbo;
    int targetW, targetH;
    d.drawTargetTex = 0;
    if (v.target) {
        // A cube face outside 0 to 5 is clamped to the nearest valid one.
        TargetGpu& t = d.TargetFor(*v.target);
        int face = t.cube ? std::clamp(v.cubeFace, 0, 5) : 0;
        fbo = t.fbo[face];
        targetW = t.width, targetH = t.height;
        d.drawTargetTex = t.color;
    } else {
        // A view drawn without a BeginFrame gets a frame of its viewport's size, without
        // multisampling.
        if (!d.frameFbo) d.EnsureFrame(std::max(1, v.viewport[2]), std::max(1, v.viewport[3]), 0);
        fbo = d.DrawFbo();
        targetW = d.frameW, targetH = d.frameH;
    }

    // Both the shadow pass and the main pass read these matrices, so they go up before either.
    d.UploadInstances(list);
    if (v.shadows && !list.casters.empty()) d.ShadowPass(v, list);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // The viewport is cut to the target: in one 800 wide, a viewport at x 700 and 200 wide becomes
    // 100 wide. The picture is fitted to the smaller rectangle, not cropped.
    int vx = std::clamp(v.viewport[0], 0, targetW), vy = std::clamp(v.viewport[1], 0, targetH);
    int vw = std::clamp(v.viewport[2], 0, targetW - vx), vh = std::clamp(v.viewport[3], 0, targetH - vy);
    if (vw <= 0 || vh <= 0) {
        // Nothing is visible, but the mark on the target must still go, or later lookups would
        // replace its texture with white.
        d.drawTargetTex = 0;
        return;
    }
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear; the scissor does, so a view in one part of the frame
    // leaves the rest alone.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (v.clearColor) {
        // Alpha is one whatever the background's own is, because in a frame with effects it stands
        // for the scene's share of the pixel.
        glClearColor(v.background.r, v.background.g, v.background.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (v.clearDepth) {
        // Depth and stencil share one buffer: clearing only the depth makes the driver keep
        // the stencil bits of every pixel (the software renderer's slow, masked clear). Views
        // never read the stencil (only the UI does, and it clears it), so both go together.
        glStencilMask(0xFF);
        glClearStencil(0);
        clear |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (clear) glClear(clear);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(v.frontFaceClockwise ? GL_CW : GL_CCW);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    // Bound once for the whole view, since setting a material does not touch this unit.
    glBindTexture(GL_TEXTURE_2D, v.shadows && d.shadowTex ? d.shadowTex : d.noShadow);
    glActiveTexture(GL_TEXTURE0);

    // The visible batches' matrices follow the casters' in the instance buffer.
    size_t base = list.casterMatrices.size();
    d.DrawBatches(list.opaque, v, base, false);
    if (!list.transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha adds up separately so that an opaque pixel stays opaque: a layer of 0.5 over 1
        // gives 0.5 + 1 x 0.5 = 1. Blending it like the colour would give 0.75, and the effects
        // would take the pixel for partly UI.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by opaque ones in front, but write no depth, so they
        // do not hide blended surfaces drawn after them.
        glDepthMask(GL_FALSE);
        d.DrawBatches(list.transparent, v, base, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    d.drawTargetTex = 0;
    // A view into a render texture does not count as a frame to show.
    if (!v.target) d.frameDrawn = true;
}

// Only stores the settings, so a second call in a frame replaces the first. In a frame without
// effects it is ignored.
void GlBackend::DrawPost(const PostDesc& p) {
    Impl& d = *impl_;
    if (d.dead || !d.effectsFrame) return;
    // The passes run when the frame ends, after the UI: they read the scene alone.
    d.post = p;
    d.hasPost = true;
}

// Draws the UI's commands in order over whatever the frame holds. It belongs after the views: when
// there are masks, it clears the depth they would need.
void GlBackend::DrawUi(const UiDrawList& list, int width, int height) {
    Impl& d = *impl_;
    if (d.dead || list.commands.empty()) return;
    if (!d.frameFbo) d.EnsureFrame(std::max(1, width), std::max(1, height), 0);
    // A list that neither pushes nor pops a mask is drawn without touching the stencil at all.
    bool masks = std::any_of(list.commands.begin(), list.commands.end(),
                             [](const UiCommand& c) { return c.kind != UiCommand::Kind::Draw; });
    glBindFramebuffer(GL_FRAMEBUFFER, d.DrawFbo());
    glViewport(0, 0, d.frameW, d.frameH);
    if (masks) {
        glStencilMask(0xFF);
        glClearStencil(0);
        // With the depth, for the same reason as in DrawView: the UI comes last and draws
        // without depth, so the scene's depth is not needed any more.
        glDepthMask(GL_TRUE);
        glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // In a frame with effects, a UI pixel of alpha 0.25 over untouched scene leaves 1 x 0.75 =
    // 0.75 in the frame's alpha. In a plain frame the alpha stays at 1.
    glEnable(GL_BLEND);
    // The UI lies over the effects and takes none of them: in a frame with effects, what
    // it covers is taken out of the alpha, the scene's share of each pixel.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, d.effectsFrame ? GL_ZERO : GL_ONE,
                        GL_ONE_MINUS_SRC_ALPHA);
    if (masks) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
    glUseProgram(d.ui.id);
    // The frame's size, not the arguments, which only matter when there is no frame yet.
    glUniform2f(d.ui.screen, static_cast<float>(d.frameW), static_cast<float>(d.frameH));
    glUniform1i(d.ui.tex, 0);
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // An address no texture can have. Null will not do as a start, since a command without a
    // texture is valid and needs `white` bound.
    const Texture* bound = reinterpret_cast<const Texture*>(1);
    // Matches neither 0 nor 1, so the first command drawn sets the uniform.
    int maskWrite = -1;
    for (const UiCommand& c : list.commands) {
        if (c.vertexCount == 0) continue;
        if (c.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, d.TextureFor(c.texture));
            bound = c.texture;
        }
        const int write = c.kind == UiCommand::Kind::Draw ? 0 : 1;
        if (write != maskWrite) {
            glUniform1i(d.ui.maskWrite, write);
            maskWrite = write;
        }
        if (masks) {
            // A command touches only pixels whose stencil equals its mask depth. A mask pushed at
            // depth 0 raises its pixels to 1; its contents are drawn with depth 1, a mask nested
            // in it raises the overlap to 2, and popping at depth 1 lowers the first mask's pixels
            // to 0 again.
            glStencilFunc(GL_EQUAL, c.maskDepth, 0xFF);
            if (c.kind == UiCommand::Kind::Draw) {
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            } else {
                glStencilOp(GL_KEEP, GL_KEEP, c.kind == UiCommand::Kind::PushMask ? GL_INCR : GL_DECR);
                // A mask's shape shows only when it is pushed, and only if asked for; a pop
                // changes the stencil and never the colour.
                const GLboolean show = c.kind == UiCommand::Kind::PushMask && c.showMaskGraphic;
                glColorMask(show, show, show, show);
            }
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.firstVertex), static_cast<GLsizei>(c.vertexCount));
        ++d.stats.drawCalls;
        ++d.stats.uiDrawCalls;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // The last command's texture may be a render target that a coming view draws into, so it does
    // not stay bound.
    glBindTexture(GL_TEXTURE_2D, d.white);
    d.frameDrawn = true;
}

// Brings the frame to the state that Present and ReadFrame start from: the effects finished, or
// the multisampled frame resolved. It shows nothing itself.
void GlBackend::EndFrame() {
    Impl& d = *impl_;
    if (d.dead || !d.frameFbo) return;
    if (d.effectsFrame) {
        d.FinishEffects();
    } else if (d.msaaFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.frameFbo);
        // Colour alone is resolved, as nothing reads the frame's depth after this.
        glBlitFramebuffer(0, 0, d.frameW, d.frameH, 0, 0, d.frameW, d.frameH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.frameDrawn = true;
}

// Puts the finished frame into the window, scaled when the sizes differ. The frame is kept, so it
// can be shown again without drawing.
void GlBackend::Present(int windowWidth, int windowHeight) {
    Impl& d = *impl_;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A scissor left on would clip the clear and the blit below.
    glDisable(GL_SCISSOR_TEST);
    // With nothing to show, the window turns black and does not keep undefined contents.
    if (d.dead || !d.frameFbo) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    if (d.effectsFrame) {
        // The final pass writes straight into the window and scales as it goes, so no blit is
        // needed.
        d.ComposeInto(0, windowWidth, windowHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.frameFbo);
    bool same = d.frameW == windowWidth && d.frameH == windowHeight;
    // An unscaled copy takes each pixel as it is; filtering is needed only when the size changes.
    glBlitFramebuffer(0, 0, d.frameW, d.frameH, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the frame as the window would show it at this size, as RGBA8 with the bottom row first.
// Returns false without a frame or with an empty size, leaving `rgba` as it was.
bool GlBackend::ReadFrame(int width, int height, std::vector<uint8_t>& rgba) {
    Impl& d = *impl_;
    if (d.dead || !d.frameFbo || width <= 0 || height <= 0) return false;
    // Nothing to scale and no final pass to run, so the frame is read directly. ReadPixels hands
    // over to this method only in a frame with effects, and this branch is taken only without
    // them, so the two cannot call each other in a circle.
    if (width == d.frameW && height == d.frameH && !d.effectsFrame) {
        int w, h;
        return ReadPixels(nullptr, -1, rgba, w, h);
    }
    // Scale it the way Present does, through a scratch framebuffer.
    GLuint tex, fbo;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (d.effectsFrame) {
        // The frame's final pass makes the picture, the way Present shows it.
        d.ComposeInto(fbo, width, height);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.frameFbo);
        glBlitFramebuffer(0, 0, d.frameW, d.frameH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // The blit above left the frame bound for reading; the pixels wanted are the scratch image's.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    return true;
}

// Reads a render texture, or the frame when `source` is null, at its own size, and returns that
// size in `width` and `height`. `face` matters only for a cube and is clamped to 0 to 5.
bool GlBackend::ReadPixels(const RenderTexture* source, int face, std::vector<uint8_t>& rgba, int& width,
                           int& height) {
    Impl& d = *impl_;
    if (d.dead) return false;
    GLuint fbo;
    if (source) {
        TargetGpu& t = d.TargetFor(*source);
        fbo = t.fbo[t.cube ? std::clamp(face, 0, 5) : 0];
        width = t.width, height = t.height;
    } else {
        if (!d.frameFbo) return false;
        if (d.effectsFrame) {
            width = d.frameW, height = d.frameH;
            // With effects the picture exists only after the final pass, so ReadFrame makes it at
            // the frame's own size.
            return ReadFrame(width, height, rgba);
        }
        // With multisampling this image is filled by EndFrame's resolve, so what is read is the
        // frame as it last ended.
        fbo = d.frameFbo;
        width = d.frameW, height = d.frameH;
    }
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

} // namespace platform::gl
