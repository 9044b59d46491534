#include "jobs/JobsPanel.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using namespace platform;

namespace game {

void JobsPanel::Fields(FieldSet<JobsPanel>& f) { f.Method("Close", &JobsPanel::Close); }

void JobsPanel::OnEnable() {
    if (frozen_) return;
    frozen_ = true;
    timeScale_ = Time::timeScale();
    Time::SetTimeScale(0);
}

void JobsPanel::OnDisable() {
    if (!frozen_) return;
    frozen_ = false;
    Time::SetTimeScale(timeScale_);
}

void JobsPanel::Close() { gameObject().SetActive(false); }

} // namespace game
