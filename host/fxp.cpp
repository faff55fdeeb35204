/*
 * Converts between a Preset and the bytes of a preset file, and checks whether a preset fits a
 * plug-in. Writing appends the fields in file order and patches the total size in at the end, when
 * it is known. Reading goes from the outside in: magic numbers, then the total size, then the
 * header size for that kind, and only then the fields and the content. Each step relies on the
 * bounds set by the one before, so their order matters. Damage is reported as text in the result,
 * not thrown.
 */
#include "host/fxp.h"

#include <cstdio>
#include <cstring>

namespace grizzlewick::fxp {

namespace {

// Shifting an unsigned value puts the high byte first whatever the machine's own byte order: 1
// becomes 00 00 00 01.
void putInt(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    out.push_back(static_cast<std::uint8_t>(u >> 24));
    out.push_back(static_cast<std::uint8_t>(u >> 16));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
    out.push_back(static_cast<std::uint8_t>(u));
}

void putFloat(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t u = 0;
    // Copies the bit pattern instead of converting the number, so 1.0f is stored as 3F 80 00 00
    // and NaN payloads are not interpreted.
    std::memcpy(&u, &f, 4);
    putInt(out, static_cast<std::int32_t>(u));
}

// Overwrites four bytes that must already exist; it does not grow the vector.
void setInt(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    out[at] = static_cast<std::uint8_t>(u >> 24);
    out[at + 1] = static_cast<std::uint8_t>(u >> 16);
    out[at + 2] = static_cast<std::uint8_t>(u >> 8);
    out[at + 3] = static_cast<std::uint8_t>(u);
}

std::int32_t getInt(const std::uint8_t* p) {
    // Each byte is widened to unsigned 32 bits before the shift; otherwise it would be promoted to
    // int, and a high byte of 0x80 or more would shift into the sign bit.
    const std::uint32_t u = (static_cast<std::uint32_t>(p[0]) << 24) |
                            (static_cast<std::uint32_t>(p[1]) << 16) |
                            (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
    return static_cast<std::int32_t>(u);
}

float getFloat(const std::uint8_t* p) {
    const auto u = static_cast<std::uint32_t>(getInt(p));
    float f = 0;
    std::memcpy(&f, &u, 4);
    return f;
}

// Leaves ok false and the preset at its defaults, so a caller never receives half-read fields.
ReadResult failure(std::string message) {
    ReadResult r;
    r.error = std::move(message);
    return r;
}

std::string bytes(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// The parameters or the chunk, from the `available` bytes at `content`; the chunk size field
// stands just before them. Empty on success, else what is damaged.
std::string readContent(Preset& p, const std::uint8_t* content, std::size_t available) {
    if (p.kind == Kind::ParamProgram) {
        // Must come before the cast below, which would turn a negative count into a huge size.
        if (p.count < 0) return "damaged preset: negative parameter count";
        const std::size_t need = static_cast<std::size_t>(p.count) * 4;
        // Checked before the resize, so a damaged count cannot cause a large allocation. Three
        // parameters need 12 bytes: 11 available fail, while 16 pass and the last 4 are ignored.
        if (need > available)
            return "damaged preset: " + std::to_string(p.count) + " parameters need " + bytes(need) +
                   ", the file holds " + bytes(available);
        p.params.resize(static_cast<std::size_t>(p.count));
        for (std::size_t i = 0; i < p.params.size(); ++i) p.params[i] = getFloat(content + 4 * i);
        return {};
    }
    // Stays in bounds because read() counts these four bytes in the header length for both chunk
    // kinds.
    const std::int32_t chunkSize = getInt(content - 4);
    if (chunkSize < 0) return "damaged preset: negative chunkSize";
    if (static_cast<std::size_t>(chunkSize) > available)
        return "damaged preset: chunkSize " + std::to_string(chunkSize) + " is larger than the " +
               bytes(available) + " that follow it";
    p.chunk.assign(content, content + chunkSize);
    return {};
}

}  // namespace

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::OpaqueProgram: return "FPCh (opaque program)";
        case Kind::ParamProgram: return "FxCk (parameter program)";
        case Kind::OpaqueBank: return "FBCh (opaque bank)";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// Takes the high byte first, so 0x5178546D gives "QxTm". A single unprintable byte switches the
// whole id to hex: 1 gives "0x00000001".
std::string idText(std::int32_t id) {
    const auto u = static_cast<std::uint32_t>(id);
    std::string text;
    bool printable = true;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((u >> shift) & 0xFF);
        // Holds whether char is signed or not: a byte from 0x80 up is either negative or above
        // 0x7E, and fails both ways.
        if (c < 0x20 || c > 0x7E) printable = false;
        text += c;
    }
    if (printable) return text;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", u);
    return hex;
}

std::string checkPlugin(const Preset& preset, std::int32_t moduleUniqueId) {
    // Only the id decides; a different fxVersion is not reported.
    if (preset.fxID == moduleUniqueId) return {};
    return "preset is for plug-in '" + idText(preset.fxID) + "', module is '" +
           idText(moduleUniqueId) + "'";
}

std::vector<std::uint8_t> write(const Preset& preset) {
    std::vector<std::uint8_t> out;
    putInt(out, kChunkMagic);
    putInt(out, 0);  // byteSize, filled in below
    const bool bank = preset.kind == Kind::OpaqueBank;
    putInt(out, preset.kind == Kind::OpaqueProgram ? kOpaqueProgram
                : preset.kind == Kind::ParamProgram ? kParamProgram
                                                     : kOpaqueBank);
    putInt(out, preset.version);
    putInt(out, preset.fxID);
    putInt(out, preset.fxVersion);
    // Taken from the vector, so the count always matches the floats written below, even if
    // preset.count is stale.
    putInt(out, preset.kind == Kind::ParamProgram ? static_cast<std::int32_t>(preset.params.size())
                                                  : preset.count);
    if (bank) {
        putInt(out, preset.currentProgram);
        // Together with the 32 bytes before it, this fills the header to kBankHeaderBytes, where
        // the chunk size goes.
        out.insert(out.end(), 124, 0);
    } else {
        char name[kProgramNameBytes] = {};
        // Copies at most 27 characters into a zeroed buffer, so the stored name always ends in a
        // zero and longer names are cut.
        std::strncpy(name, preset.name.c_str(), kProgramNameBytes - 1);
        out.insert(out.end(), name, name + kProgramNameBytes);
    }
    if (preset.kind == Kind::ParamProgram) {
        for (float v : preset.params) putFloat(out, v);
    } else {
        putInt(out, static_cast<std::int32_t>(preset.chunk.size()));
        out.insert(out.end(), preset.chunk.begin(), preset.chunk.end());
    }
    // The size leaves out the magic and the size field itself, 8 bytes. Two parameters make a file
    // of 56 + 8 = 64 bytes and a byteSize of 56.
    setInt(out, 4, static_cast<std::int32_t>(out.size() - 8));
    return out;
}

ReadResult read(const std::uint8_t* data, std::size_t size) {
    // Twelve bytes cover the three integers read before any other size check, and also keep size -
    // 8 below from wrapping.
    if (size < 12)
        return failure("not a VST preset: only " + bytes(size));
    if (getInt(data) != kChunkMagic)
        return failure("not a VST preset: the file starts with '" + idText(getInt(data)) +
                       "', expected 'CcnK'");
    const std::int32_t byteSize = getInt(data + 4);
    const std::int32_t fxMagic = getInt(data + 8);
    Preset p;
    // Ends up as 56 for a parameter program, 60 for an opaque program and 160 for a bank.
    std::size_t header = kProgramHeaderBytes;
    if (fxMagic == kOpaqueProgram) {
        p.kind = Kind::OpaqueProgram;
        header = kProgramHeaderBytes + 4;
    } else if (fxMagic == kParamProgram) {
        p.kind = Kind::ParamProgram;
    } else if (fxMagic == kOpaqueBank) {
        p.kind = Kind::OpaqueBank;
        header = kBankHeaderBytes + 4;
    } else if (fxMagic == kParamBank) {
        return failure("parameter banks ('FxBk') are not supported; save a single program");
    } else {
        return failure("unknown preset type '" + idText(fxMagic) +
                       "' (expected 'FPCh', 'FxCk' or 'FBCh')");
    }
    // For a 64-byte file, 56 is the largest byteSize accepted. The sign is tested first because
    // the cast would hide it.
    if (byteSize < 0 || static_cast<std::size_t>(byteSize) > size - 8)
        return failure(byteSize < 0 ? std::string("damaged preset: negative byteSize")
                                    : "damaged preset: the header promises " +
                                          bytes(static_cast<std::size_t>(byteSize) + 8) +
                                          ", the file has " + bytes(size));
    // Everything below stays inside [data, data + end); `header` counts the bytes before the
    // content, the chunk size field included.
    const std::size_t end = static_cast<std::size_t>(byteSize) + 8;
    // Guarantees that the fixed fields and the name lie inside the data, and that end - header
    // cannot wrap around.
    if (end < header)
        return failure("damaged preset: " + bytes(end) + " of preset data, the header needs " +
                       bytes(header));
    p.version = getInt(data + 12);
    p.fxID = getInt(data + 16);
    p.fxVersion = getInt(data + 20);
    p.count = getInt(data + 24);
    if (p.kind == Kind::OpaqueBank) {
        p.currentProgram = getInt(data + 28);
    } else {
        const char* name = reinterpret_cast<const char*>(data + 28);
        // The length is capped at the field size, so a name that fills all 28 bytes without a
        // closing zero is still read correctly.
        p.name.assign(name, strnlen(name, kProgramNameBytes));
    }
    const std::string damage = readContent(p, data + header, end - header);
    if (!damage.empty()) return failure(damage);
    ReadResult r;
    r.ok = true;
    r.preset = std::move(p);
    return r;
}

}  // namespace grizzlewick::fxp
