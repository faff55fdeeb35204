// The saved state through LV2's state interface: the effect's whole block as one property.
#include <limits>

#include "plugin/lv2/plugin_instance.h"

namespace grizzlewick::lv2 {

LV2_State_Status PluginInstance::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (!stateKey) return LV2_STATE_ERR_NO_FEATURE;
    if (!store) return LV2_STATE_ERR_UNKNOWN;
    const void* block = nullptr;
    const std::int32_t size = embedded->saveState(&block);
    if (size <= 0) return LV2_STATE_ERR_NO_SPACE;
    // Little-endian words on every machine: the block travels between systems unchanged.
    return store(handle, stateKey, block, static_cast<std::size_t>(size), chunkType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status PluginInstance::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    if (!stateKey) return LV2_STATE_ERR_NO_FEATURE;
    if (!retrieve) return LV2_STATE_ERR_UNKNOWN;
    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;
    const void* value = retrieve(handle, stateKey, &size, &type, &flags);
    // Nothing of ours in this state (a preset of port values only, say): nothing to change.
    if (!value) return LV2_STATE_ERR_NO_PROPERTY;
    // Not a block, or one the effect cannot read: refused, the current settings stay.
    if (type != chunkType) return LV2_STATE_ERR_BAD_TYPE;
    const std::size_t most = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    const auto readable = static_cast<std::int32_t>(size < most ? size : most);
    return embedded->restoreState(value, readable) ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
}

}  // namespace grizzlewick::lv2
