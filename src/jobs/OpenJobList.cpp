#include "jobs/OpenJobList.h"

#include "jobs/JobList.h"
#include "platform/content/Fields.h"
#include "platform/core/Event.h"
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
    // The pause panel opens (the world stands still) on its navigation page.
    if (SceneObject* pause = SceneObject::Find("UI/Pause"))
        if (auto* b = pause->GetComponent<Button>()) b->Press();
    JobList* board = JobList::Find();
    if (!board) return;
    board->refreshedTime = 0;
    Transform* window = board->transform().parent();
    if (window) {
        // The tab bar is the menu's: reached by its click method, as its tabs do.
        if (Transform* tabs = window->Find("Tabs")) {
            PersistentCall call;
            call.target = &tabs->gameObject();
            call.targetPath = "Tabs";
            call.component = "MenuChange";
            call.method = "OnMenuChanged";
            call.argKind = "string";
            call.arg = "Navigation";
            InvokePersistentCall(call);
        }
        for (const char* page : {"Settings", "Controls", "Garage"})
            if (Transform* t = window->Find(page)) t->gameObject().SetActive(false);
    }
    board->gameObject().SetActive(true);
    // The no-job page's button opens the board; while a job is in progress that page is
    // hidden and the board opens all the same.
    Button* open = nullptr;
    if (Transform* t = board->transform().Find("Panel/NoJob/Button")) open = t->gameObject().GetComponent<Button>();
    if (!(open && open->Press())) board->SetList();
    if (Transform* first = board->transform().Find("Jobs/ScrollView/Viewport/Content/Job1")) {
        if (auto* b = first->gameObject().GetComponent<Button>()) b->Press();
        if (auto* img = first->gameObject().GetComponent<Image>()) img->SetEnabled(true);
    }
    if (SceneObject* prompt = UnderUI("ShowJobList")) prompt->SetActive(false);
}

} // namespace game
