#pragma once
// Pointer events for the UI. Each frame the event system takes the pointers (touches,
// and the mouse as one touch), hit-tests them against active raycast-target graphics
// from the top down, and delivers down, up, click, enter, exit and drag events to the
// nearest handler up the hierarchy.
#include <functional>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/HookGuard.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0};      // screen pixels, origin bottom-left
    Vector2 delta{0};
    Vector2 pressPosition{0};
    SceneObject* pointerPress = nullptr;   // object that took the press
    SceneObject* pointerDrag = nullptr;    // object that takes the drag
    SceneObject* pointerCurrentRaycast = nullptr; // object hit this frame
    bool dragging = false;
    bool eligibleForClick = false;
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };

// One pointer as the input layer reports it this frame.
struct PointerSample {
    int id = 0;
    Vector2 position{0};
    bool down = false; // held this frame
};

class EventSystem : public Component {
public:
    // Pixels a pointer must move before a press becomes a drag.
    float dragThreshold = 10.0f;

    static void Fields(FieldSet<EventSystem>& f);
    void Update() override;
    void OnDisable() override;

    // Where pointers come from; the input layer sets it. Tests may call Process directly.
    static std::function<std::vector<PointerSample>()> pointerSource;
    static EventSystem* current();

    // Handles one frame of pointer samples.
    void Process(const std::vector<PointerSample>& pointers);
    // The topmost raycast-target graphic under a screen point, or null.
    static Graphic* RaycastTop(const Vector2& screenPoint);
    // All raycast-target graphics under the point, topmost first.
    static std::vector<Graphic*> RaycastAll(const Vector2& screenPoint);
    bool IsPointerOverGameObject(int pointerId) const;

    // The object that would handle `Handler` for a hit on `hit` (walking up).
    template <typename Handler> static SceneObject* HandlerFor(SceneObject* hit) {
        for (SceneObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
            for (auto& c : o->components())
                if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return o;
        return nullptr;
    }
    template <typename Handler, typename Fn> static void Send(SceneObject* target, Fn fn) {
        if (!target) return;
        for (size_t i = 0; i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<Handler*>(c)) GuardHook(*c, "a pointer event", [&] { fn(*h); });
        }
    }

private:
    struct Tracked {
        PointerEventData data;
        Ref<SceneObject> press, drag, hover;
        bool wasDown = false;
    };
    std::vector<Tracked> tracked_;
};

} // namespace platform
