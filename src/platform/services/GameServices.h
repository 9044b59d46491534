#pragma once
// The game-services client: who is signed in, leaderboard scores and achievement
// progress. The game talks to this interface only; which provider answers is chosen at
// start-up (the program sets it once the saved games are open; until then nobody is
// signed in and every report fails). The one that ships is LocalGameServices: an
// always-signed-in local player whose achievements and best scores are kept in the saved
// games, so that they survive a crash as the rest of the save does. An online provider
// can take its place without touching the game.
//
// Callbacks run when the provider answers: for the local one, before the report returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameServices {
public:
    using Done = std::function<void(bool success)>;

    virtual ~GameServices() = default;

    virtual bool IsSignedIn() const = 0;
    virtual std::string LocalUserName() const = 0;
    // Reports a score to a leaderboard; a board keeps each player's best.
    virtual void ReportScore(std::int64_t score, std::string_view board, Done done) = 0;
    // Reports progress (0..100 percent) towards an achievement; 100 unlocks it. Progress
    // never goes back.
    virtual void ReportProgress(std::string_view achievement, double percent, Done done) = 0;
    // What has been reported, as the provider holds it (0 when nothing).
    virtual double Progress(std::string_view achievement) const = 0;
    virtual std::int64_t BestScore(std::string_view board) const = 0;
    // When the achievement was unlocked, in seconds since 1970-01-01 UTC; none when it is
    // locked or the provider does not say.
    virtual std::optional<std::int64_t> UnlockedAt(std::string_view) const { return std::nullopt; }

    // Signing in: a provider that needs the player's consent asks here. The default
    // answers whether someone is signed in already.
    virtual void SignIn(Done done) {
        if (done) done(IsSignedIn());
    }
    // The signed-in player's id on this provider (empty when signed out).
    virtual std::string LocalUserId() const { return IsSignedIn() ? LocalUserName() : std::string(); }

    // Leaderboard pages.
    enum class PageStart { TopScores, CenteredOnPlayer };
    enum class TimeSpan { AllTime, Week };
    struct Score {
        std::string userId;
        int rank = 0;
        std::int64_t value = 0;
    };
    struct ScorePage {
        bool valid = false;
        std::vector<Score> scores;
    };
    // Calls back with the page, or null when the provider could not give one. The
    // default has no leaderboards.
    virtual void LoadScores(std::string_view board, PageStart start, int rows, TimeSpan span,
                            std::function<void(const ScorePage*)> done) {
        (void)board, (void)start, (void)rows, (void)span;
        if (done) done(nullptr);
    }
    struct UserProfile {
        std::string id;
        std::string name;
        std::string avatar; // resource path of a picture; empty while there is none
    };
    // Calls back with the profiles that could be found, in no particular order.
    virtual void LoadUsers(const std::vector<std::string>& ids, std::function<void(const std::vector<UserProfile>&)> done) {
        (void)ids;
        if (done) done({});
    }

    // The client in use.
    static GameServices& Current();
    // Replaces the client (tests put a recording or failing one in); null signs out.
    static void Set(std::unique_ptr<GameServices> services);
};

// The local provider: the plain store holds "services.achievement.<name>" (percent),
// "services.unlocked.<name>" (when it reached 100, seconds since 1970 as text) and
// "services.leaderboard.<board>" (best score).
class PlainStore;

class LocalGameServices : public GameServices {
public:
    using Clock = std::function<std::int64_t()>;
    // `clock` gives the time of an unlock (seconds since 1970 UTC); the system clock when
    // none is given.
    explicit LocalGameServices(std::function<PlainStore&()> store, Clock clock = {});

    static constexpr std::string_view kAchievementPrefix = "services.achievement.";
    static constexpr std::string_view kLeaderboardPrefix = "services.leaderboard.";
    static constexpr std::string_view kUnlockedPrefix = "services.unlocked.";
    // The local profile's name (the game sets it to the player's stored name); without one,
    // or when it gives nothing, the system's user name.
    static inline std::function<std::string()> profileName;

    bool IsSignedIn() const override { return true; }
    std::string LocalUserName() const override;
    void ReportScore(std::int64_t score, std::string_view board, Done done) override;
    void ReportProgress(std::string_view achievement, double percent, Done done) override;
    double Progress(std::string_view achievement) const override;
    std::int64_t BestScore(std::string_view board) const override;
    std::optional<std::int64_t> UnlockedAt(std::string_view achievement) const override;
    // The board is the local player alone: a page of one row (rank 1) once a score is
    // kept, an empty valid page before.
    void LoadScores(std::string_view board, PageStart start, int rows, TimeSpan span,
                    std::function<void(const ScorePage*)> done) override;
    void LoadUsers(const std::vector<std::string>& ids,
                   std::function<void(const std::vector<UserProfile>&)> done) override;

private:
    std::function<PlainStore&()> store_;
    Clock clock_;
};

} // namespace platform
