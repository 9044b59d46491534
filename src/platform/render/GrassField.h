#pragma once
// Grass along the roadsides and in the fields: strips of ground, each a segment from `a`
// to `b` in the object's XZ plane and a band beside it (`across`: from, to, metres to the
// left of a->b, negative to the right). The renderer scatters tufts of blades over the
// strips near the camera each frame, the same tufts in the same places every time, and
// draws them as one instanced batch; nothing per tuft is stored.
//
//   {"type": "GrassField", "spacing": 1.1, "strips": [[0, 0, 100, 0]], "across": [[7, 15]]}
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Material;
class Mesh;

class GrassField : public Component {
public:
    std::vector<Vector4> strips; // ax, az, bx, bz
    std::vector<Vector2> across; // one a strip; a missing band is 0..4 m to the left
    float spacing = 1.1f;        // metres between neighbouring tufts
    float height = 0.0f;         // of the ground, in the object's space

    static void Fields(FieldSet<GrassField>& f);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static const std::vector<GrassField*>& Enabled();

    // Appends the world matrix of every tuft within `distance` of `camera` that `visible`
    // accepts (a world-space centre and radius). Tufts shrink to nothing over the last
    // fifth of the distance, so the edge does not pop. Returns how many it added.
    template <typename Visible>
    size_t Scatter(const Vector3& camera, float distance, Visible&& visible, std::vector<Matrix4>& out) const;

    // The tuft every field draws, and its material (blades dark at the root, light at the tip).
    static const Mesh& TuftMesh();
    static const Material& TuftMaterial();
    static constexpr float kTuftRadius = 0.5f;

private:
    struct Tuft {
        Vector3 position;
        float yaw, scale;
    };
    // Tufts of strip `k` within `distance` of the local point `c`, as local positions.
    void StripTufts(size_t k, const Vector3& c, float distance, std::vector<Tuft>& out) const;
    int registryIndex_ = -1;
};

template <typename Visible>
size_t GrassField::Scatter(const Vector3& camera, float distance, Visible&& visible, std::vector<Matrix4>& out) const {
    if (distance <= 0 || strips.empty()) return 0;
    const Matrix4& world = transform().localToWorldMatrix();
    const Vector3 local = Vector3(glm::inverse(world) * Vector4(camera, 1));
    static thread_local std::vector<Tuft> tufts;
    size_t added = 0;
    const float fadeStart = distance * 0.8f;
    for (size_t k = 0; k < strips.size(); ++k) {
        tufts.clear();
        StripTufts(k, local, distance, tufts);
        for (const Tuft& t : tufts) {
            Vector3 p = Vector3(world * Vector4(t.position, 1));
            float d = Distance(p, camera);
            float s = t.scale * Clamp01((distance - d) / (distance - fadeStart));
            if (s < 0.05f || !visible(p, kTuftRadius * t.scale)) continue;
            Matrix4 m = glm::translate(Matrix4(1), p) * glm::rotate(Matrix4(1), t.yaw, Vector3(0, 1, 0));
            out.push_back(glm::scale(m, Vector3(s)));
            ++added;
        }
    }
    return added;
}

} // namespace platform
