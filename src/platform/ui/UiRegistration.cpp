#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneSwitch.h"
#include "platform/ui/ActiveSwitch.h"
#include "platform/ui/Selectable.h"

namespace platform {

void RegisterUiComponents() {
    RegisterComponent<RectTransform>("RectTransform");
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<Image>("Image");
    RegisterComponent<RawImage>("RawImage");
    RegisterComponent<Text>("Text");
    RegisterComponent<Mask>("Mask");
    RegisterComponent<CanvasGroup>("CanvasGroup");
    RegisterComponent<Button>("Button");
    RegisterComponent<Toggle>("Toggle");
    RegisterComponent<ToggleGroup>("ToggleGroup");
    RegisterComponent<Slider>("Slider");
    RegisterComponent<ScrollRect>("ScrollRect");
    RegisterComponent<EventSystem>("EventSystem");
    RegisterComponent<SceneSwitch>("SceneSwitch");
    RegisterComponent<ActiveSwitch>("ActiveSwitch");
}

} // namespace platform
