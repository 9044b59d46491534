#include "world/OrbitMap.h"

#include "platform/content/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace game {

void OrbitMap::Fields(FieldSet<OrbitMap>& f) {
    f("MinX", &OrbitMap::MinX)("MaxX", &OrbitMap::MaxX)("MinY", &OrbitMap::MinY)("MaxY", &OrbitMap::MaxY);
    f("MinD", &OrbitMap::MinD)("MaxD", &OrbitMap::MaxD)("NavCam", &OrbitMap::NavCam);
    f("horizontalSpeed", &OrbitMap::horizontalSpeed)("verticalSpeed", &OrbitMap::verticalSpeed);
    f("distanceSpeed", &OrbitMap::distanceSpeed);
    // Set when the map is made and by the board; listed so they can be read.
    f("m_orbitX", &OrbitMap::m_orbitX)("m_orbitY", &OrbitMap::m_orbitY)("distance", &OrbitMap::distance);
}

// The view starts as the members are made (70, 1039, -1065); the board may have moved it
// before the page was first shown.
void OrbitMap::Awake() { SetOrbit(); }

Camera* OrbitMap::MapCamera() const {
    if (!NavCam) return nullptr;
    Transform* cam = NavCam->Find("MenuNavCam");
    return cam ? cam->gameObject().GetComponent<Camera>() : nullptr;
}

// The map is drawn only while its picture is on screen.
void OrbitMap::OnEnable() {
    if (Camera* c = MapCamera()) c->SetEnabled(true);
}

void OrbitMap::OnDisable() {
    clicked = false;
    if (Camera* c = MapCamera()) c->SetEnabled(false);
}

void OrbitMap::Update() {
    if (Input::touchCount() == 0) {
        // Mouse: drag to pan, the wheel to zoom.
        if (Input::GetMouseButton(0) && clicked) {
            m_orbitX -= Input::GetAxis("Mouse X") * horizontalSpeed;
            m_orbitY -= Input::GetAxis("Mouse Y") * verticalSpeed;
        }
        zoomFactor = Input::GetAxis("Mouse ScrollWheel") * 10;
        distance -= zoomFactor * distanceSpeed;
    } else if (clicked) {
        const int n = Input::touchCount();
        if (n == 1) {
            Touch t = Input::GetTouch(0);
            if (t.phase == TouchPhase::Moved) {
                m_orbitX -= t.deltaPosition.x * horizontalSpeed * 0.1f;
                m_orbitY -= t.deltaPosition.y * verticalSpeed * 0.1f;
            }
        } else if (n >= 2) {
            Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
            const bool am = a.phase == TouchPhase::Moved, bm = b.phase == TouchPhase::Moved;
            if (am && bm) {
                const float prev = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
                const float now = glm::length(a.position - b.position);
                zoomFactor = prev - now;
                distance += 0.6f * zoomFactor;
            } else if (am || bm) {
                const Touch& t = am ? a : b;
                m_orbitX -= t.deltaPosition.x * horizontalSpeed * 0.1f;
                m_orbitY -= t.deltaPosition.y * verticalSpeed * 0.1f;
            }
        }
    }
    SetOrbit();
}

void OrbitMap::SetOrbit() {
    distance = Clamp(distance, MinD, MaxD);
    // Zoomed in, the view may go further left, down and up (not right).
    const float z = (MaxD - distance) / (MaxD - MinD) * 100;
    m_orbitX = Clamp(m_orbitX, MinX - 7 * z, MaxX);
    m_orbitY = Clamp(m_orbitY, MinY - 2 * z, MaxY + 8 * z);
    if (!NavCam) return;
    const Vector3 p = NavCam->localPosition();
    NavCam->SetLocalPosition(Vector3(m_orbitX, m_orbitY, p.z));
    if (Camera* c = MapCamera()) c->fieldOfView = distance;
}

} // namespace game
