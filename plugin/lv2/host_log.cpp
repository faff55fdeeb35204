/*
 * Looks up host features by URI and delivers error lines, choosing host log or stderr once, at
 * construction.
 */
#include "plugin/lv2/host_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "plugin/identity.h"

namespace grizzlewick::lv2 {

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    if (!features) return nullptr;
    // The list ends with a null pointer. A feature present without data also gives null, so
    // callers cannot tell it from a missing one.
    for (; *features; ++features)
        if ((*features)->URI && std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
    return nullptr;
}

HostLog::HostLog(const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
    const auto* hostLog = static_cast<const LV2_Log_Log*>(findFeature(features, LV2_LOG__log));
    // The log needs the type's URID: without a map it is of no use.
    if (map && map->map && hostLog && hostLog->printf) {
        log = hostLog;
        errorType = map->map(map->handle, LV2_LOG__Error);
    }
}

void HostLog::error(const char* format, ...) const {
    // Longer messages are cut to 511 characters. The finished text is passed on as a %s argument,
    // so percent signs in it are not interpreted again.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (log)
        log->printf(log->handle, errorType, "%s: %s\n", kProductString, text);
    else
        std::fprintf(stderr, "%s: %s\n", kProductString, text);
}

}  // namespace grizzlewick::lv2
