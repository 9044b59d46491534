#pragma once
// GLSL of the few real programs behind the shader names. Written for "#version 330 core"
// in the subset OpenGL ES 3.0 shares (explicit precision, layout locations, no
// desktop-only built-ins), so a port only swaps the version line.
//
// One source, compiled with defines:
//   PROGRAM_UNLIT, PROGRAM_VERTEXLIT, PROGRAM_DIFFUSE, PROGRAM_STANDARD   which lighting
//   SPECULAR_SETUP    specular colour instead of metallic (standard program)
//   SPECULAR_OFF      no highlights
//   FLAT              no lights, no fog: the colour as it is (map views)
//   SHADOWS, SPOTS    the sun's shadow map, and spot lights (u_spotCount of them)
// Features are compiled in or out rather than switched by uniforms: a software
// renderer runs both sides of a branch, so code that is not needed costs every pixel.
// The one exception is the night-only emission (u_nightMask): a mix, not a branch, and
// compiling a variant for it would cost the software renderer a program build at load.

namespace platform::gl {

inline const char* kLitVertex = R"GLSL(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;

uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform vec4 u_uvST;

out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_shadowPos;

#ifdef PROGRAM_VERTEXLIT
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform int u_spotCount;
uniform vec4 u_spotPos[4];
uniform vec4 u_spotDir[4];
uniform vec4 u_spotColor[4];
out vec3 v_sunLight;
out vec3 v_otherLight;
#endif

void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    // The inverse transpose of rotation x scale, without an inverse per vertex.
    mat3 m = mat3(model);
    vec3 invScale2 = vec3(1.0 / max(dot(m[0], m[0]), 1e-12), 1.0 / max(dot(m[1], m[1]), 1e-12),
                          1.0 / max(dot(m[2], m[2]), 1e-12));
    v_normal = normalize(m * (a_normal * invScale2));
    v_uv = a_uv * u_uvST.xy + u_uvST.zw;
#ifdef SHADOWS
    v_shadowPos = u_shadowMatrix * world;
#else
    v_shadowPos = vec4(0.0);
#endif
#ifdef PROGRAM_VERTEXLIT
    vec3 n = v_normal;
    v_sunLight = u_sunColor * max(dot(n, -u_sunDir), 0.0);
    vec3 other = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
#ifdef SPOTS
    for (int i = 0; i < 4; ++i) {
        if (i >= u_spotCount) break;
        vec3 toLight = u_spotPos[i].xyz - world.xyz;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float fall = clamp(1.0 - (d * d) / (u_spotPos[i].w * u_spotPos[i].w), 0.0, 1.0);
        float cone = smoothstep(u_spotDir[i].w, u_spotColor[i].w, dot(-l, u_spotDir[i].xyz));
        other += u_spotColor[i].rgb * max(dot(n, l), 0.0) * fall * fall * cone;
    }
#endif
    v_otherLight = other;
#endif
    gl_Position = u_viewProj * world;
}
)GLSL";

inline const char* kLitFragment = R"GLSL(
precision highp float;
precision highp sampler2DShadow;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_shadowPos;
#ifdef PROGRAM_VERTEXLIT
in vec3 v_sunLight;
in vec3 v_otherLight;
#endif
layout(location = 0) out vec4 o_color;

uniform vec4 u_color;
uniform sampler2D u_mainTex;
uniform sampler2D u_detailTex;
uniform vec3 u_emission;
uniform vec3 u_cameraPos;
uniform float u_nightLight; // 0 by day .. 1 at night
uniform float u_nightMask;  // 1: the emission shows at night only, where the texture's alpha says

uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_sunDir;   // the way the sunlight travels
uniform vec3 u_sunColor; // zero without a sun
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowStrength;
uniform float u_shadowTexel;

uniform int u_spotCount;
uniform vec4 u_spotPos[4];   // xyz, range
uniform vec4 u_spotDir[4];   // xyz, cos of the cone's edge
uniform vec4 u_spotColor[4]; // rgb, cos where the fall-off starts

uniform int u_fogMode; // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 u_fogColor;
uniform vec3 u_fogParams; // density, start, end

#ifdef PROGRAM_STANDARD
uniform float u_glossiness;
uniform float u_metallic;
uniform vec3 u_specColor;
uniform float u_specHighlights;
uniform samplerCube u_reflection;
uniform int u_hasReflection;
uniform vec3 u_skyColor;
uniform float u_reflectionIntensity;
#endif

float SunShadow(vec3 n) {
#ifndef SHADOWS
    return 1.0;
#else
    vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Surfaces turned from the sun need a larger bias to stay clear of acne.
    float slope = 1.0 - clamp(dot(n, -u_sunDir), 0.0, 1.0);
    float bias = u_shadowTexel * (1.5 + 4.0 * slope);
    float lit = texture(u_shadowMap, vec3(p.xy, p.z - bias));
    return mix(1.0, lit, u_shadowStrength);
#endif
}

