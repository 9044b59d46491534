#pragma once
// The bus series' level set-up: plays level PlayerPref::LevelNo; the bus must reach the bay tagged "Player".
//
//   {"type": "buslevel", "GOLevel": ["Parking/Bus/Level1", ...], "timeLimits": [...]}
#include "parking/LevelBuilder.h"

namespace game {

class buslevel : public LevelBuilder {
public:
    static void Fields(platform::FieldSet<buslevel>& f);

protected:
    int LevelNumber() const override;
    const char* Series() const override { return "bus"; }
    const char* TargetTag() const override { return "Player"; }
    void Prepare() override;
};

} // namespace game
