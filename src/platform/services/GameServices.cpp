/*
 * Keeps one replaceable game-services client for the process and implements the local provider on
 * top of a key-value store. Callers reach the client through Current, which falls back to a
 * signed-out stub while the slot is empty. The local provider builds each store key from a fixed
 * prefix plus the achievement or board name, and reports write only when they improve on the kept
 * value. It fetches the store through a callback on each use, and calls back before the method
 * returns.
 */
#include "platform/services/GameServices.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/store/PlainStore.h"

namespace platform {

namespace {
std::unique_ptr<GameServices>& Slot() {
    static std::unique_ptr<GameServices> current;
    return current;
}

std::string Key(std::string_view prefix, std::string_view name) {
    std::string k(prefix);
    k += name;
    return k;
}

void Tell(const GameServices::Done& done, bool success) {
    if (done) done(success);
}

// Nobody signed in: what the game has before a provider is chosen.
class SignedOut : public GameServices {
public:
    bool IsSignedIn() const override { return false; }
    std::string LocalUserName() const override { return {}; }
    void ReportScore(std::int64_t, std::string_view, Done done) override { Tell(done, false); }
    void ReportProgress(std::string_view, double, Done done) override { Tell(done, false); }
    double Progress(std::string_view) const override { return 0; }
    std::int64_t BestScore(std::string_view) const override { return 0; }
};
} // namespace

GameServices& GameServices::Current() {
    auto& s = Slot();
    // Also runs after Set(nullptr), so the reference is never to an empty slot.
    if (!s) s = std::make_unique<SignedOut>();
    return *s;
}

// The previous client is destroyed here, so a reference taken from Current must not be kept across
// this call.
void GameServices::Set(std::unique_ptr<GameServices> services) { Slot() = std::move(services); }

LocalGameServices::LocalGameServices(std::function<PlainStore&()> store, Clock clock)
    : store_(std::move(store)), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            using namespace std::chrono;
            return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
        };
}

std::string LocalGameServices::LocalUserName() const {
    if (profileName)
        if (std::string name = profileName(); !name.empty()) return name;
    // A null or empty variable both end in the fixed name, so the result is never empty.
    const char* user = std::getenv("USER");
    return user && *user ? user : "Driver";
}

void LocalGameServices::ReportScore(std::int64_t score, std::string_view board, Done done) {
    if (board.empty()) return Tell(done, false);
    // The store holds 32-bit integers; a score beyond them is kept at their limit.
    const auto clamped = static_cast<int>(std::clamp<std::int64_t>(score, INT32_MIN, INT32_MAX));
    const std::string key = Key(kLeaderboardPrefix, board);
    PlainStore& plain = store_();
    bool ok = true;
    // HasKey lets a first score in whatever its value, even -5. After that only a strictly higher
    // one is written; an equal or lower score still reports success, since nothing failed.
    if (!plain.HasKey(key) || clamped > plain.GetInt(key)) ok = plain.SetInt(key, clamped);
    Tell(done, ok);
}

void LocalGameServices::ReportProgress(std::string_view achievement, double percent, Done done) {
    // NaN has to be refused before the clamp below, which would let it through.
    if (achievement.empty() || !std::isfinite(percent)) {
        Log::Warning("game services: progress ", percent, " for achievement \"", achievement, "\" refused");
        return Tell(done, false);
    }
    // Out-of-range reports are pulled in: 130 counts as 100 and unlocks, -5 counts as 0.
    const float p = static_cast<float>(std::clamp(percent, 0.0, 100.0));
    const std::string key = Key(kAchievementPrefix, achievement);
    PlainStore& plain = store_();
    bool ok = true;
    if (p > plain.GetFloat(key)) {
        // The date goes first: a kill between the two writes leaves the achievement locked
        // (reported again, dated again), never unlocked without its date.
        if (p >= 100) plain.SetString(Key(kUnlockedPrefix, achievement), std::to_string(clock_()));
        ok = plain.SetFloat(key, p);
        if (ok && p >= 100) Log::Info("achievement unlocked: ", achievement);
    }
    Tell(done, ok);
}

double LocalGameServices::Progress(std::string_view achievement) const {
    return store_().GetFloat(Key(kAchievementPrefix, achievement));
}

std::optional<std::int64_t> LocalGameServices::UnlockedAt(std::string_view achievement) const {
    // The percentage decides, not the date: a date can already be stored while the achievement is
    // still locked.
    if (Progress(achievement) < 100) return std::nullopt;
    const std::string text = store_().GetString(Key(kUnlockedPrefix, achievement));
    std::int64_t at = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), at);
    // The whole text must be a number: "12x" stops the parse at the x, before the end, and yields
    // no date.
    if (text.empty() || err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return at;
}

std::int64_t LocalGameServices::BestScore(std::string_view board) const {
    return store_().GetInt(Key(kLeaderboardPrefix, board));
}

void LocalGameServices::LoadScores(std::string_view board, PageStart, int rows, TimeSpan,
                                   std::function<void(const ScorePage*)> done) {
    if (!done) return;
    if (board.empty()) return done(nullptr);
    ScorePage page;
    page.valid = true;
    // HasKey tells a kept score of 0 from no score at all.
    if (rows > 0 && store_().HasKey(Key(kLeaderboardPrefix, board)))
        page.scores.push_back({LocalUserId(), 1, BestScore(board)});
    // The page lives on this stack frame, so the callback must copy what it wants to keep.
    done(&page);
}

void LocalGameServices::LoadUsers(const std::vector<std::string>& ids,
                                  std::function<void(const std::vector<UserProfile>&)> done) {
    if (!done) return;
    std::vector<UserProfile> found;
    const std::string me = LocalUserId();
    for (const auto& id : ids)
        if (id == me) {
            found.push_back({me, LocalUserName(), {}});
            // An id listed twice still gives one profile.
            break;
        }
    done(found);
}

} // namespace platform
