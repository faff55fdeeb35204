// The bundle's names as hosts know them: the plug-in, its editor, its saved-state property and
// its factory presets.
// Hosts store them in their sessions and presets: they never change once shipped.
#pragma once

namespace grizzlewick::lv2 {

constexpr const char* kPluginUri = "urn:ostrolume:grizzlewick";
constexpr const char* kUiUri = "urn:ostrolume:grizzlewick#ui";
// The whole saved-state block, as one atom:Chunk.
constexpr const char* kStateUri = "urn:ostrolume:grizzlewick#state";

// A factory preset is this and the stem of its program file: "...:preset:fold-back".
constexpr const char* kPresetUriPrefix = "urn:ostrolume:grizzlewick:preset:";

// The plug-in's description inside the bundle (the manifest points to it).
constexpr const char* kDescriptionFile = "grizzlewick.ttl";
// The factory presets' folder inside the bundle, one file each.
constexpr const char* kPresetFolder = "presets";

}  // namespace grizzlewick::lv2
