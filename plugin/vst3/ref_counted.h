// FUnknown's reference counting, written once for the edition's objects: a class made of
// several interfaces derives from RefCounted<Itself, Interface...>, whose addRef and release
// serve every one of those interfaces (each declares them with the same signature).
#pragma once

#include <atomic>

#include "plugin/vst3/base.h"

namespace grizzlewick::vst3 {

template <class Object, class... Interfaces>
class RefCounted : public Interfaces... {
public:
    // Any thread; never blocks.
    uint32 GRZ_VST3_METHOD addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Any thread; never blocks. The last release deletes the object, unless it lives as long
    // as the module. Never below zero: a host that releases once too often changes nothing.
    uint32 GRZ_VST3_METHOD release() override {
        uint32 count = references.load(std::memory_order_relaxed);
        do {
            if (count == 0) return 0;
        } while (!references.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                                   std::memory_order_relaxed));
        if (count == 1 && deletesItself) delete static_cast<Object*>(this);
        return count - 1;
    }

protected:
    // A new object holds one reference, its creator's. One that lives as long as the module
    // (a static) starts with none and is never deleted.
    enum class Lifetime { UntilLastRelease, Module };
    explicit RefCounted(Lifetime lifetime = Lifetime::UntilLastRelease)
        : references(lifetime == Lifetime::Module ? 0 : 1), deletesItself(lifetime != Lifetime::Module) {}
    ~RefCounted() = default;

private:
    std::atomic<uint32> references;
    const bool deletesItself;
};

}  // namespace grizzlewick::vst3
