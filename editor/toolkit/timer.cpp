#include "editor/toolkit/timer.h"

namespace grizzlewick {

const char* const CVSTGUITimer::kMsgTimer = "timer fired";

CVSTGUITimer::CVSTGUITimer(CBaseObject* timerTarget, std::uint32_t ms, bool doStart)
    : target(timerTarget), fireTime(ms) {
    if (doStart) start();
}

CVSTGUITimer::~CVSTGUITimer() { stop(); }

bool CVSTGUITimer::start() {
    if (timer) return true;
    timer = platform::startTimer(fireTime, *this);
    return timer != nullptr;
}

bool CVSTGUITimer::stop() {
    if (!timer) return false;
    timer.reset();
    return true;
}

bool CVSTGUITimer::setFireTime(std::uint32_t ms) {
    fireTime = ms;
    if (timer) timer->setPeriod(ms);
    return true;
}

void CVSTGUITimer::timerFired() {
    if (!target) return;
    // The target may release the timer from inside; keep it alive until the call returns.
    remember();
    target->notify(this, kMsgTimer);
    forget();
}

}  // namespace grizzlewick
