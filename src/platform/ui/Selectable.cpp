#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace platform {

// ---------------------------------------------------------------- Selectable

void Selectable::Fields(FieldSet<Selectable>& f) {
    f("interactable", &Selectable::interactable)("targetGraphic", &Selectable::targetGraphic);
    f("normalColor", &Selectable::normalColor)("highlightedColor", &Selectable::highlightedColor);
    f("pressedColor", &Selectable::pressedColor)("disabledColor", &Selectable::disabledColor);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
    UpdateTint();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
    pressed_ = hovered_ = false;
    UpdateTint();
}

void Selectable::SetInteractable(bool on) {
    interactable = on;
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

// -------------------------------------------------------------------- Button

void Button::Fields(FieldSet<Button>& f) {
    f.Inherit<Selectable>();
    f("onClick", &Button::onClick);
    f.Method("Press", &Button::PressMethod);
}

void Button::PressMethod() { Press(); }

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// -------------------------------------------------------------------- Toggle

void Toggle::Fields(FieldSet<Toggle>& f) {
    f.Inherit<Selectable>();
    f("isOn", &Toggle::isOn)("group", &Toggle::group)("graphic", &Toggle::graphic)("onValueChanged", &Toggle::onValueChanged);
    f.Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::Awake() {
    Selectable::Awake();
    if (group) group->Register(this);
    UpdateGraphic();
}

void Toggle::OnDestroy() {
    if (group) group->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (group) group->Unregister(this);
    group = g;
    if (group) {
        group->Register(this);
        if (isOn) group->NotifyToggleOn(this, true);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    const bool before = isOn;
    isOn = on;
    if (group && group->isActiveAndEnabled() && isActiveAndEnabled()) {
        // In a group that may not be empty, the last toggle on stays on.
        if (isOn || (!group->AnyTogglesOn() && !group->allowSwitchOff)) {
            isOn = true;
            group->NotifyToggleOn(this, notify);
        }
    }
    UpdateGraphic();
    if (notify && before != isOn) onValueChanged.Invoke(isOn);
}

void Toggle::UpdateGraphic() {
    if (graphic) graphic->tint.a = isOn ? 1.0f : 0.0f;
}

void ToggleGroup::Fields(FieldSet<ToggleGroup>& f) { f("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    for (Toggle* t : std::vector<Toggle*>(toggles_)) {
        if (t == on || !t->isOn) continue;
        if (notify) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::Start() {
    // Exactly one on unless switching all off is allowed: keep the first that is on.
    Toggle* first = nullptr;
    for (Toggle* t : toggles_)
        if (t->isOn) {
            if (!first) first = t;
            else t->SetIsOnWithoutNotify(false);
        }
    if (!first && !allowSwitchOff && !toggles_.empty()) toggles_.front()->SetIsOnWithoutNotify(true);
}

// -------------------------------------------------------------------- Slider

void Slider::Fields(FieldSet<Slider>& f) {
    f.Inherit<Selectable>();
    f("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)("wholeNumbers", &Slider::wholeNumbers);
    f("value", &Slider::value)("fillRect", &Slider::fillRect)("handleRect", &Slider::handleRect);
    f("onValueChanged", &Slider::onValueChanged);
    f.Method("SetValue", &Slider::SetValue);
}

void Slider::Awake() {
    Selectable::Awake();
    Set(value, false);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value) {
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {n, 1};
        fillRect->Apply();
    }
    if (handleRect) {
        handleRect->anchorMin = {n, 0};
        handleRect->anchorMax = {n, 1};
        handleRect->Apply();
    }
}

void Slider::FromPointer(const Vector2& screen) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    Vector3 local = transform().InverseTransformPoint({screen.x, screen.y, transform().position().z});
    Rect r = rt->rect();
    if (r.width <= 0) return;
    SetNormalizedValue(Clamp01((local.x - r.x) / r.width));
}

void Slider::OnPointerDown(PointerEventData& d) {
    Selectable::OnPointerDown(d);
    if (IsInteractable()) FromPointer(d.position);
}

void Slider::OnDrag(PointerEventData& d) {
    if (IsInteractable()) FromPointer(d.position);
}

// ---------------------------------------------------------------- ScrollRect

void ScrollRect::Fields(FieldSet<ScrollRect>& f) {
    f("content", &ScrollRect::content)("viewport", &ScrollRect::viewport)("horizontal", &ScrollRect::horizontal);
    f("vertical", &ScrollRect::vertical)("clamped", &ScrollRect::clamped)("onValueChanged", &ScrollRect::onValueChanged);
}

void ScrollRect::OnBeginDrag(PointerEventData& d) {
    if (!content) return;
    dragStartContent_ = content->anchoredPosition;
    dragStartPointer_ = d.position;
}

void ScrollRect::OnDrag(PointerEventData& d) {
    if (!content) return;
    float scale = content->transform().lossyScale().x;
    if (scale <= 0) scale = 1;
    Vector2 delta = (d.position - dragStartPointer_) / scale;
    Vector2 p = dragStartContent_;
    if (horizontal) p.x += delta.x;
    if (vertical) p.y += delta.y;
    content->anchoredPosition = p;
    Clamp();
    content->Apply();
    onValueChanged.Invoke(normalizedPosition());
}

namespace {
Vector2 ViewSize(const ScrollRect& s) {
    if (s.viewport) return s.viewport->size();
    if (auto* rt = s.gameObject().GetComponent<RectTransform>()) return rt->size();
    return {0, 0};
}
} // namespace

void ScrollRect::Clamp() {
    if (!content || !clamped) return;
    Vector2 room = glm::max(content->size() - ViewSize(*this), Vector2(0));
    // Content hangs from the viewport's top-left: x moves left (negative), y moves up.
    content->anchoredPosition.x = platform::Clamp(content->anchoredPosition.x, -room.x, 0.0f);
    content->anchoredPosition.y = platform::Clamp(content->anchoredPosition.y, 0.0f, room.y);
}

Vector2 ScrollRect::normalizedPosition() const {
    if (!content) return {0, 0};
    Vector2 room = glm::max(content->size() - ViewSize(*this), Vector2(0));
    float x = room.x > 0 ? -content->anchoredPosition.x / room.x : 0;
    float y = room.y > 0 ? 1.0f - content->anchoredPosition.y / room.y : 1;
    return {Clamp01(x), Clamp01(y)};
}

void ScrollRect::SetNormalizedPosition(const Vector2& n) {
    if (!content) return;
    Vector2 room = glm::max(content->size() - ViewSize(*this), Vector2(0));
    content->anchoredPosition.x = -Clamp01(n.x) * room.x;
    content->anchoredPosition.y = (1.0f - Clamp01(n.y)) * room.y;
    content->Apply();
    onValueChanged.Invoke(normalizedPosition());
}

} // namespace platform
