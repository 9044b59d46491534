/*
 * Makes a picture by building a temporary stage object with a model and a camera below it,
 * rendering once and keeping the render texture in a process-wide map. Show asks Get for the
 * picture and puts the sprite on a RawImage when Get gives null. The camera draws only the
 * "Upgrade" layer, so trailer copies are moved onto it first.
 */
#include "garage/TruckPictures.h"

#include <map>

#include "garage/Custom.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

using namespace platform;

namespace game {

namespace {
constexpr int kWidth = 384, kHeight = 240;
// Where the photographs are taken: far below the world and away from the editor's stage.
const Vector3 kStage(0, -3000, 400);

// Built on the first call and returned by reference, so Get and Clear work on the same map.
std::map<std::string, std::shared_ptr<RenderTexture>>& Cache() {
    static std::map<std::string, std::shared_ptr<RenderTexture>> cache;
    return cache;
}

// Layers belong to single objects, so the whole tree is walked; a child left on its old layer
// would be missing from the picture.
void ToLayer(SceneObject& o, int layer) {
    o.SetTag("Untagged");
    o.SetLayer(layer);
    for (size_t i = 0; i < o.transform().childCount(); ++i) ToLayer(o.transform().GetChild(i)->gameObject(), layer);
}

void Strip(SceneObject& o) {
    // An object may hold several components of one type, hence the loop. Removal has to be
    // immediate, or FindOn would keep returning the same component.
    for (const char* type : {"Drv_TruckTrailer", "Rigidbody", "ConfigurableJoint", "AudioSource", "Light"})
        while (Component* c = ComponentRegistry::Get().FindOn(o, type)) DestroyImmediate(c);
    for (size_t i = 0; i < o.transform().childCount(); ++i) Strip(o.transform().GetChild(i)->gameObject());
}

SceneObject* Model(const std::string& name, bool trailer, Transform& stage) {
    if (!trailer) return Custom::MakeDisplayCopy(name, stage, Custom::DisplayVariant::Editor);
    const SceneObject* templ = Resources::Load("Trailer/" + name);
    if (!templ) return nullptr;
    SceneObject* copy = Instantiate(*templ, &stage);
    if (Transform* wheels = copy->transform().Find("Wheel Colliders")) DestroyImmediate(&wheels->gameObject());
    Strip(*copy);
    ToLayer(*copy, Layers::NameToLayer("Upgrade"));
    return copy;
}
} // namespace

std::shared_ptr<RenderTexture> TruckPictures::Get(const std::string& name, bool trailer) {
    // The prefix keeps a truck and a trailer of the same name apart.
    const std::string key = (trailer ? "Trailer/" : "Truck/") + name;
    auto& cache = Cache();
    // Tests for the entry, not the pointer: a null stored for a missing model is returned too, so
    // its warning is not repeated until Clear.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    RenderSystem* rs = RenderSystem::Current();
    // Nothing is cached here, so a later call can still draw once a backend exists.
    if (!rs || !rs->backend()) return nullptr;

    SceneObject* stage = SceneObject::Create("PictureStage");
    stage->transform().SetPosition(kStage);
    SceneObject* model = Model(name, trailer, stage->transform());
    std::shared_ptr<RenderTexture> picture;
    if (!model) {
        Log::Warning("dealership: no model \"", key, "\" to draw its picture; the sprite is shown");
    } else {
        model->transform().SetLocalPosition(Vector3(0));
        model->transform().SetLocalRotation(QuatIdentity());
        picture = std::make_shared<RenderTexture>(kWidth, kHeight);
        SceneObject* eye = SceneObject::Create("Camera", &stage->transform());
        // Three-quarter front view; trailers are twice as long and stand back further.
        const float d = trailer ? 15.5f : 8.5f;
        const Quaternion look = Euler(16, 215, 0);
        // For a trailer this is (0, -2998.2, 398). The camera backs off from it by d against its
        // view direction, which keeps this point in the middle of the picture.
        const Vector3 centre = kStage + Vector3(0, trailer ? 1.8f : 1.5f, trailer ? -2.0f : 0.0f);
        eye->transform().SetRotation(look);
        eye->transform().SetPosition(centre + look * Vector3(0, 0, -d));
        Camera* cam = eye->AddComponent<Camera>();
        // The camera stays disabled because the explicit Render call below takes the one shot.
        cam->SetEnabled(false);
        cam->fieldOfView = 40;
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 80;
        cam->cullingMask = LayerMask(1u << Layers::NameToLayer("Upgrade"));
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0.2f, 0.24f, 0.3f, 1);
        cam->targetTexture = picture;
        cam->Render();
    }
    // Takes the model and camera with it, leaving the spot free for the next picture; the texture
    // lives on through its shared_ptr.
    DestroyImmediate(stage);
    cache[key] = picture;
    return picture;
}

void TruckPictures::Show(SceneObject* target, const std::string& name, bool trailer, const std::string& sprite) {
    if (!target) return;
    if (auto* raw = target->GetComponent<RawImage>()) {
        // Assigned even when null, which removes an earlier entry's picture before the sprite is
        // set.
        raw->textureObject = Get(name, trailer);
        if (!raw->textureObject) raw->texture = sprite;
        return;
    }
    if (auto* img = target->GetComponent<Image>()) img->sprite = sprite;
}

void TruckPictures::Clear() { Cache().clear(); }

} // namespace game
