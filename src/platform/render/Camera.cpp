/*
 * Keeps the list of enabled cameras, hands drawing to the render system and converts points
 * between world, viewport and screen. The conversions build on one another: TargetSize feeds
 * pixelRect, that feeds aspect and the projection, and the point methods combine the projection
 * with the view matrix. Nothing is cached, so a changed field, pose or target size counts from the
 * next call. Without a render system, drawing comes down to running the before and after hooks.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/ComponentList.h"
#include "platform/render/LayerMaskFields.h"
#include "platform/render/NamedEnumFields.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextureFields.h"

namespace platform {

LONGHAUL_NAMED_ENUM(CameraClearFlags, {"Skybox", CameraClearFlags::Skybox}, {"SolidColor", CameraClearFlags::SolidColor},
                    {"Depth", CameraClearFlags::Depth}, {"Nothing", CameraClearFlags::Nothing});

namespace {
// Built on first call, so it is ready however early a camera is enabled.
ComponentList<Camera>& List() {
    static ComponentList<Camera> l;
    return l;
}
} // namespace

Matrix4 ViewMatrixFor(const Vector3& position, const Quaternion& rotation) {
    // Our camera looks down +Z with +X right; GPU eye space looks down -Z. Flipping Z
    // turns one into the other without mirroring the picture.
    Matrix4 camToWorld = glm::translate(Matrix4(1), position) * glm::mat4_cast(rotation);
    // A point 5 m ahead of an unrotated camera at the origin is (0, 0, 5) in camera space and
    // becomes (0, 0, -5) here. The flip must come after the inverse, as it acts on camera space,
    // not on the world.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(camToWorld);
}

// The strings are the keys camera data uses, such as "farClipPlane", so renaming one cuts off the
// content that sets it.
void Camera::Fields(FieldSet<Camera>& f) {
    f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)("farClipPlane", &Camera::farClipPlane);
    f("orthographic", &Camera::orthographic)("orthographicSize", &Camera::orthographicSize);
    f("clearFlags", &Camera::clearFlags)("backgroundColor", &Camera::backgroundColor);
    f("cullingMask", &Camera::cullingMask)("rect", &Camera::rect)("depth", &Camera::depth);
    f("targetTexture", &Camera::targetTexture);
    f.Method("Render", &Camera::Render);
}

void Camera::OnEnable() { List().Add(this, registryIndex_); }
void Camera::OnDisable() { List().Remove(registryIndex_); }
void Camera::OnDestroy() { List().Remove(registryIndex_); }

const std::vector<Camera*>& Camera::allCameras() { return List().items(); }

// Among several tagged cameras the lowest serial wins, so the answer doesn't depend on the order
// in which they were enabled. The list is scanned on each call.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : List().items())
        if (c->gameObject().CompareTag("MainCamera") &&
            (!best || c->gameObject().serial() < best->gameObject().serial()))
            best = c;
    return best;
}

void Camera::Render() {
    if (RenderSystem* rs = RenderSystem::Current()) {
        rs->RenderCamera(*this);
        return;
    }
    // With nothing to draw, components that do their work in these hooks still get their calls, in
    // the usual order.
    SendPreRender();
    SendPostRender();
}

bool Camera::RenderToCubemap(RenderTexture& cube, int faceMask) {
    if (RenderSystem* rs = RenderSystem::Current()) return rs->RenderCubemap(*this, cube, faceMask);
    SendPreRender();
    SendPostRender();
    return false;
}

void Camera::SetReplacementShader(const Shader* shader, std::string tag) {
    replacement_ = shader;
    // Without a shader the tag is dropped too, so a null shader leaves the same state as
    // ResetReplacementShader.
    replacementTag_ = shader ? std::move(tag) : std::string();
}

void Camera::ResetReplacementShader() {
    replacement_ = nullptr;
    replacementTag_.clear();
}

void Camera::SendPreRender() {
    auto& comps = gameObject().components();
    // Indexed, with the size read anew each round, because a hook may add components to this
    // object and the growing list would invalidate iterators. One added that way is visited in the
    // same pass.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed() || !c->enabled()) continue;
        // CameraRenderHooks is a separate base beside Component, so only a dynamic cast can find
        // it.
        if (auto* h = dynamic_cast<CameraRenderHooks*>(c)) h->OnPreRender();
    }
}

void Camera::SendPostRender() {
    auto& comps = gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* h = dynamic_cast<CameraRenderHooks*>(c)) h->OnPostRender();
    }
}

Vector2 Camera::TargetSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vector4 Camera::pixelRect() const {
    Vector2 s = TargetSize();
    float x0 = Clamp01(rect.x), y0 = Clamp01(rect.y);
    // The edges are clamped, not the size: x 0.5 with width 0.75 on a 1920-pixel target runs from
    // 0.5 to 1, giving x 960 and width 960.
    float x1 = Clamp01(rect.x + rect.z), y1 = Clamp01(rect.y + rect.w);
    return {std::round(x0 * s.x), std::round(y0 * s.y), std::round((x1 - x0) * s.x), std::round((y1 - y0) * s.y)};
}

float Camera::aspect() const {
    Vector4 p = pixelRect();
    // An empty viewport counts as square, which keeps a zero or a division by zero out of the
    // projection.
    return p.w > 0 && p.z > 0 ? p.z / p.w : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const { return ViewMatrixFor(transform().position(), transform().rotation()); }

Matrix4 Camera::projectionMatrix() const {
    // Near stays above zero and far beyond near, whatever the fields hold; otherwise the matrix
    // would divide by zero.
    float n = std::max(nearClipPlane, 0.001f);
    float f = std::max(farClipPlane, n + 0.01f);
    if (orthographic) {
        float h = std::max(orthographicSize, 0.0001f), w = h * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(Clamp(fieldOfView, 0.01f, 179.0f) * kDeg2Rad, aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    Vector4 eye = worldToCameraMatrix() * Vector4(p, 1);
    Vector4 clip = projectionMatrix() * eye;
    float w = std::abs(clip.w) < 1e-9f ? 1e-9f : clip.w;
    // z is the distance along the view direction, negative behind the camera. A point on the axis
    // gives (0.5, 0.5).
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    Vector3 vp = WorldToViewportPoint(p);
    Vector4 r = pixelRect();
    return {r.x + vp.x * r.z, r.y + vp.y * r.w, vp.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
    // p.z is the distance in front of the camera.
    Matrix4 invP = glm::inverse(projectionMatrix());
    // Viewport 0..1 becomes clip -1..1, and z -1 is the near plane, so this is the eye-space point
    // under p on that plane.
    Vector4 nearPt = invP * Vector4(p.x * 2 - 1, p.y * 2 - 1, -1, 1);
    Vector3 dirEye = Vector3(nearPt) / nearPt.w;
    Vector3 eye;
    // Orthographic x and y don't change with depth. In perspective the near point is stretched
    // along its ray until its depth is p.z: with near at 0.3 and p.z 6, by 20. So p.z is measured
    // along the view axis, not along the ray.
    if (orthographic) eye = Vector3(dirEye.x, dirEye.y, -p.z);
    else eye = dirEye * (p.z / std::max(-dirEye.z, 1e-9f));
    Vector4 world = glm::inverse(worldToCameraMatrix()) * Vector4(eye, 1);
    return Vector3(world);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const {
    Vector4 r = pixelRect();
    // The lower bound of one pixel avoids dividing by zero when the viewport is empty.
    return ViewportToWorldPoint({(p.x - r.x) / std::max(r.z, 1.0f), (p.y - r.y) / std::max(r.w, 1.0f), p.z});
}

void Camera::ScreenPointToRay(const Vector2& p, Vector3& origin, Vector3& direction) const {
    // Two points under the same pixel, 1 m apart in depth, give a direction that holds for both
    // projections. Away from the centre of a perspective view they lie more than 1 m apart, hence
    // the normalising.
    Vector3 a = ScreenToWorldPoint({p.x, p.y, nearClipPlane});
    Vector3 b = ScreenToWorldPoint({p.x, p.y, nearClipPlane + 1.0f});
    origin = a;
    direction = Normalized(b - a);
}

} // namespace platform
