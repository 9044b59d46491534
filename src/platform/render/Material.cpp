/*
 * Holds a material's shader, properties and keywords, and converts them to and from content JSON.
 * Descriptions from asset files and inline ones both go through BuildMaterial, which collects
 * problems in a LoadContext and makes a material only when there are none; FromJson turns those
 * problems into an exception, while field reading leaves them in the caller's context. The setters
 * for shader, properties and keywords raise version_, which together with the unique id tells a
 * backend when its kept data is stale.
 */
#include "platform/render/Material.h"

#include <atomic>

#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/MaterialFields.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/TextureFields.h"

namespace platform {

namespace {
// Atomic, so materials made on different threads still get different ids.
std::atomic<uint64_t> g_nextMaterialId{1};
}

// shader_ is dereferenced without a check elsewhere, so "Standard" has to be registered before a
// material is made without a shader. The default name also tells the asset loader that the content
// gave none.
Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Find("Standard")), id_(g_nextMaterialId++) {
    name = "Material";
}

// The copy gets its own id and starts again at version 1, so a backend must not compare versions
// across ids. resourcePath stays empty, which makes a copy of a loaded material serialise as a
// full description and not as the original's path.
Material::Material(const Material& o)
    : name(o.name + " (Instance)"), mainTextureScale(o.mainTextureScale), mainTextureOffset(o.mainTextureOffset),
      renderQueue(o.renderQueue), shader_(o.shader_), colors_(o.colors_), floats_(o.floats_), textures_(o.textures_),
      keywords_(o.keywords_), id_(g_nextMaterialId++) {}

void Material::SetShader(const Shader* s) {
    if (!s) {
        Log::Debug("material '", name, "': no such shader, keeping '", shader_->name, "'");
        return;
    }
    shader_ = s;
    ++version_;
}

void Material::SetColor(std::string_view property, const Color& c) {
    // The map's transparent comparator lets find take the string_view directly; a std::string is
    // built only when the property is first set.
    auto it = colors_.find(property);
    if (it == colors_.end()) colors_.emplace(std::string(property), c);
    else it->second = c;
    ++version_;
}

// Unset properties fall back by name: white for "_Color", dark grey for "_SpecColor", black for
// the rest. HasColor still reports false for them.
Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    if (it != colors_.end()) return it->second;
    if (property == "_Color") return Color::White();
    if (property == "_SpecColor") return {0.2f, 0.2f, 0.2f, 1};
    return Color::Black();
}

bool Material::HasColor(std::string_view property) const { return colors_.count(property) > 0; }

void Material::SetFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it == floats_.end()) floats_.emplace(std::string(property), v);
    else it->second = v;
    ++version_;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::HasFloat(std::string_view property) const { return floats_.count(property) > 0; }

void Material::SetTexture(std::string_view property, TextureRef t) {
    auto it = textures_.find(property);
    if (it == textures_.end()) textures_.emplace(std::string(property), std::move(t));
    else it->second = std::move(t);
    ++version_;
}

TextureRef Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::EnableKeyword(std::string_view k) {
    // Only a real insertion raises the version, so enabling the same keyword repeatedly causes no
    // refresh.
    if (keywords_.insert(std::string(k)).second) ++version_;
}

void Material::DisableKeyword(std::string_view k) {
    auto it = keywords_.find(k);
    if (it != keywords_.end()) {
        keywords_.erase(it);
        ++version_;
    }
}

bool Material::IsKeywordEnabled(std::string_view k) const { return keywords_.count(k) > 0; }

// A queue of 0 or more overrides the shader. Otherwise 3000 puts a transparent shader above the
// 2500 limit in IsTransparent, and 2000 keeps an opaque one below it.
int Material::EffectiveRenderQueue() const {
    if (renderQueue >= 0) return renderQueue;
    return shader_->transparent ? 3000 : 2000;
}

// ---- content

