// The parameter model: stored values, derived gains and filter switches, the table cursor, MIDI.
#include <cmath>
#include <limits>

#include "tests/support/effect_fixture.h"

namespace grizzlewick::testing {
namespace {

// Drives the effect through setParameter and MIDI events and reads its members directly, to fix
// what is stored and what is derived from it. Gain and pan together make gainL and gainR, a filter
// type makes a switch and a step, and a cutoff makes hertz. kTableIndex places the cursor through
// which kTableValue writes and reads the table. Within a test the state carries over from case to
// case, so the order of the calls matters.
TEST_F(EffectTest, DefaultsAfterConstructionAndAfterSetDefaults) {
    const float expected[9] = {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f};
    // Round 0 checks the state after construction, then changes every parameter and calls
    // setDefaults. Round 1 checks that the same values are back.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 9; ++i) EXPECT_EQ(effect->getParameter(i), expected[i]) << i;
        EXPECT_FALSE(effect->preFilterOn);
        EXPECT_FALSE(effect->postFilterOn);
        EXPECT_EQ(effect->gainL, 0.70710677f);
        EXPECT_EQ(effect->gainR, 0.70710677f);
        for (int i = 0; i < 9; ++i) effect->setParameter(i, 0.9f);
        effect->setParameter(kTableIndex, 7);
        effect->setParameter(kTableValue, 3);
        effect->setDefaults();
    }
    EXPECT_EQ(effect->table[7], 3) << "defaults leave the table alone";
    EXPECT_EQ(effect->tableIndex, 7);
}

TEST_F(EffectTest, GainsFollowGainAndPan) {
    // The pan sets an angle of pan times pi/2, with its cosine on the left and its sine on the
    // right: 0.25 gives cos(pi/8) = 0.924 and sin(pi/8) = 0.383. The gain scales both, by 0 at
    // 0.0, by 1 at 0.5 and by 4 at 1.0, where 4 * 0.7071 = 2.828.
    struct Case { float gain, pan, left, right; } cases[] = {
        {0.5f, 0.5f, 0.70710677f, 0.70710677f},
        {0.5f, 0.0f, 1.0f, -4.371139e-8f},  // the float cosine of -pi/2
        {0.5f, 0.25f, 0.9238795f, 0.38268343f},
        {1.0f, 0.5f, 2.828427f, 2.828427f},
        {0.0f, 0.3f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        effect->setParameter(kPrePan, c.pan);
        effect->setParameter(kPreGain, c.gain);
        EXPECT_EQ(effect->gainL, c.left) << c.gain << " " << c.pan;
        EXPECT_EQ(effect->gainR, c.right) << c.gain << " " << c.pan;
        // Setting the pan after the gain gives the same pair.
        effect->setParameter(kPrePan, c.pan);
        EXPECT_EQ(effect->gainL, c.left);
    }
}

TEST_F(EffectTest, FilterTypeQuantisation) {
    // The step is three times the value, rounded with halves going up: 0.16 gives 0.48 and step 0,
    // 0.17 gives 0.51 and step 1, 0.5 gives 1.5 and step 2. Every step except 0 switches the
    // filter on, including -1 and 4, which lie outside the four responses.
    struct Case { float value; bool on; int type; } cases[] = {
        {0.16f, false, 0}, {0.17f, true, 1}, {1.0f / 3, true, 1}, {0.5f, true, 2},
        {2.0f / 3, true, 2}, {0.84f, true, 3}, {1.0f, true, 3}, {1.2f, true, 4},
        {-0.5f, true, -1}, {0.0f, false, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},  // defined: NaN counts as 0
        {1e30f, true, std::numeric_limits<int>::max()},        // saturates
    };
    for (const Case& c : cases) {
        effect->setParameter(kPreFilterType, c.value);
        effect->setParameter(kPostFilterType, c.value);
        EXPECT_EQ(effect->preFilterOn, c.on) << c.value;
        EXPECT_EQ(effect->preFilterType, c.type) << c.value;
        EXPECT_EQ(effect->postFilterOn, c.on) << c.value;
        EXPECT_EQ(effect->postFilterType, c.type) << c.value;
        // NaN is unequal to itself, so its case has to skip a comparison that could not succeed.
        if (c.value == c.value) {
            EXPECT_EQ(effect->getParameter(kPreFilterType), c.value);
        }
    }
}

TEST_F(EffectTest, StoredAsGivenExceptTheShaperSwitch) {
    // Only the switch is capped, from 1.5 to 1.0, and its 0.99 stays as given. The other
    // parameters here keep values beyond 0 to 1 in both directions.
    struct Case { int index; float value, stored; } cases[] = {
        {kShaperSw, 1.5f, 1.0f}, {kShaperSw, 0.99f, 0.99f}, {kPreGain, 3.0f, 3.0f},
        {kWetDry, -0.25f, -0.25f}, {kPreCutoff, 1.7f, 1.7f}, {kPostGain, -2.0f, -2.0f},
    };
    for (const Case& c : cases) {
        effect->setParameter(c.index, c.value);
        EXPECT_EQ(effect->getParameter(c.index), c.stored) << c.index << " " << c.value;
    }
}

TEST_F(EffectTest, CutoffsMapToHertz) {
    effect->setParameter(kPreCutoff, 0.0f);
    effect->setParameter(kPostCutoff, 1.0f);
    EXPECT_NEAR(effect->preCutoffHz, 21.533203f, 1e-5);
    EXPECT_EQ(effect->postCutoffHz, 14700.0f);
    effect->setParameter(kPreCutoff, 0.5f);
    // The middle setting gives the geometric mean of the two ends: 21.5332 * 14700 is about
    // 316538, and its square root is 562.617.
    EXPECT_NEAR(effect->preCutoffHz, 562.6173f, 1e-3);
}

TEST_F(EffectTest, TableCursor) {
    // Position and value are both cut to whole numbers, so 5.9 selects entry 5 and 64.7 stores 64.
    effect->setParameter(kTableIndex, 5.9f);
    effect->setParameter(kTableValue, 64.7f);
    EXPECT_EQ(effect->table[5], 64);
    EXPECT_EQ(effect->getParameter(kTableValue), 64.0f);
    // The cursor cannot be read back through its parameter, which gives 0 although the cursor
    // stands at 5.
    EXPECT_EQ(effect->getParameter(kTableIndex), 0.0f);
    EXPECT_EQ(effect->tableIndex, 5) << "writing does not advance the cursor";

    // A position outside 0 to 127 puts the cursor on entry 0 and not on the nearest end, so 128
    // and 200 land there just as -1 and NaN do.
    for (float outside : {200.0f, -1.0f, 128.0f, std::numeric_limits<float>::quiet_NaN(), 1e20f}) {
        effect->setParameter(kTableIndex, outside);
        effect->setParameter(kTableValue, 3.0f);
        EXPECT_EQ(effect->table[0], 3) << outside;
        EXPECT_EQ(effect->tableIndex, 0) << outside;
        // Puts the initial 128 back into entry 0, so the next case finds a 3 there only if it
        // wrote one itself.
        effect->setParameter(kTableValue, 128.0f);
    }

    // Values are not range-checked, but conversions are defined.
    struct Case { float value; int stored; } values[] = {
        {-7.9f, -7}, {1e12f, std::numeric_limits<int>::max()},
        {-1e12f, std::numeric_limits<int>::min()}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // One cursor setting serves all the values, since writing leaves the cursor in place. -7.9 is
    // cut towards zero to -7, values too large for an int stop at its limits, and NaN becomes 0.
    effect->setParameter(kTableIndex, 9);
    for (const Case& c : values) {
        effect->setParameter(kTableValue, c.value);
        EXPECT_EQ(effect->table[9], c.stored) << c.value;
    }
}

TEST_F(EffectTest, IgnoredIndices) {
    // These indices lie on both sides of the stored parameters 0 to 8. A write to them must be
    // dropped, a read gives 0, and neither the parameters nor the table may change.
    for (int index : {9, 12, 13, 14, 100, -1, std::numeric_limits<int>::min()}) {
        effect->setParameter(index, 0.7f);
        EXPECT_EQ(effect->getParameter(index), 0.0f) << index;
    }
    const float expected[9] = {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(effect->getParameter(i), expected[i]);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(effect->table[i], 128 - i);
}

// One MIDI event list as a host builds it.
struct MidiList {
    // The events are all stored before their addresses are taken, because push_back may move the
    // elements already in the vector.
    explicit MidiList(std::initializer_list<std::array<unsigned char, 3>> messages, int type = 1) {
        for (const auto& m : messages) {
            vst::VstMidiEvent e{};
            e.type = type;
            e.byteSize = sizeof(e);
            e.midiData[0] = static_cast<char>(m[0]);
            e.midiData[1] = static_cast<char>(m[1]);
            e.midiData[2] = static_cast<char>(m[2]);
            events.push_back(e);
        }
        // The list needs a pointer for each event behind its header, so that much room is added to
        // the size of the struct.
        storage.resize(sizeof(vst::VstEvents) + events.size() * sizeof(void*));
        list = reinterpret_cast<vst::VstEvents*>(storage.data());
        list->numEvents = static_cast<vst::int32>(events.size());
        for (std::size_t i = 0; i < events.size(); ++i)
            list->events[i] = reinterpret_cast<vst::VstEvent*>(&events[i]);
    }
    std::vector<vst::VstMidiEvent> events;
    std::vector<unsigned char> storage;
    // Points into storage, whose pointers in turn lead into events. The MidiList must therefore
    // outlive the dispatch, and a copied one would still refer to the buffers of the first.
    vst::VstEvents* list;
};

TEST_F(EffectTest, MidiControllersMoveTheFirstThreeParameters) {
    // The low four bits of the first byte are the channel, so 0xB0, 0xB5 and 0xBF are all control
    // changes and act alike. The data byte is divided by 127: 64 gives about 0.504.
    struct Case {
        std::array<unsigned char, 3> message;
        int type;
        int index;        // -1: nothing changes
        float value;
    } cases[] = {
        {{0xB0, 70, 0}, 1, kPreGain, 0.0f},
        {{0xB5, 71, 127}, 1, kPrePan, 1.0f},
        {{0xBF, 72, 64}, 1, kPostGain, static_cast<float>(64 / 127.0)},
        {{0xB3, 73, 127}, 1, -1, 0.0f},
        {{0x90, 71, 127}, 1, -1, 0.0f},  // note-on with the same bytes
        {{0xB0, 71, 127}, 6, -1, 0.0f},  // not a MIDI event
        {{0xB0, 69, 10}, 1, -1, 0.0f},
    };
    for (const Case& c : cases) {
        // Brings the first three parameters back to 0.5, the value expected wherever a message
        // must have no effect.
        effect->setDefaults();
        MidiList midi({c.message}, c.type);
        EXPECT_EQ(dispatch(vst::effProcessEvents, 0, 0, midi.list), 1);
        for (int i = 0; i < 3; ++i) {
            const float expected = i == c.index ? c.value : 0.5f;
            EXPECT_EQ(effect->getParameter(i), expected)
                << int(c.message[0]) << " " << int(c.message[1]) << " param " << i;
        }
    }
    EXPECT_EQ(host.count(vst::audioMasterAutomate), 0) << "MIDI changes are not automation";
}

TEST_F(EffectTest, MidiEventsApplyInListOrder) {
    // Controller 70 comes twice, on different channels. The later event wins, leaving 20 / 127,
    // about 0.157.
    MidiList midi({{0xB0, 70, 10}, {0xB1, 70, 20}, {0xB2, 71, 0}});
    EXPECT_EQ(dispatch(vst::effProcessEvents, 0, 0, midi.list), 1);
    EXPECT_EQ(effect->preGain, static_cast<float>(20 / 127.0));
    EXPECT_EQ(effect->prePan, 0.0f);
    MidiList empty({});
    EXPECT_EQ(dispatch(vst::effProcessEvents, 0, 0, empty.list), 1);
}

}  // namespace
}  // namespace grizzlewick::testing
