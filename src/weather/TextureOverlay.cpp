/*
 * Start hands the texture to a RawImage, and LateUpdate then lays out the RectTransform from the
 * current screen size, dividing pixels by the canvas scale so the texture keeps its own size.
 */
#include "weather/TextureOverlay.h"

#include "platform/content/Fields.h"
#include "platform/core/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/render/TextureFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace game {

using namespace platform;

void TextureOverlay::Fields(FieldSet<TextureOverlay>& f) {
    f("tex", &TextureOverlay::tex)("Offset", &TextureOverlay::Offset)("fromLeft", &TextureOverlay::fromLeft);
}

Vector2 TextureOverlay::Corner(int screenWidth, int screenHeight) const {
    const float x = fromLeft ? Offset.x : static_cast<float>(screenWidth) - Offset.x;
    // At 1080 pixels high an Offset.y of 100 gives 980, counted down from the top.
    const float y = static_cast<float>(screenHeight) - Offset.y;
    return Vector2(x, y);
}

void TextureOverlay::Start() {
    auto* img = gameObject().GetComponent<RawImage>();
    if (!img) img = gameObject().AddComponent<RawImage>();
    img->textureObject = tex;
    img->raycastTarget = false;
}

void TextureOverlay::LateUpdate() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect || !tex) return;
    Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    // Without a canvas or a positive scale, units count as pixels and the divisions below cannot
    // hit zero.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    const Vector2 corner = Corner(Screen::width(), Screen::height());
    // Anchored at the canvas' bottom-left corner, pivot at the texture's top left.
    rect->anchorMin = Vector2(0, 0);
    rect->anchorMax = Vector2(0, 0);
    rect->pivot = Vector2(0, 1);
    // Turns Corner's downward y into the upward one the anchors use: 1080 - 980 = 100, or 50 units
    // at scale 2.
    rect->anchoredPosition = Vector2(corner.x, static_cast<float>(Screen::height()) - corner.y) / scale;
    rect->sizeDelta = Vector2(static_cast<float>(tex->width()), static_cast<float>(tex->height())) / scale;
    rect->Apply();
}

} // namespace game
