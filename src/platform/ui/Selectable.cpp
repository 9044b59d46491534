/*
 * Tracks whether a control is hovered or pressed and tints its target graphic to match. The
 * pointer handlers and the enable and interactable changes update the flags, then call UpdateTint,
 * which picks the colour from the whole state. Whether the control is usable is looked up each
 * time by walking up the hierarchy, not stored.
 */
#include "platform/ui/Selectable.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace platform {

void Selectable::Fields(FieldSet<Selectable>& f) {
    f("interactable", &Selectable::interactable)("targetGraphic", &Selectable::targetGraphic);
    f("normalColor", &Selectable::normalColor)("highlightedColor", &Selectable::highlightedColor);
    f("pressedColor", &Selectable::pressedColor)("disabledColor", &Selectable::disabledColor);
}

void Selectable::Awake() {
    // A graphic set in content wins; otherwise the one on the same object is used, if there is
    // one.
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
    UpdateTint();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
    // Clears both flags, so that a control disabled under the pointer does not come back looking
    // pressed or highlighted.
    pressed_ = hovered_ = false;
    UpdateTint();
}

void Selectable::SetInteractable(bool on) {
    interactable = on;
    // hovered_ is kept: a control made usable again with the pointer still over it shows its
    // highlight.
    if (!on) pressed_ = false;
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable)
            return false;
    return true;
}

// The order is the priority: disabled beats pressed, which beats hovered. A canvas group changing
// above does not call this; the new tint shows at the next update.
void Selectable::UpdateTint() {
    if (!targetGraphic) return;
    if (!IsInteractable()) targetGraphic->CrossFadeColor(disabledColor);
    else if (pressed_) targetGraphic->CrossFadeColor(pressedColor);
    else if (hovered_) targetGraphic->CrossFadeColor(highlightedColor);
    else targetGraphic->CrossFadeColor(normalColor);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Runs without an IsInteractable check, so a control blocked in mid-press still lets go.
    pressed_ = false;
    UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    UpdateTint();
}

} // namespace platform
