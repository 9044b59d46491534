#pragma once
// Draws a texture on the screen at its own pixel size, a fixed offset from a corner: x from
// the left edge (`fromLeft`) or the right, y from the bottom, the offset naming the
// texture's top-left corner. It shows through a RawImage on its object (made when missing),
// under a screen canvas; each frame it is placed again, so it follows a change of size.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace game {

class TextureOverlay : public platform::Component {
public:
    platform::TextureRef tex;
    platform::Vector2 Offset{0, 0};
    bool fromLeft = true;

    static void Fields(platform::FieldSet<TextureOverlay>& f);
    void Start() override;
    void LateUpdate() override;
    // The texture's top-left corner in screen pixels, origin at the top left.
    platform::Vector2 Corner(int screenWidth, int screenHeight) const;
};

} // namespace game
