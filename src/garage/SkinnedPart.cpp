/*
 * Applies the saved skin choice to a component's own material. ApplyStored reads the stored number
 * once and sets the matching texture, if any. Join puts the component's two handlers into two
 * shared notices under its address, and they stay there until Leave is called with the same
 * component.
 */
#include "garage/SkinnedPart.h"

#include "garage/skinevent.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"

using namespace platform;

namespace game::SkinnedPart {

int StoredSkin() {
    const int v = Stores::Plain().GetInt(skinevent::kSkinKey);
    if (v >= 0 && v <= 2) return v;
    // Said once however many parts start: the save is left as it is until the player picks
    // a skin again.
    static int told = 0;
    static bool toldAny = false;
    // A different bad value is logged again: 7, 7, 9 gives two warnings.
    if (!toldAny || told != v) {
        Log::Warning("the stored skin ", v, " is none of 0, 1, 2; the trucks keep their own look");
        told = v;
        toldAny = true;
    }
    return 0;
}

// An empty skin is ignored, so the material keeps the texture it has.
void Put(Component& owner, const TextureRef& skin) {
    if (!skin) return;
    if (Renderer* r = owner.gameObject().GetComponent<Renderer>())
        if (Material* m = r->material()) m->SetMainTexture(skin);
}

void ApplyStored(Component& owner, const TextureRef& first, const TextureRef& second) {
    switch (StoredSkin()) {
    case 1: Put(owner, first); break;
    case 2: Put(owner, second); break;
    default: break;
    }
}

void Join(Component& owner, std::function<void()> first, std::function<void()> second) {
    skinevent::batmanskin.Join(&owner, std::move(first));
    skinevent::spidermanskin.Join(&owner, std::move(second));
}

void Leave(Component& owner) {
    skinevent::batmanskin.Leave(&owner);
    skinevent::spidermanskin.Leave(&owner);
}

} // namespace game::SkinnedPart
