// Reference counting shared by every toolkit object.
//
// A new object holds one reference, owned by whoever created it. Each further owner calls
// remember() and later forget(); the last forget() deletes the object. A container's addView
// and a control handed a bitmap take references of their own, so the creator still has to
// forget its own reference when it no longer needs the object.
#pragma once

#include <atomic>
#include <cstdint>

namespace grizzlewick {

enum CMessageResult { kMessageUnknown = 0, kMessageNotified = 1 };

class CBaseObject {
public:
    CBaseObject() = default;
    // A copy is a new object: it starts with one reference of its own.
    CBaseObject(const CBaseObject&) : nbReference(1) {}
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject() = default;

    // Any thread (atomic: a host may close the effect, and release the editor's objects, on
    // another thread than the one whose timer holds a reference); never from a destructor of
    // the object.
    void remember() { nbReference.fetch_add(1, std::memory_order_relaxed); }
    // Any thread. Deletes the object when the last reference goes.
    void forget() {
        if (nbReference.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    std::int32_t getNbReference() const { return nbReference.load(std::memory_order_relaxed); }

    // Messages between toolkit objects, e.g. a timer's tick. The base knows none.
    virtual CMessageResult notify(CBaseObject* sender, const char* message);

private:
    std::atomic<std::int32_t> nbReference{1};
};

// A member that holds a reference (a control's bitmap) takes `object` instead of what it held:
// the new reference first, so that handing it the object it holds loses nothing. False if it
// held that object already.
template <class T>
bool holdInstead(T*& held, T* object) {
    if (object == held) return false;
    if (object) object->remember();
    if (held) held->forget();
    held = object;
    return true;
}

}  // namespace grizzlewick
