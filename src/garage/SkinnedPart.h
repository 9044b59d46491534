#pragma once
// What the two skinned-part components (`texture` and `skindaf`) share: putting a skin into
// the main texture of their own renderer's material, the stored choice at start, and joining
// the two skin notifications while active.
#include <functional>

#include "platform/render/Texture.h"

namespace platform {
class Component;
}

namespace game::SkinnedPart {

// The chosen skin as stored ("renault"): 0 none, 1 the first, 2 the second. Any other value
// is no skin, said once in the log.
int StoredSkin();
// Puts `skin` into "_MainTex" of the owner's renderer's own material (nothing without one).
void Put(platform::Component& owner, const platform::TextureRef& skin);
// When the part starts: the stored skin, or the model's own texture.
void ApplyStored(platform::Component& owner, const platform::TextureRef& first, const platform::TextureRef& second);
// While active the part follows the apply buttons.
// `first` and `second` are the part's own changeskin and changeskin2.
void Join(platform::Component& owner, std::function<void()> first, std::function<void()> second);
void Leave(platform::Component& owner);

} // namespace game::SkinnedPart
