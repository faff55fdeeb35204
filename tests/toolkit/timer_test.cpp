// Timers on the fake clock (and once on the real one): period, changes of period, stopping,
// the message, and that ticks arrive only on the thread that started the timer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "editor/platform/platform_timer.h"
#include "editor/toolkit/timer.h"

namespace grizzlewick::testing {
namespace {

class Target : public CBaseObject {
public:
    CMessageResult notify(CBaseObject* sender, const char* message) override {
        senders.push_back(sender);
        messages.push_back(message);
        times.push_back(platform::fakeClockNow());
        if (onTick) onTick();
        return kMessageNotified;
    }
    std::vector<CBaseObject*> senders;
    std::vector<const char*> messages;
    std::vector<std::uint64_t> times;
    std::function<void()> onTick;
};

class FakeClock : public ::testing::Test {
protected:
    void SetUp() override { platform::setFakeClock(true); }
    void TearDown() override { platform::setFakeClock(false); }
};

TEST_F(FakeClock, FiresEveryPeriodWithTheTimerMessage) {
    Target target;
    auto* timer = new CVSTGUITimer(&target, 40, true);
    platform::advanceFakeClock(39);
    EXPECT_TRUE(target.times.empty());
    platform::advanceFakeClock(1);
    platform::advanceFakeClock(400);
    EXPECT_EQ(target.times, (std::vector<std::uint64_t>{40, 80, 120, 160, 200, 240, 280, 320, 360, 400, 440}));
    for (std::size_t i = 0; i < target.times.size(); ++i) {
        EXPECT_EQ(target.senders[i], timer);
        EXPECT_EQ(target.messages[i], CVSTGUITimer::kMsgTimer);  // the same pointer
    }
    EXPECT_STREQ(CVSTGUITimer::kMsgTimer, "timer fired");
    timer->forget();
}

TEST_F(FakeClock, NotStartedUntilStartAndSilentAfterStop) {
    Target target;
    auto* timer = new CVSTGUITimer(&target, 10);
    EXPECT_FALSE(timer->isRunning());
    platform::advanceFakeClock(100);
    EXPECT_TRUE(target.times.empty());
    timer->start();
    platform::advanceFakeClock(25);
    EXPECT_EQ(target.times, (std::vector<std::uint64_t>{110, 120}));
    timer->stop();
    platform::advanceFakeClock(100);
    EXPECT_EQ(target.times.size(), 2u);
    timer->forget();
}

TEST_F(FakeClock, NewPeriodCountsFromTheChange) {
    // The editor's pattern: 240 ms closed, 40 ms open, 950 ms after close.
    Target target;
    auto* timer = new CVSTGUITimer(&target, 240, true);
    platform::advanceFakeClock(500);  // 240, 480
    timer->setFireTime(40);           // at 500
    platform::advanceFakeClock(100);  // 540, 580
    timer->setFireTime(950);          // at 600
    platform::advanceFakeClock(2000);  // 1550, 2500
    EXPECT_EQ(target.times, (std::vector<std::uint64_t>{240, 480, 540, 580, 1550, 2500}));
    EXPECT_EQ(timer->getFireTime(), 950u);
    timer->setFireTime(5);  // while stopped it only stores the period
    timer->stop();
    timer->setFireTime(7);
    EXPECT_FALSE(timer->isRunning());
    timer->forget();
}

TEST_F(FakeClock, ReleasingTheLastReferenceStopsIt) {
    Target target;
    auto* timer = new CVSTGUITimer(&target, 10, true);
    timer->remember();
    timer->forget();
    platform::advanceFakeClock(10);
    EXPECT_EQ(target.times.size(), 1u);
    timer->forget();
    platform::advanceFakeClock(100);
    EXPECT_EQ(target.times.size(), 1u);
}

TEST_F(FakeClock, TargetMayReleaseTheTimerFromItsTick) {
    Target target;
    auto* timer = new CVSTGUITimer(&target, 10, true);
    auto* other = new CVSTGUITimer(&target, 10, true);
    target.onTick = [&] {
        if (timer) {
            timer->forget();
            timer = nullptr;
        }
    };
    platform::advanceFakeClock(35);
    // The first tick released `timer`; `other` ticks on.
    EXPECT_EQ(target.senders.size(), 4u);
    for (std::size_t i = 1; i < target.senders.size(); ++i) EXPECT_EQ(target.senders[i], other);
    other->forget();
}

TEST_F(FakeClock, TicksOnlyOnTheStartingThread) {
    Target mainTarget, workerTarget;
    auto* mainTimer = new CVSTGUITimer(&mainTarget, 10, true);
    std::vector<std::thread::id> workerTickThreads;
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        workerTarget.onTick = [&] { workerTickThreads.push_back(std::this_thread::get_id()); };
        auto* workerTimer = new CVSTGUITimer(&workerTarget, 10, true);
        platform::advanceFakeClock(20);  // this thread's timers only
        workerTimer->forget();
    });
    worker.join();
    EXPECT_EQ(workerTickThreads, (std::vector<std::thread::id>{workerId, workerId}));
    EXPECT_TRUE(mainTarget.times.empty());
    platform::advanceFakeClock(10);  // the main thread's timer has been due since 10 ms
    EXPECT_FALSE(mainTarget.times.empty());
    mainTimer->forget();
}

// A host may close the effect on another thread than the one that made it: the timer stopped
// there must never fire again on its own thread (its target is gone).
TEST_F(FakeClock, StoppedOnAnotherThreadItNeverFiresAgain) {
    auto* target = new Target;
    auto* timer = new CVSTGUITimer(target, 10, true);
    platform::advanceFakeClock(10);
    ASSERT_EQ(target->times.size(), 1u);
    std::thread closer([&] {
        timer->forget();
        delete target;
    });
    closer.join();
    platform::advanceFakeClock(100);  // would call the deleted target
    platform::runDueTimers();
}

// Released on another thread during its own tick: the tick finishes on a live timer (it holds
// a reference while it runs) and there is no tick after it.
TEST_F(FakeClock, ReleasedOnAnotherThreadDuringATick) {
    Target target;
    auto* timer = new CVSTGUITimer(&target, 10, true);
    std::thread closer;
    target.onTick = [&] {
        if (closer.joinable()) return;
        closer = std::thread([&] { timer->forget(); });
        closer.join();
        EXPECT_EQ(timer->getNbReference(), 1) << "the running tick keeps it";
    };
    platform::advanceFakeClock(10);
    platform::advanceFakeClock(100);
    EXPECT_EQ(target.times.size(), 1u);
}

TEST_F(FakeClock, HostIdleStyleRunDueFiresWhatIsDue) {
    Target target;
    auto* timer = new CVSTGUITimer(&target, 10, true);
    platform::runDueTimers();
    EXPECT_TRUE(target.times.empty());
    platform::advanceFakeClock(10);
    platform::runDueTimers();  // already fired by the advance; not due again yet
    EXPECT_EQ(target.times.size(), 1u);
    timer->forget();
}

TEST(RealClockTimer, PolledTimerFiresFromRunDueTimersOnceDue) {
    // Linux's timers are polled on the host's idle requests; at most one tick per poll.
    Target target;
    auto* timer = new CVSTGUITimer(&target, 5, true);
    platform::runDueTimers();
    EXPECT_TRUE(target.times.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    platform::runDueTimers();
    EXPECT_EQ(target.senders.size(), 1u);
    platform::runDueTimers();  // not due again right away
    EXPECT_EQ(target.senders.size(), 1u);
    timer->forget();
}

}  // namespace
}  // namespace grizzlewick::testing
