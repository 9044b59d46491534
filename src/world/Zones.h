#pragma once
// Trigger volumes that tell the game where the truck is. Each reacts only to colliders
// tagged "Player" (the player's truck).
//
//   LoadMap          switches a map section on while the truck is in its loading zone
//   SetCity          records the city the truck is in and holds the city's job table
//   TunnelEnterExit  silences the rain inside a tunnel
#include <string>
#include <vector>

#include "garage/Custom.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"

namespace game {

class LoadMap : public platform::Component {
public:
    bool isins = false;
    bool isunl = false;
    static void Fields(platform::FieldSet<LoadMap>& f);
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    // The section this zone loads: the zone's name with every "Load" taken out.
    std::string SectionName() const;
    bool IsCity() const;

private:
    platform::SceneObject* Section() const;
};

class SetCity : public platform::Component {
public:
    struct Job {
        Custom::Cities City = Custom::Cities::Berlin;
        int Km = 0;
        static void Fields(platform::FieldSet<Job>& f);
    };
    std::vector<Job> jobs;
    static void Fields(platform::FieldSet<SetCity>& f);
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

class TunnelEnterExit : public platform::Component {
public:
    static void Fields(platform::FieldSet<TunnelEnterExit>&) {}
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

} // namespace game

namespace platform {
// Cities are written by name in content ("City": "Prague").
template <> struct FieldTraits<game::Custom::Cities> {
    static void Read(game::Custom::Cities& v, const Json& j, LoadContext& ctx);
    static Json Write(const game::Custom::Cities& v) { return game::Custom::CityName(v); }
    static void Copy(game::Custom::Cities& d, const game::Custom::Cities& s, const CloneMap&) { d = s; }
};
} // namespace platform
