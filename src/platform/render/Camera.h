#pragma once
// Cameras. Every enabled camera on an active object draws each frame, in order of
// `depth`, into its target texture or the screen. A disabled camera draws only when
// asked (`Render()`): the mini-map and the mirrors render on demand at their own rates.
//
//   {"type": "Camera", "fieldOfView": 60, "farClipPlane": 1500,
//    "cullingMask": ["Default", "Road"], "targetTexture": "Textures/MirrorRT"}
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/LayerMask.h"
#include "platform/render/NamedEnum.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace platform {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
LONGHAUL_NAMED_ENUM_DECLARATION(CameraClearFlags);

// Components on a camera's object that want to know when it draws derive from this too
// (besides Component): the camera calls them just before and just after each render.
class CameraRenderHooks {
public:
    virtual ~CameraRenderHooks() = default;
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height, for orthographic cameras
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    LayerMask cullingMask = LayerMask::Everything();
    // Normalised viewport on the target: x, y, width, height.
    Vector4 rect{0, 0, 1, 1};
    float depth = 0.0f;
    RenderTextureRef targetTexture;

    static void Fields(FieldSet<Camera>& f);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Draws now, into the target texture or the screen (on demand).
    void Render();
    // Draws the six faces seen from this camera's position into a cube render texture,
    // with this camera's clip planes and culling mask. False when `cube` is not a cube
    // map or nothing can draw (no window).
    bool RenderToCubemap(RenderTexture& cube, int faceMask = 63);

    // Draws the objects whose shader has `tag` with the replacement's value of it, all
    // with the replacement shader; an empty tag replaces every shader.
    void SetReplacementShader(const Shader* shader, std::string tag);
    void ResetReplacementShader();
    const Shader* replacementShader() const { return replacement_; }
    const std::string& replacementTag() const { return replacementTag_; }

    // The first enabled camera tagged "MainCamera" on an active object, or null.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    // Pixel size of what the camera draws into (its target, or the screen).
    Vector2 TargetSize() const;
    // The viewport in target pixels: x, y, width, height.
    Vector4 pixelRect() const;
    float aspect() const;

    // The view matrix for the GPU (right-handed eye space looking down -Z) and the projection.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    // Screen points are in pixels from the bottom-left of the target, z in metres from the camera.
    Vector3 WorldToScreenPoint(const Vector3& p) const;
    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 ViewportToWorldPoint(const Vector3& p) const;
    Vector3 ScreenToWorldPoint(const Vector3& p) const;
    void ScreenPointToRay(const Vector2& p, Vector3& origin, Vector3& direction) const;

    // Runs the before/after hooks of the components on this object (the renderer calls these).
    void SendPreRender();
    void SendPostRender();

private:
    const Shader* replacement_ = nullptr;
    std::string replacementTag_;
    int registryIndex_ = -1;
};

// The right-handed view matrix the GPU uses for a left-handed pose.
Matrix4 ViewMatrixFor(const Vector3& position, const Quaternion& rotation);

} // namespace platform
