// Timers of the window-system layer. A timer fires on the thread that started it:
// - Win32: a thread timer (SetTimer without a window), fired by that thread's message loop;
// - Linux: polled; runDueTimers() on that thread fires what is due (the editor calls it on
//   every host idle request);
// - fake clock (tests, both systems): timers started while it is on follow advanceFakeClock().
#pragma once

#include <cstdint>
#include <memory>

namespace grizzlewick::platform {

class TimerSink {
public:
    virtual ~TimerSink() = default;
    // The starting thread. The sink may destroy its Timer from inside.
    virtual void timerFired() = 0;
};

class Timer {
public:
    // Any thread: stops the timer; it never fires afterwards (a tick in progress on its own
    // thread is waited for).
    virtual ~Timer() = default;
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    // Starting thread: the next tick comes one new period from now.
    virtual void setPeriod(std::uint32_t ms) = 0;
};

// Starting thread. Periods below 1 ms count as 1 ms. Never returns null.
std::unique_ptr<Timer> startTimer(std::uint32_t periodMs, TimerSink& sink);

// The calling thread's polled timers that are due (real clock or fake clock) fire, each at
// most once per call.
void runDueTimers();

// Tests: from now on new timers of every thread run on a fake clock, starting at 0 ms.
void setFakeClock(bool enabled);
bool fakeClockEnabled();
// Advances the fake clock; the calling thread's fake-clock timers fire at their due times in
// order, as often as they fall due within the step.
void advanceFakeClock(std::uint32_t ms);
std::uint64_t fakeClockNow();

}  // namespace grizzlewick::platform
