// The saved state: the effect's whole block through the host's streams, looped over partial
// reads and writes.
#include "plugin/clap/effect_plugin.h"

namespace grizzlewick::clap {

bool EffectPlugin::save(const OStream* stream) {
    if (!stream || !stream->write) return false;
    const void* data = nullptr;
    const std::int32_t size = embedded->saveState(&data);
    if (size <= 0) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::int32_t done = 0; done < size;) {
        const std::int64_t put = stream->write(stream, bytes + done, static_cast<std::uint64_t>(size - done));
        if (put <= 0) return false;  // an error, or a stream that takes nothing more
        done += put > size - done ? size - done : static_cast<std::int32_t>(put);
    }
    return true;
}

bool EffectPlugin::load(const IStream* stream) {
    if (!stream || !stream->read) return false;
    std::int32_t got = 0;
    bool failed = false;
    while (got < kStateChunkSize) {
        const std::int64_t read =
            stream->read(stream, stateBuffer + got, static_cast<std::uint64_t>(kStateChunkSize - got));
        if (read < 0) failed = true;
        if (read <= 0) break;
        got += read > kStateChunkSize - got ? kStateChunkSize - got : static_cast<std::int32_t>(read);
    }
    // A stream that fails, or a block the effect cannot read (a damaged or foreign preset,
    // say), is refused: the current settings stay.
    if (failed || !embedded->restoreState(stateBuffer, got)) return false;
    if (hostParams && hostParams->rescan) hostParams->rescan(host, kParamRescanValues);
    return true;
}

}  // namespace grizzlewick::clap
