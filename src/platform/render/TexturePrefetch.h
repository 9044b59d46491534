#pragma once
// The world's surfaces (façades, roofs, paving, ground: SurfaceTextures.h) and road signs'
// faces (SignFace.h) are drawn as the scene asks for them, over a tenth of a second of one
// core in the middle of its load. So while a scene is built, the first of them asked for in
// a resource folder sets the others of that folder drawing on a helper thread, and the scene
// finds them made. One the helper has not reached yet is drawn where it is asked for, as
// before; one whose file has changed since, or that is neither, is always drawn there; what
// the scene did not ask for is dropped once it is built. The same pixels either way.
#include <memory>
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/render/Texture.h"

namespace platform {

// The texture resource `path` drawn by the helper from this very description, or null
// (then the caller makes it itself). The first call for a surface or sign of a folder sets
// the folder's others drawing.
std::shared_ptr<Texture> TakePrefetchedTexture(const Json& asset, const std::string& path);

// The scene is built: the helper stops, and what it drew that nobody took is dropped.
void EndTexturePrefetch();

} // namespace platform
