#pragma once
// Procedural surfaces for the world: façades, roofs, paving, asphalt, grass, earth, rock and
// concrete. Each is drawn from its description alone (colours, style, seed), so it looks the
// same on every run, and tiles where the texture repeats.
//
//   {"asset": "Texture", "kind": "facade", "style": "brick", "width": 256, "height": 256,
//    "color": "#9C4A32", "color2": "#27313C", "seed": 4}
//
// A façade holds kFacadeBays bays side by side and, from the bottom, the ground storey (shop
// windows and a door) and kFacadeUpperStoreys upper storeys. The "building" mesh maps its walls
// onto that layout (Mesh.cpp). The alpha channel marks the windows that are lit at night (0
// elsewhere), for materials with the "_NIGHT_EMISSION" keyword.
#include <string>

#include "platform/render/Texture.h"

namespace platform {

constexpr int kFacadeBays = 4;
constexpr int kFacadeUpperStoreys = 4;
constexpr int kFacadeRows = 1 + kFacadeUpperStoreys;

// Whether `kind` is one of the surfaces here.
bool IsSurfaceKind(const std::string& kind);
// The styles a kind knows (empty for kinds without styles), for error messages.
const char* SurfaceStyles(const std::string& kind);
// Fills `t` (RGBA8, already of the description's size) with the surface. False with `error`
// set for a style the kind does not know.
bool DrawSurface(const TextureDescription& d, Texture& t, std::string& error);

} // namespace platform