vec3 ApplyFog(vec3 c) {
    if (u_fogMode == 0) return c;
    float d = length(v_worldPos - u_cameraPos);
    float f;
    if (u_fogMode == 1) f = (u_fogParams.z - d) / max(u_fogParams.z - u_fogParams.y, 1e-4);
    else if (u_fogMode == 2) f = exp(-u_fogParams.x * d);
    else f = exp(-(u_fogParams.x * d) * (u_fogParams.x * d));
    return mix(u_fogColor, c, clamp(f, 0.0, 1.0));
}

// What a surface leaves in the alpha: a blended one its coverage (blended over what is
// there), an opaque one all of it, whatever its texture's alpha holds.
#ifdef BLENDED
#define OUT_ALPHA(a) (a)
#else
#define OUT_ALPHA(a) 1.0
#endif
void main() {
    vec4 tex = texture(u_mainTex, v_uv);
    vec4 base = u_color * tex;
    base.rgb *= texture(u_detailTex, v_uv).rgb;
    // Lit windows: the alpha of a façade marks them, and the surface itself stays opaque.
    vec3 emission = u_emission * mix(1.0, tex.a * u_nightLight, u_nightMask);
    base.a = mix(base.a, u_color.a, u_nightMask);
#if defined(PROGRAM_UNLIT)
#ifdef EMISSION_LIGHTS
    vec3 c = base.rgb * u_emission;
#else
    vec3 c = base.rgb + emission;
#endif
#ifndef FLAT
    c = ApplyFog(c);
#endif
    o_color = vec4(c, OUT_ALPHA(base.a));
#elif defined(PROGRAM_VERTEXLIT)
    vec3 n = normalize(v_normal);
    vec3 c = base.rgb * (v_sunLight * SunShadow(n) + v_otherLight) + emission;
    o_color = vec4(ApplyFog(c), OUT_ALPHA(base.a));
#else
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_cameraPos - v_worldPos);
#ifdef PROGRAM_STANDARD
#ifdef SPECULAR_SETUP
    vec3 specColor = u_specColor;
    vec3 diffColor = base.rgb * (1.0 - max(max(specColor.r, specColor.g), specColor.b));
#else
    vec3 specColor = mix(vec3(0.04), base.rgb, u_metallic);
    vec3 diffColor = base.rgb * (1.0 - u_metallic);
#endif
    float shininess = exp2(10.0 * u_glossiness + 1.0);
    float specNorm = (shininess + 8.0) / 25.1327;
#ifdef SPECULAR_OFF
    float highlights = 0.0;
#else
    float highlights = u_specHighlights;
#endif
#else
    vec3 diffColor = base.rgb;
#endif
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    vec3 c = diffColor * ambient;

    vec3 l = -u_sunDir;
    float ndl = max(dot(n, l), 0.0);
    if (ndl > 0.0) {
        vec3 sun = u_sunColor * ndl * SunShadow(n);
        c += diffColor * sun;
#ifdef PROGRAM_STANDARD
        vec3 h = normalize(l + v);
        c += specColor * (pow(max(dot(n, h), 0.0), shininess) * specNorm * highlights) * sun;
#endif
    }
#ifdef SPOTS
    for (int i = 0; i < 4; ++i) {
        if (i >= u_spotCount) break;
        vec3 toLight = u_spotPos[i].xyz - v_worldPos;
        float d = length(toLight);
        vec3 sl = toLight / max(d, 1e-4);
        float fall = clamp(1.0 - (d * d) / (u_spotPos[i].w * u_spotPos[i].w), 0.0, 1.0);
        float cone = smoothstep(u_spotDir[i].w, u_spotColor[i].w, dot(-sl, u_spotDir[i].xyz));
        vec3 light = u_spotColor[i].rgb * (max(dot(n, sl), 0.0) * fall * fall * cone);
        c += diffColor * light;
#ifdef PROGRAM_STANDARD
        vec3 sh = normalize(sl + v);
        c += specColor * (pow(max(dot(n, sh), 0.0), shininess) * specNorm * highlights) * light;
#endif
    }
#endif
#ifdef PROGRAM_STANDARD
    vec3 r = reflect(-v, n);
    vec3 env = u_hasReflection != 0 ? texture(u_reflection, r).rgb : mix(u_ambientGround, u_skyColor, r.y * 0.5 + 0.5);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 reflectance = specColor + (max(vec3(u_glossiness), specColor) - specColor) * fresnel;
    c += env * reflectance * (u_reflectionIntensity * u_glossiness);
#endif
    c += emission;
    o_color = vec4(ApplyFog(c), OUT_ALPHA(base.a));
