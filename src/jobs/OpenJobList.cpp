#include "jobs/OpenJobList.h"

#include "jobs/JobList.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace game {

namespace {
SceneObject* UnderUI(const char* path) {
    SceneObject* ui = SceneObject::Find("UI");
    Transform* t = ui ? ui->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}
} // namespace

void OpenJobList::Fields(FieldSet<OpenJobList>& f) { f.Method("ShowList", &OpenJobList::ShowList); }

void OpenJobList::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("PlayerTraffic") || hasEntered) return;
    hasEntered = true;
    SceneObject* prompt = UnderUI("ShowJobList");
    if (!prompt) return;
    prompt->SetActive(true);
    if (Transform* yes = prompt->transform().Find("Bg/Yes"))
        if (auto* b = yes->gameObject().GetComponent<Button>()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this] { ShowList(); });
        }
}

void OpenJobList::OnTriggerExit(Collider&) {
    hasEntered = false;
    if (SceneObject* prompt = UnderUI("ShowJobList")) prompt->SetActive(false);
}

void OpenJobList::ShowList() {
    // The menu opens and the world stands still while it is shown.
    if (SceneObject* panel = UnderUI("SettingsPanel")) panel->SetActive(true);
    JobList* board = JobList::Find();
    if (board) board->refreshedTime = 0;
    for (const char* page : {"SettingsPanel/Settings", "SettingsPanel/Controls", "SettingsPanel/Garage"})
        if (SceneObject* o = UnderUI(page)) o->SetActive(false);
    if (SceneObject* nav = UnderUI("SettingsPanel/Navigation")) nav->SetActive(true);
    // The no-job page's button opens the board; while a job is in progress that page is
    // hidden and the board opens all the same.
    Button* open = nullptr;
    if (SceneObject* o = UnderUI("SettingsPanel/Navigation/Panel/NoJob/Button")) open = o->GetComponent<Button>();
    if (!(open && open->Press()) && board) board->SetList();
    if (SceneObject* first = UnderUI("SettingsPanel/Navigation/Jobs/ScrollView/Viewport/Content/Job1")) {
        if (auto* b = first->GetComponent<Button>()) b->Press();
        if (auto* img = first->GetComponent<Image>()) img->SetEnabled(true);
    }
    if (SceneObject* prompt = UnderUI("ShowJobList")) prompt->SetActive(false);
}

} // namespace game
