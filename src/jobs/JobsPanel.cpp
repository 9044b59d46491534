/*
 * Stops game time while the panel is enabled and puts back the scale it found once the panel is
 * disabled.
 */
#include "jobs/JobsPanel.h"

#include "jobs/JobList.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"
#include "state/TsTools.h"

using namespace platform;

namespace game {

void JobsPanel::Fields(FieldSet<JobsPanel>& f) { f.Method("Close", &JobsPanel::Close); }

void JobsPanel::OnEnable() {
    // A repeated enable would store the 0 set below as the scale to restore, leaving the world
    // stopped after closing.
    if (frozen_) return;
    frozen_ = true;
    timeScale_ = Time::timeScale();
    Time::SetTimeScale(0);
    // As the in-game menu does each time it opens: the current job's page and the map.
    if (JobList* board = JobList::Find()) board->SetCurrentJobMenu();
    if (Transform* balance = transform().Find("Header/Balance"))
        if (auto* t = balance->gameObject().GetComponent<Text>()) t->text = TsTools::MoneyStr(Prefs::Money());
}

void JobsPanel::OnDisable() {
    if (!frozen_) return;
    frozen_ = false;
    Time::SetTimeScale(timeScale_);
}

// Time is not restored here but in OnDisable, which follows from the deactivation.
void JobsPanel::Close() { gameObject().SetActive(false); }

} // namespace game