#endif
}
)GLSL";

inline const char* kDepthVertex = R"GLSL(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
uniform mat4 u_viewProj;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    gl_Position = u_viewProj * (model * vec4(a_position, 1.0));
}
)GLSL";

inline const char* kDepthFragment = R"GLSL(
precision highp float;
void main() {}
)GLSL";

inline const char* kUiVertex = R"GLSL(
precision highp float;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

inline const char* kUiFragment = R"GLSL(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_maskWrite;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 c = v_color * texture(u_tex, v_uv);
    // A mask marks the stencil only where its graphic is visible.
    if (u_maskWrite != 0 && c.a < 0.01) discard;
    o_color = c;
}
)GLSL";


// ---- passes over the finished frame (bloom, grading). One triangle covers the screen; its
// corners come from gl_VertexID, so no vertex data is bound.

inline const char* kPostVertex = R"GLSL(
precision highp float;
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// The passes of the bloom. PREFILTER, at an eighth of the frame's width: each output
// pixel averages the eight by eight pixels under it in sixteen bilinear taps, each weighed by
// the scene's share of it (the alpha: the UI over the scene does not bloom), and keeps only
// the bright part, with a soft knee below the threshold so the edge of what blooms does not
// show. SUM, at the eighth: the bright part and the wide glow added up, the wide part
// weighing twice its core (the soft halo round a lamp is most of it). Otherwise (a
// thirty-second of the width, from the eighth): the wide glow, blurred far enough round
// each pixel that, stretched over the frame, it comes out round and soft, not in squares.
// QUARTER: the frame at a quarter, each pixel the weighed average of the four by four under
// it, for the rest of the bloom on the CPU (CpuBloom).
inline const char* kBloomFragment = R"GLSL(
precision highp float;
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec2 u_texel;  // one texel of the source
uniform vec2 u_params; // threshold, knee
uniform sampler2D u_wide; // SUM: the wide glow
layout(location = 0) out vec4 o_color;
// The four by four texels round `at` (a corner between texels), in four bilinear taps.
vec3 Box(vec2 at) {
    return 0.25 * (texture(u_source, at + u_texel * vec2(-1.0, -1.0)).rgb + texture(u_source, at + u_texel * vec2(1.0, -1.0)).rgb +
                   texture(u_source, at + u_texel * vec2(-1.0, 1.0)).rgb + texture(u_source, at + u_texel * vec2(1.0, 1.0)).rgb);
}
void main() {
#ifdef PREFILTER
    // Sixteen taps, one in each two-by-two square of the eight by eight pixels under the
    // output pixel: every pixel of the frame counts once, so small lamps do not flicker.
    vec3 c = vec3(0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            vec4 t = texture(u_source, v_uv + u_texel * vec2(float(2 * x - 3), float(2 * y - 3)));
            c += t.rgb * t.a;
        }
    c *= 0.0625;
    // By luminance, not the largest channel: a clear blue sky is bright in blue alone.
    float bright = dot(c, vec3(0.2126, 0.7152, 0.0722));
    float knee = max(u_params.y, 1e-4);
    float soft = clamp(bright - u_params.x + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    // Scaled so that white gives its full colour: an 8-bit frame has little above the threshold.
    c *= max(soft, bright - u_params.x) / (max(bright, 1e-4) * max(1.0 - u_params.x, 0.05));
#elif defined(SUM)
    vec3 c = texture(u_source, v_uv).rgb + 2.0 * texture(u_wide, v_uv).rgb;
#elif defined(QUARTER)
    // The four by four pixels under the output pixel, weighed as in PREFILTER.
    vec4 t0 = texture(u_source, v_uv + u_texel * vec2(-1.0, -1.0)), t1 = texture(u_source, v_uv + u_texel * vec2(1.0, -1.0));
    vec4 t2 = texture(u_source, v_uv + u_texel * vec2(-1.0, 1.0)), t3 = texture(u_source, v_uv + u_texel * vec2(1.0, 1.0));
    vec3 c = 0.25 * (t0.rgb * t0.a + t1.rgb * t1.a + t2.rgb * t2.a + t3.rgb * t3.a);
#else
    // A round tent two of its own pixels out (the centre, the four diagonals and the four
    // neighbours one further along the axes) over the average of the four by four texels
    // under each: the glow reaches about ten texels of the eighth round what is bright.
    vec3 c = Box(v_uv) * 0.25;
    c += (Box(v_uv + u_texel * vec2(-4.0, -4.0)) + Box(v_uv + u_texel * vec2(4.0, -4.0)) +
          Box(v_uv + u_texel * vec2(-4.0, 4.0)) + Box(v_uv + u_texel * vec2(4.0, 4.0))) * 0.125;
    c += (Box(v_uv + u_texel * vec2(-8.0, 0.0)) + Box(v_uv + u_texel * vec2(8.0, 0.0)) +
          Box(v_uv + u_texel * vec2(0.0, -8.0)) + Box(v_uv + u_texel * vec2(0.0, 8.0))) * 0.0625;
#endif
    o_color = vec4(c, 1.0);
}
)GLSL";

