// Messages for the user: through the host's log (log:log) where it offers one, else on stderr.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/urid/urid.h>

namespace grizzlewick::lv2 {

// The data of the feature with this URI, or null (also for a null list).
const void* findFeature(const LV2_Feature* const* features, const char* uri);

class HostLog {
public:
    // Thread that instantiates. Keeps the host's log and the error type's URID.
    explicit HostLog(const LV2_Feature* const* features);
    // Any non-audio thread: one line (printf format), prefixed with the product's name.
    void error(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    const LV2_Log_Log* log = nullptr;
    LV2_URID errorType = 0;
};

}  // namespace grizzlewick::lv2
