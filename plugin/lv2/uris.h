// The bundle's names as hosts know them: the plug-in, its editor and its saved-state property.
// Hosts store them in their sessions and presets: they never change once shipped.
#pragma once

namespace grizzlewick::lv2 {

constexpr const char* kPluginUri = "urn:ostrolume:grizzlewick";
constexpr const char* kUiUri = "urn:ostrolume:grizzlewick#ui";
// The whole saved-state block, as one atom:Chunk.
constexpr const char* kStateUri = "urn:ostrolume:grizzlewick#state";

// The plug-in's description inside the bundle (the manifest points to it).
constexpr const char* kDescriptionFile = "grizzlewick.ttl";

}  // namespace grizzlewick::lv2
