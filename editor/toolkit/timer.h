// A periodic timer that notifies a toolkit object.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/platform/platform_timer.h"
#include "editor/toolkit/base_object.h"

namespace grizzlewick {

class CVSTGUITimer : public CBaseObject, private platform::TimerSink {
public:
    // The message of every tick, text "timer fired"; receivers compare the pointer.
    static const char* const kMsgTimer;

    // Thread that will receive the ticks (it must run a message loop on Windows, or pass the
    // host's idle requests on elsewhere). The target is not remembered: it must outlive the
    // timer or stop it.
    explicit CVSTGUITimer(CBaseObject* target, std::uint32_t fireTime = 100, bool doStart = false);
    // Stops the timer: releasing the last reference stops it.
    ~CVSTGUITimer() override;

    // Same thread. Each tick calls target->notify(this, kMsgTimer) on that thread.
    bool start();
    bool stop();
    // Same thread. A running timer continues with the new period, counted from now.
    bool setFireTime(std::uint32_t ms);
    std::uint32_t getFireTime() const { return fireTime; }
    bool isRunning() const { return timer != nullptr; }

private:
    void timerFired() override;

    CBaseObject* target;
    std::uint32_t fireTime;
    std::unique_ptr<platform::Timer> timer;
};

}  // namespace grizzlewick
