#pragma once
// A city's zone: a trigger volume that records the city the player's truck (the colliders
// tagged "Player") is in, and holds the city's job table.
#include <vector>

#include "garage/Custom.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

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

} // namespace game

namespace platform {
// Cities are written by name in content ("City": "Prague"); read and written in SetCity.cpp.
class LoadContext;
struct CloneMap;
template <typename V, typename> struct FieldTraits;
template <> struct FieldTraits<game::Custom::Cities, void> {
    static void Read(game::Custom::Cities& v, const Json& j, LoadContext& ctx);
    static Json Write(const game::Custom::Cities& v);
    static void Copy(game::Custom::Cities& d, const game::Custom::Cities& s, const CloneMap&) { d = s; }
};
} // namespace platform
