/*
 * Translates the physics value types to and from JSON content. The small structs bind JSON keys to
 * their members, while the enums go through FieldTraits, whose readers take names or integers and
 * whose writers produce names where one exists. One name table per enum serves both directions for
 * joint motions and constraints, so reading and writing cannot drift apart. A reader assigns its
 * target only once the whole value has been accepted; after reporting an error it leaves the old
 * value in place.
 */
#include "platform/physics/PhysicsTypes.h"

#include <string>
#include <utility>

#include "platform/content/Fields.h"

namespace platform {

void PhysicMaterial::Fields(FieldSet<PhysicMaterial>& f) {
    f("dynamicFriction", &PhysicMaterial::dynamicFriction)("staticFriction", &PhysicMaterial::staticFriction)(
        "bounciness", &PhysicMaterial::bounciness);
}

void SoftJointLimit::Fields(FieldSet<SoftJointLimit>& f) { f("limit", &SoftJointLimit::limit); }

void JointDrive::Fields(FieldSet<JointDrive>& f) {
    f("positionSpring", &JointDrive::positionSpring)("positionDamper", &JointDrive::positionDamper)(
        "maximumForce", &JointDrive::maximumForce);
}

// ====================================================================== content names

namespace {
const std::pair<const char*, ConfigurableJointMotion> kMotions[] = {
    {"Locked", ConfigurableJointMotion::Locked},
    {"Limited", ConfigurableJointMotion::Limited},
    {"Free", ConfigurableJointMotion::Free},
};
// Combined names such as FreezeAll are here for reading; Write skips them. The order of the single
// axes is the order in which Write lists them.
const std::pair<const char*, RigidbodyConstraints> kConstraints[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};
} // namespace

void FieldTraits<ConfigurableJointMotion>::Read(ConfigurableJointMotion& v, const Json& j, LoadContext& ctx) {
    for (auto& [name, m] : kMotions)
        if ((j.is_string() && j.get<std::string>() == name) || (j.is_number_integer() && j.get<int>() == static_cast<int>(m))) {
            v = m;
            return;
        }
    ctx.Error("expected \"Locked\", \"Limited\" or \"Free\", found " + j.dump());
}

Json FieldTraits<ConfigurableJointMotion>::Write(const ConfigurableJointMotion& v) {
    for (auto& [name, m] : kMotions)
        if (m == v) return name;
    // A value outside the table is written as its number, which Read does not accept back.
    return static_cast<int>(v);
}

void FieldTraits<RigidbodyConstraints>::Read(RigidbodyConstraints& v, const Json& j, LoadContext& ctx) {
    constexpr unsigned kAll = static_cast<unsigned>(RigidbodyConstraints::FreezeAll);
    if (j.is_number_integer()) {
        const long long n = j.get<long long>();
        // FreezeAll covers bits 1 to 6, which is 126. So 80 (FreezeRotationX and FreezeRotationZ)
        // passes, while 1 and 128 are refused.
        if (n < 0 || (static_cast<unsigned long long>(n) & ~static_cast<unsigned long long>(kAll)) != 0)
            return ctx.Error("constraints " + j.dump() + " has bits that freeze nothing");
        v = static_cast<RigidbodyConstraints>(static_cast<unsigned>(n));
        return;
    }
    auto one = [&](const Json& e, RigidbodyConstraints& out) {
        if (e.is_string())
            for (auto& [name, c] : kConstraints)
                if (e.get<std::string>() == name) {
                    out = c;
                    return true;
                }
        ctx.Error("expected a constraint name such as \"FreezeRotation\" or \"FreezePositionY\", found " + e.dump());
        return false;
    };
    // Gathered in a local so that a bad entry late in a list cannot leave v half changed. An empty
    // list gives None, repeated names do no harm, and numbers are accepted only outside a list.
    RigidbodyConstraints c = RigidbodyConstraints::None;
    if (j.is_array()) {
        for (const Json& e : j) {
            RigidbodyConstraints part;
            if (!one(e, part)) return;
            c = c | part;
        }
    } else if (!one(j, c)) {
        return;
    }
    v = c;
}

Json FieldTraits<RigidbodyConstraints>::Write(const RigidbodyConstraints& v) {
    Json list = Json::array();
    for (auto& [name, c] : kConstraints) {
        const unsigned bits = static_cast<unsigned>(c);
        // Keeps single-bit entries only: 4 & 3 is 0, but FreezePosition gives 14 & 13 = 12 and is
        // skipped. HasFlag is true on any shared bit, so without this test a body frozen only
        // along Y would also be listed as FreezePosition and FreezeAll. None comes out as an empty
        // list.
        if (bits != 0 && (bits & (bits - 1)) == 0 && HasFlag(v, c)) list.push_back(name);
    }
    return list;
}

void FieldTraits<RigidbodyInterpolation>::Read(RigidbodyInterpolation& v, const Json& j, LoadContext& ctx) {
    if ((j.is_string() && j.get<std::string>() == "None") || (j.is_number_integer() && j.get<int>() == 0)) {
        v = RigidbodyInterpolation::None;
        return;
    }
    ctx.Error("bodies are drawn at their last physics pose; the only interpolation is \"None\", found " + j.dump());
}

Json FieldTraits<RigidbodyInterpolation>::Write(const RigidbodyInterpolation&) { return "None"; }

} // namespace platform
