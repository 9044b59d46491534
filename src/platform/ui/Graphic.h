#pragma once
// Things drawn on a canvas: images, raw images and texts; masks and canvas groups.
#include <memory>
#include <string>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class RectTransform;
class Canvas;
class Texture;

class Graphic : public Component {
public:
    Color color = Color::White();
    // Only raycast targets receive pointers.
    bool raycastTarget = true;

    static void Fields(FieldSet<Graphic>& f);
    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Colour after the selectable's tint and the canvas groups' alpha.
    Color DrawColor() const;
    // Tint set by a Button/Toggle/Slider transition.
    Color tint = Color::White();
    void CrossFadeColor(const Color& target) { tint = target; }
};

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Resource path of the sprite (empty: a plain rectangle of `color`).
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    static void Fields(FieldSet<Image>& f);
    void SetFillAmount(float v) { fillAmount = Clamp01(v); }
};

class RawImage : public Graphic {
public:
    // Resource path of a texture or render texture; or set `textureObject` at run time.
    std::string texture;
    std::shared_ptr<Texture> textureObject;
    Vector4 uvRect{0, 0, 1, 1};
    static void Fields(FieldSet<RawImage>& f);
};

class Text : public Graphic {
public:
    enum class Anchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };
    enum class Style { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
    std::string text;
    int fontSize = 14;
    Anchor alignment = Anchor::UpperLeft;
    Style fontStyle = Style::Normal;
    bool richText = true;
    float lineSpacing = 1.0f;
    // Shrinks the font (down to bestFitMinSize) until the text fits.
    bool bestFit = false;
    int bestFitMinSize = 10;
    std::string font; // a font name; empty: the default UI font

    Text() { raycastTarget = false; }
    static void Fields(FieldSet<Text>& f);
    void SetText(std::string t) { text = std::move(t); }
};

// Children outside the mask's rectangle are not drawn and take no pointers.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    static void Fields(FieldSet<Mask>& f);
};

// Fades and blocks a whole subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    static void Fields(FieldSet<CanvasGroup>& f);
};

} // namespace platform
