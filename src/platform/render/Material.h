#pragma once
// Materials: a shader with its properties (colours, floats, textures by property name)
// and keywords. Content describes them as assets or inline:
//
//   {"asset": "Material", "shader": "Standard", "color": "#C03020",
//    "texture": "Textures/Asphalt", "tiling": [4, 40], "emission": [0, 0, 0],
//    "floats": {"_Glossiness": 0.2}, "colors": {"_SpecColor": [0.2, 0.2, 0.2]},
//    "textures": {"_Cube": "Cubemap"}, "keywords": ["_SPECULARHIGHLIGHTS_OFF"]}
//
// Properties the programs read: "_Color", "_MainTex" (with tiling and offset),
// "_EmissionColor" (also read as "_EmisColor"), "_Glossiness", "_Metallic", "_SpecColor",
// "_SpecularHighlights", "_Cube" (reflection cube map; the scene's reflection otherwise).
// Keyword "_SPECULARHIGHLIGHTS_OFF" switches highlights off.
// Keyword "_NIGHT_EMISSION" shows the emission only at night (RenderSettings::nightLight),
// masked by the main texture's alpha: a façade's lit windows; the surface stays opaque.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Math.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace platform {

class Material {
public:
    // The "Standard" shader when none is given.
    explicit Material(const Shader* shader = nullptr);
    // A copy with the same shader, properties and keywords (per-renderer instances).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    std::string resourcePath;

    const Shader* shader() const { return shader_; }
    // A null shader (a name Shader::Find did not know) leaves the material unchanged.
    void SetShader(const Shader* s);

    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    bool HasFloat(std::string_view property) const;

    TextureRef mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TextureRef t) { SetTexture("_MainTex", std::move(t)); }
    void SetTexture(std::string_view property, TextureRef t);
    TextureRef GetTexture(std::string_view property) const;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};

    void EnableKeyword(std::string_view k);
    void DisableKeyword(std::string_view k);
    bool IsKeywordEnabled(std::string_view k) const;
    const std::set<std::string, std::less<>>& shaderKeywords() const { return keywords_; }

    // Draw order: below 2500 opaque, from 2500 up blended. -1 takes the shader's.
    int renderQueue = -1;
    int EffectiveRenderQueue() const;
    bool IsTransparent() const { return EffectiveRenderQueue() >= 2500; }

    // Bumped by every change, so backends know when to refresh what they keep.
    uint64_t version() const { return version_; }
    uint64_t id() const { return id_; }

    // A material from an asset description; throws ContentError naming `where`.
    static std::shared_ptr<Material> FromJson(const Json& j, const std::string& where);
    Json ToJson() const;

private:
    const Shader* shader_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureRef, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
    uint64_t version_ = 1;
    uint64_t id_;
};

using MaterialRef = std::shared_ptr<Material>;

// Registers the "Material" asset kind.
void RegisterMaterialAssets();

} // namespace platform
