// VST 2.4 preset files: programs (.fxp) and chunk banks (.fxb), big-endian on disk.
//
//   offset  field
//        0  chunkMagic 'CcnK'
//        4  byteSize: bytes after this field
//        8  fxMagic: 'FPCh' opaque program, 'FxCk' parameter program, 'FBCh' opaque bank
//       12  version (1; banks may say 2)
//       16  fxID: the plug-in's unique id
//       20  fxVersion: the plug-in's version
//       24  numParams (programs) or numPrograms (banks)
//   programs:  28 prgName[28], zero-padded
//              56 'FPCh': int32 chunkSize, then chunkSize bytes
//                 'FxCk': numParams big-endian floats
//   banks:     28 currentProgram, 32 future[124] zero
//             156 int32 chunkSize, then chunkSize bytes
//
// A pure data library: no plug-in, no file system, no exceptions. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace grizzlewick::fxp {

enum class Kind {
    OpaqueProgram,  // 'FPCh'
    ParamProgram,   // 'FxCk'
    OpaqueBank,     // 'FBCh'
};

constexpr std::int32_t kChunkMagic = 0x43636E4B;    // 'CcnK'
constexpr std::int32_t kOpaqueProgram = 0x46504368; // 'FPCh'
constexpr std::int32_t kParamProgram = 0x4678436B;  // 'FxCk'
constexpr std::int32_t kOpaqueBank = 0x46424368;    // 'FBCh'
constexpr std::int32_t kParamBank = 0x4678426B;     // 'FxBk' (recognised, not read)

constexpr std::size_t kProgramNameBytes = 28;
constexpr std::size_t kProgramHeaderBytes = 56;   // up to the content
constexpr std::size_t kBankHeaderBytes = 156;     // up to the chunk size field

struct Preset {
    Kind kind = Kind::OpaqueProgram;
    std::int32_t version = 1;
    std::int32_t fxID = 0;
    std::int32_t fxVersion = 0;
    std::int32_t count = 0;           // numParams (programs) or numPrograms (banks)
    std::string name;                 // programs: at most 27 characters are stored
    std::int32_t currentProgram = 0;  // banks only
    std::vector<std::uint8_t> chunk;  // opaque kinds: exactly the plug-in's bytes
    std::vector<float> params;        // ParamProgram: one normalised value per parameter
};

// The file image. For ParamProgram `count` is written as params.size().
std::vector<std::uint8_t> write(const Preset& preset);

struct ReadResult {
    bool ok = false;
    std::string error;  // one line, when !ok
    Preset preset;
};

// Validates the magic numbers and every size against `size` before reading: nothing beyond
// data + size is touched, whatever the file claims. Bytes after byteSize are ignored.
ReadResult read(const std::uint8_t* data, std::size_t size);

// "QxTm" for printable ids, else the hex digits.
std::string idText(std::int32_t id);

// Empty if the preset belongs to a plug-in with this unique id, else the message
// "preset is for plug-in 'XXXX', module is 'YYYY'".
std::string checkPlugin(const Preset& preset, std::int32_t moduleUniqueId);

const char* kindName(Kind kind);

}  // namespace grizzlewick::fxp
