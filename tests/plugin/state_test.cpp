// The saved state: its layout, round trips, version gates, and blocks of any size.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/state_chunk.h"
#include "tests/support/effect_fixture.h"
#include "dsp/bits.h"

namespace grizzlewick::testing {
namespace {

// A copy of a block placed so that its last byte is the last readable byte before an
// inaccessible page: reading one byte beyond the block faults.
class PageEndBlock {
public:
    // The size must not exceed one page, or start would fall before the mapping. A size of 0 is
    // allowed: start is then the first byte of the inaccessible page, a non-null pointer that
    // faults on any read.
    explicit PageEndBlock(const unsigned char* data, std::size_t size) {
        page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        base = static_cast<unsigned char*>(
            mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // Both pages come from one mmap call, so they are sure to be adjacent. Protecting the
        // second puts the fault directly behind the block's last byte.
        mprotect(base + page, page, PROT_NONE);
        start = base + page - size;
        if (size) std::memcpy(start, data, size);
    }
    ~PageEndBlock() { munmap(base, 2 * page); }
    void* data() { return start; }

private:
    std::size_t page;
    unsigned char* base;
    unsigned char* start;
};

// Saving and loading go through the dispatcher as a host's calls would, while snapshot and
// setNonDefaultState work on the effect directly. A round trip is therefore checked against values
// that did not pass through the block.
class StateTest : public EffectTest {
protected:
    // Returns a copy because the effect hands out the same memory on each request: a later save
    // would overwrite a block the test still wants to compare.
    std::vector<unsigned char> save() {
        void* data = nullptr;
        const auto size = dispatch(vst::effGetChunk, 0, 0, &data);
        EXPECT_EQ(size, kStateChunkSize);
        const auto* bytes = static_cast<unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    }
    // A negative size stands for the block's own size, so a negative size for the effect itself
    // has to be sent with dispatch. The result is 1 for rejected blocks too; tests must look at
    // the parameters and the table to tell whether a load took effect.
    vst::intptr load(std::vector<unsigned char> block, vst::intptr size = -1) {
        return dispatch(vst::effSetChunk, 0, size < 0 ? block.size() : size, block.data());
    }
    // Everything a state holds, read back through the effect.
    std::vector<float> snapshot() {
        std::vector<float> v;
        for (int i = 0; i < 9; ++i) v.push_back(effect->getParameter(i));
        // The conversion rounds large entries: 2147483647 becomes 2147483648.0, the same as its
        // near neighbours. Tests that need such entries exact must compare the saved bytes as
        // well.
        for (int i = 0; i < 128; ++i) v.push_back(static_cast<float>(effect->table[i]));
        return v;
    }
    // Each of the nine parameters gets a value other than its default, so a parameter that is
    // reset or left out of a load shows up.
    void setNonDefaultState() {
        const float values[9] = {0.8f, 0.2f, 0.9f, 0.99f, 0.35f, 0.5f, 0.27f, 1.0f, 0.61f};
        for (int i = 0; i < 9; ++i) effect->setParameter(i, values[i]);
        const int entries[] = {200, -50, 0, 128, 129, std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max(), 64};
        for (int i = 0; i < 128; ++i) {
            effect->setParameter(kTableIndex, static_cast<float>(i));
            // The first eight entries are edge cases, including both ends of the int range. The
            // rest follow a pattern within -100 … 199: entry 8 is 296 - 100 = 196, entry 9 is 333
            // % 300 - 100 = -67.
            effect->table[i] = i < 8 ? entries[i] : (i * 37) % 300 - 100;
        }
    }
};

TEST_F(StateTest, DefaultLayoutWordByWord) {
    const std::vector<unsigned char> block = save();
    using namespace state;
    EXPECT_EQ(getWord(block.data(), 0), 0x3F866666u);  // 1.05
    EXPECT_EQ(getFloat(block.data(), 1), 0.5f);
    EXPECT_EQ(getFloat(block.data(), 2), 0.5f);
    EXPECT_EQ(getFloat(block.data(), 3), 0.5f);
    EXPECT_EQ(getFloat(block.data(), 5), 1.0f);
    for (int w : {4, 6, 7}) EXPECT_EQ(getWord(block.data(), w), 0u) << w;
    // The table fills words 8 to 135, one integer per entry, falling from 128 at entry 0 to 1 at
    // entry 127.
    for (int i = 0; i < 128; ++i) EXPECT_EQ(getInt(block.data(), 8 + i), 128 - i) << i;
    EXPECT_EQ(getFloat(block.data(), 136), 1.0f);
    EXPECT_EQ(getFloat(block.data(), 137), 0.0f);
    EXPECT_EQ(getFloat(block.data(), 138), 0.0f);
    EXPECT_EQ(getFloat(block.data(), 139), 0.5f);
    EXPECT_EQ(getFloat(block.data(), 140), 0.5f);
    // Little-endian bytes, whatever the target.
    EXPECT_EQ(block[0], 0x66);
    EXPECT_EQ(block[3], 0x3F);
}

TEST_F(StateTest, OneBlockForTheEffectsLife) {
    void* first = nullptr;
    void* second = nullptr;
    dispatch(vst::effGetChunk, 0, 0, &first);
    effect->setParameter(kPreGain, 0.1f);
    dispatch(vst::effGetChunk, 1, 0, &second);  // preset and bank requests alike
    // The address stays, but the contents are written anew on each request: word 1 now holds the
    // changed pre gain.
    EXPECT_EQ(first, second);
    EXPECT_EQ(state::getFloat(static_cast<unsigned char*>(second), 1), 0.1f);
}

TEST_F(StateTest, NonDefaultStateRoundTrips) {
    setNonDefaultState();
    const std::vector<float> before = snapshot();
    const std::vector<unsigned char> block = save();
    effect->setDefaults();
    // Clears the table as well, so that its entries have to come from the block.
    for (int i = 0; i < 128; ++i) effect->table[i] = 0;
    host.calls.clear();
    EXPECT_EQ(load(block), 1);
    const std::vector<float> after = snapshot();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(floatBits(after[i]), floatBits(before[i])) << "value " << i;
    EXPECT_TRUE(effect->preFilterOn);  // derived members follow
    EXPECT_EQ(effect->preFilterType, 2);
    // Saving again must give identical bytes, which also covers the table entries that snapshot
    // rounds.
    EXPECT_EQ(save(), block);
}

TEST_F(StateTest, VersionGates) {
    setNonDefaultState();
    std::vector<unsigned char> block = save();
    // The gains and the table load for versions strictly between 1 and 2: 1.0f + 1.2e-7f is the
    // next float above 1, and 1.9999999f rounds to the last one below 2. Wet/dry is included at
    // 1.01 and the filter settings from exactly 1.05. NaN and infinity are rejected.
    struct Case {
        float version;
        bool gainsAndTable, wetDry, filters;
    } cases[] = {
        {1.0f, false, false, false},   {1.0f + 1.2e-7f, true, false, false},
        {1.005f, true, false, false},  {1.01f, true, true, false},
        {1.02f, true, true, false},    {std::nextafter(1.05f, 0.0f), true, true, false},
        {1.05f, true, true, true},     {1.9999999f, true, true, true},
        {2.0f, false, false, false},   {0.5f, false, false, false},
        {-1.05f, false, false, false}, {std::numeric_limits<float>::quiet_NaN(), false, false, false},
        {std::numeric_limits<float>::infinity(), false, false, false},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 128; ++i) effect->table[i] = 7;  // must survive a rejection
        state::putFloat(block.data(), 0, c.version);
        EXPECT_EQ(load(block), 1) << c.version;
        // Parameters that a block does not supply go to their defaults, even right after a case
        // that loaded 0.8. The table is different: a rejected block leaves its entries as they
        // were.
        EXPECT_EQ(effect->getParameter(kPreGain), c.gainsAndTable ? 0.8f : 0.5f) << c.version;
        EXPECT_EQ(effect->getParameter(kShaperSw), c.gainsAndTable ? 0.99f : 1.0f) << c.version;
        EXPECT_EQ(effect->table[0], c.gainsAndTable ? 200 : 7) << c.version;
        EXPECT_EQ(effect->getParameter(kWetDry), c.wetDry ? 0.35f : 1.0f) << c.version;
        EXPECT_EQ(effect->getParameter(kPreFilterType), c.filters ? 0.5f : 0.0f) << c.version;
        EXPECT_EQ(effect->getParameter(kPreCutoff), c.filters ? 0.27f : 0.5f) << c.version;
        EXPECT_EQ(effect->getParameter(kPostFilterType), c.filters ? 1.0f : 0.0f) << c.version;
        EXPECT_EQ(effect->getParameter(kPostCutoff), c.filters ? 0.61f : 0.5f) << c.version;
        EXPECT_EQ(effect->preFilterOn, c.filters) << c.version;
        EXPECT_EQ(effect->postFilterOn, c.filters) << c.version;
    }
}

TEST_F(StateTest, TableWordOutsideTheRangeIsUsedUnchanged) {
    std::vector<unsigned char> block = save();
    // With the same value in all 128 entries, the expected output does not depend on which step
    // the input reaches.
    for (int i = 0; i < 128; ++i) state::putInt(block.data(), 8 + i, 200);
    load(block);
    effect->setParameter(kPreGain, 1.0f);  // gain 2.83: well into the table
    const auto out = processFrame(0.5f, -0.5f);
    // (128 - 200) / 128, signed by the input, times the post gain of 0.5.
    EXPECT_EQ(out.first, -0.5625f * 0.5f);
    EXPECT_EQ(out.second, 0.5625f * 0.5f);
}

TEST_F(StateTest, EveryShortBlockIsReadOnlyWithinItsSize) {
    setNonDefaultState();
    const std::vector<unsigned char> full = save();
    for (std::size_t size = 0; size <= full.size(); ++size) {
        for (int i = 0; i < 128; ++i) effect->table[i] = 7;
        PageEndBlock block(full.data(), size);
        EXPECT_EQ(dispatch(vst::effSetChunk, 0, static_cast<vst::intptr>(size), block.data()), 1);
        // The version word says 1.05, so nothing is taken from a shorter block, even one of 544
        // bytes that holds the whole table. Reading too far would crash the test rather than fail
        // an expectation.
        const bool accepted = size == full.size();
        EXPECT_EQ(effect->getParameter(kPreGain), accepted ? 0.8f : 0.5f) << size;
        EXPECT_EQ(effect->table[0], accepted ? 200 : 7) << size;
    }
}

TEST_F(StateTest, OlderVersionsNeedOnlyTheirOwnWords) {
    setNonDefaultState();
    std::vector<unsigned char> full = save();
    // Sizes are whole 4-byte words: 136 up to the end of the table make 544 bytes, wet/dry brings
    // 548, and the four filter words 564.
    struct Case { float version; std::size_t needed; } cases[] = {
        {1.005f, 544}, {1.02f, 548}, {1.05f, 564}};
    for (const Case& c : cases) {
        state::putFloat(full.data(), 0, c.version);
        for (std::size_t size : {c.needed - 1, c.needed}) {
            effect->table[0] = 7;
            // At the needed size the later words lie in the inaccessible page, so merely reading
            // them for an older version would fault.
            PageEndBlock block(full.data(), size);
            dispatch(vst::effSetChunk, 0, static_cast<vst::intptr>(size), block.data());
            EXPECT_EQ(effect->table[0], size == c.needed ? 200 : 7) << c.version << " " << size;
        }
    }
}

TEST_F(StateTest, NullOrNegativeSizedBlockIsRejected) {
    setNonDefaultState();
    std::vector<unsigned char> full = save();
    effect->table[0] = 7;
    // The size is valid here and the pointer is valid in the next call, so each rejection has a
    // single cause.
    EXPECT_EQ(dispatch(vst::effSetChunk, 0, 564, nullptr), 1);
    EXPECT_EQ(effect->getParameter(kPreGain), 0.5f);
    EXPECT_EQ(effect->table[0], 7);
    EXPECT_EQ(dispatch(vst::effSetChunk, 0, -5, full.data()), 1);
    EXPECT_EQ(effect->table[0], 7);
    // The vector holds only 564 bytes, so the load must read what the version needs and not the
    // 4096 it is told.
    EXPECT_EQ(dispatch(vst::effSetChunk, 0, 4096, full.data()), 1) << "a larger size is fine";
    EXPECT_EQ(effect->table[0], 200);
}

}  // namespace
}  // namespace grizzlewick::testing
