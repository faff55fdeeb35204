// The host side of the in-process LV2 tests: a URID map, a log that keeps its lines, a state
// store that keeps its properties, and one instance of the plug-in with buffers of its own.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "plugin/lv2/descriptors.h"
#include "plugin/lv2/plugin_instance.h"
#include "plugin/lv2/port_layout.h"
#include "plugin/lv2/uris.h"
#include "plugin/parameters.h"

namespace grizzlewick::testing {

// Numbers URIs in the order they are first asked for. The feature structs inside point back at
// this object, so it has to stay where it was built while a plug-in uses it.
class UridMap {
public:
    LV2_URID map(const std::string& uri) {
        // Inserting does nothing when the URI is known, so it keeps its number. Numbers start at
        // 1, because LV2 reserves 0 for no URID: the first URI gets 1, the second 2, and the first
        // again 1.
        auto [it, added] = ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1));
        return it->second;
    }
    LV2_URID_Map feature{this, [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*>(h)->map(uri); }};
    LV2_Feature asFeature{LV2_URID__map, &feature};

private:
    std::map<std::string, LV2_URID> ids;
};

// Offers both of LV2's log functions and keeps what they are given. The log feature holds this
// object's address, so it must not move while in use.
class RecordingLog {
public:
    static int print(LV2_Log_Handle h, LV2_URID type, const char* format, ...) {
        va_list args;
        va_start(args, format);
        // Formatting is left to record, so both entry points store their lines the same way.
        const int n = record(h, type, format, args);
        va_end(args);
        return n;
    }
    static int record(LV2_Log_Handle h, LV2_URID type, const char* format, va_list args) {
        char text[1024];
        // Text beyond 1023 characters is cut in the stored line, while the returned count is that
        // of the full message.
        const int n = std::vsnprintf(text, sizeof text, format, args);
        static_cast<RecordingLog*>(h)->lines.push_back({type, text});
        return n;
    }
    struct Line {
        LV2_URID type;
        std::string text;
    };
    std::vector<Line> lines;
    LV2_Log_Log feature{this, print, record};
    LV2_Feature asFeature{LV2_LOG__log, &feature};
};

// A host's property store: save fills it, restore reads it.
struct StateStore {
    struct Property {
        std::vector<unsigned char> value;
        std::uint32_t type = 0, flags = 0;
    };
    std::map<std::uint32_t, Property> properties;
    // Counts every call to store, including those that replace a property under the same key.
    int stores = 0;

    static LV2_State_Status store(LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size,
                                  std::uint32_t type, std::uint32_t flags) {
        auto* self = static_cast<StateStore*>(h);
        ++self->stores;
        const auto* bytes = static_cast<const unsigned char*>(value);
        // The bytes are copied, so the caller may reuse its buffer once this returns.
        self->properties[key] = {std::vector<unsigned char>(bytes, bytes + size), type, flags};
        return LV2_STATE_SUCCESS;
    }
    static const void* retrieve(LV2_State_Handle h, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                                std::uint32_t* flags) {
        auto* self = static_cast<StateStore*>(h);
        const auto it = self->properties.find(key);
        // A null pointer reports a missing property; the caller's size, type and flags are then
        // left unset.
        if (it == self->properties.end()) return nullptr;
        *size = it->second.value.size();
        *type = it->second.type;
        *flags = it->second.flags;
        // Points into the store, so it holds only while this property is neither replaced nor
        // removed.
        return it->second.value.data();
    }
};

inline const LV2_State_Interface& stateInterface() {
    return *static_cast<const LV2_State_Interface*>(lv2::pluginDescriptor()->extension_data(LV2_STATE__interface));
}

// One instance through the plug-in's descriptor, as a host holds it: a control value per
// parameter (at the defaults the description gives) and its own audio buffers.
class Lv2Instance {
public:
    // The descriptor is declared before the handle and so is set first, which the call to
    // instantiate depends on. No port is connected yet.
    explicit Lv2Instance(const LV2_Feature* const* features, double rate = 44100.0)
        : descriptor(lv2::pluginDescriptor()),
          handle(descriptor->instantiate(descriptor, rate, "/nowhere/grizzlewick.lv2/", features)) {
        for (const ParameterInfo& p : kParameters) controls[p.index] = p.defaultValue;
    }
    ~Lv2Instance() {
        // A failed instantiate leaves a null handle, and there is nothing to clean up.
        if (handle) descriptor->cleanup(handle);
    }
    // A copy would clean the same handle up twice, and its ports would still point into the first
    // object's controls.
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    void connectControls() {
        // The plug-in gets the address of each value, so a test just writes to controls and the
        // next run sees it without connecting again.
        for (int i = 0; i < kNumParams; ++i) descriptor->connect_port(handle, lv2::controlPort(i), &controls[i]);
    }
    // Ports 0 and 1 are the inputs, 2 and 3 the outputs. The casts are needed because connect_port
    // takes a plain void pointer for both. A null pointer leaves a port without a buffer.
    void connectAudio(const float* inL, const float* inR, float* outL, float* outR) {
        descriptor->connect_port(handle, 0, const_cast<float*>(inL));
        descriptor->connect_port(handle, 1, const_cast<float*>(inR));
        descriptor->connect_port(handle, 2, outL);
        descriptor->connect_port(handle, 3, outR);
    }
    void run(std::uint32_t frames) { descriptor->run(handle, frames); }

    LV2_State_Status save(StateStore& store) {
        // The store travels as the opaque handle that the static callback casts back. Passing no
        // features means the plug-in has only those given at instantiation.
        return stateInterface().save(handle, StateStore::store, &store, LV2_STATE_IS_POD, nullptr);
    }
    LV2_State_Status restore(StateStore& store) {
        return stateInterface().restore(handle, StateStore::retrieve, &store, 0, nullptr);
    }
    // Looks behind the C interface: the handle is the plug-in object itself, so tests can inspect
    // the effect directly.
    lv2::PluginInstance& plugin() { return *static_cast<lv2::PluginInstance*>(handle); }

    const LV2_Descriptor* descriptor;
    LV2_Handle handle;
    float controls[kNumParams];
};

}  // namespace grizzlewick::testing
