#pragma once
// Resources made ahead on a helper thread while a scene is being built (the sounds, the
// surfaces and sign faces): the first request of a group plans the group's others, a helper
// makes them in turn, and a later request takes what was made, waits for the one the helper
// is on, or is told to make it itself when the helper has not reached it (nobody else will
// then). A request matches only the same path with the same description. When the scene is
// built, End drops what nobody took; a helper still on something finishes it by itself, so
// the first frame never waits for it. The content is read only on the thread that asks: a
// plan reads what it adds, the helper only makes.
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/content/Fields.h"

namespace platform {

template <typename Result, typename Job = std::monostate>
class LoadAhead {
public:
    // Adds one resource to make ahead: its path, its description, and what the maker needs.
    using Add = std::function<void(std::string path, Json asset, Job job)>;
    // The group's plan: adds its resources and says whether the group is planned (false
    // leaves it to be planned by a later request).
    using Plan = std::function<bool(const Add&)>;

    using Make = std::function<Result(const std::string& path, const Json& asset, const Job& job)>;

    // `make` runs on the helper; what it throws is thrown again to the one that takes it.
    explicit LoadAhead(Make make) : make_(std::move(make)) {}
    LoadAhead(const LoadAhead&) = delete;
    LoadAhead& operator=(const LoadAhead&) = delete;

    // At exit every helper has finished what it was on.
    ~LoadAhead() {
        End();
        for (auto& h : helpers_) h.wait();
    }

    // What was made ahead for `path` with this `asset`, or nothing: then the caller makes it.
    // The first request of `group` runs `plan`.
    std::optional<Result> Take(const std::string& path, const Json& asset, const std::string& group,
                               const Plan& plan) {
        std::unique_lock lock(m_);
        for (auto& e : entries_) {
            if (e->handedOut || e->path != path || e->asset != asset) continue;
            e->handedOut = true;
            if (!e->started) {
                e->started = true;
                return std::nullopt;
            }
            std::shared_future<Result> result = e->result;
            lock.unlock();
            return result.get();
        }
        if (!groups_.count(group)) {
            const Add add = [this](std::string p, Json a, Job j) {
                auto e = std::make_shared<Entry>();
                e->path = std::move(p);
                e->asset = std::move(a);
                e->job = std::move(j);
                entries_.push_back(std::move(e));
            };
            if (plan(add)) groups_.insert(group);
            StartHelper();
        }
        return std::nullopt;
    }

    // The scene is built: the helper stops after what it is on, and what nobody took goes.
    void End() {
        std::lock_guard lock(m_);
        ++generation_;
        helperBusy_ = false;
        entries_.clear();
        groups_.clear();
    }

private:
    struct Entry {
        std::string path;
        Json asset;
        Job job;
        bool started = false; // by the helper, or by the request that came first
        bool handedOut = false;
        std::promise<Result> made;
        std::shared_future<Result> result = made.get_future().share();
    };

    // Under the lock.
    void StartHelper() {
        if (helperBusy_) return;
        bool waiting = false;
        for (const auto& e : entries_) waiting = waiting || !e->started;
        if (!waiting) return;
        helperBusy_ = true;
        std::erase_if(helpers_, [](std::future<void>& h) {
            return h.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        helpers_.push_back(std::async(std::launch::async, [this, mine = generation_] { Work(mine); }));
    }

    // The helper: the next one nobody has started, until there is none or the scene is built.
    void Work(int mine) {
        for (;;) {
            std::shared_ptr<Entry> e;
            {
                std::lock_guard lock(m_);
                if (mine != generation_) return;
                for (auto& c : entries_)
                    if (!c->started) {
                        c->started = true;
                        e = c;
                        break;
                    }
                if (!e) {
                    helperBusy_ = false;
                    return;
                }
            }
            try {
                e->made.set_value(make_(e->path, e->asset, e->job));
            } catch (...) {
                e->made.set_exception(std::current_exception());
            }
        }
    }

    Make make_;
    std::mutex m_;
    int generation_ = 0; // a helper of an earlier one stops at its next resource
    bool helperBusy_ = false; // this generation's
    std::set<std::string> groups_;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<std::future<void>> helpers_;
};

} // namespace platform
