// Parameter names, labels and value texts, and the program name, as hosts ask for them.
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/effect_fixture.h"

namespace grizzlewick::testing {
namespace {

// None of the expected texts contains this character, so finding it means the byte was not
// written.
constexpr char kUntouched = '#';

// A host buffer: 9 bytes for the text (8 characters and the zero), guarded on both sides.
struct GuardedText {
    GuardedText() { std::memset(bytes, kUntouched, sizeof(bytes)); }
    char* text() { return bytes + 8; }
    // Looks at the first text byte only. An empty string counts as written, because its
    // terminating zero replaces the fill.
    bool untouched() const { return bytes[8] == kUntouched; }
    bool guardsIntact() const {
        for (int i = 0; i < 8; ++i)
            if (bytes[i] != kUntouched) return false;
        // The rear guard is bytes 17 to 32, right behind the nine text bytes; an overlong text
        // shows up here first.
        for (int i = 8 + 9; i < static_cast<int>(sizeof(bytes)); ++i)
            if (bytes[i] != kUntouched) return false;
        return true;
    }
    char bytes[8 + 9 + 16];
};

TEST_F(EffectTest, NamesAndLabels) {
    const char* names[9] = {"PreGain", "PrePan", "PostGain", "ShaperSw", "Wet Dry",
                            "Pre FlTy", "Pre Cut", "PostFlTy", "Post Cut"};
    // A null entry means the effect must leave the buffer alone, which differs from the single
    // space expected for index 3.
    const char* labels[9] = {"amt", "amt", "amt", " ", " % ", nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 9; ++i) {
        GuardedText name, label;
        dispatch(vst::effGetParamName, i, 0, name.text());
        dispatch(vst::effGetParamLabel, i, 0, label.text());
        EXPECT_STREQ(name.text(), names[i]);
        if (labels[i])
            EXPECT_STREQ(label.text(), labels[i]);
        else
            EXPECT_TRUE(label.untouched()) << "label " << i;
        EXPECT_TRUE(name.guardsIntact() && label.guardsIntact());
    }
}

TEST_F(EffectTest, ValueTexts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The gain and pan texts follow 100 * value - 50, cut toward zero: 0.57 gives about 6.99 and
    // shows 6. For -3e7 the result is beyond 32 bits, so it stops at -2147483648, of which eight
    // characters remain. A null text expects an untouched buffer.
    struct Case { int index; float value; const char* text; } cases[] = {
        {kPreGain, 0.5f, "      0"},  {kPreGain, 0.0f, "    -50"}, {kPreGain, 1.0f, "     50"},
        {kPreGain, 0.57f, "      6"},  // float 0.57 lies just below 0.57
        {kPrePan, 0.25f, "    -25"},  {kPostGain, 2.0f, "    150"},
        {kPreGain, -3e7f, "-2147483"},  // saturated, no overflow, cut after 8 characters
        {kWetDry, 1.0f, "    100"},   {kWetDry, 0.333f, "     33"},
        {kShaperSw, 1.0f, "on"},      {kShaperSw, 0.99f, "off"},  {kShaperSw, nan, "off"},
        {kPreFilterType, 0.0f, " off"}, {kPreFilterType, 0.3f, " LOWPASS"},
        {kPreFilterType, 0.5f, "BANDPASS"}, {kPreFilterType, 1.0f, " HIPASS"},
        {kPostFilterType, -0.5f, nullptr},  // response -1: nothing is written
        {kPostFilterType, 1.2f, nullptr},   // response 4
        {kPreCutoff, 0.0f, "     21"}, {kPreCutoff, 0.5f, "    562"},
        {kPostCutoff, 1.0f, "  14700"}, {kPostCutoff, 0.75f, "   2875"},
    };
    for (const Case& c : cases) {
        // Values outside 0 to 1 and NaN go in directly, to show that the display copes with
        // whatever is stored.
        effect->setParameter(c.index, c.value);
        GuardedText display;
        dispatch(vst::effGetParamDisplay, c.index, 0, display.text());
        if (c.text)
            EXPECT_STREQ(display.text(), c.text) << c.index << " " << c.value;
        else
            EXPECT_TRUE(display.untouched()) << c.index << " " << c.value;
        EXPECT_TRUE(display.guardsIntact()) << c.index << " " << c.value;
    }
}

TEST_F(EffectTest, UnknownIndicesWriteNothing) {
    // Indices 0 to 8 are the parameters named above; these lie just past them, below zero and far
    // out.
    for (int index : {9, 10, 11, 13, -1, 1000}) {
        for (vst::int32 opcode : {vst::effGetParamName, vst::effGetParamLabel,
                                  vst::effGetParamDisplay}) {
            GuardedText t;
            dispatch(opcode, index, 0, t.text());
            EXPECT_TRUE(t.untouched()) << opcode << " " << index;
            EXPECT_TRUE(t.guardsIntact());
        }
    }
}

TEST(IntToText, FormatsSevenWideAndCutsAtEight) {
    // 99999999 is the largest value shown in full, and one more turns into the word. A minus sign
    // takes one of the eight places, so -12345678 loses its last digit while -9999999 still fits.
    struct Case { vst::int32 value; const char* text; } cases[] = {
        {0, "      0"},          {-50, "    -50"},         {562, "    562"},
        {100000000, "Huge!"},    {2147483647, "Huge!"},     {99999999, "99999999"},
        {-12345678, "-1234567"}, {-9999999, "-9999999"},    {1234567, "1234567"},
    };
    for (const Case& c : cases) {
        GuardedText t;
        Zorblin::intToText(c.value, t.text());
        EXPECT_STREQ(t.text(), c.text) << c.value;
        EXPECT_TRUE(t.guardsIntact()) << c.value;
    }
}

// Checks the name of a fresh effect first, then sets and reads back each name on the same
// instance, so every case also has to replace the one before it.
TEST_F(EffectTest, ProgramNames) {
    char name[64];
    std::memset(name, kUntouched, sizeof(name));
    dispatch(vst::effGetProgramName, 0, 0, name);
    EXPECT_STREQ(name, "Init 1");

    // Only the exact spelling "Init" reads back with " 1" added; other capitalisations and the
    // empty name come back unchanged. The long name keeps 23 characters, which with the zero fill
    // 24 bytes.
    struct Case { const char* set; const char* shown; } cases[] = {
        {"Bright Kick", "Bright Kick"},
        {"Init", "Init 1"},
        {"init", "init"},
        {"INIT", "INIT"},
        {"", ""},
        {"A name well beyond twenty-three characters", "A name well beyond twen"},
    };
    for (const Case& c : cases) {
        char in[64];
        std::strcpy(in, c.set);
        dispatch(vst::effSetProgramName, 0, 0, in);
        char out[64];
        std::memset(out, kUntouched, sizeof(out));
        dispatch(vst::effGetProgramName, 0, 0, out);
        EXPECT_STREQ(out, c.shown) << c.set;
        // Byte 24 is the first one past the longest allowed name and its zero, so it must still
        // hold the fill.
        EXPECT_EQ(out[24], kUntouched) << "at most 24 bytes";
    }
}

TEST_F(EffectTest, OnlyProgramZeroExists) {
    // Selecting a program that does not exist must leave program 0 current, both through the
    // dispatcher and, below, through direct calls.
    for (vst::intptr program : {-1, 1, 2, 100}) {
        dispatch(vst::effSetProgram, 0, program);
        EXPECT_EQ(dispatch(vst::effGetProgram), 0) << program;
    }
    effect->setProgram(-1);
    effect->setProgram(1);
    EXPECT_EQ(effect->getProgram(), 0);
    char name[32] = {};
    // The indexed name query is answered with 0 even for the one program there is.
    EXPECT_EQ(dispatch(vst::effGetProgramNameIndexed, 0, 0, name), 0);
}

}  // namespace
}  // namespace grizzlewick::testing
