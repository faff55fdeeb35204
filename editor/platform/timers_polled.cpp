// Polled timers: each thread keeps its own list, so a timer only ever fires on the thread
// that started it, and no list is shared between threads (no lock).
#include <algorithm>
#include <atomic>
#include <chrono>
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
    std::uint64_t id;
    std::uint64_t due;  // ms on the entry's clock
    std::uint32_t period;
    bool fake;
    TimerSink* sink;
};

struct ThreadTimers {
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;

    Entry* find(std::uint64_t id) {
        for (Entry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
};

ThreadTimers& threadTimers() {
    thread_local ThreadTimers timers;
    return timers;
}

std::uint64_t clockNow(bool fake) { return fake ? fakeNow.load() : realNow(); }

class PolledTimer final : public Timer {
public:
    PolledTimer(std::uint32_t periodMs, TimerSink& sink, bool fake) {
        ThreadTimers& timers = threadTimers();
        id = timers.nextId++;
        std::uint32_t period = std::max<std::uint32_t>(periodMs, 1);
        timers.entries.push_back({id, clockNow(fake) + period, period, fake, &sink});
    }
    ~PolledTimer() override {
        std::vector<Entry>& entries = threadTimers().entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const Entry& e) { return e.id == id; }),
                      entries.end());
    }
    void setPeriod(std::uint32_t ms) override {
        if (Entry* e = threadTimers().find(id)) {
            e->period = std::max<std::uint32_t>(ms, 1);
            e->due = clockNow(e->fake) + e->period;
        }
    }

private:
    std::uint64_t id = 0;
};

// Fires one entry if it still exists and is due at `now`. The sink may stop any timer, this
// one included, so the entry is looked up again and its next due time set before firing.
void fireIfDue(std::uint64_t id, bool fake, std::uint64_t now) {
    Entry* e = threadTimers().find(id);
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
    std::vector<std::uint64_t> ids;
    for (const Entry& e : threadTimers().entries) ids.push_back(e.id);
    const std::uint64_t real = realNow();
    const std::uint64_t fake = fakeNow.load();
    for (std::uint64_t id : ids) {
        Entry* e = threadTimers().find(id);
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
    for (;;) {
        // The earliest fake-clock timer of this thread due within the step.
        const Entry* next = nullptr;
        for (const Entry& e : threadTimers().entries)
            if (e.fake && e.due <= target && (!next || e.due < next->due)) next = &e;
        if (!next) break;
        const std::uint64_t id = next->id;
        const std::uint64_t due = next->due;
        fakeNow.store(std::max(fakeNow.load(), due));
        fireIfDue(id, true, due);
    }
    fakeNow.store(target);
}

}  // namespace grizzlewick::platform
