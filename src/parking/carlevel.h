#pragma once
// The car series' level set-up: plays level PlayerPref::LevelNo2 to its finish line.
//
//   {"type": "carlevel", "GOLevel": ["Parking/Car/Level1", ...], "timeLimits": [...]}
#include "parking/LevelBuilder.h"

namespace game {

class carlevel : public LevelBuilder {
public:
    static void Fields(platform::FieldSet<carlevel>& f);

protected:
    int LevelNumber() const override;
    const char* Series() const override { return "car"; }
    const char* TargetTag() const override { return "linefinish"; }
    void Prepare() override;
};

} // namespace game
