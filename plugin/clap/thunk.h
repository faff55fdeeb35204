// The interface's functions take the plug-in record first: a thunk finds our instance behind
// it and calls one member. A null record, or an exception escaping the member (none is
// expected: nothing there allocates), gives the result type's zero; nothing is ever thrown
// into the host.
#pragma once

#include "plugin/clap/effect_plugin.h"

namespace grizzlewick::clap {

template <auto Member>
struct Thunk;

template <typename R, typename... Args, R (EffectPlugin::*Member)(Args...)>
struct Thunk<Member> {
    static R GRZ_CLAP_ABI call(const Plugin* plugin, Args... args) {
        try {
            if (EffectPlugin* self = EffectPlugin::of(plugin)) return (self->*Member)(args...);
        } catch (...) {
        }
        return R();
    }
};

template <auto Member>
constexpr auto thunk = &Thunk<Member>::call;

}  // namespace grizzlewick::clap
