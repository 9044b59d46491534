#pragma once
// Pictures of the trucks and trailers for the dealership, drawn from the game's own models:
// each model is put on a small stage far below the world, photographed once into its own
// render texture and taken away. Later asks get the cached picture. Without a GPU (the
// headless game, tests) there is no picture and the catalogue's sprite is shown instead.
#include <memory>
#include <string>

namespace platform {
class RenderTexture;
class SceneObject;
} // namespace platform

namespace game {

class TruckPictures {
public:
    // The picture of "Truck/<name>" or "Trailer/<name>", or null.
    static std::shared_ptr<platform::RenderTexture> Get(const std::string& name, bool trailer);
    // Shows the picture of an entry on `target` (a RawImage gets the rendered picture; an
    // Image, or a RawImage when there is none, the catalogue's sprite).
    static void Show(platform::SceneObject* target, const std::string& name, bool trailer, const std::string& sprite);
    // Forgets the pictures (a new scene or a new GPU context).
    static void Clear();
};

} // namespace game
