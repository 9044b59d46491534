// Objects handed over to be freed in the background: each is destroyed, off the calling
// thread, one after another, and a wait returns only once they are all gone.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/BackgroundRelease.h"

using namespace platform;

namespace {
struct Noted {
    std::atomic<int>& gone;
    std::thread::id& where;
    Noted(std::atomic<int>& g, std::thread::id& w) : gone(g), where(w) {}
    ~Noted() {
        where = std::this_thread::get_id();
        ++gone;
    }
};
} // namespace

TEST(BackgroundRelease, EachObjectIsFreedOffTheCallingThreadAndAWaitSeesThemGone) {
    std::atomic<int> gone{0};
    std::vector<std::thread::id> where(3);
    std::vector<std::shared_ptr<Noted>> kept;
    for (auto& w : where) {
        auto o = std::make_shared<Noted>(gone, w);
        ReleaseInBackground(o);
        kept.push_back(o); // still held here: handing it over only drops the helper's share
    }
    WaitForBackgroundReleases();
    EXPECT_EQ(gone.load(), 0) << "an object someone still holds is not freed";
    kept.clear();
    EXPECT_EQ(gone.load(), 3);

    for (auto& w : where) ReleaseInBackground(std::make_shared<Noted>(gone, w));
    ReleaseInBackground(nullptr);
    WaitForBackgroundReleases();
    EXPECT_EQ(gone.load(), 6);
    for (const auto& w : where) EXPECT_NE(w, std::this_thread::get_id());
}
