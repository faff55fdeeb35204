// The saved state: one 564-byte block that holds the nine parameters and the whole table.
#include <new>

#include "plugin/state_chunk.h"
#include "plugin/zorblin.h"

namespace grizzlewick {

static_assert(state::bytesFor(state::kPostCutoffWord) == kStateChunkSize, "block layout");

vst::int32 Zorblin::getChunk(void** data, bool /*isPreset: programs and banks alike*/) {
    // One block for the effect's life, rewritten by every call.
    if (!chunk) chunk.reset(new (std::nothrow) unsigned char[kStateChunkSize]);
    if (!chunk) return 0;
    unsigned char* block = chunk.get();
    using namespace state;
    putFloat(block, kVersionWord, kVersion);
    putFloat(block, kPreGainWord, preGain);
    putFloat(block, kPrePanWord, prePan);
    putFloat(block, kPostGainWord, postGain);
    putInt(block, 4, 0);
    putFloat(block, kShaperSwWord, shaperSw);
    putInt(block, 6, 0);
    putInt(block, 7, 0);
    for (int i = 0; i < kTableSize; ++i) putInt(block, kTableWord + i, table[i]);
    putFloat(block, kWetDryWord, wetDry);
    putFloat(block, kPreFilterTypeWord, preFilterTypeValue);
    putFloat(block, kPostFilterTypeWord, postFilterTypeValue);
    putFloat(block, kPreCutoffWord, preCutoffValue);
    putFloat(block, kPostCutoffWord, postCutoffValue);
    *data = block;
    return kStateChunkSize;
}

vst::int32 Zorblin::setChunk(void* data, vst::int32 byteSize, bool /*isPreset*/) {
    using namespace state;
    setDefaults();

    // A block is only read as far as the host says it reaches. One too short for every word
    // its version selects is rejected like a bad version: defaults, table unchanged.
    const auto* block = static_cast<const unsigned char*>(data);
    if (isReadable(block, byteSize)) {
        const float version = versionOf(block, byteSize);
        setParameter(kPreGain, getFloat(block, kPreGainWord));
        setParameter(kPrePan, getFloat(block, kPrePanWord));
        setParameter(kPostGain, getFloat(block, kPostGainWord));
        setParameter(kShaperSw, getFloat(block, kShaperSwWord));
        if (version >= kWetDryVersion) setParameter(kWetDry, getFloat(block, kWetDryWord));
        for (int i = 0; i < kTableSize; ++i) table[i] = getInt(block, kTableWord + i);
        if (version >= kFilterVersion) {
            const float preType = getFloat(block, kPreFilterTypeWord);
            const float postType = getFloat(block, kPostFilterTypeWord);
            const float preCut = getFloat(block, kPreCutoffWord);
            const float postCut = getFloat(block, kPostCutoffWord);
            preFilterTypeValue = preType;
            postFilterTypeValue = postType;
            preCutoffValue = preCut;
            postCutoffValue = postCut;
            setParameter(kPreFilterType, preType);
            setParameter(kPostFilterType, postType);
            setParameter(kPreCutoff, preCut);
            setParameter(kPostCutoff, postCut);
        }
    }
    setParameter(kEditorRefresh, 1.0f);
    return 1;
}

}  // namespace grizzlewick
