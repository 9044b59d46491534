#pragma once
// The monster-truck series' level set-up: plays level PlayerPref::LevelNo3 to its finish line.
//
//   {"type": "monsterlevelselection", "GOLevel": ["Parking/Monster/Level1", ...], "timeLimits": [...]}
#include "parking/LevelBuilder.h"

namespace game {

class monsterlevelselection : public LevelBuilder {
public:
    static void Fields(platform::FieldSet<monsterlevelselection>& f);

protected:
    int LevelNumber() const override;
    const char* Series() const override { return "monster"; }
    const char* TargetTag() const override { return "linefinish"; }
    void Prepare() override;
};

} // namespace game
