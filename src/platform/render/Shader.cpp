/*
 * Holds the fixed table of shaders and resolves names from content to entries in it. The table is
 * built on first use and then lives until the program ends, so the plain pointers from Find() and
 * All() can be kept and compared.
 */
#include "platform/render/Shader.h"

#include <memory>

#include "platform/content/Fields.h"
#include "platform/render/ShaderFields.h"

namespace platform {

namespace {

std::vector<std::unique_ptr<Shader>> MakeShaders() {
    std::vector<std::unique_ptr<Shader>> out;
    // Returns the new entry so that a rare flag can be set on the same line. Each shader has its
    // own allocation, so its address holds while the vector grows.
    auto add = [&](std::string name, ShaderProgram p, bool transparent = false) -> Shader& {
        auto s = std::make_unique<Shader>();
        s->name = std::move(name);
        s->program = p;
        s->transparent = transparent;
        // Both tags follow from the one flag, so they cannot disagree with it.
        s->tags["RenderType"] = transparent ? "Transparent" : "Opaque";
        s->tags["Queue"] = transparent ? "Transparent" : "Geometry";
        out.push_back(std::move(s));
        return *out.back();
    };
    add("Standard", ShaderProgram::Standard);
    add("Standard (Specular setup)", ShaderProgram::Standard).specularSetup = true;
    add("Legacy Shaders/Diffuse", ShaderProgram::Diffuse);
    add("Legacy Shaders/Transparent/Diffuse", ShaderProgram::Diffuse, true);
    add("Mobile/Diffuse", ShaderProgram::VertexLit);
    add("Unlit/Color", ShaderProgram::Unlit);
    add("Unlit/Texture", ShaderProgram::Unlit);
    add("Unlit/Transparent", ShaderProgram::Unlit, true);
    add("Unlit/Flat", ShaderProgram::Unlit).flat = true;
    add("Longhaul/Cab", ShaderProgram::Unlit).emissionLights = true;
    return out;
}

const std::vector<std::unique_ptr<Shader>>& Shaders() {
    static const auto shaders = MakeShaders();
    return shaders;
}

} // namespace

// A missing tag gives an empty string, the same as a tag set to empty.
std::string Shader::Tag(std::string_view key) const {
    auto it = tags.find(key);
    return it == tags.end() ? std::string() : it->second;
}

// The match is exact, including case: "unlit/color" finds nothing.
const Shader* Shader::Find(std::string_view name) {
    for (const auto& s : Shaders())
        if (s->name == name) return s.get();
    return nullptr;
}

const std::vector<const Shader*>& Shader::All() {
    // The lambda runs once, on the first call; the order is that of the table.
    static const std::vector<const Shader*> all = [] {
        std::vector<const Shader*> v;
        for (const auto& s : Shaders()) v.push_back(s.get());
        return v;
    }();
    return all;
}

void FieldTraits<const Shader*>::Read(const Shader*& v, const Json& j, LoadContext& ctx) {
    // Cleared first, so a bad value leaves null rather than the previous shader. JSON null and an
    // empty string also give null, but without an error.
    v = nullptr;
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) return ctx.Error("expected a shader name, found " + JsonTypeName(j));
    v = Shader::Find(j.get<std::string>());
    if (!v) {
        std::string known;
        // Lists the valid names in the message, quoted and separated by commas: "Standard",
        // "Standard (Specular setup)" and so on.
        for (const Shader* s : Shader::All()) known += (known.empty() ? "" : ", ") + ("\"" + s->name + "\"");
        ctx.Error("unknown shader \"" + j.get<std::string>() + "\" (known: " + known + ")");
    }
}

} // namespace platform
