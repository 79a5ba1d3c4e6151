// What of the source tree's background work the display backend waits for when it goes: the
// cleanup (closing a late project) always; an open, a listing, a search or a search's
// preparation never, so that a hung server cannot hold up the host's exit.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "browser/BackgroundWork.h"
#include "moxui/backend/HeadlessBackend.h"

namespace tesselui::testing {
namespace {

using namespace std::chrono_literals;

// Where a job waits until the test lets it go; shared, as the job may outlive the backend.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    bool finished = false;

    void Pass() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        finished = true;
        changed.notify_all();
    }
};

struct Case {
    std::string name;
    std::function<void(const BackgroundWork&, const std::shared_ptr<Gate>&)> give;
    bool waitedFor;
};

TEST(BackgroundWorkTest, OnlyCleanupIsWaitedForWhenTheBackendGoes) {
    const Case cases[] = {
        {"Run",
         [](const BackgroundWork& work, const std::shared_ptr<Gate>& gate) {
             work.Run([gate] { gate->Pass(); }, [] {});
         },
         false},
        {"RunPosting",
         [](const BackgroundWork& work, const std::shared_ptr<Gate>& gate) {
             work.RunPosting([gate](const BackgroundWork::Poster&) { gate->Pass(); });
         },
         false},
        {"RunAhead",
         [](const BackgroundWork& work, const std::shared_ptr<Gate>& gate) {
             work.RunAhead([gate] { gate->Pass(); });
         },
         false},
        {"RunDetached",
         [](const BackgroundWork& work, const std::shared_ptr<Gate>& gate) {
             work.RunDetached([gate] { gate->Pass(); });
         },
         true},
    };
    for (const Case& c : cases) {
        auto gate = std::make_shared<Gate>();
        auto backend = std::make_unique<moxui::backend::HeadlessBackend>();
        {
            moxui::backend::ScopedDisplayBackend current(*backend);
            c.give(BackgroundWork::Current(), gate);
        }
        {
            std::unique_lock lock(gate->mutex);
            ASSERT_TRUE(gate->changed.wait_for(lock, 30s, [&] { return gate->entered; })) << c.name;
        }
        // Cleanup is let go a moment later, from elsewhere, while the backend waits for it; the
        // rest stays at the gate until the backend has gone.
        std::thread opener;
        if (c.waitedFor) {
            opener = std::thread([gate] {
                std::this_thread::sleep_for(100ms);
                std::lock_guard lock(gate->mutex);
                gate->open = true;
                gate->changed.notify_all();
            });
        }
        backend.reset();
        bool finishedWhenGone = false;
        {
            std::lock_guard lock(gate->mutex);
            finishedWhenGone = gate->finished;
        }
        if (opener.joinable()) {
            opener.join();
        }
        EXPECT_EQ(finishedWhenGone, c.waitedFor) << c.name;
        std::unique_lock lock(gate->mutex);
        gate->open = true;
        gate->changed.notify_all();
        ASSERT_TRUE(gate->changed.wait_for(lock, 30s, [&] { return gate->finished; })) << c.name;
    }
}

}  // namespace
}  // namespace tesselui::testing
