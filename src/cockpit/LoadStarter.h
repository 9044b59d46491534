#pragma once
// A three-dimensional button that loads a scene when tapped (ClickBehaviour finds it on the
// object it hit). The loader belongs to the front end, above the cockpit; it implements this.
namespace game {

class LoadStarter {
public:
    virtual ~LoadStarter() = default;
    virtual void StartLoading() = 0;
};

} // namespace game
