/*
 * Ties each UI component class to the name content uses for it, such as the "component" entry of a
 * button's onClick. A class can be renamed freely as long as its string stays the same, while a
 * changed string no longer matches existing content.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/ActiveSwitch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneSwitch.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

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
    // Selectable has no entry of its own: Toggle and Slider take in its fields through Inherit, as
    // RawImage and Text do with Graphic's.
    RegisterComponent<Toggle>("Toggle");
    RegisterComponent<ToggleGroup>("ToggleGroup");
    RegisterComponent<Slider>("Slider");
    RegisterComponent<ScrollRect>("ScrollRect");
    RegisterComponent<EventSystem>("EventSystem");
    RegisterComponent<SceneSwitch>("SceneSwitch");
    RegisterComponent<ActiveSwitch>("ActiveSwitch");
}

} // namespace platform
