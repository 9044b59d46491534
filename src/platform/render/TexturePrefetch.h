#pragma once
// The world's surfaces (façades, roofs, paving, ground: SurfaceTextures.h) and road signs'
// faces (SignFace.h) are drawn as the scene asks for them, over a tenth of a second of one
// core in the middle of its load. So when the first of them is asked for, the others under
// the resource folder "Textures" are drawn on a helper thread meanwhile, and the scene finds
// them made. One the helper has not reached yet is drawn where it is asked for, as before;
// one whose file has changed since, or that is neither, is always drawn there. The same
// pixels either way.
#include <memory>
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/render/Texture.h"

namespace platform {

// The texture resource `path` drawn by the helper from this very description, or null
// (then the caller makes it itself). The first call for a surface or sign starts the helper.
std::shared_ptr<Texture> TakePrefetchedTexture(const Json& asset, const std::string& path);

} // namespace platform