// The frame's final pass, from the frame (the scene with the UI over it) to the window or
// to an image the frame is read from: the bloom added (BLOOM) and the colour grade applied
// (GRADE: the curve of ColorGrade::Apply in the few steps of ColorGrade::Affine, worked out
// per pixel, which a software renderer does faster than a lookup in a 3D table), SMOOTH: the edges smoothed on the way
// (QualityLevel::smoothEdges), before the bloom and grade. All of it only in the scene's
// share of each pixel (the alpha), so the UI neither glows nor takes the grade.
inline const char* kCompositeFragment = R"GLSL(
precision highp float;
in vec2 v_uv;
uniform sampler2D u_frame;
uniform sampler2D u_bloom; // the bloom (see the passes of the bloom), an eighth of the width
uniform float u_intensity;
uniform mat3 u_gradeLinear, u_gradeAbove; // the grade in few steps (ColorGrade::Affine)
uniform vec3 u_gradeOffset;
uniform float u_gradeExposure;
layout(location = 0) out vec4 o_color;
#ifdef SMOOTH
// Edges found by the contrast of the four diagonal neighbours, then blended along the edge
// (across its gradient) with two pairs of bilinear taps; the wider pair is kept unless it
// reaches past the local range, which would smear a thin line or a small detail. Where a
// tap touches the UI (less than all scene in the alpha) the pixel stays `plain`: the UI's
// edges are never blended into the scene round them.
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 Smoothed(sampler2D s, vec3 plain) {
    vec2 texel = 1.0 / vec2(textureSize(s, 0));
    vec2 uv = v_uv;
    vec4 tnw = textureLodOffset(s, uv, 0.0, ivec2(-1, 1)), tne = textureLodOffset(s, uv, 0.0, ivec2(1, 1));
    vec4 tsw = textureLodOffset(s, uv, 0.0, ivec2(-1, -1)), tse = textureLodOffset(s, uv, 0.0, ivec2(1, -1));
    float nw = Luma(tnw.rgb), ne = Luma(tne.rgb), sw = Luma(tsw.rgb), se = Luma(tse.rgb);
    float lm = Luma(plain);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * texel;
    vec4 a1 = textureLod(s, uv + dir * (1.0 / 3.0 - 0.5), 0.0), a2 = textureLod(s, uv + dir * (2.0 / 3.0 - 0.5), 0.0);
    vec4 b1 = textureLod(s, uv - dir * 0.5, 0.0), b2 = textureLod(s, uv + dir * 0.5, 0.0);
    float scene = min(min(min(tnw.a, tne.a), min(tsw.a, tse.a)), min(min(a1.a, a2.a), min(b1.a, b2.a)));
    if (scene < 0.999) return plain;
    vec3 a = 0.5 * (a1.rgb + a2.rgb);
    vec3 b = a * 0.5 + 0.25 * (b1.rgb + b2.rgb);
    float lb = Luma(b);
    return (lb < lo || lb > hi) ? a : b;
}
#endif
void main() {
    // The texel under the pixel, sampled nearest unless the frame is scaled (see ComposeInto).
    vec4 frame = texture(u_frame, v_uv);
    // The scene's share of it is in the alpha; the scene under the UI is taken to be what a
    // dark veil leaves of it, which is exact for one and near enough under a light one.
    float share = frame.a;
    // (All scene, the share is one and the scene the frame itself; no share, the scene is
    // whatever it comes out as: none of it is shown.)
    vec3 scene = min(frame.rgb * (1.0 / max(share, 1.0 / 255.0)), vec3(1.0));
#ifdef SMOOTH
    vec3 c = share >= 0.999 ? Smoothed(u_frame, scene) : scene;
#else
    vec3 c = scene;
#endif
#ifdef BLOOM
    c += texture(u_bloom, v_uv).rgb * u_intensity;
#endif
#ifdef GRADE
    // (Nothing here is below zero: the scene and the bloom are not.)
    c = min(c, 1.0);
    vec3 graded = u_gradeLinear * c + u_gradeOffset;
#ifdef GRADE_ABOVE
    graded += u_gradeAbove * max(c * u_gradeExposure - 1.0, 0.0);
#endif
    c = clamp(graded, 0.0, 1.0);
#endif
    // What the effects changed of the scene, in its share: the UI over it stays as drawn.
    o_color = vec4(clamp(frame.rgb + share * (c - scene), 0.0, 1.0), 1.0);
}
)GLSL";

} // namespace platform::gl
