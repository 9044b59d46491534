#pragma once
// A texture drawn as it is on a canvas (render textures: the mini-map, the mirrors).
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class Texture;

class RawImage : public Graphic {
public:
    // Resource path of a texture or render texture; or set `textureObject` at run time.
    std::string texture;
    std::shared_ptr<Texture> textureObject;
    Vector4 uvRect{0, 0, 1, 1};
    static void Fields(FieldSet<RawImage>& f);
};

} // namespace platform
