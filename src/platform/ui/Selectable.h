#pragma once
// The base of every control (buttons, toggles, sliders): whether it can be used, and
// the tint its target graphic takes when normal, highlighted, pressed or disabled.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/EventSystem.h"

namespace platform {

class Graphic;

// Tint transitions shared by every control.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    static void Fields(FieldSet<Selectable>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetInteractable(bool on);
    // Interactable and not blocked by a canvas group above.
    bool IsInteractable() const;

    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;

    bool isPressed() const { return pressed_; }

protected:
    void UpdateTint();
    bool pressed_ = false;
    bool hovered_ = false;
};

} // namespace platform
