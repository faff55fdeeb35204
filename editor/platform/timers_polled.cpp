// Polled timers: one process-wide list whose entries remember the thread that started them, so
// a timer only ever fires on that thread. The list's lock is held while a timer fires, so a
// timer stopped on another thread (a host that closes the effect elsewhere than it made it)
// waits for a tick in progress and can never fire afterwards. Only user-interface threads use
// timers; the audio thread never takes this lock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/platform/native.h"

namespace grizzlewick::platform {
namespace {

std::atomic<bool> fakeClockOn{false};
std::atomic<std::uint64_t> fakeNow{0};

std::uint64_t realNow() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Entry {
    std::thread::id owner;
    std::uint64_t id;
    std::uint64_t due;  // ms on the entry's clock
    std::uint32_t period;
    bool fake;
    TimerSink* sink;
};

struct TimerList {
    std::recursive_mutex lock;  // recursive: a firing timer's sink may start or stop timers
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;

    Entry* find(std::uint64_t id) {
        for (Entry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
};

TimerList& timerList() {
    // Lives until the module is unloaded (a host closes its effects, and so stops their
    // timers, before that).
    static TimerList list;
    return list;
}

std::uint64_t clockNow(bool fake) { return fake ? fakeNow.load() : realNow(); }

class PolledTimer final : public Timer {
public:
    PolledTimer(std::uint32_t periodMs, TimerSink& sink, bool fake) {
        TimerList& timers = timerList();
        const std::lock_guard<std::recursive_mutex> hold(timers.lock);
        id = timers.nextId++;
        std::uint32_t period = std::max<std::uint32_t>(periodMs, 1);
        timers.entries.push_back(
            {std::this_thread::get_id(), id, clockNow(fake) + period, period, fake, &sink});
    }
    // Any thread: waits for a tick of this (or any) timer in progress on another thread.
    ~PolledTimer() override {
        TimerList& timers = timerList();
        const std::lock_guard<std::recursive_mutex> hold(timers.lock);
        std::vector<Entry>& entries = timers.entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const Entry& e) { return e.id == id; }),
                      entries.end());
    }
    void setPeriod(std::uint32_t ms) override {
        TimerList& timers = timerList();
        const std::lock_guard<std::recursive_mutex> hold(timers.lock);
        if (Entry* e = timers.find(id)) {
            e->period = std::max<std::uint32_t>(ms, 1);
            e->due = clockNow(e->fake) + e->period;
        }
    }

private:
    std::uint64_t id = 0;
};

// Fires one entry if it still exists and is due at `now`. The sink may stop any timer, this
// one included, so the entry is looked up again and its next due time set before firing.
// The caller holds the list's lock.
void fireIfDue(std::uint64_t id, bool fake, std::uint64_t now) {
    Entry* e = timerList().find(id);
    if (!e || e->fake != fake || e->due > now) return;
    // The fake clock keeps an exact cadence; on the real clock a late tick does not queue up
    // the missed ones: the next comes one period after this one.
    e->due = fake ? e->due + e->period : now + e->period;
    TimerSink* sink = e->sink;
    sink->timerFired();
}

}  // namespace

std::unique_ptr<Timer> startPolledTimer(std::uint32_t periodMs, TimerSink& sink, bool fake) {
    return std::make_unique<PolledTimer>(periodMs, sink, fake);
}

std::unique_ptr<Timer> startTimer(std::uint32_t periodMs, TimerSink& sink) {
    if (fakeClockOn.load()) return startPolledTimer(periodMs, sink, true);
    return startNativeTimer(periodMs, sink);
}

void runDueTimers() {
    TimerList& timers = timerList();
    const std::lock_guard<std::recursive_mutex> hold(timers.lock);
    const std::thread::id self = std::this_thread::get_id();
    std::vector<std::uint64_t> ids;
    for (const Entry& e : timers.entries)
        if (e.owner == self) ids.push_back(e.id);
    const std::uint64_t real = realNow();
    const std::uint64_t fake = fakeNow.load();
    for (std::uint64_t id : ids) {
        Entry* e = timers.find(id);
        if (e) fireIfDue(id, e->fake, e->fake ? fake : real);
    }
}

void setFakeClock(bool enabled) {
    fakeClockOn.store(enabled);
    if (enabled) fakeNow.store(0);
}

bool fakeClockEnabled() { return fakeClockOn.load(); }

std::uint64_t fakeClockNow() { return fakeNow.load(); }

void advanceFakeClock(std::uint32_t ms) {
    const std::uint64_t target = fakeNow.load() + ms;
    TimerList& timers = timerList();
    const std::lock_guard<std::recursive_mutex> hold(timers.lock);
    const std::thread::id self = std::this_thread::get_id();
    for (;;) {
        // The earliest fake-clock timer of this thread due within the step.
        const Entry* next = nullptr;
        for (const Entry& e : timers.entries)
            if (e.owner == self && e.fake && e.due <= target && (!next || e.due < next->due))
                next = &e;
        if (!next) break;
        const std::uint64_t id = next->id;
        const std::uint64_t due = next->due;
        fakeNow.store(std::max(fakeNow.load(), due));
        fireIfDue(id, true, due);
    }
    fakeNow.store(target);
}

}  // namespace grizzlewick::platform
