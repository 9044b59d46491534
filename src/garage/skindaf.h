#pragma once
// A skinned part of a truck: its renderer's main texture becomes the first or the second
// skin when the player applies one, and the stored choice when it starts.
//
//   {"type": "skindaf", "mainTexture": "Truck/Skins/1", "mainTexture2": "Truck/Skins/2"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace game {

class skindaf : public platform::Component {
public:
    platform::TextureRef mainTexture;  // the first skin
    platform::TextureRef mainTexture2; // the second skin

    static void Fields(platform::FieldSet<skindaf>& f);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void changeskin();
    void changeskin2();
};

} // namespace game
