#pragma once
// The job board of the pause panel's navigation page, and the current-job page beside it. Inside a city
// it offers one delivery for each destination the city zone lists, each with a trailer the
// player's level allows and a random rate; a row shows where, how far, what it pays and
// whether the player may take it, and selecting one shows its route on the menu map.
// Taking a job checks the level and the trailer, asks to confirm (or offers it once for an
// advertisement), saves it as the current job at once and puts the trailer at the pickup;
// cancelling costs a fifth of the reward.
//
//   {"type": "JobList", "sampleJob": ".../Jobs/SampleJob", "Headercash": ".../Header"}
//   on the board object; the paths below it ("Jobs", "Panel", "Nav/RawImage", ...) are
//   the page's own, so the board works wherever the page is hosted.
#include <string>
#include <vector>

#include "garage/TruckList.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
class SplineFollower;
class Transform;
} // namespace platform

namespace game {

class OrbitMap;

class JobList : public platform::Component {
public:
    struct Job {
        std::string Name;
        int JobID = 0;
        int RequiredLevel = 0;
        std::string From;
        std::string To;
        float Reward = 0;
        int Km = 0;
        std::string Load;
        std::string TrailerSprite;
    };

    std::vector<Job> jobs;
    std::vector<TruckList::Truck> trailers;
    platform::Ref<platform::SceneObject> sampleJob;
    int wfs = 3;
    int refreshedTime = 0;
    bool canRefresh = true;
    std::string city;
    int lastJobID = 0;
    platform::SplineFollower* sc = nullptr;
    float pos = 0;
    OrbitMap* orbitNav = nullptr;
    platform::Ref<platform::Transform> tractor;
    platform::Vector3 tracPos{0};
    platform::Vector3 newTracPos{0};
    bool isDirectionCorrect = false;
    bool _update = false;
    platform::Ref<platform::SceneObject> Headercash;

    // Pins on the menu map: the current city's, and white for the others.
    static constexpr platform::Color kPinColor{1, 1, 1, 1};
    static constexpr platform::Color kCurrentCityPinColor{83 / 255.0f, 1, 0, 1};
    // The rate per kilometre is drawn from this closed range.
    static constexpr float kMinRate = 8.0f;
    static constexpr float kMaxRate = 12.1f;

    static void Fields(platform::FieldSet<JobList>& f);
    void Awake() override;
    void Update() override;

    // ---- the board
    void SetList();
    void RefreshList();
    void ShowJob(int JobID, bool sure);
    const Job* GetJobByID(int ID) const;
    void CancelSelection();
    platform::Routine SetBlock();
    // Ends once `delay` seconds of real time have passed, whatever the time scale.
    platform::Routine WaitForRealTime(float delay);
    // The reward of a job: rate × km × (1 + level / 50), in float arithmetic in that order.
    static float Reward(float rate, int km, int level);

    // ---- taking and cancelling
    void GetJob(int JobID, bool sure, bool isRewarded);
    void GetJobFromAd(bool getJobNow);
    void WatchAd();
    void CancelJob();
    void SetCurrentJobMenu();

    // The navigation page of the pause panel, below "UI", where the board is.
    static constexpr const char* kPath = "Paused/Window/Navigation";
    // The board of the scene, or null.
    static JobList* Find();

private:
    platform::SceneObject* Child(const std::string& path) const;
    platform::SceneObject* Content() const;
    platform::SceneObject* Navs() const;
    platform::SceneObject* Pins() const;
    void SetText(const std::string& path, const std::string& text) const;
    void ShowPinsPlain() const;
    void SetCityJobPoint(bool shown) const;
    // Ends the current job as a cancellation does; `charged`: with the cancellation charge.
    void EndJob(bool charged);
    // A job whose trailer cannot be put into the world: ended at no cost, and the player told.
    void DropUnplaceableJob(const std::string& why);
    void MarkerToTheStart();
};

} // namespace game
