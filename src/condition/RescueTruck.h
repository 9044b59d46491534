#pragma once
// Road assistance, on the rescue panel "UI/RescueMenu": recovers a truck that is stuck,
// on its side or off the road. Without a coupled trailer the truck goes to the yard of the
// nearest city; with one, truck and trailer are put back on the job's route at its point
// nearest the truck (the next one on when the truck stands on that one), coupled, and the
// traffic about that point is cleared away. It costs
// kPrice, or nothing for an advertisement; the dashboard calls it for free when the truck
// reads an absurd speed (the physics has come apart).
//
//   {"type": "RescueTruck"}   on "UI/RescueMenu"
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class SceneObject;
class Transform;
} // namespace platform

namespace game {

class RescueTruck : public platform::Component {
public:
    static constexpr float kPrice = 500;
    static constexpr float kClearRadius = 15;
    // How far below a route point the truck is put: the route's points float above the road.
    static constexpr float kBelowRoutePoint = 3;
    // A truck this near (metres, on the ground) to the route point it would be put on is
    // taken to the next one on instead.
    static constexpr float kSameSpot = 20;

    static void Fields(platform::FieldSet<RescueTruck>& f);

    void ShowUI();
    void HideUI();
    void Rescue(bool isRewarded);
    void Video();

    // The city whose trailer spot is nearest to `position` ("Areas/SpawnPoints/<city>"), or null.
    static platform::SceneObject* NearestSpawnPoint(const platform::Vector3& position);
    // The control point of the current route nearest to `position`, and whether its piece is
    // driven against its direction; null without a route.
    static platform::Transform* NearestRoutePoint(const platform::Vector3& position, bool* reverse,
                                                  int* index = nullptr);
    // Puts the cab back in its rest pose: its template's, or for a truck without one the
    // pose these cabs were modelled in (tipped forward on some).
    static void ResetCab(platform::SceneObject& truck);

    // The one on the scene's rescue panel (shown or not), or null.
    static RescueTruck* Find();

private:
    void RescueOnRoute(platform::SceneObject& truck, bool isRewarded);
    void RescueToYard(platform::SceneObject& truck, bool isRewarded);
    void SetText(const char* path, const std::string& text);
};

} // namespace game
