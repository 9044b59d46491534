#pragma once
// Shaders by name. The names content and the game use map onto a few real GPU programs
// of increasing cost:
//
//   Unlit        "Unlit/Color", "Unlit/Texture", "Unlit/Transparent", "Unlit/Flat"
//   VertexLit    "Mobile/Diffuse"                       lighting per vertex
//   Diffuse      "Legacy Shaders/Diffuse", "Legacy Shaders/Transparent/Diffuse"   per pixel
//   Standard     "Standard", "Standard (Specular setup)"   per-pixel specular, reflections
//
// Shader::Find returns null for a name it does not know; a material given a null shader
// keeps the one it has.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ShaderProgram { Unlit = 0, VertexLit = 1, Diffuse = 2, Standard = 3 };

class Shader {
public:
    std::string name;
    ShaderProgram program = ShaderProgram::Standard;
    // The specular-colour variant of the standard program (instead of metallic).
    bool specularSetup = false;
    // Blended after the opaque objects, back to front, without writing depth.
    bool transparent = false;
    // Ignores lights and fog; draws the material colour as it is (flat map looks).
    bool flat = false;
    // Unlit, lit by the emission colour instead of adding it: albedo x emission. The cab
    // interior uses it, so the game can light the cab with the colour of the sky outside.
    bool emissionLights = false;
    // Tags such as "RenderType" -> "Opaque", matched by replacement shaders.
    std::map<std::string, std::string, std::less<>> tags;
    // Relative GPU cost, 0 the cheapest.
    int cost() const { return static_cast<int>(program); }
    std::string Tag(std::string_view key) const;

    static const Shader* Find(std::string_view name);
    static const std::vector<const Shader*>& All();
};

} // namespace platform
