/*
 * Builds a small panel once, then refreshes its single line of text from the real time measured
 * between updates. Update adds up frames until half a second of game time has passed, formats the
 * line and starts a new window. SetShown clears the same sums, so time spent hidden does not enter
 * the figures. The choice made with F3 goes to the plain store, when one is open, and is read back
 * on creation.
 */
#include "app/FrameOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace app {

using namespace platform;

namespace {
// Half a second of frames per figure: steady enough to read, quick enough to follow a change.
constexpr double kWindowSeconds = 0.5;
// Plain int 1 while the overlay is shown, remembered from one start to the next.
constexpr const char* kShownKey = "FrameOverlay";
} // namespace

FrameOverlay* FrameOverlay::Create(const RenderSystem* renderer) {
    SceneObject* root = SceneObject::Create("FrameOverlay");
    DontDestroyOnLoad(root);
    auto* overlay = root->AddComponent<FrameOverlay>();
    overlay->renderer_ = renderer;

    // Only this child is switched on and off. The component sits on the root, which stays active,
    // so Update still runs and can see F3 while the panel is hidden.
    SceneObject* panel = SceneObject::Create("Panel", &root->transform());
    panel->AddComponent<RectTransform>();
    auto* canvas = panel->AddComponent<Canvas>();
    canvas->sortingOrder = 32000; // over everything the game shows
    auto* back = SceneObject::Create("Back", &panel->transform());
    auto* backRect = back->AddComponent<RectTransform>();
    // Anchors and pivot all in the parent's top-left corner make the position below an offset of 8
    // to the right and 8 down.
    backRect->anchorMin = backRect->anchorMax = backRect->pivot = Vector2(0, 1);
    backRect->anchoredPosition = Vector2(8, -8);
    backRect->SetSizeDelta(Vector2(430, 26));
    auto* shade = back->AddComponent<Image>();
    shade->color = Color(0, 0, 0, 0.6f);
    shade->raycastTarget = false;
    auto* label = SceneObject::Create("Text", &back->transform());
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->anchorMin = Vector2(0, 0);
    labelRect->anchorMax = Vector2(1, 1);
    // The anchors stretch the label over its parent, so the size is a difference: 12 narrower than
    // the 430 of the background, that is 418.
    labelRect->SetSizeDelta(Vector2(-12, 0));
    auto* text = label->AddComponent<Text>();
    text->fontSize = 16;
    text->alignment = Text::Anchor::MiddleLeft;
    text->richText = false;
    text->color = Color(1, 1, 0.4f, 1);
    // Room for the whole line buffer up front, so that the assignment in Update does not have to
    // grow the string.
    text->text.reserve(sizeof overlay->line_);
    overlay->panel_ = panel;
    overlay->text_ = text;
    panel->SetActive(false);
    // Shown at the start as the player left it.
    if (Stores::IsOpen() && Stores::Plain().GetInt(kShownKey, 0) == 1) overlay->SetShown(true);
    return overlay;
}

void FrameOverlay::SetShown(bool shown) {
    if (!panel_) return;
    panel_->SetActive(shown);
    frames_ = 0, gameSeconds_ = sum_ = worst_ = 0;
    // A zero time point means "no earlier frame": the next update only records its time, and the
    // gap while hidden is not taken for one huge frame.
    last_ = {};
}

bool FrameOverlay::shown() const { return panel_ && panel_->activeSelf(); }

void FrameOverlay::Update() {
    if (Input::GetKeyDown(KeyCode::F3)) {
        SetShown(!shown());
        if (Stores::IsOpen()) Stores::Plain().SetInt(kShownKey, shown() ? 1 : 0);
    }
    if (!shown()) return;
    const auto now = std::chrono::steady_clock::now();
    if (last_ != std::chrono::steady_clock::time_point{}) {
        const double seconds = std::chrono::duration<double>(now - last_).count();
        sum_ += seconds, worst_ = std::max(worst_, seconds), ++frames_;
        gameSeconds_ += Time::unscaledDeltaTime();
    }
    last_ = now;
    // Game time closes the window while real time gives the figures. With fixed steps of 1/60 s a
    // line covers about 30 frames, however long they really took. The other two tests keep the
    // divisions below from a zero divisor.
    if (gameSeconds_ < kWindowSeconds || frames_ == 0 || sum_ <= 0) return;
    const FrameStats stats = renderer_ ? renderer_->lastFrameStats() : FrameStats{};
    // 30 frames in 0.6 real seconds give a mean of 0.02 s, shown as 50 fps and 20.0 ms.
    const double mean = sum_ / frames_;
    std::snprintf(line_, sizeof line_, "%.0f fps   %.1f ms (worst %.1f)   %d draw calls (%d UI)", 1.0 / mean,
                  mean * 1000.0, worst_ * 1000.0, stats.drawCalls, stats.uiDrawCalls);
    text_->text.assign(line_); // within the reserved storage
    frames_ = 0, gameSeconds_ = sum_ = worst_ = 0;
}

} // namespace app
