#pragma once
// The service-call panel "UI/RepairGas" that the stations and the remote road service share:
// a question, a pay button and a "Watch Video" button that grants the same service for an
// advertisement. Prices are worked out in floating point and charged as whole money units,
// truncated toward zero.
#include <functional>
#include <string>

namespace platform {
class SceneObject;
}

namespace game::ServicePanel {

// The panel (shown or not), or null in a scene without it.
platform::SceneObject* Find();
void Show(bool shown);

// Shows the panel offering a service: `question` in "Bg/Text", "Pay " + the price on the
// pay button, which runs `pay`; the advertisement button reads "Watch Video", is
// interactable and asks for a rewarded advertisement before it runs `free`.
void Offer(const std::string& question, float price, std::function<void()> pay, std::function<void()> free);

// A price as charged: truncated toward zero to whole units.
int Charge(double amount);
// Takes a paid price off the money and adds it to the money spent (no check: money may go
// below zero).
void Pay(int price);

} // namespace game::ServicePanel