namespace {

struct MaterialDescription {
    std::string shader = "Standard";
    Color color = Color::White();
    TextureRef texture;
    Vector2 tiling{1, 1};
    Vector2 offset{0, 0};
    Color emission = Color::Black();
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, TextureRef> textures;
    std::vector<std::string> keywords;
    int renderQueue = -1;
    std::string name;
};

// Pushing each key before reading its value lets an error name the property at fault; every Push
// needs its Pop.
template <typename V> void ReadMap(std::map<std::string, V>& out, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error("expected an object of properties, found " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.Push(it.key());
        V v{};
        FieldTraits<V>::Read(v, it.value(), ctx);
        out[it.key()] = v;
        ctx.Pop();
    }
}

MaterialRef BuildMaterial(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected a material description, found " + JsonTypeName(j));
        return nullptr;
    }
    MaterialDescription d;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        ctx.Push(k);
        // Accepted but ignored, so that they are not reported as unknown keys.
        if (k == "asset" || k == "comment") {
        } else if (k == "shader") FieldTraits<std::string>::Read(d.shader, v, ctx);
        else if (k == "name") FieldTraits<std::string>::Read(d.name, v, ctx);
        else if (k == "color") FieldTraits<Color>::Read(d.color, v, ctx);
        else if (k == "texture") FieldTraits<TextureRef>::Read(d.texture, v, ctx);
        else if (k == "tiling") FieldTraits<Vector2>::Read(d.tiling, v, ctx);
        else if (k == "offset") FieldTraits<Vector2>::Read(d.offset, v, ctx);
        else if (k == "emission") FieldTraits<Color>::Read(d.emission, v, ctx);
        else if (k == "floats") ReadMap(d.floats, v, ctx);
        else if (k == "colors") ReadMap(d.colors, v, ctx);
        else if (k == "textures") ReadMap(d.textures, v, ctx);
        else if (k == "keywords") FieldTraits<std::vector<std::string>>::Read(d.keywords, v, ctx);
        else if (k == "renderQueue") FieldTraits<int>::Read(d.renderQueue, v, ctx);
        else ctx.Error("unknown material key '" + k + "'");
        ctx.Pop();
    }
    // Looked up after the loop, so the default name is checked too; "shader" is pushed again
    // because the loop has already popped it.
    const Shader* shader = Shader::Find(d.shader);
    if (!shader) {
        ctx.Push("shader");
        ctx.Error("unknown shader \"" + d.shader + "\"");
        ctx.Pop();
    }
    // Checked only here, so one load reports every problem found and not just the first.
    if (!ctx.ok()) return nullptr;
    auto m = std::make_shared<Material>(shader);
    if (!d.name.empty()) m->name = d.name;
    m->SetColor(d.color);
    if (d.texture) m->SetMainTexture(d.texture);
    m->mainTextureScale = d.tiling;
    m->mainTextureOffset = d.offset;
    if (d.emission != Color::Black()) m->SetColor("_EmissionColor", d.emission);
    // The maps are applied after the short keys and win over them: "_Color" in "colors" replaces
    // "color", and "_MainTex" in "textures" replaces "texture".
    for (auto& [k, v] : d.floats) m->SetFloat(k, v);
    for (auto& [k, v] : d.colors) m->SetColor(k, v);
    for (auto& [k, v] : d.textures) m->SetTexture(k, v);
    for (auto& k : d.keywords) m->EnableKeyword(k);
    m->renderQueue = d.renderQueue;
    return m;
}

} // namespace

std::shared_ptr<Material> Material::FromJson(const Json& j, const std::string& where) {
    LoadContext ctx(where);
    auto m = BuildMaterial(j, ctx);
    if (!m) {
        std::string msg;
        // One error per line.
        for (const auto& e : ctx.errors()) msg += (msg.empty() ? "" : "\n") + e;
        throw ContentError(msg);
    }
    return m;
}

// Writes keys that BuildMaterial reads. Emission has no key of its own here: it goes out as
// "_EmissionColor" under "colors".
Json Material::ToJson() const {
    Json j = Json::object();
    j["shader"] = shader_->name;
    j["name"] = name;
    j["color"] = FieldTraits<Color>::Write(color());
    if (auto t = mainTexture()) j["texture"] = FieldTraits<TextureRef>::Write(t);
    j["tiling"] = FieldTraits<Vector2>::Write(mainTextureScale);
    j["offset"] = FieldTraits<Vector2>::Write(mainTextureOffset);
    Json floats = Json::object(), colors = Json::object(), textures = Json::object();
    for (auto& [k, v] : floats_) floats[k] = v;
    for (auto& [k, v] : colors_)
        if (k != "_Color") colors[k] = FieldTraits<Color>::Write(v);
    // The main texture is already written as "texture".
    for (auto& [k, v] : textures_)
        if (k != "_MainTex") textures[k] = FieldTraits<TextureRef>::Write(v);
    if (!floats.empty()) j["floats"] = floats;
    if (!colors.empty()) j["colors"] = colors;
    if (!textures.empty()) j["textures"] = textures;
    if (!keywords_.empty()) j["keywords"] = Json(std::vector<std::string>(keywords_.begin(), keywords_.end()));
    // Left out when negative, so reading it back gives -1 and the shader decides again.
    if (renderQueue >= 0) j["renderQueue"] = renderQueue;
    return j;
}

void RegisterMaterialAssets() {
    Resources::RegisterLoader<Material>("Material", [](const Json& j, const std::string& path) {
        auto m = Material::FromJson(j, "resources/" + path + ".json");
        m->resourcePath = path;
        // A material still carrying the default name takes the last part of its path:
        // "Materials/Road" becomes "Road".
        if (m->name == "Material") {
            size_t slash = path.rfind('/');
            m->name = slash == std::string::npos ? path : path.substr(slash + 1);
        }
        return m;
    });
}

void FieldTraits<MaterialRef>::Read(MaterialRef& v, const Json& j, LoadContext& ctx) {
    // Cleared first, so a failed read leaves no material; null and an empty string mean the same
    // without an error.
    v = nullptr;
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (j.is_string()) {
        std::string error;
        v = LoadAssetOfKind<Material>(j.get<std::string>(), {"Material"}, error);
        if (!v) ctx.Error("material: " + error);
        return;
    }
    v = BuildMaterial(j, ctx);
}

Json FieldTraits<MaterialRef>::Write(const MaterialRef& v) {
    if (!v) return nullptr;
    // A loaded material is written as its path alone, so property changes made since loading are
    // not in the output.
    if (!v->resourcePath.empty()) return v->resourcePath;
    return v->ToJson();
}

} // namespace platform
