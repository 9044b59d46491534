#pragma once
// The countdown of a timed parking level: counts `startTime` down in game time (so a paused
// world stops it), shows minutes, seconds and hundredths on `display`, and at zero fails the
// level: the game-over panel, time standing still, `runOut` raised once.
//
//   {"type": "GameTimer", "startTime": 45, "display": "UI/GamePlay/Timer",
//    "gameoverpanel": "UI/GameOver", "gameplaypanel": "UI/GamePlay", "lvlclearpanel": "UI/LevelClear",
//    "pausepanel": "UI/Pause"}
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
class Text;
} // namespace platform

namespace game {

class GameTimer : public platform::Component {
public:
    float startTime = 60;
    platform::Ref<platform::Text> display;
    platform::Event<> runOut;
    platform::Event<> pause; // offered to subscribers; the timer never raises it
    platform::Ref<platform::SceneObject> stopgame;
    static constexpr const char* displayFormat = "{0:00}:{1:00}.{2:00}";
    float countdown = 0;
    double ts = 0;
    bool _running = false;
    float totaltime = 0;
    bool visible = false;
    platform::Ref<platform::SceneObject> gameoverpanel, gameplaypanel, lvlclearpanel, pausepanel;

    static void Fields(platform::FieldSet<GameTimer>& f);
    void Start() override;
    // The timer's panel hidden and shown again (the pause panel) goes on counting.
    void OnEnable() override;

    bool running() const { return _running; }
    void SetRunning(bool v);
    void AddBonusTime(float amount) { countdown += amount; }
    void Reset();
    float TotalTime() const { return totaltime; }
    void GameFailed();

    // "mm:ss.cc" of a number of seconds (at least two digits each).
    static std::string Format(float seconds);

private:
    platform::Routine UpdateTimer();
    void StartUpdate();
};

} // namespace game
