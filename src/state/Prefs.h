#pragma once
// Prefs: every value the game keeps between runs, each under its fixed key and with the
// value it reads as when it was never written. The keys are the save format; changing
// one loses that value from existing saves.
//
// Style: a static facade. A property X is read with Prefs::X() and written with
// Prefs::SetX(value); the current job's values live in the nested Prefs::Job the same
// way (Prefs::Job::JobID(), Prefs::Job::SetJobID(id)). Keyed operations keep their own
// names (GetTruckBought / SetTruckBought ...).
//
// Prefs holds nothing itself: every call goes to the plain or the protected store at
// once (platform::Stores), and every set is saved before it returns. Per-truck values
// read CurrentTruck afresh on every call, so after a truck switch they refer to the new
// truck. No ranges are checked here; callers keep fractions such as Fuel within 0..1.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class Prefs {
public:
    // Player progress and economy
    static std::string Player();
    static void SetPlayer(std::string_view value);
    static int Level();
    static void SetLevel(int value);
    static int Xp();
    static void SetXp(int value);
    static float Money();
    static void SetMoney(float value);
    static float MoneyEarnt();
    static void SetMoneyEarnt(float value);
    static float MoneySpent();
    static void SetMoneySpent(float value);
    static int CompetedJobs();
    static void SetCompetedJobs(int value);
    static int DistanceDriven();
    static void SetDistanceDriven(int value);
    static bool FirstRun();
    static void SetFirstRun(bool value);
    // Experience needed to complete the current level.
    static int XpToLevelUp();

    // World state
    static std::string CurrentTruck();
    static void SetCurrentTruck(std::string_view value);
    // The zero vector means no position was saved.
    static glm::vec3 LastPosition();
    static void SetLastPosition(glm::vec3 value);
    static glm::quat LastRotation();
    static void SetLastRotation(glm::quat value);
    static glm::quat LastTrailerRotation();
    static void SetLastTrailerRotation(glm::quat value);
    static bool IsTrailerContacted();
    static void SetIsTrailerContacted(bool value);
    // Time-of-day clock in ticks (100 ns since 1 January of year 1, local time); 0 = not set.
    static std::int64_t Time();
    static void SetTime(std::int64_t value);
    static std::string CurrentCity();
    static void SetCurrentCity(std::string_view value);
    static std::string NavPercentage();
    static void SetNavPercentage(std::string_view value);

    // Settings
    static std::string Quality();
    static void SetQuality(std::string_view value);
    static std::string Shadows();
    static void SetShadows(std::string_view value);
    static std::string Grass();
    static void SetGrass(std::string_view value);
    // Kept as the text "On" or "Off"; any other text reads as false.
    static bool ColorGrading();
    static void SetColorGrading(bool value);
    static bool Bloom();
    static void SetBloom(bool value);
    // The texts kept behind ColorGrading and Bloom ("Off" when absent), for checking them.
    static std::string ColorGradingText();
    static std::string BloomText();
    static float Audio();
    static void SetAudio(float value);
    static float Sensitivity();
    static void SetSensitivity(float value);
    static float Resolution();
    static void SetResolution(float value);
    static int Controller();
    static void SetController(int value);
    static std::string Gear();
    static void SetGear(std::string_view value);
    static int Camera();
    static void SetCamera(int value);

    // Per truck (the key ends in CurrentTruck)
    static float TruckDamage();
    static void SetTruckDamage(float value);
    static float Fuel();
    static void SetFuel(float value);
    static std::string TruckTopColor();
    static void SetTruckTopColor(std::string_view value);
    static std::string TruckBottomColor();
    static void SetTruckBottomColor(std::string_view value);
    // Whether the current truck's paint was ever written (a truck never painted wears
    // its factory paint, which the garage knows).
    static bool HasTruckTopColor();
    static bool HasTruckBottomColor();
    // The paint of a truck named outright (the first start writes every truck's).
    static bool HasTruckColorsOf(std::string_view truck);
    static void SetTruckColorsOf(std::string_view truck, std::string_view top, std::string_view bottom);
    static int TruckMiddleItem();
    static void SetTruckMiddleItem(int value);
    static int TruckBottomItem();
    static void SetTruckBottomItem(int value);
    static int TruckTopItem();
    static void SetTruckTopItem(int value);

    // The current job's trailer load, not per truck
    static float TrailerDamage();
    static void SetTrailerDamage(float value);

    // Purchases: the setters record a purchase (true); nothing takes one back. Trailers
    // are owned under their trailer name through SetTruckBought too.
    static void SetTruckBought(std::string_view name);
    static bool GetTruckBought(std::string_view name);
    static void SetBoughtMiddleItem(std::string_view truck, int item);
    static bool GetBoughtMiddleItem(std::string_view truck, int item);
    static void SetBoughtBottomItem(std::string_view truck, int item);
    static bool GetBoughtBottomItem(std::string_view truck, int item);
    static void SetBoughtTopItem(std::string_view truck, int item);
    static bool GetBoughtTopItem(std::string_view truck, int item);

    // The current job. A job is in progress exactly when JobID() is not 0; finishing or
    // cancelling one only sets JobID to 0, the other values stay until the next job.
    class Job {
    public:
        static int JobID();
        static void SetJobID(int value);
        static std::string Name();
        static void SetName(std::string_view value);
        static std::string From();
        static void SetFrom(std::string_view value);
        static std::string To();
        static void SetTo(std::string_view value);
        static float Reward();
        static void SetReward(float value);
        static int Km();
        static void SetKm(int value);
        static std::int64_t Time();
        static void SetTime(std::int64_t value);
    };
};

} // namespace game
