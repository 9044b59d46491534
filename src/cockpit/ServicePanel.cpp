/*
 * Fills, shows and charges for one panel that several services share. Each call finds the panel by
 * path again and holds no pointer to it, so a scene without the panel turns the calls into no-ops.
 * Offer wires the buttons to the caller's callbacks; taking the money is left to those callbacks,
 * through Charge and Pay.
 */
#include "cockpit/ServicePanel.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "social/AdsControl.h"
#include "state/Prefs.h"
#include "state/TsTools.h"

namespace game::ServicePanel {

using namespace platform;

namespace {
Transform* Under(const char* path) {
    SceneObject* panel = Find();
    return panel ? panel->transform().Find(path) : nullptr;
}

void SetText(const char* path, const std::string& text) {
    if (Transform* t = Under(path))
        if (auto* label = t->gameObject().GetComponent<Text>()) label->text = text;
}

Button* ButtonAt(const char* path) {
    Transform* t = Under(path);
    return t ? t->gameObject().GetComponent<Button>() : nullptr;
}
} // namespace

SceneObject* Find() {
    SceneObject* ui = SceneObject::Find("UI");
    Transform* t = ui ? ui->transform().Find("RepairGas") : nullptr;
    return t ? &t->gameObject() : nullptr;
}

void Show(bool shown) {
    if (SceneObject* panel = Find()) panel->SetActive(shown);
}

void Offer(const std::string& question, float price, std::function<void()> pay, std::function<void()> free) {
    Show(true);
    SetText("Bg/Watch/Text", "Watch Video");
    SetText("Bg/Pay/Text", "Pay " + TsTools::MoneyStr(price));
    SetText("Bg/Text", question);
    if (Button* b = ButtonAt("Bg/Pay")) {
        // The panel is reused, so the last offer's callback must go first; otherwise one press
        // would run both services.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(pay));
    }
    if (Button* b = ButtonAt("Bg/Watch")) {
        b->SetInteractable(true);
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([free = std::move(free)] {
            if (AdsControl::instance) AdsControl::instance->ShowrewardAd();
            free();
        });
    }
}

int Charge(double amount) {
    // Converting NaN or infinity to int is undefined, so such a price costs nothing. Otherwise
    // 149.9 is charged as 149.
    if (!std::isfinite(amount)) return 0;
    return static_cast<int>(std::trunc(amount));
}

void Pay(int price) {
    Prefs::SetMoney(Prefs::Money() - static_cast<float>(price));
    Prefs::SetMoneySpent(Prefs::MoneySpent() + static_cast<float>(price));
}

} // namespace game::ServicePanel
