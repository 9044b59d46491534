/*
 * Turns each frame's pointer samples into UI events. Update makes this instance current and hands
 * the source's samples to Process, which keeps one record per pointer id between frames. For each
 * sample it hit-tests the screen, settles the hover, then compares the held state with the
 * previous one to choose press, drag or release. HandlerFor finds the receiver up the hierarchy
 * and Send calls it. Press, drag and hover targets are held as Refs, because a handler may destroy
 * objects between events.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

namespace platform {

std::function<std::vector<PointerSample>()> EventSystem::pointerSource;

namespace {
EventSystem* g_current = nullptr;

// True when the graphic must let the point through: an enabled group on it or above it has
// blocksRaycasts off, or an enabled mask above it does not contain the point. A mask on the
// graphic itself needs no test here, since RaycastAll has already checked that rectangle.
bool BlockedOrMasked(const Graphic& g, const Vector2& p) {
    for (const Transform* t = g.transform().parent(); t; t = t->parent()) {
        const SceneObject& o = t->gameObject();
        if (auto* cg = o.GetComponent<CanvasGroup>(); cg && cg->isActiveAndEnabled() && !cg->blocksRaycasts) return true;
        if (auto* m = o.GetComponent<Mask>(); m && m->isActiveAndEnabled())
            if (auto* rt = o.GetComponent<RectTransform>(); rt && !rt->ContainsScreenPoint(p)) return true;
    }
    if (auto* cg = g.gameObject().GetComponent<CanvasGroup>(); cg && cg->isActiveAndEnabled() && !cg->blocksRaycasts)
        return true;
    return false;
}
} // namespace

void EventSystem::Fields(FieldSet<EventSystem>& f) { f("dragThreshold", &EventSystem::dragThreshold); }

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::Update() {
    g_current = this;
    if (pointerSource) Process(pointerSource());
}

void EventSystem::OnDisable() {
    // Another event system may have become current since, and must stay so.
    if (g_current == this) g_current = nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(const Vector2& p) {
    std::vector<Graphic*> hits;
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return hits;
    // Top-level canvases in drawing order; within one, later in the hierarchy is on top.
    auto canvases = rt->activeScene().FindObjectsOfType<Canvas>();
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases) {
        Transform* parent = c->transform().parent();
        // Nested canvases are left out because the search below their root already reaches their
        // graphics; adding them would list those hits twice.
        if (!parent || !parent->gameObject().GetComponentInParent<Canvas>()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots) {
        for (Graphic* g : c->gameObject().GetComponentsInChildren<Graphic>()) {
            if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
            RectTransform* r = g->rectTransform();
            if (!r || !r->ContainsScreenPoint(p)) continue;
            if (BlockedOrMasked(*g, p)) continue;
            hits.push_back(g);
        }
    }
    // Hits were gathered bottom to top, so canvases with orders 0 and 5 give the hit from 5 first
    // after reversing.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Graphic* EventSystem::RaycastTop(const Vector2& p) {
    auto all = RaycastAll(p);
    return all.empty() ? nullptr : all.front();
}

// Answers from the hover stored by the last Process, without a new hit test; an unknown id gives
// false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (auto& t : tracked_)
        if (t.data.pointerId == pointerId) return t.hover.get() != nullptr;
    return false;
}

void EventSystem::Process(const std::vector<PointerSample>& pointers) {
    // Pointers that disappeared count as released where they were last seen.
    std::vector<PointerSample> samples = pointers;
    for (auto& t : tracked_) {
        bool present = std::any_of(samples.begin(), samples.end(), [&](auto& s) { return s.id == t.data.pointerId; });
        // The added sample is up, so a vanished touch still goes through the release branch and
        // its press and drag end.
        if (!present) samples.push_back({t.data.pointerId, t.data.position, false});
    }
    for (const PointerSample& s : samples) {
        auto it = std::find_if(tracked_.begin(), tracked_.end(), [&](auto& t) { return t.data.pointerId == s.id; });
        if (it == tracked_.end()) {
            Tracked t;
            t.data.pointerId = s.id;
            // Starting at the sample's own position makes the first delta zero.
            t.data.position = s.position;
            tracked_.push_back(t);
            // push_back may move the storage, so the iterator is taken afresh.
            it = tracked_.end() - 1;
        }
        Tracked& t = *it;
        PointerEventData& d = t.data;
        // Must come before the position is overwritten.
        d.delta = s.position - d.position;
        d.position = s.position;
        Graphic* top = RaycastTop(s.position);
        SceneObject* hit = top ? &top->gameObject() : nullptr;
        d.pointerCurrentRaycast = hit;

        SceneObject* hoverTarget = hit;
        // Compares the hit objects, not their handlers, so moving between two graphics inside one
        // control sends it an exit and then an enter.
        if (t.hover.get() != hoverTarget) {
            if (SceneObject* old = t.hover.get()) Send<IPointerExitHandler>(HandlerFor<IPointerExitHandler>(old), [&](auto& h) { h.OnPointerExit(d); });
            t.hover = hoverTarget;
            if (hoverTarget) Send<IPointerEnterHandler>(HandlerFor<IPointerEnterHandler>(hoverTarget), [&](auto& h) { h.OnPointerEnter(d); });
        }

        if (s.down && !t.wasDown) {
            d.pressPosition = s.position;
            d.delta = Vector2(0);
            d.dragging = false;
            d.eligibleForClick = true;
            SceneObject* press = HandlerFor<IPointerDownHandler>(hit);
            // An object that handles only clicks must still be recorded as the press, or the
            // release could not click it.
            if (!press) press = HandlerFor<IPointerClickHandler>(hit);
            t.press = press;
            d.pointerPress = press;
            Send<IPointerDownHandler>(press, [&](auto& h) { h.OnPointerDown(d); });
            t.drag = HandlerFor<IDragHandler>(hit);
            d.pointerDrag = t.drag.get();
        } else if (s.down && t.wasDown) {
            SceneObject* drag = t.drag.get();
            // With a threshold of 10, a press at (100, 100) becomes a drag at (106, 108), exactly
            // 10 pixels away. OnDrag then follows in the same frame.
            if (drag && !d.dragging && glm::length(s.position - d.pressPosition) >= dragThreshold) {
                d.dragging = true;
                Send<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(d); });
                // A drag taken by another object ends the press.
                if (SceneObject* press = t.press.get(); press && press != drag) {
                    Send<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(d); });
                    t.press = nullptr;
                    // When one object takes both press and drag, this is skipped and a click can
                    // still follow.
                    d.eligibleForClick = false;
                }
            }
            if (d.dragging && drag && d.delta != Vector2(0)) Send<IDragHandler>(drag, [&](auto& h) { h.OnDrag(d); });
        } else if (!s.down && t.wasDown) {
            SceneObject* press = t.press.get();
            // The up event goes to the pressed object even when the pointer is released elsewhere.
            Send<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(d); });
            SceneObject* clickHere = HandlerFor<IPointerClickHandler>(hit);
            // Press and release must lead to the same click handler; the two hits may be different
            // children of it.
            if (press && d.eligibleForClick && clickHere && clickHere == HandlerFor<IPointerClickHandler>(press))
                Send<IPointerClickHandler>(clickHere, [&](auto& h) { h.OnPointerClick(d); });
            if (d.dragging)
                if (SceneObject* drag = t.drag.get()) Send<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(d); });
            t.press = nullptr;
            t.drag = nullptr;
            d.pointerPress = d.pointerDrag = nullptr;
            d.dragging = false;
        }
        t.wasDown = s.down;
    }
    // Forget pointers that are up and no longer reported (touches that ended).
    std::erase_if(tracked_, [&](const Tracked& t) {
        bool present = std::any_of(pointers.begin(), pointers.end(), [&](auto& s) { return s.id == t.data.pointerId; });
        return !present && !t.wasDown;
    });
}

} // namespace platform
